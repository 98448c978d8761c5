// The real input box, driven from inside its own modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "platform/form.h"

using namespace rt;

namespace {
// What the open input box showed before it was answered. It is read inside the modal loop and
// checked after input_box returns.
struct Seen {
    QString label;
    QPoint pos;
    QString title, value;
};

// Answers the next input box: types `answer` and presses OK, or cancels when `ok` is false.
void answer_next_box(Seen& seen, bool ok, const QString& answer) {
    // A zero-delay single shot fires only when an event loop runs, here the modal loop that
    // input_box enters, so the dialog is already the active modal widget. Capturing seen by
    // reference holds because input_box blocks until the box is answered.
    QTimer::singleShot(0, [&seen, ok, answer] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen.label = d->labelText();
        // When the dialog has a QLabel child, its text replaces labelText as the label seen.
        if (auto* l = d->findChild<QLabel*>()) seen.label = l->text();
        seen.pos = d->pos();
        seen.title = d->windowTitle();
        seen.value = d->textValue();
        if (ok) {
            d->setTextValue(answer);
            d->accept();
        } else {
            d->reject();
        }
    });
}
}  // namespace

TEST(InputBox, PromptLinesPlaceAnswerAndCancel) {
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    struct Case {
        std::string prompt;
        QString label;
        int x_twips, y_twips;
        bool ok;
        std::string answer;
    };
    // Prompts break lines with \r or \r\n, and the expected label shows each break as one \n. The
    // third case confirms with an empty answer, so OK and cancel both give an empty string there.
    const Case cases[] = {
        {"your name\rand your friend's", "your name\nand your friend's", 4500, 3000, true, "Ana \xC4\x8C"},
        {"one\r\ntwo\rthree", "one\ntwo\nthree", 1500, 750, false, ""},
        {"e-mail", "e-mail", 0, 15, true, ""},
    };
    for (const Case& c : cases) {
        Seen seen;
        answer_next_box(seen, c.ok, QString::fromStdString(c.answer));
        const std::string got = input_box(c.prompt, "VNESI", "def", c.x_twips, c.y_twips);
        EXPECT_EQ(got, c.ok ? c.answer : "") << c.prompt;
        EXPECT_EQ(seen.label, c.label);
        // Twips divided by 15 give pixels from the primary screen's top-left corner, so 4500 and
        // 3000 place the box at +300, +200, and 15 twips move it 1 pixel.
        EXPECT_EQ(seen.pos, origin + QPoint(c.x_twips / 15, c.y_twips / 15));
        EXPECT_EQ(seen.title, "VNESI");
        EXPECT_EQ(seen.value, "def");
    }
}
