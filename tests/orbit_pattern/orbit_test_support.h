// What the orbit programs' tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/testing/doubles.h"

#include "platform/parallel.h"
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

// A picture drawn with the pool at one thread and at eight: the same bytes.
template <class Draw>
void expect_same_on_one_and_eight_threads(Draw&& picture_hash, const std::string& what) {
    rt::set_pool_threads(1);
    const uint64_t one = picture_hash();
    rt::set_pool_threads(8);
    const uint64_t eight = picture_hash();
    rt::set_pool_threads(0);
    EXPECT_EQ(one, eight) << what;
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
