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
    // A column's last pixel drawn from its terms leaves the window's fields, which the
    // columns after it seldom read: they are written where read, in a column after it
    // too (and before handlers, and at the end).
    rt::LateWrite ended([&](long p) { take_pixel(column_pixel(ended_column_, nullptr, p, nullptr)); });
    rt::for_loop(i, 0, sir, [&] {
        rt::do_events();
        view_column();
        render_column(last, ended);
    });
    ended.write();
    imeslike = frame::image_name("IMG-");
    if (pis == 1) sign_resized_image();
}

void Form1::render_column(double last, rt::LateWrite& ended) {
    // The column's pixels worked out ahead for the inputs it has now, or as it comes
    // to them. A pixel whose colour was known ahead is drawn from it alone. The
    // window's fields are written only where something reads them: before a pixel
    // stepped in order, and at the render's end. fak00 is kept as the pixels come; fak
    // is the last drawn pixel's, as a pixel drawn so whose steps ran factors set one
    // (one that read the fak before it is stepped in order).
    const Columns::Inputs column = column_inputs(last);
    const auto row = columns_.take(column);
    // Of the pixels drawn since the window's fields were last written, the last that
    // stored all three channels.
    long stored_all = -1;
    rt::LateWrite late([&](long held) {
        // The column before's last pixel; the channels from the last pixel that stored
        // all three and those after it that stored some; then the held pixel's fields.
        ended.write();
        for (long q = stored_all; q >= 0 && q < held; ++q)
            if (q == stored_all || row.terms(q)->stores_some) take_pixel(column_pixel(column, row.shared(), q, nullptr));
        take_pixel(column_pixel(column, row.shared(), held, nullptr));
        stored_all = -1;
    });
    const int at = static_cast<int>(i);
    // What the pixel before drew, by the window's channels.
    uint32_t drew = ended.held() >= 0 ? ended_drew_ : pixel_of(re, gr, bl);
    long p = 0;
    rt::for_loop(j, 0, vis, [&] {
        const DrawnPixel* px = row.terms(p);
        if (px && (px->colour_known || !px->stores_some)) {
            if (px->colour_known) drew = px->colour;
            canvas.put(at, static_cast<int>(j), drew);
            if (px->stores_all) stored_all = p;
            if (px->stepped) fak00 = fak02;
            late.hold(p++);
            return;
        }
        ended.write();
        late.write();
        const Carried before{y, r1, fi1, r2, r3, fak};
        take_pixel(column_pixel(column, row.shared(), p, &before));
        drew = pixel_of(re, gr, bl);
        canvas.put(at, static_cast<int>(j), drew);
        ++p;
    });
    // A last pixel that stored all three channels leaves every field a pixel held
    // before it leaves (fak too: where steps run factors, each pixel known ahead set
    // one), so the render holds it on in place of any it holds.
    const long held = late.held();
    if (held >= 0 && stored_all == held) {
        ended_column_ = column;
        ended_drew_ = drew;
        ended.hold(held);
        late.hold(-1);
    }
}

Pixel Form1::column_pixel(const Columns::Inputs& column, const Columns::Shared* shared, long p,
                          const Carried* before) {
    if (!shared) {
        columns_work_.share(column, own_);
        shared = &own_;
    }
    Pixel own;
    columns_work_.pixels(*shared, column, p, p + 1, &own, before);
    return own;
}

void Form1::take_pixel(const Pixel& px) {
    const Point& o = px.point;
    y = o.cr;
    take_point(o);
    cr = o.cr;
    ci = o.ci;
    r1 = o.r1;
    r2 = o.r2;
    r3 = o.r3;
    fi1 = o.fi1;
    rmax = px.rmax;
    // The colouring stores the channels it reached; the others keep the pixel before's.
    if (nacin == 1) {
        put_channels(px.channels);
    } else if (px.stored == 3) {
        // The strip's colour; black for -1, outside the strip, which splits as 0 does.
        color = static_cast<int32_t>(rt::from_argb(px.colour));
        split_colour_clamped();
    }
    clamp_channels();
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
