// What the programs that paint the canvas a column at a time (i = 0..800, one
// yield a column, the picture's values in `values`) must do when a button is
// pressed in a column's yield. Call from a frame_test::FrameTest.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/testing/doubles.h"

namespace column_scan_check {

// "change palette" pressed in column 0's yield: its ellipses leave i at the last
// one's column, and the scan goes on after it, the columns in between left black.
// Gives that column; before_press runs in the yield, just before the press.
template <class Window>
void change_palette_in_column_0(Window& w, int& resumed_column, const std::function<void()>& before_press = {}) {
    double resumed_at = -1;
    rt::doubles::RunAtYield press_change(1, [&] {
        if (before_press) before_press();
        w.Command6_Click();
        resumed_at = w.i;
    });
    const long yields = rt::do_events_count();
    w.Command2_Click();
    ASSERT_GE(resumed_at, 5);
    ASSERT_LE(resumed_at, 794);
    const int c = static_cast<int>(resumed_at);
    resumed_column = c;
    // column 0's yield, the palette's 300, then one per column c + 1 .. 800
    EXPECT_EQ(rt::do_events_count() - yields, 1 + 300 + (800 - c));
    for (int x = 0; x < c; ++x)
        for (int y = 0; y < 560; ++y)
            ASSERT_EQ(frame_test::pixel(w.canvas, x, y), 0) << "jumped-over column " << x;
}

// "new" pressed in column 100's yield: the nested picture is drawn whole, then the
// outer run finds i past the canvas and ends, signing again a second later. Gives
// the values of the outer and the nested picture.
template <class Window, class Values>
void new_in_column_100(Window& w, Values& outer, Values& inner) {
    rt::doubles::RunAtYield press_new(100, [&] {
        outer = w.values;
        w.Command2_Click();
        inner = w.values;
        frame_test::test_time().second = 4;
    });
    const long yields = rt::do_events_count();
    w.Command2_Click();
    // 100 columns, the nested run's 801, then column 801 outside the canvas and no more
    EXPECT_EQ(rt::do_events_count() - yields, 100 + 801);
    EXPECT_EQ(w.i, 802);
    ASSERT_NE(outer.q, inner.q);
    EXPECT_EQ(w.imeslike, "IMG-20260201090504.bmp");
    EXPECT_EQ(w.delaj, 1);
}

}  // namespace column_scan_check
