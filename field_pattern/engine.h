// The field-pattern picture generator shared by the field-pattern programs.
//
// One call of draw_field_pattern draws one picture: it chooses a preset, draws
// whatever the preset leaves open and the picture's colouring parameters and six
// field centres, visits the pixels in the picture's scan order, and for each
// visit computes the pixel's distances and angles to the centres and runs the
// colouring engine. The programs differ in where the picture lies, which chooser
// picks the preset, where a coloured pixel goes and how a picture ends; those
// are the options below. Everything else runs alike, random draws included.
//
// The generator runs under the failure rule: a statement that fails is skipped
// and its target keeps the value it had (for the pixel on a centre's column the
// angle to that centre stays the previous pixel's).
//
// With more than one thread in rt's pool, the pixels' geometry and field formulas
// are computed ahead on the pool in batches of the scan and applied in scan order;
// whatever reads the previous pixel is done in order, so the pictures are the same.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <vector>

#include "colouring/colour_families.h"
#include "colouring/field_formulas.h"
#include "field_pattern/field_state.h"
#include "field_pattern/scan_orders.h"
#include "platform/call_memo.h"
#include "platform/clipboard.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/lanes.h"
#include "platform/vector_state.h"

namespace field_pattern {

struct field_centre {
    int32_t px = 0, py = 0;  // pixel position
    double cx = 0, cy = 0;   // model coordinates
};

struct formula_pair {
    int32_t family = 0, variant = 0;
};

struct engine_options {
    // Sets sir, vis, zamikx, zamiky. Unset: an 800 x 600 picture at (0, 0).
    std::function<void(field_state&)> place;
    // Writes izbor and the eight preset fields. Unset: veltoria's chooser.
    std::function<void(field_state&)> choose;
    // Runs after the last pixel, before the formula pair is restored (a signature,
    // a change of screen). Unset: nothing.
    std::function<void(field_state&)> finish;
    // Whether click = 0 stops a call before anything is drawn.
    bool test_click = true;
    // Whether a picture ends with change = 0 and the program's clipboard data cleared.
    bool end_resets = true;
    // Added to the pixels' model coordinates and to each centre's dx and distance.
    double coordinate_offset = 0;
    // Whether the program's clipboard data is cleared before each column of the
    // plain column order and of the 50-step lattice.
    bool clear_clipboard_each_column = false;
    // How many draws of the program's generator `colour` makes at the pixel the state
    // holds (by its position and the picture's colouring). Given, the scan passes
    // over the pixels' draws and makes its own ahead of the colouring; unset, each
    // draw of the scan waits until the pixels before it are coloured.
    int (*colour_draws)(const colouring::colouring_state&) = nullptr;
    // The colouring as `colour` runs it, but painting nothing and drawing nothing:
    // run ahead on the pool, on a guess of the pixel's level, it finds the libm calls
    // of the pixel's colouring, and those whose argument the guess did not change are
    // answered in order without libm. Unset: the colouring's calls are made in order.
    void (*colour_ahead)(colouring::colouring_state&) = nullptr;
    // A colouring that paints colour numbers onto a canvas. Set (with colour_draws),
    // the pixels' levels and colourings are worked out in order on a worker, ahead
    // of the GUI thread, on a state of the worker's own, and the GUI thread paints
    // the colours noted there in the same order. `runs`: whether the picture's
    // colouring allows it (it draws nothing); `colour`: the colouring noting its
    // colours; `paint`: a noted colour painted at the pixel the state holds.
    struct noted_colouring {
        bool (*runs)(const colouring::colouring_state&) = nullptr;
        void (*colour)(colouring::colouring_state&, colouring::noted_colours&) = nullptr;
        std::function<void(const colouring::colouring_state&, int32_t)> paint;
    } noted;
};

// The colouring options of a program whose colour is barvanivo2 onto `canvas`.
void colour_by_barvanivo2(engine_options& options, rt::Picture& canvas);

class field_engine : public field_state {
public:
    engine_options options;

    // One picture's own values, kept from its set-up to its end.
    int32_t pair_mode = 0;
    formula_pair saved_pair, second_pair;
    field_centre centres[9];  // 3..8 are used
    double d67 = 0;           // distance between centres 6 and 7

    // Draws one picture. `colour(state)` runs per pixel after the field formula,
    // and turns `ba` into a coloured pixel wherever the program wants it.
    template <class Colour>
    void draw_field_pattern(Colour&& colour);

    // The steps before the scan. False when the drawing switch was off (the call
    // has then ended).
    bool begin_picture();
    // The steps after the scan.
    void end_picture();
    // The pixel's model coordinates from i and j.
    void set_model_xy();
    // Geometry, formula pair, field formula and colouring of the pixel at i, j, x, y.
    template <class Colour>
    void evaluate_pixel(Colour& colour);

    // The model coordinates of pixel (p.i, p.j) into p, and its distances and angles
    // to the centres; each false when a statement failed and a field kept its value.
    bool model_xy(colouring::pixel_state& p) const;
    bool centre_geometry(colouring::pixel_state& p) const;

private:
    // A pixel queued for the pool: what depends only on its position and on the
    // picture's start, computed ahead, then applied in order.
    // What the scan writes and the apply step reads comes first, with the pixel's place,
    // in one cache line: a batch is megabytes, and those two run on the GUI thread.
    struct alignas(64) ahead_pixel {
        int32_t column_starts = 0;  // column_start() calls due before it
        int32_t draws = 0;          // of the generator, from state `rng` on (when the scan runs ahead)
        uint64_t rng = 0;
        colouring::noted_colours painted;  // where the worker works the pixels out in order
        int32_t v1 = 0, v2 = 0;            // the formula pair as queued; the task puts it into geo
        colouring::pixel_state geo;
        bool in_order = false;      // a geometry statement failed: evaluated in order instead
        bool known[2] = {};         // the field formula of pair k computed ahead
        rt::Real head[2], value[2];
        // The libm calls of the pixel's level and colouring where those are run ahead.
        int32_t calls_made = 0;
        rt::memo::kept_call calls[12];
        // Where the pool's guesses also noted the pixel's colours: the carried fields
        // they began it with, which task's guesses they were (-1: none), and the first
        // pixel after it that is not of the same run.
        colouring::carried_fields guess_in;
        long guess_run = -1, guess_end = 0;
    };
    // Pixels a batch. Chained: many, so that waking the pool is paid seldom and the
    // guesses' runs are long; half a small picture, so that its stages still overlap.
    static constexpr size_t kBatch = 4096, kMostChainedBatch = 16384, kLeastChainedBatch = 2048;
    // Pixels before its own that a chained task's guesses begin with.
    static constexpr long kWarmUp = 64;
    // Chained tasks a batch for each thread but the chain's.
    static constexpr long kChainedTasksEach = 4;

    template <class Colour, class ColumnStart>
    void draw_ahead(Colour& colour, ColumnStart& column_start);
    // Geometry and the field formulas of both pairs for queued pixels [lo, hi); on
    // the pool, writing only those slots (and reading the place and pair of up to
    // kWarmUp slots before them).
    // With `note`, the guesses note their colours too (see chain).
    void compute_ahead(ahead_pixel* out, long lo, long hi, formula_pair first, bool draws_known, bool note) const;
    // The pixel's level and colouring on `guess`, noting the libm calls into a; with
    // run >= 0, as the chain works the pixel out, noting its colours too, as run `run`.
    void run_ahead(ahead_pixel& a, colouring::colouring_state& guess, bool draws_known, long run) const;
    template <class Colour>
    void apply_ahead(const ahead_pixel& a, Colour& colour);
    // The pixel on state s as the pixel-by-pixel scan does it after its draw of
    // pair k (0: the first), from what was computed ahead.
    template <class Colour>
    void step(colouring::colouring_state& s, const ahead_pixel& a, int k, Colour& colour) const;
    // The queued pixels of a batch, in order, on chained_: levels, colourings, the
    // colours they paint noted.
    void chain(ahead_pixel* batch, size_t n);

    void end_steps();
    [[noreturn]] static void colour_draws_differ();
    // Whether the centre geometry takes 512-bit lanes (rt::lanes when the engine
    // was made and at each picture's start).
    bool wide_lanes_ = rt::lanes_at_least(rt::Lanes::avx512);
    // sir / osx and osx / 2 (and the same for y) of the picture
    rt::Real x_scale_, x_half_, y_scale_, y_half_;
    // The model x of each column and y of each row of the picture, before the
    // coordinate offset: a division fewer on each pixel's way to its geometry.
    std::vector<rt::Real> column_x_, row_y_;
    // One batch queued by the scan, one computed on the pool, one worked out in order.
    std::vector<ahead_pixel> ahead_[3];
    colouring::colouring_state picture_start_;  // what the pool's guesses start from
    colouring::colouring_state chained_;        // the state the worker works the pixels out on
    // What chained_ carried as the batch now on the pool was handed over: the chained
    // guesses start from it, nearer than the picture's start to what they meet.
    colouring::carried_fields carried_before_;
};

inline bool field_engine::model_xy(colouring::pixel_state& p) const {
    const double offset = options.coordinate_offset;
    const auto column = static_cast<size_t>(p.i), row = static_cast<size_t>(p.j);
    const rt::Real x = column < column_x_.size() ? column_x_[column] : rt::Real(p.i) / x_scale_ - x_half_;
    const rt::Real y = row < row_y_.size() ? row_y_[row] : y_half_ - rt::Real(p.j) / y_scale_;
    const bool x_ok = rt::set(p.x, x + offset);
    const bool y_ok = rt::set(p.y, y + offset);
    return x_ok && y_ok;
}

inline void field_engine::set_model_xy() { model_xy(*this); }

namespace engine_detail {
inline bool centre_geometry(const field_centre& c, double x, double y, double offset, double& dx, double& dy,
                            double& r, double& fi) {
    using rt::Real;
    const bool dx_ok = rt::set(dx, rt::ab(Real(c.cx) - x) + offset);
    const bool dy_ok = rt::set(dy, rt::ab(Real(c.cy) - y));
    const bool r_ok = rt::set(r, rt::memo::sqr(Real(dx) * dx + Real(dy) * dy) + offset);
    const bool fi_ok = rt::set(fi, rt::memo::atn(Real(dy) / dx));
    return dx_ok && dy_ok && r_ok && fi_ok;
}

// The same statements for the six centres at once, two centres a vector: each lane
// makes the scalar operations in their order (square root and division are exactly
// rounded in lanes too), so every bit is the same. The results go to p only where
// none of the statements would fail; otherwise nothing is written and the caller
// takes them centre by centre. The angles are left to libm, one call a centre.
struct centre_lanes {
    __m128d dx, dy, r, q;  // q: dy / dx, the angle's argument
};
[[gnu::always_inline]] inline centre_lanes two_centres(const field_centre& a, const field_centre& b, __m128d x,
                                                       __m128d y, __m128d offset) {
    const __m128d sign = _mm_set1_pd(-0.0);
    centre_lanes l;
    l.dx = _mm_add_pd(_mm_andnot_pd(sign, _mm_sub_pd(_mm_set_pd(b.cx, a.cx), x)), offset);
    l.dy = _mm_andnot_pd(sign, _mm_sub_pd(_mm_set_pd(b.cy, a.cy), y));
    l.q = _mm_div_pd(l.dy, l.dx);
    return l;
}
// 0 in the lanes where the distance and dy / dx are finite, NaN elsewhere. That is
// where no statement fails: a finite distance had a finite sum of squares and so a
// finite dx and dy, and a finite quotient a dx that is not 0.
[[gnu::always_inline]] inline __m128d failures(const centre_lanes& l) {
    return _mm_add_pd(_mm_sub_pd(l.r, l.r), _mm_sub_pd(l.q, l.q));
}

// The six angles from the quotients, where none of the centres' statements fails
// (the arctangent of a finite quotient is finite: its statement cannot fail either).
inline void lanes_angles(const double* q, colouring::pixel_state& p) {
    rt::memo::count(rt::memo::sqrt_call, 6);
    double* const fi = &p.fi3;
    for (int k = 0; k < 6; ++k) fi[k] = std::atan(q[k]);
    rt::memo::count(rt::memo::atan_call, 6);
}

inline bool centre_geometry_lanes(const field_centre* c, double x, double y, double offset,
                                  colouring::pixel_state& p) {
    const __m128d vx = _mm_set1_pd(x), vy = _mm_set1_pd(y), voff = _mm_set1_pd(offset);
    centre_lanes l0 = two_centres(c[0], c[1], vx, vy, voff);
    centre_lanes l1 = two_centres(c[2], c[3], vx, vy, voff);
    centre_lanes l2 = two_centres(c[4], c[5], vx, vy, voff);
    // The quotients go to the divider before the square roots: the angles wait on them.
    for (centre_lanes* l : {&l0, &l1, &l2})
        l->r = _mm_add_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(l->dx, l->dx), _mm_mul_pd(l->dy, l->dy))), voff);
    const __m128d fails = _mm_add_pd(_mm_add_pd(failures(l0), failures(l1)), failures(l2));
    if (_mm_movemask_pd(_mm_cmpeq_pd(fails, _mm_setzero_pd())) != 3) return false;
    using colouring::pixel_state;
    static_assert(offsetof(pixel_state, dx8) - offsetof(pixel_state, dx3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, dy8) - offsetof(pixel_state, dy3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, r8) - offsetof(pixel_state, r3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, fi8) - offsetof(pixel_state, fi3) == 5 * sizeof(double));
    double* const dx = &p.dx3;
    double* const dy = &p.dy3;
    double* const r = &p.r3;
    const centre_lanes* const ls[] = {&l0, &l1, &l2};
    for (int k = 0; k < 3; ++k) {
        _mm_storeu_pd(dx + 2 * k, ls[k]->dx);
        _mm_storeu_pd(dy + 2 * k, ls[k]->dy);
        _mm_storeu_pd(r + 2 * k, ls[k]->r);
    }
    alignas(16) double q[6];
    for (int k = 0; k < 3; ++k) _mm_store_pd(q + 2 * k, ls[k]->q);
    lanes_angles(q, p);
    return true;
}
// The same statements for the six centres in one 512-bit vector, where the
// processor has the lanes (rt::lanes); the same bits.
bool centre_geometry_wide(const field_centre* c, double x, double y, double offset, colouring::pixel_state& p);
}  // namespace engine_detail

inline bool field_engine::centre_geometry(colouring::pixel_state& p) const {
    const double offset = options.coordinate_offset;
    bool ok = wide_lanes_ ? engine_detail::centre_geometry_wide(&centres[3], p.x, p.y, offset, p)
                          : engine_detail::centre_geometry_lanes(&centres[3], p.x, p.y, offset, p);
    if (!ok) {
        ok = engine_detail::centre_geometry(centres[3], p.x, p.y, offset, p.dx3, p.dy3, p.r3, p.fi3);
        double* const dx[] = {&p.dx4, &p.dx5, &p.dx6, &p.dx7, &p.dx8};
        double* const dy[] = {&p.dy4, &p.dy5, &p.dy6, &p.dy7, &p.dy8};
        double* const r[] = {&p.r4, &p.r5, &p.r6, &p.r7, &p.r8};
        double* const fi[] = {&p.fi4, &p.fi5, &p.fi6, &p.fi7, &p.fi8};
        for (int k = 0; k < 5; ++k)
            ok &= engine_detail::centre_geometry(centres[k + 4], p.x, p.y, offset, *dx[k], *dy[k], *r[k], *fi[k]);
    }
    // In registers, each step a select rather than a branch on which centre is nearest.
    const double* const r = &p.r3;
    double rmin = r[0], rmax = r[0];
    for (int k = 1; k < 6; ++k) {
        rmin = r[k] < rmin ? r[k] : rmin;
        rmax = r[k] > rmax ? r[k] : rmax;
    }
    p.rmin = rmin;
    p.rmax = rmax;
    ok &= rt::set(p.ob67, rt::Real(p.r6) + p.r7 + d67);
    return ok;
}

template <class Colour>
inline void field_engine::evaluate_pixel(Colour& colour) {
    rt::memo::count_position();
    centre_geometry(*this);
    if (pair_mode != 1) {
        const formula_pair& p = scan_detail::draw(2, 1) == 1 ? saved_pair : second_pair;
        v2 = p.variant;
        v1 = p.family;
    }
    colouring::barvanivo1(*this);
    colour(static_cast<colouring::colouring_state&>(*this));
}

template <class Colour>
void field_engine::draw_field_pattern(Colour&& colour) {
    if (!begin_picture()) return;
    auto column_start = [&] {
        if (options.clear_clipboard_each_column) rt::clear_own_clipboard();
    };
    if (rt::pool_threads() > 1) {
        draw_ahead(colour, column_start);
    } else {
        run_scan(*this, [&] {
            set_model_xy();
            evaluate_pixel(colour);
        }, column_start);
    }
    end_picture();
}

// The scan queues its pixels in batches. A full batch goes to the pool, and the
// batch before it, computed meanwhile, is applied in order on this thread: the
// pixel's formula pair drawn, the level kept or replaced under the failure rule, the
// colouring, all as the pixel-by-pixel scan does them. Where the program tells the
// colouring's draws, the scan passes over each pixel's draws (the pair's and the
// colouring's) and the apply step comes back to them, so the scan's own draws need
// not wait; otherwise everything queued is applied before each of them. Where the
// program's colouring also paints noted colours (options.noted), a worker works the
// computed batch out in order on a state of its own, one stage ahead, and the GUI
// thread only paints what it noted; where the pool's guesses reached a pixel with the
// very fields the worker reaches it with, the worker takes what they noted from there
// on. No handler runs during a picture, so nothing computed ahead can go stale.
template <class Colour, class ColumnStart>
void field_engine::draw_ahead(Colour& colour, ColumnStart& column_start) {
    const bool runs_ahead = options.colour_draws != nullptr;
    const bool chained = runs_ahead && options.noted.runs && options.noted.colour && options.noted.paint &&
                         options.noted.runs(*this);
    const int32_t pair_draws = pair_mode != 1 ? 1 : 0;
    const formula_pair first = pair_mode == 1 ? formula_pair{v1, v2} : saved_pair;
    const size_t area = static_cast<size_t>(std::max(0, sir)) * static_cast<size_t>(std::max(0, vis));
    const size_t batch_size = chained ? std::clamp(area / 2, kLeastChainedBatch, kMostChainedBatch) : kBatch;
    for (auto& b : ahead_) b.resize(batch_size);
    if (options.colour_ahead) picture_start_ = *this;
    if (chained) chained_ = *this;
    // The batches in flight, the newest first: queued by the scan, computed on the
    // pool, worked out in order (where chained). The last stage is applied next.
    const int stages = chained ? 3 : 2;
    ahead_pixel* batch[3] = {ahead_[0].data(), ahead_[1].data(), ahead_[2].data()};
    size_t count[3] = {};
    int32_t pending_column_starts = 0;
    // Index -1 stands for working out batch[2] in order, the rest for computing batch[1].
    auto compute = [&](long lo, long hi) {
        if (lo < 0) {
            chain(batch[2], count[2]);
            lo = 0;
        }
        compute_ahead(batch[1], lo, hi, first, runs_ahead, chained && options.colour_ahead);
    };
    rt::AheadJob job;

    auto apply = [&](const ahead_pixel* b, size_t n) {
        const int32_t scan_i = i, scan_j = j;
        const uint64_t scan_rng = rt::rng().state();
        for (size_t k = 0; k < n; ++k) {
            const ahead_pixel& a = b[k];
            for (int32_t c = 0; c < a.column_starts; ++c) column_start();
            if (chained) {
                i = a.geo.i;
                j = a.geo.j;
                rt::memo::count_position();
                for (int c = 0; c < a.painted.count; ++c) options.noted.paint(*this, a.painted.colour[c]);
                continue;
            }
            if (runs_ahead) rt::rng().set_state(a.rng);
            for (int32_t c = 0; c < a.calls_made; ++c) rt::memo::take_call(a.calls[c]);
            apply_ahead(a, colour);
            if (runs_ahead && rt::rng().state() != rt::Random::state_after(a.rng, a.draws)) colour_draws_differ();
        }
        // Back where the scan is: its loops and draws go on from there.
        i = scan_i;
        j = scan_j;
        if (runs_ahead) rt::rng().set_state(scan_rng);
    };
    // Chained, the chain is a chunk of its own and the batch a few chunks for each
    // other thread: a chunk's guesses begin again a little before it and miss until
    // they catch up, and the chain works each missed pixel out itself; but with one
    // chunk a thread, a thread that woke late or that the machine held up held up
    // the whole batch, and on a busy machine a batch ran on half its threads.
    const long chained_chunks = std::max(1, rt::pool_threads() - 1) * kChainedTasksEach;
    const long chained_chunk = (static_cast<long>(batch_size) + chained_chunks - 1) / chained_chunks;
    // The queued batch goes to the pool, each batch in flight one stage on, and the
    // last is applied while the pool works on the others.
    auto hand_over = [&] {
        job.finish();
        ahead_pixel* const done = batch[stages - 1];
        const size_t done_n = count[stages - 1];
        for (int n = stages - 1; n > 0; --n) {
            batch[n] = batch[n - 1];
            count[n] = count[n - 1];
        }
        if (chained) carried_before_ = colouring::carried(chained_);
        job.start(chained ? -chained_chunk : 0, static_cast<long>(count[1]), chained ? chained_chunk : rt::chunk_for_cost(500),
                  compute);
        apply(done, done_n);
        batch[0] = done;
        count[0] = 0;
    };
    auto apply_all = [&] {
        for (int n = 0; n < stages; ++n) hand_over();
        job.finish();
        for (; pending_column_starts > 0; --pending_column_starts) column_start();
    };
    auto queue = [&] {
        ahead_pixel& a = batch[0][count[0]++];
        a.geo.i = i;
        a.geo.j = j;
        a.v1 = v1;
        a.v2 = v2;
        a.column_starts = pending_column_starts;
        pending_column_starts = 0;
        if (runs_ahead) {
            a.draws = pair_draws + options.colour_draws(*this);
            a.rng = rt::rng().state();
            rt::rng().set_state(rt::Random::state_after(a.rng, a.draws));
        }
        if (count[0] == batch_size) hand_over();
    };
    run_scan(*this, queue, [&] { ++pending_column_starts; }, [&] {
        if (!runs_ahead) apply_all();
    });
    apply_all();
    if (chained) {
        // The state the pixels left, as the pixel-by-pixel scan leaves it.
        const int32_t scan_i = i, scan_j = j;
        static_cast<colouring::pixel_state&>(*this) = chained_;
        colouring::set_carried(*this, colouring::carried(chained_));
        i = scan_i;
        j = scan_j;
    }
}

template <class Colour>
void field_engine::step(colouring::colouring_state& s, const ahead_pixel& a, int k, Colour& colour) const {
    s.i = a.geo.i;
    s.j = a.geo.j;
    if (a.in_order) {
        model_xy(s);
        centre_geometry(s);
    } else {
        static_cast<colouring::pixel_state&>(s) = a.geo;
    }
    if (pair_mode != 1) {
        const formula_pair& p = k == 0 ? saved_pair : second_pair;
        s.v2 = p.variant;
        s.v1 = p.family;
    }
    if (!a.in_order && a.known[k]) {
        if (s.v1 == 11 || s.v1 == 12) s.izraz = a.head[k].v;
        rt::set(s.ba, a.value[k]);
    } else {
        colouring::barvanivo1(s);
    }
    colour(s);
}

template <class Colour>
void field_engine::apply_ahead(const ahead_pixel& a, Colour& colour) {
    rt::memo::count_position();
    const int k = pair_mode != 1 && scan_detail::draw(2, 1) != 1 ? 1 : 0;
    step(*this, a, k, colour);
}

}  // namespace field_pattern
