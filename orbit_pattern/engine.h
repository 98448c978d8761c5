// The orbit-pattern picture generator shared by the orbit programs.
//
// A centre circles the origin of a 12 x 9 model plane and turns a tiny step
// further at every position of the scan. Each position gets its distance and
// angle to the centre, a pattern value, three channel values and a colour
// index; the program's drawing step then looks the index up in the orbit
// palette and draws at the position. The programs differ in size, in the turn
// per position, in the picture's name and in the drawing step.
//
// The four computing steps and the lookup run under the failure rule: a value
// that cannot be computed keeps the one of the previous position.
#pragma once

#include <cstdint>
#include <string>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"

namespace orbit_pattern {

// The window state the steps share. The parameters that come from the
// generator's single-precision draws are floats.
struct orbit_state {
    double sir = 0, vis = 0;    // scan width and height: positions 0..sir, 0..vis
    double polx = 0, poly = 0;  // half width and half height of the model window
    double dx = 0, dy = 0;      // pixels per model unit
    float tip1 = 0, tip2 = 0, tip3 = 0;  // pattern formula, channel mapping, index formula
    float pozic0 = 0;                    // offset of the palette lookup
    double fi0 = 0;                      // starting angle of the centre
    float r0 = 0;                        // radius of the centre's circle
    double korakfi1 = 0;                 // turn of the centre per position
    double fi1 = 0, fit = 0;             // turn so far, current angle of the centre
    float fak1 = 0, fak2 = 0, fak3 = 0;  // channel factors
    double i = 0, j = 0;                 // column and row of the scan
    double x = 0, y = 0;                 // the position's model point
    double cx = 0, cy = 0;               // the centre
    double r = 0, fi = 0;                // distance and plain-arctangent angle to the centre
    double ba = 0;                       // pattern value
    double re = 0, gr = 0, bl = 0;       // channel values
    double barva = 0;                    // colour index before the lookup
};

struct orbit_options {
    double korakfi1 = 2E-05;
    // imeslike = prefix + 14-digit stamp + suffix
    std::string name_prefix = "T";
    std::string name_suffix;
};

// Int(Rnd x scale + offset): one whole-number draw from the generator.
double whole_draw(double scale, double offset);

// Entries 0..610, channels 0..3 (1 red, 2 green, 3 blue).
constexpr int kPaletteEntries = 611;
using palette_table = double[kPaletteEntries][4];

class orbit_engine : public orbit_state {
public:
    orbit_options options;
    std::string imeslike;
    palette_table orbit_palette = {};
    // The looked-up channel values of the current position (0..510).
    double ret = 0, grt = 0, blt = 0;

    // sir, vis and the model window they span (12 x 9 units).
    void set_size(double width, double height);

    // The picture's parameters and name, in the order they are drawn.
    void pick_orbit_parameters();

    // Clears the canvas to black, runs `set_up()` once, then every position of
    // the scan row by row, ending each with `step()`. Yields once per row; the
    // counters are the state's, so a picture drawn inside a yield moves them.
    template <class SetUp, class Step>
    void draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Step&& step);
    template <class Step>
    void draw_orbit_pattern(rt::Picture& canvas, Step&& step) {
        draw_orbit_pattern(canvas, [] {}, std::forward<Step>(step));
    }

    // One row of the scan at the current j: every column 0..sir.
    template <class Step>
    void scan_row(Step&& step);

    void pixel_geometry();
    void compute_pattern_value();
    void value_to_rgb();
    void compute_colour_index();
    void evaluate_position() {
        pixel_geometry();
        compute_pattern_value();
        value_to_rgb();
        compute_colour_index();
    }

    // Clamps barva to 1..675 and sets ret, grt, blt from the palette entry
    // (barva Mod 280) + pozic0. Returns the colour value they make, -1 if none.
    long palette_lookup();
    // The entry the lookup reads for the current barva and pozic0 (5..583).
    int lookup_entry() const;
};

template <class SetUp, class Step>
void orbit_engine::draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Step&& step) {
    canvas.set_back_color(0);
    set_up();
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        scan_row(step);
    });
}

template <class Step>
void orbit_engine::scan_row(Step&& step) {
    rt::for_loop(i, 0, sir, [&] {
        rt::set(x, rt::Real(i) / dx - polx);
        rt::set(y, rt::Real(poly) - rt::Real(j) / dy);
        evaluate_position();
        step();
    });
}

}  // namespace orbit_pattern
