// What each program on the frame must do through it: open, draw a picture on
// "new", sign, save, print and mail it, and end at once on "exit" while drawing.
// Call from a frame_test::FrameTest (fixed clock, temporary drive C:).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/testing/doubles.h"
#include "platform/testing/output_doubles.h"

namespace frame_program_check {

// An attachment's bytes, whether the parsed message lists parts or pointers to them.
inline const QByteArray& data_of(const rt::doubles::MailMessage::Part& part) { return part.data; }
inline const QByteArray& data_of(const rt::doubles::MailMessage::Part* part) { return part->data; }

template <class Window>
void opens_draws_and_outputs(const std::string& ridor_folder, double delaj_after_picture) {
    rt::doubles::ScriptedDialogs dialogs({"friend@example.org", "Lep pozdrav"});
    rt::doubles::PrintedPdf pdf;
    rt::doubles::CapturedMail mail;
    Window w;
    w.Form_Load();
    EXPECT_TRUE(w.form.widget()->isVisible());
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), w.caption);

    w.Command2_Click();
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    EXPECT_EQ(w.delaj, delaj_after_picture);
    constexpr long white = rt::rgb(255, 255, 255);
    for (const auto& [x, y] : {std::pair{10, 560}, {420, 585}, {575, 560}, {790, 585}})
        EXPECT_EQ(frame_test::pixel(w.canvas, x, y), white) << x << "," << y;
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 20u) << "a flat or black picture";

    w.Command4_Click();
    const std::string file = ridor_folder + "/" + w.imeslike;
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(file), "BMP")) << file;
    EXPECT_EQ(saved.size(), QSize(796, 596));
    EXPECT_EQ(saved.pixel(10, 570) & 0xffffff, 0xffffffu);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              w.canvas.image().copy(0, 0, w.canvas.width(), w.canvas.height()));

    w.Command3_Click();
    EXPECT_TRUE(pdf.exists());
    const auto placed = pdf.placement();
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->image_width, 796);
    EXPECT_NEAR(placed->width, 11250 / 20.0, 0.01);
    EXPECT_EQ(w.sir2, 800);

    w.Command5_Click();
    ASSERT_EQ(mail.count(), 1);
    const std::string sent = mail.raw(0);
    for (const std::string& part : {std::string("friend@example.org"), std::string("slika"), w.imeslike})
        EXPECT_NE(sent.find(part), std::string::npos) << part;
    const auto message = mail.message(0);
    EXPECT_EQ(message.headers.at("to"), "friend@example.org");
    ASSERT_EQ(message.attachments().size(), 1u);
    EXPECT_EQ(data_of(message.attachments()[0]), frame_test::file_bytes(file));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// "exit" at the given yield of a picture (counted from "new") ends the program
// there and then: pressed from a handler in that yield, and clicked for real, the
// click queued in that yield and dispatched by the program's own yield.
template <class Window>
void exit_while_drawing_ends_at_once(long yield) {
    EXPECT_EXIT(
        {
            Window w;
            w.Form_Load();
            rt::doubles::RunAtYield press_exit(yield, [&] { w.Command1_Click(); });
            w.Command2_Click();
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            Window w;
            w.Form_Load();
            rt::doubles::RunAtYield click_exit(yield, [&] {
                QMetaObject::invokeMethod(w.Command1, "click", Qt::QueuedConnection);
                // a short picture could end before the next dispatch: let this very yield
                // dispatch the click
                rt::doubles::wait_until_dispatch_due();
            });
            w.Command2_Click();
            std::_Exit(3);  // the picture finished: the click was never dispatched
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace frame_program_check
