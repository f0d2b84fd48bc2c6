// Float helpers of the perceptual colour models with the vector instructions'
// semantics, in every build: the float-to-int32 conversions (truncating, and
// rounding in the caller's mode), the minimum and maximum with the vector
// instructions' NaN rule, the correctly rounded reciprocal that stands in for
// the approximate one, and one fused multiply-add.
//
// A block form is written once, as a template over a set of lanes: Scalar
// (one pixel in float and int32) or, in the vector builds, Vector (one
// vector of F32 and I32 lanes of the layer).  Both instantiations perform the
// same operations in the same order, so they give the same bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "fused.h"
#include "vec.h"

namespace vek::perceptual {

// Toward zero; NaN and values outside int32 give INT32_MIN (cvttss2si).
inline int32_t cvtt(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

// To an integer in the caller's rounding mode (nearest-even unless changed);
// NaN and values outside int32 give INT32_MIN (cvtss2si).
inline int32_t cvt(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }

// Double toward zero (cvttsd2si), and a double fused multiply-add with one
// rounding (the library's builds have the instruction or a correct fma).
inline int32_t cvttd(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }
inline double fmad(double a, double b, double c) {
    __asm__("" : "+x"(a), "+x"(b), "+x"(c));
    double r = std::fma(a, b, c);
    __asm__("" : "+x"(r));
    return r;
}

// minps/maxps: when either operand is NaN (or both are zeros) the second
// operand is the result.
inline float vmin(float a, float b) { return a < b ? a : b; }
inline float vmax(float a, float b) { return a > b ? a : b; }

// The reciprocal wherever a form uses the approximate one: correctly rounded,
// so every build gives the same bits.
inline float rcp(float x) { return 1.0f / x; }

// x as computed: a later negation of it is not merged into the operation
// that produced it (which, in the directed modes, would round the other way).
inline float keep(float x) {
    __asm__("" : "+x"(x));
    return x;
}

// a*b + c with one rounding, in every build.  The operands are fixed before
// the step, so that a negated operand stays the negation of its rounded value:
// the compiler may not fold it into a negating form of the instruction, which
// rounds the other way in the directed modes and keeps a NaN operand's sign;
// nor may a negation of the result be merged into the step.
inline float fma(float a, float b, float c) {
    __asm__("" : "+x"(a), "+x"(b), "+x"(c));
    return keep(fusedMulAdd(a, b, c));
}

// A table of 128 pairs of floats also kept as its two columns, each 64-byte
// aligned: lo[i] and hi[i] are the two floats of record i.
struct alignas(64) Columns128 {
    float lo[128], hi[128];
};

// One pixel's lanes.
struct Scalar {
    using F = float;
    using I = int32_t;
    using M = bool;
    static F f(float x) { return x; }
    static I i(int32_t x) { return x; }
    static F toF(I x) { return float(x); }
    static I cvt(F x) { return perceptual::cvt(x); }
    static I cvtt(F x) { return perceptual::cvtt(x); }
    static F fma(F a, F b, F c) { return perceptual::fma(a, b, c); }
    static F neg(F a) { return -keep(a); }
    static F abs(F a) { return std::fabs(a); }
    static F rcp(F a) { return perceptual::rcp(a); }
    static F min(F a, F b) { return vmin(a, b); }
    static F max(F a, F b) { return vmax(a, b); }
    static I clamp(I x, int32_t lo, int32_t hi) { return std::min(std::max(x, lo), hi); }
    static I mul(I a, I b) { return a * b; }
    template <int N>
    static I sra(I a) {
        return a >> N;
    }
    static M eq(F a, F b) { return a == b; }
    static M ne(F a, F b) { return a != b; }
    static M lt(F a, F b) { return a < b; }
    static M le(F a, F b) { return a <= b; }
    static M gt(F a, F b) { return a > b; }
    static M ge(F a, F b) { return a >= b; }
    static M eqi(I a, I b) { return a == b; }
    static M andM(M a, M b) { return a && b; }
    static M orM(M a, M b) { return a || b; }
    static M notM(M a) { return !a; }
    static F sel(M m, F a, F b) { return m ? a : b; }
    static I seli(M m, I a, I b) { return m ? a : b; }
    // Float Scale / 4 * i of a table of floats (pairs: Scale 8).
    template <int Scale>
    static F gather(const float* base, I i) {
        return base[ptrdiff_t(i) * (Scale / 4)];
    }
    // The two floats of the 8-byte record i of a table.
    static void gatherPair(const void* base, I i, F& lo, F& hi) {
        const auto* rec = static_cast<const unsigned char*>(base) + ptrdiff_t(i) * 8;
        std::memcpy(&lo, rec, 4);
        std::memcpy(&hi, rec + 4, 4);
    }
    // The two floats of record i (0..127) of a 128-record table, given as
    // its records and as its columns.
    static void pair128(const void* records, const Columns128&, I i, F& lo, F& hi) { gatherPair(records, i, lo, hi); }
};

#if VEK_VEC_AVX2
// The 8-byte records at base + idx[i] * 8 of a small table that has one
// spare record before its first and one after its last: their first four
// bytes in lo, the other four in hi.  Each record comes with a neighbour in
// one 16-byte load, records 0 4 and 2 6 first in their load, 1 5 and 3 7
// second, so that blends (not shuffles) join 0 1 | 4 5 and 2 3 | 6 7, and
// one in-lane shuffle per half puts every lane in place.  The indices (never
// negative) leave the vector two at a time by 64-bit extracts: a store and
// eight reloads kept the lookups waiting longer.
inline void loadPairsF32(const void* base, v::I32 idx, v::F32& lo, v::F32& hi) {
    const __m128i lo4 = _mm256_castsi256_si128(idx.raw), hi4 = _mm256_extracti128_si256(idx.raw, 1);
    const uint64_t q[4] = {uint64_t(_mm_cvtsi128_si64(lo4)), uint64_t(_mm_extract_epi64(lo4, 1)),
                           uint64_t(_mm_cvtsi128_si64(hi4)), uint64_t(_mm_extract_epi64(hi4, 1))};
    const uint32_t k[8] = {uint32_t(q[0]), uint32_t(q[0] >> 32), uint32_t(q[1]), uint32_t(q[1] >> 32),
                           uint32_t(q[2]), uint32_t(q[2] >> 32), uint32_t(q[3]), uint32_t(q[3] >> 32)};
    const auto* b = static_cast<const char*>(base);
    auto two = [&](int i, int j, ptrdiff_t back) {
        const __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(b + (ptrdiff_t(k[i]) - back) * 8));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(x),
                                    _mm_loadu_ps(reinterpret_cast<const float*>(b + (ptrdiff_t(k[j]) - back) * 8)), 1);
    };
    const __m256 a = _mm256_blend_ps(two(0, 4, 0), two(1, 5, 1), 0xCC);
    const __m256 c = _mm256_blend_ps(two(2, 6, 0), two(3, 7, 1), 0xCC);
    lo = v::F32{_mm256_shuffle_ps(a, c, 0x88)};
    hi = v::F32{_mm256_shuffle_ps(a, c, 0xDD)};
}
#endif

#if VEK_VEC_AVX512
// Float i (0..127) of a 64-byte aligned column of 128 floats, in registers:
// one two-table permute per 32 floats (index bits 0 to 4), then bits 5 and
// 6 choose among the four.
inline v::F32 lookup128F32(const float* col, v::I32 idx) {
    auto quarter = [&](int q) {
        return _mm512_permutex2var_ps(_mm512_load_ps(col + 32 * q), idx.raw, _mm512_load_ps(col + 32 * q + 16));
    };
    const __mmask16 b5 = _mm512_test_epi32_mask(idx.raw, _mm512_set1_epi32(32));
    const __mmask16 b6 = _mm512_test_epi32_mask(idx.raw, _mm512_set1_epi32(64));
    const __m512 low = _mm512_mask_blend_ps(b5, quarter(0), quarter(1));
    const __m512 high = _mm512_mask_blend_ps(b5, quarter(2), quarter(3));
    return v::F32{_mm512_mask_blend_ps(b6, low, high)};
}
#endif

#if VEK_VEC
// One vector of F32 and I32 lanes.
struct Vector {
    using F = v::F32;
    using I = v::I32;
    using M = v::Mask<v::F32>;
    static F f(float x) { return v::set1<F>(x); }
    static I i(int32_t x) { return v::set1<I>(x); }
    static F toF(I x) { return v::toFloat(x); }
    static I cvt(F x) { return v::roundToInt(x); }
    static I cvtt(F x) { return v::truncToInt(x); }
    static F fma(F a, F b, F c) { return v::fma(a, b, c); }
    static F neg(F a) { return v::bitXor(a, v::reinterpret<F>(v::set1<I>(int32_t(0x80000000u)))); }
    static F abs(F a) { return v::bitAnd(a, v::reinterpret<F>(v::set1<I>(0x7FFFFFFF))); }
    static F rcp(F a) { return f(1.0f) / a; }
    static F min(F a, F b) { return v::min(a, b); }
    static F max(F a, F b) { return v::max(a, b); }
    static I clamp(I x, int32_t lo, int32_t hi) { return v::min(v::max(x, i(lo)), i(hi)); }
    static I mul(I a, I b) { return v::mullo(a, b); }
    template <int N>
    static I sra(I a) {
        return v::shr<N>(a);
    }
    static M eq(F a, F b) { return v::eq(a, b); }
    static M ne(F a, F b) { return v::ne(a, b); }
    static M lt(F a, F b) { return v::lt(a, b); }
    static M le(F a, F b) { return v::le(a, b); }
    static M gt(F a, F b) { return v::gt(a, b); }
    static M ge(F a, F b) { return v::ge(a, b); }
    static M eqi(I a, I b) { return M{v::eq(a, b).raw}; }
    static M andM(M a, M b) { return a & b; }
    static M orM(M a, M b) { return a | b; }
    static M notM(M a) { return ~a; }
    static F sel(M m, F a, F b) { return v::select(m, a, b); }
    static I seli(M m, I a, I b) { return v::select(v::Mask<I>{m.raw}, a, b); }
    template <int Scale>
    static F gather(const float* base, I i) {
        return v::gatherF32<Scale>(base, i);
    }
    // base: a table with one spare record before and after it.
    static void gatherPair(const void* base, I i, F& lo, F& hi) {
#if VEK_VEC_AVX2
        loadPairsF32(base, i, lo, hi);
#else
        v::gatherPairsF32(base, i, lo, hi);
#endif
    }
    static void pair128(const void* records, const Columns128& cols, I i, F& lo, F& hi) {
#if VEK_VEC_AVX512
        (void)records;
        lo = lookup128F32(cols.lo, i);
        hi = lookup128F32(cols.hi, i);
#else
        (void)cols;
        gatherPair(records, i, lo, hi);
#endif
    }
};

// Two independent sets of lanes, a and b, taken step by step together: a
// form on Twice<Vector> converts two vectors of pixels with both dependency
// chains in flight, each lane with the same operations in the same order as
// on Vector alone.
template <class T>
struct Two {
    T a, b;
};
template <class T>
inline Two<T> operator+(Two<T> x, Two<T> y) { return {x.a + y.a, x.b + y.b}; }
template <class T>
inline Two<T> operator-(Two<T> x, Two<T> y) { return {x.a - y.a, x.b - y.b}; }
template <class T>
inline Two<T> operator*(Two<T> x, Two<T> y) { return {x.a * y.a, x.b * y.b}; }
template <class T>
inline Two<T> operator/(Two<T> x, Two<T> y) { return {x.a / y.a, x.b / y.b}; }

template <class L>
struct Twice {
    using F = Two<typename L::F>;
    using I = Two<typename L::I>;
    using M = Two<typename L::M>;
    static F f(float x) { const auto v = L::f(x); return {v, v}; }
    static I i(int32_t x) { const auto v = L::i(x); return {v, v}; }
    static F toF(I x) { return {L::toF(x.a), L::toF(x.b)}; }
    static I cvt(F x) { return {L::cvt(x.a), L::cvt(x.b)}; }
    static I cvtt(F x) { return {L::cvtt(x.a), L::cvtt(x.b)}; }
    static F fma(F a, F b, F c) { return {L::fma(a.a, b.a, c.a), L::fma(a.b, b.b, c.b)}; }
    static F neg(F a) { return {L::neg(a.a), L::neg(a.b)}; }
    static F abs(F a) { return {L::abs(a.a), L::abs(a.b)}; }
    static F rcp(F a) { return {L::rcp(a.a), L::rcp(a.b)}; }
    static F min(F a, F b) { return {L::min(a.a, b.a), L::min(a.b, b.b)}; }
    static F max(F a, F b) { return {L::max(a.a, b.a), L::max(a.b, b.b)}; }
    static I clamp(I x, int32_t lo, int32_t hi) { return {L::clamp(x.a, lo, hi), L::clamp(x.b, lo, hi)}; }
    static I mul(I a, I b) { return {L::mul(a.a, b.a), L::mul(a.b, b.b)}; }
    template <int N>
    static I sra(I a) {
        return {L::template sra<N>(a.a), L::template sra<N>(a.b)};
    }
    static M eq(F a, F b) { return {L::eq(a.a, b.a), L::eq(a.b, b.b)}; }
    static M ne(F a, F b) { return {L::ne(a.a, b.a), L::ne(a.b, b.b)}; }
    static M lt(F a, F b) { return {L::lt(a.a, b.a), L::lt(a.b, b.b)}; }
    static M le(F a, F b) { return {L::le(a.a, b.a), L::le(a.b, b.b)}; }
    static M gt(F a, F b) { return {L::gt(a.a, b.a), L::gt(a.b, b.b)}; }
    static M ge(F a, F b) { return {L::ge(a.a, b.a), L::ge(a.b, b.b)}; }
    static M eqi(I a, I b) { return {L::eqi(a.a, b.a), L::eqi(a.b, b.b)}; }
    static M andM(M a, M b) { return {L::andM(a.a, b.a), L::andM(a.b, b.b)}; }
    static M orM(M a, M b) { return {L::orM(a.a, b.a), L::orM(a.b, b.b)}; }
    static M notM(M a) { return {L::notM(a.a), L::notM(a.b)}; }
    static F sel(M m, F a, F b) { return {L::sel(m.a, a.a, b.a), L::sel(m.b, a.b, b.b)}; }
    static I seli(M m, I a, I b) { return {L::seli(m.a, a.a, b.a), L::seli(m.b, a.b, b.b)}; }
    template <int Scale>
    static F gather(const float* base, I i) {
        return {L::template gather<Scale>(base, i.a), L::template gather<Scale>(base, i.b)};
    }
    static void gatherPair(const void* base, I i, F& lo, F& hi) {
        L::gatherPair(base, i.a, lo.a, hi.a);
        L::gatherPair(base, i.b, lo.b, hi.b);
    }
    static void pair128(const void* records, const Columns128& cols, I i, F& lo, F& hi) {
        L::pair128(records, cols, i.a, lo.a, hi.a);
        L::pair128(records, cols, i.b, lo.b, hi.b);
    }
};

// Four vectors of int32 codes as one vector of bytes in lane order, each
// code clamped to 0..255 (codes in that range: their low byte): a signed
// pack to 16 bits, an unsigned one to bytes, and one lane permute that puts
// the packs' 4-byte groups back in order.
inline v::U8 packCodes8(v::I32 a, v::I32 b, v::I32 c, v::I32 d) {
#if VEK_VEC_AVX512
    const __m512i w = _mm512_packus_epi16(_mm512_packs_epi32(a.raw, b.raw), _mm512_packs_epi32(c.raw, d.raw));
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return v::U8{_mm512_permutexvar_epi32(order, w)};
#else
    const __m256i w = _mm256_packus_epi16(_mm256_packs_epi32(a.raw, b.raw), _mm256_packs_epi32(c.raw, d.raw));
    return v::U8{_mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7))};
#endif
}

// The HSV and HLS byte kernels work on groups: group k of a vector of bytes
// is bytes 4k..4k+3 of every 16-byte lane, one int32 lane each.  Widening to
// groups is one in-lane byte shuffle a vector; packGroups8 (the clamp to
// 0..255 by the two saturating packs) puts four groups back in byte order
// without a lane permute.
alignas(16) inline constexpr uint8_t kByteGroups[4][16] = {
    {0, 0x80, 0x80, 0x80, 1, 0x80, 0x80, 0x80, 2, 0x80, 0x80, 0x80, 3, 0x80, 0x80, 0x80},
    {4, 0x80, 0x80, 0x80, 5, 0x80, 0x80, 0x80, 6, 0x80, 0x80, 0x80, 7, 0x80, 0x80, 0x80},
    {8, 0x80, 0x80, 0x80, 9, 0x80, 0x80, 0x80, 10, 0x80, 0x80, 0x80, 11, 0x80, 0x80, 0x80},
    {12, 0x80, 0x80, 0x80, 13, 0x80, 0x80, 0x80, 14, 0x80, 0x80, 0x80, 15, 0x80, 0x80, 0x80}};
inline v::I32 byteGroup(v::U8 x, int k) {
    return v::reinterpret<v::I32>(v::shuffleBytes(x, v::broadcastLanes<v::U8>(kByteGroups[k])));
}
inline v::U8 packGroups8(v::I32 a, v::I32 b, v::I32 c, v::I32 d) {
#if VEK_VEC_AVX512
    return v::U8{_mm512_packus_epi16(_mm512_packs_epi32(a.raw, b.raw), _mm512_packs_epi32(c.raw, d.raw))};
#else
    return v::U8{_mm256_packus_epi16(_mm256_packs_epi32(a.raw, b.raw), _mm256_packs_epi32(c.raw, d.raw))};
#endif
}

// c - a * b and a * b - c, each with one rounding: the same bits as
// fma(-a, b, c) and fma(a, b, -c) (the negated operand is exact), without
// the negation.
inline v::F32 fnma(v::F32 a, v::F32 b, v::F32 c) {
#if VEK_VEC_AVX512
    return v::F32{_mm512_fnmadd_ps(a.raw, b.raw, c.raw)};
#else
    return v::F32{_mm256_fnmadd_ps(a.raw, b.raw, c.raw)};
#endif
}
inline v::F32 fms(v::F32 a, v::F32 b, v::F32 c) {
#if VEK_VEC_AVX512
    return v::F32{_mm512_fmsub_ps(a.raw, b.raw, c.raw)};
#else
    return v::F32{_mm256_fmsub_ps(a.raw, b.raw, c.raw)};
#endif
}
#endif

// --- 16-bit samples in int32 lanes, lane pairs ----------------------------------
// A vector of 16-bit samples as two vectors of int32 lanes without a lane
// crossing: lo takes samples 0..3 of every 16-byte lane, hi samples 4..7.
// Lane-wise work on the pair and packWordsU16 (unsigned saturation to
// 0..65535) give back the samples in their order.  wordsHighI32 puts each
// sample in the upper half of its int32 lane (the sample times 65536: a
// sign bit, or the upper half of a float constant).
#if VEK_VEC
inline void wordsI32(v::U16 a, v::I32& lo, v::I32& hi) {
#if VEK_VEC_AVX512
    lo = v::I32{_mm512_unpacklo_epi16(a.raw, _mm512_setzero_si512())};
    hi = v::I32{_mm512_unpackhi_epi16(a.raw, _mm512_setzero_si512())};
#else
    lo = v::I32{_mm256_unpacklo_epi16(a.raw, _mm256_setzero_si256())};
    hi = v::I32{_mm256_unpackhi_epi16(a.raw, _mm256_setzero_si256())};
#endif
}
inline void wordsHighI32(v::U16 a, v::I32& lo, v::I32& hi) {
#if VEK_VEC_AVX512
    lo = v::I32{_mm512_unpacklo_epi16(_mm512_setzero_si512(), a.raw)};
    hi = v::I32{_mm512_unpackhi_epi16(_mm512_setzero_si512(), a.raw)};
#else
    lo = v::I32{_mm256_unpacklo_epi16(_mm256_setzero_si256(), a.raw)};
    hi = v::I32{_mm256_unpackhi_epi16(_mm256_setzero_si256(), a.raw)};
#endif
}
inline v::U16 packWordsU16(v::I32 lo, v::I32 hi) {
#if VEK_VEC_AVX512
    return v::U16{_mm512_packus_epi32(lo.raw, hi.raw)};
#else
    return v::U16{_mm256_packus_epi32(lo.raw, hi.raw)};
#endif
}
#endif

// --- Seed pairs at indices kept in memory ------------------------------------------------
// The Lab and LUV forward vector paths take the seed indices of several
// vectors first and keep them in a stack array, then look the pairs up:
// the lookups of one vector no longer wait on its own index conversion, and
// on AVX2 the indices come back by plain loads instead of leaving the
// vector registers by extracts.
#if VEK_VEC_AVX2
// The 8-byte records at base + idx[i] * 8 (i < 8, each idx[i] >= 0) of a
// table: their first four bytes in lo, the other four in hi.  The indices
// come two at a time by 64-bit loads (each split by a shift, on the integer
// ports), each record by a 64-bit load; records 0 1, 2 3, 4 5 and 6 7 are
// joined in 16-byte halves, 0 1 | 4 5 and 2 3 | 6 7 in vectors, and one
// in-lane shuffle each puts the lanes in place.
[[gnu::always_inline]] inline void loadPairsAtF32(const void* base, const int32_t* idx, v::F32& lo, v::F32& hi) {
    const auto* b = static_cast<const char*>(base);
    auto indexPair = [&](int i) {
        uint64_t x;
        std::memcpy(&x, idx + i, 8);
        return x;
    };
    const uint64_t q0 = indexPair(0), q1 = indexPair(2), q2 = indexPair(4), q3 = indexPair(6);
    auto rec = [&](uint64_t k) { return reinterpret_cast<const double*>(b + ptrdiff_t(k) * 8); };
    auto two = [&](uint64_t q) { return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(rec(uint32_t(q))), rec(q >> 32))); };
    const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(two(q0)), two(q2), 1);
    const __m256 c = _mm256_insertf128_ps(_mm256_castps128_ps256(two(q1)), two(q3), 1);
    lo = v::F32{_mm256_shuffle_ps(a, c, 0x88)};
    hi = v::F32{_mm256_shuffle_ps(a, c, 0xDD)};
}
#endif

#if VEK_VEC
// The pairs of records idx[0 .. lanes - 1] (each 0..127) of the 128-pair
// table, given as its padded records and as its columns: Vector::pair128 of
// the same indices.
[[gnu::always_inline]] inline void pair128At(const void* records, const Columns128& cols, const int32_t* idx, v::F32& lo, v::F32& hi) {
#if VEK_VEC_AVX512
    (void)records;
    const v::I32 i = v::load<v::I32>(idx);
    lo = lookup128F32(cols.lo, i);
    hi = lookup128F32(cols.hi, i);
#else
    (void)cols;
    loadPairsAtF32(records, idx, lo, hi);
#endif
}
#endif

// ---- HLS to RGB ----------------------------------------------------------------------
#if VEK_VEC
// a < b for floats that are neither NaN nor negative (nor -0): on AVX2 as
// int32 on their bits (whose signed order is then the float order), which
// runs on more ports, with b hidden from the compiler, which would otherwise
// turn a compare with a constant into a minimum and an equality test; on
// AVX-512 as floats.
inline v::Mask<v::F32> lessNonnegative(v::F32 a, v::F32 b) {
#if VEK_VEC_AVX512
    return v::lt(a, b);
#else
    v::I32 bi = v::reinterpret<v::I32>(b);
    __asm__("" : "+x"(bi.raw));
    return v::Mask<v::F32>{v::gt(bi, v::reinterpret<v::I32>(a)).raw};
#endif
}

// Steps on the bits of floats that are not NaN, for values that are
// clamped to +0 at the end (clampToZero): the minimum and maximum as int32
// on AVX2, where they run on more ports (the signed order of the bits is the
// float order on nonnegative values, and a negative operand that either
// order picks clamps to +0 all the same); as floats on AVX-512, where the
// int32 forms share fewer ports.
inline v::I32 minBeforeClamp(v::I32 a, v::I32 b) {
#if VEK_VEC_AVX512
    return v::reinterpret<v::I32>(v::min(v::reinterpret<v::F32>(a), v::reinterpret<v::F32>(b)));
#else
    return v::min(a, b);
#endif
}
inline v::I32 maxBeforeClamp(v::I32 a, v::I32 b) {
#if VEK_VEC_AVX512
    return v::reinterpret<v::I32>(v::max(v::reinterpret<v::F32>(a), v::reinterpret<v::F32>(b)));
#else
    return v::max(a, b);
#endif
}
// max(x, +0) as maxps gives it (+0 for zeros of either sign and for
// negative values).
inline v::I32 clampToZero(v::I32 x) { return maxBeforeClamp(x, v::zero<v::I32>()); }
#endif

}  // namespace vek::perceptual
