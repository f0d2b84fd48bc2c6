// A fused multiply-add of floats with one rounding, in the current rounding
// mode.  Where the processor has FMA the compiler emits the instruction.  The
// C runtime of the Windows build rounds fmaf twice, so there, without FMA, the
// library computes it itself (softFmaf), exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

namespace vek {

// a*b is exact in double (24 + 24 bits).  The sum with c is formed in double
// rounded to odd (the neighbour with an odd last bit when inexact), which keeps
// the information that the final rounding to float, in the caller's mode,
// needs to be correct.
inline float softFmaf(float a, float b, float c) {
    const double p = static_cast<double>(a) * static_cast<double>(b);
    const double dc = static_cast<double>(c);
    if (!std::isfinite(p) || !std::isfinite(dc)) return static_cast<float>(p + dc);
    const unsigned csr = _mm_getcsr();
    _mm_setcsr((csr & ~0x6000u) | 0x1f80u);  // nearest, exceptions masked
    volatile double vp = p, vc = dc;
    const double s = vp + vc;
    // TwoSum: the exact error of the rounded sum.
    const double bv = s - vp;
    const double err = (vp - (s - bv)) + (vc - bv);
    double odd = s;
    if (err != 0.0) {
        uint64_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        if ((bits & 1) == 0) odd = std::nextafter(s, err > 0 ? INFINITY : -INFINITY);
    }
    _mm_setcsr(csr);
    if (s == 0.0 && err == 0.0) {
        // An exact zero takes its sign from the caller's rounding mode.
        volatile double zp = p, zc = dc;
        return static_cast<float>(zp + zc);
    }
    volatile double result = odd;
    return static_cast<float>(result);
}

inline double fusedMulAdd(double a, double b, double c) { return std::fma(a, b, c); }

inline float fusedMulAdd(float a, float b, float c) {
#if defined(_WIN32) && !defined(__FMA__)
    return softFmaf(a, b, c);
#else
    return std::fma(a, b, c);
#endif
}

}  // namespace vek
