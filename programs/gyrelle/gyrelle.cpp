#include "programs/gyrelle/gyrelle.h"

namespace gyrelle {

Gyrelle::Gyrelle()
    : FrameWindow("gyrelle", frame::Variant{frame::StartUp::A, frame::StripPainter::Plain, frame::SplitRoutine::Rgb}) {}

void Gyrelle::draw_rotation() {
    start_generation();
    // Local to the run: a nested run picks its own kind and the outer keeps this one.
    double stroke_kind = 0;
    rt::set(stroke_kind, rt::Int(rt::Real(rt::rnd()) * 7 + 1));
    kind = static_cast<int>(stroke_kind);
    draw_layers(canvas, kind);
    sign_image();
}

}  // namespace gyrelle
