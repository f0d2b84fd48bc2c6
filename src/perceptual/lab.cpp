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

enum class Root { EightA, EightB, Four };
inline float cubeRoot(Root k, float t) {
    return k == Root::EightA ? vekCubeRoot8_32f(t, kSetA) : k == Root::EightB ? vekCubeRoot8_32f(t, kSetB) : vekCubeRoot4_32f(t);
}

struct LabParts {
    float L, fx, fy, fz;
};
// From t = X / Xn, Y / Yn, Z / Zn; y is the value the lightness tests.
template <bool Fused>
inline LabParts labParts(float tx, float ty, float tz, float y, Root root) {
    const float cx = cubeRoot(root, tx), cy = cubeRoot(root, ty), cz = cubeRoot(root, tz);
    return {vekLightness_32f(y, cy, Fused), vekLabF_32f(tx, cx), vekLabF_32f(ty, cy), vekLabF_32f(tz, cz)};
}

inline float atMostOne(float t) { return t > 1.0f ? 1.0f : t; }  // NaN stays

template <bool Fused>
inline Px3<float> labOf32f(Px3<float> rgb) {
    const Px3<float> xyz = product<Fused>(vekRGBToXYZMatrix, rgb);
    const float tx = atMostOne(xyz.c[0] * kInvXn), ty = atMostOne(xyz.c[1]), tz = atMostOne(xyz.c[2] * kInvZn);
    const LabParts p = labParts<Fused>(tx, ty, tz, xyz.c[1], Root::EightA);
    return {{p.L, (p.fx - p.fy) * 500.0f, (p.fy - p.fz) * 200.0f}};
}

// The eight-term cube root for any lanes from gathered seeds; the two sets
// differ only in their seventh and eighth coefficients.
template <class L>
inline typename L::F cubeRoot8Seeded(typename L::F t, float k7, float k8) {
    using F = typename L::F;
    const typename L::I i = L::cvtt(L::min(L::max(t * L::f(kSeedScale), L::f(0.0f)), L::f(127.0f)));
    const F c = L::template gather<8>(&vekCubeRootSeeds[0].c, i), r = L::template gather<8>(&vekCubeRootSeeds[0].r, i);
    const F d = L::fma(L::neg(c * c), c, t);
    const F u = r * d;
    const F u2 = u * u, u3 = u * u2, u4 = u * u3, u5 = u * u4, u6 = u * u5, u7 = u * u6, u8 = u * u7;
    const F A = L::fma(u, L::f(kK1), u3 * L::f(kK3)), B = L::fma(u2, L::f(kK2), u4 * L::f(kK4));
    const F C = L::fma(u5, L::f(kK5), L::fma(u7, L::f(k7), L::f(1.0f)));
    const F D = L::fma(u6, L::f(kK6), u8 * L::f(k8));
    return c * ((C - D) + (A - B));
}

// The 32f block form for any lanes (the steps of labOf32f<true>): the eight-
// term cube roots (set A) from gathered seeds.
template <bool Bgr>
struct LabBlock32f {
    template <class L>
    static typename L::F cubeRoot8(typename L::F t) {
        return cubeRoot8Seeded<L>(t, kK7A, kK8A);
    }
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F s0, typename L::F s1, typename L::F s2) const {
        using F = typename L::F;
        const F rgb[3] = {Bgr ? s2 : s0, s1, Bgr ? s0 : s2};
        F xyz[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekRGBToXYZMatrix.m[k];
            xyz[k] = L::fma(L::f(m[2]), rgb[2], L::fma(L::f(m[0]), rgb[0], L::f(m[1]) * rgb[1]));
        }
        auto atMost1 = [](F t) { return L::sel(L::gt(t, L::f(1.0f)), L::f(1.0f), t); };
        const F tx = atMost1(xyz[0] * L::f(kInvXn)), ty = atMost1(xyz[1]), tz = atMost1(xyz[2] * L::f(kInvZn));
        const F cx = cubeRoot8<L>(tx), cy = cubeRoot8<L>(ty), cz = cubeRoot8<L>(tz);
        auto labF = [](F t, F ct) { return L::sel(L::le(t, L::f(kBreak)), L::fma(t, L::f(kSlope), L::f(k16Over116)), ct); };
        const F fx = labF(tx, cx), fy = labF(ty, cy), fz = labF(tz, cz);
        const F y = xyz[1];
        const F Lv = L::sel(L::le(y, L::f(kBreak)), L::f(kLinearL) * y, L::fma(cy, L::f(116.0f), L::f(-16.0f)));
        return {Lv, (fx - fy) * L::f(500.0f), (fy - fz) * L::f(200.0f)};
    }
};

// The 8-bit forward: XYZ on the 0..255 scale, each divided by its white.
template <bool Fused>
inline LabParts labParts8(Px3<uint8_t> rgb, Root root) {
    const Px3<float> xyz = product<Fused>(vekRGBToXYZMatrix, {{float(rgb.c[0]), float(rgb.c[1]), float(rgb.c[2])}});
    const float tx = xyz.c[0] * kInvXn255, ty = xyz.c[1] * kInv255, tz = xyz.c[2] * kInvZn255;
    return labParts<Fused>(tx, ty, tz, ty, root);
}

// 8u: blocks fused and saturated, tails unfused with the low 8 bits stored.
template <bool Block>
inline Px3<uint8_t> labOf8u(Px3<uint8_t> rgb) {
    const LabParts p = labParts8<Block>(rgb, Root::Four);
    const int32_t l = cvt(p.L * kLToL8);
    if constexpr (Block) {
        const int32_t a = cvt(fma(p.fx - p.fy, 500.0f, 128.0f)), b = cvt(fma(p.fy - p.fz, 200.0f, 128.0f));
        return {{uint8_t(std::clamp(l, 0, 255)), uint8_t(std::clamp(a, 0, 255)), uint8_t(std::clamp(b, 0, 255))}};
    } else {
        const int32_t a = cvt((p.fx - p.fy) * 500.0f + 128.0f), b = cvt((p.fy - p.fz) * 200.0f + 128.0f);
        return {{uint8_t(l), uint8_t(a), uint8_t(b)}};
    }
}

// The 8u block form for any lanes: the fused XYZ, the four-term cube roots
// from gathered seeds, the fused lightness and encodings, saturated.
template <bool Bgr>
struct LabBlock8u {
    template <class L>
    static typename L::F cubeRoot4(typename L::F t) {
        using F = typename L::F;
        const typename L::I i = L::cvtt(L::min(L::max(t * L::f(kSeedScale), L::f(0.0f)), L::f(127.0f)));
        const F c = L::template gather<8>(&vekCubeRootSeeds[0].c, i), r = L::template gather<8>(&vekCubeRootSeeds[0].r, i);
        const F d = L::fma(L::neg(c * c), c, t);
        const F u = r * d;
        const F h1 = L::fma(L::f(kK4), u, L::f(-kK3)), h2 = L::fma(u, h1, L::f(kK2));
        const F h3 = L::fma(u, h2, L::f(-kK1)), h4 = L::fma(u, h3, L::f(-1.0f));
        return L::neg(h4 * c);
    }
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        using F = typename L::F;
        const F s0 = L::toF(a), s1 = L::toF(b), s2 = L::toF(c);
        const F rgb[3] = {Bgr ? s2 : s0, s1, Bgr ? s0 : s2};
        F xyz[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekRGBToXYZMatrix.m[k];
            xyz[k] = L::fma(L::f(m[2]), rgb[2], L::fma(L::f(m[0]), rgb[0], L::f(m[1]) * rgb[1]));
        }
        const F tx = xyz[0] * L::f(kInvXn255), ty = xyz[1] * L::f(kInv255), tz = xyz[2] * L::f(kInvZn255);
        const F cx = cubeRoot4<L>(tx), cy = cubeRoot4<L>(ty), cz = cubeRoot4<L>(tz);
        auto labF = [](F t, F ct) { return L::sel(L::le(t, L::f(kBreak)), L::fma(t, L::f(kSlope), L::f(k16Over116)), ct); };
        const F fx = labF(tx, cx), fy = labF(ty, cy), fz = labF(tz, cz);
        const F Lv = L::sel(L::le(ty, L::f(kBreak)), L::f(kLinearL) * ty, L::fma(cy, L::f(116.0f), L::f(-16.0f)));
        return {L::clamp(L::cvt(Lv * L::f(kLToL8)), 0, 255),
                L::clamp(L::cvt(L::fma(fx - fy, L::f(500.0f), L::f(128.0f))), 0, 255),
                L::clamp(L::cvt(L::fma(fy - fz, L::f(200.0f), L::f(128.0f))), 0, 255)};
    }
};

// 8u to 16u Lab: L x 655.35, (a + 128) x 255, (b + 128) x 255.
template <bool Block>
inline Px3<uint16_t> labOf8u16u(Px3<uint8_t> rgb) {
    const LabParts p = labParts8<Block>(rgb, Root::EightB);
    const int32_t l = cvt(p.L * kLToL16);
    if constexpr (Block) {
        const int32_t a = cvt(fma(p.fx - p.fy, 500.0f, 128.0f) * 255.0f);
        const int32_t b = cvt(fma(p.fy - p.fz, 200.0f, 128.0f) * 255.0f);
        return {{uint16_t(std::clamp(l, 0, 65535)), uint16_t(std::clamp(a, 0, 65535)), uint16_t(std::clamp(b, 0, 65535))}};
    } else {
        const int32_t a = cvt(((p.fx - p.fy) * 500.0f + 128.0f) * 255.0f);
        const int32_t b = cvt(((p.fy - p.fz) * 200.0f + 128.0f) * 255.0f);
        return {{uint16_t(l), uint16_t(a), uint16_t(b)}};
    }
}

// The 8u to 16u Lab block form for any lanes (the steps of
// labOf8u16u<true> on a BGR pixel): the eight-term cube roots of set B.
template <class L>
inline typename L::F cubeRoot8B(typename L::F t) {
    return cubeRoot8Seeded<L>(t, kK7B, kK8B);
}
struct Lab16OfBgr8Block {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I s0, typename L::I s1, typename L::I s2) const {
        using F = typename L::F;
        const F rgb[3] = {L::toF(s2), L::toF(s1), L::toF(s0)};
        F xyz[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekRGBToXYZMatrix.m[k];
            xyz[k] = L::fma(L::f(m[2]), rgb[2], L::fma(L::f(m[0]), rgb[0], L::f(m[1]) * rgb[1]));
        }
        const F tx = xyz[0] * L::f(kInvXn255), ty = xyz[1] * L::f(kInv255), tz = xyz[2] * L::f(kInvZn255);
        const F cx = cubeRoot8B<L>(tx), cy = cubeRoot8B<L>(ty), cz = cubeRoot8B<L>(tz);
        auto labF = [](F t, F ct) { return L::sel(L::le(t, L::f(kBreak)), L::fma(t, L::f(kSlope), L::f(k16Over116)), ct); };
        const F fx = labF(tx, cx), fy = labF(ty, cy), fz = labF(tz, cz);
        const F Lv = L::sel(L::le(ty, L::f(kBreak)), L::f(kLinearL) * ty, L::fma(cy, L::f(116.0f), L::f(-16.0f)));
        return {L::clamp(L::cvt(Lv * L::f(kLToL16)), 0, 65535),
                L::clamp(L::cvt(L::fma(fx - fy, L::f(500.0f), L::f(128.0f)) * L::f(255.0f)), 0, 65535),
                L::clamp(L::cvt(L::fma(fy - fz, L::f(200.0f), L::f(128.0f)) * L::f(255.0f)), 0, 65535)};
    }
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
        const F xyz[3] = {L::f(kXn) * cube(fx), cube(fy), L::f(kZn) * cube(fz)};
        F out[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekXYZToRGBMatrix.m[k];
            out[k] = L::fma(L::f(m[2]), xyz[2], L::fma(L::f(m[0]), xyz[0], L::f(m[1]) * xyz[1]));
        }
        if constexpr (Bgr) return {out[2], out[1], out[0]};
        return {out[0], out[1], out[2]};
    }
};
template <bool Bgr>
inline Px3<float> rgbOfLab32f(Px3<float> lab) {
    const std::array<float, 3> o = RgbOfLab32f<Bgr>{}.template operator()<Scalar>(lab.c[0], lab.c[1], lab.c[2]);
    return {{o[0], o[1], o[2]}};
}

// The 8-bit inverses from the f values: XYZ on the 0..255 scale, the matrix
// in the block's or the tail's order, nearest and saturated in both.
template <bool Fused>
inline Px3<uint8_t> rgb8OfF(float fx, float fy, float fz) {
    const Px3<float> v = product<Fused>(vekXYZToRGBMatrix, {{kXn255 * cube(fx), kYn255 * cube(fy), kZn255 * cube(fz)}});
    return {{uint8_t(std::clamp(cvt(v.c[0]), 0, 255)), uint8_t(std::clamp(cvt(v.c[1]), 0, 255)),
             uint8_t(std::clamp(cvt(v.c[2]), 0, 255))}};
}

template <bool Block>
inline Px3<uint8_t> rgbOfLab8u(Px3<uint8_t> lab) {
    const float l8 = float(lab.c[0]), a = float(int32_t(lab.c[1]) - 128), b = float(int32_t(lab.c[2]) - 128);
    if constexpr (Block) {
        const float fy = fma(l8, kL8ToL, 16.0f) * kInv116;
        return rgb8OfF<true>(fma(a, kInv500, fy), fy, fma(-b, kInv200, fy));
    } else {
        const float fy = (l8 * kL8ToL + 16.0f) * kInv116;
        return rgb8OfF<false>(fy + a * kInv500, fy, fy - b * kInv200);
    }
}

// The 8u inverse block form for any lanes (the steps of rgbOfLab8u<true>),
// R, G, B stored in RGB or BGR order.
template <bool Bgr>
struct RgbBlockOfLab8u {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I l, typename L::I a, typename L::I b) const {
        using F = typename L::F;
        const F l8 = L::toF(l), a8 = L::toF(a - L::i(128)), b8 = L::toF(b - L::i(128));
        const F fy = L::fma(l8, L::f(kL8ToL), L::f(16.0f)) * L::f(kInv116);
        const F fx = L::fma(a8, L::f(kInv500), fy), fz = L::fma(L::neg(b8), L::f(kInv200), fy);
        auto cube = [](F f) { return f * (f * f); };
        const F xyz[3] = {L::f(kXn255) * cube(fx), L::f(kYn255) * cube(fy), L::f(kZn255) * cube(fz)};
        typename L::I out[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekXYZToRGBMatrix.m[k];
            const F v = L::fma(L::f(m[2]), xyz[2], L::fma(L::f(m[0]), xyz[0], L::f(m[1]) * xyz[1]));
            out[k] = L::clamp(L::cvt(v), 0, 255);
        }
        if constexpr (Bgr) return {out[2], out[1], out[0]};
        return {out[0], out[1], out[2]};
    }
};

template <bool Block>
inline Px3<uint8_t> rgbOfLab16u(Px3<uint16_t> lab) {
    const float l16 = float(lab.c[0]), a16 = float(lab.c[1]), b16 = float(lab.c[2]);
    if constexpr (Block) {
        const float lp = fma(l16, kL16ToL, 16.0f);
        const float a = fma(a16, kInv255, -128.0f), b = fma(b16, kInv255, -128.0f);
        const float fy = lp * kInv116;
        return rgb8OfF<true>(fma(a, kInv500, fy), fy, fma(-b, kInv200, fy));
    } else {
        const float lp = l16 * kL16ToL + 16.0f;
        const float a = a16 * kInv255 - 128.0f, b = b16 * kInv255 - 128.0f;
        const float fy = lp * kInv116;
        return rgb8OfF<false>(fy + a * kInv500, fy, fy - b * kInv200);
    }
}

// The 16u Lab to 8u BGR block form for any lanes (the steps of
// rgbOfLab16u<true>, stored B, G, R).
struct Bgr8OfLab16Block {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I li, typename L::I ai, typename L::I bi) const {
        using F = typename L::F;
        const F lp = L::fma(L::toF(li), L::f(kL16ToL), L::f(16.0f));
        const F a = L::fma(L::toF(ai), L::f(kInv255), L::f(-128.0f)), b = L::fma(L::toF(bi), L::f(kInv255), L::f(-128.0f));
        const F fy = lp * L::f(kInv116);
        const F fx = L::fma(a, L::f(kInv500), fy), fz = L::fma(L::neg(b), L::f(kInv200), fy);
        auto cube = [](F f) { return f * (f * f); };
        const F xyz[3] = {L::f(kXn255) * cube(fx), L::f(kYn255) * cube(fy), L::f(kZn255) * cube(fz)};
        typename L::I out[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekXYZToRGBMatrix.m[k];
            const F v = L::fma(L::f(m[2]), xyz[2], L::fma(L::f(m[0]), xyz[0], L::f(m[1]) * xyz[1]));
            out[k] = L::clamp(L::cvt(v), 0, 255);
        }
        return {out[2], out[1], out[0]};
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

void vekRGBToLabRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, kBlock8, LabBlock32f<false>{}, labOf32f<false>);
}
void vekBGRToLabRow_32f(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, kBlock8, LabBlock32f<true>{}, fromBgr(labOf32f<false>));
}
void vekRGBToLabRow_8u(const uint8_t* s, uint8_t* d, ptrdiff_t w, bool bgrOrder) {
    if (bgrOrder)
        rowOfForms<3>(s, d, w, kBlock8, LabBlock8u<true>{}, fromBgr(labOf8u<false>));
    else
        rowOfForms<3>(s, d, w, kBlock8, LabBlock8u<false>{}, labOf8u<false>);
}
void vekBGRToLabRow_8u16u(const uint8_t* s, Out<uint16_t> d, ptrdiff_t w) {
    mixedRowOfForms(s, d, w, kBlock4, Lab16OfBgr8Block{}, fromBgr(labOf8u16u<false>));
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
        rowOfForms<3>(s, d, w, kBlock8, RgbBlockOfLab8u<true>{}, toBgr(rgbOfLab8u<false>));
    else
        rowOfForms<3>(s, d, w, kBlock8, RgbBlockOfLab8u<false>{}, rgbOfLab8u<false>);
}
void vekLabToBGRRow_16u8u(In<uint16_t> s, uint8_t* d, ptrdiff_t w) {
    mixedRowOfForms(s, d, w, kBlock4, Bgr8OfLab16Block{}, toBgr(rgbOfLab16u<false>));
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
