// The escape-time iteration in AVX2 lanes: the test and step of iteration_step.h on
// four points a vector, three vectors in flight. Each lane gives the doubles that
// Iteration::run(Point&), the reference and the fallback, gives for its point.
//
// The step's helpers take and give vectors; they are always inlined into this
// file's functions that have the lanes, so the ABI of a call with vectors, about
// which GCC would note, is never used.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <array>
#include <type_traits>
#include <vector>

#include "programs/tressil/iteration.h"
#include "programs/tressil/iteration_step.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tressil {

#if defined(__x86_64__)

namespace {

typedef double v4d __attribute__((vector_size(32)));
using Mask = decltype(v4d{} < v4d{});  // a lane's test: all bits or none
using Quad = step::Orbit<v4d, v4d>;
constexpr int kQuads = 3, kLanes = 4 * kQuads;

// The factors of four points' steps by the plans of types 2 and 12: a plan's factor
// at a step is found before the step (n stays as it is until the step's end), and
// its statement is made where the step reads it.
template <int Kind1, int Kind2>
struct QuadFactors {
    step::Fak<v4d, Mask> fak;
    v4d at_point1, at_point2;  // fixed for the points
    v4d by_n1, by_n2;          // from the tables, at this step's n
    [[gnu::always_inline]] v4d first(const Quad&) { return factor<Kind1>(Kind1 == Iteration::ByN ? by_n1 : at_point1); }
    [[gnu::always_inline]] v4d second(const Quad&) { return factor<Kind2>(Kind2 == Iteration::ByN ? by_n2 : at_point2); }
    template <int Kind>
    [[gnu::always_inline]] v4d factor(const v4d& value) {
        if constexpr (Kind != Iteration::Keep) step::take(fak, value);
        return step::read(fak);
    }
};

}  // namespace

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

// The table's entries at each lane's n; a lane past the table (one that holds no
// point) reads its last entry.
inline v4d by_n(const double* table, const v4d& n) {
    const v4d last = {100, 100, 100, 100};
    const v4d at = n < last ? n : last;
    const __m128i index = _mm256_cvttpd_epi32(reinterpret_cast<__m256d>(at));
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return reinterpret_cast<v4d>(_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, all, 8));
}

inline unsigned lanes_of(const Mask& m) {
    return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
}

}  // namespace

// Each lane leaves the loop on its own test; a lane whose point is done hands its
// results out and takes the next point at once.
template <int Type, int Kind1, int Kind2>
void Iteration::run_in_quads(Points points, double fak_in) const {
    constexpr bool factors = Type == 2 || Type == 12;
    constexpr bool tables = factors && (Kind1 == ByN || Kind2 == ByN);
    using Factors = std::conditional_t<factors, QuadFactors<Kind1, Kind2>, step::NoFactors>;
    struct alignas(32) Lanes {
        Quad o;
        Factors f;
    } quad[kQuads];
    long taken[kLanes];  // the point in each lane
    // The plans' tables, read once: to the compiler, writing a point's record might change them.
    const double* const table1 = factor_by_n_[p1_.row];
    const double* const table2 = factor_by_n_[p2_.row];
    // Each point's fixed factors, or type 10's bend, before the steps start: a library
    // call among the lanes' steps waits for the steps in flight.
    constexpr bool fixed_by_point = Type == 10 || (factors && (Kind1 == ByPoint || Kind2 == ByPoint));
    thread_local std::vector<std::array<double, 2>> fixed;
    if constexpr (fixed_by_point) {
        if (fixed.size() < static_cast<size_t>(points.size())) fixed.resize(static_cast<size_t>(points.size()));
        for (long k = 0; k < points.size(); ++k) {
            const Point& a = points[k];
            if constexpr (Type == 10)
                fixed[k] = {bend(a.fi1), 0};
            else
                fixed[k] = {Kind1 == ByPoint ? point_factor(p1_, a) : 0, Kind2 == ByPoint ? point_factor(p2_, a) : 0};
        }
    }
    long next = 0;
    // The next point into lane l; false where none is left, and the lane holds a
    // point that is done.
    auto start = [&](unsigned l) __attribute__((always_inline)) {
        Lanes& q = quad[l / 4];
        const int k = l % 4;
        while (next < points.size()) {
            Point& a = points[next];
            if (tables && a.n < 1) {  // before the tables: the reference
                run(a, fak_in);
                ++next;
                continue;
            }
            q.o.zr[k] = a.zr, q.o.zi[k] = a.zi, q.o.zr2[k] = a.zr2, q.o.zi2[k] = a.zi2;
            q.o.cr[k] = a.cr, q.o.ci[k] = a.ci, q.o.n[k] = a.n;
            q.o.bend[k] = Type == 10 ? fixed[next][0] : 0;
            if constexpr (factors) {
                q.f.fak.value[k] = fak_in;
                q.f.fak.unset[k] = -1;
                q.f.fak.read_before[k] = 0;
                q.f.at_point1[k] = Kind1 == ByPoint ? fixed[next][0] : 0;
                q.f.at_point2[k] = Kind2 == ByPoint ? fixed[next][1] : 0;
            }
            taken[l] = next++;
            return true;
        }
        q.o.zr[k] = q.o.zi[k] = q.o.zr2[k] = q.o.zi2[k] = q.o.cr[k] = q.o.ci[k] = q.o.bend[k] = 0;
        q.o.n[k] = 100;
        if constexpr (factors) {
            q.f.fak.value[k] = q.f.at_point1[k] = q.f.at_point2[k] = 0;
            q.f.fak.unset[k] = q.f.fak.read_before[k] = 0;
        }
        return false;
    };
    auto finish = [&](unsigned l) __attribute__((always_inline)) {
        const Lanes& q = quad[l / 4];
        const int k = l % 4;
        Point& p = points[taken[l]];
        const auto n = static_cast<int32_t>(q.o.n[k]);
        if constexpr (factors) {
            p.fak = q.f.fak.value[k];
            p.fak_set = q.f.fak.unset[k] == 0;
            p.read_fak_before = q.f.fak.read_before[k] != 0;
            p.stepped = n != p.n;
        } else {
            p.fak_set = p.read_fak_before = p.stepped = false;
        }
        p.zr = q.o.zr[k], p.zi = q.o.zi[k], p.zr2 = q.o.zr2[k], p.zi2 = q.o.zi2[k];
        p.n = n;
    };
    auto advance = [&](Lanes& q) __attribute__((always_inline)) {
        if constexpr (factors) {
            if constexpr (Kind1 == ByN) q.f.by_n1 = by_n(table1, q.o.n);
            if constexpr (Kind2 == ByN) q.f.by_n2 = by_n(table2, q.o.n);
        }
        step::step<Type>(q.o, q.f);
    };
    unsigned live = 0;
    for (unsigned l = 0; l < kLanes; ++l)
        if (start(l)) live |= 1u << l;
    while (live) {
        for (int g = 0; g < kQuads; ++g) {
            const int o = 4 * g;
            // A lane is done once in some twenty steps: said so, the compiler keeps the
            // steps' values in registers and the hand-over's on the stack.
            for (unsigned leaving;
                 __builtin_expect((leaving = (live >> o & 15u) & ~lanes_of(step::going<Type>(quad[g].o))) != 0, 0);) {
                while (leaving) {
                    const unsigned l = o + __builtin_ctz(leaving);
                    leaving &= leaving - 1;
                    finish(l);
                    if (!start(l)) live &= ~(1u << l);
                }
            }
            advance(quad[g]);
        }
    }
}

#pragma GCC pop_options

bool Iteration::run_in_lanes(Points points, double fak_in) const {
    if (type_ == 2 || type_ == 12) {
        if (p1_.kind == PerStep || p2_.kind == PerStep) return false;
    }
    with_type_and_plans([&]<int Type, int Kind1, int Kind2>() {
        if constexpr (Kind1 != PerStep && Kind2 != PerStep) run_in_quads<Type, Kind1, Kind2>(points, fak_in);
    });
    return true;
}

#else

bool Iteration::run_in_lanes(Points, double) const { return false; }

#endif

}  // namespace tressil
