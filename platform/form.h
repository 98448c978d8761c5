// Windows, buttons, picture views, the event pump and dialogs.
//
// A program is one window: buttons and picture views sit at pixel rectangles of
// the program's layout. Handlers run on the one GUI thread; a drawing loop calls
// do_events() to let a click run its handler inside the loop.
#pragma once

#include <QWidget>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/parallel.h"

class QPushButton;

namespace rt {

// Every caption of the suite is drawn in Liberation Sans at this pixel size: the
// largest at which each caption of every window fits its button with the default
// settings.
constexpr int kCaptionPixels = 10;
// Sets a button's caption in the caption face: at kCaptionPixels, or where the text
// would not fit the room the style leaves inside the button, at the largest
// smaller size that fits (for this button alone). A caption is never cut.
void set_caption(QPushButton* button, const std::string& text);

class Picture;

// Mouse button: 1 left, 2 right, 4 middle. Shift: 1 shift, 2 ctrl, 4 alt.
using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

// Shows a Picture with the platform's 2-pixel sunken border and delivers mouse-downs
// in the picture's scale. It never draws into the picture.
class PictureView : public QWidget {
public:
    PictureView(Picture& picture, QWidget* parent);
    Picture& picture() { return *picture_; }
    void set_mouse_down(MouseHandler h) { mouse_down_ = std::move(h); }
    // Repaints when the picture changed since the last paint.
    void refresh(bool now);
    // Paint events handled so far (tests see whether a step painted).
    long paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

    // Converts a press in widget pixels to the coordinates the handler gets.
    virtual void to_handler_coordinates(double& x, double& y) const;

private:
    Picture* picture_;
    MouseHandler mouse_down_;
    long paints_ = 0;
};

class Form {
public:
    explicit Form(const std::string& caption);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QWidget* widget() { return window_; }
    // Controls are created back to front: a later one lies on top of an earlier one.
    // The caption is set as set_caption sets it.
    QPushButton* add_button(const std::string& caption, int left, int top, int width, int height,
                            std::function<void()> on_click);
    // A button whose handler never yields and must work however deep handlers are nested ("exit", "stop"): it is
    // answered even at the nesting cap, where the clicks of other buttons are dropped.
    static void answer_at_any_depth(QPushButton* b);
    // The view's size is the picture's outer size.
    PictureView* add_view(Picture& picture, int left, int top);
    // Opens the window maximized.
    void show();
    // What the window's close control does (default: end the program, as "exit").
    void set_on_close(std::function<void()> h);
    const std::vector<PictureView*>& views() const { return views_; }
    void refresh_views(bool now);

    // The window's own drawing surface: a borderless picture behind all controls
    // over the client area (at least 1024 x 768, as large as the screen's
    // available area, larger if the window grows past it), in pixels. It keeps
    // its drawing over hide/show and resizing.
    Picture& surface() { return *surface_; }
    // Mouse-downs on the window itself (not on a control), x and y in window pixels.
    void set_surface_mouse_down(MouseHandler h);

private:
    QWidget* window_;
    std::unique_ptr<Picture> surface_;
    PictureView* surface_view_ = nullptr;
    std::vector<PictureView*> views_;
};

// ---- the event pump ----------------------------------------------------------
// Dispatches pending events (at most every ~2 ms; `force` dispatches at once), so a
// click runs its handler inside the call. Nesting is capped: at the cap a click
// that would start another nested run (any button but those answered at any depth,
// a mouse-down on a picture) is dropped, and the window's close control still ends
// the program; beyond it the call dispatches nothing. Idle cost: one clock read,
// inline: drawing loops yield at every point.
inline void do_events(bool force = false);
// Repaints changed picture views without dispatching input, at most ~60 times a
// second: for loops that never yield but draw progress marks.
void show_progress();
// Paints every changed view (the surfaces too) and lets window-system events
// (map, expose, resize) through while user input (mouse, keys, close) stays
// queued: for a waiting screen before a computation that does not yield.
void present();
// The waiting form of do_events: dispatches what is pending, else sleeps until
// an event arrives or max_ms pass. Same nesting cap (beyond it, it only sleeps).
// For pauses and back-offs: a waiting program must not spin a core.
void do_events_wait(int max_ms = 10);
// Number of do_events() calls so far, and a hook called with that number on each.
inline long do_events_count();
void set_do_events_hook(std::function<void(long)> hook);
constexpr int kMaxEventNesting = 32;
// handler_generation() (platform/parallel.h) counts the handlers run so far.
// Counts a handler run that does not come through this file's controls. Every handler
// starts with it: it finishes the work out ahead first (finish_ahead_work).
void note_handler_run();
int event_nesting();
// Whether a click dispatched now would nest one run too many (it is then dropped).
bool nesting_full();

namespace detail {
// What a yield counts and reads at every call (GUI thread only).
struct YieldState {
    long calls = 0;
    long long last_dispatch_ns = 0;
    bool hooked = false;
};
extern constinit YieldState yield_state;
// A yield dispatches when this long has passed on coarse_now_ns since the last dispatch.
constexpr long long kDispatchEveryNs = 2000000;
// The time now from the clock the kernel keeps at each tick (a few milliseconds):
// a read costs a few nanoseconds where the precise clock costs tens.
long long steady_now_ns();
inline long long coarse_now_ns() {
    timespec t{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0) return steady_now_ns();
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}
void run_yield_hook();
void dispatch_at_yield(long long now);
}  // namespace detail

inline void do_events(bool force) {
    detail::YieldState& y = detail::yield_state;
    ++y.calls;
    if (y.hooked) detail::run_yield_hook();
    const long long t = detail::coarse_now_ns();
    if (!force && t - y.last_dispatch_ns < detail::kDispatchEveryNs) return;
    detail::dispatch_at_yield(t);
}
inline long do_events_count() { return detail::yield_state.calls; }

// Ends the program at once, from any depth.
[[noreturn]] void end_program(int code = 0);
// While one lives, end_program runs its undo first (latest first): for what must not outlive the program, such as
// the temporary file of a transfer that an "exit" clicked at one of its yields cuts off.
class AtEnd {
public:
    explicit AtEnd(std::function<void()> undo);
    ~AtEnd();
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;

private:
    std::function<void()> undo_;
};

// ---- dialogs ------------------------------------------------------------------
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns "" when cancelled. Position of the box's top-left corner in twips.
    virtual std::string input_box(const std::string& prompt, const std::string& title, const std::string& def,
                                  int x_twips, int y_twips) = 0;
    virtual void message_box(const std::string& text, const std::string& title) = 0;
};
// Replaces the dialogs (tests); nullptr restores the real ones.
void set_dialogs(Dialogs* d);
std::string input_box(const std::string& prompt, const std::string& title, const std::string& def = "",
                      int x_twips = -1, int y_twips = -1);
void message_box(const std::string& text, const std::string& title = "");

}  // namespace rt
