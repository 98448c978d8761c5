/*
 * Sets up the punctel window and draws one picture: a new generation, every pass of clouds on the
 * canvas, then the signature.
 */
#include "programs/punctel/punctel.h"

namespace punctel {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;

Punctel::Punctel()
    : FrameWindow("punctel", frame::Variant{frame::StartUp::C, frame::StripPainter::Plain, frame::SplitRoutine::Colour}) {}

// The colour's point and the cloud's centre are two separate random draws, so a cloud's colour
// comes from elsewhere in the field.
void Punctel::cloud_colour_and_centre() {
    set(i, Int((Real(sir1) - 100) * Real(rnd()) + 50));
    set(j, Int((Real(vis1) - 100) * Real(rnd()) + 50));
    // used as read: the colour field's own channels
    barva = static_cast<double>(colour_field.point(i, j));
    set(i, Int((Real(sir1) - 100) * Real(rnd()) + 50));
    set(j, Int((Real(vis1) - 100) * Real(rnd()) + 50));
}

void Punctel::draw_dots() {
    start_generation();
    draw_clouds(canvas);
    delaj = 0;
    sign_image();
}

}  // namespace punctel
