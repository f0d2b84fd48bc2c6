// Pixel access of the RGB <-> studio-range YCbCr family: reading and writing
// one pixel of a packed (C3, AC4, C4) or planar (P3) row, and, in the vector
// build, U8::lanes pixels at a time as two halves of three vectors of 16-bit lanes.
//
// A pixel is three components in the order of the family's model (R, G, B or
// Y, Cb, Cr); a BGR destination stores them in reverse.  Every vector load and
// store covers exactly the bytes of the pixels it was given (a partial block
// touches only its own pixels): nothing outside them is read or written, the
// fourth byte of an AC4 source takes no part in a result and that of an AC4
// destination is never stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vec.h"
#include "vec_lumachroma.h"

// A vector pass body that the compiler must inline, so that its constants
// and vectors stay in registers.
#ifndef VEK_INLINE_LAMBDA
#define VEK_INLINE_LAMBDA __attribute__((always_inline))
#endif

namespace vek::ycbcr {

struct Px {
    int c0, c1, c2;
};

// ---- scalar access -----------------------------------------------------------

struct SrcC3 {
    const uint8_t* p;
    Px get(ptrdiff_t i) const {
        const uint8_t* q = p + 3 * i;
        return {q[0], q[1], q[2]};
    }
};

// The fourth byte of a source pixel is never read.
struct SrcAC4 {
    const uint8_t* p;
    Px get(ptrdiff_t i) const {
        const uint8_t* q = p + 4 * i;
        return {q[0], q[1], q[2]};
    }
};

struct SrcP3 {
    const uint8_t* p0;
    const uint8_t* p1;
    const uint8_t* p2;
    Px get(ptrdiff_t i) const { return {p0[i], p1[i], p2[i]}; }
};

// Components must already lie in 0..255.
template <bool Reverse>
struct DstC3 {
    uint8_t* p;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 3 * i;
        q[0] = static_cast<uint8_t>(Reverse ? v.c2 : v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(Reverse ? v.c0 : v.c2);
    }
};

// Writes the first three bytes of each pixel; the fourth keeps its value.
struct DstAC4 {
    uint8_t* p;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 4 * i;
        q[0] = static_cast<uint8_t>(v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(v.c2);
    }
};

// Writes the three components and the alpha value into every pixel.
template <bool Reverse>
struct DstC4 {
    uint8_t* p;
    uint8_t alpha;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 4 * i;
        q[0] = static_cast<uint8_t>(Reverse ? v.c2 : v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(Reverse ? v.c0 : v.c2);
        q[3] = alpha;
    }
};

struct DstP3 {
    uint8_t* p0;
    uint8_t* p1;
    uint8_t* p2;
    void put(ptrdiff_t i, Px v) const {
        p0[i] = static_cast<uint8_t>(v.c0);
        p1[i] = static_cast<uint8_t>(v.c1);
        p2[i] = static_cast<uint8_t>(v.c2);
    }
};

// ---- vector access -------------------------------------------------------------
#if VEK_VEC

// I16::lanes pixels, one 16-bit lane per pixel and component: the samples
// times 256 (as the bits of unsigned lanes).
struct Vec3 {
    v::I16 c0, c1, c2;
};
// The components of U8::lanes pixels as bytes.
struct Bytes3 {
    v::U8 c0, c1, c2;
};

// The pixels of the next block: all that remain, at most `block`.
inline ptrdiff_t blockCount(ptrdiff_t remaining, ptrdiff_t block) { return remaining < block ? remaining : block; }

// Vector loads and stores of the access types above: pixels i .. i+n-1,
// 0 <= n <= U8::lanes; nothing past them is read or written.
inline Bytes3 load(const SrcC3& s, ptrdiff_t i, ptrdiff_t n) {
    v::U8 c[3];
    v::loadInterleavedN<3>(s.p + 3 * i, n, c);
    return {c[0], c[1], c[2]};
}
// The fourth bytes are read with the pixels but take no part in the result.
inline Bytes3 load(const SrcAC4& s, ptrdiff_t i, ptrdiff_t n) {
    v::U8 c[4];
    v::loadInterleavedN<4>(s.p + 4 * i, n, c);
    return {c[0], c[1], c[2]};
}
inline Bytes3 load(const SrcP3& s, ptrdiff_t i, ptrdiff_t n) {
    return {v::loadN<v::U8>(s.p0 + i, n), v::loadN<v::U8>(s.p1 + i, n), v::loadN<v::U8>(s.p2 + i, n)};
}

template <bool Reverse>
inline void store(const DstC3<Reverse>& d, ptrdiff_t i, ptrdiff_t n, const Bytes3& b) {
    const v::U8 c[3] = {Reverse ? b.c2 : b.c0, b.c1, Reverse ? b.c0 : b.c2};
    v::storeInterleavedN<3>(d.p + 3 * i, n, c);
}
// The fourth byte of every pixel is never written.
inline void store(const DstAC4& d, ptrdiff_t i, ptrdiff_t n, const Bytes3& b) {
    const v::U8 c[3] = {b.c0, b.c1, b.c2};
    v::storeInterleaved3of4N(d.p + 4 * i, n, c);
}
template <bool Reverse>
inline void store(const DstC4<Reverse>& d, ptrdiff_t i, ptrdiff_t n, const Bytes3& b) {
    const v::U8 c[4] = {Reverse ? b.c2 : b.c0, b.c1, Reverse ? b.c0 : b.c2, v::set1<v::U8>(d.alpha)};
    v::storeInterleavedN<4>(d.p + 4 * i, n, c);
}
inline void store(const DstP3& d, ptrdiff_t i, ptrdiff_t n, const Bytes3& b) {
    v::storeN(d.p0 + i, b.c0, n);
    v::storeN(d.p1 + i, b.c1, n);
    v::storeN(d.p2 + i, b.c2, n);
}

// Converts pixels 0 .. n-1 of a row with the block form f (on Vec3, results
// saturated to 0..255 by the byte narrowing): U8::lanes pixels a step as two
// halves, the last step partial.
// An AC4 row to an AC4 row goes I16::lanes pixels a step as AC4 words, and
// its form must give results in 0..255 itself.
template <class Src, class Dst, class F>
inline void vecBlocks(Src s, Dst d, ptrdiff_t n, F f) {
    if constexpr (std::is_same_v<Src, SrcAC4> && std::is_same_v<Dst, DstAC4>) {
        v::forEachVector<v::I16>(0, n, [=](ptrdiff_t i, ptrdiff_t m) VEK_INLINE_LAMBDA {
            v::I16 c[3];
            v::loadAC4Words<8>(s.p + 4 * i, m, c);
            const Vec3 r = f(Vec3{c[0], c[1], c[2]});
            const v::I16 o[3] = {r.c0, r.c1, r.c2};
            v::storeAC4Words(d.p + 4 * i, m, o);
        });
        return;
    }
    // The halves in pair order (widenPairShifted), undone by the pair narrowing;
    // a three-byte source is deinterleaved straight into them.
    v::forEachVector<v::U8>(0, n, [=](ptrdiff_t i, ptrdiff_t m) VEK_INLINE_LAMBDA {
        v::U16 w[3][2];
        if constexpr (std::is_same_v<Src, SrcC3>) {
            v::U16 lo[3], hi[3];
            v::loadC3PairShifted(s.p + 3 * i, m, lo, hi);
            for (int k = 0; k < 3; ++k) w[k][0] = lo[k], w[k][1] = hi[k];
        } else {
            const Bytes3 b = load(s, i, m);
            v::widenPairShifted(b.c0, w[0][0], w[0][1]);
            v::widenPairShifted(b.c1, w[1][0], w[1][1]);
            v::widenPairShifted(b.c2, w[2][0], w[2][1]);
        }
        const auto s16 = [](v::U16 x) { return v::reinterpret<v::I16>(x); };
        const Vec3 lo = f(Vec3{s16(w[0][0]), s16(w[1][0]), s16(w[2][0])});
        const Vec3 hi = f(Vec3{s16(w[0][1]), s16(w[1][1]), s16(w[2][1])});
        store(d, i, m,
              Bytes3{v::narrowPairSat(lo.c0, hi.c0), v::narrowPairSat(lo.c1, hi.c1), v::narrowPairSat(lo.c2, hi.c2)});
    });
}

#endif  // VEK_VEC

}  // namespace vek::ycbcr
