// The orders in which a field-pattern picture visits its pixels.
//
// The order is part of the picture: the field level and some colouring fields
// carry over from one visited pixel to the next, so the same parameters give
// another picture in another order. Some orders visit pixels twice, leave some
// out, or step one pixel outside the picture; all of that is kept.
//
// Every order walks the shared column and row counters `i` and `j` themselves
// (the ring orders start each edge where the previous edge's counter stopped)
// and calls `visit()` with them set. `column_start()` runs before each column of
// the plain column order and of the 50-step lattice, for a program that wants
// to do something there.
#pragma once

#include <cmath>
#include <cstdint>

#include "field_pattern/field_state.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace field_pattern {

namespace scan_detail {

// Int(n * random + k)
inline int32_t draw(rt::Random& g, double n, double k = 0) { return static_cast<int32_t>(std::floor(g.rnd() * n + k)); }
inline int32_t draw(double n, double k = 0) { return draw(rt::rng(), n, k); }

inline void clear_used_lines(field_state& s) {
    for (int n = 1; n <= 1200; ++n) s.used_lines[n] = 0;
}

template <class Visit, class ColumnStart>
void columns_down(field_state& s, Visit& visit, ColumnStart& column_start) {
    rt::for_loop(s.i, 0, s.sir, [&] {
        column_start();
        rt::for_loop(s.j, 0, s.vis, visit);
    });
}

// One ring after another, each walked top edge, right edge, bottom edge, left
// edge; `grow` is -1 for rings closing inwards and +1 for rings opening outwards.
template <class Visit>
void rings(field_state& s, double a, double b, double t, double u, int grow, Visit& visit) {
    double k = 0;
    rt::for_loop(k, 1, s.nn + 1, [&] {
        a -= grow;
        b += grow;
        t -= grow;
        u += grow;
        s.j = static_cast<int32_t>(t);
        rt::for_loop(s.i, a, b, visit);
        rt::for_loop(s.j, t, u, visit);
        rt::for_loop(s.i, s.i, a, -1, visit);
        rt::for_loop(s.j, s.j, t, -1, visit);
    });
}

inline void ring_count(field_state& s) { s.nn = s.sir > s.vis ? s.vis / 2.0 : s.sir / 2.0; }

// Draws lines 1..count until one not yet taken comes up, and takes it.
inline int32_t next_free_line(field_state& s, double count) {
    do {
        s.nn1 = draw(count, 1);
    } while (s.used_lines[s.nn1] == 1);
    s.used_lines[s.nn1] = 1;
    s.nn = s.nn + 1;
    return s.nn1;
}

template <class Visit, class ColumnStart>
void lattice(field_state& s, int step, bool columns_marked, Visit& visit, ColumnStart& column_start) {
    for (int p = 0; p < step; ++p)
        for (int q = 0; q < step; ++q) s.used_cells[p][q] = 0;
    rt::for_loop(s.nrnd, 1, step * step, [&] {
        int p = 0, q = 0;
        do {
            p = draw(step);
            q = draw(step);
        } while (s.used_cells[p][q] == 1);
        s.used_cells[p][q] = 1;
        rt::for_loop(s.i, p, s.sir, step, [&] {
            if (columns_marked) column_start();
            rt::for_loop(s.j, q, s.vis, step, visit);
        });
    });
}

}  // namespace scan_detail

// Visits the pixels of a sir x vis picture in scan order `nacin` (1..13 and 17;
// any other value runs order 1).
template <class Visit, class ColumnStart>
void run_scan(field_state& s, Visit&& visit, ColumnStart&& column_start) {
    using namespace scan_detail;
    auto no_column_start = [] {};
    // The flag tables have room for 1200 lines.
    const bool lines_fit = s.sir <= 1200 && s.vis <= 1200;
    switch (s.nacin) {
        case 2:
            rt::for_loop(s.i, s.sir, 0, -1, [&] { rt::for_loop(s.j, 0, s.vis, visit); });
            return;
        case 3:
            rt::for_loop(s.j, 0, s.vis, [&] { rt::for_loop(s.i, 0, s.sir, visit); });
            return;
        case 4:
            rt::for_loop(s.j, s.vis, 0, -1, [&] { rt::for_loop(s.i, 0, s.sir, visit); });
            return;
        case 5:
            ring_count(s);
            rings(s, -1, s.sir, -1, s.vis, -1, visit);
            return;
        case 6: {
            ring_count(s);
            const double e = s.sir > s.vis ? s.sir - s.vis : 0;
            const double f = s.sir <= s.vis ? s.vis - s.sir : 0;
            const double h = s.sir / 2.0, v = s.vis / 2.0;
            rings(s, std::floor(h - e / 2 + 1), std::floor(h + e / 2 - 1), std::floor(v - f / 2 + 1),
                  std::floor(v + f / 2 - 1), +1, visit);
            return;
        }
        case 7:
            if (!lines_fit) return;
            s.nn = 0;
            clear_used_lines(s);
            do {
                s.i = next_free_line(s, s.sir);
                rt::for_loop(s.j, 0, s.vis, visit);
            } while (s.nn != s.sir);
            return;
        case 8:
            if (!lines_fit) return;
            s.nn = 0;
            clear_used_lines(s);
            do {
                s.j = next_free_line(s, s.vis) - 1;
                rt::for_loop(s.i, 0, s.sir, visit);
            } while (s.nn != s.vis);
            return;
        case 9:
            if (!lines_fit) return;
            s.nn = 0;
            clear_used_lines(s);
            s.ab = draw(10, 10);
            s.nn2 = static_cast<int32_t>(std::floor(static_cast<double>(s.sir) / s.ab));
            do {
                const int32_t strip = next_free_line(s, s.nn2);
                rt::for_loop(s.j, 0, s.vis, [&] { rt::for_loop(s.i, strip * s.ab, strip * s.ab - s.ab, -1, visit); });
            } while (s.nn != s.nn2);
            rt::for_loop(s.j, 1, s.vis, [&] { rt::for_loop(s.i, s.sir, s.sir - s.ab, -1, visit); });
            return;
        case 10:
            if (!lines_fit) return;
            s.nn = 0;
            clear_used_lines(s);
            s.ab = draw(10, 10);
            s.nn2 = static_cast<int32_t>(std::floor(static_cast<double>(s.vis) / s.ab));
            do {
                const int32_t strip = next_free_line(s, s.nn2);
                rt::for_loop(s.i, 0, s.sir, [&] { rt::for_loop(s.j, strip * s.ab, strip * s.ab - s.ab, -1, visit); });
            } while (s.nn != s.nn2);
            rt::for_loop(s.i, 0, s.sir, [&] { rt::for_loop(s.j, s.vis, s.vis - s.ab, -1, visit); });
            return;
        case 11: {
            s.ab = draw(10, 10);
            s.ab1 = static_cast<int32_t>(std::floor(s.ab * 0.7));
            s.nn = std::floor((static_cast<double>(s.sir) / s.ab1) * (static_cast<double>(s.vis) / s.ab1));
            rt::for_loop(s.nn1, 1, s.nn, [&] {
                const int32_t a = static_cast<int32_t>(std::floor(1 + (s.sir - s.ab) * static_cast<double>(rt::rnd())));
                const int32_t b = static_cast<int32_t>(std::floor(1 + (s.vis - s.ab) * static_cast<double>(rt::rnd())));
                rt::for_loop(s.i, a, a + s.ab, [&] { rt::for_loop(s.j, b, b + s.ab, visit); });
            });
            columns_down(s, visit, no_column_start);
            return;
        }
        case 12:
            lattice(s, 50, true, visit, column_start);
            return;
        case 13:
            rt::for_loop(s.i, 0, s.sir, [&] { rt::for_loop(s.j, s.vis, 0, -1, visit); });
            return;
        case 17:
            lattice(s, 20, false, visit, column_start);
            return;
        default:  // 1, and any order this program does not know
            columns_down(s, visit, column_start);
            return;
    }
}

template <class Visit>
void run_scan(field_state& s, Visit&& visit) {
    run_scan(s, visit, [] {});
}

}  // namespace field_pattern
