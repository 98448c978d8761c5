// Values for the tests that hold an unchecked form of some maths to its form with
// every step checked: picks that make steps fail (0 and -0, subnormals, magnitudes
// whose products or sums overflow, the largest doubles), small numbers, and
// magnitudes over the whole range of either sign.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

namespace test_values {

class failing_values {
public:
    explicit failing_values(uint64_t seed) : gen_(seed) {}
    double operator()() {
        static constexpr double picks[] = {0,     -0.0,    1e-310, -1e-310, 1e-300, 1e-160, -1e-160, 1e160,
                                           1e300, -1e300, std::numeric_limits<double>::max(), 1.7e308, 0.5,
                                           1,     -1,      2,      -2.5,    3,      -3,     255,     300,   710};
        const uint64_t kind = gen_() % 3;
        if (kind == 0) return picks[gen_() % std::size(picks)];
        const double u = std::ldexp(static_cast<double>(gen_() >> 11), -53);
        if (kind == 1) return 20 * u - 10;
        return (gen_() % 2 ? 1 : -1) * std::exp(1400 * u - 700);
    }
    // A draw of the same generator, for the tests' other choices.
    uint64_t draw() { return gen_(); }

private:
    std::mt19937_64 gen_;
};

}  // namespace test_values
