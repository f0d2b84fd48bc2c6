// RGB and BGR to CIE Lab and back: the cube-root tables and series, the
// values of each form, every 8u colour through both forward forms, the split
// of a row into block and tail pixels, the frame's checks, exact byte steps
// (rows at any byte address), zero and negative steps and in-place use.
#include <cmath>
#include <limits>

#include "perc_support.h"
#include "perceptual/cube_root.h"

namespace {

using perctest::Px;
using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;
using PF = Px<float>;
namespace vp = vek::perceptual;

// S and D are the source and destination element types. Both steps are byte counts even when the
// pointers are to uint16_t or float.
template <class S, class D>
struct LabFn {
    const char* name;
    vekStatus (*fn)(const S*, int32_t, D*, int32_t, vekiRoiSize);
    // Pixels per block. A row's first w - w % block pixels take the block form and the rest the
    // tail form, which is what the helpers below rely on to pick a form by width alone.
    int block;
    // These mark the side whose channels run B, G, R: the source for the forward functions, the
    // destination for the inverse ones. The Lab side is never reversed.
    bool bgrIn, bgrOut;
};

const LabFn<float, float> kFwd32f[] = {{"RGBToLab_32f_C3R", vekiRGBToLab_32f_C3R, 8, false, false},
                                       {"BGRToLab_32f_C3R", vekiBGRToLab_32f_C3R, 8, true, false}};
const LabFn<uint8_t, uint8_t> kFwd8u[] = {{"RGBToLab_8u_C3R", vekiRGBToLab_8u_C3R, 8, false, false},
                                          {"BGRToLab_8u_C3R", vekiBGRToLab_8u_C3R, 8, true, false}};
const LabFn<uint8_t, uint16_t> kFwd8u16u[] = {{"BGRToLab_8u16u_C3R", vekiBGRToLab_8u16u_C3R, 4, true, false}};
const LabFn<float, float> kInv32f[] = {{"LabToRGB_32f_C3R", vekiLabToRGB_32f_C3R, 8, false, false},
                                       {"LabToBGR_32f_C3R", vekiLabToBGR_32f_C3R, 8, false, true}};
const LabFn<uint8_t, uint8_t> kInv8u[] = {{"LabToRGB_8u_C3R", vekiLabToRGB_8u_C3R, 8, false, false},
                                          {"LabToBGR_8u_C3R", vekiLabToBGR_8u_C3R, 8, false, true}};
const LabFn<uint16_t, uint8_t> kInv16u8u[] = {{"LabToBGR_16u8u_C3R", vekiLabToBGR_16u8u_C3R, 4, false, true}};

// Source and destination types vary from table to table, so the body has to be generic and is
// instantiated for each pair.
template <class F>
void forEveryFunction(F body) {
    for (const auto& f : kFwd32f) body(f);
    for (const auto& f : kFwd8u) body(f);
    for (const auto& f : kFwd8u16u) body(f);
    for (const auto& f : kInv32f) body(f);
    for (const auto& f : kInv8u) body(f);
    for (const auto& f : kInv16u8u) body(f);
}

// Reversing twice gives back the original, so the same helper serves RGB to BGR and BGR to RGB.
template <class T>
Px<T> swap(Px<T> p) {
    return {{p.v[2], p.v[1], p.v[0]}};
}

// h rows of pixels through guarded images with the given gaps after each
// row (odd gaps put rows at odd byte addresses); checks that nothing outside
// the region was written.
template <class S, class D>
std::vector<std::vector<Px<D>>> convert(const LabFn<S, D>& f, const std::vector<std::vector<Px<S>>>& in, int srcGap = 5,
                                        int dstGap = 7) {
    // The input must have at least one row, and all rows the width of the first, because w is
    // taken from row 0 alone.
    const int h = int(in.size()), w = int(in[0].size());
    const ptrdiff_t sb = ptrdiff_t(sizeof(S)) * 3 * w, db = ptrdiff_t(sizeof(D)) * 3 * w;
    // The step is the packed row plus the gap. One float pixel with the default source gap gives
    // 12 + 5 = 17 bytes, so the second row starts at an address that is not aligned for float.
    vektest::GuardedImage src(sb, h, sb + srcGap, 64, 9), dst(db, h, db + dstGap, 64, 10);
    // Pixels are copied as bytes because the rows may be misaligned for S, and a plain store
    // through an S pointer would then be undefined behaviour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(src.row(y) + sizeof(S) * 3 * x, in[y][x].v, sizeof(in[y][x].v));
    // EXPECT is needed rather than ASSERT, since a fatal assertion returns without a value and
    // this function returns the pixels.
    EXPECT_EQ(f.fn(reinterpret_cast<const S*>(src.data()), src.step(), reinterpret_cast<D*>(dst.data()), dst.step(), {w, h}),
              vekStatusOk)
        << f.name;
    EXPECT_EQ(dst.untouched(), "") << f.name;
    std::vector<std::vector<Px<D>>> out(h, std::vector<Px<D>>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(out[y][x].v, dst.row(y) + sizeof(D) * 3 * x, sizeof(out[y][x].v));
    return out;
}
template <class S, class D>
Px<D> blockOf(const LabFn<S, D>& f, Px<S> p) {
    // A row of exactly one block leaves no remainder, so all its pixels take the block form. They
    // are copies of p, and the first stands for the result.
    return convert(f, {std::vector<Px<S>>(f.block, p)})[0][0];
}
template <class S, class D>
Px<D> tailOf(const LabFn<S, D>& f, Px<S> p) {
    // A single pixel is narrower than the smallest block, 4, so it can only be a tail.
    return convert(f, {{p}})[0][0];
}

// RGB-order values; the BGR forms see the same colours with B and R
// exchanged.
template <class S, class D>
void expectKnown(const LabFn<S, D>& f, Px<S> rgbOrLab, Px<D> block, Px<D> tail) {
    // Callers write each colour once in RGB order. The input is reversed for the BGR sources and
    // the expected results for the BGR destinations, so one table of values serves both orders.
    const Px<S> in = f.bgrIn ? swap(rgbOrLab) : rgbOrLab;
    const Px<D> b = f.bgrOut ? swap(block) : block, t = f.bgrOut ? swap(tail) : tail;
    EXPECT_EQ(blockOf(f, in), b) << f.name << " block of " << perctest::str(in);
    EXPECT_EQ(tailOf(f, in), t) << f.name << " tail of " << perctest::str(in);
}

TEST(LabTables, SeedsAndSeries) {
    // Seed i holds c, near the cube root of (i + 1.014) / 128, and r, near 1 / c^3. With them t *
    // r - 1 is the small term u of the series around c, so an error in r would shift each root
    // taken from that seed.
    for (int i = 0; i < 128; ++i) {
        const double c = vp::vekCubeRootSeeds[i].c, r = vp::vekCubeRootSeeds[i].r;
        const double d = c * c * c * 128 - i;
        EXPECT_TRUE(d >= 1.0128 && d <= 1.0149) << i << " " << d;
        EXPECT_LE(std::abs(r * c * c * c - 1), 6e-6) << i;
    }
    // The index must stay in 0..127 whatever the input, as it reads a table of 128 entries:
    // negatives and NaN go to 0 and huge values to 127. Just above the linear limit, 0.008856 *
    // 127 = 1.125 gives index 1, whose c^3 is about 2.014 / 128 = 0.01573, hence u = 0.008856 /
    // 0.01573 - 1 = -0.437.
    EXPECT_EQ(vp::seedIndex(1.0f, 127.0f), 127);
    EXPECT_EQ(vp::seedIndex(std::nextafter(0.008856f, 1.0f), 127.0f), 1);
    EXPECT_EQ(vp::seedIndex(-3.0f, 127.0f), 0);
    EXPECT_EQ(vp::seedIndex(std::numeric_limits<float>::quiet_NaN(), 127.0f), 0);
    EXPECT_EQ(vp::seedIndex(1e30f, 127.0f), 127);
    for (float t = 0.0089f; t <= 1.0f; t += 0.0007f) {
        const double want = std::cbrt(double(t));
        // The series converge slowest at the bottom of the range (u near
        // -0.437): 8 terms to about 2e-5, 4 terms to about 1e-3 relative.
        EXPECT_NEAR(vp::vekCubeRoot8_32f(t, vp::kSetA), want, 2e-5 * want) << t;
        EXPECT_NEAR(vp::vekCubeRoot8_32f(t, vp::kSetB), want, 2e-5 * want) << t;
        EXPECT_NEAR(vp::vekCubeRoot4_32f(t), want, 1e-3 * want) << t;
        // In the upper half the seeds lie close together relative to t, so u is small and the
        // series can be held to much tighter bounds, absolute here rather than relative.
        if (t > 0.5f) {
            EXPECT_NEAR(vp::vekCubeRoot8_32f(t, vp::kSetA), want, 3e-7) << t;
            EXPECT_NEAR(vp::vekCubeRoot4_32f(t), want, 3e-6) << t;
        }
    }
    // Lightness: the linear branch, the fused and the two-rounding forms.
    EXPECT_FLOAT_EQ(vp::vekLightness_32f(0.001f, 0.1f, true), 0.9033f);
    // With Y = 1 and a root of 1 the result is 116 - 16 = 100, and both roundings must hit it
    // exactly.
    EXPECT_EQ(vp::vekLightness_32f(1.0f, 1.0f, true), 100.0f);
    EXPECT_EQ(vp::vekLightness_32f(1.0f, 1.0f, false), 100.0f);
    // At 0 the linear branch leaves just the constant 16 / 116. The root passed in, 5, is
    // deliberately absurd: the result shows that it is not used below the limit.
    EXPECT_EQ(vp::vekLabF_32f(0.0f, 5.0f), vp::lab::k16Over116);
}

TEST(Lab, Forward8uValues) {
    for (const auto& f : kFwd8u) {
        // L is stored as L * 2.55, and a and b are offset by 128. Red has Lab (53.24, 80.09,
        // 67.20), so the codes are 135.8, 208.1 and 195.2, rounded to 136, 208 and 195. (1, 1, 1)
        // has Y = 0.0039, in the linear branch: 903.3 * 0.0039 * 2.55 = 9.03, giving 9.
        for (auto [rgb, lab] : std::vector<std::pair<P8, P8>>{{{{255, 255, 255}}, {{255, 128, 128}}},
                                                              {{{0, 0, 0}}, {{0, 128, 128}}},
                                                              {{{1, 1, 1}}, {{9, 128, 128}}},
                                                              {{{128, 128, 128}}, {{194, 128, 128}}},
                                                              {{{255, 0, 0}}, {{136, 208, 195}}},
                                                              {{{0, 255, 0}}, {{224, 42, 211}}},
                                                              {{{0, 0, 255}}, {{82, 207, 20}}}})
            expectKnown(f, rgb, lab, lab);
        // The fused block rounds L up where the tail's two roundings do not.
        const P8 c{{0, 77, 134}};
        // Index 0 is L for both channel orders, because only the source is swapped.
        EXPECT_EQ(blockOf(f, f.bgrIn ? swap(c) : c).v[0], 147) << f.name;
        EXPECT_EQ(tailOf(f, f.bgrIn ? swap(c) : c).v[0], 146) << f.name;
    }
    // In 16u, L is scaled by 655.35, and a and b by 255 with their zero at 128 * 255 = 32640.
    // Red's a of 80.0942 becomes 20424 + 32640 = 53064.
    for (const auto& f : kFwd8u16u) {
        expectKnown(f, P8{{255, 255, 255}}, P16{{65535, 32640, 32640}}, P16{{65535, 32640, 32640}});
        expectKnown(f, P8{{0, 0, 0}}, P16{{0, 32640, 32640}}, P16{{0, 32640, 32640}});
        expectKnown(f, P8{{255, 0, 0}}, P16{{34891, 53064, 49776}}, P16{{34891, 53064, 49776}});
    }
}

TEST(Lab, Forward32fValues) {
    for (const auto& f : kFwd32f) {
        // The colour is given in RGB order and both forms must come within tol of the same Lab
        // values, so the two may differ in their last bits.
        auto check = [&](PF rgb, float l, float a, float b, float tol) {
            const PF in = f.bgrIn ? swap(rgb) : rgb;
            for (const PF& p : {blockOf(f, in), tailOf(f, in)}) {
                EXPECT_NEAR(p.v[0], l, tol) << f.name << " " << perctest::str(rgb);
                EXPECT_NEAR(p.v[1], a, tol) << f.name << " " << perctest::str(rgb);
                EXPECT_NEAR(p.v[2], b, tol) << f.name << " " << perctest::str(rgb);
            }
        };
        check({{1, 1, 1}}, 100, 0, 0, 2e-5f);
        check({{2, 2, 2}}, 100, 0, 0, 2e-5f);  // X/Xn, Y, Z/Zn capped at 1
        check({{1, 0, 0}}, 53.2406f, 80.0942f, 67.2015f, 1e-3f);
        check({{0.001f, 0.001f, 0.001f}}, 0.9033f, 0, 0, 1e-5f);
        // No lower limit and no clamp of the results.
        const PF neg = tailOf(f, PF{{-0.5f, 0, 0}});
        // The input is not swapped, so -0.5 is R for one function and B for the other. Both have a
        // positive weight in Y, so Y is negative either way and the linear branch carries the sign
        // through to L.
        EXPECT_LT(neg.v[0], 0.0f) << f.name;
    }
}

TEST(Lab, InverseValues) {
    // Black does not come back as 0. With L = 0 the inverse cubes 16 / 116, which gives 0.0026241,
    // and 255 times that is 0.67, which rounds to 1.
    for (const auto& f : kInv8u) {
        expectKnown(f, P8{{0, 128, 128}}, P8{{1, 1, 1}}, P8{{1, 1, 1}});
        expectKnown(f, P8{{255, 128, 128}}, P8{{255, 255, 255}}, P8{{255, 255, 255}});
    }
    // The same two points in 16u codes: 32640 is the zero of a and b, and L = 65535 is white.
    for (const auto& f : kInv16u8u) {
        expectKnown(f, P16{{0, 32640, 32640}}, P8{{1, 1, 1}}, P8{{1, 1, 1}});
        expectKnown(f, P16{{65535, 32640, 32640}}, P8{{255, 255, 255}}, P8{{255, 255, 255}});
    }
    for (const auto& f : kInv32f) {
        // The unrounded value behind the 1 in the 8u results: 16 / 116 cubed, equal in all three
        // channels because a and b are 0.
        for (const PF& p : {blockOf(f, PF{{0, 0, 0}}), tailOf(f, PF{{0, 0, 0}})})
            for (float v : p.v) EXPECT_NEAR(v, 0.0026241f, 2e-7f) << f.name;
        const PF w = tailOf(f, PF{{100, 0, 0}});
        // White comes back with R slightly above 1, so the float result is not clamped. The
        // deviations differ between R and B, which makes this a check of channel order too.
        const PF want = f.bgrOut ? PF{{0.9999995f, 1, 1.0000008f}} : PF{{1.0000008f, 1, 0.9999995f}};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(w.v[c], want.v[c], 2e-7f) << f.name << " " << c;
        // Exact equality is asked here, unlike in the forward float test, where each form is only
        // held to a tolerance.
        EXPECT_EQ(blockOf(f, PF{{100, 0, 0}}), w) << f.name << ": blocks and tail compute alike";
    }
}

// Every 8u colour through both 8u forward forms: blocks within one code of
// tails, so no tail wraps out of 0..255; the inverse blocks bring each colour
// back within the quantisation of 8u a and b.  The long form runs every
// colour, the short form every 997th.
TEST(Lab, Every8uColourThroughBothForms) {
    // Sampling works as in a plain count from 0 to 2^24 - 1 taken every stride numbers; the short
    // form has 16827 samples and so fits in a single chunk of 32768.
    const int stride = vektest::fullSweeps() ? 1 : 997;
    const int total = (1 << 24) / stride;
    constexpr int kChunk = 1 << 15;
    std::vector<uint8_t> src, blk, one, back;
    int bad = 0;
    for (int first = 0; first < total && bad < 10; first += kChunk) {
        const int n = std::min(kChunk, total - first);
        // The helper fills src and returns m, which the calls below use as the packed pixel count,
        // while only the first n pixels are compared.
        const int m = perctest::packColours(src, first, n, stride, 3);
        blk.resize(src.size()), one.resize(src.size()), back.resize(src.size());
        // The same bytes are viewed in two shapes: m / 8 rows of 8 pixels, all blocks, and then m
        // rows of 1 pixel, all tails. With no gaps between rows, pixel i lies at byte 3 * i in
        // each buffer.
        ASSERT_EQ(vekiRGBToLab_8u_C3R(src.data(), 24, blk.data(), 24, {8, m / 8}), 0);
        ASSERT_EQ(vekiRGBToLab_8u_C3R(src.data(), 3, one.data(), 3, {1, m}), 0);
        // The round trip starts from the block output and again uses rows of 8, so it exercises
        // the inverse block form.
        ASSERT_EQ(vekiLabToRGB_8u_C3R(blk.data(), 24, back.data(), 24, {8, m / 8}), 0);
        for (int i = 0; i < n && bad < 10; ++i) {
            const uint8_t* s = &src[size_t(i) * 3];
            const uint8_t* b = &blk[size_t(i) * 3];
            const uint8_t* o = &one[size_t(i) * 3];
            const uint8_t* r = &back[size_t(i) * 3];
            bool ok = true;
            // A tail code that wrapped, such as 256 stored as 0, would differ from its block by
            // about 255 and fail the one-code limit. The way back is allowed 8 codes per channel,
            // since rounding a and b to whole units loses that much colour.
            for (int k = 0; k < 3; ++k) ok = ok && std::abs(b[k] - o[k]) <= 1 && std::abs(r[k] - s[k]) <= 8;
            // The count rises only on a failure, and both loops stop at ten, so a broken
            // conversion does not flood the log.
            if (!ok && bad++ < 10)
                ADD_FAILURE() << "(" << +s[0] << "," << +s[1] << "," << +s[2] << "): block (" << +b[0] << "," << +b[1]
                              << "," << +b[2] << ") tail (" << +o[0] << "," << +o[1] << "," << +o[2] << ") back ("
                              << +r[0] << "," << +r[1] << "," << +r[2] << ")";
        }
    }
}

// Random pixel of the source type: 8u codes, 16u codes, floats in the
// nominal range of the source model (RGB 0..1.2, Lab L 0..100, a, b +-100).
template <class T>
Px<T> randomIn(uint32_t& state, bool labSource) {
    Px<T> p = perctest::randomPx<T>(state);
    // Integer pixels keep their raw codes, all of which are valid input, so labSource matters for
    // float sources only.
    if constexpr (std::is_floating_point_v<T>) {
        if (labSource) {
            // These maps take -0.5..1.5 to the nominal ranges: -0.5 gives L = 0 and a = -100,
            // while 1.5 gives L = 100 and a = 100.
            p.v[0] = (p.v[0] + 0.5f) * 50.0f;
            p.v[1] = p.v[1] * 100.0f - 50.0f;
            p.v[2] = p.v[2] * 100.0f - 50.0f;
        } else {
            // Negative values are folded to positive ones, and 1.5 becomes 1.2, so some colours
            // exceed 1 and reach the cap on the forward side.
            for (float& v : p.v) v = std::abs(v) * 0.8f;
        }
    }
    return p;
}

template <class S, class D>
void expectLabPlacement(const LabFn<S, D>& f, bool labSource) {
    uint32_t state = 31;
    for (int h = 1; h <= 3; ++h)
        for (int w : vektest::sweepWidths({4, 8, 16, 32, 64}, 70)) {
            std::vector<std::vector<Px<S>>> in(h, std::vector<Px<S>>(w));
            for (auto& row : in)
                for (auto& p : row) p = randomIn<S>(state, labSource);
            const auto out = convert(f, in);
            // Width 70 with a block of 8 gives nb = 64, so columns 0 to 63 are blocks and 64 to 69
            // tails. Widths below one block give nb = 0.
            const int nb = w - w % f.block;
            for (int y = 0; y < h; ++y) {
                // The expected block part comes from converting the first nb pixels as a row of
                // their own, which has no tail. When nb is 0 the list stays empty and is never
                // indexed, because x < nb is then false.
                const auto head = nb > 0 ? convert(f, {std::vector<Px<S>>(in[y].begin(), in[y].begin() + nb)})[0]
                                         : std::vector<Px<D>>{};
                for (int x = 0; x < w; ++x) {
                    // Each tail pixel is expected to equal the result of converting it alone, so
                    // it may not depend on its neighbours, its column or its row.
                    const Px<D> want = x < nb ? head[x] : tailOf(f, in[y][x]);
                    ASSERT_EQ(out[y][x], want) << f.name << " " << w << "x" << h << " (" << x << "," << y << ")";
                }
            }
        }
}

TEST(Lab, EveryPixelTakesItsColumnsForm) {
    for (const auto& f : kFwd32f) expectLabPlacement(f, false);
    for (const auto& f : kFwd8u) expectLabPlacement(f, false);
    for (const auto& f : kFwd8u16u) expectLabPlacement(f, false);
    for (const auto& f : kInv32f) expectLabPlacement(f, true);
    for (const auto& f : kInv8u) expectLabPlacement(f, true);
    for (const auto& f : kInv16u8u) expectLabPlacement(f, true);
}

template <class S, class D>
void expectLabChecks(const LabFn<S, D>& f) {
    // Twelve elements are four pixels of three channels, so the buffers fit the largest region
    // used in the checks, 4 by 2.
    vektest::GuardedImage si(ptrdiff_t(sizeof(S)) * 12, 2, -1, 64, 1), di(ptrdiff_t(sizeof(D)) * 12, 2, -1, 64, 2);
    const S* sp = reinterpret_cast<const S*>(si.data());
    D* dp = reinterpret_cast<D*>(di.data());
    const int ss = si.step(), ds = di.step();
    const std::string n = f.name;
    // The cases with two faults fix the order: a null pointer is reported ahead of a zero width or
    // height. Negative steps do not mask the size error.
    vektest::runChecks({
        {n + ": null pSrc, width 0", vekStatusNullPointer, [&] { return f.fn(nullptr, ss, dp, ds, {0, 2}); }},
        {n + ": null pSrc", vekStatusNullPointer, [&] { return f.fn(nullptr, ss, dp, ds, {4, 2}); }},
        {n + ": null pDst, height 0", vekStatusNullPointer, [&] { return f.fn(sp, ss, nullptr, ds, {4, 0}); }},
        {n + ": width 0, negative steps", vekStatusBadSize, [&] { return f.fn(sp, -ss, dp, -ds, {0, 2}); }},
        {n + ": width -1", vekStatusBadSize, [&] { return f.fn(sp, ss, dp, ds, {-1, 2}); }},
        {n + ": height 0", vekStatusBadSize, [&] { return f.fn(sp, ss, dp, ds, {4, 0}); }},
    });
    EXPECT_EQ(di.untouched(), "") << n << " wrote on a failed check";
}

// Byte steps are added exactly (odd steps put 16u and 32f rows at odd
// addresses), negative steps walk upward, a zero source step repeats row 0,
// and the same-type forms convert in place.
template <class S, class D>
void expectLabSteps(const LabFn<S, D>& f, bool labSource) {
    // Two blocks and three more pixels, 19 or 11 wide, put both forms in each row.
    const int w = 2 * f.block + 3, h = 3;
    uint32_t state = 77;
    std::vector<std::vector<Px<S>>> in(h, std::vector<Px<S>>(w));
    for (auto& row : in)
        for (auto& p : row) p = randomIn<S>(state, labSource);
    // The packed conversion is the reference for all the variants below, so they must match it bit
    // for bit, in the block part as well as the tail.
    const auto want = convert(f, in, 0, 0);
    EXPECT_EQ(convert(f, in, 1, 3), want) << f.name << " odd steps";
    const ptrdiff_t sb = ptrdiff_t(sizeof(S)) * 3 * w, db = ptrdiff_t(sizeof(D)) * 3 * w;
    {
        vektest::GuardedImage src(sb, h, sb + 3, 64, 3), dst(db, h, db + 1, 64, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memcpy(src.row(y) + sizeof(S) * 3 * x, in[y][x].v, sizeof(in[y][x].v));
        // Starting at the last row with both steps negated pairs the same source and destination
        // rows as a forward walk, only in reverse order, so the image in memory must equal the
        // reference unchanged.
        ASSERT_EQ(f.fn(reinterpret_cast<const S*>(src.row(h - 1)), -src.step(), reinterpret_cast<D*>(dst.row(h - 1)),
                       -dst.step(), {w, h}),
                  vekStatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Px<D> got;
                // With an odd step the row may be misaligned for D, so the pixel is copied out as
                // bytes before it is compared.
                std::memcpy(got.v, dst.row(y) + sizeof(D) * 3 * x, sizeof got.v);
                ASSERT_EQ(got, want[y][x]) << f.name << " negative steps (" << x << "," << y << ")";
            }
        // This reuses the destination of the previous call. Rows 1 and 2 held other colours, so
        // they match row 0 only if they were really written again.
        ASSERT_EQ(f.fn(reinterpret_cast<const S*>(src.data()), 0, reinterpret_cast<D*>(dst.data()), dst.step(), {w, h}),
                  vekStatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Px<D> got;
                std::memcpy(got.v, dst.row(y) + sizeof(D) * 3 * x, sizeof got.v);
                ASSERT_EQ(got, want[0][x]) << f.name << " zero source step (" << x << "," << y << ")";
            }
        EXPECT_EQ(dst.untouched(), "") << f.name;
    }
    // In-place use needs source and destination pixels of equal size; with 8u and 16u mixed,
    // writing would overrun source pixels not yet read. Those functions are left out at compile
    // time.
    if constexpr (std::is_same_v<S, D>) {
        vektest::GuardedImage img(sb, h, sb + 1, 64, 5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memcpy(img.row(y) + sizeof(S) * 3 * x, in[y][x].v, sizeof(in[y][x].v));
        // The same pointer and step go in on both sides, so each pixel is written over the one it
        // came from. The expected values come from the earlier run into a separate image.
        ASSERT_EQ(f.fn(reinterpret_cast<const S*>(img.data()), img.step(), reinterpret_cast<D*>(img.data()), img.step(),
                       {w, h}),
                  vekStatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Px<D> got;
                std::memcpy(got.v, img.row(y) + sizeof(D) * 3 * x, sizeof got.v);
                ASSERT_EQ(got, want[y][x]) << f.name << " in place (" << x << "," << y << ")";
            }
    }
}

TEST(Lab, FrameChecksStepsAndInPlace) {
    forEveryFunction([](const auto& f) {
        expectLabChecks(f);
        // Searching backward from position 0 can match only at the start, so this is a prefix
        // test: "LabToRGB_8u_C3R" has a Lab source, while "RGBToLab_8u_C3R" contains Lab further
        // on and does not count.
        expectLabSteps(f, std::string(f.name).rfind("Lab", 0) == 0);
    });
}

}  // namespace
