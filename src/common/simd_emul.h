// Portable definitions of the AVX-512 intrinsics that SIMDe 0.7.4 lacks (or
// computes differently), used only by the emulated vector build.  Each has
// the exact semantics of the intrinsic of the same name.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fused.h"

#ifndef VEK_EMUL_FN
#define VEK_EMUL_FN static inline
#endif

namespace vek::emul {

// A vector seen as an array of N lanes of type T.
template <class T, class V>
inline void lanes(const V& v, T* out, int n) {
    std::memcpy(out, &v, sizeof(T) * size_t(n));
}
template <class V, class T>
inline V vector(const T* in, int n) {
    V v;
    std::memset(&v, 0, sizeof v);
    std::memcpy(&v, in, sizeof(T) * size_t(n));
    return v;
}

// Masked loads and stores: lane i is read or written only when bit i is set;
// unread lanes are zero.
template <class T, int N, class K>
inline __m512i maskzLoadu(K k, const void* p) {
    T r[N];
    const auto* s = static_cast<const uint8_t*>(p);
    for (int i = 0; i < N; ++i) {
        r[i] = 0;
        if ((uint64_t(k) >> i) & 1) std::memcpy(&r[i], s + sizeof(T) * i, sizeof(T));
    }
    return vector<__m512i>(r, N);
}
template <class T, int N, class K>
inline void maskStoreu(void* p, K k, __m512i v) {
    T a[N];
    lanes(v, a, N);
    auto* d = static_cast<uint8_t*>(p);
    for (int i = 0; i < N; ++i)
        if ((uint64_t(k) >> i) & 1) std::memcpy(d + sizeof(T) * i, &a[i], sizeof(T));
}

// Lane-wise conversions of N lanes: widening (zero or sign extension by the
// source type), narrowing (truncation to the destination type) and
// integer-to-float (rounded by the current rounding mode).
template <class Out, class To, class From, int N, class In>
inline Out convert(In v) {
    From a[N];
    To r[N];
    lanes(v, a, N);
    for (int i = 0; i < N; ++i) r[i] = static_cast<To>(a[i]);
    return vector<Out>(r, N);
}

}  // namespace vek::emul

// --- names that SIMDe lacks or computes differently ---------------------------------
#ifndef _MM_FROUND_NO_EXC
#define _MM_FROUND_NO_EXC SIMDE_MM_FROUND_NO_EXC
#endif
#undef _mm512_madd_epi16
#define _mm512_madd_epi16(a, b) simde_mm512_madd_epi16((a), (b))

// --- masked loads and stores, lane conversions ----------------------------------
#undef _mm512_maskz_loadu_epi8
#undef _mm512_mask_storeu_epi8
#undef _mm512_maskz_loadu_epi16
#undef _mm512_mask_storeu_epi16
#undef _mm512_maskz_loadu_epi32
#undef _mm512_mask_storeu_epi32
#define _mm512_maskz_loadu_epi8(k, p) (vek::emul::maskzLoadu<uint8_t, 64>((k), (p)))
#define _mm512_mask_storeu_epi8(p, k, v) (vek::emul::maskStoreu<uint8_t, 64>((p), (k), (v)))
#define _mm512_maskz_loadu_epi16(k, p) (vek::emul::maskzLoadu<uint16_t, 32>((k), (p)))
#define _mm512_mask_storeu_epi16(p, k, v) (vek::emul::maskStoreu<uint16_t, 32>((p), (k), (v)))
#define _mm512_maskz_loadu_epi32(k, p) (vek::emul::maskzLoadu<uint32_t, 16>((k), (p)))
#define _mm512_mask_storeu_epi32(p, k, v) (vek::emul::maskStoreu<uint32_t, 16>((p), (k), (v)))

#undef _mm512_cvtepu8_epi16
#undef _mm512_cvtepu8_epi32
#undef _mm512_cvtepu16_epi32
#undef _mm512_cvtepi16_epi32
#undef _mm512_cvtepi32_epi64
#undef _mm512_cvtepi32_epi8
#undef _mm512_cvtepi32_epi16
#undef _mm512_cvtepi32_ps
#define _mm512_cvtepu8_epi16(v) (vek::emul::convert<__m512i, int16_t, uint8_t, 32>(v))
#define _mm512_cvtepu8_epi32(v) (vek::emul::convert<__m512i, int32_t, uint8_t, 16>(v))
#define _mm512_cvtepu16_epi32(v) (vek::emul::convert<__m512i, int32_t, uint16_t, 16>(v))
#define _mm512_cvtepi16_epi32(v) (vek::emul::convert<__m512i, int32_t, int16_t, 16>(v))
#define _mm512_cvtepi32_epi64(v) (vek::emul::convert<__m512i, int64_t, int32_t, 8>(v))
#define _mm512_cvtepi32_epi8(v) (vek::emul::convert<__m128i, uint8_t, uint32_t, 16>(v))
#define _mm512_cvtepi32_epi16(v) (vek::emul::convert<__m256i, uint16_t, uint32_t, 16>(v))
#define _mm512_cvtepi32_ps(v) (vek::emul::convert<__m512, float, int32_t, 16>(v))

// --- arithmetic ---------------------------------------------------------------
VEK_EMUL_FN __m512i vek_emul_mulhi_epu16(__m512i a, __m512i b) {
    uint16_t x[32], y[32], r[32];
    vek::emul::lanes(a, x, 32);
    vek::emul::lanes(b, y, 32);
    for (int i = 0; i < 32; ++i) r[i] = static_cast<uint16_t>((uint32_t(x[i]) * y[i]) >> 16);
    return vek::emul::vector<__m512i>(r, 32);
}
VEK_EMUL_FN __m512i vek_emul_srai_epi32(__m512i a, unsigned n) {
    int32_t x[16];
    vek::emul::lanes(a, x, 16);
    for (int i = 0; i < 16; ++i) x[i] = x[i] >> (n > 31 ? 31 : n);
    return vek::emul::vector<__m512i>(x, 16);
}
// SIMDe falls back to a separate multiply and add when the host has no FMA;
// the fused forms need the single rounding of the instruction.
VEK_EMUL_FN __m512 vek_emul_fmadd_ps(__m512 a, __m512 b, __m512 c) {
    float x[16], y[16], z[16];
    vek::emul::lanes(a, x, 16);
    vek::emul::lanes(b, y, 16);
    vek::emul::lanes(c, z, 16);
    for (int i = 0; i < 16; ++i) x[i] = vek::fusedMulAdd(x[i], y[i], z[i]);
    return vek::emul::vector<__m512>(x, 16);
}
#undef _mm512_mulhi_epu16
#undef _mm512_srai_epi32
#undef _mm512_fmadd_ps
#define _mm512_mulhi_epu16(a, b) vek_emul_mulhi_epu16((a), (b))
#define _mm512_srai_epi32(a, n) vek_emul_srai_epi32((a), (n))
#define _mm512_fmadd_ps(a, b, c) vek_emul_fmadd_ps((a), (b), (c))

// --- float to integer: cvtps2dq rounds by the current rounding mode, cvttps2dq
// truncates; both give 0x80000000 for values out of range and for NaN ---------
VEK_EMUL_FN __m512i vek_emul_cvtps_epi32(__m512 a) {
    float x[16];
    int32_t r[16];
    vek::emul::lanes(a, x, 16);
    // The scalar instruction, so that the SSE rounding mode applies on every
    // runtime (the C library's nearbyint follows the x87 mode on Windows).
    for (int i = 0; i < 16; ++i) __asm__ volatile("cvtss2si %1, %0" : "=r"(r[i]) : "x"(x[i]));
    return vek::emul::vector<__m512i>(r, 16);
}
VEK_EMUL_FN __m512i vek_emul_cvttps_epi32(__m512 a) {
    float x[16];
    int32_t r[16];
    vek::emul::lanes(a, x, 16);
    for (int i = 0; i < 16; ++i)
        r[i] = (x[i] > -2147483904.0f && x[i] < 2147483648.0f) ? static_cast<int32_t>(x[i]) : INT32_MIN;
    return vek::emul::vector<__m512i>(r, 16);
}
#undef _mm512_cvtps_epi32
#undef _mm512_cvttps_epi32
#define _mm512_cvtps_epi32(a) vek_emul_cvtps_epi32(a)
#define _mm512_cvttps_epi32(a) vek_emul_cvttps_epi32(a)

// --- memory ---------------------------------------------------------------------
VEK_EMUL_FN __m512 vek_emul_i32gather_ps(__m512i index, const void* base, int scale) {
    int32_t idx[16];
    float r[16];
    vek::emul::lanes(index, idx, 16);
    const char* p = static_cast<const char*>(base);
    for (int i = 0; i < 16; ++i) std::memcpy(&r[i], p + static_cast<ptrdiff_t>(idx[i]) * scale, 4);
    return vek::emul::vector<__m512>(r, 16);
}
VEK_EMUL_FN void vek_emul_stream_si512(void* p, __m512i v) { std::memcpy(p, &v, 64); }
#undef _mm512_i32gather_ps
#undef _mm512_stream_si512
#define _mm512_i32gather_ps(index, base, scale) vek_emul_i32gather_ps((index), (base), (scale))
#define _mm512_stream_si512(p, v) vek_emul_stream_si512((p), (v))

// --- compares to masks with a predicate (0 eq, 1 lt, 2 le, 4 ne, 5 ge, 6 gt) --------
namespace vek::emul {
template <class T, int N>
inline uint64_t cmpMask(__m512i a, __m512i b, int pred) {
    T x[N], y[N];
    lanes(a, x, N);
    lanes(b, y, N);
    uint64_t k = 0;
    for (int i = 0; i < N; ++i) {
        bool r = false;
        switch (pred) {
            case 0: r = x[i] == y[i]; break;
            case 1: r = x[i] < y[i]; break;
            case 2: r = x[i] <= y[i]; break;
            case 3: r = false; break;
            case 4: r = x[i] != y[i]; break;
            case 5: r = x[i] >= y[i]; break;
            case 6: r = x[i] > y[i]; break;
            default: r = true; break;
        }
        if (r) k |= uint64_t(1) << i;
    }
    return k;
}
}  // namespace vek::emul
#undef _mm512_cmp_epi8_mask
#undef _mm512_cmp_epu8_mask
#undef _mm512_cmp_epi16_mask
#undef _mm512_cmp_epu16_mask
#undef _mm512_cmp_epi32_mask
#undef _mm512_cmp_epu32_mask
#undef _mm512_cmp_epi64_mask
#undef _mm512_cmp_epu64_mask
#define _mm512_cmp_epi8_mask(a, b, p) (static_cast<__mmask64>(vek::emul::cmpMask<int8_t, 64>((a), (b), (p))))
#define _mm512_cmp_epu8_mask(a, b, p) (static_cast<__mmask64>(vek::emul::cmpMask<uint8_t, 64>((a), (b), (p))))
#define _mm512_cmp_epi16_mask(a, b, p) (static_cast<__mmask32>(vek::emul::cmpMask<int16_t, 32>((a), (b), (p))))
#define _mm512_cmp_epu16_mask(a, b, p) (static_cast<__mmask32>(vek::emul::cmpMask<uint16_t, 32>((a), (b), (p))))
#define _mm512_cmp_epi32_mask(a, b, p) (static_cast<__mmask16>(vek::emul::cmpMask<int32_t, 16>((a), (b), (p))))
#define _mm512_cmp_epu32_mask(a, b, p) (static_cast<__mmask16>(vek::emul::cmpMask<uint32_t, 16>((a), (b), (p))))
#define _mm512_cmp_epi64_mask(a, b, p) (static_cast<__mmask8>(vek::emul::cmpMask<int64_t, 8>((a), (b), (p))))
#define _mm512_cmp_epu64_mask(a, b, p) (static_cast<__mmask8>(vek::emul::cmpMask<uint64_t, 8>((a), (b), (p))))

// --- 64-bit arithmetic shift, variable arithmetic shift, u32 -> u64 ---------------
VEK_EMUL_FN __m512i vek_emul_srai_epi64(__m512i a, unsigned n) {
    int64_t x[8];
    vek::emul::lanes(a, x, 8);
    for (int i = 0; i < 8; ++i) x[i] = x[i] >> (n > 63 ? 63 : n);
    return vek::emul::vector<__m512i>(x, 8);
}
VEK_EMUL_FN __m512i vek_emul_srav_epi32(__m512i a, __m512i n) {
    int32_t x[16];
    uint32_t c[16];
    vek::emul::lanes(a, x, 16);
    vek::emul::lanes(n, c, 16);
    for (int i = 0; i < 16; ++i) x[i] = x[i] >> (c[i] > 31 ? 31 : c[i]);
    return vek::emul::vector<__m512i>(x, 16);
}
#undef _mm512_srai_epi64
#undef _mm512_srav_epi32
#undef _mm512_cvtepu32_epi64
#define _mm512_srai_epi64(a, n) vek_emul_srai_epi64((a), (n))
#define _mm512_srav_epi32(a, n) vek_emul_srav_epi32((a), (n))
#define _mm512_cvtepu32_epi64(v) (vek::emul::convert<__m512i, uint64_t, uint32_t, 8>(v))

// --- rounding to an integral value (scale 0 only), fused double multiply-add -------
namespace vek::emul {
// x rounded to an integral value in the SSE rounding mode: adding and
// subtracting 2^23 (2^52) rounds by the mode in force, on every runtime.
template <class T>
inline T roundCurrent(T x) {
    const T big = sizeof(T) == 4 ? T(8388608.0f) : T(4503599627370496.0);
    if (!(std::fabs(x) < big)) return x;
    volatile T v = x, b = big;
    volatile T t = x >= 0 ? v + b : v - b;
    const T r = x >= 0 ? t - b : t + b;
    return std::copysign(r, x);
}
template <class T>
inline T roundScale(T x, int imm) {
    if (!std::isfinite(x)) return x;
    switch ((imm & 4) ? -1 : (imm & 3)) {
        case 1: return std::floor(x);
        case 2: return std::ceil(x);
        case 3: return std::trunc(x);
        case 0: {
            T r = std::floor(x);
            const T d = x - r;
            if (d > T(0.5) || (d == T(0.5) && std::fmod(r, T(2)) != 0)) r += 1;
            return r == 0 ? std::copysign(T(0), x) : r;
        }
        default: return roundCurrent(x);
    }
}
template <class T, int N, class V>
inline V roundScaleAll(V a, int imm) {
    T x[N];
    lanes(a, x, N);
    for (int i = 0; i < N; ++i) x[i] = roundScale(x[i], imm);
    return vector<V>(x, N);
}
}  // namespace vek::emul
VEK_EMUL_FN __m512d vek_emul_fmadd_pd(__m512d a, __m512d b, __m512d c) {
    double x[8], y[8], z[8];
    vek::emul::lanes(a, x, 8);
    vek::emul::lanes(b, y, 8);
    vek::emul::lanes(c, z, 8);
    for (int i = 0; i < 8; ++i) x[i] = std::fma(x[i], y[i], z[i]);
    return vek::emul::vector<__m512d>(x, 8);
}
#undef _mm512_roundscale_ps
#undef _mm512_roundscale_pd
#undef _mm512_fmadd_pd
#define _mm512_roundscale_ps(a, imm) (vek::emul::roundScaleAll<float, 16, __m512>((a), (imm)))
#define _mm512_roundscale_pd(a, imm) (vek::emul::roundScaleAll<double, 8, __m512d>((a), (imm)))
#define _mm512_fmadd_pd(a, b, c) vek_emul_fmadd_pd((a), (b), (c))

// --- arithmetic shift of 32-bit lanes by a count in the low quadword --------------
VEK_EMUL_FN __m512i vek_emul_sra_epi32(__m512i a, __m128i count) {
    int32_t x[16];
    uint64_t c;
    vek::emul::lanes(a, x, 16);
    std::memcpy(&c, &count, sizeof c);
    for (int i = 0; i < 16; ++i) x[i] = x[i] >> (c > 31 ? 31 : c);
    return vek::emul::vector<__m512i>(x, 16);
}
#undef _mm512_sra_epi32
#define _mm512_sra_epi32(a, c) vek_emul_sra_epi32((a), (c))
