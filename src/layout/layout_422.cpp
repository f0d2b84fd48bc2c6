// 4:2:2 images between packed and planar layouts and between the packed
// orders CbYCr, YCbCr and YCrCb.  Every output byte copies one input byte;
// the width is rounded down to even and the last odd pixel is not written.
#include "layout_checks.h"
#include "implementations.h"
#include "mover.h"
#include "streaming.h"

namespace vek {
namespace layout {
namespace {

// --- unit maps (one pixel pair) ------------------------------------------------
// Exchanging the two bytes of every 16-bit unit: CbYCr <-> YCbCr.
constexpr UnitMap kSwapBytes{.pixels = 2,
                             .nIn = 1,
                             .nOut = 1,
                             .in = {full(0, 4)},
                             .out = {full(0, 4)},
                             .src = {{from(0, 1), from(0, 0), from(0, 3), from(0, 2)}}};
// YCbCr -> YCrCb: the chroma bytes of each quad exchange places.
constexpr UnitMap kSwapChroma{.pixels = 2,
                              .nIn = 1,
                              .nOut = 1,
                              .in = {full(0, 4)},
                              .out = {full(0, 4)},
                              .src = {{from(0, 0), from(0, 3), from(0, 2), from(0, 1)}}};
// Packed quads to planes Y, A, B: luma bytes ya and yb, chroma bytes a and b.
template <int Ya, int Yb, int A, int B>
constexpr UnitMap kQuadToPlanes{.pixels = 2,
                                .nIn = 1,
                                .nOut = 3,
                                .in = {full(0, 4)},
                                .out = {full(0, 2), full(1, 1), full(2, 1)},
                                .src = {{from(0, Ya), from(0, Yb)}, {from(0, A)}, {from(0, B)}}};
// Planes Y (stream 0), Cb (1), Cr (2) to a packed quad, byte by byte.
template <int S0, int B0, int S1, int B1, int S2, int B2, int S3, int B3>
constexpr UnitMap kPlanesToQuad{.pixels = 2,
                                .nIn = 3,
                                .nOut = 1,
                                .in = {full(0, 2), full(1, 1), full(2, 1)},
                                .out = {full(0, 4)},
                                .src = {{from(S0, B0), from(S1, B1), from(S2, B2), from(S3, B3)}}};

// The arguments are byte positions in the quad: both lumas, then the bytes for planes 1 and 2. A
// CbYCr quad 10 20 30 40 gives Y 20 40, Cb 10 and Cr 30.
constexpr const UnitMap& kCbYCrToPlanes = kQuadToPlanes<1, 3, 0, 2>;
constexpr const UnitMap& kYCbCrToPlanes = kQuadToPlanes<0, 2, 1, 3>;
// The arguments are four (stream, byte) pairs in output order, so 1,0 0,0 2,0 0,1 writes Cb, Y0,
// Cr, Y1. Only the luma stream uses byte 1, as a pixel pair has a single sample of each chroma.
constexpr const UnitMap& kPlanesToCbYCr = kPlanesToQuad<1, 0, 0, 0, 2, 0, 0, 1>;
// Chroma stream 2 comes before stream 1 here: the quad is Y0, Cr, Y1, Cb.
constexpr const UnitMap& kPlanesToYCrCb = kPlanesToQuad<0, 0, 2, 0, 0, 1, 1, 0>;
constexpr const UnitMap& kPlanesToYCbCr = kPlanesToQuad<0, 0, 1, 0, 0, 1, 2, 0>;

// Fills slot 0 on both sides, which is all that the maps with nIn = nOut = 1 name.
Operands packedToPacked(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
    Operands o;
    o.in[0] = pSrc, o.inStep[0] = srcStep, o.out[0] = pDst, o.outStep[0] = dstStep;
    return o;
}
// Slot i is plane i, matching the output order Y, A, B of kQuadToPlanes. All three entries of pDst
// and dstStep are read here, so callers must have ruled out null arrays first.
Operands packedToPlanes(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3]) {
    Operands o;
    o.in[0] = pSrc, o.inStep[0] = srcStep;
    for (int i = 0; i < 3; ++i) o.out[i] = pDst[i], o.outStep[i] = dstStep[i];
    return o;
}
// Slot i is stream i of kPlanesToQuad, so the planes must arrive as Y, Cb, Cr whatever the packed
// order; the map alone decides where each byte lands.
Operands planesToPacked(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep) {
    Operands o;
    for (int i = 0; i < 3; ++i) o.in[i] = pSrc[i], o.inStep[i] = srcStep[i];
    o.out[0] = pDst, o.outStep[0] = dstStep;
    return o;
}

}  // namespace

// --- region routines ---------------------------------------------------------------
void vekCbYCr422ToYCbCr422_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size) {
    // everyRow takes the height before the width, the reverse of the field order in vekiRoiSize.
    everyRow<kCbYCrToPlanes>(packedToPlanes(pSrc, srcStep, pDst, dstStep), size.height, size.width);
}
void vekYCbCr422ToCbYCr422_8u_P3C2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize size) {
    everyRow<kPlanesToCbYCr>(planesToPacked(pSrc, srcStep, pDst, dstStep), size.height, size.width);
}
void vekYCbCr422ToYCrCb422_8u_C2(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize size) {
    // Decided once for the whole region, so that one flag governs both how the rows are stored and
    // whether the fence follows.
    const bool stream = streamPackedSwap(srcStep, pDst, dstStep, size.height);
    everyRow<kSwapChroma>(packedToPacked(pSrc, srcStep, pDst, dstStep), size.height, size.width, stream);
    // Streaming stores are weakly ordered; the fence after the last row keeps them from becoming
    // visible later than stores the caller makes after the return.
    if (stream) storeFence();
}
void vekYCbCr422ToYCrCb422_8u_P3C2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                   int32_t dstStep, vekiRoiSize size) {
    const bool stream = streamPlanesToPacked(srcStep, pDst, dstStep, size.height, 16);
    everyRow<kPlanesToYCrCb>(planesToPacked(pSrc, srcStep, pDst, dstStep), size.height, size.width, stream);
    // As in the packed form, the fence must follow the last row and is needed only when the rows
    // were streamed.
    if (stream) storeFence();
}
// Splits packed YCbCr (swapChroma 0) or YCrCb (not 0) into planes Y, Cb, Cr:
// byte 4k+1 goes to plane 1 and byte 4k+3 to plane 2, or the other way.  The
// aligned twin writes the same bytes and has no code of its own.
void vekYCbCr422_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                         vekiRoiSize size, int swapChroma) {
    // A local descriptor, so exchanging its outputs leaves the caller's pointer and step arrays
    // untouched.
    Operands o = packedToPlanes(pSrc, srcStep, pDst, dstStep);
    // The map sends byte 1 of the quad to output 1. In a YCrCb quad that byte is Cr, so outputs 1
    // and 2 trade places and Cr still reaches the caller's plane 2; one map serves both orders.
    if (swapChroma != 0) swapOutputs12(o);
    everyRow<kYCbCrToPlanes>(o, size.height, size.width);
}

}  // namespace layout

using namespace layout;

// --- exported functions ----------------------------------------------------------
vekStatus vekiCbYCr422ToYCbCr422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst)) return kNull;
    // A minimum width of 2 guarantees at least one whole pixel pair after rounding down.
    if (roiSize.height < 1 || roiSize.width < 2) return kSize;
    // Width 5 is processed as 4, and the result is still kOk: the dropped pixel is not reported.
    everyRow<kSwapBytes>(packedToPacked(pSrc, srcStep, pDst, dstStep), roiSize.height, evenDown(roiSize.width));
    return kOk;
}

vekStatus vekiYCbCr422ToCbYCr422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst)) return kNull;
    if (roiSize.height < 1 || roiSize.width < 2) return kSize;
    // The same map as the opposite conversion, because exchanging the bytes of each 16-bit unit is
    // its own inverse.
    everyRow<kSwapBytes>(packedToPacked(pSrc, srcStep, pDst, dstStep), roiSize.height, evenDown(roiSize.width));
    return kOk;
}

vekStatus vekiYCbCr422ToYCrCb422_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst)) return kNull;
    if (roiSize.width < 2) return kSize;
    // An empty height counts as success with nothing written, but only once the width has passed:
    // 4 x 0 gives kOk, 0 x 0 gives kSize.
    if (roiSize.height < 1) return kOk;
    vekYCbCr422ToYCrCb422_8u_C2(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height});
    return kOk;
}

vekStatus vekiCbYCr422ToYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    // nullElement reads the array, so it must stay behind the nullAny test, which short-circuits
    // when pDst itself is null.
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 1) return kSize;
    // Tested after the size, so a call with both a bad size and a null dstStep returns kSize.
    if (dstStep == nullptr) return kNull;
    vekCbYCr422ToYCbCr422_8u_C2P3(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height});
    return kOk;
}

vekStatus vekiYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                vekiRoiSize roiSize) {
    // Unlike the neighbouring splitters, dstStep is tested together with the pointers, so here a
    // null step array takes precedence over a bad size.
    if (nullAny(pSrc, pDst, dstStep) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 1) return kSize;
    vekYCbCr422_8u_C2P3(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height}, 0);
    return kOk;
}

vekStatus vekiYCrCb422ToYCbCr422_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 1) return kSize;
    if (dstStep == nullptr) return kNull;
    // The final 1 selects YCrCb input; the planes are still delivered as Y, Cb, Cr.
    vekYCbCr422_8u_C2P3(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height}, 1);
    return kOk;
}

vekStatus vekiYCbCr422ToCbYCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 1) return kSize;
    if (srcStep == nullptr) return kNull;
    vekYCbCr422ToCbYCr422_8u_P3C2(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height});
    // Tests the original width, since the rounded one is always even. Width 5 converts 4 pixels
    // and then returns vekStatusSizeRounded, so that status means the output was written.
    return (roiSize.width & 1) ? vekStatusSizeRounded : kOk;
}

vekStatus vekiYCbCr422ToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 2) return kSize;
    // Returns before srcStep is examined, so an empty height with a null step array is kOk, not
    // kNull.
    if (roiSize.height < 1) return kOk;
    if (srcStep == nullptr) return kNull;
    vekYCbCr422ToYCrCb422_8u_P3C2(pSrc, srcStep, pDst, dstStep, {int32_t(evenDown(roiSize.width)), roiSize.height});
    return kOk;
}

vekStatus vekiYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 1) return kSize;
    if (srcStep == nullptr) return kNull;
    everyRow<kPlanesToYCbCr>(planesToPacked(pSrc, srcStep, pDst, dstStep), roiSize.height, evenDown(roiSize.width));
    // An odd width is rounded down without notice, in contrast to the planar to CbYCr conversion,
    // which reports it.
    return kOk;
}

}  // namespace vek
