/*
 * Tests for the output commands of Form1: saving the canvas as a BMP into the "ridor" folder,
 * printing it to PDF, mailing the saved file, and "sav", which writes two fixed JPG paths. Each
 * test drives the form through its command handlers and then checks the files on disk, the PDF and
 * mail doubles, and the dialog messages. flat_picture has to run first, because without a picture
 * every output command only reports "no picture yet". The first save fixes the name in imeslike,
 * and later saves, prints and mails reuse that file.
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

// Returns bare file names, not paths; a folder that does not exist lists as empty, which the
// nothing-written check relies on.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files)) names.push_back(n.toStdString());
    return names;
}

// Both sides of every comparison are converted to RGB32, so a format difference alone never fails
// a check; a file that fails to load gives a null image, which never equals the canvas.
QImage saved_image(const std::string& path) {
    QImage img;
    img.load(QString::fromStdString(path), "BMP");
    return img.convertToFormat(QImage::Format_RGB32);
}

class MorvaloOutputs : public frame_test::ProgramTest<Form1> {
protected:
    // A picture of the background alone: flat but for the band.
    void flat_picture() {
        // Replacing on_kind with a no-op before "new img" leaves a single background colour, so
        // one sample stands for every pixel off the band.
        w.on_kind = [](int) {};
        w.Command6_Click();
    }
    std::string ridor() const { return drive_c() + "/ridor"; }
};

}  // namespace

TEST_F(MorvaloOutputs, BeforeAPictureNothingIsWritten) {
    rt::doubles::PrintedPdf pdf;
    rt::doubles::CapturedMail mail;
    // Save, print, mail and "sav" in turn, each run on a form that has no picture yet.
    for (void (Form1::*command)() : {&Form1::Command3_Click, &Form1::Command11_Click, &Form1::Command12_Click,
                                     &Form1::Command8_Click}) {
        // Cleared per command so each command must raise exactly one message of its own.
        dialogs.messages.clear();
        (w.*command)();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "no picture yet");
    }
    EXPECT_TRUE(files_in(ridor()).empty());
    EXPECT_FALSE(pdf.exists());
    EXPECT_EQ(mail.count(), 0);
    // Nothing asked shows that mail stopped before prompting for an address.
    EXPECT_TRUE(dialogs.asked.empty());
}

// The band: white bars over rows 560..585 at x 10..420 and 575..790, the gap and
// the rest untouched.
TEST_F(MorvaloOutputs, TheBandCarriesTheNameTheSaveUses) {
    // Taken before "new img" so the check below proves the strip is not repainted.
    const QImage strip = w.palette_strip.snapshot();
    flat_picture();
    EXPECT_TRUE(strip == w.palette_strip.snapshot()) << "\"new img\" repainted the strip";
    const long back = frame_test::pixel(w.canvas, 400, 300);
    for (int x : {10, 200, 420, 575, 790})
        for (int y : {560, 585}) EXPECT_EQ(frame_test::pixel(w.canvas, x, y), kWhite) << x << "," << y;
    // Columns 9 and 421 lie just outside the first bar, 574 and 791 just outside the second, and
    // 500 falls in the gap.
    for (int x : {9, 421, 500, 574, 791}) EXPECT_EQ(frame_test::pixel(w.canvas, x, 570), back) << x;
    for (int y : {559, 586}) EXPECT_EQ(frame_test::pixel(w.canvas, 100, y), back) << y;
    // More than two colours means something besides white and background, the band's text, was
    // drawn.
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 2u) << "no ink on the band";

    w.Command3_Click();
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    const std::string file = ridor() + "/" + w.imeslike;
    const QImage img = saved_image(file);
    EXPECT_EQ(img.size(), QSize(800, 600));
    EXPECT_TRUE(img == w.canvas.snapshot().convertToFormat(QImage::Format_RGB32));
}

// "def +" rewarps without the band; saving again rewrites the same file; the next
// picture in the same second goes to "-2".
TEST_F(MorvaloOutputs, SaveRewritesItsOwnFileAndNeverAnotherPicturesFile) {
    // An empty answer list lets "new img" run with its kinds drawn, unlike flat_picture.
    dialogs.answers = {};
    w.Command6_Click();
    w.Command3_Click();
    const std::string file = ridor() + "/" + w.imeslike;
    // "def +" rewarps the canvas without redrawing the band, so (10,560) is no longer white.
    w.Command7_Click();
    EXPECT_NE(frame_test::pixel(w.canvas, 10, 560), kWhite);
    w.Command3_Click();
    EXPECT_EQ(files_in(ridor()).size(), 1u);
    EXPECT_TRUE(saved_image(file) == w.canvas.snapshot().convertToFormat(QImage::Format_RGB32));

    // Kept so the next picture's save can be shown to leave this file untouched.
    const QByteArray first = frame_test::file_bytes(file);
    w.on_kind = [](int) {};
    w.Command6_Click();
    w.Command3_Click();
    EXPECT_EQ(frame_test::file_bytes(file), first);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ridor() + "/IMG-20260201090503-2.bmp")));
}

TEST_F(MorvaloOutputs, PrintAndMailTheSavedFile) {
    rt::doubles::PrintedPdf pdf;
    rt::doubles::CapturedMail mail;
    flat_picture();
    const QImage shown = w.canvas.snapshot();
    w.Command11_Click();
    ASSERT_TRUE(pdf.exists());
    const auto placed = pdf.placement();
    ASSERT_TRUE(placed.has_value());
    // Twips divided by 20 give points: 562.5 by 421.875, the canvas's 4:3 shape.
    EXPECT_NEAR(placed->width, 11250 / 20.0, 0.01);
    EXPECT_NEAR(placed->height, 8437.5 / 20.0, 0.01);
    EXPECT_TRUE(shown == w.canvas.snapshot());

    dialogs.answers = {"friend@example.org", ""};
    w.Command12_Click();
    ASSERT_EQ(mail.count(), 1);
    const auto message = mail.message(0);
    EXPECT_EQ(message.headers.at("subject"), "slika");
    ASSERT_EQ(message.attachments().size(), 1u);
    EXPECT_EQ(message.attachments()[0].data, frame_test::file_bytes(ridor() + "/" + w.imeslike));
    // Mail attaches the file already saved and writes no second one.
    EXPECT_EQ(files_in(ridor()).size(), 1u);
}

TEST_F(MorvaloOutputs, MailAfterAFailedSaveAsksNothingAndSendsNothing) {
    rt::doubles::CapturedMail mail;
    flat_picture();
    // A plain file put where the folder should be makes the save fail.
    QDir(QString::fromStdString(ridor())).removeRecursively();
    QFile blocker(QString::fromStdString(ridor()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.answers = {"friend@example.org", "hi"};
    w.Command12_Click();
    EXPECT_EQ(mail.count(), 0);
    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("ridor"), std::string::npos);
}

// "sav" writes both fixed files; with one folder missing it writes the other and
// says which failed.
TEST_F(MorvaloOutputs, SavWritesBothFixedFilesAndReportsAMissingFolder) {
    flat_picture();
    const std::string first = drive_c() + "/baza-slik/skupina00/slika00.jpg";
    const std::string second = drive_c() + "/drevan-art/slika00.jpg";
    // Only the second target folder exists, so the first write must fail on its own.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(drive_c() + "/drevan-art")));
    w.Command8_Click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(first)));
    EXPECT_TRUE(saved_image(second) == w.canvas.snapshot().convertToFormat(QImage::Format_RGB32));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("baza-slik"), std::string::npos);

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(drive_c() + "/baza-slik/skupina00")));
    dialogs.messages.clear();
    w.Command8_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    // Once both folders exist, both files hold the same bytes.
    EXPECT_EQ(frame_test::file_bytes(first), frame_test::file_bytes(second));
}
