/*
 * Holds the frame's seven fixed palettes, copies them into the cells of a PaletteTable from index
 * 1, reads cells under the failure rule, and takes a packed colour value apart into channels. Row
 * and column 0 of the table are never written by the loader, so palette, colour and channel
 * numbers count from 1 as the painters draw them.
 */
#include "frame/palette.h"

namespace frame {

using rt::Real;

const uint8_t kFramePalettes[7][10][3] = {
    {{216, 37, 4}, {150, 193, 43}, {66, 77, 227}, {252, 254, 47}, {63, 97, 20},
     {250, 191, 9}, {208, 223, 204}, {191, 232, 65}, {198, 240, 239}, {140, 48, 53}},
    {{222, 182, 121}, {249, 241, 204}, {192, 195, 140}, {179, 148, 120}, {226, 130, 53},
     {253, 243, 148}, {130, 61, 46}, {220, 117, 11}, {100, 175, 154}, {218, 208, 199}},
    {{243, 249, 247}, {159, 218, 218}, {10, 191, 210}, {7, 142, 189}, {5, 102, 171},
     {163, 202, 231}, {63, 162, 230}, {129, 190, 245}, {135, 202, 61}, {63, 124, 6}},
    {{255, 255, 250}, {253, 225, 162}, {252, 213, 110}, {237, 160, 82}, {216, 138, 92},
     {197, 110, 65}, {155, 74, 45}, {133, 66, 40}, {116, 59, 50}, {103, 55, 55}},
    {{238, 224, 75}, {229, 173, 78}, {204, 139, 35}, {246, 152, 100}, {231, 91, 29},
     {174, 218, 63}, {88, 143, 75}, {197, 217, 242}, {112, 136, 206}, {241, 228, 196}},
    {{239, 28, 34}, {252, 151, 123}, {255, 249, 116}, {254, 241, 2}, {142, 198, 63},
     {5, 165, 88}, {118, 202, 246}, {5, 170, 238}, {162, 134, 192}, {148, 35, 143}},
    {{211, 228, 236}, {184, 206, 219}, {137, 190, 196}, {114, 181, 187}, {78, 165, 182},
     {79, 150, 154}, {71, 118, 126}, {64, 98, 107}, {106, 167, 211}, {93, 151, 110}},
};

Real PaletteTable::at(Real palette, Real colour, Real channel) const {
    // Each index is rounded first: colour 10.5 becomes 10 and is read, while 11.5 becomes 12 and
    // fails against kColours 11.
    const Real p = rt::to_i32(palette), c = rt::to_i32(colour), ch = rt::to_i32(channel);
    if (p.failed() || c.failed() || ch.failed()) return Real::fail();
    // The bounds are the table's full size, so index 0 cells, which the loader leaves untouched,
    // are read rather than failed.
    if (p.v < 0 || p.v >= kPalettes || c.v < 0 || c.v >= kColours || ch.v < 0 || ch.v >= kChannels)
        return Real::fail();
    return Real(cell[static_cast<int>(p.v)][static_cast<int>(c.v)][static_cast<int>(ch.v)]);
}

void load_palette_table(PaletteTable& table) {
    for (int p = 1; p <= 7; ++p)
        for (int c = 1; c <= 10; ++c)
            for (int ch = 1; ch <= 3; ++ch) table(p, c, ch) = kFramePalettes[p - 1][c - 1][ch - 1];
}

namespace {
// Worked value: barva 197121 gives re 1, then barva 197120, bl Int(3.0078) = 3 and gr 512 / 256 =
// 2; with lift 70 the channels become 71, 72 and 73.
bool split(double& barva, double& re, double& gr, double& bl, double lift) {
    using rt::set;
    if (!set(re, rt::Mod(barva, 256))) return false;
    if (!set(barva, Real(barva) - re)) return false;
    if (!set(bl, rt::Int(Real(barva) / 65536))) return false;
    if (!set(gr, rt::Int(rt::Mod(barva, 65536) / 256))) return false;
    // A lift of 0 returns here, which is how split_rgb keeps the plain channels.
    if (lift == 0) return true;
    if (!set(re, Real(re) + lift)) return false;
    if (!set(gr, Real(gr) + lift)) return false;
    return set(bl, Real(bl) + lift);
}
}  // namespace

bool split_colour(double& barva, double& re, double& gr, double& bl) { return split(barva, re, gr, bl, 70); }
bool split_rgb(double& barva, double& re, double& gr, double& bl) { return split(barva, re, gr, bl, 0); }

}  // namespace frame
