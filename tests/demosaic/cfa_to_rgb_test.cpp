// Edge-directed demosaicing: the local pattern, the argument checks in
// order, the worked values, the model of the border and interior rules over
// random rectangles and width sweeps, clipping, steps and untouched bytes.
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "demosaic/bayer.h"
#include "demosaic/cfa_edge.h"
#include "demosaic_support.h"
#include "image.h"
#include "vekdx.h"

namespace {

using dmtest::Mosaic;

// Checks the demosaicing entry points and their interior kernels at 8 and 16 bits against
// hand-computed pixels, an independent model and one another. The templated helpers fetch the
// entry point for their sample type through cfaFn, fill a Mosaic from a fixed seed, run the call
// and compare the output, in many cases with dmtest::edgeModel, which is given whole-image
// coordinates. Tests that call a kernel directly start it two samples inside the data, because the
// rules look that far in every direction. Entry points take steps in bytes, while the 16-bit
// kernels take them in samples.
template <class T>
using CfaFn = vekStatus (*)(const T*, const vekiRoiRect*, vekiRoiSize, int32_t, T*, int32_t, vekiBayerPattern);

// The general template has no body, so a sample type other than the two specialised below fails to
// link instead of picking a wrong entry point.
template <class T>
CfaFn<T> cfaFn();
template <>
CfaFn<uint8_t> cfaFn<uint8_t>() { return vekiCFAToRGB_8u_C1C3R; }
template <>
CfaFn<uint16_t> cfaFn<uint16_t>() { return vekiCFAToRGB_16u_C1C3R; }

// Reads sample i of a byte row through memcpy, so the row needs no alignment for T. The index
// counts samples, not bytes.
template <class T>
T sampleAt(const uint8_t* row, int64_t i) {
    T v;
    std::memcpy(&v, row + i * int64_t(sizeof(T)), sizeof v);
    return v;
}

TEST(BayerPattern, LocalPatternRuleAndTable) {
    struct Case { int pattern, x, y, expected; };
    // Moving the origin by an odd amount shifts the 2x2 cell. BGGR (0) seen from x = 1 starts G B
    // / R G, which is GBRG (2), and from (1, 1) it starts with R, which is RGGB (1). Even offsets
    // such as (2, 2) leave the pattern as it was.
    const Case cases[] = {{0, 1, 0, 2}, {0, 0, 1, 3}, {0, 1, 1, 1}, {0, 2, 2, 0}, {3, 3, 5, 2}, {1, 0, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(vek::localPattern(c.pattern, c.x, c.y), c.expected) << c.pattern << " " << c.x << "," << c.y;
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                // The table holds one entry for each parity pair, with x in bit 0 and y in bit 1
                // of the index.
                EXPECT_EQ(vek::kLocalPatternTable[p][x + 2 * y], vek::localPattern(p, x, y));
                // The local pattern names the colours of the cell at (x, y).
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        EXPECT_EQ(dmtest::colourAt(vek::localPattern(p, x, y), dx, dy), dmtest::colourAt(p, x + dx, y + dy));
            }
}

// Several cases break two rules at once, and the expected status shows which rule is tested first:
// null pointers (-8), then image size (-6), pattern (-5), origin (-6), and last the empty
// rectangle, which succeeds with 0.
template <class T>
void checkOrder() {
    const CfaFn<T> fn = cfaFn<T>();
    // The source is all ones and the destination all zeros, so an output pixel written by a
    // rejected call would show up in the comparison with `before`.
    std::vector<T> src(64 * 64, 1), dst(64 * 64 * 3, 0);
    const std::vector<T> before = dst;
    const vekiRoiRect whole{0, 0, 8, 8};
    const int32_t ss = 8 * sizeof(T), ds = 24 * sizeof(T);
    auto call = [&](const T* s, const vekiRoiRect* roi, vekiRoiSize size, T* d, int pattern) {
        // The returned closure copies the pointers but not the rectangle behind `roi`, so each
        // rectangle must outlive the runs below.
        return [=] { return int(fn(s, roi, size, ss, d, ds, pattern)); };
    };
    // An origin equal to the width or height is already outside: x = 8 in an image 8 wide has no
    // column left.
    static const vekiRoiRect kOutside[] = {{-1, 0, 4, 4}, {8, 0, 4, 4}, {0, 8, 4, 4}, {0, -1, 4, 4}};
    // Zero and negative extents both count as empty. INT_MIN is the extreme that would wrap if it
    // were negated or reduced.
    static const vekiRoiRect kEmpty[] = {{0, 0, 0, 4}, {0, 0, 4, -3}, {2, 2, INT_MIN, 1}};
    T* s = src.data();
    T* d = dst.data();
    std::vector<vektest::CheckCase> cases = {
        {"null pSrc", -8, call(nullptr, &whole, {8, 8}, d, 0)},
        {"null pDst", -8, call(s, &whole, {8, 8}, nullptr, 0)},
        {"null srcRoi", -8, call(s, nullptr, {8, 8}, d, 0)},
        {"null pDst before W = 1", -8, call(s, &whole, {1, 8}, nullptr, 0)},
        {"null srcRoi before bad size and pattern", -8, call(s, nullptr, {0, 0}, d, 9)},
        {"W = 1 before pattern 7", -6, call(s, &whole, {1, 8}, d, 7)},
        {"H = 1", -6, call(s, &whole, {8, 1}, d, 0)},
        {"W = -5", -6, call(s, &whole, {-5, 8}, d, 0)},
        {"pattern 4", -5, call(s, &whole, {8, 8}, d, 4)},
        {"pattern -1", -5, call(s, &whole, {8, 8}, d, -1)},
        {"pattern 0x7fffffff", -5, call(s, &whole, {8, 8}, d, 0x7fffffff)},
        {"pattern before origin", -5, call(s, &kOutside[0], {8, 8}, d, 4)},
    };
    for (const auto& r : kOutside) cases.push_back({"origin outside the image", -6, call(s, &r, {8, 8}, d, 1)});
    for (const auto& r : kEmpty) cases.push_back({"empty rectangle", 0, call(s, &r, {8, 8}, d, 1)});
    // These four must be added last, because the `failing` list is made by dropping the last four
    // entries.
    for (int p = 0; p < 4; ++p) cases.push_back({"pattern accepted", 0, call(s, &whole, {8, 8}, d, p)});
    // Everything but the accepted calls writes nothing.
    std::vector<vektest::CheckCase> failing(cases.begin(), cases.end() - 4);
    // The calls that must not write run first, while dst still equals `before`. The full list
    // follows, and its accepted calls do fill dst.
    vektest::runChecks(failing);
    EXPECT_EQ(dst, before);
    vektest::runChecks(cases);
}

TEST(CfaToRgb, ArgumentChecksInOrder) {
    checkOrder<uint8_t>();
    checkOrder<uint16_t>();
}

TEST(CfaToRgb, TwoByTwoBggr) {
    const uint8_t src[4] = {10, 20, 31, 40};  // B G / G R
    uint8_t dst[12];
    const vekiRoiRect roi{0, 0, 2, 2};
    ASSERT_EQ(vekiCFAToRGB_8u_C1C3R(src, &roi, {2, 2}, 2, dst, 6, vekBayerPatternBGGR), 0);
    // Reflection maps column -1 to 1 and column 2 to 0, so each green neighbour counts twice: (20
    // + 20 + 31 + 31 + 2) >> 2 = 26, the same as (20 + 31 + 1) >> 1.
    const uint8_t g = (20 + 31 + 1) >> 1;
    const uint8_t expected[12] = {40, g, 10, 40, 20, 10, 40, 31, 10, 40, g, 10};
    EXPECT_EQ(std::memcmp(dst, expected, 12), 0);
}

// A red site with own sample 20; greens 40 up, 45 down, 60 left, 70 right;
// diagonals 7, 8, 9, 11; reds 10 and 30 two columns away and `up`, `down`
// two rows away.
TEST(CfaInterior, RedSiteGreenFollowsTheFlatterDirection) {
    struct Case { int up, down; uint8_t r, g, b; };
    // The horizontal difference is |10 - 30| = 20 throughout. With 12 and 14 the vertical one is
    // 2, so green is (40 + 45 + 1) >> 1 = 43. With 10 and 30 the two tie, giving (40 + 45 + 60 +
    // 70 + 2) >> 2 = 54. With 0 and 40 horizontal wins: (60 + 70 + 1) >> 1 = 65. Blue is (7 + 8 +
    // 9 + 11 + 2) >> 2 = 9 in each case.
    const Case cases[] = {{12, 14, 20, 43, 9}, {10, 30, 20, 54, 9}, {0, 40, 20, 65, 9}};
    for (const Case& c : cases) {
        uint8_t s[5][5] = {};
        s[2][2] = 20;
        s[1][2] = 40, s[3][2] = 45, s[2][1] = 60, s[2][3] = 70;
        s[1][1] = 7, s[1][3] = 8, s[3][1] = 9, s[3][3] = 11;
        s[2][0] = 10, s[2][4] = 30, s[0][2] = uint8_t(c.up), s[4][2] = uint8_t(c.down);
        uint8_t d8[3];
        // The pointer names the centre sample. The 5x5 array is exactly the two-sample reach
        // around one pixel.
        vek::vekCfaInterior_8u_RGGB(&s[2][2], 5, 1, 1, d8, 3);
        EXPECT_EQ(d8[0], c.r); EXPECT_EQ(d8[1], c.g); EXPECT_EQ(d8[2], c.b);
        uint16_t s16[5][5], d16[3];
        for (int y = 0; y < 5; ++y) for (int x = 0; x < 5; ++x) s16[y][x] = s[y][x];
        // The source step is still 5 here, since this kernel counts steps in samples; a byte step
        // would be 10.
        vek::vekCfaInterior_16u_RGGB(vek::samples(&s16[2][2]), 5, 1, 1, vek::samples(d16), 3);
        EXPECT_EQ(d16[0], c.r); EXPECT_EQ(d16[1], c.g); EXPECT_EQ(d16[2], c.b);
    }
    // A tie with greens 0, 1, 0, 0 is one four-sample mean: 0, not 1.
    uint8_t s[5][5] = {};
    // One mean gives (1 + 2) >> 2 = 0. Averaging two rounded pair means would give 1 horizontally
    // and 0 vertically, then (1 + 0 + 1) >> 1 = 1.
    s[2][3] = 1;
    uint8_t d[3];
    vek::vekCfaInterior_8u_BGGR(&s[2][2], 5, 1, 1, d, 3);
    EXPECT_EQ(d[1], 0);
    // Maximum samples do not overflow the sums.
    uint16_t m[5][5];
    for (auto& row : m) for (auto& v : row) v = 65535;
    uint16_t dm[3];
    // The GRBG origin is a green site, so red and blue are pair means: 65535 + 65535 + 1 = 131071
    // needs 17 bits and halves back to 65535.
    vek::vekCfaInterior_16u_GRBG(vek::samples(&m[2][2]), 5, 1, 1, vek::samples(dm), 3);
    EXPECT_EQ(dm[0], 65535); EXPECT_EQ(dm[1], 65535); EXPECT_EQ(dm[2], 65535);
}

// Runs the function on `roi` of a random mosaic and compares every written
// pixel with the model; also checks that nothing outside the clipped region
// changed and that the source is read no further than its last byte.
template <class T>
void compareWithModel(int W, int H, vekiRoiRect roi, int pattern, uint32_t seed, uint32_t maxValue) {
    const int64_t ts = sizeof(T);
    // The source ends at a page boundary.
    vektest::GuardPageBuffer srcBuf(size_t(W * H * ts));
    Mosaic<T> m(W, H);
    m.random(seed, maxValue);
    std::memcpy(srcBuf.data(), m.bytes.data(), m.bytes.size());
    // Clips to what remains right of and below the origin. In an image 10 wide, x = 8 with width 5
    // leaves 2 columns.
    const int cw = std::min<int64_t>(roi.width, int64_t(W) - roi.x), ch = std::min<int64_t>(roi.height, int64_t(H) - roi.y);
    // The step leaves two samples of padding after each row, so a write past the row's end lands
    // where untouched() can notice it.
    vektest::GuardedImage dst(3 * cw * ts, ch, 3 * cw * ts + 2 * ts, 64, seed);
    const vekiRoiRect keep = roi;
    ASSERT_EQ(cfaFn<T>()(reinterpret_cast<const T*>(srcBuf.data()), &roi, {W, H}, int32_t(W * ts), dst.as<T>(), dst.step(), pattern), 0);
    EXPECT_EQ(std::memcmp(&keep, &roi, sizeof roi), 0);
    EXPECT_EQ(dst.untouched(), "") << W << "x" << H;
    auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) {
            // The model gets image coordinates, so reflection happens at the image border and not
            // at the rectangle's edge, and the colour pattern stays tied to the image origin.
            const auto e = dmtest::edgeModel(s, W, H, pattern, roi.x + c, roi.y + r);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(int(sampleAt<T>(dst.row(r), 3 * c + k)), e[k])
                    << W << "x" << H << " roi " << roi.x << "," << roi.y << "," << roi.width << "," << roi.height
                    << " pattern " << pattern << " pixel " << c << "," << r << " channel " << k;
        }
}

TEST(CfaToRgb, EqualsModelOnRandomRectangles) {
    std::mt19937 rng(5);
    const int rounds = vektest::fullSweeps() ? 1500 : 300;
    for (int i = 0; i < rounds; ++i) {
        // Sizes start at 2, the smallest accepted. Most rounds stay below 14, where border pixels
        // make up much of the image, while every fifth width and every seventh height may be
        // larger.
        const int W = 2 + int(rng() % (i % 5 == 0 ? 60 : 12)), H = 2 + int(rng() % (i % 7 == 0 ? 40 : 12));
        vekiRoiRect roi;
        roi.x = int(rng() % W);
        roi.y = int(rng() % H);
        roi.width = 1 + int(rng() % (W + 3));  // may reach past the edge
        roi.height = 1 + int(rng() % (H + 3));
        const int pattern = int(rng() % 4);
        compareWithModel<uint8_t>(W, H, roi, pattern, uint32_t(i), 255);
        // Every third round keeps 16-bit samples within 0 to 255, where ties and small differences
        // are far more frequent than over the full range.
        compareWithModel<uint16_t>(W, H, roi, pattern, uint32_t(i), i % 3 ? 65535 : 255);
    }
}

TEST(CfaToRgb, EqualsModelAtWidthsAroundTheBlocks) {
    // Here w is the width of the interior, not of the image: w + 4 columns minus two at each side
    // leave w.
    for (int w : vektest::sweepWidths({8, 16, 32, 64}, 33))
        for (int h = 1; h <= 5; ++h)
            for (int pattern = 0; pattern < 4; ++pattern) {
                // Whole image, and an interior-only rectangle at an odd origin.
                compareWithModel<uint8_t>(w + 4, h + 4, {0, 0, w + 4, h + 4}, pattern, uint32_t(w * 7 + h), 255);
                // Columns 3 to w + 2 end exactly at the last interior column of an image w + 5
                // wide, so no border pixel is requested. Origin (3, 3) shifts the pattern in both
                // directions.
                compareWithModel<uint8_t>(w + 5, h + 5, {3, 3, w, h}, pattern, uint32_t(w * 5 + h), 255);
                compareWithModel<uint16_t>(w + 4, h + 4, {0, 0, w + 4, h + 4}, pattern, uint32_t(w * 3 + h), 65535);
                // Row 2 is even, so this origin shifts the pattern by a column alone, unlike (3,
                // 3).
                compareWithModel<uint16_t>(w + 5, h + 5, {3, 2, w, h}, pattern, uint32_t(w * 11 + h), 65535);
            }
}

// Crops of one large interior call equal smaller calls.
template <class T, class Fn>
void cropsOfLargeCall(Fn kernel, uint32_t maxValue) {
    const int W = 40, H = 12;
    Mosaic<T> m(W, H);
    m.random(9, maxValue);
    std::vector<T> big(size_t(3 * (W - 4) * (H - 4)));
    // The kernels take bytes at 8u and sample addresses at 16u.
    auto at = [](auto* p) {
        if constexpr (sizeof(T) == 1)
            return p;
        else
            return vek::samples(p);
    };
    // Starting at (2, 2) and leaving out four columns and four rows keeps the two-sample reach
    // inside the mosaic. Steps are in samples for both types.
    kernel(at(m.ptr() + 2 * W + 2), W, W - 4, H - 4, at(big.data()), 3 * (W - 4));
    for (int w : {7, 8, 9, 15, 16, 17})
        for (int h : {1, 2, 3})
            for (int ox : {0, 1, 3})
                for (int oy : {0, 1}) {
                    // The kernel of the crop's own origin layout is chosen by the
                    // caller; crops at even offsets reuse the same kernel.
                    if ((ox | oy) & 1) continue;
                    std::vector<T> small(size_t(3 * w * h), 0);
                    kernel(at(m.ptr() + (2 + oy) * W + 2 + ox), W, w, h, at(small.data()), 3 * w);
                    // Rows are compared one by one because the two outputs have different steps.
                    for (int r = 0; r < h; ++r)
                        ASSERT_EQ(std::memcmp(&small[size_t(3 * w * r)], &big[size_t(3 * ((W - 4) * (r + oy) + ox))], size_t(3 * w) * sizeof(T)), 0)
                            << w << "x" << h;
                }
}

TEST(CfaInterior, CropsEqualOneLargeCall) {
    for (int layout = 0; layout < 4; ++layout) {
        cropsOfLargeCall<uint8_t>(vek::kCfaInterior8u[layout], 255);
        cropsOfLargeCall<uint16_t>(vek::kCfaInterior16u[layout], 65535);
    }
}

TEST(CfaToRgb, SixteenBitOnEightBitDataEqualsEightBit) {
    const int W = 37, H = 11;
    Mosaic<uint8_t> m8(W, H);
    m8.random(3, 255);
    Mosaic<uint16_t> m16(W, H);
    // Values are copied without scaling. The outputs must then match exactly, which requires the
    // same rounding and the same choice of direction at both depths.
    for (int r = 0; r < H; ++r) for (int c = 0; c < W; ++c) m16.set(c, r, m8.get(c, r));
    const vekiRoiRect roi{0, 0, W, H};
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> d8(3 * W * H);
        std::vector<uint16_t> d16(3 * W * H);
        ASSERT_EQ(vekiCFAToRGB_8u_C1C3R(m8.ptr(), &roi, {W, H}, W, d8.data(), 3 * W, p), 0);
        ASSERT_EQ(vekiCFAToRGB_16u_C1C3R(m16.ptr(), &roi, {W, H}, 2 * W, d16.data(), 6 * W, p), 0);
        for (size_t i = 0; i < d8.size(); ++i) ASSERT_EQ(d16[i], d8[i]) << i;
    }
}

TEST(CfaToRgb, TransposingTheMosaicTransposesTheResult) {
    const int W = 23, H = 17;
    Mosaic<uint8_t> m(W, H), t(H, W);
    m.random(4, 255);
    for (int r = 0; r < H; ++r) for (int c = 0; c < W; ++c) t.set(r, c, m.get(c, r));
    // Transposing G B / R G gives G R / B G, while BGGR and RGGB are symmetric about their
    // diagonal and map to themselves.
    const int transposed[4] = {0, 1, 3, 2};  // GBRG and GRBG swap
    const vekiRoiRect a{0, 0, W, H}, b{0, 0, H, W};
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> da(3 * W * H), db(3 * W * H);
        ASSERT_EQ(vekiCFAToRGB_8u_C1C3R(m.ptr(), &a, {W, H}, W, da.data(), 3 * W, p), 0);
        ASSERT_EQ(vekiCFAToRGB_8u_C1C3R(t.ptr(), &b, {H, W}, H, db.data(), 3 * H, transposed[p]), 0);
        // Pixel (c, r) of the mosaic becomes (r, c) in the transpose, whose rows are H pixels
        // long. Equality also shows that horizontal and vertical edges are treated alike and that
        // a tie favours neither.
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(da[3 * (r * W + c) + k], db[3 * (c * H + r) + k]);
    }
}

template <class T>
void stepsCase() {
    const int W = 21, H = 9, ts = sizeof(T);
    Mosaic<T> m(W, H);
    m.random(8, sizeof(T) == 1 ? 255 : 65535);
    // In a 21 x 9 image this rectangle takes in one border row or column on each side, so both
    // border and interior rules run with every step.
    const vekiRoiRect roi{1, 1, 19, 7};
    std::vector<T> ref(size_t(3 * 19 * 7));
    ASSERT_EQ(cfaFn<T>()(m.ptr(), &roi, {W, H}, W * ts, ref.data(), 3 * 19 * ts, 2), 0);
    // Bottom-up source and destination.
    Mosaic<T> flipped(W, H);
    for (int r = 0; r < H; ++r) for (int c = 0; c < W; ++c) flipped.set(c, H - 1 - r, m.get(c, r));
    std::vector<T> up(ref.size());
    // With a negative step the pointer names the row that is first in reading order but last in
    // memory. Here that is source row H - 1 and output row 6.
    ASSERT_EQ(cfaFn<T>()(flipped.ptr() + (H - 1) * W, &roi, {W, H}, -W * ts, up.data() + 3 * 19 * 6, -3 * 19 * ts, 2), 0);
    for (int r = 0; r < 7; ++r)
        ASSERT_EQ(std::memcmp(&up[size_t(3 * 19 * (6 - r))], &ref[size_t(3 * 19 * r)], 3 * 19 * sizeof(T)), 0) << r;
    // A zero source step reads row 0 for every row.
    std::vector<T> zero(ref.size());
    ASSERT_EQ(cfaFn<T>()(m.ptr(), &roi, {W, H}, 0, zero.data(), 3 * 19 * ts, 2), 0);
    // The row argument is dropped for samples, yet the model still uses the true row for the
    // colour pattern and the border test.
    auto row0 = [&](int64_t c, int64_t) { return m.get(c, 0); };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 19; ++c) {
            const auto e = dmtest::edgeModel(row0, W, H, 2, 1 + c, 1 + r);
            for (int k = 0; k < 3; ++k) ASSERT_EQ(int(zero[size_t(3 * (19 * r + c) + k)]), e[k]) << c;
        }
    // A zero destination step on an interior-only region leaves its last row.
    const vekiRoiRect inner{2, 2, 17, 5};
    std::vector<T> one(size_t(3 * 17));
    ASSERT_EQ(cfaFn<T>()(m.ptr(), &inner, {W, H}, W * ts, one.data(), 0, 2), 0);
    auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
    for (int c = 0; c < 17; ++c) {
        const auto e = dmtest::edgeModel(s, W, H, 2, 2 + c, 6);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(int(one[size_t(3 * c + k)]), e[k]) << c;
    }
}

TEST(CfaToRgb, NegativeAndZeroSteps) {
    stepsCase<uint8_t>();
    stepsCase<uint16_t>();
}

TEST(CfaToRgb, SixteenBitOddByteStepDropsItsLastByte) {
    const int W = 9, H = 6;
    Mosaic<uint16_t> m(W, H);
    m.random(2, 65535);
    const vekiRoiRect roi{0, 0, W, H};
    std::vector<uint16_t> a(size_t(3 * W * H)), b(size_t(3 * W * H));
    ASSERT_EQ(vekiCFAToRGB_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, a.data(), 6 * W, 3), 0);
    // The extra byte must vanish: 2 * 9 + 1 = 19 bytes still means 9 samples, and 55 bytes means
    // 27. Taken literally, row 1 would begin in the middle of a sample.
    ASSERT_EQ(vekiCFAToRGB_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W + 1, b.data(), 6 * W + 1, 3), 0);
    EXPECT_EQ(a, b);
}

TEST(CfaToRgb, ClipsInSixtyFourBitsAndKeepsTheCallersRectangle) {
    const int W = 12, H = 8;
    Mosaic<uint8_t> m(W, H);
    m.random(6, 255);
    // Adding x = 5 to INT_MAX does not fit in 32 bits. Clipping has to leave 12 - 5 = 7 columns
    // and 8 - 3 = 5 rows, the size of dst.
    const vekiRoiRect wide{5, 3, INT_MAX, INT_MAX};
    vekiRoiRect roi = wide;
    vektest::GuardedImage dst(3 * 7, 5, 3 * 7 + 5);
    ASSERT_EQ(vekiCFAToRGB_8u_C1C3R(m.ptr(), &roi, {W, H}, W, dst.data(), dst.step(), 1), 0);
    EXPECT_EQ(std::memcmp(&roi, &wide, sizeof roi), 0);
    EXPECT_EQ(dst.untouched(), "");
    auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) {
            const auto e = dmtest::edgeModel(s, W, H, 1, 5 + c, 3 + r);
            for (int k = 0; k < 3; ++k) ASSERT_EQ(int(dst.row(r)[3 * c + k]), e[k]);
        }
}

}  // namespace

#ifdef VEK_HAVE_OPENCV
#include <opencv2/imgproc.hpp>

namespace {

// OpenCV's edge-aware demosaicing agrees with the interior rules in red and
// blue everywhere and in the green of green sites (its green at red and blue
// sites follows another rule).
template <class T>
void againstOpenCv(int cvType) {
    const int W = 67, H = 41;
    Mosaic<T> m(W, H);
    m.random(77, sizeof(T) == 1 ? 255 : 65535);
    const vekiRoiRect roi{0, 0, W, H};
    std::vector<T> ours(size_t(3 * W * H));
    ASSERT_EQ(cfaFn<T>()(m.ptr(), &roi, {W, H}, W * int(sizeof(T)), ours.data(), 3 * W * int(sizeof(T)), vekBayerPatternRGGB), 0);
    // This Mat is a view of the mosaic's own memory, so `m` must stay alive until the conversion
    // is done.
    const cv::Mat in(H, W, cvType, m.ptr());
    cv::Mat out;
    cv::cvtColor(in, out, cv::COLOR_BayerRGGB2RGB_EA);
    // The two outermost rows and columns follow the border rule, so they are left out of the
    // comparison.
    for (int r = 2; r < H - 2; ++r)
        for (int c = 2; c < W - 2; ++c) {
            const T* cvp = out.ptr<T>(r) + 3 * c;
            const T* o = &ours[size_t(3 * (r * W + c))];
            EXPECT_EQ(o[0], cvp[0]) << c << "," << r;
            EXPECT_EQ(o[2], cvp[2]) << c << "," << r;
            if (dmtest::colourAt(vekBayerPatternRGGB, c, r) == 'G') {
                EXPECT_EQ(o[1], cvp[1]) << c << "," << r;
            }
        }
}

TEST(CfaInterior, AgreesWithOpenCvEdgeAwareWhereTheRulesMeet) {
    // The OpenCV type must match T in depth, because the Mat interprets the raw pointer by it.
    againstOpenCv<uint8_t>(CV_8UC1);
    againstOpenCv<uint16_t>(CV_16UC1);
}

}  // namespace
#endif
