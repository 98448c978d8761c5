// Raster pictures with the drawing primitives the programs use.
//
// Every picture keeps its drawing in an image of its own (32-bit RGB), also those
// that only ever show on screen, so a repaint never loses a picture and a save
// writes what is seen. Colours are colour numbers r + 256 g + 65536 b; a number
// outside 0..16777215 draws nothing. Coordinates are in the picture's scale
// (pixels unless set otherwise) and go to the nearest pixel, halves to even;
// drawing outside the drawing area is clipped.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Kept out of this header (included nearly everywhere): whoever touches the
// images includes <QImage>.
class QImage;

namespace rt {

constexpr long kDefaultBackColor = 240 + 256 * 240 + 65536 * 240;

enum class FillStyle { Solid = 0, Transparent = 1 };

inline bool valid_colour(long c) { return c >= 0 && c <= 16777215; }
inline uint32_t to_argb(long c) {
    return 0xff000000u | (static_cast<uint32_t>(c & 0xff) << 16) | (static_cast<uint32_t>(c & 0xff00)) |
           (static_cast<uint32_t>(c >> 16) & 0xff);
}
inline long from_argb(uint32_t p) {
    return static_cast<long>(((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16));
}

// How a number prints into a line of text: a blank before a non-negative number,
// one after every number, no leading zero before the decimal point, fifteen
// significant digits, exponents as "1E+15" and "1.5E-07".
std::string number_text(double v);

class Picture {
public:
    // outer_w x outer_h is the size of the area; with a border (2 pixels each side)
    // the drawing area is 4 pixels smaller in each direction.
    explicit Picture(int outer_w = 0, int outer_h = 0, bool border = true);
    // A copy owns its pixels (never draws into the original's image).
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    void resize(int outer_w, int outer_h);  // keeps what fits
    int width() const { return w_; }        // drawing area, pixels
    int height() const { return h_; }
    int outer_width() const { return w_ + (border_ ? 4 : 0); }
    int outer_height() const { return h_ + (border_ ? 4 : 0); }
    bool has_border() const { return border_; }

    const QImage& image() const;
    QImage snapshot() const;

    // ---- scale ------------------------------------------------------------
    void set_scale(double left, double top, double width, double height);  // user scale
    void set_twips();                                                      // 15 per pixel
    void set_pixels();
    double scale_left() const { return sl_; }
    double scale_top() const { return st_; }
    double scale_width() const { return w_ / sx_; }
    double scale_height() const { return h_ / sy_; }
    // Scale units to pixels, nearest pixel with halves to even.
    int px(double x) const { return to_pixel((x - sl_) * sx_); }
    int py(double y) const { return to_pixel((y - st_) * sy_); }
    // The same mapping held apart from the picture, for work that finds its
    // pixels ahead on another thread.
    struct PixelMap {
        double left = 0, top = 0, sx = 1, sy = 1;
        int px(double x) const { return to_pixel((x - left) * sx); }
        int py(double y) const { return to_pixel((y - top) * sy); }
    };
    PixelMap pixel_map() const { return {sl_, st_, sx_, sy_}; }
    // A one-pixel line's pixels inside the picture, found ahead (on any thread)
    // and drawn later by draw_run: the same pixels line() draws with a pen of width 1.
    struct LineRun {
        ptrdiff_t at = 0;  // the first pixel, from the picture's first
        ptrdiff_t major_step = 0, minor_step = 0;
        long long e = 0, major = 0, minor = 0;  // the walk's error term and its steps
        int n = 0;                              // pixels; 0 for none inside
    };
    // What a line's pixels depend on: the mapping and the picture's size and rows.
    struct Raster {
        PixelMap map;
        int w = 0, h = 0;
        ptrdiff_t stride = 0;
        LineRun line(double x1, double y1, double x2, double y2) const {
            return line_px(map.px(x1), map.py(y1), map.px(x2), map.py(y2));
        }
        LineRun line_px(int x0, int y0, int x1, int y1) const;
    };
    Raster raster() const { return {pixel_map(), w_, h_, stride_}; }

    // ---- properties ---------------------------------------------------------
    long back_color() const { return back_; }
    void set_back_color(long c);  // clears the picture, as setting it does on screen
    long fore_color = 0;
    long fill_color = 0;
    FillStyle fill_style = FillStyle::Transparent;
    int draw_width = 1;
    double current_x = 0, current_y = 0;
    std::string font_name;  // empty: the default face
    double font_size = 8.25;
    bool font_bold = false;

    // ---- drawing ------------------------------------------------------------
    void cls();  // back colour (and background picture), CurrentX/Y to the origin
    void pset(double x, double y, long colour);
    void pset(double x, double y) { pset(x, y, fore_color); }
    long point(double x, double y) const;  // -1 outside
    void line(double x1, double y1, double x2, double y2, long colour);
    void line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_color); }
    void line_to(double x2, double y2, long colour) { line(current_x, current_y, x2, y2, colour); }
    // A run found ahead on this picture's raster(), drawn where the pen is one pixel
    // wide. Slopes::Varied: lines drawn one after another differ in slope at random,
    // which a branch on the walk's steps mispredicts (line() takes its lines as Alike).
    enum class Slopes { Alike, Varied };
    void draw_run(const LineRun& run, uint32_t argb, Slopes slopes = Slopes::Alike);
    // Box form: outline in colour, filled with FillColor when the fill style is solid.
    void box(double x1, double y1, double x2, double y2, long colour);
    // Filled-box form: filled and outlined in colour.
    void box_filled(double x1, double y1, double x2, double y2, long colour);
    // Ellipse with aspect = vertical / horizontal semi-axis; below 1 the radius is
    // the horizontal semi-axis, otherwise the vertical one. Radius 0 draws one pixel.
    void circle(double x, double y, double r, long colour, double aspect = 1.0);
    // circle(x, y, r, colour) for an (x, y) that lands on pixel (px, py), found
    // beforehand; CurrentX/Y are left to the caller.
    void circle_on_pixel(int px, int py, double r, long colour);
    // For each pixel (x[k], y[k]) in turn: where it is inside and black,
    // circle_on_pixel there. Gives the last such k, -1 if none. A walk's
    // dots: whether a step draws cannot be foreseen, so the small figure's
    // stores go in without a branch, keeping what they find where not black.
    int circles_where_black(const int16_t* x, const int16_t* y, int count, double r, long colour);
    // Arc from start to end angle (radians, counter-clockwise from 3 o'clock);
    // equal angles draw the whole outline, unfilled whatever the fill style.
    void arc(double x, double y, double r, long colour, double start, double end, double aspect = 1.0);

    // Text at CurrentX/CurrentY (top-left), transparent background. Without
    // `stay_on_line` the print position moves to the start of the next line.
    void print(const std::string& text, bool stay_on_line = false);
    void print_number(double v, bool stay_on_line = false) { print(number_text(v), stay_on_line); }
    double text_width(const std::string& text) const;   // scale units
    double text_height(const std::string& text) const;  // scale units

    // Copies another picture's image onto this one at the origin (what fits).
    void copy_from(const Picture& other);
    // Draws an image at (x, y) pixels, clipped.
    void draw_image(const QImage& img, int x = 0, int y = 0);
    // Background picture: shown from the top-left, kept through cls.
    void set_picture(const QImage& img);
    void clear_picture();
    const QImage& background() const;

    // ---- raw pixel access for hot loops (pixel coordinates) ------------------
    bool inside(int x, int y) const { return static_cast<unsigned>(x) < static_cast<unsigned>(w_) &&
                                             static_cast<unsigned>(y) < static_cast<unsigned>(h_); }
    void put(int x, int y, uint32_t argb) {
        if (inside(x, y)) {
            bits_[static_cast<size_t>(y) * stride_ + x] = argb;
            dirty_ = true;
        }
    }
    uint32_t get(int x, int y) const { return bits_[static_cast<size_t>(y) * stride_ + x]; }
    uint32_t* row(int y) {
        dirty_ = true;
        return bits_ + static_cast<size_t>(y) * stride_;
    }
    const uint32_t* row(int y) const { return bits_ + static_cast<size_t>(y) * stride_; }

    // Set by every drawing call; views clear it when they repaint.
    bool take_dirty() {
        const bool d = dirty_;
        dirty_ = false;
        return d;
    }
    // Writes only where it was clear: threads that read the picture's size and scale
    // meanwhile keep their copy of the line it shares with them.
    void mark_dirty() {
        if (!dirty_) dirty_ = true;
    }

private:
    static int to_pixel(double v) {
        if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1000000000 : -1000000000;
        // nearbyint in the default rounding mode without the library call: past 2^52
        // a double has no fraction bits, so the sum rounds to a whole number, halves to even
        return static_cast<int>(v < 0 ? -((-v + 0x1p52) - 0x1p52) : (v + 0x1p52) - 0x1p52);
    }
    void attach();
    void fill_all(uint32_t argb);
    // With the pen width; a wide pen's dot is given by the half width of each of
    // its rows (half[reach + dy], -1 for a row it misses), worked out once per figure.
    void plot(int x, int y, uint32_t argb) {
        if (draw_width <= 1) put(x, y, argb);
        else plot_wide(x, y, argb);
    }
    void plot_wide(int x, int y, uint32_t argb);
    void plot_dot(int x, int y, uint32_t argb, const int* half, int reach);
    void line_px(int x0, int y0, int x1, int y1, uint32_t argb);
    void span(int x0, int x1, int y, uint32_t argb);
    void fill_rect_px(int x0, int y0, int x1, int y1, uint32_t argb);
    void arc_px(int cx, int cy, double rx, double ry, double a0, double a1, uint32_t argb);
    void ellipse_px(double cx, double cy, double rx, double ry, uint32_t argb, bool fill, uint32_t fill_argb);
    void circle_px(double x, double y, double r, long colour, double aspect);  // x, y in pixels

    struct Images;
    std::unique_ptr<Images> im_;  // never null
    uint32_t* bits_ = nullptr;
    int stride_ = 0;
    int w_ = 0, h_ = 0;
    bool border_ = true;
    double sl_ = 0, st_ = 0, sx_ = 1, sy_ = 1;
    long back_ = kDefaultBackColor;
    bool dirty_ = true;
};

}  // namespace rt
