/*
 * Turns a text's byte codes into a seed and restarts the shared generator from it, so one seed
 * always replays the same draws.
 */
#include "programs/glyphora/name_seed.h"

#include "platform/random.h"

namespace name_seed {

double seed_of_codes(const std::string& codes) {
    const double length = static_cast<double>(codes.size());
    double sum = 0;
    for (const unsigned char c : codes) sum += c + length;
    // For the one-byte text "A" (code 65): L is 1 and sum is 66, so the seed is kEmptySeed + 66.
    return kEmptySeed + length * sum;
}

void reseed(double seed) {
    rt::rng().reset();
    rt::randomize(seed);
}

}  // namespace name_seed
