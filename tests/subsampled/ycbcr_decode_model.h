// The per-pixel decoding forms of the subsampled decoders, written from
// their tables for the tests: one function of the form and the Y, Cb, Cr
// bytes, with exact 64-bit arithmetic.
#pragma once

#include <cstdint>

#include "ycbcr422_harness.h"

namespace {

using sub422::clamp255;
using sub422::fl;

// One decoded pixel as form() returns it: red, green and blue in that order, each already passed
// through clamp255, so a test can compare the members with output bytes directly.
struct Rgb3 {
    int r, g, b;
};

// ---- the forms, from their tables ---------------------------------------------------------
enum Form { RoundedQ3, RoundedQ4, TruncQ4, Q16B, FoldedQ16, Hdtv16, Hdtv32, TruncQ3, FoldedQ3, Q16A, Q16C, Q12, Csc16, Csc32 };

Rgb3 form(Form f, int64_t Y, int64_t Cb, int64_t Cr) {
    const int64_t yp = Y - 16, cb = Cb - 128, cr = Cr - 128;
    // Scales one product down by 512 before the terms are summed. The sums divide by a further 8
    // or 16, so a Q3 weight counts in 1/4096 and a Q4 weight in 1/8192: 4769 / 4096 and 9535 /
    // 8192 are both about 1.164.
    auto q = [](int64_t k, int64_t x) { return fl(k * x, 512); };
    switch (f) {
    case RoundedQ3: {
        int64_t y = q(4769, yp);
        return {clamp255(fl(y + q(6537, cr) + 4, 8)), clamp255(fl(y - q(1605, cb) - q(3330, cr) + 4, 8)),
                clamp255(fl(y + q(8263, cb) + 4, 8))};
    }
    case RoundedQ4: {
        int64_t y = q(9535, yp);
        return {clamp255(fl(y + q(13074, cr) + 8, 16)), clamp255(fl(y - q(6660, cr) - q(3211, cb) + 8, 16)),
                clamp255(fl(y + q(16523, cb) + 8, 16))};
    }
    // The minus signs sit inside q here but outside it in RoundedQ4. Under floor division the two
    // are not interchangeable: for cr = 1, -6660 / 512 floors to -14, while negating the floor of
    // 6660 / 512 gives -13.
    case TruncQ4: {
        int64_t y = q(9536, yp);
        return {clamp255(fl(y + q(13074, cr), 16)), clamp255(fl(y + q(-6660, cr) + q(-3203, cb), 16)),
                clamp255(fl(y + q(16523, cb), 16))};
    }
    case Q16B: {
        int64_t y = 76282 * yp;
        return {clamp255(fl(y + 104593 * cr + 32768, 65536)), clamp255(fl(y - 25689 * cb - 53279 * cr + 32768, 65536)),
                clamp255(fl(y + 132184 * cb + 32768, 65536))};
    }
    // Works on the raw bytes, so the constants carry the offsets 16 and 128. For R, 76284 * 16 +
    // 104595 * 128 is 14608704, not the 14608761 subtracted here, so the constants cannot be
    // rebuilt from the weights.
    case FoldedQ16: {
        int64_t y = 76284 * Y;
        return {clamp255(fl(y + 104595 * Cr - 14608761, 65536)),
                clamp255(fl(y - 53281 * Cr - 25690 * Cb + 8887730, 65536)),
                clamp255(fl(y + 132186 * Cb - 18140365, 65536))};
    }
    case Hdtv16: {
        int64_t y = 16 * Y;
        return {clamp255(fl(y + q(12616, cr) + 8, 16)), clamp255(fl(y - q(1499, cb) - q(3760, cr) + 8, 16)),
                clamp255(fl(y + q(14877, cb) + 8, 16))};
    }
    case TruncQ3: {
        int64_t y = q(4769, yp);
        return {clamp255(fl(y + q(6537, cr), 8)), clamp255(fl(y - q(1605, cb) - q(3330, cr), 8)),
                clamp255(fl(y + q(8263, cb), 8))};
    }
    // These constants fold in the offsets and the rounding term 4. For R, 4769 * 16 / 512 + 6537 *
    // 128 / 512 - 4 is about 1779.3, hence 1779.
    case FoldedQ3: {
        int64_t y = q(4769, Y);
        return {clamp255(fl(y + q(6537, Cr) - 1779, 8)), clamp255(fl(y - q(1605, Cb) - q(3330, Cr) + 1089, 8)),
                clamp255(fl(y + q(8263, Cb) - 2211, 8))};
    }
    case Q16A:
    case Q16C:
    case Csc32: {
        // Q16A takes the last alternative of each choice. Q16C differs from it only in the Y
        // weight and the Cb weight of G; Csc32 keeps the Y weight and replaces the four chroma
        // weights.
        const int64_t ky = f == Q16C ? 76294 : 76284, kr = f == Csc32 ? 117506 : 104595,
                      kgb = f == Q16C ? 25625 : f == Csc32 ? 13959 : 25690, kgr = f == Csc32 ? 34996 : 53281,
                      kb = f == Csc32 ? 138609 : 132186;
        int64_t y = ky * yp;
        return {clamp255(fl(y + kr * cr + 32768, 65536)), clamp255(fl(y - kgb * cb - kgr * cr + 32768, 65536)),
                clamp255(fl(y + kb * cb + 32768, 65536))};
    }
    // Uses the weights of TruncQ3 but sums the full products and divides once by 4096, so
    // fractions that TruncQ3 drops term by term can still carry into the result.
    case Q12: {
        int64_t y = 4769 * yp;
        return {clamp255(fl(y + 6537 * cr, 4096)), clamp255(fl(y - 3330 * cr - 1605 * cb, 4096)),
                clamp255(fl(y + 8263 * cb, 4096))};
    }
    case Csc16: {
        int64_t y = q(9535, yp);
        return {clamp255(fl(y + q(14688, cr), 16)), clamp255(fl(y - q(1745, cb) - q(4375, cr), 16)),
                clamp255(fl(y + q(17326, cb), 16))};
    }
    case Hdtv32: {
        int64_t y = 65536 * Y;
        return {clamp255(fl(y + 100925 * cr + 32768, 65536)), clamp255(fl(y - 11993 * cb - 30081 * cr + 32768, 65536)),
                clamp255(fl(y + 119013 * cb + 32768, 65536))};
    }
    }
    return {};
}

}  // namespace
