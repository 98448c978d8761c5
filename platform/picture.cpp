#include "platform/picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "platform/image_memory.h"
#include "platform/lanes.h"
#include "platform/picture_lanes.h"
#include "platform/text_fonts.h"
#include "platform/vector_state.h"

namespace rt {

namespace {

// nearbyint in the default rounding mode without the library call: past 2^52 a
// double has no fraction bits, so the sum rounds to a whole number, halves to
// even. For v in [0, 2^52); NaN stays NaN.
inline int nearest_int(double v) { return static_cast<int>((v + 0x1p52) - 0x1p52); }

// Half widths of the ellipse's rows k0..k1 rows off its centre (a: semi-axis along
// the row, b: the other one) into out[0..k1-k0]: nearest(a * sqrt(1 - k^2 / b^2)).
// Negative where it cannot be worked out (b*b underflows): such a row draws
// nothing.
void work_out_half_widths(double a, double b, int k0, int k1, int* out) {
    const double bb = b * b;
    int k = k0;
    // The pairs' lanes are SSE2's, which every x86-64 has; a cap at scalar takes
    // the scalar form all the same.
    if (b > 0 && lanes_at_least(Lanes::avx2)) k = picture_lanes::half_widths_in_pairs(a, b, k0, k1, out);
    for (; k <= k1; ++k) {
        const double t = b > 0 ? 1.0 - (double(k) * k) / bb : 1.0;
        out[k - k0] = nearest_int(a * std::sqrt(std::max(t, 0.0)));
    }
}

// The tables of the last figure of at most kMax rows and columns a thread drew,
// and the fixed pattern of a figure that reaches at most kPatternReach pixels from
// its centre (every circle up to radius 2): programs draw many figures of one size.
struct FigureTables {
    static constexpr int kMax = 255, kPatternReach = 3, kSide = 2 * kPatternReach + 1;
    struct Cell {
        int8_t dx, dy;
        bool outline;  // else fill
    };
    struct Pattern {
        int count;
        Cell cells[kSide * kSide];
        // The same cells by rows: bit dx + kPatternReach of row dy + kPatternReach.
        uint8_t outline_row[kSide], fill_row[kSide];
    };
    bool valid, patterns_made;
    double rx, ry;
    int ny, nx;
    int ex, ey;   // the rounded semi-axes: no pixel lies further off the centre
    bool small;   // the figure has a fixed pattern
    int rows[kMax + 1], cols[kMax + 1];
    Pattern with_fill, outline_only;

    bool holds(double x, double y) const { return valid && x == rx && y == ry; }
    // Its fixed pattern at (cx, cy) lies wholly inside a w x h picture.
    bool stamps_inside(int cx, int cy, int w, int h) const {
        return small && cx - ex >= 0 && cx + ex < w && cy - ey >= 0 && cy + ey < h;
    }
    void work_out(double x, double y, int n_rows, int n_cols) {
        rx = x, ry = y, ny = n_rows, nx = n_cols;
        ex = nearest_int(rx), ey = nearest_int(ry);
        small = ex <= kPatternReach && ey <= kPatternReach;
        work_out_half_widths(rx, ry, 0, ny, rows);
        if (rx == ry) std::copy(rows, rows + ny + 1, cols);  // a circle's columns are its rows
        else work_out_half_widths(ry, rx, 0, nx, cols);
        valid = true;
        patterns_made = false;
    }
    const Pattern& pattern(bool fill) {
        if (!patterns_made) make_patterns();
        return fill ? with_fill : outline_only;
    }
    // The figure drawn as usual into a small grid: fill first, outline over it.
    [[gnu::noinline]] void make_patterns() {
        constexpr int r = kPatternReach;
        uint8_t grid[kSide][kSide] = {};  // 1 fill, 2 outline
        for (int k = 0; k <= ny; ++k) {
            const int d = rows[k];
            if (d < 0) continue;
            for (int x = -d; x <= d; ++x) grid[r - k][r + x] = grid[r + k][r + x] = 1;
        }
        auto mark = [&](int x, int y) { grid[r + y][r + x] = 2; };
        for (int k = 0; k <= ny; ++k)
            if (rows[k] >= 0) mark(rows[k], k), mark(-rows[k], k), mark(rows[k], -k), mark(-rows[k], -k);
        for (int k = 0; k <= nx; ++k)
            if (cols[k] >= 0) mark(k, cols[k]), mark(-k, cols[k]), mark(k, -cols[k]), mark(-k, -cols[k]);
        with_fill = outline_only = Pattern{};
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!grid[y][x]) continue;
                const Cell cell{static_cast<int8_t>(x - r), static_cast<int8_t>(y - r), grid[y][x] == 2};
                const auto bit = static_cast<uint8_t>(1u << x);
                with_fill.cells[with_fill.count++] = cell;
                (cell.outline ? with_fill.outline_row : with_fill.fill_row)[y] |= bit;
                if (cell.outline) {
                    outline_only.cells[outline_only.count++] = cell;
                    outline_only.outline_row[y] |= bit;
                }
            }
        }
        patterns_made = true;
    }
    // The pattern at c, in a picture of row stride s.
    void stamp(uint32_t* c, ptrdiff_t s, bool fill, uint32_t argb, uint32_t fill_argb) {
        const Pattern& pat = pattern(fill);
        const int count = pat.count;  // held apart: a pixel store could alias it
        for (int n = 0; n < count; ++n) {
            const Cell cell = pat.cells[n];
            c[cell.dy * s + cell.dx] = cell.outline ? argb : fill_argb;
        }
    }
};

// Zero-initialised, so no guard on each use.
thread_local FigureTables kept_figure;
FigureTables& kept_tables() { return kept_figure; }

using picture_lanes::StampedPoints;

// Whole-number division rounding down and up (d > 0).
inline long long floor_div(long long n, long long d) { return n / d - (n % d < 0); }
inline long long ceil_div(long long n, long long d) { return n / d + (n % d > 0); }

// A run of pixels in one colour. Long runs go to the C library's fill, which
// stores many pixels at a time; short ones are not worth the call.
inline void fill_run(uint32_t* p, size_t n, uint32_t argb) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        if (n >= 24) {
            std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(argb), n);
            return;
        }
    }
    std::fill(p, p + n, argb);
}

// A wide pen's round dot of the pen's diameter, worked out once per figure.
class PenDot {
public:
    explicit PenDot(int draw_width) {
        if (draw_width <= 1) {  // one pixel
            local_[0] = 0;
            return;
        }
        const double r = draw_width / 2.0;
        reach_ = static_cast<int>(std::ceil(r));
        int* h = local_;
        if (reach_ > kLocalReach) {
            heap_.resize(2 * static_cast<size_t>(reach_) + 1);
            h = heap_.data();
        }
        for (int dy = -reach_; dy <= reach_; ++dy) {
            const double t = r * r - (dy * dy);
            h[dy + reach_] = t < 0 ? -1 : static_cast<int>(std::floor(std::sqrt(t)));
        }
        half_ = h;
    }
    PenDot(const PenDot&) = delete;
    PenDot& operator=(const PenDot&) = delete;
    const int* half() const { return half_; }
    int reach() const { return reach_; }

private:
    static constexpr int kLocalReach = 64;
    int local_[2 * kLocalReach + 1];
    std::vector<int> heap_;
    const int* half_ = local_;
    int reach_ = 0;
};

}  // namespace

std::string number_text(double v) {
    v += 0.0;  // -0 prints as 0
    char buf[64];
    // Fifteen significant digits, exponents from 1E+15 up and below 1E-04, as
    // "1E+15" and "1.5E-07".
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    if (s.find('E') == std::string::npos) {
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    }
    return (v >= 0 ? " " : "") + s + " ";
}

struct Picture::Images {
    QImage image;
    QImage background;
};

Picture::Picture(int outer_w, int outer_h, bool border) : im_(std::make_unique<Images>()), border_(border) {
    const int inset = border ? 4 : 0;
    w_ = std::max(0, outer_w - inset);
    h_ = std::max(0, outer_h - inset);
    im_->image = new_rgb32_image(std::max(w_, 1), std::max(h_, 1));
    attach();
    fill_all(to_argb(back_));
}

Picture::Picture(const Picture& other) : im_(std::make_unique<Images>()) { *this = other; }

Picture::~Picture() = default;

const QImage& Picture::image() const { return im_->image; }
QImage Picture::snapshot() const { return copy_rgb32_image(im_->image); }
const QImage& Picture::background() const { return im_->background; }

Picture& Picture::operator=(const Picture& other) {
    if (this == &other) return *this;
    fore_color = other.fore_color;
    fill_color = other.fill_color;
    fill_style = other.fill_style;
    draw_width = other.draw_width;
    current_x = other.current_x;
    current_y = other.current_y;
    font_name = other.font_name;
    font_size = other.font_size;
    font_bold = other.font_bold;
    im_->image = copy_rgb32_image(other.im_->image);
    im_->background = other.im_->background;
    w_ = other.w_;
    h_ = other.h_;
    border_ = other.border_;
    sl_ = other.sl_;
    st_ = other.st_;
    sx_ = other.sx_;
    sy_ = other.sy_;
    back_ = other.back_;
    attach();  // the pointer into the pixels is this copy's own
    return *this;
}

void Picture::fill_all(uint32_t argb) {
    // not QImage::fill: see vector_state.h
    for (int y = 0; y < im_->image.height(); ++y) {
        uint32_t* r = bits_ + static_cast<size_t>(y) * stride_;
        fill_run(r, static_cast<size_t>(im_->image.width()), argb);
    }
    dirty_ = true;
}

void Picture::attach() {
    bits_ = reinterpret_cast<uint32_t*>(im_->image.bits());  // detaches: we are the only writer
    stride_ = static_cast<int>(im_->image.bytesPerLine() / 4);
    dirty_ = true;
    clear_vector_state();
}

void Picture::resize(int outer_w, int outer_h) {
    const int inset = border_ ? 4 : 0;
    const int nw = std::max(0, outer_w - inset), nh = std::max(0, outer_h - inset);
    if (nw == w_ && nh == h_) return;
    const QImage old = im_->image;
    const int ow = w_, oh = h_;
    im_->image = new_rgb32_image(std::max(nw, 1), std::max(nh, 1));
    w_ = nw;
    h_ = nh;
    attach();
    fill_all(to_argb(back_));
    draw_image(old.copy(0, 0, std::max(ow, 1), std::max(oh, 1)), 0, 0);
}

void Picture::set_scale(double left, double top, double width, double height) {
    if (width == 0 || height == 0) return;
    sl_ = left;
    st_ = top;
    sx_ = w_ / width;
    sy_ = h_ / height;
}
void Picture::set_twips() {
    sl_ = st_ = 0;
    sx_ = sy_ = 1.0 / 15.0;
}
void Picture::set_pixels() {
    sl_ = st_ = 0;
    sx_ = sy_ = 1.0;
}

void Picture::set_back_color(long c) {
    back_ = c;
    cls();
}

void Picture::cls() {
    fill_all(to_argb(back_ & 0xffffff));
    if (!im_->background.isNull()) draw_image(im_->background, 0, 0);
    current_x = sl_;
    current_y = st_;
    dirty_ = true;
}

void Picture::plot_wide(int x, int y, uint32_t argb) {
    const PenDot dot(draw_width);
    plot_dot(x, y, argb, dot.half(), dot.reach());
}

void Picture::plot_dot(int x, int y, uint32_t argb, const int* half, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        const int dx = half[dy + reach];
        if (dx >= 0) span(x - dx, x + dx, y + dy, argb);
    }
}

void Picture::span(int x0, int x1, int y, uint32_t argb) {
    if (y < 0 || y >= h_) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_ - 1);
    if (x0 > x1) return;
    fill_run(bits_ + static_cast<size_t>(y) * stride_ + x0, static_cast<size_t>(x1 - x0) + 1, argb);
    dirty_ = true;
}

void Picture::fill_rect_px(int x0, int y0, int x1, int y1, uint32_t argb) {
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y) span(x0, x1, y, argb);
}

void Picture::pset(double x, double y, long colour) {
    current_x = x;
    current_y = y;
    if (!valid_colour(colour)) return;
    plot(px(x), py(y), to_argb(colour));
}

long Picture::point(double x, double y) const {
    const int ix = px(x), iy = py(y);
    if (!inside(ix, iy)) return -1;
    return from_argb(get(ix, iy));
}

namespace {
// The points of a line's walk whose pen dot (of `reach`) can touch a w x h
// picture. The walk steps the major axis every point and the minor one where the
// error term says; after k major steps the minor axis has made
// floor((2 minor k + major) / (2 major)) steps. So those points are one run of k,
// found ahead, and only they are walked: n of them from (x, y), with the error
// term there; n = 0 for none.
struct LineWalk {
    long long a = 0, b = 0;  // |dx|, |dy|
    int sx = 1, sy = 1;
    bool x_major = true;
    long long err = 0;
    int x = 0, y = 0;
    long long n = 0;
};

LineWalk clipped_walk(int x0, int y0, int x1, int y1, int w, int h, int reach) {
    using i64 = long long;
    LineWalk wk;
    const i64 a = std::llabs(i64{x1} - x0), b = std::llabs(i64{y1} - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    wk.a = a, wk.b = b, wk.sx = sx, wk.sy = sy;
    const bool x_major = wk.x_major = a >= b;
    const i64 major = x_major ? a : b, minor = x_major ? b : a;
    // Steps along an axis from `from` in direction s that stay within [-reach, size - 1 + reach].
    auto steps_within = [reach](i64 from, int s, int size, i64& first, i64& last) {
        const i64 lo = -reach, hi = i64{size} - 1 + reach;
        first = s > 0 ? lo - from : from - hi;
        last = s > 0 ? hi - from : from - lo;
    };
    // Both ends within reach of the picture: the whole line is, and the run is
    // all of it (what the divisions below come to).
    auto within = [&](int v, int size) { return v >= -reach && v <= size - 1 + reach; };
    i64 k0 = 0, k1 = major, j0 = 0;
    if (!(within(x0, w) && within(x1, w) && within(y0, h) && within(y1, h))) {
        i64 mfirst, mlast, nfirst, nlast;
        if (x_major) {
            steps_within(x0, sx, w, mfirst, mlast);
            steps_within(y0, sy, h, nfirst, nlast);
        } else {
            steps_within(y0, sy, h, mfirst, mlast);
            steps_within(x0, sx, w, nfirst, nlast);
        }
        k0 = std::max<i64>(mfirst, 0), k1 = std::min(mlast, major);
        if (minor == 0) {
            if (nfirst > 0 || nlast < 0) return wk;
        } else {
            // minor steps after k major steps reach n from k = ceil((2 major n - major) / (2 minor)),
            // stay at most n up to k = floor((2 major n + major - 1) / (2 minor))
            k0 = std::max(k0, ceil_div(2 * major * nfirst - major, 2 * minor));
            k1 = std::min(k1, floor_div(2 * major * nlast + major - 1, 2 * minor));
        }
        if (k0 > k1) return wk;
        j0 = minor == 0 ? 0 : floor_div(2 * minor * k0 + major, 2 * major);
    }
    const i64 xs = x_major ? k0 : j0, ys = x_major ? j0 : k0;  // steps made along x and y
    wk.err = a - b - xs * b + ys * a;
    wk.x = static_cast<int>(x0 + sx * xs), wk.y = static_cast<int>(y0 + sy * ys);
    wk.n = k1 - k0 + 1;
    return wk;
}
}  // namespace

Picture::LineRun Picture::Raster::line_px(int x0, int y0, int x1, int y1) const {
    LineRun run;
    auto inside = [](int v, int size) { return static_cast<unsigned>(v) < static_cast<unsigned>(size); };
    if (inside(x0, w) & inside(x1, w) & inside(y0, h) & inside(y1, h)) {
        // Both ends inside, as most lines are: the whole walk, set up without a
        // branch on the slope, which is as often one way as the other. The error
        // term starts at major - minor either way.
        const int a = std::abs(x1 - x0), b = std::abs(y1 - y0);
        const ptrdiff_t sx = x0 < x1 ? 1 : -1, row_step = y0 < y1 ? stride : -stride;
        const int y_major = (a - b) >> 31;  // all ones where b > a
        const int over = (a - b) & y_major;
        run.major = a - over, run.minor = b + over;
        run.major_step = sx ^ ((sx ^ row_step) & y_major);
        run.minor_step = run.major_step ^ sx ^ row_step;
        run.e = run.major - run.minor;
        run.at = static_cast<ptrdiff_t>(y0) * stride + x0;
        run.n = static_cast<int>(run.major) + 1;
        return run;
    }
    const LineWalk wk = clipped_walk(x0, y0, x1, y1, w, h, 0);
    if (wk.n == 0) return run;
    // Every point of the run is inside. Along the minor axis the walk steps where
    // 2 e <= major, e being the error term (x major) or its negative (y major).
    const ptrdiff_t row_step = wk.sy * stride;
    run.at = static_cast<ptrdiff_t>(wk.y) * stride + wk.x;
    run.n = static_cast<int>(wk.n);
    if (wk.x_major) {
        run.e = wk.err, run.major = wk.a, run.minor = wk.b;
        run.major_step = wk.sx, run.minor_step = row_step;
    } else {
        run.e = -wk.err, run.major = wk.b, run.minor = wk.a;
        run.major_step = row_step, run.minor_step = wk.sx;
    }
    return run;
}

void Picture::draw_run(const LineRun& run, uint32_t argb, Slopes slopes) {
    if (run.n == 0) return;
    dirty_ = true;
    if (run.n >= picture_lanes::kRunInLanes && lanes_at_least(Lanes::avx512) && picture_lanes::draw_run(bits_, run, argb))
        return;
    uint32_t* at = bits_ + run.at;
    const long long major = run.major, minor = run.minor;
    const ptrdiff_t major_step = run.major_step, minor_step = run.minor_step;
    // A branch foresees the minor steps of a line much like the one before, and
    // near the axes and the diagonals, where they are few or nearly every one.
    // Otherwise it misses often and costs more than picking the steps by the sign
    // of f = 2 e - major - 1 (negative: a minor step).
    if (slopes == Slopes::Alike || std::min(minor, major - minor) * 8 < major) {
        long long e = run.e;
        for (int n = run.n;;) {
            *at = argb;
            if (--n == 0) break;
            const bool step = 2 * e <= major;
            e -= minor;
            at += major_step;
            if (step) e += major, at += minor_step;
        }
        return;
    }
    long long f = 2 * run.e - major - 1;
    const long long down = -2 * minor, up = 2 * major;
    for (int n = run.n;;) {
        *at = argb;
        if (--n == 0) break;
        const long long step = f >> 63, next = f + down;  // step all ones: a minor step too
        f = next + (up & step);
        at += major_step + (minor_step & step);
    }
}

void Picture::line_px(int x0, int y0, int x1, int y1, uint32_t argb) {
    if (draw_width <= 1) {
        if (y0 == y1) span(x0, x1, y0, argb);  // common case: horizontal run
        else draw_run(raster().line_px(x0, y0, x1, y1), argb);
        return;
    }
    const PenDot dot(draw_width);
    const int reach = dot.reach();
    const LineWalk wk = clipped_walk(x0, y0, x1, y1, w_, h_, reach);
    if (wk.n == 0) return;
    dirty_ = true;
    long long err = wk.err, n = wk.n;
    const long long a = wk.a, b = wk.b;
    for (int x = wk.x, y = wk.y;;) {
        plot_dot(x, y, argb, dot.half(), reach);
        if (--n == 0) break;
        const long long e2 = 2 * err;
        if (e2 >= -b) err -= b, x += wk.sx;
        if (e2 <= a) err += a, y += wk.sy;
    }
}

void Picture::line(double x1, double y1, double x2, double y2, long colour) {
    current_x = x2;
    current_y = y2;
    if (!valid_colour(colour)) return;
    line_px(px(x1), py(y1), px(x2), py(y2), to_argb(colour));
}

void Picture::box(double x1, double y1, double x2, double y2, long colour) {
    current_x = x2;
    current_y = y2;
    const int a = px(x1), b = py(y1), c = px(x2), d = py(y2);
    if (fill_style == FillStyle::Solid && valid_colour(fill_color))
        fill_rect_px(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), to_argb(fill_color));
    if (!valid_colour(colour)) return;
    const uint32_t argb = to_argb(colour);
    line_px(a, b, c, b, argb);
    line_px(c, b, c, d, argb);
    line_px(c, d, a, d, argb);
    line_px(a, d, a, b, argb);
}

void Picture::box_filled(double x1, double y1, double x2, double y2, long colour) {
    current_x = x2;
    current_y = y2;
    if (!valid_colour(colour)) return;
    const int a = px(x1), b = py(y1), c = px(x2), d = py(y2);
    fill_rect_px(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), to_argb(colour));
}

void Picture::ellipse_px(double cxd, double cyd, double rx, double ry, uint32_t argb, bool fill, uint32_t fill_argb) {
    const int cx = to_pixel(cxd), cy = to_pixel(cyd);
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    FigureTables& kept = kept_tables();
    // The figure drawn just before, small and wholly inside: what the way below
    // comes to, without its checks.
    if (draw_width <= 1 && kept.holds(rx, ry) && kept.stamps_inside(cx, cy, w_, h_)) {
        kept.stamp(bits_ + static_cast<ptrdiff_t>(cy) * stride_ + cx, stride_, fill, argb, fill_argb);
        dirty_ = true;
        return;
    }
    if (rx > 1e6 || ry > 1e6) return;
    if (std::isnan(rx) || std::isnan(ry)) return;  // every point would land far off
    // Wholly outside: nothing to do.
    if (cx + rx + draw_width < 0 || cy + ry + draw_width < 0 || cx - rx - draw_width > w_ ||
        cy - ry - draw_width > h_)
        return;
    const int ny = static_cast<int>(ry), nx = static_cast<int>(rx);  // floor: not negative
    const PenDot dot(draw_width);
    const int* const half = dot.half();
    const int reach = dot.reach();
    // No row or column reaches past the rounded semi-axes (and the pen's reach).
    const long long ex = nearest_int(rx) + static_cast<long long>(reach);
    const long long ey = nearest_int(ry) + static_cast<long long>(reach);
    const bool inside = cx - ex >= 0 && cx + ex < w_ && cy - ey >= 0 && cy + ey < h_;
    const ptrdiff_t s = stride_;

    // Half widths of the rows cy +- k and of the columns cx +- k, worked out once
    // for fill and outline: those of a figure up to a few hundred pixels are kept
    // for the next figure of the same size; of a larger one only the rows and
    // columns that can show are worked out.
    const int* rows;
    const int* cols;
    int ky0 = 0, ky1 = ny, kx0 = 0, kx1 = nx;
    int local[1024];
    std::vector<int> heap;
    if (ny <= FigureTables::kMax && nx <= FigureTables::kMax) {
        if (!kept.holds(rx, ry)) kept.work_out(rx, ry, ny, nx);
        if (inside && draw_width <= 1 && ex <= FigureTables::kPatternReach && ey <= FigureTables::kPatternReach) {
            // A small figure wholly inside: its fixed pattern.
            kept.stamp(bits_ + static_cast<ptrdiff_t>(cy) * s + cx, s, fill, argb, fill_argb);
            dirty_ = true;
            return;
        }
        rows = kept.rows;
        cols = kept.cols;
    } else {
        // the steps k off the centre c where c + k or c - k lands within [-reach, size - 1 + reach]
        auto showing = [reach](int c, int size, int n, int& k0, int& k1) {
            const long long lo = -reach, hi = size - 1LL + reach;
            long long first = n + 1LL, last = -1;
            for (const auto& [a, b] : {std::pair{lo - c, hi - c}, std::pair{c - hi, c - lo}}) {
                const long long from = std::max(a, 0LL), to = std::min(b, static_cast<long long>(n));
                if (from <= to) first = std::min(first, from), last = std::max(last, to);
            }
            k0 = static_cast<int>(first);
            k1 = static_cast<int>(last);
        };
        if (!inside) {
            showing(cy, h_, ny, ky0, ky1);
            showing(cx, w_, nx, kx0, kx1);
        }
        const size_t nr = static_cast<size_t>(std::max(0, ky1 - ky0 + 1)), nc = static_cast<size_t>(std::max(0, kx1 - kx0 + 1));
        int* buf = local;
        if (nr + nc > std::size(local)) {
            heap.resize(nr + nc);
            buf = heap.data();
        }
        work_out_half_widths(rx, ry, ky0, ky1, buf);
        work_out_half_widths(ry, rx, kx0, kx1, buf + nr);
        rows = buf - ky0;  // indexed by k in [ky0, ky1]
        cols = buf + nr - kx0;
    }

    if (inside) {
        // Wholly inside: no clipping row by row or point by point.
        uint32_t* const c = bits_ + static_cast<ptrdiff_t>(cy) * s + cx;
        if (fill) {
            for (int dy = -ny; dy <= ny; ++dy) {
                const int dx = rows[std::abs(dy)];
                if (dx >= 0) fill_run(c + dy * s - dx, 2 * static_cast<size_t>(dx) + 1, fill_argb);
            }
        }
        // Outline: one point per row and one per column in each quadrant, so steep
        // and flat parts both stay gap-free.
        if (draw_width <= 1) {
            for (int k = 0; k <= ny; ++k) {
                const int d = rows[k];
                if (d < 0) continue;
                uint32_t* const up = c - k * s;
                uint32_t* const down = c + k * s;
                up[-d] = up[d] = down[-d] = down[d] = argb;
            }
            for (int k = 0; k <= nx; ++k) {
                const int d = cols[k];
                if (d < 0) continue;
                uint32_t* const up = c - d * s;
                uint32_t* const down = c + d * s;
                up[-k] = up[k] = down[-k] = down[k] = argb;
            }
        } else {
            auto stamp = [&](uint32_t* at) {
                for (int dy = -reach; dy <= reach; ++dy) {
                    const int w = half[dy + reach];
                    if (w >= 0) std::fill(at + dy * s - w, at + dy * s + w + 1, argb);
                }
            };
            for (int k = 0; k <= ny; ++k) {
                const int d = rows[k];
                if (d < 0) continue;
                stamp(c - k * s - d), stamp(c - k * s + d), stamp(c + k * s - d), stamp(c + k * s + d);
            }
            for (int k = 0; k <= nx; ++k) {
                const int d = cols[k];
                if (d < 0) continue;
                stamp(c - d * s - k), stamp(c - d * s + k), stamp(c + d * s - k), stamp(c + d * s + k);
            }
        }
        dirty_ = true;
        return;
    }
    if (fill) {
        for (int k = ky0; k <= ky1; ++k) {
            const int dx = rows[k];
            if (dx < 0) continue;
            span(cx - dx, cx + dx, cy - k, fill_argb);
            if (k != 0) span(cx - dx, cx + dx, cy + k, fill_argb);
        }
    }
    auto point = [&](int x, int y) {
        if (draw_width <= 1) put(x, y, argb);
        else plot_dot(x, y, argb, half, reach);
    };
    for (int k = ky0; k <= ky1; ++k) {
        const int d = rows[k];
        if (d < 0) continue;
        point(cx + d, cy + k), point(cx - d, cy + k), point(cx + d, cy - k), point(cx - d, cy - k);
    }
    for (int k = kx0; k <= kx1; ++k) {
        const int d = cols[k];
        if (d < 0) continue;
        point(cx + k, cy + d), point(cx - k, cy + d), point(cx + k, cy - d), point(cx - k, cy - d);
    }
}

void Picture::circle(double x, double y, double r, long colour, double aspect) {
    current_x = x;
    current_y = y;
    circle_px((x - sl_) * sx_, (y - st_) * sy_, r, colour, aspect);
}

void Picture::circle_on_pixel(int x, int y, double r, long colour) {
    // What circle_px and ellipse_px come to for a small circle drawn just before
    // and wholly inside, without their checks and conversions.
    const double rp = std::fabs(r) * sx_;
    FigureTables& kept = kept_tables();
    if (valid_colour(colour) && draw_width <= 1 && kept.holds(rp, rp) && kept.stamps_inside(x, y, w_, h_)) {
        const bool fill = fill_style == FillStyle::Solid && valid_colour(fill_color);
        kept.stamp(bits_ + static_cast<ptrdiff_t>(y) * stride_ + x, stride_, fill, to_argb(colour),
                   fill ? to_argb(fill_color) : 0);
        dirty_ = true;
        return;
    }
    circle_px(x, y, r, colour, 1.0);
}

int Picture::circles_where_black(const int16_t* x, const int16_t* y, int count, double r, long colour) {
    auto black = [&](int k) { return inside(x[k], y[k]) && (get(x[k], y[k]) & 0xffffffu) == 0; };
    int last = -1, k = 0;
    // Nothing is drawn before the first point found black, so the points before
    // it are looked at as they are now; where none is, nothing is drawn at all.
    while (k < count && !black(k)) ++k;
    // Until the circle's pattern is at hand (the first one drawn makes it), or
    // for a figure without one, one at a time.
    const double rp = std::fabs(r) * sx_;
    FigureTables& kept = kept_tables();
    auto patterned = [&] { return valid_colour(colour) && draw_width <= 1 && kept.holds(rp, rp) && kept.small; };
    for (; k < count && !patterned(); ++k)
        if (black(k)) circle_on_pixel(x[k], y[k], r, colour), last = k;
    if (k == count) return last;
    const bool fill = fill_style == FillStyle::Solid && valid_colour(fill_color);
    const FigureTables::Pattern& pat = kept.pattern(fill);
    const uint32_t argb = to_argb(colour), fill_argb = fill ? to_argb(fill_color) : 0;
    const int ex = kept.ex, ey = kept.ey;
    StampedPoints done{last, false};
    auto clipped = [&](int k) {
        if (black(k)) circle_on_pixel(x[k], y[k], r, colour), done.last = k;
    };
    if (lanes_at_least(Lanes::avx512)) {
        static_assert(FigureTables::kSide <= picture_lanes::kStampSide);
        const int top = FigureTables::kPatternReach - ey, shift = FigureTables::kPatternReach - ex;
        while ((k = picture_lanes::stamp_rows_where_black(bits_, stride_, w_, h_, ex, ey, pat.outline_row + top,
                                                          pat.fill_row + top, shift, argb, fill_argb, x, y, k, count,
                                                          done)) < count)
            clipped(k++);
    } else {
        const int cells = pat.count;
        ptrdiff_t at[FigureTables::kSide * FigureTables::kSide];
        uint32_t ink[FigureTables::kSide * FigureTables::kSide];
        for (int n = 0; n < cells; ++n) {
            at[n] = pat.cells[n].dy * static_cast<ptrdiff_t>(stride_) + pat.cells[n].dx;
            ink[n] = pat.cells[n].outline ? argb : fill_argb;
        }
        for (; k < count; ++k) {
            const int cx = x[k], cy = y[k];
            if (cx - ex >= 0 && cx + ex < w_ && cy - ey >= 0 && cy + ey < h_) {
                uint32_t* const c = bits_ + static_cast<ptrdiff_t>(cy) * stride_ + cx;
                const uint32_t keep = (*c & 0xffffffu) == 0 ? 0 : ~0u;  // all ones: not black
                for (int n = 0; n < cells; ++n) c[at[n]] = (c[at[n]] & keep) | (ink[n] & ~keep);
                done.drew |= keep == 0;
                done.last = keep == 0 ? k : done.last;
            } else {
                clipped(k);
            }
        }
    }
    if (done.drew) dirty_ = true;
    return done.last;
}

void Picture::circle_px(double x, double y, double r, long colour, double aspect) {
    const double rp = std::fabs(r) * sx_;
    double rx = rp, ry = rp;
    if (aspect < 1) ry = rp * aspect;
    else rx = rp / aspect;
    const bool fill = fill_style == FillStyle::Solid && valid_colour(fill_color);
    if (!valid_colour(colour) && !fill) return;
    const uint32_t argb = valid_colour(colour) ? to_argb(colour) : 0;
    if (!valid_colour(colour)) {
        // fill only: draw the outline in the fill colour so the figure keeps its size
        ellipse_px(x, y, rx, ry, to_argb(fill_color), true, to_argb(fill_color));
        return;
    }
    ellipse_px(x, y, rx, ry, argb, fill, fill ? to_argb(fill_color) : 0);
}

void Picture::arc(double x, double y, double r, long colour, double start, double end, double aspect) {
    current_x = x;
    current_y = y;
    if (!valid_colour(colour)) return;
    const double rp = std::fabs(r) * sx_;
    double rx = rp, ry = rp;
    if (aspect < 1) ry = rp * aspect;
    else rx = rp / aspect;
    const double a0 = std::fabs(start), a1 = std::fabs(end);
    const int cx = to_pixel((x - sl_) * sx_), cy = to_pixel((y - st_) * sy_);
    const uint32_t argb = to_argb(colour);
    if (a0 == a1) {
        // Equal angles: the whole outline, never filled (an arc is no closed figure).
        ellipse_px((x - sl_) * sx_, (y - st_) * sy_, rx, ry, argb, false, 0);
    } else {
        arc_px(cx, cy, rx, ry, a0, a1, argb);
    }
    // A negative angle draws the radius to that end of the arc.
    if (start < 0) line_px(cx, cy, cx + to_pixel(rx * std::cos(a0)), cy - to_pixel(ry * std::sin(a0)), argb);
    if (end < 0) line_px(cx, cy, cx + to_pixel(rx * std::cos(a1)), cy - to_pixel(ry * std::sin(a1)), argb);
}

void Picture::arc_px(int cx, int cy, double rx, double ry, double a0, double a1, uint32_t argb) {
    double sweep = a1 - a0;
    constexpr double two_pi = 6.283185307179586;
    while (sweep < 0) sweep += two_pi;
    const int steps = std::max(8, static_cast<int>(std::ceil(sweep * std::max(rx, ry) * 2)));
    const PenDot dot(draw_width);
    int lx = 0, ly = 0;
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + sweep * k / steps;
        const int ax = cx + to_pixel(rx * std::cos(a)), ay = cy - to_pixel(ry * std::sin(a));
        if (k == 0 || ax != lx || ay != ly) {
            if (draw_width <= 1) put(ax, ay, argb);
            else plot_dot(ax, ay, argb, dot.half(), dot.reach());
        }
        lx = ax;
        ly = ay;
    }
}

void Picture::print(const std::string& text, bool stay_on_line) {
    const QFont font = make_font(font_name, font_size, font_bold);
    const QFontMetricsF fm(font);
    const QString qt = QString::fromUtf8(text.c_str());
    const double x = (current_x - sl_) * sx_, y = (current_y - st_) * sy_;
    if (valid_colour(fore_color) && !qt.isEmpty()) {
        QPainter p(&im_->image);
        p.setFont(font);
        p.setPen(QColor::fromRgb(to_argb(fore_color)));
        p.drawText(QPointF(x, y + fm.ascent()), qt);
    }
    clear_vector_state();
    bits_ = reinterpret_cast<uint32_t*>(im_->image.bits());
    dirty_ = true;
    if (stay_on_line) {
        current_x += fm.horizontalAdvance(qt) / sx_;
    } else {
        current_x = sl_;
        current_y += fm.height() / sy_;
    }
}

double Picture::text_width(const std::string& text) const {
    const QFontMetricsF fm(make_font(font_name, font_size, font_bold));
    return fm.horizontalAdvance(QString::fromUtf8(text.c_str())) / sx_;
}

double Picture::text_height(const std::string&) const {
    const QFontMetricsF fm(make_font(font_name, font_size, font_bold));
    return fm.height() / sy_;
}

void Picture::draw_image(const QImage& img, int x, int y) {
    if (img.isNull()) return;
    const QImage src = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    clear_vector_state();
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(w_, x + src.width()), y1 = std::min(h_, y + src.height());
    for (int yy = y0; yy < y1; ++yy) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(yy - y)) + (x0 - x);
        uint32_t* d = bits_ + static_cast<size_t>(yy) * stride_ + x0;
        for (int xx = x0; xx < x1; ++xx) *d++ = 0xff000000u | *s++;
    }
    dirty_ = true;
}

void Picture::copy_from(const Picture& other) { draw_image(other.im_->image, 0, 0); }

void Picture::set_picture(const QImage& img) {
    im_->background = img.convertToFormat(QImage::Format_RGB32);
    draw_image(im_->background, 0, 0);
}

void Picture::clear_picture() { im_->background = QImage(); }

}  // namespace rt
