// RGB <-> studio-range YCbCr and BT.709 YCbCr -> BGR: argument checks, the
// values of every named form, the assignment of columns to the forms,
// untouched bytes, alpha, steps, and the distance of every form from the
// nominal matrices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

// ---- the forms, from their definitions ------------------------------------------
// A pixel in model order: R, G, B or Y, Cb, Cr.
struct Px3 {
    int c[3];
    // The defaulted comparison covers all three components, which lets the tests compare whole
    // pixels with a single ASSERT_EQ.
    bool operator==(const Px3&) const = default;
};

std::string str(const Px3& p) {
    // The longest text is three ints of 11 characters, two parentheses, two commas and the
    // terminator, 38 bytes in all, so 48 cannot truncate.
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d)", p.c[0], p.c[1], p.c[2]);
    return buf;
}

// The order of the enumerators carries meaning: refForm and nominal pick a family with <= BlockB
// and <= Set709, isBlockForm uses >= Q12, and formName indexes its table by value. A new form has
// to go inside its own family and get a name at the same position.
enum Form {
    // RGB -> YCbCr
    Scalar, BlockA, BlockB,
    // YCbCr -> RGB, the 32-bit formula: set A rounded, set B rounded down,
    // set B rounded, set 709 rounded
    SetA, SetBDown, SetB, Set709,
    // YCbCr -> RGB, the 16-bit pipeline
    Q12, Q13, Q13T, Q13_709,
};
const char* formName(Form f) {
    static const char* names[] = {"scalar", "block A", "block B", "set A", "set B down", "set B",
                                  "set 709", "Q12", "Q13", "Q13T", "Q13-709"};
    return names[f];
}
// Block forms are those assigned to whole groups of columns, plus the 16-bit pipeline; they round
// intermediate products and so get the wider tolerance in the nominal test. SetBDown counts as a
// formula form although it rounds down.
bool isBlockForm(Form f) { return f == BlockA || f == BlockB || f >= Q12; }

// C++ division truncates towards zero, so negative numerators are negated and rounded up instead.
// For example floorDiv(-1, 512) is -((1 + 511) / 512) = -1, where plain division gives 0. The
// divisor must be positive.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int clamp255(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

// Scalar sums the exact products and rounds once, while the block forms floor each product before
// adding, which can lose a unit. For gray 39 the scalar luma is (56296 * 39 + 1081344) / 65536 =
// 50.001, so 50; block A adds 1283 + 2515 + 489 + 2112 = 6399, and 6399 / 128 floors to 49.
Px3 refForward(Form f, Px3 p) {
    const int64_t r = p.c[0], g = p.c[1], b = p.c[2];
    auto fl = [](int64_t x, int64_t d) { return floorDiv(x, d); };
    // The luma constant 1081344 is 16.5 * 65536, the offset 16 and the rounding half in one.
    // Chroma adds its 128 after the division, so only the half, 32768, is inside.
    if (f == Scalar)
        return {{int(fl(16843 * r + 33030 * g + 6423 * b + 1081344, 65536)),
                 int(fl(-9699 * r - 19071 * g + 28770 * b + 32768, 65536) + 128),
                 int(fl(28770 * r - 24117 * g - 4653 * b + 32768, 65536) + 128)}};
    // Both block forms share this chroma: each product is floored at 1/512, then the sum at 1/128,
    // together the scalar's 65536. For (0,1,30) the Cr sum is -48 - 273 = -321, and (-321 + 64) /
    // 128 floors to -3, giving 125, while the scalar form gives 126.
    int64_t sCb = fl(-9699 * r, 512) + fl(-19071 * g, 512) + fl(28770 * b, 512);
    int64_t sCr = fl(28770 * r, 512) + fl(-24117 * g, 512) + fl(-4653 * b, 512);
    // Block A uses coefficients of half the size and a final divisor of 128, with the offset 16
    // and the half folded into 2112. Block B keeps the full coefficients and adds 16 at the end.
    // They part at (107,0,0): A has 3520 + 2112 = 5632 and gives 44, B has 7039 + 128 = 7167,
    // which floors to 27 and gives 43.
    int64_t y = f == BlockA
                    ? fl(fl(8422 * r, 256) + fl(16515 * g, 256) + fl(3212 * b, 256) + 2112, 128)
                    : fl(fl(16843 * r, 256) + fl(33030 * g, 256) + fl(6423 * b, 256) + 128, 256) + 16;
    // No clamp is needed: for inputs of 0 to 255 luma stays within 16 to 235 and chroma within 16
    // to 240.
    return {{int(y), int(fl(sCb + 64, 128) + 128), int(fl(sCr + 64, 128) + 128)}};
}

// Evaluates the matrix in 16.16 fixed point with one rounding per channel, so a set is fully
// described by five coefficients and the constant c. The intermediate is signed and can leave the
// byte range, hence the final clamp.
Px3 refFormula(Form f, Px3 p) {
    struct K {
        int64_t y, rv, gu, gv, bu, c;
    };
    // c is the rounding term: 32768 rounds to nearest, 0 rounds down. With Y = 235 and neutral
    // chroma, 76284 * 219 / 65536 is 254.9, so SetBDown gives 254 and SetB 255. The last branch
    // serves Set709, the one formula form left.
    const K k = f == SetA     ? K{76282, 104593, 25689, 53279, 132184, 32768}
                : f == SetB   ? K{76284, 104595, 25690, 53281, 132186, 32768}
                : f == SetBDown ? K{76284, 104595, 25690, 53281, 132186, 0}
                              : K{76284, 117506, 13959, 34996, 138609, 32768};
    const int64_t d = p.c[0] - 16, u = p.c[1] - 128, v = p.c[2] - 128;
    return {{clamp255(floorDiv(k.y * d + k.rv * v + k.c, 65536)),
             clamp255(floorDiv(k.y * d - k.gu * u - k.gv * v + k.c, 65536)),
             clamp255(floorDiv(k.y * d + k.bu * u + k.c, 65536))}};
}

// Models arithmetic on 16-bit lanes: the centred inputs are scaled by 128, and each product keeps
// just its upper 16 bits, floored. Every product therefore loses its fraction before the sum, and
// the sign under which a coefficient is applied changes the result.
Px3 refPipeline(Form f, Px3 p) {
    auto hi = [](int64_t a, int64_t k) { return floorDiv(a * k, 65536); };
    // The factor 128 still fits a signed 16-bit value: chroma reaches -16384 to 16256 and luma
    // -2048 to 30592.
    const int64_t ys = 128 * (p.c[0] - 16), us = 128 * (p.c[1] - 128), vs = 128 * (p.c[2] - 128);
    int64_t r, g, b, s;
    switch (f) {
    // The 8 is half of the final divisor 16. For (16,128,125), vs is -384 and hi(vs, 6660) floors
    // -39.02 to -40, so green is (8 + 40) >> 4 = 3, where SetA gives 2.
    case Q13: {
        int64_t t = hi(ys, 9535) + 8;
        r = t + hi(vs, 13074), g = t - hi(us, 3211) - hi(vs, 6660), b = t + hi(us, 16523), s = 4;
        break;
    }
    // Coefficients are about half those of Q13, so the sum carries three fraction bits; the shift
    // is 3 and the rounding term 4.
    case Q12: {
        int64_t t = hi(ys, 4769) + 4;
        r = t + hi(vs, 6537), g = t - hi(us, 1605) - hi(vs, 3330), b = t + hi(us, 8263), s = 3;
        break;
    }
    // No rounding term, so results are cut down: Y = 235 gives 4078 >> 4 = 254. Green adds
    // products of negative coefficients instead of subtracting positive ones; since hi floors,
    // hi(vs, -6660) at vs = -384 is 39, not the 40 that -hi(vs, 6660) yields.
    case Q13T: {
        int64_t t = hi(ys, 9536);
        r = t + hi(vs, 13074), g = t + hi(us, -3203) + hi(vs, -6660), b = t + hi(us, 16523), s = 4;
        break;
    }
    // Handles Q13_709. The term 4 is a quarter of the divisor 16, not half, so values round up
    // less often: Y = 20 gives (74 + 4) >> 4 = 4, while Set709 gives 5.
    default: {
        int64_t t = hi(ys, 9535) + 4;
        r = t + hi(vs, 14688), g = t - hi(us, 1745) - hi(vs, 4375), b = t + hi(us, 17326), s = 4;
        break;
    }
    }
    // The sums may be negative; in C++20 a right shift of a signed value floors, and the clamp
    // then brings it to 0.
    return {{clamp255(r >> s), clamp255(g >> s), clamp255(b >> s)}};
}

// Relies on the enumerator order of Form; the result is in model order, so callers pass memory
// pixels of BGR destinations through toModel before comparing.
Px3 refForm(Form f, Px3 p) {
    if (f <= BlockB) return refForward(f, p);
    if (f <= Set709) return refFormula(f, p);
    return refPipeline(f, p);
}

// ---- the functions under test -------------------------------------------------------
enum class Layout { C3, AC4, C4, P3 };
// For P3 this is the size within one plane, since each plane is addressed on its own.
int bytesPerPixel(Layout l) { return l == Layout::C3 ? 3 : l == Layout::P3 ? 1 : 4; }

// Arguments of one call; packed operands use element 0.
struct Args {
    const uint8_t* src[3] = {};
    // One step serves all source planes, which is why Operand builds its planes with equal
    // dimensions.
    int srcStep = 0;
    uint8_t* dst[3] = {};
    int dstStep = 0;
    // These null the plane array itself, as opposed to one of its entries; srcArr and dstArr apply
    // them at the call, so they have no effect on packed operands.
    bool srcArrayNull = false, dstArrayNull = false;
    uint8_t alpha = 0;
    vekiRoiSize roi = {0, 0};
};

// Orders of the argument checks.
enum class Checks {
    // For the expected codes only the two SizeThen values make a difference: they move the result
    // of a null plane behind the size check. The other three expect every pointer to be checked
    // before the size.
    Packed,            // pSrc, pDst; size
    DstPlanesFirst,    // pSrc, the pDst array, its planes; size
    SrcPlanesFirst,    // the pSrc array, pDst, the source planes; size
    SizeThenSrcPlanes, // the pSrc array, pDst; size; the source planes
    SizeThenPlanes,    // both arrays; size; the destination planes, then the source planes
};

// One row of the function table: how to call a function and which arithmetic it owes each column.
// The tests are written once against this description and loop over kOps.
struct Op {
    const char* name;
    Layout src, dst;
    bool bgr;  // the destination holds B, G, R
    Checks checks;
    // Takes the row width as well as the column, because the split depends on how many columns are
    // left over at the end of the row.
    Form (*formAt)(int col, int w);
    // A plain function pointer, so the lambdas in the table must not capture; everything they need
    // comes in through Args.
    int (*call)(const Args&);
};

// The result points into the Args object, so it is good only while that object lives, here the
// duration of the call.
const uint8_t* const* srcArr(const Args& a) { return a.srcArrayNull ? nullptr : a.src; }
uint8_t* const* dstArr(const Args& a) {
    return a.dstArrayNull ? nullptr : const_cast<uint8_t* const*>(a.dst);
}

// Whole groups of 16 columns take block A and the remainder the scalar form: at w = 33 columns 0
// to 31 are block and column 32 is scalar.
Form fwdA(int c, int w) { return c < w - w % 16 ? BlockA : Scalar; }
Form fwdB(int c, int w) { return c < w - w % 8 ? BlockB : Scalar; }
Form invAC4(int, int) { return SetBDown; }
// Past the whole groups of 16, m more columns still take Q12. It does not grow steadily with the
// remainder: 4 to 7 left give 4, 8 to 11 give 8, but 12 to 15 give 4 again. So w = 28 has q = 12
// and 16 + 4 = 20 Q12 columns, and w = 11 has 8.
Form invC3(int c, int w) {
    int q = w % 16, m = q < 4 ? 0 : q < 8 ? 4 : q < 12 ? 8 : 4;
    return c < w - q + m ? Q12 : SetA;
}
Form invP3C3(int c, int w) { return c < w - w % 4 ? Q12 : SetA; }
Form invRgbP3C4(int c, int w) { return c < w - w % 8 ? Q13 : SetA; }
// Unlike the RGB variant above, every column takes Q13 whatever the width, so a row of 7 has no
// formula columns.
Form invBgrP3C4(int, int) { return Q13; }
Form invP3(int c, int w) { return c < w - w % 4 ? Q13T : SetB; }
Form inv709(int c, int w) { return c < w - w % 16 ? Q13_709 : Set709; }

// Every test that loops over functions draws on this table, so a function gets its argument,
// value, width and step coverage by being listed here with the right column rule and check order.
const Op kOps[] = {
    {"vekiRGBToYCbCr_8u_C3R", Layout::C3, Layout::C3, false, Checks::Packed, fwdA,
     [](const Args& a) { return int(vekiRGBToYCbCr_8u_C3R(a.src[0], a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiRGBToYCbCr_8u_AC4R", Layout::AC4, Layout::AC4, false, Checks::Packed, fwdA,
     [](const Args& a) { return int(vekiRGBToYCbCr_8u_AC4R(a.src[0], a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiRGBToYCbCr_8u_C3P3R", Layout::C3, Layout::P3, false, Checks::DstPlanesFirst, fwdA,
     [](const Args& a) { return int(vekiRGBToYCbCr_8u_C3P3R(a.src[0], a.srcStep, dstArr(a), a.dstStep, a.roi)); }},
    {"vekiRGBToYCbCr_8u_AC4P3R", Layout::AC4, Layout::P3, false, Checks::DstPlanesFirst, fwdA,
     [](const Args& a) { return int(vekiRGBToYCbCr_8u_AC4P3R(a.src[0], a.srcStep, dstArr(a), a.dstStep, a.roi)); }},
    {"vekiRGBToYCbCr_8u_P3R", Layout::P3, Layout::P3, false, Checks::SizeThenPlanes, fwdB,
     [](const Args& a) { return int(vekiRGBToYCbCr_8u_P3R(srcArr(a), a.srcStep, dstArr(a), a.dstStep, a.roi)); }},
    {"vekiYCbCrToRGB_8u_AC4R", Layout::AC4, Layout::AC4, false, Checks::Packed, invAC4,
     [](const Args& a) { return int(vekiYCbCrToRGB_8u_AC4R(a.src[0], a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiYCbCrToRGB_8u_C3R", Layout::C3, Layout::C3, false, Checks::Packed, invC3,
     [](const Args& a) { return int(vekiYCbCrToRGB_8u_C3R(a.src[0], a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiYCbCrToRGB_8u_P3C3R", Layout::P3, Layout::C3, false, Checks::SrcPlanesFirst, invP3C3,
     [](const Args& a) { return int(vekiYCbCrToRGB_8u_P3C3R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiYCbCrToRGB_8u_P3C4R", Layout::P3, Layout::C4, false, Checks::SizeThenSrcPlanes, invRgbP3C4,
     [](const Args& a) {
         // The constant alpha is passed only by the entries with a C4 destination; the AC4
         // functions take none and must leave the fourth byte alone.
         return int(vekiYCbCrToRGB_8u_P3C4R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi, a.alpha));
     }},
    {"vekiYCbCrToRGB_8u_P3R", Layout::P3, Layout::P3, false, Checks::SizeThenPlanes, invP3,
     [](const Args& a) { return int(vekiYCbCrToRGB_8u_P3R(srcArr(a), a.srcStep, dstArr(a), a.dstStep, a.roi)); }},
    {"vekiYCbCrToBGR_8u_P3C3R", Layout::P3, Layout::C3, true, Checks::SrcPlanesFirst, invP3C3,
     [](const Args& a) { return int(vekiYCbCrToBGR_8u_P3C3R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi)); }},
    {"vekiYCbCrToBGR_8u_P3C4R", Layout::P3, Layout::C4, true, Checks::SrcPlanesFirst, invBgrP3C4,
     [](const Args& a) {
         return int(vekiYCbCrToBGR_8u_P3C4R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi, a.alpha));
     }},
    {"vekiYCbCrToBGR_709CSC_8u_P3C3R", Layout::P3, Layout::C3, true, Checks::SrcPlanesFirst, inv709,
     [](const Args& a) {
         return int(vekiYCbCrToBGR_709CSC_8u_P3C3R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi));
     }},
    {"vekiYCbCrToBGR_709CSC_8u_P3C4R", Layout::P3, Layout::C4, true, Checks::SrcPlanesFirst, inv709,
     [](const Args& a) {
         return int(vekiYCbCrToBGR_709CSC_8u_P3C4R(srcArr(a), a.srcStep, a.dst[0], a.dstStep, a.roi, a.alpha));
     }},
};

// Returns a reference into the static table. A name that is not listed throws, so a typo in an
// example stops the test instead of skipping the row.
const Op& op(const std::string& name) {
    for (const Op& o : kOps)
        if (name == o.name) return o;
    throw std::runtime_error("no function " + name);
}

// Args is taken by value, so setting the region here leaves the caller's copy unchanged and
// reusable.
int invoke(const Op& o, Args a, vekiRoiSize roi) {
    a.roi = roi;
    return o.call(a);
}

// ---- images -----------------------------------------------------------------------------
// A packed image or three planes, with guard bytes (vektest::GuardedImage).
class Operand {
public:
    // P3 gets three images of one byte per pixel, each with its own seed; the other layouts get a
    // single image whose row is w times the pixel size in bytes.
    Operand(Layout l, int w, int h, uint32_t seed) : layout_(l) {
        int planes = l == Layout::P3 ? 3 : 1;
        for (int i = 0; i < planes; ++i)
            img_.push_back(std::make_unique<vektest::GuardedImage>(ptrdiff_t(w) * bytesPerPixel(l), h, -1, 64,
                                                                   seed + 101 * i));
    }
    int step() const { return img_[0]->step(); }
    int height() const { return img_[0]->height(); }
    // Packed layouts have only plane 0; the plane index is not checked.
    uint8_t* at(int plane, int x, int y) {
        return img_[plane]->row(y) + ptrdiff_t(x) * bytesPerPixel(layout_);
    }
    // Memory order of the three components.
    Px3 get(int x, int y) {
        if (layout_ == Layout::P3) return {{*at(0, x, y), *at(1, x, y), *at(2, x, y)}};
        uint8_t* p = at(0, x, y);
        return {{p[0], p[1], p[2]}};
    }
    // Components must already lie in 0 to 255, as the cast keeps just the low byte. The fourth
    // byte of four-byte layouts keeps its old contents.
    void set(int x, int y, Px3 v) {
        if (layout_ == Layout::P3) {
            for (int k = 0; k < 3; ++k) *at(k, x, y) = uint8_t(v.c[k]);
        } else {
            uint8_t* p = at(0, x, y);
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(v.c[k]);
        }
    }
    // Meaningful for four-byte layouts only; with C3 it would land on the first byte of the next
    // pixel.
    uint8_t fourth(int x, int y) { return at(0, x, y)[3]; }
    void randomize(uint32_t seed) {
        for (size_t i = 0; i < img_.size(); ++i) img_[i]->randomize(seed + 7 * uint32_t(i));
    }
    // "" when nothing outside the region changed (and, for an AC4 image,
    // no fourth byte); `all` also keeps every region byte (sources).
    std::string untouched(bool all = false) const {
        std::string r;
        for (auto& im : img_) {
            // The order of the tests matters: `all` wins over the layout. Offset 0 with stride 1
            // covers every byte, offset 3 with stride 4 the fourth byte of each pixel. C4 falls
            // through to the plain check, since there the fourth byte is meant to be written.
            if (all)
                r += im->untouchedEvery(0, 1);
            else if (layout_ == Layout::AC4)
                r += im->untouchedEvery(3, 4);
            else
                r += im->untouched();
        }
        return r;
    }
    // Fills only as many entries as there are planes, so a packed operand leaves entries 1 and 2
    // as they were. For a negative step, y is the bottom row, where the walk begins.
    void pointRows(const uint8_t* (&p)[3], int y) {
        for (size_t i = 0; i < img_.size(); ++i) p[i] = img_[i]->row(y);
    }
    void pointRows(uint8_t* (&p)[3], int y) {
        for (size_t i = 0; i < img_.size(); ++i) p[i] = img_[i]->row(y);
    }

private:
    Layout layout_;
    std::vector<std::unique_ptr<vektest::GuardedImage>> img_;
};

// Swapping the first and third component is its own inverse; YCbCr destinations have bgr false and
// pass through.
Px3 toModel(const Op& o, Px3 mem) { return o.bgr ? Px3{{mem.c[2], mem.c[1], mem.c[0]}} : mem; }

// How rows are addressed in one call: the first region row at image row
// `first`, then `dir` image rows per region row (-1 upwards, 0 the same row).
struct RowWalk {
    int first = 0, dir = 1;
    // With first = 3 and dir = -1, region rows 0 to 3 land on image rows 3, 2, 1, 0; with dir = 0
    // all land on `first`.
    int imageRow(int y) const { return first + dir * y; }
};

struct Images {
    Operand src, dst;
    Images(const Op& o, int w, int srcRows, int dstRows, uint32_t seed)
        : src(o.src, w, srcRows, seed), dst(o.dst, w, dstRows, seed + 50) {}
};

// Converts `h` rows and checks every destination pixel against the form its
// column is assigned to, the alpha of C4 destinations, and the bytes that
// must stay: all of the source, the guards and the gaps of the destination,
// the fourth bytes of an AC4 destination.
void convertAndCheck(const Op& o, Images& r, int w, int h, RowWalk sw, RowWalk dw, uint8_t alpha = 0x5A) {
    Args a;
    r.src.pointRows(a.src, sw.first);
    r.dst.pointRows(a.dst, dw.first);
    // The sign or zero of the walk goes into the byte step, and the pointer set above is the row
    // where that walk starts; the two must come from the same RowWalk.
    a.srcStep = r.src.step() * sw.dir;
    a.dstStep = r.dst.step() * dw.dir;
    a.alpha = alpha;
    ASSERT_EQ(invoke(o, a, {w, h}), 0) << o.name << " w=" << w;
    // The last row written to a destination row wins.
    for (int y = 0; y < h; ++y) {
        int dy = dw.imageRow(y);
        // Skips a row whose destination is written again later. With dir 0 and h = 4 only y = 3 is
        // compared, because rows 0 to 2 have been overwritten; with dir 1 or -1 every row is
        // compared.
        bool last = true;
        for (int y2 = y + 1; y2 < h; ++y2) last = last && dw.imageRow(y2) != dy;
        if (!last) continue;
        int sy = sw.imageRow(y);
        for (int x = 0; x < w; ++x) {
            Form f = o.formAt(x, w);
            // The expectation is computed from the source after the call, which holds only because
            // the source is also checked for changes below.
            Px3 want = refForm(f, r.src.get(x, sy));
            Px3 got = toModel(o, r.dst.get(x, dy));
            ASSERT_EQ(got, want) << o.name << " w=" << w << " row " << y << " col " << x << " (" << formName(f)
                                 << ") from " << str(r.src.get(x, sy));
            if (o.dst == Layout::C4) {
                ASSERT_EQ(r.dst.fourth(x, dy), alpha) << o.name << " alpha at col " << x;
            }
        }
    }
    EXPECT_EQ(r.src.untouched(true), "") << o.name << " w=" << w << ": source changed";
    EXPECT_EQ(r.dst.untouched(), "") << o.name << " w=" << w;
}

// ---- argument checks ---------------------------------------------------------------------
TEST(YCbCrChecks, EachFunctionChecksInItsOrderBeforeWriting) {
    for (const Op& o : kOps) {
        Images r(o, 4, 2, 2, 3);
        Args ok;
        r.src.pointRows(ok.src, 0);
        r.dst.pointRows(ok.dst, 0);
        ok.srcStep = r.src.step();
        ok.dstStep = r.dst.step();
        const vekiRoiSize good{4, 2}, zeroW{0, 2}, zeroH{4, 0}, negW{-1, 2};
        const bool srcPlanar = o.src == Layout::P3, dstPlanar = o.dst == Layout::P3;
        // Builds a call that starts from the valid arguments and applies one edit. The valid set
        // is copied into the closure, so the cases do not affect each other. Some edits refer to
        // locals of this loop body, so the cases have to run within the same iteration.
        auto with = [&](vekiRoiSize roi, auto edit) {
            return [&o, ok, roi, edit]() {
                Args a = ok;
                edit(a);
                return invoke(o, a, roi);
            };
        };
        auto none = [](Args&) {};
        // A null pointer is reported as -8 and a bad size as -6. The first two cases carry both
        // faults at once, so the code returned shows which check comes first.
        std::vector<vektest::CheckCase> cases = {
            {"null source before a bad size", -8, with(zeroW, [&](Args& a) {
                 if (srcPlanar) a.srcArrayNull = true; else a.src[0] = nullptr; })},
            {"null destination before a bad size", -8, with(zeroW, [&](Args& a) {
                 if (dstPlanar) a.dstArrayNull = true; else a.dst[0] = nullptr; })},
            {"width 0", -6, with(zeroW, none)},
            {"width -1", -6, with(negW, none)},
            {"height 0", -6, with(zeroH, none)},
        };
        // A null plane: before the size in some functions, after it in others.
        const bool srcPlanesAfterSize = o.checks == Checks::SizeThenSrcPlanes || o.checks == Checks::SizeThenPlanes;
        const bool dstPlanesAfterSize = o.checks == Checks::SizeThenPlanes;
        for (int k = 0; k < 3; ++k) {
            std::string plane = std::to_string(k);
            if (srcPlanar) {
                auto nullPlane = [k](Args& a) { a.src[k] = nullptr; };
                // Only the pairing with width 0 depends on the order of checks; with a good size a
                // null plane must give -8 in every function.
                cases.push_back({"null source plane " + plane + " with width 0", srcPlanesAfterSize ? -6 : -8,
                                 with(zeroW, nullPlane)});
                cases.push_back({"null source plane " + plane, -8, with(good, nullPlane)});
            }
            if (dstPlanar) {
                auto nullPlane = [k](Args& a) { a.dst[k] = nullptr; };
                cases.push_back({"null destination plane " + plane + " with width 0", dstPlanesAfterSize ? -6 : -8,
                                 with(zeroW, nullPlane)});
                cases.push_back({"null destination plane " + plane, -8, with(good, nullPlane)});
            }
        }
        SCOPED_TRACE(o.name);
        vektest::runChecks(cases);
        // Runs after all the cases and compares every destination byte, inside the region too, so
        // a call that converted anything before failing shows up.
        EXPECT_EQ(r.dst.untouched(true), "") << o.name << ": a failing call wrote";
    }
}

// ---- the values of every form -----------------------------------------------------------
struct Value {
    Px3 in;
    Form form;
    Px3 out;  // -1: not given
};

// Literal results that anchor the reference formulas independently of the code above. The second
// group picks inputs where neighbouring forms disagree, so that a column computed with the wrong
// form is noticed; primaries and grays alone would agree in several forms.
const Value kValues[] = {
    // RGB -> YCbCr, primaries and grays in every form
    {{{255, 255, 255}}, Scalar, {{235, 128, 128}}}, {{{255, 255, 255}}, BlockA, {{235, 128, 128}}},
    {{{255, 255, 255}}, BlockB, {{235, 128, 128}}}, {{{0, 0, 0}}, Scalar, {{16, 128, 128}}},
    {{{0, 0, 0}}, BlockA, {{16, 128, 128}}},        {{{0, 0, 0}}, BlockB, {{16, 128, 128}}},
    {{{255, 0, 0}}, Scalar, {{82, 90, 240}}},       {{{255, 0, 0}}, BlockA, {{82, 90, 240}}},
    {{{255, 0, 0}}, BlockB, {{82, 90, 240}}},       {{{0, 255, 0}}, Scalar, {{145, 54, 34}}},
    {{{0, 255, 0}}, BlockA, {{145, 54, 34}}},       {{{0, 255, 0}}, BlockB, {{145, 54, 34}}},
    {{{0, 0, 255}}, Scalar, {{41, 240, 110}}},      {{{0, 0, 255}}, BlockA, {{41, 240, 110}}},
    {{{0, 0, 255}}, BlockB, {{41, 240, 110}}},      {{{128, 128, 128}}, Scalar, {{126, 128, 128}}},
    {{{128, 128, 128}}, BlockA, {{126, 128, 128}}}, {{{128, 128, 128}}, BlockB, {{126, 128, 128}}},
    // where the forms differ
    {{{39, 39, 39}}, Scalar, {{50, -1, -1}}},       {{{39, 39, 39}}, BlockA, {{49, -1, -1}}},
    {{{39, 39, 39}}, BlockB, {{49, -1, -1}}},       {{{107, 0, 0}}, Scalar, {{43, 112, 175}}},
    {{{107, 0, 0}}, BlockB, {{43, 112, 175}}},      {{{107, 0, 0}}, BlockA, {{44, 112, 175}}},
    {{{0, 9, 39}}, Scalar, {{24, 143, 122}}},       {{{0, 9, 39}}, BlockA, {{24, 142, 122}}},
    {{{0, 9, 39}}, BlockB, {{24, 142, 122}}},       {{{0, 1, 30}}, Scalar, {{19, 141, 126}}},
    {{{0, 1, 30}}, BlockA, {{19, 141, 125}}},       {{{0, 1, 30}}, BlockB, {{19, 141, 125}}},
    // YCbCr -> RGB (BT.601)
    {{{80, 128, 128}}, SetA, {{74, 74, 74}}},       {{{80, 128, 128}}, Q12, {{75, 75, 75}}},
    {{{16, 128, 125}}, Q13, {{-1, 3, -1}}},         {{{16, 128, 125}}, SetA, {{-1, 2, -1}}},
    {{{235, 128, 128}}, SetBDown, {{254, 254, 254}}}, {{{235, 128, 128}}, Q13T, {{254, 254, 254}}},
    {{{235, 128, 128}}, SetA, {{255, 255, 255}}},   {{{235, 128, 128}}, SetB, {{255, 255, 255}}},
    {{{235, 128, 128}}, Q12, {{255, 255, 255}}},    {{{235, 128, 128}}, Q13, {{255, 255, 255}}},
    {{{20, 128, 128}}, SetBDown, {{4, 4, 4}}},      {{{20, 128, 128}}, Q13T, {{4, 4, 4}}},
    {{{20, 128, 128}}, SetA, {{5, 5, 5}}},          {{{20, 128, 128}}, SetB, {{5, 5, 5}}},
    {{{20, 128, 128}}, Q12, {{5, 5, 5}}},           {{{20, 128, 128}}, Q13, {{5, 5, 5}}},
    {{{0, 0, 0}}, SetA, {{0, 136, 0}}},             {{{0, 0, 0}}, SetB, {{0, 136, 0}}},
    {{{0, 0, 0}}, Q12, {{0, 136, 0}}},              {{{0, 0, 0}}, Q13, {{0, 136, 0}}},
    {{{0, 0, 0}}, SetBDown, {{0, 135, 0}}},         {{{0, 0, 0}}, Q13T, {{0, 135, 0}}},
    {{{255, 255, 255}}, SetA, {{255, 125, 255}}},   {{{255, 255, 255}}, SetB, {{255, 125, 255}}},
    {{{255, 255, 255}}, SetBDown, {{255, 125, 255}}}, {{{255, 255, 255}}, Q12, {{255, 125, 255}}},
    {{{255, 255, 255}}, Q13, {{255, 125, 255}}},    {{{255, 255, 255}}, Q13T, {{255, 125, 255}}},
    // BT.709 YCbCr -> RGB
    {{{20, 128, 128}}, Q13_709, {{4, 4, 4}}},       {{{20, 128, 128}}, Set709, {{5, 5, 5}}},
    {{{235, 128, 128}}, Q13_709, {{255, 255, 255}}}, {{{235, 128, 128}}, Set709, {{255, 255, 255}}},
    {{{16, 128, 128}}, Q13_709, {{0, 0, 0}}},       {{{16, 128, 128}}, Set709, {{0, 0, 0}}},
    {{{0, 0, 0}}, Q13_709, {{0, 77, 0}}},           {{{0, 0, 0}}, Set709, {{0, 77, 0}}},
    {{{255, 255, 255}}, Q13_709, {{255, 183, 255}}}, {{{255, 255, 255}}, Set709, {{255, 183, 255}}},
};

// A negative expected component matches anything; real components are 0 to 255, so -1 cannot
// collide with a value.
bool matches(const Px3& got, const Px3& want) {
    for (int k = 0; k < 3; ++k)
        if (want.c[k] >= 0 && got.c[k] != want.c[k]) return false;
    return true;
}

TEST(YCbCrValues, ReferenceFormsGiveTheDefinedValues) {
    for (const Value& v : kValues)
        EXPECT_TRUE(matches(refForm(v.form, v.in), v.out))
            << formName(v.form) << " of " << str(v.in) << " gives " << str(refForm(v.form, v.in));
}

// Uniform rows of each value through every function that assigns some of its
// columns to the value's form: those columns hold the value.
TEST(YCbCrValues, EveryFunctionGivesTheValuesOfItsForms) {
    // Widths on and around 4, 8, 16 and 32, with 12 and 28 added for the C3 rule, where a
    // remainder of 12 yields just 4 block columns.
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 28, 31, 32, 33};
    for (const Op& o : kOps) {
        for (int w : widths) {
            Images r(o, w, 1, 1, 9);
            for (const Value& v : kValues) {
                // Values of forms the function does not use at this width are skipped; a forward
                // conversion has no column for Q12, for instance.
                bool used = false;
                for (int x = 0; x < w; ++x) used = used || o.formAt(x, w) == v.form;
                if (!used) continue;
                for (int x = 0; x < w; ++x) r.src.set(x, 0, v.in);
                Args a;
                r.src.pointRows(a.src, 0);
                r.dst.pointRows(a.dst, 0);
                // Both steps are left at 0, which is enough for a single row.
                ASSERT_EQ(invoke(o, a, {w, 1}), 0);
                for (int x = 0; x < w; ++x) {
                    if (o.formAt(x, w) != v.form) continue;
                    Px3 got = toModel(o, r.dst.get(x, 0));
                    EXPECT_TRUE(matches(got, v.out)) << o.name << " w=" << w << " col " << x << " ("
                                                     << formName(v.form) << ") of " << str(v.in) << " gives "
                                                     << str(got) << ", not " << str(v.out);
                }
            }
        }
    }
}

// Rows whose columns take different forms, value by value.
struct RowExample {
    const char* fn;
    Px3 in;
    int width;
    // Limits the comparison to the channel in which the forms differ, for example luma for gray 39
    // and green for (16,128,125).
    int channel;  // model-order channel checked; -1: all three
    std::vector<std::pair<int, int>> runs;  // (value, count) from column 0
};

TEST(YCbCrValues, RowsSplitBetweenTheFormsAtTheirColumns) {
    // The inputs are chosen so that the value itself tells which form produced it. In the P3R row
    // of width 15, gray 39 must give 49 for the first 8 columns and 50 for the other 7, which
    // fixes the boundary at exactly column 8.
    const RowExample rows[] = {
        {"vekiRGBToYCbCr_8u_C3R", {{39, 39, 39}}, 16, 0, {{49, 16}}},
        {"vekiRGBToYCbCr_8u_C3R", {{39, 39, 39}}, 15, 0, {{50, 15}}},
        {"vekiRGBToYCbCr_8u_C3R", {{39, 39, 39}}, 17, 0, {{49, 16}, {50, 1}}},
        {"vekiRGBToYCbCr_8u_AC4P3R", {{39, 39, 39}}, 33, 0, {{49, 32}, {50, 1}}},
        {"vekiRGBToYCbCr_8u_P3R", {{39, 39, 39}}, 8, 0, {{49, 8}}},
        {"vekiRGBToYCbCr_8u_P3R", {{39, 39, 39}}, 7, 0, {{50, 7}}},
        {"vekiRGBToYCbCr_8u_P3R", {{39, 39, 39}}, 15, 0, {{49, 8}, {50, 7}}},
        {"vekiYCbCrToRGB_8u_P3C3R", {{80, 128, 128}}, 4, -1, {{75, 4}}},
        {"vekiYCbCrToRGB_8u_P3C3R", {{80, 128, 128}}, 3, -1, {{74, 3}}},
        {"vekiYCbCrToRGB_8u_P3C3R", {{80, 128, 128}}, 5, -1, {{75, 4}, {74, 1}}},
        {"vekiYCbCrToRGB_8u_P3C3R", {{80, 128, 128}}, 28, -1, {{75, 28}}},
        {"vekiYCbCrToBGR_8u_P3C3R", {{80, 128, 128}}, 7, -1, {{75, 4}, {74, 3}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 12, -1, {{75, 4}, {74, 8}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 28, -1, {{75, 20}, {74, 8}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 3, -1, {{74, 3}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 7, -1, {{75, 4}, {74, 3}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 11, -1, {{75, 8}, {74, 3}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 16, -1, {{75, 16}}},
        {"vekiYCbCrToRGB_8u_C3R", {{80, 128, 128}}, 35, -1, {{75, 32}, {74, 3}}},
        {"vekiYCbCrToRGB_8u_P3C4R", {{16, 128, 125}}, 8, 1, {{3, 8}}},
        {"vekiYCbCrToRGB_8u_P3C4R", {{16, 128, 125}}, 7, 1, {{2, 7}}},
        {"vekiYCbCrToRGB_8u_P3C4R", {{16, 128, 125}}, 13, 1, {{3, 8}, {2, 5}}},
        {"vekiYCbCrToBGR_8u_P3C4R", {{16, 128, 125}}, 7, 1, {{3, 7}}},
        {"vekiYCbCrToBGR_8u_P3C4R", {{16, 128, 125}}, 8, 1, {{3, 8}}},
        {"vekiYCbCrToRGB_8u_AC4R", {{235, 128, 128}}, 17, -1, {{254, 17}}},
        {"vekiYCbCrToRGB_8u_P3R", {{235, 128, 128}}, 6, -1, {{254, 4}, {255, 2}}},
        {"vekiYCbCrToRGB_8u_P3R", {{20, 128, 128}}, 3, -1, {{5, 3}}},
        {"vekiYCbCrToBGR_709CSC_8u_P3C3R", {{20, 128, 128}}, 16, -1, {{4, 16}}},
        {"vekiYCbCrToBGR_709CSC_8u_P3C3R", {{20, 128, 128}}, 15, -1, {{5, 15}}},
        {"vekiYCbCrToBGR_709CSC_8u_P3C3R", {{20, 128, 128}}, 17, -1, {{4, 16}, {5, 1}}},
        {"vekiYCbCrToBGR_709CSC_8u_P3C4R", {{20, 128, 128}}, 1, -1, {{5, 1}}},
        {"vekiYCbCrToBGR_709CSC_8u_P3C4R", {{20, 128, 128}}, 17, -1, {{4, 16}, {5, 1}}},
    };
    for (const RowExample& e : rows) {
        const Op& o = op(e.fn);
        Images r(o, e.width, 1, 1, 4);
        for (int x = 0; x < e.width; ++x) r.src.set(x, 0, e.in);
        Args a;
        r.src.pointRows(a.src, 0);
        r.dst.pointRows(a.dst, 0);
        ASSERT_EQ(invoke(o, a, {e.width, 1}), 0);
        std::vector<int> want;
        for (auto [value, count] : e.runs) want.insert(want.end(), count, value);
        // The runs have to add up to the width; otherwise want[x] below would read past the end or
        // leave part of the row without an expectation.
        ASSERT_EQ(int(want.size()), e.width);
        for (int x = 0; x < e.width; ++x) {
            Px3 got = toModel(o, r.dst.get(x, 0));
            for (int k = 0; k < 3; ++k) {
                if (e.channel < 0 || e.channel == k) {
                    EXPECT_EQ(got.c[k], want[x]) << e.fn << " w=" << e.width << " col " << x << " channel " << k;
                }
            }
        }
    }
}

// ---- column assignment, untouched bytes, alpha -------------------------------------------
TEST(YCbCrRows, WidthSweepMatchesTheAssignedFormsAndKeepsTheGuards) {
    std::vector<int> widths = vektest::sweepWidths({4, 8, 16, 32}, 20);
    for (int w : {47, 64, 65, 100}) widths.push_back(w);
    for (const Op& o : kOps) {
        for (int w : widths) {
            Images r(o, w, 3, 3, uint32_t(w));
            // The alpha varies with the width, taken modulo 256, so a constant written by the
            // function could not pass: width 100 uses 3700 mod 256 = 116.
            convertAndCheck(o, r, w, 3, {}, {}, uint8_t(w * 37));
            // An ASSERT inside convertAndCheck leaves only that helper, so the loop has to ask for
            // the failure and stop, or one defect would be reported for every later width.
            if (HasFatalFailure()) return;
        }
    }
}

// Rows that end at an inaccessible page: no access past the region's bytes.
TEST(YCbCrRows, NoAccessBeyondTheLastPixel) {
    for (const Op& o : kOps) {
        for (int w : vektest::sweepWidths({4, 8, 16, 32})) {
            const int srcPlanes = o.src == Layout::P3 ? 3 : 1, dstPlanes = o.dst == Layout::P3 ? 3 : 1;
            // Owns the buffers of source and destination until the call is done, as Args holds
            // bare pointers.
            std::vector<std::unique_ptr<vektest::GuardPageBuffer>> bufs;
            Args a;
            for (int k = 0; k < srcPlanes; ++k) {
                // Sized to exactly one row of this plane, so that the last pixel sits against the
                // inaccessible page. An access beyond it faults; the converted values are left to
                // the other tests.
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(w) * bytesPerPixel(o.src)));
                vektest::fillRandom(bufs.back()->data(), bufs.back()->size(), uint32_t(w + k));
                a.src[k] = bufs.back()->data();
            }
            for (int k = 0; k < dstPlanes; ++k) {
                bufs.push_back(std::make_unique<vektest::GuardPageBuffer>(size_t(w) * bytesPerPixel(o.dst)));
                a.dst[k] = bufs.back()->data();
            }
            ASSERT_EQ(invoke(o, a, {w, 1}), 0) << o.name << " w=" << w;
        }
    }
}

// Negative steps walk upwards; a zero step repeats one row.
TEST(YCbCrRows, NegativeAndZeroSteps) {
    // 37 is no multiple of 4, 8 or 16, so functions that split their rows show both of their
    // forms: fwdA has 32 block and 5 scalar columns, invC3 has 36 and 1.
    const int w = 37, h = 4;
    for (const Op& o : kOps) {
        SCOPED_TRACE(o.name);
        {
            Images r(o, w, h, h, 21);
            convertAndCheck(o, r, w, h, {h - 1, -1}, {0, 1});  // source read upwards
        }
        {
            Images r(o, w, h, h, 22);
            convertAndCheck(o, r, w, h, {0, 1}, {h - 1, -1});  // destination written upwards
        }
        {
            Images r(o, w, 1, h, 23);
            // The source has one row and a step of 0; advancing at all would leave the image, and
            // all four destination rows are compared with that row.
            convertAndCheck(o, r, w, h, {0, 0}, {0, 1});  // one source row for every row
        }
        {
            Images r(o, w, h, 1, 24);
            // All four rows go to the same destination row, so it must end up holding the last
            // source row.
            convertAndCheck(o, r, w, h, {0, 1}, {0, 0});  // every row into one destination row
        }
    }
}

// ---- distance from the nominal matrices -----------------------------------------------------
Px3 nominal(const Op& o, Px3 p) {
    const double a = p.c[0], b = p.c[1], c = p.c[2];
    // llround rounds halves away from zero, which makes this the nearest byte to the real-valued
    // matrix result.
    auto q = [](double v) { return clamp255(std::llround(v)); };
    // The form at column 0 of a one-pixel row identifies the family of the function: forward forms
    // come first in the enum, the two BT.709 forms are tested by name, and what remains is BT.601.
    if (o.formAt(0, 1) <= BlockB)  // RGB -> YCbCr
        return {{q(0.257 * a + 0.504 * b + 0.098 * c + 16), q(-0.148 * a - 0.291 * b + 0.439 * c + 128),
                 q(0.439 * a - 0.368 * b - 0.071 * c + 128)}};
    const double d = a - 16, u = b - 128, v = c - 128;
    if (o.formAt(0, 1) == Set709 || o.formAt(0, 1) == Q13_709)
        return {{q(1.164 * d + 1.793 * v), q(1.164 * d - 0.213 * u - 0.534 * v), q(1.164 * d + 2.115 * u)}};
    return {{q(1.164 * d + 1.596 * v), q(1.164 * d - 0.392 * u - 0.813 * v), q(1.164 * d + 2.017 * u)}};
}

// Every form lies within 1 (formula and scalar forms) or 2 (block forms) of
// the nominal matrix rounded and clamped, over a grid of all three
// components, converted in rows whose columns all take one kind of form.
TEST(YCbCrNominal, EveryFormIsCloseToTheMatrix) {
    std::vector<int> levels;
    for (int v = 0; v <= 255; v += 5) levels.push_back(v);
    for (int v : {16, 128, 235, 240}) levels.push_back(v);
    std::vector<Px3> grid;
    // 52 multiples of 5 and the four extra levels make 56 per component, so the grid has 56 * 56 *
    // 56 = 175616 pixels.
    for (int a : levels)
        for (int b : levels)
            for (int c : levels) grid.push_back({{a, b, c}});
    for (const Op& o : kOps) {
        for (bool block : {false, true}) {
            // the widest row up to 32 whose columns are all of one kind
            int w = 0;
            // Searches downwards so that the first pure width found is the widest. For fwdA this
            // gives 32 for the block form and 15 for the scalar form; for invC3 it gives 32 and 3.
            for (int cand = 32; cand >= 1 && w == 0; --cand) {
                bool pure = true;
                for (int x = 0; x < cand; ++x) pure = pure && isBlockForm(o.formAt(x, cand)) == block;
                if (pure) w = cand;
            }
            // Happens for functions with one kind throughout: invAC4 has no block width and
            // invBgrP3C4 no formula width.
            if (w == 0) continue;  // the function has no form of this kind
            // Rounded up to hold the whole grid. At w = 15 that is 11708 rows, the last with 11
            // grid pixels; the 4 left over keep their initial contents and are converted but not
            // compared.
            const int h = int((grid.size() + w - 1) / w);
            Operand src(o.src, w, h, 5), dst(o.dst, w, h, 6);
            for (size_t i = 0; i < grid.size(); ++i) src.set(int(i % w), int(i / w), grid[i]);
            Args a;
            src.pointRows(a.src, 0);
            dst.pointRows(a.dst, 0);
            a.srcStep = src.step();
            a.dstStep = dst.step();
            ASSERT_EQ(invoke(o, a, {w, h}), 0);
            const int limit = block ? 2 : 1;
            int worst = 0;
            for (size_t i = 0; i < grid.size(); ++i) {
                Px3 got = toModel(o, dst.get(int(i % w), int(i / w))), want = nominal(o, grid[i]);
                for (int k = 0; k < 3; ++k) {
                    int diff = std::abs(got.c[k] - want.c[k]);
                    worst = std::max(worst, diff);
                    if (diff > limit) {
                        ADD_FAILURE() << o.name << (block ? " block" : " scalar") << " form of " << str(grid[i])
                                      << " gives " << str(got) << ", matrix " << str(want);
                        // Ends the whole test at the first pixel outside the limit, which keeps
                        // one wrong coefficient from flooding the log with thousands of failures.
                        return;
                    }
                }
            }
            EXPECT_LE(worst, limit) << o.name;
        }
    }
}

}  // namespace
