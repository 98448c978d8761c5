/*
 * Drives a FrameWindow subclass through its start-up and button handlers, and checks the window's
 * layout, its three pictures, the yield count of each painting routine, and the files, PDF and
 * mail each output produces. TestWindow replaces the generator with one blue square, plus a red
 * one after a yield when yields is set, and records how often it ran and the delaj flag it found.
 * The dialog, print, mail and yield doubles take the part of the user and the outside world. Saves
 * land in the ridor folder under drive_c(), and every name in these tests is the same one, since
 * the fixture's clock gives one second throughout.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>

#include "frame/frame_window.h"
#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/testing/doubles.h"

using namespace frame;
using frame_test::colours_of;
using frame_test::pixel;
using frame_test::ring_colours;
using frame_test::same_pixels;
using rt::doubles::CapturedMail;
using rt::doubles::PrintedPdf;
using rt::doubles::ScriptedDialogs;

namespace {

// A frame program whose picture is one blue square.
class TestWindow : public FrameWindow {
public:
    // The caption "tester" becomes the window title that the start-up test checks.
    explicit TestWindow(Variant v = {}) : FrameWindow("tester", v) {}
    // start_generation runs before any drawing and sign_image after the last of it, with delaj
    // cleared in between. This lets a test see both the flag Command2_Click set (through
    // delaj_at_start) and its reset.
    void generate_image() override {
        ++runs;
        delaj_at_start = delaj;
        start_generation();
        canvas.box_filled(100, 100, 200, 200, rt::rgb(0, 0, 255));
        if (yields) {
            // With yields set, a RunAtYield handler fired here finds only the blue square drawn.
            // The save-during-drawing test uses this to get its half picture.
            rt::do_events();
            canvas.box_filled(300, 300, 400, 400, rt::rgb(255, 0, 0));
        }
        delaj = 0;
        sign_image();
    }
    // Counts generator calls, so a test can tell whether a handler ran the generator.
    int runs = 0;
    // -1 until the generator first runs.
    double delaj_at_start = -1;
    bool yields = false;  // once, half-way through the picture
};

// True when every element of a is also in b. std::includes needs both ranges sorted, which
// std::set gives. The tests use it to check that every colour seen is among the allowed ones.
bool subset(const std::set<long>& a, const std::set<long>& b) {
    return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

}  // namespace

class Frame : public frame_test::FrameTest {};

TEST_F(Frame, StartUpOpensTheLayoutAndPaintsStripAndColourField) {
    ScriptedDialogs dialogs;
    TestWindow w;
    const long before = rt::do_events_count();
    w.Form_Load();
    // The palette strip accounts for 100 of these yields and the colour field for 200, as the
    // painter tests below count separately.
    EXPECT_EQ(rt::do_events_count() - before, 300);  // one yield per disc and per ellipse

    QWidget* win = w.form.widget();
    EXPECT_EQ(win->windowTitle(), "tester");
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->windowState() & Qt::WindowMaximized);
    struct Button {
        QPushButton* b;
        const char* caption;
        QRect at;
    };
    const Button buttons[] = {
        {w.Command2, "new", {16, 8, 49, 17}},
        {w.Command6, "change palette", {80, 8, 89, 17}},
        {w.Command4, "save C:\\ridor", {184, 8, 97, 17}},
        {w.Command3, "print image", {288, 8, 73, 17}},
        {w.Command5, "send image to a friend", {368, 8, 129, 17}},
        {w.Command1, "exit", {512, 8, 49, 17}},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.b->text(), b.caption);
        EXPECT_EQ(b.b->geometry(), b.at) << b.caption;
    }
    EXPECT_EQ(w.Picture2->geometry(), QRect(16, 32, 800, 600));
    EXPECT_EQ(w.Picture1->geometry(), QRect(16, 32, 800, 600));
    EXPECT_EQ(w.Picture4->geometry(), QRect(840, 32, 40, 600));
    // Later children stack above earlier ones, so the canvas covers the colour field, which has
    // the same geometry.
    EXPECT_GT(win->children().indexOf(w.Picture2), win->children().indexOf(w.Picture1));  // canvas on top
    EXPECT_EQ(&w.Picture2->picture(), &w.canvas);
    EXPECT_EQ(&w.Picture1->picture(), &w.colour_field);
    EXPECT_EQ(&w.Picture4->picture(), &w.palette_strip);

    // Both picture boxes are 800 x 600, and i0, j0 are half of that. delaj 0 means no generation
    // is running.
    EXPECT_EQ((std::array<double, 8>{w.sir1, w.vis1, w.sir2, w.vis2, w.vis4, w.i0, w.j0, w.delaj}),
              (std::array<double, 8>{800, 600, 800, 600, 600, 400, 300, 0}));
    EXPECT_EQ(w.imeslike, "");
    EXPECT_EQ(colours_of(w.canvas), std::set<long>{rt::kDefaultBackColor});  // no picture at start-up
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_GT(colours_of(w.palette_strip).size(), 50u);
    EXPECT_GT(colours_of(w.colour_field).size(), 500u);
    // A spot check that start-up loaded the palette table.
    EXPECT_EQ(w.palette_table(3, 10, 2), 124);
    EXPECT_TRUE(QDir(QString::fromStdString(drive_c() + "/ridor")).exists());

    // Both start-ups share one ScriptedDialogs, so its empty message list covers the first
    // start-up (which made the folder) and the second alike.
    TestWindow again;  // the folder exists now: the same start, no word about it
    again.Form_Load();
    EXPECT_EQ(again.sir1, 800);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Frame, StartUpVariantsSetTheCanvasFill) {
    struct Case {
        StartUp start;
        rt::FillStyle fill;
    };
    // B leaves the canvas fill transparent, while A and C make it solid. All three keep the 800 x
    // 600 sizes.
    for (const Case c : {Case{StartUp::A, rt::FillStyle::Solid}, Case{StartUp::B, rt::FillStyle::Transparent},
                         Case{StartUp::C, rt::FillStyle::Solid}}) {
        TestWindow w(Variant{c.start, StripPainter::Plain, SplitRoutine::Colour});
        w.Form_Load();
        EXPECT_EQ(w.canvas.fill_style, c.fill);
        EXPECT_EQ(w.canvas.outer_width(), 800);  // C sizes them to what they already are
        EXPECT_EQ(w.colour_field.outer_height(), 600);
    }
}

TEST_F(Frame, TheFirstRingOfADiscRoundsHalvesToEven) {
    TestWindow w;
    rt::Picture area(100, 100);
    w.i = 40;
    w.j = 50;
    // Each channel starts 50 above its palette value, and the first ring takes one step of 2.5 off
    // it. The halves then round to even, as the trailing comments show.
    w.re = 207 + 50;  // 254.5 after the first step: shown as 254
    w.gr = 208 + 50;  // 255.5: shown as 255
    w.bl = 0 + 50;    // 47.5: shown as 48
    w.shaded_disc(area, 2.5, 0, 0.8);
    const long want = rt::rgb(254, 255, 48);
    // All three pixels checked, the centre and its right and lower neighbours, carry the first
    // ring's colour.
    EXPECT_EQ(pixel(area, 40, 50), want);
    EXPECT_EQ(pixel(area, 41, 50), want);
    EXPECT_EQ(pixel(area, 40, 51), want);
    EXPECT_EQ(w.nn, 1);  // one step past the last ring
}

TEST_F(Frame, StripPaintersDrawDiscsOfOnePaletteWithTheirStep) {
    struct Case {
        StripPainter painter;
        double step;
    };
    // Plain steps 2.5 per ring and Dark steps 4. Every palette is forced to the single colour 207,
    // 208, 0, so all discs share one ring sequence whatever palette they pick.
    for (const Case c : {Case{StripPainter::Plain, 2.5}, Case{StripPainter::Dark, 4}}) {
        TestWindow w(Variant{StartUp::A, c.painter, SplitRoutine::Colour});
        for (int p = 1; p <= 7; ++p)
            for (int k = 1; k <= 10; ++k) {
                w.palette_table(p, k, 1) = 207;
                w.palette_table(p, k, 2) = 208;
                w.palette_table(p, k, 3) = 0;
            }
        const long before = rt::do_events_count();
        if (c.painter == StripPainter::Dark) w.paint_palette_strip_dark();
        else w.paint_palette_strip();
        EXPECT_EQ(rt::do_events_count() - before, 100);
        // ring_colours gives the colours that rings starting 50 above the forced colour can show
        // with this step. A colour outside that set, other than the untouched background, would
        // mean a disc used another palette or step.
        std::set<long> allowed = ring_colours(257, 258, 50, c.step, 69);
        allowed.insert(rt::kDefaultBackColor);
        const std::set<long> seen = colours_of(w.palette_strip);
        EXPECT_TRUE(subset(seen, allowed));
        EXPECT_GT(seen.size(), 20u);
    }
}

TEST_F(Frame, TheColourFieldIsPaintedThroughTheProgramsSplitRoutine) {
    struct Case {
        SplitRoutine split;
        double lift;
    };
    // The Colour split lifts each channel by 70, as split_colour's tests show, while the Rgb split
    // lifts it by nothing. The field's rings step 1.5.
    for (const Case c : {Case{SplitRoutine::Colour, 70}, Case{SplitRoutine::Rgb, 0}}) {
        TestWindow w(Variant{StartUp::A, StripPainter::Plain, c.split});
        w.sir2 = 800;
        w.vis2 = 600;
        w.vis4 = 600;
        w.palette_strip.set_back_color(rt::rgb(100, 50, 0));
        const long before = rt::do_events_count();
        w.paint_colour_field();
        EXPECT_EQ(rt::do_events_count() - before, 200);
        std::set<long> allowed = ring_colours(100 + c.lift, 50 + c.lift, 0 + c.lift, 1.5, 119);
        allowed.insert(rt::kDefaultBackColor);
        const std::set<long> seen = colours_of(w.colour_field);
        EXPECT_TRUE(subset(seen, allowed));
        // Ring 1 is the lifted back colour less 3 in each channel. Blue is clamped at 0 because
        // the Rgb split's 0 - 3 would be negative.
        EXPECT_TRUE(seen.count(static_cast<long>(rt::RGB(100 + c.lift - 3, 50 + c.lift - 3, std::max(0.0, c.lift - 3)).v)));  // ring 1
    }
}

TEST_F(Frame, AStripReadingOutsideTheStripCountsAsBlack) {
    TestWindow w;
    w.sir2 = 800;
    w.vis2 = 600;
    w.vis4 = 1e7;  // rows far below the strip: Point gives -1
    w.palette_strip.set_back_color(rt::rgb(0, 0, 255));
    w.paint_colour_field();
    // The strip's blue back colour must not reach the field: the only allowed colours are rings
    // built on 70, 70, 70.
    std::set<long> allowed = ring_colours(70, 70, 70, 1.5, 119);
    allowed.insert(rt::kDefaultBackColor);
    EXPECT_TRUE(subset(colours_of(w.colour_field), allowed));
}

TEST_F(Frame, NewSetsTheWorkingFlagAndRunsTheGenerator) {
    TestWindow w;
    w.Form_Load();
    // Command2_Click sets delaj to 1 before the generator runs, and the name comes from the
    // fixture's clock.
    w.Command2_Click();
    EXPECT_EQ(w.runs, 1);
    EXPECT_EQ(w.delaj_at_start, 1);
    EXPECT_EQ(w.delaj, 0);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    EXPECT_EQ(pixel(w.canvas, 5, 5), 0);  // cleared black
    EXPECT_EQ(pixel(w.canvas, 150, 150), rt::rgb(0, 0, 255));
}

TEST_F(Frame, ClearCanvasBlackensTheWholeDrawingArea) {
    TestWindow w;
    w.sir1 = 800;
    w.vis1 = 600;
    w.clear_canvas();
    EXPECT_EQ(colours_of(w.canvas), std::set<long>{0});
    // The column counter ends one past sir1, the last column cleared.
    EXPECT_EQ(w.i, 801);
}

TEST_F(Frame, ChangePaletteRepaintsStripAndColourFieldButNotTheCanvas) {
    TestWindow w;
    w.Form_Load();
    w.Command2_Click();
    // Copies taken before the palette change, to compare against afterwards.
    const rt::Picture canvas = w.canvas, strip = w.palette_strip, field = w.colour_field;
    const long before = rt::do_events_count();
    w.Command6_Click();
    // The same 300 yields as start-up, because both the strip and the field are painted again.
    EXPECT_EQ(rt::do_events_count() - before, 300);
    EXPECT_TRUE(same_pixels(w.canvas, canvas));
    EXPECT_FALSE(same_pixels(w.palette_strip, strip));
    EXPECT_FALSE(same_pixels(w.colour_field, field));
    // The name is unchanged, since changing the palette makes no new picture.
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
}

TEST_F(Frame, OutputsBeforeTheFirstPictureWriteNothingAndSaySo) {
    PrintedPdf pdf;
    CapturedMail mail;
    TestWindow w;
    w.Form_Load();
    // Save, print and send are each tried before any New. Each gives the one message and asks
    // nothing, even though the dialogs hold answers ready.
    for (void (FrameWindow::*handler)() :
         {&FrameWindow::Command4_Click, &FrameWindow::Command3_Click, &FrameWindow::Command5_Click}) {
        ScriptedDialogs dialogs({"friend@example.org", "hello"});
        (w.*handler)();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"no picture yet"});
        EXPECT_TRUE(dialogs.asked.empty());
    }
    // No handler wrote a file, a PDF or a mail.
    EXPECT_TRUE(QDir(QString::fromStdString(drive_c() + "/ridor")).isEmpty());
    EXPECT_FALSE(pdf.exists());
    EXPECT_EQ(mail.count(), 0);
}

// Names have one-second resolution: a save rewrites the file of the picture it
// saved before, and never another picture's file.
TEST_F(Frame, SavesNeverReplaceAnotherPicturesFile) {
    ScriptedDialogs dialogs({"friend@example.org", "hello"});
    CapturedMail mail;
    TestWindow w;
    w.Form_Load();
    const QDir ridor(QString::fromStdString(drive_c() + "/ridor"));
    auto file = [&](const char* name) { return frame_test::file_bytes(ridor_file(name)); };
    auto saved_image = [&](const char* name) {
        QImage img;
        EXPECT_TRUE(rt::load_picture(ridor_file(name), img).ok) << name;
        return img;
    };
    // The canvas image cut to the canvas's own width and height, which is what the saved files are
    // compared with.
    auto canvas_image = [&] { return w.canvas.image().copy(0, 0, w.canvas.width(), w.canvas.height()); };

    // the same picture saved twice: one file, holding what the canvas shows now
    w.Command2_Click();
    w.Command4_Click();
    // Changing the canvas between the two saves shows the second save rewrote the file and did not
    // skip it.
    w.canvas.box_filled(0, 0, 50, 50, rt::rgb(0, 255, 0));
    w.Command4_Click();
    EXPECT_EQ(ridor.entryList(QDir::Files), QStringList{"IMG-20260201090503.bmp"});
    EXPECT_EQ(saved_image("IMG-20260201090503.bmp"), canvas_image());

    // a new picture in the same second has the same name: its save goes to -2
    const QByteArray first = file("IMG-20260201090503.bmp");
    // A second New in the same second gives the same imeslike, yet the save leaves the first
    // file's bytes alone.
    w.Command2_Click();
    w.Command4_Click();
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    EXPECT_EQ(file("IMG-20260201090503.bmp"), first);
    EXPECT_EQ(saved_image("IMG-20260201090503-2.bmp"), canvas_image());

    // a save while the next picture is drawn (the old name still in imeslike) goes
    // to a new file; the finished picture's save rewrites that one
    const QByteArray second = file("IMG-20260201090503-2.bmp");
    w.yields = true;
    QImage half;
    {
        // The save runs at a yield inside Command2_Click. With yields set, generate_image yields
        // between the two squares, so the save catches the picture before the red square.
        rt::doubles::RunAtYield save_now(1, [&] {
            w.Command4_Click();
            half = canvas_image();
        });
        w.Command2_Click();
        EXPECT_TRUE(save_now.ran());
    }
    EXPECT_EQ(file("IMG-20260201090503.bmp"), first);
    EXPECT_EQ(file("IMG-20260201090503-2.bmp"), second);
    // The mid-drawing save went to a third name, leaving the other two files as they were.
    EXPECT_EQ(saved_image("IMG-20260201090503-3.bmp"), half);
    EXPECT_EQ(pixel(w.canvas, 350, 350), rt::rgb(255, 0, 0));  // finished after the save
    // The final save and the mail attachment both use the -3 file, and no fourth file appears.
    w.Command5_Click();  // mail saves first, to the same file, and sends it
    EXPECT_EQ(saved_image("IMG-20260201090503-3.bmp"), canvas_image());
    ASSERT_EQ(mail.count(), 1);
    ASSERT_EQ(mail.message(0).attachments().size(), 1u);
    EXPECT_EQ(mail.message(0).attachments()[0].data, file("IMG-20260201090503-3.bmp"));
    EXPECT_EQ(ridor.entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
}

TEST_F(Frame, AFailedSaveIsReportedAndTheProgramGoesOn) {
    ScriptedDialogs dialogs;
    TestWindow w;
    w.Form_Load();
    w.Command2_Click();
    // A plain file now sits where the folder should be, so the save cannot write. The message must
    // name the full path it tried.
    QDir(QString::fromStdString(drive_c())).rmdir("ridor");
    QFile blocker(QString::fromStdString(drive_c() + "/ridor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    w.Command4_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find(drive_c() + "/ridor/IMG-20260201090503.bmp"), std::string::npos)
        << dialogs.messages[0];
    // After the failed save the handlers still work and the generator runs again.
    w.Command2_Click();  // still working
    EXPECT_EQ(w.runs, 2);
}

TEST_F(Frame, PrintPutsTheSavedPictureAtThePagesTopLeft) {
    ScriptedDialogs dialogs;
    PrintedPdf pdf;
    TestWindow w;
    w.Form_Load();
    w.Command2_Click();
    const rt::Picture shown = w.canvas;
    // Set away from 800 to show that printing sets it back.
    w.sir2 = 123;
    w.Command3_Click();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    const auto p = pdf.placement();
    ASSERT_TRUE(p.has_value());
    // The printed image is 796 x 596, four pixels short of the canvas each way.
    EXPECT_EQ(p->image_width, 796);
    EXPECT_EQ(p->image_height, 596);
    EXPECT_NEAR(p->left, 0, 0.01);
    EXPECT_NEAR(p->top, 0, 0.01);
    // 11250 twips / 20 = 562.5 points wide, and 8437.5 / 20 = 421.875 points high.
    EXPECT_NEAR(p->width, 11250 / 20.0, 0.01);  // twips to points
    EXPECT_NEAR(p->height, 8437.5 / 20.0, 0.01);
    EXPECT_EQ(w.sir2, 800);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ridor_file("IMG-20260201090503.bmp"))));
    // After printing, the canvas holds the saved file as its background yet shows the same pixels.
    EXPECT_FALSE(w.canvas.background().isNull());  // the saved file became the background picture
    EXPECT_TRUE(same_pixels(w.canvas, shown));
}

TEST_F(Frame, SendMailsTheSavedPictureToTheTypedAddress) {
    CapturedMail mail;
    ScriptedDialogs dialogs({"friend@example.org", "Lep pozdrav"});
    TestWindow w;
    w.Form_Load();
    w.Command2_Click();
    w.Command5_Click();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].title, "VNESI E-MAIL NASLOV");
    EXPECT_EQ(dialogs.asked[1].title, "SPOROČILO NASLOVNIKU");
    for (const auto& a : dialogs.asked) {
        EXPECT_EQ(a.prompt, " ");
        EXPECT_EQ(a.def, "");
        // Both input boxes open at the same position in twips, with a blank prompt and no default.
        EXPECT_EQ(a.x_twips, 4500);
        EXPECT_EQ(a.y_twips, 5000);
    }
    ASSERT_EQ(mail.count(), 1);
    const auto m = mail.message(0);
    EXPECT_EQ(m.headers.at("to"), "friend@example.org");
    // Only the typed address receives the mail; there is no copy header.
    EXPECT_EQ(m.headers.count("cc"), 0u);
    EXPECT_EQ(m.headers.at("subject"), "slika");
    EXPECT_EQ(m.text(), "Lep pozdrav");
    const auto att = m.attachments();
    ASSERT_EQ(att.size(), 1u);
    // The attachment is the file the send saved first, byte for byte, under its own name.
    EXPECT_EQ(att[0].data, frame_test::file_bytes(ridor_file("IMG-20260201090503.bmp")));
    EXPECT_EQ(rt::doubles::header_parameter(att[0].headers.at("content-disposition"), "filename"),
              "IMG-20260201090503.bmp");
}

TEST_F(Frame, SendWithoutAnAddressOrWithAFailingMailProgramSaysSo) {
    TestWindow w;
    w.Form_Load();
    w.Command2_Click();
    {
        CapturedMail mail;
        // With no scripted answers, both input boxes come back cancelled.
        ScriptedDialogs dialogs;  // both boxes cancelled
        w.Command5_Click();
        EXPECT_EQ(mail.count(), 0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find("no e-mail address"), std::string::npos) << dialogs.messages[0];
    }
    {
        // A failing mail double, so the send reports that the picture was not sent.
        CapturedMail failing(75);
        ScriptedDialogs dialogs({"friend@example.org", "x"});
        w.Command5_Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find("not sent"), std::string::npos) << dialogs.messages[0];
    }
}

TEST_F(Frame, ExitEndsTheProgramAtOnceEvenDuringStartUpPainting) {
    // The threadsafe style starts the test binary afresh for each death test instead of forking
    // the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestWindow w;
            w.Command1_Click();
        },
        ::testing::ExitedWithCode(0), "");
    // Command1_Click runs at the fifth yield of start-up painting. If Form_Load ever returned,
    // std::exit(3) would end with code 3, so code 0 shows the exit came at once.
    EXPECT_EXIT(
        {
            TestWindow w;
            rt::doubles::RunAtYield at(5, [&] { w.Command1_Click(); });
            w.Form_Load();
            std::exit(3);  // not reached: the start-up never finishes
        },
        ::testing::ExitedWithCode(0), "");
}
