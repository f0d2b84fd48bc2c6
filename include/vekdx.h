/* vekdx: image color-conversion primitives.
 *
 * Plain C interface.  Images are owned by the caller; no function allocates,
 * keeps state or starts threads.  Every image function returns a vekStatus:
 * 0 on success, a negative value for an argument error found before any
 * output was written, a positive value for a warning.
 *
 * Common rules, unless a group below says otherwise:
 * - An image is a pointer to the first pixel of the region (or an array of
 *   plane pointers, one per plane) and a row step: the signed distance in
 *   bytes between the starts of consecutive rows, for every sample type.
 *   Steps are used as given: a zero step converts the first row again, a
 *   negative one walks upwards.  Rows of 16- and 32-bit samples may start
 *   at any byte address.
 * - Checks run in this order, and the first failing one is returned before
 *   anything is written: the image pointers, then the plane arrays and their
 *   elements, then the size, then the steps (only where a group tests them),
 *   then the other parameters.
 * - Interleaved layouts: C3 and C4 are three and four channels per pixel;
 *   AC4 is four channels whose fourth is alpha: ignored in a source and never
 *   written in a destination.  Functions with an alphaValue parameter write
 *   it into the fourth channel of every destination pixel.  P3 and P4 are
 *   planes that share one step.
 * - Source and destination must not overlap, except where a group says a
 *   function works in place.
 * - Plane arrays: a function takes `const T* const pSrc[3]` and
 *   `T* const pDst[3]`.  C converts `T**` to `T* const*` but not to
 *   `const T* const*`, so a C caller declares a source array as
 *   `const uint8_t* const src[3]` or casts `(const uint8_t* const*)planes`.
 */
#ifndef VEKDX_H
#define VEKDX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    vekStatusOk = 0,
    vekStatusNotPerformed = 1,       /* nothing was written */
    vekStatusSizeRounded = 35,       /* size not a multiple of the subsampling; leftover untouched */
    vekStatusBadArgument = -5,       /* an enumerated argument is out of range */
    vekStatusBadSize = -6,           /* a size, length or count is out of range */
    vekStatusNullPointer = -8,       /* a required pointer is null */
    vekStatusBadStep = -16,          /* a step is below 1 */
    vekStatusBadChannelLayout = -47, /* the layout code is not accepted */
    vekStatusBadGammaRange = -49,    /* the value range is empty or inverted */
    vekStatusBadLevels = -54,        /* the number of levels is out of range */
    vekStatusBadNoise = -55,         /* the noise amount is outside 0 to 100 */
    vekStatusBadDitherKind = -224,   /* the dither kind is not supported */
    vekStatusSizeTooLarge = -232     /* a 64-bit width or height is 2^31 or more */
} vekStatus;

/* Size of a region in pixels of the full-resolution grid. */
typedef struct {
    int32_t width;
    int32_t height;
} vekiRoiSize;

/* A rectangle inside a larger image, counted from its first pixel. */
typedef struct {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} vekiRoiRect;

/* 64-bit size and rectangle of the _L functions. */
typedef struct {
    int64_t width;
    int64_t height;
} vekiImageSizeL;

typedef struct {
    int64_t x;
    int64_t y;
    int64_t width;
    int64_t height;
} vekiRoiRectL;

/* The 2x2 color-filter pattern of a Bayer image, a signed 32-bit value: the
 * colors of pixels (0,0), (1,0), (0,1), (1,1) of the whole source image. */
typedef int32_t vekiBayerPattern;
enum {
    vekBayerPatternBGGR = 0,
    vekBayerPatternRGGB = 1,
    vekBayerPatternGBRG = 2,
    vekBayerPatternGRBG = 3
};

/* The library's version record: constant, owned by the library. */
typedef struct {
    int32_t major;
    int32_t minor;
    int32_t update;
    int32_t revision;
    char cpuCode[4];
    const char* nameText;
    const char* versionText;
    const char* dateText;
} vekLibVersion;

/* ---- Library query ---- */
const vekLibVersion* vekdxGetLibVersion(void);

/* ---- RGB and analog YUV, full resolution ---- */
/* @section yuv */
/* RGB to analog YUV, 8 bits: Y = 0.299R + 0.587G + 0.114B,
 * U = 0.492(B - Y) + 128, V = 0.877(R - Y) + 128, in fixed point, each result
 * clamped to 0..255.  Layouts: interleaved C3 and AC4 (alpha of the
 * destination untouched), planes P3 sharing one step, and AC4P4R, which
 * copies the source alpha into plane 4.  Steps are not tested.  Statuses:
 * -8 for a null image pointer, plane array or plane, -6 for a width or
 * height below 1 (an empty region is an error); otherwise 0. */
vekStatus vekiRGBToYUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiRGBToYUV_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiRGBToYUV_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiRGBToYUV_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize);
vekStatus vekiRGBToYUV_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
                                 vekiRoiSize roiSize);
/* Analog YUV to RGB, 8 bits: R = Y + 1.140(V - 128),
 * G = Y - 0.394(U - 128) - 0.581(V - 128), B = Y + 2.032(U - 128), saturated
 * to 0..255.  AC4R leaves the destination alpha untouched; C3C4R writes
 * alphaValue.  Steps are not tested; statuses as for RGB to YUV. */
vekStatus vekiYUVToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUVToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUVToRGB_8u_C3C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                uint8_t alphaValue);
vekStatus vekiYUVToRGB_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize);
vekStatus vekiYUVToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
/* @end yuv */

/* ---- RGB and studio-range YCbCr; BT.709 YCbCr to BGR ---- */
/* @section ycbcr */
/* RGB to BT.601 studio-range YCbCr (Y 16..235, Cb and Cr 16..240), 8 bits,
 * fixed point.  AC4R leaves the destination alpha untouched; AC4P3R ignores
 * the source alpha.  Steps are not tested.  Statuses: -8 for a null image
 * pointer, plane array or plane, -6 for a width or height below 1 (an empty
 * region is an error); otherwise 0. */
vekStatus vekiRGBToYCbCr_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                int32_t dstStep, vekiRoiSize roiSize);

/* BT.601 studio-range YCbCr to RGB and BGR, 8 bits, saturated to 0..255.
 * AC4R leaves the destination alpha untouched; P3C4R writes alphaValue.
 * Steps are not tested; statuses as above. */
vekStatus vekiYCbCrToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize);
vekStatus vekiYCbCrToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiYCbCrToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiYCbCrToRGB_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCbCrToRGB_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCrToBGR_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiYCbCrToBGR_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, uint8_t alphaValue);

/* BT.709 studio-range YCbCr to BGR, 8 bits, saturated to 0..255; P3C4R
 * writes alphaValue.  Steps are not tested; statuses as above. */
vekStatus vekiYCbCrToBGR_709CSC_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCrToBGR_709CSC_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);
/* @end ycbcr */

/* ---- YCoCg and reversible YCoCg-R ---- */
/* @section ycocg */
/* RGB/BGR to YCoCg: Y = (R + 2G + B)/4, Co = (R - B)/2, Cg = (2G - R - B)/4,
 * rounded, into three planes Y, Co, Cg (pDst[0..2]) sharing dstStep.  BGR
 * and SBGR sources are read as B, G, R; the RGB source as R, G, B; the
 * fourth sample of a C4 source is ignored.
 * - 8u16s and 16s32s: Co and Cg stored exactly.
 * - 8u: Co + 128 and Cg + 128, limited to 255.
 * - 16s: Y always fits; Co or Cg of 32768 (the one value that does not fit)
 *   is saturated to 32767 in the first 4*floor(w/4) pixels of a row and
 *   stored modulo 65536 (-32768) in the last w mod 4.
 * Steps are not tested.  Statuses: -8 for a null pointer, array or plane;
 * -6 for a width or height below 1, except vekiSBGRToYCoCg_16s32s_C4P3R,
 * which tests no size and returns 0 for an empty region; otherwise 0. */
vekStatus vekiBGRToYCoCg_8u16s_C3P3R(const uint8_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiBGRToYCoCg_8u16s_C4P3R(const uint8_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiRGBToYCoCg_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_16s32s_C3P3R(const int16_t* pSrc, int32_t srcStep, int32_t* const pDst[3], int32_t dstStep,
                                       vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_16s32s_C4P3R(const int16_t* pSrc, int32_t srcStep, int32_t* const pDst[3], int32_t dstStep,
                                       vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_16s_C3P3R(const int16_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                    vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_16s_C4P3R(const int16_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                    vekiRoiSize roiSize);
/* YCoCg to RGB/BGR: R = Y + Co - Cg, G = Y + Cg, B = Y - Co - Cg, from
 * planes Y, Co, Cg (pSrc[0..2]) sharing srcStep.
 * - 16s8u: each sum wraps modulo 65536 into -32768..32767, then is clamped to
 *   0..255.
 * - 8u: planes with chroma offset 128; exact sums clamped to 0..255.
 * - 16s and 32s16s: the low 16 bits of each sum (modulo 65536).
 * P3C4R writes alphaValue.  Steps are not tested.  Statuses: -8 for a null
 * pointer, array or plane; -6 for a width or height below 1 only in
 * vekiYCoCgToSBGR_16s_P3C4R and the two 32s16s functions; the other four
 * test no size and return 0 for an empty region; otherwise 0. */
vekStatus vekiYCoCgToBGR_16s8u_P3C3R(const int16_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCoCgToBGR_16s8u_P3C4R(const int16_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCoCgToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiYCoCgToSBGR_16s_P3C3R(const int16_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize);
vekStatus vekiYCoCgToSBGR_16s_P3C4R(const int16_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, int16_t alphaValue);
vekStatus vekiYCoCgToSBGR_32s16s_P3C3R(const int32_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                       vekiRoiSize roiSize);
vekStatus vekiYCoCgToSBGR_32s16s_P3C4R(const int32_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                       vekiRoiSize roiSize, int16_t alphaValue);
/* BGR to reversible YCoCg-R by lifting: Co = R - B, t = B + (Co >> 1),
 * Cg = G - t, Y = t + (Cg >> 1) (arithmetic shifts), and back.
 * - Forward 8u16s and 16s32s: exact; forward 16s: every step modulo 65536,
 *   so that the 16s pair is exactly invertible for every input.
 * - Inverse 16s8u: saturated to 0..255 in the pixels of the vector blocks
 *   (the first w - w mod 4 pixels of a C3 row, the first w - w mod 2 of a C4
 *   row) and computed modulo 65536 before the clamp in the rest; the two
 *   agree on every value the forward 8u16s functions produce.
 * - Inverse 16s and 32s16s: modulo 65536.
 * C4P3R ignores the fourth source sample; P3C4R writes alphaValue.  Steps
 * are not tested.  Statuses: -8 for a null pointer, array or plane; -6 for a
 * width or height below 1 in the forward 8u16s and 16s32s_C3P3R functions;
 * the forward 16s32s_C4P3R and 16s functions and every inverse function test
 * no size and return 0 for an empty region; otherwise 0. */
vekStatus vekiBGRToYCoCg_Rev_8u16s_C3P3R(const uint8_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                         vekiRoiSize roiSize);
vekStatus vekiBGRToYCoCg_Rev_8u16s_C4P3R(const uint8_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                         vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_Rev_16s32s_C3P3R(const int16_t* pSrc, int32_t srcStep, int32_t* const pDst[3],
                                           int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_Rev_16s32s_C4P3R(const int16_t* pSrc, int32_t srcStep, int32_t* const pDst[3],
                                           int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_Rev_16s_C3P3R(const int16_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiSBGRToYCoCg_Rev_16s_C4P3R(const int16_t* pSrc, int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiYCoCgToBGR_Rev_16s8u_P3C3R(const int16_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                         vekiRoiSize roiSize);
vekStatus vekiYCoCgToBGR_Rev_16s8u_P3C4R(const int16_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                         vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCoCgToSBGR_Rev_16s_P3C3R(const int16_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiYCoCgToSBGR_Rev_16s_P3C4R(const int16_t* const pSrc[3], int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize, int16_t alphaValue);
vekStatus vekiYCoCgToSBGR_Rev_32s16s_P3C3R(const int32_t* const pSrc[3], int32_t srcStep, int16_t* pDst,
                                           int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCoCgToSBGR_Rev_32s16s_P3C4R(const int32_t* const pSrc[3], int32_t srcStep, int16_t* pDst,
                                           int32_t dstStep, vekiRoiSize roiSize, int16_t alphaValue);
/* @end ycocg */

/* ---- RGB and YCC ---- */
/* @section ycc */
/* Photographic YCC: Y = 0.7132668 Y', C1 = 0.4368627 (B - Y') + 156/255,
 * C2 = 0.53192 (R - Y') + 137/255 of full scale, Y' the BT.601 luma; and back.
 * Samples 0, 1, 2 of a YCC pixel are Y, C1 (blue difference), C2 (red
 * difference).  8u, 16u, 16s (read as value + 32768) and 32f.  The forward
 * results always lie in range; the inverse integer results are clamped to
 * the sample range, never wrapped; 32f is not clamped.  Steps are in bytes
 * and act as the next lower multiple of the sample size; zero and negative
 * steps are accepted and not tested.  AC4: the fourth source sample is
 * ignored, the fourth destination sample is never written.  pDst equal to
 * pSrc with equal steps converts in place.  Statuses: -8 for a null
 * pointer, -6 for a width or height below 1; otherwise 0. */
vekStatus vekiRGBToYCC_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiRGBToYCC_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                               vekiRoiSize roiSize);
vekStatus vekiYCCToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                vekiRoiSize roiSize);
/* @end ycc */

/* ---- Chroma-subsampled YCbCr, YCrCb and CbYCr to and from RGB and BGR ---- */
/* @section subsampled */
/* @end subsampled */

/* ---- Chroma-subsampled analog YUV to and from RGB and BGR ---- */
/* @section subsampled_yuv */
/* @end subsampled_yuv */

/* ---- Luma-chroma layout changes and chroma resampling ---- */
/* @section layout */
/* @end layout */

/* ---- HSV, HLS, CIE XYZ, Lab and LUV ---- */
/* @section perceptual */
/* RGB to CIE XYZ and back (the linear RGB primaries with white at
 * X, Y, Z = 0.950456, 1, 1.088754).  C3: samples R, G, B and X, Y, Z;
 * AC4: the fourth source sample is ignored and the fourth destination sample
 * is never written.  Steps are in bytes; 16-bit steps act as the next lower
 * multiple of 2 and 32f steps as the next lower multiple of 4 (an arithmetic
 * shift); zero and negative steps are accepted and not tested.  Integer
 * results are truncated, whatever the rounding mode, and saturated: 8u uses
 * one fixed-point matrix in blocks of 8 (C3) or 4 (AC4) pixels from the start
 * of each row and another for the remaining pixels, 16-bit and the 32f
 * forward blocks of 4 use fused float products and their remaining pixels
 * separate ones, so a pixel's last code can depend on its column and the
 * width.  16s samples stand for the value plus 32768.  32f forward: only Z
 * is clamped to [0, 1] (NaN gives 0); 32f inverse: every result is clamped to
 * [0, 1] and NaN passes.  Returns vekStatusNullPointer for a null pSrc or
 * pDst, then vekStatusBadSize for a width or height below 1 (an empty region
 * is an error), with nothing written.  The destination may be the source
 * (same pointer and step). */
vekStatus vekiRGBToXYZ_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToXYZ_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiXYZToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* RGB to HSV and back, 8u and 16u.  An HSV pixel holds H, S, V in samples
 * 0, 1, 2: H is the hue scaled to 0..255 (0..65535), where the full code
 * stands for 360 degrees and reads back as 0; S is full x (max - min) / max;
 * V is max.  Black and gray give H = S = 0.  AC4: the fourth source sample
 * is ignored and the fourth destination sample is never written.  Steps are
 * in bytes; 16u steps act as the next lower multiple of 2 (an arithmetic
 * shift); zero and negative steps are accepted and not tested.  The 8u
 * forward and both inverses convert the first 4 x floor(width / 4) pixels of
 * each row in blocks and the rest per pixel, with other operation orders, so
 * a pixel's last code can depend on its column and the width; they round in
 * the caller's rounding mode.  The 16u forward rounds half up.  Returns
 * vekStatusNullPointer for a null pSrc or pDst, then vekStatusBadSize for a
 * width or height below 1 (an empty region is an error), with nothing
 * written.  The destination may be the source (same pointer and step). */
vekStatus vekiRGBToHSV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHSV_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHSV_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHSV_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHSVToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHSVToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHSVToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHSVToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* RGB and BGR to HLS.  An HLS pixel holds H, L, S in samples (or planes)
 * 0, 1, 2: H is the hue scaled to the full code (32f: hue / 360), L is
 * (max + min) / 2 and S the saturation, scaled likewise; gray gives H = S = 0
 * (16s: -32768, its samples standing for the value plus 32768).  32f values
 * are not clamped.  The integer forms convert the first k x floor(width / k)
 * pixels of each row in blocks and the rest per pixel, with other roundings,
 * so a pixel's last code can depend on its column and the width: RGB 8u
 * blocks of 8 (C3) or 4 (AC4) round, the C3 tail truncates and the AC4 tail
 * rounds; 16-bit blocks of 4 round and their tails truncate; 8u BGR blocks
 * of 4 and tails truncate, and BGR P3C3R takes the tail form everywhere.
 * Rounding follows the caller's rounding mode.
 * RGB functions: steps in bytes, 16-bit steps acting as the next lower
 * multiple of 2 and 32f steps of 4; zero and negative steps are accepted;
 * AC4: the fourth source sample is ignored and the fourth destination sample
 * is never written.  vekStatusNullPointer for a null pSrc or pDst, then
 * vekStatusBadSize for a width or height below 1.  The destination may be
 * the source (same pointer and step).
 * BGR functions (8u; source B, G, R): one byte step per image, shared by its
 * planes.  vekStatusNullPointer for a null image or plane pointer, then
 * vekStatusBadStep for srcStep, then dstStep, below 1, then vekStatusBadSize
 * for a width or height below 1 (so an empty region with a bad step reports
 * the step); vekiBGRToHLS_8u_AC4R tests the size before the steps.  AC4P4R
 * copies source byte 3 to plane 3, AP4C4R plane 3 to byte 3, AP4R plane 3 to
 * plane 3; AC4R never writes byte 3.  Nothing is written when a check
 * fails. */
vekStatus vekiRGBToHLS_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToHLS_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_AP4C4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_AP4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToHLS_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
    vekiRoiSize roiSize);
/* HLS to RGB and BGR, the inverse of the HLS encoding above (H in samples
 * or plane 0, L in 1, S in 2).  S = 0 gives R = G = B = the L sample
 * exactly.  32f samples and results are not clamped.  Each row converts its
 * first k x floor(width / k) pixels in blocks and the rest per pixel, with
 * other operation orders, so a pixel's last code can depend on its column and
 * the width: RGB 8u blocks of 8 (C3 and AC4) round and the rest truncates;
 * 16-bit blocks of 4 and their rest round; 32f blocks of 4; 8u BGR blocks of
 * 4 and their rest truncate.  Rounding follows the caller's rounding mode.
 * RGB functions: steps in bytes, 16-bit steps acting as the next lower
 * multiple of 2 and 32f steps of 4; zero and negative steps are accepted;
 * AC4: the fourth source sample is ignored and the fourth destination sample
 * is never written.  vekStatusNullPointer for a null pSrc or pDst, then
 * vekStatusBadSize for a width or height below 1.  The destination may be
 * the source (same pointer and step).
 * BGR functions (8u; destination B, G, R): one byte step per image, shared
 * by its planes.  vekStatusNullPointer for a null image or plane pointer,
 * then vekStatusBadStep for srcStep, then dstStep, below 1, then
 * vekStatusBadSize for a width or height below 1.  AC4P4R copies source
 * byte 3 to plane 3, AP4C4R plane 3 to byte 3, AP4R plane 3 to plane 3.
 * Nothing is written when a check fails. */
vekStatus vekiHLSToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_AP4C4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_AP4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiHLSToBGR_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
    vekiRoiSize roiSize);
/* RGB and BGR to CIE Lab and back (white X, Y, Z = 0.950456, 1, 1.088754),
 * three channels (C3) only.  Lab pixels hold L, a, b: 32f as they are; 8u as
 * L x 2.55, a + 128, b + 128; 16u as L x 655.35, (a + 128) x 255,
 * (b + 128) x 255.  The forward caps X/Xn, Y/Yn, Z/Zn at 1 (32f) and uses
 * the linear lightness below 0.008856; the inverse cubes the f values for
 * every L (no linear segment: Lab (0, 0, 0) gives about 0.0026 in each
 * channel).  32f results are not clamped; integer results round in the
 * caller's rounding mode.  Each row converts its first k x floor(width / k)
 * pixels in blocks (k = 8; 4 for 8u16u and 16u8u) and the rest per pixel,
 * with other operation orders, so a pixel's last code can depend on its
 * column and the width.  Steps are in bytes and are added exactly, for every
 * sample type (rows may start at any byte address); zero and negative steps
 * are accepted and not tested.  Returns vekStatusNullPointer for a null pSrc
 * or pDst, then vekStatusBadSize for a width or height below 1, with nothing
 * written.  The 32f and 8u forms may convert in place (same pointer and
 * step); 8u16u and 16u8u need distinct images. */
vekStatus vekiRGBToLab_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToLab_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLab_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToLab_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToLab_8u16u_C3R(const uint8_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLabToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLabToBGR_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLabToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLabToBGR_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLabToBGR_16u8u_C3R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* RGB and BGR to CIE LUV (white u'n = 0.197839, v'n = 0.468342).  LUV
 * pixels hold L, u, v: 32f as they are (not clamped); 8u as L x 2.55,
 * (u + 134) x 255/354, (v + 140) x 255/262; 16u as L x 655.35,
 * (u + 134) x 65535/354, (v + 140) x 65535/262, each saturated; 16s the 16u
 * value minus 32768.  Integer results round in the caller's rounding mode,
 * except the 16-bit blocks' L and every result of the 16u AC4 per-pixel
 * part, which truncate.  Each row converts its first k x floor(width / k)
 * pixels in blocks (k = 8 for 8u and 32f C3, 4 for 32f AC4 and 16-bit; the
 * 8u AC4 form has no blocks) and the rest per pixel, with other operation
 * orders, so a pixel's last code can depend on its column and the width.
 * Steps are in bytes: 8u and 32f steps are added exactly (rows may start at
 * any byte address), 16-bit steps act as the next lower multiple of 2; zero
 * and negative steps are accepted and not tested.  AC4: the fourth source
 * sample is ignored and the fourth destination sample is never written.
 * Returns vekStatusNullPointer for a null pSrc or pDst, then
 * vekStatusBadSize for a width or height below 1, with nothing written.
 * The destination may be the source (same pointer and step). */
vekStatus vekiRGBToLUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToLUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiRGBToLUV_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiBGRToLUV_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* CIE LUV to linear RGB and BGR, float: an L below 9e-05 (or NaN) gives
 * black; results are clamped to [0, 1], NaN passing.  The C3 functions
 * convert the first 8 x floor(width / 8) pixels of each row in blocks
 * (reciprocals and reciprocal constants) and the rest with divisions, which
 * can differ in the last bits; AC4 converts every pixel with divisions, its
 * fourth source float ignored and its fourth destination float never
 * written.  C3 steps are in bytes and added exactly (rows may start at any
 * byte address); AC4 steps act as the next lower multiple of 4; zero and
 * negative steps are accepted and not tested.  Returns vekStatusNullPointer
 * for a null pSrc or pDst, then vekStatusBadSize for a width or height below
 * 1, with nothing written.  The destination may be the source (same pointer
 * and step). */
vekStatus vekiLUVToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToBGR_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* 16-bit CIE LUV (the encoding of vekiRGBToLUV_16u, or 16s standing for
 * the value plus 32768) to linear RGB scaled to 0..65535 and saturated (16s:
 * minus 32768).  Each row converts its first 4 x floor(width / 4) pixels in
 * blocks, which truncate, and the rest per pixel, which rounds half up and
 * gives black for L = 0; a pixel's result can differ by one between the two.
 * Steps are in bytes and act as the next lower multiple of 2; zero and
 * negative steps are accepted and not tested.  AC4: the fourth source sample
 * is ignored and the fourth destination sample is never written.  Returns
 * vekStatusNullPointer for a null pSrc or pDst, then vekStatusBadSize for a
 * width or height below 1, with nothing written.  The destination may be the
 * source (same pointer and step). */
vekStatus vekiLUVToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* 8-bit CIE LUV (the encoding of vekiRGBToLUV_8u) to linear RGB or BGR
 * scaled to 0..255 and saturated.  C3 rows convert their first
 * 8 x floor(width / 8) pixels in blocks, which round in the caller's mode,
 * AC4 rows their first 4 x floor(width / 4), which truncate; the rest per
 * pixel, rounding half up; L = 0 gives black.  A pixel's result can differ
 * between the two parts.  Steps are in bytes; zero and negative steps are
 * accepted and not tested.  AC4: the fourth source byte is ignored and the
 * fourth destination byte is never written.  Returns vekStatusNullPointer
 * for a null pSrc or pDst, then vekStatusBadSize for a width or height below
 * 1, with nothing written.  The destination may be the source (same pointer
 * and step). */
vekStatus vekiLUVToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToBGR_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
vekStatus vekiLUVToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
    vekiRoiSize roiSize);
/* @end perceptual */

/* ---- Color to gray, gray to color and color twists ---- */
/* @section gray_twist */
/* @end gray_twist */

/* ---- BT.709 gamma and tone mapping ---- */
/* @section gamma_tone */
/* @end gamma_tone */

/* ---- Bit-depth reduction with dithering ---- */
/* @section reducebits */
/* @end reducebits */

/* ---- Bayer demosaicing ---- */
/* @section demosaic */
/* @end demosaic */

#ifdef __cplusplus
}
#endif

#endif /* VEKDX_H */
