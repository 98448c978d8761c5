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
#pragma once

#include <cstdint>
#include <functional>

#include "colouring/field_formulas.h"
#include "field_pattern/field_state.h"
#include "field_pattern/scan_orders.h"
#include "platform/call_memo.h"
#include "platform/clipboard.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace field_pattern {

struct field_centre {
    int32_t px = 0, py = 0;  // pixel position
    double cx = 0, cy = 0;   // model coordinates
};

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
};

class field_engine : public field_state {
public:
    engine_options options;

    // One picture's own values, kept from its set-up to its end.
    int32_t pair_mode = 0;
    formula_pair saved_pair, second_pair;
    field_centre centres[9];  // 3..8 are used
    double d67 = 0;           // distance between centres 6 and 7

    // Draws one picture. `colour(state)` runs per pixel after the field formula,
    // and turns `ba` into a coloured pixel wherever the program wants it.
    template <class Colour>
    void draw_field_pattern(Colour&& colour);

    // The steps before the scan. False when the drawing switch was off (the call
    // has then ended).
    bool begin_picture();
    // The steps after the scan.
    void end_picture();
    // The pixel's model coordinates from i and j.
    void set_model_xy();
    // Geometry, formula pair, field formula and colouring of the pixel at i, j, x, y.
    template <class Colour>
    void evaluate_pixel(Colour& colour);

private:
    void end_steps();
    // sir / osx and osx / 2 (and the same for y) of the picture
    rt::Real x_scale_, x_half_, y_scale_, y_half_;
};

inline void field_engine::set_model_xy() {
    const double offset = options.coordinate_offset;
    rt::set(x, rt::Real(i) / x_scale_ - x_half_ + offset);
    rt::set(y, y_half_ - rt::Real(j) / y_scale_ + offset);
}

namespace engine_detail {
inline void centre_geometry(const field_centre& c, double x, double y, double offset, double& dx, double& dy,
                            double& r, double& fi) {
    using rt::Real;
    rt::set(dx, rt::ab(Real(c.cx) - x) + offset);
    rt::set(dy, rt::ab(Real(c.cy) - y));
    rt::set(r, rt::memo::sqr(Real(dx) * dx + Real(dy) * dy) + offset);
    rt::set(fi, rt::memo::atn(Real(dy) / dx));
}
}  // namespace engine_detail

template <class Colour>
inline void field_engine::evaluate_pixel(Colour& colour) {
    using engine_detail::centre_geometry;
    const double offset = options.coordinate_offset;
    rt::memo::count_position();
    centre_geometry(centres[3], x, y, offset, dx3, dy3, r3, fi3);
    rmin = r3;
    rmax = r3;
    double* const dx[] = {&dx4, &dx5, &dx6, &dx7, &dx8};
    double* const dy[] = {&dy4, &dy5, &dy6, &dy7, &dy8};
    double* const r[] = {&r4, &r5, &r6, &r7, &r8};
    double* const fi[] = {&fi4, &fi5, &fi6, &fi7, &fi8};
    for (int k = 0; k < 5; ++k) {
        centre_geometry(centres[k + 4], x, y, offset, *dx[k], *dy[k], *r[k], *fi[k]);
        if (*r[k] < rmin) rmin = *r[k];
        if (*r[k] > rmax) rmax = *r[k];
    }
    rt::set(ob67, rt::Real(r6) + r7 + d67);
    if (pair_mode != 1) {
        const formula_pair& p = scan_detail::draw(2, 1) == 1 ? saved_pair : second_pair;
        v2 = p.variant;
        v1 = p.family;
    }
    colouring::barvanivo1(*this);
    colour(static_cast<colouring::colouring_state&>(*this));
}

template <class Colour>
void field_engine::draw_field_pattern(Colour&& colour) {
    if (!begin_picture()) return;
    auto visit = [&] {
        set_model_xy();
        evaluate_pixel(colour);
    };
    if (options.clear_clipboard_each_column) {
        run_scan(*this, visit, [] { rt::clear_own_clipboard(); });
    } else {
        run_scan(*this, visit, [] {});
    }
    end_picture();
}

}  // namespace field_pattern
