// RGB and BGR to CIE LUV: XYZ by the forward matrix, L from Y by the
// lightness function with the cube root by table and series, u and v from
// u' = 4X / den and v' = 9Y / den (den = X + 15Y + 3Z) against the white
// point, then the integer encodings.  Each kernel's two parts are one row of
// this table:
//
//   kernel        block   series  block guard   index (block / per pixel)     per-pixel den, its test
//   float C3      8       8       den <= 0: +3  trunc(Y 127.998), both        (3Z + 15Y) + X, Z = 0
//   float AC4     4       8       den = 0: +3   trunc(Y 128), both            fma(3, Z, fma(15, Y, X)), Z = 0
//   16-bit        4       6       den = 0: +3   trunc(Y16) >> 9 / rne >> 9    (3Z + 15Y) + X, den = 0
//   16u AC4       4       6       den = 0: +3   trunc(Y16) >> 9, both         (3Z + 15Y) + X, den = 0
//   8u C3         8       4       den <= 0: +3  trunc(Y 127.998), both        (3Z + 15Y) + X, Z = 0
//   8u AC4        -       4       -             trunc(Y 127.998)              (3Z + 15Y) + X, Z = 0
//
// Blocks use the fused order, fused series and a fused Newton step on the
// reciprocal; the per-pixel part the separate order, the left-to-right
// series and an unfused Newton step.  16-bit blocks encode L by trunc, the
// per-pixel parts by rne (16u AC4: trunc throughout).
#include <algorithm>

#include "block_rows.h"
#include "constants.h"
#include "cube_root.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

using namespace luv;
using lab::kBreak;
using lab::kK1;
using lab::kK2;
using lab::kK3;
using lab::kK4;
using lab::kK5;
using lab::kK6;
using lab::kK7A;
using lab::kK8A;
using lab::kLinearL;
using lab::kSeedScale;

enum class Kernel { FloatC3, FloatAC4, Bits16, Bits16uAC4, Bits8 };

struct Variant {
    int terms;            // series terms after the 1
    bool wide;            // 16-bit: Y on the 0..65535 scale
    bool indexBy128;      // float AC4: trunc(Y 128)
    bool pixelIndexRne;   // 16-bit per-pixel index by rne
    bool pixelDenFused;   // float AC4 per-pixel den
    bool pixelTestDen;    // per-pixel zero test on den (else on Z)
    bool pixelTrunc;      // 16u AC4 per-pixel encoding by trunc
    float indexTop;       // the largest index: 127 (128 pairs) or 128 (129 pairs)
};

constexpr Variant variantOf(Kernel k) {
    switch (k) {
        case Kernel::FloatC3: return {8, false, false, false, false, false, false, 128.0f};
        case Kernel::FloatAC4: return {8, false, true, false, true, false, false, 128.0f};
        case Kernel::Bits16: return {6, true, false, true, false, true, false, 128.0f};
        case Kernel::Bits16uAC4: return {6, true, false, false, false, true, true, 128.0f};
        default: return {4, false, false, false, false, false, false, 127.0f};
    }
}

inline CubeRootSeed seedOf(const Variant& v, int32_t i) {
    return v.indexTop == 127.0f ? vekCubeRootSeeds[i] : vekCubeRootSeeds129.pair[i];
}

// --- the per-pixel parts -------------------------------------------------------------

// The table index of Y (0..1; y16 on the 0..65535 scale for 16-bit): the
// value clamped to the table before its conversion, NaN giving 0.
inline int32_t indexOf(const Variant& v, float y, float y16) {
    if (v.wide) {
        const float c = vmin(vmax(y16, 0.0f), v.indexTop * 512.0f);
        return (v.pixelIndexRne ? cvt(c) : cvtt(c)) >> 9;
    }
    return clampedIndex<Scalar>(y * (v.indexBy128 ? 128.0f : kSeedScale), v.indexTop);
}

// The cube root of y from its seed: the series left to right.
inline float cubeRootOf(const Variant& v, float y, CubeRootSeed s) {
    const float d = y - (s.c * s.c) * s.c;
    const float w = d * s.r;
    const float k[8] = {kK1, kK2, kK3, kK4, kK5, kK6, kK7A, kK8A};
    float S = 1.0f, p = w;
    for (int n = 0; n < v.terms; ++n) {
        if (n > 0) p = p * w;
        S = (n % 2 == 0) ? S + p * k[n] : S - p * k[n];
    }
    return S * s.c;
}

// L, and u + 134 and v + 140 (ints) or u and v (float).
struct LuvValues {
    float L, u, v;
};

inline LuvValues luvTail(const Variant& var, Px3<float> rgb, bool offsets) {
    const Px3<float> xyz = product<false>(vekRGBToXYZMatrix, rgb);
    const float X = xyz.c[0], Y = xyz.c[1], Z = xyz.c[2];
    const float y = var.wide ? Y * kInv65535 : Y;  // Y on 0..1
    const bool linear = var.wide ? Y <= kBreak16 : Y <= kBreak;
    const float cbrt = cubeRootOf(var, y, seedOf(var, indexOf(var, y, Y)));
    const float L = linear ? kLinearL * y : (cbrt * 116.0f) - 16.0f;
    const float L13 = 13.0f * L;
    const float den = var.pixelDenFused ? fma(3.0f, Z, fma(15.0f, Y, X)) : (3.0f * Z + 15.0f * Y) + X;
    float up = 0.0f, vp = 0.0f;
    if (!(var.pixelTestDen ? den == 0.0f : Z == 0.0f)) {
        const float r = rcp(den);
        const float r1 = (r + r) - (den * r) * r;
        up = (4.0f * X) * r1;
        vp = (9.0f * Y) * r1;
    }
    const float u = (up - kUn) * L13, v = (vp - kVn) * L13;
    if (offsets) return {L, u + 134.0f, v + 140.0f};
    return {L, u, v};
}

template <Kernel K, bool Bgr = false>
inline Px3<float> luvTail32f(Px3<float> p) {
    if constexpr (Bgr) p = {{p.c[2], p.c[1], p.c[0]}};
    const LuvValues r = luvTail(variantOf(K), p, false);
    return {{r.L, r.u, r.v}};
}

template <bool Bgr = false>
inline Px3<uint8_t> luvTail8u(Px3<uint8_t> p) {
    if constexpr (Bgr) p = {{p.c[2], p.c[1], p.c[0]}};
    const LuvValues r = luvTail(variantOf(Kernel::Bits8), {{p.c[0] * kInv255, p.c[1] * kInv255, p.c[2] * kInv255}}, true);
    auto code = [](float x) { return uint8_t(std::clamp(cvt(x), 0, 255)); };
    return {{code(r.L * kL8), code(r.u * kU8), code(r.v * kV8)}};
}

// --- the block forms, for any lanes ---------------------------------------------------

// 4X / den - u'n and 9Y / den - v'n, the reciprocal taken with one fused
// Newton step.
template <class L>
inline std::array<typename L::F, 2> uvOfDen(typename L::F X, typename L::F Y, typename L::F den) {
    const typename L::F q = L::rcp(den);
    const typename L::F q1 = L::fma(L::neg(q), L::fma(q, den, L::f(-1.0f)), q);
    return {L::fma(L::f(4.0f) * X, q1, L::f(-kUn)), L::fma(L::f(9.0f) * Y, q1, L::f(-kVn))};
}

// Float: C3 (index Y x 127.998, guard den <= 0) and AC4 (index Y x 128,
// guard den = 0), the eight-term series from the 129-pair table.
template <bool AC4, bool Bgr>
struct LuvBlock32f {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F s0, typename L::F s1, typename L::F s2) const {
        using F = typename L::F;
        const std::array<F, 3> xyz = fusedProduct<L>(vekRGBToXYZMatrix, Bgr ? s2 : s0, s1, Bgr ? s0 : s2);
        const F X = xyz[0], Y = xyz[1], Z = xyz[2];
        F c, r;
        seedPair<L>(kSeeds129.table(), clampedIndex<L>(Y * L::f(AC4 ? 128.0f : kSeedScale), 128.0f), c, r);
        const F Lv = lightness<L>(Y, kBreak, Y, series8<L>(seriesArg<L>(Y, c, r), c, kSetA));
        const F L13 = L::f(13.0f) * Lv;
        F den = L::fma(Y, L::f(15.0f), L::fma(Z, L::f(3.0f), X));
        den = L::sel(AC4 ? L::eq(den, L::f(0.0f)) : L::le(den, L::f(0.0f)), den + L::f(3.0f), den);
        const std::array<F, 2> uv = uvOfDen<L>(X, Y, den);
        return {Lv, L13 * uv[0], L13 * uv[1]};
    }
};

// 8u C3: the four-term series, guard den <= 0.
template <bool Bgr>
struct LuvBlock8u {
    template <class L>
    static std::array<typename L::F, 3> xyzOf(typename L::I a, typename L::I b, typename L::I c) {
        using F = typename L::F;
        const F s0 = L::toF(a) * L::f(kInv255), s1 = L::toF(b) * L::f(kInv255), s2 = L::toF(c) * L::f(kInv255);
        return fusedProduct<L>(vekRGBToXYZMatrix, Bgr ? s2 : s0, s1, Bgr ? s0 : s2);
    }
    // The codes from X, Y, Z and the cube root of Y; Saturated: as
    // converted, for a pack whose saturation is the clamp to 0..255.
    template <class L, bool Saturated = false>
    static std::array<typename L::I, 3> codes(const std::array<typename L::F, 3>& xyz, typename L::F cbrt) {
        using F = typename L::F;
        const F X = xyz[0], Y = xyz[1], Z = xyz[2];
        const F Lv = lightness<L>(Y, kBreak, Y, cbrt);
        const F L13 = L::f(13.0f) * Lv;
        F den = L::fma(Y, L::f(15.0f), L::fma(Z, L::f(3.0f), X));
        den = L::sel(L::le(den, L::f(0.0f)), den + L::f(3.0f), den);
        const std::array<F, 2> uv = uvOfDen<L>(X, Y, den);
        const F up = L::fma(L13, uv[0], L::f(134.0f)), vp = L::fma(L13, uv[1], L::f(140.0f));
        const typename L::I l = L::cvt(Lv * L::f(kL8)), u = L::cvt(up * L::f(kU8)), v = L::cvt(vp * L::f(kV8));
        if constexpr (Saturated) return {l, u, v};
        return {L::clamp(l, 0, 255), L::clamp(u, 0, 255), L::clamp(v, 0, 255)};
    }
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        const std::array<typename L::F, 3> xyz = xyzOf<L>(a, b, c);
        return codes<L>(xyz, cubeRoot4<L>(xyz[1]));
    }
#if VEK_VEC
    struct Root4 {
        template <class L>
        static typename L::F of(typename L::F t, typename L::F c, typename L::F r) {
            return cubeRoot4Of<L>(t, c, r);
        }
    };
    // The vector step over a vector of bytes' worth of pixels: the four
    // groups of int32 lanes (byteGroup), their cube roots taken together
    // (cubeRootsByPhase, Y >= 0), the codes packed back in byte order with
    // the packs' saturation as the clamp to 0..255.
    void bytes(const v::U8 in[], v::U8 out[3]) const {
        constexpr int N = 4;
        std::array<v::F32, 3> xyz[N];
        v::F32 y[N], cb[N];
        for (int q = 0; q < N; ++q) {
            xyz[q] = xyzOf<Vector>(byteGroup(in[0], q), byteGroup(in[1], q), byteGroup(in[2], q));
            y[q] = xyz[q][1];
        }
        cubeRootsByPhase<Root4, true, N>(y, cb);
        v::I32 res[3][N];
        for (int q = 0; q < N; ++q) {
            const std::array<v::I32, 3> o = codes<Vector, true>(xyz[q], cb[q]);
            for (int k = 0; k < 3; ++k) res[k][q] = o[size_t(k)];
        }
        for (int k = 0; k < 3; ++k) out[k] = packGroups8(res[k][0], res[k][1], res[k][2], res[k][3]);
    }
#endif
};

// 16-bit, the same for every 16-bit kernel: Y on the 0..65535 scale, the
// index trunc(Y16) >> 9 into the 129-pair table, the six-term series, den =
// fma(Z, 3, fma(Y, 15, X)) with the guard den = 0.
struct LuvBlock16 {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        using F = typename L::F;
        const std::array<F, 3> xyz = fusedProduct<L>(vekRGBToXYZMatrix, L::toF(a), L::toF(b), L::toF(c));
        const F X = xyz[0], Y = xyz[1], Z = xyz[2];
        const F y = Y * L::f(kInv65535);
        F sc, sr;
        seedPair<L>(kSeeds129.table(), L::template sra<9>(clampedIndex<L>(Y, 128.0f * 512.0f)), sc, sr);
        const F w = seriesArg<L>(y, sc, sr);
        const F w2 = w * w, w3 = w * w2, w4 = w * w3, w5 = w * w4, w6 = w * w5;
        const F P = L::fma(w, L::f(kK1), L::fma(w3, L::f(lab::kK3), w5 * L::f(kK5)));
        const F Q = L::fma(w2, L::f(kK2), L::fma(w4, L::f(kK4), L::fma(w6, L::f(kK6), L::f(-1.0f))));
        const F Lv = lightness<L>(Y, kBreak16, y, sc * (P - Q));
        const F L13 = L::f(13.0f) * Lv;
        F den = L::fma(Z, L::f(3.0f), L::fma(Y, L::f(15.0f), X));
        den = L::sel(L::eq(den, L::f(0.0f)), den + L::f(3.0f), den);
        const std::array<F, 2> uv = uvOfDen<L>(X, Y, den);
        const F up = L::fma(L13, uv[0], L::f(134.0f)), vp = L::fma(L13, uv[1], L::f(140.0f));
        return {L::clamp(L::cvtt(Lv * L::f(kL16)), 0, 65535), L::clamp(L::cvt(up * L::f(kU16)), 0, 65535),
                L::clamp(L::cvt(L::fma(vp, L::f(kV16), L::f(0.5f))), 0, 65535)};
    }
};

// The 8u per-pixel form for any lanes (the steps of luvTail8u): the
// separate order, the four-term series left to right, den = (3Z + 15Y) + X,
// u' = v' = 0 where Z = 0, an unfused Newton step.
struct LuvPixel8u {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        using F = typename L::F;
        const std::array<F, 3> xyz = separateProduct<L>(vekRGBToXYZMatrix, L::toF(a) * L::f(kInv255),
                                                        L::toF(b) * L::f(kInv255), L::toF(c) * L::f(kInv255));
        const F X = xyz[0], Y = xyz[1], Z = xyz[2];
        F sc, sr;
        seedPair128<L>(clampedIndex<L>(Y * L::f(kSeedScale), 127.0f), sc, sr);
        const F d = Y - (sc * sc) * sc;
        const F w = d * sr;
        F S = L::f(1.0f), p = w;
        S = S + p * L::f(kK1);
        p = p * w;
        S = S - p * L::f(kK2);
        p = p * w;
        S = S + p * L::f(lab::kK3);
        p = p * w;
        S = S - p * L::f(kK4);
        const F cbrt = S * sc;
        const F Lv = L::sel(L::le(Y, L::f(kBreak)), L::f(kLinearL) * Y, (cbrt * L::f(116.0f)) - L::f(16.0f));
        const F L13 = L::f(13.0f) * Lv;
        const F den = (L::f(3.0f) * Z + L::f(15.0f) * Y) + X;
        const F r = L::rcp(den);
        const F r1 = (r + r) - (den * r) * r;
        const typename L::M flat = L::eq(Z, L::f(0.0f));
        const F up = L::sel(flat, L::f(0.0f), (L::f(4.0f) * X) * r1), vp = L::sel(flat, L::f(0.0f), (L::f(9.0f) * Y) * r1);
        const F u = (up - L::f(kUn)) * L13 + L::f(134.0f), v = (vp - L::f(kVn)) * L13 + L::f(140.0f);
        return {L::clamp(L::cvt(Lv * L::f(kL8)), 0, 255), L::clamp(L::cvt(u * L::f(kU8)), 0, 255),
                L::clamp(L::cvt(v * L::f(kV8)), 0, 255)};
    }
};

template <class T, Kernel K>
inline Px3<T> luvTail16(Px3<T> p) {
    auto in = [](T s) {
        if constexpr (std::is_signed_v<T>) return float(int32_t(s) + 32768);
        return float(s);
    };
    const LuvValues r = luvTail(variantOf(K), {{in(p.c[0]), in(p.c[1]), in(p.c[2])}}, true);
    auto out = [](int32_t c) {
        const int32_t u = std::clamp(c, 0, 65535);
        if constexpr (std::is_signed_v<T>) return T(u - 32768);
        return T(u);
    };
    if constexpr (variantOf(K).pixelTrunc)
        return {{out(cvtt(r.L * kL16)), out(cvtt(r.u * kU16)), out(cvtt(r.v * kV16 + 0.5f))}};
    else
        return {{out(cvt(r.L * kL16)), out(cvt(r.u * kU16)), out(cvt(r.v * kV16 + 0.5f))}};
}

// --- row kernels ------------------------------------------------------------------------

void vekRGBToLUVRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 8, LuvBlock32f<false, false>{}, luvTail32f<Kernel::FloatC3>);
}
void vekBGRToLUVRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 8, LuvBlock32f<false, true>{}, luvTail32f<Kernel::FloatC3, true>);
}
void vekRGBToLUVRow_32f_AC4(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<4>(s, d, w, 4, LuvBlock32f<true, false>{}, luvTail32f<Kernel::FloatAC4>);
}

// Byte steps added exactly, 64-bit offsets.
void vekRGBToLUVRows_32f(const float* src, int32_t srcStep, float* dst, int32_t dstStep, vekiRoiSize roi, int nch,
                         int bgrOrder) {
    auto row = nch == 4 ? vekRGBToLUVRow_32f_AC4 : bgrOrder != 0 ? vekBGRToLUVRow_32f : vekRGBToLUVRow_32f;
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowPtr(inRows(src), srcStep, y), rowPtr(outRows(dst), dstStep, y), roi.width); });
}

template <class T>
void rgbToLuv16(In<T> src, Out<T> dst, ptrdiff_t w, int nch, bool trunc16uAC4) {
    if (trunc16uAC4)
        rowOfForms<4>(src, dst, w, 4, LuvBlock16{}, luvTail16<T, Kernel::Bits16uAC4>);
    else if (nch == 4)
        rowOfForms<4>(src, dst, w, 4, LuvBlock16{}, luvTail16<T, Kernel::Bits16>);
    else
        rowOfForms<3>(src, dst, w, 4, LuvBlock16{}, luvTail16<T, Kernel::Bits16>);
}
// One row routine serves both layouts; the 16u AC4 per-pixel part truncates.
void vekRGBToLUVRow_16u(In<uint16_t> s, Out<uint16_t> d, ptrdiff_t w, int nch) { rgbToLuv16<uint16_t>(s, d, w, nch, nch == 4); }
void vekRGBToLUVRow_16s(In<int16_t> s, Out<int16_t> d, ptrdiff_t w, int nch) { rgbToLuv16<int16_t>(s, d, w, nch, false); }

void vekRGBToLUVRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToLUVRow_16u);
}
void vekRGBToLUVRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToLUVRow_16s);
}

// The 8u functions loop over their rows themselves; AC4 has no block part.
template <class Row>
void rows8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, vekiRoiSize roi, Row row) {
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowPtr(inRows(src), srcStep, y), rowPtr(outRows(dst), dstStep, y), ptrdiff_t(roi.width)); });
}
void rgbToLuv8uC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) { rowOfForms<3>(s, d, w, 8, LuvBlock8u<false>{}, luvTail8u<>); }
void bgrToLuv8uC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    rowOfForms<3>(s, d, w, 8, LuvBlock8u<true>{}, luvTail8u<true>);
}
// AC4: one form for every pixel.
void rgbToLuv8uAC4(const uint8_t* s, uint8_t* d, ptrdiff_t w) { rowOfForms<4>(s, d, w, 1, LuvPixel8u{}, luvTail8u<>); }

}  // namespace
}  // namespace perceptual

using perceptual::frameChecks;

vekStatus vekiRGBToLUV_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::vekRGBToLUVRows_32f(pSrc, srcStep, pDst, dstStep, roiSize, 3, 0);
    return vekStatusOk;
}
vekStatus vekiBGRToLUV_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::vekRGBToLUVRows_32f(pSrc, srcStep, pDst, dstStep, roiSize, 3, 1);
    return vekStatusOk;
}
vekStatus vekiRGBToLUV_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::vekRGBToLUVRows_32f(pSrc, srcStep, pDst, dstStep, roiSize, 4, 0);
    return vekStatusOk;
}
vekStatus vekiRGBToLUV_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return perceptual::runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, perceptual::kShift1,
                                perceptual::vekRGBToLUVRows_16u);
}
vekStatus vekiRGBToLUV_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return perceptual::runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, perceptual::kShift1,
                                perceptual::vekRGBToLUVRows_16u);
}
vekStatus vekiRGBToLUV_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return perceptual::runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, perceptual::kShift1,
                                perceptual::vekRGBToLUVRows_16s);
}
vekStatus vekiRGBToLUV_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return perceptual::runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, perceptual::kShift1,
                                perceptual::vekRGBToLUVRows_16s);
}
vekStatus vekiRGBToLUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::rows8u(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rgbToLuv8uC3);
    return vekStatusOk;
}
vekStatus vekiRGBToLUV_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::rows8u(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rgbToLuv8uAC4);
    return vekStatusOk;
}
vekStatus vekiBGRToLUV_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::rows8u(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::bgrToLuv8uC3);
    return vekStatusOk;
}

}  // namespace vek
