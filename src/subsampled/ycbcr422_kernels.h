// Internal kernels of the 4:2:2 encoders and decoders that exported
// functions hand their whole region or their rows to.  None of them tests
// its arguments; the callers have.
#pragma once

#include <cstdint>

namespace vek {

// RGB mapped through the forward BT.709 gamma table, then to packed CbYCr
// 4:2:2 with three-tap chroma; every row of width x height.  The arguments
// come in this order: both pointers, the size, both steps.
void vekRGBToCbYCr422Gamma_8u_C3C2(const uint8_t* pSrc, uint8_t* pDst, int width, int height, int srcStep,
                                   int dstStep);

// Packed YCbCr (Y0 Cb Y1 Cr) or YCrCb (Y0 Cr Y1 Cb) 4:2:2 to three RGB planes
// sharing one step; the row kernels take width >= 2, the region routines
// convert a width of 1 themselves.
void vekYCbCr422ToRGB_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width, int height,
                              int srcStep, int dstStep);
void vekYCrCb422ToRGB_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width, int height,
                              int srcStep, int dstStep);
void vekYCbCr422ToRGBRow_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width);
void vekYCrCb422ToRGBRow_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width);

// Destination byte i = source byte 2i for i < n (n a multiple of 4).
void vekYCbCr422ToGrayRow_8u_C2C1(const uint8_t* pSrc, uint8_t* pDst, int n);

}  // namespace vek
