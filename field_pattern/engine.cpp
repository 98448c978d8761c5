#include "field_pattern/engine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#include "colouring/field_formulas.h"
#include "field_pattern/presets.h"
#include "field_pattern/scan_orders.h"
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

// The pixel's model coordinates and geometry (x to ob67) of g into s.
void put_geometry(colouring::pixel_state& s, const colouring::pixel_state& g) {
    using colouring::pixel_state;
    std::memcpy(&s.x, &g.x, offsetof(pixel_state, v1) - offsetof(pixel_state, x));
}
}  // namespace

void colour_by_barvanivo2(engine_options& options, rt::Picture& canvas) {
    options.colour_draws = colouring::barvanivo2_draws;
    options.colour_unpainted = colouring::barvanivo2_unpainted;
    options.noted.runs = colouring::barvanivo2_draws_none;
    options.noted.colour = colouring::barvanivo2_noted;
    options.noted.canvas = &canvas;
}

// ---- the pixel ----------------------------------------------------------------

Real field_engine::model_x(double column) const { return Real(column) / (Real(sir) / osx) - Real(osx) / 2; }
Real field_engine::model_y(double row) const { return Real(osy) / 2 - Real(row) / (Real(vis) / osy); }

bool field_engine::centre_geometry(colouring::pixel_state& p) const {
    const double offset = options.coordinate_offset;
    bool ok = (lanes_form_ && lanes_form_(&centres[3], p.x, p.y, offset, p)) ||
              centre_statements(&centres[3], p.x, p.y, offset, p);
    // In registers, each step a select rather than a branch on which centre is nearest.
    const double* const r = &p.r3;
    double rmin = r[0], rmax = r[0];
    for (int k = 1; k < 6; ++k) {
        rmin = r[k] < rmin ? r[k] : rmin;
        rmax = r[k] > rmax ? r[k] : rmax;
    }
    p.rmin = rmin;
    p.rmax = rmax;
    ok &= rt::set(p.ob67, Real(p.r6) + p.r7 + d67);
    return ok;
}

[[gnu::always_inline]] inline int field_engine::pair_drawn(rt::Random& g) const {
    return pair_mode != 1 && draw(g, 2, 1) != 1 ? 1 : 0;
}

template <class Colour>
[[gnu::always_inline]] inline void field_engine::visit(colouring::colouring_state& s, rt::Random& g,
                                                      const colouring::pixel_state* geo, const level_terms* level,
                                                      Colour& colour) const {
    if (geo) {
        put_geometry(s, *geo);
    } else {
        model_xy(s);
        centre_geometry(s);
    }
    const int pair = pair_drawn(g);
    if (pair_mode != 1) {
        const formula_pair& p = pair == 0 ? saved_pair : second_pair;
        s.v2 = p.variant;
        s.v1 = p.family;
    }
    if (level && level[pair].known) {
        // barvanivo1's statements, with the values they store worked out ahead.
        if (s.v1 == 11 || s.v1 == 12) s.izraz = level[pair].head.v;
        rt::set(s.ba, level[pair].level);
    } else {
        colouring::barvanivo1(s);
    }
    colour(s);
}

// The level by pair p at the geometry in `scratch`, where it follows from the geometry
// alone: not where the formula reads the level the pixel before left, nor where the
// head of family 11 or 12 fails (izraz keeps what the pixel before left).
[[gnu::always_inline]] inline void field_engine::level_of(colouring::colouring_state& scratch, const formula_pair& p,
                                                         level_terms& l) const {
    l.known = false;
    if (p.family < 1 || p.family > colouring::field_families || colouring::reads_level(p.family)) return;
    if (p.family == 11 || p.family == 12) {
        l.head = colouring::izraz_head(scratch, p.family);
        if (l.head.failed()) return;
        scratch.izraz = l.head.v;
    }
    l.level = colouring::field_formula(scratch, p.family, p.variant);
    l.known = true;
}

void field_engine::evaluate(colour_ref colour) { visit(*this, program_rng_, nullptr, nullptr, colour); }

// ---- the picture ---------------------------------------------------------------

field_engine::field_engine() = default;

// The pixel at i and j, worked out in order from nothing worked out ahead.
[[gnu::always_inline]] inline void field_engine::visit_in_order() {
    rt::memo::count_position();
    visit(*this, program_rng_, nullptr, nullptr, colour_);
}

// The scan hands each pixel in as it visits it. The steps the queue makes meanwhile
// are of pixels handed in before, which leave theirs; the scan's counters go on from
// its own.
[[gnu::always_inline]] inline void field_engine::hand_in() {
    auto draws = [this] {
        // Chained, the picture's colouring draws nothing: that is what lets a worker chain it.
        const int colour = options.colour_draws && !chains_ ? options.colour_draws(*this) : 0;
        return static_cast<uint64_t>((pair_mode != 1 ? 1 : 0) + colour);
    };
    // One at a time: the scan's loop has just stored its counter alone, and one load
    // of both would not be served from that store but wait until it left the core.
    const int32_t scan_i = i, scan_j = *static_cast<const volatile int32_t*>(&j);
    queue_.push({scan_i, scan_j, {}}, draws);
    // Written back only where a batch was stepped: a store of the counters at every
    // pixel holds the scan's loop up on its reload of them.
    if (std::exchange(moved_counters_, false)) {
        i = scan_i;
        j = scan_j;
    }
}

// A picture runs from its set-up to its end without yielding (the window does not
// respond until it is finished): no handler runs while its pixels are on the pool or
// the worker, so nothing they read changes under them.
void field_engine::draw_picture(colour_ref colour) {
    if (!begin_picture()) return;
    colour_ = colour;
    chains_ = options.noted.runs && options.noted.colour && options.noted.canvas && options.noted.runs(*this);
    first_pair_ = pair_mode == 1 ? formula_pair{v1, v2} : saved_pair;
    const long area = static_cast<long>(std::max(0, sir)) * std::max(0, vis);
    queue_.restart(std::clamp(area / 2, kLeastBatch, kMostBatch), chains_);
    if (queue_.ahead()) {
        picture_start_ = *this;
        chained_ = *this;
    }
    auto column_start = [this] {
        if (options.clear_clipboard_each_column) rt::clear_own_clipboard();
    };
    // Where jobs take one thread nothing is worked out ahead, and the scan visits each
    // pixel itself: handed to the queue, it would be stepped at once, after checks
    // that cost a picture 2%.
    const bool ahead = queue_.ahead();
    run_scan(*this, [this, ahead] { ahead ? hand_in() : visit_in_order(); }, column_start);
    // The steps still due leave their pixels' i and j; the scan's counters are what
    // the pixel-by-pixel scan leaves.
    const int32_t scan_i = i, scan_j = j;
    queue_.flush();
    if (chains_ && queue_.ahead()) {
        // The state the pixels left, as the pixel-by-pixel scan leaves it.
        static_cast<colouring::pixel_state&>(*this) = chained_;
        colouring::set_carried(*this, colouring::carried(chained_));
    }
    i = scan_i;
    j = scan_j;
    end_picture();
}

[[gnu::always_inline]] inline void field_engine::step(const queued_pixel& q, const pixel_terms* t) {
    i = q.i;
    j = q.j;
    moved_counters_ = true;
    if (!t) {
        visit_in_order();
        return;
    }
    rt::memo::count_position();
    if (chains_) {
        // Worked out on the worker: its pair's draw made there on a generator of the
        // worker's own is made here too, where the pixel's draws are.
        pair_drawn(program_rng_);
        if (t->painted.painted) colouring::canvas_sink{options.noted.canvas}.colour(*this, t->painted.colour);
        return;
    }
    for (int32_t c = 0; c < t->calls_made; ++c) rt::memo::take_call(t->calls[c]);
    visit(*this, program_rng_, t->geometry_known ? &t->geo : nullptr, t->level, colour_);
}

// ---- worked out ahead -----------------------------------------------------------

// What the pixel's place alone gives: its geometry, worked out into `geo` and put on
// `scratch`, a worker's own state, and its level, worked out there.
[[gnu::always_inline]] inline field_engine::place_terms field_engine::place_terms_of(
    const queued_pixel& q, colouring::pixel_state& geo, colouring::colouring_state& scratch) const {
    place_terms p;
    geo.i = q.i;
    geo.j = q.j;
    p.geometry_known = model_xy(geo) && centre_geometry(geo);
    if (!p.geometry_known) return p;
    put_geometry(scratch, geo);
    // Only by the pair the pixel draws: the first of the draws it takes chooses it.
    rt::Random g;
    g.set_state(q.draws.from);
    const int pair = pair_drawn(g);
    // The formulas read the pixel's geometry and izraz and nothing else of the state.
    level_of(scratch, pair == 0 ? first_pair_ : second_pair, p.level[pair]);
    return p;
}

// The pixel on `on`, the state the pixels of the task before it left there: its
// level and colouring as they would be if the carried fields were those, noting the
// libm calls they make into t; chained, noting its colour too, and what it began with.
// `p` and `geo`: what its place gives.
[[gnu::always_inline]] inline void field_engine::guess(const queued_pixel& q, const place_terms& p,
                                                      const colouring::pixel_state& geo, pixel_terms& t,
                                                      colouring::colouring_state& on) const {
    rt::Random g;
    g.set_state(q.draws.from);
    rt::memo::call_record record{t.calls, static_cast<int>(std::size(t.calls))};
    rt::memo::record_calls(&record);
    on.i = q.i;
    on.j = q.j;
    if (chains_) {
        t.guess_in = colouring::carried(on);
        auto note = [this, &t](colouring::colouring_state& s) { options.noted.colour(s, t.painted); };
        visit(on, g, p.geometry_known ? &geo : nullptr, p.level, note);
        // The geometry it kept, for the chain where it takes the guesses over.
        if (!p.geometry_known) put_geometry(t.geo, on);
    } else {
        auto unpainted = [this](colouring::colouring_state& s) { options.colour_unpainted(s); };
        visit(on, g, p.geometry_known ? &geo : nullptr, p.level, unpainted);
    }
    rt::memo::record_calls(nullptr);
    t.calls_made = record.count;
}

void field_engine::work_out(slot* batch, long lo, long hi) const {
    static thread_local colouring::colouring_state scratch, guesses;
    const bool guessing = chains_ || options.colour_unpainted;
    if (guessing) {
        guesses = picture_start_;
        if (chains_) colouring::set_carried(guesses, chained_carried_);
    }
    // The geometry is worked out in the pixel's terms and copied onto the worker's
    // state, not the other way round: worked out on the state and copied into the
    // terms, a pixel took the pool a sixth longer.
    auto work = [&](const queued_pixel& q, pixel_terms& t) {
        const place_terms p = place_terms_of(q, t.geo, scratch);
        t.geometry_known = p.geometry_known;
        t.level[0] = p.level[0];
        t.level[1] = p.level[1];
        t.calls_made = 0;
        if (guessing) guess(q, p, scratch, t, guesses);
    };
    if (chains_) {
        // The guesses begin a little before the task's first pixel, from the pixels
        // handed in there (their terms are other tasks'): most runs then begin caught up.
        static thread_local pixel_terms before;
        for (long k = std::max(0L, lo - kWarmUp); k < lo; ++k) work(batch[k].queued, before);
    }
    for (long k = lo; k < hi; ++k) {
        work(batch[k].queued, batch[k].terms);
        if (chains_) batch[k].terms.run_end = hi;
    }
}

void field_engine::chain(slot* batch, long n) {
    for (long k = 0; k < n; ++k) {
        // The chain reads a little from all over each slot, and waited on each line of
        // it in turn: asked for a pixel ahead, they come while this one is worked out.
        if (k + 1 < n) rt::prefetch_slot(batch[k + 1]);
        const pixel_terms& t = batch[k].terms;
        if (t.geometry_known && t.run_end > k + 1 && colouring::same_carried(chained_, t.guess_in)) {
            // The pixel starts from the very fields its guess started from: it and the
            // rest of the guesses' run do what the guesses did, and their colours are
            // noted. The run's last pixel leaves what no guess started from: it is
            // worked out here, from the fields and geometry the one before it left.
            const long last = t.run_end - 1;
            colouring::set_carried(chained_, batch[last].terms.guess_in);
            put_geometry(chained_, batch[last - 1].terms.geo);
            k = last - 1;
            continue;
        }
        for (int32_t c = 0; c < t.calls_made; ++c) rt::memo::take_call(t.calls[c]);
        rt::Random g;
        g.set_state(batch[k].queued.draws.from);
        chained_.i = batch[k].queued.i;
        chained_.j = batch[k].queued.j;
        pixel_terms& out = batch[k].terms;
        auto note = [this, &out](colouring::colouring_state& s) { options.noted.colour(s, out.painted); };
        visit(chained_, g, t.geometry_known ? &t.geo : nullptr, t.level, note);
    }
}

// ---- set-up and end ----------------------------------------------------------------

bool field_engine::begin_picture() {
    lanes_form_ = centre_lanes(rt::lanes());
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
    column_x_.make(sir, {static_cast<double>(sir), osx}, [this](double c) { return model_x(c); });
    row_y_.make(vis, {static_cast<double>(vis), osy}, [this](double r) { return model_y(r); });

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
        // The expressions of the pixels, so a pixel on a centre's column lies exactly on it.
        rt::set(centres[k].cx, model_x(centres[k].px));
        rt::set(centres[k].cy, model_y(centres[k].py));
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

void field_engine::end_steps() {
    change = 0;
    rt::clear_own_clipboard();
}

}  // namespace field_pattern
