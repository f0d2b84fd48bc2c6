// 4:2:0 (three planes, or a luma plane and a plane of chroma pairs) and
// 4:1:1 (three planes) to interleaved RGB and BGR, three or four bytes a
// pixel.  Chroma is replicated over its block, except in the filtered
// decoder, which interpolates it horizontally.
//
// Each row pair is cut by column; which form a pixel takes is part of the
// results:
// - inline three-plane, two-plane: wide pairs below 16*floor(P/16), then 8
//   narrow pairs when P mod 16 >= 8, then the pair tail (32-bit form);
// - the RGBA row pair: rounded Q4 for 4*floor(n/4) pairs, then Q16 set A;
//   the BGRA row pair: folded Q3 throughout;
// - filtered: truncating Q3 below pixel 16*floor(m/8), then Q12;
// - 4:1:1: rounded Q3 below 4*floor(w/4), the last w mod 4 pixels Q16 set C
//   with the row's last sample.
// A last odd column or row of a 4:2:0 region is left untouched.
#include "subsampled/decode_forms.h"
#include "subsampled/ycbcr420_kernels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::RgbOut;
using Form = RgbOut (*)(int Y, int Cb, int Cr);

template <int Bpp, bool Bgr>
inline void put(uint8_t* d, ptrdiff_t x, RgbOut v, uint8_t alpha) {
    uint8_t* q = d + Bpp * x;
    q[0] = Bgr ? v.b : v.r;
    q[1] = v.g;
    q[2] = Bgr ? v.r : v.b;
    if constexpr (Bpp == 4) q[3] = alpha;
}

// Chroma of pair k: two planes, or one plane of pairs (CbFirst: Cb, Cr).
// In the vector build, load() gives the Cb and Cr of the pairs of pixels x0
// .. x0 + n - 1 (n even), pair i in 16-bit lane i.
struct ChromaPlanes {
    const uint8_t *cb, *cr;
    ptrdiff_t samples;  // of each chroma row
    int getCb(ptrdiff_t k) const { return cb[k]; }
    int getCr(ptrdiff_t k) const { return cr[k]; }
#if VEK_VEC
    [[gnu::always_inline]] void load(ptrdiff_t x0, ptrdiff_t n, v::I16& b, v::I16& r) const {
        const ptrdiff_t k = x0 / 2, avail = samples - k;
        b = v::reinterpret<v::I16>(v::widenLo(sub::loadRowBytes(cb + k, n / 2, avail)));
        r = v::reinterpret<v::I16>(v::widenLo(sub::loadRowBytes(cr + k, n / 2, avail)));
    }
#endif
};
template <bool CbFirst>
struct ChromaPairs {
    const uint8_t* p;
    ptrdiff_t pairs;  // of each chroma row
    int getCb(ptrdiff_t k) const { return p[2 * k + (CbFirst ? 0 : 1)]; }
    int getCr(ptrdiff_t k) const { return p[2 * k + (CbFirst ? 1 : 0)]; }
#if VEK_VEC
    [[gnu::always_inline]] void load(ptrdiff_t x0, ptrdiff_t n, v::I16& b, v::I16& r) const {
        const v::U16 w = v::reinterpret<v::U16>(sub::loadRowBytes(p + x0, n, 2 * pairs - x0));
        const v::I16 first = v::reinterpret<v::I16>(v::bitAnd(w, v::set1<v::U16>(0xFF))),
                     second = v::reinterpret<v::I16>(v::shr<8>(w));
        b = CbFirst ? first : second;
        r = CbFirst ? second : first;
    }
#endif
};

struct RowPair {
    const uint8_t *y0, *y1;
    uint8_t *d0, *d1;
};

template <Form f, int Bpp, bool Bgr, class C>
inline void pairOf(const RowPair& r, const C& c, ptrdiff_t k, uint8_t alpha) {
    const int cb = c.getCb(k), cr = c.getCr(k);
    put<Bpp, Bgr>(r.d0, 2 * k, f(r.y0[2 * k], cb, cr), alpha);
    put<Bpp, Bgr>(r.d0, 2 * k + 1, f(r.y0[2 * k + 1], cb, cr), alpha);
    put<Bpp, Bgr>(r.d1, 2 * k, f(r.y1[2 * k], cb, cr), alpha);
    put<Bpp, Bgr>(r.d1, 2 * k + 1, f(r.y1[2 * k + 1], cb, cr), alpha);
}

#if VEK_VEC
// Pixels per chunk of a row pair: a multiple of every vector width.
constexpr ptrdiff_t kPairChunk = 2048;

// Pixels from .. to - 1 of both rows by the vector twin of f (from and to
// even); the chroma terms of a pass serve both pixels of each pair.  Each
// row takes its own sweep: from memory, one destination stream at a time
// runs faster than two.  Three-byte pixels go chunk by chunk: one sweep
// computes the chroma terms of the chunk's pairs into a stack buffer, which
// both row sweeps read.  Four-byte rows compute the terms again in each
// sweep: there the buffer's stores, queued behind those of the destination,
// cost more from memory than they save.
template <Form f, int Bpp, bool Bgr, class C>
void vecPixels(const RowPair& r, const C& c, ptrdiff_t from, ptrdiff_t to, uint8_t alpha) {
    if constexpr (Bpp == 3) {
        // Three vectors of terms for each vector of pixels, L bytes each;
        // moved with unaligned loads and stores, as the stack need not be
        // aligned to the vector size.
        constexpr ptrdiff_t L = v::U8::lanes;
        uint8_t terms[3 * kPairChunk];
        for (ptrdiff_t c0 = from; c0 < to; c0 += kPairChunk) {
            const ptrdiff_t c1 = to - c0 < kPairChunk ? to : c0 + kPairChunk;
            v::forEachVector<v::U8>(c0, c1, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
                v::I16 cb, cr;
                c.load(x0, n, cb, cr);
                const sub::RgbV t = sub::SplitTwin<f>::terms(cb, cr);
                uint8_t* q = terms + 3 * (x0 - c0);
                v::store(q, t.r);
                v::store(q + L, t.g);
                v::store(q + 2 * L, t.b);
            });
            for (int row = 0; row < 2; ++row) {
                const uint8_t* y = row ? r.y1 : r.y0;
                uint8_t* d = row ? r.d1 : r.d0;
                v::forEachVector<v::U8>(c0, c1, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
                    const uint8_t* q = terms + 3 * (x0 - c0);
                    const sub::RgbV t{v::load<v::I16>(q), v::load<v::I16>(q + L), v::load<v::I16>(q + 2 * L)};
                    sub::storePixels<3, Bgr>(d + 3 * x0, n, sub::decodePairs<f>(v::loadN<v::U8>(y + x0, n), t), alpha);
                });
            }
        }
    } else {
        for (int row = 0; row < 2; ++row) {
            const uint8_t* y = row ? r.y1 : r.y0;
            uint8_t* d = row ? r.d1 : r.d0;
            v::forEachVector<v::U8>(from, to, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
                v::I16 cb, cr;
                c.load(x0, n, cb, cr);
                const sub::RgbV t = sub::SplitTwin<f>::terms(cb, cr);
                sub::storePixels<Bpp, Bgr>(d + Bpp * x0, n, sub::decodePairs<f>(v::loadN<v::U8>(y + x0, n), t), alpha);
            });
        }
    }
}
#endif

// Wide blocks of 16 pairs, a narrow block of 8 pairs, the pair tail.
template <Form wide, Form narrow, Form tail, int Bpp, bool Bgr, class C>
void rowPairBlocks(const RowPair& r, const C& c, ptrdiff_t P, uint8_t alpha) {
    const ptrdiff_t a = P & ~ptrdiff_t(15), b = P & ~ptrdiff_t(7);
    ptrdiff_t k = 0;
#if VEK_VEC
    vecPixels<wide, Bpp, Bgr>(r, c, 0, 2 * a, alpha);
    vecPixels<narrow, Bpp, Bgr>(r, c, 2 * a, 2 * b, alpha);
    k = b;
#endif
    for (; k < a; ++k) pairOf<wide, Bpp, Bgr>(r, c, k, alpha);
    for (; k < b; ++k) pairOf<narrow, Bpp, Bgr>(r, c, k, alpha);
    for (; k < P; ++k) pairOf<tail, Bpp, Bgr>(r, c, k, alpha);
}

vekStatus rounded420(vekiRoiSize r) { return ((r.width | r.height) & 1) ? vekStatusSizeRounded : vekStatusOk; }

// Three-plane 4:2:0: pSrc, pDst; the size; the planes; the step array.
vekStatus check420P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], const uint8_t* pDst, vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (anyNull(pSrc, 3) || srcStep == nullptr) return vekStatusNullPointer;
    return vekStatusOk;
}

template <Form wide, Form narrow, Form tail, int Bpp, bool Bgr>
vekStatus inlineP3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                   vekiRoiSize roi, uint8_t alpha = 0) {
    if (vekStatus st = check420P3(pSrc, srcStep, pDst, roi); st != vekStatusOk) return st;
    for (ptrdiff_t i = 0; i < roi.height / 2; ++i) {
        const RowPair r{rowPtr(pSrc[0], srcStep[0], 2 * i), rowPtr(pSrc[0], srcStep[0], 2 * i + 1),
                        rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1)};
        const ChromaPlanes c{rowPtr(pSrc[1], srcStep[1], i), rowPtr(pSrc[2], srcStep[2], i), roi.width / 2};
        rowPairBlocks<wide, narrow, tail, Bpp, Bgr>(r, c, roi.width / 2, alpha);
    }
    return rounded420(roi);
}

// Two-plane 4:2:0; SizeFirst: the size is tested before the pointers.
template <bool CbFirst, int Bpp, bool Bgr, bool SizeFirst = false>
vekStatus twoPlane(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcC, int32_t srcCStep, uint8_t* pDst,
                   int32_t dstStep, vekiRoiSize roi, uint8_t alpha = 0) {
    if (SizeFirst && badRoi(roi)) return vekStatusBadSize;
    if (pSrcY == nullptr || pSrcC == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    for (ptrdiff_t i = 0; i < roi.height / 2; ++i) {
        const RowPair r{rowPtr(pSrcY, srcYStep, 2 * i), rowPtr(pSrcY, srcYStep, 2 * i + 1),
                        rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1)};
        const ChromaPairs<CbFirst> c{rowPtr(pSrcC, srcCStep, i), roi.width / 2};
        rowPairBlocks<sub::roundedQ3, sub::truncatingQ3, sub::q16A, Bpp, Bgr>(r, c, roi.width / 2, alpha);
    }
    return rounded420(roi);
}

// ---- filtered chroma ----------------------------------------------------------------------
// Pixel 2j takes C[j]; pixel 2j+1 (C[j] + C[j+1] + 1) >> 1 for j < m, C[m]
// for the last pair j = m.
template <Form f>
inline void filteredPair(const RowPair& r, const uint8_t* cr, const uint8_t* cb, ptrdiff_t j, bool last,
                         uint8_t alpha) {
    const int cr0 = cr[j], cb0 = cb[j];
    const int cr1 = last ? cr0 : (cr0 + cr[j + 1] + 1) >> 1, cb1 = last ? cb0 : (cb0 + cb[j + 1] + 1) >> 1;
    put<4, true>(r.d0, 2 * j, f(r.y0[2 * j], cb0, cr0), alpha);
    put<4, true>(r.d0, 2 * j + 1, f(r.y0[2 * j + 1], cb1, cr1), alpha);
    put<4, true>(r.d1, 2 * j, f(r.y1[2 * j], cb0, cr0), alpha);
    put<4, true>(r.d1, 2 * j + 1, f(r.y1[2 * j + 1], cb1, cr1), alpha);
}

// ---- 4:1:1 ----------------------------------------------------------------------------------
template <int Bpp>
void region411(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep, vekiRoiSize roi,
               uint8_t alpha) {
    const ptrdiff_t w = roi.width, q = w / 4, blocks = 4 * q;
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const uint8_t *l = rowPtr(pSrc[0], srcStep[0], y), *cb = rowPtr(pSrc[1], srcStep[1], y),
                      *cr = rowPtr(pSrc[2], srcStep[2], y);
        uint8_t* d = rowPtr(pDst, dstStep, y);
        ptrdiff_t x = 0;
#if VEK_VEC
        // Each chroma sample repeated for its two pairs.
        v::forEachVector<v::U8>(0, blocks, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
            v::I16 b, r, unused;
            sub::replicate(v::widenLo(sub::loadRowBytes(cb + x0 / 4, n / 4, q - x0 / 4)), b, unused);
            sub::replicate(v::widenLo(sub::loadRowBytes(cr + x0 / 4, n / 4, q - x0 / 4)), r, unused);
            const v::U8 y = v::loadN<v::U8>(l + x0, n);
            sub::storePixels<Bpp, true>(d + Bpp * x0, n,
                                        sub::decodePairs<sub::roundedQ3>(y, sub::SplitTwin<sub::roundedQ3>::terms(b, r)),
                                        alpha);
        });
        x = blocks;
#endif
        for (; x < blocks; ++x) put<Bpp, true>(d, x, sub::roundedQ3(l[x], cb[x / 4], cr[x / 4]), alpha);
        for (; x < w; ++x) put<Bpp, true>(d, x, sub::q16C(l[x], cb[q - 1], cr[q - 1]), alpha);
    });
}

template <int Bpp>
vekStatus entry411(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                   vekiRoiSize roi, uint8_t alpha) {
    if (pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (roi.width < 4 || roi.height < 1) return vekStatusBadSize;
    if (srcStep == nullptr) return vekStatusNullPointer;
    if constexpr (Bpp == 3)
        vekYCbCr411ToBGR_8u_P3C3(pSrc, srcStep, pDst, dstStep, roi);
    else
        vekYCbCr411ToBGR_8u_P3C4(pSrc, srcStep, pDst, dstStep, roi, alpha);
    return vekStatusOk;
}

}  // namespace

// ---- kernels --------------------------------------------------------------------------------

void vekYCrCb420ToRGBRowPair_8u_P3C4(const uint8_t* y0, const uint8_t* y1, const uint8_t* cr, const uint8_t* cb,
                                     uint8_t* d0, uint8_t* d1, int n, uint8_t alphaValue) {
    const RowPair r{y0, y1, d0, d1};
    const ChromaPlanes c{cb, cr, n};
    const ptrdiff_t blocks = n & ~3;
    ptrdiff_t k = 0;
#if VEK_VEC
    vecPixels<sub::roundedQ4, 4, false>(r, c, 0, 2 * blocks, alphaValue);
    k = blocks;
#endif
    for (; k < blocks; ++k) pairOf<sub::roundedQ4, 4, false>(r, c, k, alphaValue);
    for (; k < n; ++k) pairOf<sub::q16A, 4, false>(r, c, k, alphaValue);
}

void vekYCbCr420ToBGRRowPair_8u_P3C4(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                                     uint8_t* d0, uint8_t* d1, int n, uint8_t alphaValue) {
    const RowPair r{y0, y1, d0, d1};
    const ChromaPlanes c{cb, cr, n};
    ptrdiff_t k = 0;
#if VEK_VEC
    vecPixels<sub::foldedQ3, 4, true>(r, c, 0, 2 * ptrdiff_t(n), alphaValue);
    k = n;
#endif
    for (; k < n; ++k) pairOf<sub::foldedQ3, 4, true>(r, c, k, alphaValue);
}

void vekYCrCb420ToBGRFilter_8u_P3C4(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                                    vekiRoiSize roiSize, uint8_t alphaValue) {
    if (roiSize.width < 2 || roiSize.height < 2) return;
    const ptrdiff_t n = roiSize.width / 2, m = n - 1, blockPairs = 8 * (m / 8);
    for (ptrdiff_t i = 0; i < roiSize.height / 2; ++i) {
        const RowPair r{rowPtr(pSrc[0], srcStep[0], 2 * i), rowPtr(pSrc[0], srcStep[0], 2 * i + 1),
                        rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1)};
        const uint8_t *cr = rowPtr(pSrc[1], srcStep[1], i), *cb = rowPtr(pSrc[2], srcStep[2], i);
        ptrdiff_t j = 0;
#if VEK_VEC
        // Even pixels take C[j], odd ones the rounded-up byte average of C[j]
        // and C[j+1]; a block of 8 samples reads the sample after it, which
        // exists below 8 * floor(m / 8) <= m.
        auto pairSamples = [n](const uint8_t* c, ptrdiff_t k, ptrdiff_t samples, v::I16& even, v::I16& odd) {
            const v::U8 a = sub::loadRowBytes(c + k, samples, n - k);
            const v::U8 b = sub::loadRowBytes(c + k + 1, samples, n - k - 1);
            even = v::reinterpret<v::I16>(v::widenLo(a));
            odd = v::reinterpret<v::I16>(v::widenLo(v::avg(a, b)));
        };
        v::forEachVector<v::U8>(0, 2 * blockPairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
            v::I16 cb0, cb1, cr0, cr1;
            pairSamples(cb, x0 / 2, n / 2, cb0, cb1);
            pairSamples(cr, x0 / 2, n / 2, cr0, cr1);
            using S = sub::SplitTwin<sub::truncatingQ3>;
            const sub::RgbV te = S::terms(cb0, cr0), to = S::terms(cb1, cr1);
            for (int row = 0; row < 2; ++row) {
                const v::U8 y = v::loadN<v::U8>((row ? r.y1 : r.y0) + x0, n);
                sub::storePixels<4, true>((row ? r.d1 : r.d0) + 4 * x0, n,
                                          sub::decodePairs<sub::truncatingQ3>(y, te, to), alphaValue);
            }
        });
        j = blockPairs;
#endif
        for (; j < blockPairs; ++j) filteredPair<sub::truncatingQ3>(r, cr, cb, j, false, alphaValue);
        for (; j < m; ++j) filteredPair<sub::q12>(r, cr, cb, j, false, alphaValue);
        filteredPair<sub::q12>(r, cr, cb, m, true, alphaValue);
    }
}

void vekYCbCr411ToBGR_8u_P3C3(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                              vekiRoiSize roiSize) {
    region411<3>(pSrc, srcStep, pDst, dstStep, roiSize, 0);
}

void vekYCbCr411ToBGR_8u_P3C4(const uint8_t* const pSrc[3], const int srcStep[3], uint8_t* pDst, int dstStep,
                              vekiRoiSize roiSize, uint8_t alphaValue) {
    region411<4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue);
}

// ---- exported functions: three planes -----------------------------------------------------------

vekStatus vekiYCbCr420ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize) {
    return inlineP3<sub::roundedQ3, sub::truncatingQ3, sub::q16A, 3, true>(pSrc, srcStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCbCr420ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize) {
    return inlineP3<sub::roundedQ3, sub::truncatingQ3, sub::q16A, 3, false>(pSrc, srcStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCbCr420ToBGR_709CSC_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                            int32_t dstStep, vekiRoiSize roiSize) {
    return inlineP3<sub::csc709Q4, sub::csc709Q4, sub::q16Csc709, 3, true>(pSrc, srcStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCbCr420ToBGR_709HDTV_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                             int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    return inlineP3<sub::hdtv709Q4, sub::hdtv709Q4, sub::hdtv709Q16, 4, true>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                                              alphaValue);
}

vekStatus vekiYCbCr420ToBGR_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    if (vekStatus st = check420P3(pSrc, srcStep, pDst, roiSize); st != vekStatusOk) return st;
    for (ptrdiff_t i = 0; i < roiSize.height / 2; ++i)
        vekYCbCr420ToBGRRowPair_8u_P3C4(rowPtr(pSrc[0], srcStep[0], 2 * i), rowPtr(pSrc[0], srcStep[0], 2 * i + 1),
                                        rowPtr(pSrc[1], srcStep[1], i), rowPtr(pSrc[2], srcStep[2], i),
                                        rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1),
                                        roiSize.width / 2, alphaValue);
    return rounded420(roiSize);
}

// With h < 2 it reads no step: the status comes before the step array is
// tested.
vekStatus vekiYCrCb420ToRGB_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (roiSize.height < 2) return vekStatusSizeRounded;
    if (srcStep == nullptr) return vekStatusNullPointer;
    for (ptrdiff_t i = 0; i < roiSize.height / 2; ++i)
        vekYCrCb420ToRGBRowPair_8u_P3C4(rowPtr(pSrc[0], srcStep[0], 2 * i), rowPtr(pSrc[0], srcStep[0], 2 * i + 1),
                                        rowPtr(pSrc[1], srcStep[1], i), rowPtr(pSrc[2], srcStep[2], i),
                                        rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1),
                                        roiSize.width / 2, alphaValue);
    return rounded420(roiSize);
}

vekStatus vekiYCrCb420ToBGR_Filter_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                            int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    if (vekStatus st = check420P3(pSrc, srcStep, pDst, roiSize); st != vekStatusOk) return st;
    vekYCrCb420ToBGRFilter_8u_P3C4(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue);
    return rounded420(roiSize);
}

vekStatus vekiYCbCr411ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize) {
    return entry411<3>(pSrc, srcStep, pDst, dstStep, roiSize, 0);
}
vekStatus vekiYCbCr411ToBGR_8u_P3C4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    return entry411<4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue);
}

// ---- exported functions: two planes ----------------------------------------------------------------

vekStatus vekiYCbCr420ToBGR_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return twoPlane<true, 3, true>(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCbCr420ToBGR_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue) {
    return twoPlane<true, 4, true>(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, roiSize, alphaValue);
}
vekStatus vekiYCbCr420ToRGB_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return twoPlane<true, 3, false>(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCbCr420ToRGB_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                     int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue) {
    return twoPlane<true, 4, false>(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, roiSize, alphaValue);
}
vekStatus vekiYCrCb420ToBGR_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return twoPlane<false, 3, true>(pSrcY, srcYStep, pSrcCrCb, srcCrCbStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCrCb420ToBGR_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue) {
    return twoPlane<false, 4, true, true>(pSrcY, srcYStep, pSrcCrCb, srcCrCbStep, pDst, dstStep, roiSize, alphaValue);
}
vekStatus vekiYCrCb420ToRGB_8u_P2C3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    return twoPlane<false, 3, false>(pSrcY, srcYStep, pSrcCrCb, srcCrCbStep, pDst, dstStep, roiSize);
}
vekStatus vekiYCrCb420ToRGB_8u_P2C4R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCrCb,
                                     int32_t srcCrCbStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize,
                                     uint8_t alphaValue) {
    return twoPlane<false, 4, false, true>(pSrcY, srcYStep, pSrcCrCb, srcCrCbStep, pDst, dstStep, roiSize, alphaValue);
}

}  // namespace vek
