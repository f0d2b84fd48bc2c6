// BT.709 gamma by table: the four tables against their rule, and the 24
// functions against the tables.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "tone/gamma_tables.h"
#include "tone_support.h"
#include "vekdx.h"

namespace {

using namespace tonetest;

// ---- The tables ----------------------------------------------------------------------

double curveF(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }
// The two branches don't meet at 0.0812: the line gives about 0.01804 there and the power branch
// about 0.01799, so the inverse curve steps down where the branch changes. KnownEntries pins that
// step in the 16-bit table.
double curveG(double y) { return y < 0.0812 ? y / 4.5 : std::pow((y + 0.099) / 1.099, 1.0 / 0.45); }
// x = v/M, c = C(x), z = M*c, all in double; z rounded to float; then to the
// nearest integer, ties to even.
int ruleEntry(double (*curve)(double), int v, int m) {
    // Rounding to float first puts a product that double arithmetic left a hair off a tie back
    // onto the tie. For v = 1179 and m = 65535 the line gives 4.5 * 1179 = 5305.5, which then
    // rounds to the even 5306.
    const float z = float(double(m) * curve(double(v) / double(m)));
    // nearbyint follows the thread's rounding mode, so ties go to even only while the default mode
    // is set.
    return int(std::nearbyint(z));
}

// One loop walks the four tables: entries 0 to m are compared with ruleEntry, then the two ends
// and the extra entry of the longer tables with plain numbers that don't depend on the curves.
TEST(GammaTable, EntriesFromTheRule) {
    struct Table {
        const char* name;
        double (*curve)(double);
        int m;
        // The lambda hides whether a table holds 8-bit or 16-bit elements, so one loop can read
        // all four.
        std::function<int(int)> at;
        // Total length of the table, which is one more than m + 1 for the 16-bit tables.
        int entries;
    };
    const Table tables[] = {
        {"Fwd8", curveF, 255, [](int v) { return int(vek::vekGammaFwdTable8u[v]); }, 256},
        {"Inv8", curveG, 255, [](int v) { return int(vek::vekGammaInvTable8u[v]); }, 256},
        {"Fwd16", curveF, 65535, [](int v) { return int(vek::vekGammaFwdTable16u[v]); }, 65537},
        {"Inv16", curveG, 65535, [](int v) { return int(vek::vekGammaInvTable16u[v]); }, 65537},
    };
    for (const auto& t : tables) {
        // ASSERT ends the test at the first wrong entry, so a broken table doesn't print thousands
        // of failures.
        for (int v = 0; v <= t.m; ++v) ASSERT_EQ(t.at(v), ruleEntry(t.curve, v, t.m)) << t.name << "[" << v << "]";
        EXPECT_EQ(t.at(0), 0) << t.name;
        EXPECT_EQ(t.at(t.m), t.m) << t.name;
        // For the 8-bit tables 256 > 256 is false, and index 256 would be out of bounds. For the
        // 16-bit tables 65537 > 65536 is true, and entry 65536 must repeat 65535.
        if (t.entries > t.m + 1) {
            EXPECT_EQ(t.at(t.m + 1), t.m) << t.name << " padding";
        }
    }
}

// These literals don't go through curveF, curveG or ruleEntry, so a mistake shared by the rule and
// the tables would still show. Several sit on ties: Fwd8[1] is 4.5 and goes to the even 4, Fwd8[3]
// is 13.5 and goes to the even 14. Others sit on both sides of a branch change: Fwd16[1179] is the
// last entry of the line, Fwd16[1180] the first of the power branch.
TEST(GammaTable, KnownEntries) {
    struct Case {
        const char* what;
        int got, want;
    };
    const auto* f8 = vek::vekGammaFwdTable8u;
    const auto* i8 = vek::vekGammaInvTable8u;
    const auto* f16 = vek::vekGammaFwdTable16u;
    const auto* i16 = vek::vekGammaInvTable16u;
    const Case cases[] = {
        {"Fwd8[1]", f8[1], 4},          {"Fwd8[2]", f8[2], 9},          {"Fwd8[3]", f8[3], 14},
        {"Fwd8[4]", f8[4], 18},         {"Fwd8[5]", f8[5], 23},         {"Fwd8[6]", f8[6], 27},
        {"Fwd8[7]", f8[7], 30},         {"Inv8[20]", i8[20], 4},        {"Inv8[21]", i8[21], 5},
        {"Fwd16[1]", f16[1], 4},        {"Fwd16[3]", f16[3], 14},       {"Fwd16[5]", f16[5], 22},
        {"Fwd16[13]", f16[13], 58},     {"Fwd16[15]", f16[15], 68},     {"Fwd16[1179]", f16[1179], 5306},
        {"Fwd16[1180]", f16[1180], 5326}, {"Fwd16[4082]", f16[4082], 14164}, {"Fwd16[7069]", f16[7069], 19952},
        {"Inv16[12009]", i16[12009], 3196}, {"Inv16[39136]", i16[39136], 23760},
        {"Inv16[5321]", i16[5321], 1182}, {"Inv16[5322]", i16[5322], 1179},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The one place where a table decreases.
    for (int v = 1; v < 65536; ++v) {
        // The padding entry 65536 lies beyond this loop; EntriesFromTheRule covers it.
        ASSERT_GE(f16[v], f16[v - 1]) << v;
        // 5321 / 65535 is below 0.0812 and takes the line: 5321 / 4.5 = 1182.4, so 1182. 5322 /
        // 65535 is above it and takes the power branch, which gives 1179. Entry 5323 is compared
        // with that 1179 again, so the exception is this single pair.
        if (v != 5322) {
            ASSERT_GE(i16[v], i16[v - 1]) << v;
        }
    }
}

// ---- The functions -------------------------------------------------------------------

enum class Lay { C3, AC4, P3 };
using GammaCall = std::function<int(const void* const*, int, void* const*, int, vekiRoiSize)>;
// One function under test and what is needed to predict its output: wide and forward choose the
// table, lay and inPlace decide which samples and buffers take part. The call takes arrays of
// plane pointers whatever the layout; C3 and AC4 use element 0 alone, and in-place calls ignore
// the source arguments.
struct GammaFn {
    std::string name;
    bool wide;  // 16u
    bool forward;
    Lay lay;
    bool inPlace;
    GammaCall call;
};

// Expands to six GammaFn initializers for one direction and sample type. The C3 and AC4 wrappers
// read s[0] or d[0] without testing the array itself, so a null image has to be passed as a null
// element. The planar wrappers copy the pointers into typed arrays and hand a null array on as
// null, which lets CheckOrder try a null array as well as a null plane.
#define GT_FNS(dir, type, T, wide, fwd)                                                                              \
    GammaFn{"vekiGamma" #dir "_" #type "_C3R", wide, fwd, Lay::C3, false,                                            \
            [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r) {                                \
                return int(vekiGamma##dir##_##type##_C3R(static_cast<const T*>(s[0]), ss, static_cast<T*>(d[0]), ds, r)); \
            }},                                                                                                      \
        GammaFn{"vekiGamma" #dir "_" #type "_C3IR", wide, fwd, Lay::C3, true,                                        \
                [](const void* const*, int, void* const* d, int ds, vekiRoiSize r) {                                 \
                    return int(vekiGamma##dir##_##type##_C3IR(static_cast<T*>(d[0]), ds, r));                       \
                }},                                                                                                  \
        GammaFn{"vekiGamma" #dir "_" #type "_AC4R", wide, fwd, Lay::AC4, false,                                      \
                [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r) {                            \
                    return int(vekiGamma##dir##_##type##_AC4R(static_cast<const T*>(s[0]), ss, static_cast<T*>(d[0]), ds, r)); \
                }},                                                                                                  \
        GammaFn{"vekiGamma" #dir "_" #type "_AC4IR", wide, fwd, Lay::AC4, true,                                      \
                [](const void* const*, int, void* const* d, int ds, vekiRoiSize r) {                                 \
                    return int(vekiGamma##dir##_##type##_AC4IR(static_cast<T*>(d[0]), ds, r));                      \
                }},                                                                                                  \
        GammaFn{"vekiGamma" #dir "_" #type "_P3R", wide, fwd, Lay::P3, false,                                        \
                [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r) {                            \
                    const T* sp[3] = {};                                                                             \
                    T* dp[3] = {};                                                                                   \
                    for (int k = 0; k < 3; ++k) {                                                                    \
                        if (s) sp[k] = static_cast<const T*>(s[k]);                                                  \
                        if (d) dp[k] = static_cast<T*>(d[k]);                                                        \
                    }                                                                                                \
                    return int(vekiGamma##dir##_##type##_P3R(s ? sp : nullptr, ss, d ? dp : nullptr, ds, r));        \
                }},                                                                                                  \
        GammaFn {                                                                                                    \
        "vekiGamma" #dir "_" #type "_IP3R", wide, fwd, Lay::P3, true,                                                \
            [](const void* const*, int, void* const* d, int ds, vekiRoiSize r) {                                     \
                T* dp[3] = {};                                                                                       \
                for (int k = 0; k < 3 && d; ++k) dp[k] = static_cast<T*>(d[k]);                                      \
                return int(vekiGamma##dir##_##type##_IP3R(d ? dp : nullptr, ds, r));                                 \
            }                                                                                                        \
    }

// Four expansions of six entries give the 24 functions. The list is built on the first call and
// lives until the program ends, so references into it stay valid.
const std::vector<GammaFn>& gammaFns() {
    static const std::vector<GammaFn> fns = {
        GT_FNS(Fwd, 8u, uint8_t, false, true),  GT_FNS(Inv, 8u, uint8_t, false, false),
        GT_FNS(Fwd, 16u, uint16_t, true, true), GT_FNS(Inv, 16u, uint16_t, true, false),
    };
    return fns;
}
// v indexes the table without a range check, so it must be a sample of the function's own type:
// 0..255, or 0..65535 when wide.
int lookup(const GammaFn& f, int v) {
    if (f.wide) return f.forward ? vek::vekGammaFwdTable16u[v] : vek::vekGammaInvTable16u[v];
    return f.forward ? vek::vekGammaFwdTable8u[v] : vek::vekGammaInvTable8u[v];
}
// i counts samples, not bytes, for both widths.
int sampleAt(const GammaFn& f, const void* p, ptrdiff_t i) { return f.wide ? ld<uint16_t>(p, i) : ld<uint8_t>(p, i); }

// sweepOne makes its images one byte wider than the region it converts, so column 0 of a row
// belongs to the image but must stay unwritten. This predicate names that byte for the untouched
// check.
bool keepFirstByte(ptrdiff_t col) { return col == 0; }

// Width x height random samples (rows at odd addresses for 16 bits: the
// region starts one byte into its buffer and the steps are odd); every sample
// checked, AC4 alpha kept, nothing outside the region written.
void sweepOne(const GammaFn& f, int width, int height, uint32_t seed) {
    // ch is the number of samples per pixel within one plane, so planar layouts have 1 here and
    // three planes below. Width 5 in 16-bit AC4 gives rows of 5 * 4 * 2 = 40 bytes.
    const int sz = f.wide ? 2 : 1, ch = f.lay == Lay::AC4 ? 4 : f.lay == Lay::C3 ? 3 : 1;
    const int planes = f.lay == Lay::P3 ? 3 : 1;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * ch * sz;
    const ptrdiff_t shift = 1;  // the region starts at an odd address
    // Both steps have room for the shift byte plus padding. With two images they differ, so a
    // function that used one step for both would go wrong from row 1 on.
    const ptrdiff_t sStep = rowBytes + shift + 13, dStep = f.inPlace ? sStep : rowBytes + shift + 5;
    std::vector<vektest::GuardedImage> src, dst;
    for (int p = 0; p < planes; ++p) {
        src.emplace_back(rowBytes + shift, height, sStep, 64, seed * 3 + p);
        dst.emplace_back(rowBytes + shift, height, dStep, 64, seed * 5 + p);
    }
    // In place: the destination's region holds the source samples already
    // (its random pattern); two images: the source is its own pattern.
    std::vector<std::vector<uint8_t>> before;
    const void* sp[3];
    void* dp[3];
    for (int p = 0; p < planes; ++p) {
        // This copy must be made before the call, which overwrites the destination. Row y of plane
        // p lands at index p * height + y, the index used by the check below.
        for (int y = 0; y < height; ++y) before.emplace_back(dst[p].row(y) + shift, dst[p].row(y) + shift + rowBytes);
        sp[p] = src[p].data() + shift;
        dp[p] = dst[p].data() + shift;
    }
    // A failed ASSERT here leaves just this helper; the sweep goes on with the next size.
    ASSERT_EQ(f.call(sp, int(sStep), dp, int(dStep), {width, height}), 0) << f.name;
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = f.inPlace ? before[size_t(p * height + y)].data() : src[p].row(y) + shift;
            const uint8_t* out = dst[p].row(y) + shift;
            for (ptrdiff_t i = 0; i < ptrdiff_t(width) * ch; ++i) {
                // Alpha is compared with the destination's old value even when there is a separate
                // source: the function leaves it alone and doesn't copy the source's alpha.
                const int want = (ch == 4 && i % 4 == 3) ? sampleAt(f, before[size_t(p * height + y)].data(), i)
                                                         : lookup(f, sampleAt(f, in, i));
                // One message per call is enough to locate a fault, and the return keeps a wrong
                // function from flooding the log.
                if (sampleAt(f, out, i) != want) {
                    ADD_FAILURE() << f.name << " width " << width << " plane " << p << " row " << y << " sample " << i;
                    return;
                }
            }
        }
    for (int p = 0; p < planes; ++p) {
        EXPECT_EQ(dst[p].untouched(keepFirstByte), "") << f.name << " width " << width;
        // In place, the source images were never handed to the function, so there is nothing to
        // check in them.
        if (!f.inPlace) {
            EXPECT_EQ(src[p].untouched(), "") << f.name;
        }
    }
}

TEST(GammaTable, WidthSweep) {
    // The seed goes up with each call, so no two sizes are tested on the same starting seed.
    uint32_t seed = 1;
    for (const auto& f : gammaFns())
        for (int width : vektest::sweepWidths({4, 8, 16, 32}, 40))
            for (int height = 1; height <= 3; ++height) sweepOne(f, width, height, seed++);
}

// A 1 x 1 region converts exactly three samples (one per plane).
TEST(GammaTable, OnePixel) {
    for (const auto& f : gammaFns()) {
        uint8_t s[3][16], d[3][16];
        // Filling by bytes makes the 16-bit sample 0x0707 whatever the byte order, so one fill
        // serves both sample widths.
        std::memset(s, 7, sizeof s);
        std::memset(d, 0xEE, sizeof d);
        const void* sp[3] = {s[0], s[1], s[2]};
        void* dp[3] = {d[0], d[1], d[2]};
        // An in-place function reads its input from d, so the 0xEE fill has to be replaced by the
        // source value.
        if (f.inPlace) std::memset(d, 7, sizeof d);
        ASSERT_EQ(f.call(sp, 16, dp, 16, {1, 1}), 0);
        // per is the number of mapped samples in a plane: one for planar, three for packed. AC4
        // also has 3, which puts its alpha among the samples that must keep their value.
        const int sz = f.wide ? 2 : 1, planes = f.lay == Lay::P3 ? 3 : 1, per = f.lay == Lay::P3 ? 1 : 3;
        const int seven = f.wide ? 0x0707 : 7;
        // All three rows are checked even for packed layouts, where rows 1 and 2 must come through
        // unchanged.
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < 16 / sz; ++i) {
                const bool mapped = p < planes && i < per;
                const int want = mapped ? lookup(f, seven) : (f.inPlace ? seven : (f.wide ? 0xEEEE : 0xEE));
                EXPECT_EQ(sampleAt(f, d[p], i), want) << f.name << " plane " << p << " sample " << i;
            }
    }
}

// The planes are converted one after the other: a destination plane 0 that is
// source plane 1 is read again, already mapped, for plane 1.
TEST(GammaTable, PlaneOrder) {
    // b is both destination plane 0 and source plane 1. Column 0 shows the order: a holds 1, b
    // becomes 4, and d1 must be the table's entry 4, which is 18. Converting plane 1 first would
    // have used the 9 still in b.
    uint8_t a[4] = {1, 2, 3, 4}, b[4] = {9, 9, 9, 9}, c[4] = {5, 5, 5, 5}, d1[4], d2[4];
    const uint8_t* const src[3] = {a, b, c};
    uint8_t* const dst[3] = {b, d1, d2};
    ASSERT_EQ(vekiGammaFwd_8u_P3R(src, 4, dst, 4, {4, 1}), 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(b[x], vek::vekGammaFwdTable8u[a[x]]);
        EXPECT_EQ(d1[x], vek::vekGammaFwdTable8u[vek::vekGammaFwdTable8u[a[x]]]);
        EXPECT_EQ(d2[x], vek::vekGammaFwdTable8u[5]);
    }
}

// Most cases break two rules at once, so the status tells which check comes first: null pointers
// (-8), then the size (-6), then the steps (-16).
TEST(GammaTable, CheckOrder) {
    for (const auto& f : gammaFns()) {
        uint8_t a[3][64] = {}, b[3][64];
        std::memset(b, 0xA5, sizeof b);
        // The defaults describe a valid call, so a case names just the arguments it spoils.
        struct Args {
            bool nullSrc = false, nullDst = false;
            int nullPlane = -1;  // 0..2 source planes, 3..5 destination planes
            vekiRoiSize roi = {2, 2};
            int ss = 64, ds = 64;
        };
        // Returns a deferred call: g is copied, while f and the buffers are held by reference.
        // That holds because runChecks uses the calls before this loop iteration ends.
        const auto call = [&](Args g) {
            return [=, &f, &a, &b] {
                const void* sp[3] = {a[0], a[1], a[2]};
                void* dp[3] = {b[0], b[1], b[2]};
                if (g.nullPlane >= 0) {
                    // Planes 3 to 5 are destination planes 0 to 2, hence the % 3.
                    if (g.nullPlane < 3 && !f.inPlace)
                        sp[g.nullPlane] = nullptr;
                    else
                        dp[g.nullPlane % 3] = nullptr;
                }
                const void* const* spp = sp;
                void* const* dpp = dp;
                if (g.nullSrc) {
                    // A planar function can be given a null array of planes; a packed one has just
                    // the image pointer to be null.
                    if (f.lay == Lay::P3) spp = nullptr;
                    else sp[0] = nullptr;
                }
                if (g.nullDst) {
                    if (f.lay == Lay::P3) dpp = nullptr;
                    else dp[0] = nullptr;
                }
                return f.call(spp, g.ss, dpp, g.ds, g.roi);
            };
        };
        std::vector<vektest::CheckCase> cases = {
            {"null image with width 0", -8, call({.nullDst = true, .roi = {0, 1}})},
            {"width 0 with step 0", -6, call({.roi = {0, 1}, .ss = 0, .ds = 0})},
            {"height 0 with negative step", -6, call({.roi = {1, 0}, .ss = -1, .ds = -1})},
            {"step 0", -16, call({.ss = 0, .ds = 0})},
        };
        // In-place functions have no source pointer or source step, so these cases apply to the
        // others alone.
        if (!f.inPlace) {
            cases.push_back({"null pSrc with width 0", -8, call({.nullSrc = true, .roi = {0, 1}})});
            cases.push_back({"srcStep 0", -16, call({.ss = 0})});
            cases.push_back({"dstStep -1", -16, call({.ds = -1})});
        }
        if (f.lay == Lay::P3)
            for (int p = f.inPlace ? 3 : 0; p < 6; ++p)
                cases.push_back({"null plane " + std::to_string(p) + " with width 0", -8,
                                 call({.nullPlane = p, .roi = {0, 1}})});
        vektest::runChecks(cases);
        // All cases have run by now, so one pass shows that no rejected call wrote to the
        // destination.
        for (const auto& plane : b)
            for (uint8_t v : plane) ASSERT_EQ(v, 0xA5) << f.name;
    }
}

// The buffers are exactly one row long and the results are not compared; what counts is that the
// call returns without touching memory beyond them. Packed layouts use the first buffer of each
// set of three.
TEST(GammaTable, GuardPages) {
    for (const auto& f : gammaFns())
        for (int width : {1, 5, 16, 33}) {
            const size_t bytes = size_t(width) * (f.lay == Lay::AC4 ? 4 : f.lay == Lay::C3 ? 3 : 1) * (f.wide ? 2 : 1);
            vektest::GuardPageBuffer s0(bytes), s1(bytes), s2(bytes), d0(bytes), d1(bytes), d2(bytes);
            const void* sp[3] = {s0.data(), s1.data(), s2.data()};
            void* dp[3] = {d0.data(), d1.data(), d2.data()};
            ASSERT_EQ(f.call(sp, int(bytes), dp, int(bytes), {width, 1}), 0) << f.name;
        }
}

}  // namespace
