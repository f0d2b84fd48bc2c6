// Vector operations of the bit-depth reduction family, on the layer's types
// (both backends): a permute of the 32-bit lanes of one vector, and the
// level and clamp rules of error diffusion on one value without branches.
#pragma once

#include <cstdint>
#include <type_traits>

#include "vec.h"

#if VEK_VEC

namespace vek::rbvec {

// Lane j of the result is lane idx[j] of a (every index within 0..lanes-1).
#if VEK_VEC_AVX512
inline v::F32 permuteLanes(v::F32 a, v::I32 idx) { return v::F32{_mm512_permutexvar_ps(idx.raw, a.raw)}; }
#else
inline v::F32 permuteLanes(v::F32 a, v::I32 idx) { return v::F32{_mm256_permutevar8x32_ps(a.raw, idx.raw)}; }
#endif

// 1.0 in the lanes m selects, 0.0 elsewhere.
#if VEK_VEC_AVX512
inline v::F32 oneWhere(v::Mask<v::F32> m) { return v::F32{_mm512_maskz_mov_ps(m.raw, _mm512_set1_ps(1.0f))}; }
#else
inline v::F32 oneWhere(v::Mask<v::F32> m) {
    return v::F32{_mm256_and_ps(_mm256_castsi256_ps(m.raw), _mm256_set1_ps(1.0f))};
}
#endif

// F32::lanes bytes from p, each widened to a 32-bit lane; and four vectors of
// 32-bit codes narrowed to bytes in lane order, each limited to 0..255.
#if VEK_VEC_AVX512
inline v::I32 loadBytesAsI32(const void* p) {
    return v::I32{_mm512_cvtepu8_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p)))};
}
inline v::U8 narrowCodesToBytes(v::I32 c0, v::I32 c1, v::I32 c2, v::I32 c3) {
    const __m512i b = _mm512_packus_epi16(_mm512_packs_epi32(c0.raw, c1.raw), _mm512_packs_epi32(c2.raw, c3.raw));
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return v::U8{_mm512_permutexvar_epi32(order, b)};
}
#else
inline v::I32 loadBytesAsI32(const void* p) {
    return v::I32{_mm256_cvtepu8_epi32(_mm_loadl_epi64(static_cast<const __m128i*>(p)))};
}
inline v::U8 narrowCodesToBytes(v::I32 c0, v::I32 c1, v::I32 c2, v::I32 c3) {
    const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(c0.raw, c1.raw), _mm256_packs_epi32(c2.raw, c3.raw));
    alignas(32) static constexpr int32_t order[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    return v::U8{_mm256_permutevar8x32_epi32(b, _mm256_load_si256(reinterpret_cast<const __m256i*>(order)))};
}
#endif

// The level rule and the clamp rule of error diffusion on one diffused value
// v, each choice a select on one comparison (no branch), in the 128-bit
// instructions both backends share.  Returns the level, 2 range for a value
// at or above the range and 0 for one not at or above the bottom (NaN
// included), and leaves the error in e (0 for those two).
inline float diffusedLevel(float v, float step, float inverse, float theta, float bottom, float range, float& e) {
    const __m128 V = _mm_set_ss(v), S = _mm_set_ss(step), R = _mm_set_ss(range);
    const __m128 q = _mm_round_ss(V, _mm_mul_ss(V, _mm_set_ss(inverse)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m128 base = _mm_mul_ss(S, q), up = _mm_add_ss(base, S);
    const __m128 e0 = _mm_sub_ss(V, base), eUp = _mm_sub_ss(V, up);
    const __m128 raise = _mm_cmpgt_ss(e0, _mm_set_ss(theta));
    const __m128 below = _mm_cmplt_ss(V, R), within = _mm_cmpge_ss(V, _mm_set_ss(bottom));
    e = _mm_cvtss_f32(_mm_and_ps(_mm_and_ps(below, within), _mm_blendv_ps(e0, eUp, raise)));
    const __m128 level = _mm_blendv_ps(_mm_add_ss(R, R), _mm_blendv_ps(base, up, raise), below);
    return _mm_cvtss_f32(_mm_and_ps(within, level));
}

// --- eight rows in lanes --------------------------------------------------------
// Error diffusion of eight rows in a wavefront: lane k of an L8 holds a value
// of row k of the group (each row at its own column), so the eight pixel
// chains run side by side, every lane with the operations of the scalar
// form.  Both backends use the 256-bit instructions.
struct L8 {
    __m256 raw;
};
inline L8 operator+(L8 a, L8 b) { return {_mm256_add_ps(a.raw, b.raw)}; }
inline L8 operator-(L8 a, L8 b) { return {_mm256_sub_ps(a.raw, b.raw)}; }
inline L8 operator*(L8 a, L8 b) { return {_mm256_mul_ps(a.raw, b.raw)}; }
inline L8 fma8(L8 a, L8 b, L8 c) { return {_mm256_fmadd_ps(a.raw, b.raw, c.raw)}; }
inline L8 splat8(float f) { return {_mm256_set1_ps(f)}; }
// Lane k from float k at p, and back; p may sit at any byte address.
inline L8 fromScalars8(const void* p) {
    return {_mm256_castsi256_ps(_mm256_loadu_si256(static_cast<const __m256i*>(p)))};
}
inline void toScalars8(void* p, L8 a) { _mm256_storeu_si256(static_cast<__m256i*>(p), _mm256_castps_si256(a.raw)); }

// t[j] lane k = r[k] lane j (an 8 x 8 transpose; its own inverse).
inline void transpose8(const __m256 r[8], __m256 t[8]) {
    const __m256 a0 = _mm256_unpacklo_ps(r[0], r[1]), a1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 a2 = _mm256_unpacklo_ps(r[2], r[3]), a3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 a4 = _mm256_unpacklo_ps(r[4], r[5]), a5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 a6 = _mm256_unpacklo_ps(r[6], r[7]), a7 = _mm256_unpackhi_ps(r[6], r[7]);
    // The 64-bit halves: (x0 x1 y0 y1) and (x2 x3 y2 y3) of each 128-bit lane.
    auto lo = [](__m256 x, __m256 y) {
        return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(x), _mm256_castps_pd(y)));
    };
    auto hi = [](__m256 x, __m256 y) {
        return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(x), _mm256_castps_pd(y)));
    };
    const __m256 b0 = lo(a0, a2), b1 = hi(a0, a2), b2 = lo(a1, a3), b3 = hi(a1, a3);
    const __m256 b4 = lo(a4, a6), b5 = hi(a4, a6), b6 = lo(a5, a7), b7 = hi(a5, a7);
    t[0] = _mm256_permute2f128_ps(b0, b4, 0x20);
    t[1] = _mm256_permute2f128_ps(b1, b5, 0x20);
    t[2] = _mm256_permute2f128_ps(b2, b6, 0x20);
    t[3] = _mm256_permute2f128_ps(b3, b7, 0x20);
    t[4] = _mm256_permute2f128_ps(b0, b4, 0x31);
    t[5] = _mm256_permute2f128_ps(b1, b5, 0x31);
    t[6] = _mm256_permute2f128_ps(b2, b6, 0x31);
    t[7] = _mm256_permute2f128_ps(b3, b7, 0x31);
}

// out[j] lane k = rows[k][j] for the eight float rows (eight floats each).
// The halves are loaded in place (rows k and k + 4 share a vector, one in
// each 128-bit lane), so only the two in-lane stages of a transpose remain.
inline void loadColumns8(const float* const rows[8], L8 out[8]) {
    auto pair = [&](int k, int h) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(rows[k] + h)), _mm_loadu_ps(rows[k + 4] + h), 1);
    };
    for (int h = 0; h < 2; ++h) {
        const __m256 r0 = pair(0, 4 * h), r1 = pair(1, 4 * h), r2 = pair(2, 4 * h), r3 = pair(3, 4 * h);
        const __m256 a0 = _mm256_unpacklo_ps(r0, r1), a1 = _mm256_unpackhi_ps(r0, r1);
        const __m256 a2 = _mm256_unpacklo_ps(r2, r3), a3 = _mm256_unpackhi_ps(r2, r3);
        auto lo = [](__m256 x, __m256 y) {
            return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(x), _mm256_castps_pd(y)));
        };
        auto hi = [](__m256 x, __m256 y) {
            return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(x), _mm256_castps_pd(y)));
        };
        out[4 * h + 0].raw = lo(a0, a2);
        out[4 * h + 1].raw = hi(a0, a2);
        out[4 * h + 2].raw = lo(a1, a3);
        out[4 * h + 3].raw = hi(a1, a3);
    }
}
inline void storeColumns8(float* const rows[8], const L8 in[8]) {
    __m256 r[8], t[8];
    for (int j = 0; j < 8; ++j) r[j] = in[j].raw;
    transpose8(r, t);
    for (int k = 0; k < 8; ++k) toScalars8(rows[k], L8{t[k]});
}

// Eight samples from p as floats: 8u, 16u, 16s plus 32768, or float.
template <class S>
inline __m256 sampleValues8(const void* p) {
    if constexpr (std::is_same_v<S, float>) {
        // Rows may sit at any byte address: a float address is never formed.
        return _mm256_castsi256_ps(_mm256_loadu_si256(static_cast<const __m256i*>(p)));
    } else if constexpr (sizeof(S) == 1) {
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(static_cast<const __m128i*>(p))));
    } else if constexpr (std::is_same_v<S, uint16_t>) {
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p))));
    } else {
        const __m256i w = _mm256_cvtepi16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p)));
        return _mm256_cvtepi32_ps(_mm256_add_epi32(w, _mm256_set1_epi32(32768)));
    }
}
// out[j] lane k = the value of sample j of rows[k].
template <class S>
inline void loadSampleColumns8(const void* const rows[8], L8 out[8]) {
    __m256 r[8], t[8];
    for (int k = 0; k < 8; ++k) r[k] = sampleValues8<S>(rows[k]);
    transpose8(r, t);
    for (int j = 0; j < 8; ++j) out[j].raw = t[j];
}

// The level rule and the clamp rule of diffusedLevel, lane by lane.
inline L8 diffusedLevel8(L8 v, L8 step, L8 inverse, L8 theta, L8 bottom, L8 range, L8& e) {
    const __m256 V = v.raw, S = step.raw, R = range.raw;
    const __m256 q = _mm256_round_ps(_mm256_mul_ps(V, inverse.raw), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 base = _mm256_mul_ps(S, q), up = _mm256_add_ps(base, S);
    const __m256 e0 = _mm256_sub_ps(V, base), eUp = _mm256_sub_ps(V, up);
    const __m256 raise = _mm256_cmp_ps(e0, theta.raw, _CMP_GT_OQ);
    const __m256 below = _mm256_cmp_ps(V, R, _CMP_LT_OQ), within = _mm256_cmp_ps(V, bottom.raw, _CMP_GE_OQ);
    e.raw = _mm256_and_ps(_mm256_and_ps(below, within), _mm256_blendv_ps(e0, eUp, raise));
    const __m256 level = _mm256_blendv_ps(_mm256_add_ps(R, R), _mm256_blendv_ps(base, up, raise), below);
    return {_mm256_and_ps(within, level)};
}

// Eight 32-bit codes, lane k for row k.
struct C8 {
    __m256i raw;
};

// The output conversions of a level, lane by lane, limited to 0..top (the
// levels are never negative): trunc(level), trunc(level) >> 8,
// trunc(level + 0.5) >> 8, trunc(level * scale), trunc(fma(level, scale, 0.5)).
enum class LevelCode { Trunc, TruncShift8, HalfTruncShift8, Scaled, FusedHalfScaled };
template <LevelCode C>
inline C8 levelCodes8(L8 level, float scale, int32_t top) {
    __m256i o;
    if constexpr (C == LevelCode::Trunc) {
        o = _mm256_cvttps_epi32(level.raw);
    } else if constexpr (C == LevelCode::TruncShift8) {
        o = _mm256_srai_epi32(_mm256_cvttps_epi32(level.raw), 8);
    } else if constexpr (C == LevelCode::HalfTruncShift8) {
        o = _mm256_srai_epi32(_mm256_cvttps_epi32(_mm256_add_ps(level.raw, _mm256_set1_ps(0.5f))), 8);
    } else if constexpr (C == LevelCode::Scaled) {
        o = _mm256_cvttps_epi32(_mm256_mul_ps(level.raw, _mm256_set1_ps(scale)));
    } else {
        o = _mm256_cvttps_epi32(_mm256_fmadd_ps(level.raw, _mm256_set1_ps(scale), _mm256_set1_ps(0.5f)));
    }
    return {_mm256_min_epi32(o, _mm256_set1_epi32(top))};
}

// Codes c[j] lane k (0..top) to eight samples of each rows[k]: bytes, or
// 16-bit samples, less 32768 where the destination is signed.
template <class D>
inline void storeCodeColumns8(void* const rows[8], const C8 c[8]) {
    __m256 r[8], t[8];
    for (int j = 0; j < 8; ++j) r[j] = _mm256_castsi256_ps(c[j].raw);
    transpose8(r, t);
    for (int k = 0; k < 8; ++k) {
        __m256i o = _mm256_castps_si256(t[k]);
        if constexpr (std::is_same_v<D, int16_t>) o = _mm256_sub_epi32(o, _mm256_set1_epi32(32768));
        const __m128i lo = _mm256_castsi256_si128(o), hi = _mm256_extracti128_si256(o, 1);
        const __m128i w = std::is_same_v<D, int16_t> ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi);
        if constexpr (sizeof(D) == 1) _mm_storel_epi64(static_cast<__m128i*>(rows[k]), _mm_packus_epi16(w, w));
        else _mm_storeu_si128(static_cast<__m128i*>(rows[k]), w);
    }
}

}  // namespace vek::rbvec

#endif  // VEK_VEC
