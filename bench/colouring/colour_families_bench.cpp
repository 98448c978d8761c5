// barvanivo2 over an 800 x 600 picture for each colour family, plotting into a
// canvas. The pixel geometry (six fixed centres) and a level for every pixel are
// precomputed, so an iteration is loading the pixel's fields plus the colouring;
// BM_ColourLoadOnly times the loading alone. Rows cycle through the family's
// variants, so a family's time is the average over its variants.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "colouring/colour_families.h"
#include "counted_work.h"
#include "platform/picture.h"
#include "platform/random.h"

namespace {

// Also the size of the precomputed grid: pixels() holds 800 * 600 = 480000 entries, and the timing
// loops walk them with one pointer in the same order.
constexpr int kWidth = 800, kHeight = 600;

// Per-pixel inputs for load(): the distance r and angle fi to each of the six centres, the offsets
// dx and dy to the first three centres only, the smallest and largest of the six distances, and
// the fixed level ba.
struct Pixel {
    double x, y, r[6], fi[6], dx[3], dy[3], rmin, rmax, ba;
};

// Built on the first call and shared by every benchmark after that. Entries are pushed with row j
// outer and column i inner, which is the order the pointer walks in colour_pictures and
// BM_ColourLoadOnly rely on.
const std::vector<Pixel>& pixels() {
    static const std::vector<Pixel> cells = [] {
        const double osx = 7.5, osy = osx;
        const double cx[6] = {-1.9, 1.3, 0.4, -2.6, 2.1, -0.3};
        const double cy[6] = {0.8, -1.1, 2.2, -1.7, 1.5, -2.9};
        std::vector<Pixel> out;
        out.reserve(static_cast<size_t>(kWidth) * kHeight);
        double fi[6] = {};
        for (int j = 0; j < kHeight; ++j) {
            for (int i = 0; i < kWidth; ++i) {
                Pixel p{};
                // Maps the grid onto a 7.5-unit square centred on the origin: i = 0 gives x =
                // -3.75 and i = 400 gives 0; j = 0 gives y = 3.75, and y falls as j grows.
                p.x = i / (kWidth / osx) - osx / 2;
                p.y = osy / 2 - j / (kHeight / osy);
                for (int k = 0; k < 6; ++k) {
                    const double dx = std::fabs(cx[k] - p.x), dy = std::fabs(cy[k] - p.y);
                    p.r[k] = std::sqrt(dx * dx + dy * dy);
                    // fi is declared outside both loops. Where a pixel lies straight above or
                    // below a centre (dx == 0), it keeps the previous pixel's angle for that
                    // centre, or 0 on the first pixel.
                    if (dx != 0) fi[k] = std::atan(dy / dx);
                    p.fi[k] = fi[k];
                    if (k < 3) p.dx[k] = dx, p.dy[k] = dy;
                }
                p.rmin = *std::min_element(p.r, p.r + 6);
                p.rmax = *std::max_element(p.r, p.r + 6);
                p.ba = p.r[0] * p.r[1] / (p.r[2] + 0.5) * 7 + std::sin(p.r[3] * 3);
                out.push_back(p);
            }
        }
        return out;
    }();
    return cells;
}

// Copies one pixel's fields into the state's numbered members, with r[0] going to r3 and r[5] to
// r8; i and j are the pixel's column and row.
inline void load(colouring::colouring_state& s, const Pixel& p, int i, int j) {
    s.i = i, s.j = j, s.x = p.x, s.y = p.y;
    s.r3 = p.r[0], s.r4 = p.r[1], s.r5 = p.r[2], s.r6 = p.r[3], s.r7 = p.r[4], s.r8 = p.r[5];
    s.fi3 = p.fi[0], s.fi4 = p.fi[1], s.fi5 = p.fi[2], s.fi6 = p.fi[3], s.fi7 = p.fi[4], s.fi8 = p.fi[5];
    s.dx3 = p.dx[0], s.dx4 = p.dx[1], s.dx5 = p.dx[2], s.dy3 = p.dy[0], s.dy4 = p.dy[1], s.dy5 = p.dy[2];
    s.rmin = p.rmin, s.rmax = p.rmax;
    s.ba = p.ba;
}

// Tables and per-picture choices in the ranges the field-pattern program draws.
void prepare(colouring::colouring_state& s) {
    rt::Random g;
    // A fixed seed, so the drawn picks are the same in every run and every benchmark.
    g.randomize(17);
    auto draw = [&](double n, double base) { return std::floor(g.rnd() * n + base); };
    // Fills rows 1 to n cubed of a palette with every combination of n evenly spaced levels in
    // columns 1 to 3, the last one changing fastest; for n = 3 the levels are 0, 128 and 256. Row
    // 0 and column 0 are left untouched.
    auto lattice = [](int16_t (*pal)[4], int n) {
        int row = 1;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                for (int c = 0; c < n; ++c, ++row) {
                    pal[row][1] = static_cast<int16_t>(256 * a / (n - 1));
                    pal[row][2] = static_cast<int16_t>(256 * b / (n - 1));
                    pal[row][3] = static_cast<int16_t>(256 * c / (n - 1));
                }
    };
    lattice(s.palette27, 3);
    lattice(s.palette64, 4);
    lattice(s.palette125, 5);
    lattice(s.palette216, 6);
    lattice(s.palette343, 7);
    for (int n = 0; n <= 64; ++n) {
        s.grey_steps1[n] = s.grey_steps2[n] = 4 * n;
        s.grey_steps3[n] = static_cast<int16_t>(4 * n);
    }
    for (int n = 0; n < 16; ++n) s.qb_colour_picks[n] = static_cast<int16_t>(draw(16, 0));
    for (int n = 0; n < 27; ++n) s.palette27_picks[n] = draw(27, 0);
    for (int n = 0; n < 64; ++n) s.palette64_picks[n] = draw(64, 0);
    for (int n = 0; n < 125; ++n) s.palette125_picks[n] = draw(125, 0);
    for (int n = 0; n < 216; ++n) s.palette216_picks[n] = draw(216, 0);
    // Each of the 16 picks is floor(rnd*16 + base), with base at most 326. With rnd() in [0, 1),
    // the picks fall between base and base + 15, so at most 341.
    const double base = draw(327, 0);
    for (int n = 0; n < 16; ++n) s.palette343_picks[n] = static_cast<int16_t>(draw(16, base));

    s.sir0 = 1030, s.vis0 = 770, s.ib = 400;
    s.sir = kWidth, s.vis = kHeight, s.osx = s.osy = 7.5;
    s.nb1 = 27, s.nb2 = 64, s.nb3 = 255, s.nb4 = 216, s.nbx = 16;
    s.negativ = 1;
    s.ba1 = 150, s.fba2 = 2.5, s.f1 = 3, s.f2 = 5, s.f3 = 7;
    s.fak = 12, s.fak1 = 120, s.fak2 = 9, s.frgb02 = 2, s.frgb03 = 1;
    s.f06 = 700, s.f09 = 230, s.re0 = 150, s.gr0 = 200, s.bl0 = 250;
    s.rex = 40, s.grx = 120, s.blx = 200;
    s.remin = 3, s.grmin = 4, s.blmin = 5, s.remax = 150, s.grmax = 250, s.blmax = 350;
    s.bamax = 15000, s.fre = 60, s.fgr = 75, s.fbl = 90, s.m1 = 200, s.m2 = 300;
    s.baza = 350, s.dre = -40, s.dgr = 30, s.dbl = 70, s.krgb = 23;
}

// The whole picture an iteration in colour family `family`, row j in variant tip(j).
template <class Tip>
void colour_pictures(benchmark::State& state, int family, Tip tip) {
    auto s = std::make_unique<colouring::colouring_state>();
    prepare(*s);
    s->barve = family;
    rt::Picture canvas(804, 604);
    colouring::canvas_sink sink{&canvas};
    const std::vector<Pixel>& grid = pixels();
    // A pixel coloured is a pixel step of the floor.
    ridor_bench::time_against_counted_floor(state, [&] {
        const Pixel* p = grid.data();
        for (int j = 0; j < kHeight; ++j) {
            // The variant changes once per row, so each of the family's variants covers its share
            // of rows in every picture.
            s->tip = tip(j);
            for (int i = 0; i < kWidth; ++i, ++p) {
                load(*s, *p, i, j);
                rt::memo::count_position();
                colouring::barvanivo2(*s, sink);
            }
        }
        // Reads one plotted pixel so that the canvas writes cannot be dropped as unused.
        benchmark::DoNotOptimize(canvas.get(400, 300));
    });
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ColourFamily(benchmark::State& state) {
    const int family = static_cast<int>(state.range(0));
    // Variant counts indexed by family. Only families 1 to 5 are registered, so entry 0 is never
    // read. In family 1, row j = 20 gets tip 1 + 20 % 18 = 3.
    const int variants[] = {0, 18, 13, 21, 91, 91};
    colour_pictures(state, family, [&](int j) { return 1 + j % variants[family]; });
}

// One channel-family variant over the whole picture.
void BM_ChannelVariant(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    // The table above gives family 3 21 variants, which matches the DenseRange(1, 21)
    // registration.
    colour_pictures(state, 3, [variant](int) { return variant; });
}

void BM_ColourLoadOnly(benchmark::State& state) {
    auto s = std::make_unique<colouring::colouring_state>();
    const std::vector<Pixel>& grid = pixels();
    for (auto _ : state) {
        const Pixel* p = grid.data();
        for (int j = 0; j < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i, ++p) {
                load(*s, *p, i, j);
                // Makes each pixel's stores count as observed, so the load loop cannot be
                // collapsed.
                benchmark::ClobberMemory();
            }
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_ColourFamily)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelVariant)->DenseRange(1, 21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourLoadOnly)->Unit(benchmark::kMillisecond);
