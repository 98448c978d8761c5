// The time of a click a death test's child makes, kept in a file, so that the parent
// can tell how soon after it the child ended.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace test_support {

using ClickClock = std::chrono::steady_clock;

inline void note_click_time(const std::string& file) {
    std::ofstream(file) << ClickClock::now().time_since_epoch().count();
}

// Whether `ended` came within a second of the click noted in `file`.
inline ::testing::AssertionResult ended_within_a_second_of_click(const std::string& file,
                                                                 ClickClock::time_point ended) {
    std::ifstream in(file);
    ClickClock::rep clicked = 0;
    if (!(in >> clicked)) return ::testing::AssertionFailure() << "no click was noted in " << file;
    const auto after = ended - ClickClock::time_point(ClickClock::duration(clicked));
    if (after < std::chrono::seconds(1)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(after).count()
           << " ms after the click";
}

}  // namespace test_support
