// RGB to CIE XYZ and back: the values of both forms, the split of a row into
// block and tail pixels, the frame's checks, steps, far rows, in-place use,
// untouched alpha and gaps, and independence of the rounding mode.
#include <cfenv>
#include <cmath>
#include <limits>

#include "perc_support.h"

namespace {

using perctest::Fn;
using perctest::Known;
using perctest::Px;

// The last two fields are the samples per pixel and the block width, read below as f.block. Full
// blocks are converted together and the remaining columns as a tail, so a C3 row of width 9 is one
// block of 8 and a tail of 1.
const Fn<uint8_t> kFwd8u[] = {{"RGBToXYZ_8u_C3R", vekiRGBToXYZ_8u_C3R, 3, 8},
                              {"RGBToXYZ_8u_AC4R", vekiRGBToXYZ_8u_AC4R, 4, 4}};
const Fn<uint8_t> kInv8u[] = {{"XYZToRGB_8u_C3R", vekiXYZToRGB_8u_C3R, 3, 8},
                              {"XYZToRGB_8u_AC4R", vekiXYZToRGB_8u_AC4R, 4, 4}};
// Both forward functions must come before both inverse ones, since the tests below pick them by
// index (k and 2 + k, or k < 2). The 16s table keeps the same order.
const Fn<uint16_t> kFn16u[] = {{"RGBToXYZ_16u_C3R", vekiRGBToXYZ_16u_C3R, 3, 4},
                               {"RGBToXYZ_16u_AC4R", vekiRGBToXYZ_16u_AC4R, 4, 4},
                               {"XYZToRGB_16u_C3R", vekiXYZToRGB_16u_C3R, 3, 4},
                               {"XYZToRGB_16u_AC4R", vekiXYZToRGB_16u_AC4R, 4, 4}};
const Fn<int16_t> kFn16s[] = {{"RGBToXYZ_16s_C3R", vekiRGBToXYZ_16s_C3R, 3, 4},
                              {"RGBToXYZ_16s_AC4R", vekiRGBToXYZ_16s_AC4R, 4, 4},
                              {"XYZToRGB_16s_C3R", vekiXYZToRGB_16s_C3R, 3, 4},
                              {"XYZToRGB_16s_AC4R", vekiXYZToRGB_16s_AC4R, 4, 4}};
const Fn<float> kFwd32f[] = {{"RGBToXYZ_32f_C3R", vekiRGBToXYZ_32f_C3R, 3, 4},
                             {"RGBToXYZ_32f_AC4R", vekiRGBToXYZ_32f_AC4R, 4, 4}};
// A block width of 1 leaves no tail at any width, so the inverse float test below reads these
// functions through tailForm alone.
const Fn<float> kInv32f[] = {{"XYZToRGB_32f_C3R", vekiXYZToRGB_32f_C3R, 3, 1},
                             {"XYZToRGB_32f_AC4R", vekiXYZToRGB_32f_AC4R, 4, 1}};

template <class T, size_t N, class F>
void forAll(const Fn<T> (&fns)[N], F body) {
    for (const Fn<T>& f : fns) body(f);
}
// The tables have four different sample types, so body has to be a generic lambda, instantiated
// once for each type.
template <class F>
void forEveryFunction(F body) {
    forAll(kFwd8u, body);
    forAll(kInv8u, body);
    forAll(kFn16u, body);
    forAll(kFn16s, body);
    forAll(kFwd32f, body);
    forAll(kInv32f, body);
}

using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;
using P16s = Px<int16_t>;
using PF = Px<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each entry holds the input, the block result and the tail result. White gives X = 0.950456 * 255
// = 242.4, cut to 242; Y is exactly 255, which the tail form turns into 254; Z is 277.6 and
// saturates at 255.
TEST(Xyz, Known8uValuesOfBlockAndTail) {
    for (const auto& f : kFwd8u)
        perctest::expectKnown<uint8_t>(f, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                           {{255, 255, 255}, {242, 255, 255}, {242, 254, 255}},
                                           {{0, 0, 255}, {46, 18, 242}, {46, 18, 242}},
                                           {{255, 0, 0}, {105, 54, 4}, {105, 54, 4}}});
    // Gray 83 has an R just under a whole number: 83 * 1.204794 = 99.998, which is 100 in the
    // block form and 99 in the tail form. Pure Y reaches both limits, with G at 478 and R and B
    // negative.
    for (const auto& f : kInv8u)
        perctest::expectKnown<uint8_t>(f, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                           {{242, 255, 255}, {255, 254, 231}, {255, 254, 231}},
                                           {{83, 83, 83}, {100, 78, 75}, {99, 78, 75}},
                                           {{0, 255, 0}, {0, 255, 0}, {0, 255, 0}}});
}

// The Y coefficients sum to exactly 1, so the exact Y of a gray pixel is v itself and the smallest
// loss before truncation drops it to v - 1. The loop starts at 1 because 0 stays 0 in both forms.
TEST(Xyz, GrayKeepsLumaInBlocksAndLosesOneInTails) {
    for (const auto& f : kFwd8u)
        for (int v = 1; v < 256; ++v) {
            const P8 g{{uint8_t(v), uint8_t(v), uint8_t(v)}};
            EXPECT_EQ(perctest::blockForm(f, g).v[1], v) << f.name;
            EXPECT_EQ(perctest::tailForm(f, g).v[1], v - 1) << f.name;
        }
}

// Here both forms agree on every listed pixel, white included: X is 0.950456 * 65535 = 62288.1,
// cut to 62288.
TEST(Xyz, Known16BitValues) {
    for (int k = 0; k < 2; ++k) {
        perctest::expectKnown<uint16_t>(kFn16u[k], {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                                    {{65535, 65535, 65535}, {62288, 65535, 65535}, {62288, 65535, 65535}}});
        // The signed results equal the unsigned ones less 32768: 62288 - 32768 = 29520, and -32768
        // acts as black.
        perctest::expectKnown<int16_t>(
            kFn16s[k], {{{32767, 32767, 32767}, {29520, 32767, 32767}, {29520, 32767, 32767}},
                        {{-32768, -32768, -32768}, {-32768, -32768, -32768}, {-32768, -32768, -32768}}});
        // The inverse truncates and saturates: every result below 1 gives 0.
        perctest::expectKnown<uint16_t>(kFn16u[2 + k], {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                                        {{65535, 0, 0}, {65535, 0, 3646}, {65535, 0, 3646}},
                                                        {{0, 0, 65535}, {0, 2723, 65535}, {0, 2723, 65535}}});
        // The same shift holds for the inverse: B of pure X is 0.055648 * 65535 = 3646.9, cut to
        // 3646, and 3646 - 32768 = -29122.
        perctest::expectKnown<int16_t>(kFn16s[2 + k], {{{-32768, -32768, -32768}, {-32768, -32768, -32768},
                                                        {-32768, -32768, -32768}},
                                                       {{32767, -32768, -32768}, {32767, -32768, -29122},
                                                        {32767, -32768, -29122}}});
    }
}

TEST(Xyz, Float32ForwardClampsOnlyZ) {
    for (const auto& f : kFwd32f) {
        for (const PF& p : {perctest::blockForm(f, PF{{1, 1, 1}}), perctest::tailForm(f, PF{{1, 1, 1}})}) {
            EXPECT_NEAR(p.v[0], 0.950456f, 1e-6f) << f.name;
            EXPECT_NEAR(p.v[1], 1.0f, 1e-6f) << f.name;
            EXPECT_EQ(p.v[2], 1.0f) << f.name << ": Z 1.088754 is clamped";
        }
        // X and Y each take all three inputs, so a NaN in any channel has to reach both. Z alone
        // goes through a clamp, and that clamp turns NaN into 0.
        for (const PF& in : {PF{{kNaN, 0.5f, 0.5f}}, PF{{0.5f, kNaN, 0.5f}}, PF{{0.5f, 0.5f, kNaN}}})
            for (const PF& p : {perctest::blockForm(f, in), perctest::tailForm(f, in)}) {
                EXPECT_TRUE(std::isnan(p.v[0]) && std::isnan(p.v[1])) << f.name << " " << perctest::str(p);
                // The bits are compared because a float comparison would also accept -0.
                EXPECT_EQ(perctest::bitsOf(p.v[2]), 0u) << f.name << ": a NaN Z becomes +0";
            }
        // Negative inputs give negative X and Y, Z stays at 0; infinities
        // clamp Z to 1.
        const PF neg = perctest::tailForm(f, PF{{-1, -1, -1}});
        EXPECT_LT(neg.v[0], 0.0f);
        EXPECT_LT(neg.v[1], 0.0f);
        EXPECT_EQ(neg.v[2], 0.0f);
        EXPECT_EQ(perctest::blockForm(f, PF{{kInf, 0, 0}}).v[2], 1.0f);
    }
}

TEST(Xyz, Float32InverseClampsToUnitAndPassesNaN) {
    for (const auto& f : kInv32f) {
        // R is 3.240479 * 0.950456 - 1.537150 - 0.498535 = 1.0442, above the limit, so the clamped
        // 1 can be compared exactly. G and B stay inside the range and need a tolerance.
        const PF p = perctest::tailForm(f, PF{{0.950456f, 1, 1}});
        EXPECT_EQ(p.v[0], 1.0f) << f.name << ": R 1.0442477 is clamped";
        EXPECT_NEAR(p.v[1], 0.9963118f, 1e-6f) << f.name;
        EXPECT_NEAR(p.v[2], 0.9061590f, 1e-6f) << f.name;
        // In this direction the clamp lets NaN through, unlike the forward Z, and X feeds all
        // three outputs.
        const PF n = perctest::tailForm(f, PF{{kNaN, 0, 0}});
        EXPECT_TRUE(std::isnan(n.v[0]) && std::isnan(n.v[1]) && std::isnan(n.v[2])) << perctest::str(n);
        EXPECT_EQ(perctest::tailForm(f, PF{{-1, 0, 0}}), (PF{{0, 0.969256f, 0}})) << "R and B below 0 clamp to 0";
        EXPECT_EQ(perctest::tailForm(f, PF{{0, 0, 0}}), (PF{{0, 0, 0}}));
        // Every result lies in [0, 1] or is NaN.
        uint32_t state = 3;
        std::vector<PF> row(200);
        for (PF& q : row) {
            q = perctest::randomPx<float>(state);
            for (float& v : q.v) v = v * 8 - 4;
        }
        for (const PF& q : perctest::convertRow(f, row))
            for (float v : q.v) EXPECT_TRUE(std::isnan(v) || (v >= 0 && v <= 1)) << v;
    }
}

// The fused order (blocks) and the separate order (tails) each match a
// double-precision product within one code, over many random pixels.
TEST(Xyz, BothFormsFollowTheMatrices) {
    const double fwd[3][3] = {{0.412453, 0.357580, 0.180423}, {0.212671, 0.715160, 0.072169}, {0.019334, 0.119193, 0.950227}};
    const double inv[3][3] = {{3.240479, -1.537150, -0.498535}, {-0.969256, 1.875991, 0.041556}, {0.055648, -0.204043, 1.057311}};
    uint32_t state = 77;
    std::vector<P16> row(4096);
    for (P16& p : row) p = perctest::randomPx<uint16_t>(state);
    for (int k = 0; k < 4; ++k) {
        const auto& f = kFn16u[k];
        const double(&m)[3][3] = k < 2 ? fwd : inv;
        const std::vector<P16> out = perctest::convertRow(f, row);
        for (size_t i = 0; i < row.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                const double e = m[c][0] * row[i].v[0] + m[c][1] * row[i].v[1] + m[c][2] * row[i].v[2];
                // The product is cut first and clamped second, so -0.4 and -300 both end at 0 and
                // 70000 at 65535. The tolerance of one code is needed because a product that is
                // exactly a whole number can fall to the code below.
                const double want = std::clamp(std::trunc(e), 0.0, 65535.0);
                EXPECT_NEAR(out[i].v[c], want, 1.0) << f.name << " " << perctest::str(row[i]) << " " << c;
            }
    }
    std::vector<P8> row8(4096);
    for (P8& p : row8) p = perctest::randomPx<uint8_t>(state);
    for (int dir = 0; dir < 2; ++dir)
        for (const auto& f : dir == 0 ? kFwd8u : kInv8u) {
            const double(&m)[3][3] = dir == 0 ? fwd : inv;
            // A block of copies takes the block form, a one-pixel row the tail.
            for (size_t i = 0; i < row8.size(); i += 37) {
                for (const P8& got : {perctest::blockForm(f, row8[i]), perctest::tailForm(f, row8[i])})
                    for (int c = 0; c < 3; ++c) {
                        const double e = m[c][0] * row8[i].v[0] + m[c][1] * row8[i].v[1] + m[c][2] * row8[i].v[2];
                        EXPECT_NEAR(got.v[c], std::clamp(std::floor(e), 0.0, 255.0), 1.0)
                            << f.name << " " << perctest::str(row8[i]) << " " << c;
                    }
            }
        }
}

TEST(Xyz, EveryPixelTakesItsColumnsForm) {
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    // The fixed pixels include some whose two forms differ, such as white forward (Y 255 or 254)
    // and gray 83 inverse (R 100 or 99). Without them a column converted by the wrong form could
    // go unnoticed.
    const std::vector<P8> fix8 = {{{255, 255, 255}}, {{0, 0, 0}}, {{83, 83, 83}}, {{242, 255, 255}}, {{128, 128, 128}}};
    const std::vector<P16> fix16 = {{{65535, 65535, 65535}}, {{0, 0, 0}}, {{65535, 0, 0}}, {{0, 0, 65535}}};
    const std::vector<P16s> fix16s = {{{32767, 32767, 32767}}, {{-32768, -32768, -32768}}, {{0, 0, 0}}};
    const std::vector<PF> fixF = {{{1, 1, 1}}, {{0, 0, 0}}, {{kNaN, 0.5f, 0.5f}}, {{-1, 2, 0.25f}}, {{0.950456f, 1, 1}}};
    for (const auto& f : kFwd8u) perctest::expectPlacement(f, fix8, widths);
    for (const auto& f : kInv8u) perctest::expectPlacement(f, fix8, widths);
    for (const auto& f : kFn16u) perctest::expectPlacement(f, fix16, widths);
    for (const auto& f : kFn16s) perctest::expectPlacement(f, fix16s, widths);
    for (const auto& f : kFwd32f) perctest::expectPlacement(f, fixF, widths);
    for (const auto& f : kInv32f) perctest::expectPlacement(f, fixF, vektest::sweepWidths({4, 8}, 20));
}

// A row of width 7 in 8u C3 is all tail; width 8 all block; in AC4 the
// boundary is 4; 16-bit rows of width 3 are all tail.
TEST(Xyz, BlockBoundaries) {
    const P8 white{{255, 255, 255}};
    for (const auto& f : kFwd8u) {
        const int k = f.block;
        // For a block of 8 the widths are 7, 8, 9 and 15, giving tails of 7, 0, 1 and 7 pixels.
        for (int w : {k - 1, k, k + 1, 2 * k - 1}) {
            const std::vector<P8> out = perctest::convertRow(f, std::vector<P8>(w, white));
            // w - w % k is the first tail column: at width 9 with blocks of 8, columns 0 to 7
            // expect 255 and column 8 expects 254.
            for (int x = 0; x < w; ++x) EXPECT_EQ(out[x].v[1], x < w - w % k ? 255 : 254) << f.name << " w=" << w << " x=" << x;
        }
    }
}

TEST(Xyz, FrameChecksInOrder) {
    forEveryFunction([](const auto& f) { perctest::expectFrameChecks(f); });
}

TEST(Xyz, StepsAndInPlace) {
    forEveryFunction([](const auto& f) { perctest::expectSteps(f); });
}

TEST(Xyz, RowsNearly2GiBApart) {
    // One function is taken from each table, which covers both channel counts, both directions and
    // all four sample types.
    perctest::expectFarRows(kFwd8u[0], 3);
    perctest::expectFarRows(kInv8u[1], 3);
    perctest::expectFarRows(kFn16u[1], 4);
    perctest::expectFarRows(kFn16s[2], 4);
    perctest::expectFarRows(kFwd32f[0], 6);
    perctest::expectFarRows(kInv32f[1], 6);
}

// The 8u forms are integer throughout and truncate, whatever the caller's
// rounding mode.
TEST(Xyz, FixedPointResultsIgnoreTheRoundingMode) {
    auto run = [](const auto& f, auto sample) {
        using T = decltype(sample);
        uint32_t state = 17;
        // 67 leaves a tail of 3 pixels for blocks of 8 and of 4, so both forms run under every
        // mode.
        std::vector<Px<T>> row(67);
        for (auto& p : row) p = perctest::randomPx<T>(state);
        // T(-1) wraps to 255, so this pixel is white. Its exact forward Y is a whole number, where
        // the slightest change in rounding shows.
        row[3] = Px<T>{{T(-1), T(-1), T(-1)}};
        const auto want = perctest::convertRow(f, row);
        for (int mode : {FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD}) {
            perctest::RoundingScope scope(mode);
            EXPECT_EQ(perctest::convertRow(f, row), want) << f.name << " mode " << mode;
        }
    };
    for (const auto& f : kFwd8u) run(f, uint8_t{});
    for (const auto& f : kInv8u) run(f, uint8_t{});
}

}  // namespace
