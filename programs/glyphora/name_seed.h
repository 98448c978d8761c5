// The seed a typed text gives: equal texts, and texts with the same characters
// in another order, give equal seeds and so equal pictures.
#pragma once

#include <string>

namespace name_seed {

// Texts longer than this (in characters) are asked for again.
constexpr int kMaxLength = 100;
// The seed of the empty text.
constexpr double kEmptySeed = 4396645;

// 4396645 + L x the sum over k of (c_k + L), for the one-byte codes c_1..c_L.
double seed_of_codes(const std::string& codes);

// Resets the generator to its fixed initial state and seeds it, so every draw
// from here on depends only on the seed.
void reseed(double seed);

}  // namespace name_seed
