/*
 * Draws an orbit pattern through orbit_pattern::orbit_engine as pairs of parallel strokes, and
 * saves it. The constructor sets the engine's step and file naming and builds the buttons.
 * Form_Load creates the save folder, sets the size and draws a first image, and "new" draws
 * another. Each image gets a fresh sine palette, fresh orbit parameters and a signature band. The
 * strokes step passes the engine terms worked out ahead or, when there are none, terms from the
 * window's current state.
 */
#include "programs/festoval/festoval.h"

#include <QPushButton>
#include <cmath>

#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace festoval {

using orbit_pattern::whole_draw;

namespace {
double rnd() { return rt::rnd(); }
}  // namespace

Form1::Form1() {
    options.korakfi1 = 3E-05;
    options.name_prefix = "IMG-";
    options.name_suffix = ".bmp";
    // back to front: the canvas, then the buttons
    Picture1 = form.add_view(canvas, 16, 40);
    Command2 = form.add_button("exit", 328, 8, 33, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Command5 = form.add_button("new", 16, 8, 57, 17, [this] { Command5_Click(); });
    Command3 = form.add_button("save on C:\\ridor", 200, 8, 113, 17, [this] { Command3_Click(); });
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    // A folder that exists already is fine; any other failure shows at save time.
    rt::make_folder("C:\\ridor");
    form.surface().cls();
    set_size(800, 600);
    make_sine_palette();
    generate_image();
}

void Form1::Command5_Click() {
    make_sine_palette();
    generate_image();
}

void Form1::Command3_Click() { save_image(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::make_sine_palette() {
    const double mn = whole_draw(10, 10), sp = whole_draw(10, 10);
    const double p[3] = {whole_draw(sp, mn), whole_draw(sp, mn), whole_draw(sp, mn)};
    const double phase[3] = {rnd() * 6.28, rnd() * 6.28, rnd() * 6.28};
    double d[3];
    // Each channel's period factor lies between p and twice p.
    for (int c = 0; c < 3; ++c) d[c] = p[c] + rnd() * p[c];
    double* const channel[3] = {&re, &gr, &bl};
    // Fills 602 palette entries, each channel a sine with its own period and phase; (sin + 1) x
    // 126, floored, runs from 0 to 252.
    for (int k = 0; k <= 601; ++k)
        for (int c = 0; c < 3; ++c) {
            *channel[c] = std::floor((std::sin(k / d[c] + phase[c]) + 1) * 126);
            orbit_palette[k][c + 1] = *channel[c];
        }
}

void Form1::generate_image() {
    pick_orbit_parameters();
    saved.forget();
    strokes step{*this};
    draw_orbit_pattern(canvas, [] {}, step, rows_);
    frame::sign_image_current_name(canvas, vis, imeslike);
}

void Form1::plot_parallel_strokes() {
    const long c = palette_lookup();
    draw_strokes(c, stroke_terms_of(*this));
}

Form1::stroke_terms Form1::stroke_terms_of(const orbit_pattern::orbit_state& s) {
    // Red and green turn the strokes; blue only colours them. sincos gives
    // exactly sin and cos with this libm.
    double sn = 0, cs = 0;
    stroke_terms t;
    sincos(s.ret / 100, &sn, &cs);
    // For example, ret = 0 gives sr = 0 and cr = 100.
    t.sr = 100 * sn;
    t.cr = 100 * cs;
    sincos(s.grt / 100, &sn, &cs);
    t.sg = 100 * sn;
    t.cg = 100 * cs;
    return t;
}

void Form1::draw_strokes(long c, const stroke_terms& t) {
    // The second line is the first one mirrored through (i, j), so the pair is symmetric about the
    // point.
    canvas.line(i + t.sr, j + t.cr, i - t.sg, j - t.cg, c);
    canvas.line(i - t.sr, j - t.cr, i + t.sg, j + t.cg, c);
}

void Form1::save_image() { frame::save_picture(canvas, imeslike, saved, "festoval"); }

}  // namespace festoval
