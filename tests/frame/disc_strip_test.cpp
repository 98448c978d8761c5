#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include "frame/disc_strip.h"
#include "frame/frame_window.h"
#include "frame/palette.h"
#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"

using namespace frame;
using frame_test::ring_colours;
using test_support::picture_hash;
using test_support::PixelStep;

namespace {

class Blank : public FrameWindow {
public:
    explicit Blank(Variant v) : FrameWindow("blank", v) {}
    void generate_image() override {}
};

}  // namespace

class DiscStrip : public frame_test::FrameTest {};

// The frame's strip and colour field from a fixed seed, and the fields the painters
// leave behind: the pictures every frame program draws from stay as they were.
TEST_F(DiscStrip, FrameStripsAndColourFieldsKeepTheirPictures) {
    struct Case {
        StripPainter strip;
        SplitRoutine split;
        uint64_t strip_hash;
        std::array<double, 6> after_strip;  // i, j, nn, re, gr, bl
        uint64_t field_hash;
        std::array<double, 7> after_field;  // the same and barva
    };
    const Case cases[] = {
        {StripPainter::Plain, SplitRoutine::Colour, 0x045a636f8b4b90deULL, {12, 509, 45, 168.5, 28.5, 0},
         0x2481d9ebc8bfbd04ULL, {685, 411, 83, 131.5, 117.5, 0, 1485824}},
        {StripPainter::Dark, SplitRoutine::Colour, 0x2cda149a05c0a2d7ULL, {12, 509, 45, 101, 0, 0},
         0xf40b19d619771fabULL, {685, 411, 83, 69.5, 55.5, 0, 28160}},
        {StripPainter::Plain, SplitRoutine::Rgb, 0x045a636f8b4b90deULL, {12, 509, 45, 168.5, 28.5, 0},
         0xd37ea7c5ffc920efULL, {685, 411, 83, 61.5, 47.5, 0, 1485824}},
    };
    for (const Case& c : cases) {
        Blank w(Variant{StartUp::A, c.strip, c.split});
        w.sir2 = 800;
        w.vis2 = 600;
        w.vis4 = 600;
        w.load_palette_table();
        rt::rng().reset();
        if (c.strip == StripPainter::Dark) w.paint_palette_strip_dark();
        else w.paint_palette_strip();
        EXPECT_EQ(picture_hash(w.palette_strip, PixelStep::colour_number), c.strip_hash);
        EXPECT_EQ((std::array<double, 6>{w.i, w.j, w.nn, w.re, w.gr, w.bl}), c.after_strip);
        w.paint_colour_field();
        EXPECT_EQ(picture_hash(w.colour_field, PixelStep::colour_number), c.field_hash);
        EXPECT_EQ((std::array<double, 7>{w.i, w.j, w.nn, w.re, w.gr, w.bl, w.barva}), c.after_field);
    }
}

// Painters of four shapes, every table colour the same: the yields, the ring
// colours, and the working values each leaves in the fields given, replayed from a
// twin generator (palette, then per disc colour, row, radius, aspect).
TEST_F(DiscStrip, EachParameterSetPaintsItsDiscsAndLeavesItsValues) {
    struct Case {
        DiscStripParams p;
        int strip_height;
    };
    const Case cases[] = {
        {{7, 100, 50, 12, 655, 10, 30, 40, 2.5, 0.5}, 600},
        {{6, 100, 50, 12, 655, 10, 10, 30, 4, 0.5}, 576},
        {{6, 50, 30, 12, 590, 5, 30, 40, 3, 0.5}, 600},
        {{26, 100, 10, 12, 580, 10, 30, 40, 1, 0.5}, 600},
    };
    PaletteTable table;
    for (int p = 1; p <= 20; ++p)
        for (int c = 1; c <= 10; ++c) {
            table(p, c, 1) = 250;
            table(p, c, 2) = 10;
            table(p, c, 3) = 0;
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.discs * 1000 + c.p.step * 10);
        rt::Picture strip(25, c.strip_height);
        double palette = -1, disc = -1, colour = -1, re, gr, bl, x, y, radius, aspect, ring;
        DiscStripFields f{&palette, &disc, &colour, &re, &gr, &bl, &x, &y, &radius, &aspect, &ring};
        rt::rng().reset();
        const long before = rt::do_events_count();
        paint_disc_strip(strip, table, c.p, f);
        EXPECT_EQ(rt::do_events_count() - before, c.p.discs);

        rt::rng().reset();
        const double want_palette = std::floor(rt::rnd() * c.p.palettes + 1);
        double want_colour = 0, want_y = 0, want_radius = 0, want_aspect = 0;
        for (int k = 0; k < c.p.discs; ++k) {
            want_colour = std::floor(rt::rnd() * 10 + 1);
            want_y = std::floor(rt::rnd() * c.p.row_span + c.p.row_base);
            want_radius = std::floor(rt::rnd() * c.p.radius_span + c.p.radius_base);
            want_aspect = rt::rnd() + c.p.aspect_base;
        }
        EXPECT_EQ((std::array<double, 8>{palette, disc, colour, x, y, radius, aspect, ring}),
                  (std::array<double, 8>{want_palette, c.p.discs + 1.0, want_colour, 12, want_y, want_radius,
                                         want_aspect, want_radius + 1}));
        const double steps = c.p.step * (want_radius + 1);  // the last disc's outer ring
        EXPECT_EQ((std::array<double, 3>{re, gr, bl}),
                  (std::array<double, 3>{std::max(0.0, 250 + c.p.lift - steps), std::max(0.0, 10 + c.p.lift - steps),
                                         std::max(0.0, c.p.lift - steps)}));

        std::set<long> allowed = ring_colours(250 + c.p.lift, 10 + c.p.lift, c.p.lift, c.p.step,
                                              static_cast<int>(c.p.radius_span + c.p.radius_base));
        allowed.insert(rt::kDefaultBackColor);
        const std::set<long> seen = frame_test::colours_of(strip);
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end()));
        EXPECT_GT(seen.size(), 10u);
    }
}

// A painting started during another's yield that shares the disc counter leaves it
// past the end, so the outer painting stops after its current disc; with counters
// of their own both paint all their discs.
TEST_F(DiscStrip, ASharedDiscCounterEndsTheOuterPainting) {
    PaletteTable table;
    load_palette_table(table);
    const DiscStripParams p{7, 20, 50, 12, 100, 10, 30, 40, 2.5, 0.5};
    for (const bool shared : {true, false}) {
        rt::Picture strip(25, 120);
        double outer = 0, inner = 0;
        rt::doubles::RunAtYield nested(5, [&] {
            paint_disc_strip(strip, table, p, DiscStripFields{.disc = shared ? &outer : &inner});
        });
        const long before = rt::do_events_count();
        paint_disc_strip(strip, table, p, DiscStripFields{.disc = &outer});
        EXPECT_TRUE(nested.ran());
        EXPECT_EQ(rt::do_events_count() - before, shared ? 5 + 20 : 40);
        EXPECT_EQ(outer, shared ? 22 : 21);  // the outer loop counts once more past the inner end
    }
}
