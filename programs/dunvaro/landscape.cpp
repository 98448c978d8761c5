// The flat landscape on the layer canvas: sky, ground, the optional layers and
// the rows of domes and cones. Random draws come in a fixed order, also those
// whose values go unused, so a seed always gives the same landscape.
#include <cmath>

#include "platform/numeric.h"
#include "platform/random.h"
#include "programs/dunvaro/dunvaro.h"

namespace dunvaro {

namespace {

double rnd() { return static_cast<double>(rt::rnd()); }
double Int(double v) { return std::floor(v); }
double dist(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

// Maps r onto a horizon in the middle of the picture: with vis = 675, r = 0 gives Int(-68 + 337.5)
// = 269 and r just under 1 gives Int(134 + 337.5) = 471.
double horizon_row(double r, double vis) { return Int(Int(0.3 * r * vis - 0.1 * vis) + 0.5 * vis); }

// A taller ground band grows the step faster and a wider picture slower: vis = 675, nivo = 375 and
// sir = 900 give 0.9^1.5 - 0.06^0.5, about 0.854 - 0.245 = 0.609.
double row_step_growth(double nivo, double vis, double sir) {
    return std::pow(0.003 * (vis - nivo), 1.5) - std::pow(sir / 15000, 0.5);
}

// q6 == 1 means the turned figures stand on the horizon, so the rows start a fifth of the ground
// band lower: nivo = 375 and vis = 675 give 435.
double first_row_base(double nivo, double vis, double q6) { return q6 == 1 ? Int(nivo + (vis - nivo) / 5) : nivo; }

// The step grows on each call, so after n rows y0 has moved by growth x n(n+1)/2. With growth
// 0.609, base 375 and limit 675 - 50 = 625, row 28 lands near 622 and row 29 near 640, which ends
// the rows.
bool next_row(double& d, double& y0, double nivo, double vis, double sir) {
    d = d + row_step_growth(nivo, vis, sir);
    y0 = y0 + d;
    return !(y0 > vis - (vis - nivo) / 6);
}

// Prints one layer's progress mark and lets the event loop run before the layer's long drawing.
void Form1::layer_mark() {
    progress_mark("*****");
    rt::do_events();
}

// Clamps only the low side; values above 255 are left for rt::RGB to judge.
void Form1::floor_channels() {
    if (re < 0) re = 0;
    if (gr < 0) gr = 0;
    if (bl < 0) bl = 0;
}

// Used by the turned layers, which darken each dab by its distance d from a point above the
// figure.
void Form1::blob_colour(int c, int s, double dr, double dg, double db, double d) {
    re = blob_colour_sets(c, 1, s) + dr - d;
    gr = blob_colour_sets(c, 2, s) + dg - d;
    bl = blob_colour_sets(c, 3, s) + db - d;
    floor_channels();
}

// When rt::RGB reports failure the dab is dropped and fill_color keeps its last value.
void Form1::disc(double x, double y, double r) {
    const rt::Real colour = rt::RGB(re, gr, bl);
    if (colour.failed()) return;
    layer_canvas.fill_color = static_cast<long>(colour.v);
    layer_canvas.circle(x, y, r, layer_canvas.fill_color);
}

// Draws the horizon before any layer because every layer reads nivo, and derives the dab radii
// from the width: sir = 900 gives rt = 6 and rt1 = Int(9.6) = 9.
void Form1::start_landscape() {
    rt::Picture& s = form.surface();
    s.cls();
    nivo = horizon_row(rnd(), vis);
    s.current_x = 16;
    s.current_y = 27;
    s.font_size = 10;
    rt = Int(sir / 150);
    rt1 = Int(1.6 * rt);
    draw_landscape_layers();
}

// Sky and ground are always drawn. Each optional layer's switch is drawn just before that layer
// runs, so a layer's own draws fall between the switches. A switch of 1 or 2 is equally likely,
// and 1 draws the layer; q7 in 1..4 then sets the mix of domes and cones.
void Form1::draw_landscape_layers() {
    draw_sky();
    draw_ground_blobs();
    double* switches[6] = {&q1, &q2, &q3, &q4, &q5, &q6};
    void (Form1::*layers[6])() = {&Form1::draw_blob_clusters, &Form1::draw_blob_field,
                                  &Form1::draw_pale_strokes,  &Form1::draw_horizon_peaks,
                                  &Form1::draw_turned_blobs,  &Form1::draw_turned_figures};
    for (int k = 0; k < 6; ++k) {
        *switches[k] = Int(2 * rnd() + 1);
        if (*switches[k] == 1) (this->*layers[k])();
    }
    q7 = Int(4 * rnd() + 1);
    draw_perspective_rows();
}

// Starts at the horizon with a light blue and walks upward, taking 0.5 from red, 0.3 from green
// and 0.1 from blue per row, so the sky deepens toward the top. With nivo = 375, a red start of
// 150 reaches 0 near row 75, while blue loses only about 37.
void Form1::draw_sky() {
    layer_mark();
    re = Int(rnd() * 20 + 150);
    gr = Int(rnd() * 30 + 190);
    bl = Int(rnd() * 20 + 210);
    for (double y = nivo; y >= 0; y -= 1) {
        re = re - 0.5;
        gr = gr - 0.3;
        bl = bl - 0.1;
        floor_channels();
        layer_canvas.line(0, y, sir, y, static_cast<long>(rt::RGB(re, gr, bl).v));
    }
}

// Covers the ground band with (vis - nivo) x sir / 20 discs, 13,500 for a 300-row band on 900
// columns. Each disc takes one of nine colours of one drawn set, shifted by dr and dg and darkened
// by t, which is 60 at the horizon in that example and 0 at the bottom edge.
void Form1::draw_ground_blobs() {
    layer_mark();
    const double dr = Int(rnd() * 40 - 20), dg = Int(rnd() * 30), db = 0;
    const int s = static_cast<int>(Int(rnd() * 4 + 1));
    const double n = (vis - nivo) * sir / 20;
    for (double i = 1; i <= n; i += 1) {
        const int c = static_cast<int>(Int(rnd() * 9 + 1));
        const double x = Int(sir * rnd());
        const double y = nivo + Int((vis - nivo) * rnd());
        const double t = (vis - y) / 5;
        re = ground_colour_sets(c, 1, s) + dr - t;
        gr = ground_colour_sets(c, 2, s) + dg - t;
        bl = ground_colour_sets(c, 3, s) + db - t;
        floor_channels();
        disc(x, y, rt1);
    }
}

// Draws 15 to 24 clusters of ten discs in the lower half of the ground band, each disc within
// about sir/45 of its cluster centre. All discs are lightened by the same sh of 30 to 69, and
// their channels are not floored. The set s is 1 as long as rnd stays below 1.
void Form1::draw_blob_clusters() {
    layer_mark();
    const double sh = Int(rnd() * 40 + 30);
    const int s = static_cast<int>(Int(rnd() + 1));
    const double n = Int(rnd() * 10 + 15);
    for (double i = 1; i <= n; i += 1) {
        const double x0 = Int(sir * rnd());
        const double h = vis - nivo;
        const double y0 = nivo + h / 2 + rnd() * h / 2;
        for (int j = 1; j <= 10; ++j) {
            const double dx = Int(rnd() * sir / 22 - sir / 45);
            const double dy = Int(rnd() * sir / 22 - sir / 45);
            const int c = static_cast<int>(Int(rnd() * 9 + 1));
            re = cluster_colour_sets(c, 1, s) + sh;
            gr = cluster_colour_sets(c, 2, s) + sh;
            bl = cluster_colour_sets(c, 3, s) + sh;
            disc(x0 + dx, y0 + dy, rt1);
        }
    }
}

// Works like the ground blobs, but lightened by sh and pushed down by a sixth of the band. A == 1
// fills the whole width. A == 2 keeps only x >= xb when B == 1 and only x <= xb when B == 2, and a
// kept disc within 8 of xb gets a second disc up to 70 to either side.
void Form1::draw_blob_field() {
    layer_mark();
    const double sh = Int(rnd() * 50);
    const double xb = sir / 2 + Int(rnd() * sir / 3 - sir / 6);
    const double A = Int(2 * rnd() + 1);
    const double B = Int(2 * rnd() + 1);
    const int s = static_cast<int>(Int(rnd() + 1));
    const double n = (vis - nivo) * sir / 20;
    for (double i = 1; i <= n; i += 1) {
        const int c = static_cast<int>(Int(rnd() * 9 + 1));
        const double x = Int(sir * rnd());
        const double y = nivo + Int((vis - nivo) * rnd()) + (vis - nivo) / 6;
        const double t = (vis - y) / 5;
        // Only one side of the border: the skipped disc takes its twin with it.
        if ((A == 2 && B == 1 && x < xb) || (A == 2 && B == 2 && x > xb)) continue;
        re = cluster_colour_sets(c, 1, s) + sh - t;
        gr = cluster_colour_sets(c, 2, s) + sh - t;
        bl = cluster_colour_sets(c, 3, s) + sh - t;
        floor_channels();
        disc(x, y, rt1);
        if (A == 2 && std::fabs(x - xb) < 8) {
            const double ox = Int(rnd() * 140 - 70);
            disc(x + ox, y, rt1);  // frays the border
        }
    }
}

// Draws ten groups of 5 to 9 pale bands, starting between rows nivo/2 and 0.925 x nivo. Each band
// is Int(sir/30) + 1 lines, 31 for sir = 900, fading from 237 to 147 in red and green and from 238
// to 178 in blue.
void Form1::draw_pale_strokes() {
    layer_mark();
    for (int g = 1; g <= 10; ++g) {
        const double xg = Int(sir * rnd());
        const double yg = Int(nivo / 2 + rnd() * 0.85 * nivo / 2);
        const double m = Int(rnd() * 5 + 5);
        for (double k = 1; k <= m; k += 1) {
            const double L = Int(sir / 18 + rnd() * sir / 9);
            const double a = Int(rnd() * sir / 6);
            const double b = Int(rnd() * sir / 13);
            re = 240;
            gr = 240;
            bl = 240;
            const double last = yg + Int(sir / 30);
            for (double y = yg; y <= last; y += 1) {
                re = re - 3;
                gr = gr - 3;
                bl = bl - 2;
                layer_canvas.line(xg - a, y - b, xg - a + L, y - b, static_cast<long>(rt::RGB(re, gr, bl).v));
            }
        }
    }
}

// Twenty peaks run from an apex 30 to about 99 rows above the horizon (sir = 900) down to it,
// widening by 2 on each side per row. t lightens taller peaks and sh fades each row: for an apex
// 60 rows up, t = 40 and the shift runs from 9 at the apex to -51 at the horizon. A rejected
// colour skips its row only after w has grown, so the outline keeps its slope.
void Form1::draw_horizon_peaks() {
    layer_mark();
    for (int p = 1; p <= 20; ++p) {
        double w = 0;
        const double xc = Int(sir * rnd());
        const double ya = Int(nivo - sir / 30 - rnd() * sir / 13);
        const int s = static_cast<int>(Int(rnd() + 1));
        const double t = 100 - (nivo - ya);
        double sh = 50;
        const double last = nivo;
        for (double y = ya; y <= last; y += 1) {
            const int c = static_cast<int>(Int(rnd() * 9 + 1));
            sh = sh - 1;
            re = peak_colour_sets(c, 1, s) + sh - t;
            gr = peak_colour_sets(c, 2, s) + sh - t;
            bl = peak_colour_sets(c, 3, s) + sh - t;
            w = w + 2;
            const rt::Real colour = rt::RGB(re, gr, bl);
            if (colour.failed()) continue;
            layer_canvas.fill_color = static_cast<long>(colour.v);
            layer_canvas.line(xc - w, y, xc + w, y, static_cast<long>(colour.v));
        }
    }
}

void Form1::draw_turned_blobs() {
    layer_mark();
    const double n = Int(rnd() * 3 + 1);
    for (double b = 1; b <= n; b += 1) {
        const double dr = 0, dg = Int(rnd() * 50), db = 0;
        const int s = static_cast<int>(Int(rnd() * 5 + 1));
        const double R = nivo / 3 + rnd() * sir / 13;
        const double xt = Int(sir / 20 + rnd() * (sir - sir / 10));
        const double yt = Int(nivo / 2 + Int(rnd() * sir / 18 - sir / 45));
        const double st = static_cast<float>((2 * rnd() + 2) / 40);
        for (double r = 0; r <= R; r += st) {
            const double a = rnd() * 2 * pi;
            const double px = xt + std::cos(a) * r, py = yt + std::sin(a) * r;
            const double d = dist(px - xt, py - (yt - R)) / 3;
            const int c = static_cast<int>(Int(rnd() * 9 + 1));
            blob_colour(c, s, dr, dg, db, d);
            disc(px, py, rt);
            disc(px, py + R / 2, rt);
        }
    }
}

// Draws sir/50 to just under 3 x sir/100 figures, 18 to 26 for sir = 900, each centred 0.3 R above
// the horizon. Radii grow by 0.1 to 0.25. K == 1, one time in three, repeats every dab R higher. m
// == 1 adds a dab at 1.5 times the radius, and that dab is also repeated when K == 1.
void Form1::draw_turned_figures() {
    layer_mark();
    const double n = Int(rnd() * sir / 100 + sir / 50);
    for (double f = 1; f <= n; f += 1) {
        const int s = static_cast<int>(Int(rnd() * 5 + 1));
        const double K = Int(rnd() * 3 + 1);
        const double R = Int(rnd() * sir / 15 + sir / 30);
        const double xc = Int(sir * rnd());
        const double yc = nivo - 0.3 * R;
        const double st = static_cast<float>((3 * rnd() + 2) / 20);
        const double dr = 0, dg = Int(rnd() * 50), db = 0;
        for (double r = 0; r <= R; r += st) {
            const double a = rnd() * 2 * pi;
            const double px = xc + std::cos(a) * r, py = yc + std::sin(a) * r;
            xt1 = xc + std::cos(a) * 1.5 * r;
            yt1 = yc + std::sin(a) * 1.5 * r;
            const double d = dist(px - xc, py - (yc - R)) / 3;
            const int c = static_cast<int>(Int(rnd() * 9 + 1));
            blob_colour(c, s, dr, dg, db, d);
            disc(px, py, rt);
            if (K == 1) disc(px, py - R, rt);
            const double m = Int(rnd() * 3 + 1);
            if (m == 1) disc(xt1, yt1, rt);
            if (m == 1 && K == 1) disc(xt1, yt1 - R, rt);
        }
    }
}

// Draws at most sir/20 rows from the base down to the limit of next_row. xr is drawn before the
// limit test, so the row that ends the loop still uses one draw. q7 = 1 makes about half the rows
// domes, 2 four in five, 3 one in five and 4 all of them; the rest are cones.
void Form1::draw_perspective_rows() {
    layer_mark();
    const double N = Int(sir / 20);
    Row row;
    row.y0 = first_row_base(nivo, vis, q6);
    double d = 0;
    for (double r = 1; r <= N; r += 1) {
        row.xr = Int(sir * rnd());
        if (!next_row(d, row.y0, nivo, vis, sir)) break;
        bool dome = true;
        if (q7 == 1) dome = Int(2 * rnd() + 1) != 1;
        else if (q7 == 2) dome = Int(5 * rnd() + 1) != 1;
        else if (q7 == 3) dome = Int(5 * rnd() + 1) == 1;
        else if (q7 != 4) continue;  // q7 is drawn as 1..4
        if (dome) row_dome(row);
        else row_cones(row);
    }
}

// Draws a half-dome above y0 whose height grows with depth: sir = 900, y0 = 500 and nivo = 375
// give H = 93.75 x 1..1.2 and a radial step near 0.3 - 0.047 - 0.0625 = 0.19. The tint and set are
// drawn before the step check, so a dome whose step is 0 or less draws nothing but still uses
// those draws.
void Form1::row_dome(const Row& row) {
    progress_mark("*");
    rt::do_events();
    // Reseeded per dome; the counter in the seed keeps two domes of one second apart.
    rt::randomize_timer();
    double dr = 0, dg = 0, db = 0;
    const double y0 = row.y0, xr = row.xr;
    const double H = (sir / 18 + 0.35 * (y0 - nivo)) * (1 + 0.2 * rnd());
    const double st = 0.3 - H / 2000 - y0 / 8000;
    const double K = Int(rnd() * 3 + 1);
    if (K == 1) dr = Int(rnd() * 30);
    if (K == 2) dg = Int(rnd() * 30);
    if (K == 3) db = -Int(rnd() * 30);
    const int s = static_cast<int>(Int(rnd() * 7 + 1));
    if (!(st > 0)) return;
    for (double t = 0; t <= H; t += st) {
        // Angles in [pi, 2pi) give a sine of 0 or less, so every dab lies on or above y0.
        const double a = pi + pi * rnd();
        const double px = xr + std::cos(a) * t, py = y0 + std::sin(a) * t;
        xt1 = xr + std::cos(a) * 1.5 * t;
        yt1 = y0 + std::sin(a) * 1.5 * t;
        const double dd = 0.7 * dist(px - xr, py - (y0 - H));
        const int c = static_cast<int>(Int(rnd() * 9 + 1));
        re = dome_colour_sets(c, 1, s) + dr - dd;
        gr = dome_colour_sets(c, 2, s) + dg - dd;
        bl = dome_colour_sets(c, 3, s) + db - dd;
        floor_channels();
        disc(px, py, rt);
        const double m = Int(rnd() * 3 + 1);
        if (m == 1) disc(xt1, yt1, rt);
        if (m == 2) disc(px, py + H / 5, rt);
    }
}

// Draws ten cones around xr, each shifted up to sir/12 sideways and up to sir/22 upward. A cone's
// half-width shrinks linearly from W to 0 at its height Hc, and its 10 x (y0 - nivo) + 1 dabs grow
// with depth: y0 = 500, nivo = 375, sir = 900 and vis = 675 give W = 16.3, Hc from 51 to 151, and
// 1,251 dabs.
void Form1::row_cones(const Row& row) {
    progress_mark("*");
    rt::do_events();
    const double dr = 0, db = 0, dg = Int(rnd() * 40);
    const double y0 = row.y0, xr = row.xr;
    for (int j = 1; j <= 10; ++j) {
        const double ox = Int(rnd() * sir / 6 - sir / 12);
        const double oy = Int(rnd() * sir / 22 - sir / 22);
        const double W = 0.007 * sir + 0.08 * (y0 - nivo);
        const double Hc = 0.02 * vis + 0.3 * (y0 - nivo) + 0.8 * rnd() * (y0 - nivo);
        const int s = static_cast<int>(Int(rnd() * 4 + 1));
        const double last = 10 * (y0 - nivo);
        for (double i = 0; i <= last; i += 1) {
            const double h = Int(Hc * rnd());
            const double py = y0 - h;
            const double w = Int((W - W * h / Hc) * rnd());
            const double side = Int(2 * rnd() + 1);
            const double px = side == 1 ? xr + w : xr - w;
            const double dd = dist(px - xr, py - (y0 - Hc)) / 3;
            const int c = static_cast<int>(Int(rnd() * 9 + 1));
            re = cone_colour_sets(c, 1, s) + dr - dd;
            gr = cone_colour_sets(c, 2, s) + dg - dd;
            bl = cone_colour_sets(c, 3, s) + db - dd;
            floor_channels();
            disc(px + ox, py + oy, rt);
        }
    }
}

}  // namespace dunvaro
