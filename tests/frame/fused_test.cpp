#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "fused.h"

namespace {

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float fromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The library's own fused multiply-add equals the C library's correctly
// rounded fmaf in every rounding mode, on random operands and on the hard
// cases: halfway sums, cancellation to zero, subnormal results.
TEST(FusedMulAdd, SoftwareFormIsCorrectlyRoundedInEveryMode) {
#ifdef _WIN32
    GTEST_SKIP() << "the C runtime's fmaf is the one that rounds twice here";
#endif
    const unsigned saved = _mm_getcsr();
    std::mt19937 rng(5);
    struct Case { float a, b, c; };
    std::vector<Case> cases = {
        {1.0f + 0x1p-23f, 1.0f + 0x1p-23f, -1.0f},  // the product's low bits decide
        {1.0f, 1.0f, -1.0f},                        // exact zero: sign from the mode
        {-1.0f, 1.0f, 1.0f},
        {0x1p-100f, 0x1p-40f, 0x1p-149f},           // subnormal result
        {0x1p-100f, 0x1p-60f, 0.0f},   // product below the smallest subnormal
        {1.0f + 0x1p-12f, 1.0f - 0x1p-12f, -1.0f},
        {0x1.fffffep127f, 2.0f, -0x1.fffffep127f},  // product beyond float range
    };
    for (int i = 0; i < 200000; ++i) {
        auto pick = [&] {
            uint32_t u = rng();
            // Keep exponents near each other so that the sums interact.
            u = (u & 0x807fffffu) | ((100u + (rng() % 56u)) << 23);
            return fromBits(u);
        };
        cases.push_back({pick(), pick(), pick()});
    }
    for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        _mm_setcsr((saved & ~0x6000u) | mode);
        for (const Case& k : cases) {
            const float want = std::fma(k.a, k.b, k.c);
            const float got = vek::softFmaf(k.a, k.b, k.c);
            ASSERT_EQ(bitsOf(got), bitsOf(want)) << "mode " << mode << ": " << k.a << " * " << k.b << " + " << k.c;
        }
    }
    _mm_setcsr(saved);
}

}  // namespace
