// Per-pixel and per-pair forms of the encoders from RGB to subsampled YCbCr,
// YCrCb and CbYCr.  Every form is a fixed-point version of a studio-range
// (BT.601) or full-range (BT.709 "709HDTV") matrix with its own constants
// and rounding; the forms of one function differ by one for some colours,
// so each function names the form of every pixel.
//
// Notation: a >> n is the arithmetic shift (floor of a / 2^n, also for a
// negative a).  Samples are 0..255, pair sums 0..510, four-pixel sums
// 0..1020.
#pragma once

#include <cstdint>

namespace vek::sub {

// R, G, B of one pixel, or the sums of R, G and B over a pair or a block.
struct Rgb {
    int r, g, b;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// A coefficient triple, applied to R, G, B.
struct Coef {
    int r, g, b;
};

// ---- BT.601 studio range ---------------------------------------------------------
// Q16 weights: luma 0.257, 0.504, 0.098; Cb -0.148, -0.291, 0.439; Cr 0.439,
// -0.368, -0.071.
inline constexpr Coef kY601Q16{16843, 33030, 6423};
inline constexpr Coef kCb601{-9699, -19071, 28770};
inline constexpr Coef kCr601{28770, -24117, -4653};
// The luma weights at 2^-15, applied to samples scaled by 256.
inline constexpr Coef kY601Q15{8422, 16515, 3212};

inline constexpr int kYOffsetQ16 = 0x108000;  // 16.5 * 2^16
inline constexpr int kYOffsetT = 2112;        // 16.5 * 128
inline constexpr int kCOffsetT = 16448;       // 128.5 * 128

// Form T, the luma of one pixel: each product floored at 1/128 units.
inline int lumaT(Rgb p) {
    return ((kY601Q15.r * p.r >> 8) + (kY601Q15.g * p.g >> 8) + (kY601Q15.b * p.b >> 8) + kYOffsetT) >> 7;
}

// Form T, a chroma value from sums over n pixels: each product floored on
// its own, at divisor 1024 for pair sums and 2048 for four-pixel sums, so
// that each term is the mean weighted at 2^-16 in 1/128 units.
template <int Divisor>
inline int chromaT(Rgb s, Coef k) {
    static_assert(Divisor == 1024 || Divisor == 2048);
    constexpr int sh = Divisor == 1024 ? 10 : 11;
    return ((k.r * s.r >> sh) + (k.g * s.g >> sh) + (k.b * s.b >> sh) + kCOffsetT) >> 7;
}

// The Q16 luma of one pixel, exact products.
inline int lumaQ16(Rgb p) { return (kY601Q16.r * p.r + kY601Q16.g * p.g + kY601Q16.b * p.b + kYOffsetQ16) >> 16; }

// The Q16 chroma of one pixel: 128 + ((k . p + round) >> 16).  Callers pass
// their own rounding: 0x2000 (one eighth) or 0x8000 (one half).
inline int chromaQ16(Rgb p, Coef k, int round) { return 128 + ((k.r * p.r + k.g * p.g + k.b * p.b + round) >> 16); }

// The Q16 chroma of a pair from its sums: 128 + ((k . s + round) >> 17);
// the shift by 17 halves the sums and drops the scale.  Callers pass their
// own rounding: 16384 (one eighth) or 0x10000 (one half).
inline int chromaQ16Pair(Rgb s, Coef k, int round) {
    return 128 + ((k.r * s.r + k.g * s.g + k.b * s.b + round) >> 17);
}

// ---- BT.709 full range, limited to 1..254 ("709HDTV") ----------------------------
inline constexpr Coef kY709Pair{6980, 23429, 2359};   // 2^-15
inline constexpr Coef kCb709Pair{-3834, -12911, 16744};  // 2^-15 of the mean
inline constexpr Coef kCr709Pair{16744, -15204, -1540};
inline constexpr Coef kY709Q16{13959, 46858, 4719};
inline constexpr Coef kCb709Q16{-7668, -25821, 33489};
inline constexpr int kYRound709Pair = 64;      // one half at 1/128
inline constexpr int kCOffset709Pair = 8224;   // 128.5 * 64
inline constexpr int kCOffset709Q16 = 0x808000;

inline int limit1to254(int v) { return v < 1 ? 1 : v > 254 ? 254 : v; }

// The pair form, luma of one pixel; lies in 0..255 before the limit.
inline int luma709Pair(Rgb p) {
    return limit1to254(
        ((kY709Pair.r * p.r >> 8) + (kY709Pair.g * p.g >> 8) + (kY709Pair.b * p.b >> 8) + kYRound709Pair) >> 7);
}

// The pair form, chroma from sums over n pixels (divisor 1024 for pairs,
// 2048 for four-pixel sums).  Saturated colours reach -2..258 before the
// limit, which therefore applies before the value is narrowed.
template <int Divisor>
inline int chroma709Pair(Rgb s, Coef k) {
    static_assert(Divisor == 1024 || Divisor == 2048);
    constexpr int sh = Divisor == 1024 ? 10 : 11;
    return limit1to254(((k.r * s.r >> sh) + (k.g * s.g >> sh) + (k.b * s.b >> sh) + kCOffset709Pair) >> 6);
}

// The single-pixel form.
inline int luma709Q16(Rgb p) {
    return limit1to254((kY709Q16.r * p.r + kY709Q16.g * p.g + kY709Q16.b * p.b + 0x8000) >> 16);
}
inline int cb709Q16(Rgb p) {
    return limit1to254((kCb709Q16.r * p.r + kCb709Q16.g * p.g + kCb709Q16.b * p.b + kCOffset709Q16) >> 16);
}

// ---- forms on four-pixel sums (4:2:0 blocks, 4:1:1 groups) ---------------------------

// Form S: Q16 luma, and chroma 128 + floor((k . s + 32768) / 2^18); the shift
// by 18 averages the four pixels, the 32768 is one eighth of a step.
inline int chromaS(Rgb s, Coef k) { return 128 + ((k.r * s.r + k.g * s.g + k.b * s.b + 32768) >> 18); }

// Form R: each term rounded on its own (halves up), in units of 1/64; the
// offsets add 2/64 before the final truncation.
inline int lumaR(Rgb p) {
    return (((4211 * p.r + 128) >> 8) + ((8258 * p.g + 128) >> 8) + ((1606 * p.b + 128) >> 8) + 1026) >> 6;
}
inline int cbR(Rgb s) {
    return (((7193 * s.b + 512) >> 10) - ((2425 * s.r + 512) >> 10) - ((4768 * s.g + 512) >> 10) + 8194) >> 6;
}
inline int crR(Rgb s) {
    return (((7193 * s.r + 512) >> 10) - ((1163 * s.b + 512) >> 10) - ((6029 * s.g + 512) >> 10) + 8194) >> 6;
}

// ---- BT.709 studio range ("709CSC") ------------------------------------------------
inline constexpr Coef kY709CscQ16{11993, 40239, 4063};
inline constexpr Coef kCb709Csc{-6619, -22151, 28770};
inline constexpr Coef kCr709Csc{28770, -26149, -2621};
// The luma at half scale, applied to samples scaled by 256.
inline constexpr Coef kY709CscHalf{5997, 20120, 2032};

inline int luma709CscQ16(Rgb p) {
    return (kY709CscQ16.r * p.r + kY709CscQ16.g * p.g + kY709CscQ16.b * p.b + kYOffsetQ16) >> 16;
}
inline int luma709CscHalf(Rgb p) {
    return ((kY709CscHalf.r * p.r >> 8) + (kY709CscHalf.g * p.g >> 8) + (kY709CscHalf.b * p.b >> 8) + kYOffsetT) >> 7;
}

// ---- BT.709 full range on four-pixel sums, limited to 1..254 ---------------------------
inline constexpr Coef kCr709Q16{33489, -30409, -3080};
inline constexpr int kCOffset709Sum = 0x2008000;  // 128 * 2^18 + 0x8000 (one eighth of a step)

// The narrow form: floor((k . s + 0x2008000) / 2^18), limited.
inline int chroma709Sum(Rgb s, Coef k) {
    return limit1to254((k.r * s.r + k.g * s.g + k.b * s.b + kCOffset709Sum) >> 18);
}

}  // namespace vek::sub
