// RGB and BGR to 4:2:0 and 4:1:1: every byte of every plane against a model
// written from the definitions (each block in the form its column selects),
// the values the definitions give, the argument checks in order, the
// YCrCb plane exchange, untouched last rows and columns, and zero and
// negative steps.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ycbcr422_harness.h"

namespace {

using namespace sub422;

// Channel values are int64_t, so one type holds a pixel or the sum of four, and the scaled
// products below cannot overflow: 255 * 4 * 33489 is about 34 million before terms are added.
struct P {
    int64_t r, g, b;
};
// Adds channel by channel without dividing. The chroma forms take the undivided sum of four
// pixels, so no precision is lost to an early average.
P operator+(P a, P b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// ---- the forms --------------------------------------------------------------------------
enum EncForm { T, R, H, S601, S709, CscWideC4, CscWideC3, HdtvNarrow, HdtvWide };

// Keeps a value in 1..254, so 0 and 255 are not produced by the forms that use it. Cyan in
// HdtvWide gives a Cr of -2 before this step and 1 after it.
int64_t lim(int64_t v) { return v < 1 ? 1 : v > 254 ? 254 : v; }

// The forms scale a float matrix by 2^16, 2^15 or 2^14 and differ in where they round, so they can
// disagree by one. Full red gives 8422 * 255 / 256 = 8389 in T, then (8389 + 2112) / 128 = 82. In
// R it gives 4195, then (4195 + 1026) / 64 = 81. An expected value therefore holds only for its
// own form.
int64_t luma(EncForm f, P p) {
    switch (f) {
    case T: return fl(fl(8422 * p.r, 256) + fl(16515 * p.g, 256) + fl(3212 * p.b, 256) + 2112, 128);
    case R: return fl(fl(4211 * p.r + 128, 256) + fl(8258 * p.g + 128, 256) + fl(1606 * p.b + 128, 256) + 1026, 64);
    // Each product is floored before the sum, which can lose a unit against S709. Gray 39 gives
    // 913 + 3065 + 309 + 2112 = 6399, and 6399 / 128 is 49. S709 sums first and gets 3276849 /
    // 65536 = 50.
    case H:
    case CscWideC4:
    case CscWideC3: return fl(fl(5997 * p.r, 256) + fl(20120 * p.g, 256) + fl(2032 * p.b, 256) + 2112, 128);
    case S601: return fl(16843 * p.r + 33030 * p.g + 6423 * p.b + 1081344, 65536);
    // 0x108000 is 16 * 65536 + 32768, the luma offset of 16 plus half a unit, so the single
    // division rounds to nearest.
    case S709: return fl(11993 * p.r + 40239 * p.g + 4063 * p.b + 0x108000, 65536);
    // The full-range forms have no offset of 16, only the rounding half, so black comes out as 0
    // and white as 255 before lim moves them to 1 and 254.
    case HdtvNarrow: return lim(fl(13959 * p.r + 46858 * p.g + 4719 * p.b + 0x8000, 65536));
    case HdtvWide: return lim(fl(fl(6980 * p.r, 256) + fl(23429 * p.g, 256) + fl(2359 * p.b, 256) + 64, 128));
    }
    return -1;
}

// The chroma of four-pixel sums s; cr selects Cr.
int64_t chroma(EncForm f, P s, bool cr) {
    // The divisors include a further factor of 4 because s is a sum of four pixels: 28770 / 2^18
    // is 0.439 / 4. Division must round down for negative values as well. Blue 15 in T gives
    // -279180 / 2048 = -137 for the Cr term, and the result is 127.
    switch (f) {
    // 16448 is 128 * 128 + 64, the chroma centre plus half a unit. With blue 15 the sum is 60, so
    // Cb is 842 + 16448 = 17290, and 17290 / 128 is 135.
    case T:
        return cr ? fl(fl(28770 * s.r, 2048) + fl(-24117 * s.g, 2048) + fl(-4653 * s.b, 2048) + 16448, 128)
                  : fl(fl(-9699 * s.r, 2048) + fl(-19071 * s.g, 2048) + fl(28770 * s.b, 2048) + 16448, 128);
    case R:
        return cr ? fl(fl(7193 * s.r + 512, 1024) - fl(1163 * s.b + 512, 1024) - fl(6029 * s.g + 512, 1024) + 8194, 64)
                  : fl(fl(7193 * s.b + 512, 1024) - fl(2425 * s.r + 512, 1024) - fl(4768 * s.g + 512, 1024) + 8194, 64);
    // Same terms as CscWideC3 but with 16400, which adds an eighth of a unit where 16448 adds a
    // half. Blue 15 gives 842 + 16400 = 17242 and a Cb of 134, where CscWideC3 gives 135.
    case H:
        return cr ? fl(fl(28770 * s.r, 2048) - fl(2621 * s.b, 2048) - fl(26149 * s.g, 2048) + 16400, 128)
                  : fl(fl(28770 * s.b, 2048) - fl(6619 * s.r, 2048) - fl(22151 * s.g, 2048) + 16400, 128);
    // The 32768 is an eighth of 2^18, not a half, so this form often lands one below T. Blue 15
    // gives (1726200 + 32768) / 262144 = 6 and a Cb of 134, where T gives 135.
    case S601:
        return cr ? 128 + fl(28770 * s.r - 24117 * s.g - 4653 * s.b + 32768, 1 << 18)
                  : 128 + fl(-9699 * s.r - 19071 * s.g + 28770 * s.b + 32768, 1 << 18);
    case S709:
        return cr ? 128 + fl(28770 * s.r - 26149 * s.g - 2621 * s.b + 0x8000, 1 << 18)
                  : 128 + fl(28770 * s.b - 22151 * s.g - 6619 * s.r + 0x8000, 1 << 18);
    // Negative coefficients are floored with their sign, which rounds those terms away from zero.
    // CscWideC3 floors the positive product and then subtracts it. For colour {0, 17, 68} the Cr
    // terms are -869 and -349 here but -868 and -348 there, so Cr is 118 here and 119 there. The
    // two forms cannot be merged.
    case CscWideC4:
        return cr ? fl(fl(28770 * s.r, 2048) + fl(-26149 * s.g, 2048) + fl(-2621 * s.b, 2048) + 16448, 128)
                  : fl(fl(-6619 * s.r, 2048) + fl(-22151 * s.g, 2048) + fl(28770 * s.b, 2048) + 16448, 128);
    case CscWideC3:
        return cr ? fl(fl(28770 * s.r, 2048) - fl(2621 * s.b, 2048) - fl(26149 * s.g, 2048) + 16448, 128)
                  : fl(fl(28770 * s.b, 2048) - fl(6619 * s.r, 2048) - fl(22151 * s.g, 2048) + 16448, 128);
    // 0x2008000 is 128 * 2^18 + 32768, so the centre of 128 and an eighth of a unit sit inside the
    // one division, and lim acts on the finished value.
    case HdtvNarrow:
        return cr ? lim(fl(33489 * s.r - 30409 * s.g - 3080 * s.b + 0x2008000, 1 << 18))
                  : lim(fl(33489 * s.b - 25821 * s.g - 7668 * s.r + 0x2008000, 1 << 18));
    case HdtvWide:
        return cr ? lim(fl(fl(16744 * s.r, 2048) + fl(-15204 * s.g, 2048) + fl(-1540 * s.b, 2048) + 8224, 64))
                  : lim(fl(fl(-3834 * s.r, 2048) + fl(-12911 * s.g, 2048) + fl(16744 * s.b, 2048) + 8224, 64));
    }
    return -1;
}

// ri is the byte index of red: 2 for BGR order, 0 for RGB. Blue is then at 2 - ri and green stays
// at 1. A fourth byte, when bpp is 4, is stepped over and not read.
P px(const uint8_t* row, int bpp, int ri, int64_t x) {
    const uint8_t* q = row + bpp * x;
    return {q[ri], q[1], q[2 - ri]};
}

// ---- models ----------------------------------------------------------------------------------
// 4:2:0: blocks below V (V = w & ~(Vmask)) by Wide, the rest by Narrow.
// P2: plane 1 holds Cb, Cr pairs; P3: planes 1 and 2, exchanged for YCrCb.
template <int Bpp, int Ri, bool P2, bool Swap, EncForm Wide, EncForm Narrow, int Block>
ExpectedImage model420(const Image& s, int w, int h, uint8_t) {
    // The image is indexed by plane, row and byte. The value -1 cannot be a byte, so it marks
    // places the encoder must leave alone. Whatever the loops below do not overwrite keeps it,
    // namely the last luma column of an odd width and the last luma row of an odd height.
    ExpectedImage e(P2 ? 2 : 3);
    e[0].assign(size_t(h), std::vector<int>(size_t(w), -1));
    for (size_t k = 1; k < e.size(); ++k)
        e[k].assign(size_t(h / 2), std::vector<int>(size_t(P2 ? 2 * (w / 2) : w / 2), -1));
    // Rounds the width down to whole blocks. With Block 16 a width of 38 gives v = 32, so columns
    // 0 to 31 use Wide and 32 to 37 use Narrow. A width below Block gives 0 and the whole row is
    // Narrow.
    const int v = w / Block * Block;
    for (int i = 0; i < h / 2; ++i)
        for (int j = 0; j < w / 2; ++j) {
            // v is even for the block sizes in use, so both columns of a pair fall on the same
            // side, and the four lumas share one form with their chroma.
            const EncForm f = 2 * j < v ? Wide : Narrow;
            const P a = px(s[0][size_t(2 * i)], Bpp, Ri, 2 * j), b = px(s[0][size_t(2 * i)], Bpp, Ri, 2 * j + 1);
            const P c = px(s[0][size_t(2 * i + 1)], Bpp, Ri, 2 * j), d = px(s[0][size_t(2 * i + 1)], Bpp, Ri, 2 * j + 1);
            e[0][size_t(2 * i)][size_t(2 * j)] = int(luma(f, a));
            e[0][size_t(2 * i)][size_t(2 * j + 1)] = int(luma(f, b));
            e[0][size_t(2 * i + 1)][size_t(2 * j)] = int(luma(f, c));
            e[0][size_t(2 * i + 1)][size_t(2 * j + 1)] = int(luma(f, d));
            // Passed on undivided, as chroma() expects the sum of the 2 x 2 block and not its
            // mean.
            const P sum = a + b + c + d;
            const int cb = int(chroma(f, sum, false)), cr = int(chroma(f, sum, true));
            if (P2) {
                e[1][size_t(i)][size_t(2 * j)] = cb, e[1][size_t(i)][size_t(2 * j + 1)] = cr;
            } else {
                // Swap moves Cb to plane 2 and Cr to plane 1 without changing a value. It has no
                // effect on the two-plane layout, where the order inside a pair is fixed.
                e[Swap ? 2 : 1][size_t(i)][size_t(j)] = cb;
                e[Swap ? 1 : 2][size_t(i)][size_t(j)] = cr;
            }
        }
    return e;
}

// 4:1:1: groups below w & ~15 by form T, the rest by S; the last w mod 4
// columns untouched.
template <int Bpp>
ExpectedImage model411(const Image& s, int w, int h, uint8_t) {
    ExpectedImage e(3);
    e[0].assign(size_t(h), std::vector<int>(size_t(w), -1));
    // The chroma planes need no -1 marks, because the loops below assign each of the w / 4 entries
    // in each of the h rows. There is no vertical subsampling here.
    e[1].assign(size_t(h), std::vector<int>(size_t(w / 4)));
    e[2] = e[1];
    for (int y = 0; y < h; ++y)
        for (int g = 0; g < w / 4; ++g) {
            // A width of 22 has five whole groups. Groups 0 to 3 start below 16 and use T, group 4
            // uses S601, and columns 20 and 21 stay at -1.
            const EncForm f = 4 * g < w / 16 * 16 ? T : S601;
            P sum{0, 0, 0};
            for (int x = 4 * g; x < 4 * g + 4; ++x) {
                const P p = px(s[0][size_t(y)], Bpp, 2, x);
                e[0][size_t(y)][size_t(x)] = int(luma(f, p));
                sum = sum + p;
            }
            e[1][size_t(y)][size_t(g)] = int(chroma(f, sum, false));
            e[2][size_t(y)][size_t(g)] = int(chroma(f, sum, true));
        }
    return e;
}

// An odd width or height returns 35, yet the even part is still converted, as model420 expects.
// Status and pixels are therefore both checked for such sizes.
int status420(int w, int h) { return ((w | h) & 1) ? 35 : 0; }
// Height plays no part, since 4:1:1 groups pixels along one row only. Width 22 returns 35 and its
// five whole groups are still converted.
int status411(int w, int) { return (w & 3) ? 35 : 0; }

// ---- the table ----------------------------------------------------------------------------------
const Order kP3{Chk::Src0, Chk::DstArr, Chk::Dst0, Chk::Dst1, Chk::Dst2, Chk::Size, Chk::DstSteps};
// An Order lists the argument checks in the sequence they must be made, so with two bad arguments
// the earlier entry decides the result. Here the size comes before the plane pointers, unlike kP3.
// Exchanging the two lists in the table would change what is expected.
const Order kP3SizeFirst{Chk::Src0, Chk::DstArr, Chk::Size, Chk::Dst0, Chk::Dst1, Chk::Dst2, Chk::DstSteps};
const Order kP2{Chk::Dst0, Chk::Dst1, Chk::Src0, Chk::Size};
const Order kP2SrcFirst{Chk::Src0, Chk::Dst0, Chk::Dst1, Chk::Size};
// Each function gives the bytes in one row of a plane for a given width, and the list has one
// entry per plane. The pair layout holds Cb and Cr together, so it has two entries.
const std::vector<RowBytes> kPlanes420{bytes1, bytesHalf, bytesHalf}, kPlanes411{bytes1, bytesQuarter, bytesQuarter},
    kPairs420{bytes1, bytesPairs};
// Rows per plane for the 4:2:0 layouts, whose chroma planes have half the height. The 4:1:1
// entries give no such list, since their three planes all have h rows.
const std::vector<RowCount> kRows420{rowsAll, rowsHalf, rowsHalf}, kRowsP2{rowsAll, rowsHalf};

// Wraps an encoder that takes its planes as an array of pointers and an array of steps. ENC_P2
// does the same for those that take a pointer and a step per plane. Both give the table one common
// call form and turn the status into an int.
#define ENC_P3(fn) [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dstArr(), c.dstSteps(), c.roi)); }
#define ENC_P2(fn) \
    [](const Call& c) { return int(fn(c.src[0], c.srcStep[0], c.dst[0], c.dstStep[0], c.dst[1], c.dstStep[1], c.roi)); }

// clang-format off
const Op kEncoders420[] = {
    {"vekiBGRToYCbCr420_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3, ENC_P3(vekiBGRToYCbCr420_8u_AC4P3R),
     model420<4, 2, false, false, T, S601, 16>, status420, {}, kRows420},
    {"vekiBGRToYCbCr420_8u_C3P3R", {bytes3}, kPlanes420, false, false, 2, 2, kP3, ENC_P3(vekiBGRToYCbCr420_8u_C3P3R),
     model420<3, 2, false, false, T, S601, 16>, status420, {}, kRows420},
    {"vekiBGRToYCrCb420_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3, ENC_P3(vekiBGRToYCrCb420_8u_AC4P3R),
     model420<4, 2, false, true, T, S601, 16>, status420, {}, kRows420},
    {"vekiBGRToYCrCb420_8u_C3P3R", {bytes3}, kPlanes420, false, false, 2, 2, kP3, ENC_P3(vekiBGRToYCrCb420_8u_C3P3R),
     model420<3, 2, false, true, T, S601, 16>, status420, {}, kRows420},
    {"vekiRGBToYCbCr420_8u_C3P3R", {bytes3}, kPlanes420, false, false, 1, 1, kP3SizeFirst,
     ENC_P3(vekiRGBToYCbCr420_8u_C3P3R), model420<3, 0, false, false, T, S601, 16>, status420, {}, kRows420},
    {"vekiRGBToYCrCb420_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3, ENC_P3(vekiRGBToYCrCb420_8u_AC4P3R),
     model420<4, 0, false, true, T, S601, 16>, status420, {}, kRows420},
    {"vekiBGRToYCbCr420_8u_AC4P2R", {bytes4}, kPairs420, false, false, 1, 1, kP2, ENC_P2(vekiBGRToYCbCr420_8u_AC4P2R),
     model420<4, 2, true, false, R, S601, 8>, status420, {}, kRowsP2},
    {"vekiBGRToYCbCr420_8u_C3P2R", {bytes3}, kPairs420, false, false, 1, 1, kP2, ENC_P2(vekiBGRToYCbCr420_8u_C3P2R),
     model420<3, 2, true, false, R, S601, 16>, status420, {}, kRowsP2},
    {"vekiRGBToYCbCr420_8u_C3P2R", {bytes3}, kPairs420, false, false, 1, 1, kP2, ENC_P2(vekiRGBToYCbCr420_8u_C3P2R),
     model420<3, 0, true, false, R, S601, 16>, status420, {}, kRowsP2},
    {"vekiRGBToYCbCr420_8u_C4P2R", {bytes4}, kPairs420, false, false, 1, 1, kP2, ENC_P2(vekiRGBToYCbCr420_8u_C4P2R),
     model420<4, 0, true, false, R, S601, 8>, status420, {}, kRowsP2},
    {"vekiBGRToYCbCr411_8u_AC4P3R", {bytes4}, kPlanes411, false, false, 4, 1, kP3, ENC_P3(vekiBGRToYCbCr411_8u_AC4P3R),
     model411<4>, status411},
    {"vekiBGRToYCbCr411_8u_C3P3R", {bytes3}, kPlanes411, false, false, 4, 1, kP3, ENC_P3(vekiBGRToYCbCr411_8u_C3P3R),
     model411<3>, status411},
    {"vekiBGRToYCbCr420_709CSC_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3,
     ENC_P3(vekiBGRToYCbCr420_709CSC_8u_AC4P3R), model420<4, 2, false, false, CscWideC4, S709, 8>, status420, {},
     kRows420},
    {"vekiBGRToYCbCr420_709CSC_8u_C3P3R", {bytes3}, kPlanes420, false, false, 2, 2, kP3,
     ENC_P3(vekiBGRToYCbCr420_709CSC_8u_C3P3R), model420<3, 2, false, false, CscWideC3, S709, 16>, status420, {},
     kRows420},
    {"vekiBGRToYCrCb420_709CSC_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3,
     ENC_P3(vekiBGRToYCrCb420_709CSC_8u_AC4P3R), model420<4, 2, false, true, CscWideC4, S709, 8>, status420, {},
     kRows420},
    {"vekiBGRToYCrCb420_709CSC_8u_C3P3R", {bytes3}, kPlanes420, false, false, 2, 2, kP3,
     ENC_P3(vekiBGRToYCrCb420_709CSC_8u_C3P3R), model420<3, 2, false, true, CscWideC3, S709, 16>, status420, {},
     kRows420},
    {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", {bytes4}, kPlanes420, false, false, 2, 2, kP3,
     ENC_P3(vekiBGRToYCbCr420_709HDTV_8u_AC4P3R), model420<4, 2, false, false, HdtvWide, HdtvNarrow, 8>, status420,
     {}, kRows420},
    {"vekiBGRToYCbCr420_709CSC_8u_C3P2R", {bytes3}, kPairs420, false, false, 2, 2, kP2SrcFirst,
     ENC_P2(vekiBGRToYCbCr420_709CSC_8u_C3P2R), model420<3, 2, true, false, CscWideC3, S709, 16>, status420, {},
     kRowsP2},
    {"vekiBGRToYCbCr420_709CSC_8u_AC4P2R", {bytes4}, kPairs420, false, false, 2, 2, kP2SrcFirst,
     ENC_P2(vekiBGRToYCbCr420_709CSC_8u_AC4P2R), model420<4, 2, true, false, H, S709, 8>, status420, {}, kRowsP2},
};
// clang-format on

const Op& enc(const std::string& name) {
    // Returns a reference into the static table, so it stays valid for the whole run. An unknown
    // name throws, which fails the test instead of letting it run on the wrong encoder.
    for (const Op& o : kEncoders420)
        if (name == o.name) return o;
    throw std::runtime_error("no encoder " + name);
}

// Converts a uniform w x h image of one colour (alpha 0x44) and returns the
// first row of every destination plane.
std::vector<std::vector<int>> encodeUniform(const Op& op, int w, int h, P rgb) {
    Operand src(op.src, false, w, h, 3), dst(op.dst, false, w, imageRows(op, false, h, {}), 4);
    // The row size for a width of one pixel is the pixel size, 3 or 4 bytes.
    const int bpp = int(op.src[0](1));
    // Byte order is taken from the encoder's name, so a new table entry must carry BGR in its name
    // exactly when blue comes first.
    const bool bgr = std::string(op.name).find("BGR") != std::string::npos;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = src.img[0]->row(y) + bpp * x;
            q[0] = uint8_t(bgr ? rgb.b : rgb.r), q[1] = uint8_t(rgb.g), q[2] = uint8_t(bgr ? rgb.r : rgb.b);
            if (bpp == 4) q[3] = 0x44;
        }
    Call c;
    c.src[0] = src.img[0]->row(0), c.srcStep[0] = src.img[0]->step();
    for (size_t k = 0; k < dst.img.size(); ++k) c.dst[k] = dst.img[k]->row(0), c.dstStep[k] = dst.img[k]->step();
    c.roi = {w, h};
    // The status is compared with the one for this size and not with 0, because an example may use
    // a width such as 22 that returns 35 and still converts.
    EXPECT_EQ(op.call(c), op.status(w, h)) << op.name;
    std::vector<std::vector<int>> out;
    // The bytes are copied out as ints, so the result outlives the local buffers and can be
    // compared with -1 marks.
    for (auto& im : dst.img) out.emplace_back(im->row(0), im->row(0) + im->rowBytes());
    return out;
}

// ---- tests -------------------------------------------------------------------------------------------

TEST(Encoders420, EveryBlockInItsForm) {
    uint32_t seed = 11;
    // The short run keeps one even and one odd height. With height 3 the last luma row of a 4:2:0
    // encoder must stay untouched.
    const std::vector<int> heights = vektest::fullSweeps() ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{2, 3};
    for (const Op& op : kEncoders420)
        for (int w : widths())
            for (int h : heights) {
                if (w < op.minWidth || h < op.minHeight) continue;
                convertAndCheck(op, w, h, seed++);
                // A fatal assertion inside a helper returns only from that helper. Without this
                // check the loops would go on and repeat the failure for each remaining size.
                if (::testing::Test::HasFatalFailure()) return;
            }
}

// Rows of some thousands of pixels: every block still takes the form of its
// column, far from the row's start.
TEST(Encoders420, WideRows) {
    uint32_t seed = 23;
    for (const Op& op : kEncoders420)
        for (int w : {2047, 2050, 4096 + 48 + 3}) {
            convertAndCheck(op, w, 3, seed++);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

TEST(Encoders420, SmallRegionsAndOddSizes) {
    uint32_t seed = 5;
    for (const Op& op : kEncoders420)
        for (int w : {1, 2, 3, 4, 5, 7})
            for (int h : {1, 2, 3, 4, 5}) {
                // Sizes below an encoder's minimum are skipped, as they are not conversions for
                // it. Where the minimum is 1 x 1, a width or height of 1 is still run, and the
                // model then expects no byte to be written.
                if (w < op.minWidth || h < op.minHeight) continue;
                convertAndCheck(op, w, h, seed++);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Encoders420, NegativeAndZeroSteps) {
    uint32_t seed = 123;
    // For 4:2:0, width 4 has no whole block, 17 has 16 block columns and an untouched one, and 38
    // has 32 block columns and three pairs in the narrow form. Source and destination directions
    // vary independently, giving nine combinations.
    for (const Op& op : kEncoders420)
        for (int w : {4, 17, 38})
            for (Walk sw : {Walk{-1}, Walk{0}, Walk{1}})
                for (Walk dw : {Walk{-1}, Walk{0}, Walk{1}}) {
                    convertAndCheck(op, w, 5, seed++, sw, dw);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

// The last row of every plane ends at an inaccessible page.
TEST(Encoders420, RowsEndAtAGuardPage) {
    uint32_t seed = 900;
    // The widths lie at and around multiples of 8 and 16, where a block loop is most likely to
    // read or write beyond the row. Such an access would hit the guard page.
    for (const Op& op : kEncoders420)
        for (int w : {1, 2, 4, 7, 8, 16, 17, 18, 33, 48, 64})
            for (int h : {1, 2, 3}) {
                if (w < op.minWidth || h < op.minHeight) continue;
                convertAtGuardPages(op, w, h, seed++);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

TEST(Encoders420, ArgumentChecksInOrder) {
    for (const Op& op : kEncoders420) checkOrder(op);
}

struct Example {
    const char* fn;
    int w;
    P rgb;
    std::vector<std::vector<int>> firstRows;  // row 0 of each plane
};

TEST(Encoders420, ValuesOfTheDefinitions) {
    // Helpers for the expected rows: rep repeats a value, cat joins the block part to the tail,
    // and pairs interleaves Cb and Cr for the two-plane layout.
    auto rep = [](int v, int n) { return std::vector<int>(size_t(n), v); };
    auto cat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto pairs = [](std::vector<int> cb, std::vector<int> cr) {
        std::vector<int> r;
        for (size_t i = 0; i < cb.size(); ++i) r.push_back(cb[i]), r.push_back(cr[i]);
        return r;
    };
    const P red{255, 0, 0}, cyan{0, 255, 255}, gray39{39, 39, 39}, b15{0, 0, 15};
    // In a uniform image the sum of a block is four times the pixel, so a plane changes value only
    // where the form changes. With blocks of 8, a width of 20 gives 16 luma bytes in the block
    // form and 4 in the tail form, and the chroma splits 8 and 2.
    const std::vector<Example> examples = {
        // Red: forms T and S 82, 90, 240; form R 81, 90, 239; form H 63, 102, 240.
        {"vekiBGRToYCbCr420_8u_C3P3R", 20, red, {rep(82, 20), rep(90, 10), rep(240, 10)}},
        {"vekiBGRToYCbCr420_8u_AC4P2R", 20, red, {cat(rep(81, 16), rep(82, 4)), cat(pairs(rep(90, 8), rep(239, 8)),
                                                                                     pairs(rep(90, 2), rep(240, 2)))}},
        {"vekiBGRToYCbCr420_709CSC_8u_AC4P2R", 20, red, {rep(63, 20), pairs(rep(102, 10), rep(240, 10))}},
        // B 15: Cb 135 in the block form, 134 in form S.
        {"vekiBGRToYCbCr420_8u_AC4P3R", 20, b15, {rep(17, 20), cat(rep(135, 8), rep(134, 2)), rep(127, 10)}},
        {"vekiBGRToYCbCr411_8u_C3P3R", 22, b15, {cat(rep(17, 20), {-1, -1}), cat(rep(135, 4), {134}), rep(127, 5)}},
        // BT.709 studio range: gray 39 gives luma 49 wide, 50 narrow.
        {"vekiBGRToYCbCr420_709CSC_8u_AC4P3R", 12, gray39, {cat(rep(49, 8), rep(50, 4)), rep(128, 6), rep(128, 6)}},
        {"vekiBGRToYCbCr420_709CSC_8u_C3P3R", 20, gray39, {cat(rep(49, 16), rep(50, 4)), rep(128, 10), rep(128, 10)}},
        {"vekiBGRToYCbCr420_709CSC_8u_C3P3R", 20, cyan, {rep(188, 20), cat(rep(154, 8), rep(153, 2)), rep(16, 10)}},
        {"vekiBGRToYCbCr420_709CSC_8u_AC4P3R", 12, {0, 17, 68}, {{}, rep(152, 6), rep(118, 6)}},
        {"vekiBGRToYCbCr420_709CSC_8u_C3P3R", 20, {0, 17, 68}, {{}, rep(152, 10), cat(rep(119, 8), rep(118, 2))}},
        // BT.709 full range, limited to 1..254.
        {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", 12, {255, 255, 0}, {rep(237, 12), rep(1, 6), rep(140, 6)}},
        {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", 12, cyan, {rep(201, 12), cat(rep(158, 4), rep(157, 2)), rep(1, 6)}},
        {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", 10, {0, 0, 255}, {{}, rep(254, 5), {}}},
        {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", 10, {0, 0, 0}, {rep(1, 10), rep(128, 5), rep(128, 5)}},
        {"vekiBGRToYCbCr420_709HDTV_8u_AC4P3R", 10, {255, 255, 255}, {rep(254, 10), rep(128, 5), rep(128, 5)}},
    };
    for (const Example& ex : examples) {
        const Op& op = enc(ex.fn);
        auto got = encodeUniform(op, ex.w, 2, ex.rgb);
        // The expected lists drive the loops. A plane given as an empty list is not compared, nor
        // is an entry of -1, so an example can state only the values it is about.
        for (size_t k = 0; k < ex.firstRows.size(); ++k)
            for (size_t x = 0; x < ex.firstRows[k].size(); ++x)
                if (ex.firstRows[k][x] >= 0) {
                    EXPECT_EQ(got[k][x], ex.firstRows[k][x]) << ex.fn << " w=" << ex.w << " plane " << k << " byte " << x;
                }
    }
}

// The YCrCb members write their twin's Cb plane into plane 2 and its Cr
// plane into plane 1.
TEST(Encoders420, YCrCbExchangesThePlanes) {
    const std::pair<const char*, const char*> twins[] = {
        {"vekiBGRToYCrCb420_8u_AC4P3R", "vekiBGRToYCbCr420_8u_AC4P3R"},
        {"vekiBGRToYCrCb420_8u_C3P3R", "vekiBGRToYCbCr420_8u_C3P3R"},
        {"vekiBGRToYCrCb420_709CSC_8u_AC4P3R", "vekiBGRToYCbCr420_709CSC_8u_AC4P3R"},
        {"vekiBGRToYCrCb420_709CSC_8u_C3P3R", "vekiBGRToYCbCr420_709CSC_8u_C3P3R"},
    };
    for (auto [a, b] : twins) {
        const Op &x = enc(a), &y = enc(b);
        // Width 38 covers both forms in one row, 32 columns by blocks and 6 in the tail, so the
        // exchange is checked in each.
        const int w = 38, h = 4;
        Operand src(x.src, false, w, h, 8);
        src.img[0]->randomize(8);
        Operand dx(x.dst, false, w, imageRows(x, false, h, {}), 9), dy(y.dst, false, w, imageRows(y, false, h, {}), 9);
        Call c;
        c.src[0] = src.img[0]->row(0), c.srcStep[0] = src.img[0]->step(), c.roi = {w, h};
        for (int k = 0; k < 3; ++k) c.dst[k] = dx.img[size_t(k)]->row(0), c.dstStep[k] = dx.img[size_t(k)]->step();
        ASSERT_EQ(x.call(c), 0);
        // Only the destinations change between the two calls. Both encoders read the same random
        // source, so a difference can come only from the encoders.
        for (int k = 0; k < 3; ++k) c.dst[k] = dy.img[size_t(k)]->row(0), c.dstStep[k] = dy.img[size_t(k)]->step();
        ASSERT_EQ(y.call(c), 0);
        for (int r = 0; r < h / 2; ++r) {
            // Compares plane 1 of one with plane 2 of the other over the 19 chroma bytes of a row.
            // Comparing equal indices would set Cb against Cr.
            EXPECT_EQ(0, std::memcmp(dx.img[1]->row(r), dy.img[2]->row(r), w / 2)) << a;
            EXPECT_EQ(0, std::memcmp(dx.img[2]->row(r), dy.img[1]->row(r), w / 2)) << a;
        }
    }
}

// The fourth byte of an AC4 or C4 source has no effect.
TEST(Encoders420, FourthSourceByteIsIgnored) {
    for (const Op& op : kEncoders420) {
        if (op.src[0](1) != 4) continue;
        const int w = 37, h = 5;
        Operand src(op.src, false, w, h, 21);
        src.img[0]->randomize(21);
        // Both destinations are built with identical arguments. The comparison below covers whole
        // planes, including the column and row that the odd size leaves unwritten, so they must
        // start out alike.
        Operand d1(op.dst, false, w, imageRows(op, false, h, {}), 22), d2(op.dst, false, w, imageRows(op, false, h, {}), 22);
        Call c;
        c.src[0] = src.img[0]->row(0), c.srcStep[0] = src.img[0]->step(), c.roi = {w, h};
        for (size_t k = 0; k < d1.img.size(); ++k) c.dst[k] = d1.img[k]->row(0), c.dstStep[k] = d1.img[k]->step();
        op.call(c);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) src.img[0]->row(y)[4 * x + 3] ^= 0xA5;
        for (size_t k = 0; k < d2.img.size(); ++k) c.dst[k] = d2.img[k]->row(0);
        op.call(c);
        for (size_t k = 0; k < d1.img.size(); ++k)
            for (int y = 0; y < d1.img[k]->height(); ++y)
                EXPECT_EQ(0, std::memcmp(d1.img[k]->row(y), d2.img[k]->row(y), size_t(d1.img[k]->rowBytes())))
                    << op.name;
    }
}

// Rows more than 2 GiB apart: the doubled source step of a row pair passes
// 2^31.
TEST(Encoders420, RowsFarApart) {
    // The step itself fits in 32 bits, but twice it is 2147491840, above the int32_t limit of
    // 2147483647. An encoder that doubles the step in 32 bits would reach the wrong row.
    const int32_t step = int32_t((int64_t(1) << 30) + 4096);
    vektest::SparseBuffer buf(size_t(4 * int64_t(step)));
    if (!buf.ok()) GTEST_SKIP() << "no address space";
    // Only the first 1024 bytes of each row are requested, out of a reserved range of about 4 GiB.
    // They hold the 48 source bytes at 0, the luma at 256 and the chroma pairs at 512.
    for (int y = 0; y < 4; ++y) buf.ensure(size_t(int64_t(y) * step), 1024);
    uint8_t* base = buf.data();
    for (int y = 0; y < 4; ++y) vektest::fillRandom(base + int64_t(y) * step, 64, uint32_t(y + 40));
    const Op& op = enc("vekiBGRToYCbCr420_8u_C3P2R");
    Call c;
    c.src[0] = base, c.srcStep[0] = step, c.roi = {16, 4};
    // Source and destinations share the rows at separate offsets, so the large step is exercised
    // for reading and writing with a single buffer.
    c.dst[0] = base + 256, c.dstStep[0] = step, c.dst[1] = base + 512, c.dstStep[1] = step;
    ASSERT_EQ(op.call(c), 0);
    // Rows are addressed with 64-bit products, since 2 * step would overflow int32_t in the test
    // itself.
    Image s{{base, base + step, base + 2 * int64_t(step), base + 3 * int64_t(step)}};
    const ExpectedImage e = op.model(s, 16, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(base[int64_t(y) * step + 256 + x], e[0][size_t(y)][size_t(x)]) << y;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(base[int64_t(y) * step + 512 + x], e[1][size_t(y)][size_t(x)]) << y;
}

// Every form is within one of its float matrix on every block mean (the
// 709HDTV forms clamped to 1..254 as they clamp).
TEST(Encoders420, CloseToTheFloatMatrix) {
    struct M {
        EncForm f;
        double y[3], yOffset, cb[3], cr[3];
        bool limit;
    };
    const M m601{T, {0.257, 0.504, 0.098}, 16, {-0.148, -0.291, 0.439}, {0.439, -0.368, -0.071}, false};
    const M m709{S709, {0.183, 0.614, 0.062}, 16, {-0.101, -0.338, 0.439}, {0.439, -0.399, -0.040}, false};
    const M mHdtv{HdtvNarrow, {0.213, 0.715, 0.072}, 0, {-0.117, -0.394, 0.511}, {0.511, -0.464, -0.047}, true};
    std::vector<M> ms;
    // Each form gets a copy of its matrix with only f replaced, so the form stored in the three
    // originals has no effect. Forms that share a matrix differ in scale and rounding only.
    for (EncForm f : {T, R, S601}) ms.push_back(M{m601}), ms.back().f = f;
    for (EncForm f : {H, S709, CscWideC4, CscWideC3}) ms.push_back(M{m709}), ms.back().f = f;
    for (EncForm f : {HdtvNarrow, HdtvWide}) ms.push_back(M{mHdtv}), ms.back().f = f;
    // Both 3 and 17 divide 255, so either sweep includes 0 and 255 in each channel. The short run
    // tries 16^3 = 4096 colours per form, the full one 86^3.
    const int step = vektest::fullSweeps() ? 3 : 17;
    for (const M& m : ms)
        for (int r = 0; r < 256; r += step)
            for (int g = 0; g < 256; g += step)
                for (int b = 0; b < 256; b += step) {
                    // The chroma forms take four-pixel sums, so a uniform block of colour p is
                    // passed as four times p.
                    const P p{r, g, b}, s{4 * r, 4 * g, 4 * b};
                    auto dot = [&](const double* k) { return k[0] * r + k[1] * g + k[2] * b; };
                    // The float value must be limited too. Full blue gives 0.511 * 255 + 128 =
                    // 258.3 for Cb, more than 4 away from the 254 that the form returns.
                    auto lim = [&](double v) { return m.limit ? std::clamp(v, 1.0, 254.0) : v; };
                    EXPECT_NEAR(double(luma(m.f, p)), lim(dot(m.y) + m.yOffset), 1.0) << m.f;
                    EXPECT_NEAR(double(chroma(m.f, s, false)), lim(dot(m.cb) + 128), 1.0) << m.f;
                    EXPECT_NEAR(double(chroma(m.f, s, true)), lim(dot(m.cr) + 128), 1.0) << m.f;
                }
}

}  // namespace
