/*
 * Builds pictures from 200 random figures in one of two palettes and distorts them with a two-pass
 * harmonic warp. "new" draws the figures onto work_canvas, then warps. The first pass reads
 * columns of deform_source into work_canvas; the second copies that result into deform_source,
 * reads rows and writes both work_canvas and the visible canvas. The three pictures share sir by
 * vis, set at load and switched by "900/1500". The figures, warp and plotting share the fields i,
 * j, re, gr, bl and the inherited warp_vars.
 */
#include "programs/consavi/consavi.h"

#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "frame/commands.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace consavi {

namespace {
constexpr const char* kTitle = "consavi";

// Palettes 1 and 2, colours 1..10, red, green, blue.
constexpr int16_t kPalettes[2][10][3] = {
    {{216, 37, 4}, {150, 193, 43}, {66, 77, 227}, {252, 254, 47}, {63, 97, 20},
     {250, 191, 9}, {208, 223, 204}, {191, 232, 65}, {198, 240, 239}, {140, 48, 53}},
    {{222, 182, 121}, {249, 241, 204}, {192, 195, 140}, {179, 148, 120}, {226, 130, 53},
     {253, 243, 148}, {130, 61, 46}, {220, 117, 11}, {100, 175, 154}, {218, 208, 199}},
};

// Rnd x n + k, floored, as the figures draw their whole numbers.
double int_rnd(double n, double k) { return std::floor(rt::rnd() * n + k); }
}  // namespace

Form1::Form1() {
    // Back to front: the three covered buttons, the hidden pictures (images without
    // views), the canvas, then the buttons above it.
    Command6 = form.add_button("svx", 672, 120, 33, 17, [this] { Command6_Click(); });
    Command3 = form.add_button("900/1500", 496, 104, 65, 17, [this] { Command3_Click(); });
    Command2 = form.add_button("def", 416, 56, 33, 17, [this] { Command2_Click(); });
    Picture2 = form.add_view(canvas, 16, 40);
    Command1 = form.add_button("exit", 168, 8, 49, 17, [this] { Command1_Click(); });
    rt::Form::answer_at_any_depth(Command1);
    Command4 = form.add_button("save C:\\ridor", 64, 8, 97, 17, [this] { Command4_Click(); });
    Command5 = form.add_button("new", 16, 8, 41, 17, [this] { Command5_Click(); });
    // The canvas view takes no focus. Tab goes new, save, exit, def, 900/1500, svx.
    Picture2->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(Command5, Command4);
    QWidget::setTabOrder(Command4, Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Command6);
    // Closing the window takes the same path as the exit button.
    form.set_on_close([this] { Command1_Click(); });
}

// The pictures are sized and the palette table filled here, before the first "new" reads them
// through palette_colour.
void Form1::Form_Load() {
    form.show();
    form.surface().cls();
    rt::randomize_timer();
    rt::make_folder("C:\\ridor");
    sir = 900;
    vis = 675;
    size_pictures();
    velikost = 1;
    load_palette_table();
}

// All three are resized together because plot_warped uses one pixel index in all of them.
void Form1::size_pictures() {
    work_canvas.resize(static_cast<int>(sir), static_cast<int>(vis));
    canvas.resize(static_cast<int>(sir), static_cast<int>(vis));
    deform_source.resize(static_cast<int>(sir), static_cast<int>(vis));
}

// The table is indexed from 1 as the figures read it: [tip][barv][1..3] for red, green, blue.
// Index 0 and rows 3 to 5 stay zero.
void Form1::load_palette_table() {
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 10; ++c)
            for (int ch = 0; ch < 3; ++ch) palette_table[p + 1][c + 1][ch + 1] = kPalettes[p][c][ch];
}

void Form1::Command5_Click() {
    saved.forget();
    // tip is 1 or 2 and tipp 1 to 3, each the floor of rnd() × n + 1. The notice below is printed
    // before the long drawing and warp.
    tip = int_rnd(2, 1);
    tipp = int_rnd(3, 1);
    rt::Picture& s = form.surface();
    s.font_name = "arial";
    s.font_size = 12;
    s.current_x = 250;
    s.current_y = 8;
    s.print("pocakaj malo . . . wait a moment");
    draw_harmony();
    warp_image();
}

void Form1::Command2_Click() {
    saved.forget();
    // This warps the current work_canvas again, then copies all of it onto canvas.
    warp_image();
    copy_picture_pixels();
}

void Form1::Command3_Click() {
    // Toggles between 900 × 675 and 1500 × 1100. Only the pictures are resized; nothing is
    // redrawn.
    if (velikost == 1) {
        velikost = 2;
        sir = 1500;
        vis = 1100;
    } else {
        velikost = 1;
        sir = 900;
        vis = 675;
    }
    size_pictures();
}

void Form1::Command4_Click() { save_image_stamped(); }

void Form1::Command6_Click() {
    // A fixed name that amblique reads: replaced on purpose, BMP data under ".jpg".
    const rt::FileResult r = rt::save_bmp(canvas, "C:\\ridor\\def.jpg");
    if (!r.ok) rt::message_box("The picture was not saved: " + r.error, kTitle);
}

void Form1::Command1_Click() { frame::exit_program(); }

void Form1::save_image_stamped() {
    const std::string path = saved.target("C:\\ridor\\H" + rt::stamp14() + ".bmp");
    const rt::FileResult r = rt::save_bmp(canvas, path);
    // saved keeps the path only after a successful save; a failure shows the error text.
    if (r.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + r.error, kTitle);
}

// ---- figures ----------------------------------------------------------------------

void Form1::palette_colour(double raise) {
    // barv is 1 to 10. With raise 20, {216, 37, 4} gives 236, 57, 24.
    barv = int_rnd(10, 1);
    const int t = static_cast<int>(tip), b = static_cast<int>(barv);
    re = palette_table[t][b][1] + raise;
    gr = palette_table[t][b][2] + raise;
    bl = palette_table[t][b][3] + raise;
}

void Form1::fade(double d) {
    // Each channel drops by d but never below 0, so 1 faded by 1.5 gives 0.
    re = std::max(0.0, re - d);
    gr = std::max(0.0, gr - d);
    bl = std::max(0.0, bl - d);
}

void Form1::random_position() {
    // With sir 900, i is floor(860 × rnd() + 20), from 20 to 879.
    i = std::floor((sir - 40) * rt::rnd() + 20);
    j = std::floor((vis - 40) * rt::rnd() + 20);
}

long Form1::colour() const { return static_cast<long>(rt::RGB(re, gr, bl).v); }

void Form1::draw_harmony() {
    rt::randomize_timer();
    palette_colour(0);
    // The background takes one palette colour before the figures cover it.
    work_canvas.set_back_color(colour());
    if (tipp == 2) circle_walks();
    else if (tipp == 3) ray_walks();
    else shaded_discs();
}

void Form1::shaded_discs() {
    // Each disc is rings from radius 0 out to 70..119, fading 1.5 per ring outward. Every ring is
    // drawn at (i, j), one right and one below, with an aspect of 0.5 to 1.5.
    for (int figure = 1; figure <= 200; ++figure) {
        rt::do_events();
        palette_colour(0);
        random_position();
        const double outer = int_rnd(50, 70);
        const double aspect = rt::rnd() + 0.5;
        for (double r = 0; r <= outer; ++r) {
            fade(1.5);
            const long c = colour();
            work_canvas.circle(i, j, r, c, aspect);
            work_canvas.circle(i + 1, j, r, c, aspect);
            work_canvas.circle(i, j + 1, r, c, aspect);
        }
    }
}

void Form1::circle_walks() {
    for (int figure = 1; figure <= 200; ++figure) {
        rt::do_events();
        palette_colour(20);
        random_position();
        const double radius = int_rnd(30, 40);
        // A circle of radius 40..69 steps -4..4 on each axis 300 times; fading 0.5 per step takes
        // 150 off each channel.
        for (int step = 1; step <= 300; ++step) {
            const double dx = int_rnd(9, -4);
            const double dy = int_rnd(9, -4);
            i += dx;
            j += dy;
            fade(0.5);
            work_canvas.circle(i, j, radius, colour());
        }
    }
}

void Form1::ray_walks() {
    for (int figure = 1; figure <= 200; ++figure) {
        rt::do_events();
        palette_colour(20);
        random_position();
        // Each of 200 steps moves -5..5 on each axis and draws 10 rays of 50 to 100 pixels at
        // random angles.
        for (int step = 1; step <= 200; ++step) {
            fade(0.5);
            const double dx = int_rnd(11, -5);
            const double dy = int_rnd(11, -5);
            i += dx;
            j += dy;
            const long c = colour();
            for (int ray = 1; ray <= 10; ++ray) {
                const float length = rt::rnd() * 50.0f + 50.0f;  // single, as drawn
                const double a = rt::rnd() * 6.28;
                work_canvas.line(i, j, i + std::cos(a) * length, j + std::sin(a) * length, c);
            }
        }
    }
}

// ---- warp ---------------------------------------------------------------------------

void Form1::warp_image() {
    rt::randomize_timer();
    // Fresh parameters come first; deform_source then takes the unwarped figures, so pass one
    // reads them while writing work_canvas.
    harmonic_warp::draw_warp_parameters(*this);
    deform_source.copy_from(work_canvas);
    // cikel 1 keeps plot_warped off the visible canvas during the first pass.
    cikel = 1;
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        // For each column i, warp_row runs j from 0 to vis and calls plot_warped with i2, j2 set
        // for each step.
        warp_row.run(*this, harmonic_warp::Along::j, j, 0, vis, i, sir, vis, [&] { plot_warped(); });
    });
    // Clears the form surface where the wait notice was printed.
    form.surface().cls();
    // Pass two reads pass one's result, and cikel 2 also sends every pixel to canvas.
    cikel = 2;
    deform_source.copy_from(work_canvas);
    rt::for_loop(j, 0, vis, [&] {
        rt::do_events();
        warp_row.run(*this, harmonic_warp::Along::i, i, 0, sir, j, sir, vis, [&] { plot_warped(); });
    });
}

void Form1::warp_pixel() {
    harmonic_warp::warp_step(*this, i, j, sir, vis);
    plot_warped();
}

void Form1::plot_warped() {
    // The read point is inside by the warp's clamp; the nearest pixel, halves to even.
    const int x = rt::nearest_whole(i2), y = rt::nearest_whole(j2);
    // A read point outside deform_source leaves this pixel unwritten.
    if (!deform_source.inside(x, y)) return;
    const uint32_t argb = deform_source.get(x, y);
    // barva keeps the colour of the last plotted pixel.
    barva = rt::from_argb(argb);
    const int pi = static_cast<int>(i), pj = static_cast<int>(j);
    work_canvas.put(pi, pj, argb);
    if (cikel == 2) canvas.put(pi, pj, argb);
}

// One do_events per column keeps the window answering during the full-picture copy.
void Form1::copy_picture_pixels() {
    double x = 0, y = 0;
    rt::for_loop(x, 0, sir, [&] {
        rt::do_events();
        rt::for_loop(y, 0, vis, [&] { canvas.pset(x, y, work_canvas.point(x, y)); });
    });
}

}  // namespace consavi
