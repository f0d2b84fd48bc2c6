// Photographic YCC to RGB, 8u, 16u, 16s and 32f, three-channel and AC4.
//
// R = 1.3584 Y + 1.8215 (C2 - 137/255), B = 1.3584 Y + 2.2179 (C1 - 156/255),
// G = 1.3584 Y - 0.194 (2.2179 (C1 - 156/255)) - 0.509 (1.8215 (C2 - 137/255)),
// every result clamped to the sample range.  The integer types convert the
// first n * floor(w / n) pixels of a row by a block form and the last w mod n
// pixels by a tail form; the two can differ by one unit.
#include <cmath>

#include "fused.h"
#include "implementations.h"
#include "ycc_common.h"

namespace vek {
namespace {

using namespace ycc;

// ---- constants -------------------------------------------------------------
constexpr float kLuma = 1.3584f;
constexpr float kRFromC2 = 1.8215f, kBFromC1 = 2.2179f;
constexpr float kGFromB = 0.194f, kGFromR = 0.509f;
constexpr float kC1Offset32f = 0.6117647f, kC2Offset32f = 0.5372549f;
constexpr int32_t kC1Offset16 = 40092, kC2Offset16 = 35209;  // 156 * 257, 137 * 257
constexpr int32_t kMax16 = 65535;
constexpr int32_t kSignedBias = 32768;  // 16s samples are read as value + 32768
// 16u tail: rounding by just under one half, the G coefficients folded.
constexpr float kHalfDown = 0.49999f;
constexpr float kTailGFromC1 = 0.4302726f, kTailGFromC2 = 0.92714345f;
// 8u block: 16-bit lanes (p in 1/16 units of the result).
constexpr int32_t kBlockLuma = 5563, kBlockBFromC1 = 18168, kBlockRFromC2 = 14921;
constexpr int32_t kBlockGFromB = -6357, kBlockGFromR = -16679;
// 8u tail: 32-bit fixed point in 1/4096.
constexpr int32_t kTailLuma = 5564, kTailBFromC1 = 9084, kTailRFromC2 = 7460;
constexpr int32_t kTailGFromB = 794, kTailGFromR = 2084;
constexpr int32_t kC1Offset8u = 156, kC2Offset8u = 137;

// Block sizes in pixels.
constexpr int kBlock8uC3 = 8, kBlock8uAC4 = 4, kBlock16 = 4;

struct Rgb {
    int32_t r, g, b;
};
struct RgbF {
    float r, g, b;
};

// ---- per-pixel forms -------------------------------------------------------
// 32f: a value below 0 becomes 0, above 1 becomes 1; anything else, NaN
// included, passes unchanged.
inline float clampUnit(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

inline RgbF form32f(float y, float c1, float c2) {
    const float rt = kRFromC2 * (c2 - kC2Offset32f);
    const float bt = kBFromC1 * (c1 - kC1Offset32f);
    float t = kLuma * y;
    t = vek::fusedMulAdd(-kGFromB, bt, t);
    return {clampUnit(vek::fusedMulAdd(kLuma, y, rt)), clampUnit(vek::fusedMulAdd(-kGFromR, rt, t)), clampUnit(vek::fusedMulAdd(y, kLuma, bt))};
}

// 16u block form (u = sample; chroma differences exact): rounded with the mode
// in force, saturated to 0..65535.
inline Rgb form16uBlock(int32_t y, int32_t c1, int32_t c2) {
    const float fy = float(y);
    const float rt = kRFromC2 * float(c2 - kC2Offset16);
    const float bt = kBFromC1 * float(c1 - kC1Offset16);
    float t = kLuma * fy;
    t = vek::fusedMulAdd(-kGFromB, bt, t);
    return {clampTo(roundToInt(vek::fusedMulAdd(kLuma, fy, rt)), 0, kMax16),
            clampTo(roundToInt(vek::fusedMulAdd(-kGFromR, rt, t)), 0, kMax16),
            clampTo(roundToInt(vek::fusedMulAdd(fy, kLuma, bt)), 0, kMax16)};
}

// 16u tail form: s = 1.3584 Y + 0.49999 fused, then truncated linear forms.
inline Rgb form16uTail(int32_t y, int32_t c1, int32_t c2) {
    const float s = vek::fusedMulAdd(float(y), kLuma, kHalfDown);
    const float fc1 = float(c1 - kC1Offset16), fc2 = float(c2 - kC2Offset16);
    return {clampTo(truncToInt(vek::fusedMulAdd(fc2, kRFromC2, s)), 0, kMax16),
            clampTo(truncToInt(vek::fusedMulAdd(-kTailGFromC2, fc2, vek::fusedMulAdd(-kTailGFromC1, fc1, s))), 0, kMax16),
            clampTo(truncToInt(vek::fusedMulAdd(fc1, kBFromC1, s)), 0, kMax16)};
}

// 16s forms on biased samples u = s + 32768 (so the chroma differences are
// u - 40092 and u - 35209); both truncate.  Results are 0..65535 before the
// bias is taken off.
inline Rgb form16sBlock(int32_t y, int32_t c1, int32_t c2) {
    const float u = float(y);
    const float bt = float(c1 - kC1Offset16) * kBFromC1;
    const float rt = float(c2 - kC2Offset16) * kRFromC2;
    float t = kGFromR * rt;
    t = vek::fusedMulAdd(bt, kGFromB, t);
    return {clampTo(truncToInt(vek::fusedMulAdd(kLuma, u, rt)), 0, kMax16), clampTo(truncToInt(vek::fusedMulAdd(u, kLuma, -t)), 0, kMax16),
            clampTo(truncToInt(vek::fusedMulAdd(kLuma, u, bt)), 0, kMax16)};
}

inline Rgb form16sTail(int32_t y, int32_t c1, int32_t c2) {
    const float p = float(y) * kLuma;
    const float bt = float(c1 - kC1Offset16) * kBFromC1;
    const float rt = float(c2 - kC2Offset16) * kRFromC2;
    return {clampTo(truncToInt(p + rt), 0, kMax16), clampTo(truncToInt((p - bt * kGFromB) - rt * kGFromR), 0, kMax16),
            clampTo(truncToInt(p + bt), 0, kMax16)};
}

// 8u block form: the arithmetic of 16-bit lanes (floors of products).
inline Rgb form8uBlock(int32_t y, int32_t c1, int32_t c2) {
    const int32_t p = (kBlockLuma * y) >> 8;
    const int32_t bt = (kBlockBFromC1 * (c1 - kC1Offset8u)) >> 9;
    const int32_t rt = (kBlockRFromC2 * (c2 - kC2Offset8u)) >> 9;
    const int32_t g = ((p >> 1) + ((kBlockGFromB * bt) >> 16) + ((kBlockGFromR * rt) >> 16)) >> 3;
    return {clampTo((p + rt) >> 4, 0, 255), clampTo(g, 0, 255), clampTo((p + bt) >> 4, 0, 255)};
}

// 8u tail form: 32-bit fixed point.
inline Rgb form8uTail(int32_t y, int32_t c1, int32_t c2) {
    const int32_t bT = kTailBFromC1 * (c1 - kC1Offset8u), rT = kTailRFromC2 * (c2 - kC2Offset8u);
    const int32_t l = kTailLuma * y;
    const int32_t g = (16 * l - kTailGFromB * (bT >> 8) - kTailGFromR * (rT >> 8)) >> 16;
    return {clampTo((l + rT) >> 12, 0, 255), clampTo(g, 0, 255), clampTo((l + bT) >> 12, 0, 255)};
}

// ---- row kernels -----------------------------------------------------------
template <int NC, class P>
inline void putPixel(P d, const Rgb& v, int32_t bias) {
    using T = std::remove_cvref_t<decltype(d[0])>;
    storeSample(d, static_cast<T>(v.r - bias));
    storeSample(d + 1, static_cast<T>(v.g - bias));
    storeSample(d + 2, static_cast<T>(v.b - bias));
}

template <int NC>
void row8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
    const ptrdiff_t nb = blockPixels(w, NC == 3 ? kBlock8uC3 : kBlock8uAC4);
    ptrdiff_t x = 0;
#if VEK_VEC
    // U8::lanes pixels a step in 16-bit lanes, the samples as v << 8: (k * v) >> 8
    // is the high half of k * (v << 8), and (k * (v - o)) >> 9 the high half of
    // k * ((v << 7) - (o << 7)).  The saturating narrowing clamps to 0..255.
    const auto k16 = [](int32_t k) { return v::set1<v::I16>(static_cast<int16_t>(k)); };
    const auto half = [&](v::U16 y, v::U16 c1, v::U16 c2, v::I16 o[3]) {
        const v::I16 p = v::reinterpret<v::I16>(v::mulhi(y, v::set1<v::U16>(kBlockLuma)));
        const auto diff = [&](v::U16 c, int32_t k, int32_t offset) {
            return v::mulhi(v::reinterpret<v::I16>(v::shr<1>(c)) - k16(offset << 7), k16(k));
        };
        const v::I16 bt = diff(c1, kBlockBFromC1, kC1Offset8u), rt = diff(c2, kBlockRFromC2, kC2Offset8u);
        o[0] = v::shr<4>(p + rt);
        o[1] = v::shr<3>(v::shr<1>(p) + v::mulhi(bt, k16(kBlockGFromB)) + v::mulhi(rt, k16(kBlockGFromR)));
        o[2] = v::shr<4>(p + bt);
    };
    blocks8u<NC>(src, dst, nb, half);
    x = nb;
#endif
    for (; x < nb; ++x) putPixel<NC>(dst + NC * x, form8uBlock(src[NC * x], src[NC * x + 1], src[NC * x + 2]), 0);
    for (; x < w; ++x) putPixel<NC>(dst + NC * x, form8uTail(src[NC * x], src[NC * x + 1], src[NC * x + 2]), 0);
}

// 16u and 16s: T is the sample type; 16s samples are biased by 32768 on the
// way in and out (as bits: the top bit flipped).
template <int NC, class T>
void row16(SamplePtr<const T> src, SamplePtr<T> dst, ptrdiff_t w) {
    constexpr bool kSigned = std::is_signed_v<T>;
    constexpr int32_t bias = kSigned ? kSignedBias : 0;
    const ptrdiff_t nb = blockPixels(w, kBlock16);
    ptrdiff_t x = 0;
#if VEK_VEC
    // U16::lanes pixels a step, as two halves of 32-bit lanes.
    const auto f = [](float k) { return v::set1<v::F32>(k); };
    const auto half = [&](v::U32 uy, v::U32 uc1, v::U32 uc2, v::I32 o[3]) {
        const auto k = [](int32_t c) { return v::set1<v::I32>(c); };
        const v::F32 y = v::toFloat(v::reinterpret<v::I32>(uy));
        const v::F32 bt = v::toFloat(v::reinterpret<v::I32>(uc1) - k(kC1Offset16)) * f(kBFromC1);
        const v::F32 rt = v::toFloat(v::reinterpret<v::I32>(uc2) - k(kC2Offset16)) * f(kRFromC2);
        if constexpr (kSigned) {
            const v::F32 t = v::fma(bt, f(kGFromB), f(kGFromR) * rt);
            const v::F32 negT = t * f(-1.0f);  // exact negation
            o[0] = v::truncToInt(v::fma(f(kLuma), y, rt));
            o[1] = v::truncToInt(v::fma(y, f(kLuma), negT));
            o[2] = v::truncToInt(v::fma(f(kLuma), y, bt));
        } else {
            const v::F32 t = v::fma(f(-kGFromB), bt, f(kLuma) * y);
            o[0] = v::roundToInt(v::fma(f(kLuma), y, rt));
            o[1] = v::roundToInt(v::fma(f(-kGFromR), rt, t));
            o[2] = v::roundToInt(v::fma(y, f(kLuma), bt));
        }
    };
    const v::U16 flip = v::set1<v::U16>(kSigned ? 0x8000 : 0);
    v::forEachVector<v::U16>(0, nb, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 c[NC];
        v::loadInterleavedN<NC>(src + NC * x0, n, c);
        for (auto& ch : c) ch = ch ^ flip;
        v::I32 lo[3], hi[3];
        half(v::widenLo(c[0]), v::widenLo(c[1]), v::widenLo(c[2]), lo);
        half(v::widenHi(c[0]), v::widenHi(c[1]), v::widenHi(c[2]), hi);
        // Clamped to 0..65535 by the saturating narrowing.
        v::U16 o[3];
        for (int k = 0; k < 3; ++k) o[k] = v::narrowSat<v::U16>(lo[k], hi[k]) ^ flip;
        if constexpr (NC == 3)
            v::storeInterleavedN<3>(dst + 3 * x0, n, o);
        else
            v::storeInterleaved3of4N(dst + 4 * x0, n, o);
    });
    x = nb;
#endif
    auto at = [&](ptrdiff_t i, auto form) {
        putPixel<NC>(dst + NC * i, form(src[NC * i] + bias, src[NC * i + 1] + bias, src[NC * i + 2] + bias), bias);
    };
    for (; x < nb; ++x) at(x, kSigned ? form16sBlock : form16uBlock);
    for (; x < w; ++x) at(x, kSigned ? form16sTail : form16uTail);
}

// 32f: one formula for the whole row, results clamped to 0..1.
template <int NC>
void row32f(SamplePtr<const float> src, SamplePtr<float> dst, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_VEC
    const auto f = [](float k) { return v::set1<v::F32>(k); };
    // NaN stays NaN, as in the per-pixel form.
    const auto clampUnitLanes = [&](v::F32 x) {
        x = v::select(v::lt(x, v::zero<v::F32>()), v::zero<v::F32>(), x);
        return v::select(v::gt(x, f(1.0f)), f(1.0f), x);
    };
    v::forEachVector<v::F32>(0, w, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::F32 c[NC];
        v::loadInterleavedN<NC>(src + NC * x0, n, c);
        const v::F32 y = c[0];
        const v::F32 rt = f(kRFromC2) * (c[2] - f(kC2Offset32f));
        const v::F32 bt = f(kBFromC1) * (c[1] - f(kC1Offset32f));
        const v::F32 t = v::fma(f(-kGFromB), bt, f(kLuma) * y);
        const v::F32 o[3] = {clampUnitLanes(v::fma(f(kLuma), y, rt)), clampUnitLanes(v::fma(f(-kGFromR), rt, t)),
                             clampUnitLanes(v::fma(y, f(kLuma), bt))};
        if constexpr (NC == 3)
            v::storeInterleavedN<3>(dst + 3 * x0, n, o);
        else
            v::storeInterleaved3of4N(dst + 4 * x0, n, o);
    });
    x = w;
#endif
    for (; x < w; ++x) {
        const RgbF v = form32f(src[NC * x], src[NC * x + 1], src[NC * x + 2]);
        dst.store(NC * x, v.r);
        dst.store(NC * x + 1, v.g);
        dst.store(NC * x + 2, v.b);
    }
}

}  // namespace

// ---- exported functions ----------------------------------------------------
vekStatus vekiYCCToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row8u<3>);
}
vekStatus vekiYCCToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row8u<4>);
}
vekStatus vekiYCCToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<3, uint16_t>);
}
vekStatus vekiYCCToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<4, uint16_t>);
}
vekStatus vekiYCCToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<3, int16_t>);
}
vekStatus vekiYCCToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<4, int16_t>);
}
vekStatus vekiYCCToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row32f<3>);
}
vekStatus vekiYCCToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row32f<4>);
}

}  // namespace vek
