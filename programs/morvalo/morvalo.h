// morvalo: pictures composed from 23 kinds of drawn objects in colours from a
// palette strip, warped twice by a colour-driven displacement onto the canvas,
// signed, and saved, printed or mailed. A typed text seeds the generator, so the
// same text gives the same picture.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "programs/morvalo/warp_lines.h"

class QPushButton;

namespace morvalo {

// The drawing calls the object kinds make on the work canvas. The kinds are
// templates over their target, so tests can hand them a recorder with the same
// calls instead. Colours are colour numbers; one outside 0..16777215 draws nothing.
struct WorkCanvas {
    rt::Picture& pic;

    void pset(double x, double y, long colour) { pic.pset(x, y, colour); }
    void line(double x1, double y1, double x2, double y2, long colour) { pic.line(x1, y1, x2, y2, colour); }
    // Aspect = height / width; below 1 r is the horizontal half-axis, else the vertical one.
    void circle(double x, double y, double r, long colour, double aspect = 1.0) {
        pic.circle(x, y, r, colour, aspect);
    }
    // Outline in colour, filled with the fill colour when the fill style is solid.
    void box(double x1, double y1, double x2, double y2, long colour) { pic.box(x1, y1, x2, y2, colour); }
    // Filled and outlined in colour.
    void box_filled(double x1, double y1, double x2, double y2, long colour) {
        pic.box_filled(x1, y1, x2, y2, colour);
    }
    void set_fill_style(rt::FillStyle s) { pic.fill_style = s; }
    void set_fill_color(long c) { pic.fill_color = c; }
    void set_fore_color(long c) { pic.fore_color = c; }
    void set_font_name(const std::string& name) { pic.font_name = name; }
    void set_font_size(double points) { pic.font_size = points; }
    // Text with its cell's top-left corner at (x, y), in the foreground colour.
    void print_at(double x, double y, const std::string& text) {
        pic.current_x = x;
        pic.current_y = y;
        pic.print(text);
    }
};

// Palette 0..30, colour 0..10, channel 0..3 (1 red, 2 green, 3 blue).
struct PaletteTable26 {
    int16_t cell[31][11][4] = {};
    int16_t& operator()(int palette, int colour, int channel) { return cell[palette][colour][channel]; }
    int16_t operator()(int palette, int colour, int channel) const { return cell[palette][colour][channel]; }
};

class Form1 {
public:
    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command6_Click();   // "new img"
    void Command5_Click();   // "text img"
    void Command1_Click();   // "loop"
    void Command4_Click();   // "stop"
    void Command10_Click();  // "new palette"
    void Command7_Click();   // "def +"
    void Command11_Click();  // "print image"
    void Command12_Click();  // "send image to a friend"
    void Command3_Click();   // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"
    void Command8_Click();   // "sav"
    void Command9_Click();   // "objekt"

    // ---- procedures ------------------------------------------------------------
    void generate_image();
    void make_image_name();
    void compose_objects();
    // Kind k (1..23) of the catalogue, drawn once on the work canvas.
    void draw_kind(int k);
    void draw_pyramids() { draw_kind(21); }
    void load_palette_table_26();
    void paint_palette_strip_26();
    void split_pixel_colour();
    void ask_text_and_seed();
    void draw_text_strip();
    void deform_composition();
    // One warp step alone, in order (the passes compute their lines' steps ahead).
    void deform_composition_pixel();
    void sign_image_current_name();

    // The warp's two passes over the work canvas, with the parameters as they stand
    // (deform_composition draws them first).
    void run_warp_passes();
    // Repetitions of the catalogue for kksk chosen kinds.
    static double repetitions(double kksk);
    // A source coordinate mirrored back into 0..size at 5 and size - 5, once each.
    static double fold(double v, double size) {
        if (v < 5) v = std::fabs(v) + 5;
        if (v > size - 5) v = (size - 5) - (v - (size - 5));
        return v;
    }
    // One line of warp steps, the counter from 0 to `end` (pass 1's columns run j,
    // pass 2's rows i): computed ahead with the lines after it, then plotted in order.
    // Leaves every field as that many deform_composition_pixel calls would.
    void warp_line(double& counter, double end, WarpAlong along);
    // The amplitude formula that runs: f, or 1 outside 1..13.
    int warp_formula() const;
    WarpRule warp_rule() const;
    // What a step reads of the window's fields now.
    WarpInputs warp_inputs() const;
    void keep_warp_step(const WarpStep& s);
    // The colour of a step at (i, j), -1 for none, onto this pass's target.
    void plot_warp_step(long colour, double i, double j);
    // split_pixel_colour on any value.
    static void split_colour(double& value, double& red, double& green, double& blue);
    // The same on a colour a picture read gives (0..16777215, or -1 for none).
    static void split_whole_colour(long c, double& value, double& red, double& green, double& blue) {
        const long r = c % 256;  // -1 for no colour: the sign of the dividend
        red = static_cast<double>(r < 0 ? 0 : r);
        value = static_cast<double>(c - r);
        blue = static_cast<double>((c - r) / 65536);
        green = static_cast<double>(((c - r) % 65536) / 256);
    }
    // Colour of the palette strip at (10, row); -1 past its edge.
    double strip_colour(double row) const { return static_cast<double>(palette_strip.point(10, row)); }

    // Pictures are started inside pictures at yields ("new img", "text img", "loop"), but not more than this many
    // at once: beyond it such a click is dropped, so that hurried clicks cannot pile up pictures that each must
    // finish before the window is free again.
    static constexpr int kMaxPicturesAtOnce = 4;
    int pictures_drawing = 0;
    bool picture_room() const { return pictures_drawing < kMaxPicturesAtOnce; }
    // "stop" clicks so far.
    long stops = 0;

    // Tests: when set, the composer calls this instead of the kind routines.
    std::function<void(int kind)> on_kind;

    // ---- window-level state (every name shared by all routines) --------------------
    double sir = 0, vis = 0;
    double delaj = 0, tekst = 0;
    std::string t, t1, t2, t3;
    std::string imeslike;
    // Where the current picture was saved: saving it again rewrites that file.
    frame::SavedFile saved;
    PaletteTable26 palette_table;
    double tipp = 0, oz = 0, kn = 0;
    // loop counters and scratch of the drawing routines
    double n = 0, i = 0, j = 0, nn = 0, rr = 0, el = 0, re = 0, gr = 0, bl = 0;
    double r = 0, r1 = 0, r2 = 0, r3 = 0, kk = 0;
    double fi = 0, fit = 0, fii = 0, fij = 0;
    double nacin = 0, i0 = 0, j0 = 0;
    double x = 0, y = 0;
    std::string znak;
    double barva = 0, barvap = 0, re1 = 0, gr1 = 0, bl1 = 0;
    // composer
    double bb1 = 0, bb2 = 0, bb3 = 0, bb4 = 0, bb5 = 0, bb6 = 0, bb7 = 0;
    double i1 = 0, j1 = 0, i2 = 0, j2 = 0, i3 = 0, j3 = 0;
    double kksk = 0, no = 0, f = 0, d = 0;
    // warp
    double fi1 = 0, fi2 = 0, fi3 = 0, dfi1 = 0, dfi2 = 0, dfi3 = 0;
    double di1 = 0, dj1 = 0, di2 = 0, dj2 = 0;
    double d1 = 0, d2 = 0, d3 = 0;
    double cikel = 0, id = 0, jd = 0;
    // How many times a pass copied into deform_source: the lines computed ahead
    // were computed for one copy.
    long deform_source_copies = 0;
    // text seed
    double dolz = 0, seed = 0;
    int16_t text_codes[101] = {};

    // ---- pictures (no borders; the given size is the drawing area) -----------------
    rt::Picture canvas{800, 600, false};         // Picture4
    rt::Picture work_canvas{800, 600, false};    // Picture1
    rt::Picture deform_source{800, 600, false};  // Picture2
    rt::Picture palette_strip{25, 600, false};   // Picture3
    // The window's own surface behind the controls: the progress marks.
    rt::Picture window_surface{1024, 768, false};

    rt::Form form{"morvalo"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command12 = nullptr;
    rt::PictureView* Picture1 = nullptr;
    rt::PictureView* Picture2 = nullptr;
    rt::PictureView* Picture3 = nullptr;
    rt::PictureView* Picture4 = nullptr;

    WorkCanvas work{work_canvas};
    // The lines of a pass computed ahead. Last, so that the pool is done with the
    // pictures before they go.
    WarpLines warp_lines_;
};

}  // namespace morvalo
