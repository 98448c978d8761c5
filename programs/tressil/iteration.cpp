// The escape-time iteration and its deformation factors. Both run under the rule
// that a failing statement is skipped and its target keeps its value.
#include <cmath>

#include "platform/lanes.h"
#include "programs/tressil/tressil.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tressil {

using rt::Real;
using rt::set;
using rt::sn;
using rt::when;

void Form1::deformation_factor() {
    const Real sel = rt::to_i16(fak00);
    // A selector out of range ends the routine without a factor, like a failing one.
    if (sel.failed() || sel.v < 0 || sel.v > 255) return;
    set(fak, Iteration::factor_of(static_cast<int>(sel.v), {n, dn1, zi, zr, ci, r1, r2, r3}));
}

// The selectors whose factor moves with the step (n, z), by their own formulas:
// 6..9, 11, 18..22 and 24.
// Each is the sine of plain sums, products and quotients, unchecked: a step that
// would fail (a result not finite, a division by 0) gives an infinity or NaN,
// which no later sum, product or quotient makes finite again and whose sine is
// NaN. So the factor fails exactly where the checked formula does, and is the same
// double where it does not, without a test at every operation of every step.
[[gnu::always_inline]] inline Real Iteration::moving_factor(int selector, const FactorInputs& in) {
    const double nn = in.n;
    const double zi = in.zi, zr = in.zr, ci = in.ci, r1 = in.r1, r2 = in.r2, r3 = in.r3;
    double x;
    switch (selector) {
        case 6: x = nn + zi; break;
        case 7: x = nn + zr; break;
        case 8:
        case 9: x = nn + ci; break;
        case 11: x = nn / r1; break;
        case 18: x = nn * r1; break;
        case 19: x = nn * r1 * r2; break;
        case 20: x = nn * r1 * r2 * r3; break;
        case 21: x = nn * r1 / r2; break;
        case 22: x = nn * r1 / r2 / r3; break;
        default: x = r1 / nn; break;  // 24
    }
    return rt::checked(std::sin(x));
}

inline Real Iteration::factor_of(int selector, const FactorInputs& in) {
    const Real nn = in.n, d = in.dn1;
    const double r1 = in.r1, r2 = in.r2, r3 = in.r3;
    Real k;
    switch (selector) {
        case 2: k = sn(nn); break;
        case 3: k = sn(nn * d); break;
        case 4: k = sn(nn / d); break;
        case 5: k = sn(nn + d); break;
        case 10: k = rt::ln(nn / d); break;
        case 12: k = sn(rt::tn(nn)); break;
        case 13: k = sn(rt::cs(rt::tn(nn))); break;
        case 14: k = sn(rt::cs(rt::tn(rt::ln(nn)))); break;
        case 15: k = rt::cs(d / nn); break;
        case 16: k = rt::cs(nn); break;
        case 17: k = rt::ln(nn); break;
        case 23: k = sn(Real(r1) / r2 / r3); break;
        case 25: k = sn(Real(r1) * d); break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 11:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 24: k = moving_factor(selector, in); break;
        default: k = 1; break;  // 0, 1 and 26..255
    }
    return k;
}

namespace {
inline bool finite(double d) { return std::isfinite(d); }
// The loop's bound counts as passed when it cannot be evaluated (beyond double range).
inline bool within(double bound) { return !finite(bound) || bound < 4; }
// Selectors whose factor depends on n and dn1 alone, and those fixed for a point.
bool by_n_alone(int sel) { return sel <= 5 || sel == 10 || (sel >= 12 && sel <= 17) || sel > 25; }
bool by_point_alone(int sel) { return sel == 23 || sel == 25; }
}  // namespace

void Iteration::tabulate_factors() {
    // The very routine gives the tables, so they hold the same doubles it gives.
    for (int sel = 0; sel < kTabulated; ++sel) {  // row 26 stands for 26..255
        if (!by_n_alone(sel)) continue;
        for (int k = 1; k <= 100; ++k) {
            const Real v = factor_of(sel, {k, dn1_, 0, 0, 0, 0, 0, 0});
            factor_ok_[sel][k] = v.ok();
            factor_by_n_[sel][k] = v.ok() ? v.v : std::numeric_limits<double>::quiet_NaN();
        }
    }
    factor_dn1_ = dn1_;
}

Iteration::FactorPlan Iteration::plan_factor(double selector) const {
    FactorPlan p;
    p.selector = selector;
    const Real sel = rt::to_i16(selector);
    if (sel.failed() || sel.v < 0 || sel.v > 255) {
        p.kind = FactorPlan::Keep;
        return p;
    }
    const int k = static_cast<int>(sel.v);
    p.row = k;
    if (by_n_alone(k)) {
        p.kind = FactorPlan::ByN;
        p.row = k > 25 ? kTabulated - 1 : k;
        p.selector_int = k;
    } else if (by_point_alone(k)) {
        p.kind = FactorPlan::ByPoint;
    } else {
        p.kind = FactorPlan::PerStep;
    }
    return p;
}

void Iteration::prepare(double tip, double fak01, double fak02, double dn1, double escfak1) {
    const Real sel = rt::to_i16(tip);
    type_ = sel.failed() ? 1 : static_cast<int>(sel.v);
    dn1_ = dn1;
    escfak1_ = escfak1;
    if (type_ == 2 || type_ == 12) {
        if (factor_dn1_ != dn1) tabulate_factors();
        p1_ = plan_factor(fak01);
        p2_ = plan_factor(fak02);
    }
}

void Form1::prepare_iteration() { iteration_.prepare(tip, fak01, fak02, dn1, escfak1); }

// One point's iteration of types 2 and 12, a step at a time, so that several
// points can take turns: their factors' libm calls do not wait on each other.
// Each statement stores only a finite result. The bodies have no division, so a
// finite end result means every intermediate step was finite too.
struct Iteration::FactorLane {
    double Zr, Zi, Zr2, Zi2, Cr, Ci;
    int32_t N;
    FactorInputs f;
    Real point1, point2;  // factors fixed for the point
    PointResult r;
};

inline void Iteration::start_lane(FactorLane& l, const PointInput& in, double fak_in) const {
    l.Zr = in.zr, l.Zi = in.zi, l.Zr2 = in.zr2, l.Zi2 = in.zi2, l.Cr = in.cr, l.Ci = in.ci;
    l.N = in.n;
    l.f = {in.n, dn1_, in.zi, in.zr, in.ci, in.r1, in.r2, in.r3};
    // A factor fixed for the point, by the selector's own formula.
    auto by_point = [&](const FactorPlan& p) { return p.kind == FactorPlan::ByPoint ? factor_of(p.row, l.f) : Real(); };
    l.point1 = by_point(p1_);
    l.point2 = by_point(p2_);
    l.r = PointResult{};
    l.r.fak = fak_in;
}

inline bool Iteration::lane_going(const FactorLane& l) const {
    return l.N < 100 && within(type_ == 12 ? l.Zr2 * l.Zi2 : l.Zr2 + l.Zi2);
}

template <int Kind>
[[gnu::always_inline]] inline void Iteration::lane_factor(FactorLane& l, const FactorPlan& p, const Real& at_point) const {
    Real v;
    if constexpr (Kind == FactorPlan::Keep) {
        return;
    } else if constexpr (Kind == FactorPlan::ByN) {
        if (l.N < 1 || l.N > 100) {
            l.f.n = l.N;
            v = factor_of(p.selector_int, l.f);
        } else {
            v = factor_ok_[p.row][l.N] ? Real(factor_by_n_[p.row][l.N]) : Real::fail();
        }
    } else if constexpr (Kind == FactorPlan::ByPoint) {
        v = at_point;
    } else {
        l.f.n = l.N;
        l.f.zr = l.Zr;
        l.f.zi = l.Zi;
        v = moving_factor(p.row, l.f);
    }
    if (v.ok()) {
        l.r.fak = v.v;
        l.r.fak_set = true;
    }
}

template <int Kind1, int Kind2>
inline void Iteration::lane_step(FactorLane& l) const {
    // The factor as a statement reads it; before the point set one, it is the one
    // the previous point left.
    auto fak = [&] {
        l.r.needs_fak_in |= !l.r.fak_set;
        return l.r.fak;
    };
    double a;
    if (finite(a = l.Zr * l.Zr)) l.Zr2 = a;
    if (finite(a = l.Zi * l.Zi)) l.Zi2 = a;
    lane_factor<Kind1>(l, p1_, l.point1);
    if (finite(a = 2 * l.Zi * l.Zr + l.Ci * fak())) l.Zi = a;
    lane_factor<Kind2>(l, p2_, l.point2);
    if (finite(a = l.Zr2 - l.Zi2 + l.Cr * fak())) l.Zr = a;
    ++l.N;
    l.r.stepped = true;
}

// Calls f with the two factor plans' kinds as compile-time constants, so that a
// step has no choice of kind left in it.
template <class F>
inline void Iteration::with_factor_kinds(F&& f) const {
    auto second = [&]<int Kind1>() {
        switch (p2_.kind) {
            case FactorPlan::ByN: f.template operator()<Kind1, FactorPlan::ByN>(); break;
            case FactorPlan::ByPoint: f.template operator()<Kind1, FactorPlan::ByPoint>(); break;
            case FactorPlan::PerStep: f.template operator()<Kind1, FactorPlan::PerStep>(); break;
            case FactorPlan::Keep: f.template operator()<Kind1, FactorPlan::Keep>(); break;
        }
    };
    switch (p1_.kind) {
        case FactorPlan::ByN: second.template operator()<FactorPlan::ByN>(); break;
        case FactorPlan::ByPoint: second.template operator()<FactorPlan::ByPoint>(); break;
        case FactorPlan::PerStep: second.template operator()<FactorPlan::PerStep>(); break;
        case FactorPlan::Keep: second.template operator()<FactorPlan::Keep>(); break;
    }
}

inline void Iteration::finish_lane(FactorLane& l, PointResult& out) const {
    out = l.r;
    out.zr = l.Zr, out.zi = l.Zi, out.zr2 = l.Zr2, out.zi2 = l.Zi2;
    out.n = l.N;
}

PointResult Iteration::point(const PointInput& in, double fak_in) const {
    PointResult r;
    if (type_ == 2 || type_ == 12) {
        FactorLane l;
        start_lane(l, in, fak_in);
        with_factor_kinds([&]<int Kind1, int Kind2>() {
            while (lane_going(l)) lane_step<Kind1, Kind2>(l);
        });
        finish_lane(l, r);
        return r;
    }
    double Zr = in.zr, Zi = in.zi, Zr2 = in.zr2, Zi2 = in.zi2, a;
    const double Cr = in.cr, Ci = in.ci;
    int32_t N = in.n;
    r.fak = fak_in;
    if (type_ == 10) {
        // The bound's deformation is fixed for the point.
        const Real bend = sn(Real(escfak1_) * in.fi1);
        while (N < 100 && (bend.failed() || within(Zr2 + Zi2 * bend.v))) {
            if (finite(a = 2 * Zi * Zr + Ci)) Zi = a;
            if (finite(a = Zr2 - Zi2 + Cr)) Zr = a;
            ++N;
            if (finite(a = Zr * Zr)) Zr2 = a;
            if (finite(a = Zi * Zi)) Zi2 = a;
        }
    } else {
        while (N < 100 && within(Zr2 + Zi2)) {
            if (finite(a = Zr * Zr)) Zr2 = a;
            if (finite(a = Zi * Zi)) Zi2 = a;
            if (finite(a = 2 * Zi * Zr + Ci)) Zi = a;
            if (finite(a = Zr2 - Zi2 + Cr)) Zr = a;
            ++N;
        }
    }
    r.zr = Zr;
    r.zi = Zi;
    r.zr2 = Zr2;
    r.zi2 = Zi2;
    r.n = N;
    return r;
}

// Points take turns a step each; a lane whose point is done takes the next.
template <int Kind1, int Kind2>
void Iteration::iterate_lanes(const PointInput* in, PointResult* out, long count, double fak_in) const {
    constexpr int kLanes = 4;
    FactorLane lane[kLanes];
    long point[kLanes], next = 0;
    int busy = 0;
    for (int l = 0; l < kLanes && next < count; ++l, ++busy) {
        point[l] = next;
        start_lane(lane[l], in[next++], fak_in);
    }
    while (busy > 0) {
        for (int l = 0; l < busy;) {
            if (lane_going(lane[l])) {
                lane_step<Kind1, Kind2>(lane[l]);
                ++l;
                continue;
            }
            finish_lane(lane[l], out[point[l]]);
            if (next < count) {
                point[l] = next;
                start_lane(lane[l], in[next++], fak_in);
            } else {
                // The last busy lane takes this one's place.
                --busy;
                lane[l] = lane[busy];
                point[l] = point[busy];
            }
        }
    }
}

#if defined(__x86_64__)
namespace {
typedef double v4d __attribute__((vector_size(32)));
typedef long long v4m __attribute__((vector_size(32)));  // a lane's test: all bits or none

// Three vectors in flight, so that one's latency is hidden behind the others.
constexpr int kQuads = 3, kQuadLanes = 4 * kQuads;

// The lanes' state, in memory: a step loads and stores a vector of each field.
struct QuadLanes {
    alignas(32) double zr[kQuadLanes], zi[kQuadLanes], zr2[kQuadLanes], zi2[kQuadLanes];
    alignas(32) double cr[kQuadLanes], ci[kQuadLanes], n[kQuadLanes], fak[kQuadLanes];
    alignas(32) double bend[kQuadLanes], point1[kQuadLanes], point2[kQuadLanes];
    alignas(32) long long set[kQuadLanes], needs[kQuadLanes];
};

#define RIDOR_AVX2 __attribute__((target("avx2"), always_inline)) inline
#define RIDOR_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

RIDOR_AVX2 v4d load(const double* p) { return *reinterpret_cast<const v4d*>(p); }
RIDOR_AVX2 v4m load(const long long* p) { return *reinterpret_cast<const v4m*>(p); }
RIDOR_AVX2 void store(double* p, v4d v) { *reinterpret_cast<v4d*>(p) = v; }
RIDOR_AVX2 void store(long long* p, v4m v) { *reinterpret_cast<v4m*>(p) = v; }
RIDOR_AVX2 v4m finite4(v4d a) { return (a - a) == 0.0; }
RIDOR_AVX2 v4m within4(v4d bound) { return ~finite4(bound) | (bound < 4.0); }
RIDOR_AVX2 unsigned lanes_of(v4m m) { return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m))); }
// The table's entries at n, each lane's own; a lane past the table (one that holds
// no point) reads its last entry.
RIDOR_AVX2 v4d by_n(const double* table, v4d n) {
    const v4d last = {100, 100, 100, 100};
    const v4d at = n < last ? n : last;
    const __m128i index = _mm256_cvttpd_epi32(reinterpret_cast<__m256d>(at));
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return reinterpret_cast<v4d>(_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, all, 8));
}
}  // namespace

bool Iteration::quads_apply() const {
    const bool avx2 = rt::lanes_at_least(rt::Lanes::avx2);
    const bool factors = type_ == 2 || type_ == 12;
    return avx2 && (!factors || (p1_.kind != FactorPlan::PerStep && p2_.kind != FactorPlan::PerStep));
}

// Each lane runs the scalar loop's statements in their order, each stored only when
// finite, and leaves the loop on its own test; a lane whose point is done hands its
// result out and takes the next point at once.
template <int Type, int Kind1, int Kind2>
__attribute__((target("avx2"))) void Iteration::iterate_quads(const PointInput* in, PointResult* out, long count,
                                                             double fak_in) const {
    constexpr bool factors = Type == 2 || Type == 12;
    constexpr bool tables = factors && (Kind1 == FactorPlan::ByN || Kind2 == FactorPlan::ByN);
    const double* table1 = factor_by_n_[p1_.row];
    const double* table2 = factor_by_n_[p2_.row];
    QuadLanes s;
    long taken[kQuadLanes];  // the point in each lane
    int32_t first_n[kQuadLanes];
    long next = 0;
    // The next point into lane l; false where none is left (the lane stays empty: at
    // 0, past the loop's end).
    auto start = [&](int l) RIDOR_AVX2_LAMBDA {
        while (next < count) {
            const PointInput& a = in[next];
            if (tables && a.n < 1) {  // before the tables: the scalar loop
                out[next++] = point(a, fak_in);
                continue;
            }
            s.zr[l] = a.zr, s.zi[l] = a.zi, s.zr2[l] = a.zr2, s.zi2[l] = a.zi2, s.cr[l] = a.cr, s.ci[l] = a.ci;
            s.n[l] = a.n;
            s.fak[l] = fak_in;
            s.set[l] = s.needs[l] = 0;
            if constexpr (Type == 10) s.bend[l] = sn(Real(escfak1_) * a.fi1).v;
            if constexpr (factors) {
                const FactorInputs f{a.n, dn1_, a.zi, a.zr, a.ci, a.r1, a.r2, a.r3};
                s.point1[l] = Kind1 == FactorPlan::ByPoint ? factor_of(p1_.row, f).v : 0;
                s.point2[l] = Kind2 == FactorPlan::ByPoint ? factor_of(p2_.row, f).v : 0;
            }
            first_n[l] = a.n;
            taken[l] = next++;
            return true;
        }
        s.zr[l] = s.zi[l] = s.zr2[l] = s.zi2[l] = s.cr[l] = s.ci[l] = s.fak[l] = s.bend[l] = 0;
        s.point1[l] = s.point2[l] = 0;
        s.set[l] = s.needs[l] = 0;
        s.n[l] = 100;
        return false;
    };
    auto finish = [&](int l) RIDOR_AVX2_LAMBDA {
        PointResult& r = out[taken[l]];
        r = PointResult{};
        r.zr = s.zr[l], r.zi = s.zi[l], r.zr2 = s.zr2[l], r.zi2 = s.zi2[l];
        r.n = static_cast<int32_t>(s.n[l]);
        r.fak = s.fak[l];
        r.fak_set = s.set[l] != 0;
        r.needs_fak_in = s.needs[l] != 0;
        r.stepped = factors && r.n != first_n[l];
    };
    auto going = [&](int o) RIDOR_AVX2_LAMBDA {
        const v4d zr2 = load(s.zr2 + o), zi2 = load(s.zi2 + o);
        v4m bound;
        if constexpr (Type == 12) bound = within4(zr2 * zi2);
        else if constexpr (Type == 10) bound = ~finite4(load(s.bend + o)) | within4(zr2 + zi2 * load(s.bend + o));
        else bound = within4(zr2 + zi2);
        return lanes_of((load(s.n + o) < 100.0) & bound);
    };
    // A factor's statement: a finite factor becomes the one the steps read.
    auto take_factor = [&]<int Kind>(v4d& fak, v4m& set, v4d n, const double* table, const double* at_point)
                           RIDOR_AVX2_LAMBDA {
        if constexpr (Kind == FactorPlan::ByN || Kind == FactorPlan::ByPoint) {
            const v4d v = Kind == FactorPlan::ByN ? by_n(table, n) : load(at_point);
            const v4m ok = finite4(v);
            fak = ok ? v : fak;
            set |= ok;
        }
    };
    auto step = [&](int o) RIDOR_AVX2_LAMBDA {
        v4d zr = load(s.zr + o), zi = load(s.zi + o), zr2 = load(s.zr2 + o), zi2 = load(s.zi2 + o);
        const v4d cr = load(s.cr + o), ci = load(s.ci + o), n = load(s.n + o);
        v4d a;
        if constexpr (Type == 10) {
            a = 2 * zi * zr + ci;
            zi = finite4(a) ? a : zi;
            a = zr2 - zi2 + cr;
            zr = finite4(a) ? a : zr;
            a = zr * zr;
            zr2 = finite4(a) ? a : zr2;
            a = zi * zi;
            zi2 = finite4(a) ? a : zi2;
        } else {
            a = zr * zr;
            zr2 = finite4(a) ? a : zr2;
            a = zi * zi;
            zi2 = finite4(a) ? a : zi2;
            if constexpr (factors) {
                v4d fak = load(s.fak + o);
                v4m set = load(s.set + o);
                take_factor.template operator()<Kind1>(fak, set, n, table1, s.point1 + o);
                // The step reads the factor: before the point set one, the previous point's.
                store(s.needs + o, load(s.needs + o) | ~set);
                a = 2 * zi * zr + ci * fak;
                zi = finite4(a) ? a : zi;
                take_factor.template operator()<Kind2>(fak, set, n, table2, s.point2 + o);
                a = zr2 - zi2 + cr * fak;
                zr = finite4(a) ? a : zr;
                store(s.fak + o, fak);
                store(s.set + o, set);
            } else {
                a = 2 * zi * zr + ci;
                zi = finite4(a) ? a : zi;
                a = zr2 - zi2 + cr;
                zr = finite4(a) ? a : zr;
            }
        }
        store(s.zr + o, zr), store(s.zi + o, zi), store(s.zr2 + o, zr2), store(s.zi2 + o, zi2);
        store(s.n + o, n + 1.0);
    };
    unsigned live = 0;
    for (int l = 0; l < kQuadLanes; ++l)
        if (start(l)) live |= 1u << l;
    while (live) {
        for (int o = 0; o < kQuadLanes; o += 4) {
            for (unsigned leaving; (leaving = (live >> o & 15u) & ~going(o)) != 0;) {
                while (leaving) {
                    const int l = o + __builtin_ctz(leaving);
                    leaving &= leaving - 1;
                    finish(l);
                    if (!start(l)) live &= ~(1u << l);
                }
            }
            step(o);
        }
    }
}

#undef RIDOR_AVX2
#undef RIDOR_AVX2_LAMBDA
#endif

double Iteration::point_ns() const {
#if defined(__x86_64__)
    if (quads_apply()) return 100;
#endif
    return type_ == 2 || type_ == 12 ? 800 : 150;
}

void Iteration::points(const PointInput* in, PointResult* out, long count, double fak_in) const {
#if defined(__x86_64__)
    if (quads_apply()) {
        using P = FactorPlan;
        switch (type_) {
            case 10: return iterate_quads<10, P::Keep, P::Keep>(in, out, count, fak_in);
            case 2:
            case 12:
                return with_factor_kinds([&]<int Kind1, int Kind2>() {
                    if constexpr (Kind1 != P::PerStep && Kind2 != P::PerStep) {
                        if (type_ == 2) iterate_quads<2, Kind1, Kind2>(in, out, count, fak_in);
                        else iterate_quads<12, Kind1, Kind2>(in, out, count, fak_in);
                    }
                });
            default: return iterate_quads<1, P::Keep, P::Keep>(in, out, count, fak_in);
        }
    }
#endif
    if (type_ != 2 && type_ != 12) {
        for (long k = 0; k < count; ++k) out[k] = point(in[k], fak_in);
        return;
    }
    with_factor_kinds([&]<int Kind1, int Kind2>() { iterate_lanes<Kind1, Kind2>(in, out, count, fak_in); });
}

PointInput Form1::point_input() const { return {zr, zi, zr2, zi2, cr, ci, n, r1, r2, r3, fi1}; }

void Form1::take_result(const PointResult& r, double second) {
    zr = r.zr;
    zi = r.zi;
    zr2 = r.zr2;
    zi2 = r.zi2;
    n = r.n;
    if (r.fak_set) fak = r.fak;
    // The second factor of a step leaves its selector behind.
    if (r.stepped) fak00 = second;
}

void Form1::iterate_formula() {
    prepare_iteration();
    take_result(iteration_.point(point_input(), fak), iteration_.second_selector());
}

void Form1::point_distances() {
    Distances d{r1, fi1, r2, r3, rmax};
    distances(x, y, {xt1, yt1, xt2, yt2, xt3, yt3}, d);
    r1 = d.r1;
    fi1 = d.fi1;
    r2 = d.r2;
    r3 = d.r3;
    rmax = d.rmax;
}

bool Form1::distances(double x, double y, const double (&xt)[6], Distances& d) {
    d.rmax = 0;
    // A point straight above or below the first random point has no angle: the
    // routine ends there, leaving the previous pixel's angle and distances.
    Real dx = rt::ab(Real(x) - xt[0]), dy = rt::ab(Real(y) - xt[1]);
    if (!set(d.r1, rt::sqr(dx * dx + dy * dy))) return false;
    if (!set(d.fi1, rt::atn(dy / dx))) return false;
    if (when(Real(d.r1) > d.rmax)) d.rmax = d.r1;
    dx = rt::ab(Real(x) - xt[2]);
    dy = rt::ab(Real(y) - xt[3]);
    if (!set(d.r2, rt::sqr(dx * dx + dy * dy))) return false;
    if (when(Real(d.r2) > d.rmax)) d.rmax = d.r2;
    dx = rt::ab(Real(x) - xt[4]);
    dy = rt::ab(Real(y) - xt[5]);
    if (!set(d.r3, rt::sqr(dx * dx + dy * dy))) return false;
    if (when(Real(d.r3) > d.rmax)) d.rmax = d.r3;
    return true;
}

}  // namespace tressil
