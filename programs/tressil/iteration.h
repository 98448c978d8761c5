// The escape-time iteration of a point and its deformation factors, apart from the
// window: the scalar form (iteration.cpp), the reference, and the form in vector
// lanes (iteration_lanes.cpp), both stepping through iteration_step.h.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/numeric.h"
#include "programs/tressil/iteration_step.h"

namespace tressil {

// One point's escape-time iteration: c and what the deformation factors read, in;
// z, the step count and the factor it leaves, out.
struct Point {
    double cr = 0, ci = 0;
    double r1 = 0, r2 = 0, r3 = 0, fi1 = 0;
    double zr = 0, zi = 0, zr2 = 0, zi2 = 0;
    int32_t n = 1;
    double fak = 0;                // the last factor the point set ...
    bool fak_set = false;          // ... if it set one
    bool read_fak_before = false;  // a step read the factor the point before left
    bool stepped = false;          // a step with factors ran: it leaves fak00
};

// Points kept inside larger records (a render's pixels), one record after another.
class Points {
public:
    template <class Record>
    Points(Record* first, long count, Point Record::*member)
        : first_(reinterpret_cast<char*>(&(first->*member))), count_(count), stride_(sizeof(Record)) {}
    Points(Point* first, long count) : first_(reinterpret_cast<char*>(first)), count_(count), stride_(sizeof(Point)) {}
    long size() const { return count_; }
    Point& operator[](long k) const { return *reinterpret_cast<Point*>(first_ + k * stride_); }

private:
    char* first_;
    long count_;
    long stride_;
};

// The escape-time iteration apart from the window: the type, the factor plans and
// tables are its own, taken from the window's fields by prepare(), so a copy
// iterates points on any thread while the window's fields change.
class Iteration {
public:
    void prepare(double tip, double fak01, double fak02, double dn1, double escfak1);
    // One point's iteration, statement by statement: the reference.
    void run(Point& p, double fak_in) const;
    // Each point as run() iterates it: in vector lanes where rt::lanes() has them and
    // no factor takes a library call at a step, otherwise one after the other.
    // `fak_in`: the factor the point before left, for every point.
    void run(Points points, double fak_in) const;
    // About what a point's iteration costs: in vector lanes, or with library calls at every step.
    double point_ns() const;

    struct FactorInputs {
        int32_t n;
        double dn1, zi, zr, ci, r1, r2, r3;
    };
    // The factor of a selector 0..255 at one step.
    static rt::Real factor_of(int selector, const FactorInputs& in);

    // How a factor is found during a point's iteration: factors of n and dn1 alone
    // from tables made per dn1, those fixed for a point once per point, the others
    // at every step; all by factor_of, so they are the same doubles. A selector out
    // of range gives none.
    enum FactorKind { ByN, ByPoint, PerStep, Keep };

private:
    struct FactorPlan {
        FactorKind kind = Keep;
        int row = 0;       // table row, or the selector itself
        int selector = 0;  // a tabulated selector, for n outside the tables
    };
    FactorPlan plan_factor(double selector) const;
    static rt::Real moving_factor(int selector, const FactorInputs& in);
    void tabulate_factors();
    // A plan's factor fixed for the point; NaN where it fails.
    double point_factor(const FactorPlan& p, const Point& at) const {
        return factor_of(p.row, {at.n, dn1_, at.zi, at.zr, at.ci, at.r1, at.r2, at.r3}).v;
    }
    // Type 10's deformation of the bound for a point; NaN where it fails.
    double bend(double fi1) const { return rt::sn(rt::Real(escfak1_) * fi1).v; }
    // Calls f.template operator()<Type, Kind1, Kind2>() with the prepared type and
    // factor plans as compile-time constants: a step makes no choice of them.
    template <class F>
    void with_type_and_plans(F&& f) const;
    template <int Kind1, int Kind2>
    struct PointFactors;
    template <int Type, int Kind1, int Kind2>
    void iterate(Point& p, double fak_in) const;
    template <class Factors>
    static void leave(Point& p, const step::Orbit<double, int32_t>& o, const Factors& f);
    // Whether a factor at every step reads z (selectors 6 and 7): its points take turns.
    bool factor_reads_z() const;
    template <int Type, int Kind1, int Kind2>
    void run_in_turn(Points points, double fak_in) const;
    // Whether the points go in vector lanes: the processor's and the cap's, and
    // factors without a library call at a step.
    bool lanes_apply() const;
    // The lane form (iteration_lanes.cpp); false where it has none.
    bool run_in_lanes(Points points, double fak_in) const;
    template <int Type, int Kind1, int Kind2>
    void run_in_quads(Points points, double fak_in) const;

    int type_ = 1;
    FactorPlan p1_, p2_;
    double dn1_ = 0, escfak1_ = 0;
    static constexpr int kTabulated = 27;  // rows 0..25 by selector, 26 for selectors 26..255
    double factor_dn1_ = std::numeric_limits<double>::quiet_NaN();
    // By selector row and n 1..100; NaN where the factor fails.
    double factor_by_n_[kTabulated][101] = {};
};

template <class F>
inline void Iteration::with_type_and_plans(F&& f) const {
    auto second = [&]<int Type, int Kind1>() {
        switch (p2_.kind) {
            case ByN: f.template operator()<Type, Kind1, ByN>(); break;
            case ByPoint: f.template operator()<Type, Kind1, ByPoint>(); break;
            case PerStep: f.template operator()<Type, Kind1, PerStep>(); break;
            case Keep: f.template operator()<Type, Kind1, Keep>(); break;
        }
    };
    auto first = [&]<int Type>() {
        switch (p1_.kind) {
            case ByN: second.template operator()<Type, ByN>(); break;
            case ByPoint: second.template operator()<Type, ByPoint>(); break;
            case PerStep: second.template operator()<Type, PerStep>(); break;
            case Keep: second.template operator()<Type, Keep>(); break;
        }
    };
    // tip 2, 10 and 12 select those types; every other value runs type 1.
    switch (type_) {
        case 2: first.template operator()<2>(); break;
        case 12: first.template operator()<12>(); break;
        case 10: f.template operator()<10, Keep, Keep>(); break;
        default: f.template operator()<1, Keep, Keep>(); break;
    }
}

}  // namespace tressil
