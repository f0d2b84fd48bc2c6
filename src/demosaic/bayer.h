// What every demosaicing function shares: the local pattern of a pixel, the
// colour of a site, and sample access that allows any byte address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vek_internal.h"

namespace vek {

// The local pattern at (x, y) of an image whose pixel (0, 0) has `pattern`:
// exclusive-or 2 when x is odd, then exclusive-or 3 when y is odd.
inline int32_t localPattern(int32_t pattern, int64_t x, int64_t y) {
    return pattern ^ ((x & 1) ? 2 : 0) ^ ((y & 1) ? 3 : 0);
}

// The same rule as a table, one row per pattern, indexed by
// (x mod 2) + 2 * (y mod 2).
inline constexpr int32_t kLocalPatternTable[4][4] = {
    {0, 2, 3, 1}, {1, 3, 2, 0}, {2, 0, 1, 3}, {3, 1, 0, 2}};

inline bool badPattern(int32_t pattern) { return pattern < 0 || pattern > 3; }

// Colour of a site with local pattern lp: 0 blue, 1 red, 2 and 3 green.
inline bool isGreenSite(int32_t lp) { return lp >= 2; }

// The address `bytes` bytes after p.
template <class T>
inline SamplePtr<T> byteOffset(SamplePtr<T> p, ptrdiff_t bytes) {
    return p.byteOffset(bytes);
}

// A sample address that is already kept as bytes.
template <class T>
inline SamplePtr<T> samples(SamplePtr<T> p) {
    return p;
}

template <class T>
inline constexpr int32_t kSampleMax = T(~T(0));

}  // namespace vek
