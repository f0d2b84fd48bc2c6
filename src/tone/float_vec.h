// Float-vector routines of the float gamma functions: fill, subtract and add
// a constant, copy.  Internal services: nothing here is exported.  Lengths
// are counts of floats; source and destination may be the same vector.
#pragma once

#include <cstdint>

#include "cache_size.h"
#include "vekdx.h"

namespace vek {

// -8 for a null pDst, -6 for len below 1, else 0.  Above 2 MiB the large
// kernel, which streams only for a 4-byte-aligned vector larger than the
// largest cache (a query that returns 0 with a positive size).
vekStatus vekVecFill_32f(float val, float* pDst, int len);
vekStatus vekVecFillWith_32f(float val, float* pDst, int len, CacheSizeQuery query);
// -8 for a null pSrc, then pDst; -6 for len below 1.  A val that compares
// equal to 0 copies bit for bit; otherwise one rounded operation per value.
vekStatus vekVecSubConst_32f(const float* pSrc, float val, float* pDst, int len);
vekStatus vekVecAddConst_32f(const float* pSrc, float val, float* pDst, int len);
// -8, then -6; pSrc == pDst returns 0 at once; otherwise vekVecCopy_8u in
// chunks of at most 2147483616 bytes.
vekStatus vekVecCopy_32f(const float* pSrc, float* pDst, int len);

// The fill kernels (no checks; len at least 1).  Both return pDst.
inline constexpr int64_t kFillLargeAbove = 2097152;  // bytes
bool fillLargeStreams(const float* pDst, int len, CacheSizeQuery query);
float* vekFillLarge_32f(float val, float* pDst, int len, CacheSizeQuery query = vekGetMaxCacheSizeB);
float* vekFillCached_32f(float val, float* pDst, int len);

}  // namespace vek
