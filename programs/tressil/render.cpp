// New designs, the render loop, the zoom and the band of the large picture.
#include "frame/signature.h"
#include "platform/parallel.h"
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
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        view_column();
        render_column();
    });
    imeslike = frame::image_name("IMG-");
    if (pis == 1) sign_resized_image();
}

void Form1::render_column() {
    const int column = static_cast<int>(i);
    // In the column's order: the points and their distances, which keep the values
    // of the point before where a step fails.
    column_points.clear();
    rt::for_loop(j, 0, vis, [&] {
        view_row();
        zr = zi = zr2 = zi2 = 0;
        cr = y;
        ci = x;
        n = 1;
        point_distances();
        column_points.push_back({point_input(), rmax, y, j});
    });
    // The iterations and the algorithmic colours, each point on its own, on all
    // cores; a point that reads the factor the point before it left is iterated and
    // coloured again below, in order, with that factor.
    prepare_iteration();
    column_results.resize(column_points.size());
    column_channels.resize(column_points.size());
    const bool algorithmic = nacin == 1;
    // What a point costs, roughly: a short plain iteration, or one with libm calls
    // at every step; and a colour formula. Cheap columns stay on one thread.
    const double point_ns = (iteration_.type == 2 || iteration_.type == 12 ? 400 : 60) + (algorithmic ? 100 : 0);
    rt::parallel_for(0, static_cast<long>(column_points.size()), rt::chunk_for_cost(point_ns), [&](long lo, long hi) {
        iterate_points(column_points.data() + lo, column_results.data() + lo, hi - lo, fak);
        if (!algorithmic) return;
        for (long k = lo; k < hi; ++k) {
            const ColumnPoint& p = column_points[k];
            const PointResult& r = column_results[k];
            if (r.needs_fak_in) continue;
            column_channels[k] = algorithm_channels(
                {r.n, dn1, dn2, dn3, p.in.r1, p.in.r2, p.in.r3, r.zr, r.zi, p.in.cr, p.in.ci, i, p.j, barva});
        }
    });
    size_t k = 0;
    rt::for_loop(j, 0, vis, [&] {
        const ColumnPoint& p = column_points[k];
        const Channels& colour = column_channels[k];
        PointResult& r = column_results[k++];
        const bool in_order = r.needs_fak_in;
        if (in_order) r = iterate_point(p.in, fak);
        y = p.y;
        cr = p.in.cr;
        ci = p.in.ci;
        r1 = p.in.r1;
        r2 = p.in.r2;
        r3 = p.in.r3;
        fi1 = p.in.fi1;
        rmax = p.rmax;
        take_result(r);
        if (!algorithmic) colour_from_palette();
        else if (in_order) colour_by_algorithm();
        else put_channels(colour);
        if (re < 0) re = 0;
        if (gr < 0) gr = 0;
        if (bl < 0) bl = 0;
        if (re > 255) re = 255;
        if (gr > 255) gr = 255;
        if (bl > 255) bl = 255;
        canvas.put(column, static_cast<int>(j),
                   rt::to_argb(rt::rgb(static_cast<int>(rt::round_even(re)), static_cast<int>(rt::round_even(gr)),
                                       static_cast<int>(rt::round_even(bl)))));
    });
}

void Form1::view_column() { set(x, (Real(i) + di) / zoomx1 - zoomx2); }

void Form1::view_row() { set(y, Real(zoomy2) - (Real(j) + dj) / zoomy1); }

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
