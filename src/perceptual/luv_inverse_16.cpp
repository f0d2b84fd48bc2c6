// 16-bit CIE LUV to RGB: the encoding of the forward conversion undone, then
// the float LUV-to-RGB method on the 0..65535 scale.  The first
// 4 * floor(w / 4) pixels of a row take the block part (refined reciprocals,
// reciprocal constants, truncation; Lr = 0 replaced by a small lightness, in
// form A for vekiLUVToRGB_16s_C3R and form B elsewhere), the rest the
// per-pixel part (divisions, black at Lr = 0, 0.5 added before truncation,
// B finished in double).
#include <algorithm>
#include <cmath>

#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

using namespace luv16inv;
using luvinv::kBlack;
using luvinv::kBreakL;
using luvinv::kGuardBlock;
using luvinv::kInv116;
using luvinv::kInvLinear;
using luvinv::kLinearL;
using luvinv::kThird;
using luvinv::kUn;
using luvinv::kVn;

template <class T>
inline float rawOf(T s) {
    if constexpr (std::is_signed_v<T>) return float(int32_t(s) + 32768);
    return float(s);
}
template <class T>
inline T sampleOf(int32_t c) {
    const int32_t u = std::clamp(c, 0, 65535);
    if constexpr (std::is_signed_v<T>) return T(u - 32768);
    return T(u);
}

template <class T>
inline Px3<T> luvPixel16(Px3<T> p) {
    const float lr = rawOf(p.c[0]), ur = rawOf(p.c[1]), vr = rawOf(p.c[2]);
    const float L = (100.0f * lr) / 65535.0f;
    if (!(L >= kBlack)) return {{sampleOf<T>(0), sampleOf<T>(0), sampleOf<T>(0)}};
    const float u = (354.0f * ur) / 65535.0f - 134.0f, v = (262.0f * vr) / 65535.0f - 140.0f;
    float Y;
    if (L >= kBreakL) {
        const float t = (L + 16.0f) / 116.0f;
        Y = (t * t) * t;
    } else {
        Y = L / kLinearL;
    }
    const float d = L * 13.0f, Y65 = Y * 65535.0f;
    float vp = kVnPixel + v / d;
    if (std::fabs(vp) < kGuardBlock) vp = vp + kBlack;
    const float q = Y65 / vp;
    const float up = kUnPixel + u / d;
    const float X65 = (2.25f * up) * q;
    const float Z65 = fma(3.0f, q, -fma(5.0f, Y65, X65 / 3.0f));
    const auto& m = vekXYZToRGBMatrix.m;
    const float R = fma(m[0][2], Z65, fma(m[0][0], X65, fma(m[0][1], Y65, 0.5f)));
    const float G = fma(m[1][2], Z65, fma(m[1][0], X65, fma(m[1][1], Y65, 0.5f)));
    const float b = keep(-m[2][1] * Y65);
    const float pb = fma(m[2][0], X65, -b);
    const double B = fmad(double(Z65), kBzDouble, double(pb) + 0.5);
    return {{sampleOf<T>(cvtt(R)), sampleOf<T>(cvtt(G)), sampleOf<T>(cvttd(B))}};
}

template <class T, bool FormA>
inline Px3<T> luvBlock16(Px3<T> p) {
    float lr = rawOf(p.c[0]);
    const float ur = rawOf(p.c[1]), vr = rawOf(p.c[2]);
    float L, t;
    if constexpr (FormA) {
        const float L0 = lr * kLScale;
        L = fma(lr, kLScale, L0 <= kBlack ? kBlack : 0.0f);
        t = (L + 16.0f) * kInv116;
    } else {
        if (lr <= kBlack) lr = kBlack;
        L = lr * kLScale;
        t = fma(lr, kLScale, 16.0f) * kInv116;
    }
    const float u = fma(ur, kUScale, -134.0f), v = fma(vr, kVScale, -140.0f);
    const float d = 13.0f * L;
    const float r = rcp(d);
    const float r1 = fma(-r, fma(r, d, -1.0f), r);
    const float up = fma(u, r1, kUn);
    float vp = fma(v, r1, kVn);
    const float Y = L <= kBreakL ? L * kInvLinear : t * (t * t);
    if (std::fabs(vp) <= kGuardBlock) vp = vp + kBlack;
    const float Y65 = Y * 65535.0f;
    const float s = rcp(vp);
    const float r2 = fma(-s, fma(s, vp, -1.0f), s);
    const float q = Y65 * r2;
    const float X65 = up * (q * 2.25f);
    const float w = fma(3.0f, r2, -5.0f) * Y65;
    const float Z65 = fma(-X65, kThird, w);
    const auto& m = vekXYZToRGBMatrix.m;
    const float R = fma(Z65, m[0][2], fma(X65, m[0][0], Y65 * m[0][1]));
    const float G = fma(Z65, m[1][2], fma(X65, m[1][0], Y65 * m[1][1]));
    const float B = fma(Z65, m[2][2], fma(X65, m[2][0], Y65 * m[2][1]));
    return {{sampleOf<T>(cvtt(R)), sampleOf<T>(cvtt(G)), sampleOf<T>(cvtt(B))}};
}

template <class T, bool FormA>
void luvToRgb16(In<T> s, Out<T> d, ptrdiff_t w, int nch) {
    pixelsByForm(s, d, w, nch, 4, luvBlock16<T, FormA>, luvPixel16<T>);
}
// Form A only in 16s C3.
void vekLUVToRGBRow_16u(In<uint16_t> s, Out<uint16_t> d, ptrdiff_t w, int nch) { luvToRgb16<uint16_t, false>(s, d, w, nch); }
void vekLUVToRGBRow_16s(In<int16_t> s, Out<int16_t> d, ptrdiff_t w, int nch) {
    if (nch == 4)
        luvToRgb16<int16_t, false>(s, d, w, nch);
    else
        luvToRgb16<int16_t, true>(s, d, w, nch);
}
void vekLUVToRGBRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekLUVToRGBRow_16u);
}
void vekLUVToRGBRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekLUVToRGBRow_16s);
}

}  // namespace
}  // namespace perceptual

using perceptual::kShift1;
using perceptual::runFrame;

vekStatus vekiLUVToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, kShift1, perceptual::vekLUVToRGBRows_16u);
}
vekStatus vekiLUVToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, kShift1, perceptual::vekLUVToRGBRows_16u);
}
vekStatus vekiLUVToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, kShift1, perceptual::vekLUVToRGBRows_16s);
}
vekStatus vekiLUVToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, kShift1, perceptual::vekLUVToRGBRows_16s);
}

}  // namespace vek
