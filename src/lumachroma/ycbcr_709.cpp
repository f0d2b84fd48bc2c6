// BT.709 studio-range YCbCr to BGR:
//   R = 1.164 (Y - 16) + 1.793 (Cr - 128)
//   G = 1.164 (Y - 16) - 0.213 (Cb - 128) - 0.534 (Cr - 128)
//   B = 1.164 (Y - 16) + 2.115 (Cb - 128)
// clamped to 0..255.  The first 16 * floor(w / 16) columns of a row take the
// 16-bit pipeline Q13-709, the last w mod 16 the 32-bit formula of set 709.
#include "lumachroma/ycbcr_decode.h"

namespace vek {
namespace {

using ycbcr::Px;

constexpr ycbcr::FormulaSet kSet709{76284, 117506, 13959, 34996, 138609};
// Its rounding term 4 is a quarter of the last unit, not a half.
constexpr ycbcr::PipelineVariant kQ13709{9535, 14688, 1745, 4375, 17326, 4, 4, false};

inline Px set709(Px p) { return ycbcr::formulaCompare(kSet709, ycbcr::kRoundHalf, p); }

// makeDst(row) gives the destination access of one row.
template <class MakeDst>
vekStatus decode709(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                    vekiRoiSize roiSize, MakeDst makeDst) {
    if (pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t w = roiSize.width;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        ycbcr::rowPipelineThen<kQ13709>(ycbcr::srcPlanes(pSrc, srcStep, y), makeDst(rowPtr(pDst, dstStep, y)), w,
                                        w - w % 16, set709);
    });
    return vekStatusOk;
}

}  // namespace

vekStatus vekiYCbCrToBGR_709CSC_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, vekiRoiSize roiSize) {
    return decode709(pSrc, srcStep, pDst, dstStep, roiSize,
                     [](uint8_t* row) { return ycbcr::DstC3<true>{row}; });
}

vekStatus vekiYCbCrToBGR_709CSC_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode709(pSrc, srcStep, pDst, dstStep, roiSize,
                     [alphaValue](uint8_t* row) { return ycbcr::DstC4<true>{row, alphaValue}; });
}

}  // namespace vek
