// tressil: escape-time designs with deformation factors, two colourings, zoom on
// click, a larger signed size and a one-colour correction.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace tressil {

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
    void render_column();
    void point_distances();
    // The model point of column i (into x) and of row j (into y).
    void view_column();
    void view_row();
    // The canvas click that is not a correction; a click whose new scales or offsets
    // would leave the range of doubles changes nothing and renders nothing.
    void zoom();
    void base_view();

    // ---- per pixel ---------------------------------------------------------------------
    void iterate_formula();
    void deformation_factor();
    void colour_by_algorithm();
    // The algorithmic colouring apart from the window's fields: what it reads, the
    // channels it would store (up to the first that fails), and the store itself.
    struct ColourInputs {
        int32_t n;
        double dn1, dn2, dn3, r1, r2, r3, zr, zi, cr, ci, i, j, barva;
    };
    struct Channels {
        rt::Real v[3];
        bool put = false;  // false: the formula ended before storing any
    };
    static Channels algorithm_channels(const ColourInputs& in);
    void put_channels(const Channels& c);
    void colour_from_palette();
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

    // ---- one point's iteration, apart from the window's fields ---------------------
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
    // Takes the type, factor plans and tables from the window's fields; then
    // iterate_point reads only the window's read-only state, so points may be
    // iterated anywhere, in any order.
    void prepare_iteration();
    PointResult iterate_point(const PointInput& in, double fak_in) const;
    PointInput point_input() const;
    void take_result(const PointResult& r);

    // The column being rendered: its points, what the distances left at each, and
    // their iterations.
    struct ColumnPoint {
        PointInput in;
        double rmax, y, j;
    };
    std::vector<ColumnPoint> column_points;
    std::vector<PointResult> column_results;
    std::vector<Channels> column_channels;
    // out[k] = iterate_point(in[k].in, fak_in) for k in [0, count).
    void iterate_points(const ColumnPoint* in, PointResult* out, long count, double fak_in) const;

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
    struct FactorInputs {
        int32_t n;
        double dn1, zi, zr, ci, r1, r2, r3;
    };
    FactorPlan plan_factor(double selector) const;
    // The factor of a selector 0..255 at one step.
    static rt::Real factor_of(int selector, const FactorInputs& in);
    static rt::Real moving_factor(int selector, const FactorInputs& in);
    struct {
        int type = 1;
        FactorPlan p1, p2;
    } iteration_;
    struct FactorLane;
    void start_lane(FactorLane& l, const PointInput& in, double fak_in) const;
    bool lane_going(const FactorLane& l) const;
    // The factor plans' kinds as template arguments: a step makes no choice of kind.
    template <int Kind>
    void lane_factor(FactorLane& l, const FactorPlan& p, const rt::Real& at_point) const;
    template <int Kind1, int Kind2>
    void lane_step(FactorLane& l) const;
    template <int Kind1, int Kind2>
    void iterate_lanes(const ColumnPoint* in, PointResult* out, long count, double fak_in) const;
    template <class F>
    void with_factor_kinds(F&& f) const;
    void finish_lane(FactorLane& l, PointResult& out) const;
    void tabulate_factors();
    static constexpr int kTabulated = 27;  // rows 0..25 by selector, 26 for selectors 26..255
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    double factor_dn1_ = std::numeric_limits<double>::quiet_NaN();
    double factor_by_n_[kTabulated][101] = {};
    bool factor_ok_[kTabulated][101] = {};
};

}  // namespace tressil
