// A pixel's geometry to the six field centres, under the failure rule: for each
// centre its distances across and down, its distance and its angle. The statements
// one by one (centre_geometry.cpp) are the reference and the fallback; the forms in
// vector lanes (centre_geometry_lanes.cpp) give their very bits where none of the
// statements fails, and leave the pixel to them where one would.
#pragma once

#include <cstdint>

#include "colouring/colouring_state.h"
#include "platform/lanes.h"

namespace field_pattern {

struct field_centre {
    int32_t px = 0, py = 0;  // pixel position
    double cx = 0, cy = 0;   // model coordinates
};

// dx, dy, r and fi of centres c[0..5] (the fields of centres 3 to 8 in p) at the
// model point (x, y), centre after centre, each statement storing only what does not
// fail; `offset` is added to each dx and distance. False where a statement failed.
bool centre_statements(const field_centre* c, double x, double y, double offset, colouring::pixel_state& p);

// The same in vector lanes, where none of the statements fails, and then true;
// false, having written nothing, where one would.
using centre_form = bool (*)(const field_centre* c, double x, double y, double offset, colouring::pixel_state& p);
// The form in the lanes of `lanes`; null for Lanes::scalar, which has none but the
// statements.
centre_form centre_lanes(rt::Lanes lanes);

}  // namespace field_pattern
