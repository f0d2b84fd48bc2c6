// Analog YUV 4:2:0 to RGB and BGR: each U and V sample serves the four pixels
// of its 2x2 block, without interpolation.
//
// The forms by function (yuv_forms.h):
//  - to BGR: the block form with the BGR constants;
//  - to packed RGB: the block form;
//  - to RGB with a zero fourth byte: the rounded block form for the first
//    floor(n/2)*2 blocks of a row pair, and the pair form with a rounding
//    term 0x8000 for the last block when the count n is odd;
//  - to RGB planes: the pair form without rounding term.
#include "implementations.h"
#include "subsampled/yuv_forms.h"
#include "subsampled/yuv_kernels.h"
#include "subsampled/yuv_vector.h"

namespace vek {
namespace {

using namespace yuvsub;

constexpr int32_t kRoundingTerm = 0x8000;

// Block j of a row pair: its four pixels take the same chroma.
template <class Put>
inline void eachBlockPixel(const uint8_t* y0, const uint8_t* y1, ptrdiff_t j, Put&& put) {
    put(0, 2 * j, y0[2 * j]);
    put(0, 2 * j + 1, y0[2 * j + 1]);
    put(1, 2 * j, y1[2 * j]);
    put(1, 2 * j + 1, y1[2 * j + 1]);
}

inline void put3(uint8_t* d, Rgb c, bool bgr) {
    d[0] = bgr ? c.b : c.r;
    d[1] = c.g;
    d[2] = bgr ? c.r : c.b;
}

#if VEK_VEC
// Columns [0, end) of a row pair (end even), chunk by chunk: both rows take
// the chunk's chroma; store(row, x, n, pixels) writes them.
template <class Form, class Store>
inline ptrdiff_t vectorColumns(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, ptrdiff_t end,
                               Form&& form, Store&& store) {
    vec::forEachSpan(end, [&](ptrdiff_t x, ptrdiff_t n) {
        const uint8_t* const rows[2] = {y0 + x, y1 + x};
        vec::planarSpanRows<2>(rows, u + x / 2, v + x / 2, n,
                               [&](int row, ptrdiff_t at, ptrdiff_t m, vec::U8 y, vec::U8 cu, vec::U8 cv) {
                                   store(row, x + at, m, vec::decode16(y, cu, cv, form));
                               });
    });
    return end / 2;
}
#endif

}  // namespace

// ---- Row-pair kernels and region routines ---------------------------------------------

// The flag tells whether the destination rows allow aligned stores; the bytes
// do not depend on it.
void vekYUV420ToRGBRowPair_8u_P3C3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                   uint8_t* d0, uint8_t* d1, ptrdiff_t n, bool /*alignedStores*/) {
    uint8_t* d[2] = {d0, d1};
    ptrdiff_t j = 0;
#if VEK_VEC
    j = vectorColumns(y0, y1, u, v, 2 * n, [](auto a, auto b, auto c) { return blockFormT(a, b, c); },
                      [&](int row, ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
                          vec::storePacked<vec::Out::RGB>(d[row] + 3 * x, m, px);
                      });
#endif
    for (; j < n; ++j)
        eachBlockPixel(y0, y1, j, [&](int row, ptrdiff_t x, int32_t yv) {
            put3(d[row] + 3 * x, blockForm(yv, u[j], v[j]), false);
        });
}

void vekYUV420ToRGBRowPair_8u_P3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                 uint8_t* r0, uint8_t* g0, uint8_t* b0, ptrdiff_t dstStep, ptrdiff_t n) {
    uint8_t* r[2] = {r0, r0 + dstStep};
    uint8_t* g[2] = {g0, g0 + dstStep};
    uint8_t* b[2] = {b0, b0 + dstStep};
    ptrdiff_t j = 0;
#if VEK_VEC
    j = vectorColumns(y0, y1, u, v, 2 * n, [](auto a, auto c, auto e) { return pairFormNoRounding(a, c, e); },
                      [&](int row, ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
                          vec::storePlanes(r[row] + x, g[row] + x, b[row] + x, m, px);
                      });
#endif
    for (; j < n; ++j)
        eachBlockPixel(y0, y1, j, [&](int row, ptrdiff_t x, int32_t yv) {
            const Rgb c = pairForm(yv, u[j], v[j], 0);
            r[row][x] = c.r;
            g[row][x] = c.g;
            b[row][x] = c.b;
        });
}

void vekYUV420ToRGBRowPair_8u_P3AC4(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                    uint8_t* d0, uint8_t* d1, ptrdiff_t n) {
    uint8_t* d[2] = {d0, d1};
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(1);
    ptrdiff_t j = 0;
#if VEK_VEC
    j = vectorColumns(y0, y1, u, v, 2 * blockEnd, [](auto a, auto b, auto c) { return roundedBlockFormT(a, b, c); },
                      [&](int row, ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
                          vec::storePacked<vec::Out::RGB0>(d[row] + 4 * x, m, px);
                      });
#endif
    for (; j < n; ++j)
        eachBlockPixel(y0, y1, j, [&](int row, ptrdiff_t x, int32_t yv) {
            const Rgb c = j < blockEnd ? roundedBlockForm(yv, u[j], v[j]) : pairForm(yv, u[j], v[j], kRoundingTerm);
            uint8_t* p = d[row] + 4 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 0;
        });
}

void vekYUV420ToBGR_8u_P3C3(const uint8_t* const pSrc[3], const ptrdiff_t srcStep[3], uint8_t* pDst,
                            ptrdiff_t dstStep, ptrdiff_t halfW, ptrdiff_t halfH) {
    for (ptrdiff_t i = 0; i < halfH; ++i) {
        const uint8_t* y0 = rowPtr(pSrc[0], srcStep[0], 2 * i);
        const uint8_t* y1 = rowPtr(pSrc[0], srcStep[0], 2 * i + 1);
        const uint8_t* u = rowPtr(pSrc[1], srcStep[1], i);
        const uint8_t* v = rowPtr(pSrc[2], srcStep[2], i);
        uint8_t* d[2] = {rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1)};
        ptrdiff_t j = 0;
#if VEK_VEC
        j = vectorColumns(y0, y1, u, v, 2 * halfW, [](auto a, auto b, auto c) { return blockFormBgrT(a, b, c); },
                          [&](int row, ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
                              vec::storePacked<vec::Out::BGR>(d[row] + 3 * x, m, px);
                          });
#endif
        for (; j < halfW; ++j)
            eachBlockPixel(y0, y1, j, [&](int row, ptrdiff_t x, int32_t yv) {
                put3(d[row] + 3 * x, blockFormBgr(yv, u[j], v[j]), true);
            });
    }
}

void vekYUV420ToRGB_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t halfW,
                            ptrdiff_t halfH, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep) {
    const bool aligned = allMultiplesOf16({dst}, {dstStep});
    for (ptrdiff_t i = 0; i < halfH; ++i)
        vekYUV420ToRGBRowPair_8u_P3C3(rowPtr(y, yStep, 2 * i), rowPtr(y, yStep, 2 * i + 1), rowPtr(u, uStep, i),
                                      rowPtr(v, vStep, i), rowPtr(dst, dstStep, 2 * i),
                                      rowPtr(dst, dstStep, 2 * i + 1), halfW, aligned);
}

void vekYUV420ToRGB_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                          ptrdiff_t halfW, ptrdiff_t halfH, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep,
                          ptrdiff_t dstStep) {
    for (ptrdiff_t i = 0; i < halfH; ++i)
        vekYUV420ToRGBRowPair_8u_P3(rowPtr(y, yStep, 2 * i), rowPtr(y, yStep, 2 * i + 1), rowPtr(u, uStep, i),
                                    rowPtr(v, vStep, i), rowPtr(r, dstStep, 2 * i), rowPtr(g, dstStep, 2 * i),
                                    rowPtr(b, dstStep, 2 * i), dstStep, halfW);
}

// ---- Exported functions ---------------------------------------------------------------
// Checks in order: the source plane array, the destination pointer (or plane
// array), the size, the source planes, the destination planes, then the
// source step array of the region forms.  No step is tested.  The BGR
// function needs a width and height of at least 2; the others accept 1 and
// then convert nothing.  After the complete 2x2 blocks, an odd width or
// height returns vekStatusSizeRounded.

namespace {

inline vekStatus check(const uint8_t* const* pSrc, const void* pDst, uint8_t* const* pDstPlanes, vekiRoiSize r,
                       int minSize, const int32_t* srcStep, bool region) {
    if (pSrc == nullptr) return vekStatusNullPointer;
    if (pDst == nullptr) return vekStatusNullPointer;
    if (r.width < minSize || r.height < minSize) return vekStatusBadSize;
    if (anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (pDstPlanes != nullptr && anyNull(pDstPlanes, 3)) return vekStatusNullPointer;
    if (region && srcStep == nullptr) return vekStatusNullPointer;
    return vekStatusOk;
}
inline vekStatus roundedStatus(vekiRoiSize r) {
    return (r.width & 1) || (r.height & 1) ? vekStatusSizeRounded : vekStatusOk;
}

}  // namespace

vekStatus vekiYUV420ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, nullptr, roiSize, 2, srcStep, true); s != vekStatusOk) return s;
    const ptrdiff_t steps[3] = {srcStep[0], srcStep[1], srcStep[2]};
    vekYUV420ToBGR_8u_P3C3(pSrc, steps, pDst, dstStep, roiSize.width >> 1, roiSize.height >> 1);
    return roundedStatus(roiSize);
}

vekStatus vekiYUV420ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, nullptr, roiSize, 1, srcStep, true); s != vekStatusOk) return s;
    vekYUV420ToRGB_8u_P3C3(pSrc[0], pSrc[1], pSrc[2], pDst, roiSize.width >> 1, roiSize.height >> 1, srcStep[0],
                           srcStep[1], srcStep[2], dstStep);
    return roundedStatus(roiSize);
}

vekStatus vekiYUV420ToRGB_8u_P3C3(const uint8_t* const pSrc[3], uint8_t* pDst, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, nullptr, roiSize, 1, nullptr, false); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, c = w >> 1;
    vekYUV420ToRGB_8u_P3C3(pSrc[0], pSrc[1], pSrc[2], pDst, c, roiSize.height >> 1, w, c, c, 3 * w);
    return roundedStatus(roiSize);
}

vekStatus vekiYUV420ToRGB_8u_P3AC4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                    int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, nullptr, roiSize, 1, srcStep, true); s != vekStatusOk) return s;
    for (ptrdiff_t i = 0; i < roiSize.height >> 1; ++i)
        vekYUV420ToRGBRowPair_8u_P3AC4(rowPtr(pSrc[0], srcStep[0], 2 * i), rowPtr(pSrc[0], srcStep[0], 2 * i + 1),
                                       rowPtr(pSrc[1], srcStep[1], i), rowPtr(pSrc[2], srcStep[2], i),
                                       rowPtr(pDst, dstStep, 2 * i), rowPtr(pDst, dstStep, 2 * i + 1),
                                       roiSize.width >> 1);
    return roundedStatus(roiSize);
}

vekStatus vekiYUV420ToRGB_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, pDst, roiSize, 1, srcStep, true); s != vekStatusOk) return s;
    vekYUV420ToRGB_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roiSize.width >> 1,
                         roiSize.height >> 1, srcStep[0], srcStep[1], srcStep[2], dstStep);
    return roundedStatus(roiSize);
}

vekStatus vekiYUV420ToRGB_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pDst, pDst, roiSize, 1, nullptr, false); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, c = w >> 1;
    vekYUV420ToRGB_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], c, roiSize.height >> 1, w, c, c, w);
    return roundedStatus(roiSize);
}

}  // namespace vek
