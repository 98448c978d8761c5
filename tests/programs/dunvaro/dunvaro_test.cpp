/*
 * Tests for the dunvaro Form1: its start-up layout, the colour set tables, the horizon and
 * perspective-row helpers, the layer drawers, the brush repaint, the mouse pick and dab, saving,
 * and exit. Most tests set the fields a layer reads (nivo, sir, rt1, q6 and so on) and call that
 * layer alone. Some replay the shared generator on a copy to count exactly how many numbers a
 * layer draws. RunAtYield runs a handler at the k-th do_events, so a save, a "new" or an exit can
 * run in the middle of a long drawing. The golden hashes and file names depend on the fixture's
 * fixed clock and tick counter.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <set>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/dunvaro/dunvaro.h"

using dunvaro::Form1;
using frame_test::pixel;

namespace {

// The default back colour is what an untouched pixel shows, so the tests compare against it to
// tell painted pixels from blank ones.
constexpr long kGrey = rt::kDefaultBackColor;

// w and dialogs come from the ProgramTest base. The helpers below only build paths, load files and
// fill the image array.
class Dunvaro : public frame_test::ProgramTest<Form1> {
protected:
    std::string art_file(const std::string& name) const { return drive_c() + "/drevan-art/" + name; }
    // A failed load is recorded as a test failure but still returns the empty image, so the test
    // goes on and its later comparisons fail in the usual way.
    QImage load(const std::string& path) {
        QImage img;
        EXPECT_TRUE(rt::load_picture(path, img).ok) << path;
        return img;
    }
    // Every cell names its own position, so a stroke's colour tells where it started.
    void mark_image_array() {
        // Each cell holds x + 1024*y. Because x stays at or below 600, which is under 1024, c %
        // 1024 gives x back and c / 1024 gives y; for example (300, 200) holds 205100. The loops
        // go one past the 600 x 450 canvas on both axes.
        for (int y = 0; y <= 450; ++y)
            for (int x = 0; x <= 600; ++x) w.image_cell(x, y) = x + 1024 * y;
    }
};

// Converts a QImage pixel to the rt colour number, so it can be compared with rt::rgb and kGrey.
long rgb_of(const QImage& img, int x, int y) { return rt::from_argb(img.pixel(x, y)); }

}  // namespace

TEST_F(Dunvaro, StartUpShowsTheButtonsOverABlankCanvas) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "Form1");
    frame_test::expect_buttons({{w.Command1, "new", {16, 8, 41, 17}},
                                {w.Command2, "exit", {64, 8, 41, 17}},
                                {w.Command9, "save  C:\\drevan-art", {112, 8, 105, 17}}});
    EXPECT_EQ(w.Picture2->geometry(), QRect(16, 40, 600, 450));
    for (const rt::Picture* p : {&w.layer_canvas, &w.canvas, &w.save_copy}) {
        EXPECT_EQ(p->width(), 600);
        EXPECT_EQ(p->height(), 450);
    }
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{kGrey});
    EXPECT_TRUE(std::filesystem::is_directory(drive_c() + "/drevan-art"));
    EXPECT_EQ(w.akcija, 1);
    // pi holds the rounded 3.141593 and is compared exactly.
    EXPECT_EQ(w.pi, 3.141593);
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_EQ(w.layer_canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_EQ((std::vector<double>{w.p1, w.p2, w.p3, w.p4}), (std::vector<double>{60, 20, 1, 3}));
}

TEST_F(Dunvaro, ColourSetsHoldTheirValues) {
    struct Cell {
        int table, colour, set;
        int r, g, b;
    };
    // Maps a table index 0..5 to one of the six accessors. The arguments are colour, channel 1..3,
    // and set.
    auto read = [&](int table, int c, int ch, int s) -> int {
        switch (table) {
        case 0: return w.dome_colour_sets(c, ch, s);
        case 1: return w.blob_colour_sets(c, ch, s);
        case 2: return w.ground_colour_sets(c, ch, s);
        case 3: return w.peak_colour_sets(c, ch, s);
        case 4: return w.cone_colour_sets(c, ch, s);
        default: return w.cluster_colour_sets(c, ch, s);
        }
    };
    // A spot check of filled cells. The last five cells lie outside the filled range (colour 0,
    // set 8, a second set in a table that has only one) and must read 0.
    const Cell cells[] = {
        {0, 1, 1, 240, 126, 102}, {0, 9, 7, 107, 63, 52},    {0, 5, 6, 248, 146, 157},
        {1, 7, 2, 43, 51, 10},    {1, 9, 5, 39, 62, 44},     {2, 1, 1, 107, 111, 61},
        {2, 9, 3, 173, 176, 123}, {3, 8, 1, 158, 171, 187},  {4, 1, 4, 129, 132, 104},
        {4, 9, 2, 82, 96, 61},    {5, 5, 1, 35, 28, 37},     {3, 1, 2, 0, 0, 0},  // one set only
        {5, 1, 2, 0, 0, 0},       {0, 0, 1, 0, 0, 0},        {0, 1, 8, 0, 0, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(read(c.table, c.colour, 1, c.set), c.r) << c.table << " " << c.colour << " " << c.set;
        EXPECT_EQ(read(c.table, c.colour, 2, c.set), c.g) << c.table << " " << c.colour << " " << c.set;
        EXPECT_EQ(read(c.table, c.colour, 3, c.set), c.b) << c.table << " " << c.colour << " " << c.set;
    }
    // The extremes over every filled cell, and where they stand.
    const int sets[] = {7, 5, 4, 1, 4, 1};
    int lo = 256, hi = -1;
    for (int t = 0; t < 6; ++t)
        for (int s = 1; s <= sets[t]; ++s)
            for (int c = 1; c <= 9; ++c)
                for (int ch = 1; ch <= 3; ++ch) {
                    lo = std::min(lo, read(t, c, ch, s));
                    hi = std::max(hi, read(t, c, ch, s));
                }
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 248);
    EXPECT_EQ(w.ground_colour_sets(0, 1, 1), 0);
}

TEST(DunvaroHorizon, FromTheDrawnNumber) {
    const struct {
        double rnd, row;
    } cases[] = {{0.0, 180}, {1.0 - std::ldexp(1.0, -24), 314}, {0.5, 247}, {0.1, 193}};
    for (const auto& c : cases) EXPECT_EQ(dunvaro::horizon_row(c.rnd, 450), c.row) << c.rnd;
    std::set<double> rows;
    for (int k = 0; k < 4096; ++k) rows.insert(dunvaro::horizon_row(k / 4096.0, 450));
    EXPECT_EQ(rows.size(), 135u);  // every row of 180..314
    EXPECT_EQ(*rows.begin(), 180);
    EXPECT_EQ(*rows.rbegin(), 314);
}

// The seed search stops when the generator's next draw, floor(rnd*20 + 150), is 150. This fixes
// the sky's starting red before draw_sky runs.
TEST_F(Dunvaro, SkyDarkensRowByRowFromTheHorizon) {
    // A seed whose first draw starts the sky at red 150.
    for (double seed = 1;; ++seed) {
        rt::rng().reset();
        rt::randomize(seed);
        rt::Random peek = rt::rng();
        if (std::floor(peek.rnd() * 20.0 + 150) == 150) break;
    }
    w.nivo = 314;
    w.sir = 600;
    w.draw_sky();
    const struct {
        int row;
        long red;
    } rows[] = {{314, 150}, {313, 149}, {312, 148}, {17, 1}, {16, 0}, {15, 0}, {0, 0}};
    for (const auto& r : rows) {
        for (int x : {0, 300, 599}) EXPECT_EQ(pixel(w.layer_canvas, x, r.row) & 0xff, r.red) << r.row;
    }
    EXPECT_EQ(pixel(w.layer_canvas, 300, 315), kGrey);  // below the horizon: untouched
    // the colour left for the next layer is that of row 0
    EXPECT_EQ(w.re, 0);
}

// Thirty discs per row of the band from nivo down to row 450: (450 − 314) * 30 = 4080, (450 − 180)
// * 30 = 8100, and (450 − 250) * 30 = 6000.
TEST_F(Dunvaro, GroundDrawsThirtyDiscsPerRowOfTheBand) {
    const struct {
        double nivo;
        long discs;
    } cases[] = {{314, 4080}, {180, 8100}, {250, 6000}};
    w.rt1 = 6;
    for (const auto& c : cases) {
        w.nivo = c.nivo;
        rt::Random expected = rt::rng();
        w.draw_ground_blobs();
        // three draws for the shifts and the set, three per disc
        for (long k = 0; k < 3 + 3 * c.discs; ++k) expected.rnd();
        // Replaying 3 + 3*discs draws on a copy of the generator must reach the same state. This
        // proves the layer draws exactly that many numbers.
        EXPECT_EQ(rt::rng().state(), expected.state()) << c.nivo;
        EXPECT_GE(w.re, 0);
    }
    // the lowest rows of the band are covered
    EXPECT_NE(pixel(w.layer_canvas, 300, 449), kGrey);
}

TEST_F(Dunvaro, BlobFieldOnOneSideKeepsToItsSideButForTheFrayedTwins) {
    for (double side : {1.0, 2.0}) {
        double xb = 0;
        // The peek repeats the layer's first draws in order: the shift, then the border xb = 300 +
        // floor(rnd*200 − 100), then A and B. The search keeps the first seed that gives mode A =
        // 2 and side B.
        for (double seed = 1;; ++seed) {  // a seed that draws mode 2 and this side
            rt::rng().reset();
            rt::randomize(seed);
            rt::Random peek = rt::rng();
            peek.rnd();  // the shift
            xb = 300 + std::floor(peek.rnd() * 200.0 - 100);
            const double A = std::floor(2 * peek.rnd() + 1.0), B = std::floor(2 * peek.rnd() + 1.0);
            if (A == 2 && B == side) break;
        }
        // A black background makes painted mean non-zero.
        w.layer_canvas.set_back_color(0);
        w.nivo = 250;
        w.rt1 = 6;
        w.draw_blob_field();
        long far_side = 0, near_side = 0, near_area = 0;
        for (int y = 290; y < 450; ++y)
            for (int x = 0; x < 600; ++x) {
                const bool painted = pixel(w.layer_canvas, x, y) != 0;
                // right of the border for side 1, left for side 2
                const double beyond = side == 1 ? xb - x : x - xb;
                // More than 84 pixels past the border on the far side must stay blank. Pixels more
                // than 8 pixels onto the layer's own side must be over 90% painted.
                if (beyond > 84) far_side += painted;  // out of reach of a twin
                if (beyond < -8) {
                    near_side += painted;
                    ++near_area;
                }
            }
        EXPECT_EQ(far_side, 0) << side;
        EXPECT_GT(near_side, near_area * 9 / 10) << side;
    }
}

TEST_F(Dunvaro, PerspectiveRowsGrowTowardsTheViewer) {
    const struct {
        double nivo, q6;
        int rows;
        double first, last;  // base lines, 0: not checked
    } cases[] = {
        {314, 2, 30, 314.06, 342.18}, {180, 2, 28, 180.53, 394.77}, {180, 1, 24, 234.53, 392.7},
        {250, 2, 30, 250.26, 373.1},  {250, 1, 30, 0, 413.1},
    };
    for (const auto& c : cases) {
        double d = 0, y0 = dunvaro::first_row_base(c.nivo, 450, c.q6), first = 0, last = 0;
        int rows = 0;
        // At most 30 rows are counted, and counting stops when next_row returns false. first and
        // last record the base lines of the first and last rows counted.
        for (int r = 1; r <= 30 && dunvaro::next_row(d, y0, c.nivo, 450, 600); ++r) {
            if (++rows == 1) first = y0;
            last = y0;
        }
        EXPECT_EQ(rows, c.rows) << c.nivo << " " << c.q6;
        if (c.first) { EXPECT_NEAR(first, c.first, 0.02) << c.nivo << " " << c.q6; }
        EXPECT_NEAR(last, c.last, 0.02) << c.nivo << " " << c.q6;
        // The layer draws as many rows: one yield for the layer, one per dome.
        w.nivo = c.nivo;
        w.q6 = c.q6;
        w.q7 = 4;
        w.rt = 4;
        const long before = rt::do_events_count();
        w.draw_perspective_rows();
        // The layer must yield once for itself and once per dome. That gives 1 plus the row count
        // found above, for example 31 for nivo 314 with q6 2.
        EXPECT_EQ(rt::do_events_count() - before, 1 + c.rows) << c.nivo << " " << c.q6;
    }
}

TEST_F(Dunvaro, StoreCopiesTheLayerCanvasCellByCell) {
    frame_test::mark_positions(w.layer_canvas);
    w.store_layer_image();
    const struct {
        int x, y;
        long value;
    } cells[] = {{1, 1, 1 + 1024}, {599, 449, 599 + 1024 * 449}, {300, 200, 300 + 1024 * 200},
                 {600, 10, -1},    {10, 450, -1},                {0, 10, 0},
                 {10, 0, 0}};
    for (const auto& c : cells) EXPECT_EQ(w.image_cell(c.x, c.y), c.value) << c.x << "," << c.y;
}

// Each painted pixel decodes, through the mark_image_array encoding, to the cell its stroke
// started from. That start must lie in 4..595 x 4..445 and within 52 pixels of the pixel on each
// axis.
TEST_F(Dunvaro, StrokesCarryTheColourOfTheirStartAndWanderAtMost52) {
    mark_image_array();
    w.canvas.set_back_color(0);
    w.repaint_with_dabs();
    long painted = 0;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 600; ++x) {
            const long c = pixel(w.canvas, x, y);
            if (c == 0) continue;
            ++painted;
            const long sx = c % 1024, sy = c / 1024;
            ASSERT_TRUE(sx >= 4 && sx <= 595 && sy >= 4 && sy <= 445) << x << "," << y;
            ASSERT_LE(std::abs(x - sx), 52) << x << "," << y;
            ASSERT_LE(std::abs(y - sy), 52) << x << "," << y;
        }
    EXPECT_GT(painted, 600 * 450 * 9 / 10);  // dense brushwork
}

TEST_F(Dunvaro, ClickPicksThenDabsThenPicksAgain) {
    w.canvas.set_back_color(rt::rgb(20, 40, 60));
    w.canvas.box_filled(100, 100, 120, 120, rt::rgb(86, 52, 18));
    w.canvas.box_filled(10, 10, 30, 30, rt::rgb(1, 2, 3));
    const long picked = rt::rgb(86, 52, 18);
    const struct {
        double x, y;
        bool draws;
        double akcija;
    } clicks[] = {{110, 110, false, 2}, {300, 200, true, 1}, {20, 20, false, 2}, {400, 50, true, 1}};
    for (const auto& c : clicks) {
        const uint64_t before = frame_test::picture_hash(w.canvas);
        w.Picture2_MouseDown(1, 0, c.x, c.y);
        EXPECT_EQ(w.akcija, c.akcija) << c.x;
        EXPECT_EQ(frame_test::picture_hash(w.canvas) != before, c.draws) << c.x;
    }
    // The first dab: a filled radius-5 disc in exactly the picked colour.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (dx * dx + dy * dy <= 16) { EXPECT_EQ(pixel(w.canvas, 300 + dx, 200 + dy), picked) << dx << "," << dy; }
    // The dab reaches 5 pixels along the row but not 7, and not 7 pixels down the column.
    EXPECT_EQ(pixel(w.canvas, 305, 200), picked);
    EXPECT_EQ(pixel(w.canvas, 307, 200), rt::rgb(20, 40, 60));
    EXPECT_EQ(pixel(w.canvas, 300, 207), rt::rgb(20, 40, 60));
    EXPECT_EQ(pixel(w.canvas, 400, 50), rt::rgb(1, 2, 3));
}

// The name is K plus the fixed clock's stamp. A second save in the same second gets a "-2" suffix
// and leaves the first file's bytes unchanged.
TEST_F(Dunvaro, SavesNeverReplaceAnEarlierPicture) {
    // Before any landscape: the blank canvas.
    w.Command9_Click();
    EXPECT_EQ(w.imeslike, "K20260201090503");
    const std::string first = art_file("K20260201090503.bmp");
    const QByteArray first_bytes = frame_test::file_bytes(first);
    const QImage blank = load(first);
    EXPECT_EQ(blank.size(), QSize(600, 450));
    EXPECT_EQ(rgb_of(blank, 300, 200), kGrey);
    // Same second, another canvas: beside the first, which stays as it was.
    w.canvas.set_back_color(0);
    w.canvas.pset(5, 7, rt::rgb(200, 0, 0));
    w.Command9_Click();
    EXPECT_EQ(frame_test::file_bytes(first), first_bytes);
    const QImage second = load(art_file("K20260201090503-2.bmp"));
    EXPECT_EQ(rgb_of(second, 5, 7), rt::rgb(200, 0, 0));
    EXPECT_EQ(rgb_of(second, 1, 1), 0);
    EXPECT_EQ(rgb_of(second, 599, 449), 0);
    // column 0 and row 0 are never copied: the save copy's own background
    EXPECT_EQ(rgb_of(second, 0, 200), kGrey);
    EXPECT_EQ(rgb_of(second, 300, 0), kGrey);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A missing folder is made again on save. A file standing at the folder's path produces exactly
// one message that names drevan-art, the file stays where it is, and the next mouse click still
// works.
TEST_F(Dunvaro, SaveMakesTheFolderAgainOrSaysWhyItCannot) {
    std::filesystem::remove_all(drive_c() + "/drevan-art");
    w.Command9_Click();
    EXPECT_TRUE(std::filesystem::exists(art_file("K20260201090503.bmp")));
    // A file where the folder should be: reported, and the program goes on.
    std::filesystem::remove_all(drive_c() + "/drevan-art");
    QFile blocker(QString::fromStdString(drive_c() + "/drevan-art"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.Command9_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("drevan-art"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(drive_c() + "/drevan-art"));
    w.Picture2_MouseDown(1, 0, 10, 10);
    EXPECT_EQ(w.akcija, 2);
}

TEST_F(Dunvaro, SaveDuringTheRepaintWritesTheStrokesLaidSoFar) {
    mark_image_array();
    w.canvas.set_back_color(0);
    QImage at_save;
    {
        // At the 2000th yield the test takes a snapshot and saves. The saved interior, from (1, 1)
        // at 599 x 449, must equal that snapshot, and the canvas changes later, which shows the
        // repaint went on after the save.
        rt::doubles::RunAtYield save(2000, [&] {
            at_save = w.canvas.snapshot();
            w.Command9_Click();
        });
        w.repaint_with_dabs();
        ASSERT_TRUE(save.ran());
    }
    const QImage saved = load(art_file("K20260201090503.bmp"));
    const QImage inner = saved.copy(1, 1, 599, 449).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(inner, at_save.copy(1, 1, 599, 449).convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(at_save, w.canvas.snapshot());  // the repaint went on after the save
}

TEST_F(Dunvaro, NewDuringTheRepaintThenTheOuterRepaintLaysItsRemainingStrokes) {
    long inner_yields = 0;
    double inner_nivo = 0;
    const long before = rt::do_events_count();
    {
        rt::doubles::RunAtYield again(1000, [&] {
            const long start = rt::do_events_count();
            w.Command1_Click();
            inner_yields = rt::do_events_count() - start;
            inner_nivo = w.nivo;
        });
        w.repaint_with_dabs();
        ASSERT_TRUE(again.ran());
    }
    EXPECT_GT(inner_yields, 63000);  // a whole landscape: its layers, rows and strokes
    // The outer repaint yields 63000 times once the inner landscape's yields are taken out. nivo
    // ends as the inner "new" left it, because the repaint does not change it.
    EXPECT_EQ(rt::do_events_count() - before - inner_yields, 63000);
    EXPECT_EQ(w.nivo, inner_nivo);
}

// The golden hashes come from the fixture's clock and counter. Setting the counter to 43 must give
// a different landscape. Setting it to 42 must give the first landscape again, which shows 42 is
// the reading the first one was drawn with.
TEST_F(Dunvaro, LandscapesFollowTheClockAndTheCounter) {
    w.Picture2_MouseDown(1, 0, 10, 10);  // a pick, kept through "new" and save
    rt::rng().reset();
    w.Command1_Click();
    w.Command9_Click();
    EXPECT_EQ(w.akcija, 2);
    const uint64_t layers = frame_test::picture_hash(w.layer_canvas);
    const uint64_t brushed = frame_test::picture_hash(w.canvas);
    EXPECT_GE(w.nivo, 180);
    EXPECT_LE(w.nivo, 314);
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 1000u);
    // Golden: changes only with an intended change to the generator or drawing.
    EXPECT_EQ(layers, 237655588237810461u);
    EXPECT_EQ(brushed, 3040547576277669053u);

    // The same clock reading with another counter reading: another landscape.
    Form1 other;
    other.Form_Load();
    rt::set_ticks([] { return uint64_t{43}; });
    rt::rng().reset();
    other.Command1_Click();
    EXPECT_NE(frame_test::picture_hash(other.layer_canvas), layers);
    // and with the first counter again, the first landscape
    Form1 again;
    again.Form_Load();
    rt::set_ticks([] { return uint64_t{42}; });
    rt::rng().reset();
    again.Command1_Click();
    EXPECT_EQ(frame_test::picture_hash(again.layer_canvas), layers);
    EXPECT_EQ(frame_test::picture_hash(again.canvas), brushed);
}

TEST_F(Dunvaro, ExitEndsTheProgramAtOnceAlsoMidLandscape) {
    // Exit must end the process with code 0 at yield 3 (among the layers) and at yield 40000 (in
    // the repaint), and also when the window is closed. If control came back, the _Exit(3) after
    // each would end with code 3 and fail the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (long k : {3L, 40000L}) {  // among the layers; in the repaint
        EXPECT_EXIT(
            {
                rt::doubles::RunAtYield press(k, [&] { w.Command2_Click(); });
                w.Command1_Click();
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << k;
    }
    EXPECT_EXIT(
        {
            w.form.widget()->close();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
