// The window state of a field-pattern program: everything the colouring engine
// shares, plus the fields of the picture generator, its scan orders and its
// preset chooser. A program's window holds one of these; every field keeps its
// value between pictures unless a routine writes it.
#pragma once

#include <cstdint>

#include "colouring/colouring_state.h"

namespace field_pattern {

struct field_state : colouring::colouring_state {
    // Drawing switch: while it is 0 a picture call draws nothing.
    int32_t click = 0;
    // Repaint flag of the click-collage program; every picture ends by clearing it.
    int32_t change = 0;

    // Preset chooser: izbors = 1 keeps the previous picture's preset values.
    int32_t izbors = 0;
    int32_t izbor = 0;
    // Preset fields besides v1, v2, barve, tip and osx (which live in the shared state).
    int32_t nac = 0, negat = 0, kriz = 0;

    // Which preset values were left open, and the scan order of the picture.
    int32_t forma = 0, barvanje = 0, zum = 0;
    int32_t nacin = 0;

    // Scan counters. nn is real: the ring orders use vis / 2 as a loop bound.
    double nn = 0;
    int32_t nn1 = 0, nn2 = 0, ab = 0, ab1 = 0, nrnd = 0;
    int16_t used_lines[1201] = {};
    int16_t used_cells[101][101] = {};
};

}  // namespace field_pattern
