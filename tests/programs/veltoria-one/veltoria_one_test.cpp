/*
 * Exercises the single-canvas collage window Form1: its opening layout, where a click places a
 * picture and how large it is, and what "change last image", "clear screen" and "exit" do. Each
 * fixture test gets a window w from ProgramTest<Form1>, calls its handlers directly and reads back
 * the canvas, the window surface and fields such as sir, vis, zamikx, zamiky and click. The
 * helpers compare pixels with the flat starting background, or count pixels changed outside the
 * last picture's rectangle. Some tests replace w.options.choose or options.place to pin a preset
 * or a rectangle. Golden hashes fix whole collages so that an accidental change shows.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field_pattern/presets.h"
#include "field_pattern_cases.h"
#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/output_doubles.h"
#include "programs/veltoria-one/veltoria_one.h"

using veltoria_one::Form1;
using frame_test::picture_hash;
using frame_test::pixel;

namespace {

// The canvas starts filled with this colour and "clear screen" restores it, so flat() against it
// means no picture has been drawn.
constexpr long kBackground = rt::rgb(240, 240, 240);

using VeltoriaOne = frame_test::ProgramTest<Form1>;

// Returns false at the first pixel that differs from colour. A picture with zero width or height
// counts as flat.
bool flat(const rt::Picture& p, long colour) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (pixel(p, x, y) != colour) return false;
    return true;
}

// The window's own surface, sampled on a grid: black everywhere.
bool surface_black(Form1& w) {
    rt::Picture& s = w.form.surface();
    // Only every 37th pixel in each direction is checked, so a non-black patch smaller than that
    // grid can go unnoticed.
    for (int y = 0; y < s.height(); y += 37)
        for (int x = 0; x < s.width(); x += 37)
            if (pixel(s, x, y) != 0) return false;
    return true;
}

// The drawing-area pixels of the last picture's rectangle, with the one unit
// around it that the ring orders step into.
QRect rectangle_pixels(const Form1& w) {
    const rt::Picture& c = w.canvas;
    // px/py turn canvas units into pixel positions. QRect built from two corners includes both
    // corners, so the rectangle covers the whole widened picture.
    return QRect(QPoint(c.px(w.zamikx - 1), c.py(w.zamiky - 1)),
                 QPoint(c.px(w.zamikx + w.sir + 1), c.py(w.zamiky + w.vis + 1)));
}

// The low 24 bits of both sides are compared, so a difference only in alpha is ignored. before
// must be at least as large as after; callers pass a snapshot of the same canvas or an image built
// to the canvas size.
int changed_outside(const QImage& before, const rt::Picture& after, const QRect& r) {
    int n = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!r.contains(x, y) && (before.pixel(x, y) & 0xffffffu) != (after.get(x, y) & 0xffffffu)) ++n;
    return n;
}

}  // namespace

TEST_F(VeltoriaOne, OpensBlackWithAnEmptyCanvas) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "Form1");
    EXPECT_TRUE(w.form.widget()->isVisible());
    frame_test::expect_buttons({
        {w.Command1,
         "GENERATIVE ART BY ORVIK DREVAN (web: www.orvikdrevan.example,  email: orvik@orvikdrevan.example )",
         {8, 16, 537, 25}},
        {w.Command2, "CREATE YOUR OWN ARTWORK COMPOSED OF RANDOM IMAGES BY CLICKING ON THE SCREEN", {8, 56, 537, 25}},
        {w.Command3, "EVERY SINGLE IMAGE IS ENTIRELY COMPUTER GENERATED USING MATHEMATICAL ALGORITHMS",
         {8, 680, 537, 25}},
        {w.Command4, "clear screen", {8, 96, 73, 17}},
        {w.Command5, "change last image", {88, 96, 97, 17}},
        {w.Command6, "exit", {192, 96, 41, 17}},
    });
    EXPECT_EQ(w.Command1->nextInFocusChain(), w.Command2);
    EXPECT_EQ(w.Command5->nextInFocusChain(), w.Command6);
    // The 600x450 view holds a 596x446 drawing area, which leaves a 2-pixel border on each side,
    // while the scale stays at 600x450 units. One unit is therefore slightly less than one pixel.
    EXPECT_EQ(w.Picture1->geometry(), QRect(104, 184, 600, 450));
    EXPECT_EQ(w.canvas.width(), 596);
    EXPECT_EQ(w.canvas.height(), 446);
    EXPECT_DOUBLE_EQ(w.canvas.scale_width(), 600);
    EXPECT_DOUBLE_EQ(w.canvas.scale_height(), 450);

    EXPECT_TRUE(surface_black(w));
    EXPECT_TRUE(flat(w.canvas, kBackground));
    EXPECT_EQ(w.click, 0);
    EXPECT_EQ(w.change, 0);
    EXPECT_EQ(w.sir0, 1030);
    EXPECT_EQ(w.vis0, 770);
    EXPECT_EQ(w.ib, 400);
    EXPECT_EQ(w.palette343[343][1], 258);
    EXPECT_EQ(w.grey_steps3[64], 256);
    EXPECT_EQ(w.re, 301);

    // the addresses are settings
    rt::doubles::ScopedEnv web("RIDOR_WEB_ADDRESS", "art.test");
    rt::doubles::ScopedEnv mail("RIDOR_AUTHOR_EMAIL", "me@art.test");
    EXPECT_EQ(veltoria_one::credit_line(), "GENERATIVE ART BY ORVIK DREVAN (web: art.test,  email: me@art.test )");
}

TEST(VeltoriaOnePlace, SizeFromTheDrawAndPlaceCentredOnTheClickRoundedDown) {
    // 1 - 2^-24 is the largest float below 1, used as the top end of the draw.
    const double largest = 1 - std::ldexp(1.0, -24);
    struct Case {
        double r;
        float x, y;
        int sir, vis, zamikx, zamiky;
    } cases[] = {
        {0, 300, 225, 150, 112, 225, 169},        {largest, 300, 225, 219, 164, 190, 143},
        {0.99, 300, 225, 219, 164, 190, 143},     {0.5, 300, 225, 185, 139, 207, 155},
        {0, 0, 0, 150, 112, -75, -56},            {0, 10.5f, 0, 150, 112, -65, -56},
        {largest, 599.5f, 449.5f, 219, 164, 490, 367},
    };
    // The size grows from 150x112 at r=0 to 219x164 near 1, and 0.99 already gives the top size.
    // The corner is the click minus half the size, rounded down. For r=0.5 at 300: 300 - 185/2 =
    // 207.5 gives 207. At x=10.5: 10.5 - 75 = -64.5 gives -65, so rounding is toward minus
    // infinity and not toward zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " at " << c.x << "," << c.y);
        const veltoria_one::click_rectangle got = veltoria_one::place_for(c.r, c.x, c.y);
        EXPECT_EQ(got.sir, c.sir);
        EXPECT_EQ(got.vis, c.vis);
        EXPECT_EQ(got.zamikx, c.zamikx);
        EXPECT_EQ(got.zamiky, c.zamiky);
    }
}

TEST_F(VeltoriaOne, AClickDrawsSizeThenPresetThenReseeds) {
    // A twin of the generator predicts the size draw and the chooser's draws.
    rt::randomize(7);
    const rt::Random start = rt::rng();
    // start keeps the seeded state for the rerun below, and twin replays the draws the click
    // should make.
    rt::Random twin = rt::rng();
    uint64_t after_choice = 0;
    // The chooser is wrapped so that the generator state can be read right after the preset choice
    // and before any reseed.
    const auto choose = w.options.choose;
    w.options.choose = [&](field_pattern::field_state& s) {
        choose(s);
        after_choice = rt::rng().state();
    };
    w.Picture1_MouseDown(1, 0, 300, 225);
    const auto expected = veltoria_one::place_for(twin.rnd(), 300, 225);
    // The second draw picks a row from 1 to 80, and rows above 66 fall back to row 6.
    int row = static_cast<int>(std::floor(twin.rnd() * 80.0 + 1));
    if (row > 66) row = 6;
    // Presets with a drawn field take one more draw, so the twin must skip it to stay in step.
    if (field_pattern::preset_table[row].drawn != field_pattern::drawn_field::none) twin.rnd();
    EXPECT_EQ(w.sir, expected.sir);
    EXPECT_EQ(w.zamikx, expected.zamikx);
    EXPECT_EQ(w.zamiky, expected.zamiky);
    EXPECT_EQ(w.izbor, row);
    // Matching states show that sizing and choosing used exactly the draws replayed above.
    EXPECT_EQ(after_choice, twin.state());
    EXPECT_EQ(w.click, 1);
    EXPECT_EQ(w.change, 0);

    // The reseed comes after both: another counter keeps size and preset but moves
    // the field centres.
    const auto centre = w.centres[3];
    // A different counter with the same generator state keeps the size and preset but changes the
    // centres, which shows the counter seeds the generator only after the choice.
    rt::set_ticks([] { return uint64_t{43}; });
    w.canvas.cls();
    rt::rng() = start;
    w.Picture1_MouseDown(1, 0, 300, 225);
    EXPECT_EQ(w.sir, expected.sir);
    EXPECT_EQ(w.izbor, row);
    EXPECT_FALSE(w.centres[3].px == centre.px && w.centres[3].py == centre.py);
}

TEST_F(VeltoriaOne, ChangeLastImageRepaintsOnlyTheLastRectangle) {
    // nothing to change before any click, nor after "clear screen"
    for (int round = 0; round < 2; ++round) {
        // An unchanged generator state shows the button made no draws when there is no picture to
        // change.
        const uint64_t state = rt::rng().state();
        w.Command5_Click();
        EXPECT_EQ(rt::rng().state(), state);
        EXPECT_TRUE(flat(w.canvas, kBackground));
        EXPECT_TRUE(surface_black(w));
        EXPECT_EQ(w.change, 0);
        // The first round clicks and then clears, so the second round checks the state after
        // "clear screen".
        if (round == 0) {
            w.Picture1_MouseDown(1, 0, 200, 150);
            w.Command4_Click();
        }
    }

    w.Picture1_MouseDown(1, 0, 120, 100);
    w.Picture1_MouseDown(1, 0, 590, 440);  // at the edge: partly off the canvas
    const veltoria_one::click_rectangle last{w.sir, w.vis, w.zamikx, w.zamiky};
    EXPECT_GT(w.zamikx + w.sir, 600);
    const QRect r = rectangle_pixels(w);
    // Each press repaints the same rectangle with new content. Its geometry and change stay the
    // same, and nothing outside the rectangle moves.
    for (int k = 0; k < 2; ++k) {
        const QImage before = w.canvas.snapshot();
        w.Command5_Click();
        EXPECT_EQ(w.sir, last.sir);
        EXPECT_EQ(w.vis, last.vis);
        EXPECT_EQ(w.zamikx, last.zamikx);
        EXPECT_EQ(w.zamiky, last.zamiky);
        EXPECT_EQ(w.change, 0);
        EXPECT_EQ(changed_outside(before, w.canvas, r), 0);
        EXPECT_NE(before, w.canvas.snapshot());
    }
}

TEST_F(VeltoriaOne, ClearScreenEmptiesTheCanvasAndStartsOver) {
    w.Picture1_MouseDown(1, 0, 300, 225);
    const float x = w.xclick;
    const int zamikx = w.zamikx;
    // Zeroing re first means that seeing 301 again proves the clear rebuilt the tables.
    w.re = 0;
    w.Command4_Click();
    EXPECT_TRUE(flat(w.canvas, kBackground));
    EXPECT_TRUE(surface_black(w));
    EXPECT_EQ(w.click, 0);
    EXPECT_EQ(w.re, 301);  // the tables were built again
    // Clearing keeps the last click and rectangle; only the counter and canvas start over.
    EXPECT_EQ(w.xclick, x);
    EXPECT_EQ(w.zamikx, zamikx);
    // the next click starts a new collage (a type that paints every point)
    w.options.choose = [](field_pattern::field_state& s) { field_pattern::apply_preset(s, field_pattern::preset_table[66]); };
    w.Picture1_MouseDown(1, 0, 300, 225);
    EXPECT_FALSE(flat(w.canvas, kBackground));
}

TEST_F(VeltoriaOne, EveryButtonPlacesAPictureAtTheClickInCanvasUnits) {
    // a right-button press through the view, 2 pixels of border from the drawing area
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(302, 227), QPointF(302, 227), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &press);
    EXPECT_NEAR(w.xclick, 300 * 600 / 596.0, 0.01);
    EXPECT_NEAR(w.yclick, 225 * 450 / 446.0, 0.01);
    EXPECT_EQ(w.click, 1);
    // the rectangle is centred on the click and painted
    const QRect r = rectangle_pixels(w);
    EXPECT_LE(std::abs(r.center().x() - 300), 1);
    EXPECT_LE(std::abs(r.center().y() - 225), 1);
    int painted = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) painted += pixel(w.canvas, x, y) != kBackground;
    // More than half of the rectangle must differ from the background.
    EXPECT_GT(painted, r.width() * r.height() / 2);
    // A freshly filled background image stands for the empty canvas, so every pixel outside r must
    // still be background.
    QImage empty(w.canvas.width(), w.canvas.height(), QImage::Format_RGB32);
    empty.fill(QColor(240, 240, 240));
    EXPECT_EQ(changed_outside(empty, w.canvas, r), 0);
}

TEST_F(VeltoriaOne, TheUsersClipboardSurvives) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("the user's text");
    w.Picture1_MouseDown(1, 0, 300, 225);
    w.Command5_Click();
    w.Command4_Click();
    EXPECT_EQ(clipboard->text(), "the user's text");
}

TEST_F(VeltoriaOne, TheCollageSurvivesHidingAndShowing) {
    w.Picture1_MouseDown(1, 0, 300, 225);
    w.form.widget()->hide();
    w.form.widget()->show();
    // grab() includes the 2-pixel border, so canvas pixel (x,y) is compared with widget pixel
    // (x+2,y+2) on a 5-pixel grid.
    const QImage shown = w.Picture1->grab().toImage();
    int differ = 0;
    for (int y = 0; y < w.canvas.height(); y += 5)
        for (int x = 0; x < w.canvas.width(); x += 5)
            differ += (shown.pixel(x + 2, y + 2) & 0xffffffu) != (w.canvas.get(x, y) & 0xffffffu);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(surface_black(w));
}

TEST_F(VeltoriaOne, ExitEndsAtOnce) {
    // The threadsafe style runs the death test in a freshly started process rather than forking
    // one that has Qt threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(w.Command6_Click(), ::testing::ExitedWithCode(0), "");
}

// Guards against accidental change: a fixed clock, counter and generator give the
// same collage every run. An intended change of the engine updates the value.
TEST_F(VeltoriaOne, GoldenCollage) {
    w.Picture1_MouseDown(1, 0, 200, 150);
    w.Picture1_MouseDown(1, 0, 330, 260);
    EXPECT_EQ(picture_hash(w.canvas), 703348300772197546ULL);
}

// The pool computes the pixels' geometry and field formulas ahead; one thread and
// eight draw the same collage, failures and per-pixel draws included.
class VeltoriaOneAhead : public VeltoriaOne, public ::testing::WithParamInterface<field_pattern_cases::ahead_case> {};

TEST_P(VeltoriaOneAhead, OneThreadAndEightDrawTheSameCollage) {
    field_pattern_cases::expect_same_pictures<Form1>(
        {8, 9}, GetParam(),
        [](Form1& f, const auto& c) {
            // The rectangle is fixed at the top size and shifted by the case's order, so one
            // drawing differs from another only by the case.
            f.options.place = [c](field_pattern::field_state& s) {
                s.sir = 219;
                s.vis = 164;
                s.zamikx = 40 + 20 * c.order;
                s.zamiky = 30 + 10 * c.order;
            };
            f.options.choose = [c](field_pattern::field_state& s) {
                field_pattern::apply_preset(s, field_pattern::preset_table[9]);
                field_pattern_cases::apply(s, c);
            };
            // Setting click by hand stands in for a real click, so draw_pattern_at_click() runs
            // without a mouse event.
            f.click = 1;
            f.draw_pattern_at_click();
        },
        [](Form1& f) { return std::make_pair(picture_hash(f.canvas), field_pattern_cases::left_state(f)); });
}

INSTANTIATE_TEST_SUITE_P(Cases, VeltoriaOneAhead, ::testing::ValuesIn(field_pattern_cases::kAheadCases),
                         field_pattern_cases::case_name);

// One engine draws click after click as a user makes them: pictures of the sizes the
// clicks draw, chained, and not chained where the colouring draws per pixel (every
// third, its colouring 5). Each collage is the one-thread one.
class VeltoriaOneClicks : public VeltoriaOne {};

TEST_F(VeltoriaOneClicks, OneEngineDrawsPicturesOfOtherSizesChainedOrNotAsOneThreadDoes) {
    const uint64_t opened_at = rt::ticks();
    std::set<int> sizes;
    int chained = 0, not_chained = 0;
    test_support::same_picture([&] {
        // The same ticks and a reset generator for every run of the lambda make each run start the
        // same window from the same state.
        rt::set_ticks([opened_at] { return opened_at; });
        auto f = std::make_unique<Form1>();
        rt::rng().reset();
        f->Form_Load();
        const auto choose = f->options.choose;
        std::vector<uint64_t> collage;
        for (int k = 0; k < 12; ++k) {
            f->options.choose = [choose, k](field_pattern::field_state& s) {
                choose(s);
                // Every third click forces colouring 5 and type 0, which gives the collage
                // pictures that are not chained.
                if (k % 3 == 2) {
                    s.barve = 5;
                    s.tip = 0;
                }
            };
            // The size drawn from where the picture before left the generator.
            rt::set_ticks([k] { return 1000 + static_cast<uint64_t>(k); });
            f->Picture1_MouseDown(1, 0, 60 + 43 * k, 40 + 31 * k);
            sizes.insert(f->sir * f->vis);
            // barvanivo2_draws_none decides which tally grows, so both tallies must be non-zero by
            // the end.
            ++(colouring::barvanivo2_draws_none(*f) ? chained : not_chained);
            collage.push_back(picture_hash(f->canvas));
        }
        return collage;
    });
    // At least six distinct areas among twelve clicks show that the sizes really vary.
    EXPECT_GE(sizes.size(), 6u);
    EXPECT_GT(chained, 0);
    EXPECT_GT(not_chained, 0);
}
