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

namespace vek::yuvsub {

inline uint8_t sat(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// ---- Encoders: 2x2 blocks -----------------------------------------------------------
// A block's pixels k = 0..3: top left, top right, bottom left, bottom right.
struct Block {
    int32_t r[4], g[4], b[4];
};
struct BlockYuv {
    uint8_t y[4], u, v;
};

// Q16: luma rounded down, chroma from the block sums with a bias just below 2.
inline BlockYuv blockQ16(const Block& p) {
    BlockYuv o;
    int32_t sp = 0, sr = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t pk = 19595 * p.r[k] + 38470 * p.g[k] + 7471 * p.b[k];
        o.y[k] = uint8_t(pk >> 16);
        sp += pk;
        sr += p.r[k];
        sb += p.b[k];
    }
    const int32_t dB = ((sb << 16) - sp + 0x1FFFF) >> 16, dR = ((sr << 16) - sp + 0x1FFFF) >> 16;
    o.u = uint8_t(128 + ((dB * 32244) >> 18));
    o.v = sat(128 + ((dR * 57475) >> 18));
    return o;
}

// Q15 truncated: each luma term floored on its own (white gives 254).
inline BlockYuv blockQ15Truncated(const Block& p) {
    BlockYuv o;
    int32_t st = 0, sr = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t t = ((9798 * p.r[k]) >> 14) + ((19235 * p.g[k]) >> 14) + ((3736 * p.b[k]) >> 14);
        o.y[k] = uint8_t(t >> 1);
        st += t;
        sr += p.r[k];
        sb += p.b[k];
    }
    o.u = sat(128 + ((((sb >> 1) - (st >> 2)) * 16121) >> 16));
    o.v = sat(128 + ((((sr >> 1) - (st >> 2)) * 28737) >> 16));
    return o;
}

// Q14 rounded: each luma term rounded (halves up) to 64 times the luma.
inline int32_t lumaQ14Rounded(int32_t r, int32_t g, int32_t b) {
    return ((4899 * r + 128) >> 8) + ((9617 * g + 128) >> 8) + ((1868 * b + 128) >> 8);
}
// The rounding high-half product of a chroma difference, then the scale.
inline uint8_t chromaQ14Rounded(int32_t d, int32_t k) { return sat(128 + (((d * k + 16384) >> 15) >> 6)); }

inline BlockYuv blockQ14Rounded(const Block& p) {
    BlockYuv o;
    int32_t st = 0, sr = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t t = lumaQ14Rounded(p.r[k], p.g[k], p.b[k]);
        o.y[k] = sat(t >> 6);
        st += t;
        sr += p.r[k];
        sb += p.b[k];
    }
    // The luma sum is below 2^16 and halved as an unsigned quantity.
    o.u = chromaQ14Rounded(32 * sb - (st >> 1), 8061);
    o.v = chromaQ14Rounded(32 * sr - (st >> 1), 14369);
    return o;
}

// Q14 truncated: luma (P + e) >> 14 (e is 0 or 2), chroma from the P without e.
inline BlockYuv blockQ14Truncated(const Block& p, int32_t e) {
    BlockYuv o;
    int32_t sp = 0, sr = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t pk = 4899 * p.r[k] + 9617 * p.g[k] + 1868 * p.b[k];
        o.y[k] = uint8_t((pk + e) >> 14);
        sp += pk;
        sr += p.r[k];
        sb += p.b[k];
    }
    const int32_t dB = ((sb << 14) - sp) >> 14, dR = ((sr << 14) - sp) >> 14;
    o.u = uint8_t(128 + ((dB * 8061) >> 16));
    o.v = sat(128 + ((dR * 14369) >> 16));
    return o;
}

// ---- Encoders: horizontal pairs ---------------------------------------------------
// Pixels a = 0 and b = 1 of a pair.
struct Pair {
    int32_t r[2], g[2], b[2];
};
struct PairYuv {
    uint8_t y[2], u, v;
};

inline int32_t lumaQ15(int32_t r, int32_t g, int32_t b) { return ((9798 * r + 19235 * g) >> 14) + ((3736 * b) >> 14); }

// Q15 rounded and truncated: R and G floored together, B on its own.
inline PairYuv pairQ15(const Pair& p, bool rounded) {
    const int32_t qa = lumaQ15(p.r[0], p.g[0], p.b[0]), qb = lumaQ15(p.r[1], p.g[1], p.b[1]);
    const int32_t bias = rounded ? 1 : 0;
    const int32_t s = (qa + qb + 2 * bias) >> 1;
    PairYuv o;
    o.y[0] = uint8_t((qa + bias) >> 1);
    o.y[1] = uint8_t((qb + bias) >> 1);
    o.u = sat(128 + (((p.b[0] + p.b[1] - s) * 16121) >> 16));
    o.v = sat(128 + (((p.r[0] + p.r[1] - s) * 28737) >> 16));
    return o;
}
inline PairYuv pairQ15Rounded(const Pair& p) { return pairQ15(p, true); }
inline PairYuv pairQ15Truncated(const Pair& p) { return pairQ15(p, false); }

inline PairYuv pairQ14Rounded(const Pair& p) {
    const int32_t ta = lumaQ14Rounded(p.r[0], p.g[0], p.b[0]), tb = lumaQ14Rounded(p.r[1], p.g[1], p.b[1]);
    PairYuv o;
    o.y[0] = sat(ta >> 6);
    o.y[1] = sat(tb >> 6);
    o.u = chromaQ14Rounded(64 * (p.b[0] + p.b[1]) - (ta + tb), 8061);
    o.v = chromaQ14Rounded(64 * (p.r[0] + p.r[1]) - (ta + tb), 14369);
    return o;
}

// Planar: samples widened to (257x) >> 6, every product floored on its own.
inline PairYuv pairPlanar(const Pair& p) {
    int32_t q[2], rw[2], bw[2];
    for (int k = 0; k < 2; ++k) {
        rw[k] = (257 * p.r[k]) >> 6;
        bw[k] = (257 * p.b[k]) >> 6;
        const int32_t gw = (257 * p.g[k]) >> 6;
        q[k] = ((rw[k] * 9798) >> 16) + ((gw * 19235) >> 16) + ((bw[k] * 3736) >> 16);
    }
    const int32_t dB = ((bw[0] + bw[1]) >> 1) - (q[0] + q[1]), dR = ((rw[0] + rw[1]) >> 1) - (q[0] + q[1]);
    PairYuv o;
    o.y[0] = uint8_t(q[0] >> 1);
    o.y[1] = uint8_t(q[1] >> 1);
    o.u = sat(128 + (((dB * 16121) >> 16) >> 1));
    o.v = sat(128 + (((dR * 28737) >> 16) >> 1));
    return o;
}

// Q16 rounded (luma and chroma bias 0x8000) and ceiling (luma floored,
// chroma bias 0xFFFF).
inline PairYuv pairQ16(const Pair& p, bool rounded) {
    const int32_t pa = 19595 * p.r[0] + 38470 * p.g[0] + 7471 * p.b[0];
    const int32_t pb = 19595 * p.r[1] + 38470 * p.g[1] + 7471 * p.b[1];
    const int32_t lumaBias = rounded ? 0x8000 : 0, chromaBias = rounded ? 0x8000 : 0xFFFF;
    const int32_t dB = (((p.b[0] + p.b[1]) << 16) - pa - pb + chromaBias) >> 16;
    const int32_t dR = (((p.r[0] + p.r[1]) << 16) - pa - pb + chromaBias) >> 16;
    PairYuv o;
    o.y[0] = uint8_t((pa + lumaBias) >> 16);
    o.y[1] = uint8_t((pb + lumaBias) >> 16);
    o.u = uint8_t(128 + ((dB * 32244) >> 17));
    o.v = sat(128 + ((dR * 57475) >> 17));
    return o;
}
inline PairYuv pairQ16Rounded(const Pair& p) { return pairQ16(p, true); }
inline PairYuv pairQ16Ceiling(const Pair& p) { return pairQ16(p, false); }

// ---- Encoders: the last pixel of an odd width ---------------------------------------
struct PixelYuv {
    uint8_t y, u, v;
};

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

// ---- Decoders -----------------------------------------------------------------------
struct Rgb {
    uint8_t r, g, b;
};

// Pair form in Q16 with rounding term r (0, or 32768).
inline Rgb pairForm(int32_t y, int32_t u, int32_t v, int32_t r) {
    const int32_t du = u - 128, dv = v - 128, ys = y << 16;
    return {sat((ys + 74711 * dv + r) >> 16), sat((ys - 25821 * du - 38076 * dv + r) >> 16),
            sat((ys + 133169 * du + r) >> 16)};
}

// Block forms: every chroma term is the high half of a 16 x 16-bit product of
// 16 (or 128) times the chroma difference, floored on its own before the sum.
inline int32_t hi16(int32_t a, int32_t k) { return (a * k) >> 16; }

// Block form on 2Y with the given coefficients (R from V, G from U and V, B from U).
inline Rgb blockFormWith(int32_t y, int32_t u, int32_t v, int32_t kRv, int32_t kGu, int32_t kGv, int32_t kBu) {
    const int32_t du = 16 * (u - 128), dv = 16 * (v - 128), y2 = 2 * y;
    return {sat((y2 + hi16(dv, kRv)) >> 1), sat((y2 + hi16(dv, kGv) + hi16(du, kGu)) >> 1),
            sat((y2 + hi16(du, kBu)) >> 1)};
}
inline Rgb blockForm(int32_t y, int32_t u, int32_t v) { return blockFormWith(y, u, v, 9338, -3227, -4759, 16645); }
// The BGR 4:2:0 decoder's constants.
inline Rgb blockFormBgr(int32_t y, int32_t u, int32_t v) { return blockFormWith(y, u, v, 9339, -3228, -4760, 16646); }

// Rounded block form on 16Y; G subtracts two products floored one by one.
inline Rgb roundedBlockForm(int32_t y, int32_t u, int32_t v) {
    const int32_t du = 128 * (u - 128), dv = 128 * (v - 128), y16 = 16 * y + 8;
    return {sat((y16 + hi16(dv, 9338)) >> 4), sat((y16 - hi16(du, 3227) - hi16(dv, 4759)) >> 4),
            sat((y16 + hi16(du, 16646)) >> 4)};
}

// Single-sum form in Q13 (the last pixel of an odd planar row).
inline Rgb singleSumForm(int32_t y, int32_t u, int32_t v) {
    const int32_t du = u - 128, dv = v - 128, ys = 8192 * y;
    return {sat((ys + 9338 * dv) >> 13), sat((ys - 3227 * du - 4759 * dv) >> 13), sat((ys + 16645 * du) >> 13)};
}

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
