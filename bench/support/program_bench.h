// Window set-up the program benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/random.h"

namespace ridor_bench {

// One whole picture an iteration: "new" on a window as start-up leaves it.
template <class Window>
void time_new_picture(benchmark::State& state) {
    Window w;
    w.Form_Load();
    for (auto _ : state) w.Command2_Click();
}

// A window opened at first use and kept for the whole run. Never deleted: it
// would outlive the QApplication in main.
template <class Window>
Window& kept_window() {
    static Window* w = [] {
        auto* opened = new Window;
        opened->Form_Load();
        return opened;
    }();
    return *w;
}

// While one lives, the clock and counter that seed each picture stand still; with
// restart() at the start of each run (timer seeding mixes in the generator's state),
// every run draws the same picture: the one whose work the floor counts.
struct same_picture_each_run {
    explicit same_picture_each_run(uint64_t seed) {
        rt::set_clock([] { return rt::DateTime{2026, 2, 1, 9, 5, 3, 0.25}; });
        rt::set_ticks([seed] { return seed; });
    }
    ~same_picture_each_run() {
        rt::set_clock(nullptr);
        rt::set_ticks(nullptr);
    }
    same_picture_each_run(const same_picture_each_run&) = delete;
    same_picture_each_run& operator=(const same_picture_each_run&) = delete;
    void restart() const { rt::rng().reset(); }
};

}  // namespace ridor_bench
