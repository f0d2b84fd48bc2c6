// 4:2:2 to RGB, BGR, RGB planes and gray: every byte of every row against a
// model written from the definitions (each column in the form its position
// selects), the values the definitions give, the rulings on the last pixel
// of odd rows, the argument checks in order, untouched bytes, zero and
// negative steps, and the round trip from the luma-first encoders.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "subsampled/decode_forms.h"
#include "ycbcr422_harness.h"
#include "ycbcr_decode_model.h"

namespace {

using namespace sub422;

// ---- per-row models ----------------------------------------------------------------------------
// Byte offsets of a packed pair: Y0, Y1, Cb, Cr.
struct Bytes422 {
    int y0, y1, cb, cr;
};
constexpr Bytes422 kCbYCr{1, 3, 0, 2}, kYCbCr{0, 2, 1, 3}, kYCrCb{0, 2, 3, 1};

// The chroma of pixel x of a packed row of width w: its pair's, or, for the
// lone last pixel, its own chroma byte and the other kind from the
// preceding pair (at w = 1 its one byte for both).
void packedSample(const uint8_t* s, Bytes422 o, int w, int x, int& Y, int& Cb, int& Cr) {
    const int k = x / 2;
    if (2 * k + 1 < w) {
        Y = s[4 * k + (x & 1 ? o.y1 : o.y0)], Cb = s[4 * k + o.cb], Cr = s[4 * k + o.cr];
        return;
    }
    // Last pixel: bytes 2x and 2x+1 hold luma and the first chroma kind.
    const bool lumaFirst = o.y0 == 0;
    Y = s[2 * x + (lumaFirst ? 0 : 1)];
    const int own = s[2 * x + (lumaFirst ? 1 : 0)];
    const bool ownIsCb = (o.cb == 0 || o.cb == 1);
    const int other = w == 1 ? own : s[4 * (k - 1) + (ownIsCb ? o.cr : o.cb)];
    Cb = ownIsCb ? own : other;
    Cr = ownIsCb ? other : own;
}

template <int Bpp, bool Bgr>
void putPx(std::vector<int>& d, int x, Rgb3 v, uint8_t alpha) {
    d[size_t(Bpp * x)] = Bgr ? v.b : v.r;
    d[size_t(Bpp * x + 1)] = v.g;
    d[size_t(Bpp * x + 2)] = Bgr ? v.r : v.b;
    if (Bpp == 4) d[size_t(Bpp * x + 3)] = alpha;
}

// Packed to interleaved: pixels below `blocks(w)` in the block form.
template <const Bytes422& O, int Bpp, bool Bgr, Form Block, Form Tail, int BlockPixels>
Expected modelPacked(const SrcRows& s, int w, uint8_t alpha) {
    Expected e(1, std::vector<int>(size_t(Bpp * w)));
    const int nb = w / BlockPixels * BlockPixels;
    for (int x = 0; x < w; ++x) {
        int Y, Cb, Cr;
        packedSample(s[0], O, w, x, Y, Cb, Cr);
        putPx<Bpp, Bgr>(e[0], x, form(x < nb ? Block : Tail, Y, Cb, Cr), alpha);
    }
    return e;
}

// Planes to interleaved: pixels below 16*floor(w/16) rounded Q3, the pair
// tail folded Q16, the last pixel of an odd width untouched.
template <bool Bgr>
Expected modelPlanes(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(3 * w), -1));
    const int nb = w / 16 * 16;
    for (int x = 0; x < w / 2 * 2; ++x)
        putPx<3, Bgr>(e[0], x, form(x < nb ? RoundedQ3 : FoldedQ16, s[0][x], s[1][x / 2], s[2][x / 2]), 0);
    return e;
}

// Packed to planes: pixels below 4*floor(w/4) truncating Q4, the rest folded
// Q16; w = 1 uses its one chroma byte for both.
template <const Bytes422& O>
Expected modelToPlanes(const SrcRows& s, int w, uint8_t) {
    Expected e(3, std::vector<int>(size_t(w)));
    for (int x = 0; x < w; ++x) {
        int Y, Cb, Cr;
        packedSample(s[0], O, w, x, Y, Cb, Cr);
        const Rgb3 v = form(x < w / 4 * 4 ? TruncQ4 : FoldedQ16, Y, Cb, Cr);
        e[0][size_t(x)] = v.r, e[1][size_t(x)] = v.g, e[2][size_t(x)] = v.b;
    }
    return e;
}

Expected modelGray(const SrcRows& s, int w, uint8_t) {
    Expected e(1, std::vector<int>(size_t(w)));
    for (int x = 0; x < w; ++x) e[0][size_t(x)] = s[0][2 * x];
    return e;
}

int statusOddWidth(int w, int) { return (w & 1) ? 35 : 0; }

// ---- the table -----
// Orders of the argument checks.
const Order kSrcPlanesFirst{Chk::SrcArr, Chk::Src0, Chk::Dst0, Chk::Src1, Chk::Src2, Chk::Size, Chk::SrcSteps};
const Order kSizeThenDst{Chk::Src0, Chk::DstArr, Chk::Size, Chk::Dst0, Chk::Dst1, Chk::Dst2};

// ---------------------------------------------------------------------------------
#define PACKED(fn) [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dst[0], c.dstStep[0], c.roi)); }
#define PACKED_A(fn) \
    [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dst[0], c.dstStep[0], c.roi, c.alpha)); }
#define PLANES(fn) [](const Call& c) { return int(fn(c.srcArr(), c.srcSteps(), c.dst[0], c.dstStep[0], c.roi)); }
#define TOPLANES(fn) [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dstArr(), c.dstStep[0], c.roi)); }

const Op kDecoders[] = {
    {"vekiCbYCr422ToBGR_709HDTV_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 1, 1, kPacked,
     PACKED(vekiCbYCr422ToBGR_709HDTV_8u_C2C3R), perRow<modelPacked<kCbYCr, 3, true, Hdtv16, Hdtv32, 8>>, statusOk},
    {"vekiCbYCr422ToBGR_709HDTV_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiCbYCr422ToBGR_709HDTV_8u_C2C4R), perRow<modelPacked<kCbYCr, 4, true, Hdtv16, Hdtv32, 8>>, statusOk},
    {"vekiCbYCr422ToBGR_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiCbYCr422ToBGR_8u_C2C4R), perRow<modelPacked<kCbYCr, 4, true, RoundedQ4, Q16B, 8>>, statusOk},
    {"vekiCbYCr422ToRGB_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 1, 1, kPacked,
     PACKED(vekiCbYCr422ToRGB_8u_C2C3R), perRow<modelPacked<kCbYCr, 3, false, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCbCr422ToBGR_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 2, 1, kPacked,
     PACKED(vekiYCbCr422ToBGR_8u_C2C3R), perRow<modelPacked<kYCbCr, 3, true, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCbCr422ToRGB_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 1, 1, kPacked,
     PACKED(vekiYCbCr422ToRGB_8u_C2C3R), perRow<modelPacked<kYCbCr, 3, false, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCbCr422ToBGR_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiYCbCr422ToBGR_8u_C2C4R), perRow<modelPacked<kYCbCr, 4, true, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCbCr422ToRGB_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiYCbCr422ToRGB_8u_C2C4R), perRow<modelPacked<kYCbCr, 4, false, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCrCb422ToBGR_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 1, 1, kPacked,
     PACKED(vekiYCrCb422ToBGR_8u_C2C3R), perRow<modelPacked<kYCrCb, 3, true, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCrCb422ToBGR_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiYCrCb422ToBGR_8u_C2C4R), perRow<modelPacked<kYCrCb, 4, true, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCrCb422ToRGB_8u_C2C3R",
     {bytes2},
     {bytes3},
     false, false, 1, 1, kPacked,
     PACKED(vekiYCrCb422ToRGB_8u_C2C3R), perRow<modelPacked<kYCrCb, 3, false, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCrCb422ToRGB_8u_C2C4R",
     {bytes2},
     {bytes4},
     false, false, 1, 1, kPacked,
     PACKED_A(vekiYCrCb422ToRGB_8u_C2C4R), perRow<modelPacked<kYCrCb, 4, false, RoundedQ3, Q16B, 16>>, statusOk},
    {"vekiYCbCr422ToBGR_8u_P3C3R",
     {bytes1, bytesHalf, bytesHalf},
     {bytes3},
     false, false, 2, 1, kSrcPlanesFirst,
     PLANES(vekiYCbCr422ToBGR_8u_P3C3R), perRow<modelPlanes<true>>, statusOddWidth},
    {"vekiYCbCr422ToRGB_8u_P3C3R",
     {bytes1, bytesHalf, bytesHalf},
     {bytes3},
     false, false, 2, 1, kSrcPlanesFirst,
     PLANES(vekiYCbCr422ToRGB_8u_P3C3R), perRow<modelPlanes<false>>, statusOddWidth},
    {"vekiYCbCr422ToRGB_8u_C2P3R",
     {bytes2},
     {bytes1, bytes1, bytes1},
     false, true, 1, 1, kSizeThenDst,
     TOPLANES(vekiYCbCr422ToRGB_8u_C2P3R), perRow<modelToPlanes<kYCbCr>>, statusOk},
    {"vekiYCrCb422ToRGB_8u_C2P3R",
     {bytes2},
     {bytes1, bytes1, bytes1},
     false, true, 1, 1, kSizeThenDst,
     TOPLANES(vekiYCrCb422ToRGB_8u_C2P3R), perRow<modelToPlanes<kYCrCb>>, statusOk},
    {"vekiYCbCr422ToGray_8u_C2C1R",
     {bytes2},
     {bytes1},
     false, false, 1, 1, kPacked,
     PACKED(vekiYCbCr422ToGray_8u_C2C1R), perRow<modelGray>, statusOk},
};

const Op& dec(const std::string& name) {
    for (const Op& o : kDecoders)
        if (name == o.name) return o;
    throw std::runtime_error("no decoder " + name);
}

// Decodes one row of a given source (bytes of each source plane) and
// returns the destination row bytes of plane 0 (or of each plane).
std::vector<std::vector<int>> decodeRow(const Op& op, int w, const std::vector<std::vector<uint8_t>>& srcBytes,
                                        int* status = nullptr) {
    Operand src(op.src, op.sharedSrcStep, w, 1, 3), dst(op.dst, op.sharedDstStep, w, 1, 4);
    Call c;
    for (size_t k = 0; k < src.img.size(); ++k) {
        std::memcpy(src.img[k]->row(0), srcBytes[k].data(), srcBytes[k].size());
        c.src[k] = src.img[k]->row(0), c.srcStep[k] = src.img[k]->step();
    }
    for (size_t k = 0; k < dst.img.size(); ++k) c.dst[k] = dst.img[k]->row(0), c.dstStep[k] = dst.img[k]->step();
    c.roi = {w, 1};
    c.alpha = 0xEE;
    const int st = op.call(c);
    if (status)
        *status = st;
    else
        EXPECT_EQ(st, 0) << op.name;
    std::vector<std::vector<int>> out;
    for (auto& im : dst.img) out.emplace_back(im->row(0), im->row(0) + im->rowBytes());
    return out;
}

// A packed row of w pixels with every pixel (Y, Cb, Cr) in the given order.
std::vector<uint8_t> packedUniform(Bytes422 o, int w, int Y, int Cb, int Cr) {
    std::vector<uint8_t> r(size_t(2 * w));
    for (int k = 0; k < w / 2; ++k) {
        r[size_t(4 * k + o.y0)] = uint8_t(Y), r[size_t(4 * k + o.y1)] = uint8_t(Y);
        r[size_t(4 * k + o.cb)] = uint8_t(Cb), r[size_t(4 * k + o.cr)] = uint8_t(Cr);
    }
    if (w & 1) {
        const bool lumaFirst = o.y0 == 0, cbOwn = o.cb < 2;
        r[size_t(2 * w - 2 + (lumaFirst ? 0 : 1))] = uint8_t(Y);
        r[size_t(2 * w - 2 + (lumaFirst ? 1 : 0))] = uint8_t(cbOwn ? Cb : Cr);
    }
    return r;
}

// ---- tests ----------------------------------------------------------------------------------

TEST(Decoders422, EveryColumnInItsForm) {
    uint32_t seed = 3;
    for (const Op& op : kDecoders)
        for (int w : widths())
            for (int h : {1, 2, 3}) {
                if (w < op.minWidth) continue;
                convertAndCheck(op, w, h, seed++);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Decoders422, NegativeAndZeroSteps) {
    uint32_t seed = 91;
    for (const Op& op : kDecoders)
        for (int w : {1, 2, 3, 31, 48, 63})
            for (Walk sw : {Walk{-1}, Walk{0}, Walk{1}})
                for (Walk dw : {Walk{-1}, Walk{0}, Walk{1}}) {
                    if (w < op.minWidth) continue;
                    convertAndCheck(op, w, 4, seed++, sw, dw);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

TEST(Decoders422, ArgumentChecksInOrder) {
    for (const Op& op : kDecoders) checkOrder(op);
}

// One channel value of a neutral (or given) row at each width, as the
// definitions give it: block and tail forms side by side.
struct Example {
    const char* fn;
    int w, Y, Cb, Cr;
    int channel;                // 0, 1, 2: byte of the pixel
    std::vector<int> perPixel;  // that byte of pixels 0, 1, ...
};

TEST(Decoders422, ValuesOfTheDefinitions) {
    auto rep = [](int v, int n) { return std::vector<int>(size_t(n), v); };
    auto cat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Example> examples = {
        // Y 80 neutral: 75 in a block, 74 from the 32-bit form.
        {"vekiYCbCr422ToRGB_8u_C2C3R", 18, 80, 128, 128, 0, cat(rep(75, 16), rep(74, 2))},
        {"vekiCbYCr422ToRGB_8u_C2C3R", 17, 80, 128, 128, 1, cat(rep(75, 16), rep(74, 1))},
        {"vekiYCrCb422ToBGR_8u_C2C4R", 15, 80, 128, 128, 2, rep(74, 15)},
        // Cr 83 with Y 128: R 58 in a pixel block, 59 from the 32-bit form.
        {"vekiCbYCr422ToBGR_8u_C2C4R", 11, 128, 128, 83, 2, cat(rep(58, 8), rep(59, 3))},
        // 709HDTV, Y 128, Cr 5: G 185 in a block, 184 from the 32-bit form.
        {"vekiCbYCr422ToBGR_709HDTV_8u_C2C3R", 10, 128, 128, 5, 1, cat(rep(185, 8), rep(184, 2))},
        {"vekiCbYCr422ToBGR_709HDTV_8u_C2C4R", 9, 16, 128, 128, 0, rep(16, 9)},
        {"vekiCbYCr422ToBGR_709HDTV_8u_C2C4R", 9, 235, 128, 128, 1, rep(235, 9)},
        // Planes: Y 235 gives 255 in a block and 254 in the tail, Y 20 5 and 4.
        {"vekiYCbCr422ToBGR_8u_P3C3R", 20, 235, 128, 128, 0, cat(rep(255, 16), rep(254, 4))},
        {"vekiYCbCr422ToRGB_8u_P3C3R", 18, 20, 128, 128, 1, cat(rep(5, 16), rep(4, 2))},
        {"vekiYCbCr422ToRGB_8u_P3C3R", 34, 128, 128, 128, 2, rep(130, 34)},
        // To planes: Y 100 and 235 neutral give 97 and 254 in both forms.
        {"vekiYCbCr422ToRGB_8u_C2P3R", 13, 100, 128, 128, 0, rep(97, 13)},
        {"vekiYCrCb422ToRGB_8u_C2P3R", 7, 235, 128, 128, 0, rep(254, 7)},
        // Y 100 neutral gives 98 in both YCrCb forms.
        {"vekiYCrCb422ToRGB_8u_C2C3R", 41, 100, 128, 128, 1, rep(98, 41)},
    };
    for (const Example& ex : examples) {
        const Op& op = dec(ex.fn);
        std::vector<std::vector<uint8_t>> src;
        if (op.src.size() == 3) {
            src = {std::vector<uint8_t>(size_t(ex.w), uint8_t(ex.Y)),
                   std::vector<uint8_t>(size_t(ex.w / 2), uint8_t(ex.Cb)),
                   std::vector<uint8_t>(size_t(ex.w / 2), uint8_t(ex.Cr))};
        } else {
            const std::string n = ex.fn;
            const Bytes422 o = n.find("CbYCr422") != std::string::npos   ? kCbYCr
                            : n.find("YCrCb422") != std::string::npos ? kYCrCb
                                                                      : kYCbCr;
            src = {packedUniform(o, ex.w, ex.Y, ex.Cb, ex.Cr)};
        }
        int st = 0;
        auto out = decodeRow(op, ex.w, src, &st);
        const int bpp = op.dst.size() == 3 ? 1 : int(op.dst[0](1));
        for (int x = 0; x < int(ex.perPixel.size()); ++x) {
            if (op.src.size() == 3 && (ex.w & 1) && x == ex.w - 1) continue;
            const int got =
                op.dst.size() == 3 ? out[size_t(ex.channel)][size_t(x)] : out[0][size_t(bpp * x + ex.channel)];
            EXPECT_EQ(got, ex.perPixel[size_t(x)]) << ex.fn << " w=" << ex.w << " pixel " << x;
        }
    }
}

// The last pixel of an odd row takes its own chroma byte and the other kind
// from the preceding pair, in all eight packed members, the two four-byte
// YCbCr members included: with red chroma in the pair and a neutral own
// byte, it gets the B, G, R of its three-byte twin.
TEST(Decoders422, LastPixelOfAnOddRow) {
    const std::vector<uint8_t> ycbcr = {100, 128, 100, 240, 100, 128};  // Y Cb Y Cr | Y Cb
    auto c3 = decodeRow(dec("vekiYCbCr422ToBGR_8u_C2C3R"), 3, {ycbcr})[0];
    auto c4 = decodeRow(dec("vekiYCbCr422ToBGR_8u_C2C4R"), 3, {ycbcr})[0];
    auto c4rgb = decodeRow(dec("vekiYCbCr422ToRGB_8u_C2C4R"), 3, {ycbcr})[0];
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c4[size_t(8 + k)], c3[size_t(6 + k)]) << k;
        EXPECT_EQ(c4rgb[size_t(8 + k)], c3[size_t(6 + 2 - k)]) << k;
    }
    EXPECT_GT(c3[8], c3[6] + 50);  // R well above B: the Cr of pair 0 is used
    EXPECT_EQ(c4[11], 0xEE);
    // YCrCb at w = 3: pixel 2 takes luma byte 4, Cr byte 5 and Cb byte 3.
    const std::vector<uint8_t> ycrcb = {90, 128, 90, 200, 150, 60};
    auto d = decodeRow(dec("vekiYCrCb422ToRGB_8u_C2C3R"), 3, {ycrcb})[0];
    const Rgb3 want = form(Q16B, 150, 200, 60);
    EXPECT_EQ(d[6], want.r);
    EXPECT_EQ(d[7], want.g);
    EXPECT_EQ(d[8], want.b);
    // Width 1: the one chroma byte is both Cb and Cr.
    for (const char* fn : {"vekiYCbCr422ToRGB_8u_C2C3R", "vekiYCbCr422ToRGB_8u_C2C4R", "vekiCbYCr422ToRGB_8u_C2C3R",
                           "vekiYCrCb422ToRGB_8u_C2C3R"}) {
        const std::string n = fn;
        const bool cbycr = n.find("CbYCr422") != std::string::npos;
        auto one = decodeRow(dec(fn), 1, {cbycr ? std::vector<uint8_t>{200, 120} : std::vector<uint8_t>{120, 200}})[0];
        const Rgb3 v = form(Q16B, 120, 200, 200);
        EXPECT_EQ(one[0], v.r) << fn;
        EXPECT_EQ(one[1], v.g) << fn;
        EXPECT_EQ(one[2], v.b) << fn;
    }
}

// Planes to interleaved with an odd width: the last pixel of every row
// stays untouched and the call returns +35.
TEST(Decoders422, PlanarOddWidthLeavesTheLastPixel) {
    for (const char* fn : {"vekiYCbCr422ToBGR_8u_P3C3R", "vekiYCbCr422ToRGB_8u_P3C3R"})
        for (int w : {3, 17, 33}) convertAndCheck(dec(fn), w, 3, uint32_t(w));  // the model keeps pixel w-1
}

// The twins: RGB members give their BGR twin's bytes with bytes 0 and 2 of
// each pixel exchanged.
TEST(Decoders422, RgbAndBgrTwins) {
    const std::pair<const char*, const char*> twins[] = {
        {"vekiYCbCr422ToRGB_8u_C2C3R", "vekiYCbCr422ToBGR_8u_C2C3R"},
        {"vekiYCbCr422ToRGB_8u_C2C4R", "vekiYCbCr422ToBGR_8u_C2C4R"},
        {"vekiYCrCb422ToRGB_8u_C2C3R", "vekiYCrCb422ToBGR_8u_C2C3R"},
        {"vekiYCrCb422ToRGB_8u_C2C4R", "vekiYCrCb422ToBGR_8u_C2C4R"},
        {"vekiYCbCr422ToRGB_8u_P3C3R", "vekiYCbCr422ToBGR_8u_P3C3R"},
    };
    for (auto [rgbName, bgrName] : twins)
        for (int w : {2, 15, 16, 47, 64}) {
            const Op &a = dec(rgbName), &b = dec(bgrName);
            std::vector<std::vector<uint8_t>> src;
            for (auto rb : a.src) {
                src.emplace_back(size_t(rb(w)));
                vektest::fillRandom(src.back().data(), src.back().size(), uint32_t(w));
            }
            int sa = 0, sb = 0;
            auto x = decodeRow(a, w, src, &sa)[0], y = decodeRow(b, w, src, &sb)[0];
            ASSERT_EQ(sa, sb);
            const int bpp = int(a.dst[0](1)), converted = sa == 35 ? w - 1 : w;
            for (int p = 0; p < converted; ++p)
                for (int k = 0; k < bpp; ++k)
                    ASSERT_EQ(x[size_t(bpp * p + k)], y[size_t(bpp * p + (k < 3 ? 2 - k : k))])
                        << rgbName << " w=" << w;
        }
}

// Gray: every byte x is source byte 2x; chroma has no effect.
TEST(Decoders422, GrayIsTheLumaByte) {
    const Op& op = dec("vekiYCbCr422ToGray_8u_C2C1R");
    auto out = decodeRow(op, 4, {{10, 128, 20, 128, 30, 128, 40, 128}})[0];
    EXPECT_EQ(out, (std::vector<int>{10, 20, 30, 40}));
    for (int w = 1; w <= 9; ++w) {
        std::vector<uint8_t> s(size_t(2 * w));
        vektest::fillRandom(s.data(), s.size(), uint32_t(w));
        auto a = decodeRow(op, w, {s})[0];
        for (int x = 0; x < w; ++x) s[size_t(2 * x + 1)] ^= 0x5A;
        EXPECT_EQ(decodeRow(op, w, {s})[0], a) << "w=" << w;
    }
}

// A uniform colour encoded by a luma-first encoder and decoded by its
// packed decoder comes back within 2 per channel, for every colour.
TEST(Decoders422, RoundTripFromTheLumaFirstEncoders) {
    const int w = 2 * 256 + 1;  // 256 pairs (one per blue value) and a lone last pixel
    const int step = vektest::fullSweeps() ? 1 : 5;
    std::vector<uint8_t> rgb(size_t(3 * w)), packed(size_t(2 * w)), back(size_t(3 * w));
    for (int r = 0; r < 256; r += step)
        for (int g = 0; g < 256; g += step) {
            for (int x = 0; x < w; ++x) {
                rgb[size_t(3 * x)] = uint8_t(r), rgb[size_t(3 * x + 1)] = uint8_t(g);
                rgb[size_t(3 * x + 2)] = uint8_t(x < 512 ? x / 2 : 255 - r);
            }
            ASSERT_EQ(vekiRGBToYCbCr422_8u_C3C2R(rgb.data(), 0, packed.data(), 0, {w, 1}), 0);
            ASSERT_EQ(vekiYCbCr422ToRGB_8u_C2C3R(packed.data(), 0, back.data(), 0, {w - 1, 1}), 0);
            for (int i = 0; i < 3 * (w - 1); ++i)
                ASSERT_LE(std::abs(int(back[size_t(i)]) - int(rgb[size_t(i)])), 2)
                    << "colour " << r << "," << g << "," << (i / 6) << " channel " << i % 3;
        }
}

// Row ends at a guard page, and rows more than 2 GiB apart.
TEST(Decoders422, RowsEndAtAGuardPage) {
    for (const Op& op : kDecoders)
        for (int w : {1, 2, 3, 7, 16, 31, 64}) {
            if (w < op.minWidth) continue;
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            Call c;
            for (size_t k = 0; k < op.src.size(); ++k) {
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(std::max<int64_t>(op.src[k](w), 1))));
                vektest::fillRandom(bufs.back()->data(), bufs.back()->size(), uint32_t(w + k));
                c.src[k] = bufs.back()->data();
            }
            for (size_t k = 0; k < op.dst.size(); ++k) {
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(op.dst[k](w))));
                c.dst[k] = bufs.back()->data();
            }
            c.roi = {w, 1};
            EXPECT_EQ(op.call(c), op.status(w, 1)) << op.name << " w=" << w;
        }
}

TEST(Decoders422, RowsFarApart) {
    const int32_t step = int32_t((int64_t(1) << 30) + 2048);
    vektest::SparseBuffer buf(size_t(3 * int64_t(step)));
    if (!buf.ok()) GTEST_SKIP() << "no address space";
    for (int y = 0; y < 3; ++y) buf.ensure(size_t(int64_t(y) * step), 512);
    uint8_t* base = buf.data();
    for (int y = 0; y < 3; ++y) vektest::fillRandom(base + int64_t(y) * step, 40, uint32_t(y));
    for (const char* fn : {"vekiYCbCr422ToRGB_8u_C2C4R", "vekiYCbCr422ToRGB_8u_C2P3R"}) {
        const Op& op = dec(fn);
        Call c;
        c.src[0] = base, c.srcStep[0] = step, c.roi = {20, 3}, c.alpha = 1;
        for (size_t k = 0; k < op.dst.size(); ++k) c.dst[k] = base + 64 + 96 * k, c.dstStep[k] = step;
        ASSERT_EQ(op.call(c), 0);
        for (int y = 0; y < 3; ++y) {
            const ExpectedImage ei = op.model({{base + int64_t(y) * step}}, 20, 1, 1);
            for (size_t k = 0; k < ei.size(); ++k)
                for (size_t x = 0; x < ei[k][0].size(); ++x)
                    ASSERT_EQ(base[int64_t(y) * step + 64 + 96 * int64_t(k) + int64_t(x)], ei[k][0][x]) << fn << " " << y;
        }
    }
}

// The forms of one function differ by at most one in a channel.
TEST(Decoders422, FormsDifferByAtMostOne) {
    const std::pair<Form, Form> pairs[] = {
        {RoundedQ3, Q16B}, {RoundedQ4, Q16B}, {Hdtv16, Hdtv32}, {RoundedQ3, FoldedQ16}, {TruncQ4, FoldedQ16}};
    const int step = vektest::fullSweeps() ? 1 : 3;
    for (auto [a, b] : pairs)
        for (int Y = 0; Y < 256; Y += step)
            for (int Cb = 0; Cb < 256; Cb += step)
                for (int Cr = 0; Cr < 256; Cr += step) {
                    Rgb3 u = form(a, Y, Cb, Cr), v = form(b, Y, Cb, Cr);
                    ASSERT_LE(std::abs(u.r - v.r), 1);
                    ASSERT_LE(std::abs(u.g - v.g), 1);
                    ASSERT_LE(std::abs(u.b - v.b), 1);
                }
}

// The library's per-pixel forms are the table's, on every input.
TEST(Decoders422, LibraryFormsMatchTheirTables) {
    using namespace vek::sub;
    const int step = vektest::fullSweeps() ? 1 : 3;
    for (int Y = 0; Y < 256; Y += step)
        for (int Cb = 0; Cb < 256; Cb += step)
            for (int Cr = 0; Cr < 256; Cr += step) {
                const std::pair<Form, RgbOut> got[] = {
                    {RoundedQ3, roundedQ3(Y, Cb, Cr)},  {RoundedQ4, roundedQ4(Y, Cb, Cr)},
                    {TruncQ4, truncatingQ4(Y, Cb, Cr)}, {Q16B, q16(kSetB, Y, Cb, Cr)},
                    {FoldedQ16, foldedQ16(Y, Cb, Cr)},  {Hdtv16, hdtv709Q4(Y, Cb, Cr)},
                    {Hdtv32, hdtv709Q16(Y, Cb, Cr)}};
                for (auto [f, v] : got) {
                    const Rgb3 want = form(f, Y, Cb, Cr);
                    ASSERT_EQ(int(v.r), want.r) << f << " " << Y << "," << Cb << "," << Cr;
                    ASSERT_EQ(int(v.g), want.g) << f << " " << Y << "," << Cb << "," << Cr;
                    ASSERT_EQ(int(v.b), want.b) << f << " " << Y << "," << Cb << "," << Cr;
                }
            }
}

}  // namespace
