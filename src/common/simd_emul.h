// Portable definitions of the AVX-512 intrinsics that SIMDe does not provide,
// used only by the emulated vector build.  Each has the exact semantics of the
// intrinsic of the same name.  Families add what they need here.
#pragma once

#include <cstdint>
#include <cstring>

#ifndef VEK_EMUL_FN
#define VEK_EMUL_FN static inline
#endif

// --- masked byte / word / dword loads and stores ---------------------------
VEK_EMUL_FN __m512i vek_emul_maskz_loadu_epi8(uint64_t k, const void* p) {
    simde__m512i_private r;
    const uint8_t* s = static_cast<const uint8_t*>(p);
    for (int i = 0; i < 64; ++i) r.u8[i] = ((k >> i) & 1) ? s[i] : 0;
    return simde__m512i_from_private(r);
}
VEK_EMUL_FN void vek_emul_mask_storeu_epi8(void* p, uint64_t k, __m512i v) {
    simde__m512i_private a = simde__m512i_to_private(v);
    uint8_t* d = static_cast<uint8_t*>(p);
    for (int i = 0; i < 64; ++i)
        if ((k >> i) & 1) d[i] = a.u8[i];
}
VEK_EMUL_FN __m512i vek_emul_maskz_loadu_epi16(uint32_t k, const void* p) {
    simde__m512i_private r;
    const uint8_t* s = static_cast<const uint8_t*>(p);
    for (int i = 0; i < 32; ++i) {
        int16_t v = 0;
        if ((k >> i) & 1) std::memcpy(&v, s + 2 * i, 2);
        r.i16[i] = v;
    }
    return simde__m512i_from_private(r);
}
VEK_EMUL_FN void vek_emul_mask_storeu_epi16(void* p, uint32_t k, __m512i v) {
    simde__m512i_private a = simde__m512i_to_private(v);
    uint8_t* d = static_cast<uint8_t*>(p);
    for (int i = 0; i < 32; ++i)
        if ((k >> i) & 1) std::memcpy(d + 2 * i, &a.i16[i], 2);
}
VEK_EMUL_FN __m512i vek_emul_maskz_loadu_epi32(uint16_t k, const void* p) {
    simde__m512i_private r;
    const uint8_t* s = static_cast<const uint8_t*>(p);
    for (int i = 0; i < 16; ++i) {
        int32_t v = 0;
        if ((k >> i) & 1) std::memcpy(&v, s + 4 * i, 4);
        r.i32[i] = v;
    }
    return simde__m512i_from_private(r);
}
VEK_EMUL_FN void vek_emul_mask_storeu_epi32(void* p, uint16_t k, __m512i v) {
    simde__m512i_private a = simde__m512i_to_private(v);
    uint8_t* d = static_cast<uint8_t*>(p);
    for (int i = 0; i < 16; ++i)
        if ((k >> i) & 1) std::memcpy(d + 4 * i, &a.i32[i], 4);
}
#define _mm512_maskz_loadu_epi8(k, p) vek_emul_maskz_loadu_epi8((k), (p))
#define _mm512_mask_storeu_epi8(p, k, v) vek_emul_mask_storeu_epi8((p), (k), (v))
#define _mm512_maskz_loadu_epi16(k, p) vek_emul_maskz_loadu_epi16((k), (p))
#define _mm512_mask_storeu_epi16(p, k, v) vek_emul_mask_storeu_epi16((p), (k), (v))
#define _mm512_maskz_loadu_epi32(k, p) vek_emul_maskz_loadu_epi32((k), (p))
#define _mm512_mask_storeu_epi32(p, k, v) vek_emul_mask_storeu_epi32((p), (k), (v))

// --- widening conversions ---------------------------------------------------
VEK_EMUL_FN __m512i vek_emul_cvtepu8_epi32(__m128i v) {
    simde__m128i_private a = simde__m128i_to_private(v);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i) r.i32[i] = a.u8[i];
    return simde__m512i_from_private(r);
}
#define _mm512_cvtepu8_epi32(v) vek_emul_cvtepu8_epi32(v)

// --- 8-bit luma-chroma families: widening, high products, shifts, narrowing --
// Each definition is guarded so that another family's copy of the same
// intrinsic does not clash with it.
#ifndef _mm512_cvtepu8_epi16
VEK_EMUL_FN __m512i vek_emul_cvtepu8_epi16(__m256i v) {
    simde__m256i_private a = simde__m256i_to_private(v);
    simde__m512i_private r;
    for (int i = 0; i < 32; ++i) r.i16[i] = a.u8[i];
    return simde__m512i_from_private(r);
}
#define _mm512_cvtepu8_epi16(v) vek_emul_cvtepu8_epi16(v)
#endif
#ifndef _mm512_mulhi_epu16
VEK_EMUL_FN __m512i vek_emul_mulhi_epu16(__m512i a, __m512i b) {
    simde__m512i_private x = simde__m512i_to_private(a), y = simde__m512i_to_private(b), r;
    for (int i = 0; i < 32; ++i) r.u16[i] = static_cast<uint16_t>((uint32_t(x.u16[i]) * y.u16[i]) >> 16);
    return simde__m512i_from_private(r);
}
#define _mm512_mulhi_epu16(a, b) vek_emul_mulhi_epu16((a), (b))
#endif
#ifndef _mm512_srai_epi32
VEK_EMUL_FN __m512i vek_emul_srai_epi32(__m512i a, unsigned n) {
    simde__m512i_private x = simde__m512i_to_private(a), r;
    for (int i = 0; i < 16; ++i) r.i32[i] = n > 31 ? (x.i32[i] < 0 ? -1 : 0) : (x.i32[i] >> n);
    return simde__m512i_from_private(r);
}
#define _mm512_srai_epi32(a, n) vek_emul_srai_epi32((a), (n))
#endif
#ifndef _mm512_cvtepi32_epi8
VEK_EMUL_FN __m128i vek_emul_cvtepi32_epi8(__m512i a) {
    simde__m512i_private x = simde__m512i_to_private(a);
    simde__m128i_private r;
    for (int i = 0; i < 16; ++i) r.u8[i] = static_cast<uint8_t>(x.i32[i]);
    return simde__m128i_from_private(r);
}
#define _mm512_cvtepi32_epi8(a) vek_emul_cvtepi32_epi8(a)
#endif
// --- exact fused multiply-add, int-to-float, gather ------------------------
// SIMDe falls back to a separate multiply and add when the host has no FMA;
// the fused forms need the single rounding of the instruction.
#include <cmath>
#include <cstddef>

#include "fused.h"
VEK_EMUL_FN __m512 vek_emul_fmadd_ps(__m512 a, __m512 b, __m512 c) {
    simde__m512_private x = simde__m512_to_private(a), y = simde__m512_to_private(b), z = simde__m512_to_private(c),
                        r;
    for (int i = 0; i < 16; ++i) r.f32[i] = vek::fusedMulAdd(x.f32[i], y.f32[i], z.f32[i]);
    return simde__m512_from_private(r);
}
#undef _mm512_fmadd_ps
#define _mm512_fmadd_ps(a, b, c) vek_emul_fmadd_ps((a), (b), (c))
VEK_EMUL_FN __m512 vek_emul_cvtepi32_ps(__m512i v) {
    simde__m512i_private a = simde__m512i_to_private(v);
    simde__m512_private r;
    for (int i = 0; i < 16; ++i) r.f32[i] = static_cast<float>(a.i32[i]);
    return simde__m512_from_private(r);
}
#define _mm512_cvtepi32_ps(v) vek_emul_cvtepi32_ps(v)
VEK_EMUL_FN __m512 vek_emul_i32gather_ps(__m512i index, const void* base, int scale) {
    simde__m512i_private a = simde__m512i_to_private(index);
    simde__m512_private r;
    const char* p = static_cast<const char*>(base);
    for (int i = 0; i < 16; ++i) std::memcpy(&r.f32[i], p + static_cast<ptrdiff_t>(a.i32[i]) * scale, 4);
    return simde__m512_from_private(r);
}
#define _mm512_i32gather_ps(index, base, scale) vek_emul_i32gather_ps((index), (base), (scale))

// --- YCC family: float-to-integer conversions (cvtps2dq follows the current
// rounding mode, cvttps2dq truncates; both give 0x80000000 out of range or for
// NaN), 16-bit widening and narrowing.  Each is skipped when defined above.
#include <climits>

#ifndef _mm512_cvtps_epi32
VEK_EMUL_FN __m512i vek_emul_ycc_cvtps_epi32(__m512 a) {
    simde__m512_private x = simde__m512_to_private(a);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i) {
        float v = std::nearbyint(x.f32[i]);
        r.i32[i] = (v >= -2147483648.0f && v < 2147483648.0f) ? static_cast<int32_t>(v) : INT32_MIN;
    }
    return simde__m512i_from_private(r);
}
#define _mm512_cvtps_epi32(a) vek_emul_ycc_cvtps_epi32(a)
#endif

#ifndef _mm512_cvttps_epi32
VEK_EMUL_FN __m512i vek_emul_ycc_cvttps_epi32(__m512 a) {
    simde__m512_private x = simde__m512_to_private(a);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i) {
        float v = x.f32[i];
        r.i32[i] = (v > -2147483904.0f && v < 2147483648.0f) ? static_cast<int32_t>(v) : INT32_MIN;
    }
    return simde__m512i_from_private(r);
}
#define _mm512_cvttps_epi32(a) vek_emul_ycc_cvttps_epi32(a)
#endif

#ifndef _mm512_cvtepu16_epi32
VEK_EMUL_FN __m512i vek_emul_ycc_cvtepu16_epi32(__m256i a) {
    simde__m256i_private x = simde__m256i_to_private(a);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i) r.i32[i] = x.u16[i];
    return simde__m512i_from_private(r);
}
#define _mm512_cvtepu16_epi32(a) vek_emul_ycc_cvtepu16_epi32(a)
#endif

#ifndef _mm512_cvtepi32_epi16
VEK_EMUL_FN __m256i vek_emul_ycc_cvtepi32_epi16(__m512i a) {
    simde__m512i_private x = simde__m512i_to_private(a);
    simde__m256i_private r;
    for (int i = 0; i < 16; ++i) r.u16[i] = static_cast<uint16_t>(x.u32[i]);
    return simde__m256i_from_private(r);
}
#define _mm512_cvtepi32_epi16(a) vek_emul_ycc_cvtepi32_epi16(a)
#endif

// --- YCoCg family: sign extensions, arithmetic dword shift, streaming store --
// Each is guarded so that an identical definition elsewhere in this file wins.
#ifndef _mm512_cvtepi16_epi32
VEK_EMUL_FN __m512i vek_emul_ycocg_cvtepi16_epi32(__m256i v) {
    simde__m256i_private a = simde__m256i_to_private(v);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i) r.i32[i] = a.i16[i];
    return simde__m512i_from_private(r);
}
#define _mm512_cvtepi16_epi32(v) vek_emul_ycocg_cvtepi16_epi32(v)
#endif
#ifndef _mm512_cvtepi32_epi64
VEK_EMUL_FN __m512i vek_emul_ycocg_cvtepi32_epi64(__m256i v) {
    simde__m256i_private a = simde__m256i_to_private(v);
    simde__m512i_private r;
    for (int i = 0; i < 8; ++i) r.i64[i] = a.i32[i];
    return simde__m512i_from_private(r);
}
#define _mm512_cvtepi32_epi64(v) vek_emul_ycocg_cvtepi32_epi64(v)
#endif
#ifndef _mm512_stream_si512
VEK_EMUL_FN void vek_emul_ycocg_stream_si512(void* p, __m512i v) { std::memcpy(p, &v, 64); }
#define _mm512_stream_si512(p, v) vek_emul_ycocg_stream_si512((p), (v))
#endif
