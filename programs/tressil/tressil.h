// tressil: escape-time designs with deformation factors, two colourings, zoom on
// click, a larger signed size and a one-colour correction.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/rows_ahead.h"

class QPushButton;

namespace tressil {

// What the iteration of a point reads: its start and what the distances left.
struct PointInput {
    double zr, zi, zr2, zi2, cr, ci;
    int32_t n;
    double r1, r2, r3, fi1;
};
struct PointResult {
    double zr = 0, zi = 0, zr2 = 0, zi2 = 0;
    int32_t n = 0;
    double fak = 0;             // the last factor the point set ...
    bool fak_set = false;       // ... if it set one
    bool needs_fak_in = false;  // it read the factor the previous point left
    bool stepped = false;       // a step with factors ran
};

// One point's escape-time iteration, apart from the window: the type, the factor
// plans and tables are its own, taken from the window's fields by prepare(), so a
// copy iterates points on any thread while the window's fields change.
class Iteration {
public:
    void prepare(double tip, double fak01, double fak02, double dn1, double escfak1);
    PointResult point(const PointInput& in, double fak_in) const;
    // out[k] = point(in[k], fak_in) for k in [0, count).
    void points(const PointInput* in, PointResult* out, long count, double fak_in) const;
    // What a step with factors leaves in fak00.
    double second_selector() const { return p2_.selector; }
    // About what a point's iteration costs: in vector lanes, or one at a time with
    // libm calls at every step.
    double point_ns() const;

    struct FactorInputs {
        int32_t n;
        double dn1, zi, zr, ci, r1, r2, r3;
    };
    // The factor of a selector 0..255 at one step.
    static rt::Real factor_of(int selector, const FactorInputs& in);

private:
    // How a factor is found during one point's iteration. Factors of n and dn1 alone
    // come from tables made per dn1, those fixed for a point are computed once per
    // point, the others at every step; all by factor_of, so they are the same doubles.
    struct FactorPlan {
        enum Kind { ByN, ByPoint, PerStep, Keep } kind = PerStep;
        double selector = 0;
        int row = 0;           // table row, or the selector itself
        int selector_int = 0;  // a tabulated selector, for n outside the tables
    };
    FactorPlan plan_factor(double selector) const;
    static rt::Real moving_factor(int selector, const FactorInputs& in);
    struct FactorLane;
    void start_lane(FactorLane& l, const PointInput& in, double fak_in) const;
    bool lane_going(const FactorLane& l) const;
    // The factor plans' kinds as template arguments: a step makes no choice of kind.
    template <int Kind>
    void lane_factor(FactorLane& l, const FactorPlan& p, const rt::Real& at_point) const;
    template <int Kind1, int Kind2>
    void lane_step(FactorLane& l) const;
    template <int Kind1, int Kind2>
    void iterate_lanes(const PointInput* in, PointResult* out, long count, double fak_in) const;
    template <class F>
    void with_factor_kinds(F&& f) const;
    // Points in vector lanes, four to a vector (AVX2), where no factor takes a libm
    // call at a step: types 1 and 10, and 2 and 12 with tabulated, fixed or kept factors.
    template <int Type, int Kind1, int Kind2>
    void iterate_quads(const PointInput* in, PointResult* out, long count, double fak_in) const;
    bool quads_apply() const;
    void finish_lane(FactorLane& l, PointResult& out) const;
    void tabulate_factors();

    int type_ = 1;
    FactorPlan p1_, p2_;
    double dn1_ = 0, escfak1_ = 0;
    static constexpr int kTabulated = 27;  // rows 0..25 by selector, 26 for selectors 26..255
    double factor_dn1_ = std::numeric_limits<double>::quiet_NaN();
    double factor_by_n_[kTabulated][101] = {};
    bool factor_ok_[kTabulated][101] = {};
};

// The algorithmic colouring apart from the window's fields: what it reads, and the
// channels it would store (up to the first that fails).
struct ColourInputs {
    int32_t n;
    double dn1, dn2, dn3, r1, r2, r3, zr, zi, cr, ci, i, j, barva;
};
struct Channels {
    rt::Real v[3];
    bool put = false;  // false: the formula ended before storing any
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

// Everything the maths of a render's column reads: its counter and the loop's last
// column, its x, the y the column before left (a row whose step fails keeps it), the
// view, the design and the colouring. Compared bit for bit.
struct ColumnKey {
    double i, last, vis, x, y;
    double di, dj, zoomx1, zoomx2, zoomy1, zoomy2;
    double xt1, yt1, xt2, yt2, xt3, yt3;
    double tip, fak01, fak02, dn1, dn2, dn3, escfak1, barva, faktor1, nacin;
    bool operator==(const ColumnKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(ColumnKey) == 27 * sizeof(double), "no padding for the comparison to read");

// Columns of a render computed ahead (rt::RowsAhead): each point's distances,
// iteration and colour, from the column's key alone. A point whose distances failed
// (the sequential loop keeps what the point before left) or whose iteration read the
// factor the point before left is computed again in order; one whose colouring ended
// early (it keeps channels of the pixel before) is coloured in order.
class ColumnGroup {
public:
    void lay_out(const ColumnKey& first, int most);
    long rows() const { return static_cast<long>(keys.size()); }
    const ColumnKey& key(long column) const { return keys[column]; }
    long steps() const { return rows() * points; }
    void compute(long lo, long hi);
    std::optional<ColumnKey> after() const;
    // What a point costs roughly: its iteration as prepared for the group, and a
    // colour formula or a place on the strip.
    double point_ns(const ColumnKey& k) const;

    // How the render takes a point; from Pixel on, it only draws it.
    enum Kind : char {
        InOrder,        // all of it, in order
        ColourInOrder,  // the colouring in order, after the values ahead
        Pixel,          // the pixel, from the channels
        StripRow,       // the pixel, from the strip's row (or none: black)
    };
    std::vector<ColumnKey> keys;
    long points = 0;                // a column's points
    // By point, column after column; the vectors only grow.
    std::vector<double> y;
    std::vector<PointInput> in;     // what the distances left: the iteration's start
    std::vector<double> rmax;
    std::vector<PointResult> results;
    std::vector<Channels> channels;  // the algorithmic colouring's
    std::vector<rt::Real> position;  // the palette colouring's place on the strip
    std::vector<Kind> kind;
    // Which of the window's fields a point's iteration leaves set, so that drawing
    // reads its result only where a field is read.
    enum Left : uint8_t { FakSet = 1, Stepped = 2 };
    std::vector<uint8_t> left;
    std::vector<uint32_t> pixel;     // Pixel
    std::vector<int16_t> strip_row;  // StripRow
    Iteration iteration;

private:
    // About the work of a group, so that its tasks outweigh what handing them out costs.
    static constexpr double kGroupNs = 4e6;
    // The key of the column after one that left y; none past the loop's end.
    static std::optional<ColumnKey> next_key(const ColumnKey& k, double y_after);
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
    // One column of the render, after its yield: points, iterations, colours.
    // `last`: the loop's last column.
    void render_column(double last);
    // The window's fields as a point computed ahead leaves them.
    void take_point(const ColumnGroup& g, long p);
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
    // The same, from what the counter and view give and what a failing step keeps.
    static double column_x(double i, double di, double zoomx1, double zoomx2, double was);
    static double row_y(double j, double dj, double zoomy1, double zoomy2, double was);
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
    void colour_at_position(rt::Real position);
    // The channels' pixel, each clamped to 0..255 first.
    static uint32_t pixel_of(double re, double gr, double bl);
    // The strip's pixel row at a position in its units; outside it -1.
    static int strip_row(double py);
    // The pixel a colour read down the strip gives (-1: none, black), as the palette
    // colouring splits and clamps it.
    static uint32_t strip_pixel(long colour) { return rt::to_argb(colour < 0 ? 0 : colour); }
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
    PointInput point_input() const;
    // The window's fields after a point's iteration; `second` is what a step leaves in fak00.
    void take_result(const PointResult& r, double second);

private:
    Iteration iteration_;
    // Groups are sized by their points' cost (ColumnGroup::lay_out), each to the work
    // of some 32 tasks; the cost given here is the dearest kind's, so that every group
    // is split into that many.
    rt::RowsAhead<ColumnKey, ColumnGroup> columns_{256, 1000};
};

}  // namespace tressil
