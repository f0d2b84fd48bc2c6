// 4:2:2 to 4:2:0 and to 4:1:1, packed or planar sources.  Luma is copied.
// 4:2:0 keeps the chroma of the even rows; 4:1:1 keeps the chroma of the
// first pixel pair of every group of four.  The other chroma is dropped, not
// averaged.
#include "layout_checks.h"
#include "implementations.h"
#include "mover.h"
#include "streaming.h"

namespace vek {
namespace layout {
namespace {

// --- 4:2:2 to 4:2:0, units of one pixel pair -------------------------------------
// Even rows of a packed source: luma bytes ya, yb to the luma plane, chroma
// bytes a, b to half-rate chroma, as one plane of pairs (P2) or two planes.
template <int Ya, int Yb, int A, int B>
constexpr UnitMap kEvenQuadToPairs{.pixels = 2,
                                   .nIn = 1,
                                   .nOut = 2,
                                   .in = {full(0, 4, 0)},
                                   .out = {full(0, 2, 0), half(1, 2)},
                                   .src = {{from(0, Ya), from(0, Yb)}, {from(0, A), from(0, B)}}};
// A goes to output 1 and B to output 2, so the argument order alone decides which chroma lands in
// which plane. With <1, 3, 0, 2>, the source bytes 10 50 20 60 give luma 50 60, 10 in output 1 and
// 20 in output 2.
template <int Ya, int Yb, int A, int B>
constexpr UnitMap kEvenQuadToPlanes{.pixels = 2,
                                    .nIn = 1,
                                    .nOut = 3,
                                    .in = {full(0, 4, 0)},
                                    .out = {full(0, 2, 0), half(1, 1), half(2, 1)},
                                    .src = {{from(0, Ya), from(0, Yb)}, {from(0, A)}, {from(0, B)}}};
// Odd rows: luma only.
template <int Ya, int Yb>
constexpr UnitMap kOddQuadLuma{.pixels = 2,
                               .nIn = 1,
                               .nOut = 1,
                               .in = {full(0, 4, 1)},
                               .out = {full(0, 2, 1)},
                               .src = {{from(0, Ya), from(0, Yb)}}};
// Planar 4:2:2 chroma rows 2j to 4:2:0 pair row j.
constexpr UnitMap kEvenPlanesToPairs{.pixels = 2,
                                     .nIn = 2,
                                     .nOut = 1,
                                     .in = {full(1, 1, 0), full(2, 1, 0)},
                                     .out = {half(1, 2)},
                                     .src = {{from(0, 0), from(1, 0)}}};

// Luma sits at byte offsets 1 and 3 when chroma comes first.
constexpr const UnitMap& kOddCbYCr = kOddQuadLuma<1, 3>;
// Luma sits at offsets 0 and 2 when it comes first. The map reads no chroma, so packed YCrCb
// sources use it as well.
constexpr const UnitMap& kOddYCbCr = kOddQuadLuma<0, 2>;

// --- 4:2:2 to 4:1:1, units of four pixels ------------------------------------------
template <int Y0, int A, int B>
constexpr UnitMap kOctToPlanes411{
    .pixels = 4,
    .nIn = 1,
    .nOut = 3,
    .in = {full(0, 8)},
    .out = {full(0, 4), full(1, 1), full(2, 1)},
    .src = {{from(0, Y0), from(0, Y0 + 2), from(0, Y0 + 4), from(0, Y0 + 6)}, {from(0, A)}, {from(0, B)}}};
// Fixed to the order Y Cb Y Cr: of eight source bytes, 0, 2, 4 and 6 are luma, 1 and 3 form the
// chroma pair, and 5 and 7 are not read into any output.
constexpr UnitMap kOctToPairs411{.pixels = 4,
                                 .nIn = 1,
                                 .nOut = 2,
                                 .in = {full(0, 8)},
                                 .out = {full(0, 4), full(1, 2)},
                                 .src = {{from(0, 0), from(0, 2), from(0, 4), from(0, 6)}, {from(0, 1), from(0, 3)}}};
// The first argument of from counts entries of .in, not planes: 0 is plane 1 and 1 is plane 2.
// Chroma bytes 10 12 and 20 22 become the pair 10 20. Output 0 is absent, so a caller has to copy
// the luma itself.
constexpr UnitMap kPlanesToPairs411{.pixels = 4,
                                    .nIn = 2,
                                    .nOut = 1,
                                    .in = {full(1, 2), full(2, 2)},
                                    .out = {full(1, 2)},
                                    .src = {{from(0, 0), from(1, 0)}}};
// Halves each chroma row by keeping bytes 0, 2, 4 and so on; a row of 10 12 14 16 becomes 10 14.
// Luma is again left to the caller.
constexpr UnitMap kPlanesToPlanes411{.pixels = 4,
                                     .nIn = 2,
                                     .nOut = 2,
                                     .in = {full(1, 2), full(2, 2)},
                                     .out = {full(1, 1), full(2, 1)},
                                     .src = {{from(0, 0)}, {from(1, 0)}}};

// The slot numbers are a contract with the maps: input 0 is the packed row, output 0 luma and
// output 1 the chroma pairs. Changing a slot here means changing every map used with these
// operands.
Operands packedToPairs(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep, uint8_t* pDstC,
                       int32_t dstCStep) {
    Operands o;
    o.in[0] = pSrc, o.inStep[0] = srcStep;
    o.out[0] = pDstY, o.outStep[0] = dstYStep, o.out[1] = pDstC, o.outStep[1] = dstCStep;
    return o;
}
// Reads three elements of both pDst and dstStep, so neither array may be null here; the exported
// functions check them first. The pointers are copied into the operands, which lets a caller
// reorder them without touching its own array.
Operands packedToPlanes(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3]) {
    Operands o;
    o.in[0] = pSrc, o.inStep[0] = srcStep;
    for (int i = 0; i < 3; ++i) o.out[i] = pDst[i], o.outStep[i] = dstStep[i];
    return o;
}
// Slot 0 carries luma on both sides, although the chroma maps used with these operands name only
// inputs 1 and 2 and output 1. Filling it keeps the slot number equal to the plane number.
Operands planesToPairs(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                       uint8_t* pDstC, int32_t dstCStep) {
    Operands o;
    for (int i = 0; i < 3; ++i) o.in[i] = pSrc[i], o.inStep[i] = srcStep[i];
    o.out[0] = pDstY, o.outStep[0] = dstYStep, o.out[1] = pDstC, o.outStep[1] = dstCStep;
    return o;
}
// As with planesToPairs, luma occupies slot 0 but the map used here reads and writes only slots 1
// and 2.
Operands planesToPlanes(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                        const int32_t dstStep[3]) {
    Operands o;
    for (int i = 0; i < 3; ++i)
        o.in[i] = pSrc[i], o.inStep[i] = srcStep[i], o.out[i] = pDst[i], o.outStep[i] = dstStep[i];
    return o;
}

// Both dimensions are rounded because a 4:2:0 chroma sample stands for two columns and two rows.
vekiRoiSize even(vekiRoiSize s) { return {int32_t(evenDown(s.width)), int32_t(evenDown(s.height))}; }
// Only the width is rounded, since 4:1:1 reduces chroma horizontally and keeps every row.
vekiRoiSize four(vekiRoiSize s) { return {int32_t(fourDown(s.width)), s.height}; }

}  // namespace

// --- region routines ------------------------------------------------------------------
void vekCbYCr422ToYCbCr420_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size) {
    // The first map handles the even row of each pair and writes luma and chroma; the second
    // handles the odd row and writes luma. The row argument therefore counts row pairs, while the
    // width stays in pixels. The size must already be even.
    evenRowChroma<kEvenQuadToPlanes<1, 3, 0, 2>, kOddCbYCr>(packedToPlanes(pSrc, srcStep, pDst, dstStep),
                                                            size.height / 2, size.width);
}
// Packed YCbCr (swapChroma 0) or YCrCb (not 0) to planes Y, Cb, Cr.
void vekYCbCr422ToYCbCr420_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    Operands o = packedToPlanes(pSrc, srcStep, pDst, dstStep);
    // In a YCrCb source offset 1 holds Cr, so exchanging the two chroma outputs lets one map serve
    // both orders. Source bytes 50 20 60 10 then put 20 in pDst[2] and 10 in pDst[1].
    if (swapChroma != 0) swapOutputs12(o);
    evenRowChroma<kEvenQuadToPlanes<0, 2, 1, 3>, kOddYCbCr>(o, size.height / 2, size.width);
}
void vekYCbCr422ToYCrCb420_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size) {
    // Chroma offsets 3 and 1 are given in reverse, so pDst[1] receives Cr and pDst[2] receives Cb.
    evenRowChroma<kEvenQuadToPlanes<0, 2, 3, 1>, kOddYCbCr>(packedToPlanes(pSrc, srcStep, pDst, dstStep),
                                                            size.height / 2, size.width);
}
void vekYCbCr422ToYCbCr420_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                   int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    // The luma plane keeps all rows at full width and is copied with ordinary stores, whatever the
    // size.
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, 0);
    // No odd-row map is passed: luma is already done and the odd chroma rows are dropped. Each row
    // pair thus yields one row of chroma pairs.
    evenRowChroma<kEvenPlanesToPairs>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep),
                                      size.height / 2, size.width);
}
void vekYCbCr422ToYCbCr420_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize size) {
    // Decided once from the rounded size, for the luma plane alone. 720 x 480 = 345600 stays below
    // the limit of 348603 and uses ordinary stores; 720 x 576 = 414720 streams.
    const int streaming = streamRowCopyFrom(size.width, size.height);
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width, streaming);
    // Source row 2j goes to destination row j, so a height of 6 copies chroma rows 0, 2 and 4 to
    // rows 0, 1 and 2. No bytes are rearranged, so a plain row copy of width / 2 bytes is enough,
    // without streaming.
    for (ptrdiff_t j = 0; j < size.height / 2; ++j)
        for (int p = 1; p <= 2; ++p)
            vekCopyRow_8u(rowPtr(pSrc[p], srcStep[p], 2 * j), rowPtr(pDst[p], dstStep[p], j), uint64_t(size.width / 2),
                          0);
}

void vekCbYCr422ToYCbCr411_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size) {
    // Luma comes from offsets 1, 3, 5 and 7 and chroma from 0 and 2; the second chroma pair, at 4
    // and 6, is dropped.
    everyRow<kOctToPlanes411<1, 0, 2>>(packedToPlanes(pSrc, srcStep, pDst, dstStep), size.height, size.width);
}
void vekYCbCr422ToYCbCr411_8u_C2P2(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                   uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    // One decision covers both destination planes, so a misaligned address or step in either turns
    // streaming off for both. 720 x 576 moves (2160 + 360) x 576 = 1451520 bytes and does not
    // stream; 1280 x 720 moves 3225600, above the limit of 1572864, and does.
    const bool stream = streamPackedTo411Pairs(pDstY, dstYStep, pDstCbCr, dstCbCrStep, size.width, size.height);
    everyRow<kOctToPairs411>(packedToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), size.height,
                             size.width, stream);
    // One fence after the last row is enough, because it orders all the streaming stores before
    // it. Without it, another thread told that the image is ready could see that signal before the
    // data.
    if (stream) storeFence();
}
// Packed YCbCr (swapChroma 0) or YCrCb (not 0) to planes Y, Cb, Cr.
void vekYCbCr422ToYCbCr411_8u_C2P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                   const int32_t dstStep[3], vekiRoiSize size, int swapChroma) {
    Operands o = packedToPlanes(pSrc, srcStep, pDst, dstStep);
    // The exchange must come before everyRow, which takes its destinations from these operands.
    // The map below always sends offset 1 to output 1 and offset 3 to output 2.
    if (swapChroma != 0) swapOutputs12(o);
    everyRow<kOctToPlanes411<0, 1, 3>>(o, size.height, size.width);
}
void vekYCbCr422ToYCbCr411_8u_P3P2(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                   int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize size) {
    // This pass writes only the chroma pairs and the copy after it writes only luma, so each
    // destination plane is written by one of the two.
    everyRow<kPlanesToPairs411>(planesToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), size.height,
                                size.width);
    copyRows(pSrc[0], srcStep[0], pDstY, dstYStep, size.height, size.width, 0);
}
void vekYCbCr422ToYCbCr411_8u_P3(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                 const int32_t dstStep[3], vekiRoiSize size) {
    // The limit here is strict and differs from the one for 4:2:0: 1024 x 512 = 524288 still uses
    // ordinary stores, and one more row makes it stream.
    copyRows(pSrc[0], srcStep[0], pDst[0], dstStep[0], size.height, size.width,
             streamRowCopyAbove(size.width, size.height));
    // The width is given in luma pixels, not chroma bytes: the map consumes two bytes of each
    // chroma plane per four pixels, so a width of 720 reads 360 bytes per plane and writes 180.
    everyRow<kPlanesToPlanes411>(planesToPlanes(pSrc, srcStep, pDst, dstStep), size.height, size.width);
}

}  // namespace layout

using namespace layout;

// --- exported functions: 4:2:2 to 4:2:0 --------------------------------------------------
vekStatus vekiCbYCr422ToYCbCr420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    // Pointers are tested before the size, so a call with both a null pointer and a bad size
    // returns kNull.
    if (nullAny(pSrc, pDstY, pDstCbCr)) return kNull;
    // At least one pixel pair and one row pair are needed; anything smaller, negative sizes
    // included, is refused before any row is touched.
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Chroma offsets 0 and 2 give pairs in the order Cb, Cr. The integer division drops an
    // unpaired last row: a height of 5 gives 2 row pairs, so 4 luma rows and 2 chroma rows are
    // written.
    evenRowChroma<kEvenQuadToPairs<1, 3, 0, 2>, kOddCbYCr>(
        packedToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), roiSize.height / 2,
        evenDown(roiSize.width));
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Here luma leads, so the chroma offsets are 1 and 3, which again gives Cb before Cr.
    evenRowChroma<kEvenQuadToPairs<0, 2, 1, 3>, kOddYCbCr>(
        packedToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep), roiSize.height / 2,
        evenDown(roiSize.width));
    return kOk;
}

vekStatus vekiYCbCr422ToYCrCb420_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCrCb, int32_t dstCrCbStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDstY, pDstCrCb)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Same source layout as the YCbCr variant above, but offsets 3 and 1 put Cr first in each
    // pair.
    evenRowChroma<kEvenQuadToPairs<0, 2, 3, 1>, kOddYCbCr>(
        packedToPairs(pSrc, srcStep, pDstY, dstYStep, pDstCrCb, dstCrCbStep), roiSize.height / 2,
        evenDown(roiSize.width));
    return kOk;
}

vekStatus vekiCbYCr422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    // The array pointer is tested before its elements, and the short-circuit keeps nullElement
    // from being called with a null array.
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // The step array is checked only after the size, so a null dstStep together with a size that
    // is too small returns kSize. Callers can observe this order.
    if (dstStep == nullptr) return kNull;
    vekCbYCr422ToYCbCr420_8u_C2P3(pSrc, srcStep, pDst, dstStep, even(roiSize));
    return kOk;
}

vekStatus vekiCbYCr422ToYCrCb420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    const vekiRoiSize s = even(roiSize);
    // Offsets 2 and 0 send Cr to pDst[1] and Cb to pDst[2]. This order has no region routine of
    // its own, so the rounding is done here before the rows are walked.
    evenRowChroma<kEvenQuadToPlanes<1, 3, 2, 0>, kOddCbYCr>(packedToPlanes(pSrc, srcStep, pDst, dstStep), s.height / 2,
                                                            s.width);
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    // The 0 states that the source holds Cb at offset 1 and Cr at offset 3.
    vekYCbCr422ToYCbCr420_8u_C2P3(pSrc, srcStep, pDst, dstStep, even(roiSize), 0);
    return kOk;
}

vekStatus vekiYCbCr422ToYCrCb420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr422ToYCrCb420_8u_C2P3(pSrc, srcStep, pDst, dstStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCrCb422ToYCbCr420_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (dstStep == nullptr) return kNull;
    // The 1 marks a source with Cr before Cb; the outputs are still Y, Cb, Cr.
    vekYCbCr422ToYCbCr420_8u_C2P3(pSrc, srcStep, pDst, dstStep, even(roiSize), 1);
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr420_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    // All three source planes must be present, luma included, since the routine copies it as well
    // as the chroma.
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    if (srcStep == nullptr) return kNull;
    vekYCbCr422ToYCbCr420_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, even(roiSize));
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr420_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    // Both step arrays are read for every plane, so both are checked, again after the size.
    if (nullAny(srcStep, dstStep)) return kNull;
    vekYCbCr422ToYCbCr420_8u_P3(pSrc, srcStep, pDst, dstStep, even(roiSize));
    return kOk;
}

// --- exported functions: 4:2:2 to 4:1:1 -----------------------------------------------------
vekStatus vekiCbYCr422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    // An empty height is a successful no-op, but only after the width test: width 2 with height 0
    // returns kSize, width 4 with height 0 returns kOk. The null test of dstStep comes later
    // still, so an empty call succeeds without steps.
    if (roiSize.height < 1) return kOk;
    if (dstStep == nullptr) return kNull;
    vekCbYCr422ToYCbCr411_8u_C2P3(pSrc, srcStep, pDst, dstStep, four(roiSize));
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr411_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                          uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    // Streaming is decided inside the routine from the rounded width, not from the width the
    // caller passed.
    vekYCbCr422ToYCbCr411_8u_C2P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, four(roiSize));
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    // A height below 1 returns kSize here, while the other 4:1:1 functions return kOk for it.
    // Merging these checks into a shared helper would change the result of one side.
    if (roiSize.width < 4 || roiSize.height < 1) return kSize;
    if (dstStep == nullptr) return kNull;
    vekYCbCr422ToYCbCr411_8u_C2P3(pSrc, srcStep, pDst, dstStep, four(roiSize), 0);
    return kOk;
}

vekStatus vekiYCrCb422ToYCbCr411_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                          const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (dstStep == nullptr) return kNull;
    vekYCbCr422ToYCbCr411_8u_C2P3(pSrc, srcStep, pDst, dstStep, four(roiSize), 1);
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr411_8u_P3P2R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY,
                                          int32_t dstYStep, uint8_t* pDstCbCr, int32_t dstCbCrStep,
                                          vekiRoiSize roiSize) {
    if (pSrc == nullptr || nullElement(pSrc) || nullAny(pDstY, pDstCbCr)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    // Reached only with at least one row to convert, just before the steps are read.
    if (srcStep == nullptr) return kNull;
    vekYCbCr422ToYCbCr411_8u_P3P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, four(roiSize));
    return kOk;
}

vekStatus vekiYCbCr422ToYCbCr411_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                                        const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (nullAny(pSrc, pDst) || nullElement(pSrc) || nullElement(pDst)) return kNull;
    if (roiSize.width < 4) return kSize;
    if (roiSize.height < 1) return kOk;
    if (nullAny(srcStep, dstStep)) return kNull;
    // Rounding applies to luma as well: up to three columns at the right edge of the destination
    // are left unwritten.
    vekYCbCr422ToYCbCr411_8u_P3(pSrc, srcStep, pDst, dstStep, four(roiSize));
    return kOk;
}

}  // namespace vek
