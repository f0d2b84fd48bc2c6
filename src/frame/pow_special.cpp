// The scalar evaluator of the power function: the special values of x^y as
// IEEE 754 pow defines them, and every other power through a double-precision
// base-2 logarithm (three reciprocal tables and a short polynomial) and
// exponential (a 128-entry table and a degree-5 polynomial), rounded once to
// float at the end.  All work is in double precision without fused operations.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pow.h"
#include "vek_internal.h"

namespace vek {
namespace {

constexpr double kLog2eHead = std::bit_cast<double>(uint64_t{0x3FF7154740000000});  // 1.442694902420044
constexpr double kSplitter = 134217729.0;                                                // 2^27 + 1
constexpr double kShifter = 52776558133248.0;                                            // 1.5 * 2^45
// log2(1 + t/C) - t for the head C of log2 e, as a polynomial in t.
constexpr double kC1 = 9.597935033233503e-08;
constexpr double kC2 = -0.3465736568077919;
constexpr double kC3 = 0.16015105075870564;
constexpr double kC4 = -0.08325619496470027;
// 2^w - 1 as a polynomial in w.
constexpr double kD1 = 0.6931471805599453;
constexpr double kD2 = 0.24022650695910072;
constexpr double kD3 = 0.05550410866482158;
constexpr double kD4 = 0.009618129107628477;
constexpr double kD5 = 0.0013333558146428443;
constexpr double kHuge = 0x1p1023;   // squared: forced overflow
constexpr double kTiny = 0x1p-1022;  // squared: forced underflow

constexpr uint64_t kExponentMask = uint64_t{0x7FF} << 52;
constexpr uint64_t kMantissaMask = (uint64_t{1} << 52) - 1;
constexpr uint32_t kQuietBit = 0x00400000;

inline uint64_t bitsOf(double v) { return std::bit_cast<uint64_t>(v); }
inline uint32_t hi(double v) { return static_cast<uint32_t>(bitsOf(v) >> 32); }
inline int exponentField(double v) { return static_cast<int>((bitsOf(v) >> 52) & 0x7FF); }
inline bool signBit(double v) { return (bitsOf(v) >> 63) != 0; }

// v = head + tail with a head of at most 26 significant bits.
inline void split(double v, double& head, double& tail) {
    const double c = v * kSplitter;
    head = c - (c - v);
    tail = v - head;
}

enum class IntegerClass { NotInteger, Even, Odd };

// From the bit pattern: zero and every |y| >= 2^53 are even; every 0 < |y| < 1,
// the infinities and NaN are not integers.
IntegerClass integerClass(double y) {
    const uint64_t b = bitsOf(y) & ~(uint64_t{1} << 63);
    const int field = static_cast<int>(b >> 52);
    if (field == 0x7FF) return IntegerClass::NotInteger;
    if (b == 0) return IntegerClass::Even;
    if (field < 1023) return IntegerClass::NotInteger;
    if (field >= 1023 + 53) return IntegerClass::Even;
    const int fractionBits = 52 - (field - 1023);
    const uint64_t m = (b & kMantissaMask) | (uint64_t{1} << 52);
    if (fractionBits > 0 && (m & ((uint64_t{1} << fractionBits) - 1)) != 0) return IntegerClass::NotInteger;
    return ((m >> fractionBits) & 1) ? IntegerClass::Odd : IntegerClass::Even;
}

// The results below that raise an exception are computed at run time, from
// operands the compiler cannot see, so that they raise it and follow the
// rounding mode in force.
double overflowTo(double s) {
    volatile double h = kHuge;
    return s * (h * h);
}
double underflowTo(double s) {
    volatile double t = kTiny;
    return s * (t * t);
}
double nearOne(double s) {
    volatile double t = kTiny;
    return s * (1.0 + t);
}
double poleOf(double s) {
    volatile double zero = 0.0;
    return s / zero;
}
double defaultNaN() {
    volatile double zero = 0.0;
    return zero / zero;
}

// x + y in single precision for a NaN operand: the NaN operand quieted with its
// payload, x's when both are NaN (the processor's rule for an addition).
float nanSum(float x, float y) {
    const float n = std::isnan(x) ? x : y;
    return std::bit_cast<float>(std::bit_cast<uint32_t>(n) | kQuietBit);
}

// S * |X|^Y for X finite, not 0, not +-1, and Y finite, not 0.
double powGeneral(double X, double Y, double S) {
    // |X| = 2^E * M / (r1 * r2 * t3 / C) with M in [1, 2); each table narrows
    // the product P toward C, the head of log2 e.
    const double A = std::fabs(X);
    const double M = std::bit_cast<double>((bitsOf(A) & kMantissaMask) | (uint64_t{1023} << 52));
    const int32_t E = (static_cast<int32_t>(hi(A)) - 0x3FE7C000) >> 20;

    const int j1 = static_cast<int>(((hi(M) & 0xFC000) + 0x4000) >> 15);
    const vekPowLog2Record& t1 = vekPowLog2Table1_64f[j1];
    const double P1 = t1.recip * M;
    const int j2 = static_cast<int>(((hi(P1) & 0xFC00) + 0x400) >> 11);
    const vekPowLog2Record& t2 = vekPowLog2Table2_64f[j2];
    const double P2 = P1 * t2.recip;
    const double R12 = t1.recip * t2.recip;
    const int j3 = static_cast<int>(((hi(P2) & 0xFF0) + 0x10) >> 5);
    const vekPowLog2Record& t3 = vekPowLog2Table3_64f[j3];
    const double P3 = P2 * t3.recip;
    const double R = R12 * t3.recip;

    // The rounding error of P3 against the exact product R * M.
    double Mh, Ml, Rh, Rl;
    split(M, Mh, Ml);
    split(R, Rh, Rl);
    const double err = (((Mh * Rh - P3) + Rh * Ml) + Mh * Rl) + Ml * Rl;

    const double S3 = ((static_cast<double>(E) + t1.head) + t2.head) + t3.head;
    const double lo = (t2.tail + t3.tail) + t1.tail;
    const double t0 = P3 - kLog2eHead;
    const double T = S3 + t0;
    const double Tlo = (S3 - T) + t0;

    // |Y * log2|X|| of 2048 or more overflows or underflows; below 2^-60 the
    // power is 1 to double precision.
    const int eYT = exponentField(Y) + exponentField(T);
    if (eYT >= 2057) return signBit(Y) == signBit(T) ? overflowTo(S) : underflowTo(S);
    if (eYT <= 1984) return nearOne(S);

    const double t = t0 + err;
    const double q = (((kC4 * t + kC3) * t + kC2) * t + kC1) * t;
    const double Llo = lo + (err + Tlo);
    const double H0 = q + T;
    const double lo1 = (T - H0) + q;
    const double H = H0 + Llo;
    const double lo2 = (H0 - H) + Llo;
    const double L = lo2 + lo1;  // H + L = log2|X|

    // Y * (H + L) = (n + i/128) + w.
    double Hh, Hl, Yh, Yl;
    split(H, Hh, Hl);
    split(Y, Yh, Yl);
    const double Zhh = Yh * Hh;
    const double K = Zhh + kShifter;
    const double kf = K - kShifter;  // Zhh rounded to a multiple of 1/128
    const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(bitsOf(K)));
    const int i = k & 127;
    const int32_t n = k >> 7;
    const double f = Zhh - kf;
    const double w = (L * Y + ((Yl * Hl + Yh * Hl) + Hh * Yl)) + f;

    const double p = ((((kD5 * w + kD4) * w + kD3) * w + kD2) * w + kD1) * w;
    const vekPowExp2Record& x2 = vekPowExp2Table_64f[i];
    const double V = x2.head + (p * x2.head + x2.tail);  // 2^(i/128 + w), in [1, 2]

    const int b = exponentField(V) + n - 1023;
    if (b >= 1024) return overflowTo(S);
    if (b >= -1022)
        return S * std::bit_cast<double>((bitsOf(V) & ~kExponentMask) | (static_cast<uint64_t>(b + 1023) << 52));
    // A subnormal or zero double is zero as a float.
    return underflowTo(S);
}

}  // namespace

int vekPowSpecialCase_32f(const float* pX, const float* pE, float* pR) {
    const float x = *pX, y = *pE;
    const double X = x, Y = y;
    constexpr int kDomainOrPole = static_cast<int>(vekStatusDomainOrPole);
    constexpr double kInf = std::numeric_limits<double>::infinity();

    if (X == 1.0 || Y == 0.0) {
        *pR = 1.0f;
        return 0;
    }
    if (std::isnan(X) || std::isnan(Y)) {
        *pR = nanSum(x, y);
        return 0;
    }
    const IntegerClass yClass = integerClass(Y);
    const double S = vekPowSignTable_64f[signBit(X) && yClass == IntegerClass::Odd ? 1 : 0];

    if (X == 0.0) {
        if (Y < 0.0) {
            *pR = static_cast<float>(poleOf(S));
            return kDomainOrPole;
        }
        *pR = static_cast<float>(S * 0.0);
        return 0;
    }
    if (X == -1.0) {
        if (yClass != IntegerClass::NotInteger) {
            *pR = yClass == IntegerClass::Odd ? -1.0f : 1.0f;
            return 0;
        }
        if (std::isinf(Y)) {
            *pR = 1.0f;
            return 0;
        }
    }
    if (std::isinf(X) || std::isinf(Y)) {
        if (std::fabs(X) < 1.0)
            *pR = Y < 0.0 ? static_cast<float>(kInf) : 0.0f;
        else
            *pR = static_cast<float>(Y < 0.0 ? S * 0.0 : S * kInf);
        return 0;
    }
    if (X < 0.0 && yClass == IntegerClass::NotInteger) {
        *pR = static_cast<float>(defaultNaN());
        return kDomainOrPole;
    }
    *pR = static_cast<float>(powGeneral(X, Y, S));
    return 0;
}

}  // namespace vek
