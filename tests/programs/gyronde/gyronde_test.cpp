/*
 * Checks the gyronde program in two ways: its formula and channel_step functions against values
 * worked out separately, and its Form1 window by running Form_Load with a do-events hook that acts
 * at each yield. The hooks steer a run through the fields stp and ustavi: setting stp to 1 ends
 * the current object, and Command3_Click sets ustavi to 1 to hold the run paused. Clicks delivered
 * by QTimer inside a paused run's yields test nested runs. Each test removes its hook before
 * returning, so no lambda outlives the form it captures.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "programs/gyronde/gyronde.h"

using frame_test::FrameTest;
using gyronde::Form1;

namespace {

// Every yield "clicks" the canvas while this is set, so each object ends at its
// first step and a run of ten objects takes ten yields.
struct QuickRuns {
    // Counts every yield and sets stp to 1 unless ustavi is 1, so a paused run keeps waiting
    // instead of being ended.
    explicit QuickRuns(Form1& w) : w(w) {
        rt::set_do_events_hook([this](long) {
            ++yields;
            if (this->w.ustavi != 1) this->w.stp = 1;
        });
    }
    // The hook captures this, so it is cleared here and never runs after this object is gone.
    ~QuickRuns() { rt::set_do_events_hook(nullptr); }
    Form1& w;
    long yields = 0;
};

class Gyronde : public FrameTest {};

}  // namespace

// Ten types at one set of parameters; types 1 and 2, and types 9 and 10, give the same y and
// differ only in x.
TEST(GyrondeFormulas, EachTypeAtOneState) {
    struct Row {
        int tip;
        double x, y;
    };
    // a = 2, phi = 0.5, alpha = 0.25, beta = 1, y' = 0.3; evaluated apart from the program
    const Row rows[] = {
        {1, 1.937824843421, 1.682941969616},
        {2, 1.463377737748, 1.682941969616},
        {3, 1.336254370421, 0.799967104130},
        {4, 1.984395334459, 1.434712181799},
        {5, 1.709714981087, 1.517676856149},
        {6, 0.112667719677, 1.793552695635},
        {7, 1.275267974178, 1.765372398035},
        {8, 0.799967104130, 1.984161581508},
        {9, 1.466911926600, 1.725114442377},
        {10, 1.114999087017, 1.725114442377},
    };
    for (const Row& r : rows) {
        // Arguments follow the comment above: tip, then a = 2.0, phi = 0.5, alpha = 0.25f, beta =
        // 1.0f and y' = 0.3; a tolerance of 1e-9 allows only rounding differences.
        const gyronde::Point p = gyronde::formula(r.tip, 2.0, 0.5, 0.25f, 1.0f, 0.3);
        EXPECT_NEAR(p.x, r.x, 1e-9) << "type " << r.tip;
        EXPECT_NEAR(p.y, r.y, 1e-9) << "type " << r.tip;
    }
}

// channel_step turns the direction before it steps: 255.004 moving up becomes direction -1 and
// then 255.004 - 0.005 = 254.999, while 1.998 moving down becomes +1 and then 2.003.
TEST(GyrondeChannels, TurnAtTheirBounds) {
    struct Case {
        float channel, step;
        double direction;
        float after;
        double direction_after;
    };
    const Case cases[] = {
        {255.004f, 0.005f, 1, 254.999f, -1},  // above 255: falls
        {1.998f, 0.005f, -1, 2.003f, 1},       // below 2: rises
        {0.0f, 0.004f, 1, 0.004f, 1},          // an object's first step
        {128.0f, 0.005f, -1, 127.995f, -1},    // in between: keeps its way
    };
    for (const Case& c : cases) {
        float ch = c.channel;
        double dir = c.direction;
        gyronde::channel_step(ch, c.step, dir);
        // A channel of 0 that is already rising stays rising and gains one step, 0.004;
        // EXPECT_FLOAT_EQ absorbs the float rounding of these sums.
        EXPECT_FLOAT_EQ(ch, c.after) << c.channel;
        EXPECT_EQ(dir, c.direction_after) << c.channel;
    }
}

// Form_Load runs all ten objects before returning, because QuickRuns ends each one at its first
// yield. The canvas has the size of Picture1 and holds only colour 0, since an object's first disc
// is black.
TEST_F(Gyronde, StartUpRunsTenObjectsOnBlack) {
    Form1 w;
    QuickRuns quick(w);
    w.Form_Load();
    EXPECT_EQ(quick.yields, 10);  // one per object: each ended at its first step
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "Form1");
    EXPECT_EQ(w.sir, 960);
    EXPECT_EQ(w.vis, 690);
    EXPECT_EQ(w.dr, 5E-06);
    EXPECT_GE(w.tip, 1);
    EXPECT_LE(w.tip, 10);
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{0});
    EXPECT_EQ(w.Command3->geometry(), QRect(568, 704, 73, 17));
    EXPECT_EQ(w.Command6->geometry(), QRect(912, 704, 57, 17));
    EXPECT_EQ(w.Picture1->geometry(), QRect(8, 8, 960, 690));
}

// Lets object 1 run 2999 steps. The hook records the fill colour after the first disc, then from
// call 3000 on ends every object at its next yield.
TEST_F(Gyronde, ObjectsBeginBlackAndDrawColouredTrails) {
    Form1 w;
    long calls = 0;
    // -2 is no colour, so the check fails if the hook never reached its second call.
    long first_fill = -2;
    rt::set_do_events_hook([&](long) {
        ++calls;
        if (calls == 2) first_fill = w.canvas.fill_color;  // after the first step's disc
        if (calls >= 3000) w.stp = 1;                       // object 1 draws 2999 discs
    });
    w.Form_Load();
    rt::set_do_events_hook(nullptr);
    EXPECT_EQ(first_fill, 0);
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 10u);  // the trail brightened
}

// ustavi is 0 after start-up, and each Command3_Click flips it between 0 and 1.
TEST_F(Gyronde, StopContTogglesFromEmpty) {
    Form1 w;
    QuickRuns quick(w);
    w.Form_Load();
    EXPECT_EQ(w.ustavi, 0);
    w.Command3_Click();
    EXPECT_EQ(w.ustavi, 1);
    w.Command3_Click();
    EXPECT_EQ(w.ustavi, 0);
}

// The outer run pauses at its first yield. The timer then fires from inside one of the paused
// run's yields and starts a new run with Command4_Click. That run must clear the pause, run its
// ten objects and return, so the outer run can continue.
TEST_F(Gyronde, NewObjectWhilePausedRunsUnpausedThenTheOuterRunResumes) {
    Form1 w;
    bool inner = false, inner_done = false, paused = false;
    long inner_yields = 0, outer_yields_after = 0;
    double ustavi_in_inner = -1;
    rt::set_do_events_hook([&](long) {
        if (inner) {
            ++inner_yields;
            ustavi_in_inner = w.ustavi;
            w.stp = 1;
        } else if (inner_done) {
            ++outer_yields_after;
            w.stp = 1;
        } else if (!paused) {
            paused = true;
            w.Command3_Click();  // pause at the first step
            QTimer::singleShot(20, [&] {
                inner = true;
                w.Command4_Click();
                inner = false;
                inner_done = true;
            });
        }
    });
    w.Form_Load();
    rt::set_do_events_hook(nullptr);
    EXPECT_TRUE(inner_done);
    EXPECT_EQ(inner_yields, 10);  // the inner run's ten objects
    // Every inner yield saw ustavi at 0, so the new run started unpaused.
    EXPECT_EQ(ustavi_in_inner, 0);
    EXPECT_EQ(w.ustavi, 0);
    // the outer run went on: the rest of object 1, then objects 2..10
    EXPECT_GE(outer_yields_after, 10);
}

// A canvas click while paused sets stp. After the run continues, the very next step finds stp at 1
// and object 1 ends; the yield after that belongs to object 2, with stp reset to 0.
TEST_F(Gyronde, AClickWhilePausedEndsTheObjectAfterThatStep) {
    Form1 w;
    // -1 is a sentinel: if the step after resuming was never seen, the final check fails.
    long calls = 0, resumed_at = 0, next_object_stp = -1;
    rt::set_do_events_hook([&](long) {
        ++calls;
        if (calls == 1) {
            w.Command3_Click();
            QTimer::singleShot(20, [&] {
                w.Picture1_MouseDown(1, 0, 10, 10);
                w.Command3_Click();  // continue
                // resumed_at holds the call count at the moment of resuming, so the next two
                // yields are counted from it.
                resumed_at = calls;
            });
        } else if (resumed_at && calls == resumed_at + 1) {
            next_object_stp = w.stp;  // the step after the paused one: the click ends it here
        } else if (resumed_at && calls == resumed_at + 2) {
            EXPECT_EQ(w.stp, 0);  // object 2 began
            w.stp = 1;
        } else if (resumed_at) {
            w.stp = 1;
        }
    });
    w.Form_Load();
    rt::set_do_events_hook(nullptr);
    EXPECT_EQ(next_object_stp, 1);
}

// Save writes into the current folder. The test therefore switches to drive_c() for the two clicks
// and switches back before the ASSERT below can end the test.
TEST_F(Gyronde, SaveCopiesTheCanvasIntoTheCurrentFolderOfDriveC) {
    Form1 w;
    {
        // The inner scope removes QuickRuns' hook before the canvas is drawn on and saved.
        QuickRuns quick(w);
        w.Form_Load();
    }
    // A circle of radius 20 centred at (100, 100) passes through (120, 100), the pixel read back
    // below.
    w.canvas.circle(100, 100, 20, rt::rgb(10, 200, 30));
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(drive_c());
    w.Command5_Click();
    w.Command5_Click();  // the same picture again: its own file
    std::filesystem::current_path(cwd);
    EXPECT_EQ(w.imeslike, "ROT20260201090503");
    const std::string path = drive_c() + "/ROT20260201090503.bmp";
    QImage saved;
    ASSERT_TRUE(rt::load_picture(path, saved).ok);
    EXPECT_EQ(saved.size(), QSize(960, 690));
    // Masking with 0xffffff drops the alpha byte; 0x0ac81e is red 10, green 200, blue 30.
    EXPECT_EQ(saved.pixel(120, 100) & 0xffffff, 0x0ac81eu);  // on the outline
    // The second save leaves no file with a -2 suffix.
    EXPECT_FALSE(std::filesystem::exists(drive_c() + "/ROT20260201090503-2.bmp"));
}
