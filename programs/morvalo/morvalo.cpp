/*
 * Builds the morvalo window and handles its buttons. The constructor places the buttons and
 * picture views, and Form_Load sets the sizes, prompt texts and palette strip. The "new img",
 * "text img" and "loop" handlers each call generate_image, which makes a name, forgets the last
 * save, composes objects and draws the text strip. A picture can start inside another one at a
 * yield: pictures_drawing counts those in progress and picture_room turns clicks away past the
 * limit. The stops counter lets "stop" end every loop that is running.
 */
#include "programs/morvalo/morvalo.h"

#include <QPushButton>
#include <QWidget>

#include "frame/commands.h"
#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace morvalo {


Form1::Form1() {
    form.add_view(window_surface, 0, 0);
    // Created back to front, so the canvas covers "sav" and "objekt".
    Command4 = form.add_button("stop", 208, 8, 33, 17, [this] { Command4_Click(); });
    // Among these buttons only "stop" and "exit" are marked this way.
    rt::Form::answer_at_any_depth(Command4);
    Command1 = form.add_button("loop", 160, 8, 41, 17, [this] { Command1_Click(); });
    Command9 = form.add_button("objekt", 648, 104, 49, 17, [this] { Command9_Click(); });
    Command8 = form.add_button("sav", 600, 104, 41, 17, [this] { Command8_Click(); });
    Command7 = form.add_button("def +", 336, 8, 41, 17, [this] { Command7_Click(); });
    Picture3 = form.add_view(palette_strip, 24, 48);
    Picture2 = form.add_view(deform_source, 56, 48);
    Picture1 = form.add_view(work_canvas, 56, 48);
    Command2 = form.add_button("exit", 736, 8, 41, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Command5 = form.add_button("text img", 96, 8, 57, 17, [this] { Command5_Click(); });
    Command3 = form.add_button("save on C:\\ridor", 616, 8, 113, 17, [this] { Command3_Click(); });
    Picture4 = form.add_view(canvas, 56, 48);
    Command6 = form.add_button("new img", 24, 8, 65, 17, [this] { Command6_Click(); });
    Command10 = form.add_button("new palette", 256, 8, 73, 17, [this] { Command10_Click(); });
    Command11 = form.add_button("print image", 384, 8, 81, 17, [this] { Command11_Click(); });
    Command12 = form.add_button("send image to a friend", 472, 8, 137, 17, [this] { Command12_Click(); });

    // Tab order follows this list: each widget is chained to come just before the next.
    QWidget* const tab_order[] = {Picture1, Command2, Command5,  Picture2,  Command3,  Picture3,
                                  Picture4, Command1, Command4,  Command6,  Command7,  Command8,
                                  Command9, Command10, Command11, Command12};
    for (size_t k = 1; k < std::size(tab_order); ++k) QWidget::setTabOrder(tab_order[k - 1], tab_order[k]);
    // Closing the window takes the same path as the "exit" button.
    form.set_on_close([this] { Command2_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    // A folder that exists already is fine; any other failure shows at save time.
    rt::make_folder("C:\\ridor");
    t1 = "vnesi ime in priimek ali neki drugi tekst (max 100 znakov)";
    t2 = "(program razlikuje velike in male črke)";
    t3 = "VNOS PODATKOV";
    window_surface.cls();
    // These must be set before any picture, because the composer and the kinds place centres in
    // 1..sir and 1..vis; the values match the 800×600 pictures.
    sir = 800;
    vis = 600;
    delaj = 0;
    tekst = 1;
    load_palette_table_26();
    paint_palette_strip_26();
}

void Form1::Command6_Click() {
    // When picture_room is false the click is dropped, so at most kMaxPicturesAtOnce pictures are
    // drawn at once.
    if (!picture_room()) return;
    // "new img" empties the text, while "text img" keeps t for ask_text_and_seed.
    tekst = 0;
    t.clear();
    ask_text_and_seed();
    generate_image();
}

void Form1::Command5_Click() {
    if (!picture_room()) return;
    tekst = 1;
    ask_text_and_seed();
    generate_image();
}

void Form1::Command1_Click() {
    if (!picture_room()) return;
    // The timer seed and the empty text make each picture in the loop different.
    rt::randomize_timer();
    t.clear();
    delaj = 1;
    // A "stop" ends every loop running when it came, also when a "loop" clicked later set delaj again.
    const long stops_before = stops;
    while (delaj != 0 && stops == stops_before) {
        paint_palette_strip_26();
        generate_image();
    }
}

void Form1::Command4_Click() {
    delaj = 0;
    ++stops;
}

void Form1::Command10_Click() { paint_palette_strip_26(); }

void Form1::Command7_Click() { deform_composition(); }

void Form1::Command9_Click() { draw_pyramids(); }

void Form1::Command2_Click() { frame::exit_program(); }

void Form1::generate_image() {
    // This guard raises pictures_drawing for as long as this picture runs and lowers it on every
    // exit from the function.
    struct Drawing {
        int& count;
        explicit Drawing(int& c) : count(c) { ++count; }
        ~Drawing() { --count; }
    } drawing(pictures_drawing);
    // The name is made first because compose_objects signs the picture with it.
    make_image_name();
    // A save after this picture writes a new file rather than overwriting the previous picture's
    // file.
    saved.forget();
    compose_objects();
    draw_text_strip();
}

void Form1::make_image_name() { frame::make_image_name(imeslike); }

}  // namespace morvalo
