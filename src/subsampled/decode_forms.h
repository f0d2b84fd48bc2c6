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

#include "vec.h"
#include "vec_subsampled.h"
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

// ---- vector twins of the 16-bit forms -----------------------------------------------
// Each takes 16-bit lanes holding the Y, Cb and Cr bytes and gives R, G and B
// before saturation; floor(k*x/512) is the high half of (128*x) * k, and the
// sums never leave the signed 16-bit range.  narrow() saturates to bytes.
// A pass body that the compiler must inline, so that its vectors stay in
// registers.
#ifndef VEK_INLINE_LAMBDA
#define VEK_INLINE_LAMBDA __attribute__((always_inline))
#endif

#if VEK_VEC
struct RgbV {
    v::I16 r, g, b;
};

inline v::I16 hq(v::I16 x128, int16_t k) { return v::mulhi(x128, v::set1<v::I16>(k)); }
inline v::I16 c16(int16_t k) { return v::set1<v::I16>(k); }
inline v::I16 x128(v::I16 x, int16_t offset) { return v::shl<7>(v::sub(x, c16(offset))); }

template <int Shift>
inline RgbV centredForm(v::I16 Y, v::I16 Cb, v::I16 Cr, int16_t ky, int16_t kr, int16_t kgb, int16_t kgr, int16_t kb,
                        int16_t round) {
    const v::I16 y = hq(x128(Y, 16), ky), cb = x128(Cb, 128), cr = x128(Cr, 128), t = c16(round);
    return {v::shr<Shift>(y + hq(cr, kr) + t), v::shr<Shift>(y - hq(cb, kgb) - hq(cr, kgr) + t),
            v::shr<Shift>(y + hq(cb, kb) + t)};
}
inline RgbV roundedQ3V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    return centredForm<3>(Y, Cb, Cr, 4769, 6537, 1605, 3330, 8263, 4);
}
inline RgbV truncatingQ3V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    return centredForm<3>(Y, Cb, Cr, 4769, 6537, 1605, 3330, 8263, 0);
}
inline RgbV roundedQ4V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    return centredForm<4>(Y, Cb, Cr, 9535, 13074, 3211, 6660, 16523, 8);
}
// Adds floored products of the negative constants.
inline RgbV truncatingQ4V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    const v::I16 y = hq(x128(Y, 16), 9536), cb = x128(Cb, 128), cr = x128(Cr, 128);
    return {v::shr<4>(y + hq(cr, 13074)), v::shr<4>(y + hq(cr, -6660) + hq(cb, -3203)), v::shr<4>(y + hq(cb, 16523))};
}
inline RgbV csc709Q4V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    return centredForm<4>(Y, Cb, Cr, 9535, 14688, 1745, 4375, 17326, 0);
}
inline RgbV hdtv709Q4V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    const v::I16 y = v::shl<4>(Y), cb = x128(Cb, 128), cr = x128(Cr, 128), t = c16(8);
    return {v::shr<4>(y + hq(cr, 12616) + t), v::shr<4>(y - hq(cb, 1499) - hq(cr, 3760) + t),
            v::shr<4>(y + hq(cb, 14877) + t)};
}
inline RgbV foldedQ3V(v::I16 Y, v::I16 Cb, v::I16 Cr) {
    const v::I16 y = hq(v::shl<7>(Y), 4769), cb = v::shl<7>(Cb), cr = v::shl<7>(Cr);
    return {v::shr<3>(y + hq(cr, 6537) - c16(1779)), v::shr<3>(y - hq(cb, 1605) - hq(cr, 3330) + c16(1089)),
            v::shr<3>(y + hq(cb, 8263) - c16(2211))};
}

// The twin of a scalar form, for the row kernels that take the form as a
// template argument.
template <RgbOut (*F)(int, int, int)>
struct VecTwin;
template <>
struct VecTwin<roundedQ3> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return roundedQ3V(y, b, r); }
};
template <>
struct VecTwin<truncatingQ3> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return truncatingQ3V(y, b, r); }
};
template <>
struct VecTwin<roundedQ4> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return roundedQ4V(y, b, r); }
};
template <>
struct VecTwin<truncatingQ4> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return truncatingQ4V(y, b, r); }
};
template <>
struct VecTwin<csc709Q4> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return csc709Q4V(y, b, r); }
};
template <>
struct VecTwin<hdtv709Q4> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return hdtv709Q4V(y, b, r); }
};
template <>
struct VecTwin<foldedQ3> {
    static RgbV f(v::I16 y, v::I16 b, v::I16 r) { return foldedQ3V(y, b, r); }
};

// The same forms split as F = (luma(Y) + term) >> shift for each channel:
// the terms depend on the chroma only, so that one computation serves every
// pixel that shares a chroma pair (the sums wrap alike in any order and
// never leave the signed 16-bit range).
inline RgbV centredTerms(v::I16 Cb, v::I16 Cr, int16_t kr, int16_t kgb, int16_t kgr, int16_t kb, int16_t round) {
    const v::I16 cb = x128(Cb, 128), cr = x128(Cr, 128), t = c16(round);
    return {hq(cr, kr) + t, t - hq(cb, kgb) - hq(cr, kgr), hq(cb, kb) + t};
}
inline v::I16 centredLuma(v::I16 Y, int16_t ky) { return hq(x128(Y, 16), ky); }

template <RgbOut (*F)(int, int, int)>
struct SplitTwin;
template <>
struct SplitTwin<roundedQ3> {
    static constexpr int shift = 3;
    static v::I16 luma(v::I16 y) { return centredLuma(y, 4769); }
    static RgbV terms(v::I16 b, v::I16 r) { return centredTerms(b, r, 6537, 1605, 3330, 8263, 4); }
};
template <>
struct SplitTwin<truncatingQ3> {
    static constexpr int shift = 3;
    static v::I16 luma(v::I16 y) { return centredLuma(y, 4769); }
    static RgbV terms(v::I16 b, v::I16 r) { return centredTerms(b, r, 6537, 1605, 3330, 8263, 0); }
};
template <>
struct SplitTwin<roundedQ4> {
    static constexpr int shift = 4;
    static v::I16 luma(v::I16 y) { return centredLuma(y, 9535); }
    static RgbV terms(v::I16 b, v::I16 r) { return centredTerms(b, r, 13074, 3211, 6660, 16523, 8); }
};
template <>
struct SplitTwin<truncatingQ4> {
    static constexpr int shift = 4;
    static v::I16 luma(v::I16 y) { return centredLuma(y, 9536); }
    static RgbV terms(v::I16 b, v::I16 r) {
        const v::I16 cb = x128(b, 128), cr = x128(r, 128);
        return {hq(cr, 13074), hq(cr, -6660) + hq(cb, -3203), hq(cb, 16523)};
    }
};
template <>
struct SplitTwin<csc709Q4> {
    static constexpr int shift = 4;
    static v::I16 luma(v::I16 y) { return centredLuma(y, 9535); }
    static RgbV terms(v::I16 b, v::I16 r) { return centredTerms(b, r, 14688, 1745, 4375, 17326, 0); }
};
template <>
struct SplitTwin<hdtv709Q4> {
    static constexpr int shift = 4;
    static v::I16 luma(v::I16 y) { return v::shl<4>(y); }
    static RgbV terms(v::I16 b, v::I16 r) { return centredTerms(b, r, 12616, 1499, 3760, 14877, 8); }
};
template <>
struct SplitTwin<foldedQ3> {
    static constexpr int shift = 3;
    static v::I16 luma(v::I16 y) { return hq(v::shl<7>(y), 4769); }
    static RgbV terms(v::I16 b, v::I16 r) {
        const v::I16 cb = v::shl<7>(b), cr = v::shl<7>(r);
        return {hq(cr, 6537) - c16(1779), c16(1089) - hq(cb, 1605) - hq(cr, 3330), hq(cb, 8263) - c16(2211)};
    }
};

// Pixels of two halves (lanes 0 .. L/2-1 and L/2 .. L-1 of a byte vector),
// converted by F and saturated to bytes.
struct RgbBytes {
    v::U8 r, g, b;
};
template <RgbOut (*F)(int, int, int)>
inline RgbBytes decodeHalves(v::I16 yLo, v::I16 yHi, v::I16 cbLo, v::I16 cbHi, v::I16 crLo, v::I16 crHi) {
    const RgbV lo = VecTwin<F>::f(yLo, cbLo, crLo), hi = VecTwin<F>::f(yHi, cbHi, crHi);
    return {v::narrowSat<v::U8>(lo.r, hi.r), v::narrowSat<v::U8>(lo.g, hi.g), v::narrowSat<v::U8>(lo.b, hi.b)};
}

// The pixels of a byte vector of luma y (pair i in 16-bit lane i) from the
// chroma terms of their even (te) and odd (to) pixels, converted by F and
// saturated.
template <RgbOut (*F)(int, int, int)>
[[gnu::always_inline]] inline RgbBytes decodePairs(v::U8 y, const RgbV& te, const RgbV& to) {
    using S = SplitTwin<F>;
    const v::U16 w = v::reinterpret<v::U16>(y);
    const v::I16 le = S::luma(v::reinterpret<v::I16>(v::bitAnd(w, v::set1<v::U16>(0xFF)))),
                 lo = S::luma(v::reinterpret<v::I16>(v::shr<8>(w)));
    auto channel = [&](v::I16 e, v::I16 o) {
        return v::narrowEvenOdd(v::shr<S::shift>(le + e), v::shr<S::shift>(lo + o));
    };
    return {channel(te.r, to.r), channel(te.g, to.g), channel(te.b, to.b)};
}
// Both pixels of each pair from the same terms.
template <RgbOut (*F)(int, int, int)>
[[gnu::always_inline]] inline RgbBytes decodePairs(v::U8 y, const RgbV& t) {
    return decodePairs<F>(y, t, t);
}

// Stores n pixels of three or four bytes, B first when Bgr.
template <int Bpp, bool Bgr>
[[gnu::always_inline]] inline void storePixels(uint8_t* d, ptrdiff_t n, const RgbBytes& p, uint8_t alpha) {
    if constexpr (Bpp == 3) {
        const v::U8 c[3] = {Bgr ? p.b : p.r, p.g, Bgr ? p.r : p.b};
        v::storeInterleavedN<3>(d, n, c);
    } else {
        const v::U8 c[4] = {Bgr ? p.b : p.r, p.g, Bgr ? p.r : p.b, v::set1<v::U8>(alpha)};
        v::storeInterleavedN<4>(d, n, c);
    }
}

// Stores n four-byte pixels held in split order (v::toSplitOrder), B first
// when Bgr.
template <bool Bgr>
[[gnu::always_inline]] inline void storeSplitPixels(uint8_t* d, ptrdiff_t n, const RgbBytes& p, uint8_t alpha) {
    const v::U8 c[4] = {Bgr ? p.b : p.r, p.g, Bgr ? p.r : p.b, v::set1<v::U8>(alpha)};
    v::storeSplit4(d, n, c);
}

// The luma and the per-pixel Cb and Cr of the pixels of a vector of 16-bit
// words of packed 4:2:2 (one pixel each; LumaLow: luma in the low byte), the
// two chroma bytes of a pair each repeated for both of its pixels; FirstIsCb:
// the pair's first chroma byte is Cb.
template <bool LumaLow, bool FirstIsCb>
inline void splitPacked422(v::U16 w, v::I16& y, v::I16& cb, v::I16& cr) {
    const v::U16 low = v::bitAnd(w, v::set1<v::U16>(0xFF)), high = v::shr<8>(w);
    const v::U16 c = LumaLow ? high : low;
    y = v::reinterpret<v::I16>(LumaLow ? low : high);
    const v::U32 e = v::reinterpret<v::U32>(c);
    const v::U32 first = v::bitAnd(e, v::set1<v::U32>(0xFFFF)), second = v::shr<16>(e);
    const v::I16 f = v::reinterpret<v::I16>(v::bitOr(first, v::shl<16>(first)));
    const v::I16 g = v::reinterpret<v::I16>(v::bitOr(second, v::shl<16>(second)));
    cb = FirstIsCb ? f : g;
    cr = FirstIsCb ? g : f;
}

// The first `need` bytes at p of a row that holds `avail` bytes from p on; a
// whole vector when the row has one there (the lanes past `need` then hold
// row bytes, which the callers do not use), else exactly `need` bytes.
[[gnu::always_inline]] inline v::U8 loadRowBytes(const uint8_t* p, ptrdiff_t need, ptrdiff_t avail) {
    return avail >= v::U8::lanes ? v::load<v::U8>(p) : v::loadN<v::U8>(p, need);
}

// Each of the L/2 16-bit lanes of c repeated for two pixels: the pixels of
// the low and of the high half.
inline void replicate(v::U16 c, v::I16& lo, v::I16& hi) {
    v::U16 a, b;
    v::interleave2(c, c, a, b);
    lo = v::reinterpret<v::I16>(a);
    hi = v::reinterpret<v::I16>(b);
}
#endif

}  // namespace vek::sub
