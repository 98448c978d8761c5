// The floor of a picture from the work it is counted doing while it is timed: the
// calling thread's rt::memo tally is reset before the timed loop and read after it,
// its libm calls and visited positions per iteration taken as Steps.
//
//   ridor_bench::time_against_counted_floor(state, [&] { w.draw_picture(); });
//
// Only calls that go through rt::memo are counted: each distinct call once per
// position (a call answered from the memo's tables is no work), and a visited
// position as one pixel step.
#pragma once

#include <utility>

#include "platform/call_memo.h"
#include "work_floor.h"

namespace ridor_bench {

// The work the tally holds, divided by `runs`.
inline Work tallied_work(double runs) {
    using rt::memo::kind;
    const std::pair<kind, Step> steps[] = {
        {kind::sin_call, Step::Sin},   {kind::cos_call, Step::Cos}, {kind::tan_call, Step::Tan},
        {kind::log_call, Step::Log},   {kind::exp_call, Step::Exp}, {kind::atan_call, Step::Atan},
        {kind::sqrt_call, Step::Sqrt}, {kind::pow_call, Step::Pow}, {kind::position, Step::Pixel},
    };
    Work work;
    for (const auto& [k, s] : steps) work.add(s, static_cast<double>(rt::memo::tally(k)) / runs);
    return work;
}

template <class F>
void time_against_counted_floor(benchmark::State& state, F&& body) {
    Work work = tallied_work(1);  // measures the step costs before the clock starts
    double runs = 0;
    rt::memo::reset_tally();
    time_against_floor(state, work, [&] {
        body();
        work = tallied_work(++runs);
    });
}

}  // namespace ridor_bench
