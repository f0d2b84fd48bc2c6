// BT.601 studio-range YCbCr to RGB and BGR:
//   R = 1.164 (Y - 16) + 1.596 (Cr - 128)
//   G = 1.164 (Y - 16) - 0.392 (Cb - 128) - 0.813 (Cr - 128)
//   B = 1.164 (Y - 16) + 2.017 (Cb - 128)
// clamped to 0..255, every byte value decoded.  Each function gives the first
// columns of a row to a 16-bit pipeline (Q12, Q13 or Q13T) and the last ones
// to the 32-bit formula (set A or set B); which columns take which form
// depends only on the width.
#include "lumachroma/ycbcr_decode.h"

namespace vek {
namespace {

using ycbcr::FormulaSet;
using ycbcr::PipelineVariant;
using ycbcr::Px;

// ---- coefficients ------------------------------------------------------------------
constexpr FormulaSet kSetA{76282, 104593, 25689, 53279, 132184};
constexpr FormulaSet kSetB{76284, 104595, 25690, 53281, 132186};

constexpr PipelineVariant kQ13{9535, 13074, 3211, 6660, 16523, 8, 4, false};
constexpr PipelineVariant kQ12{4769, 6537, 1605, 3330, 8263, 4, 3, false};
// Q13T multiplies by the negated green coefficients and rounds down.
constexpr PipelineVariant kQ13T{9536, 13074, 3203, 6660, 16523, 0, 4, true};

// ---- per-pixel forms -------------------------------------------------------------------
inline Px setARounded(Px p) { return ycbcr::formulaTable(kSetA, ycbcr::kRoundHalf, p); }
inline Px setBRoundedDown(Px p) { return ycbcr::formulaTable(kSetB, ycbcr::kRoundDown, p); }
inline Px setBRoundedCompared(Px p) { return ycbcr::formulaCompare(kSetB, ycbcr::kRoundHalf, p); }

#if VEK_VEC
// Set B rounding down on I32::lanes AC4 pixels in 32-bit lanes; the fourth
// bytes take no part in the result and are never written.
inline v::I32 vecFormulaChannel(v::I32 yd, v::I32 a, int ka, v::I32 b, int kb) {
    const auto k = [](int c) { return v::set1<v::I32>(c); };
    const v::I32 s = v::shr<16>(yd + (v::mullo(a, k(ka)) + v::mullo(b, k(kb))));
    return v::min(v::max(s, v::zero<v::I32>()), k(255));
}
inline void vecSetBRoundedDownAC4(const uint8_t* src, uint8_t* dst, ptrdiff_t n) {
    const auto k = [](int c) { return v::set1<v::I32>(c); };
    const v::I32 px = v::loadN<v::I32>(src, n), low = k(0xFF);
    const v::I32 d = (px & low) - k(ycbcr::kLumaBias);
    const v::I32 u = (v::shr<8>(px) & low) - k(ycbcr::kChromaBias);
    const v::I32 vv = (v::shr<16>(px) & low) - k(ycbcr::kChromaBias);
    const v::I32 yd = v::mullo(d, k(kSetB.kY)) + k(ycbcr::kRoundDown);
    const v::I32 r = vecFormulaChannel(yd, vv, kSetB.kRv, u, 0);
    const v::I32 g = vecFormulaChannel(yd, u, -kSetB.kGu, vv, -kSetB.kGv);
    const v::I32 b = vecFormulaChannel(yd, u, kSetB.kBu, vv, 0);
    const v::I32 out = r | v::shl<8>(g) | v::shl<16>(b);
    v::storeAC4Pixels(dst, n, v::reinterpret<v::U32>(out));
}
#endif

// ---- row kernels ---------------------------------------------------------------------------

// Every pixel takes set B rounding down.
void rowSetBRoundedDownAC4(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
    ptrdiff_t i = 0;
#if VEK_VEC
    v::forEachVector<v::I32>(0, w, [=](ptrdiff_t x, ptrdiff_t n) VEK_INLINE_LAMBDA {
        vecSetBRoundedDownAC4(src + 4 * x, dst + 4 * x, n);
    });
    i = w;
#endif
    ycbcr::SrcAC4 s{src};
    ycbcr::DstAC4 d{dst};
    for (; i < w; ++i) d.put(i, setBRoundedDown(s.get(i)));
}

// Pipeline columns of the packed C3 decoder: with q = w mod 16, the columns
// below w - q + m, m = 0, 4, 8, 4 for q in 0..3, 4..7, 8..11, 12..15.
ptrdiff_t pipelineColumnsC3(ptrdiff_t w) {
    const ptrdiff_t q = w % 16;
    const ptrdiff_t m = q < 4 ? 0 : q < 8 ? 4 : q < 12 ? 8 : 4;
    return w - q + m;
}

}  // namespace

// ---- exported functions ------------------------------------------------------------------

vekStatus vekiYCbCrToRGB_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        rowSetBRoundedDownAC4(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

vekStatus vekiYCbCrToRGB_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t np = pipelineColumnsC3(roiSize.width);
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        ycbcr::rowPipelineThen<kQ12>(ycbcr::SrcC3{rowPtr(pSrc, srcStep, y)},
                                     ycbcr::DstC3<false>{rowPtr(pDst, dstStep, y)}, roiSize.width, np, setARounded);
    });
    return vekStatusOk;
}

namespace {
// Planar source to packed three-byte destination: Q12 on the columns below
// w - (w mod 4), set A on the last w mod 4.
template <bool Bgr>
vekStatus planarToC3(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                     vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t w = roiSize.width;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        ycbcr::rowPipelineThen<kQ12>(ycbcr::srcPlanes(pSrc, srcStep, y), ycbcr::DstC3<Bgr>{rowPtr(pDst, dstStep, y)},
                                     w, w - w % 4, setARounded);
    });
    return vekStatusOk;
}
}  // namespace

vekStatus vekiYCbCrToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize) {
    return planarToC3<false>(pSrc, srcStep, pDst, dstStep, roiSize);
}

vekStatus vekiYCbCrToBGR_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize) {
    return planarToC3<true>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// Q13 on the columns below w - (w mod 8), set A on the last w mod 8; the size
// is tested before the plane pointers.
vekStatus vekiYCbCrToRGB_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, uint8_t alphaValue) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pSrc, 3)) return vekStatusNullPointer;
    const ptrdiff_t w = roiSize.width;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        ycbcr::rowPipelineThen<kQ13>(ycbcr::srcPlanes(pSrc, srcStep, y),
                                     ycbcr::DstC4<false>{rowPtr(pDst, dstStep, y), alphaValue}, w, w - w % 8,
                                     setARounded);
    });
    return vekStatusOk;
}

// Q13 on every pixel.
vekStatus vekiYCbCrToBGR_8u_P3C4R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, uint8_t alphaValue) {
    if (pSrc == nullptr || pDst == nullptr || anyNull(pSrc, 3)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t w = roiSize.width;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        ycbcr::rowPipelineThen<kQ13>(ycbcr::srcPlanes(pSrc, srcStep, y),
                                     ycbcr::DstC4<true>{rowPtr(pDst, dstStep, y), alphaValue}, w, w, setARounded);
    });
    return vekStatusOk;
}

// Q13T on the columns below w - (w mod 4), set B clamped by comparisons on
// the last w mod 4; the size is tested before the plane pointers, the
// destination planes before the source planes.
vekStatus vekiYCbCrToRGB_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                int32_t dstStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pDst, 3) || anyNull(pSrc, 3)) return vekStatusNullPointer;
    const ptrdiff_t w = roiSize.width;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto r = planeRows<3>(pDst, dstStep, y);
        const ycbcr::DstP3 d{r[0], r[1], r[2]};
        ycbcr::rowPipelineThen<kQ13T>(ycbcr::srcPlanes(pSrc, srcStep, y), d, w, w - w % 4, setBRoundedCompared);
    });
    return vekStatusOk;
}

}  // namespace vek
