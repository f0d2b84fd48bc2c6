// The vector twins of the analog YUV row parts: a chunk of up to U8::lanes
// pixels (a whole number of pixel pairs) is loaded, split into 32-bit lanes,
// converted by the same form templates as one pixel (yuv_forms.h) and stored
// back, with partial loads and stores for the last chunk of a part, so no
// access leaves the row.  Empty in the scalar build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subsampled/yuv_forms.h"
#include "vec.h"

#if VEK_VEC

namespace vek::yuvsub::vec {

using v::I32;
using v::U16;
using v::U8;

constexpr ptrdiff_t kChunk = U8::lanes;           // pixels per chunk
constexpr ptrdiff_t kPairsPerHalf = I32::lanes;  // pixel pairs per 32-bit vector

// ---- Lanes -------------------------------------------------------------------------

// The bytes of a vector as four vectors of 32-bit lanes, in order.
struct Quarters {
    I32 q[4];
};
inline Quarters widen(U8 a) {
    const U16 lo = v::widenLo(a), hi = v::widenHi(a);
    return {{v::reinterpret<I32>(v::widenLo(lo)), v::reinterpret<I32>(v::widenHi(lo)),
             v::reinterpret<I32>(v::widenLo(hi)), v::reinterpret<I32>(v::widenHi(hi))}};
}
// Four vectors of values 0..255 back into bytes, in order.
inline U8 narrow(const Quarters& a) {
    return v::narrowSat<U8>(v::narrowSat<U16>(a.q[0], a.q[1]), v::narrowSat<U16>(a.q[2], a.q[3]));
}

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
// One value 0..255 per pair into the first kChunk / 2 bytes.
inline U8 pairBytes(const I32 c[2]) { return v::narrowSat<U8>(v::narrowSat<U16>(c[0], c[1]), v::zero<U16>()); }

// kChunk / 2 chroma samples, each repeated for the two pixels of its pair.
inline U8 repeatPairs(U8 c) {
    U8 lo, hi;
    v::interleave2(c, c, lo, hi);
    return lo;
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

// A pair form over n pixels of a row into planes Y, U, V.
template <class Form>
inline void pairsToPlanes(const Rgb8& px, ptrdiff_t n, uint8_t* y, uint8_t* u, uint8_t* vv, Form&& form) {
    PairOf<I32> p[2];
    pairsOf(px, p);
    const PairResult<I32> o[2] = {form(p[0]), form(p[1])};
    const I32 y0[2] = {o[0].y[0], o[1].y[0]}, y1[2] = {o[0].y[1], o[1].y[1]};
    const I32 cu[2] = {o[0].u, o[1].u}, cv[2] = {o[0].v, o[1].v};
    v::storeN(y, joinPairs(y0, y1), n);
    v::storeN(u, pairBytes(cu), n / 2);
    v::storeN(vv, pairBytes(cv), n / 2);
}

// A pair form over n pixels of a row into packed Y0 U Y1 V.
template <class Form>
inline void pairsToPacked(const Rgb8& px, ptrdiff_t n, uint8_t* d, Form&& form) {
    PairOf<I32> p[2];
    pairsOf(px, p);
    for (int h = 0; h < 2; ++h) {
        const ptrdiff_t pairs = n / 2 - h * kPairsPerHalf;
        if (pairs <= 0) break;
        const PairResult<I32> o = form(p[h]);
        const I32 w = o.y[0] | v::shl<8>(o.u) | v::shl<16>(o.y[1]) | v::shl<24>(o.v);
        v::storeN(d + 4 * h * kPairsPerHalf, w, pairs);
    }
}

// A block form over n columns (n even) of a row pair into planes Y, U, V.
template <class Form>
inline void blocksToPlanes(const Rgb8& top, const Rgb8& bottom, ptrdiff_t n, uint8_t* y0, uint8_t* y1, uint8_t* u,
                           uint8_t* vv, Form&& form) {
    PairOf<I32> a[2], b[2];
    pairsOf(top, a);
    pairsOf(bottom, b);
    I32 ys[4][2], cu[2], cv[2];
    for (int h = 0; h < 2; ++h) {
        const BlockOf<I32> blk{{a[h].r[0], a[h].r[1], b[h].r[0], b[h].r[1]},
                               {a[h].g[0], a[h].g[1], b[h].g[0], b[h].g[1]},
                               {a[h].b[0], a[h].b[1], b[h].b[0], b[h].b[1]}};
        const BlockResult<I32> o = form(blk);
        for (int k = 0; k < 4; ++k) ys[k][h] = o.y[k];
        cu[h] = o.u;
        cv[h] = o.v;
    }
    v::storeN(y0, joinPairs(ys[0], ys[1]), n);
    v::storeN(y1, joinPairs(ys[2], ys[3]), n);
    v::storeN(u, pairBytes(cu), n / 2);
    v::storeN(vv, pairBytes(cv), n / 2);
}

// ---- Decoder chunks ---------------------------------------------------------------------

// n pixels (n even, at most kChunk) of Y with their repeated chroma through a
// form, as channels R, G, B.
template <class Form>
inline Rgb8 decode(U8 y, U8 u, U8 vv, Form&& form) {
    const Quarters qy = widen(y), qu = widen(u), qv = widen(vv);
    Quarters r, g, b;
    for (int i = 0; i < 4; ++i) {
        const RgbOf<I32> o = form(qy.q[i], qu.q[i], qv.q[i]);
        r.q[i] = o.r;
        g.q[i] = o.g;
        b.q[i] = o.b;
    }
    return {{narrow(r), narrow(g), narrow(b)}};
}

// Planar chroma rows: n / 2 samples of each, repeated.
inline void loadChroma(const uint8_t* u, const uint8_t* vv, ptrdiff_t n, U8& cu, U8& cv) {
    cu = repeatPairs(v::loadN<U8>(u, n / 2));
    cv = repeatPairs(v::loadN<U8>(vv, n / 2));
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

}  // namespace vek::yuvsub::vec

#endif  // VEK_VEC
