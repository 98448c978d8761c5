// A pixel's steps in the render: the view, the start of the point and its
// distances, the iteration and the colouring. They are written once, apart from the
// window (Columns::pixels), and run either ahead, a group of columns on the pool, or
// in order for a pixel that reads what the pixel before it left.
#include <algorithm>
#include <cmath>
#include <vector>

#include "programs/tressil/tressil.h"

namespace tressil {

using rt::Real;
using rt::set;
using rt::when;

namespace {
// About the work of a group, so that its tasks outweigh what handing them out costs.
constexpr double kGroupNs = 4e6;
constexpr int kMostColumns = 256;
}  // namespace

void Columns::pixels(const Shared& s, const Inputs& c, long lo, long hi, Pixel* at, const Carried* before) const {
    // The row's y, the start of the point (z at 0, c the point, the first step) and
    // its distances. A failing step keeps what the pixel before left.
    for (long p = lo; p < hi; ++p) {
        Pixel& px = at[p - lo];
        Point& o = px.point;
        const Carried* was = p == lo ? before : nullptr;
        const Real* kept_y = s.rows.find_whole(p);
        const Real y = kept_y ? *kept_y : Form1::row_y(static_cast<double>(p), c.dj, c.zoomy1, c.zoomy2);
        Distances d{};
        if (was) d = {was->r1, was->fi1, was->r2, was->r3, 0};
        o.cr = y.ok() ? y.v : (was ? was->y : 0);
        o.ci = c.x;
        o.zr = o.zi = o.zr2 = o.zi2 = 0;
        o.n = 1;
        const bool distances_ok = Form1::distances(c.x, o.cr, c.xt, d);
        px.known = (y.ok() && distances_ok) || was;
        o.r1 = d.r1;
        o.fi1 = d.fi1;
        o.r2 = d.r2;
        o.r3 = d.r3;
        px.rmax = d.rmax;
    }
    // The iteration: a point that reads the factor the one before left needs it given.
    s.iteration.run(Points(at, hi - lo, &Pixel::point), before ? before->fak : 0);
    const bool algorithmic = c.nacin == 1;
    const int formula = Form1::colour_formula(c.barva);
    for (long p = lo; p < hi; ++p) {
        Pixel& px = at[p - lo];
        const Point& o = px.point;
        if (o.read_fak_before && !(p == lo && before)) px.known = false;
        // The colouring, up to its first failing step.
        if (algorithmic) {
            px.channels = Form1::algorithm_channels({o.n, c.dn1, c.dn2, c.dn3, o.r1, o.r2, o.r3, o.zr, o.zi, o.cr, o.ci,
                                                     c.i, static_cast<double>(p), c.barva});
            px.stored = static_cast<int8_t>(px.channels.stored());
            if (px.stored == 3)
                px.colour = Form1::pixel_of(px.channels.v[0].v, px.channels.v[1].v, px.channels.v[2].v);
        } else {
            const Real place =
                Form1::palette_position({o.n, o.r1, o.r2, o.r3, px.rmax, o.zr, o.zi, o.zr2, c.faktor1, formula});
            px.stored = place.ok() ? 3 : 0;
            if (place.ok()) {
                const int row = Form1::strip_row(static_cast<float>(place.v));
                // The split of the strip's colour takes -1, outside the strip, to black.
                px.colour = rt::to_argb(std::max(0L, Form1::strip_colour_at_row(*c.strip, row)));
            }
        }
    }
}

long Columns::rows_of(double vis) {
    // j = 0, 1, ... while j <= vis; counting by ones never passes 2^53.
    return vis >= 0 && vis < 0x1p53 ? static_cast<long>(vis) + 1 : 0;
}

void Columns::share(const Inputs& first, Shared& s) const {
    s.iteration.prepare(first.tip, first.fak01, first.fak02, first.dn1, first.escfak1);
    s.rows.make(first.vis, {first.dj, first.zoomy1, first.zoomy2},
                [&](double j) { return Form1::row_y(j, first.dj, first.zoomy1, first.zoomy2); });
}

double Columns::position_ns(const Shared& s, const Inputs& column) const {
    return s.iteration.point_ns() + (column.nacin == 1 ? 150 : 0);
}

int Columns::rows_per_group(const Shared& s, const Inputs& first) const {
    const double rows = static_cast<double>(std::max(1L, rows_of(first.vis)));
    return static_cast<int>(std::clamp(std::floor(kGroupNs / (rows * position_ns(s, first))), 1.0,
                                       static_cast<double>(kMostColumns)));
}

std::optional<Columns::Inputs> Columns::lay_out(const Inputs& column, rt::Positions<DrawnPixel>& pixels) const {
    pixels.add(rows_of(column.vis));
    Inputs next = column;
    next.i = column.i + 1;
    if (!(next.i <= next.last)) return std::nullopt;
    set(next.x, Form1::column_x(next.i, next.di, next.zoomx1, next.zoomx2));
    return next;
}

void Columns::work_out(const Shared& s, const Inputs& column, long lo, long hi, DrawnPixel* at) const {
    // The range's pixels whole on this thread, of which each keeps what drawing it reads.
    thread_local std::vector<Pixel> pixels_here;
    if (pixels_here.size() < static_cast<size_t>(hi - lo)) pixels_here.resize(static_cast<size_t>(hi - lo));
    Pixel* const range = pixels_here.data();
    pixels(s, column, lo, hi, range, nullptr);
    // A pixel that stores some channels keeps the others from the pixel before:
    // after one in the range that stored all three, they are known here.
    const bool algorithmic = column.nacin == 1;
    bool channels_known = false;
    double channel[3] = {};
    for (long p = lo; p < hi; ++p) {
        const Pixel& px = range[p - lo];
        const bool all = px.stored == 3, some = px.stored > 0;
        // Made here and stored whole: its flags share a byte.
        DrawnPixel d{.colour = px.colour,
                     .known = px.known,
                     .colour_known = px.known && all,
                     .stores_all = all,
                     .stores_some = some,
                     .stepped = px.point.stepped};
        if (algorithmic && px.known && (all || channels_known)) {
            for (int k = 0; k < px.stored; ++k) channel[k] = px.channels.v[k].v;
            if (!all && some) {
                d.colour = Form1::pixel_of(channel[0], channel[1], channel[2]);
                d.colour_known = true;
            }
        }
        channels_known = px.known && (all || channels_known);
        at[p] = d;
    }
}

Columns::Inputs Form1::column_inputs(double last) const {
    return {i,  last, vis, x,   di,    dj,    zoomx1, zoomx2, zoomy1,  zoomy2, {xt1, yt1, xt2, yt2, xt3, yt3},
            tip, fak01, fak02, dn1, dn2, dn3, escfak1, barva, faktor1, nacin, &palette_strip};
}

void Form1::view_column() { set(x, column_x(i, di, zoomx1, zoomx2)); }

void Form1::view_row() { set(y, row_y(j, dj, zoomy1, zoomy2)); }

Real Form1::column_x(double i, double di, double zoomx1, double zoomx2) { return (Real(i) + di) / zoomx1 - zoomx2; }

Real Form1::row_y(double j, double dj, double zoomy1, double zoomy2) { return Real(zoomy2) - (Real(j) + dj) / zoomy1; }

void Form1::start_point() {
    zr = zi = zr2 = zi2 = 0;
    cr = y;
    ci = x;
    n = 1;
    point_distances();
}

void Form1::point_distances() {
    Distances d{r1, fi1, r2, r3, rmax};
    distances(x, y, {xt1, yt1, xt2, yt2, xt3, yt3}, d);
    r1 = d.r1;
    fi1 = d.fi1;
    r2 = d.r2;
    r3 = d.r3;
    rmax = d.rmax;
}

bool Form1::distances(double x, double y, const double (&xt)[6], Distances& d) {
    d.rmax = 0;
    // A point straight above or below the first random point has no angle: the
    // routine ends there, leaving the previous pixel's angle and distances.
    Real dx = rt::ab(Real(x) - xt[0]), dy = rt::ab(Real(y) - xt[1]);
    if (!set(d.r1, rt::sqr(dx * dx + dy * dy))) return false;
    if (!set(d.fi1, rt::atn(dy / dx))) return false;
    if (when(Real(d.r1) > d.rmax)) d.rmax = d.r1;
    dx = rt::ab(Real(x) - xt[2]);
    dy = rt::ab(Real(y) - xt[3]);
    if (!set(d.r2, rt::sqr(dx * dx + dy * dy))) return false;
    if (when(Real(d.r2) > d.rmax)) d.rmax = d.r2;
    dx = rt::ab(Real(x) - xt[4]);
    dy = rt::ab(Real(y) - xt[5]);
    if (!set(d.r3, rt::sqr(dx * dx + dy * dy))) return false;
    if (when(Real(d.r3) > d.rmax)) d.rmax = d.r3;
    return true;
}

}  // namespace tressil
