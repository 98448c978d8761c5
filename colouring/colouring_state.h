// The fields through which the field-pattern engine and the pixel colouring
// engine talk. Nothing is passed as an argument: both sides read and write these
// fields, which keep their values from pixel to pixel and picture to picture.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace colouring {

// Picture geometry, set before the first pixel of a picture.
struct picture_geometry {
    int32_t sir = 0, vis = 0;        // picture size in pixels
    double osx = 0, osy = 0;         // model window size
    int32_t zamikx = 0, zamiky = 0;  // offset of the picture on the canvas
    int32_t sir0 = 0, vis0 = 0;      // clip limits of the painting
};

// One visited pixel and its geometry relative to the six field centres (3..8).
struct pixel_state {
    int32_t i = 0, j = 0;
    double x = 0, y = 0;
    double dx3 = 0, dx4 = 0, dx5 = 0, dx6 = 0, dx7 = 0, dx8 = 0;
    double dy3 = 0, dy4 = 0, dy5 = 0, dy6 = 0, dy7 = 0, dy8 = 0;
    double r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0, r8 = 0;
    double fi3 = 0, fi4 = 0, fi5 = 0, fi6 = 0, fi7 = 0, fi8 = 0;
    double rmin = 0, rmax = 0;
    double ob67 = 0;
    int32_t v1 = 0, v2 = 0;  // field formula family and variant
};

// Colouring choices, drawn once per picture (ib at start-up).
struct colour_params {
    int32_t barve = 0, tip = 0, negativ = 0;
    int32_t nb1 = 0, nb2 = 0, nb3 = 0, nb4 = 0, nbx = 0;
    double ba1 = 0, fba2 = 0;
    double f1 = 0, f2 = 0, f3 = 0;
    int32_t fak = 0, fak1 = 0, fak2 = 0;
    int32_t frgb02 = 0, frgb03 = 0;
    double f06 = 0, f09 = 0;
    int32_t re0 = 0, gr0 = 0, bl0 = 0;
    int32_t rex = 0, grx = 0, blx = 0;
    double remin = 0, grmin = 0, blmin = 0;
    double remax = 0, grmax = 0, blmax = 0;
    double bamax = 0;
    double fre = 0, fgr = 0, fbl = 0;
    double m1 = 0, m2 = 0;
    int32_t baza = 0;
    int32_t dre = 0, dgr = 0, dbl = 0;
    int32_t krgb = 0;
    int32_t ib = 0;
};

// Lattice palettes (rows 1..N hold red, green, blue in columns 1..3), picks and
// grey steps. Indices start at 0; bounds are inclusive, hence the +1 sizes.
struct colour_tables {
    int16_t palette27[28][4] = {};
    int16_t palette64[65][4] = {};
    int16_t palette125[126][4] = {};
    int16_t palette216[217][4] = {};
    int16_t palette343[344][4] = {};
    int16_t qb_colour_picks[17] = {};
    double palette27_picks[28] = {};
    double palette64_picks[65] = {};
    double palette125_picks[126] = {};
    double palette216_picks[217] = {};
    int16_t palette343_picks[17] = {};
    double grey_steps1[65] = {};
    double grey_steps2[65] = {};
    int16_t grey_steps3[65] = {};
};

// Working fields of barvanivo2 (all real) and izraz, the working field of barvanivo1.
struct colour_scratch {
    double bax = 0, bay = 0, baz = 0, baw = 0, bb = 0;
    double k = 0, k1 = 0, k2 = 0, k3 = 0;
    double re = 0, gr = 0, bl = 0;
    double ree = 0, grr = 0, bll = 0;
    double res = 0, grs = 0, bls = 0;
    double max = 0, f = 0, pix = 0, rr = 0, typ = 0, ba2 = 0, ba3 = 0;
    double ob34 = 0;
    double izraz = 0;
};

// Everything the two engines share; a program holds one of these as window state.
struct colouring_state : picture_geometry, pixel_state, colour_params, colour_tables, colour_scratch {
    double ba = 0;  // the field level, carried from pixel to pixel
};

// What a pixel's level and colouring write, and so what a later pixel's may read
// of it: the working fields, the level and ba1 (channel variant 17 keeps a factor
// there). The rest of the state is the pixel's own geometry or fixed for the picture.
struct carried_fields {
    colour_scratch scratch;
    double ba = 0, ba1 = 0;
};
inline carried_fields carried(const colouring_state& s) { return {s, s.ba, s.ba1}; }
inline void set_carried(colouring_state& s, const carried_fields& c) {
    static_cast<colour_scratch&>(s) = c.scratch;
    s.ba = c.ba;
    s.ba1 = c.ba1;
}
// Whether s carries exactly these values: equal to the bit, since a -0 or a NaN
// left where the other holds 0 or another NaN is another input.
inline bool same_carried(const colouring_state& s, const carried_fields& c) {
    static_assert(sizeof(colour_scratch) % sizeof(double) == 0, "colour_scratch holds doubles only");
    return std::memcmp(static_cast<const colour_scratch*>(&s), &c.scratch, sizeof(colour_scratch)) == 0 &&
           std::bit_cast<uint64_t>(s.ba) == std::bit_cast<uint64_t>(c.ba) &&
           std::bit_cast<uint64_t>(s.ba1) == std::bit_cast<uint64_t>(c.ba1);
}

}  // namespace colouring
