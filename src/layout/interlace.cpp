// Interlaced chroma between 4:2:2 and 4:2:0, field by field: every vertical
// filter reads rows of one field (even rows: top, odd rows: bottom) and
// writes rows of the same field.  Luma is copied.  The region is reduced to
// w' = w rounded down to even and h' = h rounded down to a multiple of 4;
// +35 reports a reduction.
//
//   down, per group of four 4:2:2 rows r0..r3:  top    (3*r0 + r2 + 2) >> 2
//                                               bottom (r1 + 3*r3 + 2) >> 2
//   up, per pair of 4:2:0 row pairs (T0, B0), (T1, B1):
//     D(4m+2) = (5*T0 + 3*T1 + 4) >> 3    D(4m+3) = (7*B0 + B1 + 4) >> 3
//     D(4m+4) = (T0 + 7*T1 + 4) >> 3      D(4m+5) = (3*B0 + 5*B1 + 4) >> 3
//   with the two top and the two bottom rows copied.
// Every sum fits in 16 bits and every result in 0..255.
#include "copy.h"
#include "implementations.h"
#include "layout_checks.h"
#include "vec_spans.h"

namespace vek {
namespace layout {
namespace {

// --- per-sample forms -----------------------------------------------------------------
template <int Wa, int Wb, int Shift>
inline uint8_t fieldWeights(uint8_t a, uint8_t b) {
    static_assert(Wa + Wb == 1 << Shift);
    return uint8_t((Wa * a + Wb * b + (1 << (Shift - 1))) >> Shift);
}

// One row of weighted sums of two rows of one field.
template <int Wa, int Wb, int Shift>
inline void fieldRow(const uint8_t* a, const uint8_t* b, uint8_t* d, ptrdiff_t n) {
    ptrdiff_t c = 0;
#if VEK_VEC
    vs::map2(a, b, d, 0, n, [](v::U8 x, v::U8 y) { return vs::weighted<Wa, Wb, Shift>(x, y); });
    c = n;
#endif
    for (; c < n; ++c) d[c] = fieldWeights<Wa, Wb, Shift>(a[c], b[c]);
}

// The chroma row D(r) of the up-conversion of the 4:2:0 rows S, for a row r
// of the middle (2 <= r <= h'-3): writes n samples.
inline void upRow(const uint8_t* src, ptrdiff_t srcStep, ptrdiff_t r, uint8_t* d, ptrdiff_t n) {
    const ptrdiff_t m = (r - 2) / 4;
    const uint8_t* t0 = rowPtr(src, srcStep, 2 * m);
    const uint8_t* b0 = rowPtr(src, srcStep, 2 * m + 1);
    const uint8_t* t1 = rowPtr(src, srcStep, 2 * m + 2);
    const uint8_t* b1 = rowPtr(src, srcStep, 2 * m + 3);
    switch ((r - 2) % 4) {
        case 0:
            fieldRow<5, 3, 3>(t0, t1, d, n);
            break;
        case 1:
            fieldRow<7, 1, 3>(b0, b1, d, n);
            break;
        case 2:
            fieldRow<1, 7, 3>(t0, t1, d, n);
            break;
        default:
            fieldRow<3, 5, 3>(b0, b1, d, n);
            break;
    }
}

// The 4:2:0 source row whose copy is destination chroma row r of an edge
// (rows 0, 1, h'-2, h'-1).
inline ptrdiff_t edgeSource(ptrdiff_t r, ptrdiff_t h) { return r < 2 ? r : h / 2 - 2 + (r - (h - 2)); }

// One packed CbYCr row from a luma row and two chroma rows.
inline void packRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* d, ptrdiff_t pairs) {
    for (ptrdiff_t p = 0; p < pairs; ++p) {
        d[4 * p] = cb[p];
        d[4 * p + 1] = y[2 * p];
        d[4 * p + 2] = cr[p];
        d[4 * p + 3] = y[2 * p + 1];
    }
}

inline constexpr ptrdiff_t kMaxChromaRow = 4096;  // chroma samples of one packed row per pass

}  // namespace

// --- kernels ----------------------------------------------------------------------------
void vekFieldCbYCr422To420_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                              int32_t w, int32_t h) {
    const ptrdiff_t pairs = w / 2;
    for (ptrdiff_t k = 0; k < h / 4; ++k) {
        const uint8_t* s[4];
        for (int i = 0; i < 4; ++i) {
            s[i] = rowPtr(pSrc, srcStep, 4 * k + i);
            uint8_t* y = rowPtr(pDst[0], dstStep[0], 4 * k + i);
            for (ptrdiff_t p = 0; p < pairs; ++p) y[2 * p] = s[i][4 * p + 1], y[2 * p + 1] = s[i][4 * p + 3];
        }
        for (int plane = 1; plane <= 2; ++plane) {
            const int byte = plane == 1 ? 0 : 2;
            uint8_t* top = rowPtr(pDst[plane], dstStep[plane], 2 * k);
            uint8_t* bottom = rowPtr(pDst[plane], dstStep[plane], 2 * k + 1);
            for (ptrdiff_t p = 0; p < pairs; ++p) {
                top[p] = fieldWeights<3, 1, 2>(s[0][4 * p + byte], s[2][4 * p + byte]);
                bottom[p] = fieldWeights<1, 3, 2>(s[1][4 * p + byte], s[3][4 * p + byte]);
            }
        }
    }
}

void vekField422To420_8u(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                         const int32_t dstStep[3], int32_t w, int32_t h) {
    (void)vekiCopyPlane_8u_C1R(pSrc[0], srcStep[0], pDst[0], dstStep[0], {w, h});
    for (int p = 1; p <= 2; ++p)
        for (ptrdiff_t k = 0; k < h / 4; ++k) {
            const uint8_t* s0 = rowPtr(pSrc[p], srcStep[p], 4 * k);
            fieldRow<3, 1, 2>(s0, rowPtr(s0, srcStep[p], 2), rowPtr(pDst[p], dstStep[p], 2 * k), w / 2);
            fieldRow<1, 3, 2>(rowPtr(s0, srcStep[p], 1), rowPtr(s0, srcStep[p], 3),
                              rowPtr(pDst[p], dstStep[p], 2 * k + 1), w / 2);
        }
}

void vekField420To422_8u(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                         const int32_t dstStep[3], int32_t w, int32_t h) {
    (void)vekiCopyPlane_8u_C1R(pSrc[0], srcStep[0], pDst[0], dstStep[0], {w, h});
    for (int p = 1; p <= 2; ++p) {
        (void)vekiCopyPlane_8u_C1R(pSrc[p], srcStep[p], pDst[p], dstStep[p], {w / 2, 2});
        for (ptrdiff_t r = 2; r < h - 2; ++r) upRow(pSrc[p], srcStep[p], r, rowPtr(pDst[p], dstStep[p], r), w / 2);
        (void)vekiCopyPlane_8u_C1R(rowPtr(pSrc[p], srcStep[p], h / 2 - 2), srcStep[p],
                                   rowPtr(pDst[p], dstStep[p], h - 2), dstStep[p], {w / 2, 2});
    }
}

void vekField420ToCbYCr422_8u(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                              int32_t w, int32_t h) {
    // Rows 0 and 1, then the middle rows, then rows h'-2 and h'-1 (one pass of
    // rising rows); the middle rows' chroma goes through a small buffer.
    uint8_t cb[kMaxChromaRow], cr[kMaxChromaRow];
    for (ptrdiff_t r = 0; r < h; ++r) {
        const uint8_t* y = rowPtr(pSrc[0], srcStep[0], r);
        uint8_t* d = rowPtr(pDst, dstStep, r);
        if (r < 2 || r >= h - 2) {
            const ptrdiff_t s = edgeSource(r, h);
            packRow(y, rowPtr(pSrc[1], srcStep[1], s), rowPtr(pSrc[2], srcStep[2], s), d, w / 2);
            continue;
        }
        for (ptrdiff_t x = 0; x < w / 2; x += kMaxChromaRow) {
            const ptrdiff_t n = w / 2 - x < kMaxChromaRow ? w / 2 - x : kMaxChromaRow;
            upRow(pSrc[1] + x, srcStep[1], r, cb, n);
            upRow(pSrc[2] + x, srcStep[2], r, cr, n);
            packRow(y + 2 * x, cb, cr, d + 4 * x, n);
        }
    }
}

}  // namespace layout

using namespace layout;

namespace {
// The checks every one of the four shares after its pointers: the size, then
// the step arrays; then the reduced size.
vekStatus sizeStatus(vekiRoiSize r) { return (r.width & 1) || (r.height & 3) ? vekStatusSizeRounded : kOk; }
bool badFieldSize(vekiRoiSize r) { return r.width < 2 || r.height < 4; }
int32_t evenWidth(vekiRoiSize r) { return r.width & ~1; }
int32_t fourHeight(vekiRoiSize r) { return r.height & ~3; }
}  // namespace

// --- exported functions ----------------------------------------------------------
vekStatus vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                                    const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (badFieldSize(roiSize)) return kSize;
    if (dstStep == nullptr) return kNull;
    vekFieldCbYCr422To420_8u(pSrc, srcStep, pDst, dstStep, evenWidth(roiSize), fourHeight(roiSize));
    return sizeStatus(roiSize);
}

vekStatus vekiYCbCr422To420_Interlace_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                             uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (badFieldSize(roiSize)) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekField422To420_8u(pSrc, srcStep, pDst, dstStep, evenWidth(roiSize), fourHeight(roiSize));
    return sizeStatus(roiSize);
}

vekStatus vekiYCbCr420To422_Interlace_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                             uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (badFieldSize(roiSize)) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekField420To422_8u(pSrc, srcStep, pDst, dstStep, evenWidth(roiSize), fourHeight(roiSize));
    return sizeStatus(roiSize);
}

vekStatus vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                                    uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (badFieldSize(roiSize)) return kSize;
    if (srcStep == nullptr) return kNull;
    vekField420ToCbYCr422_8u(pSrc, srcStep, pDst, dstStep, evenWidth(roiSize), fourHeight(roiSize));
    return sizeStatus(roiSize);
}

}  // namespace vek
