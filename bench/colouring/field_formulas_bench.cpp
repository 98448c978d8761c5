// barvanivo1 over an 800 x 600 grid of pixel states: every one of the 240 field
// formulas, per family, and all 240 in a row. The grid is a veltoria picture
// (osx = 7.5, six fixed field centres) with the geometry of evaluate_pixel
// precomputed, so the timing is the formula call alone plus loading the pixel's
// fields into the state. The counter "per_call" is the time of one barvanivo1 call;
// BM_LoadPixelOnly times the loading alone, to subtract if wanted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "colouring/field_formulas.h"
#include "counted_work.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The fields barvanivo1 reads, per pixel.
struct PixelFields {
    double x, y, r3, r4, r5, r6, r7, r8, fi3, fi4, fi5, fi6, dx3, dx4, dx5, dy3, dy4, rmin, rmax, ob67;
};

const std::vector<PixelFields>& grid() {
    static const std::vector<PixelFields> cells = [] {
        const double osx = 7.5, osy = osx;
        const double cx[6] = {-1.9, 1.3, 0.4, -2.6, 2.1, -0.3};
        const double cy[6] = {0.8, -1.1, 2.2, -1.7, 1.5, -2.9};
        const double d67 = std::hypot(cx[3] - cx[4], cy[3] - cy[4]);
        std::vector<PixelFields> out;
        out.reserve(static_cast<size_t>(kWidth) * kHeight);
        double fi[6] = {};
        for (int j = 0; j < kHeight; ++j) {
            for (int i = 0; i < kWidth; ++i) {
                const double x = i / (kWidth / osx) - osx / 2;
                const double y = osy / 2 - j / (kHeight / osy);
                double dx[6], dy[6], r[6];
                for (int k = 0; k < 6; ++k) {
                    dx[k] = std::fabs(cx[k] - x);
                    dy[k] = std::fabs(cy[k] - y);
                    r[k] = std::sqrt(dx[k] * dx[k] + dy[k] * dy[k]);
                    if (dx[k] != 0) fi[k] = std::atan(dy[k] / dx[k]);  // else kept, as in evaluate_pixel
                }
                PixelFields p{};
                p.x = x, p.y = y;
                p.r3 = r[0], p.r4 = r[1], p.r5 = r[2], p.r6 = r[3], p.r7 = r[4], p.r8 = r[5];
                p.fi3 = fi[0], p.fi4 = fi[1], p.fi5 = fi[2], p.fi6 = fi[3];
                p.dx3 = dx[0], p.dx4 = dx[1], p.dx5 = dx[2], p.dy3 = dy[0], p.dy4 = dy[1];
                p.rmin = *std::min_element(r, r + 6);
                p.rmax = *std::max_element(r, r + 6);
                p.ob67 = r[3] + r[4] + d67;
                out.push_back(p);
            }
        }
        return out;
    }();
    return cells;
}

inline void load(colouring::colouring_state& s, const PixelFields& p) {
    s.x = p.x, s.y = p.y;
    s.r3 = p.r3, s.r4 = p.r4, s.r5 = p.r5, s.r6 = p.r6, s.r7 = p.r7, s.r8 = p.r8;
    s.fi3 = p.fi3, s.fi4 = p.fi4, s.fi5 = p.fi5, s.fi6 = p.fi6;
    s.dx3 = p.dx3, s.dx4 = p.dx4, s.dx5 = p.dx5, s.dy3 = p.dy3, s.dy4 = p.dy4;
    s.rmin = p.rmin, s.rmax = p.rmax, s.ob67 = p.ob67;
}

// One picture of formula (v1, v2): ba starts at 0 and is carried from pixel to pixel.
void picture(colouring::colouring_state& s, int v1, int v2) {
    s.v1 = v1;
    s.v2 = v2;
    s.ba = 0;
    for (const PixelFields& p : grid()) {
        load(s, p);
        colouring::barvanivo1(s);
    }
    benchmark::DoNotOptimize(s.ba);
    benchmark::DoNotOptimize(s.izraz);
}

void report(benchmark::State& state, double calls_per_iteration) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls_per_iteration));
    state.counters["per_call"] = benchmark::Counter(calls_per_iteration,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

constexpr double kPixels = double(kWidth) * kHeight;

void BM_Formula(benchmark::State& state) {
    const int v1 = static_cast<int>(state.range(0)), v2 = static_cast<int>(state.range(1));
    auto s = std::make_unique<colouring::colouring_state>();
    grid();
    ridor_bench::time_against_counted_floor(state, [&] { picture(*s, v1, v2); });
    report(state, kPixels);
}

void BM_Family(benchmark::State& state) {
    const int v1 = static_cast<int>(state.range(0));
    auto s = std::make_unique<colouring::colouring_state>();
    grid();
    ridor_bench::time_against_counted_floor(state, [&] {
        for (int v2 = 1; v2 <= colouring::field_variants; ++v2) picture(*s, v1, v2);
    });
    report(state, kPixels * colouring::field_variants);
}

void BM_All240(benchmark::State& state) {
    auto s = std::make_unique<colouring::colouring_state>();
    grid();
    ridor_bench::time_against_counted_floor(state, [&] {
        for (int v1 = 1; v1 <= colouring::field_families; ++v1) {
            for (int v2 = 1; v2 <= colouring::field_variants; ++v2) picture(*s, v1, v2);
        }
    });
    report(state, kPixels * colouring::field_families * colouring::field_variants);
}

void BM_LoadPixelOnly(benchmark::State& state) {
    auto s = std::make_unique<colouring::colouring_state>();
    grid();
    for (auto _ : state) {
        for (const PixelFields& p : grid()) {
            load(*s, p);
            benchmark::ClobberMemory();
        }
    }
    report(state, kPixels);
}

void formula_args(benchmark::internal::Benchmark* b) {
    for (int v1 = 1; v1 <= colouring::field_families; ++v1) {
        for (int v2 = 1; v2 <= colouring::field_variants; ++v2) b->Args({v1, v2});
    }
}

}  // namespace

BENCHMARK(BM_All240)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Family)->DenseRange(1, colouring::field_families)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formula)->Apply(formula_args)->Unit(benchmark::kMillisecond)->MinTime(0.1);
BENCHMARK(BM_LoadPixelOnly)->Unit(benchmark::kMillisecond);
