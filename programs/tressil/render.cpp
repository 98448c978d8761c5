// New designs, the render loop, the zoom and the band of the large picture.
#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/signature.h"
#include "platform/random.h"
#include "programs/tressil/tressil.h"

namespace tressil {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;
using rt::when;

namespace {
constexpr long kWhite = rt::rgb(255, 255, 255);
// The face of the frame's signature band.
constexpr const char* kBandFace = "arial";
}  // namespace

void Form1::new_fractal_image() {
    paint_bw_chip();
    set(seed, Int(Real(rnd()) * 1000000 + 1));
    rt::rng().reset();
    rt::randomize(seed);
    di = 0;
    dj = 0;
    sir1 = 260;
    vis1 = 220;
    sir4 = 600;
    vis4 = 480;
    sir = sir1;
    vis = vis1;
    korbarv = 1;
    rnd();  // two draws nothing reads; they keep their places in the sequence
    rnd();
    set(fak01, Int(Real(rnd()) * 25 + 1));
    set(fak02, Int(Real(rnd()) * 25 + 1));
    set(barva, Int(Real(rnd()) * 22 + 1));
    f = 5;
    random_fractal_parameters();
    base_view();
    render_fractal();
}

void Form1::random_fractal_parameters() {
    set(dn1, Int(Real(rnd()) * 30 + 1));
    set(dn2, Int(Real(rnd()) * 30 + 1));
    set(dn3, Int(Real(rnd()) * 30 + 1));
    for (float* p : {&xt1, &yt1, &xt2, &yt2, &xt3, &yt3}) *p = 2 * rnd() - 1;
    set(faktor1, Int(Real(rnd()) * 40 + 80));
    rnd();  // Int(Rnd * 6 + 3), Int(Rnd * 10 + 6), Int(Rnd * 15 + 10): unused
    rnd();
    rnd();
    set(escfak1, Int(Real(rnd()) * 20 + 5));
    rnd();  // Rnd * 20, Rnd * 10, Rnd * 5: unused
    rnd();
    rnd();
}

void Form1::base_view() {
    di = 0;
    dj = 0;
    set(zoomx1, Int(Real(sir) / 4));
    zoomx2 = 2;
    set(zoomy1, Int(Real(vis) / 4));
    zoomy2 = 2;
}

void Form1::render_fractal() {
    // Forgotten as the picture starts: a save during the render must not rewrite the earlier picture's file,
    // whose name imeslike still holds until the end.
    saved.forget();
    print_hint();
    const double last = sir;  // the loop's end, as the loop takes it at its start
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        view_column();
        render_column(last);
    });
    imeslike = frame::image_name("IMG-");
    if (pis == 1) sign_resized_image();
}

void Form1::render_column(double last) {
    // The column's maths, computed ahead for the inputs it has now; the points, in
    // order, with what the points before left. There is no yield in a column: the
    // window's fields need to be the sequential ones only where a point reads them
    // and at the column's end.
    const ColumnKey key{i,   last, vis, x,   y,   di,    dj,    zoomx1, zoomx2,  zoomy1, zoomy2,  xt1,  yt1, xt2,
                        yt2, xt3,  yt3, tip, fak01, fak02, dn1, dn2,    dn3,    escfak1, barva, faktor1, nacin};
    const auto [g, c] = columns_.take(key);
    const Iteration& iteration = g.iteration;
    const double second = iteration.second_selector();
    const int column = static_cast<int>(i);
    const int strip_column = static_cast<int>(std::floor(50.0 / 15));  // the colouring reads the strip at 50
    // drawn: a point drawn from its values ahead, not yet taken; fak_from: the last
    // such point that set the factor. Their fields are taken only where read.
    long k = c * g.points, drawn = -1, fak_from = -1;
    auto take_drawn = [&] {
        if (fak_from >= 0) fak = g.results[fak_from].fak;
        if (drawn >= 0) take_point(g, drawn);
        drawn = fak_from = -1;
    };
    rt::for_loop(j, 0, vis, [&] {
        const long p = k++;
        const ColumnGroup::Kind kind = g.kind[p];
        if (kind >= ColumnGroup::Pixel) {
            const uint8_t left = g.left[p];
            if (left & ColumnGroup::FakSet) fak_from = p;
            if (left & ColumnGroup::Stepped) fak00 = second;
            const int row = g.strip_row[p];
            const long strip = kind == ColumnGroup::StripRow && row >= 0
                                   ? rt::from_argb(palette_strip.get(strip_column, row)) : -1;
            canvas.put(column, static_cast<int>(j), kind == ColumnGroup::Pixel ? g.pixel[p] : strip_pixel(strip));
            drawn = p;
            return;
        }
        take_drawn();
        if (kind == ColumnGroup::ColourInOrder) {
            take_point(g, p);
        } else {
            y = g.y[p];
            start_point();
            take_result(iteration.point(point_input(), fak), second);
            if (nacin == 1) colour_by_algorithm();
            else colour_from_palette();
            clamp_channels();
        }
        canvas.put(column, static_cast<int>(j), pixel_of(re, gr, bl));
    });
    take_drawn();
}

void Form1::start_point() {
    zr = zi = zr2 = zi2 = 0;
    cr = y;
    ci = x;
    n = 1;
    point_distances();
}

void Form1::take_point(const ColumnGroup& g, long p) {
    const PointInput& in = g.in[p];
    y = g.y[p];
    cr = in.cr;
    ci = in.ci;
    r1 = in.r1;
    r2 = in.r2;
    r3 = in.r3;
    fi1 = in.fi1;
    rmax = g.rmax[p];
    take_result(g.results[p], g.iteration.second_selector());
    if (nacin == 1) put_channels(g.channels[p]);
    else colour_at_position(g.position[p]);
    clamp_channels();
}

std::optional<ColumnKey> ColumnGroup::next_key(const ColumnKey& k, double y_after) {
    ColumnKey next = k;
    next.i = k.i + 1;
    if (!(next.i <= next.last)) return std::nullopt;
    next.y = y_after;
    next.x = Form1::column_x(next.i, next.di, next.zoomx1, next.zoomx2, k.x);
    return next;
}

namespace {
// No y a row's step gives: where a step keeps it, the step failed.
constexpr double kNoY = std::numeric_limits<double>::infinity();
}  // namespace

void ColumnGroup::lay_out(const ColumnKey& first, int most) {
    points = 0;
    // As the loop counts them; an end it cannot evaluate runs no step.
    if (std::isfinite(first.vis))
        for (double jj = 0; jj <= first.vis; jj = jj + 1) ++points;
    iteration.prepare(first.tip, first.fak01, first.fak02, first.dn1, first.escfak1);
    const double columns = std::clamp(std::floor(kGroupNs / (std::max(1L, points) * point_ns(first))), 1.0,
                                      static_cast<double>(most));
    keys.clear();
    // The rows' y, taken in order as the loop would: a failing step keeps the y before.
    // Where the first row's step does not fail, no row reads the column before, and
    // each column has the first one's rows.
    const bool own_rows = Form1::row_y(0, first.dj, first.zoomy1, first.zoomy2, kNoY) == kNoY;
    std::optional<ColumnKey> k = first;
    while (k && static_cast<double>(keys.size()) < columns) {
        const size_t at = keys.size() * static_cast<size_t>(points);
        keys.push_back(*k);
        if (y.size() < at + points) y.resize(at + points);
        if (at == 0 || own_rows) {
            double was = k->y;
            for (long p = 0; p < points; ++p)
                y[at + p] = was = Form1::row_y(static_cast<double>(p), k->dj, k->zoomy1, k->zoomy2, was);
        } else {
            std::copy_n(y.begin(), points, y.begin() + static_cast<long>(at));
        }
        k = next_key(*k, points > 0 ? y[at + points - 1] : k->y);
    }
    // Grown only: a bigger group after a smaller one would clear what it takes over.
    const size_t n = keys.size() * static_cast<size_t>(points);
    auto grow = [n](auto& v) {
        if (v.size() < n) v.resize(n);
    };
    grow(in);
    grow(rmax);
    grow(results);
    grow(channels);
    grow(position);
    grow(kind);
    grow(left);
    grow(pixel);
    grow(strip_row);
}

void ColumnGroup::compute(long lo, long hi) {
    // Everything a point reads is in its column's key; the keys differ in i, x and y alone.
    const ColumnKey& k0 = keys[static_cast<size_t>(lo / points)];
    const double xt[6] = {k0.xt1, k0.yt1, k0.xt2, k0.yt2, k0.xt3, k0.yt3};
    for (long p = lo; p < hi; ++p) {
        const double x = keys[static_cast<size_t>(p / points)].x;
        Distances d{0, 0, 0, 0, 0};
        kind[p] = Form1::distances(x, y[p], xt, d) ? Pixel : InOrder;
        in[p] = {0, 0, 0, 0, y[p], x, 1, d.r1, d.r2, d.r3, d.fi1};
        rmax[p] = d.rmax;
    }
    // The factor the point before left is not known here: a point that reads it is marked.
    iteration.points(in.data() + lo, results.data() + lo, hi - lo, 0);
    const bool algorithmic = k0.nacin == 1;
    const int formula = Form1::colour_formula(k0.barva);
    for (long p = lo; p < hi; ++p) {
        const PointResult& r = results[p];
        left[p] = (r.fak_set ? FakSet : 0) | (r.stepped ? Stepped : 0);
        if (kind[p] == InOrder || r.needs_fak_in) {
            kind[p] = InOrder;
            continue;
        }
        const PointInput& a = in[p];
        const ColumnKey& k = keys[static_cast<size_t>(p / points)];
        if (algorithmic) {
            const double j = static_cast<double>(p % points);
            const Channels c = channels[p] = Form1::algorithm_channels(
                {r.n, k.dn1, k.dn2, k.dn3, a.r1, a.r2, a.r3, r.zr, r.zi, a.cr, a.ci, k.i, j, k.barva});
            const bool whole = c.put && c.v[0].ok() && c.v[1].ok() && c.v[2].ok();
            kind[p] = whole ? Pixel : ColourInOrder;
            if (whole) pixel[p] = Form1::pixel_of(c.v[0].v, c.v[1].v, c.v[2].v);
        } else {
            const rt::Real at = position[p] =
                Form1::palette_position({r.n, a.r1, a.r2, a.r3, rmax[p], r.zr, r.zi, r.zr2, k.faktor1, formula});
            kind[p] = at.ok() ? StripRow : ColourInOrder;
            if (at.ok()) strip_row[p] = static_cast<int16_t>(Form1::strip_row(static_cast<float>(at.v)));
        }
    }
}

double ColumnGroup::point_ns(const ColumnKey& k) const { return iteration.point_ns() + (k.nacin == 1 ? 150 : 0); }

std::optional<ColumnKey> ColumnGroup::after() const {
    return next_key(keys.back(), points > 0 ? y[static_cast<size_t>(steps() - 1)] : keys.back().y);
}

void Form1::view_column() { x = column_x(i, di, zoomx1, zoomx2, x); }

void Form1::view_row() { y = row_y(j, dj, zoomy1, zoomy2, y); }

double Form1::column_x(double i, double di, double zoomx1, double zoomx2, double was) {
    set(was, (Real(i) + di) / zoomx1 - zoomx2);
    return was;
}

double Form1::row_y(double j, double dj, double zoomy1, double zoomy2, double was) {
    set(was, Real(zoomy2) - (Real(j) + dj) / zoomy1);
    return was;
}

void Form1::zoom() {
    // All new values first: a click that would take them beyond the range of doubles
    // (after some 440 clicks) leaves the view as it is.
    const Real ndi = ((Real(di) + xt) - Int(Real(sir) / 2)) * f;
    const Real ndj = ((Real(dj) + yt) - Int(Real(vis) / 2)) * f;
    const Real nzx1 = Real(zoomx1) * f, nzx2 = Real(zoomx2) * (Real(1) / f);
    const Real nzy1 = Real(zoomy1) * f, nzy2 = Real(zoomy2) * (Real(1) / f);
    for (const Real& r : {ndi, ndj, nzx1, nzx2, nzy1, nzy2})
        if (r.failed()) return;
    di = ndi.v;
    dj = ndj.v;
    zoomx1 = nzx1.v;
    zoomx2 = nzx2.v;
    zoomy1 = nzy1.v;
    zoomy2 = nzy2.v;
    render_fractal();
}

void Form1::sign_resized_image() {
    const double h = vis4;
    const std::string face = canvas.font_name;
    canvas.font_name = kBandFace;
    rt::for_loop(x, 10, 350, [&] { canvas.line(x, h - 15, x, h - 40, kWhite); });
    frame::print_on_bar(canvas, frame::signature_text(), 15, h - 37, 11, 350);
    rt::for_loop(x, 400, 570, [&] { canvas.line(x, h - 15, x, h - 40, kWhite); });
    frame::print_on_bar(canvas, imeslike, 410, h - 37, 11, 570);
    canvas.font_name = face;
}

}  // namespace tressil
