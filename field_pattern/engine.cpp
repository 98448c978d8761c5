#include "field_pattern/engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <iterator>
#include <stdexcept>

#include "field_pattern/presets.h"
#include "platform/clipboard.h"
#include "platform/vector_state.h"

namespace field_pattern {

namespace {
using rt::Real;
using scan_detail::draw;

// Number of variants of each colour family, as the set-up draws them.
int variant_count(int family) {
    switch (family) {
        case 1: return 18;
        case 2: return 13;
        case 3: return 20;
        case 4: return 91;
        case 5: return 91;
        default: return 0;
    }
}
// The field formula of pair p at the geometry in s, for slot k of a; left unknown
// where it reads what the previous pixel left: the level (families 14 to 16), or
// izraz when the head of family 11 or 12 fails.
void formula_ahead(colouring::colouring_state& s, const formula_pair& p, rt::Real (&head)[2],
                   rt::Real (&value)[2], bool (&known)[2], int k) {
    known[k] = false;
    if (p.family < 1 || p.family > 13) return;
    if (p.family == 11 || p.family == 12) {
        head[k] = colouring::izraz_head(s, p.family);
        if (head[k].failed()) return;
        s.izraz = head[k].v;
    }
    value[k] = colouring::field_formula(s, p.family, p.variant);
    known[k] = true;
}
}  // namespace

void colour_by_barvanivo2(engine_options& options, rt::Picture& canvas) {
    options.colour_draws = colouring::barvanivo2_draws;
    options.colour_ahead = colouring::barvanivo2_ahead;
    options.noted.runs = colouring::barvanivo2_draws_none;
    options.noted.colour = colouring::barvanivo2_noted;
    options.noted.paint = [&canvas](const colouring::colouring_state& s, int32_t c) {
        colouring::canvas_sink{&canvas}.colour(s, c);
    };
}

void field_engine::compute_ahead(ahead_pixel* out, long lo, long hi, formula_pair first, bool draws_known,
                                 bool note) const {
    // The formulas read the pixel's geometry and izraz and nothing else of the state.
    static thread_local colouring::colouring_state scratch;
    // The guesses of the task: what the previous pixel of the task left.
    static thread_local colouring::colouring_state guess;
    if (options.colour_ahead) guess = picture_start_;
    if (note) colouring::set_carried(guess, carried_before_);
    auto compute = [&](ahead_pixel& a, long run) {
        a.geo.v1 = a.v1;
        a.geo.v2 = a.v2;
        a.known[0] = a.known[1] = false;
        a.calls_made = 0;
        a.guess_run = -1;
        a.in_order = !(model_xy(a.geo) && centre_geometry(a.geo));
        if (a.in_order) {
            if (note) run_ahead(a, guess, draws_known, run);
            return;
        }
        static_cast<colouring::pixel_state&>(scratch) = a.geo;
        formula_ahead(scratch, first, a.head, a.value, a.known, 0);
        if (pair_mode != 1) formula_ahead(scratch, second_pair, a.head, a.value, a.known, 1);
        if (options.colour_ahead) run_ahead(a, guess, draws_known, run);
    };
    if (note) {
        // The guesses start a little before the task's first pixel, from the pixels
        // queued there (their slots are other tasks'): most runs then begin caught up.
        static thread_local ahead_pixel before;
        for (long k = std::max(0L, lo - kWarmUp); k < lo; ++k) {
            before.geo.i = out[k].geo.i;
            before.geo.j = out[k].geo.j;
            before.v1 = out[k].v1;
            before.v2 = out[k].v2;
            before.rng = out[k].rng;
            compute(before, lo);
        }
    }
    for (long k = lo; k < hi; ++k) compute(out[k], note ? lo : -1);
    if (!note) return;
    long end = hi;
    for (long k = hi; k-- > lo;) {
        if (out[k].guess_run < 0) end = k;
        else out[k].guess_end = end;
    }
}

void field_engine::chain(ahead_pixel* batch, size_t n) {
    // Where a pixel starts from the very fields its guess started from, its level and
    // colouring do what the guess's did: its colours are noted already, and it leaves
    // what the next pixel's guess of the same run started from, and so on to the
    // run's last pixel. Their state is put on chained_ only where a pixel is worked
    // out in order again.
    const colouring::carried_fields* carried = nullptr;  // chained_'s carried fields, where set
    const ahead_pixel* last = nullptr;                   // the pixel whose geometry chained_ holds
    int last_pair = 0;
    auto pair_of = [this](const ahead_pixel& a) {
        if (pair_mode == 1) return 0;
        rt::Random g;
        g.set_state(a.rng);
        return draw(g, 2, 1) == 1 ? 0 : 1;
    };
    auto settle = [&] {
        if (!carried) return;
        colouring::set_carried(chained_, *carried);
        static_cast<colouring::pixel_state&>(chained_) = last->geo;
        if (pair_mode != 1) {
            const formula_pair& p = last_pair == 0 ? saved_pair : second_pair;
            chained_.v2 = p.variant;
            chained_.v1 = p.family;
        }
        carried = nullptr;
    };
    for (size_t k = 0; k < n; ++k) {
        ahead_pixel& a = batch[k];
        const int pair = pair_of(a);
        if (a.guess_run >= 0 && !a.in_order && static_cast<size_t>(a.guess_end) > k + 1 &&
            colouring::same_carried(chained_, a.guess_in)) {
            // On to the run's last pixel, which leaves what no guess started from.
            const size_t end = static_cast<size_t>(a.guess_end);
            carried = &batch[end - 1].guess_in;
            last = &batch[end - 2];
            last_pair = pair_of(*last);
            k = end - 2;
            continue;
        }
        settle();
        for (int32_t c = 0; c < a.calls_made; ++c) rt::memo::take_call(a.calls[c]);
        auto colour = [&](colouring::colouring_state& s) { options.noted.colour(s, a.painted); };
        step(chained_, a, pair, colour);
    }
    settle();
}

void field_engine::run_ahead(ahead_pixel& a, colouring::colouring_state& guess, bool draws_known, long run) const {
    // The pair the pixel will draw, where its draw is known; else a guess.
    int k = 0;
    if (pair_mode != 1 && draws_known) {
        rt::Random g;
        g.set_state(a.rng);
        k = draw(g, 2, 1) == 1 ? 0 : 1;
    }
    rt::memo::call_record record{a.calls, static_cast<int>(std::size(a.calls))};
    rt::memo::record_calls(&record);
    if (run >= 0) {
        // The pixel as the chain works it out, from what the guesses left.
        a.guess_in = colouring::carried(guess);
        try {
            auto note = [&](colouring::colouring_state& s) { options.noted.colour(s, a.painted); };
            step(guess, a, k, note);
            // The geometry it kept, for the chain to take where it goes on; the
            // pixel's place and pair stay as queued (other tasks read them).
            if (a.in_order) {
                const colouring::pixel_state& g = guess;
                std::memcpy(&a.geo.x, &g.x, offsetof(colouring::pixel_state, v1) - offsetof(colouring::pixel_state, x));
            }
            a.guess_run = run;
        } catch (const std::logic_error&) {
            // More paints than there is room to note, on a guess: the chain works it out.
        }
    } else {
        static_cast<colouring::pixel_state&>(guess) = a.geo;
        if (pair_mode != 1) {
            const formula_pair& p = k == 0 ? saved_pair : second_pair;
            guess.v1 = p.family;
            guess.v2 = p.variant;
        }
        if (a.known[k]) {
            if (guess.v1 == 11 || guess.v1 == 12) guess.izraz = a.head[k].v;
            rt::set(guess.ba, a.value[k]);
        } else {
            colouring::barvanivo1(guess);
        }
        options.colour_ahead(guess);
    }
    rt::memo::record_calls(nullptr);
    a.calls_made = record.count;
}

namespace engine_detail {
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool centre_geometry_wide(const field_centre* c, double x,
                                                                             double y, double offset,
                                                                             colouring::pixel_state& p) {
    const __m512d cx = _mm512_setr_pd(c[0].cx, c[1].cx, c[2].cx, c[3].cx, c[4].cx, c[5].cx, c[0].cx, c[0].cx);
    const __m512d cy = _mm512_setr_pd(c[0].cy, c[1].cy, c[2].cy, c[3].cy, c[4].cy, c[5].cy, c[0].cy, c[0].cy);
    const __m512d voff = _mm512_set1_pd(offset);
    const __m512d dx = _mm512_add_pd(_mm512_abs_pd(_mm512_sub_pd(cx, _mm512_set1_pd(x))), voff);
    const __m512d dy = _mm512_abs_pd(_mm512_sub_pd(cy, _mm512_set1_pd(y)));
    const __m512d q = _mm512_div_pd(dy, dx);
    const __m512d r = _mm512_add_pd(_mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy))), voff);
    const __m512d fails = _mm512_add_pd(_mm512_sub_pd(r, r), _mm512_sub_pd(q, q));
    constexpr __mmask8 six = 0x3f;
    if ((_mm512_cmp_pd_mask(fails, _mm512_setzero_pd(), _CMP_EQ_OQ) & six) != six) return false;
    _mm512_mask_storeu_pd(&p.dx3, six, dx);
    _mm512_mask_storeu_pd(&p.dy3, six, dy);
    _mm512_mask_storeu_pd(&p.r3, six, r);
    alignas(64) double qs[8];
    _mm512_store_pd(qs, q);
    lanes_angles(qs, p);
    return true;
}
}  // namespace engine_detail

bool field_engine::begin_picture() {
    wide_lanes_ = rt::lanes_at_least(rt::Lanes::avx512);
    if (options.test_click && click == 0) {
        end_steps();
        return false;
    }

    if (options.place) {
        options.place(*this);
    } else {
        sir = 800;
        vis = 600;
        zamikx = 0;
        zamiky = 0;
    }

    if (options.choose) options.choose(*this);
    else izborslike(*this);
    if (v1 == 0 && v2 == 0) forma = 0;
    if (v1 > 0 && v2 == 0) forma = 1;
    if (v1 > 0 && v2 > 0) forma = 2;
    barvanje = (barve == 0 && tip == 0) ? 0 : 1;
    if (barve > 0 && tip == 0) barvanje = 2;
    zum = osx == 0 ? 0 : 1;

    // Every picture is seeded anew, after its preset has been chosen.
    rt::randomize_timer();

    if (forma == 0) {
        v1 = draw(15, 1);
        v2 = draw(15, 1);
    } else if (forma == 1) {
        v2 = draw(15, 1);
    }
    if (barvanje == 0) barve = draw(5, 1);
    if (barvanje == 0 || barvanje == 2) {
        if (const int n = variant_count(barve); n > 0) tip = draw(n, 1);
    }
    if (zum == 0) osx = 5 * static_cast<double>(rt::rnd()) + 5;
    nacin = nac != 0 ? nac : draw(13, 1);
    negativ = negat != 0 ? negat : draw(2, 1);
    pair_mode = kriz != 0 ? kriz : draw(2, 1);

    osy = osx;
    x_scale_ = Real(sir) / osx;
    x_half_ = Real(osx) / 2;
    y_scale_ = Real(vis) / osy;
    y_half_ = Real(osy) / 2;
    column_x_.resize(static_cast<size_t>(std::max(0, sir) + 1));
    for (size_t c = 0; c < column_x_.size(); ++c) column_x_[c] = Real(static_cast<int32_t>(c)) / x_scale_ - x_half_;
    row_y_.resize(static_cast<size_t>(std::max(0, vis) + 1));
    for (size_t r = 0; r < row_y_.size(); ++r) row_y_[r] = y_half_ - Real(static_cast<int32_t>(r)) / y_scale_;

    saved_pair = {v1, v2};
    second_pair.family = draw(15, 1);
    second_pair.variant = draw(15, 1);

    // Colouring parameters of the picture, in the order the pictures depend on.
    auto rnd = [] { return static_cast<double>(rt::rnd()); };
    ba1 = 100 * rnd() + 100;
    f1 = 10 * rnd();
    f2 = 10 * rnd();
    f3 = 10 * rnd();
    rt::for_loop(i, 0, 15, [&] { qb_colour_picks[i] = static_cast<int16_t>(draw(16)); });
    nb1 = 27;
    rt::for_loop(i, 0, nb1 - 1, [&] { palette27_picks[i] = draw(27); });
    nb2 = 64;
    rt::for_loop(i, 0, 63, [&] { palette64_picks[i] = draw(64); });
    nb3 = 125;
    rt::for_loop(i, 0, 124, [&] { palette125_picks[i] = draw(125); });
    nb4 = 216;
    rt::for_loop(i, 0, 215, [&] { palette216_picks[i] = draw(216); });
    const int32_t base = draw(327);
    nbx = 16;
    rt::for_loop(i, 0, 15, [&] { palette343_picks[i] = static_cast<int16_t>(draw(16, base)); });
    rex = draw(256);
    grx = draw(256);
    blx = draw(256);
    fba2 = 10 * rnd() - 5;
    nb3 = 255;
    fak = draw(30);
    fak1 = draw(150, 50);
    fak2 = draw(20);
    frgb02 = draw(3, 1);
    frgb03 = draw(3, 1);
    f06 = 1000 * rnd() + 200;
    f09 = 55 * rnd() + 200;
    remin = 5 * rnd() + 2;
    remax = 300 * rnd() + 100;
    grmin = 5 * rnd() + 2;
    grmax = 300 * rnd() + 100;
    blmin = 5 * rnd() + 2;
    blmax = 300 * rnd() + 100;
    bamax = 10000 * rnd() + 10000;
    fre = 50 * rnd() + 50;
    fgr = 50 * rnd() + 50;
    fbl = 50 * rnd() + 50;
    m1 = 40 * rnd() + 180;
    m2 = 60 * rnd() + 270;
    ba = 0;
    re0 = draw(300);
    gr0 = draw(300);
    bl0 = draw(300);
    baza = draw(200, 250);
    dre = draw(200, -100);
    dgr = draw(200, -100);
    dbl = draw(200, -100);
    krgb = draw(27, 1);

    for (int k = 3; k <= 8; ++k) centres[k].px = draw(sir);
    for (int k = 3; k <= 8; ++k) centres[k].py = draw(vis);
    for (int k = 3; k <= 8; ++k) {
        // The same expressions as for the pixels, so a pixel on a centre's column
        // lies exactly on it.
        rt::set(centres[k].cx, Real(centres[k].px) / x_scale_ - x_half_);
        rt::set(centres[k].cy, y_half_ - Real(centres[k].py) / y_scale_);
    }
    const Real ddx = Real(centres[6].cx) - centres[7].cx, ddy = Real(centres[6].cy) - centres[7].cy;
    rt::set(d67, rt::sqr(ddx * ddx + ddy * ddy));
    rt::clear_vector_state();
    return true;
}

void field_engine::end_picture() {
    if (options.finish) options.finish(*this);
    if (pair_mode == 2) {
        v1 = saved_pair.family;
        v2 = saved_pair.variant;
    }
    if (options.end_resets) end_steps();
}

void field_engine::colour_draws_differ() {
    // The scan has made its own draws from states that assumed other counts: the
    // picture is no longer the sequential one, and nothing can put it right.
    throw std::logic_error("field_engine: the colouring made other draws than colour_draws told");
}

void field_engine::end_steps() {
    change = 0;
    rt::clear_own_clipboard();
}

}  // namespace field_pattern
