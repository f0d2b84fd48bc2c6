// Fixed-width byte moves of 16 and 32 bytes (aligned, unaligned and
// streaming) for the frame's copies, in every build: SSE2 moves, and 32-byte
// moves where the target has AVX (two 16-byte moves otherwise).
#pragma once

#include <cstdint>
#include <immintrin.h>

namespace vek::moves {

using V16 = __m128i;

inline __m128i load16u(const uint8_t* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }
inline __m128i load16a(const uint8_t* s) { return _mm_load_si128(reinterpret_cast<const __m128i*>(s)); }
inline void store16u(uint8_t* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }
inline void store16a(uint8_t* d, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(d), v); }

#if defined(__AVX__)
using V32 = __m256i;
inline V32 load32u(const uint8_t* s) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)); }
inline V32 load32a(const uint8_t* s) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(s)); }
inline void store32u(uint8_t* d, V32 v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v); }
inline void store32a(uint8_t* d, V32 v) { _mm256_store_si256(reinterpret_cast<__m256i*>(d), v); }
inline void stream32(uint8_t* d, V32 v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v); }
#else
struct V32 {
    __m128i lo, hi;
};
inline V32 load32u(const uint8_t* s) { return {load16u(s), load16u(s + 16)}; }
inline V32 load32a(const uint8_t* s) { return {load16a(s), load16a(s + 16)}; }
inline void store32u(uint8_t* d, V32 v) { store16u(d, v.lo), store16u(d + 16, v.hi); }
inline void store32a(uint8_t* d, V32 v) { store16a(d, v.lo), store16a(d + 16, v.hi); }
inline void stream32(uint8_t* d, V32 v) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(d), v.lo);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), v.hi);
}
#endif

// Orders streaming stores before whatever is stored next.
inline void fence() { _mm_sfence(); }

}  // namespace vek::moves
