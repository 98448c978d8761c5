#include "programs/fractelo/escape_lanes.h"

#include <immintrin.h>

namespace fractelo {

namespace {

typedef double v4d __attribute__((vector_size(32)));

// kVectors vectors of four lanes in flight, so that one step's latency is hidden
// behind the others. A lane whose point leaves the loop hands its result out and
// takes the next point at once, so lanes never idle while points remain.
constexpr int kVectors = 3, kLanes = 4 * kVectors;

// The lanes' state as plain doubles, touched only when a point leaves or enters.
struct LaneState {
    alignas(32) double zr[kLanes], zi[kLanes], sr[kLanes], si[kLanes], n[kLanes], cr[kLanes], ci[kLanes];
};

// Four lanes of the loop in registers.
struct Quad {
    v4d zr, zi, sr, si, n, cr, ci;
};

#define RIDOR_AVX2 __attribute__((target("avx2"), always_inline)) inline

RIDOR_AVX2 v4d load(const double* p) { return *reinterpret_cast<const v4d*>(p); }
RIDOR_AVX2 void store(double* p, v4d v) { *reinterpret_cast<v4d*>(p) = v; }

RIDOR_AVX2 void fill(Quad& q, const LaneState& m, int k) {
    q = {load(m.zr + 4 * k), load(m.zi + 4 * k), load(m.sr + 4 * k), load(m.si + 4 * k),
         load(m.n + 4 * k),  load(m.cr + 4 * k), load(m.ci + 4 * k)};
}
RIDOR_AVX2 void spill(const Quad& q, LaneState& m, int k) {
    store(m.zr + 4 * k, q.zr), store(m.zi + 4 * k, q.zi), store(m.sr + 4 * k, q.sr), store(m.si + 4 * k, q.si);
    store(m.n + 4 * k, q.n), store(m.cr + 4 * k, q.cr), store(m.ci + 4 * k, q.ci);
}
// The scalar loop's test in each lane: bit l set where lane l goes on.
RIDOR_AVX2 unsigned staying(const Quad& q) {
    const auto test = (q.n < 200) & (q.sr + q.si < 4);
    return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(test)));
}
// One step of the scalar loop in every lane, its operations in its order.
RIDOR_AVX2 void step(Quad& q) {
    const v4d r = q.zr, i = q.zi;
    q.sr = r * r;
    q.si = i * i;
    q.zi = 2 * r * i + q.ci;
    q.zr = q.sr - q.si + q.cr;
    q.n += 1;
}

#undef RIDOR_AVX2

}  // namespace

__attribute__((target("avx2"))) void iterate_column_avx2(double cr, const double* ci, int count, Escape* out) {
    LaneState m;
    int point[kLanes];
    unsigned live = 0;
    int next = 0;
    // Every lane starts empty: a point that stays at 0 and fails the loop's test.
    for (int lane = 0; lane < kLanes; ++lane) {
        m.zr[lane] = m.zi[lane] = m.sr[lane] = m.si[lane] = m.cr[lane] = m.ci[lane] = 0;
        m.n[lane] = 200;
        if (next < count) {
            point[lane] = next;
            m.ci[lane] = ci[next++];
            m.cr[lane] = cr;
            m.n[lane] = 1;
            live |= 1u << lane;
        }
    }
    static_assert(kVectors == 3);
    Quad q0, q1, q2;
    fill(q0, m, 0), fill(q1, m, 1), fill(q2, m, 2);
    while (live) {
        unsigned leaving = live & ~(staying(q0) | staying(q1) << 4 | staying(q2) << 8);
        if (leaving) {
            spill(q0, m, 0), spill(q1, m, 1), spill(q2, m, 2);
            while (leaving) {
                const int lane = __builtin_ctz(leaving);
                leaving &= leaving - 1;
                out[point[lane]] = {static_cast<int>(m.n[lane]), m.zi[lane]};
                m.zr[lane] = m.zi[lane] = m.sr[lane] = m.si[lane] = 0;
                if (next < count) {
                    point[lane] = next;
                    m.ci[lane] = ci[next++];
                    m.n[lane] = 1;
                } else {
                    m.cr[lane] = m.ci[lane] = 0;
                    m.n[lane] = 200;
                    live &= ~(1u << lane);
                }
            }
            fill(q0, m, 0), fill(q1, m, 1), fill(q2, m, 2);
        }
        step(q0), step(q1), step(q2);
    }
}

}  // namespace fractelo
