// The layout changes that compute nothing, against the model of the layouts:
// every destination byte of the converted region equals the byte the
// definitions give, every other byte stays as it was, for every width around
// the vector blocks, several heights, alignments, unequal and negative steps.
// Then the argument checks in order, the worked examples, round trips, zero
// steps, rows at the ends of pages and rows more than 2 GiB apart.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "layout_model.h"
#include "vekdx.h"

namespace {

using namespace layouttest;

// A function under test: its layouts and its rules.
struct Fn {
    const char* name;
    Call call;
    Fmt src, dst;
    int minW;                 // -6 below this width
    int minH;                 // -6 below this height; 0: no height test (h <= 0 converts nothing, returns 0)
    bool rounding35 = false;  // +35 for an odd width
};

#define FN(f) #f, adapt(f)

const std::vector<Fn>& functions() {
    static const std::vector<Fn> fns = {
        // 4:2:2 layouts and orders
        {FN(vekiCbYCr422ToYCbCr422_8u_C2R), kCbYCr, kYCbCrC2, 2, 1},
        {FN(vekiYCbCr422ToCbYCr422_8u_C2R), kYCbCrC2, kCbYCr, 2, 1},
        {FN(vekiYCbCr422ToYCrCb422_8u_C2R), kYCbCrC2, kYCrCbC2, 2, 0},
        {FN(vekiCbYCr422ToYCbCr422_8u_C2P3R), kCbYCr, k422P3, 2, 1},
        {FN(vekiYCbCr422_8u_C2P3R), kYCbCrC2, k422P3, 2, 1},
        {FN(vekiYCrCb422ToYCbCr422_8u_C2P3R), kYCrCbC2, k422P3, 2, 1},
        {FN(vekiYCbCr422ToCbYCr422_8u_P3C2R), k422P3, kCbYCr, 2, 1, true},
        {FN(vekiYCbCr422ToYCrCb422_8u_P3C2R), k422P3, kYCrCbC2, 2, 0},
        {FN(vekiYCbCr422_8u_P3C2R), k422P3, kYCbCrC2, 2, 1},
        // 4:2:2 to 4:2:0
        {FN(vekiCbYCr422ToYCbCr420_8u_C2P2R), kCbYCr, k420P2, 2, 2},
        {FN(vekiYCbCr422ToYCbCr420_8u_C2P2R), kYCbCrC2, k420P2, 2, 2},
        {FN(vekiYCbCr422ToYCrCb420_8u_C2P2R), kYCbCrC2, k420P2CrCb, 2, 2},
        {FN(vekiCbYCr422ToYCbCr420_8u_C2P3R), kCbYCr, k420P3, 2, 2},
        {FN(vekiCbYCr422ToYCrCb420_8u_C2P3R), kCbYCr, k420P3CrCb, 2, 2},
        {FN(vekiYCbCr422ToYCbCr420_8u_C2P3R), kYCbCrC2, k420P3, 2, 2},
        {FN(vekiYCbCr422ToYCrCb420_8u_C2P3R), kYCbCrC2, k420P3CrCb, 2, 2},
        {FN(vekiYCrCb422ToYCbCr420_8u_C2P3R), kYCrCbC2, k420P3, 2, 2},
        {FN(vekiYCbCr422ToYCbCr420_8u_P3P2R), k422P3, k420P2, 2, 2},
        {FN(vekiYCbCr422ToYCbCr420_8u_P3R), k422P3, k420P3, 2, 2},
        // 4:2:2 to 4:1:1
        {FN(vekiCbYCr422ToYCbCr411_8u_C2P3R), kCbYCr, k411P3, 4, 0},
        {FN(vekiYCbCr422ToYCbCr411_8u_C2P2R), kYCbCrC2, k411P2, 4, 0},
        {FN(vekiYCbCr422ToYCbCr411_8u_C2P3R), kYCbCrC2, k411P3, 4, 1},
        {FN(vekiYCrCb422ToYCbCr411_8u_C2P3R), kYCrCbC2, k411P3, 4, 0},
        {FN(vekiYCbCr422ToYCbCr411_8u_P3P2R), k422P3, k411P2, 4, 0},
        {FN(vekiYCbCr422ToYCbCr411_8u_P3R), k422P3, k411P3, 4, 0},
        // from 4:1:1
        {FN(vekiYCbCr411ToYCbCr420_8u_P2P3R), k411P2, k420P3, 4, 2},
        {FN(vekiYCbCr411ToYCrCb420_8u_P2P3R), k411P2, k420P3CrCb, 4, 2},
        {FN(vekiYCbCr411ToYCbCr420_8u_P3P2R), k411P3, k420P2, 4, 2},
        {FN(vekiYCbCr411ToYCbCr420_8u_P3R), k411P3, k420P3, 4, 2},
        {FN(vekiYCbCr411ToYCbCr422_8u_P2C2R), k411P2, kYCbCrC2, 4, 0},
        {FN(vekiYCbCr411ToYCbCr422_8u_P2P3R), k411P2, k422P3, 4, 0},
        {FN(vekiYCbCr411ToYCbCr422_8u_P3C2R), k411P3, kYCbCrC2, 4, 0},
        {FN(vekiYCbCr411ToYCrCb422_8u_P3C2R), k411P3, kYCrCbC2, 4, 0},
        {FN(vekiYCbCr411ToYCbCr422_8u_P3R), k411P3, k422P3, 4, 0},
        {FN(vekiYCbCr411ToYCrCb422_8u_P3R), k411P3, Fmt{Sub::S422, Lay::P3, 0, 0, 0, 0, true}, 4, 0},
        {FN(vekiYCbCr411_8u_P2P3R), k411P2, k411P3, 4, 0},
        {FN(vekiYCbCr411_8u_P3P2R), k411P3, k411P2, 4, 0},
        // 4:2:0 to 4:2:2
        {FN(vekiYCbCr420ToCbYCr422_8u_P2C2R), k420P2, kCbYCr, 2, 2},
        {FN(vekiYCbCr420ToYCbCr422_8u_P2C2R), k420P2, kYCbCrC2, 2, 2},
        {FN(vekiYCrCb420ToCbYCr422_8u_P3C2R), k420P3CrCb, kCbYCr, 2, 2},
        {FN(vekiYCrCb420ToYCbCr422_8u_P3C2R), k420P3CrCb, kYCbCrC2, 2, 2},
        {FN(vekiYCbCr420ToYCbCr422_8u_P2P3R), k420P2, k422P3, 2, 2},
        {FN(vekiYCbCr420ToYCbCr422_8u_P3R), k420P3, k422P3, 2, 2},
        {FN(vekiYCrCb420ToYCbCr422_8u_P3R), k420P3CrCb, k422P3, 2, 2},
        // 4:2:0 to 4:1:1 and 4:2:0 layouts
        {FN(vekiYCbCr420ToYCbCr411_8u_P2P3R), k420P2, k411P3, 4, 2},
        {FN(vekiYCbCr420ToYCbCr411_8u_P3P2R), k420P3, k411P2, 4, 2},
        {FN(vekiYCrCb420ToYCbCr411_8u_P3P2R), k420P3CrCb, k411P2, 4, 2},
        {FN(vekiYCbCr420ToYCrCb420_8u_P2P3R), k420P2, k420P3CrCb, 2, 2},
        {FN(vekiYCbCr420_8u_P2P3R), k420P2, k420P3, 2, 2},
        {FN(vekiYCbCr420_8u_P3P2R), k420P3, k420P2, 2, 2},
        {FN(vekiYCrCb420ToYCbCr420_8u_P3P2R), k420P3CrCb, k420P2, 2, 2},
    };
    return fns;
}

bool involves(const Fn& f, Sub s) { return f.src.sub == s || f.dst.sub == s; }
// The converted region of a w x h call.
vekiRoiSize converted(const Fn& f, int w, int h) {
    const int W = involves(f, Sub::S411) ? w & ~3 : w & ~1;
    const int H = involves(f, Sub::S420) ? h & ~1 : h;
    return {W, H};
}
int expectedStatus(const Fn& f, int w) { return f.rounding35 && (w & 1) ? vekStatusSizeRounded : vekStatusOk; }

// Converts a random w x h image and compares every byte with the model.
void checkOne(const Fn& f, int w, int h, const Placement& sp, const Placement& dp) {
    Image src(f.src, w, h, sp), dst(f.dst, w, h, dp), want(f.dst, w, h, dp);
    for (int p = 0; p < src.planes(); ++p) src.buf(p).randomize(sp.seed * 31 + uint32_t(p) + uint32_t(w * 7 + h));
    const vekiRoiSize c = converted(f, w, h);
    writeSamples(resample(readSamples(src, c.width, c.height), f.dst.sub), want);
    const auto before = src.snapshot();
    const int st = f.call(argsOf(src, dst), {w, h});
    ASSERT_EQ(st, expectedStatus(f, w)) << f.name << " " << w << "x" << h;
    ASSERT_EQ(src.snapshot(), before) << f.name << ": the source changed";
    ASSERT_EQ(dst.snapshot(), want.snapshot())
        << f.name << " " << w << "x" << h << " pad " << dp.pad[1] << " flip " << dp.flip << " offset " << dp.offset;
    ASSERT_EQ(dst.guardsIntact(), "") << f.name;
}

std::vector<int> widths() {
    if (vektest::fullSweeps()) return vektest::sweepWidths({16, 32, 64}, 140);
    return vektest::sweepWidths({16, 32, 64}, 10);
}

TEST(Mover, EveryByteAtEveryWidthAndHeight) {
    const std::vector<int> heights =
        vektest::fullSweeps() ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{1, 2, 3, 5};
    for (const Fn& f : functions())
        for (int w : widths())
            for (int h : heights) {
                if (w < f.minW || h < std::max(f.minH, 1)) continue;
                checkOne(f, w, h, {}, {});
                if (testing::Test::HasFatalFailure()) return;
            }
}

// Placements: unequal chroma steps, alignments, bottom-up images.
TEST(Mover, StepsAlignmentsAndBottomUpImages) {
    struct P {
        Placement src, dst;
    };
    const std::vector<P> places = {
        {{{3, 40 - 22, 64 - 22}, 1, false, 2}, {{5, 48 - 22, 80 - 22}, 3, false, 3}},  // unequal chroma steps
        {{{0, 0, 0}, 7, false, 4}, {{16, 16, 16}, 9, false, 5}},
        {{{1, 2, 3}, 0, true, 6}, {{0, 0, 0}, 0, false, 7}},    // bottom-up source
        {{{0, 0, 0}, 0, false, 8}, {{2, 4, 6}, 5, true, 9}},    // bottom-up destination
        {{{9, 9, 9}, 15, true, 10}, {{7, 7, 7}, 1, true, 11}},  // both
    };
    for (const Fn& f : functions())
        for (const P& p : places)
            for (int w : {44, 88, 67, 130}) {
                checkOne(f, w, 6, p.src, p.dst);
                checkOne(f, w, 5, p.src, p.dst);
                if (testing::Test::HasFatalFailure()) return;
            }
}

// Heights the function does not test convert nothing and return 0.
TEST(Mover, NoHeightConvertsNothing) {
    for (const Fn& f : functions()) {
        if (f.minH != 0) continue;
        for (int h : {0, -3}) {
            Image src(f.src, 8, 2), dst(f.dst, 8, 2);
            const auto before = dst.snapshot();
            Args a = argsOf(src, dst);
            a.noSSteps = a.noDSteps = true;  // not read when nothing is converted
            EXPECT_EQ(f.call(a, {8, h}), 0) << f.name << " h " << h;
            EXPECT_EQ(dst.snapshot(), before) << f.name;
        }
    }
}

// --- argument checks in order -------------------------------------------------------
// Every pointer, pointer array and element: -8, ahead of a bad size; then the
// width, then the height; a null step array after every other check.
TEST(Mover, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    for (const Fn& f : functions()) {
        auto add = [&](std::string what, int want, std::function<void(Args&)> edit, vekiRoiSize roi) {
            cases.push_back({std::string(f.name) + ": " + what, want, [&f, edit, roi] {
                                 Image src(f.src, 16, 4), dst(f.dst, 16, 4);
                                 Args a = argsOf(src, dst);
                                 edit(a);
                                 const auto before = dst.snapshot();
                                 const int st = f.call(a, roi);
                                 return st != 0 && dst.snapshot() != before ? 9999 : st;
                             }});
        };
        const bool special = std::string(f.name) == "vekiYCbCr420ToYCrCb420_8u_P2P3R";
        const vekiRoiSize bad = special ? vekiRoiSize{1, 1} : vekiRoiSize{0, 0};
        for (int p = 0; p < planeCount(f.src); ++p)
            add("null source plane " + std::to_string(p), -8, [p](Args& a) { a.sp[p] = nullptr; }, {16, 4});
        for (int p = 0; p < planeCount(f.dst); ++p)
            add(
                "null destination plane " + std::to_string(p), -8, [p](Args& a) { a.dp[p] = nullptr; }, bad);
        for (int p = 0; p < planeCount(f.src); ++p)
            add(
                "null source plane before size " + std::to_string(p), -8, [p](Args& a) { a.sp[p] = nullptr; }, bad);
        if (f.src.lay == Lay::P3) add("null source array", -8, [](Args& a) { a.noSArray = true; }, {0, 0});
        if (f.dst.lay == Lay::P3) add("null destination array", -8, [](Args& a) { a.noDArray = true; }, {0, 0});
        add("width below minimum", -6, [](Args&) {}, {f.minW - 1, 4});
        add("width below minimum, height 0", -6, [](Args&) {}, {f.minW - 1, 0});
        if (f.minH > 0) {
            add("height below minimum", -6, [](Args&) {}, {16, f.minH - 1});
            add("height 0", -6, [](Args&) {}, {16, 0});
        } else {
            add("height 0", 0, [](Args&) {}, {16, 0});
            add("height -1", 0, [](Args&) {}, {16, -1});
        }
        if (f.src.lay == Lay::P3) {
            add("null source steps", -8, [](Args& a) { a.noSSteps = true; }, {16, 4});
            add("null source steps, bad width", -6, [](Args& a) { a.noSSteps = true; }, {f.minW - 1, 4});
        }
        if (f.dst.lay == Lay::P3) {
            add("null destination steps", -8, [](Args& a) { a.noDSteps = true; }, {16, 4});
            // Only the packed-YCbCr split tests its step array with the pointers.
            const bool own = std::string(f.name) == "vekiYCbCr422_8u_C2P3R";
            add("null destination steps, bad width", own ? -8 : -6, [](Args& a) { a.noDSteps = true; },
                {f.minW - 1, 4});
        }
    }
    vektest::runChecks(cases);
}

// The one function that tests the size between its pointer array and the
// elements: -8, -6 (0 or below), -8, -6 (below 2).
TEST(Mover, ChecksOfTheYCrCbSplitOfPairs) {
    const Fn& f = *std::find_if(functions().begin(), functions().end(),
                                [](const Fn& x) { return std::string(x.name) == "vekiYCbCr420ToYCrCb420_8u_P2P3R"; });
    struct C {
        const char* what;
        int want;
        vekiRoiSize roi;
        int nullPlane;  // -1 none, 3 the array
    };
    const C cases[] = {
        {"null array, width 0", -8, {0, 4}, 3},
        {"null plane 1, width 0", -6, {0, 4}, 1},
        {"null plane 1, width 1", -8, {1, 4}, 1},
        {"null plane 1, height 0", -6, {4, 0}, 1},
        {"null plane 0, width 1", -8, {1, 1}, 0},
        {"width 1", -6, {1, 4}, -1},
        {"height 1", -6, {4, 1}, -1},
        {"null source pairs, width 0", -8, {0, 0}, 4},
    };
    for (const C& c : cases) {
        Image src(f.src, 8, 4), dst(f.dst, 8, 4);
        Args a = argsOf(src, dst);
        if (c.nullPlane == 3) a.noDArray = true;
        if (c.nullPlane == 4) a.sp[1] = nullptr;
        if (c.nullPlane >= 0 && c.nullPlane < 3) a.dp[c.nullPlane] = nullptr;
        EXPECT_EQ(f.call(a, c.roi), c.want) << c.what;
    }
    // The same null plane with width 0 in the YCbCr split: -8.
    Image src(k420P2, 8, 4), dst(k420P3, 8, 4);
    Args a = argsOf(src, dst);
    a.dp[1] = nullptr;
    EXPECT_EQ(adapt(vekiYCbCr420_8u_P2P3R)(a, {0, 4}), -8);
}

// --- worked examples ----------------------------------------------------------------
TEST(Mover, WorkedExamples) {
    // 4:1:1 CbCr rows (a b) and (c d): plane 1 a c, plane 2 b d; exchanged for YCrCb.
    {
        Image src(k411P2, 4, 2), dst(k420P3, 4, 2), dst2(k420P3CrCb, 4, 2);
        src.row(1, 0)[0] = 'a', src.row(1, 0)[1] = 'b', src.row(1, 1)[0] = 'c', src.row(1, 1)[1] = 'd';
        ASSERT_EQ(vekiYCbCr411ToYCbCr420_8u_P2P3R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst.ptr,
                                                  dst.steps, {4, 2}),
                  0);
        EXPECT_EQ(std::string((char*)dst.row(1, 0), 2), "ac");
        EXPECT_EQ(std::string((char*)dst.row(2, 0), 2), "bd");
        ASSERT_EQ(vekiYCbCr411ToYCrCb420_8u_P2P3R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst2.ptr,
                                                  dst2.steps, {4, 2}),
                  0);
        EXPECT_EQ(std::string((char*)dst2.row(1, 0), 2), "bd");
        EXPECT_EQ(std::string((char*)dst2.row(2, 0), 2), "ac");
    }
    // 4:1:1 to packed: Y0 u Y1 v Y2 u Y3 v, and Y0 v Y1 u Y2 v Y3 u for YCrCb.
    {
        Image src(k411P3, 4, 1), d1(kYCbCrC2, 4, 1), d2(kYCrCbC2, 4, 1);
        std::memcpy(src.row(0, 0), "0123", 4);
        src.row(1, 0)[0] = 'u', src.row(2, 0)[0] = 'v';
        ASSERT_EQ(vekiYCbCr411ToYCbCr422_8u_P3C2R(src.ptr, src.steps, d1.ptr[0], d1.steps[0], {4, 1}), 0);
        EXPECT_EQ(std::string((char*)d1.row(0, 0), 8), "0u1v2u3v");
        ASSERT_EQ(vekiYCbCr411ToYCrCb422_8u_P3C2R(src.ptr, src.steps, d2.ptr[0], d2.steps[0], {4, 1}), 0);
        EXPECT_EQ(std::string((char*)d2.row(0, 0), 8), "0v1u2v3u");
    }
    // YCrCb 4:2:0 planes with Cr 10 and Cb 20 to packed YCbCr: Y0 20 Y1 10.
    {
        Image src(k420P3CrCb, 2, 2), dst(kYCbCrC2, 2, 2);
        src.row(0, 0)[0] = 1, src.row(0, 0)[1] = 2, src.row(0, 1)[0] = 3, src.row(0, 1)[1] = 4;
        src.row(1, 0)[0] = 10, src.row(2, 0)[0] = 20;
        ASSERT_EQ(vekiYCrCb420ToYCbCr422_8u_P3C2R(src.ptr, src.steps, dst.ptr[0], dst.steps[0], {2, 2}), 0);
        EXPECT_EQ(std::vector<uint8_t>(dst.row(0, 0), dst.row(0, 0) + 4), (std::vector<uint8_t>{1, 20, 2, 10}));
        EXPECT_EQ(std::vector<uint8_t>(dst.row(0, 1), dst.row(0, 1) + 4), (std::vector<uint8_t>{3, 20, 4, 10}));
    }
    // 4:2:0 pairs (a0 b0)..(a3 b3) to 4:1:1: Cb rows a0 a2 / a1 a3, Cr rows b0 b2 / b1 b3.
    {
        Image src(k420P2, 8, 2), dst(k411P3, 8, 2);
        std::memcpy(src.row(1, 0), "AaBbCcDd", 8);
        ASSERT_EQ(vekiYCbCr420ToYCbCr411_8u_P2P3R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst.ptr,
                                                  dst.steps, {8, 2}),
                  0);
        EXPECT_EQ(std::string((char*)dst.row(1, 0), 2), "AC");
        EXPECT_EQ(std::string((char*)dst.row(1, 1), 2), "BD");
        EXPECT_EQ(std::string((char*)dst.row(2, 0), 2), "ac");
        EXPECT_EQ(std::string((char*)dst.row(2, 1), 2), "bd");
    }
    // A pair (20, 10) split to YCrCb planes: plane 1 gets 10 (Cr), plane 2 gets 20 (Cb).
    {
        Image src(k420P2, 2, 2), dst(k420P3CrCb, 2, 2), dst2(k420P3, 2, 2);
        src.row(1, 0)[0] = 20, src.row(1, 0)[1] = 10;
        ASSERT_EQ(vekiYCbCr420ToYCrCb420_8u_P2P3R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst.ptr,
                                                  dst.steps, {2, 2}),
                  0);
        EXPECT_EQ(dst.row(1, 0)[0], 10);
        EXPECT_EQ(dst.row(2, 0)[0], 20);
        ASSERT_EQ(
            vekiYCbCr420_8u_P2P3R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst2.ptr, dst2.steps, {2, 2}), 0);
        EXPECT_EQ(dst2.row(1, 0)[0], 20);
        EXPECT_EQ(dst2.row(2, 0)[0], 10);
    }
    // 2x2 4:2:0 with luma Y0 Y1 / Y2 Y3 and pair (u, v) to packed CbYCr: u Y0 v Y1 / u Y2 v Y3.
    {
        Image src(k420P2, 2, 2), dst(kCbYCr, 2, 2);
        std::memcpy(src.row(0, 0), "01", 2), std::memcpy(src.row(0, 1), "23", 2), std::memcpy(src.row(1, 0), "uv", 2);
        ASSERT_EQ(vekiYCbCr420ToCbYCr422_8u_P2C2R(src.ptr[0], src.steps[0], src.ptr[1], src.steps[1], dst.ptr[0],
                                                  dst.steps[0], {2, 2}),
                  0);
        EXPECT_EQ(std::string((char*)dst.row(0, 0), 4), "u0v1");
        EXPECT_EQ(std::string((char*)dst.row(0, 1), 4), "u2v3");
    }
    // 4:2:2 to 4:2:0 keeps the even row's chroma; 4:2:2 to 4:1:1 the first pair's.
    {
        Image src(kYCbCrC2, 4, 2), d420(k420P3, 4, 2), d411(k411P3, 4, 2);
        std::memcpy(src.row(0, 0), "0a1b2c3d", 8), std::memcpy(src.row(0, 1), "4e5f6g7h", 8);
        ASSERT_EQ(vekiYCbCr422ToYCbCr420_8u_C2P3R(src.ptr[0], src.steps[0], d420.ptr, d420.steps, {4, 2}), 0);
        EXPECT_EQ(std::string((char*)d420.row(0, 1), 4), "4567");
        EXPECT_EQ(std::string((char*)d420.row(1, 0), 2), "ac");
        EXPECT_EQ(std::string((char*)d420.row(2, 0), 2), "bd");
        ASSERT_EQ(vekiYCbCr422ToYCbCr411_8u_C2P3R(src.ptr[0], src.steps[0], d411.ptr, d411.steps, {4, 2}), 0);
        EXPECT_EQ(std::string((char*)d411.row(1, 0), 1), "a");
        EXPECT_EQ(std::string((char*)d411.row(2, 1), 1), "f");
    }
}

// The odd last pixel: +35 only from the planes-to-CbYCr packing.
TEST(Mover, RoundingStatus) {
    for (const Fn& f : functions()) {
        Image src(f.src, 5, 4), dst(f.dst, 5, 4);
        EXPECT_EQ(f.call(argsOf(src, dst), {5, 4}), f.rounding35 ? vekStatusSizeRounded : 0) << f.name;
        EXPECT_EQ(f.call(argsOf(src, dst), {4, 4}), 0) << f.name;
    }
}

// --- round trips ------------------------------------------------------------------------
const Fn& byName(const char* n) {
    return *std::find_if(functions().begin(), functions().end(), [n](const Fn& x) { return std::string(x.name) == n; });
}
// Through `a` then `b`, the image comes back as it was, byte for byte in
// the region; `keep` is true when the second leg restores every byte.
void roundTrip(const char* a, const char* b, int w, int h) {
    const Fn& f = byName(a);
    const Fn& g = byName(b);
    Image src(f.src, w, h), mid(f.dst, w, h), back(g.dst, w, h);
    for (int p = 0; p < src.planes(); ++p) src.buf(p).randomize(uint32_t(40 + p));
    ASSERT_EQ(f.call(argsOf(src, mid), {w, h}), 0) << a;
    ASSERT_EQ(g.call(argsOf(mid, back), {w, h}), 0) << b;
    // Only the samples that survive the first leg come back.
    const vekiRoiSize c = converted(f, w, h);
    Samples s = readSamples(src, c.width, c.height);
    Samples t = readSamples(back, c.width, c.height);
    if (f.src.sub == Sub::S422 && f.dst.sub == Sub::S420) {  // the odd rows' chroma is dropped
        s = resample(resample(s, Sub::S420), Sub::S422);
    }
    EXPECT_EQ(s.y, t.y) << a << " then " << b;
    EXPECT_EQ(s.cb, t.cb) << a << " then " << b;
    EXPECT_EQ(s.cr, t.cr) << a << " then " << b;
}

TEST(Mover, RoundTrips) {
    const std::pair<const char*, const char*> trips[] = {
        {"vekiYCbCr422ToCbYCr422_8u_C2R", "vekiCbYCr422ToYCbCr422_8u_C2R"},
        {"vekiYCbCr422ToYCrCb422_8u_C2R", "vekiYCrCb422ToYCbCr422_8u_C2P3R"},
        {"vekiYCbCr422_8u_C2P3R", "vekiYCbCr422_8u_P3C2R"},
        {"vekiCbYCr422ToYCbCr422_8u_C2P3R", "vekiYCbCr422ToCbYCr422_8u_P3C2R"},
        {"vekiYCbCr411ToYCbCr420_8u_P3P2R", "vekiYCbCr420ToYCbCr411_8u_P2P3R"},
        {"vekiYCbCr411ToYCbCr420_8u_P2P3R", "vekiYCbCr420ToYCbCr411_8u_P3P2R"},
        {"vekiYCbCr411ToYCrCb420_8u_P2P3R", "vekiYCrCb420ToYCbCr411_8u_P3P2R"},
        {"vekiYCbCr411_8u_P2P3R", "vekiYCbCr411_8u_P3P2R"},
        {"vekiYCbCr420_8u_P2P3R", "vekiYCbCr420_8u_P3P2R"},
        {"vekiYCbCr420ToYCrCb420_8u_P2P3R", "vekiYCrCb420ToYCbCr420_8u_P3P2R"},
        {"vekiYCbCr422ToYCbCr420_8u_C2P2R", "vekiYCbCr420ToYCbCr422_8u_P2C2R"},
        {"vekiYCbCr422ToYCbCr420_8u_P3R", "vekiYCbCr420ToYCbCr422_8u_P3R"},
        {"vekiCbYCr422ToYCbCr420_8u_C2P2R", "vekiYCbCr420ToCbYCr422_8u_P2C2R"},
    };
    for (const auto& t : trips)
        for (int w : {4, 36, 100})
            for (int h : {2, 6}) roundTrip(t.first, t.second, w, h);
}

// --- zero steps, page ends, rows far apart ------------------------------------------------
// A zero source step reads one row for every row; a zero destination step
// leaves the last row written in the destination.
TEST(Mover, ZeroSteps) {
    for (const Fn& f : functions()) {
        const int w = 36, h = 4;
        Image src(f.src, w, h), ref(f.dst, w, h), dst(f.dst, w, h);
        for (int p = 0; p < src.planes(); ++p) {
            src.buf(p).randomize(uint32_t(3 + p));
            for (int r = 1; r < src.buf(p).height(); ++r)
                std::memcpy(src.row(p, r), src.row(p, 0), size_t(src.buf(p).rowBytes()));
        }
        ASSERT_EQ(f.call(argsOf(src, ref), {w, h}), expectedStatus(f, w));
        Args a = argsOf(src, dst);
        for (int& s : a.ss) s = 0;
        ASSERT_EQ(f.call(a, {w, h}), expectedStatus(f, w)) << f.name;
        EXPECT_EQ(dst.snapshot(), ref.snapshot()) << f.name << ": zero source steps";
        // Zero destination steps: every plane holds its last row.
        Image z(f.dst, w, h);
        Args b = argsOf(src, z);
        for (int& s : b.ds) s = 0;
        ASSERT_EQ(f.call(b, {w, h}), expectedStatus(f, w));
        for (int p = 0; p < z.planes(); ++p) {
            const int last = planeRows(f.dst, p, converted(f, w, h).height) - 1;
            const ptrdiff_t n = planeRowBytes(f.dst, p, converted(f, w, h).width);
            EXPECT_EQ(0, std::memcmp(z.row(p, 0), ref.row(p, last), size_t(n))) << f.name << " plane " << p;
        }
    }
}

// Source rows that end at a guard page: no call reads past its rows.
TEST(Mover, SourceRowsEndAtPages) {
    for (const Fn& f : functions())
        for (int w : {4, 20, 36, 68, 130}) {
            const int h = 2;
            const vekiRoiSize c = converted(f, w, h);
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            Args a;
            for (int p = 0; p < planeCount(f.src); ++p) {
                const ptrdiff_t rb = planeRowBytes(f.src, p, c.width);
                const int rows = planeRows(f.src, p, c.height);
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(rb * rows)));
                vektest::fillRandom(bufs.back()->data(), bufs.back()->size(), uint32_t(p));
                a.sp[p] = bufs.back()->data();
                a.ss[p] = int32_t(rb);
            }
            Image dst(f.dst, w, h);
            for (int p = 0; p < dst.planes(); ++p) a.dp[p] = dst.ptr[p], a.ds[p] = dst.steps[p];
            EXPECT_EQ(f.call(a, c), 0) << f.name;
        }
}

// Rows more than 2 GiB apart: offsets are formed in 64 bits.
TEST(Mover, RowsFarApart) {
    const int64_t step = (int64_t(1) << 31) - 64;  // the largest such step that is a multiple of 64
    vektest::SparseBuffer space(size_t(8) * size_t(step) + 4096);
    if (!space.ok()) GTEST_SKIP() << "no address space";
    const Fn& f = byName("vekiYCbCr422ToYCbCr420_8u_P3R");
    const int w = 40, h = 4;
    // Luma planes in the sparse range, chroma in ordinary buffers.
    Image src(f.src, w, h), dst(f.dst, w, h), want(f.dst, w, h);
    src.buf(0).randomize(5), src.buf(1).randomize(6), src.buf(2).randomize(7);
    ASSERT_EQ(f.call(argsOf(src, want), {w, h}), 0);
    uint8_t* sy = space.data();
    uint8_t* dy = space.data() + 4 * step;
    for (int r = 0; r < h; ++r) {
        space.ensure(size_t(r * step), size_t(w));
        space.ensure(size_t(4 * step + r * step), size_t(w));
        std::memcpy(sy + r * step, src.row(0, r), size_t(w));
    }
    Args a = argsOf(src, dst);
    a.sp[0] = sy, a.ss[0] = int32_t(step);
    a.dp[0] = dy, a.ds[0] = int32_t(step);
    ASSERT_EQ(f.call(a, {w, h}), 0);
    for (int r = 0; r < h; ++r) EXPECT_EQ(0, std::memcmp(dy + r * step, want.row(0, r), size_t(w))) << r;
    EXPECT_EQ(0, std::memcmp(dst.row(1, 1), want.row(1, 1), size_t(w / 2)));
}

}  // namespace

namespace {

// Planes of a w x h image in one buffer each, the first byte `offset` bytes
// past a 64-byte boundary and rows a multiple of 64 bytes apart.
struct AlignedImage {
    std::vector<std::vector<uint8_t>> bufs;
    uint8_t* p[3] = {};
    int32_t step[3] = {};
    AlignedImage(const layouttest::Fmt& f, int w, int h, int offset, uint32_t seed) {
        for (int i = 0; i < layouttest::planeCount(f); ++i) {
            const ptrdiff_t rb = layouttest::planeRowBytes(f, i, w);
            const int rows = layouttest::planeRows(f, i, h);
            step[i] = int32_t((rb + 63) / 64 * 64);
            bufs.emplace_back(size_t(step[i]) * size_t(rows) + 192);
            vektest::fillRandom(bufs.back().data(), bufs.back().size(), seed + uint32_t(i));
            const uintptr_t a = (reinterpret_cast<uintptr_t>(bufs.back().data()) + 63) & ~uintptr_t(63);
            p[i] = reinterpret_cast<uint8_t*>(a) + offset;
        }
    }
};

// Above every streaming threshold, an aligned destination (which may take
// streaming stores) and an unaligned one get the same bytes.
TEST(Mover, StreamingWritesTheSameBytes) {
    const char* streaming[] = {
        "vekiYCbCr422ToYCrCb422_8u_C2R",   "vekiYCbCr422ToYCrCb422_8u_P3C2R", "vekiYCbCr422ToYCbCr420_8u_P3R",
        "vekiYCbCr422ToYCbCr411_8u_C2P2R", "vekiYCbCr422ToYCbCr411_8u_P3R",   "vekiYCbCr411ToYCbCr420_8u_P3P2R",
        "vekiYCbCr411ToYCbCr422_8u_P2C2R", "vekiYCbCr411ToYCbCr422_8u_P2P3R", "vekiYCbCr411ToYCbCr422_8u_P3C2R",
        "vekiYCbCr411ToYCrCb422_8u_P3C2R", "vekiYCbCr411_8u_P3P2R",           "vekiYCrCb420ToYCbCr422_8u_P3C2R",
    };
    const int w = 1000, h = 1024;  // w x h and every steps-times-rows sum above its threshold
    for (const char* name : streaming) {
        const Fn& f = byName(name);
        AlignedImage src(f.src, w, h, 0, 1);
        AlignedImage a(f.dst, w, h, 0, 2), u(f.dst, w, h, 1, 2);
        Args x, y;
        for (int i = 0; i < 3; ++i) {
            x.sp[i] = y.sp[i] = src.p[i], x.ss[i] = y.ss[i] = src.step[i];
            x.dp[i] = a.p[i], x.ds[i] = a.step[i];
            y.dp[i] = u.p[i], y.ds[i] = u.step[i];
        }
        ASSERT_EQ(f.call(x, {w, h}), 0) << name;
        ASSERT_EQ(f.call(y, {w, h}), 0) << name;
        for (int i = 0; i < planeCount(f.dst); ++i) {
            const ptrdiff_t rb = planeRowBytes(f.dst, i, w);
            for (int r = 0; r < planeRows(f.dst, i, h); ++r)
                ASSERT_EQ(0,
                          std::memcmp(a.p[i] + ptrdiff_t(r) * a.step[i], u.p[i] + ptrdiff_t(r) * u.step[i], size_t(rb)))
                    << name << " plane " << i << " row " << r;
        }
    }
}

}  // namespace
