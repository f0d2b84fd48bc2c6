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
/* RGB and BGR to analog YUV 4:2:0 and 4:2:2, 8 bits: Y = 0.299R + 0.587G +
 * 0.114B at full range, U = 0.492(B - Y) + 128, V = 0.877(R - Y) + 128, V
 * saturated, in fixed point; U and V come from the sums over each 2x2 block
 * (4:2:0) or horizontal pixel pair (4:2:2).  The fixed-point form of a pixel
 * depends on its column (the leading 16-pixel blocks of a row and the last
 * pixels differ by at most one), on the alignment of the buffers for the C3P3
 * forms (all pointers and steps multiples of 16), and, in the whole-image
 * 4:2:2 planar forms, on the pixel's place in the image: an even-width image
 * of 256 to 2^31 - 1 pixels is converted as one row.
 * Layouts: C3 is R, G, B; AC4 is B, G, R and an unused fourth byte; a P3
 * source is R, G, B planes sharing srcStep; destinations are Y, U, V planes
 * (pDst[0..2], one step each in dstStep[3]) or packed C2 (Y0 U Y1 V).  4:2:0
 * chroma planes hold floor(w/2) x floor(h/2) samples, 4:2:2 ones ceil(w/2)
 * per row; forms without R take gapless whole images (steps 3w or w, w, and
 * the chroma width).  Steps are bytes, not tested; zero and negative steps
 * work.  The last pixel of an odd 4:2:2 row gets its own U and V; packed, it
 * writes its Y and U only.  4:2:0 leaves the last column of an odd width and
 * the last row of an odd height untouched.
 * Statuses, checked in this order: -8 for a null pSrc, then a null pDst
 * (pointer or plane array); -6 for a width, then a height, below 1 (an empty
 * region is an error); -8 for a null source plane, a null destination plane,
 * then a null dstStep array.  Otherwise 4:2:0 returns +35 when w or h is odd
 * (the complete blocks converted), else 0; 4:2:2 returns 0.  Destinations
 * must not overlap sources. */
vekStatus vekiBGRToYUV420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                    const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV420_8u_C3P3(const uint8_t* pSrc, uint8_t* const pDst[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV420_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV420_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiRGBToYUV422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV422_8u_C3P3(const uint8_t* pSrc, uint8_t* const pDst[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV422_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiRGBToYUV422_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize);
/* Analog YUV 4:2:0 and 4:2:2 to RGB and BGR, 8 bits: R = Y + 1.140(V - 128),
 * G = Y - 0.394(U - 128) - 0.581(V - 128), B = Y + 2.032(U - 128), saturated
 * to 0..255, in fixed point; each chroma sample serves its 2x2 block (4:2:0)
 * or pixel pair (4:2:2), without interpolation.  The fixed-point form of a
 * pixel depends on its column (leading blocks and last pixels differ by at
 * most one) and, in the whole-image 4:2:2 forms, on its place in the image:
 * an even-width image of 256 to 2^31 - 1 pixels is converted as one row.
 * Sources: Y, U, V planes (pSrc[0..2], steps srcStep[0..2]) or packed 4:2:2
 * (Y0 U Y1 V; an odd row ends with its last Y and U, and that pixel takes the
 * V of the pair before it).  Destinations: C3 R, G, B (BGR: B, G, R), AC4
 * R, G, B and a fourth byte written 0, or R, G, B planes sharing dstStep.
 * Forms without R take gapless whole images (Y rows of w, chroma rows of
 * floor(w/2) for 4:2:0 and ceil(w/2) for 4:2:2).  Steps are bytes, not
 * tested; zero and negative steps work.
 * Statuses, checked in this order: -8 for a null pSrc, then a null pDst
 * (pointer or plane array); -6 for a width or height below 1 (below 2 for
 * vekiYUV420ToBGR_8u_P3C3R; an empty region is an error); -8 for a null
 * source plane, a null destination plane, then a null srcStep array.
 * Otherwise 4:2:0 converts the complete 2x2 blocks, leaves a last odd column
 * and row untouched and returns +35 when w or h is odd, else 0; 4:2:2
 * converts every pixel and returns 0.  Destinations must not overlap sources. */
vekStatus vekiYUV420ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV420ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV420ToRGB_8u_P3C3(const uint8_t* const pSrc[3], uint8_t* pDst, vekiRoiSize roiSize);
vekStatus vekiYUV420ToRGB_8u_P3AC4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                    int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV420ToRGB_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV420ToRGB_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_P3C3(const uint8_t* const pSrc[3], uint8_t* pDst, vekiRoiSize roiSize);
vekStatus vekiYUV422ToRGB_8u_P3AC4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                    int32_t dstStep, vekiRoiSize roiSize);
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
/* Edge-directed demosaicing of a one-channel Bayer image to packed R, G, B of
 * the same sample type.  pSrc is pixel (0, 0) of the whole W x H image
 * (srcSize), srcRoi the region inside it (only read), pDst the destination
 * pixel of region pixel (x, y); exactly 3 * width samples of each region row
 * are written.  Steps in bytes; the 16u function halves both steps by an
 * arithmetic shift (an odd step drops its last byte); any step, zero and
 * negative included.  A rectangle reaching past the right or bottom edge is
 * clipped.  Pixels at least two pixels inside every image edge follow the
 * flatter of row and column for green at red and blue sites; the two
 * outermost rows and columns are bilinear over neighbours reflected about
 * the edge.  Statuses: -8 null pSrc, pDst or srcRoi; -6 W, then H, below 2;
 * -5 a pattern other than 0 to 3; -6 a region origin outside the image
 * (after clipping); 0 for an empty rectangle (nothing written) and on
 * success.  Source and destination must not overlap. */
vekStatus vekiCFAToRGB_8u_C1C3R(const uint8_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                                uint8_t* pDst, int32_t dstStep, vekiBayerPattern pattern);
vekStatus vekiCFAToRGB_16u_C1C3R(const uint16_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                                 uint16_t* pDst, int32_t dstStep, vekiBayerPattern pattern);
/* VNG (variable number of gradients) demosaicing of a one-channel Bayer
 * image to B, G, R and a fourth sample, 64-bit sizes and steps (bytes, any
 * value, 16u samples at any byte address).  pSrc is pixel (0, 0) of the
 * whole image (*srcSize), *srcRoi the region (only read, not clipped), pDst
 * the destination pixel of region pixel (x, y).  scale: null, or factors for
 * B, G, R applied to the results (products clamped to the sample range, NaN
 * giving 0).  Pixels at least two pixels inside every image edge are
 * interpolated (each missing colour by one single-precision division,
 * converted in the current rounding mode) and keep their fourth sample; the region's pixels within two
 * pixels of an edge are copies, all four samples, of the nearest interpolated
 * column or row.  Region columns and rows beyond the image are not computed
 * (the whole-width row copies carry their old bytes).  A region without an
 * interpolated column or row (for example (0, 0, 2, H)): each of its pixels
 * inside the image takes samples 0 to 2 of the value at the nearest pixel
 * two pixels inside the edges and keeps its fourth sample; nothing else is
 * written.  Statuses: -8 null pSrc, pDst, srcRoi or srcSize; -232 region
 * width, height, then image width, height above 2^31 - 1; -6 image width,
 * height below 5; -5 a pattern other than 0 to 3; -6 a region origin outside
 * the image; 0 for an empty rectangle (nothing written) and on success.
 * Source and destination must not overlap. */
vekStatus vekiCFAToBGRA_VNG_8u_C1C4R_L(const uint8_t* pSrc, const vekiRoiRectL* srcRoi, const vekiImageSizeL* srcSize,
                                       int64_t srcStep, const float scale[3], uint8_t* pDst, int64_t dstStep,
                                       vekiBayerPattern pattern);
vekStatus vekiCFAToBGRA_VNG_16u_C1C4R_L(const uint16_t* pSrc, const vekiRoiRectL* srcRoi, const vekiImageSizeL* srcSize,
                                        int64_t srcStep, const float scale[3], uint16_t* pDst, int64_t dstStep,
                                        vekiBayerPattern pattern);
/* AHD (adaptive homogeneity-directed) demosaicing of a one-channel Bayer
 * image to packed R, G, B of the same sample type.  pSrc is pixel (0, 0) of
 * the whole W x H image (srcSize), *srcRoi the region (only read): a negative
 * x or y is raised to 0 without shortening the rectangle, which is then cut
 * at the right and bottom edges; pDst is the destination pixel of the first
 * pixel of that clipped rectangle, and exactly its w' x h' pixels of 3
 * samples are written.  Steps in bytes, any sign; the 16u destination rows
 * are dstStep / 2 elements apart (rounded toward zero) and the 16u scratch
 * rows 2 * (tmpStep >> 1) bytes apart.  pTmp: the caller's scratch image of
 * 30 rows that do not overlap, each of at least w' + 6 bytes (8u) or
 * 2 * (w' + 6) bytes (16u); it needs no content and holds nothing of use
 * after the call.  Each row of each region of the call (an aligned interior
 * and up to four bands around it) starts its selection afresh at the
 * region's left edge, so sub-rectangles of one image can differ at their
 * seams.  Source, destination and scratch must not overlap.  Statuses: -8
 * null pSrc, pDst, srcRoi or pTmp; -6 W, then H, below 5; -5 a grid other
 * than 0 to 3; 0 for a rectangle that clips to nothing (destination and
 * scratch untouched); -16 a scratch row spacing whose magnitude is below the
 * row that the call needs (zero always), nothing written; 0 on success. */
vekStatus vekiDemosaicAHD_8u_C1C3R(const uint8_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                                   uint8_t* pDst, int32_t dstStep, vekiBayerPattern grid, uint8_t* pTmp, int32_t tmpStep);
vekStatus vekiDemosaicAHD_16u_C1C3R(const uint16_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                    int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiBayerPattern grid,
                                    uint16_t* pTmp, int32_t tmpStep);
/* @end demosaic */

#ifdef __cplusplus
}
#endif

#endif /* VEKDX_H */
