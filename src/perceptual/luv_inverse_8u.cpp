// 8-bit CIE LUV to RGB and BGR: the encoding of the forward conversion undone,
// then the LUV-to-RGB method on the 0..255 scale.  C3 rows convert their first
// 8 * floor(w / 8) pixels in blocks (unrefined reciprocals, x 255 after the
// matrix, rne), AC4 rows their first 4 * floor(w / 4) (the lightness
// substitute added after scaling, Y x 255 first, trunc); the rest per pixel
// (divisions, no v' guard, black at L8 = 0, B finished in double, half up).
#include <algorithm>
#include <cmath>

#include "block_rows.h"
#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

using namespace luv8inv;
using luv16inv::kBzDouble;
using luv16inv::kUnPixel;
using luv16inv::kVnPixel;
using luvinv::kBlack;
using luvinv::kBreakL;
using luvinv::kGuardBlock;
using luvinv::kInv116;
using luvinv::kInvLinear;
using luvinv::kLinearL;
using luvinv::kThird;
using luvinv::kUn;
using luvinv::kVn;

inline uint8_t byteOf(int32_t c) { return uint8_t(std::clamp(c, 0, 255)); }

// The per-pixel part; the C3 functions test the byte for black, AC4 the
// lightness (the same pixels).
inline Px3<uint8_t> luvPixel8(Px3<uint8_t> p) {
    const float L = (100.0f * float(p.c[0])) / 255.0f;
    if (p.c[0] == 0 || L < kBlack) return {{0, 0, 0}};
    const float u = (354.0f * float(p.c[1])) / 255.0f - 134.0f, v = (262.0f * float(p.c[2])) / 255.0f - 140.0f;
    float Y;
    if (L >= kBreakL) {
        const float f = (L + 16.0f) / 116.0f;
        Y = (f * f) * f;
    } else {
        Y = L / kLinearL;
    }
    const float L13 = L * 13.0f, Y255 = Y * 255.0f;
    const float vp = kVnPixel + v / L13;
    const float t = Y255 / vp;
    const float up = kUnPixel + u / L13;
    const float X255 = (2.25f * up) * t;
    const float Z255 = fma(-5.0f, Y255, fma(3.0f, t, -(X255 / 3.0f)));
    const auto& m = vekXYZToRGBMatrix.m;
    const float R = fma(m[0][2], Z255, fma(m[0][1], Y255, fma(m[0][0], X255, 0.5f)));
    const float G = fma(m[1][2], Z255, fma(m[1][1], Y255, fma(m[1][0], X255, 0.5f)));
    const float q = -m[2][1] * Y255;
    const float pb = fma(m[2][0], X255, -q);
    const double B = fmad(double(Z255), kBzDouble, 0.5 + double(pb));
    return {{byteOf(cvtt(R)), byteOf(cvtt(G)), byteOf(cvttd(B))}};
}

// The C3 block form for any lanes: the lightness substitute before scaling,
// unrefined reciprocals, x 255 after the matrix, rne.
template <bool Bgr>
struct LuvToRgbBlock8C3 {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I li, typename L::I ui, typename L::I vi) const {
        using F = typename L::F;
        F l8 = L::toF(li);
        l8 = L::sel(L::le(l8, L::f(kBlack)), L::f(kBlack), l8);
        const F u = L::fma(L::toF(ui), L::f(kUScale), L::f(-134.0f)), v = L::fma(L::toF(vi), L::f(kVScale), L::f(-140.0f));
        const F Lv = L::f(kLScale) * l8;
        const F f = L::fma(L::f(kLScale), l8, L::f(16.0f)) * L::f(kInv116);
        const F r = L::rcp(L::f(13.0f) * Lv);
        const F up = L::fma(u, r, L::f(kUn));
        F vp = L::fma(v, r, L::f(kVn));
        const F Y = L::sel(L::le(Lv, L::f(kBreakL)), Lv * L::f(kInvLinear), f * (f * f));
        const typename L::M small = L::andM(L::le(vp, L::f(kGuardBlock)), L::le(L::f(-kGuardBlock), vp));
        vp = L::sel(small, vp + L::f(kBlack), vp);
        const F r2 = L::rcp(vp);
        const F a = r2 * Y, b = L::fma(r2, L::f(3.0f), L::f(-5.0f)) * Y;
        const F X = up * (L::f(2.25f) * a);
        const F Z = L::fma(L::neg(X), L::f(kThird), b);
        typename L::I out[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekXYZToRGBMatrix.m[k];
            const F c = L::fma(Z, L::f(m[2]), L::fma(X, L::f(m[0]), Y * L::f(m[1])));
            out[k] = L::clamp(L::cvt(c * L::f(255.0f)), 0, 255);
        }
        if constexpr (Bgr) return {out[2], out[1], out[0]};
        return {out[0], out[1], out[2]};
    }
};

// The AC4 block form for any lanes: the lightness substitute added after
// scaling, Y x 255 first, unrefined reciprocals, trunc.
template <bool Bgr>
struct LuvToRgbBlock8AC4 {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I li, typename L::I ui, typename L::I vi) const {
        using F = typename L::F;
        const F l8 = L::toF(li);
        const F Lv = L::fma(L::f(kLScale), l8, L::sel(L::le(L::f(kLScale) * l8, L::f(kBlack)), L::f(kBlack), L::f(0.0f)));
        const F u = L::fma(L::toF(ui), L::f(kUScale), L::f(-134.0f)), v = L::fma(L::toF(vi), L::f(kVScale), L::f(-140.0f));
        const F f = (Lv + L::f(16.0f)) * L::f(kInv116);
        const F r = L::rcp(L::f(13.0f) * Lv);
        const F up = L::fma(u, r, L::f(kUn));
        F vp = L::fma(v, r, L::f(kVn));
        const F Y = L::sel(L::le(Lv, L::f(kBreakL)), Lv * L::f(kInvLinear), f * (f * f));
        vp = L::sel(L::le(L::abs(vp), L::f(kGuardBlock)), vp + L::f(kBlack), vp);
        const F r2 = L::rcp(vp);
        const F Y255 = Y * L::f(255.0f);
        const F a = r2 * Y255, b = L::fma(r2, L::f(3.0f), L::f(-5.0f)) * Y255;
        const F X255 = up * (L::f(2.25f) * a);
        const F Z255 = L::fma(L::neg(X255), L::f(kThird), b);
        typename L::I out[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = vekXYZToRGBMatrix.m[k];
            const F c = L::fma(Z255, L::f(m[2]), L::fma(X255, L::f(m[0]), Y255 * L::f(m[1])));
            out[k] = L::clamp(L::cvtt(c), 0, 255);
        }
        if constexpr (Bgr) return {out[2], out[1], out[0]};
        return {out[0], out[1], out[2]};
    }
};

template <class F>
inline auto bgr(F form) {
    return [form](Px3<uint8_t> p) {
        const Px3<uint8_t> r = form(p);
        return Px3<uint8_t>{{r.c[2], r.c[1], r.c[0]}};
    };
}

void rowRgbC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) { rowOfForms<3>(s, d, w, 8, LuvToRgbBlock8C3<false>{}, luvPixel8); }
void rowBgrC3(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    rowOfForms<3>(s, d, w, 8, LuvToRgbBlock8C3<true>{}, bgr(luvPixel8));
}
// The AC4 row (nch 4, RGB order is all that is asked of it).
void vekLUVToRGBRow_8u(const uint8_t* s, uint8_t* d, ptrdiff_t w, int nch, int bgrOrder) {
    (void)nch;
    if (bgrOrder != 0)
        rowOfForms<4>(s, d, w, 4, LuvToRgbBlock8AC4<true>{}, bgr(luvPixel8));
    else
        rowOfForms<4>(s, d, w, 4, LuvToRgbBlock8AC4<false>{}, luvPixel8);
}

template <class Row>
inline void byteRows(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, vekiRoiSize roi, Row row) {
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowPtr(s, ss, y), rowPtr(d, ds, y), ptrdiff_t(roi.width)); });
}
void vekLUVToRGBRows_8u(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, vekiRoiSize roi, int nch, int bgrOrder) {
    byteRows(s, ss, d, ds, roi, [&](const uint8_t* a, uint8_t* b, ptrdiff_t w) { vekLUVToRGBRow_8u(a, b, w, nch, bgrOrder); });
}

}  // namespace
}  // namespace perceptual

using perceptual::frameChecks;

vekStatus vekiLUVToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::byteRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rowRgbC3);
    return vekStatusOk;
}
vekStatus vekiLUVToBGR_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::byteRows(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rowBgrC3);
    return vekStatusOk;
}
vekStatus vekiLUVToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::vekLUVToRGBRows_8u(pSrc, srcStep, pDst, dstStep, roiSize, 4, 0);
    return vekStatusOk;
}

}  // namespace vek
