// RGB and BGR to CIE LUV: the values of each kernel's block and per-pixel
// parts, the split of a row into the two, the frame's checks, steps (16-bit
// shifted, 8u and float exact), far rows, in-place use and untouched alpha.
#include <cmath>

#include "perc_support.h"

namespace {

using perctest::Fn;
using perctest::Px;
using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;
using P16s = Px<int16_t>;
using PF = Px<float>;

// Each entry holds a name, the function, its channel count and its block size. The 8u AC4 block
// size of 1 makes blockForm and tailForm both convert a one-pixel row, so its two expected results
// must agree.
const Fn<uint8_t> k8u[] = {{"RGBToLUV_8u_C3R", vekiRGBToLUV_8u_C3R, 3, 8}, {"RGBToLUV_8u_AC4R", vekiRGBToLUV_8u_AC4R, 4, 1}};
const Fn<uint8_t> kBgr8u = {"BGRToLUV_8u_C3R", vekiBGRToLUV_8u_C3R, 3, 8};
const Fn<uint16_t> k16u[] = {{"RGBToLUV_16u_C3R", vekiRGBToLUV_16u_C3R, 3, 4},
                             {"RGBToLUV_16u_AC4R", vekiRGBToLUV_16u_AC4R, 4, 4}};
const Fn<int16_t> k16s[] = {{"RGBToLUV_16s_C3R", vekiRGBToLUV_16s_C3R, 3, 4},
                            {"RGBToLUV_16s_AC4R", vekiRGBToLUV_16s_AC4R, 4, 4}};
const Fn<float> k32f[] = {{"RGBToLUV_32f_C3R", vekiRGBToLUV_32f_C3R, 3, 8},
                          {"RGBToLUV_32f_AC4R", vekiRGBToLUV_32f_AC4R, 4, 4}};
const Fn<float> kBgr32f = {"BGRToLUV_32f_C3R", vekiBGRToLUV_32f_C3R, 3, 8};

// Exchanges channels 0 and 2. These tests apply it to inputs only, since the outputs are L, U, V
// for either input order.
template <class T>
Px<T> swap(Px<T> p) {
    return {{p.v[2], p.v[1], p.v[0]}};
}

TEST(LuvForward, Values8u) {
    for (const auto& f : k8u)
        perctest::expectKnown<uint8_t>(f, {{{{255, 255, 255}}, {{255, 97, 136}}, {{255, 97, 136}}},
                                           {{{0, 0, 0}}, {{0, 97, 136}}, {{0, 97, 136}}},
                                           {{{255, 0, 0}}, {{136, 223, 173}}, {{136, 223, 173}}},
                                           {{{0, 255, 0}}, {{224, 37, 241}}, {{224, 37, 241}}},
                                           {{{0, 0, 255}}, {{82, 90, 9}}, {{82, 90, 9}}}});
    // BGR reads the same colours with B and R exchanged.
    uint32_t state = 6;
    std::vector<P8> rgb(80), bgr(80);
    // The inner assignment stores the random pixel in rgb[i] and passes it on to swap. The 80
    // pixels are ten whole blocks of 8, so this compares block results.
    for (size_t i = 0; i < rgb.size(); ++i) bgr[i] = swap(rgb[i] = perctest::randomPx<uint8_t>(state));
    EXPECT_EQ(perctest::convertRow(kBgr8u, bgr), perctest::convertRow(k8u[0], rgb));
}

TEST(LuvForward, Values16Bit) {
    // White: L x 655.35 = 65534.996 truncates in blocks and in the 16u AC4
    // per-pixel part, and rounds to 65535 in the other per-pixel parts.
    perctest::expectKnown<uint16_t>(k16u[0], {{{{65535, 65535, 65535}}, {{65534, 24807, 35019}}, {{65535, 24807, 35019}}},
                                              {{{0, 0, 0}}, {{0, 24807, 35019}}, {{0, 24807, 35019}}}});
    perctest::expectKnown<uint16_t>(k16u[1], {{{{65535, 65535, 65535}}, {{65534, 24807, 35019}}, {{65534, 24807, 35019}}},
                                              {{{0, 0, 0}}, {{0, 24807, 35019}}, {{0, 24807, 35019}}}});
    // Per-pixel results for the full primaries, rounded: red has L 53.2406, and 53.2406 x 655.35 =
    // 34891.2 gives 34891.
    EXPECT_EQ(perctest::tailForm(k16u[0], P16{{65535, 0, 0}}), (P16{{34891, 57207, 44462}}));
    EXPECT_EQ(perctest::tailForm(k16u[0], P16{{0, 65535, 0}}), (P16{{57497, 9427, 61882}}));
    EXPECT_EQ(perctest::tailForm(k16u[0], P16{{0, 0, 65535}}), (P16{{21165, 23066, 2417}}));
    // The signed codes are the unsigned ones minus 32768: 65534 becomes 32766, 24807 becomes -7961
    // and 35019 becomes 2251.
    for (const auto& f : k16s)
        perctest::expectKnown<int16_t>(f, {{{{-32768, -32768, -32768}}, {{-32768, -7961, 2251}}, {{-32768, -7961, 2251}}},
                                           {{{32767, 32767, 32767}}, {{32766, -7961, 2251}}, {{32767, -7961, 2251}}}});
}

TEST(LuvForward, ValuesFloat) {
    for (const Fn<float>& f : {k32f[0], k32f[1], kBgr32f}) {
        // The channel order comes from the name's prefix, so an entry that takes BGR input must
        // have a name starting with BGR, or its inputs would not be swapped.
        const bool bgr = std::string(f.name).rfind("BGR", 0) == 0;
        auto check = [&](PF rgb, float l, float u, float v, float tol) {
            const PF in = bgr ? swap(rgb) : rgb;
            for (const PF& p : {perctest::blockForm(f, in), perctest::tailForm(f, in)}) {
                EXPECT_NEAR(p.v[0], l, tol) << f.name << " " << perctest::str(rgb);
                EXPECT_NEAR(p.v[1], u, tol) << f.name << " " << perctest::str(rgb);
                EXPECT_NEAR(p.v[2], v, tol) << f.name << " " << perctest::str(rgb);
            }
        };
        check({{1, 1, 1}}, 100, 0, 0, 1e-3f);
        check({{1, 0, 0}}, 53.2406f, 175.015f, 37.752f, 3e-3f);
        check({{0, 1, 0}}, 87.7351f, -83.077f, 107.393f, 3e-3f);
        check({{0, 0, 1}}, 32.2957f, -9.405f, -130.339f, 3e-3f);
        // Px compares bytes, so the signs of the zeros count: L must be +0, u and v must be -0.
        // Black reads the same in RGB and BGR, so no swap is needed.
        for (const PF& p : {perctest::blockForm(f, PF{{0, 0, 0}}), perctest::tailForm(f, PF{{0, 0, 0}})})
            EXPECT_EQ(p, (PF{{0, -0.0f, -0.0f}})) << f.name << " black";
    }
}

TEST(LuvForward, EveryPixelTakesItsColumnsForm) {
    // No expected values are listed because expectPlacement takes its references from the same
    // function, run on rows of whole blocks and on single pixels. With blocks of 8, a width of 19
    // would have to give 16 block pixels and 3 per-pixel ones.
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    const std::vector<P8> fix8 = {{{255, 255, 255}}, {{0, 0, 0}}, {{255, 0, 0}}, {{0, 77, 134}}};
    const std::vector<P16> fix16 = {{{65535, 65535, 65535}}, {{0, 0, 0}}, {{65535, 0, 0}}, {{0, 0, 1}}};
    const std::vector<P16s> fix16s = {{{-32768, -32768, -32768}}, {{32767, 32767, 32767}}, {{0, 0, 0}}};
    const std::vector<PF> fixF = {{{1, 1, 1}}, {{0, 0, 0}}, {{2, 2, 2}}, {{std::nanf(""), 0, 0}}, {{-1, 0.5f, 0}}};
    for (const auto& f : k8u) perctest::expectPlacement(f, fix8, widths);
    perctest::expectPlacement(kBgr8u, fix8, widths);
    for (const auto& f : k16u) perctest::expectPlacement(f, fix16, widths);
    for (const auto& f : k16s) perctest::expectPlacement(f, fix16s, widths);
    for (const auto& f : k32f) perctest::expectPlacement(f, fixF, widths);
    perctest::expectPlacement(kBgr32f, fixF, widths);
}

TEST(LuvForward, FrameChecksStepsAndFarRows) {
    for (const auto& f : k8u) {
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);  // byte steps: the 8u step rule
    }
    perctest::expectFrameChecks(kBgr8u);
    for (const auto& f : k16u) {
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);  // 1001 bytes act as 1000, -3 as -4
    }
    for (const auto& f : k16s) {
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    }
    // expectSteps does not fit these functions: it adds 3 bytes to a float step and expects the
    // rows to stay where they were.
    for (const Fn<float>& f : {k32f[0], k32f[1], kBgr32f}) {
        perctest::expectFrameChecks(f);
        // Float steps are added exactly: a row may start at an odd address.
        const int w = 19, h = 3;
        uint32_t state = 12;
        std::vector<std::vector<PF>> in(h, std::vector<PF>(w));
        for (auto& row : in)
            for (auto& p : row) p = perctest::randomPx<float>(state);
        const ptrdiff_t rb = ptrdiff_t(sizeof(float)) * f.nch * w;
        // With C3, rb is 228, so the steps are 231 and 229. A kernel that cut them to multiples of
        // 4 would use 228 for both and miss rows 1 and 2.
        vektest::GuardedImage src(rb, h, rb + 3, 64, 1), dst(rb, h, rb + 1, 64, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memcpy(src.row(y) + sizeof(float) * f.nch * x, in[y][x].v, sizeof(PF));
        ASSERT_EQ(f.fn(reinterpret_cast<const float*>(src.data()), src.step(), reinterpret_cast<float*>(dst.data()),
                       dst.step(), {w, h}),
                  vekStatusOk);
        EXPECT_EQ(perctest::untouchedOf<float>(dst, f.nch), "") << f.name;
        for (int y = 0; y < h; ++y) {
            const std::vector<PF> want = perctest::convertRow(f, in[y]);
            for (int x = 0; x < w; ++x) {
                PF got;
                std::memcpy(got.v, dst.row(y) + sizeof(float) * f.nch * x, sizeof got.v);
                EXPECT_EQ(got, want[x]) << f.name << " odd step (" << x << "," << y << ")";
            }
        }
    }
    // The row counts are the smallest whose last offset, counted in samples, passes a signed
    // 32-bit integer. The step is 2147483584 bytes: two steps of bytes, three of 16-bit samples
    // (3221225376) or five of floats (2684354480) exceed 2147483647, while one step fewer fits.
    perctest::expectFarRows(k8u[0], 3);
    perctest::expectFarRows(k16u[1], 4);
    perctest::expectFarRows(k16s[0], 4);
    perctest::expectFarRows(k32f[0], 6);
    perctest::expectFarRows(k32f[1], 6);
}

// Every 8u colour through the C3 blocks and per-pixel part: within one code.
TEST(LuvForward, Every8uColourBlocksWithinOneOfPixels) {
    // A stride of 997 tests 16827 colours instead of 2^24. It is odd, so the low byte, which
    // packColours puts in red, still takes all 256 values.
    const int stride = vektest::fullSweeps() ? 1 : 997;
    const int total = (1 << 24) / stride;
    constexpr int kChunk = 1 << 15;
    std::vector<uint8_t> src, blk, one;
    int bad = 0;
    for (int first = 0; first < total && bad < 10; first += kChunk) {
        const int n = std::min(kChunk, total - first);
        // m is n rounded up to a multiple of 8 by repeating the last colour, so the rows of 8
        // below are full; the comparison stops at the n real pixels.
        const int m = perctest::packColours(src, first, n, stride, 3);
        blk.resize(src.size()), one.resize(src.size());
        // The same packed bytes are read in two shapes: rows of 8 pixels (24 bytes) form one block
        // each, and rows of one pixel (3 bytes) go to the per-pixel part. Index i is therefore the
        // same colour in both outputs.
        ASSERT_EQ(vekiRGBToLUV_8u_C3R(src.data(), 24, blk.data(), 24, {8, m / 8}), 0);
        ASSERT_EQ(vekiRGBToLUV_8u_C3R(src.data(), 3, one.data(), 3, {1, m}), 0);
        for (int i = 0; i < n && bad < 10; ++i) {
            const uint8_t* s = &src[size_t(i) * 3];
            const uint8_t* b = &blk[size_t(i) * 3];
            const uint8_t* o = &one[size_t(i) * 3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) ok = ok && std::abs(b[k] - o[k]) <= 1;
            if (!ok && bad++ < 10)
                ADD_FAILURE() << "(" << +s[0] << "," << +s[1] << "," << +s[2] << "): block (" << +b[0] << "," << +b[1]
                              << "," << +b[2] << ") pixel (" << +o[0] << "," << +o[1] << "," << +o[2] << ")";
        }
    }
}

}  // namespace
