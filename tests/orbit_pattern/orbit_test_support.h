// What the orbit programs' tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/testing/doubles.h"

#include "platform/picture.h"

namespace orbit_test {

using test_support::rows_hash;

// Pixels of the colour in rows from..to.
inline long count_colour(const rt::Picture& p, long colour, int from = 0, int to = -1) {
    if (to < 0) to = p.height() - 1;
    long n = 0;
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < p.width(); ++x) n += rt::from_argb(p.get(x, y)) == colour;
    return n;
}

// "exit" pressed in a yield of the start-up picture ends the program there.
template <class Window>
void exit_while_drawing_ends_at_once() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Window w;
            rt::doubles::RunAtYield press_exit(50, [&] { w.Command2_Click(); });
            w.Form_Load();
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace orbit_test
