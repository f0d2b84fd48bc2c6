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

// One packed CbYCr row from a luma row and chroma sample p of each plane
// weighted from rows a and b of that plane; the weights 8, 0 copy row a.
template <int Wa, int Wb>
inline void packedFieldRow(const uint8_t* y, const uint8_t* cbA, const uint8_t* cbB, const uint8_t* crA,
                           const uint8_t* crB, uint8_t* d, ptrdiff_t pairs) {
    ptrdiff_t p = 0;
#if VEK_VEC
    // L pairs a step: the chroma of both planes interleaved into CbCr pairs,
    // then byte by byte with the luma.
    using v::U8;
    constexpr ptrdiff_t L = U8::lanes;
    for (; p + L <= pairs; p += L) {
        const U8 cb = vs::weighted<Wa, Wb, 3>(v::load<U8>(cbA + p), v::load<U8>(cbB + p));
        const U8 cr = vs::weighted<Wa, Wb, 3>(v::load<U8>(crA + p), v::load<U8>(crB + p));
        U8 c0, c1, o[4];
        v::interleave2(cb, cr, c0, c1);
        v::interleave2(c0, v::load<U8>(y + 2 * p), o[0], o[1]);
        v::interleave2(c1, v::load<U8>(y + 2 * p + L), o[2], o[3]);
        for (int i = 0; i < 4; ++i) v::store(d + 4 * p + i * L, o[i]);
    }
#endif
    for (; p < pairs; ++p) {
        d[4 * p] = fieldWeights<Wa, Wb, 3>(cbA[p], cbB[p]);
        d[4 * p + 1] = y[2 * p];
        d[4 * p + 2] = fieldWeights<Wa, Wb, 3>(crA[p], crB[p]);
        d[4 * p + 3] = y[2 * p + 1];
    }
}

}  // namespace

// --- kernels ----------------------------------------------------------------------------
void vekFieldCbYCr422To420_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                              int32_t w, int32_t h) {
    const ptrdiff_t pairs = w / 2;
    for (ptrdiff_t k = 0; k < h / 4; ++k) {
        const uint8_t* s[4];
        uint8_t* y[4];
        for (int i = 0; i < 4; ++i) s[i] = rowPtr(pSrc, srcStep, 4 * k + i), y[i] = rowPtr(pDst[0], dstStep[0], 4 * k + i);
        uint8_t* top[3] = {nullptr, rowPtr(pDst[1], dstStep[1], 2 * k), rowPtr(pDst[2], dstStep[2], 2 * k)};
        uint8_t* bottom[3] = {nullptr, rowPtr(pDst[1], dstStep[1], 2 * k + 1), rowPtr(pDst[2], dstStep[2], 2 * k + 1)};
        ptrdiff_t p0 = 0;
#if VEK_VEC
        // L pairs a step: each packed row splits into its luma (the odd bytes)
        // and its CbCr pairs (the even bytes); the field sums work on the
        // pairs, which then split into Cb and Cr.
        using v::U8;
        constexpr ptrdiff_t L = U8::lanes;
        for (; p0 + L <= pairs; p0 += L) {
            U8 c[4][2];
            for (int i = 0; i < 4; ++i) {
                const uint8_t* q = s[i] + 4 * p0;
                U8 y0, y1;
                v::deinterleave2(v::load<U8>(q), v::load<U8>(q + L), c[i][0], y0);
                v::deinterleave2(v::load<U8>(q + 2 * L), v::load<U8>(q + 3 * L), c[i][1], y1);
                v::store(y[i] + 2 * p0, y0);
                v::store(y[i] + 2 * p0 + L, y1);
            }
            U8 cb, cr;
            v::deinterleave2(vs::weighted<3, 1, 2>(c[0][0], c[2][0]), vs::weighted<3, 1, 2>(c[0][1], c[2][1]), cb, cr);
            v::store(top[1] + p0, cb);
            v::store(top[2] + p0, cr);
            v::deinterleave2(vs::weighted<1, 3, 2>(c[1][0], c[3][0]), vs::weighted<1, 3, 2>(c[1][1], c[3][1]), cb, cr);
            v::store(bottom[1] + p0, cb);
            v::store(bottom[2] + p0, cr);
        }
#endif
        for (int i = 0; i < 4; ++i)
            for (ptrdiff_t p = p0; p < pairs; ++p) y[i][2 * p] = s[i][4 * p + 1], y[i][2 * p + 1] = s[i][4 * p + 3];
        for (int plane = 1; plane <= 2; ++plane) {
            const int byte = plane == 1 ? 0 : 2;
            for (ptrdiff_t p = p0; p < pairs; ++p) {
                top[plane][p] = fieldWeights<3, 1, 2>(s[0][4 * p + byte], s[2][4 * p + byte]);
                bottom[plane][p] = fieldWeights<1, 3, 2>(s[1][4 * p + byte], s[3][4 * p + byte]);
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
    // rising rows).
    const ptrdiff_t pairs = w / 2;
    for (ptrdiff_t r = 0; r < h; ++r) {
        const uint8_t* y = rowPtr(pSrc[0], srcStep[0], r);
        uint8_t* d = rowPtr(pDst, dstStep, r);
        auto cb = [&](ptrdiff_t i) { return rowPtr(pSrc[1], srcStep[1], i); };
        auto cr = [&](ptrdiff_t i) { return rowPtr(pSrc[2], srcStep[2], i); };
        if (r < 2 || r >= h - 2) {
            const ptrdiff_t s = edgeSource(r, h);
            packedFieldRow<8, 0>(y, cb(s), cb(s), cr(s), cr(s), d, pairs);
            continue;
        }
        // The rows of the up-conversion's middle: T0, B0, T1, B1 of group m.
        const ptrdiff_t m = (r - 2) / 4, t0 = 2 * m, b0 = 2 * m + 1, t1 = 2 * m + 2, b1 = 2 * m + 3;
        switch ((r - 2) % 4) {
            case 0:
                packedFieldRow<5, 3>(y, cb(t0), cb(t1), cr(t0), cr(t1), d, pairs);
                break;
            case 1:
                packedFieldRow<7, 1>(y, cb(b0), cb(b1), cr(b0), cr(b1), d, pairs);
                break;
            case 2:
                packedFieldRow<1, 7>(y, cb(t0), cb(t1), cr(t0), cr(t1), d, pairs);
                break;
            default:
                packedFieldRow<3, 5>(y, cb(b0), cb(b1), cr(b0), cr(b1), d, pairs);
                break;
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
