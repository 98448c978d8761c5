/*
 * Builds the gyronde window and draws its pictures: run_objects steps ten objects in turn, each
 * through up to 100000 points of formula tip, maps each point from the model plane to the canvas
 * and paints a small filled disc there in a colour whose channels rise and fall. The buttons and
 * the picture click only set the shared flags ustavi and stp, which the drawing loop reads after
 * each rt::do_events. "new image" clears and picks a fresh tip before running again. Saving copies
 * the canvas pixel by pixel into save_copy and writes that as a BMP.
 */
#include "programs/gyronde/gyronde.h"

#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "frame/commands.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace gyronde {

namespace {
constexpr const char* kTitle = "gyronde";
constexpr long kBlack = 0, kWhite = rt::rgb(255, 255, 255);
}  // namespace

// A tip outside 1..10 gives NaN for both coordinates, and run_objects then keeps the previous
// point.
Point formula(int tip, double a, double phi, float alpha, float beta, double y_prev) {
    using std::cos;
    using std::sin;
    const double al = alpha, be = beta;
    double x = 0, y = 0;
    switch (tip) {
    case 1: x = a * cos(al); y = a * sin(be); break;
    case 2: x = a * cos(phi + al); y = a * sin(be); break;
    case 3: x = a * sin(cos(phi + al)); y = a * cos(sin(2 * be) + al); break;
    case 4: x = a * cos(phi * al); y = a * sin(phi * be + y_prev); break;
    case 5: x = a * cos(al + sin(y_prev)); y = a * sin(be + cos(x)); break;
    case 6: x = a * cos((al + cos(al)) + sin(y_prev)); y = a * sin(be + sin(x)); break;
    case 7: x = a * cos((be + sin(y_prev)) + cos(a)); y = a * sin((al + cos(be)) + cos(x)); break;
    case 8: x = a * cos(al + sin(a)); y = a * sin(be + cos(x)); break;
    case 9: x = a * cos(phi + sin(al)); y = a * sin(phi + cos(be)); break;
    case 10: x = a * cos(phi + sin(2 * al)); y = a * sin(phi + cos(be)); break;
    default: return {NAN, NAN};
    }
    return {x, y};
}

// Tab order follows the button row from left to right (x 568, 648, 728, 824, 912), and closing the
// window goes through the exit handler.
Form1::Form1() {
    // Back to front: the buttons, then the canvas on top (the save copy has no view).
    Command6 = form.add_button("exit", 912, 704, 57, 17, [this] { Command6_Click(); });
    rt::Form::answer_at_any_depth(Command6);
    Command5 = form.add_button("save on C:", 824, 704, 81, 17, [this] { Command5_Click(); });
    Command1 = form.add_button("new image", 728, 704, 81, 17, [this] { Command1_Click(); });
    Command4 = form.add_button("new object", 648, 704, 73, 17, [this] { Command4_Click(); });
    Command3 = form.add_button("stop/cont", 568, 704, 73, 17, [this] { Command3_Click(); });
    rt::Form::answer_at_any_depth(Command3);
    Picture1 = form.add_view(canvas, 8, 8);
    Picture1->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    QWidget::setTabOrder(Command3, Command4);
    QWidget::setTabOrder(Command4, Command1);
    QWidget::setTabOrder(Command1, Command5);
    QWidget::setTabOrder(Command5, Command6);
    form.set_on_close([this] { Command6_Click(); });
}

// sir and vis must match the 960 by 690 canvas, since run_objects scales the model plane by them.
// With dr at 5E-06, sweeping a from 2.7 to -2.7 takes 5.4 / 5E-06 = 1080000 steps, far more than
// one object's 100000. For rnd 0.37, tip is floor(4.7) = 4.
void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    form.surface().cls();
    sir = 960;
    vis = 690;
    canvas.set_back_color(kBlack);
    polx = 3;
    poly = 3;
    dr = 5E-06;
    canvas.fill_style = rt::FillStyle::Solid;
    tip = std::floor(rt::rnd() * 10.0f + 1);
    fre = fgr = fbl = fr = 1;
    run_objects();
}

void Form1::Command1_Click() {
    saved.forget();
    canvas.set_back_color(kBlack);
    tip = std::floor(rt::rnd() * 10.0f + 1);
    canvas.cls();
    form.surface().cls();
    run_objects();
}

// Clears the pause so the new run is not held at once, then draws ten more objects over the image
// without clearing it.
void Form1::Command4_Click() {
    ustavi = 0;
    run_objects();
}

// Toggles the pause; a value other than 0 or 1 is left as it is.
void Form1::Command3_Click() {
    if (ustavi == 1) ustavi = 0;
    else if (ustavi == 0) ustavi = 1;
}

// The current object stops at its next step; run_objects resets stp, so the next object still
// runs.
void Form1::Picture1_MouseDown(int, int, double, double) { stp = 1; }

void Form1::Command6_Click() { frame::exit_program(); }

// Yields once, then while paused keeps waiting for events, so stop/cont or new object can clear
// ustavi.
void Form1::pause_while_stopped() {
    rt::do_events();
    while (ustavi == 1) rt::do_events_wait();
}

// x and y outlive each object, so a failed formula step repeats the last point and y feeds y_prev.
// Mapping: px = (x + 3) * 160 and py = (3 - y) * 115, so (0, 0) lands at (480, 345). The channels
// start at 0 for each object, but fre, fgr, fbl and fr keep their last directions.
void Form1::run_objects() {
    rt::randomize_timer();
    double x = 0, y = 0;
    for (int object = 1; object <= 10; ++object) {
        stp = 0;
        float red = 0, green = 0, blue = 0;
        double a = rt::rnd() * 1.8 + 1;
        double phi = rt::rnd() * 6.286;
        const double dphi = rt::rnd() / 100000.0;
        float alpha = rt::rnd() * 5.0f;
        float beta = rt::rnd() * 5.0f;
        const float dalpha = (rt::rnd() * 7.0f + 2.0f) / 1000.0f;
        const float dred = rt::rnd() / 200.0f;
        const float dgreen = rt::rnd() / 200.0f;
        const float dblue = rt::rnd() / 200.0f;
        rt::Picture& s = form.surface();
        s.current_x = 10;
        s.current_y = 705;
        s.print("tip=" + rt::number_text(tip));
        for (long step = 1; step <= 100000; ++step) {
            rt::do_events();
            if (stp == 1) break;
            pause_while_stopped();
            if (a < -2.7) fr = 1;
            if (a > 2.7) fr = -1;
            a = a + dr * fr;
            phi = phi + dphi;
            alpha = alpha + dalpha;
            beta = beta + dalpha;
            const Point p = formula(static_cast<int>(tip), a, phi, alpha, beta, y);
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                x = p.x;
                y = p.y;
            }
            const double px = (x + polx) * (sir / (2 * polx));
            const double py = (poly - y) * (vis / (2 * poly));
            channel_step(red, dred, fre);
            channel_step(green, dgreen, fgr);
            channel_step(blue, dblue, fbl);
            const long colour = static_cast<long>(rt::RGB(red, green, blue).v);
            canvas.fill_color = colour;
            canvas.circle(px, py, 5, colour);
        }
    }
}

void Form1::make_rot_image_name() { imeslike = "ROT" + rt::stamp14(); }

void Form1::Command5_Click() {
    make_rot_image_name();
    save_picture_copy();
}

// Each column also draws a white and a black tick on the form's surface as progress. A failed save
// shows a message and leaves saved.path unchanged.
void Form1::save_picture_copy() {
    rt::Picture& s = form.surface();
    double x = 0, y = 0;
    rt::for_loop(x, 0, sir, [&] {
        rt::for_loop(y, 0, vis, [&] { save_copy.pset(x, y, canvas.point(x, y)); });
        s.line(x + 11, 2, x + 11, 7, kWhite);
        s.line(x + 9, 2, x + 9, 7, kBlack);
        rt::show_progress();
    });
    // "C:" and the name alone: the current folder of drive C:.
    const std::string path = saved.target("C:" + imeslike + ".bmp");
    const rt::FileResult r = rt::save_bmp(save_copy, path);
    if (r.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + r.error, kTitle);
}

}  // namespace gyronde
