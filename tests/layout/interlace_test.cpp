// Interlaced chroma resampling against a model written from the field
// filters: every converted byte equals its formula, the reduced region
// leaves the rest untouched, fields never mix, checks come in order.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

using Grid = std::vector<std::vector<uint8_t>>;

// Packed is one plane of Cb, Y, Cr, Y bytes. The two planar forms share a chroma width of w / 2
// and differ in chroma height: h rows for P422, h / 2 for P420.
enum class Form { Packed, P422, P420 };

// An image of one of the three forms, rows of every plane guarded.
struct Img {
    Form form;
    // Owns the buffers. ptr and step are the views passed to the functions, and a test can set a
    // ptr entry to null without losing the plane.
    std::vector<std::unique_ptr<vektest::GuardedImage>> p;
    uint8_t* ptr[3] = {};
    int32_t step[3] = {};
    bool flip;
    Img(Form f, int w, int h, uint32_t seed, bool flipRows = false) : form(f), flip(flipRows) {
        const int planes = f == Form::Packed ? 1 : 3;
        for (int i = 0; i < planes; ++i) {
            // Packed rows take 2 bytes per pixel, so w = 5 gives 10 bytes, while a chroma plane of
            // that width has 2.
            const int cols = f == Form::Packed ? 2 * w : i == 0 ? w : w / 2;
            const int rows = f == Form::P420 && i > 0 ? h / 2 : h;
            // The pad grows by 3 with each plane, so the two chroma planes differ in step and a
            // function that used one step for both would write to the wrong place. The minimum of
            // 1 keeps a plane from having no columns or rows.
            p.push_back(std::make_unique<vektest::GuardedImage>(std::max(cols, 1), std::max(rows, 1),
                                                                std::max(cols, 1) + 5 + 3 * i, 64, seed + i));
            p.back()->randomize(seed * 5 + uint32_t(i));
            auto& g = *p.back();
            // When flipped, row 0 is the last row in memory and the step is negative, so row()
            // gives the same logical order for both directions.
            ptr[i] = flip ? g.row(g.height() - 1) : g.row(0);
            step[i] = flip ? -g.step() : g.step();
        }
    }
    uint8_t* row(int i, int r) { return ptr[i] + ptrdiff_t(r) * step[i]; }
    // Works from the buffer and not from ptr, so neither a flip nor a null ptr matters. The copy
    // covers 64 bytes on both sides and the padding between rows.
    std::vector<uint8_t> bytes(int i) const {
        return std::vector<uint8_t>(p[i]->data() - 64,
                                    p[i]->data() + p[i]->step() * (p[i]->height() - 1) + p[i]->rowBytes() + 64);
    }
};

// Luma and chroma grids of the w' x h' part.
struct Frame {
    Grid y, cb, cr;
};
// Brings each form to the same three grids, so the model needs no knowledge of packing. The caller
// passes an even w and an h that is a multiple of 4.
Frame read(Img& im, int w, int h) {
    Frame f;
    // This is the number of chroma rows, not the Cr plane.
    const int cr = im.form == Form::P420 ? h / 2 : h;
    f.y.assign(size_t(h), std::vector<uint8_t>(size_t(w), 0));
    f.cb.assign(size_t(cr), std::vector<uint8_t>(size_t(w / 2), 0));
    // Copies the zeroed grid only for its shape; the loop below fills both.
    f.cr = f.cb;
    // In a packed row luma x sits at byte 2 * x + 1, written here by pixel pair: x = 5 gives 4 * 2
    // + 1 + 2 = 11.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            f.y[r][x] = im.form == Form::Packed ? im.row(0, r)[4 * (x / 2) + 1 + 2 * (x % 2)] : im.row(0, r)[x];
    for (int r = 0; r < cr; ++r)
        for (int k = 0; k < w / 2; ++k) {
            f.cb[r][k] = im.form == Form::Packed ? im.row(0, r)[4 * k] : im.row(1, r)[k];
            f.cr[r][k] = im.form == Form::Packed ? im.row(0, r)[4 * k + 2] : im.row(2, r)[k];
        }
    return f;
}
// Inverse of read(). It stores only the samples the grids hold, so bytes outside the reduced
// region keep what the image had before.
void write(Img& im, const Frame& f) {
    // The region comes from the grid's own size, and an empty grid gives a width of 0 instead of
    // reading row 0.
    const int h = int(f.y.size()), w = h ? int(f.y[0].size()) : 0;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            (im.form == Form::Packed ? im.row(0, r)[4 * (x / 2) + 1 + 2 * (x % 2)] : im.row(0, r)[x]) = f.y[r][x];
    for (size_t r = 0; r < f.cb.size(); ++r)
        for (size_t k = 0; k < f.cb[r].size(); ++k) {
            (im.form == Form::Packed ? im.row(0, int(r))[4 * k] : im.row(1, int(r))[k]) = f.cb[r][k];
            (im.form == Form::Packed ? im.row(0, int(r))[4 * k + 2] : im.row(2, int(r))[k]) = f.cr[r][k];
        }
}

// The field filters.
Grid down(const Grid& s) {
    Grid d(s.size() / 2, std::vector<uint8_t>(s.empty() ? 0 : s[0].size(), 0));
    // Each group of four rows yields two: source rows 0 and 2 form the top-field row, 1 and 3 the
    // bottom-field row. The row count must be a multiple of 4, or the remaining output rows would
    // stay 0.
    for (size_t k = 0; k < s.size() / 4; ++k)
        for (size_t c = 0; c < s[0].size(); ++c) {
            // The top row leans on the earlier line and the bottom row on the later one, each 3 to
            // 1. The largest sum is 4 * 255 + 2 = 1022, which shifts to 255, so the cast loses
            // nothing.
            d[2 * k][c] = uint8_t((3 * s[4 * k][c] + s[4 * k + 2][c] + 2) >> 2);
            d[2 * k + 1][c] = uint8_t((s[4 * k + 1][c] + 3 * s[4 * k + 3][c] + 2) >> 2);
        }
    return d;
}
// Needs at least two source rows, one from each field, because the first and last output pairs are
// plain copies of a source pair.
Grid up(const Grid& s) {
    const size_t H = 2 * s.size();
    Grid d(H, std::vector<uint8_t>(s[0].size(), 0));
    for (size_t c = 0; c < s[0].size(); ++c) {
        d[0][c] = s[0][c], d[1][c] = s[1][c];
        // Each step fills output rows 4m + 2 to 4m + 5 from two neighbouring source pairs. H = 8
        // runs it once for rows 2 to 5, and H = 4 not at all. Adding 2 on the left avoids the
        // unsigned wrap that H / 4 - 1 would have at zero.
        for (size_t m = 0; m + 2 <= H / 4; ++m) {
            // t comes from even source rows (top field) and b from odd ones (bottom field). No
            // formula below uses both, which is what keeps the fields apart.
            const int t0 = s[2 * m][c], b0 = s[2 * m + 1][c], t1 = s[2 * m + 2][c], b1 = s[2 * m + 3][c];
            // The weights of each formula sum to 8 and the 4 rounds to nearest, so equal inputs
            // come out unchanged.
            d[4 * m + 2][c] = uint8_t((5 * t0 + 3 * t1 + 4) >> 3);
            d[4 * m + 3][c] = uint8_t((7 * b0 + b1 + 4) >> 3);
            d[4 * m + 4][c] = uint8_t((t0 + 7 * t1 + 4) >> 3);
            d[4 * m + 5][c] = uint8_t((3 * b0 + 5 * b1 + 4) >> 3);
        }
        // For H = 4 these are the same rows as the first pair, written twice with the same values.
        d[H - 2][c] = s[H / 2 - 2][c], d[H - 1][c] = s[H / 2 - 1][c];
    }
    return d;
}

struct Fn {
    const char* name;
    Form from, to;
    // Hides the differing signatures: a packed image passes its pointer and step by value, a
    // planar one passes arrays.
    std::function<int(Img&, Img&, vekiRoiSize)> call;
};
const Fn kFns[] = {
    {"vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R", Form::Packed, Form::P420,
     [](Img& s, Img& d, vekiRoiSize r) {
         return int(vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(s.ptr[0], s.step[0], d.ptr, d.step, r));
     }},
    {"vekiYCbCr422To420_Interlace_8u_P3R", Form::P422, Form::P420,
     [](Img& s, Img& d, vekiRoiSize r) {
         return int(vekiYCbCr422To420_Interlace_8u_P3R(s.ptr, s.step, d.ptr, d.step, r));
     }},
    {"vekiYCbCr420To422_Interlace_8u_P3R", Form::P420, Form::P422,
     [](Img& s, Img& d, vekiRoiSize r) {
         return int(vekiYCbCr420To422_Interlace_8u_P3R(s.ptr, s.step, d.ptr, d.step, r));
     }},
    {"vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R", Form::P420, Form::Packed,
     [](Img& s, Img& d, vekiRoiSize r) {
         return int(vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(s.ptr, s.step, d.ptr[0], d.step[0], r));
     }},
};

void check(const Fn& f, int w, int h, bool flip) {
    // Width rounds down to even and height to a multiple of 4, so 67 x 11 is converted as 66 x 8.
    const int W = w & ~1, H = h & ~3;
    // dst and want share form, size and seed, so they must begin with identical bytes, guards
    // included.
    Img src(f.from, w, h, uint32_t(w * 11 + h), flip), dst(f.to, w, h, uint32_t(w + 3), flip),
        want(f.to, w, h, uint32_t(w + 3), flip);
    // Reading only the reduced region matters for up(): its last pair must come from the region's
    // edge. With h = 7 a 4:2:0 source has 3 chroma rows, but only the first 2 count.
    Frame s = read(src, W, H), d;
    d.y = s.y;
    d.cb = f.to == Form::P420 ? down(s.cb) : up(s.cb);
    d.cr = f.to == Form::P420 ? down(s.cr) : up(s.cr);
    // Lays the model's result over the random contents; whatever it does not cover becomes the
    // expected untouched bytes.
    write(want, d);
    const int st = f.call(src, dst, {w, h});
    // Rounding is reported as a status of its own, yet the reduced region must still be converted,
    // so the comparison below runs in both cases.
    ASSERT_EQ(st, (w & 1) || (h & 3) ? vekStatusSizeRounded : 0) << f.name << " " << w << "x" << h;
    // Guard bytes included: the buffers started alike.
    for (size_t i = 0; i < dst.p.size(); ++i)
        ASSERT_EQ(dst.bytes(int(i)), want.bytes(int(i))) << f.name << " " << w << "x" << h << " plane " << i;
}

TEST(Interlace, EveryByteOfTheReducedRegion) {
    std::vector<int> ws = vektest::sweepWidths({8, 16, 32, 64, 128}, vektest::fullSweeps() ? 70 : 12);
    ws.erase(ws.begin());  // width 1 is rejected
    for (const Fn& f : kFns)
        for (int w : ws)
            for (int h : {4, 5, 6, 7, 8, 9, 11, 12, 16, 20}) {
                // Heights 4 to 7 all reduce to 4, where upsampling only copies rows; 8 is the
                // first height with interpolated ones.
                check(f, w, h, false);
                if (testing::Test::HasFatalFailure()) return;
            }
}

TEST(Interlace, BottomUpImages) {
    // Width 67 joins rounding with negative steps: the untouched column must be the right one when
    // rows run upwards too.
    for (const Fn& f : kFns)
        for (int w : {2, 34, 67}) check(f, w, 12, true);
}

// The definitions' numbers.
TEST(Interlace, WorkedExamples) {
    // Height 8 up: D2 = (5 S0 + 3 S2 + 4) >> 3 and so on; S = 10, 20, 30, 40 by row.
    {
        Img s(Form::P420, 2, 8, 1), d(Form::P422, 2, 8, 2);
        const uint8_t S[4] = {10, 200, 31, 77};
        // Only the Cb column is set; the other planes keep random bytes that this example does not
        // look at.
        for (int r = 0; r < 4; ++r) s.row(1, r)[0] = S[r];
        ASSERT_EQ(vekiYCbCr420To422_Interlace_8u_P3R(s.ptr, s.step, d.ptr, d.step, {2, 8}), 0);
        // The four computed rows are 147 >> 3 = 18, 1481 >> 3 = 185, 231 >> 3 = 28 and 989 >> 3 =
        // 123. Rows 2 and 4 draw on 10 and 31 alone, rows 3 and 5 on 200 and 77.
        const int want[8] = {10,
                             200,
                             (5 * 10 + 3 * 31 + 4) >> 3,
                             (7 * 200 + 77 + 4) >> 3,
                             (10 + 7 * 31 + 4) >> 3,
                             (3 * 200 + 5 * 77 + 4) >> 3,
                             31,
                             77};
        for (int r = 0; r < 8; ++r) EXPECT_EQ(d.row(1, r)[0], want[r]) << r;
    }
    // Width 2, height 4 up: S0, S1, S0, S1.
    {
        Img s(Form::P420, 2, 4, 3), d(Form::P422, 2, 4, 4);
        ASSERT_EQ(vekiYCbCr420To422_Interlace_8u_P3R(s.ptr, s.step, d.ptr, d.step, {2, 4}), 0);
        for (int r = 0; r < 4; ++r) EXPECT_EQ(d.row(2, r)[0], s.row(2, r % 2)[0]) << r;
    }
    // Down: r0 = 1, r2 = 0 gives 1; r0 = 0, r2 = 1 gives 0.
    for (int v : {0, 1}) {
        Img s(Form::P422, 2, 4, 5), d(Form::P420, 2, 4, 6);
        // Rows 1 and 3 stay random because they belong to the other field. The sums are (3 + 0 +
        // 2) >> 2 = 1 and (0 + 1 + 2) >> 2 = 0, so swapped weights would fail for both values of
        // v.
        s.row(1, 0)[0] = uint8_t(1 - v), s.row(1, 2)[0] = uint8_t(v);
        ASSERT_EQ(vekiYCbCr422To420_Interlace_8u_P3R(s.ptr, s.step, d.ptr, d.step, {2, 4}), 0);
        EXPECT_EQ(d.row(1, 0)[0], 1 - v);
    }
}

// Top-field chroma 0 and bottom-field chroma 255 stay apart both ways.
TEST(Interlace, FieldsStayApart) {
    for (const Fn& f : kFns) {
        const int w = 20, h = 16;
        Img s(f.from, w, h, 7), d(f.to, w, h, 8);
        const int rows = f.from == Form::P420 ? h / 2 : h;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < w / 2; ++k) {
                // Row parity is the field. With 0 and 255 as the two values, any weight taken from
                // the wrong field moves the result off its extreme and breaks the exact
                // comparison.
                const uint8_t v = r % 2 ? 255 : 0;
                if (f.from == Form::Packed)
                    s.row(0, r)[4 * k] = s.row(0, r)[4 * k + 2] = v;
                else
                    s.row(1, r)[k] = s.row(2, r)[k] = v;
            }
        ASSERT_EQ(f.call(s, d, {w, h}), 0);
        const int drows = f.to == Form::P420 ? h / 2 : h;
        for (int r = 0; r < drows; ++r)
            for (int k = 0; k < w / 2; ++k) {
                const int want = r % 2 ? 255 : 0;
                const int cb = f.to == Form::Packed ? d.row(0, r)[4 * k] : d.row(1, r)[k];
                const int cr = f.to == Form::Packed ? d.row(0, r)[4 * k + 2] : d.row(2, r)[k];
                ASSERT_EQ(cb, want) << f.name << " row " << r;
                ASSERT_EQ(cr, want) << f.name << " row " << r;
            }
    }
}

// 5 x 7: the 4 x 4 part, +35, column 4 and rows 4 to 6 as they were.
TEST(Interlace, ReducedRegion) {
    for (const Fn& f : kFns) {
        Img s(f.from, 5, 7, 9), d(f.to, 5, 7, 10);
        // Plane 0 is enough here: it is the whole image when packed and the luma plane otherwise.
        // check() compares the chroma planes.
        const auto before = d.bytes(0);
        ASSERT_EQ(f.call(s, d, {5, 7}), vekStatusSizeRounded) << f.name;
        const auto after = d.bytes(0);
        // Four pixels take 8 bytes when packed and 4 in a luma plane.
        const int lumaCols = f.to == Form::Packed ? 8 : 4;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < int(d.p[0]->rowBytes()); ++c) {
                const bool inside = r < 4 && c < lumaCols;
                // 64 is the leading guard that bytes() includes before row 0.
                const size_t at = size_t(64 + r * d.p[0]->step() + c);
                if (!inside) {
                    EXPECT_EQ(after[at], before[at]) << f.name << " row " << r << " col " << c;
                }
            }
    }
}

TEST(Interlace, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    for (const Fn& f : kFns) {
        auto add = [&](std::string what, int want, vekiRoiSize roi, int nullSrc, int nullDst, bool nullSteps) {
            // The case runs later from runChecks, so the arguments are captured by value; f refers
            // to the static table and outlives the loop.
            cases.push_back({std::string(f.name) + ": " + what, want, [&f, roi, nullSrc, nullDst, nullSteps] {
                                 Img s(f.from, 8, 8, 1), d(f.to, 8, 8, 2);
                                 const auto before = d.bytes(0);
                                 if (nullSrc >= 0) s.ptr[nullSrc] = nullptr;
                                 if (nullDst >= 0) d.ptr[nullDst] = nullptr;
                                 int st;
                                 // The functions are called directly below because f.call always
                                 // passes the real step arrays. A packed side takes its step by
                                 // value, so nullSteps affects only the planar side there.
                                 const int32_t* ss = nullSteps ? nullptr : s.step;
                                 const int32_t* ds = nullSteps ? nullptr : d.step;
                                 if (f.from == Form::Packed)
                                     st =
                                         vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(s.ptr[0], s.step[0], d.ptr, ds, roi);
                                 else if (f.to == Form::Packed)
                                     st =
                                         vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(s.ptr, ss, d.ptr[0], d.step[0], roi);
                                 else if (f.to == Form::P420)
                                     st = vekiYCbCr422To420_Interlace_8u_P3R(s.ptr, ss, d.ptr, ds, roi);
                                 else
                                     st = vekiYCbCr420To422_Interlace_8u_P3R(s.ptr, ss, d.ptr, ds, roi);
                                 // A failing call must leave plane 0 as it was; 9999 matches no
                                 // expected status. The test is for negative values because a
                                 // rounded size returns a non-zero status and does write.
                                 if (st < 0 && d.p[0] && (d.ptr[0] != nullptr) && d.bytes(0) != before) return 9999;
                                 return st;
                             }});
        };
        const int sp = f.from == Form::Packed ? 1 : 3, dp = f.to == Form::Packed ? 1 : 3;
        // Width 1 and height 3 are both invalid too, so -8 shows that the pointers are tested
        // first.
        for (int i = 0; i < sp; ++i) add("null source " + std::to_string(i) + ", bad size", -8, {1, 3}, i, -1, false);
        for (int i = 0; i < dp; ++i)
            add("null destination " + std::to_string(i) + ", bad size", -8, {1, 3}, -1, i, false);
        add("width 1", -6, {1, 8}, -1, -1, false);
        add("height 3", -6, {8, 3}, -1, -1, false);
        add("height 0", -6, {8, 0}, -1, -1, false);
        // With the next case this shows that the size is tested before the step arrays.
        add("null steps, bad size", -6, {8, 3}, -1, -1, true);
        add("null steps", -8, {8, 8}, -1, -1, true);
        add("odd width", vekStatusSizeRounded, {7, 8}, -1, -1, false);
        add("height 6", vekStatusSizeRounded, {8, 6}, -1, -1, false);
        add("exact", 0, {8, 8}, -1, -1, false);
    }
    vektest::runChecks(cases);
}

}  // namespace
