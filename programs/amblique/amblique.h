// amblique: patterns from polar coordinates around a centre, drawn through one of
// twenty formulas and twenty combiners into colours of a palette strip, clipped to
// a disc and placed centred, at a click or at random in an endless loop, so that
// they pile up into a collage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/picture.h"
#include "platform/rows_ahead.h"
#include "programs/amblique/visit_orders.h"

class QPushButton;

namespace amblique {

// The coordinates of a pattern's columns (rows), for the size and scale they were made
// for: a point reads its own instead of dividing.
struct axis_coordinates {
    double size = -1, scale = 0;
    std::vector<rt::Real> at;
};

class Form1 {
public:
    static constexpr const char* kTitle = "amblique";  // of its message boxes

    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    void Command20_Click();  // "new"
    void Command3_Click();   // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"
    void Command6_Click();   // "new image": the endless loop
    void Command5_Click();   // "repeat  image"
    void Command7_Click();   // "generation type"
    void Command19_Click();  // "slika v paleto"
    void Command4_Click();   // "paleta1"
    void Command12_Click();  // "cont"
    void Command13_Click();  // "clear"
    void Command14_Click();  // "uvozi"
    void Command15_Click();  // "uvozi iz ridor"
    void Command1_Click();   // "+"
    void Command18_Click();  // "--"
    void Command8_Click();   // "help"
    void Command16_Click();  // "paleta2"
    void Command9_Click();   // "stop"
    void Picture1_MouseDown(int button, int shift, double x, double y);  // canvas
    void Picture3_MouseDown(int button, int shift, double x, double y);  // palette strip

    // ---- pattern ---------------------------------------------------------------------
    void draw_mirror_pattern();
    void draw_pattern_parameters();
    // The per-point pipeline, on i, j, x, y as they stand.
    void compute_mirror_pixel();
    void mirror_pattern_formula();
    void mirror_colour_combiner();
    void mirror_strip_position();
    void plot_mirror_pixel();
    // x and y of the point (i, j) of the pattern in progress.
    void pattern_coordinates();
    // The same from the coordinates kept per column and row (axis_coordinates). Only
    // the orders that go down columns and round rings gain by them: the shuffled ones
    // measured a little slower.
    void kept_pattern_coordinates();

    // What a point's formula gives for red, green and blue (each may fail).
    struct mirror_terms {
        rt::Real re = rt::Real::fail(), gr = rt::Real::fail(), bl = rt::Real::fail();
    };
    // The terms of x alone and of y alone a point reads, kept per column and row.
    struct axis_entry;
    struct axis_point {
        axis_entry &x, &y;
    };
    static axis_point axis_at(rt::Real X, rt::Real Y, double column, double row);
    // The formula and the combiner as values, from the point alone (no field is read
    // but the pattern's parameters).
    mirror_terms pattern_terms(rt::Real X, rt::Real Y, rt::Real R, rt::Real FI, axis_point axes) const;
    rt::Real combined_level(rt::Real X, rt::Real Y, rt::Real R, rt::Real RE, rt::Real GR, rt::Real BL,
                            axis_point axes) const;
    // "tip=7  barv=13  poz=1" from the parameters as they stand.
    std::string parameter_text() const;

    // ---- palette strip --------------------------------------------------------------
    void paint_mirror_palette_strip();

    // ---- window-level state -------------------------------------------------------------
    double sir = 0, vis = 0, velikost = 0, sir1 = 0, vis1 = 0;
    double polx = 0, poly = 0, xx = 0, yy = 0;
    double nac = 0, ponovi = 0, delam = 0, tippal = 0;
    std::string imeslike;
    std::string generation_type_names[11];
    frame::PaletteTable palette_table;
    frame::SavedFile saved;

    // Pattern parameters and the disc centre; tip, barv and poz print empty until set.
    double tip = 0, barv = 0, poz = 0;
    bool tip_set = false, barv_set = false, poz_set = false;
    double f1 = 0, f2 = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0;
    double komp1 = 0, komp2 = 0, komp3 = 0, ba1 = 0, ba2 = 0, ba3 = 0, ba4 = 0, ba5 = 0;
    double baf01 = 0, baf02 = 0, baf03 = 0, fak01 = 0, p2 = 0;
    double cx = 0, cy = 0;
    // Per point; re, gr, bl, ba and pozic carry over from one point to the next.
    double i = 0, j = 0, x = 0, y = 0, r = 0, fi = 0;
    double re = 0, gr = 0, bl = 0, ba = 0, pozic = 0, ix = 0, jy = 0, rr = 0;
    // The palette of the last disc strip.
    double tipp = 0;
    // The size of the pattern in progress, fixed when it starts.
    double pattern_sir = 0, pattern_vis = 0;

    // Pictures have no border: the canvas saves as 800 x 600.
    rt::Picture canvas{800, 600, false};          // Picture1
    rt::Picture palette_source{800, 600, false};  // Picture2, behind the canvas
    rt::Picture palette_strip{25, 600, false};    // Picture3, behind the canvas

    rt::Form form{"amblique-seven"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;  // label: name of the generation order
    QPushButton* Command11 = nullptr;  // label: parameters of the last pattern
    QPushButton* Command12 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command16 = nullptr;
    QPushButton* Command17 = nullptr;  // label: pattern size
    QPushButton* Command18 = nullptr;
    QPushButton* Command19 = nullptr;
    QPushButton* Command20 = nullptr;
    rt::PictureView* Picture1 = nullptr;
    rt::PictureView* Picture2 = nullptr;
    rt::PictureView* Picture3 = nullptr;

    // Which pattern command is current: each takes the next number, and one whose
    // number has moved on stops at its next yield.
    long pattern_generation() const { return generation_; }
    bool loop_running() const { return loop_running_; }

private:
    // Mode 1 or 2 as tippal says; a painting for "new" (generation not 0) stops at
    // the first yield after another pattern command took over.
    void paint_strip(long generation);
    void paint_strip_discs(long generation);
    void paint_strip_from_source();
    void import_picture(const std::string& path);
    void show_size();
    // Orders 3 and 4 refuse a size they cannot shuffle; said once per size.
    void refuse_size(double size);

    // A point computed ahead on the pool: all that depends on its position and the
    // pattern's parameters alone; in_order when a statement failed, so that the point
    // reads what the previous one left and is computed in order instead.
    struct ahead_point {
        double i = 0, j = 0, x = 0, y = 0, r = 0, fi = 0;
        mirror_terms terms;
        rt::Real level;
        bool in_order = true, level_known = false;
        // The rest, where no statement of it failed: ba, the strip row, where the
        // point lands and whether the disc takes it, at which pixel.
        bool plot_known = false, inside = false;
        double ba = 0, pozic = 0, ix = 0, jy = 0, rr = 0;
        int px = 0, py = 0;
    };
    void point_ahead(ahead_point& a) const;
    void apply_point(const ahead_point& a);
    // The fields a point whose statements all took leaves.
    void take_fields(const ahead_point& a);
    // What the in-order step of a point computed ahead reads: where on the canvas it
    // plots and the strip's colour there, or kOutside (it plots nothing: the disc does
    // not take it, or it lands off the canvas) or kInOrder (a statement failed: the
    // point is applied from its ahead_point). The colour is read on the pool: the strip
    // changes only in a handler, which lays the points out again.
    struct quick_point {
        uint32_t at = 0, argb = 0;  // at: the pixel's index in the canvas's bits
    };
    static constexpr uint32_t kOutside = 0xFFFFFFFE, kInOrder = 0xFFFFFFFF;
    quick_point quick_of(const ahead_point& a) const;
    // A loop of quick points writes the fields of its last point only where they can
    // be seen: before a handler (rt::BeforeHandlers), before a point that reads them,
    // at its end. The point is computed again then: the pool keeps only its quick
    // point (and the whole point where it is applied in order).
    void write_held_fields();
    // Holds the fields of point p of a group computed ahead.
    template <class Group>
    void hold(const Group& group, size_t p);
    const void* held_group_ = nullptr;
    void (*held_position_)(const void* group, size_t p, double& i, double& j) = nullptr;
    size_t held_p_ = 0;
    // While one lives, the held fields are written before handlers run and at its end.
    class HeldFields {
    public:
        explicit HeldFields(Form1& form);
        ~HeldFields();
        HeldFields(const HeldFields&) = delete;
        HeldFields& operator=(const HeldFields&) = delete;

    private:
        Form1& form_;
        rt::BeforeHandlers before_handlers_;
    };
    // Applies point p of a group computed ahead, in order, from its quick_point where
    // it has one.
    template <class Group>
    void apply_quick(const Group& group, size_t p);
    // Computes point p of a group on the pool: its quick point, and the whole point
    // where it is applied in order.
    template <class Group>
    static void compute_point(Group& group, size_t p);
    // Reads ahead of the quick point q, `left` of them to go.
    void read_ahead(const quick_point* q, size_t left) const;
    // Computes the queued points on the pool and applies them in order.
    void flush_points();
    void store_terms(const mirror_terms& t);
    void store_level(rt::Real level);
    // The statements that place the point (i, j): ix, jy and its distance rr from the
    // disc's centre, each kept where it fails (`placed`: none failed). Whether the
    // disc takes the point.
    bool place_point(double pi, double pj, double& pix, double& pjy, double& prr, bool& placed) const;

    // The shuffled orders' points computed ahead a run at a time, across the yield
    // before each point: a run is laid out (rt::RowsAhead, a group of one run) for the
    // pattern, the handlers run so far and the generator's state where it starts.
    // At each point the real ones are compared with what the run was laid out for;
    // where a handler ran or drew at the yield before it, the run is laid out again
    // from that point.
    struct shuffled_key {
        Form1* form = nullptr;
        long pattern = 0, handlers = 0;
        size_t t = 0, k = 0;  // the place in the shuffle, the cell drawn for it
        uint64_t state = 0;   // the generator's, before the next place's draw
        bool operator==(const shuffled_key&) const = default;
    };
    struct shuffled_run {
        shuffled_key first;
        // The run's places, their points applied in order and quick points (the first
        // `size` of each).
        std::vector<uint32_t> cells;
        std::vector<ahead_point> points;
        std::vector<quick_point> quick;
        size_t size = 0;
        size_t next_k = 0;  // the cell drawn for the place after the run
        // Its first step lays out the places of the run after it (places_ahead_).
        bool lays_next = false;
        const Form1& form() const { return *first.form; }
        void position(size_t p, double& i, double& j) const;
        void lay_out(const shuffled_key& key, int);
        long rows() const { return size == 0 ? 0 : 1; }
        const shuffled_key& key(long) const { return first; }
        long steps() const { return static_cast<long>(size) + (lays_next ? 1 : 0); }
        void compute(long lo, long hi);
        std::optional<shuffled_key> after() const;
    };
    // The places of the run after a run, laid out on the pool while that run's points
    // are computed, so that the GUI thread only takes them up.
    struct laid_out_places {
        shuffled_key key;
        std::vector<uint32_t> cells;
        size_t size = 0, next_k = 0;
        bool ready = false;
    };
    laid_out_places places_ahead_;
    // visit_shuffled over cells_ with the points computed ahead.
    template <class Yield>
    bool visit_shuffled_ahead(long pattern, Yield&& yield);
    // Order 4's noise: visit_shuffled over cells_ with a run's shuffle and colours
    // taken ahead from the generator's state, laid out again where the state is not
    // what the run was laid out for (something drew at a yield).
    struct noise_point {
        uint16_t column = 0, row = 0;
        uint32_t argb = 0;
        bool ok = false;
    };
    template <class Yield>
    bool visit_noise_ahead(Yield&& yield);
    std::vector<noise_point> noise_;

    // Order 1's columns computed ahead a group at a time, across the yield before each
    // column: a column is laid out for the pattern and the handlers run so far.
    struct column_key {
        Form1* form = nullptr;
        long pattern = 0, handlers = 0;
        double i = 0;
        bool operator==(const column_key&) const = default;
    };
    struct column_group {
        std::vector<column_key> keys;
        std::vector<ahead_point> points;  // the first `size`; those applied in order
        std::vector<quick_point> quick;
        size_t size = 0, per_column = 0;
        const Form1& form() const { return *keys.front().form; }
        void position(size_t p, double& i, double& j) const;
        void lay_out(const column_key& key, int most);
        long rows() const { return static_cast<long>(keys.size()); }
        const column_key& key(long row) const { return keys[row]; }
        long steps() const { return static_cast<long>(size); }
        void compute(long lo, long hi);
        std::optional<column_key> after() const;
    };
    template <class Yield>
    bool visit_columns_ahead(long pattern, Yield&& yield);

    std::vector<ahead_point> queued_points_;
    long generation_ = 0;
    bool loop_running_ = false;
    double strip_colour_ = 0;  // the disc colour before it reaches barv
    double refused_size_ = -1;
    std::vector<uint32_t> cells_;
    ShuffleAhead shuffle_ahead_;
    axis_coordinates column_x_, row_y_;
    // Last: a run on the pool reads the fields above.
    rt::RowsAhead<shuffled_key, shuffled_run> shuffled_runs_{1, 600};
    rt::RowsAhead<column_key, column_group> column_groups_{8, 600};
};

}  // namespace amblique
