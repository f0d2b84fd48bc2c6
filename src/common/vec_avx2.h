// The AVX2 backend of the vector layer (AVX2, FMA, BMI2: x86-64-v3).
// Included by vec.h only; see vec.h for the operations' contracts.
#pragma once

#include <immintrin.h>

namespace vek::v {

namespace detail {
template <class T>
struct RawOf {
    using type = __m256i;
};
template <>
struct RawOf<float> {
    using type = __m256;
};
template <>
struct RawOf<double> {
    using type = __m256d;
};
template <class T>
inline constexpr bool isInt = std::is_integral_v<T>;
}  // namespace detail

template <class T>
struct Vec {
    using Lane = T;
    using Raw = typename detail::RawOf<T>::type;
    static constexpr int lanes = 32 / int(sizeof(T));
    Raw raw;
};

// A lane of the mask is all ones (set) or zero.
template <class V>
struct Mask {
    using Vector = V;
    static constexpr int lanes = V::lanes;
    __m256i raw;
};

namespace detail {
template <class V>
inline __m256i toInt(V v) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return _mm256_castps_si256(v.raw);
    else if constexpr (std::is_same_v<T, double>)
        return _mm256_castpd_si256(v.raw);
    else
        return v.raw;
}
template <class V>
inline V fromInt(__m256i r) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_castsi256_ps(r)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_castsi256_pd(r)};
    else
        return V{r};
}
}  // namespace detail

// ---- construction ---------------------------------------------------------------
template <class V>
inline V zero() {
    return detail::fromInt<V>(_mm256_setzero_si256());
}
template <class V>
inline V set1(typename V::Lane x) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_set1_ps(x)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_set1_pd(x)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm256_set1_epi8(static_cast<char>(x))};
    else if constexpr (sizeof(T) == 2)
        return V{_mm256_set1_epi16(static_cast<short>(x))};
    else if constexpr (sizeof(T) == 4)
        return V{_mm256_set1_epi32(static_cast<int>(x))};
    else
        return V{_mm256_set1_epi64x(static_cast<long long>(x))};
}
template <class To, class From>
inline To reinterpret(From v) {
    return detail::fromInt<To>(detail::toInt(v));
}
// The 16 bytes at p repeated in every 16-byte lane.
template <class V>
inline V broadcastLanes(const void* p) {
    return detail::fromInt<V>(_mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p))));
}

// ---- memory ---------------------------------------------------------------------
template <class V>
inline V load(const void* p) {
    return detail::fromInt<V>(_mm256_loadu_si256(static_cast<const __m256i*>(p)));
}
template <class V>
inline void store(void* p, V v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), detail::toInt(v));
}
// The first n lanes (0 <= n <= lanes) through a stack buffer; the other lanes
// are zero.  No byte past lane n is read.  The stack buffers are moved with
// unaligned instructions, so no build relies on a 32-byte aligned stack.
template <class V>
inline V loadN(const void* p, ptrdiff_t n) {
    if (n >= V::lanes) return load<V>(p);
    alignas(32) uint8_t b[32] = {};
    if (n > 0) std::memcpy(b, p, size_t(n) * sizeof(typename V::Lane));
    return load<V>(b);
}
template <class V>
inline void storeN(void* p, V v, ptrdiff_t n) {
    if (n >= V::lanes) return store(p, v);
    alignas(32) uint8_t b[32];
    store(b, v);
    if (n > 0) std::memcpy(p, b, size_t(n) * sizeof(typename V::Lane));
}
namespace detail {
// Four AC4 pixels at d from general registers: w01 holds their bytes 0..1
// and w2 their byte 2 (the low byte of each word), one 16-bit word a pixel.
// One 16-bit and one 8-bit store a pixel, the words rotated into place one
// at a time.  Two overlapping 16-bit stores a pixel would write byte 1 twice
// and take about twice as long.
inline void storeFourAC4(uint8_t* d, uint64_t w01, uint64_t w2) {
    for (int k = 0; k < 4; ++k) {
        const uint16_t first = static_cast<uint16_t>(w01);
        const uint8_t second = static_cast<uint8_t>(w2);
        std::memcpy(d + 4 * k, &first, 2);
        std::memcpy(d + 4 * k + 2, &second, 1);
        w01 = w01 >> 16 | w01 << 48;
        w2 = w2 >> 16 | w2 << 48;
    }
}
}  // namespace detail
// Bytes 0..2 of each 4-byte group of a (eight AC4 pixels without their
// fourth bytes) at p; the fourth bytes are never written.  One 16-bit and one
// 8-bit store a pixel from general registers: one in-lane shuffle gathers
// each 16-byte lane's bytes 0..1 into one qword and its bytes 2 (one a word)
// into the other, and the words are rotated into place one at a time.  A
// store from a vector extract costs more.
inline void storeThreeOfFour(void* p, __m256i a) {
    auto* d = static_cast<uint8_t*>(p);
    const __m256i order = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, -1, 6, -1, 10, -1, 14, -1,  //
                                           0, 1, 4, 5, 8, 9, 12, 13, 2, -1, 6, -1, 10, -1, 14, -1);
    const __m256i w = _mm256_shuffle_epi8(a, order);
    const __m128i lo = _mm256_castsi256_si128(w), hi = _mm256_extracti128_si256(w, 1);
    const uint64_t q[4] = {uint64_t(_mm_cvtsi128_si64(lo)), uint64_t(_mm_extract_epi64(lo, 1)),
                     uint64_t(_mm_cvtsi128_si64(hi)), uint64_t(_mm_extract_epi64(hi, 1))};
    detail::storeFourAC4(d, q[0], q[1]);
    detail::storeFourAC4(d + 16, q[2], q[3]);
}
template <class V>
inline void storeThreeOfFour(void* p, V a) {
    storeThreeOfFour(p, detail::toInt(a));
}
// The same store in two steps: stageThreeOfFour puts the shuffled bytes of a
// into 32 bytes at buf (32-byte aligned), storeStagedThreeOfFour later writes
// them from there to d.
inline void stageThreeOfFour(uint8_t* buf, __m256i a) {
    const __m256i order = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, -1, 6, -1, 10, -1, 14, -1,  //
                                           0, 1, 4, 5, 8, 9, 12, 13, 2, -1, 6, -1, 10, -1, 14, -1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(buf), _mm256_shuffle_epi8(a, order));
}
inline void storeStagedThreeOfFour(uint8_t* d, const uint8_t* buf) {
    uint64_t q[4];
    std::memcpy(q, buf, sizeof q);
    detail::storeFourAC4(d, q[0], q[1]);
    detail::storeFourAC4(d + 16, q[2], q[3]);
}
// Writes the lanes of v selected by m; every other byte stays as it is and is
// never written.  32- and 64-bit lanes use the masked store; for 8- and 16-bit
// lanes whole selected dwords take the masked store and the bytes of
// partially selected dwords are written one by one.
template <class V>
inline void storeSelected(void* p, V v, Mask<V> m) {
    using T = typename V::Lane;
    const __m256i x = detail::toInt(v);
    if constexpr (sizeof(T) == 4) {
        _mm256_maskstore_epi32(static_cast<int*>(p), m.raw, x);
    } else if constexpr (sizeof(T) == 8) {
        _mm256_maskstore_epi64(static_cast<long long*>(p), m.raw, x);
    } else {
        const uint32_t bytes = static_cast<uint32_t>(_mm256_movemask_epi8(m.raw));
        auto* d = static_cast<uint8_t*>(p);
        if (bytes == 0x77777777u) {
            storeThreeOfFour(d, x);  // eight AC4 pixels without their fourth bytes
            return;
        }
        const __m256i full = _mm256_cmpeq_epi32(m.raw, _mm256_set1_epi32(-1));
        _mm256_maskstore_epi32(static_cast<int*>(p), full, x);
        // Dwords with some but not all bytes selected.
        const uint32_t some = _pext_u32(bytes | (bytes >> 1) | (bytes >> 2) | (bytes >> 3), 0x11111111u);
        const uint32_t all = _pext_u32(bytes & (bytes >> 1) & (bytes >> 2) & (bytes >> 3), 0x11111111u);
        uint32_t partial = some & ~all;
        if (partial == 0) return;
        alignas(32) uint8_t b[32];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), x);
        for (; partial != 0; partial &= partial - 1) {
            const int g = __builtin_ctz(partial);
            const uint32_t k = (bytes >> (4 * g)) & 0xFu;
            uint8_t* q = d + 4 * g;
            const uint8_t* r = b + 4 * g;
            if (k == 0x7u) {  // the first three bytes (a pixel without its alpha)
                std::memcpy(q, r, 2);
                q[2] = r[2];
            } else if (k == 0x3u) {  // the first two (a 16-bit sample)
                std::memcpy(q, r, 2);
            } else {
                for (int i = 0; i < 4; ++i)
                    if ((k >> i) & 1) q[i] = r[i];
            }
        }
    }
}
// A non-temporal store to a 32-byte aligned address; call fence() before the
// function returns.
template <class V>
inline void stream(void* p, V v) {
    _mm256_stream_si256(static_cast<__m256i*>(p), detail::toInt(v));
}
inline void fence() { _mm_sfence(); }

// 32-bit values at base + idx[i] * Scale bytes.
template <int Scale = 4>
inline I32 gatherI32(const void* base, I32 idx) {
    return I32{_mm256_i32gather_epi32(static_cast<const int*>(base), idx.raw, Scale)};
}
template <int Scale = 4>
inline F32 gatherF32(const void* base, I32 idx) {
    return F32{_mm256_i32gather_ps(static_cast<const float*>(base), idx.raw, Scale)};
}
// The 8-byte records at base + idx[i] * 8: their first four bytes in lo,
// the other four in hi.  Two 64-bit gathers of four records each read the
// eight records, in the order 0 1 4 5 and 2 3 6 7, so that one in-lane
// shuffle per half puts every lane in place.
inline void gatherPairsF32(const void* base, I32 idx, F32& lo, F32& hi) {
    const __m256i order = _mm256_permutevar8x32_epi32(idx.raw, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const auto* b = static_cast<const long long*>(base);
    const __m256 a = _mm256_castsi256_ps(_mm256_i32gather_epi64(b, _mm256_castsi256_si128(order), 8));
    const __m256 c = _mm256_castsi256_ps(_mm256_i32gather_epi64(b, _mm256_extracti128_si256(order, 1), 8));
    lo = F32{_mm256_shuffle_ps(a, c, 0x88)};
    hi = F32{_mm256_shuffle_ps(a, c, 0xDD)};
}

// ---- integer and float arithmetic ------------------------------------------------
template <class V>
inline V add(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_add_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_add_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm256_add_epi8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{_mm256_add_epi16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm256_add_epi32(a.raw, b.raw)};
    else
        return V{_mm256_add_epi64(a.raw, b.raw)};
}
template <class V>
inline V sub(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_sub_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_sub_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm256_sub_epi8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{_mm256_sub_epi16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm256_sub_epi32(a.raw, b.raw)};
    else
        return V{_mm256_sub_epi64(a.raw, b.raw)};
}
// Saturating add and subtract of 8- and 16-bit lanes.
template <class V>
inline V addSat(V a, V b) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) <= 2);
    if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm256_adds_epi8(a.raw, b.raw) : _mm256_adds_epu8(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm256_adds_epi16(a.raw, b.raw) : _mm256_adds_epu16(a.raw, b.raw)};
}
template <class V>
inline V subSat(V a, V b) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) <= 2);
    if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm256_subs_epi8(a.raw, b.raw) : _mm256_subs_epu8(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm256_subs_epi16(a.raw, b.raw) : _mm256_subs_epu16(a.raw, b.raw)};
}
// The low half of the product (16- and 32-bit lanes).
template <class V>
inline V mullo(V a, V b) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && (sizeof(T) == 2 || sizeof(T) == 4));
    if constexpr (sizeof(T) == 2)
        return V{_mm256_mullo_epi16(a.raw, b.raw)};
    else
        return V{_mm256_mullo_epi32(a.raw, b.raw)};
}
// The high 16 bits of the 32-bit product of 16-bit lanes.
inline I16 mulhi(I16 a, I16 b) { return I16{_mm256_mulhi_epi16(a.raw, b.raw)}; }
inline U16 mulhi(U16 a, U16 b) { return U16{_mm256_mulhi_epu16(a.raw, b.raw)}; }
// (a*b + 0x4000) >> 15 of 16-bit lanes (pmulhrsw).
inline I16 mulhrs(I16 a, I16 b) { return I16{_mm256_mulhrs_epi16(a.raw, b.raw)}; }
// Lane i of the result: a[2i]*b[2i] + a[2i+1]*b[2i+1] (wrapping only for
// all four operands -32768).
inline I32 madd(I16 a, I16 b) { return I32{_mm256_madd_epi16(a.raw, b.raw)}; }
// Lane i: saturate16(a[2i]*b[2i] + a[2i+1]*b[2i+1]), a unsigned, b signed.
inline I16 maddubs(U8 a, I8 b) { return I16{_mm256_maddubs_epi16(a.raw, b.raw)}; }
inline F32 mul(F32 a, F32 b) { return F32{_mm256_mul_ps(a.raw, b.raw)}; }
inline F64 mul(F64 a, F64 b) { return F64{_mm256_mul_pd(a.raw, b.raw)}; }
// Correctly rounded division.
inline F32 div(F32 a, F32 b) { return F32{_mm256_div_ps(a.raw, b.raw)}; }
inline F64 div(F64 a, F64 b) { return F64{_mm256_div_pd(a.raw, b.raw)}; }
// a*b + c with one rounding.
inline F32 fma(F32 a, F32 b, F32 c) { return F32{_mm256_fmadd_ps(a.raw, b.raw, c.raw)}; }
inline F64 fma(F64 a, F64 b, F64 c) { return F64{_mm256_fmadd_pd(a.raw, b.raw, c.raw)}; }
inline F32 sqrt(F32 a) { return F32{_mm256_sqrt_ps(a.raw)}; }
inline F64 sqrt(F64 a) { return F64{_mm256_sqrt_pd(a.raw)}; }
inline F32 floor(F32 a) { return F32{_mm256_round_ps(a.raw, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)}; }
inline F64 floor(F64 a) { return F64{_mm256_round_pd(a.raw, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)}; }

// Shifts by an immediate: shr is arithmetic for signed lanes, logical for
// unsigned ones (16-, 32- and 64-bit lanes).
template <int N, class V>
inline V shl(V a) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && N >= 0 && N < 8 * int(sizeof(T)));
    if constexpr (sizeof(T) == 2)
        return V{_mm256_slli_epi16(a.raw, N)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm256_slli_epi32(a.raw, N)};
    else
        return V{_mm256_slli_epi64(a.raw, N)};
}
template <int N, class V>
inline V shr(V a) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && N >= 0 && N < 8 * int(sizeof(T)));
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2)
            return V{_mm256_srai_epi16(a.raw, N)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm256_srai_epi32(a.raw, N)};
        else if constexpr (N == 0)
            return a;
        else {
            const __m256i sign = _mm256_cmpgt_epi64(_mm256_setzero_si256(), a.raw);
            return V{_mm256_or_si256(_mm256_srli_epi64(a.raw, N), _mm256_slli_epi64(sign, 64 - N))};
        }
    } else {
        if constexpr (sizeof(T) == 2)
            return V{_mm256_srli_epi16(a.raw, N)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm256_srli_epi32(a.raw, N)};
        else
            return V{_mm256_srli_epi64(a.raw, N)};
    }
}
// Shifts of each 32-bit lane by the count in the same lane of n (counts past
// the width give 0, or the sign for an arithmetic shift).
template <class V>
inline V shlv(V a, V n) {
    static_assert(sizeof(typename V::Lane) == 4 && detail::isInt<typename V::Lane>);
    return V{_mm256_sllv_epi32(a.raw, n.raw)};
}
template <class V>
inline V shrv(V a, V n) {
    using T = typename V::Lane;
    static_assert(sizeof(T) == 4 && detail::isInt<T>);
    if constexpr (std::is_signed_v<T>)
        return V{_mm256_srav_epi32(a.raw, n.raw)};
    else
        return V{_mm256_srlv_epi32(a.raw, n.raw)};
}

// Shifts of every lane by the same run-time count (16-, 32- and 64-bit
// lanes; counts past the width give 0, or the sign for an arithmetic shift).
template <class V>
inline V shlBy(V a, int n) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2);
    const __m128i c = _mm_cvtsi32_si128(n);
    if constexpr (sizeof(T) == 2)
        return V{_mm256_sll_epi16(a.raw, c)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm256_sll_epi32(a.raw, c)};
    else
        return V{_mm256_sll_epi64(a.raw, c)};
}
template <class V>
inline V shrBy(V a, int n) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && (sizeof(T) <= 4 || !std::is_signed_v<T>));
    const __m128i c = _mm_cvtsi32_si128(n);
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2)
            return V{_mm256_sra_epi16(a.raw, c)};
        else
            return V{_mm256_sra_epi32(a.raw, c)};
    } else {
        if constexpr (sizeof(T) == 2)
            return V{_mm256_srl_epi16(a.raw, c)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm256_srl_epi32(a.raw, c)};
        else
            return V{_mm256_srl_epi64(a.raw, c)};
    }
}

// ---- bitwise --------------------------------------------------------------------
template <class V>
inline V bitAnd(V a, V b) {
    return detail::fromInt<V>(_mm256_and_si256(detail::toInt(a), detail::toInt(b)));
}
template <class V>
inline V bitOr(V a, V b) {
    return detail::fromInt<V>(_mm256_or_si256(detail::toInt(a), detail::toInt(b)));
}
template <class V>
inline V bitXor(V a, V b) {
    return detail::fromInt<V>(_mm256_xor_si256(detail::toInt(a), detail::toInt(b)));
}
// a & ~b.
template <class V>
inline V andNot(V a, V b) {
    return detail::fromInt<V>(_mm256_andnot_si256(detail::toInt(b), detail::toInt(a)));
}
template <class V>
inline V bitNot(V a) {
    return detail::fromInt<V>(_mm256_xor_si256(detail::toInt(a), _mm256_set1_epi32(-1)));
}

// ---- compares and masks ------------------------------------------------------------
namespace detail {
template <class T>
inline __m256i cmpeqRaw(__m256i a, __m256i b) {
    if constexpr (sizeof(T) == 1)
        return _mm256_cmpeq_epi8(a, b);
    else if constexpr (sizeof(T) == 2)
        return _mm256_cmpeq_epi16(a, b);
    else if constexpr (sizeof(T) == 4)
        return _mm256_cmpeq_epi32(a, b);
    else
        return _mm256_cmpeq_epi64(a, b);
}
// Signed greater-than; unsigned lanes are compared with their sign bits flipped.
template <class T>
inline __m256i cmpgtRaw(__m256i a, __m256i b) {
    if constexpr (!std::is_signed_v<T>) {
        const __m256i bias = toInt(set1<Vec<T>>(T(T(1) << (8 * sizeof(T) - 1))));
        a = _mm256_xor_si256(a, bias);
        b = _mm256_xor_si256(b, bias);
    }
    if constexpr (sizeof(T) == 1)
        return _mm256_cmpgt_epi8(a, b);
    else if constexpr (sizeof(T) == 2)
        return _mm256_cmpgt_epi16(a, b);
    else if constexpr (sizeof(T) == 4)
        return _mm256_cmpgt_epi32(a, b);
    else
        return _mm256_cmpgt_epi64(a, b);
}
template <class V, int Pred>
inline Mask<V> cmpFloat(V a, V b) {
    if constexpr (std::is_same_v<typename V::Lane, float>)
        return Mask<V>{_mm256_castps_si256(_mm256_cmp_ps(a.raw, b.raw, Pred))};
    else
        return Mask<V>{_mm256_castpd_si256(_mm256_cmp_pd(a.raw, b.raw, Pred))};
}
}  // namespace detail

// Float compares are false when either lane is NaN, except ne.
template <class V>
inline Mask<V> eq(V a, V b) {
    using T = typename V::Lane;
    if constexpr (detail::isInt<T>)
        return Mask<V>{detail::cmpeqRaw<T>(a.raw, b.raw)};
    else
        return detail::cmpFloat<V, _CMP_EQ_OQ>(a, b);
}
template <class V>
inline Mask<V> ne(V a, V b) {
    using T = typename V::Lane;
    if constexpr (detail::isInt<T>)
        return Mask<V>{_mm256_xor_si256(detail::cmpeqRaw<T>(a.raw, b.raw), _mm256_set1_epi32(-1))};
    else
        return detail::cmpFloat<V, _CMP_NEQ_UQ>(a, b);
}
template <class V>
inline Mask<V> gt(V a, V b) {
    using T = typename V::Lane;
    if constexpr (detail::isInt<T>)
        return Mask<V>{detail::cmpgtRaw<T>(a.raw, b.raw)};
    else
        return detail::cmpFloat<V, _CMP_GT_OQ>(a, b);
}
template <class V>
inline Mask<V> lt(V a, V b) {
    return gt(b, a);
}
template <class V>
inline Mask<V> ge(V a, V b) {
    using T = typename V::Lane;
    if constexpr (detail::isInt<T>)
        return Mask<V>{_mm256_xor_si256(detail::cmpgtRaw<T>(b.raw, a.raw), _mm256_set1_epi32(-1))};
    else
        return detail::cmpFloat<V, _CMP_GE_OQ>(a, b);
}
template <class V>
inline Mask<V> le(V a, V b) {
    return ge(b, a);
}

template <class V>
inline Mask<V> operator&(Mask<V> a, Mask<V> b) { return Mask<V>{_mm256_and_si256(a.raw, b.raw)}; }
template <class V>
inline Mask<V> operator|(Mask<V> a, Mask<V> b) { return Mask<V>{_mm256_or_si256(a.raw, b.raw)}; }
template <class V>
inline Mask<V> operator^(Mask<V> a, Mask<V> b) { return Mask<V>{_mm256_xor_si256(a.raw, b.raw)}; }
template <class V>
inline Mask<V> operator~(Mask<V> a) { return Mask<V>{_mm256_xor_si256(a.raw, _mm256_set1_epi32(-1))}; }

// The first n lanes set (n clamped to 0..lanes).
template <class V>
inline Mask<V> firstN(ptrdiff_t n) {
    using T = typename V::Lane;
    using S = std::make_signed_t<std::conditional_t<detail::isInt<T>, T,
                                                    std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>;
    using VS = Vec<S>;
    const ptrdiff_t c = n < 0 ? 0 : (n > V::lanes ? V::lanes : n);
    return Mask<V>{detail::cmpgtRaw<S>(set1<VS>(static_cast<S>(c)).raw, iota<VS>().raw)};
}
// Lane i of the mask is bit i of b.
template <class V>
inline Mask<V> fromBits(uint64_t b) {
    using T = typename V::Lane;
    if constexpr (sizeof(T) == 1) {
        // Byte i takes byte i / 8 of b, then keeps bit i % 8.
        const __m256i spread = _mm256_shuffle_epi8(
            _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(b))),
            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
                             3, 3));
        const __m256i bit = _mm256_set1_epi64x(0x8040201008040201ll);
        return Mask<V>{_mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit)};
    } else if constexpr (sizeof(T) == 2) {
        const __m256i bit = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                              static_cast<short>(0x8000));
        return Mask<V>{_mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(static_cast<short>(b)), bit), bit)};
    } else if constexpr (sizeof(T) == 4) {
        const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        return Mask<V>{_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(b)), bit), bit)};
    } else {
        const __m256i bit = _mm256_setr_epi64x(1, 2, 4, 8);
        return Mask<V>{_mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(static_cast<long long>(b)), bit), bit)};
    }
}
// Bit i is lane i of the mask.
template <class V>
inline uint64_t toBits(Mask<V> m) {
    using T = typename V::Lane;
    if constexpr (sizeof(T) == 1)
        return static_cast<uint32_t>(_mm256_movemask_epi8(m.raw));
    else if constexpr (sizeof(T) == 2)
        return _pext_u32(static_cast<uint32_t>(_mm256_movemask_epi8(m.raw)), 0xAAAAAAAAu);
    else if constexpr (sizeof(T) == 4)
        return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(m.raw)));
    else
        return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(m.raw)));
}
template <class V>
inline bool any(Mask<V> m) {
    return !_mm256_testz_si256(m.raw, m.raw);
}
template <class V>
inline bool all(Mask<V> m) {
    return _mm256_testc_si256(m.raw, _mm256_set1_epi32(-1)) != 0;
}
// m ? a : b, lane by lane.
template <class V>
inline V select(Mask<V> m, V a, V b) {
    return detail::fromInt<V>(_mm256_blendv_epi8(detail::toInt(b), detail::toInt(a), m.raw));
}

// ---- min, max, average, absolute value ---------------------------------------------
template <class V>
inline V min(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_min_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_min_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm256_min_epi8(a.raw, b.raw) : _mm256_min_epu8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{std::is_signed_v<T> ? _mm256_min_epi16(a.raw, b.raw) : _mm256_min_epu16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{std::is_signed_v<T> ? _mm256_min_epi32(a.raw, b.raw) : _mm256_min_epu32(a.raw, b.raw)};
    else
        return V{_mm256_blendv_epi8(a.raw, b.raw, detail::cmpgtRaw<T>(a.raw, b.raw))};
}
template <class V>
inline V max(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm256_max_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm256_max_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm256_max_epi8(a.raw, b.raw) : _mm256_max_epu8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{std::is_signed_v<T> ? _mm256_max_epi16(a.raw, b.raw) : _mm256_max_epu16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{std::is_signed_v<T> ? _mm256_max_epi32(a.raw, b.raw) : _mm256_max_epu32(a.raw, b.raw)};
    else
        return V{_mm256_blendv_epi8(b.raw, a.raw, detail::cmpgtRaw<T>(a.raw, b.raw))};
}
// (a + b + 1) >> 1 without overflow.
inline U8 avg(U8 a, U8 b) { return U8{_mm256_avg_epu8(a.raw, b.raw)}; }
inline U16 avg(U16 a, U16 b) { return U16{_mm256_avg_epu16(a.raw, b.raw)}; }
inline I8 abs(I8 a) { return I8{_mm256_abs_epi8(a.raw)}; }
inline I16 abs(I16 a) { return I16{_mm256_abs_epi16(a.raw)}; }
inline I32 abs(I32 a) { return I32{_mm256_abs_epi32(a.raw)}; }

// ---- widening and narrowing, natural lane order -------------------------------------
namespace detail {
template <class T>
struct Wider;
template <> struct Wider<uint8_t> { using type = uint16_t; };
template <> struct Wider<int8_t> { using type = int16_t; };
template <> struct Wider<uint16_t> { using type = uint32_t; };
template <> struct Wider<int16_t> { using type = int32_t; };
template <> struct Wider<uint32_t> { using type = uint64_t; };
template <> struct Wider<int32_t> { using type = int64_t; };
template <class T>
inline __m256i extend(__m128i h) {
    if constexpr (std::is_same_v<T, uint8_t>)
        return _mm256_cvtepu8_epi16(h);
    else if constexpr (std::is_same_v<T, int8_t>)
        return _mm256_cvtepi8_epi16(h);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return _mm256_cvtepu16_epi32(h);
    else if constexpr (std::is_same_v<T, int16_t>)
        return _mm256_cvtepi16_epi32(h);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return _mm256_cvtepu32_epi64(h);
    else
        return _mm256_cvtepi32_epi64(h);
}
// [a's lanes, b's lanes] from the per-lane interleaved result of a pack.
inline __m256i fixPack(__m256i r) { return _mm256_permute4x64_epi64(r, 0xD8); }
}  // namespace detail

// Lanes 0 .. lanes/2-1 (widenLo) or lanes/2 .. lanes-1 (widenHi), zero- or
// sign-extended by the lane type.
template <class V>
inline Vec<typename detail::Wider<typename V::Lane>::type> widenLo(V a) {
    using T = typename V::Lane;
    return {detail::extend<T>(_mm256_castsi256_si128(a.raw))};
}
template <class V>
inline Vec<typename detail::Wider<typename V::Lane>::type> widenHi(V a) {
    using T = typename V::Lane;
    return {detail::extend<T>(_mm256_extracti128_si256(a.raw, 1))};
}

// [a, b] narrowed with saturation to the range of To: I16 -> I8 or U8,
// U16 -> U8, I32 -> I16 or U16, U32 -> U16.
template <class To, class From>
inline To narrowSat(From a, From b) {
    using F = typename From::Lane;
    using T = typename To::Lane;
    if constexpr (std::is_same_v<F, int16_t> && std::is_same_v<T, int8_t>)
        return To{detail::fixPack(_mm256_packs_epi16(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, int16_t> && std::is_same_v<T, uint8_t>)
        return To{detail::fixPack(_mm256_packus_epi16(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, uint16_t> && std::is_same_v<T, uint8_t>) {
        const __m256i m = _mm256_set1_epi16(255);
        return To{detail::fixPack(_mm256_packus_epi16(_mm256_min_epu16(a.raw, m), _mm256_min_epu16(b.raw, m)))};
    } else if constexpr (std::is_same_v<F, int32_t> && std::is_same_v<T, int16_t>)
        return To{detail::fixPack(_mm256_packs_epi32(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, int32_t> && std::is_same_v<T, uint16_t>)
        return To{detail::fixPack(_mm256_packus_epi32(a.raw, b.raw))};
    else {
        static_assert(std::is_same_v<F, uint32_t> && std::is_same_v<T, uint16_t>, "unsupported narrowing");
        const __m256i m = _mm256_set1_epi32(65535);
        return To{detail::fixPack(_mm256_packus_epi32(_mm256_min_epu32(a.raw, m), _mm256_min_epu32(b.raw, m)))};
    }
}
// [a, b] keeping the low half of each lane: 16 -> 8, 32 -> 16, 64 -> 32 bits.
template <class To, class From>
inline To narrowTrunc(From a, From b) {
    using F = typename From::Lane;
    static_assert(sizeof(typename To::Lane) * 2 == sizeof(F) && sizeof(F) >= 2 && detail::isInt<F>);
    if constexpr (sizeof(F) == 8) {
        const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        return To{_mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(a.raw, even),
                                            _mm256_permutevar8x32_epi32(b.raw, even), 0x20)};
    } else if constexpr (sizeof(F) == 2) {
        const __m256i m = _mm256_set1_epi16(0xFF);
        return To{detail::fixPack(_mm256_packus_epi16(_mm256_and_si256(a.raw, m), _mm256_and_si256(b.raw, m)))};
    } else {
        const __m256i m = _mm256_set1_epi32(0xFFFF);
        return To{detail::fixPack(_mm256_packus_epi32(_mm256_and_si256(a.raw, m), _mm256_and_si256(b.raw, m)))};
    }
}

// Bytes to 16-bit lanes in pair order: the two vectors hold the bytes of
// each 16-byte lane, low half and high half, so that only the pair narrowings
// below restore the natural order (no lane crossing either way).  For
// lane-wise arithmetic between the two.  widenPairShifted gives the bytes
// times 256.
inline void widenPair(U8 a, U16& lo, U16& hi) {
    lo = U16{_mm256_unpacklo_epi8(a.raw, _mm256_setzero_si256())};
    hi = U16{_mm256_unpackhi_epi8(a.raw, _mm256_setzero_si256())};
}
inline void widenPairShifted(U8 a, U16& lo, U16& hi) {
    lo = U16{_mm256_unpacklo_epi8(_mm256_setzero_si256(), a.raw)};
    hi = U16{_mm256_unpackhi_epi8(_mm256_setzero_si256(), a.raw)};
}
// The inverse of widenPair: signed 16-bit lanes saturated to 0..255.
inline U8 narrowPairSat(I16 lo, I16 hi) { return U8{_mm256_packus_epi16(lo.raw, hi.raw)}; }

// int32 -> float rounded by the current rounding mode; float -> int32 rounded by
// the current mode (cvtps2dq) or truncated (cvttps2dq), INT32_MIN for NaN and
// values out of range.
inline F32 toFloat(I32 a) { return F32{_mm256_cvtepi32_ps(a.raw)}; }
inline I32 roundToInt(F32 a) { return I32{_mm256_cvtps_epi32(a.raw)}; }
inline I32 truncToInt(F32 a) { return I32{_mm256_cvttps_epi32(a.raw)}; }

// ---- within 16-byte lanes --------------------------------------------------------------
// Byte i of each 16-byte lane takes byte idx[i] & 15 of the same lane of a, or
// zero where idx[i] has its top bit set (pshufb).
inline U8 shuffleBytes(U8 a, U8 idx) { return U8{_mm256_shuffle_epi8(a.raw, idx.raw)}; }

namespace detail {
// Within 16-byte lanes: unpack of E-byte elements.
template <int E>
inline __m256i unpackLo(__m256i a, __m256i b) {
    if constexpr (E == 1) return _mm256_unpacklo_epi8(a, b);
    else if constexpr (E == 2) return _mm256_unpacklo_epi16(a, b);
    else if constexpr (E == 4) return _mm256_unpacklo_epi32(a, b);
    else return _mm256_unpacklo_epi64(a, b);
}
template <int E>
inline __m256i unpackHi(__m256i a, __m256i b) {
    if constexpr (E == 1) return _mm256_unpackhi_epi8(a, b);
    else if constexpr (E == 2) return _mm256_unpackhi_epi16(a, b);
    else if constexpr (E == 4) return _mm256_unpackhi_epi32(a, b);
    else return _mm256_unpackhi_epi64(a, b);
}
// Byte i from b where the top bit of sel[i] is set, else from a.
inline __m256i blendBytes(__m256i a, __m256i b, __m256i sel) { return _mm256_blendv_epi8(a, b, sel); }
inline __m256i shuffle(__m256i a, __m256i idx) { return _mm256_shuffle_epi8(a, idx); }
inline constexpr int kLanes128 = 2;

// K vectors seen as a stream of 16-byte chunks: out[j] lane L = chunk L*K + j
// (gather), and back (scatter).
template <int K>
inline void gatherChunks(const __m256i* a, __m256i* t) {
    if constexpr (K == 2) {
        t[0] = _mm256_permute2x128_si256(a[0], a[1], 0x20);
        t[1] = _mm256_permute2x128_si256(a[0], a[1], 0x31);
    } else if constexpr (K == 3) {
        t[0] = _mm256_permute2x128_si256(a[0], a[1], 0x30);
        t[1] = _mm256_permute2x128_si256(a[0], a[2], 0x21);
        t[2] = _mm256_permute2x128_si256(a[1], a[2], 0x30);
    } else {
        t[0] = _mm256_permute2x128_si256(a[0], a[2], 0x20);
        t[1] = _mm256_permute2x128_si256(a[0], a[2], 0x31);
        t[2] = _mm256_permute2x128_si256(a[1], a[3], 0x20);
        t[3] = _mm256_permute2x128_si256(a[1], a[3], 0x31);
    }
}
template <int K>
inline void scatterChunks(const __m256i* t, __m256i* a) {
    if constexpr (K == 2) {
        a[0] = _mm256_permute2x128_si256(t[0], t[1], 0x20);
        a[1] = _mm256_permute2x128_si256(t[0], t[1], 0x31);
    } else if constexpr (K == 3) {
        a[0] = _mm256_permute2x128_si256(t[0], t[1], 0x20);
        a[1] = _mm256_permute2x128_si256(t[2], t[0], 0x30);
        a[2] = _mm256_permute2x128_si256(t[1], t[2], 0x31);
    } else {
        a[0] = _mm256_permute2x128_si256(t[0], t[1], 0x20);
        a[1] = _mm256_permute2x128_si256(t[2], t[3], 0x20);
        a[2] = _mm256_permute2x128_si256(t[0], t[1], 0x31);
        a[3] = _mm256_permute2x128_si256(t[2], t[3], 0x31);
    }
}
}  // namespace detail

}  // namespace vek::v
