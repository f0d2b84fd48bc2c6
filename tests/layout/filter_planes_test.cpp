// Filtered two-plane 4:2:0 to planar YCrCb 4:2:0, whole and in bands, in
// both alignment states, against a model written from the row rules and
// the form table.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "layout/filter_planes.h"
#include "vekdx.h"

namespace {

enum class Call { Top, Middle, Bottom, Whole };
int sliceOf(Call k) { return k == Call::Top ? 1 : k == Call::Middle ? 4 : k == Call::Bottom ? 16 : 21; }
// Rounds halves up, so nested calls can exceed the truncating weighted sum: for 0, 1, 2 in a
// column, avgU(avgU(1, 0), avgU(1, 2)) is 2 while (0 + 2 + 2) >> 2 is 1. The tests tell the forms
// apart by such differences.
int avgU(int a, int b) { return (a + b + 1) >> 1; }

// One plane in a buffer with 64 guard bytes around it; the first row
// `offset` bytes past a 64-byte boundary, rows `step` bytes apart.
struct Plane {
    std::vector<uint8_t> buf;
    // Points into the storage of buf, so a Plane is built in place and not copied.
    uint8_t* base;
    int rows, cols, step;
    Plane(int cols_, int rows_, int step_, int offset, uint32_t seed) : rows(rows_), cols(cols_), step(step_) {
        // The 256 spare bytes cover 64 guard bytes in front, up to 63 lost to alignment, the
        // offset, and 64 guard bytes behind, which holds for offsets up to 65.
        buf.resize(size_t(step) * size_t(std::max(rows, 1)) + 256, 0);
        base =
            reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(buf.data()) + 64 + 63) & ~uintptr_t(63)) + offset;
        // The guards and the gaps between rows are random too, so a stray write there shows when
        // windows are compared.
        vektest::fillRandom(window(), windowSize(), seed);
    }
    // The rows and 64 bytes on either side.
    uint8_t* window() { return base - 64; }
    size_t windowSize() const { return size_t(step) * size_t(std::max(rows, 1)) + 128; }
    std::vector<uint8_t> bytes() { return std::vector<uint8_t>(window(), window() + windowSize()); }
    uint8_t* row(int r) { return base + ptrdiff_t(r) * step; }
};

// A whole image: luma, chroma pairs, three destination planes.
struct Img {
    int w, rows;
    Plane y, c, d0, d1, d2;
    // In the aligned state each base lies on a 64-byte boundary and each default step is a
    // multiple of 32: w = 40 gives steps 64, 64, 64, 32, 32. Otherwise each plane gets its own
    // padding and offset, so a step taken from the wrong plane changes the result. A d1Step or
    // d2Step of 0 selects the default.
    Img(int w_, int rows_, uint32_t seed, bool aligned, int off = 0, int d1Step = 0, int d2Step = 0)
        : w(w_),
          rows(rows_),
          y(w, rows, aligned ? (w + 31) / 32 * 32 : w + 3, aligned ? 0 : off + 1, seed),
          c(w & ~1, rows / 2, aligned ? ((w & ~1) + 31) / 32 * 32 : (w & ~1) + 5, aligned ? 0 : off + 3, seed + 1),
          d0(w, rows, aligned ? (w + 31) / 32 * 32 : w + 7, aligned ? 0 : off + 2, seed + 2),
          d1(w / 2, rows / 2,
             d1Step    ? d1Step
             : aligned ? 32 * ((w / 2 + 31) / 32)
                       : w / 2 + 1,
             aligned ? 0 : off, seed + 3),
          d2(w / 2, rows / 2,
             d2Step    ? d2Step
             : aligned ? 32 * ((w / 2 + 31) / 32)
                       : w / 2 + 9,
             aligned ? 0 : off + 5, seed + 4) {}
    std::vector<std::vector<uint8_t>> dst() { return {d0.bytes(), d1.bytes(), d2.bytes()}; }
};

// The model of one call on rows b .. b+h-1 (chroma rows from b/2), into
// copies of the destination buffers.
void model(Img& im, Call k, bool aligned, int b, int h, std::vector<std::vector<uint8_t>>& out) {
    // Odd sizes round down to even. W16 and P16 mark the end of the full blocks of 16 luma bytes
    // and 16 chroma pairs: w = 40 gives W16 = 32 and P16 = 16.
    const int W = im.w & ~1, H = h & ~1, W16 = W / 16 * 16, P16 = (W / 2) / 16 * 16;
    // Rows count from the band's first row; a negative r reaches into the band before it, which
    // middle and bottom calls need.
    auto Y = [&](int r) { return im.y.row(b + r); };
    auto C = [&](int m) { return im.c.row(b / 2 + m); };
    auto put = [&](int plane, Plane& p, int r, int x, int v) {
        out[size_t(plane)][size_t(p.row(r) - p.window()) + size_t(x)] = uint8_t(v);
    };
    const bool band = k != Call::Whole;
    // Luma rows and forms.
    int lf = 0, ll = H - 1;
    // A row needs the row below it, so a band that is not the last stops at H - 3, reads no
    // further than H - 2, and leaves two rows to the next call, which starts at -2. A top band of
    // height 2 still writes row 0.
    if (k == Call::Top) ll = H == 2 ? 0 : H - 3;
    if (k == Call::Middle) lf = -2, ll = H - 3;
    if (k == Call::Bottom) lf = -2;
    for (int r = lf; r <= ll; ++r)
        for (int x = 0; x < W; ++x) {
            const bool first = r == 0 && (k == Call::Top || k == Call::Whole);
            const bool last = r == H - 1 && (k == Call::Bottom || k == Call::Whole);
            bool rounded;
            // The order of these cases matters. Aligned bands round at every pixel and must be
            // taken out before the unaligned bottom band, which rounds nowhere. Whole-image calls
            // ignore aligned, since band is false for them.
            if (band && aligned)
                rounded = true;
            else if (k == Call::Bottom)
                rounded = false;
            else if (k == Call::Whole)
                rounded = !first && !last && x < W16;
            else
                rounded = x < W16;
            int v;
            if (k == Call::Whole && H == 2) {
                // Both rows are image edges here, and each has the other as its only neighbour.
                v = (3 * Y(r)[x] + Y(1 - r)[x]) >> 2;
            } else if (first || last) {
                // An edge row takes the weight of its missing neighbour itself, 3 to 1. With c = 0
                // and n = 1 the rounded form gives avgU(0, 1) = 1 and the truncating form 1 >> 2 =
                // 0.
                const int c = Y(r)[x], n = Y(first ? 1 : H - 2)[x];
                v = rounded ? avgU(c, avgU(c, n)) : (3 * c + n) >> 2;
            } else {
                const int u = Y(r - 1)[x], c = Y(r)[x], d = Y(r + 1)[x];
                // Two columns separate the three forms. For 0, 1, 2 the truncating and cross forms
                // give 1 and the last form 2; for 0, 1, 1 the truncating form gives 0 and the
                // other two 1.
                if (!rounded)
                    v = (u + 2 * c + d) >> 2;
                else if (k == Call::Top && !aligned)
                    v = avgU(avgU(u, d), c);  // the cross form
                else
                    v = avgU(avgU(c, u), avgU(c, d));
            }
            put(0, im.d0, b + r, x, v);
        }
    // Chroma rows.
    int cf = 0, cl = H / 2 - 1;
    // Chroma row m averages source rows m and m + 1, so an unfinished band leaves its last chroma
    // row to the next call, which starts at -1. A top band of height 2 gets cl = -1 and writes no
    // chroma.
    if (k == Call::Top) cl = H / 2 - 2;
    if (k == Call::Middle) cf = -1, cl = H / 2 - 2;
    if (k == Call::Bottom) cf = -1;
    for (int m = cf; m <= cl; ++m)
        for (int kk = 0; kk < W / 2; ++kk)
            for (int plane = 1; plane <= 2; ++plane) {
                const int byte = plane == 1 ? 1 : 0;  // plane 1 Cr, plane 2 Cb
                const bool lastRow = m == H / 2 - 1 && (k == Call::Bottom || k == Call::Whole);
                bool rounded;
                if (band && aligned)
                    rounded = true;
                else if (k == Call::Bottom)
                    rounded = false;
                else if (k == Call::Whole)
                    rounded = !lastRow && kk < P16;
                else
                    rounded = kk < P16;
                int v;
                if (k == Call::Whole && H == 2) {
                    // The image has a single chroma row, so there is nothing to average and it is
                    // copied.
                    v = C(0)[2 * kk + byte];
                } else {
                    // The last row has none below it and averages the final two again: with H = 8,
                    // rows 2 and 3 both use source rows 2 and 3. In a bottom band of height 2, p0
                    // is -1, a row of the previous band.
                    const int p0 = lastRow ? H / 2 - 2 : m;
                    const int a = C(p0)[2 * kk + byte], q = C(p0 + 1)[2 * kk + byte];
                    v = rounded ? avgU(a, q) : (a + q) >> 1;
                }
                put(plane, plane == 1 ? im.d1 : im.d2, b / 2 + m, kk, v);
            }
}

int run(Img& im, int b, int h, int slice, int w = -1) {
    // The pointers address the band's first rows inside the whole image, so the library can step
    // back to earlier rows as the model does.
    uint8_t* dp[3] = {im.d0.row(b), im.d1.row(b / 2), im.d2.row(b / 2)};
    const int32_t ds[3] = {im.d0.step, im.d1.step, im.d2.step};
    return vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(im.y.row(b), im.y.step, im.c.row(b / 2), im.c.step, dp, ds,
                                                  {w < 0 ? im.w : w, h}, slice);
}

void bands(int w, const std::vector<int>& heights, bool aligned) {
    int total = 0;
    for (int hh : heights) total += hh;
    Img im(w, total, uint32_t(w * 5 + total), aligned);
    // The expectation carries over from call to call and is compared after each one, so a wrong or
    // stray write is reported at the band that made it.
    auto want = im.dst();
    int b = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const Call k = heights.size() == 1       ? Call::Whole
                       : i == 0                  ? Call::Top
                       : i + 1 == heights.size() ? Call::Bottom
                                                 : Call::Middle;
        // Whole-image calls have one routine; bands use the aligned one when
        // the band's own size and pointers meet the condition.
        const bool bandAligned = aligned && w % 64 == 0 && heights[i] % 16 == 0;
        // An aligned image is not enough: width 64 with heights 4, 2, 10 keeps the unaligned
        // forms, while heights 16, 32 take the aligned ones in both bands.
        model(im, k, bandAligned, b, heights[i], want);
        ASSERT_EQ(run(im, b, heights[i], sliceOf(k)), 0);
        ASSERT_EQ(im.dst(), want) << "w " << w << " aligned " << aligned << " band " << i << " at " << b;
        b += heights[i];
    }
}

TEST(FilterPlanes, WholeImages) {
    std::vector<int> ws = vektest::sweepWidths({16, 32, 64}, vektest::fullSweeps() ? 140 : 10);
    ws.erase(ws.begin());
    for (bool aligned : {false, true})
        for (int w : ws)
            for (int h : {2, 3, 4, 6, 8, 16}) {
                Img im(w, h, uint32_t(w + 17 * h), aligned);
                auto want = im.dst();
                // The model gives the same bytes for either value of aligned here, so the two
                // passes also check that alignment does not change a whole-image result.
                model(im, Call::Whole, aligned, 0, h, want);
                ASSERT_EQ(run(im, 0, h, 21), 0);
                ASSERT_EQ(im.dst(), want) << w << "x" << h;
            }
}

TEST(FilterPlanes, BandSequencesInBothAlignmentStates) {
    const std::vector<std::vector<int>> splits = {{8, 8},   {16, 16, 16}, {4, 4, 4, 4}, {6, 4, 6},
                                                  {16, 32}, {4, 2, 10},   {10, 2}};
    for (bool aligned : {false, true})
        for (const auto& s : splits)
            for (int w : {2, 15, 16, 17, 40, 64, 128, 130}) {
                bands(w, s, aligned);
                // An ASSERT inside bands returns from bands alone, so the loop has to be stopped
                // here.
                if (testing::Test::HasFatalFailure()) return;
            }
}

TEST(FilterPlanes, WorkedExamples) {
    // A whole 2x2: luma 1, 9 / 3, 11; pDst[1] = c (Cr), pDst[2] = b (Cb).
    {
        Img im(2, 2, 1, false);
        im.y.row(0)[0] = 0, im.y.row(0)[1] = 8, im.y.row(1)[0] = 4, im.y.row(1)[1] = 12;
        im.c.row(0)[0] = 'b', im.c.row(0)[1] = 'c';
        ASSERT_EQ(run(im, 0, 2, 21), 0);
        // The four values are (3 * 0 + 4) >> 2 = 1, (3 * 8 + 12) >> 2 = 9, (3 * 4 + 0) >> 2 = 3
        // and (3 * 12 + 8) >> 2 = 11.
        EXPECT_EQ(im.d0.row(0)[0], 1);
        EXPECT_EQ(im.d0.row(0)[1], 9);
        EXPECT_EQ(im.d0.row(1)[0], 3);
        EXPECT_EQ(im.d0.row(1)[1], 11);
        EXPECT_EQ(im.d1.row(0)[0], 'c');
        EXPECT_EQ(im.d2.row(0)[0], 'b');
    }
    // A 64x16 bottom band with a luma column 0, 1, 2 around a row: 2 aligned, 1 a byte off.
    for (bool aligned : {true, false}) {
        Img im(64, 32, 2, aligned);
        for (int r = 0; r < 32; ++r)
            for (int x = 0; x < 64; ++x) im.y.row(r)[x] = uint8_t(r % 3 == 0 ? 0 : r % 3 == 1 ? 1 : 2);
        // The band starts at image row 16, and image rows 19, 20, 21 hold 1, 2, 0. Row 20 rounds
        // to avgU(avgU(2, 1), avgU(2, 0)) = 2 and truncates to (1 + 4 + 0) >> 2 = 1.
        ASSERT_EQ(run(im, 16, 16, 16), 0);
        EXPECT_EQ(im.d0.row(16 + 4)[5], aligned ? 2 : 1) << aligned;  // rows 3, 4, 5 hold 0, 1, 2
    }
    // A top band's column 0, 1, 2 below its first row, at a pixel below W16: 1 unaligned, 2 aligned.
    for (bool aligned : {true, false}) {
        Img im(64, 32, 3, aligned);
        for (int r = 0; r < 32; ++r)
            for (int x = 0; x < 64; ++x) im.y.row(r)[x] = uint8_t(r % 3);
        // Row 1 is avgU(avgU(1, 0), avgU(1, 2)) = 2 when aligned; the cross form gives
        // avgU(avgU(0, 2), 1) = 1.
        ASSERT_EQ(run(im, 0, 16, 1), 0);
        EXPECT_EQ(im.d0.row(1)[3], aligned ? 2 : 1) << aligned;
    }
}

// Bands 8 + 8: the top call writes luma rows 0 .. 5 and chroma rows 0 .. 2,
// the bottom call luma rows 6 .. 15 and chroma rows 3 .. 7.
TEST(FilterPlanes, BandsSplitTheRows) {
    Img im(32, 16, 4, false);
    const auto before = im.dst();
    ASSERT_EQ(run(im, 0, 8, 1), 0);
    const auto mid = im.dst();
    auto changedRows = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Plane& p) {
        std::vector<int> rows;
        for (int r = 0; r < p.rows; ++r) {
            const size_t at = size_t(p.row(r) - p.window());
            if (std::memcmp(a.data() + at, b.data() + at, size_t(p.cols)) != 0) rows.push_back(r);
        }
        return rows;
    };
    EXPECT_EQ(changedRows(before[0], mid[0], im.d0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(changedRows(before[1], mid[1], im.d1), (std::vector<int>{0, 1, 2}));
    // The bottom call reaches back two luma rows and one chroma row, which are just the rows the
    // top call left.
    ASSERT_EQ(run(im, 8, 8, 16), 0);
    const auto end = im.dst();
    EXPECT_EQ(changedRows(mid[0], end[0], im.d0), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(changedRows(mid[2], end[2], im.d2), (std::vector<int>{3, 4, 5, 6, 7}));
}

// A middle band with chroma steps 48 and 80 at a width that is no multiple of 64.
TEST(FilterPlanes, UnequalChromaSteps) {
    // Each chroma plane has 36 columns, which fit both steps. Past the blocks of 16 remain 8 luma
    // columns and 4 chroma pairs, so the rounded and truncating forms both run with unequal steps.
    Img im(72, 24, 5, false, 0, 48, 80);
    auto want = im.dst();
    model(im, Call::Middle, false, 8, 8, want);
    ASSERT_EQ(run(im, 8, 8, 4), 0);
    EXPECT_EQ(im.dst(), want);
}

TEST(FilterPlanes, SlicePositions) {
    struct C {
        int slice, want;
        bool whole;
    };
    const C cases[] = {{21, 0, true},  {23, 0, true},  {0x7FFFFFFF, 0, true}, {-1, 0, true},  {0, -5, false},
                       {2, -5, false}, {5, -5, false}, {17, -5, false},       {20, -5, false}};
    for (const C& c : cases) {
        // The same seed makes both images identical, so b can be held against the whole-image
        // result of a or against its own earlier bytes.
        Img a(16, 8, 6, false), b(16, 8, 6, false);
        const auto before = b.dst();
        ASSERT_EQ(run(a, 0, 8, 21), 0);
        EXPECT_EQ(run(b, 0, 8, c.slice), c.want) << c.slice;
        EXPECT_EQ(b.dst(), c.whole ? a.dst() : before) << c.slice;
    }
}

TEST(FilterPlanes, FlatStaysFlat) {
    for (bool aligned : {false, true})
        for (int slice : {1, 4, 16, 21})
            for (int w : {2, 17, 64, 128})
                for (int h : {2, 4, 16}) {
                    Img im(w, 48, 7, aligned);
                    for (int r = 0; r < 48; ++r) std::memset(im.y.row(r), 90, size_t(w));
                    for (int r = 0; r < 24; ++r)
                        for (int k = 0; k < w / 2; ++k) im.c.row(r)[2 * k] = 11, im.c.row(r)[2 * k + 1] = 222;
                    // Middle and bottom bands start at row 16 because they read and write rows
                    // before their first one.
                    const int b = slice == 1 || slice == 21 ? 0 : 16;
                    ASSERT_EQ(run(im, b, h, slice), 0);
                    const int lf = slice == 4 || slice == 16 ? b - 2 : 0;
                    const int ll = slice == 1 ? (h == 2 ? 0 : h - 3) : slice == 4 ? b + h - 3 : b + h - 1;
                    for (int r = lf; r <= ll; ++r)
                        for (int x = 0; x < (w & ~1); ++x)
                            ASSERT_EQ(im.d0.row(r)[x], 90) << slice << " " << w << "x" << h << " aligned " << aligned
                                                           << " row " << r << " x " << x;
                    const int cf = slice == 4 || slice == 16 ? b / 2 - 1 : 0;
                    // For a top band of height 2 this is -1, so no chroma is checked.
                    const int cl = slice == 1 || slice == 4 ? (b + h) / 2 - 2 : (b + h) / 2 - 1;
                    for (int m = cf; m <= cl; ++m)
                        for (int k = 0; k < w / 2; ++k) {
                            ASSERT_EQ(im.d1.row(m)[k], 222);
                            ASSERT_EQ(im.d2.row(m)[k], 11);
                        }
                }
}

TEST(FilterPlanes, ChecksInOrder) {
    Img im(8, 8, 8, false);
    const auto before = im.dst();
    // A nullPlane of -1 leaves all three plane pointers valid.
    auto call = [&](bool nullArray, int nullPlane, vekiRoiSize roi, int slice, bool nullSteps, const uint8_t* y,
                    const uint8_t* c) {
        uint8_t* dp[3] = {im.d0.row(0), im.d1.row(0), im.d2.row(0)};
        if (nullPlane >= 0) dp[nullPlane] = nullptr;
        const int32_t ds[3] = {im.d0.step, im.d1.step, im.d2.step};
        return int(vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(y, im.y.step, c, im.c.step, nullArray ? nullptr : dp,
                                                          nullSteps ? nullptr : ds, roi, slice));
    };
    const uint8_t* y = im.y.row(0);
    const uint8_t* c = im.c.row(0);
    const std::vector<vektest::CheckCase> cases = {
        {"null luma", -8,
         [&] {
             // Size, slice and steps are bad as well, so the returned code shows which check comes
             // first. The later cases mend one argument after another to reach the next check.
             return call(false, -1, {0, 0}, 0, true, nullptr, c);
         }},
        {"null chroma", -8,
         [&] {
             return call(false, -1, {0, 0}, 0, true, y, nullptr);
         }},
        {"null array before any size", -8,
         [&] {
             return call(true, -1, {0, 0}, 0, true, y, c);
         }},
        {"w 0, null plane 0", -6,
         [&] {
             // A zero size is reported before a null plane is noticed.
             return call(false, 0, {0, 8}, 0, true, y, c);
         }},
        {"h 0, null plane 2", -6,
         [&] {
             return call(false, 2, {8, 0}, 0, true, y, c);
         }},
        {"w 1, null plane 0", -8,
         [&] {
             // Width 1, unlike width 0, is rejected only after the plane pointers have been
             // checked.
             return call(false, 0, {1, 8}, 0, true, y, c);
         }},
        {"w 1", -6,
         [&] {
             return call(false, -1, {1, 8}, 0, true, y, c);
         }},
        {"h 1", -6,
         [&] {
             return call(false, -1, {8, 1}, 0, true, y, c);
         }},
        {"bad slice, null steps", -5,
         [&] {
             // The slice is checked before the step array, whose null is reported only once the
             // slice is valid.
             return call(false, -1, {8, 8}, 0, true, y, c);
         }},
        {"null steps", -8,
         [&] {
             return call(false, -1, {8, 8}, 21, true, y, c);
         }},
    };
    vektest::runChecks(cases);
    EXPECT_EQ(im.dst(), before);
}

// A region of 2^31 - 2 rows over one row of each plane (zero steps): the
// rows are derived where the loop reaches them, with nothing kept per row,
// and the one row of each destination plane ends flat.
TEST(FilterPlanes, TallRegionOfZeroSteps) {
    vektest::GuardedImage y(2, 1), c(2, 1), d0(2, 1), d1(1, 1), d2(1, 1);
    std::memset(y.row(0), 77, 2);
    c.row(0)[0] = 20, c.row(0)[1] = 230;
    uint8_t* dp[3] = {d0.row(0), d1.row(0), d2.row(0)};
    const int32_t ds[3] = {0, 0, 0};
    // This is the largest even int, so a bound such as H + 2 would overflow. Every row has the
    // same address, so all inputs are equal and the averages return them unchanged.
    ASSERT_EQ(vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(y.row(0), 0, c.row(0), 0, dp, ds, {2, 2147483646}, 21), 0);
    EXPECT_EQ(d0.row(0)[0], 77);
    EXPECT_EQ(d0.row(0)[1], 77);
    EXPECT_EQ(d1.row(0)[0], 230);
    EXPECT_EQ(d2.row(0)[0], 20);
    for (const vektest::GuardedImage* g : {&d0, &d1, &d2}) EXPECT_EQ(g->untouched(), "");
}

// w = 5, h = 3: a 4 x 2 region, the rest untouched.
TEST(FilterPlanes, RoundedRegion) {
    // Height 3 rounds down to 2 and takes the two-row case; luma column 4 and row 2 must keep
    // their random bytes.
    Img im(5, 3, 9, false);
    auto want = im.dst();
    model(im, Call::Whole, false, 0, 3, want);
    ASSERT_EQ(run(im, 0, 3, 21), 0);
    EXPECT_EQ(im.dst(), want);
}

}  // namespace

namespace {

// The condition on its own, one failing part at a time.
TEST(FilterPlanes, AlignmentCondition) {
    // Luma at +16 and destination planes 0 and 2 at +48 and +80 are multiples of 16 but not of 32,
    // so the first case shows that 16-byte alignment is enough for them.
    alignas(64) static uint8_t buf[256];
    uint8_t* a = buf;
    const uint8_t* y = buf + 16;
    const uint8_t* c = buf + 32;
    struct C {
        const char* what;
        vekiRoiSize size;
        int off;    // added to one pointer (index below)
        int which;  // 0 luma, 1 chroma, 2..4 destination planes
        int32_t ys, cs, d0, d1, d2;
        bool want;
    };
    // Apart from the case of negative steps, each row changes one thing from the first. A step of
    // 16 passes for luma but fails for chroma and plane 0, and 48 fails for plane 2.
    const C cases[] = {
        {"all met", {64, 16}, 0, 0, 64, 64, 64, 32, 32, true},
        {"width 32", {32, 16}, 0, 0, 64, 64, 64, 32, 32, false},
        {"height 8", {64, 8}, 0, 0, 64, 64, 64, 32, 32, false},
        {"luma step 16", {64, 16}, 0, 0, 16, 64, 64, 32, 32, true},
        {"luma step 8", {64, 16}, 0, 0, 8, 64, 64, 32, 32, false},
        {"chroma step 16", {64, 16}, 0, 0, 64, 16, 64, 32, 32, false},
        {"destination step 0 of 16", {64, 16}, 0, 0, 64, 64, 16, 32, 32, false},
        {"destination step 2 of 48", {64, 16}, 0, 0, 64, 64, 64, 32, 48, false},
        {"negative steps", {64, 16}, 0, 0, -64, -64, -64, -32, -32, true},
        {"luma one byte off", {64, 16}, 1, 0, 64, 64, 64, 32, 32, false},
        {"chroma 8 off", {64, 16}, 8, 1, 64, 64, 64, 32, 32, false},
        {"destination plane 2 off", {64, 16}, 4, 4, 64, 64, 64, 32, 32, false},
        {"destination plane 0 16 on", {64, 16}, 16, 2, 64, 64, 64, 32, 32, true},
    };
    for (const C& k : cases) {
        uint8_t* dp[3] = {a + 48, a + 64, a + 80};
        const uint8_t* py = y;
        const uint8_t* pc = c;
        if (k.which == 0) py += k.off;
        if (k.which == 1) pc += k.off;
        if (k.which >= 2) dp[k.which - 2] += k.off;
        const int32_t ds[3] = {k.d0, k.d1, k.d2};
        EXPECT_EQ(vek::layout::filterPlanesAligned(k.size, py, k.ys, pc, k.cs, dp, ds), k.want) << k.what;
    }
}

}  // namespace

namespace {

// Bytes outside the rows a band call reads do not change what it writes.
TEST(FilterPlanes, RowsOutsideTheReadRowsDoNotMatter) {
    struct C {
        int slice, b, h;
        int lumaFirst, lumaLast, chromaFirst, chromaLast;  // rows read, in image rows
    };
    // The ranges follow from the written rows. The middle band writes luma 6 to 13 and so reads 5
    // to 14; it writes chroma 3 to 6 and reads 3 to 7. The range 0 to -1 is empty, so every chroma
    // row gets overwritten.
    const C cases[] = {
        {1, 0, 8, 0, 6, 0, 3},      // top: luma 0 .. H-2, chroma 0 .. H/2-1
        {1, 0, 2, 0, 1, 0, -1},     // top of height 2: luma 0 .. 1, no chroma
        {4, 8, 8, 5, 14, 3, 7},     // middle: luma -3 .. H-2, chroma -1 .. H/2-1
        {16, 8, 16, 5, 23, 3, 11},  // bottom: luma -3 .. H-1
    };
    for (bool aligned : {false, true})
        for (const C& c : cases) {
            Img a(64, 24, 12, aligned), b(64, 24, 12, aligned);
            // Both images start equal and only b changes, in rows the call should not read, so a
            // difference in the output means that such a row was used.
            for (int r = 0; r < 24; ++r)
                if (r < c.lumaFirst || r > c.lumaLast) std::memset(b.y.row(r), r * 9, 64);
            for (int m = 0; m < 12; ++m)
                if (m < c.chromaFirst || m > c.chromaLast) std::memset(b.c.row(m), 200 - m, 64);
            ASSERT_EQ(run(a, c.b, c.h, c.slice), 0);
            ASSERT_EQ(run(b, c.b, c.h, c.slice), 0);
            EXPECT_EQ(a.dst(), b.dst()) << "slice " << c.slice << " h " << c.h << " aligned " << aligned;
        }
}

}  // namespace
