// The window's own surface, the present step and the waiting form of do_events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <ctime>

#include "platform/form.h"
#include "platform/picture.h"
#include "post_click.h"

using namespace rt;

namespace {

// CPU time spent by the calling thread alone, in milliseconds; a wait that truly sleeps adds
// nothing here while wall time keeps growing.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time in milliseconds since t0, read from the steady clock so that changes to the system
// clock cannot shorten or stretch a measured pause.
double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

TEST(Surface, LiesBehindTheControlsAndKeepsItsDrawingOverHideShowAndResizing) {
    Form form("test");
    QPushButton* b = form.add_button("new", 16, 8, 49, 17, [] {});
    Picture& s = form.surface();
    EXPECT_GE(s.width(), 1024);
    EXPECT_GE(s.height(), 768);
    EXPECT_FALSE(s.has_border());
    EXPECT_EQ(s.back_color(), kDefaultBackColor);
    form.show();
    s.line(100, 30, 300, 30, 255);
    s.current_x = 500;
    s.current_y = 600;
    s.print("wait a moment");
    EXPECT_EQ(form.widget()->childAt(20, 10), b);  // controls on top
    QWidget* under = form.widget()->childAt(700, 500);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->geometry().topLeft(), QPoint(0, 0));

    // Taken before the hide, show and resizes; its top-left region must come back pixel for pixel
    // afterwards.
    const QImage drawn = s.snapshot();
    form.widget()->hide();
    form.widget()->show();
    form.widget()->showNormal();
    form.widget()->resize(300, 200);
    do_events(true);
    // Larger than the surface itself, so the surface must grow to cover the window while keeping
    // what was drawn and filling the new area with the back colour.
    form.widget()->resize(s.width() + 200, s.height() + 100);  // past the screen's area: the surface grows
    do_events(true);
    EXPECT_GE(s.width(), form.widget()->width());
    EXPECT_GE(s.height(), form.widget()->height());
    EXPECT_EQ(s.snapshot().copy(0, 0, drawn.width(), drawn.height()), drawn);
    EXPECT_EQ(s.point(200, 30), 255);
    EXPECT_EQ(s.point(s.width() - 1, s.height() - 1), kDefaultBackColor);
    // Near the grown bottom-right corner the widget found is still the surface, so it covers the
    // whole window after growing.
    EXPECT_EQ(form.widget()->childAt(form.widget()->width() - 5, form.widget()->height() - 5), under);
}

TEST(Surface, MouseDownOnTheWindowArrivesInWindowPixels) {
    Form form("test");
    Picture pic(100, 80);
    form.add_view(pic, 200, 100);
    form.show();
    // Twips change the surface's drawing scale, yet gx and gy must still equal the window pixel
    // position of each event.
    form.surface().set_twips();  // the handler still gets pixels
    int button = 0, shift = 0, downs = 0;
    double gx = -1, gy = -1;
    form.set_surface_mouse_down([&](int b, int s, double x, double y) {
        ++downs, button = b, shift = s, gx = x, gy = y;
    });
    QWindow* window = form.widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    struct Case {
        QPointF at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int want_button, want_shift;
        bool on_surface;
    };
    // Right with Ctrl and Shift gives button 2 and shift 3; the third point falls inside the view
    // placed at 200,100 with size 100 by 80, so the surface handler must not run.
    const Case cases[] = {
        {{37, 412}, Qt::LeftButton, Qt::NoModifier, 1, 0, true},
        {{900, 5}, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, 2, 3, true},
        {{250, 140}, Qt::LeftButton, Qt::NoModifier, 0, 0, false},  // on the picture view
    };
    for (const Case& c : cases) {
        downs = 0;
        // Through the window, as the window system delivers it: it finds the widget under the point.
        QMouseEvent e(QEvent::MouseButtonPress, c.at, c.at, window->mapToGlobal(c.at), c.button, c.button, c.mods);
        // sendEvent delivers at once, so downs is already updated when it returns; the release
        // follows so no button is left held for the next case.
        QCoreApplication::sendEvent(window, &e);
        QMouseEvent up(QEvent::MouseButtonRelease, c.at, c.at, window->mapToGlobal(c.at), c.button, Qt::NoButton,
                       c.mods);
        QCoreApplication::sendEvent(window, &up);
        EXPECT_EQ(downs, c.on_surface ? 1 : 0) << c.at.x();
        if (!c.on_surface) continue;
        EXPECT_EQ(button, c.want_button);
        EXPECT_EQ(shift, c.want_shift);
        EXPECT_DOUBLE_EQ(gx, c.at.x());
        EXPECT_DOUBLE_EQ(gy, c.at.y());
    }
}

TEST(Present, PaintsChangedViewsWhileAQueuedClickWaits) {
    Form form("test");
    int clicks = 0;
    QPushButton* b = form.add_button("new", 16, 8, 49, 17, [&] { ++clicks; });
    Picture pic(100, 80);
    PictureView* v = form.add_view(pic, 8, 48);
    form.show();
    do_events(true);
    const long before = v->paints();
    pic.print("wait a moment");
    form.surface().pset(600, 600, 0);
    // The press and release are only queued; present must paint without dispatching them, which is
    // why clicks stays 0.
    post_click(b);
    present();
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(v->paints(), before);
    // Both dirty flags were cleared by present, so nothing is left to paint.
    EXPECT_FALSE(pic.take_dirty());
    EXPECT_FALSE(form.surface().take_dirty());
    do_events(true);  // the click was kept, in order
    EXPECT_EQ(clicks, 1);
}

TEST(DoEventsWait, ReturnsOnAPostedClickAndOtherwiseSleeps) {
    Form form("test");
    int clicks = 0;
    QPushButton* b = form.add_button("continue", 16, 8, 49, 17, [&] { ++clicks; });
    form.show();
    do_events(true);

    // A pause loop: at most a small share of the thread's time is spent on the CPU.
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = thread_cpu_ms();
    long waits = 0;
    // Over 300 ms, fewer than 300 waits and CPU under a fifth of wall time mean each wait blocks
    // about a millisecond or more instead of spinning.
    while (ms_since(t0) < 300) {
        do_events_wait();
        ++waits;
    }
    const double wall = ms_since(t0), cpu = thread_cpu_ms() - cpu0;
    EXPECT_LT(cpu, wall * 0.2) << waits << " waits";
    EXPECT_LT(waits, 300);  // not a spin

    // A click wakes a long wait at once and runs inside it.
    post_click(b);
    t0 = std::chrono::steady_clock::now();
    long calls = do_events_count();
    while (clicks == 0 && ms_since(t0) < 5000) do_events_wait(5000);
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(ms_since(t0), 1000);
    // The click must run within the first wait or two, not after repeated polling.
    EXPECT_LE(do_events_count() - calls, 2);
}

TEST(DoEventsWait, SleepsBeyondTheNestingCap) {
    Form form("test");
    int runs = 0, deepest = 0;
    QPushButton* b = nullptr;
    // Each run queues another click and then waits, so every click runs one nesting level deeper;
    // once kMaxEventNesting is reached, the wait only sleeps, so runs and the deepest level both
    // equal the cap.
    b = form.add_button("again", 0, 0, 10, 10, [&] {
        ++runs;
        deepest = std::max(deepest, event_nesting());
        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        do_events_wait(1);
    });
    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    do_events_wait(1);
    EXPECT_EQ(deepest, kMaxEventNesting);
    EXPECT_EQ(runs, kMaxEventNesting);
    // Drops the click still queued past the cap, so it is not delivered after the form and its
    // button are gone.
    QCoreApplication::removePostedEvents(nullptr);
}
