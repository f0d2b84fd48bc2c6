// The array power function: exact shortcuts for the exponents 1, 2, 3 and 4;
// a single-precision logarithm, product and exponential for ordinary
// elements, 32 at a time; the double-precision evaluator for every element
// that form does not cover.  Exceptions are masked for the call.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

#include "simd.h"  // before the headers that use AVX-512 intrinsics
#include "fused.h"
#include "pow.h"
#include "vek_internal.h"

namespace vek {
namespace {

constexpr float f32(uint32_t b) { return std::bit_cast<float>(b); }
inline uint32_t bitsOf(float v) { return std::bit_cast<uint32_t>(v); }

// Exponents with a shortcut, by bit pattern.
constexpr uint32_t kOneBits = 0x3F800000, kTwoBits = 0x40000000, kThreeBits = 0x40400000, kFourBits = 0x40800000;

// Logarithm.
constexpr float kLnLog2Head = f32(0x3F317000);  // 0.693115234375
constexpr float kLnLog2Tail = f32(0x3805FDF4);  // 3.1946183e-05
constexpr float kThird = f32(0x3EAAAAAB);
constexpr float kMinusHalf = -0.5f;
constexpr float kMinusQuarter = -0.25f;
constexpr float kOne = 1.0f;
constexpr float kSplitter = f32(0x45800800);  // 4097: 12-bit heads
constexpr float kNearOneLow = 0.9921875f, kNearOneHigh = 1.015625f;
// Exponential.
constexpr float kLog2e = f32(0x3FB8AA3B);
constexpr float kRoundShifter = f32(0x4B400000);  // 1.5 * 2^23
constexpr float kExpLn2Head = f32(0x3F317200);    // 0.693145751953125
constexpr float kExpLn2Tail = f32(0x35BFBE8E);    // 1.4286068e-06
constexpr float kP0 = f32(0x3F800000), kP1 = f32(0x3F7FFFFE), kP2 = f32(0x3EFFFF34), kP3 = f32(0x3E2AACAC),
                kP4 = f32(0x3D2B8392), kP5 = f32(0x3C07D9FE);
constexpr uint32_t kRangeLimitBits = 0x42819F00;  // 64.810546875: larger |pHigh| goes to the evaluator
// Bit masks.
constexpr uint32_t kMantissa = 0x007FFFFF, kTopSeven = 0x007F0000, kIndexRound = 0x00010000,
                   kMantissaHead = 0x7FFFC000, kAbs = 0x7FFFFFFF, kOneExponent = 0x3F800000, kInfBits = 0x7F800000;
// The bases the single-precision form takes: positive normal floats below
// the largest one.
constexpr uint32_t kOrdinaryLow = 0x00800000, kOrdinaryHigh = 0x7F7FFFFE;

// Exception masks and flags of the SSE control and status register.
constexpr uint32_t kAllMasks = 0x1F80;
constexpr uint32_t kFlagsButPrecision = 0x1F;

// The hook's context word: never written.
int32_t gHookContext = 0;

static_assert(sizeof(vekPowLnRecord) == 3 * sizeof(float));

// The exponent split into a 12-bit head and a tail, once per call.
struct SplitExponent {
    float high, low;
    bool special;  // infinite or NaN: every element goes to the evaluator
};

SplitExponent splitExponent(float e) {
    const float c = kSplitter * e;
    const float high = c - (c - e);
    return {high, e - high, (bitsOf(e) & kAbs) >= kInfBits};
}

// ---- the single-precision form of one element ----
// Sets `special` when the element must take the evaluator's result instead.
inline float powOrdinary(float x, const SplitExponent& ex, bool& special) {
    const uint32_t xb = bitsOf(x);
    const float E = static_cast<float>(static_cast<int32_t>(xb >> 23) - 127);
    const float m = f32((xb & kMantissa) | kOneExponent);
    const vekPowLnRecord& t = vekPowLnTable_32f[((xb & kTopSeven) + kIndexRound) >> 17];

    // ln m = -ln recip + ln(1 + u), u = recip * m - 1 = a + b exactly.
    const float mHigh = f32(bitsOf(m) & kMantissaHead);
    const float mLow = m - mHigh;
    const float a = t.recip * mHigh - kOne;
    const float b = t.recip * mLow;
    const float u = a + b;
    float q = vek::fusedMulAdd(kMinusQuarter, u, kThird);
    q = vek::fusedMulAdd(q, u, kMinusHalf);
    const float poly = q * (u * u);
    const float H = (t.lnHead + a) + E * kLnLog2Head;
    const float L = poly + (t.lnTail + E * kLnLog2Tail);
    const bool nearOne = x > kNearOneLow && x < kNearOneHigh;
    const float Hh = nearOne ? b + H : H;
    const float Ll = nearOne ? L : b + L;

    // e * ln x = pHigh + pLow.
    const float lnx = Hh + Ll;
    const float ts = kSplitter * lnx;
    const float lnHigh = (lnx + ts) - ts;
    const float lnLow = (Hh - lnHigh) + Ll;
    const float pHigh = lnHigh * ex.high;
    const float pLow = vek::fusedMulAdd(lnLow, ex.high, vek::fusedMulAdd(lnHigh, ex.low, lnLow * ex.low));

    // exp(pHigh + pLow) = 2^n * exp(s).
    const float k = vek::fusedMulAdd(pHigh, kLog2e, kRoundShifter);
    const float n = k - kRoundShifter;
    const float r = vek::fusedMulAdd(-n, kExpLn2Tail, vek::fusedMulAdd(-n, kExpLn2Head, pHigh));
    const float s = r + pLow;
    const float p = vek::fusedMulAdd(vek::fusedMulAdd(vek::fusedMulAdd(vek::fusedMulAdd(vek::fusedMulAdd(kP5, s, kP4), s, kP3), s, kP2), s, kP1), s, kP0);

    special = ex.special || xb - kOrdinaryLow > kOrdinaryHigh - kOrdinaryLow || (bitsOf(pHigh) & kAbs) > kRangeLimitBits;
    return f32(bitsOf(p) + (bitsOf(k) << 23));
}

#if VEK_AVX512
// The same form on 16 elements.
inline __m512 powOrdinary16(__m512 x, __m512 eHigh, __m512 eLow, uint16_t& special) {
    const __m512i xb = _mm512_castps_si512(x);
    const __m512 E = _mm512_cvtepi32_ps(_mm512_sub_epi32(_mm512_srli_epi32(xb, 23), _mm512_set1_epi32(127)));
    const __m512 m = _mm512_castsi512_ps(
        _mm512_or_si512(_mm512_and_si512(xb, _mm512_set1_epi32(kMantissa)), _mm512_set1_epi32(kOneExponent)));
    const __m512i j = _mm512_srli_epi32(
        _mm512_add_epi32(_mm512_and_si512(xb, _mm512_set1_epi32(kTopSeven)), _mm512_set1_epi32(kIndexRound)), 17);
    const __m512i field = _mm512_add_epi32(_mm512_add_epi32(j, j), j);  // 3 floats per record
    const float* table = &vekPowLnTable_32f[0].lnHead;
    const __m512 lnHead = _mm512_i32gather_ps(field, table, 4);
    const __m512 lnTail = _mm512_i32gather_ps(field, table + 1, 4);
    const __m512 recip = _mm512_i32gather_ps(field, table + 2, 4);

    const __m512 mHigh =
        _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(m), _mm512_set1_epi32(kMantissaHead)));
    const __m512 mLow = _mm512_sub_ps(m, mHigh);
    const __m512 a = _mm512_sub_ps(_mm512_mul_ps(recip, mHigh), _mm512_set1_ps(kOne));
    const __m512 b = _mm512_mul_ps(recip, mLow);
    const __m512 u = _mm512_add_ps(a, b);
    __m512 q = _mm512_fmadd_ps(_mm512_set1_ps(kMinusQuarter), u, _mm512_set1_ps(kThird));
    q = _mm512_fmadd_ps(q, u, _mm512_set1_ps(kMinusHalf));
    const __m512 poly = _mm512_mul_ps(q, _mm512_mul_ps(u, u));
    const __m512 H = _mm512_add_ps(_mm512_add_ps(lnHead, a), _mm512_mul_ps(E, _mm512_set1_ps(kLnLog2Head)));
    const __m512 L = _mm512_add_ps(poly, _mm512_add_ps(lnTail, _mm512_mul_ps(E, _mm512_set1_ps(kLnLog2Tail))));
    const uint16_t nearOne = _mm512_cmp_ps_mask(x, _mm512_set1_ps(kNearOneLow), _CMP_GT_OQ) &
                              _mm512_cmp_ps_mask(x, _mm512_set1_ps(kNearOneHigh), _CMP_LT_OQ);
    const __m512 Hh = _mm512_mask_blend_ps(nearOne, H, _mm512_add_ps(b, H));
    const __m512 Ll = _mm512_mask_blend_ps(nearOne, _mm512_add_ps(b, L), L);

    const __m512 lnx = _mm512_add_ps(Hh, Ll);
    const __m512 ts = _mm512_mul_ps(_mm512_set1_ps(kSplitter), lnx);
    const __m512 lnHigh = _mm512_sub_ps(_mm512_add_ps(lnx, ts), ts);
    const __m512 lnLow = _mm512_add_ps(_mm512_sub_ps(Hh, lnHigh), Ll);
    const __m512 pHigh = _mm512_mul_ps(lnHigh, eHigh);
    const __m512 pLow = _mm512_fmadd_ps(lnLow, eHigh, _mm512_fmadd_ps(lnHigh, eLow, _mm512_mul_ps(lnLow, eLow)));

    const __m512 k = _mm512_fmadd_ps(pHigh, _mm512_set1_ps(kLog2e), _mm512_set1_ps(kRoundShifter));
    const __m512 n = _mm512_sub_ps(k, _mm512_set1_ps(kRoundShifter));
    const __m512 minusN =
        _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(n), _mm512_set1_epi32(int32_t(0x80000000u))));
    const __m512 r = _mm512_fmadd_ps(minusN, _mm512_set1_ps(kExpLn2Tail),
                                     _mm512_fmadd_ps(minusN, _mm512_set1_ps(kExpLn2Head), pHigh));
    const __m512 s = _mm512_add_ps(r, pLow);
    __m512 p = _mm512_fmadd_ps(_mm512_set1_ps(kP5), s, _mm512_set1_ps(kP4));
    p = _mm512_fmadd_ps(p, s, _mm512_set1_ps(kP3));
    p = _mm512_fmadd_ps(p, s, _mm512_set1_ps(kP2));
    p = _mm512_fmadd_ps(p, s, _mm512_set1_ps(kP1));
    p = _mm512_fmadd_ps(p, s, _mm512_set1_ps(kP0));

    // Outside the ordinary bases: bits(x) - 0x80800000 >= 0xFEFFFFFF as signed values.
    const uint16_t outside = _mm512_cmpgt_epi32_mask(_mm512_sub_epi32(xb, _mm512_set1_epi32(int32_t(0x80800000u))),
                                                      _mm512_set1_epi32(int32_t(0xFEFFFFFEu)));
    const uint16_t large = _mm512_cmpgt_epi32_mask(
        _mm512_and_si512(_mm512_castps_si512(pHigh), _mm512_set1_epi32(kAbs)), _mm512_set1_epi32(kRangeLimitBits));
    special = outside | large;
    return _mm512_castsi512_ps(_mm512_add_epi32(_mm512_castps_si512(p), _mm512_slli_epi32(_mm512_castps_si512(k), 23)));
}
#endif

// ---- the evaluator's elements ----
// Replaces result[lane] of each special lane by the evaluator's value; on a
// non-zero code stores it, calls the hook, reads the slot back and records
// the code.  `x` holds the source elements from before any store.
inline void settleSpecials(uint32_t special, const float* x, float e, float* result, ptrdiff_t first,
                           const float* pSrc, float* pDst, vekPowHookFn hook, vekStatus& status) {
    for (; special != 0; special &= special - 1) {
        const int lane = std::countr_zero(special);
        const float xCopy = x[lane], eCopy = e;
        const int code = vekPowSpecialCase_32f(&xCopy, &eCopy, &result[lane]);
        if (code != 0) {
            const ptrdiff_t i = first + lane;
            pDst[i] = result[lane];
            hook(code, static_cast<int>(i), pSrc, pSrc, pDst, pDst, &gHookContext);
            result[lane] = pDst[i];
            status = static_cast<vekStatus>(code);
        }
    }
}

// The general path: blocks of 32, then the last len mod 32 elements one at a
// time with the same arithmetic.
vekStatus powGeneralPath(const float* pSrc, float e, float* pDst, ptrdiff_t len, vekPowHookFn hook) {
    const SplitExponent ex = splitExponent(e);
    const uint32_t allSpecial = ex.special ? 0xFFFFFFFFu : 0;
    vekStatus status = vekStatusOk;
    ptrdiff_t i = 0;
    for (; i + 32 <= len; i += 32) {
        float x[32], result[32];
        uint32_t special = allSpecial;
#if VEK_AVX512
        const __m512 eHigh = _mm512_set1_ps(ex.high), eLow = _mm512_set1_ps(ex.low);
        const __m512 x0 = _mm512_loadu_ps(pSrc + i), x1 = _mm512_loadu_ps(pSrc + i + 16);
        uint16_t s0, s1;
        const __m512 r0 = powOrdinary16(x0, eHigh, eLow, s0);
        const __m512 r1 = powOrdinary16(x1, eHigh, eLow, s1);
        special |= static_cast<uint32_t>(s0) | (static_cast<uint32_t>(s1) << 16);
        if (special == 0) {
            _mm512_storeu_ps(pDst + i, r0);
            _mm512_storeu_ps(pDst + i + 16, r1);
            continue;
        }
        _mm512_storeu_ps(x, x0);
        _mm512_storeu_ps(x + 16, x1);
        _mm512_storeu_ps(result, r0);
        _mm512_storeu_ps(result + 16, r1);
        settleSpecials(special, x, e, result, i, pSrc, pDst, hook, status);
        _mm512_storeu_ps(pDst + i, _mm512_loadu_ps(result));
        _mm512_storeu_ps(pDst + i + 16, _mm512_loadu_ps(result + 16));
#else
        for (int lane = 0; lane < 32; ++lane) x[lane] = pSrc[i + lane];
        for (int lane = 0; lane < 32; ++lane) {
            bool s;
            result[lane] = powOrdinary(x[lane], ex, s);
            special |= static_cast<uint32_t>(s) << lane;
        }
        settleSpecials(special, x, e, result, i, pSrc, pDst, hook, status);
        for (int lane = 0; lane < 32; ++lane) pDst[i + lane] = result[lane];
#endif
    }
    for (; i < len; ++i) {
        const float x = pSrc[i];
        bool s;
        float result = powOrdinary(x, ex, s);
        if (s) settleSpecials(1, &x, e, &result, i, pSrc, pDst, hook, status);
        pDst[i] = result;
    }
    return status;
}

// ---- shortcuts ----
template <int Power>
inline float powSmall(float x) {
    if constexpr (Power == 2) return x * x;
    if constexpr (Power == 3) return (x * x) * x;
    if constexpr (Power == 4) return ((x * x) * x) * x;
}

#if VEK_AVX512
template <int Power>
inline __m512 powSmall16(__m512 x) {
    if constexpr (Power == 1) return x;
    const __m512 x2 = _mm512_mul_ps(x, x);
    if constexpr (Power == 2) return x2;
    const __m512 x3 = _mm512_mul_ps(x2, x);
    if constexpr (Power == 3) return x3;
    return _mm512_mul_ps(x3, x);
}

// Elements first .. first+count-1 in masked steps of 16.
template <int Power>
inline void powSmallMasked(const float* pSrc, float* pDst, ptrdiff_t first, ptrdiff_t count) {
    for (ptrdiff_t i = first; i < first + count; i += 16) {
        const ptrdiff_t left = first + count - i;
        const uint16_t k = left >= 16 ? uint16_t(0xFFFF) : uint16_t((1u << left) - 1);
        const __m512 x = _mm512_castsi512_ps(_mm512_maskz_loadu_epi32(k, pSrc + i));
        _mm512_mask_storeu_epi32(pDst + i, k, _mm512_castps_si512(powSmall16<Power>(x)));
    }
}
#endif

// e = 1 copies the bit patterns (signalling NaNs and -0 included); e = 2, 3, 4
// multiply, rounding each product to float.
template <int Power>
void powShortcut(const float* pSrc, float* pDst, ptrdiff_t len) {
#if VEK_AVX512
    // Align the main loop on the destination for the copy, on the source otherwise.
    const uintptr_t address = reinterpret_cast<uintptr_t>(Power == 1 ? static_cast<const void*>(pDst) : pSrc);
    if (address % 4 != 0) {
        powSmallMasked<Power>(pSrc, pDst, 0, len);
        return;
    }
    ptrdiff_t peeled = 0;
    if (address % 64 != 0) {
        peeled = std::min<ptrdiff_t>((64 - address % 64) / 4, len);
        powSmallMasked<Power>(pSrc, pDst, 0, peeled);
    }
    const ptrdiff_t end = len - (len - peeled) % 32;
    for (ptrdiff_t i = peeled; i < end; i += 32) {
        const __m512 x0 = _mm512_loadu_ps(pSrc + i), x1 = _mm512_loadu_ps(pSrc + i + 16);
        _mm512_storeu_ps(pDst + i, powSmall16<Power>(x0));
        _mm512_storeu_ps(pDst + i + 16, powSmall16<Power>(x1));
    }
    powSmallMasked<Power>(pSrc, pDst, end, len - end);
#else
    // Element copies through memcpy: the arrays need not be 4-byte aligned.
    for (ptrdiff_t i = 0; i < len; ++i) {
        if constexpr (Power == 1) {
            uint32_t v;
            std::memcpy(&v, pSrc + i, sizeof v);
            std::memcpy(pDst + i, &v, sizeof v);
        } else {
            float x;
            std::memcpy(&x, pSrc + i, sizeof x);
            const float r = powSmall<Power>(x);
            std::memcpy(pDst + i, &r, sizeof r);
        }
    }
#endif
}

inline void clearX87Flags() { __asm__ __volatile__("fnclex" ::: "memory"); }

}  // namespace

void vekPowErrorHook(int, int, const float*, const float*, float*, float*, const void*) {}

const void* vekPowHookContext() { return &gHookContext; }

vekStatus vekVecPowScalarHooked_32f(const float* pSrc, float e, float* pDst, int len, vekPowHookFn hook) {
    if (len < 1) return vekStatusBadSize;
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;

    // Mask every exception for the call when the caller had any unmasked.
    const uint32_t entry = _mm_getcsr();
    const bool remembered = (entry & kAllMasks) != kAllMasks;
    if (remembered) _mm_setcsr(entry | kAllMasks);

    vekStatus status = vekStatusOk;
    switch (bitsOf(e)) {
        case kOneBits: powShortcut<1>(pSrc, pDst, len); break;
        case kTwoBits: powShortcut<2>(pSrc, pDst, len); break;
        case kThreeBits: powShortcut<3>(pSrc, pDst, len); break;
        case kFourBits: powShortcut<4>(pSrc, pDst, len); break;
        default: status = powGeneralPath(pSrc, e, pDst, len, hook); break;
    }

    // Give the caller its register back exactly, or, when all exceptions were
    // masked already, clear every flag but precision.
    clearX87Flags();
    if (remembered) {
        _mm_setcsr(entry);
    } else {
        const uint32_t now = _mm_getcsr();
        if ((now & kFlagsButPrecision) != 0) _mm_setcsr(now & ~kFlagsButPrecision);
    }
    return status;
}

vekStatus vekVecPowScalar_32f(const float* pSrc, float e, float* pDst, int len) {
    return vekVecPowScalarHooked_32f(pSrc, e, pDst, len, &vekPowErrorHook);
}

}  // namespace vek
