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
#include "subsampled/encode_vec.h"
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

constexpr int kYBlockOffset = 1056;   // 16.5 * 64
constexpr int kCBlockOffset = 16448;  // 128.5 * 128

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
#if VEK_VEC
    // Even and odd pixels from the low and high bytes of 16-bit lanes; r(x, k)
    // = (x*k + 128) >> 8 is the rounding high product of (128*x) and k.  The
    // quarter taps of the odd pixels, shifted up by one pair, are the left
    // taps; the previous pass's vector brings in the first one.
    v::I16 prevCb = v::zero<v::I16>(), prevCr = v::zero<v::I16>();
    ptrdiff_t lastPairs = 0;
    v::forEachVector<v::U8>(0, 2 * nb, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        using v::I16;
        using v::U16;
        const sub::vx::Rgb8 p = sub::vx::loadPacked<3, 0>(s.p + 3 * x0, n);
        auto even = [](v::U8 c) { return v::bitAnd(v::reinterpret<U16>(c), v::set1<U16>(0xFF)); };
        auto odd = [](v::U8 c) { return v::shr<8>(v::reinterpret<U16>(c)); };
        auto r = [](U16 x, int16_t k) { return v::mulhrs(v::reinterpret<I16>(v::shl<7>(x)), v::set1<I16>(k)); };
        const U16 re = even(p.r), ge = even(p.g), be = even(p.b), ro = odd(p.r), go = odd(p.g), bo = odd(p.b);
        const I16 ye = v::shr<6>(r(re, 4211) + r(ge, 8258) + r(be, 1606) + v::set1<I16>(kYBlockOffset));
        const I16 yo = v::shr<6>(r(ro, 4211) + r(go, 8258) + r(bo, 1606) + v::set1<I16>(kYBlockOffset));
        const I16 hCb = r(be, 7193) - r(ge, 4768) - r(re, 2425), qCb = r(bo, 3596) - r(go, 2384) - r(ro, 1212);
        const I16 hCr = r(re, 7193) - r(ge, 6029) - r(be, 1163), qCr = r(ro, 3596) - r(go, 3015) - r(bo, 582);
        const I16 lCb = v::shiftUpOne(prevCb, qCb), lCr = v::shiftUpOne(prevCr, qCr);
        prevCb = qCb, prevCr = qCr, lastPairs = n / 2;
        const I16 cb = v::shr<7>(lCb + hCb + qCb + v::set1<I16>(kCBlockOffset));
        const I16 cr = v::shr<7>(lCr + hCr + qCr + v::set1<I16>(kCBlockOffset));
        sub::vx::storeWordsPairs<false>(d + 2 * x0, n, v::reinterpret<U16>(ye), v::reinterpret<U16>(yo), cb, cr);
    });
    i = nb;
    if (lastPairs > 0) {
        int16_t qCb[v::I16::lanes], qCr[v::I16::lanes];
        v::store(qCb, prevCb);
        v::store(qCr, prevCr);
        leftCb = qCb[lastPairs - 1], leftCr = qCr[lastPairs - 1];
    }
#endif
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
constexpr int kGammaYOffset = 540672;         // 16.5 * 32768
constexpr int kGammaCOffset = 4210687;        // 128 * 32768 + 16383: halves round down
constexpr int kGammaYSingleOffset = 1081344;  // 16.5 * 65536

inline int dot(Coef k, Rgb p) { return k.r * p.r + k.g * p.g + k.b * p.b; }

inline Rgb mapped(sub::SrcRGB s, ptrdiff_t x) {
    const Rgb p = s.get(x);
    return {vekGammaFwdTable8u[p.r], vekGammaFwdTable8u[p.g], vekGammaFwdTable8u[p.b]};
}

void rowCbYCrGamma(sub::SrcRGB s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t np = w / 2;
    int leftCb = 0, leftCr = 0;  // the neighbour terms of pixel 2i-1
    ptrdiff_t i = 0;
#if VEK_VEC
    // The mapped values by byte-table lookups, the sums exact in 32 bits per
    // pair; the neighbour terms of the odd pixels, shifted up by one pair
    // through a small buffer, are the left terms, the last one carrying on.
    constexpr ptrdiff_t Q = v::I32::lanes;
    int32_t bufCb[2 * Q + 1], bufCr[2 * Q + 1];
    bufCb[0] = 0, bufCr[0] = 0;
    v::forEachVector<v::U8>(0, 2 * np, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        using v::I16;
        using v::I32;
        using v::U16;
        const sub::vx::Rgb8 p = sub::vx::loadPacked<3, 0>(s.p + 3 * x0, n);
        const v::U8 mr = sub::vx::lookup256(vekGammaFwdTable8u, p.r), mg = sub::vx::lookup256(vekGammaFwdTable8u, p.g),
                    mb = sub::vx::lookup256(vekGammaFwdTable8u, p.b);
        auto even = [](v::U8 c) { return v::reinterpret<I16>(v::bitAnd(v::reinterpret<U16>(c), v::set1<U16>(0xFF))); };
        auto odd = [](v::U8 c) { return v::reinterpret<I16>(v::shr<8>(v::reinterpret<U16>(c))); };
        const I16 re = even(mr), ge = even(mg), be = even(mb), ro = odd(mr), go = odd(mg), bo = odd(mb);
        auto shift15 = [](I32 lo, I32 hi, int32_t offset) {
            return v::narrowSat<I16>(v::shr<15>(lo + v::set1<I32>(offset)), v::shr<15>(hi + v::set1<I32>(offset)));
        };
        I32 a0, a1;
        sub::vx::dot32(re, ge, be, 8422, 16515, 3212, a0, a1);
        const I16 ye = shift15(a0, a1, kGammaYOffset);
        sub::vx::dot32(ro, go, bo, 8422, 16515, 3212, a0, a1);
        const I16 yo = shift15(a0, a1, kGammaYOffset);
        // One chroma component: centre of the even pixel, side of the odd one
        // and of the odd pixel of the pair before.
        auto chroma = [&](Coef centre, Coef side, int32_t* buf) {
            I32 c0, c1, s0, s1;
            sub::vx::dot32(re, ge, be, int16_t(centre.r), int16_t(centre.g), int16_t(centre.b), c0, c1);
            sub::vx::dot32(ro, go, bo, int16_t(side.r), int16_t(side.g), int16_t(side.b), s0, s1);
            v::store(buf + 1, s0);
            v::store(buf + 1 + Q, s1);
            const I32 l0 = v::load<I32>(buf), l1 = v::load<I32>(buf + Q);
            buf[0] = buf[n / 2];
            return shift15(c0 + s0 + l0, c1 + s1 + l1, kGammaCOffset);
        };
        const I16 cb = chroma(kGammaCbCentre, kGammaCbSide, bufCb);
        const I16 cr = chroma(kGammaCrCentre, kGammaCrSide, bufCr);
        I16 yLo, yHi;
        v::interleave2(ye, yo, yLo, yHi);
        sub::vx::storeWords<false>(d + 2 * x0, n, v::reinterpret<U16>(yLo), v::reinterpret<U16>(yHi), cb, cr);
    });
    i = np;
    leftCb = bufCb[0], leftCr = bufCr[0];
#endif
    for (; i < np; ++i) {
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
