/*
 * Builds and drives the amblique window. The constructor lays out the buttons and picture views,
 * and Form_Load sets the sizes, the default generation order and the first palette strip. The
 * pattern commands ("new", "repeat", a canvas click and the endless loop) set the pattern's
 * top-left xx, yy and call draw_mirror_pattern. "new" and the loop bump generation_ so that work
 * already in progress stops at its next yield. The size buttons move velikost, which sir and vis
 * then copy; the strip buttons pick tippal and repaint the strip.
 */
#include "programs/amblique/amblique.h"

#include <QImage>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "frame/commands.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace amblique {

using rt::Int;
using rt::Real;
using rt::set;

namespace {
// Fixed picture path read by "uvozi iz ridor".
constexpr const char* kRidorPicture = "C:\\ridor\\def.jpg";

// Whole numbers as plain digits, as the labels show them.
QString plain(double v) { return QString::number(v, 'g', 15); }

// Clears a flag when the endless loop is left (only a test leaves it, by unwinding).
struct LoopFlag {
    // Refers to the caller's bool, so a LoopFlag must not outlive that variable.
    bool& flag;
    // Setting the flag on entry lets a second "new image" click see that the loop is already
    // running.
    explicit LoopFlag(bool& f) : flag(f) { flag = true; }
    // Runs whenever the scope is left, including by an exception, so the flag never stays set.
    ~LoopFlag() { flag = false; }
};
}  // namespace

Form1::Form1() {
    // Back to front: the canvas covers the two lower rows of buttons, the labels,
    // the palette source and the strip; they stay reachable by keyboard.
    Picture3 = form.add_view(palette_strip, 32, 48);
    Picture2 = form.add_view(palette_source, 16, 48);
    Command2 = form.add_button("exit", 216, 16, 49, 17, [this] { Command2_Click(); });
    // Only exit and stop are given answer_at_any_depth.
    rt::Form::answer_at_any_depth(Command2);
    Command3 = form.add_button("save on C:\\ridor", 80, 16, 121, 17, [this] { Command3_Click(); });
    Command4 = form.add_button("paleta1", 584, 72, 49, 17, [this] { Command4_Click(); });
    Command5 = form.add_button("repeat  image", 112, 72, 89, 17, [this] { Command5_Click(); });
    Command6 = form.add_button("new image", 32, 72, 73, 17, [this] { Command6_Click(); });
    Command7 = form.add_button("generation type", 208, 72, 105, 17, [this] { Command7_Click(); });
    Command8 = form.add_button("help", 520, 96, 57, 17, [this] { Command8_Click(); });
    // Command10, Command11 and Command17 do nothing when clicked; other code sets their captions
    // to show the order, the parameters and the size.
    Command10 = form.add_button("Command10", 320, 72, 153, 17, [] {});
    Command11 = form.add_button("Command11", 32, 96, 137, 17, [] {});
    Command9 = form.add_button("stop", 648, 96, 41, 17, [this] { Command9_Click(); });
    rt::Form::answer_at_any_depth(Command9);
    Command12 = form.add_button("cont", 640, 72, 41, 17, [this] { Command12_Click(); });
    Command13 = form.add_button("clear", 176, 96, 41, 17, [this] { Command13_Click(); });
    Command14 = form.add_button("uvozi", 224, 96, 49, 17, [this] { Command14_Click(); });
    Command15 = form.add_button("uvozi iz ridor", 280, 96, 97, 17, [this] { Command15_Click(); });
    Command16 = form.add_button("paleta2", 592, 96, 49, 17, [this] { Command16_Click(); });
    Command1 = form.add_button("+", 392, 96, 25, 17, [this] { Command1_Click(); });
    Command17 = form.add_button("Command17", 424, 96, 57, 17, [] {});
    Command18 = form.add_button("--", 488, 96, 25, 17, [this] { Command18_Click(); });
    Command19 = form.add_button("slika v paleto", 480, 72, 97, 17, [this] { Command19_Click(); });
    Picture1 = form.add_view(canvas, 16, 48);
    Command20 = form.add_button("new", 16, 16, 49, 17, [this] { Command20_Click(); });

    // TabFocus lets the views take focus by Tab only, not by a click, so they can sit in the chain
    // below.
    for (rt::PictureView* v : {Picture1, Picture2, Picture3}) v->setFocusPolicy(Qt::TabFocus);
    QWidget* const tab_order[] = {Command2,  Picture1,  Command3,  Picture3,  Command4,  Command5,
                                  Command6,  Command7,  Command8,  Command10, Command11, Command9,
                                  Command12, Command13, Command14, Command15, Picture2,  Command16,
                                  Command1,  Command17, Command18, Command19, Command20};
    // Links each widget to the one before it, so Tab walks tab_order from start to end: 23 entries
    // give 22 links.
    for (size_t k = 1; k < std::size(tab_order); ++k) QWidget::setTabOrder(tab_order[k - 1], tab_order[k]);

    Picture1->set_mouse_down([this](int b, int sh, double px, double py) { Picture1_MouseDown(b, sh, px, py); });
    Picture3->set_mouse_down([this](int b, int sh, double px, double py) { Picture3_MouseDown(b, sh, px, py); });
    // Closing the window takes the same path as the exit button.
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    form.surface().cls();
    // velikost and the size label start from 1150 before sir and vis are set to 1000 below.
    sir = 1150;
    vis = 1150;
    velikost = sir;
    show_size();
    // The drawing area is 800 x 600, the size of the canvas picture.
    sir1 = 800;
    vis1 = 600;
    // The label keeps showing 1150 until the first "+" or "--".
    sir = 1000;
    vis = 1000;
    rt::make_folder("C:\\ridor");  // that it exists already is expected
    polx = 3;
    poly = 3;
    ponovi = 0;
    // Order 2 matches the caption set from generation_type_names[2] below.
    nac = 2;
    delam = 1;
    tippal = 1;
    xx = 0;
    yy = 0;
    // Only indices 1 to 4 are named; the other slots of the 11 stay empty.
    generation_type_names[1] = "from left to right";
    generation_type_names[2] = "from centre ortogonal";
    generation_type_names[3] = "random point after point";
    generation_type_names[4] = "from order to chaos and back";
    rt::set_caption(Command10, generation_type_names[2]);
    frame::load_palette_table(palette_table);
    paint_mirror_palette_strip();
    Command2->setFocus();
}

// Shows velikost, not sir, so the label can differ from the size actually drawn.
void Form1::show_size() { rt::set_caption(Command17, plain(velikost).toStdString()); }

// ---- pattern commands ------------------------------------------------------------------

void Form1::Command20_Click() {
    // Taking a new number makes any earlier pattern command stop at its next yield. For example,
    // with sir1 800 and sir 1000, xx becomes 400 - 500 = -100, which centres the pattern on the
    // canvas.
    const long mine = ++generation_;
    set(xx, Int(Real(sir1) / 2 - Real(sir) / 2));
    set(yy, Int(Real(vis1) / 2 - Real(vis) / 2));
    tippal = 1;
    paint_strip(mine);
    // paint_strip can yield; if another command took a newer number meanwhile, this pattern is not
    // drawn.
    if (generation_ != mine) return;
    draw_mirror_pattern();
}

void Form1::Command5_Click() {
    // ponovi stays 1 after this; of the code here, only Form_Load sets it to 0.
    ponovi = 1;
    draw_mirror_pattern();
}

// Puts the pattern's centre at the click: a click at x 400 with sir 1000 gives xx = 400 - 500 =
// -100.
void Form1::Picture1_MouseDown(int, int, double px, double py) {
    set(xx, Real(px) - Real(sir) / 2);
    set(yy, Real(py) - Real(vis) / 2);
    draw_mirror_pattern();
}

void Form1::Command6_Click() {
    ++generation_;  // ends the pattern in progress
    // A second click while the loop runs only bumps the generation, ending the current pattern,
    // and returns instead of nesting another loop.
    if (loop_running_) return;
    LoopFlag running(loop_running_);
    bool idle = false;
    for (;;) {
        // A paused loop, or one whose patterns draw nothing (size 0 or too large
        // for the order), sleeps between rounds instead of spinning.
        // (The label such a pattern changes posts events, which end the first wait.)
        if (idle) rt::do_events_wait();
        if (delam == 0 || idle) rt::do_events_wait();
        else rt::do_events();
        // While paused, no new centre is picked. Otherwise, with sir 1000 and sir1 800, xx spans
        // -1000 to 800 as rnd goes from 0 to 1, so a pattern may hang over any edge.
        if (delam == 0) continue;
        set(xx, Real(rt::rnd()) * (Real(sir1) + sir) - sir);
        set(yy, Real(rt::rnd()) * (Real(vis1) + vis) - vis);
        const long yields = rt::do_events_count();
        draw_mirror_pattern();
        // If drawing yielded no events, the pattern drew nothing, so the next round waits instead
        // of spinning.
        idle = rt::do_events_count() == yields;
    }
}

// delam 0 makes the loop above wait and skip placing patterns; "cont" sets it back to 1.
void Form1::Command9_Click() { delam = 0; }

void Form1::Command12_Click() { delam = 1; }

// ---- settings of the next pattern --------------------------------------------------------

void Form1::Command7_Click() {
    // Cycles through 1 to 4: from 4 it goes to 5, then wraps to 1.
    nac = nac + 1;
    if (nac > 4) nac = 1;
    const int k = static_cast<int>(nac);
    // The bounds check keeps the index inside the 11 names; any other value gives an empty
    // caption.
    rt::set_caption(Command10, k >= 0 && k <= 10 ? generation_type_names[k] : std::string());
}

void Form1::Command1_Click() {
    // Grows by 20 per click with no upper bound; sir and vis take the new value only after the
    // label updates.
    velikost = velikost + 20;
    show_size();
    sir = velikost;
    vis = velikost;
}

void Form1::Command18_Click() {
    velikost = velikost - 20;
    // Stops at 0; a size of 0 draws nothing, which the endless loop detects as idle.
    if (velikost <= 0) velikost = 0;
    show_size();
    sir = velikost;
    vis = velikost;
}

// ---- palette strip and palette source ------------------------------------------------------

void Form1::Command4_Click() {
    // paleta1 and paleta2 differ only in the strip mode, 1 or 2.
    tippal = 1;
    paint_mirror_palette_strip();
}

void Form1::Command16_Click() {
    tippal = 2;
    paint_mirror_palette_strip();
}

void Form1::Command19_Click() {
    // The current canvas becomes the palette source, handled in the same order as an import: set
    // the picture, then cls.
    palette_source.set_picture(canvas.snapshot());
    palette_source.cls();
}

void Form1::Picture3_MouseDown(int, int, double px, double py) {
    // Fills the canvas with the strip colour under the click, one vertical line per column from 0
    // to sir1.
    const long colour = palette_strip.point(px, py);
    double c = 0;
    rt::for_loop(c, 0, sir1, [&] { canvas.line(c, 0, c, vis1, colour); });
}

// ---- canvas ---------------------------------------------------------------------------------

void Form1::Command13_Click() { canvas.cls(); }

void Form1::Command14_Click() { import_picture(rt::import_picture_path()); }

void Form1::Command15_Click() { import_picture(kRidorPicture); }

void Form1::import_picture(const std::string& path) {
    QImage loaded;
    const rt::FileResult r = rt::load_picture(path, loaded);
    // On failure the error is shown and both pictures stay as they were.
    if (!r.ok) {
        rt::message_box("The picture was not imported: " + r.error, kTitle);
        return;
    }
    // Keeps only the top-left part that fits the canvas: a 1024 x 768 picture gives 800 x 600, and
    // a smaller one is kept whole.
    const QImage top_left =
        loaded.copy(0, 0, std::min(loaded.width(), canvas.width()), std::min(loaded.height(), canvas.height()));
    // The canvas and the palette source get the same image.
    for (rt::Picture* p : {&canvas, &palette_source}) {
        p->set_picture(top_left);
        p->cls();
    }
}

void Form1::Command8_Click() {
    double c = 0;
    // Paints a grey panel from x 20 to 400 and y 20 to 200 as a backdrop for the help text.
    rt::for_loop(c, 20, 400, [&] { canvas.line(c, 20, c, 200, rt::rgb(200, 200, 200)); });
    canvas.font_size = 10;
    static constexpr struct {
        double y;
        const char* text;
    } kLines[] = {
        {40, "Short explanation of command buttons"},
        {60, "click on palette - select background color"},
        {75, "click on image - draw pattern in selected position"},
        {90, " + / -  change dimension of patern"},
        {105, "new image - start infinite loop drawing patterns"},
        {120, "stop - stop infinite loop"},
        {135, "cont - continue infinite loop"},
        {150, "paleta1 - change palette"},
        {165, "clear - delete image"},
        {180, "save on C:\\ridor - save image as bmp under name AMB07..."},
    };
    // Each line is printed at x 30 and the y given in the table.
    for (const auto& line : kLines) {
        canvas.current_x = 30;
        canvas.current_y = line.y;
        canvas.print(line.text);
    }
}

// ---- outputs ---------------------------------------------------------------------------------

void Form1::Command3_Click() { frame::save_picture(canvas, imeslike, saved, kTitle); }

void Form1::Command2_Click() { frame::exit_program(); }

}  // namespace amblique
