// Moves of the full-resolution luma-chroma conversions that the vector layer
// does not hold, written on its portable 16-byte-lane primitives (AVX2 and
// AVX-512).  Included after vec.h.
//
// AC4 words: I16::lanes four-byte pixels (two vectors of U32::lanes pixels,
// a and b) as their first three samples in 16-bit lanes.  The lanes are in
// quad order: 16-byte lane L of a channel vector holds pixels 4L .. 4L+3 of a,
// then pixels 4L .. 4L+3 of b.  The store takes the same order back, so a
// per-pixel form between the two needs no lane-crossing permute either way.
#pragma once

#include <cstring>

#include "vec.h"

#if VEK_VEC
namespace vek::v {

namespace detail {
// Shuffle of a lane of four pixels: samples c0 and c1 (c0 alone in both
// halves for c1 < 0) as 16-bit lanes, the sample in the low byte (Shift 0)
// or the high byte (Shift 8), the other byte zero.
template <int Shift>
constexpr Bytes16 ac4Words(int c0, int c1) {
    Bytes16 m{};
    for (int i = 0; i < 8; ++i) {
        const int c = i < 4 || c1 < 0 ? c0 : c1;
        const uint8_t src = static_cast<uint8_t>(4 * (i % 4) + c);
        m[2 * i] = Shift == 0 ? src : 0x80;
        m[2 * i + 1] = Shift == 0 ? 0x80 : src;
    }
    return m;
}
template <int Shift>
struct Ac4Tables {
    static constexpr Bytes16 c01 = ac4Words<Shift>(0, 1);
    static constexpr Bytes16 c2 = ac4Words<Shift>(2, -1);
};
}  // namespace detail

namespace detail {
// Deinterleave of three channels straight into 16-bit lanes: word i of half
// h of channel c takes, in its high byte, local byte (3 (8h + i) + c) mod 16
// of the blended lane (the byte gather3 gives as output byte 8h + i).
constexpr Bytes16 gather3Shifted(int c, int h) {
    Bytes16 m{};
    for (int i = 0; i < 8; ++i) {
        m[2 * i] = 0x80;
        m[2 * i + 1] = static_cast<uint8_t>((3 * (8 * h + i) + c) % 16);
    }
    return m;
}
struct C3ShiftedTables {
    static constexpr Bytes16 g[3][2] = {{gather3Shifted(0, 0), gather3Shifted(0, 1)},
                                        {gather3Shifted(1, 0), gather3Shifted(1, 1)},
                                        {gather3Shifted(2, 0), gather3Shifted(2, 1)}};
};
}  // namespace detail

// Pixels 0 .. n-1 (0 <= n <= U8::lanes) of a row of three-byte pixels at p:
// channel k times 256 in 16-bit lanes, in pair order (what widenPairShifted
// gives of the deinterleaved bytes): lo[k] holds the first eight pixels of
// each 16-byte lane, hi[k] the last eight.  Lanes past n are zero; no byte
// past the n pixels is read.  One shuffle a half takes the place of the
// byte gather and the widening unpack.
inline void loadC3PairShifted(const void* p, ptrdiff_t n, U16 lo[3], U16 hi[3]) {
    using detail::RawI;
    constexpr ptrdiff_t L = U8::lanes;
    const auto* s = static_cast<const uint8_t*>(p);
    const ptrdiff_t total = 3 * n;
    RawI in[3], t[3];
    for (int i = 0; i < 3; ++i) {
        const ptrdiff_t m = total - i * L;
        in[i] = (m >= L ? load<U8>(s + i * L) : loadN<U8>(s + i * L, m > 0 ? m : 0)).raw;
    }
    detail::gatherChunks<3>(in, t);
    using Tb = detail::Tables<1, 0>;
    constexpr int nb = 16;
    const RawI m[3] = {detail::lanes16(Tb::class0), detail::lanes16(Tb::class1), detail::lanes16(Tb::class2)};
    const RawI x[3] = {
        detail::blendBytes(detail::blendBytes(t[0], t[1], detail::class3<0 - nb>(m)), t[2], detail::class3<0 - 2 * nb>(m)),
        detail::blendBytes(detail::blendBytes(t[0], t[1], detail::class3<1 - nb>(m)), t[2], detail::class3<1 - 2 * nb>(m)),
        detail::blendBytes(detail::blendBytes(t[0], t[1], detail::class3<2 - nb>(m)), t[2], detail::class3<2 - 2 * nb>(m))};
    using G = detail::C3ShiftedTables;
    for (int c = 0; c < 3; ++c) {
        lo[c] = U16{detail::shuffle(x[c], detail::lanes16(G::g[c][0]))};
        hi[c] = U16{detail::shuffle(x[c], detail::lanes16(G::g[c][1]))};
    }
}

// floor((a * ka + b * kb) / 2^16) of each pair of 16-bit lanes, the sum of
// products exact in 32 bits; the result must fit 16 bits.  One pair
// multiply-add per half, no lane crossing.
inline I16 mulhiSum(I16 a, int16_t ka, I16 b, int16_t kb) {
    const I16 k = reinterpret<I16>(set1<I32>(int32_t(uint32_t(uint16_t(kb)) << 16 | uint16_t(ka))));
    const I32 lo = shr<16>(madd(I16{detail::unpackLo<2>(a.raw, b.raw)}, k));
    const I32 hi = shr<16>(madd(I16{detail::unpackHi<2>(a.raw, b.raw)}, k));
#if VEK_VEC_AVX512
    return I16{_mm512_packs_epi32(lo.raw, hi.raw)};
#else
    return I16{_mm256_packs_epi32(lo.raw, hi.raw)};
#endif
}

// Pixels 0 .. n-1 (0 <= n <= I16::lanes) of an AC4 row at p: channel k of
// pixel i, times 2^Shift, in c[k] (quad order; lanes past n are zero).  No
// byte past the n pixels is read.
template <int Shift>
inline void loadAC4Words(const void* p, ptrdiff_t n, I16 c[3]) {
    static_assert(Shift == 0 || Shift == 8);
    constexpr ptrdiff_t L = U32::lanes;
    const auto* s = static_cast<const uint8_t*>(p);
    const U8 a = n >= L ? load<U8>(s) : reinterpret<U8>(loadN<U32>(s, n));
    const U8 b = n >= 2 * L ? load<U8>(s + 4 * L) : reinterpret<U8>(loadN<U32>(s + 4 * L, n > L ? n - L : 0));
    using Tb = detail::Ac4Tables<Shift>;
    const U8 i01 = broadcastLanes<U8>(Tb::c01.data()), i2 = broadcastLanes<U8>(Tb::c2.data());
    const U8 a01 = shuffleBytes(a, i01), b01 = shuffleBytes(b, i01);
    const U8 a2 = shuffleBytes(a, i2), b2 = shuffleBytes(b, i2);
    c[0] = I16{detail::unpackLo<8>(a01.raw, b01.raw)};
    c[1] = I16{detail::unpackHi<8>(a01.raw, b01.raw)};
    c[2] = I16{detail::unpackLo<8>(a2.raw, b2.raw)};
}

#if VEK_VEC_AVX2
namespace detail {
inline uint64_t qword0(__m128i x) { return uint64_t(_mm_cvtsi128_si64(x)); }
inline uint64_t qword1(__m128i x) { return uint64_t(_mm_extract_epi64(x, 1)); }
}  // namespace detail
#endif

// Bytes 0..2 of the U32::lanes AC4 pixels in px (one per 32-bit lane) into
// the first n (0 <= n <= U32::lanes) pixels at p; the fourth byte of every
// pixel and every byte past the n pixels are never written.
inline void storeAC4Pixels(void* p, ptrdiff_t n, U32 px) {
    const U8 b = reinterpret<U8>(px);
    if (n >= U32::lanes) return storeThreeOfFour(p, b);
    storeSelected(p, b, fromBits<U8>(0x7777777777777777ull) & firstN<U8>(4 * n));
}

// The inverse of loadAC4Words: channel k of pixel i (quad order, each in
// 0..255) into bytes 0..2 of pixels 0 .. n-1 at p.  The fourth byte of every
// pixel and every byte past the n pixels are never written.
inline void storeAC4Words(void* p, ptrdiff_t n, const I16 c[3]) {
    constexpr ptrdiff_t L = U32::lanes;
    auto* d = static_cast<uint8_t*>(p);
    const I16 c01 = c[0] | shl<8>(c[1]);
#if VEK_VEC_AVX2
    if (n >= 2 * L) {
        // Quad order: qword 0 of 16-byte lane L holds pixels 4L .. 4L+3, qword
        // 1 pixels L::lanes + 4L .. (the second vector's).  Channel 2 is
        // stored from its own words, whose high bytes are zero.
        const __m128i a0 = _mm256_castsi256_si128(c01.raw), a1 = _mm256_extracti128_si256(c01.raw, 1);
        const __m128i b0 = _mm256_castsi256_si128(c[2].raw), b1 = _mm256_extracti128_si256(c[2].raw, 1);
        detail::storeFourAC4(d, detail::qword0(a0), detail::qword0(b0));
        detail::storeFourAC4(d + 16, detail::qword0(a1), detail::qword0(b1));
        detail::storeFourAC4(d + 32, detail::qword1(a0), detail::qword1(b0));
        detail::storeFourAC4(d + 48, detail::qword1(a1), detail::qword1(b1));
        return;
    }
#endif
    const U32 a = reinterpret<U32>(I16{detail::unpackLo<2>(c01.raw, c[2].raw)});
    const U32 b = reinterpret<U32>(I16{detail::unpackHi<2>(c01.raw, c[2].raw)});
    storeAC4Pixels(d, n < L ? n : L, a);
    if (n > L) storeAC4Pixels(d + 4 * L, n - L, b);
}

}  // namespace vek::v
#endif
