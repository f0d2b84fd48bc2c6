// RGB <-> analog YUV, full resolution.
//
// Each function is described once in a table (layouts, block size, the form of
// its block columns and of its remaining columns, the call); every test then
// runs over the table.  The reference forms below are written from the
// definitions with explicit floor divisions, and are themselves pinned to the
// known colour values.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

// ---- Reference forms ------------------------------------------------------------

int fdiv(int64_t a, int64_t d) {  // floor(a / d), d > 0
    // C++ division truncates towards zero, so a negative quotient with a remainder is one too
    // high: -1 / 2 gives 0, while the floor is -1. The reference forms rely on this, because
    // negative chroma products must round downwards just as positive ones do.
    int64_t q = a / d;
    if ((a % d) != 0 && a < 0) --q;
    return static_cast<int>(q);
}
int clamp8(int v) { return std::clamp(v, 0, 255); }

// One pixel in either colour space: R, G, B or Y, U, V in that order. The fields are int rather
// than bytes so that an out-of-range reference result shows up as a mismatch instead of wrapping
// around.
struct Px {
    int a, b, c;
    bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Px& p) { return o << p.a << "," << p.b << "," << p.c; }

// The order carries meaning: formName() indexes its table by the enumerator's value, and
// isForward() treats everything up to FwdBlockLumaDiff as RGB to YUV. A new form needs its name at
// the same position and its place in the right half.
enum Form {
    // RGB -> YUV
    FwdRounded,
    FwdTruncatedLuma,
    FwdDirect,
    FwdBlockProducts,
    FwdBlockLumaDiff,
    // YUV -> RGB
    InvRoundedRB,
    InvRounded,
    InvTruncated,
    InvBlockQ13,
    InvBlockQ12Double,
    InvBlockEightfold,
};
// The strings stand in the order of the enumerators; there is no bounds check, so both lists must
// grow together.
const char* formName(Form f) {
    static const char* const names[] = {"fwd rounded",  "fwd truncated luma", "fwd direct",      "fwd block products",
                                        "fwd block luma difference", "inv rounded R,B", "inv rounded",
                                        "inv truncated", "inv block Q13",      "inv block Q12 on 2Y",
                                        "inv block on 8Y"};
    return names[f];
}

// Luma is formed at a scale of 65536 and chroma is taken from the colour differences B-Y and R-Y.
// `bias` decides how a difference is rounded: 32768 sends an exact half up, 32767 sends it down.
// `roundLuma` affects the returned Y only.
Px fwdQ16(int r, int g, int b, int bias, bool roundLuma) {
    // The weights add up to exactly 65536, so a gray input gives its own value as Y and both
    // differences are zero before rounding.
    const int64_t s = 19595 * r + 38470 * g + 7471 * b;
    // Pure green gives 38470 * 255 / 65536 = 149.69, hence 150 when rounded and 149 when
    // truncated.
    const int y = roundLuma ? fdiv(s + 32768, 65536) : fdiv(s, 65536);
    // The difference uses the unrounded sum `s`, not the finished `y`, so luma rounding does not
    // leak into chroma. It is brought to an integer before the second weight is applied, which
    // makes two floors in a row.
    const int u = fdiv(int64_t(fdiv(65536 * b - s + bias, 65536)) * 32244, 65536) + 128;
    const int v = fdiv(int64_t(fdiv(65536 * r - s + bias, 65536)) * 57475, 65536) + 128;
    // U needs no clamp: its extremes are 16 for yellow and 239 for blue. V does need one, since
    // pure red reaches 284 and cyan reaches -29.
    return {y, u, clamp8(v)};
}

// Computes the expected pixel for one form. The first switch handles the RGB inputs and returns;
// any other form drops through to the second switch, which reads the same three arguments as Y, U,
// V.
Px reference(Form f, int p0, int p1, int p2) {
    switch (f) {
    case FwdRounded: return fwdQ16(p0, p1, p2, 32768, true);
    case FwdTruncatedLuma: return fwdQ16(p0, p1, p2, 32767, false);
    case FwdDirect: {
        const int r = p0, g = p1, b = p2;
        // The green weight is 38469 here, so the luma weights add up to 65535. White therefore
        // gives 254.99, which floors to 254 rather than 255.
        return {fdiv(19595 * r + 38469 * g + 7471 * b, 65536), fdiv(-4816 * r - 9469 * g + 14286 * b, 32768) + 128,
                clamp8(fdiv(20152 * r - 16875 * g - 3276 * b, 32768) + 128)};
    }
    // Every product is floored on its own before the sum, and the sum is floored again, so small
    // losses add up. For white, U is -2399 - 4717 + 7115 = -1, and floor(-1 / 64) is -1, giving
    // 127 instead of 128.
    case FwdBlockProducts: {
        const int r = p0, g = p1, b = p2;
        const int y = fdiv(fdiv(19595 * r, 256) + fdiv(38469 * g, 256) + fdiv(7471 * b, 256), 256);
        const int u = fdiv(fdiv(-4816 * r, 512) + fdiv(-9469 * g, 512) + fdiv(14286 * b, 512), 64) + 128;
        const int v = fdiv(fdiv(20152 * r, 512) + fdiv(-16875 * g, 512) + fdiv(-3276 * b, 512), 64) + 128;
        return {y, clamp8(u), clamp8(v)};
    }
    case FwdBlockLumaDiff: {
        const int r = p0, g = p1, b = p2;
        // These weights are doubled relative to a scale of 16384, so `s` is about twice the luma.
        // White gives 152 + 299 + 58 = 509, and (509 + 1) / 2 is 255.
        const int s = fdiv(9798 * r, 16384) + fdiv(19235 * g, 16384) + fdiv(3736 * b, 16384);
        // The differences are doubled too, to match `s`, and the extra -1 shifts them down. For
        // black this leaves -1, whose scaled floor is -1, so U and V become 127. For white 510 -
        // 509 - 1 is 0 and they stay at 128.
        return {fdiv(s + 1, 2), clamp8(fdiv((2 * b - s - 1) * 16121, 65536) + 128),
                clamp8(fdiv((2 * r - s - 1) * 28737, 65536) + 128)};
    }
    default: break;
    }
    // Chroma is stored around 128; removing the offset first makes a gray pixel's chroma terms
    // vanish in all the forms below.
    const int64_t y = p0, u = p1 - 128, v = p2 - 128;
    switch (f) {
    case InvRoundedRB:
    case InvRounded: {
        // The two forms share R and B and differ in whether green gets the rounding half. For Y,
        // U, V = 149, 54, 0 green is 252.52, which becomes 252 without it and 253 with it.
        const int g = f == InvRounded ? 32768 : 0;
        return {clamp8(fdiv(65536 * y + 74711 * v + 32768, 65536)), clamp8(fdiv(65536 * y - 25821 * u - 38076 * v + g, 65536)),
                clamp8(fdiv(65536 * y + 133169 * u + 32768, 65536))};
    }
    // Each chroma weight is one unit smaller than in the rounded forms and no half is added. Blue
    // of 29, 239, 102 comes to 254.55 and so ends at 254, where the rounded forms give 255.
    case InvTruncated:
        return {clamp8(fdiv(65536 * y + 74710 * v, 65536)), clamp8(fdiv(65536 * y - 25820 * u - 38075 * v, 65536)),
                clamp8(fdiv(65536 * y + 133168 * u, 65536))};
    // Green floors its two chroma products separately. For 76, 90, 255 they are 14.97 and -73.79,
    // which become 14 and -74, so green is 16; a single floor of the whole sum would give 17.
    case InvBlockQ13:
        return {clamp8(int(y) + fdiv(9339 * v, 8192)), clamp8(int(y) + fdiv(-3228 * u, 8192) + fdiv(-4760 * v, 8192)),
                clamp8(int(y) + fdiv(16646 * u, 8192))};
    // Works on twice the luma, which keeps half-unit precision in the products until the final
    // halving. For 76, 90, 255 green is (152 + 29 - 148) / 2 = 16.5, floored to 16.
    case InvBlockQ12Double:
        return {clamp8(fdiv(2 * y + fdiv(9338 * v, 4096), 2)),
                clamp8(fdiv(2 * y + fdiv(-3227 * u, 4096) + fdiv(-4759 * v, 4096), 2)),
                clamp8(fdiv(2 * y + fdiv(16645 * u, 4096), 2))};
    // Works on eight times the luma, and the added 4 is half of the final divisor, so the last
    // step rounds. Green subtracts its floored products instead of adding floored negative ones,
    // which pushes the result up: 29, 239, 102 gives (232 + 121 - 349 + 4) / 8 = 1, where the
    // other forms give 0.
    case InvBlockEightfold:
        return {clamp8(fdiv(8 * y + fdiv(4669 * v, 512) + 4, 8)),
                clamp8(fdiv(8 * y - fdiv(2380 * v, 512) - fdiv(1614 * u, 512) + 4, 8)),
                clamp8(fdiv(8 * y + fdiv(8323 * u, 512) + 4, 8))};
    default: break;
    }
    // Reached only for a value outside the enumeration; the test is marked as failed and a zero
    // pixel is returned so that the caller can go on.
    ADD_FAILURE() << "no such form";
    return {};
}

// ---- The functions under test ------------------------------------------------------

enum class Layout { C3, AC4, C4, P3, P4 };
int planesOf(Layout l) { return l == Layout::P3 ? 3 : l == Layout::P4 ? 4 : 1; }
// Counts bytes within one plane, so the planar layouts yield 1 whatever their number of planes.
int bytesPerPixel(Layout l) { return l == Layout::C3 ? 3 : (l == Layout::AC4 || l == Layout::C4) ? 4 : 1; }

using Call = std::function<int(const uint8_t* const* src, int srcStep, uint8_t* const* dst, int dstStep,
                               vekiRoiSize roi, uint8_t alpha)>;

// A packed operand is passed as element 0 of its pointer array (or null).
template <class T>
T* first(T* const* p) {
    // A null array turns into a null image pointer here, which lets the argument checks pass "no
    // operand" in the same way to packed and planar functions.
    return p ? p[0] : nullptr;
}

// One table row. `call` hides the differences between the signatures, so a test can drive any
// function with pointer arrays, one step per operand and an alpha value that most entries ignore.
struct Fn {
    const char* name;
    Layout src, dst;
    int block;  // the first block*floor(w/block) pixels take blockForm; 0: none
    Form blockForm, tailForm;
    Call call;
};

// Built once on first use and shared by the tests that loop over it. Entries with block 0 have no
// block columns, so their tail form covers the full width and the block form merely repeats it.
const std::vector<Fn>& functions() {
    static const std::vector<Fn> fns = {
        {"vekiRGBToYUV_8u_C3R", Layout::C3, Layout::C3, 16, FwdBlockProducts, FwdTruncatedLuma,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiRGBToYUV_8u_C3R(first(s), ss, first(d), ds, r); }},
        {"vekiRGBToYUV_8u_AC4R", Layout::AC4, Layout::AC4, 0, FwdRounded, FwdRounded,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiRGBToYUV_8u_AC4R(first(s), ss, first(d), ds, r); }},
        {"vekiRGBToYUV_8u_C3P3R", Layout::C3, Layout::P3, 8, FwdBlockProducts, FwdTruncatedLuma,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiRGBToYUV_8u_C3P3R(first(s), ss, d, ds, r); }},
        {"vekiRGBToYUV_8u_P3R", Layout::P3, Layout::P3, 16, FwdBlockProducts, FwdDirect,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiRGBToYUV_8u_P3R(s, ss, d, ds, r); }},
        {"vekiRGBToYUV_8u_AC4P4R", Layout::AC4, Layout::P4, 8, FwdBlockLumaDiff, FwdRounded,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiRGBToYUV_8u_AC4P4R(first(s), ss, d, ds, r); }},
        {"vekiYUVToRGB_8u_C3R", Layout::C3, Layout::C3, 8, InvBlockQ13, InvRoundedRB,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiYUVToRGB_8u_C3R(first(s), ss, first(d), ds, r); }},
        {"vekiYUVToRGB_8u_AC4R", Layout::AC4, Layout::AC4, 0, InvRoundedRB, InvRoundedRB,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiYUVToRGB_8u_AC4R(first(s), ss, first(d), ds, r); }},
        {"vekiYUVToRGB_8u_C3C4R", Layout::C3, Layout::C4, 8, InvBlockEightfold, InvRounded,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t a) {
             // The one entry that forwards `a`; its value is expected in the fourth byte of every
             // destination pixel.
             return vekiYUVToRGB_8u_C3C4R(first(s), ss, first(d), ds, r, a);
         }},
        {"vekiYUVToRGB_8u_P3C3R", Layout::P3, Layout::C3, 16, InvBlockQ12Double, InvTruncated,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiYUVToRGB_8u_P3C3R(s, ss, first(d), ds, r); }},
        {"vekiYUVToRGB_8u_P3R", Layout::P3, Layout::P3, 0, InvTruncated, InvTruncated,
         [](auto s, int ss, auto d, int ds, vekiRoiSize r, uint8_t) { return vekiYUVToRGB_8u_P3R(s, ss, d, ds, r); }},
    };
    return fns;
}

// Looking at the tail form is enough, because both forms of an entry convert in the same
// direction. The comparison depends on the enumerator order.
bool isForward(const Fn& f) { return f.tailForm <= FwdBlockLumaDiff; }

// Pixels at which each form's result changes when any one of its weights or
// rounding terms is off by one (found by search over the forms); random data
// rarely lands on these boundaries.
const std::vector<Px> kBoundaryRgb = {{184, 242, 188}, {162, 228, 116}, {184, 132, 0}, {239, 56, 212}, {15, 198, 42}, {135, 33, 169}, {164, 131, 62}, {39, 85, 39}, {8, 117, 245}, {137, 252, 110}, {185, 75, 174}, {230, 186, 171}, {250, 250, 180}, {134, 161, 105}, {167, 7, 81}, {161, 30, 11}, {249, 44, 59}, {221, 233, 151}, {104, 121, 191}, {197, 243, 200}, {120, 130, 145}, {103, 169, 183}, {94, 246, 241}, {47, 119, 216}, {199, 236, 245}, {204, 68, 5}, {75, 57, 193}, {18, 5, 254}, {53, 199, 255}, {75, 213, 185}};
const std::vector<Px> kBoundaryYuv = {{74, 154, 153}, {137, 252, 173}, {97, 22, 193}, {54, 92, 192}, {50, 128, 128}, {16, 109, 134}, {44, 175, 171}, {218, 40, 161}, {180, 87, 241}, {13, 77, 18}, {217, 155, 151}, {106, 41, 78}, {119, 227, 12}, {124, 50, 202}, {114, 222, 233}, {253, 34, 226}, {1, 253, 163}, {203, 5, 35}, {66, 15, 34}, {245, 204, 233}, {161, 15, 196}, {209, 65, 115}, {246, 55, 244}, {31, 193, 85}, {112, 108, 31}, {252, 19, 126}};

// Integer division comes first and cuts the width down to whole blocks. With block 16 and w = 37,
// columns 0 to 31 take the block form and 32 to 36 the tail form; with w = 15 the limit is 0 and
// the whole row is tail.
Form formAt(const Fn& f, int x, int w) {
    return f.block > 0 && x < w / f.block * f.block ? f.blockForm : f.tailForm;
}

// One operand: a packed image or a set of planes of equal size (one shared step).
struct Operand {
    Layout layout;
    std::vector<vektest::GuardedImage> planes;
    std::vector<uint8_t*> ptrs;

    Operand(Layout l, int w, int h, uint32_t seed) : layout(l) {
        for (int p = 0; p < planesOf(l); ++p) planes.emplace_back(ptrdiff_t(w) * bytesPerPixel(l), h, -1, 64, seed + p);
        // Pointers are collected in a second loop, once all planes are in place, because a growing
        // vector may relocate its elements.
        for (auto& p : planes) ptrs.push_back(p.data());
    }
    void randomize(uint32_t seed) {
        for (size_t p = 0; p < planes.size(); ++p) planes[p].randomize(seed + uint32_t(p));
    }
    // Plane 0 speaks for all planes, which are built with the same width and height; the functions
    // take a single step per operand.
    int step() const { return planes[0].step(); }
    // Row y gets the boundary pixels, cycling, starting at entry `shift`.
    void setRow(int y, int w, const std::vector<Px>& px, size_t shift) {
        // Only the three colour channels are written. A fourth channel keeps its seeded contents,
        // so alpha handling is still tested against varied data.
        for (int x = 0; x < w; ++x) {
            const Px& p = px[(x + shift) % px.size()];
            at(y, x, 0) = uint8_t(p.a);
            at(y, x, 1) = uint8_t(p.b);
            at(y, x, 2) = uint8_t(p.c);
        }
    }
    // Pointers to row y of every plane.
    std::vector<uint8_t*> rowPtrs(int y) {
        std::vector<uint8_t*> r;
        for (auto& p : planes) r.push_back(p.row(y));
        return r;
    }
    // `x` counts pixels, not bytes. For planar layouts the channel picks the plane, for packed
    // ones the byte within the pixel; channel 3 is valid only for the four-channel layouts.
    uint8_t& at(int y, int x, int ch) {
        if (planesOf(layout) > 1) return planes[ch].row(y)[x];
        return planes[0].row(y)[x * bytesPerPixel(layout) + ch];
    }
    // Empty when nothing outside the region (and no AC4 alpha byte) changed.
    std::string untouched() const {
        // The reports of all planes are joined, so damage to any one of them makes the result
        // non-empty. C4 gets the plain check, since its fourth byte is meant to be written.
        std::string r;
        for (const auto& p : planes) r += layout == Layout::AC4 ? p.untouchedEvery(3, 4) : p.untouched();
        return r;
    }
};

// Expects dst row y to be the conversion of src row srcRow(y), pixel by pixel
// by the form of its column, and every byte outside the regions unchanged.
void expectConverted(const Fn& f, Operand& src, Operand& dst, int w, int dstRows, const std::function<int(int)>& srcRow,
                     uint8_t alpha, const std::string& ctx) {
    // Stops the comparison after about three mismatches; otherwise one wrong form would report
    // nearly every pixel of the sweep.
    int failures = 0;
    for (int y = 0; y < dstRows && failures < 3; ++y) {
        const int sy = srcRow(y);
        for (int x = 0; x < w && failures < 3; ++x) {
            const Form form = formAt(f, x, w);
            const Px want = reference(form, src.at(sy, x, 0), src.at(sy, x, 1), src.at(sy, x, 2));
            const Px got{dst.at(y, x, 0), dst.at(y, x, 1), dst.at(y, x, 2)};
            if (got != want) {
                ++failures;
                ADD_FAILURE() << f.name << " " << ctx << " w=" << w << " row " << y << " col " << x << " in "
                              << Px{src.at(sy, x, 0), src.at(sy, x, 1), src.at(sy, x, 2)} << " (" << formName(form)
                              << "): got " << got << " want " << want;
            }
            // The planar alpha is a copy of the source's fourth channel, whereas C4 below is
            // filled with the constant passed to the call.
            if (f.dst == Layout::P4 && dst.at(y, x, 3) != src.at(sy, x, 3)) {
                ++failures;
                ADD_FAILURE() << f.name << " " << ctx << " w=" << w << " alpha plane col " << x;
            }
            if (f.dst == Layout::C4 && dst.at(y, x, 3) != alpha) {
                ++failures;
                ADD_FAILURE() << f.name << " " << ctx << " w=" << w << " alpha byte col " << x;
            }
        }
    }
    EXPECT_EQ(dst.untouched(), "") << f.name << " " << ctx << " w=" << w << ": destination";
    EXPECT_EQ(src.untouched(), "") << f.name << " " << ctx << " w=" << w << ": source";
}

// Passes the operands from their first row with their own positive steps and hands back the
// status, which the caller must check.
int callOn(const Fn& f, Operand& src, Operand& dst, int w, int h, uint8_t alpha) {
    std::vector<const uint8_t*> s(src.ptrs.begin(), src.ptrs.end());
    return f.call(s.data(), src.step(), dst.ptrs.data(), dst.step(), {w, h}, alpha);
}

// ---- Tests ----------------------------------------------------------------------------

// The reference forms reproduce the known colour values of every form.
TEST(YuvForms, KnownColours) {
    struct Row {
        Px in;
        Form form;
        Px want;
    };
    std::vector<Row> rows;
    // Adds one row per form, so forms that agree on a colour share one expectation and those that
    // differ get their own line.
    const auto all = [&](Px in, std::initializer_list<Form> forms, Px want) {
        for (Form f : forms) rows.push_back({in, f, want});
    };
    const auto fwd = {FwdRounded, FwdTruncatedLuma, FwdDirect, FwdBlockProducts, FwdBlockLumaDiff};
    // white
    all({255, 255, 255}, {FwdRounded, FwdTruncatedLuma, FwdBlockLumaDiff}, {255, 128, 128});
    // Both forms with luma weights adding up to 65535 lose white's last unit.
    all({255, 255, 255}, {FwdDirect}, {254, 128, 128});
    all({255, 255, 255}, {FwdBlockProducts}, {254, 127, 127});
    // black
    all({0, 0, 0}, {FwdRounded, FwdTruncatedLuma, FwdDirect, FwdBlockProducts}, {0, 128, 128});
    all({0, 0, 0}, {FwdBlockLumaDiff}, {0, 127, 127});
    // red: V saturated from above
    all({255, 0, 0}, fwd, {76, 90, 255});
    // green: V saturated from below
    all({0, 255, 0}, {FwdRounded, FwdBlockLumaDiff}, {150, 54, 0});
    // Green's luma is 149.69, so the truncating forms stop at 149.
    all({0, 255, 0}, {FwdTruncatedLuma, FwdDirect, FwdBlockProducts}, {149, 54, 0});
    // blue
    all({0, 0, 255}, {FwdRounded, FwdTruncatedLuma, FwdDirect, FwdBlockProducts}, {29, 239, 102});
    // Here `s` is 58, and (510 - 58 - 1) * 16121 / 65536 = 110.94 floors to 110, one below the 111
    // that the other forms reach.
    all({0, 0, 255}, {FwdBlockLumaDiff}, {29, 238, 102});
    // mid gray
    all({128, 128, 128}, {FwdRounded, FwdTruncatedLuma, FwdBlockLumaDiff}, {128, 128, 128});
    all({128, 128, 128}, {FwdDirect}, {127, 128, 128});
    // Only U drops: its products are -1204, -2368 and 3571, which sum to -1. Those of V are 5038,
    // -4219 and -819, which cancel exactly.
    all({128, 128, 128}, {FwdBlockProducts}, {127, 127, 128});
    // back to RGB
    const auto inv = {InvRoundedRB, InvRounded, InvTruncated, InvBlockQ13, InvBlockQ12Double, InvBlockEightfold};
    // With neutral chroma every product is zero, so all inverse forms must return Y unchanged over
    // the full range; a wrong rounding term would break this.
    for (int y = 0; y < 256; ++y) all({y, 128, 128}, inv, {y, y, y});
    all({76, 90, 255}, {InvRoundedRB, InvRounded, InvBlockEightfold}, {221, 17, 0});
    all({76, 90, 255}, {InvTruncated}, {220, 17, 0});
    all({76, 90, 255}, {InvBlockQ13, InvBlockQ12Double}, {220, 16, 0});
    all({29, 239, 102}, {InvRoundedRB, InvRounded}, {0, 0, 255});
    all({29, 239, 102}, {InvTruncated, InvBlockQ13, InvBlockQ12Double}, {0, 0, 254});
    all({29, 239, 102}, {InvBlockEightfold}, {0, 1, 255});
    all({149, 54, 0}, {InvRoundedRB, InvTruncated, InvBlockQ13, InvBlockQ12Double}, {3, 252, 0});
    all({149, 54, 0}, {InvRounded, InvBlockEightfold}, {3, 253, 0});

    for (const auto& r : rows)
        EXPECT_EQ(reference(r.form, r.in.a, r.in.b, r.in.c), r.want) << formName(r.form) << " of " << r.in;
}

// Through every function: a uniform row of a known colour at the block width
// gives the block form's value, at one pixel less the remaining form's value.
TEST(YuvFunctions, UniformRowsTakeTheFormOfTheirWidth) {
    const Px fwdColours[] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
    const Px invColours[] = {{76, 90, 255}, {29, 239, 102}, {149, 54, 0}, {200, 128, 128}};
    for (const Fn& f : functions()) {
        const bool forward = isForward(f);
        // Vectors are built on both sides because the two arrays differ in length and hence in
        // type.
        std::vector<Px> colours = forward ? std::vector<Px>(std::begin(fwdColours), std::end(fwdColours))
                                          : std::vector<Px>(std::begin(invColours), std::end(invColours));
        std::vector<int> widths = {1};
        // One pixel below the block there is no full block at all; at one and two blocks there is
        // no tail. Each row is thus converted by a single form.
        if (f.block > 0) widths = {f.block - 1, f.block, 2 * f.block};
        for (const Px& c : colours) {
            for (int w : widths) {
                Operand src(f.src, w, 2, 11), dst(f.dst, w, 2, 12);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x) {
                        src.at(y, x, 0) = uint8_t(c.a);
                        src.at(y, x, 1) = uint8_t(c.b);
                        src.at(y, x, 2) = uint8_t(c.c);
                    }
                ASSERT_EQ(callOn(f, src, dst, w, 2, 0x5A), 0) << f.name;
                // Column 0 can stand for the whole row, as none of the chosen widths mixes the two
                // forms.
                const Form form = formAt(f, 0, w);
                const Px want = reference(form, c.a, c.b, c.c);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ((Px{dst.at(y, x, 0), dst.at(y, x, 1), dst.at(y, x, 2)}), want)
                            << f.name << " w=" << w << " " << c << " (" << formName(form) << ")";
            }
        }
    }
}

// The documented examples, stated directly.
TEST(YuvFunctions, WhiteAndBlueRowsAtTheBlockEdge) {
    struct Case {
        int w;
        Px want;
    };
    // Calls the function directly, without the table, so a mistake in a table entry cannot hide a
    // wrong result. Adding the sixteenth white pixel changes all the others too, from 255, 128,
    // 128 to 254, 127, 127.
    for (Case c : {Case{16, {254, 127, 127}}, Case{15, {255, 128, 128}}}) {
        std::vector<uint8_t> src(3 * c.w, 255), dst(3 * c.w, 0);
        ASSERT_EQ(vekiRGBToYUV_8u_C3R(src.data(), 3 * c.w, dst.data(), 3 * c.w, {c.w, 1}), 0);
        for (int x = 0; x < c.w; ++x) EXPECT_EQ((Px{dst[3 * x], dst[3 * x + 1], dst[3 * x + 2]}), c.want) << c.w;
    }
    // Blue is 29 + 225.55. The block form floors the product and gives 254, the tail form rounds
    // and gives 255.
    for (Case c : {Case{8, {0, 0, 254}}, Case{7, {0, 0, 255}}}) {
        std::vector<uint8_t> src, dst(3 * c.w, 0);
        for (int x = 0; x < c.w; ++x) src.insert(src.end(), {29, 239, 102});
        ASSERT_EQ(vekiYUVToRGB_8u_C3R(src.data(), 3 * c.w, dst.data(), 3 * c.w, {c.w, 1}), 0);
        for (int x = 0; x < c.w; ++x) EXPECT_EQ((Px{dst[3 * x], dst[3 * x + 1], dst[3 * x + 2]}), c.want) << c.w;
    }
}

// Boundary pixels and random data over widths 1..70, around 8, 16 and their
// multiples, and across the 16- and 32-pixel vector chunks: every pixel equals
// the form of its column; canaries, AC4 alpha and the source stay intact.
TEST(YuvFunctions, WidthSweepMatchesTheFormOfEveryColumn) {
    std::vector<int> widths = vektest::sweepWidths({8, 16, 32, 64}, 70);
    // The longer widths combine many blocks with tails of different lengths: 255 is fifteen blocks
    // of 16 plus 15 tail pixels.
    for (int w : {95, 96, 97, 127, 128, 129, 255}) widths.push_back(w);
    for (const Fn& f : functions()) {
        for (int w : widths) {
            Operand src(f.src, w, 3, 100 + w), dst(f.dst, w, 3, 200 + w);
            const auto& boundary = isForward(f) ? kBoundaryRgb : kBoundaryYuv;
            src.setRow(0, w, boundary, 0);
            // The second row starts 13 entries later, so a given boundary pixel lands in another
            // column and can meet the other form. Row 2 keeps its random contents.
            src.setRow(1, w, boundary, 13);
            ASSERT_EQ(callOn(f, src, dst, w, 3, 0xA7), 0) << f.name << " w=" << w;
            expectConverted(f, src, dst, w, 3, [](int y) { return y; }, 0xA7, "sweep");
            // The comparison reports non-fatal failures, so the sweep has to be ended by hand
            // after the first bad width.
            if (HasFailure()) return;
        }
    }
}

// Negative steps walk upwards; a zero source step converts one row into
// every destination row; a zero destination step leaves the last row's result.
TEST(YuvFunctions, NegativeAndZeroSteps) {
    for (const Fn& f : functions()) {
        // For blocks of 8 or 16, width 5 is tail only, 16 is whole blocks only, and 37 has 32
        // block columns and 5 tail columns.
        for (int w : {5, 16, 37}) {
            const int h = 4;
            {
                Operand src(f.src, w, h, 1), dst(f.dst, w, h, 2);
                // Both operands start at their last row and step backwards together, so source row
                // y still ends up in destination row y.
                std::vector<uint8_t*> sp = src.rowPtrs(h - 1), dp = dst.rowPtrs(h - 1);
                std::vector<const uint8_t*> s(sp.begin(), sp.end());
                ASSERT_EQ(f.call(s.data(), -src.step(), dp.data(), -dst.step(), {w, h}, 9), 0) << f.name;
                expectConverted(f, src, dst, w, h, [](int y) { return y; }, 9, "negative steps");
            }
            {
                // The source has just one row, so any advance by a non-zero step would leave the
                // image.
                Operand src(f.src, w, 1, 3), dst(f.dst, w, h, 4);
                std::vector<const uint8_t*> s(src.ptrs.begin(), src.ptrs.end());
                ASSERT_EQ(f.call(s.data(), 0, dst.ptrs.data(), dst.step(), {w, h}, 9), 0) << f.name;
                expectConverted(f, src, dst, w, h, [](int) { return 0; }, 9, "zero source step");
            }
            {
                // Each converted row overwrites the one before. The single destination row must
                // match source row h - 1, which also pins down that rows are processed from first
                // to last.
                Operand src(f.src, w, h, 5), dst(f.dst, w, 1, 6);
                std::vector<const uint8_t*> s(src.ptrs.begin(), src.ptrs.end());
                ASSERT_EQ(f.call(s.data(), src.step(), dst.ptrs.data(), 0, {w, h}, 9), 0) << f.name;
                expectConverted(f, src, dst, w, 1, [&](int) { return h - 1; }, 9, "zero destination step");
            }
        }
    }
}

// Rows ending at an inaccessible page: no load or store reaches past the row.
TEST(YuvFunctions, NoAccessPastTheLastRow) {
    for (const Fn& f : functions()) {
        for (int w : {1, 7, 8, 15, 16, 17, 31, 32, 33, 70}) {
            const int sb = w * bytesPerPixel(f.src), db = w * bytesPerPixel(f.dst);
            // The buffers are held here so that they stay alive through the call, while `s` and
            // `d` keep only raw pointers to them.
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            std::vector<const uint8_t*> s;
            std::vector<uint8_t*> d;
            // Each plane gets its own buffer of exactly one row, so an overrun in any plane hits
            // the inaccessible page instead of a neighbouring plane.
            for (int p = 0; p < planesOf(f.src); ++p) {
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(sb));
                vektest::fillRandom(bufs.back()->data(), sb, 7 + p);
                s.push_back(bufs.back()->data());
            }
            for (int p = 0; p < planesOf(f.dst); ++p) {
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(db));
                d.push_back(bufs.back()->data());
            }
            // Pixel values are not compared; a stray access shows itself as a memory fault.
            EXPECT_EQ(f.call(s.data(), sb, d.data(), db, {w, 1}, 1), 0) << f.name << " w=" << w;
        }
    }
}

// Rows more than 2^31 bytes apart are addressed in 64 bits.
TEST(YuvFunctions, RowOffsetsBeyondTwoGigabytes) {
    // Row 2 starts at 2 * step = 2147491840, just above the largest 32-bit signed value of
    // 2147483647, although the step itself still fits in an int.
    const int step = (1 << 30) + 4096, h = 3, w = 40;
    // The 16 * w = 640 bytes per row hold source and destination side by side; the largest pair,
    // four source and four destination bytes per pixel, takes 320.
    const size_t span = size_t(step) * (h - 1) + 16 * w;
    for (const Fn& f : functions()) {
        const int nSrc = planesOf(f.src), nDst = planesOf(f.dst);
        vektest::SparseBuffer mem(span);
        ASSERT_TRUE(mem.ok());
        // Prepares only the row areas that are used, not the gigabyte gaps between them.
        for (int y = 0; y < h; ++y) mem.ensure(size_t(y) * step, 16 * w);
        uint8_t* base = mem.data();
        // Each plane's rows sit inside the rows of the mapping at its own column.
        std::vector<const uint8_t*> s;
        std::vector<uint8_t*> d;
        Operand small(f.src, w, h, 77), want(f.dst, w, h, 78);
        const int sb = w * bytesPerPixel(f.src), db = w * bytesPerPixel(f.dst);
        for (int p = 0; p < nSrc; ++p) s.push_back(base + p * sb);
        // The destination planes follow the source within the same row. For AC4 to P4 the source
        // takes bytes 0 to 159 and the planes start at 160, 200, 240 and 280.
        for (int p = 0; p < nDst; ++p) d.push_back(base + nSrc * sb + p * db);
        for (int y = 0; y < h; ++y)
            for (int p = 0; p < nSrc; ++p) std::memcpy(const_cast<uint8_t*>(s[p]) + size_t(y) * step, small.planes[p].row(y), sb);
        // The expected bytes come from the same function at ordinary steps, so this test judges
        // addressing alone; colour values are covered by the other tests.
        ASSERT_EQ(callOn(f, small, want, w, h, 3), 0);
        EXPECT_EQ(f.call(s.data(), step, d.data(), step, {w, h}, 3), 0) << f.name;
        for (int y = 0; y < h; ++y)
            for (int p = 0; p < nDst; ++p)
                for (int i = 0; i < db; ++i) {
                    const uint8_t got = d[p][size_t(y) * step + i];
                    // An untouched alpha byte reads as zero in the mapping but holds seeded data
                    // in `want`, so the two cannot be compared directly.
                    if (f.dst == Layout::AC4 && i % 4 == 3) {
                        ASSERT_EQ(got, 0) << f.name << " alpha written";
                    } else {
                        ASSERT_EQ(got, want.planes[p].row(y)[i]) << f.name << " row " << y << " byte " << i;
                    }
                }
    }
}

// Every argument check, in order; a failing call writes nothing.
TEST(YuvFunctions, ArgumentChecksInOrder) {
    constexpr int w = 4, h = 2;
    for (const Fn& f : functions()) {
        Operand src(f.src, w, h, 31), dst(f.dst, w, h, 32);
        std::vector<const uint8_t*> s(src.ptrs.begin(), src.ptrs.end());
        std::vector<uint8_t*> d(dst.ptrs.begin(), dst.ptrs.end());
        const bool srcPlanar = planesOf(f.src) > 1, dstPlanar = planesOf(f.dst) > 1;
        // A call with the source or destination operand replaced: a null
        // pointer (or array), or an array with plane p null.
        const auto with = [&](bool nullSrc, int nullSrcPlane, bool nullDst, int nullDstPlane, vekiRoiSize roi) {
            // Returns a deferred call. The pointer arrays are captured by value and copied again
            // on each run, so nulling an entry for one case does not affect the others. A plane
            // index of -1 leaves all pointers as they are.
            return [=, &f, &src, &dst]() {
                std::vector<const uint8_t*> ss = s;
                std::vector<uint8_t*> dd = d;
                if (nullSrcPlane >= 0) ss[nullSrcPlane] = nullptr;
                if (nullDstPlane >= 0) dd[nullDstPlane] = nullptr;
                return f.call(nullSrc ? nullptr : ss.data(), src.step(), nullDst ? nullptr : dd.data(), dst.step(), roi, 1);
            };
        };
        // Packed operands pass element 0; a null "array" is then the null image pointer.
        std::vector<vektest::CheckCase> cases = {
            {"null source before bad size", -8, with(true, -1, false, -1, {0, 0})},
            {"null destination before bad size", -8, with(false, -1, true, -1, {0, 0})},
            {"width 0", -6, with(false, -1, false, -1, {0, h})},
            {"negative width", -6, with(false, -1, false, -1, {-3, h})},
            {"height 0", -6, with(false, -1, false, -1, {w, 0})},
            {"negative height", -6, with(false, -1, false, -1, {w, -1})},
            {"valid call", 0, with(false, -1, false, -1, {w, h})},
        };
        // A packed image pointer is checked before the size, so null together with width 0 must
        // give -8.
        if (!srcPlanar) {
            // For a packed source, element 0 of the array *is* the image pointer.
            cases.push_back({"null source image before bad size", -8, with(false, 0, false, -1, {0, h})});
        }
        if (!dstPlanar) cases.push_back({"null destination image before bad size", -8, with(false, -1, false, 0, {w, 0})});
        // Planar operands have two levels: the array itself is checked before the size, but its
        // entries only after it. A null plane with a bad size therefore gives -6, and -8 appears
        // only once the size is valid.
        for (int p = 0; srcPlanar && p < planesOf(f.src); ++p) {
            cases.push_back({"null source plane " + std::to_string(p) + " with width 0", -6, with(false, p, false, -1, {0, h})});
            cases.push_back({"null source plane " + std::to_string(p) + " with height 0", -6, with(false, p, false, -1, {w, 0})});
            cases.push_back({"null source plane " + std::to_string(p), -8, with(false, p, false, -1, {w, h})});
        }
        for (int p = 0; dstPlanar && p < planesOf(f.dst); ++p) {
            cases.push_back({"null destination plane " + std::to_string(p) + " with width 0", -6, with(false, -1, false, p, {0, h})});
            cases.push_back({"null destination plane " + std::to_string(p) + " with height 0", -6, with(false, -1, false, p, {w, 0})});
            cases.push_back({"null destination plane " + std::to_string(p), -8, with(false, -1, false, p, {w, h})});
        }
        SCOPED_TRACE(f.name);
        // The failing cases first, then the check that they wrote nothing.
        std::vector<vektest::CheckCase> failing(cases.begin(), cases.end());
        // The valid call has to be left out at this point, because it would write the region that
        // is about to be checked.
        failing.erase(std::remove_if(failing.begin(), failing.end(), [](auto& c) { return c.expected == 0; }), failing.end());
        vektest::runChecks(failing);
        EXPECT_EQ(dst.untouched(), "");
        // Offset 0 with stride 1 selects every byte, which extends the check from the surroundings
        // to the region itself.
        for (auto& p : dst.planes) EXPECT_EQ(p.untouchedEvery(0, 1), "") << "region written by a failing call";
        // Runs the full list again, now with the valid call, which shows that the same pointers
        // and steps are accepted once nothing is wrong.
        vektest::runChecks(cases);
    }
}

}  // namespace
