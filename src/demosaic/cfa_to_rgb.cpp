// Edge-directed demosaicing of 8u and 16u Bayer images to R, G, B.
//
// Pixels at least two pixels inside every image edge (the interior) take the
// edge-directed rules: a green site averages its row and column neighbours
// by colour, a red or blue site averages its diagonals for the opposite
// colour, and its green follows the flatter of the row and the column (the
// four-sample mean on a tie).  Pixels in the two outermost rows and columns
// take bilinear means over neighbours reflected about the edge pixel.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>

#include "bayer.h"
#include "cfa_edge.h"
#include "demosaic_vec.h"
#include "implementations.h"

#define VEK_DEMOSAIC_INLINE __attribute__((always_inline))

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
// One row of the interior, a vector of samples at a time, one pixel per lane,
// in lanes of the sample width: both site rules for every lane, chosen by
// column parity (even columns local pattern lpEven).  Two-sample means are the
// rounding average; a four-sample mean (a + b + c + d + 2) >> 2 is built from
// the two halves' floors h1 = (a + b) >> 1, h2 = (c + d) >> 1 as the rounding
// average of h1 and h2, plus one where both halves were odd and h1 + h2 is
// even.  Whole vectors load and store directly; the last partial one reads
// and writes exactly its pixels.  rows[dy + 2]: the source row dy rows away
// at the row's first pixel; without `edge` (the border rows) the green of red
// and blue sites is the mean of four, and only rows and columns -1..1 are
// read.
template <bool edge, class T>
void cfaRowVector(const SamplePtr<const T> (&rows)[5], ptrdiff_t width, int32_t lpEven, SamplePtr<T> drow) {
    using N = typename dv::Lanes<T>::Narrow;
    constexpr ptrdiff_t L = N::lanes;
    const v::Mask<N> even = dv::evenLanes<N>();
    const N one = v::set1<N>(1);
    auto mean4 = [&](N a, N b, N c, N d, N ab, N cd) VEK_DEMOSAIC_INLINE {  // ab, cd: avg(a, b), avg(c, d)
        const N xa = a ^ b, xc = c ^ d;
        const N h1 = ab - (xa & one), h2 = cd - (xc & one);
        return v::avg(h1, h2) + v::andNot(xa & xc & one, h1 ^ h2);
    };
    // Output channel k of the even (e) and odd (o) lanes: 0 the centre, 1 the
    // site's green, 2 the opposite colour, 3 the row mean, 4 the column mean;
    // fixed when compiled, one loop per local pattern of the even lanes.
    static constexpr int kRoles[4][3] = {{2, 1, 0}, {0, 1, 2}, {4, 0, 3}, {3, 0, 4}};  // BGGR, RGGB, GBRG, GRBG
    // The row addresses held here, so that no store to the destination can
    // be taken to change them.
    const SamplePtr<const T> rw[5] = {rows[0], rows[1], rows[2], rows[3], rows[4]};
    // One vector of pixels from column x0, whose local pattern is lpe.
    auto block = [&]<int32_t lpe>(ptrdiff_t x0, ptrdiff_t n, auto ld) VEK_DEMOSAIC_INLINE {
            constexpr int e0 = kRoles[lpe][0], e1 = kRoles[lpe][1], e2 = kRoles[lpe][2];
            constexpr int o0 = kRoles[lpe ^ 2][0], o1 = kRoles[lpe ^ 2][1], o2 = kRoles[lpe ^ 2][2];
            const SamplePtr<const T> pu = rw[1] + x0, p = rw[2] + x0, pd = rw[3] + x0;
            const N c = ld(p, n), l = ld(p - 1, n), r = ld(p + 1, n), u = ld(pu, n), d = ld(pd, n);
            const N horiz = v::avg(l, r), vert = v::avg(u, d);
            const N ul = ld(pu - 1, n), ur = ld(pu + 1, n), dl = ld(pd - 1, n), dr = ld(pd + 1, n);
            const N opposite = mean4(ul, ur, dl, dr, v::avg(ul, ur), v::avg(dl, dr));
            N g;
            if constexpr (edge) {
                const N l2 = ld(p - 2, n), r2 = ld(p + 2, n), u2 = ld(rw[0] + x0, n), d2 = ld(rw[4] + x0, n);
                const N dH = v::subSat(l2, r2) | v::subSat(r2, l2), dV = v::subSat(u2, d2) | v::subSat(d2, u2);
                const N mx = v::max(dH, dV);
                // dH < dV: the row mean; dV < dH: the column mean; a tie: the mean of four.
                g = v::select(v::eq(mx, dH), v::select(v::eq(mx, dV), mean4(l, r, u, d, horiz, vert), vert), horiz);
            } else {
                g = mean4(l, r, u, d, horiz, vert);
            }
            const N val[5] = {c, g, opposite, horiz, vert};
            const N out[3] = {v::select(even, val[e0], val[o0]), v::select(even, val[e1], val[o1]),
                              v::select(even, val[e2], val[o2])};
            if (n == L)
                v::storeInterleaved<3>(drow + 3 * x0, out);
            else
                v::storeInterleavedN<3>(drow + 3 * x0, n, out);
    };
    auto run = [&]<int32_t lpe>() VEK_DEMOSAIC_INLINE {
        if (width < L) {
            block.template operator()<lpe>(
                0, width, [](SamplePtr<const T> q, ptrdiff_t n) VEK_DEMOSAIC_INLINE { return v::loadN<N>(q, n); });
            return;
        }
        // Whole vectors; the last partial one is the whole vector from the
        // last even column that keeps it inside the row: its first pixels are
        // written again, with the same values, and it reads no column the row
        // does not read.  Where that leaves the last pixel, the pixel form
        // takes it.
        const ptrdiff_t xe = (width - L) & ~ptrdiff_t(1);
        for (ptrdiff_t xs = 0;; xs += L) {
            const ptrdiff_t x0 = std::min(xs, xe);
            block.template operator()<lpe>(x0, L, [](SamplePtr<const T> q, ptrdiff_t) VEK_DEMOSAIC_INLINE {
                return v::load<N>(q);
            });
            if (x0 == xe) break;
        }
        if (xe + L < width) {
            const ptrdiff_t c = width - 1;  // an even column
            // Copies of the row addresses, so that the ones held above stay
            // out of reach of the destination stores.
            const SamplePtr<const T> q[5] = {rw[0] + c, rw[1] + c, rw[2] + c, rw[3] + c, rw[4] + c};
            auto sample = [q](int dx, int dy) { return uint32_t(q[dy + 2][dx]); };
            cfaPixel<edge, T>(sample, lpe, drow + 3 * c);
        }
    };
    switch (lpEven) {
        case vekBayerPatternBGGR: run.template operator()<vekBayerPatternBGGR>(); break;
        case vekBayerPatternRGGB: run.template operator()<vekBayerPatternRGGB>(); break;
        case vekBayerPatternGBRG: run.template operator()<vekBayerPatternGBRG>(); break;
        default: run.template operator()<vekBayerPatternGRBG>(); break;
    }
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
        const SamplePtr<const T> rows[5] = {srow - 2 * ss, srow - ss, srow, srow + ss, srow + 2 * ss};
        cfaRowVector<true>(rows, width, localPattern(layout, 0, r), drow);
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
// The rows pass when `rows`; the columns pass for the rows rFrom .. rTo of
// the interior rows.
template <class T>
void cfaBorderPart(SamplePtr<const T> pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi, SamplePtr<T> pDst,
                   int32_t dstStep, int32_t pattern, bool rows, int32_t rFrom, int32_t rTo) {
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
        int32_t c = x;
#if VEK_VEC
        // Columns 1 .. W-2 read no column outside the image: the vector form
        // over the rows reflected about the edge.
        const int32_t v0 = std::max(x, 1), v1 = std::min(xe, W - 1);
        if (v1 > v0) {
            for (; c < v0; ++c) pixel(c, r);
            auto at = [&](int dy) {
                int32_t rr = r + dy;
                if (rr < 0) rr = -rr;
                if (rr >= H) rr = 2 * (H - 1) - rr;
                return pSrc + (ptrdiff_t(rr) * ss + v0);
            };
            const SamplePtr<const T> rows[5] = {at(-1), at(-1), at(0), at(1), at(1)};
            cfaRowVector<false>(rows, v1 - v0, localPattern(pattern, v0, r),
                                pDst + (ptrdiff_t(r - y) * ds + 3 * ptrdiff_t(v0 - x)));
            c = v1;
        }
#endif
        for (; c < xe; ++c) pixel(c, r);
    };
    const int32_t r0 = std::max({y, 2, rFrom}), r1 = std::min({ye - 1, H - 3, rTo});
    auto column = [&](int32_t c) {
        // Rows 2 .. H-3 need no reflection: only the neighbouring columns do.
        int32_t cm = c - 1, cp = c + 1;
        if (cm < 0) cm = -cm;
        if (cp >= W) cp = 2 * (W - 1) - cp;
        for (int32_t r = r0; r <= r1; ++r) {
            const SamplePtr<const T> p = pSrc + ptrdiff_t(r) * ss;
            auto s = [&](int dx, int dy) { return uint32_t(p[dy * ss + (dx < 0 ? cm : dx > 0 ? cp : c)]); };
            cfaPixel<false>(s, localPattern(pattern, c, r), pDst + (ptrdiff_t(r - y) * ds + 3 * ptrdiff_t(c - x)));
        }
    };
    if (rows) {
        if (y == 0) row(0);
        if (H >= 3 && (y == 1 || (y == 0 && roi.height >= 2))) row(1);
        if (H >= 3 && y <= H - 2 && ye >= H - 1) row(H - 2);
        if (ye == H) row(H - 1);
    }
    if (x == 0) column(0);
    if (W >= 3 && (x == 1 || (x == 0 && roi.width >= 2))) column(1);
    if (W >= 3 && x <= W - 2 && xe >= W - 1) column(W - 2);
    if (xe == W) column(W - 1);
}

// Every pixel of the clipped rectangle in the two outermost rows and columns.
template <class T>
void cfaBorder(SamplePtr<const T> pSrc, int32_t W, int32_t H, int32_t srcStep, vekiRoiRect roi, SamplePtr<T> pDst,
               int32_t dstStep, int32_t pattern) {
    cfaBorderPart(pSrc, W, H, srcStep, roi, pDst, dstStep, pattern, true, INT32_MIN, INT32_MAX);
}

// ---- entry -----------------------------------------------------------------
template <class T>
using CfaInteriorKernel = std::conditional_t<sizeof(T) == 1, CfaInteriorFn8u, CfaInteriorFn16u>;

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
    const int32_t x0 = std::max(roi.x, 2), y0 = std::max(roi.y, 2);
    const int32_t x1 = std::min(roi.x + roi.width - 1, W - 3);
    const int32_t y1 = std::min(roi.y + roi.height - 1, H - 3);
    const int32_t iw = x1 - x0 + 1, ih = y1 - y0 + 1;
    if (iw < 1 || ih < 1) {
        cfaBorder(src, W, H, srcStep, roi, dst, dstStep, pattern);
        return vekStatusOk;
    }
    cfaBorderPart(src, W, H, srcStep, roi, dst, dstStep, pattern, true, 1, 0);
    // The interior in bands of an even number of rows (each band's first
    // pixel has the layout of the first), each followed by the border
    // columns of its rows while those rows are still in the cache.
    constexpr int32_t kBand = 16;
    const CfaInteriorKernel<T> kernel = kernels[localPattern(pattern, x0, y0)];
    for (int32_t b = 0; b < ih; b += kBand) {
        const int32_t bh = std::min(kBand, ih - b);
        const SamplePtr<const T> s0 = src + (ptrdiff_t(y0 + b) * srcStep + x0);
        const SamplePtr<T> d0 = dst + (ptrdiff_t(y0 + b - roi.y) * dstStep + 3 * ptrdiff_t(x0 - roi.x));
        if constexpr (sizeof(T) == 1)
            kernel(s0.bytes(), srcStep, iw, bh, d0.bytes(), dstStep);
        else
            kernel(s0, srcStep, iw, bh, d0, dstStep);
        cfaBorderPart(src, W, H, srcStep, roi, dst, dstStep, pattern, false, y0 + b, y0 + b + bh - 1);
    }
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
