// RGB to analog YUV, full resolution:
//   Y = 0.299R + 0.587G + 0.114B, U = 0.492(B - Y) + 128, V = 0.877(R - Y) + 128.
//
// Five fixed-point forms compute it.  The three scalar forms work in 32-bit
// arithmetic; the two block forms are what 16-bit lanes compute, every term
// being the high half of a 16 x 16-bit product.  The forms differ by at most 1
// per component, and which one converts a pixel depends only on its column and
// the row width, as each row kernel states.  The vector build computes the
// block forms (and the scalar form of the AC4 kernel) in AVX-512 lanes; the
// scalar build computes the same forms one pixel at a time, so both give the
// same bytes.
#include <algorithm>
#include <type_traits>

#include "implementations.h"
#include "lumachroma/yuv_common.h"
#include "vec.h"
#include "vec_lumachroma.h"

namespace vek {
namespace {

using yuv::sat;

// ---- Constants ---------------------------------------------------------------

// Luma weights in Q16 (scalar rounded and truncated-luma forms).
constexpr int32_t kYr = 19595, kYg = 38470, kYb = 7471;
// Chroma scales in Q16 applied to B - Y and R - Y.
constexpr int32_t kUScale = 32244, kVScale = 57475;
constexpr int32_t kHalf = 32768;      // rounds to nearest
constexpr int32_t kHalfLess = 32767;  // the truncated-luma form's chroma bias
constexpr int32_t kChromaOffset = 128;

// Direct forms: luma weights in Q16 (green one less, so white gives 254) and
// chroma weights in Q15.
constexpr int32_t kYgDirect = 38469;
constexpr int32_t kUr = -4816, kUg = -9469, kUb = 14286;
constexpr int32_t kVr = 20152, kVg = -16875, kVb = -3276;

// Luma-difference block form: half-luma weights in Q15 applied to four times
// the sample, and chroma scales in Q16 applied to the doubled differences.
constexpr int32_t kHalfYr = 9798, kHalfYg = 19235, kHalfYb = 3736;
constexpr int32_t kHalfUScale = 16121, kHalfVScale = 28737;

struct Yuv {
    uint8_t y, u, v;
};

// ---- Per-pixel forms -----------------------------------------------------------

// Scalar rounded form: Q16 luma rounded, chroma from the rounded differences.
inline Yuv scalarRounded(int32_t r, int32_t g, int32_t b) {
    const int32_t s = kYr * r + kYg * g + kYb * b;
    const int32_t u = ((((65536 * b - s + kHalf) >> 16) * kUScale) >> 16) + kChromaOffset;
    const int32_t v = ((((65536 * r - s + kHalf) >> 16) * kVScale) >> 16) + kChromaOffset;
    return {uint8_t((s + kHalf) >> 16), uint8_t(u), sat(v)};
}

// Scalar truncated-luma form: luma rounded down, chroma biased by 32767.
inline Yuv scalarTruncatedLuma(int32_t r, int32_t g, int32_t b) {
    const int32_t s = kYr * r + kYg * g + kYb * b;
    const int32_t u = ((((65536 * b - s + kHalfLess) >> 16) * kUScale) >> 16) + kChromaOffset;
    const int32_t v = ((((65536 * r - s + kHalfLess) >> 16) * kVScale) >> 16) + kChromaOffset;
    return {uint8_t(s >> 16), uint8_t(u), sat(v)};
}

// Scalar direct form: one weighted sum per component, rounded down.
inline Yuv scalarDirect(int32_t r, int32_t g, int32_t b) {
    const int32_t y = (kYr * r + kYgDirect * g + kYb * b) >> 16;
    const int32_t u = ((kUr * r + kUg * g + kUb * b) >> 15) + kChromaOffset;
    const int32_t v = ((kVr * r + kVg * g + kVb * b) >> 15) + kChromaOffset;
    return {uint8_t(y), uint8_t(u), sat(v)};
}

// Block form of three scaled products per component: each product is floored
// on its own (luma by 2^8, chroma by 2^9) before the sum is shifted.
inline Yuv blockProducts(int32_t r, int32_t g, int32_t b) {
    const int32_t y = (((kYr * r) >> 8) + ((kYgDirect * g) >> 8) + ((kYb * b) >> 8)) >> 8;
    const int32_t u = ((((kUr * r) >> 9) + ((kUg * g) >> 9) + ((kUb * b) >> 9)) >> 6) + kChromaOffset;
    const int32_t v = ((((kVr * r) >> 9) + ((kVg * g) >> 9) + ((kVb * b) >> 9)) >> 6) + kChromaOffset;
    return {uint8_t(y), sat(u), sat(v)};
}

// Block form of the luma difference: twice the luma as a sum of products
// floored by 2^14, chroma from the doubled differences.
inline Yuv blockLumaDifference(int32_t r, int32_t g, int32_t b) {
    const int32_t s = ((kHalfYr * r) >> 14) + ((kHalfYg * g) >> 14) + ((kHalfYb * b) >> 14);
    const int32_t u = (((2 * b - s - 1) * kHalfUScale) >> 16) + kChromaOffset;
    const int32_t v = (((2 * r - s - 1) * kHalfVScale) >> 16) + kChromaOffset;
    return {uint8_t((s + 1) >> 1), sat(u), sat(v)};
}

#if VEK_VEC
// The block forms in 16-bit lanes, one pixel per lane, on U8::lanes pixels
// at a time (two halves of U8::lanes / 2).
inline v::U16 splat16(int32_t k) { return v::set1<v::U16>(static_cast<uint16_t>(k)); }
inline v::I16 splatS16(int32_t k) { return v::set1<v::I16>(static_cast<int16_t>(k)); }
inline v::I16 clamp255(v::I16 x) { return v::min(v::max(x, v::zero<v::I16>()), splatS16(255)); }

// blockProducts on samples times 256 (r8, g8, b8): the high byte of the luma
// sum is the luma; each term is the high half of a 16 x 16-bit product.
struct Yuv16 {
    v::U16 y, u, v;
};
inline Yuv16 blockProductsV(v::U16 r8, v::U16 g8, v::U16 b8) {
    // The luma sum stays below 2^16: unsigned saturating additions are exact.
    const v::U16 ySum = v::addSat(v::addSat(v::mulhi(r8, splat16(kYr)), v::mulhi(g8, splat16(kYgDirect))),
                                  v::mulhi(b8, splat16(kYb)));
    const v::I16 r7 = v::reinterpret<v::I16>(v::shr<1>(r8)), g7 = v::reinterpret<v::I16>(v::shr<1>(g8)),
                 b7 = v::reinterpret<v::I16>(v::shr<1>(b8));
    const auto chroma = [&](int32_t cr, int32_t cg, int32_t cb) {
        const v::I16 sum = v::mulhi(r7, splatS16(cr)) + v::mulhi(g7, splatS16(cg)) + v::mulhi(b7, splatS16(cb));
        return v::reinterpret<v::U16>(clamp255(v::shr<6>(sum) + splatS16(kChromaOffset)));
    };
    return {v::shr<8>(ySum), chroma(kUr, kUg, kUb), chroma(kVr, kVg, kVb)};
}
// blockProducts on U8::lanes pixels given as channel bytes.
struct Yuv8 {
    v::U8 y, u, v;
};
// The halves are in pair order (widenPairShifted); every result lies in 0..255.
inline v::U8 joinBytes(v::U16 lo, v::U16 hi) {
    return v::narrowPairSat(v::reinterpret<v::I16>(lo), v::reinterpret<v::I16>(hi));
}
inline Yuv8 blockProductsBytes(v::U8 r, v::U8 g, v::U8 b) {
    v::U16 r0, r1, g0, g1, b0, b1;
    v::widenPairShifted(r, r0, r1);
    v::widenPairShifted(g, g0, g1);
    v::widenPairShifted(b, b0, b1);
    const Yuv16 lo = blockProductsV(r0, g0, b0), hi = blockProductsV(r1, g1, b1);
    return {joinBytes(lo.y, hi.y), joinBytes(lo.u, hi.u), joinBytes(lo.v, hi.v)};
}

// blockLumaDifference on samples 0..255 in 16-bit lanes.
inline Yuv16 blockLumaDifferenceV(v::U16 r, v::U16 g, v::U16 b) {
    const v::U16 one = splat16(1);
    const v::U16 s = v::mulhi(v::shl<2>(r), splat16(kHalfYr)) + v::mulhi(v::shl<2>(g), splat16(kHalfYg)) +
                     v::mulhi(v::shl<2>(b), splat16(kHalfYb));
    const auto chroma = [&](v::U16 c, int32_t scale) {
        const v::I16 d = v::reinterpret<v::I16>(c + c - s - one);
        return v::reinterpret<v::U16>(clamp255(v::mulhi(d, splatS16(scale)) + splatS16(kChromaOffset)));
    };
    return {v::shr<1>(s + one), chroma(b, kHalfUScale), chroma(r, kHalfVScale)};
}

// scalarRounded on 4-byte pixels, one per 32-bit lane; the result holds Y, U,
// V in bytes 0..2 (byte 3 zero).
inline v::U32 scalarRoundedV(v::U32 px) {
    const auto k = [](int32_t c) { return v::set1<v::I32>(c); };
    const v::I32 p = v::reinterpret<v::I32>(px), low = k(0xFF);
    const v::I32 r = p & low, g = v::shr<8>(p) & low, b = v::shr<16>(p) & low;
    const v::I32 s = v::mullo(r, k(kYr)) + v::mullo(g, k(kYg)) + v::mullo(b, k(kYb));
    const auto chroma = [&](v::I32 c, int32_t scale) {
        const v::I32 d = v::shr<16>(v::shl<16>(c) - s + k(kHalf));
        return v::shr<16>(v::mullo(d, k(scale))) + k(kChromaOffset);
    };
    const v::I32 y = v::shr<16>(s + k(kHalf)) & low;
    const v::I32 u = chroma(b, kUScale) & low;
    const v::I32 vv = v::min(v::max(chroma(r, kVScale), k(0)), low);
    return v::reinterpret<v::U32>(y | v::shl<8>(u) | v::shl<16>(vv));
}
#endif

// ---- Row kernels -------------------------------------------------------------------

inline void put(uint8_t* d, Yuv p) {
    d[0] = p.y;
    d[1] = p.u;
    d[2] = p.v;
}
inline void putPlanes(uint8_t* const d[], ptrdiff_t x, Yuv p) {
    d[0][x] = p.y;
    d[1][x] = p.u;
    d[2][x] = p.v;
}

// C3 -> C3: the first 16*floor(w/16) pixels take the products block form, the
// last w mod 16 pixels the truncated-luma form.
void rowC3ToC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 16 * 16;
    ptrdiff_t x = 0;
#if VEK_VEC
    // U8::lanes pixels a step; the last step of the block columns is partial.
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 lo[3], hi[3];
        v::loadC3PairShifted(s + 3 * x0, n, lo, hi);
        const Yuv16 a = blockProductsV(lo[0], lo[1], lo[2]), b = blockProductsV(hi[0], hi[1], hi[2]);
        const v::U8 out[3] = {joinBytes(a.y, b.y), joinBytes(a.u, b.u), joinBytes(a.v, b.v)};
        v::storeInterleavedN<3>(d + 3 * x0, n, out);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, blockProducts(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) put(d + 3 * x, scalarTruncatedLuma(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// AC4 -> AC4: every pixel takes the rounded form; the fourth byte is not written.
void rowAC4ToAC4(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_VEC
    // The fourth byte of every pixel is kept.
    v::forEachVector<v::U32>(0, w, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::storeAC4Pixels(d + 4 * x0, n, scalarRoundedV(v::loadN<v::U32>(s + 4 * x0, n)));
    });
    x = w;
#endif
    for (; x < w; ++x) put(d + 4 * x, scalarRounded(s[4 * x], s[4 * x + 1], s[4 * x + 2]));
}

// C3 -> P3: the first 8*floor(w/8) pixels take the products block form, the
// last w mod 8 pixels the truncated-luma form.
void rowC3ToP3(const uint8_t* s, uint8_t* const d[3], ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 lo[3], hi[3];
        v::loadC3PairShifted(s + 3 * x0, n, lo, hi);
        const Yuv16 a = blockProductsV(lo[0], lo[1], lo[2]), b = blockProductsV(hi[0], hi[1], hi[2]);
        v::storeN(d[0] + x0, joinBytes(a.y, b.y), n);
        v::storeN(d[1] + x0, joinBytes(a.u, b.u), n);
        v::storeN(d[2] + x0, joinBytes(a.v, b.v), n);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) putPlanes(d, x, blockProducts(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) putPlanes(d, x, scalarTruncatedLuma(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// P3 -> P3: the first 16*floor(w/16) pixels take the products block form, the
// last w mod 16 pixels the direct form.
void rowP3ToP3(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 16 * 16;
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const Yuv8 o = blockProductsBytes(v::loadN<v::U8>(s[0] + x0, n), v::loadN<v::U8>(s[1] + x0, n),
                                          v::loadN<v::U8>(s[2] + x0, n));
        v::storeN(d[0] + x0, o.y, n);
        v::storeN(d[1] + x0, o.u, n);
        v::storeN(d[2] + x0, o.v, n);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) putPlanes(d, x, blockProducts(s[0][x], s[1][x], s[2][x]));
    for (; x < w; ++x) putPlanes(d, x, scalarDirect(s[0][x], s[1][x], s[2][x]));
}

// AC4 -> P4: the first 8*floor(w/8) pixels take the luma-difference block
// form, the last w mod 8 pixels the rounded form; plane 3 receives the source's
// fourth bytes.
void rowAC4ToP4(const uint8_t* s, uint8_t* const d[4], ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U8 c[4];
        v::loadInterleavedN<4>(s + 4 * x0, n, c);
        v::U16 w[3][2];
        for (int k = 0; k < 3; ++k) v::widenPair(c[k], w[k][0], w[k][1]);
        const Yuv16 lo = blockLumaDifferenceV(w[0][0], w[1][0], w[2][0]);
        const Yuv16 hi = blockLumaDifferenceV(w[0][1], w[1][1], w[2][1]);
        v::storeN(d[0] + x0, joinBytes(lo.y, hi.y), n);
        v::storeN(d[1] + x0, joinBytes(lo.u, hi.u), n);
        v::storeN(d[2] + x0, joinBytes(lo.v, hi.v), n);
        v::storeN(d[3] + x0, c[3], n);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) {
        putPlanes(d, x, blockLumaDifference(s[4 * x], s[4 * x + 1], s[4 * x + 2]));
        d[3][x] = s[4 * x + 3];
    }
    for (; x < w; ++x) {
        putPlanes(d, x, scalarRounded(s[4 * x], s[4 * x + 1], s[4 * x + 2]));
        d[3][x] = s[4 * x + 3];
    }
}

}  // namespace

// ---- Exported functions ----------------------------------------------------------
// Checks in order: image pointers (or pointer arrays), the region size, then
// the plane pointers.  No step is checked; rows are addressed with 64-bit
// offsets, so any step, zero and negative included, works.

vekStatus vekiRGBToYUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowC3ToC3(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiRGBToYUV_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowAC4ToAC4(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiRGBToYUV_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pDst, 3)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto d = planeRows<3>(pDst, dstStep, y);
        rowC3ToP3(rowPtr(pSrc, srcStep, y), d.data(), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiRGBToYUV_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pSrc, 3) || anyNull(pDst, 3)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        const auto d = planeRows<3>(pDst, dstStep, y);
        rowP3ToP3(s.data(), d.data(), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiRGBToYUV_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pDst, 4)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto d = planeRows<4>(pDst, dstStep, y);
        rowAC4ToP4(rowPtr(pSrc, srcStep, y), d.data(), roiSize.width);
    });
    return vekStatusOk;
}

}  // namespace vek
