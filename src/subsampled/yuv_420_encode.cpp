// RGB and BGR to analog YUV 4:2:0: a Y plane at full resolution and U and V
// planes of one sample per 2x2 block, from the block's four pixels.
//
// Four block forms compute it (yuv_forms.h); which one converts a block
// depends on the routine, the block's column and, for the interleaved RGB
// rows, on the alignment of the caller's buffers:
//  - BGRA: blocks below w rounded down to 16 columns take Q15 truncated,
//    the rest Q16;
//  - interleaved RGB: the first 4*floor(n/4) blocks of a row pair take Q14
//    rounded, the last n mod 4 Q14 truncated, whose luma is biased by 2 in
//    the kernel for unaligned buffers;
//  - RGB planes: Q16 throughout.
#include "implementations.h"
#include "subsampled/yuv_forms.h"
#include "subsampled/yuv_kernels.h"
#include "subsampled/yuv_vector.h"

namespace vek {
namespace {

using namespace yuvsub;

// The luma bias of the Q14 truncated blocks: none with aligned buffers.
constexpr int32_t kAlignedLumaBias = 0, kUnalignedLumaBias = 2;

// Block j of two rows of `bpp`-byte pixels whose channels R, G, B sit at byte
// offsets cr, cg, cb.
inline Block interleavedBlock(const uint8_t* s0, const uint8_t* s1, ptrdiff_t j, int bpp, int cr, int cg, int cb) {
    const uint8_t* px[4] = {s0 + 2 * j * bpp, s0 + (2 * j + 1) * bpp, s1 + 2 * j * bpp, s1 + (2 * j + 1) * bpp};
    Block b;
    for (int k = 0; k < 4; ++k) {
        b.r[k] = px[k][cr];
        b.g[k] = px[k][cg];
        b.b[k] = px[k][cb];
    }
    return b;
}

inline void putBlock(const BlockYuv& o, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, ptrdiff_t j) {
    y0[2 * j] = o.y[0];
    y0[2 * j + 1] = o.y[1];
    y1[2 * j] = o.y[2];
    y1[2 * j + 1] = o.y[3];
    u[j] = o.u;
    v[j] = o.v;
}

// One row pair of BGRA: blocks whose columns lie below w & ~15 take Q15
// truncated, the following ones Q16.
void rowPairAC4(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, ptrdiff_t w) {
    const ptrdiff_t blocks = w >> 1, blockEnd = (w & ~ptrdiff_t(15)) >> 1;
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachSpan(2 * blockEnd, [&](ptrdiff_t x, ptrdiff_t n) {
        vec::blocksToPlanes16(
            [&](int row, ptrdiff_t at, ptrdiff_t m) { return vec::loadBgra((row ? s1 : s0) + 4 * (x + at), m); }, n,
            y0 + x, y1 + x, u + x / 2, v + x / 2, [](const auto& b) { return blockQ15TruncatedT(b); });
    });
    j = blockEnd;
#endif
    for (; j < blockEnd; ++j) putBlock(blockQ15Truncated(interleavedBlock(s0, s1, j, 4, 2, 1, 0)), y0, y1, u, v, j);
    for (; j < blocks; ++j) putBlock(blockQ16(interleavedBlock(s0, s1, j, 4, 2, 1, 0)), y0, y1, u, v, j);
}

// One row pair of interleaved RGB, with the Q14 truncated blocks' luma bias.
inline void rowPairC3(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
                      ptrdiff_t n, int32_t lumaBias) {
    const ptrdiff_t blockEnd = n & ~ptrdiff_t(3);
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachSpan(2 * blockEnd, [&](ptrdiff_t x, ptrdiff_t m) {
        vec::blocksToPlanes16(
            [&](int row, ptrdiff_t at, ptrdiff_t k) { return vec::loadC3((row ? s1 : s0) + 3 * (x + at), k); }, m,
            y0 + x, y1 + x, u + x / 2, v + x / 2, [](const auto& b) { return blockQ14RoundedT(b); });
    });
    j = blockEnd;
#endif
    for (; j < blockEnd; ++j) putBlock(blockQ14Rounded(interleavedBlock(s0, s1, j, 3, 0, 1, 2)), y0, y1, u, v, j);
    for (; j < n; ++j)
        putBlock(blockQ14Truncated(interleavedBlock(s0, s1, j, 3, 0, 1, 2), lumaBias), y0, y1, u, v, j);
}

}  // namespace

// ---- Row-pair kernels and region routines --------------------------------------------

void vekRGBToYUV420RowPairAligned_8u_C3P3(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                                          uint8_t* v, ptrdiff_t n) {
    rowPairC3(s0, s1, y0, y1, u, v, n, kAlignedLumaBias);
}

void vekRGBToYUV420RowPair_8u_C3P3(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                                   uint8_t* v, ptrdiff_t n) {
    rowPairC3(s0, s1, y0, y1, u, v, n, kUnalignedLumaBias);
}

void vekRGBToYUV420RowPair_8u_P3(const uint8_t* r0, const uint8_t* g0, const uint8_t* b0, ptrdiff_t srcStep,
                                 uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, ptrdiff_t n) {
    const uint8_t* r1 = r0 + srcStep;
    const uint8_t* g1 = g0 + srcStep;
    const uint8_t* b1 = b0 + srcStep;
    ptrdiff_t j = 0;
#if VEK_VEC
    vec::forEachSpan(2 * n, [&](ptrdiff_t x, ptrdiff_t m) {
        vec::blocksToPlanes(
            [&](int row, ptrdiff_t at, ptrdiff_t k) {
                const ptrdiff_t o = x + at;
                return row ? vec::loadPlanes(r1 + o, g1 + o, b1 + o, k) : vec::loadPlanes(r0 + o, g0 + o, b0 + o, k);
            },
            m, y0 + x, y1 + x, u + x / 2, v + x / 2, [](const auto& b) { return blockQ16T(b); });
    });
    j = n;
#endif
    for (; j < n; ++j) {
        const ptrdiff_t a = 2 * j, c = 2 * j + 1;
        const Block blk{{r0[a], r0[c], r1[a], r1[c]}, {g0[a], g0[c], g1[a], g1[c]}, {b0[a], b0[c], b1[a], b1[c]}};
        putBlock(blockQ16(blk), y0, y1, u, v, j);
    }
}

void vekBGRToYUV420_8u_AC4P3(const uint8_t* pSrc, ptrdiff_t srcStep, uint8_t* const pDst[3],
                             const ptrdiff_t dstStep[3], ptrdiff_t w, ptrdiff_t h) {
    for (ptrdiff_t i = 0; i < h >> 1; ++i)
        rowPairAC4(rowPtr(pSrc, srcStep, 2 * i), rowPtr(pSrc, srcStep, 2 * i + 1), rowPtr(pDst[0], dstStep[0], 2 * i),
                   rowPtr(pDst[0], dstStep[0], 2 * i + 1), rowPtr(pDst[1], dstStep[1], i),
                   rowPtr(pDst[2], dstStep[2], i), w);
}

void vekRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w, ptrdiff_t h,
                            ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep) {
    const auto kernel = allMultiplesOf16({src, y, u, v}, {srcStep, yStep, uStep, vStep})
                            ? vekRGBToYUV420RowPairAligned_8u_C3P3
                            : vekRGBToYUV420RowPair_8u_C3P3;
    for (ptrdiff_t i = 0; i < h >> 1; ++i)
        kernel(rowPtr(src, srcStep, 2 * i), rowPtr(src, srcStep, 2 * i + 1), rowPtr(y, yStep, 2 * i),
               rowPtr(y, yStep, 2 * i + 1), rowPtr(u, uStep, i), rowPtr(v, vStep, i), w >> 1);
}

void vekRGBToYUV420_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                          ptrdiff_t halfW, ptrdiff_t halfH, ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep,
                          ptrdiff_t vStep) {
    for (ptrdiff_t i = 0; i < halfH; ++i)
        vekRGBToYUV420RowPair_8u_P3(rowPtr(r, srcStep, 2 * i), rowPtr(g, srcStep, 2 * i), rowPtr(b, srcStep, 2 * i),
                                    srcStep, rowPtr(y, yStep, 2 * i), rowPtr(y, yStep, 2 * i + 1),
                                    rowPtr(u, uStep, i), rowPtr(v, vStep, i), halfW);
}

// ---- Exported functions ---------------------------------------------------------------
// Checks in order: the source pointer (or plane array), the destination plane
// array, the width, the height, the source planes, the destination planes,
// then the destination step array of the region forms.  No step is tested.
// After converting the complete 2x2 blocks, an odd width or height returns
// vekStatusSizeRounded.

namespace {

inline vekStatus roundedStatus(vekiRoiSize r) {
    return (r.width & 1) || (r.height & 1) ? vekStatusSizeRounded : vekStatusOk;
}
inline vekStatus checkEncoder(const void* pSrc, const uint8_t* const* pSrcPlanes, uint8_t* const* pDst,
                              vekiRoiSize r) {
    if (pSrc == nullptr) return vekStatusNullPointer;
    if (pDst == nullptr) return vekStatusNullPointer;
    if (r.width < 1 || r.height < 1) return vekStatusBadSize;
    if (pSrcPlanes != nullptr && anyNull(pSrcPlanes, 3)) return vekStatusNullPointer;
    if (anyNull(pDst, 3)) return vekStatusNullPointer;
    return vekStatusOk;
}

}  // namespace

vekStatus vekiBGRToYUV420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                    const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, roiSize); s != vekStatusOk) return s;
    if (dstStep == nullptr) return vekStatusNullPointer;
    const ptrdiff_t steps[3] = {dstStep[0], dstStep[1], dstStep[2]};
    vekBGRToYUV420_8u_AC4P3(pSrc, srcStep, pDst, steps, roiSize.width, roiSize.height);
    return roundedStatus(roiSize);
}

vekStatus vekiRGBToYUV420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, roiSize); s != vekStatusOk) return s;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekRGBToYUV420_8u_C3P3(pSrc, pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height, srcStep, dstStep[0],
                           dstStep[1], dstStep[2]);
    return roundedStatus(roiSize);
}

vekStatus vekiRGBToYUV420_8u_C3P3(const uint8_t* pSrc, uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, nullptr, pDst, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, c = w >> 1;
    vekRGBToYUV420_8u_C3P3(pSrc, pDst[0], pDst[1], pDst[2], w, roiSize.height, 3 * w, w, c, c);
    return roundedStatus(roiSize);
}

vekStatus vekiRGBToYUV420_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, pSrc, pDst, roiSize); s != vekStatusOk) return s;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekRGBToYUV420_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roiSize.width >> 1,
                         roiSize.height >> 1, srcStep, dstStep[0], dstStep[1], dstStep[2]);
    return roundedStatus(roiSize);
}

vekStatus vekiRGBToYUV420_8u_P3(const uint8_t* const pSrc[3], uint8_t* const pDst[3], vekiRoiSize roiSize) {
    if (const vekStatus s = checkEncoder(pSrc, pSrc, pDst, roiSize); s != vekStatusOk) return s;
    const ptrdiff_t w = roiSize.width, c = w >> 1;
    vekRGBToYUV420_8u_P3(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], c, roiSize.height >> 1, w, w, c, c);
    return roundedStatus(roiSize);
}

}  // namespace vek
