// Operations of the subsampled encoders and decoders that the vector layer
// does not hold, written on its backend types (AVX2 and AVX-512).  Included
// after vec.h.
#pragma once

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

// The even-numbered 8-byte groups of a and then of b, in order (even), and
// the odd-numbered ones (odd).
#if VEK_VEC_AVX512
inline void splitQwords(U8 a, U8 b, U8& even, U8& odd) {
    even = U8{_mm512_permutex2var_epi64(a.raw, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), b.raw)};
    odd = U8{_mm512_permutex2var_epi64(a.raw, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), b.raw)};
}
#else
inline void splitQwords(U8 a, U8 b, U8& even, U8& odd) {
    even = U8{_mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a.raw, b.raw), 0xD8)};
    odd = U8{_mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a.raw, b.raw), 0xD8)};
}
#endif

}  // namespace vek::v
#endif
