// RGB and BGR to 4:2:0 (three planes, or a luma plane and a plane of Cb, Cr
// pairs) and to 4:1:1 (three planes), BT.601 and BT.709 matrices.  Chroma is
// computed once per 2x2 block (or group of four) from the sums of its pixels.
//
// Every row pair (row, for 4:1:1) is split at a column V: the blocks below V
// take the block form of the function, those from V on the scalar form of
// its matrix.  The forms differ by one for some colours, so V is part of the
// results:
// - BT.601 kernels: form T below w & ~15 (three planes), form R below w & ~15
//   (three-byte pairs) or w & ~7 (four-byte pairs), form S after;
// - the 709CSC pair kernel: form H below w & ~7, the 709CSC form S after;
// - 4:1:1: form T below w & ~15, form S up to 4 * floor(w / 4);
// - the BT.709 planar encoders: their wide form below w & ~7 (four-byte) or
//   w & ~15 (three-byte), their narrow form after.
// A last odd row and column (4:2:0), or the last w mod 4 columns (4:1:1),
// are neither read nor written.
#include "subsampled/encode_forms.h"
#include "subsampled/encode_vec.h"
#include "subsampled/ycbcr420_kernels.h"
#include "subsampled/ycbcr422_pixels.h"
#include "vek_internal.h"

namespace vek {
namespace {

using sub::Coef;
using sub::Rgb;

inline uint8_t u8(int v) { return static_cast<uint8_t>(v); }

// ---- the forms, each a luma of one pixel and a chroma of four-pixel sums ---------

// The block forms carry vector twins (yV: luma of the even and odd pixels
// of a byte vector; cbV, crV: chroma of its blocks from their sums).
#if VEK_VEC
namespace vx = sub::vx;
#define VEK_LUMA_V(coef, offset, limit) \
    static void yV(const vx::Rgb8& p, v::U16& ev, v::U16& od) { vx::lumaPairs<limit>(p, coef, offset, ev, od); }
#else
#define VEK_LUMA_V(coef, offset, limit)
#endif

struct FormT {
    static int y(Rgb p) { return sub::lumaT(p); }
    static int cb(Rgb s) { return sub::chromaT<2048>(s, sub::kCb601); }
    static int cr(Rgb s) { return sub::chromaT<2048>(s, sub::kCr601); }
    VEK_LUMA_V(sub::kY601Q15, sub::kYOffsetT, false)
#if VEK_VEC
    static v::I16 cbV(const vx::Sums& s) { return vx::chromaT<2048>(s, sub::kCb601); }
    static v::I16 crV(const vx::Sums& s) { return vx::chromaT<2048>(s, sub::kCr601); }
#endif
};
struct FormR {
    static int y(Rgb p) { return sub::lumaR(p); }
    static int cb(Rgb s) { return sub::cbR(s); }
    static int cr(Rgb s) { return sub::crR(s); }
#if VEK_VEC
    static void yV(const vx::Rgb8& p, v::U16& ev, v::U16& od) { vx::lumaRPairs(p, ev, od); }
    static v::I16 cbV(const vx::Sums& s) { return vx::cbR(s); }
    static v::I16 crV(const vx::Sums& s) { return vx::crR(s); }
#endif
};
struct FormS {
    static int y(Rgb p) { return sub::lumaQ16(p); }
    static int cb(Rgb s) { return sub::chromaS(s, sub::kCb601); }
    static int cr(Rgb s) { return sub::chromaS(s, sub::kCr601); }
};

// Form H of the 709CSC pair kernel: the negative terms truncated as positive
// products and subtracted; chroma adds 16400 = 128 * 128 + 16 (an eighth).
struct FormH {
    static int y(Rgb p) { return sub::luma709CscHalf(p); }
    static int cb(Rgb s) { return ((28770 * s.b >> 11) - (6619 * s.r >> 11) - (22151 * s.g >> 11) + 16400) >> 7; }
    static int cr(Rgb s) { return ((28770 * s.r >> 11) - (2621 * s.b >> 11) - (26149 * s.g >> 11) + 16400) >> 7; }
    VEK_LUMA_V(sub::kY709CscHalf, sub::kYOffsetT, false)
#if VEK_VEC
    static v::I16 cbV(const vx::Sums& s) {
        return vx::chromaSubtracted<2048>(s.b, 28770, s.r, 6619, s.g, 22151, 16400);
    }
    static v::I16 crV(const vx::Sums& s) {
        return vx::chromaSubtracted<2048>(s.r, 28770, s.b, 2621, s.g, 26149, 16400);
    }
#endif
};
// Form S with the 709CSC constants, the scalar columns of the pair kernel.
struct FormS709Csc {
    static int y(Rgb p) { return sub::luma709CscQ16(p); }
    static int cb(Rgb s) { return sub::chromaS(s, sub::kCb709Csc); }
    static int cr(Rgb s) { return sub::chromaS(s, sub::kCr709Csc); }
};

// The BT.709 planar encoders' own forms.  The four-byte wide form floors the
// negative products; the three-byte wide form floors positive products and
// subtracts them.  Both round chroma by one half, the narrow form by an
// eighth.
struct Csc709Narrow {
    static int y(Rgb p) { return sub::luma709CscQ16(p); }
    static int cb(Rgb s) { return 128 + ((28770 * s.b - 22151 * s.g - 6619 * s.r + 0x8000) >> 18); }
    static int cr(Rgb s) { return 128 + ((28770 * s.r - 26149 * s.g - 2621 * s.b + 0x8000) >> 18); }
};
struct Csc709WideC4 {
    static int y(Rgb p) { return sub::luma709CscHalf(p); }
    static int cb(Rgb s) { return sub::chromaT<2048>(s, sub::kCb709Csc); }
    static int cr(Rgb s) { return sub::chromaT<2048>(s, sub::kCr709Csc); }
    VEK_LUMA_V(sub::kY709CscHalf, sub::kYOffsetT, false)
#if VEK_VEC
    static v::I16 cbV(const vx::Sums& s) { return vx::chromaT<2048>(s, sub::kCb709Csc); }
    static v::I16 crV(const vx::Sums& s) { return vx::chromaT<2048>(s, sub::kCr709Csc); }
#endif
};
struct Csc709WideC3 {
    static int y(Rgb p) { return sub::luma709CscHalf(p); }
    static int cb(Rgb s) { return ((28770 * s.b >> 11) - (6619 * s.r >> 11) - (22151 * s.g >> 11) + 16448) >> 7; }
    static int cr(Rgb s) { return ((28770 * s.r >> 11) - (2621 * s.b >> 11) - (26149 * s.g >> 11) + 16448) >> 7; }
    VEK_LUMA_V(sub::kY709CscHalf, sub::kYOffsetT, false)
#if VEK_VEC
    static v::I16 cbV(const vx::Sums& s) {
        return vx::chromaSubtracted<2048>(s.b, 28770, s.r, 6619, s.g, 22151, 16448);
    }
    static v::I16 crV(const vx::Sums& s) {
        return vx::chromaSubtracted<2048>(s.r, 28770, s.b, 2621, s.g, 26149, 16448);
    }
#endif
};
struct Hdtv709Narrow {
    static int y(Rgb p) { return sub::luma709Q16(p); }
    static int cb(Rgb s) { return sub::chroma709Sum(s, sub::kCb709Q16); }
    static int cr(Rgb s) { return sub::chroma709Sum(s, sub::kCr709Q16); }
};
struct Hdtv709Wide {
    static int y(Rgb p) { return sub::luma709Pair(p); }
    static int cb(Rgb s) { return sub::chroma709Pair<2048>(s, sub::kCb709Pair); }
    static int cr(Rgb s) { return sub::chroma709Pair<2048>(s, sub::kCr709Pair); }
    VEK_LUMA_V(sub::kY709Pair, sub::kYRound709Pair, true)
#if VEK_VEC
    static v::I16 cbV(const vx::Sums& s) { return vx::chroma709<2048>(s, sub::kCb709Pair); }
    static v::I16 crV(const vx::Sums& s) { return vx::chroma709<2048>(s, sub::kCr709Pair); }
#endif
};

// ---- destinations of one row pair ------------------------------------------------------

struct DstP3 {
    uint8_t *y0, *y1, *cb, *cr;
    void chroma(ptrdiff_t j, int b, int r) const { cb[j] = u8(b), cr[j] = u8(r); }
#if VEK_VEC
    void chromaV(ptrdiff_t j, ptrdiff_t n, v::I16 b, v::I16 r) const {
        vx::storeGroupTwoPlanes(cb + j, cr + j, n, b, r);
    }
#endif
};
struct DstP2 {
    uint8_t *y0, *y1, *cbcr;
    void chroma(ptrdiff_t j, int b, int r) const { cbcr[2 * j] = u8(b), cbcr[2 * j + 1] = u8(r); }
#if VEK_VEC
    void chromaV(ptrdiff_t j, ptrdiff_t n, v::I16 b, v::I16 r) const {
        vx::storeGroupPairBytes(cbcr + 2 * j, n, b, r);
    }
#endif
};

#if VEK_VEC
// Packed pixels are loaded and converted in group order.
template <int Bpp, int Ri>
[[gnu::always_inline]] inline vx::Rgb8 loadV(sub::SrcPacked<Bpp, Ri> s, ptrdiff_t x0, ptrdiff_t n) {
    return vx::loadGroups<Bpp, Ri>(s.p + Bpp * x0, n);
}
#endif

// Block j (pixels 2j, 2j+1 of both rows) by form F.
template <class F, class Src, class Dst>
inline void block(Src s0, Src s1, const Dst& d, ptrdiff_t j) {
    const Rgb a = s0.get(2 * j), b = s0.get(2 * j + 1), c = s1.get(2 * j), e = s1.get(2 * j + 1);
    d.y0[2 * j] = u8(F::y(a)), d.y0[2 * j + 1] = u8(F::y(b));
    d.y1[2 * j] = u8(F::y(c)), d.y1[2 * j + 1] = u8(F::y(e));
    const Rgb s = a + b + c + e;
    d.chroma(j, F::cb(s), F::cr(s));
}

#if VEK_VEC
// Pixels per chunk of a row pair: a multiple of every vector width.
constexpr ptrdiff_t kPairChunk = 2048;
#endif

// One row pair: blocks below column v by Wide, the rest by Narrow.
// Three-byte rows go chunk by chunk, each chunk in two sweeps, one per row:
// the first keeps the pair sums of its row in a stack buffer, the second
// adds those of its own and writes the chroma; from memory, a sweep that
// reads one source row runs faster than one that reads both.  Four-byte
// rows gain nothing from it and take both rows in one sweep.
template <class Wide, class Narrow, class Src, class Dst>
[[gnu::always_inline]] inline void rowPair(Src s0, Src s1, const Dst& d, ptrdiff_t w, ptrdiff_t blockEnd) {
    ptrdiff_t j = 0;
#if VEK_VEC
    auto luma = [&](const vx::Rgb8& p, uint8_t* y, ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 ev, od;
        Wide::yV(p, ev, od);
        vx::storeGroupPairsBytes(y + x0, n, ev, od);
    };
    if constexpr (Src::bpp == 3) {
        // Three vectors of sums for each vector of pixels, L bytes each;
        // moved with unaligned loads and stores, as the stack need not be
        // aligned to the vector size.
        constexpr ptrdiff_t L = v::U8::lanes;
        uint8_t first[3 * kPairChunk];
        for (ptrdiff_t c0 = 0; c0 < blockEnd; c0 += kPairChunk) {
            const ptrdiff_t c1 = blockEnd - c0 < kPairChunk ? blockEnd : c0 + kPairChunk;
            v::forEachVector<v::U8>(c0, c1, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
                const vx::Rgb8 p = loadV(s0, x0, n);
                luma(p, d.y0, x0, n);
                const vx::Sums t = vx::pairSums(p);
                uint8_t* q = first + 3 * (x0 - c0);
                v::store(q, t.r);
                v::store(q + L, t.g);
                v::store(q + 2 * L, t.b);
            });
            v::forEachVector<v::U8>(c0, c1, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
                const vx::Rgb8 p = loadV(s1, x0, n);
                luma(p, d.y1, x0, n);
                const uint8_t* q = first + 3 * (x0 - c0);
                const vx::Sums t =
                    vx::Sums{v::load<v::I16>(q), v::load<v::I16>(q + L), v::load<v::I16>(q + 2 * L)} + vx::pairSums(p);
                d.chromaV(x0 / 2, n / 2, Wide::cbV(t), Wide::crV(t));
            });
        }
    } else {
        v::forEachVector<v::U8>(0, blockEnd, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
            const vx::Rgb8 p0 = loadV(s0, x0, n), p1 = loadV(s1, x0, n);
            luma(p0, d.y0, x0, n);
            luma(p1, d.y1, x0, n);
            const vx::Sums t = vx::pairSums(p0) + vx::pairSums(p1);
            d.chromaV(x0 / 2, n / 2, Wide::cbV(t), Wide::crV(t));
        });
    }
    j = blockEnd / 2;
#endif
    for (; j < blockEnd / 2; ++j) block<Wide>(s0, s1, d, j);
    for (; j < w / 2; ++j) block<Narrow>(s0, s1, d, j);
}

inline ptrdiff_t below16(ptrdiff_t w) { return w & ~ptrdiff_t(15); }
inline ptrdiff_t below8(ptrdiff_t w) { return w & ~ptrdiff_t(7); }

template <class Wide, class Narrow, class Src>
void regionP3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roi,
              ptrdiff_t blockEnd) {
    const ptrdiff_t pairs = roi.height / 2, w = roi.width;
    if (w < 2) return;
    for (ptrdiff_t i = 0; i < pairs; ++i) {
        const DstP3 d{rowPtr(pDst[0], dstStep[0], 2 * i), rowPtr(pDst[0], dstStep[0], 2 * i + 1),
                      rowPtr(pDst[1], dstStep[1], i), rowPtr(pDst[2], dstStep[2], i)};
        rowPair<Wide, Narrow>(Src{rowPtr(pSrc, srcStep, 2 * i)}, Src{rowPtr(pSrc, srcStep, 2 * i + 1)}, d, w, blockEnd);
    }
}

template <class Wide, class Narrow, class Src>
void regionP2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr, int dstCbCrStep,
              vekiRoiSize roi, ptrdiff_t blockEnd) {
    const ptrdiff_t pairs = roi.height / 2, w = roi.width;
    if (w < 2) return;
    for (ptrdiff_t i = 0; i < pairs; ++i) {
        const DstP2 d{rowPtr(pDstY, dstYStep, 2 * i), rowPtr(pDstY, dstYStep, 2 * i + 1),
                      rowPtr(pDstCbCr, dstCbCrStep, i)};
        rowPair<Wide, Narrow>(Src{rowPtr(pSrc, srcStep, 2 * i)}, Src{rowPtr(pSrc, srcStep, 2 * i + 1)}, d, w, blockEnd);
    }
}

// 4:1:1: groups below V by form T, the rest of the complete groups by form S.
template <class Src>
void region411(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int32_t dstStep[3], vekiRoiSize roi) {
    const ptrdiff_t w = roi.width, groups = w / 4, blockEnd = below16(w);
    forEachRow(roi.height, [&](ptrdiff_t r) {
        const Src s{rowPtr(pSrc, srcStep, r)};
        uint8_t *y = rowPtr(pDst[0], dstStep[0], r), *cb = rowPtr(pDst[1], dstStep[1], r),
                *cr = rowPtr(pDst[2], dstStep[2], r);
        auto group = [&](ptrdiff_t g, auto form) {
            using F = decltype(form);
            Rgb sum{0, 0, 0};
            for (ptrdiff_t x = 4 * g; x < 4 * g + 4; ++x) {
                const Rgb p = s.get(x);
                y[x] = u8(F::y(p));
                sum = sum + p;
            }
            cb[g] = u8(F::cb(sum));
            cr[g] = u8(F::cr(sum));
        };
        ptrdiff_t g = 0;
#if VEK_VEC
        // Four-pixel sums: the pair sums of adjacent pairs added in 32 bits
        // and narrowed back (they stay below 1021).  Two vectors of pixels a
        // pass share one chroma computation and its stores.
        const v::I16 one = v::set1<v::I16>(1);
        constexpr ptrdiff_t L = v::U8::lanes;
        ptrdiff_t x = 0;
        for (; x + 2 * L <= blockEnd; x += 2 * L) {
            const vx::Rgb8 p0 = loadV(s, x, L), p1 = loadV(s, x + L, L);
            v::U16 ev, od;
            FormT::yV(p0, ev, od);
            vx::storeGroupPairsBytes(y + x, L, ev, od);
            FormT::yV(p1, ev, od);
            vx::storeGroupPairsBytes(y + x + L, L, ev, od);
            const vx::Sums t0 = vx::pairSums(p0), t1 = vx::pairSums(p1);
            auto quads = [&](v::I16 a, v::I16 b) { return v::narrowGroupPairs(v::madd(a, one), v::madd(b, one)); };
            const vx::Sums q{quads(t0.r, t1.r), quads(t0.g, t1.g), quads(t0.b, t1.b)};
            v::storeGroupQuadPairs(cb + x / 4, cr + x / 4, FormT::cbV(q), FormT::crV(q));
        }
        v::forEachVector<v::U8>(x, blockEnd, [&](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
            // Pixels come in group order: a group's sum is its 32-bit lane;
            // the chroma bytes are put back in order as they are stored.
            const vx::Rgb8 p = loadV(s, x0, n);
            v::U16 ev, od;
            FormT::yV(p, ev, od);
            vx::storeGroupPairsBytes(y + x0, n, ev, od);
            const vx::Sums t = vx::pairSums(p);
            auto quad = [&](v::I16 x) { return v::narrowGroups(v::madd(x, one)); };
            const vx::Sums q{quad(t.r), quad(t.g), quad(t.b)};
            v::storeGroupQuads(cb + x0 / 4, cr + x0 / 4, n / 4, FormT::cbV(q), FormT::crV(q));
        });
        g = blockEnd / 4;
#endif
        for (; g < blockEnd / 4; ++g) group(g, FormT{});
        for (; g < groups; ++g) group(g, FormS{});
    });
}

}  // namespace

// ---- kernels --------------------------------------------------------------------------

void vekBGRToYCbCr420_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize) {
    regionP3<FormT, FormS, sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize, below16(roiSize.width));
}
void vekBGRToYCbCr420_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize) {
    regionP3<FormT, FormS, sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize, below16(roiSize.width));
}
void vekRGBToYCbCr420_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize) {
    regionP3<FormT, FormS, sub::SrcRGB>(pSrc, srcStep, pDst, dstStep, roiSize, below16(roiSize.width));
}
// Writes Cb to plane 1 and Cr to plane 2 of the array it is given.
void vekRGBToYCbCr420_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize) {
    regionP3<FormT, FormS, sub::SrcPacked<4, 0>>(pSrc, srcStep, pDst, dstStep, roiSize, below16(roiSize.width));
}
void vekBGRToYCbCr420_8u_AC4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                               int dstCbCrStep, vekiRoiSize roiSize) {
    regionP2<FormR, FormS, sub::SrcBGRA>(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize,
                                         below8(roiSize.width));
}
void vekBGRToYCbCr420_8u_C3P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize) {
    regionP2<FormR, FormS, sub::SrcBGR>(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize,
                                        below16(roiSize.width));
}
void vekRGBToYCbCr420_8u_C3P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize) {
    regionP2<FormR, FormS, sub::SrcRGB>(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize,
                                        below16(roiSize.width));
}
void vekRGBToYCbCr420_8u_C4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                              int dstCbCrStep, vekiRoiSize roiSize) {
    regionP2<FormR, FormS, sub::SrcPacked<4, 0>>(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize,
                                                 below8(roiSize.width));
}
void vekBGRToYCbCr420_709CSC_8u_AC4P2(const uint8_t* pSrc, int srcStep, uint8_t* pDstY, int dstYStep, uint8_t* pDstCbCr,
                                      int dstCbCrStep, vekiRoiSize roiSize) {
    regionP2<FormH, FormS709Csc, sub::SrcBGRA>(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize,
                                               below8(roiSize.width));
}
void vekBGRToYCbCr411_8u_AC4P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                               vekiRoiSize roiSize) {
    region411<sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize);
}
void vekBGRToYCbCr411_8u_C3P3(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], const int dstStep[3],
                              vekiRoiSize roiSize) {
    region411<sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// ---- exported functions ----------------------------------------------------------------

namespace {

using KernelP3 = void (*)(const uint8_t*, int, uint8_t* const[3], const int[3], vekiRoiSize);
using KernelP2 = void (*)(const uint8_t*, int, uint8_t*, int, uint8_t*, int, vekiRoiSize);

vekStatus rounded420(vekiRoiSize r) { return ((r.width | r.height) & 1) ? vekStatusSizeRounded : vekStatusOk; }

// pSrc, pDst and its planes; the size; the step array.  Swap: the kernel gets
// the planes and steps with elements 1 and 2 exchanged.
vekStatus entryP3(KernelP3 k, const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                  vekiRoiSize roi, int minSize, bool swap) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (roi.width < minSize || roi.height < minSize) return vekStatusBadSize;
    if (dstStep == nullptr) return vekStatusNullPointer;
    if (swap) {
        uint8_t* const planes[3] = {pDst[0], pDst[2], pDst[1]};
        const int steps[3] = {dstStep[0], dstStep[2], dstStep[1]};
        k(pSrc, srcStep, planes, steps, roi);
    } else {
        k(pSrc, srcStep, pDst, dstStep, roi);
    }
    return rounded420(roi);
}

// pDstY, pDstCbCr, pSrc; the size.
vekStatus entryP2(KernelP2 k, const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep, uint8_t* pDstCbCr,
                  int32_t dstCbCrStep, vekiRoiSize roi) {
    if (pDstY == nullptr || pDstCbCr == nullptr || pSrc == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    k(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roi);
    return rounded420(roi);
}

// The BT.709 planar encoders convert by themselves.
template <class Wide, class Narrow, class Src>
vekStatus bt709P3(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], const int32_t dstStep[3],
                  vekiRoiSize roi, ptrdiff_t blockEnd, bool swap) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (roi.width < 2 || roi.height < 2) return vekStatusBadSize;
    if (dstStep == nullptr) return vekStatusNullPointer;
    const int c1 = swap ? 2 : 1, c2 = swap ? 1 : 2;
    for (ptrdiff_t i = 0; i < roi.height / 2; ++i) {
        const DstP3 d{rowPtr(pDst[0], dstStep[0], 2 * i), rowPtr(pDst[0], dstStep[0], 2 * i + 1),
                      rowPtr(pDst[c1], dstStep[c1], i), rowPtr(pDst[c2], dstStep[c2], i)};
        rowPair<Wide, Narrow>(Src{rowPtr(pSrc, srcStep, 2 * i)}, Src{rowPtr(pSrc, srcStep, 2 * i + 1)}, d, roi.width,
                              blockEnd);
    }
    return rounded420(roi);
}

}  // namespace

vekStatus vekiBGRToYCbCr420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize) {
    return entryP3(vekBGRToYCbCr420_8u_AC4P3, pSrc, srcStep, pDst, dstStep, roiSize, 2, false);
}
vekStatus vekiBGRToYCbCr420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    return entryP3(vekBGRToYCbCr420_8u_C3P3, pSrc, srcStep, pDst, dstStep, roiSize, 2, false);
}
vekStatus vekiBGRToYCrCb420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize) {
    return entryP3(vekBGRToYCbCr420_8u_AC4P3, pSrc, srcStep, pDst, dstStep, roiSize, 2, true);
}
vekStatus vekiBGRToYCrCb420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    return entryP3(vekBGRToYCbCr420_8u_C3P3, pSrc, srcStep, pDst, dstStep, roiSize, 2, true);
}
vekStatus vekiRGBToYCrCb420_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize) {
    return entryP3(vekRGBToYCbCr420_8u_AC4P3, pSrc, srcStep, pDst, dstStep, roiSize, 2, true);
}
vekStatus vekiBGRToYCbCr411_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                      const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (roiSize.width < 4 || roiSize.height < 1) return vekStatusBadSize;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekBGRToYCbCr411_8u_AC4P3(pSrc, srcStep, pDst, dstStep, roiSize);
    return (roiSize.width & 3) ? vekStatusSizeRounded : vekStatusOk;
}
vekStatus vekiBGRToYCbCr411_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (pSrc == nullptr || anyNull(pDst, 3)) return vekStatusNullPointer;
    if (roiSize.width < 4 || roiSize.height < 1) return vekStatusBadSize;
    if (dstStep == nullptr) return vekStatusNullPointer;
    vekBGRToYCbCr411_8u_C3P3(pSrc, srcStep, pDst, dstStep, roiSize);
    return (roiSize.width & 3) ? vekStatusSizeRounded : vekStatusOk;
}

// The size before the plane pointers.
vekStatus vekiRGBToYCbCr420_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                     const int32_t dstStep[3], vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (anyNull(pDst, 3) || dstStep == nullptr) return vekStatusNullPointer;
    vekRGBToYCbCr420_8u_C3P3(pSrc, srcStep, pDst, dstStep, roiSize);
    return rounded420(roiSize);
}

vekStatus vekiBGRToYCbCr420_8u_AC4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                      uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    return entryP2(vekBGRToYCbCr420_8u_AC4P2, pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize);
}
vekStatus vekiBGRToYCbCr420_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    return entryP2(vekBGRToYCbCr420_8u_C3P2, pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize);
}
vekStatus vekiRGBToYCbCr420_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    return entryP2(vekRGBToYCbCr420_8u_C3P2, pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize);
}
vekStatus vekiRGBToYCbCr420_8u_C4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                     uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    return entryP2(vekRGBToYCbCr420_8u_C4P2, pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize);
}

// ---- BT.709 -------------------------------------------------------------------------------

vekStatus vekiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                             uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDstY == nullptr || pDstCbCr == nullptr) return vekStatusNullPointer;
    if (roiSize.width < 2 || roiSize.height < 2) return vekStatusBadSize;
    vekBGRToYCbCr420_709CSC_8u_AC4P2(pSrc, srcStep, pDstY, dstYStep, pDstCbCr, dstCbCrStep, roiSize);
    return rounded420(roiSize);
}

vekStatus vekiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstY, int32_t dstYStep,
                                            uint8_t* pDstCbCr, int32_t dstCbCrStep, vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDstY == nullptr || pDstCbCr == nullptr) return vekStatusNullPointer;
    if (roiSize.width < 2 || roiSize.height < 2) return vekStatusBadSize;
    for (ptrdiff_t i = 0; i < roiSize.height / 2; ++i) {
        const DstP2 d{rowPtr(pDstY, dstYStep, 2 * i), rowPtr(pDstY, dstYStep, 2 * i + 1),
                      rowPtr(pDstCbCr, dstCbCrStep, i)};
        rowPair<Csc709WideC3, Csc709Narrow>(sub::SrcBGR{rowPtr(pSrc, srcStep, 2 * i)},
                                            sub::SrcBGR{rowPtr(pSrc, srcStep, 2 * i + 1)}, d, roiSize.width,
                                            below16(roiSize.width));
    }
    return rounded420(roiSize);
}

vekStatus vekiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                             const int32_t dstStep[3], vekiRoiSize roiSize) {
    return bt709P3<Csc709WideC4, Csc709Narrow, sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                             below8(roiSize.width), false);
}
vekStatus vekiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                            const int32_t dstStep[3], vekiRoiSize roiSize) {
    return bt709P3<Csc709WideC3, Csc709Narrow, sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                            below16(roiSize.width), false);
}
vekStatus vekiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                             const int32_t dstStep[3], vekiRoiSize roiSize) {
    return bt709P3<Csc709WideC4, Csc709Narrow, sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                             below8(roiSize.width), true);
}
vekStatus vekiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                            const int32_t dstStep[3], vekiRoiSize roiSize) {
    return bt709P3<Csc709WideC3, Csc709Narrow, sub::SrcBGR>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                            below16(roiSize.width), true);
}
vekStatus vekiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3],
                                              const int32_t dstStep[3], vekiRoiSize roiSize) {
    return bt709P3<Hdtv709Wide, Hdtv709Narrow, sub::SrcBGRA>(pSrc, srcStep, pDst, dstStep, roiSize,
                                                             below8(roiSize.width), false);
}

}  // namespace vek
