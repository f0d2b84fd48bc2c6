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
#else
inline void storeLowHalf(void* p, U8 a) { _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(a.raw)); }
inline void storeHighHalf(void* p, U8 a) {
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_extracti128_si256(a.raw, 1));
}
#endif

}  // namespace vek::v
#endif
