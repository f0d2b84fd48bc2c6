// Color to gray and gray to RGB.
//
// Every gray function is one entry of a table (sample type, channels, the
// call); the reference forms below are written from the definitions and give
// the expected sample of each column from the column, the width and, for
// 64f C3C1R, the destination row's address.

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "tone_support.h"
#include "vekdx.h"
#include "fused.h"

namespace {

using namespace tonetest;

// Runs the color-to-gray and gray-to-RGB functions and compares their output with reference
// arithmetic written out here. Gray functions are reached through a table of adapters with one
// common signature, so a test loops over the table or picks an entry by name. Sources are filled
// with values on which the competing formulas disagree, the function is called, and expected()
// recomputes each destination sample from the source row, the column, the width and, in one case,
// the destination address. That column dependence is the core: block pixels and leftover pixels of
// a row can round differently. The expected values follow the thread's rounding mode, so it must
// be the default unless a test sets it on purpose.
enum class Ty { u8, u16, s16, f32, f64 };
// Bytes per sample. The final return is there for values outside the enum; the switch covers all
// five types.
size_t sizeOf(Ty t) {
    switch (t) {
    case Ty::u8: return 1;
    case Ty::u16:
    case Ty::s16: return 2;
    case Ty::f32: return 4;
    case Ty::f64: return 8;
    }
    return 0;
}

using GrayCall = std::function<int(const void*, int, void*, int, vekiRoiSize, const void*)>;
// ty tells the tests how to store and load samples behind the void pointers, and ch is the
// distance in samples between source pixels. The destination has one sample per pixel.
struct GrayFn {
    const char* name;
    Ty ty;
    int ch;
    bool defaultsOnly;  // RGBToGray: no coeffs parameter
    GrayCall call;
};

// W is the weight type: float for the integer types and 32f, double for 64f. The caller of the
// adapter must pass weights of that type, since they arrive as a void pointer. A null pointer
// stays null through the cast and selects the default weights.
#define CTG(type, T, W, layout, ty, ch)                                                                       \
    GrayFn {                                                                                                  \
        "vekiColorToGray_" #type "_" #layout, ty, ch, false,                                                  \
            [](const void* s, int ss, void* d, int ds, vekiRoiSize r, const void* c) {                      \
                return int(vekiColorToGray_##type##_##layout(static_cast<const T*>(s), ss, static_cast<T*>(d), \
                                                             ds, r, static_cast<const W*>(c)));               \
            }                                                                                                 \
    }
// The adapter drops its last argument, so weights handed to an RGBToGray entry have no effect.
// Tests look at defaultsOnly before they pass any.
#define RTG(type, T, layout, ty, ch)                                                                          \
    GrayFn {                                                                                                  \
        "vekiRGBToGray_" #type "_" #layout, ty, ch, true,                                                     \
            [](const void* s, int ss, void* d, int ds, vekiRoiSize r, const void*) {                         \
                return int(vekiRGBToGray_##type##_##layout(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r)); \
            }                                                                                                 \
    }

// Ten ColorToGray and eight RGBToGray entries; RGBToGray has no 64f form here. The list lives
// until the program ends, so the references returned by fn stay valid.
const std::vector<GrayFn>& grayFns() {
    static const std::vector<GrayFn> fns = {
        CTG(8u, uint8_t, float, C3C1R, Ty::u8, 3),       CTG(8u, uint8_t, float, AC4C1R, Ty::u8, 4),
        CTG(16u, uint16_t, float, C3C1R, Ty::u16, 3),    CTG(16u, uint16_t, float, AC4C1R, Ty::u16, 4),
        CTG(16s, int16_t, float, C3C1R, Ty::s16, 3),     CTG(16s, int16_t, float, AC4C1R, Ty::s16, 4),
        CTG(32f, float, float, C3C1R, Ty::f32, 3),       CTG(32f, float, float, AC4C1R, Ty::f32, 4),
        CTG(64f, double, double, C3C1R, Ty::f64, 3),     CTG(64f, double, double, AC4C1R, Ty::f64, 4),
        RTG(8u, uint8_t, C3C1R, Ty::u8, 3),              RTG(8u, uint8_t, AC4C1R, Ty::u8, 4),
        RTG(16u, uint16_t, C3C1R, Ty::u16, 3),           RTG(16u, uint16_t, AC4C1R, Ty::u16, 4),
        RTG(16s, int16_t, C3C1R, Ty::s16, 3),            RTG(16s, int16_t, AC4C1R, Ty::s16, 4),
        RTG(32f, float, C3C1R, Ty::f32, 3),              RTG(32f, float, AC4C1R, Ty::f32, 4),
    };
    return fns;
}
// An unknown name throws, so a misspelled function fails its test instead of being skipped.
const GrayFn& fn(const std::string& name) {
    for (const auto& f : grayFns())
        if (name == f.name) return f;
    throw std::runtime_error(name);
}

// ---- Reference forms -----------------------------------------------------------

const float kW32[3] = {0.299f, 0.587f, 0.114f};  // the nearest floats: 0x3E991687, 0x3F1645A2, 0x3DE978D5
// The double weights are the float ones widened, not 0.299, 0.587 and 0.114 in double. Their sum
// is 1.0000000074505806, the value KnownValues expects for a pixel of ones.
const double kW64[3] = {double(0.299f), double(0.587f), double(0.114f)};

// Turns a weight into Q15, that is weight * 32768 rounded by adding 0.5 and truncating. The
// default 0.299 gives 9797.6 + 0.5, so 9798. wide selects double arithmetic for the fused step,
// which can change the result when the float sum rounds up to a whole number.
int q15(float w, bool wide) {
    const double v = wide ? vek::fusedMulAdd(double(w), 32768.0, 0.5) : double(vek::fusedMulAdd(w, 32768.0f, 0.5f));
    // This test comes before the conversion to int, which is undefined for NaN. A weight of -1
    // gives -32767.5 and becomes 0.
    if (std::isnan(v) || v < 0) return 0;
    // The upper limit is also tested on the double, because a weight such as 1e30 would not fit an
    // int.
    return v > 65535 ? 65535 : int(v);
}
// Block form: each product loses its low 8 bits before the sum, and the remaining 7 bits are
// rounded off at the end. For (0, 6, 70) with the default weights that is 450 + 1021 = 1471, then
// (1471 + 64) / 128 = 11.
int block8u(const int q[3], int c0, int c1, int c2) {
    // The sum stops at 65535 like a saturating 16-bit addition. Three channels of 255 with weights
    // of 1 give 3 * 32640 = 97920, which is cut here and ends as 255.
    const int s = std::min(65535, c0 * q[0] / 256 + c1 * q[1] / 256 + c2 * q[2] / 256);
    return std::min(255, std::min(65535, s + 64) / 128);
}
// Remainder form: full products, one rounding. For (0, 6, 70) that is (115410 + 261520 + 16384) /
// 32768 = 12, one more than the block form. The largest sum, 3 * 255 * 65535 + 16384, still fits
// an int.
int remainder8u(const int q[3], int c0, int c1, int c2) {
    return std::min(255, (c0 * q[0] + c1 * q[1] + c2 * q[2] + 16384) / 32768);
}
// Round in the current mode, then saturate (NaN gives lo).
int roundSat(float y, int lo, int hi) {
    // NaN is handled first: both comparisons below would be false for it, and converting NaN to
    // int is undefined.
    if (std::isnan(y)) return lo;
    const float r = std::nearbyint(y);
    // The limits are applied to the float, so a sum far outside the int range is never converted.
    return r < lo ? lo : r > hi ? hi : int(r);
}

// The expected destination sample of column x (as its bytes in a uint64).
uint64_t expected(const GrayFn& f, const void* src, ptrdiff_t x, int width, const void* dstRow, const void* coeffs) {
    // Starting from zero leaves the unused high bytes clear for the narrower types, which lets the
    // callers compare whole 64-bit values.
    uint64_t out = 0;
    // Index of the pixel's first channel. With four channels the alpha at i + 3 isn't read in any
    // case below.
    const ptrdiff_t i = x * f.ch;
    switch (f.ty) {
    case Ty::u8: {
        // The default weights in Q15. They add up to 32769, not 32768, but a gray pixel (v, v, v)
        // still gives v in both forms, as AllPixels8u checks.
        int q[3] = {9798, 19235, 3736};
        if (coeffs)
            for (int k = 0; k < 3; ++k) q[k] = q15(static_cast<const float*>(coeffs)[k], f.ch == 4);
        const auto* s = static_cast<const uint8_t*>(src) + i;
        // Blocks are 16 pixels. At width 33 columns 0 to 31 take the block form and column 32 the
        // remainder form.
        const bool block = x < width / 16 * 16;
        out = uint8_t(block ? block8u(q, s[0], s[1], s[2]) : remainder8u(q, s[0], s[1], s[2]));
        break;
    }
    case Ty::u16: {
        // 16u has no block and tail split: the same fused sum holds for each column.
        const float* w = coeffs ? static_cast<const float*>(coeffs) : kW32;
        // The order of the sum matters because each step rounds: channel 1's product first, then
        // channel 0 fused in, then channel 2.
        const float y = vek::fusedMulAdd(w[2], float(ld<uint16_t>(src, i + 2)),
                                 vek::fusedMulAdd(w[0], float(ld<uint16_t>(src, i)), w[1] * float(ld<uint16_t>(src, i + 1))));
        // The rounding mode at the time of this call decides ties, so expected() has to run in the
        // mode the function ran in.
        const uint16_t v = uint16_t(roundSat(y, 0, 65535));
        std::memcpy(&out, &v, 2);
        break;
    }
    case Ty::s16: {
        const float* w = coeffs ? static_cast<const float*>(coeffs) : kW32;
        float c[3];
        // Samples are moved to 0..65535 before weighting and moved back after rounding, so
        // negative samples saturate at the same limits as 16u.
        for (int k = 0; k < 3; ++k) c[k] = float(ld<int16_t>(src, i + k) + 32768);
        const bool block = x < width / 4 * 4;
        // Blocks are 4 pixels and use the fused sum; the tail rounds each product and each
        // addition. For (17496, 30662, 15286) the shifted results are 57741 and 57740. The tail
        // expression has to be compiled without contraction into fused operations, or it could
        // drift towards the block form.
        const float y = block ? vek::fusedMulAdd(w[2], c[2], vek::fusedMulAdd(w[0], c[0], w[1] * c[1]))
                              : (w[0] * c[0] + w[1] * c[1]) + w[2] * c[2];
        // roundSat returns 0..65535, so after the subtraction the value fits an int16_t.
        const int16_t v = int16_t(roundSat(y, 0, 65535) - 32768);
        std::memcpy(&out, &v, 2);
        break;
    }
    case Ty::f32: {
        // As in 16u, one fused form serves the whole row, but there is no rounding to an integer
        // and no clamp. The bits are compared, so even the last bit has to match.
        const float* w = coeffs ? static_cast<const float*>(coeffs) : kW32;
        const float y =
            vek::fusedMulAdd(w[2], ld<float>(src, i + 2), vek::fusedMulAdd(w[0], ld<float>(src, i), w[1] * ld<float>(src, i + 1)));
        std::memcpy(&out, &y, 4);
        break;
    }
    case Ty::f64: {
        // Null selects the widened float weights, as with the other types.
        const double* w = coeffs ? static_cast<const double*>(coeffs) : kW64;
        const double c0 = ld<double>(src, i), c1 = ld<double>(src, i + 1), c2 = ld<double>(src, i + 2);
        // C3C1R: a lone first pixel when the destination row's address mod 16
        // is 8 or more, then blocks over 4*floor(n/4) pixels whose odd pixels
        // add the channel-2 product first.
        bool swapped = false;
        // AC4C1R keeps one order for all its pixels, so the destination address plays no part
        // there.
        if (f.ch == 3) {
            // start is 1 when the row begins in the upper half of a 16-byte unit and 0 otherwise,
            // and it can't exceed the width.
            const ptrdiff_t start = std::min<ptrdiff_t>((reinterpret_cast<uintptr_t>(dstRow) % 16) >= 8, width);
            const ptrdiff_t k = x - start;
            // Width 5 with the row address at 8 mod 16: start is 1, the blocks cover columns 1 to
            // 4, and k is odd at columns 2 and 4. With the address at 0 the blocks cover columns 0
            // to 3, the swapped ones are 1 and 3, and column 4 is a plain leftover.
            swapped = k >= 0 && k < (width - start) / 4 * 4 && (k % 2) == 1;
        }
        // The swapped order fuses channel 2 before channel 0. Both orders begin with the rounded
        // product of channel 1, so the difference is at most in the last bits.
        const double y = swapped ? vek::fusedMulAdd(w[0], c0, vek::fusedMulAdd(w[2], c2, w[1] * c1))
                                 : vek::fusedMulAdd(w[2], c2, vek::fusedMulAdd(w[0], c0, w[1] * c1));
        std::memcpy(&out, &y, 8);
        break;
    }
    }
    return out;
}

// Fills n pixels of a source row with values of the type; every third pixel
// is one where the two forms of the type differ.
void fillSource(Ty t, int ch, void* row, ptrdiff_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> f(-0.5f, 1.5f);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // All ch channels get values, alpha included, so a function that let alpha into the sum would
    // be caught.
    for (ptrdiff_t x = 0; x < n; ++x)
        for (int c = 0; c < ch; ++c) {
            const ptrdiff_t i = x * ch + c;
            switch (t) {
            case Ty::u8: st<uint8_t>(row, i, uint8_t(rng())); break;
            case Ty::u16: st<uint16_t>(row, i, uint16_t(rng())); break;
            case Ty::s16: st<int16_t>(row, i, int16_t(rng())); break;
            // The 32f samples run from -50 to 150, so negative input and results above 1 are
            // covered too.
            case Ty::f32: st<float>(row, i, f(rng) * 100.0f); break;
            case Ty::f64: st<double>(row, i, d(rng)); break;
            }
        }
    // Starting at 1 in steps of 3 puts such pixels into the tails as well as the blocks. At width
    // 17 the lone 8u leftover is column 16, and at width 5 the lone 16s leftover is column 4; both
    // are hit.
    for (ptrdiff_t x = 1; x < n; x += 3) {
        if (t == Ty::u8) {
            // The default weights turn this pixel into 11 in a block and 12 in the remainder, so
            // using the wrong form for a column shows up.
            const uint8_t p[3] = {0, 6, 70};
            for (int c = 0; c < 3; ++c) st<uint8_t>(row, x * ch + c, p[c]);
        } else if (t == Ty::s16) {
            // Gives 24973 in a block and 24972 in the tail with the default weights. Alpha keeps
            // its random value, since just three channels are overwritten.
            const int16_t p[3] = {17496, 30662, 15286};
            for (int c = 0; c < 3; ++c) st<int16_t>(row, x * ch + c, p[c]);
        }
    }
}

// These add up to 1.03, so bright pixels go past the top of the integer types and the clamp is
// exercised during the sweeps.
const float kCallerW32[3] = {0.21f, 0.69f, 0.13f};
// True double constants, not widened floats, unlike the default weights in kW64.
const double kCallerW64[3] = {0.21, 0.69, 0.13};
// The pointed-to type has to match the W of the function's adapter: double for 64f, float for the
// rest.
const void* callerWeights(const GrayFn& f) { return f.ty == Ty::f64 ? static_cast<const void*>(kCallerW64) : kCallerW32; }

// Converts a width x height region and checks every pixel and every byte outside the region.
void sweepOne(const GrayFn& f, int width, int height, const void* coeffs, uint32_t seed) {
    // Shared by WidthSweep and LargeImages8u; coeffs may be null, and then both the function and
    // expected() fall back to the default weights.
    const size_t sz = sizeOf(f.ty);
    const ptrdiff_t srcRow = width * f.ch * ptrdiff_t(sz), dstRow = width * ptrdiff_t(sz);
    // 16s steps stay even (odd steps are rounded down, tested apart); the
    // others use odd steps, so rows start at every alignment.
    const ptrdiff_t pad = f.ty == Ty::s16 ? 6 : 13;
    vektest::GuardedImage src(srcRow, height, srcRow + pad, 64, seed), dst(dstRow, height, dstRow + pad, 64, seed + 1);
    // One generator runs through all rows, so the rows differ and a function that read the wrong
    // row would be noticed.
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) fillSource(f.ty, f.ch, src.row(y), width, rng);
    ASSERT_EQ(f.call(src.data(), src.step(), dst.data(), dst.step(), {width, height}, coeffs), 0);
    for (int y = 0; y < height; ++y)
        for (ptrdiff_t x = 0; x < width; ++x) {
            // Cleared for each pixel, because the copy below fills just the first sz bytes and
            // expected() leaves the others zero.
            uint64_t got = 0;
            std::memcpy(&got, dst.row(y) + x * sz, sz);
            // The real address of the destination row is passed on, since 64f C3C1R picks its
            // order of sums from it. With a pad of 13 bytes that address mod 16 can change from
            // row to row.
            const uint64_t want = expected(f, src.row(y), x, width, dst.row(y), coeffs);
            if (got != want) {
                // The values printed are raw sample bits, so floats appear here as integers.
                ADD_FAILURE() << f.name << " width " << width << " row " << y << " column " << x << ": got " << got
                              << ", want " << want;
                return;
            }
        }
    // Reached when all pixels matched; bytes around both images must still hold their starting
    // pattern.
    EXPECT_EQ(dst.untouched(), "") << f.name << " width " << width;
    EXPECT_EQ(src.untouched(), "") << f.name;
}

// ---- Known values ------------------------------------------------------------------

TEST(Gray, KnownValues) {
    // Expected values written as numbers, without expected(), so an error common to the reference
    // forms and the functions would show here.
    struct Case {
        const char* fn;
        // double holds the sample values of all five types exactly, so one table can serve them
        // all.
        std::vector<double> pixel;  // three channels
        // Width and column together choose the formula: column 15 of width 16 is in a block,
        // column 30 of width 31 is a leftover.
        int width, column;
        std::vector<double> coeffs;  // empty: null
        double want;
    };
    // Several rows press against a limit. 16s with weights of 1 sums to 3 * 52768 = 158304 after
    // the shift, is cut to 65535 and comes back as 32767. 16u with a weight of -1 sums to -1000
    // and gives 0, and 16u with weights of 0.5 reaches 90000 and gives 65535.
    const std::vector<Case> cases = {
        {"vekiRGBToGray_8u_C3C1R", {0, 6, 70}, 16, 0, {}, 11},   // block formula
        {"vekiRGBToGray_8u_C3C1R", {0, 6, 70}, 15, 0, {}, 12},   // remainder formula
        {"vekiRGBToGray_8u_AC4C1R", {0, 6, 70}, 32, 31, {}, 11},
        {"vekiRGBToGray_8u_AC4C1R", {0, 6, 70}, 33, 32, {}, 12},
        {"vekiRGBToGray_8u_C3C1R", {255, 255, 255}, 16, 3, {}, 255},
        {"vekiRGBToGray_8u_C3C1R", {255, 255, 255}, 17, 16, {}, 255},
        {"vekiRGBToGray_8u_C3C1R", {0, 0, 0}, 17, 16, {}, 0},
        {"vekiColorToGray_8u_C3C1R", {255, 255, 255}, 16, 15, {1, 1, 1}, 255},
        {"vekiColorToGray_8u_C3C1R", {255, 255, 255}, 31, 30, {1, 1, 1}, 255},
        {"vekiColorToGray_8u_AC4C1R", {255, 255, 255}, 19, 18, {1, 1, 1}, 255},
        {"vekiRGBToGray_16s_C3C1R", {17496, 30662, 15286}, 4, 3, {}, 24973},
        {"vekiRGBToGray_16s_C3C1R", {17496, 30662, 15286}, 7, 4, {}, 24972},
        {"vekiRGBToGray_16s_AC4C1R", {17496, 30662, 15286}, 9, 8, {}, 24972},
        {"vekiColorToGray_16s_C3C1R", {20000, 20000, 20000}, 5, 1, {1, 1, 1}, 32767},
        {"vekiColorToGray_16s_C3C1R", {20000, 20000, 20000}, 5, 4, {1, 1, 1}, 32767},
        {"vekiRGBToGray_16s_C3C1R", {-32768, -32768, -32768}, 5, 4, {}, -32768},
        {"vekiRGBToGray_16u_C3C1R", {65535, 65535, 65535}, 17, 16, {}, 65535},
        {"vekiColorToGray_16u_C3C1R", {1000, 2000, 3000}, 3, 0, {-1, 0, 0}, 0},
        {"vekiColorToGray_16u_AC4C1R", {60000, 60000, 60000}, 17, 16, {0.5f, 0.5f, 0.5f}, 65535},
        {"vekiColorToGray_32f_C3C1R", {0.375, 7, 9}, 9, 8, {2, 0, 0}, 0.75},
        {"vekiColorToGray_64f_C3C1R", {1, 1, 1}, 1, 0, {}, 1.0000000074505806},
        {"vekiColorToGray_64f_AC4C1R", {1, 1, 1}, 9, 8, {}, 1.0000000074505806},
    };
    for (const auto& c : cases) {
        const GrayFn& f = fn(c.fn);
        const size_t sz = sizeOf(f.ty);
        std::vector<uint8_t> src(size_t(c.width) * f.ch * sz + 8), dst(size_t(c.width) * sz + 16);
        // The whole row holds the same pixel, so a difference between columns can come just from
        // the formula. Alpha stays zero in the four-channel layouts.
        for (int x = 0; x < c.width; ++x)
            for (int k = 0; k < 3; ++k) {
                const ptrdiff_t i = ptrdiff_t(x) * f.ch + k;
                const double v = c.pixel[k];
                switch (f.ty) {
                case Ty::u8: st<uint8_t>(src.data(), i, uint8_t(v)); break;
                case Ty::u16: st<uint16_t>(src.data(), i, uint16_t(v)); break;
                case Ty::s16: st<int16_t>(src.data(), i, int16_t(v)); break;
                case Ty::f32: st<float>(src.data(), i, float(v)); break;
                case Ty::f64: st<double>(src.data(), i, v); break;
                }
            }
        // Both arrays are declared outside the if, because coeffs points into one of them when the
        // function is called.
        float w32[3];
        double w64[3];
        const void* coeffs = nullptr;
        if (!c.coeffs.empty()) {
            for (int k = 0; k < 3; ++k) w32[k] = float(c.coeffs[k]), w64[k] = c.coeffs[k];
            // Both types were filled above; the function's own type decides which one it gets.
            coeffs = f.ty == Ty::f64 ? static_cast<const void*>(w64) : w32;
        }
        // The steps can be 0 because the region has a single row.
        ASSERT_EQ(f.call(src.data(), 0, dst.data(), 0, {c.width, 1}, coeffs), 0) << c.fn;
        double got = 0;
        switch (f.ty) {
        case Ty::u8: got = dst[c.column]; break;
        case Ty::u16: got = ld<uint16_t>(dst.data(), c.column); break;
        case Ty::s16: got = ld<int16_t>(dst.data(), c.column); break;
        case Ty::f32: got = ld<float>(dst.data(), c.column); break;
        case Ty::f64: got = ld<double>(dst.data(), c.column); break;
        }
        // Exact comparison is meant even for 32f and 64f: the expected numbers are the results to
        // the last bit.
        EXPECT_EQ(got, c.want) << c.fn << " width " << c.width << " column " << c.column;
    }
}

TEST(Gray, DefaultWeightBits) {
    // The 16u, 16s and 32f references build on these weights, and kW64 is derived from them. If a
    // literal rounded to a neighboring float, the expected bits would shift with it, so the
    // patterns are pinned here.
    EXPECT_EQ(std::bit_cast<uint32_t>(kW32[0]), 0x3E991687u);
    EXPECT_EQ(std::bit_cast<uint32_t>(kW32[1]), 0x3F1645A2u);
    EXPECT_EQ(std::bit_cast<uint32_t>(kW32[2]), 0x3DE978D5u);
}

// Caller weights outside 0..2 in 8u: 2 and 1e30 act as Q15 65535, -1 and NaN
// as 0, in both formulas and both layouts.
TEST(Gray, CallerWeightsOutOfRange8u) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w[3];
        uint8_t pixel[3];
        uint8_t want;
    };
    // In the block form the first case runs 100 * 65535 / 256 = 25599, then (25599 + 64) / 128 =
    // 200, the same as the remainder form. -0.0 ends as 0 because 0.5 is truncated.
    const Case cases[] = {
        {{2, -1, nan}, {100, 200, 50}, 200},  // 100 * 65535 / 32768, rounded
        {{nan, 1e30f, -1}, {9, 1, 200}, 2},   // (65535 + 16384) >> 15; block: (255 + 64) >> 7
        {{1.99997f, 0, 0}, {1, 0, 0}, 2},     // just below 2 stays as it is: q = 65535
        {{-0.0f, 0, 0}, {255, 0, 0}, 0},
    };
    // Width 15 has no full block and width 16 no leftover, so column 0 goes through the remainder
    // form and then the block form.
    for (const char* name : {"vekiColorToGray_8u_C3C1R", "vekiColorToGray_8u_AC4C1R"})
        for (const auto& c : cases)
            for (int width : {15, 16}) {
                const GrayFn& f = fn(name);
                std::vector<uint8_t> src(size_t(width) * f.ch), dst(width + size_t(0));
                for (int x = 0; x < width; ++x) std::memcpy(&src[size_t(x) * f.ch], c.pixel, 3);
                ASSERT_EQ(f.call(src.data(), 0, dst.data(), 0, {width, 1}, c.w), 0);
                // The literal checks the function, and the next line checks that the reference
                // form agrees with it, so q15's limits are tested as well.
                EXPECT_EQ(int(dst[0]), int(c.want)) << name << " width " << width << " w0 " << c.w[0];
                EXPECT_EQ(int(dst[0]), int(expected(f, src.data(), 0, width, dst.data(), c.w))) << name;
            }
}

// The weight conversion is fused, in single precision for C3C1R and in double
// for AC4C1R.  w0 = 2^-16 - 2^-40 gives w0*32768 + 0.5 = 1 - 2^-25: a tie that
// rounds to 1 in float (q0 = 1) and stays below 1 in double (q0 = 0).
// w1 = 16129/32768 is exact in both, so pixel (255, 1, 0) sums to
// 255*q0 + 16129 + 16384 under the remainder formula: 1 for C3C1R, 0 for AC4C1R.
TEST(Gray, CallerWeightConversionPrecision8u) {
    const float ws[3] = {std::bit_cast<float>(0x377FFFFFu), 16129.0f / 32768.0f, 0};
    // Confirms first that q15 separates the two precisions for this weight; otherwise the results
    // below would prove nothing.
    ASSERT_EQ(q15(ws[0], false), 1);
    ASSERT_EQ(q15(ws[0], true), 0);
    // Fifteen pixels stay below one block, so all columns use the remainder form that the comment
    // above works through.
    uint8_t src3[3 * 15] = {}, src4[4 * 15] = {}, d3[15], d4[15];
    for (int x = 0; x < 15; ++x) src3[x * 3] = src4[x * 4] = 255, src3[x * 3 + 1] = src4[x * 4 + 1] = 1;
    ASSERT_EQ(vekiColorToGray_8u_C3C1R(src3, 0, d3, 0, {15, 1}, ws), 0);
    ASSERT_EQ(vekiColorToGray_8u_AC4C1R(src4, 0, d4, 0, {15, 1}, ws), 0);
    // With q0 = 1 the sum is 32768 and divides to 1; with q0 = 0 it is 32513 and divides to 0.
    EXPECT_EQ(int(d3[14]), 1);
    EXPECT_EQ(int(d4[14]), 0);
}

// ---- Block and tail assignment, canaries, steps --------------------------------------

TEST(Gray, WidthSweep) {
    const auto widths = vektest::sweepWidths({4, 8, 16, 32}, 70);
    // The seed goes up with each call, so sizes and weight sets are tested on different data.
    uint32_t seed = 1;
    for (const auto& f : grayFns())
        for (int width : widths)
            for (int height = 1; height <= 3; ++height) {
                sweepOne(f, width, height, nullptr, seed++);
                // RGBToGray entries would ignore the weights while expected() would use them, so
                // they are left out here.
                if (!f.defaultsOnly) sweepOne(f, width, height, callerWeights(f), seed++);
            }
}

// Destinations of a megabyte or more (rows at every alignment, as above),
// with the default and the caller's weights.
TEST(Gray, LargeImages8u) {
    for (const char* name : {"vekiColorToGray_8u_C3C1R", "vekiColorToGray_8u_AC4C1R"}) {
        const GrayFn& f = fn(name);
        // 1037 * 1013 is 1050481 bytes, just over 1048576. The width is 64 blocks of 16 and 13
        // leftovers, so both formulas run in each row.
        sweepOne(f, 1037, 1013, nullptr, 3);
        sweepOne(f, 1037, 1013, callerWeights(f), 4);
    }
}

// The 64f C3C1R order of sums follows the destination row's address mod 16.
TEST(Gray, Dest64fAlignment) {
    const GrayFn& f = fn("vekiColorToGray_64f_C3C1R");
    std::mt19937 rng(5);
    // Counts the pixels where the choice of order is visible at all.
    int differing = 0;  // pixels of the data where the two orders part
    for (int width : {1, 2, 4, 5, 8, 9, 12, 13, 17, 20}) {
        std::vector<double> srcStore(size_t(width) * 3 + 1);
        fillSource(Ty::f64, 3, srcStore.data(), width, rng);
        // The alignment makes off equal to the row address mod 16, so the loop below chooses the
        // case directly.
        alignas(16) uint8_t dstStore[16 * 22 + 32];
        // Offsets 0 and 4 start the blocks at column 0, while 8 and 12 leave one lone pixel first.
        // 4 and 12 also put the doubles at addresses that are not multiples of 8.
        for (int off : {0, 4, 8, 12}) {
            uint8_t* dst = dstStore + off;
            ASSERT_EQ(f.call(srcStore.data(), 0, dst, 0, {width, 1}, nullptr), 0);
            for (int x = 0; x < width; ++x) {
                const uint64_t want = expected(f, srcStore.data(), x, width, dst, nullptr);
                EXPECT_EQ(ld<uint64_t>(dst, x), want) << "offset " << off << " width " << width << " column " << x;
                const double* s = srcStore.data() + x * 3;
                // The two sums are compared on the source data, whatever the function returned.
                differing += vek::fusedMulAdd(kW64[0], s[0], vek::fusedMulAdd(kW64[2], s[2], kW64[1] * s[1])) !=
                             vek::fusedMulAdd(kW64[2], s[2], vek::fusedMulAdd(kW64[0], s[0], kW64[1] * s[1]));
            }
        }
    }
    // Without this the test could pass on data where both orders give the same bits and the
    // address would not matter.
    EXPECT_GT(differing, 0);
}

// All 2^24 8u pixels through both formulas with the default weights: the block
// result equals the remainder result or is one less, and (v, v, v) gives v.
TEST(Gray, AllPixels8u) {
    // The short run takes red values 0, 17, 34 and so on up to 255, sixteen in all; green and blue
    // are complete in both runs.
    const int step = vektest::fullSweeps() ? 1 : 17;
    std::vector<uint8_t> src(256 * 256 * 3), blockOut(256 * 256), remOut(256 * 256);
    int64_t differ = 0, total = 0;
    // One red value is handled per pass, so the buffers hold 65536 pixels instead of all 2^24.
    for (int r = 0; r < 256; r += step) {
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                // Pixel number g * 256 + b, which the check below takes apart again with i >> 8
                // and i & 255.
                uint8_t* p = &src[(size_t(g) * 256 + b) * 3];
                p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b);
            }
        // 256-pixel rows are all block pixels; 8-pixel rows all remainder pixels.
        ASSERT_EQ(vekiRGBToGray_8u_C3C1R(src.data(), 768, blockOut.data(), 256, {256, 256}), 0);
        // The same bytes are read as 8192 rows of 8 pixels: 8 * 3 = 24 bytes per source row, and
        // 8192 * 8 is again 65536 pixels.
        ASSERT_EQ(vekiRGBToGray_8u_C3C1R(src.data(), 24, remOut.data(), 8, {8, 256 * 32}), 0);
        const int q[3] = {9798, 19235, 3736};
        for (int i = 0; i < 65536; ++i) {
            const int g = i >> 8, b = i & 255;
            ASSERT_EQ(blockOut[i], block8u(q, r, g, b)) << r << "," << g << "," << b;
            ASSERT_EQ(remOut[i], remainder8u(q, r, g, b)) << r << "," << g << "," << b;
            // Dropping the low bits of each product can lower the block result but not raise it
            // above the remainder result.
            ASSERT_TRUE(blockOut[i] == remOut[i] || blockOut[i] + 1 == remOut[i]) << r << "," << g << "," << b;
            if (r == g && g == b) {
                ASSERT_EQ(blockOut[i], r);
                ASSERT_EQ(remOut[i], r);
            }
            differ += blockOut[i] != remOut[i];
            ++total;
        }
    }
    // The expected share belongs to the complete set of pixels; a subset of red values needn't
    // have the same share.
    if (step == 1) {
        EXPECT_NEAR(double(differ) / double(total), 0.0077, 0.0005);
    }
}

// A null coeffs gives the output of the matching RGBToGray function.
TEST(Gray, NullCoeffsIsRGBToGray) {
    // 64f is absent because the table has no RGBToGray entry for it.
    const std::pair<const char*, const char*> pairs[] = {
        {"vekiColorToGray_8u_C3C1R", "vekiRGBToGray_8u_C3C1R"},   {"vekiColorToGray_8u_AC4C1R", "vekiRGBToGray_8u_AC4C1R"},
        {"vekiColorToGray_16u_C3C1R", "vekiRGBToGray_16u_C3C1R"}, {"vekiColorToGray_16u_AC4C1R", "vekiRGBToGray_16u_AC4C1R"},
        {"vekiColorToGray_16s_C3C1R", "vekiRGBToGray_16s_C3C1R"}, {"vekiColorToGray_16s_AC4C1R", "vekiRGBToGray_16s_AC4C1R"},
        {"vekiColorToGray_32f_C3C1R", "vekiRGBToGray_32f_C3C1R"}, {"vekiColorToGray_32f_AC4C1R", "vekiRGBToGray_32f_AC4C1R"},
    };
    for (const auto& [a, b] : pairs) {
        const GrayFn &fa = fn(a), &fb = fn(b);
        // 37 leaves 5 pixels after two blocks of 16 and one after nine blocks of 4, so blocks and
        // leftovers are both compared.
        const int width = 37;
        std::vector<uint8_t> src(size_t(width) * fa.ch * sizeOf(fa.ty)), da(width * sizeOf(fa.ty)), db(da.size());
        std::mt19937 rng(3);
        fillSource(fa.ty, fa.ch, src.data(), width, rng);
        ASSERT_EQ(fa.call(src.data(), 0, da.data(), 0, {width, 1}, nullptr), 0);
        ASSERT_EQ(fb.call(src.data(), 0, db.data(), 0, {width, 1}, nullptr), 0);
        // The outputs are compared byte by byte, so 32f has to agree in its bits too.
        EXPECT_EQ(da, db) << a;
    }
}

// Zero and negative steps, and the 16s rounding of odd steps to whole samples.
TEST(Gray, Steps) {
    for (const auto& f : grayFns()) {
        const size_t sz = sizeOf(f.ty);
        const int width = 21, height = 3;
        // Destination rows 16-byte multiples apart keep the 64f C3C1R order per row.
        const int srcRow = int(width * f.ch * sz), dstRow = int((width * sz + 15) / 16 * 16);
        std::vector<uint8_t> src(size_t(srcRow) * height + 64), dst(size_t(dstRow) * height + 64),
            ref(dst.size());
        std::mt19937 rng(9);
        for (int y = 0; y < height; ++y) fillSource(f.ty, f.ch, src.data() + size_t(y) * srcRow, width, rng);
        // A zero source step converts row 0 into every destination row.
        ASSERT_EQ(f.call(src.data(), 0, dst.data(), dstRow, {width, height}, nullptr), 0);
        // The comparison runs over the padding as well; those bytes are zero in both rows because
        // the buffer started out zeroed.
        for (int y = 1; y < height; ++y)
            EXPECT_EQ(0, std::memcmp(dst.data(), dst.data() + size_t(y) * dstRow, dstRow)) << f.name;
        // Negative steps walk upwards: the same rows, mirrored.
        ASSERT_EQ(f.call(src.data(), srcRow, ref.data(), dstRow, {width, height}, nullptr), 0);
        // Cleared so that the result of the first call can't stand in for rows the next one failed
        // to write.
        std::fill(dst.begin(), dst.end(), 0);
        // Both pointers start at the last row and both steps are negative, so each source row
        // still lands in its own destination row and the buffer must equal the forward result in
        // ref.
        ASSERT_EQ(f.call(src.data() + size_t(height - 1) * srcRow, -srcRow, dst.data() + size_t(height - 1) * dstRow,
                         -dstRow, {width, height}, nullptr),
                  0);
        EXPECT_EQ(0, std::memcmp(dst.data(), ref.data(), size_t(dstRow) * height)) << f.name;
        if (f.ty == Ty::s16) {
            // srcStep + 1 and dstStep + 1 act as the even steps; -3 as -4.
            std::fill(dst.begin(), dst.end(), 0);
            // The data still lie srcRow bytes apart, so the result can match ref only if the odd
            // steps are brought down to the even ones.
            ASSERT_EQ(f.call(src.data(), srcRow + 1, dst.data(), dstRow + 1, {width, height}, nullptr), 0);
            EXPECT_EQ(0, std::memcmp(dst.data(), ref.data(), size_t(dstRow) * height)) << f.name;
            std::vector<uint8_t> tall(size_t(4) * 2 * height + 16), src4(size_t(srcRow) * 2);
            std::memcpy(src4.data(), src.data(), srcRow);
            // One-pixel destination rows -3 bytes apart land 4 bytes apart.
            const GrayFn& one = f;
            // The base leaves room below it for two more rows: rounding down turns -3 into -4, so
            // the three samples lie at bytes 12, 8 and 4.
            uint8_t* base = tall.data() + 12;
            ASSERT_EQ(one.call(src.data(), 0, base, -3, {1, 3}, nullptr), 0);
            // The zero source step feeds the same pixel to all three rows, so the samples must be
            // equal if they landed where expected.
            EXPECT_TRUE(ld<int16_t>(base, 0) == ld<int16_t>(base - 4, 0) && ld<int16_t>(base, 0) == ld<int16_t>(base - 8, 0));
            EXPECT_EQ(ld<int16_t>(base, 0), ld<int16_t>(ref.data(), 0));
        }
    }
}

// Rows nearly 2^31 bytes apart on a sparse mapping.
TEST(Gray, FarRows) {
    const ptrdiff_t step = 2147483647 - 65;  // even, so 16s rows land where the others do
    vektest::SparseBuffer buf(size_t(step) * 2 + 4096);
    // Where such a mapping can't be had the test is skipped and doesn't count as a failure.
    if (!buf.ok()) GTEST_SKIP() << "no sparse mapping";
    for (const char* name : {"vekiRGBToGray_8u_C3C1R", "vekiRGBToGray_16s_AC4C1R", "vekiColorToGray_64f_C3C1R"}) {
        const GrayFn& f = fn(name);
        const int width = 17;
        const size_t srcRow = size_t(width) * f.ch * sizeOf(f.ty);
        // These ranges are prepared before use, since the rest of the mapping stays untouched
        // between the distant rows.
        buf.ensure(0, 4096);
        buf.ensure(size_t(step), 4096);
        buf.ensure(size_t(step) * 2 - 4096, 4096 * 2);
        uint8_t* src = buf.data();
        // Source and destination share the mapping. The longest source row used here is 17 * 3 * 8
        // = 408 bytes, so it ends well before the destination at 2048.
        uint8_t* dst = buf.data() + 2048;
        std::mt19937 rng(11);
        fillSource(f.ty, f.ch, src, width, rng);
        fillSource(f.ty, f.ch, src + step, width, rng);
        // The step still fits an int. Twice the step would not, so row addresses have to be
        // computed in a wider type.
        ASSERT_EQ(f.call(src, int(step), dst, int(step), {width, 2}, nullptr), 0) << name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x) {
                uint64_t got = 0;
                std::memcpy(&got, dst + y * step + x * sizeOf(f.ty), sizeOf(f.ty));
                EXPECT_EQ(got, expected(f, src + y * step, x, width, dst + y * step, nullptr))
                    << name << " row " << y;
            }
        (void)srcRow;
    }
}

// 16u and 16s gray round in the caller's mode: 2.5 gives 2 to nearest, 3 up.
TEST(Gray, CallerRoundingMode) {
    struct Case {
        uint32_t mode;
        int want;
    };
    // The values are rounding bits that are put on top of the default control word; 0 leaves
    // rounding to nearest, where the tie 2.5 goes to the even 2.
    const Case cases[] = {{0, 2}, {kRoundDown, 2}, {kRoundUp, 3}, {kRoundZero, 2}};
    // With a weight of 0.5 on a sample of 5 the sum is exactly 2.5, so the outcome depends on the
    // mode alone.
    const float w[3] = {0.5f, 0, 0};
    for (const auto& c : cases)
        for (int width : {1, 4, 5}) {
            uint16_t s16u[15], d16u[5];
            int16_t s16s[15], d16s[5];
            for (int x = 0; x < 5; ++x) {
                s16u[x * 3] = 5, s16u[x * 3 + 1] = s16u[x * 3 + 2] = 0;
                s16s[x * 3] = -32763, s16s[x * 3 + 1] = s16s[x * 3 + 2] = -32768;  // 5 + 32768 offsets
            }
            // 16s works on the samples plus 32768: the same 0.5 * 5.
            withCsr(kCsrDefault | c.mode, [&] {
                // EXPECT is used inside the lambda because a failed ASSERT would return from the
                // lambda and not from the test.
                EXPECT_EQ(vekiColorToGray_16u_C3C1R(s16u, 0, d16u, 0, {width, 1}, w), 0);
                EXPECT_EQ(vekiColorToGray_16s_C3C1R(s16s, 0, d16s, 0, {width, 1}, w), 0);
            });
            // The last column is read: for 16s that is a tail pixel at width 1, a block pixel at
            // width 4 and a tail pixel again at width 5.
            EXPECT_EQ(d16u[width - 1], c.want) << "mode " << c.mode << " width " << width;
            // Undoes the 32768 shift, so 2 becomes -32766.
            const int want16s = c.want - 32768;
            EXPECT_EQ(d16s[width - 1], want16s) << "mode " << c.mode << " width " << width;
        }
}

// The rulings on out-of-range 16-bit sums: NaN gives 0 (16u) and -32768 (16s).
TEST(Gray, NanWeights16) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float w[3] = {nan, 0, 0};
    // For 16s width 3 is all tail and width 4 is one full block, so NaN is tried in both forms.
    for (int width : {3, 4}) {
        uint16_t su[12] = {}, du[4];
        int16_t ss[12] = {}, ds[4];
        ASSERT_EQ(vekiColorToGray_16u_C3C1R(su, 0, du, 0, {width, 1}, w), 0);
        ASSERT_EQ(vekiColorToGray_16s_C3C1R(ss, 0, ds, 0, {width, 1}, w), 0);
        EXPECT_EQ(du[0], 0);
        // The lower limit 0 is applied before the shift back, which turns it into -32768.
        EXPECT_EQ(ds[0], -32768);
    }
}

// Every check in its order, and nothing written when one fails.
TEST(Gray, CheckOrder) {
    for (const auto& f : grayFns()) {
        // The buffers can be small because each call below must be rejected before it reads or
        // writes a row.
        uint8_t src[64] = {}, dst[64];
        std::memset(dst, 0xA5, sizeof dst);
        // Builds a deferred call with the pointers and the region copied in. Both steps are 0,
        // which these functions accept, so the status comes from the pointers and the size.
        const auto call = [&](const void* s, void* d, vekiRoiSize r) { return [=, &f] { return f.call(s, 0, d, 0, r, nullptr); }; };
        vektest::runChecks({
            {"null pSrc with width 0", -8, call(nullptr, dst, {0, 1})},
            {"null pSrc before null pDst", -8, call(nullptr, nullptr, {1, 1})},
            {"null pDst with height 0", -8, call(src, nullptr, {1, 0})},
            {"width 0", -6, call(src, dst, {0, 1})},
            {"negative width", -6, call(src, dst, {-5, 1})},
            {"height 0", -6, call(src, dst, {1, 0})},
            {"negative height", -6, call(src, dst, {1, INT32_MIN})},
        });
        // One pass after all cases shows that no rejected call wrote to the destination.
        for (uint8_t b : dst) ASSERT_EQ(b, 0xA5) << f.name;
    }
}

// ---- Gray to RGB ------------------------------------------------------------------

TEST(GrayToRGB, CopiesBitsAndAlpha) {
    // Values that a numeric copy or comparison could blur: a NaN with its own payload bits, and
    // negative zero, which compares equal to zero. They show that 32f samples are copied bit for
    // bit.
    const float nanPayload = std::bit_cast<float>(0x7FC12345u), negZero = -0.0f;
    for (int width : vektest::sweepWidths({4, 8, 16, 32}, 9))
        for (int ch : {3, 4}) {
            // 8u, 16u and 32f together: the source values are the first
            // `width` values of a pattern, padded odd rows.
            std::mt19937 rng(width * 7 + ch);
            const int height = 2;
            // Three pairs of images with the same width in pixels; the byte widths grow with the
            // sample size and, on the destination side, with the channel count.
            vektest::GuardedImage s8(width, height), d8(ptrdiff_t(width) * ch, height);
            vektest::GuardedImage s16(2 * width, height), d16(2 * ptrdiff_t(width) * ch, height);
            vektest::GuardedImage s32(4 * width, height), d32(4 * ptrdiff_t(width) * ch, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    s8.row(y)[x] = uint8_t(rng());
                    st<uint16_t>(s16.row(y), x, uint16_t(rng()));
                    // NaN, negative zero and an ordinary number take turns, so widths of 3 and
                    // more contain all three.
                    st<float>(s32.row(y), x, x % 3 == 0 ? nanPayload : x % 3 == 1 ? negZero : float(rng()));
                }
            const vekiRoiSize roi = {width, height};
            if (ch == 3) {
                ASSERT_EQ(vekiGrayToRGB_8u_C1C3R(s8.data(), s8.step(), d8.data(), d8.step(), roi), 0);
                ASSERT_EQ(vekiGrayToRGB_16u_C1C3R(s16.as<uint16_t>(), s16.step(), d16.as<uint16_t>(), d16.step(), roi), 0);
                ASSERT_EQ(vekiGrayToRGB_32f_C1C3R(s32.as<float>(), s32.step(), d32.as<float>(), d32.step(), roi), 0);
            } else {
                // The alpha values differ from type to type, and the 32f alpha is the NaN, so its
                // bits must survive as an argument too.
                ASSERT_EQ(vekiGrayToRGB_8u_C1C4R(s8.data(), s8.step(), d8.data(), d8.step(), roi, 0x5A), 0);
                ASSERT_EQ(vekiGrayToRGB_16u_C1C4R(s16.as<uint16_t>(), s16.step(), d16.as<uint16_t>(), d16.step(), roi,
                                                  0xBEEF),
                          0);
                ASSERT_EQ(vekiGrayToRGB_32f_C1C4R(s32.as<float>(), s32.step(), d32.as<float>(), d32.step(), roi,
                                                  nanPayload),
                          0);
            }
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < ch; ++c) {
                        const ptrdiff_t i = ptrdiff_t(x) * ch + c;
                        // Can't be true with three channels, where c stops at 2, so one loop
                        // checks both layouts.
                        const bool alpha = c == 3;
                        EXPECT_EQ(d8.row(y)[i], alpha ? 0x5A : s8.row(y)[x]) << width;
                        EXPECT_EQ(ld<uint16_t>(d16.row(y), i), alpha ? 0xBEEF : ld<uint16_t>(s16.row(y), x)) << width;
                        // Compared as integers: a NaN is unequal to itself as a float, and the two
                        // zeros would pass for each other.
                        EXPECT_EQ(ld<uint32_t>(d32.row(y), i),
                                  alpha ? 0x7FC12345u : ld<uint32_t>(s32.row(y), x))
                            << width;
                    }
            EXPECT_EQ(d8.untouched(), "");
            EXPECT_EQ(d16.untouched(), "");
            EXPECT_EQ(d32.untouched(), "");
        }
}

// Destinations of a megabyte or more: row addresses at every offset within a
// vector (steps of width*ch*size + 5 or + 3 bytes, 16-bit rows at odd
// addresses too), each pixel its gray sample three times and the alpha.
TEST(GrayToRGB, LargeImagesAtEveryRowOffset) {
    // The smallest destination is 611 * 600 * 3 = 1099800 bytes, just above a megabyte.
    const int width = 611, height = 600;
    for (int ch : {3, 4})
        for (int size : {1, 2}) {
            const ptrdiff_t dstRow = ptrdiff_t(width) * ch * size;
            // The source keeps the pattern it was created with; the checks below read the expected
            // samples straight from it.
            vektest::GuardedImage src(ptrdiff_t(width) * size, height, ptrdiff_t(width) * size + 1);
            vektest::GuardedImage dst(dstRow, height, dstRow + (size == 1 ? 5 : 3));
            const vekiRoiSize roi = {width, height};
            // This local name hides the st<> store helper within the loop body, where samples are
            // just read.
            vekStatus st;
            if (size == 1)
                st = ch == 3 ? vekiGrayToRGB_8u_C1C3R(src.data(), src.step(), dst.data(), dst.step(), roi)
                             : vekiGrayToRGB_8u_C1C4R(src.data(), src.step(), dst.data(), dst.step(), roi, 0x5A);
            else
                st = ch == 3 ? vekiGrayToRGB_16u_C1C3R(src.as<uint16_t>(), src.step(), dst.as<uint16_t>(), dst.step(), roi)
                             : vekiGrayToRGB_16u_C1C4R(src.as<uint16_t>(), src.step(), dst.as<uint16_t>(), dst.step(),
                                                       roi, 0xBEEF);
            ASSERT_EQ(st, 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < ch; ++c) {
                        // Channel 3 is the constant alpha given in the call; the other channels
                        // repeat the gray sample of the same column.
                        const uint32_t want = c == 3 ? (size == 1 ? 0x5Au : 0xBEEFu)
                                              : size == 1 ? src.row(y)[x]
                                                          : ld<uint16_t>(src.row(y), x);
                        const uint32_t got = size == 1 ? dst.row(y)[ptrdiff_t(x) * ch + c]
                                                       : ld<uint16_t>(dst.row(y), ptrdiff_t(x) * ch + c);
                        // ASSERT stops at the first wrong sample; these images hold over a million
                        // samples each.
                        ASSERT_EQ(got, want) << ch << " channels, " << size << "-byte samples, row " << y << ", x " << x;
                    }
            EXPECT_EQ(dst.untouched(), "") << ch << " channels, " << size << "-byte samples";
        }
}

TEST(GrayToRGB, CheckOrder) {
    // One zeroed buffer can serve as source and destination of all types, since each of these
    // calls must fail before it touches a pixel.
    uint8_t b[64] = {};
    // Cases with both a null pointer and an empty region must return -8, so the pointer check
    // comes before the size check. The cases are spread over the six functions, one for each.
    vektest::runChecks({
        {"8u C3 null pSrc, width 0", -8, [&] { return int(vekiGrayToRGB_8u_C1C3R(nullptr, 0, b, 0, {0, 1})); }},
        {"8u C4 null pDst", -8, [&] { return int(vekiGrayToRGB_8u_C1C4R(b, 0, nullptr, 0, {1, 1}, 0)); }},
        {"16u C3 width 0", -6, [&] { return int(vekiGrayToRGB_16u_C1C3R((uint16_t*)b, 0, (uint16_t*)b, 0, {0, 1})); }},
        {"16u C4 height 0", -6, [&] { return int(vekiGrayToRGB_16u_C1C4R((uint16_t*)b, 0, (uint16_t*)b, 0, {1, 0}, 0)); }},
        {"32f C3 null pDst, height 0", -8, [&] { return int(vekiGrayToRGB_32f_C1C3R((float*)b, 0, nullptr, 0, {1, 0})); }},
        {"32f C4 negative width", -6, [&] { return int(vekiGrayToRGB_32f_C1C4R((float*)b, 0, (float*)b, 0, {-1, 1}, 0)); }},
    });
}

// The gray functions read and write no byte past the rows they were given.
TEST(Gray, GuardPages) {
    for (const auto& f : grayFns())
        for (int width : {1, 15, 16, 17, 33}) {
            const size_t sz = sizeOf(f.ty);
            // Both buffers are exactly one row long, so a full-vector access at the tail would run
            // past the end. The results are not compared here; WidthSweep does that.
            vektest::GuardPageBuffer src(size_t(width) * f.ch * sz), dst(size_t(width) * sz);
            std::mt19937 rng(width);
            fillSource(f.ty, f.ch, src.data(), width, rng);
            ASSERT_EQ(f.call(src.data(), 0, dst.data(), 0, {width, 1}, nullptr), 0);
        }
}

}  // namespace
