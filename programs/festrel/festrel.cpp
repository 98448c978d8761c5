// The greeting-card window: layout, start-up with the matrix download, "new",
// save, mail and exit.
#include "programs/festrel/festrel.h"

#include <QImage>
#include <QPushButton>
#include <cstdio>

#include "platform/clock.h"
#include "platform/download.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "platform/settings.h"

namespace festrel {

namespace {
// The downloaded matrix is written here and read back from here when the download fails, so a file
// left by an earlier run still serves.
constexpr const char* kMatrixFile = "C:\\ridor\\webmatrika.jpg";
}  // namespace

// Built once, on the first call; Form1 keeps a reference to its Edition, so whatever it is given
// must outlive the window, as this static does.
const Edition& slovene_edition() {
    static const Edition e{
        .name = "festrel",
        .caption = "festrel",
        .mail = true,
        .exit_left = 424,
        .t1 = "VESI IME PRIJATELJA/PRIJATELJICE",
        .t2 = "PAZI NA VELIKE IN MALE CRKE (Marija ni enako marija)",
        .t3 = "VNESI SVOJE IME",
        .friend_box_y = 3000,
        .wait_text = "Pocakaj malo, delam ...",
        .ball_band = true,
        .stars = StarRule::BelowFive,
        .greeting_open = "dragi/a ",
        .greeting_wish = ", veliko sreče v novem letu 2024 ",
        .greeting_blanks = 27,
    };
    return e;
}

std::string matrix_address() {
    const std::string web = rt::web_address();
    const bool has_scheme = web.find("://") != std::string::npos;
    return (has_scheme ? web : "https://" + web) + "/webmatrika.jpg";
}

Form1::Form1(const Edition& e) : edition(e), form(e.caption) {
    // Created back to front: the later control lies on top.
    Command1 = form.add_button("exit", e.exit_left, 8, 49, 17, [this] { Command1_Click(); });
    rt::Form::answer_at_any_depth(Command1);
    Command4 = form.add_button("save C:\\ridor", 80, 8, 97, 17, [this] { Command4_Click(); });
    Command2 = form.add_button("new", 16, 8, 49, 17, [this] { Command2_Click(); });
    Picture6 = form.add_view(canvas, 16, 40);
    if (e.mail)
        Command3 = form.add_button("send greetings to friend - need outlook active", 184, 8, 233, 17,
                                   [this] { Command3_Click(); });
    canvas.font_name = "arial";
    // Closing the window runs the exit handler, which does not return.
    form.set_on_close([this] { Command1_Click(); });
}

void Form1::Form_Load() {
    form.show();
    form.surface().cls();
    // Painted before the download.
    rt::present();
    // Every step from here on is skipped when it fails, without a message box.
    rt::make_folder("C:\\ridor");
    // The window answers during the download: "exit" and the close control end the program at once. A card
    // cannot start before start-up has set its state.
    set_card_buttons(false);
    QImage matrix;
    // Each call of the callback pumps events, so the window keeps answering while the download
    // runs.
    const rt::DownloadResult got = rt::download_picture(matrix_address(), kMatrixFile, matrix, {}, [](long long) {
        rt::do_events();
        return true;
    });
    set_card_buttons(true);
    if (!got.ok) {
        // A wrong answer never replaced the file: an earlier run's matrix still serves.
        std::fprintf(stderr, "%s: colour matrix not downloaded: %s\n", edition.name.c_str(), got.error.c_str());
        const rt::FileResult loaded = rt::load_picture(kMatrixFile, matrix);
        // When neither the download nor the file gives a picture, matrix stays null and
        // colour_matrix keeps what it held.
        if (!loaded.ok)
            std::fprintf(stderr, "%s: no colour matrix: %s\n", edition.name.c_str(), loaded.error.c_str());
    }
    if (!matrix.isNull()) colour_matrix.set_picture(matrix);
    t1 = edition.t1;
    t2 = edition.t2;
    t3 = edition.t3;
    // 800 by 600 match the canvas and work pictures; 400 matches the colour matrix's width.
    sir1 = 800;
    vis1 = 600;
    sir2 = 800;
    vis2 = 600;
    sir3 = 400;
    canvas.font_size = 12;
    ren = 5;
    grn = 10;
    bln = 150;
    rez = 249;
    grz = 239;
    blz = 177;
}

void Form1::set_card_buttons(bool enabled) {
    // Null entries, such as Command3 in an edition without mail, are skipped.
    for (QPushButton* b : {Command2, Command3, Command4})
        if (b) b->setEnabled(enabled);
}

void Form1::Command2_Click() {
    // Forgetting the saved file first makes the next save of this new card write a new file
    // instead of the previous card's.
    saved.forget();
    paint_matrix_field();
    draw_colour_strokes();
    deform_source.copy_from(work_canvas);
    warp_card();
    if (edition.ball_band) draw_ball_band();
    draw_decorations();
    draw_greeting();
}

void Form1::Command4_Click() { save_greeting(); }

void Form1::Command1_Click() { frame::exit_program(); }

std::string Form1::save_greeting(const std::string& failure) {
    // saved.target gives the file this card was already saved to, if any, else the new stamped
    // name, so saving one card twice overwrites one file.
    const std::string target = saved.target("C:\\ridor\\GREETINGS" + rt::stamp14() + ".bmp");
    const rt::FileResult written = rt::save_bmp(canvas, target);
    if (!written.ok) {
        rt::message_box(failure + written.error, edition.name);
        return "";
    }
    saved.path = target;
    return target;
}

void Form1::Command3_Click() {
    // The card is saved before anything is asked; if that fails, nothing is mailed and the save
    // error has already been shown.
    const std::string card = save_greeting("The greeting was not sent, the card was not saved: ");
    if (card.empty()) return;
    rt::MailItem item;
    const std::string address = rt::input_box(" ", "E-NASLOV PRIJATELJA/PRIJATELJICE", "", 4500, 5000);
    // An empty address ends here; the card saved above stays on disk.
    if (address.empty()) {
        rt::message_box("The greeting was not sent: no address was given.", edition.name);
        return;
    }
    const std::string message = rt::input_box(" ", "SPOROCILO PRIJATELJU/PRIJATELJICI", "", 4500, 5000);
    item.To = address;
    item.cc = " ";
    item.subject = "greetings";
    item.body = message;
    // Only the file name after the last backslash is kept and put under c:\ridor; with no
    // backslash, npos + 1 is 0 and the whole path is kept.
    item.attachments.Add("c:\\ridor\\" + card.substr(card.find_last_of('\\') + 1));
    const rt::OutputResult sent = item.send();
    if (!sent.ok) rt::message_box("The greeting was not sent: " + sent.error, edition.name);
}

}  // namespace festrel
