// RGB and BGR to HLS: the values of each form (truncating and rounding), the
// split of a row into block and tail pixels, every 8u colour through every
// 8u form, the BGR layouts and their alpha, the check orders, steps, far
// rows, in-place use, untouched bytes and the rounding mode.
#include <cfenv>
#include <cmath>
#include <limits>

#include "bgr_operand.h"
#include "perc_support.h"

namespace {

using perctest::BgrFn;
using perctest::Fn;
using perctest::Layout;
using perctest::Nulls;
using perctest::Operand;
using perctest::Px;
using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;
using P16s = Px<int16_t>;
using PF = Px<float>;

// The third value of an entry is the channel count and the last the block width. Columns below the
// largest multiple of that width take the block form, the remainder the tail form. A row of 12 is
// therefore 8 block and 4 tail pixels in C3R, but whole blocks in AC4R.
const Fn<uint8_t> kRgb8u[] = {{"RGBToHLS_8u_C3R", vekiRGBToHLS_8u_C3R, 3, 8},
                              {"RGBToHLS_8u_AC4R", vekiRGBToHLS_8u_AC4R, 4, 4}};
// Both 16-bit depths switch form at a multiple of four, rounding in the block and truncating in
// the tail for either layout, so one table of expected values serves C3R and AC4R.
const Fn<uint16_t> kRgb16u[] = {{"RGBToHLS_16u_C3R", vekiRGBToHLS_16u_C3R, 3, 4},
                                {"RGBToHLS_16u_AC4R", vekiRGBToHLS_16u_AC4R, 4, 4}};
const Fn<int16_t> kRgb16s[] = {{"RGBToHLS_16s_C3R", vekiRGBToHLS_16s_C3R, 3, 4},
                               {"RGBToHLS_16s_AC4R", vekiRGBToHLS_16s_AC4R, 4, 4}};
// A block width of 1 leaves no remainder, so 32f has a single form in every column and the value
// test can ask for the tail form alone.
const Fn<float> kRgb32f[] = {{"RGBToHLS_32f_C3R", vekiRGBToHLS_32f_C3R, 3, 1},
                             {"RGBToHLS_32f_AC4R", vekiRGBToHLS_32f_AC4R, 4, 1}};

// After the two layouts come the block width, whether alpha is copied, and whether the size is
// tested before the steps. P3C3R has width 1, meaning that its pixels take form T at any row
// width. AC4R is the one entry whose destination has an alpha sample that is not copied.
const BgrFn kBgr[] = {
    {"BGRToHLS_8u_AC4P4R", perctest::wrapBgr(vekiBGRToHLS_8u_AC4P4R), Layout::C4, Layout::P4, 4, true, false},
    {"BGRToHLS_8u_AC4R", perctest::wrapBgr(vekiBGRToHLS_8u_AC4R), Layout::C4, Layout::C4, 4, false, true},
    {"BGRToHLS_8u_AP4C4R", perctest::wrapBgr(vekiBGRToHLS_8u_AP4C4R), Layout::P4, Layout::C4, 4, true, false},
    {"BGRToHLS_8u_AP4R", perctest::wrapBgr(vekiBGRToHLS_8u_AP4R), Layout::P4, Layout::P4, 4, true, false},
    {"BGRToHLS_8u_C3P3R", perctest::wrapBgr(vekiBGRToHLS_8u_C3P3R), Layout::C3, Layout::P3, 4, false, false},
    {"BGRToHLS_8u_P3C3R", perctest::wrapBgr(vekiBGRToHLS_8u_P3C3R), Layout::P3, Layout::C3, 1, false, false},
    {"BGRToHLS_8u_P3R", perctest::wrapBgr(vekiBGRToHLS_8u_P3R), Layout::P3, Layout::P3, 4, false, false},
};

// --- RGB functions -----------------------------------------------------------------

// C3 blocks round and its tail truncates; AC4 rounds in both.
TEST(HlsForward, Rgb8uValues) {
    // Each entry is input, block result, tail result. For (201, 100, 40) the hue is 60 * 60 / 161
    // = 22.36 degrees, or 15.84 on the 255 scale: 16 rounded, 15 truncated. Pure red has L =
    // 127.5, which goes to the even 128 or down to 127.
    perctest::expectKnown<uint8_t>(kRgb8u[0], {{{201, 100, 40}, {16, 120, 170}, {15, 120, 170}},
                                               {{255, 0, 0}, {0, 128, 255}, {0, 127, 255}},
                                               {{255, 0, 1}, {255, 128, 255}, {254, 127, 255}},
                                               {{90, 90, 90}, {0, 90, 0}, {0, 90, 0}},
                                               {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                               {{255, 255, 255}, {0, 255, 0}, {0, 255, 0}}});
    // The expected columns are equal here because both AC4 forms round. (255, 0, 1) has a hue just
    // below a full turn, about 254.83, so it rounds to 255 rather than wrapping to 0.
    perctest::expectKnown<uint8_t>(kRgb8u[1], {{{201, 100, 40}, {16, 120, 170}, {16, 120, 170}},
                                               {{255, 0, 0}, {0, 128, 255}, {0, 128, 255}},
                                               {{255, 0, 1}, {255, 128, 255}, {255, 128, 255}},
                                               {{90, 90, 90}, {0, 90, 0}, {0, 90, 0}}});
}

TEST(HlsForward, Rgb16BitValues) {
    // The first input is the 8u colour times 257. Its S is 41377 / 61937 * 65535 = 43780.6, which
    // separates 43781 from 43780, while H = 4070.497 gives 4070 either way.
    for (const auto& f : kRgb16u)
        perctest::expectKnown<uint16_t>(f, {{{51657, 25700, 10280}, {4070, 30968, 43781}, {4070, 30968, 43780}},
                                            {{65535, 0, 0}, {0, 32768, 65535}, {0, 32767, 65535}},
                                            {{65535, 0, 1}, {65535, 32768, 65535}, {65534, 32767, 65535}},
                                            {{1234, 1234, 1234}, {0, 1234, 0}, {0, 1234, 0}}});
    // Signed samples are the unsigned ones minus 32768, on input and output alike. 18889 is 51657
    // - 32768 and H = -28698 is 4070 - 32768. A gray therefore has H and S at -32768, not at 0.
    for (const auto& f : kRgb16s)
        perctest::expectKnown<int16_t>(f, {{{18889, -7068, -22488}, {-28698, -1800, 11013}, {-28698, -1800, 11012}},
                                           {{-500, -500, -500}, {-32768, -500, -32768}, {-32768, -500, -32768}},
                                           {{32767, 32767, 32767}, {-32768, 32767, -32768}, {-32768, 32767, -32768}},
                                           {{-32768, -32768, -32768}, {-32768, -32768, -32768}, {-32768, -32768, -32768}}});
}

TEST(HlsForward, Float32Values) {
    for (const auto& f : kRgb32f) {
        // Hue is stored as a fraction of a turn. Red and blue are compared exactly, since 0, 0.5
        // and 1 have exact floats and 240 / 360 is computed here as a float too.
        const PF red = perctest::tailForm(f, PF{{1, 0, 0}});
        EXPECT_EQ(red, (PF{{0, 0.5f, 1}})) << f.name;
        const PF blue = perctest::tailForm(f, PF{{0, 0, 1}});
        EXPECT_EQ(blue, (PF{{240.0f / 360.0f, 0.5f, 1}})) << f.name;
        // The maximum is 0.8 and the minimum 0.2, so the hue is 60 * (0.4 - 0.2) / 0.6 = 20
        // degrees, L is 0.5 and S is 0.6 / 1.0. The decimal inputs are not exact in binary, hence
        // the tolerance.
        const PF p = perctest::tailForm(f, PF{{0.8f, 0.4f, 0.2f}});
        EXPECT_NEAR(p.v[0], 20.0f / 360, 1e-6f);
        EXPECT_NEAR(p.v[1], 0.5f, 1e-6f);
        EXPECT_NEAR(p.v[2], 0.6f, 1e-6f);
        // A difference of at most 2^-23 counts as gray.
        const float up = std::nextafter(0.5f, 1.0f);
        // The neighbour above 0.5 is 2^-24 away, inside the limit: H and S must be exactly 0 while
        // L is still the true mean, not a copy of one channel.
        EXPECT_EQ(perctest::tailForm(f, PF{{0.5f, 0.5f, up}}), (PF{{0, (0.5f + up) * 0.5f, 0}})) << f.name;
        // Here the difference is 2^-22, the first tested value beyond the limit. It is exact at
        // 0.25, where neighbouring floats are 2^-25 apart, so S must no longer be zero.
        const PF justOver = perctest::tailForm(f, PF{{0.25f, 0.25f, 0.25f + 2 * 0x1p-23f}});
        EXPECT_NE(justOver.v[2], 0.0f) << f.name;
        // Nothing is clamped.
        const PF wide = perctest::tailForm(f, PF{{2, 0, -1}});
        // Maximum 2 and minimum -1 give L = (2 - 1) / 2 = 0.5 and S = 3 / 1 = 3, so a clamp at
        // either end of the calculation would show in one of these two values.
        EXPECT_EQ(wide.v[1], 0.5f);
        EXPECT_GT(wide.v[2], 1.0f);
    }
}

// Under round-toward-zero the rounding forms truncate: pure red gives L 127
// in every column.
TEST(HlsForward, RoundingFollowsTheCallersMode) {
    perctest::RoundingScope scope(FE_TOWARDZERO);
    // Widths 1 and 7 are tail alone, 8 and 16 are whole blocks, and 9 and 17 have both. The tail
    // truncates in any mode, so it is the block columns that would give 128 if the caller's mode
    // were overridden.
    for (int w : {1, 7, 8, 9, 16, 17}) {
        const std::vector<P8> out = perctest::convertRow(kRgb8u[0], std::vector<P8>(w, P8{{255, 0, 0}}));
        for (int x = 0; x < w; ++x) EXPECT_EQ(out[x].v[1], 127) << "w=" << w << " x=" << x;
    }
}

TEST(HlsForward, RgbEveryPixelTakesItsColumnsForm) {
    // The widths are swept around multiples of the block sizes, where a pixel changes from one
    // form to the other.
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    // A fixture is useful when the two forms disagree on it, as a pixel converted in the wrong
    // form then shows. Red gives L 128 in a C3 block and 127 in its tail. The gray covers the zero
    // difference, where there is no hue to compute.
    const std::vector<P8> fix8 = {{{255, 0, 0}}, {{201, 100, 40}}, {{255, 0, 1}}, {{0, 0, 41}}, {{7, 7, 7}}};
    const std::vector<P16> fix16 = {{{65535, 0, 0}}, {{51657, 25700, 10280}}, {{65535, 0, 1}}, {{3, 3, 3}}};
    const std::vector<P16s> fix16s = {{{32767, -32768, -32768}}, {{0, 0, 0}}, {{-32768, 32767, -1}}};
    // The second colour differs from gray by 2^-24 and so still counts as gray. The NaN and the
    // out-of-range colour have to come out the same wherever in the row they stand.
    const std::vector<PF> fixF = {{{1, 0, 0}}, {{0.5f, 0.5f, 0.50000006f}},
                                  {{std::numeric_limits<float>::quiet_NaN(), 0, 0}}, {{2, -1, 0.5f}}};
    for (const auto& f : kRgb8u) perctest::expectPlacement(f, fix8, widths);
    for (const auto& f : kRgb16u) perctest::expectPlacement(f, fix16, widths);
    for (const auto& f : kRgb16s) perctest::expectPlacement(f, fix16s, widths);
    for (const auto& f : kRgb32f) perctest::expectPlacement(f, fixF, vektest::sweepWidths({4, 8}, 20));
}

TEST(HlsForward, RgbFrameChecksStepsAndFarRows) {
    // The lambda is generic because the four tables hold different element types and cannot be
    // walked in one loop.
    auto each = [](const auto& f) {
        perctest::expectFrameChecks(f);
        perctest::expectSteps(f);
    };
    for (const auto& f : kRgb8u) each(f);
    for (const auto& f : kRgb16u) each(f);
    for (const auto& f : kRgb16s) each(f);
    for (const auto& f : kRgb32f) each(f);
    // One function per depth is enough here, with C3R and AC4R taking turns so that both layouts
    // are covered.
    perctest::expectFarRows(kRgb8u[0], 3);
    perctest::expectFarRows(kRgb16u[1], 4);
    perctest::expectFarRows(kRgb16s[0], 4);
    perctest::expectFarRows(kRgb32f[1], 6);
}

// --- BGR functions -----------------------------------------------------------------

using perctest::BgrRun;
using perctest::runBgr;
P8 hlsAt(BgrRun& r, int y, int x) { return perctest::pixelAt(r, y, x); }
// A row of four fills one block, while the row of one below is too short for it. For P3C3R, whose
// block width is 1, both helpers return form T.
P8 bgrBlock(const BgrFn& f, P8 p) { return perctest::firstOfRow(f, p, 4); }
P8 bgrTail(const BgrFn& f, P8 p) { return perctest::firstOfRow(f, p, 1); }

TEST(HlsForward, BgrValues) {
    // Inputs are in B, G, R order and results in H, L, S order, so the first case is the colour
    // (201, 100, 40) of the RGB table.
    struct Case {
        P8 bgr, block, tail;
    };
    const Case cases[] = {
        {{{40, 100, 201}}, {{15, 120, 170}}, {{15, 120, 170}}},
        {{{0, 0, 255}}, {{0, 127, 255}}, {{0, 127, 255}}},
        {{{1, 0, 255}}, {{254, 127, 255}}, {{254, 127, 255}}},
        // Exactly 255: the unrefined reciprocal of the block falls short,
        // form T's refined one does not.
        {{{41, 0, 0}}, {{170, 20, 254}}, {{170, 20, 255}}},
        {{{60, 60, 60}}, {{0, 60, 0}}, {{0, 60, 0}}},
    };
    // The tail is checked at every entry. The row of four is held to the block column only where a
    // block form exists; P3C3R must give the tail value there as well. For B = 41 this is the
    // difference between S = 254 and S = 255.
    for (const BgrFn& f : kBgr)
        for (const Case& c : cases) {
            EXPECT_EQ(bgrTail(f, c.bgr), c.tail) << f.name << " " << perctest::str(c.bgr);
            EXPECT_EQ(bgrBlock(f, c.bgr), f.block == 4 ? c.block : c.tail) << f.name << " " << perctest::str(c.bgr);
        }
}

// Every pixel takes its column's form; alpha goes where the layout says and
// nothing else is written.
TEST(HlsForward, BgrLayoutsPlacementAndAlpha) {
    // The seed is fixed, so a failing width and position come back on the next run.
    uint32_t state = 21;
    const std::vector<P8> fixtures = {{{41, 0, 0}}, {{0, 0, 255}}, {{40, 100, 201}}, {{9, 9, 9}}};
    for (const BgrFn& f : kBgr)
        for (int h = 1; h <= 3; ++h)
            for (int w : vektest::sweepWidths({4, 8, 16}, 40)) {
                std::vector<std::vector<P8>> in(h, std::vector<P8>(w));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        in[y][x] = x % 3 == 1 ? fixtures[size_t(x + y) % fixtures.size()] : perctest::randomPx<uint8_t>(state);
                BgrRun r = runBgr(f, in, uint32_t(w * 7 + h));
                ASSERT_EQ(r.status, vekStatusOk) << f.name;
                const bool alphaOut = perctest::channelsOf(f.dst) == 4;
                // The flag is true just for AC4R, whose destination alpha must keep its old bytes.
                // In the other four-channel layouts alpha is output, and it is compared with the
                // source below.
                ASSERT_EQ(r.dst.untouched(!f.copiesAlpha && alphaOut), "") << f.name << " " << w << "x" << h;
                ASSERT_EQ(r.src.untouched(false), "") << f.name << " wrote its source";
                // For a block width of 4 and w = 11 the first 8 columns are block pixels and the
                // last 3 are tail pixels. P3C3R gets 0, so each of its columns is expected in form
                // T.
                const int nb = f.block == 4 ? w - w % 4 : 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The expected value comes from the same function on a short row. This
                        // proves placement, not correctness; the absolute values are fixed by
                        // BgrValues.
                        const P8 want = x < nb ? bgrBlock(f, in[y][x]) : bgrTail(f, in[y][x]);
                        ASSERT_EQ(hlsAt(r, y, x), want) << f.name << " " << w << "x" << h << " (" << x << "," << y << ")";
                        if (f.copiesAlpha) {
                            ASSERT_EQ(r.dst.at(3, y, x), r.src.at(3, y, x)) << f.name << " alpha";
                        }
                    }
            }
}

// Null pointers (any plane included) before steps, steps (source, then
// destination) before the size; AC4R tests the size before the steps.
TEST(HlsForward, BgrCheckOrder) {
    for (const BgrFn& f : kBgr) {
        Operand s(f.src, 4, 2, 1), d(f.dst, 4, 2, 2);
        const int ss = s.step(), ds = d.step();
        auto call = [&](int32_t a, int32_t b, vekiRoiSize r, Nulls n) { return f.call(s, a, d, b, r, n); };
        const std::string n = f.name;
        // Most cases carry more than one bad argument, and the status returned tells which test
        // came first. The cases with a single fault show that the later tests are still reached.
        std::vector<vektest::CheckCase> cases = {
            {n + ": null pSrc, width 0", vekStatusNullPointer, [&] { return call(ss, ds, {0, 2}, Nulls::Src); }},
            {n + ": null pDst, step 0", vekStatusNullPointer, [&] { return call(0, ds, {4, 2}, Nulls::Dst); }},
            {n + ": srcStep 0", vekStatusBadStep, [&] { return call(0, ds, {4, 2}, Nulls::None); }},
            {n + ": dstStep -1", vekStatusBadStep, [&] { return call(ss, -1, {4, 2}, Nulls::None); }},
            {n + ": width 0, negative step", f.sizeFirst ? vekStatusBadSize : vekStatusBadStep,
             [&] { return call(-ss, ds, {0, 2}, Nulls::None); }},
            {n + ": height 0, zero dstStep", f.sizeFirst ? vekStatusBadSize : vekStatusBadStep,
             [&] { return call(ss, 0, {4, 0}, Nulls::None); }},
            {n + ": width 0", vekStatusBadSize, [&] { return call(ss, ds, {0, 2}, Nulls::None); }},
            {n + ": height -1", vekStatusBadSize, [&] { return call(ss, ds, {4, -1}, Nulls::None); }},
        };
        // Here the plane table itself is present but a plane in it is null. Both steps and the
        // width are zero too, so a plane looked at late would give a step or size status instead.
        if (perctest::isPlanar(f.src))
            cases.push_back({n + ": null source plane, step 0", vekStatusNullPointer,
                             [&] { return call(0, 0, {0, 2}, Nulls::SrcPlane); }});
        if (perctest::isPlanar(f.dst))
            cases.push_back({n + ": null destination plane, step 0", vekStatusNullPointer,
                             [&] { return call(0, 0, {0, 2}, Nulls::DstPlane); }});
        // The cases hold references to the operands and to the call lambda of this iteration, so
        // they have to run before it ends.
        vektest::runChecks(cases);
        // The cases share one destination, so a single look after the last of them covers the
        // whole list.
        EXPECT_EQ(d.untouched(false), "") << n << " wrote on a failed check";
    }
}

// --- every 8u colour ------------------------------------------------------------------

// Every 8u colour through every 8u form (RGB C3 and AC4 blocks and tails, BGR
// blocks, form T): each within one code of the others and of the textbook
// value with the form's conversion; H counts on its circle.  Form T gives
// S = 255 wherever the exact S is 255.  The long form runs every colour, the
// short form every 997th.
TEST(HlsForward, Every8uColourThroughEvery8uForm) {
    // With stride 997 there are 16827 colours, which fit in one chunk. The stride is odd, so the
    // low byte, R, still runs through all 256 values.
    const int stride = vektest::fullSweeps() ? 1 : 997;
    const int total = (1 << 24) / stride;
    // Working in chunks of 65536 colours bounds the buffers: the largest, eight AC4 pixels per
    // colour, takes 2 MiB. A full sweep makes 256 passes.
    constexpr int kChunk = 1 << 16;
    // The enumerators index both the rounds table and the result buffers, so their order has to
    // match the table below.
    enum { C3Block, C3Tail, Ac4Block, Ac4Tail, BgrBlock, FormT, kForms };
    const bool rounds[kForms] = {true, false, true, true, false, false};
    // Rows of 8 copies of one colour: the C3 block (8) and the AC4 block
    // (4 + 4); the first pixels of rows of 1 and 3 take the tails.
    std::vector<uint8_t> rgb3(size_t(kChunk) * 8 * 3), rgb4(size_t(kChunk) * 8 * 4), bgr4(size_t(kChunk) * 4 * 4);
    std::vector<uint8_t> t3(rgb3.size()), t4(rgb4.size()), tb(bgr4.size()), tp(size_t(kChunk) * 3);
    // Each form keeps four bytes per colour: H, L, S and one unused byte.
    std::vector<std::vector<uint8_t>> out(kForms, std::vector<uint8_t>(size_t(kChunk) * 4));
    // Distance around 256 hue codes: 255 and 0 are min(255, 1) = 1 apart. Adding 256 keeps the
    // left operand of % from going negative.
    auto circle = [](int a, int b) { return std::min((a - b + 256) % 256, (b - a + 256) % 256); };
    int bad = 0;
    for (int first = 0; first < total && bad < 10; first += kChunk) {
        const int n = std::min(kChunk, total - first);
        for (int i = 0; i < n; ++i) {
            const uint32_t c = uint32_t(first + i) * uint32_t(stride);
            const uint8_t r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
            for (int k = 0; k < 8; ++k) {
                uint8_t* p3 = &rgb3[(size_t(i) * 8 + k) * 3];
                p3[0] = r, p3[1] = g, p3[2] = b;
                uint8_t* p4 = &rgb4[(size_t(i) * 8 + k) * 4];
                p4[0] = r, p4[1] = g, p4[2] = b, p4[3] = 0;
            }
            for (int k = 0; k < 4; ++k) {
                uint8_t* q = &bgr4[(size_t(i) * 4 + k) * 4];
                q[0] = b, q[1] = g, q[2] = r, q[3] = 0;
            }
        }
        // Keeps the first pixel of each row, as the remaining pixels are copies that only serve to
        // fill a block. It must run before the next call, which reuses the same destination.
        auto take = [&](int form, const std::vector<uint8_t>& t, size_t rowBytes) {
            for (int i = 0; i < n; ++i) std::memcpy(&out[size_t(form)][size_t(i) * 4], &t[size_t(i) * rowBytes], 3);
        };
        ASSERT_EQ(vekiRGBToHLS_8u_C3R(rgb3.data(), 24, t3.data(), 24, {8, n}), 0);
        take(C3Block, t3, 24);
        // The step stays at 24 while the width falls to 1, so the same source rows are read again,
        // now too short for a block.
        ASSERT_EQ(vekiRGBToHLS_8u_C3R(rgb3.data(), 24, t3.data(), 24, {1, n}), 0);
        take(C3Tail, t3, 24);
        ASSERT_EQ(vekiRGBToHLS_8u_AC4R(rgb4.data(), 32, t4.data(), 32, {4, n}), 0);
        take(Ac4Block, t4, 32);
        // Three pixels are one short of the AC4 block, so the first of them takes the tail form.
        ASSERT_EQ(vekiRGBToHLS_8u_AC4R(rgb4.data(), 32, t4.data(), 32, {3, n}), 0);
        take(Ac4Tail, t4, 32);
        ASSERT_EQ(vekiBGRToHLS_8u_AC4R(bgr4.data(), 16, tb.data(), 16, {4, n}), 0);
        take(BgrBlock, tb, 16);
        // Form T through the planar source: three planes 1 byte apart.
        const uint8_t* planes[3] = {bgr4.data(), bgr4.data() + 1, bgr4.data() + 2};
        // With a step of 16 each plane pointer lands on the B, G or R byte of the next colour's
        // first pixel. The width has to be 1, because the following byte of a plane would belong
        // to another channel.
        ASSERT_EQ(vekiBGRToHLS_8u_P3C3R(planes, 16, tp.data(), 3, {1, n}), 0);
        take(FormT, tp, 3);
        for (int i = 0; i < n && bad < 10; ++i) {
            const uint32_t c = uint32_t(first + i) * uint32_t(stride);
            const int r = c & 255, g = (c >> 8) & 255, b = c >> 16;
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
            const double lf = (mx + mn) / 2.0;
            double hue = 0, sat = 0;
            if (d > 0) {
                // The largest channel selects the sector. Ties need no special care since
                // neighbouring formulas agree: with R = G as maximum both give 60 degrees.
                hue = mx == r ? 60.0 * (g - b) / d : mx == g ? 120 + 60.0 * (b - r) / d : 240 + 60.0 * (r - g) / d;
                if (hue < 0) hue += 360;
                // Neither divisor can be zero inside this branch: a positive difference makes the
                // sum at least 1, and in the upper half it keeps the sum below 510.
                sat = 255.0 * d / (lf <= 127.5 ? mx + mn : 510 - mx - mn);
            }
            // S is exactly 255 when the difference equals its divisor. With a minimum of 0 in the
            // lower half both are the maximum; with a maximum of 255 in the upper half both are
            // 255 minus the minimum.
            const bool exact255 = d > 0 && ((mn == 0 && lf <= 127.5) || (mx == 255 && lf > 127.5));
            for (int k = 0; k < kForms; ++k) {
                // nearbyint follows the current rounding mode, so under the default one 127.5
                // becomes 128, as in the rounding forms, while trunc gives 127.
                auto conv = [&](double v) { return int(rounds[k] ? std::nearbyint(v) : std::trunc(v)); };
                const uint8_t* o = &out[size_t(k)][size_t(i) * 4];
                const int th = conv(hue * 255 / 360) % 256, tl = conv(lf), ts = conv(sat);
                bool ok = circle(o[0], th) <= 1 && std::abs(o[1] - tl) <= 1 && std::abs(o[2] - ts) <= 1;
                // Two forms could each be within one code of the textbook and still be two codes
                // apart, so each pair is compared directly as well.
                for (int j = k + 1; j < kForms; ++j) {
                    const uint8_t* p = &out[size_t(j)][size_t(i) * 4];
                    ok = ok && circle(o[0], p[0]) <= 1 && std::abs(o[1] - p[1]) <= 1 && std::abs(o[2] - p[2]) <= 1;
                }
                if (k == FormT && exact255) ok = ok && o[2] == 255;
                // Reports stop at ten, and the same count ends the colour and chunk loops, so a
                // broken form does not flood the log.
                if (!ok && bad++ < 10)
                    ADD_FAILURE() << "form " << k << " of (" << r << "," << g << "," << b << "): (" << +o[0] << ","
                                  << +o[1] << "," << +o[2] << "), textbook (" << th << "," << tl << "," << ts << ")";
            }
        }
    }
}

}  // namespace
