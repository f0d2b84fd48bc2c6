// RGB and BGR to analog YUV 4:2:0 and 4:2:2.
//
// Each exported function is described once in a table; the tests run over the
// table and hold every output byte to the reference form that its block, its
// column, the buffers' alignment or its place in a whole image selects.

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "subsampled/yuv_forms.h"
#include "subsampled/yuv_kernels.h"
#include "vekdx.h"
#include "yuv_harness.h"
#include "yuv_reference.h"

namespace {

using namespace yuvref;
using yuvtest::Planes;
using yuvtest::PlaneShape;

// ---- The functions under test ---------------------------------------------------------

enum class ESrc { AC4, C3, P3 };
// P420 halves the chroma in both directions, P422 halves its width only, and each writes three
// planes. C2 is one plane of two bytes a pixel: Y at the even bytes, U at byte 4j + 1 and V at
// byte 4j + 3 of a row.
enum class EDst { P420, P422, C2 };

using Call = std::function<int(const uint8_t* const* s, int32_t sStep, uint8_t* const* d, const int32_t* dSteps,
                               vekiRoiSize roi)>;

// The call signature is the widest one: arrays of plane pointers on both sides, one source step
// and an array of destination steps. The lambda of each entry passes on just what its function
// takes, so the tests can drive all of them through the same code.
struct Enc {
    const char* name;
    ESrc src;
    EDst dst;
    bool whole;  // gapless whole images, no steps
    Call call;
};

// A null array yields a null image pointer instead of being dereferenced. The argument tests can
// therefore pass a null array to a single-image function, and it arrives there as a null image.
template <class T>
T first(T* p) {
    return p ? *p : nullptr;
}

// The table is a function-local static, so references to its entries stay valid for the whole run.
// byName and uniform depend on that, because they hand out or capture such references.
const std::vector<Enc>& encoders() {
    static const std::vector<Enc> fns = {
        {"vekiBGRToYUV420_8u_AC4P3R", ESrc::AC4, EDst::P420, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) { return vekiBGRToYUV420_8u_AC4P3R(first(s), ss, d, ds, r); }},
        {"vekiRGBToYUV420_8u_C3P3R", ESrc::C3, EDst::P420, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) { return vekiRGBToYUV420_8u_C3P3R(first(s), ss, d, ds, r); }},
        {"vekiRGBToYUV420_8u_C3P3", ESrc::C3, EDst::P420, true,
         [](auto s, int32_t, auto d, auto, vekiRoiSize r) { return vekiRGBToYUV420_8u_C3P3(first(s), d, r); }},
        {"vekiRGBToYUV420_8u_P3R", ESrc::P3, EDst::P420, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) { return vekiRGBToYUV420_8u_P3R(s, ss, d, ds, r); }},
        {"vekiRGBToYUV420_8u_P3", ESrc::P3, EDst::P420, true,
         [](auto s, int32_t, auto d, auto, vekiRoiSize r) { return vekiRGBToYUV420_8u_P3(s, d, r); }},
        {"vekiRGBToYUV422_8u_C3C2R", ESrc::C3, EDst::C2, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) {
             // The packed function takes one step by value, so it is read from the array here. A
             // null array gives step 0 rather than a read through a null pointer.
             return vekiRGBToYUV422_8u_C3C2R(first(s), ss, first(d), ds ? ds[0] : 0, r);
         }},
        {"vekiRGBToYUV422_8u_C3P3R", ESrc::C3, EDst::P422, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) { return vekiRGBToYUV422_8u_C3P3R(first(s), ss, d, ds, r); }},
        {"vekiRGBToYUV422_8u_C3P3", ESrc::C3, EDst::P422, true,
         [](auto s, int32_t, auto d, auto, vekiRoiSize r) { return vekiRGBToYUV422_8u_C3P3(first(s), d, r); }},
        {"vekiRGBToYUV422_8u_P3R", ESrc::P3, EDst::P422, false,
         [](auto s, int32_t ss, auto d, auto ds, vekiRoiSize r) { return vekiRGBToYUV422_8u_P3R(s, ss, d, ds, r); }},
        {"vekiRGBToYUV422_8u_P3", ESrc::P3, EDst::P422, true,
         [](auto s, int32_t, auto d, auto, vekiRoiSize r) { return vekiRGBToYUV422_8u_P3(s, d, r); }},
    };
    return fns;
}

// For planar sources this is the size within one plane, not the sum over the three.
int bytesPerPixel(ESrc s) { return s == ESrc::AC4 ? 4 : s == ESrc::C3 ? 3 : 1; }

// A shape is the number of bytes in a row and the number of rows. The product is formed in 64
// bits; a C3 row of width 20 is 60 bytes, while a P3 source has three planes of 20.
std::vector<PlaneShape> srcShapes(const Enc& f, int w, int h) {
    if (f.src == ESrc::P3) return {{w, h}, {w, h}, {w, h}};
    return {{int64_t(w) * bytesPerPixel(f.src), h}};
}
// The rounding differs by format. At width 5 a 4:2:0 chroma row has 2 samples, since the odd
// column gets none, but a 4:2:2 row has 3, since the last pixel gets its own. Packed rows are 10
// bytes there, which leaves room for Y and U of the last pixel and no V.
std::vector<PlaneShape> dstShapes(const Enc& f, int w, int h) {
    switch (f.dst) {
    case EDst::P420: return {{w, h}, {w / 2, h / 2}, {w / 2, h / 2}};
    case EDst::P422: return {{w, h}, {(w + 1) / 2, h}, {(w + 1) / 2, h}};
    case EDst::C2: return {{2 * int64_t(w), h}};
    }
    return {};
}

// R, G, B of source pixel (x, y).
Px rgbAt(const Enc& f, Planes& s, int64_t x, int y) {
    switch (f.src) {
    // The bytes lie in B, G, R order and are swapped here, so the reference code sees R in a, G in
    // b and B in c for all sources. Byte 4x + 3 is not read.
    case ESrc::AC4: return {s.at(0, y, 4 * x + 2), s.at(0, y, 4 * x + 1), s.at(0, y, 4 * x)};
    case ESrc::C3: return {s.at(0, y, 3 * x), s.at(0, y, 3 * x + 1), s.at(0, y, 3 * x + 2)};
    case ESrc::P3: return {s.at(0, y, x), s.at(1, y, x), s.at(2, y, x)};
    }
    return {};
}

// True when the interleaved-RGB kernels take their aligned form: every
// address and step a multiple of 16.
bool multiplesOf16(std::initializer_list<const void*> p, std::initializer_list<int64_t> s) {
    for (const void* q : p)
        if (reinterpret_cast<uintptr_t>(q) % 16) return false;
    // Negative steps work as well, because the remainder of -32 by 16 is 0. A step of 33 leaves 1
    // and selects the unaligned form.
    for (int64_t t : s)
        if (t % 16) return false;
    return true;
}

// Whether a call on these planes selects the aligned C3 kernel.
bool alignedCall(const Enc& f, Planes& s, Planes& d, int w, int h) {
    // Only interleaved RGB going to planes has two kernels to tell apart. For the other entries
    // the flag stays false, and the form selectors do not look at it.
    if (f.src != ESrc::C3 || f.dst == EDst::C2) return false;
    if (!f.whole) return multiplesOf16({s.ptr(0), d.ptr(0), d.ptr(1), d.ptr(2)}, {s.step(0), d.step(0), d.step(1), d.step(2)});
    // A flat image is handled as one long row in the unaligned forms, whatever its addresses are,
    // so this test must come before the address test.
    if (f.dst == EDst::P422 && flatImage(w, h)) return false;
    // Without step arguments the steps follow from the width. In 4:2:0 at width 16 they are 48,
    // 16, 8 and 8, and the 8 rules out the aligned kernel; at width 32 they are 96, 32, 16 and 16,
    // and the addresses decide.
    const int64_t c = f.dst == EDst::P420 ? w / 2 : (w + 1) / 2;
    return multiplesOf16({s.ptr(0), d.ptr(0), d.ptr(1), d.ptr(2)}, {3 * int64_t(w), w, c, c});
}

// The forms of a 4:2:2 row kernel: block part, pairs, last pixel.
struct RowForms {
    // The block form covers the pixels below the last multiple of 16, the pair form covers the
    // whole pairs after them, and the odd form covers the last pixel of an odd width.
    Pair422 block, pair;
    Odd422 odd;
};
// The destination is tested first because the packed function also has a C3 source and would
// otherwise get the planar forms. Example: an unaligned C3 row of width 21 going to planes uses
// Q15Truncated in columns 0..15, Q16Ceiling in 16..19 and PlanarFromC3 in column 20.
RowForms rowForms(const Enc& f, bool aligned) {
    if (f.dst == EDst::C2) return {Pair422::Q15Rounded, Pair422::Q16Rounded, Odd422::Packed};
    if (f.src == ESrc::P3) return {Pair422::Planar, Pair422::Q16Ceiling, Odd422::PlanarFromP3};
    if (aligned) return {Pair422::Q14Rounded, Pair422::Q15Truncated, Odd422::PlanarFromC3};
    return {Pair422::Q15Truncated, Pair422::Q16Ceiling, Odd422::PlanarFromC3};
}

// The form of 4:2:0 block j of a row pair of width w.
Block420 blockForm(const Enc& f, int j, int w, bool aligned) {
    const int n = w / 2;
    switch (f.src) {
    // j counts blocks of two columns, so the limit in pixels is halved. At width 20 blocks 0..7
    // are Q15Truncated and blocks 8 and 9 are Q16.
    case ESrc::AC4: return j < (w & ~15) / 2 ? Block420::Q15Truncated : Block420::Q16;
    case ESrc::C3:
        // This kernel advances four blocks, or eight columns, at a time. Width 22 has 11 blocks:
        // 0..7 are rounded and 8..10 truncated. Width 6 has 3 blocks, all of them truncated, and
        // there the alignment decides the form.
        if (j < n / 4 * 4) return Block420::Q14Rounded;
        return aligned ? Block420::Q14TruncatedAligned : Block420::Q14TruncatedUnaligned;
    case ESrc::P3: return Block420::Q16;
    }
    return Block420::Q16;
}

// Records in d what a call on s must write, with source row srcRow(y) feeding
// destination row y.
void expectEncoded(const Enc& f, Planes& s, Planes& d, int w, int h, bool aligned,
                   const std::function<int(int)>& srcRow = [](int y) { return y; }) {
    if (f.dst == EDst::P420) {
        // Halving both limits drops an odd last row and column. No value is recorded for them, so
        // the later verification expects their old bytes.
        for (int i = 0; i < h / 2; ++i)
            for (int j = 0; j < w / 2; ++j) {
                // The four pixels are ordered top left, top right, bottom left, bottom right.
                // block420 returns its Y values in the same order.
                int r[4], g[4], b[4];
                for (int k = 0; k < 4; ++k) {
                    // Bit 0 of k selects the column and k / 2 the row: k = 3 of block i = 1, j = 2
                    // is column 5, row 3. The row mapping applies to the source only, so a
                    // repeated source row still feeds distinct destination rows.
                    const Px p = rgbAt(f, s, 2 * j + (k & 1), srcRow(2 * i + k / 2));
                    r[k] = p.a, g[k] = p.b, b[k] = p.c;
                }
                const BlockOut o = block420(blockForm(f, j, w, aligned), r, g, b);
                for (int k = 0; k < 4; ++k) d.expect(0, 2 * i + k / 2, 2 * j + (k & 1), o.y[k]);
                d.expect(1, i, j, o.u);
                d.expect(2, i, j, o.v);
            }
        return;
    }
    const RowForms forms = rowForms(f, aligned);
    // One kernel row of n pixels; pixel i and chroma sample j located by the callbacks.
    const auto row = [&](int64_t n, auto pix, auto putY, auto putU, auto putV) {
        // The limit is in pairs. A row of 20 has 8 block pairs and 2 others; a flat row of 260 has
        // 128 block pairs and 2 others.
        const int64_t blockPairs = (n & ~int64_t(15)) / 2;
        for (int64_t j = 0; j < n / 2; ++j) {
            int r[2], g[2], b[2];
            for (int k = 0; k < 2; ++k) {
                const Px p = pix(2 * j + k);
                r[k] = p.a, g[k] = p.b, b[k] = p.c;
            }
            // Both pixels of a pair go through one form, since the block part ends at a multiple
            // of 16 and cannot split a pair.
            const PairOut o = pair422(j < blockPairs ? forms.block : forms.pair, r, g, b);
            putY(2 * j, o.y[0]);
            putY(2 * j + 1, o.y[1]);
            putU(j, o.u);
            putV(j, o.v);
        }
        // An odd row has one pixel without a partner, and its chroma goes to sample n / 2, one
        // past the samples of the pairs. At n = 5 that is sample 2.
        if (n & 1) {
            const Px p = pix(n - 1);
            const Px o = odd422(forms.odd, p.a, p.b, p.c);
            putY(n - 1, o.a);
            putU(n / 2, o.b);
            // A negative V means that the form has none. In a packed row of 5 pixels that V would
            // be byte 11, outside the 10 bytes of the row, so it must not be recorded.
            if (o.c >= 0) putV(n / 2, o.c);
        }
    };
    // 4:2:0 has returned by now, so this concerns the whole-image 4:2:2 functions. Row boundaries
    // stop mattering to the choice of form: the block part runs through all rows up to the last
    // multiple of 16 of the total pixel count.
    if (f.whole && flatImage(w, h)) {
        // The division is exact because a flat image has an even width. Chroma sample j of the
        // long row therefore maps back to a row and column by plain division.
        const int cw = w / 2;
        row(
            int64_t(w) * h, [&](int64_t i) { return rgbAt(f, s, i % w, int(i / w)); },
            [&](int64_t i, int v) { d.expect(0, int(i / w), i % w, v); },
            [&](int64_t j, int v) { d.expect(1, int(j / cw), j % cw, v); },
            [&](int64_t j, int v) { d.expect(2, int(j / cw), j % cw, v); });
        return;
    }
    // Here each row starts a new block part, so the forms repeat at the same columns in all rows.
    for (int y = 0; y < h; ++y) {
        const auto pix = [&](int64_t i) { return rgbAt(f, s, i, srcRow(y)); };
        if (f.dst == EDst::C2)
            row(
                w, pix, [&](int64_t i, int v) { d.expect(0, y, 2 * i, v); },
                [&](int64_t j, int v) { d.expect(0, y, 4 * j + 1, v); },
                [&](int64_t j, int v) { d.expect(0, y, 4 * j + 3, v); });
        else
            row(
                w, pix, [&](int64_t i, int v) { d.expect(0, y, i, v); }, [&](int64_t j, int v) { d.expect(1, y, j, v); },
                [&](int64_t j, int v) { d.expect(2, y, j, v); });
    }
}

// The OR has bit 0 set when either size is odd. Only 4:2:0 drops pixels then; 4:2:2 converts the
// lone last pixel and reports plain success.
int expectedStatus(const Enc& f, int w, int h) {
    return f.dst == EDst::P420 && ((w | h) & 1) ? vekStatusSizeRounded : vekStatusOk;
}

// A source has one step for all its planes, so the step of plane 0 is passed. Whole-image entries
// receive steps too, but their lambdas discard them, so the planes given to them must be gapless.
int callOn(const Enc& f, Planes& s, Planes& d, int w, int h) {
    std::vector<uint8_t*> sp = s.ptrs(), dp = d.ptrs();
    std::vector<const uint8_t*> sc(sp.begin(), sp.end());
    const std::vector<int32_t> ds = d.steps();
    return f.call(sc.data(), s.step(0), dp.data(), ds.data(), {w, h});
}

// Converts a w x h image of f with random (or given) content and checks every byte.
void runAndVerify(const Enc& f, int w, int h, uint32_t seed, const std::function<void(Planes&)>& fill = {}) {
    Planes s(srcShapes(f, w, h), f.whole, seed), d(dstShapes(f, w, h), f.whole, seed + 100);
    if (fill) {
        fill(s);
        // The snapshot is taken again after the fill. Otherwise the source check at the end would
        // compare with the random bytes from before it.
        s.snapshot();
    }
    const bool aligned = alignedCall(f, s, d, w, h);
    // The expected bytes are worked out before the call, so they come from the source as it was
    // even if the call were to write into it.
    expectEncoded(f, s, d, w, h, aligned);
    // A failed ASSERT leaves this function only, not the test that called it. Tests that loop over
    // sizes check HasFailure after it for that reason.
    ASSERT_EQ(callOn(f, s, d, w, h), expectedStatus(f, w, h)) << f.name << " " << w << "x" << h;
    EXPECT_EQ(d.verify(), "") << f.name << " " << w << "x" << h << (aligned ? " aligned" : "");
    EXPECT_EQ(s.verify(), "") << f.name << " source written";
}

const Enc& byName(const std::string& n) {
    for (const Enc& f : encoders())
        if (n == f.name) return f;
    // A misspelt name ends the test with an exception instead of silently testing nothing.
    throw std::runtime_error("no such function");
}

// Fills every source pixel with one colour.
std::function<void(Planes&)> uniform(const Enc& f, int w, int h, Px c) {
    // Size and colour are copied into the returned function but f is held by reference, so f must
    // outlive it. Entries of encoders() do.
    return [=, &f](Planes& s) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (f.src == ESrc::P3) {
                    s.at(0, y, x) = uint8_t(c.a), s.at(1, y, x) = uint8_t(c.b), s.at(2, y, x) = uint8_t(c.c);
                } else {
                    const int bpp = bytesPerPixel(f.src);
                    const bool bgr = f.src == ESrc::AC4;
                    // Red and blue change places for a BGRA source, while green is byte 1 in both
                    // orders. The fourth byte keeps whatever it held.
                    s.at(0, y, bpp * x + (bgr ? 2 : 0)) = uint8_t(c.a);
                    s.at(0, y, bpp * x + 1) = uint8_t(c.b);
                    s.at(0, y, bpp * x + (bgr ? 0 : 2)) = uint8_t(c.c);
                }
            }
    };
}

// ---- Forms ---------------------------------------------------------------------------------

// The reference forms and the library's forms both give the values the
// definitions state for white, black, gray and the primaries.
TEST(YuvEncodeForms, KnownValues) {
    struct BlockCase {
        Px rgb;
        Block420 form;
        Px yuv;
    };
    const Px white{255, 255, 255}, gray{128, 128, 128}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const Block420 all420[] = {Block420::Q16, Block420::Q15Truncated, Block420::Q14Rounded,
                               Block420::Q14TruncatedAligned, Block420::Q14TruncatedUnaligned};
    // The table pins down where the forms part. White has Y 255 in most rows but 254 in
    // Q15Truncated, and (0, 34, 53) has Y 25 or 26 depending on the alignment variant. Such
    // one-step differences are what lets the image tests notice a wrong form.
    std::vector<BlockCase> blocks = {
        {white, Block420::Q16, {255, 128, 128}},         {white, Block420::Q14Rounded, {255, 128, 128}},
        {white, Block420::Q14TruncatedAligned, {255, 128, 128}}, {white, Block420::Q15Truncated, {254, 128, 128}},
        {gray, Block420::Q16, {128, 128, 128}},          {gray, Block420::Q14TruncatedAligned, {128, 128, 128}},
        {gray, Block420::Q14Rounded, {128, 128, 127}},   {gray, Block420::Q15Truncated, {127, 128, 128}},
        {{0, 34, 53}, Block420::Q14TruncatedAligned, {25, 141, 105}},
        {{0, 34, 53}, Block420::Q14TruncatedUnaligned, {26, 141, 105}},
    };
    // The primaries agree in all five forms. For red the formula gives V = 128 + 0.877 * (255 -
    // 76.245), about 284.8, which saturates to 255; for green V comes to about -3.3 and saturates
    // to 0.
    for (Block420 f : all420) {
        blocks.push_back({red, f, {76, 90, 255}});
        blocks.push_back({green, f, {149, 54, 0}});
        blocks.push_back({blue, f, {29, 239, 102}});
    }
    for (const auto& c : blocks) {
        // Four copies of one colour make the block's mean equal the pixel, so Y, U and V can all
        // be stated for that single colour.
        const int r[4] = {c.rgb.a, c.rgb.a, c.rgb.a, c.rgb.a}, g[4] = {c.rgb.b, c.rgb.b, c.rgb.b, c.rgb.b},
                  b[4] = {c.rgb.c, c.rgb.c, c.rgb.c, c.rgb.c};
        const BlockOut o = block420(c.form, r, g, b);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(o.y[k], c.yuv.a) << name(c.form) << " of " << c.rgb;
        EXPECT_EQ((Px{o.y[0], o.u, o.v}), c.yuv) << name(c.form) << " of " << c.rgb;
    }

    struct PairCase {
        Px rgb;
        Pair422 form;
        Px yuv;
    };
    const Pair422 all422[] = {Pair422::Q15Rounded, Pair422::Q15Truncated, Pair422::Q14Rounded,
                              Pair422::Planar,     Pair422::Q16Rounded,   Pair422::Q16Ceiling};
    std::vector<PairCase> pairs;
    // The expected values are written as a common value plus the forms that depart from it by one.
    for (Pair422 f : all422) {
        pairs.push_back({white, f, {f == Pair422::Q15Truncated ? 254 : 255, 128, 128}});
        // Black has no colour difference, yet Q15Rounded gives 127 for U and V where the other
        // forms give 128. The packed kernel's block part shows this in the image tests.
        pairs.push_back({{0, 0, 0}, f, {0, f == Pair422::Q15Rounded ? 127 : 128, f == Pair422::Q15Rounded ? 127 : 128}});
        // Green has Y = 0.587 * 255 = 149.685. The three forms named here give 150 and the others
        // 149.
        const bool g150 = f == Pair422::Q15Rounded || f == Pair422::Planar || f == Pair422::Q16Rounded;
        pairs.push_back({green, f, {g150 ? 150 : 149, 54, 0}});
        pairs.push_back({blue, f, {29, f == Pair422::Q15Rounded ? 238 : 239, 102}});
        const bool y127 = f == Pair422::Q15Truncated || f == Pair422::Planar;
        pairs.push_back({gray, f, {y127 ? 127 : 128, 128, f == Pair422::Q14Rounded ? 127 : 128}});
    }
    for (const auto& c : pairs) {
        const int r[2] = {c.rgb.a, c.rgb.a}, g[2] = {c.rgb.b, c.rgb.b}, b[2] = {c.rgb.c, c.rgb.c};
        const PairOut o = pair422(c.form, r, g, b);
        // Both pixels have the same colour, so their Y values must agree. After this check y[0]
        // can stand for both in the comparison with the table.
        EXPECT_EQ(o.y[1], o.y[0]);
        EXPECT_EQ((Px{o.y[0], o.u, o.v}), c.yuv) << name(c.form) << " of " << c.rgb;
    }
    // A lone white last pixel: U = V = 127 from planes, 128 from interleaved RGB.
    EXPECT_EQ(odd422(Odd422::PlanarFromP3, 255, 255, 255), (Px{255, 127, 127}));
    EXPECT_EQ(odd422(Odd422::PlanarFromC3, 255, 255, 255), (Px{255, 128, 128}));
    // The packed form of a last pixel has no V, which the reference marks with -1.
    EXPECT_EQ(odd422(Odd422::Packed, 255, 255, 255), (Px{255, 128, -1}));
}

// The library's per-pixel forms equal the reference forms on random blocks
// and pairs and on every uniform gray.
TEST(YuvEncodeForms, LibraryFormsMatchTheReference) {
    namespace ys = vek::yuvsub;
    // The fixed seed makes the sequence the same on each run, so a failing block can be
    // reproduced.
    std::mt19937 rng(5);
    const int n = vektest::fullSweeps() ? 200000 : 20000;
    for (int t = 0; t < n + 256; ++t) {
        int r[4], g[4], b[4];
        for (int k = 0; k < 4; ++k) {
            // The first 256 rounds are the grays 0..255, and the random blocks follow. This is why
            // the loop runs n + 256 times.
            if (t < 256) {
                r[k] = g[k] = b[k] = t;
            } else {
                r[k] = int(rng() & 255), g[k] = int(rng() & 255), b[k] = int(rng() & 255);
            }
        }
        const ys::Block blk{{r[0], r[1], r[2], r[3]}, {g[0], g[1], g[2], g[3]}, {b[0], b[1], b[2], b[3]}};
        // An ASSERT inside this lambda ends the lambda only, so the remaining forms are still
        // compared and a report can list several forms for one block.
        const auto same4 = [&](ys::BlockYuv got, Block420 f) {
            const BlockOut w = block420(f, r, g, b);
            for (int k = 0; k < 4; ++k) ASSERT_EQ(got.y[k], w.y[k]) << name(f);
            ASSERT_EQ(got.u, w.u) << name(f);
            ASSERT_EQ(got.v, w.v) << name(f);
        };
        same4(ys::blockQ16(blk), Block420::Q16);
        same4(ys::blockQ15Truncated(blk), Block420::Q15Truncated);
        same4(ys::blockQ14Rounded(blk), Block420::Q14Rounded);
        // One library function serves both truncated forms, and its second argument tells them
        // apart: 0 is the aligned one and 2 the unaligned one.
        same4(ys::blockQ14Truncated(blk, 0), Block420::Q14TruncatedAligned);
        same4(ys::blockQ14Truncated(blk, 2), Block420::Q14TruncatedUnaligned);

        // The pair and last-pixel checks reuse the first two values and the first value of the
        // same random block.
        const ys::Pair pr{{r[0], r[1]}, {g[0], g[1]}, {b[0], b[1]}};
        const auto same2 = [&](ys::PairYuv got, Pair422 f) {
            const PairOut w = pair422(f, r, g, b);
            // The zeros only fill the third place of Px. Comparing two triples checks both values
            // at once and shows both when they differ.
            ASSERT_EQ((Px{got.y[0], got.y[1], 0}), (Px{w.y[0], w.y[1], 0})) << name(f);
            ASSERT_EQ((Px{got.u, got.v, 0}), (Px{w.u, w.v, 0})) << name(f);
        };
        same2(ys::pairQ15Rounded(pr), Pair422::Q15Rounded);
        same2(ys::pairQ15Truncated(pr), Pair422::Q15Truncated);
        same2(ys::pairQ14Rounded(pr), Pair422::Q14Rounded);
        same2(ys::pairPlanar(pr), Pair422::Planar);
        same2(ys::pairQ16Rounded(pr), Pair422::Q16Rounded);
        same2(ys::pairQ16Ceiling(pr), Pair422::Q16Ceiling);

        const auto o1 = ys::oddPacked(r[0], g[0], b[0]);
        ASSERT_EQ((Px{o1.y, o1.u, -1}), odd422(Odd422::Packed, r[0], g[0], b[0]));
        const auto o2 = ys::oddPlanarFromC3(r[0], g[0], b[0]);
        ASSERT_EQ((Px{o2.y, o2.u, o2.v}), odd422(Odd422::PlanarFromC3, r[0], g[0], b[0]));
        const auto o3 = ys::oddPlanarFromP3(r[0], g[0], b[0]);
        ASSERT_EQ((Px{o3.y, o3.u, o3.v}), odd422(Odd422::PlanarFromP3, r[0], g[0], b[0]));
    }
}

// Every form stays within 2 of the analog YUV formulas on the block's (or
// pair's) mean, clamped to 0..255 and rounded; U never leaves 16..239
// unsaturated.
TEST(YuvEncodeForms, WithinTwoOfTheFloatFormulas) {
    std::mt19937 rng(9);
    // The weights add up to 1, so a gray pixel has Y equal to its own value and both colour
    // differences are 0.
    const auto fy = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
    const auto near = [](int got, double want, const char* what, const char* form) {
        // The wanted value is clamped before the comparison. Without that, pure red, whose V is
        // about 284.8 by the formula, would fail against the saturated 255.
        const long c = std::lround(std::clamp(want, 0.0, 255.0));
        EXPECT_LE(std::abs(got - c), 2) << what << " " << form << " want " << want << " got " << got;
        // The result is returned as well as recorded, so that callers can stop after the first bad
        // block instead of reporting thousands.
        return std::abs(got - c) <= 2;
    };
    for (int t = 0; t < 20000; ++t) {
        int r[4], g[4], b[4];
        double mr = 0, mg = 0, mb = 0;
        for (int k = 0; k < 4; ++k) {
            r[k] = int(rng() & 255), g[k] = int(rng() & 255), b[k] = int(rng() & 255);
            // Dividing each term by 4 builds the mean directly. The U and V limits refer to this
            // mean, while Y is compared pixel by pixel.
            mr += r[k] / 4.0, mg += g[k] / 4.0, mb += b[k] / 4.0;
        }
        const double my = fy(mr, mg, mb);
        for (Block420 f : {Block420::Q16, Block420::Q15Truncated, Block420::Q14Rounded, Block420::Q14TruncatedAligned,
                           Block420::Q14TruncatedUnaligned}) {
            const BlockOut o = block420(f, r, g, b);
            bool ok = true;
            for (int k = 0; k < 4; ++k) ok &= near(o.y[k], fy(r[k], g[k], b[k]), "Y", name(f));
            ok &= near(o.u, 128 + 0.492 * (mb - my), "U", name(f));
            ok &= near(o.v, 128 + 0.877 * (mr - my), "V", name(f));
            // The extremes of U are blue, 128 + 0.492 * 225.93 or about 239.2, and yellow, about
            // 16.8. Q15Truncated and Q14Rounded are not held to this range, only to the tolerance
            // of 2.
            if (f != Block420::Q15Truncated && f != Block420::Q14Rounded) {
                EXPECT_TRUE(o.u >= 16 && o.u <= 239) << name(f);
            }
            if (!ok) return;
        }
        const double pr = (r[0] + r[1]) / 2.0, pg = (g[0] + g[1]) / 2.0, pb = (b[0] + b[1]) / 2.0, py = fy(pr, pg, pb);
        for (Pair422 f : {Pair422::Q15Rounded, Pair422::Q15Truncated, Pair422::Q14Rounded, Pair422::Planar,
                          Pair422::Q16Rounded, Pair422::Q16Ceiling}) {
            const PairOut o = pair422(f, r, g, b);
            // The checks are chained with &&, so the first one outside the tolerance skips the
            // rest of this pair. The 4:2:0 part above runs all its checks instead.
            bool ok = near(o.y[0], fy(r[0], g[0], b[0]), "Y", name(f)) && near(o.y[1], fy(r[1], g[1], b[1]), "Y", name(f)) &&
                      near(o.u, 128 + 0.492 * (pb - py), "U", name(f)) && near(o.v, 128 + 0.877 * (pr - py), "V", name(f));
            if (!ok) return;
        }
        // A lone last pixel has no partner to average with, so its chroma is compared with the
        // formula for its own colour.
        for (Odd422 f : {Odd422::Packed, Odd422::PlanarFromC3, Odd422::PlanarFromP3}) {
            const Px o = odd422(f, r[0], g[0], b[0]);
            const double y0 = fy(r[0], g[0], b[0]);
            near(o.a, y0, "Y", name(f));
            near(o.b, 128 + 0.492 * (b[0] - y0), "U", name(f));
            if (o.c >= 0) near(o.c, 128 + 0.877 * (r[0] - y0), "V", name(f));
            EXPECT_TRUE(o.b >= 16 && o.b <= 239);
        }
    }
}

// ---- Through the exported functions ------------------------------------------------------

// The examples of the definitions, in the form each position selects.
TEST(YuvEncode, DocumentedExamples) {
    // White BGRA row pair of width 20: Q15 truncated below column 16, Q16 after.
    {
        const Enc& f = byName("vekiBGRToYUV420_8u_AC4P3R");
        Planes s(srcShapes(f, 20, 2), false, 1), d(dstShapes(f, 20, 2), false, 2);
        // No new snapshot is needed after this fill, because the block reads the output bytes
        // directly and does not verify the planes.
        uniform(f, 20, 2, {255, 255, 255})(s);
        ASSERT_EQ(callOn(f, s, d, 20, 2), 0);
        // Row 1 is the lower row of the pair. It must change form at the same column as the upper
        // one, since the form belongs to the block.
        for (int x = 0; x < 20; ++x) EXPECT_EQ(d.at(0, 1, x), x < 16 ? 254 : 255) << x;
        for (int j = 0; j < 10; ++j) EXPECT_EQ((Px{d.at(1, 0, j), d.at(2, 0, j), 0}), (Px{128, 128, 0}));
    }
    // (0, 34, 53) at width 6: all Q14 truncated, Y 25 aligned and 26 unaligned.
    for (bool aligned : {true, false}) {
        // The arrays start at multiples of 64 and the destination steps are 16, so the source step
        // alone decides: 32 keeps the aligned kernel and 33 leaves it. Width 6 is too narrow for a
        // group of four blocks, so all three blocks take the truncated form.
        const int step = aligned ? 32 : 33;
        alignas(64) uint8_t src[96], y[2][16], u[16], v[16];
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 6; ++x) src[r * step + 3 * x] = 0, src[r * step + 3 * x + 1] = 34, src[r * step + 3 * x + 2] = 53;
        const int32_t steps[3] = {16, 16, 16};
        uint8_t* const dst[3] = {y[0], u, v};
        ASSERT_EQ(vekiRGBToYUV420_8u_C3P3R(src, step, dst, steps, {6, 2}), 0);
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(y[r][x], aligned ? 25 : 26) << (aligned ? "aligned" : "unaligned");
        for (int j = 0; j < 3; ++j) EXPECT_EQ((Px{u[j], v[j], 0}), (Px{141, 105, 0}));
    }
    // Black to packed 4:2:2 at width 20: U = V = 127 in the block part, 128 after.
    {
        // The destination starts as 9, a value that is neither 127 nor 128, so a chroma byte that
        // was not written would fail the check.
        std::vector<uint8_t> src(60, 0), dst(40, 9);
        ASSERT_EQ(vekiRGBToYUV422_8u_C3C2R(src.data(), 60, dst.data(), 40, {20, 1}), 0);
        for (int j = 0; j < 10; ++j) {
            EXPECT_EQ(dst[4 * j + 1], j < 8 ? 127 : 128) << j;
            EXPECT_EQ(dst[4 * j + 3], j < 8 ? 127 : 128) << j;
        }
    }
    // A 20 x 13 mid-gray whole image goes as one row: Y 127 for the first 256
    // pixels, 128 for the last 4.  The region form with unaligned steps gives
    // 127 in columns 0..15 and 128 in 16..19 of every row.
    {
        const int w = 20, h = 13;
        // The buffers are shared with the region call below, whose rows are one byte further
        // apart. With h - 1 = 12 rows its chroma ends at 11 * 11 + 10 = 131 bytes, exactly the w *
        // h / 2 + 1 allocated.
        std::vector<uint8_t> src(3 * w * h, 128), y(w * h + 1), u(w * h / 2 + 1), v(w * h / 2 + 1);
        uint8_t* const dst[3] = {y.data(), u.data(), v.data()};
        ASSERT_EQ(vekiRGBToYUV422_8u_C3P3(src.data(), dst, {w, h}), 0);
        // 260 pixels in one row give a block part of 256. The change of form falls in row 12 at
        // column 16, not at column 16 of every row.
        for (int i = 0; i < w * h; ++i) ASSERT_EQ(y[i], i < 256 ? 127 : 128) << i;
        const int32_t steps[3] = {w + 1, w / 2 + 1, w / 2 + 1};
        ASSERT_EQ(vekiRGBToYUV422_8u_C3P3R(src.data(), 3 * w, dst, steps, {w, h - 1}), 0);
        for (int r = 0; r < h - 1; ++r)
            for (int x = 0; x < w; ++x) ASSERT_EQ(y[r * (w + 1) + x], x < 16 ? 127 : 128) << r << "," << x;
    }
    // A lone white pixel: U = V = 127 from planes, 128 from interleaved RGB.
    {
        // The same three bytes serve as three one-byte planes and then as one interleaved pixel,
        // so the two calls differ only in the form they select.
        uint8_t px[3] = {255, 255, 255}, y = 0, u = 0, v = 0;
        const uint8_t* const planes[3] = {px, px + 1, px + 2};
        uint8_t* const dst[3] = {&y, &u, &v};
        const int32_t steps[3] = {1, 1, 1};
        ASSERT_EQ(vekiRGBToYUV422_8u_P3R(planes, 1, dst, steps, {1, 1}), 0);
        EXPECT_EQ((Px{y, u, v}), (Px{255, 127, 127}));
        ASSERT_EQ(vekiRGBToYUV422_8u_C3P3R(px, 3, dst, steps, {1, 1}), 0);
        EXPECT_EQ((Px{y, u, v}), (Px{255, 128, 128}));
    }
}

// Random images over widths 1..130 and around 4, 8, 16, 32, 64 and 128 and
// their multiples (short form: widths 1..20 and around the block sizes) and
// heights 1..5: every byte is the form its position selects,
// odd columns and rows of 4:2:0 and the bytes around every plane untouched.
TEST(YuvEncode, SweepMatchesTheFormOfEveryPosition) {
    for (const Enc& f : encoders())
        for (int h : yuvtest::sweepHeights())
            for (int w : yuvtest::sweepWidths()) {
                runAndVerify(f, w, h, uint32_t(w * 7 + h));
                // Stopping at the first failing size keeps one defect from producing a report for
                // each later size.
                if (HasFailure()) return;
            }
}

// Uniform colours at widths around the block size take the form of their
// position, whatever the contents.
TEST(YuvEncode, UniformColoursAroundTheBlockSize) {
    // These colours separate forms that agree elsewhere: white by Y 254 or 255, black by chroma
    // 127 or 128, green by Y 149 or 150, and (0, 34, 53) by the two truncated 4:2:0 forms.
    const Px colours[] = {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {0, 255, 0}, {0, 0, 255}, {0, 34, 53}};
    for (const Enc& f : encoders())
        for (int w : {6, 7, 8, 9, 15, 16, 17, 18, 20, 31, 32, 33})
            for (const Px& c : colours) {
                // Two rows are the least that makes a 4:2:0 row pair. For 4:2:2 they show the
                // forms starting afresh in the second row.
                runAndVerify(f, w, 2, 3, uniform(f, w, 2, c));
                if (HasFailure()) return;
            }
}

// Whole images of 254 to 260 pixels, even and odd widths: one row from 256
// pixels on at even widths, row by row otherwise.
TEST(YuvEncode, WholeImagesAround256Pixels) {
    for (const Enc& f : encoders()) {
        if (!f.whole) continue;
        for (auto [w, h] : yuvtest::wholeImagesAround256()) {
            runAndVerify(f, w, h, uint32_t(w + h));
            if (HasFailure()) return;
        }
    }
}

// The interleaved-RGB kernels in both alignments: every address and step a
// multiple of 16, and each of them in turn one byte off.
TEST(YuvEncode, AlignedAndUnalignedKernels) {
    for (const char* n : {"vekiRGBToYUV420_8u_C3P3R", "vekiRGBToYUV422_8u_C3P3R"}) {
        const Enc& f = byName(n);
        const bool is420 = f.dst == EDst::P420;
        for (int w : vektest::sweepWidths({16, 32, 64}, vektest::fullSweeps() ? 140 : 40)) {
            const int h = 2;
            // Round -1 leaves everything aligned. Rounds 0..3 move one address by a byte and
            // rounds 4..7 lengthen one step by a byte, so each round breaks a single condition.
            for (int off = -1; off < 8; ++off) {
                // Bases 0..3 and steps 4..7 of source, Y, U, V.
                int64_t base[4] = {0, 0, 0, 0}, step[4];
                const int64_t rows[4] = {3 * int64_t(w), w, is420 ? w / 2 : (w + 1) / 2, is420 ? w / 2 : (w + 1) / 2};
                // The step is the row rounded up to 16 plus another 16, so there is a gap after
                // every row in which stray writes show. A source row of 60 bytes gets a step of
                // 80.
                for (int p = 0; p < 4; ++p) step[p] = (rows[p] + 15) / 16 * 16 + 16;
                if (off >= 0 && off < 4) base[off] = 1;
                if (off >= 4) step[off - 4] += 1;
                std::vector<std::vector<uint8_t>> mem(4);
                uint8_t* ptr[4];
                std::mt19937 rng(uint32_t(w * 31 + off));
                for (int p = 0; p < 4; ++p) {
                    // The extra 64 bytes cover up to 15 bytes of alignment and the one-byte shift,
                    // with some left over behind the last row to catch writes there.
                    mem[p].resize(size_t(step[p] * h + 64));
                    for (auto& b : mem[p]) b = uint8_t(rng());
                    // The outer remainder turns a shift of 16 into 0 when the memory is aligned
                    // already. An address ending in 5 modulo 16 moves up by 11.
                    uint8_t* a = mem[p].data() + (16 - reinterpret_cast<uintptr_t>(mem[p].data()) % 16) % 16;
                    ptr[p] = a + base[p];
                }
                const std::vector<std::vector<uint8_t>> before = mem;
                uint8_t* const dst[3] = {ptr[1], ptr[2], ptr[3]};
                const int32_t dstSteps[3] = {int32_t(step[1]), int32_t(step[2]), int32_t(step[3])};
                const int st = is420 ? vekiRGBToYUV420_8u_C3P3R(ptr[0], int32_t(step[0]), dst, dstSteps, {w, h})
                                     : vekiRGBToYUV422_8u_C3P3R(ptr[0], int32_t(step[0]), dst, dstSteps, {w, h});
                ASSERT_EQ(st, is420 && (w & 1) ? vekStatusSizeRounded : vekStatusOk);
                // One misaligned address or step is enough to select the unaligned forms for the
                // whole call.
                const bool aligned = off < 0;
                const auto pix = [&](int64_t x, int yy) {
                    const uint8_t* q = ptr[0] + yy * step[0] + 3 * x;
                    return Px{q[0], q[1], q[2]};
                };
                // Works out a single output byte from scratch: p is 0, 1 or 2 for Y, U or V, and x
                // is a column of that plane. This repeats the selection of expectEncoded on raw
                // pointers, because the test sets its own addresses and steps.
                const auto want = [&](int p, int y, int64_t x) -> int {
                    if (is420) {
                        // A Y column belongs to block x / 2, while a chroma column is the block
                        // number itself. The same holds for the rows.
                        const int64_t j = p == 0 ? x / 2 : x;
                        const int i = p == 0 ? y / 2 : y;
                        int r[4], g[4], b[4];
                        for (int k = 0; k < 4; ++k) {
                            const Px c = pix(2 * j + (k & 1), 2 * i + k / 2);
                            r[k] = c.a, g[k] = c.b, b[k] = c.c;
                        }
                        const BlockOut o = block420(blockForm(f, int(j), w, aligned), r, g, b);
                        // The index follows the order in which the block was read: the lower row
                        // adds 2 and the right column adds 1.
                        return p == 0 ? o.y[(y & 1) * 2 + (x & 1)] : p == 1 ? o.u : o.v;
                    }
                    const RowForms forms = rowForms(f, aligned);
                    const int64_t j = p == 0 ? x / 2 : x;
                    // True when the pair has no second pixel. At width 5, Y column 4 and chroma
                    // sample 2 both give j = 2, and 2j + 1 = 5 is past the last column.
                    if (2 * j + 1 >= w) {
                        const Px c = pix(w - 1, y);
                        const Px o = odd422(forms.odd, c.a, c.b, c.c);
                        return p == 0 ? o.a : p == 1 ? o.b : o.c;
                    }
                    int r[2], g[2], b[2];
                    for (int k = 0; k < 2; ++k) {
                        const Px c = pix(2 * j + k, y);
                        r[k] = c.a, g[k] = c.b, b[k] = c.c;
                    }
                    const PairOut o = pair422(2 * j < (w & ~15) ? forms.block : forms.pair, r, g, b);
                    return p == 0 ? o.y[x & 1] : p == 1 ? o.u : o.v;
                };
                // Plane 0 is the source, so the check starts at 1 and passes p - 1 to want.
                for (int p = 1; p < 4; ++p) {
                    const int rows420 = p == 1 ? (h / 2) * 2 : h / 2;
                    const int nRows = is420 ? rows420 : h;
                    // In 4:2:0 the odd column of Y is left out of the compared area, so the scan
                    // below requires its old bytes. The chroma sizes in rows were already rounded
                    // for the format.
                    const int64_t nCols = p == 1 ? (is420 ? w / 2 * 2 : w) : rows[p];
                    for (int y = 0; y < nRows; ++y)
                        for (int64_t x = 0; x < nCols; ++x)
                            ASSERT_EQ(ptr[p][y * step[p] + x], want(p - 1, y, x))
                                << n << " w=" << w << " off=" << off << " plane " << p - 1 << " (" << y << "," << x << ")";
                    // Nothing else in the buffer changed.
                    for (size_t k = 0; k < mem[p].size(); ++k) {
                        const int64_t o = int64_t(k) - (ptr[p] - mem[p].data());
                        // The sign test is needed because division truncates toward zero: with
                        // step 32, offset -3 gives row 0 and remainder -3 and would pass as
                        // inside.
                        const bool inside = o >= 0 && o / step[p] < nRows && o % step[p] < nCols;
                        if (!inside) {
                            ASSERT_EQ(mem[p][k], before[p][k]) << n << " w=" << w << " byte " << o << " plane " << p - 1;
                        }
                    }
                }
            }
        }
    }
}

// The fourth byte of a BGRA source has no effect.
TEST(YuvEncode, FourthSourceByteIsIgnored) {
    const int w = 37, h = 4;
    std::vector<uint8_t> src(4 * w * h);
    vektest::fillRandom(src.data(), src.size(), 4);
    std::vector<uint8_t> a(w * h * 2), b(w * h * 2);
    const auto run = [&](std::vector<uint8_t>& out) {
        // The planes lie one after the other: U starts at byte 148 and takes 2 rows of 18, up to
        // 183; V starts at 185. Both vectors hold 296 bytes, so everything fits.
        uint8_t* const dst[3] = {out.data(), out.data() + w * h, out.data() + w * h + w * h / 4};
        const int32_t steps[3] = {w, w / 2, w / 2};
        return vekiBGRToYUV420_8u_AC4P3R(src.data(), 4 * w, dst, steps, {w, h});
    };
    // Width 37 is odd, so a successful 4:2:0 call reports the rounded size rather than 0.
    ASSERT_EQ(run(a), vekStatusSizeRounded);
    // Inverting changes all bits of the fourth byte, so any use of it should show in the output.
    for (size_t i = 3; i < src.size(); i += 4) src[i] = uint8_t(~src[i]);
    ASSERT_EQ(run(b), vekStatusSizeRounded);
    // The whole vectors are compared. Bytes outside the converted area are 0 in both, so they do
    // not disturb the result.
    EXPECT_EQ(a, b);
}

// Negative steps walk upwards; a zero source step feeds the first source row
// into every destination row (for 4:2:0 both rows of every pair).
TEST(YuvEncode, NegativeAndZeroSteps) {
    for (const Enc& f : encoders()) {
        if (f.whole) continue;
        for (int w : {5, 16, 37}) {
            const int h = 4;
            {
                Planes s(srcShapes(f, w, h), false, 1), d(dstShapes(f, w, h), false, 2);
                std::vector<const uint8_t*> sp;
                std::vector<uint8_t*> dp;
                std::vector<int32_t> ds;
                // With a negative step the pointer must name the last row in memory, which the
                // function then treats as its first.
                for (size_t p = 0; p < s.count(); ++p) sp.push_back(s.img[p]->row(s.img[p]->height() - 1));
                // The height is taken per plane, since the chroma planes of 4:2:0 have 2 rows
                // where Y has 4.
                for (size_t p = 0; p < d.count(); ++p) {
                    dp.push_back(d.img[p]->row(d.img[p]->height() - 1));
                    ds.push_back(-d.step(p));
                }
                // Flipping both images reads and writes the same rows in reverse.
                Planes s2(srcShapes(f, w, h), false, 1), d2(dstShapes(f, w, h), false, 2);
                ASSERT_EQ(f.call(sp.data(), -s.step(0), dp.data(), ds.data(), {w, h}), expectedStatus(f, w, h));
                // Compare with a plain call on the images read bottom-up.
                for (size_t p = 0; p < s.count(); ++p)
                    for (int y = 0; y < h; ++y)
                        std::memcpy(s2.img[p]->row(y), s.img[p]->row(h - 1 - y), size_t(s.img[p]->rowBytes()));
                // The second destination starts with the same old bytes as the first, turned
                // upside down. Bytes that a call leaves alone, such as column 4 of 4:2:0 at width
                // 5, then match as well and whole rows can be compared.
                for (size_t p = 0; p < d.count(); ++p)
                    for (int y = 0; y < d.img[p]->height(); ++y)
                        std::memcpy(d2.img[p]->row(y), d.before[p].data() + (d.img[p]->height() - 1 - y) * d.img[p]->rowBytes(),
                                    size_t(d.img[p]->rowBytes()));
                s2.snapshot();
                d2.snapshot();
                // The plain call serves as the reference here. The comparison needs both calls to
                // take the same kernel, because the aligned and unaligned C3 forms can differ by
                // one.
                ASSERT_EQ(callOn(f, s2, d2, w, h), expectedStatus(f, w, h));
                for (size_t p = 0; p < d.count(); ++p)
                    for (int y = 0; y < d.img[p]->height(); ++y)
                        ASSERT_EQ(0, std::memcmp(d.img[p]->row(y), d2.img[p]->row(d.img[p]->height() - 1 - y),
                                                 size_t(d.img[p]->rowBytes())))
                            << f.name << " w=" << w << " plane " << p << " row " << y;
                for (size_t p = 0; p < d.count(); ++p) EXPECT_EQ(d.img[p]->untouched(), "") << f.name;
            }
            {
                // The source has a single row, the one row that a step of 0 may read, while the
                // destination has all h rows.
                Planes s(srcShapes(f, w, 1), false, 3), d(dstShapes(f, w, h), false, 4);
                // alignedCall is not used because it looks at the real step of the source plane.
                // The call gets 0, which counts as a multiple of 16.
                const bool aligned = f.src == ESrc::C3 && f.dst != EDst::C2 &&
                                     multiplesOf16({s.ptr(0), d.ptr(0), d.ptr(1), d.ptr(2)}, {0, d.step(0), d.step(1), d.step(2)});
                // The mapping sends all destination rows to source row 0. In 4:2:0 each column of
                // a block then holds the same pixel twice.
                expectEncoded(f, s, d, w, h, aligned, [](int) { return 0; });
                std::vector<uint8_t*> sp = s.ptrs(), dp = d.ptrs();
                std::vector<const uint8_t*> sc(sp.begin(), sp.end());
                const std::vector<int32_t> ds = d.steps();
                ASSERT_EQ(f.call(sc.data(), 0, dp.data(), ds.data(), {w, h}), expectedStatus(f, w, h));
                EXPECT_EQ(d.verify(), "") << f.name << " zero source step, w=" << w;
            }
        }
    }
}

// Rows ending at an inaccessible page: nothing is read or written past a row.
TEST(YuvEncode, NoAccessPastTheRows) {
    for (const Enc& f : encoders())
        for (int w : {1, 2, 3, 7, 8, 15, 16, 17, 33}) {
            const int h = 2;
            // The buffers are held by pointer, so they stay where they are while the vector grows
            // and the addresses collected below remain valid.
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            const auto make = [&](const PlaneShape& sh) {
                const size_t n = size_t(sh.rowBytes * sh.rows);
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(n));
                vektest::fillRandom(bufs.back()->data(), n, 3);
                return bufs.back()->data();
            };
            std::vector<const uint8_t*> s;
            std::vector<uint8_t*> d;
            std::vector<int32_t> ds;
            const auto ss = srcShapes(f, w, h), dsh = dstShapes(f, w, h);
            for (const auto& sh : ss) s.push_back(make(sh));
            for (const auto& sh : dsh) {
                d.push_back(make(sh));
                // The steps equal the row lengths, so the planes have no gaps and the whole-image
                // functions can run on the same buffers.
                ds.push_back(int32_t(sh.rowBytes));
            }
            // Only the status is compared, as the sweep covers the values. An access past the end
            // would stop the program at the guard page.
            EXPECT_EQ(f.call(s.data(), int32_t(ss[0].rowBytes), d.data(), ds.data(), {w, h}), expectedStatus(f, w, h))
                << f.name << " w=" << w;
        }
}

// Rows more than 2^31 bytes apart are addressed in 64 bits.
TEST(YuvEncode, RowOffsetsBeyondTwoGigabytes) {
    // The step itself fits in 32 bits, but twice the step is 2^31 + 8192, so the offset of row 2
    // already exceeds the signed 32-bit range.
    const int64_t step = (int64_t(1) << 30) + 4096;
    const int w = 40, h = 4;
    for (const Enc& f : encoders()) {
        if (f.whole) continue;
        vektest::SparseBuffer mem(size_t(step) * (h - 1) + 4096);
        ASSERT_TRUE(mem.ok());
        // Only 4096 bytes at the start of each row are made usable, not the gigabyte between rows.
        // All planes must fit into that strip: six of them at a spacing of 256 do.
        for (int y = 0; y < h; ++y) mem.ensure(size_t(y * step), 4096);
        Planes s(srcShapes(f, w, h), false, 7), d(dstShapes(f, w, h), false, 8);
        // The same image, its planes side by side in rows 2^30 + 4096 bytes apart.
        std::vector<const uint8_t*> sp;
        std::vector<uint8_t*> dp;
        // Adding 256 keeps the column odd, so every plane starts at an odd address. The counter
        // lives outside the source loop so that the destination planes continue behind the source
        // planes.
        int64_t col = 1;  // odd addresses: the unaligned kernels, as in the guarded images
        for (size_t p = 0; p < s.count(); ++p, col += 256) {
            for (int y = 0; y < h; ++y) std::memcpy(mem.data() + y * step + col, s.img[p]->row(y), size_t(s.img[p]->rowBytes()));
            sp.push_back(mem.data() + col);
        }
        for (size_t p = 0; p < d.count(); ++p, col += 256) dp.push_back(mem.data() + col);
        const int32_t big = int32_t(step);
        const std::vector<int32_t> dsBig(d.count(), big);
        ASSERT_EQ(f.call(sp.data(), big, dp.data(), dsBig.data(), {w, h}), expectedStatus(f, w, h)) << f.name;
        // The same image is converted at ordinary steps for comparison. Both runs must use the
        // unaligned kernels, or the results could differ by one without any addressing error.
        ASSERT_EQ(callOn(f, s, d, w, h), expectedStatus(f, w, h));
        for (size_t p = 0; p < d.count(); ++p)
            for (int y = 0; y < d.img[p]->height(); ++y)
                ASSERT_EQ(0, std::memcmp(dp[p] + y * int64_t(big), d.img[p]->row(y), size_t(d.img[p]->rowBytes())))
                    << f.name << " plane " << p << " row " << y;
    }
}

// Every argument check, in order; a failing call writes nothing.
TEST(YuvEncode, ArgumentChecksInOrder) {
    const int w = 4, h = 2;
    for (const Enc& f : encoders()) {
        Planes s(srcShapes(f, w, h), f.whole, 1), d(dstShapes(f, w, h), f.whole, 2);
        std::vector<uint8_t*> sp0 = s.ptrs();
        const std::vector<const uint8_t*> sp(sp0.begin(), sp0.end());
        const std::vector<uint8_t*> dp = d.ptrs();
        const std::vector<int32_t> ds = d.steps();
        const bool srcPlanes = f.src == ESrc::P3, dstPlanes = f.dst != EDst::C2;
        const int32_t sStep = s.step(0);
        // The defaults describe a valid call, and a case names only the fields it spoils. Two
        // spoiled fields at once show which check comes first.
        struct Arg {
            bool nullSrc = false, nullDst = false, nullSteps = false;
            int srcPlane = -1, dstPlane = -1;
            vekiRoiSize roi{w, h};
        };
        // Returns a call to be run later. It holds its own copies of the pointer lists and changes
        // further copies, so clearing a pointer in one case does not affect the next.
        const auto call = [&](Arg a) {
            return [=, &f]() {
                std::vector<const uint8_t*> ss = sp;
                std::vector<uint8_t*> dd = dp;
                if (a.srcPlane >= 0) ss[size_t(a.srcPlane)] = nullptr;
                if (a.dstPlane >= 0) dd[size_t(a.dstPlane)] = nullptr;
                return f.call(a.nullSrc ? nullptr : ss.data(), sStep, a.nullDst ? nullptr : dd.data(),
                              a.nullSteps ? nullptr : ds.data(), a.roi);
            };
        };
        // Null pointers give -8 and bad sizes give -6. Where a case has both faults, the code
        // returned reveals the order of the checks.
        std::vector<vektest::CheckCase> cases = {
            {"null source before null destination", -8, call({.nullSrc = true, .nullDst = true, .roi = {0, 0}})},
            {"null destination before bad size", -8, call({.nullDst = true, .roi = {0, 0}})},
            {"width 0 before height 0", -6, call({.roi = {0, 0}})},
            {"negative width", -6, call({.roi = {-5, h}})},
            {"height 0", -6, call({.roi = {w, 0}})},
            {"negative height", -6, call({.roi = {w, -1}})},
        };
        // A function with a single image checks its pointer before the size, so a null image with
        // size 0 x 0 gives -8.
        if (!srcPlanes) cases.push_back({"null source image before bad size", -8, call({.srcPlane = 0, .roi = {0, 0}})});
        if (!dstPlanes) cases.push_back({"null destination image before bad size", -8, call({.dstPlane = 0, .roi = {0, 0}})});
        // With plane arrays the order is different: the array pointer comes before the size but
        // the pointers inside it come after. A null plane with width 0 therefore gives -6, and -8
        // only when the size is good.
        for (int p = 0; srcPlanes && p < 3; ++p) {
            cases.push_back({"null source plane " + std::to_string(p) + " with width 0", -6, call({.srcPlane = p, .roi = {0, h}})});
            cases.push_back({"null source plane " + std::to_string(p) + " with height 0", -6, call({.srcPlane = p, .roi = {w, 0}})});
            cases.push_back({"null source plane " + std::to_string(p), -8, call({.srcPlane = p})});
        }
        for (int p = 0; dstPlanes && p < 3; ++p) {
            cases.push_back({"null destination plane " + std::to_string(p) + " with width 0", -6, call({.dstPlane = p, .roi = {0, h}})});
            cases.push_back({"null destination plane " + std::to_string(p), -8, call({.dstPlane = p})});
        }
        // The packed function and the whole-image functions have no step array to check. For the
        // rest it is checked last, after the size and all plane pointers.
        if (dstPlanes && !f.whole) {
            cases.push_back({"null step array with width 0", -6, call({.nullSteps = true, .roi = {0, h}})});
            if (srcPlanes) cases.push_back({"null source plane before null step array", -8, call({.nullSteps = true, .srcPlane = 2})});
            cases.push_back({"null destination plane before null step array", -8, call({.nullSteps = true, .dstPlane = 1})});
            cases.push_back({"null step array", -8, call({.nullSteps = true})});
        }
        SCOPED_TRACE(f.name);
        vektest::runChecks(cases);
        // No expected bytes were recorded, so this requires the destination to be unchanged. It
        // has to stand before the valid calls below, which do write.
        EXPECT_EQ(d.verify(), "") << "a failing call wrote";
        // A valid call after the failing ones shows that the arguments themselves were good. At 1
        // x 1 a 4:2:0 function has no whole block and reports 35, while the 4:2:2 functions
        // convert the lone pixel and return 0.
        vektest::runChecks({{"valid call", 0, call({})}, {"1 x 1", f.dst == EDst::P420 ? 35 : 0, call({.roi = {1, 1}})}});
    }
}

// The route of the whole-image 4:2:2 planar functions, counted in 64 bits.
TEST(YuvRoute, FlatOnlyForEvenWidthsFrom256ToInt32Max) {
    struct Case {
        int32_t w, h;
        bool flat;
    };
    // The sizes sit on both sides of each limit. 46340 squared is 2147395600 and still fits in a
    // signed 32-bit integer; 46342 squared does not, and 65536 x 32768 is exactly 2^31, one too
    // many. 17 x 16 has enough pixels but an odd width.
    for (Case c : {Case{16, 16, true}, Case{46340, 46340, true}, Case{20, 13, true}, Case{2, 128, true},
                   Case{16, 15, false}, Case{17, 16, false}, Case{2, 127, false}, Case{65536, 32768, false},
                   Case{2, 1073741824, false}, Case{46342, 46342, false}, Case{1, 1, false}}) {
        EXPECT_EQ(vek::yuvsub::takesFlatRoute(c.w, c.h), c.flat) << c.w << "x" << c.h;
        // The reference rule is checked on the same sizes because expectEncoded and alignedCall
        // rely on it. If the two rules differed, the image tests would expect the wrong forms.
        EXPECT_EQ(flatImage(c.w, c.h), c.flat) << c.w << "x" << c.h;
    }
}

// 4:2:0 sizes: a width or height of 1 writes nothing and returns +35; 3 x 2
// converts one block and leaves column 2 alone; 2 x 2 returns 0.
TEST(YuvEncode, SmallSizesOf420) {
    for (const Enc& f : encoders()) {
        if (f.dst != EDst::P420) continue;
        // 5 x 3 is odd both ways: it has two blocks in one row pair, and column 4 and row 2 must
        // keep their old Y bytes.
        for (auto [w, h] : {std::pair{1, 1}, {1, 4}, {4, 1}, {3, 2}, {2, 2}, {5, 3}}) {
            runAndVerify(f, w, h, 11);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
