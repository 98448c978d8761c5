// dunvaro: random landscapes in brushwork. Each "new" draws a flat landscape
// (sky, ground, optional layers, rows of domes and cones) on a hidden layer
// canvas, stores it in a table and repaints it on the canvas as 63,000 short
// random-walk strokes. A click picks a colour, the next dabs it; "save" writes
// the canvas into C:\drevan-art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace dunvaro {

// One colour set table: colour 0..9, channel 0..3 (1 red, 2 green, 3 blue), set
// 0..Sets-1. Colour 0, channel 0 and the sets not filled stay 0.
template <int Sets>
struct ColourSets {
    int16_t cell[10][4][Sets] = {};
    int16_t& operator()(int colour, int channel, int set) { return cell[colour][channel][set]; }
    int16_t operator()(int colour, int channel, int set) const { return cell[colour][channel][set]; }
};

// The growth of the row step per row, for a horizon and the picture size.
double row_step_growth(double nivo, double vis, double sir);
// The first row's base line before the first step: lower when the figure layer
// stands on the horizon.
double first_row_base(double nivo, double vis, double q6);
// One row further: grows the step d and moves y0 by it. False when the row lies
// beyond the limit, where the rows end.
bool next_row(double& d, double& y0, double nivo, double vis, double sir);

// The horizon row for a drawn number in [0, 1).
double horizon_row(double rnd, double vis);

class Form1 {
public:
    Form1();

    // ---- handlers ----------------------------------------------------------------
    void Form_Load();
    void Command1_Click();  // "new"
    [[noreturn]] void Command2_Click();  // "exit"
    void Command9_Click();  // "save  C:\drevan-art"
    void Picture2_MouseDown(int button, int shift, double x, double y);

    // ---- procedures ----------------------------------------------------------------
    void generate_landscape();
    void start_landscape();
    void draw_landscape_layers();
    void draw_sky();
    void draw_ground_blobs();
    void draw_blob_clusters();
    void draw_blob_field();
    void draw_pale_strokes();
    void draw_horizon_peaks();
    void draw_turned_blobs();
    void draw_turned_figures();
    void draw_perspective_rows();
    void store_layer_image();
    void repaint_with_dabs();
    void save_landscape();
    void make_landscape_image_name();
    void load_colour_sets();

    // ---- state fields ----------------------------------------------------------------
    double sir = 0, vis = 0, pi = 0;
    double nivo = 0, rt = 0, rt1 = 0;
    double q1 = 0, q2 = 0, q3 = 0, q4 = 0, q5 = 0, q6 = 0, q7 = 0;
    double barva = 0, re = 0, gr = 0, bl = 0;
    double akcija = 0;
    double xt1 = 0, yt1 = 0;
    double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    std::string imeslike;

    // Colour values of the layer canvas, x 0..sir, y 0..vis.
    std::vector<int32_t> image_array;
    int32_t& image_cell(int x, int y) { return image_array[static_cast<size_t>(y) * (image_stride) + x]; }
    int image_stride = 0;

    ColourSets<21> dome_colour_sets;
    ColourSets<11> blob_colour_sets;
    ColourSets<11> ground_colour_sets;
    ColourSets<6> peak_colour_sets;
    ColourSets<6> cone_colour_sets;
    ColourSets<6> cluster_colour_sets;

    rt::Picture layer_canvas{900, 675, false};  // Picture1, beneath the canvas
    rt::Picture canvas{900, 675, false};        // Picture2
    rt::Picture save_copy{900, 675, false};     // Picture3, beneath the canvas

    rt::Form form{"Form1"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command9 = nullptr;
    rt::PictureView* Picture2 = nullptr;

private:
    struct Row {
        double y0 = 0;
        double xr = 0;
    };
    void row_dome(const Row& row);
    void row_cones(const Row& row);
    void layer_mark();
    void progress_mark(const char* mark);
    // A disc of radius r on the layer canvas in the current colour, filled.
    void disc(double x, double y, double r);
    void floor_channels();
    // Colour c of blob set s, shifted by (dr, dg, db), darkened by d, floored at 0.
    void blob_colour(int c, int s, double dr, double dg, double db, double d);
};

}  // namespace dunvaro
