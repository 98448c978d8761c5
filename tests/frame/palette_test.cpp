/*
 * Checks that load_palette_table fills only the 1-based cells, that the checked look-up rounds and
 * range-checks its indexes, and how split_colour and split_rgb take a colour value apart into
 * channels.
 */
#include <gtest/gtest.h>

#include <array>

#include "frame/palette.h"

using namespace frame;

TEST(PaletteTable, LoadFillsPalettes1To7Colours1To10AndNothingElse) {
    PaletteTable t;
    // Cells pre-set to -7 reveal any write outside palettes 1..7, colours 1..10 and channels 1..3.
    for (auto& p : t.cell)
        for (auto& c : p)
            for (auto& ch : c) ch = -7;  // whatever the caller's table held
    load_palette_table(t);
    int filled = 0;
    for (int p = 0; p < PaletteTable::kPalettes; ++p)
        for (int c = 0; c < PaletteTable::kColours; ++c)
            for (int ch = 0; ch < PaletteTable::kChannels; ++ch) {
                const bool in = p >= 1 && p <= 7 && c >= 1 && c <= 10 && ch >= 1;
                if (!in) {
                    ASSERT_EQ(t(p, c, ch), -7) << p << " " << c << " " << ch;
                    continue;
                }
                // Index 0 on each axis stays unused, so kFramePalettes, which is 0-based, is read
                // one lower.
                ASSERT_EQ(t(p, c, ch), kFramePalettes[p - 1][c - 1][ch - 1]);
                ++filled;
            }
    // 7 palettes x 10 colours x 3 channels = 210 filled cells.
    EXPECT_EQ(filled, 210);
    // corners of the table, red/green/blue in channels 1/2/3
    EXPECT_EQ((std::array<int, 3>{t(1, 1, 1), t(1, 1, 2), t(1, 1, 3)}), (std::array<int, 3>{216, 37, 4}));
    EXPECT_EQ((std::array<int, 3>{t(4, 1, 1), t(4, 1, 2), t(4, 1, 3)}), (std::array<int, 3>{255, 255, 250}));
    EXPECT_EQ((std::array<int, 3>{t(7, 10, 1), t(7, 10, 2), t(7, 10, 3)}), (std::array<int, 3>{93, 151, 110}));
}

TEST(PaletteTable, CheckedLookUpRoundsIndexesAndFailsOutsideTheTable) {
    PaletteTable t;
    load_palette_table(t);
    EXPECT_EQ(t.at(1, 1, 1).v, 216);
    // Index 1.5 rounds to 2, and 2.5 also rounds to 2.
    EXPECT_EQ(t.at(1.5, 1, 1).v, t(2, 1, 1));  // halves to even
    EXPECT_EQ(t.at(2.5, 1, 1).v, t(2, 1, 1));
    // Index 0 lies inside the table and reads a cell the loader leaves at 0.
    EXPECT_EQ(t.at(0, 0, 0).v, 0);
    EXPECT_TRUE(t.at(21, 1, 1).failed());
    EXPECT_TRUE(t.at(1, -1, 1).failed());
    EXPECT_TRUE(t.at(1, 1, 4).failed());
    EXPECT_TRUE(t.at(rt::Real::fail(), 1, 1).failed());
}

TEST(Split, TakesColourValuesApart) {
    struct Case {
        double barva;
        double colour[4];  // re, gr, bl, barva after split_colour
        double rgb[4];     // the same after split_rgb
    };
    // Both routines put barva Mod 256 into re, subtract it from barva, and take green and blue
    // from the 256 and 65536 places. split_colour also adds 70 to each channel. For example, 86 +
    // 256 * 52 + 65536 * 18 gives 86, 52, 18, which split_colour lifts to 156, 122, 88.
    const Case cases[] = {
        {0, {70, 70, 70, 0}, {0, 0, 0, 0}},
        {-1, {69, 70, 70, 0}, {-1, 0, 0, 0}},  // a Point outside a picture
        {16777215, {325, 325, 325, 16776960}, {255, 255, 255, 16776960}},
        {86 + 256 * 52 + 65536 * 18, {156, 122, 88, 86 + 256 * 52 + 65536 * 18 - 86}, {86, 52, 18, 1192960}},
        {255, {325, 70, 70, 0}, {255, 0, 0, 0}},
        {65536 * 200 + 255 * 256, {70, 325, 270, 65536 * 200 + 255 * 256}, {0, 255, 200, 65536 * 200 + 255 * 256}},
    };
    for (const Case& c : cases) {
        double barva = c.barva, re = -9, gr = -9, bl = -9;
        EXPECT_TRUE(split_colour(barva, re, gr, bl));
        EXPECT_EQ((std::array<double, 4>{re, gr, bl, barva}),
                  (std::array<double, 4>{c.colour[0], c.colour[1], c.colour[2], c.colour[3]}))
            << "split_colour " << c.barva;
        barva = c.barva;
        EXPECT_TRUE(split_rgb(barva, re, gr, bl));
        EXPECT_EQ((std::array<double, 4>{re, gr, bl, barva}),
                  (std::array<double, 4>{c.rgb[0], c.rgb[1], c.rgb[2], c.rgb[3]}))
            << "split_rgb " << c.barva;
    }
}

TEST(Split, AFailingStepEndsTheRoutineAndKeepsTheFields) {
    double barva = 1e12, re = 1, gr = 2, bl = 3;  // beyond Mod's 32-bit range
    // The routine stops at its failing first step and returns false, leaving every argument, barva
    // included, as it was.
    EXPECT_FALSE(split_colour(barva, re, gr, bl));
    EXPECT_EQ((std::array<double, 4>{re, gr, bl, barva}), (std::array<double, 4>{1, 2, 3, 1e12}));
}
