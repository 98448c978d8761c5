// punctel: clouds of small dots, each cloud in one colour of the colour field. The
// first cloud of a pass hangs as a disc from a point 100 pixels above its centre,
// the second spreads about that point in petals.
#pragma once

#include "frame/frame_window.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace punctel {

class Punctel : public frame::FrameWindow {
public:
    static constexpr int kPasses = 20;
    static constexpr int kDotsPerCloud = 3000;

    Punctel();
    void generate_image() override { draw_dots(); }
    void draw_dots();

    // The passes of one picture, drawn on `target`: the canvas, or anything with its
    // fill_color and circle.
    template <class Target>
    void draw_clouds(Target& target);

private:
    // barva from the colour field at a random point, then a random centre in i, j.
    void cloud_colour_and_centre();
    template <class Target>
    void dot(Target& target, double rho, double alpha);
};

template <class Target>
void Punctel::dot(Target& target, double rho, double alpha) {
    const rt::Real x = i + rho * rt::cs(alpha);
    const rt::Real y = j + rho * rt::sn(alpha) + rho - 100;
    const rt::Real colour = rt::to_i32(barva);
    if (colour.failed()) return;
    target.fill_color = static_cast<long>(colour.v);
    if (x.ok() && y.ok()) target.circle(x.v, y.v, 1, static_cast<long>(colour.v));
}

template <class Target>
void Punctel::draw_clouds(Target& target) {
    using rt::Int;
    using rt::Real;
    using rt::rnd;
    using rt::set;

    double radius = 0, m = 0, rho = 0, alpha = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        rt::do_events();

        cloud_colour_and_centre();
        set(radius, Int(Real(rnd()) * 50 + 70));
        rt::for_loop(nn, 1, kDotsPerCloud, 1, [&] {
            set(rho, Int(Real(rnd()) * radius));
            set(alpha, Real(rnd()) * 6.28);
            dot(target, rho, alpha);
        });

        cloud_colour_and_centre();
        set(radius, Int(Real(rnd()) * 50 + 70));
        set(m, Int(Real(rnd()) * 6 + 2));
        rt::for_loop(nn, 1, kDotsPerCloud, 1, [&] {
            set(rho, Int(Real(rnd()) * radius));
            set(alpha, Real(rnd()) * 6.28);
            set(rho, rho * rt::sn(m * Real(alpha)));
            dot(target, rho, alpha);
        });
    }
}

}  // namespace punctel
