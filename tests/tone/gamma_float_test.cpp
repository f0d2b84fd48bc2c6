// BT.709 gamma of float images and the float-vector routines behind it.
//
// The reference forms compute each value on its own, through the library's
// power function on that one value (its result depends only on its base), by
// the form of the function: single or double normalization, fused or
// two-rounding q, and the column rule of the forward tail.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <array>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "pow.h"
#include "tone/float_vec.h"
#include "tone_support.h"
#include "vekdx.h"
#include "fused.h"

namespace {

using namespace tonetest;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

enum class Lay { C3, P3, AC4 };
// One row of the function table. `call` hides the differing signatures: C3 and AC4 forms read
// element 0 of the pointer arrays, P3 forms read three, and the in-place forms ignore the source
// pointers and step.
struct FloatGammaFn {
    std::string name;
    bool forward;
    Lay lay;
    bool inPlace;
    bool wide;  // double normalization
    std::function<int(const void* const*, int, void* const*, int, vekiRoiSize, float, float)> call;
};

// Makes the six forms of one direction. The last two flags come in the order AC4IR, AC4R, the
// reverse of the entries below. The P3 adapters pass a null pointer array on as null, which
// CheckOrder needs; the C3 and AC4 adapters read element 0, so their arrays must exist even when
// the image pointer is null.
#define FG_FNS(dir, fwd, wC3, wP3, wAC4IR, wAC4R)                                                                  \
    FloatGammaFn{"vekiGamma" #dir "_32f_C3R", fwd, Lay::C3, false, wC3,                                             \
                 [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, float a, float b) {        \
                     return int(vekiGamma##dir##_32f_C3R(static_cast<const float*>(s[0]), ss, static_cast<float*>(d[0]), ds, r, a, b)); \
                 }},                                                                                                \
        FloatGammaFn{"vekiGamma" #dir "_32f_C3IR", fwd, Lay::C3, true, wC3,                                         \
                     [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, float a, float b) {         \
                         return int(vekiGamma##dir##_32f_C3IR(static_cast<float*>(d[0]), ds, r, a, b));             \
                     }},                                                                                            \
        FloatGammaFn{"vekiGamma" #dir "_32f_P3R", fwd, Lay::P3, false, wP3,                                         \
                     [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, float a, float b) {    \
                         const float* sp[3] = {};                                                                   \
                         float* dp[3] = {};                                                                         \
                         for (int k = 0; k < 3; ++k) {                                                              \
                             if (s) sp[k] = static_cast<const float*>(s[k]);                                        \
                             if (d) dp[k] = static_cast<float*>(d[k]);                                              \
                         }                                                                                          \
                         return int(vekiGamma##dir##_32f_P3R(s ? sp : nullptr, ss, d ? dp : nullptr, ds, r, a, b)); \
                     }},                                                                                            \
        FloatGammaFn{"vekiGamma" #dir "_32f_IP3R", fwd, Lay::P3, true, wP3,                                         \
                     [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, float a, float b) {         \
                         float* dp[3] = {};                                                                         \
                         for (int k = 0; k < 3 && d; ++k) dp[k] = static_cast<float*>(d[k]);                        \
                         return int(vekiGamma##dir##_32f_IP3R(d ? dp : nullptr, ds, r, a, b));                      \
                     }},                                                                                            \
        FloatGammaFn{"vekiGamma" #dir "_32f_AC4R", fwd, Lay::AC4, false, wAC4R,                                     \
                     [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, float a, float b) {    \
                         return int(vekiGamma##dir##_32f_AC4R(static_cast<const float*>(s[0]), ss, static_cast<float*>(d[0]), ds, r, a, b)); \
                     }},                                                                                            \
        FloatGammaFn {                                                                                              \
        "vekiGamma" #dir "_32f_AC4IR", fwd, Lay::AC4, true, wAC4IR,                                                 \
            [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, float a, float b) {                  \
                return int(vekiGamma##dir##_32f_AC4IR(static_cast<float*>(d[0]), ds, r, a, b));                     \
            }                                                                                                       \
    }

const std::vector<FloatGammaFn>& fns() {
    static const std::vector<FloatGammaFn> f = {
        FG_FNS(Fwd, true, false, false, true, false),
        FG_FNS(Inv, false, false, true, true, true),
    };
    return f;
}
// An unknown name throws, so a misspelt entry in a test table cannot pass unnoticed.
const FloatGammaFn& fn(const std::string& n) {
    for (const auto& f : fns())
        if (f.name == n) return f;
    throw std::runtime_error(n);
}

// ---- Reference forms ------------------------------------------------------------

float pw(float base, float e) {
    float r;
    vek::vekVecPowScalar_32f(&base, e, &r, 1);
    return r;
}
// sweepOne compares results bit for bit, so the exponents are fixed as bit patterns; a
// neighbouring float could change the last bit of a result.
const float kFwdE = std::bit_cast<float>(0x3EE66666u), kInvE = std::bit_cast<float>(0x400E38E4u);

// The output of one value x of a row; `fused` says whether q is fused (the
// forward tail is not).
float refValue(const FloatGammaFn& f, float x, float vMin, float vMax, bool fused) {
    // A very small range makes the float reciprocal infinite, and `wide` then switches to double
    // whatever the form's own flag says. All of this arithmetic follows the rounding mode in force
    // when the function is called.
    const float r = vMax - vMin, inv = 1.0f / r;
    const double invD = 1.0 / double(r);
    const bool wide = f.wide || std::isinf(inv);
    const float d = (f.lay != Lay::AC4 && vMin == 0.0f) ? x : x - vMin;  // C3 and P3 copy for a zero vMin
    float y;
    if (f.forward) {
        const float t = wide ? float(double(d) * invD) : d * inv;
        // The wide test uses the unrounded double product, not t, because rounding t to float can
        // lift a value onto the threshold. A NaN fails the comparison, takes the power branch and
        // stays NaN.
        const bool linear = wide ? double(d) * invD < double(0.018f) : d * inv < 0.018f;
        const float p = pw(t, kFwdE);
        // The linear branch scales d directly, since dividing by the range and multiplying by it
        // again would cancel: on [0, 255], x = 2 normalizes to about 0.0078, below 0.018, and
        // gives 4.5 * 2 = 9. In the power branch, the fused form rounds once and the other twice,
        // so they can differ in the last bit.
        y = linear ? 4.5f * d : r * (fused ? vek::fusedMulAdd(1.099f, p, -0.099f) : 1.099f * p - 0.099f);
    } else {
        // Both inverse forms fuse the addition. The wide one widens the float constants instead of
        // using double literals, which would be different numbers and could change the result.
        const float u = wide ? float(double(1 / 1.099f) * vek::fusedMulAdd(double(d), invD, double(0.099f)))
                             : (1 / 1.099f) * vek::fusedMulAdd(d, inv, 0.099f);
        const float p = pw(u, kInvE);
        // The threshold applies to the normalized input, not to u, which already includes the
        // 0.099 offset.
        const bool linear = wide ? double(d) * invD < double(0.0812f) : d * inv < 0.0812f;
        // This multiplies by a rounded reciprocal; dividing by 4.5f could give a different last
        // bit.
        y = linear ? d * (1 / 4.5f) : r * p;
    }
    // Adding +0.0 would turn a result of -0.0 into +0.0 in round-to-nearest, so C3 and P3 return y
    // as it is. AC4 does add a zero vMin.
    if (f.lay != Lay::AC4 && vMin == 0.0f) return y;
    return f.lay == Lay::AC4 ? vMin + y : y + vMin;
}
// Whether value i of a row of n values takes the fused q (forward C3 and P3:
// all but the last k mod 4 values of a rest block of k; AC4: all).
bool fusedAt(const FloatGammaFn& f, int i, int n) {
    if (f.lay == Lay::AC4 || !f.forward) return true;
    // Index i and length n count color values, not pixels. A C3 row of 127 pixels has n = 381: no
    // full block, k = 381, so values 0 to 379 are fused and value 380 is not. For 129 pixels, n =
    // 387 leaves k = 3, and all three rest values are unfused.
    const int restStart = n / 384 * 384, k = n - restStart;
    return i < restStart || i < restStart + k / 4 * 4;
}

// ---- Known values -----------------------------------------------------------------

TEST(GammaFloat, KnownValues) {
    struct Case {
        const char* fn;
        float vMin, vMax, x;
        float want;  // NaN: compare with `above`
        bool above;  // want is a bound the result lies strictly above
    };
    // The nearest float below the threshold, so the smallest possible step separates the linear
    // branch from the power branch.
    const float below018 = std::nextafter(0.018f, 0.0f);
    const std::vector<Case> cases = {
        {"vekiGammaFwd_32f_C3R", 0, 1, 0.01f, 0.044999998f, false},
        {"vekiGammaFwd_32f_C3R", 0, 1, 1, 1, false},
        {"vekiGammaInv_32f_C3R", 0, 1, 1, 1, false},
        {"vekiGammaInv_32f_P3R", 0, 1, 1, 1, false},
        {"vekiGammaFwd_32f_AC4R", 0, 1, 1, 1, false},
        {"vekiGammaFwd_32f_AC4IR", 0, 1, 1, 1, false},
        {"vekiGammaInv_32f_AC4R", 0, 1, 1, 1, false},
        {"vekiGammaFwd_32f_C3R", 0, 255, 2, 9, false},
        {"vekiGammaFwd_32f_P3R", 0, 255, 255, 255, false},
        {"vekiGammaFwd_32f_AC4R", 0, 255, 2, 9, false},
        {"vekiGammaFwd_32f_AC4IR", 0, 255, 255, 255, false},
        {"vekiGammaInv_32f_P3R", 0, 255, 255, 255, false},
        {"vekiGammaInv_32f_AC4R", 0, 255, 255, 255, false},
        {"vekiGammaInv_32f_C3R", 0, 255, 255, 255, true},  // the power input rounds to 1.0000001
        {"vekiGammaFwd_32f_C3R", 0, 1, below018, 4.5f * below018, false},
        {"vekiGammaFwd_32f_AC4IR", 0, 3, 0.053999994f, 4.5f * 0.053999994f, false},  // linear by the double test
        {"vekiGammaFwd_32f_AC4R", 5, 8, 5, 5, false},  // x = vMin gives vMin
        {"vekiGammaInv_32f_AC4IR", -3, 8, -3, -3, false},
        {"vekiGammaInv_32f_C3R", 2, 8, 2, 2, false},
    };
    for (const auto& c : cases) {
        const auto& f = fn(c.fn);
        float s[3][4] = {}, d[3][4] = {};
        // Source and destination get the same values, so one setup serves both kinds of form: an
        // in-place call finds its input in d. Element 0 of each row is x, which also makes each
        // row a valid one-pixel plane for P3.
        for (auto* a : {s, d})
            for (int p = 0; p < 3; ++p) a[p][0] = a[p][1] = a[p][2] = c.x, a[p][3] = 77;
        const void* sp[3] = {s[0], s[1], s[2]};
        void* dp[3] = {d[0], d[1], d[2]};
        ASSERT_EQ(f.call(sp, 16, dp, 16, {1, 1}, c.vMin, c.vMax), 0) << c.fn;
        if (c.above) {
            // For the inverse C3 form on [0, 255], x = 255 must give more than 255 but less than
            // 255.001.
            EXPECT_GT(d[0][0], c.want) << c.fn;
            EXPECT_LT(d[0][0], c.want + 0.001f) << c.fn;
        } else {
            EXPECT_EQ(d[0][0], c.want) << c.fn << " x " << c.x;
        }
        if (f.lay == Lay::AC4) {
            EXPECT_EQ(d[0][3], 77.0f);
        }
    }
    // 0.5 gives 0.705515; 0.018 itself takes the power branch.
    float v[3] = {0.5f, 0.018f, below018};
    ASSERT_EQ(vekiGammaFwd_32f_C3IR(v, 12, {1, 1}, 0, 1), 0);
    EXPECT_NEAR(v[0], 0.705515f, 1e-6f);
    EXPECT_NEAR(v[1], 1.099f * std::pow(0.018f, 0.45f) - 0.099f, 1e-6f);
    // Tells the branches apart at the threshold: the power form gives about 0.08125, the linear
    // one 4.5 * 0.018 = 0.081.
    EXPECT_GT(v[1], 0.0812f);
    EXPECT_EQ(v[2], 4.5f * below018);
    // The two-image forward tests the single product: x = 0.053999994 on [0, 3]
    // goes by the power branch there.
    float a[4] = {0.053999994f, 0, 0, 0}, b[4];
    // The float product of x and 1/3 rounds up to exactly 0.018f, so it is not below the
    // threshold. The double product, about 0.017999998, is below 0.018f, which is why the AC4IR
    // case in the table expects the linear result for the same x.
    ASSERT_EQ(vekiGammaFwd_32f_AC4R(a, 16, b, 16, {1, 1}, 0, 3), 0);
    EXPECT_NE(b[0], 4.5f * 0.053999994f);
    EXPECT_EQ(b[0], refValue(fn("vekiGammaFwd_32f_AC4R"), a[0], 0, 3, true));
    // vMin = -0.0 copies signed zeros through in C3 and P3.
    float z[3] = {-0.0f, 0.0f, -0.0f};
    // Subtracting -0.0 from -0.0 gives +0.0 in round-to-nearest, so z[0] and z[2] keep their sign
    // only if the subtraction is skipped. The linear branch then multiplies by 4.5, which
    // preserves the sign of a zero.
    ASSERT_EQ(vekiGammaFwd_32f_C3IR(z, 12, {1, 1}, -0.0f, 1), 0);
    EXPECT_TRUE(std::signbit(z[0]) && !std::signbit(z[1]) && std::signbit(z[2]));
}

// ---- Every value of every form ---------------------------------------------------------

void sweepOne(const FloatGammaFn& f, int width, int height, float vMin, float vMax, uint32_t seed) {
    std::mt19937 rng(seed);
    const float r = vMax - vMin;
    // Reaches a tenth of the range past both ends, for example -0.1 to 1.1 on [0, 1], so inputs
    // below vMin and above vMax are covered too.
    std::uniform_real_distribution<float> u(vMin - 0.1f * r, vMax + 0.1f * r);
    const int ch = f.lay == Lay::AC4 ? 4 : f.lay == Lay::C3 ? 3 : 1, planes = f.lay == Lay::P3 ? 3 : 1;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * ch * 4;
    // The gaps of 12 and 20 bytes keep rows aligned for floats and give the two images different
    // steps, so using the wrong step would misplace the second row.
    const ptrdiff_t sStep = rowBytes + 12, dStep = f.inPlace ? sStep : rowBytes + 20;
    std::vector<vektest::GuardedImage> src, dst;
    for (int p = 0; p < planes; ++p) {
        src.emplace_back(rowBytes, height, sStep, 64, seed + p);
        dst.emplace_back(rowBytes, height, dStep, 64, seed + 10 + p);
    }
    std::vector<std::vector<float>> in(size_t(planes * height));
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y) {
            // Rows are stored plane by plane: with height 2, row 1 of plane 2 is entry 5. The
            // check loop uses the same index.
            auto& row = in[size_t(p * height + y)];
            for (ptrdiff_t i = 0; i < ptrdiff_t(width) * ch; ++i) {
                // The random value is drawn even when a special value replaces it, so the later
                // draws do not shift. When several of the conditions below hold, the last one
                // wins.
                float v = u(rng);
                if (i % 97 == 13) v = kNaN;
                if (i % 89 == 7) v = vMin + 0.018f * r;  // near the forward threshold
                if (i % 83 == 5) v = vMin + 0.0812f * r;  // near the inverse threshold
                // Must come last, so that no special value lands in an alpha slot. Storing the
                // destination's own alpha back leaves its bytes equal to the snapshot, which the
                // untouched() check on the destination relies on.
                if (ch == 4 && i % 4 == 3) v = ld<float>(dst[p].row(y), i);  // the destination's alpha
                row.push_back(v);
                st<float>(f.inPlace ? dst[p].row(y) : src[p].row(y), i, v);
            }
        }
    const void* sp[3];
    void* dp[3];
    for (int p = 0; p < planes; ++p) sp[p] = src[p].data(), dp[p] = dst[p].data();
    ASSERT_EQ(f.call(sp, int(sStep), dp, int(dStep), {width, height}, vMin, vMax), 0) << f.name;
    // Color values per row without alpha, the length fusedAt expects: 3 per pixel for C3 and AC4,
    // 1 per pixel in a P3 plane.
    const int n = width * (ch == 4 ? 3 : ch);
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y) {
            const auto& row = in[size_t(p * height + y)];
            int colorIndex = 0;
            for (ptrdiff_t i = 0; i < ptrdiff_t(width) * ch; ++i) {
                const float got = ld<float>(dst[p].row(y), i);
                if (ch == 4 && i % 4 == 3) {
                    // Alpha holds random bytes that may form a NaN, and a NaN is unequal to itself
                    // as a float, so the bits are compared.
                    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(row[size_t(i)])) << f.name << " alpha";
                    continue;
                }
                // The expected value is computed here, in the same rounding mode as the call;
                // RoundDownCaller depends on that.
                const float want = refValue(f, row[size_t(i)], vMin, vMax, fusedAt(f, colorIndex, n));
                ++colorIndex;
                // Comparing bits also catches a wrong last bit or a wrong sign of zero. Two NaNs
                // count as equal whatever their payload.
                if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(want) && !(std::isnan(got) && std::isnan(want))) {
                    ADD_FAILURE() << f.name << " width " << width << " plane " << p << " row " << y << " value " << i
                                  << ": x " << row[size_t(i)] << " got " << got << " want " << want;
                    return;
                }
            }
        }
    for (int p = 0; p < planes; ++p) {
        // The unary plus turns the lambda into a function pointer, which gives both arms of the
        // conditional a common type. An AC4 pixel takes 16 bytes, and its alpha is bytes 12 to 15.
        EXPECT_EQ(dst[p].untouched(f.lay == Lay::AC4 ? +[](ptrdiff_t c) { return c % 16 >= 12; } : nullptr), "")
            << f.name << " width " << width;
        if (!f.inPlace) {
            // Checks only the guards and gaps of the source, since the inputs were stored over the
            // pattern inside the region.
            EXPECT_EQ(src[p].untouched(), "") << f.name;
        }
    }
}

TEST(GammaFloat, Sweep) {
    uint32_t seed = 1;
    for (const auto& f : fns()) {
        // The widths lie around the block of 384 values in fusedAt. It is 128 pixels for C3 and
        // AC4, with three color values each, and 384 for a plane. The longest C3 and P3 rows have
        // 771 values, two blocks and a rest of 3.
        const std::vector<int> widths = f.lay == Lay::C3    ? std::vector<int>{1, 2, 127, 128, 129, 257}
                                        : f.lay == Lay::P3 ? std::vector<int>{1, 3, 383, 384, 385, 771}
                                                           : std::vector<int>{1, 2, 127, 128, 129, 300};
        for (int width : widths)
            for (int height : {1, 2}) {
                // With vMin = 0, C3 and P3 skip the subtraction and addition of vMin; the next
                // call, with -2.5, makes them do both.
                sweepOne(f, width, height, 0, 1, seed++);
                sweepOne(f, width, height, -2.5f, 255, seed++);
            }
    }
}

// The caller's rounding mode applies to every operation of the functions.
TEST(GammaFloat, RoundDownCaller) {
    for (const auto& f : fns())
        withCsr(kCsrDefault | kRoundDown, [&] { sweepOne(f, 129, 1, -1, 7, 99); });
}

// A two-image call with pSrc == pDst gives the bytes of separate images.
TEST(GammaFloat, SameImage) {
    for (const auto& f : fns()) {
        if (f.inPlace) continue;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(-1, 11);
        std::vector<float> a(3 * 1600), copy, sep(a.size());
        for (float& v : a) v = u(rng);
        // The copy must be taken before the first call, which overwrites `a`.
        copy = a;
        // Each plane has 1600 floats. A row step is 400 floats, so the two rows of the widest
        // layout, AC4 with 100 pixels, use 800 of them.
        const auto planesOf = [](std::vector<float>& v) { return std::array<float*, 3>{v.data(), v.data() + 1600, v.data() + 3200}; };
        auto pa = planesOf(a), pc = planesOf(copy), ps = planesOf(sep);
        const void* as[3] = {pa[0], pa[1], pa[2]};
        void* ad[3] = {pa[0], pa[1], pa[2]};
        const void* cs[3] = {pc[0], pc[1], pc[2]};
        void* sd[3] = {ps[0], ps[1], ps[2]};
        ASSERT_EQ(f.call(as, 400 * 4, ad, 400 * 4, {100, 2}, 0.5f, 10), 0);
        ASSERT_EQ(f.call(cs, 400 * 4, sd, 400 * 4, {100, 2}, 0.5f, 10), 0);
        // Alpha of the separate destination was 0; compare the converted values.
        const int planes = f.lay == Lay::P3 ? 3 : 1, perRow = f.lay == Lay::P3 ? 100 : f.lay == Lay::C3 ? 300 : 400;
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < perRow; ++x) {
                    if (f.lay == Lay::AC4 && x % 4 == 3) continue;  // alpha: the separate destination's stays 0
                    // Value 5 of row 1 in plane 2 is at 3200 + 400 + 5 = 3605.
                    const size_t i = size_t(p) * 1600 + size_t(y) * 400 + size_t(x);
                    ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(sep[i])) << f.name << " " << i;
                }
    }
}

// A range whose single-precision reciprocal overflows normalizes in double:
// x = vMin still gives vMin.
TEST(GammaFloat, TinyRange) {
    // Both limits are subnormal floats, so the test needs subnormals to be kept and not flushed to
    // zero.
    const float vMin = 1e-39f, vMax = 2e-39f;  // R = 1e-39: 1/R overflows in float
    ASSERT_TRUE(std::isinf(1.0f / (vMax - vMin)));
    for (const auto& f : fns()) {
        float s[3][4], d[3][4];
        for (auto* a : {s, d})
            for (int p = 0; p < 3; ++p) a[p][0] = vMin, a[p][1] = vMax, a[p][2] = 1.5e-39f, a[p][3] = 0;
        const void* sp[3] = {s[0], s[1], s[2]};
        void* dp[3] = {d[0], d[1], d[2]};
        ASSERT_EQ(f.call(sp, 16, dp, 16, {1, 1}, vMin, vMax), 0);
        // Here d is 0, and single normalization would compute 0 times infinity, a NaN. In double
        // the product is 0, the linear branch gives 0, and adding vMin restores the input.
        EXPECT_EQ(d[0][0], vMin) << f.name;
        EXPECT_FALSE(std::isnan(d[0][1]) || std::isnan(d[0][2])) << f.name;
    }
}

// Most cases break two rules at once, and the status tells which check came first: the range
// (-49), then null pointers (-8), then the size (-6), then the step (-16).
TEST(GammaFloat, CheckOrder) {
    for (const auto& f : fns()) {
        float a[3][64] = {}, b[3][64];
        for (auto& p : b)
            for (float& v : p) v = 42;
        // The defaults form a valid argument set, and each case names only the fields it spoils.
        struct Args {
            float vMin = 0, vMax = 1;
            bool nullSrc = false, nullDst = false;
            int nullPlane = -1;
            vekiRoiSize roi = {2, 2};
            int ss = 256, ds = 256;
        };
        const auto call = [&](Args g) {
            // The arguments are captured by value because the lambda runs later, in runChecks,
            // when the parameter g is gone. The arrays and the table entry outlive it and are
            // captured by reference.
            return [=, &f, &a, &b] {
                const void* sp[3] = {a[0], a[1], a[2]};
                void* dp[3] = {b[0], b[1], b[2]};
                if (g.nullPlane >= 0) {
                    // Planes 0 to 2 mean the source and 3 to 5 the destination, so 4 clears dp[1].
                    if (g.nullPlane < 3 && !f.inPlace) sp[g.nullPlane] = nullptr;
                    else dp[g.nullPlane % 3] = nullptr;
                }
                const void* const* spp = sp;
                void* const* dpp = dp;
                if (g.nullSrc) {
                    // P3 forms take an array of plane pointers, so the array itself becomes null;
                    // the other forms get a null image pointer.
                    if (f.lay == Lay::P3) spp = nullptr;
                    else sp[0] = nullptr;
                }
                if (g.nullDst) {
                    if (f.lay == Lay::P3) dpp = nullptr;
                    else dp[0] = nullptr;
                }
                return f.call(spp, g.ss, dpp, g.ds, g.roi, g.vMin, g.vMax);
            };
        };
        std::vector<vektest::CheckCase> cases = {
            {"empty range with null pointers and size 0", -49, call({.vMin = 1, .vMax = 1, .nullSrc = true, .nullDst = true, .roi = {0, 0}})},
            {"inverted range", -49, call({.vMin = 2, .vMax = 1})},
            {"NaN vMin", -49, call({.vMin = kNaN})},
            {"NaN vMax", -49, call({.vMax = kNaN})},
            {"two infinities", -49, call({.vMin = INFINITY, .vMax = INFINITY})},
            {"null image with width 0", -8, call({.nullDst = true, .roi = {0, 1}})},
            {"width 0 with step 0", -6, call({.roi = {0, 1}, .ss = 0, .ds = 0})},
            {"height 0", -6, call({.roi = {1, 0}})},
            {"step 0", -16, call({.ss = 0, .ds = 0})},
        };
        if (!f.inPlace) {
            cases.push_back({"null pSrc", -8, call({.nullSrc = true, .roi = {0, 1}})});
            cases.push_back({"dstStep -4", -16, call({.ds = -4})});
        }
        // In-place forms have no source planes, so their loop starts at 3.
        if (f.lay == Lay::P3)
            for (int p = f.inPlace ? 3 : 0; p < 6; ++p)
                cases.push_back({"null plane " + std::to_string(p), -8, call({.nullPlane = p, .roi = {0, 1}})});
        vektest::runChecks(cases);
        for (auto& p : b)
            for (float v : p) ASSERT_EQ(v, 42.0f) << f.name;
    }
}

// ---- Float-vector routines -----------------------------------------------------------

TEST(FloatVec, SubAddCopy) {
    // Both values expose arithmetic where a copy is expected: adding +0.0 turns -0.0 into +0.0 in
    // round-to-nearest, and an operation on a signaling NaN returns a quiet one with different
    // bits.
    const float neg0 = -0.0f, snan = std::bit_cast<float>(0x7FA00001u);
    float src[5] = {neg0, snan, 1.5f, -2.0f, 3.0f}, dst[5];
    ASSERT_EQ(vek::vekVecSubConst_32f(src, -0.0f, dst, 5), 0);
    EXPECT_EQ(0, std::memcmp(src, dst, sizeof src));  // a zero constant copies bit for bit
    ASSERT_EQ(vek::vekVecAddConst_32f(src, 0.0f, dst, 5), 0);
    EXPECT_EQ(0, std::memcmp(src, dst, sizeof src));
    ASSERT_EQ(vek::vekVecSubConst_32f(src, kNaN, dst, 5), 0);
    for (float v : dst) EXPECT_TRUE(std::isnan(v));
    ASSERT_EQ(vek::vekVecSubConst_32f(src + 2, 0.25f, dst, 3), 0);
    EXPECT_EQ(dst[0], 1.25f);
    EXPECT_EQ(dst[1], -2.25f);
    // In place gives the same.
    float in[3] = {1.5f, -2.0f, 3.0f};
    ASSERT_EQ(vek::vekVecAddConst_32f(in, 0.1f, in, 3), 0);
    // In the default rounding mode the expected value is the same single float addition, so exact
    // equality holds although 0.1 has no exact binary form.
    EXPECT_EQ(in[0], 1.5f + 0.1f);
    EXPECT_EQ(in[2], 3.0f + 0.1f);
    // Null pointers come before the length: the first case and "fill null" also pass length 0, yet
    // expect -8. The cases with a zero constant show that the copy shortcut still reports null
    // pointers.
    vektest::runChecks({
        {"sub null pSrc", -8, [&] { return int(vek::vekVecSubConst_32f(nullptr, 1, dst, 0)); }},
        {"add null pSrc before val 0", -8, [&] { return int(vek::vekVecAddConst_32f(nullptr, 0, dst, 1)); }},
        {"add null pDst", -8, [&] { return int(vek::vekVecAddConst_32f(src, 0, nullptr, 1)); }},
        {"sub len 0", -6, [&] { return int(vek::vekVecSubConst_32f(src, 1, dst, 0)); }},
        {"add len 0", -6, [&] { return int(vek::vekVecAddConst_32f(src, 1, dst, 0)); }},
        {"copy null pDst", -8, [&] { return int(vek::vekVecCopy_32f(src, nullptr, 1)); }},
        {"copy len 0", -6, [&] { return int(vek::vekVecCopy_32f(src, dst, 0)); }},
        {"copy onto itself", 0, [&] { return int(vek::vekVecCopy_32f(src, src, 5)); }},
        {"fill null", -8, [&] { return int(vek::vekVecFill_32f(1, nullptr, 0)); }},
        {"fill len 0", -6, [&] { return int(vek::vekVecFill_32f(1, dst, 0)); }},
        {"fill negative len", -6, [&] { return int(vek::vekVecFill_32f(1, dst, -1)); }},
    });
}

int gQueries, gStatus, gSize;
// Stands in for the cache size query. A plain function cannot capture, so the test sets its answer
// through the globals. On a failure status *size stays unwritten, and the caller must not rely on
// it.
vekStatus fakeQuery(int* size) {
    ++gQueries;
    if (gStatus == 0) *size = gSize;
    return vekStatus(gStatus);
}

TEST(FloatVec, FillPaths) {
    alignas(64) static float buf[4];
    struct Case {
        int len, offsetBytes, status, size;
        bool stream;
    };
    // A length of 524289 floats is 2097156 bytes. A reported size of 2097156 is therefore not
    // exceeded, while 2097155 is exceeded by one byte.
    const Case cases[] = {
        {524288, 0, 0, 1, false},   // exactly 2 MiB stays cached
        {524289, 0, 0, 1, true},    // one more value goes large and streams
        {524289, 0, -1, 1, false},  // a failed query
        {524289, 0, 0, 0, false},   // a zero size
        {524289, 0, 0, 2097156, false},  // not above the cache
        {524289, 0, 0, 2097155, true},
        {524289, 2, 0, 1, false},  // an unaligned vector
    };
    for (const auto& c : cases) {
        gQueries = 0, gStatus = c.status, gSize = c.size;
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(buf) + c.offsetBytes);
        // The array has only four floats while c.len goes up to 524289, so the decision must come
        // from the address and the length, without reading the values.
        EXPECT_EQ(vek::fillLargeStreams(p, c.len, fakeQuery), c.stream) << c.len << " " << c.size;
    }
    // Every path sets every value, at any address, and nothing beyond.
    for (int offset : {0, 1, 4, 60})
        for (int len : {1, 7, 64, 524289}) {
            for (int st : {0, -1}) {
                // A reported size of 1 lets the longest fill stream where the address allows it;
                // status -1 makes the query fail, so the same lengths also go through the cached
                // path.
                gStatus = st, gSize = 1;
                // Reaching a 64-byte boundary takes up to 63 bytes and the offset up to 60, so the
                // 128 spare bytes leave at least 5 after the vector to show an overrun.
                std::vector<uint8_t> mem(size_t(len) * 4 + 128, 0xCC);
                // If the storage starts 16 bytes past a boundary, 48 bytes are skipped; the outer
                // % 64 makes that 0 when it is already aligned. Offset 1 then gives an address
                // unaligned even for a float, and 60 starts one float before the next boundary.
                uint8_t* base = mem.data() + (64 - reinterpret_cast<uintptr_t>(mem.data()) % 64) % 64 + offset;
                auto* p = reinterpret_cast<float*>(base);
                ASSERT_EQ(vek::vekVecFillWith_32f(-1.25f, p, len, fakeQuery), 0);
                for (int i = 0; i < len; ++i) ASSERT_EQ(ld<float>(base, i), -1.25f) << len << " " << offset;
                for (uint8_t* q = mem.data(); q < base; ++q) ASSERT_EQ(*q, 0xCC);
                for (uint8_t* q = base + size_t(len) * 4; q < mem.data() + mem.size(); ++q) ASSERT_EQ(*q, 0xCC);
            }
        }
}

}  // namespace
