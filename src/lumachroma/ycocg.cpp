// RGB and BGR to YCoCg and back: the integer-rounded transform with luma
// weights 1/4, 1/2, 1/4, on 8u and signed 16-bit pixels, into and out of
// 8u, 16s and 32s planes Y, Co, Cg.
//
//   Y  = (R + 2G + B + 2) >> 2      R = Y + Co - Cg
//   Co = (R - B + 1) >> 1           G = Y + Cg
//   Cg = (2G - R - B + 2) >> 2      B = Y - Co - Cg
//
// (>> is the arithmetic shift, rounding toward minus infinity.)  The sums are
// exact; a result that does not fit its sample type saturates, in every
// column of a row.
#include <algorithm>

#include "implementations.h"
#include "ycocg_rows.h"

namespace vek {
namespace {

using ycocg::Trio;
#if VEK_AVX512
using ycocg::Trio512;
#endif

constexpr int32_t kLumaRound = 2;       // Y = (R + 2G + B + kLumaRound) >> 2
constexpr int32_t kCoRound = 1;         // Co = (R - B + kCoRound) >> 1
constexpr int32_t kCgRound = 2;         // Cg = (2G - R - B + kCgRound) >> 2
constexpr int32_t kChromaOffset = 128;  // the offset of Co and Cg in 8u planes
constexpr int32_t kMax8u = 255;
constexpr int32_t kMin16s = -32768, kMax16s = 32767;

// --- per-pixel forms -----------------------------------------------------------
inline int32_t clampTo(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// The forward transform of one (B, G, R) pixel, exact.
inline Trio ycocgOf(int32_t b, int32_t g, int32_t r) {
    return {(r + 2 * g + b + kLumaRound) >> 2, (r - b + kCoRound) >> 1, (2 * g - r - b + kCgRound) >> 2};
}
#if VEK_AVX512
inline Trio512 ycocgOf(__m512i b, __m512i g, __m512i r) {
    const __m512i g2 = _mm512_add_epi32(g, g), rb = _mm512_add_epi32(r, b);
    return {_mm512_srai_epi32(_mm512_add_epi32(_mm512_add_epi32(rb, g2), _mm512_set1_epi32(kLumaRound)), 2),
            _mm512_srai_epi32(_mm512_add_epi32(_mm512_sub_epi32(r, b), _mm512_set1_epi32(kCoRound)), 1),
            _mm512_srai_epi32(_mm512_add_epi32(_mm512_sub_epi32(g2, rb), _mm512_set1_epi32(kCgRound)), 2)};
}
inline __m512i clampV(__m512i v, int32_t lo, int32_t hi) {
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_set1_epi32(lo)), _mm512_set1_epi32(hi));
}
#endif

// BGR pixels to exact Y, Co, Cg (8u16s and 16s32s planes).
struct ExactForm {
    Trio operator()(Trio bgr) const { return ycocgOf(bgr.v0, bgr.v1, bgr.v2); }
#if VEK_AVX512
    Trio512 operator()(Trio512 bgr) const { return ycocgOf(bgr.v0, bgr.v1, bgr.v2); }
#endif
};

// RGB pixels to 8u planes: Y, and Co + 128, Cg + 128 limited to 255 (they
// lie in 1..256, so 256 is the only value that is limited).
struct OffsetForm {
    Trio operator()(Trio rgb) const {
        const Trio t = ycocgOf(rgb.v2, rgb.v1, rgb.v0);
        return {t.v0, std::min(t.v1 + kChromaOffset, kMax8u), std::min(t.v2 + kChromaOffset, kMax8u)};
    }
#if VEK_AVX512
    Trio512 operator()(Trio512 rgb) const {
        const Trio512 t = ycocgOf(rgb.v2, rgb.v1, rgb.v0);
        const __m512i off = _mm512_set1_epi32(kChromaOffset), top = _mm512_set1_epi32(kMax8u);
        return {t.v0, _mm512_min_epi32(_mm512_add_epi32(t.v1, off), top),
                _mm512_min_epi32(_mm512_add_epi32(t.v2, off), top)};
    }
#endif
};

// BGR pixels to 16s planes: Co and Cg can reach 32768, which saturates to
// 32767 (Y always fits).
struct Saturated16Form {
    Trio operator()(Trio bgr) const {
        const Trio t = ycocgOf(bgr.v0, bgr.v1, bgr.v2);
        return {t.v0, clampTo(t.v1, kMin16s, kMax16s), clampTo(t.v2, kMin16s, kMax16s)};
    }
#if VEK_AVX512
    Trio512 operator()(Trio512 bgr) const {
        const Trio512 t = ycocgOf(bgr.v0, bgr.v1, bgr.v2);
        return {t.v0, clampV(t.v1, kMin16s, kMax16s), clampV(t.v2, kMin16s, kMax16s)};
    }
#endif
};

// The inverse sums of one pixel, in pixel order (B, G, R).
inline Trio bgrOf(int32_t y, int32_t co, int32_t cg) { return {y - co - cg, y + cg, y + co - cg}; }
#if VEK_AVX512
inline Trio512 bgrOf(__m512i y, __m512i co, __m512i cg) {
    const __m512i yc = _mm512_sub_epi32(y, cg);
    return {_mm512_sub_epi32(yc, co), _mm512_add_epi32(y, cg), _mm512_add_epi32(yc, co)};
}
#endif

// 16s planes to BGR with each exact sum clamped to the range lo..hi
// (0..255 for 8u pixels, -32768..32767 for 16s pixels).
template <int32_t Lo, int32_t Hi>
struct ClampedInverseForm {
    Trio operator()(Trio ycc) const {
        const Trio s = bgrOf(ycc.v0, ycc.v1, ycc.v2);
        return {clampTo(s.v0, Lo, Hi), clampTo(s.v1, Lo, Hi), clampTo(s.v2, Lo, Hi)};
    }
#if VEK_AVX512
    Trio512 operator()(Trio512 ycc) const {
        const Trio512 s = bgrOf(ycc.v0, ycc.v1, ycc.v2);
        return {clampV(s.v0, Lo, Hi), clampV(s.v1, Lo, Hi), clampV(s.v2, Lo, Hi)};
    }
#endif
};
using Clamped8uForm = ClampedInverseForm<0, kMax8u>;
using Clamped16sForm = ClampedInverseForm<kMin16s, kMax16s>;

// 32s planes to 16s BGR: the sums are formed exactly in 64 bits and
// saturated to -32768..32767.
struct Wide32Form {
    Trio operator()(Trio ycc) const {
        const int64_t y = ycc.v0, co = ycc.v1, cg = ycc.v2;
        return {clampTo(y - co - cg, kMin16s, kMax16s), clampTo(y + cg, kMin16s, kMax16s),
                clampTo(y + co - cg, kMin16s, kMax16s)};
    }
#if VEK_AVX512
    // Eight lanes in 64 bits: the sums of one half of a block.
    static __m256i half(__m256i y32, __m256i co32, __m256i cg32, int which) {
        const __m512i y = _mm512_cvtepi32_epi64(y32), co = _mm512_cvtepi32_epi64(co32),
                      cg = _mm512_cvtepi32_epi64(cg32);
        const __m512i yc = _mm512_sub_epi64(y, cg);
        const __m512i s = which == 0 ? _mm512_sub_epi64(yc, co)
                          : which == 1 ? _mm512_add_epi64(y, cg)
                                       : _mm512_add_epi64(yc, co);
        const __m512i c = _mm512_min_epi64(_mm512_max_epi64(s, _mm512_set1_epi64(kMin16s)),
                                           _mm512_set1_epi64(kMax16s));
        return _mm512_cvtepi64_epi32(c);
    }
    Trio512 operator()(Trio512 ycc) const {
        const __m256i ylo = _mm512_castsi512_si256(ycc.v0), yhi = _mm512_extracti64x4_epi64(ycc.v0, 1);
        const __m256i colo = _mm512_castsi512_si256(ycc.v1), cohi = _mm512_extracti64x4_epi64(ycc.v1, 1);
        const __m256i cglo = _mm512_castsi512_si256(ycc.v2), cghi = _mm512_extracti64x4_epi64(ycc.v2, 1);
        __m512i out[3];
        for (int k = 0; k < 3; ++k)
            out[k] = _mm512_inserti64x4(_mm512_castsi256_si512(half(ylo, colo, cglo, k)),
                                        half(yhi, cohi, cghi, k), 1);
        return {out[0], out[1], out[2]};
    }
#endif
};

// 8u planes with chroma offset to RGB: R = Y + Co - Cg, G = Y + Cg - 128,
// B = Y - Co - Cg + 256, each exact (-255..511) and clamped to 0..255;
// pixel order (R, G, B).  The sums fit 16-bit lanes, and the byte store's
// unsigned saturating pack is the clamp.
struct Offset8uInverseForm {
    Trio operator()(Trio ycc) const {
        const int32_t y = ycc.v0, co = ycc.v1, cg = ycc.v2;
        return {std::clamp(y + co - cg, 0, kMax8u), std::clamp(y + cg - kChromaOffset, 0, kMax8u),
                std::clamp(y - co - cg + 2 * kChromaOffset, 0, kMax8u)};
    }
#if VEK_AVX512
    ycocg::Words512 words(ycocg::Words512 ycc) const {
        const __m512i yc = _mm512_sub_epi16(ycc.v0, ycc.v2);
        return {_mm512_add_epi16(yc, ycc.v1),
                _mm512_sub_epi16(_mm512_add_epi16(ycc.v0, ycc.v2), _mm512_set1_epi16(kChromaOffset)),
                _mm512_add_epi16(_mm512_sub_epi16(yc, ycc.v1), _mm512_set1_epi16(2 * kChromaOffset))};
    }
#endif
};

// Pointer checks of the two directions.
template <class S, class P>
bool nullToPlanes(const S* pSrc, P* const pDst[3]) {  // pSrc, the array pDst, its planes
    return pSrc == nullptr || anyNull(pDst, 3);
}
template <class P, class D>
bool nullToPixels(const P* const pSrc[3], const D* pDst) {  // the array pSrc, pDst, its planes
    return pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3);
}

}  // namespace

// --- RGB and BGR to YCoCg ------------------------------------------------------

vekStatus vekiBGRToYCoCg_8u16s_C3P3R(const uint8_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                     vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, ExactForm{});
    return vekStatusOk;
}

vekStatus vekiBGRToYCoCg_8u16s_C4P3R(const uint8_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                     vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<uint8_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, ExactForm{});
    return vekStatusOk;
}

vekStatus vekiRGBToYCoCg_8u_C3P3R(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], int dstStep,
                                  vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, OffsetForm{});
    return vekStatusOk;
}

vekStatus vekiSBGRToYCoCg_16s32s_C3P3R(const int16_t* pSrc, int srcStep, int32_t* const pDst[3], int dstStep,
                                       vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<int16_t, 3, int32_t, true>(pSrc, srcStep, pDst, dstStep, roiSize, ExactForm{});
    ycocg::fenceStreams();
    return vekStatusOk;
}

// Tests no size: an empty region writes nothing.
vekStatus vekiSBGRToYCoCg_16s32s_C4P3R(const int16_t* pSrc, int srcStep, int32_t* const pDst[3], int dstStep,
                                       vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPlanes<int16_t, 4, int32_t, true>(pSrc, srcStep, pDst, dstStep, roiSize, ExactForm{});
    ycocg::fenceStreams();
    return vekStatusOk;
}

vekStatus vekiSBGRToYCoCg_16s_C3P3R(const int16_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                    vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, Saturated16Form{});
    return vekStatusOk;
}

vekStatus vekiSBGRToYCoCg_16s_C4P3R(const int16_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                    vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, Saturated16Form{});
    return vekStatusOk;
}

// --- YCoCg to RGB and BGR ------------------------------------------------------

// Tests no size.
vekStatus vekiYCoCgToBGR_16s8u_P3C3R(const int16_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                     vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0, Clamped8uForm{});
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiYCoCgToBGR_16s8u_P3C4R(const int16_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, uint8_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                Clamped8uForm{});
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiYCoCgToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                  vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<uint8_t, uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0,
                                                Offset8uInverseForm{});
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiYCoCgToSBGR_16s_P3C3R(const int16_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                    vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0, Clamped16sForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_16s_P3C4R(const int16_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                    vekiRoiSize roiSize, int16_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPixels<int16_t, int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                Clamped16sForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_32s16s_P3C3R(const int32_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                       vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPixels<int32_t, int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0, Wide32Form{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_32s16s_P3C4R(const int32_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                       vekiRoiSize roiSize, int16_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPixels<int32_t, int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                Wide32Form{});
    return vekStatusOk;
}

}  // namespace vek
