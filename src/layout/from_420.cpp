// 4:2:0 images to 4:2:2 (each chroma row serves two rows), to 4:1:1 (the
// even and odd samples of chroma row j become 4:1:1 rows 2j and 2j+1) and
// to the other 4:2:0 layout or plane order.  Nothing is computed.  The width
// is rounded down to even (to a multiple of 4 for 4:1:1), the height to
// even; leftover columns and the odd last row are not written.
#include "layout_checks.h"
#include "implementations.h"
#include "mover.h"
#include "operands.h"
#include "pair_maps.h"
#include "streaming.h"

namespace vek {
namespace layout {
namespace {

// --- 4:2:0 to 4:2:2, units of one pixel pair --------------------------------------
// Luma of row 2j + R and the half-rate chroma pair to a packed row.
template <int R, int S0, int B0, int S1, int B1, int S2, int B2, int S3, int B3>
constexpr UnitMap kPairsToPacked{.pixels = 2,
                                 .nIn = 2,
                                 .nOut = 1,
                                 .in = {full(0, 2, R), half(1, 2)},
                                 .out = {full(0, 4, R)},
                                 .src = {{from(S0, B0), from(S1, B1), from(S2, B2), from(S3, B3)}}};
// As the map above, with chroma from two planes: stream 0 is luma, stream 1 plane 1 and stream 2
// plane 2. The four (S, B) pairs name the source stream and byte of output bytes 0 to 3. R picks
// the luma row and the packed row together, while the chroma streams ignore it, so R = 0 and R = 1
// share one chroma row.
template <int R, int S0, int B0, int S1, int B1, int S2, int B2, int S3, int B3>
constexpr UnitMap kPlanesToPacked{.pixels = 2,
                                  .nIn = 3,
                                  .nOut = 1,
                                  .in = {full(0, 2, R), half(1, 1), half(2, 1)},
                                  .out = {full(0, 4, R)},
                                  .src = {{from(S0, B0), from(S1, B1), from(S2, B2), from(S3, B3)}}};
// Pairs: Cb is byte 0 of stream 1, Cr byte 1.
template <int R>
constexpr const UnitMap& kPairsToCbYCr = kPairsToPacked<R, 1, 0, 0, 0, 1, 1, 0, 1>;
// Reads luma 0, chroma 0, luma 1, chroma 1: luma 10 11 with the pair 90 140 gives 10 90 11 140.
// The name is a reference to the general map and holds no table of its own.
template <int R>
constexpr const UnitMap& kPairsToYCbCr = kPairsToPacked<R, 0, 0, 1, 0, 0, 1, 1, 1>;
// YCrCb planes: Cr is stream 1, Cb stream 2.
template <int R>
constexpr const UnitMap& kCrCbPlanesToCbYCr = kPlanesToPacked<R, 2, 0, 0, 0, 1, 0, 0, 1>;
// Stream 2 is used before stream 1 because the planes arrive as Cr, Cb while the packed order
// wants Cb first. With Cr 140 in plane 1 and Cb 90 in plane 2, luma 10 11 becomes 10 90 11 140.
// The exchange is part of the map, so callers must not exchange the inputs as well.
template <int R>
constexpr const UnitMap& kCrCbPlanesToYCbCr = kPlanesToPacked<R, 0, 0, 2, 0, 0, 1, 1, 0>;
// Chroma row j to rows 2j and 2j+1 of each destination plane.
constexpr UnitMap kPairsToRepeatedPlanes{.pixels = 2,
                                         .nIn = 1,
                                         .nOut = 4,
                                         .in = {half(1, 2)},
                                         .out = {full(1, 1, 0), full(1, 1, 1), full(2, 1, 0), full(2, 1, 1)},
                                         .src = {{from(0, 0)}, {from(0, 0)}, {from(0, 1)}, {from(0, 1)}}};
// Outputs 0 and 1 are rows 2j and 2j+1 of plane 1 and both repeat stream 0; outputs 2 and 3 do the
// same for plane 2 with stream 1. A plane 1 row "5 6" therefore appears twice, unchanged in width,
// since 4:2:0 and 4:2:2 have the same horizontal chroma rate.
constexpr UnitMap kPlanesToRepeatedPlanes{.pixels = 2,
                                          .nIn = 2,
                                          .nOut = 4,
                                          .in = {half(1, 1), half(2, 1)},
                                          .out = {full(1, 1, 0), full(1, 1, 1), full(2, 1, 0), full(2, 1, 1)},
                                          .src = {{from(0, 0)}, {from(0, 0)}, {from(1, 0)}, {from(1, 0)}}};

// --- 4:2:0 to 4:1:1, units of four pixels -----------------------------------------
constexpr UnitMap kPairsTo411Planes{.pixels = 4,
                                    .nIn = 1,
                                    .nOut = 4,
                                    .in = {half(1, 4)},
                                    .out = {full(1, 1, 0), full(1, 1, 1), full(2, 1, 0), full(2, 1, 1)},
                                    .src = {{from(0, 0)}, {from(0, 2)}, {from(0, 1)}, {from(0, 3)}}};
// Cb (stream 0) and Cr (stream 1) planes to 4:1:1 pair rows 2j and 2j+1.
constexpr UnitMap kPlanesTo411Pairs{.pixels = 4,
                                    .nIn = 2,
                                    .nOut = 2,
                                    .in = {half(1, 2), half(2, 2)},
                                    .out = {full(1, 2, 0), full(1, 2, 1)},
                                    .src = {{from(0, 0), from(1, 0)}, {from(0, 1), from(1, 1)}}};

// --- within 4:2:0: chroma rows, units of one pixel pair -----------------------------
constexpr UnitMap kSplitPairsExchanged{.pixels = 2,
                                       .nIn = 1,
                                       .nOut = 2,
                                       .in = {full(1, 2)},
                                       .out = {full(1, 1), full(2, 1)},
                                       .src = {{from(0, 1)}, {from(0, 0)}}};
// The streams are marked full although they are chroma, because this map is run over chroma rows
// alone: one row in, one row out. The unit is still two luma pixels, so each step takes one byte
// from each plane and writes one pair, plane 1 first.
constexpr UnitMap kMergePlanes{.pixels = 2,
                               .nIn = 2,
                               .nOut = 1,
                               .in = {full(1, 1), full(2, 1)},
                               .out = {full(1, 2)},
                               .src = {{from(0, 0), from(1, 0)}}};
// Differs from the map above only in the byte order: plane 2 supplies the first byte. Planes
// stored as Cr 140 and Cb 90 give the pair 90 140.
constexpr UnitMap kMergePlanesExchanged{.pixels = 2,
                                        .nIn = 2,
                                        .nOut = 1,
                                        .in = {full(1, 1), full(2, 1)},
                                        .out = {full(1, 2)},
                                        .src = {{from(1, 0), from(0, 0)}}};

// Both dimensions must be even, since one chroma sample covers two columns and two rows. A size of
// 7 x 5 becomes 6 x 4.
vekiRoiSize even(vekiRoiSize s) { return {int32_t(evenDown(s.width)), int32_t(evenDown(s.height))}; }
// A 4:1:1 chroma sample covers four columns, and each 4:2:0 chroma row is spread over two rows, so
// 7 x 5 becomes 4 x 4. Keeping a width of 6 would leave half a unit at the end of each row.
vekiRoiSize to411(vekiRoiSize s) { return {int32_t(fourDown(s.width)), int32_t(evenDown(s.height))}; }

}  // namespace

// --- region routines ------------------------------------------------------------------
void vekYCbCr420To422_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                              uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    // Luma is copied over the full height, while the chroma loop below counts half as many steps.
    // The region routines do no checks or rounding of their own and depend on their callers for
    // both.
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    // The count is in source chroma rows, each of which fills two rows in both planes. For 8 x 4
    // pixels two pair rows are read, and each destination plane receives four rows of four
    // samples.
    oneRowToTwo<kPairsToRepeatedPlanes>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep),
                                        size.height / 2, size.width);
}
// Source plane 1 to destination plane 1 (swapChroma 0), or source plane 2.
void vekYCbCr420To422_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                            const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width, 0);
    Operands o = planesToPlanes(pSrc, srcStep, pDst, dstStep);
    // The exchange has to come before the loop, which takes its plane pointers from these
    // operands. Because the map never mixes its two streams, exchanging the inputs is the same as
    // exchanging the destination planes.
    if (swapChroma != 0) swapInputs12(o);
    oneRowToTwo<kPlanesToRepeatedPlanes>(o, size.height / 2, size.width);
}

// Trades horizontal chroma resolution for vertical: neighbouring samples of one row end up one
// above the other. No sample is dropped or averaged, so pairing rows 2j and 2j+1 again gives back
// the original chroma row.
void vekYCbCr420To411_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                              uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    // A pair row starting "1 2 3 4" gives 1 in row 2j and 3 in row 2j+1 of plane 1, and 2 and 4 in
    // the same rows of plane 2. The number of steps is the number of 4:2:0 chroma rows.
    oneRowToTwo<kPairsTo411Planes>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep),
                                   size.height / 2, size.width);
}
// Cb from source plane 1 (cbInPlane1 not 0) or plane 2 (0).
void vekYCbCr420To411_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                              uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size, int cbInPlane1) {
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, 0);
    Operands o = planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep);
    // The flag works the other way round from swapChroma: here 0 causes the exchange and any other
    // value keeps the order. The map writes stream 0 as the first byte of each pair, so Cb must be
    // the first input by the time the loop starts.
    if (cbInPlane1 == 0) swapInputs12(o);
    // With Cb samples 1 3 and Cr samples 2 4 in a unit, row 2j gets the pair 1 2 and row 2j+1 the
    // pair 3 4.
    oneRowToTwo<kPlanesTo411Pairs>(o, size.height / 2, size.width);
}
// Plane 1 gets Cr (byte 2k+1 of each pair), plane 2 Cb (byte 2k).
void vekYCbCr420ToYCrCb420_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                                   uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    // The map itself sends the second byte to plane 1, so the operands stay in their normal order;
    // adding an exchange of outputs would undo it. Half the height is passed because source and
    // destination both have one chroma row per two luma rows.
    everyRow<kSplitPairsExchanged>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep),
                                   size.height / 2, size.width);
}
// Splits the pairs in their stored order, so no exchange takes place. Luma and chroma are handled
// in separate passes, the first over all rows and the second over half of them.
void vekYCbCr420_8u_P2P3(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                         uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {
    copyRows(pSrcY, srcYStep, pDst[0], dstStep[0], size.height, size.width, 0);
    everyRow<kSplitPairs>(pairsToPlanes(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), size.height / 2,
                          size.width);
}
// Merges planes 1 and 2 into pairs in that order. The planes are not examined for which kind of
// chroma they hold, so Cb comes first only if the caller stores it in plane 1.
void vekYCbCr420_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                         uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, 0);
    everyRow<kMergePlanes>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), size.height / 2,
                           size.width);
}
// For sources whose plane 1 is Cr. The exchange is made by the map while merging, which leaves the
// operands in the caller's plane order.
void vekYCrCb420ToYCbCr420_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                   int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, 0);
    everyRow<kMergePlanesExchanged>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep),
                                    size.height / 2, size.width);
}

}  // namespace layout

using namespace layout;

// --- exported functions: 4:2:0 to 4:2:2 ------------------------------------------------
vekStatus vekiYCbCr420ToCbYCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Both the row count and the width below come from this rounded size. For 5 x 3 it is 4 x 2:
    // one chroma row is read and two packed rows of 8 bytes are written.
    const vekiRoiSize s = even(roiSize);
    // Two maps are needed because each step writes two packed rows with different luma: the first
    // handles row 2j, the second row 2j+1, both with the same chroma row. The two arguments must
    // differ only in R, or the rows would get different byte orders. Luma is woven in here, so no
    // separate copy follows.
    oneRowToTwo<kPairsToCbYCr<0>, kPairsToCbYCr<1>>(
        pairsToPacked(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), s.height / 2, s.width);
    return kOk;
}

vekStatus vekiYCbCr420ToYCbCr422_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    const vekiRoiSize s = even(roiSize);
    // The map pair alone decides the packed byte order; checks, rounding and operands are the same
    // as in the CbYCr version.
    oneRowToTwo<kPairsToYCbCr<0>, kPairsToYCbCr<1>>(
        pairsToPacked(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep), s.height / 2, s.width);
    return kOk;
}

vekStatus vekiYCrCb420ToCbYCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Tested after the size, so a call with 1 x 1 pixels and a null step array gives kSize and not
    // kNull.
    if (srcStep == nullptr) return kNull;
    const vekiRoiSize s = even(roiSize);
    // The operands keep planes 1 and 2 in the caller's order, Cr then Cb; the map reads stream 2
    // for the first byte, so the packed order still begins with Cb.
    oneRowToTwo<kCrCbPlanesToCbYCr<0>, kCrCbPlanesToCbYCr<1>>(planesToPacked(pSrc, srcStep, pDst, dstStep),
                                                              s.height / 2, s.width);
    return kOk;
}

vekStatus vekiYCrCb420ToYCbCr422_8u_P3C2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                          int32_t dstStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    const vekiRoiSize s = even(roiSize);
    // Uses the rounded height, so that the decision is about the rows really written. It is taken
    // before the loop and reused for the fence, so the two cannot disagree.
    const bool stream = streamPlanesToPacked(srcStep, pDst, dstStep, s.height, 32);
    oneRowToTwo<kCrCbPlanesToYCbCr<0>, kCrCbPlanesToYCbCr<1>>(planesToPacked(pSrc, srcStep, pDst, dstStep),
                                                              s.height / 2, s.width, stream);
    // Must come after the last row and before the return: weakly ordered streaming stores could
    // otherwise become visible to another thread after stores the caller makes later.
    if (stream) storeFence();
    return kOk;
}

vekStatus vekiYCbCr420ToYCbCr422_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr420To422_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCbCr420ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    // The arrays are tested before their elements, because nullElement is given the arrays
    // themselves. The right-hand tests run only if the ones before them found nothing.
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr420To422_8u_P3(pSrc, srcStep, pDst, dstStep, even(roiSize), 0);
    return kOk;
}

vekStatus vekiYCrCb420ToYCbCr422_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (nullAny(srcStep, dstStep)) return kNull;
    // The flag 1 makes source plane 2, which holds Cb in a YCrCb image, the input for destination
    // plane 1. The result is in Cb, Cr order.
    vekYCbCr420To422_8u_P3(pSrc, srcStep, pDst, dstStep, even(roiSize), 1);
    return kOk;
}

// --- exported functions: 4:2:0 to 4:1:1 and 4:2:0 layouts -------------------------------
vekStatus vekiYCbCr420ToYCbCr411_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    // Four columns make one 4:1:1 chroma sample and two rows come from one 4:2:0 chroma row, so
    // anything smaller would round down to an empty region.
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr420To411_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, to411(roiSize));
    return kOk;
}

vekStatus vekiYCbCr420ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    // The 1 says that Cb is already in plane 1, so the inputs are used as they are. Passing 0, as
    // the YCrCb function does, would put plane 2 first in each pair.
    vekYCbCr420To411_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, to411(roiSize), 1);
    return kOk;
}

vekStatus vekiYCrCb420ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    vekYCbCr420To411_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, to411(roiSize), 0);
    return kOk;
}

vekStatus vekiYCbCr420ToYCrCb420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                          vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    // This function tests the size in two stages, with the plane pointers between them. If pDst[1]
    // is null, a width of 0 gives kSize but a width of 1 gives kNull; the plain split function
    // below reports kNull in both cases. Merging the two size tests would change which status
    // callers see.
    if (roiSize.width < 1 || roiSize.height < 1) return kSize;
    if (nullElement(pDst)) return kNull;
    // A dimension of 1 passes the first stage but rounds down to 0, so it is turned away here,
    // once the planes are known to be non-null.
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr420ToYCrCb420_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCbCr420_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep,
                                uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrcY, pSrcCbCr, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    // Rounding happens only after the checks, so the region routine gets at least 2 x 2 pixels,
    // that is one chroma row with one pair.
    vekYCbCr420_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    // Only the source steps come as an array here; the destination steps are plain values, which
    // is why they have no null test above.
    vekYCbCr420_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCrCb420ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    // Takes the same arguments as the YCbCr merge above, so calling the wrong one of the two would
    // still compile and would only show as exchanged Cb and Cr.
    vekYCrCb420ToYCbCr420_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, even(roiSize));
    return kOk;
}

}  // namespace vek
