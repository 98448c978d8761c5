// One pattern: its parameters, the order its points are visited in, and the
// per-point formula, combiner, strip look-up and disc clip. Statements that fail
// are skipped and their fields keep the previous point's values.
#include <QPushButton>
#include <QString>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "frame/signature.h"
#include "platform/call_memo.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/numeric_chain.h"
#include "platform/random.h"
#include "platform/work_ahead.h"
#include "programs/amblique/amblique.h"
#include "programs/amblique/visit_orders.h"

namespace amblique {

using rt::Int;
using rt::Real;
using rt::set;
using rt::when;

namespace {
Real rnd() { return Real(rt::rnd()); }

// The noise's colour from its draw; false where it fails.
bool noise_colour(float draw, uint32_t& argb) {
    const Real colour = rt::to_i32(Real(draw) * 16777215);
    if (!colour.ok()) return false;
    argb = rt::to_argb(static_cast<long>(colour.v));
    return true;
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

// The points handed to the pool at once.
constexpr long kPointBatch = 32768;

[[gnu::always_inline]] inline Real pattern_x(double i, double size, double polx) {
    // The scale first, so a size of 0 fails instead of giving infinities.
    return (Real(i) - Real(size) / 2) / (Real(size) / (2 * Real(polx)));
}
[[gnu::always_inline]] inline Real pattern_y(double j, double size, double poly) {
    return (Real(size) / 2 - Real(j)) / (Real(size) / (2 * Real(poly)));
}

// ba after its clamp: no lower than 0.
double non_negative(double ba) {
    if (when(Real(ba) < 0)) ba = 0;
    return ba;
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

// What a point worked out ahead says of itself (point_plot::at past the canvas's
// pixels): it plots nothing; it is stepped in order.
constexpr uint32_t kOutside = 0xFFFFFFFE, kInOrder = 0xFFFFFFFF;

// A point's column and row in one number that is not negative (a held position),
// for its late write. Every order visits whole numbers far inside 30 bits; a point
// that would not pack is stepped in order.
constexpr double kPackedReach = 1 << 30;
bool packs(double i, double j) {
    auto fits = [](double v) { return v > -kPackedReach && v < kPackedReach && v == std::floor(v); };
    return fits(i) && fits(j);
}
long pack(double i, double j) {
    return static_cast<long>(static_cast<uint64_t>(i + kPackedReach) << 32 | static_cast<uint64_t>(j + kPackedReach));
}
void unpack(long p, double& i, double& j) {
    i = static_cast<double>(static_cast<uint64_t>(p) >> 32) - kPackedReach;
    j = static_cast<double>(static_cast<uint64_t>(p) & 0xFFFFFFFFu) - kPackedReach;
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

// Where a point whose statements all take plots, worked out ahead: `at` is the
// pixel's index in the canvas's bits and `argb` the strip's colour for it, or `at` is
// kOutside (the disc does not take the point, or it lands off the canvas). A point
// with a statement that fails reads what the point before it left: kInOrder, and
// its step works it out in order.
struct Form1::point_plot {
    uint32_t at = kInOrder, argb = 0;
};

// The points of a pattern, handed in as the order visits them (rt::WorkQueue). The
// pool works out where each plots with the functions its statements call; the steps
// run in order, and the queue steps what it holds before a handler runs, so that a
// handler finds the fields and the canvas the point-by-point pattern leaves.
struct Form1::point_work {
    struct Queued {
        double i, j;
    };
    using Terms = point_plot;
    static constexpr rt::QueueHooks kHooks{.across_yields = true};

    point_work(Form1& f, bool kept) : form(f), kept_axes(kept), late([this](long p) { write_fields(p); }) {}
    Form1& form;
    const bool kept_axes;  // the order reads its coordinates from the tables per column and row
    // A point that only plots leaves its fields unwritten: those of the last one are
    // written where something reads them. Made before the queue (see across_yields).
    // The steps write it at every point: a line of its own, apart from what the pool reads.
    alignas(64) rt::LateWrite late;

    double position_ns() const { return 600; }
    void work_out(rt::WorkSlot<Queued, Terms>* batch, long lo, long hi) const {
        const Form1& f = form;
        for (long k = lo; k < hi; ++k) batch[k].terms = f.plot_of(batch[k].queued.i, batch[k].queued.j);
    }
    static bool known(const Terms& t) { return t.at != kInOrder; }
    void step(const Queued& q, const Terms* t) {
        if (t) {
            rt::memo::count_position();
            late.hold(pack(q.i, q.j));
            if (t->at != kOutside) {
                // Not through put(): the pool reads the canvas's size and scale meanwhile.
                const_cast<uint32_t*>(std::as_const(form.canvas).row(0))[t->at] = t->argb;
                form.canvas.mark_dirty();
            }
            return;
        }
        late.write();  // the point reads what the one before left
        form.step_point(q.i, q.j, kept_axes);
    }
    // All the point's statements take, so stepping it again in order writes its fields.
    // It plots again too, the colour its pixel holds: the late write comes before
    // anything else draws on the canvas (a handler, the signature band).
    void write_fields(long p) {
        double i = 0, j = 0;
        unpack(p, i, j);
        form.step_point(i, j, false);
    }
};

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
    point_work work(*this, order <= 2);
    rt::WorkQueue<point_work> points(work, kPointBatch);
    auto point = [&](double ci, double cj) { points.push({ci, cj}); };
    auto yield = [&] {
        rt::do_events();
        return generation_ == mine;
    };
    bool finished = true;
    if (order == 2) {
        finished = visit_rings(w, h, yield, point, [&](double k) {
            if (k != 400) return;
            // The band goes over every point before it, and under every point after.
            points.flush();
            work.late.write();
            frame::sign_image_current_name(canvas, vis1, imeslike);
        });
    } else if (order == 3 || order == 4) {
        if (!prepare_cells(cells_, w, h)) {
            refuse_size(w);
        } else if (order == 3) {
            finished = visit_shuffled(cells_, yield, point);
        } else {
            // Noise at the raw positions, then the pattern with no yields.
            finished = visit_shuffled(
                cells_, yield,
                [&](double ci, double cj) {
                    i = ci;
                    j = cj;
                    rt::memo::count_position();
                    uint32_t argb = 0;
                    if (noise_colour(rt::rnd(), argb)) canvas.put(static_cast<int>(ci), static_cast<int>(cj), argb);
                },
                [&](uint32_t column, uint32_t row) { pixel_soon(canvas, column, row); }, 2);
            if (finished) {
                prepare_cells(cells_, w, h);
                uint32_t count = 0;
                visit_shuffled(cells_, [] { return true; }, [&](double ci, double cj) {
                    point(ci, cj);
                    if (++count % kProgressEvery == 0) rt::show_progress();
                });
            }
        }
    } else {
        finished = visit_columns(w, h, yield, point);
    }
    points.flush();
    work.late.write();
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
    column_x_.make(pattern_sir, {polx}, [&](double k) { return pattern_x(k, pattern_sir, polx); });
    row_y_.make(pattern_vis, {poly}, [&](double k) { return pattern_y(k, pattern_vis, poly); });
    const Real* kept_x = column_x_.find(i);
    const Real* kept_y = row_y_.find(j);
    set(x, kept_x ? *kept_x : pattern_x(i, pattern_sir, polx));
    set(y, kept_y ? *kept_y : pattern_y(j, pattern_vis, poly));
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

[[gnu::always_inline]] inline void Form1::mirror_pattern_formula() {
    const mirror_terms t = pattern_terms(x, y, r, fi, axis_at(x, y, i, j));
    // Three statements: each channel keeps the previous point's value when it fails.
    set(re, t.re);
    set(gr, t.gr);
    set(bl, t.bl);
}


[[gnu::always_inline]] inline void Form1::mirror_colour_combiner() {
    set(ba, combined_level(x, y, r, re, gr, bl, axis_at(x, y, i, j)));
    ba = non_negative(ba);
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

[[gnu::always_inline]] inline Real Form1::strip_row(double ba_) const { return Int(Real(ba_) * p2); }

[[gnu::always_inline]] inline uint32_t Form1::strip_colour(double row) const {
    // A strip pixel is always a colour value, so taking it apart into red, green
    // and blue and joining them again gives the same colour back.
    return palette_strip.get(10, static_cast<int>(row) + 10);
}

[[gnu::always_inline]] inline void Form1::mirror_strip_position() {
    poz = 1;
    poz_set = true;
    set(pozic, strip_row(ba));
}

[[gnu::always_inline]] inline void Form1::plot_mirror_pixel() {
    pozic = clamped_row(pozic);
    const uint32_t colour = strip_colour(pozic);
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

void Form1::step_point(double ci, double cj, bool kept_axes) {
    i = ci;
    j = cj;
    if (kept_axes) kept_pattern_coordinates();
    else pattern_coordinates();
    compute_mirror_pixel();
}

// compute_mirror_pixel's statements on the values the point's own statements give.
// Where every one of them takes, nothing the point leaves depends on the point
// before it, so its pixel and colour are those of the point-by-point pattern.
Form1::point_plot Form1::plot_of(double pi, double pj) const {
    const Real X = pattern_x(pi, pattern_sir, polx), Y = pattern_y(pj, pattern_vis, poly);
    if (X.failed() || Y.failed()) return {};
    const Real R = radius(X.v, Y.v), FI = angle(X.v, Y.v);
    if (R.failed() || FI.failed()) return {};
    const axis_point axes = axis_at(X, Y, pi, pj);
    const mirror_terms t = pattern_terms(X, Y, R, FI, axes);
    if (t.re.failed() || t.gr.failed() || t.bl.failed()) return {};
    const Real level = combined_level(X, Y, R, t.re, t.gr, t.bl, axes);
    if (level.failed()) return {};
    const Real row = strip_row(non_negative(level.v));
    double ix_ = 0, jy_ = 0, rr_ = 0;
    bool placed = false;
    const bool inside = place_point(pi, pj, ix_, jy_, rr_, placed);
    if (row.failed() || !placed || !packs(pi, pj)) return {};
    const int px = canvas.px(ix_), py = canvas.py(jy_);
    if (!inside || !canvas.inside(px, py)) return {kOutside, 0};
    return {static_cast<uint32_t>(canvas.row(py) - canvas.row(0) + px), strip_colour(clamped_row(row.v))};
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
