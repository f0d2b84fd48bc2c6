// When the layout routines stream: pure functions of the rounded size, the
// steps and the destination addresses, decided once per call.  Every product
// is formed in 64 bits, so that no size or step sum wraps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::layout {

inline constexpr int64_t kStreamTraffic = 0x80000;       // bytes of steps times rows
inline constexpr int64_t kStreamTraffic411 = 0x180000;   // bytes moved by packed to two-plane 4:1:1
inline constexpr int64_t kStreamRowCopyPixels = 348603;  // luma pixels from which the row copy streams
inline constexpr int64_t kStreamRowCopyAbove = 0x80000;  // luma pixels above which 4:2:2 planes to 4:1:1 stream

inline bool multipleOf(const void* p, int64_t k) { return reinterpret_cast<uintptr_t>(p) % uint64_t(k) == 0; }
inline bool multipleOf(int64_t v, int64_t k) { return v % k == 0; }

// Packed YCbCr to YCrCb (both packed): destination and its step 16-byte
// multiples, (srcStep + dstStep) x h above 0x80000.
inline bool streamPackedSwap(int32_t srcStep, const void* pDst, int32_t dstStep, int32_t h) {
    return multipleOf(pDst, 16) && multipleOf(dstStep, 16) && (int64_t(srcStep) + dstStep) * h > kStreamTraffic;
}

// Planes to a packed destination (4:2:2 planes to YCrCb, 4:1:1 planes to
// packed 4:2:2): destination and step multiples of `align`, the sum of the
// three source steps and the destination step, times the rows, above
// 0x80000.
inline bool streamPlanesToPacked(const int32_t srcStep[3], const void* pDst, int32_t dstStep, int32_t rows,
                                 int64_t align) {
    return multipleOf(pDst, align) && multipleOf(dstStep, align) &&
           (int64_t(srcStep[0]) + srcStep[1] + srcStep[2] + dstStep) * rows > kStreamTraffic;
}

// Two-plane 4:1:1 to packed 4:2:2: as above with the luma and chroma-pair
// source steps.
inline bool streamPairsToPacked(int32_t srcYStep, int32_t srcCbCrStep, const void* pDst, int32_t dstStep,
                                int32_t rows) {
    return multipleOf(pDst, 16) && multipleOf(dstStep, 16) &&
           (int64_t(srcYStep) + srcCbCrStep + dstStep) * rows > kStreamTraffic;
}

// Packed 4:2:2 to two-plane 4:1:1: both destination planes and steps 16-byte
// multiples and the bytes moved, (3w + w/2) x h, above 0x180000.
inline bool streamPackedTo411Pairs(const void* pDstY, int32_t dstYStep, const void* pDstCbCr, int32_t dstCbCrStep,
                                   int32_t w, int32_t h) {
    return multipleOf(pDstY, 16) && multipleOf(dstYStep, 16) && multipleOf(pDstCbCr, 16) &&
           multipleOf(dstCbCrStep, 16) && (3 * int64_t(w) + w / 2) * h > kStreamTraffic411;
}

// The row copy of luma planes: from w x h >= 348603 on, or, for 4:2:2
// planes to 4:1:1 planes, above 0x80000.
inline int streamRowCopyFrom(int32_t w, int32_t h) { return int64_t(w) * h >= kStreamRowCopyPixels; }
inline int streamRowCopyAbove(int32_t w, int32_t h) { return int64_t(w) * h > kStreamRowCopyAbove; }

}  // namespace vek::layout
