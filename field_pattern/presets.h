// The 66 picture types and veltoria's chooser among them.
#pragma once

#include <array>

#include "field_pattern/field_state.h"

namespace field_pattern {

// The field a preset draws at random when it is applied (at most one per preset).
enum class drawn_field { none, v1, v2, tip };

// One picture type. A 0 leaves that choice to the picture set-up.
struct preset {
    int v1, v2, barve, tip;
    double osx;
    int nac, negat, kriz;
    drawn_field drawn = drawn_field::none;
    int low = 0, high = 0;  // the drawn value's range, both ends included
};

inline constexpr int preset_count = 66;

// Rows 1..66; row 0 is unused. Programs with their own variants copy it and
// change their rows.
using preset_rows = std::array<preset, preset_count + 1>;
extern const preset_rows preset_table;

// Stores the preset's eight values, then draws its random value, if it has one.
void apply_preset(field_state& s, const preset& p);

// veltoria's chooser: keeps everything while izbors is 1; otherwise picks one of
// presets 9..66, each equally likely, and applies it.
void izborslike(field_state& s);

// veltoria-one's chooser: one of 1..80, where 67..80 stand for preset 6 (the
// wholly random type), so about one picture in five is of a random type.
void izborslike_collage(field_state& s);

// spray's table: the shared one with rows 1..8 and 23..25 replaced, so that every
// row colours with channel family 3, the only one spray stores.
extern const preset_rows spray_preset_table;
// spray's chooser: one of its 66 rows, each equally likely.
void izborslike_spray(field_state& s);

}  // namespace field_pattern
