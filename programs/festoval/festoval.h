// festoval: a card-sized orbit pattern from a sine palette, drawn as pairs of
// parallel strokes and signed with the band that keeps the picture's name.
#pragma once

#include <string>

#include "frame/commands.h"
#include "orbit_pattern/engine.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace festoval {

class Form1 : public orbit_pattern::orbit_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();               // "new"
    void Command3_Click();               // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void make_sine_palette();
    void generate_image();
    void plot_parallel_strokes();

    // The strokes' turn: 100 x sin and cos of red / 100 and of green / 100.
    struct stroke_terms {
        double sr = 0, cr = 0, sg = 0, cg = 0;
    };
    static stroke_terms stroke_terms_of(const orbit_pattern::orbit_state& s);
    void draw_strokes(long c, const stroke_terms& t);
    // The drawing step as the scan runs it.
    struct strokes {
        Form1& w;
        using terms = stroke_terms;
        static void work_out(const orbit_pattern::orbit_state& at, terms& t) { t = stroke_terms_of(at); }
        void draw(long c, const terms* t) { w.draw_strokes(c, t ? *t : stroke_terms_of(w)); }
    };
    void save_image();

    // Where this picture was saved, so a second save rewrites its own file.
    frame::SavedFile saved;

    rt::Picture canvas{800, 600, false};  // Picture1

    rt::Form form{"festoval"};
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    rt::PictureView* Picture1 = nullptr;

private:
    // The rows of the pictures' passes worked out ahead.
    orbit_pattern::orbit_rows<strokes> rows_;
};

}  // namespace festoval
