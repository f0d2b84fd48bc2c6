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

#include "vec.h"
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
static_assert(sizeof(vekPowLnPacked) == 8);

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

#if VEK_VEC
// The same form on N vectors of elements, taken step by step across the N
// vectors so that their long dependency chains overlap; bit i of special[q]
// is lane i's flag of vector q.
template <int N>
inline void powOrdinaryV(const v::F32 x[N], v::F32 eHigh, v::F32 eLow, v::F32 out[N], uint64_t special[N]) {
    using v::F32;
    using v::I32;
    using v::U32;
    const auto f = [](float c) { return v::set1<F32>(c); };
    const auto u = [](uint32_t c) { return v::set1<U32>(c); };
#define VEK_EACH for (int q = 0; q < N; ++q)
    U32 xb[N], j[N], packed[N];
    F32 E[N], m[N], lnTail[N], packedBits[N], lnHead[N], recip[N];
    VEK_EACH xb[q] = v::reinterpret<U32>(x[q]);
    VEK_EACH E[q] = v::toFloat(v::reinterpret<I32>(v::shr<23>(xb[q]) - u(127)));
    VEK_EACH m[q] = v::reinterpret<F32>((xb[q] & u(kMantissa)) | u(kOneExponent));
    VEK_EACH j[q] = v::shr<17>((xb[q] & u(kTopSeven)) + u(kIndexRound));
    // Record j in one 8-byte read: lnTail, and lnHead and recip as integer
    // multiples of 2^-14 and 2^-8, which convert and scale exactly.
    VEK_EACH v::gatherPairsF32(vekPowLnPacked_32f, v::reinterpret<I32>(j[q]), lnTail[q], packedBits[q]);
    VEK_EACH packed[q] = v::reinterpret<U32>(packedBits[q]);
    VEK_EACH lnHead[q] = v::toFloat(v::reinterpret<I32>(packed[q] & u(0x3FFF))) * f(0x1p-14f);
    VEK_EACH recip[q] = v::toFloat(v::reinterpret<I32>(v::shr<14>(packed[q]))) * f(0x1p-8f);

    F32 mHigh[N], mLow[N], a[N], b[N], uu[N], qq[N], poly[N], H[N], L[N], Hh[N], Ll[N];
    VEK_EACH mHigh[q] = v::reinterpret<F32>(v::reinterpret<U32>(m[q]) & u(kMantissaHead));
    VEK_EACH mLow[q] = m[q] - mHigh[q];
    VEK_EACH a[q] = recip[q] * mHigh[q] - f(kOne);
    VEK_EACH b[q] = recip[q] * mLow[q];
    VEK_EACH uu[q] = a[q] + b[q];
    VEK_EACH qq[q] = v::fma(f(kMinusQuarter), uu[q], f(kThird));
    VEK_EACH qq[q] = v::fma(qq[q], uu[q], f(kMinusHalf));
    VEK_EACH poly[q] = qq[q] * (uu[q] * uu[q]);
    VEK_EACH H[q] = (lnHead[q] + a[q]) + E[q] * f(kLnLog2Head);
    VEK_EACH L[q] = poly[q] + (lnTail[q] + E[q] * f(kLnLog2Tail));
    VEK_EACH {
        const auto nearOne = v::gt(x[q], f(kNearOneLow)) & v::lt(x[q], f(kNearOneHigh));
        Hh[q] = v::select(nearOne, b[q] + H[q], H[q]);
        Ll[q] = v::select(nearOne, L[q], b[q] + L[q]);
    }

    F32 lnx[N], ts[N], lnHigh[N], lnLow[N], pHigh[N], pLow[N];
    VEK_EACH lnx[q] = Hh[q] + Ll[q];
    VEK_EACH ts[q] = f(kSplitter) * lnx[q];
    VEK_EACH lnHigh[q] = (lnx[q] + ts[q]) - ts[q];
    VEK_EACH lnLow[q] = (Hh[q] - lnHigh[q]) + Ll[q];
    VEK_EACH pHigh[q] = lnHigh[q] * eHigh;
    VEK_EACH pLow[q] = v::fma(lnLow[q], eHigh, v::fma(lnHigh[q], eLow, lnLow[q] * eLow));

    F32 k[N], minusN[N], r[N], sv[N], p[N];
    VEK_EACH k[q] = v::fma(pHigh[q], f(kLog2e), f(kRoundShifter));
    VEK_EACH minusN[q] = v::reinterpret<F32>(v::reinterpret<U32>(k[q] - f(kRoundShifter)) ^ u(0x80000000u));
    VEK_EACH r[q] = v::fma(minusN[q], f(kExpLn2Tail), v::fma(minusN[q], f(kExpLn2Head), pHigh[q]));
    VEK_EACH sv[q] = r[q] + pLow[q];
    VEK_EACH p[q] = v::fma(f(kP5), sv[q], f(kP4));
    VEK_EACH p[q] = v::fma(p[q], sv[q], f(kP3));
    VEK_EACH p[q] = v::fma(p[q], sv[q], f(kP2));
    VEK_EACH p[q] = v::fma(p[q], sv[q], f(kP1));
    VEK_EACH p[q] = v::fma(p[q], sv[q], f(kP0));

    VEK_EACH {
        // Outside the ordinary bases: bits(x) - 0x80800000 >= 0xFEFFFFFF as signed values.
        const auto outside = v::gt(v::reinterpret<I32>(xb[q] - u(0x80800000u)), v::set1<I32>(int32_t(0xFEFFFFFEu)));
        const auto large = v::gt(v::reinterpret<I32>(v::reinterpret<U32>(pHigh[q]) & u(kAbs)),
                                 v::set1<I32>(int32_t(kRangeLimitBits)));
        special[q] = v::toBits(outside | large);
        out[q] = v::reinterpret<F32>(v::reinterpret<U32>(p[q]) + v::shl<23>(v::reinterpret<U32>(k[q])));
    }
#undef VEK_EACH
}
#endif

// ---- the evaluator's elements ----
// Replaces result[lane] of each special lane by the evaluator's value; on a
// non-zero code stores it, calls the hook, reads the slot back and records
// the code.  `x` holds the source elements from before any store.
inline void settleSpecials(uint32_t special, const float* x, float e, float* result, ptrdiff_t first,
                           const float* pSrc, float* pDst, vekPowHookFn hook, vekStatus& status) {
    const SamplePtr<float> dst = samples(pDst);
    for (; special != 0; special &= special - 1) {
        const int lane = std::countr_zero(special);
        const float xCopy = x[lane], eCopy = e;
        const int code = vekPowSpecialCase_32f(&xCopy, &eCopy, &result[lane]);
        if (code != 0) {
            const ptrdiff_t i = first + lane;
            storeSample(dst + i, result[lane]);
            hook(code, static_cast<int>(i), pSrc, pSrc, pDst, pDst, &gHookContext);
            result[lane] = loadSample(dst + i);
            status = static_cast<vekStatus>(code);
        }
    }
}

// The general path: blocks of 32, then the last len mod 32 elements one at a
// time with the same arithmetic.
vekStatus powGeneralPath(const float* pSrc, float e, float* pDst, ptrdiff_t len, vekPowHookFn hook) {
    const SamplePtr<const float> src = samples(pSrc);
    const SamplePtr<float> dst = samples(pDst);
    const SplitExponent ex = splitExponent(e);
    const uint32_t allSpecial = ex.special ? 0xFFFFFFFFu : 0;
    vekStatus status = vekStatusOk;
    ptrdiff_t i = 0;
    for (; i + 32 <= len; i += 32) {
        float x[32], result[32];
        uint32_t special = allSpecial;
#if VEK_VEC
        using G = v::Group<v::F32, 32>;
        const v::F32 eHigh = v::set1<v::F32>(ex.high), eLow = v::set1<v::F32>(ex.low);
        const G xs = G::load(src + i);
        G rs;
        uint64_t s[G::count];
        powOrdinaryV<G::count>(xs.v, eHigh, eLow, rs.v, s);
        for (int k = 0; k < G::count; ++k) special |= static_cast<uint32_t>(s[k] << (k * v::F32::lanes));
        if (special == 0) {
            rs.store(dst + i);
            continue;
        }
        xs.store(x);
        rs.store(result);
        settleSpecials(special, x, e, result, i, pSrc, pDst, hook, status);
        G::load(result).store(dst + i);
#else
        for (int lane = 0; lane < 32; ++lane) x[lane] = loadSample(src + i + lane);
        for (int lane = 0; lane < 32; ++lane) {
            bool s;
            result[lane] = powOrdinary(x[lane], ex, s);
            special |= static_cast<uint32_t>(s) << lane;
        }
        settleSpecials(special, x, e, result, i, pSrc, pDst, hook, status);
        for (int lane = 0; lane < 32; ++lane) storeSample(dst + i + lane, result[lane]);
#endif
    }
    for (; i < len; ++i) {
        const float x = loadSample(src + i);
        bool s;
        float result = powOrdinary(x, ex, s);
        if (s) settleSpecials(1, &x, e, &result, i, pSrc, pDst, hook, status);
        storeSample(dst + i, result);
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

#if VEK_VEC
template <int Power>
inline v::F32 powSmallV(v::F32 x) {
    if constexpr (Power == 1) return x;
    const v::F32 x2 = x * x;
    if constexpr (Power == 2) return x2;
    const v::F32 x3 = x2 * x;
    if constexpr (Power == 3) return x3;
    return x3 * x;
}

// Elements first .. first+count-1, the last vector partial.
template <int Power>
inline void powSmallPartial(SamplePtr<const float> src, SamplePtr<float> dst, ptrdiff_t first, ptrdiff_t count) {
    v::forEachVector<v::F32>(first, first + count, [&](ptrdiff_t i, ptrdiff_t n) {
        v::storeN(dst + i, powSmallV<Power>(v::loadN<v::F32>(src + i, n)), n);
    });
}
#endif

// e = 1 copies the bit patterns (signalling NaNs and -0 included); e = 2, 3, 4
// multiply, rounding each product to float.
template <int Power>
void powShortcut(const float* pSrc, float* pDst, ptrdiff_t len) {
    const SamplePtr<const float> src = samples(pSrc);
    const SamplePtr<float> dst = samples(pDst);
#if VEK_VEC
    // Align the main loop on the destination for the copy, on the source
    // otherwise (arrays at addresses that are not a multiple of 4 run unaligned).
    constexpr ptrdiff_t L = v::F32::lanes;
    const uintptr_t address = reinterpret_cast<uintptr_t>(Power == 1 ? static_cast<const void*>(pDst) : pSrc);
    ptrdiff_t peeled = 0;
    if (address % 4 == 0 && address % VEK_VEC_BYTES != 0) {
        peeled = std::min<ptrdiff_t>(ptrdiff_t(VEK_VEC_BYTES - address % VEK_VEC_BYTES) / 4, len);
        powSmallPartial<Power>(src, dst, 0, peeled);
    }
    const ptrdiff_t end = len - (len - peeled) % (2 * L);
    for (ptrdiff_t i = peeled; i < end; i += 2 * L) {
        const v::F32 x0 = v::load<v::F32>(src + i), x1 = v::load<v::F32>(src + i + L);
        v::store(dst + i, powSmallV<Power>(x0));
        v::store(dst + i + L, powSmallV<Power>(x1));
    }
    powSmallPartial<Power>(src, dst, end, len - end);
#else
    // Element copies through memcpy: the arrays need not be 4-byte aligned.
    for (ptrdiff_t i = 0; i < len; ++i) {
        if constexpr (Power == 1) {
            uint32_t v;
            std::memcpy(&v, src + i, sizeof v);
            std::memcpy(dst + i, &v, sizeof v);
        } else {
            float x;
            std::memcpy(&x, src + i, sizeof x);
            const float r = powSmall<Power>(x);
            std::memcpy(dst + i, &r, sizeof r);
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
    const uint32_t entry = v::getControlWord();
    const bool remembered = (entry & kAllMasks) != kAllMasks;
    if (remembered) v::setControlWord(entry | kAllMasks);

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
        v::setControlWord(entry);
    } else {
        const uint32_t now = v::getControlWord();
        if ((now & kFlagsButPrecision) != 0) v::setControlWord(now & ~kFlagsButPrecision);
    }
    return status;
}

vekStatus vekVecPowScalar_32f(const float* pSrc, float e, float* pDst, int len) {
    return vekVecPowScalarHooked_32f(pSrc, e, pDst, len, &vekPowErrorHook);
}

}  // namespace vek
