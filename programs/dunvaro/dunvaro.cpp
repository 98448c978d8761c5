/*
 * Paints a picture by random walks. generate_landscape reseeds the generator, runs
 * start_landscape, stores layer_canvas's colours in image_array, then repaints the canvas with
 * dabs coloured from that array. Clicks on the canvas alternate between picking the colour under
 * the pointer and stamping a small circle of it. Saving copies the canvas into save_copy and
 * writes a stamped BMP into kFolder, beside any file of the same name.
 */
#include "programs/dunvaro/dunvaro.h"

#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace dunvaro {

namespace {
constexpr const char* kTitle = "dunvaro";
constexpr const char* kFolder = "C:\\drevan-art";
}  // namespace

Form1::Form1() {
    // Back to front; the layer canvas and the save copy lie under the canvas and
    // have no views of their own.
    Command1 = form.add_button("new", 16, 8, 41, 17, [this] { Command1_Click(); });
    Command2 = form.add_button("exit", 64, 8, 41, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Picture2 = form.add_view(canvas, 16, 40);
    Command9 = form.add_button("save  C:\\drevan-art", 112, 8, 105, 17, [this] { Command9_Click(); });
    // A mouse press on the canvas view reaches Picture2_MouseDown with the button, shift state and
    // position.
    Picture2->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture2_MouseDown(button, shift, x, y);
    });
    Picture2->setFocusPolicy(Qt::NoFocus);
    // Closing the window takes the same path as the exit button.
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    form.surface().cls();
    pi = 3.141593;
    rt::randomize_timer();
    rt::make_folder(kFolder);  // usually there already; a failure only shows at a save
    sir = 600;
    vis = 450;
    layer_canvas.resize(static_cast<int>(sir), static_cast<int>(vis));
    canvas.resize(static_cast<int>(sir), static_cast<int>(vis));
    save_copy.resize(static_cast<int>(sir), static_cast<int>(vis));
    form.refresh_views(false);
    // image_array gets one extra column and row: 601 × 451 cells of 0 for 600 × 450, read at
    // 1..sir and 1..vis.
    image_stride = static_cast<int>(sir) + 1;
    image_array.assign(static_cast<size_t>(image_stride) * (static_cast<size_t>(vis) + 1), 0);
    // With p3 1 and p4 3, each walk step is floor(rnd() × 3 - 1), that is -1, 0 or 1. p1 and p2
    // set the stroke count and the stroke length.
    p1 = 60;
    p2 = 20;
    p3 = 1;
    p4 = 3;
    layer_canvas.fill_style = rt::FillStyle::Solid;
    canvas.fill_style = rt::FillStyle::Solid;
    // akcija 1 makes the first click pick a colour.
    akcija = 1;
    load_colour_sets();
}

void Form1::Command1_Click() { generate_landscape(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::Command9_Click() { save_landscape(); }

void Form1::Picture2_MouseDown(int, int, double x, double y) {
    // The first click reads the colour under the pointer into re, gr, bl. The second stamps a
    // filled circle of radius 5 there and returns to picking, even when RGB failed.
    if (akcija == 1) {
        barva = static_cast<double>(canvas.point(x, y));
        frame::split_rgb(barva, re, gr, bl);
        akcija = 2;
        return;
    }
    const rt::Real colour = rt::RGB(re, gr, bl);
    if (colour.ok()) {
        canvas.fill_color = static_cast<long>(colour.v);
        canvas.circle(x, y, 5, static_cast<long>(colour.v));
    }
    akcija = 1;
}

void Form1::progress_mark(const char* mark) {
    form.surface().print(mark, true);
    // show_progress lets each mark appear while the long loops run.
    rt::show_progress();
}

void Form1::generate_landscape() {
    rt::randomize_timer();
    start_landscape();
    store_layer_image();
    repaint_with_dabs();
}

void Form1::store_layer_image() {
    const int w = static_cast<int>(sir), h = static_cast<int>(vis);
    for (int x = 1; x <= w; ++x) {
        // At 600 wide, a star appears every 20 columns, 30 in all.
        if (x % 20 == 0) progress_mark("*");
        for (int y = 1; y <= h; ++y) {
            // Column sir and row vis lie outside the picture: they read -1.
            image_cell(x, y) = layer_canvas.inside(x, y) ? static_cast<int32_t>(rt::from_argb(layer_canvas.get(x, y)))
                                                         : -1;
        }
    }
}

void Form1::repaint_with_dabs() {
    // At 600 × 450, there are 1050 × 60 = 63000 strokes of 1050 / 20 = 52.5 steps, so m runs to
    // 52.
    const long strokes = static_cast<long>((vis + sir) * p1);
    const double steps = (vis + sir) / p2;
    for (long k = 1; k <= strokes; ++k) {
        rt::do_events();
        // Read after the yield: a handler run there may have changed them.
        rt::Random& g = rt::rng();
        const double walk = p4, back = p3;
        // The start lies 4 to 595 across at width 600; the stroke's colour is the stored cell
        // there.
        int x = static_cast<int>(std::floor(4 + g.rnd() * (sir - 8)));
        int y = static_cast<int>(std::floor(4 + g.rnd() * (vis - 8)));
        barva = image_cell(x, y);
        frame::split_rgb(barva, re, gr, bl);
        const rt::Real colour = rt::RGB(re, gr, bl);
        const bool paints = colour.ok();
        // When the colour failed, the walk still draws its random numbers but paints nothing.
        const uint32_t argb = paints ? rt::to_argb(static_cast<long>(colour.v)) : 0;
        for (int m = 1; m <= steps; ++m) {
            x += static_cast<int>(std::floor(g.rnd() * walk - back));
            y += static_cast<int>(std::floor(g.rnd() * walk - back));
            if (paints) canvas.put(x, y, argb);
        }
    }
}

// K plus the 14-character stamp from rt::stamp14.
void Form1::make_landscape_image_name() { imeslike = "K" + rt::stamp14(); }

void Form1::save_landscape() {
    rt::Picture& s = form.surface();
    // The form surface is cleared and the print position set where the progress stars go, one
    // every 5 columns.
    s.cls();
    s.current_x = 16;
    s.current_y = 27;
    make_landscape_image_name();
    const int w = static_cast<int>(sir), h = static_cast<int>(vis);
    for (int x = 1; x <= w; ++x) {
        if (x % 5 == 0) progress_mark("*");
        for (int y = 1; y <= h; ++y) {
            // Column sir and row vis lie outside: nothing is copied there.
            if (canvas.inside(x, y)) save_copy.put(x, y, canvas.get(x, y));
        }
    }
    std::string error;
    // The folder is made again here so that a failure is reported before any write.
    if (!rt::make_folder(kFolder, &error)) {
        rt::message_box("The picture was not saved: " + error, kTitle);
        return;
    }
    // Names have one-second resolution: a second save in the same second goes beside the first.
    const std::string path = rt::unused_path(std::string(kFolder) + "\\" + imeslike + ".bmp");
    const rt::FileResult r = rt::save_bmp(save_copy, path);
    // A failed write shows its error and leaves nothing recorded.
    if (!r.ok) rt::message_box("The picture was not saved: " + r.error, kTitle);
}

}  // namespace dunvaro
