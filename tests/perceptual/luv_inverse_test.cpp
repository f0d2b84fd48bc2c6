// CIE LUV to RGB and BGR: the values of the block and per-pixel methods,
// the black case, the split of a row, the frame's checks, steps (C3 exact,
// AC4 shifted by 2), far rows, in-place use and untouched alpha.
#include <cmath>
#include <limits>

#include "perc_support.h"

namespace {

using perctest::Fn;
using perctest::Px;
using PF = Px<float>;

const Fn<float> kC3 = {"LUVToRGB_32f_C3R", vekiLUVToRGB_32f_C3R, 3, 8};
const Fn<float> kBgrC3 = {"LUVToBGR_32f_C3R", vekiLUVToBGR_32f_C3R, 3, 8};
// A block size of 1 makes blockForm and tailForm both convert one pixel, so for this entry the
// paired checks below run the same form twice.
const Fn<float> kAC4 = {"LUVToRGB_32f_AC4R", vekiLUVToRGB_32f_AC4R, 4, 1};

TEST(LuvInverse, FloatValues) {
    // The white point per pixel: R 0.9999944, G and B clamped from above 1.
    EXPECT_EQ(perctest::tailForm(kC3, PF{{100, 0, 0}}), (PF{{0.9999944f, 1, 1}}));
    EXPECT_EQ(perctest::tailForm(kAC4, PF{{100, 0, 0}}), (PF{{0.9999944f, 1, 1}}));
    EXPECT_EQ(perctest::tailForm(kBgrC3, PF{{100, 0, 0}}), (PF{{1, 1, 0.9999944f}}));
    // kBgrC3 is left out because the saturation check at the end of the loop reads v[0] as R.
    for (const Fn<float>& f : {kC3, kAC4}) {
        // The tolerance has to admit the per-pixel R of 0.9999944, which is 5.6e-06 short of 1.
        for (const PF& p : {perctest::blockForm(f, PF{{100, 0, 0}}), perctest::tailForm(f, PF{{100, 0, 0}})})
            for (float v : p.v) EXPECT_NEAR(v, 1.0f, 1e-5f) << f.name;
        // For a grey the CIE formula gives ((50 + 16) / 116)^3 = 0.18419 in each channel.
        for (const PF& p : {perctest::blockForm(f, PF{{50, 0, 0}}), perctest::tailForm(f, PF{{50, 0, 0}})})
            for (float v : p.v) EXPECT_NEAR(v, 0.18419f, 1e-4f) << f.name;
        // This L and the next lie at and just below 8, where the CIE curve changes from a cube to
        // a line: (24 / 116)^3 = 0.0088564 and 7.99 / 903.3 = 0.0088453.
        EXPECT_NEAR(perctest::tailForm(f, PF{{8, 0, 0}}).v[1], 0.0088564f, 1e-6f);
        EXPECT_NEAR(perctest::tailForm(f, PF{{7.99f, 0, 0}}).v[1], 0.0088453f, 1e-6f);
        // Black for an L below 9e-05 or NaN, whatever u and v.
        for (float L : {0.0f, -1.0f, 8.9e-05f, std::numeric_limits<float>::quiet_NaN()})
            for (const PF& p : {perctest::blockForm(f, PF{{L, 50, -30}}), perctest::tailForm(f, PF{{L, 50, -30}})})
                EXPECT_EQ(p, (PF{{0, 0, 0}})) << f.name << " L=" << L;
        // This L is just above the black cut-off, so a result of 0 would mean that the cut-off had
        // moved up.
        EXPECT_GT(perctest::tailForm(f, PF{{1e-4f, 0, 0}}).v[1], 0.0f);
        // Out of gamut: clamped to exactly 0 or 1.
        const PF sat = perctest::blockForm(f, PF{{60, 180, 40}});
        for (float v : sat.v) EXPECT_TRUE(v >= 0 && v <= 1) << v;
        EXPECT_EQ(sat.v[0], 1.0f);
    }
}

TEST(LuvInverse, EveryPixelTakesItsColumnsForm) {
    // L 0 and NaN give black, 8 and 7.9996247 sit at the change of curve, and (60, 180, 40)
    // saturates R. In the last fixture v / (13 L) is -6.086 / 13 = -0.4682, which nearly cancels
    // the white point's v' of about 0.4683, so the v' that the conversion divides by is close to
    // 0.
    const std::vector<PF> fix = {{{100, 0, 0}}, {{0, 5, 5}}, {{8, 0, 0}}, {{7.9996247f, 1, 1}}, {{60, 180, 40}},
                                 {{std::nanf(""), 0, 0}}, {{30, 0, -6.086f * 30}}};
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    auto luvInRange = [&](const Fn<float>& f) {
        // Random L 0..100, u and v -100..100, through the placement check.
        perctest::expectPlacement(f, fix, widths);
    };
    luvInRange(kC3);
    luvInRange(kBgrC3);
    luvInRange(kAC4);
}

TEST(LuvInverse, FrameChecksStepsAndFarRows) {
    for (const Fn<float>& f : {kC3, kBgrC3, kAC4}) perctest::expectFrameChecks(f);
    // AC4 fits expectSteps because its steps are cut to multiples of 4 bytes; the C3 functions use
    // the full byte step and need the test below.
    perctest::expectSteps(kAC4);  // 1003 bytes act as 1000
    for (const Fn<float>& f : {kC3, kBgrC3}) {
        // C3 steps are added exactly: rows at odd addresses.
        const int w = 19, h = 3;
        uint32_t state = 14;
        std::vector<std::vector<PF>> in(h, std::vector<PF>(w));
        for (auto& row : in)
            for (auto& p : row) {
                p = perctest::randomPx<float>(state);
                // randomPx gives -0.5..1.5, so L spans -30..90 and u and v span -20..60. About a
                // quarter of the pixels have L at or below 0 and take the black case.
                p.v[0] *= 60;
                p.v[1] *= 40;
                p.v[2] *= 40;
            }
        const ptrdiff_t rb = ptrdiff_t(sizeof(float)) * 3 * w;
        // rb is 228, so the steps are 229 and 231. Dropping their low two bits would give 228 and
        // misplace rows 1 and 2 by one to six bytes.
        vektest::GuardedImage src(rb, h, rb + 1, 64, 1), dst(rb, h, rb + 3, 64, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memcpy(src.row(y) + 12 * x, in[y][x].v, sizeof(PF));
        ASSERT_EQ(f.fn(reinterpret_cast<const float*>(src.data()), src.step(), reinterpret_cast<float*>(dst.data()),
                       dst.step(), {w, h}),
                  vekStatusOk);
        EXPECT_EQ(dst.untouched(), "") << f.name;
        for (int y = 0; y < h; ++y) {
            const std::vector<PF> want = perctest::convertRow(f, in[y]);
            for (int x = 0; x < w; ++x) {
                PF got;
                std::memcpy(got.v, dst.row(y) + 12 * x, sizeof got.v);
                EXPECT_EQ(got, want[x]) << f.name << " odd step (" << x << "," << y << ")";
            }
        }
    }
    // These rows have 5 pixels, too few for a C3 block of 8, so the C3 call reaches the per-pixel
    // part. Six rows put the last offset at 2684354480 floats, beyond a signed 32-bit integer.
    perctest::expectFarRows(kC3, 6);
    perctest::expectFarRows(kAC4, 6);
}

// --- 16-bit -----------------------------------------------------------------------------

using P16 = Px<uint16_t>;
using P16s = Px<int16_t>;
const Fn<uint16_t> k16u[] = {{"LUVToRGB_16u_C3R", vekiLUVToRGB_16u_C3R, 3, 4},
                             {"LUVToRGB_16u_AC4R", vekiLUVToRGB_16u_AC4R, 4, 4}};
const Fn<int16_t> k16s[] = {{"LUVToRGB_16s_C3R", vekiLUVToRGB_16s_C3R, 3, 4},
                            {"LUVToRGB_16s_AC4R", vekiLUVToRGB_16s_AC4R, 4, 4}};

// The subtraction is done in int and maps 0..65535 onto -32768..32767, so the casts lose nothing:
// 0 gives -32768 and 65535 gives 32767. It serves L, U, V inputs and R, G, B results alike.
P16s signedOf(P16 p) { return {{int16_t(p.v[0] - 32768), int16_t(p.v[1] - 32768), int16_t(p.v[2] - 32768)}}; }

TEST(LuvInverse, Values16Bit) {
    struct Case {
        P16 in, block, pixel;
    };
    // The first case is the forward encoding of white. In the second, L is 32768 / 65535 x 100 =
    // 50.0008, so a grey near 0.184193 x 65535 = 12071 is expected, and both forms land within two
    // codes of it. In the last, adding 0.5 lifts R to 1 per pixel, while the block gives 0.
    const Case cases[] = {
        {{{65535, 24807, 35019}}, {{65534, 65535, 65534}}, {{65535, 65535, 65534}}},
        {{{32768, 24808, 35019}}, {{12072, 12070, 12070}}, {{12073, 12071, 12071}}},
        {{{65535, 0, 0}}, {{0, 65535, 65535}}, {{0, 65535, 65535}}},
        {{{0, 24808, 35019}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {{{0, 1234, 60000}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {{{1, 24808, 35019}}, {{0, 0, 0}}, {{1, 0, 0}}},  // R about 0.53 before the 0.5
    };
    for (const Case& c : cases) {
        for (const auto& f : k16u) {
            EXPECT_EQ(perctest::blockForm(f, c.in), c.block) << f.name << " block of " << perctest::str(c.in);
            EXPECT_EQ(perctest::tailForm(f, c.in), c.pixel) << f.name << " pixel of " << perctest::str(c.in);
        }
        for (const auto& f : k16s) {
            EXPECT_EQ(perctest::blockForm(f, signedOf(c.in)), signedOf(c.block)) << f.name << " " << perctest::str(c.in);
            EXPECT_EQ(perctest::tailForm(f, signedOf(c.in)), signedOf(c.pixel)) << f.name << " " << perctest::str(c.in);
        }
    }
    // L 0 with a large U in the block: form A (16s C3) substitutes the
    // lightness after scaling, form B before.
    const P16 big{{0, 65535, 35019}};
    // Adding 32768 returns the signed result to the unsigned scale, so 6334 and 14 can be set
    // beside the 16u figures.
    EXPECT_NEAR(perctest::blockForm(k16s[0], signedOf(big)).v[0] + 32768, 6334, 2);
    for (const auto& f : k16u) EXPECT_NEAR(perctest::blockForm(f, big).v[0], 14, 1) << f.name;
    EXPECT_NEAR(perctest::blockForm(k16s[1], signedOf(big)).v[0] + 32768, 14, 1);
    EXPECT_EQ(perctest::tailForm(k16u[0], big), (P16{{0, 0, 0}}));
}

TEST(LuvInverse, Bits16PlacementChecksStepsAndFarRows) {
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    // L = 8 lies at code 5242.8 (8 x 655.35), so 5242 and 5243 fall on either side of the change
    // of curve.
    const std::vector<P16> fix = {{{65535, 24807, 35019}}, {{0, 65535, 35019}}, {{5242, 24808, 35019}},
                                  {{5243, 24808, 35019}}, {{1, 0, 0}}};
    std::vector<P16s> fixs;
    for (const P16& p : fix) fixs.push_back(signedOf(p));
    for (const auto& f : k16u) {
        perctest::expectPlacement(f, fix, widths);
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    }
    for (const auto& f : k16s) {
        perctest::expectPlacement(f, fixs, widths);
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    }
    perctest::expectFarRows(k16u[1], 4);
    perctest::expectFarRows(k16s[0], 4);
}

// --- 8-bit ------------------------------------------------------------------------------

using P8 = Px<uint8_t>;
const Fn<uint8_t> k8u[] = {{"LUVToRGB_8u_C3R", vekiLUVToRGB_8u_C3R, 3, 8},
                           {"LUVToRGB_8u_AC4R", vekiLUVToRGB_8u_AC4R, 4, 4}};
const Fn<uint8_t> kBgr8u = {"LUVToBGR_8u_C3R", vekiLUVToBGR_8u_C3R, 3, 8};

TEST(LuvInverse, Values8u) {
    for (const auto& f : k8u) {
        perctest::expectKnown<uint8_t>(f, {{{{255, 0, 0}}, {{0, 255, 255}}, {{0, 255, 255}}},
                                           {{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}},
                                           {{{0, 200, 17}}, {{0, 0, 0}}, {{0, 0, 0}}},
                                           // The 8u encoding of white comes back with G one short.
                                           {{{255, 97, 136}}, {{255, 254, 255}}, {{255, 254, 255}}}});
        // The forward encodings of the primaries come back near them.
        for (auto [luv, rgb] : std::vector<std::pair<P8, P8>>{{{{136, 223, 173}}, {{255, 0, 0}}},
                                                              {{{224, 37, 241}}, {{0, 255, 0}}},
                                                              {{{82, 90, 9}}, {{0, 0, 255}}}})
            for (const P8& p : {perctest::blockForm(f, luv), perctest::tailForm(f, luv)})
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p.v[c], rgb.v[c], 3) << f.name << " " << perctest::str(luv);
    }
    uint32_t state = 9;
    // 83 pixels are ten blocks of 8 and three single pixels, so both forms are compared. Both
    // functions read the same L, U, V input; here the swap applies to the outputs, the reverse of
    // the forward test.
    std::vector<P8> in(83), swapped;
    for (P8& p : in) p = perctest::randomPx<uint8_t>(state);
    for (const P8& p : perctest::convertRow(k8u[0], in)) swapped.push_back(P8{{p.v[2], p.v[1], p.v[0]}});
    EXPECT_EQ(perctest::convertRow(kBgr8u, in), swapped);
}

// Every 8u LUV value through the C3 and AC4 blocks and the per-pixel part:
// within one code everywhere, saturated channels included (the reciprocals
// are exact, so no block jumps to the opposite saturation near v' = 0).
TEST(LuvInverse, Every8uValueBlocksNearPixels) {
    const int stride = vektest::fullSweeps() ? 1 : 997;
    const int total = (1 << 24) / stride;
    constexpr int kChunk = 1 << 15;
    std::vector<uint8_t> src3, b3, o3, src4, b4;
    int bad = 0;
    for (int first = 0; first < total && bad < 10; first += kChunk) {
        const int n = std::min(kChunk, total - first);
        const int m = perctest::packColours(src3, first, n, stride, 3);
        perctest::packColours(src4, first, n, stride, 4);
        b3.resize(src3.size()), o3.resize(src3.size()), b4.resize(src4.size());
        // Each block row is one block: 8 pixels in 24 bytes for C3, 4 pixels in 16 bytes for AC4.
        // m is a multiple of 8, so both divisions are exact. The one-pixel rows give the results
        // that both block forms are measured against.
        ASSERT_EQ(vekiLUVToRGB_8u_C3R(src3.data(), 24, b3.data(), 24, {8, m / 8}), 0);
        ASSERT_EQ(vekiLUVToRGB_8u_C3R(src3.data(), 3, o3.data(), 3, {1, m}), 0);
        ASSERT_EQ(vekiLUVToRGB_8u_AC4R(src4.data(), 16, b4.data(), 16, {4, m / 4}), 0);
        for (int i = 0; i < n && bad < 10; ++i) {
            const uint8_t* s = &src3[size_t(i) * 3];
            const uint8_t* b = &b3[size_t(i) * 3];
            const uint8_t* o = &o3[size_t(i) * 3];
            const uint8_t* a = &b4[size_t(i) * 4];
            bool ok = true;
            // uint8_t values are subtracted in int, so a difference of -1 does not wrap to 255.
            // The two block forms may differ from each other by 2, as each is compared with the
            // pixel form alone.
            for (int k = 0; k < 3; ++k) ok = ok && std::abs(b[k] - o[k]) <= 1 && std::abs(a[k] - o[k]) <= 1;
            if (!ok && bad++ < 10)
                ADD_FAILURE() << "(" << +s[0] << "," << +s[1] << "," << +s[2] << "): C3 block (" << +b[0] << ","
                              << +b[1] << "," << +b[2] << ") AC4 block (" << +a[0] << "," << +a[1] << "," << +a[2]
                              << ") pixel (" << +o[0] << "," << +o[1] << "," << +o[2] << ")";
        }
    }
}

TEST(LuvInverse, Bits8PlacementChecksStepsAndFarRows) {
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    const std::vector<P8> fix = {{{255, 0, 0}}, {{0, 9, 9}}, {{44, 100, 34}}, {{255, 97, 136}}, {{1, 97, 136}}};
    for (const Fn<uint8_t>& f : {k8u[0], k8u[1], kBgr8u}) {
        perctest::expectPlacement(f, fix, widths);
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    }
    // With 5-pixel rows the C3 function runs per pixel, while AC4 runs one block of 4 and one
    // single pixel.
    perctest::expectFarRows(k8u[0], 3);
    perctest::expectFarRows(k8u[1], 3);
}

}  // namespace
