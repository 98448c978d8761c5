/*
 * Holds the table of picture types and the choosers that pick one. A chooser draws a row number
 * from rt::rnd, and apply_preset copies that row's eight values into the window state. If the row
 * names a drawn field, apply_preset then overwrites that field with a random value from the row's
 * inclusive range. spray uses a copy of the shared table with some rows rewritten, and each
 * chooser differs only in which rows it can reach.
 */
#include "field_pattern/presets.h"

#include <cmath>

#include "platform/random.h"

namespace field_pattern {

namespace {
using d = drawn_field;
// The eight-value form leaves drawn at none and low and high at 0, so the row draws nothing.
constexpr preset P(int v1, int v2, int barve, int tip, double osx, int nac, int negat, int kriz) {
    return preset{v1, v2, barve, tip, osx, nac, negat, kriz};
}
constexpr preset P(int v1, int v2, int barve, int tip, double osx, int nac, int negat, int kriz, d drawn, int low,
                   int high) {
    return preset{v1, v2, barve, tip, osx, nac, negat, kriz, drawn, low, high};
}
}  // namespace

// clang-format off
const preset_rows preset_table = {{
    P(0, 0, 0, 0, 0, 0, 0, 0),
    //  v1  v2 barve tip osx nac negat kriz
    P(  0,  0, 1,  0,  0,  1, 0, 1),                   // 1
    P(  0,  0, 2,  0,  0,  1, 0, 1),                   // 2
    P(  0,  0, 3,  0,  0,  1, 0, 1),                   // 3
    P(  0,  0, 4,  0,  0,  1, 0, 1),                   // 4
    P(  0,  0, 5,  0,  0,  1, 0, 1),                   // 5
    P(  0,  0, 0,  0,  0,  0, 0, 1),                   // 6
    P(  0,  0, 3,  0,  0,  1, 0, 2),                   // 7
    P(  0,  0, 1,  0,  0,  1, 0, 1, d::tip, 7, 9),     // 8
    P(  0,  0, 3,  7,  0,  1, 0, 1),                   // 9
    P(  6,  0, 3,  8,  3,  1, 1, 1),                   // 10
    P(  1,  0, 3, 13, 10,  1, 1, 1),                   // 11
    P(  4,  3, 3,  0,  0,  1, 0, 1, d::tip, 4, 6),     // 12
    P(  0,  0, 3, 16,  0,  1, 1, 1),                   // 13
    P(  0,  0, 3,  0,  0,  1, 0, 1, d::tip, 10, 11),   // 14
    P(  0,  0, 3,  9,  0,  1, 1, 1),                   // 15
    P(  1,  0, 3, 11,  0,  1, 0, 1),                   // 16
    P(  8,  3, 3,  0,  0,  1, 0, 1),                   // 17
    P( 10,  0, 3, 19, 10,  1, 2, 1),                   // 18
    P(  6,  0, 3, 19, 10,  1, 2, 1, d::v2, 6, 8),      // 19
    P( 14,  2, 3,  2,  6,  1, 1, 1),                   // 20
    P( 14,  1, 3,  4,  7,  1, 1, 1),                   // 21
    P(  0,  0, 3, 15, 10,  1, 0, 1),                   // 22
    P(  0,  0, 2,  2,  0,  1, 0, 1),                   // 23
    P(  0,  0, 2,  3,  0,  1, 0, 1),                   // 24
    P(  0,  0, 5, 62,  3,  1, 1, 1),                   // 25
    P( 14,  0, 3,  4, 10, 12, 2, 1, d::v2, 2, 3),      // 26
    P(  0,  0, 3,  7,  0, 12, 2, 1, d::v1, 14, 15),    // 27
    P(  0,  0, 3,  6,  0, 12, 2, 1, d::v1, 14, 15),    // 28
    P(  0,  0, 3, 10,  0, 12, 0, 1, d::v1, 14, 15),    // 29
    P(  0,  0, 3, 18,  0, 12, 2, 1),                   // 30
    P(  0,  0, 3, 18,  0,  1, 1, 1),                   // 31
    P(  0,  0, 3, 18,  0,  3, 2, 1),                   // 32
    P(  0,  0, 3, 18,  0,  3, 2, 2, d::v1, 14, 15),    // 33
    P(  0,  0, 3, 20, 12, 12, 2, 1),                   // 34
    P(  0,  0, 3, 20, 12, 12, 1, 1),                   // 35
    P( 12,  7, 3, 13,  0,  1, 1, 1),                   // 36
    P( 12,  7, 3, 13,  0, 12, 1, 1),                   // 37
    P( 12, 11, 3, 13, 13, 12, 1, 1),                   // 38
    P( 12, 13, 3, 13,  4, 12, 1, 1),                   // 39
    P( 12, 11, 3, 20, 10, 12, 2, 1),                   // 40
    P( 12,  7, 3,  3,  0,  1, 1, 1),                   // 41
    P( 14,  0, 3,  4,  0, 13, 2, 1),                   // 42
    P( 15,  0, 3,  4,  0, 13, 2, 1),                   // 43
    P( 15, 14, 3,  4,  0, 13, 1, 1),                   // 44
    P( 15, 15, 3,  4, 10, 13, 1, 1),                   // 45
    P( 15, 14, 3, 13, 10, 13, 1, 1),                   // 46
    P( 15, 15, 3, 13, 10, 13, 1, 1),                   // 47
    P( 15, 13, 3, 13,  0, 12, 2, 1),                   // 48
    P( 15, 10, 3,  4,  0, 12, 2, 1),                   // 49
    P( 14,  9, 3,  4,  0, 17, 1, 1),                   // 50
    P( 15,  7, 3,  4, 10, 13, 2, 1),                   // 51
    P( 15,  8, 3,  4, 10, 13, 2, 1),                   // 52
    P( 15, 15, 3,  4, 10, 13, 2, 1),                   // 53
    P( 15,  9, 3,  4,  0, 13, 2, 1),                   // 54
    P( 15,  1, 3,  4, 10, 12, 2, 1),                   // 55
    P( 15,  4, 3,  4, 10, 12, 2, 1),                   // 56
    P( 15,  4, 3,  6, 10, 12, 2, 1),                   // 57
    P( 15,  8, 3,  6, 10, 12, 2, 1),                   // 58
    P( 12, 15, 3, 18, 10, 17, 2, 1),                   // 59
    P( 12, 11, 3, 18, 10, 12, 2, 1),                   // 60
    P( 16,  0, 3,  4, 10, 13, 2, 1),                   // 61
    P( 16,  1, 3,  4, 10, 12, 2, 1),                   // 62
    P( 16,  1, 3, 19, 10, 12, 2, 1),                   // 63
    P( 16,  0, 3,  6, 10, 12, 2, 1),                   // 64
    P( 16,  1, 3, 10,  0, 13, 1, 1),                   // 65
    P(  0,  0, 3, 21,  0,  1, 0, 1),                   // 66
}};
// clang-format on

namespace {
// Copies the shared table and overwrites rows 1..8 and 23..25 with eight-value rows. Shared row
// 8's random tip (7..9) is therefore dropped here, and every replaced row uses barve 3.
preset_rows make_spray_rows() {
    preset_rows rows = preset_table;
    // clang-format off
    //                  v1  v2 barve tip osx nac negat kriz
    rows[1]  = P(  0,  0, 3,  0,  0,  1, 0, 1);
    rows[2]  = P(  1,  0, 3,  0,  0,  1, 0, 1);
    rows[3]  = P(  2,  0, 3,  0,  0,  1, 0, 1);
    rows[4]  = P(  3,  0, 3,  0,  0,  1, 0, 1);
    rows[5]  = P(  4,  0, 3,  0,  0,  1, 0, 1);
    // Row 6 keeps nac 0 as in the shared table, and row 7 keeps kriz 2.
    rows[6]  = P(  5,  0, 3,  0,  0,  0, 0, 1);
    rows[7]  = P(  6,  0, 3,  0,  0,  1, 0, 2);
    rows[8]  = P(  7,  0, 3,  0,  0,  1, 0, 1);
    // Rows 23..25 keep the shared tip and osx values (2, 3, 62 and 0, 0, 3); only v1 and barve
    // change.
    rows[23] = P(  8,  0, 3,  2,  0,  1, 0, 1);
    rows[24] = P(  9,  0, 3,  3,  0,  1, 0, 1);
    rows[25] = P( 10,  0, 3, 62,  3,  1, 1, 1);
    // clang-format on
    return rows;
}

// Gives floor(rnd * count + 1), so for rnd in [0, 1) the result is 1..count. For example, with
// count 66, rnd 0 gives 1 and rnd 0.999 gives floor(66.93) = 66.
int32_t draw_row(double count) { return static_cast<int32_t>(std::floor(rt::rnd() * count + 1)); }
}  // namespace

// Defined after preset_table in the same file, so the copy is made from the already filled table.
const preset_rows spray_preset_table = make_spray_rows();

// All eight fields are written before the draw, so the drawn value replaces the row's own entry
// for that field.
void apply_preset(field_state& s, const preset& p) {
    s.v1 = p.v1;
    s.v2 = p.v2;
    s.barve = p.barve;
    s.tip = p.tip;
    s.osx = p.osx;
    s.nac = p.nac;
    s.negat = p.negat;
    s.kriz = p.kriz;
    if (p.drawn == drawn_field::none) return;
    // Spreads rnd over high - low + 1 whole steps starting at low. For row 12 (tip 4..6), that is
    // floor(rnd * 3 + 4), so 4, 5 or 6.
    const int value = static_cast<int>(std::floor(rt::rnd() * static_cast<double>(p.high - p.low + 1) + p.low));
    switch (p.drawn) {
        case drawn_field::v1: s.v1 = value; break;
        case drawn_field::v2: s.v2 = value; break;
        case drawn_field::tip: s.tip = value; break;
        case drawn_field::none: break;
    }
}

// With izbors at 1, izbor and every preset field stay as the previous picture left them; nothing
// is drawn.
void izborslike(field_state& s) {
    if (s.izbors == 1) return;
    // Presets 1 to 8 belong to the other field-pattern programs.
    do {
        // Rejection keeps each of the 58 rows from 9 to 66 equally likely. On average it takes 66
        // / 58 draws.
        s.izbor = draw_row(66);
    } while (s.izbor < 9);
    apply_preset(s, preset_table[s.izbor]);
}

// Unlike izborslike, this ignores izbors and can reach rows 1..8.
void izborslike_collage(field_state& s) {
    s.izbor = draw_row(80);
    // The 14 values 67..80 plus 6 itself give row 6 a chance of 15 / 80. Every other row gets 1 /
    // 80.
    if (s.izbor > 66) s.izbor = 6;
    apply_preset(s, preset_table[s.izbor]);
}

// Ignores izbors and reaches every row 1..66, including the rewritten 1..8.
void izborslike_spray(field_state& s) {
    s.izbor = draw_row(66);
    apply_preset(s, spray_preset_table[s.izbor]);
}

}  // namespace field_pattern
