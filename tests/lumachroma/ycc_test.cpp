// RGB to and from photographic YCC: known values of both forms, the split of
// a row into block and tail pixels, argument checks, steps, in-place use,
// untouched bytes, the rounding mode, NaN and an exhaustive 8u check.
#include <algorithm>
#include <cfenv>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "fused.h"
#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

// Shared signature: source and its step in bytes, destination and its step in bytes, then width
// and height in pixels. The common shape lets one helper drive both directions and both channel
// layouts.
template <class T>
using YccFn = vekStatus (*)(const T*, int32_t, T*, int32_t, vekiRoiSize);

// One function under test: its channel count and block size (1: one formula).
template <class T>
struct Fn {
    const char* name;
    YccFn<T> fn;
    // Samples per pixel in memory. With 4, three samples are converted and the fourth is skipped,
    // so code that walks a row strides by nc but copies three samples.
    int nc;
    // Pixels converted together by the block formula; the w % block pixels left at the end of a
    // row take the tail formula.
    int block;
};

// In these tables entry 0 is the three-channel function and entry 1 the four-channel one. Loops
// over k and tests that pick a fixed index depend on that order.
const Fn<uint8_t> kFwd8u[] = {{"RGBToYCC_8u_C3R", vekiRGBToYCC_8u_C3R, 3, 8},
                              {"RGBToYCC_8u_AC4R", vekiRGBToYCC_8u_AC4R, 4, 4}};
const Fn<uint8_t> kInv8u[] = {{"YCCToRGB_8u_C3R", vekiYCCToRGB_8u_C3R, 3, 8},
                              {"YCCToRGB_8u_AC4R", vekiYCCToRGB_8u_AC4R, 4, 4}};
const Fn<uint16_t> kFwd16u[] = {{"RGBToYCC_16u_C3R", vekiRGBToYCC_16u_C3R, 3, 4},
                                {"RGBToYCC_16u_AC4R", vekiRGBToYCC_16u_AC4R, 4, 4}};
const Fn<uint16_t> kInv16u[] = {{"YCCToRGB_16u_C3R", vekiYCCToRGB_16u_C3R, 3, 4},
                                {"YCCToRGB_16u_AC4R", vekiYCCToRGB_16u_AC4R, 4, 4}};
const Fn<int16_t> kFwd16s[] = {{"RGBToYCC_16s_C3R", vekiRGBToYCC_16s_C3R, 3, 4},
                               {"RGBToYCC_16s_AC4R", vekiRGBToYCC_16s_AC4R, 4, 4}};
const Fn<int16_t> kInv16s[] = {{"YCCToRGB_16s_C3R", vekiYCCToRGB_16s_C3R, 3, 4},
                               {"YCCToRGB_16s_AC4R", vekiYCCToRGB_16s_AC4R, 4, 4}};
const Fn<float> kFwd32f[] = {{"RGBToYCC_32f_C3R", vekiRGBToYCC_32f_C3R, 3, 1},
                             {"RGBToYCC_32f_AC4R", vekiRGBToYCC_32f_AC4R, 4, 1}};
const Fn<float> kInv32f[] = {{"YCCToRGB_32f_C3R", vekiYCCToRGB_32f_C3R, 3, 1},
                             {"YCCToRGB_32f_AC4R", vekiYCCToRGB_32f_AC4R, 4, 1}};

// Three colour samples without the fourth, tightly packed, so rows can be filled and copied as raw
// bytes. Equality compares values: a float pixel holding a NaN never equals itself, which is why
// the NaN test uses isnan.
template <class T>
struct Px {
    T v[3];
    bool operator==(const Px&) const = default;
};
template <class T>
std::string str(const Px<T>& p) {
    std::string s = "(";
    for (int i = 0; i < 3; ++i) {
        s += std::to_string(+p.v[i]);
        s += i < 2 ? ", " : ")";
    }
    return s;
}

// Pseudo-random floats in -0.5 .. 1.5 (outside the nominal range too).
template <class T>
void fillFloats(std::vector<Px<T>>& v, uint32_t seed) {
    // One random word feeds one sample: word i goes to pixel i / 3, channel i % 3. The remainder
    // runs from 0 to 20000, so 20000 gives 2 - 0.5 = 1.5 and 0 gives -0.5.
    std::vector<uint32_t> r(v.size() * 3);
    vektest::fillRandom(r.data(), r.size() * 4, seed);
    for (size_t i = 0; i < r.size(); ++i) v[i / 3].v[i % 3] = T(r[i] % 20001) / 10000 - T(0.5);
}

// Tells whether byte column c belongs to the fourth sample of a four-sample pixel with samples of
// S bytes. For S = 2 a pixel has 8 bytes and columns 6 and 7 match, since c % 8 >= 6.
template <int S>
bool alphaColumn(ptrdiff_t c) {
    return c % (4 * S) >= 3 * S;
}

// Converts one row (pixels given; alpha random) through guarded images and
// checks that nothing outside samples 0..2 of the region was written.
template <class T>
std::vector<Px<T>> convertRow(const Fn<T>& f, const std::vector<Px<T>>& in, uint32_t seed = 7) {
    const int w = static_cast<int>(in.size());
    const ptrdiff_t rowBytes = ptrdiff_t(f.nc) * w * ptrdiff_t(sizeof(T));
    // Different seeds give the source and destination different backgrounds. Changing the seed
    // changes the fourth source samples while the pixels stay the same;
    // FourthSourceSampleIsIgnored relies on this.
    vektest::GuardedImage src(rowBytes, 1, -1, 64, seed), dst(rowBytes, 1, -1, 64, seed + 1);
    // Copies just the three colour samples at a stride of nc, leaving the random fourth sample of
    // the source in place.
    for (int x = 0; x < w; ++x) std::memcpy(src.as<T>() + f.nc * x, in[x].v, sizeof(in[x].v));
    EXPECT_EQ(f.fn(src.as<T>(), src.step(), dst.as<T>(), dst.step(), {w, 1}), vekStatusOk) << f.name;
    // With four channels, the predicate picks the fourth samples as bytes inside the row that must
    // keep their background; the three-channel call needs no predicate.
    EXPECT_EQ(f.nc == 4 ? dst.untouched(alphaColumn<sizeof(T)>) : dst.untouched(), "") << f.name << " w=" << w;
    std::vector<Px<T>> out(w);
    for (int x = 0; x < w; ++x) std::memcpy(out[x].v, dst.as<T>() + f.nc * x, sizeof(out[x].v));
    return out;
}
// The block form of a pixel: a row of one block of copies; the tail form: a
// row of one pixel.
template <class T>
Px<T> blockForm(const Fn<T>& f, Px<T> p) {
    // A width equal to the block size leaves no remainder, so pixel 0 must go through the block
    // formula. The copies are identical, so returning the first one is enough.
    return convertRow(f, std::vector<Px<T>>(f.block, p))[0];
}
template <class T>
Px<T> tailForm(const Fn<T>& f, Px<T> p) {
    // Width 1 is below the block size of the integer functions, so the pixel falls to the tail.
    // For the float functions the block size is 1 and both helpers run the same row.
    return convertRow(f, std::vector<Px<T>>(1, p))[0];
}

// Expected values; -1 in an integer table leaves a component unchecked.
struct IntCase {
    // Plain ints hold the range of uint8_t, uint16_t and int16_t alike. Because -1 marks an
    // unchecked component, a real 16s result of -1 cannot be stated in such a table.
    int in[3];
    int block[3];
    int tail[3];
};
template <class T>
void expectCases(const Fn<T>* fns, const std::vector<IntCase>& cases) {
    for (int k = 0; k < 2; ++k)
        for (const IntCase& c : cases) {
            // The int inputs are narrowed to T, so a table must stay within the range of the type
            // it is used with.
            const Px<T> in{{T(c.in[0]), T(c.in[1]), T(c.in[2])}};
            const Px<T> b = blockForm(fns[k], in), t = tailForm(fns[k], in);
            for (int i = 0; i < 3; ++i) {
                if (c.block[i] != -1) {
                    EXPECT_EQ(b.v[i], c.block[i]) << fns[k].name << " block " << str(in) << " " << i;
                }
                if (c.tail[i] != -1) {
                    EXPECT_EQ(t.v[i], c.tail[i]) << fns[k].name << " tail " << str(in) << " " << i;
                }
            }
        }
}

// Used in rows that pin down one component where the two forms differ by one.
constexpr int X = -1;

// Grey inputs give C1 = 156 and C2 = 137, the codes for no colour. Blue 74 separates the forms in
// Y: the block computes 138158 / 256 = 539, 2921 * 539 / 65536 = 24, 24 / 4 = 6; the tail computes
// 138158 / 1024 = 134, 2921 * 134 / 65536 = 5.
TEST(YccForward, KnownValuesOfBlockAndTail8u) {
    expectCases(kFwd8u, {{{0, 0, 0}, {0, 156, 137}, {0, 156, 137}},
                         {{255, 255, 255}, {181, 156, 137}, {181, 156, 137}},
                         {{0, 0, 74}, {6, X, X}, {5, X, X}},
                         {{0, 0, 168}, {X, 221, X}, {X, 220, X}},
                         {{0, 0, 33}, {X, X, 135}, {X, X, 134}}});
}

TEST(YccForward, KnownValuesOfBlockAndTail16) {
    expectCases(kFwd16u, {{{0, 0, 0}, {0, 40092, 35209}, {0, 40092, 35209}},
                          {{65535, 65535, 65535}, {46744, 40092, 35209}, {46744, 40092, 35209}},
                          {{65535, 0, 0}, {X, X, 59646}, {X, X, 59645}},
                          {{0, 65535, 0}, {X, X, 14746}, {X, X, 14747}}});
    // The 16s values are the 16u values less 32768: for white, 46744 becomes 13976, 40092 becomes
    // 7324 and 35209 becomes 2441.
    expectCases(kFwd16s, {{{-32768, -32768, -32768}, {-32768, 7324, 2441}, {-32768, 7324, 2441}},
                          {{32767, 32767, 32767}, {13976, 7324, 2441}, {13976, 7324, 2441}},
                          {{-32768, 12321, -32768}, {-13890, -4239, -11638}, {-13890, -4239, -11637}}});
}

// White does not survive a round trip: its Y code 181 comes back as 245. For (1, 0, 139) the red
// block value is (21 + 58) / 16 = 4, while the tail gives (5564 + 14920) / 4096 = 5.
TEST(YccInverse, KnownValuesOfBlockAndTail8u) {
    expectCases(kInv8u, {{{0, 156, 137}, {0, 0, 0}, {0, 0, 0}},
                         {{181, 156, 137}, {245, 245, 245}, {245, 245, 245}},
                         {{1, 0, 139}, {4, X, X}, {5, X, X}},
                         {{1, 159, 0}, {X, X, 7}, {X, X, 8}},
                         {{0, 1, 5}, {X, 189, X}, {X, 188, X}}});
}

// All-zero codes lie far below the neutral chroma codes, so red and blue go negative and saturate
// to 0, while green gains both chroma terms: 0.509 * 64133 + 0.194 * 88920 is about 49894.
TEST(YccInverse, KnownValuesOfBlockAndTail16) {
    expectCases(kInv16u, {{{46744, 40092, 35209}, {63497, 63497, 63497}, {63497, 63497, 63497}},
                          {{0, 0, 0}, {0, 49894, 0}, {0, 49894, 0}},
                          {{65535, 65535, 65535}, {65535, 49959, 65535}, {65535, 49959, 65535}},
                          // 16826.5 exactly: ties to even in the block, 0.49999 added and truncated in the tail
                          {{12387, 40092, 35209}, {16826, 16826, 16826}, {16827, 16827, 16827}}});
    expectCases(kInv16s, {{{13976, 7324, 2441}, {30729, 30729, 30729}, {30729, 30729, 30729}},
                          {{-32768, 7324, 2441}, {-32768, -32768, -32768}, {-32768, -32768, -32768}},
                          {{26066, -13911, -10110}, {X, X, 55}, {X, X, 54}}});
}

TEST(Ycc, KnownValues32f) {
    struct Case {
        const Fn<float>* fns;
        Px<float> in, out;
        // Selects bitwise-strict comparison for the forward cases and a tolerance of 1e-7 for the
        // inverse ones, whose expected values are rounded decimals.
        bool exact;
    };
    const Case cases[] = {
        {kFwd32f, {{0, 0, 0}}, {{0, 0.6117647f, 0.5372549f}}, true},
        {kFwd32f, {{1, 1, 1}}, {{0.7132668f, 0.6117647f, 0.5372549f}}, true},
        {kInv32f, {{0.7132668f, 0.6117647f, 0.5372549f}}, {{0.9689016f, 0.9689016f, 0.9689016f}}, false},
        {kInv32f, {{1, 1, 1}}, {{1, 0.7623219f, 1}}, false},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 2; ++k) {
            // One pixel is enough here, because the float functions have a block size of 1 and so
            // no separate tail formula.
            const Px<float> got = tailForm(c.fns[k], c.in);
            for (int i = 0; i < 3; ++i) {
                if (c.exact) EXPECT_EQ(got.v[i], c.out.v[i]) << c.fns[k].name << " " << str(c.in) << " " << i;
                else EXPECT_NEAR(got.v[i], c.out.v[i], 1e-7f) << c.fns[k].name << " " << str(c.in) << " " << i;
            }
        }
}

// ---- block and tail assignment ----------------------------------------------
// Each pixel of a random row converts as its own block form when it lies in
// the first block * floor(w / block) pixels, else as its tail form.
template <class T>
void expectSplit(const Fn<T>* fns, uint32_t seed) {
    // The expected pixel comes from the same function run on a short row, so this proves that
    // position and width select the form, not that the values are right. Absolute values are
    // covered by the known cases and the reference forms.
    for (int k = 0; k < 2; ++k) {
        const Fn<T>& f = fns[k];
        for (int w : vektest::sweepWidths({f.block, 16, 64}, 20)) {
            std::vector<Px<T>> in(w);
            // Floats get finite values because raw random bits could form a NaN, which would fail
            // the equality below even when the output is right.
            if constexpr (std::is_floating_point_v<T>) fillFloats(in, seed + w);
            else vektest::fillRandom(in.data(), in.size() * sizeof(Px<T>), seed + w);
            const std::vector<Px<T>> out = convertRow(f, in, seed + w);
            // Number of pixels in whole blocks. For w = 13 and a block of 8 it is 13 - 5 = 8:
            // pixels 0 to 7 take the block form and 8 to 12 the tail form.
            const int nb = w - w % f.block;
            for (int x = 0; x < w; ++x) {
                const Px<T> want = x < nb ? blockForm(f, in[x]) : tailForm(f, in[x]);
                // A failed ASSERT leaves this helper only; the calling test goes on with the next
                // table.
                ASSERT_EQ(out[x], want) << f.name << " w=" << w << " x=" << x << " in " << str(in[x]);
            }
        }
    }
}

TEST(Ycc, BlockAndTailPixelsByColumnAndWidth) {
    expectSplit(kFwd8u, 11);
    expectSplit(kInv8u, 12);
    expectSplit(kFwd16u, 13);
    expectSplit(kInv16u, 14);
    expectSplit(kFwd16s, 15);
    expectSplit(kInv16s, 16);
    expectSplit(kFwd32f, 17);
    expectSplit(kInv32f, 18);
}

// A pixel whose block and tail forms differ gives, in a row 8 wide, the block
// value, and as the only pixel of a row, the tail value (the rule depends only
// on the width).
TEST(Ycc, SamePixelDiffersByWidthAlone) {
    const Px<uint8_t> p{{0, 0, 74}};
    EXPECT_EQ(convertRow(kFwd8u[0], std::vector<Px<uint8_t>>(8, p))[0].v[0], 6);
    // Seven pixels do not fill a block of 8, so even the first one is a tail pixel.
    EXPECT_EQ(convertRow(kFwd8u[0], std::vector<Px<uint8_t>>(7, p))[0].v[0], 5);
    // Width 9 is one block plus one pixel, so index 8 is the tail.
    EXPECT_EQ(convertRow(kFwd8u[0], std::vector<Px<uint8_t>>(9, p))[8].v[0], 5);
    const Px<uint16_t> q{{65535, 0, 0}};
    const auto row5 = convertRow(kFwd16u[0], std::vector<Px<uint16_t>>(5, q));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(row5[x].v[2], 59646) << x;
    EXPECT_EQ(row5[4].v[2], 59645);
}

// ---- reference forms --------------------------------------------------------
// The 8u forms written from their definitions with floor divisions.
int fdiv(int64_t a, int64_t d) { return int(a >= 0 ? a / d : -((-a + d - 1) / d)); }
// Reference for forward block pixels. Each weighted product is cut to 1/256 before the sum, so up
// to three fractions are lost where the tail loses one. The sum is on a scale of about 64 per
// input unit, which is why b and r are multiplied by 64 before s is subtracted.
Px<int> fwd8uBlockRef(int r, int g, int b) {
    // fdiv rounds toward minus infinity, as an arithmetic right shift does: fdiv(-1, 4) is -((1 +
    // 3) / 4) = -1, where plain C++ division gives 0. The chroma differences can be negative, so
    // the distinction changes results.
    int s = fdiv(4898 * r, 256) + fdiv(9617 * g, 256) + fdiv(1867 * b, 256);
    // The offsets are added before the last division by 4, hence 624 = 4 * 156 and 548 = 4 * 137.
    // Adding 156 after the division would give the same number; what matters is that two floors
    // are taken, by 65536 and then by 4.
    return {{fdiv(fdiv(2921 * s, 65536), 4), fdiv(fdiv(1789 * (64 * b - s), 65536) + 624, 4),
             fdiv(fdiv(2178 * (64 * r - s), 65536) + 548, 4)}};
}
// Reference for forward tail pixels: the weighted sum stays whole, one floor by 1024 follows, and
// the chroma offset is added last. For blue 168 the C1 steps are 2438856 / 1024 = 2381, then 1789
// * 2381 / 65536 = 64, plus 156 = 220; the block form gives 221.
Px<int> fwd8uTailRef(int r, int g, int b) {
    int s = 4898 * r + 9617 * g + 1867 * b;
    return {{fdiv(2921 * fdiv(s, 1024), 65536), fdiv(1789 * fdiv(16384 * b - s, 1024), 65536) + 156,
             fdiv(2178 * fdiv(16384 * r - s, 1024), 65536) + 137}};
}
int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
Px<int> inv8uBlockRef(int y, int c1, int c2) {
    // Luma and chroma terms are floored separately to a scale of 16 per output unit. Subtracting
    // 156 and 137 first makes both chroma terms zero for grey.
    int p = fdiv(5563 * y, 256), bt = fdiv(18168 * (c1 - 156), 512), rt = fdiv(14921 * (c2 - 137), 512);
    // Green works on half that scale, so its last divisor is 8, not 16. For (0, 1, 5): bt = -5501
    // and rt = -3847 contribute 533 and 979, and 1512 / 8 = 189.
    int g = fdiv(fdiv(p, 2) + fdiv(-6357 * bt, 65536) + fdiv(-16679 * rt, 65536), 8);
    return {{clamp255(fdiv(p + rt, 16)), clamp255(g), clamp255(fdiv(p + bt, 16))}};
}
Px<int> inv8uTailRef(int y, int c1, int c2) {
    // The constants are the neutral codes already multiplied in: 9084 * 156 = 1417104 and 7460 *
    // 137 = 1022020.
    int bT = 9084 * c1 - 1417104, rT = 7460 * c2 - 1022020;
    // Green is floored once at the end, after both chroma terms lose their low 8 bits. For (0, 1,
    // 5) this is (794 * 5501 + 2084 * 3847) / 65536 = 188, one less than the block form.
    int g = fdiv(int64_t(16) * 5564 * y - 794 * fdiv(bT, 256) - 2084 * fdiv(rT, 256), 65536);
    return {{clamp255(fdiv(5564 * y + rT, 4096)), clamp255(g), clamp255(fdiv(5564 * y + bT, 4096))}};
}

// Every 8u input: one row of 65536 pixels per first component (all block
// pixels), and the same pixels as rows of one pixel (all tail pixels).
template <class Ref>
void exhaustive8u(YccFn<uint8_t> fn, Ref blockRef, Ref tailRef, bool forward) {
    // 65536 is a multiple of 8, so the wide row has no tail pixels. It also covers every pair of
    // second and third components for one value of a.
    constexpr int n = 65536;
    std::vector<uint8_t> src(3 * n), blk(3 * n), tail(3 * n);
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int a = 0; a < 256; ++a) {
        for (int i = 0; i < n; ++i) {
            src[3 * i] = uint8_t(a);
            // The high byte of i is the second component and the low byte the third; the
            // comparison loop below recovers them the same way.
            src[3 * i + 1] = uint8_t(i >> 8);
            src[3 * i + 2] = uint8_t(i);
        }
        ASSERT_EQ(fn(src.data(), 3 * n, blk.data(), 3 * n, {n, 1}), vekStatusOk);
        // The same packed bytes are read as 65536 rows of one pixel with a step of 3 bytes, so
        // each output pixel stays at the same offset as in blk.
        ASSERT_EQ(fn(src.data(), 3, tail.data(), 3, {1, n}), vekStatusOk);
        for (int i = 0; i < n; ++i) {
            const Px<int> wb = blockRef(a, i >> 8, i & 255), wt = tailRef(a, i >> 8, i & 255);
            for (int c = 0; c < 3; ++c) {
                const int b = blk[3 * i + c], t = tail[3 * i + c];
                ASSERT_EQ(b, wb.v[c]) << "block (" << a << "," << (i >> 8) << "," << (i & 255) << ") " << c;
                ASSERT_EQ(t, wt.v[c]) << "tail (" << a << "," << (i >> 8) << "," << (i & 255) << ") " << c;
                // Besides matching its own reference, each form must stay within one code of the
                // other.
                ASSERT_LE(std::abs(b - t), 1) << "(" << a << "," << (i >> 8) << "," << (i & 255) << ") " << c;
                // Extremes are gathered over both forms together, so a range below holds for block
                // and tail alike.
                lo[c] = std::min({lo[c], b, t});
                hi[c] = std::max({hi[c], b, t});
            }
        }
    }
    if (forward) {
        // Forward codes use only part of 0..255. The upper C1 limit comes from pure blue: s =
        // 1859, 1789 * (16320 - 1859) / 65536 = 394, and (394 + 624) / 4 = 254. The inverse call
        // skips this range check.
        const int wantLo[3] = {0, 57, 41}, wantHi[3] = {181, 254, 232};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(lo[c], wantLo[c]) << c;
            EXPECT_EQ(hi[c], wantHi[c]) << c;
        }
    }
}

TEST(YccForward, Every8uInputMatchesBothFormsWithinOne) {
    exhaustive8u(vekiRGBToYCC_8u_C3R, fwd8uBlockRef, fwd8uTailRef, true);
}
TEST(YccInverse, Every8uInputMatchesBothFormsWithinOne) {
    exhaustive8u(vekiYCCToRGB_8u_C3R, inv8uBlockRef, inv8uTailRef, false);
}

// Random rows of every 8u function at widths around the vector step of 64
// pixels (whole steps, a last partial step, and the tail after it) follow
// the reference forms pixel by pixel.
TEST(Ycc, Rows8uFollowTheReferenceFormsAroundTheVectorStep) {
    struct Set {
        const Fn<uint8_t>* fns;
        // Plain function pointers let the forward and inverse references share the loop below.
        Px<int> (*block)(int, int, int);
        Px<int> (*tail)(int, int, int);
    };
    for (const Set& set : {Set{kFwd8u, fwd8uBlockRef, fwd8uTailRef}, Set{kInv8u, inv8uBlockRef, inv8uTailRef}})
        for (int k = 0; k < 2; ++k) {
            const Fn<uint8_t>& f = set.fns[k];
            for (int w : vektest::sweepWidths({64})) {
                std::vector<Px<uint8_t>> in(w);
                vektest::fillRandom(in.data(), in.size() * 3, 81 + w);
                const auto out = convertRow(f, in, 91 + w);
                // The block size differs by layout: a width of 70 gives 64 block pixels with three
                // channels (block 8) but 68 with four (block 4).
                const int nb = w - w % f.block;
                for (int x = 0; x < w; ++x) {
                    const Px<uint8_t>& p = in[x];
                    const Px<int> want = (x < nb ? set.block : set.tail)(p.v[0], p.v[1], p.v[2]);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(out[x].v[c], want.v[c]) << f.name << " w=" << w << " x=" << x << " in " << str(p);
                }
            }
        }
}

// The float block forms written from their definitions (fused steps by
// std::fma, rnd by nearbyint, trunc by a cast); the vector build computes them
// in vectors, the scalar build one pixel at a time.
int rnd(float v) { return int(std::nearbyint(v)); }
// Limits to the unsigned 16-bit range for 16s too, because the references work on samples shifted
// up by 32768.
int sat16(int v) { return v < 0 ? 0 : v > 65535 ? 65535 : v; }
// The nesting order is part of the definition: 0.587 * g is rounded first, then red and blue are
// added with one rounding each. Results are compared exactly, so regrouping the terms could change
// the last bit and fail.
float luma(float r, float g, float b) { return vek::fusedMulAdd(b, 0.114f, vek::fusedMulAdd(r, 0.299f, 0.587f * g)); }
// rnd follows the current rounding mode, so the same reference also serves the round-down test.
Px<int> fwd16BlockRef(int r, int g, int b) {
    const float yl = luma(float(r), float(g), float(b));
    return {{sat16(rnd(yl * 0.7132668f)), sat16(rnd(vek::fusedMulAdd(float(b) - yl, 0.4368627f, 40092.0f))),
             sat16(rnd(vek::fusedMulAdd(float(r) - yl, 0.5319216f, 35209.0f)))}};
}
// Differs from the 16s inverse below in two ways: results are rounded by rnd, and the chroma terms
// are applied to green one after the other.
Px<int> inv16uBlockRef(int y, int c1, int c2) {
    const float fy = float(y), rt = 1.8215f * float(c2 - 35209), bt = 2.2179f * float(c1 - 40092);
    return {{sat16(rnd(vek::fusedMulAdd(1.3584f, fy, rt))), sat16(rnd(vek::fusedMulAdd(-0.509f, rt, vek::fusedMulAdd(-0.194f, bt, 1.3584f * fy)))),
             sat16(rnd(vek::fusedMulAdd(fy, 1.3584f, bt)))}};
}
Px<int> inv16sBlockRef(int y, int c1, int c2) {  // on biased samples
    // Unlike the 16u form, this one joins both chroma terms in t before subtracting them and
    // truncates instead of rounding. Truncation goes toward zero, but it differs from a floor only
    // for negative values, which sat16 turns into 0 either way.
    const float u = float(y), bt = float(c1 - 40092) * 2.2179f, rt = float(c2 - 35209) * 1.8215f;
    const float t = vek::fusedMulAdd(bt, 0.194f, 0.509f * rt);
    return {{sat16(int(vek::fusedMulAdd(1.3584f, u, rt))), sat16(int(vek::fusedMulAdd(u, 1.3584f, -t))), sat16(int(vek::fusedMulAdd(1.3584f, u, bt)))}};
}

template <class T, class Ref>
void expectBlockRef(const Fn<T>* fns, Ref ref, int bias, uint32_t seed) {
    for (int k = 0; k < 2; ++k) {
        // 592 pixels are 148 blocks of 4 with nothing left over, so the whole row must follow the
        // block definition.
        std::vector<Px<T>> in(16 * 37);
        vektest::fillRandom(in.data(), in.size() * sizeof(Px<T>), seed + k);
        const auto out = convertRow(fns[k], in, seed);
        for (size_t x = 0; x < in.size(); ++x) {
            // With a bias of 32768 a 16s sample of -32768 enters the reference as 0. Subtracting
            // the bias again brings a result in 0..65535 back into the int16_t range.
            const Px<int> w = ref(in[x].v[0] + bias, in[x].v[1] + bias, in[x].v[2] + bias);
            const Px<T> want{{T(w.v[0] - bias), T(w.v[1] - bias), T(w.v[2] - bias)}};
            ASSERT_EQ(out[x], want) << fns[k].name << " x=" << x << " in " << str(in[x]);
        }
    }
}

TEST(Ycc, BlockFormsOf16BitTypesFollowTheirDefinitions) {
    expectBlockRef(kFwd16u, fwd16BlockRef, 0, 21);
    expectBlockRef(kFwd16s, fwd16BlockRef, 32768, 22);
    expectBlockRef(kInv16u, inv16uBlockRef, 0, 23);
    expectBlockRef(kInv16s, inv16sBlockRef, 32768, 24);
}

TEST(Ycc, FloatFormsFollowTheirDefinitions) {
    // Both comparisons are false for a NaN, so this clamp returns it unchanged, which is also what
    // FloatNaNPassesThrough expects of the inverse functions.
    auto clampUnit = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    for (int k = 0; k < 2; ++k) {
        // The five extra pixels leave a remainder after groups of 16 or 4; they must follow the
        // same formula as the rest.
        std::vector<Px<float>> in(16 * 37 + 5);
        fillFloats(in, 31 + k);
        const auto fwd = convertRow(kFwd32f[k], in), inv = convertRow(kInv32f[k], in);
        for (size_t x = 0; x < in.size(); ++x) {
            const float r = in[x].v[0], g = in[x].v[1], b = in[x].v[2];
            const float yl = luma(r, g, b);
            const Px<float> wf{{yl * 0.7132668f, vek::fusedMulAdd(b - yl, 0.4368627f, 0.6117647f),
                                vek::fusedMulAdd(r - yl, 0.53192f, 0.5372549f)}};
            // The same random triple now stands for Y, C1 and C2 in that order, so r is the luma,
            // g feeds bt and b feeds rt.
            const float y = r, rt = 1.8215f * (b - 0.5372549f), bt = 2.2179f * (g - 0.6117647f);
            const Px<float> wi{{clampUnit(vek::fusedMulAdd(1.3584f, y, rt)),
                                clampUnit(vek::fusedMulAdd(-0.509f, rt, vek::fusedMulAdd(-0.194f, bt, 1.3584f * y))),
                                clampUnit(vek::fusedMulAdd(y, 1.3584f, bt))}};
            // Exact equality: the fused steps and their order must match the definition down to
            // the last bit.
            ASSERT_EQ(fwd[x], wf) << kFwd32f[k].name << " x=" << x;
            ASSERT_EQ(inv[x], wi) << kInv32f[k].name << " x=" << x;
        }
    }
}

// ---- NaN and infinities -----------------------------------------------------
TEST(Ycc, FloatNaNPassesThrough) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 2; ++k) {
        // Forward: nothing is clamped, a NaN in any channel reaches every result
        // through the luma; an infinite blue gives an infinite Y and, through
        // B - Y', a NaN C1.
        const auto f = convertRow(kFwd32f[k], {{{nan, 0.5f, 0.5f}}, {{0.5f, 0.5f, nan}}, {{0, 0, inf}}, {{2, 2, 2}}});
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(f[0].v[i])) << i;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(f[1].v[i])) << i;
        EXPECT_EQ(f[2].v[0], inf);
        EXPECT_TRUE(std::isnan(f[2].v[1]));
        // For (2, 2, 2) the result is about 2 * 0.7133 = 1.43.
        EXPECT_GT(f[3].v[0], 1.0f);  // above the nominal range, unclamped
        // Inverse: a NaN passes the clamp unchanged; Y reaches all three results,
        // C1 only G and B, C2 only R and G.
        const auto r = convertRow(kInv32f[k], {{{nan, 0.6f, 0.5f}}, {{0.5f, nan, 0.5f}}, {{0.5f, 0.6f, nan}}, {{inf, 0.6f, 0.5f}}});
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(r[0].v[i])) << i;
        EXPECT_FALSE(std::isnan(r[1].v[0]));
        EXPECT_TRUE(std::isnan(r[1].v[1]));
        EXPECT_TRUE(std::isnan(r[1].v[2]));
        EXPECT_TRUE(std::isnan(r[2].v[0]));
        EXPECT_TRUE(std::isnan(r[2].v[1]));
        EXPECT_FALSE(std::isnan(r[2].v[2]));
        // Infinite luma outweighs the finite chroma terms in all three sums, and the clamp then
        // brings the infinity down to 1.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r[3].v[i], 1.0f) << i;
    }
}

// ---- rounding mode ------------------------------------------------------------
// In round-down mode the 8u fixed-point forms give the same bytes; the forms
// that round with rnd follow the mode (a pixel whose block value was rounded
// up now rounds down, while its truncated tail value stays), and every 16-bit
// block form still equals its definition evaluated in that mode.  The
// caller's mode and register are left as they were.
TEST(Ycc, RoundDownModeChangesOnlyTheRoundingForms) {
    // 203 leaves 3 pixels over for a block of 8 as well as 4, so both images contain block and
    // tail pixels.
    std::vector<Px<uint8_t>> img8(203);
    vektest::fillRandom(img8.data(), img8.size() * 3, 41);
    // Collects the same conversions in whichever rounding mode is active, so the two runs can be
    // compared field by field.
    auto run = [&] {
        struct Out {
            std::vector<Px<uint8_t>> f8, i8;
            Px<uint16_t> fwdRed, fwdRedTail, inv303, inv303Tail;
            Px<int16_t> fwdS, fwdSTail;
        } o;
        o.f8 = convertRow(kFwd8u[0], img8);
        o.i8 = convertRow(kInv8u[1], img8);
        o.fwdRed = blockForm(kFwd16u[0], {{65535, 0, 0}});
        o.fwdRedTail = tailForm(kFwd16u[0], {{65535, 0, 0}});
        o.inv303 = blockForm(kInv16u[1], {{303, 40092, 35209}});
        o.inv303Tail = tailForm(kInv16u[1], {{303, 40092, 35209}});
        o.fwdS = blockForm(kFwd16s[0], {{-32768, 0, 0}});
        o.fwdSTail = tailForm(kFwd16s[0], {{-32768, 0, 0}});
        return o;
    };
    // Must run before the mode is changed, as it is the baseline; the test expects to start in
    // round-to-nearest.
    const auto nearest = run();
    const int saved = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    // Taken after fesetround, so the comparison below detects a conversion that leaves the SSE
    // control register changed. The register also holds exception flags, which take part in the
    // comparison.
    const unsigned csr = _mm_getcsr();
    const auto down = run();
    expectBlockRef(kFwd16u, fwd16BlockRef, 0, 25);
    expectBlockRef(kFwd16s, fwd16BlockRef, 32768, 26);
    expectBlockRef(kInv16u, inv16uBlockRef, 0, 27);
    expectBlockRef(kInv16s, inv16sBlockRef, 32768, 28);
    const unsigned csrAfter = _mm_getcsr();
    // Restored before the result checks. An ASSERT failing inside expectBlockRef returns from that
    // helper only, so this line is still reached and later tests do not inherit round-down mode.
    std::fesetround(saved);
    EXPECT_EQ(csrAfter, csr);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(down.f8, nearest.f8);
    EXPECT_EQ(down.i8, nearest.i8);
    EXPECT_EQ(str(nearest.fwdRed), "(13976, 31532, 59646)");
    EXPECT_EQ(str(down.fwdRed), "(13976, 31531, 59645)");
    EXPECT_EQ(down.fwdRedTail, nearest.fwdRedTail);
    EXPECT_EQ(str(nearest.inv303), "(412, 412, 412)");
    // 303 * 1.3584 is about 411.6: round-to-nearest gives 412, round-down 411.
    EXPECT_EQ(str(down.inv303), "(411, 411, 411)");
    EXPECT_EQ(down.inv303Tail, nearest.inv303Tail);
    EXPECT_EQ(str(nearest.fwdS), "(-16384, 11604, -9777)");
    // C2 before the bias is removed is about 22990.57. Nearest gives 22991 - 32768 = -9777 and
    // round-down 22990 - 32768 = -9778, while Y and C1 have fractions below one half and stay the
    // same.
    EXPECT_EQ(str(down.fwdS), "(-16384, 11604, -9778)");
    EXPECT_EQ(down.fwdSTail, nearest.fwdSTail);
}

// ---- argument checks ------------------------------------------------------------
template <class T>
void addChecks(std::vector<vektest::CheckCase>& t, const Fn<T>& f, T* a, T* b) {
    const std::string n = f.name;
    auto c = [&](std::string what, int want, const T* s, T* d, vekiRoiSize r) {
        std::string label = n;
        label += ": ";
        label += what;
        // The stored closure copies the function entry, pointers and size, because the table is
        // run after this helper and its locals are gone.
        t.push_back({label, want, [=] { return int(f.fn(s, 64, d, 64, r)); }});
    };
    c("null pSrc", vekStatusNullPointer, nullptr, b, {1, 1});
    c("null pDst", vekStatusNullPointer, a, nullptr, {1, 1});
    // Both the pointer and the size are bad here, so the returned status shows that pointers are
    // checked first.
    c("null pSrc before bad size", vekStatusNullPointer, nullptr, b, {0, 0});
    c("null pDst before bad size", vekStatusNullPointer, a, nullptr, {-1, 1});
    c("width 0", vekStatusBadSize, a, b, {0, 1});
    c("width -1", vekStatusBadSize, a, b, {-1, 1});
    c("height 0", vekStatusBadSize, a, b, {1, 0});
    c("height -5", vekStatusBadSize, a, b, {1, -5});
    c("width before height", vekStatusBadSize, a, b, {0, -3});
    // Valid pointers with steps of -7 and 0 must be accepted. The second source row then starts
    // before a, so a must not point at the very start of its buffer.
    t.push_back({n + std::string(": steps are not checked"), vekStatusOk, [=] { return int(f.fn(a, -7, b, 0, {2, 2})); }});
}

TEST(Ycc, ArgumentChecksInOrderAndNothingWrittenOnFailure) {
    vektest::GuardedImage src(256, 4, -1, 64, 3), dst(256, 4, -1, 64, 4);
    std::vector<vektest::CheckCase> table;
    // The pointers start 64 bytes into the images for each sample type (64, 32 or 16 samples),
    // leaving room for the negative source step in the last check case.
    for (const auto* set : {kFwd8u, kInv8u})
        for (int k = 0; k < 2; ++k) addChecks(table, set[k], src.as<uint8_t>() + 64, dst.as<uint8_t>() + 64);
    for (const auto* set : {kFwd16u, kInv16u})
        for (int k = 0; k < 2; ++k) addChecks(table, set[k], src.as<uint16_t>() + 32, dst.as<uint16_t>() + 32);
    for (const auto* set : {kFwd16s, kInv16s})
        for (int k = 0; k < 2; ++k) addChecks(table, set[k], src.as<int16_t>() + 32, dst.as<int16_t>() + 32);
    for (const auto* set : {kFwd32f, kInv32f})
        for (int k = 0; k < 2; ++k) addChecks(table, set[k], src.as<float>() + 16, dst.as<float>() + 16);
    // Every failing case writes nothing.
    std::vector<vektest::CheckCase> failing;
    for (const auto& c : table)
        if (c.expected != vekStatusOk) failing.push_back(c);
    // The failing cases run alone first, since the successful step cases in the full table do
    // write to dst and would spoil the untouched check.
    vektest::runChecks(failing);
    EXPECT_EQ(dst.untouched(), "");
    vektest::runChecks(table);
}

// ---- steps ------------------------------------------------------------------------
// Rows advance by the step rounded down to whole samples: 16-bit steps of
// +1001 and -1001 advance 1000 and -1002 bytes; a zero source step converts
// the first row into every destination row.
template <class T>
void expectSteps(const Fn<T>& f, int srcStep, int dstStep, int w, int h) {
    // Masking with the negated sample size, a power of two, rounds toward minus infinity. For
    // 2-byte samples 1001 becomes 1000 and -1001 becomes -1002; for 4-byte floats -1001 becomes
    // -1004.
    const ptrdiff_t ss = ptrdiff_t(srcStep) & -ptrdiff_t(sizeof(T)), ds = ptrdiff_t(dstStep) & -ptrdiff_t(sizeof(T));
    // Room for 64 bytes of margin at both ends, h rows at the larger step, and a last row. A pixel
    // takes at most 16 bytes, so 64 * w is ample.
    const ptrdiff_t span = 2 * 64 + std::max<ptrdiff_t>(std::abs(ss), std::abs(ds)) * h + 64 * w;
    vektest::GuardedImage src(span, 1, -1, 64, 51), dst(span, 1, -1, 64, 52);
    // With a negative step the first row lies at the highest address: a step of -1002 over 4 rows
    // starts 3006 bytes further in, so the last row still begins at the 64-byte margin.
    uint8_t* s0 = src.data() + (ss < 0 ? -ss * (h - 1) : 0) + 64;
    uint8_t* d0 = dst.data() + (ds < 0 ? -ds * (h - 1) : 0) + 64;
    // Replaces the random background with finite values between 0 and 96 / 97, because random bits
    // could decode as NaN and never compare equal.
    if constexpr (std::is_floating_point_v<T>)
        for (ptrdiff_t i = 0; i + ptrdiff_t(sizeof(T)) <= span; i += sizeof(T)) {
            T v = T(i % 97) / 97;
            std::memcpy(src.data() + i, &v, sizeof(T));
        }
    std::vector<uint8_t> before(dst.data(), dst.data() + span);
    // Receives the raw steps; the rounding is left to the function, and the row addresses below
    // use the rounded ones.
    ASSERT_EQ(f.fn(reinterpret_cast<T*>(s0), srcStep, reinterpret_cast<T*>(d0), dstStep, {w, h}), vekStatusOk);
    const size_t rowBytes = size_t(f.nc) * w * sizeof(T);
    std::vector<bool> written(size_t(span), false);
    for (int y = 0; y < h; ++y) {
        std::vector<Px<T>> in(w);
        for (int x = 0; x < w; ++x) std::memcpy(in[x].v, s0 + y * ss + x * f.nc * ptrdiff_t(sizeof(T)), sizeof(in[x].v));
        // The expected row comes from a separate single-row conversion, where the step cannot
        // affect the result.
        const auto want = convertRow(f, in);
        if (ds == 0 && y != h - 1) continue;  // a zero destination step keeps the last row's results
        for (int x = 0; x < w; ++x) {
            Px<T> got;
            std::memcpy(got.v, d0 + y * ds + x * f.nc * ptrdiff_t(sizeof(T)), sizeof(got.v));
            ASSERT_EQ(got, want[x]) << f.name << " steps " << srcStep << "," << dstStep << " y=" << y << " x=" << x;
        }
        // Marks the bytes this row may change. Fourth samples stay unmarked, so the comparison
        // below requires them to be unchanged.
        for (size_t i = 0; i < rowBytes; ++i)
            if (f.nc == 3 || i % (4 * sizeof(T)) < 3 * sizeof(T)) written[size_t(d0 - dst.data() + y * ds) + i] = true;
    }
    for (ptrdiff_t i = 0; i < span; ++i)
        if (!written[size_t(i)]) {
            ASSERT_EQ(dst.data()[i], before[size_t(i)]) << f.name << " byte " << i << " written";
        }
    // The image interior was compared byte by byte above, so the predicate excludes all its
    // columns and leaves the surrounding guard bytes.
    EXPECT_EQ(dst.untouched([](ptrdiff_t) { return false; }), "");
}

TEST(Ycc, StepsRoundDownToWholeSamplesZeroAndNegative) {
    struct S {
        int src, dst;
    };
    // The steps are larger than the longest row used here (80 bytes), so rows overlap only with a
    // step of zero. The pair 1003, 1002 rounds to 1002 for both with 16-bit samples and to 1000
    // with floats, and stays as given for 8u.
    for (S s : {S{1001, 1001}, S{-1001, -1001}, S{1001, -1001}, S{0, 1001}, S{1001, 0}, S{1003, 1002}}) {
        for (int k = 0; k < 2; ++k) {
            expectSteps(kFwd16u[k], s.src, s.dst, 9, 4);
            expectSteps(kInv16s[k], s.src, s.dst, 9, 4);
            expectSteps(kFwd32f[k], s.src, s.dst, 5, 3);
            expectSteps(kInv8u[k], s.src, s.dst, 11, 3);
        }
    }
}

// ---- in place -------------------------------------------------------------------
template <class T>
void expectInPlace(const Fn<T>& f) {
    // 37 leaves a remainder for blocks of 4 and 8, so block and tail pixels are both converted in
    // place.
    const int w = 37, h = 3;
    // Four samples of padding separate the rows, so writing past a row would land in padding, not
    // in the next row's pixels.
    const ptrdiff_t rowBytes = ptrdiff_t(f.nc) * w * sizeof(T), step = rowBytes + 4 * sizeof(T);
    // a and c share seed 61 and get the same float fill, so they start with identical contents; b
    // has another seed and receives the out-of-place result.
    vektest::GuardedImage a(rowBytes, h, step, 64, 61), b(rowBytes, h, step, 64, 62);
    if constexpr (std::is_floating_point_v<T>)
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < f.nc * w; ++i)
                if (i % f.nc < 3) a.rowAs<T>(y)[i] = T((i * 7 + y) % 23) / 20;
    ASSERT_EQ(f.fn(a.as<T>(), a.step(), b.as<T>(), a.step(), {w, h}), vekStatusOk);
    vektest::GuardedImage c(rowBytes, h, step, 64, 61);
    if constexpr (std::is_floating_point_v<T>)
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < f.nc * w; ++i)
                if (i % f.nc < 3) c.rowAs<T>(y)[i] = T((i * 7 + y) % 23) / 20;
    // Source and destination are the same memory here, so any sample overwritten before it has
    // been read would make the result differ from b.
    ASSERT_EQ(f.fn(c.as<T>(), c.step(), c.as<T>(), c.step(), {w, h}), vekStatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(c.rowAs<T>(y)[f.nc * x + i], b.rowAs<T>(y)[f.nc * x + i]) << f.name << " y=" << y << " x=" << x;
    // The fourth samples and surroundings of c must still hold their original fill; the loop above
    // does not compare the fourth samples, as b was filled from another seed.
    EXPECT_EQ(f.nc == 4 ? c.untouched(alphaColumn<sizeof(T)>) : c.untouched(), "") << f.name;
}

TEST(Ycc, InPlaceEqualsOutOfPlace) {
    for (int k = 0; k < 2; ++k) {
        expectInPlace(kFwd8u[k]);
        expectInPlace(kInv8u[k]);
        expectInPlace(kFwd16u[k]);
        expectInPlace(kInv16u[k]);
        expectInPlace(kFwd16s[k]);
        expectInPlace(kInv16s[k]);
        expectInPlace(kFwd32f[k]);
        expectInPlace(kInv32f[k]);
    }
}

// The fourth source sample has no influence on any result.
TEST(Ycc, FourthSourceSampleIsIgnored) {
    std::vector<Px<uint8_t>> in(23);
    vektest::fillRandom(in.data(), in.size() * 3, 71);
    // The two seeds change the fourth source samples but not the colours. Width 23 gives 20 block
    // and 3 tail pixels, so both forms are covered.
    EXPECT_EQ(convertRow(kFwd8u[1], in, 1), convertRow(kFwd8u[1], in, 2));
    EXPECT_EQ(convertRow(kInv8u[1], in, 1), convertRow(kInv8u[1], in, 2));
    std::vector<Px<uint16_t>> in16(23);
    vektest::fillRandom(in16.data(), in16.size() * 6, 72);
    EXPECT_EQ(convertRow(kFwd16u[1], in16, 1), convertRow(kFwd16u[1], in16, 2));
    EXPECT_EQ(convertRow(kInv16u[1], in16, 1), convertRow(kInv16u[1], in16, 2));
}

}  // namespace

namespace {

// Rows that end at an inaccessible page: no form reads or writes past the
// last sample of a row.
template <class T>
void expectNoReachPastRow(const Fn<T>& f) {
    // Widths 1 and 3 are pure tail, and the others leave a remainder after whole blocks of 4. Wide
    // loads and stores are most likely to overrun near such row ends.
    for (int w : {1, 3, 5, 9, 17, 21}) {
        // The buffers have exactly the size of one row, so there is no slack between its last
        // sample and the inaccessible page.
        const size_t bytes = size_t(f.nc) * w * sizeof(T);
        vektest::GuardPageBuffer src(bytes), dst(bytes);
        if constexpr (std::is_floating_point_v<T>) {
            // Small finite values from 0 to 1; random bytes are used for the integer types, where
            // any bit pattern is a valid sample.
            for (size_t i = 0; i < bytes / sizeof(T); ++i) reinterpret_cast<T*>(src.data())[i] = T(i % 5) / 4;
        } else {
            vektest::fillRandom(src.data(), bytes, uint32_t(w));
        }
        // The results are not compared here: touching the page would stop the test with a memory
        // fault, and the values are covered by the other tests.
        EXPECT_EQ(f.fn(reinterpret_cast<const T*>(src.data()), int(bytes), reinterpret_cast<T*>(dst.data()), int(bytes),
                       {w, 1}),
                  vekStatusOk)
            << f.name << " w=" << w;
    }
}

TEST(Ycc, RowsEndingAtAGuardPage) {
    for (int k = 0; k < 2; ++k) {
        expectNoReachPastRow(kFwd8u[k]);
        expectNoReachPastRow(kInv8u[k]);
        expectNoReachPastRow(kFwd16u[k]);
        expectNoReachPastRow(kInv16u[k]);
        expectNoReachPastRow(kFwd16s[k]);
        expectNoReachPastRow(kInv16s[k]);
        expectNoReachPastRow(kFwd32f[k]);
        expectNoReachPastRow(kInv32f[k]);
    }
}

}  // namespace
