// 4:2:2 decoders in the other layouts: YCbCr planes to interleaved BGR and
// RGB, packed YCbCr and YCrCb to three RGB planes, packed YCbCr to gray.
//
// - Planes to interleaved: the pixels below 16*floor(w/16) (blocks of 16 and
//   8 pairs) take rounded Q3, the pair tail folded Q16; the last pixel of an
//   odd width has no chroma sample of its own and is not written (+35).
// - Packed to planes: the pixels below 4*floor(w/4) (blocks of 8, then 4)
//   take truncating Q4, a further pair and the last pixel of an odd width
//   folded Q16; the last pixel takes its own first chroma and the second
//   chroma of the preceding pair.
// - Gray: the luma bytes unchanged.
#include "subsampled/decode_forms.h"
#include "subsampled/ycbcr422_kernels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::RgbOut;

// Writes pixel x of an interleaved row at bytes 3x to 3x+2. Green stays in the middle, and Bgr,
// fixed at compile time, only swaps which of red and blue comes first.
template <bool Bgr>
inline void put3(uint8_t* d, ptrdiff_t x, RgbOut v) {
    uint8_t* q = d + 3 * x;
    q[0] = Bgr ? v.b : v.r;
    q[1] = v.g;
    q[2] = Bgr ? v.r : v.b;
}

// One row from three planes, where sample k of cb and cr serves pixels 2k and 2k+1. With w = 21
// there are 10 pairs: pixels 0 to 15 take the rounded form, 16 to 19 the folded form, and pixel 20
// is left as it was in the destination.
template <bool Bgr>
void rowPlanesToPixels(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* d, ptrdiff_t w) {
    // Clearing the low three bits keeps whole groups of 8 pairs, so 10 pairs give 8 and fewer than
    // 8 give 0. This boundary decides which arithmetic a pixel gets, so moving it can change
    // output bytes.
    const ptrdiff_t pairs = w / 2, blockPairs = pairs & ~ptrdiff_t(7);
    ptrdiff_t k = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, 2 * blockPairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        // Each half-vector of chroma covers a full vector of pixels, so n / 2 samples are loaded
        // and spread over the two halves that pair with lo and hi. The last argument of the load
        // is the number of chroma samples left in the row from this position.
        v::I16 b[2], r[2];
        sub::replicate(v::widenLo(sub::loadRowBytes(cb + x0 / 2, n / 2, pairs - x0 / 2)), b[0], b[1]);
        sub::replicate(v::widenLo(sub::loadRowBytes(cr + x0 / 2, n / 2, pairs - x0 / 2)), r[0], r[1]);
        const v::U8 l = v::loadN<v::U8>(y + x0, n);
        const v::I16 lo = v::reinterpret<v::I16>(v::widenLo(l)), hi = v::reinterpret<v::I16>(v::widenHi(l));
        sub::storePixels<3, Bgr>(d + 3 * x0, n, sub::decodeHalves<sub::roundedQ3>(lo, hi, b[0], b[1], r[0], r[1]), 0);
    });
    // The vector pass has done every block pair, so the next loop finds nothing left. Without
    // vectors that loop does the same pixels with the same form, roundedQ3.
    k = blockPairs;
#endif
    for (; k < blockPairs; ++k) {
        put3<Bgr>(d, 2 * k, sub::roundedQ3(y[2 * k], cb[k], cr[k]));
        put3<Bgr>(d, 2 * k + 1, sub::roundedQ3(y[2 * k + 1], cb[k], cr[k]));
    }
    // Handles the at most 7 pairs after the blocks.
    for (; k < pairs; ++k) {
        put3<Bgr>(d, 2 * k, sub::foldedQ16(y[2 * k], cb[k], cr[k]));
        put3<Bgr>(d, 2 * k + 1, sub::foldedQ16(y[2 * k + 1], cb[k], cr[k]));
    }
}

template <bool Bgr>
vekStatus planesToPixels(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep,
                         vekiRoiSize roi) {
    // The order of the tests decides the status when several arguments are bad: null image
    // pointers win over a bad size, and a bad size wins over a null srcStep. The pSrc array is
    // tested before its entries are read.
    if (pSrc == nullptr || pSrc[0] == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (pSrc[1] == nullptr || pSrc[2] == nullptr) return vekStatusNullPointer;
    if (roi.width < 2 || roi.height < 1) return vekStatusBadSize;
    if (srcStep == nullptr) return vekStatusNullPointer;
    forEachRow(roi.height, [&](ptrdiff_t r) {
        rowPlanesToPixels<Bgr>(rowPtr(pSrc[0], srcStep[0], r), rowPtr(pSrc[1], srcStep[1], r),
                               rowPtr(pSrc[2], srcStep[2], r), rowPtr(pDst, dstStep, r), roi.width);
    });
    // An odd width is still converted in every row; the status tells the caller that the last
    // column was not written.
    return (roi.width & 1) ? vekStatusSizeRounded : vekStatusOk;
}

// One packed row to three plane rows; CbFirst: the first chroma of a pair
// (byte 4j+1) is Cb.
template <bool CbFirst>
void rowToPlanes(const uint8_t* s, uint8_t* r, uint8_t* g, uint8_t* b, ptrdiff_t w) {
    auto put = [&](ptrdiff_t x, RgbOut v) {
        r[x] = v.r;
        g[x] = v.g;
        b[x] = v.b;
    };
    // Decodes pair j from its four bytes. Both pixels share the two chroma bytes, and f selects
    // the arithmetic, so block and tail pairs go through the same code.
    auto pair = [&](ptrdiff_t j, RgbOut (*f)(int, int, int)) {
        const uint8_t* q = s + 4 * j;
        const int cb = CbFirst ? q[1] : q[3], cr = CbFirst ? q[3] : q[1];
        put(2 * j, f(q[0], cb, cr));
        put(2 * j + 1, f(q[2], cb, cr));
    };
    // With w = 7 this is 2 pairs: pixels 0 to 3 take the truncating form, pixels 4 and 5 the
    // folded form, and pixel 6 is handled alone at the end.
    const ptrdiff_t blockPairs = (w & ~ptrdiff_t(3)) / 2;
    ptrdiff_t j = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, 2 * blockPairs, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        // A pixel is one 16-bit word of luma and chroma, so n pixels need two word vectors. The
        // first load takes up to H words and the second the remainder, which may be 0; with H = 8
        // and n = 12 they take 8 and 4.
        constexpr ptrdiff_t H = v::U16::lanes;
        const v::U16 w0 = v::loadN<v::U16>(s + 2 * x0, n < H ? n : H);
        const v::U16 w1 = v::loadN<v::U16>(s + 2 * (x0 + H), n > H ? n - H : 0);
        v::I16 y0, cb0, cr0, y1, cb1, cr1;
        sub::splitPacked422<true, CbFirst>(w0, y0, cb0, cr0);
        sub::splitPacked422<true, CbFirst>(w1, y1, cb1, cr1);
        const sub::RgbBytes p = sub::decodeHalves<sub::truncatingQ4>(y0, y1, cb0, cb1, cr0, cr1);
        v::storeN(r + x0, p.r, n);
        v::storeN(g + x0, p.g, n);
        v::storeN(b + x0, p.b, n);
    });
    j = blockPairs;
#endif
    for (; j < blockPairs; ++j) pair(j, sub::truncatingQ4);
    for (; j < w / 2; ++j) pair(j, sub::foldedQ16);
    // Needs w of at least 3, since q[-1] belongs to the pair before. With w = 7, q is s + 12, so
    // own is byte 13 and other is byte 11; CbFirst then decides which of them is Cb.
    if (w & 1) {
        const uint8_t* q = s + 2 * (w - 1);
        const int own = q[1], other = q[-1];
        put(w - 1, CbFirst ? sub::foldedQ16(q[0], own, other) : sub::foldedQ16(q[0], other, own));
    }
}

// Runs the row kernel on each row, with dstStep applied to all three planes.
template <bool CbFirst>
void toPlanes(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int w, int h, int srcStep, int dstStep) {
    forEachRow(h, [&](ptrdiff_t y) {
        const uint8_t* s = rowPtr(pSrc, srcStep, y);
        uint8_t *r = rowPtr(pR, dstStep, y), *g = rowPtr(pG, dstStep, y), *b = rowPtr(pB, dstStep, y);
        // A single pixel has no preceding pair, so the row kernel would read a byte before the
        // row; it is decoded here instead.
        if (w == 1) {
            // The one chroma byte serves as both Cb and Cr.
            const RgbOut v = sub::foldedQ16(s[0], s[1], s[1]);
            *r = v.r;
            *g = v.g;
            *b = v.b;
        } else if (CbFirst) {
            vekYCbCr422ToRGBRow_8u_C2P3(s, r, g, b, w);
        } else {
            vekYCrCb422ToRGBRow_8u_C2P3(s, r, g, b, w);
        }
    });
}

// A bad size is reported before a null entry in pDst, unlike in planesToPixels, where null planes
// come first.
vekStatus checkToPlanes(const uint8_t* pSrc, uint8_t* const pDst[3], vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (anyNull(pDst, 3)) return vekStatusNullPointer;
    return vekStatusOk;
}

}  // namespace

// ---- kernels --------------------------------------------------------------------------

void vekYCbCr422ToRGBRow_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width) {
    rowToPlanes<true>(pSrc, pR, pG, pB, width);
}

void vekYCrCb422ToRGBRow_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width) {
    rowToPlanes<false>(pSrc, pR, pG, pB, width);
}

void vekYCbCr422ToRGB_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width, int height,
                              int srcStep, int dstStep) {
    toPlanes<true>(pSrc, pR, pG, pB, width, height, srcStep, dstStep);
}

void vekYCrCb422ToRGB_8u_C2P3(const uint8_t* pSrc, uint8_t* pR, uint8_t* pG, uint8_t* pB, int width, int height,
                              int srcStep, int dstStep) {
    toPlanes<false>(pSrc, pR, pG, pB, width, height, srcStep, dstStep);
}

// De-interleaving puts the even bytes, the luma, in c[0]; the chroma in c[1] is dropped.
void vekYCbCr422ToGrayRow_8u_C2C1(const uint8_t* pSrc, uint8_t* pDst, int n) {
    ptrdiff_t i = 0;
#if VEK_VEC
    v::forEachVector<v::U8>(0, n, [&](ptrdiff_t x0, ptrdiff_t m) VEK_INLINE_LAMBDA {
        v::U8 c[2];
        v::loadInterleavedN<2>(pSrc + 2 * x0, m, c);
        v::storeN(pDst + x0, c[0], m);
    });
    i = n;
#endif
    for (; i < n; ++i) pDst[i] = pSrc[2 * i];
}

// ---- exported functions ------------------------------------------------------------------

vekStatus vekiYCbCr422ToBGR_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize) {
    return planesToPixels<true>(pSrc, srcStep, pDst, dstStep, roiSize);
}

vekStatus vekiYCbCr422ToRGB_8u_P3C3R(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst,
                                     int32_t dstStep, vekiRoiSize roiSize) {
    return planesToPixels<false>(pSrc, srcStep, pDst, dstStep, roiSize);
}

vekStatus vekiYCbCr422ToRGB_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize) {
    // The kernel runs only once the arguments have passed, as it checks none itself.
    if (vekStatus st = checkToPlanes(pSrc, pDst, roiSize); st != vekStatusOk) return st;
    vekYCbCr422ToRGB_8u_C2P3(pSrc, pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height, srcStep, dstStep);
    return vekStatusOk;
}

vekStatus vekiYCrCb422ToRGB_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                     vekiRoiSize roiSize) {
    if (vekStatus st = checkToPlanes(pSrc, pDst, roiSize); st != vekStatusOk) return st;
    vekYCrCb422ToRGB_8u_C2P3(pSrc, pDst[0], pDst[1], pDst[2], roiSize.width, roiSize.height, srcStep, dstStep);
    return vekStatusOk;
}

// The kernel takes the first 4*floor(w/4) pixels of a row; the at most
// three after them are copied here.
vekStatus vekiYCbCr422ToGray_8u_C2C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    // With w = 7 the kernel copies 4 pixels and the loop below takes pixels 4 to 6 from source
    // bytes 8, 10 and 12. Below a width of 4, n is 0 and the loop does the whole row.
    const ptrdiff_t w = roiSize.width, n = w & ~ptrdiff_t(3);
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const uint8_t* s = rowPtr(pSrc, srcStep, y);
        uint8_t* d = rowPtr(pDst, dstStep, y);
        vekYCbCr422ToGrayRow_8u_C2C1(s, d, static_cast<int>(n));
        for (ptrdiff_t x = n; x < w; ++x) d[x] = s[2 * x];
    });
    return vekStatusOk;
}

}  // namespace vek
