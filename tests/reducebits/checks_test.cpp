// The noise generator, the buffer-size query, and the argument checks of
// every reduction in their order.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "checks.h"
#include "rb_support.h"
#include "reducebits/reducebits.h"

namespace {

using namespace rbtest;
using vektest::CheckCase;
using vektest::runChecks;

// --- the generator --------------------------------------------------------------
TEST(NoiseGenerator, FirstValuesOfSeedZero) {
    vek::vekNoiseGenState s;
    // The arguments after the state are the lower bound, the upper bound and the seed. With the
    // seed fixed the sequence is fixed too, so the twelve values below can be compared exactly.
    ASSERT_EQ(vek::vekNoiseGenInit_16s(&s, 0, 1024, 0), vekStatusOk);
    int16_t v[12];
    ASSERT_EQ(vek::vekNoiseGen_16s(v, 12, &s), vekStatusOk);
    const int16_t expected[12] = {1, 133, 217, 413, 361, 759, 844, 242, 784, 551, 994, 554};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i], expected[i]) << i;
    int32_t size = 0;
    EXPECT_EQ(vek::vekNoiseGenGetSize(&size), vekStatusOk);
    EXPECT_EQ(size, 56);
}

TEST(NoiseGenerator, SplitCallsContinueTheSequence) {
    for (int first : {1, 512, 1023}) {
        vek::vekNoiseGenState a, b;
        vek::vekNoiseGenInit_16s(&a, 0, 1024, 0);
        vek::vekNoiseGenInit_16s(&b, 0, 1024, 0);
        // The filler 0x5A5A is 23130, outside the bounds 0..1024, so the generator cannot produce
        // it and a write just past the first part is certain to show.
        std::vector<int16_t> whole(1024), split(1025, int16_t(0x5A5A));
        ASSERT_EQ(vek::vekNoiseGen_16s(whole.data(), 1024, &a), vekStatusOk);
        ASSERT_EQ(vek::vekNoiseGen_16s(split.data(), first, &b), vekStatusOk);
        EXPECT_EQ(split[first], int16_t(0x5A5A)) << "wrote past len " << first;
        // The state carries the position: b goes on after the first part, so the two pieces
        // together must equal the single call on a.
        ASSERT_EQ(vek::vekNoiseGen_16s(split.data() + first, 1024 - first, &b), vekStatusOk);
        // Drops the extra element, since vectors of 1025 and 1024 elements never compare equal.
        split.resize(1024);
        EXPECT_EQ(split, whole) << first;
        for (int16_t x : whole) EXPECT_TRUE(x >= 0 && x <= 1024);
    }
    // The float form: the same split rule, values within the bounds.
    vek::vekNoiseGenState a, b;
    vek::vekNoiseGenInit_32f(&a, -0.25f, 0.75f, 0);
    vek::vekNoiseGenInit_32f(&b, -0.25f, 0.75f, 0);
    std::vector<float> whole(1024), split(1024);
    vek::vekNoiseGen_32f(whole.data(), 1024, &a);
    vek::vekNoiseGen_32f(split.data(), 512, &b);
    vek::vekNoiseGen_32f(split.data() + 512, 512, &b);
    EXPECT_EQ(split, whole);
    for (float x : whole) EXPECT_TRUE(x >= -0.25f && x <= 0.75f);
}

// The exact form of the generator's step against the C library's fused
// multiply-add (correctly rounded where these tests are checked on Linux),
// over the kinds of operands the generator meets and some others.
TEST(NoiseGenerator, SoftFusedStepIsCorrectlyRounded) {
#if defined(_WIN32)
    GTEST_SKIP() << "the C runtime's fma is not the reference here";
#else
    std::mt19937_64 rng(11);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t r = rng();
        // One draw supplies all the operands. Bits 0 to 31 give y over the whole int32 range, and
        // bits 40 and up give lo, between 0 and about 100.3.
        const double y = double(int32_t(uint32_t(r)));
        const float lo = float(int32_t(r >> 40) % 100000) / 997.0f;
        // The range is up to about 256 wide, but a thousandth of that when the top two bits are
        // zero, so small products beside a larger mean are covered too.
        const float hi = lo + float((r >> 20) & 0xFFFFF) / 4093.0f * ((r >> 62) ? 1.0f : 1e-3f);
        // y * scale spans half the range on each side of the mean: with lo 0 and hi 1, y = -2^31
        // gives -0.5 + 0.5 = 0, and the largest y stays just below 1.
        const double scale = double(hi - lo) * 0x1p-32, mean = double(lo + hi) * 0.5;
        const double want = std::fma(y, scale, mean), got = vek::softFusedMulAdd(y, scale, mean);
        // The bits are compared, so a wrong sign of zero counts too. The counter moves only on a
        // mismatch; the first four are printed and the rest just counted.
        if (std::memcmp(&want, &got, sizeof want) != 0 && ++mismatches < 5)
            ADD_FAILURE() << y << " * " << scale << " + " << mean << ": " << got << " expected " << want;
    }
    EXPECT_EQ(mismatches, 0);
    // A table with the generator's own bounds is the same either way.
    for (float step : {65535.0f / 7.0f, 1.0f / 255.0f, 255.0f / 41.0f})
        for (int noise : {1, 50, 100}) {
            // The bounds lie noise percent of a step on either side of half a step: noise 50 gives
            // 0 to 1 step, noise 100 gives -0.5 to 1.5 steps, and noise 1 gives 0.49 to 0.51.
            const float low = (float(50 - noise) * step) / 100.0f, high = (float(50 + noise) * step) / 100.0f;
            const double mean = double(low + high) * 0.5, scale = double(high - low) * 0x1p-32;
            for (int32_t y : {INT32_MIN, -1, 0, 1, 123456789, INT32_MAX}) {
                const double want = std::fma(double(y), scale, mean), got = vek::softFusedMulAdd(y, scale, mean);
                EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << y << " " << step << " " << noise;
            }
        }
#endif
}

TEST(NoiseGenerator, Checks) {
    vek::vekNoiseGenState f16, f32;
    vek::vekNoiseGenInit_16s(&f16, 0, 10, 0);
    vek::vekNoiseGenInit_32f(&f32, 0.0f, 1.0f, 0);
    int16_t d16[2] = {7, 7};
    float d32[2] = {7, 7};
    // Where a call breaks more than one rule, the status tells which check came first: length 0
    // with a float state gives the size error, so the length is checked before the kind of state.
    // A state set up for the other sample type is refused with -13.
    runChecks({
        {"init 16s null state", vekStatusNullPointer, [] { return int(vek::vekNoiseGenInit_16s(nullptr, 0, 1, 0)); }},
        {"init 32f null state", vekStatusNullPointer, [] { return int(vek::vekNoiseGenInit_32f(nullptr, 0, 1, 0)); }},
        {"size null", vekStatusNullPointer, [] { return int(vek::vekNoiseGenGetSize(nullptr)); }},
        {"16s null dst before null state", vekStatusNullPointer,
         [] { return int(vek::vekNoiseGen_16s(nullptr, 0, nullptr)); }},
        {"16s null state", vekStatusNullPointer, [&] { return int(vek::vekNoiseGen_16s(d16, 1, nullptr)); }},
        {"16s len 0 before tag", vekStatusBadSize, [&] { return int(vek::vekNoiseGen_16s(d16, 0, &f32)); }},
        {"16s float state", -13, [&] { return int(vek::vekNoiseGen_16s(d16, 2, &f32)); }},
        {"32f 16-bit state", -13, [&] { return int(vek::vekNoiseGen_32f(d32, 2, &f16)); }},
        {"32f len -1", vekStatusBadSize, [&] { return int(vek::vekNoiseGen_32f(d32, -1, &f32)); }},
    });
    EXPECT_EQ(d16[0], 7);
    EXPECT_EQ(d32[0], 7.0f);
}

// --- the size query -----------------------------------------------------------------
TEST(BufferSize, SizesByKindAndNoise) {
    // The sizes follow 8 * width + 80 for kind 1 and 12 * width + 112 for kinds 2 and 3, with 6272
    // more when there is noise. Kind 0 needs nothing, and kind 4 needs 6336 for noise alone,
    // whatever the width. Width 268435445 in kind 1 gives 2147483640, which still fits an int32;
    // one more pixel gives 2147483648 and the status -6.
    struct Case {
        int width, noise, kind, size;
    } cases[] = {
        {1, 0, 0, 0},        {1, 100, 0, 0},     {1, 0, 1, 88},       {1, 1, 1, 6360},  {1, 0, 2, 124},
        {1, 0, 3, 124},      {1, 7, 2, 6396},    {1, 7, 3, 6396},     {1, 0, 4, 0},     {1, 1, 4, 6336},
        {100000, 1, 4, 6336}, {1920, 0, 1, 15440}, {1920, 0, 3, 23152},
        {268435445, 0, 1, 2147483640}, {268435446, 0, 1, -6}, {178956961, 0, 2, 2147483644},
        {178956962, 0, 3, -6}, {268435445, 1, 1, -6},
    };
    for (const Case& c : cases) {
        int32_t s = 12345;
        // The height is -3 throughout and the query still succeeds, so only the width of the
        // region counts.
        const vekStatus st = vekiReduceBitsGetBufferSize(9, {c.width, -3}, c.noise, c.kind, &s);
        // A negative size in the table is the expected status, and the output must then keep
        // 12345.
        if (c.size < 0) {
            EXPECT_EQ(st, c.size) << c.width << " " << c.kind;
            EXPECT_EQ(s, 12345) << "stored on failure";
        } else {
            EXPECT_EQ(st, vekStatusOk) << c.width << " " << c.kind;
            EXPECT_EQ(s, c.size) << c.width << " kind " << c.kind << " noise " << c.noise;
        }
    }
}

TEST(BufferSize, ChecksInOrder) {
    int32_t s = 77;
    auto q = [&](int layout, int w, int noise, int kind, int32_t* p) {
        return int(vekiReduceBitsGetBufferSize(layout, {w, 0}, noise, kind, p));
    };
    // The first call is wrong in every argument and later ones repair what was already checked,
    // which fixes the order: pointer, width, layout, noise, kind, and last the overflow of the
    // size.
    runChecks({
        {"null before width", vekStatusNullPointer, [&] { return q(2, 0, -1, 9, nullptr); }},
        {"width 0 before layout", vekStatusBadSize, [&] { return q(2, 0, -1, 9, &s); }},
        {"layout 2 before noise", vekStatusBadChannelLayout, [&] { return q(2, 1, -1, 9, &s); }},
        {"layout 5 with kind 0", vekStatusBadChannelLayout, [&] { return q(5, 1, 0, 0, &s); }},
        {"noise -1 before kind", vekStatusBadNoise, [&] { return q(1, 1, -1, 9, &s); }},
        {"noise 101", vekStatusBadNoise, [&] { return q(3, 1, 101, 1, &s); }},
        {"kind 5", vekStatusBadDitherKind, [&] { return q(4, 1, 0, 5, &s); }},
        {"kind -1", vekStatusBadDitherKind, [&] { return q(4, 1, 0, -1, &s); }},
        {"bad kind before overflow", vekStatusBadDitherKind, [&] { return q(1, 2000000000, 0, 7, &s); }},
    });
    EXPECT_EQ(s, 77);
}

// --- the reductions' checks ----------------------------------------------------------
template <class P>
void reductionChecks(const P& pr) {
    using S = typename P::Src;
    using D = typename P::Dst;
    S src[16] = {};
    D dst[16] = {};
    // Only the kind -1 case passes this buffer, and that call is refused. A case that really
    // dithers needs a larger one: the size query gives 88 bytes for a single pixel of kind 1.
    uint8_t buf[64];
    const int maxL = pr.maxLevels;
    for (int l = 0; l < 4; ++l) {
        const auto fn = pr.fn[l];
        auto call = [&](const S* s, D* d, vekiRoiSize roi, int noise, int kind, int levels, uint8_t* b) {
            // Both steps are 0, which does for the accepted calls below because their regions have
            // one row and there is no second row to step to.
            return int(fn(s, 0, d, 0, roi, noise, kind, levels, b));
        };
        const std::string at = std::string(pr.name) + " " + layoutName(l) + ": ";
        // The cases fix the order pointers, region, noise, levels, kind, buffer: noise 101 with 0
        // levels reports the noise, and too many levels with kind 9 reports the levels. A null
        // buffer is an error for kinds 1 to 3, and for kind 4 only when there is noise; kind 0
        // takes none even at noise 50. These are the same combinations for which the size query
        // gives more than 0.
        std::vector<CheckCase> cases = {
            {at + "null pSrc with width 0", vekStatusNullPointer, [&] { return call(nullptr, dst, {0, 1}, -1, 9, 0, nullptr); }},
            {at + "null pDst", vekStatusNullPointer, [&] { return call(src, nullptr, {1, 1}, -1, 9, 0, nullptr); }},
            {at + "width 0 before noise", vekStatusBadSize, [&] { return call(src, dst, {0, 1}, -1, 9, 0, nullptr); }},
            {at + "height -1", vekStatusBadSize, [&] { return call(src, dst, {1, -1}, -1, 9, 0, nullptr); }},
            {at + "noise -1 with kind 0", vekStatusBadNoise, [&] { return call(src, dst, {1, 1}, -1, 0, 2, nullptr); }},
            {at + "noise 101 before levels", vekStatusBadNoise, [&] { return call(src, dst, {1, 1}, 101, 0, 0, nullptr); }},
            {at + "levels 1", vekStatusBadLevels, [&] { return call(src, dst, {1, 1}, 0, 0, 1, nullptr); }},
            {at + "levels 0", vekStatusBadLevels, [&] { return call(src, dst, {1, 1}, 0, 0, 0, nullptr); }},
            {at + "levels -5", vekStatusBadLevels, [&] { return call(src, dst, {1, 1}, 0, 0, -5, nullptr); }},
            {at + "levels INT32_MIN", vekStatusBadLevels,
             [&] { return call(src, dst, {1, 1}, 0, 0, std::numeric_limits<int32_t>::min(), nullptr); }},
            {at + "levels above the maximum, bad kind", vekStatusBadLevels,
             [&] { return call(src, dst, {1, 1}, 0, 9, maxL + 1, nullptr); }},
            {at + "maximum levels accepted", vekStatusOk, [&] { return call(src, dst, {1, 1}, 0, 0, maxL, nullptr); }},
            {at + "kind 5", vekStatusBadDitherKind, [&] { return call(src, dst, {1, 1}, 0, 5, 2, nullptr); }},
            {at + "kind -1", vekStatusBadDitherKind, [&] { return call(src, dst, {1, 1}, 0, -1, 2, buf); }},
            {at + "kind 0 null buffer", vekStatusOk, [&] { return call(src, dst, {1, 1}, 50, 0, 2, nullptr); }},
            {at + "kind 1 null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 0, 1, 2, nullptr); }},
            {at + "kind 1 noise null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 3, 1, 2, nullptr); }},
            {at + "kind 2 null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 0, 2, 2, nullptr); }},
            {at + "kind 3 noise null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 9, 3, 2, nullptr); }},
            {at + "kind 4 noise 0 null buffer", vekStatusOk, [&] { return call(src, dst, {1, 1}, 0, 4, 2, nullptr); }},
            {at + "kind 4 noise 1 null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 1, 4, 2, nullptr); }},
        };
        std::memset(dst, 0x3C, sizeof dst);
        runChecks(cases);
        // The failing calls and the ones with a one-pixel region wrote at most
        // the first pixel: nothing beyond it changed.
        for (int i = samplesPerPixel(l); i < 16; ++i) {
            uint8_t b[sizeof(D)];
            std::memcpy(b, &dst[i], sizeof(D));
            for (uint8_t x : b) EXPECT_EQ(x, 0x3C) << at << i;
        }
    }
    // 257 is the first count too many for an 8-bit destination but an ordinary one for 16 bits,
    // where the limit is 65536 and 65537 is refused.
    if (maxL == 256) {
        EXPECT_EQ(pr.fn[C1](src, 0, dst, 0, {1, 1}, 0, 0, 257, nullptr), vekStatusBadLevels) << pr.name;
    } else {
        EXPECT_EQ(pr.fn[C1](src, 0, dst, 0, {1, 1}, 0, 0, 257, nullptr), vekStatusOk) << pr.name;
        EXPECT_EQ(pr.fn[C1](src, 0, dst, 0, {1, 1}, 0, 0, 65537, nullptr), vekStatusBadLevels) << pr.name;
    }
}

TEST(ReduceBitsChecks, OrderForEveryPairAndLayout) {
    forEachPair([](const auto& pr) { reductionChecks(pr); });
}

// A failing call writes neither the destination nor the buffer.
TEST(ReduceBitsChecks, FailureWritesNothing) {
    vektest::GuardedImage dst(8, 2);
    // For 8 pixels with noise and kind 1 this is 8 * 8 + 80 + 6272 = 6416 bytes. The buffer has
    // the full reported size, so the calls below fail on the levels and the kind and not for want
    // of a buffer.
    WorkBuffer buf(bufferSize(8, 5, 1), 0, 0xA5);
    const uint8_t src[16] = {};
    EXPECT_EQ(vekiReduceBits_8u_C1R(src, 8, dst.data(), dst.step(), {8, 2}, 5, 1, 257, buf.data()),
              vekStatusBadLevels);
    EXPECT_EQ(vekiReduceBits_8u_C1R(src, 8, dst.data(), dst.step(), {8, 2}, 5, 6, 2, buf.data()),
              vekStatusBadDitherKind);
    EXPECT_EQ(dst.untouched([](ptrdiff_t) { return true; }), "");
    // ASSERT stops at the first changed byte instead of reporting thousands.
    for (int i = 0; i < bufferSize(8, 5, 1); ++i) ASSERT_EQ(buf.data()[i], 0xA5) << i;
}

TEST(OneBitChecks, Order) {
    const uint8_t src[8] = {};
    uint8_t dst[8] = {};
    // Enough for one pixel of kind 3, for which the size query gives 124 without noise.
    uint8_t buf[128];
    auto call = [&](const uint8_t* s, uint8_t* d, vekiRoiSize roi, int off, int kind, uint8_t* b) {
        return int(vekiReduceBits_8u1u_C1R(s, 0, d, 0, off, roi, 0, 0, kind, 100, b));
    };
    // The order here is pointers, region, offset, kind, buffer. Of the kinds tried with valid
    // arguments, 0 and 3 are accepted and 1, 2 and 4 are refused. Kind 4 fails before its null
    // buffer is looked at, and kind 3 needs a buffer where kind 0 does not.
    runChecks({
        {"null pSrc", vekStatusNullPointer, [&] { return call(nullptr, dst, {0, 0}, -1, 9, nullptr); }},
        {"null pDst", vekStatusNullPointer, [&] { return call(src, nullptr, {1, 1}, -1, 9, nullptr); }},
        {"width 0 before offset", vekStatusBadSize, [&] { return call(src, dst, {0, 1}, -1, 9, nullptr); }},
        {"height 0", vekStatusBadSize, [&] { return call(src, dst, {1, 0}, 0, 0, nullptr); }},
        {"offset -1 before kind", vekStatusBadSize, [&] { return call(src, dst, {1, 1}, -1, 9, nullptr); }},
        {"kind 1", vekStatusBadDitherKind, [&] { return call(src, dst, {1, 1}, 0, 1, buf); }},
        {"kind 2", vekStatusBadDitherKind, [&] { return call(src, dst, {1, 1}, 0, 2, buf); }},
        {"kind 4 with null buffer", vekStatusBadDitherKind, [&] { return call(src, dst, {1, 1}, 0, 4, nullptr); }},
        {"kind 0 null buffer", vekStatusOk, [&] { return call(src, dst, {1, 1}, 0, 0, nullptr); }},
        {"kind 3 null buffer", vekStatusNullPointer, [&] { return call(src, dst, {1, 1}, 0, 3, nullptr); }},
        {"kind 3", vekStatusOk, [&] { return call(src, dst, {1, 1}, 0, 3, buf); }},
    });
}

}  // namespace
