// Filtered 4:2:0 to planar 4:2:2: each source chroma row becomes an even
// destination row, and each odd row is interpolated from the four nearest
// even rows with the weights -1, 9, 9, -1:
//   D[2j+1] = clamp((9*(S[j] + S[j+1]) - S[j-1] - S[j+2] + 8) >> 4)
// with S[-1] taken as S[0] and S[n], S[n+1] as S[n-1].  The odd rows read the
// even rows already written to the destination.  The height is rounded down
// to a multiple of 8, the width to even; the rest is never written.
#include <algorithm>

#include "implementations.h"
#include "layout_checks.h"
#include "mover.h"
#include "pair_maps.h"
#include "vec_spans.h"

namespace vek {
namespace layout {
namespace {

inline constexpr int kHeightBlock = 8;

// The four-tap form of one odd sample from the even samples above and below.
inline uint8_t fourTap(int above2, int above, int below, int below2) {
    const int v = (9 * (above + below) - above2 - below2 + 8) >> 4;
    return uint8_t(std::clamp(v, 0, 255));
}

inline void oddRow(const uint8_t* a2, const uint8_t* a, const uint8_t* b, const uint8_t* b2, uint8_t* d, ptrdiff_t n) {
    ptrdiff_t k = 0;
#if VEK_VEC
    // Vector by vector: each vector reads its four rows before it writes, as
    // each sample does in the scalar loop.
    vs::spans(0, n, [&](ptrdiff_t x, ptrdiff_t m) {
        const v::U8 r = vs::fourTap(v::loadN<v::U8>(a2 + x, m), v::loadN<v::U8>(a + x, m), v::loadN<v::U8>(b + x, m),
                                    v::loadN<v::U8>(b2 + x, m));
        v::storeN(d + x, r, m);
    });
    k = n;
#endif
    for (; k < n; ++k) d[k] = fourTap(a2[k], a[k], b[k], b2[k]);
}

// Odd row j of destination plane p from the even rows around it.
void oddRowOf(uint8_t* const pDst[3], const int32_t dstStep[3], int p, ptrdiff_t j, ptrdiff_t n, ptrdiff_t W) {
    auto even = [&](ptrdiff_t i) { return rowPtr(pDst[p], dstStep[p], 2 * std::clamp<ptrdiff_t>(i, 0, n - 1)); };
    oddRow(even(j - 1), even(j), even(j + 1), even(j + 2), rowPtr(pDst[p], dstStep[p], 2 * j + 1), W / 2);
}

// The chroma of both destination planes in one pass down the rows, while
// the rows just written are still in the cache: even(j) writes even row 2j
// of both planes, and odd row j-2 follows as soon as the even rows it reads
// are in the destination.  The odd rows rise from row 1 to row H-1, plane 1
// before plane 2 in each.
template <class E>
void chromaRows(uint8_t* const pDst[3], const int32_t dstStep[3], ptrdiff_t W, ptrdiff_t H, E&& even) {
    const ptrdiff_t n = H / 2;  // at least 4
    for (ptrdiff_t j = 0; j < n; ++j) {
        even(j);
        if (j >= 2)
            for (int p = 1; p <= 2; ++p) oddRowOf(pDst, dstStep, p, j - 2, n, W);
    }
    for (ptrdiff_t j = n - 2; j < n; ++j)
        for (int p = 1; p <= 2; ++p) oddRowOf(pDst, dstStep, p, j, n, W);
}

}  // namespace

// --- region routines ----------------------------------------------------------------
void vekYCbCr420To422Filter_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                    int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                    vekiRoiSize size) {
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    // The pair splitter on source chroma row j, into row 2j of both planes.
    chromaRows(pDst, dstStep, size.width, size.height, [&](ptrdiff_t j) {
        const uint8_t* in[1] = {rowPtr(pSrcCbCr, srcCbCrStep, j)};
        uint8_t* out[2] = {rowPtr(pDst[1], dstStep[1], 2 * j), rowPtr(pDst[2], dstStep[2], 2 * j)};
        moveRow<kSplitPairs>(in, out, size.width / 2);
    });
}
// Source plane 1 feeds destination plane 1 (swapChroma 0), or plane 2 does.
void vekYCbCr420To422Filter_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                  const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width, 0);
    const int from1 = swapChroma != 0 ? 2 : 1;
    chromaRows(pDst, dstStep, size.width, size.height, [&](ptrdiff_t j) {
        for (int p = 1; p <= 2; ++p) {
            const int s = p == 1 ? from1 : 3 - from1;
            vekCopyRow_8u(rowPtr(pSrc[s], srcStep[s], j), rowPtr(pDst[p], dstStep[p], 2 * j), uint64_t(size.width / 2),
                          0);
        }
    });
}

}  // namespace layout

using namespace layout;

namespace {
vekiRoiSize filterRegion(vekiRoiSize s) { return {int32_t(evenDown(s.width)), s.height / kHeightBlock * kHeightBlock}; }
}  // namespace

// --- exported functions ----------------------------------------------------------
vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                                 vekiRoiSize roiSize) {
    if (pDst == nullptr || nullElement(pDst) || nullAny(pSrcY, pSrcCbCr)) return kNull;
    if (roiSize.width < 2 || roiSize.height < kHeightBlock) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr420To422Filter_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, filterRegion(roiSize));
    return kOk;
}

vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                               uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < kHeightBlock) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr420To422Filter_8u_P3(pSrc, srcStep, pDst, dstStep, filterRegion(roiSize), 0);
    return kOk;
}

vekStatus vekiYCrCb420ToYCbCr422_Filter_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                               uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < kHeightBlock) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr420To422Filter_8u_P3(pSrc, srcStep, pDst, dstStep, filterRegion(roiSize), 1);
    return kOk;
}

}  // namespace vek
