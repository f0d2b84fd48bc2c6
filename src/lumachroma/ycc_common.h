// Pieces shared by the two YCC directions: the checks and row loop, the
// rounding and truncating conversions of the scalar forms, and the AVX-512
// loads and stores that separate interleaved pixels into one vector per
// channel and put them back: 32-bit lanes of 16 pixels for 16-bit and float
// samples, bytes of 64 pixels for 8-bit samples.
#pragma once


#include <cstddef>
#include <cstdint>

#include "vec.h"
#include "vek_internal.h"

namespace vek::ycc {

// A step in bytes acts as the next lower multiple of the sample size
// (toward minus infinity: a 16-bit step of -1001 advances -1002 bytes).
template <class T>
inline ptrdiff_t wholeSampleStep(int32_t step) {
    return static_cast<ptrdiff_t>(step) & -static_cast<ptrdiff_t>(sizeof(T));
}

// Checks in their order, then hands every row to `kernel(src, dst, width)`.
// Row offsets are 64-bit products of the row index and the rounded step.
template <class T, class Kernel>
inline vekStatus convertRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roiSize,
                             Kernel kernel) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t s = wholeSampleStep<T>(srcStep), d = wholeSampleStep<T>(dstStep);
    forEachRow(roiSize.height, [&](ptrdiff_t y) { kernel(rowPtr(pSrc, s, y), rowPtr(pDst, d, y), roiSize.width); });
    return vekStatusOk;
}

// rnd(x): conversion with the rounding mode in force (cvtss2si); trunc(x):
// conversion toward zero (cvttss2si).
using v::roundToInt;
using v::truncToInt;

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Number of block-form pixels of a row of width w with block size n.
inline ptrdiff_t blockPixels(ptrdiff_t w, ptrdiff_t n) { return w - w % n; }


}  // namespace vek::ycc
