/*
 * Runs the glyphora window: a typed text seeds the shared generator, a 602-entry ramp palette is
 * built from it, and the orbit engine draws a figure at each position in the mode that
 * set_up_modes draws, then the text is printed as a caption. figure_of turns a mode, a position's
 * orbit state, rr and a generator state into a figure record without touching the generator. draw
 * puts that record on the canvas and moves the generator on by the figure's draws. So a figure
 * worked out ahead by the rows and one made in place leave the generator in the same state. A save
 * copies the canvas pixel by pixel into the hidden picture and writes that as a BMP. Each picture
 * runs ask_seed_text, then make_ramp_palette, then generate_image, because the palette's draws
 * must come after the reseed.
 */
#include "programs/glyphora/glyphora.h"

#include <QPushButton>
#include <cmath>
#include <cstdint>

#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/text_codes.h"
#include "programs/glyphora/name_seed.h"

namespace glyphora {

using orbit_pattern::whole_draw;
using rt::Real;
using rt::set;

namespace {
constexpr long kBlack = 0;
constexpr long kWhite = rt::rgb(255, 255, 255);
double rnd() { return rt::rnd(); }
// The program's generator, at hand for the drawing step of every position.
rt::Random& generator = rt::rng();

// Sine and cosine of a checked value; sincos gives exactly sin and cos with this libm.
struct sine_cosine {
    Real sn, cs;
};
[[gnu::always_inline]] inline sine_cosine sin_cos(Real a) {
    // A failed input gives two failed results, so the failure carries into every offset built from
    // them instead of sincos running on a bad value.
    if (a.failed()) return {Real::fail(), Real::fail()};
    double sv = 0, cv = 0;
    sincos(a.v, &sv, &cv);
    return {rt::checked(sv), rt::checked(cv)};
}

// The figure's offsets of the drawing step: the sines and cosines of the
// channels / 50, 150 times them (S and C), and the shifted point P.
struct offsets {
    Real sn[3], cs[3], s[3], c[3], px, py;
};

// Inlined: where a figure takes them, the offsets stay in registers. Made from
// their values rather than filled in, so no zeros are stored first at every
// position.
[[gnu::always_inline]] inline offsets offsets_of(const orbit_pattern::orbit_state& at) {
    // The three quotients before the calls, so that their divisions overlap.
    const Real a[3] = {Real(at.ret) / 50, Real(at.grt) / 50, Real(at.blt) / 50};
    const sine_cosine t[3] = {sin_cos(a[0]), sin_cos(a[1]), sin_cos(a[2])};
    const Real s[3] = {150 * t[0].sn, 150 * t[1].sn, 150 * t[2].sn};
    const Real c[3] = {150 * t[0].cs, 150 * t[1].cs, 150 * t[2].cs};
    // P is the position plus the mean of the three S values in x and of the three C values in y;
    // with all three channels at 0 every sine is 0 and every cosine 1, so S is 0, C is 150 and P
    // is (i, j + 150).
    return {{t[0].sn, t[1].sn, t[2].sn},
            {t[0].cs, t[1].cs, t[2].cs},
            {s[0], s[1], s[2]},
            {c[0], c[1], c[2]},
            Real(at.i) + (s[0] + s[1] + s[2]) / 3,
            Real(at.j) + (c[0] + c[1] + c[2]) / 3};
}

using line_run = Form1::figure::line_run;

// The run of the line between the pixels, kept in 32 bits where it fits them.
line_run packed(const rt::Picture::Raster& raster, int x1, int y1, int x2, int y2) {
    const rt::Picture::LineRun r = raster.line_px(x1, y1, x2, y2);
    // v fits where v + 2^31 is below 2^32, so all six do where the or of theirs is.
    auto lifted = [](long long v) { return static_cast<uint64_t>(v) + (uint64_t{1} << 31); };
    line_run p;
    // For v = -1 the lifted value is 2^31 - 1, which has no bit at 32 or above; for v = 2^31 it is
    // 2^32, the shift leaves 1, and the line takes the other branch.
    if (((lifted(r.at) | lifted(r.major_step) | lifted(r.minor_step) | lifted(r.e) | lifted(r.major) |
          lifted(r.minor)) >> 32) == 0) {
        p.n = r.n;
        p.run = {static_cast<int32_t>(r.at),        static_cast<int32_t>(r.major_step),
                 static_cast<int32_t>(r.minor_step), static_cast<int32_t>(r.e),
                 static_cast<int32_t>(r.major),      static_cast<int32_t>(r.minor)};
    } else {
        // n = -1 marks the ends form, whose run unpacked works out again from the ends when the
        // line is drawn.
        p.n = -1;
        p.ends = {x1, y1, x2, y2};
    }
    return p;
}

// Undoes packed: a run in the ends form is made again by the canvas's raster from its pixel ends,
// and a packed run has its six fields and n copied back into a full LineRun.
rt::Picture::LineRun unpacked(const rt::Picture& canvas, const line_run& p) {
    if (p.n < 0) return canvas.raster().line_px(p.ends.x1, p.ends.y1, p.ends.x2, p.ends.y2);
    rt::Picture::LineRun r;
    r.at = p.run.at, r.major_step = p.run.major_step, r.minor_step = p.run.minor_step;
    r.e = p.run.e, r.major = p.run.major, r.minor = p.run.minor, r.n = p.n;
    return r;
}
}  // namespace

Form1::Form1() {
    // Engine options on the base class, set before any picture is drawn.
    options.korakfi1 = 2E-05;
    options.name_prefix = "T";
    // back to front: the canvas, then the buttons over it
    Picture1 = form.add_view(canvas, 32, 24);
    Command2 = form.add_button("exit", 696, 624, 33, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Command5 = form.add_button("repeat", 656, 576, 73, 17, [this] { Command5_Click(); });
    Command3 = form.add_button("save on C:\\ridor", 616, 600, 113, 17, [this] { Command3_Click(); });
    // Closing the window takes the exit button's path, so the program ends either way.
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    // A folder that exists already is fine; any other failure shows at save time.
    rt::make_folder("C:\\ridor");
    t1 = "ENTER YOUR NAME OR ANY TEXT (max 100 chr)";
    t2 = "program is case sensitive";
    // The window surface is cleared and made black before the first picture.
    surface().cls();
    canvas.fill_style = rt::FillStyle::Solid;
    surface().set_back_color(kBlack);
    set_size(700, 525);
    // The same three steps as the repeat button, in the same order.
    ask_seed_text();
    make_ramp_palette();
    generate_image();
}

void Form1::Command5_Click() {
    // A new text gives a new seed, so the palette and the picture are both drawn again from it.
    ask_seed_text();
    make_ramp_palette();
    generate_image();
}

void Form1::Command3_Click() { save_picture_copy(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::ask_seed_text() {
    std::string codes;
    // Asks again until the text's Windows-1250 form has at most kMaxLength bytes; the length is
    // that of the encoded bytes, not of the typed string.
    do {
        t = rt::input_box(t1 + "\r" + t2, "glyphora", "", 800, 5000);
        codes = rt::to_windows1250(t);
        dolz = static_cast<double>(codes.size());
    } while (dolz > name_seed::kMaxLength);
    // text_codes is filled from index 1, so slot 0 stays unused and the 101 slots hold the 100
    // codes the limit allows.
    for (size_t k = 1; k <= codes.size(); ++k) text_codes[k] = static_cast<unsigned char>(codes[k - 1]);
    seed = name_seed::seed_of_codes(codes);
    // Every draw after this depends only on the seed, and so only on the text's codes.
    name_seed::reseed(seed);
}

void Form1::make_ramp_palette() {
    // Channel start values come from the generator, and each step lies in [0.5, 1.5).
    re = whole_draw(255, 1);
    gr = whole_draw(255, 1);
    bl = whole_draw(255, 1);
    const double sr = rnd() + 0.5, sg = rnd() + 0.5, sb = rnd() + 0.5;
    ramp_from(sr, sg, sb);
}

void Form1::ramp_from(double sr, double sg, double sb) {
    // Fills entries 0 to 601, 602 in all; columns 1 to 3 hold red, green and blue.
    for (int k = 0; k <= 601; ++k) {
        re += sr;
        gr += sg;
        bl += sb;
        // A channel that passes 255 wraps to 1, not 0: with re at 254 and a step of 1.2, re
        // becomes 255.2, so it is set to 1.
        if (re > 255) re = 1;
        if (gr > 255) gr = 1;
        if (bl > 255) bl = 1;
        orbit_palette[k][1] = re;
        orbit_palette[k][2] = gr;
        orbit_palette[k][3] = bl;
    }
}

void Form1::generate_image() {
    canvas.fill_style = rt::FillStyle::Solid;
    pick_orbit_parameters();
    // A new picture drops the path of the last save, so the next save writes a file of its own and
    // does not overwrite the old one.
    saved.forget();
    by_mode step{*this};
    // set_up_modes runs as the picture's set-up, step draws each position, and rows_ keeps the
    // rows worked out ahead between pictures.
    draw_orbit_pattern(canvas, [this] { set_up_modes(); }, step, rows_);
    draw_text_caption();
}

void Form1::draw_pattern_in_mode(double mode) {
    pick_orbit_parameters();
    saved.forget();
    by_mode step{*this};
    draw_orbit_pattern(
        canvas,
        [&] {
            // set_up_modes still runs first, so its draw of nac is taken and the draws after it
            // match a normal picture; only the mode is replaced.
            set_up_modes();
            nac = mode;
        },
        step, rows_);
}

void Form1::set_up_modes() {
    // rr starts in [3, 25) and fr = 1 makes the first swings grow it.
    rr = rnd() * 22 + 3;
    fr = 1;
    surface().set_back_color(kBlack);
    nac = whole_draw(18, 1);
}

// With no figure worked out ahead, draw_figure builds it in place from the current generator
// state.
void Form1::plot_pixel_by_mode() { draw_figure(palette_lookup(), nullptr); }

void Form1::figure_of(double mode, const orbit_pattern::orbit_state& at, double rr, uint64_t draws,
                      const rt::Picture::Raster& raster, figure& f) {
    using shape = figure::shape;
    using fill = figure::fill;
    // The figure may be reused, so each field a mode may leave unset is given its default first.
    f.what = shape::none;
    f.fills = fill::keep;
    f.slopes = rt::Picture::Slopes::Alike;
    f.lines = 0;
    // The generator's draws one after another from `draws`, counted here and
    // kept in the figure once it is made.
    int taken = 0;
    // The taken-th draw after the state draws, worked out without moving the shared generator;
    // taken ends up as the count the figure stores.
    auto rnd = [&] { return static_cast<double>(rt::Random::rnd_after(draws, ++taken)); };
    const double i = at.i, j = at.j;

    // The figures centred on P; mode 1 alone reads none of the offsets.
    auto at_p = [&](shape what, const offsets& o) {
        f.what = what;
        f.x = o.px;
        f.y = o.py;
    };
    auto circle = [&](const offsets& o, Real radius, double aspect) {
        at_p(shape::circle, o);
        f.radius = radius;
        f.aspect = aspect;
    };
    auto arc = [&](const offsets& o, Real radius, double aspect, double start, double end) {
        circle(o, radius, aspect);
        f.what = shape::arc;
        f.start = start;
        f.end = end;
    };
    auto box = [&](const offsets& o, Real x2, Real y2) {
        at_p(shape::box, o);
        f.x2 = x2;
        f.y2 = y2;
    };
    // Twenty steps from P, each from -reach to reach, u's draw then v's.
    auto walk = [&](const offsets& o, shape what, int reach) {
        at_p(what, o);
        // The walk reads its draws from the state after those already taken, two per step, so
        // taken moves on by twice the step count.
        walk_steps(rt::Random::state_after(draws, taken), f.x, f.y, reach, raster.map, f.part.walk);
        taken += 2 * kWalkSteps;
    };
    // A line with an end that failed is not drawn.
    auto line = [&](Real x1, Real y1, Real x2, Real y2) {
        // The shape is set even when an end failed, so such a figure is lines with lines still 0,
        // and draw skips it.
        f.what = shape::lines;
        if (!(x1.ok() && y1.ok() && x2.ok() && y2.ok())) return;
        // At most kMostLines runs fit; mode 18's ten lines fill them exactly, and a triangle takes
        // three.
        f.part.run[f.lines++] = packed(raster, raster.map.px(x1.v), raster.map.py(y1.v), raster.map.px(x2.v),
                                       raster.map.py(y2.v));
        f.last_x = x2.v;
        // Only lines that are drawn move last_x and last_y.
        f.last_y = y2.v;
    };
    auto triangle = [&](const offsets& o, Real d) {
        Real x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            // A triangle's corners are the position plus S_k / d and C_k / d, not placed around P.
            x[k] = Real(i) + o.s[k] / d;
            y[k] = Real(j) + o.c[k] / d;
        }
        line(x[0], y[0], x[1], y[1]);
        line(x[1], y[1], x[2], y[2]);
        line(x[2], y[2], x[0], y[0]);
    };

    // The mode is cut to an int, so 3.7 gives mode 3; a mode outside 1 to 18 leaves the shape none
    // and takes no draws.
    switch (static_cast<int>(mode)) {
        case 1:
            f.what = shape::point;
            f.x = i;
            f.y = j;
            break;
        case 2: circle(offsets_of(at), 1, 1); break;
        case 3: {
            const offsets o = offsets_of(at);
            const sine_cosine grt = sin_cos(Real(at.grt) / at.fi1);
            // Mode 3 draws one line from (i + e1, j + e3) to (i - e2, j - e4), whose half-lengths
            // mix fi1-scaled angles with the S and C offsets.
            const Real e1 = rt::sn(Real(at.blt) / at.fi1) * o.s[0] / 2, e2 = grt.sn * o.s[1] / 2;
            const Real e3 = grt.cs * o.c[0] / 2, e4 = rt::cs(Real(at.ret) / at.fi1) * o.c[1] / 2;
            line(Real(i) + e1, Real(j) + e3, Real(i) - e2, Real(j) - e4);
            break;
        }
        case 4:
            f.fills = fill::black;
            circle(offsets_of(at), rr, 1);
            break;
        case 5:
            f.fills = fill::colour;
            circle(offsets_of(at), rr, 1);
            break;
        case 6: {
            // One draw: the ellipse's aspect lies in [0.1, 2.1).
            const double a = rnd() * 2 + 0.1;
            f.fills = fill::black;
            circle(offsets_of(at), 2 * rr, a);
            break;
        }
        case 7: {
            const double a = rnd() * 5 + 0.01;
            f.fills = fill::colour;
            circle(offsets_of(at), rr / 3, a);
            break;
        }
        case 8: {
            const double a = rnd() * 5 + 0.01;
            f.fills = fill::colour;
            // Equal start and end angles: the whole outline, never filled.
            arc(offsets_of(at), 5 * rr, a, 2, 2);
            break;
        }
        // Mode 9 puts dots along a walk whose steps lie within 2 pixels; modes 10 and 11 use a
        // reach of 4, and only mode 10 sets the fill colour.
        case 9: walk(offsets_of(at), shape::dots, 2); break;
        case 10:
            f.fills = fill::colour;
            walk(offsets_of(at), shape::rings, 4);
            break;
        case 11: walk(offsets_of(at), shape::rings, 4); break;
        case 12: {
            const offsets o = offsets_of(at);
            line(i, j, o.px, o.py);
            break;
        }
        case 13: {
            const offsets o = offsets_of(at);
            line(o.px, o.py, o.px + o.s[0] / 5, o.py + o.c[0] / 5);
            break;
        }
        case 14: triangle(offsets_of(at), 5); break;
        case 15: {
            const Real d = rnd() * 6 + 2;
            triangle(offsets_of(at), d);
            f.slopes = rt::Picture::Slopes::Varied;  // the triangles change size at random
            break;
        }
        case 16: {
            const offsets o = offsets_of(at);
            box(o, o.px + 40, o.py + 40);
            break;
        }
        case 17: {
            const offsets o = offsets_of(at);
            // sin(blt / 50) is between -1 and 1, so the square's side w runs from 0 to 60.
            const Real w = (o.sn[2] + 1) * 30;
            box(o, o.px + w, o.py + w);
            break;
        }
        case 18: {
            const offsets o = offsets_of(at);
            for (int m = 1; m <= 10; ++m) {
                // Two draws per line, each offset in [-50, 50), so mode 18 takes twenty draws.
                const double ox = rnd() * 100 - 50, oy = rnd() * 100 - 50;
                line(o.px, o.py, o.px + ox, o.py + oy);
            }
            break;
        }
        default: break;
    }
    // The count is stored in 8 bits.
    f.draws = static_cast<uint8_t>(taken);
}

uint64_t Form1::draws_of_mode(double mode) {
    figure f;
    // The figure is made at an empty orbit state with rr 3, state 0 and an empty raster, only to
    // count its draws; this holds because a mode takes the same draws at every position.
    figure_of(mode, orbit_pattern::orbit_state{}, 3, 0, {}, f);
    return f.draws;
}

// Inlined: the drawing step is its one caller.
[[gnu::always_inline]] inline void Form1::draw(const figure& f, long c) {
    // Moves the shared generator past the figure's draws, so its state is the same whether
    // figure_of ran now or ahead on the rows.
    if (f.draws > 0) generator.set_state(rt::Random::state_after(generator.state(), f.draws));

    using shape = figure::shape;
    switch (f.fills) {
        case figure::fill::keep: break;
        case figure::fill::black: canvas.fill_color = kBlack; break;
        case figure::fill::colour:
            // An invalid colour leaves the previous fill colour in place.
            if (rt::valid_colour(c)) canvas.fill_color = c;
            break;
    }
    auto centred = [&] { return f.x.ok() && f.y.ok(); };
    // A walk leaves CurrentX/Y at the last point it drew at.
    auto walked_to = [&](int last) {
        // A negative index leaves CurrentX and CurrentY where they were.
        if (last < 0) return;
        walk_point(f.part.walk, f.x.v, f.y.v, last, canvas.current_x, canvas.current_y);
    };
    switch (f.what) {
        case shape::none: break;
        case shape::point: canvas.pset(f.x.v, f.y.v, c); break;
        case shape::circle:
            if (centred() && f.radius.ok()) canvas.circle(f.x.v, f.y.v, f.radius.v, c, f.aspect);
            break;
        case shape::arc:
            if (centred() && f.radius.ok()) canvas.arc(f.x.v, f.y.v, f.radius.v, c, f.start, f.end, f.aspect);
            break;
        case shape::box:
            if (centred() && f.x2.ok() && f.y2.ok()) canvas.box(f.x.v, f.y.v, f.x2.v, f.y2.v, c);
            break;
        case shape::lines:
            if (f.lines == 0) break;
            // With an invalid colour no run is drawn, but CurrentX and CurrentY still move to the
            // last line's end.
            if (rt::valid_colour(c)) {
                const uint32_t argb = rt::to_argb(c);
                for (int k = 0; k < f.lines; ++k) canvas.draw_run(unpacked(canvas, f.part.run[k]), argb, f.slopes);
            }
            canvas.current_x = f.last_x;
            canvas.current_y = f.last_y;
            break;
        case shape::dots:
            // n is set before the centre check, so it holds kWalkSteps + 1 even when nothing is
            // drawn.
            n = kWalkSteps + 1;
            if (!centred()) break;
            if (rt::valid_colour(c)) {
                const uint32_t argb = rt::to_argb(c);
                for (int k = 0; k < kWalkSteps; ++k) canvas.put(f.part.walk.x[k], f.part.walk.y[k], argb);
            }
            walked_to(kWalkSteps - 1);
            break;
        case shape::rings:
            n = kWalkSteps + 1;
            // A circle of radius 1 at each point where the canvas is black.
            if (centred()) walked_to(canvas.circles_where_black(f.part.walk.x, f.part.walk.y, kWalkSteps, 1, c));
            break;
    }
}

void Form1::draw_figure(long c, const figure* ahead) {
    // rr is swung before the figure is made, just as inputs::next_position swings it for figures
    // worked out ahead, so both see the same rr.
    swing(rr, fr);
    figure here;
    if (!ahead) {
        // The form itself, as the engine's orbit state, gives this position's values.
        figure_of(nac, *this, rr, generator.state(), canvas.raster(), here);
        ahead = &here;
    }
    draw(*ahead, c);
}

void Form1::draw_text_caption() {
    // The text and the web address, with 25 spaces between them.
    const std::string caption = t + std::string(25, ' ') + rt::web_address();
    canvas.font_size = 14;
    canvas.fore_color = kBlack;
    canvas.current_x = 10;
    canvas.current_y = 490;
    canvas.print(caption);
    // The white copy one pixel right of and below the black one leaves the black as a shadow.
    canvas.fore_color = kWhite;
    canvas.current_x = 11;
    canvas.current_y = 491;
    canvas.print(caption);
    rt::Picture& window = surface();
    window.fore_color = kWhite;
    window.current_x = 1;
    window.current_y = 1;
    window.print("*");
}

void Form1::save_picture_copy() {
    // imeslike names the file, and it is empty until a picture has given it a name.
    if (imeslike.empty()) {
        rt::message_box("no picture yet", "glyphora");
        return;
    }
    // Counters of its own: a save while a picture is drawn leaves that picture's
    // rows alone.
    rt::Picture& window = surface();
    // Copies columns 0 to sir and rows 0 to vis, both bounds included.
    for (int ci = 0; ci <= static_cast<int>(sir); ++ci) {
        for (int cj = 0; cj <= static_cast<int>(vis); ++cj) {
            col = static_cast<double>(canvas.point(ci, cj));
            save_copy.pset(ci, cj, static_cast<long>(col));
        }
        // Each column moves a progress mark along the window: a white line two columns ahead of a
        // black one.
        window.line(ci + 31, 560, ci + 31, 567, kWhite);
        window.line(ci + 29, 560, ci + 29, 567, kBlack);
        rt::show_progress();
    }
    const std::string path = saved.target("C:\\ridor\\" + imeslike + ".bmp");
    const rt::FileResult written = rt::save_bmp(save_copy, path);
    // The path is kept only when the write succeeds, so a failed save leaves the earlier record as
    // it was.
    if (written.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + written.error, "glyphora");
}

}  // namespace glyphora
