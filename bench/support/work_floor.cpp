/*
 * Measures how many nanoseconds one libm call or one pixel write takes on this machine, and
 * supplies the thread, process and wall clocks that the floor timing reads. step_ns measures each
 * Step once and keeps the result; measure builds the timed loop for one step from a shared
 * argument table that is made on first use.
 */
#include "work_floor.h"

#include <array>
#include <cmath>
#include <ctime>

#include "platform/picture.h"

namespace ridor_bench {

namespace {

// Folds the POSIX clock's seconds and nanoseconds into one double of nanoseconds.
double clock_ns(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Arguments spread over the ranges the programs use, so no call takes a shortcut
// that a picture would not.
struct Args {
    std::array<double, 4096> wide{}, positive{}, moderate{};
    Args() {
        uint32_t s = 12345;
        auto next = [&] {
            // A linear congruential step from a fixed seed, so every run sees the same arguments;
            // the top 24 bits over 2^24 give a value in [0, 1).
            s = s * 1664525u + 1013904223u;
            return (s >> 8) / 16777216.0;
        };
        for (size_t i = 0; i < wide.size(); ++i) {
            // Ranges: wide is (-100, 100), positive is [0.01, 1000.01) so log and pow stay
            // defined, and moderate is (-20, 20).
            wide[i] = (next() - 0.5) * 200.0;
            positive[i] = 0.01 + next() * 1000.0;
            moderate[i] = (next() - 0.5) * 40.0;
        }
    }
};

double measure(Step s) {
    static const Args a;
    // Indices wrap at 4096, so a run of 200,000 calls cycles through each table.
    const auto idx = [](int i) { return static_cast<size_t>(i) & 4095; };
    switch (s) {
        case Step::Sin: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::sin(a.wide[idx(i)])); });
        case Step::Cos: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::cos(a.wide[idx(i)])); });
        case Step::Sincos:
            return measure_ns([&](int i) {
                double sn, cs;
                sincos(a.wide[idx(i)], &sn, &cs);
                benchmark::DoNotOptimize(sn);
                benchmark::DoNotOptimize(cs);
            });
        case Step::Tan: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::tan(a.wide[idx(i)])); });
        case Step::Atan: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::atan(a.wide[idx(i)])); });
        case Step::Atan2:
            return measure_ns([&](int i) {
                benchmark::DoNotOptimize(std::atan2(a.wide[idx(i)], a.wide[idx(i + 1)]));
            });
        case Step::Pow:
            return measure_ns([&](int i) {
                // The exponent stays within (-2, 2).
                benchmark::DoNotOptimize(std::pow(a.positive[idx(i)], a.moderate[idx(i)] * 0.1));
            });
        case Step::Exp: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::exp(a.moderate[idx(i)])); });
        case Step::Log: return measure_ns([&](int i) { benchmark::DoNotOptimize(std::log(a.positive[idx(i)])); });
        case Step::Sqrt:
            return measure_ns([&](int i) { benchmark::DoNotOptimize(std::sqrt(a.positive[idx(i)])); });
        case Step::Pixel: {
            // One pixel written in raster order into a screen-sized picture.
            static rt::Picture pic(1028, 772);
            // The static picture and x, y persist across measure_ns's seven runs; n = w * h =
            // 793,616 writes covers the picture once per run.
            const int w = pic.width(), h = pic.height();
            int x = 0, y = 0;
            return measure_ns(
                [&](int i) {
                    pic.put(x, y, 0xff000000u | static_cast<uint32_t>(i));
                    if (++x == w) {
                        x = 0;
                        if (++y == h) y = 0;
                    }
                },
                w * h);
        }
    }
    return 0;
}

}  // namespace

double thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }
double process_cpu_ns() { return clock_ns(CLOCK_PROCESS_CPUTIME_ID); }
double wall_ns() { return clock_ns(CLOCK_MONOTONIC); }

double step_ns(Step s) {
    // A zero entry means not yet measured, so a step whose measure returned 0 is measured again at
    // every call.
    static std::array<double, 11> known{};
    double& k = known[static_cast<size_t>(s)];
    if (k == 0) k = measure(s);
    return k;
}

}  // namespace ridor_bench
