// glyphora: a picture from a typed text. The text seeds the generator, and an
// orbit pattern is drawn in one of 18 figure modes from a ramp palette, then
// captioned with the text.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "frame/commands.h"
#include "orbit_pattern/engine.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "programs/glyphora/walk.h"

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
    void draw_text_caption();
    // A picture's parameters and pattern, all positions drawn in the given mode
    // rather than the one the set-up draws (its draw still taken).
    void draw_pattern_in_mode(double mode);
    void save_picture_copy();

    // ---- the drawing modes -----------------------------------------------------
    // A mode's figure at one position, as the canvas draws it. Its lines and dots
    // are the pixels of the canvas's one-pixel pen: glyphora sets no DrawWidth.
    static constexpr int kMostLines = 10;
    struct figure {
        enum class shape : uint8_t { none, point, circle, arc, box, lines, dots, rings };
        enum class fill : uint8_t { keep, black, colour };  // the fill colour it sets first
        shape what;
        fill fills;
        rt::Picture::Slopes slopes;  // of its lines, from one position to the next
        uint8_t draws;               // the generator's draws it took
        int lines;                   // lines: those whose ends could be worked out
        rt::Real x, y;               // a point; a circle's, an arc's or a walk's centre; a box's corner
        rt::Real x2, y2;             // a box's other corner
        rt::Real radius;             // a circle's or an arc's, with its aspect and an arc's angles
        double aspect, start, end;
        double last_x, last_y;       // lines: the end of the last, where the drawing leaves CurrentX/Y
        // A line's run on the canvas in 32 bits, or, for a run that does not fit
        // them (n < 0), its ends in pixels as Raster::line maps them; either makes
        // where it is drawn the run Raster::line makes. n last: the drawing step
        // reads the run's first four fields at once, as they were written.
        struct line_run {
            union {
                struct {
                    int32_t at, major_step, minor_step, e, major, minor;
                } run;
                struct {
                    int32_t x1, y1, x2, y2;
                } ends;
            };
            int32_t n;
        };
        // A figure holds lines or a walk, each written only where it is the figure's.
        union part {
            part() {}
            line_run run[kMostLines];  // the lines' pixels on the canvas
            walk_points walk;          // dots: a point at each; rings: a circle where black
        } part;
    };
    // The figure of mode `mode` at the position `at`, after rr swung there, taking
    // its draws from the generator's state `draws`, its pixels on `raster`. The
    // drawing modes' table, all of it: the figure follows from these alone, so it
    // is the same worked out ahead on any thread as in order.
    static void figure_of(double mode, const orbit_pattern::orbit_state& at, double rr, uint64_t draws,
                          const rt::Picture::Raster& raster, figure& f);
    // The draws a position of the mode takes: each mode takes the same at every
    // position, whatever its values (the scan checks it at every position worked
    // out ahead), so those of any position.
    static uint64_t draws_of_mode(double mode);
    // rr swings between 3 and 25, a step at every position.
    static void swing(double& rr, double& fr) {
        rr += 0.001 * fr;
        if (rr > 25) fr = -1;
        if (rr < 3) fr = 1;
    }
    // The drawing step after the lookup: the swing, and the figure of the mode,
    // worked out here where none was worked out ahead.
    void draw_figure(long c, const figure* ahead);

    // The drawing step as the scan runs it.
    struct by_mode {
        Form1& w;
        // What a position's figure reads beside its values, at the row's start; rr
        // runs on through the row's positions, swung as the step swings it.
        struct inputs {
            double mode = 0, rr = 0, fr = 0;
            rt::Picture::Raster raster;
            auto fields() const {
                const rt::Picture::PixelMap& m = raster.map;
                return std::tie(mode, rr, fr, m.left, m.top, m.sx, m.sy, raster.w, raster.h, raster.stride);
            }
            void next_position() { swing(rr, fr); }
            uint64_t draws() const { return draws_of_mode(mode); }
        };
        using terms = figure;
        inputs row_inputs() const { return {w.nac, w.rr, w.fr, w.canvas.raster()}; }
        static void work_out(const orbit_pattern::orbit_state& at, const inputs& in, uint64_t draws, figure& f) {
            figure_of(in.mode, at, in.rr, draws, in.raster, f);
        }
        void draw(long c, const figure* f) { w.draw_figure(c, f); }
    };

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

private:
    // The figure drawn in colour c, its fill colour set first.
    void draw(const figure& f, long c);

    // The rows of the pictures' passes worked out ahead.
    orbit_pattern::orbit_rows<by_mode> rows_;
};

}  // namespace glyphora
