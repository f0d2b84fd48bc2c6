// The array power function, its special-value evaluator and its
// floating-point register protocol.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "checks.h"
#include "image.h"
#include "pow.h"
#include "vek_internal.h"

namespace {

using vek::vekPowSpecialCase_32f;
using vek::vekVecPowScalar_32f;

// Comparing bit patterns instead of floats keeps +0 and -0 apart and lets NaN payloads be checked;
// with ==, a NaN would not even equal itself.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
float fromBits(uint32_t b) { return std::bit_cast<float>(b); }

constexpr float kGammaFwd = std::bit_cast<float>(0x3EE66666u);  // 0.45f
constexpr float kGammaInv = std::bit_cast<float>(0x400E38E4u);  // 2.2222223f
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint32_t kDefaultNaN = 0xFFC00000;
// The code the evaluator returns and the hook receives. It stands for both a domain error
// (negative base, fractional exponent) and a pole (zero base, negative exponent); the array
// functions' own status is compared with vek::vekStatusDomainOrPole.
constexpr int kDomainOrPole = 19;

// The evaluator on one pair.
struct Evaluated {
    uint32_t result;
    int code;
};
// The result starts at -123, which no table row expects, so an evaluator that returned without
// storing anything would show up as a mismatch.
Evaluated evaluate(float x, float y) {
    float r = -123.0f;
    const int code = vekPowSpecialCase_32f(&x, &y, &r);
    return {bits(r), code};
}

// The array function on a copy of `src`.
struct PowResult {
    std::vector<float> out;
    vekStatus status;
};
// The output is pre-filled with -7, so an element that the function skips stands out from the
// expected value.
PowResult powArray(const std::vector<float>& src, float e) {
    PowResult r{std::vector<float>(src.size(), -7.0f), vekStatusOk};
    r.status = vekVecPowScalar_32f(src.data(), e, r.out.data(), static_cast<int>(src.size()));
    return r;
}

// The array function on one element alone.
uint32_t powOne(float x, float e) {
    // With a length of 1 there is no full block of 32, so this value comes from the tail code. The
    // position tests use it as the reference for elements inside blocks. The status is dropped.
    float r = 0;
    vekVecPowScalar_32f(&x, e, &r, 1);
    return bits(r);
}

// Units in the last place of a float at v.
double ulpAt(double v) {
    // A float has 24 significant bits, so its spacing is 2^(exponent - 23): at 0.75 the exponent
    // is -1 and the unit is 2^-24. Below FLT_MIN the spacing stays at 2^-149, which is also what
    // the formula gives at the smallest normal float (-126 - 23), so the two branches meet.
    const double a = std::fabs(v);
    if (a < FLT_MIN) return std::ldexp(1.0, -149);
    return std::ldexp(1.0, std::ilogb(static_cast<float>(a)) - 23);
}

// ---- tables ------------------------------------------------------------------

TEST(PowTables, StatedRows) {
    // Head plus tail is -ln(recip), split so that the head is short. Row 64 has recip 0.5, head
    // about 0.693115 and tail about 0.000032, which add up to ln 2.
    const struct {
        int j;
        uint32_t lnHead, lnTail, recip;
    } ln[] = {{0, 0, 0, 0x3F800000},
              {1, 0x3C810000, 0x35ACB127, 0x3F7C0000},
              {2, 0x3D020000, 0x372EC4F4, 0x3F780000},
              {63, 0x3F2F7400, 0x35AA8906, 0x3F010000},
              {64, 0x3F317000, 0x3805FDF4, 0x3F000000}};
    for (const auto& r : ln) {
        EXPECT_EQ(bits(vek::vekPowLnTable_32f[r.j].lnHead), r.lnHead) << r.j;
        EXPECT_EQ(bits(vek::vekPowLnTable_32f[r.j].lnTail), r.lnTail) << r.j;
        EXPECT_EQ(bits(vek::vekPowLnTable_32f[r.j].recip), r.recip) << r.j;
    }
    for (int j = 0; j <= 64; ++j) {  // heads of at most 14 fraction bits, tails below 2^-14
        // Scaling by 2^14 moves 14 fraction bits above the point, so trunc changes the value
        // exactly when the head has lower bits.
        const float head14 = std::ldexp(vek::vekPowLnTable_32f[j].lnHead, 14);
        EXPECT_EQ(head14, std::trunc(head14)) << j;
        EXPECT_GE(vek::vekPowLnTable_32f[j].lnTail, 0.0f);
        EXPECT_LT(vek::vekPowLnTable_32f[j].lnTail, 0x1p-14f);
        // The vector form's 8-byte record holds the same three values.
        const vek::vekPowLnPacked& p = vek::vekPowLnPacked_32f[j];
        EXPECT_EQ(bits(p.lnTail), bits(vek::vekPowLnTable_32f[j].lnTail)) << j;
        // headRecip holds two integers in one word: the head times 2^14 in the low 14 bits and
        // recip times 256 above them. Row 1 has head 258/16384 and recip 252/256, so the word is
        // 252 * 16384 + 258. The head fits in its field only because it stays below 1.
        EXPECT_EQ(float(p.headRecip & 0x3FFF) * 0x1p-14f, vek::vekPowLnTable_32f[j].lnHead) << j;
        EXPECT_EQ(float(p.headRecip >> 14) * 0x1p-8f, vek::vekPowLnTable_32f[j].recip) << j;
    }
    // Head plus tail is -log2(recip) in row 1, but one less in rows 16 and 32: recip 0.5 would
    // give 1, and the row holds 0. Code that reads this table has to take that 1 into account.
    const auto& t1 = vek::vekPowLog2Table1_64f;
    EXPECT_EQ(t1[1].recip, 0.969696044921875);
    EXPECT_NEAR(t1[1].head + t1[1].tail, 0.0443954952202148 + 1.016e-13, 1e-16);
    EXPECT_EQ(t1[16].recip, 0.666656494140625);
    EXPECT_NEAR(t1[16].head + t1[16].tail, -0.4150154853314234 - 1.565e-13, 1e-16);
    EXPECT_EQ(t1[32].recip, 0.5);
    EXPECT_EQ(t1[32].head + t1[32].tail, 0.0);
    EXPECT_EQ(vek::vekPowLog2Table2_64f[1].recip, 0.998046875);
    EXPECT_EQ(vek::vekPowLog2Table2_64f[15].recip, 1.01690673828125);
    EXPECT_EQ(vek::vekPowLog2Table2_64f[32].recip, 1.0);
    // These entries lie near 1/ln 2, about 1.442695, and not near 1 like those of the second
    // table. Rows 0 and 128 hold the same value.
    EXPECT_EQ(vek::vekPowLog2Table3_64f[0].recip, 1.442694902420044);
    EXPECT_EQ(vek::vekPowLog2Table3_64f[1].recip, 1.4426507949829102);
    EXPECT_EQ(vek::vekPowLog2Table3_64f[64].recip, 1.4441051483154297);
    EXPECT_EQ(vek::vekPowLog2Table3_64f[128].recip, 1.442694902420044);
    // Heads of at most 42 fraction bits leave room in a double's 53 significant bits, so an
    // integer of up to ten bits can be added to one without rounding.
    for (const auto* t : {&vek::vekPowLog2Table1_64f[0], &vek::vekPowLog2Table2_64f[0]})
        for (int j = 0; j <= 32; ++j) EXPECT_EQ(std::ldexp(t[j].head, 42), std::trunc(std::ldexp(t[j].head, 42))) << j;
    // 2^-52 is one unit in the last place for doubles in [1, 2), the range of 2^(i/128). The bound
    // on the tail, 1.2e-16, is just over half that unit, so a tail corrects the rounding of its
    // head and no more.
    for (int i = 0; i < 128; ++i) {
        EXPECT_LE(std::fabs(vek::vekPowExp2Table_64f[i].head - std::exp2(i / 128.0)), 0x1p-52) << i;
        EXPECT_LT(std::fabs(vek::vekPowExp2Table_64f[i].tail), 1.2e-16) << i;
    }
    // Indexed by parity: 0 gives a positive result, and 1, for a negative base with an odd
    // exponent, a negative one.
    EXPECT_EQ(vek::vekPowSignTable_64f[0], 1.0);
    EXPECT_EQ(vek::vekPowSignTable_64f[1], -1.0);
}

// ---- the evaluator --------------------------------------------------------

struct SpecialRow {
    // Operands and result are kept as bit patterns so that a row can name a signalling NaN, a
    // payload or the sign of a zero exactly.
    const char* what;
    uint32_t x, y, result;
    int code;
};
constexpr uint32_t b(float v) { return std::bit_cast<uint32_t>(v); }
constexpr uint32_t kPosInf = 0x7F800000, kNegInf = 0xFF800000, kNegZero = 0x80000000, kOne = 0x3F800000;

// The rows fix an order of precedence: a base of 1 gives 1 even for a NaN exponent, a zero
// exponent gives 1 even for a NaN base, and only then does a NaN propagate, the base's before the
// exponent's. The code is nonzero for a zero base with a negative exponent and for a negative
// finite base with a fractional one; overflow and underflow report 0.
TEST(PowSpecialCase, EveryRowOfTheSpecialValueTable) {
    // Quieting a NaN sets bit 0x00400000 and keeps the rest, so 0x7F800123 becomes 0x7FC00123. The
    // parity rows sit at the edge of float precision: 2^23 + 1 is still odd, while from 2^24 on
    // floats are 2 or more apart and thus even. 2^-150 lies halfway between 0 and the smallest
    // subnormal, 2^-149, and the tie goes to the even neighbour, 0.
    const SpecialRow rows[] = {
        {"x = 1, y = NaN", kOne, 0x7FC01234, kOne, 0},
        {"x = 1, y = -inf", kOne, kNegInf, kOne, 0},
        {"x = 1, y signalling NaN", kOne, 0x7F800001, kOne, 0},
        {"y = +0, x = NaN", 0x7FC00005, 0, kOne, 0},
        {"y = -0, x = -inf", kNegInf, kNegZero, kOne, 0},
        {"y = -0, x = -8", b(-8.0f), kNegZero, kOne, 0},
        {"x = 2, y = NaN", b(2.0f), 0x7FC00000, 0x7FC00000, 0},
        {"x signalling NaN keeps its payload, quieted", 0x7F800123, b(2.0f), 0x7FC00123, 0},
        {"y negative signalling NaN keeps sign and payload", b(2.0f), 0xFF812345, 0xFFC12345, 0},
        {"both NaN: x's payload", 0xFFC00077, 0x7F800042, 0xFFC00077, 0},
        {"x = -0, y = -3", kNegZero, b(-3.0f), kNegInf, kDomainOrPole},
        {"x = -0, y = -2", kNegZero, b(-2.0f), kPosInf, kDomainOrPole},
        {"x = +0, y = -3", 0, b(-3.0f), kPosInf, kDomainOrPole},
        {"x = +0, y = -inf", 0, kNegInf, kPosInf, kDomainOrPole},
        {"x = -0, y = -0.45", kNegZero, b(-0.45f), kPosInf, kDomainOrPole},
        {"x = -0, y = 3", kNegZero, b(3.0f), kNegZero, 0},
        {"x = -0, y = 2", kNegZero, b(2.0f), 0, 0},
        {"x = +0, y = 0.45", 0, b(0.45f), 0, 0},
        {"x = -0, y = +inf", kNegZero, kPosInf, 0, 0},
        {"x = -1, y = 5", b(-1.0f), b(5.0f), b(-1.0f), 0},
        {"x = -1, y = -4", b(-1.0f), b(-4.0f), kOne, 0},
        {"x = -1, y = 2^30 (even)", b(-1.0f), b(0x1p30f), kOne, 0},
        {"x = -1, y = 2^24 + 2 (even)", b(-1.0f), b(16777218.0f), kOne, 0},
        {"x = -1, y = 2^23 + 1 (odd)", b(-1.0f), b(8388609.0f), b(-1.0f), 0},
        {"x = -1, y = +inf", b(-1.0f), kPosInf, kOne, 0},
        {"x = -1, y = -inf", b(-1.0f), kNegInf, kOne, 0},
        {"x = -1, y = 0.5", b(-1.0f), b(0.5f), kDefaultNaN, kDomainOrPole},
        {"x = 0.5, y = -inf", b(0.5f), kNegInf, kPosInf, 0},
        {"x = 0.5, y = +inf", b(0.5f), kPosInf, 0, 0},
        {"x = -0.5, y = -inf", b(-0.5f), kNegInf, kPosInf, 0},
        {"x = subnormal, y = +inf", 1, kPosInf, 0, 0},
        {"x = 2, y = -inf", b(2.0f), kNegInf, 0, 0},
        {"x = -2, y = -inf", b(-2.0f), kNegInf, 0, 0},
        {"x = -inf, y = -3", kNegInf, b(-3.0f), kNegZero, 0},
        {"x = -inf, y = -2", kNegInf, b(-2.0f), 0, 0},
        {"x = +inf, y = -0.5", kPosInf, b(-0.5f), 0, 0},
        {"x = -inf, y = 3", kNegInf, b(3.0f), kNegInf, 0},
        {"x = -inf, y = 2", kNegInf, b(2.0f), kPosInf, 0},
        {"x = -inf, y = 0.5", kNegInf, b(0.5f), kPosInf, 0},
        {"x = 2, y = +inf", b(2.0f), kPosInf, kPosInf, 0},
        {"x = -2, y = +inf", b(-2.0f), kPosInf, kPosInf, 0},
        {"x = -8, y = 0.45", b(-8.0f), b(0.45f), kDefaultNaN, kDomainOrPole},
        {"x = -1e-30, y = 2.5", b(-1e-30f), b(2.5f), kDefaultNaN, kDomainOrPole},
        {"x = -largest, y = 0.5", 0xFF7FFFFF, b(0.5f), kDefaultNaN, kDomainOrPole},
        {"x = -8, y = 3", b(-8.0f), b(3.0f), b(-512.0f), 0},
        {"x = -8, y = 2", b(-8.0f), b(2.0f), b(64.0f), 0},
        {"x = -2, y = -1", b(-2.0f), b(-1.0f), b(-0.5f), 0},
        {"x = -3, y = 2^25: even, overflows", b(-3.0f), b(0x1p25f), kPosInf, 0},
        {"x = -3, y = 101: odd, overflows", b(-3.0f), b(101.0f), kNegInf, 0},
        {"x = -0.5, y = 201: odd, underflows", b(-0.5f), b(201.0f), kNegZero, 0},
        {"x = 1e30, y = 2.2222223", b(1e30f), b(kGammaInv), kPosInf, 0},
        {"x = 1e-30, y = 2.2222223", b(1e-30f), b(kGammaInv), 0, 0},
        {"x = 1 + 2^-23, y = 1e-20", b(1.0000001f), b(1e-20f), kOne, 0},
        {"x = largest, y = 0.5", 0x7F7FFFFF, b(0.5f), b(1.8446743e19f), 0},
        {"x = 2, y = 10", b(2.0f), b(10.0f), b(1024.0f), 0},
        {"x = 2, y = -149: smallest subnormal", b(2.0f), b(-149.0f), 1, 0},
        {"x = 2, y = -150: ties to zero", b(2.0f), b(-150.0f), 0, 0},
        {"x = 0.5, y = -128: overflows the float range", b(0.5f), b(-128.0f), kPosInf, 0},
        {"x = 2, y = 127", b(2.0f), b(127.0f), 0x7F000000, 0},
    };
    for (const SpecialRow& r : rows) {
        const Evaluated got = evaluate(fromBits(r.x), fromBits(r.y));
        EXPECT_EQ(got.result, r.result) << r.what;
        EXPECT_EQ(got.code, r.code) << r.what;
    }
}

// The base is 2^-149, so the power is about 2^-67, far above the smallest normal float. If the
// evaluator flushed subnormal bases to zero, the result would be 0. Positive floats order like
// their bit patterns, which is why the integer comparison below works.
TEST(PowSpecialCase, SmallestSubnormalBaseIsTakenExactly) {
    const Evaluated got = evaluate(fromBits(1), kGammaFwd);
    EXPECT_EQ(got.result, bits(static_cast<float>(std::pow(0x1p-149, static_cast<double>(kGammaFwd)))));
    EXPECT_GT(got.result, 0x00800000u);  // a normal float
    EXPECT_EQ(got.code, 0);
}

TEST(PowSpecialCase, EqualsTheDoublePowerRoundedToFloat) {
    // The seed is constant, so a failure comes back on the next run.
    std::mt19937 rng(20260101);
    // Computes the reference in double and rounds once to float. It returns false on a mismatch so
    // that the caller can stop at the first one; the message prints hexadecimal floats, from which
    // the pair can be rebuilt exactly.
    auto check = [](float x, float y) {
        const Evaluated got = evaluate(x, y);
        const float want = static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
        // glibc gives the default NaN for a negative base, so bit patterns compare.
        if (got.result != bits(want)) {
            ADD_FAILURE() << std::hexfloat << "x = " << x << " y = " << y << ": got 0x" << std::hex << got.result
                          << ", want 0x" << bits(want);
            return false;
        }
        return true;
    };
    std::uniform_real_distribution<float> mid(-8.0f, 8.0f), wide(-60.0f, 60.0f);
    // `any` has no bounds and so draws from all 32-bit patterns. `positive` covers the positive
    // finite floats including subnormals, and `nearOne` runs from 0.9375 to 1.0625.
    std::uniform_int_distribution<uint32_t> any, positive(1, 0x7F7FFFFF), nearOne(0x3F700000, 0x3F880000);
    std::uniform_int_distribution<int> integer(-60, 60);
    bool ok = true;
    for (int n = 0; n < 60000 && ok; ++n) {
        // any finite pair
        float x = fromBits(any(rng)), y = fromBits(any(rng));
        // Infinities and NaNs are left to the table of special values. No test of `ok` is needed
        // here, because the loop condition has just made it.
        if (std::isfinite(x) && std::isfinite(y)) ok = check(x, y);
        // positive bases of every size, moderate exponents
        ok = ok && check(fromBits(positive(rng)), wide(rng));
        ok = ok && check(fromBits(positive(rng)), mid(rng));
        // bases near 1, large exponents
        ok = ok && check(fromBits(nearOne(rng)), wide(rng) * 1000.0f);
        // negative bases with integer exponents
        ok = ok && check(-fromBits(positive(rng)) * 1e-30f, static_cast<float>(integer(rng)));
        // Bases between -8 and 8 with whole exponents exercise both parities at moderate size. The
        // line above scales its bases by 1e-30, which gives magnitudes up to about 3.4e8 and lets
        // the smallest collapse to -0.
        ok = ok && check(mid(rng), static_cast<float>(integer(rng)));
        // the gamma exponents
        ok = ok && check(fromBits(positive(rng)), kGammaFwd) && check(fromBits(positive(rng)), kGammaInv);
    }
}

// ---- the array function: values and routes ---------------------------------

struct ValueRow {
    // One element and the status expected of the whole call that contains it.
    const char* what;
    float x, e;
    uint32_t result;
    vekStatus status;
};

// Each value in the block part (index 0 of 33 elements) and in the tail
// (index 32), and alone.
void checkValues(const std::vector<ValueRow>& rows) {
    for (const ValueRow& r : rows) {
        // Indexes 0, 5 and 31 are the first, an inner and the last place of the block of 32; index
        // 32 is the single element left for the tail.
        for (int at : {0, 5, 31, 32}) {
            // The 0.75 neighbours raise no code with the exponents used in these tables, so the
            // status of the call is that of the element under test.
            std::vector<float> src(33, 0.75f);
            src[at] = r.x;
            const PowResult got = powArray(src, r.e);
            EXPECT_EQ(bits(got.out[at]), r.result) << r.what << " at index " << at;
            EXPECT_EQ(got.status, r.status) << r.what << " at index " << at;
        }
    }
}

// These rows pin the exact bits the algorithm produces, including results one unit away from the
// correctly rounded power. A change that made the function more accurate would therefore fail here
// too, and the digest test further down would have to follow.
TEST(VecPow, StatedValuesOfTheSinglePrecisionForm) {
    checkValues({
        {"0.5^0.45: one unit above the correctly rounded power", 0.5f, kGammaFwd, 0x3F3B672A, vekStatusOk},
        {"0.25^2.2222223: one unit above", 0.25f, kGammaInv, 0x3D3C2042, vekStatusOk},
        {"2^2.2222223: one unit below", 2.0f, kGammaInv, 0x409550D3, vekStatusOk},
        {"0.75^0.45: correctly rounded", 0.75f, kGammaFwd, 0x3F60EA1F, vekStatusOk},
        {"1^0.45", 1.0f, kGammaFwd, kOne, vekStatusOk},
        {"1^-7.5", 1.0f, -7.5f, kOne, vekStatusOk},
        {"4^0.5 takes the general path", 4.0f, 0.5f, b(2.0f), vekStatusOk},
        {"4^-1 takes the general path", 4.0f, -1.0f, b(0.25f), vekStatusOk},
    });
}

// Several expected values come from evaluate(), which ties the array function to the evaluator for
// those bases. In the large-logarithm row e ln x is about -153, beyond the limit of 64.81 used in
// the accuracy test, and the power, near 1e-67, rounds to 0.
TEST(VecPow, ElementsTheEvaluatorSettles) {
    checkValues({
        {"0^0.45", 0.0f, kGammaFwd, 0, vekStatusOk},
        {"0^-0.45: pole", 0.0f, -kGammaFwd, kPosInf, vek::vekStatusDomainOrPole},
        {"-8^0.45: domain", -8.0f, kGammaFwd, kDefaultNaN, vek::vekStatusDomainOrPole},
        {"-2^-1: integer exponent", -2.0f, -1.0f, b(-0.5f), vekStatusOk},
        {"-2^5: not a shortcut", -2.0f, 5.0f, b(-32.0f), vekStatusOk},
        {"-4^0.5: domain, not a shortcut", -4.0f, 0.5f, kDefaultNaN, vek::vekStatusDomainOrPole},
        {"-0^0.45", -0.0f, kGammaFwd, 0, vekStatusOk},
        {"1e-30^2.2222223: large logarithm", 1e-30f, kGammaInv, 0, vekStatusOk},
        {"largest^0.45", fromBits(0x7F7FFFFF), kGammaFwd, evaluate(fromBits(0x7F7FFFFF), kGammaFwd).result,
         vekStatusOk},
        {"subnormal^0.45", fromBits(0x00000123), kGammaFwd, evaluate(fromBits(0x00000123), kGammaFwd).result,
         vekStatusOk},
        {"+inf^0.45", kInf, kGammaFwd, kPosInf, vekStatusOk},
        {"NaN^0.45 keeps its payload", fromBits(0x7FC00abc), kGammaFwd, 0x7FC00abc, vekStatusOk},
        {"1e30^2.2222223 overflows", 1e30f, kGammaInv, kPosInf, vekStatusOk},
    });
}

TEST(VecPow, ExponentsThatSendEveryElementToTheEvaluator) {
    // A positive quiet NaN, while the default NaN for domain errors is 0xFFC00000. The difference
    // shows whether a NaN result was carried over from the exponent or newly generated.
    const float nan = fromBits(0x7FC00000);
    checkValues({
        {"NaN exponent, x = 1", 1.0f, nan, kOne, vekStatusOk},
        {"NaN exponent, x = 0.5", 0.5f, nan, 0x7FC00000, vekStatusOk},
        {"NaN exponent, x = -3", -3.0f, nan, 0x7FC00000, vekStatusOk},
        {"+inf exponent, x = 0.5", 0.5f, kInf, 0, vekStatusOk},
        {"+inf exponent, x = 2", 2.0f, kInf, kPosInf, vekStatusOk},
        {"+inf exponent, x = -1", -1.0f, kInf, kOne, vekStatusOk},
        {"-inf exponent, x = 0.5", 0.5f, -kInf, kPosInf, vekStatusOk},
        {"-inf exponent, x = 0: pole", 0.0f, -kInf, kPosInf, vek::vekStatusDomainOrPole},
    });
}

TEST(VecPow, ZeroExponentGivesOneEverywhere) {
    // There are 33 sources, enough for one block and a tail of one element. They include NaNs,
    // infinities and a negative base, each of which would give something other than 1 if it were
    // looked at before the exponent.
    const std::vector<float> src = {2.5f, 0.0f, -0.0f, fromBits(0x7FC00001), fromBits(0x7F800001), -8.0f, kInf,
                                    -kInf, fromBits(1), 1e30f, 1e-30f, fromBits(0x7F7FFFFF), 1.0f, 0.3f,
                                    3.0f, 7.0f, 0.999f, 1.001f, 100.0f, 0.01f, 5.0f, 6.0f, 7.0f, 8.0f,
                                    9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f};
    for (float e : {0.0f, -0.0f}) {
        const PowResult got = powArray(src, e);
        EXPECT_EQ(got.status, vekStatusOk);
        for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(bits(got.out[i]), kOne) << "element " << i;
    }
}

// ---- shortcuts ----------------------------------------------------------------

TEST(VecPow, ShortcutsForTheExponentsOneToFour) {
    // An exponent of 1 has to move bits without arithmetic, since a multiplication would quiet a
    // signalling NaN. Exponent 2 does multiply, so there 0x7F800001 turns into 0x7FC00001.
    const float sNaN = fromBits(0x7F800001), negSNaN = fromBits(0xFFA00005);
    const struct {
        const char* what;
        float x, e;
        uint32_t result;
    } rows[] = {
        {"e = 1 copies a signalling NaN", sNaN, 1.0f, 0x7F800001},
        {"e = 1 copies a negative signalling NaN", negSNaN, 1.0f, 0xFFA00005},
        {"e = 1 copies -0", -0.0f, 1.0f, kNegZero},
        {"e = 1 copies a negative base", -8.0f, 1.0f, b(-8.0f)},
        {"e = 2 turns -0 into +0", -0.0f, 2.0f, 0},
        {"e = 2 squares a negative base", -3.0f, 2.0f, b(9.0f)},
        {"e = 2 quiets a signalling NaN", sNaN, 2.0f, 0x7FC00001},
        {"e = 3 keeps -0", -0.0f, 3.0f, kNegZero},
        {"e = 3 of -2", -2.0f, 3.0f, b(-8.0f)},
        {"e = 4 of 1e10 overflows silently", 1e10f, 4.0f, kPosInf},
        {"e = 4 of 1e-20 underflows silently", 1e-20f, 4.0f, 0},
        {"e = 2 of 1e-20 gives a subnormal", 1e-20f, 2.0f, b(1e-20f * 1e-20f)},
    };
    for (const auto& r : rows) {
        // The first, an inner and the last of 41 elements, so that the value under test meets
        // different steps of the shortcut loop.
        for (int at : {0, 17, 40}) {
            std::vector<float> src(41, 1.5f);
            src[at] = r.x;
            const PowResult got = powArray(src, r.e);
            EXPECT_EQ(bits(got.out[at]), r.result) << r.what << " at " << at;
            // The shortcuts report success even when the product overflows: 1e10 to the fourth is
            // 1e40, above the largest float, and gives +inf with vekStatusOk.
            EXPECT_EQ(got.status, vekStatusOk) << r.what;
        }
    }
}

// keepBelow receives nothing but a column, so the limit reaches it through this global. A test has
// to set it before it calls untouched(keepBelow).
ptrdiff_t gKeepBelow = 0;
// True for the bytes in front of the destination array, which have to keep their old contents just
// like the guard area.
bool keepBelow(ptrdiff_t col) { return col < gKeepBelow; }

// The shortcut loops peel to an aligned address, run blocks of 32 and end in
// masked steps; a pointer that is not a multiple of 4 bytes takes masked steps
// throughout.  Each element must be the product of its own source, and nothing
// beyond the array may be written.
TEST(VecPow, ShortcutsAtEveryOffsetAndLength) {
    std::vector<uint8_t> srcBuf(4 * 200 + 64), pattern(srcBuf.size());
    vektest::fillRandom(srcBuf.data(), srcBuf.size(), 7);
    for (size_t i = 0; i + 4 <= srcBuf.size(); i += 4) {  // finite values of modest size
        // The first byte gives sixteenths from -8 to 7.9375, the second adds up to 255/4096. Bytes
        // 200 and 16 make 72/16 + 16/4096 = 4.50390625. Both bytes are read before the memcpy
        // below overwrites them.
        const float v = static_cast<float>(static_cast<int>(srcBuf[i]) - 128) / 16.0f + srcBuf[i + 1] / 4096.0f;
        std::memcpy(&srcBuf[i], &v, 4);
    }
    for (float e : {1.0f, 2.0f, 3.0f, 4.0f}) {
        // Offset 2 is the case of a pointer that is not a multiple of 4. Offsets 4, 28 and 60
        // leave different numbers of elements before the next multiple of 64, and 64 brings the
        // alignment of offset 0 back.
        for (int byteOffset : {0, 2, 4, 28, 60, 64}) {
            for (int len : vektest::sweepWidths({16, 32}, 40)) {
                // The destination starts at the same offset, past bytes that must stay.
                vektest::GuardedImage dst(byteOffset + 4 * len, 1, -1, 64, 3);
                gKeepBelow = byteOffset;
                const uint8_t* src = srcBuf.data() + byteOffset;
                uint8_t* out = dst.data() + byteOffset;
                EXPECT_EQ(vekVecPowScalar_32f(reinterpret_cast<const float*>(src), e, reinterpret_cast<float*>(out), len),
                          vekStatusOk);
                for (int i = 0; i < len; ++i) {
                    float x, got;
                    // memcpy reads the floats at any address. At offset 2 an element consists of
                    // halves of two stored floats, so the expected product has to start from the
                    // same bytes the function saw.
                    std::memcpy(&x, src + 4 * i, 4);
                    std::memcpy(&got, out + 4 * i, 4);
                    // The products are formed from left to right. For the fourth power (x * x) *
                    // (x * x) may round differently, so the order of multiplication is part of
                    // what is checked.
                    const float want = e == 1.0f ? x : e == 2.0f ? x * x : e == 3.0f ? (x * x) * x : ((x * x) * x) * x;
                    ASSERT_EQ(bits(got), bits(want)) << "e " << e << " offset " << byteOffset << " len " << len
                                                     << " element " << i;
                }
                EXPECT_EQ(dst.untouched(keepBelow), "") << "e " << e << " len " << len;
            }
        }
    }
}

// Starting two bytes into the buffer keeps the pointer off a multiple of 4 from the first element
// to the last. Source and destination are the same, so each step must have loaded its elements
// before it stores any of them.
TEST(VecPow, ShortcutsInPlaceOnAMisalignedArray) {
    std::vector<uint8_t> buf(4 * 100 + 8);
    for (int e = 1; e <= 4; ++e) {
        // The array is filled again for each exponent, because the previous call replaced the
        // sources with its results.
        for (int i = 0; i < 100; ++i) {
            const float v = 0.75f + i / 64.0f;
            std::memcpy(&buf[2 + 4 * i], &v, 4);
        }
        float* p = reinterpret_cast<float*>(buf.data() + 2);
        EXPECT_EQ(vekVecPowScalar_32f(p, static_cast<float>(e), p, 100), vekStatusOk);
        for (int i = 0; i < 100; ++i) {
            const float v = 0.75f + i / 64.0f;
            float want = v;
            // Repeats the left-to-right order of the shortcut: for e = 3 this is (v * v) * v.
            for (int k = 1; k < e; ++k) want = want * v;
            float got;
            std::memcpy(&got, &buf[2 + 4 * i], 4);
            ASSERT_EQ(bits(got), bits(want)) << "e " << e << " element " << i;
        }
    }
}

// ---- blocks, tail and position -------------------------------------------------

// Sources of every kind: ordinary values, values near 1, values whose
// logarithm is large, and the evaluator's special bases.
std::vector<float> mixedSources(int n, uint32_t seed) {
    const float specials[] = {0.0f, -0.0f, -8.0f, 1.0f, fromBits(0x7F7FFFFF), fromBits(5), kInf, -kInf,
                              fromBits(0x7FC00042), 1e-30f, 0.9921875f, 1.015625f, 0.99f, 1.01f};
    std::mt19937 rng(seed);
    // Normal floats only, from the smallest up to just below the largest; subnormal and largest
    // values come from the list of specials.
    std::uniform_int_distribution<uint32_t> positive(0x00800000, 0x7F7FFFFE);
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) {
        // The remainder modulo 5 chooses the kind: 0 a special, 1 a value from about 0.9 to 1.1,
        // otherwise a random positive float. The quotient then picks the special, so r = 20 gives
        // remainder 0 and quotient 4, which is the largest float. Specials are thus scattered
        // among ordinary values and share blocks with them.
        const uint32_t r = rng();
        if (r % 5 == 0)
            v[i] = specials[(r / 5) % std::size(specials)];
        else if (r % 5 == 1)
            v[i] = 0.9f + (r >> 8) * 0x1p-24f * 0.2f;
        else
            v[i] = fromBits(positive(rng));
    }
    return v;
}

TEST(VecPow, ResultsDoNotDependOnPosition) {
    for (float e : {kGammaFwd, kGammaInv, -1.0f, 0.5f, 7.25f, -30.0f}) {
        const std::vector<float> pool = mixedSources(200, 11);
        std::vector<uint32_t> alone(pool.size());
        // Each element computed alone is the reference. A block in which one special element
        // disturbed its neighbours, or a tail that rounded differently from a block, would differ
        // from it.
        for (size_t i = 0; i < pool.size(); ++i) alone[i] = powOne(pool[i], e);
        for (int len : vektest::sweepWidths({32}, 3)) {
            // Shifting the start moves the same element to another place in the block, or from a
            // block to the tail. The pool of 200 has to stay at least as long as the largest start
            // plus the longest length, because the slice below is cut with plain iterators.
            for (int start : {0, 1, 31}) {
                const std::vector<float> src(pool.begin() + start, pool.begin() + start + len);
                const PowResult got = powArray(src, e);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(bits(got.out[i]), alone[start + i])
                        << "e " << e << " len " << len << " start " << start << " element " << i;
            }
        }
    }
}

TEST(VecPow, LengthsAroundOneBlockReadAndWriteOnlyTheArray) {
    // The lengths give no full block (31), exactly one (32), one with a tail of 1 or 31 (33, 63),
    // and two with a tail of 1 (65).
    for (int len : {31, 32, 33, 63, 65}) {
        // The buffer has exactly the size of the array, with no spare bytes behind the last
        // element for a full vector load in the tail to use.
        vektest::GuardPageBuffer srcBuf(4 * len);
        const std::vector<float> pool = mixedSources(len, 5);
        std::memcpy(srcBuf.data(), pool.data(), 4 * len);
        vektest::GuardedImage dst(4 * len, 1);
        vekVecPowScalar_32f(reinterpret_cast<const float*>(srcBuf.data()), kGammaInv, dst.as<float>(), len);
        EXPECT_EQ(dst.untouched(), "") << "len " << len;
        for (int i = 0; i < len; ++i) EXPECT_EQ(bits(dst.as<float>()[i]), powOne(pool[i], kGammaInv)) << i;
    }
}

// Float arrays may sit at any byte address: the blocks, the tail and the
// evaluator's elements read and write them whole.
TEST(VecPow, GeneralPathOnArraysAtOddAddresses) {
    const int len = 77;  // two blocks of 32 and a tail
    const std::vector<float> pool = mixedSources(len, 17);
    for (float e : {kGammaInv, -1.0f, 0.5f, 2.0f}) {
        // The same call on ordinary vectors is the reference, so only the addresses differ.
        // Exponent 2 brings a shortcut into the comparison besides the general path.
        const PowResult want = powArray(pool, e);
        for (int srcOffset : {1, 2, 3})
            for (int dstOffset : {1, 3}) {
                // Four extra bytes leave room for the largest offset, 3, and at least one byte
                // behind the array. The 0xEE filler marks the bytes that must not be written.
                std::vector<uint8_t> srcBytes(4 * len + 4), dstBytes(4 * len + 4, 0xEE);
                std::memcpy(srcBytes.data() + srcOffset, pool.data(), 4 * len);
                const auto* src = reinterpret_cast<const float*>(srcBytes.data() + srcOffset);
                auto* dst = reinterpret_cast<float*>(dstBytes.data() + dstOffset);
                EXPECT_EQ(vekVecPowScalar_32f(src, e, dst, len), want.status);
                for (int i = 0; i < len; ++i) {
                    uint32_t got;
                    std::memcpy(&got, dstBytes.data() + dstOffset + 4 * i, 4);
                    ASSERT_EQ(got, bits(want.out[i])) << "e " << e << " offsets " << srcOffset << "/" << dstOffset
                                                      << " element " << i;
                }
                for (int b = 0; b < dstOffset; ++b) EXPECT_EQ(dstBytes[b], 0xEE);
                // With offset 3 the array ends at byte 3 + 308 = 311 of 312, so a single filler
                // byte is left to catch a store that runs past the end.
                for (int b = dstOffset + 4 * len; b < 4 * len + 4; ++b) EXPECT_EQ(dstBytes[b], 0xEE);
            }
    }
}

// With one array for both roles, a block must keep its sources until the evaluator has handled its
// special elements. Separate arrays give the reference values and status, and exponents 1 and 2
// cover shortcuts.
TEST(VecPow, InPlaceEqualsSeparateArrays) {
    for (float e : {kGammaFwd, kGammaInv, 1.0f, 2.0f, -0.5f}) {
        const std::vector<float> src = mixedSources(100, 23);
        const PowResult separate = powArray(src, e);
        std::vector<float> inPlace = src;
        EXPECT_EQ(vekVecPowScalar_32f(inPlace.data(), e, inPlace.data(), 100), separate.status) << e;
        for (int i = 0; i < 100; ++i) ASSERT_EQ(bits(inPlace[i]), bits(separate.out[i])) << "e " << e << " i " << i;
    }
}

// One digest of many results, the same in the scalar and the vector build:
// the two forms of the single-precision algorithm agree bit for bit.
TEST(VecPow, ScalarAndVectorBuildsGiveTheSameBits) {
    uint64_t digest = 1469598103934665603ull;
    for (float e : {kGammaFwd, kGammaInv, -1.0f, 0.5f, 7.25f, -30.0f, 1.0f, 2.0f, 3.0f, 4.0f}) {
        // 4099 elements make 128 blocks of 32 and a tail of 3, so both parts feed the digest.
        const PowResult got = powArray(mixedSources(4099, 31), e);
        // XOR followed by a multiplication makes the digest depend on order. Multiplying by an odd
        // number is invertible modulo 2^64, so a change in just one value or status is certain to
        // change the final number.
        digest = (digest ^ static_cast<uint32_t>(got.status)) * 1099511628211ull;
        for (float v : got.out) digest = (digest ^ bits(v)) * 1099511628211ull;
    }
    // The constant depends on the list of exponents, the length, the seed and mixedSources as well
    // as on the function's results; a change to one of them calls for a new value, taken from both
    // builds.
    EXPECT_EQ(digest, 13877027807055498802ull);
}

// ---- the error hook ------------------------------------------------------------

struct HookCall {
    int status, index;
    const float *src1, *src2;
    float *dst1, *dst2;
    const void* context;
    uint32_t slot;  // the destination element when the hook runs
};
// The context handed to the hook is the library's own pointer, which leaves no way to pass a
// recorder along. The hook records into globals instead, and a test has to clear them before its
// call.
std::vector<HookCall> gHookCalls;
float gHookReplacement = 0;  // 0: leave the element alone
int gClobbers = 0;

void recordingHook(int status, int index, const float* s1, const float* s2, float* d1, float* d2, const void* ctx) {
    // The slot is read before a replacement is written, so the record shows what the library had
    // stored and not the hook's own value.
    gHookCalls.push_back({status, index, s1, s2, d1, d2, ctx, bits(d1[index])});
    if (gHookReplacement != 0) d1[index] = gHookReplacement;
}

TEST(VecPow, HookRunsOncePerDomainOrPoleElementInIndexOrder) {
    // 70 elements are two blocks and a tail of six, at indexes 64 to 69.
    std::vector<float> src(70, 0.5f);
    src[3] = -8.0f;   // domain, in a block
    src[10] = 0.0f;   // zero base, positive exponent: no code
    src[40] = -8.0f;  // domain, in the second block
    src[66] = -1.5f;  // domain, in the tail
    src[69] = 2.0f;   // ordinary after the last one: the status stays
    std::vector<float> dst(70, -1.0f);
    gHookCalls.clear();
    gHookReplacement = 0;
    const vekStatus st = vek::vekVecPowScalarHooked_32f(src.data(), kGammaFwd, dst.data(), 70, recordingHook);
    EXPECT_EQ(st, vek::vekStatusDomainOrPole);
    // This has to stop the test on failure, since the loop below indexes three records.
    ASSERT_EQ(gHookCalls.size(), 3u);
    const int indexes[] = {3, 40, 66};
    for (int c = 0; c < 3; ++c) {
        const HookCall& h = gHookCalls[c];
        EXPECT_EQ(h.status, kDomainOrPole);
        EXPECT_EQ(h.index, indexes[c]);
        // The hook gets the start of each array together with the index within the whole array,
        // not a pointer to the element or an index within the block. Both source arguments are the
        // base array, as the exponent is a single value.
        EXPECT_EQ(h.src1, src.data());
        EXPECT_EQ(h.src2, src.data());
        EXPECT_EQ(h.dst1, dst.data());
        EXPECT_EQ(h.dst2, dst.data());
        EXPECT_EQ(h.context, vek::vekPowHookContext());
        EXPECT_EQ(h.slot, kDefaultNaN) << "the evaluator's result is stored before the hook runs";
    }
    EXPECT_NE(vek::vekPowHookContext(), nullptr);
    for (int i : indexes) EXPECT_EQ(bits(dst[i]), kDefaultNaN);
    EXPECT_EQ(bits(dst[10]), 0u);

    // The public function calls the library's own (empty) hook: same results.
    std::vector<float> dst2(70);
    EXPECT_EQ(vekVecPowScalar_32f(src.data(), kGammaFwd, dst2.data(), 70), vek::vekStatusDomainOrPole);
    // The arrays contain NaNs, which compare unequal as floats, so the bytes are compared.
    EXPECT_EQ(std::memcmp(dst.data(), dst2.data(), sizeof(float) * 70), 0);
}

TEST(VecPow, ValueTheHookLeavesIsTheResult) {
    std::vector<float> src(40, 0.5f);
    src[1] = 0.0f;    // pole, in the block
    src[35] = -2.0f;  // domain, in the tail
    std::vector<float> dst(40);
    gHookCalls.clear();
    // The exponent is negative here, so the zero base is a pole with result +inf, while the base
    // -2 is a domain error with the default NaN. The hook replaces both with 42.
    gHookReplacement = 42.0f;
    EXPECT_EQ(vek::vekVecPowScalarHooked_32f(src.data(), -kGammaFwd, dst.data(), 40, recordingHook),
              vek::vekStatusDomainOrPole);
    // Reset directly after the call, before an assertion can leave the test, so that the
    // replacement does not carry over into later tests.
    gHookReplacement = 0;
    ASSERT_EQ(gHookCalls.size(), 2u);
    // The recorded slots still show the evaluator's values; only the final array holds 42.
    EXPECT_EQ(gHookCalls[0].slot, kPosInf);
    EXPECT_EQ(gHookCalls[1].slot, kDefaultNaN);
    EXPECT_EQ(dst[1], 42.0f);
    EXPECT_EQ(dst[35], 42.0f);
}

// Writes a negative base into the next element (in place: its source).
void clobberNextHook(int, int index, const float*, const float*, float* d1, float*, const void*) {
    ++gClobbers;
    // Writes one element past the one reported, so it may only be used where the failing element
    // is not the last of the array.
    d1[index + 1] = -8.0f;
}

TEST(VecPow, InPlaceEvaluatorSeesTheSourceFromBeforeTheCall) {
    // Element 3 of the block is special (a zero base); when the hook of
    // element 2 overwrites its source, the block still evaluates the value
    // from before the call, and its final store replaces the hook's write.
    std::vector<float> a(33, 0.25f);
    a[2] = -8.0f;
    a[3] = 0.0f;
    gClobbers = 0;
    EXPECT_EQ(vek::vekVecPowScalarHooked_32f(a.data(), kGammaFwd, a.data(), 33, clobberNextHook),
              vek::vekStatusDomainOrPole);
    // A single call proves that the written -8 was not evaluated: as a negative base with a
    // fractional exponent it would have raised the code again and run the hook a second time. The
    // original zero with a positive exponent raises none.
    EXPECT_EQ(gClobbers, 1);
    EXPECT_EQ(bits(a[2]), kDefaultNaN);
    EXPECT_EQ(bits(a[3]), 0u);
    EXPECT_EQ(bits(a[0]), powOne(0.25f, kGammaFwd));
}

// ---- accuracy ----------------------------------------------------------------

// Over (0, 1] in the callers' blocks of 384: about 2.5 units in the last
// place of the exact power while |e ln x| < 8 (at most 2.96 over every float
// of the interval), about 5 up to the threshold of the single-precision form
// (at most 5.39), and the evaluator's correctly rounded results beyond it.
TEST(VecPow, ErrorBoundOverTheUnitInterval) {
    for (float e : {kGammaFwd, kGammaInv}) {
        std::vector<float> src, out(384);
        // Stepping through bit patterns instead of values gives each power of two about the same
        // number of samples, subnormals included. The stride of 613 yields about 1.74 million
        // bases.
        for (uint32_t x = 1; x <= 0x3F800000; x += 613) src.push_back(fromBits(x));
        // The stride does not land on 1, so the closed end of the interval is added by hand.
        src.push_back(1.0f);
        for (size_t at = 0; at < src.size(); at += 384) {
            const int n = static_cast<int>(std::min<size_t>(384, src.size() - at));
            ASSERT_EQ(vekVecPowScalar_32f(src.data() + at, e, out.data(), n), vekStatusOk);
            for (int i = 0; i < n; ++i) {
                const double x = src[at + i];
                // The double power serves as the exact value; its own error is tiny next to a
                // float's unit in the last place.
                const double exact = std::pow(x, static_cast<double>(e));
                const double err = std::fabs(out[i] - exact) / ulpAt(exact);
                const double lnProduct = std::fabs(e * std::log(x));
                if (lnProduct < 8) {
                    ASSERT_LE(err, 3.0) << std::hexfloat << "x = " << x << " e = " << e;
                } else {
                    // Beyond the threshold the evaluator rounds correctly, so the error is at most
                    // half a unit, with 0.001 left for the reference. For example, x = 1e-20 with
                    // exponent 2.2222223 has a product of about 102 and falls under the tight
                    // bound.
                    ASSERT_LE(err, lnProduct > 64.810546875 ? 0.501 : 5.5) << std::hexfloat << "x = " << x << " e = " << e;
                }
            }
        }
    }
}

// ---- arguments -------------------------------------------------------------------

TEST(VecPow, ArgumentChecksInOrderLeaveTheRegisterAlone) {
    float x[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, y[5] = {9, 9, 9, 9, 9};
    std::vector<vektest::CheckCase> cases;
    // The exponents cover the general path and three shortcuts, so that an argument check placed
    // behind the choice of route would be noticed.
    for (float e : {kGammaFwd, 1.0f, 2.0f, 4.0f}) {
        const std::string tag = " (e = " + std::to_string(e) + ")";
        cases.push_back({"len 0 before null pointers" + tag, vekStatusBadSize,
                         [=] { return int(vekVecPowScalar_32f(nullptr, e, nullptr, 0)); }});
        // The exponent is captured by value because the calls run after this loop has ended. The
        // arrays are captured by reference and outlive runChecks.
        cases.push_back({"negative len" + tag, vekStatusBadSize, [&, e] { return int(vekVecPowScalar_32f(x, e, y, -1)); }});
        cases.push_back({"most negative len" + tag, vekStatusBadSize,
                         [&, e] { return int(vekVecPowScalar_32f(x, e, y, INT32_MIN)); }});
        cases.push_back({"null pSrc" + tag, vekStatusNullPointer, [&, e] { return int(vekVecPowScalar_32f(nullptr, e, y, 5)); }});
        cases.push_back({"null pDst" + tag, vekStatusNullPointer, [&, e] { return int(vekVecPowScalar_32f(x, e, nullptr, 5)); }});
        cases.push_back({"null pSrc before null pDst" + tag, vekStatusNullPointer,
                         [&, e] { return int(vekVecPowScalar_32f(nullptr, e, nullptr, 5)); }});
    }
    // Each failing call must leave the register as it was, flags included.
    for (auto& c : cases) {
        // The old call is copied into the new one before the assignment replaces it, so the
        // wrapper runs the original and not itself.
        c.call = [inner = c.call, what = c.what] {
            const uint32_t saved = _mm_getcsr();
            // 0x1D sets the invalid, divide-by-zero, overflow and underflow flags. A completed
            // call with masked exceptions clears these, so finding them intact shows that the
            // arguments were rejected before the register was touched.
            const uint32_t before = (saved & ~0x6000u) | 0x1D | 0x6000;  // flags set, round toward zero
            _mm_setcsr(before);
            const int st = inner();
            const uint32_t after = _mm_getcsr();
            // Restored before the expectation, so that the test framework does not run with
            // rounding toward zero.
            _mm_setcsr(saved);
            EXPECT_EQ(after, before) << what;
            return st;
        };
    }
    vektest::runChecks(cases);
    // The destination still holds its initial nines: none of the rejected calls wrote to it.
    for (float v : y) EXPECT_EQ(v, 9.0f);
}

// ---- floating-point register protocol ----------------------------------------------

constexpr uint32_t kMasks = 0x1F80, kInvalidMask = 0x0080, kOverflowMask = 0x0400, kZeroDivMask = 0x0200;
// In this register each exception's mask sits seven bits above its flag: invalid is 0x01 and 0x80,
// overflow 0x08 and 0x400. A cleared mask bit means that the exception traps.
constexpr uint32_t kInvalidFlag = 0x01, kOverflowFlag = 0x08, kPrecisionFlag = 0x20;

// Calls the array function with the register set to `csr`, and returns the
// register as the call left it.  Nothing between the two register writes
// computes in floating point.
uint32_t callWithRegister(uint32_t csr, const std::vector<float>& src, float e, std::vector<float>& dst,
                          vekStatus& status) {
    const uint32_t saved = _mm_getcsr();
    _mm_setcsr(csr);
    status = vekVecPowScalar_32f(src.data(), e, dst.data(), static_cast<int>(src.size()));
    // The register must be read before the caller's value goes back, or the flags left by the call
    // would be lost.
    const uint32_t after = _mm_getcsr();
    _mm_setcsr(saved);
    return after;
}

// An exception that escaped with its mask cleared would end the process with a signal, so reaching
// the comparisons is already part of the test. These callers must also find no new flag, not even
// precision, although the powers themselves are inexact.
TEST(VecPowProtocol, UnmaskedCallersNeverTrapAndGetTheirRegisterBackExactly) {
    const std::vector<float> negativeBase(40, -8.0f), overflowing(40, 1e30f);
    std::vector<float> zeros(40, 0.0f), dst(40);
    const uint32_t base = _mm_getcsr() & ~0x7FBFu;  // nearest, no flags, no masks, no FTZ/DAZ
    const struct {
        const char* what;
        uint32_t csr;
        const std::vector<float>* src;
        float e;
        vekStatus status;
    } rows[] = {
        {"invalid unmasked, negative base", base | (kMasks & ~kInvalidMask), &negativeBase, kGammaFwd,
         vek::vekStatusDomainOrPole},
        {"every exception unmasked, negative base", base, &negativeBase, kGammaFwd, vek::vekStatusDomainOrPole},
        {"divide-by-zero unmasked, zero base and negative exponent", base | (kMasks & ~kZeroDivMask), &zeros,
         -kGammaFwd, vek::vekStatusDomainOrPole},
        {"overflow unmasked, overflowing powers", base | (kMasks & ~kOverflowMask), &overflowing, kGammaInv,
         vekStatusOk},
        {"overflow unmasked, overflowing shortcut", base | (kMasks & ~kOverflowMask), &overflowing, 4.0f, vekStatusOk},
        {"invalid unmasked with flags already set, round down, FTZ",
         base | (kMasks & ~kInvalidMask) | kInvalidFlag | kOverflowFlag | 0x2000 | 0x8000, &negativeBase, kGammaFwd,
         vek::vekStatusDomainOrPole},
    };
    for (const auto& r : rows) {
        vekStatus st;
        const uint32_t after = callWithRegister(r.csr, *r.src, r.e, dst, st);
        // The comparison covers the whole register. In the last row the two flags set beforehand,
        // the rounding mode and the flush-to-zero bit have to come back along with the masks.
        EXPECT_EQ(after, r.csr) << r.what;
        EXPECT_EQ(st, r.status) << r.what;
    }
}

// With all exceptions masked the call does change the register: the five flags other than
// precision end up cleared, even those set by earlier code. Precision is kept if it was set before
// or if the call was inexact; squaring 1 is exact and leaves it clear.
TEST(VecPowProtocol, MaskedCallersKeepOnlyThePrecisionFlag) {
    const std::vector<float> ordinary(40, 0.5f), exact(40, 1.0f), negativeBase(40, -8.0f);
    std::vector<float> dst(40);
    const uint32_t base = (_mm_getcsr() & ~0x7FBFu) | kMasks;
    const struct {
        const char* what;
        uint32_t csr;
        const std::vector<float>* src;
        float e;
        uint32_t after;
    } rows[] = {
        {"overflow flag set before is cleared; precision raised stays", base | kOverflowFlag, &ordinary, kGammaFwd,
         base | kPrecisionFlag},
        {"invalid raised by a negative base is cleared", base, &negativeBase, kGammaFwd, base | kPrecisionFlag},
        {"precision flag set before stays", base | kPrecisionFlag, &exact, 2.0f, base | kPrecisionFlag},
        {"no flag raised by exact squares", base, &exact, 2.0f, base},
        {"all five flags set before are cleared; round up, DAZ and FTZ kept",
         base | 0x1F | 0x4000 | 0x8040, &exact, 3.0f, base | 0x4000 | 0x8040},
    };
    for (const auto& r : rows) {
        vekStatus st;
        // 0x1F in the last row is the five flags that are cleared. The rounding bits 0x4000 and
        // the two bits of 0x8040 are settings, not flags, and have to survive.
        EXPECT_EQ(callWithRegister(r.csr, *r.src, r.e, dst, st), r.after) << r.what;
    }
}

TEST(VecPowProtocol, ClearsTheX87ExceptionFlags) {
    auto x87Flags = [] {
        uint16_t sw;
        // Stores the x87 status word without changing it; its low six bits are the exception
        // flags.
        __asm__ __volatile__("fnstsw %0" : "=m"(sw));
        return sw & 0x3F;
    };
    // One exponent from the general path and one shortcut, since both have to clear the flags.
    for (float e : {kGammaFwd, 1.0f}) {
        // volatile forces the division to happen at run time on the x87 unit; a result folded by
        // the compiler would raise no flag.
        volatile long double one = 1.0L, zero = 0.0L;
        volatile long double q = one / zero;  // raises the x87 divide-by-zero flag
        (void)q;
        // If no flag were set at this point, the check after the call would pass without showing
        // anything.
        ASSERT_NE(x87Flags(), 0);
        const std::vector<float> src(5, 0.5f);
        std::vector<float> dst(5);
        // Saved and restored around the call, which may alter the flags in this register too.
        const uint32_t saved = _mm_getcsr();
        vekVecPowScalar_32f(src.data(), e, dst.data(), 5);
        _mm_setcsr(saved);
        EXPECT_EQ(x87Flags(), 0) << "e " << e;
    }
}

TEST(VecPowProtocol, RunsInTheCallersRoundingMode) {
    // The square root of the largest float is irrational: rounded up it is one
    // unit above the value rounded down, and the nearest is one of the two.
    std::vector<float> dst(1);
    vekStatus st;
    const uint32_t base = (_mm_getcsr() & ~0x7FBFu) | kMasks;
    const std::vector<float> largest = {fromBits(0x7F7FFFFF)}, two = {2.0f};
    // 0x2000 selects rounding down, 0x4000 up and 0x6000 toward zero. An evaluator that switched
    // to its own rounding mode would give the same bits for the first two.
    callWithRegister(base | 0x2000, largest, 0.5f, dst, st);
    const uint32_t down = bits(dst[0]);
    callWithRegister(base | 0x4000, largest, 0.5f, dst, st);
    const uint32_t up = bits(dst[0]);
    // Neighbouring positive floats have consecutive bit patterns, so adding 1 to the pattern means
    // one unit in the last place.
    EXPECT_EQ(up, down + 1);
    // Called directly, in the test's own rounding mode, the evaluator gives the nearest float,
    // which must be one of the two directed results.
    EXPECT_EQ(evaluate(fromBits(0x7F7FFFFF), 0.5f).result, bits(1.8446743e19f));
    EXPECT_TRUE(bits(1.8446743e19f) == up || bits(1.8446743e19f) == down);
    // 2^128.5 overflows: +inf rounding up, the largest float toward zero.
    callWithRegister(base | 0x4000, two, 128.5f, dst, st);
    EXPECT_EQ(bits(dst[0]), kPosInf);
    callWithRegister(base | 0x6000, two, 128.5f, dst, st);
    // Rounding toward zero does not let a finite power become infinite, so the overflow stops at
    // the largest float.
    EXPECT_EQ(bits(dst[0]), 0x7F7FFFFFu);
}

}  // namespace
