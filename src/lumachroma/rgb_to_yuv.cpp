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

#if VEK_AVX512
using yuv::clamp16;
using yuv::clamp32;
using yuv::splat16;

// blockProducts in 16-bit lanes on samples times 256 (r8, g8, b8): ySum is
// 256 times the luma plus a remainder (luma = ySum >> 8, the high byte), u and
// v the chroma results 0..255.
inline void blockProductsV(__m512i r8, __m512i g8, __m512i b8, __m512i& ySum, __m512i& u, __m512i& v) {
    const __m512i r7 = _mm512_srli_epi16(r8, 1), g7 = _mm512_srli_epi16(g8, 1), b7 = _mm512_srli_epi16(b8, 1);
    // The luma sum stays below 2^16: unsigned saturating additions are exact.
    ySum = _mm512_adds_epu16(
        _mm512_adds_epu16(_mm512_mulhi_epu16(r8, splat16(kYr)), _mm512_mulhi_epu16(g8, splat16(kYgDirect))),
        _mm512_mulhi_epu16(b8, splat16(kYb)));
    const auto chroma = [&](int32_t cr, int32_t cg, int32_t cb) {
        const __m512i sum = _mm512_add_epi16(
            _mm512_add_epi16(_mm512_mulhi_epi16(r7, splat16(cr)), _mm512_mulhi_epi16(g7, splat16(cg))),
            _mm512_mulhi_epi16(b7, splat16(cb)));
        return clamp16(_mm512_add_epi16(_mm512_srai_epi16(sum, 6), splat16(kChromaOffset)));
    };
    u = chroma(kUr, kUg, kUb);
    v = chroma(kVr, kVg, kVb);
}

// blockProducts of a 64-pixel chunk as pixel pairs: s8[h][c] is channel c of
// the even (h = 0) or odd (h = 1) pixels times 256.  Results per half.
struct PairYuv {
    __m512i ySum[2], u[2], v[2];
};
inline PairYuv blockProductsPairs(const __m512i s8[2][3]) {
    PairYuv o;
    for (int h = 0; h < 2; ++h) blockProductsV(s8[h][0], s8[h][1], s8[h][2], o.ySum[h], o.u[h], o.v[h]);
    return o;
}
// Samples of a 3-channel chunk regrouped into words (see gatherWordsC3):
// pair word 0 is R, G of the even pixel, word 1 B even and R odd, word 2 G, B odd.
inline void pairSamplesC3(const __m512i w[3], __m512i s8[2][3]) {
    s8[0][0] = yuv::low8(w[0]);
    s8[0][1] = yuv::high8(w[0]);
    s8[0][2] = yuv::low8(w[1]);
    s8[1][0] = yuv::high8(w[1]);
    s8[1][1] = yuv::low8(w[2]);
    s8[1][2] = yuv::high8(w[2]);
}
// Samples of three plane chunks of 64 bytes.
inline void pairSamplesP3(const __m512i p[3], __m512i s8[2][3]) {
    for (int c = 0; c < 3; ++c) {
        s8[0][c] = yuv::low8(p[c]);
        s8[1][c] = yuv::high8(p[c]);
    }
}
// Results as plane words (even pixel in the low byte).
inline void pairPlanes(const PairYuv& o, __m512i p[3]) {
    p[0] = _mm512_or_si512(_mm512_srli_epi16(o.ySum[0], 8), yuv::high8(o.ySum[1]));
    p[1] = yuv::joinBytes(o.u[0], o.u[1]);
    p[2] = yuv::joinBytes(o.v[0], o.v[1]);
}
// Results as the pair words of a 3-channel chunk: Y, U even; V even, Y odd; U, V odd.
inline void pairWordsC3(const PairYuv& o, __m512i w[3]) {
    w[0] = yuv::joinBytes(_mm512_srli_epi16(o.ySum[0], 8), o.u[0]);
    w[1] = _mm512_or_si512(o.v[0], yuv::high8(o.ySum[1]));
    w[2] = yuv::joinBytes(o.u[1], o.v[1]);
}

// blockLumaDifference on 32 pixels in 16-bit lanes.
inline void blockLumaDifferenceV(const __m512i rgb[3], __m512i yuv[3]) {
    const __m512i one = splat16(1);
    const __m512i s = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_slli_epi16(rgb[0], 2), splat16(kHalfYr)),
                         _mm512_mulhi_epu16(_mm512_slli_epi16(rgb[1], 2), splat16(kHalfYg))),
        _mm512_mulhi_epu16(_mm512_slli_epi16(rgb[2], 2), splat16(kHalfYb)));
    const auto chroma = [&](__m512i c, int32_t scale) {
        const __m512i d = _mm512_sub_epi16(_mm512_sub_epi16(_mm512_add_epi16(c, c), s), one);
        return clamp16(_mm512_add_epi16(_mm512_mulhi_epi16(d, splat16(scale)), splat16(kChromaOffset)));
    };
    yuv[0] = _mm512_srli_epi16(_mm512_add_epi16(s, one), 1);
    yuv[1] = chroma(rgb[2], kHalfUScale);
    yuv[2] = chroma(rgb[0], kHalfVScale);
}

// scalarRounded on 16 pixels in 32-bit lanes.
inline void scalarRoundedV(__m512i r, __m512i g, __m512i b, __m512i& y, __m512i& u, __m512i& v) {
    const __m512i half = _mm512_set1_epi32(kHalf), offset = _mm512_set1_epi32(kChromaOffset);
    const __m512i s = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(r, _mm512_set1_epi32(kYr)),
                                                        _mm512_mullo_epi32(g, _mm512_set1_epi32(kYg))),
                                       _mm512_mullo_epi32(b, _mm512_set1_epi32(kYb)));
    const auto chroma = [&](__m512i c, int32_t scale) {
        const __m512i d = _mm512_srai_epi32(_mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(c, 16), s), half), 16);
        return _mm512_add_epi32(_mm512_srai_epi32(_mm512_mullo_epi32(d, _mm512_set1_epi32(scale)), 16), offset);
    };
    y = _mm512_srai_epi32(_mm512_add_epi32(s, half), 16);
    u = chroma(b, kUScale);
    v = clamp32(chroma(r, kVScale));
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
#if VEK_AVX512
    // Chunks of 64 pixels; the last one of the block columns may be shorter.
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], w3[3], s8[2][3], out[3];
        yuv::loadBytes<Full, 3>(s + 3 * x, 3 * n, in);
        yuv::gatherWordsC3(in, w3);
        pairSamplesC3(w3, s8);
        pairWordsC3(blockProductsPairs(s8), w3);
        yuv::scatterWordsC3(w3, out);
        yuv::storeBytes<Full, 3>(d + 3 * x, 3 * n, out);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
#endif
    for (; x < blockEnd; ++x) put(d + 3 * x, blockProducts(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) put(d + 3 * x, scalarTruncatedLuma(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// AC4 -> AC4: every pixel takes the rounded form; the fourth byte is not written.
void rowAC4ToAC4(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_AVX512
    for (ptrdiff_t n; x < w; x += n) {
        n = std::min(yuv::kChunk32, w - x);
        const __m512i px = yuv::loadPixels32(s + 4 * x, n);
        __m512i y, u, v;
        scalarRoundedV(yuv::channel32(px, 0), yuv::channel32(px, 1), yuv::channel32(px, 2), y, u, v);
        yuv::storeAC4x32(d + 4 * x, n, y, u, v);
    }
#endif
    for (; x < w; ++x) put(d + 4 * x, scalarRounded(s[4 * x], s[4 * x + 1], s[4 * x + 2]));
}

// C3 -> P3: the first 8*floor(w/8) pixels take the products block form, the
// last w mod 8 pixels the truncated-luma form.
void rowC3ToP3(const uint8_t* s, uint8_t* const d[3], ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 8 * 8;
    ptrdiff_t x = 0;
#if VEK_AVX512
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], w3[3], s8[2][3], out[3];
        yuv::loadBytes<Full, 3>(s + 3 * x, 3 * n, in);
        yuv::gatherWordsC3(in, w3);
        pairSamplesC3(w3, s8);
        pairPlanes(blockProductsPairs(s8), out);
        for (int c = 0; c < 3; ++c) yuv::storeBytes<Full, 1>(d[c] + x, n, &out[c]);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
#endif
    for (; x < blockEnd; ++x) putPlanes(d, x, blockProducts(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
    for (; x < w; ++x) putPlanes(d, x, scalarTruncatedLuma(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
}

// P3 -> P3: the first 16*floor(w/16) pixels take the products block form, the
// last w mod 16 pixels the direct form.
void rowP3ToP3(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t w) {
    const ptrdiff_t blockEnd = w / 16 * 16;
    ptrdiff_t x = 0;
#if VEK_AVX512
    const auto chunk = [&]<bool Full>(std::bool_constant<Full>, ptrdiff_t n) VEK_YUV_CHUNK {
        __m512i in[3], s8[2][3], out[3];
        for (int c = 0; c < 3; ++c) yuv::loadBytes<Full, 1>(s[c] + x, n, &in[c]);
        pairSamplesP3(in, s8);
        pairPlanes(blockProductsPairs(s8), out);
        for (int c = 0; c < 3; ++c) yuv::storeBytes<Full, 1>(d[c] + x, n, &out[c]);
    };
    for (; x + yuv::kChunkPairs <= blockEnd; x += yuv::kChunkPairs) chunk(std::true_type{}, yuv::kChunkPairs);
    if (x < blockEnd) {
        chunk(std::false_type{}, blockEnd - x);
        x = blockEnd;
    }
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
#if VEK_AVX512
    for (ptrdiff_t n; x < blockEnd; x += n) {
        n = std::min(yuv::kChunk16, blockEnd - x);
        __m512i rgba[4], out[3];
        yuv::loadC4(s + 4 * x, n, rgba);
        blockLumaDifferenceV(rgba, out);
        for (int c = 0; c < 3; ++c) yuv::storePlane16(d[c] + x, n, out[c]);
        yuv::storePlane16(d[3] + x, n, rgba[3]);
    }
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
