/*
 * Tests for the "text img" input: how an answer becomes the random seed, how an answer over 100
 * characters is asked again, and that equal seeds give the same strip and picture in a fresh
 * window. seed_of calls ask_text_and_seed directly with one queued answer and reads back w.seed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "platform/testing/output_doubles.h"
#include "programs/morvalo/morvalo.h"

using morvalo::Form1;

namespace {

constexpr long kWhite = rt::rgb(255, 255, 255);
constexpr long kTextStrip = rt::rgb(250, 250, 150);

class MorvaloText : public frame_test::ProgramTest<Form1> {
protected:
    // The seed "text img" takes from an answer, the kinds left out to keep it quick.
    double seed_of(const std::string& answer) {
        dialogs.answers = {answer};
        w.tekst = 1;
        w.ask_text_and_seed();
        return w.seed;
    }
};

}  // namespace

TEST_F(MorvaloText, SeedsWeighCodesByPosition) {
    struct Case {
        const char* text;
        double seed;
    };
    // The table fits a seed of 234567 plus the length times the sum of each code times its
    // position: "AC" gives 234567 + 2·(65 + 2·67) = 234965, and "CB" lands on the same value. The
    // precomposed and decomposed spellings must give one seed.
    const Case cases[] = {
        {"", 234567},       {"AC", 234965},  {"CB", 234965},   {"Ana", 236295},
        {"ana", 236391},    {"č", 234799},   {"c\xcc\x8c", 234799}, {"日", 234630},   {"AB", 234567 + 2 * (65 + 2 * 66)},
        {"BA", 234567 + 2 * (66 + 2 * 65)},
    };
    for (const Case& k : cases) EXPECT_EQ(seed_of(k.text), k.seed) << k.text;
    // The fields still hold the last case, "BA".
    EXPECT_EQ(w.text_codes[1], 66);
    EXPECT_EQ(w.dolz, 2);
}

TEST_F(MorvaloText, AnAnswerOverAHundredCharactersIsAskedAgain) {
    const std::string hundred(100, 'x');
    // 101 and 150 characters are refused and exactly 100 is accepted, so the limit includes 100.
    dialogs.answers = {std::string(101, 'x'), std::string(150, 'y'), hundred};
    w.tekst = 1;
    w.ask_text_and_seed();
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(w.t, hundred);
    EXPECT_EQ(w.dolz, 100);
    // The prompt joins t1 and t2 with a carriage return, and the position is given in twips.
    EXPECT_EQ(dialogs.asked[0].prompt, w.t1 + "\r" + w.t2);
    EXPECT_EQ(dialogs.asked[0].title, "VNOS PODATKOV");
    EXPECT_EQ(dialogs.asked[0].x_twips, 4500);
    EXPECT_EQ(dialogs.asked[0].y_twips, 5000);
    // A repeated ask does not offer the refused answer as its default.
    EXPECT_EQ(dialogs.asked[2].def, "");
}

// Same seed, same strip and picture, in a fresh window at a fixed clock; only the
// text on the strip tells "AC" from "CB". The text strip spans 10 pixels a
// character, the band lies below it.
TEST_F(MorvaloText, TheSameSeedGivesTheSameStripAndPicture) {
    dialogs.answers = {"AC"};
    w.Command5_Click();
    EXPECT_EQ(frame_test::pixel(w.canvas, 5, 520), kTextStrip);
    EXPECT_EQ(frame_test::pixel(w.canvas, 40, 550), kTextStrip);
    // Column 41 lies just past the last of the strip's columns.
    EXPECT_NE(frame_test::pixel(w.canvas, 41, 535), kTextStrip);
    EXPECT_EQ(frame_test::pixel(w.canvas, 10, 560), kWhite);

    for (const char* text : {"AC", "CB"}) {
        SCOPED_TRACE(text);
        Form1 again;
        again.Form_Load();
        dialogs.answers = {text};
        again.Command5_Click();
        EXPECT_TRUE(w.palette_strip.snapshot() == again.palette_strip.snapshot());
        QImage mine = w.canvas.snapshot(), theirs = again.canvas.snapshot();
        // Blanked in both images because the strip's text is the one thing "AC" and "CB" may
        // change.
        if (std::string(text) == "CB")
            for (QImage* img : {&mine, &theirs})
                for (int y = 520; y <= 550; ++y)
                    for (int x = 5; x <= 40; ++x) img->setPixel(x, y, 0);
        EXPECT_TRUE(mine == theirs);
    }
}

