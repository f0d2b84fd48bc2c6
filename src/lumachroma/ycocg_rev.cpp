// BGR to the reversible YCoCg-R transform and back: four integer lifting
// steps, run backwards by the inverse, so that every sample comes back.
//
//   Co = R - B                  t = Y - (Cg >> 1)
//   t  = B + (Co >> 1)          G = Cg + t
//   Cg = G - t                  B = t - (Co >> 1)
//   Y  = t + (Cg >> 1)          R = B + Co
//
// (>> is the arithmetic shift.)  8u and 16s32s data are converted exactly;
// the 16s and 32s16s forms work modulo 65536, which keeps them lossless for
// every input; the 16s8u inverse saturates each step to 16 bits and clamps
// the result to 0..255, in every column of a row.
#include <algorithm>

#include "implementations.h"
#include "ycocg_rows.h"

namespace vek {
namespace {

using ycocg::Trio;
#if VEK_VEC
using ycocg::TrioV;
#endif

constexpr int32_t kMax8u = 255;
constexpr int32_t kMax16s = 32767;

// --- per-pixel forms -----------------------------------------------------------
// w16: the value reduced modulo 65536 into -32768..32767.
inline int32_t w16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }
// clamp8: the value clamped to 0..255.
inline int32_t clamp8(int32_t v) { return std::max(std::min(v, kMax8u), 0); }
#if VEK_VEC
inline v::I32 w16(v::I32 x) { return v::shr<16>(v::shl<16>(x)); }
#endif

// The forward lifting steps of one (B, G, R) pixel, each step's result passed
// through `step` (identity for the exact forms, w16 for the 16s form).
template <class V, class Step>
inline void liftForward(V b, V g, V r, V& y, V& co, V& cg, Step step) {
    if constexpr (std::is_same_v<V, int32_t>) {
        co = step(r - b);
        const V t = step(b + (co >> 1));
        cg = step(g - t);
        y = step(t + (cg >> 1));
    }
#if VEK_VEC
    else {
        co = step(r - b);
        const V t = step(b + v::shr<1>(co));
        cg = step(g - t);
        y = step(t + v::shr<1>(cg));
    }
#endif
}

struct Identity {
    template <class V>
    V operator()(V v) const { return v; }
};
struct Wrap16 {
    template <class V>
    V operator()(V v) const { return w16(v); }
};

// BGR pixels to Y, Co, Cg: exact (8u16s, 16s32s) or wrapped (16s).
template <class Step>
struct LiftForm {
    Trio operator()(Trio bgr) const {
        Trio o;
        liftForward<int32_t>(bgr.v0, bgr.v1, bgr.v2, o.v0, o.v1, o.v2, Step{});
        return o;
    }
#if VEK_VEC
    TrioV operator()(TrioV bgr) const {
        TrioV o;
        liftForward<v::I32>(bgr.v0, bgr.v1, bgr.v2, o.v0, o.v1, o.v2, Step{});
        return o;
    }
#endif
};
using ExactLiftForm = LiftForm<Identity>;
using WrappedLiftForm = LiftForm<Wrap16>;

// 16s planes to 8u BGR: each inverse step saturated to 16 bits (R uses the
// 16-bit B, not the clamped byte), then each sample clamped to 0..255.
//
// The scalar form drops the saturations that cannot change a byte: G and B
// are clamped to 0..255 in the end anyway, and the lower bound -32768 of t or
// B is reached only where G, B and R all clamp to 0 (t below -32768 means
// Cg > 0 and t + Cg < 0; B below -32768 means Co > 0 and B + Co < 0), so only
// the upper bounds of t and of the B that R uses remain.  In 16-bit lanes the
// steps are the saturating adds and subtracts themselves and the final clamp
// is the unsigned saturating pack, 64 pixels a block.
struct SaturatedUnliftForm {
    Trio operator()(Trio ycc) const {
        const int32_t y = ycc.v0, co = ycc.v1, cg = ycc.v2;
        const int32_t t = std::min(y - (cg >> 1), kMax16s);
        const int32_t b = t - (co >> 1);
        return {clamp8(b), clamp8(t + cg), clamp8(std::min(b, kMax16s) + co)};
    }
#if VEK_VEC
    // Y, Co, Cg words to B, G, R words, each step saturated to 16 bits; the
    // byte narrowing clamps them to 0..255.
    ycocg::WordsV words(ycocg::WordsV ycc) const {
        const v::I16 t = v::subSat(ycc.v0, v::shr<1>(ycc.v2));
        const v::I16 g = v::addSat(t, ycc.v2);
        const v::I16 b = v::subSat(t, v::shr<1>(ycc.v1));
        const v::I16 r = v::addSat(b, ycc.v1);
        return {b, g, r};
    }
#endif
};

// 16s planes to 16s BGR: every inverse step wrapped to 16 bits.
struct WrappedUnliftForm {
    Trio operator()(Trio ycc) const {
        const int32_t y = ycc.v0, co = ycc.v1, cg = ycc.v2;
        const int32_t t = w16(y - (cg >> 1));
        const int32_t g = w16(cg + t);
        const int32_t b = w16(t - (co >> 1));
        const int32_t r = w16(b + co);
        return {b, g, r};
    }
#if VEK_VEC
    TrioV operator()(TrioV ycc) const {
        const v::I32 t = w16(ycc.v0 - v::shr<1>(ycc.v2));
        const v::I32 g = w16(ycc.v2 + t);
        const v::I32 b = w16(t - v::shr<1>(ycc.v1));
        const v::I32 r = w16(b + ycc.v1);
        return {b, g, r};
    }
#endif
};

// 32s planes to 16s BGR: the exact inverse, stored modulo 65536.  The shifts
// act on the plane samples only, so 32-bit wrapping sums give the same low
// 16 bits as exact ones.
struct Wide32UnliftForm {
    Trio operator()(Trio ycc) const {
        const uint32_t y = static_cast<uint32_t>(ycc.v0), co = static_cast<uint32_t>(ycc.v1);
        const uint32_t hco = static_cast<uint32_t>(ycc.v1 >> 1), hcg = static_cast<uint32_t>(ycc.v2 >> 1);
        const uint32_t t = y - hcg;
        const uint32_t g = static_cast<uint32_t>(ycc.v2) + t;
        const uint32_t b = t - hco;
        const uint32_t r = b + co;
        return {w16(static_cast<int32_t>(b)), w16(static_cast<int32_t>(g)), w16(static_cast<int32_t>(r))};
    }
#if VEK_VEC
    TrioV operator()(TrioV ycc) const {
        const v::I32 t = ycc.v0 - v::shr<1>(ycc.v2);
        const v::I32 g = ycc.v2 + t;
        const v::I32 b = t - v::shr<1>(ycc.v1);
        const v::I32 r = b + ycc.v1;
        return {w16(b), w16(g), w16(r)};
    }
#endif
};

// Pointer checks of the two directions.
template <class S, class P>
bool nullToPlanes(const S* pSrc, P* const pDst[3]) {  // pDst, pSrc, the three planes
    return pDst == nullptr || pSrc == nullptr || anyNull(pDst, 3);
}
template <class P, class D>
bool nullToPixels(const P* const pSrc[3], const D* pDst) {  // pSrc, pDst, the three planes
    return pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3);
}

}  // namespace

// --- BGR to YCoCg-R ------------------------------------------------------------

vekStatus vekiBGRToYCoCg_Rev_8u16s_C3P3R(const uint8_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                         vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, ExactLiftForm{});
    return vekStatusOk;
}

vekStatus vekiBGRToYCoCg_Rev_8u16s_C4P3R(const uint8_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                         vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<uint8_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, ExactLiftForm{});
    return vekStatusOk;
}

vekStatus vekiSBGRToYCoCg_Rev_16s32s_C3P3R(const int16_t* pSrc, int srcStep, int32_t* const pDst[3],
                                           int dstStep, vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    ycocg::convertToPlanes<int16_t, 3, int32_t, true>(pSrc, srcStep, pDst, dstStep, roiSize, ExactLiftForm{});
    ycocg::fenceStreams();
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiSBGRToYCoCg_Rev_16s32s_C4P3R(const int16_t* pSrc, int srcStep, int32_t* const pDst[3],
                                           int dstStep, vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPlanes<int16_t, 4, int32_t, true>(pSrc, srcStep, pDst, dstStep, roiSize, ExactLiftForm{});
    ycocg::fenceStreams();
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiSBGRToYCoCg_Rev_16s_C3P3R(const int16_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                        vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPlanes<int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, WrappedLiftForm{});
    return vekStatusOk;
}

// Tests no size.
vekStatus vekiSBGRToYCoCg_Rev_16s_C4P3R(const int16_t* pSrc, int srcStep, int16_t* const pDst[3], int dstStep,
                                        vekiRoiSize roiSize) {
    if (nullToPlanes(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPlanes<int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, WrappedLiftForm{});
    return vekStatusOk;
}

// --- YCoCg-R to BGR (no function tests a size) ----------------------------------

vekStatus vekiYCoCgToBGR_Rev_16s8u_P3C3R(const int16_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                         vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, uint8_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0,
                                                SaturatedUnliftForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToBGR_Rev_16s8u_P3C4R(const int16_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                         vekiRoiSize roiSize, uint8_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, uint8_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                SaturatedUnliftForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_Rev_16s_P3C3R(const int16_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                        vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0, WrappedUnliftForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_Rev_16s_P3C4R(const int16_t* const pSrc[3], int srcStep, int16_t* pDst, int dstStep,
                                        vekiRoiSize roiSize, int16_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int16_t, int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                WrappedUnliftForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_Rev_32s16s_P3C3R(const int32_t* const pSrc[3], int srcStep, int16_t* pDst,
                                           int dstStep, vekiRoiSize roiSize) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int32_t, int16_t, 3>(pSrc, srcStep, pDst, dstStep, roiSize, 0, Wide32UnliftForm{});
    return vekStatusOk;
}

vekStatus vekiYCoCgToSBGR_Rev_32s16s_P3C4R(const int32_t* const pSrc[3], int srcStep, int16_t* pDst,
                                           int dstStep, vekiRoiSize roiSize, int16_t alphaValue) {
    if (nullToPixels(pSrc, pDst)) return vekStatusNullPointer;
    ycocg::convertToPixels<int32_t, int16_t, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue,
                                                Wide32UnliftForm{});
    return vekStatusOk;
}

}  // namespace vek
