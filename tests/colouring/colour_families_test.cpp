#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "colouring/colour_families.h"
#include "failing_values.h"
#include "platform/picture.h"
#include "platform/random.h"

using colouring::colouring_state;
using rt::Real;

namespace {

constexpr double pi = std::numbers::pi;

long num(long r, long g, long b) { return r + 256 * g + 65536 * b; }

// Remembers what reached the destination: the colour painted, if any, and the raw
// channel values the channel families handed over.
struct recording_sink {
    int calls = 0;
    int paints = 0;
    long last = -1;
    Real raw[3];
    void colour(const colouring_state&, int32_t c) {
        ++calls;
        ++paints;
        last = c;
    }
    void channels(const colouring_state&, Real r, Real g, Real b) {
        ++calls;
        raw[0] = r;
        raw[1] = g;
        raw[2] = b;
        const Real c = rt::RGB(r, g, b);
        if (c.ok()) {
            ++paints;
            last = static_cast<long>(c.v);
        }
    }
    void complements(const colouring_state& s, Real r, Real g, Real b) { channels(s, r, g, b); }
};

// A fresh window state with the start-up values that the colourings rely on.
class Families : public ::testing::Test {
protected:
    void SetUp() override {
        s = colouring_state{};
        s.sir0 = 1030;
        s.vis0 = 770;
        s.ib = 400;
        s.nb1 = 27;
        s.nb2 = 64;
        s.nb3 = 255;
        s.nb4 = 216;
        s.nbx = 16;
        s.negativ = 1;
        for (int n = 0; n <= 64; ++n) {
            s.grey_steps1[n] = 4 * n;
            s.grey_steps2[n] = 4 * n;
            s.grey_steps3[n] = static_cast<int16_t>(4 * n);
        }
        s.r3 = s.r4 = s.r5 = s.r6 = s.r7 = s.r8 = 1;
    }
    long run() {
        sink = recording_sink{};
        colouring::barvanivo2(s, sink);
        return sink.paints ? sink.last : -1;
    }
    colouring_state s;
    recording_sink sink;
};

// ---------------------------------------------------------------- frame

TEST_F(Families, ClipPaintsUpToTheLimitsInclusive) {
    struct Case {
        int i, j, zamikx, zamiky;
        bool painted;
    } cases[] = {
        {1030, 0, 0, 0, true},  {1031, 0, 0, 0, false}, {1000, 0, 30, 0, true}, {1000, 0, 31, 0, false},
        {0, 770, 0, 0, true},   {0, 771, 0, 0, false},  {0, 700, 0, 71, false}, {-80, -60, -75, -56, true},
    };
    for (const Case& c : cases) {
        SetUp();
        s.barve = 1;
        s.tip = 7;
        s.ba = -3;
        s.palette64_picks[15] = 20;
        s.i = c.i;
        s.j = c.j;
        s.zamikx = c.zamikx;
        s.zamiky = c.zamiky;
        const long painted = run();
        SCOPED_TRACE(testing::Message() << "i " << c.i << " j " << c.j);
        if (c.painted) {
            EXPECT_EQ(painted, num(80, 0, 0));
            EXPECT_EQ(s.ba, 3);
        } else {
            EXPECT_EQ(sink.calls, 0);
            EXPECT_EQ(s.ba, -3);  // a clipped pixel leaves the level alone
        }
    }
}

// What barvanivo2_draws tells is what barvanivo2 draws, clipped or not, in every
// family; and the colouring run ahead draws nothing, paints nothing and leaves the
// same state as the colouring itself.
TEST_F(Families, DrawsAsToldAndTheColouringAheadIsTheSameWithoutDrawing) {
    for (int barve = 0; barve <= 6; ++barve)
        for (int tip : {1, 7, 12, 20, 45})
            for (int i : {5, 1031}) {
                SetUp();
                s.barve = barve;
                s.tip = tip;
                s.i = i;
                s.j = 7;
                s.ba = 2.75;
                s.ba1 = 130;
                s.f1 = 1.5, s.f2 = 2.5, s.f3 = 3.5;
                s.fi3 = 0.4, s.fi4 = 1.1, s.fi5 = -0.7;
                colouring_state ahead = s;
                const uint64_t before = rt::rng().state();
                run();
                SCOPED_TRACE(testing::Message() << "barve " << barve << " tip " << tip << " i " << i);
                EXPECT_EQ(rt::rng().state(), rt::Random::state_after(before, colouring::barvanivo2_draws(s)));
                if (barve == 5) continue;  // the one that draws is not run ahead
                colouring::barvanivo2_unpainted(ahead);
                EXPECT_EQ(rt::rng().state(), rt::Random::state_after(before, colouring::barvanivo2_draws(s)));
                const colouring::colour_scratch& a = ahead;
                const colouring::colour_scratch& b = s;
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);  // all doubles: no padding
                EXPECT_EQ(ahead.ba, s.ba);
            }
}

TEST_F(Families, UnknownFamilyRunsThePaletteFamily) {
    // |ba| = 3 -> 5|ba| = 15 -> pick 20 -> grey step 80 in red (variant 7).
    for (int barve : {0, 1, 6, 99, -2}) {
        SetUp();
        s.palette64_picks[15] = 20;
        s.barve = barve;
        s.tip = 7;
        s.ba = -3;
        EXPECT_EQ(run(), num(80, 0, 0)) << "barve " << barve;
        EXPECT_EQ(s.ba, 3);
    }
}

TEST_F(Families, TipOutsideTheFamilyRunsVariantOne) {
    // Family 1 variant 1: |ba| = 30, residue 3, pick 12 = light red.
    for (int tip : {0, 19, -1, 1000}) {
        SetUp();
        s.barve = 1;
        s.tip = tip;
        s.ba = 30;
        s.qb_colour_picks[3] = 12;
        EXPECT_EQ(run(), num(255, 0, 0)) << "tip " << tip;
    }
    // Family 2 variant 1: k * i.
    for (int tip : {0, 14, -5}) {
        SetUp();
        s.barve = 2;
        s.tip = tip;
        s.ba = 2.5;
        s.fba2 = 2;
        s.i = 10;
        EXPECT_EQ(run(), 50) << "tip " << tip;
    }
    // Family 3 variant 1 rewrites ba = |ba * ba1|.
    for (int tip : {0, 22, 62}) {
        SetUp();
        s.barve = 3;
        s.tip = tip;
        s.ba = -2;
        s.ba1 = 100;
        s.f1 = s.f2 = s.f3 = 1;
        EXPECT_EQ(run(), num(200, 200, 200)) << "tip " << tip;
        EXPECT_EQ(s.ba, 200);
    }
    // Families 4 and 5 fall back on the pair (1, 2); both members rescale ba.
    for (int barve : {4, 5})
        for (int tip : {0, 92}) {
            SetUp();
            s.barve = barve;
            s.tip = tip;
            s.ba = -2;
            s.ba1 = 100;
            s.f1 = s.f2 = s.f3 = 1;
            s.frgb02 = 1;
            run();
            EXPECT_EQ(s.ba, 200) << "barve " << barve << " tip " << tip;
        }
}

// ---------------------------------------------------------------- family 1

TEST_F(Families, QbColourVariantFailsBeyondItsPicksTable) {
    s.barve = 1;
    s.tip = 1;
    s.qb_colour_picks[16] = 0;  // never written by the program
    s.ba = -20;                 // residue 20: no such entry
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(s.ba, 20);
    EXPECT_EQ(s.k, 20);
    EXPECT_EQ(s.bb, 0);
    EXPECT_EQ(s.bax, 40);
    EXPECT_EQ(s.baw, 100);
    s.ba = 43;  // residue 16
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(s.bb, 1);
}

TEST_F(Families, PaletteVariantsLookUpTheirRows) {
    s.barve = 1;
    // variant 2: 2|ba| = 30 mod 27 = 3
    s.palette27_picks[3] = 5;
    s.palette27[5][1] = 10, s.palette27[5][2] = 20, s.palette27[5][3] = 30;
    s.tip = 2;
    s.ba = 15;
    EXPECT_EQ(run(), num(10, 20, 30));
    // variant 4: 4|ba| = 265 mod 255 = 10, channel 256 painted as 255
    s.palette125_picks[10] = 7;
    s.palette125[7][1] = 256, s.palette125[7][2] = 64, s.palette125[7][3] = 0;
    s.tip = 4;
    s.ba = 66.25;
    EXPECT_EQ(run(), num(255, 64, 0));
    // variant 4: residue 130 lies beyond the 126 picks
    s.ba = 32.5;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(s.k, 130);
    // variant 5: 5|ba| = 230 mod 216 = 14
    s.palette216_picks[14] = 200;
    s.palette216[200][1] = 1, s.palette216[200][2] = 2, s.palette216[200][3] = 3;
    s.tip = 5;
    s.ba = -46;
    EXPECT_EQ(run(), num(1, 2, 3));
    // variant 6: 4|ba| = 20 mod 16 = 4
    s.palette343_picks[4] = 300;
    s.palette343[300][1] = 258, s.palette343[300][2] = 1, s.palette343[300][3] = 2;
    s.tip = 6;
    s.ba = 5;
    EXPECT_EQ(run(), num(255, 1, 2));
    // variant 3: 3|ba| = 66 mod 64 = 2, pick 0 is row 0, black
    s.tip = 3;
    s.ba = 22;
    EXPECT_EQ(run(), 0);
}

TEST_F(Families, GreyStepVariantsPlaceTheStepBesideTheFixedChannels) {
    // 5|ba| = 15 -> pick 20 -> step 80; rex, grx, blx = 11, 22, 33.
    struct Case {
        int tip;
        long r, g, b;
    } cases[] = {
        {7, 80, 0, 0},    {8, 0, 80, 0},    {9, 0, 0, 80},     {10, 80, 22, 0},  {11, 80, 0, 33},  {12, 80, 22, 33},
        {13, 11, 80, 0},  {14, 0, 80, 33},  {15, 11, 80, 33},  {16, 11, 0, 80},  {17, 0, 22, 80},  {18, 11, 22, 80},
    };
    s.barve = 1;
    s.rex = 11, s.grx = 22, s.blx = 33;
    s.palette64_picks[15] = 20;
    for (const Case& c : cases) {
        s.tip = c.tip;
        s.ba = 3;
        EXPECT_EQ(run(), num(c.r, c.g, c.b)) << "tip " << c.tip;
    }
}

TEST(QbColour, StandardTableAndRange) {
    EXPECT_EQ(colouring::QBColor(0).v, 0);
    EXPECT_EQ(colouring::QBColor(1).v, num(0, 0, 128));
    EXPECT_EQ(colouring::QBColor(7).v, num(192, 192, 192));
    EXPECT_EQ(colouring::QBColor(12).v, num(255, 0, 0));
    EXPECT_EQ(colouring::QBColor(14).v, num(255, 255, 0));
    EXPECT_EQ(colouring::QBColor(15).v, num(255, 255, 255));
    EXPECT_TRUE(colouring::QBColor(16).failed());
    EXPECT_TRUE(colouring::QBColor(-1).failed());
}

// ---------------------------------------------------------------- family 2

TEST_F(Families, NumberVariants) {
    struct Case {
        int tip;
        double ba, fba2;
        int i, j;
        double x, y, r3, r4, r6, r7, r8;
        int fak, fak1, fak2;
        long expected;  // -1: nothing painted
    };
    const double e = std::exp(1.0);
    const Case cases[] = {
        // tip ba    fba2 i    j    x    y     r3    r4 r6  r7  r8 fak fak1 fak2
        {1, 2.5, 2, 10, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 50},
        {1, -0.4, 1, 10, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                  // k = -1: -10
        {2, 3, 1, 0, 0, 0, 0, 1, 2, -1, -3, e, 0, 0, 0, 240},                   // 30*1*2*4/1
        {2, 3, 1, 0, 0, 0, 0, 1, 2, -1, -3, 1, 0, 0, 0, -1},                    // ln(1) = 0
        {2, 3, 1, 0, 0, 0, 0, 1, 2, -1, -3, 0, 0, 0, 0, -1},                    // ln(0)
        {3, -0.4, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                   // -10000
        {3, 1677, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 16770000},
        {3, 1678, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                   // beyond 16777215
        {3, 1e6, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                    // beyond 32 bits
        {4, 2, 1, 7, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1993},
        {5, 3, 1, 110, 0, 0, 0, 6, 1, 1, 1, 1, 0, 0, 0, 5},                     // 10*3/6
        {5, 3, 1, 110, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, -1},                    // r3 = 0
        {6, 3, 1, 0, 0, 0, 0, 4, 1, 1, 1, 1, 0, 0, 0, 750},
        {6, 1, 1, 0, 0, 0, 0, 400, 1, 1, 1, 1, 0, 0, 0, 2},                     // 2.5 -> 2
        {6, 7, 1, 0, 0, 0, 0, 2000, 1, 1, 1, 1, 0, 0, 0, 4},                    // 3.5 -> 4
        {7, 2, 1, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 0, 0, 0, 6748},
        {8, 7, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 4464},
        {8, 6, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                      // -5536
        {9, 3, 1, 3, 4, 2, -1.5, 1, 1, 1, 1, 1, 0, 0, 0, 18},                   // sqrt(36) * 3
        {10, -2, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                    // 20000 - 65536
        {10, -7.5, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 14464},               // k = -8
        {11, 10, 1, 500, 500, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 10000},
        {11, 10, 1, 500, 501, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1},                // -255
        {11, 2, 1, 10, 20, 1.5, -0.5, 1, 1, 1, 1, 1, 0, 0, 0, 62},              // 2*(1.5-0.5+10+20)
        {12, 2, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 3, 0, 0, 1536},
        {13, 2.9, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 50, 3, 300},
        {13, 1, -5, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 50, 3, -1},                   // -750
    };
    for (const Case& c : cases) {
        SetUp();
        s.barve = 2;
        s.tip = c.tip;
        s.ba = c.ba;
        s.fba2 = c.fba2;
        s.i = c.i, s.j = c.j, s.x = c.x, s.y = c.y;
        s.r3 = c.r3, s.r4 = c.r4, s.r6 = c.r6, s.r7 = c.r7, s.r8 = c.r8;
        s.fak = c.fak, s.fak1 = c.fak1, s.fak2 = c.fak2;
        EXPECT_EQ(run(), c.expected) << "tip " << c.tip << " ba " << c.ba;
        EXPECT_DOUBLE_EQ(s.ba, c.ba * c.fba2);  // rescaled level carries to the next pixel
    }
}

TEST_F(Families, NumberVariantsKeepTheirWorkingValues) {
    s.barve = 2;
    // Variant 2 stores k * 10 even when the division then fails.
    s.tip = 2;
    s.ba = 3;
    s.fba2 = 1;
    s.r8 = 1;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(s.k, 30);
    // Variant 11 paints the previous pixel's pix when its own overflows.
    s.tip = 11;
    s.pix = 1234;
    s.ba = 1e300;
    s.x = 1e10;
    EXPECT_EQ(run(), 1234);
    EXPECT_EQ(s.pix, 1234);
    // ... and keeps the replacement -255 for the next pixel.
    s.ba = 1;
    s.x = 20000;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(s.pix, -255);
}

// ---------------------------------------------------------------- family 3

TEST(ClampAndInvert, CapsThenMirrors) {
    auto st = std::make_unique<colouring_state>();
    colouring_state& s = *st;
    s.re = 300, s.gr = -5, s.bl = 100;
    s.negativ = 2;
    colouring::clamp_and_invert(s);
    EXPECT_EQ(s.re, 0);
    EXPECT_EQ(s.gr, 260);
    EXPECT_EQ(s.bl, 155);
    s.re = 300, s.gr = -5, s.bl = 100;
    s.negativ = 1;
    colouring::clamp_and_invert(s);
    EXPECT_EQ(s.re, 255);
    EXPECT_EQ(s.gr, -5);  // not raised: RGB refuses it later
    EXPECT_EQ(s.bl, 100);
}

class Channels : public Families {
protected:
    void SetUp() override {
        Families::SetUp();
        s.barve = 3;
        s.f1 = s.f2 = s.f3 = 1;
    }
};

TEST_F(Channels, Variant1FoldsChannelsAboveTheModulus) {
    // |ba * ba1| = 200 (below nb3): re = 200*5 = 1000 -> 1000 - 2*400; 400 and 399.6 stay.
    s.tip = 1;
    s.ba = -2;
    s.ba1 = 100;
    s.r3 = 5, s.r4 = 2, s.r5 = 1.998;
    EXPECT_EQ(run(), num(200, 255, 255));
    EXPECT_EQ(s.ba, 200);
    EXPECT_EQ(s.rr, 2);
    EXPECT_EQ(s.gr, 255);
    // 300 mod 255 = 45 with quotient 1.
    s.ba = 3;
    s.r3 = s.r4 = s.r5 = 1;
    EXPECT_EQ(run(), num(45, 45, 45));
    EXPECT_EQ(s.bb, 1);
    // A zero divisor keeps the previous pixel's channel.
    s.ba = 0.5;
    s.f2 = 0;
    EXPECT_EQ(run(), num(50, 45, 50));
}

TEST_F(Channels, Variants2And3TreatOneChannelAtPaintTime) {
    // k = 100: channels 50, 100, 30 with r3 = 0.5, r4 = 1, r5 = 0.3.
    auto prepare = [&](int tip) {
        SetUp();
        s.tip = tip;
        s.ba = 1;
        s.ba1 = 100;
        s.r3 = 0.5, s.r4 = 1, s.r5 = 0.3;
    };
    prepare(2);
    s.frgb02 = 2;
    EXPECT_EQ(run(), num(50, 200, 30));
    EXPECT_DOUBLE_EQ(sink.raw[1].v, 200);
    prepare(2);
    s.r3 = 0.25;
    s.frgb02 = 2;
    EXPECT_EQ(run(), num(25, 255, 30));
    EXPECT_DOUBLE_EQ(sink.raw[1].v, 400);  // not clamped again
    prepare(2);
    s.frgb02 = 1;
    EXPECT_EQ(run(), num(167, 100, 30));  // 50 / 0.3
    prepare(2);
    s.frgb02 = 0;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(s.ba, 100);

    // Variant 3 blanks the named channel; the distance variant 2 would divide
    // that channel by must not be 0.
    const long blanked[] = {num(0, 100, 30), num(50, 0, 30), num(50, 100, 0)};
    for (int channel = 1; channel <= 3; ++channel) {
        prepare(3);
        s.frgb03 = channel;
        EXPECT_EQ(run(), blanked[channel - 1]) << channel;
        prepare(3);
        s.frgb03 = channel;
        (channel == 1 ? s.r5 : channel == 2 ? s.r3 : s.r4) = 0;
        EXPECT_EQ(run(), -1) << channel;
    }
    prepare(3);
    s.frgb03 = 3;
    s.negativ = 2;
    EXPECT_EQ(run(), num(205, 155, 0));
    prepare(3);
    s.frgb03 = 4;
    EXPECT_EQ(run(), -1);
}

TEST_F(Channels, PeakScalingWithThreshold) {
    // k = 100; channels 300, 150, 60.
    for (double f06 : {600.0, 200.0}) {
        SetUp();
        s.tip = 5;
        s.ba = 1;
        s.ba1 = 100;
        s.r3 = 3, s.r4 = 1.5, s.r5 = 0.6;
        s.f06 = f06;
        const long expected = f06 == 600 ? num(255, 150, 60) : num(200, 100, 40);
        EXPECT_EQ(run(), expected) << "f06 " << f06;
        EXPECT_EQ(s.ba, 1);  // variants 4 to 16 leave the level alone
    }
    // Variant 4 halves k and does not scale.
    SetUp();
    s.tip = 4;
    s.ba = -1;
    s.ba1 = 100;
    s.r3 = 3, s.r4 = 1.5, s.r5 = 0.6;
    EXPECT_EQ(run(), num(150, 75, 30));
    EXPECT_EQ(s.k, 50);
}

TEST_F(Channels, TrigonometricPeakVariants) {
    // k = 100, f06 = 300: channels are scaled only when the largest reaches 300.
    struct Case {
        int tip;
        double fi3, fi4, fi5, r3, r4, r5;
        long expected;
    } cases[] = {
        // variant 6: |sin(fi) * k * r|: 100*2, 100*4*0.5, 100*1*1 -> 200, 200, 100
        {6, pi / 2, pi / 6, pi / 2, 2, 4, 1, num(200, 200, 100)},
        // variant 6 scaled: 600, 300, 150 -> f = 2
        {6, pi / 2, pi / 6, pi / 2, 6, 6, 1.5, num(255, 150, 75)},
        // variant 7: |tan(fi) * k * r|: tan(pi/4) = 1 -> 100, 200, 0
        {7, pi / 4, pi / 4, 0, 1, 2, 1, num(100, 200, 0)},
        // variant 8: |k * fi * sin(r)|: 100*1*1, 100*2*0.5, 100*3*1
        {8, 1, 2, 3, pi / 2, pi / 6, pi / 2, num(100, 100, 255)},
    };
    for (const Case& c : cases) {
        SetUp();
        s.tip = c.tip;
        s.ba = 1;
        s.ba1 = 100;
        s.f06 = 300;
        s.fi3 = c.fi3, s.fi4 = c.fi4, s.fi5 = c.fi5;
        s.r3 = c.r3, s.r4 = c.r4, s.r5 = c.r5;
        EXPECT_EQ(run(), c.expected) << "tip " << c.tip;
    }
    // variant 8 over the threshold: 300, 100, 300 halved to the peak 150
    SetUp();
    s.tip = 8;
    s.ba = 1;
    s.ba1 = 100;
    s.f06 = 150;
    s.fi3 = 3, s.fi4 = 1, s.fi5 = 3;
    s.r3 = s.r4 = s.r5 = pi / 2;
    EXPECT_EQ(run(), num(150, 50, 150));
}

TEST_F(Channels, Variant9ReplacesLowChannelsAndDividesAtPaintTime) {
    // Column and row 0 make every channel 0: all three take their replacements.
    s.tip = 9;
    s.ba = 1;
    s.r3 = 2, s.r4 = 4, s.r5 = 5;
    s.f09 = 220;
    s.remin = 3, s.grmin = 3, s.blmin = 3;
    s.remax = 250, s.grmax = 120, s.blmax = 300;
    EXPECT_EQ(run(), num(125, 30, 51));  // 250/2, 120/4, 255/5
    // A zero distance fails the paint.
    s.r4 = 0;
    EXPECT_EQ(run(), -1);
    // Worked case: k = |ba * r3| = pi/2; re = k * r3 * 1 * j.
    SetUp();
    s.tip = 9;
    s.ba = 1;
    s.r3 = s.r4 = s.r5 = pi / 2;
    s.i = 2, s.j = 10;
    s.osx = 5, s.osy = 5;
    s.x = 1, s.y = -2;
    s.f09 = 255;
    // re = (pi/2)^2 * 10, gr = (pi/2)^2 * 2 * 3, bl = (pi/2)^2 * 2 * 10 -> peak 10 * (pi/2)^2 < 255
    const double q = (pi / 2) * (pi / 2);
    const double re = q * 10, gr = q * 6, bl = q * 20;
    ASSERT_LT(bl, 255);
    EXPECT_EQ(run(), num(std::lround(re / (pi / 2)), std::lround(gr / (pi / 2)), std::lround(bl / (pi / 2))));
}

TEST_F(Channels, Variant10RootsThenSquares) {
    struct Case {
        double r3, remin;
        long red;
    } cases[] = {
        {4, 4, 20},      // 400 -> 20, 20 >= 20
        {4, 5, 255},     // 400 -> 20 < 25 -> 400, clamped
        {2, 1, 200},     // 200 stays
        {0.03, 1, 9},    // 3 < 5 -> 9
    };
    for (const Case& c : cases) {
        SetUp();
        s.tip = 10;
        s.ba = 1;
        s.fre = 100, s.fgr = 50, s.fbl = 60;
        s.fi3 = s.fi4 = s.fi5 = pi / 2;
        s.r3 = c.r3, s.r4 = 2, s.r5 = 1;
        s.remin = c.remin, s.grmin = 1, s.blmin = 1;
        EXPECT_EQ(run(), num(c.red, 100, 60)) << "r3 " << c.r3 << " remin " << c.remin;
    }
}

TEST_F(Channels, Variant11FallsBackOnRowOverDistance) {
    // tan(ba / r3) * 200 = -300 > m2 = 280 -> |j / r3| = 10.
    s.tip = 11;
    s.ba = std::atan(-1.5);
    s.m1 = 200, s.m2 = 280;
    s.j = 10;
    s.r3 = 1, s.r4 = 2;
    s.r5 = 0;    // blue fails and keeps the previous pixel's value
    s.bl = 77;
    // gr: tan(theta/2) with tan(theta) = -1.5 is sin/(1+cos) = -0.83205/1.55470
    const double half = (1.5 / std::sqrt(3.25)) / (1 + 1 / std::sqrt(3.25));
    EXPECT_EQ(run(), num(10, std::lround(200 * half), 77));
}

TEST_F(Channels, Variants12To14FallBackOnTheStoredChannels) {
    // Variant 12: k = ba * f * tan(pi/4); channels k / r.
    auto prepare = [&] {
        s.tip = 12;
        s.ba = 1;
        s.fre = 80, s.fgr = 50, s.fbl = 60;
        s.dx3 = s.dx4 = s.dx5 = pi / 8;
        s.dy3 = s.dy4 = s.dy5 = pi / 8;
        s.r3 = 0.002, s.r4 = 0.5, s.r5 = 1;  // red 40000 > 32000
    };
    prepare();
    EXPECT_EQ(run(), num(0, 100, 60));  // the first pixel falls back on 0
    EXPECT_EQ(s.res, 0);
    EXPECT_NEAR(s.grs, 100, 1e-9);
    EXPECT_NEAR(s.bls, 60, 1e-9);
    SetUp();
    prepare();
    s.negativ = 2;
    EXPECT_EQ(run(), num(255, 155, 195));
    EXPECT_EQ(s.res, 255);
    // The next pixel falls back on what the last one stored.
    s.negativ = 1;
    s.res = 77;
    EXPECT_EQ(run(), num(77, 100, 60));
    // The channels are stored even when the paint fails.
    s.r5 = -1;
    EXPECT_EQ(run(), -1);
    EXPECT_NEAR(s.bls, -60, 1e-9);

    // Variant 13 with the limit bamax.
    SetUp();
    s.tip = 13;
    s.ba = 10;
    s.fre = s.fgr = s.fbl = 100;
    s.bamax = 10000;
    s.r3 = 0.001, s.r4 = 0.001, s.r5 = 1, s.r6 = 10000, s.r7 = 1, s.r8 = 100;
    s.res = 12;
    // red 1500 / 0.001 is beyond bamax -> res; green 0.15 / 0.001 = 150; blue 15 / 1
    EXPECT_EQ(run(), num(12, 150, 15));

    // Variant 14 with ba = 0: ln fails, the previous k1..k3 are used.
    SetUp();
    s.tip = 14;
    s.ba = 0;
    s.fre = s.fgr = s.fbl = 100;
    s.bamax = 10000;
    s.k1 = 10, s.k2 = 20, s.k3 = 30;
    s.r3 = 1, s.r4 = 2, s.r5 = 3;
    EXPECT_EQ(run(), num(10, 10, 10));
    // Worked value: |1 * 100 / tan(pi/4)| + ln(100).
    s.ba = 1;
    s.r6 = s.r7 = s.r8 = pi / 4;
    s.r3 = s.r4 = s.r5 = 1;
    const long k = std::lround(100 / std::tan(pi / 4) + std::log(100.0));
    EXPECT_EQ(run(), num(k, k, k));
}

TEST_F(Channels, Variant15And16ScaleToFullRange) {
    // Variant 15: 2, 1.5, 0.5 -> 255, 191.25, 63.75.
    s.tip = 15;
    s.ba = 1;
    s.r3 = 2, s.r4 = 1, s.r5 = 1.5, s.r6 = 1, s.r7 = 0.5, s.r8 = 1;
    EXPECT_EQ(run(), num(255, 191, 64));

    // Variant 16 paints the complement of the scaled channels, whatever negativ says.
    for (int negativ : {1, 2}) {
        SetUp();
        s.tip = 16;
        s.negativ = negativ;
        s.re = s.gr = s.bl = 0;
        s.ba = 1;
        s.r3 = 2.55, s.r4 = 1, s.r5 = 1, s.r6 = 1, s.r7 = 0, s.r8 = 0;
        s.fi6 = s.fi8 = pi / 2;
        EXPECT_EQ(run(), num(0, 155, 255)) << "negativ " << negativ;
        // What the next pixel reads is the clamped and inverted channels.
        EXPECT_NEAR(s.gr, negativ == 2 ? 155 : 100, 1e-9);
    }
    // The previous channels feed the formulas: 10, 20 + 10, 0 + 10 -> scaled by 255/30.
    SetUp();
    s.tip = 16;
    s.re = 10, s.gr = 20, s.bl = 40;
    s.ba = 0;
    s.fi3 = pi / 2, s.fi4 = pi / 2, s.fi5 = pi / 2, s.fi6 = 0, s.fi7 = 0, s.fi8 = 0;
    EXPECT_EQ(run(), num(170, 0, 170));
    EXPECT_NEAR(s.re, 85, 1e-9);
    EXPECT_NEAR(s.gr, 255, 1e-9);
}

TEST_F(Channels, Variant17WeightsTheLevelAndOverwritesItsFields) {
    s.tip = 17;
    s.ba = -1;
    s.rmax = 3;
    s.re0 = 100, s.gr0 = 200, s.bl0 = 250;
    s.r6 = std::exp(1.0) - 1;  // ln(e) = 1
    s.r7 = 0;                  // ln(1) = 0
    s.r8 = -1;                 // ln(0) fails: blue keeps its value
    s.bl = 42;
    EXPECT_EQ(run(), num(std::lround(100 * (std::sin(1.0) + 1)), 200, 42));
    EXPECT_EQ(s.ba, 1);
    EXPECT_EQ(s.ob34, 3);
    EXPECT_EQ(s.ba1, 1);
    EXPECT_EQ(s.ba3, 1);
    // ba = 0: ln(sqrt(0)) fails in all three channels.
    s.ba = 0;
    s.re = 1, s.gr = 2, s.bl = 3;
    EXPECT_EQ(run(), num(1, 2, 3));
}

TEST_F(Channels, Variant18ReadsThePreviousChannels) {
    // All distances 1, ba = 1, baza = 300. A product of previous channels that is 0
    // fails the logarithm and red keeps the previous pixel's value.
    struct Case {
        double re, gr, bl;
    } cases[] = {{5, std::exp(1.0), 1}, {5, 0, 1}, {5, 2, 3}};
    for (const Case& c : cases) {
        SetUp();
        s.tip = 18;
        s.ba = 1;
        s.baza = 300;
        s.re = c.re, s.gr = c.gr, s.bl = c.bl;
        double re = c.gr * c.bl > 0 ? 1 + std::log(c.gr * c.bl) : c.re;
        double gr = 1 + std::log(re * c.bl);
        double bl = 1 + std::log(re * gr);
        double f = std::max({re, gr, bl}) / 255;
        re /= f, gr /= f, bl /= f;
        f = std::max({re, gr, bl}) / 300;
        re /= f, gr /= f, bl /= f;
        EXPECT_EQ(run(), num(std::min(255L, std::lround(re)), std::min(255L, std::lround(gr)),
                             std::min(255L, std::lround(bl))))
            << c.re << " " << c.gr << " " << c.bl;
    }
}

// Variants 4, 6, 7 and 18 run unchecked where none of their statements fails: over
// values that make each statement fail (a log's argument 0, negative or
// overflowing, a level, factor, angle or distance that overflows a product, a
// divisor, peak or threshold of 0, baza 0, quotients that overflow), they leave the
// same fields to the bit and paint the same as every statement checked, and they
// take the unchecked way often enough to matter.
TEST_F(Channels, UncheckedVariantsAreTheCheckedOnesWhereverTheyRun) {
    test_values::failing_values value(18);
    auto gen = [&] { return value.draw(); };
    const struct {
        int variant;
        bool (*unchecked)(colouring_state&);
    } variants[] = {{4, colouring::detail::half_level_unchecked},
                    {6, colouring::detail::trig_level_unchecked<false>},
                    {7, colouring::detail::trig_level_unchecked<true>},
                    {18, colouring::detail::log_peak_unchecked}};
    for (const auto& v : variants) {
        int unchecked = 0, checked = 0;
        for (int n = 0; n < 100000; ++n) {
            SetUp();
            s.tip = v.variant;
            double* const fields[] = {&s.ba, &s.ba1, &s.k,  &s.re,  &s.gr,  &s.bl,  &s.max,
                                      &s.f,  &s.f1,  &s.f2, &s.f3, &s.fi3, &s.fi4, &s.fi5, &s.f06};
            for (double* d : fields) *d = value();
            double* const r[] = {&s.r3, &s.r4, &s.r5, &s.r6, &s.r7, &s.r8};
            for (double* d : r) *d = gen() % 3 ? std::fabs(value()) : value();
            s.baza = static_cast<int32_t>(gen() % 5 == 0 ? 0 : gen() % 600) - 100;
            s.negativ = gen() % 2 ? 2 : 1;

            colouring_state want = s;
            recording_sink want_sink;
            colouring::detail::channel_variant_checked(want, v.variant, want_sink);
            colouring_state tried = s;
            if (v.unchecked(tried)) {
                ++unchecked;
            } else {
                ++checked;
                ASSERT_TRUE(colouring::same_carried(tried, colouring::carried(s))) << v.variant << " case " << n;
            }
            const long painted = run();
            ASSERT_TRUE(colouring::same_carried(s, colouring::carried(want))) << v.variant << " case " << n;
            ASSERT_EQ(painted, want_sink.paints ? want_sink.last : -1) << v.variant << " case " << n;
        }
        EXPECT_GT(unchecked, 5000) << v.variant;
        EXPECT_GT(checked, 5000) << v.variant;
    }
}

TEST_F(Channels, Variants19And20ScaleOnlyChannelsAboveRange) {
    // 510, 100, 20: max 510, f = 2, only red is divided.
    s.tip = 19;
    s.ba = 1;
    s.rmax = 1, s.rmin = pi / 2;
    s.r3 = 510, s.r4 = 1, s.r5 = 100, s.r6 = 1, s.r7 = 20, s.r8 = 1;
    EXPECT_EQ(run(), num(255, 100, 20));
    EXPECT_EQ(s.f, 2);
    // The sine offsets: red 255 + 40 sin 1, green |100 - 50|, blue 20 + 30 sin(1 + pi/2).
    s.dre = 40, s.dgr = -50, s.dbl = 30;
    EXPECT_EQ(run(), num(255, 50, std::lround(20 + 30 * std::cos(1.0))));

    // Variant 20 takes the previous channels through krgb.
    struct Case {
        int krgb;
        long r, g, b;
    } cases[] = {{23, 20, 30, 10}, {1, 10, 10, 10}, {22, 10, 20, 30}, {27, 30, 20, 10}, {9, 30, 10, 10}};
    for (const Case& c : cases) {
        SetUp();
        s.tip = 20;
        s.krgb = c.krgb;
        s.re = 10, s.gr = 20, s.bl = 30;
        s.ba = 0;
        EXPECT_EQ(run(), num(c.r, c.g, c.b)) << "krgb " << c.krgb;
    }
    // Outside 1..27 the previous ree, grr, bll stay.
    s.krgb = 0;
    s.re = 100, s.gr = 100, s.bl = 100;
    s.ree = 1, s.grr = 2, s.bll = 3;
    EXPECT_EQ(run(), num(1, 2, 3));
}

TEST_F(Channels, Variant21ReplacesChannelsAbove300) {
    s.tip = 21;
    s.ba = 1;
    s.fre = 100, s.fgr = 100, s.fbl = 50;
    s.r3 = 3.01, s.r4 = 3, s.r5 = 1;
    s.rmin = 1;
    EXPECT_EQ(run(), num(std::lround(std::sin(1.0) * 255), 255, 50));
}

// ---------------------------------------------------------------- families 4 and 5

TEST(TipPair, LexicographicNumbering) {
    for (int a = 1; a <= 13; ++a)
        for (int b = a + 1; b <= 14; ++b) {
            const int t = 1 + (a - 1) * (28 - a) / 2 + (b - a - 1);
            EXPECT_EQ(colouring::tip_pair(t).first, a) << t;
            EXPECT_EQ(colouring::tip_pair(t).second, b) << t;
        }
    EXPECT_EQ(colouring::tip_pair(14).first, 2);
    EXPECT_EQ(colouring::tip_pair(91).first, 13);
    for (int t : {0, 92, -1}) {
        EXPECT_EQ(colouring::tip_pair(t).first, 1);
        EXPECT_EQ(colouring::tip_pair(t).second, 2);
    }
}

TEST_F(Families, LevelFamilyChoosesByTheSineOfTheLevel) {
    // Pair (1, 14): variant 1 rewrites ba, variant 14 leaves it.
    double at_limit = std::asin(0.7);
    while (std::fabs(std::sin(at_limit)) < 0.7) at_limit = std::nextafter(at_limit, 10.0);
    while (std::fabs(std::sin(at_limit)) > 0.7) at_limit = std::nextafter(at_limit, -10.0);
    ASSERT_EQ(std::fabs(std::sin(at_limit)), 0.7);
    struct Case {
        double ba;
        bool first;
    } cases[] = {{std::asin(0.69), true}, {at_limit, false}, {0, true}, {pi / 2, false}, {-std::asin(0.69), true}};
    for (const Case& c : cases) {
        SetUp();
        s.barve = 4;
        s.tip = 13;
        s.ba = c.ba;
        s.ba1 = 100;
        s.f1 = s.f2 = s.f3 = 1;
        s.fre = s.fgr = s.fbl = 60;
        s.bamax = 10000;
        run();
        EXPECT_EQ(sink.paints, 1);
        if (c.first)
            EXPECT_DOUBLE_EQ(s.ba, std::fabs(c.ba * 100)) << c.ba;
        else
            EXPECT_EQ(s.ba, c.ba) << c.ba;
    }
}

TEST_F(Families, RandomFamilyDrawsOncePerPaintedPixel) {
    // Pair (3, 4): variant 3 rescales ba, variant 4 leaves it.
    rt::rng().reset();
    rt::rng().randomize(4711);
    rt::Random twin;
    twin.randomize(4711);
    int first = 0, coloured = 0;
    for (int p = 0; p < 2000; ++p) {
        s.barve = 5;
        s.tip = 26;
        s.ba = 1;
        s.ba1 = 100;
        s.frgb03 = 1;
        s.i = p % 1100;  // some pixels lie beyond the clip and take no number
        run();
        if (s.i > s.sir0) {
            EXPECT_EQ(sink.calls, 0);
            continue;
        }
        const bool expect_first = static_cast<int>(2.0 * twin.rnd() + 1) == 1;
        EXPECT_EQ(s.typ, expect_first ? 1 : 2);
        EXPECT_EQ(s.ba, expect_first ? 100 : 1);
        first += expect_first;
        ++coloured;
    }
    EXPECT_EQ(rt::rng().state(), twin.state());
    EXPECT_GT(first, coloured * 0.45);
    EXPECT_LT(first, coloured * 0.55);
}

// ---------------------------------------------------------------- the canvas

TEST_F(Families, CanvasSinkPlotsAtTheOffsetAndSkipsBadNumbers) {
    rt::Picture canvas(20, 20, false);
    const long back = canvas.point(5, 5);
    s.barve = 2;
    s.tip = 3;  // k * 10000
    s.fba2 = 1;
    s.i = 2, s.j = 3;
    s.zamikx = 4, s.zamiky = -1;
    s.ba = 5;
    colouring::barvanivo2(s, canvas);
    EXPECT_EQ(canvas.point(6, 2), 50000);
    // A negative number draws nothing.
    s.i = 3;
    s.ba = -1;
    colouring::barvanivo2(s, canvas);
    EXPECT_EQ(canvas.point(7, 2), back);
    // A channel colour lands the same way.
    s.barve = 3;
    s.tip = 1;
    s.ba = 1;
    s.ba1 = 100;
    s.f1 = s.f2 = s.f3 = 1;
    s.r3 = 0.1, s.r4 = 0.2, s.r5 = 0.3;
    colouring::barvanivo2(s, canvas);
    EXPECT_EQ(canvas.point(7, 2), num(10, 20, 30));
}

}  // namespace
