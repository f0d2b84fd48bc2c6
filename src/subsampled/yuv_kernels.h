// The region routines and row kernels of the analog YUV 4:2:0 and 4:2:2
// conversions.  None of them checks anything or returns anything: the
// exported functions have made every check.  Sizes, counts and steps are
// 64-bit; steps are byte distances between row starts, any sign.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

// ---- RGB to 4:2:0 -------------------------------------------------------------------
// The converted part is the complete 2x2 blocks; a last odd row or column is
// neither read nor written.

// B, G, R, A pixels: blocks below w rounded down to 16 columns take Q15
// truncated, the rest Q16.
void vekBGRToYUV420_8u_AC4P3(const uint8_t* pSrc, ptrdiff_t srcStep, uint8_t* const pDst[3],
                             const ptrdiff_t dstStep[3], ptrdiff_t w, ptrdiff_t h);
// R, G, B pixels: the row-pair kernel is chosen once per call by alignment.
void vekRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h,
                            ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep);
// n blocks of a row pair: the first 4*floor(n/4) take Q14 rounded, the last
// n mod 4 Q14 truncated (luma bias 0 aligned, 2 otherwise).
void vekRGBToYUV420RowPairAligned_8u_C3P3(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                                          uint8_t* v, ptrdiff_t n);
void vekRGBToYUV420RowPair_8u_C3P3(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                                   uint8_t* v, ptrdiff_t n);
// R, G, B planes sharing one step, sizes in blocks: every block takes Q16.
void vekRGBToYUV420_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                          ptrdiff_t halfW, ptrdiff_t halfH, ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep,
                          ptrdiff_t vStep);
void vekRGBToYUV420RowPair_8u_P3(const uint8_t* r0, const uint8_t* g0, const uint8_t* b0, ptrdiff_t srcStep,
                                 uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, ptrdiff_t n);

// ---- RGB to 4:2:2 -------------------------------------------------------------------
// Each row kernel converts w pixels: the part below w rounded down to 16 in
// the block form, the remaining pairs in the pair form, then a last odd
// pixel by itself.
void vekRGBToYUV422Row_8u_C3C2(const uint8_t* s, uint8_t* d, ptrdiff_t w);
void vekRGBToYUV422RowAligned_8u_C3P3(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w);
void vekRGBToYUV422Row_8u_C3P3(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w);
void vekRGBToYUV422Row_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                             ptrdiff_t w);

void vekRGBToYUV422_8u_C3C2(const uint8_t* src, uint8_t* dst, ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep,
                            ptrdiff_t dstStep);
void vekRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h,
                            ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep);
void vekRGBToYUV422_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                          ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep,
                          ptrdiff_t vStep);
// A whole gapless image of even width as one row of w*h pixels.
void vekRGBToYUV422Flat_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h);
void vekRGBToYUV422Flat_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                              uint8_t* v, ptrdiff_t w, ptrdiff_t h);

// ---- 4:2:0 to RGB -------------------------------------------------------------------
// Sizes in blocks (w >> 1, h >> 1); each chroma sample serves its 2x2 block.
void vekYUV420ToBGR_8u_P3C3(const uint8_t* const pSrc[3], const ptrdiff_t srcStep[3], uint8_t* pDst,
                            ptrdiff_t dstStep, ptrdiff_t halfW, ptrdiff_t halfH);
void vekYUV420ToRGB_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t halfW,
                            ptrdiff_t halfH, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep);
void vekYUV420ToRGBRowPair_8u_P3C3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                   uint8_t* d0, uint8_t* d1, ptrdiff_t n, bool alignedStores);
void vekYUV420ToRGB_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                          ptrdiff_t halfW, ptrdiff_t halfH, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep,
                          ptrdiff_t dstStep);
void vekYUV420ToRGBRowPair_8u_P3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                 uint8_t* r0, uint8_t* g0, uint8_t* b0, ptrdiff_t dstStep, ptrdiff_t n);
void vekYUV420ToRGBRowPair_8u_P3AC4(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                    uint8_t* d0, uint8_t* d1, ptrdiff_t n);

// ---- 4:2:2 to RGB -------------------------------------------------------------------
// Row kernels of n pixels: a block part, pairs, and a last odd pixel.  The
// packed kernel needs n >= 2 (its odd last pixel reads the V byte before it).
void vekYUV422ToRGBRow_8u_C2C3(const uint8_t* s, uint8_t* d, ptrdiff_t n);
void vekYUV422ToRGBRow_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                             ptrdiff_t n);
void vekYUV422ToRGBRow_8u_P3AC4(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d, ptrdiff_t n);
void vekYUV422ToRGBRow_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d, ptrdiff_t n);

void vekYUV422ToRGBRows_8u_C2C3(const uint8_t* src, uint8_t* dst, ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep,
                                ptrdiff_t dstStep);
void vekYUV422ToRGBRows_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                              uint8_t* b, ptrdiff_t w, ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep,
                              ptrdiff_t vStep, ptrdiff_t dstStep);
void vekYUV422ToRGBRows_8u_P3AC4(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                 ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep);
void vekYUV422ToRGBRows_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep);
// A whole gapless image of even width as one row of w*h pixels.
void vekYUV422ToRGBImage_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                               uint8_t* b, ptrdiff_t w, ptrdiff_t h);
void vekYUV422ToRGBImage_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                 ptrdiff_t h);

}  // namespace vek
