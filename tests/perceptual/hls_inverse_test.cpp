// HLS to RGB and BGR: the values of each form, S = 0 giving the L sample
// exactly, the round trip through the forward forms, the split of a row
// into block and rest, the BGR layouts and alpha, the check orders, steps,
// far rows, in-place use and untouched bytes.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "bgr_operand.h"
#include "perc_support.h"

namespace {

using perctest::BgrFn;
using perctest::Fn;
using perctest::Layout;
using perctest::Nulls;
using perctest::Operand;
using perctest::Px;
using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;
using P16s = Px<int16_t>;
using PF = Px<float>;

// Unlike the forward direction, AC4R has blocks of eight here just as C3R has, so both 8u layouts
// share one table of expected values.
const Fn<uint8_t> kRgb8u[] = {{"HLSToRGB_8u_C3R", vekiHLSToRGB_8u_C3R, 3, 8},
                              {"HLSToRGB_8u_AC4R", vekiHLSToRGB_8u_AC4R, 4, 8}};
const Fn<uint16_t> kRgb16u[] = {{"HLSToRGB_16u_C3R", vekiHLSToRGB_16u_C3R, 3, 4},
                                {"HLSToRGB_16u_AC4R", vekiHLSToRGB_16u_AC4R, 4, 4}};
const Fn<int16_t> kRgb16s[] = {{"HLSToRGB_16s_C3R", vekiHLSToRGB_16s_C3R, 3, 4},
                               {"HLSToRGB_16s_AC4R", vekiHLSToRGB_16s_AC4R, 4, 4}};
// The 32f functions do have blocks of four here, so the value tests below ask for both the block
// and the tail form.
const Fn<float> kRgb32f[] = {{"HLSToRGB_32f_C3R", vekiHLSToRGB_32f_C3R, 3, 4},
                             {"HLSToRGB_32f_AC4R", vekiHLSToRGB_32f_AC4R, 4, 4}};

// Each entry has a block of four, copies alpha whenever its destination has four channels, and has
// the last flag false, meaning that the steps are tested before the size.
const BgrFn kBgr[] = {
    {"HLSToBGR_8u_AC4P4R", perctest::wrapBgr(vekiHLSToBGR_8u_AC4P4R), Layout::C4, Layout::P4, 4, true, false},
    {"HLSToBGR_8u_AP4C4R", perctest::wrapBgr(vekiHLSToBGR_8u_AP4C4R), Layout::P4, Layout::C4, 4, true, false},
    {"HLSToBGR_8u_AP4R", perctest::wrapBgr(vekiHLSToBGR_8u_AP4R), Layout::P4, Layout::P4, 4, true, false},
    {"HLSToBGR_8u_C3P3R", perctest::wrapBgr(vekiHLSToBGR_8u_C3P3R), Layout::C3, Layout::P3, 4, false, false},
    {"HLSToBGR_8u_P3C3R", perctest::wrapBgr(vekiHLSToBGR_8u_P3C3R), Layout::P3, Layout::C3, 4, false, false},
    {"HLSToBGR_8u_P3R", perctest::wrapBgr(vekiHLSToBGR_8u_P3R), Layout::P3, Layout::P3, 4, false, false},
};

// --- RGB functions ---------------------------------------------------------------------

TEST(HlsInverse, Rgb8uBlocksRoundAndTheRestTruncates) {
    // A row of 9 (0, 255, 128): pixels 0..7 round to white, pixel 8
    // truncates R to 254.
    for (const auto& f : kRgb8u) {
        const std::vector<P8> out = perctest::convertRow(f, std::vector<P8>(9, P8{{0, 255, 128}}));
        for (int x = 0; x < 8; ++x) EXPECT_EQ(out[x], (P8{{255, 255, 255}})) << f.name << " x=" << x;
        EXPECT_EQ(out[8], (P8{{254, 255, 255}})) << f.name;
        // With L = 0 both m1 and m2 are 0, so the result is black whatever S is. The hues 0, 85
        // and 170 are thirds of 255 and put the large value into R, G and B in turn; 255 is a full
        // turn and repeats red.
        perctest::expectKnown<uint8_t>(f, {{{0, 0, 200}, {0, 0, 0}, {0, 0, 0}},
                                           // L just above one half: m1 = 1/255, and the
                                           // truncating rest gives m2 one below 255.
                                           {{0, 128, 255}, {255, 1, 1}, {254, 1, 1}},
                                           {{255, 128, 255}, {255, 1, 1}, {254, 1, 1}},
                                           {{85, 128, 255}, {1, 255, 1}, {1, 254, 1}},
                                           {{170, 128, 255}, {1, 1, 255}, {1, 1, 254}}});
    }
}

TEST(HlsInverse, Rgb16BitValues) {
    // L = 32768 is just above half of 65535, which makes m1 = 1/65535 and so a sample of 1. Here
    // the truncating tail still reaches 65535, so the two columns agree. 21845 is a third of the
    // scale and gives green.
    for (const auto& f : kRgb16u)
        perctest::expectKnown<uint16_t>(f, {{{0, 0, 40000}, {0, 0, 0}, {0, 0, 0}},
                                            {{0, 32768, 65535}, {65535, 1, 1}, {65535, 1, 1}},
                                            {{65535, 32768, 65535}, {65535, 1, 1}, {65535, 1, 1}},
                                            {{21845, 32768, 65535}, {1, 65535, 1}, {1, 65535, 1}}});
    // The same colours shifted down by 32768: L = 0 stands for 32768, S = 32767 is full
    // saturation, and a channel at -32767 is the sample 1.
    for (const auto& f : kRgb16s)
        perctest::expectKnown<int16_t>(f, {{{-32768, -32768, 7000}, {-32768, -32768, -32768}, {-32768, -32768, -32768}},
                                           {{-32768, 0, 32767}, {32767, -32767, -32767}, {32767, -32767, -32767}},
                                           {{32767, 0, 32767}, {32767, -32767, -32767}, {32767, -32767, -32767}}});
}

TEST(HlsInverse, Float32Values) {
    for (const auto& f : kRgb32f) {
        // Hue 0 and hue 1 are the same point of the circle, so the block and the tail must give
        // exact red for both.
        for (const PF& p : {perctest::blockForm(f, PF{{0, 0.5f, 1}}), perctest::tailForm(f, PF{{0, 0.5f, 1}}),
                            perctest::blockForm(f, PF{{1, 0.5f, 1}}), perctest::tailForm(f, PF{{1, 0.5f, 1}})})
            EXPECT_EQ(p, (PF{{1, 0, 0}})) << f.name;
        // Nothing is clamped: S above 1 gives values outside [0, 1].
        EXPECT_GT(perctest::tailForm(f, PF{{0, 0.75f, 2}}).v[0], 1.0f) << f.name;   // m2 = 1.25
        EXPECT_LT(perctest::blockForm(f, PF{{0, 0.25f, 2}}).v[1], 0.0f) << f.name;  // m1 = -0.25
        // A NaN hue gives m1 in every channel.
        const PF n = perctest::tailForm(f, PF{{std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f}});
        // The channels are compared with each other first, because they must be the same float.
        // The value follows from m2 = 0.5 * 1.5 = 0.75 and m1 = 2 * 0.5 - 0.75 = 0.25.
        EXPECT_EQ(n.v[0], n.v[1]);
        EXPECT_EQ(n.v[1], n.v[2]);
        EXPECT_NEAR(n.v[0], 0.25f, 1e-7f) << f.name;
    }
}

// S = 0 writes the L sample in every form, whatever H.
TEST(HlsInverse, ZeroSaturationCopiesLightness) {
    // With S = 0 both m1 and m2 equal L, so the hue must have no influence. All 256 levels are
    // tried because a truncating form would lose a code wherever scaling down and up again fell
    // short of the integer.
    for (int h : {0, 77, 255})
        for (int l = 0; l < 256; ++l) {
            const P8 in{{uint8_t(h), uint8_t(l), 0}}, want{{uint8_t(l), uint8_t(l), uint8_t(l)}};
            for (const auto& f : kRgb8u) {
                EXPECT_EQ(perctest::blockForm(f, in), want) << f.name << " l=" << l;
                EXPECT_EQ(perctest::tailForm(f, in), want) << f.name << " l=" << l;
            }
        }
    // A step of 97 samples 676 of the 65536 levels, from 0 to 65475, and takes in both odd and
    // even ones.
    for (int l = 0; l < 65536; l += 97) {
        const P16 in{{1234, uint16_t(l), 0}}, want{{uint16_t(l), uint16_t(l), uint16_t(l)}};
        // The signed input is the same level less 32768, and its zero saturation is -32768. An S
        // of 0 would be about half saturation in this depth.
        const P16s ins{{1234, int16_t(l - 32768), -32768}}, wants{{int16_t(l - 32768), int16_t(l - 32768), int16_t(l - 32768)}};
        // The index picks C3R and then AC4R from both tables, which have the same order.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(perctest::blockForm(kRgb16u[k], in), want) << kRgb16u[k].name << " l=" << l;
            EXPECT_EQ(perctest::tailForm(kRgb16u[k], in), want) << kRgb16u[k].name << " l=" << l;
            EXPECT_EQ(perctest::blockForm(kRgb16s[k], ins), wants) << kRgb16s[k].name << " l=" << l;
            EXPECT_EQ(perctest::tailForm(kRgb16s[k], ins), wants) << kRgb16s[k].name << " l=" << l;
        }
    }
    for (const auto& f : kRgb32f)
        for (float l : {0.0f, 0.1f, 0.5f, 0.7f, 1.0f, 1.5f}) {
            EXPECT_EQ(perctest::blockForm(f, PF{{0.3f, l, 0}}), (PF{{l, l, l}})) << f.name;
            EXPECT_EQ(perctest::tailForm(f, PF{{0.3f, l, 0}}), (PF{{l, l, l}})) << f.name;
        }
}

// RGB to HLS and back comes home within a few codes (8u, 16u) or a few
// units of the last place (32f), through every form.
TEST(HlsInverse, RoundTripThroughTheForwardForms) {
    uint32_t state = 4;
    // The vectors are handed over as one row of 512 * 3 bytes, which requires a pixel to be three
    // packed samples with no padding.
    std::vector<P8> rgb8(512), hls8(512);
    for (P8& p : rgb8) p = perctest::randomPx<uint8_t>(state);
    // 512 is a multiple of eight, so the HLS source comes wholly from the rounding block form of
    // C3R. What varies below is the inverse form.
    ASSERT_EQ(vekiRGBToHLS_8u_C3R(rgb8[0].v, 512 * 3, hls8[0].v, 512 * 3, {512, 1}), 0);
    for (const auto& f : kRgb8u)
        for (int w : {8, 7}) {  // blocks, then the rest
            std::vector<P8> back(hls8.begin(), hls8.begin() + w * (512 / w));
            // The row is converted in pieces of w pixels. Pieces of 7 never fill a block, so they
            // stay in the truncating form; 73 of them cover 511 pixels and the last one is left
            // out.
            for (int i = 0; i + w <= 512; i += w) {
                const std::vector<P8> out = perctest::convertRow(f, std::vector<P8>(hls8.begin() + i, hls8.begin() + i + w));
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(out[x].v[c], rgb8[i + x].v[c], 4) << f.name << " " << perctest::str(rgb8[i + x]);
            }
        }
    std::vector<PF> rgbf(256), hlsf(256);
    for (PF& p : rgbf) {
        p = perctest::randomPx<float>(state);
        // The samples are brought into [0, 1], the nominal range of the 32f forms, where an
        // absolute tolerance of 2e-6 amounts to a few units in the last place near 1.
        for (float& v : p.v) v = std::clamp(v, 0.0f, 1.0f);
    }
    // The step is in bytes: 256 pixels of three 4-byte floats.
    ASSERT_EQ(vekiRGBToHLS_32f_C3R(rgbf[0].v, 256 * 12, hlsf[0].v, 256 * 12, {256, 1}), 0);
    for (const auto& f : kRgb32f)
        for (int w : {4, 3}) {
            for (int i = 0; i + w <= 256; i += w) {
                const std::vector<PF> out = perctest::convertRow(f, std::vector<PF>(hlsf.begin() + i, hlsf.begin() + i + w));
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[x].v[c], rgbf[i + x].v[c], 2e-6f) << f.name;
            }
        }
}

TEST(HlsInverse, RgbEveryPixelTakesItsColumnsForm) {
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    // The first colour tells the forms apart, with R 255 in a block and 254 after it. The others
    // cover zero saturation, the top of all three scales and an ordinary colour.
    const std::vector<P8> fix8 = {{{0, 255, 128}}, {{0, 128, 0}}, {{255, 255, 255}}, {{43, 127, 200}}};
    const std::vector<P16> fix16 = {{{65535, 32768, 65535}}, {{0, 65535, 1}}, {{10000, 10, 0}}};
    const std::vector<P16s> fix16s = {{{32767, 0, 32767}}, {{-32768, -32768, -32768}}, {{0, 32767, -32767}}};
    // The NaN hue and the last colour, which is out of range in all three samples, must give the
    // same result in block and tail columns.
    const std::vector<PF> fixF = {{{0, 0.5f, 1}}, {{std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f}},
                                  {{1.0f / 6, 0.75f, 0.5f}}, {{2, -1, 3}}};
    for (const auto& f : kRgb8u) perctest::expectPlacement(f, fix8, widths);
    for (const auto& f : kRgb16u) perctest::expectPlacement(f, fix16, widths);
    for (const auto& f : kRgb16s) perctest::expectPlacement(f, fix16s, widths);
    // The 32f forms have blocks here, so they get the same widths as the integer depths.
    for (const auto& f : kRgb32f) perctest::expectPlacement(f, fixF, widths);
}

// The 8u block forms at both sides of every break of the hue circle where
// a channel changes piece (and where a rounding mode may put an angle just
// above or below 0): every L and S, in each rounding mode, held to the same
// bytes in every build.  Rows of 256 pixels, L along the row, all in blocks.
TEST(HlsInverse, Rgb8uAndBgrBlocksAtTheHueBreaks) {
    // Sixths of a turn fall at 42.5, 85, 127.5, 170 and 212.5 on the 255 scale. The codes around
    // each are listed, together with both ends of the circle.
    const int hues[] = {0, 1, 42, 43, 44, 84, 85, 86, 127, 128, 129, 169, 170, 171, 212, 213, 214, 254, 255};
    // Each of the 19 hues gets 256 rows, one for each S, so the image is 256 by 4864. The width is
    // a multiple of eight and of four, which leaves no tail pixel for the RGB or the BGR function.
    const int w = 256, h = int(std::size(hues)) * 256;
    std::vector<uint8_t> src(size_t(w) * h * 4), planes(size_t(w) * h * 3), out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &src[(size_t(y) * w + x) * 4];
            // The hue changes every 256 rows, L is the column and S is the low byte of the row
            // number. The fourth byte varies as well, so an AC4 form that let alpha into a colour
            // would alter the digest.
            p[0] = uint8_t(hues[y / 256]), p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = uint8_t(x ^ y);
        }
    auto digest = [](const std::vector<uint8_t>& v, uint64_t d) {
        // Each byte is mixed in by XOR and then a multiplication that wraps at 64 bits, so the
        // digest depends on the order of the bytes as well as on their values.
        for (uint8_t b : v) d = (d ^ b) * 1099511628211ull;
        return d;
    };
    struct Mode {
        int mode;
        const char* name;
        uint64_t want;
    };
    // The digests for toward zero and downward are equal, so these two modes must produce
    // identical bytes over the whole image.
    const Mode modes[] = {{FE_TONEAREST, "nearest", 0xce13603463d5f77au},
                          {FE_TOWARDZERO, "toward zero", 0x8d179c740cf3f7acu},
                          {FE_UPWARD, "upward", 0xabe35a211a2adb12u},
                          {FE_DOWNWARD, "downward", 0x8d179c740cf3f7acu}};
    // Setting the variable only adds a printout of the digests obtained; the comparison with the
    // wanted values is still made.
    const bool printing = std::getenv("VEK_PRINT_DIGESTS") != nullptr;
    for (const Mode& m : modes) {
        uint64_t d = 1469598103934665603ull;
        // Declared inside the loop, the scope ends with each pass, so one mode does not run on
        // into the next. The functions called below must work under the mode it sets.
        perctest::RoundingScope scope(m.mode);
        for (const auto& f : kRgb8u) {
            std::vector<uint8_t> in(size_t(w) * h * size_t(f.nch));
            // Copies three or four bytes per pixel from the shared four-byte image, so C3R and
            // AC4R see the same colours and alpha is dropped for C3R.
            for (size_t i = 0; i < size_t(w) * h; ++i) std::memcpy(&in[i * size_t(f.nch)], &src[i * 4], size_t(f.nch));
            // The whole buffer goes into the digest, including the last quarter that a C3 image
            // does not reach. The fill makes those bytes the same on each run, and a stray write
            // there changes the digest.
            std::fill(out.begin(), out.end(), 0x5A);
            ASSERT_EQ(f.fn(in.data(), w * f.nch, out.data(), w * f.nch, {w, h}), vekStatusOk) << f.name;
            // The digest is carried on from function to function, so the table order is part of
            // the wanted value. Reordering or adding an entry changes all four constants.
            d = digest(out, d);
        }
        // The planes lie end to end with no gap, each w * h bytes with a step of w. The region
        // covers them completely, so no fill is needed before the digest.
        uint8_t* p[3] = {planes.data(), planes.data() + size_t(w) * h, planes.data() + 2 * size_t(w) * h};
        std::vector<uint8_t> in3(size_t(w) * h * 3);
        for (size_t i = 0; i < size_t(w) * h; ++i) std::memcpy(&in3[i * 3], &src[i * 4], 3);
        ASSERT_EQ(vekiHLSToBGR_8u_C3P3R(in3.data(), w * 3, p, w, {w, h}), vekStatusOk);
        d = digest(planes, d);
        // The line is printed before the comparison, so the value appears even when it differs,
        // written as a literal in the notation of the table above.
        if (printing) std::printf("%s 0x%016" PRIx64 "u\n", m.name, d);
        EXPECT_EQ(d, m.want) << m.name;
    }
}

TEST(HlsInverse, RgbFrameChecksStepsAndFarRows) {
    auto each = [](const auto& f) {
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    };
    for (const auto& f : kRgb8u) each(f);
    for (const auto& f : kRgb16u) each(f);
    for (const auto& f : kRgb16s) each(f);
    for (const auto& f : kRgb32f) each(f);
    // The layouts are AC4R, C3R, AC4R and C3R by depth, the reverse of the choice in the forward
    // test.
    perctest::expectFarRows(kRgb8u[1], 3);
    perctest::expectFarRows(kRgb16u[0], 4);
    perctest::expectFarRows(kRgb16s[1], 4);
    perctest::expectFarRows(kRgb32f[0], 6);
}

// --- BGR functions ---------------------------------------------------------------------

using perctest::BgrRun;
using perctest::runBgr;
P8 bgrAt(BgrRun& r, int y, int x) { return perctest::pixelAt(r, y, x); }
// Since each entry has a block width of four, a row of four always gives the block form and a row
// of one the other.
P8 bgrBlock(const BgrFn& f, P8 p) { return perctest::firstOfRow(f, p, 4); }
P8 bgrRest(const BgrFn& f, P8 p) { return perctest::firstOfRow(f, p, 1); }

TEST(HlsInverse, BgrValues) {
    for (const BgrFn& f : kBgr) {
        // A row of 5 (0, 255, 10): the block truncates B and G to 254, the
        // fifth pixel is white.
        BgrRun r = runBgr(f, {std::vector<P8>(5, P8{{0, 255, 10}})});
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bgrAt(r, 0, x), (P8{{254, 254, 255}})) << f.name << " x=" << x;
        EXPECT_EQ(bgrAt(r, 0, 4), (P8{{255, 255, 255}})) << f.name;
        // 127 and 128 lie on either side of one half, where the formula for m2 changes; the others
        // are the ends of the range, their neighbours and a middle level.
        for (int l : {0, 1, 100, 127, 128, 254, 255}) {
            const P8 in{{200, uint8_t(l), 0}}, want{{uint8_t(l), uint8_t(l), uint8_t(l)}};
            EXPECT_EQ(bgrBlock(f, in), want) << f.name << " l=" << l;
            EXPECT_EQ(bgrRest(f, in), want) << f.name << " l=" << l;
        }
        // The result is in B, G, R order: the same red, truncated to 254, that the 8u RGB tail
        // gives as (254, 1, 1).
        EXPECT_EQ(bgrRest(f, P8{{0, 128, 255}}), (P8{{1, 1, 254}})) << f.name;
        // Black must come out even at full saturation, since L = 0 makes both m1 and m2 zero.
        EXPECT_EQ(bgrRest(f, P8{{170, 0, 255}}), (P8{{0, 0, 0}})) << f.name;
    }
}

TEST(HlsInverse, BgrLayoutsPlacementAndAlpha) {
    uint32_t state = 22;
    // The first fixture gives B and G of 254 in a block and 255 after it, so a pixel converted in
    // the wrong form cannot pass unnoticed.
    const std::vector<P8> fixtures = {{{0, 255, 10}}, {{0, 128, 0}}, {{255, 128, 255}}, {{60, 200, 100}}};
    for (const BgrFn& f : kBgr)
        for (int h = 1; h <= 3; ++h)
            for (int w : vektest::sweepWidths({4, 8, 16}, 40)) {
                std::vector<std::vector<P8>> in(h, std::vector<P8>(w));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        in[y][x] = x % 3 == 1 ? fixtures[size_t(x + y) % fixtures.size()] : perctest::randomPx<uint8_t>(state);
                BgrRun r = runBgr(f, in, uint32_t(w * 5 + h));
                ASSERT_EQ(r.status, vekStatusOk) << f.name;
                // No entry leaves a destination alpha unwritten, so the flag is false for all of
                // them.
                ASSERT_EQ(r.dst.untouched(false), "") << f.name << " " << w << "x" << h;
                ASSERT_EQ(r.src.untouched(false), "") << f.name << " wrote its source";
                // No entry needs an exception here: with w = 10, columns 0 to 7 are block pixels
                // and 8 and 9 are the rest.
                const int nb = w - w % 4;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const P8 want = x < nb ? bgrBlock(f, in[y][x]) : bgrRest(f, in[y][x]);
                        ASSERT_EQ(bgrAt(r, y, x), want) << f.name << " " << w << "x" << h << " (" << x << "," << y << ")";
                        if (f.copiesAlpha) {
                            // Alpha is compared with the source at the same position, which also
                            // catches one taken from a neighbouring pixel or row.
                            ASSERT_EQ(r.dst.at(3, y, x), r.src.at(3, y, x)) << f.name << " alpha";
                        }
                    }
            }
}

TEST(HlsInverse, BgrCheckOrder) {
    for (const BgrFn& f : kBgr) {
        Operand s(f.src, 4, 2, 1), d(f.dst, 4, 2, 2);
        const int ss = s.step(), ds = d.step();
        auto call = [&](int32_t a, int32_t b, vekiRoiSize r, Nulls n) { return f.call(s, a, d, b, r, n); };
        const std::string n = f.name;
        // The case with width 0 and a negative step is the one that fixes the order of step and
        // size. It expects the step status for each entry, with no exception for a size-first
        // function.
        std::vector<vektest::CheckCase> cases = {
            {n + ": null pSrc, width 0", vekStatusNullPointer, [&] { return call(ss, ds, {0, 2}, Nulls::Src); }},
            {n + ": null pDst, step 0", vekStatusNullPointer, [&] { return call(0, ds, {4, 2}, Nulls::Dst); }},
            {n + ": srcStep 0", vekStatusBadStep, [&] { return call(0, ds, {4, 2}, Nulls::None); }},
            {n + ": dstStep -1", vekStatusBadStep, [&] { return call(ss, -1, {4, 2}, Nulls::None); }},
            {n + ": width 0, negative step", vekStatusBadStep, [&] { return call(-ss, ds, {0, 2}, Nulls::None); }},
            {n + ": width 0", vekStatusBadSize, [&] { return call(ss, ds, {0, 2}, Nulls::None); }},
            {n + ": height 0", vekStatusBadSize, [&] { return call(ss, ds, {4, 0}, Nulls::None); }},
        };
        // A null plane has to win over two zero steps and a zero width, so the planes must be
        // examined before anything else is tested.
        if (perctest::isPlanar(f.src))
            cases.push_back({n + ": null source plane, step 0", vekStatusNullPointer,
                             [&] { return call(0, 0, {0, 2}, Nulls::SrcPlane); }});
        if (perctest::isPlanar(f.dst))
            cases.push_back({n + ": null destination plane, step 0", vekStatusNullPointer,
                             [&] { return call(0, 0, {0, 2}, Nulls::DstPlane); }});
        vektest::runChecks(cases);
        // Looked at once after the whole list, as the cases all write to the same operand if they
        // write at all.
        EXPECT_EQ(d.untouched(false), "") << n << " wrote on a failed check";
    }
}

}  // namespace
