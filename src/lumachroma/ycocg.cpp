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
#if VEK_VEC
using ycocg::TrioV;
inline v::I32 k32(int32_t c) { return v::set1<v::I32>(c); }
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
#if VEK_VEC
inline TrioV ycocgOf(v::I32 b, v::I32 g, v::I32 r) {
    const v::I32 g2 = g + g, rb = r + b;
    return {v::shr<2>((rb + g2) + k32(kLumaRound)), v::shr<1>((r - b) + k32(kCoRound)),
            v::shr<2>((g2 - rb) + k32(kCgRound))};
}
inline v::I32 clampV(v::I32 x, int32_t lo, int32_t hi) { return v::min(v::max(x, k32(lo)), k32(hi)); }
// The same sums in 16-bit lanes, exact for 8u samples (|sums| < 2^11).
inline ycocg::WordsV ycocgOf(v::I16 b, v::I16 g, v::I16 r) {
    const auto k = [](int32_t c) { return v::set1<v::I16>(static_cast<int16_t>(c)); };
    const v::I16 g2 = g + g, rb = r + b;
    return {v::shr<2>((rb + g2) + k(kLumaRound)), v::shr<1>((r - b) + k(kCoRound)), v::shr<2>((g2 - rb) + k(kCgRound))};
}
#endif

// BGR pixels to exact Y, Co, Cg (8u16s and 16s32s planes).
struct ExactForm {
    Trio operator()(Trio bgr) const { return ycocgOf(bgr.v0, bgr.v1, bgr.v2); }
#if VEK_VEC
    TrioV operator()(TrioV bgr) const { return ycocgOf(bgr.v0, bgr.v1, bgr.v2); }
    // 8u pixels in 16-bit lanes.
    ycocg::WordsV fromBytes(ycocg::WordsV bgr) const { return ycocgOf(bgr.v0, bgr.v1, bgr.v2); }
#endif
};

// RGB pixels to 8u planes: Y, and Co + 128, Cg + 128 limited to 255 (they
// lie in 1..256, so 256 is the only value that is limited).
struct OffsetForm {
    Trio operator()(Trio rgb) const {
        const Trio t = ycocgOf(rgb.v2, rgb.v1, rgb.v0);
        return {t.v0, std::min(t.v1 + kChromaOffset, kMax8u), std::min(t.v2 + kChromaOffset, kMax8u)};
    }
#if VEK_VEC
    TrioV operator()(TrioV rgb) const {
        const TrioV t = ycocgOf(rgb.v2, rgb.v1, rgb.v0);
        return {t.v0, v::min(t.v1 + k32(kChromaOffset), k32(kMax8u)), v::min(t.v2 + k32(kChromaOffset), k32(kMax8u))};
    }
    // 8u pixels in 16-bit lanes; the byte narrowing's saturation is the limit.
    ycocg::WordsV fromBytes(ycocg::WordsV rgb) const {
        const ycocg::WordsV t = ycocgOf(rgb.v2, rgb.v1, rgb.v0);
        const v::I16 off = v::set1<v::I16>(static_cast<int16_t>(kChromaOffset));
        return {t.v0, t.v1 + off, t.v2 + off};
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
#if VEK_VEC
    TrioV operator()(TrioV bgr) const {
        const TrioV t = ycocgOf(bgr.v0, bgr.v1, bgr.v2);
        return {t.v0, clampV(t.v1, kMin16s, kMax16s), clampV(t.v2, kMin16s, kMax16s)};
    }
#endif
};

// The inverse sums of one pixel, in pixel order (B, G, R).
inline Trio bgrOf(int32_t y, int32_t co, int32_t cg) { return {y - co - cg, y + cg, y + co - cg}; }
#if VEK_VEC
inline TrioV bgrOf(v::I32 y, v::I32 co, v::I32 cg) {
    const v::I32 yc = y - cg;
    return {yc - co, y + cg, yc + co};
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
#if VEK_VEC
    TrioV operator()(TrioV ycc) const {
        const TrioV s = bgrOf(ycc.v0, ycc.v1, ycc.v2);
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
#if VEK_VEC
    // The sums of one half of the lanes in 64 bits, clamped, back to 32 bits.
    static v::I64 clamp64(v::I64 x) {
        return v::min(v::max(x, v::set1<v::I64>(kMin16s)), v::set1<v::I64>(kMax16s));
    }
    TrioV operator()(TrioV ycc) const {
        const v::I64 y[2] = {v::widenLo(ycc.v0), v::widenHi(ycc.v0)}, co[2] = {v::widenLo(ycc.v1), v::widenHi(ycc.v1)},
                     cg[2] = {v::widenLo(ycc.v2), v::widenHi(ycc.v2)};
        v::I64 out[3][2];
        for (int h = 0; h < 2; ++h) {
            const v::I64 yc = y[h] - cg[h];
            out[0][h] = clamp64(yc - co[h]);
            out[1][h] = clamp64(y[h] + cg[h]);
            out[2][h] = clamp64(yc + co[h]);
        }
        return {v::narrowTrunc<v::I32>(out[0][0], out[0][1]), v::narrowTrunc<v::I32>(out[1][0], out[1][1]),
                v::narrowTrunc<v::I32>(out[2][0], out[2][1])};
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
#if VEK_VEC
    ycocg::WordsV words(ycocg::WordsV ycc) const {
        const auto k = [](int32_t c) { return v::set1<v::I16>(static_cast<int16_t>(c)); };
        const v::I16 yc = ycc.v0 - ycc.v2;
        return {yc + ycc.v1, (ycc.v0 + ycc.v2) - k(kChromaOffset), (yc - ycc.v1) + k(2 * kChromaOffset)};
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
