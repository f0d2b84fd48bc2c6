// Operations of the subsampled encoders and decoders that the vector layer
// does not hold, written on its backend types (AVX2 and AVX-512).  Included
// after vec.h.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>

#include "vec.h"

#if VEK_VEC
namespace vek::v {

// The first (storeLowHalf) or last (storeHighHalf) lanes/2 bytes of a byte
// vector, written at p as one store; no other byte is touched.
#if VEK_VEC_AVX512
inline void storeLowHalf(void* p, U8 a) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), _mm512_castsi512_si256(a.raw));
}
inline void storeHighHalf(void* p, U8 a) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), _mm512_extracti64x4_epi64(a.raw, 1));
}
// The lanes of cur moved up by one: lane 0 takes the last lane of prev, lane
// i the lane i-1 of cur.
inline I16 shiftUpOne(I16 prev, I16 cur) {
    alignas(64) static constexpr int16_t idx[32] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                                    42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                                    53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
    return I16{_mm512_permutex2var_epi16(prev.raw, _mm512_load_si512(idx), cur.raw)};
}
#else
inline I16 shiftUpOne(I16 prev, I16 cur) {
    const __m256i t = _mm256_permute2x128_si256(prev.raw, cur.raw, 0x21);
    return I16{_mm256_alignr_epi8(cur.raw, t, 14)};
}
inline void storeLowHalf(void* p, U8 a) { _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(a.raw)); }
inline void storeHighHalf(void* p, U8 a) {
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_extracti128_si256(a.raw, 1));
}
#endif

// Signed 16-bit lanes saturated to bytes and interleaved: byte 2i is ev[i],
// byte 2i+1 is od[i].
#if VEK_VEC_AVX512
inline U8 narrowEvenOdd(I16 ev, I16 od) {
    const __m512i order = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
    return U8{_mm512_shuffle_epi8(_mm512_packus_epi16(ev.raw, od.raw), order)};
}
#else
inline U8 narrowEvenOdd(I16 ev, I16 od) {
    const __m256i order = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                                           11, 4, 12, 5, 13, 6, 14, 7, 15);
    return U8{_mm256_shuffle_epi8(_mm256_packus_epi16(ev.raw, od.raw), order)};
}
#endif

// Split order of the pixels of a byte vector: 16-byte lane k holds pixels
// 8k .. 8k+7 and then lanes/2 + 8k .. lanes/2 + 8k+7.  A decoder that keeps
// its pixels in this order from load to store needs no lane-crossing permute
// between four-channel bytes and memory.
//
// fromSplitOrder: split order to natural order.
#if VEK_VEC_AVX512
inline U8 fromSplitOrder(U8 a) {
    return U8{_mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), a.raw)};
}
#else
inline U8 fromSplitOrder(U8 a) { return U8{_mm256_permute4x64_epi64(a.raw, 0xD8)}; }
#endif


// 16-bit lanes of a and b, each below 256, narrowed lane by lane: 16-byte
// lane k holds lane k of a, then lane k of b (pixels of two vectors of words
// come out in split order).
#if VEK_VEC_AVX512
inline U8 packLanes(U16 a, U16 b) { return U8{_mm512_packus_epi16(a.raw, b.raw)}; }
#else
inline U8 packLanes(U16 a, U16 b) { return U8{_mm256_packus_epi16(a.raw, b.raw)}; }
#endif

// The 16-bit lanes of a and b interleaved lane by lane: lo takes the low
// halves of each 16-byte lane, hi the high halves.
#if VEK_VEC_AVX512
inline void unpackWords(U16 a, U16 b, U16& lo, U16& hi) {
    lo = U16{_mm512_unpacklo_epi16(a.raw, b.raw)};
    hi = U16{_mm512_unpackhi_epi16(a.raw, b.raw)};
}
#else
inline void unpackWords(U16 a, U16 b, U16& lo, U16& hi) {
    lo = U16{_mm256_unpacklo_epi16(a.raw, b.raw)};
    hi = U16{_mm256_unpackhi_epi16(a.raw, b.raw)};
}
#endif

// Lane k of lo: the low 8 bytes of lane k of a, then those of b; of hi: the
// high 8 bytes.
#if VEK_VEC_AVX512
inline void unpackQwords(U8 a, U8 b, U8& lo, U8& hi) {
    lo = U8{_mm512_unpacklo_epi64(a.raw, b.raw)};
    hi = U8{_mm512_unpackhi_epi64(a.raw, b.raw)};
}
#else
inline void unpackQwords(U8 a, U8 b, U8& lo, U8& hi) {
    lo = U8{_mm256_unpacklo_epi64(a.raw, b.raw)};
    hi = U8{_mm256_unpackhi_epi64(a.raw, b.raw)};
}
#endif

// n (0 < n <= lanes) pixels of four channels in split order, interleaved
// (c[0] first) at p: in-lane unpacks give the 16-byte pieces of the row,
// which 128-bit lane permutes gather into whole vectors, one store per
// vector (half as many stores as 16-byte pieces, so that a row from memory
// keeps twice the bytes in flight); a part vector goes through a stack
// buffer, so no byte past the n pixels is written.
[[gnu::always_inline]] inline void storeSplit4(uint8_t* p, ptrdiff_t n, const U8 c[4]) {
    constexpr ptrdiff_t L = U8::lanes;
    alignas(64) uint8_t bounce[4 * L];
    uint8_t* d = n == L ? p : bounce;
#if VEK_VEC_AVX512
    const __m512i a0 = _mm512_unpacklo_epi8(c[0].raw, c[1].raw), a1 = _mm512_unpackhi_epi8(c[0].raw, c[1].raw);
    const __m512i b0 = _mm512_unpacklo_epi8(c[2].raw, c[3].raw), b1 = _mm512_unpackhi_epi8(c[2].raw, c[3].raw);
    const __m512i t[4] = {_mm512_unpacklo_epi16(a0, b0), _mm512_unpackhi_epi16(a0, b0),
                          _mm512_unpacklo_epi16(a1, b1), _mm512_unpackhi_epi16(a1, b1)};
    // Lane k of t[j] holds pixels 8k + 4j .. 8k + 4j + 3 (j < 2) of the first
    // half, of the second half for j >= 2: the lanes of t[0] and t[1]
    // alternate in memory, and so do those of t[2] and t[3].
    const __m512i lo = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    _mm512_storeu_si512(d, _mm512_permutex2var_epi64(t[0], lo, t[1]));
    _mm512_storeu_si512(d + 64, _mm512_permutex2var_epi64(t[0], hi, t[1]));
    _mm512_storeu_si512(d + 128, _mm512_permutex2var_epi64(t[2], lo, t[3]));
    _mm512_storeu_si512(d + 192, _mm512_permutex2var_epi64(t[2], hi, t[3]));
#else
    const __m256i a0 = _mm256_unpacklo_epi8(c[0].raw, c[1].raw), a1 = _mm256_unpackhi_epi8(c[0].raw, c[1].raw);
    const __m256i b0 = _mm256_unpacklo_epi8(c[2].raw, c[3].raw), b1 = _mm256_unpackhi_epi8(c[2].raw, c[3].raw);
    const __m256i t[4] = {_mm256_unpacklo_epi16(a0, b0), _mm256_unpackhi_epi16(a0, b0),
                          _mm256_unpacklo_epi16(a1, b1), _mm256_unpackhi_epi16(a1, b1)};
    // Lane k of t[j] holds pixels 8k + 4j .. 8k + 4j + 3 (j < 2), and the
    // same of the second half (j >= 2).
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_permute2x128_si256(t[0], t[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), _mm256_permute2x128_si256(t[0], t[1], 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 64), _mm256_permute2x128_si256(t[2], t[3], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 96), _mm256_permute2x128_si256(t[2], t[3], 0x31));
#endif
    if (n < L) std::memcpy(p, bounce, size_t(4 * n));
}

// Group order of the pixels of a byte vector: pixels in groups of four, one
// per 32-bit lane; dword k of 16-byte lane l holds group k * (lanes / 16) + l.
// Pairs of pixels stay whole, so the pair forms of the encoders run on it
// unchanged.
//
// loadGroups4: channels 0, 1, 2 of n (0 <= n <= lanes) four-byte pixels at p,
// in group order, lanes past n zero; no byte past the n pixels is read.  Each
// source vector is shuffled lane by lane so that channel c of vector k sits
// in dword (c + k) mod 4, then dword blends gather a channel from the four
// vectors and one dword rotation puts it in group order: no lane-crossing
// permute.
namespace detail {
// Bpp-byte pixels starting at byte `base` of a lane; a fourth channel of
// three-byte pixels is zero.
constexpr std::array<uint8_t, 16> rotatedChannels(int k, int bpp, int base) {
    std::array<uint8_t, 16> m{};
    for (int d = 0; d < 4; ++d)
        for (int i = 0; i < 4; ++i) {
            const int c = (d - k) & 3;
            m[4 * d + i] = c < bpp ? uint8_t(base + bpp * i + c) : uint8_t(0x80);
        }
    return m;
}
template <int K, int Bpp, int Base>
struct RotatedChannels {
    alignas(16) static constexpr std::array<uint8_t, 16> mask = rotatedChannels(K, Bpp, Base);
};
// Dword blend masks: vector k supplies dword (c + k) mod 4 of every lane.
constexpr int blendBits(int c, int k, int lanes128) {
    int bits = 0;
    for (int l = 0; l < lanes128; ++l) bits |= 1 << (4 * l + ((c + k) & 3));
    return bits;
}
}  // namespace detail

#if VEK_VEC_AVX512
using GroupRaw = __m512i;
inline GroupRaw shuffleLanes(GroupRaw a, const std::array<uint8_t, 16>& m) {
    return _mm512_shuffle_epi8(a, _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(m.data()))));
}
[[gnu::always_inline]] inline void gatherGroups(const GroupRaw v[4], U8& c0, U8& c1, U8& c2) {
    auto gather = [&](auto c) {
        constexpr int C = decltype(c)::value;
        __m512i x = v[0];
        x = _mm512_mask_blend_epi32(__mmask16(detail::blendBits(C, 1, 4)), x, v[1]);
        x = _mm512_mask_blend_epi32(__mmask16(detail::blendBits(C, 2, 4)), x, v[2]);
        x = _mm512_mask_blend_epi32(__mmask16(detail::blendBits(C, 3, 4)), x, v[3]);
        return x;
    };
    c0 = U8{gather(std::integral_constant<int, 0>{})};
    // Dwords 1, 2, 3, 0 and 2, 3, 0, 1 of every lane.
    alignas(16) static constexpr uint8_t rot1[16] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3};
    alignas(16) static constexpr uint8_t rot2[16] = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
    auto rotate = [](__m512i x, const uint8_t* m) {
        return _mm512_shuffle_epi8(x, _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(m))));
    };
    c1 = U8{rotate(gather(std::integral_constant<int, 1>{}), rot1)};
    c2 = U8{rotate(gather(std::integral_constant<int, 2>{}), rot2)};
}
// Sixteen three-byte pixels at p (48 bytes, no more read), four to a lane,
// lane l starting at byte 12l.
inline GroupRaw loadThreeByteGroups(const uint8_t* p) {
    const __m512i d = _mm512_maskz_loadu_epi32(__mmask16(0x0FFF), p);
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12), d);
}
#else
using GroupRaw = __m256i;
inline GroupRaw shuffleLanes(GroupRaw a, const std::array<uint8_t, 16>& m) {
    return _mm256_shuffle_epi8(a, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m.data()))));
}
[[gnu::always_inline]] inline void gatherGroups(const GroupRaw v[4], U8& c0, U8& c1, U8& c2) {
    auto gather = [&](auto c) {
        constexpr int C = decltype(c)::value;
        __m256i x = v[0];
        x = _mm256_blend_epi32(x, v[1], detail::blendBits(C, 1, 2));
        x = _mm256_blend_epi32(x, v[2], detail::blendBits(C, 2, 2));
        x = _mm256_blend_epi32(x, v[3], detail::blendBits(C, 3, 2));
        return x;
    };
    c0 = U8{gather(std::integral_constant<int, 0>{})};
    c1 = U8{_mm256_shuffle_epi32(gather(std::integral_constant<int, 1>{}), _MM_SHUFFLE(0, 3, 2, 1))};
    c2 = U8{_mm256_shuffle_epi32(gather(std::integral_constant<int, 2>{}), _MM_SHUFFLE(1, 0, 3, 2))};
}
// Lane 0 shuffled by m0, lane 1 by m.
inline GroupRaw shuffleLanes(GroupRaw a, const std::array<uint8_t, 16>& m0, const std::array<uint8_t, 16>& m) {
    return _mm256_shuffle_epi8(
        a, _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m0.data()))),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(m.data())), 1));
}
// Eight three-byte pixels at p (24 bytes, no more read): lane 0 holds bytes
// 0..15, lane 1 bytes 8..23, so its four pixels start at byte 4.
inline GroupRaw loadThreeByteGroups(const uint8_t* p) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 1);
}
#endif
// Where lane l > 0 of loadThreeByteGroups starts its pixels.
constexpr int kThreeByteLaneBase = VEK_VEC_AVX512 ? 0 : 4;

[[gnu::always_inline]] inline void loadGroups4(const uint8_t* p, ptrdiff_t n, U8& c0, U8& c1, U8& c2) {
    constexpr ptrdiff_t L = U8::lanes;
    GroupRaw v[4];
    auto one = [&](auto k) {
        constexpr int K = decltype(k)::value;
        const ptrdiff_t m = 4 * n - K * L;
        const U8 raw = m >= L ? load<U8>(p + K * L) : loadN<U8>(p + K * L, m > 0 ? m : 0);
        v[K] = shuffleLanes(raw.raw, detail::RotatedChannels<K, 4, 0>::mask);
    };
    one(std::integral_constant<int, 0>{});
    one(std::integral_constant<int, 1>{});
    one(std::integral_constant<int, 2>{});
    one(std::integral_constant<int, 3>{});
    gatherGroups(v, c0, c1, c2);
}

// The same for n three-byte pixels: each lane gets its four pixels by a load
// that stays inside the vector's 3*lanes/4 bytes, and one byte shuffle.
[[gnu::always_inline]] inline void loadGroups3(const uint8_t* p, ptrdiff_t n, U8& c0, U8& c1, U8& c2) {
    constexpr ptrdiff_t L = U8::lanes, B = 3 * L / 4;
    alignas(64) uint8_t bounce[3 * L] = {};
    if (n < L) {
        std::memcpy(bounce, p, size_t(3 * n));
        p = bounce;
    }
    GroupRaw v[4];
    auto one = [&](auto k) {
        constexpr int K = decltype(k)::value;
        // Lane 0 starts at byte 0; the other lanes at kThreeByteLaneBase.
        alignas(16) static constexpr std::array<uint8_t, 16> lane0 = detail::rotatedChannels(K, 3, 0);
#if VEK_VEC_AVX512
        v[K] = shuffleLanes(loadThreeByteGroups(p + K * B), lane0);
#else
        alignas(16) static constexpr std::array<uint8_t, 16> rest = detail::rotatedChannels(K, 3, kThreeByteLaneBase);
        v[K] = shuffleLanes(loadThreeByteGroups(p + K * B), lane0, rest);
#endif
    };
    one(std::integral_constant<int, 0>{});
    one(std::integral_constant<int, 1>{});
    one(std::integral_constant<int, 2>{});
    one(std::integral_constant<int, 3>{});
    gatherGroups(v, c0, c1, c2);
}

// Four-pixel group sums (32-bit lanes in group order, each below 32768) as
// 16-bit lanes, packed within each 128-bit block and left in that order: the
// chroma computed on them goes out through storeGroupQuads.
inline I16 narrowGroups(I32 a) {
#if VEK_VEC_AVX512
    return I16{_mm512_packs_epi32(a.raw, a.raw)};
#else
    return I16{_mm256_packs_epi32(a.raw, a.raw)};
#endif
}

// Two vectors of such sums, a then b, in one vector of 16-bit lanes: per
// 128-bit block the four groups of a, then the four of b.  Their chroma goes
// out through storeGroupQuadPairs.
inline I16 narrowGroupPairs(I32 a, I32 b) {
#if VEK_VEC_AVX512
    return I16{_mm512_packs_epi32(a.raw, b.raw)};
#else
    return I16{_mm256_packs_epi32(a.raw, b.raw)};
#endif
}

#if VEK_VEC_AVX512
// The 4:1:1 chroma of 2 * I32::lanes groups (lanes from narrowGroupPairs,
// values 0..255) to the planes cb and cr in natural order: one dword permute
// gathers the bytes of b into the low half and those of r into the high
// half, each 16 bytes a 4x4 transpose of natural order that one byte
// shuffle undoes; two half-vector stores.
inline void storeGroupQuadPairs(uint8_t* cb, uint8_t* cr, I16 b, I16 r) {
    const __m512i x = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15),
                                               _mm512_packus_epi16(b.raw, r.raw));
    const __m512i y = _mm512_shuffle_epi8(
        x, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb), _mm512_castsi512_si256(y));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr), _mm512_extracti64x4_epi64(y, 1));
}
// Dwords from group order to natural order.
inline U8 groupsToNatural(U8 a) {
    return U8{_mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), a.raw)};
}
// The 16-bit lanes of b and of r (pairs in group order, each value 0..255) as
// bytes in natural order: those of b in the low half, of r in the high half.
inline U8 groupPairsToHalves(I16 b, I16 r) {
    alignas(64) static constexpr int16_t idx[32] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27,
                                                    4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31};
    return U8{_mm512_permutexvar_epi16(_mm512_load_si512(idx), _mm512_packus_epi16(b.raw, r.raw))};
}
// The 4:1:1 chroma of `groups` groups (lanes from narrowGroups, values
// 0..255) to the planes cb and cr in natural order: one dword permute puts
// the bytes of b in the first 16 bytes and those of r in the next 16, each
// as a 4x4 transpose of natural order that one byte shuffle undoes.
inline void storeGroupQuads(uint8_t* cb, uint8_t* cr, ptrdiff_t groups, I16 b, I16 r) {
    const __m512i x = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 2, 6, 10, 14, 0, 4, 8, 12, 2, 6, 10, 14),
                                               _mm512_packus_epi16(b.raw, r.raw));
    const __m512i y = _mm512_shuffle_epi8(
        x, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15)));
    const __m128i lo = _mm512_castsi512_si128(y), hi = _mm512_extracti32x4_epi32(y, 1);
    if (groups == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), hi);
    } else {
        alignas(16) uint8_t t[32];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 16), hi);
        std::memcpy(cb, t, size_t(groups));
        std::memcpy(cr, t + 16, size_t(groups));
    }
}
#else
// The same on 256-bit vectors: the bytes of b in the first 8 bytes, of r in
// the next 8, each as even groups then odd groups.
inline void storeGroupQuads(uint8_t* cb, uint8_t* cr, ptrdiff_t groups, I16 b, I16 r) {
    const __m256i x = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(b.raw, r.raw), _mm256_setr_epi32(0, 4, 2, 6, 0, 4, 2, 6));
    const __m128i y = _mm_shuffle_epi8(_mm256_castsi256_si128(x),
                                       _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    if (groups == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb), y);
        _mm_storeh_pd(reinterpret_cast<double*>(cr), _mm_castsi128_pd(y));
    } else {
        alignas(16) uint8_t t[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t), y);
        std::memcpy(cb, t, size_t(groups));
        std::memcpy(cr, t + 8, size_t(groups));
    }
}
// The same on 256-bit vectors: each 8 bytes of a half hold even groups
// then odd groups.
inline void storeGroupQuadPairs(uint8_t* cb, uint8_t* cr, I16 b, I16 r) {
    const __m256i x =
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(b.raw, r.raw), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m256i y = _mm256_shuffle_epi8(x, _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                                              4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), _mm256_castsi256_si128(y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), _mm256_extracti128_si256(y, 1));
}
inline U8 groupsToNatural(U8 a) {
    return U8{_mm256_permutevar8x32_epi32(a.raw, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7))};
}
inline U8 groupPairsToHalves(I16 b, I16 r) {
    const __m256i x = _mm256_permute4x64_epi64(_mm256_packus_epi16(b.raw, r.raw), 0xD8);
    return U8{_mm256_shuffle_epi8(x, _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8,
                                                      9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15))};
}
#endif

}  // namespace vek::v
#endif
