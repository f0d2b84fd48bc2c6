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
/* RGB and BGR to packed 4:2:2, BT.601 studio range (Y 16..235, chroma
 * 16..240), luma first: YCbCr422 stores Y0 Cb Y1 Cr per pixel pair, YCrCb422
 * Y0 Cr Y1 Cb.  Chroma is formed from the pair's sums, each row on its own.
 * Exactly 2*width bytes a destination row are written; the lone last pixel of
 * an odd width gets its Y and the first chroma of its pair position, computed
 * from that pixel alone.  The fourth byte of an AC4 source is ignored.  Steps
 * are signed byte distances, not tested (zero and negative steps work).
 * Returns -8 for a null pointer, -6 for a width below the minimum (2 for the
 * BGR members, 1 for the RGB members) or a height below 1, else 0. */
vekStatus vekiBGRToYCbCr422_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiRGBToYCrCb422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);

/* RGB and BGR to planar 4:2:2 YCbCr, BT.601 studio range: pDst[0] luma (w
 * bytes a row), pDst[1] Cb and pDst[2] Cr (floor(w/2) bytes a row), each
 * plane with its own step dstStep[k].  The last pixel of an odd width gets
 * its luma and no chroma; chroma byte floor(w/2) stays untouched.  Returns -8
 * for a null pSrc, pDst or plane (then -6 for w < 2 or h < 1, then -8 for a
 * null dstStep), else 0; never +35. */
vekStatus vekiBGRToYCbCr422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr422_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);

/* RGB planes (pSrc[0] R, [1] G, [2] B, one shared step) to packed 4:2:2
 * YCbCr (Y0 Cb Y1 Cr) or YCrCb (Y0 Cr Y1 Cb), BT.601 studio range; the lone
 * last pixel of an odd width gets Y and Cb (YCrCb: Cr) from itself.  Checks:
 * -8 for a null pSrc or pDst, -6 for w or h below 1, then -8 for a null
 * plane; else 0. */
vekStatus vekiRGBToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiRGBToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);

/* BGR and RGB to packed CbYCr 4:2:2 (Cb Y0 Cr Y1 per pair).  _709HDTV: BT.709
 * full range, every byte limited to 1..254; otherwise BT.601 studio range.
 * vekiRGBToCbYCr422_8u_C3C2R filters chroma with weights 1/4, 1/2, 1/4 on
 * pixels 2i-1, 2i, 2i+1 (neutral left of each row); the Gamma member maps R,
 * G and B through the forward BT.709 gamma first.  The lone last pixel of an
 * odd width gets Cb and Y from itself; exactly 2*width bytes a row are
 * written.  AC4 fourth bytes are ignored.  Returns -8 for a null pointer, -6
 * for w or h below 1, else 0. */
vekStatus vekiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              vekiRoiSize roiSize);
vekStatus vekiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize);
vekStatus vekiBGRToCbYCr422_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize);
vekStatus vekiRGBToCbYCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                          vekiRoiSize roiSize);

/* Packed 4:2:2 CbYCr (Cb Y0 Cr Y1), YCbCr (Y0 Cb Y1 Cr) or YCrCb (Y0 Cr Y1 Cb)
 * to interleaved BGR or RGB, three bytes a pixel or four with alphaValue in
 * the fourth byte of every pixel.  BT.601 studio range; _709HDTV: BT.709 with
 * luma used as it is.  Both pixels of a pair use its chroma; the last pixel
 * of an odd width uses its own chroma byte and the second chroma of the
 * preceding pair (at w = 1 its one chroma byte for both).  Returns -8 for a
 * null pointer, -6 for w or h below 1 (vekiYCbCr422ToBGR_8u_C2C3R: w below
 * 2), else 0. */
vekStatus vekiCbYCr422ToBGR_709HDTV_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize);
vekStatus vekiCbYCr422ToBGR_709HDTV_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiCbYCr422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiCbYCr422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToBGR_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCbCr422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToRGB_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCrCb422ToBGR_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCrCb422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToRGB_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue);

/* Planar 4:2:2 YCbCr (pSrc[0] Y, [1] Cb, [2] Cr, half-width chroma, steps
 * srcStep[k]) to BGR or RGB, three bytes a pixel, BT.601 studio range.  The
 * last pixel of an odd width has no chroma sample and stays untouched; the
 * call then returns +35.  Checks: -8 for a null pSrc, pSrc[0], pDst, pSrc[1]
 * or pSrc[2]; -6 for w < 2 or h < 1; -8 for a null srcStep. */
vekStatus vekiYCbCr422ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize);

/* Packed YCbCr422 (Y0 Cb Y1 Cr) or YCrCb422 (Y0 Cr Y1 Cb) to three planes
 * pDst[0] R, [1] G, [2] B sharing dstStep, BT.601 studio range; every pixel
 * is written.  Checks: -8 for a null pSrc or pDst, -6 for w or h below 1,
 * then -8 for a null plane; else 0. */
vekStatus vekiYCbCr422ToRGB_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToRGB_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize);

/* Packed YCbCr422 to gray: every pixel's luma byte unchanged, one byte a
 * pixel.  Returns -8 for a null pointer, -6 for w or h below 1, else 0. */
vekStatus vekiYCbCr422ToGray_8u_C2C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize);

/* RGB and BGR to 4:2:0, BT.601 studio range: three planes (pDst[0] luma,
 * then Cb and Cr, or Cr and Cb for YCrCb420, each plane with its own step
 * dstStep[k], chroma floor(h/2) rows of floor(w/2) bytes), or a luma plane
 * and a plane of Cb, Cr pairs (P2).  4:1:1: full-height chroma planes of
 * floor(w/4) bytes a row.  Chroma comes from the mean of each 2x2 block (group
 * of four).  A last odd row and column (4:2:0), or the last w mod 4 columns
 * (4:1:1), are neither read nor written, and the call returns +35; AC4 and
 * C4 fourth bytes are ignored.  Checks: P3 forms -8 for a null pSrc, pDst or
 * plane, then -6 for w or h below 2 (4:1:1: w below 4 or h below 1), then -8
 * for a null dstStep; vekiRGBToYCbCr420_8u_C3P3R tests w or h below 1 before
 * the planes; P2 forms -8 for a null pDstY, pDstCbCr or pSrc, then -6 for w
 * or h below 1. */
vekStatus vekiBGRToYCbCr420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCrCb420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCrCb420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYCrCb420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_8u_AC4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                      uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr420_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiRGBToYCbCr420_8u_C4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr411_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr411_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize);

/* BGR to 4:2:0 with BT.709: _709CSC studio range (luma 16..235), _709HDTV
 * full range with every byte limited to 1..254.  Layouts as above; minimum
 * size 2x2 (-6), +35 for an odd width or height.  Checks: -8 for a null
 * pSrc, then the destination pointers (planes or pDstY, pDstCbCr), -6, then
 * -8 for a null dstStep (P3 forms). */
vekStatus vekiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                             const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                            const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                             const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                            const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                              const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                            uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                             uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);

/* 4:2:0 three planes (pSrc[0] luma; pSrc[1], pSrc[2] Cb, Cr, or Cr, Cb for
 * YCrCb420; steps srcStep[k]) and 4:1:1 three planes to BGR or RGB, three
 * bytes a pixel or four with alphaValue in every written pixel.  BT.601
 * studio range; _709CSC, _709HDTV: BT.709.  _Filter interpolates chroma
 * horizontally.  4:2:0: the last odd column and row stay untouched and the
 * call returns +35; 4:1:1 converts every pixel (w >= 4) and returns 0.
 * Checks, 4:2:0: -8 for a null pSrc or pDst, -6 for w or h below 1, -8 for a
 * null plane (vekiYCrCb420ToRGB_8u_P3C4R then returns +35 for h below 2),
 * -8 for a null srcStep; 4:1:1: -8 for a null pSrc, pDst or plane, -6 for w
 * below 4 or h below 1, -8 for a null srcStep. */
vekStatus vekiYCbCr420ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToBGR_709CSC_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                            int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToBGR_709HDTV_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                             int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCbCr420ToBGR_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCrCb420ToRGB_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCrCb420ToBGR_Filter_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                            int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiYCbCr411ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToBGR_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue);

/* 4:2:0 luma plane and chroma-pair plane (Cb, Cr pairs, or Cr, Cb for
 * YCrCb420) to BGR or RGB, three bytes a pixel or four with alphaValue.
 * BT.601 studio range.  The last odd column and row stay untouched and the
 * call returns +35.  Checks: -8 for a null pSrcY, chroma plane or pDst, then
 * -6 for w or h below 1; the YCrCb420 C4 members test the size first. */
vekStatus vekiYCbCr420ToBGR_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToBGR_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue);
vekStatus vekiYCbCr420ToRGB_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToRGB_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue);
vekStatus vekiYCrCb420ToBGR_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToBGR_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue);
vekStatus vekiYCrCb420ToRGB_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToRGB_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue);
/* @end subsampled */

/* ---- Chroma-subsampled analog YUV to and from RGB and BGR ---- */
/* @section subsampled_yuv */
/* @end subsampled_yuv */

/* ---- Luma-chroma layout changes and chroma resampling ---- */
/* @section layout */
/* @end layout */

/* ---- HSV, HLS, CIE XYZ, Lab and LUV ---- */
/* @section perceptual */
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
