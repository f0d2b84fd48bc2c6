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
 * - A destination's rows must not overlap one another.  A zero destination
 *   step is accepted, but which row's values the one destination row ends
 *   with is not defined.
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
 * - Every build of the library (scalar, AVX2, AVX-512) writes the same bytes
 *   for the same call, except that a NaN result may differ in its sign and
 *   payload.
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
/* Every function of this section: steps are signed byte distances between
 * rows, never tested (zero repeats a row, negative walks upward); offsets are
 * formed in 64 bits.  Sources and destinations must not overlap (no in-place
 * form).  An empty region (a size below the function's minimum) returns -6
 * and writes nothing; every failing check writes nothing.  No byte outside
 * the region, and no byte the description keeps, is written. */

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
/* Layout and component-order changes of 4:2:2 images, and 4:2:2 to 4:2:0
 * and to 4:1:1.  Nothing is computed: every destination byte is a copy of
 * one source byte.  Packed (C2) rows hold 2*w bytes, pixel pair k in bytes
 * 4k..4k+3 in the order of the model's name (CbYCr: Cb Y Cr Y; YCbCr: Y Cb
 * Y Cr; YCrCb: Y Cr Y Cb).  Planar (P3) operands are planes Y, Cb, Cr (Y,
 * Cr, Cb for a YCrCb 4:2:0 destination), each with its own step; two-plane
 * (P2) operands are a luma plane and a plane of interleaved chroma pairs in
 * the order of the name.  Steps are signed byte distances between rows and
 * are not tested: zero and negative steps work.  4:2:0 destinations keep the
 * chroma of the even rows (the odd rows' chroma is dropped, not averaged);
 * 4:1:1 destinations keep the chroma of the first pair of each group of four
 * pixels.
 * Sizes are rounded down (width to even, or to a multiple of 4 for 4:1:1;
 * height to even for 4:2:0) and the leftover columns and rows are never
 * written; the status is 0 except for vekiYCbCr422ToCbYCr422_8u_P3C2R, which
 * returns vekStatusSizeRounded (+35) for an odd width.  Statuses: -8 for a
 * null pointer, pointer array or array element; -6 for a width below 2 (4
 * for 4:1:1 destinations) or a height below 1 (2 for 4:2:0 destinations).
 * vekiYCbCr422ToYCrCb422_8u_C2R, vekiYCbCr422ToYCrCb422_8u_P3C2R and the
 * 4:1:1 destinations other than vekiYCbCr422ToYCbCr411_8u_C2P3R test no
 * height: a height of 0 or below converts nothing and returns 0.  A null
 * step array returns -8 once the other checks pass and the call converts.
 * Large aligned images may be written with streaming stores, fenced before
 * the return; the bytes are the same.  Source and destination must not
 * overlap. */
vekStatus vekiCbYCr422ToYCbCr422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToCbYCr422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCrCb422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize);
vekStatus vekiCbYCr422ToYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToCbYCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                int32_t dstStep, vekiRoiSize roiSize);

vekStatus vekiCbYCr422ToYCbCr420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCrCb420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCrCb, int32_t dstCrCbStep, vekiRoiSize roiSize);
vekStatus vekiCbYCr422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiCbYCr422ToYCrCb420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCrCb420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);

vekStatus vekiCbYCr422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr411_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCrCb422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr422ToYCbCr411_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);

/* 4:1:1 to 4:2:0, 4:2:2 and the other 4:1:1 layout; 4:2:0 to 4:2:2, 4:1:1
 * and the other 4:2:0 layout or plane order.  Nothing is computed: 4:1:1 and
 * 4:2:0 chroma are rearranged into each other losslessly (4:2:0 row j
 * samples 2i and 2i+1 are 4:1:1 rows 2j and 2j+1, sample i), 4:1:1 to 4:2:2
 * writes each chroma sample twice side by side, 4:2:0 to 4:2:2 repeats each
 * chroma row.  Layouts, steps and overlap as above; YCrCb420 planes are Y,
 * Cr, Cb.  The width is rounded down to a multiple of 4 (4:1:1 on either
 * side) or of 2, the height to even when either side is 4:2:0; leftovers are
 * never written and the status is 0.  Statuses: -8 for a null pointer,
 * array or element (vekiYCbCr420ToYCrCb420_8u_P2P3R: -8 for pSrcY,
 * pSrcCbCr or the pDst array, -6 for a width or height below 1, -8 for a
 * null element, -6 for a width or height below 2); -6 for a width below 4
 * (4:1:1 on either side) or 2, then for a height below 2 where either side
 * is 4:2:0.  The 4:1:1 sources with a 4:2:2 or 4:1:1 destination test no
 * height: a height of 0 or below converts nothing and returns 0.  A null
 * step array returns -8 once the other checks pass and the call converts. */
vekStatus vekiYCbCr411ToYCbCr420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCrCb420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr422_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr411ToYCrCb422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr411_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                vekiRoiSize roiSize);
vekStatus vekiYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);

vekStatus vekiYCbCr420ToCbYCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCbCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToCbYCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCbCr422_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                        uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);

vekStatus vekiYCbCr420ToYCbCr411_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCrCb420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize);
vekStatus vekiYCbCr420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                vekiRoiSize roiSize);
vekStatus vekiYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize);

/* Three-plane YCbCr between 4:2:0 chroma and quarter-resolution chroma
 * ("1620": w/4 x h/4) or 4:1:1 chroma (w/4 x h).  Luma is copied; chroma is
 * upsampled by inserting the average of two neighbours and downsampled by
 * keeping every other sample or row.  Which average a sample gets is fixed
 * by its column: the upsamplers average up ((a + b + 1) >> 1) for source
 * columns x < 16*floor((W-1)/16), W = w/4, and down ((a + b) >> 1) for the
 * rest; 420To411 averages up in columns below 32*floor((w/4)/32) and down
 * from there on.  Sizes are not rounded: -8 for a null array or plane
 * pointer, -6 unless w is a multiple of 4 of at least 4 and h a multiple of
 * 4 of at least 4 (vekiYCbCr420To411_8u_P3R: even, at least 2); a null step
 * array returns -8 after these checks.  Steps are signed byte distances, not
 * tested; every destination sample is written and nothing beyond. */
vekStatus vekiYCbCr1620To420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                    uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr411To420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                   uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr420To1620_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                    uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr420To411_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                   uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize);

/* Interlaced chroma between 4:2:2 (packed CbYCr or planes Y, Cb, Cr) and
 * planar 4:2:0, field by field: even rows are the top field, odd rows the
 * bottom field, and every vertical filter reads and writes rows of one
 * field.  Down: per group of four 4:2:2 rows, top (3*r0 + r2 + 2) >> 2 and
 * bottom (r1 + 3*r3 + 2) >> 2.  Up: the two top and the two bottom 4:2:2
 * chroma rows are copies of 4:2:0 rows, the middle rows weighted sums
 * (5, 3), (7, 1), (1, 7), (3, 5) of the two nearest rows of their field,
 * rounded, over 8.  Luma is copied; nothing is filtered horizontally.  The
 * region is reduced to an even width and a height that is a multiple of 4;
 * the rest is never written and the call returns vekStatusSizeRounded (+35)
 * after converting, else 0.  -8 for a null pointer or array element, then
 * -6 for a width below 2 or a height below 4, then -8 for a null step
 * array.  Steps are signed byte distances, not tested. */
vekStatus vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                                    const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr422To420_Interlace_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                             uint8_t* const pDst[3], const int32_t dstStep[3],
                                             vekiRoiSize roiSize);
vekStatus vekiYCbCr420To422_Interlace_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                             uint8_t* const pDst[3], const int32_t dstStep[3],
                                             vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                                    uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);

/* Filtered 4:2:0 (two-plane YCbCr, planar YCbCr or planar YCrCb) to planar
 * YCbCr 4:2:2.  Luma is copied; each source chroma row becomes destination
 * row 2j, and each odd row 2j+1 is interpolated from the four nearest even
 * rows with the weights -1, 9, 9, -1, rounded ((sum + 8) >> 4) and clamped
 * to 0..255; above the first row the first row, below the last the last is
 * taken.  The odd rows are computed from the even rows already in the
 * destination, row 1 first and row H-1 last, plane 1 before plane 2.  The
 * width is rounded down to even and the height to a multiple of 8; the rest
 * is never written and the status is 0.  -8 for a null pointer or array
 * element (the two-plane form tests its destination first), then -6 for a
 * width below 2 or a height below 8, then -8 for a null step array.  Steps
 * are signed byte distances, not tested. */
vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* const pDst[3],
                                                 const int32_t dstStep[3], vekiRoiSize roiSize);
vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                               uint8_t* const pDst[3], const int32_t dstStep[3],
                                               vekiRoiSize roiSize);
vekStatus vekiYCrCb420ToYCbCr422_Filter_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                               uint8_t* const pDst[3], const int32_t dstStep[3],
                                               vekiRoiSize roiSize);

/* Which part of a tall image a band-aware filtered conversion converts.
 * Bands: the caller splits the image into bands of even height, converts
 * the first with vekSliceTop (at least 4 rows, unless the image is one
 * band), each further band but the last with vekSliceMiddle and the last
 * with vekSliceBottom, each call with pointers to the band's own first row
 * and the band's own height.  Middle and bottom calls also read the three
 * luma rows and the one chroma row above their band and write the two
 * destination rows above it (they complete the band before); a top band of
 * height 2 reads one luma and one chroma row below it, and a middle or
 * bottom call after a top band of height 2 is outside this contract.  Any
 * other value with the bits 1, 4 and 16 all set converts the whole image;
 * a value that selects nothing returns vekStatusBadArgument (-5) and writes
 * nothing. */
typedef enum {
    vekSliceTop = 1,
    vekSliceMiddle = 4,
    vekSliceBottom = 16,
    vekSliceWhole = 21
} vekiSlicePosition;

/* Filtered two-plane YCbCr 4:2:0 to packed YCbCr 4:2:2, whole or in bands
 * (slicePosition, a vekiSlicePosition).  Each luma row is smoothed with the
 * weights 1, 2, 1 over the rows above and below (the image's first and last
 * rows 3, 1 with their one neighbour); destination rows 2m and 2m+1 take the
 * mean of chroma rows m and m+1, the last two rows of the image that of its
 * last two chroma rows; an image of height 2 keeps its chroma row.  Each
 * pixel takes a rounded or a truncated form of its kind by its column (the
 * band edge rows round below the width rounded down to 8, the interior rows
 * below the width rounded down to 32; the whole image's first and last two
 * rows truncate everywhere).  The size is rounded down to even; the last
 * column and row are never written; the status is 0.  -8 for a null
 * pointer, -6 for a width or height below 2, then -5 for a slicePosition
 * that selects nothing.  Steps are signed byte distances, not tested. */
vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep,
                                                 vekiRoiSize roiSize, int slicePosition);

/* Filtered two-plane YCbCr 4:2:0 to planar YCrCb 4:2:0, whole or in bands
 * (slicePosition, a vekiSlicePosition).  Luma rows are smoothed as in
 * vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R; destination chroma row m is the
 * mean of source chroma rows m and m+1 (the image's last row that of its
 * last two), split into pDst[1] (Cr, the second byte of each pair) and
 * pDst[2] (Cb, the first byte).  Pixels below the width rounded down to 16
 * (chroma: below W/2 rounded down to 16) take rounded forms, the others
 * truncated ones; the whole image's first and last luma rows and last chroma
 * row truncate everywhere.  Band calls whose size, pointers and steps meet
 * an alignment condition (W a multiple of 64, H of 16, srcYStep and the
 * pointers of 16, srcCbCrStep and the destination steps of 32) round every
 * pixel; other bottom bands truncate every pixel, so a band's bytes can
 * depend on that condition.  The size is rounded down to even; the rest is
 * never written; the status is 0.  -8 for a null pSrcY, pSrcCbCr or pDst,
 * -6 for a width or height below 1, -8 for a null element, -6 for a width
 * or height below 2, -5 for a slicePosition that selects nothing, -8 for a
 * null step array.  Steps are signed byte distances, not tested. */
vekStatus vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* const pDst[3],
                                                 const int32_t dstStep[3], vekiRoiSize roiSize, int slicePosition);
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
/* Color to gray: each gray sample is w0*c0 + w1*c1 + w2*c2 of the first three
 * channels of a source pixel as they lie in memory (AC4: the fourth channel
 * is ignored).  ColorToGray takes three caller weights (coeffs; float, or
 * double for 64f), never tested or normalised; a null coeffs, and every
 * RGBToGray function, use the defaults 0.299, 0.587, 0.114 as single-precision
 * values (widened to double for 64f; Q15 9798, 19235, 3736 for 8u).
 * Arithmetic: 32f and 64f fused multiply-adds, no clamping; 16u and 16s
 * single-precision floats rounded in the caller's rounding mode and
 * saturated (16s works on the samples plus 32768); 8u Q15 fixed point, caller
 * weights converted by trunc(w*32768 + 0.5) limited to 0..65535 (defined for
 * weights from 0 to just below 2).  The last pixels of a row may differ by
 * one unit from the others: 8u the last w mod 16 (the others can be one
 * lower), 16s the last w mod 4, and for 64f C3C1R the order of the sums
 * depends on the destination row's address.
 * Gray to RGB copies each sample bit for bit into three channels; C1C4R
 * writes alphaValue into the fourth.
 * Steps are bytes and are not tested (zero and negative steps are used as
 * given); the 16s gray functions round an odd step down to whole samples
 * (1001 acts as 1000, -3 as -4).  Statuses: -8 for a null pSrc, then pDst;
 * -6 for a width, then a height below 1 (an empty region is an error);
 * otherwise 0.  Not in place. */
vekStatus vekiColorToGray_8u_C3C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_8u_AC4C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_16u_C3C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_16u_AC4C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_16s_C3C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_16s_AC4C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_32f_C3C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_32f_AC4C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, const float* coeffs);
vekStatus vekiColorToGray_64f_C3C1R(const double* pSrc, int32_t srcStep, double* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const double* coeffs);
vekStatus vekiColorToGray_64f_AC4C1R(const double* pSrc, int32_t srcStep, double* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, const double* coeffs);
vekStatus vekiRGBToGray_8u_C3C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize);
vekStatus vekiRGBToGray_8u_AC4C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiRGBToGray_16u_C3C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiRGBToGray_16u_AC4C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiRGBToGray_16s_C3C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiRGBToGray_16s_AC4C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiRGBToGray_32f_C3C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiRGBToGray_32f_AC4C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize);
vekStatus vekiGrayToRGB_8u_C1C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize);
vekStatus vekiGrayToRGB_8u_C1C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize, uint8_t alphaValue);
vekStatus vekiGrayToRGB_16u_C1C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiGrayToRGB_16u_C1C4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, uint16_t alphaValue);
vekStatus vekiGrayToRGB_32f_C1C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize);
vekStatus vekiGrayToRGB_32f_C1C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, float alphaValue);
/* Color twist: each pixel's channels c0, c1, c2 become
 * v_i = (t[i][3] + c0*t[i][0]) + (c2*t[i][2] + c1*t[i][1]), i = 0, 1, 2, for
 * the row-major float matrix twist[3][4] (t[i][3] a constant in sample
 * units), every product and sum rounded on its own in single precision.
 * ColorTwist32f on 8u, 16u and 16s samples limits v_i to the type's range
 * (a NaN gives the upper bound: 255, 65535 or 32767) and rounds to nearest,
 * ties to even, whatever the caller's rounding mode: the mode is forced for
 * the call, and a caller in another mode gets its whole SSE control and
 * status register back (a caller at nearest-even keeps the exception flags
 * the call raised).  ColorTwist_32f stores v_i unbounded, in the caller's
 * rounding mode; ColorTwist_32f_C4R applies a 4x4 matrix without constants to
 * all four channels with fused multiply-adds,
 * d_i = fma(c3,t[i][3], fma(c2,t[i][2], fma(c0,t[i][0], c1*t[i][1]))).
 * Layouts: C3; AC4, whose fourth channel is neither read nor written; P3,
 * three planes sharing one step (channel k from source plane k, output i to
 * destination plane i; planes may lie in any order).  The I forms work in
 * place on one image (pSrcDst, srcDstStep); a two-image call whose source
 * and destination are the same image gives the same bytes.  Steps are bytes.
 * Statuses, in this order: -8 for a null image pointer, then a null twist,
 * then a null plane; -6 for a width, then a height below 1 (an empty region
 * is an error); -16 for a step below 1; otherwise 0.  A failing check writes
 * nothing and leaves the rounding mode and flags alone.  The 32f C3R and C4R
 * forms may use non-temporal stores, fenced before they return. */
vekStatus vekiColorTwist32f_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_8u_C3IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_8u_AC4IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_8u_IP3R(uint8_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_C3IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_AC4IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_P3R(const uint16_t* const pSrc[3], int32_t srcStep, uint16_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16u_IP3R(uint16_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_C3IR(int16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_AC4IR(int16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_P3R(const int16_t* const pSrc[3], int32_t srcStep, int16_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist32f_16s_IP3R(int16_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[3][4]);
vekStatus vekiColorTwist_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]);
vekStatus vekiColorTwist_32f_C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                    const float twist[4][4]);
/* @end gray_twist */

/* ---- BT.709 gamma and tone mapping ---- */
/* @section gamma_tone */
/* BT.709 gamma by table, 8 and 16 bits: every color sample v maps to
 * M*F(v/M) (Fwd) or M*G(v/M) (Inv), M = 255 or 65535, rounded to the nearest
 * integer, where F(x) = 4.5x below 0.018, else 1.099x^0.45 - 0.099, and
 * G(y) = y/4.5 below 0.0812, else ((y + 0.099)/1.099)^(1/0.45).  Layouts: C3;
 * AC4, whose fourth sample is neither read nor written; P3, three planes
 * sharing one step.  The I forms work in place.  Steps are bytes; 16-bit
 * rows may start at any address.  Statuses, in this order: -8 for a null
 * image pointer, plane array or plane; -6 for a width or height below 1 (an
 * empty region is an error); -16 for a step below 1; otherwise 0. */
vekStatus vekiGammaFwd_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_8u_C3IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_8u_AC4IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize);
vekStatus vekiGammaFwd_8u_IP3R(uint8_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_C3IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_AC4IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_P3R(const uint16_t* const pSrc[3], int32_t srcStep, uint16_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize);
vekStatus vekiGammaFwd_16u_IP3R(uint16_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_C3IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_AC4IR(uint8_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize);
vekStatus vekiGammaInv_8u_IP3R(uint8_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_C3IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_AC4IR(uint16_t* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_P3R(const uint16_t* const pSrc[3], int32_t srcStep, uint16_t* const pDst[3], int32_t dstStep,
                    vekiRoiSize roiSize);
vekStatus vekiGammaInv_16u_IP3R(uint16_t* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize);
/* BT.709 gamma of float images over the value range [vMin, vMax]: each color
 * value x becomes vMin + R*C((x - vMin)/R), R = vMax - vMin, with the curves
 * of the table gammas (Fwd: F, Inv: G), computed in single precision (the
 * inverse P3 and AC4 forms and the in-place forward AC4 form normalize in
 * double) with the library's power function.  Nothing is clamped: values
 * outside the range follow the curve's branches.  Layouts: C3; P3, three
 * planes sharing one step; AC4, whose fourth float is neither read nor
 * written.  The I forms work in place.  Steps are bytes.  Statuses, in this
 * order: -49 when R is not above 0 (also when vMin or vMax is NaN); -8 for a
 * null image pointer, plane array or plane; -6 for a width or height below 1
 * (an empty region is an error); -16 for a step below 1; otherwise 0. */
vekStatus vekiGammaFwd_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                           float vMin, float vMax);
vekStatus vekiGammaFwd_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaFwd_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3], int32_t dstStep,
                           vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaFwd_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaFwd_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                            float vMin, float vMax);
vekStatus vekiGammaFwd_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaInv_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                           float vMin, float vMax);
vekStatus vekiGammaInv_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaInv_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3], int32_t dstStep,
                           vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaInv_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
vekStatus vekiGammaInv_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize,
                            float vMin, float vMax);
vekStatus vekiGammaInv_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin, float vMax);
/* Tone mapping of a one-channel float image to 8 bits with one scale s:
 * Linear uses s = 255/max (single precision), Mean s = 255/(2*mean) (in
 * double, then rounded to float), and every sample becomes s*x, limited to
 * 0..255 (a NaN gives 0) and truncated.  A negative maximum (or twice the
 * mean) returns +1 (vekStatusNotPerformed) and writes nothing; one not above
 * the smallest normal float (1.17549435e-38, also 0 and NaN) fills the
 * destination with 0 and returns 0.  Steps are bytes and are not tested.
 * Statuses: -8 for a null pSrc, then pDst; -6 for a width, then a height below
 * 1 (an empty region is an error); otherwise 0 or +1.  Not in place. */
vekStatus vekiToneMapLinear_32f8u_C1R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize);
vekStatus vekiToneMapMean_32f8u_C1R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize);
/* @end gamma_tone */

/* ---- Bit-depth reduction with dithering ---- */
/* @section reducebits */
/* Dither kind of a bit-depth reduction, a signed 32-bit value. */
typedef int32_t vekiDitherKind;
enum {
    vekDitherKindNone = 0,
    vekDitherKindFloydSteinberg = 1,
    vekDitherKindJarvisJudiceNinke = 2,
    vekDitherKindStucki = 3,
    vekDitherKindBayer4x4 = 4
};
/* Channel layout code of the buffer-size query, a signed 32-bit value: 1, 3,
 * 4 and 9 are accepted, and the size does not depend on which is given. */
typedef int32_t vekiChannelLayout;

/* The size in bytes of the work buffer that a reduction of a region of
 * roiSize.width pixels (the height is not used) needs for `noise` and
 * `ditherKind`; 0 where no buffer is needed.  Statuses, in order: -8
 * pBufferSize null; -6 width below 1; -47 layout not 1, 3, 4 or 9; -55 noise
 * outside 0..100; -224 dither kind not 0..4; -6 a size above INT32_MAX.  On
 * failure nothing is stored. */
vekStatus vekiReduceBitsGetBufferSize(vekiChannelLayout layout, vekiRoiSize roiSize, int32_t noise,
                                      vekiDitherKind ditherKind, int32_t* pBufferSize);

/* Bit-depth reduction of 8u, 16u, 16s and 32f images to `levels` equally
 * spaced output levels of an 8-bit or 16-bit destination (16s and 32f16s
 * destinations hold the level code minus 32768).  A 16s source is read as
 * sample + 32768; the source range is 65535 for 16-bit sources, 255 for 8u
 * and 0.0 to 1.0 for 32f (float samples outside it saturate; NaN gives the
 * bottom code).
 * Dither kinds: none (plain quantisation; the noise amount is checked but
 * ignored), Floyd-Steinberg, Jarvis-Judice-Ninke and Stucki error diffusion
 * (one pass per channel, errors carried from channel to channel), and 4x4
 * Bayer ordered dithering; with `noise` 1..100 the thresholds of the
 * diffusion and ordered methods are disturbed by uniform noise from a fixed
 * seed, so equal calls give equal results.
 * Layouts: C1, C3, C4 (all four channels reduced) and AC4 (the fourth
 * destination sample is never written, the fourth source sample never read).
 * Steps are in bytes; zero and negative steps are accepted.  The dithering
 * methods walk C1, C3 and AC4 images by element steps (the byte step shifted
 * right arithmetically by 1 for 16-bit, by 2 for float samples); no dithering
 * and ordered dithering of C4 images walk the byte steps themselves.
 * pBuffer: the caller's work buffer of the size vekiReduceBitsGetBufferSize
 * reports for the same width, noise and dither kind (any alignment; its
 * content on entry does not matter).  It may be null for no dithering and for
 * ordered dithering without noise.  A buffer smaller than reported goes
 * undetected.
 * Statuses, checked in this order: -8 pSrc or pDst null; -6 width, then
 * height below 1 (an empty region is an error); -55 noise outside 0..100;
 * -54 levels outside 2..256 (8-bit destination) or 2..65536 (16-bit);
 * -224 dither kind not 0..4; -8 a needed pBuffer is null; otherwise 0.
 * No in-place use. */
vekStatus vekiReduceBits_16s8u_AC4R(const int16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s8u_C1R(const int16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s8u_C3R(const int16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s8u_C4R(const int16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16s_C4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u8u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u8u_C1R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u8u_C3R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u8u_C4R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u_C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_16u_C4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16s_AC4R(const float* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16s_C1R(const float* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16s_C3R(const float* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16s_C4R(const float* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16u_AC4R(const float* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16u_C1R(const float* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16u_C3R(const float* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f16u_C4R(const float* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f8u_AC4R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f8u_C1R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f8u_C3R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_32f8u_C4R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);
vekStatus vekiReduceBits_8u_C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, int32_t noise, vekiDitherKind ditherKind,
                                  int32_t levels, uint8_t* pBuffer);

/* One-channel 8u to one bit per pixel, packed most significant bit first.
 * Every destination row starts at bit offset dstBitOffset & 7 of the byte
 * that its row pointer addresses: only the low three bits of dstBitOffset are
 * used (9 acts as 1), the byte part is never applied.  Bits outside the
 * region's pixels keep their values and no byte without a pixel is written.
 * Kind 0: a bit is set where the pixel is above `threshold`.  Kind 3: Stucki
 * error diffusion in integer arithmetic, with the work buffer of the size that
 * vekiReduceBitsGetBufferSize reports for kind 3 (smaller goes undetected).
 * reserved1 and reserved2 are not read.  Steps in bytes, any value.
 * Statuses, in order: -8 pSrc or pDst null; -6 width, then height below 1,
 * then dstBitOffset below 0; -224 kind not 0 or 3; -8 kind 3 with a null
 * pBuffer; otherwise 0. */
vekStatus vekiReduceBits_8u1u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t dstBitOffset, vekiRoiSize roiSize, int32_t reserved1, int32_t reserved2,
                                  vekiDitherKind ditherKind, uint8_t threshold, uint8_t* pBuffer);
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
