// Scalar conversions and streaming stores of the tone family: the
// conversions that round in the current rounding mode (cvtss2si semantics)
// and truncate (cvttss2si, cvttsd2si), and 4- and 16-byte non-temporal stores
// with their fence.  These are baseline x86-64 instructions, present in every
// build.  In the vector builds also the deinterleave and interleave of three
// channels of 32-bit floats, on the layer's F32 (both backends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <xmmintrin.h>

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

// Asks for the cache lines of bytes [p, p + n) ahead of their loads (a hint:
// it reads nothing and cannot fault).
inline void prefetchBytes(const void* p, ptrdiff_t n) {
    const char* b = static_cast<const char*>(p);
    for (ptrdiff_t i = 0; i < n; i += 64) _mm_prefetch(b + i, _MM_HINT_T0);
    if (n > 0) _mm_prefetch(b + n - 1, _MM_HINT_T0);
}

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

#if VEK_VEC
// Bytes 0..2 of each of the first n (0..lanes) 32-bit lanes of px, stored at
// dst + 4 * lane; byte 3 of every lane is never written, not even with its
// own value.
#if VEK_VEC_AVX512
inline void storeLow3Bytes(uint8_t* dst, v::I32 px, ptrdiff_t n) {
    const uint64_t lanes = n >= 16 ? ~0ull : (1ull << (4 * n)) - 1;
    _mm512_mask_storeu_epi8(dst, __mmask64(lanes & 0x7777777777777777ull), px.raw);
}
#else
// Each pixel takes one 2-byte and one 1-byte store from a general register.
inline void storeLow3Bytes(uint8_t* dst, v::I32 px, ptrdiff_t n) {
    const auto pixel = [dst](ptrdiff_t i, uint32_t w) {
        const uint16_t lo = uint16_t(w);
        std::memcpy(dst + 4 * i, &lo, 2);
        dst[4 * i + 2] = uint8_t(w >> 16);
    };
    const __m128i half[2] = {_mm256_castsi256_si128(px.raw), _mm256_extracti128_si256(px.raw, 1)};
    if (n >= 8) {
        for (int h = 0; h < 2; ++h) {
            const uint64_t a = uint64_t(_mm_cvtsi128_si64(half[h]));
            const uint64_t b = uint64_t(_mm_extract_epi64(half[h], 1));
            pixel(4 * h, uint32_t(a));
            pixel(4 * h + 1, uint32_t(a >> 32));
            pixel(4 * h + 2, uint32_t(b));
            pixel(4 * h + 3, uint32_t(b >> 32));
        }
        return;
    }
    alignas(32) uint32_t w[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(w), px.raw);
    for (ptrdiff_t i = 0; i < n; ++i) pixel(i, w[i]);
}
#endif
#endif

#if VEK_VEC
// Three-byte pixels from 32-bit lanes: storePixels3x8 writes bytes 0..2 of
// every lane (pixel j as b0 | b1 << 8 | b2 << 16) to dst + 3j, exactly
// lanes * 3 bytes.  The N form touches only the first n pixels.
#if VEK_VEC_AVX512
inline void storePixels3x8N(uint8_t* dst, v::I32 px, ptrdiff_t n) {
    const __m512i pick = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
    const __m512i packed = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0),
                                                    _mm512_shuffle_epi8(px.raw, pick));
    const __mmask64 bytes = n >= 16 ? __mmask64(0xFFFFFFFFFFFFull) : __mmask64((1ull << (3 * n)) - 1);
    _mm512_mask_storeu_epi8(dst, bytes, packed);
}
inline void storePixels3x8(uint8_t* dst, v::I32 px) { storePixels3x8N(dst, px, 16); }
#else
// The 12 bytes of each 16-byte lane's pixels in dwords 0..2 of that lane,
// moved together by one dword permute: one 16-byte and one 8-byte store.
inline void storeCompact3x8(uint8_t* dst, __m256i compact) {
    const __m256i packed = _mm256_permutevar8x32_epi32(compact, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(packed, 1));
}
inline void storePixels3x8(uint8_t* dst, v::I32 px) {
    const __m256i pick = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                          10, 12, 13, 14, -1, -1, -1, -1);
    storeCompact3x8(dst, _mm256_shuffle_epi8(px.raw, pick));
}
inline void storePixels3x8N(uint8_t* dst, v::I32 px, ptrdiff_t n) {
    if (n >= 8) return storePixels3x8(dst, px);
    alignas(32) uint8_t b[32];
    storePixels3x8(b, px);
    if (n > 0) std::memcpy(dst, b, size_t(n) * 3);
}
#endif
#endif

#if VEK_VEC
// Bytes as 16-bit lanes shifted left by 8, within each 16-byte lane: the low
// (or high) eight bytes of every 16-byte lane of a, each as the high byte of
// a 16-bit lane.  packLanesU8 narrows two such halves back, with unsigned
// saturation, in the original byte order.
#if VEK_VEC_AVX512
inline v::U16 bytesHighLo(v::U8 a) { return v::U16{_mm512_unpacklo_epi8(_mm512_setzero_si512(), a.raw)}; }
inline v::U16 bytesHighHi(v::U8 a) { return v::U16{_mm512_unpackhi_epi8(_mm512_setzero_si512(), a.raw)}; }
inline v::U8 packLanesU8(v::U16 lo, v::U16 hi) { return v::U8{_mm512_packus_epi16(lo.raw, hi.raw)}; }
#else
inline v::U16 bytesHighLo(v::U8 a) { return v::U16{_mm256_unpacklo_epi8(_mm256_setzero_si256(), a.raw)}; }
inline v::U16 bytesHighHi(v::U8 a) { return v::U16{_mm256_unpackhi_epi8(_mm256_setzero_si256(), a.raw)}; }
inline v::U8 packLanesU8(v::U16 lo, v::U16 hi) { return v::U8{_mm256_packus_epi16(lo.raw, hi.raw)}; }
#endif

// Channel k of pixels 0..lanes-1 of a three-byte-pixel row, zero-extended
// into 32-bit lanes: c[k] lane j = src[3j + k].  The N form reads only the
// first n pixels (the other lanes are zero).
#if VEK_VEC_AVX512
inline void loadChannels3x8N(const uint8_t* src, ptrdiff_t n, v::I32 c[3]) {
    const __mmask64 bytes = n >= 16 ? __mmask64(0xFFFFFFFFFFFFull) : __mmask64((1ull << (3 * n)) - 1);
    const __m512i raw = _mm512_maskz_loadu_epi8(bytes, src);
    const __m512i spread = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0), raw);
    for (int k = 0; k < 3; ++k) {
        const __m512i pick = _mm512_broadcast_i32x4(
            _mm_setr_epi8(char(k), -1, -1, -1, char(3 + k), -1, -1, -1, char(6 + k), -1, -1, -1, char(9 + k), -1, -1, -1));
        c[k] = v::I32{_mm512_shuffle_epi8(spread, pick)};
    }
}
inline void loadChannels3x8(const uint8_t* src, v::I32 c[3]) { loadChannels3x8N(src, 16, c); }
#else
// Bytes 0..15 in the low lane and 8..23 in the high lane (two overlapping
// 16-byte loads, nothing past byte 23): pixels 0..3 sit at bytes 0..11 of the
// low lane, pixels 4..7 at bytes 4..15 of the high one.
inline void loadChannels3x8(const uint8_t* src, v::I32 c[3]) {
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8)), 1);
    for (int k = 0; k < 3; ++k) {
        const __m256i pick = _mm256_setr_epi8(char(k), -1, -1, -1, char(3 + k), -1, -1, -1, char(6 + k), -1, -1, -1,
                                              char(9 + k), -1, -1, -1, char(4 + k), -1, -1, -1, char(7 + k), -1, -1, -1,
                                              char(10 + k), -1, -1, -1, char(13 + k), -1, -1, -1);
        c[k] = v::I32{_mm256_shuffle_epi8(raw, pick)};
    }
}
inline void loadChannels3x8N(const uint8_t* src, ptrdiff_t n, v::I32 c[3]) {
    if (n >= 8) return loadChannels3x8(src, c);
    alignas(32) uint8_t b[32] = {};
    if (n > 0) std::memcpy(b, src, size_t(n) * 3);
    loadChannels3x8(b, c);
}
#endif

// Pixel j's three results r0[j], r1[j], r2[j] (32-bit integers) saturated to
// 0..255 and placed in lane j as b0 | b1 << 8 | b2 << 16, byte 3 zero: signed
// packs to 16 bits, an unsigned pack to bytes, one in-lane byte shuffle.
#if VEK_VEC_AVX512
inline v::I32 packPixelBytes(v::I32 r0, v::I32 r1, v::I32 r2) {
    const __m512i b = _mm512_packus_epi16(_mm512_packs_epi32(r0.raw, r1.raw), _mm512_packs_epi32(r2.raw, r2.raw));
    const __m512i pick = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, -1, 1, 5, 9, -1, 2, 6, 10, -1, 3, 7, 11, -1));
    return v::I32{_mm512_shuffle_epi8(b, pick)};
}
#else
inline v::I32 packPixelBytes(v::I32 r0, v::I32 r1, v::I32 r2) {
    const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(r0.raw, r1.raw), _mm256_packs_epi32(r2.raw, r2.raw));
    const __m256i pick = _mm256_setr_epi8(0, 4, 8, -1, 1, 5, 9, -1, 2, 6, 10, -1, 3, 7, 11, -1, 0, 4, 8, -1, 1, 5, 9,
                                          -1, 2, 6, 10, -1, 3, 7, 11, -1);
    return v::I32{_mm256_shuffle_epi8(b, pick)};
}
#endif

// storePixels3x8(dst, packPixelBytes(r0, r1, r2)) in fewer steps.
#if VEK_VEC_AVX512
inline void storePixelResults3x8(uint8_t* dst, v::I32 r0, v::I32 r1, v::I32 r2) {
    storePixels3x8(dst, packPixelBytes(r0, r1, r2));
}
#else
// The packs' bytes go straight to the 12-byte pixel order of each lane.
inline void storePixelResults3x8(uint8_t* dst, v::I32 r0, v::I32 r1, v::I32 r2) {
    const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(r0.raw, r1.raw), _mm256_packs_epi32(r2.raw, r2.raw));
    const __m256i pick = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1, 0, 4, 8, 1, 5, 9, 2, 6,
                                          10, 3, 7, 11, -1, -1, -1, -1);
    storeCompact3x8(dst, _mm256_shuffle_epi8(b, pick));
}
#endif
#endif

}  // namespace vek::tone
