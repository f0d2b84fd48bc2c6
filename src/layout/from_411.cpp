// 4:1:1 images to 4:2:0, to 4:2:2 (planar and packed) and to the other
// 4:1:1 layout.  Nothing is computed: 4:1:1 rows 2j and 2j+1 become the even
// and odd samples of 4:2:0 row j, 4:2:2 gets every sample twice side by
// side.  The width is rounded down to a multiple of 4; the leftover columns
// (and the odd last row of a 4:2:0 destination) are not written.
#include "layout_checks.h"
#include "implementations.h"
#include "mover.h"
#include "operands.h"
#include "streaming.h"

namespace vek {
namespace layout {
namespace {

// Units of four pixels: one sample of each chroma kind per 4:1:1 row.
// Pairs rows 2j and 2j+1 to two planes of 4:2:0 row j.
constexpr UnitMap kPairRowsTo420Planes{.pixels = 4,
                                       .nIn = 2,
                                       .nOut = 2,
                                       .in = {full(1, 2, 0), full(1, 2, 1)},
                                       .out = {half(1, 2), half(2, 2)},
                                       .src = {{from(0, 0), from(1, 0)}, {from(0, 1), from(1, 1)}}};
// Planes rows 2j and 2j+1 (Cb: streams 0, 1; Cr: streams 2, 3) to a 4:2:0
// pair row.
constexpr UnitMap kPlaneRowsTo420Pairs{.pixels = 4,
                                       .nIn = 4,
                                       .nOut = 1,
                                       .in = {full(1, 1, 0), full(1, 1, 1), full(2, 1, 0), full(2, 1, 1)},
                                       .out = {half(1, 4)},
                                       .src = {{from(0, 0), from(2, 0), from(1, 0), from(3, 0)}}};
// Each plane keeps its own output: streams 0 and 1 are plane 1 at rows 2j and 2j+1, streams 2 and
// 3 the same rows of plane 2. The upper row gives the even sample and the lower row the odd one,
// so plane 1 rows "10 11" and "20 21" become the 4:2:0 row "10 20 11 21". Reordering the in list
// means renumbering the streams in src.
constexpr UnitMap kPlaneRowsTo420Planes{.pixels = 4,
                                        .nIn = 4,
                                        .nOut = 2,
                                        .in = {full(1, 1, 0), full(1, 1, 1), full(2, 1, 0), full(2, 1, 1)},
                                        .out = {half(1, 2), half(2, 2)},
                                        .src = {{from(0, 0), from(1, 0)}, {from(2, 0), from(3, 0)}}};
// Luma (stream 0) and chroma A, B to a packed row Y0 A Y1 B Y2 A Y3 B.
constexpr UnitMap kPairsToPacked422{
    .pixels = 4,
    .nIn = 2,
    .nOut = 1,
    .in = {full(0, 4), full(1, 2)},
    .out = {full(0, 8)},
    .src = {{from(0, 0), from(1, 0), from(0, 1), from(1, 1), from(0, 2), from(1, 0), from(0, 3), from(1, 1)}}};
// Same packed layout as the map above, but A comes from stream 1 and B from stream 2, one byte of
// each per unit. Luma 1 2 3 4 with A 50 and B 60 gives 1 50 2 60 3 50 4 60. The map is neutral
// about which plane is Cb: the caller exchanges inputs 1 and 2 to get the other chroma order.
constexpr UnitMap kPlanesToPacked422{
    .pixels = 4,
    .nIn = 3,
    .nOut = 1,
    .in = {full(0, 4), full(1, 1), full(2, 1)},
    .out = {full(0, 8)},
    .src = {{from(0, 0), from(1, 0), from(0, 1), from(2, 0), from(0, 2), from(1, 0), from(0, 3), from(2, 0)}}};
// Chroma samples written twice.
constexpr UnitMap kPairsTo422Planes{.pixels = 4,
                                    .nIn = 1,
                                    .nOut = 2,
                                    .in = {full(1, 2)},
                                    .out = {full(1, 2), full(2, 2)},
                                    .src = {{from(0, 0), from(0, 0)}, {from(0, 1), from(0, 1)}}};
// Each plane is widened by itself, so a plane 1 row "7 9" turns into "7 7 9 9". No output mixes
// the two streams, which is why exchanging the two inputs is enough to exchange the destination
// planes.
constexpr UnitMap kPlanesTo422Planes{.pixels = 4,
                                     .nIn = 2,
                                     .nOut = 2,
                                     .in = {full(1, 1), full(2, 1)},
                                     .out = {full(1, 2), full(2, 2)},
                                     .src = {{from(0, 0), from(0, 0)}, {from(1, 0), from(1, 0)}}};
// Split and merge of the chroma pairs.
constexpr UnitMap kPairsToPlanes{.pixels = 4,
                                 .nIn = 1,
                                 .nOut = 2,
                                 .in = {full(1, 2)},
                                 .out = {full(1, 1), full(2, 1)},
                                 .src = {{from(0, 0)}, {from(0, 1)}}};
// The plane 1 sample becomes the first byte of the pair and the plane 2 sample the second: 90 and
// 140 give the bytes 90 140. Rows and sample counts stay as they are, since both sides are 4:1:1.
constexpr UnitMap kPlanesToPairs{.pixels = 4,
                                 .nIn = 2,
                                 .nOut = 1,
                                 .in = {full(1, 1), full(2, 1)},
                                 .out = {full(1, 2)},
                                 .src = {{from(0, 0), from(1, 0)}}};

}  // namespace

// --- region routines ------------------------------------------------------------------
// Cb to plane 1 and Cr to plane 2 (swapChroma 0), or the other way.
void vekYCbCr411To420_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                              uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    // Luma has the same resolution in both formats, so it is copied at the full height and width,
    // apart from the chroma work below. The region routines test nothing themselves: they rely on
    // the exported functions for non-null pointers and a size that is already rounded.
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    // The operands carry pointers and steps but no size, so the row count and width go to the row
    // loop separately.
    Operands o = pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep);
    // Both chroma kinds sit in the one pair stream, so exchanging inputs could not separate them;
    // the two destination planes are exchanged instead. This has to happen before the loop below
    // reads the operands. With the flag set, the first byte of each pair ends up in plane 2 and
    // the second in plane 1.
    if (swapChroma != 0) swapOutputs12(o);
    twoRowsIntoOne<kPairRowsTo420Planes>(o, size.height / 2, size.width);
}
// Weaves three planes into luma plus pairs. Chroma is written before luma here, unlike in the two
// 4:2:0 routines with planar output; each step has its own source and destination planes, so with
// separate buffers the order does not affect the result.
void vekYCbCr411To420_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                              uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    // The row count is in destination rows, each using up two source rows, while the width stays
    // in luma pixels because the map's unit is four pixels. A size of 8 x 4 gives two pair rows of
    // two units, that is 8 bytes each. An odd height would lose its last chroma row in the
    // division, hence the rounding to even beforehand.
    twoRowsIntoOne<kPlaneRowsTo420Pairs>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep),
                                         size.height / 2, size.width);
    // The last argument is worked out from the region's size here, where the planar routines of
    // this conversion pass 0. It concerns how the rows are copied and not which bytes are written.
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, streamRowCopyFrom(size.width, size.height));
}
// Planar to planar with the plane order kept: plane 1 feeds plane 1 and plane 2 feeds plane 2. No
// exchange flag is offered, so the caller's source order is the destination order.
void vekYCbCr411To420_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                            const int32_t dstStep[3], vekiRoiSize size) {
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width, 0);
    // Four source rows, two from each plane, are read for each step j, and one row is written in
    // each destination plane. With 8 x 4 pixels that is two steps of four samples per plane.
    twoRowsIntoOne<kPlaneRowsTo420Planes>(planesToPlanes(pSrc, srcStep, pDst, dstStep), size.height / 2, size.width);
}
// Luma needs no separate copy in this routine, because the map takes it as stream 0 and places it
// between the chroma bytes.
void vekYCbCr411To422_8u_P2C2(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                              uint8_t* pDst, int32_t dstStep, vekiRoiSize size) {
    // Decided once for the whole region, before any row is moved, so that the row loop and the
    // fence below agree on the kind of store used.
    const bool stream = streamPairsToPacked(srcYStep, srcCbCrStep, pDst, dstStep, size.height);
    everyRow<kPairsToPacked422>(pairsToPacked(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), size.height,
                                size.width, stream);
    // Streaming stores are weakly ordered, so without the fence another thread could see a later
    // "done" flag before the pixels. Ordinary stores do not need it, hence the condition.
    if (stream) storeFence();
}
void vekYCbCr411To422_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                              uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    // 4:1:1 and 4:2:2 both have full-resolution luma, so this is a plain copy of all rows,
    // including an odd last one.
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, streamRowCopyFrom(size.width, size.height));
    // Every source chroma row has its own destination row, so the full height is passed and not
    // half of it. A pair row "1 2 3 4" gives "1 1 3 3" in plane 1 and "2 2 4 4" in plane 2.
    everyRow<kPairsTo422Planes>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), size.height,
                                size.width);
}
// YCbCr422 (swapChroma 0: Y0 Cb Y1 Cr) or YCrCb422 (not 0: Y0 Cr Y1 Cb).
void vekYCbCr411To422_8u_P3C2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                              vekiRoiSize size, int swapChroma) {
    // The choice uses the source steps as the caller gave them, so the exchange of inputs further
    // down has no influence on it.
    const bool stream = streamPlanesToPacked(srcStep, pDst, dstStep, size.height, 16);
    Operands o = planesToPacked(pSrc, srcStep, pDst, dstStep);
    // The map puts stream 1 after Y0 and Y2 and stream 2 after Y1 and Y3. Exchanging the two
    // inputs therefore turns Y0 Cb Y1 Cr into Y0 Cr Y1 Cb without a second map, provided it is
    // done before the loop runs.
    if (swapChroma != 0) swapInputs12(o);
    everyRow<kPlanesToPacked422>(o, size.height, size.width, stream);
    if (stream) storeFence();
}
// Source plane 1 to destination plane 1 (swapChroma 0), or source plane 2.
void vekYCbCr411To422_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                            const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width, 0);
    Operands o = planesToPlanes(pSrc, srcStep, pDst, dstStep);
    // Inputs are exchanged here, and not outputs as in the two-plane routine; since the map keeps
    // the two planes apart, this sends source plane 2 to destination plane 1 and source plane 1 to
    // destination plane 2.
    if (swapChroma != 0) swapInputs12(o);
    everyRow<kPlanesTo422Planes>(o, size.height, size.width);
}
// Changes only the chroma layout: luma is copied and each pair row is split into one row of each
// plane. For 8 pixels a row holds two pairs, so each plane gets two bytes.
void vekYCbCr411_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                         uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    everyRow<kPairsToPlanes>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), size.height,
                             size.width);
}
// The reverse of the split above: merging the planes it produced gives back the same pair rows for
// the same region.
void vekYCbCr411_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                         uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    everyRow<kPlanesToPairs>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), size.height,
                             size.width);
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, streamRowCopyFrom(size.width, size.height));
}

}  // namespace layout

using namespace layout;

namespace {
// The converted region: width to a multiple of 4, height to even for 4:2:0.
vekiRoiSize to420(vekiRoiSize s) { return {int32_t(fourDown(s.width)), int32_t(evenDown(s.height))}; }
// The height is kept because 4:1:1 and 4:2:2 both have a chroma row for every luma row, so no
// pairing of rows takes place. A size of 10 x 5 becomes 8 x 5 here, but 8 x 4 in the 4:2:0
// version.
vekiRoiSize to422(vekiRoiSize s) { return {int32_t(fourDown(s.width)), s.height}; }
}  // namespace

// --- exported functions ----------------------------------------------------------
vekStatus vekiYCbCr411ToYCbCr420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    // The order inside the test matters: the array pointer is checked first, and only then are its
    // three elements read.
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    // These are the smallest sizes that survive the rounding: a width of 3 or a height of 1 would
    // round down to nothing. Testing the caller's own size means the region routine always gets at
    // least one unit and one row pair.
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    // The step array is tested last, so a call with both a bad size and a null step array reports
    // the size.
    if (dstStep == nullptr) return kNull;
    vekYCbCr411To420_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to420(roiSize), 0);
    return kOk;
}

vekStatus vekiYCbCr411ToYCrCb420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    // The final 1 exchanges the destination planes, so Cr goes to plane 1 and Cb to plane 2;
    // otherwise the call equals the YCbCr version.
    vekYCbCr411To420_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to420(roiSize), 1);
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    // The source array is tested before its elements are read, and the two single destination
    // pointers come last. Any of these gives the same status.
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    vekYCbCr411To420_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, to420(roiSize));
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr411To420_8u_P3(pSrc, srcStep, pDst, dstStep, to420(roiSize));
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    // An empty height counts as success with nothing written, unlike in the 4:2:0 functions, where
    // it is a size error. The width is tested first, so 3 x 0 still gives kSize.
    if (roiSize.height < 1) return kOk;
    vekYCbCr411To422_8u_P2C2(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to422(roiSize));
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr422_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    // Reached only when there are rows to convert: a null step array with a height of 0 has
    // already returned kOk.
    if (dstStep == nullptr) return kNull;
    vekYCbCr411To422_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to422(roiSize));
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (srcStep == nullptr) return kNull;
    vekYCbCr411To422_8u_P3C2(pSrc, srcStep, pDst, dstStep, to422(roiSize), 0);
    return kOk;
}

vekStatus vekiYCbCr411ToYCrCb422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (srcStep == nullptr) return kNull;
    // The flag 1 makes source plane 2 the first chroma byte of every group, giving Y0 Cr Y1 Cb
    // from planes stored as Cb, Cr.
    vekYCbCr411To422_8u_P3C2(pSrc, srcStep, pDst, dstStep, to422(roiSize), 1);
    return kOk;
}

vekStatus vekiYCbCr411ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr411To422_8u_P3(pSrc, srcStep, pDst, dstStep, to422(roiSize), 0);
    return kOk;
}

vekStatus vekiYCbCr411ToYCrCb422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    // Both step arrays are read by the region routine, so both must exist; the values of the steps
    // themselves are not checked.
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr411To422_8u_P3(pSrc, srcStep, pDst, dstStep, to422(roiSize), 1);
    return kOk;
}

vekStatus vekiYCbCr411_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                                uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (dstStep == nullptr) return kNull;
    vekYCbCr411_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to422(roiSize));
    return kOk;
}

vekStatus vekiYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (srcStep == nullptr) return kNull;
    // The 4:2:2 rounding is used although the target is 4:1:1: here too each chroma row keeps its
    // own row, so only the width has to be cut to whole units of four.
    vekYCbCr411_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, to422(roiSize));
    return kOk;
}

}  // namespace vek
