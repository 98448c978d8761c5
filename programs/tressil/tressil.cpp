/*
 * The tressil window: its constructor builds six buttons and three views and routes their clicks
 * and the window's close to handlers, and Form_Load sets the palette colouring, paints the palette
 * strip and renders a first design. A canvas click zooms, unless a colour was first picked on the
 * palette strip or the black-and-white chip; that pick sets korekcija to 1, and the next canvas
 * click then replaces every pixel of the clicked colour with the picked one and sets korekcija
 * back to 0. "resize" renders the current design again at sir4 x vis4 with pis = 1, which
 * render_fractal reads to sign the picture.
 */
#include "programs/tressil/tressil.h"

#include <QPushButton>

#include "frame/commands.h"
#include "frame/disc_strip.h"
#include "platform/files.h"
#include "platform/random.h"

namespace tressil {

namespace {
constexpr const char* kTitle = "tressil";
constexpr const char* kHint = "select interesting area and click";
constexpr long kBlack = 0;
constexpr long kWhite = rt::rgb(255, 255, 255);
}  // namespace

Form1::Form1() {
    // The strip takes positions in twips, so a click reaches strip_colour in those units, 15 to a
    // pixel.
    palette_strip.set_twips();
    Command5 = form.add_button("new", 40, 8, 49, 17, [this] { Command5_Click(); });
    Command7 = form.add_button("resize", 104, 8, 65, 17, [this] { Command7_Click(); });
    Command3 = form.add_button("change coliring mode", 184, 8, 129, 17, [this] { Command3_Click(); });
    Command1 = form.add_button("change palette", 328, 8, 97, 17, [this] { Command1_Click(); });
    Command39 = form.add_button("save C :\\ridor", 440, 8, 89, 17, [this] { Command39_Click(); });
    Command2 = form.add_button("exit", 544, 8, 49, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    // back to front; the strip buffer and the save copy are never shown
    Picture1 = form.add_view(palette_strip, 8, 48);
    Picture3 = form.add_view(canvas, 40, 48);
    Picture2 = form.add_view(bw_chip, 56, 600);
    Picture1->set_mouse_down([this](int b, int sh, double px, double py) { Picture1_MouseDown(b, sh, px, py); });
    Picture3->set_mouse_down([this](int b, int sh, double px, double py) { Picture3_MouseDown(b, sh, px, py); });
    Picture2->set_mouse_down([this](int b, int sh, double px, double py) { Picture2_MouseDown(b, sh, px, py); });
    // Closing the window takes the same path as the exit button.
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    rt::make_folder("C:\\drevan-art");  // that it exists already is expected
    form.surface().font_size = 10;
    print_hint();
    pis = 0;
    // nacin 2 is the palette colouring (take_pixel puts the algorithmic channels only for nacin
    // 1), the mode the strip is shown for.
    nacin = 2;
    // The table is loaded first because the strip painter reads it.
    load_palette_table_6();
    paint_palette_strip_6();
    new_fractal_image();
}

void Form1::print_hint() {
    rt::Picture& surface = form.surface();
    surface.current_x = 40;
    surface.current_y = 28;
    surface.print(kHint);
}

void Form1::Command5_Click() {
    form.surface().cls();
    // pis = 0, so the new design's render is not signed.
    pis = 0;
    // ttt is 1 to 3 and picks tip 2, 10 or 12: rnd = 0.5 gives Int(2.5) = 2, so tip is 10.
    rt::set(ttt, rt::Int(rt::Real(rt::rnd()) * 3 + 1));
    tip = ttt == 1 ? 2 : (ttt == 2 ? 10 : 12);
    new_fractal_image();
}

void Form1::Command7_Click() {
    pis = 1;
    // The larger size stays until new_fractal_image sets sir1 x vis1 again; base_view recentres
    // the view for it, so zoomx1 = Int(600 / 4) = 150.
    sir = sir4;
    vis = vis4;
    base_view();
    render_fractal();
}

void Form1::Command3_Click() {
    nacin = nacin + 1;
    if (nacin > 2) nacin = 1;
    // The strip is shown only in the palette mode it serves.
    Picture1->setVisible(nacin == 2);
}

// The picture on the canvas is not rendered again here.
void Form1::Command1_Click() { paint_palette_strip_6(); }

void Form1::Command39_Click() { save_current_picture(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::Picture3_MouseDown(int, int, double px, double py) {
    // zoom reads the click from xt and yt.
    xt = static_cast<float>(px);
    yt = static_cast<float>(py);
    if (korekcija == 1) {
        // color2 is the colour the correction replaces; color1 was set by the earlier pick.
        color = static_cast<int32_t>(canvas.point(xt, yt));
        color2 = color;
        split_colour_clamped();
        re2 = re;
        gr2 = gr;
        bl2 = bl;
        dre = re1 - re2;
        dgr = gr1 - gr2;
        dbl = bl1 - bl2;
        apply_colour_correction();
    } else {
        // With di = 0, sir = 260, f = 5 and a click at x = 200, zoom moves di to (200 - 130) * 5 =
        // 350 and scales zoomx1 by 5 and zoomx2 by 1/5.
        zoom();
    }
}

void Form1::Picture1_MouseDown(int, int, double px, double py) {
    color = static_cast<int32_t>(strip_colour(px, py));
    pick_correction_colour();
}

void Form1::Picture2_MouseDown(int, int, double px, double py) {
    color = static_cast<int32_t>(bw_chip.point(px, py));
    pick_correction_colour();
}

// Either pick is kept as color1 with its channels, and korekcija = 1 turns the next canvas click
// into a correction.
void Form1::pick_correction_colour() {
    korekcija = 1;
    color1 = color;
    split_colour_clamped();
    re1 = re;
    gr1 = gr;
    bl1 = bl;
}

void Form1::apply_colour_correction() {
    const int w = static_cast<int>(sir), h = static_cast<int>(vis);
    // Colours are matched in the canvas's pixel format, so only pixels exactly equal to the
    // clicked colour change.
    const uint32_t from = rt::to_argb(static_cast<long>(color2));
    const uint32_t to = rt::to_argb(static_cast<long>(color1));
    // Column 0 and row 0 are never corrected.
    if (rt::valid_colour(static_cast<long>(color2)))
        for (int row = 1; row <= h && row < canvas.height(); ++row) {
            uint32_t* line = canvas.row(row);
            for (int col = 1; col <= w && col < canvas.width(); ++col)
                if (line[col] == from) line[col] = to;
        }
    s = sir + 1;
    v = vis + 1;
    // The next canvas click zooms again.
    korekcija = 0;
}

void Form1::load_palette_table_6() { frame::load_palette_table(palette_table); }

void Form1::paint_palette_strip_6() {
    const frame::DiscStripParams params{.palettes = 6, .discs = 100, .lift = 50, .centre_x = 12,
                                        .row_span = 655, .row_base = 10, .radius_span = 10, .radius_base = 30,
                                        .step = 4};
    // The disc counter and centre are the painter's own, so a render run inside its
    // yield neither stops the painting early nor moves the render's column.
    const frame::DiscStripFields fields{.colour = &barv, .re = &re, .gr = &gr, .bl = &bl};
    // Painted off screen, then copied whole onto the shown strip.
    frame::paint_disc_strip(strip_buffer, palette_table, params, fields);
    palette_strip.copy_from(strip_buffer);
}

// The chip's left columns are black and its right ones white, the two colours a click on it can
// pick.
void Form1::paint_bw_chip() {
    rt::for_loop(i, 0, 15, [&] { bw_chip.line(i, 0, i, 17, kBlack); });
    rt::for_loop(i, 16, 32, [&] { bw_chip.line(i, 0, i, 17, kWhite); });
}

void Form1::save_current_picture() {
    // The folder is made here: a save into a missing folder must not fail.
    if (!imeslike.empty()) rt::make_folder("C:\\ridor");
    // The copy is cut to sir x vis, so the saved file holds just the rendered area and not the
    // whole 1500 x 1100 canvas.
    save_copy.resize(static_cast<int>(sir), static_cast<int>(vis));
    save_copy.copy_from(canvas);
    // imeslike is the name render_fractal made at the end of the last render.
    frame::save_picture(save_copy, imeslike, saved, kTitle);
}

}  // namespace tressil
