// gyrelle: five layers of small strokes scattered along slowly turning closed
// curves about the canvas centre, coloured from the palette strip.
#pragma once

#include "frame/frame_window.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace gyrelle {

class Gyrelle : public frame::FrameWindow {
public:
    Gyrelle();
    void generate_image() override { draw_rotation(); }
    void draw_rotation();

    // The layers of one picture in stroke kind 1..7, drawn on `target`: the canvas,
    // or anything with its fill_color, circle, pset and line. The layers are counted
    // in nn, so a handler that runs in a layer's yield and moves nn ends the loop.
    template <class Target>
    void draw_layers(Target& target, int stroke_kind);

    // The stroke kind of the picture begun last.
    int kind = 0;
};

template <class Target>
void Gyrelle::draw_layers(Target& target, int stroke_kind) {
    using rt::cs;
    using rt::Int;
    using rt::Real;
    using rt::rnd;
    using rt::set;
    using rt::sn;

    double a = 0, b = 0, db = 0, c = 0, p = 0;
    double x = 0, y = 0, dx = 0, dy = 0, ax = 0, ay = 0;
    rt::for_loop(nn, 1, 5, 1, [&] {
        rt::do_events();
        a = 5;
        set(p, Int(Real(rnd()) * 300 + 10));
        set(c, Real(rnd()) * 1.2 + 1.8);
        set(b, Real(rnd()) * 6.28);
        set(db, (Real(rnd()) * 1.5 + 1.5) / 100000);
        set(fi1, Real(rnd()) * 6.28);
        dfi1 = 0.01;
        set(r1, Int(Real(rnd()) * 50 + 20));
        for (int step = 1; step <= 20000; ++step) {
            set(b, Real(b) + db);
            set(a, Real(a) + 0.9);
            set(x, c * cs(b + sn(a)));
            set(y, c * sn(b + cs(a)));
            // 800 / 8 and 600 / 6: fixed, whatever the canvas size fields say
            set(i, (Real(x) + 4) * 100);
            set(j, (3 - Real(y)) * 100);
            set(dx, Int(Real(rnd()) * 60 - 30));
            set(dy, Int(Real(rnd()) * 60 - 30));
            set(fi1, Real(fi1) + dfi1);
            set(ax, r1 * cs(fi1));
            set(ay, r1 * sn(fi1));
            set(p, Real(p) + 0.003);
            barva = static_cast<double>(palette_strip.point(20, p));
            split_rgb();
            const Real colour = rt::RGB(re, gr, bl);
            if (colour.failed()) continue;  // both the fill colour and the stroke fail
            const long col = static_cast<long>(colour.v);
            target.fill_color = col;
            switch (stroke_kind) {
                case 1: target.circle(i, j, 6, col); break;
                case 2: target.circle(i + dx / 5, j + dy / 5, 1, col); break;
                case 3: target.pset(i, j, col); break;
                case 4: target.line(i, j, i + dx, j + dy, col); break;
                case 5: target.line(i, j, i + ax, j + ay, col); break;
                case 6: target.circle(i + ax, j + ay, 3, col); break;
                case 7: target.pset(i + ax / 2, j + ay / 2, col); break;
                default: break;
            }
        }
    });
}

}  // namespace gyrelle
