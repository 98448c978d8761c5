/*
 * Builds the accordel window with its frame variant and, for each image, seeds the timer, draws
 * the arms and signs it.
 */
#include "programs/accordel/accordel.h"

namespace accordel {

Accordel::Accordel()
    : FrameWindow("accordel",
                  frame::Variant{frame::StartUp::B, frame::StripPainter::Dark, frame::SplitRoutine::Colour}) {}

void Accordel::draw_harmonograph() {
    rt::randomize_timer();
    draw_arms(canvas, [] { rt::do_events(); });
    delaj = 0;
    sign_image();
}

}  // namespace accordel
