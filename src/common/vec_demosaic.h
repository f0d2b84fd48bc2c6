// Operations of the demosaicing kernels that the vector layer does not hold,
// written on its backend types (AVX2 and AVX-512).  Included after vec.h.
#pragma once

#include "vec.h"

#if VEK_VEC
namespace vek::v {

// Values read from memory after this point are read again rather than kept
// in registers from before it (a compiler barrier; no instruction).
inline void rereadMemory() { asm volatile("" ::: "memory"); }

// 16-bit lanes in pair order: lo and hi take the lanes of a and b
// alternately (a0 b0 a1 b1 ...), the first and the second half of each
// 16-byte lane, so that madd of a pair vector gives 32-bit lanes in pair
// order and only narrowPair32 below restores the natural order (no lane
// crossing either way).
inline void zipPair16(I16 a, I16 b, I16& lo, I16& hi) {
    lo = I16{detail::unpackLo<2>(a.raw, b.raw)};
    hi = I16{detail::unpackHi<2>(a.raw, b.raw)};
}
// 16-bit lanes zero-extended to 32 bits in pair order (lo: the first half of
// each 16-byte lane, hi: the second); narrowPair32U restores the order.
inline void widenPair16(U16 a, I32& lo, I32& hi) {
    lo = I32{detail::unpackLo<2>(a.raw, zero<U16>().raw)};
    hi = I32{detail::unpackHi<2>(a.raw, zero<U16>().raw)};
}
// The same, sign-extended.
inline void widenPair16(I16 a, I32& lo, I32& hi) {
    const I16 sign = shr<15>(a);
    lo = I32{detail::unpackLo<2>(a.raw, sign.raw)};
    hi = I32{detail::unpackHi<2>(a.raw, sign.raw)};
}

#if VEK_VEC_AVX512
// The inverse of the pair order: 32-bit lanes saturated to signed (narrowPair32)
// or unsigned (narrowPair32U) 16 bits, in natural order.
inline I16 narrowPair32(I32 lo, I32 hi) { return I16{_mm512_packs_epi32(lo.raw, hi.raw)}; }
inline U16 narrowPair32U(I32 lo, I32 hi) { return U16{_mm512_packus_epi32(lo.raw, hi.raw)}; }
// The lanes of a where m is set, zero elsewhere (16- and 32-bit lanes).
template <class V>
inline V keepOrZero(Mask<V> m, V a) {
    if constexpr (sizeof(typename V::Lane) == 2)
        return V{_mm512_maskz_mov_epi16(m.raw, a.raw)};
    else
        return V{_mm512_maskz_mov_epi32(m.raw, a.raw)};
}
// a + b in the lanes where m is set, a elsewhere (16- and 32-bit lanes).
template <class V>
inline V addWhere(Mask<V> m, V a, V b) {
    if constexpr (sizeof(typename V::Lane) == 2)
        return V{_mm512_mask_add_epi16(a.raw, m.raw, a.raw, b.raw)};
    else
        return V{_mm512_mask_add_epi32(a.raw, m.raw, a.raw, b.raw)};
}
// a + 1 in the lanes where m is set, a elsewhere.
template <class V>
inline V countWhere(Mask<V> m, V a) {
    return addWhere(m, a, set1<V>(1));
}
// The word table[c - 1] in each lane, for lanes c from 1 to 8.
inline I16 lookupCount16(const int16_t (&table)[8], I16 c) {
    const __m512i t = _mm512_broadcast_i64x4(_mm256_setr_epi16(0, table[0], table[1], table[2], table[3], table[4],
                                                                table[5], table[6], table[7], 0, 0, 0, 0, 0, 0, 0));
    return I16{_mm512_permutexvar_epi16(c.raw, t)};
}
#else
// 2 * I16::lanes AC4 pixels at d, the even ones from the lanes of bgEven and
// rEven, the odd ones from bgOdd and rOdd: each bg lane holds a pixel's bytes
// 0..1, each r lane its byte 2 in the low byte.  Bytes 3 are never written.
// The words of both go to pixel order in each 16-byte lane by one unpack,
// and each qword of four pixels to its place from a general register.
inline void storeWordsAC4(uint8_t* d, I16 bgEven, I16 bgOdd, I16 rEven, I16 rOdd) {
    const __m256i w[2] = {detail::unpackLo<2>(bgEven.raw, bgOdd.raw), detail::unpackHi<2>(bgEven.raw, bgOdd.raw)};
    const __m256i r[2] = {detail::unpackLo<2>(rEven.raw, rOdd.raw), detail::unpackHi<2>(rEven.raw, rOdd.raw)};
    for (int k = 0; k < 2; ++k) {
        // Pixels 8k .. 8k + 7 in the low 16-byte lane, 16 + 8k .. 23 + 8k in
        // the high one.
        const __m128i w0 = _mm256_castsi256_si128(w[k]), w1 = _mm256_extracti128_si256(w[k], 1);
        const __m128i r0 = _mm256_castsi256_si128(r[k]), r1 = _mm256_extracti128_si256(r[k], 1);
        uint8_t* p = d + 32 * k;
        detail::storeFourAC4(p, uint64_t(_mm_cvtsi128_si64(w0)), uint64_t(_mm_cvtsi128_si64(r0)));
        detail::storeFourAC4(p + 16, uint64_t(_mm_extract_epi64(w0, 1)), uint64_t(_mm_extract_epi64(r0, 1)));
        detail::storeFourAC4(p + 64, uint64_t(_mm_cvtsi128_si64(w1)), uint64_t(_mm_cvtsi128_si64(r1)));
        detail::storeFourAC4(p + 80, uint64_t(_mm_extract_epi64(w1, 1)), uint64_t(_mm_extract_epi64(r1, 1)));
    }
}
inline I16 narrowPair32(I32 lo, I32 hi) { return I16{_mm256_packs_epi32(lo.raw, hi.raw)}; }
inline U16 narrowPair32U(I32 lo, I32 hi) { return U16{_mm256_packus_epi32(lo.raw, hi.raw)}; }
template <class V>
inline V keepOrZero(Mask<V> m, V a) {
    return V{_mm256_and_si256(m.raw, a.raw)};
}
template <class V>
inline V addWhere(Mask<V> m, V a, V b) {
    return a + keepOrZero(m, b);
}
// A set lane of m is all ones: minus one.
template <class V>
inline V countWhere(Mask<V> m, V a) {
    return a - V{m.raw};
}
// The word table[c - 1] in each lane, for lanes c from 1 to 8: one byte
// shuffle, the low bytes of the table first, then the high ones.
inline I16 lookupCount16(const int16_t (&table)[8], I16 c) {
    alignas(16) uint8_t bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uint8_t(table[i]);
        bytes[8 + i] = uint8_t(uint16_t(table[i]) >> 8);
    }
    const __m256i t = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
    // Byte indices c - 1 and c + 7.
    const __m256i idx = _mm256_add_epi16(_mm256_or_si256(c.raw, _mm256_slli_epi16(c.raw, 8)), _mm256_set1_epi16(0x06FF));
    return I16{_mm256_shuffle_epi8(t, idx)};
}
#endif

}  // namespace vek::v
#endif
