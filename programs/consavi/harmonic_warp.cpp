#include "programs/consavi/harmonic_warp.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/random.h"

namespace harmonic_warp {

namespace {

struct Vectors {
    double di1, di2, di3, dj1, dj2, dj3, i2, j2;
};

// The step's work after the directions advanced: it reads only r1..r3 of v. Each
// direction's sine and cosine come from one sincos, bit for bit the library's sin
// and cos.
Vectors vectors(const warp_vars& v, double fi1, double fi2, double fi3, double i, double j, double sir, double vis) {
    const double a1 = (std::sin(i / 500 * fi1) + 1) * v.r1;
    const double a2 = (std::sin(j / 500 * fi2) + 1) * v.r2;
    const double a3 = (std::sin((i + j) / 500 * fi3) + 1) * v.r3;
    double s1, c1, s2, c2, s3, c3;
    ::sincos(fi1, &s1, &c1);
    ::sincos(fi2, &s2, &c2);
    ::sincos(fi3, &s3, &c3);
    Vectors w;
    w.di1 = c1 * a1;
    w.dj1 = s1 * a1;
    w.di2 = c2 * a2;
    w.dj2 = s2 * a2;
    w.di3 = c3 * a3;
    w.dj3 = s3 * a3;
    // A picture smaller than 10 pixels has no inside; keep the point at 5 then.
    const double hi_x = std::max(5.0, sir - 5), hi_y = std::max(5.0, vis - 5);
    w.i2 = std::clamp(reflect(i + w.di1 + w.di2 + w.di3, sir), 5.0, hi_x);
    w.j2 = std::clamp(reflect(j + w.dj1 + w.dj2 + w.dj3, vis), 5.0, hi_y);
    return w;
}

void keep(warp_vars& v, const Vectors& w) {
    v.di1 = w.di1;
    v.di2 = w.di2;
    v.di3 = w.di3;
    v.dj1 = w.dj1;
    v.dj2 = w.dj2;
    v.dj3 = w.dj3;
    v.i2 = w.i2;
    v.j2 = w.j2;
}

}  // namespace

double reflect(double p, double size) {
    if (p < 5) p = std::fabs(p) + 5;
    if (p > size - 5) p = (size - 5) - (p - (size - 5));
    return p;
}

void warp_step(warp_vars& v, double i, double j, double sir, double vis) {
    v.fi1 += v.dfi1;
    v.fi2 += v.dfi2;
    v.fi3 += v.dfi3;
    keep(v, vectors(v, v.fi1, v.fi2, v.fi3, i, j, sir, vis));
}

std::optional<Row::Work::Inputs> Row::Work::lay_out(const Inputs& row, rt::Positions<Step>& positions) const {
    Inputs next = row;
    // The counter and the directions are running sums: taken here, in order, as the loop would.
    for (double c = row.start; c <= row.end; c = c + 1) {
        Step& s = positions.add();
        s.at = c;
        s.fi1 = next.fi1 += next.dfi1;
        s.fi2 = next.fi2 += next.dfi2;
        s.fi3 = next.fi3 += next.dfi3;
    }
    // The pass's rows run `other` up to the picture's far side.
    next.other = next.other + 1;
    if (next.other > (next.along == Along::j ? next.sir : next.vis)) return std::nullopt;
    return next;
}

void Row::Work::work_out(const Inputs& row, long lo, long hi, Step* at) const {
    // A step reads r1..r3 and the row's inputs.
    warp_vars v;
    v.r1 = row.r1;
    v.r2 = row.r2;
    v.r3 = row.r3;
    for (long p = lo; p < hi; ++p) {
        Step& s = at[p];
        const double i = row.along == Along::i ? s.at : row.other, j = row.along == Along::j ? s.at : row.other;
        const Vectors w = vectors(v, s.fi1, s.fi2, s.fi3, i, j, row.sir, row.vis);
        s.i2 = w.i2;
        s.j2 = w.j2;
    }
}

void Row::finish(const Step& last, warp_vars& v, Along along, double& counter, double other, double sir,
                 double vis) {
    v.fi1 = last.fi1;
    v.fi2 = last.fi2;
    v.fi3 = last.fi3;
    keep(v, vectors(v, v.fi1, v.fi2, v.fi3, along == Along::i ? last.at : other, along == Along::j ? last.at : other,
                    sir, vis));
    counter = last.at + 1;
}

void draw_warp_parameters(warp_vars& v) {
    v.fi1 = rt::rnd() * 6.283;
    v.fi2 = rt::rnd() * 6.283;
    v.fi3 = rt::rnd() * 6.283;
    v.r1 = std::floor(rt::rnd() * 50.0 + 50);
    v.r2 = std::floor(rt::rnd() * 50.0 + 50);
    v.r3 = std::floor(rt::rnd() * 50.0 + 50);
    for (double* d : {&v.dfi1, &v.dfi2, &v.dfi3}) {
        const double a = rt::rnd();
        const double b = rt::rnd();
        *d = (a * 9 + 5) / ((b * 10 + 1) * 500000);
    }
}

}  // namespace harmonic_warp
