// amblique: patterns from polar coordinates around a centre, drawn through one of
// twenty formulas and twenty combiners into colours of a palette strip, clipped to
// a disc and placed centred, at a click or at random in an endless loop, so that
// they pile up into a collage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/axis_table.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "programs/amblique/visit_orders.h"

class QPushButton;

namespace amblique {

class Form1 {
public:
    static constexpr const char* kTitle = "amblique";  // of its message boxes

    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    void Command20_Click();  // "new"
    void Command3_Click();   // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"
    void Command6_Click();   // "new image": the endless loop
    void Command5_Click();   // "repeat  image"
    void Command7_Click();   // "generation type"
    void Command19_Click();  // "slika v paleto"
    void Command4_Click();   // "paleta1"
    void Command12_Click();  // "cont"
    void Command13_Click();  // "clear"
    void Command14_Click();  // "uvozi"
    void Command15_Click();  // "uvozi iz ridor"
    void Command1_Click();   // "+"
    void Command18_Click();  // "--"
    void Command8_Click();   // "help"
    void Command16_Click();  // "paleta2"
    void Command9_Click();   // "stop"
    void Picture1_MouseDown(int button, int shift, double x, double y);  // canvas
    void Picture3_MouseDown(int button, int shift, double x, double y);  // palette strip

    // ---- pattern ---------------------------------------------------------------------
    void draw_mirror_pattern();
    void draw_pattern_parameters();
    // The per-point pipeline, on i, j, x, y as they stand.
    void compute_mirror_pixel();
    void mirror_pattern_formula();
    void mirror_colour_combiner();
    void mirror_strip_position();
    void plot_mirror_pixel();
    // x and y of the point (i, j) of the pattern in progress.
    void pattern_coordinates();
    // The same from the coordinates kept per column and row (rt::AxisTable). Only the
    // orders that go down columns and round rings gain by them: the shuffled ones
    // measured a little slower.
    void kept_pattern_coordinates();

    // What a point's formula gives for red, green and blue (each may fail).
    struct mirror_terms {
        rt::Real re = rt::Real::fail(), gr = rt::Real::fail(), bl = rt::Real::fail();
    };
    // The terms of x alone and of y alone a point reads, kept per column and row.
    struct axis_entry;
    struct axis_point {
        axis_entry &x, &y;
    };
    static axis_point axis_at(rt::Real X, rt::Real Y, double column, double row);
    // The formula and the combiner as values, from the point alone (no field is read
    // but the pattern's parameters).
    mirror_terms pattern_terms(rt::Real X, rt::Real Y, rt::Real R, rt::Real FI, axis_point axes) const;
    rt::Real combined_level(rt::Real X, rt::Real Y, rt::Real R, rt::Real RE, rt::Real GR, rt::Real BL,
                            axis_point axes) const;
    // "tip=7  barv=13  poz=1" from the parameters as they stand.
    std::string parameter_text() const;

    // ---- palette strip --------------------------------------------------------------
    void paint_mirror_palette_strip();

    // ---- window-level state -------------------------------------------------------------
    double sir = 0, vis = 0, velikost = 0, sir1 = 0, vis1 = 0;
    double polx = 0, poly = 0, xx = 0, yy = 0;
    double nac = 0, ponovi = 0, delam = 0, tippal = 0;
    std::string imeslike;
    std::string generation_type_names[11];
    frame::PaletteTable palette_table;
    frame::SavedFile saved;

    // Pattern parameters and the disc centre; tip, barv and poz print empty until set.
    double tip = 0, barv = 0, poz = 0;
    bool tip_set = false, barv_set = false, poz_set = false;
    double f1 = 0, f2 = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0;
    double komp1 = 0, komp2 = 0, komp3 = 0, ba1 = 0, ba2 = 0, ba3 = 0, ba4 = 0, ba5 = 0;
    double baf01 = 0, baf02 = 0, baf03 = 0, fak01 = 0, p2 = 0;
    double cx = 0, cy = 0;
    // The size of the pattern in progress, fixed when it starts.
    double pattern_sir = 0, pattern_vis = 0;
    // Per point; re, gr, bl, ba and pozic carry over from one point to the next. On
    // lines of their own: the pool reads the parameters and the pictures while the
    // points are stepped.
    alignas(64) double i = 0, j = 0, x = 0, y = 0, r = 0, fi = 0;
    double re = 0, gr = 0, bl = 0, ba = 0, pozic = 0, ix = 0, jy = 0, rr = 0;
    // The palette of the last disc strip.
    alignas(64) double tipp = 0;

    // Pictures have no border: the canvas saves as 800 x 600.
    rt::Picture canvas{800, 600, false};          // Picture1
    rt::Picture palette_source{800, 600, false};  // Picture2, behind the canvas
    rt::Picture palette_strip{25, 600, false};    // Picture3, behind the canvas

    rt::Form form{"amblique-seven"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;  // label: name of the generation order
    QPushButton* Command11 = nullptr;  // label: parameters of the last pattern
    QPushButton* Command12 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command16 = nullptr;
    QPushButton* Command17 = nullptr;  // label: pattern size
    QPushButton* Command18 = nullptr;
    QPushButton* Command19 = nullptr;
    QPushButton* Command20 = nullptr;
    rt::PictureView* Picture1 = nullptr;
    rt::PictureView* Picture2 = nullptr;
    rt::PictureView* Picture3 = nullptr;

    // Which pattern command is current: each takes the next number, and one whose
    // number has moved on stops at its next yield.
    long pattern_generation() const { return generation_; }
    bool loop_running() const { return loop_running_; }

private:
    // Mode 1 or 2 as tippal says; a painting for "new" (generation not 0) stops at
    // the first yield after another pattern command took over.
    void paint_strip(long generation);
    void paint_strip_discs(long generation);
    void paint_strip_from_source();
    void import_picture(const std::string& path);
    void show_size();
    // Orders 3 and 4 refuse a size they cannot shuffle; said once per size.
    void refuse_size(double size);

    // The points a pattern visits, worked out ahead on the pool (rt::WorkQueue) and
    // stepped in order.
    struct point_plot;
    struct point_work;
    // Point (ci, cj), its coordinates and its pipeline, in order.
    void step_point(double ci, double cj, bool kept_axes);
    // Where point (pi, pj) plots and in what colour if all its statements take, from
    // its position and the pattern's parameters alone, through the functions its
    // statements call (any thread).
    point_plot plot_of(double pi, double pj) const;
    // Two statements of a point's end as functions of what they read: the strip row
    // from ba, the strip's colour in a row.
    rt::Real strip_row(double ba_) const;
    uint32_t strip_colour(double row) const;
    // The statements that place the point (i, j): ix, jy and its distance rr from the
    // disc's centre, each kept where it fails (`placed`: none failed). Whether the
    // disc takes the point.
    bool place_point(double pi, double pj, double& pix, double& pjy, double& prr, bool& placed) const;

    long generation_ = 0;
    bool loop_running_ = false;
    double strip_colour_ = 0;  // the disc colour before it reaches barv
    double refused_size_ = -1;
    std::vector<uint32_t> cells_;
    rt::AxisTable<rt::Real> column_x_, row_y_;
};

}  // namespace amblique
