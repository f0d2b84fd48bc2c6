// Tone mapping, the image statistics behind it and the fill.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "tone/tone_map.h"
#include "tone_support.h"
#include "vekdx.h"

namespace {

using namespace tonetest;
const float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();

// q(s*x): truncation of the product limited to 0..255, NaN 0.
int q(float s, float x) {
    // The product is rounded to float before it is truncated, and the expected bytes depend on
    // that. Multiplying in double could put a sample that lies near a whole number in the
    // neighbouring byte.
    const float p = s * x;
    // NaN has to be caught before the cast, since converting NaN or an out-of-range float to int
    // is undefined. Minus infinity leaves through p <= 0 and plus infinity through the 255 limit
    // below.
    if (std::isnan(p) || p <= 0) return 0;
    return p >= 255 ? 255 : int(p);
}

using ToneFn = vekStatus (*)(const float*, int32_t, uint8_t*, int32_t, vekiRoiSize);

// Runs a tone map over one row of samples; returns status and output.
std::pair<int, std::vector<int>> toneRow(ToneFn f, const std::vector<float>& in) {
    // The 0xA5 fill is what a case expects back when the call must leave the destination alone, so
    // an unwanted write shows up as a changed byte.
    std::vector<uint8_t> out(in.size(), 0xA5);
    const int st = f(in.data(), 0, out.data(), 0, {int(in.size()), 1});
    return {st, std::vector<int>(out.begin(), out.end())};
}

TEST(ToneMap, Outcomes) {
    struct Case {
        const char* what;
        ToneFn f;
        std::vector<float> in;
        int status;
        std::vector<int> out;  // 0xA5 everywhere: nothing written
    };
    // 255 / FLT_MIN exceeds the float range and becomes infinity. q with that scale would give 255
    // for the first sample, but the case expects 0 for the whole row, so this maximum is handled
    // as a fill and not by q.
    const float fltMin = std::bit_cast<float>(0x00800000u);
    // A negative measure gives status 1 and leaves the output alone, while a zero or infinite one
    // gives status 0 and zeros. With maximum 3, s is 85 and 1.5 becomes 127.5, cut to 127. With
    // samples 1 and 3 the mean is 2, s is 255 / 4 = 63.75, and the outputs are 63 and 191 (from
    // 191.25).
    const std::vector<Case> cases = {
        {"maximum 3.0", vekiToneMapLinear_32f8u_C1R, {3, 1.5f, 0, 3}, 0, {255, 127, 0, 255}},
        {"maximum 7.0: s = 36.4285698", vekiToneMapLinear_32f8u_C1R, {7, 1, -2, 7}, 0, {254, 36, 0, 254}},
        {"all negative", vekiToneMapLinear_32f8u_C1R, {-1, -2, -0.5f}, 1, {0xA5, 0xA5, 0xA5}},
        {"all zero", vekiToneMapLinear_32f8u_C1R, {0, 0, 0}, 0, {0, 0, 0}},
        {"maximum FLT_MIN", vekiToneMapLinear_32f8u_C1R, {fltMin, 0, -1}, 0, {0, 0, 0}},
        // The maximum follows m = (m > x) ? m : x in sixteen lanes (column
        // mod 16) that start at the first sample and meet in order: a NaN
        // restarts its lane; one that ends lane 15 is the maximum (a fill).
        {"NaN samples", vekiToneMapLinear_32f8u_C1R, {2, kNaN, 1}, 0, {255, 0, 127}},
        {"a NaN ending lane 15", vekiToneMapLinear_32f8u_C1R, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, kNaN}, 0,
         std::vector<int>(16, 0)},
        {"+inf maximum: s = 0", vekiToneMapLinear_32f8u_C1R, {kInf, 1, 2}, 0, {0, 0, 0}},
        {"negative mean with positive samples", vekiToneMapMean_32f8u_C1R, {5, -20, 1}, 1, {0xA5, 0xA5, 0xA5}},
        {"mean: far above twice the mean, negatives", vekiToneMapMean_32f8u_C1R, {1, 1, 1, 1e30f, -1e29f}, 0,
         {0, 0, 0, 255, 0}},
        {"mean of zeros", vekiToneMapMean_32f8u_C1R, {0, -0.0f, 0}, 0, {0, 0, 0}},
        {"mean: +inf", vekiToneMapMean_32f8u_C1R, {kInf, 3, 4}, 0, {0, 0, 0}},
        {"mean: twice the mean maps to 255 or 254", vekiToneMapMean_32f8u_C1R, {1, 3}, 0, {63, 191}},
    };
    for (const auto& c : cases) {
        const auto [st, out] = toneRow(c.f, c.in);
        EXPECT_EQ(st, c.status) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
    // The float nearest to 255 / 7 lies slightly below the true quotient, so 7 * s rounds to about
    // 254.99998 and truncates to 254. That is why the maximum itself maps to 254 in the second
    // case above.
    EXPECT_EQ(255.0f / 7.0f, 36.4285698f);
}

// The sum in the documented lane orders, written from the description: the
// head of each row by its address mod 64, blocks of 16 (double) or 32 and 16
// (single), the 8- and 4-sample steps, the rest into lane 0.
double refSum(const float* base, ptrdiff_t step, int n, int height, int hint) {
    // The step counts bytes, so the row address is formed through char. Rows can then start at
    // addresses that are not multiples of 4, which is why samples are read through ld and not by
    // dereferencing the pointer.
    auto row = [&](int y) { return reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + step * y); };
    auto x = [&](int y, ptrdiff_t i) { return ld<float>(row(y), i); };
    // Narrow rows take this path whatever the hint is. Each row is reduced to one double before it
    // joins the total, unlike the wide paths, whose lanes run on from row to row.
    if (n <= 16) {
        double total = 0;
        for (int y = 0; y < height; ++y) {
            double lane[8];
            for (int j = 0; j < 8; ++j) {
                // Lanes without a sample hold 0.0. With n = 10, lanes 0 and 1 hold x0 + x8 and x1
                // + x9, lanes 2 to 7 hold one sample each.
                lane[j] = j < n ? double(x(y, j)) : 0.0;
                if (j + 8 < n) lane[j] += double(x(y, j + 8));
            }
            // The upper four lanes are folded onto the lower four, then the middle pair and the
            // outer pair are added. The wide paths pair 1 with 3 and 0 with 2 instead; the two
            // orders can round differently, so they are not interchangeable.
            const double a0 = lane[4] + lane[0], a1 = lane[5] + lane[1], a2 = lane[6] + lane[2], a3 = lane[7] + lane[3];
            total += (a1 + a2) + (a0 + a3);
        }
        return total;
    }
    // Gives the number of leading samples that go to lane 0, and whether the row starts on a
    // 64-byte boundary. The count is the address remainder divided by 8, at most n: remainder 20
    // gives 2 samples. Remainder 4 gives no samples, yet the row still counts as unaligned, which
    // matters for the 4-sample step later.
    const auto head = [&](int y) {
        const auto a = reinterpret_cast<uintptr_t>(row(y)) % 64;
        return std::pair<ptrdiff_t, bool>(a ? std::min<ptrdiff_t>(ptrdiff_t(a / 8), n) : 0, a == 0);
    };
    // Hint 2 alone selects double lanes for wide rows; every other value falls through to the
    // single-precision lanes below.
    if (hint == 2) {
        double D8[8] = {}, D4[4] = {};
        for (int y = 0; y < height; ++y) {
            auto [p, aligned] = head(y);
            ptrdiff_t i = 0;
            while (i < p) D4[0] += double(x(y, i++));
            // The two halves of a block are added to each other first and the pair then joins the
            // lane. Adding them to the lane one after the other would round differently.
            for (ptrdiff_t k = 0; k < (n - p) / 16; ++k, i += 16)
                for (int j = 0; j < 8; ++j) D8[j] += double(x(y, i + j)) + double(x(y, i + 8 + j));
            ptrdiff_t r = (n - p) % 16;
            const bool eight = r >= 8;
            if (eight) {
                // The 8 samples are folded into the four D4 lanes, not into D8. The
                // single-precision path keeps them in eight lanes.
                for (int j = 0; j < 4; ++j) D4[j] += double(x(y, i + j)) + double(x(y, i + 4 + j));
                i += 8, r -= 8;
            }
            // An unaligned row gets the 4-sample step only after an 8-sample step. For n = 20 with
            // address remainder 4, one block of 16 leaves 4 samples: they all go to lane 0,
            // whereas an aligned row would spread them over four lanes.
            if (r >= 4 && (aligned || eight)) {
                for (int j = 0; j < 4; ++j) D4[j] += double(x(y, i + j));
                i += 4, r -= 4;
            }
            while (r-- > 0) D4[0] += double(x(y, i++));
        }
        double U[4];
        // D4 joins the low half before the high half is added. The bracketing is part of the
        // expected result, because the comparison is made on bits.
        for (int j = 0; j < 4; ++j) U[j] = D8[j + 4] + (D8[j] + D4[j]);
        return (U[1] + U[3]) + (U[0] + U[2]);
    }
    // These lanes collect over all rows, so the rounding of a later row depends on the rows before
    // it. The order in which rows are walked therefore affects the sum.
    float A16[16] = {}, A8[8] = {}, A4[4] = {};
    for (int y = 0; y < height; ++y) {
        auto [p, aligned] = head(y);
        ptrdiff_t i = 0;
        while (i < p) A4[0] += x(y, i++);
        // Whole blocks of 16 are counted here and the remainder separately below. For n - p = 60,
        // left is 48: one step of 32, one of 16, then r = 12 is split into 8 and 4.
        ptrdiff_t left = (n - p) / 16 * 16;
        while (left >= 32) {
            for (int j = 0; j < 16; ++j) A16[j] += x(y, i + j) + x(y, i + 16 + j);
            i += 32, left -= 32;
        }
        // After the 32-sample loop, left is either 0 or 16, so this runs at most once per row. The
        // block goes to the eight A8 lanes, not to A16.
        if (left == 16) {
            for (int j = 0; j < 8; ++j) A8[j] += x(y, i + j) + x(y, i + 8 + j);
            i += 16;
        }
        ptrdiff_t r = (n - p) % 16;
        const bool eight = r >= 8;
        if (eight) {
            for (int j = 0; j < 8; ++j) A8[j] += x(y, i + j);
            i += 8, r -= 8;
        }
        if (r >= 4 && (aligned || eight)) {
            for (int j = 0; j < 4; ++j) A4[j] += x(y, i + j);
            i += 4, r -= 4;
        }
        while (r-- > 0) A4[0] += x(y, i++);
    }
    float S[8], T[4];
    // Sixteen lanes become eight, then four, then one, all in float. The result is widened to
    // double at the very end, so it carries no more than single precision.
    for (int j = 0; j < 8; ++j) S[j] = A16[j + 8] + (A16[j] + A8[j]);
    for (int j = 0; j < 4; ++j) T[j] = S[j] + (S[j + 4] + A4[j]);
    return double((T[1] + T[3]) + (T[0] + T[2]));
}

TEST(ImageSum, LaneOrders) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> mant(1.0f, 2.0f);
    // Exponents from -20 to 20 with random signs make most additions lose bits, so a wrong lane or
    // a different bracketing is likely to change the result.
    std::uniform_int_distribution<int> expo(-20, 20);
    // 16 and 17 sit on either side of the switch to the wide paths; the other widths leave
    // different remainders after the 32, 16, 8 and 4 steps.
    const std::vector<int> widths = {1, 7, 15, 16, 17, 20, 23, 24, 28, 31, 32, 33, 40, 47, 48, 49, 63, 64, 65, 100};
    int separated = 0;  // cases where the single and the double sums differ
    for (int width : widths)
        for (int height : {1, 3})
            for (int off = 0; off < 64; off += (width == 16 || width == 17) ? 1 : 4) {
                // The 53 extra bytes move each row to another remainder mod 64. At width 16 the
                // step is 117, so the second row starts 53 bytes further round than the first.
                const ptrdiff_t step = ptrdiff_t(width) * 4 + 4 * 13 + 1;  // rows at other offsets too
                // The 128 spare bytes cover up to 63 for reaching a 64-byte boundary and up to 63
                // for off.
                std::vector<uint8_t> buf(size_t(step) * height + 128);
                // Places the first row exactly off bytes past a 64-byte boundary, because the head
                // length follows from the address. The outer % 64 turns a shift of 64 into 0 when
                // the buffer is already aligned.
                uint8_t* base = buf.data() + (64 - reinterpret_cast<uintptr_t>(buf.data()) % 64) % 64 + off;
                for (int y = 0; y < height; ++y)
                    for (int i = 0; i < width; ++i)
                        st<float>(base + step * y, i, std::ldexp(mant(rng), expo(rng)) * (rng() & 1 ? 1.0f : -1.0f));
                double byHint[4];
                for (int hint : {0, 1, 2, 3}) {
                    double got = -1;
                    ASSERT_EQ(vek::vekiImageSum_32f_C1R(reinterpret_cast<const float*>(base), int(step), {width, height},
                                                        &got, hint),
                              0);
                    const double want = refSum(reinterpret_cast<const float*>(base), step, width, height, hint);
                    // Bits are compared so that the sign of a zero counts too, and no tolerance
                    // hides a different order of addition.
                    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
                        << "width " << width << " height " << height << " offset " << off << " hint " << hint;
                    byHint[hint] = got;
                }
                if (width <= 16) {
                    EXPECT_EQ(byHint[1], byHint[2]) << "rows of 16 or fewer always sum in double";
                }
                separated += byHint[1] != byHint[2];
            }
    // If hints 1 and 2 agreed on every input, the data could not tell the single and double paths
    // apart and the comparisons above would prove little.
    EXPECT_GT(separated, 0);
}

// The maximum's lanes: column mod 16, all starting at the first sample,
// meeting in order 0 .. 15; NaNs and signed zeros make the order visible.
TEST(ImageMax, LaneOrder) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-5, 5);
    for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 40})
        for (int height : {1, 3})
            for (int trial = 0; trial < 8; ++trial) {
                const int step = width * 4 + 8;
                std::vector<uint8_t> buf(size_t(step) * height + 4);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // About one sample in ten each is NaN, -0 and +0. These are the values for
                        // which the order of comparison changes the result.
                        const unsigned r = rng() % 10;
                        st<float>(buf.data() + 1 + step * y, x, r == 0 ? kNaN : r == 1 ? -0.0f : r == 2 ? 0.0f : u(rng));
                    }
                const uint8_t* base = buf.data() + 1;  // floats at an odd address
                float lane[16];
                // Lanes at or beyond the width keep this first sample to the end. If it is NaN and
                // the width is 7, lanes 7 to 15 stay NaN and the maximum comes out as NaN.
                for (float& l : lane) l = ld<float>(base, 0);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const float v = ld<float>(base + step * y, x);
                        // When the comparison is false the new sample wins. A NaN therefore
                        // replaces the lane, the next sample replaces the NaN, and of two zeros
                        // the later one stays. std::max keeps its first argument in those cases
                        // and would not match.
                        lane[x % 16] = lane[x % 16] > v ? lane[x % 16] : v;
                    }
                float want = lane[0];
                for (int j = 1; j < 16; ++j) want = want > lane[j] ? want : lane[j];
                float got = 1234;
                ASSERT_EQ(vek::vekiImageMax_32f_C1R(reinterpret_cast<const float*>(base), step, {width, height}, &got), 0);
                // A NaN is not equal to itself and -0 equals +0 under ==, so the floats are
                // compared by their bits.
                ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << width << "x" << height;
            }
}

// Null pointers give -8 and empty sizes -6. Where a call has both faults, as with a null pSrc and
// width 0, -8 is expected, so the pointer test comes first.
TEST(ImageStats, Checks) {
    float s[4] = {1, 2, 3, 4}, m = -7;
    double d = -7;
    vektest::runChecks({
        {"max null pSrc", -8, [&] { return int(vek::vekiImageMax_32f_C1R(nullptr, 16, {0, 1}, &m)); }},
        {"max null pMax", -8, [&] { return int(vek::vekiImageMax_32f_C1R(s, 16, {1, 1}, nullptr)); }},
        {"max width 0", -6, [&] { return int(vek::vekiImageMax_32f_C1R(s, 16, {0, 1}, &m)); }},
        {"sum null pSum", -8, [&] { return int(vek::vekiImageSum_32f_C1R(s, 16, {0, 1}, nullptr, 1)); }},
        {"sum height 0", -6, [&] { return int(vek::vekiImageSum_32f_C1R(s, 16, {1, 0}, &d, 1)); }},
        {"mean null pMean before null pSrc", -8, [&] { return int(vek::vekiImageMean_32f_C1R(nullptr, 16, {0, 1}, nullptr, 1)); }},
        {"mean null pSrc", -8, [&] { return int(vek::vekiImageMean_32f_C1R(nullptr, 16, {1, 1}, &d, 1)); }},
        {"mean width 0", -6, [&] { return int(vek::vekiImageMean_32f_C1R(s, 16, {0, 1}, &d, 1)); }},
        {"set null pDst", -8, [&] { return int(vek::vekiImageSet_8u_C1R(0, nullptr, 1, {0, 1})); }},
        {"set width 0", -6, [&] { return int(vek::vekiImageSet_8u_C1R(0, reinterpret_cast<uint8_t*>(s), 1, {0, 1})); }},
    });
    // The failing calls above were handed m, so the -7 it started with shows that they stored
    // nothing.
    EXPECT_EQ(m, -7.0f);
    EXPECT_EQ(d, -7.0);  // a failing mean leaves pMean alone
    ASSERT_EQ(vek::vekiImageMean_32f_C1R(s, 16, {4, 1}, &d, 1), 0);
    EXPECT_EQ(d, 2.5);
    ASSERT_EQ(vek::vekiImageMax_32f_C1R(s, 16, {4, 1}, &m), 0);
    EXPECT_EQ(m, 4.0f);
}

// The fill's decision, with the query counted and its answer chosen.
int gQueries, gQueryStatus, gQuerySize;
// Counts the call even when it reports failure, and leaves the size unset in that case, so the
// plan has to look at the status before the size.
vekStatus fakeQuery(int* size) {
    ++gQueries;
    if (gQueryStatus == 0) *size = gQuerySize;
    return vekStatus(gQueryStatus);
}

TEST(ImageSet, Plan) {
    struct Case {
        int32_t w, h, step;
        int status, size;
        bool queried, contiguous, stream;
    };
    // The query runs once the area passes 6291456 bytes, and streaming then needs a successful
    // query with a nonzero size that the area reaches. 4096 x 2048 is 8388608 bytes, so it is
    // queried, but step 4100 leaves gaps and it is filled by rows. The first case has 2^31 bytes,
    // more than int32_t can hold, and is not marked contiguous although its step equals its width.
    const Case cases[] = {
        {65536, 32768, 65536, 0, 1, false, false, true},   // bit lengths 17 + 16: streams, no query
        {3072, 2048, 3072, 0, 1, false, true, false},      // exactly 6291456 contiguous bytes
        {6291457, 1, 6291457, 0, 1, true, true, true},     // queried, reaches the size
        {6291457, 1, 6291457, 0, 8388608, true, true, false},  // below the size
        {6291457, 1, 6291457, -1, 1, true, true, false},   // a failed query
        {6291457, 1, 6291457, 0, 0, true, true, false},    // a zero size
        {4096, 2048, 4100, 0, 1, true, false, true},       // rows, queried
        {100, 100, 128, 0, 1, false, false, false},
    };
    for (const auto& c : cases) {
        gQueries = 0, gQueryStatus = c.status, gQuerySize = c.size;
        const vek::ImageSetPlan p = vek::chooseImageSetPlan(c.w, c.h, c.step, fakeQuery);
        EXPECT_EQ(gQueries > 0, c.queried) << c.w << "x" << c.h;
        EXPECT_EQ(p.contiguous, c.contiguous) << c.w << "x" << c.h;
        EXPECT_EQ(p.stream, c.stream) << c.w << "x" << c.h;
    }
}

// The fill writes exactly the region, by ordinary and by streaming stores.
TEST(ImageSet, Bytes) {
    for (int width : {1, 31, 63, 64, 65, 127, 128, 200})
        for (int lead : {0, 1, 33, 63})
            for (int height : {1, 3}) {
                // The region starts lead bytes into each row, which varies its alignment, and the
                // row is followed by 9 spare bytes.
                vektest::GuardedImage img(lead + width, height, lead + width + 9);
                ASSERT_EQ(vek::vekiImageSet_8u_C1R(0x3C, img.data() + lead, img.step(), {width, height}), 0);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) ASSERT_EQ(img.row(y)[lead + x], 0x3C);
                // The check is passed as a plain function pointer, which a capturing lambda cannot
                // become. A static can be read without capture, and it is set anew for each lead.
                static int sLead;
                sLead = lead;
                EXPECT_EQ(img.untouched(+[](ptrdiff_t c) { return c < sLead; }), "") << width << " " << lead;
            }
    // Streaming, contiguous and by rows.
    gQueryStatus = 0, gQuerySize = 1;
    // Both areas exceed 6291456 bytes: the first by one byte in a single run, the second with 2100
    // x 3000 = 6300000 bytes and gaps between rows. With a reported size of 1, both should stream
    // on any machine.
    for (auto [w, h, step] : {std::tuple{6291457, 1, 6291457}, std::tuple{2100, 3000, 2117}}) {
        vektest::GuardedImage img(w, h, step);
        vek::vekImageSet_8u(0x81, img.data() + 0, step, {w, h}, fakeQuery);
        // Every 97th column is read, starting at column 0 of each row, to keep the check of these
        // large images short.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 97) ASSERT_EQ(img.row(y)[x], 0x81);
        EXPECT_EQ(img.untouched(), "");
    }
}

// Every sample q(s*x) with s from the measure; widths around the block sizes
// of the conversion, canaries, zero and negative steps.
TEST(ToneMap, Sweep) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.5f, 100.0f);
    const auto widths = vektest::sweepWidths({6, 16, 32}, 40);
    std::vector<int> all(widths);
    for (int w : {432, 433, 434, 496, 497, 498, 1000}) all.push_back(w);
    for (int width : all)
        for (int height : {1, 2, 3})
            for (bool mean : {false, true}) {
                vektest::GuardedImage src(ptrdiff_t(width) * 4, height, ptrdiff_t(width) * 4 + 5),
                    dst(width, height, width + 3);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Negative samples, and NaN samples (not last) where the maximum is measured.
                        const float v = x % 7 == 3 ? -0.1f * u(rng) : u(rng);
                        // Not the last of its lane (column mod 16), and followed there by a positive sample.
                        const bool nan = !mean && x % 11 == 5 && x + 16 < width && (x + 16) % 7 != 3;
                        // NaNs are left out for the mean, since one would make the whole sum NaN.
                        // For the maximum, a NaN in column 5 needs a width above 21: it clears
                        // lane 5, and the positive sample in column 21 then restarts it.
                        st<float>(src.row(y), x, nan ? kNaN : v);
                    }
                const auto* s0 = reinterpret_cast<const float*>(src.data());
                // The scale from the statistics over the rows as the call walks them.
                const auto scale = [&](const float* base, int step, int h) {
                    // Hint 1 sums wide rows in single precision, and the expected scale must carry
                    // the same rounding as the tone map's own. A scale that differs in its last
                    // bit can move a truncated sample by one.
                    if (mean) {
                        double sum;
                        EXPECT_EQ(vek::vekiImageSum_32f_C1R(base, step, {width, h}, &sum, 1), 0);
                        // The area is formed in double, so the product of width and height is not
                        // limited to the range of int.
                        const double m = sum / (double(width) * h);
                        // Twice the mean maps to 255. The division is done in double and narrowed
                        // once; the linear scale is a float division throughout.
                        return float(255.0 / (m + m));
                    }
                    float mx;
                    EXPECT_EQ(vek::vekiImageMax_32f_C1R(base, step, {width, h}, &mx), 0);
                    return 255.0f / mx;
                };
                ToneFn f = mean ? vekiToneMapMean_32f8u_C1R : vekiToneMapLinear_32f8u_C1R;
                float s = scale(s0, src.step(), height);
                ASSERT_EQ(f(s0, src.step(), dst.data(), dst.step(), {width, height}), 0) << width << "x" << height << (mean ? " mean" : " linear");
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(dst.row(y)[x], q(s, ld<float>(src.row(y), x))) << width << " " << y << " " << x;
                EXPECT_EQ(dst.untouched(), "");
                // Negative steps walk upwards.
                const auto* last = reinterpret_cast<const float*>(src.row(height - 1));
                // Walking from the last row changes the order of additions, and which samples come
                // after a NaN in each lane, so the scale is measured again and not reused.
                s = scale(last, -src.step(), height);
                std::vector<uint8_t> up(size_t(width) * height);
                // The destination also starts at its last row and steps back by width. Row y of up
                // therefore still corresponds to row y of src, and the loop below can index both
                // the same way.
                ASSERT_EQ(f(last, -src.step(), up.data() + size_t(width) * (height - 1), -width, {width, height}), 0);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(up[size_t(width) * y + x], q(s, ld<float>(src.row(y), x))) << width << " " << y;
                // A zero source step converts row 0 into every row.
                std::vector<uint8_t> rep(size_t(width) * height);
                // With height 3, row 0 enters the measure three times. The bytes must still equal
                // those of the one-row call below.
                ASSERT_EQ(f(s0, 0, rep.data(), width, {width, height}), 0);
                std::vector<uint8_t> one(width);
                ASSERT_EQ(f(s0, 0, one.data(), width, {width, 1}), 0);
                for (int y = 0; y < height; ++y) EXPECT_EQ(0, std::memcmp(rep.data() + size_t(width) * y, one.data(), width));
            }
}

// A destination of a megabyte or more, its rows at every offset within a
// vector (a step of width + 3): every sample q(s*x), nothing else written.
TEST(ToneMap, LargeImage) {
    // 1031 x 1030 is 1061930 samples, just over 1048576, so the destination passes a megabyte.
    const int width = 1031, height = 1030;
    std::mt19937 rng(9);
    // The mean lies near 47.5, which gives a scale of about 2.68, so samples above roughly 95
    // reach the 255 limit in the mean pass. In the linear pass the scale is close to 2.55 and just
    // the largest samples come near it.
    std::uniform_real_distribution<float> u(-5.0f, 100.0f);
    vektest::GuardedImage src(ptrdiff_t(width) * 4, height), dst(width, height, width + 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) st<float>(src.row(y), x, u(rng));
    const auto* s0 = reinterpret_cast<const float*>(src.data());
    for (bool mean : {false, true}) {
        float s;
        if (mean) {
            double m;
            // Here the mean comes from the library call itself, while the sweep derives it from
            // the sum and the area.
            ASSERT_EQ(vek::vekiImageMean_32f_C1R(s0, src.step(), {width, height}, &m, 1), 0);
            s = float(255.0 / (m + m));
        } else {
            float mx;
            ASSERT_EQ(vek::vekiImageMax_32f_C1R(s0, src.step(), {width, height}, &mx), 0);
            s = 255.0f / mx;
        }
        ToneFn f = mean ? vekiToneMapMean_32f8u_C1R : vekiToneMapLinear_32f8u_C1R;
        ASSERT_EQ(f(s0, src.step(), dst.data(), dst.step(), {width, height}), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(dst.row(y)[x], q(s, ld<float>(src.row(y), x))) << (mean ? "mean " : "linear ") << y << " " << x;
        EXPECT_EQ(dst.untouched(), "");
    }
}

TEST(ToneMap, CheckOrder) {
    float s[4] = {1, 2, 3, 4};
    uint8_t d[4] = {9, 9, 9, 9};
    for (ToneFn f : {vekiToneMapLinear_32f8u_C1R, vekiToneMapMean_32f8u_C1R}) {
        vektest::runChecks({
            {"null pSrc with width 0", -8, [&] { return int(f(nullptr, 0, d, 0, {0, 1})); }},
            {"null pDst", -8, [&] { return int(f(s, 0, nullptr, 0, {1, 1})); }},
            {"width 0", -6, [&] { return int(f(s, 0, d, 0, {0, 1})); }},
            {"height -1", -6, [&] { return int(f(s, 0, d, 0, {1, -1})); }},
        });
        // All four calls fail, so the 9s must survive; a fill made before the checks would show
        // here.
        for (uint8_t v : d) EXPECT_EQ(v, 9);
    }
}

TEST(ToneMap, GuardPages) {
    for (int width : {1, 6, 7, 32, 33, 433, 497})
        for (ToneFn f : {vekiToneMapLinear_32f8u_C1R, vekiToneMapMean_32f8u_C1R}) {
            // Both buffers have exactly the size of the row, so a vector load or store that runs
            // past the last sample leaves them. Only the status is checked, as the values are
            // covered by the sweep.
            vektest::GuardPageBuffer s(size_t(width) * 4), d(width + size_t(0));
            // The first sample is 0, so at width 1 the maximum and the mean are both zero, and the
            // fill is exercised as well as the conversion.
            for (int x = 0; x < width; ++x) st<float>(s.data(), x, float(x));
            ASSERT_EQ(f(reinterpret_cast<const float*>(s.data()), 0, d.data(), 0, {width, 1}), 0);
        }
}

}  // namespace
