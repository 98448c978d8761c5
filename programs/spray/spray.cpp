/*
 * Builds a window that computes a 600 by 450 field-pattern picture into image_table and then
 * reveals it in response to the user. The constructor sets the field engine's options and the
 * buttons. Form_Load shows a wait screen, sets the picture's size and its offset (200, 150), and
 * fills the table through barvanivo2 with a table_sink. Clicks spray table cells onto the window,
 * FINISH paints every cell, and FRAME boxes the picture. The shared fields i, j and re, gr, bl
 * carry one pixel from show_cell to show_pixel, so each caller sets i and j first.
 */
#include "programs/spray/spray.h"

#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "colouring/colour_families.h"
#include "colouring/qb_color.h"
#include "field_pattern/presets.h"
#include "frame/commands.h"
#include "platform/clipboard.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace spray {

namespace {
constexpr long kBlack = colouring::qb_color_table[0];
constexpr long kWhite = colouring::qb_color_table[15];
// The number of points each click sprays.
constexpr int kSprayPoints = 30000;

template <class Sink>
void colour_pixel(colouring::colouring_state& s, Sink& sink) {
    // Returning here leaves the pixel's table cell as it was.
    if (s.barve >= 4 && s.barve <= 6) return;
    colouring::channel_variant(s, (s.tip >= 1 && s.tip <= 21) ? s.tip : 1, sink);
}
}  // namespace

// The sink is taken by value, but it holds only the table pointer, so every copy writes the same
// table.
void barvanivo2(colouring::colouring_state& s, table_sink sink) { colour_pixel(s, sink); }

std::string credit_line() {
    return " ORVIK DREVAN:  generative art - real time generated images  (more information: " + rt::web_address() +
           ")";
}

Form1::Form1() {
    options.place = [](field_pattern::field_state&) {};  // start-up has placed the picture
    options.choose = field_pattern::izborslike_spray;
    options.finish = [this](field_pattern::field_state&) { show_click_screen(); };
    options.test_click = false;
    options.end_resets = false;
    options.coordinate_offset = 0.001;
    options.clear_clipboard_each_column = true;
    // Unpainted pixels still go through the same family and variant choice, but no_paint stores
    // nothing.
    options.colour_unpainted = [](colouring::colouring_state& s) {
        colouring::no_paint none;
        colour_pixel(s, none);
    };

    // The credit button's click does nothing.
    Command1 = form.add_button(credit_line(), 24, 16, 521, 25, [] {});
    Command2 = form.add_button("NEXT IMAGE", 768, 16, 129, 25, [this] { Command2_Click(); });
    Command5 = form.add_button("FINISH", 912, 16, 73, 25, [this] { Command5_Click(); });
    Command4 = form.add_button("FRAME", 912, 56, 73, 25, [this] { Command4_Click(); });
    Command3 = form.add_button("EXIT", 912, 96, 73, 25, [this] { Command3_Click(); });
    rt::Form::answer_at_any_depth(Command3);
    // The tab order runs 1, 2, 3, 4, 5, not the order in which the buttons are placed.
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Command4);
    QWidget::setTabOrder(Command4, Command5);
    form.set_surface_mouse_down([this](int button, int shift, double x, double y) {
        Form_MouseDown(button, shift, x, y);
    });
    // Closing the window exits the program the same way EXIT does.
    form.set_on_close([this] { Command3_Click(); });
}

// NEXT IMAGE runs this again. The size and offset must be set before compute_hidden_image, and the
// wait screen comes first because the computation does not yield.
void Form1::Form_Load() {
    form.show();
    // The approximation used for the spray's angles.
    pi = 3.141593;
    form.surface().cls();
    // 0xFFFFFF: draw_picture_frame subtracts a 24-bit colour from it to get its complement.
    vsehbarv = 16777215;
    rt::randomize_timer();
    ib = 400;
    show_wait_screen();
    sir = 600;
    vis = 450;
    zamikx = 200;
    zamiky = 150;
    compute_hidden_image();
}

// The table is not cleared, so the next picture overwrites only the cells it visits.
void Form1::Command2_Click() {
    rt::clear_own_clipboard();
    Form_Load();
}

void Form1::Command3_Click() { frame::exit_program(); }

void Form1::Command4_Click() { draw_picture_frame(); }

void Form1::Command5_Click() { risi_iz_tabele(); }

namespace {
// Clears the window to white, with black text in the screens' face.
rt::Picture& white_screen(rt::Form& form) {
    rt::Picture& w = form.surface();
    w.cls();
    w.set_back_color(kWhite);
    w.font_name = "times new roman";
    w.fore_color = kBlack;
    return w;
}
void print_at(rt::Picture& w, double x, double y, const std::string& text) {
    w.current_x = x;
    w.current_y = y;
    w.print(text);
}
}  // namespace

void Form1::show_wait_screen() {
    rt::Picture& w = white_screen(form);
    w.font_size = 10;
    print_at(w, 50, 25, "*");
    w.font_size = 20;
    for (double y : {300.0, 350.0, 400.0}) print_at(w, 350, y, "wait a moment, please...");
    // The computation does not yield: show the screen before it starts.
    rt::present();
}

void Form1::show_click_screen() {
    rt::Picture& w = white_screen(form);
    w.font_size = 20;
    for (double y : {350.0, 400.0}) print_at(w, 400, y, "click on the screen");
}

void Form1::compute_hidden_image() {
    // The lambda captures the sink by value; the sink points at the one table.
    table_sink sink{image_table.get()};
    draw_field_pattern([sink](colouring::colouring_state& s) { barvanivo2(s, sink); });
}

void Form1::show_pixel() {
    // Packs opaque ARGB with red in bits 16..23. channel_byte clamps each channel, so a stored 300
    // shows as 255 and -5 shows as 0.
    const uint32_t argb = 0xff000000u | (static_cast<uint32_t>(channel_byte(re)) << 16) |
                          (static_cast<uint32_t>(channel_byte(gr)) << 8) | static_cast<uint32_t>(channel_byte(bl));
    // Image pixel (1, 1) lands at window pixel (201, 151).
    form.surface().put(zamikx + i, zamiky + j, argb);
}

// The button and shift state are ignored, so any button sprays.
void Form1::Form_MouseDown(int, int, double X, double Y) { spray_points(X, Y, kSprayPoints); }

void Form1::spray_points(double X, double Y, int count) {
    // The click is taken relative to the picture's origin: window (500, 400) gives (300, 250).
    const float cx = static_cast<float>(X) - static_cast<float>(zamikx);
    const float cy = static_cast<float>(Y) - static_cast<float>(zamiky);
    // The radius is fresh for each click, so each spray starts again at the click.
    spray_radius radius;
    for (int n = 1; n <= count; ++n) {
        const double a = static_cast<double>(static_cast<float>(2 * rt::rnd())) * pi;
        // After n points the radius is n(n+1)/2 millionths, so point 30,000 lies 450.015 from the
        // click.
        const double r = radius.next();
        i = static_cast<int32_t>(std::floor(cx + r * std::cos(a)));
        j = static_cast<int32_t>(std::floor(cy + r * std::sin(a)));
        // Points outside the picture's 1..600 by 1..450 cells are painted black.
        if (i < 1 || i > 600 || j < 1 || j > 450) {
            re = gr = bl = 0;
            show_pixel();
        } else {
            show_cell();
        }
    }
}

// Paints every cell column by column through the shared i and j.
void Form1::risi_iz_tabele() {
    for (i = 1; i <= 600; ++i)
        for (j = 1; j <= 450; ++j) show_cell();
}

void Form1::show_cell() {
    // Cells are indexed [column][row]; plane 0 is skipped.
    const int16_t* cell = image_table[i][j];
    re = cell[1];
    gr = cell[2];
    bl = cell[3];
    show_pixel();
}

void Form1::draw_picture_frame() {
    rt::Picture& w = form.surface();
    // The box corners start on the picture's own edge pixels, and each widen moves every side out
    // by one pixel.
    double x1 = zamikx + 1, x2 = zamikx + sir, y1 = zamiky + 1, y2 = zamiky + vis;
    auto pick = [&] {
        // The sample point and its coordinates are kept in the shared x and y.
        x = zamikx + std::floor(sir * static_cast<double>(rt::rnd()));
        y = zamiky + std::floor(vis * static_cast<double>(rt::rnd()));
        return w.point(x, y);
    };
    auto widen_and_draw = [&](long c) {
        x1 -= 1;
        y1 -= 1;
        x2 += 1;
        y2 += 1;
        w.box(x1, y1, x2, y2, c);
    };
    long c = pick();
    // The complement of the first colour, which keeps the signature readable on the inner band.
    const long t = vsehbarv - c;
    // Fifty boxes in one colour make a 50-pixel band: the first box spans (200, 150) to (801,
    // 601).
    for (int k = 0; k < 50; ++k) widen_and_draw(c);
    // Forty more boxes, each in a colour sampled from the picture, take the frame out to (111, 61)
    // to (890, 690).
    for (int k = 0; k < 40; ++k) {
        c = pick();
        widen_and_draw(c);
    }
    w.font_size = 11;
    w.fore_color = t;
    // y 605 falls inside the inner 50-pixel band below the picture, whose colour is c.
    print_at(w, 600, 605, "Generative Art by Orvik Drevan");
    print_at(w, 50, 20, "*");
}

}  // namespace spray
