// CIE LUV to linear RGB and BGR, float: the black case, the lightness break,
// the chromaticity step with its v' guard, the XYZ of the pixel and the
// inverse matrix, clamped to [0, 1] with NaN passing.  The C3 functions
// convert the first 8 * floor(w / 8) pixels of a row by the block method
// (refined reciprocals, reciprocal constants, the guard |v'| <= 1.19e-5) and
// the rest per pixel (divisions, the guard |v'| < 2^-23); the AC4 function
// converts every pixel per pixel.
#include <cmath>

#include "constants.h"
#include "block_rows.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

using namespace luvinv;

// The two methods for any lanes, R, G, B stored in RGB or BGR order.  Each
// result is clamped: a value below 0 becomes 0, otherwise the smaller of 1
// and itself, NaN passing; an L below the black level (or NaN) gives 0.
template <class L>
inline std::array<typename L::F, 3> finish(typename L::F Lv, typename L::F R, typename L::F G, typename L::F B,
                                           bool bgrOrder) {
    using F = typename L::F;
    const typename L::M lit = L::ge(Lv, L::f(kBlack));
    auto unit = [&](F x) { return L::sel(lit, L::min(L::f(1.0f), L::max(L::f(0.0f), x)), L::f(0.0f)); };
    if (bgrOrder) return {unit(B), unit(G), unit(R)};
    return {unit(R), unit(G), unit(B)};
}

// The per-pixel method: divisions, the guard |v'| < 2^-23.
template <bool Bgr>
struct LuvPixel {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F Lv, typename L::F u, typename L::F v) const {
        using F = typename L::F;
        const F t = (Lv + L::f(16.0f)) / L::f(116.0f);
        const F Y = L::sel(L::ge(Lv, L::f(kBreakL)), (t * t) * t, Lv / L::f(kLinearL));
        const F d = L::f(13.0f) * Lv;
        const F up = u / d + L::f(kUn);
        F vp = v / d + L::f(kVn);
        vp = L::sel(L::lt(L::abs(vp), L::f(kGuardPixel)), vp + L::f(kBlack), vp);
        const F q = Y / vp;
        const F X = (L::f(2.25f) * up) * q;
        const F Z = L::fma(L::f(3.0f), q, L::neg(L::fma(L::f(5.0f), Y, X / L::f(3.0f))));
        const auto& m = vekXYZToRGBMatrix.m;
        const F R = L::fma(L::f(m[0][2]), Z, L::fma(L::f(m[0][0]), X, L::neg(L::f(-m[0][1]) * Y)));
        const F G = L::fma(L::f(m[1][2]), Z, L::fma(L::f(m[1][1]), Y, L::f(m[1][0]) * X));
        const F B = L::fma(L::f(m[2][2]), Z, L::fma(L::f(m[2][0]), X, L::neg(L::f(-m[2][1]) * Y)));
        return finish<L>(Lv, R, G, B, Bgr);
    }
};

// The block method: refined reciprocals, reciprocal constants, the guard
// |v'| <= 1.19e-5.
template <bool Bgr>
struct LuvBlock {
    // Two vectors at a time: the two reciprocals of a vector sit in one
    // dependency chain, which alone leaves the units idle.
    static constexpr bool twoChains = true;

    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F Lv, typename L::F u, typename L::F v) const {
        using F = typename L::F;
        const F d = L::f(13.0f) * Lv;
        const F r = L::rcp(d);
        const F r1 = L::fma(L::neg(r), L::fma(r, d, L::f(-1.0f)), r);
        const F up = L::fma(u, r1, L::f(kUn));
        F vp = L::fma(v, r1, L::f(kVn));
        const F t = (Lv + L::f(16.0f)) * L::f(kInv116);
        const F Y = L::sel(L::ge(Lv, L::f(kBreakL)), t * (t * t), Lv * L::f(kInvLinear));
        vp = L::sel(L::le(L::abs(vp), L::f(kGuardBlock)), vp + L::f(kBlack), vp);
        const F s = L::rcp(vp);
        const F r2 = L::fma(L::neg(s), L::fma(s, vp, L::f(-1.0f)), s);
        const F q = Y * r2;
        const F X = up * (L::f(2.25f) * q);
        const F Z = L::fma(L::neg(X), L::f(kThird), Y * L::fma(L::f(3.0f), r2, L::f(-5.0f)));
        const auto& m = vekXYZToRGBMatrix.m;
        const F R = L::fma(Z, L::f(m[0][2]), L::fma(X, L::f(m[0][0]), Y * L::f(m[0][1])));
        const F G = L::fma(Z, L::f(m[1][2]), L::fma(X, L::f(m[1][0]), Y * L::f(m[1][1])));
        const F B = L::fma(Z, L::f(m[2][2]), L::fma(X, L::f(m[2][0]), Y * L::f(m[2][1])));
        return finish<L>(Lv, R, G, B, Bgr);
    }
};

// A lanes form on one pixel.
template <class Form>
inline Px3<float> onePixel(Px3<float> p) {
    const std::array<float, 3> o = Form{}.template operator()<Scalar>(p.c[0], p.c[1], p.c[2]);
    return {{o[0], o[1], o[2]}};
}

void rowRgbC3(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 8, LuvBlock<false>{}, onePixel<LuvPixel<false>>);
}
void rowBgrC3(In<float> s, Out<float> d, ptrdiff_t w) {
    floatRowOfForms<3>(s, d, w, 8, LuvBlock<true>{}, onePixel<LuvPixel<true>>);
}

// Every pixel per pixel (one form for the whole row); R at float 2 and B at
// float 0 when bgrOrder.
void vekLUVToRGBRow_32f(In<float> s, Out<float> d, ptrdiff_t w, int nch, int bgrOrder) {
    auto run = [&](auto form, auto pixel) {
        if (nch == 4)
            floatRowOfForms<4>(s, d, w, 1, form, pixel);
        else
            floatRowOfForms<3>(s, d, w, 1, form, pixel);
    };
    if (bgrOrder != 0)
        run(LuvPixel<true>{}, onePixel<LuvPixel<true>>);
    else
        run(LuvPixel<false>{}, onePixel<LuvPixel<false>>);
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
