// RGB and BGR to 4:2:2 with the chroma of each pair from the pair's sums:
// packed luma-first YCbCr and YCrCb, planar YCbCr, packed from RGB planes,
// and packed chroma-first CbYCr (BT.601 studio range and BT.709 "709HDTV").
//
// The packed encoders give every complete pair the pair form, whatever block
// carries it, and the lone last pixel of an odd width the single-pixel form.
// The planar encoders and those from planes give the pairs of the block range
// (vectorRange3 / vectorRange4) the pair form and the pairs after it a Q16
// scalar form; there the column decides some bytes.
#include "subsampled/encode_forms.h"
#include "subsampled/encode_vec.h"
#include "subsampled/ycbcr422_pixels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::Coef;
using sub::Rgb;

// Rounding of the single-pixel chroma of the luma-first encoders.
constexpr int kRoundEighth = 0x2000;
constexpr int kRoundHalf = 0x8000;
// Rounding of the scalar pair chroma: one eighth (planar), one half (from
// planes), in units of 2^-17.
constexpr int kPairRoundEighth = 16384;
constexpr int kPairRoundHalf = 0x10000;

inline uint8_t u8(int v) { return static_cast<uint8_t>(v); }
inline uint8_t clip(int v) { return vekClipTable8u[v]; }

// ---- row kernels -------------------------------------------------------------------

// Luma-first packed: Y0 C1 Y1 C2 per pair; the lone last pixel gets Y and C1
// by the single-pixel form with rounding `round`.
template <class Src>
void rowLumaFirst(Src s, uint8_t* d, ptrdiff_t w, Coef c1, Coef c2, int round) {
    const ptrdiff_t pairs = w / 2;
    ptrdiff_t i = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, 2 * pairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const auto p = sub::vx::loadGroups<Src::bpp, Src::ri>(s.p + Src::bpp * x0, n);
        v::U16 ev, od;
        sub::vx::lumaPairs(p, sub::kY601Q15, sub::kYOffsetT, ev, od);
        const auto t = sub::vx::pairSums(p);
        sub::vx::storeGroupWordsPairs<true>(d + 2 * x0, n, ev, od, sub::vx::chromaT<1024>(t, c1), sub::vx::chromaT<1024>(t, c2));
    });
    i = pairs;
#endif
    for (; i < pairs; ++i) {
        const Rgb a = s.get(2 * i), b = s.get(2 * i + 1), sum = a + b;
        d[4 * i] = u8(sub::lumaT(a));
        d[4 * i + 1] = u8(sub::chromaT<1024>(sum, c1));
        d[4 * i + 2] = u8(sub::lumaT(b));
        d[4 * i + 3] = u8(sub::chromaT<1024>(sum, c2));
    }
    if (w & 1) {
        const Rgb p = s.get(w - 1);
        d[2 * w - 2] = u8(sub::lumaQ16(p));
        d[2 * w - 1] = u8(sub::chromaQ16(p, c1, round));
    }
}

// Planar: pairs below blockEnd by the pair form, the pairs after it by the Q16 form
// rounding chroma by one eighth, the lone last pixel luma only.
template <class Src>
void rowPlanar(Src s, uint8_t* y, uint8_t* cb, uint8_t* cr, ptrdiff_t w, ptrdiff_t blockEnd) {
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const auto p = sub::vx::loadGroups<Src::bpp, Src::ri>(s.p + Src::bpp * x0, n);
        v::U16 ev, od;
        sub::vx::lumaPairs(p, sub::kY601Q15, sub::kYOffsetT, ev, od);
        sub::vx::storeGroupPairsBytes(y + x0, n, ev, od);
        const auto t = sub::vx::pairSums(p);
        sub::vx::storeGroupTwoPlanes(cb + x0 / 2, cr + x0 / 2, n / 2, sub::vx::chromaT<1024>(t, sub::kCb601),
                                sub::vx::chromaT<1024>(t, sub::kCr601));
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; x += 2) {
        const Rgb a = s.get(x), b = s.get(x + 1), sum = a + b;
        y[x] = u8(sub::lumaT(a));
        y[x + 1] = u8(sub::lumaT(b));
        cb[x / 2] = u8(sub::chromaT<1024>(sum, sub::kCb601));
        cr[x / 2] = u8(sub::chromaT<1024>(sum, sub::kCr601));
    }
    for (; x + 1 < w; x += 2) {
        const Rgb a = s.get(x), b = s.get(x + 1), sum = a + b;
        y[x] = u8(sub::lumaQ16(a));
        y[x + 1] = u8(sub::lumaQ16(b));
        cb[x / 2] = u8(sub::chromaQ16Pair(sum, sub::kCb601, kPairRoundEighth));
        cr[x / 2] = u8(sub::chromaQ16Pair(sum, sub::kCr601, kPairRoundEighth));
    }
    if (w & 1) y[w - 1] = u8(sub::lumaQ16(s.get(w - 1)));
}

// From RGB planes to luma-first packed: pairs below vectorRange3(w) by the
// pair form, the rest by the Q16 form rounding by one half, the lone last
// pixel Y and C1 from itself; the Q16 results go through the saturation
// table (they never leave 16..240).
void rowFromPlanes(sub::SrcPlanes s, uint8_t* d, ptrdiff_t w, Coef c1, Coef c2) {
    const ptrdiff_t blockEnd = sub::vectorRange3(w);
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const auto p = sub::vx::loadPlanes(s.r + x0, s.g + x0, s.b + x0, n);
        v::U16 ev, od;
        sub::vx::lumaPairs(p, sub::kY601Q15, sub::kYOffsetT, ev, od);
        const auto t = sub::vx::pairSums(p);
        sub::vx::storeWordsPairs<true>(d + 2 * x0, n, ev, od, sub::vx::chromaT<1024>(t, c1), sub::vx::chromaT<1024>(t, c2));
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; x += 2) {
        const Rgb a = s.get(x), b = s.get(x + 1), sum = a + b;
        d[2 * x] = u8(sub::lumaT(a));
        d[2 * x + 1] = u8(sub::chromaT<1024>(sum, c1));
        d[2 * x + 2] = u8(sub::lumaT(b));
        d[2 * x + 3] = u8(sub::chromaT<1024>(sum, c2));
    }
    for (; x + 1 < w; x += 2) {
        const Rgb a = s.get(x), b = s.get(x + 1), sum = a + b;
        d[2 * x] = clip(sub::lumaQ16(a));
        d[2 * x + 1] = clip(sub::chromaQ16Pair(sum, c1, kPairRoundHalf));
        d[2 * x + 2] = clip(sub::lumaQ16(b));
        d[2 * x + 3] = clip(sub::chromaQ16Pair(sum, c2, kPairRoundHalf));
    }
    if (w & 1) {
        const Rgb p = s.get(w - 1);
        d[2 * w - 2] = clip(sub::lumaQ16(p));
        d[2 * w - 1] = clip(sub::chromaQ16(p, c1, kRoundHalf));
    }
}

// CbYCr, BT.709 full range limited to 1..254: Cb Y0 Cr Y1 per pair; the lone
// last pixel Cb and Y by the single-pixel form.
template <class Src>
void rowCbYCr709(Src s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t pairs = w / 2;
    ptrdiff_t i = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, 2 * pairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const auto p = sub::vx::loadGroups<Src::bpp, Src::ri>(s.p + Src::bpp * x0, n);
        v::U16 ev, od;
        sub::vx::lumaPairs<true>(p, sub::kY709Pair, sub::kYRound709Pair, ev, od);
        const auto t = sub::vx::pairSums(p);
        sub::vx::storeGroupWordsPairs<false>(d + 2 * x0, n, ev, od, sub::vx::chroma709<1024>(t, sub::kCb709Pair),
                                   sub::vx::chroma709<1024>(t, sub::kCr709Pair));
    });
    i = pairs;
#endif
    for (; i < pairs; ++i) {
        const Rgb a = s.get(2 * i), b = s.get(2 * i + 1), sum = a + b;
        d[4 * i] = u8(sub::chroma709Pair<1024>(sum, sub::kCb709Pair));
        d[4 * i + 1] = u8(sub::luma709Pair(a));
        d[4 * i + 2] = u8(sub::chroma709Pair<1024>(sum, sub::kCr709Pair));
        d[4 * i + 3] = u8(sub::luma709Pair(b));
    }
    if (w & 1) {
        const Rgb p = s.get(w - 1);
        d[2 * w - 2] = u8(sub::cb709Q16(p));
        d[2 * w - 1] = u8(sub::luma709Q16(p));
    }
}

// CbYCr, BT.601 studio range: the pair form T, the single-pixel form rounding
// by one half.
template <class Src>
void rowCbYCr601(Src s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t pairs = w / 2;
    ptrdiff_t i = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, 2 * pairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const auto p = sub::vx::loadGroups<Src::bpp, Src::ri>(s.p + Src::bpp * x0, n);
        v::U16 ev, od;
        sub::vx::lumaPairs(p, sub::kY601Q15, sub::kYOffsetT, ev, od);
        const auto t = sub::vx::pairSums(p);
        sub::vx::storeGroupWordsPairs<false>(d + 2 * x0, n, ev, od, sub::vx::chromaT<1024>(t, sub::kCb601),
                                   sub::vx::chromaT<1024>(t, sub::kCr601));
    });
    i = pairs;
#endif
    for (; i < pairs; ++i) {
        const Rgb a = s.get(2 * i), b = s.get(2 * i + 1), sum = a + b;
        d[4 * i] = u8(sub::chromaT<1024>(sum, sub::kCb601));
        d[4 * i + 1] = u8(sub::lumaT(a));
        d[4 * i + 2] = u8(sub::chromaT<1024>(sum, sub::kCr601));
        d[4 * i + 3] = u8(sub::lumaT(b));
    }
    if (w & 1) {
        const Rgb p = s.get(w - 1);
        d[2 * w - 2] = u8(sub::chromaQ16(p, sub::kCb601, kRoundHalf));
        d[2 * w - 1] = u8(sub::lumaQ16(p));
    }
}

// ---- shared entries ------------------------------------------------------------------

// Packed source to packed destination: checks, then one row kernel per row.
template <class Src, class Row>
vekStatus packedToPacked(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi,
                         int minWidth, Row row) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (roi.width < minWidth || roi.height < 1) return vekStatusBadSize;
    forEachRow(roi.height,
               [&](ptrdiff_t y) { row(Src{rowPtr(pSrc, srcStep, y)}, rowPtr(pDst, dstStep, y), roi.width); });
    return vekStatusOk;
}

template <class Src>
vekStatus lumaFirst(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi, int minWidth,
                    Coef c1, Coef c2, int round) {
    return packedToPacked<Src>(pSrc, srcStep, pDst, dstStep, roi, minWidth,
                               [&](Src s, uint8_t* d, ptrdiff_t w) { rowLumaFirst(s, d, w, c1, c2, round); });
}

template <class Src>
vekStatus planar(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                 vekiRoiSize roi, ptrdiff_t (*range)(ptrdiff_t)) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (roi.width < 2 || roi.height < 1) return vekStatusBadSize;
    if (dstStep == nullptr) return vekStatusNullPointer;
    const ptrdiff_t blockEnd = range(roi.width);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        rowPlanar(Src{rowPtr(pSrc, srcStep, y)}, rowPtr(pDst[0], dstStep[0], y), rowPtr(pDst[1], dstStep[1], y),
                  rowPtr(pDst[2], dstStep[2], y), roi.width, blockEnd);
    });
    return vekStatusOk;
}

vekStatus fromPlanes(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi,
                     Coef c1, Coef c2) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (anyNull(pSrc, 3)) return vekStatusNullPointer;
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        rowFromPlanes({s[0], s[1], s[2]}, rowPtr(pDst, dstStep, y), roi.width, c1, c2);
    });
    return vekStatusOk;
}

}  // namespace

// ---- exported functions ----------------------------------------------------------------

vekStatus vekiBGRToYCbCr422_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize) {
    return lumaFirst<sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize, 2, sub::kCb601, sub::kCr601, kRoundHalf);
}

vekStatus vekiBGRToYCbCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return lumaFirst<sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize, 2, sub::kCb601, sub::kCr601, kRoundEighth);
}

vekStatus vekiRGBToYCbCr422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return lumaFirst<sub::SrcRGB>(pSrc, srcStep, pDst, dstStep, roiSize, 1, sub::kCb601, sub::kCr601, kRoundEighth);
}

vekStatus vekiRGBToYCrCb422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return lumaFirst<sub::SrcRGB>(pSrc, srcStep, pDst, dstStep, roiSize, 1, sub::kCr601, sub::kCb601, kRoundEighth);
}

vekStatus vekiBGRToYCbCr422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    return planar<sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize, sub::vectorRange3);
}

vekStatus vekiRGBToYCbCr422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    return planar<sub::SrcRGB>(pSrc, srcStep, pDst, dstStep, roiSize, sub::vectorRange3);
}

vekStatus vekiBGRToYCbCr422_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize) {
    return planar<sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize, sub::vectorRange4);
}

vekStatus vekiRGBToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return fromPlanes(pSrc, srcStep, pDst, dstStep, roiSize, sub::kCb601, sub::kCr601);
}

vekStatus vekiRGBToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return fromPlanes(pSrc, srcStep, pDst, dstStep, roiSize, sub::kCr601, sub::kCb601);
}

vekStatus vekiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              vekiRoiSize roiSize) {
    return packedToPacked<sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize, 1, rowCbYCr709<sub::SrcBGRA>);
}

vekStatus vekiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize) {
    return packedToPacked<sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize, 1, rowCbYCr709<sub::SrcBGR>);
}

vekStatus vekiBGRToCbYCr422_8u_AC4C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize) {
    return packedToPacked<sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize, 1, rowCbYCr601<sub::SrcBGRA>);
}

}  // namespace vek
