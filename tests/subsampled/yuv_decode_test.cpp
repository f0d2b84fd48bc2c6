// Analog YUV 4:2:0 and 4:2:2 to RGB and BGR.
//
// Each exported function is described once in a table; the tests run over the
// table and hold every output byte to the reference form that its block, its
// column or its place in a whole image selects.

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "subsampled/yuv_forms.h"
#include "vekdx.h"
#include "yuv_harness.h"
#include "yuv_reference.h"

namespace {

using namespace yuvref;
using yuvtest::Planes;
using yuvtest::PlaneShape;

// ---- The functions under test ---------------------------------------------------------

enum class DSrc { P420, P422, C2 };
// RGB0 is four bytes per pixel with the fourth written as 0; P3 is one plane per channel. The
// destination also helps to choose the decoding form in rowForms and blockForm, and it sets the
// smallest accepted size in minSize.
enum class DDst { RGB, BGR, RGB0, P3 };

using Call = std::function<int(const uint8_t* const* s, const int32_t* sSteps, uint8_t* const* d, int32_t dStep,
                               vekiRoiSize roi)>;

// One row of the function table. The call member gives every export the same signature, so the
// tests can loop over the table; its adapter drops or unpacks the arguments that the export does
// not take.
struct Decoder {
    const char* name;
    DSrc src;
    DDst dst;
    bool whole;  // gapless whole images, no steps
    Call call;
};

// Turns a plane array into the single image pointer that packed exports take. A null array becomes
// a null image pointer, so the argument tests can pass null through an adapter without the adapter
// itself dereferencing it.
template <class T>
T first(T* p) {
    return p ? *p : nullptr;
}

// The table is a function-local static, built on the first call and kept until the program ends.
// Callers may therefore hold references to its entries, as the closure returned by uniform() does.
const std::vector<Decoder>& decoders() {
    static const std::vector<Decoder> fns = {
        {"vekiYUV420ToBGR_8u_P3C3R", DSrc::P420, DDst::BGR, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV420ToBGR_8u_P3C3R(s, ss, first(d), ds, r); }},
        {"vekiYUV420ToRGB_8u_P3C3R", DSrc::P420, DDst::RGB, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV420ToRGB_8u_P3C3R(s, ss, first(d), ds, r); }},
        {"vekiYUV420ToRGB_8u_P3C3", DSrc::P420, DDst::RGB, true,
         [](auto s, auto, auto d, int32_t, vekiRoiSize r) { return vekiYUV420ToRGB_8u_P3C3(s, first(d), r); }},
        {"vekiYUV420ToRGB_8u_P3AC4R", DSrc::P420, DDst::RGB0, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV420ToRGB_8u_P3AC4R(s, ss, first(d), ds, r); }},
        {"vekiYUV420ToRGB_8u_P3R", DSrc::P420, DDst::P3, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV420ToRGB_8u_P3R(s, ss, d, ds, r); }},
        {"vekiYUV420ToRGB_8u_P3", DSrc::P420, DDst::P3, true,
         [](auto s, auto, auto d, int32_t, vekiRoiSize r) { return vekiYUV420ToRGB_8u_P3(s, d, r); }},
        {"vekiYUV422ToRGB_8u_C2C3R", DSrc::C2, DDst::RGB, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) {
             // The packed source takes its step by value, so the adapter reads element 0 of the
             // array and passes 0 when there is no array.
             return vekiYUV422ToRGB_8u_C2C3R(first(s), ss ? ss[0] : 0, first(d), ds, r);
         }},
        {"vekiYUV422ToRGB_8u_P3R", DSrc::P422, DDst::P3, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV422ToRGB_8u_P3R(s, ss, d, ds, r); }},
        {"vekiYUV422ToRGB_8u_P3", DSrc::P422, DDst::P3, true,
         [](auto s, auto, auto d, int32_t, vekiRoiSize r) { return vekiYUV422ToRGB_8u_P3(s, d, r); }},
        {"vekiYUV422ToRGB_8u_P3C3R", DSrc::P422, DDst::RGB, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV422ToRGB_8u_P3C3R(s, ss, first(d), ds, r); }},
        {"vekiYUV422ToRGB_8u_P3C3", DSrc::P422, DDst::RGB, true,
         [](auto s, auto, auto d, int32_t, vekiRoiSize r) { return vekiYUV422ToRGB_8u_P3C3(s, first(d), r); }},
        {"vekiYUV422ToRGB_8u_P3AC4R", DSrc::P422, DDst::RGB0, false,
         [](auto s, auto ss, auto d, int32_t ds, vekiRoiSize r) { return vekiYUV422ToRGB_8u_P3AC4R(s, ss, first(d), ds, r); }},
    };
    return fns;
}

// Looks an entry up by its exported name. A misspelled name throws, which fails the calling test
// instead of letting it run on the wrong function.
const Decoder& byName(const std::string& n) {
    for (const Decoder& f : decoders())
        if (n == f.name) return f;
    throw std::runtime_error("no such function");
}

bool is420(const Decoder& f) { return f.src == DSrc::P420; }
// The smallest width and height the function accepts. The sweeps skip anything below it, and the
// argument checks expect -6 for one less than it.
int minSize(const Decoder& f) { return f.dst == DDst::BGR ? 2 : 1; }

// Shapes are in bytes per row and rows. Chroma width rounds down for 4:2:0 and up for 4:2:2: a
// width of 5 gives 2 chroma bytes in the first case and 3 in the second. The packed source has two
// bytes per pixel, so an odd width ends with a Y and one chroma byte.
std::vector<PlaneShape> srcShapes(const Decoder& f, int w, int h) {
    switch (f.src) {
    case DSrc::P420: return {{w, h}, {w / 2, h / 2}, {w / 2, h / 2}};
    case DSrc::P422: return {{w, h}, {(w + 1) / 2, h}, {(w + 1) / 2, h}};
    case DSrc::C2: return {{2 * int64_t(w), h}};
    }
    return {};
}
std::vector<PlaneShape> dstShapes(const Decoder& f, int w, int h) {
    switch (f.dst) {
    case DDst::RGB:
    case DDst::BGR: return {{3 * int64_t(w), h}};
    case DDst::RGB0: return {{4 * int64_t(w), h}};
    case DDst::P3: return {{w, h}, {w, h}, {w, h}};
    }
    return {};
}

// Records pixel (x, y) of the destination.
void put(const Decoder& f, Planes& d, int64_t x, int y, Px c) {
    // Here a, b and c of the pixel are R, G and B whatever the destination; only the byte
    // positions change, with BGR swapping the outer two. Destination bytes that never pass through
    // here have no expected value and count as bytes the call must leave alone.
    switch (f.dst) {
    case DDst::RGB: d.expect(0, y, 3 * x, c.a), d.expect(0, y, 3 * x + 1, c.b), d.expect(0, y, 3 * x + 2, c.c); break;
    case DDst::BGR: d.expect(0, y, 3 * x, c.c), d.expect(0, y, 3 * x + 1, c.b), d.expect(0, y, 3 * x + 2, c.a); break;
    case DDst::RGB0:
        d.expect(0, y, 4 * x, c.a), d.expect(0, y, 4 * x + 1, c.b), d.expect(0, y, 4 * x + 2, c.c);
        d.expect(0, y, 4 * x + 3, 0);
        break;
    case DDst::P3: d.expect(0, y, x, c.a), d.expect(1, y, x, c.b), d.expect(2, y, x, c.c); break;
    }
}

// The forms of a 4:2:2 row kernel: block part (its end), pairs, last pixel.
struct RowForms {
    // The block form covers the largest multiple of this that fits in the row: with 16, a row of
    // 37 pixels has its first 32 in the block form.
    int64_t blockMultiple;
    Dec block, pair, last;
};
// Selects the three forms by source layout first, then by destination. The last form matters only
// for an odd pixel count, and only planar 4:2:2 to planar RGB gives that pixel a form of its own;
// elsewhere it repeats the pair form.
RowForms rowForms(const Decoder& f) {
    if (f.src == DSrc::C2) return {16, Dec::Block, Dec::Pair32768, Dec::Pair32768};
    switch (f.dst) {
    case DDst::P3: return {16, Dec::Block, Dec::Pair0, Dec::SingleSum};
    case DDst::RGB0: return {4, Dec::RoundedBlock, Dec::Pair0, Dec::Pair0};
    default: return {16, Dec::Block, Dec::Pair0, Dec::Pair0};
    }
}

// The form of 4:2:0 block j of a row pair of n blocks.
Dec blockForm(const Decoder& f, int64_t j, int64_t n) {
    switch (f.dst) {
    case DDst::BGR: return Dec::BlockBgr;
    case DDst::RGB: return Dec::Block;
    // Blocks are taken two at a time, so an odd count leaves the last one to the rounded pair
    // form. With n = 3, blocks 0 and 1 are rounded block form and block 2 is Pair32768; with n = 1
    // the only block is Pair32768.
    case DDst::RGB0: return j < (n & ~int64_t(1)) ? Dec::RoundedBlock : Dec::Pair32768;
    case DDst::P3: return Dec::Pair0;
    }
    return Dec::Pair0;
}

// Records in d what a call on s must write, with source row srcRow(y) feeding
// destination row y (4:2:0: source row pair srcRow(i) feeding pair i).
void expectDecoded(const Decoder& f, Planes& s, Planes& d, int w, int h,
                   const std::function<int(int)>& srcRow = [](int y) { return y; }) {
    if (is420(f)) {
        // Both loops round down, so the last column of an odd width and the last row of an odd
        // height get no expected value and must stay as they were.
        for (int i = 0; i < h / 2; ++i)
            for (int j = 0; j < w / 2; ++j) {
                const int si = srcRow(i);
                const int u = s.at(1, si, j), v = s.at(2, si, j);
                const Dec form = blockForm(f, j, w / 2);
                // The low bit of k is the column within the block and k / 2 the row: k = 2 is the
                // left pixel of the lower row. All four pixels share one U, V pair and one form.
                for (int k = 0; k < 4; ++k) {
                    const int x = 2 * j + (k & 1), dy = k / 2;
                    // The source row is built from si and the destination row from i, so a srcRow
                    // that returns 0 feeds luma rows 0 and 1 to every destination pair.
                    put(f, d, x, 2 * i + dy, decode(form, s.at(0, 2 * si + dy, x), u, v));
                }
            }
        return;
    }
    const RowForms forms = rowForms(f);
    // One kernel row of n pixels; sample reads and pixel writes by callbacks.
    const auto row = [&](int64_t n, auto yAt, auto uAt, auto vAt, auto out) {
        // For n = 37 and a block multiple of 16, blockEnd is 32 and pairEnd is 36: pixels 0 to 31
        // use the block form, 32 to 35 the pair form and pixel 36 the last form. For an even n the
        // last form is not reached.
        const int64_t blockEnd = n / forms.blockMultiple * forms.blockMultiple, pairEnd = n & ~int64_t(1);
        for (int64_t i = 0; i < n; ++i) {
            const Dec form = i < blockEnd ? forms.block : i < pairEnd ? forms.pair : forms.last;
            out(i, decode(form, yAt(i), uAt(i / 2), vAt(i / 2)));
        }
    };
    // The image counts as one run of w * h pixels, so the block and pair limits fall in the whole
    // image and not in each row. A pixel near the right edge can then take the block form where a
    // row-by-row call would give it the pair form.
    if (f.whole && flatImage(w, h)) {
        // Converts a running chroma index back to a row and column of the plane. It equals the
        // plane's width of (w + 1) / 2 only when w is even, and the divisions below need w to be
        // at least 2.
        const int cw = w / 2;
        row(
            int64_t(w) * h, [&](int64_t i) { return s.at(0, int(i / w), i % w); },
            [&](int64_t j) { return s.at(1, int(j / cw), j % cw); }, [&](int64_t j) { return s.at(2, int(j / cw), j % cw); },
            [&](int64_t i, Px c) { put(f, d, i % w, int(i / w), c); });
        return;
    }
    for (int y = 0; y < h; ++y) {
        // Only the source row is remapped; the output callback below keeps the destination row y.
        const int sy = srcRow(y);
        const auto out = [&](int64_t i, Px c) { put(f, d, i, y, c); };
        // In the packed row the even bytes are Y, byte 4j + 1 is U and byte 4j + 3 is V of pair j.
        // With w = 5 the row has 10 bytes, so V of pair 2 would be byte 11; byte 7, the V of the
        // pair before it, is used instead.
        if (f.src == DSrc::C2) {
            // A single pixel has only two bytes, Y and U, and no earlier pair to borrow V from.
            // The U byte serves as both chroma values, and the form is Pair0 instead of the
            // Pair32768 of wider packed rows.
            if (w == 1) {
                out(0, decode(Dec::Pair0, s.at(0, sy, 0), s.at(0, sy, 1), s.at(0, sy, 1)));
                continue;
            }
            // The last pixel of an odd row takes the V byte before its Y.
            row(
                w, [&](int64_t i) { return s.at(0, sy, 2 * i); }, [&](int64_t j) { return s.at(0, sy, 4 * j + 1); },
                [&](int64_t j) { return 4 * j + 3 < 2 * w ? s.at(0, sy, 4 * j + 3) : s.at(0, sy, 4 * j - 1); }, out);
        } else {
            row(
                w, [&](int64_t i) { return s.at(0, sy, i); }, [&](int64_t j) { return s.at(1, sy, j); },
                [&](int64_t j) { return s.at(2, sy, j); }, out);
        }
    }
}

// Oring width and height tests both for oddness at once. The value holds only for sizes the
// function accepts; a rejected size returns an error status instead.
int expectedStatus(const Decoder& f, int w, int h) {
    return is420(f) && ((w | h) & 1) ? vekStatusSizeRounded : vekStatusOk;
}

// Makes the ordinary call, with the positive steps of the test planes. One step, that of plane 0,
// serves all destination planes, which works because planar destinations have three planes of
// equal shape. Adapters of whole-image functions ignore the steps.
int callOn(const Decoder& f, Planes& s, Planes& d, int w, int h) {
    std::vector<uint8_t*> sp = s.ptrs(), dp = d.ptrs();
    std::vector<const uint8_t*> sc(sp.begin(), sp.end());
    const std::vector<int32_t> ss = s.steps();
    return f.call(sc.data(), ss.data(), dp.data(), d.step(0), {w, h});
}

// Runs one conversion and checks status, output and source. The fatal assertion on the status
// leaves only this helper, so a caller that loops has to test HasFailure() itself to stop.
void runAndVerify(const Decoder& f, int w, int h, uint32_t seed, const std::function<void(Planes&)>& fill = {}) {
    Planes s(srcShapes(f, w, h), f.whole, seed), d(dstShapes(f, w, h), f.whole, seed + 100);
    if (fill) {
        fill(s);
        s.snapshot();
    }
    // The expected bytes are computed before the call, so a function that wrote into its source
    // could not change what it is compared with.
    expectDecoded(f, s, d, w, h);
    ASSERT_EQ(callOn(f, s, d, w, h), expectedStatus(f, w, h)) << f.name << " " << w << "x" << h;
    EXPECT_EQ(d.verify(), "") << f.name << " " << w << "x" << h;
    EXPECT_EQ(s.verify(), "") << f.name << " source written";
}

// Every pixel with samples Y, U, V.
std::function<void(Planes&)> uniform(const Decoder& f, int w, int h, Px yuv) {
    // The entry is captured by reference and the rest by value. That is valid because entries live
    // in the static table; a Decoder on the stack would have to outlive the returned closure.
    return [=, &f](Planes& s) {
        for (size_t p = 0; p < s.count(); ++p)
            for (int y = 0; y < s.img[p]->height(); ++y)
                for (int64_t x = 0; x < s.img[p]->rowBytes(); ++x) {
                    int v = p == 0 ? yuv.a : p == 1 ? yuv.b : yuv.c;
                    // A packed row interleaves the samples as Y, U, Y, V, so the byte's position
                    // decides the value instead of the plane index.
                    if (f.src == DSrc::C2) v = x % 2 == 0 ? yuv.a : x % 4 == 1 ? yuv.b : yuv.c;
                    s.at(p, y, x) = uint8_t(v);
                }
        (void)w, (void)h;
    };
}

// ---- Forms ---------------------------------------------------------------------------------

// The reference forms and the library's forms give the values the
// definitions state.
TEST(YuvDecodeForms, KnownValues) {
    struct Case {
        Px yuv;
        std::vector<Dec> forms;
        Px rgb;
    };
    const std::vector<Dec> all = {Dec::Pair0, Dec::Pair32768, Dec::Block, Dec::BlockBgr, Dec::RoundedBlock, Dec::SingleSum};
    // The expected values separate flooring from rounding. For Y 50, U 200, V 90 the formulas give
    // R = 50 - 1.140 * 38 = 6.68 and G = 43.71: the unrounded forms yield 6 and 43, the rounded
    // ones 7 and 44. B is 196.3, which is 196 either way.
    const std::vector<Case> cases = {
        {{255, 128, 128}, all, {255, 255, 255}},
        {{0, 128, 128}, all, {0, 0, 0}},
        {{0, 0, 0}, {Dec::Block, Dec::BlockBgr, Dec::Pair0}, {0, 124, 0}},
        {{0, 0, 0}, {Dec::RoundedBlock, Dec::Pair32768}, {0, 125, 0}},
        {{255, 255, 255}, {Dec::Block, Dec::BlockBgr}, {255, 130, 255}},
        {{255, 255, 255}, {Dec::RoundedBlock, Dec::Pair0, Dec::Pair32768}, {255, 131, 255}},
        {{50, 200, 90}, {Dec::Block, Dec::BlockBgr, Dec::Pair0}, {6, 43, 196}},
        {{50, 200, 90}, {Dec::RoundedBlock, Dec::Pair32768}, {7, 44, 196}},
        {{100, 90, 160}, {Dec::Block}, {136, 95, 22}},
        {{100, 90, 160}, {Dec::Pair0, Dec::SingleSum}, {136, 96, 22}},
        {{100, 90, 160}, {Dec::Pair32768, Dec::RoundedBlock}, {136, 96, 23}},
        {{81, 90, 240}, {Dec::Block}, {208, 30, 3}},
        {{81, 90, 240}, {Dec::RoundedBlock, Dec::Pair32768}, {209, 31, 4}},
        {{255, 255, 0}, {Dec::Pair0, Dec::Pair32768, Dec::Block, Dec::RoundedBlock, Dec::SingleSum}, {109, 255, 255}},
        {{50, 60, 70}, {Dec::Pair0, Dec::Pair32768, Dec::Block, Dec::SingleSum}, {0, 110, 0}},
        {{50, 60, 70}, {Dec::RoundedBlock}, {0, 111, 0}},
    };
    for (const auto& c : cases)
        for (Dec f : c.forms) EXPECT_EQ(decode(f, c.yuv.a, c.yuv.b, c.yuv.c), c.rgb) << name(f) << " of " << c.yuv;
    // These compare R alone. At V = 255 the formula gives 1.140 * 127 = 144.78, so the block form
    // floors to 144 and the rounded pair form reaches 145.
    EXPECT_EQ(decode(Dec::Block, 0, 0, 255).a, 144);
    EXPECT_EQ(decode(Dec::Pair32768, 0, 0, 255).a, 145);
    // At V = 228 the formula gives 114.0 exactly. The BGR block form reaches it and the ordinary
    // block form ends one lower, which is what tells these two forms apart.
    EXPECT_EQ(decode(Dec::BlockBgr, 0, 0, 228).a, 114);
    EXPECT_EQ(decode(Dec::Block, 0, 0, 228).a, 113);
}

// The library's forms equal the reference forms on every input (the short
// form: every fifth luma value).
TEST(YuvDecodeForms, LibraryFormsMatchTheReference) {
    namespace ys = vek::yuvsub;
    // The short run visits 52 luma values, 0, 5 and so on to 255, so both ends of the range are
    // included; chroma is complete in either mode.
    const int yStride = vektest::fullSweeps() ? 1 : 5;
    // Converts the library's pixel to the reference type, so that the two can be compared and a
    // mismatch printed.
    const auto px = [](ys::Rgb c) { return Px{c.r, c.g, c.b}; };
    for (int y = 0; y < 256; y += yStride)
        for (int u = 0; u < 256; ++u)
            for (int v = 0; v < 256; ++v) {
                // The first mismatch ends the test, which keeps one wrong weight from printing
                // millions of failures. The fourth argument of pairForm is all that separates this
                // check from the next.
                ASSERT_EQ(px(ys::pairForm(y, u, v, 0)), decode(Dec::Pair0, y, u, v)) << y << "," << u << "," << v;
                ASSERT_EQ(px(ys::pairForm(y, u, v, 32768)), decode(Dec::Pair32768, y, u, v)) << y << "," << u << "," << v;
                ASSERT_EQ(px(ys::blockForm(y, u, v)), decode(Dec::Block, y, u, v)) << y << "," << u << "," << v;
                ASSERT_EQ(px(ys::blockFormBgr(y, u, v)), decode(Dec::BlockBgr, y, u, v)) << y << "," << u << "," << v;
                ASSERT_EQ(px(ys::roundedBlockForm(y, u, v)), decode(Dec::RoundedBlock, y, u, v)) << y << "," << u << "," << v;
                ASSERT_EQ(px(ys::singleSumForm(y, u, v)), decode(Dec::SingleSum, y, u, v)) << y << "," << u << "," << v;
            }
}

// Every form stays within 1 of the analog YUV formulas clamped to 0..255
// (the fixed-point weights differ from the formula's in the fourth digit),
// except G of the block forms, which stays within 1.5: the worked example
// Y 100, U 90, V 160 gives G 95 against 96.4.
TEST(YuvDecodeForms, WithinOneOfTheFloatFormulas) {
    const int yStride = vektest::fullSweeps() ? 1 : 5;
    for (Dec f : {Dec::Pair0, Dec::Pair32768, Dec::Block, Dec::BlockBgr, Dec::RoundedBlock, Dec::SingleSum})
        for (int y = 0; y < 256; y += yStride)
            for (int u = 0; u < 256; ++u)
                for (int v = 0; v < 256; ++v) {
                    const double du = u - 128, dv = v - 128;
                    // The formula values are clamped before the comparison because the forms
                    // return clamped bytes. With Y = 0 and V = 0, R is -145.9 by the formula and
                    // has to compare as 0.
                    const double want[3] = {y + 1.140 * dv, y - 0.394 * du - 0.581 * dv, y + 2.032 * du};
                    const Px got = decode(f, y, u, v);
                    const int g[3] = {got.a, got.b, got.c};
                    for (int c = 0; c < 3; ++c) {
                        // G of the block forms floors two terms and then halves the sum.
                        const double tolerance = c == 1 && (f == Dec::Block || f == Dec::BlockBgr) ? 1.51 : 1.02;
                        ASSERT_LE(std::fabs(g[c] - std::clamp(want[c], 0.0, 255.0)), tolerance)
                            << name(f) << " channel " << c << " of " << y << "," << u << "," << v;
                    }
                }
}

// ---- Through the exported functions ------------------------------------------------------

TEST(YuvDecode, DocumentedExamples) {
    // 4:2:0, Y = U = V = 0: G 124 from the block forms and the unrounded pair
    // form; 125 from the rounded block form (two blocks) and the rounded pair
    // form (the odd last block).
    struct Case {
        const char* fn;
        int w;
        Px yuv;
        Px rgb;
    };
    // The width picks the form. For P3AC4R, width 4 is two blocks in the rounded block form, while
    // width 2 is one leftover block in Pair32768. For 4:2:2 P3R, widths 16, 2 and 1 reach the
    // block, pair and single forms. In the packed case of width 1 no V byte exists, so the V of 0
    // is never stored and R is 56 from U = 90.
    for (Case c : {Case{"vekiYUV420ToBGR_8u_P3C3R", 4, {0, 0, 0}, {0, 124, 0}},
                   Case{"vekiYUV420ToRGB_8u_P3C3R", 4, {0, 0, 0}, {0, 124, 0}},
                   Case{"vekiYUV420ToRGB_8u_P3R", 4, {0, 0, 0}, {0, 124, 0}},
                   Case{"vekiYUV420ToRGB_8u_P3AC4R", 4, {0, 0, 0}, {0, 125, 0}},
                   Case{"vekiYUV420ToRGB_8u_P3AC4R", 2, {0, 0, 0}, {0, 125, 0}},
                   Case{"vekiYUV420ToBGR_8u_P3C3R", 2, {0, 0, 228}, {114, 0, 0}},
                   Case{"vekiYUV420ToRGB_8u_P3C3R", 2, {0, 0, 228}, {113, 0, 0}},
                   Case{"vekiYUV422ToRGB_8u_C2C3R", 16, {0, 0, 255}, {144, 0, 0}},
                   Case{"vekiYUV422ToRGB_8u_C2C3R", 2, {0, 0, 255}, {145, 0, 0}},
                   Case{"vekiYUV422ToRGB_8u_P3R", 16, {100, 90, 160}, {136, 95, 22}},
                   Case{"vekiYUV422ToRGB_8u_P3R", 2, {100, 90, 160}, {136, 96, 22}},
                   Case{"vekiYUV422ToRGB_8u_P3R", 1, {100, 90, 160}, {136, 96, 22}},
                   Case{"vekiYUV422ToRGB_8u_P3AC4R", 4, {100, 90, 160}, {136, 96, 23}},
                   Case{"vekiYUV422ToRGB_8u_C2C3R", 1, {100, 90, 0}, {56, 137, 22}}}) {
        const Decoder& f = byName(c.fn);
        // Two rows are the least that 4:2:0 converts. The 4:2:0 cases use even widths, so the
        // status below is 0 for every case.
        Planes s(srcShapes(f, c.w, 2), false, 1), d(dstShapes(f, c.w, 2), false, 2);
        uniform(f, c.w, 2, c.yuv)(s);
        ASSERT_EQ(callOn(f, s, d, c.w, 2), 0) << c.fn;
        for (int x = 0; x < c.w; ++x) {
            Px got;
            // Gathers the pixel in R, G, B order whatever the layout, so that one expected value
            // serves all destinations. It reads row 1, which for 4:2:0 is the lower row of the
            // pair.
            if (f.dst == DDst::P3) got = {d.at(0, 1, x), d.at(1, 1, x), d.at(2, 1, x)};
            else if (f.dst == DDst::BGR) got = {d.at(0, 1, 3 * x + 2), d.at(0, 1, 3 * x + 1), d.at(0, 1, 3 * x)};
            else {
                const int bpp = f.dst == DDst::RGB0 ? 4 : 3;
                got = {d.at(0, 1, bpp * x), d.at(0, 1, bpp * x + 1), d.at(0, 1, bpp * x + 2)};
            }
            EXPECT_EQ(got, c.rgb) << c.fn << " w=" << c.w << " x=" << x;
        }
    }
    // Whole 4:2:2 planes: 18 x 16 goes as one row, all block form (G 95);
    // 18 x 14 goes row by row, columns 16 and 17 in the pair form (G 96).
    for (int h : {16, 14}) {
        const Decoder& f = byName("vekiYUV422ToRGB_8u_P3");
        Planes s(srcShapes(f, 18, h), true, 1), d(dstShapes(f, 18, h), true, 2);
        uniform(f, 18, h, {100, 90, 160})(s);
        ASSERT_EQ(callOn(f, s, d, 18, h), 0);
        // Plane 1 is enough: for this colour the block and pair forms agree on R 136 and B 22 and
        // differ only in G. The 18 x 16 image has 288 pixels, a multiple of 16, so no pixel is
        // left for the pair form.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 18; ++x) ASSERT_EQ(d.at(1, y, x), h == 14 && x >= 16 ? 96 : 95) << h << ": " << y << "," << x;
    }
}

// Random images over widths 1..130 and around 4, 8, 16, 32, 64 and 128 and
// their multiples (short form: widths 1..20 and around the block sizes) and
// heights 1..5: every byte is the form its position selects,
// odd columns and rows of 4:2:0 and the bytes around every plane untouched,
// and every fourth byte of RGB0 destinations 0.
TEST(YuvDecode, SweepMatchesTheFormOfEveryPosition) {
    for (const Decoder& f : decoders())
        for (int h : yuvtest::sweepHeights())
            for (int w : yuvtest::sweepWidths()) {
                // Sizes below the minimum are rejected by the function and are tested in
                // SmallSizesOf420.
                if (w < minSize(f) || h < minSize(f)) continue;
                // The seed depends only on the size, so a failing combination repeats with the
                // same image.
                runAndVerify(f, w, h, uint32_t(w * 5 + h));
                if (HasFailure()) return;
            }
}

// Whole images of 254 to 260 pixels, even and odd widths.
TEST(YuvDecode, WholeImagesAround256Pixels) {
    for (const Decoder& f : decoders()) {
        if (!f.whole) continue;
        for (auto [w, h] : yuvtest::wholeImagesAround256()) {
            runAndVerify(f, w, h, uint32_t(w + 3 * h));
            if (HasFailure()) return;
        }
    }
}

// 4:2:0 sizes: the BGR function rejects a width or height of 1; the others
// accept it, write nothing and return +35; 3 x 3 converts one block.
TEST(YuvDecode, SmallSizesOf420) {
    for (const Decoder& f : decoders()) {
        if (!is420(f)) continue;
        // For 1 x 4 and 4 x 1 one dimension halves to 0, so no block exists and the whole
        // destination must stay unchanged. For 3 x 3 one block is written and column 2 and row 2
        // stay; 5 x 3 has two blocks.
        for (auto [w, h] : {std::pair{1, 1}, {1, 4}, {4, 1}, {3, 3}, {2, 2}, {5, 3}}) {
            if (w < minSize(f) || h < minSize(f)) {
                // Nothing is recorded as expected here, so the verify below fails if the rejected
                // call wrote a byte.
                Planes s(srcShapes(f, w, h), f.whole, 1), d(dstShapes(f, w, h), f.whole, 2);
                EXPECT_EQ(callOn(f, s, d, w, h), vekStatusBadSize) << f.name << " " << w << "x" << h;
                EXPECT_EQ(d.verify(), "");
                continue;
            }
            runAndVerify(f, w, h, 11);
            if (HasFailure()) return;
        }
    }
}

// Negative steps walk upwards; a zero source step converts the first source
// row (row pair) into every destination row (pair).
TEST(YuvDecode, NegativeAndZeroSteps) {
    for (const Decoder& f : decoders()) {
        if (f.whole) continue;
        // Width 3 has an odd column and no full block of 16, 16 is exactly one such block, and 37
        // splits into 32, 4 and 1. Four rows make two row pairs for 4:2:0.
        for (int w : {3, 16, 37}) {
            const int h = 4;
            {
                // The images upside down: each plane passed at its last row with the step negated.
                Planes s(srcShapes(f, w, h), false, 1), d(dstShapes(f, w, h), false, 2);
                // The second set holds the same images the right way up for an ordinary call. Its
                // result, turned over, is what the call with negative steps must produce.
                Planes s2(srcShapes(f, w, h), false, 1), d2(dstShapes(f, w, h), false, 2);
                std::vector<const uint8_t*> sp;
                std::vector<uint8_t*> dp;
                std::vector<int32_t> ss;
                for (size_t p = 0; p < s.count(); ++p) {
                    const int ph = s.img[p]->height();
                    sp.push_back(s.img[p]->row(ph - 1));
                    ss.push_back(-s.step(p));
                    // Each plane is reversed over its own height, so luma rows and chroma rows of
                    // 4:2:0 keep belonging together after the flip.
                    for (int y = 0; y < ph; ++y) std::memcpy(s2.img[p]->row(y), s.img[p]->row(ph - 1 - y), size_t(s.img[p]->rowBytes()));
                }
                for (size_t p = 0; p < d.count(); ++p) {
                    const int ph = d.img[p]->height();
                    dp.push_back(d.img[p]->row(ph - 1));
                    // The destination's initial bytes are mirrored too. The last column of width 3
                    // is not written for 4:2:0, and the row comparison below covers it, so both
                    // images must start with the same bytes there.
                    for (int y = 0; y < ph; ++y) std::memcpy(d2.img[p]->row(y), d.img[p]->row(ph - 1 - y), size_t(d.img[p]->rowBytes()));
                }
                // Taken after the copies and before anything is expected or called, so the
                // mirrored contents become the state that verify compares with.
                s2.snapshot();
                d2.snapshot();
                ASSERT_EQ(f.call(sp.data(), ss.data(), dp.data(), -d.step(0), {w, h}), expectedStatus(f, w, h)) << f.name;
                expectDecoded(f, s2, d2, w, h);
                ASSERT_EQ(callOn(f, s2, d2, w, h), expectedStatus(f, w, h));
                EXPECT_EQ(d2.verify(), "") << f.name;
                for (size_t p = 0; p < d.count(); ++p) {
                    const int ph = d.img[p]->height();
                    // Row y of the flipped result pairs with row ph - 1 - y of the upright one.
                    // Equality carries the reference check over, since the upright result has just
                    // been verified against the forms.
                    for (int y = 0; y < ph; ++y)
                        ASSERT_EQ(0, std::memcmp(d.img[p]->row(y), d2.img[p]->row(ph - 1 - y), size_t(d.img[p]->rowBytes())))
                            << f.name << " w=" << w << " plane " << p << " row " << y;
                    EXPECT_EQ(d.img[p]->untouched(), "") << f.name;
                }
            }
            {
                // With a zero step no source row beyond the first is needed, or beyond the first
                // pair for 4:2:0, so the source is only that high while the destination keeps all
                // its rows.
                Planes s(srcShapes(f, w, is420(f) ? 2 : 1), false, 3), d(dstShapes(f, w, h), false, 4);
                // A zero luma step repeats luma row 0 in both rows of every pair.
                if (is420(f)) {
                    // The call reads luma row 0 for both rows of a pair, but expectDecoded reads
                    // rows 0 and 1. Making row 1 a copy of row 0 lets the same model describe the
                    // call.
                    std::memcpy(s.img[0]->row(1), s.img[0]->row(0), size_t(s.img[0]->rowBytes()));
                    s.snapshot();
                }
                // Every destination row, or row pair, is expected from source row, or pair, 0.
                expectDecoded(f, s, d, w, h, [](int) { return 0; });
                std::vector<uint8_t*> sp = s.ptrs(), dp = d.ptrs();
                std::vector<const uint8_t*> sc(sp.begin(), sp.end());
                const std::vector<int32_t> ss(s.count(), 0);
                ASSERT_EQ(f.call(sc.data(), ss.data(), dp.data(), d.step(0), {w, h}), expectedStatus(f, w, h));
                EXPECT_EQ(d.verify(), "") << f.name << " zero source step, w=" << w;
            }
        }
    }
}

// Rows ending at an inaccessible page: nothing is read or written past a row.
TEST(YuvDecode, NoAccessPastTheRows) {
    for (const Decoder& f : decoders())
        for (int w : {1, 2, 3, 7, 8, 15, 16, 17, 33}) {
            const int h = 2;
            if (w < minSize(f)) continue;
            // Owns the buffers until the call has returned; the vectors below hold only raw
            // pointers into them.
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            const auto make = [&](const PlaneShape& sh) {
                // The buffer has exactly the bytes of the plane and the steps equal the row
                // widths, so the last row ends where the buffer ends.
                const size_t n = size_t(sh.rowBytes * sh.rows);
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(n));
                vektest::fillRandom(bufs.back()->data(), n, 3);
                return bufs.back()->data();
            };
            std::vector<const uint8_t*> s;
            std::vector<uint8_t*> d;
            std::vector<int32_t> ss;
            const auto ssh = srcShapes(f, w, h), dsh = dstShapes(f, w, h);
            for (const auto& sh : ssh) {
                s.push_back(make(sh));
                ss.push_back(int32_t(sh.rowBytes));
            }
            for (const auto& sh : dsh) d.push_back(make(sh));
            // Only the status is compared. An access beyond the buffer shows as a memory fault,
            // and the output values are covered by the sweep.
            EXPECT_EQ(f.call(s.data(), ss.data(), d.data(), int32_t(dsh[0].rowBytes), {w, h}), expectedStatus(f, w, h))
                << f.name << " w=" << w;
        }
}

// Rows more than 2^31 bytes apart are addressed in 64 bits.
TEST(YuvDecode, RowOffsetsBeyondTwoGigabytes) {
    // The step itself fits in 32 bits, but row 2 starts at 2147491840 bytes and row 3 at
    // 3221237760, both above 2147483647, so an offset computed in 32 bits would overflow.
    const int64_t step = (int64_t(1) << 30) + 4096;
    const int w = 40, h = 4;
    for (const Decoder& f : decoders()) {
        if (f.whole) continue;
        vektest::SparseBuffer mem(size_t(step) * (h - 1) + 4096);
        ASSERT_TRUE(mem.ok());
        // Only the first 4096 bytes of each row are requested, so the test needs little real
        // memory although the buffer spans about 3 GB.
        for (int y = 0; y < h; ++y) mem.ensure(size_t(y * step), 4096);
        Planes s(srcShapes(f, w, h), false, 7), d(dstShapes(f, w, h), false, 8);
        std::vector<const uint8_t*> sp;
        std::vector<uint8_t*> dp;
        // All planes share the same rows and lie side by side, 256 bytes apart. The widest row is
        // 4 * 40 = 160 bytes, so they do not overlap, and even six planes end well inside the 4096
        // bytes. Starting at 1 also makes the row addresses odd.
        int64_t col = 1;
        for (size_t p = 0; p < s.count(); ++p, col += 256) {
            for (int y = 0; y < s.img[p]->height(); ++y)
                std::memcpy(mem.data() + y * step + col, s.img[p]->row(y), size_t(s.img[p]->rowBytes()));
            sp.push_back(mem.data() + col);
        }
        for (size_t p = 0; p < d.count(); ++p, col += 256) dp.push_back(mem.data() + col);
        const std::vector<int32_t> ss(s.count(), int32_t(step));
        ASSERT_EQ(f.call(sp.data(), ss.data(), dp.data(), int32_t(step), {w, h}), expectedStatus(f, w, h)) << f.name;
        // The same source is converted at ordinary steps to give the comparison image. Width and
        // height are even, so every destination byte is written and the differing initial contents
        // do not matter.
        ASSERT_EQ(callOn(f, s, d, w, h), expectedStatus(f, w, h));
        for (size_t p = 0; p < d.count(); ++p)
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(0, std::memcmp(dp[p] + y * step, d.img[p]->row(y), size_t(d.img[p]->rowBytes())))
                    << f.name << " plane " << p << " row " << y;
    }
}

// Every argument check, in order; a failing call writes nothing.
TEST(YuvDecode, ArgumentChecksInOrder) {
    const int w = 4, h = 2;
    for (const Decoder& f : decoders()) {
        Planes s(srcShapes(f, w, h), f.whole, 1), d(dstShapes(f, w, h), f.whole, 2);
        std::vector<uint8_t*> sp0 = s.ptrs();
        const std::vector<const uint8_t*> sp(sp0.begin(), sp0.end());
        const std::vector<uint8_t*> dp = d.ptrs();
        const std::vector<int32_t> ss = s.steps();
        const int32_t dStep = d.step(0);
        // Tells arrays of planes from single image pointers. The two kinds check null and size in
        // a different order, so the cases below depend on it.
        const bool srcPlanes = f.src != DSrc::C2, dstPlanes = f.dst == DDst::P3;
        // The defaults describe a valid 4 x 2 call, and a case names only what it breaks.
        // Designated initializers must follow the order of these members.
        struct Arg {
            bool nullSrc = false, nullDst = false, nullSteps = false;
            int srcPlane = -1, dstPlane = -1;
            vekiRoiSize roi{w, h};
        };
        const auto call = [&](Arg a) {
            // Returns a closure to be run later. It copies the pointers, steps and case, and each
            // run nulls planes in its own vectors, so one case cannot affect the next.
            return [=, &f]() {
                std::vector<const uint8_t*> s2 = sp;
                std::vector<uint8_t*> d2 = dp;
                if (a.srcPlane >= 0) s2[size_t(a.srcPlane)] = nullptr;
                if (a.dstPlane >= 0) d2[size_t(a.dstPlane)] = nullptr;
                return f.call(a.nullSrc ? nullptr : s2.data(), a.nullSteps ? nullptr : ss.data(),
                              a.nullDst ? nullptr : d2.data(), dStep, a.roi);
            };
        };
        const int m = minSize(f);
        // Where a case breaks two arguments with different codes, the status shows which check
        // came first: a null array with a 0 x 0 size must give -8, so the pointer test precedes
        // the size test.
        std::vector<vektest::CheckCase> cases = {
            {"null source before null destination", -8, call({.nullSrc = true, .nullDst = true, .roi = {0, 0}})},
            {"null destination before bad size", -8, call({.nullDst = true, .roi = {0, 0}})},
            {"width below the minimum", -6, call({.roi = {m - 1, h}})},
            {"negative width", -6, call({.roi = {-2, h}})},
            {"height below the minimum", -6, call({.roi = {w, m - 1}})},
            {"negative height", -6, call({.roi = {w, -3}})},
        };
        if (!srcPlanes) cases.push_back({"null source image before bad size", -8, call({.srcPlane = 0, .roi = {0, 0}})});
        if (!dstPlanes) cases.push_back({"null destination image before bad size", -8, call({.dstPlane = 0, .roi = {0, 0}})});
        // A null plane inside a valid array ranks below the size, the reverse of a null array:
        // with width or height 0 the result is -6, and -8 appears only once the size is valid.
        for (int p = 0; srcPlanes && p < 3; ++p) {
            cases.push_back({"null source plane " + std::to_string(p) + " with width 0", -6, call({.srcPlane = p, .roi = {0, h}})});
            cases.push_back({"null source plane " + std::to_string(p) + " with height 0", -6, call({.srcPlane = p, .roi = {w, 0}})});
            cases.push_back({"null source plane " + std::to_string(p), -8, call({.srcPlane = p})});
        }
        for (int p = 0; dstPlanes && p < 3; ++p) {
            cases.push_back({"null destination plane " + std::to_string(p) + " with width 0", -6, call({.dstPlane = p, .roi = {0, h}})});
            cases.push_back({"null destination plane " + std::to_string(p), -8, call({.dstPlane = p})});
        }
        // Only planar sources with steps take a step array. The packed source passes its step by
        // value and whole-image functions have none.
        if (srcPlanes && !f.whole) {
            cases.push_back({"null step array with width 0", -6, call({.nullSteps = true, .roi = {0, h}})});
            cases.push_back({"null source plane before null step array", -8, call({.nullSteps = true, .srcPlane = 1})});
            if (dstPlanes) cases.push_back({"null destination plane before null step array", -8, call({.nullSteps = true, .dstPlane = 2})});
            cases.push_back({"null step array", -8, call({.nullSteps = true})});
        }
        SCOPED_TRACE(f.name);
        vektest::runChecks(cases);
        // This must come before the valid calls below, which do write to the same destination.
        EXPECT_EQ(d.verify(), "") << "a failing call wrote";
        std::vector<vektest::CheckCase> ok = {{"valid call", 0, call({})}};
        // The planes are larger than 1 x 1, so they serve this size as well. The 4:2:0 functions
        // that accept it return the rounding status 35, while 4:2:2 converts the single pixel and
        // returns 0.
        if (is420(f) && m == 1) ok.push_back({"1 x 1", 35, call({.roi = {1, 1}})});
        if (!is420(f)) ok.push_back({"1 x 1", 0, call({.roi = {1, 1}})});
        vektest::runChecks(ok);
    }
}

}  // namespace
