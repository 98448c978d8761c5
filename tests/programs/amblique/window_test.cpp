// The window: start-up, commands, save, imports, the endless loop, and what
// commands run inside a pattern's or the loop's yields do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/testing/doubles.h"
#include "platform/testing/output_doubles.h"
#include "programs/amblique/amblique.h"
#include "threads_and_lanes.h"

using amblique::Form1;
using frame_test::pixel;

namespace {

constexpr long kBackground = rt::rgb(240, 240, 240);
constexpr long kWhite = rt::rgb(255, 255, 255);

class Amblique : public frame_test::ProgramTest<Form1> {};

std::string text_of(const QPushButton* b) { return b->text().toStdString(); }
// Whether the button's whole caption matches the pattern.
bool caption_matches(const QPushButton* b, const char* pattern) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return whole.match(b->text()).hasMatch();
}

// The next widget the Tab key reaches.
QWidget* next_focus(QWidget* w) {
    QWidget* n = w->nextInFocusChain();
    while (n != w && n->focusPolicy() == Qt::NoFocus) n = n->nextInFocusChain();
    return n;
}

void press(QPushButton* b, int times) {
    for (int k = 0; k < times; ++k) b->click();
}

// One pattern of an order, formula and combiner, of a side placed at a corner, its
// disc about a centre; the canvas's hash after it.
struct PatternAt {
    int order, tip, barv;
    double side, xx, yy, cx, cy;
};
uint64_t draw_pattern(Form1& v, const PatternAt& p) {
    v.nac = p.order;
    v.draw_pattern_parameters();
    v.tip = p.tip;
    v.barv = p.barv;
    v.sir = v.vis = p.side;
    v.xx = p.xx;
    v.yy = p.yy;
    v.cx = p.cx;
    v.cy = p.cy;
    v.ponovi = 1;
    v.draw_mirror_pattern();
    return frame_test::picture_hash(v.canvas);
}

// A do_events hook for the length of a test: the script gets the yield's number.
struct YieldScript {
    explicit YieldScript(std::function<void(long)> script) {
        const long start = rt::do_events_count();
        rt::set_do_events_hook([start, s = std::move(script)](long n) { s(n - start); });
    }
    ~YieldScript() { rt::set_do_events_hook(nullptr); }
};
// Thrown from a yield to leave the endless loop, which never ends by itself.
struct LeaveLoop {};

}  // namespace

TEST_F(Amblique, OpensWithItsLayoutAndNoPattern) {
    QWidget* win = w.form.widget();
    EXPECT_EQ(win->windowTitle(), "amblique-seven");
    EXPECT_TRUE(win->isVisible());
    frame_test::expect_buttons({
        {w.Command20, "new", {16, 16, 49, 17}},
        {w.Command3, "save on C:\\ridor", {80, 16, 121, 17}},
        {w.Command2, "exit", {216, 16, 49, 17}},
        {w.Command6, "new image", {32, 72, 73, 17}},
        {w.Command5, "repeat  image", {112, 72, 89, 17}},
        {w.Command7, "generation type", {208, 72, 105, 17}},
        {w.Command10, "from centre ortogonal", {320, 72, 153, 17}},
        {w.Command19, "slika v paleto", {480, 72, 97, 17}},
        {w.Command4, "paleta1", {584, 72, 49, 17}},
        {w.Command12, "cont", {640, 72, 41, 17}},
        {w.Command11, "Command11", {32, 96, 137, 17}},
        {w.Command13, "clear", {176, 96, 41, 17}},
        {w.Command14, "uvozi", {224, 96, 49, 17}},
        {w.Command15, "uvozi iz ridor", {280, 96, 97, 17}},
        {w.Command1, "+", {392, 96, 25, 17}},
        {w.Command17, "1150", {424, 96, 57, 17}},
        {w.Command18, "--", {488, 96, 25, 17}},
        {w.Command8, "help", {520, 96, 57, 17}},
        {w.Command16, "paleta2", {592, 96, 49, 17}},
        {w.Command9, "stop", {648, 96, 41, 17}},
    });
    EXPECT_EQ(w.Picture1->geometry(), QRect(16, 48, 800, 600));
    EXPECT_EQ(w.Picture2->geometry(), QRect(16, 48, 800, 600));
    EXPECT_EQ(w.Picture3->geometry(), QRect(32, 48, 25, 600));
    // The canvas covers the lower rows, the labels and the strip; the top row shows.
    for (QPushButton* b : {w.Command6, w.Command5, w.Command7, w.Command10, w.Command19, w.Command4, w.Command12,
                           w.Command11, w.Command13, w.Command14, w.Command15, w.Command1, w.Command17, w.Command18,
                           w.Command8, w.Command16, w.Command9}) {
        EXPECT_EQ(win->childAt(b->geometry().center()), w.Picture1) << text_of(b);
        EXPECT_TRUE(b->isEnabled()) << text_of(b);
    }
    EXPECT_EQ(win->childAt(40, 60), w.Picture1);
    for (QPushButton* b : {w.Command20, w.Command3, w.Command2}) EXPECT_EQ(win->childAt(b->geometry().center()), b);
    // Tab order, the pictures included; "exit" has the focus.
    QWidget* const chain[] = {w.Command2,  w.Picture1,  w.Command3,  w.Picture3,  w.Command4,  w.Command5,
                              w.Command6,  w.Command7,  w.Command8,  w.Command10, w.Command11, w.Command9,
                              w.Command12, w.Command13, w.Command14, w.Command15, w.Picture2,  w.Command16,
                              w.Command1,  w.Command17, w.Command18, w.Command19, w.Command20};
    for (size_t k = 1; k < std::size(chain); ++k) EXPECT_EQ(next_focus(chain[k - 1]), chain[k]) << k;
    EXPECT_EQ(win->focusWidget(), w.Command2);

    EXPECT_EQ(w.sir, 1000);
    EXPECT_EQ(w.vis, 1000);
    EXPECT_EQ(w.velikost, 1150);
    EXPECT_EQ(w.nac, 2);
    EXPECT_EQ(w.delam, 1);
    EXPECT_EQ(w.imeslike, "");
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{kBackground});
    EXPECT_GT(frame_test::colours_of(w.palette_strip).size(), 20u) << "the strip is painted";
    EXPECT_TRUE(std::filesystem::is_directory(ridor_file("")));
}

TEST_F(Amblique, SpacePressesTheFocusedCoveredButton) {
    w.Command7->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(w.Command7, &down);
    QApplication::sendEvent(w.Command7, &up);
    EXPECT_EQ(w.nac, 3);
}

TEST_F(Amblique, SizeButtonsStepTheLabelAndThePatternSize) {
    struct Case {
        bool plus;
        int presses;
        const char* label;
    } const cases[] = {
        {true, 1, "1170"}, {false, 1, "1130"}, {false, 57, "10"},
        {false, 58, "0"},  {false, 70, "0"},   {true, 60, "2350"},
    };
    for (const Case& c : cases) {
        Form1 v;
        v.Form_Load();
        press(c.plus ? v.Command1 : v.Command18, c.presses);
        EXPECT_EQ(text_of(v.Command17), c.label) << c.presses;
        EXPECT_EQ(v.sir, std::stod(c.label));
        EXPECT_EQ(v.vis, v.sir);
    }
}

TEST_F(Amblique, GenerationTypeCyclesThroughTheFourOrders) {
    const char* const names[] = {"random point after point", "from order to chaos and back", "from left to right",
                                 "from centre ortogonal"};
    const double orders[] = {3, 4, 1, 2};
    for (int k = 0; k < 4; ++k) {
        w.Command7->click();
        EXPECT_EQ(w.nac, orders[k]);
        EXPECT_EQ(text_of(w.Command10), names[k]);
    }
}

TEST_F(Amblique, NewPaintsTheWholeCanvasSignsItAndSaves) {
    constexpr long sentinel = rt::rgb(3, 201, 7);
    w.Command3_Click();  // no pattern yet
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "no picture yet");

    w.canvas.set_back_color(sentinel);
    w.Command20->click();
    EXPECT_EQ(w.xx, -100);
    EXPECT_EQ(w.yy, -200);
    EXPECT_FALSE(frame_test::colours_of(w.canvas).count(sentinel)) << "a pixel the pattern missed";
    for (const auto& [x, y] : {std::pair{10, 560}, {420, 585}, {575, 560}, {790, 585}})
        EXPECT_EQ(pixel(w.canvas, x, y), kWhite) << x << "," << y;
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    EXPECT_TRUE(caption_matches(w.Command11, "tip=([1-9]|1[0-9]|20)  barv=([1-9]|1[0-9]|20)  poz=1"))
        << text_of(w.Command11);

    w.Command3->click();
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(ridor_file("IMG-20260201090503.bmp")), "BMP"));
    EXPECT_EQ(saved.size(), QSize(800, 600));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w.canvas.image().convertToFormat(QImage::Format_RGB32));

    // a failing write is reported and the program goes on
    QDir(QString::fromStdString(drive_c())).removeRecursively();
    QDir().mkpath(QString::fromStdString(drive_c()));
    QFile blocker(QString::fromStdString(drive_c() + "/ridor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.Picture1_MouseDown(1, 0, 400, 300);
    w.Command3_Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].find("ridor"), std::string::npos) << dialogs.messages[1];
}

TEST_F(Amblique, RepeatAsTheFirstCommandDrawsAQuarterDiscInStripRow10) {
    const long row10 = pixel(w.palette_strip, 10, 10);
    const double strip_barv = w.barv;
    w.Command5->click();
    EXPECT_EQ(text_of(w.Command11), "tip=  barv=" + std::to_string(static_cast<int>(strip_barv)) + "  poz=1");
    EXPECT_GE(strip_barv, 1);
    EXPECT_LE(strip_barv, 10);
    EXPECT_EQ(w.cx, 0);
    EXPECT_EQ(w.cy, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, {300, 300}, {499, 0}, {0, 499}}) EXPECT_EQ(pixel(w.canvas, x, y), row10);
    for (const auto& [x, y] : {std::pair{400, 400}, {799, 599}, {501, 0}}) EXPECT_EQ(pixel(w.canvas, x, y), kBackground);
}

TEST_F(Amblique, OnlyOrder2SignsAndOnlyFromSize798) {
    for (double size : {798.0, 796.0}) {
        Form1 v;
        v.Form_Load();
        v.sir = v.vis = size;
        v.Picture1_MouseDown(1, 0, 100, 100);  // the disc stays above the band
        EXPECT_EQ(pixel(v.canvas, 10, 560), size == 798 ? kWhite : kBackground) << size;
        EXPECT_EQ(pixel(v.canvas, 790, 585), size == 798 ? kWhite : kBackground) << size;
    }
    press(w.Command7, 3);  // order 1
    w.Picture1_MouseDown(1, 0, 400, 300);
    EXPECT_NE(pixel(w.canvas, 10, 560), kWhite);
}

TEST_F(Amblique, SmallAndRefusedSizes) {
    // Size 0: orders 1 and 2 plot the centre at most, orders 3 and 4 nothing.
    press(w.Command18, 58);
    for (int order : {3, 4, 1, 2}) {
        w.Command7->click();
        ASSERT_EQ(w.nac, order);
        w.canvas.cls();
        w.Picture1_MouseDown(1, 0, 400, 300);
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (pixel(w.canvas, x, y) != kBackground) drawn.insert({x, y});
        if (order >= 3) EXPECT_TRUE(drawn.empty()) << order;
        else EXPECT_EQ(drawn, (std::set<std::pair<int, int>>{{400, 300}})) << order;
        EXPECT_TRUE(caption_matches(w.Command11, "tip=\\d+  barv=\\d+  poz=[1-4]"));
    }
    EXPECT_TRUE(dialogs.messages.empty());
    // A size the random orders cannot shuffle draws nothing and says so once.
    w.sir = w.vis = 8200;
    w.nac = 3;
    w.canvas.cls();
    w.Picture1_MouseDown(1, 0, 400, 300);
    w.Picture1_MouseDown(1, 0, 300, 300);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{kBackground});
}

TEST_F(Amblique, GoldenPatternPerOrder) {
    // One centred pattern per order from the fixed clock and counter; an intended
    // change of the generator updates these values and says why.
    // Formula 16 fails on the middle row and at the centre, so the orders differ
    // where a point keeps the previous point's values; the disc of a 600 pattern
    // centred at (200, 150) leaves order 4's noise at (590, 590).
    const uint64_t golden[] = {14162280539038225934ULL, 5313357894246280007ULL, 16494685203102072542ULL,
                               6597324461851182889ULL};
    for (int order = 1; order <= 4; ++order) {
        rt::rng().reset();
        Form1 v;
        v.Form_Load();
        v.nac = order;
        v.draw_pattern_parameters();
        v.tip = 16;
        v.sir = v.vis = 600;
        v.xx = -100;
        v.yy = -150;
        v.cx = 200;
        v.cy = 150;
        v.ponovi = 1;
        v.draw_mirror_pattern();
        EXPECT_EQ(pixel(v.canvas, 590, 590) != kBackground, order == 4) << order;
        EXPECT_EQ(frame_test::picture_hash(v.canvas), golden[order - 1]) << "order " << order;
    }
}

// ---- canvas, strip and imports --------------------------------------------------------------

TEST_F(Amblique, StripClickHelpAndPaletteSourceCopy) {
    const long colour = pixel(w.palette_strip, 10, 300);
    w.Picture3_MouseDown(1, 0, 10, 300);
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{colour});
    w.Command8->click();
    EXPECT_EQ(pixel(w.canvas, 20, 20), rt::rgb(200, 200, 200));
    EXPECT_EQ(pixel(w.canvas, 400, 200), rt::rgb(200, 200, 200));
    EXPECT_EQ(pixel(w.canvas, 401, 200), colour);
    int ink = 0;
    for (int y = 40; y < 195; ++y)
        for (int x = 30; x < 400; ++x) ink += pixel(w.canvas, x, y) == 0;
    EXPECT_GT(ink, 500) << "the help texts";
    w.Command19->click();
    EXPECT_TRUE(frame_test::same_pixels(w.palette_source, w.canvas));
    w.Command13->click();  // clear leaves the copy in the palette source
    EXPECT_EQ(frame_test::colours_of(w.canvas), std::set<long>{kBackground});
    EXPECT_EQ(pixel(w.palette_source, 20, 20), rt::rgb(200, 200, 200));
}

TEST_F(Amblique, ImportsThatFailChangeNothing) {
    const std::string def = ridor_file("def.jpg");
    QByteArray huge_bmp("BM");
    huge_bmp.append(QByteArray(52, '\0'));
    auto put32 = [&](int at, int32_t v) {
        for (int k = 0; k < 4; ++k) huge_bmp[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
    };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    huge_bmp[26] = 1;
    huge_bmp[28] = 24;
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file
    } const cases[] = {{"missing", {}}, {"not a picture", "just some text"}, {"20000 x 20000", huge_bmp}};
    w.Picture1_MouseDown(1, 0, 400, 300);
    const QImage canvas = w.canvas.snapshot(), source = w.palette_source.snapshot();
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(def));
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(rt::write_file(def, c.bytes).ok);
        }
        dialogs.messages.clear();
        w.Command15->click();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_NE(dialogs.messages[0].find(def), std::string::npos) << dialogs.messages[0];
        EXPECT_EQ(w.canvas.snapshot(), canvas) << c.what;
        EXPECT_EQ(w.palette_source.snapshot(), source) << c.what;
    }
}

TEST_F(Amblique, ImportedPicturesBecomeTheBackgroundOfCanvasAndSource) {
    // as consavi writes it: BMP data under ".jpg", larger than the canvas
    rt::Picture big(900, 700, false);
    frame_test::mark_positions(big);
    ASSERT_TRUE(rt::save_bmp(big, "C:\\ridor\\def.jpg").ok);
    w.Command15->click();
    EXPECT_TRUE(dialogs.messages.empty());
    for (const rt::Picture* p : {&w.canvas, &w.palette_source})
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {123, 456}}) EXPECT_EQ(pixel(*p, x, y), x + 1024L * y);
    w.Picture1_MouseDown(1, 0, 400, 300);
    w.Command13->click();  // clear shows the import again
    EXPECT_EQ(pixel(w.canvas, 400, 300), 400 + 1024L * 300);

    // "uvozi" reads the setting; a small picture leaves the background colour beyond it
    rt::Picture small(400, 300, false);
    frame_test::mark_positions(small);
    ASSERT_TRUE(rt::make_folder("C:\\pictures"));
    ASSERT_TRUE(rt::save_bmp(small, "C:\\pictures\\mine.jpg").ok);
    rt::doubles::ScopedEnv setting("RIDOR_IMPORT_PICTURE", "C:\\pictures\\mine.jpg");
    w.Command14->click();
    EXPECT_TRUE(dialogs.messages.empty());
    for (const rt::Picture* p : {&w.canvas, &w.palette_source}) {
        EXPECT_EQ(pixel(*p, 399, 299), 399 + 1024L * 299);
        EXPECT_EQ(pixel(*p, 400, 300), kBackground);
    }
}

// ---- re-entrancy and the endless loop ------------------------------------------------------------

TEST_F(Amblique, ANewPatternCommandEndsThePatternInProgress) {
    press(w.Command7, 3);  // order 1: a yield per column
    QImage after_nested;
    std::string label_after_nested;
    {
        rt::doubles::RunAtYield new_inside(5, [&] {
            w.Command20_Click();
            after_nested = w.canvas.snapshot();
            label_after_nested = text_of(w.Command11);
        });
        w.Picture1_MouseDown(1, 0, 700, 500);
        ASSERT_TRUE(new_inside.ran());
    }
    EXPECT_EQ(w.canvas.snapshot(), after_nested) << "a point of the old pattern after the new one";
    EXPECT_EQ(text_of(w.Command11), label_after_nested);

    // "new"'s strip painting ends too when a canvas click takes over
    w.sir = w.vis = 200;
    QImage strip_after, canvas_after;
    {
        rt::doubles::RunAtYield click_inside(3, [&] {
            w.Picture1_MouseDown(1, 0, 100, 100);
            strip_after = w.palette_strip.snapshot();
            canvas_after = w.canvas.snapshot();
        });
        w.Command20_Click();
        ASSERT_TRUE(click_inside.ran());
    }
    EXPECT_EQ(w.palette_strip.snapshot(), strip_after);
    EXPECT_EQ(w.canvas.snapshot(), canvas_after);
}

TEST_F(Amblique, HandlersInsideAPatternActOnItsRest) {
    // "+" changes the next pattern's size only; "paleta1" recolours the rest.
    w.sir = w.vis = 200;
    press(w.Command7, 3);  // order 1
    double size_seen = 0;
    {
        rt::doubles::RunAtYield plus_inside(50, [&] {
            w.Command1_Click();
            w.Command4_Click();
        });
        w.Picture1_MouseDown(1, 0, 400, 300);
        size_seen = w.pattern_sir;
    }
    EXPECT_EQ(size_seen, 200);
    EXPECT_EQ(w.sir, 1170);
    EXPECT_GE(w.barv, 1);
    EXPECT_LE(w.barv, 10) << "paleta1 hands its colour number to the combiner";
}

TEST_F(Amblique, NewImageInsideTheLoopEndsOnlyItsPattern) {
    w.sir = w.vis = 40;
    press(w.Command7, 3);  // order 1: a yield per column
    long before = 0, after = 0, at_end = 0;
    bool nested_returned = false;
    {
        YieldScript script([&](long n) {
            if (n == 20) {
                before = w.pattern_generation();
                w.Command6_Click();
                nested_returned = true;
                after = w.pattern_generation();
            }
            if (n == 400) {
                at_end = w.pattern_generation();
                throw LeaveLoop{};
            }
        });
        EXPECT_THROW(w.Command6_Click(), LeaveLoop);
    }
    EXPECT_TRUE(nested_returned) << "a second loop";
    EXPECT_EQ(after, before + 1);
    EXPECT_GT(at_end, after + 3) << "the loop goes on with new patterns";
    EXPECT_FALSE(w.loop_running());
    EXPECT_TRUE(caption_matches(w.Command11, "tip=\\d+  barv=\\d+  poz=1"));
}

TEST_F(Amblique, StopPausesAfterThePatternInProgressAndContResumes) {
    w.sir = w.vis = 40;
    press(w.Command7, 3);  // order 1
    w.Command9->click();   // stop before the loop: it starts waiting
    long start = 0, while_waiting = 0, stopped_at = 0, later = 0;
    std::chrono::steady_clock::time_point wait_began, wait_ended;
    {
        YieldScript script([&](long n) {
            if (n == 1) start = w.pattern_generation();
            if (n == 2) wait_began = std::chrono::steady_clock::now();
            if (n == 12) {
                wait_ended = std::chrono::steady_clock::now();
                while_waiting = w.pattern_generation();
                w.Command12_Click();
            }
            if (n == 30) w.Command9_Click();  // inside a pattern: it is finished first
            if (n == 100) stopped_at = w.pattern_generation();
            if (n == 110) {
                later = w.pattern_generation();
                throw LeaveLoop{};
            }
        });
        EXPECT_THROW(w.Command6_Click(), LeaveLoop);
    }
    EXPECT_EQ(while_waiting, start) << "the waiting loop drew";
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(wait_ended - wait_began).count(), 20)
        << "the waiting loop spins";
    EXPECT_GT(stopped_at, start);
    EXPECT_EQ(later, stopped_at);
    EXPECT_TRUE(caption_matches(w.Command11, "tip=\\d+  barv=\\d+  poz=1"))
        << "the stopped pattern was finished";
}

TEST_F(Amblique, ALoopOfPatternsThatDrawNothingSleepsBetweenRounds) {
    press(w.Command18, 58);  // size 0
    w.nac = 3;               // no points, no yields
    std::chrono::steady_clock::time_point began, ended;
    long first = 0, last = 0;
    {
        YieldScript script([&](long n) {
            if (n == 2) {
                began = std::chrono::steady_clock::now();
                first = w.pattern_generation();
            }
            if (n == 22) {
                ended = std::chrono::steady_clock::now();
                last = w.pattern_generation();
                throw LeaveLoop{};
            }
        });
        EXPECT_THROW(w.Command6_Click(), LeaveLoop);
    }
    EXPECT_GE(last, first + 5) << "the loop goes on";
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(ended - began).count(), 40) << "it spins";
}

TEST_F(Amblique, ExitEndsTheProgramDuringTheLoop) {
    w.sir = w.vis = 40;
    EXPECT_EXIT(
        {
            rt::doubles::RunAtYield exit_inside(60, [&] { w.Command2_Click(); });
            w.Command6_Click();
        },
        ::testing::ExitedWithCode(0), "");
}

// The pool works the points out ahead in batches; one thread and eight draw the same
// patterns. Formula 16 fails on the middle row and at the centre, so points there
// read what the previous point left.
namespace {
struct AheadCase {
    int order, tip, barv;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << "order " << c.order << " formula " << c.tip; }
}  // namespace

// One row per case, so the rows run side by side.
class AmbliqueAhead : public Amblique, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(AmbliqueAhead, OneThreadAndEightDrawTheSamePatterns) {
    const AheadCase& c = GetParam();
    // A window for each run, the seeds' patterns one after the other on it.
    test_support::same_picture(
        [&] {
            Form1 v;
            rt::rng().reset();
            v.Form_Load();
            std::vector<uint64_t> patterns;
            for (uint32_t seed : {1u, 2u}) {
                rt::rng().reset();
                rt::randomize(seed);
                patterns.push_back(draw_pattern(v, {c.order, c.tip, c.barv, 300, 50, 50, 200, 200}));
            }
            return patterns;
        },
        "seeds 1 and 2, order " + std::to_string(c.order) + ", formula " + std::to_string(c.tip));
}

INSTANTIATE_TEST_SUITE_P(Cases, AmbliqueAhead,
                         ::testing::Values(AheadCase{1, 10, 11}, AheadCase{1, 16, 7}, AheadCase{2, 16, 3},
                                           AheadCase{2, 5, 18}, AheadCase{3, 16, 12}, AheadCase{4, 16, 5},
                                           AheadCase{4, 10, 11}, AheadCase{1, 20, 13}, AheadCase{2, 13, 2},
                                           AheadCase{4, 18, 17}),
                         [](const ::testing::TestParamInfo<AheadCase>& info) {
                             return "order" + std::to_string(info.param.order) + "_formula" +
                                    std::to_string(info.param.tip);
                         });

// Order 3 yields before every point, order 1 before every column, order 4 before
// every point of its noise, and the points go to the pool in batches of 32768 that
// run across the yields: what runs at a yield (a handler that changes what the points
// read, one that draws, a new pattern) leaves at eight threads exactly the picture,
// the generator and the fields of the point-by-point run at one. The yields about a
// batch's end are among the rows. A row per change and yield, so the rows run side
// by side.
namespace {
struct YieldChange {
    const char* name;
    bool counted;  // run as a handler (else only the generator moves, as nothing but a handler may)
    std::function<void(Form1&)> make;
};
void PrintTo(const YieldChange& c, std::ostream* os) { *os << c.name; }

using AtAYield = std::tuple<YieldChange, long>;
const auto kYieldChanges =
    ::testing::Values(YieldChange{"formula", true, [](Form1& f) { f.tip = 7; }},
                      YieldChange{"factor", true, [](Form1& f) { f.komp3 *= 1.5; }},
                      // draws, a new strip and combiner
                      YieldChange{"paleta1", true, [](Form1& f) { f.Command4_Click(); }},
                      YieldChange{"draws", false, [](Form1&) { rt::rnd(), rt::rnd(); }},
                      YieldChange{"new_pattern", true, [](Form1& f) { f.Picture1_MouseDown(1, 0, 300, 250); }});
std::string at_a_yield_name(const ::testing::TestParamInfo<AtAYield>& info) {
    return std::string(std::get<0>(info.param).name) + "_at_" + std::to_string(std::get<1>(info.param));
}

// What a pattern with a change at a yield leaves, and what the change saw.
struct Seen {
    uint64_t canvas, strip, generator;
    std::vector<double> fields, fields_at_yield;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "canvas " << s.canvas << ", strip " << s.strip << ", generator " << s.generator << ", fields "
        << ::testing::PrintToString(s.fields) << ", what the handler sees "
        << ::testing::PrintToString(s.fields_at_yield);
}

void expect_as_point_by_point(int order, const YieldChange& change, long at) {
    auto fields_of = [](const Form1& v) {
        return std::vector<double>{v.i,  v.j,  v.x,     v.y,  v.r,  v.fi, v.re,  v.gr,
                                   v.bl, v.ba, v.pozic, v.ix, v.jy, v.rr, v.barv};
    };
    auto draw = [&] {
        rt::rng().reset();
        rt::randomize(3);
        Form1 v;
        v.Form_Load();
        v.nac = order;
        v.sir = v.vis = 300;
        v.draw_pattern_parameters();
        v.tip = 16;  // fails on the middle row and at the centre
        v.barv = 12;
        v.xx = 50;
        v.yy = 50;
        v.cx = 200;
        v.cy = 200;
        v.ponovi = 1;
        bool ran = false;
        std::vector<double> at_yield;
        const long target = rt::do_events_count() + at;
        rt::set_do_events_hook([&](long n) {
            if (n != target) return;
            ran = true;
            at_yield = fields_of(v);
            if (!change.counted) return change.make(v);
            rt::note_handler_run();
            change.make(v);
        });
        v.draw_mirror_pattern();
        rt::set_do_events_hook(nullptr);
        EXPECT_TRUE(ran) << "at " << at;
        return Seen{frame_test::picture_hash(v.canvas), frame_test::picture_hash(v.palette_strip), rt::rng().state(),
                    fields_of(v), at_yield};
    };
    test_support::same_picture(draw, "at " + std::to_string(at));
}
}  // namespace

class AmbliqueOrder3AtAYield : public Amblique, public ::testing::WithParamInterface<AtAYield> {};
class AmbliqueOrder1AtAYield : public Amblique, public ::testing::WithParamInterface<AtAYield> {};
class AmbliqueOrder4AtAYield : public Amblique, public ::testing::WithParamInterface<AtAYield> {};

TEST_P(AmbliqueOrder3AtAYield, ActsAsOnThePointByPointPattern) {
    expect_as_point_by_point(3, std::get<0>(GetParam()), std::get<1>(GetParam()));
}
TEST_P(AmbliqueOrder1AtAYield, ActsAsOnThePointByPointPattern) {
    expect_as_point_by_point(1, std::get<0>(GetParam()), std::get<1>(GetParam()));
}
TEST_P(AmbliqueOrder4AtAYield, ActsAsOnThePointByPointPattern) {
    expect_as_point_by_point(4, std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Changes, AmbliqueOrder3AtAYield,
                         ::testing::Combine(kYieldChanges,
                                            ::testing::Values(1L, 2L, 3000L, 32768L, 32769L, 32770L, 70000L)),
                         at_a_yield_name);
INSTANTIATE_TEST_SUITE_P(Changes, AmbliqueOrder1AtAYield,
                         ::testing::Combine(kYieldChanges, ::testing::Values(1L, 2L, 8L, 9L, 10L, 150L, 301L)),
                         at_a_yield_name);
INSTANTIATE_TEST_SUITE_P(Changes, AmbliqueOrder4AtAYield,
                         ::testing::Combine(kYieldChanges,
                                            ::testing::Values(1L, 2L, 4096L, 4097L, 4098L, 50000L, 90000L)),
                         at_a_yield_name);
// A click on the canvas at a yield of the noise, as a user makes them while the
// pattern draws: a pattern with combiner 18, which fails on the middle row, drawn
// inside it.
INSTANTIATE_TEST_SUITE_P(Clicks, AmbliqueOrder4AtAYield,
                         ::testing::Combine(::testing::Values(YieldChange{"combiner_18", true,
                                                                          [](Form1& f) {
                                                                              f.barv = 18;
                                                                              f.ponovi = 1;
                                                                              f.Picture1_MouseDown(1, 0, 300, 250);
                                                                          }}),
                                            ::testing::Values(1L, 4097L, 45000L, 90000L)),
                         at_a_yield_name);

// The formulas and combiners in every order, at one thread and at eight: one hash of
// the canvas after each pattern, folded per order. A pattern of 60 has its
// middle column and row at x = 0 and y = 0, where formulas divide by them; an intended
// change of a formula updates these values and says why.
TEST_F(Amblique, GoldenFormulasAndCombinersPerOrder) {
    const uint64_t golden[] = {2928921341451743347ULL, 15907310541052656921ULL, 17481365849068554296ULL,
                               11551494157396355777ULL};
    // Each formula with three combiners, each combiner with three formulas, and the
    // lightest pair.
    std::vector<std::pair<int, int>> pairs{{1, 1}};
    for (int k = 0; k < 3; ++k)
        for (int tip = 1; tip <= 20; ++tip) pairs.emplace_back(tip, (tip + 7 * k) % 20 + 1);
    for (int order = 1; order <= 4; ++order) {
        const uint64_t folded = test_support::same_picture([&] {
            rt::rng().reset();
            rt::randomize(order);
            Form1 v;
            v.Form_Load();
            uint64_t fold = 0;
            for (const auto& [tip, barv] : pairs)
                fold = fold * test_support::kFnvPrime ^ draw_pattern(v, {order, tip, barv, 60, 70, 40, 100, 70});
            return fold;
        });
        EXPECT_EQ(folded, golden[order - 1]) << "order " << order;
    }
}
