/*
 * Tests the preset tables and the choosers that pick rows from them. apply_preset copies a row's
 * fixed fields into the state and draws one number only when the row leaves a field open, within
 * that row's range. izborslike, the collage chooser and the spray chooser each make one selection
 * draw, followed by the chosen row's own draw if it has one; the tests prove this by replaying a
 * copy of the generator and comparing states. The default chooser redraws until the result lies in
 * 9..66, while a repeat flag makes it keep everything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "field_pattern/presets.h"
#include "platform/random.h"

using field_pattern::apply_preset;
using field_pattern::field_state;
using field_pattern::izborslike;
using field_pattern::preset_table;
using field_pattern::spray_preset_table;

namespace {
std::unique_ptr<field_state> fresh() { return std::make_unique<field_state>(); }

// Only the generator is reset here; the presets never reseed from the timer, so no clock or tick
// counter has to be fixed.
void seed(unsigned n) {
    rt::rng().reset();
    rt::randomize(n);
}

// A row that sets every field to a fixed value and draws no random number.
struct FixedRow {
    // The fields follow the preset's order: row number, v1, v2, colour family, variant, model
    // width, scan order, negat, and the formula mode in kriz.
    int n, v1, v2, barve, tip;
    double osx;
    int nac, negat, kriz;
};

void expect_fixed_row(const field_pattern::preset_rows& table, const FixedRow& r) {
    SCOPED_TRACE(r.n);
    auto s = fresh();
    seed(1);
    const uint64_t before = rt::rng().state();
    apply_preset(*s, table[r.n]);
    // An unchanged generator state shows that a fixed row draws nothing.
    EXPECT_EQ(rt::rng().state(), before);
    EXPECT_EQ(s->v1, r.v1);
    EXPECT_EQ(s->v2, r.v2);
    EXPECT_EQ(s->barve, r.barve);
    EXPECT_EQ(s->tip, r.tip);
    EXPECT_EQ(s->osx, r.osx);
    EXPECT_EQ(s->nac, r.nac);
    EXPECT_EQ(s->negat, r.negat);
    EXPECT_EQ(s->kriz, r.kriz);
}
}  // namespace

TEST(PresetChooser, RepeatFlagKeepsEverythingAndDrawsNothing) {
    auto s = fresh();
    // A set repeat flag makes the chooser return at once: no draw is made and every field keeps
    // its earlier value.
    s->izbors = 1;
    s->izbor = 40;
    s->v1 = 7, s->v2 = 9, s->barve = 4, s->tip = 33, s->osx = 7.25, s->nac = 5, s->negat = 2, s->kriz = 2;
    seed(5);
    const uint64_t before = rt::rng().state();
    izborslike(*s);
    EXPECT_EQ(rt::rng().state(), before);
    EXPECT_EQ(s->izbor, 40);
    EXPECT_EQ(s->v1, 7);
    EXPECT_EQ(s->v2, 9);
    EXPECT_EQ(s->barve, 4);
    EXPECT_EQ(s->tip, 33);
    EXPECT_EQ(s->osx, 7.25);
    EXPECT_EQ(s->nac, 5);
    EXPECT_EQ(s->negat, 2);
    EXPECT_EQ(s->kriz, 2);
}

TEST(PresetChooser, RedrawsBelowNineOneNumberPerAttempt) {
    // Replays the generator: the chooser takes draws until one gives 9..66, then
    // one more only for a preset with a random value.
    int redrawn = 0;
    std::set<int> chosen;
    for (unsigned n = 1; n <= 3000; ++n) {
        seed(n);
        rt::Random replay = rt::rng();
        int expected = 0, attempts = 0;
        // floor(r * 66 + 1) lies in 1..66, and 8 of its 66 values fall below 9, so about 12 % of
        // attempts redraw.
        do {
            expected = static_cast<int>(std::floor(replay.rnd() * 66.0 + 1));
            ++attempts;
        } while (expected < 9);
        // The row's own draw for an open field comes after the last selection draw.
        if (preset_table[expected].drawn != field_pattern::drawn_field::none) replay.rnd();
        redrawn += attempts > 1;

        auto s = fresh();
        izborslike(*s);
        ASSERT_EQ(s->izbor, expected);
        ASSERT_EQ(rt::rng().state(), replay.state()) << "seed " << n;
        chosen.insert(s->izbor);
    }
    EXPECT_GT(redrawn, 200);  // about 12 % of the calls redraw
    // Draws of 9..66 give 58 distinct presets, and 3000 seeds reach all of them.
    EXPECT_EQ(chosen.size(), 58u);
    EXPECT_EQ(*chosen.begin(), 9);
    EXPECT_EQ(*chosen.rbegin(), 66);
}

TEST(PresetTable, FixedRows) {
    const FixedRow rows[] = {
        {1, 0, 0, 1, 0, 0, 1, 0, 1},       {2, 0, 0, 2, 0, 0, 1, 0, 1},       {3, 0, 0, 3, 0, 0, 1, 0, 1},
        {4, 0, 0, 4, 0, 0, 1, 0, 1},       {5, 0, 0, 5, 0, 0, 1, 0, 1},       {7, 0, 0, 3, 0, 0, 1, 0, 2},
        {6, 0, 0, 0, 0, 0, 0, 0, 1},       {9, 0, 0, 3, 7, 0, 1, 0, 1},       {10, 6, 0, 3, 8, 3, 1, 1, 1},
        {17, 8, 3, 3, 0, 0, 1, 0, 1},      {18, 10, 0, 3, 19, 10, 1, 2, 1},   {25, 0, 0, 5, 62, 3, 1, 1, 1},
        {38, 12, 11, 3, 13, 13, 12, 1, 1}, {39, 12, 13, 3, 13, 4, 12, 1, 1},  {50, 14, 9, 3, 4, 0, 17, 1, 1},
        {59, 12, 15, 3, 18, 10, 17, 2, 1}, {65, 16, 1, 3, 10, 0, 13, 1, 1},   {66, 0, 0, 3, 21, 0, 1, 0, 1},
    };
    // Row 6 has family 0, scan order 0 and model width 0, so it leaves every field open except the
    // formula mode.
    for (const FixedRow& r : rows) expect_fixed_row(preset_table, r);
}

TEST(PresetTable, RandomValuesStayInTheirRanges) {
    struct Case {
        int n;
        // The field code chooses which of v1, v2 or tip the row draws.
        int field;  // 1 v1, 2 v2, 3 tip
        std::set<int> values;
    };
    const Case cases[] = {
        {8, 3, {7, 8, 9}},  {12, 3, {4, 5, 6}}, {14, 3, {10, 11}}, {19, 2, {6, 7, 8}}, {26, 2, {2, 3}},
        {27, 1, {14, 15}},  {28, 1, {14, 15}},  {29, 1, {14, 15}}, {33, 1, {14, 15}},
    };
    // The seed is set once, so each of the 200 applications draws a fresh value; that is enough to
    // see every member of a set of two or three.
    seed(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::set<int> seen;
        for (int k = 0; k < 200; ++k) {
            auto s = fresh();
            apply_preset(*s, preset_table[c.n]);
            seen.insert(c.field == 1 ? s->v1 : c.field == 2 ? s->v2 : s->tip);
            // the other fields keep the row's fixed values
            if (c.field != 1) {
                EXPECT_EQ(s->v1, preset_table[c.n].v1);
            }
            if (c.field != 2) {
                EXPECT_EQ(s->v2, preset_table[c.n].v2);
            }
            if (c.field != 3) {
                EXPECT_EQ(s->tip, preset_table[c.n].tip);
            }
        }
        EXPECT_EQ(seen, c.values);
    }
}

// The table as the program's users meet it: which presets give which scan order,
// colour family and formula mode.
TEST(PresetTable, TypesOfThePresetsThatVeltoriaChooses) {
    std::map<int, std::set<int>> by_order, by_family;
    std::set<int> two_formulas;
    // Only rows 9 to 66 are checked, because those are the only rows izborslike can return.
    for (int n = 9; n <= 66; ++n) {
        const auto& p = preset_table[n];
        by_order[p.nac].insert(n);
        by_family[p.barve].insert(n);
        if (p.kriz == 2) two_formulas.insert(n);
        EXPECT_TRUE(p.kriz == 1 || p.kriz == 2) << n;
        // A row never fixes the second value while leaving the first open.
        EXPECT_FALSE(p.v1 == 0 && p.v2 != 0) << n;
        EXPECT_FALSE(p.barve == 0 && p.tip != 0) << n;
    }
    std::set<int> order1 = {31, 36, 41, 66};
    for (int n = 9; n <= 25; ++n) order1.insert(n);
    const std::set<int> order12 = {26, 27, 28, 29, 30, 34, 35, 37, 38, 39, 40, 48, 49, 55, 56, 57, 58, 60, 62, 63, 64};
    const std::set<int> order13 = {42, 43, 44, 45, 46, 47, 51, 52, 53, 54, 61, 65};
    EXPECT_EQ(by_order.size(), 5u);
    EXPECT_EQ(by_order[1], order1);
    EXPECT_EQ(by_order[3], (std::set<int>{32, 33}));
    EXPECT_EQ(by_order[12], order12);
    EXPECT_EQ(by_order[13], order13);
    EXPECT_EQ(by_order[17], (std::set<int>{50, 59}));
    EXPECT_EQ(by_family.size(), 3u);
    EXPECT_EQ(by_family[2], (std::set<int>{23, 24}));
    EXPECT_EQ(by_family[5], (std::set<int>{25}));
    EXPECT_EQ(two_formulas, (std::set<int>{33}));
    EXPECT_EQ(preset_table[7].kriz, 2);
    // v1 is 16 in rows 61 to 65 and in no other row.
    for (int n = 1; n <= 66; ++n) EXPECT_EQ(preset_table[n].v1 == 16, n >= 61 && n <= 65) << n;
}

namespace {
// Compares every field of two rows, including the open field and its range.
bool same_row(const field_pattern::preset& a, const field_pattern::preset& b) {
    return a.v1 == b.v1 && a.v2 == b.v2 && a.barve == b.barve && a.tip == b.tip && a.osx == b.osx && a.nac == b.nac &&
           a.negat == b.negat && a.kriz == b.kriz && a.drawn == b.drawn && a.low == b.low && a.high == b.high;
}

// Runs a chooser from seeds 1..n; for each, a twin generator predicts the one
// selection draw and the row's own draw, and `expected_row` maps the draw to a row.
template <class Choose, class ExpectedRow>
std::set<int> replay_chooser(Choose choose, const field_pattern::preset_rows& rows, double count,
                             ExpectedRow expected_row, std::set<int>& draws) {
    std::set<int> chosen;
    for (unsigned n = 1; n <= 4000; ++n) {
        seed(n);
        rt::Random replay = rt::rng();
        // The selection draw lies in 1..count; for the collage, count is 80.
        const int drawn = static_cast<int>(std::floor(replay.rnd() * count + 1));
        const int row = expected_row(drawn);
        // The replay takes the row's own draw only when the row has an open field, matching
        // apply_preset.
        if (rows[row].drawn != field_pattern::drawn_field::none) replay.rnd();
        auto s = fresh();
        choose(*s);
        EXPECT_EQ(s->izbor, row) << "seed " << n;
        EXPECT_EQ(rt::rng().state(), replay.state()) << "seed " << n;
        EXPECT_EQ(s->barve, rows[row].barve);
        EXPECT_EQ(s->kriz, rows[row].kriz);
        draws.insert(drawn);
        chosen.insert(row);
    }
    return chosen;
}
}  // namespace

TEST(PresetChooser, CollageDrawsOneOfEightyAndTheTopFourteenGiveTheRandomType) {
    std::set<int> draws;
    // Draws 67 to 80 all map to row 6, so 14 of the 80 outcomes give the fully open row.
    const auto chosen = replay_chooser(field_pattern::izborslike_collage, preset_table, 80,
                                       [](int d) { return d > 66 ? 6 : d; }, draws);
    // the edge draws came up: 1, 66, 67 and 80 select 1, 66, 6 and 6
    for (int d : {1, 66, 67, 80}) EXPECT_TRUE(draws.count(d)) << d;
    // Every one of rows 1 to 66 came up at least once across the 4000 seeds.
    EXPECT_EQ(chosen.size(), 66u);
    EXPECT_EQ(*draws.rbegin(), 80);
}

TEST(PresetChooser, SprayDrawsOneOfItsSixtySixRows) {
    std::set<int> draws;
    const auto chosen = replay_chooser(field_pattern::izborslike_spray, spray_preset_table, 66,
                                       [](int d) { return d; }, draws);
    EXPECT_EQ(chosen.size(), 66u);
}

TEST(PresetTable, SprayRowsAllColourWithChannelFamilyThree) {
    const FixedRow own[] = {
        {1, 0, 0, 3, 0, 0, 1, 0, 1},  {2, 1, 0, 3, 0, 0, 1, 0, 1},  {3, 2, 0, 3, 0, 0, 1, 0, 1},
        {4, 3, 0, 3, 0, 0, 1, 0, 1},  {5, 4, 0, 3, 0, 0, 1, 0, 1},  {6, 5, 0, 3, 0, 0, 0, 0, 1},
        {7, 6, 0, 3, 0, 0, 1, 0, 2},  {8, 7, 0, 3, 0, 0, 1, 0, 1},  {23, 8, 0, 3, 2, 0, 1, 0, 1},
        {24, 9, 0, 3, 3, 0, 1, 0, 1}, {25, 10, 0, 3, 62, 3, 1, 1, 1},
    };
    std::set<int> replaced;
    for (const FixedRow& r : own) {  // row 8 draws no variant here
        replaced.insert(r.n);
        expect_fixed_row(spray_preset_table, r);
    }
    // Apart from the rows listed above, each spray row is identical to the main table's row, so
    // the main table already uses family 3 there.
    for (int n = 1; n <= 66; ++n) {
        EXPECT_EQ(spray_preset_table[n].barve, 3) << n;
        if (!replaced.count(n)) { EXPECT_TRUE(same_row(spray_preset_table[n], preset_table[n])) << n; }
    }
}
