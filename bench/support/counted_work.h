// The floor of a picture from the work it is counted doing: one run on one thread
// with the rt::memo tally reset, its libm calls and visited positions read back as
// Steps; then the picture is timed with the pool as it is set.
//
//   ridor_bench::time_against_counted_floor(state, [&] { w.draw_picture(); });
//
// Only calls that go through rt::memo are counted: each distinct call once per
// position (a call answered from the memo's tables is no work), and a visited
// position as one pixel step.
#pragma once

#include <utility>

#include "platform/call_memo.h"
#include "platform/parallel.h"
#include "work_floor.h"

namespace ridor_bench {

// The work the tally holds, divided by `runs`.
inline Work tallied_work(double runs) {
    using rt::memo::kind;
    const std::pair<kind, Step> steps[] = {
        {kind::sin_call, Step::Sin},   {kind::cos_call, Step::Cos}, {kind::tan_call, Step::Tan},
        {kind::log_call, Step::Log},   {kind::exp_call, Step::Exp}, {kind::atan_call, Step::Atan},
        {kind::sqrt_call, Step::Sqrt}, {kind::pow_call, Step::Pow}, {kind::sincos_call, Step::Sincos},
        {kind::position, Step::Pixel},
    };
    Work work;
    for (const auto& [k, s] : steps) work.add(s, static_cast<double>(rt::memo::tally(k)) / runs);
    return work;
}

template <class F>
void time_against_counted_floor(benchmark::State& state, F&& body) {
    tallied_work(1);  // measures the step costs first
    // The tally is the calling thread's: the counting run keeps the work on it.
    const int threads = rt::pool_threads();
    rt::set_pool_threads(1);
    rt::memo::reset_tally();
    body();
    const Work work = tallied_work(1);
    // The pool as the run was given it (the benchmarks that count their work leave its
    // size to the run): RIDOR_THREADS, or unset the default, whose jobs take the cores
    // the machine's load leaves.
    rt::set_pool_threads(0);
    state.counters["threads"] = threads;
    time_against_floor(state, work, body);
}

}  // namespace ridor_bench
