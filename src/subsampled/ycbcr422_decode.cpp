// Packed 4:2:2 (CbYCr, YCbCr, YCrCb) to interleaved RGB and BGR, three or
// four bytes a pixel.  Both pixels of a pair use the pair's Cb and Cr.
//
// A row is divided by its width alone: the pixels of the blocks take the
// 16-bit form, the pair tail and the lone last pixel of an odd width the
// 32-bit form.  Pair-block members carry blocks of 16 and 8 pairs and cover
// the pixels below 16*floor(w/16); pixel-block members carry blocks of 16
// and 8 pixels and cover those below 8*floor(w/8).  The last pixel of an odd
// width takes its own luma and chroma byte and the second chroma of the
// preceding pair (at w = 1 its one chroma byte serves as both).
#include "subsampled/decode_forms.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::RgbOut;
using Form = RgbOut (*)(int Y, int Cb, int Cr);

// Byte offsets within a pair of four bytes.  The first chroma is the byte
// that an incomplete last pair keeps.
struct Packed422 {
    int y0, y1, c1, c2;
    bool c1IsCb;
};
constexpr Packed422 kCbYCr{1, 3, 0, 2, true};
constexpr Packed422 kYCbCr{0, 2, 1, 3, true};
constexpr Packed422 kYCrCb{0, 2, 1, 3, false};

using sub::q16B;

// Blocks of 16 and 8 pairs, or of 16 and 8 pixels.
inline ptrdiff_t pairBlocks(ptrdiff_t w) { return w & ~ptrdiff_t(15); }
inline ptrdiff_t pixelBlocks(ptrdiff_t w) { return w & ~ptrdiff_t(7); }

template <int Bpp, bool Bgr>
inline void put(uint8_t* d, ptrdiff_t x, RgbOut v, uint8_t alpha) {
    uint8_t* q = d + Bpp * x;
    q[0] = Bgr ? v.b : v.r;
    q[1] = v.g;
    q[2] = Bgr ? v.r : v.b;
    if constexpr (Bpp == 4) q[3] = alpha;
}

template <const Packed422& L, int Bpp, bool Bgr, Form f>
inline void putPair(const uint8_t* s, uint8_t* d, ptrdiff_t k, uint8_t alpha) {
    const uint8_t* q = s + 4 * k;
    const int cb = L.c1IsCb ? q[L.c1] : q[L.c2], cr = L.c1IsCb ? q[L.c2] : q[L.c1];
    put<Bpp, Bgr>(d, 2 * k, f(q[L.y0], cb, cr), alpha);
    put<Bpp, Bgr>(d, 2 * k + 1, f(q[L.y1], cb, cr), alpha);
}

// The lone last pixel w-1 of an odd row, by `f`.
template <const Packed422& L, int Bpp, bool Bgr, Form f>
inline void putLast(const uint8_t* s, uint8_t* d, ptrdiff_t w, uint8_t alpha) {
    const uint8_t* q = s + 2 * (w - 1);
    const int Y = q[L.y0 == 0 ? 0 : 1], own = q[L.c1];
    const int other = w >= 3 ? s[4 * (w / 2 - 1) + L.c2] : own;
    put<Bpp, Bgr>(d, w - 1, L.c1IsCb ? f(Y, own, other) : f(Y, other, own), alpha);
}

template <const Packed422& L, int Bpp, bool Bgr, Form block, Form tail>
void rowPacked(const uint8_t* s, uint8_t* d, ptrdiff_t w, ptrdiff_t blocks, uint8_t alpha) {
    ptrdiff_t k = 0;
#if VEK_VEC
    // The block pixels, a vector of bytes' worth at a time (whole pairs): the
    // luma bytes in pixel order and the chroma of pair i in 16-bit lane i, so
    // that the chroma terms are formed once for both pixels of a pair.
    v::forEachVector<v::U8>(0, blocks, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        constexpr ptrdiff_t H = v::U16::lanes;
        const v::U8 w0 = v::reinterpret<v::U8>(v::loadN<v::U16>(s + 2 * x0, n < H ? n : H));
        const v::U8 w1 = v::reinterpret<v::U8>(v::loadN<v::U16>(s + 2 * (x0 + H), n > H ? n - H : 0));
        // The luma bytes and the chroma bytes of both vectors, each narrowed
        // lane by lane: the pixels in split order, kept for four-byte pixels
        // and put back in order for three-byte ones.
        constexpr bool lumaLow = L.y0 == 0;
        const v::U16 low = v::set1<v::U16>(0xFF);
        const v::U16 u0 = v::reinterpret<v::U16>(w0), u1 = v::reinterpret<v::U16>(w1);
        const v::U8 lows = v::packLanes(v::bitAnd(u0, low), v::bitAnd(u1, low));
        const v::U8 highs = v::packLanes(v::shr<8>(u0), v::shr<8>(u1));
        v::U8 y = lumaLow ? lows : highs, c = lumaLow ? highs : lows;
        if constexpr (Bpp == 3) y = v::fromSplitOrder(y), c = v::fromSplitOrder(c);
        // Pair i of c is the 16-bit word first | second << 8.
        const v::U16 cw = v::reinterpret<v::U16>(c);
        const v::I16 c1 = v::reinterpret<v::I16>(v::bitAnd(cw, v::set1<v::U16>(0xFF)));
        const v::I16 c2 = v::reinterpret<v::I16>(v::shr<8>(cw));
        const sub::RgbV t = sub::SplitTwin<block>::terms(L.c1IsCb ? c1 : c2, L.c1IsCb ? c2 : c1);
        const sub::RgbBytes px = sub::decodePairs<block>(y, t);
        if constexpr (Bpp == 3)
            sub::storePixels<3, Bgr>(d + 3 * x0, n, px, alpha);
        else
            sub::storeSplitPixels<Bgr>(d + 4 * x0, n, px, alpha);
    });
    k = blocks / 2;
#endif
    for (; k < blocks / 2; ++k) putPair<L, Bpp, Bgr, block>(s, d, k, alpha);
    for (; k < w / 2; ++k) putPair<L, Bpp, Bgr, tail>(s, d, k, alpha);
    if (w & 1) putLast<L, Bpp, Bgr, tail>(s, d, w, alpha);
}

template <const Packed422& L, int Bpp, bool Bgr, Form block, Form tail>
vekStatus decode(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi, int minWidth,
                 ptrdiff_t (*range)(ptrdiff_t), uint8_t alpha = 0) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (roi.width < minWidth || roi.height < 1) return vekStatusBadSize;
    const ptrdiff_t blocks = range(roi.width);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        rowPacked<L, Bpp, Bgr, block, tail>(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roi.width, blocks,
                                            alpha);
    });
    return vekStatusOk;
}

}  // namespace

// ---- CbYCr ------------------------------------------------------------------------

vekStatus vekiCbYCr422ToBGR_709HDTV_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize) {
    return decode<kCbYCr, 3, true, sub::hdtv709Q4, sub::hdtv709Q16>(pSrc, srcStep, pDst, dstStep, roiSize, 1,
                                                                    pixelBlocks);
}

vekStatus vekiCbYCr422ToBGR_709HDTV_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kCbYCr, 4, true, sub::hdtv709Q4, sub::hdtv709Q16>(pSrc, srcStep, pDst, dstStep, roiSize, 1,
                                                                    pixelBlocks, alphaValue);
}

vekStatus vekiCbYCr422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kCbYCr, 4, true, sub::roundedQ4, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pixelBlocks,
                                                         alphaValue);
}

vekStatus vekiCbYCr422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return decode<kCbYCr, 3, false, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks);
}

// ---- YCbCr ------------------------------------------------------------------------

vekStatus vekiYCbCr422ToBGR_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return decode<kYCbCr, 3, true, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 2, pairBlocks);
}

vekStatus vekiYCbCr422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return decode<kYCbCr, 3, false, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks);
}

vekStatus vekiYCbCr422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kYCbCr, 4, true, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks,
                                                         alphaValue);
}

vekStatus vekiYCbCr422ToRGB_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kYCbCr, 4, false, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks,
                                                          alphaValue);
}

// ---- YCrCb: blocks of 16 and 8 pairs by rounded Q3, the rest by Q16 set B ----------

vekStatus vekiYCrCb422ToBGR_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return decode<kYCrCb, 3, true, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks);
}

vekStatus vekiYCrCb422ToBGR_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kYCrCb, 4, true, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks,
                                                         alphaValue);
}

vekStatus vekiYCrCb422ToRGB_8u_C2C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize) {
    return decode<kYCrCb, 3, false, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks);
}

vekStatus vekiYCrCb422ToRGB_8u_C2C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, uint8_t alphaValue) {
    return decode<kYCrCb, 4, false, sub::roundedQ3, q16B>(pSrc, srcStep, pDst, dstStep, roiSize, 1, pairBlocks,
                                                          alphaValue);
}

}  // namespace vek
