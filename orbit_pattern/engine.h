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
// that cannot be computed keeps the one of the previous position. The rows'
// positions are worked out ahead on all cores (rt::WorkAhead), a group of rows
// at a time, through the same steps; the GUI thread then draws them in the row's
// order, stepping in order any position that took a value from the one before.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/work_ahead.h"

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

    // What a row's positions read besides the palette: the window's fixed
    // fields, the turn at the row's start and the row.
    auto row_fields() const {
        return std::tie(sir, polx, poly, dx, dy, tip1, tip2, tip3, pozic0, fi0, r0, korakfi1, fi1, fak1, fak2, fak3, j);
    }
    // The values each position sets, fi1 aside: by the four steps, and by the lookup.
    static constexpr double orbit_state::*kStepValues[] = {
        &orbit_state::x, &orbit_state::y,  &orbit_state::fit, &orbit_state::cx, &orbit_state::cy, &orbit_state::r,
        &orbit_state::fi, &orbit_state::ba, &orbit_state::re, &orbit_state::gr, &orbit_state::bl, &orbit_state::barva};
    static constexpr double orbit_state::*kLookupValues[] = {&orbit_state::ret, &orbit_state::grt, &orbit_state::blt};

    // The model point of the current i and j.
    void set_model_point();
    // The centre's turn at a position: fi1 runs on by korakfi1.
    void turn();
    // The four computing steps; pixel_geometry turns the centre and fills `t` for the others.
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
    // A position straight in order, in one call: its model point, the four
    // steps and the lookup, whose colour value it returns.
    long position_in_order(const palette_table& palette, position_trig& t);
};

struct orbit_options {
    double korakfi1 = 2E-05;
    // imeslike = prefix + 14-digit stamp + suffix
    std::string name_prefix = "T";
    std::string name_suffix;
};

// A program's drawing step as the scan runs it:
//
//     struct Figure {
//         struct terms { ... };        // what the drawing takes of a position worked out ahead
//         // Any thread: the terms from the position's values `at` alone.
//         static void work_out(const orbit_state& at, terms& t);
//         // In order, the position's colour value given; t null where nothing was
//         // worked out ahead, and the step works its terms out from the state. With
//         // terms it reads of the state only i and j: the position's other values
//         // are written later, where something reads them.
//         void draw(long colour, const terms* t);
//     };
//
// A figure whose terms read fields of its own (a drawing mode) names them as its
// inputs; the scan takes them at each row's start, as it takes the state's, and
// hands them to work_out:
//
//         struct inputs {
//             ...;
//             auto fields() const;       // std::tie of them, for the comparison
//             void next_position();      // optional: values that run on, one position on
//             uint64_t draws() const;    // optional: the generator's draws a position takes
//         };
//         inputs row_inputs() const;
//         // `draws`: the generator's state where the position's own draws start.
//         static void work_out(const orbit_state& at, const inputs& in, uint64_t draws, terms& t);
//
// Each position runs next_position() before its terms are worked out, so the
// inputs hold its own running values. A figure whose positions take draws takes
// the same number at every position; the executor checks it.
struct no_inputs {
    auto fields() const { return std::tuple<>(); }
};
template <class Figure>
struct figure_inputs {
    using type = no_inputs;
};
template <class Figure>
    requires requires { typename Figure::inputs; }
struct figure_inputs<Figure> {
    using type = typename Figure::inputs;
};

// The rows of a pass worked out ahead for the figure (rt::WorkAhead's Work).
template <class Figure>
struct orbit_work {
    using inputs = typename figure_inputs<Figure>::type;
    // Everything a row's positions read.
    struct Inputs {
        orbit_state s;  // at the row's start
        double last_row = 0;
        const palette_table* palette = nullptr;
        inputs figure{};
        rt::Draws draws;  // the figure's
        auto fields() const {
            return std::tuple_cat(s.row_fields(), std::tie(last_row, palette), figure.fields(), std::tie(draws));
        }
    };
    struct Terms {
        double fi1;  // the turn the position starts from
        long colour;
        bool known;
        typename Figure::terms figure;
    };
    static constexpr rt::AheadHooks kHooks{.draws = true};
    // At each group the GUI thread waits for the pool's last chunks, and a worker the
    // machine holds up holds it up: enough rows that such waits are few; few enough
    // that a group's terms (a figure's lines or walk at each position) stay under ten
    // megabytes.
    static constexpr int kRowsPerGroup = 32;
    double position_ns(const Inputs&) const { return 250; }

    std::optional<Inputs> lay_out(const Inputs& row, rt::Positions<Terms>& positions) const {
        // A group's slots made at once, not copied to fresh memory as they double.
        if (positions.count() == 0 && row.s.sir >= 0)
            positions.reserve(kRowsPerGroup * (static_cast<long>(row.s.sir) + 1));
        Inputs next = row;
        long n = 0;
        for (double c = 0; c <= row.s.sir; c = c + 1, ++n) {
            positions.add();
            next_position(next.s, next.figure);
        }
        next.draws = row.draws.after(n);
        next.s.j = next.s.j + 1;
        // The pass's rows run up to last_row.
        if (next.s.j > row.last_row) return std::nullopt;
        return next;
    }

    void work_out(const Inputs& row, long lo, long hi, Terms* at) const {
        orbit_state s = row.s;
        inputs in = row.figure;
        // The running values before position lo, taken as the positions before it take them.
        for (long p = 0; p < lo; ++p) next_position(s, in);
        for (long p = lo; p < hi; ++p) {
            Terms& t = at[p];
            t.fi1 = s.fi1;
            // The position's own turn is the first of its steps.
            if constexpr (requires { in.next_position(); }) in.next_position();
            // The position's values start as NaN, which no statement stores: one still
            // NaN after the steps is the previous position's, kept by the failure rule,
            // and the position is not known ahead. Otherwise every value is its own,
            // whatever came before it.
            unset(s, orbit_state::kStepValues);
            unset(s, orbit_state::kLookupValues);
            s.i = static_cast<double>(p);  // the counter runs 0, 1, 2, ...
            s.set_model_point();
            position_trig trig;
            s.evaluate_position(trig);
            t.known = all_set(s, orbit_state::kStepValues);
            if (!t.known) continue;  // the lookup reads barva
            t.colour = s.palette_lookup(*row.palette, trig);
            t.known = all_set(s, orbit_state::kLookupValues);
            if (!t.known) continue;
            if constexpr (std::is_same_v<inputs, no_inputs>)
                Figure::work_out(s, t.figure);
            else
                Figure::work_out(s, in, row.draws.at(p), t.figure);
        }
    }
    static bool known(const Terms& t) { return t.known; }

private:
    // The running values one position on: the turn, and the figure's own.
    static void next_position(orbit_state& s, inputs& in) {
        s.turn();
        if constexpr (requires { in.next_position(); }) in.next_position();
    }
    template <size_t n>
    static void unset(orbit_state& s, double orbit_state::* const (&values)[n]) {
        for (double orbit_state::*v : values) s.*v = std::numeric_limits<double>::quiet_NaN();
    }
    template <size_t n>
    static bool all_set(const orbit_state& s, double orbit_state::* const (&values)[n]) {
        bool set = true;
        for (double orbit_state::*v : values) set = set && !std::isnan(s.*v);
        return set;
    }
};

// The rows of the passes of one figure, worked out ahead. A window keeps them from
// picture to picture: a pass's rows take the memory of the last pass's.
template <class Figure>
class orbit_rows {
private:
    friend class orbit_engine;
    orbit_work<Figure> work_;
    rt::WorkAhead<orbit_work<Figure>> ahead_{work_};
};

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
    void draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure& figure, orbit_rows<Figure>& rows);
    template <class SetUp, class Figure>
    void draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure&& figure);

    // One row of the scan at the current j, a pass's row up to `last_row`: every
    // column 0..sir, drawn in order, from positions worked out ahead where a
    // pool of several threads works them out.
    template <class Figure>
    void scan_row(Figure& figure, orbit_rows<Figure>& rows, double last_row);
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
};

template <class SetUp, class Figure>
void orbit_engine::draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure& figure, orbit_rows<Figure>& rows) {
    canvas.set_back_color(0);
    set_up();
    const double last_row = vis;
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        scan_row(figure, rows, last_row);
    });
}

template <class SetUp, class Figure>
void orbit_engine::draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure&& figure) {
    if constexpr (std::is_invocable_v<Figure&>) {
        canvas.set_back_color(0);
        set_up();
        rt::for_loop(j, 0, vis, [&] {
            rt::do_events();
            scan_row(figure);
        });
    } else {
        orbit_rows<std::remove_cvref_t<Figure>> rows;
        draw_orbit_pattern(canvas, set_up, figure, rows);
    }
}

template <class Figure>
void orbit_engine::scan_row(Figure& figure, orbit_rows<Figure>& rows, double last_row) {
    typename orbit_work<Figure>::Inputs in{*this, last_row, &orbit_palette, {}, {}};
    if constexpr (!std::is_same_v<typename orbit_work<Figure>::inputs, no_inputs>) {
        in.figure = figure.row_inputs();
        if constexpr (requires { in.figure.draws(); })
            if (const uint64_t each = in.figure.draws()) in.draws = {rt::rng().state(), each};
    }
    const auto row = rows.ahead_.take(in);
    // A position drawn from its terms leaves of its values only its turn in fi1, the
    // one it starts from. The others are written, by stepping it again in order,
    // where something reads them: before a position stepped in order, at the row's
    // end, before handlers. Worked out ahead, it took no value from the one before,
    // so the step gives the values it was drawn with.
    rt::LateWrite late([this](long p) {
        const double here = i;
        i = static_cast<double>(p);
        position_trig t;
        position_in_order(orbit_palette, t);
        i = here;
    });
    long p = 0;
    rt::for_loop(i, 0, sir, [&] {
        if (const auto* t = row.terms(p)) {
            fi1 = t->fi1;
            late.hold(p);
            figure.draw(t->colour, &t->figure);
        } else {
            late.write();
            position_trig trig;
            figure.draw(position_in_order(orbit_palette, trig), nullptr);
        }
        ++p;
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
