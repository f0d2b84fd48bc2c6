// Internal kernels of the 4:2:0 and 4:1:1 encoders and decoders that
// exported functions hand their whole region or their row pairs to.  None of
// them tests its arguments; the callers have.
#pragma once

#include <cstdint>

#include "vekdx.h"

namespace vek {

// RGB and BGR to 4:2:0 three planes (Y, Cb, Cr as given) or a luma plane and
// a plane of Cb, Cr pairs; every complete 2x2 block of the region.
void vekBGRToYCbCr420_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize);
void vekBGRToYCbCr420_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize);
void vekRGBToYCbCr420_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize);
void vekRGBToYCbCr420_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize);
void vekBGRToYCbCr420_8u_AC4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                               int dstCbCrStep, vekiRoiSize roiSize);
void vekBGRToYCbCr420_8u_C3P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize);
void vekRGBToYCbCr420_8u_C3P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize);
void vekRGBToYCbCr420_8u_C4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize);
void vekBGRToYCbCr420_709CSC_8u_AC4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep,
                                      uint8_t* pDstCbCr, int dstCbCrStep, vekiRoiSize roiSize);

// BGR to 4:1:1 three planes; every complete group of four pixels of a row.
void vekBGRToYCbCr411_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize);
void vekBGRToYCbCr411_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize);

// One row pair of 4:2:0 planes to RGBA (Cr row before Cb row) or BGRA (Cb
// row before Cr row): pixels 0 .. 2n-1 of both rows.
void vekYCrCb420ToRGBRowPair_8u_P3C4(const uint8_t* y0, const uint8_t* y1, const uint8_t* cr, const uint8_t* cb,
                                     uint8_t* d0, uint8_t* d1, int n, uint8_t alphaValue);
void vekYCbCr420ToBGRRowPair_8u_P3C4(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                                     uint8_t* d0, uint8_t* d1, int n, uint8_t alphaValue);

// YCrCb 4:2:0 planes (Y, Cr, Cb) to BGRA with horizontally interpolated chroma.
void vekYCrCb420ToBGRFilter_8u_P3C4(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                                    vekiRoiSize roiSize, uint8_t alphaValue);

// YCbCr 4:1:1 planes to BGR or BGRA, every pixel (width >= 4).
void vekYCbCr411ToBGR_8u_P3C3(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                              vekiRoiSize roiSize);
void vekYCbCr411ToBGR_8u_P3C4(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                              vekiRoiSize roiSize, uint8_t alphaValue);

}  // namespace vek
