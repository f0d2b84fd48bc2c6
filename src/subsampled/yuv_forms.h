// The fixed-point forms of analog YUV with chroma subsampling:
//   Y = 0.299R + 0.587G + 0.114B, U = 0.492(B - Y) + 128, V = 0.877(R - Y) + 128,
//   R = Y + 1.140(V - 128), G = Y - 0.394(U - 128) - 0.581(V - 128), B = Y + 2.032(U - 128).
//
// Each form is exact integer arithmetic; ">>" rounds toward minus infinity.
// The forms differ by one on some inputs, and which form converts a pixel
// depends on its place in the row (block part, pair part, last pixel), as the
// row kernels state.  The encoder forms store U as computed where it cannot
// leave 16..239, and always saturate V; every decoder result is saturated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "vec.h"

namespace vek::yuvsub {

// ---- Lane arithmetic ------------------------------------------------------------------
// Every form is written once, on a value type T: int32_t for one pixel, and
// in the vector builds v::I32 for one pixel (or pair, or block) per 32-bit
// lane.  Both evaluate the same exact integer expression, so the forms give
// the same bytes whichever computes them.
template <class T>
inline T lit(int32_t c);
template <>
inline int32_t lit<int32_t>(int32_t c) { return c; }
inline int32_t mulc(int32_t a, int32_t c) { return a * c; }
template <int N>
inline int32_t sra(int32_t a) { return a >> N; }
inline int32_t sat255(int32_t a) { return std::clamp(a, 0, 255); }
#if VEK_VEC
template <>
inline v::I32 lit<v::I32>(int32_t c) { return v::set1<v::I32>(c); }
inline v::I32 mulc(v::I32 a, int32_t c) { return v::mullo(a, v::set1<v::I32>(c)); }
template <int N>
inline v::I32 sra(v::I32 a) { return v::shr<N>(a); }
inline v::I32 sat255(v::I32 a) { return v::min(v::max(a, v::zero<v::I32>()), v::set1<v::I32>(255)); }
#endif

// The high half (a * k) >> 16 of a product: 32-bit arithmetic, or the high
// half of a 16 x 16-bit product where both factors fit in 16 bits.
inline int32_t hiMul(int32_t a, int32_t k) { return (a * k) >> 16; }
#if VEK_VEC
inline v::I32 hiMul(v::I32 a, int32_t k) { return v::shr<16>(v::mullo(a, v::set1<v::I32>(k))); }
template <>
inline v::I16 lit<v::I16>(int32_t c) { return v::set1<v::I16>(int16_t(c)); }
inline v::I16 mulc(v::I16 a, int32_t c) { return v::mullo(a, v::set1<v::I16>(int16_t(c))); }
template <int N>
inline v::I16 sra(v::I16 a) { return v::shr<N>(a); }
inline v::I16 sat255(v::I16 a) { return v::min(v::max(a, v::zero<v::I16>()), v::set1<v::I16>(255)); }
inline v::I16 hiMul(v::I16 a, int32_t k) { return v::mulhi(a, v::set1<v::I16>(int16_t(k))); }
#endif

// The rounding high half (a * k + 2^14) >> 15 of a product.
inline int32_t roundedHiMul(int32_t a, int32_t k) { return (a * k + 16384) >> 15; }
// A logical shift of a non-negative sum (in 16-bit lanes: one up to 65535).
template <int N>
inline int32_t srl(int32_t a) { return int32_t(uint32_t(a) >> N); }
#if VEK_VEC
inline v::I32 roundedHiMul(v::I32 a, int32_t k) {
    return v::shr<15>(v::mullo(a, v::set1<v::I32>(k)) + v::set1<v::I32>(16384));
}
inline v::I16 roundedHiMul(v::I16 a, int32_t k) { return v::mulhrs(a, v::set1<v::I16>(int16_t(k))); }
template <int N>
inline v::I32 srl(v::I32 a) { return v::reinterpret<v::I32>(v::shr<N>(v::reinterpret<v::U32>(a))); }
template <int N>
inline v::I16 srl(v::I16 a) { return v::reinterpret<v::I16>(v::shr<N>(v::reinterpret<v::U16>(a))); }
#endif

inline uint8_t sat(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// ---- Encoders: 2x2 blocks -----------------------------------------------------------
// A block's pixels k = 0..3: top left, top right, bottom left, bottom right.
template <class T>
struct BlockOf {
    T r[4], g[4], b[4];
};
template <class T>
struct BlockResult {
    T y[4], u, v;
};

// The Q16 luma product 19595R + 38470G + 7471B.
template <class T>
inline T lumaProductQ16(T r, T g, T b) {
    return mulc(r, 19595) + mulc(g, 38470) + mulc(b, 7471);
}
// The product of a value and a factor that both fit in a signed 16-bit half.
template <class T>
inline T mulc16(T a, int32_t k) {
    return mulc(a, k);
}
#if VEK_VEC
// In 32-bit lanes by multiply-add of the 16-bit halves: R and 2G share a lane
// (19595R + 19235 * 2G), B takes the other multiply-add with a zero high half.
inline v::I32 lumaProductQ16(v::I32 r, v::I32 g, v::I32 b) {
    const v::I16 krg = v::reinterpret<v::I16>(v::set1<v::I32>((19235 << 16) | 19595));
    const v::I16 kb = v::reinterpret<v::I16>(v::set1<v::I32>(7471));
    return v::madd(v::reinterpret<v::I16>(r | v::shl<17>(g)), krg) + v::madd(v::reinterpret<v::I16>(b), kb);
}
// A lane within -32768..32767 is its own sign-extended low half.
inline v::I32 mulc16(v::I32 a, int32_t k) {
    return v::madd(v::reinterpret<v::I16>(a), v::reinterpret<v::I16>(v::set1<v::I32>(k & 0xFFFF)));
}
#endif

// Q16: luma rounded down, chroma from the block sums with a bias just below 2.
template <class T>
inline BlockResult<T> blockQ16T(const BlockOf<T>& p) {
    BlockResult<T> o;
    T sp = lit<T>(0), sr = lit<T>(0), sb = lit<T>(0);
    for (int k = 0; k < 4; ++k) {
        const T pk = lumaProductQ16(p.r[k], p.g[k], p.b[k]);
        o.y[k] = sra<16>(pk);
        sp = sp + pk;
        sr = sr + p.r[k];
        sb = sb + p.b[k];
    }
    const T bias = lit<T>(0x1FFFF);
    // The differences lie within -1020..1022.
    const T dB = sra<16>(mulc(sb, 65536) - sp + bias), dR = sra<16>(mulc(sr, 65536) - sp + bias);
    o.u = lit<T>(128) + sra<18>(mulc16(dB, 32244));
    o.v = sat255(lit<T>(128) + sra<18>(mulc(dR, 57475)));
    return o;
}

// Q15 truncated: each luma term floored on its own (white gives 254).
template <class T>
inline BlockResult<T> blockQ15TruncatedT(const BlockOf<T>& p) {
    BlockResult<T> o;
    T st = lit<T>(0), sr = lit<T>(0), sb = lit<T>(0);
    for (int k = 0; k < 4; ++k) {
        // (k * x) >> 14 as the high half of (4x) * k.
        const T t = hiMul(mulc(p.r[k], 4), 9798) + hiMul(mulc(p.g[k], 4), 19235) + hiMul(mulc(p.b[k], 4), 3736);
        o.y[k] = sra<1>(t);
        st = st + t;
        sr = sr + p.r[k];
        sb = sb + p.b[k];
    }
    const T q = sra<2>(st);
    o.u = sat255(lit<T>(128) + hiMul(sra<1>(sb) - q, 16121));
    o.v = sat255(lit<T>(128) + hiMul(sra<1>(sr) - q, 28737));
    return o;
}

// Q14 rounded: each luma term rounded (halves up) to 64 times the luma.
// (k * x + 128) >> 8 as the rounding high half of (128x) * k.  The sum lies
// within 0..16320, so the luma needs no clamp.
template <class T>
inline T lumaQ14Rounded(T r, T g, T b) {
    return roundedHiMul(mulc(r, 128), 4899) + roundedHiMul(mulc(g, 128), 9617) + roundedHiMul(mulc(b, 128), 1868);
}
// The rounding high-half product of a chroma difference, then the scale.
template <class T>
inline T chromaQ14Rounded(T d, int32_t k) {
    return sat255(lit<T>(128) + sra<6>(roundedHiMul(d, k)));
}

template <class T>
inline BlockResult<T> blockQ14RoundedT(const BlockOf<T>& p) {
    BlockResult<T> o;
    T st = lit<T>(0), sr = lit<T>(0), sb = lit<T>(0);
    for (int k = 0; k < 4; ++k) {
        const T t = lumaQ14Rounded(p.r[k], p.g[k], p.b[k]);
        o.y[k] = sra<6>(t);
        st = st + t;
        sr = sr + p.r[k];
        sb = sb + p.b[k];
    }
    // The luma sum is below 2^16 and halved as an unsigned quantity.
    const T half = srl<1>(st);
    o.u = chromaQ14Rounded(mulc(sb, 32) - half, 8061);
    o.v = chromaQ14Rounded(mulc(sr, 32) - half, 14369);
    return o;
}

// Q14 truncated: luma (P + e) >> 14 (e is 0 or 2), chroma from the P without e.
template <class T>
inline BlockResult<T> blockQ14TruncatedT(const BlockOf<T>& p, int32_t e) {
    BlockResult<T> o;
    T sp = lit<T>(0), sr = lit<T>(0), sb = lit<T>(0);
    for (int k = 0; k < 4; ++k) {
        const T pk = mulc(p.r[k], 4899) + mulc(p.g[k], 9617) + mulc(p.b[k], 1868);
        o.y[k] = sra<14>(pk + lit<T>(e));
        sp = sp + pk;
        sr = sr + p.r[k];
        sb = sb + p.b[k];
    }
    const T dB = sra<14>(mulc(sb, 16384) - sp), dR = sra<14>(mulc(sr, 16384) - sp);
    o.u = lit<T>(128) + sra<16>(mulc(dB, 8061));
    o.v = sat255(lit<T>(128) + sra<16>(mulc(dR, 14369)));
    return o;
}

// ---- Encoders: horizontal pairs ---------------------------------------------------
// Pixels a = 0 and b = 1 of a pair.
template <class T>
struct PairOf {
    T r[2], g[2], b[2];
};
template <class T>
struct PairResult {
    T y[2], u, v;
};

template <class T>
inline T lumaQ15(T r, T g, T b) {
    return sra<14>(mulc(r, 9798) + mulc(g, 19235)) + hiMul(mulc(b, 4), 3736);
}
#if VEK_VEC
// In 16-bit lanes the R and G products are summed in 32 bits (multiply-add of
// the interleaved samples) before the shift.
inline v::I16 lumaQ15(v::I16 r, v::I16 g, v::I16 b) {
    v::I16 lo, hi;
    v::interleave2(r, g, lo, hi);
    const v::I16 k = v::reinterpret<v::I16>(v::set1<v::I32>((19235 << 16) | 9798));
    const v::I32 a = v::shr<14>(v::madd(lo, k)), c = v::shr<14>(v::madd(hi, k));
    return v::narrowSat<v::I16>(a, c) + hiMul(mulc(b, 4), 3736);
}
#endif

// Q15 rounded and truncated: R and G floored together, B on its own.
template <class T>
inline PairResult<T> pairQ15T(const PairOf<T>& p, bool rounded) {
    const T qa = lumaQ15(p.r[0], p.g[0], p.b[0]), qb = lumaQ15(p.r[1], p.g[1], p.b[1]);
    const int32_t bias = rounded ? 1 : 0;
    const T s = sra<1>(qa + qb + lit<T>(2 * bias));
    PairResult<T> o;
    o.y[0] = sra<1>(qa + lit<T>(bias));
    o.y[1] = sra<1>(qb + lit<T>(bias));
    o.u = sat255(lit<T>(128) + hiMul(p.b[0] + p.b[1] - s, 16121));
    o.v = sat255(lit<T>(128) + hiMul(p.r[0] + p.r[1] - s, 28737));
    return o;
}

template <class T>
inline PairResult<T> pairQ14RoundedT(const PairOf<T>& p) {
    const T ta = lumaQ14Rounded(p.r[0], p.g[0], p.b[0]), tb = lumaQ14Rounded(p.r[1], p.g[1], p.b[1]);
    PairResult<T> o;
    o.y[0] = sra<6>(ta);
    o.y[1] = sra<6>(tb);
    o.u = chromaQ14Rounded(mulc(p.b[0] + p.b[1], 64) - (ta + tb), 8061);
    o.v = chromaQ14Rounded(mulc(p.r[0] + p.r[1], 64) - (ta + tb), 14369);
    return o;
}

// Planar: samples widened to (257x) >> 6, every product floored on its own.
template <class T>
inline PairResult<T> pairPlanarT(const PairOf<T>& p) {
    T q[2], rw[2], bw[2];
    // (257x) >> 6 is 4x plus x >> 6.
    const auto widen = [](T x) { return mulc(x, 4) + sra<6>(x); };
    for (int k = 0; k < 2; ++k) {
        rw[k] = widen(p.r[k]);
        bw[k] = widen(p.b[k]);
        q[k] = hiMul(rw[k], 9798) + hiMul(widen(p.g[k]), 19235) + hiMul(bw[k], 3736);
    }
    const T qs = q[0] + q[1];
    const T dB = sra<1>(bw[0] + bw[1]) - qs, dR = sra<1>(rw[0] + rw[1]) - qs;
    PairResult<T> o;
    o.y[0] = sra<1>(q[0]);
    o.y[1] = sra<1>(q[1]);
    o.u = sat255(lit<T>(128) + sra<1>(hiMul(dB, 16121)));
    o.v = sat255(lit<T>(128) + sra<1>(hiMul(dR, 28737)));
    return o;
}

// Q16 rounded (luma and chroma bias 0x8000) and ceiling (luma floored,
// chroma bias 0xFFFF).
template <class T>
inline PairResult<T> pairQ16T(const PairOf<T>& p, bool rounded) {
    const T pa = mulc(p.r[0], 19595) + mulc(p.g[0], 38470) + mulc(p.b[0], 7471);
    const T pb = mulc(p.r[1], 19595) + mulc(p.g[1], 38470) + mulc(p.b[1], 7471);
    const T lumaBias = lit<T>(rounded ? 0x8000 : 0), chromaBias = lit<T>(rounded ? 0x8000 : 0xFFFF);
    const T ps = pa + pb;
    const T dB = sra<16>(mulc(p.b[0] + p.b[1], 65536) - ps + chromaBias);
    const T dR = sra<16>(mulc(p.r[0] + p.r[1], 65536) - ps + chromaBias);
    PairResult<T> o;
    o.y[0] = sra<16>(pa + lumaBias);
    o.y[1] = sra<16>(pb + lumaBias);
    o.u = lit<T>(128) + sra<17>(mulc(dB, 32244));
    o.v = sat255(lit<T>(128) + sra<17>(mulc(dR, 57475)));
    return o;
}

template <class T>
inline PairResult<T> pairQ15RoundedT(const PairOf<T>& p) { return pairQ15T(p, true); }
template <class T>
inline PairResult<T> pairQ15TruncatedT(const PairOf<T>& p) { return pairQ15T(p, false); }
template <class T>
inline PairResult<T> pairQ16RoundedT(const PairOf<T>& p) { return pairQ16T(p, true); }
template <class T>
inline PairResult<T> pairQ16CeilingT(const PairOf<T>& p) { return pairQ16T(p, false); }

// ---- Decoders -----------------------------------------------------------------------
template <class T>
struct RgbOf {
    T r, g, b;
};

// Every decoder result is saturated to 0..255.  Results in 16-bit lanes are
// only ever narrowed to bytes with saturation, which does the same.
template <class T>
inline T satRgb(T a) {
    return sat255(a);
}
#if VEK_VEC
inline v::I16 satRgb(v::I16 a) { return a; }
#endif

// Pair form in Q16 with rounding term r (0, or 32768).
template <class T>
inline RgbOf<T> pairFormT(T y, T u, T v, int32_t r) {
    const T du = u - lit<T>(128), dv = v - lit<T>(128), ys = mulc(y, 65536) + lit<T>(r);
    return {satRgb(sra<16>(ys + mulc(dv, 74711))), satRgb(sra<16>(ys - mulc(du, 25821) - mulc(dv, 38076))),
            satRgb(sra<16>(ys + mulc(du, 133169)))};
}

#if VEK_VEC
// The pair form without rounding term in 16-bit lanes, by exact identities:
// (65536Y + 74711V') >> 16 is Y + V' + ((9175V') >> 16), and
// (65536Y + 133169U') >> 16 is Y + 2U' + ((2097U') >> 16); G sums its two
// products in 32 bits (multiply-add of the interleaved differences).
inline RgbOf<v::I16> pairFormNoRounding(v::I16 y, v::I16 u, v::I16 v) {
    const v::I16 du = u - lit<v::I16>(128), dv = v - lit<v::I16>(128);
    // 38076 does not fit 16 bits: the V product is taken as 2V' times 19038.
    v::I16 lo, hi;
    v::interleave2(du, dv + dv, lo, hi);
    const v::I16 k = v::reinterpret<v::I16>(v::set1<v::I32>(int32_t(uint32_t(uint16_t(-19038)) << 16 | uint16_t(-25821))));
    const v::I16 g = v::narrowSat<v::I16>(v::shr<16>(v::madd(lo, k)), v::shr<16>(v::madd(hi, k)));
    return {satRgb(y + dv + hiMul(dv, 9175)), satRgb(y + g), satRgb(y + du + du + hiMul(du, 2097))};
}
#endif

// Block forms: every chroma term is the high half of a 16 x 16-bit product of
// 16 (or 128) times the chroma difference, floored on its own before the sum.
template <class T>
inline RgbOf<T> blockFormWithT(T y, T u, T v, int32_t kRv, int32_t kGu, int32_t kGv, int32_t kBu) {
    // 16 times a chroma difference and every coefficient fit in 16 bits, and
    // so does every sum (within -4200..8300).
    const T du = mulc(u - lit<T>(128), 16), dv = mulc(v - lit<T>(128), 16), y2 = y + y;
    return {satRgb(sra<1>(y2 + hiMul(dv, kRv))), satRgb(sra<1>(y2 + hiMul(dv, kGv) + hiMul(du, kGu))),
            satRgb(sra<1>(y2 + hiMul(du, kBu)))};
}
template <class T>
inline RgbOf<T> blockFormT(T y, T u, T v) { return blockFormWithT(y, u, v, 9338, -3227, -4759, 16645); }
// The BGR 4:2:0 decoder's constants.
template <class T>
inline RgbOf<T> blockFormBgrT(T y, T u, T v) { return blockFormWithT(y, u, v, 9339, -3228, -4760, 16646); }

// Rounded block form on 16Y; G subtracts two products floored one by one.
template <class T>
inline RgbOf<T> roundedBlockFormT(T y, T u, T v) {
    const T du = mulc(u - lit<T>(128), 128), dv = mulc(v - lit<T>(128), 128), y16 = mulc(y, 16) + lit<T>(8);
    return {satRgb(sra<4>(y16 + hiMul(dv, 9338))), satRgb(sra<4>(y16 - hiMul(du, 3227) - hiMul(dv, 4759))),
            satRgb(sra<4>(y16 + hiMul(du, 16646)))};
}

// Single-sum form in Q13 (the last pixel of an odd planar row).
template <class T>
inline RgbOf<T> singleSumFormT(T y, T u, T v) {
    const T du = u - lit<T>(128), dv = v - lit<T>(128), ys = mulc(y, 8192);
    return {satRgb(sra<13>(ys + mulc(dv, 9338))), satRgb(sra<13>(ys - mulc(du, 3227) - mulc(dv, 4759))),
            satRgb(sra<13>(ys + mulc(du, 16645)))};
}

// ---- One pixel, pair or block in 32-bit scalars ---------------------------------------
using Block = BlockOf<int32_t>;
using Pair = PairOf<int32_t>;
struct BlockYuv {
    uint8_t y[4], u, v;
};
struct PairYuv {
    uint8_t y[2], u, v;
};
struct PixelYuv {
    uint8_t y, u, v;
};
struct Rgb {
    uint8_t r, g, b;
};

inline BlockYuv bytes(const BlockResult<int32_t>& o) {
    return {{uint8_t(o.y[0]), uint8_t(o.y[1]), uint8_t(o.y[2]), uint8_t(o.y[3])}, uint8_t(o.u), uint8_t(o.v)};
}
inline PairYuv bytes(const PairResult<int32_t>& o) { return {{uint8_t(o.y[0]), uint8_t(o.y[1])}, uint8_t(o.u), uint8_t(o.v)}; }
inline Rgb bytes(const RgbOf<int32_t>& o) { return {uint8_t(o.r), uint8_t(o.g), uint8_t(o.b)}; }

inline BlockYuv blockQ16(const Block& p) { return bytes(blockQ16T(p)); }
inline BlockYuv blockQ15Truncated(const Block& p) { return bytes(blockQ15TruncatedT(p)); }
inline BlockYuv blockQ14Rounded(const Block& p) { return bytes(blockQ14RoundedT(p)); }
inline BlockYuv blockQ14Truncated(const Block& p, int32_t e) { return bytes(blockQ14TruncatedT(p, e)); }

inline PairYuv pairQ15Rounded(const Pair& p) { return bytes(pairQ15RoundedT(p)); }
inline PairYuv pairQ15Truncated(const Pair& p) { return bytes(pairQ15TruncatedT(p)); }
inline PairYuv pairQ14Rounded(const Pair& p) { return bytes(pairQ14RoundedT(p)); }
inline PairYuv pairPlanar(const Pair& p) { return bytes(pairPlanarT(p)); }
inline PairYuv pairQ16Rounded(const Pair& p) { return bytes(pairQ16RoundedT(p)); }
inline PairYuv pairQ16Ceiling(const Pair& p) { return bytes(pairQ16CeilingT(p)); }

// The last pixel of an odd width, one at a time in every build.
// Packed destination: luma and U only (the V byte after it is not written).
inline PixelYuv oddPacked(int32_t r, int32_t g, int32_t b) {
    const int32_t p = 19595 * r + 38470 * g + 7471 * b;
    return {uint8_t((p + 0x8000) >> 16), uint8_t(128 + (((((b << 16) - p + 0x8000) >> 16) * 32244) >> 16)), 0};
}
// Planar destination from interleaved RGB (biased chroma) or from planes (unbiased).
inline PixelYuv oddPlanar(int32_t r, int32_t g, int32_t b, bool interleaved) {
    const int32_t p = 9798 * r + 19235 * g + 3736 * b;
    const int32_t biasU = interleaved ? 0x3FFF : 0, biasV = interleaved ? 0x7FFF : 0;
    return {uint8_t(p >> 15), uint8_t(128 + (((((b << 15) - p + biasU) >> 15) * 16121) >> 15)),
            sat(128 + (((((r << 15) - p + biasV) >> 15) * 28737) >> 15))};
}
inline PixelYuv oddPlanarFromC3(int32_t r, int32_t g, int32_t b) { return oddPlanar(r, g, b, true); }
inline PixelYuv oddPlanarFromP3(int32_t r, int32_t g, int32_t b) { return oddPlanar(r, g, b, false); }

inline Rgb pairForm(int32_t y, int32_t u, int32_t v, int32_t r) { return bytes(pairFormT(y, u, v, r)); }
inline Rgb blockForm(int32_t y, int32_t u, int32_t v) { return bytes(blockFormT(y, u, v)); }
inline Rgb blockFormBgr(int32_t y, int32_t u, int32_t v) { return bytes(blockFormBgrT(y, u, v)); }
inline Rgb roundedBlockForm(int32_t y, int32_t u, int32_t v) { return bytes(roundedBlockFormT(y, u, v)); }
inline Rgb singleSumForm(int32_t y, int32_t u, int32_t v) { return bytes(singleSumFormT(y, u, v)); }

// ---- Routes -------------------------------------------------------------------------

// A whole 4:2:2 image is converted as one row of w*h pixels when its width is
// even and it holds at least 256 and at most 2^31 - 1 pixels; otherwise row by
// row.  The count is formed in 64 bits.
inline bool takesFlatRoute(int32_t w, int32_t h) {
    const int64_t n = int64_t(w) * h;
    return w % 2 == 0 && n >= 256 && n <= INT32_MAX;
}

// True when every address and step is a multiple of 16.
inline bool allMultiplesOf16(std::initializer_list<const void*> ptrs, std::initializer_list<ptrdiff_t> steps) {
    for (const void* p : ptrs)
        if (reinterpret_cast<uintptr_t>(p) % 16 != 0) return false;
    for (ptrdiff_t s : steps)
        if (s % 16 != 0) return false;
    return true;
}

}  // namespace vek::yuvsub
