#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/parallel.h"
#include "platform/picture.h"
#include "platform/vector_state.h"

namespace rt {

// ---- picture view -------------------------------------------------------------

PictureView::PictureView(Picture& picture, QWidget* parent) : QWidget(parent), picture_(&picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::refresh(bool now) {
    if (!picture_->take_dirty()) return;
    if (now) repaint();
    else update();
}

void PictureView::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    const int b = picture_->has_border() ? 2 : 0;
    if (b) {  // sunken border
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setPen(QColor(160, 160, 160));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(105, 105, 105));
        p.drawLine(1, 1, width() - 2, 1);
        p.drawLine(1, 1, 1, height() - 2);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    p.drawImage(b, b, picture_->image(), 0, 0, picture_->width(), picture_->height());
}

void PictureView::mousePressEvent(QMouseEvent* e) {
    if (!mouse_down_ || nesting_full()) return;
    const int b = picture_->has_border() ? 2 : 0;
    int button = 1;
    if (e->button() == Qt::RightButton) button = 2;
    else if (e->button() == Qt::MiddleButton) button = 4;
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    const QPointF pos = e->position();
    double x = pos.x() - b, y = pos.y() - b;
    to_handler_coordinates(x, y);
    auto handler = mouse_down_;  // the handler may replace itself
    note_handler_run();
    handler(button, shift, x, y);
}

void PictureView::to_handler_coordinates(double& x, double& y) const {
    const Picture& pic = *picture_;
    x = pic.scale_left() + x * pic.scale_width() / std::max(1, pic.width());
    y = pic.scale_top() + y * pic.scale_height() / std::max(1, pic.height());
}

// ---- captions ---------------------------------------------------------------------

void set_caption(QPushButton* button, const std::string& text) {
    const QString caption = QString::fromStdString(text);
    button->setText(caption);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = caption;
    if (button->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    QFont f("Liberation Sans");
    for (int px = kCaptionPixels; px >= 1; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        // the ink may reach a pixel past the advance
        const int w = std::max(fm.horizontalAdvance(caption), fm.boundingRect(caption).width());
        if (w <= room.width() && fm.height() <= room.height()) break;
    }
    button->setFont(f);
}

// ---- form -----------------------------------------------------------------------

namespace {
constexpr const char* kAnyDepth = "ridor_answer_at_any_depth";

class FormWindow : public QWidget {
public:
    std::function<void()> on_close = [] { end_program(0); };
    std::function<void(QSize)> on_resize;

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (on_close) {
            note_handler_run();
            on_close();
        }
    }
    void resizeEvent(QResizeEvent*) override {
        finish_ahead_work();  // the surface may be made anew
        if (on_resize) on_resize(size());
    }
};

// The window's surface: handlers get window pixels whatever the picture's scale.
class SurfaceView : public PictureView {
public:
    using PictureView::PictureView;

protected:
    void to_handler_coordinates(double&, double&) const override {}
};

QSize surface_size() {
    QSize s(1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) s = s.expandedTo(screen->availableGeometry().size());
    return s;
}
}  // namespace

Form::Form(const std::string& caption) {
    auto* w = new FormWindow;
    w->setWindowTitle(QString::fromStdString(caption));
    window_ = w;
    // Created first, so every control lies on top of it.
    const QSize s = surface_size();
    surface_ = std::make_unique<Picture>(s.width(), s.height(), false);
    surface_view_ = new SurfaceView(*surface_, window_);
    surface_view_->setGeometry(0, 0, s.width(), s.height());
    surface_view_->show();
    w->on_resize = [this](QSize client) {
        // A window larger than the screen's area (several screens) widens the surface, keeping its drawing.
        const QSize want = QSize(surface_->width(), surface_->height()).expandedTo(client);
        if (want.width() != surface_->width() || want.height() != surface_->height()) {
            surface_->resize(want.width(), want.height());
            surface_view_->resize(want);
        }
    };
    // Without a window manager nothing maximizes: start as large as the screen allows.
    QSize start(1024, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        start = start.expandedTo(screen->availableGeometry().size());
    w->resize(start);
    auto* timer = new QTimer(window_);
    QObject::connect(timer, &QTimer::timeout, [this] { refresh_views(false); });
    timer->start(16);
}

Form::~Form() { delete window_; }

QPushButton* Form::add_button(const std::string& caption, int left, int top, int width, int height,
                              std::function<void()> on_click) {
    auto* b = new QPushButton(window_);
    b->setGeometry(left, top, width, height);
    set_caption(b, caption);
    QObject::connect(b, &QPushButton::clicked, [b, h = std::move(on_click)] {
        if (nesting_full() && !b->property(kAnyDepth).toBool()) return;
        note_handler_run();
        h();
    });
    b->show();
    return b;
}

void Form::answer_at_any_depth(QPushButton* b) { b->setProperty(kAnyDepth, true); }

PictureView* Form::add_view(Picture& picture, int left, int top) {
    auto* v = new PictureView(picture, window_);
    v->setGeometry(left, top, picture.outer_width(), picture.outer_height());
    v->show();
    views_.push_back(v);
    return v;
}

void Form::show() { window_->showMaximized(); }

void Form::set_on_close(std::function<void()> h) { static_cast<FormWindow*>(window_)->on_close = std::move(h); }

void Form::set_surface_mouse_down(MouseHandler h) { surface_view_->set_mouse_down(std::move(h)); }

void Form::refresh_views(bool now) {
    surface_view_->refresh(now);
    for (PictureView* v : views_) {
        // a view's size follows its picture (programs resize pictures at start-up)
        const QSize want(v->picture().outer_width(), v->picture().outer_height());
        if (v->size() != want) v->resize(want);
        v->refresh(now);
    }
}

// ---- event pump -------------------------------------------------------------------

namespace {
struct Pump {
    int depth = 0;
    std::function<void(long)> hook;
    long long last_progress_ns = 0;
};

using detail::coarse_now_ns;
using detail::yield_state;

Pump& pump() {
    static Pump p;
    return p;
}

// Holds back user input that reaches the application as posted events while
// present() lets window-system events through; it is posted again afterwards, in
// its order. (Input from the window system itself stays in its queue.)
class InputHold : public QObject {
public:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            held.emplace_back(receiver, std::unique_ptr<QEvent>(e->clone()));
            return true;
        default:
            return false;
        }
    }
};

void repaint_changed_views() {
    for (QWidget* w : QApplication::topLevelWidgets())
        // PictureView has no meta-object of its own, so findChildren<PictureView*>
        // would hand back every widget; sort them out with a real type test.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (auto* v = dynamic_cast<PictureView*>(c)) v->refresh(true);
}
// The hook stands for handlers run at the yield: like them, it finds no work out
// on the pool that what it changes could be read by.
void run_hook(Pump& p) {
    if (!p.hook) return;
    finish_ahead_work();
    p.hook(yield_state.calls);
}
}  // namespace

namespace detail {
constinit YieldState yield_state;

// The coarse clock's steps are well under the 20 ms within which a click must run.
long long steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void run_yield_hook() { run_hook(pump()); }

// do_events past its clock read, where it is time to dispatch.
void dispatch_at_yield(long long t) {
    Pump& p = pump();
    yield_state.last_dispatch_ns = t;
    if (p.depth > kMaxEventNesting || !QCoreApplication::instance()) return;
    // Work out ahead goes on through a dispatch that runs no handler (a repaint, a
    // timer): a handler finishes it as it starts (note_handler_run).
    ++p.depth;
    QCoreApplication::processEvents();
    // Events posted before an outer dispatch began are not seen again by a nested processEvents (the event
    // dispatcher holds them as already handed over): deliver them here.
    QCoreApplication::sendPostedEvents();
    --p.depth;
    clear_vector_state();
}
}  // namespace detail

void show_progress() {
    Pump& p = pump();
    const long long t = coarse_now_ns();
    if (t - p.last_progress_ns < 16000000) return;
    p.last_progress_ns = t;
    repaint_changed_views();
    clear_vector_state();
}

void present() {
    if (!QCoreApplication::instance()) return;
    finish_ahead_work();
    InputHold hold;
    QCoreApplication::instance()->installEventFilter(&hold);
    constexpr auto flags = QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);  // map, expose, resize first: a view paints only once shown
    repaint_changed_views();
    QCoreApplication::processEvents(flags);
    QCoreApplication::instance()->removeEventFilter(&hold);
    for (auto& [receiver, e] : hold.held)
        if (receiver) QCoreApplication::postEvent(receiver, e.release());
    clear_vector_state();
}

void do_events_wait(int max_ms) {
    Pump& p = pump();
    ++yield_state.calls;
    run_hook(p);
    const int ms = std::max(0, max_ms);
    if (p.depth > kMaxEventNesting || !QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    yield_state.last_dispatch_ns = coarse_now_ns();
    finish_ahead_work();
    // A timer bounds the wait: processing then blocks until it or another event comes.
    static QObject* const waker = new QObject;
    const int timer = waker->startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    ++p.depth;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    --p.depth;
    waker->killTimer(timer);
    clear_vector_state();
}

void set_do_events_hook(std::function<void(long)> hook) {
    yield_state.hooked = static_cast<bool>(hook);
    pump().hook = std::move(hook);
}
int event_nesting() { return pump().depth; }
void note_handler_run() {
    finish_ahead_work();
    ++detail::handler_runs;
}
bool nesting_full() { return pump().depth > kMaxEventNesting; }

namespace {
std::vector<std::function<void()>*>& at_end() {
    static std::vector<std::function<void()>*> undos;
    return undos;
}
}  // namespace

AtEnd::AtEnd(std::function<void()> undo) : undo_(std::move(undo)) { at_end().push_back(&undo_); }

AtEnd::~AtEnd() {
    auto& v = at_end();
    const auto it = std::find(v.rbegin(), v.rend(), &undo_);
    if (it != v.rend()) v.erase(std::next(it).base());
}

void end_program(int code) {
    for (auto& v = at_end(); !v.empty();) {
        std::function<void()>* undo = v.back();
        v.pop_back();
        if (*undo) (*undo)();
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

// ---- dialogs ------------------------------------------------------------------------

namespace {
class QtDialogs : public Dialogs {
public:
    std::string input_box(const std::string& prompt, const std::string& title, const std::string& def, int x_twips,
                          int y_twips) override {
        QInputDialog d;
        d.setWindowTitle(QString::fromStdString(title));
        // A CR, or CR LF, in the prompt breaks the line.
        QString label = QString::fromStdString(prompt);
        label.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        d.setLabelText(label);
        d.setTextValue(QString::fromStdString(def));
        if (x_twips >= 0 && y_twips >= 0) {
            // twips from the screen's top-left corner; a moved dialog is not centred again when shown
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
            d.move(origin + QPoint(x_twips / 15, y_twips / 15));
        }
        if (d.exec() != QDialog::Accepted) return "";
        return d.textValue().toStdString();
    }
    void message_box(const std::string& text, const std::string& title) override {
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            return;
        }
        QMessageBox::information(nullptr, QString::fromStdString(title), QString::fromStdString(text));
    }
};
QtDialogs real_dialogs;
Dialogs* current_dialogs = &real_dialogs;
Dialogs*& dialogs() { return current_dialogs; }
}  // namespace

void set_dialogs(Dialogs* d) { dialogs() = d ? d : &real_dialogs; }

std::string input_box(const std::string& prompt, const std::string& title, const std::string& def, int x_twips,
                      int y_twips) {
    return dialogs()->input_box(prompt, title, def, x_twips, y_twips);
}

void message_box(const std::string& text, const std::string& title) {
    dialogs()->message_box(text, title);
}

}  // namespace rt
