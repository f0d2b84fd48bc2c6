// RGB to HSV and back, 8u and 16u, C3 and AC4.  Hue counts sextants h
// (0 <= h < 6) scaled to the full code range; H = full reads back as 0.  The
// 8u forward converts the first 4 * floor(w / 4) pixels of a row in blocks
// and the rest per pixel, each form with its own operation and branch order;
// the 16u forward has one form with exact divisions that rounds half up; both
// inverses take blocks of 4 with fused p, q, t and an unfused per-pixel form.
#include <algorithm>
#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"

namespace vek {
namespace perceptual {
namespace {

constexpr ptrdiff_t kBlock = 4;
using namespace hsv;

struct Extremes {
    float r, g, b, mx, d;
};
template <class T>
inline Extremes extremesOf(const Px3<T>& p) {
    const float r = float(p.c[0]), g = float(p.c[1]), b = float(p.c[2]);
    const float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    return {r, g, b, mx, mx - mn};
}

// --- RGB to HSV: per-pixel forms ------------------------------------------------

// 16u: exact divisions; S and H round half up; h wraps when h + 2^-23 < 0.
inline Px3<uint16_t> hsvOf16u(Px3<uint16_t> p) {
    const Extremes e = extremesOf(p);
    const uint16_t v = std::max(p.c[0], std::max(p.c[1], p.c[2]));
    if (e.mx == 0.0f || e.d == 0.0f) return {{0, 0, v}};
    const uint16_t s = uint16_t(cvtt(fma(e.d / e.mx, kFull16, kHalf)));
    const float inv = 1.0f / e.d;
    const float rr = (e.mx - e.r) * inv, gg = (e.mx - e.g) * inv, bb = (e.mx - e.b) * inv;
    float h = e.b == e.mx ? (4.0f - rr) + gg : e.g == e.mx ? (2.0f + rr) - bb : bb - gg;
    if (h + kWrapGuard < 0.0f) h = h + 6.0f;
    return {{uint16_t(cvtt(((kFull16 * h) / 6.0f) + kHalf)), s, v}};
}

// 8u, the per-pixel form of the last w mod 4 pixels: rounds in the caller's
// mode; branch B, then G, then R.
inline Px3<uint8_t> hsvOf8uPixel(Px3<uint8_t> p) {
    const Extremes e = extremesOf(p);
    const uint8_t v = uint8_t(cvt(e.mx));
    if (e.mx == 0.0f || e.d == 0.0f) return {{0, 0, v}};
    const uint8_t s = uint8_t(cvt((rcp(e.mx) * e.d) * kFull8));
    const float q = rcp(e.d);
    const float rr = (e.mx - e.r) * q, gg = (e.mx - e.g) * q, bb = (e.mx - e.b) * q;
    const float h = e.b == e.mx ? (gg - rr) + 4.0f : e.g == e.mx ? (rr - bb) + 2.0f : bb - gg;
    float hf = h * kSextant8u;
    if (0.0f > hf) hf = hf + kFull8;
    return {{uint8_t(cvt(hf)), s, v}};
}

// 8u, the block form: gray and black lanes compute with mx + 255 and d + 255
// and are then given H = S = 0; branch G (unless R ties), then B, then R.
inline Px3<uint8_t> hsvOf8uBlock(Px3<uint8_t> p) {
    const Extremes e = extremesOf(p);
    const uint8_t v = uint8_t(cvt(e.mx));
    const bool gray = e.mx == 0.0f || e.d == 0.0f;
    const float mx = gray ? e.mx + kFull8 : e.mx, d = gray ? e.d + kFull8 : e.d;
    const int32_t s = cvt((rcp(mx) * d) * kFull8);
    const float q = rcp(d);
    const float dr = mx - e.r, dg = mx - e.g, db = mx - e.b;  // exact
    const float hR = fma(db, q, -(q * dg));
    const float hG = fma(dr - db, q, 2.0f);
    const float hB = fma(-(dr - dg), q, 4.0f);
    const float h = (e.g == mx && e.r != mx) ? hG : e.b == mx ? hB : hR;
    float hf = h * kSextant8u;
    if (hf < 0.0f) hf = fma(h, kSextant8u, kFull8);
    if (gray) return {{0, 0, v}};
    return {{uint8_t(std::clamp(cvt(hf), 0, 255)), uint8_t(std::clamp(s, 0, 255)), v}};
}

// --- HSV to RGB: per-pixel forms ------------------------------------------------

template <class T>
struct HsvType;
template <>
struct HsvType<uint8_t> {
    static constexpr float full = kFull8, hueScale = kHueScale8, invFull = kInvFull8;
};
template <>
struct HsvType<uint16_t> {
    static constexpr float full = kFull16, hueScale = kHueScale16, invFull = kInvFull16;
};

// The six sextants' channels from V, p, q, t.
template <class T>
inline Px3<T> bySextant(int32_t i, T v, T p, T q, T t) {
    switch (i) {
        case 0: return {{v, t, p}};
        case 1: return {{q, v, p}};
        case 2: return {{p, v, t}};
        case 3: return {{p, q, v}};
        case 4: return {{t, p, v}};
        default: return {{v, p, q}};
    }
}

// Fused: p, q and t with fused multiply-adds, f from the unrounded a * c.
template <class T, bool Fused>
inline Px3<T> rgbOfHsv(Px3<T> in) {
    using K = HsvType<T>;
    const T hv = in.c[0], sv = in.c[1], vv = in.c[2];
    if (sv == 0) return {{vv, vv, vv}};
    const float hq = float(hv) == K::full ? 0.0f : float(hv);
    const float v = float(vv);
    const float a = hq * kInvSixty;
    const float hh = a * K::hueScale;
    const int32_t i = cvtt(hh);
    const float s = float(sv) * K::invFull;
    const float vs = v * s;
    float p, q, t;
    if constexpr (Fused) {
        p = fma(-s, v, v);
        const float f = fma(a, K::hueScale, -float(i));
        q = fma(-f, vs, v);
        t = fma(f, vs, p);
    } else {
        p = v - vs;
        const float f = hh - float(i);
        const float fv = f * vs;
        q = v - fv;
        t = p + fv;
    }
    // The 8u block packs with saturation; the other forms keep the low bits.
    // Every value already lies in 0..full.
    auto code = [](float x) {
        const int32_t n = cvt(x);
        if constexpr (Fused && sizeof(T) == 1) return T(std::clamp(n, 0, 255));
        return T(n);
    };
    return bySextant<T>(i, vv, code(p), code(q), code(t));
}

// --- row kernels ----------------------------------------------------------------

void vekRGBToHSVRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    pixelsByForm(src, dst, w, nch, kBlock, hsvOf8uBlock, hsvOf8uPixel);
}
void vekRGBToHSVRow_16u(const uint16_t* src, uint16_t* dst, ptrdiff_t w, int nch) {
    pixelsByForm(src, dst, w, nch, w, hsvOf16u, hsvOf16u);
}
void vekHSVToRGBRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    pixelsByForm(src, dst, w, nch, kBlock, rgbOfHsv<uint8_t, true>, rgbOfHsv<uint8_t, false>);
}
void vekHSVToRGBRow_16u(const uint16_t* src, uint16_t* dst, ptrdiff_t w, int nch) {
    pixelsByForm(src, dst, w, nch, kBlock, rgbOfHsv<uint16_t, true>, rgbOfHsv<uint16_t, false>);
}

// --- row loops ------------------------------------------------------------------

void vekRGBToHSVRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHSVRow_8u);
}
void vekRGBToHSVRows_16u(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHSVRow_16u);
}
void vekHSVToRGBRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHSVToRGBRow_8u);
}
void vekHSVToRGBRows_16u(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHSVToRGBRow_16u);
}

}  // namespace
}  // namespace perceptual

// --- the exported functions -------------------------------------------------------

using perceptual::kByteSteps;
using perceptual::kShift1;
using perceptual::runFrame;

#define VEK_HSV_EXPORT(dir, T, type, nch, layout, rule)                                                   \
    vekStatus veki##dir##_##T##_##layout##R(const type* pSrc, int32_t srcStep, type* pDst, int32_t dstStep, \
                                            vekiRoiSize roiSize) {                                          \
        return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, nch, rule, perceptual::vek##dir##Rows_##T);  \
    }

VEK_HSV_EXPORT(RGBToHSV, 8u, uint8_t, 3, C3, kByteSteps)
VEK_HSV_EXPORT(RGBToHSV, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_HSV_EXPORT(RGBToHSV, 16u, uint16_t, 3, C3, kShift1)
VEK_HSV_EXPORT(RGBToHSV, 16u, uint16_t, 4, AC4, kShift1)
VEK_HSV_EXPORT(HSVToRGB, 8u, uint8_t, 3, C3, kByteSteps)
VEK_HSV_EXPORT(HSVToRGB, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_HSV_EXPORT(HSVToRGB, 16u, uint16_t, 3, C3, kShift1)
VEK_HSV_EXPORT(HSVToRGB, 16u, uint16_t, 4, AC4, kShift1)

}  // namespace vek
