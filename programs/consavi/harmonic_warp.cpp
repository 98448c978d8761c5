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

void Row::Group::lay_out(const Key& key, int most) {
    // The pass's rows run `other` up to the picture's far side; none is laid out past it.
    const double last = key.along == Along::j ? key.sir : key.vis;
    const int rows = key.other >= last ? 1 : static_cast<int>(std::min<double>(most, std::floor(last - key.other) + 1));
    keys.clear();
    first.clear();
    at.clear();
    other.clear();
    fi1.clear();
    fi2.clear();
    fi3.clear();
    Key k = key;
    for (int r = 0; r < rows; ++r) {
        keys.push_back(k);
        first.push_back(static_cast<long>(at.size()));
        // The counter and the directions are running sums: taken here, in order, as the loop would.
        for (double c = k.start; c <= k.end; c = c + 1) {
            at.push_back(c);
            other.push_back(k.other);
            fi1.push_back(k.fi1 += k.dfi1);
            fi2.push_back(k.fi2 += k.dfi2);
            fi3.push_back(k.fi3 += k.dfi3);
        }
        k.other = k.other + 1;
    }
    first.push_back(static_cast<long>(at.size()));
    i2.resize(at.size());
    j2.resize(at.size());
}

void Row::Group::compute(long lo, long hi) {
    // A step reads r1..r3 and the row's inputs, all in the row's key.
    for (long r = static_cast<long>(std::upper_bound(first.begin(), first.end(), lo) - first.begin()) - 1; lo < hi;
         ++r) {
        const Key& k = keys[r];
        warp_vars v;
        v.r1 = k.r1;
        v.r2 = k.r2;
        v.r3 = k.r3;
        for (const long end = std::min(hi, first[r + 1]); lo < end; ++lo) {
            const double i = k.along == Along::i ? at[lo] : other[lo], j = k.along == Along::j ? at[lo] : other[lo];
            const Vectors w = vectors(v, fi1[lo], fi2[lo], fi3[lo], i, j, k.sir, k.vis);
            i2[lo] = w.i2;
            j2[lo] = w.j2;
        }
    }
}

std::optional<Row::Key> Row::Group::after() const {
    Key next = keys.back();
    next.other = next.other + 1;
    if (first.back() > first[first.size() - 2]) {
        next.fi1 = fi1.back();
        next.fi2 = fi2.back();
        next.fi3 = fi3.back();
    }
    if (next.other > (next.along == Along::j ? next.sir : next.vis)) return std::nullopt;
    return next;
}

void Row::finish(const Group& g, long row, warp_vars& v, Along along, double& counter, double start, double other,
                 double sir, double vis) {
    const long lo = g.first[row], hi = g.first[row + 1];
    if (hi == lo) {
        counter = start;
        return;
    }
    v.fi1 = g.fi1[hi - 1];
    v.fi2 = g.fi2[hi - 1];
    v.fi3 = g.fi3[hi - 1];
    const double last = g.at[hi - 1];
    keep(v, vectors(v, v.fi1, v.fi2, v.fi3, along == Along::i ? last : other, along == Along::j ? last : other, sir,
                    vis));
    counter = last + 1;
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
