// Circles, ellipses, discs, lines and pen dots against a plain point-by-point drawing of
// the same figures: every pixel must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/lanes.h"
#include "threads_and_lanes.h"

using namespace rt;

namespace {

// The figures drawn the straightforward way: each row and column of the outline
// worked out on its own, every point clipped on its own, a wide pen's dot worked
// out at every point.
struct Reference {
    int w, h, draw_width = 1;
    std::vector<uint32_t> px;
    Reference(int w_, int h_, uint32_t back) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, back) {}

    static int to_pixel(double v) {
        if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1000000000 : -1000000000;
        return static_cast<int>(std::nearbyint(v));
    }
    void span(int x0, int x1, int y, uint32_t c) {
        if (y < 0 || y >= h) return;
        if (x0 > x1) std::swap(x0, x1);
        for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x) px[static_cast<size_t>(y) * w + x] = c;
    }
    void plot(int x, int y, uint32_t c) {
        if (draw_width <= 1) {
            if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<size_t>(y) * w + x] = c;
            return;
        }
        const double r = draw_width / 2.0;
        const int ri = static_cast<int>(std::ceil(r));
        for (int dy = -ri; dy <= ri; ++dy) {
            const double t = r * r - (dy * dy);
            if (t < 0) continue;
            const int dx = static_cast<int>(std::floor(std::sqrt(t)));
            span(x - dx, x + dx, y + dy, c);
        }
    }
    static int across(double a, double b, int k) {
        const double t = b > 0 ? 1.0 - (double(k) * k) / (b * b) : 1.0;
        return static_cast<int>(std::nearbyint(a * std::sqrt(std::max(t, 0.0))));
    }
    void ellipse(double cxd, double cyd, double rx, double ry, uint32_t c, bool fill, uint32_t fc) {
        const int cx = to_pixel(cxd), cy = to_pixel(cyd);
        if (cx + rx + draw_width < 0 || cy + ry + draw_width < 0 || cx - rx - draw_width > w ||
            cy - ry - draw_width > h)
            return;
        const int ny = static_cast<int>(std::floor(ry)), nx = static_cast<int>(std::floor(rx));
        if (fill)
            for (int dy = -ny; dy <= ny; ++dy) {
                const int dx = across(rx, ry, dy);
                span(cx - dx, cx + dx, cy + dy, fc);
            }
        for (int dy = 0; dy <= ny; ++dy) {
            const int dx = across(rx, ry, dy);
            plot(cx + dx, cy + dy, c), plot(cx - dx, cy + dy, c), plot(cx + dx, cy - dy, c), plot(cx - dx, cy - dy, c);
        }
        for (int dx = 0; dx <= nx; ++dx) {
            const int dy = across(ry, rx, dx);
            plot(cx + dx, cy + dy, c), plot(cx - dx, cy + dy, c), plot(cx + dx, cy - dy, c), plot(cx - dx, cy - dy, c);
        }
    }
    // The whole line walked, every point clipped on its own.
    void line(long long x0, long long y0, long long x1, long long y1, uint32_t c) {
        const long long dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const long long dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        long long err = dx + dy;
        for (;;) {
            if (x0 > -1000 && x0 < w + 1000 && y0 > -1000 && y0 < h + 1000) plot(int(x0), int(y0), c);
            if (x0 == x1 && y0 == y1) break;
            const long long e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    // Pixel scale; colour -1: the disc alone, outlined in its fill colour.
    void circle(double x, double y, double r, long colour, double aspect, bool solid, long fill_colour) {
        double rx = std::fabs(r), ry = rx;
        if (aspect < 1) ry = rx * aspect;
        else rx = rx / aspect;
        if (colour < 0) ellipse(x, y, rx, ry, to_argb(fill_colour), true, to_argb(fill_colour));
        else ellipse(x, y, rx, ry, to_argb(colour), solid, solid ? to_argb(fill_colour) : 0);
    }
};

constexpr long kInk = 0x3040c0, kPaint = 0x20b060;

// Pixels where the picture and the reference differ, and the first of them.
struct Mismatch {
    int count = 0, x = -1, y = -1;
};
Mismatch compare(const Picture& p, const Reference& ref) {
    Mismatch m;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.get(x, y) != ref.px[static_cast<size_t>(y) * ref.w + x] && m.count++ == 0) m.x = x, m.y = y;
    return m;
}

struct Style {
    const char* name;
    long colour;
    bool solid;
};
// Names the row's style in the test's name, not its bytes.
void PrintTo(const Style& s, std::ostream* os) { *os << s.name; }

}  // namespace

// One row per pen width and style, so the rows run side by side.
class PictureFiguresRow : public ::testing::TestWithParam<std::tuple<int, Style>> {};

TEST_P(PictureFiguresRow, CirclesEllipsesAndDiscsMatchThePointByPointDrawing) {
    const auto& [width, style] = GetParam();
    const Picture blank(204, 154);  // a 200 x 150 drawing area
    const int w = blank.width(), h = blank.height();
    const uint32_t back = blank.get(0, 0);
    const std::pair<double, double> centres[] = {
        {100, 75}, {100.5, 75.5}, {101.5, 74.5}, {99.5, 76}, {3, 4}, {-30, 60},
        {60, -40}, {230, 170}, {199, 149}, {-130, -125}, {-1400, 70}, {100, 1600},
    };
    const double radii[] = {0, 1, 2, 2.5, 5, 37, 37.8, 120, 1500};
    const double aspects[] = {0.5, 0.99, 1, 1.7};
    int compared = 0;
    for (const double aspect : aspects)
        for (const double r : radii)
            for (const auto& [x, y] : centres) {
                // The widest pen only on small figures: each of its dots is a large disc.
                if (width == 140 && r > 5) continue;
                Picture p(blank);
                p.draw_width = width;
                p.fill_style = style.solid ? FillStyle::Solid : FillStyle::Transparent;
                p.fill_color = kPaint;
                p.circle(x, y, r, style.colour, aspect);
                Reference ref(w, h, back);
                ref.draw_width = width;
                ref.circle(x, y, r, style.colour, aspect, style.solid, kPaint);
                const Mismatch m = compare(p, ref);
                EXPECT_EQ(m.count, 0) << style.name << " pen " << width << " aspect " << aspect << " r " << r
                                      << " at (" << x << "," << y << "), first at (" << m.x << "," << m.y << ")";
                ++compared;
            }
    EXPECT_GE(compared, 4 * 5 * 12);
}

INSTANTIATE_TEST_SUITE_P(
    PenAndStyle, PictureFiguresRow,
    ::testing::Combine(::testing::Values(1, 2, 3, 8, 140),
                       ::testing::Values(Style{"outline", kInk, false}, Style{"filled", kInk, true},
                                         Style{"disc alone", -1, true})),
    [](const ::testing::TestParamInfo<PictureFiguresRow::ParamType>& info) {
        std::string name = "Pen" + std::to_string(std::get<0>(info.param)) + "_";
        for (const char* c = std::get<1>(info.param).name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Figures of more rows than are kept for the next figure, wholly inside and cut
// by each edge; a row per pen and fill.
class LargeFiguresRow : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LargeFiguresRow, LargeFiguresMatchThePointByPointDrawing) {
    const auto [width, solid] = GetParam();
    const Picture blank(704, 654);
    const uint32_t back = blank.get(0, 0);
    const std::pair<double, double> centres[] = {{350, 325}, {351.5, 324}, {40, 325}, {350, 630}, {-200, -100}};
    for (const double aspect : {0.8, 1.0, 1.3})
        for (const double r : {262.0, 300.5})
            for (const auto& [x, y] : centres) {
                Picture p(blank);
                p.draw_width = width;
                p.fill_style = solid ? FillStyle::Solid : FillStyle::Transparent;
                p.fill_color = kPaint;
                p.circle(x, y, r, kInk, aspect);
                Reference ref(p.width(), p.height(), back);
                ref.draw_width = width;
                ref.circle(x, y, r, kInk, aspect, solid, kPaint);
                const Mismatch m = compare(p, ref);
                EXPECT_EQ(m.count, 0) << "aspect " << aspect << " r " << r << " at (" << x << "," << y
                                      << "), first at (" << m.x << "," << m.y << ")";
            }
}

INSTANTIATE_TEST_SUITE_P(PenAndFill, LargeFiguresRow, ::testing::Combine(::testing::Values(1, 3), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LargeFiguresRow::ParamType>& info) {
                             return "Pen" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_filled" : "_outline");
                         });

// A walk's dots: at each point in turn, where the picture is black there, a
// circle; later points see the circles drawn before them. Points inside, on and
// next to the edges and off the picture, scattered and in short steps that land
// on the circles just drawn, in calls of several lengths; small circles and a
// larger one, black and coloured outlines and fills, a wide pen.
TEST(PictureFigures, CirclesWhereBlackMatchThePointByPointDrawing) {
    Picture blank(44, 34);
    blank.set_back_color(0);
    for (int y = 0; y < blank.height(); y += 3)
        for (int x = y % 2; x < blank.width(); x += 4) blank.pset(x, y, kInk ^ 0x10101);
    const int w = blank.width(), h = blank.height();
    std::vector<int16_t> xs, ys;
    uint32_t seed = 12345;
    auto next = [&](int span) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % span; };
    for (int k = 0; k < 400; ++k) xs.push_back(static_cast<int16_t>(next(w + 6) - 3)), ys.push_back(static_cast<int16_t>(next(h + 6) - 3));
    for (int k = 0, x = w / 2, y = h / 2; k < 600; ++k) {
        x = (x + next(9) - 4 + w + 9) % (w + 6) - 3, y = (y + next(9) - 4 + h + 9) % (h + 6) - 3;
        xs.push_back(static_cast<int16_t>(x)), ys.push_back(static_cast<int16_t>(y));
    }
    const int lengths[] = {20, 37, 100, 1};
    test_support::for_each_lane_width([&] {
        for (const int width : {1, 3})
            for (const double r : {0.0, 1.0, 2.0, 2.5, 6.0})
                for (const long colour : {kInk, 0L, -1L})
                    for (const long fill : {kPaint, 0L, -1L}) {
                        Picture p(blank);
                        p.draw_width = width;
                        p.fill_style = fill >= 0 ? FillStyle::Solid : FillStyle::Transparent;
                        p.fill_color = std::max(fill, 0L);
                        Reference ref(w, h, 0);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) ref.px[static_cast<size_t>(y) * w + x] = blank.get(x, y);
                        ref.draw_width = width;
                        int last = -1, expected_last = -1;
                        for (size_t k = 0, call = 0, length = 0; k < xs.size(); k += length, ++call) {
                            length = std::min<size_t>(lengths[call % std::size(lengths)], xs.size() - k);
                            const int got = p.circles_where_black(&xs[k], &ys[k], static_cast<int>(length), r, colour);
                            last = got < 0 ? last : static_cast<int>(k) + got;
                            for (size_t n = k; n < k + length; ++n) {
                                const int x = xs[n], y = ys[n];
                                if (x < 0 || x >= w || y < 0 || y >= h) continue;
                                if ((ref.px[static_cast<size_t>(y) * w + x] & 0xffffffu) != 0) continue;
                                expected_last = static_cast<int>(n);
                                if (colour >= 0 || fill >= 0)
                                    ref.circle(x, y, r, colour, 1, fill >= 0, std::max(fill, 0L));
                            }
                        }
                        const Mismatch m = compare(p, ref);
                        EXPECT_EQ(m.count, 0) << "pen " << width << " r " << r << " colour " << colour << " fill " << fill
                                              << ", first at (" << m.x << "," << m.y << ")";
                        EXPECT_EQ(last, expected_last) << "r " << r;
                    }
    });
}

// A lone wide-pen point is the pen's round dot.
TEST(PictureFigures, WidePenPointIsItsDot) {
    for (const int width : {2, 3, 4, 7, 140}) {
        Picture p(204, 154);
        Reference ref(p.width(), p.height(), p.get(0, 0));
        p.draw_width = ref.draw_width = width;
        for (const auto& [x, y] : {std::pair{100, 75}, {0, 0}, {199, 10}, {-3, 149}}) {
            p.pset(x, y, kInk);
            ref.plot(x, y, to_argb(kInk));
        }
        EXPECT_EQ(compare(p, ref).count, 0) << "pen " << width;
    }
}

// Every pair of ends, inside, on the edges, just past each edge and corner and far
// outside, both ways round: only the part inside is walked, and it must be the part
// of the whole line. Then short lines of every slope from a point inside and from
// one by a corner. With the wide lanes and without.
TEST(PictureFigures, LinesMatchThePointByPointDrawing) {
    const std::pair<int, int> ends[] = {
        {100, 75}, {0, 0},     {199, 149}, {0, 149},  {199, 0},    {150, 20},    {37, 130},   {-40, 60},
        {230, 100}, {120, -25}, {60, 190},  {-90, -70}, {-1, -1},    {200, 150},   {-1, 150},   {200, -1},
        {-3, 40},  {203, 90},  {70, -2},   {130, 152}, {-5000, 61}, {7003, -2999}, {101, 40000}, {-20000, -14999},
        {26000, 19501}};
    std::vector<std::tuple<int, int, int, int>> lines;
    for (const auto& [x0, y0] : ends)
        for (const auto& [x1, y1] : ends) lines.emplace_back(x0, y0, x1, y1);
    for (const auto& [x0, y0] : {std::pair{100, 75}, {4, 146}})
        for (int dx = -21; dx <= 21; ++dx)
            for (int dy = -21; dy <= 21; ++dy) lines.emplace_back(x0, y0, x0 + dx, y0 + dy);
    test_support::for_each_lane_width([&] {
        for (const int width : {1, 2, 3, 8}) {
            Picture p(204, 154), ahead(204, 154);
            Reference ref(p.width(), p.height(), p.get(0, 0));
            p.draw_width = ref.draw_width = width;
            // A one-pixel line's run found ahead, from the picture's raster, draws the same.
            const Picture::Raster raster = ahead.raster();
            long colour = 1;
            for (const auto& [x0, y0, x1, y1] : lines) {
                colour = colour * 7 % 16777213;  // each line its own colour, so overdraw order shows
                p.line(x0, y0, x1, y1, colour);
                ref.line(x0, y0, x1, y1, to_argb(colour));
                if (width == 1)
                    ahead.draw_run(raster.line(x0, y0, x1, y1), to_argb(colour),
                                   colour % 2 ? Picture::Slopes::Varied : Picture::Slopes::Alike);
            }
            const Mismatch m = compare(p, ref);
            EXPECT_EQ(m.count, 0) << "pen " << width << ", first at (" << m.x << "," << m.y << ")";
            if (width != 1) continue;
            const Mismatch r = compare(ahead, ref);
            EXPECT_EQ(r.count, 0) << "runs found ahead, first at (" << r.x << "," << r.y << ")";
        }
    });
}

// Ends at the far limit of the coordinates: the part inside is still the line's.
TEST(PictureFigures, LinesFromTheCoordinateLimits) {
    constexpr double far = 1e12;  // beyond the nearest-pixel range: the limit
    Picture p(204, 154);
    const uint32_t back = p.get(0, 0), ink = to_argb(kInk);
    p.line(-far, -far, far, far, kInk);  // the diagonal
    p.line(57, far, 57, -far, kInk);     // a whole column
    p.line(far, 3, -far, 3, kInk);       // a whole row
    Picture ahead(204, 154);
    for (const auto& [x0, y0, x1, y1] : {std::tuple{-far, -far, far, far}, {57.0, far, 57.0, -far}, {far, 3.0, -far, 3.0}})
        ahead.draw_run(ahead.raster().line(x0, y0, x1, y1), ink);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            EXPECT_EQ(p.get(x, y), x == y || x == 57 || y == 3 ? ink : back) << "at (" << x << "," << y << ")";
            EXPECT_EQ(ahead.get(x, y), p.get(x, y)) << "run found ahead, at (" << x << "," << y << ")";
        }
}
