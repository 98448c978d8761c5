// tilmora: fans of lines from random centres out to polar curves, one colour from
// the colour field per fan.
#pragma once

#include <vector>

#include "frame/frame_window.h"

namespace tilmora {

// A line as it was asked for, before the canvas took it to pixels.
struct Stroke {
    double x1, y1, x2, y2;
    long colour;
};

// The curve of one fan. Mode and variant hold for a whole picture; the rest is
// drawn afresh per fan. The fan's multiplicity n lives in the window's nn.
struct Curve {
    int mode = 0;     // 1 rose, 2 tangent star, 3 cosine rosette
    int variant = 0;  // 1 or 2
    double a = 0;     // base radius
    double p = 0;     // swing (modes 2 and 3)
    double m = 0;     // second multiplicity (mode 2, variant 2)
};

class Tilmora : public frame::FrameWindow {
public:
    static constexpr int kFans = 50;

    Tilmora();
    void generate_image() override { draw_patterns(); }
    void draw_patterns();

    // 6283 lines from the centre (i, j) to the curve, angle 0 to 6.282 in steps of
    // 0.001, in colour barva; r1 is the radius of the line being drawn.
    void fan_lines(const Curve& curve);

    // The curve of the fan drawn last, for whoever wants to know.
    Curve curve;
    // When set, every line of the fans is recorded here as well.
    std::vector<Stroke>* trace = nullptr;
};

}  // namespace tilmora
