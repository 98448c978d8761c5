#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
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
