// Point multiplication and affine conversion on P-256 and P-384 over fields
// of 64-bit limbs: k·G through a table of the generator's multiples built
// once, k·P through signed windows, both constant-time in the scalar. The
// curve code takes these first and falls back on its general code when they
// answer −1.
#pragma once

#include <cstddef>

#include "ecgroup.h"

// r = g_scalar·G + Σ scalars[i]·points[i] (at most one point), as
// EcWnafMul computes it; −1 when the group is not P-256 or P-384 with its
// standard parameters, or when an operand has a shape this code leaves to
// the general one (a negative or oversized scalar, coordinates outside
// [0, p), no scalar that is not zero, no generator).
int EcFastMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, size_t num,
              const EcPoint* points[], const BigNum* scalars[]);

// The affine x and y (either may be null) of a point that is not at
// infinity, with the inverse of Z taken in constant time; −1 when the
// group's field is not P-256's or P-384's, or the coordinates are not
// reduced.
int EcFastGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y);
