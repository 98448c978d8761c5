// The escape-time iteration and its deformation factors. Both run under the rule
// that a failing statement is skipped and its target keeps its value.
#include <cmath>

#include "programs/tressil/tressil.h"

namespace tressil {

using rt::Real;
using rt::set;
using rt::sn;
using rt::when;

void Form1::deformation_factor() {
    const Real sel = rt::to_i16(fak00);
    // A selector out of range ends the routine without a factor, like a failing one.
    if (sel.failed() || sel.v < 0 || sel.v > 255) return;
    set(fak, factor_of(static_cast<int>(sel.v)));
}

inline Real Form1::factor_of(int selector) const {
    const Real nn = n, d = dn1;
    Real k;
    switch (selector) {
        case 2: k = sn(nn); break;
        case 3: k = sn(nn * d); break;
        case 4: k = sn(nn / d); break;
        case 5: k = sn(nn + d); break;
        case 6: k = sn(nn + zi); break;
        case 7: k = sn(nn + zr); break;
        case 8:
        case 9: k = sn(nn + ci); break;
        case 10: k = rt::ln(nn / d); break;
        case 11: k = sn(nn / r1); break;
        case 12: k = sn(rt::tn(nn)); break;
        case 13: k = sn(rt::cs(rt::tn(nn))); break;
        case 14: k = sn(rt::cs(rt::tn(rt::ln(nn)))); break;
        case 15: k = rt::cs(d / nn); break;
        case 16: k = rt::cs(nn); break;
        case 17: k = rt::ln(nn); break;
        case 18: k = sn(nn * r1); break;
        case 19: k = sn(nn * r1 * r2); break;
        case 20: k = sn(nn * r1 * r2 * r3); break;
        case 21: k = sn(nn * r1 / r2); break;
        case 22: k = sn(nn * r1 / r2 / r3); break;
        case 23: k = sn(Real(r1) / r2 / r3); break;
        case 24: k = sn(Real(r1) / nn); break;
        case 25: k = sn(Real(r1) * d); break;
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

void Form1::tabulate_factors() {
    // The very routine fills the tables, so they hold the same doubles it gives.
    const int32_t n_was = n;
    const double fak_was = fak, fak00_was = fak00;
    for (int sel = 0; sel < kTabulated; ++sel) {  // row 26 stands for 26..255
        if (!by_n_alone(sel)) continue;
        for (int k = 1; k <= 100; ++k) {
            n = k;
            fak00 = sel;
            fak = kUnset;
            deformation_factor();
            factor_ok_[sel][k] = !std::isnan(fak);
            factor_by_n_[sel][k] = fak;
        }
    }
    n = n_was;
    fak = fak_was;
    fak00 = fak00_was;
    factor_dn1_ = dn1;
}

Form1::FactorPlan Form1::plan_factor(double selector) {
    FactorPlan p;
    p.selector = selector;
    const Real sel = rt::to_i16(selector);
    if (sel.failed() || sel.v < 0 || sel.v > 255) {
        p.kind = FactorPlan::Keep;
        return p;
    }
    const int k = static_cast<int>(sel.v);
    if (by_n_alone(k)) {
        p.kind = FactorPlan::ByN;
        p.row = k > 25 ? kTabulated - 1 : k;
    } else if (by_point_alone(k)) {
        p.kind = FactorPlan::ByPoint;
        const double fak_was = fak, fak00_was = fak00;
        fak00 = selector;
        fak = kUnset;
        deformation_factor();
        p.ok = !std::isnan(fak);
        p.value = fak;
        fak = fak_was;
        fak00 = fak00_was;
    } else {
        p.kind = FactorPlan::PerStep;
        p.row = k;
    }
    return p;
}

inline void Form1::apply_factor(const FactorPlan& p, int32_t n_now) {
    fak00 = p.selector;
    switch (p.kind) {
        case FactorPlan::ByN:
            if (n_now < 1 || n_now > 100) {
                n = n_now;
                deformation_factor();
            } else if (factor_ok_[p.row][n_now]) {
                fak = factor_by_n_[p.row][n_now];
            }
            break;
        case FactorPlan::ByPoint:
            if (p.ok) fak = p.value;
            break;
        case FactorPlan::PerStep: set(fak, factor_of(p.row)); break;
        case FactorPlan::Keep: break;
    }
}

// Each statement stores only a finite result. The bodies have no division, so a
// finite end result means every intermediate step was finite too. The loops work
// on copies of the fields, written back before a factor that reads them and at
// the end.
void Form1::iterate_formula() {
    const Real sel = rt::to_i16(tip);
    const int type = sel.failed() ? 1 : static_cast<int>(sel.v);
    double Zr = zr, Zi = zi, Zr2 = zr2, Zi2 = zi2, a;
    const double Cr = cr, Ci = ci;
    int32_t N = n;
    switch (type) {
        case 2:
        case 12: {
            if (factor_dn1_ != dn1) tabulate_factors();
            const FactorPlan p1 = plan_factor(fak01), p2 = plan_factor(fak02);
            const bool product = type == 12;
            auto factor = [&](const FactorPlan& p) {
                if (p.kind == FactorPlan::PerStep) {
                    zr = Zr;
                    zi = Zi;
                    n = N;
                }
                apply_factor(p, N);
            };
            while (N < 100 && within(product ? Zr2 * Zi2 : Zr2 + Zi2)) {
                if (finite(a = Zr * Zr)) Zr2 = a;
                if (finite(a = Zi * Zi)) Zi2 = a;
                factor(p1);
                if (finite(a = 2 * Zi * Zr + Ci * fak)) Zi = a;
                factor(p2);
                if (finite(a = Zr2 - Zi2 + Cr * fak)) Zr = a;
                ++N;
            }
            break;
        }
        case 10: {
            // The bound's deformation is fixed for the point.
            const Real bend = sn(Real(escfak1) * fi1);
            while (N < 100 && (bend.failed() || within(Zr2 + Zi2 * bend.v))) {
                if (finite(a = 2 * Zi * Zr + Ci)) Zi = a;
                if (finite(a = Zr2 - Zi2 + Cr)) Zr = a;
                ++N;
                if (finite(a = Zr * Zr)) Zr2 = a;
                if (finite(a = Zi * Zi)) Zi2 = a;
            }
            break;
        }
        default:
            while (N < 100 && within(Zr2 + Zi2)) {
                if (finite(a = Zr * Zr)) Zr2 = a;
                if (finite(a = Zi * Zi)) Zi2 = a;
                if (finite(a = 2 * Zi * Zr + Ci)) Zi = a;
                if (finite(a = Zr2 - Zi2 + Cr)) Zr = a;
                ++N;
            }
            break;
    }
    zr = Zr;
    zi = Zi;
    zr2 = Zr2;
    zi2 = Zi2;
    n = N;
}

void Form1::point_distances() {
    rmax = 0;
    // A point straight above or below the first random point has no angle: the
    // routine ends there, leaving the previous pixel's angle and distances.
    Real dx = rt::ab(Real(x) - xt1), dy = rt::ab(Real(y) - yt1);
    if (!set(r1, rt::sqr(dx * dx + dy * dy))) return;
    if (!set(fi1, rt::atn(dy / dx))) return;
    if (when(Real(r1) > rmax)) rmax = r1;
    dx = rt::ab(Real(x) - xt2);
    dy = rt::ab(Real(y) - yt2);
    if (!set(r2, rt::sqr(dx * dx + dy * dy))) return;
    if (when(Real(r2) > rmax)) rmax = r2;
    dx = rt::ab(Real(x) - xt3);
    dy = rt::ab(Real(y) - yt3);
    if (!set(r3, rt::sqr(dx * dx + dy * dy))) return;
    if (when(Real(r3) > rmax)) rmax = r3;
}

}  // namespace tressil
