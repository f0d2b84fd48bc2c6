// RGB to BT.601 studio-range YCbCr:
//   Y  =  0.257 R + 0.504 G + 0.098 B + 16
//   Cb = -0.148 R - 0.291 G + 0.439 B + 128
//   Cr =  0.439 R - 0.368 G - 0.071 B + 128
// All arithmetic is fixed point.  The first pixels of a row are converted by a
// block form of 16-bit products (block form A in the packed-source functions,
// block form B in the planar one), the last ones by the 32-bit scalar form;
// the forms differ by at most 1 in a component and both are part of the
// results.  No form ever needs saturation.
#include "lumachroma/ycbcr_pixels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using ycbcr::Px;

// ---- scalar form: 16 fractional bits, rounding to nearest --------------------
constexpr int kYR = 16843, kYG = 33030, kYB = 6423;
constexpr int kYOffset = 0x108000;  // 16.5 * 2^16
constexpr int kCbR = -9699, kCbG = -19071, kCbB = 28770;
constexpr int kCrR = 28770, kCrG = -24117, kCrB = -4653;
constexpr int kCOffset = -0x7F8000;  // -(128 * 2^16 - 32768)

// ---- block forms: sums of high halves of 16 x 16-bit products ------------------
// Luma products take the sample times 256 (unsigned), chroma products the
// sample times 128 (signed).  Form A halves the luma coefficients, rounding
// up where the half is not whole.
constexpr int kYRHalf = 8422, kYGHalf = 16515, kYBHalf = 3212;
constexpr int kYOffsetA = 2112;      // 16.5 * 128
constexpr int kYRoundB = 128;        // form B rounds the full-coefficient sum
constexpr int kYBiasB = 16;
constexpr int kCOffsetBlock = 16448;  // 128 * 128 + 64
constexpr int kLumaScale = 8, kChromaScale = 7;

// High half of the product of sample * 256 and k: floor(s * k / 256).
inline int hiLuma(int s, int k) { return static_cast<int>((uint32_t(s << kLumaScale) * uint32_t(k)) >> 16); }
// High half of the product of sample * 128 and k: floor(s * k / 512).
inline int hiChroma(int s, int k) { return ((s << kChromaScale) * k) >> 16; }

inline Px scalarForm(Px p) {
    int y = (kYR * p.c0 + kYG * p.c1 + kYB * p.c2 + kYOffset) >> 16;
    int cb = (kCbR * p.c0 + kCbG * p.c1 + kCbB * p.c2 + kCOffset) >> 16;
    int cr = (kCrR * p.c0 + kCrG * p.c1 + kCrB * p.c2 + kCOffset) >> 16;
    // the shifted chroma lies in -240..-16; its low 8 bits are the result
    return {y, cb & 0xFF, cr & 0xFF};
}

inline int blockCb(Px p) {
    return (hiChroma(p.c0, kCbR) + hiChroma(p.c1, kCbG) + hiChroma(p.c2, kCbB) + kCOffsetBlock) >> 7;
}
inline int blockCr(Px p) {
    return (hiChroma(p.c0, kCrR) + hiChroma(p.c1, kCrG) + hiChroma(p.c2, kCrB) + kCOffsetBlock) >> 7;
}

inline Px blockFormA(Px p) {
    int y = (hiLuma(p.c0, kYRHalf) + hiLuma(p.c1, kYGHalf) + hiLuma(p.c2, kYBHalf) + kYOffsetA) >> 7;
    return {y, blockCb(p), blockCr(p)};
}

inline Px blockFormB(Px p) {
    int y = ((hiLuma(p.c0, kYR) + hiLuma(p.c1, kYG) + hiLuma(p.c2, kYB) + kYRoundB) >> 8) + kYBiasB;
    return {y, blockCb(p), blockCr(p)};
}

#if VEK_VEC
// The block forms on I16::lanes pixels.  Luma sums stay below 2^16 and chroma
// sums within -14330..14328 before the offset, so the 16-bit lane additions
// are exact and every result already lies in 0..255.
// The samples come times 256 (Vec3): the luma products take them as they are,
// the chroma products half of them.
static_assert(kLumaScale == 8 && kChromaScale == 7);
inline v::I16 k16(int k) { return v::set1<v::I16>(static_cast<int16_t>(k)); }
inline v::I16 vecHiLuma(v::I16 s, int k) {
    return v::reinterpret<v::I16>(v::mulhi(v::reinterpret<v::U16>(s), v::set1<v::U16>(static_cast<uint16_t>(k))));
}
inline v::I16 vecHiChroma(v::I16 s, int k) {
    return v::mulhi(v::reinterpret<v::I16>(v::shr<1>(v::reinterpret<v::U16>(s))), k16(k));
}
inline v::I16 vecSum3(v::I16 a, v::I16 b, v::I16 c, int offset) { return (a + b) + (c + k16(offset)); }
inline v::I16 vecBlockChroma(const ycbcr::Vec3& p, int kr, int kg, int kb) {
    return v::shr<7>(vecSum3(vecHiChroma(p.c0, kr), vecHiChroma(p.c1, kg), vecHiChroma(p.c2, kb), kCOffsetBlock));
}
inline ycbcr::Vec3 vecBlockFormA(const ycbcr::Vec3& p) {
    const v::U16 sum = v::reinterpret<v::U16>(
        vecSum3(vecHiLuma(p.c0, kYRHalf), vecHiLuma(p.c1, kYGHalf), vecHiLuma(p.c2, kYBHalf), kYOffsetA));
    return {v::reinterpret<v::I16>(v::shr<7>(sum)), vecBlockChroma(p, kCbR, kCbG, kCbB),
            vecBlockChroma(p, kCrR, kCrG, kCrB)};
}
inline ycbcr::Vec3 vecBlockFormB(const ycbcr::Vec3& p) {
    const v::U16 sum = v::reinterpret<v::U16>(
        vecSum3(vecHiLuma(p.c0, kYR), vecHiLuma(p.c1, kYG), vecHiLuma(p.c2, kYB), kYRoundB));
    return {v::reinterpret<v::I16>(v::shr<8>(sum)) + k16(kYBiasB), vecBlockChroma(p, kCbR, kCbG, kCbB),
            vecBlockChroma(p, kCrR, kCrG, kCrB)};
}
#endif

// ---- row kernels ----------------------------------------------------------------

// The first 16 * floor(w / 16) pixels take block form A, the last w mod 16
// the scalar form.
template <class Src, class Dst>
void rowFormA(Src s, Dst d, ptrdiff_t w) {
    const ptrdiff_t nb = w - w % 16;
    ptrdiff_t i = 0;
#if VEK_VEC
    ycbcr::vecBlocks(s, d, nb, [](const ycbcr::Vec3& p) { return vecBlockFormA(p); });
    i = nb;
#endif
    for (; i < nb; ++i) d.put(i, blockFormA(s.get(i)));
    for (; i < w; ++i) d.put(i, scalarForm(s.get(i)));
}

// The first 8 * floor(w / 8) pixels take block form B, the last w mod 8 the
// scalar form.
void rowFormB(ycbcr::SrcP3 s, ycbcr::DstP3 d, ptrdiff_t w) {
    const ptrdiff_t nb = w - w % 8;
    ptrdiff_t i = 0;
#if VEK_VEC
    ycbcr::vecBlocks(s, d, nb, [](const ycbcr::Vec3& p) { return vecBlockFormB(p); });
    i = nb;
#endif
    for (; i < nb; ++i) d.put(i, blockFormB(s.get(i)));
    for (; i < w; ++i) d.put(i, scalarForm(s.get(i)));
}

// Packed source to packed or planar destination, all rows.
template <class Src, class Dst, class MakeDst>
void imageFormA(const uint8_t* pSrc, int srcStep, MakeDst makeDst, vekiRoiSize roi) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        rowFormA(Src{rowPtr(pSrc, srcStep, y)}, makeDst(y), roi.width);
    });
}

ycbcr::DstP3 planes(uint8_t* const p[3], int step, ptrdiff_t y) {
    const auto r = planeRows<3>(p, step, y);
    return {r[0], r[1], r[2]};
}

}  // namespace

// ---- exported functions ------------------------------------------------------------

vekStatus vekiRGBToYCbCr_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    imageFormA<ycbcr::SrcC3, ycbcr::DstC3<false>>(
        pSrc, srcStep, [&](ptrdiff_t y) { return ycbcr::DstC3<false>{rowPtr(pDst, dstStep, y)}; }, roiSize);
    return vekStatusOk;
}

vekStatus vekiRGBToYCbCr_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    imageFormA<ycbcr::SrcAC4, ycbcr::DstAC4>(
        pSrc, srcStep, [&](ptrdiff_t y) { return ycbcr::DstAC4{rowPtr(pDst, dstStep, y)}; }, roiSize);
    return vekStatusOk;
}

vekStatus vekiRGBToYCbCr_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                  vekiRoiSize roiSize) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    imageFormA<ycbcr::SrcC3, ycbcr::DstP3>(
        pSrc, srcStep, [&](ptrdiff_t y) { return planes(pDst, dstStep, y); }, roiSize);
    return vekStatusOk;
}

vekStatus vekiRGBToYCbCr_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                   vekiRoiSize roiSize) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    imageFormA<ycbcr::SrcAC4, ycbcr::DstP3>(
        pSrc, srcStep, [&](ptrdiff_t y) { return planes(pDst, dstStep, y); }, roiSize);
    return vekStatusOk;
}

// The planar form tests the size before the plane pointers.
vekStatus vekiRGBToYCbCr_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3],
                                int32_t dstStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pSrc, 3) || anyNull(pDst, 3)) return vekStatusNullPointer;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        rowFormB({s[0], s[1], s[2]}, planes(pDst, dstStep, y), roiSize.width);
    });
    return vekStatusOk;
}

}  // namespace vek
