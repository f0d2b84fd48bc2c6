// Three-plane YCbCr between 4:2:0 chroma and quarter-resolution ("1620",
// w/4 x h/4) or 4:1:1 (w/4 x h) chroma.  Luma goes through the plane copy.
// Upsampling inserts the average of two neighbours, downsampling keeps every
// other sample or row.  Which average a sample gets is fixed by its column:
//   1620To420, 411To420: destination columns 2x, 2x+1 with source column
//     x < V = 16*floor((W-1)/16) average up, the rest (always the last source
//     column) average down;
//   420To411: columns below 32*floor(D/32), D = w/4, average up, the rest
//     down.
#include "layout_checks.h"
#include "copy.h"
#include "implementations.h"
#include "mover.h"
#include "vec_spans.h"

namespace vek {
namespace layout {
namespace {

// --- per-sample forms -------------------------------------------------------------
inline uint8_t avgU(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) + b + 1) >> 1); }
inline uint8_t avgL(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) + b) >> 1); }

inline constexpr ptrdiff_t kUpsampleBlock = 16;  // the upsamplers' split is a multiple of 16 source columns
inline constexpr ptrdiff_t kDownUpBlock = 32;    // 420To411's split is a multiple of 32 columns

// The first source column that averages down in the upsamplers.
inline ptrdiff_t upsampleSplit(ptrdiff_t W) { return kUpsampleBlock * ((W - 1) / kUpsampleBlock); }

template <bool Up>
inline uint8_t avgOf(uint8_t a, uint8_t b) {
    return Up ? avgU(a, b) : avgL(a, b);
}

// Source columns x0 .. x1-1 (each with a right neighbour) interpolated: sample
// x, then its average with sample x+1.  One average per span, so that the
// loop vectorizes.
#if VEK_VEC
template <bool Up>
inline v::U8 vavg(v::U8 a, v::U8 b) {
    return Up ? v::avg(a, b) : vs::avgDown(a, b);
}
// Stores n pairs (a[i], b[i]) as 2n bytes.
inline void store2(uint8_t* d, v::U8 a, v::U8 b, ptrdiff_t n) {
    v::U8 o0, o1;
    v::interleave2(a, b, o0, o1);
    v::storeN(d, o0, 2 * n < vs::L ? 2 * n : vs::L);
    if (2 * n > vs::L) v::storeN(d + vs::L, o1, 2 * n - vs::L);
}
#endif
template <bool Up>
inline void interpolateSpan(const uint8_t* s, uint8_t* u, ptrdiff_t x0, ptrdiff_t x1) {
    ptrdiff_t x = x0;
#if VEK_VEC
    vs::spans(x0, x1, [&](ptrdiff_t i, ptrdiff_t n) {
        const v::U8 a = v::loadN<v::U8>(s + i, n), b = v::loadN<v::U8>(s + i + 1, n);
        store2(u + 2 * i, a, vavg<Up>(a, b), n);
    });
    x = x1;
#endif
    for (; x < x1; ++x) {
        u[2 * x] = s[x];
        u[2 * x + 1] = avgOf<Up>(s[x], s[x + 1]);
    }
}
// A source chroma row of W samples interpolated to 2W: sample x, then its
// average with sample x+1; the last sample twice.
inline void interpolateRow(const uint8_t* s, uint8_t* u, ptrdiff_t W, ptrdiff_t V) {
    interpolateSpan<true>(s, u, 0, V);
    interpolateSpan<false>(s, u, V, W - 1);
    u[2 * W - 2] = u[2 * W - 1] = s[W - 1];
}
// The odd destination row between source rows s0 and s1, columns x0 .. x1-1
// (each with a right neighbour).
template <bool Up>
inline void oddSpan(const uint8_t* s0, const uint8_t* s1, uint8_t* odd, ptrdiff_t x0, ptrdiff_t x1) {
    ptrdiff_t x = x0;
#if VEK_VEC
    vs::spans(x0, x1, [&](ptrdiff_t i, ptrdiff_t n) {
        const v::U8 a0 = v::loadN<v::U8>(s0 + i, n), a1 = v::loadN<v::U8>(s0 + i + 1, n);
        const v::U8 b0 = v::loadN<v::U8>(s1 + i, n), b1 = v::loadN<v::U8>(s1 + i + 1, n);
        store2(odd + 2 * i, vavg<Up>(a0, b0), vavg<Up>(vavg<Up>(a0, a1), vavg<Up>(b0, b1)), n);
    });
    x = x1;
#endif
    for (; x < x1; ++x) {
        odd[2 * x] = avgOf<Up>(s0[x], s1[x]);
        odd[2 * x + 1] = avgOf<Up>(avgOf<Up>(s0[x], s0[x + 1]), avgOf<Up>(s1[x], s1[x + 1]));
    }
}

// The 420-to-1620 map: source chroma row 2j, every even sample.
constexpr UnitMap kEvenSamplesOfEvenRows{
    .pixels = 1, .nIn = 1, .nOut = 1, .in = {full(0, 2, 0)}, .out = {half(0, 1)}, .src = {{from(0, 0)}}};

}  // namespace

// --- kernels: one chroma plane each, sizes from the luma height and width --------------
void vekChroma1620To420_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t h, int32_t w) {
    const ptrdiff_t W = w / 4, H = h / 4, V = upsampleSplit(W);
    for (ptrdiff_t r = 0; r + 1 < H; ++r) {
        const uint8_t* s0 = rowPtr(src, srcStep, r);
        const uint8_t* s1 = rowPtr(src, srcStep, r + 1);
        uint8_t* even = rowPtr(dst, dstStep, 2 * r);
        uint8_t* odd = rowPtr(dst, dstStep, 2 * r + 1);
        interpolateRow(s0, even, W, V);
        oddSpan<true>(s0, s1, odd, 0, V);
        oddSpan<false>(s0, s1, odd, V, W - 1);
        odd[2 * W - 2] = odd[2 * W - 1] = avgL(s0[W - 1], s1[W - 1]);  // the last column averages down
    }
    const uint8_t* last = rowPtr(src, srcStep, H - 1);
    interpolateRow(last, rowPtr(dst, dstStep, 2 * H - 2), W, V);
    uint8_t* rep = rowPtr(dst, dstStep, 2 * H - 1);
    for (ptrdiff_t x = 0; x < W; ++x) rep[2 * x] = rep[2 * x + 1] = last[x];
}

void vekChroma411To420_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t h, int32_t w) {
    const ptrdiff_t W = w / 4, V = upsampleSplit(W);
    for (ptrdiff_t j = 0; j < h / 2; ++j) interpolateRow(rowPtr(src, srcStep, 2 * j), rowPtr(dst, dstStep, j), W, V);
}

void vekChroma420To1620_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t h, int32_t w) {
    Operands o;
    o.in[0] = src, o.inStep[0] = srcStep, o.out[0] = dst, o.outStep[0] = dstStep;
    evenRowChroma<kEvenSamplesOfEvenRows>(o, h / 4, w / 4);
}

void vekChroma420To411_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t h, int32_t w) {
    const ptrdiff_t D = w / 4, split = kDownUpBlock * (D / kDownUpBlock), rows = h / 2;
    for (ptrdiff_t j = 0; j + 1 < rows; ++j) {
        const uint8_t* e0 = rowPtr(src, srcStep, j);
        const uint8_t* e1 = rowPtr(src, srcStep, j + 1);
        uint8_t* even = rowPtr(dst, dstStep, 2 * j);
        uint8_t* odd = rowPtr(dst, dstStep, 2 * j + 1);
        for (ptrdiff_t x = 0; x < D; ++x) even[x] = e0[2 * x];
        for (ptrdiff_t x = 0; x < split; ++x) odd[x] = avgU(e0[2 * x], e1[2 * x]);
        for (ptrdiff_t x = split; x < D; ++x) odd[x] = avgL(e0[2 * x], e1[2 * x]);
    }
    const uint8_t* e = rowPtr(src, srcStep, rows - 1);
    for (ptrdiff_t r = h - 2; r < h; ++r) {
        uint8_t* d = rowPtr(dst, dstStep, r);
        for (ptrdiff_t x = 0; x < D; ++x) d[x] = e[2 * x];
    }
}

}  // namespace layout

using namespace layout;

namespace {

using ChromaKernel = void (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);

// The checks and the work shared by the four functions: rows must be a
// multiple of `rowMultiple` and at least that.
vekStatus convertPlanes(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                        const int32_t dstStep[3], vekiRoiSize roiSize, int32_t rowMultiple, ChromaKernel kernel) {
    if (nullAny(pSrc, pDst)) return kNull;
    if (nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4 || roiSize.height < rowMultiple || roiSize.width % 4 != 0 ||
        roiSize.height % rowMultiple != 0)
        return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    (void)vekiCopyPlane_8u_C1R(pSrc[0], srcStep[0], pDst[0], dstStep[0], roiSize);
    for (int p = 1; p <= 2; ++p) kernel(pSrc[p], srcStep[p], pDst[p], dstStep[p], roiSize.height, roiSize.width);
    return kOk;
}

}  // namespace

// --- exported functions ----------------------------------------------------------
vekStatus vekiYCbCr1620To420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                    const int32_t dstStep[3], vekiRoiSize roiSize) {
    return convertPlanes(pSrc, srcStep, pDst, dstStep, roiSize, 4, vekChroma1620To420_8u);
}
vekStatus vekiYCbCr411To420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize) {
    return convertPlanes(pSrc, srcStep, pDst, dstStep, roiSize, 4, vekChroma411To420_8u);
}
vekStatus vekiYCbCr420To1620_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                    const int32_t dstStep[3], vekiRoiSize roiSize) {
    return convertPlanes(pSrc, srcStep, pDst, dstStep, roiSize, 4, vekChroma420To1620_8u);
}
vekStatus vekiYCbCr420To411_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize roiSize) {
    return convertPlanes(pSrc, srcStep, pDst, dstStep, roiSize, 2, vekChroma420To411_8u);
}

}  // namespace vek
