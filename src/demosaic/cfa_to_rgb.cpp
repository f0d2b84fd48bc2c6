// Edge-directed demosaicing of 8u and 16u Bayer images to R, G, B.
//
// Pixels at least two pixels inside every image edge (the interior) take the
// edge-directed rules: a green site averages its row and column neighbours
// by colour, a red or blue site averages its diagonals for the opposite
// colour, and its green follows the flatter of the row and the column (the
// four-sample mean on a tie).  Pixels in the two outermost rows and columns
// take bilinear means over neighbours reflected about the edge pixel.
#include <algorithm>
#include <cstddef>

#include "bayer.h"
#include "cfa_edge.h"
#include "demosaic_vec.h"
#include "implementations.h"

namespace vek {
namespace {

// ---- per-pixel forms -------------------------------------------------------
inline uint32_t mean2(uint32_t a, uint32_t b) { return (a + b + 1) >> 1; }
inline uint32_t mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a + b + c + d + 2) >> 2;  // one sum, never two averages
}

template <class T>
inline void storeRgb(SamplePtr<T> d, uint32_t r, uint32_t g, uint32_t b) {
    d.store(0, T(r));
    d.store(1, T(g));
    d.store(2, T(b));
}

// One pixel from its 5x5 neighbourhood: s(dx, dy) reads the sample dx columns
// right and dy rows below it.  `edge` chooses the edge-directed green of red
// and blue sites; without it the green is the four-sample mean (the border).
template <bool edge, class T, class S>
inline void cfaPixel(S s, int32_t lp, SamplePtr<T> d) {
    const uint32_t c = s(0, 0);
    if (isGreenSite(lp)) {
        const uint32_t horiz = mean2(s(-1, 0), s(1, 0));
        const uint32_t vert = mean2(s(0, -1), s(0, 1));
        // Local pattern 2: blue left and right; 3: red left and right.
        if (lp == vekBayerPatternGBRG) storeRgb(d, vert, c, horiz);
        else storeRgb(d, horiz, c, vert);
        return;
    }
    const uint32_t opposite = mean4(s(-1, -1), s(1, -1), s(-1, 1), s(1, 1));
    const uint32_t l = s(-1, 0), r = s(1, 0), u = s(0, -1), dn = s(0, 1);
    uint32_t g;
    if constexpr (edge) {
        const int32_t dH = std::abs(int32_t(s(-2, 0)) - int32_t(s(2, 0)));
        const int32_t dV = std::abs(int32_t(s(0, -2)) - int32_t(s(0, 2)));
        g = dH < dV ? mean2(l, r) : dV < dH ? mean2(u, dn) : mean4(l, r, u, dn);
    } else {
        g = mean4(l, r, u, dn);
    }
    if (lp == vekBayerPatternRGGB) storeRgb(d, c, g, opposite);
    else storeRgb(d, opposite, g, c);
}

// ---- interior kernels ------------------------------------------------------
#if VEK_VEC
// One row of the interior, a vector of samples at a time, one pixel per lane:
// both site rules for every lane, chosen by column parity (even columns local
// pattern lpEven).  Two-sample means are the rounding average, differences
// two saturating subtractions joined by OR; four-sample means add in lanes of
// twice the width.
template <class T>
void cfaInteriorRowVector(SamplePtr<const T> srow, ptrdiff_t ss, ptrdiff_t width, int32_t lpEven, SamplePtr<T> drow) {
    using N = typename dv::Lanes<T>::Narrow;
    using W = dv::Wide<T>;
    const v::Mask<N> even = dv::evenLanes<N>();
    const W two = v::set1<W>(2);
    auto mean4 = [&](N a, N b, N c, N d) {
        const W lo = v::widenLo(a) + v::widenLo(b) + v::widenLo(c) + v::widenLo(d) + two;
        const W hi = v::widenHi(a) + v::widenHi(b) + v::widenHi(c) + v::widenHi(d) + two;
        return v::narrowTrunc<N>(v::shr<2>(lo), v::shr<2>(hi));
    };
    auto absDiff = [](N a, N b) { return v::subSat(a, b) | v::subSat(b, a); };
    v::forEachVector<N>(0, width, [&](ptrdiff_t x0, ptrdiff_t n) {
        auto ld = [&](int dx, int dy) { return v::loadN<N>(srow + dy * ss + x0 + dx, n); };
        const N c = ld(0, 0), l = ld(-1, 0), r = ld(1, 0), u = ld(0, -1), d = ld(0, 1);
        const N horiz = v::avg(l, r), vert = v::avg(u, d);
        const N opposite = mean4(ld(-1, -1), ld(1, -1), ld(-1, 1), ld(1, 1));
        const N dH = absDiff(ld(-2, 0), ld(2, 0)), dV = absDiff(ld(0, -2), ld(0, 2));
        const N g = v::select(v::lt(dH, dV), horiz, v::select(v::lt(dV, dH), vert, mean4(l, r, u, d)));
        auto rgb = [&](int32_t lp, N o[3]) {
            switch (lp) {
                case vekBayerPatternBGGR: o[0] = opposite, o[1] = g, o[2] = c; break;
                case vekBayerPatternRGGB: o[0] = c, o[1] = g, o[2] = opposite; break;
                case vekBayerPatternGBRG: o[0] = vert, o[1] = c, o[2] = horiz; break;
                default: o[0] = horiz, o[1] = c, o[2] = vert; break;
            }
        };
        N e[3], o[3], out[3];
        rgb(lpEven, e);
        rgb(lpEven ^ 2, o);
        for (int k = 0; k < 3; ++k) out[k] = v::select(even, e[k], o[k]);
        v::storeInterleavedN<3>(drow + 3 * x0, n, out);
    });
}
#endif

// Row by row, each pixel from the source samples around it; the layout of
// pixel (0, 0) fixes every site's colour.
template <class T, int32_t layout>
void cfaInterior(SamplePtr<const T> pSrc, int32_t srcStep, int32_t width, int32_t height, SamplePtr<T> pDst,
                 int32_t dstStep) {
    const ptrdiff_t ss = srcStep, ds = dstStep;
    for (ptrdiff_t r = 0; r < height; ++r) {
        const SamplePtr<const T> srow = pSrc + r * ss;
        const SamplePtr<T> drow = pDst + r * ds;
#if VEK_VEC
        cfaInteriorRowVector(srow, ss, width, localPattern(layout, 0, r), drow);
#else
        for (ptrdiff_t c = 0; c < width; ++c) {
            const SamplePtr<const T> p = srow + c;
            auto s = [p, ss](int dx, int dy) { return uint32_t(p[dy * ss + dx]); };
            cfaPixel<true>(s, localPattern(layout, c, r), drow + 3 * c);
        }
#endif
    }
}

// ---- border pass -----------------------------------------------------------
template <class T>
void cfaBorder(SamplePtr<const T> pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi, SamplePtr<T> pDst,
               int32_t dstStep, int32_t pattern) {
    const ptrdiff_t ss = srcStep, ds = dstStep;
    const int32_t x = roi.x, y = roi.y, xe = roi.x + roi.width, ye = roi.y + roi.height;
    auto pixel = [&](int32_t c, int32_t r) {
        // One step outside the image reads the pixel one step inside.
        auto s = [&](int dx, int dy) {
            int32_t cc = c + dx, rr = r + dy;
            if (cc < 0) cc = -cc;
            if (cc >= W) cc = 2 * (W - 1) - cc;
            if (rr < 0) rr = -rr;
            if (rr >= H) rr = 2 * (H - 1) - rr;
            return uint32_t(pSrc[rr * ss + cc]);
        };
        cfaPixel<false>(s, localPattern(pattern, c, r), pDst + ptrdiff_t(r - y) * ds + 3 * ptrdiff_t(c - x));
    };
    auto row = [&](int32_t r) {
        for (int32_t c = x; c < xe; ++c) pixel(c, r);
    };
    const int32_t r0 = std::max(y, 2), r1 = std::min(ye - 1, H - 3);
    auto column = [&](int32_t c) {
        for (int32_t r = r0; r <= r1; ++r) pixel(c, r);
    };
    if (y == 0) row(0);
    if (H >= 3 && (y == 1 || (y == 0 && roi.height >= 2))) row(1);
    if (x == 0) column(0);
    if (W >= 3 && (x == 1 || (x == 0 && roi.width >= 2))) column(1);
    if (W >= 3 && x <= W - 2 && xe >= W - 1) column(W - 2);
    if (xe == W) column(W - 1);
    if (H >= 3 && y <= H - 2 && ye >= H - 1) row(H - 2);
    if (ye == H) row(H - 1);
}

// ---- entry -----------------------------------------------------------------
template <class T, class Kernels>
vekStatus cfaToRgb(const T* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                   T* pDst, int32_t dstStep, int32_t pattern, const Kernels& kernels) {
    if (pSrc == nullptr || pDst == nullptr || srcRoi == nullptr) return vekStatusNullPointer;
    const int32_t W = srcSize.width, H = srcSize.height;
    if (W < 2 || H < 2) return vekStatusBadSize;
    if (badPattern(pattern)) return vekStatusBadArgument;
    if constexpr (sizeof(T) == 2) {
        srcStep >>= 1;  // an odd byte step drops its last byte
        dstStep >>= 1;
    }
    vekiRoiRect roi = *srcRoi;
    if (int64_t(roi.x) + roi.width > W) roi.width = W - roi.x;
    if (int64_t(roi.y) + roi.height > H) roi.height = H - roi.y;
    if (roi.x < 0 || roi.y < 0 || roi.x >= W || roi.y >= H) return vekStatusBadSize;
    if (roi.width < 1 || roi.height < 1) return vekStatusOk;

    const SamplePtr<const T> src = samples(pSrc);
    const SamplePtr<T> dst = samples(pDst);
    cfaBorder(src, W, H, srcStep, roi, dst, dstStep, pattern);

    const int32_t x0 = std::max(roi.x, 2), y0 = std::max(roi.y, 2);
    const int32_t x1 = std::min(roi.x + roi.width - 1, W - 3);
    const int32_t y1 = std::min(roi.y + roi.height - 1, H - 3);
    const int32_t iw = x1 - x0 + 1, ih = y1 - y0 + 1;
    if (iw < 1 || ih < 1) return vekStatusOk;
    const SamplePtr<const T> s0 = src + (ptrdiff_t(y0) * srcStep + x0);
    const SamplePtr<T> d0 = dst + (ptrdiff_t(y0 - roi.y) * dstStep + 3 * ptrdiff_t(x0 - roi.x));
    if constexpr (sizeof(T) == 1)
        kernels[localPattern(pattern, x0, y0)](s0.bytes(), srcStep, iw, ih, d0.bytes(), dstStep);
    else
        kernels[localPattern(pattern, x0, y0)](s0, srcStep, iw, ih, d0, dstStep);
    return vekStatusOk;
}

}  // namespace

void vekCfaBorder_8u(const uint8_t* pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi,
                     uint8_t* pDst, int32_t dstStep, int32_t pattern) {
    cfaBorder(samples(pSrc), W, H, srcStep, roi, samples(pDst), dstStep, pattern);
}
void vekCfaBorder_16u(SamplePtr<const uint16_t> pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi,
                      SamplePtr<uint16_t> pDst, int32_t dstStep, int32_t pattern) {
    cfaBorder(pSrc, W, H, srcStep, roi, pDst, dstStep, pattern);
}

#define VEK_CFA_INTERIOR(type, T, Src, Dst, name, code)                                            \
    void vekCfaInterior_##type##_##name(Src pSrc, int32_t srcStep, int32_t width, int32_t height, \
                                        Dst pDst, int32_t dstStep) {                              \
        cfaInterior<T, code>(samples(pSrc), srcStep, width, height, samples(pDst), dstStep);       \
    }
#define VEK_CFA_INTERIOR_8U(name, code) VEK_CFA_INTERIOR(8u, uint8_t, const uint8_t*, uint8_t*, name, code)
#define VEK_CFA_INTERIOR_16U(name, code) \
    VEK_CFA_INTERIOR(16u, uint16_t, SamplePtr<const uint16_t>, SamplePtr<uint16_t>, name, code)
VEK_CFA_INTERIOR_8U(BGGR, vekBayerPatternBGGR)
VEK_CFA_INTERIOR_8U(RGGB, vekBayerPatternRGGB)
VEK_CFA_INTERIOR_8U(GBRG, vekBayerPatternGBRG)
VEK_CFA_INTERIOR_8U(GRBG, vekBayerPatternGRBG)
VEK_CFA_INTERIOR_16U(BGGR, vekBayerPatternBGGR)
VEK_CFA_INTERIOR_16U(RGGB, vekBayerPatternRGGB)
VEK_CFA_INTERIOR_16U(GBRG, vekBayerPatternGBRG)
VEK_CFA_INTERIOR_16U(GRBG, vekBayerPatternGRBG)
#undef VEK_CFA_INTERIOR_8U
#undef VEK_CFA_INTERIOR_16U
#undef VEK_CFA_INTERIOR

const CfaInteriorFn8u kCfaInterior8u[4] = {vekCfaInterior_8u_BGGR, vekCfaInterior_8u_RGGB,
                                           vekCfaInterior_8u_GBRG, vekCfaInterior_8u_GRBG};
const CfaInteriorFn16u kCfaInterior16u[4] = {vekCfaInterior_16u_BGGR, vekCfaInterior_16u_RGGB,
                                             vekCfaInterior_16u_GBRG, vekCfaInterior_16u_GRBG};

vekStatus vekiCFAToRGB_8u_C1C3R(const uint8_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiBayerPattern pattern) {
    return cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, pattern, kCfaInterior8u);
}

vekStatus vekiCFAToRGB_16u_C1C3R(const uint16_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                 int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                 vekiBayerPattern pattern) {
    return cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, pattern, kCfaInterior16u);
}

}  // namespace vek
