#include "platform/axis_table.h"

#include <gtest/gtest.h>

#include <cmath>

using rt::AxisTable;

TEST(AxisTable, KeepsTheRoutinesValuesForItsInputsAndMakesThemAgainWhereTheyDiffer) {
    AxisTable<double> x;
    int made = 0;
    auto column = [&](double size, double scale) {
        x.make(size, {size, scale}, [&](double k) {
            ++made;
            return (k - size / 2) / (size / (2 * scale));
        });
    };
    column(800, 6);
    EXPECT_EQ(made, 801);
    ASSERT_NE(x.find(123), nullptr);
    EXPECT_EQ(*x.find(123), (123 - 400.0) / (800 / 12.0));
    for (double c : {-1.0, 0.5, 801.0, std::nan("")}) EXPECT_EQ(x.find(c), nullptr) << c;
    ASSERT_EQ(x.values().size(), 801u);
    EXPECT_EQ(&x.values()[123], x.find(123));  // the axis whole, as find gives each value
    EXPECT_EQ(x.find_whole(123), x.find(123));
    for (long c : {-1L, 801L}) EXPECT_EQ(x.find_whole(c), nullptr) << c;
    column(800, 6);  // the same inputs: kept
    EXPECT_EQ(made, 801);
    column(800, 6.5);
    EXPECT_EQ(made, 1602);
    EXPECT_EQ(*x.find(800), 400 / (800 / 13.0));
    // -0 is other inputs than 0: a value worked out from it may differ in sign.
    x.make(2, {0.0}, [](double k) { return k; });
    x.make(2, {-0.0}, [&](double k) { return ++made, -k; });
    EXPECT_TRUE(std::signbit(*x.find(0)));
    // Too long an axis keeps nothing: every value is worked out.
    x.make(1e6, {1.0}, [](double k) { return k; });
    EXPECT_EQ(x.find(5), nullptr);
    EXPECT_TRUE(x.values().empty());
}
