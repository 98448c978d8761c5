// One pattern: its parameters, the order its points are visited in, and the
// per-point formula, combiner, strip look-up and disc clip. Statements that fail
// are skipped and their fields keep the previous point's values.
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame/signature.h"
#include "platform/form.h"
#include "platform/call_memo.h"
#include "platform/numeric.h"
#include "platform/numeric_chain.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "programs/amblique/amblique.h"
#include "programs/amblique/visit_orders.h"

namespace amblique {

using rt::ab;
using rt::Int;
using rt::Real;
using rt::set;
using rt::when;
using rt::memo::cs;
using rt::memo::ex;
using rt::memo::ln;
using rt::memo::pw;
using rt::memo::sn;
using rt::memo::sqr;

namespace {
Real rnd() { return Real(rt::rnd()); }

// The noise's colour from its draw; false where it fails.
bool noise_colour(float draw, uint32_t& argb) {
    const Real colour = rt::to_i32(Real(draw) * 16777215);
    if (!colour.ok()) return false;
    argb = rt::to_argb(static_cast<long>(colour.v));
    return true;
}

// The vectors at least n long: a run's slots are made once, not at each layout.
template <class... Vectors>
void grow_to(size_t n, Vectors&... v) {
    ((v.size() < n ? v.resize(n) : void()), ...);
}

// A draw from the generator's state `state`, the generator left as it is.
float draw_at(uint64_t state) {
    rt::Random draws;
    draws.set_state(state);
    return draws.rnd();
}

// Asks for the canvas pixel (x, y) ahead of its write (for one outside, the first).
void pixel_soon(const rt::Picture& canvas, int x, int y) {
    const bool inside = canvas.inside(x, y);
    __builtin_prefetch(canvas.row(inside ? y : 0) + (inside ? x : 0), 1);
}

// A selector 1..20; anything else picks 1.
int selector(double v) { return (v >= 1 && v <= 20 && v == std::floor(v)) ? static_cast<int>(v) : 1; }

std::string label_number(double v, bool is_set) {
    return is_set ? QString::number(v, 'g', 15).toStdString() : std::string();
}

// Order 4's pattern phase takes no input but still shows its progress.
constexpr uint32_t kProgressEvery = 4096;

// The most points computed ahead at once.
constexpr size_t kQueueLimit = 4096;
// The points of a shuffled run computed ahead. The pool's workers, asleep since the
// last run, take a while to wake: at 4096 the GUI thread took over much of the run
// ahead itself and order 3 took 1.7 times as long. A handler at a yield costs a run
// computed at once, about 1 ms.
constexpr size_t kShuffledRun = 32768;
// The places of the noise laid out at once: their cells are read and swapped well
// ahead of the yields between them.
constexpr size_t kNoiseRun = 4096;
// The longest column order 1 computes ahead with the columns after it; a longer one
// goes through the queue.
constexpr double kLongestColumnAhead = 16384;

[[gnu::always_inline]] inline Real pattern_x(double i, double size, double polx) {
    // The scale first, so a size of 0 fails instead of giving infinities.
    return (Real(i) - Real(size) / 2) / (Real(size) / (2 * Real(polx)));
}
[[gnu::always_inline]] inline Real pattern_y(double j, double size, double poly) {
    return (Real(size) / 2 - Real(j)) / (Real(size) / (2 * Real(poly)));
}
// The longest side whose coordinates are kept.
constexpr double kLongestAxisKept = 65536;

// pattern_x or pattern_y at `at`, from the coordinates kept for this size and scale
// (made again where they were made for others).
template <Real (*Direct)(double, double, double)>
[[gnu::always_inline]] inline Real kept_coordinate(axis_coordinates& kept, double at, double size, double scale) {
    if (std::bit_cast<uint64_t>(size) != std::bit_cast<uint64_t>(kept.size) ||
        std::bit_cast<uint64_t>(scale) != std::bit_cast<uint64_t>(kept.scale)) [[unlikely]] {
        kept.size = size;
        kept.scale = scale;
        kept.at.clear();
        if (size >= 0 && size <= kLongestAxisKept)
            for (double k = 0; k <= size; k += 1) kept.at.push_back(Direct(k, size, scale));
    }
    if (at >= 0 && at < static_cast<double>(kept.at.size())) {
        const auto k = static_cast<size_t>(at);
        if (static_cast<double>(k) == at) return kept.at[k];
    }
    return Direct(at, size, scale);
}

// ba as store_level leaves it from a level that did not fail: no lower than 0.
double level_value(Real level) {
    double v = level.v;
    if (when(Real(v) < 0)) v = 0;
    return v;
}
// The strip row within 0..500.
double clamped_row(double row) {
    if (when(Real(row) < 0)) row = 0;
    if (when(Real(row) > 500)) row = 500;
    return row;
}

// The formulas' arithmetic with the failure rule's check once a term
// (platform/numeric_chain.h), its functions through rt::memo.
namespace chain {
using rt::chain::ab, rt::chain::Chain, rt::chain::Int;
using rt::chain::memo::cs, rt::chain::memo::ex, rt::chain::memo::ln, rt::chain::memo::pw, rt::chain::memo::sn,
    rt::chain::memo::sqr;
}  // namespace chain

[[gnu::always_inline]] inline Real radius(double x, double y) {
    using chain::Chain;
    return chain::sqr(Chain(x) * x + Chain(y) * y).real();
}
[[gnu::always_inline]] inline Real angle(double x, double y) {
    using chain::Chain;
    return rt::memo::atn((Chain(y) / (Chain(x) + 0.000001)).real());
}
}  // namespace

// The formulas' terms of x alone and of y alone, kept on each thread per column and
// row: such a term comes again at every point of its column (row), and the shuffled
// orders come back to a column long after rt::memo's small tables have let it go. An
// entry answers only for the bits of x (y) it was made for, with what rt::memo gave
// for them, so a point reads the value its own x gives.
enum axis_term : unsigned { sin_abs, cos_abs, sin_of, cos_of, cos_sin, sin_cos, kAxisTerms };
struct Form1::axis_entry {
    uint64_t bits = ~0ull;  // no coordinate has these bits (a NaN)
    unsigned known = 0;
    double value[kAxisTerms];

    // The entry for v, emptied if it was made for other bits.
    [[gnu::always_inline]] axis_entry& of(Real v) {
        const auto b = std::bit_cast<uint64_t>(v.v);
        if (b != bits) {
            bits = b;
            known = 0;
        }
        return *this;
    }
    template <axis_term T, class F>
    [[gnu::always_inline]] Real term(F make) {
        if (!(known & (1u << T))) {
            value[T] = make().v;
            known |= 1u << T;
        }
        return Real(value[T]);
    }
};

namespace {
// Past this many columns (rows) the entries are shared, which costs only calls.
constexpr unsigned kAxisSlots = 2048;
struct axis_cache {
    Form1::axis_entry column[kAxisSlots], row[kAxisSlots];
};
[[gnu::always_inline]] inline unsigned axis_slot(double c) {
    return c >= 0 && c < kAxisSlots ? static_cast<unsigned>(c) : 0;
}
}  // namespace

[[gnu::always_inline]] inline Form1::axis_point Form1::axis_at(Real X, Real Y, double column, double row) {
    thread_local const std::unique_ptr<axis_cache> cache = std::make_unique<axis_cache>();
    return {cache->column[axis_slot(column)].of(X), cache->row[axis_slot(row)].of(Y)};
}

void Form1::draw_mirror_pattern() {
    const long mine = ++generation_;
    frame::make_image_name(imeslike);
    saved.forget();
    re = 0;
    gr = 0;
    bl = 0;
    if (ponovi != 1) {
        draw_pattern_parameters();
        set(cx, Real(xx) + Real(sir) / 2);
        set(cy, Real(yy) + Real(vis) / 2);
    }
    ponovi = 0;
    // The pattern keeps the size it starts with, whatever "+" and "--" do meanwhile.
    const double w = sir, h = vis;
    pattern_sir = w;
    pattern_vis = h;
    const int order = (nac >= 1 && nac <= 4 && nac == std::floor(nac)) ? static_cast<int>(nac) : 1;
    // Points are computed ahead on the pool for a whole run between two yields (a
    // column, a ring), and applied in order before the yield, so a handler finds what
    // the point-by-point pattern would leave. The shuffled orders yield (or show their
    // progress) before every point: their points are computed ahead across the yields
    // (visit_shuffled_ahead).
    const bool ahead = rt::pool_threads() > 1;
    queued_points_.clear();
    auto point = [&](double ci, double cj) {
        if (ahead) {
            ahead_point& a = queued_points_.emplace_back();
            a.i = ci;
            a.j = cj;
            if (queued_points_.size() == kQueueLimit) flush_points();
            return;
        }
        i = ci;
        j = cj;
        if (order <= 2) kept_pattern_coordinates();
        else pattern_coordinates();
        compute_mirror_pixel();
    };
    auto yield = [&] {
        flush_points();
        rt::do_events();
        return generation_ == mine;
    };
    bool finished = true;
    if (order == 2) {
        finished = visit_rings(w, h, yield, point, [&](double k) {
            flush_points();
            if (k == 400) frame::sign_image_current_name(canvas, vis1, imeslike);
        });
    } else if (order == 3 || order == 4) {
        if (!prepare_cells(cells_, w, h)) {
            refuse_size(w);
        } else if (order == 3) {
            finished = ahead ? visit_shuffled_ahead(mine, [&] {
                rt::do_events();
                return generation_ == mine;
            })
                             : visit_shuffled(cells_, w, yield, point);
        } else {
            // Noise at the raw positions, then the pattern with no yields.
            finished = ahead ? visit_noise_ahead(yield)
                             : visit_shuffled(
                                   cells_, w, yield,
                                   [&](double ci, double cj) {
                                       i = ci;
                                       j = cj;
                                       rt::memo::count_position();
                                       uint32_t argb = 0;
                                       if (noise_colour(rt::rnd(), argb))
                                           canvas.put(static_cast<int>(ci), static_cast<int>(cj), argb);
                                   },
                                   [&](uint32_t column, uint32_t row) { pixel_soon(canvas, column, row); }, 2);
            if (finished) {
                prepare_cells(cells_, w, h);
                uint32_t count = 0;
                if (ahead) {
                    visit_shuffled_ahead(mine, [&] {
                        if (count > 0 && count % kProgressEvery == 0) rt::show_progress();
                        ++count;
                        return true;
                    });
                    if (count > 0 && count % kProgressEvery == 0) rt::show_progress();
                } else {
                    visit_shuffled(cells_, w, [] { return true; }, [&](double ci, double cj) {
                        point(ci, cj);
                        if (++count % kProgressEvery == 0) rt::show_progress();
                    });
                }
            }
        }
    } else if (ahead && h < kLongestColumnAhead) {
        finished = visit_columns_ahead(mine, yield);
    } else {
        finished = visit_columns(w, h, yield, point);
    }
    flush_points();
    if (!finished) return;
    rt::set_caption(Command11, parameter_text());
}

void Form1::refuse_size(double size) {
    if (size == refused_size_) return;
    refused_size_ = size;
    rt::message_box("A pattern of size " + QString::number(size, 'g', 15).toStdString() +
                        " is too large for this generation type; it is not drawn.",
                    kTitle);
}

std::string Form1::parameter_text() const {
    return "tip=" + label_number(tip, tip_set) + "  barv=" + label_number(barv, barv_set) +
           "  poz=" + label_number(poz, poz_set);
}

void Form1::draw_pattern_parameters() {
    set(tip, Int(rnd() * 20 + 1));
    set(barv, Int(rnd() * 20 + 1));
    set(poz, Int(rnd() * 4 + 1));
    tip_set = barv_set = poz_set = true;
    set(f1, 2 * Int(rnd() * 10 + 3));
    set(f2, 2 * Int(rnd() * 7 + 2));
    set(n1, rnd() * 20 + 10);
    set(n2, rnd() * 20 + 10);
    set(n3, rnd() * 6 + 3);
    set(n4, rnd() * 0.8 + 0.1);
    set(n5, 2 * Int(rnd() * 6));
    set(komp1, Int(rnd() * 50 + 100));
    set(komp2, Int(rnd() * 50 + 100));
    set(komp3, Int(rnd() * 50 + 100));
    set(ba1, Int(rnd() * 100 + 50));
    set(ba2, Int(rnd() * 100 + 50));
    set(ba3, Int(rnd() * 100 + 50));
    set(ba4, Int(rnd() * 256));
    set(ba5, Int(rnd() * 256));
    set(baf01, rnd() * 20 + 20);
    set(baf02, rnd() * 2 + 2);
    set(baf03, rnd() * 100 + 100);
    set(fak01, rnd() * 1.5 + 0.3);
    set(p2, (rnd() * 5 + 5) / 10);
}

void Form1::pattern_coordinates() {
    set(x, pattern_x(i, pattern_sir, polx));
    set(y, pattern_y(j, pattern_vis, poly));
}

void Form1::kept_pattern_coordinates() {
    set(x, kept_coordinate<pattern_x>(column_x_, i, pattern_sir, polx));
    set(y, kept_coordinate<pattern_y>(row_y_, j, pattern_vis, poly));
}

[[gnu::always_inline]] inline void Form1::mirror_pattern_formula() {
    store_terms(pattern_terms(x, y, r, fi, axis_at(x, y, i, j)));
}

[[gnu::always_inline]] inline void Form1::store_terms(const mirror_terms& t) {
    // Three statements: each channel keeps the previous point's value when it fails.
    set(re, t.re);
    set(gr, t.gr);
    set(bl, t.bl);
}

void Form1::point_ahead(ahead_point& a) const {
    a.in_order = true;
    a.level_known = a.plot_known = false;
    const Real X = pattern_x(a.i, pattern_sir, polx), Y = pattern_y(a.j, pattern_vis, poly);
    if (X.failed() || Y.failed()) return;
    const Real R = radius(X.v, Y.v), FI = angle(X.v, Y.v);
    if (R.failed() || FI.failed()) return;
    a.in_order = false;
    a.x = X.v;
    a.y = Y.v;
    a.r = R.v;
    a.fi = FI.v;
    const axis_point axes = axis_at(X, Y, a.i, a.j);
    a.terms = pattern_terms(X, Y, R, FI, axes);
    // The combiner reads the channels as they stand: known ahead where none failed.
    a.level_known = a.terms.re.ok() && a.terms.gr.ok() && a.terms.bl.ok();
    if (!a.level_known) return;
    a.level = combined_level(X, Y, R, a.terms.re, a.terms.gr, a.terms.bl, axes);
    // The strip row and the place, known where no statement fails: the level took
    // and so did the row, the place's statements read only the pattern's placing.
    if (a.level.failed()) return;
    a.ba = level_value(a.level);
    if (!set(a.pozic, Int(Real(a.ba) * p2))) return;
    a.pozic = clamped_row(a.pozic);
    bool placed = false;
    a.inside = place_point(a.i, a.j, a.ix, a.jy, a.rr, placed);
    if (!placed) return;
    if (a.inside) {
        a.px = canvas.px(a.ix);
        a.py = canvas.py(a.jy);
    }
    a.plot_known = true;
}

void Form1::apply_point(const ahead_point& a) {
    if (a.plot_known) {
        rt::memo::count_position();
        take_fields(a);
        if (a.inside) canvas.put(a.px, a.py, palette_strip.get(10, static_cast<int>(pozic) + 10));
        return;
    }
    i = a.i;
    j = a.j;
    if (a.in_order) {
        pattern_coordinates();
        compute_mirror_pixel();
        return;
    }
    rt::memo::count_position();
    x = a.x;
    y = a.y;
    r = a.r;
    fi = a.fi;
    store_terms(a.terms);
    if (a.level_known) store_level(a.level);
    else mirror_colour_combiner();
    mirror_strip_position();
    plot_mirror_pixel();
}

void Form1::take_fields(const ahead_point& a) {
    i = a.i;
    j = a.j;
    x = a.x;
    y = a.y;
    r = a.r;
    fi = a.fi;
    store_terms(a.terms);
    ba = a.ba;
    poz = 1;
    poz_set = true;
    pozic = a.pozic;
    ix = a.ix;
    jy = a.jy;
    rr = a.rr;
}

Form1::quick_point Form1::quick_of(const ahead_point& a) const {
    if (!a.plot_known) return {kInOrder, 0};
    if (!a.inside || !canvas.inside(a.px, a.py)) return {kOutside, 0};
    const auto at = static_cast<uint32_t>(canvas.row(a.py) - canvas.row(0) + a.px);
    return {at, palette_strip.get(10, static_cast<int>(a.pozic) + 10)};
}

void Form1::write_held_fields() {
    if (!held_group_) return;
    ahead_point a;
    held_position_(std::exchange(held_group_, nullptr), held_p_, a.i, a.j);
    point_ahead(a);
    take_fields(a);
}

template <class Group>
[[gnu::always_inline]] inline void Form1::hold(const Group& group, size_t p) {
    held_group_ = &group;
    held_position_ = [](const void* g, size_t at, double& i, double& j) {
        static_cast<const Group*>(g)->position(at, i, j);
    };
    held_p_ = p;
}

template <class Group>
[[gnu::always_inline]] inline void Form1::compute_point(Group& group, size_t p) {
    ahead_point a;
    group.position(p, a.i, a.j);
    group.form().point_ahead(a);
    const quick_point q = group.form().quick_of(a);
    group.quick[p] = q;
    if (q.at == kInOrder) group.points[p] = a;
}

Form1::HeldFields::HeldFields(Form1& form) : form_(form), before_handlers_([&form] { form.write_held_fields(); }) {}

Form1::HeldFields::~HeldFields() { form_.write_held_fields(); }

template <class Group>
[[gnu::always_inline]] inline void Form1::apply_quick(const Group& group, size_t p) {
    const quick_point& q = group.quick[p];
    if (q.at == kInOrder) {
        write_held_fields();
        apply_point(group.points[p]);
        return;
    }
    rt::memo::count_position();
    hold(group, p);
    if (q.at != kOutside) {
        // Not through put(): the pool reads the canvas's size and scale meanwhile.
        const_cast<uint32_t*>(std::as_const(canvas).row(0))[q.at] = q.argb;
        canvas.mark_dirty();
    }
}

[[gnu::always_inline]] inline void Form1::read_ahead(const quick_point* q, size_t left) const {
    // The canvas a few points ahead: its pixels come in no order, or down a column.
    constexpr size_t kPixelAhead = 8;
    if (left > kPixelAhead) {
        const quick_point& a = q[kPixelAhead];
        if (a.at < kOutside) __builtin_prefetch(canvas.row(0) + a.at, 1);
    }
    // The quick points further on: the pool's threads wrote them.
    constexpr size_t kQuickAhead = 64;
    if (left > kQuickAhead) __builtin_prefetch(q + kQuickAhead);
}

void Form1::flush_points() {
    if (queued_points_.empty()) return;
    ahead_point* const points = queued_points_.data();
    rt::parallel_for(0, static_cast<long>(queued_points_.size()), rt::chunk_for_cost(600), [&](long lo, long hi) {
        for (long k = lo; k < hi; ++k) point_ahead(points[k]);
    });
    for (const ahead_point& a : queued_points_) apply_point(a);
    queued_points_.clear();
}

template <class Yield>
bool Form1::visit_shuffled_ahead(long pattern, Yield&& yield) {
    const size_t n = cells_.size();
    if (n == 0) return true;
    // Undone at most from a place of the run in hand: the next run is on the pool and
    // the one after it laid out.
    shuffle_ahead_.start(cells_, pattern_sir, 4 * kShuffledRun);
    const HeldFields held(*this);
    rt::Random& generator = rt::rng();
    // The draws as visit_shuffled makes them: place t's before the yield that comes
    // before it, then the next place's between that yield and the point. A run going
    // on undisturbed has them laid out: they only move the generator's state on.
    const size_t first_k = shuffle_pick(0, n, generator.rnd());
    uint64_t drawn_from = 0;  // the state place t's draw was made from
    const shuffled_run* run = nullptr;
    size_t p = 0;
    uint64_t expected = 0;  // the generator's state where the run goes on undisturbed
    for (size_t t = 0; t < n; ++t) {
        if (!yield()) return false;
        const uint64_t state = generator.state();
        const long handlers = rt::handler_generation();
        if (!run || p == run->size || state != expected || handlers != run->first.handlers) {
            write_held_fields();  // the run's points may be laid out anew
            const size_t k = t == 0 ? first_k : shuffle_pick(t, n, draw_at(drawn_from));
            run = &shuffled_runs_.take({this, pattern, handlers, t, k, state}).group;
            p = 0;
        }
        drawn_from = state;
        expected = rt::Random::state_after(state, 1);
        if (t + 1 < n) generator.set_state(expected);
        read_ahead(&run->quick[p], run->size - p);
        apply_quick(*run, p);
        ++p;
    }
    return true;
}

namespace {
// The places of the run from `key` on into cells; returns how many, and the cell drawn
// for the place after them in next_k.
template <class Key>
size_t lay_out_places(ShuffleAhead& shuffle, const Key& key, std::vector<uint32_t>& cells, size_t& next_k) {
    const size_t size = std::min(kShuffledRun, shuffle.size() - key.t);
    grow_to(size, cells);
    next_k = shuffle.lay_out(key.t, key.k, key.state, size, [&](size_t u, uint32_t c) { cells[u - key.t] = c; });
    return size;
}
}  // namespace

void Form1::shuffled_run::lay_out(const shuffled_key& key, int) {
    first = key;
    laid_out_places& ahead = key.form->places_ahead_;
    if (ahead.ready && ahead.key == key) {
        cells.swap(ahead.cells);
        size = ahead.size;
        next_k = ahead.next_k;
    } else {
        // Undoes the places laid out ahead, if any, with the rest from key.t on.
        size = lay_out_places(key.form->shuffle_ahead_, key, cells, next_k);
    }
    ahead.ready = false;
    grow_to(size, points, quick);
    lays_next = after().has_value();
}

void Form1::shuffled_run::position(size_t p, double& i, double& j) const {
    const uint32_t width = form().shuffle_ahead_.width();
    i = static_cast<double>(cells[p] % width);
    j = static_cast<double>(cells[p] / width);
}

void Form1::shuffled_run::compute(long lo, long hi) {
    const long first_point = lays_next ? 1 : 0;
    if (lo < first_point) {
        // The one task that touches the shuffle while the job is out: the GUI thread
        // lays out or undoes places only once the job is done.
        laid_out_places& ahead = first.form->places_ahead_;
        ahead.key = *after();
        ahead.size = lay_out_places(first.form->shuffle_ahead_, ahead.key, ahead.cells, ahead.next_k);
        ahead.ready = true;
    }
    for (long p = std::max(lo, first_point); p < hi; ++p) compute_point(*this, static_cast<size_t>(p - first_point));
}

std::optional<Form1::shuffled_key> Form1::shuffled_run::after() const {
    shuffled_key next = first;
    next.t += size;
    if (next.t >= first.form->shuffle_ahead_.size()) return std::nullopt;
    next.k = next_k;
    next.state = rt::Random::state_after(first.state, size);
    return next;
}

template <class Yield>
bool Form1::visit_columns_ahead(long pattern, Yield&& yield) {
    const HeldFields held(*this);
    for (double ci = 0; ci <= pattern_sir; ci += 1) {
        if (!yield()) return false;
        write_held_fields();  // the group's points may be laid out anew
        const auto [group, row] = column_groups_.take({this, pattern, rt::handler_generation(), ci});
        const size_t first = static_cast<size_t>(row) * group.per_column;
        for (size_t p = first; p < first + group.per_column; ++p) {
            read_ahead(&group.quick[p], group.size - p);
            apply_quick(group, p);
        }
    }
    return true;
}

void Form1::column_group::lay_out(const column_key& key, int most) {
    const Form1& form = *key.form;
    per_column = form.pattern_vis >= 0 ? static_cast<size_t>(std::floor(form.pattern_vis)) + 1 : 0;
    keys.clear();
    for (column_key k = key; k.i <= form.pattern_sir && static_cast<int>(keys.size()) < most; k.i += 1)
        keys.push_back(k);
    size = keys.size() * per_column;
    grow_to(size, points, quick);
}

void Form1::column_group::position(size_t p, double& i, double& j) const {
    // The rows of a column go 0, 1, ... down to the pattern's height.
    i = keys[p / per_column].i;
    j = static_cast<double>(p % per_column);
}

void Form1::column_group::compute(long lo, long hi) {
    for (long p = lo; p < hi; ++p) compute_point(*this, static_cast<size_t>(p));
}

std::optional<Form1::column_key> Form1::column_group::after() const {
    column_key next = keys.back();
    next.i += 1;
    if (!(next.i <= next.form->pattern_sir)) return std::nullopt;
    return next;
}

template <class Yield>
bool Form1::visit_noise_ahead(Yield&& yield) {
    const size_t n = cells_.size();
    if (n == 0) return true;
    shuffle_ahead_.start(cells_, pattern_sir, kNoiseRun);
    const uint32_t width = shuffle_ahead_.width();
    noise_.resize(std::min(kNoiseRun, n));
    rt::Random& generator = rt::rng();
    // Each place draws the next place's cell, then its own colour.
    const size_t first_k = shuffle_pick(0, n, generator.rnd());
    uint64_t drawn_from = 0;  // the state place t's cell was drawn from
    uint64_t expected = 0;    // the generator's state where the run goes on undisturbed
    size_t start = 0, end = 0;  // the places laid out
    for (size_t t = 0; t < n; ++t) {
        if (!yield()) return false;
        const uint64_t state = generator.state();
        if (t == end || state != expected) {
            const size_t k = t == 0 ? first_k : shuffle_pick(t, n, draw_at(drawn_from));
            start = t;
            end = t + std::min(kNoiseRun, n - t);
            shuffle_ahead_.lay_out(
                t, k, state, end - t,
                [&](size_t u, rt::Random& draws) {
                    noise_point& q = noise_[u - start];
                    q.ok = noise_colour(draws.rnd(), q.argb);
                },
                [&](size_t u, uint32_t c) {
                    noise_point& q = noise_[u - start];
                    q.column = static_cast<uint16_t>(c % width);
                    q.row = static_cast<uint16_t>(c / width);
                });
        }
        drawn_from = state;
        expected = rt::Random::state_after(state, t + 1 < n ? 2 : 1);
        generator.set_state(expected);
        constexpr size_t kPixelAhead = 8;  // the canvas pixels come in no order
        if (t + kPixelAhead < end) {
            const noise_point& a = noise_[t + kPixelAhead - start];
            if (canvas.inside(a.column, a.row)) __builtin_prefetch(std::as_const(canvas).row(a.row) + a.column, 1);
        }
        const noise_point& q = noise_[t - start];
        i = q.column;
        j = q.row;
        rt::memo::count_position();
        if (q.ok) canvas.put(q.column, q.row, q.argb);
    }
    return true;
}

Form1::mirror_terms Form1::pattern_terms(Real x_, Real y_, Real r_, Real fi_, axis_point axes) const {
    using chain::Chain, chain::ab, chain::Int, chain::sn, chain::cs, chain::ln, chain::pw;
    const Chain X = x_, Y = y_, R = r_, FI = fi_;
    Chain re = Real::fail(), gr = Real::fail(), bl = Real::fail();
    const Real k1 = komp1, k2 = komp2, k3 = komp3;
    // Terms of x alone and of y alone, from the axis entries.
    auto sin_abs_x = [&]() __attribute__((always_inline)) { return axes.x.term<sin_abs>([&] { return sn(ab(X)); }); };
    auto sin_x = [&]() __attribute__((always_inline)) { return axes.x.term<sin_of>([&] { return sn(X); }); };
    auto cos_sin_x = [&]() __attribute__((always_inline)) { return axes.x.term<cos_sin>([&] { return cs(sin_x()); }); };
    auto sin_cos_x = [&]() __attribute__((always_inline)) { return axes.x.term<sin_cos>([&] { return sn(cs(X)); }); };
    auto cos_abs_y = [&]() __attribute__((always_inline)) { return axes.y.term<cos_abs>([&] { return cs(ab(Y)); }); };
    auto sin_y = [&]() __attribute__((always_inline)) { return axes.y.term<sin_of>([&] { return sn(Y); }); };
    auto cos_y = [&]() __attribute__((always_inline)) { return axes.y.term<cos_of>([&] { return cs(Y); }); };
    auto sin_cos_y = [&]() __attribute__((always_inline)) { return axes.y.term<sin_cos>([&] { return sn(cos_y()); }); };
    // Terms that several formulas share. A libm call that comes again at the point is
    // answered from rt::memo's tables.
    auto sin_f1 = [&]() __attribute__((always_inline)) { return sn(Real(f1) * FI); };
    auto log_term = [&]() __attribute__((always_inline)) { return ln(2 * sn(Real(n4) * R)); };
    auto wave_gr = [&]() __attribute__((always_inline)) { return Real(ba2) * (1 + cs(Real(n2) * R)) * log_term(); };
    auto fold_re = [&]() __attribute__((always_inline)) {
        return Real(ba1) * (1 + sn(R)) * sin_f1() + k1 * (1 + sin_abs_x());
    };
    auto fold_gr = [&]() __attribute__((always_inline)) { return wave_gr() + k2 * (1 + cos_abs_y()); };
    auto fold_bl = [&]() __attribute__((always_inline)) {
        return Real(ba3) * (1 + sin_cos_x()) * (1 + sin_f1()) + k3 * cs(X * R);
    };
    auto mean_re = [&]() __attribute__((always_inline)) {
        return (k1 * R * ab(X) * (1 + sin_cos_y()) + Real(ba1) * (1 + sn(R)) * sin_f1() + k1 * (1 + sin_abs_x())) / 3;
    };
    auto mean_gr = [&]() __attribute__((always_inline)) { return (k2 * ab(X) * ab(Y) * (1 + cs(R)) + wave_gr() + k2 * (1 + cos_abs_y())) / 3; };
    auto cos_xr = [&]() __attribute__((always_inline)) { return k3 * (1 + sin_cos_x()) * (1 + sin_f1()) * cs(X * R); };
    auto ring_gr = [&]() __attribute__((always_inline)) { return k2 * (1 + cos_y()) * (1 + cs(R)); };
    auto angle_bl = [&]() __attribute__((always_inline)) { return Int(k3 * (1 + sin_f1())); };

    switch (selector(tip)) {
    case 1:
        re = k1 * (1 + sn(Real(n1) * R));
        gr = k2 * (1 + cs(Real(n2) * R));
        bl = angle_bl();
        break;
    case 2:
        re = k1 * (1 + sn(Real(n3) * R));
        gr = k2 * (1 + cs(Real(n2) * R)) * log_term();
        bl = angle_bl();
        break;
    case 3:
        re = R * n1 * n3;
        gr = k2 * (1 + cs(Real(n2) * R));
        bl = angle_bl();
        break;
    case 4:
        re = Int(R * n1 * n3 * sn(Real(f2) * FI));
        gr = k2 * (1 + cs(Real(n2) * R));
        bl = Int(k3 * (1 + sin_f1()) * (1 + cs(Real(f2) * R)));
        break;
    case 5:
        rt::memo::sin_cos_ahead(r_);
        re = k1 * (1 + sn(R)) * sin_f1();
        gr = k2 * (1 + cs(R)) * (1 + cs(R));
        bl = k3 * (1 + sn(cs(R))) * (1 + sin_f1());
        break;
    case 6:
        re = k1 * (1 + sin_x()) * sin_f1() * cos_y();
        gr = ring_gr();
        bl = k3 * (1 + sin_cos_x()) * (1 + sin_f1()) * sin_y();
        break;
    case 7:
        re = k1 * (1 + sin_x()) * sin_f1() * sn(X + R);
        gr = ring_gr();
        bl = cos_xr();
        break;
    case 8:
        re = Real(ba1) * (1 + sn(R)) * sin_f1() * (1 + sin_abs_x());
        gr = wave_gr() * (1 + cos_abs_y());
        bl = Real(ba3) * (1 + sin_cos_x()) * (1 + sin_f1()) * cs(X * R);
        break;
    case 9:
        re = fold_re();
        gr = fold_gr();
        bl = fold_bl();
        break;
    case 10:
        rt::memo::sin_cos_ahead(r_);
        re = mean_re();
        gr = mean_gr();
        bl = (k3 * ab(Y) * R * (1 + cos_sin_x()) + Real(ba3) * (1 + sin_cos_x()) * (1 + sin_f1()) + k3 * cs(X * R)) / 3;
        break;
    case 11:
        re = X * X * R;
        gr = fold_gr();
        bl = fold_bl();
        break;
    case 12:
        re = Y * X * R;
        gr = mean_gr();
        bl = fold_bl();
        break;
    case 13:
        re = (Y + R) * X * (2 + sn(FI));
        gr = wave_gr() * (1 + cos_abs_y());
        bl = cos_xr();
        break;
    case 14:
        rt::memo::sin_cos_ahead(r_);
        re = mean_re();
        gr = ring_gr();
        bl = (Y + R) * X * (2 + sn(FI + R));
        break;
    case 15:
        re = cos_xr();
        gr = (Y + R) * X * (2 + sn(X * R));
        bl = fold_re();
        break;
    case 16:
        re = k3 * (1 + sin_cos_x()) * (1 + sin_f1()) * sin_y() / (R + ab(X / Y));
        gr = wave_gr() * (1 + cs(ab(Y * FI)));
        bl = ring_gr() / ln(2 + R);
        break;
    case 17:
        re = k1 * (1 + sn(Real(n1) * R)) - k2 * (1 + cs(Real(n2) * R));
        gr = fold_gr();
        bl = cos_xr();
        break;
    case 18:
        re = fold_re();
        gr = fold_bl();
        bl = pw(X + Y + R, 1 + sin_f1());
        break;
    case 19:
        re = fold_re();
        gr = fold_bl();
        bl = Real(ba4);
        break;
    case 20:
        re = cos_xr() + ring_gr();
        gr = Real(ba4);
        bl = Real(ba5);
        break;
    }
    return {re.real(), gr.real(), bl.real()};
}

[[gnu::always_inline]] inline void Form1::mirror_colour_combiner() {
    store_level(combined_level(x, y, r, re, gr, bl, axis_at(x, y, i, j)));
}

[[gnu::always_inline]] inline void Form1::store_level(Real level) {
    set(ba, level);
    if (when(Real(ba) < 0)) ba = 0;
}

Real Form1::combined_level(Real x_, Real y_, Real r_, Real re_, Real gr_, Real bl_, axis_point axes) const {
    using chain::Chain, chain::ab, chain::sn, chain::cs, chain::ln, chain::ex, chain::pw, chain::sqr;
    const Chain X = x_, Y = y_, R = r_, RE = re_, GR = gr_, BL = bl_;
    return [&]() -> Chain {
    switch (selector(barv)) {
    case 1: return RE + GR + BL;
    case 2: return RE + GR + BL * sn(BL / baf01);
    case 3: return RE + GR * sn(R * baf02) + BL * cs(BL / baf03);
    case 4: return (RE + BL) * (1 + cs(Real(n5) * R)) + GR;
    case 5: return (RE + GR) * (1 + sn(BL / baf03)) * ln(1 + R);
    case 6: return (RE + GR + BL) * ln(1 + R);
    case 7: return pw(ab(RE + GR + BL), ln(Real(fak01) + R));
    case 8: return (RE + GR + BL) * ab(sn(cs(R)));
    case 9: return (RE + GR + BL) * ab(1 + sn(cs(R)));
    case 10: return (RE + GR) * ab(1 + sn(cs(R))) + BL * sn(R);
    case 11: return RE + GR + BL + sqr(ab(GR * ex(1 + sn(R))));
    case 12: return RE + GR + BL + sqr(ab(X * Y));
    case 13: return ab(RE * X * Y) + GR + BL;
    case 14: return RE + GR + BL + Real(baf03) * X;
    case 15: return RE + GR + BL + Real(baf03) * Y;
    case 16: return RE * X + GR * Y + BL * R;
    case 17:
        return RE * axes.x.term<sin_abs>([&] { return sn(ab(X)); }) +
               GR * axes.y.term<cos_abs>([&] { return cs(ab(Y)); }) + BL * sn(R);
    case 18: return (RE + GR + BL) * ab(X / Y);
    case 19: return (RE + GR) * ab(X) + (GR + BL) * ab(Y) + RE;
    case 20: return RE + GR + BL + ab(X * Y) * 100;
    }
    return Real::fail();
    }().real();
}

[[gnu::always_inline]] inline void Form1::mirror_strip_position() {
    poz = 1;
    poz_set = true;
    set(pozic, Int(Real(ba) * p2));
}

[[gnu::always_inline]] inline void Form1::plot_mirror_pixel() {
    pozic = clamped_row(pozic);
    // A strip pixel is always a colour value, so taking it apart into red, green
    // and blue and joining them again gives the same colour back.
    const uint32_t colour = palette_strip.get(10, static_cast<int>(pozic) + 10);
    bool placed = false;
    if (place_point(i, j, ix, jy, rr, placed)) canvas.put(canvas.px(ix), canvas.py(jy), colour);
}

[[gnu::always_inline]] inline bool Form1::place_point(double pi, double pj, double& pix, double& pjy, double& prr,
                                                      bool& placed) const {
    placed = set(pix, Real(pi) + xx);
    placed &= set(pjy, Real(pj) + yy);
    const chain::Chain dx = chain::Chain(pix) - cx, dy = chain::Chain(pjy) - cy;
    placed &= set(prr, chain::sqr(dx * dx + dy * dy).real());
    return when(Real(prr) <= Real(0.5) * pattern_sir);
}

void Form1::compute_mirror_pixel() {
    rt::memo::count_position();
    set(r, radius(x, y));
    set(fi, angle(x, y));
    mirror_pattern_formula();
    mirror_colour_combiner();
    mirror_strip_position();
    plot_mirror_pixel();
}

}  // namespace amblique
