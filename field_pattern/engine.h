// The field-pattern picture generator shared by the field-pattern programs.
//
// One call of draw_field_pattern draws one picture: it chooses a preset, draws
// whatever the preset leaves open and the picture's colouring parameters and six
// field centres, visits the pixels in the picture's scan order, and for each
// visit computes the pixel's distances and angles to the centres and runs the
// colouring engine. The programs differ in where the picture lies, which chooser
// picks the preset, where a coloured pixel goes and how a picture ends; those
// are the options below. Everything else runs alike, random draws included.
//
// The generator runs under the failure rule: a statement that fails is skipped
// and its target keeps the value it had (for the pixel on a centre's column the
// angle to that centre stays the previous pixel's).
//
// A pixel is worked out in one place, visit(). The scan hands its pixels to
// rt::WorkQueue; where jobs take more than one thread, the pool works out what
// follows from a pixel's place alone (its geometry, its level where the formula
// reads nothing the pixel before left) through the same routines, with the same
// operations in the same order, and the pixels are stepped in scan order through
// visit(), which takes what was worked out. So the picture is the pixel-by-pixel one.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "colouring/colour_families.h"
#include "colouring/colouring_state.h"
#include "field_pattern/centre_geometry.h"
#include "field_pattern/field_state.h"
#include "platform/axis_table.h"
#include "platform/call_memo.h"
#include "platform/lanes.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/work_ahead.h"

namespace rt {
class Picture;
}

namespace field_pattern {

struct formula_pair {
    int32_t family = 0, variant = 0;
};

struct engine_options {
    // Sets sir, vis, zamikx, zamiky. Unset: an 800 x 600 picture at (0, 0).
    std::function<void(field_state&)> place;
    // Writes izbor and the eight preset fields. Unset: veltoria's chooser.
    std::function<void(field_state&)> choose;
    // Runs after the last pixel, before the formula pair is restored (a signature,
    // a change of screen). Unset: nothing.
    std::function<void(field_state&)> finish;
    // Whether click = 0 stops a call before anything is drawn.
    bool test_click = true;
    // Whether a picture ends with change = 0 and the program's clipboard data cleared.
    bool end_resets = true;
    // Added to the pixels' model coordinates and to each centre's dx and distance.
    double coordinate_offset = 0;
    // Whether the program's clipboard data is cleared before each column of the
    // plain column order and of the 50-step lattice.
    bool clear_clipboard_each_column = false;
    // How many draws of the program's generator `colour` makes at the pixel the state
    // holds (by its position and the picture's colouring). Unset: none. The scan
    // passes over each pixel's draws as it hands the pixel in, and the executor checks
    // at the pixel's step that it made that many.
    int (*colour_draws)(const colouring::colouring_state&) = nullptr;
    // The colouring as `colour` runs it, but painting nothing and drawing nothing:
    // run on the pool on a guess of the fields the pixel before leaves, it finds the
    // libm calls of the pixel's colouring, and those whose argument the guess did not
    // change are answered in order without libm. Unset: the calls are made in order.
    void (*colour_unpainted)(colouring::colouring_state&) = nullptr;
    // A colouring that paints colour numbers onto a canvas. Set, the pixels are worked
    // out in order on a worker, one stage ahead of the GUI thread, on a state of the
    // worker's own, and the GUI thread paints the colours noted there. `runs`: whether
    // the picture's colouring allows it (it draws nothing); `colour`: the colouring
    // noting its colour; `canvas`: where it paints.
    struct noted_colouring {
        bool (*runs)(const colouring::colouring_state&) = nullptr;
        void (*colour)(colouring::colouring_state&, colouring::noted_colour&) = nullptr;
        rt::Picture* canvas = nullptr;
    } noted;
};

// The colouring options of a program whose colour is barvanivo2 onto `canvas`.
void colour_by_barvanivo2(engine_options& options, rt::Picture& canvas);

class field_engine : public field_state {
public:
    field_engine();
    field_engine(const field_engine&) = delete;
    field_engine& operator=(const field_engine&) = delete;

    engine_options options;

    // One picture's own values, kept from its set-up to its end.
    int32_t pair_mode = 0;
    formula_pair saved_pair, second_pair;
    field_centre centres[9];  // 3..8 are used
    double d67 = 0;           // distance between centres 6 and 7

    // Draws one picture. `colour(state)` runs per pixel after the field formula,
    // and turns `ba` into a coloured pixel wherever the program wants it.
    template <class Colour>
    void draw_field_pattern(Colour&& colour) {
        draw_picture(colour_ref(colour));
    }

    // The steps before the scan. False when the drawing switch was off (the call
    // has then ended).
    bool begin_picture();
    // The steps after the scan.
    void end_picture();
    // The pixel's model coordinates from i and j.
    void set_model_xy();
    // The pixel at i, j: its model coordinates, geometry, formula pair, field formula
    // and colouring.
    template <class Colour>
    void evaluate_pixel(Colour& colour) {
        evaluate(colour_ref(colour));
    }

    // The model coordinates of pixel (p.i, p.j) into p, and its distances and angles
    // to the centres; each false when a statement failed and a field kept its value.
    bool model_xy(colouring::pixel_state& p) const;
    bool centre_geometry(colouring::pixel_state& p) const;

private:
    // The program's colouring, called through a plain pointer.
    struct colour_ref {
        colour_ref() = default;
        template <class Colour>
            requires(!std::is_same_v<std::remove_cv_t<Colour>, colour_ref>)
        explicit colour_ref(Colour& c)
            : object(const_cast<void*>(static_cast<const void*>(&c))),
              call([](void* o, colouring::colouring_state& s) { (*static_cast<Colour*>(o))(s); }) {}
        void operator()(colouring::colouring_state& s) const { call(object, s); }
        void* object = nullptr;
        void (*call)(void*, colouring::colouring_state&) = nullptr;
    };

    // The level by a formula pair where it follows from the pixel's geometry: the
    // value barvanivo1 stores into ba (a failure keeps ba) and, in families 11 and
    // 12, what it stores into izraz first.
    struct level_terms {
        bool known = false;
        rt::Real head, level;
    };
    // A pixel the scan hands in.
    struct queued_pixel {
        int32_t i = 0, j = 0;
        rt::TakenDraws draws;  // its formula pair's and its colouring's
    };
    // What is worked out ahead for a queued pixel. Its slot holds the queued pixel
    // first and then these: where chained, all a step reads is in the slot's first
    // cache line.
    struct pixel_terms {
        // Whether the model coordinates and geometry (x to ob67 of geo) are known: none
        // of their statements fails; where chained, what the guess made of them otherwise.
        bool geometry_known = false;
        // Chained: the colour the pixel paints, all the GUI thread's step reads (it
        // would otherwise wait on a line of its own, fresh from another core).
        colouring::noted_colour painted;
        colouring::pixel_state geo;
        // The level by the pair the pixel draws, at its index (0 the picture's, 1 the
        // second); the other is not known.
        level_terms level[2];
        // The libm calls of the pixel's level and colouring, made on a guess.
        int32_t calls_made = 0;
        rt::memo::kept_call calls[12];
        // Chained: the end of the run of guesses the pixel is one of and the carried
        // fields its guess began with.
        long run_end = 0;
        colouring::carried_fields guess_in;
    };
    using slot = rt::WorkSlot<queued_pixel, pixel_terms>;
    struct scan_work {
        using Queued = queued_pixel;
        using Terms = pixel_terms;
        static constexpr rt::QueueHooks kHooks{.chain = true, .next_batch = true, .draws = true};
        field_engine& e;
        double position_ns() const { return 500; }
        void work_out(slot* batch, long lo, long hi) const { e.work_out(batch, lo, hi); }
        static bool known(const Terms&) { return true; }
        void chain(slot* batch, long n) { e.chain(batch, n); }
        void next_batch() { e.chained_carried_ = colouring::carried(e.chained_); }
        void step(const Queued& q, const Terms* t) { e.step(q, t); }
    };

    // Pixels a batch: many, so that waking the pool is paid seldom (and chained, the
    // guesses' runs are long); half a small picture, so that its stages still overlap.
    static constexpr long kMostBatch = 16384, kLeastBatch = 2048;
    // Pixels before its own that a chained task's guesses begin with.
    static constexpr long kWarmUp = 64;

    void draw_picture(colour_ref colour);
    void evaluate(colour_ref colour);
    // The pixel at s.i, s.j on state s; `g` draws its formula pair; `geo`: its geometry
    // worked out ahead, or null; `level`: its levels by the two pairs, or null.
    template <class Colour>
    void visit(colouring::colouring_state& s, rt::Random& g, const colouring::pixel_state* geo,
               const level_terms* level, Colour& colour) const;
    // Which formula pair a pixel takes (0 the picture's, 1 the second): in two-formula
    // mode one draw of g chooses.
    int pair_drawn(rt::Random& g) const;
    // The model x of a column and y of a row: the pixels' and the centres' one expression.
    rt::Real model_x(double column) const;
    rt::Real model_y(double row) const;
    void level_of(colouring::colouring_state& scratch, const formula_pair& p, level_terms& l) const;

    // The pixel at i and j where nothing was worked out ahead for it.
    void visit_in_order();
    // The executor's stages: the scan hands a pixel in; the pool works out the terms
    // of a batch's pixels [lo, hi); chained, a worker works a batch out in order; the
    // GUI thread steps each pixel in scan order.
    void hand_in();
    void work_out(slot* batch, long lo, long hi) const;
    // What a pixel's place alone gives: its geometry (into its terms and a worker's
    // state) and levels.
    struct place_terms {
        bool geometry_known = false;
        level_terms level[2];
    };
    place_terms place_terms_of(const queued_pixel& q, colouring::pixel_state& geo, colouring::colouring_state& scratch) const;
    void guess(const queued_pixel& q, const place_terms& p, const colouring::pixel_state& geo, pixel_terms& t,
               colouring::colouring_state& on) const;
    void chain(slot* batch, long n);
    void step(const queued_pixel& q, const pixel_terms* t);

    void end_steps();

    // The form of the centre geometry in vector lanes (by rt::lanes as the engine was
    // made and at each picture's start); null: the statements alone.
    centre_form lanes_form_ = centre_lanes(rt::lanes());
    rt::Random& program_rng_ = rt::rng();
    // The model x of each column and y of each row of the picture, before the
    // coordinate offset: a division fewer on each pixel's way to its geometry.
    rt::AxisTable<rt::Real> column_x_, row_y_;

    // The picture being drawn: its colouring, whether its pixels are chained, its
    // first formula pair.
    colour_ref colour_;
    bool chains_ = false;
    formula_pair first_pair_;
    colouring::colouring_state picture_start_;  // what the pool's guesses start from
    colouring::colouring_state chained_;        // the state the worker works the pixels out on
    // What chained_ carried as the batch now on the pool went out: the guesses start
    // from it, nearer than the picture's start to what they meet.
    colouring::carried_fields chained_carried_;
    scan_work work_{*this};
    rt::WorkQueue<scan_work> queue_{work_, 1};
    // A step put its pixel's i and j where the scan's are. Written at every step: it
    // shares no cache line with what the pool reads at every pixel.
    bool moved_counters_ = false;
};

inline bool field_engine::model_xy(colouring::pixel_state& p) const {
    const rt::Real* x = column_x_.find_whole(p.i);
    const rt::Real* y = row_y_.find_whole(p.j);
    const bool x_ok = rt::set(p.x, (x ? *x : model_x(p.i)) + options.coordinate_offset);
    const bool y_ok = rt::set(p.y, (y ? *y : model_y(p.j)) + options.coordinate_offset);
    return x_ok && y_ok;
}

inline void field_engine::set_model_xy() { model_xy(*this); }

}  // namespace field_pattern
