// The band scaffolding of the filtered conversions that work in horizontal
// bands: which routine a slicePosition selects, and the rounded and
// truncated forms shared by them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vec_spans.h"

namespace vek::layout {

inline constexpr int kSliceTop = 1, kSliceMiddle = 4, kSliceBottom = 16;
inline constexpr int kSliceWholeBits = kSliceTop | kSliceMiddle | kSliceBottom;

enum class Slice { Top, Middle, Bottom, Whole, None };

// Exactly 1, 4 or 16 select a band; any other value with the bits 1, 4 and
// 16 all set (21, 0x7FFFFFFF, -1) the whole image; everything else nothing.
constexpr Slice sliceOf(int slicePosition) {
    if (slicePosition == kSliceTop) return Slice::Top;
    if (slicePosition == kSliceMiddle) return Slice::Middle;
    if (slicePosition == kSliceBottom) return Slice::Bottom;
    if ((slicePosition & kSliceWholeBits) == kSliceWholeBits) return Slice::Whole;
    return Slice::None;
}

// --- per-pixel forms ---------------------------------------------------------------
inline uint8_t avg(unsigned a, unsigned b) { return uint8_t((a + b + 1) >> 1); }
// Luma with a row above (u) and below (d).
inline uint8_t interiorRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(c, u), avg(c, d)); }
inline uint8_t crossRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(u, d), c); }
inline uint8_t interiorTruncated(unsigned u, unsigned c, unsigned d) { return uint8_t((u + 2 * c + d) >> 2); }
// Luma of the image's first or last row, n its one neighbour.
inline uint8_t edgeRounded(unsigned c, unsigned n) { return avg(c, avg(c, n)); }
inline uint8_t edgeTruncated(unsigned c, unsigned n) { return uint8_t((3 * c + n) >> 2); }
// Chroma of two rows.
inline uint8_t meanRounded(unsigned p, unsigned q) { return avg(p, q); }
inline uint8_t meanTruncated(unsigned p, unsigned q) { return uint8_t((p + q) >> 1); }

// --- row kernels -------------------------------------------------------------------
// The luma of a row: Interior from the rows above (u) and below (d); Cross
// the same, with the rounded form avg(avg(u, d), c); Edge, the image's first
// or last row, from the row itself and its one neighbour (u).
enum class Kind { Interior, Cross, Edge };

template <Kind K>
inline uint8_t lumaRounded(unsigned u, unsigned c, unsigned d) {
    if constexpr (K == Kind::Interior)
        return interiorRounded(u, c, d);
    else if constexpr (K == Kind::Cross)
        return crossRounded(u, c, d);
    else
        return edgeRounded(c, u);
}
template <Kind K>
inline uint8_t lumaTruncated(unsigned u, unsigned c, unsigned d) {
    if constexpr (K == Kind::Edge)
        return edgeTruncated(c, u);
    else
        return interiorTruncated(u, c, d);
}

#if VEK_VEC
namespace fv {
using v::U8;
inline constexpr ptrdiff_t L = U8::lanes;

// The truncated forms as rounded averages one less at odd sums:
// (u + 2c + d) >> 2 = down(down(u, d), c) and (3c + n) >> 2 = down(c, down(c, n)).
template <Kind K>
inline U8 lumaRounded(U8 u, U8 c, U8 d) {
    if constexpr (K == Kind::Interior)
        return v::avg(v::avg(c, u), v::avg(c, d));
    else if constexpr (K == Kind::Cross)
        return v::avg(v::avg(u, d), c);
    else
        return v::avg(c, v::avg(c, u));
}
template <Kind K>
inline U8 lumaTruncated(U8 u, U8 c, U8 d) {
    if constexpr (K == Kind::Edge)
        return vs::avgDown(c, vs::avgDown(c, u));
    else
        return vs::avgDown(vs::avgDown(u, d), c);
}
// Lanes below k rounded, the others truncated.
template <Kind K>
inline U8 luma(U8 u, U8 c, U8 d, ptrdiff_t k) {
    if (k >= L) return lumaRounded<K>(u, c, d);
    if (k <= 0) return lumaTruncated<K>(u, c, d);
    return v::select(v::firstN<U8>(k), lumaRounded<K>(u, c, d), lumaTruncated<K>(u, c, d));
}
inline U8 mean(U8 p, U8 q, ptrdiff_t k) {
    if (k >= L) return v::avg(p, q);
    if (k <= 0) return vs::avgDown(p, q);
    return v::select(v::firstN<U8>(k), v::avg(p, q), vs::avgDown(p, q));
}
}  // namespace fv
#endif

// The row kernels below convert whole vectors (and on AVX-512 a last masked
// vector) in a function of their own that a row narrower than a vector
// never enters, then the rest pixel by pixel; every pixel takes the same
// value in each of them.

#if VEK_VEC
// Luma of pixels 0 .. W-1 (W >= one vector); returns the pixels converted.
template <Kind K>
[[gnu::noinline]] ptrdiff_t lumaBlocks(const uint8_t* u, const uint8_t* c, const uint8_t* d, uint8_t* out,
                                       ptrdiff_t W, ptrdiff_t split) {
    using v::U8;
    ptrdiff_t x = 0;
    for (; x + fv::L <= W; x += fv::L)
        v::store(out + x, fv::luma<K>(v::load<U8>(u + x), v::load<U8>(c + x), v::load<U8>(d + x), split - x));
#if VEK_VEC_AVX512
    if (x < W) {
        const ptrdiff_t n = W - x;
        v::storeN(out + x, fv::luma<K>(v::loadN<U8>(u + x, n), v::loadN<U8>(c + x, n), v::loadN<U8>(d + x, n), split - x),
                  n);
        x = W;
    }
#endif
    return x;
}
#endif

// One luma row of W pixels: pixels below `split` rounded, the others
// truncated.
template <Kind K>
inline void lumaRow(const uint8_t* u, const uint8_t* c, const uint8_t* d, uint8_t* out, ptrdiff_t W,
                    ptrdiff_t split) {
    ptrdiff_t x = 0;
#if VEK_VEC
    if (W >= fv::L) x = lumaBlocks<K>(u, c, d, out, W, split);
#endif
    for (; x < W; ++x) out[x] = x < split ? lumaRounded<K>(u[x], c[x], d[x]) : lumaTruncated<K>(u[x], c[x], d[x]);
}

#if VEK_VEC
template <Kind K, bool Mean>
inline void packedBlock(const uint8_t* u, const uint8_t* c, const uint8_t* d, const uint8_t* p, const uint8_t* q,
                        uint8_t* out, ptrdiff_t x, ptrdiff_t n, ptrdiff_t split) {
    using v::U8;
    const ptrdiff_t k = split - x;
    const U8 y = fv::luma<K>(v::loadN<U8>(u + x, n), v::loadN<U8>(c + x, n), v::loadN<U8>(d + x, n), k);
    const U8 cp = v::loadN<U8>(p + x, n);
    const U8 ch = Mean ? fv::mean(cp, v::loadN<U8>(q + x, n), k) : cp;
    U8 o0, o1;
    v::interleave2(y, ch, o0, o1);
    v::storeN(out + 2 * x, o0, 2 * n < fv::L ? 2 * n : fv::L);
    if (2 * n > fv::L) v::storeN(out + 2 * x + fv::L, o1, 2 * n - fv::L);
}
template <Kind K, bool Mean>
[[gnu::noinline]] ptrdiff_t packedBlocks(const uint8_t* u, const uint8_t* c, const uint8_t* d, const uint8_t* p,
                                         const uint8_t* q, uint8_t* out, ptrdiff_t W, ptrdiff_t split) {
    ptrdiff_t x = 0;
    for (; x + fv::L <= W; x += fv::L) packedBlock<K, Mean>(u, c, d, p, q, out, x, fv::L, split);
#if VEK_VEC_AVX512
    if (x < W) packedBlock<K, Mean>(u, c, d, p, q, out, x, W - x, split), x = W;
#endif
    return x;
}
#endif

// One packed 4:2:2 row of W pixels: luma as lumaRow, chroma byte x the mean
// of byte x of chroma rows p and q (Mean) or byte x of p, rounded below
// `split`; out[2x] = luma, out[2x+1] = chroma.
template <Kind K, bool Mean>
inline void packedRow(const uint8_t* u, const uint8_t* c, const uint8_t* d, const uint8_t* p, const uint8_t* q,
                      uint8_t* out, ptrdiff_t W, ptrdiff_t split) {
    ptrdiff_t x = 0;
#if VEK_VEC
    if (W >= fv::L) x = packedBlocks<K, Mean>(u, c, d, p, q, out, W, split);
#endif
    for (; x < W; ++x) {
        const bool r = x < split;
        out[2 * x] = r ? lumaRounded<K>(u[x], c[x], d[x]) : lumaTruncated<K>(u[x], c[x], d[x]);
        out[2 * x + 1] = !Mean ? p[x] : r ? meanRounded(p[x], q[x]) : meanTruncated(p[x], q[x]);
    }
}

#if VEK_VEC
template <bool Mean>
inline void splitPairBlock(const uint8_t* p, const uint8_t* q, uint8_t* odd, uint8_t* even, ptrdiff_t k, ptrdiff_t m,
                           ptrdiff_t split) {
    using v::U8;
    const ptrdiff_t b = 2 * m, r = 2 * (split - k);
    const ptrdiff_t b0 = b < fv::L ? b : fv::L, b1 = b > fv::L ? b - fv::L : 0;
    U8 a0 = v::loadN<U8>(p + 2 * k, b0), a1 = v::loadN<U8>(p + 2 * k + fv::L, b1);
    if constexpr (Mean) {
        a0 = fv::mean(a0, v::loadN<U8>(q + 2 * k, b0), r);
        a1 = fv::mean(a1, v::loadN<U8>(q + 2 * k + fv::L, b1), r - fv::L);
    }
    U8 e, o;
    v::deinterleave2(a0, a1, e, o);
    v::storeN(odd + k, o, m);
    v::storeN(even + k, e, m);
}
template <bool Mean>
[[gnu::noinline]] ptrdiff_t splitPairBlocks(const uint8_t* p, const uint8_t* q, uint8_t* odd, uint8_t* even,
                                            ptrdiff_t n, ptrdiff_t split) {
    ptrdiff_t k = 0;
    for (; k + fv::L <= n; k += fv::L) splitPairBlock<Mean>(p, q, odd, even, k, fv::L, split);
#if VEK_VEC_AVX512
    if (k < n) splitPairBlock<Mean>(p, q, odd, even, k, n - k, split), k = n;
#endif
    return k;
}
#endif

// One row of chroma pairs split into two planes: sample k of `odd` is the
// mean of byte 2k+1 of rows p and q (Mean) or that byte of p, sample k of
// `even` the same of byte 2k, rounded for samples below `split`.
template <bool Mean>
inline void splitPairRow(const uint8_t* p, const uint8_t* q, uint8_t* odd, uint8_t* even, ptrdiff_t n,
                         ptrdiff_t split) {
    ptrdiff_t k = 0;
#if VEK_VEC
    if (n >= fv::L) k = splitPairBlocks<Mean>(p, q, odd, even, n, split);
#endif
    for (; k < n; ++k) {
        const bool r = k < split;
        if constexpr (Mean) {
            odd[k] = r ? meanRounded(p[2 * k + 1], q[2 * k + 1]) : meanTruncated(p[2 * k + 1], q[2 * k + 1]);
            even[k] = r ? meanRounded(p[2 * k], q[2 * k]) : meanTruncated(p[2 * k], q[2 * k]);
        } else {
            odd[k] = p[2 * k + 1];
            even[k] = p[2 * k];
        }
    }
}

}  // namespace vek::layout
