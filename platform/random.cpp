#include "platform/random.h"

#include <chrono>
#include <cstring>

#include "platform/clock.h"

namespace rt {

namespace {
uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
constexpr uint64_t kInitial = 0x5eed5eed12345678ULL;
}  // namespace

void Random::reset() { s_ = kInitial; }

float Random::rnd() {
    s_ += 0x9e3779b97f4a7c15ULL;  // splitmix64 step
    const uint64_t z = mix64(s_);
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void Random::randomize(double seed) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    const double s = seed == 0.0 ? 0.0 : seed;  // -0 and +0 seed alike
    std::memcpy(&bits, &s, sizeof bits);
    s_ = mix64(s_ ^ mix64(bits + 0x632be59bd9b4e019ULL));
}

void Random::randomize_timer() {
    const uint64_t counter = ticks();
    randomize(seconds_since_midnight());
    s_ = mix64(s_ ^ counter);
}

Random& rng() {
    static Random generator;
    return generator;
}

}  // namespace rt
