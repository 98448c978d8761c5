// Local date and time, injectable so tests get fixed names and seeds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0;  // of the second
};

DateTime now();
// Tests replace the clock; an empty function restores the system clock.
void set_clock(std::function<DateTime()> clock);

double seconds_since_midnight();
// The high-resolution counter that timer seeding mixes in. Tests that need a
// repeatable picture from a fixed clock replace it; an empty function restores it.
uint64_t ticks();
void set_ticks(std::function<uint64_t()> source);
// "YYYYMMDDhhmmss" from one reading of the clock (so midnight never mixes two days).
std::string stamp14();
std::string stamp14(const DateTime& t);

}  // namespace rt
