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

// About three sines and three sincos a step.
constexpr double kStepNs = 80;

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

long Row::compute(const warp_vars& v, Along along, double start, double end, double other, double sir, double vis) {
    // The counter and the directions are running sums: taken here, in order, as the loop would.
    at_.clear();
    fi1_.clear();
    fi2_.clear();
    fi3_.clear();
    double f1 = v.fi1, f2 = v.fi2, f3 = v.fi3;
    for (double c = start; c <= end; c = c + 1) {
        at_.push_back(c);
        fi1_.push_back(f1 += v.dfi1);
        fi2_.push_back(f2 += v.dfi2);
        fi3_.push_back(f3 += v.dfi3);
    }
    const long n = static_cast<long>(at_.size());
    i2_.resize(n);
    j2_.resize(n);
    rt::parallel_for_each(0, n, rt::chunk_for_cost(kStepNs), [&](long p) {
        const double i = along == Along::i ? at_[p] : other, j = along == Along::j ? at_[p] : other;
        const Vectors w = vectors(v, fi1_[p], fi2_[p], fi3_[p], i, j, sir, vis);
        i2_[p] = w.i2;
        j2_[p] = w.j2;
    });
    return n;
}

void Row::finish(warp_vars& v, Along along, double& counter, double start, long n, double other, double sir,
                 double vis) {
    if (n == 0) {
        counter = start;
        return;
    }
    v.fi1 = fi1_[n - 1];
    v.fi2 = fi2_[n - 1];
    v.fi3 = fi3_[n - 1];
    const double last = at_[n - 1];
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
