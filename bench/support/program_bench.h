// Window set-up the program benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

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

}  // namespace ridor_bench
