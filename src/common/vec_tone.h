// Scalar conversions and streaming stores of the tone family: the
// conversions that round in the current rounding mode (cvtss2si semantics)
// and truncate (cvttss2si, cvttsd2si), and 4- and 16-byte non-temporal stores
// with their fence.  These are baseline x86-64 instructions, present in every
// build.  In the vector builds also the deinterleave and interleave of three
// channels of 32-bit floats, on the layer's F32 (both backends).
#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "vec.h"

namespace vek::tone {

// Nearest integer in the current rounding mode; v must lie in int32 range.
inline int32_t cvtRound(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
// Toward zero; v must lie in int32 range.
inline int32_t cvtTrunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t cvtTrunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// One 4-byte non-temporal store to any 4-byte-aligned address.
inline void stream4(void* dst, const void* src) {
    int32_t v;
    std::memcpy(&v, src, 4);
    _mm_stream_si32(static_cast<int*>(dst), v);
}
// One 16-byte non-temporal store to a 16-byte-aligned address.
inline void stream16(void* dst, const void* src) {
    __m128i v;
    std::memcpy(&v, src, 16);
    _mm_stream_si128(static_cast<__m128i*>(dst), v);
}
// Orders the streaming stores before whatever the caller stores next.
inline void storeFence() { _mm_sfence(); }

#if VEK_VEC
// in[0..2]: 3*lanes interleaved floats x0 y0 z0 x1 ...; c[k] gets channel k in
// natural lane order.  interleave3F32 is the inverse.
#if VEK_VEC_AVX512

// Channel k, lane j, is element g = 3j + k of the 48: a two-source permute
// over in[0]|in[1] for g < 32, then one over that|in[2] for the rest.
inline void deinterleave3F32(const v::F32 in[3], v::F32 c[3]) {
    const __m512i first[3] = {_mm512_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0),
                              _mm512_setr_epi32(1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0),
                              _mm512_setr_epi32(2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0)};
    const __m512i second[3] = {_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29),
                               _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30),
                               _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31)};
    for (int k = 0; k < 3; ++k) {
        const __m512 t = _mm512_permutex2var_ps(in[0].raw, first[k], in[1].raw);
        c[k] = v::F32{_mm512_permutex2var_ps(t, second[k], in[2].raw)};
    }
}
// Output vector m, position p, is element g = 16m + p: channel g % 3, lane g / 3.
inline void interleave3F32(const v::F32 c[3], v::F32 out[3]) {
    const __m512i first[3] = {_mm512_setr_epi32(0, 16, 0, 1, 17, 0, 2, 18, 0, 3, 19, 0, 4, 20, 0, 5),
                              _mm512_setr_epi32(21, 0, 6, 22, 0, 7, 23, 0, 8, 24, 0, 9, 25, 0, 10, 26),
                              _mm512_setr_epi32(0, 11, 27, 0, 12, 28, 0, 13, 29, 0, 14, 30, 0, 15, 31, 0)};
    const __m512i second[3] = {_mm512_setr_epi32(0, 1, 16, 3, 4, 17, 6, 7, 18, 9, 10, 19, 12, 13, 20, 15),
                               _mm512_setr_epi32(0, 21, 2, 3, 22, 5, 6, 23, 8, 9, 24, 11, 12, 25, 14, 15),
                               _mm512_setr_epi32(26, 1, 2, 27, 4, 5, 28, 7, 8, 29, 10, 11, 30, 13, 14, 31)};
    for (int m = 0; m < 3; ++m) {
        const __m512 t = _mm512_permutex2var_ps(c[0].raw, first[m], c[1].raw);
        out[m] = v::F32{_mm512_permutex2var_ps(t, second[m], c[2].raw)};
    }
}
#else
// Channel k, lane j, is element g = 3j + k of the 24, at position g % 8 of
// in[g / 8]: the three inputs blended by position, then one permute.
inline void deinterleave3F32(const v::F32 in[3], v::F32 c[3]) {
    // Blend masks (bit p: take in[1] / in[2] at position p) and permutes.
    constexpr int fromB[3] = {0x92, 0x24, 0x49}, fromC[3] = {0x24, 0x49, 0x92};
    const __m256i perm[3] = {_mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5), _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6),
                             _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7)};
    for (int k = 0; k < 3; ++k) {
        __m256 t;
        switch (k) {
        case 0:
            t = _mm256_blend_ps(_mm256_blend_ps(in[0].raw, in[1].raw, fromB[0]), in[2].raw, fromC[0]);
            break;
        case 1:
            t = _mm256_blend_ps(_mm256_blend_ps(in[0].raw, in[1].raw, fromB[1]), in[2].raw, fromC[1]);
            break;
        default:
            t = _mm256_blend_ps(_mm256_blend_ps(in[0].raw, in[1].raw, fromB[2]), in[2].raw, fromC[2]);
            break;
        }
        c[k] = v::F32{_mm256_permutevar8x32_ps(t, perm[k])};
    }
}
// Output vector m, position p, is channel g % 3, lane g / 3, g = 8m + p: each
// channel permuted into place, then blended by position.
inline void interleave3F32(const v::F32 c[3], v::F32 out[3]) {
    // perm[m][k][p] = g / 3 where g % 3 == k (other positions are blended away).
    const __m256i perm[3][3] = {
        {_mm256_setr_epi32(0, 0, 0, 1, 0, 0, 2, 0), _mm256_setr_epi32(0, 0, 0, 0, 1, 0, 0, 2),
         _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 0, 0)},
        {_mm256_setr_epi32(0, 3, 0, 0, 4, 0, 0, 5), _mm256_setr_epi32(2, 0, 3, 0, 0, 4, 0, 0),
         _mm256_setr_epi32(2, 0, 0, 3, 0, 0, 4, 0)},
        {_mm256_setr_epi32(0, 0, 6, 0, 0, 7, 0, 0), _mm256_setr_epi32(5, 0, 0, 6, 0, 0, 7, 0),
         _mm256_setr_epi32(0, 5, 0, 0, 6, 0, 0, 7)},
    };
    for (int m = 0; m < 3; ++m) {
        const __m256 a = _mm256_permutevar8x32_ps(c[0].raw, perm[m][0]);
        const __m256 b = _mm256_permutevar8x32_ps(c[1].raw, perm[m][1]);
        const __m256 d = _mm256_permutevar8x32_ps(c[2].raw, perm[m][2]);
        // Masks: bit p set where (8m + p) % 3 == 1 (from b) or == 2 (from d).
        __m256 r;
        switch (m) {
        case 0: r = _mm256_blend_ps(_mm256_blend_ps(a, b, 0x92), d, 0x24); break;
        case 1: r = _mm256_blend_ps(_mm256_blend_ps(a, b, 0x24), d, 0x49); break;
        default: r = _mm256_blend_ps(_mm256_blend_ps(a, b, 0x49), d, 0x92); break;
        }
        out[m] = v::F32{r};
    }
}
#endif
#endif

}  // namespace vek::tone
