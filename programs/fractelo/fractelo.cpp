#include "programs/fractelo/fractelo.h"

#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "frame/signature.h"
#include "platform/axis_table.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/work_ahead.h"
#include "programs/fractelo/escape.h"

namespace fractelo {

namespace {
constexpr const char* kTitle = "fractelo";
}  // namespace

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

// The point of the plane under canvas column px and row py.
double plane_x(const View& v, double px) { return (px + v.di) / v.zoomx1 - v.zoomx2; }
double plane_y(const View& v, double py) { return v.zoomy2 - (py + v.dj) / v.zoomy1; }
// The rows of a column: py = 0, 1, ... up to hei.
long rows_of(const View& v) { return v.hei >= 0 ? static_cast<long>(v.hei) + 1 : 0; }

// pset(px, py, colour) down one column: with a pen of one pixel, the column's x
// found once and each row's place kept for the canvas's mapping (in `places`); the
// current point is left to the caller.
class ColumnPen {
public:
    ColumnPen(rt::Picture& canvas, double px, long rows, rt::AxisTable<ptrdiff_t>& places)
        : canvas_(canvas), px_(px) {
        const rt::Picture::Raster raster = canvas.raster();
        const double last = static_cast<double>(rows - 1);
        places.make(last, {raster.map.top, raster.map.sy, double(raster.h), double(raster.stride)}, [&](double y) {
            const int py = raster.map.py(y);
            return py >= 0 && py < raster.h ? py * raster.stride : -1;
        });
        const int ix = raster.map.px(px);
        if (canvas.draw_width <= 1 && ix >= 0 && ix < raster.w && !places.values().empty()) {
            at_ix_ = canvas.row(0) + ix;
            place_ = places.values().data();
        }
    }
    void pset(long py, long colour) const {
        if (!at_ix_) canvas_.pset(px_, static_cast<double>(py), colour);
        else if (rt::valid_colour(colour) && place_[py] >= 0) at_ix_[place_[py]] = rt::to_argb(colour);
    }

private:
    rt::Picture& canvas_;
    const double px_;
    uint32_t* at_ix_ = nullptr;  // null: pset at every pixel
    const ptrdiff_t* place_ = nullptr;
};

}  // namespace

// A render's columns worked out ahead a group at a time on all cores (rt::WorkAhead):
// each pixel's channels and colour, where they follow from its column alone.
struct Render {
    struct Work {
        // Everything a column's pixels read: the column, with cr as the loop took it
        // before the column's yield; the view and the colouring after it.
        struct Inputs {
            double px = 0, cr = 0;
            View view;
            ColouringFactors colouring;
            auto fields() const { return std::tuple_cat(std::tie(px, cr), view.fields(), colouring.fields()); }
        };
        // A pixel's channels, as the whole numbers a Mod gives, and its colour.
        struct Terms {
            int32_t red, green, blue;
            int32_t colour;
            bool known;
            Channels channels() const { return {whole(red), whole(green), whole(blue)}; }
            static Channel whole(int32_t c) { return {static_cast<double>(c), rt::rgb_level_of_whole(c)}; }
        };
        // What a group's columns share, made for its first: they differ in px and cr alone.
        struct Shared {
            rt::AxisTable<double> ci;
            Colouring colouring;
        };
        static constexpr rt::AheadHooks kHooks{.shared = true};
        // At 24 columns a group of the full view was too little to wake the workers for.
        static constexpr int kRowsPerGroup = 64;
        // A pixel of the full view: an escape and a colouring of about 30 ns.
        double position_ns(const Shared&, const Inputs&) const { return 30; }

        void share(const Inputs& first, Shared& s) const {
            const View& v = first.view;
            s.ci.make(v.hei, {v.zoomy2, v.dj, v.zoomy1}, [&](double py) { return plane_y(v, py); });
            s.colouring.prepare(first.colouring);
        }
        std::optional<Inputs> lay_out(const Inputs& column, rt::Positions<Terms>& pixels) const {
            for (long py = 0; py < rows_of(column.view); ++py) pixels.add();
            Inputs next = column;
            ++next.px;
            if (!(next.px <= next.view.wid)) return std::nullopt;
            next.cr = plane_x(next.view, next.px);
            return next;
        }
        // The escapes of rows [from, from + count) of the column.
        void escapes(const Shared& s, const Inputs& column, long from, long count, Escape* out) const {
            const std::vector<double>& ci = s.ci.values();
            if (!ci.empty()) return iterate_column(column.cr, ci.data() + from, static_cast<int>(count), out);
            for (long k = 0; k < count; ++k) out[k] = iterate(column.cr, plane_y(column.view, double(from + k)));
        }
        void work_out(const Shared& s, const Inputs& column, long lo, long hi, Terms* at) const {
            // The pixels coloured from channels not known, NaN: no Mod leaves NaN in a
            // channel, and a Mod that reads it fails and keeps it. So where the three
            // channels come out as numbers, they are what the colouring gives whatever
            // the pixels before left; elsewhere the pixel is not known ahead.
            constexpr Channel unknown{std::numeric_limits<double>::quiet_NaN(), rt::rgb_failed};
            Channels c{unknown, unknown, unknown};
            constexpr long kBlock = 1024;
            Escape escape[kBlock];
            for (long from = lo; from < hi; from += kBlock) {
                const long count = std::min(kBlock, hi - from);
                escapes(s, column, from, count, escape);
                s.colouring.colour_column(escape, static_cast<int>(count), c, [&](int k, const Channels& c) {
                    Terms& t = at[from + k];
                    t.known = !std::isnan(c.red.value) && !std::isnan(c.green.value) && !std::isnan(c.blue.value);
                    if (!t.known) return;
                    t.red = static_cast<int32_t>(c.red.value);
                    t.green = static_cast<int32_t>(c.green.value);
                    t.blue = static_cast<int32_t>(c.blue.value);
                    t.colour = static_cast<int32_t>(c.colour());
                });
            }
        }
        static bool known(const Terms& t) { return t.known; }
    };
    Work work;
    rt::WorkAhead<Work> columns{work};
    // What a column stepped here reads: as a group shares it.
    Work::Shared here;
    std::vector<Escape> escapes;
    // The canvas rows' places.
    rt::AxisTable<ptrdiff_t> places;
};

Form1::~Form1() = default;

View Form1::view() const { return {di, dj, zoomx1, zoomx2, zoomy1, zoomy2, wid, hei}; }

void Form1::render_mandelbrot() {
    saved.forget();
    if (!render) render = std::make_unique<Render>();
    Render& r = *render;
    Channels channels;
    rt::WorkAhead<Render::Work>::Row column;
    // The channels of the pixels stepped from their terms are taken where read.
    rt::LateWrite late_channels([&](long py) { channels = column.terms(py)->channels(); });
    for (double px = 0; px <= wid; ++px) {
        const double cr = plane_x(view(), px);
        rt::do_events();
        const Render::Work::Inputs inputs{px, cr, view(), colouring_factors()};
        column = r.columns.take(inputs);
        r.work.share(inputs, r.here);
        const long rows = rows_of(inputs.view);
        const ColumnPen pen(canvas, px, rows, r.places);
        if (column.positions() == 0) {
            // Nothing worked out ahead: the column's escapes here, all at once, then
            // its colours in order.
            r.escapes.resize(static_cast<size_t>(rows));
            r.work.escapes(r.here, inputs, 0, rows, r.escapes.data());
            r.here.colouring.colour_column(r.escapes.data(), static_cast<int>(rows), channels,
                                           [&](int py, const Channels& c) { pen.pset(py, c.colour()); });
        } else {
            for (long py = 0; py < rows; ++py) {
                if (const Render::Work::Terms* t = column.terms(py)) {
                    late_channels.hold(py);
                    pen.pset(py, t->colour);
                } else {
                    late_channels.write();
                    r.here.colouring.colour(iterate(cr, plane_y(inputs.view, static_cast<double>(py))), channels);
                    pen.pset(py, channels.colour());
                }
            }
            late_channels.write();
        }
        if (rows > 0) canvas.current_x = px, canvas.current_y = static_cast<double>(rows - 1);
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
