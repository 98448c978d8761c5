// The composer: background, the warp's values, the chosen kinds in catalogue
// order, then warp and band.
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "programs/morvalo/morvalo.h"
#include "programs/morvalo/object_kinds.h"

namespace morvalo {

using rt::Int;
using rt::Real;
using rt::set;

namespace {
// Returns rt::Int of rnd() scaled by times and shifted by plus, kept in a double; for example,
// draw_whole(500, 1) is used for strip rows and draw_whole(2, 0) for on/off flags.
double draw_whole(double times, double plus) {
    double v = 0;
    set(v, Int(Real(rt::rnd()) * times + plus));
    return v;
}
}  // namespace

// Worked values: 5 chosen kinds give Int(4.8) + 1 = 5 repetitions, 23 give Int(1.04) + 1 = 2, and
// 1 gives 25. The composer never passes 0.
double Form1::repetitions(double kinds) {
    double v = 0;
    set(v, Int(Real(24) / kinds) + 1);
    return v;
}

void Form1::draw_kind(int k) {
    // A set on_kind takes over every k, so tests see the chosen kinds without anything being
    // drawn. Without it, any k outside 1..23 draws nothing.
    if (on_kind) {
        on_kind(k);
        return;
    }
    switch (k) {
        case 1: kind_1(*this, work); break;
        case 2: kind_2(*this, work); break;
        case 3: kind_3(*this, work); break;
        case 4: kind_4(*this, work); break;
        case 5: kind_5(*this, work); break;
        case 6: kind_6(*this, work); break;
        case 7: kind_7(*this, work); break;
        case 8: kind_8(*this, work); break;
        case 9: kind_9(*this, work); break;
        case 10: kind_10(*this, work); break;
        case 11: kind_11(*this, work); break;
        case 12: kind_12(*this, work); break;
        case 13: kind_13(*this, work); break;
        case 14: kind_14(*this, work); break;
        case 15: kind_15(*this, work); break;
        case 16: kind_16(*this, work); break;
        case 17: kind_17(*this, work); break;
        case 18: kind_18(*this, work); break;
        case 19: kind_19(*this, work); break;
        case 20: kind_20(*this, work); break;
        case 21: kind_21(*this, work); break;
        case 22: kind_22(*this, work); break;
        case 23: kind_23(*this, work); break;
        default: break;
    }
}

void Form1::compose_objects() {
    work_canvas.cls();
    // The background is the palette strip's colour at column 10 of a random row.
    const double row = draw_whole(500, 1);
    barva = strip_colour(row);
    work_canvas.set_back_color(static_cast<long>(barva));

    // These draws come before the kind flags, so changing their order or count changes the picture
    // that a given seed gives.
    bb1 = draw_whole(200, 200);
    bb2 = draw_whole(200 * 200, 0);
    bb3 = draw_whole(200 * 200, 0);
    bb4 = draw_whole(300, 50);
    bb5 = draw_whole(900, 50);
    bb6 = draw_whole(2000, 50);
    bb7 = draw_whole(10, 5);
    i1 = draw_whole(sir, 1);
    j1 = draw_whole(vis, 1);
    i2 = draw_whole(sir, 1);
    j2 = draw_whole(vis, 1);
    i3 = draw_whole(sir, 1);
    j3 = draw_whole(vis, 1);

    // Local: nested pictures draw their own and leave these alone.
    int kind_flags[24] = {};
    // Each kind is switched on or off by draw_whole(2, 0). A round with no kind on is drawn again,
    // so kksk is at least 1 before repetitions divides by it.
    do {
        kksk = 0;
        for (int k = 1; k <= 23; ++k) {
            kind_flags[k] = static_cast<int>(draw_whole(2, 0));
            kksk += kind_flags[k];
        }
    } while (kksk == 0);
    no = repetitions(kksk);

    window_surface.cls();
    // f is drawn in the range that warp_formula accepts.
    f = draw_whole(13, 1);
    d = draw_whole(3, 1);
    // Each repetition prints one "l" progress mark onward from (300, 30) on the window surface.
    window_surface.current_x = 300;
    window_surface.current_y = 30;

    // The counter is n: a strip painting or a nested picture that moves it ends
    // these repetitions after the current one.
    rt::for_loop(n, 1, no, [&] {
        // In every repetition the chosen kinds run in catalogue order.
        for (int k = 1; k <= 23; ++k)
            if (kind_flags[k] == 1) draw_kind(k);
        window_surface.print("l", true);
    });

    // The warp and the signature come once, after all repetitions; the signature uses the name
    // that generate_image made beforehand.
    deform_composition();
    sign_image_current_name();
}

}  // namespace morvalo
