// Float helpers of the perceptual colour models with the vector instructions'
// semantics, in every build: the float-to-int32 conversions (truncating, and
// rounding in the caller's mode), the minimum and maximum with the vector
// instructions' NaN rule, the correctly rounded reciprocal that stands in for
// the approximate one, and one fused multiply-add.
#pragma once

#include <cstdint>
#include <emmintrin.h>

#include "fused.h"

namespace vek::perceptual {

// Toward zero; NaN and values outside int32 give INT32_MIN (cvttss2si).
inline int32_t cvtt(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

// To an integer in the caller's rounding mode (nearest-even unless changed);
// NaN and values outside int32 give INT32_MIN (cvtss2si).
inline int32_t cvt(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }

// minps/maxps: when either operand is NaN (or both are zeros) the second
// operand is the result.
inline float vmin(float a, float b) { return a < b ? a : b; }
inline float vmax(float a, float b) { return a > b ? a : b; }

// The reciprocal wherever a form uses the approximate one: correctly rounded,
// so every build gives the same bits.
inline float rcp(float x) { return 1.0f / x; }

// a*b + c with one rounding, in every build.
inline float fma(float a, float b, float c) { return fusedMulAdd(a, b, c); }

}  // namespace vek::perceptual
