// The window: start-up, commands, zoom clicks, strip, chip, correction, band, save,
// and what handlers run inside a render's or a painting's yields do.
#include <gtest/gtest.h>

#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/tressil/tressil.h"
#include "threads_and_lanes.h"

using frame_test::pixel;
using tressil::Form1;

namespace {

constexpr long kBackground = rt::rgb(240, 240, 240);
constexpr long kWhite = rt::rgb(255, 255, 255);

// The top-left w x h pixels, 0xRRGGBB at a step.
uint64_t hash_of(const rt::Picture& p, int w, int h) {
    return test_support::picture_hash(p, QRect(0, 0, w, h), test_support::PixelStep::rgb_word);
}

QImage area(const rt::Picture& p, int w, int h) { return p.image().copy(0, 0, w, h); }

int dark_pixels(const rt::Picture& p, int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) dark += (pixel(p, x, y) & 0xff) < 128;
    return dark;
}

}  // namespace

class Tressil : public frame_test::ProgramTest<Form1> {};

TEST_F(Tressil, OpensItsLayoutAndDrawsAType1Design) {
    QWidget* win = w.form.widget();
    EXPECT_EQ(win->windowTitle(), "tressil");
    EXPECT_TRUE(win->isVisible());
    struct Button {
        QPushButton* b;
        const char* caption;
        QRect at;
    };
    const Button buttons[] = {
        {w.Command5, "new", {40, 8, 49, 17}},
        {w.Command7, "resize", {104, 8, 65, 17}},
        {w.Command3, "change coliring mode", {184, 8, 129, 17}},
        {w.Command1, "change palette", {328, 8, 97, 17}},
        {w.Command39, "save C :\\ridor", {440, 8, 89, 17}},
        {w.Command2, "exit", {544, 8, 49, 17}},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.b->text().toStdString(), b.caption);
        EXPECT_EQ(b.b->geometry(), b.at) << b.caption;
    }
    EXPECT_EQ(w.Picture3->geometry(), QRect(40, 48, 1500, 1100));
    EXPECT_EQ(w.Picture1->geometry(), QRect(8, 48, 25, 576));
    EXPECT_EQ(w.Picture2->geometry(), QRect(56, 600, 33, 17));
    EXPECT_NEAR(w.palette_strip.scale_height(), 8640, 1e-9);
    EXPECT_TRUE(w.Picture1->isVisible());
    // the chip lies in front of the canvas; the buffer and the save copy are never shown
    EXPECT_EQ(win->childAt(60, 605), w.Picture2);
    for (rt::PictureView* v : w.form.views()) {
        EXPECT_NE(&v->picture(), &w.strip_buffer);
        EXPECT_NE(&v->picture(), &w.save_copy);
    }
    EXPECT_TRUE(std::filesystem::is_directory(drive_c() + "/drevan-art"));
    EXPECT_FALSE(std::filesystem::exists(drive_c() + "/ridor"));
    EXPECT_GT(dark_pixels(w.form.surface(), 40, 28, 240, 42), 50) << "the hint";

    EXPECT_EQ(w.tip, 0);
    EXPECT_EQ(w.nacin, 2);
    EXPECT_EQ(w.pis, 0);
    EXPECT_EQ(w.sir, 260);
    EXPECT_EQ(w.vis, 220);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    // 261 x 221 pixels painted, the rest of the canvas untouched
    std::set<long> colours;
    for (int y = 0; y <= 220; ++y)
        for (int x = 0; x <= 260; ++x) colours.insert(pixel(w.canvas, x, y));
    EXPECT_GT(colours.size(), 10u);
    EXPECT_EQ(pixel(w.canvas, 261, 100), kBackground);
    EXPECT_EQ(pixel(w.canvas, 100, 221), kBackground);
    // the chip: 16 black columns, then white
    for (int y = 0; y < 17; ++y) {
        EXPECT_EQ(pixel(w.bw_chip, 15, y), 0);
        EXPECT_EQ(pixel(w.bw_chip, 16, y), kWhite);
    }
}

TEST_F(Tressil, NewDrawsAnotherDesignOfType2_10Or12) {
    w.form.surface().pset(700, 30, 0);
    const uint64_t first = hash_of(w.canvas, 261, 221);
    std::set<double> tips;
    for (int k = 0; k < 6; ++k) {
        w.Command5_Click();
        tips.insert(w.tip);
        EXPECT_EQ(w.tip, w.ttt == 1 ? 2 : (w.ttt == 2 ? 10 : 12));
    }
    EXPECT_LE(tips.size(), 3u);
    for (double t : tips) EXPECT_TRUE(t == 2 || t == 10 || t == 12) << t;
    EXPECT_NE(hash_of(w.canvas, 261, 221), first);
    EXPECT_EQ(pixel(w.form.surface(), 700, 30), kBackground) << "new clears the window";
    EXPECT_GT(dark_pixels(w.form.surface(), 40, 28, 240, 42), 50) << "the render prints the hint again";
}

TEST_F(Tressil, TheSameSeedGivesTheSameDesign) {
    // The parameters come in a fixed order from the generator restarted from the seed.
    w.Command5_Click();
    rt::Random twin;
    twin.reset();
    twin.randomize(w.seed);
    twin.rnd();
    twin.rnd();
    auto whole = [&](double span, double base) { return std::floor(static_cast<double>(twin.rnd()) * span + base); };
    EXPECT_EQ(w.fak01, whole(25, 1));
    EXPECT_EQ(w.fak02, whole(25, 1));
    EXPECT_EQ(w.barva, whole(22, 1));
    EXPECT_EQ(w.dn1, whole(30, 1));
    EXPECT_EQ(w.dn2, whole(30, 1));
    EXPECT_EQ(w.dn3, whole(30, 1));
    for (float v : {w.xt1, w.yt1, w.xt2, w.yt2, w.xt3, w.yt3}) EXPECT_EQ(v, 2 * twin.rnd() - 1);
    EXPECT_EQ(w.faktor1, whole(40, 80));
    for (int k = 0; k < 3; ++k) twin.rnd();
    EXPECT_EQ(w.escfak1, whole(20, 5));
    for (int k = 0; k < 3; ++k) twin.rnd();
    EXPECT_EQ(rt::rng().state(), twin.state()) << "22 draws after the restart";

    // The same generator state gives the same seed and design (after the same
    // previous design: a failing pixel carries the previous pixel's colour).
    uint64_t hashes[3];
    double seeds[3];
    for (int k = 0; k < 3; ++k) {
        rt::rng().reset();
        rt::randomize(99);
        w.new_fractal_image();
        hashes[k] = hash_of(w.canvas, 261, 221);
        seeds[k] = w.seed;
    }
    EXPECT_EQ(seeds[0], seeds[2]);
    EXPECT_EQ(hashes[1], hashes[2]);
}

TEST_F(Tressil, CanvasClicksZoomAndResizeDropsTheZoom) {
    w.Picture3_MouseDown(1, 0, 195, 110);
    EXPECT_EQ(w.di, 325);
    EXPECT_EQ(w.zoomx1, 325);
    EXPECT_EQ(w.xt, 195);
    w.Picture3_MouseDown(2, 0, 900, 700);  // outside the picture: still a zoom
    EXPECT_EQ(w.zoomx1, 1625);
    EXPECT_EQ(w.di, (325 + 900 - 130) * 5);
    EXPECT_EQ(w.pis, 0);

    w.Command7_Click();
    EXPECT_EQ(w.pis, 1);
    EXPECT_EQ(w.sir, 600);
    EXPECT_EQ(w.vis, 480);
    EXPECT_EQ(w.zoomx1, 150);
    EXPECT_EQ(w.zoomy1, 120);
    EXPECT_EQ(w.di, 0);
    EXPECT_EQ(w.dj, 0);
    EXPECT_NE(pixel(w.canvas, 600, 480), kBackground);
    EXPECT_EQ(pixel(w.canvas, 601, 200), kBackground);
}

TEST_F(Tressil, ModeAndPaletteCommandsDoNotRedrawTheCanvas) {
    const QImage canvas = area(w.canvas, 620, 500);
    const QImage strip = area(w.palette_strip, 25, 576);
    w.Command3_Click();
    EXPECT_EQ(w.nacin, 1);
    EXPECT_FALSE(w.Picture1->isVisible());
    w.Command3_Click();
    EXPECT_EQ(w.nacin, 2);
    EXPECT_TRUE(w.Picture1->isVisible());
    w.Command1_Click();
    EXPECT_NE(area(w.palette_strip, 25, 576), strip);
    EXPECT_EQ(area(w.palette_strip, 25, 576), area(w.strip_buffer, 25, 576));
    EXPECT_EQ(area(w.canvas, 620, 500), canvas);
}

TEST_F(Tressil, StripDiscsAreShadedInStepsOf4FromTheTableValuePlus50) {
    // Every colour of every palette is (255, 255, 250): discs are white in their
    // inner eleven rings, then 4 darker a ring, down to the 40th ring at most.
    for (int p = 1; p <= 6; ++p)
        for (int c = 1; c <= 10; ++c) {
            w.palette_table(p, c, 1) = 255;
            w.palette_table(p, c, 2) = 255;
            w.palette_table(p, c, 3) = 250;
        }
    std::set<long> rings;
    for (int r = 0; r <= 39; ++r) {
        const int v = std::min(255, 305 - 4 * (r + 1)), b = std::min(255, 300 - 4 * (r + 1));
        rings.insert(rt::rgb(v, v, b));
    }
    w.strip_buffer.cls();
    w.Command1_Click();
    const std::set<long> seen = frame_test::colours_of(w.strip_buffer);
    for (long c : seen) EXPECT_TRUE(c == kBackground || rings.count(c)) << c;
    EXPECT_TRUE(seen.count(kWhite));
    EXPECT_TRUE(seen.count(rt::rgb(255, 255, 252)));
    EXPECT_FALSE(seen.count(rt::rgb(141, 141, 136))) << "no 41st ring";
    EXPECT_GE(w.barv, 1);
    EXPECT_LE(w.barv, 10);
}

TEST_F(Tressil, ACorrectionReplacesOneColourInsideThePicture) {
    constexpr long c = rt::rgb(1, 2, 3), other = rt::rgb(9, 9, 9);
    for (int y = 0; y <= 230; ++y)
        for (int x = 0; x <= 270; ++x) w.canvas.put(x, y, rt::to_argb((x + y) % 2 ? c : other));
    const double zoom = w.zoomx1;

    // two picks: the second wins
    w.Picture2_MouseDown(1, 0, 5, 5);
    EXPECT_EQ(w.korekcija, 1);
    EXPECT_EQ(w.color1, 0);
    w.Picture2_MouseDown(1, 0, 20, 5);
    EXPECT_EQ(w.color1, kWhite);
    EXPECT_EQ(w.re1, 255);
    w.Picture3_MouseDown(1, 0, 1, 2);  // a pixel of colour c
    EXPECT_EQ(w.korekcija, 0);
    EXPECT_EQ(w.color2, c);
    EXPECT_EQ(w.zoomx1, zoom) << "no zoom";
    for (int y = 0; y <= 230; ++y)
        for (int x = 0; x <= 270; ++x) {
            const bool inside = x >= 1 && x <= 260 && y >= 1 && y <= 220;
            const long was = (x + y) % 2 ? c : other;
            ASSERT_EQ(pixel(w.canvas, x, y), inside && was == c ? kWhite : was) << x << "," << y;
        }

    // a pick on the strip, then "new": the next click corrects the new design
    w.Picture1_MouseDown(1, 0, 50, 900);
    EXPECT_EQ(w.color1, pixel(w.palette_strip, 3, 60));
    w.Command5_Click();
    const long target = pixel(w.canvas, 130, 100);
    w.Picture3_MouseDown(1, 0, 130, 100);
    EXPECT_EQ(w.zoomx1, 65);
    EXPECT_EQ(pixel(w.canvas, 130, 100), w.color1);
    EXPECT_EQ(w.color2, target);
    // the next click zooms
    w.Picture3_MouseDown(1, 0, 130, 110);
    EXPECT_EQ(w.zoomx1, 325);
}

TEST_F(Tressil, ResizedPicturesCarryTheBand) {
    w.Command7_Click();
    EXPECT_EQ(w.x, 571);
    const QImage signed_picture = area(w.canvas, 601, 481);
    // the same render unsigned
    w.pis = 0;
    w.render_fractal();
    const QImage plain = area(w.canvas, 601, 481);
    for (int x : {10, 350, 400, 570})
        for (int y = 463; y <= 465; ++y) EXPECT_EQ(signed_picture.pixel(x, y) & 0xffffffu, 0xffffffu) << x << "," << y;
    // Beside the bars the render shows: a text wider than its bar is printed smaller.
    for (int y = 440; y <= 465; ++y)
        for (int x = 0; x <= 600; ++x)
            if (x < 10 || (x > 350 && x < 400) || x > 570) {
                EXPECT_EQ(signed_picture.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
    for (int y : {439, 466}) EXPECT_EQ(signed_picture.pixel(100, y), plain.pixel(100, y));
    // both texts printed in black on the bars
    rt::Picture band(601, 481, false);
    band.draw_image(signed_picture);
    EXPECT_GT(dark_pixels(band, 15, 443, 340, 460), 100);
    EXPECT_GT(dark_pixels(band, 410, 443, 565, 460), 100);
}

TEST_F(Tressil, SaveWritesThePictureAreaIntoAFolderItMakes) {
    w.Command39_Click();
    const std::string small = ridor_file(w.imeslike);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(small), "BMP"));
    EXPECT_EQ(saved.size(), QSize(260, 220));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), area(w.canvas, 260, 220));

    frame_test::test_time().second = 4;  // a new name
    w.Command7_Click();
    w.Command39_Click();
    const std::string large = ridor_file(w.imeslike);
    ASSERT_NE(large, small);
    ASSERT_TRUE(saved.load(QString::fromStdString(large), "BMP"));
    EXPECT_EQ(saved.size(), QSize(600, 480));
    EXPECT_EQ(saved.pixel(10, 463) & 0xffffffu, 0xffffffu);

    // Saving the same picture again rewrites its file; a zoom in the same second is
    // another picture under the same name, which goes beside it.
    w.canvas.pset(5, 5, 0);
    w.Command39_Click();
    ASSERT_TRUE(saved.load(QString::fromStdString(large), "BMP"));
    EXPECT_EQ(saved.pixel(5, 5) & 0xffffffu, 0u);
    w.Picture3_MouseDown(1, 0, 300, 240);
    w.Command39_Click();
    const std::string beside = drive_c() + "/ridor/IMG-20260201090504-2.bmp";
    ASSERT_TRUE(saved.load(QString::fromStdString(beside), "BMP"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), area(w.canvas, 600, 480));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Tressil, AFailingSaveIsReportedAndTheProgramGoesOn) {
    {
        std::ofstream file_in_the_way(drive_c() + "/ridor");  // a file where the folder should be
    }
    w.Command39_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("IMG-20260201090503.bmp"), std::string::npos);
    w.Command5_Click();
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
}

TEST_F(Tressil, SaveBeforeTheFirstPictureWritesNothing) {
    Form1 fresh;
    fresh.Command39_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "no picture yet");
    EXPECT_FALSE(std::filesystem::exists(drive_c() + "/ridor"));
}

TEST_F(Tressil, ANestedRenderMovesTheColumnOfTheInterruptedOne) {
    // "new" at the 5th column of a render: the interrupted render goes on at the
    // column the nested one left, 261, and paints it before it ends.
    {
        rt::doubles::RunAtYield nested(5, [&] { w.Command5_Click(); });
        w.render_fractal();
        EXPECT_TRUE(nested.ran());
    }
    EXPECT_EQ(w.i, 262);
    EXPECT_NE(pixel(w.canvas, 261, 100), kBackground);
    EXPECT_EQ(pixel(w.canvas, 262, 100), kBackground);
}

TEST_F(Tressil, ChangePaletteInsideARenderLeavesItsColumnsAlone) {
    w.nacin = 1;
    w.barva = 1;
    w.render_fractal();
    const QImage whole = area(w.canvas, 261, 221);
    w.canvas.cls();
    {
        rt::doubles::RunAtYield repaint(3, [&] { w.Command1_Click(); });
        w.render_fractal();
        EXPECT_TRUE(repaint.ran());
    }
    EXPECT_EQ(area(w.canvas, 261, 221), whole);
}

TEST_F(Tressil, AZoomInsideAPaintingLeavesItsDiscsAlone) {
    const QImage before = area(w.strip_buffer, 25, 576);
    rt::rng().reset();
    rt::randomize(5);
    w.Command1_Click();
    const QImage plain = area(w.strip_buffer, 25, 576);

    w.strip_buffer.draw_image(before);
    rt::rng().reset();
    rt::randomize(5);
    {
        rt::doubles::RunAtYield click(10, [&] { w.Picture3_MouseDown(1, 0, 100, 100); });
        w.Command1_Click();
        EXPECT_TRUE(click.ran());
    }
    EXPECT_EQ(w.zoomx1, 325);
    EXPECT_EQ(area(w.strip_buffer, 25, 576), plain);
}

TEST_F(Tressil, ExitEndsTheProgramAtOnceAlsoDuringARender) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rt::doubles::RunAtYield press(40, [&] { w.Command2_Click(); });
            w.Command7_Click();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // the button clicked for real, dispatched by the render's own yield
    EXPECT_EXIT(
        {
            rt::doubles::RunAtYield click(40, [&] {
                QMetaObject::invokeMethod(w.Command2, "click", Qt::QueuedConnection);
                rt::doubles::wait_until_dispatch_due();
            });
            w.Command7_Click();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // the window's close control
    EXPECT_EXIT(
        {
            w.form.widget()->close();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Guards against accidental change: a fixed clock, counter and seeds give the same
// designs every run. An intended change of the formulas updates these values.
TEST_F(Tressil, GoldenDesigns) {
    EXPECT_EQ(hash_of(w.canvas, 261, 221), 880768098667584926ULL) << "start-up";
    struct Case {
        double tip, nacin;
        uint64_t hash;
    };
    const Case cases[] = {
        {1, 1, 12285881504453383725ULL}, {2, 1, 270697470606819420ULL},
        {10, 1, 17305038289614577042ULL}, {12, 1, 8056332107573397259ULL},
        {1, 2, 12386310733630265131ULL}, {2, 2, 15518698682620945131ULL},
        {10, 2, 14667547781302419085ULL}, {12, 2, 3345863504959667001ULL},
    };
    for (const Case& c : cases) {
        w.tip = c.tip;
        w.nacin = c.nacin;
        rt::rng().reset();
        rt::randomize(c.tip * 10 + c.nacin);
        w.new_fractal_image();
        EXPECT_EQ(hash_of(w.canvas, 261, 221), c.hash) << c.tip << " " << c.nacin << " barva " << w.barva;
    }
}

// Factors that fail (a selector out of range keeps the factor the point before
// left, so points read it), that hold for a point, and per-step ones: one thread
// and eight, with the iteration in vector lanes or one point at a time, draw the
// pictures the point-by-point render drew.
namespace {
struct ThreadsCase {
    double tip, nacin, fak01, fak02;
    uint64_t hash;
};
const ThreadsCase kThreadsCases[] = {
    {2, 1, -3, 400, 7762618384085649351ULL},  {12, 2, -3, 20, 4698046988806346074ULL},
    {2, 2, 23, 300, 16583384047640341483ULL}, {12, 1, 6, 7, 14568867217385484224ULL},
    {10, 1, 0, 0, 7161526846573202343ULL},    {1, 2, 0, 0, 2469603955919679239ULL},
    // Each kind of factor beside each other kind.
    {2, 1, 3, 18, 10755814073176339863ULL},  {12, 2, 25, 2, 11245303747192150444ULL},
    {2, 2, 2, -3, 8159891644497789566ULL},   {12, 1, 22, 23, 2007024571617358676ULL},
    {2, 1, 400, 11, 2129893429400077942ULL}, {2, 2, 24, 24, 7083380736079351939ULL},
};
}  // namespace

// One row per case, so the rows run side by side.
class TressilThreads : public Tressil, public ::testing::WithParamInterface<int> {};

TEST_P(TressilThreads, OneThreadAndEightDrawTheSamePictures) {
    const ThreadsCase& c = kThreadsCases[GetParam()];
    const uint64_t drawn = test_support::same_picture([&] {
        w.tip = c.tip;
        w.nacin = c.nacin;
        rt::rng().reset();
        rt::randomize((GetParam() + 1) * 7);
        w.new_fractal_image();
        if (c.tip == 2 || c.tip == 12) {
            w.fak01 = c.fak01;
            w.fak02 = c.fak02;
            w.render_fractal();
        }
        return hash_of(w.canvas, 261, 221);
    });
    EXPECT_EQ(drawn, c.hash) << "type " << c.tip << " " << c.fak01;
}

INSTANTIATE_TEST_SUITE_P(Cases, TressilThreads, ::testing::Range(0, static_cast<int>(std::size(kThreadsCases))));

namespace {

// What a handler at a yield, and the end of a render, see of the window's fields.
std::vector<double> fields_of(const Form1& w) {
    return {w.x,   w.y,   w.r1,  w.r2, w.r3, w.fi1, w.rmax, w.fak, w.fak00, w.re, w.gr,
            w.bl,  w.zr,  w.zi,  w.zr2, w.zi2, static_cast<double>(w.n), static_cast<double>(w.color), w.i, w.j};
}

// The render as its loop reads, point by point, with the window's own per-point
// routines; `at_column` runs where the render yields before a column.
void render_point_by_point(Form1& w, const std::function<void(int)>& at_column) {
    const double last = w.sir;
    for (w.i = 0; w.i <= last; w.i = w.i + 1) {
        at_column(static_cast<int>(w.i));
        w.view_column();
        for (w.j = 0; w.j <= w.vis; w.j = w.j + 1) {
            w.view_row();
            w.start_point();
            w.iterate_formula();
            if (w.nacin == 1) w.colour_by_algorithm();
            else w.colour_from_palette();
            for (double* c : {&w.re, &w.gr, &w.bl}) *c = std::clamp(*c, 0.0, 255.0);
            w.canvas.put(static_cast<int>(w.i), static_cast<int>(w.j),
                         rt::to_argb(rt::rgb(static_cast<int>(std::nearbyint(w.re)),
                                             static_cast<int>(std::nearbyint(w.gr)),
                                             static_cast<int>(std::nearbyint(w.bl)))));
        }
    }
    w.i = last + 1;
}

}  // namespace

// Columns are worked out ahead for the inputs they will have: a handler at the yield
// before a column that changes one (the colouring, a factor, a random point, the
// strip) makes them worked out again from there. Points straight above a random
// point have no angle and keep the distances the point before left, a whole column
// of them (x = 0 is column 130); with a selector out of range every point reads the
// factor the point before left. One thread and eight, in vector lanes or not, draw
// what the point-by-point render draws, and leave the fields it leaves, at the
// handler and at the end.
namespace {
struct HandlerCase {
    double tip, nacin, barva, fak01, fak02;
    float xt1, yt1;
    int column;  // where the handler, if any, runs
    std::function<void(Form1&)> handler;
};
const HandlerCase kHandlerCases[] = {
    {1, 2, 5, 0, 0, 0.0f, 0.0f, 40, [](Form1& f) { f.Command3_Click(); }},
    {10, 1, 2, 0, 0, 0.0f, 0.0f, 129, [](Form1& f) { f.Command3_Click(); }},
    {2, 1, 11, 19, 400, 0.0f, 0.5f, 100, [](Form1& f) { f.fak01 = 6; }},
    {12, 2, 4, 23, -3, 0.3f, 0.0f, 70, [](Form1& f) { f.xt1 = 0.0f; }},
    {2, 2, 5, 20, 22, 0.0f, 0.0f, 3, [](Form1& f) { f.Command1_Click(); }},
    {10, 2, 14, 0, 0, 0.0f, -1.0f, 200, [](Form1& f) { f.barva = 19; }},
    // No handler: the fields a column's last pixel leaves are written only where a
    // column after it reads them.
    {1, 2, 5, 0, 0, 0.0f, 0.0f, -1, {}},
    {12, 1, 4, 23, 2, 0.0f, 0.0f, -1, {}},
};

// What a render with the handler leaves: the picture, and the fields at the
// handler and at the end.
struct Rendered {
    QImage picture;
    std::vector<double> at_handler, at_end;
    bool operator==(const Rendered&) const = default;
};
void PrintTo(const Rendered& r, std::ostream* os) {
    *os << "fields at the handler " << ::testing::PrintToString(r.at_handler) << ", at the end "
        << ::testing::PrintToString(r.at_end);
}
}  // namespace

// One row per case, so the rows run side by side.
class TressilHandler : public Tressil, public ::testing::WithParamInterface<int> {};

TEST_P(TressilHandler, AHandlerInsideARenderAndFailingPointsGiveThePointByPointPicture) {
    const HandlerCase& c = kHandlerCases[GetParam()];
    int seed = GetParam();
    // The design, the strip and every field a failing step carries from before, the
    // same for each run.
    auto start = [&] {
        rt::rng().reset();
        rt::randomize(++seed);
        w.tip = c.tip;
        w.nacin = c.nacin;
        w.new_fractal_image();
        rt::rng().reset();
        rt::randomize(76);
        w.Command1_Click();
        w.barva = c.barva;
        w.fak01 = c.fak01;
        w.fak02 = c.fak02;
        w.xt1 = c.xt1;
        w.yt1 = c.yt1;
        w.r1 = w.r2 = w.r3 = w.fi1 = 0.5;
        w.fak = 0.25;
        w.re = w.gr = w.bl = 7;
        w.color = 0;
        w.canvas.cls();
        rt::rng().reset();
        rt::randomize(77);
    };
    start();
    std::vector<double> at_handler;
    render_point_by_point(w, [&](int column) {
        if (column != c.column || !c.handler) return;
        c.handler(w);
        at_handler = fields_of(w);
    });
    const QImage expected = area(w.canvas, 261, 221);
    const std::vector<double> at_end = fields_of(w);
    const Rendered seen = test_support::same_picture([&] {
        --seed;
        start();
        Rendered s;
        if (c.handler) {
            rt::doubles::RunAtYield at(c.column + 1, [&] {
                c.handler(w);
                s.at_handler = fields_of(w);
            });
            w.render_fractal();
            EXPECT_TRUE(at.ran());
        } else {
            w.render_fractal();
        }
        s.picture = area(w.canvas, 261, 221);
        s.at_end = fields_of(w);
        return s;
    });
    const std::string what = "type " + std::to_string(c.tip) + ", column " + std::to_string(c.column);
    EXPECT_EQ(seen.picture, expected) << what;
    EXPECT_EQ(seen.at_handler, at_handler) << what;
    EXPECT_EQ(seen.at_end, at_end) << what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TressilHandler, ::testing::Range(0, static_cast<int>(std::size(kHandlerCases))));
