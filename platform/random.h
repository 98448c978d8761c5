// The program's random generator. rnd() gives single-precision values in [0, 1)
// with 24-bit granularity. reset() then randomize(n) gives a sequence that depends
// only on n, so a text always gives the same picture.
#pragma once

#include <cstdint>

namespace rt {

class Random {
public:
    Random() { reset(); }
    // Inline: figures that walk take dozens of draws a position.
    float rnd() { return to_unit(next24()); }
    // floor(double(rnd()) * span) for a whole span in 1..2^29, taking one draw:
    // the draw's 24 bits times span fit a double, so the product is exact and its
    // floor is a shift.
    int below(int span) { return static_cast<int>((next24() * static_cast<uint64_t>(span)) >> 24); }
    // Mixes the seed into the current state (like reseeding without a reset).
    void randomize(double seed);
    // Seeds from the clock: seconds since midnight with their fraction, mixed with a
    // high-resolution counter so two pictures started in one second differ.
    void randomize_timer();
    void reset();
    uint64_t state() const { return s_; }
    // A draw only adds a constant to the state, so the state n draws on is known
    // without drawing: a loop can pass over the draws it makes later, elsewhere,
    // and come back to them with set_state.
    static uint64_t state_after(uint64_t state, uint64_t draws) { return state + draws * kStep; }
    void set_state(uint64_t state) { s_ = state; }
    // out[k] = below(span) of the k-th of `count` draws taken from `state`, as a
    // generator set to it would give them; several draws at once where the
    // machine has the lanes for it.
    static void below_draws(uint64_t state, int span, int* out, int count);
    // The draw rnd() gives `n` draws on from `state` (n >= 1), without drawing the
    // ones between: a loop of them has no chain from one to the next.
    static float rnd_after(uint64_t state, uint64_t n) { return to_unit(mix64(state_after(state, n)) >> 40); }

private:
    static void below_draws_scalar(uint64_t state, int span, int* out, int count);
    static void below_draws_avx512(uint64_t state, int span, int* out, int count);
    static constexpr uint64_t kStep = 0x9e3779b97f4a7c15ULL;
    static constexpr uint64_t kMix1 = 0xbf58476d1ce4e5b9ULL, kMix2 = 0x94d049bb133111ebULL;
    static uint64_t mix64(uint64_t z) {
        z = (z ^ (z >> 30)) * kMix1;
        z = (z ^ (z >> 27)) * kMix2;
        return z ^ (z >> 31);
    }
    static float to_unit(uint64_t bits24) { return static_cast<float>(bits24) * (1.0f / 16777216.0f); }
    uint64_t next24() {
        s_ += kStep;  // splitmix64 step
        return mix64(s_) >> 40;
    }
    uint64_t s_ = 0;
};

// One generator per program.
Random& rng();
inline float rnd() { return rng().rnd(); }
inline void randomize(double seed) { rng().randomize(seed); }
inline void randomize_timer() { rng().randomize_timer(); }

}  // namespace rt
