// Vector twins of the encoders' block forms, on the vector layer.  A pass
// takes the pixels of one byte vector (L = U8::lanes, or the first n, n
// even): their R, G and B as bytes, the luma of the even and of the odd
// pixels in two vectors of L/2 16-bit lanes (one lane per pair), and the
// chroma of each pair (or, summed over two rows, of each 2x2 block) in one
// vector of L/2 16-bit lanes.
//
// The products are those of the scalar forms: floor(x*k/256) of a sample x is
// the high half of the unsigned product (256*x) * k; floor(S*k/1024) of a
// pair sum S is the high half of the signed product (64*S) * k, and
// floor(S*k/2048) of a four-pixel sum that of (32*S) * k.  Every sum stays
// inside 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "subsampled/encode_forms.h"
#include "vec.h"
#include "vec_subsampled.h"

// A pass body that the compiler must inline, so that its vectors stay in
// registers.
#ifndef VEK_INLINE_LAMBDA
#define VEK_INLINE_LAMBDA __attribute__((always_inline))
#endif

#if VEK_VEC
namespace vek::sub::vx {

using v::I16;
using v::U16;
using v::U8;

struct Rgb8 {
    U8 r, g, b;
};

// n pixels of a packed row, Bpp bytes each, red at byte Ri.
template <int Bpp, int Ri>
inline Rgb8 loadPacked(const uint8_t* p, ptrdiff_t n) {
    U8 c[Bpp];
    v::loadInterleavedN<Bpp>(p, n, c);
    return {c[Ri], c[1], c[2 - Ri]};
}
// n three- or four-byte pixels in group order (v::loadGroups4).
template <int Bpp, int Ri>
[[gnu::always_inline]] inline Rgb8 loadGroups(const uint8_t* p, ptrdiff_t n) {
    U8 c0, c1, c2;
    if constexpr (Bpp == 4)
        v::loadGroups4(p, n, c0, c1, c2);
    else
        v::loadGroups3(p, n, c0, c1, c2);
    return {Ri == 0 ? c0 : c2, c1, Ri == 0 ? c2 : c0};
}
inline Rgb8 loadPlanes(const uint8_t* r, const uint8_t* g, const uint8_t* b, ptrdiff_t n) {
    return {v::loadN<U8>(r, n), v::loadN<U8>(g, n), v::loadN<U8>(b, n)};
}

// Luma of the form floor-products-at-1/128: (sum of floor(x*k/256) + offset)
// >> 7, limited to 1..254 when Limit, of the even pixels (ev) and of the odd
// pixels (od) of the vector, pair i in 16-bit lane i.  Seen as 16-bit lanes,
// the bytes of pair i give 256*x of its even pixel by a left shift and of its
// odd pixel by masking the low byte, so no widening shuffle is needed; every
// value lies in 0..255.
template <bool Limit = false>
inline void lumaPairs(const Rgb8& p, Coef k, int offset, U16& ev, U16& od) {
    const U16 high = v::set1<U16>(0xFF00);
    auto one = [&](U16 r, U16 g, U16 b) {
        const U16 s = v::mulhi(r, v::set1<U16>(uint16_t(k.r))) + v::mulhi(g, v::set1<U16>(uint16_t(k.g))) +
                      v::mulhi(b, v::set1<U16>(uint16_t(k.b))) + v::set1<U16>(uint16_t(offset));
        U16 y = v::shr<7>(s);
        if constexpr (Limit) y = v::min(v::max(y, v::set1<U16>(1)), v::set1<U16>(254));
        return y;
    };
    const U16 r = v::reinterpret<U16>(p.r), g = v::reinterpret<U16>(p.g), b = v::reinterpret<U16>(p.b);
    ev = one(v::shl<8>(r), v::shl<8>(g), v::shl<8>(b));
    od = one(v::bitAnd(r, high), v::bitAnd(g, high), v::bitAnd(b, high));
}

// Form R luma of the even and odd pixels (as lumaPairs): each product
// rounded on its own, (x*k + 128) >> 8, as the rounding high product of
// (128*x) and k; offset 1026, >> 6.  128*x of the even pixel is the low byte
// shifted left by 7, of the odd one the high byte shifted right by 1.
[[gnu::always_inline]] inline void lumaRPairs(const Rgb8& p, U16& ev, U16& od) {
    auto one = [](U16 r, U16 g, U16 b) {
        auto t = [](U16 x, int16_t k) { return v::mulhrs(v::reinterpret<I16>(x), v::set1<I16>(k)); };
        return v::reinterpret<U16>(v::shr<6>(t(r, 4211) + t(g, 8258) + t(b, 1606) + v::set1<I16>(1026)));
    };
    const U16 low = v::set1<U16>(0x00FF), high = v::set1<U16>(0xFF00);
    const U16 r = v::reinterpret<U16>(p.r), g = v::reinterpret<U16>(p.g), b = v::reinterpret<U16>(p.b);
    ev = one(v::shl<7>(v::bitAnd(r, low)), v::shl<7>(v::bitAnd(g, low)), v::shl<7>(v::bitAnd(b, low)));
    od = one(v::shr<1>(v::bitAnd(r, high)), v::shr<1>(v::bitAnd(g, high)), v::shr<1>(v::bitAnd(b, high)));
}

// The sums of the two pixels of each pair: L/2 lanes.
struct Sums {
    I16 r, g, b;
};
inline Sums pairSums(const Rgb8& p) {
    const v::I8 one = v::set1<v::I8>(1);
    return {v::maddubs(p.r, one), v::maddubs(p.g, one), v::maddubs(p.b, one)};
}
inline Sums operator+(const Sums& a, const Sums& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// floor(S*k/D) for D = 1024 (pair sums) or 2048 (four-pixel sums).
template <int D>
inline I16 term(I16 s, int k) {
    static_assert(D == 1024 || D == 2048);
    return v::mulhi(v::shl < D == 1024 ? 6 : 5 > (s), v::set1<I16>(int16_t(k)));
}

// Form T chroma: each product floored on its own, negative ones included.
template <int D>
inline I16 chromaT(const Sums& s, Coef k) {
    return v::shr<7>(term<D>(s.r, k.r) + term<D>(s.g, k.g) + term<D>(s.b, k.b) + v::set1<I16>(kCOffsetT));
}
// The positive-products style: the floors of the products of the positive
// coefficients p and of the magnitudes of the negative ones, n1 and n2,
// subtracted.
template <int D>
inline I16 chromaSubtracted(I16 sp, int p, I16 s1, int n1, I16 s2, int n2, int offset) {
    return v::shr<7>(term<D>(sp, p) - term<D>(s1, n1) - term<D>(s2, n2) + v::set1<I16>(int16_t(offset)));
}
// The 709HDTV pair form: >> 6 after 8224, limited to 1..254.
template <int D>
inline I16 chroma709(const Sums& s, Coef k) {
    const I16 c = v::shr<6>(term<D>(s.r, k.r) + term<D>(s.g, k.g) + term<D>(s.b, k.b) + v::set1<I16>(kCOffset709Pair));
    return v::min(v::max(c, v::set1<I16>(1)), v::set1<I16>(254));
}
// Form R chroma on four-pixel sums: each product rounded, (S*k + 512) >> 10,
// as the rounding high product of (32*S) and k.
inline I16 roundedTerm(I16 x, int16_t k) { return v::mulhrs(v::shl<5>(x), v::set1<I16>(k)); }
inline I16 cbR(const Sums& s) {
    return v::shr<6>(roundedTerm(s.b, 7193) - roundedTerm(s.r, 2425) - roundedTerm(s.g, 4768) + v::set1<I16>(8194));
}
inline I16 crR(const Sums& s) {
    return v::shr<6>(roundedTerm(s.r, 7193) - roundedTerm(s.b, 1163) - roundedTerm(s.g, 6029) + v::set1<I16>(8194));
}

// table[x] of every byte x from a 256-entry byte table, by 16 lookups of 16
// entries: x ^ (t << 4) lies below 16 exactly for the bytes whose high nibble
// is t, and adding 0x70 with saturation sets the top bit of every other byte,
// which the lookup turns into 0.
inline U8 lookup256(const uint8_t* table, U8 x) {
    U8 r = v::zero<U8>();
    for (int t = 0; t < 16; ++t) {
        const U8 i = v::addSat(v::bitXor(x, v::set1<U8>(uint8_t(t << 4))), v::set1<U8>(0x70));
        r = v::bitOr(r, v::lookup16(table + 16 * t, i));
    }
    return r;
}

// k0*a + k1*b + k2*c of 16-bit lanes, exact in 32 bits, for the L/2 lanes of
// a, b, c: lanes 0 .. L/4-1 in lo, the rest in hi.
inline void dot32(I16 a, I16 b, I16 c, int16_t k0, int16_t k1, int16_t k2, v::I32& lo, v::I32& hi) {
    I16 ab0, ab1, c0, c1;
    v::interleave2(a, b, ab0, ab1);
    v::interleave2(c, v::zero<I16>(), c0, c1);
    const I16 kab = v::reinterpret<I16>(v::set1<v::I32>(int32_t(uint16_t(k0)) | (int32_t(k1) << 16)));
    const I16 kc = v::reinterpret<I16>(v::set1<v::I32>(int32_t(uint16_t(k2))));
    lo = v::madd(ab0, kab) + v::madd(c0, kc);
    hi = v::madd(ab1, kab) + v::madd(c1, kc);
}

// Packed 4:2:2 output: per pixel the 16-bit word lowByte | highByte << 8, the
// chroma of pair i being c1 for pixel 2i and c2 for pixel 2i+1.  LumaLow:
// luma in the low byte (Y0 C1 Y1 C2), else chroma (C1 Y0 C2 Y1).
template <bool LumaLow>
inline U16 packedWord(U16 y, I16 c) {
    const U16 cu = v::reinterpret<U16>(c);
    return LumaLow ? v::bitOr(y, v::shl<8>(cu)) : v::bitOr(cu, v::shl<8>(y));
}

template <bool LumaLow>
inline void storeWords(uint8_t* d, ptrdiff_t n, U16 yLo, U16 yHi, I16 c1, I16 c2) {
    I16 cLo, cHi;
    v::interleave2(c1, c2, cLo, cHi);
    constexpr ptrdiff_t H = U16::lanes;
    v::storeN(d, packedWord<LumaLow>(yLo, cLo), n < H ? n : H);
    if (n > H) v::storeN(d + 2 * H, packedWord<LumaLow>(yHi, cHi), n - H);
}

// The same words from the luma of the even and odd pixels (lumaPairs).
template <bool LumaLow>
inline void storeWordsPairs(uint8_t* d, ptrdiff_t n, U16 ev, U16 od, I16 c1, I16 c2) {
    U16 lo, hi;
    v::interleave2(packedWord<LumaLow>(ev, c1), packedWord<LumaLow>(od, c2), lo, hi);
    constexpr ptrdiff_t H = U16::lanes;
    v::storeN(d, lo, n < H ? n : H);
    if (n > H) v::storeN(d + 2 * H, hi, n - H);
}
// The same from pairs in group order: each pair's two words, unpacked lane
// by lane, hold the 8-byte groups in split order.
template <bool LumaLow>
inline void storeGroupWordsPairs(uint8_t* d, ptrdiff_t n, U16 ev, U16 od, I16 c1, I16 c2) {
    U16 lo, hi;
    v::unpackWords(packedWord<LumaLow>(ev, c1), packedWord<LumaLow>(od, c2), lo, hi);
    lo = v::reinterpret<U16>(v::fromSplitOrder(v::reinterpret<U8>(lo)));
    hi = v::reinterpret<U16>(v::fromSplitOrder(v::reinterpret<U8>(hi)));
    constexpr ptrdiff_t H = U16::lanes;
    v::storeN(d, lo, n < H ? n : H);
    if (n > H) v::storeN(d + 2 * H, hi, n - H);
}
// Bytes of n pixels from the luma of their even and odd pixels.
inline void storePairsBytes(uint8_t* d, ptrdiff_t n, U16 ev, U16 od) {
    v::storeN(d, v::reinterpret<U8>(v::bitOr(ev, v::shl<8>(od))), n);
}
// The same from pixels in group order.
inline void storeGroupPairsBytes(uint8_t* d, ptrdiff_t n, U16 ev, U16 od) {
    v::storeN(d, v::groupsToNatural(v::reinterpret<U8>(v::bitOr(ev, v::shl<8>(od)))), n);
}
// The chroma of `pairs` pairs in group order to two planes.
inline void storeGroupTwoPlanes(uint8_t* cb, uint8_t* cr, ptrdiff_t pairs, I16 b, I16 r) {
    const U8 both = v::groupPairsToHalves(b, r);
    if (pairs == I16::lanes) {
        v::storeLowHalf(cb, both);
        v::storeHighHalf(cr, both);
    } else {
        alignas(64) uint8_t t[U8::lanes];
        v::store(t, both);
        std::memcpy(cb, t, size_t(pairs));
        std::memcpy(cr, t + U8::lanes / 2, size_t(pairs));
    }
}
// Interleaved pairs in group order (as storePairBytes).
inline void storeGroupPairBytes(uint8_t* d, ptrdiff_t pairs, I16 c1, I16 c2) {
    v::storeN(d, v::reinterpret<U16>(v::groupsToNatural(v::reinterpret<U8>(v::bitOr(c1, v::shl<8>(c2))))), pairs);
}
// The chroma of `pairs` pairs to two planes; a whole vector of pairs goes
// out as one narrowing and two half-vector stores.
inline void storeTwoPlanes(uint8_t* cb, uint8_t* cr, ptrdiff_t pairs, I16 b, I16 r) {
    if (pairs == I16::lanes) {
        const U8 both = v::narrowSat<U8>(b, r);
        v::storeLowHalf(cb, both);
        v::storeHighHalf(cr, both);
    } else {
        v::storeN(cb, v::narrowSat<U8>(b, b), pairs);
        v::storeN(cr, v::narrowSat<U8>(r, r), pairs);
    }
}

// Bytes of n/2 pairs from one vector.
inline void storeHalfBytes(uint8_t* d, ptrdiff_t pairs, I16 c) { v::storeN(d, v::narrowSat<U8>(c, c), pairs); }
// Interleaved pairs c1[i], c2[i] (the Cb, Cr plane of 4:2:0).
// Both lie in 0..255, so the pair is the 16-bit word c1 | c2 << 8.
inline void storePairBytes(uint8_t* d, ptrdiff_t pairs, I16 c1, I16 c2) {
    v::storeN(d, v::reinterpret<U16>(v::bitOr(c1, v::shl<8>(c2))), pairs);
}

}  // namespace vek::sub::vx
#endif
