// The values the definitions of each method give: level boundaries, the
// worked examples, the points where two forms of one method differ, the
// saturation of out-of-range samples and of levels above the range.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "rb_support.h"
#include "reference.h"

namespace {

using namespace rbtest;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Reduces a tightly packed image (width x height pixels of the layout) and
// returns the destination; the destination starts as `fill` in every sample.
template <class P>
std::vector<typename P::Dst> reduce(const P& pr, int layout, const std::vector<typename P::Src>& src, int width,
                                    int height, int noise, int kind, int levels,
                                    typename P::Dst fill = typename P::Dst(0x55)) {
    using S = typename P::Src;
    using D = typename P::Dst;
    // The image is tightly packed and its size in samples must match exactly; a wrong size is
    // reported here as a failed expectation, not left to show up as odd pixels later.
    const int spp = samplesPerPixel(layout);
    EXPECT_EQ(src.size(), size_t(width) * height * spp);
    // The fill makes samples that a reduction leaves alone visible: AC4 tests look for 0x55, or a
    // fill of their own, in the alpha position.
    std::vector<D> dst(src.size(), fill);
    WorkBuffer buf(bufferSize(width, noise, kind), 13);
    // Steps are in bytes, so the sample count of a row is multiplied by the sample size,
    // separately for source and destination because their types can differ, as in 16u to 8u.
    EXPECT_EQ(pr.fn[layout](src.data(), int(width * spp * sizeof(S)), dst.data(), int(width * spp * sizeof(D)),
                            {width, height}, noise, kind, levels, buf.data()),
              vekStatusOk)
        << pr.name << " " << layoutName(layout);
    return dst;
}
template <class P>
typename P::Dst reduceOne(const P& pr, typename P::Src s, int noise, int kind, int levels) {
    // A 1 x 1 C1 image sits at matrix entry (0, 0) and has no neighbors to take error from, so the
    // result depends on the sample and the parameters alone.
    return reduce(pr, C1, {s}, 1, 1, noise, kind, levels)[0];
}

// --- no dithering --------------------------------------------------------------------
TEST(NoDither, LevelBoundaries) {
    // With two levels the 16-bit range splits into equal halves: 0 to 32767 give 0, 32768 to 65535
    // give 255. The signed type splits at 0, the same place after a shift by 32768.
    for (int v : {0, 32767}) EXPECT_EQ(reduceOne(k16u8u, uint16_t(v), 0, 0, 2), 0) << v;
    for (int v : {32768, 65535}) EXPECT_EQ(reduceOne(k16u8u, uint16_t(v), 0, 0, 2), 255) << v;
    for (int v : {-32768, -1}) EXPECT_EQ(reduceOne(k16s8u, int16_t(v), 0, 0, 2), 0) << v;
    for (int v : {0, 32767}) EXPECT_EQ(reduceOne(k16s8u, int16_t(v), 0, 0, 2), 255) << v;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(reduceOne(k8u, uint8_t(v), 0, 0, 2), v < 128 ? 0 : 255) << v;
        EXPECT_EQ(reduceOne(k8u, uint8_t(v), 0, 0, 256), v) << v;
    }
    // For floats the midpoint itself belongs to the lower level; the next representable value
    // above 0.5 is the first to give 255.
    EXPECT_EQ(reduceOne(k32f8u, 0.5f, 0, 0, 2), 0);
    EXPECT_EQ(reduceOne(k32f8u, std::nextafter(0.5f, 1.0f), 0, 0, 2), 255);
    // L = 41: the top input falls one short.
    EXPECT_EQ(reduceOne(k16u8u, uint16_t(65535), 0, 0, 42), 254);
    EXPECT_EQ(reduceOne(k8u, uint8_t(255), 0, 0, 42), 254);
}

TEST(NoDither, SixteenBitIdentityFallsShortAt512Inputs) {
    std::vector<uint16_t> src(65536);
    for (int i = 0; i < 65536; ++i) src[i] = uint16_t(i);
    // With 65536 levels each 16-bit value is its own level, so an exact computation would return
    // the input. The single row puts i at index i, which lets the loop compare output and index
    // directly.
    const auto out = reduce(k16u, C1, src, 65536, 1, 0, 0, 65536);
    int lower = 0, first = -1;
    for (int i = 0; i < 65536; ++i) {
        // A result may be the input or one less. Anything else stops the test at once, since the
        // counts below would mean nothing.
        ASSERT_TRUE(out[i] == i || out[i] == i - 1) << i;
        if (out[i] != i) {
            ++lower;
            if (first < 0) first = i;
        }
    }
    EXPECT_EQ(lower, 512);
    // The first short value is pinned along with the count, so a different rounding that happens
    // to miss equally often is still likely to be noticed.
    EXPECT_EQ(first, 257);
    EXPECT_EQ(out[257], 256);
}

TEST(NoDither, FusedAndStepwiseForms) {
    // A 16s8u row of five: four fused samples, the fifth stepwise.
    const auto out = reduce(k16s8u, C1, std::vector<int16_t>(5, 32700), 5, 1, 0, 0, 208);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 255, 254}));
    // In AC4 every color sample takes the fused form, and alpha is kept.
    const auto ac4 = reduce(k16s8u, AC4, std::vector<int16_t>(8, 32700), 2, 1, 0, 0, 208);
    EXPECT_EQ(ac4, (std::vector<uint8_t>{255, 255, 255, 0x55, 255, 255, 255, 0x55}));
    // C3 rows count samples: 3 x 3 = 9, the last one stepwise.
    const auto c3 = reduce(k16s8u, C3, std::vector<int16_t>(9, 32700), 3, 1, 0, 0, 208);
    EXPECT_EQ(c3.back(), 254);
    EXPECT_EQ(c3[7], 255);
    // Noise is ignored.
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = uint8_t(i);
    EXPECT_EQ(reduce(k8u, C1, ramp, 256, 1, 50, 0, 7), reduce(k8u, C1, ramp, 256, 1, 0, 0, 7));
}

// --- Floyd-Steinberg -------------------------------------------------------------------
TEST(FloydSteinberg, SinglePixels) {
    EXPECT_EQ(reduceOne(k8u, uint8_t(127), 0, 1, 2), 0);
    EXPECT_EQ(reduceOne(k8u, uint8_t(128), 0, 1, 2), 255);
    // With three levels, 0.25 and 0.75 lie halfway between neighboring levels and both take the
    // lower one. The middle level is 127.5 and is stored as 128 here, while the three-row kinds
    // below store 127.
    EXPECT_EQ(reduceOne(k32f8u, 0.25f, 0, 1, 3), 0);
    EXPECT_EQ(reduceOne(k32f8u, 0.75f, 0, 1, 3), 128);
    for (float v : {1.0f, 5.0f, kInf}) EXPECT_EQ(reduceOne(k32f8u, v, 0, 1, 3), 255) << v;
    // Values at or below the bottom, a NaN among them, give the bottom code, and so does the tiny
    // positive 2^-24, which is far nearer to level 0 than to 0.5.
    for (float v : {0x1p-24f, 0.0f, -1.0f, -kInf, kNaN}) EXPECT_EQ(reduceOne(k32f8u, v, 0, 1, 3), 0) << v;
    EXPECT_EQ(reduceOne(k16s, int16_t(-32768), 0, 1, 5), -32768);
    EXPECT_EQ(reduceOne(k16s, int16_t(32767), 0, 1, 5), 32767);
    EXPECT_EQ(reduceOne(k16s8u, int16_t(-32768), 0, 1, 5), 0);
    EXPECT_EQ(reduceOne(k16s8u, int16_t(32767), 0, 1, 5), 255);
    // 65535 / 255 = 257, so k * 257 is the 16-bit value that corresponds exactly to byte k.
    // Reduced to 256 levels it has to come back as k; the signed case is the same value minus
    // 32768.
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(reduceOne(k16u8u, uint16_t(k * 257), 0, 1, 256), k);
        EXPECT_EQ(reduceOne(k16s8u, int16_t(k * 257 - 32768), 0, 1, 256), k);
    }
}

TEST(FloydSteinberg, ErrorsCarryFromChannelToChannel) {
    // Were the channels independent, each 128 would give 255 as the single pixel above does. Here
    // the first leaves an error of 128 - 255 = -127, and 7/16 of it pulls the second down to about
    // 72, which gives 0; that error in turn lifts the third to about 160.
    EXPECT_EQ(reduce(k8u, C3, {128, 128, 128}, 1, 1, 0, 1, 2), (std::vector<uint8_t>{255, 0, 255}));
    // AC4: the same three, alpha untouched.
    EXPECT_EQ(reduce(k8u, AC4, {128, 128, 128, 9}, 1, 1, 0, 1, 2), (std::vector<uint8_t>{255, 0, 255, 0x55}));
}

// --- Jarvis-Judice-Ninke and Stucki -----------------------------------------------------
TEST(ThreeRowDiffusion, WorkedExamples) {
    for (int kind : {2, 3}) {
        EXPECT_EQ(reduceOne(k8u, uint8_t(127), 0, kind, 2), 0);
        EXPECT_EQ(reduceOne(k8u, uint8_t(128), 0, kind, 2), 255);
        // The first 100 gives 0 and passes on an error of 100. Its right neighbor gets 7/48 or
        // 8/42 of that, about 15 or 19, and stays under 128. Floyd-Steinberg's 7/16 would have
        // taken it to about 144 and a 255.
        EXPECT_EQ(reduce(k8u, C1, {100, 100}, 2, 1, 0, kind, 2), (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(reduce(k8u, C3, {128, 128, 128}, 1, 1, 0, kind, 2), (std::vector<uint8_t>{255, 0, 255})) << kind;
        // 8 x 2: 100 at column 5 of row 0, 124 at column 3 of row 1.
        std::vector<uint8_t> img(16, 0);
        // The target lies one row down and two columns to the left, a place the Floyd-Steinberg
        // kernel does not reach. Jarvis-Judice-Ninke sends 3/48 of 100 there, giving 130.25, and
        // Stucki 2/42, giving about 128.8; both just pass 128, where 124 alone would give 0.
        img[5] = 100;
        img[8 + 3] = 124;
        std::vector<uint8_t> expected(16, 0);
        expected[8 + 3] = 255;
        EXPECT_EQ(reduce(k8u, C1, img, 8, 2, 0, kind, 2), expected) << kind;
    }
}

TEST(ThreeRowDiffusion, FloatLevelsTruncate) {
    for (int kind : {2, 3}) {
        // The middle of three levels is 127.5 and loses its fraction, so 127 is stored. 0.75 is
        // halfway to the top and takes this middle level too.
        EXPECT_EQ(reduceOne(k32f8u, 0.75f, 0, kind, 3), 127);
        EXPECT_EQ(reduceOne(k32f8u, 0.5f, 0, kind, 3), 127);
        EXPECT_EQ(reduceOne(k32f8u, 0.25f, 0, kind, 3), 0);
        EXPECT_EQ(reduceOne(k32f8u, 0x1p-24f, 0, kind, 3), 0);
        for (float v : {1.0f, kInf}) EXPECT_EQ(reduceOne(k32f8u, v, 0, kind, 3), 255);
        for (float v : {-0.5f, -kInf, kNaN}) EXPECT_EQ(reduceOne(k32f8u, v, 0, kind, 3), 0);
        // Half of 65535 is 32767.5, truncated to 32767. The signed output is that minus 32768,
        // hence -1 and not 0.
        EXPECT_EQ(reduceOne(k32f16s, 0.5f, 0, kind, 3), -1);
        EXPECT_EQ(reduceOne(k32f16u, 0.5f, 0, kind, 3), 32767);
        EXPECT_EQ(reduceOne(k16s, int16_t(-32768), 0, kind, 3), -32768);
        EXPECT_EQ(reduceOne(k16s, int16_t(32767), 0, kind, 3), 32767);
    }
}

// --- ordered dithering ----------------------------------------------------------------------
TEST(Ordered, ThresholdsOfTheMatrix) {
    // The matrix entries are k/15, which for bytes are the thresholds 17 * k. A flat 128 exceeds
    // 17 * k for k = 0 to 7 (119 at most) and not 136 for k = 8, so eight of the sixteen pixels
    // are white.
    const auto grid = reduce(k8u, C1, std::vector<uint8_t>(16, 128), 4, 4, 0, 4, 2);
    EXPECT_EQ(grid, (std::vector<uint8_t>{255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 255, 0, 0, 255, 0, 255}));
    // Entry 8/15 at (1, 0): the threshold 136 exactly.
    EXPECT_EQ(reduce(k8u, C1, {0, 136}, 2, 1, 0, 4, 2)[1], 0);
    EXPECT_EQ(reduce(k8u, C1, {0, 137}, 2, 1, 0, 4, 2)[1], 255);
    // 16s levels 2: entry 7/15 sits at (1, 3), 8/15 at (1, 0).
    const auto s16 = reduce(k16s, C1, std::vector<int16_t>(8, 0), 2, 4, 0, 4, 2);
    // The image is two pixels wide, so 2 * 3 + 1 is pixel (1, 3). The signed 0 lies 32768/65535 up
    // the range, just over one half: above 7/15 and below 8/15.
    EXPECT_EQ(s16[2 * 3 + 1], 32767);
    EXPECT_EQ(s16[1], -32768);
    // The lowest sample always gives the lowest value; 16s8u levels 3 has
    // only 0, 127 and 255.
    std::vector<int16_t> ramp(4 * 4096);
    // The narrowing to 16 bits wraps every 4096 samples, so each of the four rows holds the same
    // ramp from -32768 to 32752 and the whole range meets each row of the matrix.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i) * 16 - 32768);
    for (uint8_t o : reduce(k16s8u, C1, ramp, 4096, 4, 0, 4, 3)) EXPECT_TRUE(o == 0 || o == 127 || o == 255) << int(o);
    EXPECT_EQ(reduceOne(k16s, int16_t(-32768), 0, 4, 77), -32768);
    EXPECT_EQ(reduceOne(k32f16u, 0.0f, 0, 4, 77), 0);
}

TEST(Ordered, FusedAndSeparateRounding) {
    // 8u levels 12, width 11, all 136, row with y & 3 = 3: x = 2 fused gives
    // 115, x = 10 (last width mod 8) separate gives 139.
    const auto rows = reduce(k8u, C1, std::vector<uint8_t>(44, 136), 11, 4, 0, 4, 12);
    EXPECT_EQ(rows[33 + 2], 115);
    EXPECT_EQ(rows[33 + 10], 139);
    for (int layout : {C3, C4, AC4}) {
        const int spp = samplesPerPixel(layout);
        const auto out = reduce(k8u, layout, std::vector<uint8_t>(size_t(11) * 4 * spp, 136), 11, 4, 0, 4, 12);
        // Columns 2, 6 and 10 share one matrix column. In these layouts the last pixel, 10, gives
        // the fused result as well, unlike in C1. The loop stops at three channels because AC4
        // leaves its fourth alone.
        for (int x = 2; x < 11; x += 4)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(out[(33 + x) * spp + c], 115) << layoutName(layout) << x;
    }
    // Levels 26, 92 at entry 0: fused 102 (width 8), separate 101 (width 7).
    EXPECT_EQ(reduce(k8u, C1, std::vector<uint8_t>(8, 92), 8, 1, 0, 4, 26)[0], 102);
    EXPECT_EQ(reduce(k8u, C1, std::vector<uint8_t>(7, 92), 7, 1, 0, 4, 26)[0], 101);
    // Sample 8 of a row of nine is what remains after a full block of eight, so it takes the
    // separate form although the samples before it are fused.
    EXPECT_EQ(reduce(k8u, C1, std::vector<uint8_t>(9, 92), 9, 1, 0, 4, 26)[8], 101);
    // Pixels at the top of the range raised past it saturate on every path.
    for (int w : {1, 8, 9}) {
        EXPECT_EQ(reduce(k8u, C1, std::vector<uint8_t>(w, 255), w, 1, 0, 4, 8)[0], 255) << w;
        EXPECT_EQ(reduce(k16u8u, C1, std::vector<uint16_t>(w, 65535), w, 1, 0, 4, 12)[0], 255) << w;
    }
}

TEST(Ordered, FloatTopAndIdentity) {
    std::vector<float> ones(8, 1.0f);
    const auto out = reduce(k32f8u, C1, ones, 8, 1, 0, 4, 42);
    // With 42 levels the top level converts to 254, as it does without dithering. Only the columns
    // at entry 0 of this matrix row reach 255.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[x], x % 4 == 0 ? 255 : 254) << x;
    // One step above 1.0 still gives the pattern of 1.0; a value as far out as 2.0 gives 255 at
    // each entry.
    EXPECT_EQ(reduce(k32f8u, C1, std::vector<float>(8, std::nextafter(1.0f, 2.0f)), 8, 1, 0, 4, 42), out);
    EXPECT_EQ(reduce(k32f8u, C1, std::vector<float>(8, 2.0f), 8, 1, 0, 4, 42), std::vector<uint8_t>(8, 255));
    EXPECT_EQ(reduce(k32f8u, C1, std::vector<float>(8, -0.5f), 8, 1, 0, 4, 42), std::vector<uint8_t>(8, 0));
    std::vector<uint16_t> all(65536);
    std::vector<int16_t> alls(65536);
    for (int i = 0; i < 65536; ++i) {
        all[i] = uint16_t(i);
        alls[i] = int16_t(i - 32768);
    }
    // Unlike the reduction without dithering, which falls one short at 512 inputs, the ordered one
    // returns each 16-bit value unchanged. Four rows of 16384 hold every value once.
    EXPECT_EQ(reduce(k16u, C1, all, 16384, 4, 0, 4, 65536), all);
    EXPECT_EQ(reduce(k16s, C1, alls, 16384, 4, 0, 4, 65536), alls);
}

TEST(Ordered, FlatImagesFollowTheMatrix) {
    // 255 is left out because the count below would predict 15 white pixels for it: 17 * 15 = 255
    // is not less than 255.
    for (int v = 0; v < 255; ++v) {
        const auto out = reduce(k8u, C1, std::vector<uint8_t>(16, uint8_t(v)), 4, 4, 0, 4, 2);
        int white = 0, expected = 0;
        for (uint8_t o : out) white += o == 255;
        // The comparison is strict, so a sample equal to a threshold stays black: v = 136 counts k
        // = 0 to 7, eight pixels, and v = 137 counts nine.
        for (int k = 0; k < 16; ++k) expected += 17 * k < v;
        EXPECT_EQ(white, expected) << v;
    }
}

// Every byte at every matrix entry, for every number of levels, in each
// layout: rows whose samples all take the fused form (C1 widths a multiple
// of 8) give the oracle's codes.
TEST(Ordered, EveryByteAtEveryEntryForEveryLevelCount) {
    // 1024 columns are 256 byte values held for four columns each, so that each value meets the
    // four matrix columns, and the four rows do the same for the matrix rows. The offsets for c
    // and y only rotate the ramp.
    constexpr int W = 1024, H = 4;
    for (int layout : {C1, C3, AC4, C4}) {
        const int spp = samplesPerPixel(layout);
        std::vector<uint8_t> src(size_t(W) * H * spp);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < spp; ++c) src[(size_t(y) * W + x) * spp + c] = uint8_t((x / 4 + 86 * c + 7 * y) & 255);
        // The reference counts the layouts in its own order, AC4, C1, C3, C4, so the index is
        // translated and not taken from the layout constant.
        const int index = layout == AC4 ? 0 : layout == C1 ? 1 : layout == C3 ? 2 : 3;
        for (int levels = 2; levels <= 256; ++levels) {
            // The start value equals the default fill of reduce; AC4 alpha, which is not written,
            // then compares equal on both sides.
            std::vector<uint8_t> expect(src.size(), 0x55);
            rbref::reduce(rbref::descOf(rbref::i8u), index, src.data(), W * spp, expect.data(), W * spp, W, H, 0, 4,
                          levels);
            ASSERT_EQ(reduce(k8u, layout, src, W, H, 0, 4, levels), expect) << layoutName(layout) << " levels " << levels;
        }
    }
}

// --- ordered dithering with noise --------------------------------------------------------
TEST(OrderedNoise, FirstPixelHasANegativeThreshold) {
    // A sample is raised when it exceeds its threshold. A black sample can become white only if
    // the threshold at the first pixel is below 0, and that happens with noise as small as 1.
    const auto c1 = reduce(k8u, C1, std::vector<uint8_t>(4, 0), 4, 1, 1, 4, 2);
    EXPECT_EQ(c1[0], 255);
    EXPECT_EQ(reduce(k8u, C3, std::vector<uint8_t>(6, 0), 2, 1, 1, 4, 2)[0], 255);
    const auto c3 = reduce(k8u, C3, std::vector<uint8_t>(3, 0), 1, 1, 1, 4, 2);
    EXPECT_EQ(c3, (std::vector<uint8_t>{255, 255, 255}));
    const auto ac4 = reduce(k8u, AC4, std::vector<uint8_t>(4, 0), 1, 1, 1, 4, 2, uint8_t(0x77));
    EXPECT_EQ(ac4, (std::vector<uint8_t>{255, 255, 255, 0x77}));
    // The same at the top: 255, 1.0 and 65535 saturate.
    EXPECT_EQ(reduce(k8u, C1, {255}, 1, 1, 1, 4, 2)[0], 255);
    EXPECT_EQ(reduce(k32f16u, C1, {1.0f}, 1, 1, 1, 4, 2)[0], 65535);
    EXPECT_EQ(reduce(k32f16s, C4, std::vector<float>(4, 1.0f), 1, 1, 1, 4, 2)[0], 32767);
    EXPECT_EQ(reduce(k32f8u, C3, std::vector<float>(3, 1.0f), 1, 1, 1, 4, 2)[0], 255);
    EXPECT_EQ(reduce(k16u8u, C1, {uint16_t(65535)}, 1, 1, 1, 4, 2)[0], 255);
}

TEST(OrderedNoise, OneAndFourChannelConversionsDiffer) {
    // Pixel 1 of row 0 (entry 8/15) is not raised.
    EXPECT_EQ(reduce(k16s8u, C1, std::vector<int16_t>(2, 0), 2, 1, 1, 4, 7)[1], 128);
    EXPECT_EQ(reduce(k16s8u, C3, std::vector<int16_t>(6, 0), 2, 1, 1, 4, 7)[3], 128);
    EXPECT_EQ(reduce(k16s8u, C4, std::vector<int16_t>(8, 0), 2, 1, 1, 4, 7)[4], 127);
    // The same split for 16 bits: level 1 of 2 is 32767.5. AC4 goes with C1 and rounds; C4 alone
    // truncates.
    EXPECT_EQ(reduce(k32f16u, C1, std::vector<float>(2, 0.5f), 2, 1, 1, 4, 3)[1], 32768);
    EXPECT_EQ(reduce(k32f16u, AC4, std::vector<float>(8, 0.5f), 2, 1, 1, 4, 3)[4], 32768);
    EXPECT_EQ(reduce(k32f16u, C4, std::vector<float>(8, 0.5f), 2, 1, 1, 4, 3)[4], 32767);
}

TEST(OrderedNoise, PatternRepeatsEvery1024ColumnsAnd512Rows) {
    // The image exceeds the period by 6 columns and 4 rows, exactly the area the loops compare.
    // AC4 is not in the list because its alpha keeps the fill and would fail the comparison
    // between channels.
    const int w = 1030, h = 516;
    for (int layout : {C3, C4, C1}) {
        const int spp = samplesPerPixel(layout);
        const auto out = reduce(k8u, layout, std::vector<uint8_t>(size_t(w) * h * spp, 100), w, h, 60, 4, 3);
        auto at = [&](int x, int y, int c) { return out[(size_t(y) * w + x) * spp + c]; };
        int mismatches = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                for (int c = 0; c < spp; ++c) {
                    mismatches += at(x, y, c) != at(x + 1024, y, c);
                    mismatches += at(x, y, c) != at(x, y + 512, c);
                    mismatches += at(x, y, c) != at(x, y, 0);  // one threshold per pixel
                }
        EXPECT_EQ(mismatches, 0) << layoutName(layout);
        // The noise does act: thresholds differ from the noiseless ones.
        const auto plain = reduce(k8u, layout, std::vector<uint8_t>(size_t(w) * h * spp, 100), w, h, 0, 4, 3);
        EXPECT_NE(out, plain);
    }
}

TEST(OrderedNoise, NarrowFourChannelRowsUseTheirOwnThresholds) {
    // A C4 region 1, 2 or 3 pixels wide is dithered as the first columns of
    // a wider one.
    std::vector<uint8_t> wide(64 * 4);
    // 37 is odd, so the 256 samples are all different bytes; a pixel dithered from a wrong
    // position is unlikely to match by chance.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = uint8_t(i * 37 + 11);
    for (int w : {1, 2, 3}) {
        std::vector<uint8_t> narrow;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) narrow.push_back(wide[x * 4 + c]);
        const auto a = reduce(k8u, C4, narrow, w, 1, 100, 4, 3);
        const auto b = reduce(k8u, C4, wide, 64, 1, 100, 4, 3);
        // The three-iterator std::equal requires the second range to be at least as long as the
        // first; here at most 12 samples are compared with 256.
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << w;
    }
}

// --- out-of-range float samples and levels above the range --------------------------------
TEST(Saturation, FloatSamplesWithoutAndWithOrderedDithering) {
    // 3e9 and the infinities do not fit a 32-bit integer, so they have to be limited before a
    // conversion to one. 2.5 and -1.5 would fit and are merely outside 0 to 1. NaN belongs with
    // the bottoms.
    const float tops[] = {3e9f, kInf, 2.5f}, bottoms[] = {-3e9f, -kInf, kNaN, -1.5f};
    for (int kind : {0, 4})
        for (int noise : {0, 100})
            for (int layout : {C1, C3, AC4, C4}) {
                const int spp = samplesPerPixel(layout);
                for (float v : tops) {
                    const std::vector<float> img(size_t(9) * spp, v);
                    // The fill equals the expected code so that the alpha samples AC4 leaves alone
                    // pass the same loop. Nine pixels give a C1 row both a full block of eight and
                    // a leftover.
                    for (auto o : reduce(k32f8u, layout, img, 9, 1, noise, kind, 7, uint8_t(255)))
                        EXPECT_EQ(o, 255) << v << " kind " << kind << " " << layoutName(layout);
                    for (auto o : reduce(k32f16s, layout, img, 9, 1, noise, kind, 7, int16_t(32767)))
                        EXPECT_EQ(o, 32767) << v;
                    for (auto o : reduce(k32f16u, layout, img, 9, 1, noise, kind, 7, uint16_t(65535)))
                        EXPECT_EQ(o, 65535) << v;
                }
                for (float v : bottoms) {
                    const std::vector<float> img(size_t(9) * spp, v);
                    for (auto o : reduce(k32f8u, layout, img, 9, 1, noise, kind, 7, uint8_t(0)))
                        EXPECT_EQ(o, 0) << v << " kind " << kind << " " << layoutName(layout);
                    for (auto o : reduce(k32f16s, layout, img, 9, 1, noise, kind, 7, int16_t(-32768)))
                        EXPECT_EQ(o, -32768) << v;
                    for (auto o : reduce(k32f16u, layout, img, 9, 1, noise, kind, 7, uint16_t(0)))
                        EXPECT_EQ(o, 0) << v;
                }
            }
}

// A NaN in a diffusion behaves exactly as -inf in its place: bottom code,
// no error, nothing spreads.
TEST(Saturation, NaNDiffusesLikeMinusInfinity) {
    const int w = 23, h = 5;
    for (int layout : {C1, C3, AC4, C4}) {
        const int spp = samplesPerPixel(layout);
        std::vector<float> img(size_t(w) * h * spp);
        for (size_t i = 0; i < img.size(); ++i) img[i] = float((i * 2654435761u) % 1000) / 999.0f;
        std::vector<float> withNaN = img, withInf = img;
        // 17 has no common factor with 3 or 4, so the replaced samples move through the channels
        // instead of staying in one.
        for (size_t i = 5; i < img.size(); i += 17) {
            withNaN[i] = kNaN;
            withInf[i] = -kInf;
        }
        for (int kind : {1, 2, 3})
            for (int noise : {0, 30}) {
                EXPECT_EQ(reduce(k32f8u, layout, withNaN, w, h, noise, kind, 5),
                          reduce(k32f8u, layout, withInf, w, h, noise, kind, 5))
                    << layoutName(layout) << " kind " << kind;
                EXPECT_EQ(reduce(k32f16s, layout, withNaN, w, h, noise, kind, 300),
                          reduce(k32f16s, layout, withInf, w, h, noise, kind, 300));
            }
    }
}

// Error diffusion at noise 100 near the top of the range: negative thresholds
// raise values just below the top past the range; they store the top code.
template <class P>
void nearTopStaysInRange(const P& pr, int levels, typename P::Src lo, typename P::Src hi, typename P::Dst top,
                         typename P::Dst nearTop) {
    const int w = 64, h = 8;
    std::vector<typename P::Src> img(size_t(w) * h);
    // 7919 leaves a remainder of 2 when divided by 3, so the product is a multiple of 3 exactly
    // when i is: each third sample is hi, the others lo.
    for (size_t i = 0; i < img.size(); ++i) img[i] = (i * 7919) % 3 == 0 ? hi : lo;
    for (int kind : {1, 2, 3}) {
        const auto out = reduce(pr, C1, img, w, h, 100, kind, levels);
        int tops = 0;
        for (auto o : out) {
            // A value that wrapped past the top would come out as a small code, 256 as 0 for
            // example, and fail this lower bound.
            EXPECT_GE(o, nearTop) << pr.name << " kind " << kind;
            tops += o == top;
        }
        // At least one top code must appear, otherwise an output stuck at nearTop would satisfy
        // the bound as well.
        EXPECT_GT(tops, 0);
    }
}
TEST(Saturation, LevelsAboveTheRangeStoreTheTopCode) {
    nearTopStaysInRange(k16u8u, 256, uint16_t(65534), uint16_t(65535), uint8_t(255), uint8_t(254));
    nearTopStaysInRange(k16s, 65536, int16_t(32766), int16_t(32767), int16_t(32767), int16_t(32765));
    nearTopStaysInRange(k32f16u, 65536, std::nextafter(1.0f, 0.0f), 1.0f, uint16_t(65535), uint16_t(65534));
    nearTopStaysInRange(k8u, 256, uint8_t(254), uint8_t(255), uint8_t(255), uint8_t(253));
}

// --- one bit per pixel ----------------------------------------------------------------------
std::vector<uint8_t> oneBit(const std::vector<uint8_t>& src, int w, int h, int offset, int kind, int threshold,
                            std::vector<uint8_t> dst) {
    // The buffer is sized for kind 3 whatever kind the call uses. dst is taken by value and
    // returned, so callers can preset its bytes and see which bits were kept; its size must be h
    // rows of equal length.
    WorkBuffer buf(bufferSize(w, 0, 3), 5);
    const int dstStep = int(dst.size()) / h;
    EXPECT_EQ(vekiReduceBits_8u1u_C1R(src.data(), w, dst.data(), dstStep, offset, {w, h}, 123, -9, kind,
                                      uint8_t(threshold), buf.data()),
              vekStatusOk);
    return dst;
}

TEST(OneBit, WorkedExamples) {
    const std::vector<uint8_t> row = {101, 100, 0, 255, 101, 99, 200, 50, 150, 100};
    // Bits 1 0 0 1 1 into bits 4..0, then 0 1 0 1 0 into bits 7..3.
    EXPECT_EQ(oneBit(row, 10, 1, 3, 0, 100, {0xFF, 0xFF, 0xEE}),
              (std::vector<uint8_t>{0xE0 | 0x13, 0x50 | 0x07, 0xEE}));
    // The same call on zeroed bytes shows the written bits alone: 10011 is 0x13 and 01010 moved up
    // by three is 0x50. Samples of exactly 100 give 0, as the comparison with the threshold is
    // strict.
    EXPECT_EQ(oneBit(row, 10, 1, 3, 0, 100, {0x00, 0x00, 0x00}), (std::vector<uint8_t>{0x13, 0x50, 0x00}));
    // The offset counts modulo 8: 11 gives the bytes of 3 and does not move on to the next byte.
    EXPECT_EQ(oneBit(row, 10, 1, 11, 0, 100, {0xFF, 0xFF, 0xEE}), oneBit(row, 10, 1, 3, 0, 100, {0xFF, 0xFF, 0xEE}));
    // Offset 2, width 3: bits 5, 4, 3 only.
    EXPECT_EQ(oneBit({200, 0, 200}, 3, 1, 2, 0, 100, {0xFF, 0x99}), (std::vector<uint8_t>{0xEF, 0x99}));
    EXPECT_EQ(oneBit({200, 0, 200}, 3, 1, 2, 0, 100, {0x00, 0x99}), (std::vector<uint8_t>{0x28, 0x99}));
    // Stucki.
    EXPECT_EQ(oneBit({100, 100, 100}, 3, 1, 0, 3, 127, {0x00}), (std::vector<uint8_t>{0x20}));
    // 255 does not exceed a threshold of 255, so the first pixel is 0, but its error carries the
    // following ones past it. Without diffusion, in the next line, the four bits stay 0 and the
    // low half of the byte is kept.
    EXPECT_EQ(oneBit({255, 255, 255, 255}, 4, 1, 0, 3, 255, {0x00}), (std::vector<uint8_t>{0x70}));
    EXPECT_EQ(oneBit({255, 255, 255, 255}, 4, 1, 0, 0, 255, {0x0F}), (std::vector<uint8_t>{0x0F}));
    EXPECT_EQ(oneBit(std::vector<uint8_t>(8, 0), 8, 1, 0, 3, 0, {0xFF}), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(oneBit(std::vector<uint8_t>(16, 128), 8, 2, 0, 3, 128, {0x00, 0x00}),
              (std::vector<uint8_t>{0x55, 0xAA}));
    for (int t : {0, 255}) {
        std::vector<uint8_t> ramp(256);
        for (int i = 0; i < 256; ++i) ramp[i] = uint8_t(i);
        const auto bits = oneBit(ramp, 256, 1, 0, 0, t, std::vector<uint8_t>(32, 0x5A));
        // Pixel i is bit 7 - i % 8 of byte i / 8, the leftmost pixel in the highest bit. Threshold
        // 0 leaves only pixel 0 black, and 255 leaves no pixel white.
        for (int i = 0; i < 256; ++i) EXPECT_EQ((bits[i / 8] >> (7 - i % 8)) & 1, i > t ? 1 : 0) << i;
    }
}

}  // namespace
