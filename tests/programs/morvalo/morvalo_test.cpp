#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "click_time.h"
#include "frame/palette.h"
#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/morvalo/morvalo.h"

using morvalo::Form1;

namespace {

class MorvaloTest : public frame_test::ProgramTest<Form1> {};

constexpr long kBack = rt::kDefaultBackColor;

}  // namespace

TEST_F(MorvaloTest, StartUpPaintsTheStripAndLeavesTheCanvasesBlank) {
    EXPECT_EQ(w.sir, 800);
    EXPECT_EQ(w.vis, 600);
    EXPECT_EQ(w.tekst, 1);
    EXPECT_EQ(w.n, 101);
    EXPECT_TRUE(w.imeslike.empty());
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{kBack});
    EXPECT_EQ(frame_test::colours_of(w.work_canvas), std::set<long>{kBack});
    EXPECT_GT(frame_test::colours_of(w.palette_strip).size(), 20u);
    EXPECT_EQ(w.canvas.width(), 800);
    EXPECT_EQ(w.palette_strip.width(), 25);
    EXPECT_EQ(w.Command8->text().toStdString(), "sav");
    EXPECT_EQ(w.Command3->text().toStdString(), "save on C:\\ridor");
}

TEST_F(MorvaloTest, PalettesElevenToSeventeenAreTheFramesAndOneValueIsKeptAbove255) {
    for (int p = 11; p <= 17; ++p)
        for (int c = 1; c <= 10; ++c)
            for (int ch = 1; ch <= 3; ++ch)
                ASSERT_EQ(w.palette_table(p, c, ch), frame::kFramePalettes[p - 11][c - 1][ch - 1]);
    EXPECT_EQ(w.palette_table(3, 2, 3), 1143);
    EXPECT_EQ(w.palette_table(1, 1, 1), 246);
    EXPECT_EQ(w.palette_table(26, 10, 3), 120);
    EXPECT_EQ(w.palette_table(27, 1, 1), 0);
}

// Every disc of palette 3 colour 2: blue stays full in every ring, red goes from 9
// at the centre to 0 from ring 9 on, green from 93 down one per ring.
TEST_F(MorvaloTest, StripDiscsDarkenOneStepPerRingNotBelowZero) {
    for (int p = 1; p <= 26; ++p)
        for (int c = 1; c <= 10; ++c)
            for (int ch = 1; ch <= 3; ++ch) w.palette_table(p, c, ch) = w.palette_table(3, 2, ch);
    w.palette_strip.cls();
    w.Command10_Click();
    std::set<long> rings;
    for (int k = 0; k <= 69; ++k) rings.insert(rt::rgb(std::max(0, 9 - k), 93 - k, 255));
    const std::set<long> seen = frame_test::colours_of(w.palette_strip);
    for (long c : seen) {
        if (c == kBack) continue;
        EXPECT_TRUE(rings.count(c)) << std::hex << c;
    }
    // The centre pixel is painted over by the next ring of the shifted copies.
    for (int k : {1, 8, 9, 20}) EXPECT_TRUE(seen.count(rt::rgb(std::max(0, 9 - k), 93 - k, 255))) << k;
    EXPECT_EQ(w.n, 101);
    EXPECT_EQ(w.i, 12);
}

TEST_F(MorvaloTest, SplitPixelColourTakesAColourApartAndNoColourAsBlack) {
    struct Case {
        double in, re, gr, bl, left;
    };
    const Case cases[] = {
        {-1, 0, 0, 0, 0},
        {16777215, 255, 255, 255, 16777215 - 255},
        {static_cast<double>(rt::rgb(255, 0, 2)), 255, 0, 2, 2 * 65536},
        {static_cast<double>(rt::rgb(1, 2, 3)), 1, 2, 3, 2 * 256 + 3 * 65536},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.in);
        w.barvap = k.in;
        w.re1 = w.gr1 = w.bl1 = 77;
        w.split_pixel_colour();
        EXPECT_EQ(w.re1, k.re);
        EXPECT_EQ(w.gr1, k.gr);
        EXPECT_EQ(w.bl1, k.bl);
        EXPECT_EQ(w.barvap, k.left);
    }
}

TEST(MorvaloRules, RepetitionsPerNumberOfKinds) {
    const int expected[24] = {0, 25, 13, 9, 7, 5, 5, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int k = 1; k <= 23; ++k) EXPECT_EQ(Form1::repetitions(k), expected[k]) << k;
}

TEST(MorvaloRules, FoldMirrorsAtFiveAndAtTheFarEdgeOnceEach) {
    const double cases[][2] = {{5, 5},     {795, 795}, {4, 9},    {-3, 8},     {-900, 685},
                               {796, 794}, {2000, -410}, {400.5, 400.5}, {-0.5, 5.5}};
    for (const auto& k : cases) EXPECT_EQ(Form1::fold(k[0], 800), k[1]) << k[0];
    EXPECT_EQ(Form1::fold(596, 600), 594);
}

namespace {
// Hurried clicks, as the user's: 20 times "loop", "stop", "new img", "loop", "loop", "stop", one click arriving at
// each yield, dispatched by that yield or a later one (by whatever runs then). `also` runs at every yield.
class Storm {
public:
    Storm(Form1& w, std::function<void(long)> also = {}) {
        QPushButton* const order[] = {w.Command1, w.Command4, w.Command6, w.Command1, w.Command1, w.Command4};
        for (int k = 0; k < 20; ++k) clicks_.insert(clicks_.end(), std::begin(order), std::end(order));
        rt::set_do_events_hook([this, also](long n) {
            if (next_ < clicks_.size()) QMetaObject::invokeMethod(clicks_[next_++], "click", Qt::QueuedConnection);
            if (also) also(n);
        });
        // the first click starts it all
        QMetaObject::invokeMethod(clicks_[next_++], "click", Qt::QueuedConnection);
    }
    ~Storm() { rt::set_do_events_hook(nullptr); }
    bool all_clicked() const { return next_ == clicks_.size(); }

private:
    std::vector<QPushButton*> clicks_;
    size_t next_ = 0;
};
}  // namespace

TEST_F(MorvaloTest, AStormOfLoopStopAndNewEndsSoonWithEveryLoopStopped) {
    int most = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        Storm storm(w, [&](long) { most = std::max(most, w.pictures_drawing); });
        rt::do_events(true);
        EXPECT_TRUE(storm.all_clicked());
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(w.delaj, 0);
    EXPECT_EQ(w.pictures_drawing, 0);
    EXPECT_EQ(most, Form1::kMaxPicturesAtOnce) << "pictures nest, but no deeper than the bound";
    EXPECT_EQ(w.stops, 40) << "every stop was answered";
    // A few pictures in progress when the last "stop" comes, each finishing (about a second each here).
    EXPECT_LT(took, std::chrono::seconds(20));
    QCoreApplication::removePostedEvents(nullptr);
}

TEST_F(MorvaloTest, ExitOrTheCloseControlInsideTheStormEndsTheProgramAtOnce) {
    // The death test runs in a fresh process with a temporary folder of its own: where the moment of the click is
    // written down is handed over in the environment (the clock is the system's monotonic one).
    setenv("MORVALO_CLICK_FILE", (drive_c() + "/click-time").c_str(), 0);
    const std::string click_file = std::getenv("MORVALO_CLICK_FILE");
    for (const bool close_control : {false, true}) {
        EXPECT_EXIT(
            {
                long at = 0;
                Storm storm(w, [&](long n) {
                    if (at == 0) at = n + 300;
                    if (n != at) return;
                    test_support::note_click_time(click_file);
                    if (close_control) QMetaObject::invokeMethod(w.form.widget(), "close", Qt::QueuedConnection);
                    else QMetaObject::invokeMethod(w.Command2, "click", Qt::QueuedConnection);
                });
                rt::do_events(true);
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_TRUE(test_support::ended_within_a_second_of_click(click_file, test_support::ClickClock::now()))
            << close_control;
    }
    unsetenv("MORVALO_CLICK_FILE");
}
