#include "programs/fractelo/fractelo.h"

#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "frame/signature.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/rows_ahead.h"
#include "programs/fractelo/escape.h"

namespace fractelo {

namespace {
constexpr const char* kTitle = "fractelo";

// RGB of the channels as a colour number, or -1 (which draws nothing) where it fails.
[[gnu::always_inline]] inline long colour_of(const double* channel) {
    return rt::rgb_colour(channel[0], channel[1], channel[2]);
}
}  // namespace

Colouring::Key Colouring::key_of(const Form1& w) { return {w.b, w.fn1, w.fn2, w.fn3, w.m1, w.m2, w.m3}; }

void Colouring::prepare(const Key& key) {
    if (key == key_) return;
    key_ = key;
    const double b = key[0], fn1 = key[1], fn2 = key[2], fn3 = key[3];
    // Per mode, channel by channel in the order they are set: red, green, blue.
    const Channel plain[3] = {{Channel::N, fn1, 255}, {Channel::N, fn2, 255}, {Channel::N, fn3, 255}};
    std::copy(plain, plain + 3, channels_);
    switch (static_cast<int>(b)) {
    case 1: break;
    case 2:
        for (Channel& c : channels_) c.f = fn1;
        channels_[0].m = key[4], channels_[1].m = key[5], channels_[2].m = key[6];
        break;
    case 3: channels_[0].m = key[4]; channels_[1].m = key[5]; channels_[2].m = key[6]; break;
    case 4: channels_[0].kind = Channel::PlusAzi; break;
    case 5: channels_[1].kind = Channel::PlusAzi; break;
    case 6: channels_[2].kind = Channel::PlusAzi; break;
    case 7: channels_[0] = {Channel::PlusChannel, fn1, 255, 1}; break;  // the green of the pixel before
    case 8: channels_[1] = {Channel::PlusChannel, fn2, 255, 2}; break;  // the blue of the pixel before
    case 9: channels_[2] = {Channel::PlusChannel, fn3, 255, 0}; break;  // this pixel's red
    default:
        for (Channel& c : channels_) c.kind = Channel::None;
        break;
    }
    for (Channel& c : channels_) c.by = rt::ModBy(c.m);
    // The channels of n alone, as Mod leaves them: done once, not at every pixel.
    for (int n = 0; n <= kMaxN; ++n)
        for (int c = 0; c < 3; ++c) {
            double v = std::nan("");
            if (channels_[c].kind == Channel::N) rt::set(v, channels_[c].by(n * channels_[c].f));
            by_n_[n][c] = v;
            level_by_n_[n][c] = rt::rgb_level(v);
        }
}

// Channel C of one pixel, its kind fixed, as colour() sets it.
template <int C, int Kind>
[[gnu::always_inline]] inline void Colouring::colour_channel(const Escape& e, const Channel& s, double* ch,
                                                             int32_t* level) const {
    const double n = e.n;
    int64_t r;
    if constexpr (Kind == Channel::N) {
        if (e.n >= 0 && e.n <= kMaxN) {
            if (!std::isnan(by_n_[e.n][C])) ch[C] = by_n_[e.n][C], level[C] = level_by_n_[e.n][C];
            return;
        }
        if (!s.by.whole(n * s.f, r)) return;
    } else if constexpr (Kind == Channel::PlusAzi) {
        if (!s.by.whole((n + std::fabs(e.zi)) * s.f, r)) return;
    } else if constexpr (Kind == Channel::PlusChannel) {
        // Read by fixed index, so that the channels stay in registers.
        const double other = s.other == 0 ? ch[0] : (s.other == 1 ? ch[1] : ch[2]);
        if (!s.by.whole((n + other) * s.f, r)) return;
    } else {
        return;
    }
    ch[C] = static_cast<double>(r);
    level[C] = rt::rgb_level_of_whole(r);
}

// Channel C of one pixel, its kind read from the colouring's channel table.
template <int C>
[[gnu::always_inline]] inline void Colouring::colour_channel(const Escape& e, double* ch, int32_t* level) const {
    const Channel& s = channels_[C];
    switch (s.kind) {
    case Channel::None: break;
    case Channel::N: colour_channel<C, Channel::N>(e, s, ch, level); break;
    case Channel::PlusAzi: colour_channel<C, Channel::PlusAzi>(e, s, ch, level); break;
    case Channel::PlusChannel: colour_channel<C, Channel::PlusChannel>(e, s, ch, level); break;
    }
}

[[gnu::always_inline]] inline void Colouring::colour(const Escape& e, double* channel) const {
    int32_t level[3];  // not read
    colour_channel<0>(e, channel, level);
    colour_channel<1>(e, channel, level);
    colour_channel<2>(e, channel, level);
}

void Colouring::apply(const Escape& e, double* channel) const { colour(e, channel); }

// The colour number from the channels' levels, each set with its channel: no
// rounding of the channels at every pixel.
template <int K0, int K1, int K2, class Put>
void Colouring::colour_column_of_kinds(const Escape* e, int rows, double* channel, Put& put) const {
    double ch[3] = {channel[0], channel[1], channel[2]};
    int32_t level[3] = {rt::rgb_level(ch[0]), rt::rgb_level(ch[1]), rt::rgb_level(ch[2])};
    const Channel s0 = channels_[0], s1 = channels_[1], s2 = channels_[2];
    for (int r = 0; r < rows; ++r) {
        if constexpr (K0 < 0) {
            colour_channel<0>(e[r], ch, level);
            colour_channel<1>(e[r], ch, level);
            colour_channel<2>(e[r], ch, level);
        } else {
            colour_channel<0, K0>(e[r], s0, ch, level);
            colour_channel<1, K1>(e[r], s1, ch, level);
            colour_channel<2, K2>(e[r], s2, ch, level);
        }
        put(r, rt::rgb_of_levels(level[0], level[1], level[2]));
    }
    for (int k = 0; k < 3; ++k) channel[k] = ch[k];
}

// The kinds as the nine modes and the rest set them, each a loop of its own.
template <class Put>
void Colouring::colour_column(const Escape* e, int rows, double* channel, Put&& put) const {
    constexpr int O = Channel::None, N = Channel::N, Z = Channel::PlusAzi, P = Channel::PlusChannel;
    const int kinds = channels_[0].kind * 16 + channels_[1].kind * 4 + channels_[2].kind;
    switch (kinds) {
        case N * 16 + N * 4 + N: return colour_column_of_kinds<N, N, N>(e, rows, channel, put);
        case Z * 16 + N * 4 + N: return colour_column_of_kinds<Z, N, N>(e, rows, channel, put);
        case N * 16 + Z * 4 + N: return colour_column_of_kinds<N, Z, N>(e, rows, channel, put);
        case N * 16 + N * 4 + Z: return colour_column_of_kinds<N, N, Z>(e, rows, channel, put);
        case P * 16 + N * 4 + N: return colour_column_of_kinds<P, N, N>(e, rows, channel, put);
        case N * 16 + P * 4 + N: return colour_column_of_kinds<N, P, N>(e, rows, channel, put);
        case N * 16 + N * 4 + P: return colour_column_of_kinds<N, N, P>(e, rows, channel, put);
        case O * 16 + O * 4 + O: return colour_column_of_kinds<O, O, O>(e, rows, channel, put);
        default: return colour_column_of_kinds<-1, -1, -1>(e, rows, channel, put);  // the kinds read at each pixel
    }
}

Form1::Form1() {
    // Back to front: the save copy has no view; the canvas, then the buttons.
    Picture1 = form.add_view(canvas, 48, 48);
    Picture1->set_mouse_down([this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    Command3 = form.add_button("exit", 296, 16, 49, 17, [this] { Command3_Click(); });
    rt::Form::answer_at_any_depth(Command3);
    Command4 = form.add_button("save C:\\ridor", 176, 16, 105, 17, [this] { Command4_Click(); });
    Command2 = form.add_button("back", 112, 16, 49, 17, [this] { Command2_Click(); });
    Command1 = form.add_button("new", 48, 16, 49, 17, [this] { Command1_Click(); });
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command4);
    QWidget::setTabOrder(Command4, Command3);
    save_copy.set_twips();
    form.set_on_close([this] { Command3_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    form.surface().cls();
    wid = 800;
    hei = 600;
    rt::make_folder("C:\\ridor");
    draw_colouring();
    reset_view();
    render_mandelbrot();
}

void Form1::draw_colouring() {
    fn1 = rt::rnd() * 10;
    fn2 = rt::rnd() * 10;
    fn3 = rt::rnd() * 10;
    b = std::floor(rt::rnd() * 9.0f + 1);
    m1 = std::floor(rt::rnd() * 155.0f + 150);
    m2 = std::floor(rt::rnd() * 155.0f + 150);
    m3 = std::floor(rt::rnd() * 155.0f + 150);
}

void Form1::Command1_Click() {
    canvas.cls();
    form.surface().cls();
    reset_view();
    draw_colouring();
    render_mandelbrot();
}

void Form1::Command2_Click() {
    canvas.cls();
    form.surface().cls();
    reset_view();
    render_mandelbrot();
}

void Form1::Command3_Click() {
    form.surface().cls();
    rt::end_program(0);
}

void Form1::reset_view() {
    di = 0;
    dj = 0;
    f = 10;
    f1 = 1;
    zoomx1 = std::floor(wid / 4);
    zoomx2 = 2;
    zoomy1 = std::floor(hei / 4);
    zoomy2 = 2;
}

void Form1::Picture1_MouseDown(int, int, double x, double y) {
    const double nf1 = f1 * f;
    const double ndi = (di + x - std::floor(wid / 2)) * f, ndj = (dj + y - std::floor(hei / 2)) * f;
    const double nzx1 = zoomx1 * f, nzx2 = zoomx2 * (1 / f), nzy1 = zoomy1 * f, nzy2 = zoomy2 * (1 / f);
    // A zoom past the double range would break the view for good: the click is ignored.
    for (double v : {nf1, ndi, ndj, nzx1, nzx2, nzy1, nzy2})
        if (!std::isfinite(v)) return;
    canvas.cls();
    f1 = nf1;
    zoomx1 = nzx1;
    zoomx2 = nzx2;
    zoomy1 = nzy1;
    zoomy2 = nzy2;
    di = ndi;
    dj = ndj;
    form.surface().cls();
    render_mandelbrot();
}

namespace {

// The escape steps and colours of the columns, a group at a time on all cores: the
// next group while this one is drawn. Each column is worked out for the inputs it
// gets if the render goes on undisturbed; a handler at a yield that changes the view
// or the colouring has the columns from there worked out again.
class Columns {
public:
    // A pixel's channels and colour where they follow from its column alone;
    // otherwise the colouring reads what the column before left and runs in order.
    struct Colour {
        double channel[3];
        long colour;
        bool alone;
    };
    // Everything a column reads: cr as the loop took it before the column's yield,
    // the view and colouring after it.
    struct Key {
        double px = 0, cr = 0, di = 0, dj = 0, zoomx1 = 0, zoomx2 = 0, zoomy1 = 0, zoomy2 = 0, wid = 0, hei = 0;
        Lanes lanes = Lanes::Scalar;
        Colouring::Key colouring{};
        auto fields() const { return std::tie(px, cr, di, dj, zoomx1, zoomx2, zoomy1, zoomy2, wid, hei, lanes, colouring); }
        bool operator==(const Key& o) const { return rt::same_inputs(fields(), o.fields()); }
    };
    static Key key_of(const Form1& w, double px, double cr) {
        return {px, cr, w.di, w.dj, w.zoomx1, w.zoomx2, w.zoomy1, w.zoomy2, w.wid, w.hei, w.lanes, Colouring::key_of(w)};
    }
    struct Group {
        std::vector<Key> keys;
        Colouring colouring;  // the group's own: the window's may change while it is worked out
        // Whether colours are worked out ahead: on one thread the render colours in
        // order, as fast as without writing them out first.
        bool coloured = false;
        std::vector<double> ci;
        std::vector<Escape> escape;
        std::vector<Colour> colour;
        void lay_out(const Key& first, int most);
        long rows() const { return static_cast<long>(keys.size()); }
        const Key& key(long column) const { return keys[column]; }
        long steps() const { return rows(); }
        void compute(long lo, long hi);
        std::optional<Key> after() const;
    };
    // At 24 columns a group of the full view was too little to wake the workers for,
    // and the GUI thread worked out most of it itself; at 64, on one thread, a view
    // inside the set takes about 7 ms for the first two groups.
    static constexpr int kColumns = 64;
    // A column of the full view: some 600 escapes and colours of about 30 ns.
    static constexpr double kColumnNs = 20000;
};

void Columns::Group::lay_out(const Key& first, int most) {
    keys.assign(1, first);
    for (Key k = first; keys.size() < static_cast<size_t>(most);) {
        ++k.px;
        if (!(k.px <= k.wid)) break;
        k.cr = (k.px + k.di) / k.zoomx1 - k.zoomx2;
        keys.push_back(k);
    }
    ci.clear();
    for (double py = 0; py <= first.hei; ++py) ci.push_back(first.zoomy2 - (py + first.dj) / first.zoomy1);
    escape.resize(keys.size() * ci.size());
    colour.resize(keys.size() * ci.size());
    colouring.prepare(first.colouring);
    coloured = rt::pool_threads() > 1;
}

// The colouring down a column from channels not known (NaN, which no Mod leaves): a
// pixel whose channels are all known after it has the colour the pixel-by-pixel
// colouring gives it, whatever the column before left. A Mod of a channel not known
// fails and keeps its own, so a channel known was worked out from known ones.
void Columns::Group::compute(long lo, long hi) {
    const size_t rows = ci.size();
    for (long c = lo; c < hi; ++c) {
        Escape* const e = escape.data() + c * rows;
        Colour* const out = colour.data() + c * rows;
        iterate_column(keys[c].cr, ci.data(), static_cast<int>(rows), e, keys[c].lanes);
        if (!coloured) continue;
        double ch[3];
        std::fill(ch, ch + 3, std::numeric_limits<double>::quiet_NaN());
        for (size_t r = 0; r < rows; ++r) {
            colouring.colour(e[r], ch);
            for (int k = 0; k < 3; ++k) out[r].channel[k] = ch[k];
            out[r].alone = !std::isnan(ch[0]) && !std::isnan(ch[1]) && !std::isnan(ch[2]);
            if (out[r].alone) out[r].colour = colour_of(ch);
        }
    }
}

std::optional<Columns::Key> Columns::Group::after() const {
    Key next = keys.back();
    ++next.px;
    if (!(next.px <= next.wid)) return std::nullopt;
    next.cr = (next.px + next.di) / next.zoomx1 - next.zoomx2;
    return next;
}

// Where the rows 0..last land in a picture: the offset of each from row 0, -1
// where it is outside; made again only when the picture's mapping changed.
struct RowOffsets {
    std::vector<ptrdiff_t> offset;
    rt::Picture::Raster of;
    void take(const rt::Picture::Raster& raster, int last) {
        const auto same = [](const rt::Picture::Raster& a, const rt::Picture::Raster& b) {
            return a.map.top == b.map.top && a.map.sy == b.map.sy && a.h == b.h && a.stride == b.stride;
        };
        if (offset.size() == static_cast<size_t>(last + 1) && same(raster, of)) return;
        of = raster;
        offset.resize(static_cast<size_t>(last + 1));
        for (int y = 0; y <= last; ++y) {
            const int py = raster.map.py(y);
            offset[y] = py >= 0 && py < raster.h ? py * raster.stride : -1;
        }
    }
};

}  // namespace

// Shared by nested renders too: a column is taken only where its key holds.
struct RenderColumns : rt::RowsAhead<Columns::Key, Columns::Group> {
    RenderColumns() : RowsAhead(Columns::kColumns, Columns::kColumnNs) {}
};

Form1::~Form1() = default;

void Form1::render_mandelbrot() {
    saved.forget();
    RowOffsets row_offsets;
    double channel[3] = {0, 0, 0};  // red, green, blue
    if (!columns) columns = std::make_unique<RenderColumns>();
    RenderColumns& ahead = *columns;
    for (double px = 0; px <= wid; ++px) {
        const double cr = (px + di) / zoomx1 - zoomx2;
        rt::do_events();
        // The colouring may have changed at the yield too.
        colouring.prepare(*this);
        const auto [group, column] = ahead.take(Columns::key_of(*this, px, cr));
        const size_t at = static_cast<size_t>(column) * group.ci.size();
        const Escape* const escape = group.escape.data() + at;
        const Columns::Colour* const colour = group.colour.data() + at;
        // What pset does at each pixel of the column, its x found once and its rows
        // once a render: a pen of one pixel puts the colour there, and the last pixel
        // is the current point.
        const bool thin = canvas.draw_width <= 1;
        const rt::Picture::Raster raster = canvas.raster();
        const int ix = raster.map.px(px);
        const bool column_inside = ix >= 0 && ix < raster.w;
        const int rows = static_cast<int>(group.ci.size());  // py = 0, 1, ... up to hei, as laid out
        if (thin && column_inside) row_offsets.take(raster, rows - 1);
        uint32_t* const at_ix = column_inside ? canvas.row(0) + ix : nullptr;
        const ptrdiff_t* const offset = row_offsets.offset.data();
        auto put = [&](int py, long pixel) {
            if (!thin) canvas.pset(px, py, pixel);
            else if (rt::valid_colour(pixel) && at_ix && offset[py] >= 0) at_ix[offset[py]] = rt::to_argb(pixel);
        };
        if (group.coloured) {
            for (int row = 0; row < rows; ++row) {
                const Columns::Colour& c = colour[row];
                long pixel;
                if (c.alone) {
                    for (int k = 0; k < 3; ++k) channel[k] = c.channel[k];
                    pixel = c.colour;
                } else {
                    colouring.colour(escape[row], channel);
                    pixel = colour_of(channel);
                }
                put(row, pixel);
            }
        } else {
            colouring.colour_column(escape, rows, channel, put);
        }
        if (rows > 0) canvas.current_x = px, canvas.current_y = rows - 1;
    }
    frame::sign_image(canvas, hei, imeslike);
    write_status_line();
}

void Form1::write_status_line() {
    rt::Picture& s = form.surface();
    s.current_x = 55;
    s.current_y = 670;
    s.print("Select interesting area and CLICK");
    s.print("                                             ");
    s.print(mode_line(b, f1));
}

std::string mode_line(double b, double f1) {
    return "mode = " + rt::number_text(b) + "                   magnification " + rt::number_text(f1) + " times";
}

void Form1::Command4_Click() {
    save_copy.copy_from(canvas);
    frame::make_image_name(imeslike);
    const std::string path = saved.target("C:\\ridor\\" + imeslike);
    const rt::FileResult r = rt::save_bmp(save_copy, path);
    if (r.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + r.error, kTitle);
}

}  // namespace fractelo
