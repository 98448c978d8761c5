// Compute ahead on all cores, apply in order.
//
// A drawing loop splits each position's work in two: the part that depends only on
// the position and on what the row's start fixed (distances, angles, the terms of a
// formula: most of the libm calls), and the part that reads what the previous
// position left (values kept after a failure, carried fields, random draws, the
// canvas). The first part runs for a whole row at once on the pool, each task
// writing only its own result slots; the second runs afterwards on the GUI thread,
// in the row's order, with the values computed ahead. The pictures are the
// sequential ones because the pool computes exactly what the sequential loop would
// at that position, with the same operations in the same order.
//
//     std::vector<Ahead> slot(width);
//     rt::parallel_for_each(0, width, rt::chunk_for_cost(300), [&](long x) {
//         slot[x] = compute_ahead(x, row_start);     // reads only what the row's start fixed
//     });
//     for (int x = 0; x < width; ++x) apply_in_order(x, slot[x], state);  // draws, yields
//
// A value computed ahead that may depend on the previous position: when a statement
// inside it failed (so the failure rule keeps what the previous position left), the
// task cannot know that value. It marks the slot instead, and the apply step
// recomputes that position in order from the sequential state:
//
//     struct Ahead { double v; bool in_order; };     // in_order: recompute on the GUI thread
//     ...pool:  if (!ok) { slot[x].in_order = true; return; }
//     ...apply: double v = slot[x].in_order ? compute_in_order(x, state) : slot[x].v;
//
// Across yields: a handler that runs at a yield may change what the work computed
// ahead read. Note rt::handler_generation() (platform/form.h) when computing ahead;
// where it has moved at an apply step, drop what is left and compute again from
// that position.
#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

// Threads the pool computes with, the calling thread included (at least 1). From
// RIDOR_THREADS when set (at most 256), else one per core this process may run on;
// a RIDOR_THREADS that is not a whole number above 0 is said once on standard error.
int pool_threads();
// Forces the pool's size (tests, benchmarks); n <= 0 goes back to the default.
// Call it from the GUI thread while nothing runs on the pool.
void set_pool_threads(int n);
// The threads the next job takes, the calling thread included: pool_threads(), but
// at the default size no more than the cores other programs leave free (at least 1).
// A drawing loop that would share its work out on one thread steps it in order instead.
int job_threads();
// The threads a job takes of `threads` on `cores` cores while `runnable` tasks are
// runnable on the machine, `own_awake` of them this pool's workers besides the caller.
int usable_threads(int threads, int cores, int runnable, int own_awake);

// The fewest positions worth a task when one position costs about `ns_per_index`
// nanoseconds: below that, handing the task to another thread costs more than it saves.
long chunk_for_cost(double ns_per_index);

namespace detail {
using ChunkFn = void (*)(void* body, long lo, long hi);
void run_chunks(long begin, long end, long min_chunk, ChunkFn fn, void* body);
// Posts the chunks to the pool's workers and returns true, or returns false (having
// posted nothing) where parallel_for would run on the calling thread alone.
bool post_chunks(long begin, long end, long min_chunk, ChunkFn fn, void* body);
// Takes part in the posted chunks, waits for them and rethrows a chunk's exception.
void join_chunks();

template <class Body>
void call_body(void* b, long lo, long hi) {
    (*static_cast<std::remove_reference_t<Body>*>(b))(lo, hi);
}
}  // namespace detail

// Runs body(lo, hi) over [begin, end) split into chunks of at least `min_chunk`
// positions, on the pool with the calling thread taking part, and returns when all
// are done. A range shorter than two chunks, a one-thread pool, or a call from inside
// a task runs on the calling thread alone. The first exception a chunk throws stops
// the handing out of further chunks and is thrown again here once the others finished.
template <class Body>
void parallel_for(long begin, long end, long min_chunk, Body&& body) {
    detail::run_chunks(begin, end, min_chunk, &detail::call_body<Body>,
                       const_cast<void*>(static_cast<const void*>(&body)));
}

// parallel_for with body(i) for each position.
template <class Body>
void parallel_for_each(long begin, long end, long min_chunk, Body&& body) {
    parallel_for(begin, end, min_chunk, [&body](long lo, long hi) {
        for (long i = lo; i < hi; ++i) body(i);
    });
}

// A parallel_for that runs while the calling thread does something else: start()
// hands the chunks to the pool's workers and returns at once, finish() takes part in
// what is left and returns when all is done. A loop computes its next batch ahead
// this way while it applies the one before in order, so the pool is not idle while
// the calling thread applies, nor the calling thread while the pool computes:
//
//     rt::AheadJob job;
//     job.start(0, n, chunk, compute_next);   // batch k + 1 on the workers
//     apply(batch k);                         // meanwhile, in order, on this thread
//     job.finish();
//
// One job at a time, and the body must live until finish() and read nothing the
// calling thread writes meanwhile. Where parallel_for would run on the calling thread
// alone (one thread, too short a range, a call from inside a task, another job out),
// start() runs the body there and then. The destructor finishes a job left out, and
// so does a handler as it starts (finish_ahead_work): a handler may change what
// the job reads.
class AheadJob {
public:
    AheadJob() = default;
    AheadJob(const AheadJob&) = delete;
    AheadJob& operator=(const AheadJob&) = delete;
    ~AheadJob();

    template <class Body>
    void start(long begin, long end, long min_chunk, Body& body) {
        finish();
        posted_ = detail::post_chunks(begin, end, min_chunk, &detail::call_body<Body&>, &body);
        if (posted_) note_out();
        else if (end > begin) body(begin, end);
    }
    // Rethrows the first exception a chunk threw.
    void finish();

private:
    friend void finish_ahead_work();
    void note_out();
    void join();
    bool posted_ = false;
    std::exception_ptr error_;  // a chunk's, kept for finish() where another caller joined
};

namespace detail {
extern constinit long handler_runs;  // GUI thread only
}
// Handlers run so far (a button's click, a mouse-down, the close control, wherever
// they are dispatched: do_events, do_events_wait, input present() held back, the
// test hook; platform/form.h counts them). Work computed ahead across yields notes
// it and, where it has moved, computes again from there: a handler may have changed
// what that work read.
inline long handler_generation() { return detail::handler_runs; }

// Finishes the job an AheadJob has out, if any, keeping an exception for its own
// finish(), then writes what the loops that apply ahead hold back (BeforeHandlers).
// The GUI thread calls it before it runs handlers.
void finish_ahead_work();

// A loop that applies positions computed ahead may leave the fields a position sets
// unwritten while nothing can look at them, and write only the last position's: while
// one lives, finish_ahead_work() runs its `write`, so a handler finds the fields as
// the position-by-position loop leaves them. A handler's own loops nest theirs.
class BeforeHandlers {
public:
    explicit BeforeHandlers(std::function<void()> write);
    ~BeforeHandlers();
    BeforeHandlers(const BeforeHandlers&) = delete;
    BeforeHandlers& operator=(const BeforeHandlers&) = delete;

private:
    friend void finish_ahead_work();
    std::function<void()> write_;
    BeforeHandlers* outer_;
};

}  // namespace rt
