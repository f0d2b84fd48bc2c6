// RGB to HSV and back: the values of each form, the split of a row into
// block and per-pixel forms, every 8u colour through both forward forms, the
// frame's checks, steps, far rows, in-place use and untouched bytes.
#include <cmath>

#include "perc_support.h"

namespace {

using perctest::Fn;
using perctest::Known;
using perctest::Px;
using P8 = Px<uint8_t>;
using P16 = Px<uint16_t>;

const Fn<uint8_t> kFwd8u[] = {{"RGBToHSV_8u_C3R", vekiRGBToHSV_8u_C3R, 3, 4},
                              {"RGBToHSV_8u_AC4R", vekiRGBToHSV_8u_AC4R, 4, 4}};
// The last number is 1 here and 4 in the other three tables. In line with that, each known 16u
// forward triple below expects the same result from the block and the per-pixel form.
const Fn<uint16_t> kFwd16u[] = {{"RGBToHSV_16u_C3R", vekiRGBToHSV_16u_C3R, 3, 1},
                                {"RGBToHSV_16u_AC4R", vekiRGBToHSV_16u_AC4R, 4, 1}};
const Fn<uint8_t> kInv8u[] = {{"HSVToRGB_8u_C3R", vekiHSVToRGB_8u_C3R, 3, 4},
                              {"HSVToRGB_8u_AC4R", vekiHSVToRGB_8u_AC4R, 4, 4}};
const Fn<uint16_t> kInv16u[] = {{"HSVToRGB_16u_C3R", vekiHSVToRGB_16u_C3R, 3, 4},
                                {"HSVToRGB_16u_AC4R", vekiHSVToRGB_16u_AC4R, 4, 4}};

// The tables differ in element type, so the body must be a generic callable such as a lambda
// taking const auto&; it is instantiated once for the 8u entries and once for the 16u ones.
template <class F>
void forEveryFunction(F body) {
    for (const auto& f : kFwd8u) body(f);
    for (const auto& f : kFwd16u) body(f);
    for (const auto& f : kInv8u) body(f);
    for (const auto& f : kInv16u) body(f);
}

TEST(Hsv, Forward8uValues) {
    // Each row holds the input, the block result and the per-pixel result. For (201, 100, 40) the
    // maximum is 201 and the spread 161, so S = 255 * 161 / 201 = 204.25, giving 204, and H = 60 /
    // 161 * 42.5 = 15.84, giving 16.
    for (const auto& f : kFwd8u)
        perctest::expectKnown<uint8_t>(
            f, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                {{77, 77, 77}, {0, 0, 77}, {0, 0, 77}},
                {{201, 100, 40}, {16, 204, 201}, {16, 204, 201}},
                {{255, 0, 1}, {255, 255, 255}, {255, 255, 255}},
                // The tie 42.5 of pure yellow, with exact reciprocals.
                {{255, 255, 0}, {42, 255, 255}, {42, 255, 255}},
                // The block's fused R branch leaves a residue that the wrap
                // lifts to 255; the per-pixel form's rounded terms cancel.
                {{0, 15, 3}, {94, 255, 15}, {93, 255, 15}},
                {{25, 0, 0}, {255, 255, 25}, {0, 255, 25}},
                {{0, 0, 255}, {170, 255, 255}, {170, 255, 255}}});
}

TEST(Hsv, Forward16uValuesRoundHalfUp) {
    // A sixth of the hue circle is 65535 / 6 = 10922.5 codes. Pure yellow lands exactly on that
    // tie and must go up to 10923, whereas the 8u tie at 42.5 goes down to 42.
    for (const auto& f : kFwd16u)
        perctest::expectKnown<uint16_t>(f, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                            {{4000, 4000, 4000}, {0, 0, 4000}, {0, 0, 4000}},
                                            {{51657, 25700, 10280}, {4070, 52493, 51657}, {4070, 52493, 51657}},
                                            {{65535, 65535, 0}, {10923, 65535, 65535}, {10923, 65535, 65535}},
                                            {{65535, 0, 1}, {65535, 65535, 65535}, {65535, 65535, 65535}},
                                            {{0, 0, 65535}, {43690, 65535, 65535}, {43690, 65535, 65535}}});
}

TEST(Hsv, InverseValues) {
    // H counts sixths of 42.5 codes, so 85 is 2 sixths (green) and 170 is 4 (blue). H = 254 is
    // 5.976 sixths, which leaves B at 255 * (1 - 0.976) = 6, while 255 drops to 0 because full hue
    // is read as red.
    for (const auto& f : kInv8u)
        perctest::expectKnown<uint8_t>(f, {{{0, 255, 255}, {255, 0, 0}, {255, 0, 0}},
                                           {{85, 255, 255}, {0, 255, 0}, {0, 255, 0}},
                                           {{170, 255, 255}, {0, 0, 255}, {0, 0, 255}},
                                           {{254, 255, 255}, {255, 0, 6}, {255, 0, 6}},
                                           {{255, 255, 255}, {255, 0, 0}, {255, 0, 0}},
                                           {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    for (const auto& f : kInv16u)
        perctest::expectKnown<uint16_t>(f, {{{0, 65535, 65535}, {65535, 0, 0}, {65535, 0, 0}},
                                            {{65535, 65535, 65535}, {65535, 0, 0}, {65535, 0, 0}},
                                            {{43690, 65535, 65535}, {0, 0, 65535}, {0, 0, 65535}}});
    // S = 0 gives (V, V, V) whatever H, before H is looked at.
    for (int h : {0, 1, 100, 254, 255}) {
        for (const auto& f : kInv8u) {
            const P8 in{{uint8_t(h), 0, 200}}, want{{200, 200, 200}};
            EXPECT_EQ(perctest::blockForm(f, in), want) << f.name << " H=" << h;
            EXPECT_EQ(perctest::tailForm(f, in), want) << f.name << " H=" << h;
        }
        // Multiplying by 257 spreads the 8u hues over the 16u range: 255 * 257 = 65535, so full
        // hue is among the values tried here too.
        for (const auto& f : kInv16u) {
            const P16 in{{uint16_t(h * 257), 0, 40000}}, want{{40000, 40000, 40000}};
            EXPECT_EQ(perctest::blockForm(f, in), want) << f.name << " H=" << h * 257;
            EXPECT_EQ(perctest::tailForm(f, in), want) << f.name << " H=" << h * 257;
        }
    }
}

// H = full is read as 0 by both inverse forms.
TEST(Hsv, FullHueReadsAsZero) {
    // The fixed seed makes the 500 pairs the same on each run. Both draws advance the one state,
    // so adding or removing a draw changes all later pixels.
    uint32_t state = 8;
    for (int n = 0; n < 500; ++n) {
        P8 p = perctest::randomPx<uint8_t>(state);
        P16 q = perctest::randomPx<uint16_t>(state);
        for (const auto& f : kInv8u) {
            // Only H is replaced; S and V stay random. Each form is compared with itself, so a
            // difference in rounding between the block and per-pixel forms cannot fail this test.
            P8 a = p, b = p;
            a.v[0] = 0;
            b.v[0] = 255;
            EXPECT_EQ(perctest::blockForm(f, a), perctest::blockForm(f, b)) << f.name << " " << perctest::str(p);
            EXPECT_EQ(perctest::tailForm(f, a), perctest::tailForm(f, b)) << f.name << " " << perctest::str(p);
        }
        for (const auto& f : kInv16u) {
            P16 a = q, b = q;
            a.v[0] = 0;
            b.v[0] = 65535;
            EXPECT_EQ(perctest::blockForm(f, a), perctest::blockForm(f, b)) << f.name << " " << perctest::str(q);
        }
    }
}

// Every 8u colour through both forward forms: S and V equal, H within one
// code on its circle (255 sits next to 0), and both within one code of the
// textbook value rounded to nearest.  The long form runs every colour; the
// short form every 997th.
TEST(Hsv, Every8uColourThroughBothForwardForms) {
    // 997 is odd, so in the short form the low byte, which becomes R, still takes all 256 values
    // within any 256 consecutive samples. The division rounds down to 16827 samples, which keeps
    // the largest colour number below 2^24.
    const int stride = vektest::fullSweeps() ? 1 : 997;
    const int total = (1 << 24) / stride;
    constexpr int kChunk = 1 << 16;
    // Each colour gets a row of its own of four RGB pixels, 12 bytes, so that one call can run a
    // whole chunk as an image n rows high.
    std::vector<uint8_t> src(size_t(kChunk) * 4 * 3), blk(src.size()), one(src.size());
    // Distance on a circle of 256 codes: for 255 and 0 the two differences are 255 and 1, and the
    // smaller counts. Adding 256 first keeps the dividend positive, since % in C++ takes the sign
    // of its left operand.
    auto circle = [](int a, int b) { return std::min((a - b + 256) % 256, (b - a + 256) % 256); };
    int bad = 0;
    for (int first = 0; first < total && bad < 10; first += kChunk) {
        const int n = std::min(kChunk, total - first);
        for (int i = 0; i < n; ++i) {
            // R comes from the lowest byte, then G, then B: colour number 997 is 0x3E5, which
            // gives (229, 3, 0).
            const uint32_t c = uint32_t(first + i) * uint32_t(stride);
            for (int r = 0; r < 4; ++r)  // four copies: one block of 4
                for (int k = 0; k < 3; ++k) src[(size_t(i) * 4 + r) * 3 + k] = uint8_t(c >> (8 * k));
        }
        ASSERT_EQ(vekiRGBToHSV_8u_C3R(src.data(), 12, blk.data(), 12, {4, n}), vekStatusOk);  // all in blocks
        // Width 1 with the same 12-byte step converts only the first pixel of each row. The other
        // three in this buffer are not written, so the comparison below must read at offset i * 12
        // alone.
        ASSERT_EQ(vekiRGBToHSV_8u_C3R(src.data(), 12, one.data(), 12, {1, n}), vekStatusOk);  // all per pixel
        for (int i = 0; i < n && bad < 10; ++i) {
            const uint8_t* s = &src[size_t(i) * 12];
            const uint8_t* b = &blk[size_t(i) * 12];
            const uint8_t* o = &one[size_t(i) * 12];
            const int r = s[0], g = s[1], bl = s[2];
            const int mx = std::max({r, g, bl}), mn = std::min({r, g, bl}), d = mx - mn;
            double h = 0;
            // Grays have no spread, so they keep H = 0 and the division by d is skipped.
            if (d > 0) {
                h = mx == r ? double(g - bl) / d : mx == g ? 2 + double(bl - r) / d : 4 + double(r - g) / d;
                // Only the R branch can go negative, when G is below B. Adding 6 moves it to the
                // top of the circle: (255, 0, 1) gives -0.0039, then 5.9961, and H = 254.83, which
                // rounds to 255.
                if (h < 0) h += 6;
            }
            const int hText = int(std::nearbyint(h * 42.5)) % 256;
            const int sText = mx == 0 ? 0 : int(std::nearbyint(255.0 * d / mx));
            // S and V must match exactly between the forms and V must be the maximum itself; the
            // one-code allowance applies to H and to S against the textbook. Pure (25, 0, 0)
            // passes with H 255 in blocks and 0 per pixel because the distance is circular.
            const bool ok = b[1] == o[1] && b[2] == o[2] && b[2] == mx && circle(b[0], o[0]) <= 1 &&
                            circle(b[0], hText) <= 1 && circle(o[0], hText) <= 1 && std::abs(b[1] - sText) <= 1;
            if (!ok) {
                ++bad;
                // The unary plus promotes the bytes to int, as a uint8_t would otherwise be
                // streamed as a character.
                ADD_FAILURE() << "(" << r << "," << g << "," << bl << ") block (" << +b[0] << "," << +b[1] << ","
                              << +b[2] << ") pixel (" << +o[0] << "," << +o[1] << "," << +o[2] << ") textbook H "
                              << hText << " S " << sText;
            }
        }
    }
}

TEST(Hsv, EveryPixelTakesItsColumnsForm) {
    const std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32, 64}, 70);
    // (0, 15, 3) and (25, 0, 0) give different hues in the two forms, so a pixel sent through the
    // wrong form at some column changes the result instead of passing unnoticed.
    const std::vector<P8> fwd8 = {{{255, 255, 0}}, {{0, 15, 3}}, {{25, 0, 0}}, {{0, 0, 0}}, {{9, 9, 9}}, {{255, 0, 1}}};
    // 16u: each branch and its ties (B before G before R), gray, black and
    // the wrap, at every lane of a vector.
    const std::vector<P16> fwd16 = {{{65535, 65535, 0}}, {{0, 0, 0}},          {{65535, 0, 1}},
                                    {{51657, 25700, 10280}}, {{0, 65535, 65535}}, {{65535, 0, 65535}},
                                    {{4000, 4000, 4000}}, {{1, 0, 0}},          {{65535, 65535, 65535}},
                                    {{3, 1, 2}}};
    const std::vector<P8> inv8 = {{{254, 255, 255}}, {{255, 255, 255}}, {{0, 0, 7}}, {{128, 1, 255}}};
    const std::vector<P16> inv16 = {{{65535, 65535, 65535}}, {{1, 0, 9}}, {{32768, 65535, 1}}};
    for (const auto& f : kFwd8u) perctest::expectPlacement(f, fwd8, widths);
    for (const auto& f : kFwd16u) perctest::expectPlacement(f, fwd16, vektest::sweepWidths({4, 8, 16, 32}, 70));
    for (const auto& f : kInv8u) perctest::expectPlacement(f, inv8, widths);
    for (const auto& f : kInv16u) perctest::expectPlacement(f, inv16, widths);
}

TEST(Hsv, FrameChecksInOrder) {
    forEveryFunction([](const auto& f) { perctest::expectFrameChecks(f); });
}

TEST(Hsv, StepsAndInPlace) {
    forEveryFunction([](const auto& f) { perctest::expectSteps(f); });
}

TEST(Hsv, RowsNearly2GiBApart) {
    // One function from each table, with three-channel and four-channel layouts both represented.
    perctest::expectFarRows(kFwd8u[1], 3);
    perctest::expectFarRows(kInv8u[0], 3);
    perctest::expectFarRows(kFwd16u[0], 4);
    perctest::expectFarRows(kInv16u[1], 4);
}

}  // namespace
