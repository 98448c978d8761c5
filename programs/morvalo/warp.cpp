// The two-pass displacement warp: every pixel takes the colour of a source point
// displaced by up to three turning offset vectors.
#include <cmath>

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
// Adding and taking away 1.5 x 2^52 rounds to the nearest whole number, halves to
// even, in the default rounding mode, without a library call.
inline int nearest(double v) {
    constexpr double kShift = 6755399441055744.0;
    return static_cast<int>((v + kShift) - kShift);
}

inline double read_pixel(const rt::Picture& p, double x, double y) {
    if (!(x > -1e9 && x < 1e9 && y > -1e9 && y < 1e9)) return -1;
    const int px = nearest(x), py = nearest(y);
    return p.inside(px, py) ? static_cast<double>(rt::from_argb(p.get(px, py))) : -1.0;
}

// Sine and cosine of one angle to within an ulp of the library's, at about half
// its cost: the warp takes up to six of them at each of its 962,802 steps. The
// angle goes to the nearest multiple of pi/2 (two-part constant; the warp's angles
// stay far below where that loses accuracy), then the usual polynomial kernels.
struct SinCos {
    double s, c;
};
inline SinCos sin_cos(double x) {
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPio2Hi = 1.57079632673412561417e+00, kPio2Lo = 6.07710050650619224932e-11;
    constexpr double kShift = 6755399441055744.0;
    if (!(std::fabs(x) < 1e6)) return {std::sin(x), std::cos(x)};
    const double fn = (x * kTwoOverPi + kShift) - kShift;
    const long q = static_cast<long>(fn);
    const double r = (x - fn * kPio2Hi) - fn * kPio2Lo;
    const double z = r * r;
    const double s =
        r + r * z *
                (-1.66666666666666324348e-01 +
                 z * (8.33333333332248946124e-03 +
                      z * (-1.98412698298579493134e-04 +
                           z * (2.75573137070700676789e-06 +
                                z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double hz = 0.5 * z, w = 1.0 - hz;
    const double c =
        w + (((1.0 - w) - hz) +
             z * z *
                 (4.16666666666666019037e-02 +
                  z * (-1.38888888888741095749e-03 +
                       z * (2.48015872894767294178e-05 +
                            z * (-2.75573143513906633035e-07 +
                                 z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))))));
    switch (q & 3) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}
inline double sine(double x) { return sin_cos(x).s; }

// A quotient whose divisor is 0 fails, and the amplitude it feeds stays 0.
double ratio(double a, double b) { return b == 0 ? 0.0 : a / b; }
}  // namespace

double Form1::fold(double v, double size) {
    if (v < 5) v = std::fabs(v) + 5;
    if (v > size - 5) v = (size - 5) - (v - (size - 5));
    return v;
}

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
        rt::for_loop(j, 0, vis, [&] { deform_composition_pixel(); });
        canvas.fore_color = 0;
        if (rt::when(rt::Mod(i, 30) == 0)) window_surface.print("#", true);
    });
    cikel = 2;
    deform_source.copy_from(work_canvas);
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        rt::for_loop(i, 0, sir, [&] { deform_composition_pixel(); });
    });
}

void Form1::centre_distances() {
    d1 = std::floor(std::sqrt((i - i1) * (i - i1) + (j - j1) * (j - j1)));
    d2 = std::floor(std::sqrt((i - i2) * (i - i2) + (j - j2) * (j - j2)));
    d3 = std::floor(std::sqrt((i - i3) * (i - i3) + (j - j3) * (j - j3)));
}

void Form1::deform_composition_pixel() {
    fi1 += dfi1;
    fi2 += dfi2;
    fi3 += dfi3;
    barvap = read_pixel(deform_source, i, j);
    split_pixel_colour();

    const SinCos p1 = sin_cos(fi1), p2 = sin_cos(fi2), p3 = sin_cos(fi3);
    double a1 = 0, a2 = 0, a3 = 0;
    const int formula = (f >= 1 && f <= 13 && f == std::floor(f)) ? static_cast<int>(f) : 1;
    switch (formula) {
        case 2:
            a1 = r1;
            a2 = r2;
            a3 = r3;
            break;
        case 3: {
            auto factor = [] {
                const double u = rnd_d();
                const double v = rnd_d();
                return u / (50 * v + 5) + 1;
            };
            a1 = r1 * factor();
            a2 = r2 * factor();
            a3 = r3 * factor();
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
            a1 = r1 * sine(2.1 * fi1);
            a2 = r2 * sine(1.8 * fi2);
            a3 = r3 * sine(1.5 * fi3);
            break;
        case 7:
            a1 = r1 * sine(ratio(re1, bb4));
            a2 = r2 * sine(ratio(gr1, bb4));
            a3 = r3 * sine(ratio(bl1, bb4));
            break;
        case 8:
        case 9:
        case 10: {
            const double c = formula == 8 ? re1 : (formula == 9 ? gr1 : bl1);
            const double s = bb5 == 0 ? 0.0 : sine(c / bb5);
            a1 = r1 * s;
            a2 = r2 * s;
            a3 = r3 * s;
            break;
        }
        case 11: {
            const double s = bb6 == 0 ? 0.0 : sine((re1 + gr1 + bl1) / bb6);
            a1 = r1 * s;
            a2 = r2 * s;
            a3 = r3 * s;
            break;
        }
        case 12:
            centre_distances();
            a1 = r1 * sine(d1 / 100);
            a2 = r2 * sine(d2 / 100);
            a3 = r3 * sine(d3 / 100);
            break;
        case 13:
            centre_distances();
            a1 = p1.c * (p1.s + 1) * ratio(d1, bb7);
            a2 = p2.c * (p2.s + 1) * ratio(d2, bb7);
            a3 = p3.c * (p3.s + 1) * ratio(d3, bb7);
            break;
        default:
            a1 = r1 * (sine(fi1 * i / 500) + 1);
            a2 = r2 * (sine(fi2 * j / 500) + 1);
            a3 = r3 * (sine(fi3 * (i + j) / 500) + 1);
            break;
    }

    di1 = a1 * p1.c;
    dj1 = a1 * p1.s;
    di2 = a2 * p2.c;
    dj2 = a2 * p2.s;
    const double combiner = (d >= 1 && d <= 3 && d == std::floor(d)) ? d : 1;
    if (combiner == 3) {
        id = i + di1 + d2 / 10;
        jd = j + dj2 + d3 / 10;
    } else {
        const double di3 = a3 * p3.c, dj3 = a3 * p3.s;
        id = i + di1 + di2 + di3;
        jd = j + dj1 + dj2 + dj3;
        if (combiner == 2) {
            id += d1 / 10;
            jd += d2 / 10;
        }
    }
    id = fold(id, sir);
    jd = fold(jd, vis);

    barva = read_pixel(deform_source, id, jd);
    if (barva < 0) return;  // no colour: the target pixel stays
    rt::Picture& target = cikel == 1 ? work_canvas : canvas;
    target.put(static_cast<int>(i), static_cast<int>(j), rt::to_argb(static_cast<long>(barva)));
}

}  // namespace morvalo
