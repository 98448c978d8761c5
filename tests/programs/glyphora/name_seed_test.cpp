/*
 * Checks that name_seed::seed_of_codes turns a string's byte codes into a seed, and that
 * name_seed::reseed restarts the rt::rnd sequence.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/random.h"
#include "programs/glyphora/name_seed.h"

TEST(NameSeed, LengthTimesTheSumOfCodesPlusLength) {
    struct Case {
        std::string codes;
        double seed;
    };
    // Each case adds the length times the sum of every byte code plus the length to the empty
    // string's seed, so "ab" adds 2 * (97 + 2 + 98 + 2) and swapping the letters changes nothing.
    const Case cases[] = {
        {"", 4396645},
        {"a", 4396743},
        {"A", 4396711},
        {"ab", 4396645 + 2 * (97 + 2 + 98 + 2)},
        {"ba", 4396645 + 2 * (97 + 2 + 98 + 2)},
        {"\xe8", 4396878},  // one byte above 127 counts as it is, not negative
        {"\x80", 4396774},
        {"?", 4396709},
        {std::string(100, '\xff'), 4396645 + 100.0 * 100 * (255 + 100)},
    };
    for (const Case& c : cases) EXPECT_EQ(name_seed::seed_of_codes(c.codes), c.seed) << c.codes;
}

TEST(NameSeed, ReseedingRepeatsTheSequenceWhateverCameBefore) {
    // Reseeding must give the same draws even after 17 more rnd calls and a randomize(5) in
    // between, while a different seed must not.
    name_seed::reseed(4396743);
    const float first[3] = {rt::rnd(), rt::rnd(), rt::rnd()};
    for (int k = 0; k < 17; ++k) rt::rnd();
    rt::randomize(5);
    name_seed::reseed(4396743);
    for (float f : first) EXPECT_EQ(rt::rnd(), f);
    name_seed::reseed(4396711);
    EXPECT_NE(rt::rnd(), first[0]);
}
