// The per-pixel decoding forms of the decoders from subsampled YCbCr and
// YCrCb to RGB, BGR and RGB planes: fixed-point versions of the BT.601
// studio-range inverse matrix
//   R = 1.164(Y-16) + 1.596(Cr-128)
//   G = 1.164(Y-16) - 0.813(Cr-128) - 0.392(Cb-128)
//   B = 1.164(Y-16) + 2.017(Cb-128)
// and of the BT.709 full-range matrix of the "709HDTV" decoders (luma used
// without offset or gain).  Each form has its own constants and rounding;
// the vector blocks and the scalar tails of one function use different
// forms, and which pixel takes which is part of the results.
//
// Notation: Y, Cb, Cr are the source bytes; y' = Y - 16, cb = Cb - 128,
// cr = Cr - 128.  floor(k*x/512) is (k*x) >> 9, the high half of the signed
// 16x16-bit product of 128*x and k in the vector forms; every intermediate
// of the 16-bit forms lies within the signed 16-bit range.  All results are
// saturated through vekClipTable8u, whose indices these forms keep within
// -289..547.
#pragma once

#include <cstdint>

#include "vek_internal.h"

namespace vek::sub {

struct RgbOut {
    uint8_t r, g, b;
};

inline uint8_t sat8(int v) { return vekClipTable8u[v]; }
inline int q9(int k, int x) { return (k * x) >> 9; }

// ---- 16-bit forms ----------------------------------------------------------------

// Rounded Q3.
inline RgbOut roundedQ3(int Y, int Cb, int Cr) {
    const int y = q9(4769, Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(6537, cr) + 4) >> 3), sat8((y - q9(1605, cb) - q9(3330, cr) + 4) >> 3),
            sat8((y + q9(8263, cb) + 4) >> 3)};
}

// Truncating Q3: rounded Q3 without the rounding term.
inline RgbOut truncatingQ3(int Y, int Cb, int Cr) {
    const int y = q9(4769, Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(6537, cr)) >> 3), sat8((y - q9(1605, cb) - q9(3330, cr)) >> 3), sat8((y + q9(8263, cb)) >> 3)};
}

// Folded Q3: the products of the raw bytes, the offsets folded into one
// constant per channel.
inline RgbOut foldedQ3(int Y, int Cb, int Cr) {
    const int y = q9(4769, Y);
    return {sat8((y + q9(6537, Cr) - 1779) >> 3), sat8((y - q9(1605, Cb) - q9(3330, Cr) + 1089) >> 3),
            sat8((y + q9(8263, Cb) - 2211) >> 3)};
}

// The 16-bit form of the 709CSC decoders, no rounding term.
inline RgbOut csc709Q4(int Y, int Cb, int Cr) {
    const int y = q9(9535, Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(14688, cr)) >> 4), sat8((y - q9(1745, cb) - q9(4375, cr)) >> 4),
            sat8((y + q9(17326, cb)) >> 4)};
}

// Rounded Q4: subtracts floored products of positive constants.
inline RgbOut roundedQ4(int Y, int Cb, int Cr) {
    const int y = q9(9535, Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(13074, cr) + 8) >> 4), sat8((y - q9(6660, cr) - q9(3211, cb) + 8) >> 4),
            sat8((y + q9(16523, cb) + 8) >> 4)};
}

// Truncating Q4: adds floored products of negative constants, no rounding.
inline RgbOut truncatingQ4(int Y, int Cb, int Cr) {
    const int y = q9(9536, Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(13074, cr)) >> 4), sat8((y + q9(-6660, cr) + q9(-3203, cb)) >> 4),
            sat8((y + q9(16523, cb)) >> 4)};
}

// The 16-bit form of the 709HDTV decoders: 16*Y, rounded by one half at 1/16.
inline RgbOut hdtv709Q4(int Y, int Cb, int Cr) {
    const int y = 16 * Y, cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + q9(12616, cr) + 8) >> 4), sat8((y - q9(1499, cb) - q9(3760, cr) + 8) >> 4),
            sat8((y + q9(14877, cb) + 8) >> 4)};
}

// ---- 32-bit forms ------------------------------------------------------------------

// Q16 with a constant set, rounded by one half.
struct Q16Set {
    int y, r, gb, gr, b;
};
inline constexpr Q16Set kSetA{76284, 104595, 25690, 53281, 132186};
inline constexpr Q16Set kSetB{76282, 104593, 25689, 53279, 132184};
inline constexpr Q16Set kSetC{76294, 104595, 25625, 53281, 132186};
// The 32-bit form of the 709CSC decoders.
inline constexpr Q16Set kSet709Csc{76284, 117506, 13959, 34996, 138609};

inline RgbOut q16(const Q16Set& k, int Y, int Cb, int Cr) {
    const int y = k.y * (Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + k.r * cr + 32768) >> 16), sat8((y - k.gb * cb - k.gr * cr + 32768) >> 16),
            sat8((y + k.b * cb + 32768) >> 16)};
}

inline RgbOut q16A(int Y, int Cb, int Cr) { return q16(kSetA, Y, Cb, Cr); }
inline RgbOut q16B(int Y, int Cb, int Cr) { return q16(kSetB, Y, Cb, Cr); }
inline RgbOut q16C(int Y, int Cb, int Cr) { return q16(kSetC, Y, Cb, Cr); }
inline RgbOut q16Csc709(int Y, int Cb, int Cr) { return q16(kSet709Csc, Y, Cb, Cr); }

// Q12: exact products, truncated.
inline RgbOut q12(int Y, int Cb, int Cr) {
    const int y = 4769 * (Y - 16), cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + 6537 * cr) >> 12), sat8((y - 3330 * cr - 1605 * cb) >> 12), sat8((y + 8263 * cb) >> 12)};
}

// Folded Q16: the offsets folded into one constant per channel, floored.
inline RgbOut foldedQ16(int Y, int Cb, int Cr) {
    const int y = 76284 * Y;
    return {sat8((y + 104595 * Cr - 14608761) >> 16), sat8((y - 53281 * Cr - 25690 * Cb + 8887730) >> 16),
            sat8((y + 132186 * Cb - 18140365) >> 16)};
}

// The 32-bit form of the 709HDTV decoders.
inline RgbOut hdtv709Q16(int Y, int Cb, int Cr) {
    const int y = 65536 * Y, cb = Cb - 128, cr = Cr - 128;
    return {sat8((y + 100925 * cr + 32768) >> 16), sat8((y - 11993 * cb - 30081 * cr + 32768) >> 16),
            sat8((y + 119013 * cb + 32768) >> 16)};
}

}  // namespace vek::sub
