// RGB to analog YUV 4:2:2: Y for every pixel, one U and one V for every
// horizontal pixel pair, packed (Y0 U Y1 V) or in three planes.
//
// A row kernel walks its row in three parts: the block part below w rounded
// down to 16 (16 pixels a step), the remaining pairs (at most seven) one at a
// time, and the last pixel of an odd width by itself.  The forms by kernel:
//
//   kernel                 block part      pairs         last pixel
//   packed from RGB        Q15 rounded     Q16 rounded   packed (Y and U only)
//   planar, aligned RGB    Q14 rounded     Q15 truncated planar from RGB
//   planar, other RGB      Q15 truncated   Q16 ceiling   planar from RGB
//   planar from planes     Planar          Q16 ceiling   planar from planes
//
// The whole-image functions of a large image of even width convert it as one
// row, so there the form follows a pixel's place in the whole image.
#include "implementations.h"
#include "subsampled/yuv_forms.h"
#include "subsampled/yuv_kernels.h"
#include "subsampled/yuv_vector.h"

namespace vek {
namespace {

using namespace yuvsub;

constexpr ptrdiff_t kBlock = 16;  // pixels per block step

inline Pair pairC3(const uint8_t* s, ptrdiff_t j) {
    const uint8_t* a = s + 6 * j;
    return {{a[0], a[3]}, {a[1], a[4]}, {a[2], a[5]}};
}
inline Pair pairP3(const uint8_t* r, const uint8_t* g, const uint8_t* b, ptrdiff_t j) {
    return {{r[2 * j], r[2 * j + 1]}, {g[2 * j], g[2 * j + 1]}, {b[2 * j], b[2 * j + 1]}};
}
inline void putPlanar(const PairYuv& o, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t j) {
    y[2 * j] = o.y[0];
    y[2 * j + 1] = o.y[1];
    u[j] = o.u;
    v[j] = o.v;
}
inline void putOdd(const PixelYuv& o, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w) {
    y[w - 1] = o.y;
    u[w >> 1] = o.u;
    v[w >> 1] = o.v;
}

// The block forms, on one pair or on pairs in 32-bit lanes.
[[maybe_unused]] const auto kQ15Rounded = [](const auto& p) { return pairQ15RoundedT(p); };
const auto kQ15Truncated = [](const auto& p) { return pairQ15TruncatedT(p); };
const auto kQ14Rounded = [](const auto& p) { return pairQ14RoundedT(p); };
[[maybe_unused]] const auto kPlanar = [](const auto& p) { return pairPlanarT(p); };

// A planar-destination row from interleaved RGB with the given block and pair forms.
template <PairYuv (*BlockForm)(const Pair&), PairYuv (*PairForm)(const Pair&), class BlockFormT>
inline void rowC3P3(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, BlockFormT&& blockFormT) {
    const ptrdiff_t blockPairs = (w & ~(kBlock - 1)) >> 1, pairs = w >> 1;
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachSpan(2 * blockPairs, [&](ptrdiff_t x, ptrdiff_t n) {
        vec::pairsToPlanes16([&](ptrdiff_t at, ptrdiff_t m) { return vec::loadC3(s + 3 * (x + at), m); }, n, y + x,
                             u + x / 2, v + x / 2, blockFormT);
    });
    j = blockPairs;
#else
    (void)blockFormT;
#endif
    for (; j < blockPairs; ++j) putPlanar(BlockForm(pairC3(s, j)), y, u, v, j);
    for (; j < pairs; ++j) putPlanar(PairForm(pairC3(s, j)), y, u, v, j);
    if (w & 1) {
        const uint8_t* p = s + 3 * (w - 1);
        putOdd(oddPlanarFromC3(p[0], p[1], p[2]), y, u, v, w);
    }
}

// The whole image as one row of n = w*h pixels: the first n rounded down to
// 8, then the rest (an even count, as w is even).
template <class Row>
inline void flat(ptrdiff_t w, ptrdiff_t h, Row&& row) {
    const ptrdiff_t n = w * h, m = n & ~ptrdiff_t(7);
    row(0, m);
    if (n != m) row(m, n - m);
}

}  // namespace

// ---- Row kernels ----------------------------------------------------------------------

void vekRGBToYUV422Row_8u_C3C2(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
    const ptrdiff_t blockPairs = (w & ~(kBlock - 1)) >> 1, pairs = w >> 1;
    const auto put = [&](const PairYuv& o, ptrdiff_t j) {
        uint8_t* q = d + 4 * j;
        q[0] = o.y[0];
        q[1] = o.u;
        q[2] = o.y[1];
        q[3] = o.v;
    };
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachChunk(2 * blockPairs, [&](ptrdiff_t x, ptrdiff_t n) {
        vec::pairsToPacked16(vec::loadC3(s + 3 * x, n), n, d + 2 * x, kQ15Rounded);
    });
    j = blockPairs;
#endif
    for (; j < blockPairs; ++j) put(pairQ15Rounded(pairC3(s, j)), j);
    for (; j < pairs; ++j) put(pairQ16Rounded(pairC3(s, j)), j);
    if (w & 1) {
        // The lone last pixel writes its Y and U; the V byte after them is not written.
        const uint8_t* p = s + 3 * (w - 1);
        const PixelYuv o = oddPacked(p[0], p[1], p[2]);
        d[2 * (w - 1)] = o.y;
        d[2 * (w - 1) + 1] = o.u;
    }
}

void vekRGBToYUV422RowAligned_8u_C3P3(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w) {
    rowC3P3<pairQ14Rounded, pairQ15Truncated>(s, y, u, v, w, kQ14Rounded);
}

void vekRGBToYUV422Row_8u_C3P3(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w) {
    rowC3P3<pairQ15Truncated, pairQ16Ceiling>(s, y, u, v, w, kQ15Truncated);
}

void vekRGBToYUV422Row_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                             ptrdiff_t w) {
    const ptrdiff_t blockPairs = (w & ~(kBlock - 1)) >> 1, pairs = w >> 1;
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachSpan(2 * blockPairs, [&](ptrdiff_t x, ptrdiff_t n) {
        vec::pairsToPlanes16(
            [&](ptrdiff_t at, ptrdiff_t m) { return vec::loadPlanes(r + x + at, g + x + at, b + x + at, m); }, n,
            y + x, u + x / 2, v + x / 2, kPlanar);
    });
    j = blockPairs;
#endif
    for (; j < blockPairs; ++j) putPlanar(pairPlanar(pairP3(r, g, b, j)), y, u, v, j);
    for (; j < pairs; ++j) putPlanar(pairQ16Ceiling(pairP3(r, g, b, j)), y, u, v, j);
    if (w & 1) putOdd(oddPlanarFromP3(r[w - 1], g[w - 1], b[w - 1]), y, u, v, w);
}

// ---- Region and whole-image routines ---------------------------------------------------

void vekRGBToYUV422_8u_C3C2(const uint8_t* src, uint8_t* dst, ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep,
                            ptrdiff_t dstStep) {
    for (ptrdiff_t r = 0; r < h; ++r) vekRGBToYUV422Row_8u_C3C2(rowPtr(src, srcStep, r), rowPtr(dst, dstStep, r), w);
}

void vekRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h,
                            ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep) {
    // The kernel is chosen once per call, by the addresses and steps.
    const auto kernel = allMultiplesOf16({src, y, u, v}, {srcStep, yStep, uStep, vStep})
                            ? vekRGBToYUV422RowAligned_8u_C3P3
                            : vekRGBToYUV422Row_8u_C3P3;
    for (ptrdiff_t r = 0; r < h; ++r)
        kernel(rowPtr(src, srcStep, r), rowPtr(y, yStep, r), rowPtr(u, uStep, r), rowPtr(v, vStep, r), w);
}

void vekRGBToYUV422_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                          ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep,
                          ptrdiff_t vStep) {
    for (ptrdiff_t i = 0; i < h; ++i)
        vekRGBToYUV422Row_8u_P3(rowPtr(r, srcStep, i), rowPtr(g, srcStep, i), rowPtr(b, srcStep, i),
                                rowPtr(y, yStep, i), rowPtr(u, uStep, i), rowPtr(v, vStep, i), w);
}

// The flat routines always take the kernel for unaligned buffers.
void vekRGBToYUV422Flat_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h) {
    flat(w, h, [&](ptrdiff_t at, ptrdiff_t count) {
        vekRGBToYUV422Row_8u_C3P3(src + 3 * at, y + at, u + at / 2, v + at / 2, count);
    });
}

void vekRGBToYUV422Flat_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                              uint8_t* v, ptrdiff_t w, ptrdiff_t h) {
    flat(w, h, [&](ptrdiff_t at, ptrdiff_t count) {
        vekRGBToYUV422Row_8u_P3(r + at, g + at, b + at, y + at, u + at / 2, v + at / 2, count);
    });
}

// ---- Exported functions ---------------------------------------------------------------
// Checks in order: the source pointer (or plane array), the destination
// pointer (or plane array), the width, the height, the source planes, the
// destination planes, then the destination step array of the planar region
// forms.  No step is tested; every status after the checks is 0.

namespace {

inline vekStatus checkEncoder(const void* pSrc, const uint8_t* const* pSrcPlanes, const void* pDst,
                              uint8_t* const* pDstPlanes, vekiRoiSize r) {
    if (pSrc == nullptr) return vekStatusNullPointer;
    if (pDst == nullptr) return vekStatusNullPointer;
    if (r.width < 1 || r.height < 1) return vekStatusBadSize;
    if (pSrcPlanes != nullptr && anyNull(pSrcPlanes, 3)) return vekStatusNullPointer;
    if (pDstPlanes != nullptr && anyNull(pDstPlanes, 3)) return vekStatusNullPointer;
    return vekStatusOk;
}

// Chroma rows of a gapless 4:2:2 image: ceil(w / 2) samples.
inline ptrdiff_t chromaWidth(ptrdiff_t w) { return (w >> 1) + (w & 1); }

}  // namespace

vekStatus vekiRGBToYUV422_8u_C3C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, nullptr, roiSize); s != vekStatusOk) return s;
    vekRGBToYUV422_8u_C3C2(pSrc, pDst, roiSize.width, roiSize.height, srcStep, dstStep);
    return vekStatusOk;
}

vekStatus vekiRGBToYUV422_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, pDst, roiSize); s != vekStatusOk) return s;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekRGBToYUV422_8u_C3P3(pSrc, pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height, srcStep, dstStep[0],
                           dstStep[1], dstStep[2]);
    return vekStatusOk;
}

vekStatus vekiRGBToYUV422_8u_C3P3(const uint8_t* pSrc, uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, pDst, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, h = roiSize.height, c = chromaWidth(w);
    if (yuvsub::takesFlatRoute(roiSize.width, roiSize.height))
        vekRGBToYUV422Flat_8u_C3P3(pSrc, pDst[0], pDst[1], pDst[2], w, h);
    else
        vekRGBToYUV422_8u_C3P3(pSrc, pDst[0], pDst[1], pDst[2], w, h, 3 * w, w, c, c);
    return vekStatusOk;
}

vekStatus vekiRGBToYUV422_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, pSrc, pDst, pDst, roiSize); s != vekStatusOk) return s;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekRGBToYUV422_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height, srcStep,
                         dstStep[0], dstStep[1], dstStep[2]);
    return vekStatusOk;
}

vekStatus vekiRGBToYUV422_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, pSrc, pDst, pDst, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, h = roiSize.height, c = chromaWidth(w);
    if (yuvsub::takesFlatRoute(roiSize.width, roiSize.height))
        vekRGBToYUV422Flat_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], w, h);
    else
        vekRGBToYUV422_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], w, h, w, w, c, c);
    return vekStatusOk;
}

}  // namespace vek
