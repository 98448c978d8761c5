// boxtera: boxes and rectangles in colours from the colour field.
#pragma once

#include "frame/frame_window.h"

namespace boxtera {

class Boxtera : public frame::FrameWindow {
public:
    Boxtera();
    void generate_image() override { draw_rectangles(); }
    void draw_rectangles();

    // The figure (1..4) that the latest "new" chose; tests and benchmarks read it.
    int mode = 0;

private:
    // i, j a random point away from the edges; barva the colour field's colour there.
    void sample_colour();
    void graded_rectangles();
    void box_spiral();
    void shrinking_ring();
    void epicycle();
};

}  // namespace boxtera
