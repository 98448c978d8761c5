#include "colouring/colour_families.h"

#include "platform/picture.h"

namespace colouring {

void canvas_sink::colour(const colouring_state& s, int32_t c) {
    if (noted) {
        *noted = {true, c};
        return;
    }
    // The canvas position goes through single precision, as the runtime's PSet took it.
    canvas->pset(static_cast<float>(s.i + s.zamikx), static_cast<float>(s.j + s.zamiky), c);
}

void barvanivo2(colouring_state& s, rt::Picture& canvas) { barvanivo2(s, canvas_sink{&canvas}); }

void barvanivo2_noted(colouring_state& s, noted_colour& noted) {
    noted = {};
    barvanivo2(s, canvas_sink{nullptr, &noted});
}

}  // namespace colouring
