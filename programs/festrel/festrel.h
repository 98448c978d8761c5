// festrel: New Year greeting cards from two names. The names seed the generator,
// so the same two names always give the same card: a colour field of shaded
// ellipses in colours of one row of a downloaded colour matrix, random-walk
// strokes, a two-pass harmonic warp under a night sky with star marks, a band of
// balls, a tree of needle stars with ornaments, and a greeting band.
//
// The window is shared with the English edition (festine): an Edition holds
// everything the two programs differ in.
#pragma once

#include <cstdint>
#include <string>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "programs/consavi/harmonic_warp.h"

class QPushButton;

namespace festrel {

// Which values of m = q Mod (70 j + 1000) put a star mark over a pixel.
enum class StarRule { BelowFive, One };

struct Edition {
    std::string name;     // the program's name, also the title of the name boxes
    std::string caption;  // the window's caption
    bool mail = false;    // the "send greetings to friend" button
    int exit_left = 0;    // where the "exit" button sits
    std::string t1, t2, t3;
    int friend_box_y = 0;  // twips; the own name's box is always at 6000
    std::string wait_text;
    bool ball_band = false;
    StarRule stars = StarRule::BelowFive;
    std::string greeting_open, greeting_wish;  // "open" + friend + "wish" + sender + blanks + web address
    int greeting_blanks = 0;
};

const Edition& slovene_edition();

// The matrix picture's address: the author's web address (https:// in front when
// it names no scheme) and "/webmatrika.jpg".
std::string matrix_address();

class Form1 : public harmonic_warp::warp_vars {
public:
    explicit Form1(const Edition& edition = slovene_edition());

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    void Command2_Click();               // "new"
    void Command4_Click();               // "save C:\ridor"
    void Command3_Click();               // "send greetings to friend - need outlook active"
    [[noreturn]] void Command1_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------------
    void ask_seed_names();
    void paint_matrix_field();
    void draw_colour_strokes();
    void warp_card();
    void warp_card_pixel();
    void draw_star_marks();
    void draw_ball_band();
    void draw_decorations();
    void draw_radial_lines();
    void draw_shaded_circles();
    void draw_greeting();
    // Writes the card as GREETINGS + stamp + ".bmp" in C:\ridor (or the file this
    // card was saved to already); a failure is reported as `failure` + the reason.
    // Returns the drive path written, "" on failure.
    std::string save_greeting(const std::string& failure = "The card was not saved: ");

    // "new", "save" and mail: off while start-up runs.
    void set_card_buttons(bool enabled);
    // Whether the star test passes for the draw q at row j.
    bool star_due(double q, double row) const;
    // The greeting line of the current names.
    std::string greeting_text() const;
    void split_colour();

    // ---- state --------------------------------------------------------------------------
    double sir1 = 0, vis1 = 0, sir2 = 0, vis2 = 0, sir3 = 0;
    std::string t1, t2, t3, t4, t5, t;
    double barva = 0, re = 0, gr = 0, bl = 0;
    double izbor = 0;
    double ren = 0, grn = 0, bln = 0;
    double rez = 0, grz = 0, blz = 0;
    double nn = 0, i = 0, j = 0, ib = 0, jb = 0, r = 0, ret = 0, grt = 0, blt = 0, jj = 0;
    double deform = 0, pr = 0;
    int16_t text_codes[101] = {};

    // All drawing areas; none but the canvas is ever shown.
    rt::Picture canvas{800, 600, false};         // Picture6
    rt::Picture work_canvas{800, 600, false};    // Picture2
    rt::Picture colour_field{800, 600, false};   // Picture1
    rt::Picture colour_matrix{400, 500, false};  // Picture3
    rt::Picture deform_source{800, 600, false};  // Picture5

    frame::SavedFile saved;
    const Edition& edition;

    rt::Form form;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;  // festrel only
    QPushButton* Command4 = nullptr;
    rt::PictureView* Picture6 = nullptr;
};

}  // namespace festrel
