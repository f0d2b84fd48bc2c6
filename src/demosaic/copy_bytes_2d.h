// The two-dimensional byte copy with 64-bit sizes and steps.  An internal
// service despite its prefix: not exported.
#pragma once

#include <cstdint>

#include "vekdx.h"

namespace vek {

// The largest piece handed to the one-dimensional copy.
inline constexpr int64_t kCopyPieceBytes = int64_t(1) << 30;

// The one-dimensional copy that serves each piece (vekVecCopy_8u in the
// library; tests pass a recorder).
using CopyPieceFn = vekStatus (*)(const void* pSrc, void* pDst, int len);

// Copies pSize[1] rows of pSize[0] bytes; row r starts at pSrc + r * srcStep
// and pDst + r * dstStep.  -8 for a null pSrc or pDst (pSize not read), then
// for a null pSize; -6 for a width, then a height, below 1; else 0.  A row
// wider than 2^30 bytes goes in consecutive pieces of at most 2^30 bytes.
vekStatus vekiCopyBytes2D_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst, int64_t dstStep,
                            const int64_t* pSize);

// The same with the piece copy given.
vekStatus copyBytes2DWith(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst, int64_t dstStep,
                          const int64_t* pSize, CopyPieceFn copy);

}  // namespace vek
