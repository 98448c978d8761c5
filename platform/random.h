// The program's random generator. rnd() gives single-precision values in [0, 1)
// with 24-bit granularity. reset() then randomize(n) gives a sequence that depends
// only on n, so a text always gives the same picture.
#pragma once

#include <cstdint>

namespace rt {

class Random {
public:
    Random() { reset(); }
    float rnd();
    // Mixes the seed into the current state (like reseeding without a reset).
    void randomize(double seed);
    // Seeds from the clock: seconds since midnight with their fraction, mixed with a
    // high-resolution counter so two pictures started in one second differ.
    void randomize_timer();
    void reset();
    uint64_t state() const { return s_; }

private:
    uint64_t s_ = 0;
};

// One generator per program.
Random& rng();
inline float rnd() { return rng().rnd(); }
inline void randomize(double seed) { rng().randomize(seed); }
inline void randomize_timer() { rng().randomize_timer(); }

}  // namespace rt
