// VNG demosaicing: the worked values of both depths, the argument checks in
// order, the scale rulings, the border fill and thin regions against a model
// of the rules, width sweeps of the interior kernels, steps and untouched
// samples.
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "demosaic/vng.h"
#include "demosaic_support.h"
#include "image.h"
#include "vekdx.h"

namespace {

using dmtest::Mosaic;

template <class T>
using VngFn = vekStatus (*)(const T*, const vekiRoiRectL*, const vekiImageSizeL*, int64_t, const float*, T*, int64_t,
                            vekiBayerPattern);
// The kernels take bytes at 8u and sample addresses at 16u.
template <class T>
using SrcOf = std::conditional_t<sizeof(T) == 1, const T*, vek::SamplePtr<const T>>;
template <class T>
using DstOf = std::conditional_t<sizeof(T) == 1, T*, vek::SamplePtr<T>>;
// Both steps are in bytes, and the size array holds the interior's width, then its height. The
// source address is that of the first interior pixel, so the kernel reads two rows and two columns
// before it.
template <class T>
using KernelFn = void (*)(SrcOf<T>, int64_t, const int64_t*, const float*, DstOf<T>, int64_t, int32_t);

template <class T> VngFn<T> vngFn();
template <> VngFn<uint8_t> vngFn<uint8_t>() { return vekiCFAToBGRA_VNG_8u_C1C4R_L; }
template <> VngFn<uint16_t> vngFn<uint16_t>() { return vekiCFAToBGRA_VNG_16u_C1C4R_L; }
template <class T> KernelFn<T> kernelFn();
template <> KernelFn<uint8_t> kernelFn<uint8_t>() { return vek::vekVngInterior_8u; }
template <> KernelFn<uint16_t> kernelFn<uint16_t>() { return vek::vekVngInterior_16u; }
template <class T> constexpr int kMax = sizeof(T) == 1 ? 255 : 65535;

// Reads sample i, counted in samples and not bytes, through memcpy: destination rows can start at
// odd addresses, where loading a uint16_t directly would be undefined.
template <class T>
T at(const uint8_t* p, int64_t i) {
    T v;
    std::memcpy(&v, p + i * int64_t(sizeof(T)), sizeof v);
    return v;
}

// The worked neighbourhood, 8u and (in units) 16u.
const int kHood8[5][5] = {{10, 15, 50, 52, 55}, {12, 17, 47, 51, 54}, {11, 16, 45, 50, 52},
                          {14, 19, 46, 49, 51}, {12, 18, 49, 54, 56}};
// A thousand times the 8u values except at the centre, 45001. The extra unit shows in the expected
// results: the centre's own colour comes back as 45001, in the third sample for pattern 1 and in
// the second for pattern 2.
const int kHood16[5][5] = {{10000, 15000, 50000, 52000, 55000}, {12000, 17000, 47000, 51000, 54000},
                           {11000, 16000, 45001, 50000, 52000}, {14000, 19000, 46000, 49000, 51000},
                           {12000, 18000, 49000, 54000, 56000}};

// A 5 by 5 image has a single pixel with a full neighbourhood, at (2, 2), so a 1 by 1 region there
// returns the interpolation alone, with no border fill.
template <class T>
std::array<int, 4> centrePixel(const int (&hood)[5][5], int pattern, const float* scale) {
    Mosaic<T> m(5, 5);
    for (int r = 0; r < 5; ++r) for (int c = 0; c < 5; ++c) m.set(c, r, T(hood[r][c]));
    const vekiRoiRectL roi{2, 2, 1, 1};
    const vekiImageSizeL size{5, 5};
    // The fourth sample starts at 1234 at 16u and at 1234 % 256 = 210 at 8u, so a caller can tell
    // whether the entry left it alone. The sevens are there to be overwritten.
    T px[4] = {T(7), T(7), T(7), T(1234 % (kMax<T> + 1))};
    EXPECT_EQ(vngFn<T>()(m.ptr(), &roi, &size, 5 * sizeof(T), scale, px, 4 * sizeof(T), pattern), 0);
    return {px[0], px[1], px[2], px[3]};
}

TEST(Vng, WorkedValues) {
    struct Case { int pattern; const float* scale; std::array<int, 3> b8, b16; };
    static const float kScale[3] = {0.5f, 1.0f, 2.0f};
    // The scaled rows show rounding and clamping: at 16u 38251 * 0.5 = 19125.5 becomes 19126 and
    // 32501 * 0.5 = 16250.5 becomes 16250, both the even neighbour, while 45001 * 2 = 90002 is cut
    // to 65535.
    const Case cases[] = {
        {1, nullptr, {38, 45, 45}, {38251, 44751, 45001}},
        {2, nullptr, {33, 45, 44}, {32501, 45001, 44251}},
        {0, nullptr, {45, 45, 38}, {45001, 44751, 38251}},
        {3, nullptr, {44, 45, 33}, {44251, 45001, 32501}},
        {1, kScale, {19, 45, 90}, {19126, 44751, 65535}},
        {2, kScale, {16, 45, 88}, {16250, 45001, 65535}},
    };
    for (const Case& c : cases) {
        const auto p8 = centrePixel<uint8_t>(kHood8, c.pattern, c.scale);
        const auto p16 = centrePixel<uint16_t>(kHood16, c.pattern, c.scale);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p8[k], c.b8[k]) << "8u pattern " << c.pattern << " sample " << k;
            EXPECT_EQ(p16[k], c.b16[k]) << "16u pattern " << c.pattern << " sample " << k;
        }
        EXPECT_EQ(p8[3], 1234 % 256);  // the fourth sample is kept
        EXPECT_EQ(p16[3], 1234);
        // 16u on the 8-bit neighbourhood gives the 8u values.
        EXPECT_EQ(centrePixel<uint16_t>(kHood8, c.pattern, nullptr)[0], centrePixel<uint8_t>(kHood8, c.pattern, nullptr)[0]);
    }
}

TEST(Vng, ScaleFactorsThatLeaveTheRangeClampFirst) {
    const float nanf = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { float f[3]; std::array<int, 3> expected8, expected16; };
    // A NaN factor gives 0, and infinity or 1e30 gives the depth's maximum. Converting such
    // products straight to an integer would be undefined in C++, so the clamp has to happen while
    // the value is still a float.
    const Case cases[] = {
        {{nanf, inf, 1e30f}, {0, 255, 255}, {0, 65535, 65535}},
        {{-1.0f, 0.0f, -inf}, {0, 0, 0}, {0, 0, 0}},
        {{1.0f, 2.0f, 0.5f}, {100, 200, 50}, {100, 200, 50}},
    };
    // On a flat neighbourhood interpolation returns 100 for each colour whatever the pattern, so
    // the result shows the scale alone: factors 1, 2 and 0.5 give 100, 200 and 50.
    const int flat[5][5] = {{100, 100, 100, 100, 100}, {100, 100, 100, 100, 100}, {100, 100, 100, 100, 100},
                            {100, 100, 100, 100, 100}, {100, 100, 100, 100, 100}};
    for (const Case& c : cases)
        for (int p = 0; p < 4; ++p) {
            const auto a = centrePixel<uint8_t>(flat, p, c.f);
            const auto b = centrePixel<uint16_t>(flat, p, c.f);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a[k], c.expected8[k]) << k;
                EXPECT_EQ(b[k], c.expected16[k]) << k;
            }
        }
}

// The expected order is null pointers (-8), sides of 2^31 (-232), an image under 5 by 5 (-6), the
// pattern (-5), the region's origin (-6), and last an empty region, which returns 0. Cases that
// break two rules at once pin that order.
template <class T>
void checkOrder() {
    const VngFn<T> fn = vngFn<T>();
    Mosaic<T> m(8, 8);
    std::vector<T> dst(8 * 8 * 4, T(5));
    const std::vector<T> before = dst;
    const int64_t big = int64_t(1) << 31;
    const vekiRoiRectL whole{0, 0, 8, 8};
    const vekiImageSizeL s8{8, 8}, s4{4, 4}, s5{5, 5};
    auto call = [&](const T* s, const vekiRoiRectL* roi, const vekiImageSizeL* size, T* d, int pattern) {
        // The inner lambda copies its captures, since the parameters of call are gone by the time
        // runChecks invokes it. Rectangles and sizes are still held by pointer and must live until
        // then.
        return [=] { return int(fn(s, roi, size, 8 * sizeof(T), nullptr, d, 32 * sizeof(T), pattern)); };
    };
    static vekiRoiRectL rects[] = {{0, 0, big, 1}, {0, 0, 1, big}, {0, 0, 0, 4}, {0, 0, -3, 4}, {0, 0, 4, 0},
                                   {-1, 0, 4, 4}, {8, 0, 4, 4}, {0, 8, 4, 4}, {0, -1, 4, 4}, {-1, 0, 0, 0}};
    static vekiImageSizeL sizes[] = {{big, 8}, {8, big}, {4, 8}, {8, 4}, {big, 2}};
    const T* s = m.ptr();
    T* d = dst.data();
    std::vector<vektest::CheckCase> cases = {
        {"null pSrc", -8, call(nullptr, &whole, &s8, d, 0)},
        {"null pDst", -8, call(s, &whole, &s8, nullptr, 0)},
        {"null srcRoi", -8, call(s, nullptr, &s8, d, 0)},
        {"null srcSize", -8, call(s, &whole, nullptr, d, 0)},
        {"null srcRoi before huge sizes", -8, call(s, nullptr, &sizes[0], d, 9)},
        {"width 2^31 with a 4x4 image", -232, call(s, &rects[0], &s4, d, 0)},
        {"height 2^31", -232, call(s, &rects[1], &s8, d, 0)},
        {"image width 2^31", -232, call(s, &whole, &sizes[0], d, 0)},
        {"image height 2^31", -232, call(s, &whole, &sizes[1], d, 0)},
        {"image width 2^31 before height 2", -232, call(s, &whole, &sizes[4], d, 0)},
        {"image width 4", -6, call(s, &whole, &sizes[2], d, 0)},
        {"image height 4", -6, call(s, &whole, &sizes[3], d, 0)},
        {"pattern 4 at 4x4", -6, call(s, &whole, &s4, d, 4)},
        {"pattern 4 at 5x5", -5, call(s, &whole, &s5, d, 4)},
        {"pattern -1", -5, call(s, &whole, &s8, d, -1)},
        {"pattern 0x7fffffff", -5, call(s, &whole, &s8, d, 0x7fffffff)},
        {"pattern before origin", -5, call(s, &rects[5], &s8, d, 4)},
        {"origin x = -1", -6, call(s, &rects[5], &s8, d, 0)},
        {"origin x = W", -6, call(s, &rects[6], &s8, d, 0)},
        {"origin y = H", -6, call(s, &rects[7], &s8, d, 0)},
        {"origin y = -1", -6, call(s, &rects[8], &s8, d, 0)},
        {"origin before empty", -6, call(s, &rects[9], &s8, d, 0)},
        {"width 0", 0, call(s, &rects[2], &s8, d, 0)},
        {"width -3", 0, call(s, &rects[3], &s8, d, 0)},
        {"height 0", 0, call(s, &rects[4], &s8, d, 0)},
    };
    vektest::runChecks(cases);
    EXPECT_EQ(dst, before);
    // The same arguments succeed with a valid pattern, so the failures above come from the changed
    // argument and not from the shared setup.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(fn(s, &whole, &s8, 8 * sizeof(T), nullptr, d, 32 * sizeof(T), p), 0);
}

TEST(Vng, ArgumentChecksInOrder) {
    checkOrder<uint8_t>();
    checkOrder<uint16_t>();
}

// The whole entry as the rules give it: the destination region after a call,
// from its bytes before the call.
template <class T>
std::vector<T> entryModel(const Mosaic<T>& m, vekiRoiRectL roi, int pattern, const float* scale, std::vector<T> d) {
    const int64_t W = m.W, H = m.H, x = roi.x, y = roi.y, xe = x + roi.width, ye = y + roi.height;
    // Maps image coordinates into the packed region buffer, which has no padding between rows:
    // with a region at (1, 1) and 7 wide, image pixel (3, 2) starts at sample 4 * (1 * 7 + 2) =
    // 36.
    auto px = [&](int64_t c, int64_t r) { return &d[size_t(4 * ((r - y) * roi.width + (c - x)))]; };
    auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
    // Evaluates the model at (cc, rr) but stores at (c, r), so that the thin-region branch can
    // borrow another pixel's value. The fourth sample at (c, r) is not stored.
    auto compute = [&](int64_t c, int64_t r, int64_t cc, int64_t rr) {
        const auto v = dmtest::vngModel(s, pattern, cc, rr, scale, kMax<T>);
        for (int k = 0; k < 3; ++k) px(c, r)[k] = T(v[k]);
    };
    // The interior is the part of the region with two image pixels on each side; x1 and y1 are
    // inclusive. For an 8 by 7 image and region (0, 0, 6, 5), columns 2 to 5 and rows 2 to 4 are
    // computed.
    const int64_t x0 = std::max<int64_t>(x, 2), y0 = std::max<int64_t>(y, 2);
    const int64_t x1 = std::min(xe - 1, W - 3), y1 = std::min(ye - 1, H - 3);
    // With no interior pixel in the region there is nothing to copy from, so the nearest interior
    // position is evaluated directly. In a 9-wide image a region at column 7 gives x0 = 7 and x1 =
    // 6, and its columns take the values of column 6. Fourth samples stay as they were here,
    // unlike in the copies below.
    if (x1 < x0 || y1 < y0) {
        for (int64_t r = y; r < std::min(ye, H); ++r)
            for (int64_t c = x; c < std::min(xe, W); ++c)
                compute(c, r, std::clamp<int64_t>(c, 2, W - 3), std::clamp<int64_t>(r, 2, H - 3));
        return d;
    }
    for (int64_t r = y0; r <= y1; ++r)
        for (int64_t c = x0; c <= x1; ++c) compute(c, r, c, r);
    // Columns are copied between the interior rows only and carry the fourth sample along. They
    // must come before the row copies, which then bring the finished side columns into the
    // corners.
    auto copyColumn = [&](int64_t to, int64_t from) {
        for (int64_t r = y0; r <= y1; ++r) std::memcpy(px(to, r), px(from, r), 4 * sizeof(T));
    };
    // A row copy spans the full region width, including columns to the right of the image, so in
    // border rows those columns receive the bytes of row 2 or row H - 3.
    auto copyRow = [&](int64_t to, int64_t from) {
        std::memcpy(px(x, to), px(x, from), size_t(4 * roi.width) * sizeof(T));
    };
    if (x == 0) copyColumn(0, x0);
    if (x <= 1) copyColumn(1, x0);
    if (x <= W - 2 && xe >= W - 1) copyColumn(W - 2, x1);
    if (xe >= W) copyColumn(W - 1, x1);
    if (y == 0) copyRow(0, 2);
    if (y <= 1) copyRow(1, 2);
    if (y <= H - 2 && ye >= H - 1) copyRow(H - 2, H - 3);
    if (ye >= H) copyRow(H - 1, H - 3);
    return d;
}

template <class T>
void compareEntry(int W, int H, vekiRoiRectL roi, int pattern, uint32_t seed, const float* scale = nullptr) {
    const int64_t ts = sizeof(T), P = 4 * ts;
    Mosaic<T> m(W, H);
    m.random(seed, kMax<T>);
    // The source ends at a page boundary.
    vektest::GuardPageBuffer srcBuf(m.bytes.size());
    std::memcpy(srcBuf.data(), m.bytes.data(), m.bytes.size());
    // Three bytes of padding make the step odd, so successive 16u rows alternate between even and
    // odd addresses.
    vektest::GuardedImage dst(roi.width * P, int(roi.height), roi.width * P + 3, 64, seed);
    std::vector<T> before(size_t(4 * roi.width * roi.height));
    for (int r = 0; r < roi.height; ++r) std::memcpy(&before[size_t(4 * roi.width * r)], dst.row(r), size_t(roi.width * P));
    const std::vector<T> expected = entryModel(m, roi, pattern, scale, before);
    const vekiRoiRectL keep = roi;
    const vekiImageSizeL size{W, H};
    ASSERT_EQ(vngFn<T>()(reinterpret_cast<const T*>(srcBuf.data()), &roi, &size, W * ts, scale, dst.as<T>(), dst.step(), pattern), 0);
    EXPECT_EQ(std::memcmp(&keep, &roi, sizeof roi), 0);
    // The predicate marks no column inside a row as kept, because the loop below compares those
    // samples; this covers the bytes around and between the rows.
    EXPECT_EQ(dst.untouched([](ptrdiff_t) { return false; }), "");
    for (int r = 0; r < roi.height; ++r)
        for (int64_t i = 0; i < 4 * roi.width; ++i)
            ASSERT_EQ(int(at<T>(dst.row(r), i)), int(expected[size_t(4 * roi.width * r + i)]))
                << W << "x" << H << " roi " << roi.x << "," << roi.y << "," << roi.width << "," << roi.height
                << " pattern " << pattern << " row " << r << " sample " << i;
}

// The bytes start as their own index. The centre is pixel 12, so its fourth sample is byte 51, and
// finding 51 in the other 24 pixels shows that the border copies carry the fourth sample too.
TEST(Vng, FiveByFiveIsAllCopiesOfTheCentre) {
    Mosaic<uint8_t> m(5, 5);
    m.random(1, 255);
    std::vector<uint8_t> d(100);
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i);
    const vekiRoiRectL roi{0, 0, 5, 5};
    const vekiImageSizeL size{5, 5};
    ASSERT_EQ(vekiCFAToBGRA_VNG_8u_C1C4R_L(m.ptr(), &roi, &size, 5, nullptr, d.data(), 20, 1), 0);
    const uint8_t centre[4] = {d[48], d[49], d[50], d[51]};
    EXPECT_EQ(centre[3], 51);  // kept
    for (int i = 0; i < 25; ++i) EXPECT_EQ(std::memcmp(&d[size_t(4 * i)], centre, 4), 0) << i;
}

TEST(Vng, BorderFillOfAnEightBySevenImage) {
    struct Case { vekiRoiRectL roi; };
    // The interior is columns 2 to 5 and rows 2 to 4. The regions range from one wholly inside it,
    // through ones that end at column 6 or reach column 7, to (4, 0, 4, 2), whose two rows hold no
    // interior pixel.
    const Case cases[] = {{{3, 3, 2, 2}}, {{0, 0, 6, 5}}, {{0, 0, 7, 6}}, {{1, 1, 7, 6}}, {{0, 0, 10, 9}},
                          {{2, 1, 3, 6}}, {{4, 0, 4, 2}}};
    for (const Case& c : cases)
        for (int p = 0; p < 4; ++p) {
            compareEntry<uint8_t>(8, 7, c.roi, p, 11);
            compareEntry<uint16_t>(8, 7, c.roi, p, 12);
        }
    // (0, 0, 10, 9): region column 8 and row 7 lie outside the image and keep
    // their bytes, except where the whole-width row copies carry them.
    Mosaic<uint8_t> m(8, 7);
    m.random(2, 255);
    std::vector<uint8_t> d(4 * 10 * 9, 0xA5);
    const vekiRoiRectL roi{0, 0, 10, 9};
    const vekiImageSizeL size{8, 7};
    ASSERT_EQ(vekiCFAToBGRA_VNG_8u_C1C4R_L(m.ptr(), &roi, &size, 8, nullptr, d.data(), 40, 0), 0);
    for (int r = 0; r < 9; ++r) EXPECT_EQ(d[size_t(40 * r + 4 * 8)], 0xA5) << r;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(d[size_t(40 * 7 + i)], 0xA5);
}

TEST(Vng, ThinRegionsTakeTheNearestInteriorValue) {
    const int W = 9, H = 8;
    struct Case { vekiRoiRectL roi; };
    // Interior columns are 2 to 6 and rows 2 to 5. None of these regions holds an interior pixel,
    // so each goes through the clamped branch of the model, and two of them also run past the
    // image.
    const Case cases[] = {{{0, 0, 2, H}}, {{W - 2, 0, 2, H}}, {{0, 0, W, 2}}, {{0, H - 2, W + 4, 2}},
                          {{W - 1, H - 1, 5, 5}}, {{3, 0, 4, 1}}, {{0, 3, 1, 3}}};
    for (const Case& c : cases)
        for (int p = 0; p < 4; ++p) {
            compareEntry<uint8_t>(W, H, c.roi, p, 21);
            compareEntry<uint16_t>(W, H, c.roi, p, 22);
        }
    // Nothing is read or written before pDst: the destination starts a page.
    for (const Case& c : {Case{{0, 0, 2, H}}, Case{{W - 2, 0, 2, H}}}) {
        Mosaic<uint16_t> m(W, H);
        m.random(5, 65535);
        // For the region at column W - 2 the nearest interior column lies just left of it, so
        // computing that column in place would write before pDst. A 16u pixel takes 8 bytes, hence
        // the step of 16 for two columns.
        dmtest::FencedBuffer buf(size_t(8 * 2 * H), true);
        const vekiImageSizeL size{W, H};
        ASSERT_EQ(vekiCFAToBGRA_VNG_16u_C1C4R_L(m.ptr(), &c.roi, &size, 2 * W, nullptr,
                                                reinterpret_cast<uint16_t*>(buf.data()), 16, 0), 0);
        dmtest::FencedBuffer buf8(size_t(4 * 2 * H), true);
        Mosaic<uint8_t> m8(W, H);
        m8.random(6, 255);
        ASSERT_EQ(vekiCFAToBGRA_VNG_8u_C1C4R_L(m8.ptr(), &c.roi, &size, W, nullptr, buf8.data(), 8, 0), 0);
    }
}

TEST(Vng, EqualsModelOnRandomRectangles) {
    std::mt19937 rng(17);
    const int rounds = vektest::fullSweeps() ? 600 : 120;
    static const float kScale[3] = {0.75f, 1.25f, 1.0f};
    for (int i = 0; i < rounds; ++i) {
        // Sides start at 5, the smallest image the entry accepts. Origins stay inside the image,
        // as the checks demand, while extents of up to W + 3 and H + 3 let regions run past it.
        const int W = 5 + int(rng() % 14), H = 5 + int(rng() % 10);
        vekiRoiRectL roi{int64_t(rng() % W), int64_t(rng() % H), 1 + int64_t(rng() % (W + 3)), 1 + int64_t(rng() % (H + 3))};
        const int p = int(rng() % 4);
        compareEntry<uint8_t>(W, H, roi, p, uint32_t(i), i % 4 == 0 ? kScale : nullptr);
        compareEntry<uint16_t>(W, H, roi, p, uint32_t(i + 1000), i % 4 == 1 ? kScale : nullptr);
    }
}

// The interior kernel at every width around its groups and heights 1 to 5:
// each pixel equals the model, the fourth sample and everything around the
// rows are unchanged.  Steps: padded, odd (16u rows at odd addresses),
// negative.
template <class T>
void kernelSweep(int maxWidth) {
    const int64_t ts = sizeof(T), P = 4 * ts;
    std::vector<int> widths = vektest::sweepWidths({2, 4, 8, 16, 32, 64}, maxWidth);
    static const float kScale[3] = {0.5f, 1.5f, 2.0f};
    for (int iw : widths)
        for (int ih = 1; ih <= 5; ++ih)
            for (int variant = 0; variant < 4; ++variant) {
                // The pattern turns with width, height and variant, so the four variants of one
                // size cover the four patterns.
                const int lp = (iw + ih + variant) % 4;
                const int W = iw + 4, H = ih + 4;
                // Variant 1 adds one byte, which puts alternate 16u source rows at odd addresses;
                // variant 2 adds 6, which keeps their alignment to two bytes but leaves a gap.
                const int64_t srcStep = W * ts + (variant == 1 ? 1 : 0) + (variant == 2 ? 6 : 0);
                Mosaic<T> m(W, H, srcStep);
                m.random(uint32_t(iw * 31 + ih * 7 + variant), variant == 3 ? 9 : kMax<T>);
                vektest::GuardedImage dst(iw * P, ih, iw * P + (variant == 1 ? 3 : 8), 64, uint32_t(iw + variant));
                const int64_t size[2] = {iw, ih};
                // With a negative destination step the kernel is given the last row in memory and
                // moves to lower addresses, so its row 0 lands in row ih - 1. The source step
                // stays positive.
                const bool negative = variant == 2;
                // Skips two rows and two columns. The image is 4 larger than the interior on each
                // axis, exactly the margin a 5 by 5 neighbourhood needs.
                const uint8_t* src = m.bytes.data() + 2 * srcStep + 2 * ts;
                uint8_t* d = negative ? dst.row(ih - 1) : dst.data();
                const float* scale = variant == 1 ? kScale : nullptr;
                kernelFn<T>()(SrcOf<T>(src), srcStep, size, scale, DstOf<T>(d), negative ? -dst.step() : dst.step(), lp);
                // The model's pattern at image pixel (0, 0) gives lp at (2, 2).
                auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
                for (int j = 0; j < ih; ++j)
                    for (int i = 0; i < iw; ++i) {
                        const auto e = dmtest::vngModel(s, lp, 2 + i, 2 + j, scale, kMax<T>);
                        const uint8_t* row = dst.row(negative ? ih - 1 - j : j);
                        for (int k = 0; k < 3; ++k)
                            ASSERT_EQ(int(at<T>(row, 4 * i + k)), e[k]) << iw << "x" << ih << " variant " << variant << " pixel " << i << "," << j;
                    }
                // Here the predicate selects the bytes of the fourth sample, offset 3 of 4 at 8u
                // and offsets 6 and 7 of 8 at 16u, which the kernel must leave alone.
                EXPECT_EQ(dst.untouched([](ptrdiff_t c) { return c % (4 * ptrdiff_t(sizeof(T))) >= 3 * ptrdiff_t(sizeof(T)); }), "")
                    << iw << "x" << ih;
            }
}

TEST(VngInterior, EqualsModelAtEveryGroupWidth) {
    kernelSweep<uint8_t>(vektest::fullSweeps() ? 50 : 33);
    kernelSweep<uint16_t>(vektest::fullSweeps() ? 34 : 17);
}

TEST(VngInterior, ZeroStepsAndEmptyInteriors) {
    Mosaic<uint8_t> m(12, 5);
    m.random(3, 255);
    // A zero source step reads interior row 0's neighbourhood rows for every
    // row; a zero destination step leaves the last row's pixels.
    std::vector<uint8_t> d(4 * 8, 0x5A);
    const int64_t size[2] = {8, 3};
    vek::vekVngInterior_8u(m.ptr() + 2 * 12 + 2, 0, size, nullptr, d.data(), 0, 1);
    // With a source step of 0 the rows above and below collapse onto image row 2, which flatRows
    // reproduces by ignoring its row argument.
    auto flatRows = [&](int64_t c, int64_t) { return m.get(c, 2); };
    for (int i = 0; i < 8; ++i) {
        // 1 ^ 3 ^ 3 is 1, the pattern passed to the kernel. The destination keeps what the third
        // row wrote, and image rows 2 and 4 have the same parity, so the colour layout equals that
        // of the first row.
        const auto e = dmtest::vngModel(flatRows, 1 ^ 3 ^ 3, 2 + i, 2 + 2, nullptr, 255);  // row 2 of the interior
        for (int k = 0; k < 3; ++k) EXPECT_EQ(d[size_t(4 * i + k)], e[k]) << i;
        EXPECT_EQ(d[size_t(4 * i + 3)], 0x5A);
    }
    // Empty interiors touch nothing, not even the source.
    for (const auto& e : {std::array<int64_t, 2>{0, 3}, std::array<int64_t, 2>{3, 0}, std::array<int64_t, 2>{-1, -1}}) {
        vek::vekVngInterior_8u(nullptr, 0, e.data(), nullptr, nullptr, 0, 0);
        vek::vekVngInterior_16u(nullptr, 0, e.data(), nullptr, nullptr, 0, 0);
    }
}

TEST(VngInterior, FlatNeighbourhoodsAndTheRoundingMode) {
    for (int v : {0, 1, 128, 255}) {
        const int hood[5][5] = {{v, v, v, v, v}, {v, v, v, v, v}, {v, v, v, v, v}, {v, v, v, v, v}, {v, v, v, v, v}};
        for (int p = 0; p < 4; ++p) {
            const auto a = centrePixel<uint8_t>(hood, p, nullptr);
            EXPECT_EQ(a[0], v); EXPECT_EQ(a[1], v); EXPECT_EQ(a[2], v);
        }
    }
    // The division converts in the mode in force: rounding down, pattern 2's
    // -12.5 adds -13 and -0.75 adds -1.
    const int old = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    const auto down = centrePixel<uint8_t>(kHood8, 2, nullptr);
    std::fesetround(FE_UPWARD);
    const auto up = centrePixel<uint8_t>(kHood8, 2, nullptr);
    // The mode is put back before the expectations, so that gtest and later tests run in the one
    // they started with.
    std::fesetround(old);
    EXPECT_EQ(down[0], 45 - 13);
    EXPECT_EQ(down[2], 45 - 1);
    EXPECT_EQ(up[0], 45 - 12);
    EXPECT_EQ(up[2], 45);
    // Inverted, the neighbourhood gives +12.5 and +0.75; towards zero both
    // ways drop the fraction.
    int inv[5][5];
    // Taking 255 - v reverses the sign of every difference but keeps its size, so the centre
    // becomes 210 and the corrections turn positive.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) inv[r][c] = 255 - kHood8[r][c];
    // b and r are the corrections added to 45, bi and ri those added to 210. To nearest, -12.5 and
    // 12.5 go to the even -12 and 12, while 0.75 goes to 1.
    struct Case { int mode; int b, r, bi, ri; };
    for (const Case& c : {Case{FE_TONEAREST, -12, -1, 12, 1}, Case{FE_DOWNWARD, -13, -1, 12, 0},
                          Case{FE_UPWARD, -12, 0, 13, 1}, Case{FE_TOWARDZERO, -12, 0, 12, 0}}) {
        std::fesetround(c.mode);
        const auto a = centrePixel<uint8_t>(kHood8, 2, nullptr), b = centrePixel<uint8_t>(inv, 2, nullptr);
        std::fesetround(old);
        EXPECT_EQ(a[0], 45 + c.b) << c.mode;
        EXPECT_EQ(a[2], 45 + c.r) << c.mode;
        EXPECT_EQ(b[0], 210 + c.bi) << c.mode;
        EXPECT_EQ(b[2], 210 + c.ri) << c.mode;
    }
}

// Every rounding mode on whole vector pairs and a partial one, with all
// sample values and with small ones, whose quotients often tie.
TEST(VngInterior, EqualsModelInEveryRoundingMode) {
    const int old = std::fegetround();
    const int iw = 77, ih = 4, W = iw + 4, H = ih + 4;
    const int64_t size[2] = {iw, ih};
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO})
        for (int maxValue : {255, 9}) {
            Mosaic<uint8_t> m(W, H);
            m.random(uint32_t(mode + maxValue), maxValue);
            std::vector<uint8_t> d(size_t(4 * iw * ih), 0x5A);
            auto s = [&](int64_t c, int64_t r) { return m.get(c, r); };
            // Filled while the mode is still changed, because the model's own rounding must follow
            // the same mode as the kernel.
            std::vector<std::array<int, 3>> want;
            std::fesetround(mode);
            vek::vekVngInterior_8u(m.ptr() + 2 * W + 2, W, size, nullptr, d.data(), 4 * iw, 3);
            for (int j = 0; j < ih; ++j)
                for (int i = 0; i < iw; ++i) {
                    const auto e = dmtest::vngModel(s, 3, 2 + i, 2 + j, nullptr, 255);
                    want.push_back({e[0], e[1], e[2]});
                }
            // The mode must be back before the comparison: ASSERT_EQ leaves the test at the first
            // mismatch, and a changed mode would carry over into later tests.
            std::fesetround(old);
            for (int px = 0; px < iw * ih; ++px)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(d[size_t(4 * px + k)], want[size_t(px)][size_t(k)]) << mode << " " << maxValue << " " << px;
        }
}

}  // namespace
