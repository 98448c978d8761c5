// glyphora: a picture from a typed text. The text seeds the generator, and an
// orbit pattern is drawn in one of 18 figure modes from a ramp palette, then
// captioned with the text.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <variant>

#include "frame/commands.h"
#include "orbit_pattern/engine.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/rows_ahead.h"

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
    // A walk of modes 9 to 11 worked out ahead: its steps from P and the pixels
    // they land on, from the generator's state before it.
    static constexpr int kWalkSteps = 20;
    struct walk_ahead {
        bool drawn = false;  // P could be worked out: the steps draw
        int reach = 0;
        uint64_t from = 0;
        double u0 = 0, v0 = 0;  // P
        int8_t du[kWalkSteps], dv[kWalkSteps];
        int16_t x[kWalkSteps], y[kWalkSteps];  // -1: off the canvas (far smaller than 32768 pixels)
    };
    // The figure's offsets from the channels' terms (s, c) and its centre P.
    struct figure_offsets {
        rt::Real s[3], c[3], px, py;
    };
    // The lines of a mode whose ends the position alone fixes (3, 12, 13, 14).
    struct figure_strokes {
        int mode = 0;
        int count = 0;
        rt::Real ends[3][4];  // x1, y1, x2, y2
    };
    // A mode's lines (3, 12, 13, 14, and 15's triangle from the draw it takes)
    // as the canvas's pixels they cover, those whose ends could be worked out,
    // and the end of the last of them, where the drawing leaves CurrentX/Y.
    struct figure_runs {
        int mode = 0;
        int count = 0;
        rt::Picture::LineRun run[3];
        double last_x = 0, last_y = 0;
        uint64_t from = 0;  // mode 15: the generator's state before the draw
    };
    // The figure's sines and cosines at a position: of red, green and blue / 50
    // (every mode but 1), and mode 3's of the channels / fi1.
    struct figure_sines {
        rt::Real sn[3], cs[3];
        rt::Real sin_blt_fi1, sin_grt_fi1, cos_grt_fi1, cos_ret_fi1;
    };
    // What the drawing takes of the position worked out ahead: a walk, the
    // lines' pixels, or else the offsets. One of them, so a row group's memory
    // stays small beside the canvas.
    using figure_ahead = std::variant<std::monostate, figure_offsets, walk_ahead, figure_runs>;
    struct figure_terms : figure_sines {
        figure_ahead ahead;
    };
    static figure_sines sines_of(const orbit_pattern::orbit_state& s, double mode);
    static figure_terms figure_terms_of(const orbit_pattern::orbit_state& s, double mode) {
        return {sines_of(s, mode), {}};
    }
    static figure_strokes strokes_of(int mode, double i, double j, const figure_sines& t, const figure_offsets& o);
    static figure_offsets figure_offsets_of(double i, double j, const figure_sines& t);
    // The reach of a mode's walk steps; 0 for a mode that does not walk.
    static int walk_reach(int mode) { return mode == 9 ? 2 : mode == 10 || mode == 11 ? 4 : 0; }
    // The draws a position of the mode takes that are taken ahead: two a walk
    // step, and mode 15's one for its triangle's size.
    static uint64_t draws_ahead(int mode) { return walk_reach(mode) ? 2 * kWalkSteps : mode == 15 ? 1 : 0; }
    static rt::Real triangle_size(double draw) { return draw * 6 + 2; }
    // The figure from its sines and what was worked out ahead of it, if anything
    // was (one thread takes the sines alone).
    void draw_figure(long c, const figure_sines& t, const figure_ahead* ahead);
    void draw_figure(long c, const figure_terms& t) { draw_figure(c, t, &t.ahead); }
    // What a position's terms read beside the state: the mode, the canvas's
    // raster and, in the modes whose draws are taken ahead, the generator's
    // state at the row's start.
    struct ahead_in {
        double mode = 0;
        uint64_t draws = 0;
        rt::Picture::Raster raster;
        bool operator==(const ahead_in& o) const {
            auto fields = [](const ahead_in& a) {
                const rt::Picture::PixelMap& m = a.raster.map;
                return std::tie(a.mode, a.draws, m.left, m.top, m.sx, m.sy, a.raster.w, a.raster.h, a.raster.stride);
            };
            return rt::same_inputs(fields(*this), fields(o));
        }
        void next_row(long positions) {
            draws = rt::Random::state_after(draws, draws_ahead(static_cast<int>(mode)) * static_cast<uint64_t>(positions));
        }
    };
    // The figure worked out ahead into t.ahead, from its terms.
    static void place(const orbit_pattern::orbit_state& s, const ahead_in& in, figure_terms& t);
    // The points of a walk worked out where it is drawn, which are not kept ahead.
    struct walk_points {
        double u[kWalkSteps], v[kWalkSteps];
    };
    // The walk of the given reach from P, from the generator's state `from`; its
    // points into `points` where given.
    static void walk_steps(uint64_t from, rt::Real px, rt::Real py, int reach, const rt::Picture::PixelMap& map,
                           walk_ahead& a, walk_points* points = nullptr);
    // The drawing step as the scan runs it.
    struct figure {
        Form1& w;
        using terms = figure_terms;
        ahead_in ahead_inputs() const;
        static void ahead(const orbit_pattern::orbit_state& s, const ahead_in& in, terms& t) {
            t = figure_terms_of(s, in.mode);
            place(s, in, t);
        }
        void draw(long c, const terms* t) {
            if (t) w.draw_figure(c, *t);
            else w.draw_figure(c, sines_of(w, w.nac), nullptr);
        }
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
