#include "programs/fractelo/fractelo.h"

#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "programs/fractelo/escape.h"

namespace fractelo {

namespace {
constexpr const char* kTitle = "fractelo";

// channel := x Mod m; a failing Mod keeps the channel's value.
void mod(double& channel, double x, double m) { rt::set(channel, rt::Mod(x, m)); }
}  // namespace

void Colouring::prepare(const Form1& w) {
    const double key[7] = {w.b, w.fn1, w.fn2, w.fn3, w.m1, w.m2, w.m3};
    if (std::equal(key, key + 7, key_)) return;
    std::copy(key, key + 7, key_);
    const double fn1 = w.fn1, fn2 = w.fn2, fn3 = w.fn3;
    // Per mode, channel by channel in the order they are set: red, green, blue.
    const Channel plain[3] = {{Channel::N, fn1, 255}, {Channel::N, fn2, 255}, {Channel::N, fn3, 255}};
    std::copy(plain, plain + 3, spec_);
    switch (static_cast<int>(w.b)) {
    case 1: break;
    case 2:
        for (Channel& c : spec_) c.f = fn1;
        spec_[0].m = w.m1, spec_[1].m = w.m2, spec_[2].m = w.m3;
        break;
    case 3: spec_[0].m = w.m1; spec_[1].m = w.m2; spec_[2].m = w.m3; break;
    case 4: spec_[0].kind = Channel::PlusAzi; break;
    case 5: spec_[1].kind = Channel::PlusAzi; break;
    case 6: spec_[2].kind = Channel::PlusAzi; break;
    case 7: spec_[0] = {Channel::PlusChannel, fn1, 255, 1}; break;  // the green of the pixel before
    case 8: spec_[1] = {Channel::PlusChannel, fn2, 255, 2}; break;  // the blue of the pixel before
    case 9: spec_[2] = {Channel::PlusChannel, fn3, 255, 0}; break;  // this pixel's red
    default:
        for (Channel& c : spec_) c.kind = Channel::None;
        break;
    }
    // The channels of n alone, as Mod leaves them: done once, not at every pixel.
    for (int n = 0; n <= kMaxN; ++n)
        for (int c = 0; c < 3; ++c) {
            double v = std::nan("");
            if (spec_[c].kind == Channel::N) mod(v, n * spec_[c].f, spec_[c].m);
            by_n_[n][c] = v;
        }
}

void Colouring::apply(const Escape& e, double* channel) const {
    const double n = e.n;
    const bool tabulated = e.n >= 0 && e.n <= kMaxN;
    for (int c = 0; c < 3; ++c) {
        const Channel& s = spec_[c];
        switch (s.kind) {
        case Channel::None: break;
        case Channel::N:
            if (tabulated) {
                if (!std::isnan(by_n_[e.n][c])) channel[c] = by_n_[e.n][c];
            } else {
                mod(channel[c], n * s.f, s.m);
            }
            break;
        case Channel::PlusAzi: mod(channel[c], (n + std::fabs(e.zi)) * s.f, s.m); break;
        case Channel::PlusChannel: mod(channel[c], (n + channel[s.other]) * s.f, s.m); break;
        }
    }
}

Form1::Form1() {
    // Back to front: the save copy has no view; the canvas, then the buttons.
    Picture1 = form.add_view(canvas, 48, 48);
    Picture1->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    Command3 = form.add_button("exit", 296, 16, 49, 17, [this] { Command3_Click(); });
    rt::Form::answer_at_any_depth(Command3);
    Command4 = form.add_button("save C:\\ridor", 176, 16, 105, 17, [this] { Command4_Click(); });
    Command2 = form.add_button("back", 112, 16, 49, 17, [this] { Command2_Click(); });
    Command1 = form.add_button("new", 48, 16, 49, 17, [this] { Command1_Click(); });
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command4);
    QWidget::setTabOrder(Command4, Command3);
    save_copy.set_twips();
    form.set_on_close([this] { Command3_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    form.surface().cls();
    wid = 800;
    hei = 600;
    rt::make_folder("C:\\ridor");
    draw_colouring();
    reset_view();
    render_mandelbrot();
}

void Form1::draw_colouring() {
    fn1 = rt::rnd() * 10;
    fn2 = rt::rnd() * 10;
    fn3 = rt::rnd() * 10;
    b = std::floor(rt::rnd() * 9.0f + 1);
    m1 = std::floor(rt::rnd() * 155.0f + 150);
    m2 = std::floor(rt::rnd() * 155.0f + 150);
    m3 = std::floor(rt::rnd() * 155.0f + 150);
}

void Form1::Command1_Click() {
    canvas.cls();
    form.surface().cls();
    reset_view();
    draw_colouring();
    render_mandelbrot();
}

void Form1::Command2_Click() {
    canvas.cls();
    form.surface().cls();
    reset_view();
    render_mandelbrot();
}

void Form1::Command3_Click() {
    form.surface().cls();
    rt::end_program(0);
}

void Form1::reset_view() {
    di = 0;
    dj = 0;
    f = 10;
    f1 = 1;
    zoomx1 = std::floor(wid / 4);
    zoomx2 = 2;
    zoomy1 = std::floor(hei / 4);
    zoomy2 = 2;
}

void Form1::Picture1_MouseDown(int, int, double x, double y) {
    const double nf1 = f1 * f;
    const double ndi = (di + x - std::floor(wid / 2)) * f, ndj = (dj + y - std::floor(hei / 2)) * f;
    const double nzx1 = zoomx1 * f, nzx2 = zoomx2 * (1 / f), nzy1 = zoomy1 * f, nzy2 = zoomy2 * (1 / f);
    // A zoom past the double range would break the view for good: the click is ignored.
    for (double v : {nf1, ndi, ndj, nzx1, nzx2, nzy1, nzy2})
        if (!std::isfinite(v)) return;
    canvas.cls();
    f1 = nf1;
    zoomx1 = nzx1;
    zoomx2 = nzx2;
    zoomy1 = nzy1;
    zoomy2 = nzy2;
    di = ndi;
    dj = ndj;
    form.surface().cls();
    render_mandelbrot();
}

namespace {

// The escape steps of the columns from the one being drawn on, worked out on all
// cores from the view as it stands after that column's yield. A handler run at a
// later yield may have moved the view: the columns from there are worked out again.
class ColumnsAhead {
public:
    // The escapes of column px, rows 0 to hei; cr is what the loop took for it
    // before its yield.
    const Escape* column(const Form1& w, double px, double cr) {
        if (generation_ != rt::handler_generation() || px < first_ || px >= end_) compute(w, px, cr);
        return escape_.data() + static_cast<size_t>(px - first_) * ci_.size();
    }

private:
    static constexpr int kColumns = 24;

    void compute(const Form1& w, double px, double cr) {
        generation_ = rt::handler_generation();
        ci_.clear();
        for (double py = 0; py <= w.hei; ++py) ci_.push_back(w.zoomy2 - (py + w.dj) / w.zoomy1);
        cr_.assign(1, cr);
        first_ = end_ = px;
        for (++end_; end_ <= w.wid && cr_.size() < kColumns; ++end_) cr_.push_back((end_ + w.di) / w.zoomx1 - w.zoomx2);
        const size_t rows = ci_.size();
        escape_.resize(cr_.size() * rows);
        const Lanes lanes = w.lanes;
        rt::parallel_for(0, static_cast<long>(cr_.size()), 1, [&](long lo, long hi) {
            for (long c = lo; c < hi; ++c)
                iterate_column(cr_[c], ci_.data(), static_cast<int>(rows), escape_.data() + c * rows, lanes);
        });
    }

    std::vector<double> ci_, cr_;
    std::vector<Escape> escape_;
    double first_ = 0, end_ = 0;
    long generation_ = -1;
};

}  // namespace

void Form1::render_mandelbrot() {
    saved.forget();
    double channel[3] = {0, 0, 0};  // red, green, blue
    ColumnsAhead ahead;
    for (double px = 0; px <= wid; ++px) {
        const double cr = (px + di) / zoomx1 - zoomx2;
        rt::do_events();
        const Escape* column = ahead.column(*this, px, cr);
        // The colouring may have changed at the yield too.
        colouring.prepare(*this);
        int row = 0;
        for (double py = 0; py <= hei; ++py) {
            colouring.apply(column[row++], channel);
            canvas.pset(px, py, static_cast<long>(rt::RGB(channel[0], channel[1], channel[2]).v));
        }
    }
    frame::sign_image(canvas, hei, imeslike);
    write_status_line();
}

void Form1::write_status_line() {
    rt::Picture& s = form.surface();
    s.current_x = 55;
    s.current_y = 670;
    s.print("Select interesting area and CLICK");
    s.print("                                             ");
    s.print(mode_line(b, f1));
}

std::string mode_line(double b, double f1) {
    return "mode = " + rt::number_text(b) + "                   magnification " + rt::number_text(f1) + " times";
}

void Form1::Command4_Click() {
    save_copy.copy_from(canvas);
    frame::make_image_name(imeslike);
    const std::string path = saved.target("C:\\ridor\\" + imeslike);
    const rt::FileResult r = rt::save_bmp(save_copy, path);
    if (r.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + r.error, kTitle);
}

}  // namespace fractelo
