// AHD demosaicing at both depths: the argument checks in order, the tiling,
// the pixel rules as tables, a model of the whole call on random and
// patterned mosaics, the interior against the band kernel, scratch and
// destination steps, and untouched bytes around source, scratch and
// destination.
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ahd_model.h"
#include "checks.h"
#include "demosaic/ahd.h"
#include "demosaic_support.h"
#include "image.h"
#include "vekdx.h"

namespace {

using dmtest::Mosaic;

// Drives the 8-bit and 16-bit demosaic functions through shared templates and compares their
// output with exact expectations. Small tables check the return codes, the tiling and the
// per-pixel arithmetic. compareWithModel builds a mosaic, computes the expected pixels with
// ahdmodel::demosaic and calls the function twice, into a padded destination and into a tight one.
// Other tests choose sizes, steps, patterns and scratch contents for that helper, or compare
// separate calls with each other. Seeds are fixed, so a failing case can be repeated with the same
// data.
template <class T>
using AhdFn = vekStatus (*)(const T*, const vekiRoiRect*, vekiRoiSize, int32_t, T*, int32_t, vekiBayerPattern, T*,
                            int32_t);
template <class T> AhdFn<T> ahdFn();
template <> AhdFn<uint8_t> ahdFn<uint8_t>() { return vekiDemosaicAHD_8u_C1C3R; }
template <> AhdFn<uint16_t> ahdFn<uint16_t>() { return vekiDemosaicAHD_16u_C1C3R; }
template <class T> constexpr int kMax = sizeof(T) == 1 ? 255 : 65535;

template <class T>
T at(const uint8_t* p, int64_t i) {
    T v;
    std::memcpy(&v, p + i * int64_t(sizeof(T)), sizeof v);
    return v;
}

// Several cases break more than one rule at once, so the returned code shows which check runs
// first: null pointers, then size, pattern, empty rectangle and last the scratch step. Width 4
// with grid 7, for example, must give -6 and not -5.
template <class T>
void checkOrder() {
    const AhdFn<T> fn = ahdFn<T>();
    Mosaic<T> m(16, 16);
    std::vector<T> dst(16 * 16 * 3, T(9)), tmp(30 * 40, T(7));
    const std::vector<T> dst0 = dst, tmp0 = tmp;
    const int32_t es = sizeof(T);
    const vekiRoiRect whole{0, 0, 16, 16};
    auto call = [&](const T* s, const vekiRoiRect* roi, vekiRoiSize size, T* d, int grid, T* t, int32_t tmpStep) {
        // The closure runs after call has returned, so it copies the arguments. roi is copied only
        // as a pointer, so the rectangles themselves must live until runChecks is done.
        return [=] { return int(fn(s, roi, size, 16 * es, d, 48 * es, grid, t, tmpStep)); };
    };
    static const vekiRoiRect kEmpty[] = {{16, 0, 4, 4}, {0, 16, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}, {-3, 20, 5, 5}};
    const T* s = m.ptr();
    T* d = dst.data();
    T* t = tmp.data();
    const int32_t need = 22 * es;  // (16 + 6) entries
    std::vector<vektest::CheckCase> cases = {
        {"null pSrc with W = 4 and grid 7", -8, call(nullptr, &whole, {4, 16}, d, 7, t, need)},
        {"null pDst", -8, call(s, &whole, {16, 16}, nullptr, 0, t, need)},
        {"null srcRoi", -8, call(s, nullptr, {16, 16}, d, 0, t, need)},
        {"null pTmp", -8, call(s, &whole, {16, 16}, d, 0, nullptr, need)},
        {"null pTmp with an empty rectangle", -8, call(s, &kEmpty[2], {16, 16}, d, 0, nullptr, need)},
        {"null srcRoi before a bad size", -8, call(s, nullptr, {4, 4}, d, 7, t, 0)},
        {"W = 4 with grid 7", -6, call(s, &whole, {4, 16}, d, 7, t, need)},
        {"H = 4", -6, call(s, &whole, {16, 4}, d, 0, t, need)},
        {"5x5 with grid 7", -5, call(s, &whole, {5, 5}, d, 7, t, need)},
        {"grid -1", -5, call(s, &whole, {16, 16}, d, -1, t, need)},
        {"grid 4", -5, call(s, &whole, {16, 16}, d, 4, t, need)},
        {"grid 0x7fffffff", -5, call(s, &whole, {16, 16}, d, 0x7fffffff, t, need)},
        {"grid before an empty rectangle", -5, call(s, &kEmpty[0], {16, 16}, d, 9, t, 0)},
        {"tmpStep 0", -16, call(s, &whole, {16, 16}, d, 0, t, 0)},
        {"tmpStep one below the need", -16, call(s, &whole, {16, 16}, d, 0, t, need - 1)},
        {"negative tmpStep one below the need", -16, call(s, &whole, {16, 16}, d, 0, t + 29 * 22, -(need - es))},
    };
    for (const auto& r : kEmpty) cases.push_back({"empty clipped rectangle, before the scratch test", 0, call(s, &r, {16, 16}, d, 1, t, 0)});
    vektest::runChecks(cases);
    EXPECT_EQ(dst, dst0);
    EXPECT_EQ(tmp, tmp0);
    std::vector<T> big(30 * 22);
    EXPECT_EQ(fn(s, &whole, {16, 16}, 16 * es, d, 48 * es, 2, big.data(), need), 0);
    // With a negative step the pointer names row 0, which lies last in memory at entry 29 * 22 =
    // 638; row 29 then falls on entry 0.
    EXPECT_EQ(fn(s, &whole, {16, 16}, 16 * es, d, 48 * es, 2, big.data() + 29 * 22, -need), 0);
    // A narrow rectangle needs only its own width.
    const vekiRoiRect narrow{3, 2, 4, 9};
    EXPECT_EQ(fn(s, &narrow, {16, 16}, 16 * es, d, 48 * es, 2, big.data(), 10 * es), 0);
    EXPECT_EQ(fn(s, &narrow, {16, 16}, 16 * es, d, 48 * es, 2, big.data(), 10 * es - 1), -16);
}

TEST(Ahd, ArgumentChecksInOrder) {
    checkOrder<uint8_t>();
    checkOrder<uint16_t>();
}

// Checks ahdTile on its own. Grid 1 on 100 x 100 shows the arithmetic: the start moves from (5, 5)
// to (6, 6), 95 - 6 = 89 columns remain, and rounding down to even leaves 88, so the right band is
// 100 - 94 = 6 wide.
TEST(Ahd, TilingOfTheClippedRectangle) {
    struct Case {
        vekiRoiRect roi;
        vekiRoiSize size;
        int grid;
        // fw and fh are zero or negative when there is no fast region. Their exact values are
        // compared too: 3 - 6 = -3 rows round down to -4, not to -2.
        vekiRoiRect clipped, fast;  // fast: x0, y0, fw, fh
        std::vector<std::array<int, 4>> bands;  // bands that run, in order
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {100, 100}, 0, {0, 0, 100, 100}, {5, 5, 90, 90},
         {{0, 0, 100, 5}, {0, 95, 100, 5}, {0, 5, 5, 90}, {95, 5, 5, 90}}},
        {{0, 0, 100, 100}, {100, 100}, 1, {0, 0, 100, 100}, {6, 6, 88, 88},
         {{0, 0, 100, 6}, {0, 94, 100, 6}, {0, 6, 6, 88}, {94, 6, 6, 88}}},
        {{0, 0, 100, 100}, {100, 100}, 2, {0, 0, 100, 100}, {6, 5, 88, 90},
         {{0, 0, 100, 5}, {0, 95, 100, 5}, {0, 5, 6, 90}, {94, 5, 6, 90}}},
        {{0, 0, 100, 100}, {100, 100}, 3, {0, 0, 100, 100}, {5, 6, 90, 88},
         {{0, 0, 100, 6}, {0, 94, 100, 6}, {0, 6, 5, 88}, {95, 6, 5, 88}}},
        {{0, 0, 100, 3}, {100, 100}, 0, {0, 0, 100, 3}, {5, 5, 90, -2}, {{0, 0, 100, 3}}},
        {{0, 0, 100, 3}, {100, 100}, 1, {0, 0, 100, 3}, {6, 6, 88, -4}, {{0, 0, 100, 3}}},
        {{0, 0, 9, 9}, {9, 9}, 0, {0, 0, 9, 9}, {5, 5, -2, -2}, {{0, 0, 9, 5}, {0, 5, 9, 4}}},
        {{-3, 0, 10, 40}, {100, 100}, 0, {0, 0, 10, 40}, {5, 5, 4, 34},
         {{0, 0, 10, 5}, {0, 39, 10, 1}, {0, 5, 5, 34}, {9, 5, 1, 34}}},
        {{96, 0, 20, 60}, {100, 100}, 0, {96, 0, 4, 60}, {97, 5, -2, 54},
         {{96, 0, 4, 5}, {96, 59, 4, 1}, {96, 5, 4, 54}}},
        {{90, 90, 50, 50}, {100, 100}, 1, {90, 90, 10, 10}, {90, 90, 4, 4},
         {{90, 90, 10, 0}, {90, 94, 10, 6}, {90, 90, 0, 4}, {94, 90, 6, 4}}},
    };
    for (const Case& c : cases) {
        vek::AhdTiling t;
        ASSERT_TRUE(vek::ahdTile(c.roi, c.size, c.grid, t));
        EXPECT_EQ(std::memcmp(&t.clipped, &c.clipped, sizeof t.clipped), 0);
        EXPECT_EQ(t.x0, c.fast.x); EXPECT_EQ(t.y0, c.fast.y);
        EXPECT_EQ(t.fw, c.fast.width); EXPECT_EQ(t.fh, c.fast.height);
        std::vector<std::array<int, 4>> run;
        for (const auto& b : t.bands)
            if (b.width >= 1 && b.height >= 1) run.push_back({b.x, b.y, b.width, b.height});
        std::vector<std::array<int, 4>> want;
        for (const auto& b : c.bands)
            if (b[2] >= 1 && b[3] >= 1) want.push_back(b);
        EXPECT_EQ(run, want) << c.roi.x << "," << c.roi.y << "," << c.roi.width << "," << c.roi.height << " grid " << c.grid;
    }
    vek::AhdTiling t;
    for (const vekiRoiRect r : {vekiRoiRect{100, 0, 5, 5}, vekiRoiRect{0, 0, 0, 5}, vekiRoiRect{0, 100, 5, 5}})
        EXPECT_FALSE(vek::ahdTile(r, {100, 100}, 0, t));
}

// Checks the arithmetic steps one at a time. Right shifts of negative numbers round down, so -1 >>
// 2 is -1 and the first green value is 55 - 1 = 54, not 55.
TEST(Ahd, PixelRules) {
    using vek::ahdGreen, vek::ahdColour;
    // X, Xa, Xb, Ga, Gb.
    EXPECT_EQ(ahdGreen(100, 101, 100, 50, 60), 54);
    EXPECT_EQ(ahdGreen(255, 0, 0, 10, 10), 10);
    // 120 + (-510 >> 2) = 120 - 128 = -8 is raised to the smaller green neighbour, 40.
    EXPECT_EQ(ahdGreen(0, 255, 255, 40, 200), 40);
    EXPECT_EQ(ahdGreen(0, 3, 3, 4, 12), 6);  // separate floors: 8 + (-6 >> 2)
    EXPECT_EQ(ahdGreen(1, 0, 0, 4, 13), 8);  // one combined shift would give 9
    EXPECT_EQ(ahdGreen(1000, 0, 0, 501, 500), 501);
    // The arguments are the base value, a sum of colour differences, the shift that averages it
    // and the sample maximum: 100 + (-11 >> 1) = 100 - 6 = 94.
    EXPECT_EQ(ahdColour(100, -7 + -4, 1, 255), 94);
    EXPECT_EQ(ahdColour(100, -3, 2, 255), 99);
    EXPECT_EQ(ahdColour(100, -5, 2, 255), 98);
    EXPECT_EQ(ahdColour(100, 3, 2, 255), 100);
    EXPECT_EQ(ahdColour(252, 20, 1, 255), 255);
    EXPECT_EQ(ahdColour(3, -19, 1, 255), 0);
    EXPECT_EQ(ahdColour(65530, 30, 1, 65535), 65535);
    EXPECT_EQ(ahdColour(5, -30, 1, 65535), 0);
    struct Lc { int r, g, b, y, cb, cr; };
    // Luma is (66r + 129g + 25b + 128) >> 8, so the first row gives 49853 >> 8 = 194. The chroma
    // weights add up to zero, so white at 65535 has chroma 0 while its luma is 56319.
    const Lc lcs[] = {{255, 255, 0, 194, -112, 18}, {0, 255, 255, 153, 38, -112}, {0, 0, 255, 25, 112, -18},
                      {65535, 0, 0, 16896, -9728, 28672}, {0, 65535, 0, 33023, -18944, -24064},
                      {0, 0, 65535, 6400, 28672, -4608}, {65535, 65535, 65535, 56319, 0, 0}};
    for (const Lc& c : lcs) {
        const auto t = vek::vekAhdLumaChroma(c.r, c.g, c.b);
        EXPECT_EQ(t.y, c.y); EXPECT_EQ(t.cb, c.cb); EXPECT_EQ(t.cr, c.cr);
    }
    // Homogeneity: centre, left, right, up, down; chroma equal everywhere.
    auto lumas = [](std::array<int, 5> y) {
        std::array<vek::AhdLumaChroma, 5> t{};
        for (int i = 0; i < 5; ++i) t[size_t(i)] = {y[size_t(i)], 0, 0};
        return t;
    };
    // The horizontal candidate differs from its centre by 4, 4, 0, 30 and the vertical one by 0,
    // 0, 5, 10. The limit is min(max(4, 4), max(5, 10)) = 4, which three horizontal and two
    // vertical neighbours meet, so the result is 3 - 2 = 1.
    auto h8 = lumas({100, 104, 96, 100, 130}), v8 = lumas({100, 100, 100, 95, 110});
    EXPECT_EQ(vek::ahdHomogeneity<int32_t>(h8.data(), v8.data()), 1);
    auto h16 = lumas({100, 104, 90, 100, 130}), v16 = lumas({100, 120, 100, 97, 106});
    EXPECT_EQ(vek::ahdHomogeneity<int64_t>(h16.data(), v16.data()), -1);
    // A chroma distance above 2^31: exact in 64 bits.
    const vek::AhdLumaChroma c0{0, 28672, -4608}, distant{0, -28672, 4608};
    const vek::AhdLumaChroma h[5] = {c0, distant, c0, c0, c0};
    // The left neighbour in h is 57344² + 9216² = 3373268992 away in chroma, and the upper one in
    // v is 100 + 900 = 1000 away. The limit is therefore 1000, met by three neighbours in h and
    // four in v, giving -1. Wrapped to 32 bits the large distance would be negative, would pass
    // the limit and would turn the result into +1.
    const vek::AhdLumaChroma v[5] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 10, 30}, {0, 0, 0}};
    EXPECT_EQ(vek::ahdHomogeneity<int64_t>(h, v), -1);
    // Selection: 0, 0, -2, 0, 0, +1, 0 choose H, H, V, V, V, H, H.
    const int sums[] = {0, 0, -2, 0, 0, 1, 0};
    const bool expect[] = {true, true, false, false, false, true, true};
    // ahdChoose takes d by reference and remembers the direction of the last nonzero sum in it:
    // the zeros after -2 stay vertical until +1 arrives. The start value 1 makes leading zeros
    // horizontal.
    int32_t d = 1;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(vek::ahdChoose(sums[i], d), expect[i]) << i;
    d = 1;
    EXPECT_FALSE(vek::ahdChoose(-36, d));
    EXPECT_TRUE(vek::ahdChoose(36, d));
}

// Runs the function on `roi` and compares the clipped rectangle with the
// model; source, scratch and destination sit between inaccessible pages, the
// destination rows carry canaries after 3 * w' samples.
enum Data { Random, Checker, StripesH, StripesV, Low };
// The rectangle must keep at least one pixel after clipping. A failed ASSERT leaves only this
// helper, so the loop in the calling test goes on with its next case. A scratchFill of -1 means
// random scratch bytes.
template <class T>
void compareWithModel(int W, int H, vekiRoiRect roi, int grid, uint32_t seed, Data data, int64_t srcPad = 0,
                      bool negativeSteps = false, int scratchFill = -1, int64_t tmpPad = 0) {
    const int64_t es = sizeof(T);
    const int64_t srcStep = W * es + srcPad;
    Mosaic<T> m(W, H, srcStep);
    std::mt19937 rng(seed);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            uint32_t v = rng() % (kMax<T> + 1);
            // The greens of a Bayer mosaic all lie on one parity of r + c, so this gives a flat
            // green plane at one extreme with red and blue at the other.
            if (data == Checker) v = ((r + c) & 1) ? kMax<T> : 0;
            if (data == StripesH) v = (r & 1) ? kMax<T> : 0;
            if (data == StripesV) v = ((c >> 1) & 1) ? kMax<T> : 0;
            if (data == Low) v &= 127;
            m.set(c, r, T(v));
        }
    ahdmodel::Rect clipped;
    const std::vector<int> expected = ahdmodel::demosaic([&](int64_t c, int64_t r) { return int(m.get(c, r)); }, W, H,
                                                         grid, {roi.x, roi.y, roi.width, roi.height}, kMax<T>, clipped);
    ASSERT_GE(clipped.w, 1);
    // Source between guard pages.
    dmtest::FencedBuffer src(m.bytes.size(), seed & 1);
    std::memcpy(src.data(), m.bytes.data(), m.bytes.size());
    // Destination with canaries.
    const int64_t rowBytes = 3 * clipped.w * es;
    vektest::GuardedImage dst(rowBytes, int(clipped.h), rowBytes + (es == 1 ? 5 : 6), 64, seed);
    // Scratch: 30 rows of (w' + 6) entries plus padding, fenced.
    const int64_t tmpStep = (clipped.w + 6) * es + tmpPad;
    dmtest::FencedBuffer tmp(size_t(29 * tmpStep + (clipped.w + 6) * es), (seed >> 1) & 1);
    if (scratchFill >= 0) std::memset(tmp.data(), scratchFill, tmp.size());
    else vektest::fillRandom(tmp.data(), tmp.size(), seed);
    const std::vector<uint8_t> tmpBefore(tmp.data(), tmp.data() + tmp.size());
    const vekiRoiRect keep = roi;
    const T* s = reinterpret_cast<const T*>(src.data());
    int64_t ss = srcStep, ds = dst.step(), ts = tmpStep;
    T* d = dst.as<T>();
    uint8_t* t = tmp.data();
    if (negativeSteps) {
        // The same images addressed from their last rows upward: the source
        // is flipped so that image row r is the same.
        Mosaic<T> f(W, H, srcStep);
        // Image row r is stored in row H - 1 - r. With s on the last stored row and a negative
        // step the function sees the same image, so the expected pixels still apply.
        for (int r = 0; r < H; ++r) for (int c = 0; c < W; ++c) f.set(c, H - 1 - r, m.get(c, r));
        std::memcpy(src.data(), f.bytes.data(), f.bytes.size());
        s = reinterpret_cast<const T*>(src.data() + (H - 1) * srcStep);
        ss = -srcStep;
        d = reinterpret_cast<T*>(dst.row(int(clipped.h) - 1));
        ds = -ds;
        t = tmp.data() + 29 * tmpStep;
        ts = -tmpStep;
    }
    ASSERT_EQ(ahdFn<T>()(s, &roi, {W, H}, int32_t(ss), d, int32_t(ds), grid, reinterpret_cast<T*>(t), int32_t(ts)), 0);
    EXPECT_EQ(std::memcmp(&keep, &roi, sizeof roi), 0);
    EXPECT_EQ(dst.untouched([](ptrdiff_t) { return false; }), "");
    // Scratch bytes outside the used entries of the 30 rows are untouched.
    for (int k = 0; k < 30; ++k) {
        const int64_t rowStart = (negativeSteps ? 29 - k : k) * tmpStep;
        // Rows 14, 19, 24 and 29 use w' + 2 entries and the others w' + 6, so without tmpPad these
        // four are the only rows with unused bytes.
        const int64_t usedBytes = ((k % 5 == 4 && k >= 10) ? (clipped.w + 2) : (clipped.w + 6)) * es;
        // The row stored last is left out in both directions: k = 29 for a positive step, k = 0
        // for a negative one.
        for (int64_t b = usedBytes; b < (k == 29 && !negativeSteps ? 0 : tmpStep) && rowStart + b < int64_t(tmp.size()); ++b)
            if (!(negativeSteps && k == 0) && tmp.data()[rowStart + b] != tmpBefore[size_t(rowStart + b)])
                FAIL() << "scratch row " << k << " byte " << b << " written";
    }
    // The same call into a destination of tight rows between guard pages.
    {
        // The scratch still holds what the first call left, so this call also shows that old
        // scratch contents do not change the result.
        dmtest::FencedBuffer fenced(size_t(rowBytes * clipped.h), (seed >> 2) & 1);
        T* fd = reinterpret_cast<T*>(negativeSteps ? fenced.data() + (clipped.h - 1) * rowBytes : fenced.data());
        ASSERT_EQ(ahdFn<T>()(s, &roi, {W, H}, int32_t(ss), fd, int32_t(negativeSteps ? -rowBytes : rowBytes), grid,
                             reinterpret_cast<T*>(t), int32_t(ts)), 0);
        for (int64_t r = 0; r < clipped.h; ++r)
            for (int64_t i = 0; i < 3 * clipped.w; ++i)
                ASSERT_EQ(int(at<T>(fenced.data() + r * rowBytes, i)),
                          expected[size_t(3 * clipped.w * (negativeSteps ? clipped.h - 1 - r : r) + i)]);
    }
    for (int64_t r = 0; r < clipped.h; ++r) {
        const uint8_t* row = dst.row(int(negativeSteps ? clipped.h - 1 - r : r));
        for (int64_t i = 0; i < 3 * clipped.w; ++i)
            ASSERT_EQ(int(at<T>(row, i)), expected[size_t(3 * clipped.w * r + i)])
                << W << "x" << H << " roi " << roi.x << "," << roi.y << "," << roi.width << "," << roi.height << " grid "
                << grid << " pixel " << i / 3 << "," << r << " channel " << i % 3;
    }
}

TEST(Ahd, EqualsModelOnSmallImages) {
    std::mt19937 rng(31);
    const int rounds = vektest::fullSweeps() ? 300 : 60;
    for (int i = 0; i < rounds; ++i) {
        // Sizes run from 5, the smallest accepted, to 13. With a margin of 5 on both sides at most
        // 13 - 10 = 3 columns or rows remain, so a fast region is at most 2 x 2 and the bands do
        // nearly all the work.
        const int W = 5 + int(rng() % 9), H = 5 + int(rng() % 9);
        // Braces evaluate their parts from left to right, which fixes the order of the random
        // draws.
        vekiRoiRect roi{int(rng() % (W + 2)) - 2, int(rng() % (H + 2)) - 2, 1 + int(rng() % (W + 3)), 1 + int(rng() % (H + 3))};
        if (roi.x + roi.width <= 0) roi.width = 1 - roi.x;
        if (roi.y + roi.height <= 0) roi.height = 1 - roi.y;
        if (i % 4 == 0) roi = {0, 0, W, H};
        const int grid = int(rng() % 4);
        const Data data = Data(i % 5);
        compareWithModel<uint8_t>(W, H, roi, grid, uint32_t(i), data, i % 3);
        compareWithModel<uint16_t>(W, H, roi, grid, uint32_t(i + 500), data, i % 3 == 1 ? 1 : 0);
    }
}

TEST(Ahd, EqualsModelOnLargerImagesWithAFastRegion) {
    struct Case { int W, H; vekiRoiRect roi; };
    // The first four rectangles have a fast region. In the last one only column 20 lies before the
    // right margin at 26 - 5 = 21, and one column rounds down to none, so bands cover it all.
    const Case cases[] = {{30, 24, {0, 0, 30, 24}}, {31, 25, {-3, -2, 40, 40}}, {28, 26, {4, 6, 19, 13}},
                          {40, 20, {7, 3, 30, 17}}, {26, 30, {20, 0, 6, 30}}};
    int i = 0;
    for (const Case& c : cases)
        for (int grid = 0; grid < 4; ++grid, ++i) {
            compareWithModel<uint8_t>(c.W, c.H, c.roi, grid, uint32_t(i), Data(i % 5), 0, i % 2 == 1, i % 3 == 0 ? 0xFF : 0x00, i % 2 ? 3 : 0);
            compareWithModel<uint16_t>(c.W, c.H, c.roi, grid, uint32_t(i + 99), Data((i + 2) % 5), 1, i % 2 == 0, -1, i % 2 ? 0 : 4);
        }
}

// Rows whose homogeneity entries (width + 2) fall around the vector forms'
// luma-chroma chunks of 256 and 512 entries.
TEST(Ahd, EqualsModelOnWideImages) {
    int i = 0;
    // Eleven rows leave no fast region: 6 - 5 = 1 row rounds down to 0. The top and bottom bands
    // therefore span the whole width, and their homogeneity rows have 255, 256, 257, 511, 512 and
    // 513 entries.
    for (int W : {253, 254, 255, 509, 510, 511})
        for (int grid : {1, 2}) {
            const vekiRoiRect roi{0, 0, W, 11};
            compareWithModel<uint8_t>(W, 11, roi, grid, uint32_t(W + grid), Data(i % 5), 0);
            compareWithModel<uint16_t>(W, 11, roi, grid, uint32_t(W * 3 + grid), Data((i + 1) % 5), 1);
            ++i;
        }
}

TEST(Ahd, ScratchContentAndSpacingDoNotChangeTheResult) {
    // Each combination is checked against the model on the same mosaic, so only the scratch
    // contents and row spacing vary. The 16-bit padding is doubled to stay at whole elements.
    for (int fill : {0x00, 0xFF, -1})
        for (int64_t pad : {0, 17}) {
            compareWithModel<uint8_t>(24, 22, {0, 0, 24, 22}, 1, 7, Random, 0, false, fill, pad);
            compareWithModel<uint16_t>(24, 22, {0, 0, 24, 22}, 3, 8, Random, 0, false, fill, pad * 2);
        }
}

// The two depths differ in their upper clamp, 255 against 65535. With samples up to 127 a colour
// difference is at most 127, so a colour reaches at most 127 + 127 = 254 and neither upper clamp
// acts. Larger samples could reach the 8-bit clamp and make the results differ.
TEST(Ahd, SixteenBitOnSevenBitDataEqualsEightBit) {
    const int W = 27, H = 23;
    Mosaic<uint8_t> m8(W, H);
    m8.random(4, 127);
    Mosaic<uint16_t> m16(W, H);
    for (int r = 0; r < H; ++r) for (int c = 0; c < W; ++c) m16.set(c, r, m8.get(c, r));
    const vekiRoiRect roi{0, 0, W, H};
    for (int grid = 0; grid < 4; ++grid) {
        std::vector<uint8_t> d8(3 * W * H), t8(30 * (W + 6));
        std::vector<uint16_t> d16(3 * W * H), t16(30 * (W + 6));
        ASSERT_EQ(vekiDemosaicAHD_8u_C1C3R(m8.ptr(), &roi, {W, H}, W, d8.data(), 3 * W, grid, t8.data(), W + 6), 0);
        ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m16.ptr(), &roi, {W, H}, 2 * W, d16.data(), 6 * W, grid, t16.data(), 2 * (W + 6)), 0);
        for (size_t i = 0; i < d8.size(); ++i) ASSERT_EQ(d16[i], d8[i]) << i;
    }
}

// The interior equals the band kernel of code 0 on the same fast region.
TEST(Ahd, InteriorEqualsTheCodeZeroBandKernel) {
    std::mt19937 rng(12);
    for (int fw : {2, 6, 14, 16, 18, 26, 30, 32, 34, 58, 62, 64, 66, 126})
        for (int fh : {2, 4, 10}) {
            // The fast region starts at (6, 6), leaving 8 columns on its right and 6 rows below.
            // Samples are needed at most 5 away, so the band kernel never has to reflect and both
            // kernels work from the same samples.
            const int W = fw + 14, H = fh + 12;
            Mosaic<uint8_t> m(W, H);
            m.random(uint32_t(fw * 10 + fh), 255);
            Mosaic<uint16_t> m16(W, H);
            m16.random(uint32_t(fw + fh), 65535);
            const vekiRoiRect fast{6, 6, fw, fh};  // a red pixel for pattern RGGB
            std::vector<uint8_t> a(3 * fw * fh), b(3 * fw * fh), tmp(30 * (fw + 6));
            vek::vekAhdInterior_8u(m.ptr(), W, fast, a.data(), 3 * fw, tmp.data(), fw + 6);
            vek::vekAhdBand_8u_RGGB(m.ptr(), W, fast, b.data(), 3 * fw, tmp.data(), fw + 6, W - 1, H - 1);
            EXPECT_EQ(a, b) << fw << "x" << fh;
            std::vector<uint16_t> a16(3 * fw * fh), b16(3 * fw * fh), tmp16(30 * (fw + 6));
            vek::vekDemosaicAHDInterior_16u(vek::samples(m16.ptr()), 2 * W, &fast, vek::samples(a16.data()), 3 * fw,
                                            vek::samples(tmp16.data()), 2 * (fw + 6));
            vek::vekDemosaicAHDBandRGGB_16u(vek::samples(m16.ptr()), 2 * W, &fast, vek::samples(b16.data()), 3 * fw,
                                            vek::samples(tmp16.data()), 2 * (fw + 6), W - 1, H - 1);
            EXPECT_EQ(a16, b16) << fw << "x" << fh;
        }
}

TEST(Ahd, SixteenBitStepsInElementsAndEvenScratchSpacing) {
    const int W = 15, H = 12;
    Mosaic<uint16_t> m(W, H);
    m.random(3, 65535);
    const vekiRoiRect roi{0, 0, W, H};
    std::vector<uint16_t> ref(3 * W * H), tmp(30 * 64);
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, ref.data(), 6 * W, 0, tmp.data(), 2 * (W + 6)), 0);
    // dstStep 6w + 1 gives the rows of 6w.
    std::vector<uint16_t> odd(3 * W * H);
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, odd.data(), 6 * W + 1, 0, tmp.data(), 2 * (W + 6)), 0);
    EXPECT_EQ(odd, ref);
    // tmpStep 43 spaces rows 42 bytes apart (the need), -43 spaces them 44
    // bytes upward.
    std::vector<uint16_t> a(3 * W * H), b(3 * W * H), big(30 * 40);
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, a.data(), 6 * W, 0, tmp.data(), 2 * (W + 6) + 1), 0);
    // -43 bytes round down to -22 elements, so row 0 starts at entry 29 * 22 = 638 and row 29 at
    // entry 0.
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, b.data(), 6 * W, 0, big.data() + 29 * 22, -(2 * (W + 6) + 1)), 0);
    EXPECT_EQ(a, ref);
    EXPECT_EQ(b, ref);
    // A negative odd dstStep: -(6w + 1) steps -3w elements.
    std::vector<uint16_t> up(3 * W * H);
    // -91 bytes become -45 elements, rounded toward zero unlike the scratch step; -46 would put
    // the last rows before the start of the vector.
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 2 * W, up.data() + 3 * W * (H - 1), -(6 * W + 1), 0, tmp.data(), 2 * (W + 6)), 0);
    for (int r = 0; r < H; ++r) EXPECT_EQ(std::memcmp(&up[size_t(3 * W * (H - 1 - r))], &ref[size_t(3 * W * r)], size_t(6 * W)), 0);
    // A zero source step reads row 0 for every row.
    std::vector<uint16_t> z(3 * W * H);
    ASSERT_EQ(vekiDemosaicAHD_16u_C1C3R(m.ptr(), &roi, {W, H}, 0, z.data(), 6 * W, 0, tmp.data(), 2 * (W + 6)), 0);
    ahdmodel::Rect clipped;
    // The model gets the same input through a sample function that ignores the row, while the
    // colour pattern still changes from row to row.
    const auto e = ahdmodel::demosaic([&](int64_t c, int64_t) { return int(m.get(c, 0)); }, W, H, 0, {0, 0, W, H}, 65535, clipped);
    for (size_t i = 0; i < z.size(); ++i) ASSERT_EQ(int(z[i]), e[i]) << i;
}

// On five columns the needed positions run from -5 to 9. Index 9 reflects to -1 and then to 1, so
// a single reflection is not enough. The third call also starts left of the image and asks for 20
// columns, of which the 11 in the image are produced.
TEST(Ahd, FivePixelImagesReadNothingOutside) {
    for (int grid = 0; grid < 4; ++grid) {
        compareWithModel<uint8_t>(5, 5, {0, 0, 5, 5}, grid, 3, Random);
        compareWithModel<uint16_t>(5, 9, {0, 0, 5, 9}, grid, 4, Random);
        compareWithModel<uint8_t>(11, 5, {-2, 0, 20, 5}, grid, 5, Checker);
    }
}

}  // namespace
