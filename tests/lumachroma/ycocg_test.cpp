// YCoCg and reversible YCoCg-R: known values, every column of rows of every
// width around the 16-pixel block, argument checks in order, untouched
// bytes, zero and negative steps, streaming rows, and round trips.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace {

using V3 = std::array<int64_t, 3>;

// --- samples of any type in raw bytes ------------------------------------------
struct SampleType {
    // Besides 1 and 2, getSample and setSample take any other size as 4.
    int size;     // 1, 2 or 4 bytes
    bool isSigned;
};
constexpr SampleType k16s{2, true}, k32s{4, true};

// Signedness follows from the size alone: one byte reads as 0 to 255, two and four bytes as
// signed. The copy through memcpy lets a sample sit at an odd address, as the odd-step tests need,
// and the 64-bit result leaves the reference formulas room to add without overflow.
int64_t getSample(const uint8_t* p, SampleType t) {
    if (t.size == 1) return p[0];
    if (t.size == 2) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The casts keep only the low bits, so a value outside the type wraps instead of saturating.
// checkKnown leans on this for its filler: at column 32 it stores 32 * 37 + 11 = 1195, which
// becomes 171 in an 8-bit sample.
void setSample(uint8_t* p, SampleType t, int64_t v) {
    if (t.size == 1) {
        p[0] = static_cast<uint8_t>(v);
    } else if (t.size == 2) {
        const int16_t s = static_cast<int16_t>(v);
        std::memcpy(p, &s, 2);
    } else {
        const int32_t s = static_cast<int32_t>(v);
        std::memcpy(p, &s, 4);
    }
}

// Random samples of a type, half of them from its extremes and neighbours
// (where the saturating and wrapping forms act).
int64_t randomSample(std::mt19937& rng, SampleType t) {
    // The range follows the size as in getSample: unsigned for one byte, signed for two and four.
    const int64_t lo = t.size == 1 ? 0 : t.size == 2 ? -32768 : std::numeric_limits<int32_t>::min();
    const int64_t hi = t.size == 1 ? 255 : t.size == 2 ? 32767 : std::numeric_limits<int32_t>::max();
    std::uniform_int_distribution<int64_t> any(lo, hi);
    // One random bit picks between an even spread over the whole range, both ends included, and
    // the table of special values below.
    if (rng() & 1) return any(rng);
    // One table serves all three sizes. Entries beyond the range of a narrow type are pulled to
    // its ends by the clamp, so for bytes -65536 and -1 both turn into 0 and 32766 turns into 255,
    // which makes the extremes come up more often still.
    const int64_t special[] = {lo, lo + 1, -65536, -32769, -32768, -32767, -1, 0, 1, 255, 256,
                               32766,  32767,  32768, 65535, 65536, hi - 1, hi};
    const int64_t v = special[rng() % std::size(special)];
    return std::clamp(v, lo, hi);
}

// --- the definitions, as the oracle of the sweeps --------------------------------
int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }
// Reference for results stored as bytes: 256 gives 255 and -1 gives 0.
int64_t c8(int64_t v) { return clampTo(v, 0, 255); }
// Reference for saturated 16-bit results: 32768 gives 32767, where w16 gives -32768.
int64_t s16(int64_t v) { return clampTo(v, -32768, 32767); }
// Keeps the low 16 bits and reads them as signed, so 40000 becomes 40000 - 65536 = -25536. Going
// through unsigned types makes the reduction plain modulo 65536 for negative input too.
int64_t w16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// Arguments come in B, G, R order. The added 2 and 1 round to nearest, and the shifts go toward
// minus infinity for negative sums. Pure red (0, 0, 255) gives Y = 257 >> 2 = 64, Co = 256 >> 1 =
// 128 and Cg = -253 >> 2 = -64.
V3 plainForward(int64_t b, int64_t g, int64_t r) {
    return {(r + 2 * g + b + 2) >> 2, (r - b + 1) >> 1, (2 * g - r - b + 2) >> 2};
}
// The sums are left exact and unlimited; each caller applies the clamp of its own output type.
// (64, 128, -64) gives R = 64 + 128 + 64 = 256, which becomes 255 only in the caller.
V3 plainInverse(int64_t y, int64_t co, int64_t cg) { return {y - co - cg, y + cg, y + co - cg}; }  // B, G, R
// Each step adds or subtracts something the inverse can work out again from Y, Co and Cg, so the
// halves dropped by the shifts are not lost. For B, G, R = 200, 100, 50: Co = -150, t = 200 - 75 =
// 125, Cg = -25, and Y = 125 - 13 = 112, since -25 >> 1 is -13.
V3 liftForward(int64_t b, int64_t g, int64_t r, bool wrap) {
    // With wrap set, each intermediate is reduced to 16 bits before the next step uses it, not
    // just the final result. It matters because Co is halved afterwards: R - B = 65535 wraps to
    // -1, whose half is -1, while the unwrapped half is 32767.
    auto st = [wrap](int64_t v) { return wrap ? w16(v) : v; };
    const int64_t co = st(r - b), t = st(b + (co >> 1)), cg = st(g - t), y = st(t + (cg >> 1));
    return {y, co, cg};
}

// --- one descriptor per function -------------------------------------------------
using Planes = void* const*;
using ConstPlanes = const void* const*;

// Erases the sample types, so that one set of checks can run over functions with different
// signatures. The types are kept as data for getSample and setSample.
struct ToPlanes {  // interleaved pixels to Y, Co, Cg planes
    // Serves as the key for fwd and as the label in failure traces.
    std::string name;
    SampleType src;
    // Samples per pixel in memory, 3 or 4. Just the first three go to ref; a fourth is stepped
    // over.
    int channels;
    SampleType plane;
    // True where an empty or negative region must return -6; false where it must return 0 and do
    // nothing. Null pointers must give -8 in both cases.
    bool sizeTest;
    // Source, source step, plane array, plane step, region. Steps are in bytes and one step serves
    // all three planes; the status comes back as a plain int.
    std::function<int(const void*, int, Planes, int, vekiRoiSize)> call;
    std::function<V3(int64_t, int64_t, int64_t)> ref;  // pixel samples 0..2 -> stored Y, Co, Cg
};
// The counterpart of ToPlanes for the other direction, kept as a separate type so that checkKnown
// can choose its branch at compile time.
struct ToPixels {  // Y, Co, Cg planes to interleaved pixels
    std::string name;
    SampleType plane;
    SampleType dst;
    int channels;
    // Same meaning as in ToPlanes: -6 or 0 for a region without pixels.
    bool sizeTest;
    // The last argument is the alpha value. Descriptors made by toPixels ignore it, so the checks
    // can pass one without asking for the channel count.
    std::function<int(ConstPlanes, int, void*, int, vekiRoiSize, int64_t)> call;
    // Samples come out in memory order: B, G, R for the BGR functions, but R, G, B for
    // YCoCgToRGB_8u_P3C3R.
    std::function<V3(int64_t, int64_t, int64_t)> ref;  // Y, Co, Cg -> stored samples 0..2
};

// S and P are deduced from the function pointer, so the sample types in the descriptor cannot
// disagree with the signature under test. The channel count is not part of that signature and has
// to be given by hand.
template <class S, class P>
ToPlanes toPlanes(std::string name, vekStatus (*fn)(const S*, int, P* const[3], int, vekiRoiSize), int ch,
                  bool sizeTest, std::function<V3(int64_t, int64_t, int64_t)> ref) {
    const SampleType s{int(sizeof(S)), std::is_signed_v<S>}, p{int(sizeof(P)), std::is_signed_v<P>};
    return {std::move(name), s, ch, p, sizeTest,
            [fn](const void* src, int ss, Planes dst, int ds, vekiRoiSize r) {
                // Puts back the types that the descriptor erased. A null source or plane array
                // stays null through the casts, so the null checks of the function itself are what
                // the tests reach.
                return int(fn(static_cast<const S*>(src), ss, reinterpret_cast<P* const*>(dst), ds, r));
            },
            std::move(ref)};
}
// For functions without an alpha parameter, which here have three channels; the lambda drops the
// alpha it is given.
template <class P, class D>
ToPixels toPixels(std::string name, vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize), bool sizeTest,
                  std::function<V3(int64_t, int64_t, int64_t)> ref) {
    const SampleType p{int(sizeof(P)), std::is_signed_v<P>}, d{int(sizeof(D)), std::is_signed_v<D>};
    return {std::move(name), p, d, 3, sizeTest,
            [fn](ConstPlanes src, int ss, void* dst, int ds, vekiRoiSize r, int64_t) {
                return int(fn(reinterpret_cast<const P* const*>(src), ss, static_cast<D*>(dst), ds, r));
            },
            std::move(ref)};
}
// For functions with a trailing alpha of the pixel type D, which fixes the channel count at 4. An
// alpha outside the range of D would be cut down by the cast, so callers choose one that fits, or
// the later comparison with the original value would fail.
template <class P, class D>
ToPixels toPixels4(std::string name, vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize, D),
                   bool sizeTest, std::function<V3(int64_t, int64_t, int64_t)> ref) {
    const SampleType p{int(sizeof(P)), std::is_signed_v<P>}, d{int(sizeof(D)), std::is_signed_v<D>};
    return {std::move(name), p, d, 4, sizeTest,
            [fn](ConstPlanes src, int ss, void* dst, int ds, vekiRoiSize r, int64_t a) {
                return int(fn(reinterpret_cast<const P* const*>(src), ss, static_cast<D*>(dst), ds, r,
                              static_cast<D>(a)));
            },
            std::move(ref)};
}

// The table is built on the first call and lives until the program ends. Tests rely on that when
// they keep references to its entries inside stored lambdas.
const std::vector<ToPlanes>& forwardFunctions() {
    // No narrowing is needed, as the planes are wider than the pixels: 8-bit input gives Co and Cg
    // from -127 to 128, and 16-bit input reaches at most 32768, held in 32 bits.
    auto exact = [](int64_t b, int64_t g, int64_t r) { return plainForward(b, g, r); };
    // The samples arrive R first here, so they are swapped back for plainForward. Only the upper
    // end needs a limit: the smallest Co or Cg is -127, stored as 1, while the largest is 128, and
    // 128 + 128 = 256 has to become 255.
    auto offset = [](int64_t r, int64_t g, int64_t b) {
        const V3 t = plainForward(b, g, r);
        return V3{t[0], std::min<int64_t>(t[1] + 128, 255), std::min<int64_t>(t[2] + 128, 255)};
    };
    // Co and Cg can exceed 16 bits by one: R = 32767 with B = -32768 gives 65536 >> 1 = 32768,
    // stored as 32767.
    auto sat = [](int64_t b, int64_t g, int64_t r) {
        const V3 t = plainForward(b, g, r);
        return V3{s16(t[0]), s16(t[1]), s16(t[2])};
    };
    // For planes wide enough to hold the full differences: up to 255 in size for 8-bit pixels and
    // 65535 for 16-bit ones.
    auto lift = [](int64_t b, int64_t g, int64_t r) { return liftForward(b, g, r, false); };
    // For 16-bit pixels with 16-bit planes, where a difference may not fit and wraps.
    auto liftWrap = [](int64_t b, int64_t g, int64_t r) { return liftForward(b, g, r, true); };
    // The flag in each row belongs to that one function and cannot be guessed from its neighbours:
    // SBGRToYCoCg_16s32s tests the size in its C3 form but not in its C4 form.
    static const std::vector<ToPlanes> v = {
        toPlanes("BGRToYCoCg_8u16s_C3P3R", vekiBGRToYCoCg_8u16s_C3P3R, 3, true, exact),
        toPlanes("BGRToYCoCg_8u16s_C4P3R", vekiBGRToYCoCg_8u16s_C4P3R, 4, true, exact),
        toPlanes("RGBToYCoCg_8u_C3P3R", vekiRGBToYCoCg_8u_C3P3R, 3, true, offset),
        toPlanes("SBGRToYCoCg_16s32s_C3P3R", vekiSBGRToYCoCg_16s32s_C3P3R, 3, true, exact),
        toPlanes("SBGRToYCoCg_16s32s_C4P3R", vekiSBGRToYCoCg_16s32s_C4P3R, 4, false, exact),
        toPlanes("SBGRToYCoCg_16s_C3P3R", vekiSBGRToYCoCg_16s_C3P3R, 3, true, sat),
        toPlanes("SBGRToYCoCg_16s_C4P3R", vekiSBGRToYCoCg_16s_C4P3R, 4, true, sat),
        toPlanes("BGRToYCoCg_Rev_8u16s_C3P3R", vekiBGRToYCoCg_Rev_8u16s_C3P3R, 3, true, lift),
        toPlanes("BGRToYCoCg_Rev_8u16s_C4P3R", vekiBGRToYCoCg_Rev_8u16s_C4P3R, 4, true, lift),
        toPlanes("SBGRToYCoCg_Rev_16s32s_C3P3R", vekiSBGRToYCoCg_Rev_16s32s_C3P3R, 3, true, lift),
        toPlanes("SBGRToYCoCg_Rev_16s32s_C4P3R", vekiSBGRToYCoCg_Rev_16s32s_C4P3R, 4, false, lift),
        toPlanes("SBGRToYCoCg_Rev_16s_C3P3R", vekiSBGRToYCoCg_Rev_16s_C3P3R, 3, false, liftWrap),
        toPlanes("SBGRToYCoCg_Rev_16s_C4P3R", vekiSBGRToYCoCg_Rev_16s_C4P3R, 4, false, liftWrap),
    };
    return v;
}

// Built once and kept for the whole run, like the forward table.
const std::vector<ToPixels>& inverseFunctions() {
    // Sums are formed exactly and then clamped. With Y = 32767 and Co = 1, R is 32768 and must
    // come out as 255; wrapping the sum to 16 bits first would make it -32768 and so 0.
    auto clamp8 = [](int64_t y, int64_t co, int64_t cg) {
        const V3 s = plainInverse(y, co, cg);
        return V3{c8(s[0]), c8(s[1]), c8(s[2])};
    };
    auto clamp16 = [](int64_t y, int64_t co, int64_t cg) {
        const V3 s = plainInverse(y, co, cg);
        return V3{s16(s[0]), s16(s[1]), s16(s[2])};
    };
    // The offsets of 128 are folded into the sums. In R those of Co and Cg cancel, in G one
    // remains to subtract, and in B both add up to 256.
    auto offset = [](int64_t y, int64_t co, int64_t cg) {  // R, G, B
        return V3{c8(y + co - cg), c8(y + cg - 128), c8(y - co - cg + 256)};
    };
    // Saturates to 16 bits after each step and to a byte at the end, and the steps in between show
    // in the result. For (32767, 0, -32768) t is held at 32767, so G = -1 and becomes 0; an exact
    // t of 49151 would give G = 16383 and so 255.
    auto unliftSat = [](int64_t y, int64_t co, int64_t cg) {
        const int64_t t = s16(y - (cg >> 1)), g = s16(t + cg), b = s16(t - (co >> 1)), r = s16(b + co);
        return V3{c8(b), c8(g), c8(r)};
    };
    // Undoes liftForward with wrap, step by step in reverse. From (16383, -1, -32767): t = 32767,
    // G = 0, B = 32768 wrapped to -32768, and R = -32769 wrapped to 32767.
    auto unliftWrap = [](int64_t y, int64_t co, int64_t cg) {
        const int64_t t = w16(y - (cg >> 1)), g = w16(cg + t), b = w16(t - (co >> 1)), r = w16(b + co);
        return V3{b, g, r};
    };
    // Works without narrowing until the end and then keeps the low 16 bits. For (0, 0, -70000), t
    // = 35000 and G = -35000, which are stored as B = R = -30536 and G = 30536. Planes made from
    // 16-bit pixels come back exactly, so for them the final cut changes nothing.
    auto unliftWide = [](int64_t y, int64_t co, int64_t cg) {
        const int64_t t = y - (cg >> 1), g = cg + t, b = t - (co >> 1), r = b + co;
        return V3{w16(b), w16(g), w16(r)};
    };
    // The helper chosen in each row sets the channel count, and the flag after the function is
    // sizeTest.
    static const std::vector<ToPixels> v = {
        toPixels("YCoCgToBGR_16s8u_P3C3R", vekiYCoCgToBGR_16s8u_P3C3R, false, clamp8),
        toPixels4("YCoCgToBGR_16s8u_P3C4R", vekiYCoCgToBGR_16s8u_P3C4R, false, clamp8),
        toPixels("YCoCgToRGB_8u_P3C3R", vekiYCoCgToRGB_8u_P3C3R, false, offset),
        toPixels("YCoCgToSBGR_16s_P3C3R", vekiYCoCgToSBGR_16s_P3C3R, false, clamp16),
        toPixels4("YCoCgToSBGR_16s_P3C4R", vekiYCoCgToSBGR_16s_P3C4R, true, clamp16),
        toPixels("YCoCgToSBGR_32s16s_P3C3R", vekiYCoCgToSBGR_32s16s_P3C3R, true, clamp16),
        toPixels4("YCoCgToSBGR_32s16s_P3C4R", vekiYCoCgToSBGR_32s16s_P3C4R, true, clamp16),
        toPixels("YCoCgToBGR_Rev_16s8u_P3C3R", vekiYCoCgToBGR_Rev_16s8u_P3C3R, false, unliftSat),
        toPixels4("YCoCgToBGR_Rev_16s8u_P3C4R", vekiYCoCgToBGR_Rev_16s8u_P3C4R, false, unliftSat),
        toPixels("YCoCgToSBGR_Rev_16s_P3C3R", vekiYCoCgToSBGR_Rev_16s_P3C3R, false, unliftWrap),
        toPixels4("YCoCgToSBGR_Rev_16s_P3C4R", vekiYCoCgToSBGR_Rev_16s_P3C4R, false, unliftWrap),
        toPixels("YCoCgToSBGR_Rev_32s16s_P3C3R", vekiYCoCgToSBGR_Rev_32s16s_P3C3R, false, unliftWide),
        toPixels4("YCoCgToSBGR_Rev_32s16s_P3C4R", vekiYCoCgToSBGR_Rev_32s16s_P3C4R, false, unliftWide),
    };
    return v;
}

// Returns a reference into the static table, so it stays valid for the whole run.
const ToPlanes& fwd(const std::string& name) {
    for (const auto& f : forwardFunctions())
        if (f.name == name) return f;
    // An unknown name ends the test program at once, so a misspelt name in a case cannot pass as a
    // check that was skipped.
    std::abort();
}
// Same lookup as fwd, with the same abort on an unknown name.
const ToPixels& inv(const std::string& name) {
    for (const auto& f : inverseFunctions())
        if (f.name == name) return f;
    std::abort();
}

// --- a call on guarded images ------------------------------------------------------
// The pixel image and the three planes, each with guard bytes around and
// between rows (steps are whole samples, so that rows of 16- and 32-bit
// samples stay aligned to their type); rows may be walked with a negative
// step.
// `extra` bytes lengthen every step: an odd number puts the samples of every
// other row of a 16- or 32-bit image at odd addresses.
vektest::GuardedImage imageOf(int samplesPerRow, int h, SampleType t, int gap, uint32_t seed, int extra = 0) {
    // The step is the row plus `gap` samples plus `extra` bytes. For 17 three-channel pixels of 16
    // bits and a gap of 13 that is 102 + 26 = 128 bytes, or 129 with an extra of 1.
    const ptrdiff_t bytes = ptrdiff_t(samplesPerRow) * t.size;
    return vektest::GuardedImage(bytes, h, bytes + ptrdiff_t(gap) * t.size + extra, 64, seed);
}
// The three planes share width, type, gap and extra, and therefore one step. That is required,
// since the functions take a single step for all planes and the checks pass that of plane 0.
struct Images {
    vektest::GuardedImage pixels;
    std::array<vektest::GuardedImage, 3> planes;
    Images(int w, int h, SampleType px, int ch, SampleType pl, uint32_t seed, int extra = 0)
        : pixels(imageOf(w * ch, h, px, 13, seed, extra)),
          planes{imageOf(w, h, pl, 7, seed + 1, extra), imageOf(w, h, pl, 7, seed + 2, extra),
                 imageOf(w, h, pl, 7, seed + 3, extra)} {}
};

// The first row to pass and the step, for a walk upwards (negative) or
// downwards; a zero step passes the first row every time.
enum class Walk { Down, Up, Repeat };
// An upward walk has to begin at the last row, because its negative step then leads back to the
// first. Beginning at the first row would leave the image at once.
uint8_t* start(vektest::GuardedImage& im, Walk walk) { return walk == Walk::Up ? im.row(im.height() - 1) : im.data(); }
// Must agree with start and imageRow for the same walk. With four rows, Up visits image rows 3, 2,
// 1, 0.
int stepOf(vektest::GuardedImage& im, Walk walk) {
    return walk == Walk::Up ? -im.step() : walk == Walk::Repeat ? 0 : im.step();
}
// The image row that holds call row y.
int imageRow(const vektest::GuardedImage& im, Walk walk, int y) {
    // Tells the comparisons where a call row ended up: with four rows walked upwards, call row 1
    // is image row 2.
    return walk == Walk::Up ? im.height() - 1 - y : walk == Walk::Repeat ? 0 : y;
}

void fillRandom(vektest::GuardedImage& im, SampleType t, uint32_t seed) {
    // The generator depends on the seed alone, so a failing case gives the same samples on the
    // next run.
    std::mt19937 rng(seed);
    // Writes only inside the rows, so the guard bytes keep what they had and can still be checked
    // after the call.
    for (int y = 0; y < im.height(); ++y)
        for (ptrdiff_t x = 0; x < im.rowBytes(); x += t.size) setSample(im.row(y) + x, t, randomSample(rng, t));
}
// The bytes of an image's region, to show later that a source was only read.
std::vector<uint8_t> regionOf(vektest::GuardedImage& im) {
    // Rows are joined without the bytes between them; untouched() is asked about those separately.
    std::vector<uint8_t> v;
    for (int y = 0; y < im.height(); ++y) v.insert(v.end(), im.row(y), im.row(y) + im.rowBytes());
    return v;
}

// Converts a random image forward and compares every sample with the
// definition; the source and every byte outside the planes' region stay as
// they were.
void checkForward(const ToPlanes& f, int w, int h, Walk srcWalk, Walk dstWalk, uint32_t seed, int extra = 0) {
    SCOPED_TRACE(f.name + " width " + std::to_string(w) + " height " + std::to_string(h));
    Images im(w, h, f.src, f.channels, f.plane, seed, extra);
    // The fill uses a seed derived from the one given to the images, so both change together from
    // case to case.
    fillRandom(im.pixels, f.src, seed * 7 + 1);
    // Has to be taken after the fill and before the call, or the later comparison would say
    // nothing about the call.
    const std::vector<uint8_t> before = regionOf(im.pixels);
    void* const dst[3] = {start(im.planes[0], dstWalk), start(im.planes[1], dstWalk), start(im.planes[2], dstWalk)};
    // A failed status ends this helper here, as the planes would not be worth comparing.
    ASSERT_EQ(f.call(start(im.pixels, srcWalk), stepOf(im.pixels, srcWalk), dst, stepOf(im.planes[0], dstWalk),
                     {w, h}),
              0);
    EXPECT_EQ(im.pixels.untouched(), "");
    EXPECT_TRUE(regionOf(im.pixels) == before) << "the source was written";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(im.planes[k].untouched(), "") << "plane " << k;
    // A repeated destination has one row of output, so there is only one to compare.
    const int rows = dstWalk == Walk::Repeat ? 1 : h;
    for (int y = 0; y < rows; ++y) {
        // With a repeated destination row the last call row is what stays.
        const int callRow = dstWalk == Walk::Repeat ? h - 1 : y;
        // The source row is looked up by call row, not by image row, because source and
        // destination may be walked in different directions.
        const uint8_t* px = im.pixels.row(imageRow(im.pixels, srcWalk, callRow));
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px + ptrdiff_t(x) * f.channels * f.src.size;
            // Samples are handed over in memory order; what they mean is up to the ref of this
            // descriptor.
            const V3 want = f.ref(getSample(p, f.src), getSample(p + f.src.size, f.src),
                                  getSample(p + 2 * f.src.size, f.src));
            for (int k = 0; k < 3; ++k) {
                const int64_t got =
                    getSample(im.planes[k].row(imageRow(im.planes[k], dstWalk, y)) + ptrdiff_t(x) * f.plane.size,
                              f.plane);
                // The first mismatch leaves the helper, so a broken function reports one sample
                // for this width instead of thousands.
                ASSERT_EQ(got, want[k]) << "row " << y << " column " << x << " plane " << k;
            }
        }
    }
}

void checkInverse(const ToPixels& f, int w, int h, Walk srcWalk, Walk dstWalk, uint32_t seed, int extra = 0) {
    SCOPED_TRACE(f.name + " width " + std::to_string(w) + " height " + std::to_string(h));
    Images im(w, h, f.dst, f.channels, f.plane, seed, extra);
    std::array<std::vector<uint8_t>, 3> before;
    // Each plane is filled from its own seed, so a function that mixed up two planes would be
    // noticed.
    for (int k = 0; k < 3; ++k) {
        fillRandom(im.planes[k], f.plane, seed * 5 + k);
        before[k] = regionOf(im.planes[k]);
    }
    const void* const src[3] = {start(im.planes[0], srcWalk), start(im.planes[1], srcWalk),
                                start(im.planes[2], srcWalk)};
    // The value has to fit the pixel type, since the wrapper casts it and the check below compares
    // with the uncast value: 165 fits a byte, and the negative number shows that the sign survives
    // in 16 bits.
    const int64_t alpha = f.dst.size == 1 ? 0xA5 : -12345;
    ASSERT_EQ(f.call(src, stepOf(im.planes[0], srcWalk), start(im.pixels, dstWalk), stepOf(im.pixels, dstWalk),
                     {w, h}, alpha),
              0);
    // Here the planes are the source, so both their guards and their contents have to be
    // unchanged.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(im.planes[k].untouched(), "");
        EXPECT_TRUE(regionOf(im.planes[k]) == before[k]) << "plane " << k << " was written";
    }
    EXPECT_EQ(im.pixels.untouched(), "");
    const int rows = dstWalk == Walk::Repeat ? 1 : h;
    for (int y = 0; y < rows; ++y) {
        // As in checkForward, the last call row is the one left in a repeated destination, so its
        // planes are the ones to compare with.
        const int callRow = dstWalk == Walk::Repeat ? h - 1 : y;
        const uint8_t* out = im.pixels.row(imageRow(im.pixels, dstWalk, y));
        for (int x = 0; x < w; ++x) {
            // Y, Co and Cg are gathered from the same call row and column, each from its own
            // plane.
            V3 in;
            for (int k = 0; k < 3; ++k)
                in[k] = getSample(im.planes[k].row(imageRow(im.planes[k], srcWalk, callRow)) +
                                      ptrdiff_t(x) * f.plane.size,
                                  f.plane);
            const V3 want = f.ref(in[0], in[1], in[2]);
            const uint8_t* p = out + ptrdiff_t(x) * f.channels * f.dst.size;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(getSample(p + c * f.dst.size, f.dst), want[c]) << "row " << y << " column " << x << " channel " << c;
            // Alpha is checked per pixel together with the colours, so the sweeps cover it at each
            // width as well.
            if (f.channels == 4) {
                ASSERT_EQ(getSample(p + 3 * f.dst.size, f.dst), alpha) << "column " << x;
            }
        }
    }
}

// Widths around the 16- and 64-pixel vector blocks and their masked
// remainders; every width up to 44 also meets each split of a partial block
// of three-byte pixels over its 64-byte stores (21/22 and 42/43 pixels).
const std::vector<int>& widths() {
    static const std::vector<int> w = vektest::sweepWidths({16, 64}, 44);
    return w;
}

// --- known values -----------------------------------------------------------------
// Each case is converted in rows of several widths, the pixel in every
// column, so that a value must come out the same whatever the column.
struct KnownCase {
    // The name looked up with fwd or inv; the table used decides how `in` and `out` are read.
    std::string fn;
    V3 in;   // pixel samples 0..2 (forward) or Y, Co, Cg (inverse)
    V3 out;  // Y, Co, Cg (forward) or pixel samples 0..2 (inverse)
};

// Compares with the written numbers and does not use ref, so these cases also stand as a check
// that does not depend on the reference formulas. The branches are chosen with `if constexpr`
// because the two descriptors have different members and call arguments; the branch not taken is
// not instantiated.
template <class Desc>
void checkKnown(const Desc& f, const KnownCase& c) {
    constexpr bool forward = std::is_same_v<Desc, ToPlanes>;
    // Widths below, at and just above 16, and 33 for two blocks and one pixel, put the pixel into
    // full blocks as well as remainders.
    for (int w : {1, 3, 4, 7, 15, 16, 17, 20, 33}) {
        SCOPED_TRACE(c.fn + " width " + std::to_string(w));
        SampleType px;
        if constexpr (forward)
            px = f.src;
        else
            px = f.dst;
        Images im(w, 1, px, f.channels, f.plane, uint32_t(w));
        if constexpr (forward) {
            // The fourth sample changes with the column while the expected output does not, so any
            // influence of it on the planes shows up as a mismatch.
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < f.channels; ++ch)
                    setSample(im.pixels.data() + (ptrdiff_t(x) * f.channels + ch) * px.size, px,
                              ch < 3 ? c.in[ch] : x * 37 + 11);  // the fourth sample is never used
            void* const dst[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
            ASSERT_EQ(f.call(im.pixels.data(), im.pixels.step(), dst, im.planes[0].step(), {w, 1}), 0);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(getSample(im.planes[k].data() + ptrdiff_t(x) * f.plane.size, f.plane), c.out[k])
                        << "column " << x << " plane " << k;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(im.planes[k].untouched(), "");
        } else {
            // Each plane holds one constant, so each column must give the same pixel.
            for (int k = 0; k < 3; ++k)
                for (int x = 0; x < w; ++x)
                    setSample(im.planes[k].data() + ptrdiff_t(x) * f.plane.size, f.plane, c.in[k]);
            const void* const src[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
            // Alpha is passed as 0 and not looked at here; only the three colour samples are
            // compared.
            ASSERT_EQ(f.call(src, im.planes[0].step(), im.pixels.data(), im.pixels.step(), {w, 1}, 0), 0);
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(getSample(im.pixels.data() + (ptrdiff_t(x) * f.channels + ch) * px.size, px),
                              c.out[ch])
                        << "column " << x << " channel " << ch;
            EXPECT_EQ(im.pixels.untouched(), "");
        }
    }
}

// The table pins down how variants differ on the same pixel. For (-32768, 0, 32767), Co is 32768
// in the plain 32-bit planes and 32767 in the saturated 16-bit ones. The lifting gives 65535 in 32
// bits and -1 where it wraps. Rounding is not symmetric either: in 8 bits, red has a Co of 128 but
// blue -127.
TEST(YCoCgForward, KnownValues) {
    const std::vector<KnownCase> cases = {
        // (B, G, R) -> (Y, Co, Cg), exact
        {"BGRToYCoCg_8u16s_C3P3R", {0, 0, 255}, {64, 128, -64}},
        {"BGRToYCoCg_8u16s_C3P3R", {255, 0, 0}, {64, -127, -64}},
        {"BGRToYCoCg_8u16s_C3P3R", {255, 255, 255}, {255, 0, 0}},
        {"BGRToYCoCg_8u16s_C3P3R", {0, 0, 0}, {0, 0, 0}},
        {"BGRToYCoCg_8u16s_C3P3R", {0, 255, 0}, {128, 0, 128}},
        {"BGRToYCoCg_8u16s_C4P3R", {0, 0, 255}, {64, 128, -64}},
        {"BGRToYCoCg_8u16s_C4P3R", {255, 0, 0}, {64, -127, -64}},
        {"BGRToYCoCg_8u16s_C4P3R", {0, 255, 0}, {128, 0, 128}},
        // (R, G, B) -> Y, Co + 128, Cg + 128, limited to 255
        {"RGBToYCoCg_8u_C3P3R", {255, 0, 0}, {64, 255, 64}},
        {"RGBToYCoCg_8u_C3P3R", {0, 255, 0}, {128, 128, 255}},
        {"RGBToYCoCg_8u_C3P3R", {255, 0, 255}, {128, 128, 1}},
        {"RGBToYCoCg_8u_C3P3R", {0, 0, 0}, {0, 128, 128}},
        {"RGBToYCoCg_8u_C3P3R", {255, 255, 255}, {255, 128, 128}},
        // signed: rounding toward minus infinity; Co or Cg of 32768
        {"SBGRToYCoCg_16s32s_C3P3R", {0, 0, -3}, {-1, -1, 1}},
        {"SBGRToYCoCg_16s32s_C3P3R", {-32768, 0, 32767}, {0, 32768, 0}},
        {"SBGRToYCoCg_16s32s_C3P3R", {-32768, 32767, -32768}, {0, 0, 32768}},
        {"SBGRToYCoCg_16s32s_C4P3R", {-32768, 0, 32767}, {0, 32768, 0}},
        {"SBGRToYCoCg_16s32s_C4P3R", {32767, 32767, 32767}, {32767, 0, 0}},
        {"SBGRToYCoCg_16s_C3P3R", {0, 0, -3}, {-1, -1, 1}},
        {"SBGRToYCoCg_16s_C3P3R", {-32768, 0, 32767}, {0, 32767, 0}},  // saturated in every column
        {"SBGRToYCoCg_16s_C3P3R", {-32768, 32767, -32768}, {0, 0, 32767}},
        {"SBGRToYCoCg_16s_C3P3R", {32767, -32768, -32768}, {-16384, -32767, -16384}},
        {"SBGRToYCoCg_16s_C4P3R", {-32768, 0, 32767}, {0, 32767, 0}},
        {"SBGRToYCoCg_16s_C4P3R", {-32768, 32767, -32768}, {0, 0, 32767}},
        // reversible lifting
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {0, 0, 255}, {63, 255, -127}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {255, 0, 0}, {63, -255, -127}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {0, 255, 0}, {127, 0, 255}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {255, 0, 255}, {127, 0, -255}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {255, 255, 255}, {255, 0, 0}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {200, 100, 50}, {112, -150, -25}},
        {"BGRToYCoCg_Rev_8u16s_C3P3R", {77, 77, 77}, {77, 0, 0}},
        {"BGRToYCoCg_Rev_8u16s_C4P3R", {200, 100, 50}, {112, -150, -25}},
        {"BGRToYCoCg_Rev_8u16s_C4P3R", {0, 255, 0}, {127, 0, 255}},
        {"SBGRToYCoCg_Rev_16s32s_C3P3R", {-32768, 0, 32767}, {-1, 65535, 1}},
        {"SBGRToYCoCg_Rev_16s32s_C3P3R", {32767, -32768, -32768}, {-16385, -65535, -32767}},
        {"SBGRToYCoCg_Rev_16s32s_C4P3R", {-32768, 0, 32767}, {-1, 65535, 1}},
        {"SBGRToYCoCg_Rev_16s32s_C4P3R", {32767, -32768, -32768}, {-16385, -65535, -32767}},
        {"SBGRToYCoCg_Rev_16s_C3P3R", {-32768, 0, 32767}, {16383, -1, -32767}},
        {"SBGRToYCoCg_Rev_16s_C3P3R", {32767, -32768, -32768}, {32767, 1, 1}},
        {"SBGRToYCoCg_Rev_16s_C3P3R", {-32768, 32767, -32768}, {32767, 0, -1}},
        {"SBGRToYCoCg_Rev_16s_C4P3R", {-32768, 0, 32767}, {16383, -1, -32767}},
        {"SBGRToYCoCg_Rev_16s_C4P3R", {32767, -32768, -32768}, {32767, 1, 1}},
        {"SBGRToYCoCg_Rev_16s_C4P3R", {-32768, 32767, -32768}, {32767, 0, -1}},
    };
    for (const auto& c : cases) checkKnown(fwd(c.fn), c);
}

TEST(YCoCgInverse, KnownValues) {
    // The 32-bit extremes ask for sums wider than 32 bits. With Y and Co at the maximum and Cg at
    // the minimum, B = 0 + 2147483648, which must saturate to 32767; wrapped in 32 bits it would
    // turn negative and give -32768.
    const int32_t i32max = std::numeric_limits<int32_t>::max(), i32min = std::numeric_limits<int32_t>::min();
    const std::vector<KnownCase> cases = {
        // (Y, Co, Cg) -> (B, G, R); each exact sum clamped
        {"YCoCgToBGR_16s8u_P3C3R", {64, 128, -64}, {0, 0, 255}},
        {"YCoCgToBGR_16s8u_P3C3R", {64, -127, -64}, {255, 0, 1}},
        {"YCoCgToBGR_16s8u_P3C3R", {32767, 1, 0}, {255, 255, 255}},  // R = 32768 stays bright
        {"YCoCgToBGR_16s8u_P3C3R", {-32768, 0, -1}, {0, 0, 0}},      // G = -32769 stays dark
        {"YCoCgToBGR_16s8u_P3C3R", {300, 0, 0}, {255, 255, 255}},
        {"YCoCgToBGR_16s8u_P3C3R", {32767, -32768, -32768}, {255, 0, 255}},
        {"YCoCgToBGR_16s8u_P3C4R", {64, 128, -64}, {0, 0, 255}},
        {"YCoCgToBGR_16s8u_P3C4R", {32767, 1, 0}, {255, 255, 255}},
        {"YCoCgToBGR_16s8u_P3C4R", {-32768, 0, -1}, {0, 0, 0}},
        // planes with chroma offset -> (R, G, B)
        {"YCoCgToRGB_8u_P3C3R", {64, 255, 64}, {255, 0, 1}},
        {"YCoCgToRGB_8u_P3C3R", {0, 128, 128}, {0, 0, 0}},
        {"YCoCgToRGB_8u_P3C3R", {255, 128, 128}, {255, 255, 255}},
        {"YCoCgToRGB_8u_P3C3R", {0, 0, 0}, {0, 0, 255}},
        {"YCoCgToRGB_8u_P3C3R", {255, 0, 255}, {0, 255, 255}},
        // signed 16-bit pixels, saturated
        {"YCoCgToSBGR_16s_P3C3R", {32767, 1, 0}, {32766, 32767, 32767}},
        {"YCoCgToSBGR_16s_P3C3R", {16384, 0, 16384}, {0, 32767, 0}},
        {"YCoCgToSBGR_16s_P3C3R", {-32768, 32767, 32767}, {-32768, -1, -32768}},
        {"YCoCgToSBGR_16s_P3C4R", {32767, 1, 0}, {32766, 32767, 32767}},
        {"YCoCgToSBGR_16s_P3C4R", {-1, -1, 1}, {-1, 0, -3}},
        {"YCoCgToSBGR_32s16s_P3C3R", {65536, 0, 0}, {32767, 32767, 32767}},
        {"YCoCgToSBGR_32s16s_P3C3R", {40000, 0, 0}, {32767, 32767, 32767}},
        {"YCoCgToSBGR_32s16s_P3C3R", {0, 32768, 0}, {-32768, 0, 32767}},
        {"YCoCgToSBGR_32s16s_P3C3R", {i32max, i32max, i32min}, {32767, -1, 32767}},  // exact, not 32-bit
        {"YCoCgToSBGR_32s16s_P3C4R", {-70000, 0, 0}, {-32768, -32768, -32768}},
        {"YCoCgToSBGR_32s16s_P3C4R", {i32min, i32min, i32max}, {-32768, -1, -32768}},
        // reversible lifting backwards
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {63, 255, -127}, {0, 0, 255}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {63, -255, -127}, {255, 0, 0}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {127, 0, 255}, {0, 255, 0}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {112, -150, -25}, {200, 100, 50}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {255, 0, 0}, {255, 255, 255}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {300, 0, 0}, {255, 255, 255}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {-5, 0, 0}, {0, 0, 0}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {100, -300, 200}, {150, 200, 0}},
        {"YCoCgToBGR_Rev_16s8u_P3C3R", {32767, 0, -32768}, {255, 0, 255}},  // saturating in every column
        {"YCoCgToBGR_Rev_16s8u_P3C4R", {112, -150, -25}, {200, 100, 50}},
        {"YCoCgToBGR_Rev_16s8u_P3C4R", {32767, 0, -32768}, {255, 0, 255}},
        {"YCoCgToSBGR_Rev_16s_P3C3R", {16383, -1, -32767}, {-32768, 0, 32767}},
        {"YCoCgToSBGR_Rev_16s_P3C3R", {32767, 1, 1}, {32767, -32768, -32768}},
        {"YCoCgToSBGR_Rev_16s_P3C3R", {32767, 0, -1}, {-32768, 32767, -32768}},
        {"YCoCgToSBGR_Rev_16s_P3C4R", {16383, -1, -32767}, {-32768, 0, 32767}},
        {"YCoCgToSBGR_Rev_16s_P3C4R", {32767, 0, -1}, {-32768, 32767, -32768}},
        {"YCoCgToSBGR_Rev_32s16s_P3C3R", {-1, 65535, 1}, {-32768, 0, 32767}},
        {"YCoCgToSBGR_Rev_32s16s_P3C3R", {-16385, -65535, -32767}, {32767, -32768, -32768}},
        {"YCoCgToSBGR_Rev_32s16s_P3C3R", {40000, 0, 0}, {-25536, -25536, -25536}},
        {"YCoCgToSBGR_Rev_32s16s_P3C3R", {0, 0, -70000}, {-30536, 30536, -30536}},
        {"YCoCgToSBGR_Rev_32s16s_P3C4R", {-1, 65535, 1}, {-32768, 0, 32767}},
        {"YCoCgToSBGR_Rev_32s16s_P3C4R", {0, 0, -70000}, {-30536, 30536, -30536}},
    };
    for (const auto& c : cases) checkKnown(inv(c.fn), c);
}

// The alpha value lands unchanged in the fourth sample of every pixel.
TEST(YCoCgInverse, AlphaFillsTheFourthSample) {
    for (const auto& f : inverseFunctions()) {
        if (f.channels != 4) continue;
        // Both ends of the pixel type and values between them. Those for 16 bits include
        // negatives, which would come out wrong if alpha were widened or narrowed as unsigned
        // bytes.
        const std::vector<int64_t> alphas = f.dst.size == 1 ? std::vector<int64_t>{0, 255, 128}
                                                            : std::vector<int64_t>{-1, -32768, 32767, 0};
        for (int64_t a : alphas) {
            SCOPED_TRACE(f.name + " alpha " + std::to_string(a));
            // 19 pixels are one block of 16 and a remainder of 3, so alpha is checked in both; the
            // second row checks it after a step.
            const int w = 19, h = 2;
            // The planes are not filled, as alpha does not depend on them and the colours are not
            // compared here.
            Images im(w, h, f.dst, 4, f.plane, 3);
            const void* const src[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
            ASSERT_EQ(f.call(src, im.planes[0].step(), im.pixels.data(), im.pixels.step(), {w, h}, a), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(getSample(im.pixels.row(y) + (4 * x + 3) * f.dst.size, f.dst), a) << x;
            EXPECT_EQ(im.pixels.untouched(), "");
        }
    }
}

// --- every column, every width -------------------------------------------------------
TEST(YCoCgForward, EveryWidthAroundTheBlock) {
    // Three rows make the step between rows count. The width is also the seed, so each width has
    // its own pixels and the trace is enough to repeat a failure.
    for (const auto& f : forwardFunctions())
        for (int w : widths()) checkForward(f, w, 3, Walk::Down, Walk::Down, uint32_t(w));
}

TEST(YCoCgInverse, EveryWidthAroundTheBlock) {
    // checkInverse also compares alpha, so this sweep covers the fourth sample in each remainder
    // of the C4 functions.
    for (const auto& f : inverseFunctions())
        for (int w : widths()) checkInverse(f, w, 3, Walk::Down, Walk::Down, uint32_t(w));
}

TEST(YCoCgForward, NegativeAndZeroSteps) {
    for (const auto& f : forwardFunctions()) {
        // 21 pixels are a block of 16 and a remainder of 5, so both paths meet the negative step.
        checkForward(f, 21, 4, Walk::Up, Walk::Up, 5);
        // Source row 0 is read for each of the four rows, so the four output rows must be equal to
        // its conversion.
        checkForward(f, 21, 4, Walk::Repeat, Walk::Down, 6);
        // All four rows land on the same output row. The check expects the last one to remain,
        // which holds only if rows are handled in order from first to last.
        checkForward(f, 21, 4, Walk::Down, Walk::Repeat, 7);
    }
}

TEST(YCoCgInverse, NegativeAndZeroSteps) {
    for (const auto& f : inverseFunctions()) {
        // The same three walks as in the forward test: both upwards, a repeated source row, and a
        // repeated destination row.
        checkInverse(f, 21, 4, Walk::Up, Walk::Up, 5);
        checkInverse(f, 21, 4, Walk::Repeat, Walk::Down, 6);
        checkInverse(f, 21, 4, Walk::Down, Walk::Repeat, 7);
    }
}

// Steps are bytes: with odd steps the 16- and 32-bit samples of every other
// row sit at odd addresses, in both walking directions.
TEST(YCoCgForward, OddSteps) {
    // One pixel, a block and one more, and 64 and six more, so that both full blocks and
    // remainders run on the shifted rows.
    for (const auto& f : forwardFunctions())
        for (int w : {1, 17, 70}) {
            // An extra of 1 makes the step odd, so the first and third rows keep the alignment of
            // the image and the second does not.
            checkForward(f, w, 3, Walk::Down, Walk::Down, 8, 1);
            // An extra of 3 is odd too, and the upward source walk makes that odd step negative.
            checkForward(f, w, 3, Walk::Up, Walk::Down, 9, 3);
        }
}

TEST(YCoCgInverse, OddSteps) {
    for (const auto& f : inverseFunctions())
        for (int w : {1, 17, 70}) {
            checkInverse(f, w, 3, Walk::Down, Walk::Down, 8, 1);
            // Here the destination is walked upwards, so the writes meet the negative odd step;
            // the forward test does this with its reads.
            checkInverse(f, w, 3, Walk::Down, Walk::Up, 9, 3);
        }
}

// Rows of 32-bit planes that start on 64-byte boundaries may be written with
// streaming stores; the values are the same, and nothing beyond the width.
TEST(YCoCgForward, AlignedRowsOf32BitPlanes) {
    for (const auto& f : forwardFunctions()) {
        // Leaves the functions with 32-bit planes, whose pixels have 16-bit samples. The fixed
        // sizes and types further down depend on that.
        if (f.plane.size != 4) continue;
        // Rows of 64, 128, 140 and 192 bytes: three fill whole 64-byte blocks, and the one of 35
        // pixels ends 12 bytes into a block.
        for (int w : {16, 32, 35, 48}) {
            SCOPED_TRACE(f.name + " width " + std::to_string(w));
            // Rounds the row up to 64 bytes and adds another 64. The multiple of 64 keeps each row
            // on a boundary, and the addition leaves a gap to inspect even when the row fills its
            // blocks: 16 pixels take 64 bytes of a 128-byte step, 35 pixels take 140 of 256.
            const int h = 3, step = 64 * ((w * 4 + 63) / 64 + 1);
            std::vector<uint8_t> store(size_t(step) * h * 3 + 256);
            // Moves forward by 1 to 64 bytes to a boundary, by a full 64 if the storage starts on
            // one. The 256 spare bytes in the allocation cover this shift.
            uint8_t* base = store.data() + (64 - reinterpret_cast<uintptr_t>(store.data()) % 64);
            // The pattern must be in place before the call, since the bytes past each row are
            // compared with it at the end.
            std::memset(store.data(), 0x5A, store.size());
            // Only the pixel image is used from here; the output goes to the aligned storage.
            Images im(w, h, f.src, f.channels, f.plane, 9);
            fillRandom(im.pixels, f.src, 99);
            // The planes lie one behind the other. Their distance is a multiple of the step and so
            // of 64, which keeps the second and third aligned like the first.
            void* const dst[3] = {base, base + size_t(step) * h, base + size_t(step) * h * 2};
            ASSERT_EQ(f.call(im.pixels.data(), im.pixels.step(), dst, step, {w, h}), 0);
            for (int k = 0; k < 3; ++k)
                for (int y = 0; y < h; ++y) {
                    const uint8_t* row = static_cast<uint8_t*>(dst[k]) + ptrdiff_t(y) * step;
                    for (int x = 0; x < w; ++x) {
                        const uint8_t* p = im.pixels.row(y) + ptrdiff_t(x) * f.channels * 2;
                        const V3 want = f.ref(getSample(p, k16s), getSample(p + 2, k16s), getSample(p + 4, k16s));
                        ASSERT_EQ(getSample(row + 4 * x, k32s), want[k]) << "plane " << k << " column " << x;
                    }
                    // Looks at the whole gap up to the next row, so a store rounded up to a full
                    // 64-byte block would be caught.
                    for (int b = 4 * w; b < step; ++b) ASSERT_EQ(row[b], 0x5A) << "byte " << b << " past the row";
                }
        }
    }
}

// --- argument checks, in order -----------------------------------------------------------
TEST(YCoCgForward, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    // Static, because the stored calls hold pointers into it and run only after the loops. At a
    // step of 64 bytes it has ample room for the 1x1 calls, the only ones here that convert
    // anything.
    static uint8_t buf[4][256];
    for (const auto& f : forwardFunctions()) {
        // Returns a call to be run later. Pointers and region are copied into it, and the
        // reference to f remains good because the descriptor lives in the static table.
        auto call = [&f](const void* src, Planes dst, vekiRoiSize r) {
            return [&f, src, dst, r] { return f.call(src, 64, dst, 64, r); };
        };
        // Only the address of the array is kept in the stored call, so the array must outlive the
        // loop body; hence static.
        static void* const noY[3] = {nullptr, buf[2], buf[3]};
        static void* const noCo[3] = {buf[1], nullptr, buf[3]};
        static void* const noCg[3] = {buf[1], buf[2], nullptr};
        static void* const ok3[3] = {buf[1], buf[2], buf[3]};
        // The empty and negative regions show the order of the checks: with a null pointer the
        // result must be -8 even where the size alone would give -6 or 0.
        for (vekiRoiSize r : {vekiRoiSize{4, 2}, vekiRoiSize{0, 0}, vekiRoiSize{-1, 3}}) {
            const std::string at = " at " + std::to_string(r.width) + "x" + std::to_string(r.height);
            cases.push_back({f.name + ": null pSrc" + at, -8, call(nullptr, ok3, r)});
            cases.push_back({f.name + ": null pDst" + at, -8, call(buf[0], nullptr, r)});
            cases.push_back({f.name + ": null pSrc and pDst" + at, -8, call(nullptr, nullptr, r)});
            cases.push_back({f.name + ": null Y plane" + at, -8, call(buf[0], noY, r)});
            cases.push_back({f.name + ": null Co plane" + at, -8, call(buf[0], noCo, r)});
            cases.push_back({f.name + ": null Cg plane" + at, -8, call(buf[0], noCg, r)});
        }
        // What a region without pixels must return once the pointers are valid.
        const int bad = f.sizeTest ? -6 : 0;
        // Zero and negative sizes in either direction. The smallest int is included because
        // negating it, or multiplying it by a sample count, would overflow; functions without a
        // size test must still return 0 for it.
        for (vekiRoiSize r : {vekiRoiSize{0, 1}, vekiRoiSize{1, 0}, vekiRoiSize{-5, 2}, vekiRoiSize{2, -5},
                              vekiRoiSize{0, 0}, vekiRoiSize{std::numeric_limits<int>::min(), 1}})
            cases.push_back({f.name + ": size " + std::to_string(r.width) + "x" + std::to_string(r.height), bad,
                             call(buf[0], ok3, r)});
        // The smallest real region must succeed, which shows that the failures above come from the
        // changed argument and not from the buffers or steps.
        cases.push_back({f.name + ": 1x1", 0, call(buf[0], ok3, {1, 1})});
    }
    // Runs the collected calls while the buffers, the plane arrays and the descriptors are still
    // alive.
    vektest::runChecks(cases);
}

TEST(YCoCgInverse, ChecksInOrder) {
    std::vector<vektest::CheckCase> cases;
    static uint8_t buf[4][256];
    // Static for the same reason as in the forward test: the stored calls keep just the address of
    // the array.
    static const void* const noY[3] = {nullptr, buf[2], buf[3]};
    static const void* const noCo[3] = {buf[1], nullptr, buf[3]};
    static const void* const noCg[3] = {buf[1], buf[2], nullptr};
    static const void* const ok3[3] = {buf[1], buf[2], buf[3]};
    for (const auto& f : inverseFunctions()) {
        // A deferred call as in the forward test, with 1 as the alpha, which both pixel types can
        // hold.
        auto call = [&f](ConstPlanes src, void* dst, vekiRoiSize r) {
            return [&f, src, dst, r] { return f.call(src, 64, dst, 64, r, 1); };
        };
        // Null pointers are again combined with an empty and a negative region; this time the
        // height is the negative side.
        for (vekiRoiSize r : {vekiRoiSize{4, 2}, vekiRoiSize{0, 0}, vekiRoiSize{3, -1}}) {
            const std::string at = " at " + std::to_string(r.width) + "x" + std::to_string(r.height);
            cases.push_back({f.name + ": null pSrc" + at, -8, call(nullptr, buf[0], r)});
            cases.push_back({f.name + ": null pDst" + at, -8, call(ok3, nullptr, r)});
            cases.push_back({f.name + ": null pSrc and pDst" + at, -8, call(nullptr, nullptr, r)});
            cases.push_back({f.name + ": null Y plane" + at, -8, call(noY, buf[0], r)});
            cases.push_back({f.name + ": null Co plane" + at, -8, call(noCo, buf[0], r)});
            cases.push_back({f.name + ": null Cg plane" + at, -8, call(noCg, buf[0], r)});
        }
        const int bad = f.sizeTest ? -6 : 0;
        // The smallest int is placed in the height here, where the forward test has it in the
        // width.
        for (vekiRoiSize r : {vekiRoiSize{0, 1}, vekiRoiSize{1, 0}, vekiRoiSize{-5, 2}, vekiRoiSize{2, -5},
                              vekiRoiSize{0, 0}, vekiRoiSize{1, std::numeric_limits<int>::min()}})
            cases.push_back({f.name + ": size " + std::to_string(r.width) + "x" + std::to_string(r.height), bad,
                             call(ok3, buf[0], r)});
        cases.push_back({f.name + ": 1x1", 0, call(ok3, buf[0], {1, 1})});
    }
    vektest::runChecks(cases);
}

// A rejected call or an empty region writes nothing.
TEST(YCoCgChecks, EmptyOrRejectedCallsWriteNothing) {
    for (const auto& f : forwardFunctions())
        for (vekiRoiSize r : {vekiRoiSize{0, 3}, vekiRoiSize{5, 0}, vekiRoiSize{-2, 3}}) {
            SCOPED_TRACE(f.name);
            // A fresh set of images for each region, so bytes written in an earlier round cannot
            // blur this one.
            Images im(5, 3, f.src, f.channels, f.plane, 2);
            void* const dst[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
            EXPECT_EQ(f.call(im.pixels.data(), im.pixels.step(), dst, im.planes[0].step(), r), f.sizeTest ? -6 : 0);
            // The last plane is null while the region is valid. The call must refuse before it has
            // written anything to Y or Co, so checking each pointer just before its own plane is
            // written would fail here.
            void* const noCg[3] = {im.planes[0].data(), im.planes[1].data(), nullptr};
            EXPECT_EQ(f.call(im.pixels.data(), im.pixels.step(), noCg, im.planes[0].step(), {5, 3}), -8);
            // The predicate answers true for each offset, so the bytes inside the rows are held to
            // be unchanged too, not only the guards.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(im.planes[k].untouched([](ptrdiff_t) { return true; }), "");
        }
    for (const auto& f : inverseFunctions())
        for (vekiRoiSize r : {vekiRoiSize{0, 3}, vekiRoiSize{5, 0}, vekiRoiSize{5, -1}}) {
            SCOPED_TRACE(f.name);
            Images im(5, 3, f.dst, f.channels, f.plane, 2);
            const void* const src[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
            EXPECT_EQ(f.call(src, im.planes[0].step(), im.pixels.data(), im.pixels.step(), r, 7), f.sizeTest ? -6 : 0);
            // With valid pixels and a missing Y plane, the pixel image has to stay as it was.
            const void* const noY[3] = {nullptr, im.planes[1].data(), im.planes[2].data()};
            EXPECT_EQ(f.call(noY, im.planes[0].step(), im.pixels.data(), im.pixels.step(), {5, 3}, 7), -8);
            EXPECT_EQ(im.pixels.untouched([](ptrdiff_t) { return true; }), "");
        }
}

// --- round trips ------------------------------------------------------------------------
// Every 8u pixel: B across a row, G down the rows, R from call to call.
template <class Check>
void everyPixel8u(const ToPlanes& f, const ToPixels& g, int64_t alpha, Check check) {
    // One call converts the 65536 pairs of B and G for one R, so 256 calls cover all 16777216
    // colours without holding them in memory together.
    const int w = 256, h = 256, ch = f.channels;
    std::vector<uint8_t> src(size_t(w) * h * ch), back(size_t(w) * h * g.channels);
    // The planes hold 16-bit samples without gaps, hence the steps of w * 2 bytes in the calls
    // below.
    std::vector<int16_t> planes[3];
    for (auto& p : planes) p.resize(size_t(w) * h);
    // The same planes seen twice: writable for the forward call and read-only for the inverse.
    void* const dst[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const void* const csrc[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    for (int r = 0; r < 256; ++r) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &src[(size_t(y) * w + x) * ch];
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(r);
                // The fourth byte varies from pixel to pixel, so a forward function that let it
                // leak into the planes would fail the comparison.
                if (ch == 4) p[3] = uint8_t(x ^ y ^ r);
            }
        ASSERT_EQ(f.call(src.data(), w * ch, dst, w * 2, {w, h}), 0);
        ASSERT_EQ(g.call(csrc, w * 2, back.data(), w * g.channels, {w, h}, alpha), 0);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const uint8_t* a = &src[i * ch];
            const uint8_t* b = &back[i * g.channels];
            // The rule is passed in, so exact and near round trips share the loop. A failure names
            // the colour and leaves at once.
            if (!check(a, b)) {
                FAIL() << f.name << " then " << g.name << ": BGR " << int(a[0]) << "," << int(a[1]) << ","
                       << int(a[2]) << " came back as " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
            }
            if (g.channels == 4 && b[3] != alpha) {
                FAIL() << g.name << " alpha";
            }
        }
    }
}

TEST(YCoCgRoundTrip, ReversibleIsLosslessForEvery8uPixel) {
    // Exact equality is possible because the inverse repeats the same shifts on the same values
    // that the forward lifting used.
    auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
    everyPixel8u(fwd("BGRToYCoCg_Rev_8u16s_C3P3R"), inv("YCoCgToBGR_Rev_16s8u_P3C3R"), 0, same);
    // The alpha of 200 is checked inside everyPixel8u; the C3 pair above has no fourth sample, so
    // its 0 goes unused.
    everyPixel8u(fwd("BGRToYCoCg_Rev_8u16s_C4P3R"), inv("YCoCgToBGR_Rev_16s8u_P3C4R"), 200, same);
}

TEST(YCoCgRoundTrip, PlainIsWithinOneForEvery8uPixel) {
    // Rounding Y and Cg separately costs at most one. For B, G, R = (0, 0, 2): Y = 1, Co = 1 and
    // Cg = 0, which come back as (0, 1, 2), so green has gained one.
    auto near = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 1) return false;
        return b[1] >= a[1];  // green never comes back lower
    };
    everyPixel8u(fwd("BGRToYCoCg_8u16s_C3P3R"), inv("YCoCgToBGR_16s8u_P3C3R"), 0, near);
    everyPixel8u(fwd("BGRToYCoCg_8u16s_C4P3R"), inv("YCoCgToBGR_16s8u_P3C4R"), 9, near);
}

// Random signed pixels (half of them extremes) through a forward and back.
void randomRoundTrip(const ToPlanes& f, const ToPixels& g) {
    SCOPED_TRACE(f.name + " then " + g.name);
    // 203 pixels are three times 64 and 11 more, so long rows with a remainder are covered.
    const int w = 203, h = 37;
    Images im(w, h, f.src, f.channels, f.plane, 17);
    fillRandom(im.pixels, f.src, 1234);
    void* const dst[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
    ASSERT_EQ(f.call(im.pixels.data(), im.pixels.step(), dst, im.planes[0].step(), {w, h}), 0);
    // The result goes to an image of its own, so the original pixels remain for the comparison,
    // and the two may differ in channel count.
    vektest::GuardedImage back = imageOf(w * g.channels, h, g.dst, 13, 5);
    const void* const src[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
    ASSERT_EQ(g.call(src, im.planes[0].step(), back.data(), back.step(), {w, h}, -7), 0);
    // Samples are read as 16 bits on both sides, so this helper suits only pairs with 16-bit
    // pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(getSample(back.row(y) + (x * g.channels + c) * 2, k16s),
                          getSample(im.pixels.row(y) + (x * f.channels + c) * 2, k16s))
                    << "row " << y << " column " << x << " channel " << c;
    EXPECT_EQ(back.untouched(), "");
}

TEST(YCoCgRoundTrip, ReversibleIsLosslessForSignedPixels) {
    // The channel part sits in different places in the two names: "C3" yields "C3P3R" for the
    // forward function and "P3C3R" for the inverse.
    for (const char* c : {"C3", "C4"}) {
        const std::string fc = std::string(c) + "P3R", ic = std::string("P3") + c + "R";
        // With 16-bit planes the differences wrap, and the wrapping inverse cancels that again.
        randomRoundTrip(fwd("SBGRToYCoCg_Rev_16s_" + fc), inv("YCoCgToSBGR_Rev_16s_" + ic));
        // With 32-bit planes the differences are exact, and the inverse narrows only at the end.
        randomRoundTrip(fwd("SBGRToYCoCg_Rev_16s32s_" + fc), inv("YCoCgToSBGR_Rev_32s16s_" + ic));
    }
}

// The 16s lifting is a one-to-one map of 16-bit triples: any planes come back
// from their pixels too.
TEST(YCoCgRoundTrip, Reversible16sPlanesComeBackFromTheirPixels) {
    const ToPixels& g = inv("YCoCgToSBGR_Rev_16s_P3C3R");
    const ToPlanes& f = fwd("SBGRToYCoCg_Rev_16s_C3P3R");
    const int w = 131, h = 9;
    Images im(w, h, k16s, 3, k16s, 4);
    // Arbitrary planes, extremes among them, and not the output of a forward call; this asks more
    // than the test above, which starts from pixels.
    for (int k = 0; k < 3; ++k) fillRandom(im.planes[k], k16s, 40 + k);
    const void* const src[3] = {im.planes[0].data(), im.planes[1].data(), im.planes[2].data()};
    ASSERT_EQ(g.call(src, im.planes[0].step(), im.pixels.data(), im.pixels.step(), {w, h}, 0), 0);
    // Packed output without guards, so the forward call takes a step of w * 2 bytes while the
    // original planes keep their own.
    std::vector<int16_t> again[3];
    for (auto& p : again) p.resize(size_t(w) * h);
    void* const dst[3] = {again[0].data(), again[1].data(), again[2].data()};
    ASSERT_EQ(f.call(im.pixels.data(), im.pixels.step(), dst, w * 2, {w, h}), 0);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(again[k][size_t(y) * w + x], getSample(im.planes[k].row(y) + 2 * x, k16s))
                    << "plane " << k << " row " << y << " column " << x;
}

// Valid signed pixels survive the plain 16s pair within one per sample: a
// green of 32767 is not turned into -32768.
TEST(YCoCgRoundTrip, PlainSignedPairKeepsValidPixels) {
    const ToPlanes& f = fwd("SBGRToYCoCg_16s_C3P3R");
    const ToPixels& g = inv("YCoCgToSBGR_16s_P3C3R");
    // Extremes of each kind, grey and coloured. For (0, 32767, 0), Y and Cg are both 65536 >> 2 =
    // 16384, so green comes back as 32768; saturation makes it 32767, an exact match, where
    // wrapping would give -32768.
    const std::vector<V3> pixels = {{0, 32767, 0}, {-32768, -32768, -32768}, {32767, 32767, 32767},
                                    {-32768, 0, 32767}, {32767, -32768, 32767}, {0, -32768, 0}};
    for (const V3& p : pixels) {
        // Arrays for exactly one pixel: 6 bytes from pixel to pixel row and 2 bytes per plane row
        // are the tight steps for a 1x1 region.
        int16_t src[3] = {int16_t(p[0]), int16_t(p[1]), int16_t(p[2])}, planes[3], back[3];
        void* const dst[3] = {&planes[0], &planes[1], &planes[2]};
        const void* const csrc[3] = {&planes[0], &planes[1], &planes[2]};
        ASSERT_EQ(f.call(src, 6, dst, 2, {1, 1}), 0);
        ASSERT_EQ(g.call(csrc, 2, back, 6, {1, 1}, 0), 0);
        // The subtraction is done in int, so even a green that flipped from 32767 to -32768 would
        // show its full distance.
        for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(back[c] - src[c]), 1) << p[0] << "," << p[1] << "," << p[2];
    }
}

}  // namespace
