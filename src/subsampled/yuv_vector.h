// The vector twins of the analog YUV row parts: a chunk of up to U8::lanes
// pixels (a whole number of pixel pairs) is loaded, split into 16-bit lanes
// (32-bit lanes for the Q16 blocks, whose products need them), converted by
// the same form templates as one pixel (yuv_forms.h) and stored back.  Rows
// with half-width chroma go in spans of two chunks, so that a whole span
// fills one chroma vector; the last chunk of a part takes partial loads and
// stores, so no access leaves the row.  Empty in the scalar build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "subsampled/yuv_forms.h"
#include "vec.h"

#if VEK_VEC

namespace vek::yuvsub::vec {

using v::I32;
using v::U16;
using v::U8;

constexpr ptrdiff_t kChunk = U8::lanes;  // pixels per chunk

// Calls body(n), with n as a compile-time constant when a span is whole, so
// that its accesses are full vectors and its results stay in registers.
template <class F>
[[gnu::always_inline]] inline void withSpan(ptrdiff_t n, F&& body) {
    if (n == 2 * kChunk)
        body(std::integral_constant<ptrdiff_t, 2 * kChunk>{});
    else
        body(n);
}

// ---- Lanes -------------------------------------------------------------------------

// The pixels of a vector as pixel pairs: the first and the second pixel of
// pair j in lane j of two 32-bit vectors per half of the chunk.
struct Split {
    I32 first[2], second[2];
};
inline Split splitPairs(U8 a) {
    const U16 w = v::reinterpret<U16>(a);
    const U16 e = w & v::set1<U16>(0xFF), o = v::shr<8>(w);
    return {{v::reinterpret<I32>(v::widenLo(e)), v::reinterpret<I32>(v::widenHi(e))},
            {v::reinterpret<I32>(v::widenLo(o)), v::reinterpret<I32>(v::widenHi(o))}};
}
// Pixel values 0..255 of pairs back into the pixel bytes of a chunk.
inline U8 joinPairs(const I32 first[2], const I32 second[2]) {
    const I32 w0 = first[0] | v::shl<8>(second[0]), w1 = first[1] | v::shl<8>(second[1]);
    return v::reinterpret<U8>(v::narrowSat<U16>(w0, w1));
}

// ---- Encoder chunks ------------------------------------------------------------------

// n pixels of one row (n even, at most kChunk) from interleaved RGB, BGRA
// (channel order given) or planes, as channels R, G, B.
struct Rgb8 {
    U8 c[3];
};
inline Rgb8 loadC3(const uint8_t* s, ptrdiff_t n) {
    Rgb8 o;
    v::loadInterleavedN<3>(s, n, o.c);
    return o;
}
inline Rgb8 loadBgra(const uint8_t* s, ptrdiff_t n) {
    U8 c[4];
    v::loadInterleavedN<4>(s, n, c);
    return {{c[2], c[1], c[0]}};
}
inline Rgb8 loadPlanes(const uint8_t* r, const uint8_t* g, const uint8_t* b, ptrdiff_t n) {
    return {{v::loadN<U8>(r, n), v::loadN<U8>(g, n), v::loadN<U8>(b, n)}};
}

// The pairs of a chunk, half by half.
inline void pairsOf(const Rgb8& px, PairOf<I32> p[2]) {
    for (int c = 0; c < 3; ++c) {
        const Split s = splitPairs(px.c[c]);
        for (int h = 0; h < 2; ++h) {
            I32* dst = c == 0 ? p[h].r : c == 1 ? p[h].g : p[h].b;
            dst[0] = s.first[h];
            dst[1] = s.second[h];
        }
    }
}

// The pairs of a chunk in 16-bit lanes, pair j in lane j of one vector, for
// the forms whose products and sums fit in 16 bits.
inline void pairsOf16(const Rgb8& px, PairOf<v::I16>& p) {
    for (int c = 0; c < 3; ++c) {
        const U16 w = v::reinterpret<U16>(px.c[c]);
        v::I16* dst = c == 0 ? p.r : c == 1 ? p.g : p.b;
        dst[0] = v::reinterpret<v::I16>(w & v::set1<U16>(0xFF));
        dst[1] = v::reinterpret<v::I16>(v::shr<8>(w));
    }
}
inline U8 joinPairs16(v::I16 first, v::I16 second) { return v::reinterpret<U8>(first | v::shl<8>(second)); }

template <class Load, class Form>
inline void pairsToPlanes16(Load&& load, ptrdiff_t span, uint8_t* y, uint8_t* u, uint8_t* vv, Form&& form) {
  withSpan(span, [&](auto n) {
    v::I16 cu[2] = {v::zero<v::I16>(), v::zero<v::I16>()}, cv[2] = {v::zero<v::I16>(), v::zero<v::I16>()};
    for (int c = 0; c < 2; ++c) {
        const ptrdiff_t at = c * kChunk, m = n - at < kChunk ? n - at : kChunk;
        if (m <= 0) break;
        PairOf<v::I16> p;
        pairsOf16(load(at, m), p);
        const PairResult<v::I16> o = form(p);
        v::storeN(y + at, joinPairs16(o.y[0], o.y[1]), m);
        cu[c] = o.u;
        cv[c] = o.v;
    }
    v::storeN(u, v::narrowSat<U8>(cu[0], cu[1]), n / 2);
    v::storeN(vv, v::narrowSat<U8>(cv[0], cv[1]), n / 2);
  });
}

template <bool whole, class Load, class Form>
[[gnu::always_inline]] inline void blocksToPlanes16Of(Load& load, ptrdiff_t n, uint8_t* y0, uint8_t* y1, uint8_t* u,
                                                      uint8_t* vv, Form& form) {
    if constexpr (whole) n = 2 * kChunk;
    v::I16 cu[2] = {v::zero<v::I16>(), v::zero<v::I16>()}, cv[2] = {v::zero<v::I16>(), v::zero<v::I16>()};
    for (int c = 0; c < 2; ++c) {
        const ptrdiff_t at = c * kChunk, m = n - at < kChunk ? n - at : kChunk;
        if (m <= 0) break;
        PairOf<v::I16> a, b;
        pairsOf16(load(0, at, m), a);
        pairsOf16(load(1, at, m), b);
        const BlockOf<v::I16> blk{{a.r[0], a.r[1], b.r[0], b.r[1]}, {a.g[0], a.g[1], b.g[0], b.g[1]},
                                  {a.b[0], a.b[1], b.b[0], b.b[1]}};
        const BlockResult<v::I16> o = form(blk);
        v::storeN(y0 + at, joinPairs16(o.y[0], o.y[1]), m);
        v::storeN(y1 + at, joinPairs16(o.y[2], o.y[3]), m);
        cu[c] = o.u;
        cv[c] = o.v;
    }
    v::storeN(u, v::narrowSat<U8>(cu[0], cu[1]), n / 2);
    v::storeN(vv, v::narrowSat<U8>(cv[0], cv[1]), n / 2);
}

// A whole span takes constant counts (full loads and stores, sums kept in
// registers); a shorter one the partial accesses.
template <class Load, class Form>
inline void blocksToPlanes16(Load&& load, ptrdiff_t n, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* vv,
                             Form&& form) {
    if (n == 2 * kChunk)
        blocksToPlanes16Of<true>(load, n, y0, y1, u, vv, form);
    else
        blocksToPlanes16Of<false>(load, n, y0, y1, u, vv, form);
}

// A pair form over n pixels of a row (n even, at most kChunk) into packed
// Y0 U Y1 V, in 16-bit lanes.
template <class Form>
inline void pairsToPacked16(const Rgb8& px, ptrdiff_t n, uint8_t* d, Form&& form) {
    PairOf<v::I16> p;
    pairsOf16(px, p);
    const PairResult<v::I16> o = form(p);
    U16 w[2];
    v::interleave2(v::reinterpret<U16>(o.y[0] | v::shl<8>(o.u)), v::reinterpret<U16>(o.y[1] | v::shl<8>(o.v)), w[0],
                   w[1]);
    const ptrdiff_t bytes = 2 * n;
    v::storeN(d, v::reinterpret<U8>(w[0]), bytes < kChunk ? bytes : kChunk);
    if (bytes > kChunk) v::storeN(d + kChunk, v::reinterpret<U8>(w[1]), bytes - kChunk);
}

// A block form over a span of n columns (n even, at most 2 * kChunk) of a
// row pair into planes Y, U, V: load(row, offset, count) gives the pixels.
template <class Load, class Form>
inline void blocksToPlanes(Load&& load, ptrdiff_t span, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* vv,
                           Form&& form) {
  withSpan(span, [&](auto n) {
    U16 cu[2] = {v::zero<U16>(), v::zero<U16>()}, cv[2] = {v::zero<U16>(), v::zero<U16>()};
    for (int c = 0; c < 2; ++c) {
        const ptrdiff_t at = c * kChunk, m = n - at < kChunk ? n - at : kChunk;
        if (m <= 0) break;
        PairOf<I32> a[2], b[2];
        pairsOf(load(0, at, m), a);
        pairsOf(load(1, at, m), b);
        I32 ys[4][2], bu[2], bv[2];
        for (int h = 0; h < 2; ++h) {
            const BlockOf<I32> blk{{a[h].r[0], a[h].r[1], b[h].r[0], b[h].r[1]},
                                   {a[h].g[0], a[h].g[1], b[h].g[0], b[h].g[1]},
                                   {a[h].b[0], a[h].b[1], b[h].b[0], b[h].b[1]}};
            const BlockResult<I32> o = form(blk);
            for (int k = 0; k < 4; ++k) ys[k][h] = o.y[k];
            bu[h] = o.u;
            bv[h] = o.v;
        }
        v::storeN(y0 + at, joinPairs(ys[0], ys[1]), m);
        v::storeN(y1 + at, joinPairs(ys[2], ys[3]), m);
        cu[c] = v::narrowSat<U16>(bu[0], bu[1]);
        cv[c] = v::narrowSat<U16>(bv[0], bv[1]);
    }
    v::storeN(u, v::narrowSat<U8>(cu[0], cu[1]), n / 2);
    v::storeN(vv, v::narrowSat<U8>(cv[0], cv[1]), n / 2);
  });
}

// ---- Decoder chunks ---------------------------------------------------------------------

// n pixels (n even, at most kChunk) of Y with their repeated chroma through a
// form in 16-bit lanes, as channels R, G, B.
template <class Form>
inline Rgb8 decode16(U8 y, U8 u, U8 vv, Form&& form) {
    const auto half = [](U8 a, bool hi) { return v::reinterpret<v::I16>(hi ? v::widenHi(a) : v::widenLo(a)); };
    v::I16 r[2], g[2], b[2];
    for (int h = 0; h < 2; ++h) {
        const RgbOf<v::I16> o = form(half(y, h), half(u, h), half(vv, h));
        r[h] = o.r;
        g[h] = o.g;
        b[h] = o.b;
    }
    return {{v::narrowSat<U8>(r[0], r[1]), v::narrowSat<U8>(g[0], g[1]), v::narrowSat<U8>(b[0], b[1])}};
}

// A span of n pixels (n even, at most 2 * kChunk) of R rows with planar
// chroma: one vector of each chroma row serves both chunks of every row.
// body(row, offset, count, y, u, v) gets each chunk with its repeated chroma.
template <int R, class Body>
inline void planarSpanRows(const uint8_t* const y[R], const uint8_t* u, const uint8_t* vv, ptrdiff_t span,
                           Body&& body) {
    withSpan(span, [&](auto n) {
        U8 u2[2], v2[2];
        const U8 cu = v::loadN<U8>(u, n / 2), cv = v::loadN<U8>(vv, n / 2);
        v::interleave2(cu, cu, u2[0], u2[1]);
        v::interleave2(cv, cv, v2[0], v2[1]);
        for (int row = 0; row < R; ++row)
            for (int c = 0; c < 2; ++c) {
                const ptrdiff_t at = c * kChunk, m = n - at < kChunk ? n - at : kChunk;
                if (m <= 0) break;
                body(row, at, m, v::loadN<U8>(y[row] + at, m), u2[c], v2[c]);
            }
    });
}
template <class Body>
inline void planarSpan(const uint8_t* y, const uint8_t* u, const uint8_t* vv, ptrdiff_t n, Body&& body) {
    const uint8_t* const rows[1] = {y};
    planarSpanRows<1>(rows, u, vv, n, [&](int, ptrdiff_t at, ptrdiff_t m, U8 yy, U8 cu, U8 cv) {
        body(at, m, yy, cu, cv);
    });
}
// A packed Y0 U Y1 V row: n pixels as luma and repeated chroma.
inline void loadPacked(const uint8_t* s, ptrdiff_t n, U8& y, U8& cu, U8& cv) {
    U8 c[2];
    v::loadInterleavedN<2>(s, n, c);
    y = c[0];
    const U16 w = v::reinterpret<U16>(c[1]);
    const U16 lo = w & v::set1<U16>(0x00FF), hi = w & v::set1<U16>(0xFF00);
    cu = v::reinterpret<U8>(lo | v::shl<8>(lo));
    cv = v::reinterpret<U8>(hi | v::shr<8>(hi));
}

enum class Out { RGB, BGR, RGB0 };
template <Out layout>
inline void storePacked(uint8_t* d, ptrdiff_t n, const Rgb8& px) {
    if constexpr (layout == Out::RGB0) {
        const U8 c[4] = {px.c[0], px.c[1], px.c[2], v::zero<U8>()};
        v::storeInterleavedN<4>(d, n, c);
    } else if constexpr (layout == Out::BGR) {
        const U8 c[3] = {px.c[2], px.c[1], px.c[0]};
        v::storeInterleavedN<3>(d, n, c);
    } else {
        v::storeInterleavedN<3>(d, n, px.c);
    }
}
inline void storePlanes(uint8_t* r, uint8_t* g, uint8_t* b, ptrdiff_t n, const Rgb8& px) {
    v::storeN(r, px.c[0], n);
    v::storeN(g, px.c[1], n);
    v::storeN(b, px.c[2], n);
}

// Calls body(x, n) over [0, end) in chunks of kChunk pixels (the last one shorter).
template <class F>
inline void forEachChunk(ptrdiff_t end, F&& body) {
    v::forEachVector<U8>(0, end, body);
}
// The same in spans of 2 * kChunk pixels, for rows with half-width chroma.
template <class F>
inline void forEachSpan(ptrdiff_t end, F&& body) {
    constexpr ptrdiff_t S = 2 * kChunk;
    ptrdiff_t x = 0;
    for (; x + S <= end; x += S) body(x, S);
    if (x < end) body(x, end - x);
}

}  // namespace vek::yuvsub::vec

#endif  // VEK_VEC
