// Color twist.
//
// Every 3x4 twist is one entry of a table (sample type, layout, in place or
// not, the call); the reference form below is the definition's per-pixel
// sum and conversion, and every path of every function must give its bytes.

#include <bit>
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
#include "tone/twist.h"
#include "tone_support.h"
#include "vekdx.h"
#include "fused.h"

namespace {

using namespace tonetest;
using Twist = float[3][4];

// Selects the sample type at run time. The helpers below switch on it to pick a size, the
// conversion bounds and the ld/st instantiation, so a new enumerator needs a branch in each of
// them.
enum class Ty { u8, u16, s16, f32 };
// C3 holds three interleaved channels per pixel. AC4 holds four, the last being alpha that must
// survive the call. P3 keeps the three channels in separate images.
enum class Lay { C3, AC4, P3 };
// Bytes per sample; u16 and s16 both fall through to the final 2.
size_t sizeOf(Ty t) { return t == Ty::u8 ? 1 : t == Ty::f32 ? 4 : 2; }
// Samples per pixel within one row of one image. P3 gives 1 because its planes are separate rows,
// so callers loop over the planes themselves.
int channels(Lay l) { return l == Lay::AC4 ? 4 : l == Lay::C3 ? 3 : 1; }

// Interleaved forms use src[0] and dst[0]; in-place forms convert dst.
using TwistCall = std::function<int(const void* const*, int, void* const*, int, vekiRoiSize, const float (*)[4])>;
// One function under test behind a uniform, untyped call, which lets every test loop over the
// table instead of naming functions. When inPlace is set, the call ignores its source pointer and
// source step.
struct TwistFn {
    std::string name;
    Ty ty;
    Lay lay;
    bool inPlace;
    TwistCall call;
};

// Expands to six entries for one sample type and builds each printed name by stringizing the same
// tokens that form the called function. The planar entries copy the untyped pointers into typed
// arrays, since an array of void* cannot be passed as an array of T*. A null outer array is passed
// on as null, which lets the argument tests reach the function's own check instead of crashing in
// the wrapper.
#define TW_FNS(pre, type, T, ty)                                                                                       \
    TwistFn{#pre "_" #type "_C3R", ty, Lay::C3, false,                                                                 \
            [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {              \
                return int(pre##_##type##_C3R(static_cast<const T*>(s[0]), ss, static_cast<T*>(d[0]), ds, r, t));     \
            }},                                                                                                        \
        TwistFn{#pre "_" #type "_C3IR", ty, Lay::C3, true,                                                             \
                [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {               \
                    return int(pre##_##type##_C3IR(static_cast<T*>(d[0]), ds, r, t));                                 \
                }},                                                                                                    \
        TwistFn{#pre "_" #type "_AC4R", ty, Lay::AC4, false,                                                           \
                [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {          \
                    return int(pre##_##type##_AC4R(static_cast<const T*>(s[0]), ss, static_cast<T*>(d[0]), ds, r, t)); \
                }},                                                                                                    \
        TwistFn{#pre "_" #type "_AC4IR", ty, Lay::AC4, true,                                                           \
                [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {               \
                    return int(pre##_##type##_AC4IR(static_cast<T*>(d[0]), ds, r, t));                                \
                }},                                                                                                    \
        TwistFn{#pre "_" #type "_P3R", ty, Lay::P3, false,                                                             \
                [](const void* const* s, int ss, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {          \
                    const T* sp[3] = {};                                                                               \
                    T* dp[3] = {};                                                                                     \
                    for (int k = 0; k < 3; ++k) {                                                                      \
                        if (s) sp[k] = static_cast<const T*>(s[k]);                                                    \
                        if (d) dp[k] = static_cast<T*>(d[k]);                                                          \
                    }                                                                                                  \
                    return int(pre##_##type##_P3R(s ? sp : nullptr, ss, d ? dp : nullptr, ds, r, t));                  \
                }},                                                                                                    \
        TwistFn {                                                                                                      \
        #pre "_" #type "_IP3R", ty, Lay::P3, true,                                                                     \
            [](const void* const*, int, void* const* d, int ds, vekiRoiSize r, const float(*t)[4]) {                   \
                T* dp[3] = {};                                                                                         \
                for (int k = 0; k < 3 && d; ++k) dp[k] = static_cast<T*>(d[k]);                                        \
                return int(pre##_##type##_IP3R(d ? dp : nullptr, ds, r, t));                                           \
            }                                                                                                          \
    }

// Four sample types times six forms give 24 entries. The vector is built on the first call and is
// const afterwards, so the references handed out by fn() stay valid for the whole run.
const std::vector<TwistFn>& twistFns() {
    static const std::vector<TwistFn> fns = {
        TW_FNS(vekiColorTwist32f, 8u, uint8_t, Ty::u8),
        TW_FNS(vekiColorTwist32f, 16u, uint16_t, Ty::u16),
        TW_FNS(vekiColorTwist32f, 16s, int16_t, Ty::s16),
        TW_FNS(vekiColorTwist, 32f, float, Ty::f32),
    };
    return fns;
}
// Linear lookup by exact name. An unknown name throws, so a misspelled entry fails the test
// instead of skipping it.
const TwistFn& fn(const std::string& name) {
    for (const auto& f : twistFns())
        if (f.name == name) return f;
    throw std::runtime_error(name);
}

// ---- Reference form -------------------------------------------------------------

float refSum(const float (*t)[4], int i, float c0, float c1, float c2) {
    // The grouping is part of the expected result: float addition is not associative, and float
    // outputs are compared bit for bit. Adding the products in another order can change the last
    // bit. Starting from the constant also explains a sign: with constant +0.0 and channel -0.0,
    // +0.0 + -0.0 gives +0.0.
    return (t[i][3] + c0 * t[i][0]) + (c2 * t[i][2] + c1 * t[i][1]);
}
// The bounded conversion (tests run at nearest-even).
double refConvert(Ty ty, float v) {
    // Floats have no bounds and are not rounded. Widening to double is exact, so narrowing back in
    // putSample restores the value.
    if (ty == Ty::f32) return v;
    // Bounds are chosen by type; the unsigned types share 0 as the lower one.
    const float lo = ty == Ty::s16 ? -32768.0f : 0.0f;
    const float hi = ty == Ty::u8 ? 255.0f : ty == Ty::u16 ? 65535.0f : 32767.0f;
    // NaN must be caught here, because it compares false with both bounds and would otherwise
    // reach the rounding and an undefined integer cast. It takes the upper bound, as +infinity
    // does.
    if (std::isnan(v) || v >= hi) return hi;
    if (v <= lo) return lo;
    // Follows the current rounding mode, so at nearest-even 100.5 becomes 100 and 101.5 becomes
    // 102. The value lies strictly between the bounds here, so rounding cannot leave the type's
    // range.
    return std::nearbyint(v);
}
// Reads sample i, counted in samples and not in bytes. A double holds every finite value of all
// four types exactly, so one return type serves them all, and ld copies bytes, so p may be
// unaligned.
double getSample(Ty ty, const void* p, ptrdiff_t i) {
    switch (ty) {
    case Ty::u8: return ld<uint8_t>(p, i);
    case Ty::u16: return ld<uint16_t>(p, i);
    case Ty::s16: return ld<int16_t>(p, i);
    case Ty::f32: return ld<float>(p, i);
    }
    // Reached by no enumerator; it gives the function a value on every path.
    return 0;
}
// The integer casts truncate and are undefined for values out of range, so v has to be rounded and
// bounded first, as refConvert does.
void putSample(Ty ty, void* p, ptrdiff_t i, double v) {
    switch (ty) {
    case Ty::u8: st<uint8_t>(p, i, uint8_t(v)); break;
    case Ty::u16: st<uint16_t>(p, i, uint16_t(v)); break;
    case Ty::s16: st<int16_t>(p, i, int16_t(v)); break;
    case Ty::f32: st<float>(p, i, float(v)); break;
    }
}
// Bits of a sample, for exact comparisons (NaN included).
uint32_t sampleBits(Ty ty, const void* p, ptrdiff_t i) {
    // Starting from zero leaves the upper bytes clear for 8- and 16-bit samples. A u8 sample of
    // 255 reads as 0xFF, whatever follows it in the row.
    uint32_t b = 0;
    std::memcpy(&b, static_cast<const char*>(p) + i * ptrdiff_t(sizeOf(ty)), sizeOf(ty));
    return b;
}
// Sends the expected value through the same store and load as a real output. The comparison is
// then between bit patterns, which tells -0.0 from +0.0.
uint32_t expectBits(Ty ty, double v) {
    uint8_t buf[4] = {};
    putSample(ty, buf, 0, v);
    return sampleBits(ty, buf, 0);
}

// Random samples of the type; floats mostly in range, with a few out of it.
// With `anyBits`, half the floats are random bit patterns (huge, subnormal,
// infinite, NaN, either sign) among the ordinary values.
void fillSamples(Ty ty, void* p, ptrdiff_t n, std::mt19937& rng, bool anyBits = false) {
    // The range runs past 0 and 255 on both sides, but float results are not clamped, so these
    // values pass through as they are.
    std::uniform_real_distribution<float> u(-20.0f, 300.0f);
    for (ptrdiff_t i = 0; i < n; ++i) {
        // Integer types take the low bits of the generator, which covers their full range. For
        // floats the coin flip is drawn only with anyBits set, so the flag also changes the random
        // sequence. The cast to uint32_t is needed because the generator's result type may be
        // wider than 32 bits, and bit_cast demands equal sizes.
        switch (ty) {
        case Ty::u8: st<uint8_t>(p, i, uint8_t(rng())); break;
        case Ty::u16: st<uint16_t>(p, i, uint16_t(rng())); break;
        case Ty::s16: st<int16_t>(p, i, int16_t(rng())); break;
        case Ty::f32: st<float>(p, i, anyBits && (rng() & 1) ? std::bit_cast<float>(uint32_t(rng())) : u(rng)); break;
        }
    }
}
void randomTwist(float t[3][4], Ty ty, std::mt19937& rng, bool anyBits = false) {
    // Negative weights and weights above one push sums past both ends. For u8 three channels of
    // 255 can reach about 3 * 255 * 1.4 = 1071 or -459 before the constant, so both bounds are
    // exercised.
    std::uniform_real_distribution<float> w(-0.6f, 1.4f), k(-40.0f, 40.0f);
    // The 16-bit types have a range 256 times that of u8, so their constants grow by the same
    // factor, up to about 10240, to stay noticeable.
    const float scale = ty == Ty::u8 ? 1.0f : ty == Ty::f32 ? 1.0f : 256.0f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t[i][j] = w(rng);
        t[i][3] = k(rng) * scale + 0.5f;  // constants with a half make ties common
    }
    // Replaces up to three entries with raw bit patterns; the same entry may be drawn twice.
    if (anyBits)
        for (int n = 0; n < 3; ++n) t[rng() % 3][rng() % 4] = std::bit_cast<float>(uint32_t(rng()));
}

// ---- Sweeps ----------------------------------------------------------------------

// Runs f on width x height random pixels and checks every sample, the AC4
// alpha and every byte around the rows.
void sweepOne(const TwistFn& f, int width, int height, uint32_t seed, bool anyBits = false,
              const float (*given)[4] = nullptr) {
    // Samples and matrix come from this one seed, so a failing combination can be repeated
    // exactly.
    std::mt19937 rng(seed);
    float t[3][4];
    randomTwist(t, f.ty, rng, anyBits);
    // The random matrix is still drawn when one is given, so the samples that follow are the same
    // in both cases.
    if (given) std::memcpy(t, given, sizeof t);
    const size_t sz = sizeOf(f.ty);
    const int ch = channels(f.lay), planes = f.lay == Lay::P3 ? 3 : 1;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * ch * ptrdiff_t(sz);
    // Odd steps, so rows start at every alignment; the in-place forms share one step.
    const ptrdiff_t sStep = rowBytes + 13, dStep = f.inPlace ? sStep : rowBytes + 7;
    // Both image sets exist for in-place forms too. There src keeps the original samples, which
    // the reference needs after the call has overwritten dst.
    std::vector<vektest::GuardedImage> src, dst;
    for (int p = 0; p < planes; ++p) {
        src.emplace_back(rowBytes, height, sStep, 64, seed * 7 + p);
        dst.emplace_back(rowBytes, height, dStep, 64, seed * 11 + p);
    }
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y) {
            // The whole source row is filled, alpha included, so a two-image AC4 call that copied
            // the source alpha would normally show up in the alpha check.
            fillSamples(f.ty, src[p].row(y), ptrdiff_t(width) * ch, rng, anyBits);
            // min(ch, 3) copies the three colors of C3 and AC4 and the single channel of P3. For
            // AC4 the fourth sample keeps the destination's own pattern, which is compared again
            // after the call.
            if (f.inPlace) {
                // The source is the destination's region; its alpha stays.
                for (ptrdiff_t x = 0; x < width; ++x)
                    for (int c = 0; c < std::min(ch, 3); ++c)
                        std::memcpy(dst[p].row(y) + (x * ch + c) * sz, src[p].row(y) + (x * ch + c) * sz, sz);
            }
        }
    // The in-place destination's pattern now includes the source samples.
    std::vector<std::vector<uint8_t>> dstBefore;
    // Rows are appended plane after plane, so the index y means row y of plane 0. The alpha check
    // relies on this, and it holds because AC4 has a single plane.
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y) dstBefore.emplace_back(dst[p].row(y), dst[p].row(y) + rowBytes);
    // Planes in reverse memory order: plane 2 first (the offsets are negative).
    const void* sp[3];
    void* dp[3];
    // For the interleaved layouts just index 0 is set; it is the one element their table entries
    // read.
    for (int p = 0; p < planes; ++p) sp[p] = src[p].data(), dp[p] = dst[p].data();
    // A failed ASSERT leaves sweepOne but not the calling test, so the remaining combinations
    // still run.
    ASSERT_EQ(f.call(sp, int(sStep), dp, int(dStep), {width, height}, t), 0) << f.name;
    for (int y = 0; y < height; ++y)
        for (ptrdiff_t x = 0; x < width; ++x) {
            // Inputs come from src in every form, because an in-place dst no longer holds them.
            float c[3];
            for (int k = 0; k < 3; ++k) {
                const void* row = planes == 3 ? src[k].row(y) : src[0].row(y);
                // AC4 steps over alpha: for pixel 2 and channel 1 the index is 9, against 7 for C3
                // and 2 within the plane for P3.
                const ptrdiff_t i = planes == 3 ? x : x * ch + k;
                c[k] = float(getSample(f.ty, row, i));
            }
            for (int i = 0; i < 3; ++i) {
                const void* row = planes == 3 ? dst[i].row(y) : dst[0].row(y);
                const ptrdiff_t idx = planes == 3 ? x : x * ch + i;
                // Row i of the twist uses all three input channels, then the sum is converted to
                // the output type and turned into bits.
                const uint32_t want = expectBits(f.ty, refConvert(f.ty, refSum(t, i, c[0], c[1], c[2])));
                const uint32_t got = sampleBits(f.ty, row, idx);
                // With the sign masked off, 0x7F800000 is infinity and anything above it is a NaN.
                // Integer samples have no NaN, so the type is tested first.
                const auto isNaN = [&](uint32_t b) { return f.ty == Ty::f32 && (b & 0x7FFFFFFFu) > 0x7F800000u; };
                if (got != want && !(isNaN(got) && isNaN(want))) {  // a NaN's payload is free
                    // Stops at the first wrong sample, so a broken path reports one pixel per call
                    // and not the whole image.
                    ADD_FAILURE() << f.name << " width " << width << " row " << y << " pixel " << x << " channel " << i
                                  << ": got " << sampleBits(f.ty, row, idx) << ", want " << want;
                    return;
                }
            }
            if (ch == 4) {
                // Byte offset of the alpha sample: for pixel 2 of a 16-bit row it is (2 * 4 + 3) *
                // 2 = 22.
                const size_t off = size_t((x * 4 + 3) * sz);
                EXPECT_EQ(0, std::memcmp(dst[0].row(y) + off, dstBefore[size_t(y)].data() + off, sz)) << f.name;
            }
        }
    for (int p = 0; p < planes; ++p) {
        EXPECT_EQ(dst[p].untouched(), "") << f.name << " width " << width;
        // In-place calls are not given the source image to work on, so it is checked for the
        // two-image forms alone.
        if (!f.inPlace) {
            EXPECT_EQ(src[p].untouched(), "") << f.name;
        }
    }
}

// ---- Known values -------------------------------------------------------------------

// One pixel of each function: three input channels, the twist, the expected outputs.
struct Known {
    // Printed with a failure to identify the case.
    const char* what;
    Ty ty;
    // Doubles hold the inputs of every sample type exactly; putSample narrows them to the type in
    // ty.
    double in[3];
    Twist t;
    double out[3];  // NaN: expect a NaN
};
// The double NaN marks expected outputs, while the float constants below go into twist matrices.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float fNaN = std::numeric_limits<float>::quiet_NaN(), fInf = std::numeric_limits<float>::infinity();

// Traces for the integer rows: 100 + 0.5, 100 + 1.5 and 100 - 0.5 are ties and go to 100, 102 and
// 100. Infinity times a channel of 0 is NaN, hence 255. For 16u, 3 + 70000 is bounded to 65535.
// For 16s, -3 + 0.5 = -2.5 goes to -2, and -32768.5 stays at -32768.
const std::vector<Known>& knownValues() {
    // In the float rows the zero weights still take part: infinity * 0 is NaN, so one infinite
    // channel spoils the two outputs that give it no weight. A kernel that skipped zero weights
    // would fail here.
    static const std::vector<Known> k = {
        {"identity with 0.5, 1.5, -0.5: ties to even", Ty::u8, {100, 100, 100},
         {{1, 0, 0, 0.5f}, {0, 1, 0, 1.5f}, {0, 0, 1, -0.5f}}, {100, 102, 100}},
        {"255.4, 1e9 and -0.7 saturate", Ty::u8, {1, 0, 0},
         {{255.4f, 0, 0, 0}, {1e9f, 0, 0, 0}, {-0.7f, 0, 0, 0}}, {255, 255, 0}},
        {"-1e9 gives 0; NaN in row 1 gives the upper bound", Ty::u8, {5, 6, 7},
         {{-1e9f, 0, 0, 0}, {0, fNaN, 0, 0}, {0, 0, 1, 0}}, {0, 255, 7}},
        {"an infinite weight meeting 0", Ty::u8, {0, 9, 9}, {{fInf, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {255, 9, 9}},
        {"16u NaN constant", Ty::u16, {1, 2, 3}, {{1, 0, 0, fNaN}, {0, 1, 0, 0}, {0, 0, 1, 70000}}, {65535, 2, 65535}},
        {"16s bounds and ties", Ty::s16, {-32768, 32767, 0},
         {{1, 0, 0, -0.5f}, {0, 1, 0, 0.5f}, {0, 0, 0, fNaN}}, {-32768, 32767, 32767}},
        {"16s rounding to even", Ty::s16, {-3, 2, 0}, {{1, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, {0, 0, 0, -2.5f}},
         {-2, 2, -2}},
        {"float identity: -0.0 comes back as +0.0", Ty::f32, {-0.0, 1.5, -7},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {0.0, 1.5, -7}},
        {"float identity: an infinite channel makes the others NaN", Ty::f32, {INFINITY, 2, 3},
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {INFINITY, kNaN, kNaN}},
    };
    return k;
}

// Each row runs through all six forms of its sample type as a 1x1 image, so the forms are held to
// hand-computed numbers and not to refSum alone.
TEST(Twist, KnownValues) {
    for (const auto& kv : knownValues())
        for (const auto& f : twistFns()) {
            if (f.ty != kv.ty) continue;
            const size_t sz = sizeOf(f.ty);
            const int ch = channels(f.lay);
            // One pixel takes at most 16 bytes, so 64-byte rows leave room for every layout.
            uint8_t s[3][64] = {}, d[3][64] = {};
            const void* sp[3] = {s[0], s[1], s[2]};
            void* dp[3] = {d[0], d[1], d[2]};
            for (int k = 0; k < 3; ++k) {
                if (f.lay == Lay::P3) {
                    // In-place forms read their input from the destination, so the samples go
                    // there. A planar input is sample 0 of plane k, an interleaved one is sample k
                    // of the single row.
                    putSample(f.ty, f.inPlace ? d[k] : s[k], 0, kv.in[k]);
                } else {
                    putSample(f.ty, f.inPlace ? d[0] : s[0], k, kv.in[k]);
                }
            }
            ASSERT_EQ(f.call(sp, 64, dp, 64, {1, 1}, kv.t), 0) << f.name;
            for (int i = 0; i < 3; ++i) {
                const void* row = f.lay == Lay::P3 ? d[i] : d[0];
                const ptrdiff_t idx = f.lay == Lay::P3 ? 0 : i;
                // A NaN is accepted whatever its payload. Other outputs are compared by bits, so
                // the expected +0.0 would not match -0.0.
                if (std::isnan(kv.out[i])) {
                    EXPECT_TRUE(std::isnan(getSample(f.ty, row, idx))) << kv.what << " " << f.name << " channel " << i;
                } else {
                    EXPECT_EQ(sampleBits(f.ty, row, idx), expectBits(f.ty, kv.out[i]))
                        << kv.what << " " << f.name << " channel " << i;
                }
            }
            (void)sz, (void)ch;
        }
}

// ---- Sweeps: every column, canaries, AC4 alpha ---------------------------------------

TEST(Twist, WidthSweep) {
    // The seed advances with every call, so combinations get different data but a rerun in the
    // same order gets the same.
    uint32_t seed = 1;
    auto widths = vektest::sweepWidths({4, 8, 16, 32}, 70);
    // Heights above 1 matter because the steps are not multiples of the sample size for wider
    // types: the second and third rows start at other alignments than the first. A u8 C3 row of
    // width 4 is 12 bytes with a source step of 25.
    for (const auto& f : twistFns())
        for (int width : widths)
            for (int height = 1; height <= 3; ++height) sweepOne(f, width, height, seed++);
}

// Float images and matrices with random bit patterns among ordinary values:
// every finite result is the per-pixel sum, in every path and build, AC4
// alpha untouched.
TEST(Twist, FloatBitPatterns) {
    // Limited to f32 because anyBits does not affect integer samples. The flag reaches both the
    // samples and the matrix, so infinities, NaNs and subnormals meet on either side of a product.
    uint32_t seed = 900;
    for (const auto& f : twistFns())
        if (f.ty == Ty::f32)
            for (int width : vektest::sweepWidths({4, 8, 16}, 40))
                for (int height = 1; height <= 2; ++height) sweepOne(f, width, height, seed++, true);
}

// A two-image call whose source and destination are one image gives the
// in-place result.
// 8-bit twists with large finite weights: sums from about 2^30 to past 2^31
// in magnitude, where a conversion without the upper bound would give the
// wrong byte; on either side of 255 * (|t0| + |t1| + |t2|) + |t3| = 2^30.
TEST(Twist, LargeWeights8u) {
    // 255 * 4.2e6 = 1.071e9 stays just under 2^30 = 1073741824, while 255 * 4.3e6 = 1.0965e9 is
    // over it, and 255 * 1e7 = 2.55e9 is past 2^31. SSE converts a float beyond the int32 range to
    // the most negative integer, which saturating packs would turn into 0 where 255 is due.
    const float big[][3][4] = {
        {{4.2e6f, 0, 0, 0.5f}, {0, -4.2e6f, 0, 0}, {0, 0, 4.2e6f, -3e5f}},
        {{4.3e6f, 0, 0, 0}, {0, -4.3e6f, 0, 0}, {1, 1, 1, 0}},
        {{1e7f, 0, 0, 0}, {0, -1e7f, 0, 0}, {0, 0, 0.5f, 1e7f}},
        {{3e6f, 3e6f, 3e6f, -1e9f}, {1, 0, 0, 2.2e9f}, {-3e6f, -3e6f, -3e6f, 1e9f}},
    };
    uint32_t seed = 900;
    for (const auto& t : big)
        for (const auto& f : twistFns()) {
            if (f.ty != Ty::u8) continue;
            // Widths lie at and around multiples of 8, so leftover pixels are covered as well as
            // full blocks.
            for (int width : {1, 7, 8, 9, 16, 17, 33}) sweepOne(f, width, 2, seed++, false, t);
        }
}

// Runs the two-image function with one buffer as both source and destination, runs the in-place
// function on a copy, and compares the whole buffers, row padding and alpha included.
TEST(Twist, SameImageIsInPlace) {
    const std::pair<const char*, const char*> pairs[] = {
        {"vekiColorTwist32f_8u_C3R", "vekiColorTwist32f_8u_C3IR"},
        {"vekiColorTwist32f_16s_AC4R", "vekiColorTwist32f_16s_AC4IR"},
        {"vekiColorTwist32f_16u_P3R", "vekiColorTwist32f_16u_IP3R"},
        {"vekiColorTwist_32f_C3R", "vekiColorTwist_32f_C3IR"},
        {"vekiColorTwist_32f_P3R", "vekiColorTwist_32f_IP3R"},
    };
    for (const auto& [two, one] : pairs) {
        const TwistFn &a = fn(two), &b = fn(one);
        std::mt19937 rng(4);
        float t[3][4];
        randomTwist(t, a.ty, rng);
        const int width = 37, height = 2, planes = a.lay == Lay::P3 ? 3 : 1;
        // Five extra bytes per row put the second row at an odd distance from the first.
        const ptrdiff_t rowBytes = ptrdiff_t(width) * channels(a.lay) * ptrdiff_t(sizeOf(a.ty)), step = rowBytes + 5;
        std::vector<std::vector<uint8_t>> x(planes), y(planes);
        for (int p = 0; p < planes; ++p) {
            x[p].resize(size_t(step * height));
            // Fills the padding too. The division drops a remainder: a 32f C3 buffer has 2 * 449 =
            // 898 bytes, so 224 floats are written and the last two bytes stay zero from resize.
            // The copy in y is taken afterwards and starts out identical.
            fillSamples(a.ty, x[p].data(), ptrdiff_t(x[p].size() / sizeOf(a.ty)), rng);
            y[p] = x[p];
        }
        const void* xs[3];
        void* xd[3];
        void* yd[3];
        // xs and xd hold the same addresses, which makes the first call work on a single image.
        for (int p = 0; p < planes; ++p) xs[p] = xd[p] = x[p].data(), yd[p] = y[p].data();
        ASSERT_EQ(a.call(xs, int(step), xd, int(step), {width, height}, t), 0);
        // The in-place table entry ignores its source arguments, so null and 0 are fine here.
        ASSERT_EQ(b.call(nullptr, 0, yd, int(step), {width, height}, t), 0);
        EXPECT_EQ(x, y) << two;
    }
}

// P3R with pDst[0] and pDst[2] exchanged still sends channel 0 to pDst[0].
TEST(Twist, PlanesInAnyOrder) {
    // The identity part keeps the channels apart and the constants 1, 2 and 3 tag them, so an
    // output value tells which matrix row produced it.
    const float t[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    uint8_t s0[4] = {10, 10, 10, 10}, s1[4] = {20, 20, 20, 20}, s2[4] = {30, 30, 30, 30}, store[3][4];
    const uint8_t* const src[3] = {s0, s1, s2};
    // dst[0] is the highest address of the three, so the distances from plane 0 to the others are
    // negative.
    uint8_t* const dst[3] = {store[2], store[1], store[0]};
    ASSERT_EQ(vekiColorTwist32f_8u_P3R(src, 4, dst, 4, {4, 1}, t), 0);
    for (int x = 0; x < 4; ++x) {
        // 10 + 1 belongs to channel 0 and must land where dst[0] points, in store[2]. Output
        // placed by address order would put 11 in store[0].
        EXPECT_EQ(store[2][x], 11);
        EXPECT_EQ(store[1][x], 22);
        EXPECT_EQ(store[0][x], 33);
    }
}

// Planes and rows far apart: every offset is 64-bit.
TEST(Twist, FarPlanesAndRows) {
    // 3 << 30 is 3221225472, above the signed 32-bit limit, and twice that is beyond 2^32, so a
    // truncated plane offset would address another place.
    const ptrdiff_t gap = ptrdiff_t(3) << 30;  // planes 3 GiB apart
    // Just under the int limit of 2147483647, since the function takes its step as an int. The
    // value is even, which keeps the uint16_t rows aligned.
    const ptrdiff_t step = 2147483600;
    // The address range is about 13 GiB, but the test touches just a few bytes at six row starts.
    // The test is skipped where such a range cannot be had.
    vektest::SparseBuffer buf(size_t(gap) * 3 + size_t(step) * 2);
    if (!buf.ok()) GTEST_SKIP() << "no sparse mapping";
    const float t[3][4] = {{0.5f, 0.25f, 0.25f, 1}, {0, 1, 0, -1}, {1, 0, 1, 0}};
    uint16_t* plane[3];
    for (int p = 0; p < 3; ++p) {
        // Both row starts of the plane are passed to ensure before anything is written there.
        buf.ensure(size_t(gap) * p, 4096);
        buf.ensure(size_t(gap) * p + size_t(step), 4096);
        plane[p] = reinterpret_cast<uint16_t*>(buf.data() + gap * p);
        // The value encodes plane, row and column: plane 2, row 1, column 4 holds 3014. A row
        // fetched from the wrong place therefore gives a different number.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) st<uint16_t>(buf.data() + gap * p + step * y, x, uint16_t(1000 * (p + 1) + 10 * y + x));
    }
    uint16_t* const pl[3] = {plane[0], plane[1], plane[2]};
    ASSERT_EQ(vekiColorTwist32f_16u_IP3R(pl, int(step), {5, 2}, t), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            // The inputs are recomputed from the fill formula because the call has overwritten
            // them. For y = 1 and x = 4 they are 1014, 2014 and 3014, and row 0 gives (1 + 507) +
            // (753.5 + 503.5) = 1765.
            const float c0 = float(1000 + 10 * y + x), c1 = float(2000 + 10 * y + x), c2 = float(3000 + 10 * y + x);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ld<uint16_t>(buf.data() + gap * i + step * y, x), refConvert(Ty::u16, refSum(t, i, c0, c1, c2)))
                    << y << "," << x << "," << i;
        }
}

// ---- The two float paths -------------------------------------------------------------

TEST(Twist, Float32C3Paths) {
    // The decisions: whole region only for contiguous rows; streaming above
    // 34992 samples, the product formed in 64 bits.
    struct Case {
        // Steps are in bytes; a row is contiguous when its step equals width * 12.
        int32_t srcStep, dstStep;
        vekiRoiSize roi;
        bool whole, stream;
    };
    // 11664 * 3 = 34992 samples is still not above the limit, while 11665 * 3 = 34995 is. The
    // count covers the whole region, so 1 x 11665 streams as well. The last case has 3 * 4 * 2^30
    // samples, a product that wraps to 0 in 32 bits and would then wrongly refuse streaming.
    const Case cases[] = {
        {120, 120, {10, 5}, true, false},        {124, 120, {10, 5}, false, false},
        {120, 124, {10, 5}, false, false},       {11664 * 12, 11664 * 12, {11664, 1}, true, false},
        {11665 * 12, 11665 * 12, {11665, 1}, true, true}, {12, 12, {1, 11665}, true, true},
        {16, 16, {1, 11664}, false, false},      {2147483647, 2147483647, {1 << 30, 4}, false, true},
    };
    for (const auto& c : cases) {
        // The paths are meant to give equal bytes, so a wrong choice would not show in the output;
        // the decision is therefore checked directly.
        const vek::Twist32fC3Path p = vek::chooseTwist32fC3Path(c.srcStep, c.dstStep, c.roi);
        EXPECT_EQ(p.wholeRegion, c.whole) << c.srcStep << " " << c.roi.width << "x" << c.roi.height;
        EXPECT_EQ(p.stream, c.stream) << c.srcStep << " " << c.roi.width << "x" << c.roi.height;
    }
    // Every path gives the same bytes: contiguous and padded rows, 34992 and
    // 34995 samples, aligned and unaligned floats.
    std::mt19937 rng(8);
    float t[3][4];
    randomTwist(t, Ty::f32, rng);
    // 11664 x 1 and 36 x 324 both hold 34992 samples, once in a single row and once spread over
    // many. The misalignment is counted in bytes, so 1 and 2 put the destination off a float
    // boundary.
    for (vekiRoiSize roi : {vekiRoiSize{11664, 1}, vekiRoiSize{11665, 1}, vekiRoiSize{36, 324}, vekiRoiSize{35, 333}})
        for (int misalign : {0, 1, 2}) {
            const ptrdiff_t n = ptrdiff_t(roi.width) * 3 * roi.height;
            // padded is used for its size alone, which sets the length of pad.
            std::vector<float> src(n + size_t(0)), padded(size_t((roi.width * 3 + 3) * roi.height) + 1);
            fillSamples(Ty::f32, src.data(), n, rng);
            // The four extra bytes leave room for the misalignment of up to 2.
            std::vector<uint8_t> dense(size_t(n) * 4 + 4), pad(padded.size() * 4 + 4);
            ASSERT_EQ(vekiColorTwist_32f_C3R(src.data(), roi.width * 12, reinterpret_cast<float*>(dense.data() + misalign),
                                             roi.width * 12, roi, t),
                      0);
            // Three unused floats after each row make the destination step differ from the source
            // step, so the rows cannot be handled as one run.
            const int pStep = (roi.width * 3 + 3) * 4;
            ASSERT_EQ(vekiColorTwist_32f_C3R(src.data(), roi.width * 12, reinterpret_cast<float*>(pad.data() + misalign),
                                             pStep, roi, t),
                      0);
            // Checking every seventh sample keeps the large images quick. Since 7 is not a
            // multiple of 3, the channel still cycles: samples 0, 7 and 14 belong to channels 0, 1
            // and 2.
            for (int y = 0; y < roi.height; ++y)
                for (ptrdiff_t i = 0; i < ptrdiff_t(roi.width) * 3; i += 7) {
                    const ptrdiff_t px = i / 3;
                    // Start of the pixel that sample i belongs to; the source rows are contiguous
                    // in both calls.
                    const float* s = src.data() + ptrdiff_t(y) * roi.width * 3 + px * 3;
                    const uint32_t want = std::bit_cast<uint32_t>(refSum(t, int(i % 3), s[0], s[1], s[2]));
                    ASSERT_EQ(ld<uint32_t>(dense.data() + misalign, ptrdiff_t(y) * roi.width * 3 + i), want);
                    ASSERT_EQ(ld<uint32_t>(pad.data() + misalign + ptrdiff_t(y) * pStep, i), want);
                }
        }
}

// Expected value of the 4x4 form, where the fourth column weighs channel 3 instead of being a
// constant. The nesting starts from c[1] * t[i][1] and takes in channels 0, 2 and 3 in that order.
// The result is compared by bits, so the order must stay as it is.
float ref4x4(const float t[4][4], int i, const float* c) {
    return vek::fusedMulAdd(c[3], t[i][3], vek::fusedMulAdd(c[2], t[i][2], vek::fusedMulAdd(c[0], t[i][0], c[1] * t[i][1])));
}

TEST(Twist, Float32C4Paths) {
    struct Case {
        // Byte offsets added to the aligned base, standing for the two addresses passed to the
        // chooser.
        uintptr_t a, b;
        vek::Twist4x4Store want;
    };
    // The less aligned address decides: two multiples of 16 give Stream16, a multiple of 8 such as
    // 8 or 24 lowers it to Pairs8, and 4 or 1 lowers it to Single4, in either argument position.
    const Case cases[] = {
        {0, 16, vek::Twist4x4Store::Stream16}, {8, 16, vek::Twist4x4Store::Pairs8},
        {0, 24, vek::Twist4x4Store::Pairs8},   {4, 16, vek::Twist4x4Store::Single4},
        {16, 1, vek::Twist4x4Store::Single4},
    };
    // With a 64-byte aligned base, the offsets alone determine the alignment of each address.
    alignas(64) static uint8_t base[64];
    for (const auto& c : cases)
        EXPECT_EQ(vek::chooseTwist4x4Store(base + c.a, base + c.b), c.want) << c.a << "," << c.b;
    // Ten pixels of 16 bytes make 160. Equal steps are not enough for treating the region as one
    // run: 176 on both sides leaves a gap after each row.
    EXPECT_TRUE(vek::twist4x4WholeRegion(160, 160, 10));
    EXPECT_FALSE(vek::twist4x4WholeRegion(160, 164, 10));
    EXPECT_FALSE(vek::twist4x4WholeRegion(176, 176, 10));

    std::mt19937 rng(12);
    float t[4][4];
    std::uniform_real_distribution<float> w(-1.0f, 1.0f);
    for (auto& r : t)
        for (float& v : r) v = w(rng);
    // The offsets cover multiples of 16, 8 and 4 and odd addresses for source and destination
    // independently, so each of the three store kinds is reached with and without row padding.
    for (int width : {1, 2, 3, 7, 8, 33})
        for (int height : {1, 3})
            for (int srcOff : {0, 4, 8, 1})
                for (int dstOff : {0, 8, 4, 3})
                    for (bool contiguous : {true, false}) {
                        const int rowBytes = width * 16, step = contiguous ? rowBytes : rowBytes + 16;
                        // The 64 spare bytes absorb up to 15 for alignment and up to 8 for the
                        // offset. The 0xCD fill makes stray writes visible.
                        std::vector<uint8_t> s(size_t(step) * height + 64), d(size_t(step) * height + 64, 0xCD);
                        // Moves up to the next 16-byte boundary, then adds the offset. An address
                        // ending in 5 modulo 16 moves by 11; the outer remainder turns a move of
                        // 16 into 0 when it is already aligned.
                        uint8_t* sp = s.data() + (16 - reinterpret_cast<uintptr_t>(s.data()) % 16) % 16 + srcOff;
                        uint8_t* dp = d.data() + (16 - reinterpret_cast<uintptr_t>(d.data()) % 16) % 16 + dstOff;
                        fillSamples(Ty::f32, sp, ptrdiff_t(step) * height / 4, rng);
                        const std::vector<uint8_t> dBefore = d;
                        ASSERT_EQ(vekiColorTwist_32f_C4R(reinterpret_cast<float*>(sp), step, reinterpret_cast<float*>(dp),
                                                         step, {width, height}, t),
                                  0);
                        for (int y = 0; y < height; ++y) {
                            for (int x = 0; x < width; ++x) {
                                float c[4];
                                // Read through ld because the offset of 1 leaves the floats
                                // unaligned.
                                for (int k = 0; k < 4; ++k) c[k] = ld<float>(sp + ptrdiff_t(y) * step, x * 4 + k);
                                for (int i = 0; i < 4; ++i)
                                    ASSERT_EQ(ld<uint32_t>(dp + ptrdiff_t(y) * step, x * 4 + i),
                                              std::bit_cast<uint32_t>(ref4x4(t, i, c)))
                                        << width << "x" << height << " offsets " << srcOff << "," << dstOff;
                            }
                            // Padding between rows stays as it was.
                            const size_t rowEnd = size_t(dp - d.data()) + size_t(y) * step + rowBytes;
                            // The range is empty for contiguous rows. For padded ones it includes
                            // the gap after the last row, with min keeping it inside the buffer.
                            for (size_t b = rowEnd; b < std::min(d.size(), rowEnd + size_t(step - rowBytes)); ++b)
                                ASSERT_EQ(d[b], dBefore[b]);
                        }
                        // The bytes ahead of the first row must keep their fill too.
                        for (size_t b = 0; b < size_t(dp - d.data()); ++b) ASSERT_EQ(d[b], dBefore[b]);
                    }
}

// ---- Rounding mode and flags -----------------------------------------------------------

TEST(Twist, RoundingMode) {
    // The sums are 101.5, 101.5 and 99.5. Rounding toward zero would give 101, 101 and 99, so the
    // expected 102, 102 and 100 show that the integer twists round to nearest-even whatever mode
    // the caller has set.
    const float half[3][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 1.5f}, {0, 0, 1, -0.5f}};
    const uint8_t in[3] = {101, 100, 100};  // 101.5 -> 102 at nearest even
    // 1 + 0.75 ulp: nearest gives 1 + 2^-23, toward zero and down give 1.
    const float nudge[3][4] = {{1, 0, 0, 0.75f * 0x1p-23f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float one[3] = {1, 0, 0};
    // A weight of 0.1f makes the product with 101 inexact, which raises a flag that the register
    // check can observe.
    const float tenth[3][4] = {{0.1f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    struct Case {
        uint32_t csr;
        bool restored;  // the register after equals the one before
    };
    // For the first three the register must come back bit for bit, so flags raised inside the
    // calls are dropped: the round-down case starts without the inexact flag and must end without
    // it. The flags set beforehand must also survive.
    const Case cases[] = {
        {kCsrDefault | kRoundZero | 0x1, true},  // with the invalid flag set
        {kCsrDefault | kRoundDown, true},
        {kCsrDefault | kRoundUp | kFlagInexact, true},
        {kCsrDefault, false},  // nearest: the flags the call raised stay
    };
    for (const auto& c : cases) {
        uint8_t d8[3];
        int16_t d16[3];
        const int16_t in16[3] = {101, 100, 100};
        // Just the calls run under the altered register. The value checks come after withCsr has
        // put the test's own register back.
        const uint32_t after = withCsr(c.csr, [&] {
            ASSERT_EQ(vekiColorTwist32f_8u_C3R(in, 3, d8, 3, {1, 1}, half), 0);
            ASSERT_EQ(vekiColorTwist32f_16s_C3R(in16, 6, d16, 6, {1, 1}, half), 0);
            // 101 * 0.1f is inexact in every build (the conversions of an
            // emulated vector build need not raise the flag themselves).
            uint8_t scratch[3];
            ASSERT_EQ(vekiColorTwist32f_8u_C3R(in, 3, scratch, 3, {1, 1}, tenth), 0);
        });
        EXPECT_EQ(d8[0], 102);
        EXPECT_EQ(d8[1], 102);
        EXPECT_EQ(d8[2], 100);
        EXPECT_EQ(d16[0], 102);
        // In the nearest case the expected register is 0x1F80 | 0x20 = 0x1FA0.
        EXPECT_EQ(after, c.restored ? c.csr : c.csr | kFlagInexact) << std::hex << c.csr;
        // The float twist follows the caller's mode.
        float f[3];
        withCsr(c.csr, [&] { ASSERT_EQ(vekiColorTwist_32f_C3R(one, 12, f, 12, {1, 1}, nudge), 0); });
        // Keeps the two rounding-control bits; 0 is nearest.
        const uint32_t mode = c.csr & 0x6000;
        // 1 + 0.75 ulp lies between two floats, so nearest and up take the higher one, while down
        // and toward zero take 1.
        EXPECT_EQ(f[0], mode == 0 || mode == kRoundUp ? 1.0f + 0x1p-23f : 1.0f) << "mode " << mode;
    }
}

// ---- Argument checks ----------------------------------------------------------------

TEST(Twist, CheckOrder) {
    const float t[3][4] = {};
    for (const auto& f : twistFns()) {
        alignas(16) uint8_t a[3][256], b[3][256];
        // Known bytes in the destination, so that a rejected call which still wrote something is
        // noticed.
        std::memset(b, 0xA5, sizeof b);
        const void* s[3] = {a[0], a[1], a[2]};
        void* d[3] = {b[0], b[1], b[2]};
        // The defaults describe a valid call: 2x2 pixels need at most 32 bytes per row and the
        // step is 64. A case names just the arguments it spoils, so the result code can be traced
        // to them.
        struct Args {
            bool nullSrc = false, nullDst = false, nullTwist = false;
            int nullPlane = -1;  // 0..2 source planes (in place: the image's), 3..5 destination planes
            vekiRoiSize roi = {2, 2};
            int ss = 64, ds = 64;
        };
        // Returns a closure to be run later. It holds its own copies of the pointers and settings,
        // and builds fresh arrays on each run, so nulls set for one case do not leak into another.
        const auto call = [&](Args g) {
            return [=, &f, &t] {
                const void* sp[3] = {s[0], s[1], s[2]};
                void* dp[3] = {d[0], d[1], d[2]};
                if (g.nullPlane >= 0) {
                    // Planes 3 to 5 map to destination planes 0 to 2. In-place forms have one
                    // image, so there every index ends up in dp.
                    if (g.nullPlane < 3 && !f.inPlace)
                        sp[g.nullPlane] = nullptr;
                    else
                        dp[g.nullPlane % 3] = nullptr;
                }
                const void* const* spp = sp;
                void* const* dpp = dp;
                // For planar forms the array pointer itself becomes null. Interleaved entries read
                // element 0 in the wrapper, so there the element is nulled and the array stays
                // valid.
                if (g.nullSrc) {
                    if (f.lay == Lay::P3) spp = nullptr;
                    else sp[0] = nullptr;
                }
                if (g.nullDst) {
                    if (f.lay == Lay::P3) dpp = nullptr;
                    else dp[0] = nullptr;
                }
                return f.call(spp, g.ss, dpp, g.ds, g.roi, g.nullTwist ? nullptr : t);
            };
        };
        std::vector<vektest::CheckCase> cases;
        const vekiRoiSize w0 = {0, 2}, h0 = {2, 0};
        if (f.inPlace) {
            // Cases with two faults fix the order of the checks: pointers return -8 ahead of sizes
            // at -6, and sizes ahead of steps at -16. Height 0 with step 0, for instance, must
            // give -6.
            cases = {
                {"null image with width 0", -8, call({.nullDst = true, .roi = w0})},
                {"null image before null twist", -8, call({.nullDst = true, .nullTwist = true})},
                {"null twist before bad size", -8, call({.nullTwist = true, .roi = w0})},
                {"null twist before bad step", -8, call({.nullTwist = true, .ss = 0, .ds = 0})},
                {"width 0", -6, call({.roi = w0})},
                {"height 0 before bad step", -6, call({.roi = h0, .ss = 0, .ds = 0})},
                {"negative width", -6, call({.roi = {-3, 2}})},
                {"step 0", -16, call({.ss = 0, .ds = 0})},
                {"negative step", -16, call({.ss = -64, .ds = -64})},
            };
            // Planar forms add a null in each single plane, which must be reported before a bad
            // size.
            if (f.lay == Lay::P3)
                for (int p = 0; p < 3; ++p) {
                    cases.push_back({"null plane " + std::to_string(p) + " before bad size", -8,
                                     call({.nullPlane = p + 3, .roi = w0})});
                    if (p == 0) cases.push_back({"null array before null plane", -8, call({.nullDst = true, .nullPlane = 4})});
                    cases.push_back({"null twist before null plane", -8, call({.nullTwist = true, .nullPlane = p + 3})});
                }
        } else {
            // The same order holds with two images, and either step being 0 gives -16 even when
            // the other is valid.
            cases = {
                {"null pSrc with width 0", -8, call({.nullSrc = true, .roi = w0})},
                {"null pDst", -8, call({.nullDst = true})},
                {"null pDst before null twist", -8, call({.nullDst = true, .nullTwist = true})},
                {"null twist before bad size", -8, call({.nullTwist = true, .roi = w0})},
                {"width 0", -6, call({.roi = w0})},
                {"height 0 before bad step", -6, call({.roi = h0, .ss = 0, .ds = 0})},
                {"srcStep 0", -16, call({.ss = 0})},
                {"dstStep 0", -16, call({.ds = 0})},
                {"negative dstStep", -16, call({.ds = -64})},
            };
            // Six indexes: 0 to 2 null a source plane, 3 to 5 a destination plane.
            if (f.lay == Lay::P3)
                for (int p = 0; p < 6; ++p) {
                    cases.push_back({"null plane " + std::to_string(p) + " before bad size", -8,
                                     call({.nullPlane = p, .roi = w0})});
                    cases.push_back({"null twist before null plane", -8, call({.nullTwist = true, .nullPlane = p})});
                }
        }
        // A failing check touches neither the images nor the control register.
        const uint32_t csr = kCsrDefault | kRoundDown | kFlagInexact;
        const uint32_t after = withCsr(csr, [&] { vektest::runChecks(cases); });
        EXPECT_EQ(after, csr) << f.name;
        // Covers all 256 bytes of the three planes, not just the region named by the call.
        for (const auto& plane : b)
            for (uint8_t v : plane) ASSERT_EQ(v, 0xA5) << f.name;
    }
    // The 4x4 twist.
    float s[16] = {}, d[16];
    const float t4[4][4] = {};
    // The 4x4 function is not in the table, so its checks are written out; they expect the same
    // order of pointers, size and steps.
    vektest::runChecks({
        {"C4R null pSrc, width 0", -8, [&] { return int(vekiColorTwist_32f_C4R(nullptr, 16, d, 16, {0, 1}, t4)); }},
        {"C4R null pDst", -8, [&] { return int(vekiColorTwist_32f_C4R(s, 16, nullptr, 16, {1, 1}, t4)); }},
        {"C4R null twist before bad size", -8, [&] { return int(vekiColorTwist_32f_C4R(s, 16, d, 16, {0, 1}, nullptr)); }},
        {"C4R height 0", -6, [&] { return int(vekiColorTwist_32f_C4R(s, 16, d, 16, {1, 0}, t4)); }},
        {"C4R srcStep 0", -16, [&] { return int(vekiColorTwist_32f_C4R(s, 0, d, 16, {1, 1}, t4)); }},
        {"C4R dstStep -16", -16, [&] { return int(vekiColorTwist_32f_C4R(s, 16, d, -16, {1, 1}, t4)); }},
    });
}

// The kernels read and write no byte past the rows they were given.
TEST(Twist, GuardPages) {
    // The matrix values are irrelevant here; what counts is which bytes the kernels touch.
    const float t[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (const auto& f : twistFns())
        for (int width : {1, 4, 5, 16, 17}) {
            // The buffers hold exactly one row, so a vector load or store that rounds the width up
            // would run outside. Widths 5 and 17 leave one pixel after blocks of 4 and 16.
            const size_t bytes = size_t(width) * channels(f.lay) * sizeOf(f.ty);
            vektest::GuardPageBuffer s0(bytes), s1(bytes), s2(bytes), d0(bytes), d1(bytes), d2(bytes);
            const void* sp[3] = {s0.data(), s1.data(), s2.data()};
            void* dp[3] = {d0.data(), d1.data(), d2.data()};
            ASSERT_EQ(f.call(sp, int(bytes), dp, int(bytes), {width, 1}, t), 0) << f.name;
        }
    // A four-channel float pixel is 16 bytes, so these rows hold one, two and three pixels.
    for (int width : {1, 2, 3}) {
        vektest::GuardPageBuffer s(size_t(width) * 16), d(size_t(width) * 16);
        // The entries left out are zero, which makes this the identity.
        const float t4[4][4] = {{1}, {0, 1}, {0, 0, 1}, {0, 0, 0, 1}};
        ASSERT_EQ(vekiColorTwist_32f_C4R(reinterpret_cast<float*>(s.data()), width * 16,
                                         reinterpret_cast<float*>(d.data()), width * 16, {width, 1}, t4),
                  0);
    }
}

}  // namespace
