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
// that cannot be computed keeps the one of the previous position. A row's
// positions are worked out ahead on all cores; the GUI thread then applies them
// and draws in the row's order, running again in order any position that took
// a value from the one before.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/picture.h"

namespace orbit_pattern {

// Int(Rnd x scale + offset): one whole-number draw from the generator.
double whole_draw(double scale, double offset);

// Entries 0..610, channels 0..3 (1 red, 2 green, 3 blue).
constexpr int kPaletteEntries = 611;
using palette_table = double[kPaletteEntries][4];

// The sines and cosines of the centre's angle and of the distance: every step
// and the lookup of a position read them, so each is taken once.
struct position_trig {
    double sin_fit = 0, cos_fit = 0, sin_r = 0, cos_r = 0;
};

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
    double ret = 0, grt = 0, blt = 0;    // the looked-up channel values (0..510)

    // The model point of the current i and j.
    void set_model_point();
    // The four computing steps; pixel_geometry fills `t` for the others.
    void pixel_geometry(position_trig& t);
    void compute_pattern_value(const position_trig& t);
    void value_to_rgb(const position_trig& t);
    void compute_colour_index(const position_trig& t);
    void evaluate_position(position_trig& t) {
        pixel_geometry(t);
        compute_pattern_value(t);
        value_to_rgb(t);
        compute_colour_index(t);
    }

    // Clamps barva to 1..675 and sets ret, grt, blt from the palette entry
    // (barva Mod 280) + pozic0. Returns the colour value they make, -1 if none.
    long palette_lookup(const palette_table& palette, const position_trig& t);
    // The entry the lookup reads for the current barva and pozic0 (5..583).
    int lookup_entry() const;

    // The values a position overwrites, from a state that ran that position.
    void take_position(const orbit_state& from);
};

// A position worked out ahead of its turn, with what the drawing step takes of
// it. The pipeline runs on a copy of the state whose per-position values start
// as NaN, which no successful statement stores: the position is `whole`, all its
// values its own, only when every statement at it succeeded. Otherwise a value
// came from the position before, and the position is run again in order.
template <class Terms>
struct position_ahead {
    orbit_state s;
    long colour = -1;
    bool whole = false;
    Terms terms{};
};

struct orbit_options {
    double korakfi1 = 2E-05;
    // imeslike = prefix + 14-digit stamp + suffix
    std::string name_prefix = "T";
    std::string name_suffix;
};

// A program's drawing step as the scan runs it:
//   struct figure {
//       using terms = ...;                              // taken ahead of a position
//       void ahead(const orbit_state& s, terms& t) const;   // any thread; reads only s
//                                                       //   and what the picture fixed
//       void draw(long colour, const terms* t);         // in order; t null: none ahead
//   };
class orbit_engine : public orbit_state {
public:
    orbit_options options;
    std::string imeslike;
    palette_table orbit_palette = {};

    // sir, vis and the model window they span (12 x 9 units).
    void set_size(double width, double height);

    // The picture's parameters and name, in the order they are drawn.
    void pick_orbit_parameters();

    // Clears the canvas to black, runs `set_up()` once, then every position of
    // the scan row by row, each ending with the figure's drawing (or a plain
    // step, which does its own lookup). Yields once per row; the counters are
    // the state's, so a picture drawn inside a yield moves them.
    template <class SetUp, class Figure>
    void draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure&& figure);

    // One row of the scan at the current j: every column 0..sir. With a pool of
    // several threads each position is worked out ahead, then applied and drawn
    // in order; with one, each runs straight in order.
    template <class Figure>
    void scan_row(Figure& figure, std::vector<position_ahead<typename Figure::terms>>& row);
    // The same row with a plain step, which does its own lookup.
    template <class Step>
    void scan_row(Step&& step);

    using orbit_state::evaluate_position;
    using orbit_state::palette_lookup;
    void evaluate_position() {
        position_trig t;
        evaluate_position(t);
    }
    long palette_lookup();

private:
    // About what a position's work ahead costs, in nanoseconds.
    static constexpr double kAheadNs = 250;
    // Positions 0..sir of a row, counted as the loop counts them.
    long row_length() const;
    template <class Terms, class Figure>
    void work_ahead(position_ahead<Terms>& p, orbit_state& s, double column, const Figure& figure) const;
};

template <class SetUp, class Figure>
void orbit_engine::draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure&& figure) {
    canvas.set_back_color(0);
    set_up();
    if constexpr (std::is_invocable_v<Figure&>) {
        rt::for_loop(j, 0, vis, [&] {
            rt::do_events();
            scan_row(figure);
        });
    } else {
        std::vector<position_ahead<typename std::remove_reference_t<Figure>::terms>> row;
        rt::for_loop(j, 0, vis, [&] {
            rt::do_events();
            scan_row(figure, row);
        });
    }
}

template <class Terms, class Figure>
void orbit_engine::work_ahead(position_ahead<Terms>& p, orbit_state& s, double column, const Figure& figure) const {
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    s.i = column;
    for (double* v : {&s.x, &s.y, &s.fit, &s.cx, &s.cy, &s.r, &s.fi, &s.ba, &s.re, &s.gr, &s.bl, &s.barva, &s.ret,
                      &s.grt, &s.blt})
        *v = kUnset;
    s.set_model_point();
    position_trig t;
    s.evaluate_position(t);
    p.whole = true;
    for (double v : {s.x, s.y, s.fit, s.cx, s.cy, s.r, s.fi, s.ba, s.re, s.gr, s.bl, s.barva})
        p.whole = p.whole && !std::isnan(v);
    if (p.whole) {
        p.colour = s.palette_lookup(orbit_palette, t);
        for (double v : {s.ret, s.grt, s.blt}) p.whole = p.whole && !std::isnan(v);
    }
    p.s.take_position(s);
    p.s.i = s.i;
    if (p.whole) figure.ahead(s, p.terms);
}

template <class Figure>
void orbit_engine::scan_row(Figure& figure, std::vector<position_ahead<typename Figure::terms>>& row) {
    const long n = row_length(), chunk = rt::chunk_for_cost(kAheadNs);
    auto in_order = [&] {
        set_model_point();
        position_trig t;
        evaluate_position(t);
        figure.draw(palette_lookup(orbit_palette, t), nullptr);
    };
    if (rt::pool_threads() == 1 || n < 2 * chunk) {
        // Nothing to share: each position straight in order.
        rt::for_loop(i, 0, sir, in_order);
        return;
    }
    row.resize(static_cast<size_t>(n));
    // The turn before each position: a running sum, so taken in order first.
    orbit_state start = *this;
    for (long k = 0; k < n; ++k) {
        row[k].s.fi1 = start.fi1;
        rt::set(start.fi1, rt::Real(start.fi1) + korakfi1);
    }
    // The rest of each position needs only what the row's start fixed: on all
    // cores, each task writing only its own positions.
    start.fi1 = fi1;
    rt::parallel_for(0, n, chunk, [&](long lo, long hi) {
        orbit_state s = start;
        for (long k = lo; k < hi; ++k) {
            s.fi1 = row[k].s.fi1;
            work_ahead(row[k], s, static_cast<double>(k), figure);
        }
    });
    long k = 0;
    rt::for_loop(i, 0, sir, [&] {
        auto& p = row[k++];
        if (p.whole && i == p.s.i) {
            take_position(p.s);
            figure.draw(p.colour, &p.terms);
        } else {
            in_order();
        }
    });
}

template <class Step>
void orbit_engine::scan_row(Step&& step) {
    rt::for_loop(i, 0, sir, [&] {
        set_model_point();
        evaluate_position();
        step();
    });
}

}  // namespace orbit_pattern
