/*
 * Sets up a window whose buttons draw, redraw and save field-pattern pictures on an 800 x 600
 * canvas. Form_Load must follow construction: it shows the form, sets the start-up values and
 * fills the palette tables before the first drawing. Each drawing forgets the last save path. The
 * engine's finish step signs the picture with imeslike, and saving refuses to run while that name
 * is empty. Saving copies the canvas point by point into a second picture while drawing a progress
 * bar, then writes that copy as a bitmap.
 */
#include "programs/veltoria/veltoria.h"

#include <QPushButton>
#include <QWidget>

#include "colouring/colour_families.h"
#include "field_pattern/lattice_palettes.h"
#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace veltoria {

namespace {
// A unit is 14.9 twips across and 14.866674 twips down (a pixel is 15), so
// 800 x 600 units just fit the drawing area.
constexpr double kUnitTwipsAcross = 14.9;
constexpr double kUnitTwipsDown = 14.866674;

void set_units(rt::Picture& p) {
    // The scale's extent is the picture's size times 15, divided by the twips per unit.
    p.set_scale(0, 0, p.width() * 15.0 / kUnitTwipsAcross, p.height() * 15.0 / kUnitTwipsDown);
}

constexpr long kBlack = 0;
}  // namespace

Form1::Form1() {
    set_units(canvas);
    set_units(save_copy);
    // The engine runs this when a picture is finished.
    options.finish = [this](field_pattern::field_state&) { sign_and_name_image(); };
    field_pattern::colour_by_barvanivo2(options, canvas);

    Command5 = form.add_button("new image", 8, 8, 73, 17, [this] { Command5_Click(); });
    Command4 = form.add_button("repeat the same type", 96, 8, 121, 17, [this] { Command4_Click(); });
    Command8 = form.add_button("save on C:\\ridor", 232, 8, 121, 17, [this] { Command8_Click(); });
    Command6 = form.add_button("exit", 368, 8, 41, 17, [this] { Command6_Click(); });
    rt::Form::answer_at_any_depth(Command6);
    Picture1 = form.add_view(canvas, 8, 48);
    // Tab order is new image, exit, repeat, then save.
    QWidget::setTabOrder(Command5, Command6);
    QWidget::setTabOrder(Command6, Command4);
    QWidget::setTabOrder(Command4, Command8);
    // Closing the window ends the program the same way the exit button does.
    form.set_on_close([this] { Command6_Click(); });
}

void Form1::Form_Load() {
    form.show();
    // A folder that exists already is fine; any other failure shows at save time.
    rt::make_folder("C:\\ridor");
    click = 1;
    izbors = 0;
    // Clip limits: points beyond column 1030 or row 770 are not painted.
    sir0 = 1030;
    vis0 = 770;
    form.surface().cls();
    rt::randomize_timer();
    ib = 400;
    // Both tables must be filled before draw_field_pattern runs.
    field_pattern::fill_lattice_palettes(*this);
    field_pattern::fill_grey_steps(*this);
    draw_field_pattern();
}

void Form1::Command5_Click() {
    // Unlike the repeat button, a new image first clears the form's surface.
    form.surface().cls();
    izbors = 0;
    draw_field_pattern();
}

void Form1::Command4_Click() {
    // izbors 1 asks the engine for the same type again; 0 asks for a new one.
    izbors = 1;
    draw_field_pattern();
}

void Form1::Command8_Click() { save_field_image(); }

void Form1::Command6_Click() {
    form.surface().cls();
    rt::end_program(0);
}

void Form1::draw_field_pattern() {
    // The new picture has not been saved yet.
    saved.forget();
    colouring::canvas_sink sink{&canvas};
    field_engine::draw_field_pattern([&sink](colouring::colouring_state& s) { colouring::barvanivo2(s, sink); });
}

void Form1::sign_and_name_image() {
    // The frame's band, placed by this picture's height.
    frame::sign_image(canvas, vis, imeslike);
}

void Form1::save_field_image() {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", "veltoria");
        return;
    }
    // Both ranges include their ends, so 800 x 600 points are copied. Each column adds a mark 10
    // units tall at x = i + 9, so the bar grows left to right.
    rt::for_loop(i, 1, 800, [&] {
        rt::for_loop(j, 1, 600, [&] { save_copy.pset(i, j, canvas.point(i, j)); });
        form.surface().line(i + 9, 30, i + 9, 40, kBlack);
        rt::show_progress();
    });
    // The name already ends in ".bmp"; the file gets the extension once more.
    const std::string path = saved.target("C:\\ridor\\" + imeslike + ".bmp");
    const rt::FileResult written = rt::save_bmp(save_copy, path);
    // The path is kept only when the write succeeded.
    if (!written.ok) rt::message_box("The picture was not saved: " + written.error, "veltoria");
    else saved.path = path;
}

}  // namespace veltoria
