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

#if VEK_AVX512
// Set B rounding down on 16 AC4 pixels in 32-bit lanes; the fourth bytes are
// neither read nor written.
inline __m512i vecFormulaChannel(__m512i yd, __m512i a, int ka, __m512i b, int kb) {
    __m512i s = _mm512_add_epi32(yd, _mm512_add_epi32(_mm512_mullo_epi32(a, _mm512_set1_epi32(ka)),
                                                      _mm512_mullo_epi32(b, _mm512_set1_epi32(kb))));
    s = _mm512_srai_epi32(s, 16);
    return _mm512_min_epi32(_mm512_max_epi32(s, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}
inline void vecSetBRoundedDownAC4(const uint8_t* src, uint8_t* dst, int n) {
    const uint64_t bytes = ycbcr::firstBytes(4 * n) & ycbcr::kNoFourthByte;
    const __m512i px = _mm512_maskz_loadu_epi8(bytes, src);
    const __m512i low = _mm512_set1_epi32(0xFF);
    __m512i d = _mm512_sub_epi32(_mm512_and_si512(px, low), _mm512_set1_epi32(ycbcr::kLumaBias));
    __m512i u = _mm512_sub_epi32(_mm512_and_si512(_mm512_srli_epi32(px, 8), low), _mm512_set1_epi32(ycbcr::kChromaBias));
    __m512i v = _mm512_sub_epi32(_mm512_srli_epi32(px, 16), _mm512_set1_epi32(ycbcr::kChromaBias));
    __m512i yd = _mm512_add_epi32(_mm512_mullo_epi32(d, _mm512_set1_epi32(kSetB.kY)),
                                  _mm512_set1_epi32(ycbcr::kRoundDown));
    __m512i r = vecFormulaChannel(yd, v, kSetB.kRv, u, 0);
    __m512i g = vecFormulaChannel(yd, u, -kSetB.kGu, v, -kSetB.kGv);
    __m512i b = vecFormulaChannel(yd, u, kSetB.kBu, v, 0);
    __m512i out = _mm512_or_si512(r, _mm512_or_si512(_mm512_slli_epi32(g, 8), _mm512_slli_epi32(b, 16)));
    _mm512_mask_storeu_epi8(dst, bytes, out);
}
#endif

// ---- row kernels ---------------------------------------------------------------------------

// Every pixel takes set B rounding down.
void rowSetBRoundedDownAC4(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
    ptrdiff_t i = 0;
#if VEK_AVX512
    while (i < w) {
        int n = ycbcr::blockCount(w - i, 16);
        vecSetBRoundedDownAC4(src + 4 * i, dst + 4 * i, n);
        i += n;
    }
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
        ycbcr::rowPipelineThen(ycbcr::SrcC3{rowPtr(pSrc, srcStep, y)}, ycbcr::DstC3<false>{rowPtr(pDst, dstStep, y)},
                               roiSize.width, np, kQ12, setARounded);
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
        ycbcr::rowPipelineThen(ycbcr::srcPlanes(pSrc, srcStep, y), ycbcr::DstC3<Bgr>{rowPtr(pDst, dstStep, y)}, w,
                               w - w % 4, kQ12, setARounded);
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
        ycbcr::rowPipelineThen(ycbcr::srcPlanes(pSrc, srcStep, y),
                               ycbcr::DstC4<false>{rowPtr(pDst, dstStep, y), alphaValue}, w, w - w % 8, kQ13,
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
        ycbcr::rowPipelineThen(ycbcr::srcPlanes(pSrc, srcStep, y),
                               ycbcr::DstC4<true>{rowPtr(pDst, dstStep, y), alphaValue}, w, w, kQ13, setARounded);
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
        ycbcr::rowPipelineThen(ycbcr::srcPlanes(pSrc, srcStep, y), d, w, w - w % 4, kQ13T, setBRoundedCompared);
    });
    return vekStatusOk;
}

}  // namespace vek
