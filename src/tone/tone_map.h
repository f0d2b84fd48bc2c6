// The image statistics and the fill behind the tone maps.  Internal services:
// nothing here is exported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cache_size.h"
#include "vekdx.h"

namespace vek {

// 2 asks the sum for double-precision accumulation; any other value lets rows
// wider than 16 samples accumulate in single precision.
using vekAccuracyHint = int;

// The maximum by m = (m > x) ? m : x in sixteen lanes that start at the
// first sample: column x of every row goes to lane x mod 16, and the lanes
// meet in order 0 .. 15.  Without NaNs this is the largest sample; a NaN
// restarts its lane, and the result is NaN only when lane 15 ends on one.
vekStatus vekiImageMax_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, float* pMax);
// The sum in the fixed lane orders of the three accumulation forms.
vekStatus vekiImageSum_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, double* pSum,
                               vekAccuracyHint hint);
// sum / (width*height); -8 for a null pMean first, then the sum's checks.
vekStatus vekiImageMean_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, double* pMean,
                                vekAccuracyHint hint);
// Writes value to every byte of the region.
vekStatus vekiImageSet_8u_C1R(uint8_t value, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);

// The fill's plan: contiguous rows are filled as one; streaming when the bit
// lengths of width and height add up to 32 or more (no query), or when the
// region holds more than 6291456 bytes and the query returns 0 with a
// positive size that the region reaches.
inline constexpr int64_t kImageSetQueryAbove = 6291456;
struct ImageSetPlan {
    bool contiguous;
    bool stream;
};
ImageSetPlan chooseImageSetPlan(int32_t width, int32_t height, int32_t dstStep, CacheSizeQuery query);
// The fill with the query given.
void vekImageSet_8u(uint8_t value, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize, CacheSizeQuery query);

}  // namespace vek
