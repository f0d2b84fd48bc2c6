// Analog YUV 4:2:2 to RGB: pixels 2k and 2k+1 of a row share U_k and V_k.
//
// A row kernel walks its row in a block part, pairs, and a last odd pixel:
//
//   kernel                 block part                 pairs      last pixel
//   packed to RGB          16*floor(n/16), block      r = 32768  pair form, r = 32768, with
//                                                                the V of the preceding pair
//   planes to planes       16*floor(n/16), block      r = 0      single-sum form
//   planes to RGB0         4*floor(n/4), rounded      r = 0      pair form, r = 0
//   planes to RGB          16*floor(n/16), block      r = 0      pair form, r = 0
//
// (r: the rounding term of the pair form.)  The whole-image functions convert
// a large gapless image of even width as one row, so there the block part
// runs across row ends and only the image's last n mod 16 pixels take pairs.
#include "implementations.h"
#include "subsampled/yuv_forms.h"
#include "subsampled/yuv_kernels.h"
#include "subsampled/yuv_vector.h"

namespace vek {
namespace {

using namespace yuvsub;

constexpr int32_t kPackedRounding = 32768;

inline void putC3(uint8_t* d, Rgb c) {
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
}
inline void putC4Zero(uint8_t* d, Rgb c) {
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
    d[3] = 0;
}

// A planar-source row: pixel i takes form(Y_i, U_i/2, V_i/2), the form chosen
// by the part pixel i falls in.
template <class Form, class Put>
inline void planarRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, ptrdiff_t from, ptrdiff_t to, Form&& form,
                      Put&& put) {
    for (ptrdiff_t i = from; i < to; ++i) put(i, form(y[i], u[i >> 1], v[i >> 1]));
}

const auto kBlock = [](int32_t y, int32_t u, int32_t v) { return blockForm(y, u, v); };
const auto kRounded = [](int32_t y, int32_t u, int32_t v) { return roundedBlockForm(y, u, v); };
// The same block forms on 32-bit lanes.
[[maybe_unused]] const auto kBlockT = [](auto y, auto u, auto v) { return blockFormT(y, u, v); };
[[maybe_unused]] const auto kRoundedT = [](auto y, auto u, auto v) { return roundedBlockFormT(y, u, v); };

#if VEK_VEC
// The block part [0, end) of a planar-source row, chunk by chunk.
template <class Form, class Store>
inline void planarBlocks(const uint8_t* y, const uint8_t* u, const uint8_t* v, ptrdiff_t end, Form&& form,
                         Store&& store) {
    vec::forEachSpan(end, [&](ptrdiff_t x, ptrdiff_t n) {
        vec::planarSpan(y + x, u + x / 2, v + x / 2, n, [&](ptrdiff_t at, ptrdiff_t m, vec::U8 yy, vec::U8 cu, vec::U8 cv) {
            store(x + at, m, vec::decode16(yy, cu, cv, form));
        });
    });
}
#endif
const auto kPair = [](int32_t y, int32_t u, int32_t v) { return pairForm(y, u, v, 0); };
const auto kSingle = [](int32_t y, int32_t u, int32_t v) { return singleSumForm(y, u, v); };

// The whole image as one row of n = w*h pixels, cut as n & ~7 and n & 7.
template <class Row>
inline void image(ptrdiff_t w, ptrdiff_t h, Row&& row) {
    const ptrdiff_t n = w * h, m = n & ~ptrdiff_t(7);
    row(0, m);
    if (n != m) row(m, n - m);
}

}  // namespace

// ---- Row kernels ----------------------------------------------------------------------

void vekYUV422ToRGBRow_8u_C2C3(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(15), pairEnd = n & ~ptrdiff_t(1);
    ptrdiff_t i = 0;
#if VEK_VEC
    vec::forEachChunk(blockEnd, [&](ptrdiff_t x, ptrdiff_t m) {
        vec::U8 y, cu, cv;
        vec::loadPacked(s + 2 * x, m, y, cu, cv);
        vec::storePacked<vec::Out::RGB>(d + 3 * x, m, vec::decode16(y, cu, cv, kBlockT));
    });
    i = blockEnd;
#endif
    for (; i < blockEnd; ++i) {
        const uint8_t* q = s + 4 * (i >> 1);
        putC3(d + 3 * i, blockForm(s[2 * i], q[1], q[3]));
    }
    for (; i < pairEnd; ++i) {
        const uint8_t* q = s + 4 * (i >> 1);
        putC3(d + 3 * i, pairForm(s[2 * i], q[1], q[3], kPackedRounding));
    }
    // The last pixel of an odd row: its Y, the U after it, the V before it.
    if (n & 1) putC3(d + 3 * i, pairForm(s[2 * i], s[2 * i + 1], s[2 * i - 1], kPackedRounding));
}

void vekYUV422ToRGBRow_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                             ptrdiff_t n) {
    const auto put = [&](ptrdiff_t i, Rgb c) {
        r[i] = c.r;
        g[i] = c.g;
        b[i] = c.b;
    };
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(15), pairEnd = n & ~ptrdiff_t(1);
    ptrdiff_t i = 0;
#if VEK_VEC
    planarBlocks(y, u, v, blockEnd, kBlockT,
                 [&](ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) { vec::storePlanes(r + x, g + x, b + x, m, px); });
    i = blockEnd;
#endif
    planarRow(y, u, v, i, blockEnd, kBlock, put);
    planarRow(y, u, v, blockEnd, pairEnd, kPair, put);
    planarRow(y, u, v, pairEnd, n, kSingle, put);
}

void vekYUV422ToRGBRow_8u_P3AC4(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d, ptrdiff_t n) {
    const auto put = [&](ptrdiff_t i, Rgb c) { putC4Zero(d + 4 * i, c); };
    // Eight pixels a step, then four when n & 4: the rounded block form
    // covers 4*floor(n/4) pixels.
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(3);
    ptrdiff_t i = 0;
#if VEK_VEC
    planarBlocks(y, u, v, blockEnd, kRoundedT, [&](ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
        vec::storePacked<vec::Out::RGB0>(d + 4 * x, m, px);
    });
    i = blockEnd;
#endif
    planarRow(y, u, v, i, blockEnd, kRounded, put);
    planarRow(y, u, v, blockEnd, n, kPair, put);
}

void vekYUV422ToRGBRow_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d, ptrdiff_t n) {
    const auto put = [&](ptrdiff_t i, Rgb c) { putC3(d + 3 * i, c); };
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(15);
    ptrdiff_t i = 0;
#if VEK_VEC
    planarBlocks(y, u, v, blockEnd, kBlockT, [&](ptrdiff_t x, ptrdiff_t m, const vec::Rgb8& px) {
        vec::storePacked<vec::Out::RGB>(d + 3 * x, m, px);
    });
    i = blockEnd;
#endif
    planarRow(y, u, v, i, blockEnd, kBlock, put);
    planarRow(y, u, v, blockEnd, n, kPair, put);
}

// ---- Row and image routines -------------------------------------------------------------

void vekYUV422ToRGBRows_8u_C2C3(const uint8_t* src, uint8_t* dst, ptrdiff_t w, ptrdiff_t h, ptrdiff_t srcStep,
                                ptrdiff_t dstStep) {
    for (ptrdiff_t i = 0; i < h; ++i) {
        const uint8_t* s = rowPtr(src, srcStep, i);
        uint8_t* d = rowPtr(dst, dstStep, i);
        if (w == 1)
            // A one-pixel row holds Y and U only: U serves as both chroma samples.
            putC3(d, pairForm(s[0], s[1], s[1], 0));
        else
            vekYUV422ToRGBRow_8u_C2C3(s, d, w);
    }
}

void vekYUV422ToRGBRows_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                              uint8_t* b, ptrdiff_t w, ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep,
                              ptrdiff_t vStep, ptrdiff_t dstStep) {
    for (ptrdiff_t i = 0; i < h; ++i)
        vekYUV422ToRGBRow_8u_P3(rowPtr(y, yStep, i), rowPtr(u, uStep, i), rowPtr(v, vStep, i), rowPtr(r, dstStep, i),
                                rowPtr(g, dstStep, i), rowPtr(b, dstStep, i), w);
}

void vekYUV422ToRGBRows_8u_P3AC4(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                 ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep) {
    for (ptrdiff_t i = 0; i < h; ++i)
        vekYUV422ToRGBRow_8u_P3AC4(rowPtr(y, yStep, i), rowPtr(u, uStep, i), rowPtr(v, vStep, i),
                                   rowPtr(dst, dstStep, i), w);
}

void vekYUV422ToRGBRows_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                ptrdiff_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep) {
    for (ptrdiff_t i = 0; i < h; ++i)
        vekYUV422ToRGBRow_8u_P3C3(rowPtr(y, yStep, i), rowPtr(u, uStep, i), rowPtr(v, vStep, i),
                                  rowPtr(dst, dstStep, i), w);
}

void vekYUV422ToRGBImage_8u_P3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                               uint8_t* b, ptrdiff_t w, ptrdiff_t h) {
    image(w, h, [&](ptrdiff_t at, ptrdiff_t count) {
        vekYUV422ToRGBRow_8u_P3(y + at, u + at / 2, v + at / 2, r + at, g + at, b + at, count);
    });
}

void vekYUV422ToRGBImage_8u_P3C3(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, ptrdiff_t w,
                                 ptrdiff_t h) {
    image(w, h, [&](ptrdiff_t at, ptrdiff_t count) {
        vekYUV422ToRGBRow_8u_P3C3(y + at, u + at / 2, v + at / 2, dst + 3 * at, count);
    });
}

// ---- Exported functions ---------------------------------------------------------------
// Checks in order: the source pointer (or plane array), the destination
// pointer (or plane array), the width, the height, the source planes, the
// destination planes, then the source step array of the planar region forms.
// No step is tested.  Every pixel is converted, also for an odd width, and the
// status after the checks is 0.

namespace {

inline vekStatus check(const void* pSrc, const uint8_t* const* pSrcPlanes, const void* pDst,
                       uint8_t* const* pDstPlanes, vekiRoiSize r) {
    if (pSrc == nullptr) return vekStatusNullPointer;
    if (pDst == nullptr) return vekStatusNullPointer;
    if (r.width < 1 || r.height < 1) return vekStatusBadSize;
    if (pSrcPlanes != nullptr && anyNull(pSrcPlanes, 3)) return vekStatusNullPointer;
    if (pDstPlanes != nullptr && anyNull(pDstPlanes, 3)) return vekStatusNullPointer;
    return vekStatusOk;
}
// Chroma rows of a gapless image: ceil(w / 2) samples.
inline ptrdiff_t chromaWidth(ptrdiff_t w) { return (w >> 1) + (w & 1); }

}  // namespace

vekStatus vekiYUV422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, nullptr, pDst, nullptr, roiSize); s != vekStatusOk) return s;
    vekYUV422ToRGBRows_8u_C2C3(pSrc, pDst, roiSize.width, roiSize.height, srcStep, dstStep);
    return vekStatusOk;
}

vekStatus vekiYUV422ToRGB_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pSrc, pDst, pDst, roiSize); s != vekStatusOk) return s;
    if (srcStep == nullptr) return vekStatusNullPointer;
    vekYUV422ToRGBRows_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height,
                             srcStep[0], srcStep[1], srcStep[2], dstStep);
    return vekStatusOk;
}

vekStatus vekiYUV422ToRGB_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pSrc, pDst, pDst, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, h = roiSize.height, c = chromaWidth(w);
    if (yuvsub::takesFlatRoute(roiSize.width, roiSize.height))
        vekYUV422ToRGBImage_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], w, h);
    else
        vekYUV422ToRGBRows_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], w, h, w, c, c, w);
    return vekStatusOk;
}

vekStatus vekiYUV422ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pSrc, pDst, nullptr, roiSize); s != vekStatusOk) return s;
    if (srcStep == nullptr) return vekStatusNullPointer;
    vekYUV422ToRGBRows_8u_P3C3(pSrc[0], pSrc[1], pSrc[2], pDst, roiSize.width, roiSize.height, srcStep[0],
                               srcStep[1], srcStep[2], dstStep);
    return vekStatusOk;
}

vekStatus vekiYUV422ToRGB_8u_P3C3(const uint8_t* const pSrc[3], uint8_t* pDst, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pSrc, pDst, nullptr, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, h = roiSize.height, c = chromaWidth(w);
    if (yuvsub::takesFlatRoute(roiSize.width, roiSize.height))
        vekYUV422ToRGBImage_8u_P3C3(pSrc[0], pSrc[1], pSrc[2], pDst, w, h);
    else
        vekYUV422ToRGBRows_8u_P3C3(pSrc[0], pSrc[1], pSrc[2], pDst, w, h, w, c, c, 3 * w);
    return vekStatusOk;
}

vekStatus vekiYUV422ToRGB_8u_P3AC4R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                    int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus s = check(pSrc, pSrc, pDst, nullptr, roiSize); s != vekStatusOk) return s;
    if (srcStep == nullptr) return vekStatusNullPointer;
    vekYUV422ToRGBRows_8u_P3AC4(pSrc[0], pSrc[1], pSrc[2], pDst, roiSize.width, roiSize.height, srcStep[0],
                                srcStep[1], srcStep[2], dstStep);
    return vekStatusOk;
}

}  // namespace vek
