// VNG demosaicing to B, G, R and a kept fourth sample: the interior kernels,
// declared for the tests.
#pragma once

#include <cstdint>

#include "vek_internal.h"

namespace vek {

// Samples 0 to 2 (B, G, R) of every pixel of the interior {iw, ih} =
// interiorSize[0], interiorSize[1]; sample 3 is never written, nor anything
// else, and nothing is read or written when iw or ih is below 1.  pSrc is the
// source sample of interior pixel (0, 0), with two readable columns and rows
// around the interior; steps in bytes; scale null or three factors for B, G,
// R; localPattern the local pattern at interior pixel (0, 0).  16u samples
// may sit at any byte address.
void vekVngInterior_8u(const uint8_t* pSrc, int64_t srcStep, const int64_t* interiorSize,
                       const float* scale, uint8_t* pDst, int64_t dstStep, int32_t localPattern);
void vekVngInterior_16u(SamplePtr<const uint16_t> pSrc, int64_t srcStep, const int64_t* interiorSize,
                        const float* scale, SamplePtr<uint16_t> pDst, int64_t dstStep, int32_t localPattern);

}  // namespace vek
