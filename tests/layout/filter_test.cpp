// Filtered 4:2:0 to planar 4:2:2 against the four-tap definition: the even
// rows copied, every odd sample its clamped four-tap value, the rows past
// the last multiple of 8 untouched, checks in order, steps of every kind.
#include <algorithm>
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

using Grid = std::vector<std::vector<int>>;

// Planes in guarded buffers: luma w x h and chroma of `cw` bytes by `ch` rows.
struct Planes {
    // The vector owns the buffers, while ptr and step are plain views handed to the functions
    // under test. A test may set a ptr entry to null and still snapshot the plane, because bytes()
    // goes through p.
    std::vector<std::unique_ptr<vektest::GuardedImage>> p;
    uint8_t* ptr[3] = {};
    int32_t step[3] = {};
    Planes(int n, int w, int h, int cw, int ch, uint32_t seed, const int (&pad)[3], bool flip = false) {
        for (int i = 0; i < n; ++i) {
            const int cols = i == 0 ? w : cw, rows = i == 0 ? h : ch;
            // The step is the row width plus this plane's own pad, so each plane can have a
            // different step. With n = 2 the third ptr stays null and pad[2] is not read.
            p.push_back(std::make_unique<vektest::GuardedImage>(cols, rows, cols + pad[i], 64, seed + i));
            p.back()->randomize(seed * 13 + uint32_t(i));
            // A flipped image starts at the last row in memory and walks back with a negative
            // step, so row(i, 0) is still the first row the callee sees.
            ptr[i] = flip ? p.back()->row(rows - 1) : p.back()->row(0);
            step[i] = flip ? -p.back()->step() : p.back()->step();
        }
    }
    uint8_t* row(int i, int r) { return ptr[i] + ptrdiff_t(r) * step[i]; }
    // Snapshots the plane in memory order whatever the flip, from 64 bytes before the first row to
    // 64 past the last, padding between rows included. Byte c of memory row r therefore sits at 64
    // + r * step + c.
    std::vector<uint8_t> bytes(int i) const {
        return std::vector<uint8_t>(p[i]->data() - 64,
                                    p[i]->data() + p[i]->step() * (p[i]->height() - 1) + p[i]->rowBytes() + 64);
    }
};

// The weights -1, 9, 9, -1 sum to 16, so a flat column keeps its value. Adding 8 rounds before the
// shift, and the clamp comes last because the negative outer taps can push the sum below 0 or
// above 255.
int fourTap(int a2, int a, int b, int b2) { return std::clamp((9 * (a + b) - a2 - b2 + 8) >> 4, 0, 255); }

// Destination chroma column from source column S (n = H/2 rows).
std::vector<int> interpolate(const std::vector<int>& S) {
    const int n = int(S.size());
    // Taps beyond either end repeat the edge row. The index must stay signed: j - 1 is -1 for the
    // first row and has to clamp to 0.
    auto s = [&](int j) { return S[size_t(std::clamp(j, 0, n - 1))]; };
    std::vector<int> d(size_t(2 * n));
    for (int j = 0; j < n; ++j) {
        d[size_t(2 * j)] = S[size_t(j)];
        // The odd row lies between source rows j and j + 1. For the last j both taps below it
        // clamp to row n - 1.
        d[size_t(2 * j + 1)] = fourTap(s(j - 1), s(j), s(j + 1), s(j + 2));
    }
    return d;
}

// Pairs keeps both chroma samples side by side in one plane, Cb first. Planes has Cb in plane 1
// and Cr in plane 2, and CrCbPlanes has those two the other way round.
enum class Src { Pairs, Planes, CrCbPlanes };
struct Fn {
    const char* name;
    Src src;
};
const Fn kFns[] = {{"vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R", Src::Pairs},
                   {"vekiYCbCr420ToYCbCr422_Filter_8u_P3R", Src::Planes},
                   {"vekiYCrCb420ToYCbCr422_Filter_8u_P3R", Src::CrCbPlanes}};

// Gives the three signatures one shape. The Pairs function takes its source pointers and steps by
// value, so there nullSrcArray has no effect and nullSteps removes only the destination steps.
int call(const Fn& f, Planes& s, Planes& d, vekiRoiSize r, bool nullSrcArray = false, bool nullDstArray = false,
         bool nullSteps = false) {
    // Built from s.ptr at call time, so an entry a test has set to null reaches the function as
    // null.
    const uint8_t* sp[3] = {s.ptr[0], s.ptr[1], f.src == Src::Pairs ? nullptr : s.ptr[2]};
    const int32_t* ss = nullSteps ? nullptr : s.step;
    const int32_t* ds = nullSteps ? nullptr : d.step;
    uint8_t* const* dp = nullDstArray ? nullptr : d.ptr;
    switch (f.src) {
        case Src::Pairs:
            return vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(sp[0], s.step[0], sp[1], s.step[1], dp, ds, r);
        case Src::Planes:
            return vekiYCbCr420ToYCbCr422_Filter_8u_P3R(nullSrcArray ? nullptr : sp, ss, dp, ds, r);
        default:
            return vekiYCrCb420ToYCbCr422_Filter_8u_P3R(nullSrcArray ? nullptr : sp, ss, dp, ds, r);
    }
}

Planes source(const Fn& f, int w, int h, uint32_t seed, const int (&pad)[3] = {0, 0, 0}, bool flip = false) {
    // An odd width loses its last column in chroma: w = 9 gives 8 bytes per row of pairs, or 4
    // bytes per row in each separate plane.
    return f.src == Src::Pairs ? Planes(2, w, h, 2 * (w / 2), h / 2, seed, pad, flip)
                               : Planes(3, w, h, w / 2, h / 2, seed, pad, flip);
}
// Source chroma sample k of row j for destination plane p (1 Cb, 2 Cr).
int sourceChroma(const Fn& f, Planes& s, int p, int j, int k) {
    if (f.src == Src::Pairs) return s.row(1, j)[2 * k + (p - 1)];
    // 3 - p swaps planes 1 and 2, so p always names the destination plane and callers need not
    // know the source order.
    const int plane = f.src == Src::Planes ? p : 3 - p;
    return s.row(plane, j)[k];
}

void check(const Fn& f, int w, int h, const int (&spad)[3], const int (&dpad)[3], bool flip) {
    // Width rounds down to even and height to a multiple of 8, so 9 x 15 is converted as 8 x 8.
    const int W = w & ~1, H = h / 8 * 8;
    Planes s = source(f, w, h, uint32_t(w * 3 + h), spad, flip);
    // Both images use the same seed and pads, so they must start out byte for byte equal. Only
    // then can the final comparison also show that bytes outside the region were left alone.
    Planes d(3, w, h, w / 2, h, uint32_t(w + 5), dpad, flip), want(3, w, h, w / 2, h, uint32_t(w + 5), dpad, flip);
    for (int r = 0; r < H; ++r) std::memcpy(want.row(0, r), s.row(0, r), size_t(W));
    for (int p = 1; p <= 2; ++p)
        for (int k = 0; k < W / 2; ++k) {
            std::vector<int> col(size_t(H / 2));
            // Only the first H / 2 source rows enter the column, so the bottom taps clamp at the
            // rounded region's edge and not at the image's. With h = 15 the source has 7 chroma
            // rows, but rows 4 to 6 must not affect the result.
            for (int j = 0; j < H / 2; ++j) col[size_t(j)] = sourceChroma(f, s, p, j, k);
            const std::vector<int> out = interpolate(col);
            for (int r = 0; r < H; ++r) want.row(p, r)[k] = uint8_t(out[size_t(r)]);
        }
    // The unrounded size is passed and 0 is still expected: these functions do not report the
    // rounding through their status.
    ASSERT_EQ(call(f, s, d, {w, h}), 0) << f.name;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(d.bytes(i), want.bytes(i)) << f.name << " " << w << "x" << h << " plane " << i;
}

TEST(Filter, EverySampleOfTheRoundedRegion) {
    std::vector<int> ws = vektest::sweepWidths({16, 32, 64}, vektest::fullSweeps() ? 140 : 12);
    // Width 1 is refused with -6, as ChecksInOrder expects, while check() demands 0.
    ws.erase(ws.begin());
    const std::vector<int> hs =
        vektest::fullSweeps() ? std::vector<int>{8, 9, 15, 16, 23, 24, 40} : std::vector<int>{8, 15, 16, 24};
    for (const Fn& f : kFns)
        for (int w : ws)
            for (int h : hs) {
                check(f, w, h, {0, 0, 0}, {0, 0, 0}, false);
                // A fatal assertion inside check() leaves only check(), so the sweep has to stop
                // itself here.
                if (testing::Test::HasFatalFailure()) return;
            }
}

// Unequal chroma steps (64 and 96 bytes), unequal source steps, bottom-up images.
TEST(Filter, StepsOfEveryKind) {
    for (const Fn& f : kFns) {
        // At width 64 a separate chroma plane has 32 bytes per row, hence the subtraction of 32 to
        // reach the wanted steps. The Pairs source uses only the first two source pads.
        check(f, 64, 16, {3, 5, 9}, {0, 64 - 32, 96 - 32}, false);
        check(f, 88, 24, {1, 2, 3}, {4, 5, 6}, true);
    }
}

TEST(Filter, WorkedExamples) {
    // The column 0, 16, 32, 48 gives 0, 7, 16, 24, 32, 41, 48, 49.
    for (const Fn& f : kFns) {
        Planes s = source(f, 2, 8, 1), d(3, 2, 8, 1, 8, 2, {0, 0, 0});
        for (int j = 0; j < 4; ++j) {
            const uint8_t v = uint8_t(16 * j);
            // Both chroma samples get the same value, so the expected column holds for every plane
            // order.
            if (f.src == Src::Pairs)
                s.row(1, j)[0] = s.row(1, j)[1] = v;
            else
                s.row(1, j)[0] = s.row(2, j)[0] = v;
        }
        ASSERT_EQ(call(f, s, d, {2, 8}), 0);
        // Row 1 has taps 0, 0, 16, 32: (9 * 16 - 32 + 8) >> 4 = 7. Row 5 has 16, 32, 48, 48: (720
        // - 64 + 8) >> 4 = 41. Row 7 has 32, 48, 48, 48: (864 - 80 + 8) >> 4 = 49.
        const int want[8] = {0, 7, 16, 24, 32, 41, 48, 49};
        for (int r = 0; r < 8; ++r) EXPECT_EQ(d.row(1, r)[0], want[r]) << f.name << " row " << r;
    }
    // 0, 255, 255, 0 clamps row 3 to 255; 255, 0, 0, 255 to 0.
    for (int flipValues : {0, 1}) {
        const Fn& f = kFns[1];
        Planes s = source(f, 2, 8, 3), d(3, 2, 8, 1, 8, 4, {0, 0, 0});
        const int col[4] = {0, 255, 255, 0};
        for (int j = 0; j < 4; ++j) s.row(1, j)[0] = uint8_t(flipValues ? 255 - col[j] : col[j]);
        ASSERT_EQ(call(f, s, d, {2, 8}), 0);
        // Before clamping, the first column gives (9 * 510 + 8) >> 4 = 287 and the inverted one
        // (-510 + 8) >> 4 = -32.
        EXPECT_EQ(d.row(1, 3)[0], flipValues ? 0 : 255);
    }
    // YCrCb planes 10 (Cr, plane 1) and 20 (Cb, plane 2): destination plane 1 all 20, plane 2 all 10.
    {
        const Fn& f = kFns[2];
        Planes s = source(f, 8, 8, 5), d(3, 8, 8, 4, 8, 6, {0, 0, 0});
        for (int j = 0; j < 4; ++j) std::memset(s.row(1, j), 10, 4), std::memset(s.row(2, j), 20, 4);
        ASSERT_EQ(call(f, s, d, {8, 8}), 0);
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(d.row(1, r)[k], 20);
                EXPECT_EQ(d.row(2, r)[k], 10);
            }
    }
}

// h = 15 writes rows 0 to 7 only; w = 9 leaves luma column 8.
TEST(Filter, RoundedRegionOnly) {
    for (const Fn& f : kFns) {
        Planes s = source(f, 9, 15, 7), d(3, 9, 15, 4, 15, 8, {0, 0, 0});
        std::vector<std::vector<uint8_t>> before;
        for (int i = 0; i < 3; ++i) before.push_back(d.bytes(i));
        ASSERT_EQ(call(f, s, d, {9, 15}), 0);
        for (int i = 0; i < 3; ++i) {
            const auto after = d.bytes(i);
            const int cols = i == 0 ? 9 : 4;
            for (int r = 0; r < 15; ++r)
                for (int c = 0; c < cols; ++c) {
                    const bool written = r < 8 && c < (i == 0 ? 8 : 4);
                    // The 64 skips the leading guard bytes that bytes() puts in front of row 0.
                    const size_t at = size_t(64 + r * d.p[size_t(i)]->step() + c);
                    if (!written) {
                        EXPECT_EQ(after[at], before[size_t(i)][at]) << f.name << " plane " << i << " " << r << "," << c;
                    }
                }
        }
    }
}

// A zero destination step: every row lands on one row, the odd rows read it
// back, so each plane holds the last even row.
TEST(Filter, ZeroDestinationSteps) {
    for (const Fn& f : kFns) {
        // The destination is a single row high although the call asks for 16 rows; the zero steps
        // keep every write inside it.
        Planes s = source(f, 16, 16, 9), d(3, 16, 1, 8, 1, 10, {0, 0, 0});
        int32_t zero[3] = {0, 0, 0};
        const uint8_t* sp[3] = {s.ptr[0], s.ptr[1], f.src == Src::Pairs ? nullptr : s.ptr[2]};
        int st;
        if (f.src == Src::Pairs)
            st = vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(sp[0], s.step[0], sp[1], s.step[1], d.ptr, zero, {16, 16});
        else if (f.src == Src::Planes)
            st = vekiYCbCr420ToYCbCr422_Filter_8u_P3R(sp, s.step, d.ptr, zero, {16, 16});
        else
            st = vekiYCrCb420ToYCbCr422_Filter_8u_P3R(sp, s.step, d.ptr, zero, {16, 16});
        ASSERT_EQ(st, 0);
        // Luma rows must be written top to bottom for source row 15 to be the one that remains. In
        // chroma the last even row is source row 7, and four equal taps v give (16 * v + 8) >> 4 =
        // v, so the odd rows leave it unchanged.
        EXPECT_EQ(0, std::memcmp(d.row(0, 0), s.row(0, 15), 16));
        for (int p = 1; p <= 2; ++p)
            for (int k = 0; k < 8; ++k) EXPECT_EQ(d.row(p, 0)[k], sourceChroma(f, s, p, 7, k)) << f.name;
    }
}

TEST(Filter, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    for (const Fn& f : kFns) {
        // An index of -1 means that no plane pointer is set to null.
        auto add = [&](std::string what, int want, vekiRoiSize roi, int nullSrc, int nullDst, bool nullSrcArr,
                       bool nullDstArr, bool nullSteps) {
            // The case runs after this loop has ended, so the arguments are captured by value. f
            // may stay a reference because it names an element of the static table.
            cases.push_back({std::string(f.name) + ": " + what, want, [=, &f] {
                                 Planes s = source(f, 16, 8, 1), d(3, 16, 8, 8, 8, 2, {0, 0, 0});
                                 std::vector<std::vector<uint8_t>> before;
                                 for (int i = 0; i < 3; ++i) before.push_back(d.bytes(i));
                                 if (nullSrc >= 0) s.ptr[nullSrc] = nullptr;
                                 if (nullDst >= 0) d.ptr[nullDst] = nullptr;
                                 const int st = call(f, s, d, roi, nullSrcArr, nullDstArr, nullSteps);
                                 for (int i = 0; i < 3; ++i)
                                     if (st != 0 && d.bytes(i) != before[size_t(i)]) return 9999;
                                 return st;
                             }});
        };
        const int sp = f.src == Src::Pairs ? 2 : 3;
        for (int i = 0; i < sp; ++i)
            add("null source " + std::to_string(i) + ", bad size", -8, {1, 7}, i, -1, false, false, false);
        for (int i = 0; i < 3; ++i)
            add("null destination " + std::to_string(i) + ", bad size", -8, {1, 7}, -1, i, false, false, false);
        if (f.src != Src::Pairs) add("null source array", -8, {1, 7}, -1, -1, true, false, false);
        add("null destination array", -8, {1, 7}, -1, -1, false, true, false);
        add("width 1", -6, {1, 8}, -1, -1, false, false, false);
        add("height 7", -6, {16, 7}, -1, -1, false, false, false);
        // Together with the next case this fixes the order: the size is tested before the step
        // arrays.
        add("null steps, height 7", -6, {16, 7}, -1, -1, false, false, true);
        add("null steps", -8, {16, 8}, -1, -1, false, false, true);
        add("2 x 8", 0, {2, 8}, -1, -1, false, false, false);
    }
    // The two-plane form tests its destination before its sources: both null gives -8 either way.
    vektest::runChecks(cases);
}

}  // namespace
