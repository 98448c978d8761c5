// barvanivo2: turns the field level `ba` of one pixel into a colour and hands it
// to a sink, which decides where the coloured pixel goes (the canvas for the
// field-pattern programs; a caller may store the channels somewhere else).
//
// Every statement runs under the failure rule: a failing statement is skipped and
// its target keeps what an earlier pixel left in it. The working fields are never
// reset, so several colourings read values left by the previous pixel; that is part
// of how the pictures look, not an accident.
//
// A sink is any type with
//   void colour(const colouring_state& s, int32_t c);   // a colour number 0..16777215
//   void channels(const colouring_state& s, rt::Real red, rt::Real green, rt::Real blue);
//   void complements(const colouring_state& s, rt::Real red, rt::Real green, rt::Real blue);
// `colour` gets the palette and number families, `channels` the channel families
// with the three values that go to RGB; each of those may be a failure (a division
// inside the painting statement), which the sink must treat as a failed paint.
// Channel variant 16 calls `complements` instead, with 255 - channel taken before
// clamp_and_invert, while s.re, s.gr, s.bl hold the channels clamp_and_invert left:
// the canvas paints the complements, a sink that keeps channels may keep those.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "colouring/colouring_state.h"
#include "colouring/qb_color.h"
#include "platform/call_memo.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace rt {
class Picture;
}

namespace colouring {

// The colour a pixel's colouring painted, noted to be painted later. Every paint of
// a pixel lands on its one point, so the last is what shows.
struct noted_colour {
    bool painted = false;
    int32_t colour = 0;
};

// Plots into a picture at (i + zamikx, j + zamiky) in the picture's own scale; or,
// with `noted` set, notes the colour number there instead of plotting it.
struct canvas_sink {
    rt::Picture* canvas;
    noted_colour* noted = nullptr;
    void colour(const colouring_state& s, int32_t c);
    void channels(const colouring_state& s, rt::Real red, rt::Real green, rt::Real blue) {
        const long c = rt::rgb_colour(red.v, green.v, blue.v);
        if (c >= 0) colour(s, static_cast<int32_t>(c));
    }
    void complements(const colouring_state& s, rt::Real red, rt::Real green, rt::Real blue) {
        channels(s, red, green, blue);
    }
};

// The two channel-family variants that variant `tip` of the paired families
// chooses between: all pairs a < b of variants 1..14 in lexicographic order.
struct variant_pair {
    int first, second;
};
namespace detail {
constexpr std::array<variant_pair, 92> make_tip_pairs() {
    std::array<variant_pair, 92> p{};
    int t = 1;
    for (int a = 1; a <= 13; ++a)
        for (int b = a + 1; b <= 14; ++b) p[t++] = {a, b};
    return p;
}
inline constexpr auto tip_pairs = make_tip_pairs();

// Which of the previous channels (0 red, 1 green, 2 blue) feed ree, grr, bll in
// channel variant 20, by krgb.
inline constexpr int8_t krgb_rows[27][3] = {
    {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0},
    {1, 1, 0}, {1, 1, 2}, {1, 0, 1}, {1, 2, 1}, {0, 1, 1}, {2, 1, 1}, {2, 2, 0}, {2, 2, 1}, {2, 0, 2},
    {2, 1, 2}, {0, 2, 2}, {1, 2, 2}, {0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0},
};

using rt::ab;
using rt::memo::cs;
using rt::Int;
using rt::memo::ln;
using rt::Real;
using rt::set;
using rt::memo::sn;
using rt::memo::sqr;
using rt::memo::tn;
using rt::when;

inline Real R(double v) { return Real(v); }

// A real used as a table index goes to the nearest whole number; -1 when it is
// a failure or outside the table.
inline int table_index(Real index, std::size_t size) {
    if (index.failed()) return -1;
    const double r = rt::round_even(index.v);
    return (r >= 0 && r < static_cast<double>(size)) ? static_cast<int>(r) : -1;
}
template <typename T, std::size_t N>
inline Real at(const T (&table)[N], Real index) {
    const int n = table_index(index, N);
    return n < 0 ? Real::fail() : Real(table[n]);
}
// RGB of one palette row (columns 1..3 are red, green, blue).
template <std::size_t Rows>
inline Real palette_rgb(const int16_t (&palette)[Rows][4], Real row) {
    const int r = table_index(row, Rows);
    if (r < 0) return Real::fail();
    return rt::RGB(palette[r][1], palette[r][2], palette[r][3]);
}

// v mod n in two statements; the quotient stays in bb.
inline void remainder_step(colouring_state& s, Real v, Real n) {
    set(s.bb, Int(v / n));
    set(s.k, Int(v - R(s.bb) * n));
}

template <class Sink>
inline void paint_number(const colouring_state& s, Real c, Sink& sink) {
    // Numbers outside the colour range draw nothing.
    if (c.ok() && c.v >= 0 && c.v <= 16777215.0) sink.colour(s, static_cast<int32_t>(c.v));
}

inline void peak_max(colouring_state& s) {
    s.max = s.re > s.gr ? s.re : s.gr;
    if (s.bl > s.max) s.max = s.bl;
}
inline void divide_by_peak(colouring_state& s, Real level) {
    set(s.f, R(s.max) / level);
    set(s.re, R(s.re) / s.f);
    set(s.gr, R(s.gr) / s.f);
    set(s.bl, R(s.bl) / s.f);
}
// Largest channel becomes `level`, the others keep their proportions.
inline void peak_scale(colouring_state& s, Real level) {
    peak_max(s);
    divide_by_peak(s, level);
}
inline void peak_scale_from(colouring_state& s, Real level, Real threshold) {
    peak_max(s);
    if (s.max >= threshold.v) divide_by_peak(s, level);
}

// A channel above ib is folded to a whole number 0..ib-1.
inline void fold(colouring_state& s, double& c) {
    if (c > s.ib) {
        set(s.rr, Int(R(c) / s.ib));
        set(c, Int(R(c) - R(s.rr) * s.ib));
    }
}

// Channel variants 19 and 20 share this tail: only channels above 255 are scaled
// down, then each gets a sine offset.
inline void soft_peak_and_offsets(colouring_state& s) {
    peak_max(s);
    set(s.f, R(s.max) / 255);
    if (s.re > 255) set(s.re, R(s.re) / s.f);
    if (s.gr > 255) set(s.gr, R(s.gr) / s.f);
    if (s.bl > 255) set(s.bl, R(s.bl) / s.f);
    set(s.re, ab(R(s.re) + R(s.dre) * sn(R(s.rmax))));
    set(s.gr, ab(R(s.gr) + R(s.dgr) * sn(R(s.rmin))));
    set(s.bl, ab(R(s.bl) + R(s.dbl) * sn(R(s.rmax) + s.rmin)));
}

// clamp_and_invert on channels that are finite, in registers, into the state.
inline void put_clamped(colouring_state& s, double re, double gr, double bl) {
    re = re > 255 ? 255 : re;
    gr = gr > 255 ? 255 : gr;
    bl = bl > 255 ? 255 : bl;
    if (s.negativ == 2) {
        re = std::fabs(255 - re);
        gr = std::fabs(255 - gr);
        bl = std::fabs(255 - bl);
    }
    s.re = re;
    s.gr = gr;
    s.bl = bl;
}
// peak_max of channels in registers.
inline double peak_of(double re, double gr, double bl) {
    const double m = re > gr ? re : gr;
    return bl > m ? bl : m;
}

// Channel variant 18 up to its paint, as the failure rule runs it.
inline void log_peak_checked(colouring_state& s) {
    const Real r3 = s.r3, r4 = s.r4, r5 = s.r5, r6 = s.r6, r7 = s.r7, r8 = s.r8;
    set(s.re, ab(R(s.ba) * r3 * r4) + ln(R(s.gr) * s.bl));
    set(s.gr, ab(R(s.ba) * r5 * r6) + ln(R(s.re) * s.bl));
    set(s.bl, ab(R(s.ba) * r7 * r8) + ln(R(s.re) * s.gr));
    peak_scale(s, 255);
    set(s.re, ab(R(s.re) * r3 * r4));
    set(s.gr, ab(R(s.gr) * r5 * r6));
    set(s.bl, ab(R(s.bl) * r7 * r8));
    peak_scale(s, s.baza);
}
// The same where no statement fails but a log's on an argument of 0 or below (as
// where the previous pixel left a channel at 0, which a negative picture does with
// its peak), which keeps its channel here too; false, having changed nothing but
// rt::memo's tables, where another would. Its channels feed the next pixel's logs,
// a chain of dependent steps, so the checks are kept off the chain: the steps run
// unchecked in registers, each log only on an argument the checked form takes too,
// and one test over every value the checked form tests says whether a statement
// would have failed (a non-finite value stays non-finite through a sum or product
// and makes x - x a NaN; a zero divisor gives one too).
inline bool log_peak_unchecked(colouring_state& s) {
    const double r3 = s.r3, r4 = s.r4, r5 = s.r5, r6 = s.r6, r7 = s.r7, r8 = s.r8, ba = s.ba;
    auto logged = [](double lead, double arg, double& to) {
        if (!(arg <= std::numeric_limits<double>::max())) return false;
        if (arg > 0) to = lead + rt::memo::ln(arg).v;
        return true;
    };
    double re1 = s.re, gr1 = s.gr, bl1 = s.bl;
    if (!logged(std::fabs(ba * r3 * r4), gr1 * bl1, re1)) return false;
    if (!logged(std::fabs(ba * r5 * r6), re1 * bl1, gr1)) return false;
    if (!logged(std::fabs(ba * r7 * r8), re1 * gr1, bl1)) return false;
    const double f1 = peak_of(re1, gr1, bl1) / 255;
    const double re2 = re1 / f1, gr2 = gr1 / f1, bl2 = bl1 / f1;
    const double re3 = std::fabs(re2 * r3 * r4), gr3 = std::fabs(gr2 * r5 * r6), bl3 = std::fabs(bl2 * r7 * r8);
    const double max = peak_of(re3, gr3, bl3);
    const double f = max / s.baza;
    const double re = re3 / f, gr = gr3 / f, bl = bl3 / f;
    const double spread = (re1 - re1) + (gr1 - gr1) + (bl1 - bl1) + (re2 - re2) + (gr2 - gr2) + (bl2 - bl2) +
                          (re3 - re3) + (gr3 - gr3) + (bl3 - bl3) + (f - f) + (re - re) + (gr - gr) + (bl - bl);
    if (spread != 0) return false;
    s.max = max;
    s.f = f;
    put_clamped(s, re, gr, bl);
    return true;
}
// Channel variant 4 up to clamp_and_invert, where none of its statements fails;
// false, having changed nothing, where one would (as log_peak_unchecked).
inline bool half_level_unchecked(colouring_state& s) {
    const double k = std::fabs(s.ba * s.ba1) * 0.5;
    const double re = k * s.r3 / s.f1, gr = k * s.r4 / s.f2, bl = k * s.r5 / s.f3;
    if ((k - k) + (re - re) + (gr - gr) + (bl - bl) != 0) return false;
    s.k = k;
    put_clamped(s, re, gr, bl);
    return true;
}
// Channel variants 6 and 7 up to clamp_and_invert (sines or tangents of the
// angles), where none of their statements fails; false, having changed nothing but
// rt::memo's tables, where one would (as log_peak_unchecked).
template <bool Tangent>
inline bool trig_level_unchecked(colouring_state& s) {
    auto trig = [](double a) { return (Tangent ? rt::memo::tn(a) : rt::memo::sn(a)).v; };
    const double k = std::fabs(s.ba * s.ba1);
    double re = std::fabs(trig(s.fi3) * k * s.r3 / s.f1);
    double gr = std::fabs(trig(s.fi4) * k * s.r4 / s.f2);
    double bl = std::fabs(trig(s.fi5) * k * s.r5 / s.f3);
    // peak_scale_from(s, s.f06, s.f06)
    const double max = peak_of(re, gr, bl);
    double f = s.f;
    if (max >= s.f06) {
        f = max / s.f06;
        re /= f;
        gr /= f;
        bl /= f;
    }
    if ((k - k) + (re - re) + (gr - gr) + (bl - bl) + (f - f) != 0) return false;
    s.k = k;
    s.max = max;
    s.f = f;
    put_clamped(s, re, gr, bl);
    return true;
}
}  // namespace detail

constexpr variant_pair tip_pair(int tip) {
    return (tip >= 1 && tip <= 91) ? detail::tip_pairs[tip] : detail::tip_pairs[1];
}

// Caps the channels at 255 and, for a negative picture, mirrors them about 255.
// Channels below 0 are left alone (RGB then refuses them) unless mirrored.
inline void clamp_and_invert(colouring_state& s) {
    using detail::R;
    if (s.re > 255) s.re = 255;
    if (s.gr > 255) s.gr = 255;
    if (s.bl > 255) s.bl = 255;
    if (s.negativ == 2) {
        rt::set(s.re, rt::ab(255 - R(s.re)));
        rt::set(s.gr, rt::ab(255 - R(s.gr)));
        rt::set(s.bl, rt::ab(255 - R(s.bl)));
    }
}

// Family 1: the level modulo a table size picks a palette row, a QBColor or a grey step.
template <class Sink>
void palette_family(colouring_state& s, Sink& sink) {
    using namespace detail;
    set(s.ba, ab(R(s.ba)));
    set(s.bax, 2 * ab(R(s.ba)));
    set(s.bay, 3 * ab(R(s.ba)));
    set(s.baz, 4 * ab(R(s.ba)));
    set(s.baw, 5 * ab(R(s.ba)));
    if (s.tip >= 7 && s.tip <= 18) {
        remainder_step(s, R(s.baw), R(s.nb2));
        const Real pick = at(s.palette64_picks, R(s.k));
        const Real rex = s.rex, grx = s.grx, blx = s.blx;
        Real c;
        switch (s.tip) {
            case 7: c = rt::RGB(at(s.grey_steps1, pick), 0, 0); break;
            case 8: c = rt::RGB(0, at(s.grey_steps1, pick), 0); break;
            case 9: c = rt::RGB(0, 0, at(s.grey_steps1, pick)); break;
            case 10: c = rt::RGB(at(s.grey_steps1, pick), grx, 0); break;
            case 11: c = rt::RGB(at(s.grey_steps1, pick), 0, blx); break;
            case 12: c = rt::RGB(at(s.grey_steps1, pick), grx, blx); break;
            case 13: c = rt::RGB(rex, at(s.grey_steps2, pick), 0); break;
            case 14: c = rt::RGB(0, at(s.grey_steps2, pick), blx); break;
            case 15: c = rt::RGB(rex, at(s.grey_steps2, pick), blx); break;
            case 16: c = rt::RGB(rex, 0, at(s.grey_steps3, pick)); break;
            case 17: c = rt::RGB(0, grx, at(s.grey_steps3, pick)); break;
            default: c = rt::RGB(rex, grx, at(s.grey_steps3, pick)); break;
        }
        paint_number(s, c, sink);
        return;
    }
    switch (s.tip) {
        case 2:
            remainder_step(s, R(s.bax), R(s.nb1));
            paint_number(s, palette_rgb(s.palette27, at(s.palette27_picks, R(s.k))), sink);
            return;
        case 3:
            remainder_step(s, R(s.bay), R(s.nb2));
            paint_number(s, palette_rgb(s.palette64, at(s.palette64_picks, R(s.k))), sink);
            return;
        case 4:
            remainder_step(s, R(s.baz), R(s.nb3));
            paint_number(s, palette_rgb(s.palette125, at(s.palette125_picks, R(s.k))), sink);
            return;
        case 5:
            remainder_step(s, R(s.baw), R(s.nb4));
            paint_number(s, palette_rgb(s.palette216, at(s.palette216_picks, R(s.k))), sink);
            return;
        case 6:
            remainder_step(s, R(s.baz), R(s.nbx));
            paint_number(s, palette_rgb(s.palette343, at(s.palette343_picks, R(s.k))), sink);
            return;
        default:  // 1, and every tip outside 1..18
            remainder_step(s, R(s.ba), R(s.nb1));
            paint_number(s, QBColor(at(s.qb_colour_picks, R(s.k))), sink);
            return;
    }
}

// Family 2: a number computed from the rescaled level is the colour itself.
template <class Sink>
void number_family(colouring_state& s, Sink& sink) {
    using namespace detail;
    set(s.ba, R(s.ba) * s.fba2);
    set(s.k, Int(R(s.ba)));
    const Real i = s.i, j = s.j;
    Real c;
    switch (s.tip) {
        case 2:
            set(s.k, R(s.k) * 10);
            c = R(s.k) * s.r3 * s.r4 * ab(R(s.r6) + s.r7) / ln(R(s.r8));
            break;
        case 3: c = R(s.k) * 10000; break;
        case 4: c = R(s.k) * 1000 - i; break;
        case 5: c = (i - 100) * s.k / s.r3; break;
        case 6: c = 1000 * R(s.k) / s.r3; break;
        case 7: c = R(s.k) * 6748 * s.r3; break;
        case 8: c = R(s.k) * 10000 - 65536; break;
        case 9: c = sqr(ab(i * j * s.k)) * ab(R(s.x) * s.y); break;
        case 10: c = ab(R(s.k) * 10000) - 65536; break;
        case 11: {
            const Real k = s.k;
            set(s.pix, k * s.x + k * s.y + k * i + k * j);
            if (s.pix > 10000) s.pix = -255;
            c = s.pix;
            break;
        }
        case 12: c = R(s.k) * 256 * s.fak; break;
        case 13: c = R(s.k) * s.fak1 * s.fak2; break;
        default: c = R(s.k) * i; break;  // 1, and every tip outside 1..13
    }
    paint_number(s, rt::to_i32(c), sink);
}

namespace detail {
// Family 3, one variant, every statement checked.
template <class Sink>
void channel_variant_checked(colouring_state& s, int variant, Sink& sink) {
    using namespace detail;
    const Real r3 = s.r3, r4 = s.r4, r5 = s.r5, r6 = s.r6, r7 = s.r7, r8 = s.r8;
    const Real f1 = s.f1, f2 = s.f2, f3 = s.f3;
    const Real fi3 = s.fi3, fi4 = s.fi4, fi5 = s.fi5;
    auto paint = [&] { sink.channels(s, R(s.re), R(s.gr), R(s.bl)); };
    auto finish = [&] {
        clamp_and_invert(s);
        paint();
    };
    // Variants 1 to 3 start alike: the level is rescaled in place and reduced.
    auto scaled_remainder = [&] {
        set(s.ba, ab(R(s.ba) * s.ba1));
        remainder_step(s, R(s.ba), R(s.nb3));
        set(s.re, R(s.k) * r3 / f1);
        set(s.gr, R(s.k) * r4 / f2);
        set(s.bl, R(s.k) * r5 / f3);
    };
    auto k_channels = [&] {
        set(s.re, R(s.k) * r3 / f1);
        set(s.gr, R(s.k) * r4 / f2);
        set(s.bl, R(s.k) * r5 / f3);
    };
    // Variants 12 to 14: a channel beyond the limit falls back on the last stored one.
    auto limited = [&](Real limit) {
        set(s.re, R(s.k1) / r3);
        if (when(R(s.re) > limit)) s.re = s.res;
        set(s.gr, R(s.k2) / r4);
        if (when(R(s.gr) > limit)) s.gr = s.grs;
        set(s.bl, R(s.k3) / r5);
        if (when(R(s.bl) > limit)) s.bl = s.bls;
        clamp_and_invert(s);
        paint();
        s.res = s.re;
        s.grs = s.gr;
        s.bls = s.bl;
    };
    auto products = [&](Real extra) {
        set(s.re, ab(R(s.ba) * r3 * r4 * extra));
        set(s.gr, ab(R(s.ba) * r5 * r6 * extra));
        set(s.bl, ab(R(s.ba) * r7 * r8 * extra));
    };

    switch (variant) {
        default:  // 1
            scaled_remainder();
            fold(s, s.re);
            fold(s, s.gr);
            fold(s, s.bl);
            finish();
            return;
        case 2:
            scaled_remainder();
            clamp_and_invert(s);
            if (s.frgb02 == 1) sink.channels(s, R(s.re) / r5, R(s.gr), R(s.bl));
            if (s.frgb02 == 2) sink.channels(s, R(s.re), R(s.gr) / r3, R(s.bl));
            if (s.frgb02 == 3) sink.channels(s, R(s.re), R(s.gr), R(s.bl) / r4);
            return;
        case 3:
            // The blanked channel still goes through variant 2's division, so a
            // zero distance there fails the paint.
            scaled_remainder();
            clamp_and_invert(s);
            if (s.frgb03 == 1) sink.channels(s, R(s.re) / r5 * 0, R(s.gr), R(s.bl));
            if (s.frgb03 == 2) sink.channels(s, R(s.re), R(s.gr) / r3 * 0, R(s.bl));
            if (s.frgb03 == 3) sink.channels(s, R(s.re), R(s.gr), R(s.bl) / r4 * 0);
            return;
        case 4:
            set(s.k, ab(R(s.ba) * s.ba1) * 0.5);
            k_channels();
            finish();
            return;
        case 5:
            set(s.k, ab(R(s.ba) * s.ba1));
            k_channels();
            peak_scale_from(s, s.f06, s.f06);
            finish();
            return;
        case 6:
        case 7: {
            auto trig = [&](Real a) { return variant == 6 ? sn(a) : tn(a); };
            set(s.k, ab(R(s.ba) * s.ba1));
            set(s.re, ab(trig(fi3) * s.k * r3 / f1));
            set(s.gr, ab(trig(fi4) * s.k * r4 / f2));
            set(s.bl, ab(trig(fi5) * s.k * r5 / f3));
            peak_scale_from(s, s.f06, s.f06);
            finish();
            return;
        }
        case 8:
            set(s.k, ab(R(s.ba) * s.ba1));
            set(s.re, ab(R(s.k) * fi3 * sn(r3)));
            set(s.gr, ab(R(s.k) * fi4 * sn(r4)));
            set(s.bl, ab(R(s.k) * fi5 * sn(r5)));
            peak_scale_from(s, s.f06, s.f06);
            finish();
            return;
        case 9: {
            const Real i = s.i, j = s.j;
            set(s.k, ab(R(s.ba) * r3));
            set(s.re, ab(R(s.k) * r3 * sn(r3) * j));
            set(s.gr, ab(R(s.k) * r4 * sn(r4) * i) * ab(R(s.y) + s.osy));
            set(s.bl, ab(R(s.k) * r5 * sn(r5) * i) * ab(R(s.x) * s.osx + s.osx));
            peak_scale_from(s, s.f09, s.f09);
            if (s.re < s.remin) s.re = s.remax;
            if (s.gr < s.grmin) s.gr = s.grmax;
            if (s.bl < s.blmin) s.bl = s.blmax;
            clamp_and_invert(s);
            sink.channels(s, R(s.re) / r3, R(s.gr) / r4, R(s.bl) / r5);
            return;
        }
        case 10:
            set(s.k1, ab(R(s.ba) * s.fre * sn(fi3)));
            set(s.k2, ab(R(s.ba) * s.fgr * sn(fi4)));
            set(s.k3, ab(R(s.ba) * s.fbl * sn(fi5)));
            set(s.re, R(s.k1) * r3);
            if (s.re > 255) set(s.re, sqr(R(s.re)));
            set(s.gr, R(s.k2) * r4);
            if (s.gr > 255) set(s.gr, sqr(R(s.gr)));
            set(s.bl, R(s.k3) * r5);
            if (s.bl > 255) set(s.bl, sqr(R(s.bl)));
            if (when(R(s.re) < 5 * R(s.remin))) set(s.re, R(s.re) * s.re);
            if (when(R(s.gr) < 5 * R(s.grmin))) set(s.gr, R(s.gr) * s.gr);
            if (when(R(s.bl) < 5 * R(s.blmin))) set(s.bl, R(s.bl) * s.bl);
            finish();
            return;
        case 11: {
            const Real j = s.j;
            set(s.re, ab(tn(R(s.ba) / r3) * s.m1));
            if (s.re > s.m2) set(s.re, ab(j / r3));
            set(s.gr, ab(tn(R(s.ba) / r4) * s.m1));
            if (s.gr > s.m2) set(s.gr, ab(j / r4));
            set(s.bl, ab(tn(R(s.ba) / r5) * s.m1));
            if (s.bl > s.m2) set(s.bl, ab(j / r5));
            finish();
            return;
        }
        case 12:
            set(s.k1, ab(R(s.ba) * s.fre * tn(R(s.dx3) + s.dy3)));
            set(s.k2, ab(R(s.ba) * s.fgr * tn(R(s.dx4) + s.dy4)));
            set(s.k3, ab(R(s.ba) * s.fbl * tn(R(s.dx5) + s.dy5)));
            limited(32000);
            return;
        case 13:
            set(s.k1, ab(R(s.ba) * s.fre * r3 / r4) * 1.5);
            set(s.k2, ab(R(s.ba) * s.fgr * r5 / r6) * 1.5);
            set(s.k3, ab(R(s.ba) * s.fbl * r7 / r8) * 1.5);
            limited(s.bamax);
            return;
        case 14:
            set(s.k1, ab(R(s.ba) * s.fre / tn(r6)) + ln(ab(R(s.ba) * s.fre)));
            set(s.k2, ab(R(s.ba) * s.fgr / tn(r7)) + ln(ab(R(s.ba) * s.fgr)));
            set(s.k3, ab(R(s.ba) * s.fbl / tn(r8)) + ln(ab(R(s.ba) * s.fbl)));
            limited(s.bamax);
            return;
        case 15:
            products(1);
            peak_scale(s, 255);
            finish();
            return;
        case 16:
            // Each channel mixes in the previous pixel's channels; green and blue
            // take the new red.
            set(s.re, ab(R(s.ba) * r3 * r4) + R(s.re) * sn(fi3) + R(s.re) * cs(fi4));
            set(s.gr, ab(R(s.ba) * r5 * r6) + R(s.gr) * sn(fi5) + R(s.re) * cs(R(s.fi6)));
            set(s.bl, ab(R(s.ba) * r7 * r8) + R(s.bl) * sn(R(s.fi7)) + R(s.re) * cs(R(s.fi8)));
            peak_scale(s, 255);
            set(s.ree, 255 - R(s.re));
            set(s.grr, 255 - R(s.gr));
            set(s.bll, 255 - R(s.bl));
            clamp_and_invert(s);
            sink.complements(s, R(s.ree), R(s.grr), R(s.bll));
            return;
        case 17: {
            set(s.ba, ab(R(s.ba)));
            set(s.ob34, r3 + r4 + r5);
            set(s.ba1, R(s.ba) * r3 / s.ob34 * s.rmax);
            set(s.ba2, R(s.ba) * r4 / s.ob34 * s.rmax);
            set(s.ba3, R(s.ba) * r5 / s.ob34 * s.rmax);
            set(s.re, R(s.re0) * ab(sn(ln(R(s.ba1) * r6 + r3)) + 1 - ln(sqr(R(s.ba)))));
            set(s.gr, R(s.gr0) * ab(sn(ln(R(s.ba2) * r7 + r4)) + 1 - ln(sqr(R(s.ba)))));
            set(s.bl, R(s.bl0) * ab(sn(ln(R(s.ba3) * r8 + r5)) + 1 - ln(sqr(R(s.ba)))));
            finish();
            return;
        }
        case 18:
            log_peak_checked(s);
            finish();
            return;
        case 19:
            products(s.rmax);
            soft_peak_and_offsets(s);
            finish();
            return;
        case 20:
            if (s.krgb >= 1 && s.krgb <= 27) {
                const double previous[3] = {s.re, s.gr, s.bl};
                const int8_t* row = krgb_rows[s.krgb - 1];
                s.ree = previous[row[0]];
                s.grr = previous[row[1]];
                s.bll = previous[row[2]];
            }
            set(s.re, ab(R(s.ba) * r3 * r4 * s.rmax) + s.ree);
            set(s.gr, ab(R(s.ba) * r5 * r6 * s.rmax) + s.grr);
            set(s.bl, ab(R(s.ba) * r7 * r8 * s.rmax) + s.bll);
            soft_peak_and_offsets(s);
            finish();
            return;
        case 21: {
            set(s.re, ab(R(s.ba) * s.fre * r3));
            set(s.gr, ab(R(s.ba) * s.fgr * r4));
            set(s.bl, ab(R(s.ba) * s.fbl * r5));
            const Real low = ab(sn(R(s.rmin))) * 255;
            if (s.re > 300) set(s.re, low);
            if (s.gr > 300) set(s.gr, low);
            if (s.bl > 300) set(s.bl, low);
            finish();
            return;
        }
    }
}
}  // namespace detail

// Family 3, one variant: red, green and blue from the level and the distances.
// Variants outside 1..21 run variant 1. Some run unchecked wherever none of their
// statements fails, which is the same to the bit.
template <class Sink>
void channel_variant(colouring_state& s, int variant, Sink& sink) {
    if ((variant == 4 && detail::half_level_unchecked(s)) || (variant == 6 && detail::trig_level_unchecked<false>(s)) ||
        (variant == 7 && detail::trig_level_unchecked<true>(s)) || (variant == 18 && detail::log_peak_unchecked(s))) {
        sink.channels(s, s.re, s.gr, s.bl);
        return;
    }
    detail::channel_variant_checked(s, variant, sink);
}

// Family 4: the level chooses between the two variants of the pair.
template <class Sink>
void paired_by_level(colouring_state& s, Sink& sink) {
    using namespace detail;
    set(s.k, ab(sn(R(s.ba))));
    const variant_pair p = tip_pair(s.tip);
    channel_variant(s, s.k < 0.7 ? p.first : p.second, sink);
}

// Family 5: one draw of the program's generator per pixel chooses the variant.
template <class Sink>
void paired_at_random(colouring_state& s, Sink& sink) {
    using namespace detail;
    set(s.typ, Int(2 * R(rt::rnd()) + 1));
    const variant_pair p = tip_pair(s.tip);
    channel_variant(s, s.typ == 1 ? p.first : p.second, sink);
}

// Whether barvanivo2 colours the pixel at all: not past the clip limits.
inline bool within_clip(const colouring_state& s) {
    return static_cast<int64_t>(s.i) + s.zamikx <= s.sir0 && static_cast<int64_t>(s.j) + s.zamiky <= s.vis0;
}

// The draws of the program's generator barvanivo2 makes at the pixel in s.
inline int barvanivo2_draws(const colouring_state& s) { return s.barve == 5 && within_clip(s) ? 1 : 0; }

template <class Sink>
void barvanivo2(colouring_state& s, Sink&& sink) {
    if (!within_clip(s)) return;
    switch (s.barve) {
        case 2: number_family(s, sink); return;
        case 3: channel_variant(s, s.tip, sink); return;
        case 4: paired_by_level(s, sink); return;
        case 5: paired_at_random(s, sink); return;
        default: palette_family(s, sink); return;  // 1, and every other value
    }
}

// A sink that paints nothing: the colouring run for its maths alone.
struct no_paint {
    void colour(const colouring_state&, int32_t) {}
    void channels(const colouring_state&, rt::Real, rt::Real, rt::Real) {}
    void complements(const colouring_state&, rt::Real, rt::Real, rt::Real) {}
};

// barvanivo2 painting nothing and drawing nothing (family 5, which draws, is left
// out): safe on another thread with a state of its own.
inline void barvanivo2_unpainted(colouring_state& s) {
    if (s.barve != 5) barvanivo2(s, no_paint{});
}

// Whether barvanivo2 runs without drawing in the picture s holds.
inline bool barvanivo2_draws_none(const colouring_state& s) { return s.barve != 5; }
// barvanivo2 noting the colour it would paint on a canvas: safe on another thread
// with a state of its own, where barvanivo2_draws_none.
void barvanivo2_noted(colouring_state& s, noted_colour& noted);

// The field-pattern programs' form: plot into the canvas.
void barvanivo2(colouring_state& s, rt::Picture& canvas);

}  // namespace colouring
