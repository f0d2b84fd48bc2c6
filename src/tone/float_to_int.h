// The clamp-first conversion of a float (or double) to an integer sample:
// the value is first limited to [lo, hi] in floating point, a NaN giving lo,
// and only then converted, so no conversion ever sees a value out of range.
// For every finite value the result equals converting first and saturating
// after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vec_tone.h"

namespace vek::tone {

template <class F>
inline F clampFirst(F v, F lo, F hi) {
    if (!(v >= lo)) return lo;  // below the range, or NaN
    return v > hi ? hi : v;
}

// Nearest integer in the current rounding mode.
inline int32_t clampRound(float v, float lo, float hi) { return cvtRound(clampFirst(v, lo, hi)); }
// Toward zero.
inline int32_t clampTrunc(float v, float lo, float hi) { return cvtTrunc(clampFirst(v, lo, hi)); }
inline int32_t clampTrunc(double v, double lo, double hi) { return cvtTrunc(clampFirst(v, lo, hi)); }

// Memory access to samples at any byte address.
template <class T>
inline T loadAt(const void* p, ptrdiff_t i) {
    T v;
    std::memcpy(&v, static_cast<const char*>(p) + i * ptrdiff_t(sizeof(T)), sizeof(T));
    return v;
}
template <class T>
inline void storeAt(void* p, ptrdiff_t i, T v) {
    std::memcpy(static_cast<char*>(p) + i * ptrdiff_t(sizeof(T)), &v, sizeof(T));
}

}  // namespace vek::tone
