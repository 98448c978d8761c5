/*
 * Gives the local date and time, and a raw tick count, each through a replaceable function kept in
 * a function-local static; while that function is empty, the system clock answers.
 * seconds_since_midnight and stamp14 read now() once each, so a replaced clock drives them too.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace rt {

namespace {
std::function<DateTime()>& clock_fn() {
    static std::function<DateTime()> fn;
    return fn;
}

DateTime system_now() {
    const auto tp = std::chrono::system_clock::now();
    // Truncating to whole seconds leaves the remainder for `fraction`: a reading 0.75 s past a
    // second gives that second and 0.75.
    const auto secs = std::chrono::time_point_cast<std::chrono::seconds>(tp);
    const std::time_t t = std::chrono::system_clock::to_time_t(secs);
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, which is why 1900 and 1 are added below.
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.fraction = std::chrono::duration<double>(tp - secs).count();
    return d;
}
}  // namespace

DateTime now() { return clock_fn() ? clock_fn()() : system_now(); }

void set_clock(std::function<DateTime()> clock) { clock_fn() = std::move(clock); }

namespace {
std::function<uint64_t()>& ticks_fn() {
    static std::function<uint64_t()> fn;
    return fn;
}
}  // namespace

uint64_t ticks() {
    if (ticks_fn()) return ticks_fn()();
    // The count is in high_resolution_clock's own tick units, not a fixed unit such as
    // nanoseconds.
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void set_ticks(std::function<uint64_t()> source) { ticks_fn() = std::move(source); }

double seconds_since_midnight() {
    const DateTime t = now();
    // For example, 13:05:07 and 0.25 gives 46800 + 300 + 7 + 0.25 = 47107.25.
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction;
}

std::string stamp14(const DateTime& t) {
    char buf[32];
    // The zero padding keeps the stamp at 14 characters for four-digit years, and the 32-byte
    // buffer leaves room for the terminator.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string stamp14() { return stamp14(now()); }

}  // namespace rt
