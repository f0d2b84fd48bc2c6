// 4:2:0 and 4:1:1 to RGB and BGR: every byte against a model written from
// the definitions (each pair in the form its column selects), the values the
// definitions give, the argument checks in order, the twins, untouched last
// rows and columns, alpha, zero and negative steps, and the distance of the
// forms from the float matrix.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "subsampled/decode_forms.h"
#include "ycbcr422_harness.h"
#include "ycbcr_decode_model.h"

namespace {

using namespace sub422;

template <int Bpp, bool Bgr>
void putPx(std::vector<int>& d, int64_t x, Rgb3 v, uint8_t alpha) {
    // x counts pixels, not bytes. The values are kept as int so that a row can also hold -1 where
    // nothing is expected to be written.
    d[size_t(Bpp * x)] = Bgr ? v.b : v.r;
    d[size_t(Bpp * x + 1)] = v.g;
    d[size_t(Bpp * x + 2)] = Bgr ? v.r : v.b;
    if (Bpp == 4) d[size_t(Bpp * x + 3)] = alpha;
}

// ---- models ---------------------------------------------------------------------------------
// Where the chroma of pair k of chroma row i comes from.
enum class Src { PlanesCbCr, PlanesCrCb, PairsCbCr, PairsCrCb };

// Plane 0 is luma, so chroma starts at s[1]. Separate planes are indexed by k; interleaved ones
// hold a pair in bytes 2k and 2k + 1, with the kind saying which of the two comes first.
inline void chromaAt(const Image& s, Src kind, int64_t i, int64_t k, int& cb, int& cr) {
    switch (kind) {
    case Src::PlanesCbCr: cb = s[1][size_t(i)][k], cr = s[2][size_t(i)][k]; break;
    case Src::PlanesCrCb: cr = s[1][size_t(i)][k], cb = s[2][size_t(i)][k]; break;
    case Src::PairsCbCr: cb = s[1][size_t(i)][2 * k], cr = s[1][size_t(i)][2 * k + 1]; break;
    case Src::PairsCrCb: cr = s[1][size_t(i)][2 * k], cb = s[1][size_t(i)][2 * k + 1]; break;
    }
}

// Replicated 4:2:0: pair k of n in the form Of(k, n).
template <int Bpp, bool Bgr, Src Kind, Form (*Of)(int64_t k, int64_t n)>
ExpectedImage model420(const Image& s, int w, int h, uint8_t alpha) {
    ExpectedImage e(1);
    // -1 equals no byte and marks what the decoder must leave alone: the last column of an odd
    // width and the last row of an odd height. With w or h equal to 1 the loops do not run and the
    // whole image stays marked.
    e[0].assign(size_t(h), std::vector<int>(size_t(Bpp * w), -1));
    const int64_t n = w / 2;
    for (int64_t i = 0; i < h / 2; ++i)
        for (int64_t k = 0; k < n; ++k) {
            int cb, cr;
            chromaAt(s, Kind, i, k, cb, cr);
            // One chroma sample pair serves a 2 x 2 block of luma, rows 2i and 2i + 1 and columns
            // 2k and 2k + 1. The form depends on the column pair alone, so both rows use the same
            // one.
            for (int64_t r = 2 * i; r < 2 * i + 2; ++r)
                for (int64_t x = 2 * k; x < 2 * k + 2; ++x)
                    putPx<Bpp, Bgr>(e[0][size_t(r)], x, form(Of(k, n), s[0][size_t(r)][x], cb, cr), alpha);
        }
    return e;
}

// Wide pairs below 16*floor(n/16), narrow pairs below 8*floor(n/8), the tail.
template <Form W, Form N, Form T>
Form blocks(int64_t k, int64_t n) {
    // For w = 50 there are n = 25 pairs: 0 to 15 are wide (pixels 0 to 31), 16 to 23 narrow
    // (pixels 32 to 47), and pair 24 is the tail (pixels 48 and 49).
    return k < n / 16 * 16 ? W : k < n / 8 * 8 ? N : T;
}
// For w = 10, n = 5: pairs 0 to 3 use RoundedQ4 and pair 4, the last two pixels, uses Q16A.
Form rgbaRowPair(int64_t k, int64_t n) { return k < n / 4 * 4 ? RoundedQ4 : Q16A; }
// This decoder has no separate tail form, so the arguments are there only to fit the template
// parameter of model420.
Form bgraRowPair(int64_t, int64_t) { return FoldedQ3; }

// Filtered: pixel 2j takes C[j], pixel 2j+1 the rounded-up mean of C[j] and
// C[j+1] (C[m] in the last pair); truncating Q3 below pixel 16*floor(m/8).
ExpectedImage modelFilter(const Image& s, int w, int h, uint8_t alpha) {
    ExpectedImage e(1);
    e[0].assign(size_t(h), std::vector<int>(size_t(4 * w), -1));
    // m is the index of the last chroma sample. It has no right neighbor, and the number of blocks
    // is also counted from m, not from n.
    const int64_t n = w / 2, m = n - 1;
    for (int64_t i = 0; i < h / 2; ++i)
        for (int64_t x = 0; x < 2 * n; ++x) {
            const int64_t j = x / 2;
            // The Cr plane comes first in this layout.
            const uint8_t *cr = s[1][size_t(i)], *cb = s[2][size_t(i)];
            // Only odd pixels before the last pair are averaged; without the test on m, cr[j + 1]
            // would read beyond the samples that belong to the row.
            const bool mean = (x & 1) && j < m;
            const int vcr = mean ? (cr[j] + cr[j + 1] + 1) / 2 : cr[j], vcb = mean ? (cb[j] + cb[j + 1] + 1) / 2 : cb[j];
            // Blocks cover 16 pixels but need the sample after them. At w = 16, m = 7 and the
            // limit is 0, so the whole row is Q12; at w = 20, m = 9 and pixels 0 to 15 are
            // TruncQ3, 16 to 19 Q12.
            const Form f = x < 16 * (m / 8) ? TruncQ3 : Q12;
            // The averaging is horizontal only: both luma rows take the same chroma row, with no
            // blending towards the row below.
            for (int64_t r = 2 * i; r < 2 * i + 2; ++r)
                putPx<4, true>(e[0][size_t(r)], x, form(f, s[0][size_t(r)][x], vcb, vcr), alpha);
        }
    return e;
}

// 4:1:1: rounded Q3 with sample x/4 below 4*floor(w/4), then Q16 set C with
// the last sample.
template <int Bpp>
ExpectedImage model411(const Image& s, int w, int h, uint8_t alpha) {
    ExpectedImage e(1);
    // No -1 marks are needed, as the loops below write each pixel, odd widths and heights
    // included.
    e[0].assign(size_t(h), std::vector<int>(size_t(Bpp * w)));
    const int64_t q = w / 4;
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            // For w = 37, q = 9: pixels 0 to 35 take samples 0 to 8, and pixel 36 takes sample 8
            // again. A width under 4 would make q zero and k negative, so this model needs w of at
            // least 4.
            const int64_t k = x < 4 * q ? x / 4 : q - 1;
            // Chroma is reduced horizontally only, so luma row y goes with chroma row y.
            putPx<Bpp, true>(e[0][size_t(y)], x,
                             form(x < 4 * q ? RoundedQ3 : Q16C, s[0][size_t(y)][x], s[1][size_t(y)][k],
                                  s[2][size_t(y)][k]),
                             alpha);
        }
    return e;
}

// An odd width or height gives status 35, yet the even part is still decoded as model420
// describes. The bitwise or has its lowest bit set when either size is odd. The 4:1:1 entries of
// the table expect plain success.
int status420(int w, int h) { return ((w | h) & 1) ? 35 : 0; }

// ---- the table --------------------------------------------------------------------------------------
const Order kP3{Chk::SrcArr, Chk::Dst0, Chk::Size, Chk::Src0, Chk::Src1, Chk::Src2, Chk::SrcSteps};
// The order decides which status a call with several bad arguments returns, so it is part of what
// is tested. This variant looks at the height between the plane pointers and the source steps.
const Order kP3H2{Chk::SrcArr, Chk::Dst0, Chk::Size, Chk::Src0, Chk::Src1, Chk::Src2, Chk::H2Status, Chk::SrcSteps};
// The 4:1:1 decoders check the plane pointers before the size, where the 4:2:0 ones check the size
// first.
const Order kP3Planes411{Chk::SrcArr, Chk::Dst0, Chk::Src0, Chk::Src1, Chk::Src2, Chk::Size, Chk::SrcSteps};
const Order kP2{Chk::Src0, Chk::Src1, Chk::Dst0, Chk::Size};
// Two of the four-channel YCrCb decoders check the size ahead of the pointers, unlike the other
// two-plane members.
const Order kP2SizeFirst{Chk::Size, Chk::Src0, Chk::Src1, Chk::Dst0};
// One entry per source plane gives the bytes in a row: half the width for 4:2:0 planes, a quarter
// for 4:1:1, and interleaved pairs for the two-plane layout.
const std::vector<RowBytes> kPlanes420{bytes1, bytesHalf, bytesHalf}, kPlanes411{bytes1, bytesQuarter, bytesQuarter},
    kPairs420{bytes1, bytesPairs};
// Chroma planes of 4:2:0 have half as many rows as luma. The 4:1:1 entries give no list of their
// own.
const std::vector<RowCount> kRows420{rowsAll, rowsHalf, rowsHalf}, kRowsP2{rowsAll, rowsHalf};

// These wrappers bring the different signatures to one form that takes a Call and returns an int,
// so the table can hold them side by side. P3 passes arrays of planes and steps, P2 passes them
// one by one, and the A variants add the alpha value.
#define DEC_P3(fn) [](const Call& c) { return int(fn(c.srcArr(), c.srcSteps(), c.dst[0], c.dstStep[0], c.roi)); }
#define DEC_P3A(fn) \
    [](const Call& c) { return int(fn(c.srcArr(), c.srcSteps(), c.dst[0], c.dstStep[0], c.roi, c.alpha)); }
#define DEC_P2(fn) \
    [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.src[1], c.srcStep[1], c.dst[0], c.dstStep[0], c.roi)); }
#define DEC_P2A(fn)                                                                                         \
    [](const Call& c) {                                                                                     \
        return int(fn(c.src[0], c.srcStep[0], c.src[1], c.srcStep[1], c.dst[0], c.dstStep[0], c.roi, c.alpha)); \
    }

// clang-format off
const Op kDecoders420[] = {
    {"vekiYCbCr420ToBGR_8u_P3C3R", kPlanes420, {bytes3}, false, false, 1, 1, kP3, DEC_P3(vekiYCbCr420ToBGR_8u_P3C3R),
     model420<3, true, Src::PlanesCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRows420},
    {"vekiYCbCr420ToRGB_8u_P3C3R", kPlanes420, {bytes3}, false, false, 1, 1, kP3, DEC_P3(vekiYCbCr420ToRGB_8u_P3C3R),
     model420<3, false, Src::PlanesCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRows420},
    {"vekiYCbCr420ToBGR_709CSC_8u_P3C3R", kPlanes420, {bytes3}, false, false, 1, 1, kP3,
     DEC_P3(vekiYCbCr420ToBGR_709CSC_8u_P3C3R), model420<3, true, Src::PlanesCbCr, blocks<Csc16, Csc16, Csc32>>,
     status420, kRows420},
    {"vekiYCbCr420ToBGR_709HDTV_8u_P3C4R", kPlanes420, {bytes4}, false, false, 1, 1, kP3,
     DEC_P3A(vekiYCbCr420ToBGR_709HDTV_8u_P3C4R), model420<4, true, Src::PlanesCbCr, blocks<Hdtv16, Hdtv16, Hdtv32>>,
     status420, kRows420},
    {"vekiYCbCr420ToBGR_8u_P3C4R", kPlanes420, {bytes4}, false, false, 1, 1, kP3, DEC_P3A(vekiYCbCr420ToBGR_8u_P3C4R),
     model420<4, true, Src::PlanesCbCr, bgraRowPair>, status420, kRows420},
    {"vekiYCrCb420ToRGB_8u_P3C4R", kPlanes420, {bytes4}, false, false, 1, 1, kP3H2, DEC_P3A(vekiYCrCb420ToRGB_8u_P3C4R),
     model420<4, false, Src::PlanesCrCb, rgbaRowPair>, status420, kRows420},
    {"vekiYCrCb420ToBGR_Filter_8u_P3C4R", kPlanes420, {bytes4}, false, false, 1, 1, kP3,
     DEC_P3A(vekiYCrCb420ToBGR_Filter_8u_P3C4R), modelFilter, status420, kRows420},
    {"vekiYCbCr411ToBGR_8u_P3C3R", kPlanes411, {bytes3}, false, false, 4, 1, kP3Planes411,
     DEC_P3(vekiYCbCr411ToBGR_8u_P3C3R), model411<3>, statusOk},
    {"vekiYCbCr411ToBGR_8u_P3C4R", kPlanes411, {bytes4}, false, false, 4, 1, kP3Planes411,
     DEC_P3A(vekiYCbCr411ToBGR_8u_P3C4R), model411<4>, statusOk},
    {"vekiYCbCr420ToBGR_8u_P2C3R", kPairs420, {bytes3}, false, false, 1, 1, kP2, DEC_P2(vekiYCbCr420ToBGR_8u_P2C3R),
     model420<3, true, Src::PairsCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCbCr420ToBGR_8u_P2C4R", kPairs420, {bytes4}, false, false, 1, 1, kP2, DEC_P2A(vekiYCbCr420ToBGR_8u_P2C4R),
     model420<4, true, Src::PairsCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCbCr420ToRGB_8u_P2C3R", kPairs420, {bytes3}, false, false, 1, 1, kP2, DEC_P2(vekiYCbCr420ToRGB_8u_P2C3R),
     model420<3, false, Src::PairsCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCbCr420ToRGB_8u_P2C4R", kPairs420, {bytes4}, false, false, 1, 1, kP2, DEC_P2A(vekiYCbCr420ToRGB_8u_P2C4R),
     model420<4, false, Src::PairsCbCr, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCrCb420ToBGR_8u_P2C3R", kPairs420, {bytes3}, false, false, 1, 1, kP2, DEC_P2(vekiYCrCb420ToBGR_8u_P2C3R),
     model420<3, true, Src::PairsCrCb, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCrCb420ToBGR_8u_P2C4R", kPairs420, {bytes4}, false, false, 1, 1, kP2SizeFirst,
     DEC_P2A(vekiYCrCb420ToBGR_8u_P2C4R), model420<4, true, Src::PairsCrCb, blocks<RoundedQ3, TruncQ3, Q16A>>,
     status420, kRowsP2},
    {"vekiYCrCb420ToRGB_8u_P2C3R", kPairs420, {bytes3}, false, false, 1, 1, kP2, DEC_P2(vekiYCrCb420ToRGB_8u_P2C3R),
     model420<3, false, Src::PairsCrCb, blocks<RoundedQ3, TruncQ3, Q16A>>, status420, kRowsP2},
    {"vekiYCrCb420ToRGB_8u_P2C4R", kPairs420, {bytes4}, false, false, 1, 1, kP2SizeFirst,
     DEC_P2A(vekiYCrCb420ToRGB_8u_P2C4R), model420<4, false, Src::PairsCrCb, blocks<RoundedQ3, TruncQ3, Q16A>>,
     status420, kRowsP2},
};
// clang-format on

const Op& dec(const std::string& name) {
    for (const Op& o : kDecoders420)
        if (name == o.name) return o;
    // A name missing from the table throws, which fails the test that asked for it; the reference
    // returned above stays valid because the table is static.
    throw std::runtime_error("no decoder " + name);
}

// Decodes a region of h rows whose planes are given row 0 only (every row of
// a plane equal); returns row 0 of the destination.
std::vector<int> decodeUniformRows(const Op& op, int w, int h, const std::vector<std::vector<uint8_t>>& row0,
                                   int* status = nullptr) {
    Operand src(op.src, false, w, imageRows(op, true, h, {}), 3), dst(op.dst, false, w, h, 4);
    Call c;
    for (size_t k = 0; k < src.img.size(); ++k) {
        // The same bytes go into each row, so the result does not depend on which chroma row a
        // luma row uses. row0[k] must hold at least rowBytes() bytes, the amount copied.
        for (int y = 0; y < src.img[k]->height(); ++y)
            std::memcpy(src.img[k]->row(y), row0[k].data(), size_t(src.img[k]->rowBytes()));
        c.src[k] = src.img[k]->row(0), c.srcStep[k] = src.img[k]->step();
    }
    // 0x3C is the alpha that ValuesOfTheDefinitions looks for in four-channel results.
    c.dst[0] = dst.img[0]->row(0), c.dstStep[0] = dst.img[0]->step(), c.roi = {w, h}, c.alpha = 0x3C;
    const int st = op.call(c);
    // The status is handed out on request and not checked here, since an odd size returns a status
    // other than 0 with valid pixels.
    if (status) *status = st;
    return std::vector<int>(dst.img[0]->row(0), dst.img[0]->row(0) + dst.img[0]->rowBytes());
}

// Planes or pairs of one (Y, Cb, Cr) for op's layout.
std::vector<std::vector<uint8_t>> uniform(const Op& op, int w, int Y, int Cb, int Cr) {
    const std::string n = op.name;
    // The order of the chroma samples is read from the function name: YCrCb means Cr first, both
    // for separate planes and within interleaved pairs.
    const bool crFirst = n.find("YCrCb") != std::string::npos;
    std::vector<std::vector<uint8_t>> p{std::vector<uint8_t>(size_t(w), uint8_t(Y))};
    if (op.src.size() == 2) {
        // An odd last column has no pair, so w = 7 gives 6 bytes.
        std::vector<uint8_t> pairs(size_t(2 * (w / 2)));
        for (int k = 0; k < w / 2; ++k)
            pairs[size_t(2 * k)] = uint8_t(crFirst ? Cr : Cb), pairs[size_t(2 * k + 1)] = uint8_t(crFirst ? Cb : Cr);
        p.push_back(pairs);
    } else {
        // The row-size function of the table entry supplies the chroma width, so the same code
        // fits 4:2:0 and 4:1:1 planes.
        const size_t cw = size_t(op.src[1](w));
        p.emplace_back(cw, uint8_t(crFirst ? Cr : Cb));
        p.emplace_back(cw, uint8_t(crFirst ? Cb : Cr));
    }
    return p;
}

// ---- tests ---------------------------------------------------------------------------------------------

TEST(Decoders420, EveryPairInItsForm) {
    uint32_t seed = 17;
    const std::vector<int> heights = vektest::fullSweeps() ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{2, 3};
    for (const Op& op : kDecoders420)
        for (int w : widths())
            for (int h : heights) {
                if (w < op.minWidth) continue;
                // Each conversion gets its own seed, counted up from a fixed start, so the images
                // differ between cases while a failing case can be repeated.
                convertAndCheck(op, w, h, seed++);
                // A fatal assertion inside convertAndCheck leaves only that function. Without this
                // check the loops would go on through the remaining sizes and bury the first
                // failure.
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Decoders420, SmallRegionsAndOddSizes) {
    uint32_t seed = 29;
    for (const Op& op : kDecoders420)
        for (int w : {1, 2, 3, 4, 5, 6, 7})
            for (int h : {1, 2, 3, 4, 5}) {
                if (w < op.minWidth) continue;
                convertAndCheck(op, w, h, seed++);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Decoders420, NegativeAndZeroSteps) {
    uint32_t seed = 311;
    for (const Op& op : kDecoders420)
        for (int w : {4, 19, 50})
            for (Walk sw : {Walk{-1}, Walk{0}, Walk{1}})
                for (Walk dw : {Walk{-1}, Walk{0}, Walk{1}}) {
                    convertAndCheck(op, w, 5, seed++, sw, dw);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

TEST(Decoders420, ArgumentChecksInOrder) {
    for (const Op& op : kDecoders420) checkOrder(op);
}

// One flat color put through one decoder. The expected pixels are given as R, G, B whatever order
// the decoder stores, and the test swaps them for BGR.
struct Example {
    const char* fn;
    int w, Y, Cb, Cr;
    std::vector<Rgb3> perPixel;  // R, G, B of pixels 0, 1, ... of row 0
};

TEST(Decoders420, ValuesOfTheDefinitions) {
    auto rep = [](Rgb3 v, int n) { return std::vector<Rgb3>(size_t(n), v); };
    auto cat = [](std::vector<Rgb3> a, const std::vector<Rgb3>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto g = [](int v) { return Rgb3{v, v, v}; };
    // The color is the same along the row, so a change of value shows where one form ends and the
    // next begins. Gray 100 is 1.164 * 84 = 97.8, which is 98 rounded and 97 truncated; likewise
    // 235 gives 255 or 254, and 20 gives 5 or 4.
    const std::vector<Example> examples = {
        // Two planes, BT.601: wide blocks 0..31, narrow block 32..47, tail 48, 49.
        {"vekiYCbCr420ToRGB_8u_P2C3R", 50, 0, 255, 0,
         cat(cat(rep({0, 36, 237}, 32), rep({0, 35, 237}, 16)), rep({0, 36, 238}, 2))},
        {"vekiYCbCr420ToBGR_8u_P2C4R", 50, 235, 128, 128, cat(cat(rep(g(255), 32), rep(g(254), 16)), rep(g(255), 2))},
        {"vekiYCrCb420ToBGR_8u_P2C3R", 16, 235, 128, 128, rep(g(254), 16)},
        {"vekiYCbCr420ToRGB_8u_P2C3R", 30, 81, 90, 240, rep({254, 0, 0}, 30)},
        {"vekiYCbCr420ToRGB_8u_P2C3R", 48, 145, 54, 34, cat(rep({0, 255, 1}, 32), rep({0, 255, 0}, 16))},
        {"vekiYCrCb420ToRGB_8u_P2C3R", 48, 100, 128, 128, cat(rep(g(98), 32), rep(g(97), 16))},
        {"vekiYCrCb420ToRGB_8u_P2C4R", 46, 100, 128, 128, rep(g(98), 46)},
        // Three planes: 709CSC Y 235 gives 254 in both blocks, 255 in the tail.
        {"vekiYCbCr420ToBGR_709CSC_8u_P3C3R", 54, 235, 128, 128, cat(rep(g(254), 48), rep(g(255), 6))},
        {"vekiYCbCr420ToBGR_8u_P3C3R", 54, 20, 128, 128, cat(cat(rep(g(5), 32), rep(g(4), 16)), rep(g(5), 6))},
        {"vekiYCbCr420ToBGR_709HDTV_8u_P3C4R", 54, 0, 128, 128, rep(g(0), 54)},
        {"vekiYCbCr420ToBGR_709HDTV_8u_P3C4R", 54, 255, 128, 128, rep(g(255), 54)},
        // Row-pair kernels: gray 100 is 98 in rounded Q4, folded Q3 and Q16.
        {"vekiYCrCb420ToRGB_8u_P3C4R", 10, 100, 128, 128, rep(g(98), 10)},
        {"vekiYCbCr420ToBGR_8u_P3C4R", 22, 100, 128, 128, rep(g(98), 22)},
        {"vekiYCbCr420ToBGR_8u_P3C4R", 22, 235, 128, 128, rep(g(255), 22)},
        // Filtered: gray 100 is 97 in truncating Q3 and Q12.
        {"vekiYCrCb420ToBGR_Filter_8u_P3C4R", 20, 100, 128, 128, rep(g(97), 20)},
        // 4:1:1: 98 in every step; Y 81, Cb 90, Cr 240 is red.
        {"vekiYCbCr411ToBGR_8u_P3C3R", 37, 100, 128, 128, rep(g(98), 37)},
        {"vekiYCbCr411ToBGR_8u_P3C4R", 7, 81, 90, 240, rep({254, 0, 0}, 7)},
    };
    for (const Example& ex : examples) {
        const Op& op = dec(ex.fn);
        // The row size of a one-pixel row is the number of bytes per pixel.
        const int bpp = int(op.dst[0](1));
        const bool bgr = std::string(ex.fn).find("ToBGR") != std::string::npos;
        // Two rows are the least a 4:2:0 decoder converts; with one, nothing would be written.
        auto d = decodeUniformRows(op, ex.w, 2, uniform(op, ex.w, ex.Y, ex.Cb, ex.Cr));
        for (size_t x = 0; x < ex.perPixel.size(); ++x) {
            const Rgb3 v = ex.perPixel[x];
            EXPECT_EQ(d[bpp * x + 0], bgr ? v.b : v.r) << ex.fn << " w=" << ex.w << " pixel " << x;
            EXPECT_EQ(d[bpp * x + 1], v.g) << ex.fn << " w=" << ex.w << " pixel " << x;
            EXPECT_EQ(d[bpp * x + 2], bgr ? v.r : v.b) << ex.fn << " w=" << ex.w << " pixel " << x;
            if (bpp == 4) {
                EXPECT_EQ(d[bpp * x + 3], 0x3C) << ex.fn;
            }
        }
    }
}

// Filtered chroma: the Cr row 100, 200, 50 at w = 6 gives the pixels Cr 100,
// 150, 200, 125, 50, 50.
TEST(Decoders420, FilteredChromaSamples) {
    const Op& op = dec("vekiYCrCb420ToBGR_Filter_8u_P3C4R");
    // Cb is held at the neutral 128, so red, byte 2 of a BGR pixel, depends on luma and Cr alone
    // and shows the filtered sample directly.
    auto d = decodeUniformRows(op, 6, 2, {std::vector<uint8_t>(6, 120), {100, 200, 50}, {128, 128, 128}});
    // Odd pixels take the mean with the next sample: (100 + 200 + 1) / 2 = 150 and (200 + 50 + 1)
    // / 2 = 125. Pixel 5 has no next sample and repeats 50.
    const int crs[] = {100, 150, 200, 125, 50, 50};
    // The row is too short for a block of 16 pixels, so Q12 applies to all six.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(d[size_t(4 * x + 2)], form(Q12, 120, 128, crs[x]).r) << x;
    // The average rounds up.
    auto e = decodeUniformRows(op, 4, 2, {std::vector<uint8_t>(4, 120), {100, 101}, {128, 128}});
    // Byte 6 is the red of pixel 1. Its Cr is (100 + 101 + 1) / 2 = 101, where a truncated mean
    // would give 100.
    EXPECT_EQ(e[6], form(Q12, 120, 128, 101).r);
}

// 4:1:1 at w = 37: pixel 36 takes sample 8.
TEST(Decoders420, Last411PixelsTakeTheLastSample) {
    const Op& op = dec("vekiYCbCr411ToBGR_8u_P3C3R");
    std::vector<uint8_t> cb(9), cr(9);
    // The two ramps run in opposite directions and have no repeated values, so a wrong sample
    // index or exchanged planes change the inputs. Sample 8 has Cb 220 and Cr 80.
    for (int k = 0; k < 9; ++k) cb[size_t(k)] = uint8_t(60 + 20 * k), cr[size_t(k)] = uint8_t(200 - 15 * k);
    auto d = decodeUniformRows(op, 37, 1, {std::vector<uint8_t>(37, 90), cb, cr});
    const Rgb3 want = form(Q16C, 90, cb[8], cr[8]);
    EXPECT_EQ(d[3 * 36], want.b);
    EXPECT_EQ(d[3 * 36 + 1], want.g);
    EXPECT_EQ(d[3 * 36 + 2], want.r);
}

// The twins: RGB members give their BGR twin's bytes with bytes 0 and 2
// exchanged, YCrCb two-plane members their YCbCr twin's for a chroma plane
// whose pairs are exchanged.
TEST(Decoders420, Twins) {
    const std::pair<const char*, const char*> swapRB[] = {
        {"vekiYCbCr420ToRGB_8u_P3C3R", "vekiYCbCr420ToBGR_8u_P3C3R"},
        {"vekiYCbCr420ToRGB_8u_P2C3R", "vekiYCbCr420ToBGR_8u_P2C3R"},
        {"vekiYCbCr420ToRGB_8u_P2C4R", "vekiYCbCr420ToBGR_8u_P2C4R"},
        {"vekiYCrCb420ToRGB_8u_P2C3R", "vekiYCrCb420ToBGR_8u_P2C3R"},
        {"vekiYCrCb420ToRGB_8u_P2C4R", "vekiYCrCb420ToBGR_8u_P2C4R"},
    };
    for (int w : {6, 16, 34, 50}) {
        std::vector<std::vector<uint8_t>> planes{std::vector<uint8_t>(size_t(w)), std::vector<uint8_t>(size_t(w / 2)),
                                                 std::vector<uint8_t>(size_t(w / 2))};
        std::vector<std::vector<uint8_t>> pairs{planes[0], std::vector<uint8_t>(size_t(2 * (w / 2)))};
        for (auto& p : planes) vektest::fillRandom(p.data(), p.size(), uint32_t(w + p.size()));
        // The luma row was copied into pairs before it was filled, so it is copied again here.
        pairs[0] = planes[0];
        vektest::fillRandom(pairs[1].data(), pairs[1].size(), uint32_t(w));
        for (auto [a, b] : swapRB) {
            const Op &x = dec(a), &y = dec(b);
            const auto& src = x.src.size() == 2 ? pairs : planes;
            auto u = decodeUniformRows(x, w, 2, src), v = decodeUniformRows(y, w, 2, src);
            const size_t bpp = size_t(x.dst[0](1));
            // Bytes 0, 1 and 2 of one twin are compared with bytes 2, 1 and 0 of the other; alpha,
            // byte 3, is compared with itself.
            for (size_t p = 0; p < size_t(w); ++p)
                for (size_t k = 0; k < bpp; ++k) ASSERT_EQ(u[bpp * p + k], v[bpp * p + (k < 3 ? 2 - k : k)]) << a;
        }
        auto swapped = pairs;
        // Exchanging the bytes of each pair turns CbCr data into CrCb data of the same picture,
        // which the YCrCb decoder must then turn into the same bytes.
        for (size_t k = 0; k + 1 < swapped[1].size(); k += 2) std::swap(swapped[1][k], swapped[1][k + 1]);
        for (auto [a, b] : {std::pair{"vekiYCrCb420ToBGR_8u_P2C3R", "vekiYCbCr420ToBGR_8u_P2C3R"},
                            std::pair{"vekiYCrCb420ToBGR_8u_P2C4R", "vekiYCbCr420ToBGR_8u_P2C4R"}})
            EXPECT_EQ(decodeUniformRows(dec(a), w, 2, swapped), decodeUniformRows(dec(b), w, 2, pairs)) << a;
    }
}

// The three forms of the two-plane decoders on every triple: the counts of
// differing results the definitions give.
TEST(Decoders420, TwoPlaneFormsOnEveryTriple) {
    if (!vektest::fullSweeps()) GTEST_SKIP() << "long sweep";
    using namespace vek::sub;
    // Two results count as the same only if all three channels agree, so a triple is counted once
    // even when several channels differ.
    auto same = [](RgbOut a, RgbOut b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int64_t d32w = 0, d32n = 0, dwn = 0;
    for (int Y = 0; Y < 256; ++Y)
        for (int Cb = 0; Cb < 256; ++Cb)
            for (int Cr = 0; Cr < 256; ++Cr) {
                // These are the tail, wide and narrow forms in that order. d32w compares the tail
                // with the wide form, d32n the tail with the narrow one, and dwn the wide with the
                // narrow.
                const RgbOut t = q16A(Y, Cb, Cr), w = roundedQ3(Y, Cb, Cr), n = truncatingQ3(Y, Cb, Cr);
                d32w += !same(t, w), d32n += !same(t, n), dwn += !same(w, n);
            }
    // The counts are out of 2^24 triples. They pin down how far the forms disagree, so merging two
    // of them would show here at once as a count of 0.
    EXPECT_EQ(d32w, 2603265);
    EXPECT_EQ(d32n, 10512360);
    EXPECT_EQ(dwn, 11387814);
}

// The library's forms are those of their tables, and every form lies within
// a small bound of the clamped float matrix.
TEST(Decoders420, FormsMatchTheirTablesAndTheFloatMatrix) {
    using namespace vek::sub;
    // A step of 5 still hits both ends, since 255 = 51 * 5, and cuts the sweep to 52 values per
    // component.
    const int step = vektest::fullSweeps() ? 1 : 5;
    struct F {
        Form f;
        RgbOut (*lib)(int, int, int);
        // The factors are stored as positive numbers; the signs are in the comparisons below,
        // where green subtracts both of its terms.
        double kr, kgb, kgr, kb;  // the matrix (luma 1.164 with offset 16, except 709HDTV)
        bool studio;
    };
    const F forms[] = {
        {TruncQ3, truncatingQ3, 1.596, 0.392, 0.813, 2.017, true}, {FoldedQ3, foldedQ3, 1.596, 0.392, 0.813, 2.017, true},
        {Q16A, q16A, 1.596, 0.392, 0.813, 2.017, true},            {Q16C, q16C, 1.596, 0.392, 0.813, 2.017, true},
        {Q12, q12, 1.596, 0.392, 0.813, 2.017, true},              {Csc16, csc709Q4, 1.793, 0.213, 0.534, 2.115, true},
        {Csc32, q16Csc709, 1.793, 0.213, 0.534, 2.115, true},      {RoundedQ3, roundedQ3, 1.596, 0.392, 0.813, 2.017, true},
    };
    for (const F& f : forms)
        for (int Y = 0; Y < 256; Y += step)
            for (int Cb = 0; Cb < 256; Cb += step)
                for (int Cr = 0; Cr < 256; Cr += step) {
                    const RgbOut v = f.lib(Y, Cb, Cr);
                    const Rgb3 want = form(f.f, Y, Cb, Cr);
                    // The library must agree exactly with the form of the test's model. Only the
                    // float matrix, checked next, gets a tolerance.
                    ASSERT_TRUE(v.r == want.r && v.g == want.g && v.b == want.b) << f.f << " " << Y << "," << Cb << "," << Cr;
                    const double y = 1.164 * (Y - 16), cb = Cb - 128, cr = Cr - 128;
                    // The matrix is limited to 0 to 255 before the comparison because the forms
                    // saturate: luma 255 alone gives 1.164 * 239 = 278, which would look like an
                    // error of 23.
                    auto c = [](double x) { return std::clamp(x, 0.0, 255.0); };
                    ASSERT_LE(std::abs(v.r - c(y + f.kr * cr)), 2.5) << f.f << " R " << Y << "," << Cb << "," << Cr;
                    ASSERT_LE(std::abs(v.g - c(y - f.kgb * cb - f.kgr * cr)), 2.5) << f.f << " G " << Y << "," << Cb << "," << Cr;
                    ASSERT_LE(std::abs(v.b - c(y + f.kb * cb)), 2.5) << f.f << " B " << Y << "," << Cb << "," << Cr;
                }
}

// Rows more than 2 GiB apart: the doubled luma step passes 2^31.
TEST(Decoders420, RowsFarApart) {
    // 2^30 + 4096 fits in 32 bits, but twice that is 2147491840, above the largest int32 of
    // 2147483647. A decoder that steps two luma rows at a time must therefore form the offset in
    // 64 bits.
    const int32_t step = int32_t((int64_t(1) << 30) + 4096);
    // Four rows span a little over 4 GiB, so the range is reserved sparsely and only 2048 bytes at
    // the start of each row are made usable. Where the reservation fails, the test is skipped.
    vektest::SparseBuffer buf(size_t(4 * int64_t(step)));
    if (!buf.ok()) GTEST_SKIP() << "no address space";
    for (int y = 0; y < 4; ++y) buf.ensure(size_t(int64_t(y) * step), 2048);
    uint8_t* base = buf.data();
    for (int y = 0; y < 4; ++y) vektest::fillRandom(base + int64_t(y) * step, 64, uint32_t(y + 70));
    for (const char* fn : {"vekiYCbCr420ToRGB_8u_P2C4R", "vekiYCbCr420ToBGR_8u_P3C3R"}) {
        const Op& op = dec(fn);
        Call c;
        c.roi = {16, 4}, c.alpha = 9;
        // All operands share the rows of one buffer: luma at bytes 0 to 15, chroma from 32 and
        // from 48, and the output from 512, where 16 pixels of 4 bytes take 64. Nothing overlaps,
        // and all of it lies within the usable 2048 bytes.
        c.src[0] = base, c.srcStep[0] = step;
        c.src[1] = base + 32, c.srcStep[1] = step;
        c.src[2] = base + 48, c.srcStep[2] = step;
        c.dst[0] = base + 512, c.dstStep[0] = step;
        ASSERT_EQ(op.call(c), 0) << fn;
        Image s(op.src.size());
        // The row pointers are formed with a 64-bit product for the same reason. Chroma planes
        // have fewer rows than luma, so the count is asked for each plane.
        for (size_t k = 0; k < op.src.size(); ++k)
            for (int y = 0; y < int(op.srcRowsOf(k, 4)); ++y) s[k].push_back(c.src[k] + int64_t(y) * step);
        const ExpectedImage e = op.model(s, 16, 4, 9);
        for (int y = 0; y < 4; ++y)
            for (size_t x = 0; x < e[0][size_t(y)].size(); ++x)
                ASSERT_EQ(base[int64_t(y) * step + 512 + int64_t(x)], e[0][size_t(y)][x]) << fn << " row " << y;
    }
}

}  // namespace
