// The 26 palettes, the palette strip and the colour split.
#include <cmath>

#include "frame/disc_strip.h"
#include "frame/palette.h"
#include "platform/numeric.h"
#include "programs/morvalo/morvalo.h"

namespace morvalo {

using rt::Real;

namespace {

// Palettes 1..10 and 18..26; 11..17 are the frame's seven. Palette 3 colour 2's
// blue of 1143 is kept: it paints as full blue.
const int16_t kOwnPalettes[19][10][3] = {
    {{246, 247, 251}, {238, 240, 247}, {226, 232, 244}, {221, 227, 239}, {226, 233, 243},
     {215, 224, 241}, {189, 205, 230}, {175, 191, 216}, {155, 175, 200}, {142, 167, 197}},  // 1
    {{0, 0, 0}, {0, 7, 10}, {7, 12, 16}, {13, 43, 54}, {16, 34, 44},
     {38, 56, 66}, {55, 77, 90}, {75, 98, 106}, {80, 103, 111}, {89, 116, 127}},  // 2
    {{0, 55, 122}, {0, 84, 1143}, {7, 108, 180}, {53, 146, 203}, {24, 163, 204},
     {66, 183, 218}, {2, 114, 224}, {2, 154, 238}, {70, 186, 243}, {130, 203, 243}},  // 3
    {{225, 0, 0}, {118, 0, 0}, {169, 0, 0}, {255, 23, 22}, {254, 103, 0},
     {255, 40, 0}, {253, 119, 116}, {253, 142, 143}, {214, 68, 79}, {178, 29, 33}},  // 4
    {{253, 236, 0}, {254, 240, 45}, {253, 226, 33}, {247, 214, 73}, {255, 243, 107},
     {252, 240, 90}, {251, 240, 120}, {255, 220, 140}, {254, 209, 0}, {250, 240, 130}},  // 5
    {{51, 34, 24}, {78, 56, 42}, {91, 58, 48}, {109, 83, 60}, {121, 93, 66},
     {154, 123, 95}, {182, 155, 134}, {152, 123, 83}, {179, 150, 110}, {206, 181, 140}},  // 6
    {{0, 255, 0}, {0, 200, 0}, {44, 100, 3}, {86, 159, 26}, {138, 203, 103},
     {177, 231, 13}, {210, 255, 67}, {227, 255, 80}, {98, 178, 55}, {154, 217, 48}},  // 7
    {{120, 120, 120}, {125, 125, 125}, {130, 130, 130}, {135, 135, 135}, {140, 140, 140},
     {145, 145, 145}, {150, 150, 150}, {155, 155, 155}, {160, 160, 160}, {165, 165, 165}},  // 8
    {{252, 221, 113}, {253, 201, 100}, {251, 192, 74}, {250, 183, 76}, {235, 162, 68},
     {241, 131, 46}, {233, 115, 53}, {252, 209, 78}, {254, 217, 87}, {244, 156, 67}},  // 9
    {{231, 197, 234}, {218, 169, 224}, {208, 147, 216}, {198, 118, 203}, {184, 89, 193},
     {170, 62, 181}, {152, 57, 161}, {127, 49, 135}, {118, 43, 125}, {98, 39, 103}},  // 10
    {{192, 76, 1}, {250, 172, 14}, {245, 207, 44}, {23, 39, 135}, {0, 153, 249},
     {73, 191, 237}, {195, 147, 12}, {218, 225, 0}, {17, 166, 160}, {160, 26, 15}},  // 18
    {{91, 4, 21}, {144, 0, 43}, {190, 31, 1}, {230, 104, 17}, {205, 94, 4},
     {31, 21, 120}, {28, 67, 206}, {0, 154, 246}, {60, 190, 248}, {92, 209, 244}},  // 19
    {{244, 244, 246}, {215, 234, 246}, {174, 215, 233}, {132, 188, 211}, {114, 190, 224},
     {106, 181, 223}, {81, 161, 212}, {58, 138, 201}, {24, 106, 182}, {223, 233, 242}},  // 20
    {{23, 93, 162}, {109, 196, 220}, {163, 49, 23}, {206, 76, 14}, {230, 78, 15},
     {241, 142, 59}, {241, 191, 102}, {24, 61, 116}, {122, 35, 5}, {22, 122, 172}},  // 21
    {{12, 172, 196}, {251, 253, 249}, {0, 178, 206}, {0, 142, 189}, {11, 157, 206},
     {15, 156, 201}, {0, 94, 167}, {82, 159, 239}, {180, 213, 254}, {25, 109, 207}},  // 22
    {{229, 88, 78}, {112, 134, 254}, {211, 96, 215}, {123, 200, 244}, {67, 239, 33},
     {223, 230, 2}, {248, 159, 101}, {206, 169, 255}, {250, 136, 126}, {22, 193, 0}},  // 23
    {{137, 91, 75}, {229, 82, 30}, {138, 26, 38}, {201, 147, 100}, {251, 167, 69},
     {200, 131, 40}, {175, 135, 47}, {233, 189, 64}, {255, 219, 98}, {249, 238, 220}},  // 24
    {{201, 200, 201}, {164, 148, 149}, {188, 165, 133}, {218, 212, 198}, {233, 226, 218},
     {255, 252, 243}, {227, 224, 215}, {208, 200, 179}, {118, 114, 113}, {172, 172, 170}},  // 25
    {{164, 212, 234}, {148, 183, 189}, {0, 81, 99}, {117, 133, 166}, {210, 223, 232},
     {221, 217, 214}, {202, 225, 243}, {76, 172, 212}, {78, 146, 207}, {3, 54, 120}},  // 26
};

}  // namespace

// Fills palette_table with 1-based indices: palettes 1 to 26, colours 1 to 10, channels 1 to 3.
// Palettes 11 to 17 come from the frame's table and the rest from kOwnPalettes, taken in order. So
// palette 18 reads kOwnPalettes row 10, and palette 26 reads its last row, 18.
void Form1::load_palette_table_26() {
    int own = 0;
    for (int p = 1; p <= 26; ++p) {
        // Palette 11 maps to the frame's row 0, and 17 to row 6, through p - 11.
        const bool framed = p >= 11 && p <= 17;
        for (int c = 1; c <= 10; ++c)
            for (int ch = 1; ch <= 3; ++ch)
                palette_table(p, c, ch) =
                    framed ? frame::kFramePalettes[p - 11][c - 1][ch - 1] : kOwnPalettes[own][c - 1][ch - 1];
        // The own-row counter moves only on own palettes, so the seven framed ones leave no gap:
        // palette 10 uses row 9 and palette 18 uses row 10.
        if (!framed) ++own;
    }
}

// Builds the strip's shape and a set of pointers to this form's fields, then hands both to
// frame::paint_disc_strip along with a lookup into palette_table.
void Form1::paint_palette_strip_26() {
    const frame::DiscStripParams shape{.palettes = 26,
                                       .discs = 100,
                                       .lift = 10,
                                       .centre_x = 12,
                                       .row_span = 580,
                                       .row_base = 10,
                                       .radius_span = 30,
                                       .radius_base = 40,
                                       .step = 1,
                                       .aspect_base = 0.5};
    // The disc counter is n, the composer's repetition counter: a painting that runs
    // inside a composition ends that composition's repetitions.
    const frame::DiscStripFields fields{.palette = &tipp,
                                        .disc = &n,
                                        .re = &re,
                                        .gr = &gr,
                                        .bl = &bl,
                                        .x = &i,
                                        .y = &j,
                                        .radius = &rr,
                                        .aspect = &el,
                                        .ring = &nn};
    oz = 10;
    kn = -1;
    // Each index is turned into a whole number with rt::to_i32. A failed conversion, or an index
    // outside palette 0 to 30, colour 0 to 10 or channel 0 to 3, returns a failed Real instead of
    // reading the table. Index 0 and palettes 27 to 30 pass the check but are not set by
    // load_palette_table_26.
    const auto lookup = [this](Real palette, Real colour, Real channel) {
        const Real p = rt::to_i32(palette), c = rt::to_i32(colour), ch = rt::to_i32(channel);
        if (p.failed() || c.failed() || ch.failed() || p.v < 0 || p.v > 30 || c.v < 0 || c.v > 10 || ch.v < 0 ||
            ch.v > 3)
            return Real::fail();
        // The table is read with the converted whole values, not the raw arguments.
        return Real(palette_table(static_cast<int>(p.v), static_cast<int>(c.v), static_cast<int>(ch.v)));
    };
    // The fields are passed as pointers to this form's members, so the painter can set tipp, n, i,
    // j and the rest directly on the form.
    frame::paint_disc_strip(palette_strip, lookup, shape, fields);
}

// Splits barvap into re1, gr1 and bl1; barvap is passed by reference as well and may be rewritten
// by the split.
void Form1::split_pixel_colour() { split_colour(barvap, re1, gr1, bl1); }

void Form1::split_colour(double& value, double& red, double& green, double& blue) {
    // A whole colour value (all a picture read gives) splits without the checked
    // steps; anything else takes the general split.
    if (value >= -1 && value <= 16777215 && value == std::floor(value)) {
        // The range takes in -1, which read_pixel gives for a point outside the picture, and every
        // 24-bit colour. So 16777215 comes here, while 16777216 or 2.5 go on to frame::split_rgb.
        split_whole_colour(static_cast<long>(value), value, red, green, blue);
        return;
    }
    frame::split_rgb(value, red, green, blue);
    // Any channel below zero is raised to 0. No upper limit is applied, so a channel above 255
    // stays as it is.
    if (red < 0) red = 0;
    if (green < 0) green = 0;
    if (blue < 0) blue = 0;
}

}  // namespace morvalo
