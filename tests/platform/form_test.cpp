/*
 * These tests cover Form, the nested event loop run by do_events, and the test doubles. A click is
 * queued with Qt::QueuedConnection, so its handler runs only when a later do_events call handles
 * the queue. event_nesting reports how deep those calls are at that moment. kMaxEventNesting caps
 * that depth: at the cap, ordinary clicks are dropped, while buttons marked with
 * answer_at_any_depth and the close control still run. PictureView maps mouse presses to button,
 * shift and picture coordinates, and the doubles script yields and dialogs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/form.h"
#include "platform/picture.h"
#include "platform/testing/doubles.h"

using namespace rt;

TEST(Form, ClickDuringDoEventsRunsItsHandlerInsideTheCall) {
    Form form("test");
    int depth_seen = -1;
    // The handler records the nesting depth at the moment it actually runs.
    QPushButton* b = form.add_button("new", 16, 8, 49, 17, [&] { depth_seen = event_nesting(); });
    form.show();
    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    // Queued, the click has not run yet; it waits for do_events.
    EXPECT_EQ(depth_seen, -1);
    do_events(true);
    EXPECT_EQ(depth_seen, 1);  // ran inside do_events
    // add_button takes x, y, width and height, and uses them unchanged as the geometry.
    EXPECT_EQ(b->geometry(), QRect(16, 8, 49, 17));
}

TEST(Form, NestingIsCapped) {
    Form form("test");
    int max_depth = 0, runs = 0;
    QPushButton* b = nullptr;
    // Each run queues a new click and yields, so every run sits one level deeper than the last
    // until the cap stops the chain.
    b = form.add_button("again", 0, 0, 10, 10, [&] {
        ++runs;
        max_depth = std::max(max_depth, event_nesting());
        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        do_events(true);
    });
    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    do_events(true);
    EXPECT_EQ(max_depth, kMaxEventNesting);
    EXPECT_EQ(runs, kMaxEventNesting);
    // Clears any click still posted so that it cannot run in a later test.
    QCoreApplication::removePostedEvents(nullptr);
}

// At the cap a click that would nest another run is dropped (not kept for later), while "exit" and "stop" are
// still answered, and so is the close control.
TEST(Form, AtTheCapOnlyButtonsAnsweredAtAnyDepthRun) {
    Form form("test");
    int runs = 0, stops = 0, stop_depth = 0, closes = 0;
    QPushButton* stop = form.add_button("stop", 20, 0, 10, 10, [&] {
        ++stops;
        stop_depth = event_nesting();
    });
    // Only the buttons marked here, plus the close control, keep running once the cap is reached.
    Form::answer_at_any_depth(stop);
    form.set_on_close([&] { ++closes; });
    QPushButton* b = nullptr;
    b = form.add_button("again", 0, 0, 10, 10, [&] {
        ++runs;
        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        // Only the run at the cap queues stop and close, and its own do_events then handles them
        // one level deeper.
        if (event_nesting() == kMaxEventNesting) {
            QMetaObject::invokeMethod(stop, "click", Qt::QueuedConnection);
            QMetaObject::invokeMethod(form.widget(), "close", Qt::QueuedConnection);
        }
        do_events(true);
    });
    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    do_events(true);
    EXPECT_EQ(runs, kMaxEventNesting);
    EXPECT_EQ(stops, 1);
    // Stop ran inside the do_events called at the cap, so its depth is the cap plus one.
    EXPECT_EQ(stop_depth, kMaxEventNesting + 1);
    EXPECT_EQ(closes, 1);
    do_events(true);
    EXPECT_EQ(runs, kMaxEventNesting) << "the dropped click stays dropped";
}

TEST(Form, RunAtYieldRunsTheHandlerAtTheKthCall) {
    std::vector<long> at;
    {
        const long start = do_events_count();
        // The hook calls its function on the 3rd do_events after it was made. at records the count
        // since start, so the vector should hold just 3.
        doubles::RunAtYield hook(3, [&] { at.push_back(do_events_count() - start); });
        for (int k = 0; k < 6; ++k) do_events();
        EXPECT_TRUE(hook.ran());
    }
    EXPECT_EQ(at, std::vector<long>{3});
    do_events();
    // Once the hook is destroyed, further yields do not call it.
    EXPECT_EQ(at.size(), 1u);
}

TEST(Form, MouseDownGivesButtonShiftAndPictureCoordinates) {
    Form form("test");
    Picture pic(100, 80);
    PictureView* v = form.add_view(pic, 16, 32);
    EXPECT_EQ(v->geometry(), QRect(16, 32, 100, 80));
    int got_button = 0, got_shift = 0;
    double gx = -1, gy = -1;
    v->set_mouse_down([&](int button, int shift, double x, double y) {
        got_button = button, got_shift = shift, gx = x, gy = y;
    });
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(12, 7), QPointF(12, 7), Qt::RightButton, Qt::RightButton,
                  Qt::ShiftModifier);
    QCoreApplication::sendEvent(v, &e);
    // A right button arrives as 2 and Shift as 1.
    EXPECT_EQ(got_button, 2);
    EXPECT_EQ(got_shift, 1);
    EXPECT_DOUBLE_EQ(gx, 10);  // minus the 2-pixel border
    EXPECT_DOUBLE_EQ(gy, 5);
    // After set_twips, coordinates come in twips. The same press at 10 pixels now reads 150, which
    // is 15 per pixel.
    pic.set_twips();
    QCoreApplication::sendEvent(v, &e);
    EXPECT_DOUBLE_EQ(gx, 150);
}

TEST(Form, CloseControlDoesWhatExitDoes) {
    Form form("test");
    int exits = 0;
    form.set_on_close([&] { ++exits; });
    form.show();
    // close() runs the on_close handler straight away, without going through do_events.
    form.widget()->close();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(form.widget()->isVisible());  // the handler decides; here it did not end
}

TEST(Form, EndProgramFromANestedHandlerEndsTheProcess) {
    // EXPECT_EXIT runs the block in a child process. end_program(0) has to end the process from
    // inside a handler nested in a loop that never returns. _Exit(3) would show up as the wrong
    // code if it came back.
    EXPECT_EXIT(
        {
            Form form("test");
            QPushButton* exit_button = form.add_button("exit", 0, 0, 10, 10, [] { end_program(0); });
            QPushButton* outer = form.add_button("new", 0, 20, 10, 10, [&] {
                QMetaObject::invokeMethod(exit_button, "click", Qt::QueuedConnection);
                for (;;) do_events(true);  // a drawing loop that yields
            });
            QMetaObject::invokeMethod(outer, "click", Qt::QueuedConnection);
            do_events(true);
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Form, ScriptedDialogsAnswerAndRecord) {
    doubles::ScriptedDialogs d({"someone@example.org"});
    EXPECT_EQ(input_box(" ", "VNESI E-MAIL NASLOV", "", 4500, 5000), "someone@example.org");
    // Once the script is used up, input_box answers with an empty string, which is how a cancel
    // looks.
    EXPECT_EQ(input_box(" ", "second"), "");  // script exhausted: cancel
    message_box("no picture yet");
    // Both input_box calls are recorded, the cancelled one too, and message_box goes to messages
    // instead.
    ASSERT_EQ(d.asked.size(), 2u);
    EXPECT_EQ(d.asked[0].title, "VNESI E-MAIL NASLOV");
    EXPECT_EQ(d.asked[0].x_twips, 4500);
    EXPECT_EQ(d.messages, std::vector<std::string>{"no picture yet"});
}
