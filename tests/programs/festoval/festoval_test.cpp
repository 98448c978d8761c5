/*
 * Checks festoval's Form1. Form_Load draws an 800 by 600 orbit picture with a sine palette, then
 * signs it with a white band under row 559 that carries the file name taken from the picture's
 * start. The "save" button writes it under C:\ridor, and "new" draws another. The fixture supplies
 * a fixed clock and a temporary drive, and opened() returns only after drawing ends. RunAtYield
 * clicks at a chosen yield, so a save or a "new" lands in the middle of a picture. A
 * seed-parameterised suite compares one and eight threads, and a golden hash guards the rest.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/signature.h"
#include "frame_test_support.h"
#include "orbit_test_support.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/festoval/festoval.h"
#include "threads_and_lanes.h"

using festoval::Form1;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long kBlack = 0;
constexpr long kWhite = rt::rgb(255, 255, 255);

class Festoval : public frame_test::FrameTest {
protected:
    // Form_Load draws the whole picture before returning, so callers read the finished, signed
    // canvas.
    std::unique_ptr<Form1> opened() {
        auto w = std::make_unique<Form1>();
        w->Form_Load();
        return w;
    }
    // Records every input box and message, so tests can assert that nothing was asked or reported.
    rt::doubles::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(Festoval, OpensWithABandedPictureNamedByItsStart) {
    auto w = opened();
    EXPECT_EQ(w->form.widget()->windowTitle().toStdString(), "festoval");
    frame_test::expect_buttons({{w->Command3, "save on C:\\ridor", {200, 8, 113, 17}},
                                {w->Command5, "new", {16, 8, 57, 17}},
                                {w->Command2, "exit", {328, 8, 33, 17}}});
    EXPECT_EQ(w->Picture1->geometry(), QRect(16, 40, 800, 600));
    EXPECT_TRUE(std::filesystem::is_directory(ridor_file("")));
    EXPECT_TRUE(dialogs.asked.empty());

    // The name comes from the fixed clock at the picture's start, not from the moment of saving.
    EXPECT_EQ(w->imeslike, "IMG-20260201090503.bmp");
    EXPECT_EQ(w->korakfi1, 3E-05);
    EXPECT_EQ(w->dx, 800.0 / 12);
    // White at both ends of rows 560 and 585, while row 559 is not white, so the band starts at
    // row 560.
    for (const auto& [x, y] : {std::pair{10, 560}, {420, 585}, {575, 560}, {790, 585}})
        EXPECT_EQ(frame_test::pixel(w->canvas, x, y), kWhite) << x << "," << y;
    EXPECT_NE(frame_test::pixel(w->canvas, 10, 559), kWhite);
    // More than 50 colours rules out a picture drawn in one flat colour.
    EXPECT_GT(frame_test::colours_of(w->canvas).size(), 50u) << "a flat picture";
}

TEST_F(Festoval, TheSinePaletteHoldsWholeValuesUpTo252) {
    Form1 w;
    for (double seed : {1.0, 2.0, 3.0, 4.0}) {
        // The global generator and a twin get the same seed, so the twin can count how many
        // numbers make_sine_palette draws.
        rt::rng().reset();
        rt::randomize(seed);
        rt::Random twin;
        twin.randomize(seed);
        w.make_sine_palette();
        double low = 255, high = 0;
        for (int k = 0; k <= 601; ++k)
            for (int c = 1; c <= 3; ++c) {
                const double v = w.orbit_palette[k][c];
                // Entries 0 to 601 hold whole numbers in channels 1 to 3.
                ASSERT_EQ(v, std::floor(v)) << k;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        EXPECT_GE(low, 0);
        EXPECT_LE(high, 252);
        EXPECT_GT(high - low, 150);  // each wave spans most of its range
        // Entries past 601 are left at zero.
        for (int k = 602; k <= 610; ++k) EXPECT_EQ(w.orbit_palette[k][1], 0);
        // The palette draws exactly 11 numbers; after the twin skips 11, both generators give the
        // same next value.
        for (int k = 0; k < 11; ++k) twin.rnd();  // two ranges, three periods, phases, divisors
        EXPECT_EQ(rt::rnd(), twin.rnd());
    }
}

TEST_F(Festoval, StrokesOfEqualRedAndGreenCoincideThroughThePixel) {
    struct Case {
        double green_entry;
        bool through_the_pixel;
    };
    // Green equal to red in one case, differing in the other; only the first should put the stroke
    // colour on the centre pixel (400, 300).
    const Case cases[] = {{100, true}, {40, false}};
    for (const Case& c : cases) {
        Form1 w;
        w.canvas.set_back_color(kBlack);
        for (auto& entry : w.orbit_palette) {
            entry[1] = 100;
            entry[2] = c.green_entry;
            entry[3] = 50;
        }
        w.r = w.fit = kPi / 2;  // ret = 2 x red entry, grt = 2 x green entry
        w.barva = 9;
        w.i = 400;
        w.j = 300;
        w.plot_parallel_strokes();
        // Red and green are doubled, but blue appears as its entry 50 unchanged.
        const long colour = rt::rgb(200, static_cast<int>(2 * c.green_entry), 50);
        const long drawn = orbit_test::count_colour(w.canvas, colour);
        // sin 2 is about 0.909 and cos 2 about -0.416, so reach is about 90.9 pixels and one
        // stroke covers at most about 184.9.
        const double reach = 100 * std::max(std::fabs(std::sin(2.0)), std::fabs(std::cos(2.0)));
        EXPECT_EQ(frame_test::pixel(w.canvas, 400, 300) == colour, c.through_the_pixel);
        if (c.through_the_pixel) EXPECT_LE(drawn, 2 * reach + 3);
        else EXPECT_GT(drawn, 2 * reach);
    }
}

TEST_F(Festoval, NewDrawsAnotherPictureAndAnotherMomentAnotherStart) {
    auto w = opened();
    const uint64_t first = frame_test::picture_hash(w->canvas);
    w->Command5_Click();
    // "New" draws a different picture, asks nothing and signs its band again.
    EXPECT_NE(frame_test::picture_hash(w->canvas), first);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(frame_test::pixel(w->canvas, 790, 585), kWhite);

    rt::rng().reset();
    frame_test::test_time().fraction = 0.75;
    auto later = opened();
    // The generator is reset as before, so only the clock's fraction differs, and that alone
    // changes the picture.
    EXPECT_NE(frame_test::picture_hash(later->canvas), first);
}

TEST_F(Festoval, SaveWritesTheCanvasUnderItsNameAndNeverAnotherPicturesFile) {
    auto w = opened();
    // saved later, named by the picture's start
    frame_test::test_time().second = 41;
    // Saved at second 41, yet the file keeps second 03 from the picture's start.
    w->Command3_Click();
    frame_test::test_time().second = 3;
    const std::string file = ridor_file("IMG-20260201090503.bmp");
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(saved.size(), QSize(800, 600));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w->canvas.image());

    w->canvas.pset(5, 5, kWhite);
    // Saving the same picture again overwrites its file rather than adding a "-2" file.
    w->Command3_Click();
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(rt::from_argb(saved.pixel(5, 5)), kWhite);
    EXPECT_FALSE(std::filesystem::exists(ridor_file("IMG-20260201090503-2.bmp")));

    w->Command5_Click();
    // A new picture started in the same second saves under a "-2" suffix, and the first file keeps
    // its white pixel.
    w->Command3_Click();
    EXPECT_TRUE(std::filesystem::exists(ridor_file("IMG-20260201090503-2.bmp")));
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP"));
    EXPECT_EQ(rt::from_argb(saved.pixel(5, 5)), kWhite);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Festoval, AFailingSaveIsReportedAndTheProgramGoesOn) {
    Form1 fresh;
    fresh.Command3_Click();
    // Saving before any picture is drawn shows one message and writes nothing.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"no picture yet"});
    dialogs.messages.clear();

    auto w = opened();
    std::filesystem::remove_all(ridor_file(""));
    QFile blocker(QString::fromStdString(drive_c() + "/ridor"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The save fails because a file blocks the folder; one message names the file, and a following
    // "new" still draws and signs.
    w->Command3_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("IMG-20260201090503.bmp"), std::string::npos) << dialogs.messages[0];
    w->Command5_Click();
    EXPECT_EQ(frame_test::pixel(w->canvas, 790, 585), kWhite);
}

TEST_F(Festoval, ASaveWhileDrawingWritesThePictureSoFarAndTheDrawingGoesOn) {
    // Hash of an uninterrupted picture from the reset generator, the reference for the interrupted
    // one.
    const uint64_t whole = frame_test::picture_hash(opened()->canvas);
    rt::rng().reset();
    Form1 w;
    // At yield 200 the canvas is saved as it stands; the finished hash matching the uninterrupted
    // one shows that saving draws no random numbers.
    rt::doubles::RunAtYield save(200, [&] { w.Command3_Click(); });
    w.Form_Load();
    ASSERT_TRUE(save.ran());
    EXPECT_EQ(frame_test::picture_hash(w.canvas), whole);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(ridor_file("IMG-20260201090503.bmp")), "BMP"));
    EXPECT_EQ(saved.pixel(400, 590) & 0xffffffu, 0u);  // not drawn yet, no band yet
}

TEST_F(Festoval, ANewWhileDrawingEndsTheInterruptedPictureAfterOneMoreRowAndItsBand) {
    // What a "new" inside the yield of row 200 leaves: the second picture of the
    // sequence, then the interrupted one's row vis + 1 with its state, then the band.
    // The first picture's draws all come before its drawing: take them, draw only the second.
    auto expected = std::make_unique<Form1>();
    expected->set_size(800, 600);
    // Seeds from the fixed clock as Form_Load does, then sets up the first picture without drawing
    // it.
    rt::randomize_timer();
    expected->make_sine_palette();
    expected->pick_orbit_parameters();
    // Draws the whole second picture.
    expected->Command5_Click();
    expected->j = expected->vis + 1;
    // Then draws the interrupted picture's one extra row, vis + 1, with the state left after the
    // second picture.
    expected->scan_row([&] { expected->plot_parallel_strokes(); });
    frame::sign_image_current_name(expected->canvas, expected->vis, expected->imeslike);

    rt::rng().reset();
    Form1 w;
    rt::doubles::RunAtYield again(200, [&] { w.Command5_Click(); });
    w.Form_Load();
    ASSERT_TRUE(again.ran());
    // j ends one past the extra row.
    EXPECT_EQ(w.j, w.vis + 2);
    EXPECT_TRUE(frame_test::same_pixels(w.canvas, expected->canvas));
}

// An exit click during drawing must end the process at once.
TEST_F(Festoval, ExitEndsTheProgramAtOnceWhileDrawing) { orbit_test::exit_while_drawing_ends_at_once<Form1>(); }

// One row per seed, so the rows run side by side.
class FestovalSeeds : public Festoval, public ::testing::WithParamInterface<double> {};

TEST_P(FestovalSeeds, OneThreadAndEightDrawTheSamePictures) {
    const double seed = GetParam();
    // same_picture runs the lambda on one thread and on eight and compares the hashes, labelled by
    // the seed.
    test_support::same_picture(
        [&] {
            Form1 w;
            w.set_size(800, 600);
            rt::rng().reset();
            rt::randomize(seed);
            w.make_sine_palette();
            w.generate_image();
            return frame_test::picture_hash(w.canvas);
        },
        std::to_string(seed));
}

// Seeds whose formulas are 15 (fails in the column x = 0), 12, 14 and 3.
INSTANTIATE_TEST_SUITE_P(Formulas, FestovalSeeds, ::testing::Values(7919.0, 15838.0, 6.0, 1.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names use the seed's integer part, such as "seed7919".
                             return "seed" + std::to_string(static_cast<long>(info.param));
                         });

// Guards against accidental change: a fixed clock, counter and a reset generator
// give this picture. An intended change of the engine or the strokes updates it.
TEST_F(Festoval, GoldenPicture) {
    auto w = opened();
    // Checking tip1 first shows a changed choice before the hash does.
    EXPECT_EQ(w->tip1, 4);
    // The hash stops at row 559, above the band, so the name written in the band does not affect
    // it.
    EXPECT_EQ(orbit_test::rows_hash(w->canvas, 559), 17281274952915049222u);
}
