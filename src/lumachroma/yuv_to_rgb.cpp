// Analog YUV to RGB, full resolution, every result saturated to 0..255:
//   R = Y + 1.140(V - 128), G = Y - 0.394(U - 128) - 0.581(V - 128), B = Y + 2.032(U - 128).
//
// Six fixed-point forms compute it.  The three scalar forms work in 32-bit
// arithmetic with Q16 weights; the three block forms are what 16-bit lanes
// compute, every chroma term being the high half of a 16 x 16-bit product.
// The forms differ by at most 1 per component, and which one converts a pixel
// depends only on its column and the row width, as each row kernel states.
// The vector build computes them in AVX-512 lanes; the scalar build computes
// the same forms one pixel at a time, so both give the same bytes.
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

constexpr int32_t kChromaOffset = 128;
constexpr int32_t kHalf = 32768;

// Q16 weights of the rounded scalar forms.
constexpr int32_t kRv = 74711, kGu = 25821, kGv = 38076, kBu = 133169;
// Q16 weights of the truncated scalar form (each one less).
constexpr int32_t kRvLow = 74710, kGuLow = 25820, kGvLow = 38075, kBuLow = 133168;
// Q13 weights of the block form on the luma itself.
constexpr int32_t kRvQ13 = 9339, kGuQ13 = -3228, kGvQ13 = -4760, kBuQ13 = 16646;
// Q12 weights of the block form on twice the luma.
constexpr int32_t kRvQ12 = 9338, kGuQ12 = -3227, kGvQ12 = -4759, kBuQ12 = 16645;
// Q12 weights of the rounded block form on eight times the luma, applied to
// the chroma difference divided by 512 (so each term is in units of Y/8).
constexpr int32_t kRvEighth = 4669, kGuEighth = 1614, kGvEighth = 2380, kBuEighth = 8323;

struct Rgb {
    uint8_t r, g, b;
};

// ---- Per-pixel forms -----------------------------------------------------------
// y is the luma, u and v the chroma differences U - 128 and V - 128.

// Scalar form rounding R and B but not G.
inline Rgb scalarRoundedRB(int32_t y, int32_t u, int32_t v) {
    const int32_t y16 = 65536 * y;
    return {sat((y16 + kRv * v + kHalf) >> 16), sat((y16 - kGu * u - kGv * v) >> 16),
            sat((y16 + kBu * u + kHalf) >> 16)};
}

// Scalar form rounding every component.
inline Rgb scalarRounded(int32_t y, int32_t u, int32_t v) {
    const int32_t y16 = 65536 * y;
    return {sat((y16 + kRv * v + kHalf) >> 16), sat((y16 - kGu * u - kGv * v + kHalf) >> 16),
            sat((y16 + kBu * u + kHalf) >> 16)};
}

// Scalar form rounding down, with the lower weights.
inline Rgb scalarTruncated(int32_t y, int32_t u, int32_t v) {
    const int32_t y16 = 65536 * y;
    return {sat((y16 + kRvLow * v) >> 16), sat((y16 - kGuLow * u - kGvLow * v) >> 16), sat((y16 + kBuLow * u) >> 16)};
}

// Block form on the luma: Q13 terms floored.
inline Rgb blockQ13(int32_t y, int32_t u, int32_t v) {
    return {sat(y + ((kRvQ13 * v) >> 13)), sat(y + ((kGuQ13 * u) >> 13) + ((kGvQ13 * v) >> 13)),
            sat(y + ((kBuQ13 * u) >> 13))};
}

// Block form on twice the luma: Q12 terms floored, the sum halved rounding down.
inline Rgb blockQ12Double(int32_t y, int32_t u, int32_t v) {
    const int32_t y2 = 2 * y;
    return {sat((y2 + ((kRvQ12 * v) >> 12)) >> 1), sat((y2 + ((kGuQ12 * u) >> 12) + ((kGvQ12 * v) >> 12)) >> 1),
            sat((y2 + ((kBuQ12 * u) >> 12)) >> 1)};
}

// Block form on eight times the luma: terms floored by 2^9, the sum rounded to
// the nearest eighth; G's two terms are floored before they are subtracted.
inline Rgb blockEightfold(int32_t y, int32_t u, int32_t v) {
    const int32_t y8 = 8 * y + 4;
    return {sat((y8 + ((kRvEighth * v) >> 9)) >> 3), sat((y8 - ((kGvEighth * v) >> 9) - ((kGuEighth * u) >> 9)) >> 3),
            sat((y8 + ((kBuEighth * u) >> 9)) >> 3)};
}

#if VEK_VEC
// The block forms in 16-bit lanes, one pixel per lane: y holds the luma
// 0..255, u8 and v8 the chroma differences times 256 ((U - 128) * 256, exact
// in 16 bits).  The results are left unclamped (they fit 16 bits): the
// saturating byte narrowing of blockBytes clamps them to 0..255.
inline v::I16 splat16(int32_t k) { return v::set1<v::I16>(static_cast<int16_t>(k)); }
inline v::I16 term16(v::I16 c, int32_t weight) { return v::mulhi(c, splat16(weight)); }
struct Rgb16 {
    v::I16 r, g, b;
};

// blockQ13: the differences times 8 against Q13 weights.
inline Rgb16 blockQ13V(v::I16 y, v::I16 u8, v::I16 v8) {
    const v::I16 u = v::shr<5>(u8), vv = v::shr<5>(v8);
    return {y + term16(vv, kRvQ13), y + term16(u, kGuQ13) + term16(vv, kGvQ13), y + term16(u, kBuQ13)};
}
// blockQ12Double: the differences times 16 against Q12 weights.
inline Rgb16 blockQ12DoubleV(v::I16 y, v::I16 u8, v::I16 v8) {
    const v::I16 y2 = y + y, u = v::shr<4>(u8), vv = v::shr<4>(v8);
    const auto half = [](v::I16 x) { return v::shr<1>(x); };
    return {half(y2 + term16(vv, kRvQ12)), half(y2 + term16(u, kGuQ12) + term16(vv, kGvQ12)), half(y2 + term16(u, kBuQ12))};
}
// blockEightfold: the differences times 128.
inline Rgb16 blockEightfoldV(v::I16 y, v::I16 u8, v::I16 v8) {
    const v::I16 y8 = v::shl<3>(y) + splat16(4), u = v::shr<1>(u8), vv = v::shr<1>(v8);
    const auto eighth = [](v::I16 x) { return v::shr<3>(x); };
    return {eighth(y8 + term16(vv, kRvEighth)), eighth(y8 - term16(vv, kGvEighth) - term16(u, kGuEighth)),
            eighth(y8 + term16(u, kBuEighth))};
}

// A block form on U8::lanes pixels given as channel bytes Y, U, V; out: R, G, B.
// The halves are in pair order (widenPair); the narrowing saturates.
template <Rgb16 (*form)(v::I16, v::I16, v::I16)>
inline void blockBytes(v::U8 y, v::U8 u, v::U8 vv, v::U8 out[3]) {
    // A chroma byte with its top bit flipped, as the high byte of a 16-bit
    // lane, is (C - 128) * 256.
    const v::U8 flip = v::set1<v::U8>(0x80);
    v::U16 y0, y1, u0, u1, v0, v1;
    v::widenPair(y, y0, y1);
    v::widenPairShifted(u ^ flip, u0, u1);
    v::widenPairShifted(vv ^ flip, v0, v1);
    const auto luma = [](v::U16 x) { return v::reinterpret<v::I16>(x); };
    const auto chroma8 = [](v::U16 x) { return v::reinterpret<v::I16>(x); };
    const Rgb16 lo = form(luma(y0), chroma8(u0), chroma8(v0));
    const Rgb16 hi = form(luma(y1), chroma8(u1), chroma8(v1));
    out[0] = v::narrowPairSat(lo.r, hi.r);
    out[1] = v::narrowPairSat(lo.g, hi.g);
    out[2] = v::narrowPairSat(lo.b, hi.b);
}

// The Q16 scalar forms in 32-bit lanes: sat((y16 + t + bias) >> 16).
struct Q16Weights {
    int32_t rv, gu, gv, bu, biasRB, biasG;
};
inline constexpr Q16Weights kRoundedRB = {kRv, kGu, kGv, kBu, kHalf, 0};
struct Rgb32 {
    v::I32 r, g, b;
};
inline Rgb32 scalarQ16V(v::I32 y, v::I32 u, v::I32 vv, const Q16Weights& k) {
    const auto c = [](int32_t x) { return v::set1<v::I32>(x); };
    const auto q16 = [&](v::I32 y16, v::I32 t, int32_t bias) {
        return v::min(v::max(v::shr<16>(y16 + t + c(bias)), c(0)), c(255));
    };
    const v::I32 y16 = v::shl<16>(y);
    u = u - c(kChromaOffset);
    vv = vv - c(kChromaOffset);
    return {q16(y16, v::mullo(vv, c(k.rv)), k.biasRB),
            q16(y16, v::zero<v::I32>() - (v::mullo(u, c(k.gu)) + v::mullo(vv, c(k.gv))), k.biasG),
            q16(y16, v::mullo(u, c(k.bu)), k.biasRB)};
}
#endif

// ---- Row kernels -------------------------------------------------------------------

inline Rgb pixel(Rgb (*form)(int32_t, int32_t, int32_t), int32_t y, int32_t u, int32_t v) {
    return form(y, u - kChromaOffset, v - kChromaOffset);
}
inline void put(uint8_t* d, Rgb p) {
    d[0] = p.r;
    d[1] = p.g;
    d[2] = p.b;
}

// C3 -> C3: the first 8*floor(w/8) pixels take the Q13 block form, the last
// w mod 8 pixels the form rounding R and B.
void rowC3ToC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_VEC
    // U8::lanes pixels a step; the last step of the block columns is partial.
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U8 c[3], out[3];
        v::loadInterleavedN<3>(s + 3 * x0, n, c);
        blockBytes<blockQ13V>(c[0], c[1], c[2], out);
        v::storeInterleavedN<3>(d + 3 * x0, n, out);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, pixel(blockQ13, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) put(d + 3 * x, pixel(scalarRoundedRB, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// AC4 -> AC4: every pixel takes the form rounding R and B; the fourth byte is
// not written.
void rowAC4ToAC4(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_VEC
    // The fourth byte of every pixel is kept.
    v::forEachVector<v::U32>(0, w, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        const v::I32 px = v::loadN<v::I32>(s + 4 * x0, n), low = v::set1<v::I32>(0xFF);
        const Rgb32 o = scalarQ16V(px & low, v::shr<8>(px) & low, v::shr<16>(px) & low, kRoundedRB);
        const v::I32 out = o.r | v::shl<8>(o.g) | v::shl<16>(o.b);
        v::storeAC4Pixels(d + 4 * x0, n, v::reinterpret<v::U32>(out));
    });
    x = w;
#endif
    for (; x < w; ++x) put(d + 4 * x, pixel(scalarRoundedRB, s[4 * x], s[4 * x + 1], s[4 * x + 2]));
}

// C3 -> C4: the first 8*floor(w/8) pixels take the eightfold block form, the
// last w mod 8 pixels the fully rounded form; every fourth byte is alpha.
void rowC3ToC4(const uint8_t* s, uint8_t* d, ptrdiff_t w, uint8_t alpha) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_VEC
    const v::U8 a = v::set1<v::U8>(alpha);
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U8 c[3], out[4];
        v::loadInterleavedN<3>(s + 3 * x0, n, c);
        blockBytes<blockEightfoldV>(c[0], c[1], c[2], out);
        out[3] = a;
        v::storeInterleavedN<4>(d + 4 * x0, n, out);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) {
        put(d + 4 * x, pixel(blockEightfold, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
        d[4 * x + 3] = alpha;
    }
    for (; x < w; ++x) {
        put(d + 4 * x, pixel(scalarRounded, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
        d[4 * x + 3] = alpha;
    }
}

// P3 -> C3: the first 16*floor(w/16) pixels take the Q12 block form on twice
// the luma, the last w mod 16 pixels the truncated form.
void rowP3ToC3(const uint8_t* const s[3], uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 16 * 16;
    ptrdiff_t x = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, blockEnd, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U8 out[3];
        blockBytes<blockQ12DoubleV>(v::loadN<v::U8>(s[0] + x0, n), v::loadN<v::U8>(s[1] + x0, n),
                                    v::loadN<v::U8>(s[2] + x0, n), out);
        v::storeInterleavedN<3>(d + 3 * x0, n, out);
    });
    x = blockEnd;
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, pixel(blockQ12Double, s[0][x], s[1][x], s[2][x]));
    for (; x < w; ++x) put(d + 3 * x, pixel(scalarTruncated, s[0][x], s[1][x], s[2][x]));
}

// P3 -> P3: every pixel takes the truncated form.
void rowP3ToP3(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_VEC
    // The truncated form in 16-bit lanes: (65536 y + k c) >> 16 is y plus the
    // floor of k c / 65536, and each weight above 2^16 is split into whole
    // multiples of 65536 and a rest that fits a 16-bit product.  G's two
    // products are summed exactly in 32 bits before the floor.
    v::forEachVector<v::U8>(0, w, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 y[2], u[2], vv[2];
        v::widenPair(v::loadN<v::U8>(s[0] + x0, n), y[0], y[1]);
        v::widenPair(v::loadN<v::U8>(s[1] + x0, n), u[0], u[1]);
        v::widenPair(v::loadN<v::U8>(s[2] + x0, n), vv[0], vv[1]);
        v::I16 out[3][2];
        for (int h = 0; h < 2; ++h) {
            const v::I16 yy = v::reinterpret<v::I16>(y[h]);
            const v::I16 cu = v::reinterpret<v::I16>(u[h]) - splat16(kChromaOffset);
            const v::I16 cv = v::reinterpret<v::I16>(vv[h]) - splat16(kChromaOffset);
            out[0][h] = (yy + cv) + term16(cv, kRvLow - 65536);
            out[1][h] = (yy - cv) + v::mulhiSum(cv, int16_t(65536 - kGvLow), cu, int16_t(-kGuLow));
            out[2][h] = (yy + (cu + cu)) + term16(cu, kBuLow - 2 * 65536);
        }
        for (int c = 0; c < 3; ++c) v::storeN(d[c] + x0, v::narrowPairSat(out[c][0], out[c][1]), n);
    });
    x = w;
#endif
    for (; x < w; ++x) {
        const Rgb p = pixel(scalarTruncated, s[0][x], s[1][x], s[2][x]);
        d[0][x] = p.r;
        d[1][x] = p.g;
        d[2][x] = p.b;
    }
}

}  // namespace

// ---- Exported functions ----------------------------------------------------------
// Checks in order: image pointers (or pointer arrays), the region size, then
// the plane pointers.  No step is checked; rows are addressed with 64-bit
// offsets, so any step, zero and negative included, works.

vekStatus vekiYUVToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowC3ToC3(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiYUVToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowAC4ToAC4(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiYUVToRGB_8u_C3C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize, uint8_t alphaValue) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowC3ToC4(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width, alphaValue);
    });
    return vekStatusOk;
}

vekStatus vekiYUVToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pSrc, 3)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        rowP3ToC3(s.data(), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiYUVToRGB_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pDst, 3) || anyNull(pSrc, 3)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        const auto d = planeRows<3>(pDst, dstStep, y);
        rowP3ToP3(s.data(), d.data(), roiSize.width);
    });
    return vekStatusOk;
}

}  // namespace vek
