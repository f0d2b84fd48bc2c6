// The quarter-resolution and 4:1:1 plane conversions against a model written
// from their definitions: each destination sample equals the average (up or
// down, by its column) or the copy the definition gives, at widths around
// the column splits, with untouched bytes around every plane, checks in
// order, negative steps and guard pages.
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

using Fn = vekStatus (*)(const uint8_t* const[3], const int32_t[3], uint8_t* const[3], const int32_t[3], vekiRoiSize);
using Plane = std::vector<std::vector<uint8_t>>;

// Selects both the chroma plane sizes and the branch of the model. The first two kinds enlarge the
// quarter-width chroma horizontally; the last two drop every other chroma column.
enum class Kind { Q1620To420, Q411To420, Q420To1620, Q420To411 };
struct Conv {
    const char* name;
    Fn fn;
    Kind kind;
    // The image height must be a multiple of this. The sweep skips other heights, and
    // ChecksInOrder uses it to choose between success and -6 for heights 2 and 6.
    int rowMultiple;
};
// Order matters: WorkedExamples takes entries 0 and 1 as the two conversions that interpolate
// horizontally, so a new entry belongs after them.
const Conv kConvs[] = {
    {"vekiYCbCr1620To420_8u_P3R", vekiYCbCr1620To420_8u_P3R, Kind::Q1620To420, 4},
    {"vekiYCbCr411To420_8u_P3R", vekiYCbCr411To420_8u_P3R, Kind::Q411To420, 4},
    {"vekiYCbCr420To1620_8u_P3R", vekiYCbCr420To1620_8u_P3R, Kind::Q420To1620, 4},
    {"vekiYCbCr420To411_8u_P3R", vekiYCbCr420To411_8u_P3R, Kind::Q420To411, 2},
};

// Chroma plane sizes (columns, rows) of a w x h image.
std::pair<int, int> srcChroma(Kind k, int w, int h) {
    switch (k) {
        case Kind::Q1620To420:
            return {w / 4, h / 4};
        case Kind::Q411To420:
            return {w / 4, h};
        default:
            return {w / 2, h / 2};
    }
}
std::pair<int, int> dstChroma(Kind k, int w, int h) {
    switch (k) {
        case Kind::Q420To1620:
            return {w / 4, h / 4};
        case Kind::Q420To411:
            return {w / 4, h};
        default:
            return {w / 2, h / 2};
    }
}

// The two roundings differ only when the sum is odd: up(1, 2) is 2 while down(1, 2) is 1. Tests
// that need to tell them apart therefore use neighbours such as 1 and 2.
int up(int a, int b) { return (a + b + 1) >> 1; }
int down(int a, int b) { return (a + b) >> 1; }

// The model, one destination sample at a time.
Plane model(Kind k, const Plane& s, int w, int h) {
    const auto [dc, dr] = dstChroma(k, w, h);
    Plane d(size_t(dr), std::vector<uint8_t>(size_t(dc), 0));
    if (k == Kind::Q1620To420 || k == Kind::Q411To420) {
        // W is the source chroma width and V the column where rounding changes from up to down.
        // Using W - 1 leaves at least the last column beyond V: W = 16 gives V = 0, W = 17 gives
        // 16 and W = 33 gives 32.
        const int W = w / 4, V = 16 * ((W - 1) / 16);
        auto avg = [V](int x, int a, int b) { return x < V ? up(a, b) : down(a, b); };
        // The interpolated row U of source row r, sample i.
        auto U = [&](int r, int i) {
            const int x = i / 2;
            // The last source column has no right neighbour, so both of its destination samples
            // are copies. Without this case the odd one would read s[r][W].
            if (x == W - 1) return int(s[r][W - 1]);
            return i % 2 == 0 ? int(s[r][x]) : avg(x, s[r][x], s[r][x + 1]);
        };
        for (int j = 0; j < dr; ++j)
            for (int i = 0; i < dc; ++i) {
                int v;
                if (k == Kind::Q411To420) {
                    // Destination row j comes from source row 2 * j alone, with no vertical
                    // averaging.
                    v = U(2 * j, i);
                } else {
                    const int r = j / 2, H = h / 4;
                    // Even rows are the interpolated source row itself. Odd rows average two rows
                    // that are already interpolated, so rounding happens twice: samples 1, 2 above
                    // 1, 1 give up(1, 2) = 2 and up(1, 1) = 1, then up(2, 1) = 2, although the
                    // mean of the four is 1.25. Averaging all four at once would not match.
                    if (j % 2 == 0)
                        v = U(r, i);
                    else if (r == H - 1)
                        v = s[r][i / 2];  // the last row repeats each sample twice
                    else
                        v = avg(i / 2, U(r, i), U(r + 1, i));
                }
                d[j][i] = uint8_t(v);
            }
    } else if (k == Kind::Q420To1620) {
        for (int j = 0; j < dr; ++j)
            for (int x = 0; x < dc; ++x) d[j][x] = s[2 * j][2 * x];
    } else {
        // Here the split is taken from D itself, not D - 1, so a width that is an exact multiple
        // of 32 rounds up throughout: D = 64 gives 64, D = 40 gives 32 and D = 31 gives 0.
        const int D = w / 4, split = 32 * (D / 32), last = h / 2 - 1;
        for (int r = 0; r < dr; ++r)
            for (int x = 0; x < D; ++x) {
                const int j = r / 2;
                int v;
                // The last source row has no row below it, so both destination rows made from it
                // are copies. This must be tested before the odd-row case, which reads s[j + 1].
                if (j == last)
                    v = s[last][2 * x];
                else if (r % 2 == 0)
                    v = s[j][2 * x];
                else
                    v = x < split ? up(s[j][2 * x], s[j + 1][2 * x]) : down(s[j][2 * x], s[j + 1][2 * x]);
                d[r][x] = uint8_t(v);
            }
    }
    return d;
}

// Owns three guarded planes and holds the pointer and step arrays in the form the conversions
// take. c and m address the same memory, so a test can write samples through m and pass c as the
// source. The pointers are valid only while this object lives.
struct Planes {
    std::vector<std::unique_ptr<vektest::GuardedImage>> p;
    const uint8_t* c[3];
    uint8_t* m[3];
    int32_t step[3];
    // With flip set, each pointer starts at the last stored row and the step is negated, so row 0
    // for the conversion is the bottom row in memory. The size argument that includes the padding
    // grows by 8 per plane, and each plane has its own seed.
    Planes(int w, int h, std::pair<int, int> chroma, bool flip, uint32_t seed, int pad = 3) {
        for (int i = 0; i < 3; ++i) {
            const int cols = i == 0 ? w : chroma.first, rows = i == 0 ? h : chroma.second;
            p.push_back(std::make_unique<vektest::GuardedImage>(cols, rows, cols + pad + 8 * i, 64 + i, seed + i));
            p.back()->randomize(seed * 3 + uint32_t(i));
            auto& g = *p.back();
            m[i] = flip ? g.row(rows - 1) : g.row(0);
            c[i] = m[i];
            step[i] = flip ? -g.step() : g.step();
        }
    }
    // Follows the signed step, so rows come out in the order the conversion sees them. Comparisons
    // with the model thus need no special case for flipped images.
    Plane read(int i, int cols, int rows) const {
        Plane r(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
        for (int y = 0; y < rows; ++y) std::memcpy(r[y].data(), m[i] + ptrdiff_t(y) * step[i], size_t(cols));
        return r;
    }
};

// Runs one conversion and compares luma as a plain copy and both chroma planes with the model. The
// ASSERT macros return only from this function, so a caller that loops has to check for a fatal
// failure itself.
void checkConv(const Conv& c, int w, int h, bool flip) {
    Planes src(w, h, srcChroma(c.kind, w, h), flip, uint32_t(w * 3 + h));
    Planes dst(w, h, dstChroma(c.kind, w, h), flip, uint32_t(w + 100));
    ASSERT_EQ(c.fn(src.c, src.step, dst.m, dst.step, {w, h}), 0) << c.name;
    EXPECT_EQ(dst.read(0, w, h), src.read(0, w, h)) << c.name << ": luma";
    const auto [sc, sr] = srcChroma(c.kind, w, h);
    const auto [dc, dr] = dstChroma(c.kind, w, h);
    for (int i = 1; i <= 2; ++i) {
        const Plane want = model(c.kind, src.read(i, sc, sr), w, h);
        const Plane got = dst.read(i, dc, dr);
        for (int r = 0; r < dr; ++r)
            for (int x = 0; x < dc; ++x)
                ASSERT_EQ(int(got[r][x]), int(want[r][x]))
                    << c.name << " " << w << "x" << h << " plane " << i << " row " << r << " col " << x;
    }
    // An empty string means that the bytes around the plane kept their values.
    for (auto& g : dst.p) EXPECT_EQ(g->untouched(), "") << c.name;
}

TEST(Quarter, EverySampleAroundTheSplits) {
    // W = w/4 around 16k (the upsamplers' split) and D = w/4 around 32k.
    std::vector<int> ws;
    // Gives W = 15 to 18, 31 to 34, 47 to 50 and 63 to 66, so both the split at W - 1 and the one
    // at D are crossed from each side.
    for (int k : {16, 32, 48, 64})
        for (int d : {-1, 0, 1, 2}) ws.push_back(4 * (k + d));
    // Small widths lie wholly below the first split; w = 4 leaves a single chroma column, which is
    // also the last one.
    for (int v : {4, 8, 12, 20, 28, 36, 68, 132}) ws.push_back(v);
    const std::vector<int> hs =
        vektest::fullSweeps() ? std::vector<int>{2, 4, 6, 8, 12, 16, 20} : std::vector<int>{2, 4, 8, 12};
    for (const Conv& c : kConvs)
        for (int w : ws)
            for (int h : hs) {
                // Heights 2 and 6 therefore reach only the conversion whose row multiple is 2.
                if (h % c.rowMultiple) continue;
                checkConv(c, w, h, false);
                // Stops at the first mismatch, since every later size would otherwise go on
                // reporting.
                if (testing::Test::HasFatalFailure()) return;
            }
}

TEST(Quarter, BottomUpImages) {
    // At w = 132 both W and D are 33, which puts columns on each side of the split at 32 for all
    // conversions that average.
    for (const Conv& c : kConvs)
        for (int w : {8, 68, 132}) checkConv(c, w, 8, true);
}

// The definitions' own numbers.
TEST(Quarter, WorkedExamples) {
    // A source chroma row beginning 1, 2: 1, 2 when W >= 17 (up), 1, 1 when W <= 16 (down).
    for (const Conv& c : {kConvs[0], kConvs[1]})
        for (int W : {16, 17}) {
            const int w = 4 * W, h = 8;
            Planes src(w, h, srcChroma(c.kind, w, h), false, 1), dst(w, h, dstChroma(c.kind, w, h), false, 2);
            // All source rows get the same pair, so the result does not depend on how rows are
            // combined.
            for (int r = 0; r < srcChroma(c.kind, w, h).second; ++r)
                src.m[1][r * src.step[1]] = 1, src.m[1][r * src.step[1] + 1] = 2;
            ASSERT_EQ(c.fn(src.c, src.step, dst.m, dst.step, {w, h}), 0);
            EXPECT_EQ(dst.m[1][0], 1) << c.name;
            // Column 1 is the average of 1 and 2. W = 17 puts it below V = 16 and rounds up to 2;
            // W = 16 has V = 0 and rounds down to 1.
            EXPECT_EQ(dst.m[1][1], W >= 17 ? 2 : 1) << c.name << " W " << W;
        }
    // 420To411 with E0 = 1 and E1 = 2: row 1 is 2 below 32*floor(D/32), 1 after.
    for (int D : {40, 64, 70}) {
        // D = 40 switches at column 32, D = 64 has no switch, and D = 70 leaves its last six
        // columns rounding down.
        const int w = 4 * D, h = 8;
        Planes src(w, h, {w / 2, h / 2}, false, 3), dst(w, h, {w / 4, h}, false, 4);
        for (int x = 0; x < w / 2; ++x) src.m[1][x] = 1, src.m[1][src.step[1] + x] = 2;
        ASSERT_EQ(vekiYCbCr420To411_8u_P3R(src.c, src.step, dst.m, dst.step, {w, h}), 0);
        for (int x = 0; x < D; ++x) EXPECT_EQ(dst.m[1][dst.step[1] + x], x < 32 * (D / 32) ? 2 : 1) << D << " " << x;
    }
    // w = h = 4: the one source sample fills all four destination samples.
    {
        // With W = 1 and H = 1, every destination sample falls under the last-column or last-row
        // copy.
        Planes src(4, 4, {1, 1}, false, 5), dst(4, 4, {2, 2}, false, 6);
        src.m[2][0] = 77;
        ASSERT_EQ(vekiYCbCr1620To420_8u_P3R(src.c, src.step, dst.m, dst.step, {4, 4}), 0);
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.m[2][r * dst.step[2] + x], 77);
    }
}

// The odd source rows of 411To420 are not read; nor are the odd rows and
// samples of 420To1620.
TEST(Quarter, RowsNotRead) {
    // a and b share a seed because they must start with equal samples; only b then has its odd
    // chroma rows overwritten. Equal outputs show that those rows have no influence.
    Planes a(32, 8, {8, 8}, false, 7), b(32, 8, {8, 8}, false, 7), da(32, 8, {16, 4}, false, 8),
        db(32, 8, {16, 4}, false, 8);
    for (int p = 1; p <= 2; ++p)
        for (int r = 1; r < 8; r += 2) std::memset(b.m[p] + r * b.step[p], 0xEE, 8);
    ASSERT_EQ(vekiYCbCr411To420_8u_P3R(a.c, a.step, da.m, da.step, {32, 8}), 0);
    ASSERT_EQ(vekiYCbCr411To420_8u_P3R(b.c, b.step, db.m, db.step, {32, 8}), 0);
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(da.read(p, 16, 4), db.read(p, 16, 4));
}

// h = 2: both 4:1:1 rows are the even samples of the single source row.
TEST(Quarter, TwoRowsTo411) {
    // The only source row is also the last, so row 1 is a copy and not an average with a row
    // below.
    Planes src(16, 2, {8, 1}, false, 9), dst(16, 2, {4, 2}, false, 10);
    ASSERT_EQ(vekiYCbCr420To411_8u_P3R(src.c, src.step, dst.m, dst.step, {16, 2}), 0);
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.m[1][r * dst.step[1] + x], src.m[1][2 * x]);
    for (auto& g : dst.p) EXPECT_EQ(g->untouched(), "");
}

// Many cases break two arguments at once, and the returned status shows which check came first.
// The expected order is plane arrays and plane pointers (-8), then the size (-6), then the step
// arrays (-8).
TEST(Quarter, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    for (const Conv& c : kConvs) {
        auto add =
            [&](std::string what, int want,
                std::function<void(const uint8_t**, uint8_t**, const int32_t**, const int32_t**, vekiRoiSize&)> edit) {
                // The case runs later, from runChecks, when the parameters of add are gone. It
                // therefore holds copies of c and edit and builds its planes afresh.
                cases.push_back({std::string(c.name) + ": " + what, want, [c, edit] {
                                     // Chroma of 8x8 is large enough for every layout at 16x8, so
                                     // one allocation serves all conversions, including the cases
                                     // with h = 2 and h = 6 that succeed.
                                     Planes s(16, 8, {8, 8}, false, 1), d(16, 8, {8, 8}, false, 2);
                                     const uint8_t* sp[3] = {s.c[0], s.c[1], s.c[2]};
                                     uint8_t* dp[3] = {d.m[0], d.m[1], d.m[2]};
                                     // edit receives sa and da by value and cannot make them null.
                                     // It stores the address 1 in element 0 instead, and the call
                                     // below turns that marker into a null array. The step
                                     // pointers are passed by address, so edit can null them
                                     // directly.
                                     const uint8_t** sa = sp;
                                     uint8_t** da = dp;
                                     const int32_t* ss = s.step;
                                     const int32_t* ds = d.step;
                                     vekiRoiSize roi{16, 8};
                                     edit(sa, da, &ss, &ds, roi);
                                     const int st =
                                         c.fn(sa[0] == reinterpret_cast<const uint8_t*>(1) ? nullptr : sa, ss,
                                              da[0] == reinterpret_cast<uint8_t*>(1) ? nullptr : da, ds, roi);
                                     // A rejected call must leave the destination planes'
                                     // surroundings as they were; 9999 matches no expected status,
                                     // so the case fails if they changed.
                                     for (auto& g : d.p)
                                         if (st != 0 && !g->untouched().empty()) return 9999;
                                     return st;
                                 }});
            };
        const auto* kNullArray = reinterpret_cast<const uint8_t*>(1);
        // The 3x3 size alone would give -6, so -8 proves that the null array is seen before the
        // size.
        add("null source array, bad size", -8, [=](auto sa, auto, auto, auto, auto& r) {
            sa[0] = kNullArray, r = {3, 3};
        });
        add("null destination array, bad size", -8, [](auto, auto da, auto, auto, auto& r) {
            da[0] = reinterpret_cast<uint8_t*>(1), r = {3, 3};
        });
        for (int p = 0; p < 3; ++p) {
            add("null source plane " + std::to_string(p) + ", bad size", -8, [p](auto sa, auto, auto, auto, auto& r) {
                sa[p] = nullptr, r = {3, 3};
            });
            add("null destination plane " + std::to_string(p) + ", bad size", -8,
                [p](auto, auto da, auto, auto, auto& r) {
                    da[p] = nullptr, r = {3, 3};
                });
        }
        // The remaining size cases break one dimension at a time. Width 6 is even but not a
        // multiple of 4, which every conversion here requires.
        add("w = 0", -6, [](auto, auto, auto, auto, auto& r) { r = {0, 8}; });
        add("w = 6", -6, [](auto, auto, auto, auto, auto& r) { r = {6, 8}; });
        add("w = 3", -6, [](auto, auto, auto, auto, auto& r) { r = {3, 8}; });
        add("h = 3", -6, [](auto, auto, auto, auto, auto& r) { r = {16, 3}; });
        add("h = 0", -6, [](auto, auto, auto, auto, auto& r) { r = {16, 0}; });
        add("h = 2", c.rowMultiple == 2 ? 0 : -6, [](auto, auto, auto, auto, auto& r) { r = {16, 2}; });
        add("h = 6", c.rowMultiple == 2 ? 0 : -6, [](auto, auto, auto, auto, auto& r) { r = {16, 6}; });
        add("null source steps", -8, [](auto, auto, auto ss, auto, auto&) { *ss = nullptr; });
        add("null destination steps", -8, [](auto, auto, auto, auto ds, auto&) { *ds = nullptr; });
        // The reverse pairing: a bad height is reported ahead of the null source steps.
        add("null steps, bad size", -6, [](auto, auto, auto ss, auto, auto& r) { *ss = nullptr, r = {16, 3}; });
    }
    vektest::runChecks(cases);
}

// Source planes that end at guard pages.
TEST(Quarter, SourcePlanesEndAtPages) {
    for (const Conv& c : kConvs)
        for (int w : {4, 64, 68, 132}) {
            const int h = 8;
            const auto [sc, sr] = srcChroma(c.kind, w, h);
            // Buffers hold exactly the plane's samples, and the steps below equal the widths, so
            // there is no padding to absorb a read beyond the last sample. Only the status is
            // compared, because such a read would fault.
            vektest::GuardPageBuffer y(size_t(w * h)), cb(size_t(sc * sr)), cr(size_t(sc * sr));
            const uint8_t* sp[3] = {y.data(), cb.data(), cr.data()};
            const int32_t ss[3] = {w, sc, sc};
            Planes dst(w, h, dstChroma(c.kind, w, h), false, 11);
            EXPECT_EQ(c.fn(sp, ss, dst.m, dst.step, {w, h}), 0) << c.name;
        }
}

// A 4:2:0 image to quarter resolution and back keeps its even rows and
// columns in the even rows and columns.
TEST(Quarter, RoundTripKeepsEvenSamples) {
    // Reduction stores a[2j][2x] at q[j][x], and enlargement copies q[j][x] to b[2j][2x] without
    // averaging. The even positions are therefore exact whatever the rounding, while the odd ones
    // are interpolated or repeated and are not compared.
    const int w = 64, h = 16;
    Planes a(w, h, {w / 2, h / 2}, false, 12), q(w, h, {w / 4, h / 4}, false, 13), b(w, h, {w / 2, h / 2}, false, 14);
    ASSERT_EQ(vekiYCbCr420To1620_8u_P3R(a.c, a.step, q.m, q.step, {w, h}), 0);
    ASSERT_EQ(vekiYCbCr1620To420_8u_P3R(q.c, q.step, b.m, b.step, {w, h}), 0);
    for (int p = 1; p <= 2; ++p)
        for (int r = 0; r < h / 2; r += 2)
            for (int x = 0; x < w / 2; x += 2)
                EXPECT_EQ(b.m[p][r * b.step[p] + x], a.m[p][r * a.step[p] + x]) << p << " " << r << " " << x;
}

}  // namespace
