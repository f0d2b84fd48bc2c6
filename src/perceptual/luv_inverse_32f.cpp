// CIE LUV to linear RGB and BGR, float: the black case, the lightness break,
// the chromaticity step with its v' guard, the XYZ of the pixel and the
// inverse matrix, clamped to [0, 1] with NaN passing.  The C3 functions
// convert the first 8 * floor(w / 8) pixels of a row by the block method
// (refined reciprocals, reciprocal constants, the guard |v'| <= 1.19e-5) and
// the rest per pixel (divisions, the guard |v'| < 2^-23); the AC4 function
// converts every pixel per pixel.
#include <cmath>

#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

using namespace luvinv;

// A value below 0 becomes 0, otherwise the smaller of 1 and itself; NaN
// passes.
inline float unitClamp(float v) { return vmin(1.0f, vmax(0.0f, v)); }

inline Px3<float> luvPixel(Px3<float> p) {
    const float L = p.c[0], u = p.c[1], v = p.c[2];
    if (!(L >= kBlack)) return {{0.0f, 0.0f, 0.0f}};
    float Y;
    if (L >= kBreakL) {
        const float t = (L + 16.0f) / 116.0f;
        Y = (t * t) * t;
    } else {
        Y = L / kLinearL;
    }
    const float d = 13.0f * L;
    const float up = u / d + kUn;
    float vp = v / d + kVn;
    if (std::fabs(vp) < kGuardPixel) vp = vp + kBlack;
    const float q = Y / vp;
    const float X = (2.25f * up) * q;
    const float Z = fma(3.0f, q, -fma(5.0f, Y, X / 3.0f));
    const auto& m = vekXYZToRGBMatrix.m;
    const float R = fma(m[0][2], Z, fma(m[0][0], X, -keep(-m[0][1] * Y)));
    const float G = fma(m[1][2], Z, fma(m[1][1], Y, m[1][0] * X));
    const float B = fma(m[2][2], Z, fma(m[2][0], X, -keep(-m[2][1] * Y)));
    return {{unitClamp(R), unitClamp(G), unitClamp(B)}};
}

inline Px3<float> luvBlock(Px3<float> p) {
    const float L = p.c[0], u = p.c[1], v = p.c[2];
    if (!(L >= kBlack)) return {{0.0f, 0.0f, 0.0f}};
    const float d = 13.0f * L;
    const float r = rcp(d);
    const float r1 = fma(-r, fma(r, d, -1.0f), r);
    const float up = fma(u, r1, kUn);
    float vp = fma(v, r1, kVn);
    float Y;
    if (L >= kBreakL) {
        const float t = (L + 16.0f) * kInv116;
        Y = t * (t * t);
    } else {
        Y = L * kInvLinear;
    }
    if (std::fabs(vp) <= kGuardBlock) vp = vp + kBlack;
    const float s = rcp(vp);
    const float r2 = fma(-s, fma(s, vp, -1.0f), s);
    const float q = Y * r2;
    const float X = up * (2.25f * q);
    const float Z = fma(-X, kThird, Y * fma(3.0f, r2, -5.0f));
    const auto& m = vekXYZToRGBMatrix.m;
    const float R = fma(Z, m[0][2], fma(X, m[0][0], Y * m[0][1]));
    const float G = fma(Z, m[1][2], fma(X, m[1][0], Y * m[1][1]));
    const float B = fma(Z, m[2][2], fma(X, m[2][0], Y * m[2][1]));
    return {{unitClamp(R), unitClamp(G), unitClamp(B)}};
}

template <class F>
inline auto bgr(F form) {
    return [form](Px3<float> p) {
        const Px3<float> r = form(p);
        return Px3<float>{{r.c[2], r.c[1], r.c[0]}};
    };
}

void rowRgbC3(In<float> s, Out<float> d, ptrdiff_t w) { pixelsByForm<3>(s, d, w, 8, luvBlock, luvPixel); }
void rowBgrC3(In<float> s, Out<float> d, ptrdiff_t w) { pixelsByForm<3>(s, d, w, 8, bgr(luvBlock), bgr(luvPixel)); }

// Every pixel per pixel; R at float 2 and B at float 0 when bgrOrder.
void vekLUVToRGBRow_32f(In<float> s, Out<float> d, ptrdiff_t w, int nch, int bgrOrder) {
    auto run = [&](auto form) {
        if (nch == 4)
            pixelsByForm<4>(s, d, w, w + 1, form, form);
        else
            pixelsByForm<3>(s, d, w, w + 1, form, form);
    };
    if (bgrOrder != 0)
        run(bgr(luvPixel));
    else
        run(luvPixel);
}
void vekLUVToRGBRows_32f(In<float> s, ptrdiff_t ss, Out<float> d, ptrdiff_t ds, vekiRoiSize roi, int nch, int bgrOrder) {
    forEachRow(roi.height, [&](ptrdiff_t y) { vekLUVToRGBRow_32f(s + y * ss, d + y * ds, roi.width, nch, bgrOrder); });
}

// The C3 functions: byte steps added exactly, 64-bit offsets.
template <class Row>
inline void rowsC3(const float* s, int32_t ss, float* d, int32_t ds, vekiRoiSize roi, Row row) {
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowPtr(inRows(s), ss, y), rowPtr(outRows(d), ds, y), ptrdiff_t(roi.width)); });
}

}  // namespace
}  // namespace perceptual

using perceptual::frameChecks;

vekStatus vekiLUVToRGB_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::rowsC3(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rowRgbC3);
    return vekStatusOk;
}
vekStatus vekiLUVToBGR_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::rowsC3(pSrc, srcStep, pDst, dstStep, roiSize, perceptual::rowBgrC3);
    return vekStatusOk;
}
vekStatus vekiLUVToRGB_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (const vekStatus st = frameChecks(pSrc, pDst, roiSize)) return st;
    perceptual::vekLUVToRGBRows_32f(perceptual::inRows(pSrc), perceptual::elementStep(srcStep, 2), perceptual::outRows(pDst),
                                    perceptual::elementStep(dstStep, 2),
                                    roiSize, 4, 0);
    return vekStatusOk;
}

}  // namespace vek
