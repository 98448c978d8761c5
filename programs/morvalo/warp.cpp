// The two-pass displacement warp: every pixel takes the colour of a source point
// displaced by up to three turning offset vectors.
#include <cmath>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "programs/morvalo/morvalo.h"

namespace morvalo {

using rt::Int;
using rt::Real;
using rt::set;

namespace {
double rnd_d() { return static_cast<double>(rt::rnd()); }

// The colour at the nearest pixel (halves to even), -1 outside: the picture's own
// read, kept inline for the 962,802 steps of a warp.
inline long read_pixel(const rt::Picture& p, double x, double y) {
    if (!(x > -1e9 && x < 1e9 && y > -1e9 && y < 1e9)) return -1;
    const int px = rt::nearest_whole(x), py = rt::nearest_whole(y);
    return p.inside(px, py) ? rt::from_argb(p.get(px, py)) : -1;
}

struct SinCos {
    double s, c;
};
// One library call for both; bit for bit the library's sin and cos.
inline SinCos sin_cos(double x) {
    SinCos r;
    ::sincos(x, &r.s, &r.c);
    return r;
}

// A quotient whose divisor is 0 fails, and the amplitude it feeds stays 0.
double ratio(double a, double b) { return b == 0 ? 0.0 : a / b; }

// About three sincos and three sines a step.
constexpr double kStepNs = 80;
}  // namespace

void Form1::deform_composition() {
    fi1 = rnd_d() * 6.283;
    fi2 = rnd_d() * 6.283;
    fi3 = rnd_d() * 6.283;
    set(r1, Int(Real(rt::rnd()) * 100 + 50));
    set(r2, Int(Real(rt::rnd()) * 100 + 50));
    set(r3, Int(Real(rt::rnd()) * 100 + 50));
    auto step = [] {
        const double top = rnd_d() * 9 + 5;
        return top / ((rnd_d() * 10 + 1) * 500000);
    };
    dfi1 = step();
    dfi2 = step();
    dfi3 = step();
    run_warp_passes();
}

void Form1::run_warp_passes() {
    deform_source.copy_from(work_canvas);
    cikel = 1;
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        warp_line(j, vis, WarpAlong::j);
        canvas.fore_color = 0;
        if (rt::when(rt::Mod(i, 30) == 0)) window_surface.print("#", true);
    });
    cikel = 2;
    deform_source.copy_from(work_canvas);
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        warp_line(i, sir, WarpAlong::i);
    });
}

int Form1::warp_formula() const { return (f >= 1 && f <= 13 && f == std::floor(f)) ? static_cast<int>(f) : 1; }

WarpRule Form1::warp_rule() const {
    return {warp_formula(), (d >= 1 && d <= 3 && d == std::floor(d)) ? d : 1};
}

namespace {
double centre_distance(double i, double j, double ci, double cj) {
    return std::floor(std::sqrt((i - ci) * (i - ci) + (j - cj) * (j - cj)));
}
}  // namespace

void Form1::warp_step_at(WarpStep& s, const WarpRule& rule, double i, double j, double fi1, double fi2, double fi3,
                         const double* draws) const {
    split_whole_colour(read_pixel(deform_source, i, j), s.barvap, s.re1, s.gr1, s.bl1);
    const double re1 = s.re1, gr1 = s.gr1, bl1 = s.bl1;
    s.d1 = d1;
    s.d2 = d2;
    s.d3 = d3;

    const SinCos p1 = sin_cos(fi1), p2 = sin_cos(fi2), p3 = sin_cos(fi3);
    double a1 = 0, a2 = 0, a3 = 0;
    const int formula = rule.formula;
    switch (formula) {
        case 2:
            a1 = r1;
            a2 = r2;
            a3 = r3;
            break;
        case 3: {
            auto factor = [](const double* uv) { return uv[0] / (50 * uv[1] + 5) + 1; };
            a1 = r1 * factor(draws);
            a2 = r2 * factor(draws + 2);
            a3 = r3 * factor(draws + 4);
            break;
        }
        case 4:
            a1 = r1 * (0.04 * fi3 + 1);
            a2 = r2 * (0.04 * fi2 + 1);
            a3 = r3 * (0.04 * fi1 + 1);
            break;
        case 5:
            a1 = r1 * ratio(re1, bb1);
            a2 = r2 * ratio(gr1, bb2);
            a3 = r3 * ratio(bl1, bb3);
            break;
        case 6:
            a1 = r1 * std::sin(2.1 * fi1);
            a2 = r2 * std::sin(1.8 * fi2);
            a3 = r3 * std::sin(1.5 * fi3);
            break;
        case 7:
            a1 = r1 * std::sin(ratio(re1, bb4));
            a2 = r2 * std::sin(ratio(gr1, bb4));
            a3 = r3 * std::sin(ratio(bl1, bb4));
            break;
        case 8:
        case 9:
        case 10: {
            const double c = formula == 8 ? re1 : (formula == 9 ? gr1 : bl1);
            const double sn = bb5 == 0 ? 0.0 : std::sin(c / bb5);
            a1 = r1 * sn;
            a2 = r2 * sn;
            a3 = r3 * sn;
            break;
        }
        case 11: {
            const double sn = bb6 == 0 ? 0.0 : std::sin((re1 + gr1 + bl1) / bb6);
            a1 = r1 * sn;
            a2 = r2 * sn;
            a3 = r3 * sn;
            break;
        }
        case 12:
            s.d1 = centre_distance(i, j, i1, j1);
            s.d2 = centre_distance(i, j, i2, j2);
            s.d3 = centre_distance(i, j, i3, j3);
            a1 = r1 * std::sin(s.d1 / 100);
            a2 = r2 * std::sin(s.d2 / 100);
            a3 = r3 * std::sin(s.d3 / 100);
            break;
        case 13:
            s.d1 = centre_distance(i, j, i1, j1);
            s.d2 = centre_distance(i, j, i2, j2);
            s.d3 = centre_distance(i, j, i3, j3);
            a1 = p1.c * (p1.s + 1) * ratio(s.d1, bb7);
            a2 = p2.c * (p2.s + 1) * ratio(s.d2, bb7);
            a3 = p3.c * (p3.s + 1) * ratio(s.d3, bb7);
            break;
        default:
            a1 = r1 * (std::sin(fi1 * i / 500) + 1);
            a2 = r2 * (std::sin(fi2 * j / 500) + 1);
            a3 = r3 * (std::sin(fi3 * (i + j) / 500) + 1);
            break;
    }

    s.di1 = a1 * p1.c;
    s.dj1 = a1 * p1.s;
    s.di2 = a2 * p2.c;
    s.dj2 = a2 * p2.s;
    const double combiner = rule.combiner;
    double id = 0, jd = 0;
    if (combiner == 3) {
        id = i + s.di1 + s.d2 / 10;
        jd = j + s.dj2 + s.d3 / 10;
    } else {
        const double di3 = a3 * p3.c, dj3 = a3 * p3.s;
        id = i + s.di1 + s.di2 + di3;
        jd = j + s.dj1 + s.dj2 + dj3;
        if (combiner == 2) {
            id += s.d1 / 10;
            jd += s.d2 / 10;
        }
    }
    s.id = fold(id, sir);
    s.jd = fold(jd, vis);
    s.barva = static_cast<double>(read_pixel(deform_source, s.id, s.jd));
}

void Form1::keep_warp_step(const WarpStep& s) {
    barvap = s.barvap;
    re1 = s.re1;
    gr1 = s.gr1;
    bl1 = s.bl1;
    d1 = s.d1;
    d2 = s.d2;
    d3 = s.d3;
    di1 = s.di1;
    dj1 = s.dj1;
    di2 = s.di2;
    dj2 = s.dj2;
    id = s.id;
    jd = s.jd;
    barva = s.barva;
}

void Form1::plot_warp_step(const WarpStep& s, double i, double j) {
    if (s.barva < 0) return;  // no colour: the target pixel stays
    rt::Picture& target = cikel == 1 ? work_canvas : canvas;
    target.put(static_cast<int>(i), static_cast<int>(j), rt::to_argb(static_cast<long>(s.barva)));
}

// Formula 3's six draws of a step, u before v for each amplitude in turn.
static void draw_factors(double* uv) {
    for (int k = 0; k < 6; ++k) uv[k] = rnd_d();
}

void Form1::deform_composition_pixel() {
    fi1 += dfi1;
    fi2 += dfi2;
    fi3 += dfi3;
    double draws[6] = {};
    if (warp_formula() == 3) draw_factors(draws);
    WarpStep s;
    warp_step_at(s, warp_rule(), i, j, fi1, fi2, fi3, draws);
    keep_warp_step(s);
    plot_warp_step(s, i, j);
}

void Form1::warp_line(double& counter, double end, WarpAlong along) {
    // The counter, the phases and formula 3's draws are taken here in the loop's
    // order; nothing else that a step reads changes within the line.
    WarpLine& l = warp_line_;
    l.at.clear();
    l.fi1.clear();
    l.fi2.clear();
    l.fi3.clear();
    l.draws.clear();
    const bool draws = warp_formula() == 3;
    double f1 = fi1, f2 = fi2, f3 = fi3;
    for (double c = 0; c <= end; c = c + 1) {
        l.at.push_back(c);
        l.fi1.push_back(f1 += dfi1);
        l.fi2.push_back(f2 += dfi2);
        l.fi3.push_back(f3 += dfi3);
        if (draws) {
            l.draws.resize(l.draws.size() + 6);
            draw_factors(l.draws.data() + l.draws.size() - 6);
        }
    }
    const long n = static_cast<long>(l.at.size());
    l.steps.resize(n);
    const double other = along == WarpAlong::i ? j : i;
    const WarpRule rule = warp_rule();
    rt::parallel_for_each(0, n, rt::chunk_for_cost(kStepNs), [&](long p) {
        const double pi = along == WarpAlong::i ? l.at[p] : other, pj = along == WarpAlong::j ? l.at[p] : other;
        warp_step_at(l.steps[p], rule, pi, pj, l.fi1[p], l.fi2[p], l.fi3[p], draws ? &l.draws[6 * p] : nullptr);
    });
    for (long p = 0; p < n; ++p) {
        const double pi = along == WarpAlong::i ? l.at[p] : other, pj = along == WarpAlong::j ? l.at[p] : other;
        plot_warp_step(l.steps[p], pi, pj);
    }
    if (n == 0) {
        counter = 0;
        return;
    }
    fi1 = l.fi1[n - 1];
    fi2 = l.fi2[n - 1];
    fi3 = l.fi3[n - 1];
    keep_warp_step(l.steps[n - 1]);
    counter = l.at[n - 1] + 1;
}

}  // namespace morvalo
