#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/consavi/consavi.h"
#include "threads_and_lanes.h"

using consavi::Form1;
using frame_test::pixel;

namespace {

class Consavi : public frame_test::ProgramTest<Form1> {};

// After pass 2 every canvas pixel holds what pass 2 wrote to the work canvas too;
// a read outside the frozen copy would have left a pixel unwritten.
// The next widget the Tab key reaches (views take no focus).
QWidget* next_focus(QWidget* w) {
    QWidget* n = w->nextInFocusChain();
    while (n != w && n->focusPolicy() == Qt::NoFocus) n = n->nextInFocusChain();
    return n;
}

bool pass_two_wrote_everything(const Form1& w) { return frame_test::same_pixels(w.canvas, w.work_canvas); }

}  // namespace

TEST_F(Consavi, OpensWithItsLayoutAndWaitsForNew) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "consavi");
    EXPECT_EQ(w.Command5->geometry(), QRect(16, 8, 41, 17));
    EXPECT_EQ(w.Command3->geometry(), QRect(496, 104, 65, 17));
    EXPECT_EQ(w.Picture2->geometry(), QRect(16, 40, 900, 675));
    // covered buttons stay enabled and in the focus order: new, save, exit, def, 900/1500, svx
    EXPECT_EQ(next_focus(w.Command5), w.Command4);
    EXPECT_EQ(next_focus(w.Command4), w.Command1);
    EXPECT_EQ(next_focus(w.Command1), w.Command2);
    EXPECT_EQ(next_focus(w.Command2), w.Command3);
    EXPECT_EQ(next_focus(w.Command3), w.Command6);
    EXPECT_TRUE(w.Command6->isEnabled());
    EXPECT_EQ(w.velikost, 1);
    EXPECT_EQ(w.palette_table[1][4][1], 252);
    EXPECT_EQ(w.palette_table[2][10][3], 199);
    EXPECT_EQ(w.palette_table[0][1][1], 0);
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{rt::rgb(240, 240, 240)});
    EXPECT_TRUE(std::filesystem::is_directory(ridor_file("")));
}

TEST_F(Consavi, SizeSwitchesAndBack) {
    w.Command3_Click();
    EXPECT_EQ(w.velikost, 2);
    for (const rt::Picture* p : {&w.canvas, &w.work_canvas, &w.deform_source}) {
        EXPECT_EQ(p->width(), 1500);
        EXPECT_EQ(p->height(), 1100);
    }
    w.Command3_Click();
    EXPECT_EQ(w.velikost, 1);
    EXPECT_EQ(w.sir, 900);
    EXPECT_EQ(w.canvas.width(), 900);
    EXPECT_EQ(w.deform_source.height(), 675);
}

TEST_F(Consavi, FadedChannelsRoundHalvesToEvenAndCapAt255) {
    struct Case {
        double re, gr, bl, fade;
        long want;
    };
    const Case cases[] = {
        {216, 37, 4, 1.5, rt::rgb(214, 36, 2)},     // 214.5, 35.5, 2.5
        {272, 274, 67, 0, rt::rgb(255, 255, 67)},   // palette 1 colour 4 raised by 20
        {1, 0.5, 300, 1.5, rt::rgb(0, 0, 255)},     // never below 0
    };
    for (const Case& c : cases) {
        w.re = c.re;
        w.gr = c.gr;
        w.bl = c.bl;
        w.fade(c.fade);
        EXPECT_EQ(w.colour(), c.want) << c.re;
    }
}

TEST_F(Consavi, WarpTurnsEachDirectionByOneStepPerPixelOfBothPasses) {
    w.work_canvas.circle(300, 300, 100, rt::rgb(200, 10, 10));
    rt::Random twin = rt::rng();
    twin.randomize_timer();  // the warp seeds from the clock first
    const double fi1 = twin.rnd() * 6.283;
    w.warp_image();
    const double pixels = 2 * (w.sir + 1) * (w.vis + 1);
    EXPECT_NEAR(w.fi1, fi1 + pixels * w.dfi1, 1e-9);
    EXPECT_EQ(w.cikel, 2);
    EXPECT_TRUE(pass_two_wrote_everything(w));
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 1u);
}

TEST_F(Consavi, NestedCommandsDuringTheFirstPassLeaveNoReadOutside) {
    w.Command3_Click();  // 1500 x 1100
    w.tip = 1;
    w.tipp = 1;
    w.draw_harmony();
    {
        // halfway through pass 1 the pictures shrink back to 900 x 675
        rt::doubles::RunAtYield shrink(750, [&] { w.Command3_Click(); });
        w.warp_image();
        EXPECT_TRUE(shrink.ran());
    }
    EXPECT_EQ(w.canvas.width(), 900);
    EXPECT_TRUE(pass_two_wrote_everything(w));

    // a nested "new" in pass 1: the outer warp's pass 2 runs over the nested result
    rt::doubles::RunAtYield nested_new(300, [&] { w.Command5_Click(); });
    w.Command2_Click();
    EXPECT_TRUE(nested_new.ran());
    EXPECT_TRUE(pass_two_wrote_everything(w));
}

TEST_F(Consavi, SavesTheStampedPictureAndTheExchangeFile) {
    w.Command5_Click();
    w.Command4_Click();
    w.Command4_Click();  // the same picture again: its own file
    const std::string name = ridor_file("H20260201090503.bmp");
    QImage saved;
    ASSERT_TRUE(rt::load_picture(name, saved).ok);
    EXPECT_EQ(saved.size(), QSize(900, 675));
    EXPECT_FALSE(std::filesystem::exists(ridor_file("H20260201090503-2.bmp")));
    w.Command2_Click();  // a new picture in the same second
    w.Command4_Click();
    EXPECT_TRUE(std::filesystem::exists(ridor_file("H20260201090503-2.bmp")));

    w.Command6_Click();
    QImage exchange;
    ASSERT_TRUE(rt::load_picture(ridor_file("def.jpg"), exchange).ok);
    EXPECT_EQ(exchange.size(), QSize(900, 675));
    EXPECT_EQ(exchange.pixel(450, 300) & 0xffffff, w.canvas.get(450, 300) & 0xffffff);
    EXPECT_EQ(frame_test::file_bytes(ridor_file("def.jpg")).left(2), QByteArray("BM"));
}

TEST_F(Consavi, AFailedSaveIsReportedAndTheProgramGoesOn) {
    std::filesystem::remove_all(ridor_file(""));
    QFile blocker(QString::fromStdString(drive_c() + "/ridor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.Command4_Click();
    w.Command6_Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].find("ridor"), std::string::npos);
    EXPECT_NE(dialogs.messages[1].find("def.jpg"), std::string::npos);
}

TEST_F(Consavi, GoldenPictureOfEachFigureKind) {
    const uint64_t golden[] = {6226159060591606020ULL, 7422508487482928329ULL, 8513417822283420849ULL};
    for (int kind = 1; kind <= 3; ++kind) {
        rt::rng().reset();
        w.tip = 2;
        w.tipp = kind;
        w.draw_harmony();
        w.warp_image();
        EXPECT_EQ(frame_test::picture_hash(w.canvas), golden[kind - 1]) << "kind " << kind;
    }
}

namespace {
// What a warp leaves: both pictures and the fields a handler could read.
struct WarpResult {
    uint64_t canvas, work;
    std::vector<double> fields;
    std::vector<double> at_yield;  // the fields as a handler at the chosen yield saw them
    bool operator==(const WarpResult&) const = default;
};
void PrintTo(const WarpResult& r, std::ostream* os) {
    *os << "canvas " << r.canvas << ", work " << r.work << ", fields " << ::testing::PrintToString(r.fields)
        << ", at the yield " << ::testing::PrintToString(r.at_yield);
}

std::vector<double> warp_fields(const Form1& w) {
    return {w.fi1, w.fi2, w.fi3, w.di1, w.di2, w.di3, w.dj1, w.dj2, w.dj3, w.i2, w.j2, w.i, w.j, w.barva, w.cikel};
}

// warp_image as it was before the passes computed their rows ahead: step after step.
void warp_step_by_step(Form1& w) {
    rt::randomize_timer();
    harmonic_warp::draw_warp_parameters(w);
    w.deform_source.copy_from(w.work_canvas);
    w.cikel = 1;
    rt::for_loop(w.i, 0, w.sir, [&] {
        rt::do_events();
        rt::for_loop(w.j, 0, w.vis, [&] { w.warp_pixel(); });
    });
    w.form.surface().cls();
    w.cikel = 2;
    w.deform_source.copy_from(w.work_canvas);
    rt::for_loop(w.j, 0, w.vis, [&] {
        rt::do_events();
        rt::for_loop(w.i, 0, w.sir, [&] { w.warp_pixel(); });
    });
}

// What a warp starts from.
struct WarpStart {
    explicit WarpStart(const Form1& w)
        : picture(w.work_canvas.width(), w.work_canvas.height(), false), g(rt::rng()), vars(w), fields{w.i, w.j, w.barva, w.cikel} {
        picture.copy_from(w.work_canvas);
    }
    rt::Picture picture;
    rt::Random g;
    harmonic_warp::warp_vars vars;
    std::vector<double> fields;
};

// turn: the handler at the yield also changes what the rows after it read.
WarpResult warp_once(Form1& w, const WarpStart& start, long yield, bool step_by_step, bool turn = false) {
    w.work_canvas.copy_from(start.picture);
    rt::rng() = start.g;
    static_cast<harmonic_warp::warp_vars&>(w) = start.vars;
    w.i = start.fields[0];
    w.j = start.fields[1];
    w.barva = start.fields[2];
    w.cikel = start.fields[3];
    WarpResult r;
    {
        rt::doubles::RunAtYield at(yield, [&] {
            r.at_yield = warp_fields(w);
            if (turn) {
                w.r2 += 7;
                w.dfi3 *= 1.5;
                w.fi1 += 0.25;
            }
        });
        if (step_by_step) warp_step_by_step(w);
        else w.warp_image();
    }
    r.canvas = frame_test::picture_hash(w.canvas);
    r.work = frame_test::picture_hash(w.work_canvas);
    r.fields = warp_fields(w);
    return r;
}
}  // namespace

// The rows computed ahead give what the step-by-step warp gives, at one thread and
// at eight, and a handler at a yield sees the same fields; also where that handler
// changes what the rows after it read (turn).
namespace {
struct AheadCase {
    double fraction;
    int seed, size;
    long yield;
    bool turn;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << "seed " << c.seed; }
}  // namespace

// One row per case, so the rows run side by side.
class ConsaviAhead : public Consavi, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(ConsaviAhead, RowsComputedAheadAtOneAndEightThreadsGiveTheStepByStepWarp) {
    const AheadCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    if (w.velikost != c.size) w.Command3_Click();
    frame_test::test_time().fraction = c.fraction;
    rt::rng().reset();
    rt::randomize(c.seed);
    w.tip = 1 + c.seed % 2;
    w.tipp = 1 + c.seed % 3;
    w.draw_harmony();
    const WarpStart start(w);
    const WarpResult want = warp_once(w, start, c.yield, true, c.turn);
    ASSERT_FALSE(want.at_yield.empty());
    EXPECT_TRUE(test_support::same_picture([&] { return warp_once(w, start, c.yield, false, c.turn); }) == want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsaviAhead,
                         ::testing::Values(AheadCase{0.1, 3, 1, 1, false}, AheadCase{0.45, 17, 1, 500, false},
                                           AheadCase{0.8, 29, 2, 1700, false}, AheadCase{0.3, 11, 1, 37, true},
                                           AheadCase{0.6, 23, 1, 1200, true}),
                         [](const ::testing::TestParamInfo<AheadCase>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });
