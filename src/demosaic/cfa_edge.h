// Edge-directed demosaicing to R, G, B: the border pass and the eight
// interior kernels, declared for the tests.
#pragma once

#include <cstdint>

#include "vek_internal.h"
#include "vekdx.h"

namespace vek {

// The border pass: every pixel of the clipped rectangle `roi` that lies in
// image rows 0, 1, H-2, H-1 or columns 0, 1, W-2, W-1, by bilinear
// interpolation over neighbours reflected about the image edge.  Steps in
// samples (bytes for 8u).
void vekCfaBorder_8u(const uint8_t* pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi,
                     uint8_t* pDst, int32_t dstStep, int32_t pattern);
void vekCfaBorder_16u(SamplePtr<const uint16_t> pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi,
                      SamplePtr<uint16_t> pDst, int32_t dstStep, int32_t pattern);

// Interior kernels, one per sample type and layout of the block's first
// pixel.  pSrc: pixel (x0, y0), at least two pixels from every image edge;
// steps in samples; width and height at least 1.  16u samples may sit at any
// byte address.  Writes exactly 3 * width
// samples of each of `height` rows.
using CfaInteriorFn8u = void (*)(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*, int32_t);
using CfaInteriorFn16u = void (*)(SamplePtr<const uint16_t>, int32_t, int32_t, int32_t, SamplePtr<uint16_t>,
                                   int32_t);

void vekCfaInterior_8u_BGGR(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height,
                            uint8_t* pDst, int32_t dstStep);
void vekCfaInterior_8u_RGGB(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height,
                            uint8_t* pDst, int32_t dstStep);
void vekCfaInterior_8u_GBRG(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height,
                            uint8_t* pDst, int32_t dstStep);
void vekCfaInterior_8u_GRBG(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height,
                            uint8_t* pDst, int32_t dstStep);
void vekCfaInterior_16u_BGGR(SamplePtr<const uint16_t> pSrc, int32_t srcStep, int32_t width, int32_t height,
                             SamplePtr<uint16_t> pDst, int32_t dstStep);
void vekCfaInterior_16u_RGGB(SamplePtr<const uint16_t> pSrc, int32_t srcStep, int32_t width, int32_t height,
                             SamplePtr<uint16_t> pDst, int32_t dstStep);
void vekCfaInterior_16u_GBRG(SamplePtr<const uint16_t> pSrc, int32_t srcStep, int32_t width, int32_t height,
                             SamplePtr<uint16_t> pDst, int32_t dstStep);
void vekCfaInterior_16u_GRBG(SamplePtr<const uint16_t> pSrc, int32_t srcStep, int32_t width, int32_t height,
                             SamplePtr<uint16_t> pDst, int32_t dstStep);

// The kernels indexed by layout (0 BGGR, 1 RGGB, 2 GBRG, 3 GRBG).
extern const CfaInteriorFn8u kCfaInterior8u[4];
extern const CfaInteriorFn16u kCfaInterior16u[4];

}  // namespace vek
