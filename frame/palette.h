// The frame's palette table and the routines that take a colour value apart.
// Other programs call these over their own fields and tables.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace frame {

// Palette 0..20, colour 0..10, channel 0..3 (1 red, 2 green, 3 blue).
struct PaletteTable {
    static constexpr int kPalettes = 21, kColours = 11, kChannels = 4;
    int16_t cell[kPalettes][kColours][kChannels] = {};

    int16_t& operator()(int palette, int colour, int channel) { return cell[palette][colour][channel]; }
    int16_t operator()(int palette, int colour, int channel) const { return cell[palette][colour][channel]; }
    // Look-up under the failure rule: indexes go to the nearest whole number (halves
    // to even); an index outside the table fails.
    rt::Real at(rt::Real palette, rt::Real colour, rt::Real channel) const;
};

// The seven fixed palettes of ten colours, red, green, blue.
extern const uint8_t kFramePalettes[7][10][3];

// Palettes 1..7, colours 1..10, channels 1..3 from kFramePalettes; other cells untouched.
void load_palette_table(PaletteTable& table);

// Takes the colour value in barva apart and lightens each channel by 70 (no upper
// bound). barva keeps the value less its red part. A failing step ends the routine
// (returns false) with the fields set so far.
bool split_colour(double& barva, double& re, double& gr, double& bl);
// The same without the lightening: the plain channels.
bool split_rgb(double& barva, double& re, double& gr, double& bl);

}  // namespace frame
