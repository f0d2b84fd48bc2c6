// The cache-aware plane and byte copies that other families call.  Internal
// services: nothing here is exported.
//
// Both copies choose, per call, between ordinary and streaming stores and
// between forward and backward copying, from the size of the copy, the
// alignment of the addresses and steps, the offsets of the two addresses in
// their 4096-byte pages and the size of the largest processor cache.  The
// copied bytes are the same on every path.  Source and destination must not
// overlap, except that a source equal to the destination (same address, same
// step) leaves the bytes as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cache_size.h"
#include "vekdx.h"

namespace vek {

// --- entry points ----------------------------------------------------------

// Copies a rectangle of roiSize.width bytes by roiSize.height rows.  -8 for a
// null pSrc or pDst, -6 for a width or height below 1, else 0.  Any step is
// accepted: a negative step walks upwards, a zero step repeats a row.
vekStatus vekiCopyPlane_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                               vekiRoiSize roiSize);

// Copies len contiguous bytes.  -8 for a null pSrc or pDst, -6 for a len
// below 1, else 0.
vekStatus vekVecCopy_8u(const void* pSrc, void* pDst, int len);

// --- limits that steer the choice of path ----------------------------------

inline constexpr int64_t kCopyPlaneAlwaysStreamAbove = 2147483647;  // rows of 512+ bytes
inline constexpr int kCopyNarrowBelow = 512;                        // narrow-row kernel
inline constexpr int64_t kCopyPlaneCachedUpTo = 3145728;            // no cache query
inline constexpr int64_t kCopyLargeCachedUpTo = 4194304;            // no cache query
inline constexpr ptrdiff_t kCopyShortBelow = 32768;                 // short copy
inline constexpr ptrdiff_t kCopyBackwardWindow = 160;               // page-offset distance
inline constexpr ptrdiff_t kCopyPiecesBelow = 256;                  // short copy: pieces only
inline constexpr ptrdiff_t kCopyFromEndFrom = 16384;                // short copy: from the end

// --- plane copy ------------------------------------------------------------

enum class PlanePath {
    Contiguous,     // one contiguous run through vekCopyLarge_8u
    Narrow,         // vekCopyRowsNarrow_8u
    Aligned,        // vekCopyRowsAligned_8u
    Unaligned,      // vekCopyRowsUnaligned_8u
    Backward,       // vekCopyRowsBackward_8u
    StreamAligned,  // vekCopyRowsStreamAligned_8u, then a store fence
    Stream,         // vekCopyRowsStream_8u, then a store fence
};

// The path of a plane copy (width, height at least 1).  Calls `query` only
// for regions of more than 3145728 and at most 2147483647 bytes whose rows
// are 512 bytes or wider and not contiguous.
PlanePath choosePlanePath(const uint8_t* pSrc, int srcStep, const uint8_t* pDst, int dstStep,
                          int width, int height, CacheSizeQuery query);

// Copies the plane along `path`; `query` serves the contiguous path's large
// copy.
void runPlanePath(PlanePath path, const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                  int width, int height, CacheSizeQuery query);

// choosePlanePath then runPlanePath.
void vekCopyPlaneDispatch_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                             int width, int height,
                             CacheSizeQuery query = vekGetMaxCacheSizeB);

// Row kernels.  Rows advance by the sign-extended steps.  Narrow: widths 1 to
// 511.  The others: widths of 512 or more; Aligned and Backward need dstStep,
// the destination and the width to be multiples of 32 (Backward also equal
// steps), StreamAligned dstStep and the destination multiples of 64 and the
// width a multiple of 32.  The streaming kernels leave the fence to their
// caller.  Every kernel writes only the first `width` bytes of each row.
void vekCopyRowsNarrow_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                          int height);
void vekCopyRowsAligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                           int height);
void vekCopyRowsUnaligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                             int width, int height);
void vekCopyRowsBackward_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                            int width, int height);
void vekCopyRowsStreamAligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                 int width, int height);
void vekCopyRowsStream_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                          int height);

// --- byte copy -------------------------------------------------------------

enum class LargePath {
    Short,     // vekCopyShort_8u
    Stream,    // head and tail by vekCopyShort_8u, vekCopyStreamBlocks_8u, store fence
    Backward,  // tail, vekCopyBackwardBlocks_8u, head
    Forward,   // vekCopyForward_8u
};

// The path of a large copy (len at least 1).  Calls `query` only when len is
// above 4194304.
LargePath chooseLargePath(const void* pSrc, const void* pDst, ptrdiff_t len, CacheSizeQuery query);

// Copies len bytes along `path`; returns pDst.
void* runLargePath(LargePath path, const void* pSrc, void* pDst, ptrdiff_t len);

// chooseLargePath then runLargePath; returns pDst.
void* vekCopyLarge_8u(const void* pSrc, void* pDst, ptrdiff_t len,
                      CacheSizeQuery query = vekGetMaxCacheSizeB);

// Byte kernels.  Short: n at least 1, returns pDst.  Forward: string moves in
// the widest unit the common alignment allows, for any n of at least 8 (the
// large copy uses it from 32768 bytes on); a set direction flag is cleared
// for the copy and set again.  StreamBlocks and BackwardBlocks: n a positive
// multiple of 64 and a 64-byte-aligned destination; StreamBlocks leaves the
// fence to its caller.
void* vekCopyShort_8u(const void* pSrc, void* pDst, ptrdiff_t n);
void vekCopyForward_8u(const void* pSrc, void* pDst, ptrdiff_t n);
void vekCopyStreamBlocks_8u(const void* pSrc, void* pDst, ptrdiff_t n);
void vekCopyBackwardBlocks_8u(const void* pSrc, void* pDst, ptrdiff_t n);

}  // namespace vek
