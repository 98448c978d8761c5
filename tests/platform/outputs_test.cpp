/*
 * These tests cover MailItem::send and print_picture. send builds a MIME message and pipes it to
 * the mail program named by RIDOR_SENDMAIL; it refuses bad fields and missing attachments before
 * the program starts, and reports a missing or failing program. CapturedMail records each run:
 * arguments, headers, text and attachments. print_picture places the image on a PDF page in twips,
 * and PrintedPdf reports where it landed. The last test checks that a slow mail program leaves
 * repaints and timers running but holds clicks back until send returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/form.h"
#include "platform/outputs.h"
#include "platform/picture.h"
#include "platform/testing/output_doubles.h"

using namespace rt;
using rt::doubles::CapturedMail;
using rt::doubles::PrintedPdf;
using rt::doubles::ScopedEnv;

namespace {

// The bytes are returned so the caller can keep the exact content it wrote.
QByteArray write_file(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return bytes;
}

QByteArray file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // A file that cannot be opened gives an empty array, so checks on it fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// This item passes every check. The blank cc tests whether it is left out, and the body carries
// non-ASCII text. The attachment must be written into dir before send, or the message is refused
// as missing one.
MailItem filled_item(const QTemporaryDir& dir) {
    MailItem item;
    item.To = "friend@example.org";
    item.cc = " ";
    item.subject = "slika";
    item.body = "Lep pozdrav, čudovita slika!\nDruga vrstica.";
    item.attachments.Add(dir.filePath("IMG-20260201090503.bmp").toStdString());
    return item;
}

}  // namespace

TEST(Mail, SendPipesAMimeMessageWithTheFileAttachedToTheMailProgram) {
    QTemporaryDir dir;
    QByteArray bytes;
    // 7919 is odd, so k * 7919 & 0xff runs through all 256 byte values. The attachment therefore
    // has to survive a binary-safe encoding.
    for (int k = 0; k < 5000; ++k) bytes.append(static_cast<char>((k * 7919) & 0xff));
    write_file(dir, "IMG-20260201090503.bmp", bytes);
    CapturedMail mail;
    const OutputResult r = filled_item(dir).send();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(mail.count(), 1);
    EXPECT_EQ(mail.args(0), (std::vector<std::string>{"-t", "-oi"}));  // program and arguments split on blanks

    const auto m = mail.message(0);
    EXPECT_EQ(m.headers.at("to"), "friend@example.org");
    EXPECT_EQ(m.headers.count("cc"), 0u);  // a blank cc is left out
    EXPECT_EQ(m.headers.at("subject"), "slika");
    EXPECT_EQ(m.text(), "Lep pozdrav, čudovita slika!\nDruga vrstica.");
    const auto att = m.attachments();
    ASSERT_EQ(att.size(), 1u);
    EXPECT_EQ(att[0].data, bytes);
    // The filename parameter holds only the base name, not the temporary folder's path.
    EXPECT_EQ(doubles::header_parameter(att[0].headers.at("content-disposition"), "filename"),
              "IMG-20260201090503.bmp");
}

TEST(Mail, AGivenCopyAddressIsKeptAndAForeignSubjectIsEncoded) {
    QTemporaryDir dir;
    write_file(dir, "IMG-20260201090503.bmp", "BM");
    CapturedMail mail;
    MailItem item = filled_item(dir);
    item.cc = "copy@example.org";
    item.subject = "slika č";
    ASSERT_TRUE(item.send().ok);
    const auto m = mail.message(0);
    EXPECT_EQ(m.headers.at("cc"), "copy@example.org");
    // A subject with non-ASCII text goes out as a MIME encoded-word in UTF-8 with base64; plain
    // ASCII stays as it is.
    EXPECT_EQ(m.headers.at("subject"), "=?UTF-8?B?c2xpa2EgxI0=?=");
}

TEST(Mail, RefusedMessagesNeverReachTheMailProgram) {
    QTemporaryDir dir;
    write_file(dir, "IMG-20260201090503.bmp", "BM");
    struct Case {
        const char* what;
        void (*spoil)(MailItem&);
        const char* reason;
    };
    // Each case spoils one field. A CR or LF in a header field would start a new header line, as
    // the Bcc in the LF case shows. The missing case adds a second attachment that does not exist.
    const Case cases[] = {
        {"empty address", [](MailItem& m) { m.To = ""; }, "no e-mail address"},
        {"blank address", [](MailItem& m) { m.To = "  "; }, "no e-mail address"},
        {"LF in the address", [](MailItem& m) { m.To = "a@b.c\nBcc: all@example.org"; }, "line break"},
        {"CR in the copy", [](MailItem& m) { m.cc = "a@b.c\rX: y"; }, "line break"},
        {"LF in the subject", [](MailItem& m) { m.subject = "slika\n"; }, "line break"},
        {"missing attachment", [](MailItem& m) { m.attachments.Add("/nonexistent/x.bmp"); }, "cannot be read"},
    };
    // A single capture serves all cases, so the final count of 0 proves that no case reached the
    // program.
    CapturedMail mail;
    for (const Case& c : cases) {
        MailItem item = filled_item(dir);
        c.spoil(item);
        const OutputResult r = item.send();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        // Each refusal must give its reason and also say that nothing went out.
        EXPECT_NE(r.error.find("nothing was sent"), std::string::npos) << c.what;
    }
    EXPECT_EQ(mail.count(), 0);
}

TEST(Mail, AMissingOrFailingMailProgramIsReportedNotSent) {
    QTemporaryDir dir;
    write_file(dir, "IMG-20260201090503.bmp", "BM");
    {
        // The error has to name the program that could not be run.
        ScopedEnv env("RIDOR_SENDMAIL", dir.filePath("no-such-sendmail").toStdString() + " -t");
        const OutputResult r = filled_item(dir).send();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("no-such-sendmail"), std::string::npos) << r.error;
    }
    {
        CapturedMail failing(3);
        const OutputResult r = filled_item(dir).send();
        EXPECT_FALSE(r.ok);
        // The test expects a nonzero exit from the mail program to be reported with its status.
        EXPECT_NE(r.error.find("exit status 3"), std::string::npos) << r.error;
    }
    {
        ScopedEnv env("RIDOR_SENDMAIL", "   ");
        // A variable holding only blanks gives no command at all, and send fails instead of using
        // the default.
        EXPECT_EQ(sendmail_command(), std::vector<std::string>{});
        EXPECT_FALSE(filled_item(dir).send().ok);
    }
}

TEST(Mail, TheDefaultMailProgramIsSendmailReadingTheRecipientsFromTheHeaders) {
    // An empty variable selects the default command.
    ScopedEnv env("RIDOR_SENDMAIL", "");
    EXPECT_EQ(sendmail_command(), (std::vector<std::string>{"/usr/sbin/sendmail", "-t", "-oi"}));
}

TEST(Print, ThePictureLandsAtThePagesTopLeftAtTheSizeGivenInTwips) {
    PrintedPdf pdf;
    QImage img(796, 596, QImage::Format_RGB32);
    img.fill(0xff336699);
    // At 20 twips per point, 11250 by 8437.5 twips is 562.5 by 421.875 points.
    const OutputResult r = print_picture(img, 0, 0, 11250, 8437.5);
    ASSERT_TRUE(r.ok) << r.error;
    const auto p = pdf.placement();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->image_width, 796);
    EXPECT_EQ(p->image_height, 596);
    EXPECT_NEAR(p->left, 0, 0.01);
    EXPECT_NEAR(p->top, 0, 0.01);
    EXPECT_NEAR(p->width, 11250 / 20.0, 0.01);  // 20 twips per point
    EXPECT_NEAR(p->height, 8437.5 / 20.0, 0.01);
}

TEST(Print, AnOffsetIsMeasuredFromTheTopLeftCorner) {
    PrintedPdf pdf;
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(0xff000000);
    // At 20 twips per point, offsets 1440 and 720 give 72 and 36 points from the top-left corner,
    // and 2880 by 1440 gives 144 by 72.
    ASSERT_TRUE(print_picture(img, 1440, 720, 2880, 1440).ok);
    const auto p = pdf.placement();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->left, 72, 0.01);
    EXPECT_NEAR(p->top, 36, 0.01);
    EXPECT_NEAR(p->width, 144, 0.01);
    EXPECT_NEAR(p->height, 72, 0.01);
}

TEST(Print, AFileThatCannotBeWrittenIsReported) {
    // RIDOR_PRINT_FILE names the PDF to write. A folder that does not exist makes the write fail,
    // and the error must name the path.
    ScopedEnv env("RIDOR_PRINT_FILE", "/nonexistent-folder/out.pdf");
    QImage img(10, 10, QImage::Format_RGB32);
    const OutputResult r = print_picture(img, 0, 0, 100, 100);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent-folder/out.pdf"), std::string::npos) << r.error;
}

// While a slow mail program runs, the windows keep painting what changes (here a
// timer draws), a click waits until the send is done, and the message arrives.
TEST(Mail, ASlowMailProgramDoesNotStopRepaints) {
    QTemporaryDir dir;
    write_file(dir, "IMG-20260201090503.bmp", "picture");
    // The script copies the message from stdin into the file named by $1, then sleeps 1 s. send
    // therefore lasts at least a second.
    write_file(dir, "slow-mail.sh", "cat > \"$1\"; sleep 1\n");
    const std::string received = dir.filePath("received.eml").toStdString();
    ScopedEnv mailer("RIDOR_SENDMAIL", "/bin/sh " + dir.filePath("slow-mail.sh").toStdString() + " " + received);

    Form form("mail");
    Picture pic(200, 100);
    PictureView* view = form.add_view(pic, 0, 40);
    int clicks = 0;
    QPushButton* button = form.add_button("new", 16, 8, 49, 17, [&] { ++clicks; });
    form.show();
    do_events(true);
    int ticks = 0;
    QTimer timer;
    // Over that second, the 50 ms timer should fire about 20 times, and each tick changes a pixel,
    // so the view has something to repaint.
    QObject::connect(&timer, &QTimer::timeout, [&] { pic.pset(ticks++ % 200, 50, 0); });
    timer.start(50);
    const QPointF at(3, 3);  // a real click: press and release
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
    // A baseline, so that only paints made during send are counted.
    const long before = view->paints();

    const OutputResult r = filled_item(dir).send();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GE(ticks, 10);
    EXPECT_GE(view->paints() - before, 10);
    // The click posted before send stays queued while send runs. The next do_events delivers it.
    EXPECT_EQ(clicks, 0);
    do_events(true);
    EXPECT_EQ(clicks, 1);
    // The received file holds the message that was piped in, recipient included.
    EXPECT_NE(file_bytes(received).indexOf("friend@example.org"), -1);
}
