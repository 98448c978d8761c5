/*
 * Fills the colouring engine's lattice palettes and grey-step tables in the shared state. Each
 * palette is a full grid of channel values, and the loop counters are left in the state where the
 * colourings expect them.
 */
#include "field_pattern/lattice_palettes.h"

#include "platform/numeric.h"

namespace field_pattern {

namespace {
// Rows fill from 1 because i is bumped before each write. Each channel runs 0 to end in steps of
// step, end included, so the row count is the cube of the value count. For example, 255 by 85
// gives 0, 85, 170, 255, so 4 cubed is 64 rows, and 258 by 43 gives 7 values, so 343 rows.
template <std::size_t Rows>
void fill_lattice(field_state& s, int16_t (&palette)[Rows][4], double end, double step) {
    s.i = 0;
    rt::for_loop(s.re, 0.0, end, step, [&] {
        rt::for_loop(s.gr, 0.0, end, step, [&] {
            rt::for_loop(s.bl, 0.0, end, step, [&] {
                s.i = s.i + 1;
                rt::set(palette[s.i][1], s.re);
                rt::set(palette[s.i][2], s.gr);
                rt::set(palette[s.i][3], s.bl);
            });
        });
    });
}
}  // namespace

void fill_lattice_palettes(field_state& s) {
    fill_lattice(s, s.palette27, 256, 128);
    fill_lattice(s, s.palette64, 255, 85);
    fill_lattice(s, s.palette125, 256, 64);
    fill_lattice(s, s.palette216, 255, 51);
    fill_lattice(s, s.palette343, 258, 43);
}

// The three tables get the same values; only the third casts to int16_t.
void fill_grey_steps(field_state& s) {
    s.j = 0;
    rt::for_loop(s.i, 4, 256, 4, [&] {
        s.j = s.j + 1;
        s.grey_steps1[s.j] = s.i;
        s.grey_steps2[s.j] = s.i;
        s.grey_steps3[s.j] = static_cast<int16_t>(s.i);
    });
}

}  // namespace field_pattern
