#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "field_pattern/presets.h"
#include "field_pattern_cases.h"
#include "frame_test_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/veltoria/veltoria.h"

using veltoria::Form1;

namespace {

constexpr long kWhite = rt::rgb(255, 255, 255);
constexpr long kBackground = rt::rgb(240, 240, 240);

class Veltoria : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drive.isValid());
        setenv("RIDOR_DRIVE_C", drive.path().toStdString().c_str(), 1);
        // 1 February 2026, 09:05:03.25, and a fixed counter: every run repeats.
        rt::set_clock([] { return rt::DateTime{2026, 2, 1, 9, 5, 3, 0.25}; });
        rt::set_ticks([] { return uint64_t{42}; });
        rt::rng().reset();
    }
    void TearDown() override {
        rt::set_clock(nullptr);
        rt::set_ticks(nullptr);
        unsetenv("RIDOR_DRIVE_C");
    }
    std::string ridor() const { return drive.path().toStdString() + "/ridor"; }

    QTemporaryDir drive;
    rt::doubles::ScriptedDialogs dialogs;
};

using frame_test::picture_hash;

long pixel(const rt::Picture& p, int x, int y) { return rt::from_argb(p.get(x, y)); }

QByteArray file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(Veltoria, OpensItsLayout) {
    auto w = std::make_unique<Form1>();
    EXPECT_EQ(w->form.widget()->windowTitle().toStdString(), "veltoria");
    struct Button {
        QPushButton* b;
        const char* caption;
        QRect at;
    };
    const Button buttons[] = {
        {w->Command5, "new image", {8, 8, 73, 17}},
        {w->Command4, "repeat the same type", {96, 8, 121, 17}},
        {w->Command8, "save on C:\\ridor", {232, 8, 121, 17}},
        {w->Command6, "exit", {368, 8, 41, 17}},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.b->text().toStdString(), b.caption);
        EXPECT_EQ(b.b->geometry(), b.at) << b.caption;
    }
    EXPECT_EQ(w->Picture1->geometry(), QRect(8, 48, 800, 600));
    EXPECT_EQ(w->canvas.width(), 796);
    EXPECT_EQ(w->canvas.height(), 596);
    // 800 x 600 units over the drawing area
    EXPECT_NEAR(w->canvas.scale_width(), 801.34, 0.01);
    EXPECT_NEAR(w->canvas.scale_height(), 601.35, 0.01);
    EXPECT_EQ(w->save_copy.scale_width(), w->canvas.scale_width());
    // the save copy is never shown
    for (rt::PictureView* v : w->form.views()) EXPECT_NE(&v->picture(), &w->save_copy);
    // keyboard order: new image, exit, repeat, save
    EXPECT_EQ(w->Command5->nextInFocusChain(), w->Command6);
    EXPECT_EQ(w->Command6->nextInFocusChain(), w->Command4);
    EXPECT_EQ(w->Command4->nextInFocusChain(), w->Command8);
}

TEST_F(Veltoria, StartUpDrawsASignedAndNamedFirstPicture) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    EXPECT_TRUE(std::filesystem::is_directory(ridor()));
    EXPECT_TRUE(w->form.widget()->isVisible());
    EXPECT_EQ(w->click, 1);
    EXPECT_EQ(w->izbors, 0);
    EXPECT_EQ(w->sir0, 1030);
    EXPECT_EQ(w->vis0, 770);
    EXPECT_EQ(w->ib, 400);
    EXPECT_EQ(w->palette343[343][1], 258);
    EXPECT_EQ(w->grey_steps3[64], 256);
    EXPECT_GE(w->izbor, 9);
    EXPECT_LE(w->izbor, 66);
    EXPECT_EQ(w->sir, 800);
    EXPECT_EQ(w->vis, 600);
    EXPECT_EQ(w->imeslike, "IMG-20260201090503.bmp");

    // The two white bars: a column of each left of its text is white from row 560 to 585.
    const rt::Picture& c = w->canvas;
    for (double x : {11.0, 12.0, 576.0, 577.0, 790.0})
        for (double y = 560; y <= 585; y += 1) ASSERT_EQ(c.point(x, y), kWhite) << x << "," << y;
    // the name is printed on the right bar: dark pixels there
    int dark = 0;
    for (double x = 580; x <= 790; x += 1)
        for (double y = 563; y <= 580; y += 1) dark += c.point(x, y) != kWhite;
    EXPECT_GT(dark, 100);
    // a picture, not the background
    int background = 0;
    for (int y = 0; y < 540; y += 10)
        for (int x = 0; x < 796; x += 10) background += pixel(c, x, y) == kBackground;
    EXPECT_LT(background, 100);

    // a second start with the folder in place starts normally
    auto again = std::make_unique<Form1>();
    again->Form_Load();
    EXPECT_EQ(again->imeslike, "IMG-20260201090503.bmp");
}

TEST_F(Veltoria, RepeatKeepsTheTypeAndNewImageChoosesAgain) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    w->form.surface().pset(100, 35, 0);
    const int v1 = w->v1, v2 = w->v2, barve = w->barve, tip = w->tip, izbor = w->izbor;
    const double osx = w->osx;
    const uint64_t first = picture_hash(w->canvas);

    w->Command4_Click();
    EXPECT_EQ(w->izbors, 1);
    EXPECT_EQ(w->izbor, izbor);
    EXPECT_EQ(w->v1, v1);
    EXPECT_EQ(w->v2, v2);
    EXPECT_EQ(w->barve, barve);
    EXPECT_EQ(w->tip, tip);
    EXPECT_EQ(w->osx, osx);
    EXPECT_NE(picture_hash(w->canvas), first);  // new centres and colouring parameters
    EXPECT_EQ(pixel(w->form.surface(), 100, 35), 0);  // the window is not cleared

    int same_type = 0;
    for (int k = 0; k < 4; ++k) {
        w->Command5_Click();
        EXPECT_EQ(w->izbors, 0);
        same_type += w->izbor == izbor;
    }
    EXPECT_LT(same_type, 4);
    EXPECT_EQ(pixel(w->form.surface(), 100, 35), kBackground);
}

TEST_F(Veltoria, SaveWritesThePictureUnderItsNameWithBmpTwice) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    w->Command8_Click();
    const std::string path = ridor() + "/IMG-20260201090503.bmp.bmp";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(dialogs.messages.empty());

    QImage saved;
    ASSERT_TRUE(rt::load_picture(path, saved).ok);
    ASSERT_EQ(saved.width(), 796);
    ASSERT_EQ(saved.height(), 596);
    // Everything but the first row and column comes from the canvas; those two
    // keep the save copy's own background.
    int differ = 0;
    for (int y = 0; y < 596; ++y)
        for (int x = 0; x < 796; ++x) {
            const long s = rt::from_argb(saved.pixel(x, y));
            const long expected = (x == 0 || y == 0) ? kBackground : pixel(w->canvas, x, y);
            differ += s != expected;
        }
    EXPECT_EQ(differ, 0);
    // the progress bar, one line per column
    for (int x = 10; x <= 809; ++x) {
        ASSERT_EQ(pixel(w->form.surface(), x, 30), 0) << x;
        ASSERT_EQ(pixel(w->form.surface(), x, 40), 0) << x;
    }
    EXPECT_EQ(pixel(w->form.surface(), 9, 35), kBackground);
    EXPECT_EQ(pixel(w->form.surface(), 810, 35), kBackground);

    // "new image" clears the marks
    w->Command5_Click();
    EXPECT_EQ(pixel(w->form.surface(), 100, 35), kBackground);

    // the new picture has the same name (same second) and goes to a file of its
    // own; saving it again rewrites that one
    const QByteArray first = file_bytes(path);
    w->Command8_Click();
    w->Command8_Click();
    EXPECT_EQ(file_bytes(path), first);
    EXPECT_EQ(QDir(QString::fromStdString(ridor())).entryList(QDir::Files),
              (QStringList{"IMG-20260201090503.bmp-2.bmp", "IMG-20260201090503.bmp.bmp"}));
    ASSERT_TRUE(rt::load_picture(ridor() + "/IMG-20260201090503.bmp-2.bmp", saved).ok);
    EXPECT_EQ(rt::from_argb(saved.pixel(400, 300)), pixel(w->canvas, 400, 300));
}

TEST_F(Veltoria, SaveBeforeAnyPictureWritesNothing) {
    auto w = std::make_unique<Form1>();
    w->Command8_Click();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"no picture yet"});
    EXPECT_FALSE(std::filesystem::exists(ridor()));
}

TEST_F(Veltoria, AFailingSaveIsReportedAndTheProgramGoesOn) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    // a file where the folder should be
    const std::string path = ridor() + "/IMG-20260201090503.bmp.bmp";
    std::filesystem::remove(ridor());
    std::ofstream(ridor()) << "x";
    w->Command8_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find(path), std::string::npos);
    w->Command5_Click();
    EXPECT_EQ(w->imeslike, "IMG-20260201090503.bmp");
}

TEST_F(Veltoria, TheScreenShowsTheKeptPicture) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    w->form.widget()->hide();
    w->form.widget()->show();
    const QImage shown = w->Picture1->grab().toImage();
    int differ = 0;
    for (int y = 0; y < 596; y += 7)
        for (int x = 0; x < 796; x += 7)
            differ += (shown.pixel(x + 2, y + 2) & 0xffffffu) != (w->canvas.get(x, y) & 0xffffffu);
    EXPECT_EQ(differ, 0);
}

TEST_F(Veltoria, ExitEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto w = std::make_unique<Form1>();
    EXPECT_EXIT(w->Command6_Click(), ::testing::ExitedWithCode(0), "");
}

// Guards against accidental change of the pictures: a fixed clock, counter and
// generator give the same three pictures every run. An intended change of the
// engine or the colourings updates these values.
TEST_F(Veltoria, GoldenPictures) {
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    EXPECT_EQ(w->izbor, 13);
    EXPECT_EQ(picture_hash(w->canvas), 5908531232756183713ULL);
    w->Command5_Click();
    EXPECT_EQ(w->izbor, 20);
    EXPECT_EQ(picture_hash(w->canvas), 18159037235295677455ULL);
    w->Command4_Click();
    EXPECT_EQ(w->izbor, 20);
    EXPECT_EQ(picture_hash(w->canvas), 552475434990729517ULL);
}

// One picture of each of these presets after the start-up picture: among them every
// colouring family and channel variants 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18,
// 19, 20 and 21.
TEST_F(Veltoria, GoldenPresetPictures) {
    const std::pair<int, uint64_t> cases[] = {
        {4, 5544595780162893923ULL}, {8, 17144628877341618618ULL}, {9, 5220174639450399069ULL},
        {10, 1081427820151842417ULL}, {11, 7794028576095310152ULL}, {13, 14560944281336155105ULL},
        {15, 10114911823539820132ULL}, {16, 14056451027290304878ULL}, {18, 17032520562953171039ULL},
        {20, 17213049142974947939ULL}, {22, 15746620849120479314ULL}, {23, 17000459104743654603ULL},
        {25, 4931855081824977336ULL}, {28, 17811048420801343074ULL}, {29, 17720193870844964851ULL},
        {30, 9583717351125806382ULL}, {32, 1297171784093005692ULL}, {34, 7423387508294893150ULL},
        {41, 14300822360350160374ULL}, {42, 8556707197311219704ULL}, {50, 2177420776209229259ULL},
        {61, 8719047245065187018ULL}, {66, 2227684574865121960ULL},
    };
    auto w = std::make_unique<Form1>();
    w->Form_Load();
    for (const auto& [preset, hash] : cases) {
        w->options.choose = [preset](field_pattern::field_state& s) {
            s.izbor = preset;
            field_pattern::apply_preset(s, field_pattern::preset_table[preset]);
        };
        w->draw_field_pattern();
        EXPECT_EQ(picture_hash(w->canvas), hash) << "preset " << preset;
    }
}

// The pool computes the pixels' geometry and field formulas ahead; one thread and
// eight draw the same pictures and leave the same state, failures and per-pixel
// draws included, and so do the lanes.
class VeltoriaAhead : public Veltoria, public ::testing::WithParamInterface<field_pattern_cases::ahead_case> {};

TEST_P(VeltoriaAhead, OneThreadAndEightDrawTheSamePictures) {
    field_pattern_cases::expect_same_pictures<Form1>(
        {3, 4}, GetParam(),
        [](Form1& w, const auto& c) {
            w.options.choose = [c](field_pattern::field_state& s) {
                s.izbor = 9;
                field_pattern::apply_preset(s, field_pattern::preset_table[9]);
                field_pattern_cases::apply(s, c);
            };
            w.draw_field_pattern();
        },
        [](Form1& w) { return std::make_pair(picture_hash(w.canvas), field_pattern_cases::left_state(w)); });
}

INSTANTIATE_TEST_SUITE_P(Cases, VeltoriaAhead, ::testing::ValuesIn(field_pattern_cases::kAheadCases),
                         field_pattern_cases::case_name);
