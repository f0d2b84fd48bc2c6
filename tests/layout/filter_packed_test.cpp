// Filtered 4:2:0 to packed 4:2:2, whole and in bands, against a model
// written from the row rules and the form table: each written pixel equals
// its assigned form, each call writes exactly the rows its band rules name,
// band sequences match the whole-image call where the rules say so.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

enum class Call { Top, Middle, Bottom, Whole };

int avgU(int a, int b) { return (a + b + 1) >> 1; }

// A whole image in guarded buffers: luma rows x w, chroma rows/2 x 2*(w/2),
// destination rows x 2w.
struct Img {
    int w, rows;
    bool flip;
    std::unique_ptr<vektest::GuardedImage> y, c, d;
    Img(int w_, int rows_, uint32_t seed, bool flip_ = false, int pad = 3) : w(w_), rows(rows_), flip(flip_) {
        y = std::make_unique<vektest::GuardedImage>(w, rows, w + pad, 64, seed);
        c = std::make_unique<vektest::GuardedImage>(std::max(2 * (w / 2), 1), std::max(rows / 2, 1),
                                                    2 * (w / 2) + pad + 5, 64, seed + 1);
        d = std::make_unique<vektest::GuardedImage>(2 * w, rows, 2 * w + pad + 2, 64, seed + 2);
        y->randomize(seed * 3), c->randomize(seed * 3 + 1);
    }
    // Row r of each plane (r may be any row of the whole image).
    uint8_t* Y(int r) { return y->row(flip ? rows - 1 - r : r); }
    uint8_t* C(int r) { return c->row(flip ? rows / 2 - 1 - r : r); }
    uint8_t* D(int r) { return d->row(flip ? rows - 1 - r : r); }
    int ys() const { return flip ? -y->step() : y->step(); }
    int cs() const { return flip ? -c->step() : c->step(); }
    int ds() const { return flip ? -d->step() : d->step(); }
    std::vector<uint8_t> dst() const {
        return std::vector<uint8_t>(d->data() - 64, d->data() + d->step() * (d->height() - 1) + d->rowBytes() + 64);
    }
};

int sliceOf(Call k) { return k == Call::Top ? 1 : k == Call::Middle ? 4 : k == Call::Bottom ? 16 : 21; }

// The model: the bytes a call on rows b .. b+h-1 of the image writes, into
// `out` (a copy of the destination), by the row rules.
void model(Img& im, Call k, int b, int h, std::vector<uint8_t>& out) {
    const int W = im.w & ~1, H = h & ~1;
    int first = 0, last = H - 1;
    if (k == Call::Top) last = std::max(1, H - 3);
    if (k == Call::Middle) first = -2, last = H - 3;
    if (k == Call::Bottom) first = -2;
    const int W8 = W / 8 * 8, W32 = W / 32 * 32;
    const bool imageTop = k == Call::Top || k == Call::Whole, imageBottom = k == Call::Bottom || k == Call::Whole;
    for (int r = first; r <= last; ++r) {
        int split = W32;
        if (k == Call::Top && r <= 1) split = W8;
        if (k == Call::Bottom && r >= H - 2) split = W8;
        if (k == Call::Whole && (r <= 1 || r >= H - 2)) split = 0;
        auto Y = [&](int rr) { return im.Y(b + rr); };
        auto C = [&](int m) { return im.C(b / 2 + m); };
        const size_t rowAt = size_t(64 + (im.flip ? im.rows - 1 - (b + r) : b + r) * im.d->step());
        for (int x = 0; x < W; ++x) {
            const bool rounded = x < split;
            int luma, chroma;
            if (k == Call::Whole && H == 2) {
                const int cc = Y(r)[x], n = Y(1 - r)[x];
                luma = (3 * cc + n) >> 2;
                chroma = C(0)[x];
            } else {
                if (r == 0 && imageTop) {
                    const int cc = Y(0)[x], n = Y(1)[x];
                    luma = rounded ? avgU(cc, avgU(cc, n)) : (3 * cc + n) >> 2;
                } else if (r == H - 1 && imageBottom) {
                    const int cc = Y(H - 1)[x], n = Y(H - 2)[x];
                    luma = rounded ? avgU(cc, avgU(cc, n)) : (3 * cc + n) >> 2;
                } else {
                    const int u = Y(r - 1)[x], cc = Y(r)[x], dn = Y(r + 1)[x];
                    luma = rounded ? avgU(avgU(cc, u), avgU(cc, dn)) : (u + 2 * cc + dn) >> 2;
                }
                int m = r >= 0 ? r / 2 : -1;
                if (imageBottom && r >= H - 2) m = H / 2 - 2;
                const int p = C(m)[x], q = C(m + 1)[x];
                chroma = rounded ? avgU(p, q) : (p + q) >> 1;
            }
            out[rowAt + size_t(2 * x)] = uint8_t(luma);
            out[rowAt + size_t(2 * x + 1)] = uint8_t(chroma);
        }
    }
}

int run(Img& im, int b, int h, int slice, int w = -1) {
    return vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(im.Y(b), im.ys(), im.C(b / 2), im.cs(), im.D(b), im.ds(),
                                                  {w < 0 ? im.w : w, h}, slice);
}

// A sequence of band calls (heights); each call writes exactly what the
// model says, nothing else.
void bands(int w, const std::vector<int>& heights, bool flip) {
    int total = 0;
    for (int hh : heights) total += hh;
    Img im(w, total, uint32_t(w * 7 + total), flip);
    std::vector<uint8_t> want = im.dst();
    int b = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const Call k = heights.size() == 1       ? Call::Whole
                       : i == 0                  ? Call::Top
                       : i + 1 == heights.size() ? Call::Bottom
                                                 : Call::Middle;
        model(im, k, b, heights[i], want);
        ASSERT_EQ(run(im, b, heights[i], sliceOf(k)), 0);
        ASSERT_EQ(im.dst(), want) << "w " << w << " band " << i << " of " << heights.size() << " at row " << b;
        b += heights[i];
    }
}

TEST(FilterBands, WholeImages) {
    std::vector<int> ws = vektest::sweepWidths({8, 16, 32, 64}, vektest::fullSweeps() ? 140 : 10);
    ws.erase(ws.begin());
    for (int w : ws)
        for (int h : {2, 3, 4, 5, 6, 8, 10, 14}) {
            Img im(w, h, uint32_t(w + 31 * h));
            std::vector<uint8_t> want = im.dst();
            model(im, Call::Whole, 0, h, want);
            ASSERT_EQ(run(im, 0, h, 21), 0);
            ASSERT_EQ(im.dst(), want) << w << "x" << h;
        }
}

TEST(FilterBands, BandSequences) {
    const std::vector<std::vector<int>> splits = {{6, 4, 6}, {4, 4, 4, 4}, {4, 12},     {8, 8}, {4, 2, 2, 8},
                                                  {10, 2},   {4, 6, 2},    {16, 6, 10}, {4, 4}};
    std::vector<int> ws = {2, 7, 8, 9, 16, 31, 32, 33, 40, 63, 64, 65, 88, 130};
    for (const auto& s : splits)
        for (int w : ws) {
            bands(w, s, false);
            if (testing::Test::HasFatalFailure()) return;
        }
    for (const auto& s : splits) bands(40, s, true);  // bottom-up
}

// Bands 6, 4, 6: rows 2 .. 13 equal the whole call; rows 0, 1, 14, 15 from W8 on.
TEST(FilterBands, BandsAgainstTheWholeImage) {
    for (int w : {20, 40, 72}) {
        Img a(w, 16, 5), b(w, 16, 5);
        ASSERT_EQ(run(a, 0, 16, 21), 0);
        ASSERT_EQ(run(b, 0, 6, 1), 0);
        ASSERT_EQ(run(b, 6, 4, 4), 0);
        ASSERT_EQ(run(b, 10, 6, 16), 0);
        const int W8 = w / 8 * 8;
        for (int r = 0; r < 16; ++r) {
            const bool edge = r < 2 || r > 13;
            const int from = edge ? 2 * W8 : 0;
            EXPECT_EQ(0, std::memcmp(a.D(r) + from, b.D(r) + from, size_t(2 * w - from))) << w << " row " << r;
        }
    }
}

TEST(FilterBands, WorkedExamples) {
    // A whole 2x2: luma (0, 8) / (4, 12), pair (b, c): rows 1 b 9 c and 3 b 11 c.
    {
        Img im(2, 2, 1);
        im.Y(0)[0] = 0, im.Y(0)[1] = 8, im.Y(1)[0] = 4, im.Y(1)[1] = 12, im.C(0)[0] = 'b', im.C(0)[1] = 'c';
        ASSERT_EQ(run(im, 0, 2, 21), 0);
        EXPECT_EQ(std::vector<int>(im.D(0), im.D(0) + 4), (std::vector<int>{1, 'b', 9, 'c'}));
        EXPECT_EQ(std::vector<int>(im.D(1), im.D(1) + 4), (std::vector<int>{3, 'b', 11, 'c'}));
    }
    // A middle band with a luma column 0, 1, 2: 2 below W32, 1 from it on.
    {
        const int w = 40;
        Img im(w, 12, 2);
        for (int x = 0; x < w; ++x)
            for (int r = 0; r < 12; ++r) im.Y(r)[x] = uint8_t(r % 3);
        ASSERT_EQ(run(im, 4, 4, 4), 0);
        // Destination row 4 (band row 0): rows 3, 4, 5 hold 0, 1, 2.
        EXPECT_EQ(im.D(4)[2 * 0], 2);
        EXPECT_EQ(im.D(4)[2 * 31], 2);
        EXPECT_EQ(im.D(4)[2 * 32], 1);
        EXPECT_EQ(im.D(4)[2 * 39], 1);
    }
}

TEST(FilterBands, SlicePositions) {
    struct C {
        int slice, want;
        bool whole;
    };
    const C cases[] = {{21, 0, true},  {23, 0, true},  {0x7FFFFFFF, 0, true}, {-1, 0, true},  {0, -5, false},
                       {2, -5, false}, {5, -5, false}, {17, -5, false},       {20, -5, false}};
    for (const C& c : cases) {
        Img a(16, 8, 3), b(16, 8, 3);
        const auto before = b.dst();
        ASSERT_EQ(run(a, 0, 8, 21), 0);
        EXPECT_EQ(run(b, 0, 8, c.slice), c.want) << c.slice;
        if (c.whole)
            EXPECT_EQ(b.dst(), a.dst()) << c.slice;
        else
            EXPECT_EQ(b.dst(), before) << c.slice;
    }
}

// A flat image stays flat for every slicePosition, size and alignment.
TEST(FilterBands, FlatStaysFlat) {
    for (int slice : {1, 4, 16, 21})
        for (int w : {2, 9, 33, 64})
            for (int h : {2, 4, 6, 8}) {
                if (slice == 4 && h < 2) continue;
                Img im(w, 16, 4);
                for (int r = 0; r < 16; ++r) std::memset(im.Y(r), 77, size_t(w));
                for (int r = 0; r < 8; ++r)
                    for (int k = 0; k < w / 2; ++k) im.C(r)[2 * k] = 20, im.C(r)[2 * k + 1] = 230;
                const int b = slice == 1 || slice == 21 ? 0 : 4;
                ASSERT_EQ(run(im, b, h, slice), 0);
                const int first = slice == 4 || slice == 16 ? b - 2 : 0;
                const int last = slice == 1 ? std::max(1, h - 3) : slice == 4 ? b + h - 3 : b + (h & ~1) - 1;
                for (int r = first; r <= last; ++r)
                    for (int x = 0; x < (w & ~1); ++x) {
                        ASSERT_EQ(im.D(r)[2 * x], 77) << slice << " " << w << "x" << h << " row " << r;
                        ASSERT_EQ(im.D(r)[2 * x + 1], x % 2 ? 230 : 20);
                    }
            }
}

TEST(FilterBands, ChecksInOrder) {
    Img im(8, 8, 6);
    const auto before = im.dst();
    const std::vector<vektest::CheckCase> cases = {
        {"null luma, bad size", -8,
         [&] {
             return int(vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(nullptr, 8, im.C(0), 8, im.D(0), 16, {1, 1}, 0));
         }},
        {"null chroma, bad size", -8,
         [&] {
             return int(vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(im.Y(0), 8, nullptr, 8, im.D(0), 16, {1, 1}, 0));
         }},
        {"null destination, bad size", -8,
         [&] {
             return int(vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(im.Y(0), 8, im.C(0), 8, nullptr, 16, {1, 1}, 0));
         }},
        {"width 1, bad slice", -6, [&] { return run(im, 0, 8, 0, 1); }},
        {"height 1, bad slice", -6, [&] { return run(im, 0, 1, 0); }},
        {"bad slice", -5, [&] { return run(im, 0, 8, 2); }},
    };
    vektest::runChecks(cases);
    EXPECT_EQ(im.dst(), before);
}

// w = 5, h = 3 whole: a 4 x 2 region; bytes 8 and 9 of rows 0, 1 and row 2 untouched.
TEST(FilterBands, RoundedRegion) {
    Img im(5, 3, 7);
    std::vector<uint8_t> want = im.dst();
    model(im, Call::Whole, 0, 3, want);
    ASSERT_EQ(run(im, 0, 3, 21), 0);
    EXPECT_EQ(im.dst(), want);
}

// A region of 2^31 - 2 rows over one row of each plane (zero steps): the
// rows are derived where the loop reaches them, with nothing kept per row,
// and the one destination row ends flat.
TEST(FilterBands, TallRegionOfZeroSteps) {
    vektest::GuardedImage y(2, 1), c(2, 1), d(4, 1);
    std::memset(y.row(0), 77, 2);
    c.row(0)[0] = 20, c.row(0)[1] = 230;
    ASSERT_EQ(vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(y.row(0), 0, c.row(0), 0, d.row(0), 0, {2, 2147483646}, 21), 0);
    const uint8_t want[4] = {77, 20, 77, 230};
    EXPECT_EQ(std::memcmp(d.row(0), want, 4), 0);
    EXPECT_EQ(d.untouched(), "");
}

// Sources that end at guard pages: a whole call reads nothing past them.
TEST(FilterBands, SourcesEndAtPages) {
    for (int w : {2, 8, 34, 64})
        for (int h : {2, 4, 8}) {
            vektest::GuardPageBuffer y(size_t(w * h)), c(size_t((w & ~1) * (h / 2)));
            std::vector<uint8_t> d(size_t(2 * w * h));
            EXPECT_EQ(
                vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(y.data(), w, c.data(), w & ~1, d.data(), 2 * w, {w, h}, 21), 0);
        }
}

}  // namespace

namespace {

// Bytes outside the rows a band call reads do not change what it writes.
TEST(FilterBands, RowsOutsideTheReadRowsDoNotMatter) {
    struct C {
        int slice, b, h;
        int lumaFirst, lumaLast, chromaFirst, chromaLast;  // rows read, in image rows
    };
    // A 24-row image; bands at rows 8 .. 15 (middle, bottom) or 0 .. 7 (top).
    const C cases[] = {
        {1, 0, 8, 0, 6, 0, 3},      // top: luma 0 .. H-2, chroma 0 .. H/2-1
        {1, 0, 2, 0, 2, 0, 1},      // top of height 2: one luma and one chroma row below it
        {4, 8, 8, 5, 14, 3, 7},     // middle: luma -3 .. H-2, chroma -1 .. H/2-1
        {16, 8, 16, 5, 23, 3, 11},  // bottom: luma -3 .. H-1
    };
    for (const C& c : cases) {
        Img a(40, 24, 11), b(40, 24, 11);
        for (int r = 0; r < 24; ++r)
            if (r < c.lumaFirst || r > c.lumaLast) std::memset(b.Y(r), r * 9, 40);
        for (int m = 0; m < 12; ++m)
            if (m < c.chromaFirst || m > c.chromaLast) std::memset(b.C(m), 200 - m, 40);
        ASSERT_EQ(run(a, c.b, c.h, c.slice), 0);
        ASSERT_EQ(run(b, c.b, c.h, c.slice), 0);
        EXPECT_EQ(a.dst(), b.dst()) << "slice " << c.slice << " h " << c.h;
    }
}

}  // namespace
