// tressil: escape-time designs with deformation factors, two colourings, zoom on
// click, a larger signed size and a one-colour correction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/axis_table.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/work_ahead.h"
#include "programs/tressil/iteration.h"

class QPushButton;

namespace tressil {

// The algorithmic colouring apart from the window's fields: what it reads, and the
// channels it would store (up to the first that fails).
struct ColourInputs {
    int32_t n;
    double dn1, dn2, dn3, r1, r2, r3, zr, zi, cr, ci, i, j, barva;
};
struct Channels {
    rt::Real v[3];
    bool put = false;  // false: the formula ended before storing any
    // How many it stores: those before the first that fails.
    int stored() const { return !put ? 0 : (v[0].failed() ? 0 : (v[1].failed() ? 1 : (v[2].failed() ? 2 : 3))); }
};
// The palette colouring's inputs.
struct PaletteInputs {
    int32_t n;
    double r1, r2, r3, rmax, zr, zi, zr2, faktor1;
    int formula;  // colour_formula(barva)
};
// A point's distances from the three random points.
struct Distances {
    double r1, fi1, r2, r3, rmax;
};

// What the render's steps of one pixel leave, worked out apart from the window: the
// point (c is the row's y and the column's x) with its distances and iteration, and
// its colouring.
struct Pixel {
    Point point;
    double rmax = 0;
    // The colouring: the algorithmic one's channels, `stored` of them, those before
    // the first step that fails; or the palette one's, all or none.
    Channels channels;
    int8_t stored = 0;
    // False: a step read what the pixel before left (a row or distance that failed, or
    // the factor), which was not known as the pixel was worked out.
    bool known = false;
    // The pixel where all three are stored: by the channels, or the strip's colour
    // (black outside the strip).
    uint32_t colour = 0;
};

// What the render reads of a pixel worked out ahead to draw it: the rest of the
// pixel is worked out again where the window's fields are written. Another core
// wrote it, and the render reads it as it draws each pixel: it is kept small.
struct DrawnPixel {
    uint32_t colour = 0;
    // False: a step read what the pixel before left (see Pixel::known).
    bool known : 1 = false;
    // Whether `colour` is its colour: it stores all three channels, or a pixel
    // before it in the range did, with none unknown between (the channels it does
    // not store are then known too). A pixel that stores none draws the colour the
    // pixel before drew.
    bool colour_known : 1 = false;
    bool stores_all : 1 = false;
    bool stores_some : 1 = false;
    bool stepped : 1 = false;  // a step with factors ran: it leaves fak00
};

// What a pixel reads from the pixel before it: the fields a failing step keeps
// (besides the channels, which the colouring's store keeps in the window).
struct Carried {
    double y, r1, fi1, r2, r3, fak;
};

// A render's columns worked out ahead (rt::WorkAhead's Work): a column's pixels from
// its inputs alone, through the same steps as a pixel stepped in order.
struct Columns {
    // Everything a column's pixels read: its counter and the loop's last column, the
    // rows' end, its x, the view, the design and the colouring.
    struct Inputs {
        double i = 0, last = 0, vis = 0, x = 0;
        double di = 0, dj = 0, zoomx1 = 0, zoomx2 = 0, zoomy1 = 0, zoomy2 = 0;
        double xt[6] = {};  // xt1, yt1, xt2, yt2, xt3, yt3
        double tip = 0, fak01 = 0, fak02 = 0, dn1 = 0, dn2 = 0, dn3 = 0, escfak1 = 0, barva = 0, faktor1 = 0;
        double nacin = 0;
        const rt::Picture* strip = nullptr;  // the palette strip, painted in handlers alone
        auto fields() const {
            return std::tie(i, last, vis, x, di, dj, zoomx1, zoomx2, zoomy1, zoomy2, xt, tip, fak01, fak02, dn1, dn2,
                            dn3, escfak1, barva, faktor1, nacin, strip);
        }
    };
    using Terms = DrawnPixel;
    // What a group's columns share, made once a group: the design's iteration, and
    // the rows' y of the view.
    struct Shared {
        Iteration iteration;
        rt::AxisTable<rt::Real> rows;
    };
    // The quads make a group's pixels faster than one by one, on one thread too.
    static constexpr rt::AheadHooks kHooks{.shared = true, .rows_per_group = true, .groups_on_one_thread = true};

    void share(const Inputs& first, Shared& s) const;
    double position_ns(const Shared& s, const Inputs& column) const;
    int rows_per_group(const Shared& s, const Inputs& first) const;
    std::optional<Inputs> lay_out(const Inputs& column, rt::Positions<DrawnPixel>& pixels) const;
    void work_out(const Shared& s, const Inputs& column, long lo, long hi, DrawnPixel* at) const;
    static bool known(const DrawnPixel& p) { return p.known; }

    // The render's steps of pixels lo..hi - 1 of a column (row j is pixel j), in the
    // loop's order: the row's y, the start of the point and its distances, the
    // iteration, the colouring; into at[0] ... `before`: what the pixel before lo
    // left, or null. A pixel that would read what the pixel before it left where that
    // is not given comes out not known.
    void pixels(const Shared& s, const Inputs& column, long lo, long hi, Pixel* at, const Carried* before) const;

    // The rows of a column, as the loop counts them; an end it cannot evaluate runs none.
    static long rows_of(double vis);
};

class Form1 {
public:
    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    void Command5_Click();   // "new"
    void Command7_Click();   // "resize"
    void Command3_Click();   // "change coliring mode"
    void Command1_Click();   // "change palette"
    void Command39_Click();  // "save C :\ridor"
    [[noreturn]] void Command2_Click();  // "exit"
    void Picture3_MouseDown(int button, int shift, double x, double y);  // canvas
    void Picture1_MouseDown(int button, int shift, double x, double y);  // palette strip, twips
    void Picture2_MouseDown(int button, int shift, double x, double y);  // chip

    // ---- view, render and zoom -------------------------------------------------------
    void new_fractal_image();
    void random_fractal_parameters();
    void render_fractal();
    // One column of the render, after its yield: its pixels, each drawn from what was
    // worked out ahead for it, or stepped in order. `last`: the loop's last column.
    // `ended`: a column's last pixel, held where it ends the column (see render_fractal).
    void render_column(double last, rt::LateWrite& ended);
    // Pixel p of a column as its steps leave it, from what the pixel before left
    // (`before`) or from nothing; `shared`: the column's group's, or null.
    Pixel column_pixel(const Columns::Inputs& column, const Columns::Shared* shared, long p,
                       const Carried* before);
    // What a column's pixels read, as the window's fields give it now.
    Columns::Inputs column_inputs(double last) const;
    // The window's fields as pixel p's steps leave them, its channels clamped.
    void take_pixel(const Pixel& p);
    void clamp_channels();
    void point_distances();
    // The start of the point at (x, y): z at 0, c the point, the first step, and its distances.
    void start_point();
    // The distances of (x, y) from the random points (xt1, yt1) ... (xt3, yt3), from
    // `d`, what the previous point left: whether no step failed.
    static bool distances(double x, double y, const double (&xt)[6], Distances& d);
    // The model point of column i (into x) and of row j (into y).
    void view_column();
    void view_row();
    // The same from the counter and the view; they fail where the division does.
    static rt::Real column_x(double i, double di, double zoomx1, double zoomx2);
    static rt::Real row_y(double j, double dj, double zoomy1, double zoomy2);
    // The canvas click that is not a correction; a click whose new scales or offsets
    // would leave the range of doubles changes nothing and renders nothing.
    void zoom();
    void base_view();

    // ---- per pixel ---------------------------------------------------------------------
    void iterate_formula();
    void deformation_factor();
    void colour_by_algorithm();
    static Channels algorithm_channels(const ColourInputs& in);
    void put_channels(const Channels& c);
    void colour_from_palette();
    // The place on the strip the palette colouring reads; fails where the colouring
    // ends without a colour.
    static rt::Real palette_position(const PaletteInputs& in);
    // The colouring formula barva selects: 1 to 22; anything else (or a failing
    // conversion) is formula 1.
    static int colour_formula(double barva);
    // The channels' pixel, each clamped to 0..255 first.
    static uint32_t pixel_of(double re, double gr, double bl);
    // The strip's pixel row at a position in its units; outside it -1.
    static int strip_row(double py);
    // The colour the palette colouring reads in a strip row (-1: outside the strip):
    // at x = 50 units, pixel column 3.
    static long strip_colour_at_row(const rt::Picture& strip, int row) {
        return row < 0 ? -1 : rt::from_argb(strip.get(50 / 15, row));
    }
    void split_colour_clamped();

    // ---- palettes, strip, chip, correction, band ----------------------------------------
    void load_palette_table_6();
    void paint_palette_strip_6();
    void paint_bw_chip();
    void apply_colour_correction();
    void sign_resized_image();
    // The strip's colour at a position in its units (twips): pixel column and row are
    // the position over 15, floored; outside the strip -1.
    long strip_colour(double x, double y) const;
    void save_current_picture();
    // The hint above the canvas, on the window's own surface.
    void print_hint();
    // First pick of a correction: the colour just read becomes the new colour.
    void pick_correction_colour();

    // ---- state -------------------------------------------------------------------------
    double sir = 0, vis = 0, sir1 = 0, vis1 = 0, sir4 = 0, vis4 = 0;
    double di = 0, dj = 0, zoomx1 = 0, zoomy1 = 0, zoomx2 = 0, zoomy2 = 0;
    double f = 0;
    float xt = 0, yt = 0;
    double i = 0, j = 0;
    double x = 0, y = 0;
    double zr = 0, zi = 0, zr2 = 0, zi2 = 0, cr = 0, ci = 0;
    int32_t n = 0;
    double tip = 0, ttt = 0;
    double fak01 = 0, fak02 = 0, fak00 = 0, fak = 0;
    double dn1 = 0, dn2 = 0, dn3 = 0;
    float xt1 = 0, yt1 = 0, xt2 = 0, yt2 = 0, xt3 = 0, yt3 = 0;
    double r1 = 0, r2 = 0, r3 = 0, rmax = 0, fi1 = 0;
    double faktor1 = 0, escfak1 = 0;
    double barva = 0;
    double seed = 0;
    double re = 0, gr = 0, bl = 0;
    double barv = 0;
    double nacin = 0;
    int16_t pis = 0;
    std::string imeslike;
    double korekcija = 0, korbarv = 0;
    int32_t color = 0;
    double color1 = 0, color2 = 0;
    double re1 = 0, gr1 = 0, bl1 = 0, re2 = 0, gr2 = 0, bl2 = 0, dre = 0, dgr = 0, dbl = 0;
    double s = 0, v = 0;
    int32_t ost = 0;
    frame::PaletteTable palette_table;
    // Where the current picture was saved; every render starts a new picture.
    frame::SavedFile saved;

    // Pictures have no border: saves are exactly sir x vis.
    rt::Picture canvas{1500, 1100, false};        // Picture3
    rt::Picture palette_strip{25, 576, false};    // Picture1, twips
    rt::Picture bw_chip{33, 17, false};           // Picture2
    rt::Picture strip_buffer{25, 576, false};     // Picture6, never shown
    rt::Picture save_copy{1500, 1100, false};     // Picture7, never shown

    rt::Form form{"tressil"};
    QPushButton* Command5 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command39 = nullptr;
    QPushButton* Command2 = nullptr;
    rt::PictureView* Picture1 = nullptr;
    rt::PictureView* Picture3 = nullptr;
    rt::PictureView* Picture2 = nullptr;

    // ---- the iteration of a point ----------------------------------------------------
    // Takes the type, factor plans and tables from the window's fields.
    void prepare_iteration();
    // The window's point as the iteration reads it, and its fields as the iteration leaves them.
    Point point_of_fields() const;
    void take_point(const Point& p);

private:
    // The design's iteration for the steps taken in order.
    Columns::Shared own_;
    // The column whose last pixel the render holds, and what that pixel drew.
    Columns::Inputs ended_column_;
    uint32_t ended_drew_ = 0;
    Columns columns_work_;
    rt::WorkAhead<Columns> columns_{columns_work_};
};

}  // namespace tressil
