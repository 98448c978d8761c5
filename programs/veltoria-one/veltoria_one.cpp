/*
 * A collage window: every canvas click draws a new field-pattern picture in a rectangle centred on
 * the click, through the shared field engine coloured by barvanivo2. The constructor hooks the
 * engine's place step to place_at_click and its choose step to the collage chooser; Form_Load
 * resets click and change, fills the palettes and draws a first picture. While change is 1 the
 * place step keeps the last rectangle, so "change last image" draws over the previous picture's
 * place.
 */
#include "programs/veltoria-one/veltoria_one.h"

#include <QPushButton>
#include <cmath>

#include "colouring/colour_families.h"
#include "colouring/qb_color.h"
#include "field_pattern/lattice_palettes.h"
#include "field_pattern/presets.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace veltoria_one {

// Example: r = 0.5 gives sir = floor(185) = 185 and vis = floor(139.1) = 139; a click at (300,
// 200) gives zamikx = floor(207.5) = 207 and zamiky = floor(130.5) = 130.
click_rectangle place_for(double r, float xclick, float yclick) {
    click_rectangle c;
    // In double: single precision would round the largest draw up to 220.
    c.sir = static_cast<int32_t>(std::floor(r * 70 + 150));
    // The division is done in double, and the result floored toward the smaller height.
    c.vis = static_cast<int32_t>(std::floor(c.sir / 1.33));
    c.zamikx = static_cast<int32_t>(std::floor(static_cast<double>(xclick) - c.sir / 2.0));
    c.zamiky = static_cast<int32_t>(std::floor(static_cast<double>(yclick) - c.vis / 2.0));
    return c;
}

std::string credit_line() {
    return "GENERATIVE ART BY ORVIK DREVAN (web: " + rt::web_address() + ",  email: " + rt::author_email() + " )";
}

Form1::Form1() {
    // Canvas units of 600 x 450, the units the mouse handler receives and place_for works in.
    canvas.set_scale(0, 0, 600, 450);
    // The engine's state argument is not read; the rectangle comes from the window's own click
    // fields.
    options.place = [this](field_pattern::field_state&) { place_at_click(); };
    options.choose = field_pattern::izborslike_collage;
    field_pattern::colour_by_barvanivo2(options, canvas);

    // The banners only carry text.
    Command1 = form.add_button(credit_line(), 8, 16, 537, 25, [] {});
    Command2 = form.add_button("CREATE YOUR OWN ARTWORK COMPOSED OF RANDOM IMAGES BY CLICKING ON THE SCREEN", 8, 56,
                               537, 25, [] {});
    Command3 = form.add_button("EVERY SINGLE IMAGE IS ENTIRELY COMPUTER GENERATED USING MATHEMATICAL ALGORITHMS", 8,
                               680, 537, 25, [] {});
    Command4 = form.add_button("clear screen", 8, 96, 73, 17, [this] { Command4_Click(); });
    Command5 = form.add_button("change last image", 88, 96, 97, 17, [this] { Command5_Click(); });
    Command6 = form.add_button("exit", 192, 96, 41, 17, [this] { Command6_Click(); });
    rt::Form::answer_at_any_depth(Command6);
    Picture1 = form.add_view(canvas, 104, 184);
    Picture1->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    form.set_on_close([this] { Command6_Click(); });
}

void Form1::Form_Load() {
    form.show();
    click = 0;
    change = 0;
    sir0 = 1030;
    vis0 = 770;
    form.surface().cls();
    rt::randomize_timer();
    ib = 400;
    field_pattern::fill_lattice_palettes(*this);
    field_pattern::fill_grey_steps(*this);
    // The first picture is drawn before any click, with click at 0.
    draw_pattern_at_click();
}

void Form1::Picture1_MouseDown(int, int, double X, double Y) {
    xclick = static_cast<float>(X);
    yclick = static_cast<float>(Y);
    click = 1;
    draw_pattern_at_click();
}

void Form1::Command4_Click() {
    canvas.cls();
    // Form_Load resets click and change, refills the palettes and draws a new first picture on the
    // cleared canvas.
    Form_Load();
}

void Form1::Command5_Click() {
    change = 1;
    draw_pattern_at_click();
}

void Form1::Command6_Click() {
    form.surface().cls();
    rt::end_program(0);
}

void Form1::draw_pattern_at_click() {
    // The window's back colour is set again before every picture.
    form.surface().set_back_color(colouring::qb_color_table[0]);
    colouring::canvas_sink sink{&canvas};
    // The engine calls this for its colouring step, which writes through the sink onto the canvas.
    draw_field_pattern([&sink](colouring::colouring_state& s) { colouring::barvanivo2(s, sink); });
}

void Form1::place_at_click() {
    // Returning before rnd leaves the random sequence where it was and sir, vis, zamikx and zamiky
    // as the last picture set them.
    if (change == 1) return;
    const double r = rt::rnd();
    const click_rectangle c = place_for(r, xclick, yclick);
    sir = c.sir;
    vis = c.vis;
    zamikx = c.zamikx;
    zamiky = c.zamiky;
}

}  // namespace veltoria_one
