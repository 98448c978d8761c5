// barvanivo1: the library of 240 field formulas (16 families of 15 variants) that
// turns the geometry of the current pixel into the field level `ba`.
//
// Every formula is one statement under the failure rule: when any operation of it
// fails (division by zero, ln of zero or less, sqrt of a negative number, a negative
// base with a non-whole exponent, a non-finite intermediate), nothing is stored and
// `ba` keeps the value it had on entry. Families 11 and 12 first compute `izraz` in
// a statement of its own; families 14 to 16 read the `ba` left by the previous call.
// Evaluation allocates nothing and makes no virtual call: (v1, v2) index a table of
// plain function pointers.
#pragma once

#include "colouring/colouring_state.h"
#include "platform/numeric.h"

namespace colouring {

inline constexpr int field_families = 16;   // v1 = 1 .. 16
inline constexpr int field_variants = 15;   // v2 = 1 .. 15

// The field-formula routine: no parameters besides the shared state. Reads
// `pixel_state`, `ba`, `izraz`, `v1` and `v2`; writes `ba` and, in families 11 and
// 12, `izraz`. The programs set only v1 in 1..16 and v2 in 1..15; for any other
// value nothing is evaluated and nothing changes, except that v1 = 11 or 12 with v2
// out of range still runs the family's head (the head runs on entering the family,
// before v2 picks the variant).
void barvanivo1(colouring_state& s);

// Whether the formulas of family v1 read the level `ba` that the call before left.
constexpr bool reads_level(int v1) { return v1 >= 14 && v1 <= field_families; }

// The value of field formula (v1, v2) at the state as it stands (`izraz` and `ba`
// as they are on entry), without the head of families 11/12 and without storing it.
// A failed evaluation, or a selector out of range, gives the failure marker.
rt::Real field_formula(const colouring_state& s, int v1, int v2);
// The same with every step of the formula checked: what field_formula is held to.
rt::Real field_formula_checked(const colouring_state& s, int v1, int v2);

// The head statement of family 11 or 12 (the value it would store into `izraz`);
// the failure marker for any other family.
rt::Real izraz_head(const colouring_state& s, int v1);
// The same with every step checked: what izraz_head is held to.
rt::Real izraz_head_checked(const colouring_state& s, int v1);

}  // namespace colouring
