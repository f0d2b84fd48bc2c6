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

#if VEK_AVX512
using yuv::clamp16;
using yuv::clamp32;
using yuv::splat16;

// The block forms in 16-bit lanes: y holds the luma 0..255, u8 and v8 the
// chroma differences times 256 ((U - 128) * 256, exact in 16 bits); rgb[c]
// receives results 0..255.
inline __m512i term16(__m512i c, int32_t weight) { return _mm512_mulhi_epi16(c, splat16(weight)); }

// blockQ13: the differences times 8 against Q13 weights.
inline void blockQ13V(__m512i y, __m512i u8, __m512i v8, __m512i rgb[3]) {
    const __m512i u = _mm512_srai_epi16(u8, 5), v = _mm512_srai_epi16(v8, 5);
    rgb[0] = clamp16(_mm512_add_epi16(y, term16(v, kRvQ13)));
    rgb[1] = clamp16(_mm512_add_epi16(_mm512_add_epi16(y, term16(u, kGuQ13)), term16(v, kGvQ13)));
    rgb[2] = clamp16(_mm512_add_epi16(y, term16(u, kBuQ13)));
}

// blockQ12Double: the differences times 16 against Q12 weights.
inline void blockQ12DoubleV(__m512i y, __m512i u8, __m512i v8, __m512i rgb[3]) {
    const __m512i y2 = _mm512_add_epi16(y, y), u = _mm512_srai_epi16(u8, 4), v = _mm512_srai_epi16(v8, 4);
    const auto half = [](__m512i x) { return clamp16(_mm512_srai_epi16(x, 1)); };
    rgb[0] = half(_mm512_add_epi16(y2, term16(v, kRvQ12)));
    rgb[1] = half(_mm512_add_epi16(_mm512_add_epi16(y2, term16(u, kGuQ12)), term16(v, kGvQ12)));
    rgb[2] = half(_mm512_add_epi16(y2, term16(u, kBuQ12)));
}

// blockEightfold: the differences times 128.
inline void blockEightfoldV(__m512i y, __m512i u8, __m512i v8, __m512i rgb[3]) {
    const __m512i y8 = _mm512_add_epi16(_mm512_slli_epi16(y, 3), splat16(4));
    const __m512i u = _mm512_srai_epi16(u8, 1), v = _mm512_srai_epi16(v8, 1);
    const auto eighth = [](__m512i x) { return clamp16(_mm512_srai_epi16(x, 3)); };
    rgb[0] = eighth(_mm512_add_epi16(y8, term16(v, kRvEighth)));
    rgb[1] = eighth(_mm512_sub_epi16(_mm512_sub_epi16(y8, term16(v, kGvEighth)), term16(u, kGuEighth)));
    rgb[2] = eighth(_mm512_add_epi16(y8, term16(u, kBuEighth)));
}

// A 64-pixel chunk as pixel pairs: index 0 the even pixels, 1 the odd ones.
struct PairYuv {
    __m512i y[2], u8[2], v8[2];
};
// From the pair words of a 3-channel chunk (see gatherWordsC3): Y, U even; V
// even, Y odd; U, V odd.
inline PairYuv pairSamplesC3(const __m512i w[3]) {
    return {{yuv::lowByte(w[0]), yuv::highByte(w[1])},
            {yuv::highChroma8(w[0]), yuv::lowChroma8(w[2])},
            {yuv::lowChroma8(w[1]), yuv::highChroma8(w[2])}};
}
// From three plane chunks of 64 bytes.
inline PairYuv pairSamplesP3(const __m512i p[3]) {
    return {{yuv::lowByte(p[0]), yuv::highByte(p[0])},
            {yuv::lowChroma8(p[1]), yuv::highChroma8(p[1])},
            {yuv::lowChroma8(p[2]), yuv::highChroma8(p[2])}};
}
template <void (*form)(__m512i, __m512i, __m512i, __m512i*)>
inline void pairRgb(const PairYuv& in, __m512i rgb[2][3]) {
    for (int h = 0; h < 2; ++h) form(in.y[h], in.u8[h], in.v8[h], rgb[h]);
}
// Results as the pair words of a 3-channel chunk: R, G even; B even, R odd; G, B odd.
inline void pairWordsC3(const __m512i rgb[2][3], __m512i w[3]) {
    w[0] = yuv::joinBytes(rgb[0][0], rgb[0][1]);
    w[1] = yuv::joinBytes(rgb[0][2], rgb[1][0]);
    w[2] = yuv::joinBytes(rgb[1][1], rgb[1][2]);
}
// Results as the words of a 4-channel chunk (see scatterWordsC4); alpha8 holds
// the alpha value times 256.
inline void pairWordsC4(const __m512i rgb[2][3], __m512i alpha8, __m512i w[4]) {
    for (int h = 0; h < 2; ++h) {
        w[2 * h] = yuv::joinBytes(rgb[h][0], rgb[h][1]);
        w[2 * h + 1] = _mm512_or_si512(rgb[h][2], alpha8);
    }
}

// The Q16 scalar forms on 16 pixels in 32-bit lanes: sat((y16 + t + bias) >> 16).
inline __m512i q16(__m512i y16, __m512i t, int32_t bias) {
    return clamp32(_mm512_srai_epi32(_mm512_add_epi32(_mm512_add_epi32(y16, t), _mm512_set1_epi32(bias)), 16));
}
inline __m512i mul32(__m512i a, int32_t w) { return _mm512_mullo_epi32(a, _mm512_set1_epi32(w)); }

// Weights and rounding biases of the Q16 forms that the 32-bit lanes compute.
struct Q16Weights {
    int32_t rv, gu, gv, bu, biasRB, biasG;
};
inline constexpr Q16Weights kRoundedRB = {kRv, kGu, kGv, kBu, kHalf, 0};
inline constexpr Q16Weights kTruncated = {kRvLow, kGuLow, kGvLow, kBuLow, 0, 0};

inline void scalarQ16V(__m512i y, __m512i u, __m512i v, const Q16Weights& k, __m512i& r, __m512i& g, __m512i& b) {
    const __m512i y16 = _mm512_slli_epi32(y, 16), offset = _mm512_set1_epi32(kChromaOffset);
    u = _mm512_sub_epi32(u, offset);
    v = _mm512_sub_epi32(v, offset);
    r = q16(y16, mul32(v, k.rv), k.biasRB);
    g = q16(y16, _mm512_sub_epi32(_mm512_setzero_si512(), _mm512_add_epi32(mul32(u, k.gu), mul32(v, k.gv))), k.biasG);
    b = q16(y16, mul32(u, k.bu), k.biasRB);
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
#if VEK_AVX512
    // Chunks of 64 pixels; the last one of the block columns may be shorter.
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], w3[3], rgb[2][3], out[3];
        yuv::loadBytes<Full, 3>(s + 3 * x, 3 * n, in);
        yuv::gatherWordsC3(in, w3);
        pairRgb<blockQ13V>(pairSamplesC3(w3), rgb);
        pairWordsC3(rgb, w3);
        yuv::scatterWordsC3(w3, out);
        yuv::storeBytes<Full, 3>(d + 3 * x, 3 * n, out);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, pixel(blockQ13, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) put(d + 3 * x, pixel(scalarRoundedRB, s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// AC4 -> AC4: every pixel takes the form rounding R and B; the fourth byte is
// not written.
void rowAC4ToAC4(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_AVX512
    for (ptrdiff_t n; x < w; x += n) {
        n = std::min(yuv::kChunk32, w - x);
        const __m512i px = yuv::loadPixels32(s + 4 * x, n);
        __m512i r, g, b;
        scalarQ16V(yuv::channel32(px, 0), yuv::channel32(px, 1), yuv::channel32(px, 2), kRoundedRB, r, g, b);
        yuv::storeAC4x32(d + 4 * x, n, r, g, b);
    }
#endif
    for (; x < w; ++x) put(d + 4 * x, pixel(scalarRoundedRB, s[4 * x], s[4 * x + 1], s[4 * x + 2]));
}

// C3 -> C4: the first 8*floor(w/8) pixels take the eightfold block form, the
// last w mod 8 pixels the fully rounded form; every fourth byte is alpha.
void rowC3ToC4(const uint8_t* s, uint8_t* d, ptrdiff_t w, uint8_t alpha) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_AVX512
    const __m512i alpha8 = splat16(int32_t{alpha} << 8);
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], w3[3], rgb[2][3], w4[4], out[4];
        yuv::loadBytes<Full, 3>(s + 3 * x, 3 * n, in);
        yuv::gatherWordsC3(in, w3);
        pairRgb<blockEightfoldV>(pairSamplesC3(w3), rgb);
        pairWordsC4(rgb, alpha8, w4);
        yuv::scatterWordsC4(w4, out);
        yuv::storeBytes<Full, 4>(d + 4 * x, 4 * n, out);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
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
#if VEK_AVX512
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], rgb[2][3], w3[3], out[3];
        for (int c = 0; c < 3; ++c) yuv::loadBytes<Full, 1>(s[c] + x, n, &in[c]);
        pairRgb<blockQ12DoubleV>(pairSamplesP3(in), rgb);
        pairWordsC3(rgb, w3);
        yuv::scatterWordsC3(w3, out);
        yuv::storeBytes<Full, 3>(d + 3 * x, 3 * n, out);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, pixel(blockQ12Double, s[0][x], s[1][x], s[2][x]));
    for (; x < w; ++x) put(d + 3 * x, pixel(scalarTruncated, s[0][x], s[1][x], s[2][x]));
}

// P3 -> P3: every pixel takes the truncated form.
void rowP3ToP3(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_AVX512
    for (ptrdiff_t n; x < w; x += n) {
        n = std::min(yuv::kChunk32, w - x);
        __m512i r, g, b;
        scalarQ16V(yuv::loadPlane32(s[0] + x, n), yuv::loadPlane32(s[1] + x, n), yuv::loadPlane32(s[2] + x, n),
                   kTruncated, r, g, b);
        yuv::storePlane32(d[0] + x, n, r);
        yuv::storePlane32(d[1] + x, n, g);
        yuv::storePlane32(d[2] + x, n, b);
    }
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
