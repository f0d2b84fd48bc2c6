// Filtered two-plane 4:2:0 to planar YCrCb 4:2:0, whole or in bands.  Luma
// rows are smoothed as in the filtered packed conversion; destination chroma
// row m is the mean of chroma rows m and m+1 (the image's last row the mean
// of its last two), split into plane 1 (the second byte of each pair, Cr)
// and plane 2 (the first byte, Cb).  Band calls choose between two routines
// by an alignment condition on the caller's pointers, steps and size; they
// give different bytes at some pixels, by design.
#include "filter_bands.h"
#include "filter_planes.h"
#include "implementations.h"
#include "layout_checks.h"

namespace vek {
namespace layout {
namespace {

inline constexpr ptrdiff_t kBlock = 16;  // rounded below W rounded down to 16 (luma) or W/2 to 16 (chroma)

enum class Luma { Interior, Cross, First, Last, FirstOfTwo, LastOfTwo };
enum class Split { None, Block, All };

// One destination row of one kind: its row (in the band's own numbers), its
// form and its rows read (chroma: q < 0 means row p split unchanged), and
// the split of its rounded and truncated forms.
struct LumaRow {
    ptrdiff_t row;
    Luma form;
    Split split;
};
struct ChromaRow {
    ptrdiff_t row, p, q;
    Split split;
};

ptrdiff_t splitAt(Split s, ptrdiff_t n) { return s == Split::None ? 0 : s == Split::All ? n : n / kBlock * kBlock; }

enum class Routine { Top, TopAligned, Middle, MiddleAligned, Bottom, BottomAligned, Whole };

inline bool alignedRoutine(Routine k) {
    return k == Routine::TopAligned || k == Routine::MiddleAligned || k == Routine::BottomAligned;
}

// The luma rows each routine writes, top to bottom, each derived where the
// loop reaches it.
template <class F>
void forEachLumaRow(Routine k, ptrdiff_t H, F&& f) {
    const bool aligned = alignedRoutine(k);
    switch (k) {
        case Routine::Top:
        case Routine::TopAligned: {
            const Split s = aligned ? Split::All : Split::Block;
            f(LumaRow{0, Luma::First, s});
            for (ptrdiff_t r = 1; r <= H - 3; ++r) f(LumaRow{r, aligned ? Luma::Interior : Luma::Cross, s});
            break;
        }
        case Routine::Middle:
        case Routine::MiddleAligned: {
            const Split s = aligned ? Split::All : Split::Block;
            for (ptrdiff_t r = -2; r <= H - 3; ++r) f(LumaRow{r, Luma::Interior, s});
            break;
        }
        case Routine::Bottom:
        case Routine::BottomAligned: {
            const Split s = aligned ? Split::All : Split::None;
            for (ptrdiff_t r = -2; r <= H - 2; ++r) f(LumaRow{r, Luma::Interior, s});
            f(LumaRow{H - 1, Luma::Last, s});
            break;
        }
        case Routine::Whole:
            if (H == 2) {
                f(LumaRow{0, Luma::FirstOfTwo, Split::None});
                f(LumaRow{1, Luma::LastOfTwo, Split::None});
                break;
            }
            f(LumaRow{0, Luma::First, Split::None});
            for (ptrdiff_t r = 1; r <= H - 2; ++r) f(LumaRow{r, Luma::Interior, Split::Block});
            f(LumaRow{H - 1, Luma::Last, Split::None});
            break;
    }
}

// The chroma rows each routine writes, top to bottom.
template <class F>
void forEachChromaRow(Routine k, ptrdiff_t H, F&& f) {
    const bool aligned = alignedRoutine(k);
    switch (k) {
        case Routine::Top:
        case Routine::TopAligned: {
            const Split s = aligned ? Split::All : Split::Block;
            for (ptrdiff_t m = 0; m <= H / 2 - 2; ++m) f(ChromaRow{m, m, m + 1, s});
            break;
        }
        case Routine::Middle:
        case Routine::MiddleAligned: {
            const Split s = aligned ? Split::All : Split::Block;
            for (ptrdiff_t m = -1; m <= H / 2 - 2; ++m) f(ChromaRow{m, m, m + 1, s});
            break;
        }
        case Routine::Bottom:
        case Routine::BottomAligned: {
            const Split s = aligned ? Split::All : Split::None;
            for (ptrdiff_t m = -1; m <= H / 2 - 2; ++m) f(ChromaRow{m, m, m + 1, s});
            f(ChromaRow{H / 2 - 1, H / 2 - 2, H / 2 - 1, s});
            break;
        }
        case Routine::Whole:
            if (H == 2) {
                f(ChromaRow{0, 0, -1, Split::None});
                break;
            }
            for (ptrdiff_t m = 0; m <= H / 2 - 2; ++m) f(ChromaRow{m, m, m + 1, Split::Block});
            f(ChromaRow{H / 2 - 1, H / 2 - 2, H / 2 - 1, Split::None});
            break;
    }
}

// --- row kernels: below the split the rounded form, from it the truncated one -----
void lumaRow(const uint8_t* y, ptrdiff_t yStep, uint8_t* d, ptrdiff_t dStep, const LumaRow& s, ptrdiff_t W) {
    const ptrdiff_t r = s.row;
    const bool first = s.form == Luma::First || s.form == Luma::FirstOfTwo;
    const uint8_t* c = rowPtr(y, yStep, r);
    const uint8_t* u = rowPtr(y, yStep, first ? r + 1 : r - 1);  // the one neighbour of an edge row
    uint8_t* out = rowPtr(d, dStep, r);
    const ptrdiff_t split = splitAt(s.split, W);
    if (s.form == Luma::Interior)  // edge rows read no row below
        layout::lumaRow<Kind::Interior>(u, c, rowPtr(y, yStep, r + 1), out, W, split);
    else if (s.form == Luma::Cross)
        layout::lumaRow<Kind::Cross>(u, c, rowPtr(y, yStep, r + 1), out, W, split);
    else
        layout::lumaRow<Kind::Edge>(u, c, c, out, W, split);
}

// Plane 1 takes the second byte of every pair, plane 2 the first.
void chromaRow(const uint8_t* c, ptrdiff_t cStep, uint8_t* const pDst[3], const ptrdiff_t dStep[3], const ChromaRow& s,
               ptrdiff_t samples) {
    const uint8_t* p = rowPtr(c, cStep, s.p);
    uint8_t* out1 = rowPtr(pDst[1], dStep[1], s.row);
    uint8_t* out2 = rowPtr(pDst[2], dStep[2], s.row);
    if (s.q < 0)
        splitPairRow<false>(p, p, out1, out2, samples, 0);
    else
        splitPairRow<true>(p, rowPtr(c, cStep, s.q), out1, out2, samples, splitAt(s.split, samples));
}

// Runs a routine's rows on pointers to the band's own first rows.
void runRows(Routine k, const uint8_t* y, int32_t yStep, const uint8_t* c, int32_t cStep, uint8_t* const pDst[3],
              const int32_t dstStep[3], vekiRoiSize size) {
    const ptrdiff_t ds[3] = {dstStep[0], dstStep[1], dstStep[2]};
    forEachLumaRow(k, size.height, [&](const LumaRow& r) { lumaRow(y, yStep, pDst[0], ds[0], r, size.width); });
    forEachChromaRow(k, size.height, [&](const ChromaRow& r) { chromaRow(c, cStep, pDst, ds, r, size.width / 2); });
}

// Middle and bottom routines get their source pointers two luma rows and one
// chroma row above the band.
void runMoved(Routine k, const uint8_t* y, int32_t yStep, const uint8_t* c, int32_t cStep, uint8_t* const pDst[3],
              const int32_t dstStep[3], vekiRoiSize size) {
    runRows(k, rowPtr(y, yStep, 2), yStep, rowPtr(c, cStep, 1), cStep, pDst, dstStep, size);
}

}  // namespace

// The alignment condition that selects the aligned band routines.
bool filterPlanesAligned(vekiRoiSize size, const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                         int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3]) {
    auto at = [](const void* p, uintptr_t k) { return reinterpret_cast<uintptr_t>(p) % k == 0; };
    return size.width % 64 == 0 && size.height % 16 == 0 && srcYStep % 16 == 0 && srcCbCrStep % 32 == 0 &&
           dstStep[0] % 32 == 0 && dstStep[1] % 32 == 0 && dstStep[2] % 32 == 0 && at(pSrcY, 16) && at(pSrcCbCr, 16) &&
           at(pDst[0], 16) && at(pDst[1], 16) && at(pDst[2], 16);
}

// --- routines ------------------------------------------------------------------------
#define VEK_FILTER_ROUTINE(name, kind, run)                                                         \
    void name(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr, int32_t srcCbCrStep, \
              uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize size) {                 \
        run(Routine::kind, pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, size);            \
    }
VEK_FILTER_ROUTINE(vekYCbCr420FilterTop_8u_P2P3, Top, runRows)
VEK_FILTER_ROUTINE(vekYCbCr420FilterTopAligned_8u_P2P3, TopAligned, runRows)
VEK_FILTER_ROUTINE(vekYCbCr420FilterMiddle_8u_P2P3, Middle, runMoved)
VEK_FILTER_ROUTINE(vekYCbCr420FilterMiddleAligned_8u_P2P3, MiddleAligned, runMoved)
VEK_FILTER_ROUTINE(vekYCbCr420FilterBottom_8u_P2P3, Bottom, runMoved)
VEK_FILTER_ROUTINE(vekYCbCr420FilterBottomAligned_8u_P2P3, BottomAligned, runMoved)
VEK_FILTER_ROUTINE(vekYCbCr420FilterWhole_8u_P2P3, Whole, runRows)
#undef VEK_FILTER_ROUTINE

}  // namespace layout

using namespace layout;

vekStatus vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                                                 int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                                                 vekiRoiSize roiSize, int slicePosition) {
    if (nullAny(pSrcY, pSrcCbCr, pDst)) return kNull;
    if (roiSize.width < 1 || roiSize.height < 1) return kSize;
    if (nullElement(pDst)) return kNull;
    if (roiSize.width < 2 || roiSize.height < 2) return kSize;
    const Slice slice = sliceOf(slicePosition);
    if (slice == Slice::None) return vekStatusBadArgument;
    if (dstStep == nullptr) return kNull;
    const vekiRoiSize s{int32_t(evenDown(roiSize.width)), int32_t(evenDown(roiSize.height))};
    const bool aligned = filterPlanesAligned(s, pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep);
    const uint8_t* upY = rowPtr(pSrcY, srcYStep, -2);
    const uint8_t* upC = rowPtr(pSrcCbCr, srcCbCrStep, -1);
    switch (slice) {
        case Slice::Top:
            (aligned ? vekYCbCr420FilterTopAligned_8u_P2P3 : vekYCbCr420FilterTop_8u_P2P3)(
                pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, s);
            break;
        case Slice::Middle:
            (aligned ? vekYCbCr420FilterMiddleAligned_8u_P2P3 : vekYCbCr420FilterMiddle_8u_P2P3)(
                upY, srcYStep, upC, srcCbCrStep, pDst, dstStep, s);
            break;
        case Slice::Bottom:
            (aligned ? vekYCbCr420FilterBottomAligned_8u_P2P3 : vekYCbCr420FilterBottom_8u_P2P3)(
                upY, srcYStep, upC, srcCbCrStep, pDst, dstStep, s);
            break;
        default:
            vekYCbCr420FilterWhole_8u_P2P3(pSrcY, srcYStep, pSrcCbCr, srcCbCrStep, pDst, dstStep, s);
            break;
    }
    return kOk;
}

}  // namespace vek
