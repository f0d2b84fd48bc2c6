// Reference forms of analog YUV with chroma subsampling, written from their
// definitions with explicit floor divisions, and the rules that assign them to
// pixels.  The tests pin these forms to the known values of the definitions
// and then hold every function to them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace yuvref {

// C++ division truncates toward zero, so a negative value with a remainder needs one step down: -7
// / 2 gives -3, and the floor is -4. The chroma terms below go negative often and depend on this.
inline int64_t fdiv(int64_t a, int64_t d) {  // floor(a / d), d > 0
    int64_t q = a / d;
    if (a % d != 0 && a < 0) --q;
    return q;
}
inline int clamp8(int64_t v) { return int(std::clamp<int64_t>(v, 0, 255)); }

// Holds Y, U, V when it comes from odd422 and R, G, B when it comes from decode. The defaulted
// comparison covers all three fields, including a V of -1.
struct Px {
    int a, b, c;
    bool operator==(const Px&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Px& p) { return o << "(" << p.a << "," << p.b << "," << p.c << ")"; }

// ---- Encoder forms on 2x2 blocks ---------------------------------------------------
enum class Block420 { Q16, Q15Truncated, Q14Rounded, Q14TruncatedAligned, Q14TruncatedUnaligned };
inline const char* name(Block420 f) {
    switch (f) {
    case Block420::Q16: return "Q16";
    case Block420::Q15Truncated: return "Q15 truncated";
    case Block420::Q14Rounded: return "Q14 rounded";
    case Block420::Q14TruncatedAligned: return "Q14 truncated, e = 0";
    case Block420::Q14TruncatedUnaligned: return "Q14 truncated, e = 2";
    }
    return "?";
}

// One U and one V serve the whole block; y keeps the pixel order of the inputs.
struct BlockOut {
    int y[4], u, v;
};

// r, g, b of the four pixels (top left, top right, bottom left, bottom right).
inline BlockOut block420(Block420 f, const int r[4], const int g[4], const int b[4]) {
    BlockOut o{};
    // Green needs no sum of its own, because chroma is built from blue minus luma and red minus
    // luma.
    int64_t sR = 0, sB = 0;
    for (int k = 0; k < 4; ++k) sR += r[k], sB += b[k];
    switch (f) {
    case Block420::Q16: {
        int64_t sp = 0;
        for (int k = 0; k < 4; ++k) {
            // The weights add up to 65536, so white gives exactly 255 and luma needs no clamp.
            const int64_t p = 19595 * r[k] + 38470 * g[k] + 7471 * b[k];
            o.y[k] = int(fdiv(p, 65536));
            sp += p;
        }
        // The bias 0x1FFFF is 65535 + 65536, which turns the floor into the ceiling plus one. A
        // grey block has a difference of 0 and so dB = 1, which the next floor drops again,
        // leaving U at 128.
        const int64_t dB = fdiv(sB * 65536 - sp + 0x1FFFF, 65536), dR = fdiv(sR * 65536 - sp + 0x1FFFF, 65536);
        // The shift of 18 instead of 16 averages the four pixels. For byte inputs U stays within
        // 17 to 239, while V can pass the top: four pure red pixels give 285 before the clamp.
        o.u = int(128 + fdiv(dB * 32244, 1 << 18));
        o.v = clamp8(128 + fdiv(dR * 57475, 1 << 18));
        break;
    }
    case Block420::Q15Truncated: {
        int64_t st = 0;
        for (int k = 0; k < 4; ++k) {
            // Each product is floored on its own, so t is about twice the luma and loses up to one
            // unit per term. White gives 152 + 299 + 58 = 509, hence Y = 254.
            const int64_t t = fdiv(9798 * r[k], 16384) + fdiv(19235 * g[k], 16384) + fdiv(3736 * b[k], 16384);
            o.y[k] = int(fdiv(t, 2));
            st += t;
        }
        // Half the blue sum and a quarter of st are both twice a block average, so they can be
        // subtracted directly.
        o.u = clamp8(128 + fdiv((fdiv(sB, 2) - fdiv(st, 4)) * 16121, 65536));
        o.v = clamp8(128 + fdiv((fdiv(sR, 2) - fdiv(st, 4)) * 28737, 65536));
        break;
    }
    case Block420::Q14Rounded: {
        int64_t st = 0;
        for (int k = 0; k < 4; ++k) {
            // Each product is rounded to 1/64 of a luma step before the sum. White gives 4880 +
            // 9579 + 1861 = 16320, which is exactly 255 * 64.
            const int64_t t = fdiv(4899 * r[k] + 128, 256) + fdiv(9617 * g[k] + 128, 256) + fdiv(1868 * b[k] + 128, 256);
            o.y[k] = clamp8(fdiv(t, 64));
            st += t;
        }
        // Both terms are 128 times a block average. The plain st / 2 equals a floor because st is
        // never negative.
        const int64_t dB = 32 * sB - st / 2, dR = 32 * sR - st / 2;
        o.u = clamp8(128 + fdiv(fdiv(dB * 8061 + 16384, 32768), 64));
        o.v = clamp8(128 + fdiv(fdiv(dR * 14369 + 16384, 32768), 64));
        break;
    }
    case Block420::Q14TruncatedAligned:
    case Block420::Q14TruncatedUnaligned: {
        // The offset e enters luma but not sp, so the two forms share their chroma and differ in Y
        // only when the low 14 bits of p are 16382 or 16383.
        const int e = f == Block420::Q14TruncatedAligned ? 0 : 2;
        int64_t sp = 0;
        for (int k = 0; k < 4; ++k) {
            const int64_t p = 4899 * r[k] + 9617 * g[k] + 1868 * b[k];
            o.y[k] = int(fdiv(p + e, 16384));
            sp += p;
        }
        const int64_t dB = fdiv(sB * 16384 - sp, 16384), dR = fdiv(sR * 16384 - sp, 16384);
        o.u = int(128 + fdiv(dB * 8061, 65536));
        o.v = clamp8(128 + fdiv(dR * 14369, 65536));
        break;
    }
    }
    return o;
}

// ---- Encoder forms on pixel pairs --------------------------------------------------------
enum class Pair422 { Q15Rounded, Q15Truncated, Q14Rounded, Planar, Q16Rounded, Q16Ceiling };
enum class Odd422 { Packed, PlanarFromC3, PlanarFromP3 };
inline const char* name(Pair422 f) {
    // Indexed by the enum value, so the strings must stay in the order of the enumerators.
    static const char* const n[] = {"Q15 rounded", "Q15 truncated", "Q14 rounded", "Planar", "Q16 rounded", "Q16 ceiling"};
    return n[int(f)];
}
inline const char* name(Odd422 f) {
    static const char* const n[] = {"odd packed", "odd planar from C3", "odd planar from P3"};
    return n[int(f)];
}

struct PairOut {
    int y[2], u, v;
};

inline PairOut pair422(Pair422 f, const int r[2], const int g[2], const int b[2]) {
    PairOut o{};
    const int64_t sR = r[0] + r[1], sB = b[0] + b[1];
    switch (f) {
    case Pair422::Q15Rounded:
    case Pair422::Q15Truncated: {
        int64_t q[2];
        // Red and green share one floor here, unlike the Q15 block form, which floors all three
        // products. White gives 451 + 58 = 509, so Y is 255 with the rounding bias and 254 without
        // it.
        for (int k = 0; k < 2; ++k) q[k] = fdiv(9798 * r[k] + 19235 * g[k], 16384) + fdiv(3736 * b[k], 16384);
        const bool rounded = f == Pair422::Q15Rounded;
        for (int k = 0; k < 2; ++k) o.y[k] = int(fdiv(q[k] + (rounded ? 1 : 0), 2));
        const int64_t s = fdiv(q[0] + q[1] + (rounded ? 2 : 0), 2);
        o.u = clamp8(128 + fdiv((sB - s) * 16121, 65536));
        o.v = clamp8(128 + fdiv((sR - s) * 28737, 65536));
        break;
    }
    case Pair422::Q14Rounded: {
        int64_t t[2];
        for (int k = 0; k < 2; ++k) {
            t[k] = fdiv(4899 * r[k] + 128, 256) + fdiv(9617 * g[k] + 128, 256) + fdiv(1868 * b[k] + 128, 256);
            o.y[k] = clamp8(fdiv(t[k], 64));
        }
        // Two pixels times 64 give the same scale of 128 averages as the 4:2:0 form, so the final
        // chroma steps are identical.
        const int64_t dB = 64 * sB - (t[0] + t[1]), dR = 64 * sR - (t[0] + t[1]);
        o.u = clamp8(128 + fdiv(fdiv(dB * 8061 + 16384, 32768), 64));
        o.v = clamp8(128 + fdiv(fdiv(dR * 14369 + 16384, 32768), 64));
        break;
    }
    case Pair422::Planar: {
        int64_t q[2], rw[2], bw[2];
        for (int k = 0; k < 2; ++k) {
            // Widens a byte to 10 bits by repeating it into 16 bits and dropping the low 6: 255
            // becomes 65535 and then 1023.
            rw[k] = fdiv(257 * r[k], 64);
            bw[k] = fdiv(257 * b[k], 64);
            const int64_t gw = fdiv(257 * g[k], 64);
            q[k] = fdiv(rw[k] * 9798, 65536) + fdiv(gw * 19235, 65536) + fdiv(bw[k] * 3736, 65536);
            o.y[k] = int(fdiv(q[k], 2));
        }
        // The halved sum of the widened values is about twice the blue or red sum, matching q,
        // which is twice the luma. White leaves 1023 - 1020 = 3, which the later floors reduce to
        // 0, so U and V are 128.
        const int64_t dB = fdiv(bw[0] + bw[1], 2) - (q[0] + q[1]), dR = fdiv(rw[0] + rw[1], 2) - (q[0] + q[1]);
        o.u = clamp8(128 + fdiv(fdiv(dB * 16121, 65536), 2));
        o.v = clamp8(128 + fdiv(fdiv(dR * 28737, 65536), 2));
        break;
    }
    case Pair422::Q16Rounded:
    case Pair422::Q16Ceiling: {
        const bool rounded = f == Pair422::Q16Rounded;
        int64_t p[2];
        for (int k = 0; k < 2; ++k) {
            p[k] = 19595 * r[k] + 38470 * g[k] + 7471 * b[k];
            o.y[k] = int(fdiv(p[k] + (rounded ? 0x8000 : 0), 65536));
        }
        // Adding 0xFFFF before the floor makes it a ceiling. That applies to the chroma
        // differences; luma in the ceiling form is plainly truncated.
        const int64_t bias = rounded ? 0x8000 : 0xFFFF;
        const int64_t dB = fdiv(sB * 65536 - p[0] - p[1] + bias, 65536), dR = fdiv(sR * 65536 - p[0] - p[1] + bias, 65536);
        o.u = int(128 + fdiv(dB * 32244, 1 << 17));
        o.v = clamp8(128 + fdiv(dR * 57475, 1 << 17));
        break;
    }
    }
    return o;
}

// The last pixel of an odd width; the packed form has no V (reported as -1).
inline Px odd422(Odd422 f, int r, int g, int b) {
    if (f == Odd422::Packed) {
        const int64_t p = 19595 * r + 38470 * g + 7471 * b;
        return {int(fdiv(p + 0x8000, 65536)), int(128 + fdiv(fdiv(int64_t(b) * 65536 - p + 0x8000, 65536) * 32244, 65536)), -1};
    }
    const int64_t p = 9798 * r + 19235 * g + 3736 * b;
    const bool c3 = f == Odd422::PlanarFromC3;
    // The biases decide what near-grey pixels give, because these weights add up to 32769. For
    // white the difference is -255: with the C3 biases it floors to 0 and U and V are 128, without
    // them it floors to -1 and both are 127.
    const int64_t dB = fdiv(int64_t(b) * 32768 - p + (c3 ? 0x3FFF : 0), 32768);
    const int64_t dR = fdiv(int64_t(r) * 32768 - p + (c3 ? 0x7FFF : 0), 32768);
    return {int(fdiv(p, 32768)), int(128 + fdiv(dB * 16121, 32768)), clamp8(128 + fdiv(dR * 28737, 32768))};
}

// ---- Decoder forms ------------------------------------------------------------------
enum class Dec { Pair0, Pair32768, Block, BlockBgr, RoundedBlock, SingleSum };
inline const char* name(Dec f) {
    static const char* const n[] = {"pair r=0", "pair r=32768", "block", "block BGR", "rounded block", "single sum"};
    return n[int(f)];
}

// R, G, B of one pixel.
inline Px decode(Dec f, int y, int u, int v) {
    const int64_t du = u - 128, dv = v - 128;
    switch (f) {
    case Dec::Pair0:
    case Dec::Pair32768: {
        // With y = 100 and v = 127, red is 98.86 before the floor: r = 0 gives 98 and r = 32768
        // gives 99.
        const int64_t r = f == Dec::Pair32768 ? 32768 : 0;
        return {clamp8(fdiv(65536 * y + 74711 * dv + r, 65536)), clamp8(fdiv(65536 * y - 25821 * du - 38076 * dv + r, 65536)),
                clamp8(fdiv(65536 * y + 133169 * du + r, 65536))};
    }
    case Dec::Block:
    case Dec::BlockBgr: {
        const bool bgr = f == Dec::BlockBgr;
        // The BGR form uses constants one larger than the other, so the two can differ in the last
        // bit and must not be merged.
        const int64_t kr = bgr ? 9339 : 9338, kgu = bgr ? 3228 : 3227, kgv = bgr ? 4760 : 4759, kb = bgr ? 16646 : 16645;
        // Chroma terms are floored in half steps before luma joins them. The green weights are
        // negated inside the floor: dv = 1 gives floor(-4759 / 4096) = -2, where subtracting a
        // floored product would give -1.
        return {clamp8(fdiv(2 * y + fdiv(kr * dv, 4096), 2)),
                clamp8(fdiv(2 * y + fdiv(-kgv * dv, 4096) + fdiv(-kgu * du, 4096), 2)),
                clamp8(fdiv(2 * y + fdiv(kb * du, 4096), 2))};
    }
    case Dec::RoundedBlock:
        // Works in sixteenths, with 8 added to round to nearest. Green subtracts floored products
        // here, so the sign handling differs from the block forms.
        return {clamp8(fdiv(16 * y + fdiv(9338 * dv, 512) + 8, 16)),
                clamp8(fdiv(16 * y - fdiv(3227 * du, 512) - fdiv(4759 * dv, 512) + 8, 16)),
                clamp8(fdiv(16 * y + fdiv(16646 * du, 512) + 8, 16))};
    case Dec::SingleSum:
        // The products are added at full precision and floored once, so no error builds up between
        // the two green terms.
        return {clamp8(fdiv(8192 * y + 9338 * dv, 8192)), clamp8(fdiv(8192 * y - 3227 * du - 4759 * dv, 8192)),
                clamp8(fdiv(8192 * y + 16645 * du, 8192))};
    }
    return {};
}

// The whole-image 4:2:2 functions take an image as one row when its width is
// even and it holds 256 to 2^31 - 1 pixels.
inline bool flatImage(int64_t w, int64_t h) { return w % 2 == 0 && w * h >= 256 && w * h <= INT32_MAX; }

}  // namespace yuvref
