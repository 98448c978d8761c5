/*
 * Checks festrel's greeting card: its layout, and the start-up download of the colour matrix with
 * its fallbacks. Further tests cover how the two names seed the generator, the sky fade, the star
 * rule and star marks, the warp's rows, the tree, and the greeting band. The rest cover saving,
 * mailing the card file, and clicks that arrive while drawing. Windows open in the Slovene edition
 * by default through CardTest, and input boxes take their answers from a script in order. Some
 * tests call single stages such as warp_card_pixel or draw_star_marks with i and j set by hand,
 * while make_card runs the whole "new" command. Exit tests run in a child process and expect code
 * 0.
 */
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "click_time.h"
#include "card_test_support.h"
#include "platform/files.h"
#include "platform/random.h"
#include "programs/glyphora/name_seed.h"

class Festrel : public card_test::CardTest {};
using card_test::kBackground;
using card_test::kNight;
using card_test::kStarLight;
using card_test::pixel;
namespace fs = std::filesystem;

namespace {

// Lists the file names in a folder, used to check that no temporary download file is left behind.
std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// True when the three low bytes are equal, as in 0x7b7b7b.
bool is_grey(long c) { return (c & 0xff) == ((c >> 8) & 0xff) && (c & 0xff) == ((c >> 16) & 0xff); }

}  // namespace

TEST_F(Festrel, OpensItsLayout) {
    auto w = open();
    EXPECT_EQ(w->form.widget()->windowTitle().toStdString(), "festrel");
    ASSERT_NE(w->Command3, nullptr);
    frame_test::expect_buttons({
        {w->Command3, "send greetings to friend - need outlook active", {184, 8, 233, 17}},
        {w->Command2, "new", {16, 8, 49, 17}},
        {w->Command4, "save C:\\ridor", {80, 8, 97, 17}},
        {w->Command1, "exit", {424, 8, 49, 17}},
    });
    EXPECT_EQ(w->Picture6->geometry(), QRect(16, 40, 800, 600));
    // Only the card is shown; every working picture is a drawing area of its own size.
    ASSERT_EQ(w->form.views().size(), 1u);
    for (const rt::Picture* p : {&w->canvas, &w->work_canvas, &w->colour_field, &w->deform_source})
        EXPECT_EQ(QSize(p->width(), p->height()), QSize(800, 600));
    // The matrix is 400 by 500 while the fixture is 400 by 30, so rows from 30 down stay
    // background.
    EXPECT_EQ(QSize(w->colour_matrix.width(), w->colour_matrix.height()), QSize(400, 500));
}

TEST_F(Festrel, StartUpFetchesTheMatrixAndSetsTheState) {
    auto w = open();
    EXPECT_TRUE(w->form.widget()->isVisible());
    EXPECT_EQ(server->requests(), std::vector<std::string>{"/webmatrika.jpg"});
    // The downloaded body is stored under C:\ridor byte for byte.
    EXPECT_EQ(frame_test::file_bytes(ridor_file("webmatrika.jpg")).toStdString(), matrix_body);
    const QImage m = card_test::fixture_matrix();
    for (const auto& [x, y] : {std::pair{5, 1}, {394, 22}, {200, 10}})
        EXPECT_EQ(pixel(w->colour_matrix, x, y), rt::from_argb(m.pixel(x, y))) << x << "," << y;
    EXPECT_EQ(pixel(w->colour_matrix, 200, 40), kBackground) << "below the loaded picture";
    EXPECT_EQ(w->t1, "VESI IME PRIJATELJA/PRIJATELJICE");
    EXPECT_EQ(w->t2, "PAZI NA VELIKE IN MALE CRKE (Marija ni enako marija)");
    EXPECT_EQ(w->t3, "VNESI SVOJE IME");
    const double sizes[] = {w->sir1, w->vis1, w->sir2, w->vis2, w->sir3};
    EXPECT_EQ(std::vector<double>(std::begin(sizes), std::end(sizes)), (std::vector<double>{800, 600, 800, 600, 400}));
    const double colours[] = {w->ren, w->grn, w->bln, w->rez, w->grz, w->blz};
    EXPECT_EQ(std::vector<double>(std::begin(colours), std::end(colours)),
              (std::vector<double>{5, 10, 150, 249, 239, 177}));
    EXPECT_EQ(w->canvas.font_size, 12);
    // Loading only fetches; the card stays all background until "new".
    EXPECT_EQ(frame_test::colours_of(w->canvas), std::set<long>{kBackground}) << "start-up draws nothing";
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Festrel, StartUpWithoutAMatrixSaysNothingAndStillMakesCards) {
    const std::string earlier = card_test::bmp_bytes(card_test::fixture_matrix(true));
    const std::string html = "<html><body>This site has moved</body></html>";
    struct Case {
        const char* what;
        bool server_up;
        int status;
        const std::string* body;  // the answer's body when the status is 200
        bool earlier_file;
        long matrix_at_5_1;  // what the card's colours come from
    };
    // When an earlier file exists the matrix comes from it (black, 0 at (5, 1)), else it stays
    // background; an HTML page sent with status 200 is not taken as a picture.
    const Case cases[] = {
        {"no server, no file", false, 200, &matrix_body, false, kBackground},
        {"404, an earlier file", true, 404, &matrix_body, true, 0},
        {"no server, an earlier file", false, 200, &matrix_body, true, 0},
        {"an HTML page with 200, an earlier file", true, 200, &html, true, 0},
        {"an HTML page with 200, no file", true, 200, &html, false, kBackground},
    };
    // Kept so that each case can restore the real body after an HTML case.
    const std::string matrix = matrix_body;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status = c.status;
        matrix_body = c.body == &html ? html : matrix;
        std::optional<rt::doubles::ScopedEnv> refused;
        if (!c.server_up) {
            // A server that refuses connections gives an address nothing answers at; it lives only
            // for this case.
            rt::testing::LoopbackHttpServer closed([](const std::string&) { return rt::testing::LoopbackHttpServer::Response{}; });
            closed.refuse();
            refused.emplace("RIDOR_WEB_ADDRESS", closed.url(""));
        }
        // Each case starts with no folder, or with only the earlier file.
        fs::remove_all(drive_c() + "/ridor");
        if (c.earlier_file) {
            fs::create_directories(drive_c() + "/ridor");
            std::ofstream(ridor_file("webmatrika.jpg"), std::ios::binary) << earlier;
        }
        auto w = open();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(pixel(w->colour_matrix, 5, 1), c.matrix_at_5_1);
        if (c.earlier_file) { EXPECT_EQ(frame_test::file_bytes(ridor_file("webmatrika.jpg")).toStdString(), earlier); }
        // A failed or rejected download leaves no partial file and does not replace the earlier
        // one.
        EXPECT_EQ(files_in(drive_c() + "/ridor").size(), c.earlier_file ? 1u : 0u) << "no temporary file left";
        make_card(*w);
        if (!c.earlier_file) {
            // The empty matrix: every colour of the field is a shade of its grey.
            for (long colour : frame_test::colours_of(w->colour_field)) ASSERT_TRUE(is_grey(colour)) << colour;
        }
        // The band's two corners match, so the greeting band is drawn even without a matrix.
        EXPECT_EQ(pixel(w->canvas, 31, 580), pixel(w->canvas, 769, 565)) << "the greeting band is drawn";
    }
}

TEST_F(Festrel, NamesSeedTheGeneratorAndAreAskedAgainWhenTooLong) {
    auto w = open();
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        std::string codes;  // the joined names' one-byte codes
        size_t boxes;
    };
    const std::string fifty(50, 'a');
    std::string fifty_c;  // 50 characters of two bytes each in UTF-8
    for (int k = 0; k < 50; ++k) fifty_c += "č";
    // Names over 100 characters together are asked again, so "101, then short" shows four boxes
    // and only the second pair counts. Length is counted in characters, so 50 two-byte characters
    // plus 50 letters pass.
    const Case cases[] = {
        {"both cancelled", {"", ""}, "", 2},
        {"FRIEND, SENDER", {"FRIEND", "SENDER"}, "FRIENDSENDER", 2},
        {"swapped", {"SENDER", "FRIEND"}, "SENDERFRIEND", 2},
        {"one letter's case", {"fRIEND", "SENDER"}, "fRIENDSENDER", 2},
        {"100 together", {fifty, fifty}, fifty + fifty, 2},
        {"101, then short", {fifty + "b", fifty, "Ana", "Bor"}, "AnaBor", 4},
        {"code page bytes", {"čŠ", "€日"}, "\xe8\x8a\x80?", 2},
        {"100 characters counted as characters", {fifty_c, fifty}, std::string(50, '\xe8') + fifty, 2},
        {"101 characters", {fifty_c + "b", fifty, "", ""}, "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.asked.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        w->ask_seed_names();
        ASSERT_EQ(dialogs.asked.size(), c.boxes);
        // Recomputes the expected seed: each code adds itself plus the length, and the generator
        // is reseeded with 4396645 + length * sum; the draw taken after asking must match the next
        // draw after this reseed.
        const float drawn = rt::rnd();
        double sum = 0;
        const double length = static_cast<double>(c.codes.size());
        for (unsigned char code : c.codes) sum += code + length;
        name_seed::reseed(4396645 + length * sum);
        EXPECT_EQ(drawn, rt::rnd());
        // text_codes is indexed from 1.
        for (size_t k = 1; k <= c.codes.size(); ++k)
            EXPECT_EQ(w->text_codes[k], static_cast<unsigned char>(c.codes[k - 1])) << k;
        EXPECT_EQ(w->t, w->t4 + w->t5);
    }
    // The seeds as the names give them: equal when swapped, 32 L apart for one letter's case.
    auto seed_of = [&](std::string a, std::string b) {
        dialogs.answers = {a, b};
        w->ask_seed_names();
        return rt::rnd();
    };
    // Swapping the names keeps the same codes and length, so the sum and the seed are equal.
    EXPECT_EQ(seed_of("FRIEND", "SENDER"), seed_of("SENDER", "FRIEND"));
    // 'f' is 32 above 'F', so with length 12 the seed rises by 32 * 12 = 384.
    name_seed::reseed(name_seed::seed_of_codes("FRIENDSENDER") + 32 * 12);
    const float lower = rt::rnd();
    EXPECT_EQ(seed_of("fRIEND", "SENDER"), lower);
}

TEST_F(Festrel, NameBoxesAndWaitText) {
    {
        const festrel::Edition* e = &festrel::slovene_edition();
        auto w = open(*e);
        dialogs.asked.clear();
        dialogs.answers = {"A", "B"};
        w->ask_seed_names();
        ASSERT_EQ(dialogs.asked.size(), 2u);
        // Both prompts end with the same second edition text after a carriage return.
        EXPECT_EQ(dialogs.asked[0].prompt, e->t1 + "\r" + e->t2);
        EXPECT_EQ(dialogs.asked[1].prompt, e->t3 + "\r" + e->t2);
        for (const auto& box : dialogs.asked) {
            EXPECT_EQ(box.title, e->name);
            EXPECT_EQ(box.def, "");
            EXPECT_EQ(box.x_twips, 500);
        }
        // The Slovene boxes stack at y 3000 and 6000, both at x 500.
        EXPECT_EQ(dialogs.asked[0].y_twips, 3000);
        EXPECT_EQ(dialogs.asked[1].y_twips, 6000);
        // The wait text, black on the cleared card, from (300, 300).
        std::set<long> near_text;
        for (int y = 300; y < 325; ++y)
            for (int x = 300; x < 480; ++x) near_text.insert(pixel(w->canvas, x, y));
        // Black text appears near (300, 300), and the pixel just above and left of it stays
        // background.
        EXPECT_TRUE(near_text.count(0));
        EXPECT_EQ(pixel(w->canvas, 299, 299), kBackground);
    }
}

TEST_F(Festrel, SkyFadesFromNightIntoTheWarpedPictureInTheSecondPass) {
    auto w = open();
    // A flat source: wherever the warp reads, it reads this colour.
    constexpr double kSource[3] = {205, 110, 50};
    w->deform_source.set_back_color(rt::rgb(205, 110, 50));
    w->r1 = w->r2 = w->r3 = 50;
    w->dfi1 = w->dfi2 = w->dfi3 = 1e-5;
    struct Case {
        double row, pass, weight;  // weight of the night colour
    };
    // Pass 1 gives night above row 90 and the source from 90 on. Pass 2 keeps night through 90,
    // then fades linearly to none at 390: weight (390 - row) / 300, so row 240 gives 0.5 and row
    // 330 gives 0.2.
    const Case cases[] = {{1, 1, 1}, {89, 1, 1}, {90, 1, 0}, {300, 1, 0}, {1, 2, 1}, {89, 2, 1},
                          {90, 2, 1}, {240, 2, 0.5}, {330, 2, 0.2}, {390, 2, 0}, {599, 2, 0}};
    const double night[3] = {5, 10, 150};
    for (const Case& c : cases) {
        w->i = 400;
        w->j = c.row;
        w->deform = c.pass;
        w->warp_card_pixel();
        long expected = 0;
        // Builds blue * 65536 + green * 256 + red with each channel rounded; at row 240 red is 205
        // * 0.5 + 5 * 0.5 = 105.
        for (int k = 2; k >= 0; --k)
            expected = expected * 256 + std::lrint(kSource[k] * (1 - c.weight) + night[k] * c.weight);
        EXPECT_EQ(pixel(w->work_canvas, 400, static_cast<int>(c.row)), expected) << c.row << " pass " << c.pass;
        // Only the second pass writes the card.
        EXPECT_EQ(pixel(w->canvas, 400, static_cast<int>(c.row)), c.pass == 2 ? expected : kBackground) << c.row;
    }
}

TEST_F(Festrel, StarRuleOverEveryDraw) {
    auto w = open();
    struct Case {
        double row;
        int hits;  // of the 10000 draws
    };
    // The count falls in steps: equal at rows 90 and 128, lower from 129 on.
    for (const Case& c : {Case{20, 24}, {90, 9}, {128, 9}, {129, 4}, {289, 4}}) {
        int hits = 0;
        for (double q = 1; q <= 10000; ++q) hits += w->star_due(q, c.row);
        EXPECT_EQ(hits, c.hits) << "row " << c.row;
    }
}

TEST_F(Festrel, StarMarksStayOffTheEdges) {
    auto w = open();
    struct Case {
        double i, j;
        bool drawn;
    };
    // Bases at row 20 and in columns 15 to 785 draw marks; row 19 and columns 14 and 786 do not.
    const Case cases[] = {{400, 19, false}, {400, 20, true}, {14, 100, false}, {15, 100, true},
                          {785, 100, true}, {786, 100, false}};
    for (const Case& c : cases) {
        w->canvas.cls();
        w->i = c.i;
        w->j = c.j;
        w->draw_star_marks();
        const std::set<long> colours = frame_test::colours_of(w->canvas);
        EXPECT_EQ(colours.count(kStarLight), c.drawn ? 1u : 0u) << c.i << "," << c.j;
        if (!c.drawn) continue;
        // A sparkle 15 rows up: arms of 10 each way, the flanks one pixel inside their tips.
        const int x = static_cast<int>(c.i), y = static_cast<int>(c.j) - 15;
        for (const auto& [dx, dy] : {std::pair{0, 10}, {10, 0}, {-10, 0}, {0, 0}, {2, 2}, {-2, -2}, {1, -1}})
            if (w->canvas.inside(x + dx, y + dy)) {
                EXPECT_EQ(pixel(w->canvas, x + dx, y + dy), kStarLight) << dx << "," << dy;
            }
        for (const auto& [dx, dy] : {std::pair{0, 11}, {11, 0}, {9, 1}, {5, 5}, {-5, -5}})
            EXPECT_EQ(pixel(w->canvas, x + dx, y + dy), kBackground) << dx << "," << dy;
    }
}

TEST_F(Festrel, WarpWritesNightAboveRow90AndLeavesRowAndColumnZero) {
    auto w = open();
    // Runs the field, the strokes, the copy into deform_source and the warp, without balls, tree
    // or greeting.
    warp_only(*w);
    for (int y = 1; y < 90; ++y)
        for (int x = 1; x < 800; ++x) {
            const long c = pixel(w->canvas, x, y);
            // Rows 1 to 89, from column 1, hold only night or star light.
            ASSERT_TRUE(c == kNight || c == kStarLight) << x << "," << y << ": " << c;
        }
    // Column 0 is never written by the warp.
    for (int y = 0; y < 600; ++y) ASSERT_EQ(pixel(w->canvas, 0, y), kBackground) << y;
    // Stars of rows 20 to 24 reach the top row; nothing else writes it.
    for (int x = 0; x < 800; ++x) {
        const long c = pixel(w->canvas, x, 0);
        ASSERT_TRUE(c == kBackground || c == kStarLight) << x;
    }
    // deform ends at 2, so the warp ran both passes.
    EXPECT_EQ(w->deform, 2);
    // Below row 390 the card is the warped picture: the work canvas without star marks.
    for (int y = 390; y < 600; y += 7)
        for (int x = 1; x < 800; x += 5) ASSERT_EQ(pixel(w->canvas, x, y), pixel(w->work_canvas, x, y));
}

TEST_F(Festrel, TreeApexAndNeedleStarsInsideTheTriangle) {
    auto w = open();
    make_card(*w);  // a colour field to read ornaments from
    for (int round = 0; round < 3; ++round) {
        w->canvas.set_back_color(rt::rgb(255, 255, 255));
        // The tree's frame from the generator's next two draws.
        rt::Random twin = rt::rng();
        // h lies between 490 and 530, so top lies between 70 and 110; a draw of 0.5 gives h 510
        // and top 90.
        const double h = 600 - (twin.rnd() * 40.0 + 70), top = 600 - h;
        // The axis c lies between 100 and 700.
        const double c = 600 * static_cast<double>(twin.rnd()) + 100;
        ASSERT_GE(top, 70);
        ASSERT_LE(top, 110);
        w->draw_decorations();
        int highest = 600;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                if (pixel(w->canvas, x, y) == rt::rgb(255, 255, 255)) continue;
                highest = std::min(highest, y);
                // Needles reach 34 pixels, ornaments 31, beyond the points inside the triangle.
                const double reach = std::max(0.0, y - top) / 4 + 36;
                ASSERT_LE(std::fabs(x - c), reach) << x << "," << y;
                ASSERT_GE(y, top - 36) << x << "," << y;
            }
        // Some non-white pixel lies within 40 rows below the apex.
        EXPECT_LT(highest, top + 40) << "stars near the apex";
    }
}

TEST_F(Festrel, GreetingLineAndBand) {
    auto w = open();
    struct Case {
        std::string friend_name, own_name, line;
    };
    // The web address follows the loopback server's URL, so the expected lines are built from it.
    const std::string web = rt::web_address();
    const Case cases[] = {
        {"FRIEND", "SENDER", "dragi/a FRIEND, veliko sreče v novem letu 2024 SENDER" + std::string(27, ' ') + web},
        {"", "", "dragi/a , veliko sreče v novem letu 2024 " + std::string(27, ' ') + web},
    };
    for (const Case& c : cases) {
        make_card(*w, c.friend_name, c.own_name);
        EXPECT_EQ(w->greeting_text(), c.line);
        // The band: columns 30 to 770 over rows 560 to 585, lighter than 290 in channel sum.
        const long band = pixel(w->canvas, 30, 560);
        EXPECT_EQ(pixel(w->canvas, 770, 585), band);
        EXPECT_NE(pixel(w->canvas, 29, 570), band);
        EXPECT_GE(w->re + w->gr + w->bl, 500);
        // The band's pixel matches the colour kept in re, gr and bl.
        EXPECT_EQ(band, rt::rgb(static_cast<int>(w->re), static_cast<int>(w->gr), static_cast<int>(w->bl)));
        // Black text from (40, 563).
        std::set<long> text;
        for (int y = 563; y < 580; ++y)
            for (int x = 40; x < 100; ++x) text.insert(pixel(w->canvas, x, y));
        EXPECT_TRUE(text.count(0));
    }
}

TEST_F(Festrel, AllBlackMatrixStillEndsWithTheBrightestColourRead) {
    matrix_body = card_test::bmp_bytes(card_test::fixture_matrix(true));
    auto w = open();
    make_card(*w);
    // Nothing in the field reaches a channel sum of 290: the band is the brightest grey read.
    const long band = pixel(w->canvas, 31, 570);
    // Even an all-black matrix gives a grey band whose channel lies between 71 and 138.
    EXPECT_TRUE(is_grey(band));
    EXPECT_GT(band & 0xff, 70);
    EXPECT_LE(band & 0xff, 138);
}

TEST_F(Festrel, SameNamesGiveTheSameCard) {
    auto w = open();
    // A fixed web address keeps the hash independent of the server's port.
    const rt::doubles::ScopedEnv web_address("RIDOR_WEB_ADDRESS", "www.orvikdrevan.example");
    make_card(*w);
    const uint64_t first = card_test::picture_hash(w->canvas);
    // Swapped names give the same seed, but the greeting differs.
    make_card(*w, "SENDER", "FRIEND");
    const uint64_t swapped = card_test::picture_hash(w->canvas);
    // Repeating the first names after another card reproduces it, so no drawing state carries over
    // between cards.
    make_card(*w);
    EXPECT_EQ(card_test::picture_hash(w->canvas), first);
    EXPECT_NE(swapped, first) << "the greeting shows the names swapped";
    EXPECT_EQ(first, 2956013183261315364u) << "golden";
}

TEST_F(Festrel, SaveWritesTheCardAndSavingItAgainRewritesItsFile) {
    auto w = open();
    // Before "new": the empty card.
    w->Command4_Click();
    const std::string first = ridor_file("GREETINGS20260201090503.bmp");
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(first), "BMP"));
    EXPECT_EQ(saved.size(), QSize(800, 600));
    // The card saved before "new" is all background, 240 in each channel.
    EXPECT_EQ(saved.pixel(400, 300) & 0xffffffu, 0xf0f0f0u);

    make_card(*w);
    w->Command4_Click();
    // The second save of the same card rewrites "-2" and adds no third file.
    w->Command4_Click();
    // A new card in the same second goes beside the empty one; saved again, it rewrites its own file.
    const std::string second = ridor_file("GREETINGS20260201090503-2.bmp");
    ASSERT_TRUE(saved.load(QString::fromStdString(second), "BMP"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w->canvas.image());
    EXPECT_EQ(files_in(drive_c() + "/ridor"),
              (std::set<std::string>{"webmatrika.jpg", "GREETINGS20260201090503.bmp", "GREETINGS20260201090503-2.bmp"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Festrel, FailingSaveIsReportedAndTheProgramGoesOn) {
    auto w = open();
    fs::remove_all(drive_c() + "/ridor");
    // A file where the folder should be makes the save fail.
    std::ofstream(drive_c() + "/ridor") << "a file where the folder was";
    w->Command4_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("GREETINGS20260201090503.bmp"), std::string::npos) << dialogs.messages[0];
    make_card(*w);
    // Drawing goes on after the failure, band included.
    EXPECT_EQ(pixel(w->canvas, 31, 580), pixel(w->canvas, 769, 565));
}

TEST_F(Festrel, MailSendsTheCardFileOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // after the names
        int exit_code;
        bool folder_ok;
        bool sent;
        size_t boxes;  // address and message boxes shown
    };
    // A card that cannot be written is reported before any box is asked, and a cancelled address
    // stops after one box.
    const Case cases[] = {
        {"sent", {"friend@example.org", "Srecno!"}, 0, true, true, 2},
        {"empty message", {"friend@example.org", ""}, 0, true, true, 2},
        {"address cancelled", {"", "Srecno!"}, 0, true, false, 1},
        {"card not written", {"friend@example.org", "Srecno!"}, 0, false, false, 0},
        {"mail program fails", {"friend@example.org", "Srecno!"}, 1, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::doubles::CapturedMail mail(c.exit_code);
        auto w = open();
        // Only the first case draws a card; the others mail the empty card.
        if (&c == &cases[0]) make_card(*w);  // the others mail the empty card, as the command allows
        if (!c.folder_ok) {
            fs::remove_all(drive_c() + "/ridor");
            std::ofstream(drive_c() + "/ridor") << "a file where the folder was";
        }
        dialogs.asked.clear();
        dialogs.messages.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        w->Command3_Click();
        ASSERT_EQ(dialogs.asked.size(), c.boxes);
        if (c.boxes > 0) {
            EXPECT_EQ(dialogs.asked[0].title, "E-NASLOV PRIJATELJA/PRIJATELJICE");
            EXPECT_EQ(dialogs.asked[0].prompt, " ");
            EXPECT_EQ(std::pair(dialogs.asked[0].x_twips, dialogs.asked[0].y_twips), std::pair(4500, 5000));
        }
        if (c.boxes > 1) { EXPECT_EQ(dialogs.asked[1].title, "SPOROCILO PRIJATELJU/PRIJATELJICI"); }
        if (c.sent) {
            EXPECT_TRUE(dialogs.messages.empty());
            ASSERT_EQ(mail.count(), 1);
            const auto m = mail.message(0);
            EXPECT_EQ(m.headers.at("to"), c.answers[0]);
            EXPECT_EQ(m.headers.at("subject"), "greetings");
            EXPECT_EQ(m.text(), c.answers[1]);
            ASSERT_EQ(m.attachments().size(), 1u);
            const std::string card = ridor_file("GREETINGS20260201090503.bmp");
            // The attachment is exactly the saved card file, which matches the canvas.
            EXPECT_EQ(m.attachments()[0].data, frame_test::file_bytes(card));
            QImage written;
            ASSERT_TRUE(written.load(QString::fromStdString(card), "BMP"));
            EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), w->canvas.image());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u) << "says why nothing was sent";
            EXPECT_EQ(dialogs.messages[0].rfind("The greeting was not sent", 0), 0u) << dialogs.messages[0];
            // When it fails, the mail program may have been called once; otherwise it is never
            // called.
            EXPECT_LE(mail.count(), c.exit_code == 0 ? 0 : 1);
        }
        fs::remove_all(drive_c() + "/ridor");
    }
}

TEST_F(Festrel, NestedNewDuringTheWarpMakesACardAndTheOuterOneGoesOn) {
    auto w = open();
    bool nested_done = false;
    // Yields: 300 ellipses, 20 walks, then one per warp column.
    rt::doubles::RunAtYield nested(400, [&] {
        dialogs.answers = {"Ana", "Bor"};
        w->Command2_Click();
        nested_done = true;
    });
    dialogs.answers = {"FRIEND", "SENDER"};
    w->Command2_Click();
    EXPECT_TRUE(nested_done);
    // Two name boxes for each card, outer and nested.
    EXPECT_EQ(dialogs.asked.size(), 4u);
    // The outer card ends with the nested card's names in its greeting.
    EXPECT_EQ(w->t4, "Ana");
    EXPECT_EQ(pixel(w->canvas, 31, 580), pixel(w->canvas, 769, 565));
}

TEST_F(Festrel, ExitDuringAStalledStartUpDownloadEndsAtOnce) {
    // One byte, then nothing for 30 s: without yields start-up would sit in the transfer until its time limit.
    server.emplace([](const std::string&) {
        rt::testing::LoopbackHttpServer::Response r;
        r.body = std::string(1000, 'x');
        r.stall_after = 1;
        r.stall_ms = 30000;
        return r;
    });
    web.emplace("RIDOR_WEB_ADDRESS", server->url(""));
    // The death test runs in a fresh process with a temporary folder of its own: where the moment of the click is
    // written down is handed over in the environment (the clock is the system's monotonic one).
    setenv("FESTREL_CLICK_FILE", (drive_c() + "/click-time").c_str(), 0);
    const std::string click_file = std::getenv("FESTREL_CLICK_FILE");
    // The exit comes once by closing the window and once by a queued click on the exit button.
    for (const bool close_control : {false, true}) {
        EXPECT_EXIT(
            {
                festrel::Form1 w;
                // the click reaches the program through its own event queue, as a user's would
                rt::doubles::RunAtYield press(3, [&] {
                    // At yield 3 the download is stalled; the moment is written down before the
                    // click is sent.
                    test_support::note_click_time(click_file);
                    if (close_control) w.form.widget()->close();
                    else QMetaObject::invokeMethod(w.Command1, "click", Qt::QueuedConnection);
                });
                w.Form_Load();
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        // The exit must come within a second of the click, far short of the 30 s stall.
        EXPECT_TRUE(test_support::ended_within_a_second_of_click(click_file, test_support::ClickClock::now()))
            << close_control;
    }
    // Unset so that later tests do not inherit the path.
    unsetenv("FESTREL_CLICK_FILE");
}

TEST_F(Festrel, ExitWhileTheCardIsDrawnEndsAtOnce) {
    // An exit click at yield 500 inside "new" must end the process with code 0.
    EXPECT_EXIT(
        {
            auto w = open();
            rt::doubles::RunAtYield exit_now(500, [&] { w->Command1_Click(); });
            make_card(*w);
        },
        ::testing::ExitedWithCode(0), "");
}
