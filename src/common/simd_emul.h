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
#ifndef _mm512_srai_epi32
VEK_EMUL_FN __m512i vek_emul_ycocg_srai_epi32(__m512i v, unsigned n) {
    simde__m512i_private a = simde__m512i_to_private(v);
    simde__m512i_private r;
    const unsigned s = n > 31 ? 31 : n;
    for (int i = 0; i < 16; ++i) {
        // Floor division by 2^s, the arithmetic shift, written without
        // shifting a negative value.
        const int32_t x = a.i32[i];
        r.i32[i] = x >= 0 ? (x >> s) : static_cast<int32_t>(~(~static_cast<uint32_t>(x) >> s));
    }
    return simde__m512i_from_private(r);
}
#define _mm512_srai_epi32(v, n) vek_emul_ycocg_srai_epi32((v), (n))
#endif
#ifndef _mm512_stream_si512
VEK_EMUL_FN void vek_emul_ycocg_stream_si512(void* p, __m512i v) { std::memcpy(p, &v, 64); }
#define _mm512_stream_si512(p, v) vek_emul_ycocg_stream_si512((p), (v))
#endif
