// The two-pass displacement warp: every pixel takes the colour of a source point
// displaced by up to three turning offset vectors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/form.h"
#include "platform/numeric.h"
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

// Formula 3's amplitude factor from two draws, three a step.
inline double amplitude_factor(double u, double v) { return u / (50 * v + 5) + 1; }

// The sine an amplitude of formulas 7 to 12 takes of a whole number c that
// repeats from step to step: a colour channel (7 to 10), the sum of the three (11),
// a distance (12).
template <int F>
inline double amplitude_sine(const WarpInputs& in, double c) {
    if constexpr (F == 7) return std::sin(ratio(c, in.bb4));
    else if constexpr (F >= 8 && F <= 10) return in.bb5 == 0 ? 0.0 : std::sin(c / in.bb5);
    else if constexpr (F == 11) return in.bb6 == 0 ? 0.0 : std::sin(c / in.bb6);
    else return std::sin(c / 100);
}
// Those sines by the number, for the numbers below `count`; others (and all, with
// no table) worked out at the step.
struct WholeSines {
    const double* at = nullptr;
    int count = 0;
    template <int F>
    double of(const WarpInputs& in, double c) const {
        if (c >= 0 && c < count) {
            const int k = static_cast<int>(c);
            if (k == c) return at[k];
        }
        return amplitude_sine<F>(in, c);
    }
};
// Formula f's whole numbers: the channels, their sum, the distances in and near the picture.
int whole_sines_count(int f) { return f >= 7 && f <= 10 ? 256 : f == 11 ? 766 : f == 12 ? 2048 : 0; }
double whole_sines_divisor(const WarpInputs& in) {
    const int f = in.rule.formula;
    return f == 7 ? in.bb4 : f >= 8 && f <= 10 ? in.bb5 : f == 11 ? in.bb6 : 100;
}
template <int F>
void fill_whole_sines(const WarpInputs& in, std::vector<double>& sines) {
    sines.resize(whole_sines_count(F));
    for (size_t c = 0; c < sines.size(); ++c) sines[c] = amplitude_sine<F>(in, static_cast<double>(c));
}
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
    // A warp started at a yield copies into the picture the interrupted pass's lines read.
    auto copy_source = [this] {
        warp_lines_.settle();
        deform_source.copy_from(work_canvas);
        ++deform_source_copies;
    };
    copy_source();
    cikel = 1;
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        warp_line(j, vis, WarpAlong::j);
        canvas.fore_color = 0;
        if (rt::when(rt::Mod(i, 30) == 0)) window_surface.print("#", true);
    });
    cikel = 2;
    copy_source();
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        warp_line(i, sir, WarpAlong::i);
    });
    // Nothing left on the pool once the passes are done.
    warp_lines_.settle();
}

int Form1::warp_formula() const { return (f >= 1 && f <= 13 && f == std::floor(f)) ? static_cast<int>(f) : 1; }

WarpRule Form1::warp_rule() const {
    return {warp_formula(), (d >= 1 && d <= 3 && d == std::floor(d)) ? d : 1};
}

WarpInputs Form1::warp_inputs() const {
    WarpInputs in;
    in.rule = warp_rule();
    in.r1 = r1;
    in.r2 = r2;
    in.r3 = r3;
    if (in.rule.formula != 12 && in.rule.formula != 13) {
        in.d1 = d1;
        in.d2 = d2;
        in.d3 = d3;
    }
    in.bb1 = bb1;
    in.bb2 = bb2;
    in.bb3 = bb3;
    in.bb4 = bb4;
    in.bb5 = bb5;
    in.bb6 = bb6;
    in.bb7 = bb7;
    in.i1 = i1;
    in.j1 = j1;
    in.i2 = i2;
    in.j2 = j2;
    in.i3 = i3;
    in.j3 = j3;
    in.sir = sir;
    in.vis = vis;
    return in;
}

namespace {
double centre_distance(double i, double j, double ci, double cj) {
    return std::floor(std::sqrt((i - ci) * (i - ci) + (j - cj) * (j - cj)));
}
}  // namespace

namespace {
// warp_step but for the colour at the warped point (s.barva): inline in the lines'
// loop, which reads those colours after the positions of many steps, so that the
// reads wait on memory together rather than one after another.
// Without `own_colour` the colour at (i, j) is not read, and the step's colour
// fields (barvap, re1, gr1, bl1) are left as they were: for a formula that does not
// read them, at a step whose fields the window does not keep.
// The phases' sines and cosines come in `p`, formula 3's amplitude factors in
// `factor`, both worked out beforehand, and formulas 7 to 12's sines from `sines`.
[[gnu::always_inline]] inline void warp_position(WarpStep& s, const WarpInputs& in, const rt::Picture& source,
                                                 double i, double j, double fi1, double fi2, double fi3,
                                                 const SinCos* p, const double* factor, const WholeSines& sines,
                                                 bool own_colour = true) {
    const WarpRule& rule = in.rule;
    const double r1 = in.r1, r2 = in.r2, r3 = in.r3;
    const double bb1 = in.bb1, bb2 = in.bb2, bb3 = in.bb3, bb7 = in.bb7;
    const double i1 = in.i1, j1 = in.j1, i2 = in.i2, j2 = in.j2, i3 = in.i3, j3 = in.j3;
    if (own_colour) Form1::split_whole_colour(read_pixel(source, i, j), s.barvap, s.re1, s.gr1, s.bl1);
    const double re1 = s.re1, gr1 = s.gr1, bl1 = s.bl1;
    s.d1 = in.d1;
    s.d2 = in.d2;
    s.d3 = in.d3;

    const SinCos p1 = p[0], p2 = p[1], p3 = p[2];
    double a1 = 0, a2 = 0, a3 = 0;
    const int formula = rule.formula;
    switch (formula) {
        case 2:
            a1 = r1;
            a2 = r2;
            a3 = r3;
            break;
        case 3:
            a1 = r1 * factor[0];
            a2 = r2 * factor[1];
            a3 = r3 * factor[2];
            break;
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
            a1 = r1 * sines.of<7>(in, re1);
            a2 = r2 * sines.of<7>(in, gr1);
            a3 = r3 * sines.of<7>(in, bl1);
            break;
        case 8:
        case 9:
        case 10: {
            const double c = formula == 8 ? re1 : (formula == 9 ? gr1 : bl1);
            const double sn = sines.of<8>(in, c);
            a1 = r1 * sn;
            a2 = r2 * sn;
            a3 = r3 * sn;
            break;
        }
        case 11: {
            const double sn = sines.of<11>(in, re1 + gr1 + bl1);
            a1 = r1 * sn;
            a2 = r2 * sn;
            a3 = r3 * sn;
            break;
        }
        case 12:
            s.d1 = centre_distance(i, j, i1, j1);
            s.d2 = centre_distance(i, j, i2, j2);
            s.d3 = centre_distance(i, j, i3, j3);
            a1 = r1 * sines.of<12>(in, s.d1);
            a2 = r2 * sines.of<12>(in, s.d2);
            a3 = r3 * sines.of<12>(in, s.d3);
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
    s.id = Form1::fold(id, in.sir);
    s.jd = Form1::fold(jd, in.vis);
}
}  // namespace

void warp_step(WarpStep& s, const WarpInputs& in, const rt::Picture& source, double i, double j, double fi1,
               double fi2, double fi3, const double* draws) {
    const SinCos p[3] = {sin_cos(fi1), sin_cos(fi2), sin_cos(fi3)};
    double factor[3];
    for (int k = 0; k < 3; ++k) factor[k] = amplitude_factor(draws[2 * k], draws[2 * k + 1]);
    warp_position(s, in, source, i, j, fi1, fi2, fi3, p, factor, WholeSines{});
    s.barva = static_cast<double>(read_pixel(source, s.id, s.jd));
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

void Form1::plot_warp_step(long colour, double i, double j) {
    if (colour < 0) return;  // no colour: the target pixel stays
    rt::Picture& target = cikel == 1 ? work_canvas : canvas;
    target.put(static_cast<int>(i), static_cast<int>(j), rt::to_argb(colour));
}

namespace {
// Formula 3's six draws of a step, u before v for each amplitude in turn.
void draw_factors(rt::Random& g, double* uv) {
    for (int k = 0; k < 6; ++k) uv[k] = static_cast<double>(g.rnd());
}
constexpr uint64_t kDrawsAStep = 6;
}  // namespace

void Form1::deform_composition_pixel() {
    fi1 += dfi1;
    fi2 += dfi2;
    fi3 += dfi3;
    double draws[6] = {};
    if (warp_formula() == 3) draw_factors(rt::rng(), draws);
    WarpStep s;
    warp_step(s, warp_inputs(), deform_source, i, j, fi1, fi2, fi3, draws);
    keep_warp_step(s);
    plot_warp_step(static_cast<long>(s.barva), i, j);
}

void WarpLines::Work::share(const Inputs& first, Shared& s) const {
    const int f = first.in.rule.formula;
    const double divisor = whole_sines_divisor(first.in);
    if (f == s.formula && divisor == s.divisor) return;
    s.formula = f;
    s.divisor = divisor;
    switch (f) {
        case 7: fill_whole_sines<7>(first.in, s.sines); break;
        case 8: case 9: case 10: fill_whole_sines<8>(first.in, s.sines); break;
        case 11: fill_whole_sines<11>(first.in, s.sines); break;
        case 12: fill_whole_sines<12>(first.in, s.sines); break;
        default: s.sines.clear();
    }
}

std::optional<WarpLines::Key> WarpLines::Work::lay_out(const Inputs& line, rt::Positions<Step>& steps) const {
    Inputs next = line;
    long n = 0;
    // The phases are running sums: taken here, in order, as the loop would.
    for (double c = 0; c <= line.end; c = c + 1, ++n) {
        Step& s = steps.add();
        s.fi1 = next.fi1 += next.dfi1;
        s.fi2 = next.fi2 += next.dfi2;
        s.fi3 = next.fi3 += next.dfi3;
    }
    if (line.in.rule.formula == 3) next.rng = rt::Random::state_after(line.rng, kDrawsAStep * static_cast<uint64_t>(n));
    // The pass's lines run `other` up to the picture's far side.
    next.other = next.other + 1;
    if (next.other > (next.along == WarpAlong::j ? next.in.sir : next.in.vis)) return std::nullopt;
    return next;
}

void WarpLines::Work::work_out(const Shared& shared, const Inputs& k, long lo, long hi, Step* at) const {
    WarpStep s;
    // Up to kAhead steps at a time: their phases' sines and cosines and formula 3's
    // draws, one call after another with nothing else to keep across them; then
    // their warped points; then the colours there, so that the reads wait on
    // memory together rather than one after another.
    constexpr long kAhead = 64;
    double id[kAhead], jd[kAhead];
    SinCos p[kAhead][3];
    double u[kAhead * 3], v[kAhead * 3], factor[kAhead * 3] = {};
    const WholeSines sines{shared.sines.data(), static_cast<int>(shared.sines.size())};
    const bool draws = k.in.rule.formula == 3;
    // The formulas whose amplitudes read the colour at (i, j).
    const int formula = k.in.rule.formula;
    const bool colour_read = formula == 5 || (formula >= 7 && formula <= 11);
    while (lo < hi) {
        const long ahead = std::min(kAhead, hi - lo);
        for (long a = 0; a < ahead; ++a) {
            p[a][0] = sin_cos(at[lo + a].fi1);
            p[a][1] = sin_cos(at[lo + a].fi2);
            p[a][2] = sin_cos(at[lo + a].fi3);
        }
        if (draws) {
            // A line's draws follow one another, six a step: u before v for each
            // factor in turn. Each found from the block's first state, in two
            // rows, so that the factors are one run of quotients.
            const uint64_t from = rt::Random::state_after(k.rng, kDrawsAStep * static_cast<uint64_t>(lo));
            for (long m = 0; m < 3 * ahead; ++m) {
                u[m] = static_cast<double>(rt::Random::rnd_after(from, 2 * m + 1));
                v[m] = static_cast<double>(rt::Random::rnd_after(from, 2 * m + 2));
            }
            for (long m = 0; m < 3 * ahead; ++m) factor[m] = amplitude_factor(u[m], v[m]);
        }
        for (long a = 0; a < ahead; ++a) {
            const Step& t = at[lo + a];
            // The counter runs 0, 1, 2...: the step's index in its line, exactly.
            const double c = static_cast<double>(lo + a);
            const double i = k.along == WarpAlong::i ? c : k.other, j = k.along == WarpAlong::j ? c : k.other;
            warp_position(s, k.in, *k.source, i, j, t.fi1, t.fi2, t.fi3, p[a], factor + 3 * a, sines, colour_read);
            id[a] = s.id;
            jd[a] = s.jd;
        }
        for (long a = 0; a < ahead; ++a) at[lo + a].colour = static_cast<int32_t>(read_pixel(*k.source, id[a], jd[a]));
        lo += ahead;
    }
}

void Form1::warp_line(double& counter, double end, WarpAlong along) {
    WarpLines::Key key;
    key.along = along;
    key.end = end;
    key.other = along == WarpAlong::i ? j : i;
    key.fi1 = fi1;
    key.fi2 = fi2;
    key.fi3 = fi3;
    key.dfi1 = dfi1;
    key.dfi2 = dfi2;
    key.dfi3 = dfi3;
    key.in = warp_inputs();
    const bool draws = key.in.rule.formula == 3;
    if (draws) key.rng = rt::rng().state();
    key.source = &deform_source;
    key.source_copies = deform_source_copies;
    const auto line = warp_lines_.take(key);
    const long n = line.positions();
    for (long p = 0; p < n; ++p) {
        const double c = static_cast<double>(p);
        plot_warp_step(line.terms(p)->colour, along == WarpAlong::i ? c : key.other,
                       along == WarpAlong::j ? c : key.other);
    }
    if (n == 0) {
        counter = 0;
        return;
    }
    // The line's last step leaves its fields in the window: worked out here, as the step does it.
    const WarpLines::Work::Step& last = *line.terms(n - 1);
    fi1 = last.fi1;
    fi2 = last.fi2;
    fi3 = last.fi3;
    double factors[6] = {};
    if (draws) {
        rt::Random& g = rt::rng();
        g.set_state(rt::Random::state_after(key.rng, kDrawsAStep * static_cast<uint64_t>(n - 1)));
        draw_factors(g, factors);
    }
    const double c = static_cast<double>(n - 1);
    WarpStep s;
    warp_step(s, key.in, deform_source, along == WarpAlong::i ? c : key.other, along == WarpAlong::j ? c : key.other,
              fi1, fi2, fi3, factors);
    keep_warp_step(s);
    counter = static_cast<double>(n);
}

}  // namespace morvalo
