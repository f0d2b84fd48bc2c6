// RGB to photographic YCC, 8u, 16u, 16s and 32f, three-channel and AC4.
//
// Y = 0.7132668 * Y' with the BT.601 luma Y', C1 = 0.4368627 * (B - Y') plus
// 156/255 of full scale, C2 = 0.53192 * (R - Y') plus 137/255.  The integer
// types convert the first n * floor(w / n) pixels of a row by a block form and
// the last w mod n pixels by a tail form; the two can differ by one unit.
#include <cmath>

#include "fused.h"
#include "implementations.h"
#include "ycc_common.h"

namespace vek {
namespace {

using namespace ycc;

// ---- constants -------------------------------------------------------------
// Float luma weights and the YCC scales.
constexpr float kLumaR = 0.299f, kLumaG = 0.587f, kLumaB = 0.114f;
constexpr float kLumaScale = 0.7132668f;
constexpr float kC1Scale = 0.4368627f;
constexpr float kC2Scale32f = 0.53192f;
constexpr float kC2Scale16 = 0.5319216f;
constexpr float kC1Offset32f = 0.6117647f, kC2Offset32f = 0.5372549f;
constexpr float kC1Offset16 = 40092.0f, kC2Offset16 = 35209.0f;  // 156 * 257, 137 * 257
constexpr int32_t kMax16 = 65535;
constexpr int32_t kSignedBias = 32768;  // 16s samples are read as value + 32768
// The 16-bit tail forms round by adding just under one half, then truncating.
constexpr float kHalfDown = 0.49999f;
constexpr float kC1OffsetHalf = 40092.5f, kC2OffsetHalf = 35209.5f;
// 16u tail: the scales folded into one linear form per component.
constexpr float kTailYR = 0.213267f, kTailYG = 0.418688f, kTailYB = 0.0813124f;
constexpr float kTailC1R = -0.130621f, kTailC1G = -0.256437f, kTailC1B = 0.387058f;
constexpr float kTailC2R = 0.372876f, kTailC2G = -0.312237f, kTailC2B = -0.0606389f;
// 8u fixed point: luma weights in 1/16384, the YCC scales in 1/4096 (block:
// weights taken as (w * v) >> 8 of 16-bit lanes, the scales as high halves).
constexpr int32_t kFixR = 4898, kFixG = 9617, kFixB = 1867;
constexpr int32_t kFixY = 2921, kFixC1 = 1789, kFixC2 = 2178;
constexpr int32_t kFixC1Offset = 156, kFixC2Offset = 137;
constexpr int32_t kBlockC1Offset = 4 * kFixC1Offset, kBlockC2Offset = 4 * kFixC2Offset;  // 624, 548

// Block sizes in pixels.
constexpr int kBlock8uC3 = 8, kBlock8uAC4 = 4, kBlock16 = 4;

struct Ycc {
    int32_t y, c1, c2;
};
struct YccF {
    float y, c1, c2;
};

// ---- per-pixel forms -------------------------------------------------------
// Float luma: t = 0.587 G, then R and B added by fused steps.
inline float floatLuma(float r, float g, float b) {
    float t = kLumaG * g;
    t = vek::fusedMulAdd(r, kLumaR, t);
    return vek::fusedMulAdd(b, kLumaB, t);
}

inline YccF form32f(float r, float g, float b) {
    const float yl = floatLuma(r, g, b);
    return {yl * kLumaScale, vek::fusedMulAdd(b - yl, kC1Scale, kC1Offset32f), vek::fusedMulAdd(r - yl, kC2Scale32f, kC2Offset32f)};
}

// 16u block form on samples 0..65535: rounded with the mode in force, saturated.
inline Ycc form16Block(int32_t r, int32_t g, int32_t b) {
    const float fr = float(r), fb = float(b);
    const float yl = floatLuma(fr, float(g), fb);
    return {clampTo(roundToInt(yl * kLumaScale), 0, kMax16),
            clampTo(roundToInt(vek::fusedMulAdd(fb - yl, kC1Scale, kC1Offset16)), 0, kMax16),
            clampTo(roundToInt(vek::fusedMulAdd(fr - yl, kC2Scale16, kC2Offset16)), 0, kMax16)};
}

// 16u tail form: folded coefficients, three fused steps each, truncated.
inline Ycc form16uTail(int32_t r, int32_t g, int32_t b) {
    const float fr = float(r), fg = float(g), fb = float(b);
    auto linear = [&](float k, float cr, float cg, float cb) {
        return truncToInt(vek::fusedMulAdd(cb, fb, vek::fusedMulAdd(cg, fg, vek::fusedMulAdd(cr, fr, k))));
    };
    return {linear(kHalfDown, kTailYR, kTailYG, kTailYB), linear(kC1OffsetHalf, kTailC1R, kTailC1G, kTailC1B),
            linear(kC2OffsetHalf, kTailC2R, kTailC2G, kTailC2B)};
}

// 16s tail form on biased samples u = s + 32768: unfolded, truncated.
inline Ycc form16sTail(int32_t r, int32_t g, int32_t b) {
    const float fr = float(r), fb = float(b);
    const float yl = floatLuma(fr, float(g), fb);
    return {truncToInt(vek::fusedMulAdd(yl, kLumaScale, kHalfDown)), truncToInt(vek::fusedMulAdd(fb - yl, kC1Scale, kC1OffsetHalf)),
            truncToInt(vek::fusedMulAdd(fr - yl, kC2Scale16, kC2OffsetHalf))};
}

// 8u block form: the arithmetic of 16-bit lanes (floors of products).
inline Ycc form8uBlock(int32_t r, int32_t g, int32_t b) {
    const int32_t s = ((kFixR * r) >> 8) + ((kFixG * g) >> 8) + ((kFixB * b) >> 8);
    return {((kFixY * s) >> 16) >> 2, (((kFixC1 * (64 * b - s)) >> 16) + kBlockC1Offset) >> 2,
            (((kFixC2 * (64 * r - s)) >> 16) + kBlockC2Offset) >> 2};
}

// 8u tail form: 32-bit fixed point.
inline Ycc form8uTail(int32_t r, int32_t g, int32_t b) {
    const int32_t s = kFixR * r + kFixG * g + kFixB * b;
    return {(kFixY * (s >> 10)) >> 16, ((kFixC1 * ((16384 * b - s) >> 10)) >> 16) + kFixC1Offset,
            ((kFixC2 * ((16384 * r - s) >> 10)) >> 16) + kFixC2Offset};
}

// ---- row kernels -----------------------------------------------------------
template <int NC, class P>
inline void putPixel(P d, const Ycc& v) {
    using T = std::remove_cvref_t<decltype(d[0])>;
    storeSample(d, static_cast<T>(v.y));
    storeSample(d + 1, static_cast<T>(v.c1));
    storeSample(d + 2, static_cast<T>(v.c2));
}

template <int NC>
void row8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
    const ptrdiff_t nb = blockPixels(w, NC == 3 ? kBlock8uC3 : kBlock8uAC4);
    ptrdiff_t x = 0;
#if VEK_VEC
    // U8::lanes pixels a step in 16-bit lanes, the samples as v << 8: (k * v) >> 8
    // is the high half of k * (v << 8), and 64 v is (v << 8) >> 2.  Results lie
    // in 0..254, so the saturating narrowing keeps them as they are.
    const auto k16 = [](int32_t k) { return v::set1<v::I16>(static_cast<int16_t>(k)); };
    const auto half = [&](v::U16 r, v::U16 g, v::U16 b, v::I16 o[3]) {
        const auto ku = [](int32_t k) { return v::set1<v::U16>(static_cast<uint16_t>(k)); };
        const v::U16 su = v::mulhi(r, ku(kFixR)) + v::mulhi(g, ku(kFixG)) + v::mulhi(b, ku(kFixB));
        const v::I16 s = v::reinterpret<v::I16>(su);
        const auto chroma = [&](v::U16 c, int32_t k, int32_t offset) {
            const v::I16 d = v::reinterpret<v::I16>(v::shr<2>(c)) - s;
            return v::shr<2>(v::mulhi(d, k16(k)) + k16(offset));
        };
        o[0] = v::shr<2>(v::mulhi(s, k16(kFixY)));
        o[1] = chroma(b, kFixC1, kBlockC1Offset);
        o[2] = chroma(r, kFixC2, kBlockC2Offset);
    };
    blocks8u<NC>(src, dst, nb, half);
    x = nb;
#endif
    for (; x < nb; ++x) putPixel<NC>(dst + NC * x, form8uBlock(src[NC * x], src[NC * x + 1], src[NC * x + 2]));
    for (; x < w; ++x) putPixel<NC>(dst + NC * x, form8uTail(src[NC * x], src[NC * x + 1], src[NC * x + 2]));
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
    const auto half = [&](v::U32 ur, v::U32 ug, v::U32 ub, v::I32 o[3]) {
        const v::F32 r = v::toFloat(v::reinterpret<v::I32>(ur)), g = v::toFloat(v::reinterpret<v::I32>(ug)),
                     b = v::toFloat(v::reinterpret<v::I32>(ub));
        const v::F32 yl = v::fma(b, f(kLumaB), v::fma(r, f(kLumaR), f(kLumaG) * g));
        o[0] = v::roundToInt(yl * f(kLumaScale));
        o[1] = v::roundToInt(v::fma(b - yl, f(kC1Scale), f(kC1Offset16)));
        o[2] = v::roundToInt(v::fma(r - yl, f(kC2Scale16), f(kC2Offset16)));
    };
    const v::U16 flip = v::set1<v::U16>(kSigned ? 0x8000 : 0);
    v::forEachVector<v::U16>(0, nb, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 c[NC];
        v::loadInterleavedN<NC>(src + NC * x0, n, c);
        for (auto& ch : c) ch = ch ^ flip;
        v::I32 lo[3], hi[3];
        half(v::widenLo(c[0]), v::widenLo(c[1]), v::widenLo(c[2]), lo);
        half(v::widenHi(c[0]), v::widenHi(c[1]), v::widenHi(c[2]), hi);
        // Saturated to 0..65535 by the narrowing.
        v::U16 o[3];
        for (int k = 0; k < 3; ++k) o[k] = v::narrowSat<v::U16>(lo[k], hi[k]) ^ flip;
        if constexpr (NC == 3)
            v::storeInterleavedN<3>(dst + 3 * x0, n, o);
        else
            v::storeInterleaved3of4N(dst + 4 * x0, n, o);
    });
    x = nb;
#endif
    auto put = [&](ptrdiff_t i, const Ycc& v) { putPixel<NC>(dst + NC * i, {v.y - bias, v.c1 - bias, v.c2 - bias}); };
    for (; x < nb; ++x) put(x, form16Block(src[NC * x] + bias, src[NC * x + 1] + bias, src[NC * x + 2] + bias));
    for (; x < w; ++x) {
        const int32_t r = src[NC * x] + bias, g = src[NC * x + 1] + bias, b = src[NC * x + 2] + bias;
        put(x, kSigned ? form16sTail(r, g, b) : form16uTail(r, g, b));
    }
}

// 32f: one formula for the whole row; nothing is clamped.
template <int NC>
void row32f(SamplePtr<const float> src, SamplePtr<float> dst, ptrdiff_t w) {
    ptrdiff_t x = 0;
#if VEK_VEC
    const auto f = [](float k) { return v::set1<v::F32>(k); };
    v::forEachVector<v::F32>(0, w, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::F32 c[NC];
        v::loadInterleavedN<NC>(src + NC * x0, n, c);
        const v::F32 r = c[0], g = c[1], b = c[2];
        const v::F32 yl = v::fma(b, f(kLumaB), v::fma(r, f(kLumaR), f(kLumaG) * g));
        const v::F32 o[3] = {yl * f(kLumaScale), v::fma(b - yl, f(kC1Scale), f(kC1Offset32f)),
                             v::fma(r - yl, f(kC2Scale32f), f(kC2Offset32f))};
        if constexpr (NC == 3)
            v::storeInterleavedN<3>(dst + 3 * x0, n, o);
        else
            v::storeInterleaved3of4N(dst + 4 * x0, n, o);
    });
    x = w;
#endif
    for (; x < w; ++x) {
        const YccF v = form32f(src[NC * x], src[NC * x + 1], src[NC * x + 2]);
        dst.store(NC * x, v.y);
        dst.store(NC * x + 1, v.c1);
        dst.store(NC * x + 2, v.c2);
    }
}

}  // namespace

// ---- exported functions ----------------------------------------------------
vekStatus vekiRGBToYCC_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row8u<3>);
}
vekStatus vekiRGBToYCC_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row8u<4>);
}
vekStatus vekiRGBToYCC_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<3, uint16_t>);
}
vekStatus vekiRGBToYCC_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<4, uint16_t>);
}
vekStatus vekiRGBToYCC_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<3, int16_t>);
}
vekStatus vekiRGBToYCC_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row16<4, int16_t>);
}
vekStatus vekiRGBToYCC_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row32f<3>);
}
vekStatus vekiRGBToYCC_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return convertRows(pSrc, srcStep, pDst, dstStep, roiSize, row32f<4>);
}

}  // namespace vek
