/*
 * Builds the shared frame window's buttons and picture views, runs start-up, and routes each
 * button to the frame's painting, saving, printing and sending routines. Form_Load sets the sizes,
 * fills the palette table, paints the palette strip and then the colour field, which reads its
 * colours back from the strip, so that order is required. Disc painting works through the window's
 * own fields i, j, re, gr, bl and nn, which the derived program's generate_image shares. The
 * variant chooses the start-up sizing and fill, the strip's darkening step and the split routine.
 */
#include "frame/frame_window.h"

#include "frame/commands.h"
#include "frame/disc_strip.h"
#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace frame {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;

FrameWindow::FrameWindow(const std::string& caption_text, Variant v)
    : caption(caption_text), variant(v), form(caption_text) {
    Command2 = form.add_button("new", 16, 8, 49, 17, [this] { Command2_Click(); });
    Command6 = form.add_button("change palette", 80, 8, 89, 17, [this] { Command6_Click(); });
    Command4 = form.add_button("save C:\\ridor", 184, 8, 97, 17, [this] { Command4_Click(); });
    Command3 = form.add_button("print image", 288, 8, 73, 17, [this] { Command3_Click(); });
    Command5 = form.add_button("send image to a friend", 368, 8, 129, 17, [this] { Command5_Click(); });
    Command1 = form.add_button("exit", 512, 8, 49, 17, [this] { Command1_Click(); });
    rt::Form::answer_at_any_depth(Command1);
    // back to front: the canvas covers the colour field
    Picture1 = form.add_view(colour_field, 16, 32);
    Picture2 = form.add_view(canvas, 16, 32);
    Picture4 = form.add_view(palette_strip, 840, 32);
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::Form_Load() {
    form.show();
    rt::randomize_timer();
    rt::make_folder("C:\\ridor");  // that it exists already is expected
    sir1 = 800;
    vis1 = 600;
    sir2 = 800;
    vis2 = 600;
    // The pictures are already built at 800 x 600, so with these values start-up C resizes them to
    // the same size.
    if (variant.start_up == StartUp::C) {
        colour_field.resize(static_cast<int>(sir1), static_cast<int>(vis1));
        canvas.resize(static_cast<int>(sir1), static_cast<int>(vis1));
    }
    set(i0, Real(sir2) / 2);
    set(j0, Real(vis2) / 2);
    // vis4 bounds the strip rows the colour field samples: with 600, Int(590 * Rnd + 5) falls in
    // 5..594.
    vis4 = 600;
    if (variant.start_up != StartUp::B) canvas.fill_style = rt::FillStyle::Solid;
    // The strip's discs read the table and the colour field reads the strip, so these three calls
    // must stay in this order.
    load_palette_table();
    if (variant.strip == StripPainter::Dark) paint_palette_strip_dark();
    else paint_palette_strip();
    paint_colour_field();
}

void FrameWindow::Command1_Click() { exit_program(); }

void FrameWindow::Command2_Click() {
    // Forgetting the saved file makes the next save, print or send treat the fresh picture as not
    // yet saved.
    saved.forget();
    delaj = 1;
    generate_image();
}

void FrameWindow::Command3_Click() {
    // sir2 is overwritten with the canvas width, so k times that width is always 11250 and the
    // height keeps the canvas's proportion: 800 x 600 gives k 14.0625 and 11250 x 8437.5.
    sir2 = canvas.outer_width();
    const double k = 11250 / sir2;
    print_picture(canvas, imeslike, saved, k * canvas.outer_width(), k * canvas.outer_height(), caption);
}

void FrameWindow::Command4_Click() { save_picture(canvas, imeslike, saved, caption); }

void FrameWindow::Command5_Click() { send_picture(canvas, imeslike, saved, caption); }

// Each strip painting draws a fresh palette number, so this gives a new strip and a colour field
// repainted from it; the canvas is left as it is.
void FrameWindow::Command6_Click() {
    if (variant.strip == StripPainter::Dark) paint_palette_strip_dark();
    else paint_palette_strip();
    paint_colour_field();
}

void FrameWindow::load_palette_table() { frame::load_palette_table(palette_table); }

void FrameWindow::shaded_disc(rt::Picture& area, double step, double rings, double aspect) {
    // Binding the window's fields means the disc's centre comes from i, j and its starting
    // channels from re, gr, bl as split left them, and its last values stay in those fields.
    frame::shaded_disc(area, step, rings, aspect, DiscRefs{i, j, re, gr, bl, nn});
}

void FrameWindow::paint_strip(double step) {
    DiscStripParams params;
    params.step = step;
    // Palette, disc counter, colour, radius and aspect stay the painter's own; the fields bound
    // here hold the last disc's values after a painting.
    paint_disc_strip(palette_strip, palette_table, params,
                     DiscStripFields{.re = &re, .gr = &gr, .bl = &bl, .x = &i, .y = &j, .ring = &nn});
}

void FrameWindow::paint_palette_strip() { paint_strip(2.5); }

// A larger step darkens faster: ten rings out a disc is 40 darker here against 25 with 2.5.
void FrameWindow::paint_palette_strip_dark() { paint_strip(4); }

void FrameWindow::paint_colour_field() {
    for (int ellipse = 0; ellipse < 200; ++ellipse) {
        rt::do_events();
        double rings = 0, aspect = 0;
        set(nn, Int((Real(vis4) - 10) * Real(rnd()) + 5));
        // The colour field copies colours from the strip's column 15; a negative read is taken as
        // 0.
        barva = static_cast<double>(palette_strip.point(15, nn));
        if (barva < 0) barva = 0;
        set(rings, Int(Real(rnd()) * 50 + 70));
        set(aspect, Real(rnd()) + 0.5);
        set(i, Int((Real(sir2) - 10) * Real(rnd()) + 5));
        set(j, Int((Real(vis2) - 10) * Real(rnd()) + 5));
        // The disc reads re, gr, bl as its starting channels, so the colour must be split before
        // it is drawn.
        split();
        shaded_disc(colour_field, 1.5, rings, aspect);
    }
}

void FrameWindow::split_colour() { frame::split_colour(barva, re, gr, bl); }

void FrameWindow::split_rgb() { frame::split_rgb(barva, re, gr, bl); }

void FrameWindow::split() {
    if (variant.split == SplitRoutine::Rgb) split_rgb();
    else split_colour();
}

void FrameWindow::clear_canvas() {
    // The loop counter is the field i, so clearing the canvas moves the disc centre field too.
    rt::for_loop(i, 0, sir1, 1, [&] { canvas.line(i, 0, i, vis1, 0); });
}

void FrameWindow::make_image_name() { frame::make_image_name(imeslike); }

void FrameWindow::sign_image() { frame::sign_image(canvas, vis2, imeslike); }

void FrameWindow::start_generation() {
    rt::randomize_timer();
    clear_canvas();
}

}  // namespace frame
