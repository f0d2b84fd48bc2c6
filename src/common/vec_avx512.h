// The AVX-512 backend of the vector layer (AVX-512F/BW/DQ/VL: x86-64-v4), also
// compiled through SIMDe in the emulated build (simd.h, simd_emul.h).
// Included by vec.h only; see vec.h for the operations' contracts.
#pragma once

namespace vek::v {

namespace detail {
// Integer vectors of every width and signedness share one register type, so a raw register doesn't
// say how to treat its lanes. That information lives in the Lane type, and the operations below
// choose their instruction from it.
template <class T>
struct RawOf {
    using type = __m512i;
};
template <>
struct RawOf<float> {
    using type = __m512;
};
template <>
struct RawOf<double> {
    using type = __m512d;
};
// Left undefined on purpose of the specializations below: a lane count other than 64, 32, 16 or 8
// does not compile.
template <int Lanes>
struct KOf;
template <> struct KOf<64> { using type = __mmask64; };
template <> struct KOf<32> { using type = __mmask32; };
template <> struct KOf<16> { using type = __mmask16; };
template <> struct KOf<8> { using type = __mmask8; };
template <class T>
inline constexpr bool isInt = std::is_integral_v<T>;
// The predicates of the integer compares.
inline constexpr int kEq = 0, kLt = 1, kLe = 2, kNe = 4, kGe = 5, kGt = 6;
}  // namespace detail

template <class T>
struct Vec {
    using Lane = T;
    using Raw = typename detail::RawOf<T>::type;
    // The register is 64 bytes wide, so uint8_t gives 64 lanes, float 16 and double 8.
    static constexpr int lanes = 64 / int(sizeof(T));
    Raw raw;
};

// Bit i is lane i.
template <class V>
struct Mask {
    using Vector = V;
    static constexpr int lanes = V::lanes;
    using K = typename detail::KOf<V::lanes>::type;
    // K has exactly one bit per lane, so there are no spare bits to keep clear between operations.
    K raw;
};

namespace detail {
// Changes the type of the register without converting values: a float lane of 1.0 becomes the
// integer 0x3F800000. It lets the bitwise, memory and blend operations share one integer
// implementation for all lane types.
template <class V>
inline __m512i toInt(V v) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return _mm512_castps_si512(v.raw);
    else if constexpr (std::is_same_v<T, double>)
        return _mm512_castpd_si512(v.raw);
    else
        return v.raw;
}
// The inverse of toInt, again keeping the bits as they are.
template <class V>
inline V fromInt(__m512i r) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_castsi512_ps(r)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_castsi512_pd(r)};
    else
        return V{r};
}
// A mask of the n lowest bits, for example n = 5 gives 0x1F. Both ends are handled apart because
// shifting a 64-bit value by 64 or by a negative count is undefined: n >= 64 gives all ones and n
// <= 0 gives none.
inline uint64_t lowBits(ptrdiff_t n) { return n >= 64 ? ~uint64_t(0) : n <= 0 ? 0 : (uint64_t(1) << n) - 1; }
}  // namespace detail

// ---- construction ---------------------------------------------------------------
template <class V>
inline V zero() {
    // All bits clear is 0 for integers and +0.0 for float and double, so one form serves every
    // lane type.
    return detail::fromInt<V>(_mm512_setzero_si512());
}
// The integer intrinsics take signed arguments. The casts keep the bit pattern, so a uint8_t 200
// goes in as 0xC8 and reads back as 200 in an unsigned lane.
template <class V>
inline V set1(typename V::Lane x) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_set1_ps(x)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_set1_pd(x)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm512_set1_epi8(static_cast<char>(x))};
    else if constexpr (sizeof(T) == 2)
        return V{_mm512_set1_epi16(static_cast<short>(x))};
    else if constexpr (sizeof(T) == 4)
        return V{_mm512_set1_epi32(static_cast<int>(x))};
    else
        return V{_mm512_set1_epi64(static_cast<long long>(x))};
}
// Views the same 64 bytes as lanes of another type. Use toFloat, roundToInt or truncToInt to
// convert the values instead.
template <class To, class From>
inline To reinterpret(From v) {
    return detail::fromInt<To>(detail::toInt(v));
}
// Reads 16 bytes, with no alignment needed, and repeats them in all four 128-bit lanes. This suits
// tables for shuffleBytes, whose indices cannot reach outside their own 16-byte lane.
template <class V>
inline V broadcastLanes(const void* p) {
    return detail::fromInt<V>(_mm512_broadcast_i32x4(_mm_loadu_si128(static_cast<const __m128i*>(p))));
}

// ---- memory ---------------------------------------------------------------------
template <class V>
inline V load(const void* p) {
    return detail::fromInt<V>(_mm512_loadu_si512(p));
}
template <class V>
inline void store(void* p, V v) {
    _mm512_storeu_si512(p, detail::toInt(v));
}
namespace detail {
// Masked byte-granular access of the first `bytes` bytes, in the widest
// element size that divides the lane size.
template <int E>
inline __m512i loadBytes(const void* p, ptrdiff_t count) {
    // count is in elements of E bytes. Elements whose mask bit is clear are zeroed and cannot
    // fault, so the load may start near the end of readable memory. For 8-byte elements each one
    // is loaded as two dwords, hence the doubled count: 3 elements give lowBits(6) = 0x3F.
    if constexpr (E == 1)
        return _mm512_maskz_loadu_epi8(static_cast<__mmask64>(lowBits(count)), p);
    else if constexpr (E == 2)
        return _mm512_maskz_loadu_epi16(static_cast<__mmask32>(lowBits(count)), p);
    else if constexpr (E == 4)
        return _mm512_maskz_loadu_epi32(static_cast<__mmask16>(lowBits(count)), p);
    else
        return _mm512_maskz_loadu_epi32(static_cast<__mmask16>(lowBits(2 * count)), p);
}
// Bit i of k selects element i of E bytes. Memory under a clear bit is left untouched, which
// storeN and storeSelected both rely on.
template <int E>
inline void storeMask(void* p, uint64_t k, __m512i v) {
    if constexpr (E == 1)
        _mm512_mask_storeu_epi8(p, static_cast<__mmask64>(k), v);
    else if constexpr (E == 2)
        _mm512_mask_storeu_epi16(p, static_cast<__mmask32>(k), v);
    else if constexpr (E == 4)
        _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(k), v);
    else {
        // Each 64-bit lane as two dwords.
        uint64_t k2 = 0;
        // Bit i spreads to bits 2i and 2i + 1, so k = 0b101 becomes 0b110011 and both halves of
        // lanes 0 and 2 are written.
        for (int i = 0; i < 8; ++i)
            if ((k >> i) & 1) k2 |= uint64_t(3) << (2 * i);
        _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(k2), v);
    }
}
}  // namespace detail
// The first n lanes (0 <= n <= lanes) by a masked load; the other lanes are
// zero and no byte past lane n is read.
template <class V>
inline V loadN(const void* p, ptrdiff_t n) {
    return detail::fromInt<V>(detail::loadBytes<int(sizeof(typename V::Lane))>(p, n));
}
// The counterpart of loadN: bytes past lane n keep their old contents, and n = 0 writes nothing.
template <class V>
inline void storeN(void* p, V v, ptrdiff_t n) {
    detail::storeMask<int(sizeof(typename V::Lane))>(p, detail::lowBits(n), detail::toInt(v));
}
// Selected lanes stay in their places and are not packed together: lane i goes to p plus i lane
// sizes, and gaps keep what memory held.
template <class V>
inline void storeSelected(void* p, V v, Mask<V> m) {
    detail::storeMask<int(sizeof(typename V::Lane))>(p, uint64_t(m.raw), detail::toInt(v));
}
// Bytes 0..2 of each 4-byte group of a (sixteen AC4 pixels without their
// fourth bytes) at p; the fourth bytes are never written.
template <class V>
inline void storeThreeOfFour(void* p, V a) {
    // Each hex digit 7 is 0b0111 and covers one 4-byte group, enabling its three low bytes.
    _mm512_mask_storeu_epi8(p, __mmask64(0x7777777777777777ull), detail::toInt(a));
}
// A non-temporal store to a 64-byte aligned address; call fence() before the
// function returns.
template <class V>
inline void stream(void* p, V v) {
    // The instruction faults on an address that is not 64-byte aligned, and its store is weakly
    // ordered, so later ordinary stores may become visible first until fence() is called.
    _mm512_stream_si512(static_cast<__m512i*>(p), detail::toInt(v));
}
// Makes the streamed stores before it visible ahead of any store after it.
inline void fence() { _mm_sfence(); }

// Uses the float gather and then reinterprets the result. A gather only moves bits, so integers
// come through unchanged. Lane i reads four bytes at base + idx[i] * Scale; idx is signed, and
// Scale must be 1, 2, 4 or 8 because it is encoded in the instruction.
template <int Scale = 4>
inline I32 gatherI32(const void* base, I32 idx) {
    return reinterpret<I32>(F32{_mm512_i32gather_ps(idx.raw, base, Scale)});
}
template <int Scale = 4>
inline F32 gatherF32(const void* base, I32 idx) {
    return F32{_mm512_i32gather_ps(idx.raw, base, Scale)};
}
// The 8-byte records at base + idx[i] * 8: their first four bytes in lo,
// the other four in hi.
inline void gatherPairsF32(const void* base, I32 idx, F32& lo, F32& hi) {
    // Index 3, for instance, reads lo at byte 24 and hi at byte 28.
    lo = F32{_mm512_i32gather_ps(idx.raw, base, 8)};
    hi = F32{_mm512_i32gather_ps(idx.raw, static_cast<const char*>(base) + 4, 8)};
}

// ---- integer and float arithmetic ------------------------------------------------
template <class V>
inline V add(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_add_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_add_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm512_add_epi8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{_mm512_add_epi16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm512_add_epi32(a.raw, b.raw)};
    else
        return V{_mm512_add_epi64(a.raw, b.raw)};
}
// Wraps like add: an unsigned 5 - 9 in 8-bit lanes gives 252, where subSat gives 0.
template <class V>
inline V sub(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_sub_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_sub_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{_mm512_sub_epi8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{_mm512_sub_epi16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm512_sub_epi32(a.raw, b.raw)};
    else
        return V{_mm512_sub_epi64(a.raw, b.raw)};
}
// Here signedness matters, since it sets the limits: 250 + 10 gives 255 in U8, and 100 + 100 gives
// 127 in I8.
template <class V>
inline V addSat(V a, V b) {
    using T = typename V::Lane;
    // Saturating instructions exist for 8- and 16-bit lanes only.
    static_assert(detail::isInt<T> && sizeof(T) <= 2);
    if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm512_adds_epi8(a.raw, b.raw) : _mm512_adds_epu8(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm512_adds_epi16(a.raw, b.raw) : _mm512_adds_epu16(a.raw, b.raw)};
}
// Clamps at the lower limit as well: 5 - 9 is 0 in U8, and -100 - 100 is -128 in I8.
template <class V>
inline V subSat(V a, V b) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) <= 2);
    if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm512_subs_epi8(a.raw, b.raw) : _mm512_subs_epu8(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm512_subs_epi16(a.raw, b.raw) : _mm512_subs_epu16(a.raw, b.raw)};
}
// Keeps the low half of each product, which is the same for signed and unsigned lanes. For 16-bit
// lanes, mulhi supplies the other half.
template <class V>
inline V mullo(V a, V b) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && (sizeof(T) == 2 || sizeof(T) == 4));
    if constexpr (sizeof(T) == 2)
        return V{_mm512_mullo_epi16(a.raw, b.raw)};
    else
        return V{_mm512_mullo_epi32(a.raw, b.raw)};
}
// The high 16 bits of the 32-bit product, which is a * b / 65536 rounded down: -1 times 1 gives
// -1, not 0.
inline I16 mulhi(I16 a, I16 b) { return I16{_mm512_mulhi_epi16(a.raw, b.raw)}; }
inline U16 mulhi(U16 a, U16 b) { return U16{_mm512_mulhi_epu16(a.raw, b.raw)}; }
// Computes (a * b + 0x4000) >> 15, a rounded product of fractions scaled by 32768: 16384 times
// 16384 gives 8192. The one overflowing case, -32768 times itself, wraps to -32768.
inline I16 mulhrs(I16 a, I16 b) { return I16{_mm512_mulhrs_epi16(a.raw, b.raw)}; }
// Output lane i is a[2i] * b[2i] + a[2i + 1] * b[2i + 1]. The sum fits 32 bits unless all four
// inputs are -32768, when it wraps.
inline I32 madd(I16 a, I16 b) { return I32{_mm512_madd_epi16(a.raw, b.raw)}; }
// The operands are not interchangeable: a is read as unsigned and b as signed. Neighbouring
// products are summed with signed saturation, so 255 * 127 + 255 * 127 = 64770 comes out as 32767.
inline I16 maddubs(U8 a, I8 b) { return I16{_mm512_maddubs_epi16(a.raw, b.raw)}; }
inline F32 mul(F32 a, F32 b) { return F32{_mm512_mul_ps(a.raw, b.raw)}; }
inline F64 mul(F64 a, F64 b) { return F64{_mm512_mul_pd(a.raw, b.raw)}; }
inline F32 div(F32 a, F32 b) { return F32{_mm512_div_ps(a.raw, b.raw)}; }
inline F64 div(F64 a, F64 b) { return F64{_mm512_div_pd(a.raw, b.raw)}; }
// Computes a * b + c with a single rounding, so the result can differ in the last bit from mul
// followed by add.
inline F32 fma(F32 a, F32 b, F32 c) { return F32{_mm512_fmadd_ps(a.raw, b.raw, c.raw)}; }
inline F64 fma(F64 a, F64 b, F64 c) { return F64{_mm512_fmadd_pd(a.raw, b.raw, c.raw)}; }
inline F32 sqrt(F32 a) { return F32{_mm512_sqrt_ps(a.raw)}; }
inline F64 sqrt(F64 a) { return F64{_mm512_sqrt_pd(a.raw)}; }
// Rounds toward negative infinity, so -1.5 gives -2. The result stays in floating point, so values
// outside the integer range are handled too, and no inexact exception is raised.
inline F32 floor(F32 a) { return F32{_mm512_roundscale_ps(a.raw, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)}; }
inline F64 floor(F64 a) { return F64{_mm512_roundscale_pd(a.raw, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)}; }

template <int N, class V>
inline V shl(V a) {
    using T = typename V::Lane;
    // The count is an immediate and must be less than the lane width. There are no 8-bit shift
    // instructions, so byte lanes are rejected.
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && N >= 0 && N < 8 * int(sizeof(T)));
    if constexpr (sizeof(T) == 2)
        return V{_mm512_slli_epi16(a.raw, N)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm512_slli_epi32(a.raw, N)};
    else
        return V{_mm512_slli_epi64(a.raw, N)};
}
template <int N, class V>
inline V shr(V a) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && N >= 0 && N < 8 * int(sizeof(T)));
    // Signed lanes copy the sign bit in from the left, which rounds down: -5 shifted by 1 is -3,
    // while division would give -2. Unsigned lanes fill with zeros.
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2)
            return V{_mm512_srai_epi16(a.raw, N)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm512_srai_epi32(a.raw, N)};
        else
            return V{_mm512_srai_epi64(a.raw, N)};
    } else {
        if constexpr (sizeof(T) == 2)
            return V{_mm512_srli_epi16(a.raw, N)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm512_srli_epi32(a.raw, N)};
        else
            return V{_mm512_srli_epi64(a.raw, N)};
    }
}
// Each lane has its own count, read as unsigned: 32 or more gives 0, and so does a negative count.
template <class V>
inline V shlv(V a, V n) {
    static_assert(sizeof(typename V::Lane) == 4 && detail::isInt<typename V::Lane>);
    return V{_mm512_sllv_epi32(a.raw, n.raw)};
}
// With counts of 32 or more, unsigned lanes become 0 and signed lanes become 0 or -1 according to
// their sign.
template <class V>
inline V shrv(V a, V n) {
    using T = typename V::Lane;
    static_assert(sizeof(T) == 4 && detail::isInt<T>);
    if constexpr (std::is_signed_v<T>)
        return V{_mm512_srav_epi32(a.raw, n.raw)};
    else
        return V{_mm512_srlv_epi32(a.raw, n.raw)};
}

// Shifts of every lane by the same run-time count (16-, 32- and 64-bit
// lanes; counts past the width give 0, or the sign for an arithmetic shift).
template <class V>
inline V shlBy(V a, int n) {
    using T = typename V::Lane;
    static_assert(detail::isInt<T> && sizeof(T) >= 2);
    // The shift reads its count from the low 64 bits of this register. The move clears the bits
    // above the int, so a negative n acts as a very large count.
    const __m128i c = _mm_cvtsi32_si128(n);
    if constexpr (sizeof(T) == 2)
        return V{_mm512_sll_epi16(a.raw, c)};
    else if constexpr (sizeof(T) == 4)
        return V{_mm512_sll_epi32(a.raw, c)};
    else
        return V{_mm512_sll_epi64(a.raw, c)};
}
template <class V>
inline V shrBy(V a, int n) {
    using T = typename V::Lane;
    // Signed 64-bit lanes are rejected here, which is why the arithmetic branch below handles just
    // two widths.
    static_assert(detail::isInt<T> && sizeof(T) >= 2 && (sizeof(T) <= 4 || !std::is_signed_v<T>));
    const __m128i c = _mm_cvtsi32_si128(n);
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2)
            return V{_mm512_sra_epi16(a.raw, c)};
        else
            return V{_mm512_sra_epi32(a.raw, c)};
    } else {
        if constexpr (sizeof(T) == 2)
            return V{_mm512_srl_epi16(a.raw, c)};
        else if constexpr (sizeof(T) == 4)
            return V{_mm512_srl_epi32(a.raw, c)};
        else
            return V{_mm512_srl_epi64(a.raw, c)};
    }
}

// ---- bitwise --------------------------------------------------------------------
template <class V>
inline V bitAnd(V a, V b) {
    return detail::fromInt<V>(_mm512_and_si512(detail::toInt(a), detail::toInt(b)));
}
template <class V>
inline V bitOr(V a, V b) {
    return detail::fromInt<V>(_mm512_or_si512(detail::toInt(a), detail::toInt(b)));
}
template <class V>
inline V bitXor(V a, V b) {
    return detail::fromInt<V>(_mm512_xor_si512(detail::toInt(a), detail::toInt(b)));
}
// Computes a & ~b. The intrinsic inverts its first operand, so the arguments are passed in swapped
// order: a = 0b1100 and b = 0b1010 give 0b0100.
template <class V>
inline V andNot(V a, V b) {
    return detail::fromInt<V>(_mm512_andnot_si512(detail::toInt(b), detail::toInt(a)));
}
template <class V>
inline V bitNot(V a) {
    // There is no plain NOT instruction, so the bits are flipped by XOR with all ones.
    return detail::fromInt<V>(_mm512_xor_si512(detail::toInt(a), _mm512_set1_epi32(-1)));
}

// ---- compares and masks ------------------------------------------------------------
namespace detail {
// The shared body of the six compares. For integer lanes Pred goes straight into the instruction
// as its immediate, so the values of the k constants must not be changed; for float and double
// lanes it is translated to a floating-point predicate first.
template <class V, int Pred>
inline Mask<V> cmp(V a, V b) {
    using T = typename V::Lane;
    using K = typename Mask<V>::K;
    if constexpr (std::is_same_v<T, float>) {
        // With a NaN operand every predicate is false except not-equal, which is true. So ne
        // remains the exact complement of eq, but ~lt is not the same as ge.
        constexpr int fp = Pred == kEq ? _CMP_EQ_OQ : Pred == kNe ? _CMP_NEQ_UQ : Pred == kLt ? _CMP_LT_OQ
                         : Pred == kLe ? _CMP_LE_OQ : Pred == kGt ? _CMP_GT_OQ : _CMP_GE_OQ;
        return Mask<V>{K(_mm512_cmp_ps_mask(a.raw, b.raw, fp))};
    } else if constexpr (std::is_same_v<T, double>) {
        constexpr int fp = Pred == kEq ? _CMP_EQ_OQ : Pred == kNe ? _CMP_NEQ_UQ : Pred == kLt ? _CMP_LT_OQ
                         : Pred == kLe ? _CMP_LE_OQ : Pred == kGt ? _CMP_GT_OQ : _CMP_GE_OQ;
        return Mask<V>{K(_mm512_cmp_pd_mask(a.raw, b.raw, fp))};
    } else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return Mask<V>{K(_mm512_cmp_epi8_mask(a.raw, b.raw, Pred))};
        else if constexpr (sizeof(T) == 2) return Mask<V>{K(_mm512_cmp_epi16_mask(a.raw, b.raw, Pred))};
        else if constexpr (sizeof(T) == 4) return Mask<V>{K(_mm512_cmp_epi32_mask(a.raw, b.raw, Pred))};
        else return Mask<V>{K(_mm512_cmp_epi64_mask(a.raw, b.raw, Pred))};
    } else {
        // Unsigned lanes need their own compares: the byte 0xFF is greater than 1 here but less
        // than 1 as int8_t.
        if constexpr (sizeof(T) == 1) return Mask<V>{K(_mm512_cmp_epu8_mask(a.raw, b.raw, Pred))};
        else if constexpr (sizeof(T) == 2) return Mask<V>{K(_mm512_cmp_epu16_mask(a.raw, b.raw, Pred))};
        else if constexpr (sizeof(T) == 4) return Mask<V>{K(_mm512_cmp_epu32_mask(a.raw, b.raw, Pred))};
        else return Mask<V>{K(_mm512_cmp_epu64_mask(a.raw, b.raw, Pred))};
    }
}
}  // namespace detail

template <class V>
inline Mask<V> eq(V a, V b) { return detail::cmp<V, detail::kEq>(a, b); }
template <class V>
inline Mask<V> ne(V a, V b) { return detail::cmp<V, detail::kNe>(a, b); }
template <class V>
inline Mask<V> gt(V a, V b) { return detail::cmp<V, detail::kGt>(a, b); }
template <class V>
inline Mask<V> lt(V a, V b) { return detail::cmp<V, detail::kLt>(a, b); }
template <class V>
inline Mask<V> ge(V a, V b) { return detail::cmp<V, detail::kGe>(a, b); }
template <class V>
inline Mask<V> le(V a, V b) { return detail::cmp<V, detail::kLe>(a, b); }

// Narrow mask types are promoted to int by the operator, so the result is cast back to K.
template <class V>
inline Mask<V> operator&(Mask<V> a, Mask<V> b) { return Mask<V>{typename Mask<V>::K(a.raw & b.raw)}; }
template <class V>
inline Mask<V> operator|(Mask<V> a, Mask<V> b) { return Mask<V>{typename Mask<V>::K(a.raw | b.raw)}; }
template <class V>
inline Mask<V> operator^(Mask<V> a, Mask<V> b) { return Mask<V>{typename Mask<V>::K(a.raw ^ b.raw)}; }
// The cast matters most here: with 8 lanes, ~0x0F is 0xFFFFFFF0 after promotion and is cut back to
// 0xF0.
template <class V>
inline Mask<V> operator~(Mask<V> a) { return Mask<V>{typename Mask<V>::K(~a.raw)}; }

// Lanes 0 to n - 1 are set. n at or above the lane count sets them all, and n <= 0 sets none.
template <class V>
inline Mask<V> firstN(ptrdiff_t n) {
    return Mask<V>{typename Mask<V>::K(detail::lowBits(n))};
}
// Bits at or above the lane count are dropped, so any 64-bit value is accepted.
template <class V>
inline Mask<V> fromBits(uint64_t b) {
    return Mask<V>{typename Mask<V>::K(b & detail::lowBits(V::lanes))};
}
template <class V>
inline uint64_t toBits(Mask<V> m) {
    return uint64_t(m.raw) & detail::lowBits(V::lanes);
}
template <class V>
inline bool any(Mask<V> m) { return toBits(m) != 0; }
// Compares with the full pattern for this lane count, such as 0xFFFF for 16 lanes, not with 64
// ones.
template <class V>
inline bool all(Mask<V> m) { return toBits(m) == detail::lowBits(V::lanes); }
// Takes a where the mask bit is set and b where it is clear. Lanes are moved as raw bits, so a NaN
// passes through unchanged.
template <class V>
inline V select(Mask<V> m, V a, V b) {
    using T = typename V::Lane;
    // The blend takes its second vector where a bit is set, so the calls below pass y, from b,
    // before x, from a.
    const __m512i x = detail::toInt(a), y = detail::toInt(b);
    if constexpr (sizeof(T) == 1)
        return detail::fromInt<V>(_mm512_mask_blend_epi8(m.raw, y, x));
    else if constexpr (sizeof(T) == 2)
        return detail::fromInt<V>(_mm512_mask_blend_epi16(m.raw, y, x));
    else if constexpr (sizeof(T) == 4)
        return detail::fromInt<V>(_mm512_mask_blend_epi32(m.raw, y, x));
    else
        return detail::fromInt<V>(_mm512_mask_blend_epi64(m.raw, y, x));
}

// ---- min, max, average, absolute value ---------------------------------------------
template <class V>
inline V min(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_min_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_min_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm512_min_epi8(a.raw, b.raw) : _mm512_min_epu8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{std::is_signed_v<T> ? _mm512_min_epi16(a.raw, b.raw) : _mm512_min_epu16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{std::is_signed_v<T> ? _mm512_min_epi32(a.raw, b.raw) : _mm512_min_epu32(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm512_min_epi64(a.raw, b.raw) : _mm512_min_epu64(a.raw, b.raw)};
}
// The same NaN rule as min: b is returned when either lane is NaN, so put the fallback value in b.
template <class V>
inline V max(V a, V b) {
    using T = typename V::Lane;
    if constexpr (std::is_same_v<T, float>)
        return V{_mm512_max_ps(a.raw, b.raw)};
    else if constexpr (std::is_same_v<T, double>)
        return V{_mm512_max_pd(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 1)
        return V{std::is_signed_v<T> ? _mm512_max_epi8(a.raw, b.raw) : _mm512_max_epu8(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 2)
        return V{std::is_signed_v<T> ? _mm512_max_epi16(a.raw, b.raw) : _mm512_max_epu16(a.raw, b.raw)};
    else if constexpr (sizeof(T) == 4)
        return V{std::is_signed_v<T> ? _mm512_max_epi32(a.raw, b.raw) : _mm512_max_epu32(a.raw, b.raw)};
    else
        return V{std::is_signed_v<T> ? _mm512_max_epi64(a.raw, b.raw) : _mm512_max_epu64(a.raw, b.raw)};
}
// Computes (a + b + 1) >> 1 without losing the carry: 1 and 2 give 2, and 255 with 255 stays 255.
inline U8 avg(U8 a, U8 b) { return U8{_mm512_avg_epu8(a.raw, b.raw)}; }
inline U16 avg(U16 a, U16 b) { return U16{_mm512_avg_epu16(a.raw, b.raw)}; }
// The most negative value has no positive counterpart and stays as it is: -128 gives -128, whose
// bits read as 128 in an unsigned lane.
inline I8 abs(I8 a) { return I8{_mm512_abs_epi8(a.raw)}; }
inline I16 abs(I16 a) { return I16{_mm512_abs_epi16(a.raw)}; }
inline I32 abs(I32 a) { return I32{_mm512_abs_epi32(a.raw)}; }

// ---- widening and narrowing, natural lane order -------------------------------------
namespace detail {
// Maps an integer lane type to the one of twice its width and the same signedness. Types without
// an entry, such as float or the 64-bit integers, cannot be widened.
template <class T>
struct Wider;
template <> struct Wider<uint8_t> { using type = uint16_t; };
template <> struct Wider<int8_t> { using type = int16_t; };
template <> struct Wider<uint16_t> { using type = uint32_t; };
template <> struct Wider<int16_t> { using type = int32_t; };
template <> struct Wider<uint32_t> { using type = uint64_t; };
template <> struct Wider<int32_t> { using type = int64_t; };
// T is the narrow source type. Unsigned lanes are zero-extended and signed ones sign-extended, so
// the byte 0xFF becomes 255 or -1.
template <class T>
inline __m512i extend(__m256i h) {
    if constexpr (std::is_same_v<T, uint8_t>)
        return _mm512_cvtepu8_epi16(h);
    else if constexpr (std::is_same_v<T, int8_t>)
        return _mm512_cvtepi8_epi16(h);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return _mm512_cvtepu16_epi32(h);
    else if constexpr (std::is_same_v<T, int16_t>)
        return _mm512_cvtepi16_epi32(h);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return _mm512_cvtepu32_epi64(h);
    else
        return _mm512_cvtepi32_epi64(h);
}
// Packs work on each 16-byte lane separately and leave the qwords as a0 b0 a1 b1 a2 b2 a3 b3.
// Picking qwords 0, 2, 4, 6 and then 1, 3, 5, 7 puts all of a before all of b. The set intrinsic
// lists the highest element first.
inline __m512i fixPack(__m512i r) { return _mm512_permutexvar_epi64(_mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0), r); }
}  // namespace detail

// Widens the lower half of the lanes in order, 0 to 31 for bytes; widenHi takes the rest, 32 to
// 63.
template <class V>
inline Vec<typename detail::Wider<typename V::Lane>::type> widenLo(V a) {
    return {detail::extend<typename V::Lane>(_mm512_castsi512_si256(a.raw))};
}
template <class V>
inline Vec<typename detail::Wider<typename V::Lane>::type> widenHi(V a) {
    return {detail::extend<typename V::Lane>(_mm512_extracti64x4_epi64(a.raw, 1))};
}
// Lanes of a fill the lower half of the result and lanes of b the upper half, each clamped to the
// range of To.
template <class To, class From>
inline To narrowSat(From a, From b) {
    using F = typename From::Lane;
    using T = typename To::Lane;
    if constexpr (std::is_same_v<F, int16_t> && std::is_same_v<T, int8_t>)
        return To{detail::fixPack(_mm512_packs_epi16(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, int16_t> && std::is_same_v<T, uint8_t>)
        return To{detail::fixPack(_mm512_packus_epi16(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, uint16_t> && std::is_same_v<T, uint8_t>) {
        // The pack reads its input as signed, so an unsigned 40000 would look negative and become
        // 0. Clamping to 255 first gives the right result.
        const __m512i m = _mm512_set1_epi16(255);
        return To{detail::fixPack(_mm512_packus_epi16(_mm512_min_epu16(a.raw, m), _mm512_min_epu16(b.raw, m)))};
    } else if constexpr (std::is_same_v<F, int32_t> && std::is_same_v<T, int16_t>)
        return To{detail::fixPack(_mm512_packs_epi32(a.raw, b.raw))};
    else if constexpr (std::is_same_v<F, int32_t> && std::is_same_v<T, uint16_t>)
        return To{detail::fixPack(_mm512_packus_epi32(a.raw, b.raw))};
    else {
        static_assert(std::is_same_v<F, uint32_t> && std::is_same_v<T, uint16_t>, "unsupported narrowing");
        // The same clamp for 32-bit lanes: values of 0x80000000 and above would otherwise be
        // packed to 0 instead of 65535.
        const __m512i m = _mm512_set1_epi32(65535);
        return To{detail::fixPack(_mm512_packus_epi32(_mm512_min_epu32(a.raw, m), _mm512_min_epu32(b.raw, m)))};
    }
}
// Drops the upper half of each lane instead of clamping: 0x1234 becomes 0x34. Lanes of a come
// first, then those of b.
template <class To, class From>
inline To narrowTrunc(From a, From b) {
    using F = typename From::Lane;
    static_assert(sizeof(typename To::Lane) * 2 == sizeof(F) && sizeof(F) >= 2 && detail::isInt<F>);
    if constexpr (sizeof(F) == 8) {
        // This conversion truncates and keeps natural order across the whole register, so fixPack
        // is not needed.
        return To{_mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi64_epi32(a.raw)), _mm512_cvtepi64_epi32(b.raw), 1)};
    } else if constexpr (sizeof(F) == 2) {
        // The pack saturates, so the upper byte is cleared first. Every value then fits in 0..255
        // and passes through unchanged.
        const __m512i m = _mm512_set1_epi16(0xFF);
        return To{detail::fixPack(_mm512_packus_epi16(_mm512_and_si512(a.raw, m), _mm512_and_si512(b.raw, m)))};
    } else {
        const __m512i m = _mm512_set1_epi32(0xFFFF);
        return To{detail::fixPack(_mm512_packus_epi32(_mm512_and_si512(a.raw, m), _mm512_and_si512(b.raw, m)))};
    }
}

// Bytes to 16-bit lanes in pair order: the two vectors hold the bytes of
// each 16-byte lane, low half and high half, so that only the pair narrowings
// below restore the natural order (no lane crossing either way).  For
// lane-wise arithmetic between the two.  widenPairShifted gives the bytes
// times 256.
inline void widenPair(U8 a, U16& lo, U16& hi) {
    // In the first 16-byte lane, lo gets bytes 0 to 7 and hi bytes 8 to 15; in the second, lo
    // continues with bytes 16 to 23.
    lo = U16{_mm512_unpacklo_epi8(a.raw, _mm512_setzero_si512())};
    hi = U16{_mm512_unpackhi_epi8(a.raw, _mm512_setzero_si512())};
}
inline void widenPairShifted(U8 a, U16& lo, U16& hi) {
    // Swapping the operands puts the zero in the low byte and the data in the high byte, so 0x12
    // becomes 0x1200.
    lo = U16{_mm512_unpacklo_epi8(_mm512_setzero_si512(), a.raw)};
    hi = U16{_mm512_unpackhi_epi8(_mm512_setzero_si512(), a.raw)};
}
// The inverse of widenPair: signed 16-bit lanes saturated to 0..255.
inline U8 narrowPairSat(I16 lo, I16 hi) { return U8{_mm512_packus_epi16(lo.raw, hi.raw)}; }

// A float holds 24 significant bits, so integers beyond 2^24 in magnitude may be rounded.
inline F32 toFloat(I32 a) { return F32{_mm512_cvtepi32_ps(a.raw)}; }
inline I32 roundToInt(F32 a) { return I32{_mm512_cvtps_epi32(a.raw)}; }
// Drops the fraction whatever the rounding mode is, so -1.7 gives -1 where floor would give -2.
inline I32 truncToInt(F32 a) { return I32{_mm512_cvttps_epi32(a.raw)}; }

// ---- within 16-byte lanes --------------------------------------------------------------
inline U8 shuffleBytes(U8 a, U8 idx) { return U8{_mm512_shuffle_epi8(a.raw, idx.raw)}; }

namespace detail {
// Interleaves elements of E bytes from the low half of each 16-byte lane. For E = 4 a lane becomes
// a0 b0 a1 b1, and unpackHi gives a2 b2 a3 b3.
template <int E>
inline __m512i unpackLo(__m512i a, __m512i b) {
    if constexpr (E == 1) return _mm512_unpacklo_epi8(a, b);
    else if constexpr (E == 2) return _mm512_unpacklo_epi16(a, b);
    else if constexpr (E == 4) return _mm512_unpacklo_epi32(a, b);
    else return _mm512_unpacklo_epi64(a, b);
}
template <int E>
inline __m512i unpackHi(__m512i a, __m512i b) {
    if constexpr (E == 1) return _mm512_unpackhi_epi8(a, b);
    else if constexpr (E == 2) return _mm512_unpackhi_epi16(a, b);
    else if constexpr (E == 4) return _mm512_unpackhi_epi32(a, b);
    else return _mm512_unpackhi_epi64(a, b);
}
// The top bit of each sel byte decides: set takes b, clear takes a. This is the opposite order
// from select, which takes its first vector where the bit is set.
inline __m512i blendBytes(__m512i a, __m512i b, __m512i sel) {
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(sel), a, b);
}
// The low four bits of an index byte pick a byte from the same 16-byte lane; an index byte with
// its top bit set gives 0.
inline __m512i shuffle(__m512i a, __m512i idx) { return _mm512_shuffle_epi8(a, idx); }
inline constexpr int kLanes128 = 4;

// Chunk q of a stream of K vectors is lane q % 4 of vector q / 4.  Output
// vector j lane L takes chunk L*K + j (gather) or, for the inverse, output i
// lane L takes chunk 4i + L, which the gather put in vector q % K lane q / K
// (scatter).  Each output is built from its source vectors by qword permutes,
// one per source vector, from tables made at compile time.
template <int K, bool Scatter>
struct ChunkPlan {
    // What one source vector contributes to one output: the vector's number, the output qwords it
    // fills, and the source qword for each of them.
    struct Part {
        int src = 0;
        unsigned mask = 0;
        alignas(64) long long idx[8] = {};
    };
    // An output has four lanes, each from one source vector, so it never needs more than four
    // parts.
    Part parts[K][4] = {};
    int count[K] = {};
    constexpr ChunkPlan() {
        for (int j = 0; j < K; ++j)
            for (int s = 0; s < K; ++s) {
                Part part;
                part.src = s;
                for (int L = 0; L < 4; ++L) {
                    int q;
                    if (Scatter) {
                        // c is the chunk's natural position and q is where the gather put it. With
                        // K = 3, output 1 lane 2 is chunk 6, found at q = 2, which is vector 0
                        // lane 2; the gather had put chunk 2 * 3 + 0 = 6 there.
                        const int c = 4 * j + L;
                        q = (c % K) * 4 + c / K;
                    } else {
                        // With K = 3, output 0 takes chunks 0, 3, 6 and 9: two from vector 0, and
                        // one each from vectors 1 and 2. That makes three parts, with masks 0x0F,
                        // 0x30 and 0xC0.
                        q = L * K + j;
                    }
                    if (q / 4 != s) continue;
                    // A 16-byte chunk is two qwords, so each lane fills two index entries and two
                    // mask bits.
                    part.idx[2 * L] = 2 * (q % 4);
                    part.idx[2 * L + 1] = 2 * (q % 4) + 1;
                    part.mask |= 3u << (2 * L);
                }
                // Sources that give nothing to this output are skipped, which leaves count[j] as
                // the exact number of permutes to run.
                if (part.mask != 0) parts[j][count[j]++] = part;
            }
    }
};
template <int K, bool Scatter>
inline constexpr ChunkPlan<K, Scatter> kChunkPlan{};

template <int K, bool Scatter>
inline void applyChunkPlan(const __m512i* a, __m512i* t) {
    constexpr const ChunkPlan<K, Scatter>& plan = kChunkPlan<K, Scatter>;
    for (int j = 0; j < K; ++j) {
        const auto& first = plan.parts[j][0];
        // The first permute is unmasked, so output qwords outside its part hold stray data for
        // now. The masks of an output's parts together cover all eight qwords, so the later parts
        // overwrite every one of them.
        __m512i r = _mm512_permutexvar_epi64(_mm512_loadu_si512(first.idx), a[first.src]);
        for (int q = 1; q < plan.count[j]; ++q) {
            const auto& part = plan.parts[j][q];
            // Replaces just the qwords in this part's mask and keeps the rest of r.
            r = _mm512_mask_permutexvar_epi64(r, static_cast<__mmask8>(part.mask), _mm512_loadu_si512(part.idx),
                                              a[part.src]);
        }
        // Later outputs still read from a, so for K > 1 the arrays a and t must not overlap.
        t[j] = r;
    }
}
// Afterwards lane L of the K outputs holds the consecutive chunks L * K to L * K + K - 1, so
// operations that stay within 16-byte lanes can treat each lane as its own run of the stream.
template <int K>
inline void gatherChunks(const __m512i* a, __m512i* t) {
    applyChunkPlan<K, false>(a, t);
}
// Undoes gatherChunks with the same K, putting the chunks back in stream order. The source comes
// first here too, and it must be a separate array from the destination when K > 1.
template <int K>
inline void scatterChunks(const __m512i* t, __m512i* a) {
    applyChunkPlan<K, true>(t, a);
}
}  // namespace detail

}  // namespace vek::v
