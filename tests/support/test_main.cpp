#include <QApplication>
#include <cstdlib>
#include <malloc.h>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/lanes.h"
#include "platform/parallel.h"

namespace {

// Tests share a process: what one test fixes for itself is undone before the next.
class RestoreGlobals : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        rt::set_clock(nullptr);
        rt::set_ticks(nullptr);
        rt::set_pool_threads(0);
        rt::cap_lanes(rt::Lanes::avx512);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Tests make thousands of pictures one after another. Freed memory stays in the
    // heap for the next one instead of going back to the kernel, which would fault
    // in every page of the next picture again: on a loaded machine those faults cost
    // more than the drawing.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Small pictures go through the pool as large ones do on a real run.
    setenv("RIDOR_TASK_NS", "20000", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreGlobals);
    // Qt paints large areas on pool threads; a forked child would wait for threads
    // it does not have, so death tests start the test binary afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
