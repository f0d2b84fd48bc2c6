// 16-bit CIE LUV to RGB: the encoding of the forward conversion undone, then
// the float LUV-to-RGB method on the 0..65535 scale.  The first
// 4 * floor(w / 4) pixels of a row take the block part (refined reciprocals,
// reciprocal constants, truncation; Lr = 0 replaced by a small lightness, in
// form A for vekiLUVToRGB_16s_C3R and form B elsewhere), the rest the
// per-pixel part (divisions, black at Lr = 0, 0.5 added before truncation,
// B finished in double).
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

// Widening before the offset maps -32768 to 0 and 32767 to 65535, and a float holds each of these
// codes exactly.
template <class T>
inline float rawOf(T s) {
    if constexpr (std::is_signed_v<T>) return float(int32_t(s) + 32768);
    return float(s);
}
// Undoes rawOf after clamping; the clamp must come first, or an out-of-range result would wrap in
// the narrowing cast.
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
    // Leaving here also keeps d below from being zero; black in 16s is -32768, hence sampleOf
    // rather than a plain 0.
    if (!(L >= kBlack)) return {{sampleOf<T>(0), sampleOf<T>(0), sampleOf<T>(0)}};
    // Codes 0 and 65535 give u = -134 and 220, v = -140 and 122.
    const float u = (354.0f * ur) / 65535.0f - 134.0f, v = (262.0f * vr) / 65535.0f - 140.0f;
    float Y;
    // For L = 50, t = 66 / 116 = 0.569 and Y = 0.184.
    if (L >= kBreakL) {
        const float t = (L + 16.0f) / 116.0f;
        Y = (t * t) * t;
    } else {
        Y = L / kLinearL;
    }
    // Scaling Y here puts X, Z and the matrix results on the 0..65535 scale as well, so no later
    // multiplication is needed.
    const float d = L * 13.0f, Y65 = Y * 65535.0f;
    float vp = kVnPixel + v / d;
    // v / d can nearly cancel the white point term, and vp is the next divisor.
    if (std::fabs(vp) < kGuardBlock) vp = vp + kBlack;
    const float q = Y65 / vp;
    const float up = kUnPixel + u / d;
    const float X65 = (2.25f * up) * q;
    // Z = 3Y/v' - 5Y - X/3, which follows from X = 9u'Y / (4v').
    const float Z65 = fma(3.0f, q, -fma(5.0f, Y65, X65 / 3.0f));
    const auto& m = vekXYZToRGBMatrix.m;
    // The 0.5 enters at the innermost step, so its place affects the rounding of the later ones;
    // moving it can change a code.
    const float R = fma(m[0][2], Z65, fma(m[0][0], X65, fma(m[0][1], Y65, 0.5f)));
    const float G = fma(m[1][2], Z65, fma(m[1][0], X65, fma(m[1][1], Y65, 0.5f)));
    // b holds the negated Y term and is subtracted again below, so pb is m[2][0] * X65 + m[2][1] *
    // Y65.
    const float b = keep(-m[2][1] * Y65);
    const float pb = fma(m[2][0], X65, -b);
    const double B = fmad(double(Z65), kBzDouble, double(pb) + 0.5);
    return {{sampleOf<T>(cvtt(R)), sampleOf<T>(cvtt(G)), sampleOf<T>(cvttd(B))}};
}

// The block part, for any lanes (samples as codes, 16s plus 32768).
template <bool FormA>
struct LuvBlock16 {
    // Lanes cannot return early for black, so both sides of each choice are computed and sel picks
    // one; a dark lane needs a nonzero lightness to keep the reciprocal of d finite.
    template <class Ln>
    std::array<typename Ln::I, 3> operator()(typename Ln::I li, typename Ln::I ui, typename Ln::I vi) const {
        using F = typename Ln::F;
        F lr = Ln::toF(li);
        const F ur = Ln::toF(ui), vr = Ln::toF(vi);
        F L, t;
        // At code 0 form A yields L = kBlack, while form B puts kBlack in place of the code and
        // then scales it, giving kBlack * kLScale. Form B also fuses the scaling into t instead of
        // reusing the rounded L, so the forms are not interchangeable bit for bit.
        if constexpr (FormA) {
            const F L0 = lr * Ln::f(kLScale);
            L = Ln::fma(lr, Ln::f(kLScale), Ln::sel(Ln::le(L0, Ln::f(kBlack)), Ln::f(kBlack), Ln::f(0.0f)));
            t = (L + Ln::f(16.0f)) * Ln::f(kInv116);
        } else {
            lr = Ln::sel(Ln::le(lr, Ln::f(kBlack)), Ln::f(kBlack), lr);
            L = lr * Ln::f(kLScale);
            t = Ln::fma(lr, Ln::f(kLScale), Ln::f(16.0f)) * Ln::f(kInv116);
        }
        const F u = Ln::fma(ur, Ln::f(kUScale), Ln::f(-134.0f)), v = Ln::fma(vr, Ln::f(kVScale), Ln::f(-140.0f));
        const F d = Ln::f(13.0f) * L;
        const F r = Ln::rcp(d);
        // One Newton step, r1 = r - r(rd - 1). With d = 4 and an estimate of 0.24, rd - 1 = -0.04
        // and r1 = 0.2496, close to 0.25.
        const F r1 = Ln::fma(Ln::neg(r), Ln::fma(r, d, Ln::f(-1.0f)), r);
        const F up = Ln::fma(u, r1, Ln::f(kUn));
        F vp = Ln::fma(v, r1, Ln::f(kVn));
        // An L equal to kBreakL takes the linear side here but the cube in luvPixel16.
        const F Y = Ln::sel(Ln::le(L, Ln::f(kBreakL)), L * Ln::f(kInvLinear), t * (t * t));
        vp = Ln::sel(Ln::le(Ln::abs(vp), Ln::f(kGuardBlock)), vp + Ln::f(kBlack), vp);
        const F Y65 = Y * Ln::f(65535.0f);
        const F s = Ln::rcp(vp);
        const F r2 = Ln::fma(Ln::neg(s), Ln::fma(s, vp, Ln::f(-1.0f)), s);
        const F q = Y65 * r2;
        const F X65 = up * (q * Ln::f(2.25f));
        // Equals 3Y/v' - 5Y with Y factored out; the next line takes off X/3.
        const F w = Ln::fma(Ln::f(3.0f), r2, Ln::f(-5.0f)) * Y65;
        const F Z65 = Ln::fma(Ln::neg(X65), Ln::f(kThird), w);
        const auto& m = vekXYZToRGBMatrix.m;
        std::array<typename Ln::I, 3> o;
        for (int k = 0; k < 3; ++k) {
            const F c = Ln::fma(Z65, Ln::f(m[k][2]), Ln::fma(X65, Ln::f(m[k][0]), Y65 * Ln::f(m[k][1])));
            // With no 0.5 added, 99.9 becomes 99 here but 100 in luvPixel16. The clamp handles
            // colours outside the RGB range, whose channels can be negative or above 65535.
            o[size_t(k)] = Ln::clamp(Ln::cvtt(c), 0, 65535);
        }
        return o;
    }
};

// With w = 10, pixels 0 to 7 go through the block and 8 and 9 through luvPixel16. The same colour
// can therefore differ slightly by column, and converting a row in pieces need not match
// converting it whole.
template <class T, bool FormA>
void luvToRgb16(In<T> s, Out<T> d, ptrdiff_t w, int nch) {
    rowOfForms(s, d, w, nch, 4, LuvBlock16<FormA>{}, luvPixel16<T>);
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

// The step rule goes with the sample size: kShift1 for 16-bit samples, as in the XYZ exports,
// where 8u takes kByteSteps and 32f kShift2.
vekStatus vekiLUVToRGB_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, kShift1, perceptual::vekLUVToRGBRows_16u);
}
vekStatus vekiLUVToRGB_16u_AC4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, kShift1, perceptual::vekLUVToRGBRows_16u);
}
// The channel count 3 is what selects form A further down.
vekStatus vekiLUVToRGB_16s_C3R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 3, kShift1, perceptual::vekLUVToRGBRows_16s);
}
// With 4 channels this runs form B, the same arithmetic as 16u on codes offset by 32768.
vekStatus vekiLUVToRGB_16s_AC4R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, 4, kShift1, perceptual::vekLUVToRGBRows_16s);
}

}  // namespace vek
