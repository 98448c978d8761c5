#include <QApplication>
#include <cstdlib>
#include <malloc.h>

#include <gtest/gtest.h>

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
    // Qt paints large areas on pool threads; a forked child would wait for threads
    // it does not have, so death tests start the test binary afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
