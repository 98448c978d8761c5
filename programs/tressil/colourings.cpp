// The two colourings of a pixel: channels computed from the iteration's outcome,
// or a colour read down the palette strip. Both end at their first failing step,
// leaving the channels not yet set at the previous pixel's values.
#include <cmath>
#include <limits>

#include "programs/tressil/tressil.h"

namespace tressil {

using rt::ab;
using rt::cs;
using rt::ln;
using rt::pw;
using rt::Real;
using rt::set;
using rt::sn;
using rt::sqr;

namespace {
// Limits a channel to 0..255 without rounding: -3 gives 0, 300 gives 255 and 12.5 stays 12.5.
double clamped(double c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }
}  // namespace

// A barva that fails 16-bit conversion or lies outside 1..22, for example 30, selects formula 1.
int Form1::colour_formula(double barva) {
    const Real k = rt::to_i16(barva);
    return (k.failed() || k.v < 1 || k.v > 22) ? 1 : static_cast<int>(k.v);
}

// Bundles the current fields, computes the three channels and stores them.
void Form1::colour_by_algorithm() {
    put_channels(algorithm_channels({n, dn1, dn2, dn3, r1, r2, r3, zr, zi, cr, ci, i, j, barva}));
}

void Form1::put_channels(const Channels& c) {
    // Each channel is stored the moment it is known; a failing one ends the routine.
    if (!c.put) return;
    // If green fails, re keeps its new value while gr and bl keep the previous pixel's values.
    if (!set(re, c.v[0])) return;
    if (!set(gr, c.v[1])) return;
    set(bl, c.v[2]);
}

// c.put stays false only after an early return, which happens when a formula's shared term t
// fails. In that case put_channels stores nothing and all three channels keep the previous pixel's
// values. Every value colour_formula returns has a case.
Channels Form1::algorithm_channels(const ColourInputs& in) {
    const Real N = in.n, d1 = in.dn1, d2 = in.dn2, d3 = in.dn3;
    const Real R1 = in.r1, R2 = in.r2, R3 = in.r3, Zr = in.zr, Zi = in.zi, Cr = in.cr, Ci = in.ci;
    // Case 22 needs n as an integer: it squares it before converting.
    const int32_t n = in.n;
    const double i = in.i, j = in.j, barva = in.barva;
    // The three channels are evaluated before they are stored: the formulas have no
    // side effects, so storing in order up to the first failed one leaves the fields
    // as a step-by-step evaluation would.
    Channels c;
    auto put = [&c](Real r, Real g, Real b) { c = {{r, g, b}, true}; };
    // A call repeated with the same argument within a formula is made once.
    Real t, lnN;
    switch (colour_formula(barva)) {
        case 1:
            // The remainder of n times each dn modulo 255.
            put(rt::Mod(N * d1, 255), rt::Mod(N * d2, 255), rt::Mod(N * d3, 255));
            break;
        case 2:
            put(ab(N * d1 * Cr) / ab(sn(R1)) + (R1 + R2), ab(N * d2 * Cr) / ab(sn(R2)) + (R2 + R3),
                ab(N * d3 * Cr) / ab(sn(R3)) + (R3 + R1));
            break;
        case 3:
            put(N * ln(ab(Zr * Zi) + d1), N * ln(ab(Zi * Ci) + d2), N * ln(ab(Ci * Zr) + d3));
            break;
        case 4:
            put(N * ln(ab(Zr * Zi) + d1) / R1, N * ln(ab(Zi * Ci) + d2) / R2, N * R2 / R3 + d2 * Zr + d2 * Zi);
            break;
        case 5:
            put(N * d1 / R1, N * d2 / R2, N * d3 / R3);
            break;
        case 6:
            put(N * R1 / R2 + d1 * Zi + d1 * Cr, N * R2 / R3 + d2 * Zr + d2 * Zi, N * R3 / R1 + d3 * Ci + d3 * Zr);
            break;
        case 7:
            put(N * ln(ab(N * R1 * R2)) + R2 * ab(sn(Zr)), N * ln(ab(N * R2 * R3)) + R3 * ab(cs(Zi)),
                N * ln(ab(N * R3 * R1)) + R1 * ab(sn(Zi)));
            break;
        case 8:
            put(N * ln(1 + pw(R1, d1)) + R1 * d1, N * ln(1 + pw(R2, d2)) + R2 * d2,
                N * ln(1 + pw(R3, d3)) + R3 * d3);
            break;
        case 9:
            lnN = ln(N);
            put((N * ln(1 + pw(R1, d1)) + d1 * R1 * sn(R1)) * lnN, (N * ln(1 + pw(R2, d2)) + d2 * R2 * cs(R2)) * lnN,
                (N * ln(1 + pw(R3, d3)) + d3 * R3 * sn(R3)) * lnN);
            break;
        case 10:
            put((N * ln(1 + pw(R1, d1)) + d1 * R1 * sn(R1)) * ln(N), N * R2 / R3 + d2 * Zr + d2 * Zi,
                ab(N * d3 * Cr) / ab(sn(R3)) + (R3 + R1) * Cr * Zr);
            break;
        case 11:
        case 12:
            t = N * (Cr * sn(Zr) + Zr * sn(Cr) + Ci * cs(Zi) + Zi * cs(Ci));
            // Unlike a failing single channel, a failing t stores no channel at all.
            if (t.failed()) return c;
            // Formulas 11 and 12 share t and differ only in what they add to it.
            if (colour_formula(barva) == 11)
                put(t * ln(d1 * R1), t * ln(d2 * R2), t * ln(d3 * R3));
            else {
                lnN = ln(N);
                put(t + (N * ln(1 + pw(R1, d1)) + d1 * R1 * sn(R1)) * lnN,
                    t + (N * ln(1 + pw(R2, d2)) + d2 * R2 * cs(R2)) * lnN,
                    t + (N * ln(1 + pw(R3, d3)) + d3 * R3 * sn(R3)) * lnN);
            }
            break;
        case 13:
            t = pw(N * (R1 * sn(Zi) + R2 * sn(Zr) + R3 * cs(Ci) + R2 * cs(Zi)), R1 / R2);
            if (t.failed()) return c;
            put(t * R1 / R2 + d1 * Zi + d1 * Cr, t * R2 / R3 + d2 * Zr + d2 * Zi, t * R3 / R1 + d3 * Ci + d3 * Zr);
            break;
        case 14:
            t = ln(pw(N, sn(R1) + 3) + Zr * sn(Ci)) * Zi;
            if (t.failed()) return c;
            put(pw(t, ab(R1 - R2)) * d1, pw(t, ab(R2 - R3)) * d2, pw(t, ab(R3 - R1)) * d3);
            break;
        case 15:
            t = sqr(N * (N - Zr) * (N - Zi));
            if (t.failed()) return c;
            put(t * R1, t * R2, t * R3);
            break;
        case 16:
            t = sqr(pw(N, sqr(R1 + R2) * pw(R3, ln(R1 * R2 * R3))));
            if (t.failed()) return c;
            put(t * R1 * R2, t * R2 * R3, t * R3 * R1);
            break;
        case 17:
            t = ln(ab(pw(Zr + R1 + R2 + R3, sn(R1) + sn(R2) + sn(R3)))) * N * (Ci * Ci);
            if (t.failed()) return c;
            put(t * R1, t * R2, t * R3);
            break;
        case 18:
            t = N * sqr(Real(i) + j + N) / rt::ex(R1);
            if (t.failed()) return c;
            put(t * (R1 * sn(R1)), t * (R2 * sn(R2)), t * (R3 * sn(R3)));
            break;
        case 19:
        case 20:
            t = N * (N + Zr * sn(Cr)) + (N + Zi * sn(Zi));
            if (t.failed()) return c;
            if (colour_formula(barva) == 19)
                put(t * R1, t * R2, t * R3);
            else
                put(t * R1 * sn(R1) + ln(N * d1) * Zr, t * R2 * sn(R2) + ln(N * d2) * Zi,
                    t * R3 * sn(R3) + ln(N * d3) * Cr);
            break;
        case 21: {
            // R1 + R3 and R3 + R1 are the same sum: floating-point addition commutes.
            const Real ln12 = ln(R1 + R2), ln23 = ln(R2 + R3), ln13 = ln(R1 + R3);
            t = N * (N + Zr * sn(Cr)) + pw(N + Zi * sn(Zi), ln12);
            if (t.failed()) return c;
            put(pw(pw(t / R1, ln23), ln12), pw(pw(t / R2, ln13), ln23), pw(pw(t / R3, ln12), ln13));
            break;
        }
        case 22: {
            const Real sn1 = sn(R1);
            // The square is taken in 32-bit integers and then converted.
            t = Real(n * n) * ln(N) * sn1;
            if (t.failed()) return c;
            put(t * R1 * sn1 + ln(N * d1) * Zr, t * R2 * sn(R2) + ln(N * d2) * Zi, t * R3 * sn(R3) + ln(N * d3) * Cr);
            break;
        }
    }
    return c;
}

// A failed position returns before color is touched, so color and all three channels keep the
// previous pixel's values.
void Form1::colour_from_palette() {
    const Real place = palette_position({n, r1, r2, r3, rmax, zr, zi, zr2, faktor1, colour_formula(barva)});
    if (place.failed()) return;
    // Sampling is at x 50, strip column 3. Off the strip the colour is -1, which the split turns
    // into black.
    color = static_cast<int32_t>(strip_colour(50, static_cast<float>(place.v)));
    split_colour_clamped();
}

Real Form1::palette_position(const PaletteInputs& in) {
    const int32_t n = in.n;
    const double zr = in.zr, zi = in.zi, zr2 = in.zr2, faktor1 = in.faktor1;
    const Real N = n, R1 = in.r1, R2 = in.r2, R3 = in.r3, Rmax = in.rmax;
    const Real nn = Real(static_cast<double>(n) * n);  // exact
    Real p;
    // colour_formula also chooses this formula; it returns only 1..22, and each of those has a
    // case.
    switch (in.formula) {
        case 1: p = nn; break;
        case 2: p = nn * N; break;
        case 3: p = nn * R1; break;
        case 4: p = nn * R1 * R2; break;
        case 5: p = nn * R1 * R2 * R3; break;
        case 6: p = nn / R1; break;
        case 7: p = nn / (R1 + R2); break;
        case 8: p = nn / (R1 + R2 + R3); break;
        case 9: p = nn / (R1 * R3); break;
        case 10: p = nn / (R1 + Rmax); break;
        case 11: p = nn * Rmax; break;
        case 12: p = nn * Rmax / R1; break;
        case 13: p = N * faktor1; break;
        case 14: p = N * (1 + R1 / R2 + 2 * ln(N) + sqr(R1 * R2 * R3)); break;
        case 15: p = nn + 4800; break;
        case 16: p = N * (N - zr2) * N + nn * R1 * R2 * R3; break;
        case 17: p = nn * (1 + Real(zr2)); break;
        case 18: p = pw(N, ln(N * zr)); break;
        case 19: p = pw(sn(Rmax) + 2, sn(R1 + R2 + R3) + 2) * nn; break;
        case 20: p = pw(N, sn(N) + 2 + cs(N) + rt::tn(N)); break;
        case 21: p = N * (N + zr + zi); break;
        // The sum is N times 137/60: N = 60 gives 60+30+20+15+12 = 137, and 13700 after the
        // factor.
        case 22: p = (N / 1 + N / 2 + N / 3 + N / 4 + N / 5) * 100; break;
    }
    // The position goes through single precision; beyond its range the step fails.
    if (p.failed() || std::fabs(p.v) > std::numeric_limits<float>::max()) return Real::fail();
    return p;
}

// Red is the low byte, then green, then blue. For 197121 = 3·65536 + 2·256 + 1: re = 1, color
// becomes 197120, bl = 3, ost = 512 and gr = 2.
void Form1::split_colour_clamped() {
    re = color % 256;  // remainder with the sign of color
    color -= static_cast<int32_t>(re);
    bl = std::floor(color / 65536.0);
    ost = color % 65536;
    gr = std::floor(ost / 256.0);
    // Only negative channels are raised, so -1 ends up as re 0, gr 0, bl 0.
    if (re < 0) re = 0;
    if (gr < 0) gr = 0;
    if (bl < 0) bl = 0;
}

// Rows are 15 units high: py 100 gives row 6, and [0, 8640) covers rows 0..575. A NaN fails the
// test and gives -1.
int Form1::strip_row(double py) {
    if (!(py >= 0 && py < 8640)) return -1;
    return static_cast<int>(std::floor(py / 15));
}

// px must lie in [0, 375), which gives columns 0..24; any point off the strip returns -1.
long Form1::strip_colour(double px, double py) const {
    const int row = strip_row(py);
    if (!(px >= 0 && px < 375) || row < 0) return -1;
    return rt::from_argb(palette_strip.get(static_cast<int>(std::floor(px / 15)), row));
}

// Clamps the fields in place and leaves fractions as they are.
void Form1::clamp_channels() {
    re = clamped(re);
    gr = clamped(gr);
    bl = clamped(bl);
}

// The parameters shadow the fields, so this clamps and rounds copies and leaves re, gr and bl
// untouched.
uint32_t Form1::pixel_of(double re, double gr, double bl) {
    return rt::to_argb(rt::rgb(static_cast<int>(rt::round_even(clamped(re))),
                               static_cast<int>(rt::round_even(clamped(gr))),
                               static_cast<int>(rt::round_even(clamped(bl)))));
}

}  // namespace tressil
