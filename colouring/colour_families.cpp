#include "colouring/colour_families.h"

#include "platform/picture.h"

namespace colouring {

void canvas_sink::colour(const colouring_state& s, int32_t c) {
    // The canvas position goes through single precision, as the runtime's PSet took it.
    canvas->pset(static_cast<float>(s.i + s.zamikx), static_cast<float>(s.j + s.zamiky), c);
}

void barvanivo2(colouring_state& s, rt::Picture& canvas) { barvanivo2(s, canvas_sink{&canvas}); }

}  // namespace colouring
