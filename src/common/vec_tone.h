// Scalar conversions and streaming stores of the tone family: the
// conversions that round in the current rounding mode (cvtss2si semantics)
// and truncate (cvttss2si, cvttsd2si), and 4- and 16-byte non-temporal stores
// with their fence.  These are baseline x86-64 instructions, present in every
// build.
#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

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

}  // namespace vek::tone
