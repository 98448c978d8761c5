/*
 * Holds the out-of-line parts of the shared splitmix64 generator: seeding from a number or from
 * the clock, a batch of bounded draws that takes the vector path where the processor has the
 * lanes, and the single program-wide instance.
 */
#include "platform/random.h"

#include <chrono>
#include <cstring>

#include "platform/clock.h"
#include "platform/lanes.h"

namespace rt {

namespace {
constexpr uint64_t kInitial = 0x5eed5eed12345678ULL;
}  // namespace

void Random::reset() { s_ = kInitial; }

void Random::randomize(double seed) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    const double s = seed == 0.0 ? 0.0 : seed;  // -0 and +0 seed alike
    std::memcpy(&bits, &s, sizeof bits);
    s_ = mix64(s_ ^ mix64(bits + 0x632be59bd9b4e019ULL));
}

void Random::randomize_timer() {
    const uint64_t counter = ticks();
    // This mixes into the state already there instead of resetting, and the counter read first
    // then separates runs that start at the same clock reading.
    randomize(seconds_since_midnight());
    s_ = mix64(s_ ^ counter);
}

void Random::below_draws_scalar(uint64_t state, int span, int* out, int count) {
    Random g;
    g.set_state(state);
    for (int k = 0; k < count; ++k) out[k] = g.below(span);
}

void Random::below_draws(uint64_t state, int span, int* out, int count) {
    // Both paths take the k-th draw from state plus (k + 1) steps, so the batch matches what a
    // generator set to this state would draw.
    if (lanes_at_least(Lanes::avx512)) below_draws_avx512(state, span, out, count);
    else below_draws_scalar(state, span, out, count);
}

Random& rng() {
    static Random generator;
    return generator;
}

}  // namespace rt
