// The escape-time iteration and its deformation factors. Both run under the rule
// that a failing statement is skipped and its target keeps its value.
#include <cmath>
#include <optional>
#include <type_traits>

#include "platform/lanes.h"
#include "programs/tressil/iteration_step.h"
#include "programs/tressil/tressil.h"

namespace tressil {

using rt::Real;
using rt::set;
using rt::sn;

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

Real Iteration::factor_of(int selector, const FactorInputs& in) {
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
// Selectors whose factor depends on n and dn1 alone, and those fixed for a point.
bool by_n_alone(int sel) { return sel <= 5 || sel == 10 || (sel >= 12 && sel <= 17) || sel > 25; }
bool by_point_alone(int sel) { return sel == 23 || sel == 25; }
using Orbit1 = step::Orbit<double, int32_t>;
}  // namespace

void Iteration::tabulate_factors() {
    // The very routine gives the tables, so they hold the same doubles it gives.
    for (int sel = 0; sel < kTabulated; ++sel) {  // row 26 stands for 26..255
        if (!by_n_alone(sel)) continue;
        for (int k = 1; k <= 100; ++k) factor_by_n_[sel][k] = factor_of(sel, {k, dn1_, 0, 0, 0, 0, 0, 0}).v;
    }
    factor_dn1_ = dn1_;
}

Iteration::FactorPlan Iteration::plan_factor(double selector) const {
    FactorPlan p;
    const Real sel = rt::to_i16(selector);
    if (sel.failed() || sel.v < 0 || sel.v > 255) {
        p.kind = Keep;
        return p;
    }
    const int k = static_cast<int>(sel.v);
    p.row = k;
    if (by_n_alone(k)) {
        p.kind = ByN;
        p.row = k > 25 ? kTabulated - 1 : k;
        p.selector = k;
    } else if (by_point_alone(k)) {
        p.kind = ByPoint;
    } else {
        p.kind = PerStep;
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

void Form1::prepare_iteration() { own_.iteration.prepare(tip, fak01, fak02, dn1, escfak1); }

// The factors of one point's steps, by the plans of types 2 and 12.
template <int Kind1, int Kind2>
struct Iteration::PointFactors {
    PointFactors(const Iteration& it, const Point& p, double fak_in)
        : it(it), in{p.n, it.dn1_, p.zi, p.zr, p.ci, p.r1, p.r2, p.r3}, fak{fak_in, true, false} {
        if constexpr (Kind1 == ByPoint) at_point1 = it.point_factor(it.p1_, p);
        if constexpr (Kind2 == ByPoint) at_point2 = it.point_factor(it.p2_, p);
    }
    double first(const Orbit1& o) { return factor<Kind1>(it.p1_, at_point1, o); }
    double second(const Orbit1& o) { return factor<Kind2>(it.p2_, at_point2, o); }

    // The factor's statements (fak00 := the selector; deformation_factor), then the
    // factor as the next statement reads it.
    template <int Kind>
    double factor(const FactorPlan& p, double at_point, const Orbit1& o) {
        if constexpr (Kind == ByN) {
            in.n = o.n;
            step::take(fak, o.n >= 1 && o.n <= 100 ? it.factor_by_n_[p.row][o.n] : factor_of(p.selector, in).v);
        } else if constexpr (Kind == ByPoint) {
            step::take(fak, at_point);
        } else if constexpr (Kind == PerStep) {
            in.n = o.n;
            in.zr = o.zr;
            in.zi = o.zi;
            step::take(fak, moving_factor(p.row, in).v);
        }  // Keep: a selector out of range ends the routine without a factor
        return step::read(fak);
    }

    const Iteration& it;
    FactorInputs in;  // as the point starts; n and z as a step reads them
    double at_point1 = 0, at_point2 = 0;
    step::Fak<double, bool> fak;
};

// A point's iteration, statement by statement: the reference of every other form.
template <int Type, int Kind1, int Kind2>
void Iteration::iterate(Point& p, double fak_in) const {
    Orbit1 o{p.zr, p.zi, p.zr2, p.zi2, p.cr, p.ci, p.n, Type == 10 ? bend(p.fi1) : 0};
    if constexpr (Type == 2 || Type == 12) {
        PointFactors<Kind1, Kind2> f(*this, p, fak_in);
        while (step::going<Type>(o)) step::step<Type>(o, f);
        leave(p, o, f);
    } else {
        step::NoFactors f;
        while (step::going<Type>(o)) step::step<Type>(o, f);
        leave(p, o, f);
    }
}

template <class Factors>
void Iteration::leave(Point& p, const Orbit1& o, const Factors& f) {
    if constexpr (std::is_same_v<Factors, step::NoFactors>) {
        p.fak_set = p.read_fak_before = p.stepped = false;
    } else {
        p.fak = f.fak.value;
        p.fak_set = !f.fak.unset;
        p.read_fak_before = f.fak.read_before;
        p.stepped = o.n != p.n;
    }
    p.zr = o.zr;
    p.zi = o.zi;
    p.zr2 = o.zr2;
    p.zi2 = o.zi2;
    p.n = o.n;
}

// Points take turns a step each: a factor that reads z at every step waits on the
// step before, and the other points' steps fill that wait. A point that is done
// hands its turn to the next.
template <int Type, int Kind1, int Kind2>
void Iteration::run_in_turn(Points points, double fak_in) const {
    struct Turn {
        Turn(const Iteration& it, Point& at, double fak_in)
            : p(&at), o{at.zr, at.zi, at.zr2, at.zi2, at.cr, at.ci, at.n, 0}, f(it, at, fak_in) {}
        Point* p;
        Orbit1 o;
        PointFactors<Kind1, Kind2> f;
    };
    constexpr int kTurns = 2;
    std::optional<Turn> turn[kTurns];
    long next = 0;
    int busy = 0;
    for (; busy < kTurns && next < points.size(); ++busy) turn[busy].emplace(*this, points[next++], fak_in);
    while (busy > 0) {
        for (int k = 0; k < busy;) {
            Turn& t = *turn[k];
            if (step::going<Type>(t.o)) {
                step::step<Type>(t.o, t.f);
                ++k;
                continue;
            }
            leave(*t.p, t.o, t.f);
            if (next < points.size())
                turn[k].emplace(*this, points[next++], fak_in);
            else
                turn[k].emplace(*turn[--busy]);  // the last busy turn takes this one's place
        }
    }
}

void Iteration::run(Point& p, double fak_in) const {
    with_type_and_plans([&]<int Type, int Kind1, int Kind2>() { iterate<Type, Kind1, Kind2>(p, fak_in); });
}

bool Iteration::lanes_apply() const {
    const bool factors = type_ == 2 || type_ == 12;
    return rt::lanes_at_least(rt::Lanes::avx2) && (!factors || (p1_.kind != PerStep && p2_.kind != PerStep));
}

double Iteration::point_ns() const {
    if (lanes_apply()) return 100;
    return type_ == 2 || type_ == 12 ? 800 : 150;
}

void Iteration::run(Points points, double fak_in) const {
    if (points.size() > 1 && lanes_apply() && run_in_lanes(points, fak_in)) return;
    if (points.size() > 1 && factor_reads_z()) {
        with_type_and_plans([&]<int Type, int Kind1, int Kind2>() {
            if constexpr (Type == 2 || Type == 12) run_in_turn<Type, Kind1, Kind2>(points, fak_in);
        });
        return;
    }
    for (long k = 0; k < points.size(); ++k) run(points[k], fak_in);
}

bool Iteration::factor_reads_z() const {
    auto reads_z = [](const FactorPlan& p) { return p.kind == PerStep && (p.row == 6 || p.row == 7); };
    return (type_ == 2 || type_ == 12) && (reads_z(p1_) || reads_z(p2_));
}

Point Form1::point_of_fields() const {
    return {.cr = cr, .ci = ci, .r1 = r1, .r2 = r2, .r3 = r3, .fi1 = fi1, .zr = zr, .zi = zi, .zr2 = zr2, .zi2 = zi2,
            .n = n};
}

void Form1::take_point(const Point& p) {
    zr = p.zr;
    zi = p.zi;
    zr2 = p.zr2;
    zi2 = p.zi2;
    n = p.n;
    if (p.fak_set) fak = p.fak;
    // The second factor of a step leaves its selector behind.
    if (p.stepped) fak00 = fak02;
}

void Form1::iterate_formula() {
    prepare_iteration();
    Point p = point_of_fields();
    own_.iteration.run(p, fak);
    take_point(p);
}

}  // namespace tressil
