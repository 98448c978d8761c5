/*
 * Checks festine, which is festrel's Form1 run with the English edition. The window drops the mail
 * button and keeps three others. The name boxes and the greeting use English texts. The star rule
 * fires less often than festrel's, and the warp gives festrel's picture with only some of its
 * stars. Each test opens a window through CardTest's open, which runs Form_Load against the
 * loopback server, so the matrix request is already made when a test starts.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "card_test_support.h"
#include "platform/settings.h"
#include "programs/festine/festine.h"

class Festine : public card_test::CardTest {};
using card_test::kBackground;
using card_test::kStarLight;
using card_test::pixel;

namespace {
// The English edition comes from festine but is handed to festrel's Form1, so every test here
// drives the same card code with other texts and rules.
const festrel::Edition& english() { return festine::english_edition(); }
}  // namespace

TEST_F(Festine, WindowHasNoMailAndItsOwnTexts) {
    auto w = open(english());
    EXPECT_EQ(w->form.widget()->windowTitle().toStdString(), "form1");
    // A null Command3 means the English edition builds no mail button, and the count of three push
    // buttons below shows that nothing else took its place.
    EXPECT_EQ(w->Command3, nullptr);
    frame_test::expect_buttons({
        {w->Command2, "new", {16, 8, 49, 17}},
        {w->Command4, "save C:\\ridor", {80, 8, 97, 17}},
        {w->Command1, "exit", {192, 8, 49, 17}},
    });
    EXPECT_EQ(w->form.widget()->findChildren<QPushButton*>().size(), 3u);
    // Form_Load has asked the loopback server for the matrix exactly once, before any name is
    // entered.
    EXPECT_EQ(server->requests(), std::vector<std::string>{"/webmatrika.jpg"});

    dialogs.answers = {"FRIEND", "SENDER"};
    w->ask_seed_names();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].prompt, "ENTER YOUR FRIEND'S NAME AND SURNAME\rCASE SENSITIVE (Mary not equal mary)");
    EXPECT_EQ(dialogs.asked[1].prompt, "ENTER YOUR NAME AND SURNAME\rCASE SENSITIVE (Mary not equal mary)");
    for (const auto& box : dialogs.asked) {
        EXPECT_EQ(box.title, "festine");
        // Unlike the Slovene boxes at y 3000 and 6000, both English boxes share y 6000.
        EXPECT_EQ(std::pair(box.x_twips, box.y_twips), std::pair(500, 6000)) << "both boxes at one place";
    }
    EXPECT_EQ(w->greeting_text(),
              "dear FRIEND, I wish you a happy new year 2013 SENDER   " + rt::web_address());
}

TEST_F(Festine, StarRuleOverEveryDraw) {
    auto w = open(english());
    struct Case {
        double row;
        int hits;
    };
    // Hits out of 10000 draws per row; festrel gives 24, 9, 9, 4, 4 for the same rows, so this
    // rule draws fewer stars but steps down between rows 128 and 129 as festrel's does.
    for (const Case& c : {Case{20, 5}, {90, 2}, {128, 2}, {129, 1}, {289, 1}}) {
        int hits = 0;
        for (double q = 1; q <= 10000; ++q) hits += w->star_due(q, c.row);
        EXPECT_EQ(hits, c.hits) << "row " << c.row;
    }
}

TEST_F(Festine, CardWarpsAsFestrelWithSomeOfItsStars) {
    auto slovene = open();
    warp_only(*slovene);
    auto english_card = open(english());
    warp_only(*english_card);
    // The warp ignores the edition, so both work canvases match pixel for pixel.
    EXPECT_TRUE(frame_test::same_pixels(english_card->work_canvas, slovene->work_canvas));
    int stars = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const long here = pixel(english_card->canvas, x, y);
            // Pixels where the card equals the work canvas are skipped unless they are
            // star-coloured, so the loop visits only stars and any other difference.
            if (here == pixel(english_card->work_canvas, x, y) && here != kStarLight) continue;
            if (x == 0 || y == 0) continue;  // never written by the warp
            ++stars;
            ASSERT_EQ(here, kStarLight) << x << "," << y;
            // Every English star sits where the Slovene card also has one, so the English stars
            // are a subset.
            ASSERT_EQ(pixel(slovene->canvas, x, y), kStarLight) << x << "," << y;
        }
    EXPECT_GT(stars, 0);
    // The cards still differ, so the Slovene card holds stars the English one lacks.
    EXPECT_NE(frame_test::picture_hash(english_card->canvas), frame_test::picture_hash(slovene->canvas));
}

TEST_F(Festine, CardGolden) {
    auto w = open(english());
    // A fixed web address keeps the greeting text, and so the hash, independent of the server's
    // port.
    const rt::doubles::ScopedEnv web_address("RIDOR_WEB_ADDRESS", "www.orvikdrevan.example");
    make_card(*w);
    // No ball band: the lower card is the warped picture but for the tree.
    EXPECT_EQ(pixel(w->canvas, 5, 500), pixel(w->work_canvas, 5, 500));
    EXPECT_EQ(frame_test::picture_hash(w->canvas), 8294712449086233244u) << "golden";
}
