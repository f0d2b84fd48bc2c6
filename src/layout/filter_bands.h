// The band scaffolding of the filtered conversions that work in horizontal
// bands: which routine a slicePosition selects, and the rounded and
// truncated forms shared by them.
#pragma once

#include <cstdint>

namespace vek::layout {

inline constexpr int kSliceTop = 1, kSliceMiddle = 4, kSliceBottom = 16;
inline constexpr int kSliceWholeBits = kSliceTop | kSliceMiddle | kSliceBottom;

enum class Slice { Top, Middle, Bottom, Whole, None };

// Exactly 1, 4 or 16 select a band; any other value with the bits 1, 4 and
// 16 all set (21, 0x7FFFFFFF, -1) the whole image; everything else nothing.
constexpr Slice sliceOf(int slicePosition) {
    if (slicePosition == kSliceTop) return Slice::Top;
    if (slicePosition == kSliceMiddle) return Slice::Middle;
    if (slicePosition == kSliceBottom) return Slice::Bottom;
    if ((slicePosition & kSliceWholeBits) == kSliceWholeBits) return Slice::Whole;
    return Slice::None;
}

// --- per-pixel forms ---------------------------------------------------------------
inline uint8_t avg(unsigned a, unsigned b) { return uint8_t((a + b + 1) >> 1); }
// Luma with a row above (u) and below (d).
inline uint8_t interiorRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(c, u), avg(c, d)); }
inline uint8_t crossRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(u, d), c); }
inline uint8_t interiorTruncated(unsigned u, unsigned c, unsigned d) { return uint8_t((u + 2 * c + d) >> 2); }
// Luma of the image's first or last row, n its one neighbour.
inline uint8_t edgeRounded(unsigned c, unsigned n) { return avg(c, avg(c, n)); }
inline uint8_t edgeTruncated(unsigned c, unsigned n) { return uint8_t((3 * c + n) >> 2); }
// Chroma of two rows.
inline uint8_t meanRounded(unsigned p, unsigned q) { return avg(p, q); }
inline uint8_t meanTruncated(unsigned p, unsigned q) { return uint8_t((p + q) >> 1); }

}  // namespace vek::layout
