// rt::memo answers each call with the bits rt's own checked call gives, whether the
// argument is new, comes again, or shares a table slot with another.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "platform/call_memo.h"

namespace {

uint64_t bits(rt::Real r) { return std::bit_cast<uint64_t>(r.v); }

// Every kind the tables keep, against rt's call, over arguments that come again
// soon, come again late (after their slot was likely taken), fail, or are edge values.
void expect_same_as_rt(uint32_t seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> wide(-50, 50);
    std::vector<double> args;
    for (int n = 0; n < 4000; ++n) args.push_back(wide(g));
    for (double v : {0.0, -0.0, 1e300, -1e300, 1e-310, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        args.push_back(v);
    std::vector<double> again;
    for (int n = 0; n < 20000; ++n) again.push_back(args[g() % args.size()]);
    for (double v : again) {
        const rt::Real a(v);
        ASSERT_EQ(bits(rt::memo::sn(a)), bits(rt::sn(a))) << v;
        ASSERT_EQ(bits(rt::memo::cs(a)), bits(rt::cs(a))) << v;
        ASSERT_EQ(bits(rt::memo::tn(a)), bits(rt::tn(a))) << v;
        ASSERT_EQ(bits(rt::memo::ex(a)), bits(rt::ex(a))) << v;
        ASSERT_EQ(bits(rt::memo::ln(a)), bits(rt::ln(a))) << v;
        ASSERT_EQ(bits(rt::memo::sqr(a)), bits(rt::sqr(a))) << v;
        ASSERT_EQ(bits(rt::memo::atn(a)), bits(rt::atn(a))) << v;
        ASSERT_EQ(bits(rt::memo::pw(a, rt::Real(v / 7))), bits(rt::pw(a, rt::Real(v / 7)))) << v;
    }
}

TEST(CallMemo, EveryCallGivesRtsBits) { expect_same_as_rt(1); }

TEST(CallMemo, ThreadsKeepTablesOfTheirOwn) {
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t) threads.emplace_back([t] { expect_same_as_rt(100 + t); });
    for (auto& t : threads) t.join();
}

// Calls noted on one thread and taken into another's tables answer there with the
// same bits and without libm; calls past the record's room are left out.
TEST(CallMemo, CallsNotedOnAThreadAreAnsweredOnAnotherWithTheSameBits) {
    const double args[] = {0.3, -2.5, 7.25, 1e-300, 40.0};
    rt::memo::kept_call noted[4];
    int count = 0;
    std::thread([&] {
        rt::memo::call_record record{noted, 4};
        rt::memo::record_calls(&record);
        for (double a : args) rt::memo::tn(rt::Real(a));
        rt::memo::record_calls(nullptr);
        rt::memo::sn(rt::Real(9.0));  // not noted
        count = record.count;
    }).join();
    ASSERT_EQ(count, 4);
    rt::memo::reset_tally();
    for (int n = 0; n < count; ++n) rt::memo::take_call(noted[n]);
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(bits(rt::memo::tn(rt::Real(args[n]))), bits(rt::tn(rt::Real(args[n])))) << args[n];
    EXPECT_EQ(rt::memo::tally(rt::memo::tan_call), 0u);
    rt::memo::tn(rt::Real(args[4]));  // the one left out: libm here
    EXPECT_EQ(rt::memo::tally(rt::memo::tan_call), 1u);
}

TEST(CallMemo, TallyCountsTheCallsLibmMakes) {
    rt::memo::reset_tally();
    for (int n = 0; n < 10; ++n) {
        rt::memo::sn(rt::Real(0.25));  // once, then from the table
        rt::memo::ln(rt::Real(-1.0));  // refused before libm
        rt::memo::count_position();
    }
    rt::memo::cs(rt::Real(0.25));
    EXPECT_EQ(rt::memo::tally(rt::memo::sin_call), 1u);
    EXPECT_EQ(rt::memo::tally(rt::memo::cos_call), 1u);
    EXPECT_EQ(rt::memo::tally(rt::memo::log_call), 0u);
    EXPECT_EQ(rt::memo::tally(rt::memo::position), 10u);
}

TEST(CallMemo, SineAndCosineAheadComeFromOneSincosWithLibmsBits) {
    const double args[] = {0.3, 2.0, 4.1, -7.5, 1e6, 123.456};
    rt::memo::reset_tally();
    for (double a : args) {
        rt::memo::sin_cos_ahead(rt::Real(a));
        EXPECT_EQ(bits(rt::memo::sn(rt::Real(a))), bits(rt::sn(rt::Real(a)))) << a;
        EXPECT_EQ(bits(rt::memo::cs(rt::Real(a))), bits(rt::cs(rt::Real(a)))) << a;
        rt::memo::sin_cos_ahead(rt::Real(a));  // both there: no call
    }
    rt::memo::sin_cos_ahead(rt::Real::fail());
    constexpr auto kArgs = static_cast<uint64_t>(std::size(args));
    EXPECT_EQ(rt::memo::tally(rt::memo::sincos_call), kArgs);
    EXPECT_EQ(rt::memo::tally(rt::memo::sin_call), 0u);
    EXPECT_EQ(rt::memo::tally(rt::memo::cos_call), 0u);
}

}  // namespace
