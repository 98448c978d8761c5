// strialo: ten passes of three stroke figures (spiral fan, rose fan, epicycle
// strokes), each figure at its own centre in one colour from the colour field.
#pragma once

#include <vector>

#include "frame/frame_window.h"

namespace strialo {

// A stroke as it was asked for, before the canvas took it to pixels.
struct Stroke {
    double x1, y1, x2, y2;
    long colour;
};

class Strialo : public frame::FrameWindow {
public:
    static constexpr int kPasses = 10;

    Strialo();
    void generate_image() override { draw_lines(); }
    void draw_lines();

    // The three figures of a pass, each started at a fresh random point.
    void spiral_fan();     // 126 strokes from a diagonal to a widening spiral
    void rose_fan();       // 126 strokes from the centre to a lobed curve
    void epicycle_strokes();  // 315 strokes, the second arm at each step

    // When set, every stroke is recorded here as well.
    std::vector<Stroke>* trace = nullptr;

private:
    // Colour from the colour field at a random point, then the figure's centre in i, j.
    void start_figure();
    void stroke(double x1, double y1, double x2, double y2);
};

}  // namespace strialo
