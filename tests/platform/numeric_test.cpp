#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/numeric.h"
#include "platform/numeric_chain.h"

using namespace rt;

TEST(Numeric, IntFixModAndRounding) {
    struct Case {
        const char* what;
        Real got;
        double want;
    };
    const Case cases[] = {
        {"Int(-64.5)", Int(-64.5), -65},
        {"Int(-0.5)", Int(-0.5), -1},
        {"Int(3.99)", Int(3.99), 3},
        {"Fix(-64.5)", Fix(-64.5), -64},
        {"-1 Mod 256", Mod(-1, 256), -1},
        {"255.5 Mod 256", Mod(255.5, 256), 0},
        {"254.5 Mod 256", Mod(254.5, 256), 254},
        {"7 Mod -3", Mod(7, -3), 1},
        {"-7 Mod 3", Mod(-7, 3), -1},
        {"2.5 to 16 bit", to_i16(2.5), 2},
        {"3.5 to 16 bit", to_i16(3.5), 4},
        {"-2.5 to 16 bit", to_i16(-2.5), -2},
        {"0^0", pw(0, 0), 1},
        {"(-8)^3", pw(-8, 3), -512},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.got.ok()) << c.what;
        EXPECT_EQ(c.got.v, c.want) << c.what;
    }
}

// ModBy stands in for Mod with a fixed divisor: the same bits, or the same failure,
// at the edges of the 32-bit range, for halves, signs and zeros, and a random spread.
TEST(Numeric, ModByIsModToTheBit) {
    std::vector<double> edges = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 1, -1, 2, 3, 7, 150, 255, 304, 65535,
                                 2147483647.0, 2147483647.4, 2147483647.5, 2147483648.0, -2147483648.0,
                                 -2147483648.5, -2147483649.0, 4294967295.0, 1e300,
                                 std::numeric_limits<double>::infinity(), std::nan("")};
    for (size_t k = 0, n = edges.size(); k < n; ++k)
        if (edges[k] != 0) edges.push_back(-edges[k]);
    std::mt19937_64 gen(28);
    std::uniform_int_distribution<int64_t> whole(-2147483648LL, 2147483647LL);
    std::uniform_real_distribution<double> small(-3000.0, 3000.0);
    std::vector<double> dividends = edges, divisors = edges;
    for (int k = 0; k < 400; ++k) {
        dividends.push_back(static_cast<double>(whole(gen)));
        dividends.push_back(small(gen));
        divisors.push_back(static_cast<double>(whole(gen) >> (k % 31)));
    }
    for (double b : divisors) {
        const ModBy by(b);
        for (double a : dividends) {
            const Real want = Mod(a, b), got = by(a);
            ASSERT_EQ(got.failed(), want.failed()) << a << " Mod " << b;
            if (want.ok()) {
                ASSERT_EQ(std::bit_cast<uint64_t>(got.v), std::bit_cast<uint64_t>(want.v)) << a << " Mod " << b;
            }
        }
    }
}

// round_even stands in for nearbyint: the same bits for halves, signed zeros, the
// edges of 2^52 and 2^53, the largest values, infinities and a spread of others.
TEST(Numeric, RoundEvenIsNearbyintToTheBit) {
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                  0x1p52 - 0.5, -(0x1p52 - 0.5), 0x1p52 - 1.5, 0x1p52, 0x1p52 + 1, 0x1p53 + 2,
                                  0x1p51 + 0.5, 0x1p51 + 1.5, 1e300, -1e300, 4.9e-324, -4.9e-324,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    std::mt19937_64 bits(7);
    for (int k = 0; k < 100000; ++k) {
        const double scale = std::ldexp(1.0, static_cast<int>(bits() % 64) - 8);
        values.push_back((static_cast<double>(bits() >> 11) * 0x1p-53 - 0.5) * scale);
        values.push_back(static_cast<double>(static_cast<int64_t>(bits() % 4001) - 2000) / 2);  // halves
    }
    for (double v : values)
        EXPECT_EQ(std::bit_cast<uint64_t>(round_even(v)), std::bit_cast<uint64_t>(std::nearbyint(v))) << v;
    EXPECT_TRUE(std::isnan(round_even(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Numeric, RgbRoundsCapsAndRejectsNegative) {
    EXPECT_EQ(RGB(254.5, 0, 0).v, 254);           // half to even
    EXPECT_EQ(RGB(255.5, 0, 0).v, 255);           // 256 capped
    EXPECT_EQ(RGB(300, 0, 0).v, 255);
    EXPECT_EQ(RGB(0, 300, 0).v, 255 * 256);
    EXPECT_EQ(RGB(1, 2, 3).v, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(RGB(325, 325, 325).v, 16777215);
    EXPECT_TRUE(RGB(-1, 0, 0).failed());
    EXPECT_TRUE(RGB(0, 0, -0.6).failed());
    EXPECT_TRUE(RGB(0, 0, -0.4).ok());  // rounds to 0
}

// The pixel loops' form of RGB: the number RGB gives, -1 where it fails.
TEST(Numeric, RgbColourIsRgbsNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double values[] = {-inf, -32768.5, -1, -0.5000001, -0.5, -0.0, 0, 0.5, 1.5, 2.5, 127.49, 254.5, 254.50001,
                             255, 255.5, 300, 32767, 32767.4999, 32767.5, 1e300, inf, nan};
    for (double a : values)
        for (double b : values)
            for (int k = 0; k < 3; ++k) {
                double c[3] = {b, b, b};
                c[k] = a;
                const Real want = RGB(c[0], c[1], c[2]);
                const long number = want.failed() ? -1 : static_cast<long>(want.v);
                EXPECT_EQ(rgb_colour(c[0], c[1], c[2]), number) << a << " " << b << " " << k;
                // The same number from levels kept channel by channel.
                EXPECT_EQ(rgb_of_levels(rgb_level(c[0]), rgb_level(c[1]), rgb_level(c[2])), number)
                    << a << " " << b << " " << k;
            }
    // A whole channel's level is that of the same channel as a double.
    for (int64_t w : {-2147483648LL, -32768LL, -1LL, 0LL, 1LL, 254LL, 255LL, 256LL, 32767LL, 32768LL, 2147483647LL})
        EXPECT_EQ(rgb_level_of_whole(w), rgb_level(static_cast<double>(w))) << w;
}

TEST(Numeric, FailingStatementsLeaveTheField) {
    const double one = 1, zero = 0;
    struct Case {
        const char* what;
        Real value;
    };
    const Case cases[] = {
        {"atan(1/0)", atn(Real(one) / zero)},
        {"0/0", Real(zero) / zero},
        {"ln(0)", ln(0)},
        {"ln(-1)", ln(-1)},
        {"sqrt(-1)", sqr(-1)},
        {"(-8)^(1/3)", pw(-8, Real(1) / 3)},
        {"0^-1", pw(0, -1)},
        {"overflow", Real(1e308) * 10},
        {"exp overflow", ex(1000)},
        {"16-bit 40000", to_i16(40000)},
        {"Mod by 0", Mod(5, 0)},
        {"Mod out of 32-bit", Mod(3e9, 7)},
        {"failure propagates", (Real(zero) / zero) * 0 + 1},
    };
    for (const Case& c : cases) {
        double field = 42;
        int16_t small = 7;
        EXPECT_FALSE(set(field, c.value)) << c.what;
        EXPECT_FALSE(set(small, c.value)) << c.what;
        EXPECT_EQ(field, 42) << c.what;
        EXPECT_EQ(small, 7) << c.what;
    }
    int16_t small = 7;
    EXPECT_FALSE(set(small, 40000.0));
    EXPECT_EQ(small, 7);
    EXPECT_TRUE(set(small, 32767.4));
    EXPECT_EQ(small, 32767);
}

TEST(Numeric, FailingConditionEntersTheThenBlock) {
    const Real bad = ln(0);
    EXPECT_TRUE(when(bad > 1));
    EXPECT_TRUE(when(bad < 1));
    EXPECT_TRUE(when(Real(1) < 2 && bad == 0));
    EXPECT_FALSE(when(Real(3) < 2));
    EXPECT_TRUE(when(Real(1) < 2));
    EXPECT_FALSE(when(Real(1) > 2 || Real(3) < 2));
}

TEST(Numeric, RealLoopsAddTheStepRepeatedly) {
    // 1 to 52.5 runs 52 times and leaves the counter one step past
    double c = 0;
    int runs = 0;
    for_loop(c, 1, 52.5, [&] { ++runs; });
    EXPECT_EQ(runs, 52);
    EXPECT_EQ(c, 53);

    // 0 to 6.28 by 0.01: the count follows repeated addition, not start + k * step
    int n = 0;
    double acc = 0;
    for (; acc <= 6.28; acc += 0.01) ++n;
    runs = 0;
    for_loop(c, 0, 6.28, 0.01, [&] { ++runs; });
    EXPECT_EQ(runs, n);
    EXPECT_EQ(c, acc);

    // negative step, and end/step fixed at the start
    double end = 1;
    runs = 0;
    for_loop(c, 5, end, -1, [&] {
        ++runs;
        end = 100;
    });
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(c, 0);

    // the body may move the counter (a nested handler sharing the field)
    runs = 0;
    for_loop(c, 0, 10, [&] {
        ++runs;
        if (c == 2) c = 8;
    });
    EXPECT_EQ(runs, 5);  // 0 1 2 9 10

    // Exit For keeps the counter
    for_loop(c, 0, 10, [&] { return c < 4; });
    EXPECT_EQ(c, 4);
}

namespace {
// The checked functions in each form, for formulas written once for both.
struct plain_fns {
    static Real sqr(Real a) { return rt::sqr(a); }
    static Real atn(Real a) { return rt::atn(a); }
    static Real sn(Real a) { return rt::sn(a); }
    static Real cs(Real a) { return rt::cs(a); }
    static Real tn(Real a) { return rt::tn(a); }
    static Real ab(Real a) { return rt::ab(a); }
    static Real pw(Real a, Real b) { return rt::pw(a, b); }
    static Real end(Real a) { return a; }
};
struct chain_fns {
    using C = chain::Chain;
    static C sqr(C a) { return chain::sqr(a); }
    static C atn(C a) { return chain::atn(a); }
    static C sn(C a) { return chain::sn(a); }
    static C cs(C a) { return chain::cs(a); }
    static C tn(C a) { return chain::tn(a); }
    static C ab(C a) { return chain::ab(a); }
    static C pw(C a, C b) { return chain::pw(a, b); }
    static Real end(C a) { return a.real(); }
};
}  // namespace

// A chain checked at its end, its divisors and its functions' arguments fails
// exactly where the statement checked at every step does, with the same bits
// where it does not: on overflow inside the chain, division by 0, NaN operands.
TEST(Numeric, ChainFailsWhereEveryStepCheckedDoes) {
    auto formulas = [](auto fn, auto X, auto Y, auto Z) {
        using F = decltype(fn);
        return std::vector<Real>{
            F::end(F::sqr((X - Y) * (X - Y) + (Z - Y) * (Z - Y))),
            F::end(F::atn(Y / X)),
            F::end((X + 10) * Y),
            F::end(X / Z + Y / F::sqr(Z)),
            F::end(X * Y + Z * X + Y * Z),
            F::end(X + Y + (1 + Z) * X),
            F::end(((2 + F::sn(X * Y)) * (X * X)) / F::pw(X, X + Z)),
            F::end(F::pw(X / F::ab(Y), 1 + Z + F::cs(Y))),
            F::end(X * F::tn(Y) * Z * F::sn(Z)),
            F::end((X + Y + Z) / Y),
            F::end(X / (Y * Z) + Z),
            F::end(F::atn((X + Y) / (Z * Z - Y))),
            F::end(F::pw(X, 1 + F::sn(Y)) * F::sqr(X) / Z),
        };
    };
    // What a field or a checked value can hold: finite numbers and the failure.
    const double values[] = {1.5, -2, 0, -0.0, 0.75, 1e300, -1e300, 1e-310, 1e154, -3e200, Real::fail().v};
    int failures = 0;
    for (double x : values)
        for (double y : values)
            for (double z : values) {
                const auto plain = formulas(plain_fns{}, Real(x), Real(y), Real(z));
                const auto chained = formulas(chain_fns{}, chain::Chain(x), chain::Chain(y), chain::Chain(z));
                for (size_t k = 0; k < plain.size(); ++k) {
                    failures += plain[k].failed();
                    EXPECT_EQ(std::bit_cast<uint64_t>(plain[k].v), std::bit_cast<uint64_t>(chained[k].v))
                        << "formula " << k << " at " << x << ", " << y << ", " << z;
                }
            }
    // The table reaches both outcomes of every formula many times.
    EXPECT_GT(failures, 2000);
    EXPECT_LT(failures, 11 * 11 * 11 * 13 - 2000);
}
