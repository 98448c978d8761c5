// Start-up tables of the colouring engine: the five lattice palettes and the
// grey steps. Every field-pattern program fills them once, the same way.
#pragma once

#include "field_pattern/field_state.h"

namespace field_pattern {

// Each palette holds the full lattice of its channel values, red outermost and
// blue innermost, from row 1. The loops count in re, gr, bl and the rows in i,
// as the colourings later find them (re, gr, bl end at 301).
void fill_lattice_palettes(field_state& s);

// Entries 1..64 of the three grey-step tables get 4, 8, ..., 256; counts in i and j.
void fill_grey_steps(field_state& s);

}  // namespace field_pattern
