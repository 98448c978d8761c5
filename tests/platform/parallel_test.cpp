// The pool that computes ahead. No Qt here: this test also runs under ThreadSanitizer.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "pool_threads.h"

using namespace rt;

namespace {

using pool_test::Threads;

struct Chunk {
    long lo, hi;
    std::thread::id by;
};

std::vector<Chunk> chunks_of(long begin, long end, long min_chunk) {
    std::mutex m;
    std::vector<Chunk> seen;
    parallel_for(begin, end, min_chunk, [&](long lo, long hi) {
        std::lock_guard lock(m);
        seen.push_back({lo, hi, std::this_thread::get_id()});
    });
    std::sort(seen.begin(), seen.end(), [](const Chunk& a, const Chunk& b) { return a.lo < b.lo; });
    return seen;
}

// Enough libm in one position that a difference in any operation would show.
double maths(long i) {
    const double a = 0.001 * static_cast<double>(i) - 3.7;
    return std::sin(a) * std::cos(1.3 * a) + std::pow(std::fabs(a) + 0.5, 0.37) - std::exp(-a * a) * std::log1p(i);
}

}  // namespace

TEST(Parallel, EveryPositionOnceInChunksOfAtLeastTheMinimum) {
    // begin, end, min_chunk, threads
    const std::tuple<long, long, long, int> cases[] = {
        {0, 1, 1, 8},      {0, 1000, 1, 8},   {-37, 1503, 16, 8}, {5, 8, 1, 8},  {0, 1500, 64, 3},
        {0, 100, 60, 8},   {0, 119, 60, 8},   {0, 120, 60, 8},    {0, 7, 1, 1},  {100, 1100, 7, 2},
        {0, 100000, 1, 8}, {10, 10, 1, 8},    {10, 3, 1, 8},
    };
    for (auto [begin, end, min_chunk, threads] : cases) {
        SCOPED_TRACE(testing::Message() << begin << ".." << end << " chunk " << min_chunk << " threads " << threads);
        Threads t(threads);
        const std::vector<Chunk> seen = chunks_of(begin, end, min_chunk);
        if (end <= begin) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().lo, begin);
        EXPECT_EQ(seen.back().hi, end);
        for (size_t k = 0; k < seen.size(); ++k) {
            if (k > 0) {
                EXPECT_EQ(seen[k].lo, seen[k - 1].hi);
            }
            if (k + 1 < seen.size()) {
                EXPECT_GE(seen[k].hi - seen[k].lo, min_chunk);
            }
            EXPECT_LT(seen[k].lo, seen[k].hi);
        }
        // too short for two chunks, or one thread: one call, on the calling thread
        if (end - begin < 2 * min_chunk || threads == 1) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].by, std::this_thread::get_id());
        } else {
            EXPECT_GT(seen.size(), 1u);
        }
    }
}

TEST(Parallel, ChunksRunOnSeveralThreadsWithTheCallerTakingPart) {
    Threads t(4);
    EXPECT_EQ(pool_threads(), 4);
    const auto caller = std::this_thread::get_id();
    std::mutex m;
    std::set<std::thread::id> by;
    auto seen = [&](auto&& ready) {
        std::lock_guard lock(m);
        return ready();
    };
    // A worker's chunk waits for the caller to take one, the caller's for a worker
    // (each at most 20 s): the test shows both without leaning on timing.
    parallel_for(0, 64, 1, [&](long, long) {
        const auto me = std::this_thread::get_id();
        seen([&] { return by.insert(me).second; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!seen([&] { return me == caller ? by.size() >= 2 : by.count(caller) > 0; }) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    EXPECT_GE(by.size(), 2u);
    EXPECT_LE(by.size(), 4u);
    EXPECT_TRUE(by.count(caller));
}

TEST(Parallel, OneThreadAndEightGiveTheSameBits) {
    constexpr long n = 20000;
    std::vector<std::vector<double>> runs;
    for (int threads : {1, 2, 3, 8}) {
        Threads t(threads);
        std::vector<double> out(n, -1);
        parallel_for_each(0, n, chunk_for_cost(100), [&](long i) { out[i] = maths(i); });
        runs.push_back(out);
    }
    for (size_t r = 1; r < runs.size(); ++r)
        EXPECT_EQ(std::memcmp(runs[0].data(), runs[r].data(), n * sizeof(double)), 0) << "run " << r;
    EXPECT_EQ(runs[0][1234], maths(1234));
}

TEST(Parallel, AnExceptionReachesTheCallerAndThePoolGoesOn) {
    for (int threads : {1, 8}) {
        Threads t(threads);
        std::atomic<long> done{0};
        try {
            parallel_for_each(0, 5000, 10, [&](long i) {
                if (i == 2345) throw std::runtime_error("position 2345");
                ++done;
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "position 2345");
        }
        EXPECT_LT(done.load(), 5000);
        std::vector<long> out(3000, 0);
        parallel_for_each(0, 3000, 10, [&](long i) { out[i] = i * i; });
        for (long i = 0; i < 3000; ++i) ASSERT_EQ(out[i], i * i);
    }
}

TEST(Parallel, ACallFromInsideATaskRunsThere) {
    Threads t(8);
    std::vector<long> out(64 * 64, 0);
    parallel_for_each(0, 64, 1, [&](long row) {
        const auto outer = std::this_thread::get_id();
        parallel_for_each(0, 64, 1, [&](long x) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            out[row * 64 + x] = row * 1000 + x;
        });
    });
    for (long row = 0; row < 64; ++row)
        for (long x = 0; x < 64; ++x) ASSERT_EQ(out[row * 64 + x], row * 1000 + x);
}

// The pattern for a statement that may fail: a position whose statement failed keeps
// what the previous position left, which the pool cannot know. The pool marks it and
// the apply step, in order, recomputes it from the sequential state.
namespace {
struct Ahead {
    double v = 0;
    bool in_order = false;  // recompute on the calling thread, in order
};

// Fails (keeps the previous value) where the square root's argument is negative.
bool statement(long x, double seed, double& v) {
    const double arg = std::sin(seed * static_cast<double>(x)) - 0.3;
    if (arg < 0) return false;
    v = std::sqrt(arg) * std::cos(seed + static_cast<double>(x));
    return true;
}

std::vector<double> sequential_row(long width, double seed) {
    std::vector<double> row(width);
    double v = -1;  // what the row's start left
    for (long x = 0; x < width; ++x) {
        statement(x, seed, v);  // on failure v keeps the previous position's value
        row[x] = v + 0.5 * (x > 0 ? row[x - 1] : 0);  // and the carried part reads the previous pixel
    }
    return row;
}

std::vector<double> ahead_row(long width, double seed) {
    std::vector<Ahead> slot(width);
    parallel_for_each(0, width, chunk_for_cost(40), [&](long x) {
        double v = 0;
        if (statement(x, seed, v)) slot[x].v = v;
        else slot[x].in_order = true;
    });
    std::vector<double> row(width);
    double v = -1;
    for (long x = 0; x < width; ++x) {
        if (slot[x].in_order) statement(x, seed, v);  // in order: fails again and keeps v
        else v = slot[x].v;
        row[x] = v + 0.5 * (x > 0 ? row[x - 1] : 0);
    }
    return row;
}
}  // namespace

TEST(Parallel, APositionMarkedForOrderIsRecomputedInOrderAndTheRowIsTheSequentialOne) {
    for (double seed : {0.013, 0.7, 2.1}) {
        const std::vector<double> want = sequential_row(5000, seed);
        for (int threads : {1, 8}) {
            Threads t(threads);
            const std::vector<double> got = ahead_row(5000, seed);
            EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(double)), 0)
                << "seed " << seed << " threads " << threads;
        }
    }
}

// The loop that computes its next batch while it applies the one before: every
// batch computed once, applied in order, the same bits at any size of pool.
TEST(AheadJob, NextBatchComputedWhileTheCallerAppliesTheOneBefore) {
    constexpr long batches = 40, width = 700;
    std::vector<std::vector<double>> runs;
    for (int threads : {1, 2, 8}) {
        Threads t(threads);
        std::vector<double> slot[2] = {std::vector<double>(width), std::vector<double>(width)};
        std::vector<double> applied;
        long computing = 0;  // the batch on the pool
        int filling = 0;
        auto compute = [&](long lo, long hi) {
            for (long x = lo; x < hi; ++x) slot[filling][x] = maths(computing * width + x);
        };
        AheadJob job;
        for (long b = 0; b <= batches; ++b) {
            job.finish();
            const int done = filling;
            filling ^= 1;
            computing = b;
            if (b < batches) job.start(0, width, chunk_for_cost(100), compute);
            // Meanwhile, in order, what the batch before left.
            if (b > 0)
                for (long x = 0; x < width; ++x) applied.push_back(slot[done][x] + (applied.empty() ? 0 : applied.back()));
        }
        job.finish();
        runs.push_back(applied);
    }
    ASSERT_EQ(runs[0].size(), static_cast<size_t>(batches * width));
    for (size_t r = 1; r < runs.size(); ++r)
        EXPECT_EQ(std::memcmp(runs[0].data(), runs[r].data(), runs[0].size() * sizeof(double)), 0) << "run " << r;
}

TEST(AheadJob, WhileOneIsOutAParallelForRunsOnTheCallerAndAnExceptionWaitsForFinish) {
    Threads t(8);
    std::atomic<long> done{0};
    auto slow = [&](long lo, long hi) {
        for (long i = lo; i < hi; ++i) {
            if (i == 777) throw std::runtime_error("position 777");
            ++done;
        }
    };
    AheadJob job;
    job.start(0, 4000, 10, slow);
    // The pool is taken: this one runs here, alone, and is whole when it returns.
    const auto caller = std::this_thread::get_id();
    std::vector<long> out(500, 0);
    bool all_here = true;
    parallel_for(0, 500, 1, [&](long lo, long hi) {
        all_here = all_here && std::this_thread::get_id() == caller;
        for (long i = lo; i < hi; ++i) out[i] = 3 * i;
    });
    EXPECT_TRUE(all_here);
    for (long i = 0; i < 500; ++i) ASSERT_EQ(out[i], 3 * i);
    EXPECT_THROW(job.finish(), std::runtime_error);
    job.finish();  // nothing left out: a no-op
    // And the pool is free again.
    std::vector<long> again(3000, 0);
    parallel_for_each(0, 3000, 10, [&](long i) { again[i] = i + 1; });
    for (long i = 0; i < 3000; ++i) ASSERT_EQ(again[i], i + 1);
}

TEST(Parallel, SizeFromTheEnvironmentOrTheHardware) {
    setenv("RIDOR_THREADS", "3", 1);
    set_pool_threads(0);
    EXPECT_EQ(pool_threads(), 3);
    set_pool_threads(5);
    EXPECT_EQ(pool_threads(), 5);
    unsetenv("RIDOR_THREADS");
    set_pool_threads(0);
    EXPECT_GE(pool_threads(), 1);
    EXPECT_LE(pool_threads(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(Parallel, AThreadCountThatIsNoneFallsBackToTheCoresAndSaysSoOnce) {
    unsetenv("RIDOR_THREADS");
    set_pool_threads(1);
    set_pool_threads(0);
    const int cores = pool_threads();
    int said = 0;
    for (const char* bad : {"0", "-3", "abc", "", "4x"}) {
        setenv("RIDOR_THREADS", bad, 1);
        set_pool_threads(1);  // the default pool made again, from the variable
        set_pool_threads(0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(pool_threads(), cores) << '"' << bad << '"';
        const std::string err = testing::internal::GetCapturedStderr();
        if (!err.empty()) {
            ++said;
            EXPECT_NE(err.find("RIDOR_THREADS=\"" + std::string(bad) + "\""), std::string::npos) << err;
        }
    }
    EXPECT_EQ(said, 1);
    unsetenv("RIDOR_THREADS");
    set_pool_threads(0);
}

TEST(Parallel, ChunkFromCost) {
    EXPECT_EQ(chunk_for_cost(1e6), 1);       // a slow position is worth a task alone
    EXPECT_GT(chunk_for_cost(10), 1000);     // a cheap one needs many
    EXPECT_GE(chunk_for_cost(100), chunk_for_cost(200));
    EXPECT_GT(chunk_for_cost(0), 1L << 19);  // no cost given: no pool
}
