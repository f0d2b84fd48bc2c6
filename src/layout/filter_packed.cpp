// Filtered two-plane 4:2:0 to packed YCbCr 4:2:2, whole or in bands.  Every
// luma row is smoothed over the rows above and below (1, 2, 1; the image's
// first and last rows 3, 1 with their one neighbour); destination rows 2m
// and 2m+1 take the mean of chroma rows m and m+1, the image's last two rows
// the mean of its last two chroma rows.  Each pixel takes the rounded or the
// truncated form of its kind by its column: pixels below the split column of
// its row are rounded, the others truncated; a pair's chroma follows the pair.
#include "filter_bands.h"
#include "implementations.h"
#include "layout_checks.h"

namespace vek {
namespace layout {
namespace {

inline constexpr ptrdiff_t kWideBlock = 32;  // interior rows: rounded below W rounded down to 32
inline constexpr ptrdiff_t kEdgeBlock = 8;   // band edge rows: rounded below W rounded down to 8

enum class Luma { Interior, First, Last, FirstOfTwo, LastOfTwo };
enum class Split { None, W8, W32 };

// One destination row: its luma form and rows (in the routine's own row
// numbers), its chroma rows (q < 0: chroma row p unchanged) and its split.
struct RowRule {
    ptrdiff_t row;
    Luma luma;
    ptrdiff_t p, q;
    Split split;
};

ptrdiff_t splitColumn(Split s, ptrdiff_t W) {
    return s == Split::None ? 0 : s == Split::W8 ? W / kEdgeBlock * kEdgeBlock : W / kWideBlock * kWideBlock;
}

// The row kernel: pixels below `split` rounded, the rest truncated.
void filterRow(const uint8_t* y, ptrdiff_t yStep, const uint8_t* c, ptrdiff_t cStep, uint8_t* d, ptrdiff_t dStep,
               const RowRule& s, ptrdiff_t W) {
    const ptrdiff_t r = s.row;
    const bool first = s.luma == Luma::First || s.luma == Luma::FirstOfTwo;
    const uint8_t* cur = rowPtr(y, yStep, r);
    const uint8_t* up = rowPtr(y, yStep, first ? r + 1 : r - 1);  // the one neighbour of an edge row
    const uint8_t* cp = rowPtr(c, cStep, s.p);
    const uint8_t* cq = rowPtr(c, cStep, s.q < 0 ? s.p : s.q);
    uint8_t* out = rowPtr(d, dStep, r);
    const ptrdiff_t split = splitColumn(s.split, W);
    if (s.luma == Luma::Interior)  // edge rows read no row below
        packedRow<Kind::Interior, true>(up, cur, rowPtr(y, yStep, r + 1), cp, cq, out, W, split);
    else if (s.q < 0)
        packedRow<Kind::Edge, false>(up, cur, cur, cp, cp, out, W, split);
    else
        packedRow<Kind::Edge, true>(up, cur, cur, cp, cq, out, W, split);
}

// --- the rows of each routine ----------------------------------------------------------
// Each routine's rows are derived one by one as the loop reaches them and
// converted at once, top to bottom.
// Middle rows: every row r of a run interior, chroma rows r/2 and r/2+1, W32;
// g(first, n) converts the run of rows first .. first+n-1 (none when n < 1).
template <class F, class G>
void forEachRow(Slice s, ptrdiff_t H, F&& f, G&& g) {
    switch (s) {
        case Slice::Middle:
            g(0, H);
            break;
        case Slice::Top:
            f(RowRule{0, Luma::First, 0, 1, Split::W8});
            f(RowRule{1, Luma::Interior, 0, 1, Split::W8});
            g(2, H - 4);
            break;
        case Slice::Bottom:  // in the coordinates of the pointers moved up by two rows
            g(0, H);
            f(RowRule{H, Luma::Interior, H / 2 - 1, H / 2, Split::W8});
            f(RowRule{H + 1, Luma::Last, H / 2 - 1, H / 2, Split::W8});
            break;
        case Slice::Whole:
            if (H == 2) {
                f(RowRule{0, Luma::FirstOfTwo, 0, -1, Split::None});
                f(RowRule{1, Luma::LastOfTwo, 0, -1, Split::None});
                break;
            }
            f(RowRule{0, Luma::First, 0, 1, Split::None});
            f(RowRule{1, Luma::Interior, 0, 1, Split::None});
            g(2, H - 4);
            f(RowRule{H - 2, Luma::Interior, H / 2 - 2, H / 2 - 1, Split::None});
            f(RowRule{H - 1, Luma::Last, H / 2 - 2, H / 2 - 1, Split::None});
            break;
        case Slice::None:
            break;
    }
}

void middleRows(const uint8_t* y, ptrdiff_t yStep, const uint8_t* c, ptrdiff_t cStep, uint8_t* d, ptrdiff_t dStep,
                ptrdiff_t first, ptrdiff_t n, ptrdiff_t W) {
    const ptrdiff_t split = splitColumn(Split::W32, W);
    for (ptrdiff_t r = first; r < first + n; ++r)
        packedRow<Kind::Interior, true>(rowPtr(y, yStep, r - 1), rowPtr(y, yStep, r), rowPtr(y, yStep, r + 1),
                                        rowPtr(c, cStep, r / 2), rowPtr(c, cStep, r / 2 + 1), rowPtr(d, dStep, r), W,
                                        split);
}

void runRows(Slice slice, ptrdiff_t H, const uint8_t* y, ptrdiff_t yStep, const uint8_t* c, ptrdiff_t cStep,
             uint8_t* d, ptrdiff_t dStep, ptrdiff_t W) {
    forEachRow(
        slice, H, [&](const RowRule& s) { filterRow(y, yStep, c, cStep, d, dStep, s, W); },
        [&](ptrdiff_t first, ptrdiff_t n) { middleRows(y, yStep, c, cStep, d, dStep, first, n, W); });
}

}  // namespace

// --- routines ------------------------------------------------------------------------
void vekYCbCr420To422FilterMiddle_8u_P2C2(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                          int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize size) {
    runRows(Slice::Middle, size.height, pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, size.width);
}
void vekYCbCr420To422FilterEdge_8u_P2C2(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                        int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize size,
                                        int slicePosition) {
    runRows(slicePosition == kSliceTop ? Slice::Top : Slice::Bottom, size.height, pSrcY, srcYStep, pSrcCbCr,
            srcCbCrStep, pDst, dstStep, size.width);
}
void vekYCbCr420To422FilterWhole_8u_P2C2(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                         int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize size) {
    runRows(Slice::Whole, size.height, pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, size.width);
}

}  // namespace layout

using namespace layout;

vekStatus vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* pDst, int32_t dstStep,
                                                 vekiRoiSize roiSize, int slicePosition) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    const vekiRoiSize s{int32_t(evenDown(roiSize.width)), int32_t(evenDown(roiSize.height))};
    // Middle and bottom bands start two luma rows, one chroma row and two
    // destination rows above their own first row.
    const uint8_t* upY = rowPtr(pSrcY, srcYStep, -2);
    const uint8_t* upC = rowPtr(pSrcCbCr, srcCbCrStep, -1);
    uint8_t* upD = rowPtr(pDst, dstStep, -2);
    switch (sliceOf(slicePosition)) {
        case Slice::Top:
            vekYCbCr420To422FilterEdge_8u_P2C2(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, s, kSliceTop);
            break;
        case Slice::Middle:
            vekYCbCr420To422FilterMiddle_8u_P2C2(upY, srcYStep, upC, srcCbCrStep, upD, dstStep, s);
            break;
        case Slice::Bottom:
            vekYCbCr420To422FilterEdge_8u_P2C2(upY, srcYStep, upC, srcCbCrStep, upD, dstStep, s, kSliceBottom);
            break;
        case Slice::Whole:
            vekYCbCr420To422FilterWhole_8u_P2C2(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, s);
            break;
        case Slice::None:
            return vekStatusBadArgument;
    }
    return kOk;
}

}  // namespace vek
