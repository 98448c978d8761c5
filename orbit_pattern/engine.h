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
// positions are worked out ahead on all cores, a group of rows at a time; the
// GUI thread then applies them and draws in the row's order, running again in
// order any position that took a value from the one before.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/picture.h"
#include "platform/rows_ahead.h"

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

// What a position leaves in the state, from its model point on.
struct position_values {
    double x, y, fi1, fit, cx, cy, r, fi, ba, re, gr, bl, barva, ret, grt, blt;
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
    // A position straight in order, in one call: its model point, the four
    // steps and the lookup, whose colour value it returns.
    long position_in_order(const palette_table& palette, position_trig& t);

    // The values a position overwrites, and taking them from a position worked out ahead.
    position_values position() const;
    void take_position(const position_values& from);
    // Whether a row started from `o` reads the same inputs as one started from
    // this state, bit for bit: the window's fixed fields, the turn and the row.
    bool same_row_inputs(const orbit_state& o) const;
};

// A position worked out ahead of its turn, with what the drawing step takes of
// it. The pipeline runs on a copy of the state whose per-position values start
// as NaN, which no successful statement stores: the position is `whole`, all its
// values its own, only when every statement at it succeeded. Otherwise a value
// came from the position before, and the position is run again in order.
template <class Terms>
struct position_ahead {
    position_values v;
    double i = 0;
    long colour = -1;
    bool whole = false;
    Terms terms{};
};

// A figure's inputs beside the state, where it has none.
struct no_inputs {
    bool operator==(const no_inputs&) const = default;
};

struct orbit_options {
    double korakfi1 = 2E-05;
    // imeslike = prefix + 14-digit stamp + suffix
    std::string name_prefix = "T";
    std::string name_suffix;
};

// A program's drawing step as the scan runs it:
//   struct figure {
//       using terms = ...;                                   // taken ahead of a position
//       static void ahead(const orbit_state& s, terms& t);   // any thread; reads only s
//       void draw(long colour, const terms* t);              // in order; t null: none ahead
// With terms ahead, draw reads of the state only i and j: the position's other
// values are written later, where the scan's own steps or a yield need them.
//   };
// A figure whose terms also read fields of its own (a drawing mode) names them
// as its inputs; the scan takes them at each row's start, as it takes the
// state's, and hands them over ahead (a handler may change them at a yield):
//       inputs ahead_inputs() const;                                   // compared with ==
//       static void ahead(const orbit_state& s, const inputs& in, terms& t);
// Inputs that a row's positions move on (random draws taken ahead in order) say
// how, and the scan expects the next row's inputs moved on so:
//       void next_row(long positions);
template <class Figure>
auto figure_inputs(const Figure& f) {
    if constexpr (requires { f.ahead_inputs(); })
        return f.ahead_inputs();
    else
        return no_inputs{};
}

// About what a position's work ahead costs, in nanoseconds.
constexpr double kPositionAheadNs = 250;

// The rows of one pass of the scan, worked out ahead a group at a time on all
// cores (rt::RowsAhead): the next group on the pool while the rows of this one
// are applied in order. Each row is worked out for the start it gets if the pass
// goes on undisturbed; a handler at the yield before a row may have changed that
// start, and the row is then worked out again from the one it has.
template <class Figure>
class orbit_rows {
public:
    // A pass whose row counter runs up to `last_row`.
    explicit orbit_rows(double last_row) : last_row_(last_row) {}

private:
    friend class orbit_engine;
    using terms = typename Figure::terms;
    using inputs = decltype(figure_inputs(std::declval<const Figure&>()));
    // At 16 rows the GUI thread, done drawing a group, often worked out much of the
    // next itself; at 32 glyphora's modes 1, 3 and 14 take about a tenth less on eight
    // threads. One thread takes the positions straight in order, without groups.
    static constexpr int kRowsPerGroup = 32;

    // Everything a row's positions read ahead.
    struct Key {
        orbit_state s;  // at the row's start
        double last_row = 0;
        inputs in{};
        const palette_table* palette = nullptr;
        bool operator==(const Key& o) const {
            return s.same_row_inputs(o.s) && std::memcmp(&last_row, &o.last_row, sizeof last_row) == 0 &&
                   in == o.in && std::memcmp(*palette, *o.palette, sizeof(palette_table)) == 0;
        }
    };
    struct palette_copy {
        palette_table t;
    };
    using positions = std::vector<position_ahead<terms>>;
    // The positions of the groups of passes gone, for the next pass: megabytes of
    // memory touched for the first time cost a picture more than its rows' apply.
    // Groups come and go on the GUI thread only.
    static std::vector<positions>& spare() {
        static std::vector<positions> kept;
        return kept;
    }
    struct Group {
        std::vector<Key> keys;    // a row's start, its palette the group's copy
        std::vector<long> first;  // a row's first position, and the end
        positions at;  // the first `used` of them; never shrunk, as a pass ends with fewer rows
        long used = 0;
        std::unique_ptr<palette_copy> palette = std::make_unique<palette_copy>();
        std::optional<Key> next;  // the row after the last, if the pass goes on undisturbed

        Group() {
            if (spare().empty()) return;
            at = std::move(spare().back());
            spare().pop_back();
        }
        ~Group() {
            if (spare().size() < 2) spare().push_back(std::move(at));
        }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

        void lay_out(const Key& key, int most);
        long rows() const { return static_cast<long>(keys.size()); }
        const Key& key(long row) const { return keys[row]; }
        long steps() const { return used; }
        void compute(long lo, long hi);
        std::optional<Key> after() const { return next; }
    };

    double last_row_;
    rt::RowsAhead<Key, Group> rows_{kRowsPerGroup, kPositionAheadNs};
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
    void draw_orbit_pattern(rt::Picture& canvas, SetUp&& set_up, Figure&& figure);

    // One row of the scan at the current j: every column 0..sir. With a pool of
    // several threads the row's positions come worked out ahead from `rows`, and
    // are applied and drawn in order; with one, each runs straight in order.
    template <class Figure>
    void scan_row(Figure& figure, orbit_rows<Figure>& rows);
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
    // Positions 0..sir of a row, counted as the loop counts them.
    long row_length() const;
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
        orbit_rows<std::remove_reference_t<Figure>> rows(vis);
        rt::for_loop(j, 0, vis, [&] {
            rt::do_events();
            scan_row(figure, rows);
        });
    }
}

// One position of a row, from a state holding the row's start and the turn
// before the position; p.i is its column.
template <class Figure, class Terms, class Inputs>
void work_ahead(position_ahead<Terms>& p, orbit_state& s, const Inputs& in, const palette_table& palette) {
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    s.i = p.i;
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
        p.colour = s.palette_lookup(palette, t);
        for (double v : {s.ret, s.grt, s.blt}) p.whole = p.whole && !std::isnan(v);
    }
    p.v = s.position();
    if (!p.whole) return;
    if constexpr (std::is_same_v<Inputs, no_inputs>)
        Figure::ahead(s, p.terms);
    else
        Figure::ahead(s, in, p.terms);
}

template <class Figure>
void orbit_rows<Figure>::Group::lay_out(const Key& key, int most) {
    if (key.palette != &palette->t) std::memcpy(palette->t, *key.palette, sizeof(palette_table));
    // The pass's rows run up to last_row; none is laid out past it.
    const double j0 = key.s.j, last = key.last_row;
    const int rows = j0 >= last ? 1 : static_cast<int>(std::min<double>(most, std::floor(last - j0) + 1));
    keys.clear();
    first.clear();
    Key k = key;
    k.palette = &palette->t;
    long n = 0;
    for (int r = 0; r < rows; ++r) {
        keys.push_back(k);
        first.push_back(n);
        // The turn is a running sum: the next row starts from where this one's
        // positions leave it. compute() takes the sum again within the row.
        for (double c = 0; c <= k.s.sir; c = c + 1, ++n) rt::set(k.s.fi1, rt::Real(k.s.fi1) + k.s.korakfi1);
        k.s.j = k.s.j + 1;
        if constexpr (requires { k.in.next_row(n); }) k.in.next_row(n - first.back());
    }
    first.push_back(n);
    used = n;
    if (at.size() < static_cast<size_t>(n)) at.resize(static_cast<size_t>(n));
    next.reset();
    if (k.s.j <= last) next = k;
}

template <class Figure>
void orbit_rows<Figure>::Group::compute(long lo, long hi) {
    for (long r = static_cast<long>(std::upper_bound(first.begin(), first.end(), lo) - first.begin()) - 1; lo < hi;
         ++r) {
        const Key& k = keys[r];
        orbit_state s = k.s;
        // The column and the turn before position lo, as the loop and the steps
        // before it take them.
        double c = 0;
        for (long p = first[r]; p < lo; ++p) {
            c = c + 1;
            rt::set(s.fi1, rt::Real(s.fi1) + s.korakfi1);
        }
        // The steps carry the turn on from one position to the next.
        for (const long end = std::min(hi, first[r + 1]); lo < end; ++lo, c = c + 1) {
            at[lo].i = c;
            work_ahead<Figure>(at[lo], s, k.in, palette->t);
        }
    }
}

template <class Figure>
void orbit_engine::scan_row(Figure& figure, orbit_rows<Figure>& rows) {
    auto in_order = [&] {
        position_trig t;
        figure.draw(position_in_order(orbit_palette, t), nullptr);
    };
    if (rt::pool_threads() == 1 ||
        row_length() * orbit_rows<Figure>::kRowsPerGroup < 2 * rt::chunk_for_cost(kPositionAheadNs)) {
        // Nothing to share: each position straight in order.
        rt::for_loop(i, 0, sir, in_order);
        return;
    }
    const auto [g, row] = rows.rows_.take({*this, rows.last_row_, figure_inputs(figure), &orbit_palette});
    long k = g.first[row];
    const long end = g.first[row + 1];
    // A position's values are written only where something reads them: before
    // a position run in order, and at the row's end, before the yield.
    const position_values* unwritten = nullptr;
    rt::for_loop(i, 0, sir, [&] {
        if (k < end) {
            const auto& p = g.at[k++];
            if (p.whole && i == p.i) {
                unwritten = &p.v;
                figure.draw(p.colour, &p.terms);
                return;
            }
        }
        if (unwritten) take_position(*std::exchange(unwritten, nullptr));
        in_order();
    });
    if (unwritten) take_position(*unwritten);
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
