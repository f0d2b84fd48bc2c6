// RGB and BGR to CIE Lab and back, C3 only: 32f, 8u, 8u BGR to 16u Lab and
// 16u Lab to 8u BGR.  The forward direction goes through XYZ, divides by the
// white point, takes cube roots by table and series and forms L, a, b; the
// inverse cubes the f values (no linear segment) and applies the inverse
// matrix.  Rows advance by byte steps, added exactly; blocks of 8 (32f, 8u)
// or 4 (8u16u, 16u8u) pixels from the start of a row use the fused order and
// the rest the separate one.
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

using namespace lab;

constexpr ptrdiff_t kBlock8 = 8, kBlock4 = 4;

// --- forward ---------------------------------------------------------------------------

// Which cube root a form takes: the eight-term series of set A or B, or the
// four-term one.
enum class Root { EightA, EightB, Four };
template <Root R, class L>
inline typename L::F cubeRootBy(typename L::F t) {
    if constexpr (R == Root::Four)
        return cubeRoot4<L>(t);
    else
        return cubeRoot8<L>(t, R == Root::EightA ? kSetA : kSetB);
}
// The same from t's seed pair.
template <Root R, class L>
inline typename L::F cubeRootBy(typename L::F t, typename L::F c, typename L::F r) {
    if constexpr (R == Root::Four)
        return cubeRoot4Of<L>(t, c, r);
    else
        return cubeRoot8Of<L>(t, c, r, R == Root::EightA ? kSetA : kSetB);
}

// L and the three f values from t = X / Xn, Y / Yn, Z / Zn, for any lanes,
// as the block forms take them: the fused lightness, tested on y.
template <class Lanes>
struct LabLanes {
    typename Lanes::F l, fx, fy, fz;
};
// The t values and y of a pixel, and the cube roots of the t's.
template <class L>
struct LabT {
    std::array<typename L::F, 3> t;
    typename L::F y;
};
template <class L>
inline LabLanes<L> labLanesOf(const LabT<L>& p, const std::array<typename L::F, 3>& cb) {
    return {lightness<L>(p.y, kBreak, p.y, cb[1]), labF<L>(p.t[0], cb[0]), labF<L>(p.t[1], cb[1]),
            labF<L>(p.t[2], cb[2])};
}
template <Root R, class L>
inline LabLanes<L> labLanes(const LabT<L>& p) {
    return labLanesOf<L>(p, {cubeRootBy<R, L>(p.t[0]), cubeRootBy<R, L>(p.t[1]), cubeRootBy<R, L>(p.t[2])});
}

// The cube root R of t from its seed pair, as a type for cubeRootsByPhase.
template <Root R>
struct RootOf {
    template <class L>
    static typename L::F of(typename L::F t, typename L::F c, typename L::F r) {
        return cubeRootBy<R, L>(t, c, r);
    }
};

// The tail forms: the separate order, the lightness with two roundings.
struct LabParts {
    float L, fx, fy, fz;
};
template <Root R>
inline LabParts labParts(float tx, float ty, float tz, float y) {
    const float cx = cubeRootBy<R, Scalar>(tx), cy = cubeRootBy<R, Scalar>(ty), cz = cubeRootBy<R, Scalar>(tz);
    return {vekLightness_32f(y, cy, false), vekLabF_32f(tx, cx), vekLabF_32f(ty, cy), vekLabF_32f(tz, cz)};
}

inline float atMostOne(float t) { return t > 1.0f ? 1.0f : t; }  // NaN stays

inline Px3<float> labTail32f(Px3<float> rgb) {
    const Px3<float> xyz = product<false>(vekRGBToXYZMatrix, rgb);
    const float tx = atMostOne(xyz.c[0] * kInvXn), ty = atMostOne(xyz.c[1]), tz = atMostOne(xyz.c[2] * kInvZn);
    const LabParts p = labParts<Root::EightA>(tx, ty, tz, xyz.c[1]);
    return {{p.L, (p.fx - p.fy) * 500.0f, (p.fy - p.fz) * 200.0f}};
}

// The 32f block form for any lanes: the fused XYZ, each t at most 1 (NaN
// staying), the eight-term cube roots of set A.
template <bool Bgr>
struct LabBlock32f {
    template <class L>
    static LabT<L> ts(typename L::F s0, typename L::F s1, typename L::F s2) {
        using F = typename L::F;
        const std::array<F, 3> xyz = fusedProduct<L>(vekRGBToXYZMatrix, Bgr ? s2 : s0, s1, Bgr ? s0 : s2);
        auto atMost1 = [](F t) { return L::sel(L::gt(t, L::f(1.0f)), L::f(1.0f), t); };
        return {{atMost1(xyz[0] * L::f(kInvXn)), atMost1(xyz[1]), atMost1(xyz[2] * L::f(kInvZn))}, xyz[1]};
    }
    template <class L>
    static std::array<typename L::F, 3> values(const LabLanes<L>& p) {
        return {p.l, (p.fx - p.fy) * L::f(500.0f), (p.fy - p.fz) * L::f(200.0f)};
    }
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F s0, typename L::F s1, typename L::F s2) const {
        return values<L>(labLanes<Root::EightA, L>(ts<L>(s0, s1, s2)));
    }
};

#if VEK_VEC
// The 32f block part by groups of four vectors, each step of the form over
// the group at a time (cubeRootsByPhase); returns the pixels done, a
// multiple of the block.
template <bool Bgr>
inline ptrdiff_t labBlocksByPhase32f(In<float> src, Out<float> dst, ptrdiff_t end) {
    constexpr int N = 4;
    constexpr ptrdiff_t kL = v::F32::lanes;
    using Form = LabBlock32f<Bgr>;
    ptrdiff_t x = 0;
    for (; x + N * kL <= end; x += N * kL) {
        v::F32 t[N][3], y[N], cb[N][3];
        for (int q = 0; q < N; ++q) {
            v::F32 c[3];
            v::loadInterleaved<3>(src + (x + q * kL) * 3, c);
            const LabT<Vector> p = Form::template ts<Vector>(c[0], c[1], c[2]);
            for (int k = 0; k < 3; ++k) t[q][k] = p.t[size_t(k)];
            y[q] = p.y;
        }
        cubeRootsByPhase<RootOf<Root::EightA>, false, 3 * N>(&t[0][0], &cb[0][0]);
        for (int q = 0; q < N; ++q) {
            const LabT<Vector> p{{t[q][0], t[q][1], t[q][2]}, y[q]};
            const std::array<v::F32, 3> o = Form::template values<Vector>(labLanesOf<Vector>(p, {cb[q][0], cb[q][1], cb[q][2]}));
            const v::F32 out[3] = {o[0], o[1], o[2]};
            v::storeInterleaved<3>(dst + (x + q * kL) * 3, out);
        }
    }
    return x;
}
#endif

// The 8-bit forward tails: XYZ on the 0..255 scale, each divided by its
// white, the low 8 or 16 bits of each code stored.
template <Root R>
inline LabParts labParts8(Px3<uint8_t> rgb) {
    const Px3<float> xyz = product<false>(vekRGBToXYZMatrix, {{float(rgb.c[0]), float(rgb.c[1]), float(rgb.c[2])}});
    const float tx = xyz.c[0] * kInvXn255, ty = xyz.c[1] * kInv255, tz = xyz.c[2] * kInvZn255;
    return labParts<R>(tx, ty, tz, ty);
}
inline Px3<uint8_t> labTail8u(Px3<uint8_t> rgb) {
    const LabParts p = labParts8<Root::Four>(rgb);
    const int32_t l = cvt(p.L * kLToL8);
    const int32_t a = cvt((p.fx - p.fy) * 500.0f + 128.0f), b = cvt((p.fy - p.fz) * 200.0f + 128.0f);
    return {{uint8_t(l), uint8_t(a), uint8_t(b)}};
}
// 8u to 16u Lab: L x 655.35, (a + 128) x 255, (b + 128) x 255.
inline Px3<uint16_t> labTail8u16u(Px3<uint8_t> rgb) {
    const LabParts p = labParts8<Root::EightB>(rgb);
    const int32_t l = cvt(p.L * kLToL16);
    const int32_t a = cvt(((p.fx - p.fy) * 500.0f + 128.0f) * 255.0f);
    const int32_t b = cvt(((p.fy - p.fz) * 200.0f + 128.0f) * 255.0f);
    return {{uint16_t(l), uint16_t(a), uint16_t(b)}};
}

// The 8-bit forward block forms for any lanes: the fused XYZ on the 0..255
// scale, the cube roots R, the fused lightness and encodings, saturated to
// 8 bits, or (Wide) to 16 bits after the x 255 of the 16u Lab codes.
template <bool Bgr, Root R, bool Wide>
struct LabBlock8u {
    static constexpr bool twoChains = true;  // three lookups and series per pixel
    template <class L>
    static LabT<L> ts(typename L::I a, typename L::I b, typename L::I c) {
        using F = typename L::F;
        const F s0 = L::toF(a), s1 = L::toF(b), s2 = L::toF(c);
        const std::array<F, 3> xyz = fusedProduct<L>(vekRGBToXYZMatrix, Bgr ? s2 : s0, s1, Bgr ? s0 : s2);
        const F ty = xyz[1] * L::f(kInv255);
        return {{xyz[0] * L::f(kInvXn255), ty, xyz[2] * L::f(kInvZn255)}, ty};
    }
    // Saturated: the codes as converted, for a pack whose saturation is the
    // clamp to 0..255.
    template <class L, bool Saturated = false>
    static std::array<typename L::I, 3> codes(const LabLanes<L>& p) {
        using F = typename L::F;
        const F ea = L::fma(p.fx - p.fy, L::f(500.0f), L::f(128.0f)), eb = L::fma(p.fy - p.fz, L::f(200.0f), L::f(128.0f));
        if constexpr (Wide)
            return {L::clamp(L::cvt(p.l * L::f(kLToL16)), 0, 65535), L::clamp(L::cvt(ea * L::f(255.0f)), 0, 65535),
                    L::clamp(L::cvt(eb * L::f(255.0f)), 0, 65535)};
        else if constexpr (Saturated)
            return {L::cvt(p.l * L::f(kLToL8)), L::cvt(ea), L::cvt(eb)};
        else
            return {L::clamp(L::cvt(p.l * L::f(kLToL8)), 0, 255), L::clamp(L::cvt(ea), 0, 255), L::clamp(L::cvt(eb), 0, 255)};
    }
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        return codes<L>(labLanes<R, L>(ts<L>(a, b, c)));
    }
#if VEK_VEC
    // The vector step over a vector of bytes' worth of pixels: the four
    // groups of int32 lanes (byteGroup) taken step by step together
    // (cubeRootsByPhase); the codes pack back in byte order, the packs'
    // saturation clamping them to 0..255.
    void bytes(const v::U8 in[], v::U8 out[3]) const
        requires(!Wide)
    {
        constexpr int N = 4;
        v::F32 t[N][3], y[N], cb[N][3];
        for (int q = 0; q < N; ++q) {
            const LabT<Vector> p = ts<Vector>(byteGroup(in[0], q), byteGroup(in[1], q), byteGroup(in[2], q));
            for (int k = 0; k < 3; ++k) t[q][k] = p.t[size_t(k)];
            y[q] = p.y;
        }
        cubeRootsByPhase<RootOf<R>, true, 3 * N>(&t[0][0], &cb[0][0]);
        v::I32 res[3][N];
        for (int q = 0; q < N; ++q) {
            const LabT<Vector> p{{t[q][0], t[q][1], t[q][2]}, y[q]};
            const std::array<v::I32, 3> o = codes<Vector, true>(labLanesOf<Vector>(p, {cb[q][0], cb[q][1], cb[q][2]}));
            for (int k = 0; k < 3; ++k) res[k][q] = o[size_t(k)];
        }
        for (int k = 0; k < 3; ++k) out[k] = packGroups8(res[k][0], res[k][1], res[k][2], res[k][3]);
    }
#endif
};

// --- inverse ---------------------------------------------------------------------------

inline float cube(float f) { return f * (f * f); }

// 32f, for any lanes: the same in blocks and tails; nothing clamped.
template <bool Bgr>
struct RgbOfLab32f {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F l, typename L::F a, typename L::F b) const {
        using F = typename L::F;
        const F fy = (l + L::f(16.0f)) * L::f(kInv116);
        const F fx = L::fma(a, L::f(kInv500), fy);
        const F fz = L::fma(L::neg(b), L::f(kInv200), fy);
        auto cube = [](F f) { return f * (f * f); };
        const std::array<F, 3> out = fusedProduct<L>(vekXYZToRGBMatrix, L::f(kXn) * cube(fx), cube(fy), L::f(kZn) * cube(fz));
        if constexpr (Bgr) return {out[2], out[1], out[0]};
        return out;
    }
};
template <bool Bgr>
inline Px3<float> rgbOfLab32f(Px3<float> lab) {
    const std::array<float, 3> o = RgbOfLab32f<Bgr>{}.template operator()<Scalar>(lab.c[0], lab.c[1], lab.c[2]);
    return {{o[0], o[1], o[2]}};
}

// The 8-bit inverse tails from the f values: XYZ on the 0..255 scale, the
// separate order, nearest and saturated.
inline Px3<uint8_t> rgb8OfF(float fx, float fy, float fz) {
    const Px3<float> v = product<false>(vekXYZToRGBMatrix, {{kXn255 * cube(fx), kYn255 * cube(fy), kZn255 * cube(fz)}});
    return {{uint8_t(std::clamp(cvt(v.c[0]), 0, 255)), uint8_t(std::clamp(cvt(v.c[1]), 0, 255)),
             uint8_t(std::clamp(cvt(v.c[2]), 0, 255))}};
}
inline Px3<uint8_t> rgbTailOfLab8u(Px3<uint8_t> lab) {
    const float l8 = float(lab.c[0]), a = float(int32_t(lab.c[1]) - 128), b = float(int32_t(lab.c[2]) - 128);
    const float fy = (l8 * kL8ToL + 16.0f) * kInv116;
    return rgb8OfF(fy + a * kInv500, fy, fy - b * kInv200);
}
inline Px3<uint8_t> rgbTailOfLab16u(Px3<uint16_t> lab) {
    const float l16 = float(lab.c[0]), a16 = float(lab.c[1]), b16 = float(lab.c[2]);
    const float lp = l16 * kL16ToL + 16.0f;
    const float a = a16 * kInv255 - 128.0f, b = b16 * kInv255 - 128.0f;
    const float fy = lp * kInv116;
    return rgb8OfF(fy + a * kInv500, fy, fy - b * kInv200);
}

// The 8-bit inverse blocks from the f values, for any lanes: the fused
// order, nearest and saturated, R, G, B in RGB or BGR order.
template <bool Bgr, class L>
inline std::array<typename L::I, 3> rgb8OfFLanes(typename L::F fx, typename L::F fy, typename L::F fz) {
    using F = typename L::F;
    auto cube = [](F f) { return f * (f * f); };
    const std::array<F, 3> v =
        fusedProduct<L>(vekXYZToRGBMatrix, L::f(kXn255) * cube(fx), L::f(kYn255) * cube(fy), L::f(kZn255) * cube(fz));
    typename L::I out[3];
    for (int k = 0; k < 3; ++k) out[k] = L::clamp(L::cvt(v[size_t(k)]), 0, 255);
    if constexpr (Bgr) return {out[2], out[1], out[0]};
    return {out[0], out[1], out[2]};
}

// 8u Lab blocks.
template <bool Bgr>
struct RgbBlockOfLab8u {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I l, typename L::I a, typename L::I b) const {
        using F = typename L::F;
        const F l8 = L::toF(l), a8 = L::toF(a - L::i(128)), b8 = L::toF(b - L::i(128));
        const F fy = L::fma(l8, L::f(kL8ToL), L::f(16.0f)) * L::f(kInv116);
        return rgb8OfFLanes<Bgr, L>(L::fma(a8, L::f(kInv500), fy), fy, L::fma(L::neg(b8), L::f(kInv200), fy));
    }
};

// 16u Lab to 8u BGR blocks.
struct Bgr8OfLab16Block {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I li, typename L::I ai, typename L::I bi) const {
        using F = typename L::F;
        const F lp = L::fma(L::toF(li), L::f(kL16ToL), L::f(16.0f));
        const F a = L::fma(L::toF(ai), L::f(kInv255), L::f(-128.0f)), b = L::fma(L::toF(bi), L::f(kInv255), L::f(-128.0f));
        const F fy = lp * L::f(kInv116);
        return rgb8OfFLanes<true, L>(L::fma(a, L::f(kInv500), fy), fy, L::fma(L::neg(b), L::f(kInv200), fy));
    }
};

// --- pixel order -------------------------------------------------------------------------

template <class T>
inline Px3<T> swapped(Px3<T> p) {
    return {{p.c[2], p.c[1], p.c[0]}};
}
// A form on RGB pixels applied to BGR ones (source or destination).
template <class F>
inline auto fromBgr(F form) {
    return [form](auto p) { return form(swapped(p)); };
}
template <class F>
inline auto toBgr(F form) {
    return [form](auto p) { return swapped(form(p)); };
}

// --- row kernels -------------------------------------------------------------------------

// The block part's groups of four vectors first (vector builds); the rest
// of the row (the block part's last vectors, then the tail) as before: the
// groups end on a block boundary, so each pixel keeps its form.
template <bool Bgr, class Tail>
inline void labRow32f(In<float> s, Out<float> d, ptrdiff_t w, Tail tail) {
    ptrdiff_t x = 0;
#if VEK_VEC
    x = labBlocksByPhase32f<Bgr>(s, d, blockPixels(w, kBlock8));
#endif
    floatRowOfForms<3>(s + x * 3, d + x * 3, w - x, kBlock8, LabBlock32f<Bgr>{}, tail);
}
void vekRGBToLabRow_32f(In<float> s, Out<float> d, ptrdiff_t w) { labRow32f<false>(s, d, w, labTail32f); }
void vekBGRToLabRow_32f(In<float> s, Out<float> d, ptrdiff_t w) { labRow32f<true>(s, d, w, fromBgr(labTail32f)); }
void vekRGBToLabRow_8u(const uint8_t* s, uint8_t* d, ptrdiff_t w, bool bgrOrder) {
    if (bgrOrder)
        rowOfForms<3>(s, d, w, kBlock8, LabBlock8u<true, Root::Four, false>{}, fromBgr(labTail8u));
    else
        rowOfForms<3>(s, d, w, kBlock8, LabBlock8u<false, Root::Four, false>{}, labTail8u);
}
void vekBGRToLabRow_8u16u(const uint8_t* s, Out<uint16_t> d, ptrdiff_t w) {
    mixedRowOfForms(s, d, w, kBlock4, LabBlock8u<true, Root::EightB, true>{}, fromBgr(labTail8u16u));
}
// One form for every pixel of the row.
void vekLabToRGBRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 1, RgbOfLab32f<false>{}, rgbOfLab32f<false>);
}
void vekLabToBGRRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 1, RgbOfLab32f<true>{}, rgbOfLab32f<true>);
}
void vekLabToRGBRow_8u(const uint8_t* s, uint8_t* d, ptrdiff_t w, bool bgrOrder) {
    if (bgrOrder)
        rowOfForms<3>(s, d, w, kBlock8, RgbBlockOfLab8u<true>{}, toBgr(rgbTailOfLab8u));
    else
        rowOfForms<3>(s, d, w, kBlock8, RgbBlockOfLab8u<false>{}, rgbTailOfLab8u);
}
void vekLabToBGRRow_16u8u(In<uint16_t> s, uint8_t* d, ptrdiff_t w) {
    mixedRowOfForms(s, d, w, kBlock4, Bgr8OfLab16Block{}, toBgr(rgbTailOfLab16u));
}

// The rows of a Lab function: no step shift, the byte steps added exactly
// (64-bit offsets), so rows may start at any byte address.
template <class S, class D, class Row>
inline vekStatus labRows(const S* pSrc, int32_t srcStep, D* pDst, int32_t dstStep, vekiRoiSize roi, Row row) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roi); st != vekStatusOk) return st;
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowPtr(inRows(pSrc), srcStep, y), rowPtr(outRows(pDst), dstStep, y), ptrdiff_t(roi.width)); });
    return vekStatusOk;
}

}  // namespace
}  // namespace perceptual

using perceptual::labRows;

vekStatus vekiRGBToLab_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekRGBToLabRow_32f);
}
vekStatus vekiBGRToLab_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekBGRToLabRow_32f);
}
vekStatus vekiRGBToLab_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, [](const uint8_t* s, uint8_t* d, ptrdiff_t w) {
        perceptual::vekRGBToLabRow_8u(s, d, w, false);
    });
}
vekStatus vekiBGRToLab_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, [](const uint8_t* s, uint8_t* d, ptrdiff_t w) {
        perceptual::vekRGBToLabRow_8u(s, d, w, true);
    });
}
vekStatus vekiBGRToLab_8u16u_C3R(const uint8_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekBGRToLabRow_8u16u);
}
vekStatus vekiLabToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekLabToRGBRow_32f);
}
vekStatus vekiLabToBGR_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekLabToBGRRow_32f);
}
vekStatus vekiLabToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, [](const uint8_t* s, uint8_t* d, ptrdiff_t w) {
        perceptual::vekLabToRGBRow_8u(s, d, w, false);
    });
}
vekStatus vekiLabToBGR_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, [](const uint8_t* s, uint8_t* d, ptrdiff_t w) {
        perceptual::vekLabToRGBRow_8u(s, d, w, true);
    });
}
vekStatus vekiLabToBGR_16u8u_C3R(const uint16_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    return labRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::vekLabToBGRRow_16u8u);
}

}  // namespace vek
