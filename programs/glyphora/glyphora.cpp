#include "programs/glyphora/glyphora.h"

#include <QPushButton>
#include <immintrin.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/text_codes.h"
#include "platform/lanes.h"
#include "programs/glyphora/name_seed.h"

namespace glyphora {

using orbit_pattern::whole_draw;
using rt::Real;
using rt::set;

namespace {
constexpr long kBlack = 0;
constexpr long kWhite = rt::rgb(255, 255, 255);
double rnd() { return rt::rnd(); }
}  // namespace

Form1::Form1() {
    options.korakfi1 = 2E-05;
    options.name_prefix = "T";
    // back to front: the canvas, then the buttons over it
    Picture1 = form.add_view(canvas, 32, 24);
    Command2 = form.add_button("exit", 696, 624, 33, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Command5 = form.add_button("repeat", 656, 576, 73, 17, [this] { Command5_Click(); });
    Command3 = form.add_button("save on C:\\ridor", 616, 600, 113, 17, [this] { Command3_Click(); });
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    // A folder that exists already is fine; any other failure shows at save time.
    rt::make_folder("C:\\ridor");
    t1 = "ENTER YOUR NAME OR ANY TEXT (max 100 chr)";
    t2 = "program is case sensitive";
    surface().cls();
    canvas.fill_style = rt::FillStyle::Solid;
    surface().set_back_color(kBlack);
    set_size(700, 525);
    ask_seed_text();
    make_ramp_palette();
    generate_image();
}

void Form1::Command5_Click() {
    ask_seed_text();
    make_ramp_palette();
    generate_image();
}

void Form1::Command3_Click() { save_picture_copy(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::ask_seed_text() {
    std::string codes;
    do {
        t = rt::input_box(t1 + "\r" + t2, "glyphora", "", 800, 5000);
        codes = rt::to_windows1250(t);
        dolz = static_cast<double>(codes.size());
    } while (dolz > name_seed::kMaxLength);
    for (size_t k = 1; k <= codes.size(); ++k) text_codes[k] = static_cast<unsigned char>(codes[k - 1]);
    seed = name_seed::seed_of_codes(codes);
    name_seed::reseed(seed);
}

void Form1::make_ramp_palette() {
    re = whole_draw(255, 1);
    gr = whole_draw(255, 1);
    bl = whole_draw(255, 1);
    const double sr = rnd() + 0.5, sg = rnd() + 0.5, sb = rnd() + 0.5;
    ramp_from(sr, sg, sb);
}

void Form1::ramp_from(double sr, double sg, double sb) {
    for (int k = 0; k <= 601; ++k) {
        re += sr;
        gr += sg;
        bl += sb;
        if (re > 255) re = 1;
        if (gr > 255) gr = 1;
        if (bl > 255) bl = 1;
        orbit_palette[k][1] = re;
        orbit_palette[k][2] = gr;
        orbit_palette[k][3] = bl;
    }
}

void Form1::generate_image() {
    canvas.fill_style = rt::FillStyle::Solid;
    pick_orbit_parameters();
    saved.forget();
    figure step{*this};
    draw_orbit_pattern(canvas, [this] { set_up_modes(); }, step);
    draw_text_caption();
}

void Form1::draw_pattern_in_mode(double mode) {
    pick_orbit_parameters();
    saved.forget();
    figure step{*this};
    draw_orbit_pattern(
        canvas,
        [&] {
            set_up_modes();
            nac = mode;
        },
        step);
}

void Form1::set_up_modes() {
    rr = rnd() * 22 + 3;
    fr = 1;
    surface().set_back_color(kBlack);
    nac = whole_draw(18, 1);
}

void Form1::plot_pixel_by_mode() {
    const long c = palette_lookup();
    draw_figure(c, sines_of(*this, nac), nullptr);
}

Form1::figure_sines Form1::sines_of(const orbit_pattern::orbit_state& s, double mode_value) {
    // sincos gives exactly sin and cos with this libm.
    auto sin_cos = [](Real a, Real& sn, Real& cs) {
        if (a.failed()) {
            sn = cs = Real::fail();
            return;
        }
        double sv = 0, cv = 0;
        sincos(a.v, &sv, &cv);
        sn = rt::checked(sv);
        cs = rt::checked(cv);
    };
    figure_sines t;
    const int mode = static_cast<int>(mode_value);
    if (mode == 1) return t;
    // The three quotients before the calls, so that their divisions overlap.
    const Real a[3] = {Real(s.ret) / 50, Real(s.grt) / 50, Real(s.blt) / 50};
    for (int k = 0; k < 3; ++k) sin_cos(a[k], t.sn[k], t.cs[k]);
    if (mode == 3) {
        t.sin_blt_fi1 = rt::sn(Real(s.blt) / s.fi1);
        sin_cos(Real(s.grt) / s.fi1, t.sin_grt_fi1, t.cos_grt_fi1);
        t.cos_ret_fi1 = rt::cs(Real(s.ret) / s.fi1);
    }
    return t;
}

// Inline: where the drawing takes them, its offsets stay in registers.
[[gnu::always_inline]] inline Form1::figure_offsets Form1::figure_offsets_of(double i, double j,
                                                                              const figure_sines& t) {
    figure_offsets o;
    for (int k = 0; k < 3; ++k) {
        o.s[k] = 150 * t.sn[k];
        o.c[k] = 150 * t.cs[k];
    }
    o.px = Real(i) + (o.s[0] + o.s[1] + o.s[2]) / 3;
    o.py = Real(j) + (o.c[0] + o.c[1] + o.c[2]) / 3;
    return o;
}

Form1::ahead_in Form1::figure::ahead_inputs() const {
    ahead_in in;
    in.mode = w.nac;
    in.raster = w.canvas.raster();
    if (draws_ahead(static_cast<int>(w.nac))) in.draws = rt::rng().state();
    return in;
}

namespace {
// The corners of the triangle: the points P + offset / d.
void triangle_corners(double i, double j, const Form1::figure_offsets& o, Real d, Real (&x)[3], Real (&y)[3]) {
    for (int k = 0; k < 3; ++k) {
        x[k] = Real(i) + o.s[k] / d;
        y[k] = Real(j) + o.c[k] / d;
    }
}

Form1::figure_strokes triangle_of(double i, double j, const Form1::figure_offsets& o, Real d) {
    Form1::figure_strokes st;
    Real x[3], y[3];
    triangle_corners(i, j, o, d, x, y);
    st.count = 3;
    for (int k = 0; k < 3; ++k) {
        const int m = (k + 1) % 3;
        st.ends[k][0] = x[k], st.ends[k][1] = y[k], st.ends[k][2] = x[m], st.ends[k][3] = y[m];
    }
    return st;
}

// The lines' pixels on the raster; a line with an end that failed is not drawn.
Form1::figure_runs runs_of(int mode, const Form1::figure_strokes& st, const rt::Picture::Raster& raster) {
    Form1::figure_runs r;
    r.mode = mode;
    for (int k = 0; k < st.count; ++k) {
        const Real(&e)[4] = st.ends[k];
        if (!(e[0].ok() && e[1].ok() && e[2].ok() && e[3].ok())) continue;
        r.run[r.count++] = raster.line(e[0].v, e[1].v, e[2].v, e[3].v);
        r.last_x = e[2].v;
        r.last_y = e[3].v;
    }
    return r;
}
}  // namespace

// The walk takes the same draws in the same order whatever it finds on the
// canvas, and so does mode 15: their draws are known ahead from the generator's
// state at the row's start and the draws of the positions before this one.
void Form1::place(const orbit_pattern::orbit_state& s, const ahead_in& in, figure_terms& t) {
    const int mode = static_cast<int>(in.mode);
    if (mode == 1) return;
    const figure_offsets o = figure_offsets_of(s.i, s.j, t);
    const uint64_t from = rt::Random::state_after(in.draws, draws_ahead(mode) * static_cast<uint64_t>(s.i));
    if (const int reach = walk_reach(mode)) {
        walk_steps(from, o.px, o.py, reach, in.raster.map, t.ahead.emplace<walk_ahead>());
    } else if (mode == 15) {
        rt::Random generator;
        generator.set_state(from);
        figure_runs& r = t.ahead.emplace<figure_runs>(
            runs_of(mode, triangle_of(s.i, s.j, o, triangle_size(generator.rnd())), in.raster));
        r.from = from;
    } else if (const figure_strokes st = strokes_of(mode, s.i, s.j, t, o); st.count > 0) {
        t.ahead = runs_of(mode, st, in.raster);
    } else {
        t.ahead = o;
    }
}

namespace {
// A walk's point's pixel on one axis, kept in 16 bits: -1 for any off 0..INT16_MAX.
int16_t walk_pixel(int p) { return static_cast<int16_t>(p >= 0 && p <= INT16_MAX ? p : -1); }

// GCC 12 takes the intrinsics' own undefined operands for uninitialised ones below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// walk_pixel of eight coordinates' pixels, (c - origin) * scale: the picture
// rounds to the nearest whole number, halves to even, and takes anything past a
// billion either way (or NaN) as off it.
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512dq,avx512vl"))) __m128i walk_pixels_of(
    __m512d c, __m512d origin, __m512d scale) {
    const __m512d t = _mm512_mul_pd(_mm512_sub_pd(c, origin), scale);
    const __m512d r = _mm512_roundscale_pd(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __mmask8 on = _mm512_cmp_pd_mask(r, _mm512_setzero_pd(), _CMP_GE_OQ) &
                        _mm512_cmp_pd_mask(r, _mm512_set1_pd(INT16_MAX), _CMP_LE_OQ);
    return _mm256_cvtepi32_epi16(_mm512_mask_cvttpd_epi32(_mm256_set1_epi32(-1), on, r));
}

// walk_pixel of the pixels of n coordinates, eight at a time.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void walk_pixels_avx512(const double* c, double origin,
                                                                              double scale, int16_t* out, int n) {
    const __m512d o = _mm512_set1_pd(origin), s = _mm512_set1_pd(scale);
    for (int k = 0; k < n; k += 8) {
        const __mmask8 here = n - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (n - k)) - 1);
        const __m128i p = walk_pixels_of(_mm512_maskz_loadu_pd(here, c + k), o, s);
        if (here == 0xff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), p);
        } else {
            alignas(16) int16_t part[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(part), p);
            std::copy(part, part + (n - k), out + k);
        }
    }
}

// The magnitude below which p plus any whole number is a double exactly, and
// so the same however the whole numbers were summed before: p is a multiple of
// 2^q (2^q its lowest bit set, or 1 where that is above the units), so is the
// sum, and below 2^(q + 53) the sum fits the 53 bits of a double. 0 for a p
// that is subnormal or not finite.
[[gnu::always_inline]] inline double exact_sum_bound(double p) {
    if (p == 0) return 0x1p53;
    const auto bits = std::bit_cast<uint64_t>(p);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if (biased == 0 || biased == 0x7ff) return 0;
    const uint64_t whole = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
    const int q = std::min(biased - 1075 + std::countr_zero(whole), 0);
    return std::bit_cast<double>(static_cast<uint64_t>(q + 53 + 1023) << 52);
}

// A walk's steps, points and pixels eight steps at a time, from below_draws's
// draws: each point is P plus the sum of the steps so far, taken at once rather
// than step by step. That is the step-by-step sum wherever every point stays
// below exact_sum_bound of P (no sum rounds then); false where one does not,
// and the walk is to be taken step by step.
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool walk_in_lanes(const int* draws, int reach,
                                                                         const rt::Picture::PixelMap& map,
                                                                         Form1::walk_ahead& a, double* us,
                                                                         double* vs) {
    constexpr int n = Form1::kWalkSteps;
    static_assert(n % 4 == 0 && n > 16 && n <= 24);
    const __m512i none = _mm512_setzero_si512(), r = _mm512_set1_epi32(reach);
    // The draws take turns, u's step then v's: u's lanes to the low half, v's to the high.
    const __m512i deal = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m512i last_pair = _mm512_setr_epi32(14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m512d u0 = _mm512_set1_pd(a.u0), v0 = _mm512_set1_pd(a.v0);
    const __m512d u_bound = _mm512_set1_pd(exact_sum_bound(a.u0)), v_bound = _mm512_set1_pd(exact_sum_bound(a.v0));
    const __m512d left = _mm512_set1_pd(map.left), top = _mm512_set1_pd(map.top);
    const __m512d sx = _mm512_set1_pd(map.sx), sy = _mm512_set1_pd(map.sy);
    __m512i carry = none;  // the sums of the steps before, u's and v's in turn
    for (int k = 0; k < n; k += 8) {
        const bool full = n - k >= 8;
        // Eight draws a load, as below_draws stores them, so that each load takes a store's value whole.
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * k));
        const __m256i second =
            full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * k + 8)) : _mm256_setzero_si256();
        // A short block's lanes past the walk step by 0.
        const __m512i steps = _mm512_maskz_sub_epi32(full ? 0xffff : 0xff,
                                                     _mm512_inserti64x4(_mm512_zextsi256_si512(first), second, 1), r);
        __m512i sums = _mm512_add_epi32(steps, _mm512_alignr_epi32(steps, none, 14));
        sums = _mm512_add_epi32(sums, _mm512_alignr_epi32(sums, none, 12));
        sums = _mm512_add_epi32(sums, _mm512_alignr_epi32(sums, none, 8));
        sums = _mm512_add_epi32(sums, carry);
        carry = _mm512_permutexvar_epi32(last_pair, sums);
        sums = _mm512_permutexvar_epi32(deal, sums);
        const __m512d u = _mm512_add_pd(u0, _mm512_cvtepi32_pd(_mm512_castsi512_si256(sums)));
        const __m512d v = _mm512_add_pd(v0, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(sums, 1)));
        if ((_mm512_cmp_pd_mask(_mm512_abs_pd(u), u_bound, _CMP_LT_OQ) &
             _mm512_cmp_pd_mask(_mm512_abs_pd(v), v_bound, _CMP_LT_OQ)) != 0xff)
            return false;
        const __m128i dealt = _mm512_cvtepi32_epi8(_mm512_permutexvar_epi32(deal, steps));
        const __m128i x = walk_pixels_of(u, left, sx), y = walk_pixels_of(v, top, sy);
        if (full) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a.du + k), dealt);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a.dv + k), _mm_unpackhi_epi64(dealt, dealt));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a.x + k), x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a.y + k), y);
            _mm512_storeu_pd(us + k, u);
            _mm512_storeu_pd(vs + k, v);
        } else {
            const int du = _mm_cvtsi128_si32(dealt), dv = _mm_extract_epi32(dealt, 2);
            std::memcpy(a.du + k, &du, 4);
            std::memcpy(a.dv + k, &dv, 4);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a.x + k), x);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a.y + k), y);
            _mm512_mask_storeu_pd(us + k, 0x0f, u);
            _mm512_mask_storeu_pd(vs + k, 0x0f, v);
        }
    }
    return true;
}
#pragma GCC diagnostic pop
}  // namespace

void Form1::walk_steps(uint64_t from, Real px, Real py, int reach, const rt::Picture::PixelMap& map, walk_ahead& a,
                       walk_points* points) {
    a.reach = reach;
    a.from = from;
    a.drawn = px.ok() && py.ok();
    if (!a.drawn) return;
    a.u0 = px.v;
    a.v0 = py.v;
    // A step is Int(Rnd * (2 reach + 1) - reach), a whole number from -reach to
    // reach, so u and v stay finite once P is. The draws take turns: u's step,
    // then v's.
    int draws[2 * kWalkSteps];
    rt::Random::below_draws(from, 2 * reach + 1, draws, 2 * kWalkSteps);
    walk_points own;
    double* const us = points ? points->u : own.u;
    double* const vs = points ? points->v : own.v;
    if (rt::lanes_at_least(rt::Lanes::avx512) && walk_in_lanes(draws, reach, map, a, us, vs)) return;
    double u = a.u0, v = a.v0;
    for (int k = 0; k < kWalkSteps; ++k) {
        const int du = draws[2 * k] - reach, dv = draws[2 * k + 1] - reach;
        u = u + du;
        v = v + dv;
        a.du[k] = static_cast<int8_t>(du);
        a.dv[k] = static_cast<int8_t>(dv);
        us[k] = u;
        vs[k] = v;
    }
    if (rt::lanes_at_least(rt::Lanes::avx512)) {
        walk_pixels_avx512(us, map.left, map.sx, a.x, kWalkSteps);
        walk_pixels_avx512(vs, map.top, map.sy, a.y, kWalkSteps);
        return;
    }
    for (int k = 0; k < kWalkSteps; ++k) {
        a.x[k] = walk_pixel(map.px(us[k]));
        a.y[k] = walk_pixel(map.py(vs[k]));
    }
}

Form1::figure_strokes Form1::strokes_of(int mode, double i, double j, const figure_sines& t, const figure_offsets& o) {
    figure_strokes st;
    auto one = [&](Real x1, Real y1, Real x2, Real y2) {
        st.count = 1;
        st.ends[0][0] = x1, st.ends[0][1] = y1, st.ends[0][2] = x2, st.ends[0][3] = y2;
    };
    switch (mode) {
        case 3: {
            const Real e1 = t.sin_blt_fi1 * o.s[0] / 2, e2 = t.sin_grt_fi1 * o.s[1] / 2;
            const Real e3 = t.cos_grt_fi1 * o.c[0] / 2, e4 = t.cos_ret_fi1 * o.c[1] / 2;
            one(Real(i) + e1, Real(j) + e3, Real(i) - e2, Real(j) - e4);
            break;
        }
        case 12: one(i, j, o.px, o.py); break;
        case 13: one(o.px, o.py, o.px + o.s[0] / 5, o.py + o.c[0] / 5); break;
        case 14: st = triangle_of(i, j, o, 5); break;
        default: break;
    }
    st.mode = mode;
    return st;
}

void Form1::draw_figure(long c, const figure_sines& t, const figure_ahead* ahead) {
    const int mode = static_cast<int>(nac);

    // A walk worked out ahead from the generator's state it now has.
    const walk_ahead* const walk_there = std::get_if<walk_ahead>(ahead);
    const bool walk_taken = walk_there && walk_there->reach == walk_reach(mode) && rt::rng().state() == walk_there->from;
    // Lines found ahead as pixels, for a one-pixel pen and, in mode 15, from the
    // generator's state it now has.
    const figure_runs* runs = std::get_if<figure_runs>(ahead);
    if (runs && (runs->mode != mode || canvas.draw_width > 1 || (mode == 15 && rt::rng().state() != runs->from)))
        runs = nullptr;
    // The figure's offsets from the three channel values (a wide pen's walk
    // starts from P, which the walk's pixels do not give).
    figure_offsets o;
    if (mode != 1 && !runs && (!walk_taken || canvas.draw_width > 1)) {
        const figure_offsets* const there = std::get_if<figure_offsets>(ahead);
        o = there ? *there : figure_offsets_of(i, j, t);
    }
    const Real &px = o.px, &py = o.py;

    // rr swings between 3 and 25 at every position, whatever the mode.
    rr += 0.001 * fr;
    if (rr > 25) fr = -1;
    if (rr < 3) fr = 1;

    auto fill_with = [&](long colour) {
        if (rt::valid_colour(colour)) canvas.fill_color = colour;
    };
    auto line = [&](Real x1, Real y1, Real x2, Real y2) {
        if (x1.ok() && y1.ok() && x2.ok() && y2.ok()) canvas.line(x1.v, y1.v, x2.v, y2.v, c);
    };
    auto circle = [&](Real x, Real y, Real radius, double aspect) {
        if (x.ok() && y.ok() && radius.ok()) canvas.circle(x.v, y.v, radius.v, c, aspect);
    };
    // Random walks of 20 steps from P: `at_pixels` draws at the points' pixels,
    // and gives the last point whose drawing sets CurrentX/Y to it, which are
    // then set so. The generator and the counter are the program's: nothing the
    // steps call draws or reads them.
    auto walk = [&](int reach, auto&& at_pixels) {
        rt::Random& program = rt::rng();
        const uint64_t from = program.state();
        n = kWalkSteps + 1;
        program.set_state(rt::Random::state_after(from, 2 * kWalkSteps));
        if (mode == 9 && canvas.draw_width > 1) {  // a wide pen's dot at each point: Pset
            rt::Random generator;
            generator.set_state(from);
            double u = px.v, v = py.v;
            for (int k = 0; k < kWalkSteps; ++k) {
                u = u + (generator.below(2 * reach + 1) - reach);
                v = v + (generator.below(2 * reach + 1) - reach);
                if (px.ok() && py.ok()) canvas.pset(u, v, c);
            }
            return;
        }
        walk_ahead here;
        walk_points points;
        if (!walk_taken) walk_steps(from, px, py, reach, canvas.pixel_map(), here, &points);
        const walk_ahead& a = walk_taken ? *walk_there : here;
        const int last = a.drawn ? at_pixels(a) : -1;
        if (last < 0) return;
        if (!walk_taken) {
            canvas.current_x = points.u[last];
            canvas.current_y = points.v[last];
            return;
        }
        // A walk kept ahead keeps its steps, not its points: summed again.
        double u = a.u0, v = a.v0;
        for (int k = 0; k <= last; ++k) u = u + a.du[k], v = v + a.dv[k];
        canvas.current_x = u;
        canvas.current_y = v;
    };
    // Where it was not worked out ahead (one thread, a wide pen), the triangle is
    // drawn straight from its corners.
    auto triangle = [&](Real d) {
        Real x[3], y[3];
        triangle_corners(i, j, o, d, x, y);
        line(x[0], y[0], x[1], y[1]);
        line(x[1], y[1], x[2], y[2]);
        line(x[2], y[2], x[0], y[0]);
    };
    auto strokes = [&] {
        if (runs) {
            if (runs->count == 0) return;
            if (rt::valid_colour(c)) {
                // Mode 15's triangles change size at random from one position to the next.
                const auto slopes = mode == 15 ? rt::Picture::Slopes::Varied : rt::Picture::Slopes::Alike;
                const uint32_t argb = rt::to_argb(c);
                for (int k = 0; k < runs->count; ++k) canvas.draw_run(runs->run[k], argb, slopes);
            }
            canvas.current_x = runs->last_x;
            canvas.current_y = runs->last_y;
            return;
        }
        const figure_strokes st = strokes_of(mode, i, j, t, o);
        for (int k = 0; k < st.count; ++k) line(st.ends[k][0], st.ends[k][1], st.ends[k][2], st.ends[k][3]);
    };
    auto box = [&](Real x2, Real y2) {
        if (px.ok() && py.ok() && x2.ok() && y2.ok()) canvas.box(px.v, py.v, x2.v, y2.v, c);
    };
    // At each point: if canvas.point(u, v) = kBlack, a circle of radius 1 there.
    auto black_tests = [&](const walk_ahead& a) { return canvas.circles_where_black(a.x, a.y, kWalkSteps, 1, c); };

    switch (mode) {
        case 1: canvas.pset(i, j, c); break;
        case 2: circle(px, py, 1, 1); break;
        case 3: strokes(); break;
        case 4:
            canvas.fill_color = kBlack;
            circle(px, py, rr, 1);
            break;
        case 5:
            fill_with(c);
            circle(px, py, rr, 1);
            break;
        case 6: {
            const double a = rnd() * 2 + 0.1;
            canvas.fill_color = kBlack;
            circle(px, py, 2 * rr, a);
            break;
        }
        case 7: {
            const double a = rnd() * 5 + 0.01;
            fill_with(c);
            circle(px, py, rr / 3, a);
            break;
        }
        case 8: {
            const double a = rnd() * 5 + 0.01;
            fill_with(c);
            // Equal start and end angles: the whole outline, never filled.
            if (px.ok() && py.ok()) canvas.arc(px.v, py.v, 5 * rr, c, 2, 2, a);
            break;
        }
        case 9: {
            const bool valid = rt::valid_colour(c);
            const uint32_t argb = rt::to_argb(c);
            walk(2, [&](const walk_ahead& a) {
                    if (valid)
                        for (int k = 0; k < kWalkSteps; ++k) canvas.put(a.x[k], a.y[k], argb);
                    return kWalkSteps - 1;
                });
            break;
        }
        case 10:
            fill_with(c);
            walk(4, black_tests);
            break;
        case 11: walk(4, black_tests); break;
        case 12:
        case 13:
        case 14: strokes(); break;
        case 15:
            if (runs) {
                rt::rng().set_state(rt::Random::state_after(runs->from, 1));
                strokes();
            } else {
                triangle(triangle_size(rnd()));
            }
            break;
        case 16: box(px + 40, py + 40); break;
        case 17: {
            const Real w = (t.sn[2] + 1) * 30;
            box(px + w, py + w);
            break;
        }
        case 18:
            for (int m = 1; m <= 10; ++m) {
                const double ox = rnd() * 100 - 50, oy = rnd() * 100 - 50;
                line(px, py, px + ox, py + oy);
            }
            break;
        default: break;
    }
}

void Form1::draw_text_caption() {
    const std::string caption = t + std::string(25, ' ') + rt::web_address();
    canvas.font_size = 14;
    canvas.fore_color = kBlack;
    canvas.current_x = 10;
    canvas.current_y = 490;
    canvas.print(caption);
    canvas.fore_color = kWhite;
    canvas.current_x = 11;
    canvas.current_y = 491;
    canvas.print(caption);
    rt::Picture& window = surface();
    window.fore_color = kWhite;
    window.current_x = 1;
    window.current_y = 1;
    window.print("*");
}

void Form1::save_picture_copy() {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", "glyphora");
        return;
    }
    // Counters of its own: a save while a picture is drawn leaves that picture's
    // rows alone.
    rt::Picture& window = surface();
    for (int ci = 0; ci <= static_cast<int>(sir); ++ci) {
        for (int cj = 0; cj <= static_cast<int>(vis); ++cj) {
            col = static_cast<double>(canvas.point(ci, cj));
            save_copy.pset(ci, cj, static_cast<long>(col));
        }
        window.line(ci + 31, 560, ci + 31, 567, kWhite);
        window.line(ci + 29, 560, ci + 29, 567, kBlack);
        rt::show_progress();
    }
    const std::string path = saved.target("C:\\ridor\\" + imeslike + ".bmp");
    const rt::FileResult written = rt::save_bmp(save_copy, path);
    if (written.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + written.error, "glyphora");
}

}  // namespace glyphora
