// RGB to packed CbYCr 4:2:2 with three-tap chroma: the chroma of pair i is
// 128 + c(2i-1)/4 + c(2i)/2 + c(2i+1)/4, with a neutral pixel left of the
// row's first pixel, and the BT.601 studio-range luma of every pixel.
//
// vekiRGBToCbYCr422_8u_C3C2R gives its first 8*floor(np/8) pairs the block
// form, the at most seven pairs after them the remainder form, and the lone
// last pixel of an odd width the single-pixel form.  The gamma member maps
// R, G and B through the forward BT.709 gamma table first and then applies a
// fixed-point form of its own (vekRGBToCbYCr422Gamma_8u_C3C2).
#include "gamma_table8u.h"
#include "subsampled/encode_forms.h"
#include "subsampled/ycbcr422_pixels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::Coef;
using sub::Rgb;

inline uint8_t u8(int v) { return static_cast<uint8_t>(v); }

// ---- block form ----------------------------------------------------------------------
// r(x, k) = floor((floor(x*k/128) + 1) / 2): x*k/256 rounded, halves upward.
inline int rnd(int x, int k) { return ((x * k >> 7) + 1) >> 1; }

constexpr int kYBlockOffset = 1056;  // 16.5 * 64
constexpr int kCBlockOffset = 16448; // 128.5 * 128

inline int lumaBlock(Rgb p) { return (rnd(p.r, 4211) + rnd(p.g, 8258) + rnd(p.b, 1606) + kYBlockOffset) >> 6; }

// Half (pixel 2i) and quarter (pixels 2i-1, 2i+1) taps, units of 2^-15.
struct Taps {
    int hCb, qCb, hCr, qCr;
};
inline Taps tapsBlock(Rgb p) {
    return {rnd(p.b, 7193) - rnd(p.g, 4768) - rnd(p.r, 2425), rnd(p.b, 3596) - rnd(p.g, 2384) - rnd(p.r, 1212),
            rnd(p.r, 7193) - rnd(p.g, 6029) - rnd(p.b, 1163), rnd(p.r, 3596) - rnd(p.g, 3015) - rnd(p.b, 582)};
}

// ---- remainder and single-pixel forms: Q16 chroma differences ---------------------------
inline int cbDiff(Rgb p) { return sub::kCb601.r * p.r + sub::kCb601.g * p.g + sub::kCb601.b * p.b; }
inline int crDiff(Rgb p) { return sub::kCr601.r * p.r + sub::kCr601.g * p.g + sub::kCr601.b * p.b; }

// 128 * 65536 + 32767: the offset, and a rounding that takes halves downward.
constexpr int kCRemainderOffset = 128 * 65536 + 32767;
constexpr int kCSingleOffset = 0x808000;  // 128.5 * 65536

// ---- row kernel ----------------------------------------------------------------------

void rowCbYCrFiltered(sub::SrcRGB s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t np = w / 2, nb = np & ~ptrdiff_t(7);
    // The left taps of pair i, carried from pair i-1: block units, then Q16.
    int leftCb = 0, leftCr = 0;
    ptrdiff_t i = 0;
    for (; i < nb; ++i) {
        const Rgb a = s.get(2 * i), b = s.get(2 * i + 1);
        const Taps ta = tapsBlock(a), tb = tapsBlock(b);
        d[4 * i] = u8((leftCb + ta.hCb + tb.qCb + kCBlockOffset) >> 7);
        d[4 * i + 1] = u8(lumaBlock(a));
        d[4 * i + 2] = u8((leftCr + ta.hCr + tb.qCr + kCBlockOffset) >> 7);
        d[4 * i + 3] = u8(lumaBlock(b));
        leftCb = tb.qCb;
        leftCr = tb.qCr;
    }
    // The block form's quarter tap scaled to units of 2^-16.
    leftCb *= 512;
    leftCr *= 512;
    for (; i < np; ++i) {
        const Rgb a = s.get(2 * i), b = s.get(2 * i + 1);
        const int qCbB = cbDiff(b) >> 2, qCrB = crDiff(b) >> 2;
        d[4 * i] = u8((leftCb + (cbDiff(a) >> 1) + qCbB + kCRemainderOffset) >> 16);
        d[4 * i + 1] = u8(sub::lumaQ16(a));
        d[4 * i + 2] = u8((leftCr + (crDiff(a) >> 1) + qCrB + kCRemainderOffset) >> 16);
        d[4 * i + 3] = u8(sub::lumaQ16(b));
        leftCb = qCbB;
        leftCr = qCrB;
    }
    if (w & 1) {
        const Rgb p = s.get(w - 1);
        d[2 * w - 2] = u8((cbDiff(p) + kCSingleOffset) >> 16);
        d[2 * w - 1] = u8(sub::lumaQ16(p));
    }
}

// ---- the gamma kernel's own form ----------------------------------------------------------
// Luma at 2^-15 on the mapped values; chroma the whole three-tap sum formed
// exactly with separate centre and neighbour weights, shifted once.
constexpr Coef kGammaCbCentre{-2426, -4769, 7193}, kGammaCbSide{-1213, -2385, 3596};
constexpr Coef kGammaCrCentre{7193, -6030, -1164}, kGammaCrSide{3596, -3015, -582};
constexpr int kGammaYOffset = 540672;     // 16.5 * 32768
constexpr int kGammaCOffset = 4210687;    // 128 * 32768 + 16383: halves round down
constexpr int kGammaYSingleOffset = 1081344;  // 16.5 * 65536

inline int dot(Coef k, Rgb p) { return k.r * p.r + k.g * p.g + k.b * p.b; }

inline Rgb mapped(sub::SrcRGB s, ptrdiff_t x) {
    const Rgb p = s.get(x);
    return {vekGammaFwdTable8u[p.r], vekGammaFwdTable8u[p.g], vekGammaFwdTable8u[p.b]};
}

void rowCbYCrGamma(sub::SrcRGB s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t np = w / 2;
    int leftCb = 0, leftCr = 0;  // the neighbour terms of pixel 2i-1
    for (ptrdiff_t i = 0; i < np; ++i) {
        const Rgb a = mapped(s, 2 * i), b = mapped(s, 2 * i + 1);
        const int sideCb = dot(kGammaCbSide, b), sideCr = dot(kGammaCrSide, b);
        d[4 * i] = u8((dot(kGammaCbCentre, a) + sideCb + leftCb + kGammaCOffset) >> 15);
        d[4 * i + 1] = u8((dot(sub::kY601Q15, a) + kGammaYOffset) >> 15);
        d[4 * i + 2] = u8((dot(kGammaCrCentre, a) + sideCr + leftCr + kGammaCOffset) >> 15);
        d[4 * i + 3] = u8((dot(sub::kY601Q15, b) + kGammaYOffset) >> 15);
        leftCb = sideCb;
        leftCr = sideCr;
    }
    if (w & 1) {
        const Rgb p = mapped(s, w - 1);
        d[2 * w - 2] = u8(128 + ((dot(sub::kCb601, p) + 32768) >> 16));
        d[2 * w - 1] = u8((dot(sub::kY601Q16, p) + kGammaYSingleOffset) >> 16);
    }
}

vekStatus checkCbYCr(const uint8_t* pSrc, const uint8_t* pDst, vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    return vekStatusOk;
}

}  // namespace

// The region kernel of the gamma member; its arguments come in its own
// order: both pointers, the size, both steps.
void vekRGBToCbYCr422Gamma_8u_C3C2(const uint8_t* pSrc, uint8_t* pDst, int width, int height, int srcStep,
                                   int dstStep) {
    forEachRow(height, [&](ptrdiff_t y) {
        rowCbYCrGamma(sub::SrcRGB{rowPtr(pSrc, srcStep, y)}, rowPtr(pDst, dstStep, y), width);
    });
}

// ---- exported functions ----------------------------------------------------------------

vekStatus vekiRGBToCbYCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    if (vekStatus st = checkCbYCr(pSrc, pDst, roiSize); st != vekStatusOk) return st;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowCbYCrFiltered(sub::SrcRGB{rowPtr(pSrc, srcStep, y)}, rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                          vekiRoiSize roiSize) {
    if (vekStatus st = checkCbYCr(pSrc, pDst, roiSize); st != vekStatusOk) return st;
    vekRGBToCbYCr422Gamma_8u_C3C2(pSrc, pDst, roiSize.width, roiSize.height, srcStep, dstStep);
    return vekStatusOk;
}

}  // namespace vek
