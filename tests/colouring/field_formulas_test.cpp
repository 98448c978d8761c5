// barvanivo1: per family a table of formulas at one fixed
// pixel state against expected values written out independently, by hand, in plain
// double arithmetic from the formula rows; the documented edge cases; the failure
// rule (a field exactly 0 failing the listed variants, `ba` kept); the `izraz` head
// of families 11 and 12; and the `ba` feedback of families 14 to 16.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "colouring/field_formulas.h"
#include "failing_values.h"

namespace {

using colouring::barvanivo1;
using colouring::colouring_state;
using std::cos;
using std::fabs;
using std::log;
using std::pow;
using std::sin;
using std::sqrt;
using std::tan;

// The fixed pixel state: pixel (311, 187) of an 800 x 600 picture with osx = 7.5
// and six field centres (rounded to 6 decimals), with ba and izraz on entry.
constexpr double X = -0.834375, Y = 1.4125;
constexpr double DX3 = 1.065625, DX4 = 2.134375, DX5 = 1.234375;
constexpr double DY3 = 0.6125, DY4 = 2.5125;
constexpr double R3 = 1.229111, R4 = 3.296697, R5 = 1.464185, R6 = 3.57842, R7 = 2.935679,
                 R8 = 4.345482;
constexpr double FI3 = 0.521669, FI4 = 0.866591, FI5 = 0.567875, FI6 = 1.054791;
constexpr double RMIN = 1.229111, RMAX = 4.345482, OB67 = 12.200047;
constexpr double BA = 0.45, IZ = 0.8;

std::unique_ptr<colouring_state> fixed_state() {
    auto s = std::make_unique<colouring_state>();
    s->x = X, s->y = Y;
    s->dx3 = DX3, s->dx4 = DX4, s->dx5 = DX5;
    s->dy3 = DY3, s->dy4 = DY4;
    s->r3 = R3, s->r4 = R4, s->r5 = R5, s->r6 = R6, s->r7 = R7, s->r8 = R8;
    s->fi3 = FI3, s->fi4 = FI4, s->fi5 = FI5, s->fi6 = FI6;
    s->rmin = RMIN, s->rmax = RMAX, s->ob67 = OB67;
    s->ba = BA, s->izraz = IZ;
    return s;
}

// Runs barvanivo1 for (v1, v2) on a copy of `base` and returns the state after it.
std::unique_ptr<colouring_state> run(const colouring_state& base, int v1, int v2) {
    auto s = std::make_unique<colouring_state>(base);
    s->v1 = v1;
    s->v2 = v2;
    barvanivo1(*s);
    return s;
}

void expect_close(double got, double want) {
    EXPECT_NEAR(got, want, 1e-12 * std::fmax(1.0, fabs(want)));
}

struct Row {
    int v2;
    double expected;
};

void check_family(int v1, const std::vector<Row>& rows) {
    auto base = fixed_state();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "formula " << v1 << "." << row.v2);
        ASSERT_TRUE(std::isfinite(row.expected));
        expect_close(run(*base, v1, row.v2)->ba, row.expected);
    }
}

// Checks that (v1, v2) fails at `s`: ba keeps its entry value, nothing else moves.
void expect_fails(const colouring_state& s, int v1, int v2) {
    SCOPED_TRACE(testing::Message() << "formula " << v1 << "." << v2);
    auto after = run(s, v1, v2);
    EXPECT_EQ(after->ba, s.ba);
    auto probe = std::make_unique<colouring_state>(*after);
    probe->ba = s.ba;
    EXPECT_TRUE(colouring::field_formula(*probe, v1, v2).failed());
}

// "1.13, 1.15, 2.1 to 2.5" -> {(1,13), (1,15), (2,1), ..., (2,5)}: the failure lists.
std::set<std::pair<int, int>> variants(const std::string& text) {
    std::set<std::pair<int, int>> out;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        int f = 0, a = 0, f2 = 0, b = 0;
        if (std::sscanf(item.c_str(), " %d.%d to %d.%d", &f, &a, &f2, &b) == 4) {
            for (int v = a; v <= b; ++v) out.insert({f, v});
        } else if (std::sscanf(item.c_str(), " %d.%d", &f, &a) == 2) {
            out.insert({f, a});
        } else {
            ADD_FAILURE() << "bad item " << item;
        }
    }
    return out;
}

}  // namespace

// ---- per family: formulas at the fixed pixel state, expected by hand -----------

TEST(FieldFormulas, Family1) {
    check_family(1, {
        {1, X * X / R3 + Y * Y / R4},
        {4, X * X / R3 - X * Y / R4},
        {9, X * X / R3 + X * Y / R4 + X * sin(X)},
        {12, X * X / R3 - X * Y / R4 + X * cos(X)},
        {15, R3 * cos(log(fabs(R4 * X)))},
    });
}

TEST(FieldFormulas, Family2) {
    check_family(2, {
        {3, X * sin(log(fabs(X * Y))) + Y * sin(FI3)},
        {9, X * R3 * sin(log(fabs(X * R3))) + Y * cos(X + R4)},
        {13, Y * R4 * cos(log(fabs(Y + X))) + R3 * sin(X * R4)},
        {15, Y * R3 * sin(log(fabs(X * R3))) + R4 * cos(R3 * Y)},
    });
}

TEST(FieldFormulas, Family3) {
    check_family(3, {
        {1, Y * R4 * cos(log(fabs(X + Y))) + R4 + sin(R3 * X)},
        {10, R3 * sin(R3) + R4 * cos(R4) + sqrt(R3 * R4)},
        // "dy3 + sin(dy3)" as the row has it, not dy3 × sin(dy3)
        {13, DX3 * sin(DX3) + DX4 * sin(DX4) + DY3 + sin(DY3) + DY4 * sin(DY4)},
        {14, DX3 * sin(DX3) - DX4 * cos(DX4) + DY3 * sin(DY3) - DY4 * cos(DY4)},
        {15, X * FI3 * sin(FI3) + Y * FI4 * sin(FI4)},
    });
}

TEST(FieldFormulas, Family4) {
    check_family(4, {
        {2, R3 + Y * sin(cos(tan(R3))) + cos(R4) - sin(Y / R3)},
        {7, X + log(fabs(R4 * sin(Y * R3) + R3 * cos(X * R4) * log(fabs(Y))))},
        {11, R3 + log(fabs(X * sin(cos(R3)) / cos(R4 * X)))},
        {15, X * log(fabs(X + R4 * sin(Y * R3))) + log(fabs(R3 * cos(R4) + log(R4)))},
    });
}

TEST(FieldFormulas, Family5) {
    check_family(5, {
        {1, R3 + Y * sin(FI3 * sin(FI3 * Y * X)) / log(fabs(Y * FI4 * sin(FI4)))},
        {4, R4 + log(fabs(sin(X * Y * FI3))) / log(fabs(R3 * cos(FI4)))},
        {7, R3 * R4 + log(fabs(Y + R4)) * cos(R3 * X) + R3 / sin(cos(FI4))},
        {15, X * sin(log(fabs(X + R3))) / sin(cos(R4 * Y)) + sin(FI4)},
    });
}

TEST(FieldFormulas, Family6) {
    check_family(6, {
        {1, X + (X / R3) * log(fabs(Y * Y / R4)) * cos(R3 * X) + Y},
        {5, X - sqrt(fabs((Y / R3) * log(fabs(X * X / R4)) * sin(R3 * X) + Y)) * Y},
        {8, Y * log(fabs(R4 * R3 * sqrt(fabs(Y * Y / R4)) / sin(R3 * X) + Y)) + X},
        {15, R3 + log(fabs(sin(cos(R3 * R4) + cos(sin(X + Y))) + sqrt(fabs(X))))},
    });
}

TEST(FieldFormulas, Family7) {
    check_family(7, {
        {3, Y * log(sqrt(fabs(sin(Y * R4) + cos(X) + tan(R5) + sin(X * Y))))},
        {8, X * log(sqrt(fabs(sin(Y * R4) * cos(X) * tan(R5) * sin(X * Y))))},
        {12, fabs(X) * log(sqrt(fabs(sin(cos(tan(X * Y))) + cos(R3 * Y) + sin(X))))},
        {15, log(fabs(X)) * (Y * sin(X) + X * cos(Y) + R5 * tan(R5)) + log(fabs(X + Y * R5))},
    });
}

TEST(FieldFormulas, Family8) {
    check_family(8, {
        {2, R4 + tan(X + sin(log(fabs(R4 * Y + R5))) * cos(log(fabs(Y / R4))))},
        {8, log(fabs(R4 * sin(R3 + X - Y) + R5 * cos(FI5 + R4 + Y) - R3 * sin(R4 + X))) + X + Y + R3},
        {12, R3 + log(fabs(R3 + X * sin(X))) / log(fabs(R3 * cos(R3)))},
        {15, log(R4) * sqrt(fabs(Y * sin(cos(tan(R3))) + X * sin(Y / R3))) + (Y + sin(R3))},
    });
}

TEST(FieldFormulas, Family9) {
    check_family(9, {
        {1, log(fabs(X * sin(Y) * Y * cos(X) * log(R4))) * tan(R5)},
        {4, DX4 + log(fabs(log(fabs(Y * sin(X) * X * cos(Y) * log(R4))) * tan(R5)))},
        {5, X * FI4 * log(fabs(log(fabs(Y * sin(X) * X * cos(Y) * log(R4))) * tan(R5)))},
        {10, log(fabs(X * sin(R3) * Y * cos(R4) * log(R4))) * tan(fabs(R4 * FI3))},
        {14, log(fabs(X * sin(R3) * Y * cos(R4) * log(R4))) * log(fabs(R4 + FI3 + DX5))},
    });
}

TEST(FieldFormulas, Family10) {
    const double c = pow(fabs(log(fabs(tan(R5)))), 1.0 / 3.0);
    check_family(10, {
        {1, c * fabs(X)},
        {2, c + fabs(X)},
        {8, c + fabs(Y) + R3},
        {13, c * fabs(X) + log(fabs(R3 * tan(R4)))},
        {15, c * fabs(Y) + log(fabs(R3 * sin(R4)))},
    });
}

TEST(FieldFormulas, Family11) {
    const double iz = pow(log(R3), R4 / (1 + R5));  // the head, r3 > 1 here
    check_family(11, {
        {1, iz * log(fabs(R4 * sin(X * R5)))},
        {5, iz * log(fabs(R4 * sin(X + R5) * cos(Y / X)))},
        {8, iz * log(fabs(R4 * sin(X + R5) / cos(Y / X)))},
        {13, iz * log(fabs(R4 * sin(X * R5) / cos(R3 * FI5)))},
        {15, iz * log(fabs(FI3 * sin(X * R5) / log(fabs(Y + R4))))},
    });
    expect_close(run(*fixed_state(), 11, 1)->izraz, iz);
}

TEST(FieldFormulas, Family12) {
    const double iz = log(fabs(X + Y + R3 * R4 * sin(R5) * R6 * R7 * cos(R8)));  // the head
    check_family(12, {
        {1, iz + log(iz)},
        {4, iz + log(fabs(X * cos(Y) + Y * sin(X))) / R8},
        {5, iz * log(pow(R5 / R6, R7 / R8)) * sin(X)},
        {7, iz / log(iz * tan(R6))},
        {15, iz / log(iz * sin(X * R3) * cos(Y * R4))},
    });
    expect_close(run(*fixed_state(), 12, 1)->izraz, iz);
}

TEST(FieldFormulas, Family13) {
    check_family(13, {
        {2, RMAX / R3},
        {9, pow(log(fabs(RMIN * cos(RMAX) * RMAX * sin(RMIN))), RMAX / RMIN)},
        {11, sin(R5) * tan(log(pow(RMAX, RMIN))) * sqrt(fabs(R4 * R5))},
        {13, (tan(RMIN) + log(RMAX)) * sqrt(fabs((X + R7) / (Y + R8)))},
        {15, sin(cos(tan(RMAX))) * RMIN + (X * sin(RMIN) + Y * cos(RMAX))},
    });
}

TEST(FieldFormulas, Family14) {
    check_family(14, {
        {1, log(fabs(OB67 + X)) * log(fabs(RMIN * cos(BA + R5))) * log(fabs(Y + tan(RMAX)))},
        {6, Y + log(sqrt(fabs(sin(cos(tan(BA * Y))) + cos(BA * Y) + sin(X))))},
        {11, log(fabs(R4 * sin(R3 * BA + X - Y) + R5 * cos(FI5 + R4 * BA + Y) - R3 * sin(R4 + BA + X))) +
                 X + Y + R3},
        {15, Y + sin(log(fabs(BA + X * R3))) * sin(cos(BA * Y)) +
                 log(fabs(BA + R4 * Y)) * sin(cos(log(fabs(tan(BA + R5)))))},
    });
}

TEST(FieldFormulas, Family15) {
    check_family(15, {
        {3, R4 * sin(log(fabs(Y + BA))) + R8 * sin(cos(tan(R6 + BA))) + R5 * log(fabs(cos(R5 + FI6))) +
                X * Y},
        {4, X + (X / R3) * log(fabs(BA + Y * Y / R4)) * cos(BA + R3 * X) + Y * log(fabs(sin(BA + R6)))},
        {10, R4 + tan(Y + sin(BA + log(fabs(R4 * Y + R5))) * cos(BA + log(fabs(Y / R4)))) *
                      sin(BA + log(fabs(Y + BA)))},
        {14, Y + log(fabs(sin(BA + cos(BA + tan(R4 * Y + BA * R7))) + cos(R3 * Y + BA) + sin(X + BA)))},
    });
}

TEST(FieldFormulas, Family16) {
    check_family(16, {
        {3, log(fabs((cos(log(fabs(X * sin(X / R3)))) * X * R3 * R4 / R5) * sin(Y - BA)))},
        {10, log(fabs(cos(log(fabs(R3 * R4 * sin(((X - BA) / R3) / R4)))) * X * R6 * sin(Y - BA)))},
        {12, log(fabs(cos(log(fabs(pow(X, 2) * sin(BA + X / (R3 + BA))))) * X * R3 * sin(Y - BA)))},
        {15, log(fabs(cos(log(fabs(pow(X, 3) * sin((X - BA) / (X * Y * RMIN))))) * sin(Y - BA)))},
    });
}

// Variant 11 of family 16 is the same formula as variant 1; 15.5 differs from 16.1
// only in sin(y + ba) against sin(y - ba).
TEST(FieldFormulas, Family16Variant11EqualsVariant1) {
    auto s = fixed_state();
    EXPECT_EQ(run(*s, 16, 1)->ba, run(*s, 16, 11)->ba);
    EXPECT_NE(run(*s, 16, 1)->ba, run(*s, 15, 5)->ba);
}

// ---- edge cases of the formula tables ---------------------------------------------------

namespace {
std::unique_ptr<colouring_state> blank(double ba = 0) {
    auto s = std::make_unique<colouring_state>();
    s->ba = ba;
    return s;
}
}  // namespace

TEST(FieldFormulas, EdgeCasesFamilies1To4) {
    auto s = blank();
    s->x = 0.5, s->y = -1, s->r3 = 2, s->r4 = 0.5;
    EXPECT_EQ(run(*s, 1, 1)->ba, 2.125);

    s = blank();
    s->x = 2, s->y = 0.5;
    EXPECT_EQ(run(*s, 2, 2)->ba, 1.5);  // ln(1) = 0, cos(0) = 1

    s = blank(7);
    EXPECT_EQ(run(*s, 3, 9)->ba, 0.0);  // r3 = r4 = 0: no operation fails

    s = blank(7);
    s->x = 0.5, s->y = -1, s->r4 = 0.5;  // r3 = 0
    for (int v = 1; v <= 12; ++v) EXPECT_EQ(run(*s, 1, v)->ba, 7.0) << "1." << v;

    s = blank(7);
    s->r3 = 2, s->y = 0.25;  // x = 0: ln(0) fails
    EXPECT_EQ(run(*s, 1, 13)->ba, 7.0);
    s->x = -1;  // ln(1) = 0: ba = y
    EXPECT_EQ(run(*s, 1, 13)->ba, 0.25);

    s = blank(7);
    s->x = 0.5, s->y = 1, s->r3 = 2;  // r4 = 0: ln(r4) fails although the rest computes
    EXPECT_EQ(run(*s, 4, 6)->ba, 7.0);
}

TEST(FieldFormulas, EdgeCasesFamilies5To8) {
    auto s = blank();
    s->x = 2, s->r3 = 0.5, s->y = -3.7, s->r4 = 1.9;
    EXPECT_EQ(run(*s, 5, 9)->ba, 2.0);
    s->y = 0.3, s->r4 = 8.1;
    EXPECT_EQ(run(*s, 5, 9)->ba, 2.0);

    s = blank(7);
    s->r3 = 1, s->x = 0.4, s->y = 0.9, s->r4 = 2, s->fi3 = 0.3;  // fi4 = 0: divisor ln(1) = 0
    EXPECT_EQ(run(*s, 5, 4)->ba, 7.0);

    s = blank(7);
    s->y = 0.9, s->r3 = 1.3, s->r4 = 2;  // x = 0: divisor sin(0) = 0
    EXPECT_EQ(run(*s, 6, 8)->ba, 7.0);

    s = blank(7);  // x = y = r4 = r5 = 0
    EXPECT_EQ(run(*s, 7, 1)->ba, 0.0);  // the sum under the root is 1
    EXPECT_EQ(run(*s, 7, 5)->ba, 7.0);  // the product is 0

    s = blank();
    s->r4 = 1, s->r5 = 1;  // r3 = x = y = fi5 = 0
    EXPECT_EQ(run(*s, 8, 4)->ba, 1.0);

    s = blank(7);
    s->x = 0.5, s->y = 1, s->r3 = 2;  // r4 = 0
    EXPECT_EQ(run(*s, 8, 15)->ba, 7.0);
}

TEST(FieldFormulas, EdgeCasesFamilies9To12) {
    auto s = blank(7);
    s->x = 0.5, s->y = 1, s->r4 = 2, s->r5 = 1;
    EXPECT_NEAR(run(*s, 9, 1)->ba, -2.12251014, 1e-8);
    s->x = 0;
    EXPECT_EQ(run(*s, 9, 1)->ba, 7.0);
    s->x = 0.5, s->r4 = 1;
    EXPECT_EQ(run(*s, 9, 1)->ba, 7.0);

    s = blank(7);
    s->r5 = 1, s->x = 0.5;
    EXPECT_NEAR(run(*s, 10, 1)->ba, 0.381164114, 1e-9);
    s->r5 = 0;
    for (int v = 1; v <= 15; ++v) EXPECT_EQ(run(*s, 10, v)->ba, 7.0) << "10." << v;

    s = blank(7);
    s->izraz = 1, s->x = 0.5, s->r4 = 2, s->r5 = 1;
    s->r3 = 0;  // the head fails (ln(0)): izraz stays 1
    auto after = run(*s, 11, 1);
    EXPECT_EQ(after->izraz, 1.0);
    EXPECT_NEAR(after->ba, -0.0420195, 1e-7);

    s = blank(7);
    s->r4 = 0, s->izraz = 3;  // family 12 head: x + y + 0 = 0 fails too, izraz stays 3
    EXPECT_EQ(run(*s, 12, 6)->ba, 7.0);
    EXPECT_EQ(run(*s, 12, 6)->izraz, 3.0);
}

TEST(FieldFormulas, EdgeCasesFamilies13To16) {
    auto s = blank(7);
    s->rmax = 3, s->rmin = 1.5;
    EXPECT_EQ(run(*s, 13, 4)->ba, 2.0);
    s->rmin = 0;
    EXPECT_EQ(run(*s, 13, 4)->ba, 7.0);

    s = blank(7);
    s->rmin = 1, s->rmax = 2;  // negative base, whole exponent 2
    EXPECT_NEAR(run(*s, 13, 9)->ba, 0.126860, 1e-6);
    expect_close(run(*s, 13, 9)->ba, pow(log(fabs(cos(2.0) * 2 * sin(1.0))), 2.0));
    s->rmax = 1.5;  // negative base, exponent 1.5
    EXPECT_EQ(run(*s, 13, 9)->ba, 7.0);

    s = blank(0.3);
    s->x = 0.5, s->y = 1, s->r3 = 2, s->r4 = 1;
    EXPECT_NEAR(run(*s, 14, 2)->ba, 2.478701, 1e-6);
    s->ba = 0;
    EXPECT_NEAR(run(*s, 14, 2)->ba, 2.570525, 1e-6);

    s = blank(0.3);
    s->x = 0.5, s->y = 1, s->fi3 = 0.7;
    EXPECT_NEAR(run(*s, 15, 1)->ba, 0.730823, 1e-6);

    s = blank(0.3);
    s->x = 0.5, s->y = 1, s->r3 = 2, s->r4 = 1, s->r5 = 3;
    EXPECT_NEAR(run(*s, 16, 1)->ba, -0.0421149, 1e-7);
    EXPECT_EQ(run(*s, 16, 11)->ba, run(*s, 16, 1)->ba);
}

// ---- failure rule: a field exactly 0 fails the listed variants ------------------

// The failure lists of families 1 to 4 and 5 to 8, copied as
// written. At the fixed pixel state with that one field set to 0, exactly the listed
// formulas of families 1 to 8 fail (and keep ba); every other one succeeds.
TEST(FieldFormulas, ZeroFieldFailuresFamilies1To8) {
    struct Case {
        double colouring_state::*field;
        const char* name;
        const char* families1to4;
        const char* families5to8;
    };
    const Case cases[] = {
        {&colouring_state::x, "x",
         "1.13, 1.15, 2.1 to 2.5, 2.7 to 2.9, 2.11, 2.14, 2.15, 4.11, 4.12",
         "5.2, 5.4, 5.8 to 5.14, 6.2 to 6.6, 6.8, 7.5 to 7.8, 7.14, 7.15, 8.3, 8.5, 8.11, 8.13, 8.14"},
        {&colouring_state::y, "y", "1.14, 2.1 to 2.4, 2.6, 2.10, 2.12, 4.7",
         "5.1, 5.2, 5.4, 5.5, 5.6, 6.1 to 6.4, 6.7, 6.8, 7.5 to 7.8, 7.14, 8.2, 8.3, 8.13, 8.14"},
        {&colouring_state::r3, "r3", "1.1 to 1.12, 2.9 to 2.12, 2.14, 2.15, 4.2, 4.7",
         "5.2, 5.4, 5.5, 5.6, 5.8 to 5.14, 6.1 to 6.5, 6.8, 8.3, 8.11, 8.12, 8.13, 8.15"},
        {&colouring_state::r4, "r4", "1.1 to 1.12, 1.15, 4.6, 4.8, 4.13, 4.15",
         "5.6, 6.1, 6.2, 6.4 to 6.8, 7.5 to 7.8, 8.2, 8.3, 8.5, 8.15"},
        {&colouring_state::r5, "r5", nullptr, "7.5 to 7.8, 8.3"},
        {&colouring_state::fi3, "fi3", nullptr, "5.2, 5.4"},
        {&colouring_state::fi4, "fi4", nullptr, "5.1, 5.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::pair<int, int>> listed = variants(c.families5to8);
        if (c.families1to4) listed.merge(variants(c.families1to4));
        auto s = fixed_state();
        s.get()->*c.field = 0;
        for (int v1 = 1; v1 <= 8; ++v1) {
            for (int v2 = 1; v2 <= 15; ++v2) {
                if (listed.count({v1, v2})) {
                    expect_fails(*s, v1, v2);
                } else {
                    EXPECT_TRUE(colouring::field_formula(*s, v1, v2).ok())
                        << c.name << " = 0 must not fail " << v1 << "." << v2;
                    EXPECT_NE(run(*s, v1, v2)->ba, BA);
                }
            }
        }
    }
}

// 2.13 and 3.1 fail where x + y = 0 (a zero under ln(abs())).
TEST(FieldFormulas, SumUnderLogarithmZero) {
    auto s = fixed_state();
    s->x = 0.75, s->y = -0.75;
    expect_fails(*s, 2, 13);
    expect_fails(*s, 3, 1);
    s = fixed_state();
    s->y = -s->r4;  // 5.7 where y = -r4
    expect_fails(*s, 5, 7);
    s = fixed_state();
    s->x = -s->r3;  // 5.15 where x = -r3
    expect_fails(*s, 5, 15);
    s = fixed_state();
    s->r5 = 2, s->r4 = 0.75, s->y = 1.5;  // 8.1 where r5 * r4 = y
    expect_fails(*s, 8, 1);
}

// The listed failures of families 9 to 16.
TEST(FieldFormulas, ListedFailuresFamilies9To16) {
    auto with = [](auto&& change) {
        auto s = fixed_state();
        change(*s);
        return s;
    };
    for (auto&& s : {with([](colouring_state& s) { s.x = 0; }), with([](colouring_state& s) { s.y = 0; }),
                     with([](colouring_state& s) { s.r4 = 0; }), with([](colouring_state& s) { s.r4 = 1; })}) {
        for (int v = 1; v <= 15; ++v) expect_fails(*s, 9, v);
    }
    {
        auto s = with([](colouring_state& s) { s.r5 = 0; });
        for (int v = 1; v <= 15; ++v) expect_fails(*s, 10, v);
    }
    {
        auto s = with([](colouring_state& s) { s.x = 0; });  // y / x
        for (int v : {5, 8, 11, 14}) expect_fails(*s, 11, v);
        s = with([](colouring_state& s) { s.y = -1.5, s.r4 = 2.5; });  // ln(abs(y + r4)) = 0
        expect_fails(*s, 11, 15);
    }
    {
        expect_fails(*with([](colouring_state& s) { s.r8 = 0; }), 12, 4);
        expect_fails(*with([](colouring_state& s) { s.r6 = 0; }), 12, 5);
        expect_fails(*with([](colouring_state& s) { s.r8 = 0; }), 12, 5);
        expect_fails(*with([](colouring_state& s) { s.r5 = 0; }), 12, 5);  // 0 ^ (r7 / r8) = 0
        expect_fails(*with([](colouring_state& s) { s.r4 = 0; }), 12, 6);
    }
    {
        expect_fails(*with([](colouring_state& s) { s.r3 = 0; }), 13, 2);
        auto s = with([](colouring_state& s) { s.rmin = 0; });
        for (int v : {4, 9, 12}) expect_fails(*s, 13, v);
        expect_fails(*with([](colouring_state& s) { s.y = -s.r8; }), 13, 13);
    }
    expect_fails(*with([](colouring_state& s) { s.r4 = 0; }), 14, 8);
    {
        auto s = with([](colouring_state& s) { s.r3 = 0; });
        for (int v = 4; v <= 8; ++v) expect_fails(*s, 15, v);
        s = with([](colouring_state& s) { s.r4 = 0; });
        for (int v : {4, 9, 10}) expect_fails(*s, 15, v);
    }
    {
        auto s = with([](colouring_state& s) { s.r3 = 0; });
        for (int v : {1, 2, 3, 4, 5, 6, 10, 11, 13}) expect_fails(*s, 16, v);
        s = with([](colouring_state& s) { s.r4 = 0; });
        for (int v : {4, 10}) expect_fails(*s, 16, v);
        expect_fails(*with([](colouring_state& s) { s.r5 = 0; }), 16, 3);
        s = with([](colouring_state& s) { s.ba = -s.r3; });  // ba + r3 = 0
        for (int v : {7, 8, 12}) expect_fails(*s, 16, v);
        // x = 0 is a factor under the outer logarithm (or makes the inner one fail)
        s = with([](colouring_state& s) { s.x = 0; });
        for (int v = 1; v <= 15; ++v) expect_fails(*s, 16, v);
        s = with([](colouring_state& s) { s.ba = s.y; });  // sin(y - ba) = 0
        for (int v = 1; v <= 15; ++v) expect_fails(*s, 16, v);
        expect_fails(*with([](colouring_state& s) { s.y = 0; }), 16, 15);
    }
}

// An overflowing intermediate fails the statement even where the end result would
// be finite again (nothing non-finite is ever stored).
TEST(FieldFormulas, OverflowFails) {
    auto s = fixed_state();
    s->x = 1e200, s->y = 1e200;  // x × y overflows in 2.1
    expect_fails(*s, 2, 1);
    s = fixed_state();
    s->rmin = 1e-300, s->rmax = 1e300;  // rmax / rmin overflows
    expect_fails(*s, 13, 4);
}

// ---- izraz: the head statement of families 11 and 12 -----------------------------

TEST(FieldFormulas, IzrazHeadOfFamily11) {
    auto s = blank(7);
    s->izraz = 5;
    s->r3 = std::exp(1.0), s->r4 = 3.3, s->r5 = 0.7;
    EXPECT_NEAR(run(*s, 11, 1)->izraz, 1.0, 1e-15);  // ln(e) ^ anything = 1
    s->r3 = 2, s->r4 = 2, s->r5 = 1;
    expect_close(run(*s, 11, 1)->izraz, log(2.0));
    s->r3 = 0.5, s->r4 = 1, s->r5 = 0;  // negative base, whole exponent 1
    expect_close(run(*s, 11, 1)->izraz, log(0.5));
    s->r3 = 0.5, s->r4 = 1, s->r5 = 1;  // negative base, exponent 1/2: fails
    EXPECT_EQ(run(*s, 11, 1)->izraz, 5.0);
    s->r3 = 0;  // ln(0)
    EXPECT_EQ(run(*s, 11, 1)->izraz, 5.0);
    EXPECT_TRUE(colouring::izraz_head(*s, 11).failed());
    EXPECT_TRUE(colouring::izraz_head(*s, 10).failed());
}

TEST(FieldFormulas, IzrazFailedHeadStillRunsTheVariant) {
    auto s = blank(7);
    s->izraz = 2.5;
    s->r3 = 0.5, s->r4 = 1.3, s->r5 = 0.9, s->x = 0.7;  // head fails
    auto after = run(*s, 11, 2);
    EXPECT_EQ(after->izraz, 2.5);
    expect_close(after->ba, 2.5 * log(fabs(1.3 * sin(0.7 + 0.9))));
}

TEST(FieldFormulas, IzrazHeadOfFamily12) {
    auto s = blank(7);
    s->izraz = 5;
    s->x = 0.3, s->y = 0.4, s->r3 = 1.1, s->r4 = 1.2, s->r5 = 0.5, s->r6 = 1.3, s->r7 = 1.4, s->r8 = 0.2;
    const double iz = log(fabs(0.3 + 0.4 + 1.1 * 1.2 * sin(0.5) * 1.3 * 1.4 * cos(0.2)));
    auto after = run(*s, 12, 6);
    expect_close(after->izraz, iz);
    expect_close(after->ba, iz / 1.2);
    // the head's sum exactly 0 (x + y = 0, sin(r5) = 0): izraz keeps its value
    s->x = 0.3, s->y = -0.3, s->r5 = 0;
    after = run(*s, 12, 6);
    EXPECT_EQ(after->izraz, 5.0);
    expect_close(after->ba, 5.0 / 1.2);
}

// Variants 1 and 2 of family 12 fail whenever izraz <= 0 (a head sum of magnitude
// at most 1); before any head succeeded izraz is 0: family 12 variants 1, 2 and 7 to
// 15 fail, a family 11 variant gives 0.
TEST(FieldFormulas, IzrazNotPositive) {
    auto s = fixed_state();
    s->x = 0.2, s->y = 0.1, s->r5 = 0;  // head sum 0.3: izraz = ln(0.3) < 0
    auto after = run(*s, 12, 1);
    EXPECT_LT(after->izraz, 0.0);
    EXPECT_EQ(after->ba, BA);
    EXPECT_EQ(run(*s, 12, 2)->ba, BA);

    auto z = fixed_state();
    z->izraz = 0;
    z->r3 = 0;           // family 11 head fails: ln(0)
    z->x = 0, z->y = 0;  // family 12 head fails: the sum is 0 (r3 = 0)
    for (int v : {1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        auto a = run(*z, 12, v);
        EXPECT_EQ(a->izraz, 0.0);
        EXPECT_EQ(a->ba, BA) << "12." << v;
    }
    z->x = 0.3;  // the variant's own logarithm computes: 0 × ln(...) = 0
    EXPECT_EQ(run(*z, 11, 1)->ba, 0.0);
}

// izraz is shared by both heads and carried from call to call.
TEST(FieldFormulas, IzrazCarriedBetweenFamilies) {
    auto s = fixed_state();
    s->v1 = 11, s->v2 = 1;
    barvanivo1(*s);
    const double from11 = s->izraz;
    expect_close(from11, pow(log(R3), R4 / (1 + R5)));
    // next pixel: family 12's head fails (sum 0), the variant reads 11's izraz
    s->x = 0.25, s->y = -0.25, s->r5 = 0;
    s->v1 = 12, s->v2 = 6;
    barvanivo1(*s);
    EXPECT_EQ(s->izraz, from11);
    expect_close(s->ba, from11 / R4);
}

// ---- ba feedback of families 14 to 16 ------------------------------------------

TEST(FieldFormulas, FeedbackReadsThePreviousLevel) {
    auto s = blank(0.3);
    s->x = 0.5, s->y = 1, s->r3 = 2, s->r4 = 1;
    s->v1 = 14, s->v2 = 2;
    auto f = [](double ba) { return 2 + log(fabs(1 * sin(cos(1 * 0.5)) + 1 * cos(sin(ba * 2)))); };
    barvanivo1(*s);
    const double first = s->ba;
    expect_close(first, f(0.3));
    barvanivo1(*s);  // the same pixel again reads the first call's result
    expect_close(s->ba, f(first));
    EXPECT_NE(s->ba, first);
}

TEST(FieldFormulas, FeedbackInEveryVariantOfFamilies14To16) {
    auto s = fixed_state();
    for (int v1 = 14; v1 <= 16; ++v1) {
        for (int v2 = 1; v2 <= 15; ++v2) {
            auto a = run(*s, v1, v2);
            auto other = std::make_unique<colouring_state>(*s);
            other->ba = BA + 0.125;
            auto b = run(*other, v1, v2);
            EXPECT_NE(a->ba, b->ba) << v1 << "." << v2 << " must read ba";
        }
    }
    for (int v1 = 1; v1 <= 13; ++v1) {
        for (int v2 = 1; v2 <= 15; ++v2) {
            auto a = run(*s, v1, v2);
            auto other = std::make_unique<colouring_state>(*s);
            other->ba = -3;
            auto b = run(*other, v1, v2);
            if (a->ba != BA) {
                EXPECT_EQ(a->ba, b->ba) << v1 << "." << v2 << " must not read ba";
            }
            auto again = run(*a, v1, v2);  // a second call with the same pixel
            EXPECT_EQ(again->ba, a->ba) << v1 << "." << v2;
        }
    }
}

// A failing pixel keeps the previous level, and the next pixel starts from it.
TEST(FieldFormulas, FeedbackThroughAFailingPixel) {
    auto s = fixed_state();
    s->v1 = 16, s->v2 = 15;
    barvanivo1(*s);
    const double level = s->ba;
    EXPECT_NE(level, BA);
    s->x = 0;  // 16.15 fails on x = 0: ba stays
    barvanivo1(*s);
    EXPECT_EQ(s->ba, level);
    s->x = X;  // the next pixel reads the kept level
    barvanivo1(*s);
    expect_close(s->ba, log(fabs(cos(log(fabs(pow(X, 3) * sin((X - level) / (X * Y * RMIN))))) *
                                 sin(Y - level))));
}

// ---- selection ----------------------------------------------------------------

TEST(FieldFormulas, SelectorsOutOfRangeChangeNothing) {
    auto s = fixed_state();
    for (auto [v1, v2] : {std::pair{0, 1}, {17, 1}, {-1, 3}, {1, 0}, {1, 16}, {16, 16}}) {
        auto a = run(*s, v1, v2);
        EXPECT_EQ(a->ba, BA) << v1 << "." << v2;
        EXPECT_EQ(a->izraz, IZ) << v1 << "." << v2;
        EXPECT_TRUE(colouring::field_formula(*s, v1, v2).failed());
    }
    // the head runs on entering family 11 or 12, before v2 picks a variant
    auto a = run(*s, 11, 0);
    EXPECT_EQ(a->ba, BA);
    expect_close(a->izraz, pow(log(R3), R4 / (1 + R5)));
}

TEST(FieldFormulas, SelectorsAreReadAtEveryCall) {
    auto s = fixed_state();
    s->v1 = 1, s->v2 = 1;
    barvanivo1(*s);
    expect_close(s->ba, X * X / R3 + Y * Y / R4);
    s->v1 = 13, s->v2 = 3;
    barvanivo1(*s);
    expect_close(s->ba, RMIN * RMAX);
}

// Each of the 240 table entries is wired to its own formula: at the fixed state (with
// rmin apart from r3) all values differ, except 16.11 which is the same formula as 16.1
// and 12.14, which equals 12.10 in exact arithmetic (cos × tan = sin).
TEST(FieldFormulas, AllEntriesDistinct) {
    auto s = fixed_state();
    s->rmin = 0.9;
    std::vector<std::pair<double, std::string>> seen;
    for (int v1 = 1; v1 <= 16; ++v1) {
        for (int v2 = 1; v2 <= 15; ++v2) {
            if ((v1 == 16 && v2 == 11) || (v1 == 12 && v2 == 14)) continue;
            rt::Real r = colouring::field_formula(*s, v1, v2);
            if (r.failed()) continue;
            for (auto& [v, name] : seen) {
                EXPECT_NE(v, r.v) << name << " and " << v1 << "." << v2;
            }
            seen.push_back({r.v, std::to_string(v1) + "." + std::to_string(v2)});
        }
    }
    EXPECT_GT(seen.size(), 230u);
}

// The pool works a pixel's level out ahead where its formula reads no level left by
// the pixel before: every formula of the families reads_level does not name gives the
// same bits (and heads the same izraz) whatever the level, and every family it names
// has formulas that read it.
TEST(FieldFormulas, OnlyTheFamiliesThatReadTheLevelDependOnIt) {
    test_values::failing_values value(14);
    colouring_state s;
    colouring::pixel_state& p = s;
    double* const fields[] = {&p.x,   &p.y,   &p.r3,  &p.r4,  &p.r5,  &p.r6,   &p.r7,   &p.r8,   &p.fi3, &p.fi4,
                              &p.fi5, &p.fi6, &p.fi7, &p.fi8, &p.dx3, &p.dx4,  &p.dx5,  &p.dy3,  &p.dy4, &p.rmin,
                              &p.rmax, &p.ob67, &s.izraz};
    int differ[colouring::field_families + 1] = {};
    for (int n = 0; n < 300; ++n) {
        for (double* d : fields) *d = value();
        const double levels[] = {value(), value()};
        for (int v1 = 1; v1 <= colouring::field_families; ++v1)
            for (int v2 = (v1 == 11 || v1 == 12) ? 0 : 1; v2 <= colouring::field_variants; ++v2) {
                uint64_t bits[2];
                for (int k = 0; k < 2; ++k) {
                    s.ba = levels[k];
                    const rt::Real r = v2 == 0 ? colouring::izraz_head(s, v1) : colouring::field_formula(s, v1, v2);
                    bits[k] = std::bit_cast<uint64_t>(r.v);
                }
                if (bits[0] == bits[1]) continue;
                ++differ[v1];
                ASSERT_TRUE(colouring::reads_level(v1)) << v1 << "." << v2 << " case " << n;
            }
    }
    for (int v1 = 1; v1 <= colouring::field_families; ++v1)
        if (colouring::reads_level(v1)) EXPECT_GT(differ[v1], 0) << v1;
}

// The pictures take each formula with its checks made once a chain of sums,
// differences and products: over values that make every kind of step fail (a
// product or sum that overflows, a divisor of 0, ln of 0 or less, the square root of
// a negative number, a negative base with a non-whole exponent, a function of a
// value that is not finite), each of the 240 and the heads of families 11 and 12
// give the very bits of their form with every step checked, and fail just where
// that does.
TEST(FieldFormulas, EachFormulaIsItsEveryStepCheckedFormToTheBit) {
    test_values::failing_values value(240);
    colouring_state s;
    colouring::pixel_state& p = s;
    double* const fields[] = {&p.x,   &p.y,   &p.r3,  &p.r4,  &p.r5,  &p.r6,   &p.r7,   &p.r8, &p.fi3,
                              &p.fi4, &p.fi5, &p.fi6, &p.fi7, &p.fi8, &p.rmin, &p.rmax, &p.ob67, &s.ba,
                              &s.izraz};
    long failed = 0, passed = 0;
    for (int n = 0; n < 2000; ++n) {
        for (double* d : fields) *d = value();
        for (int v1 = 1; v1 <= colouring::field_families; ++v1) {
            // v2 = 0: the head of families 11 and 12
            for (int v2 = (v1 == 11 || v1 == 12) ? 0 : 1; v2 <= colouring::field_variants; ++v2) {
                const rt::Real want = v2 == 0 ? colouring::izraz_head_checked(s, v1)
                                              : colouring::field_formula_checked(s, v1, v2);
                const rt::Real got = v2 == 0 ? colouring::izraz_head(s, v1) : colouring::field_formula(s, v1, v2);
                ASSERT_EQ(std::bit_cast<uint64_t>(got.v), std::bit_cast<uint64_t>(want.v))
                    << v1 << "." << v2 << " case " << n << ": " << got.v << " " << want.v;
                ++(want.failed() ? failed : passed);
            }
        }
    }
    EXPECT_GT(failed, 100000);
    EXPECT_GT(passed, 100000);
}

