// glyphora: a picture from a typed text. The text seeds the generator, and an
// orbit pattern is drawn in one of 18 figure modes from a ramp palette, then
// captioned with the text.
#pragma once

#include <cstdint>
#include <string>

#include "frame/commands.h"
#include "orbit_pattern/engine.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"

class QPushButton;

namespace glyphora {

class Form1 : public orbit_pattern::orbit_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();               // "repeat"
    void Command3_Click();               // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void ask_seed_text();
    void make_ramp_palette();
    // The ramp from the start values in re, gr, bl and the given steps.
    void ramp_from(double sr, double sg, double sb);
    void generate_image();
    // The drawing step's per-picture set-up and the step itself.
    void set_up_modes();
    void plot_pixel_by_mode();
    // The figure's sines and cosines at a position: of red, green and blue / 50
    // (every mode but 1), and mode 3's of the channels / fi1.
    struct figure_terms {
        rt::Real sn[3], cs[3];
        rt::Real sin_blt_fi1, sin_grt_fi1, cos_grt_fi1, cos_ret_fi1;
    };
    static figure_terms figure_terms_of(const orbit_pattern::orbit_state& s, double mode);
    void draw_figure(long c, const figure_terms& t);
    // The drawing step as the scan runs it.
    struct figure {
        Form1& w;
        using terms = figure_terms;
        double ahead_inputs() const { return w.nac; }
        static void ahead(const orbit_pattern::orbit_state& s, double mode, terms& t) { t = figure_terms_of(s, mode); }
        void draw(long c, const terms* t) { w.draw_figure(c, t ? *t : figure_terms_of(w, w.nac)); }
    };
    void draw_text_caption();
    // A picture's parameters and pattern, all positions drawn in the given mode
    // rather than the one the set-up draws (its draw still taken).
    void draw_pattern_in_mode(double mode);
    void save_picture_copy();

    // ---- state -------------------------------------------------------------------
    std::string t1, t2, t;
    double dolz = 0;
    int16_t text_codes[101] = {};
    double seed = 0;
    double col = 0;
    double nac = 0, rr = 0, fr = 0, n = 0;
    // Where this picture was saved, so a second save rewrites its own file.
    frame::SavedFile saved;

    rt::Picture canvas{700, 525, false};     // Picture1
    rt::Picture save_copy{700, 525, false};  // Picture2, never shown

    rt::Form form{"glyphora"};
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    rt::PictureView* Picture1 = nullptr;

    // The window's own drawing surface.
    rt::Picture& surface() { return form.surface(); }
};

}  // namespace glyphora
