#include "platform/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace rt {

namespace {

int cores_of_process() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}
int hardware_threads() {
    static const int cores = cores_of_process();
    return cores;
}

// The threads RIDOR_THREADS gives, or 0 where it gives none.
int threads_from_environment() {
    const char* s = std::getenv("RIDOR_THREADS");
    if (!s) return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(s, &end, 10);
    if (end != s && *end == '\0' && errno == 0 && n > 0) return static_cast<int>(std::min(n, 256L));
    // Said once: the pool may be made again (set_pool_threads) and would say it again.
    static bool said = false;
    if (!std::exchange(said, true))
        std::fprintf(stderr, "RIDOR_THREADS=\"%s\" is not a whole number above 0: one thread per core is used\n", s);
    return 0;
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
    // Workers not asleep: in a job, or looking for the next. Read without the lock.
    int awake_workers() const {
        return static_cast<int>(workers_.size()) - sleeping_.load(std::memory_order_relaxed);
    }

    // `helpers`: the most workers that join the job beside the calling thread.
    void post(long begin, long end, long chunk, long chunks, int helpers, detail::ChunkFn fn, void* body) {
        int sleepers = 0;
        {
            std::lock_guard lock(mutex_);
            helpers_ = helpers;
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
            sleepers = sleeping_.load(std::memory_order_relaxed);
        }
        // Waking a thread costs the waker a system call and more: the GUI thread wakes
        // one, and each thread it wakes wakes up to two more.
        if (sleepers > 0) wake_.notify_one();
    }

    void join() {
        take_chunks();
        {
            std::lock_guard lock(mutex_);
            open_ = false;
        }
        // The workers' last chunks end within a chunk's time: wait for them awake first,
        // since waking this thread again costs it a hundred microseconds and more on a
        // virtual machine, at every batch of a loop that computes ahead. Past a short
        // spin, the core is offered to whoever waits for it (a busy machine may hold a
        // worker back for this very core).
        const auto start = std::chrono::steady_clock::now();
        for (int spin = 1; joined_.load(std::memory_order_acquire) != 0; ++spin) {
            pause();
            if (spin % 64 != 0) continue;
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited > std::chrono::milliseconds(2)) break;
            if (waited > std::chrono::microseconds(50)) std::this_thread::yield();
        }
        std::unique_lock lock(mutex_);
        left_.wait(lock, [this] { return joined_.load(std::memory_order_acquire) == 0; });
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
            // A batch follows a batch closely: look for the next job a little before sleeping.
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
            ++sleeping_;
            wake_.wait(lock, [&] { return stopping_ || (open_ && posted_.load(std::memory_order_relaxed) != seen); });
            --sleeping_;
            if (stopping_) return;
            seen = posted_.load(std::memory_order_relaxed);
            if (joined_.load(std::memory_order_relaxed) >= helpers_) continue;  // the job has its threads
            const int joined = joined_.fetch_add(1, std::memory_order_relaxed) + 1;
            const int sleepers =
                next_.load(std::memory_order_relaxed) < chunks_ ? std::min(sleeping_.load(), helpers_ - joined) : 0;
            lock.unlock();
            for (int n = 0; n < std::min(sleepers, 2); ++n) wake_.notify_one();
            take_chunks();
            lock.lock();
            if (joined_.fetch_sub(1, std::memory_order_release) == 1) left_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, left_;
    bool stopping_ = false;
    bool open_ = false;
    std::atomic<int> sleeping_{0};  // workers waiting on wake_; changed under mutex_, also read without it
    int helpers_ = 0;   // of the job: the most workers that join it
    std::atomic<int> joined_{0};  // changed under mutex_, also read without it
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
    bool by_load = false;  // the pool's size is the default: a job takes the cores other programs leave
    // Set while a job is out: a second caller meanwhile computes alone.
    std::atomic<bool> busy{false};
};
PoolState& state() {
    // Never destroyed: workers may still wait on it while the program ends.
    static PoolState* s = new PoolState;
    return *s;
}

int threads_for_load(int threads, int own_awake);

Pool& pool() {
    PoolState& s = state();
    if (!s.pool) {
        const int given = s.wanted > 0 ? s.wanted : threads_from_environment();
        s.by_load = given == 0;
        s.pool = new Pool(given > 0 ? given : hardware_threads());
    }
    return *s.pool;
}

}  // namespace

int pool_threads() { return pool().threads(); }

int job_threads() {
    PoolState& s = state();
    Pool& p = pool();
    return s.by_load ? threads_for_load(p.threads(), p.awake_workers()) : p.threads();
}

void set_pool_threads(int n) {
    PoolState& s = state();
    while (s.busy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    const int want = std::clamp(n, 0, 256);
    if (!s.pool || s.wanted != want) {
        delete s.pool;
        s.pool = nullptr;
        s.wanted = want;
    }
    s.busy.store(false, std::memory_order_release);
}

namespace {
// What handing a task to a waiting thread costs the caller. Waking a thread goes
// through the hypervisor on a virtual machine: at 20 us a chunk, morvalo's warp
// lines ran three times slower on eight threads than on one. RIDOR_TASK_NS sets it
// (the tests set it low, so that their small pictures still go through the pool).
double task_ns() {
    static const double ns = [] {
        if (const char* s = std::getenv("RIDOR_TASK_NS")) {
            const double v = std::atof(s);
            if (v > 0) return v;
        }
        return 100000.0;
    }();
    return ns;
}
}  // namespace

int usable_threads(int threads, int cores, int runnable, int own_awake) {
    // The reader is runnable itself, and so are the workers still looking for work.
    const int others = std::max(0, runnable - 1 - own_awake);
    return std::clamp(cores - others, 1, std::max(1, threads));
}

namespace {
// Runnable tasks on the machine now, from /proc/loadavg ("0.50 0.40 0.30 3/412 999");
// -1 where it cannot be read.
int runnable_tasks() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return -1;
    double a, b, c;
    int runnable = -1, total = 0;
    if (std::fscanf(f, "%lf %lf %lf %d/%d", &a, &b, &c, &runnable, &total) != 5) runnable = -1;
    std::fclose(f);
    return runnable;
}

// Threads a job takes at the default size: the pool's, but no more than the cores
// other programs leave (the calling thread at least). A worker the scheduler puts
// beside another program's busy thread gets half a core, and the job waits for its
// chunks: on a machine loaded with four busy loops, eight threads drew slower than one.
// The count is read again at most every few milliseconds (on the GUI thread, which
// posts every job).
int threads_for_load(int threads, int own_awake) {
    using clock = std::chrono::steady_clock;
    static clock::time_point read_at{};
    static int usable = threads;
    const clock::time_point now = clock::now();
    if (now - read_at > std::chrono::milliseconds(10)) {
        read_at = now;
        const int runnable = runnable_tasks();
        usable = runnable < 0 ? threads : usable_threads(threads, hardware_threads(), runnable, own_awake);
    }
    return std::min(usable, threads);
}
}  // namespace

long chunk_for_cost(double ns_per_index) {
    if (!(ns_per_index > 0)) return 1L << 20;
    return std::max(1L, static_cast<long>(std::ceil(task_ns() / ns_per_index)));
}

namespace detail {

bool post_chunks(long begin, long end, long min_chunk, ChunkFn fn, void* body) {
    const long n = end - begin;
    min_chunk = std::max(1L, min_chunk);
    if (in_task || n < 2 * min_chunk) return false;
    PoolState& s = state();
    if (s.busy.exchange(true, std::memory_order_acquire)) return false;
    Pool& p = pool();
    const int threads = s.by_load ? threads_for_load(p.threads(), p.awake_workers()) : p.threads();
    if (threads == 1) {
        s.busy.store(false, std::memory_order_release);
        return false;
    }
    // A few chunks a thread, so a thread that drew slow positions does not hold the others up.
    const long chunks_wanted = std::min(n / min_chunk, 4L * threads);
    const long chunk = (n + chunks_wanted - 1) / chunks_wanted;
    const long chunks = (n + chunk - 1) / chunk;
    p.post(begin, end, chunk, chunks, threads - 1, fn, body);
    return true;
}

void join_chunks() {
    PoolState& s = state();
    struct Free {
        PoolState& s;
        ~Free() { s.busy.store(false, std::memory_order_release); }
    } free{s};
    s.pool->join();
}

void run_chunks(long begin, long end, long min_chunk, ChunkFn fn, void* body) {
    if (post_chunks(begin, end, min_chunk, fn, body)) join_chunks();
    else if (end > begin) fn(body, begin, end);
}

}  // namespace detail

namespace {
AheadJob* job_out = nullptr;  // the one job out; set and read on the calling (GUI) thread
}

AheadJob::~AheadJob() {
    try {
        finish();
    } catch (...) {
        // Nowhere to report it: the caller left without finishing.
    }
}

void AheadJob::note_out() { job_out = this; }

void AheadJob::join() {
    if (!std::exchange(posted_, false)) return;
    job_out = nullptr;
    try {
        detail::join_chunks();
    } catch (...) {
        error_ = std::current_exception();
    }
}

void AheadJob::finish() {
    join();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

namespace {
BeforeHandlers* innermost = nullptr;  // GUI thread only
}

constinit long detail::handler_runs = 0;

BeforeHandlers::BeforeHandlers(std::function<void()> write) : write_(std::move(write)), outer_(innermost) {
    innermost = this;
}

BeforeHandlers::~BeforeHandlers() { innermost = outer_; }

void finish_ahead_work() {
    if (job_out) job_out->join();
    for (BeforeHandlers* b = innermost; b; b = b->outer_) b->write_();
}

}  // namespace rt
