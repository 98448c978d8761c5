#include "colouring/colour_families.h"

#include <iterator>
#include <stdexcept>

#include "platform/picture.h"

namespace colouring {

void canvas_sink::colour(const colouring_state& s, int32_t c) {
    if (noted) {
        if (noted->count == static_cast<int>(std::size(noted->colour)))
            throw std::logic_error("canvas_sink: more paints a pixel than there is room to note");
        noted->colour[noted->count++] = c;
        return;
    }
    // The canvas position goes through single precision, as the runtime's PSet took it.
    canvas->pset(static_cast<float>(s.i + s.zamikx), static_cast<float>(s.j + s.zamiky), c);
}

void barvanivo2(colouring_state& s, rt::Picture& canvas) { barvanivo2(s, canvas_sink{&canvas}); }

void barvanivo2_noted(colouring_state& s, noted_colours& noted) {
    noted.count = 0;
    barvanivo2(s, canvas_sink{nullptr, &noted});
}

}  // namespace colouring
