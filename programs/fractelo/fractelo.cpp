#include "programs/fractelo/fractelo.h"

#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace fractelo {

namespace {
constexpr const char* kTitle = "fractelo";

// channel := x Mod m; a failing Mod keeps the channel's value.
void mod(double& channel, double x, double m) { rt::set(channel, rt::Mod(x, m)); }
}  // namespace

Escape iterate(double cr, double ci) {
    double zr = 0, zi = 0, sr = 0, si = 0;
    int n = 1;
    while (n < 200 && sr + si < 4) {
        sr = zr * zr;
        si = zi * zi;
        zi = 2 * zr * zi + ci;
        zr = sr - si + cr;
        ++n;
    }
    return {n, zi};
}

Form1::Form1() {
    // Back to front: the save copy has no view; the canvas, then the buttons.
    Picture1 = form.add_view(canvas, 48, 48);
    Picture1->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    Command3 = form.add_button("exit", 296, 16, 49, 17, [this] { Command3_Click(); });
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

void Form1::render_mandelbrot() {
    saved.forget();
    double red = 0, green = 0, blue = 0;
    for (double px = 0; px <= wid; ++px) {
        const double cr = (px + di) / zoomx1 - zoomx2;
        rt::do_events();
        for (double py = 0; py <= hei; ++py) {
            const double ci = zoomy2 - (py + dj) / zoomy1;
            const Escape e = iterate(cr, ci);
            const double n = e.n, azi = std::fabs(e.zi);
            switch (static_cast<int>(b)) {
            case 1: mod(red, n * fn1, 255); mod(green, n * fn2, 255); mod(blue, n * fn3, 255); break;
            case 2: mod(red, n * fn1, m1); mod(green, n * fn1, m2); mod(blue, n * fn1, m3); break;
            case 3: mod(red, n * fn1, m1); mod(green, n * fn2, m2); mod(blue, n * fn3, m3); break;
            case 4: mod(red, (n + azi) * fn1, 255); mod(green, n * fn2, 255); mod(blue, n * fn3, 255); break;
            case 5: mod(red, n * fn1, 255); mod(green, (n + azi) * fn2, 255); mod(blue, n * fn3, 255); break;
            case 6: mod(red, n * fn1, 255); mod(green, n * fn2, 255); mod(blue, (n + azi) * fn3, 255); break;
            case 7: mod(red, (n + green) * fn1, 255); mod(green, n * fn2, 255); mod(blue, n * fn3, 255); break;
            case 8: mod(red, n * fn1, 255); mod(green, (n + blue) * fn2, 255); mod(blue, n * fn3, 255); break;
            case 9: mod(red, n * fn1, 255); mod(green, n * fn2, 255); mod(blue, (n + red) * fn3, 255); break;
            default: break;
            }
            canvas.pset(px, py, static_cast<long>(rt::RGB(red, green, blue).v));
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
