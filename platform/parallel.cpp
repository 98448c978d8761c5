#include "platform/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

namespace {

int hardware_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

int default_threads() {
    if (const char* s = std::getenv("RIDOR_THREADS")) {
        const int n = std::atoi(s);
        if (n > 0) return std::min(n, 256);
    }
    return hardware_threads();
}

thread_local bool in_task = false;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One job at a time: the GUI thread posts it, the workers and the GUI thread take
// its chunks in turn from one counter, and the GUI thread returns only once every
// worker that joined the job has left it.
class Pool {
public:
    explicit Pool(int threads) {
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    void run(long begin, long end, long chunk, long chunks, detail::ChunkFn fn, void* body) {
        {
            std::lock_guard lock(mutex_);
            begin_ = begin;
            end_ = end;
            chunk_ = chunk;
            chunks_ = chunks;
            fn_ = fn;
            body_ = body;
            error_ = nullptr;
            next_.store(0, std::memory_order_relaxed);
            open_ = true;
            posted_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        take_chunks();
        std::unique_lock lock(mutex_);
        open_ = false;
        left_.wait(lock, [this] { return joined_ == 0; });
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    void take_chunks() {
        in_task = true;
        for (;;) {
            const long c = next_.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks_) break;
            const long lo = begin_ + c * chunk_;
            const long hi = std::min(lo + chunk_, end_);
            try {
                fn_(body_, lo, hi);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_) error_ = std::current_exception();
                next_.store(chunks_, std::memory_order_relaxed);
            }
        }
        in_task = false;
    }

    void work() {
        unsigned long seen = 0;
        for (;;) {
            // A row follows a row closely: look for the next job a little before sleeping.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
            for (int spin = 1; posted_.load(std::memory_order_acquire) == seen; ++spin) {
                pause();
                if (spin % 64 == 0 && std::chrono::steady_clock::now() > until) break;
            }
            std::unique_lock lock(mutex_);
            if (!stopping_ && !open_ && posted_.load(std::memory_order_relaxed) != seen) {
                seen = posted_.load(std::memory_order_relaxed);  // a job that closed before this thread came
                continue;
            }
            wake_.wait(lock, [&] { return stopping_ || (open_ && posted_.load(std::memory_order_relaxed) != seen); });
            if (stopping_) return;
            seen = posted_.load(std::memory_order_relaxed);
            ++joined_;
            lock.unlock();
            take_chunks();
            lock.lock();
            if (--joined_ == 0) left_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, left_;
    bool stopping_ = false;
    bool open_ = false;
    int joined_ = 0;
    std::atomic<unsigned long> posted_{0};
    // The job, fixed while it is open.
    long begin_ = 0, end_ = 0, chunk_ = 1, chunks_ = 0;
    detail::ChunkFn fn_ = nullptr;
    void* body_ = nullptr;
    std::atomic<long> next_{0};
    std::exception_ptr error_;
};

struct PoolState {
    int wanted = 0;  // 0: the default
    Pool* pool = nullptr;
    std::mutex busy;  // a second caller while a job runs computes alone
};
PoolState& state() {
    // Never destroyed: workers may still wait on it while the program ends.
    static PoolState* s = new PoolState;
    return *s;
}

Pool& pool() {
    PoolState& s = state();
    if (!s.pool) s.pool = new Pool(s.wanted > 0 ? s.wanted : default_threads());
    return *s.pool;
}

}  // namespace

int pool_threads() { return pool().threads(); }

void set_pool_threads(int n) {
    PoolState& s = state();
    std::lock_guard lock(s.busy);
    const int want = std::clamp(n, 0, 256);
    if (s.pool && s.wanted == want) return;
    delete s.pool;
    s.pool = nullptr;
    s.wanted = want;
}

long chunk_for_cost(double ns_per_index) {
    // A task handed to a waiting thread costs some microseconds before it starts.
    constexpr double kTaskNs = 20000;
    if (!(ns_per_index > 0)) return 1L << 20;
    return std::max(1L, static_cast<long>(std::ceil(kTaskNs / ns_per_index)));
}

namespace detail {

void run_chunks(long begin, long end, long min_chunk, ChunkFn fn, void* body) {
    const long n = end - begin;
    if (n <= 0) return;
    min_chunk = std::max(1L, min_chunk);
    PoolState& s = state();
    std::unique_lock lock(s.busy, std::try_to_lock);
    if (in_task || !lock.owns_lock() || n < 2 * min_chunk) {
        fn(body, begin, end);
        return;
    }
    Pool& p = pool();
    const int threads = p.threads();
    if (threads == 1) {
        fn(body, begin, end);
        return;
    }
    // A few chunks a thread, so a thread that drew slow positions does not hold the others up.
    const long chunks_wanted = std::min(n / min_chunk, 4L * threads);
    const long chunk = (n + chunks_wanted - 1) / chunks_wanted;
    const long chunks = (n + chunk - 1) / chunk;
    p.run(begin, end, chunk, chunks, fn, body);
}

}  // namespace detail

}  // namespace rt
