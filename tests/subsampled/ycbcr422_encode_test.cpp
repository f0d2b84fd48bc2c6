// RGB and BGR to 4:2:2: every byte of every row against a model written
// from the definitions (each column in the form its position selects), the
// values the definitions give, the argument checks in order, untouched
// bytes, and zero and negative steps.
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "subsampled/encode_forms.h"
#include "ycbcr422_harness.h"

namespace {

using namespace sub422;

// Holds either one pixel, with components 0 to 255, or the sum of two pixels, with components up
// to 510; which one a formula expects depends on its divisor. Signed 64-bit members leave room for
// the coefficient products and let negative sums reach fl() without wrapping.
struct P {
    int64_t r, g, b;
};
struct K {
    int64_t r, g, b;
};
// Each triple sums to zero, so equal red, green and blue cancel and a grey lands on the 128
// offset. Changing one coefficient without balancing the others would tint greys.
constexpr K kCb{-9699, -19071, 28770}, kCr{28770, -24117, -4653};

// Reads pixel x of a packed row (red at byte ri, Bpp bytes a pixel) or of
// three planes.
P packedPx(const uint8_t* row, int bpp, int ri, int x) {
    // Red at byte ri puts blue at byte 2 - ri, so ri 0 reads R, G, B and ri 2 reads B, G, R. With
    // bpp 4 the fourth byte is stepped over and not read.
    const uint8_t* q = row + bpp * x;
    return {q[ri], q[1], q[2 - ri]};
}
P planesPx(const SrcRows& s, int x) { return {s[0][x], s[1][x], s[2][x]}; }

// ---- the forms ---------------------------------------------------------------------
int64_t yT(P p) { return fl(fl(8422 * p.r, 256) + fl(16515 * p.g, 256) + fl(3212 * p.b, 256) + 2112, 128); }
// Takes the sum of two pixels, not their mean; the divisors 1024 and 128 absorb the factor of two.
// Every product is floored before the addition, so the terms must not be merged. 16448 is 128 *
// 128 + 64, the offset plus one half. For a green pair s.g is 510: -19071 * 510 / 1024 floors to
// -9499, and (16448 - 9499) / 128 gives 54.
int64_t cT(P s, K k) { return fl(fl(s.r * k.r, 1024) + fl(s.g * k.g, 1024) + fl(s.b * k.b, 1024) + 16448, 128); }
// Floors once at the end, where yT floors each product as well, so the two can differ by one. For
// grey 39 this gives 3276888 / 65536 = 50, while yT reaches 6399 / 128 = 49. 0x108000 is 16 *
// 65536 plus one half.
int64_t yQ16(P p) { return fl(16843 * p.r + 33030 * p.g + 6423 * p.b + 0x108000, 65536); }
// Works on a single pixel, and rho sets the rounding. For green 255 the Cb product is -4863105:
// with rho 0x2000 the quotient floors to -75 and the result is 53, with 0x8000 it floors to -74
// and the result is 54.
int64_t cQ16(P p, K k, int64_t rho) { return fl(k.r * p.r + k.g * p.g + k.b * p.b + rho, 65536) + 128; }
P sum(P a, P b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Keeps the bytes 0 and 255 out of the 709HDTV output. Black luma computes to 0 and becomes 1;
// white luma computes to 255 and becomes 254.
int64_t lim(int64_t v) { return v < 1 ? 1 : v > 254 ? 254 : v; }
int64_t y709(P p) { return lim(fl(fl(6980 * p.r, 256) + fl(23429 * p.g, 256) + fl(2359 * p.b, 256) + 64, 128)); }
// Expects a pair sum, like cT, but ends with a division by 64, so the offset is 128 * 64 + 32 =
// 8224. The limit comes after the last floor.
int64_t c709(P s, K k) { return lim(fl(fl(s.r * k.r, 1024) + fl(s.g * k.g, 1024) + fl(s.b * k.b, 1024) + 8224, 64)); }
constexpr K kCb709{-3834, -12911, 16744}, kCr709{16744, -15204, -1540};

// ---- per-row models ---------------------------------------------------------------------

// Luma first: Y0 C1 Y1 C2, the last pixel Y and C1 by the single-pixel form.
template <int Bpp, int Ri, bool CrFirst, int64_t Rho>
Expected modelLumaFirst(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(2 * w)));
    auto& d = e[0];
    // The order of the two chroma bytes is settled here once. An odd last pixel has room for c1
    // alone, so its chroma is Cr when CrFirst is set and Cb otherwise.
    const K c1 = CrFirst ? kCr : kCb, c2 = CrFirst ? kCb : kCr;
    for (int i = 0; i < w / 2; ++i) {
        P a = packedPx(s[0], Bpp, Ri, 2 * i), b = packedPx(s[0], Bpp, Ri, 2 * i + 1), t = sum(a, b);
        d[4 * i] = int(yT(a)), d[4 * i + 1] = int(cT(t, c1)), d[4 * i + 2] = int(yT(b)), d[4 * i + 3] = int(cT(t, c2));
    }
    if (w & 1) {
        P p = packedPx(s[0], Bpp, Ri, w - 1);
        // The lone pixel fills bytes 2w - 2 and 2w - 1, which the pair loop leaves alone. It takes
        // the Q16 forms even when the pairs before it use form T, so a uniform grey 39 row of
        // width 3 has luma 49, 49, 50.
        d[2 * w - 2] = int(yQ16(p)), d[2 * w - 1] = int(cQ16(p, c1, Rho));
    }
    return e;
}

// Number of leading pixels in the block form: whole 32s, then a 16, then either an 8 or a 4 but
// not both. Width 12 gives 8, leaving four pixels to the remainder form, while width 20 gives 16 +
// 4 = 20.
int64_t range3(int64_t w) { return w / 32 * 32 + (w & 16) + ((w & 8) ? 8 : (w & 4) ? 4 : 0); }
// Whole 16s and nothing smaller, so width 12 gives 0 and every pixel takes the remainder form.
int64_t range4(int64_t w) { return w / 16 * 16; }

// Planar: pairs below V by form T, the rest by Q16 rounding chroma by an
// eighth; the last pixel luma only, chroma byte w/2 absent.
template <int Bpp, int Ri, bool Ac4>
Expected modelPlanar(const SrcRows& s, int w, uint8_t) {
    Expected e{std::vector<int>(size_t(w)), std::vector<int>(size_t(w / 2)), std::vector<int>(size_t(w / 2))};
    const int64_t v = Ac4 ? range4(w) : range3(w);
    for (int i = 0; i < w / 2; ++i) {
        P a = packedPx(s[0], Bpp, Ri, 2 * i), b = packedPx(s[0], Bpp, Ri, 2 * i + 1), t = sum(a, b);
        // v is always even, so both pixels of a pair fall on the same side of the boundary, and
        // luma and chroma of the pair switch form together.
        const bool block = 2 * i < v;
        e[0][2 * i] = int(block ? yT(a) : yQ16(a));
        e[0][2 * i + 1] = int(block ? yT(b) : yQ16(b));
        // The remainder form divides the pair sum by 2 * 65536, and 16384 is one eighth of that
        // divisor, so it rounds up less often than form T. For two pixels (0, 0, 200) the product
        // is 11508000: this form gives 87 + 128 = 215, the block form 216.
        e[1][i] = int(block ? cT(t, kCb) : 128 + fl(kCb.r * t.r + kCb.g * t.g + kCb.b * t.b + 16384, 131072));
        e[2][i] = int(block ? cT(t, kCr) : 128 + fl(kCr.r * t.r + kCr.g * t.g + kCr.b * t.b + 16384, 131072));
    }
    if (w & 1) e[0][w - 1] = int(yQ16(packedPx(s[0], Bpp, Ri, w - 1)));
    return e;
}

// From planes: pairs below V (three-byte rule) by form T, the rest by Q16
// rounding by one half, the last pixel Y and C1 from itself.
template <bool CrFirst>
Expected modelFromPlanes(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(2 * w)));
    auto& d = e[0];
    const K c1 = CrFirst ? kCr : kCb, c2 = CrFirst ? kCb : kCr;
    const int64_t v = range3(w);
    // 0x1010000 is 128 * 131072 + 65536, the chroma offset and one half folded into the numerator.
    // Unlike the planar model this rounds by a full half, so the two remainder forms are not
    // interchangeable.
    auto cPair = [](P t, K k) { return fl(k.r * t.r + k.g * t.g + k.b * t.b + 0x1010000, 131072); };
    for (int i = 0; i < w / 2; ++i) {
        P a = planesPx(s, 2 * i), b = planesPx(s, 2 * i + 1), t = sum(a, b);
        const bool block = 2 * i < v;
        d[4 * i] = int(block ? yT(a) : yQ16(a));
        d[4 * i + 1] = int(block ? cT(t, c1) : cPair(t, c1));
        d[4 * i + 2] = int(block ? yT(b) : yQ16(b));
        d[4 * i + 3] = int(block ? cT(t, c2) : cPair(t, c2));
    }
    if (w & 1) {
        P p = planesPx(s, w - 1);
        d[2 * w - 2] = int(yQ16(p)), d[2 * w - 1] = int(cQ16(p, c1, 0x8000));
    }
    return e;
}

// CbYCr: Cb Y0 Cr Y1, the last pixel Cb and Y.
template <int Bpp, bool Hdtv>
Expected modelCbYCr(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(2 * w)));
    auto& d = e[0];
    for (int i = 0; i < w / 2; ++i) {
        P a = packedPx(s[0], Bpp, 2, 2 * i), b = packedPx(s[0], Bpp, 2, 2 * i + 1), t = sum(a, b);
        d[4 * i] = int(Hdtv ? c709(t, kCb709) : cT(t, kCb));
        d[4 * i + 1] = int(Hdtv ? y709(a) : yT(a));
        d[4 * i + 2] = int(Hdtv ? c709(t, kCr709) : cT(t, kCr));
        d[4 * i + 3] = int(Hdtv ? y709(b) : yT(b));
    }
    if (w & 1) {
        P p = packedPx(s[0], Bpp, 2, w - 1);
        // The single-pixel 709HDTV chroma has its own coefficients, which again sum to zero, and
        // 0x808000 is 128 * 65536 plus one half. The other variant uses the same Q16 form as the
        // luma-first layouts, with rho one half.
        d[2 * w - 2] =
            int(Hdtv ? lim(fl(-7668 * p.r - 25821 * p.g + 33489 * p.b + 0x808000, 65536)) : cQ16(p, kCb, 0x8000));
        // The three 709HDTV luma coefficients add up to 65536 with no offset, so the result spans
        // 0 to 255 before lim() narrows it. White therefore gives 254 and black gives 1.
        d[2 * w - 1] = int(Hdtv ? lim(fl(13959 * p.r + 46858 * p.g + 4719 * p.b + 0x8000, 65536)) : yQ16(p));
    }
    return e;
}

// Three-tap chroma: block form for pairs below 8*floor(np/8), remainder
// form after them, single-pixel form for the last pixel.
int64_t rr(int64_t x, int64_t k) { return fl(fl(x * k, 128) + 1, 2); }
Expected modelFiltered(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(2 * w)));
    auto& d = e[0];
    // nb counts pairs, not pixels: the block form runs in groups of eight pairs, or 16 pixels.
    // Width 15 has np 7 and nb 0, all remainder; width 19 has np 9 and nb 8, leaving one remainder
    // pair and a lone pixel.
    const int np = w / 2, nb = np / 8 * 8;
    auto px = [&](int x) { return packedPx(s[0], 3, 0, x); };
    auto qCb = [&](int x) {
        P p = px(x);
        // One outer tap of the block form. Negative coefficients are applied by rounding the
        // positive product and subtracting it; rounding a negative product instead would move
        // exact halves the other way.
        return rr(p.b, 3596) - rr(p.g, 2384) - rr(p.r, 1212);
    };
    auto qCr = [&](int x) {
        P p = px(x);
        return rr(p.r, 3596) - rr(p.g, 3015) - rr(p.b, 582);
    };
    auto cbD = [&](int x) {
        P p = px(x);
        return kCb.r * p.r + kCb.g * p.g + kCb.b * p.b;
    };
    auto crD = [&](int x) {
        P p = px(x);
        return kCr.r * p.r + kCr.g * p.g + kCr.b * p.b;
    };
    for (int i = 0; i < np; ++i) {
        const int a = 2 * i, b = a + 1;
        if (i < nb) {
            P pa = px(a), pb = px(b);
            // rr() rounds x * k / 256 to nearest, halves up, before the terms are added. For red
            // 107 it gives 1760, and (1760 + 1056) / 64 is exactly 44, where the Q16 form stops
            // just short at 43.
            auto yB = [](P p) { return fl(rr(p.r, 4211) + rr(p.g, 8258) + rr(p.b, 1606) + 1056, 64); };
            int64_t hCb = rr(pa.b, 7193) - rr(pa.g, 4768) - rr(pa.r, 2425);
            int64_t hCr = rr(pa.r, 7193) - rr(pa.g, 6029) - rr(pa.b, 1163);
            // The taps are the pixel left of the pair, the pair's first pixel with double weight,
            // and its second pixel. The first pair has no left pixel and contributes zero there,
            // which equals a neutral neighbour and avoids reading before the row.
            d[4 * i] = int(fl((i ? qCb(a - 1) : 0) + hCb + qCb(b) + 16448, 128));
            d[4 * i + 2] = int(fl((i ? qCr(a - 1) : 0) + hCr + qCr(b) + 16448, 128));
            d[4 * i + 1] = int(yB(pa)), d[4 * i + 3] = int(yB(pb));
        } else {
            // The test for i == 0 must come first: with nb 0 the first remainder pair also
            // satisfies i == nb and would read pixel -1. At the block boundary the left tap is the
            // block form's rounded value scaled by 512 to Q16; later pairs use a quarter of the
            // exact product.
            const int64_t lCb = i == 0 ? 0 : i == nb ? 512 * qCb(a - 1) : fl(cbD(a - 1), 4);
            const int64_t lCr = i == 0 ? 0 : i == nb ? 512 * qCr(a - 1) : fl(crD(a - 1), 4);
            // Each tap is floored separately before the sum. The rounding constant is 32767, one
            // less than a half, so an exact tie goes down. For a red 255 row the first pair sums
            // to 6566440 and gives 100; the next pair adds the left tap and gives 90.
            d[4 * i] = int(fl(lCb + fl(cbD(a), 2) + fl(cbD(b), 4) + 128 * 65536 + 32767, 65536));
            d[4 * i + 2] = int(fl(lCr + fl(crD(a), 2) + fl(crD(b), 4) + 128 * 65536 + 32767, 65536));
            d[4 * i + 1] = int(yQ16(px(a))), d[4 * i + 3] = int(yQ16(px(b)));
        }
    }
    if (w & 1) {
        d[2 * w - 2] = int(fl(cbD(w - 1) + 0x808000, 65536));
        d[2 * w - 1] = int(yQ16(px(w - 1)));
    }
    return e;
}

// The gamma member's kernel form on the mapped values.
int gammaOf(int v) {
    static const std::array<int, 256> t = [] {
        std::array<int, 256> r{};
        for (int i = 0; i < 256; ++i) {
            // Below 0.018 the curve is a straight line, which covers inputs 0 to 4; a power curve
            // takes over above it. Input 100 maps to about 158.7, stored as 159.
            double x = i / 255.0, y = 255.0 * (x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099);
            r[size_t(i)] = int(std::nearbyint(y));  // ties only at 1 and 3, to even
        }
        return r;
    }();
    return t[size_t(v)];
}
Expected modelGamma(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(2 * w)));
    auto& d = e[0];
    auto px = [&](int x) {
        P p = packedPx(s[0], 3, 0, x);
        return P{gammaOf(int(p.r)), gammaOf(int(p.g)), gammaOf(int(p.b))};
    };
    auto dot = [](K k, P p) { return k.r * p.r + k.g * p.g + k.b * p.b; };
    // The C sets weight the pair's first pixel and the N sets its two neighbours, at about half
    // the size. They sum to -1 or -2 rather than zero, a deficit too small to move a grey off 128
    // once the rounding constant is added.
    const K cbC{-2426, -4769, 7193}, cbN{-1213, -2385, 3596}, crC{7193, -6030, -1164}, crN{3596, -3015, -582};
    for (int i = 0; i < w / 2; ++i) {
        P a = px(2 * i), b = px(2 * i + 1);
        // A zero left tap stands for the missing neighbour of the first pair, as in the ungammaed
        // model. Here there is no block boundary, so all pairs share one form whatever the width.
        const int64_t lCb = i ? dot(cbN, px(2 * i - 1)) : 0, lCr = i ? dot(crN, px(2 * i - 1)) : 0;
        // 4210687 is 128 * 32768 + 16383, again one below a half. The luma constant 540672 is 16 *
        // 32768 plus a full half: mapped grey 159 gives (28149 * 159 + 540672) / 32768 = 153.
        d[4 * i] = int(fl(dot(cbC, a) + dot(cbN, b) + lCb + 4210687, 32768));
        d[4 * i + 1] = int(fl(8422 * a.r + 16515 * a.g + 3212 * a.b + 540672, 32768));
        d[4 * i + 2] = int(fl(dot(crC, a) + dot(crN, b) + lCr + 4210687, 32768));
        d[4 * i + 3] = int(fl(8422 * b.r + 16515 * b.g + 3212 * b.b + 540672, 32768));
    }
    if (w & 1) {
        P p = px(w - 1);
        d[2 * w - 2] = int(128 + fl(dot(kCb, p) + 32768, 65536));
        d[2 * w - 1] = int(fl(16843 * p.r + 33030 * p.g + 6423 * p.b + 1081344, 65536));
    }
    return e;
}

// ---- the table -----
// Orders of the argument checks.
const Order kDstPlanesFirst{Chk::Src0, Chk::DstArr, Chk::Dst0, Chk::Dst1, Chk::Dst2, Chk::Size, Chk::DstSteps};
// The array pointer and destination are tested before the size, the plane pointers after it. A
// null plane together with width 0 must therefore report the size error, -6, and not the null
// pointer error, -8.
const Order kSizeThenSrc{Chk::SrcArr, Chk::Dst0, Chk::Size, Chk::Src0, Chk::Src1, Chk::Src2};

// -----------------------------------------------------------------------------

#define PACKED(fn) [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dst[0], c.dstStep[0], c.roi)); }
#define PLANAR(fn) [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dstArr(), c.dstSteps(), c.roi)); }
// Passes a single source step for all three planes, so an entry using this macro must set
// sharedSrcStep; otherwise the harness gives the planes different steps and the second and third
// would be read from wrong places. The lambdas capture nothing, which lets them convert to the
// plain function pointer in Op.
#define FROMPLANES(fn) [](const Call& c) { return int(fn(c.srcArr(), c.srcStep[0], c.dst[0], c.dstStep[0], c.roi)); }

// Every entry runs through the sweeps, the argument checks and the guard page test below, so
// adding a function here covers it there. After the name come row sizes of source and destination,
// the shared-step flags, smallest width and height, check order, call, model and status. The
// model's template arguments must match the pixel size and channel order of the function called.
const Op kEncoders[] = {
    {"vekiBGRToYCbCr422_8u_AC4C2R",
     {bytes4},
     {bytes2},
     false, false, 2, 1, kPacked,
     PACKED(vekiBGRToYCbCr422_8u_AC4C2R), perRow<modelLumaFirst<4, 2, false, 0x8000>>, statusOk},
    {"vekiBGRToYCbCr422_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 2, 1, kPacked,
     PACKED(vekiBGRToYCbCr422_8u_C3C2R), perRow<modelLumaFirst<3, 2, false, 0x2000>>, statusOk},
    {"vekiRGBToYCbCr422_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiRGBToYCbCr422_8u_C3C2R), perRow<modelLumaFirst<3, 0, false, 0x2000>>, statusOk},
    {"vekiRGBToYCrCb422_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiRGBToYCrCb422_8u_C3C2R), perRow<modelLumaFirst<3, 0, true, 0x2000>>, statusOk},
    {"vekiBGRToYCbCr422_8u_C3P3R",
     {bytes3},
     {bytes1, bytesHalf, bytesHalf},
     false, false, 2, 1, kDstPlanesFirst,
     PLANAR(vekiBGRToYCbCr422_8u_C3P3R), perRow<modelPlanar<3, 2, false>>, statusOk},
    {"vekiRGBToYCbCr422_8u_C3P3R",
     {bytes3},
     {bytes1, bytesHalf, bytesHalf},
     false, false, 2, 1, kDstPlanesFirst,
     PLANAR(vekiRGBToYCbCr422_8u_C3P3R), perRow<modelPlanar<3, 0, false>>, statusOk},
    {"vekiBGRToYCbCr422_8u_AC4P3R",
     {bytes4},
     {bytes1, bytesHalf, bytesHalf},
     false, false, 2, 1, kDstPlanesFirst,
     PLANAR(vekiBGRToYCbCr422_8u_AC4P3R), perRow<modelPlanar<4, 2, true>>, statusOk},
    {"vekiRGBToYCbCr422_8u_P3C2R",
     {bytes1, bytes1, bytes1},
     {bytes2},
     true, false, 1, 1, kSizeThenSrc,
     FROMPLANES(vekiRGBToYCbCr422_8u_P3C2R), perRow<modelFromPlanes<false>>, statusOk},
    {"vekiRGBToYCrCb422_8u_P3C2R",
     {bytes1, bytes1, bytes1},
     {bytes2},
     true, false, 1, 1, kSizeThenSrc,
     FROMPLANES(vekiRGBToYCrCb422_8u_P3C2R), perRow<modelFromPlanes<true>>, statusOk},
    {"vekiBGRToCbYCr422_709HDTV_8u_AC4C2R",
     {bytes4},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiBGRToCbYCr422_709HDTV_8u_AC4C2R), perRow<modelCbYCr<4, true>>, statusOk},
    {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiBGRToCbYCr422_709HDTV_8u_C3C2R), perRow<modelCbYCr<3, true>>, statusOk},
    {"vekiBGRToCbYCr422_8u_AC4C2R",
     {bytes4},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiBGRToCbYCr422_8u_AC4C2R), perRow<modelCbYCr<4, false>>, statusOk},
    {"vekiRGBToCbYCr422_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiRGBToCbYCr422_8u_C3C2R), perRow<modelFiltered>, statusOk},
    {"vekiRGBToCbYCr422Gamma_8u_C3C2R",
     {bytes3},
     {bytes2},
     false, false, 1, 1, kPacked,
     PACKED(vekiRGBToCbYCr422Gamma_8u_C3C2R), perRow<modelGamma>, statusOk},
};

const Op& enc(const std::string& name) {
    for (const Op& o : kEncoders)
        if (name == o.name) return o;
    // Throwing makes a mistyped name fail the test that asked for it instead of silently skipping
    // its cases.
    throw std::runtime_error("no encoder " + name);
}

// Converts one row of w pixels of one colour (R, G, B; AC4 alpha 0x33) and
// returns the bytes of every destination plane.
std::vector<std::vector<int>> encodeUniform(const Op& op, int w, P rgb) {
    Operand src(op.src, op.sharedSrcStep, w, 1, 3), dst(op.dst, op.sharedDstStep, w, 1, 4);
    const bool planes = op.src.size() == 3;
    // The row size for width 1 is the pixel size, 3 or 4 for packed sources.
    const int bpp = planes ? 1 : int(op.src[0](1));
    // Channel order comes from the function's name, so a packed entry whose source is BGR must
    // have those letters in it. Plane sources ignore this and are filled as R, G, B.
    const bool bgr = std::string(op.name).find("BGR") != std::string::npos;
    for (int x = 0; x < w; ++x) {
        if (planes) {
            src.img[0]->row(0)[x] = uint8_t(rgb.r), src.img[1]->row(0)[x] = uint8_t(rgb.g);
            src.img[2]->row(0)[x] = uint8_t(rgb.b);
        } else {
            uint8_t* q = src.img[0]->row(0) + bpp * x;
            q[0] = uint8_t(bgr ? rgb.b : rgb.r), q[1] = uint8_t(rgb.g), q[2] = uint8_t(bgr ? rgb.r : rgb.b);
            if (bpp == 4) q[3] = 0x33;
        }
    }
    Call c;
    for (size_t k = 0; k < src.img.size(); ++k) c.src[k] = src.img[k]->row(0), c.srcStep[k] = src.img[k]->step();
    for (size_t k = 0; k < dst.img.size(); ++k) c.dst[k] = dst.img[k]->row(0), c.dstStep[k] = dst.img[k]->step();
    c.roi = {w, 1};
    EXPECT_EQ(op.call(c), 0) << op.name;
    std::vector<std::vector<int>> out;
    // Copies exactly rowBytes() values, so the plane sizes are part of what callers compare: width
    // 3 in a planar layout yields three luma bytes and one byte in each chroma plane.
    for (auto& im : dst.img) out.emplace_back(im->row(0), im->row(0) + im->rowBytes());
    return out;
}

// ---- tests ----------------------------------------------------------------------------------

TEST(Encoders422, EveryColumnInItsForm) {
    uint32_t seed = 1;
    for (const Op& op : kEncoders)
        for (int w : widths())
            for (int h : {1, 2, 3}) {
                if (w < op.minWidth) continue;
                convertAndCheck(op, w, h, seed++);
                // The assertions inside convertAndCheck return from that routine alone, so the
                // loop has to look for a fatal failure itself or it would carry on through the
                // remaining sizes.
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Encoders422, NegativeAndZeroSteps) {
    uint32_t seed = 77;
    for (const Op& op : kEncoders)
        for (int w : {1, 2, 5, 33, 70})
            for (Walk sw : {Walk{-1}, Walk{0}, Walk{1}})
                for (Walk dw : {Walk{-1}, Walk{0}, Walk{1}}) {
                    if (w < op.minWidth) continue;
                    // With direction -1 the pointer starts at the last image row and the step is
                    // negative. With direction 0 the image has one row that all four region rows
                    // share, so the destination must end up holding the result of the last region
                    // row.
                    convertAndCheck(op, w, 4, seed++, sw, dw);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

TEST(Encoders422, ArgumentChecksInOrder) {
    for (const Op& op : kEncoders) checkOrder(op);
}

// The fourth byte of an AC4 source has no effect.
TEST(Encoders422, AlphaOfTheSourceIsIgnored) {
    for (const char* name : {"vekiBGRToYCbCr422_8u_AC4C2R", "vekiBGRToYCbCr422_8u_AC4P3R",
                             "vekiBGRToCbYCr422_709HDTV_8u_AC4C2R", "vekiBGRToCbYCr422_8u_AC4C2R"}) {
        const Op& op = enc(name);
        for (int w : {2, 17, 47}) {
            Operand src(op.src, false, w, 1, 9), d1(op.dst, false, w, 1, 10), d2(op.dst, false, w, 1, 10);
            src.img[0]->randomize(4);
            Call c;
            // The source step stays 0, which suffices because the region has a single row.
            c.src[0] = src.img[0]->row(0), c.roi = {w, 1};
            for (size_t k = 0; k < d1.img.size(); ++k) c.dst[k] = d1.img[k]->row(0), c.dstStep[k] = d1.img[k]->step();
            ASSERT_EQ(op.call(c), 0);
            // Flipping all bits guarantees that every fourth byte changes while the colours stay
            // put, so any dependence on it can show as a difference between the two outputs.
            for (int x = 0; x < w; ++x) src.img[0]->row(0)[4 * x + 3] ^= 0xFF;
            for (size_t k = 0; k < d2.img.size(); ++k) c.dst[k] = d2.img[k]->row(0);
            ASSERT_EQ(op.call(c), 0);
            for (size_t k = 0; k < d1.img.size(); ++k)
                EXPECT_EQ(0, std::memcmp(d1.img[k]->row(0), d2.img[k]->row(0), size_t(d1.img[k]->rowBytes())))
                    << name << " w=" << w;
        }
    }
}

struct Example {
    const char* fn;
    int w;
    P rgb;
    std::vector<std::vector<int>> bytes;  // per destination plane
};

TEST(Encoders422, ValuesOfTheDefinitions) {
    const P green{0, 255, 0}, red{255, 0, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, cyan{0, 255, 255},
        white{255, 255, 255}, black{0, 0, 0}, gray39{39, 39, 39};
    // These bytes are literals and do not pass through the models, so a wrong constant shared by
    // model and encoder would still show. Widths are picked to reach particular forms: 3 gives a
    // pair and a lone pixel, 12 splits a planar row at pixel 8.
    const std::vector<Example> examples = {
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, green, {{145, 54, 145, 34, 145, 53}}},
        {"vekiBGRToYCbCr422_8u_C3C2R", 3, green, {{145, 54, 145, 34, 145, 53}}},
        {"vekiBGRToYCbCr422_8u_AC4C2R", 3, green, {{145, 54, 145, 34, 145, 54}}},
        {"vekiRGBToYCrCb422_8u_C3C2R", 3, green, {{145, 34, 145, 54, 145, 34}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, red, {{82, 90, 82, 240, 82, 90}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, blue, {{41, 240, 41, 110, 41, 240}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, yellow, {{210, 16, 210, 146, 210, 16}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, white, {{235, 128, 235, 128, 235, 128}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, black, {{16, 128, 16, 128, 16, 128}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 3, gray39, {{49, 128, 49, 128, 50, 128}}},
        {"vekiRGBToYCbCr422_8u_C3C2R", 1, {117, 117, 117}, {{117, 128}}},
        // Planar, gray 39 at w = 12: block pixels 0..7, scalar 8..11 (C3); all scalar (AC4).
        {"vekiBGRToYCbCr422_8u_C3P3R",
         12,
         gray39,
         {{49, 49, 49, 49, 49, 49, 49, 49, 50, 50, 50, 50},
          {128, 128, 128, 128, 128, 128},
          {128, 128, 128, 128, 128, 128}}},
        {"vekiBGRToYCbCr422_8u_AC4P3R",
         12,
         gray39,
         {std::vector<int>(12, 50), std::vector<int>(6, 128), std::vector<int>(6, 128)}},
        {"vekiRGBToYCbCr422_8u_C3P3R", 3, {0, 0, 200}, {{36, 36, 36}, {215}, {113}}},
        {"vekiRGBToYCbCr422_8u_C3P3R", 4, {0, 0, 200}, {{36, 36, 36, 36}, {216, 216}, {114, 114}}},
        {"vekiRGBToYCbCr422_8u_C3P3R", 2, {1, 0, 0}, {{16, 16}, {127}, {128}}},
        // From planes: red pairs on both paths, width 1 is Y and C1 alone.
        {"vekiRGBToYCbCr422_8u_P3C2R", 6, red, {{82, 90, 82, 240, 82, 90, 82, 240, 82, 90, 82, 240}}},
        {"vekiRGBToYCrCb422_8u_P3C2R", 1, red, {{82, 240}}},
        {"vekiRGBToYCbCr422_8u_P3C2R", 1, red, {{82, 90}}},
        // 709HDTV: every byte within 1..254.
        {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", 3, red, {{98, 54, 254, 54, 98, 54}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_AC4C2R", 3, green, {{28, 182, 10, 182, 28, 182}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", 3, blue, {{254, 18, 116, 18, 254, 18}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", 3, yellow, {{1, 237, 140, 237, 1, 237}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", 3, cyan, {{158, 201, 1, 201, 158, 201}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", 3, white, {{128, 254, 128, 254, 128, 254}}},
        {"vekiBGRToCbYCr422_709HDTV_8u_AC4C2R", 3, black, {{128, 1, 128, 1, 128, 1}}},
        {"vekiBGRToCbYCr422_8u_AC4C2R", 3, red, {{90, 82, 240, 82, 90, 82}}},
        {"vekiBGRToCbYCr422_8u_AC4C2R", 3, yellow, {{16, 210, 146, 210, 16, 210}}},
        // Three-tap chroma: the neutral left neighbour pulls the first pair.
        {"vekiRGBToCbYCr422_8u_C3C2R", 1, red, {{90, 82}}},
        {"vekiRGBToCbYCr422_8u_C3C2R", 5, red, {{100, 82, 212, 82, 90, 82, 240, 82, 90, 82}}},
        {"vekiRGBToCbYCr422Gamma_8u_C3C2R", 5, red, {{100, 82, 212, 82, 90, 82, 240, 82, 90, 82}}},
        {"vekiRGBToCbYCr422Gamma_8u_C3C2R", 5, blue, {{212, 41, 114, 41, 240, 41, 110, 41, 240, 41}}},
        {"vekiRGBToCbYCr422Gamma_8u_C3C2R", 3, {100, 100, 100}, {{128, 153, 128, 153, 128, 153}}},
        {"vekiRGBToCbYCr422Gamma_8u_C3C2R", 2, {128, 128, 128}, {{128, 171, 128, 171}}},
    };
    for (const Example& ex : examples) {
        auto got = encodeUniform(enc(ex.fn), ex.w, ex.rgb);
        EXPECT_EQ(got, ex.bytes) << ex.fn << " w=" << ex.w << " (" << ex.rgb.r << "," << ex.rgb.g << "," << ex.rgb.b
                                 << ")";
    }
}

// The two 709HDTV luma forms: (29, 255, 0) gives 188 in a pair and 189 for
// a lone last pixel.
TEST(Encoders422, Hdtv709LumaForms) {
    for (const char* fn : {"vekiBGRToCbYCr422_709HDTV_8u_C3C2R", "vekiBGRToCbYCr422_709HDTV_8u_AC4C2R"}) {
        // In the pair form the floored terms 790 and 23337 plus 64 make 24191, just below 189 *
        // 128. The Q16 form reaches 12386369, just above 189 * 65536.
        auto d = encodeUniform(enc(fn), 3, {29, 255, 0})[0];
        EXPECT_EQ(d[1], 188) << fn;
        EXPECT_EQ(d[3], 188) << fn;
        EXPECT_EQ(d[5], 189) << fn;
    }
}

// The three-tap forms by their block boundary: (107, 0, 0) has luma 44 in
// the block form and 43 in the others; (0, 10, 190) shows the left tap the
// remainder takes from the last block pair.
TEST(Encoders422, FilteredChromaFormsByPosition) {
    const Op& op = enc("vekiRGBToCbYCr422_8u_C3C2R");
    for (int w : {15, 17, 19}) {
        auto d = encodeUniform(op, w, {107, 0, 0})[0];
        // The luma of pixel x is byte 2x + 1, for the lone last pixel too.
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(d[size_t(2 * x + 1)], x < 16 && w > 16 ? 44 : 43) << "w=" << w << " x=" << x;
        // The first pair sits nearer 128 than the 112 and 175 of later pairs because its left tap
        // is zero.
        EXPECT_EQ(d[0], 116);
        EXPECT_EQ(d[2], 163);
        for (int i = 1; i < w / 2; ++i) EXPECT_EQ(d[size_t(4 * i)], 112) << "w=" << w << " pair " << i;
        for (int i = 1; i < w / 2; ++i) EXPECT_EQ(d[size_t(4 * i + 2)], 175) << "w=" << w << " pair " << i;
        EXPECT_EQ(d[size_t(2 * w - 2)], 112);
    }
    auto d = encodeUniform(op, 18, {0, 10, 190})[0];
    // Width 18 makes nine pairs, eight in the block form and one remainder. The first is lower for
    // want of a left tap; the last is 208 because its sum, 13696979, falls 45 short of 209 *
    // 65536.
    const int cb[] = {188, 209, 209, 209, 209, 209, 209, 209, 208};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d[size_t(4 * i)], cb[i]) << "pair " << i;
        EXPECT_EQ(d[size_t(4 * i + 2)], i == 0 ? 115 : 111) << "pair " << i;
        EXPECT_EQ(d[size_t(4 * i + 1)], 40);
        EXPECT_EQ(d[size_t(4 * i + 3)], 40);
    }
}

// The two BT.601 luma forms on every colour: they disagree on 72,705, by
// one; every grey gives chroma 128 in all forms.
TEST(Encoders422, LumaFormsOnEveryColour) {
    using vek::sub::Rgb;
    int differ = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Rgb p{r, g, b};
                const int d = vek::sub::lumaT(p) - vek::sub::lumaQ16(p);
                if (d != 0) ++differ;
                ASSERT_LE(std::abs(d), 1);
            }
    EXPECT_EQ(differ, 72705);
    for (int v = 0; v < 256; ++v) {
        // s is the sum of two equal greys, as the pair forms expect. Flooring three products that
        // cancel exactly loses at most 2 in total, so form T divides at least 16446 by 128 and
        // still gives 128.
        const Rgb p{v, v, v}, s{2 * v, 2 * v, 2 * v};
        EXPECT_EQ(vek::sub::chromaT<1024>(s, vek::sub::kCb601), 128);
        EXPECT_EQ(vek::sub::chromaT<1024>(s, vek::sub::kCr601), 128);
        EXPECT_EQ(vek::sub::chromaQ16(p, vek::sub::kCb601, 0x8000), 128);
        EXPECT_EQ(vek::sub::chromaQ16Pair(s, vek::sub::kCr601, 16384), 128);
    }
}

// No 709HDTV byte is ever 0 or 255, in either form.
TEST(Encoders422, Hdtv709StaysWithin1To254) {
    using vek::sub::Rgb;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                // s mixes the channels into pair sums that need not come from two equal pixels,
                // yet its components stay within 0 to 510, the range two bytes can add up to. A
                // step of 5 reaches both 0 and 255 in each channel.
                const Rgb p{r, g, b}, s{r + 255 - g, g + 255 - b, b + r / 2};
                for (int v : {vek::sub::luma709Pair(p), vek::sub::luma709Q16(p), vek::sub::cb709Q16(p),
                              vek::sub::chroma709Pair<1024>(s, vek::sub::kCb709Pair),
                              vek::sub::chroma709Pair<1024>(s, vek::sub::kCr709Pair)})
                    ASSERT_TRUE(v >= 1 && v <= 254) << r << "," << g << "," << b;
            }
}

// Row ends at a guard page: the last pixel of the source and the last byte
// of the destination sit just before an inaccessible page.
TEST(Encoders422, RowsEndAtAGuardPage) {
    for (const Op& op : kEncoders)
        for (int w : {1, 2, 3, 7, 16, 33, 64}) {
            if (w < op.minWidth) continue;
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> s, d;
            Call c;
            for (size_t k = 0; k < op.src.size(); ++k) {
                s.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(op.src[k](w))));
                vektest::fillRandom(s.back()->data(), s.back()->size(), uint32_t(w + k));
                c.src[k] = s.back()->data();
            }
            for (size_t k = 0; k < op.dst.size(); ++k) {
                // A plane of zero bytes still gets a one-byte buffer, so its pointer is valid and
                // not null.
                d.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(std::max<int64_t>(op.dst[k](w), 1))));
                c.dst[k] = d.back()->data();
            }
            c.roi = {w, 1};
            // The status is all that is compared here; an access past a row's end faults on the
            // inaccessible page. Steps remain 0 since there is one row, and the vectors keep the
            // buffers alive through the call.
            EXPECT_EQ(op.call(c), 0) << op.name << " w=" << w;
        }
}

// Rows more than 2 GiB apart.
TEST(Encoders422, RowsFarApart) {
    const int64_t gap = (int64_t(1) << 31) + 4096;
    vektest::SparseBuffer buf(size_t(2 * gap + 4096));
    if (!buf.ok()) GTEST_SKIP() << "no address space";
    const Op& op = enc("vekiRGBToYCbCr422_8u_C3C2R");
    // Three rows a step of just over 2^30 apart: the offset of the last row
    // passes 2^31.
    const int32_t step = int32_t(gap / 2);
    // The space is sparse, so each range must be made usable before it is touched: 256 bytes for
    // every source row, and 256 more at 2048 past it for the destination row.
    buf.ensure(0, 256), buf.ensure(size_t(step), 256), buf.ensure(size_t(2 * int64_t(step)), 256);
    buf.ensure(size_t(2048), 256), buf.ensure(size_t(step) + 2048, 256),
        buf.ensure(size_t(2 * int64_t(step)) + 2048, 256);
    uint8_t* base = buf.data();
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 30; ++i) base[int64_t(y) * step + i] = uint8_t(40 * y + i);
    // Rows start at 0, 40 and 80, so reading from a wrong row changes the output. Thirty bytes are
    // the ten three-byte pixels of the region.
    Call c;
    c.src[0] = base, c.srcStep[0] = step, c.dst[0] = base + 2048, c.dstStep[0] = step, c.roi = {10, 3};
    ASSERT_EQ(op.call(c), 0);
    for (int y = 0; y < 3; ++y) {
        // The model runs on one row at a time, at an address computed in 64 bits, so the expected
        // bytes do not depend on how the encoder forms its row offsets.
        const ExpectedImage e = op.model({{base + int64_t(y) * step}}, 10, 1, 0);
        for (int x = 0; x < 20; ++x) ASSERT_EQ(base[int64_t(y) * step + 2048 + x], e[0][0][size_t(x)]) << y << " " << x;
    }
}

}  // namespace
