// RGB to HSV and back, 8u and 16u, C3 and AC4.  Hue counts sextants h
// (0 <= h < 6) scaled to the full code range; H = full reads back as 0.  The
// 8u forward converts the first 4 * floor(w / 4) pixels of a row in blocks
// and the rest per pixel, each form with its own operation and branch order;
// the 16u forward has one form with exact divisions that rounds half up; both
// inverses take blocks of 4 with fused p, q, t and an unfused per-pixel form.
#include <algorithm>
#include <type_traits>

#include "block_rows.h"
#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"

namespace vek {
namespace perceptual {
namespace {

constexpr ptrdiff_t kBlock = 4;
using namespace hsv;
constexpr float kSixth = 1.0f / 6.0f;  // 0x3E2AAAAB

struct Extremes {
    float r, g, b, mx, d;
};
template <class T>
inline Extremes extremesOf(const Px3<T>& p) {
    const float r = float(p.c[0]), g = float(p.c[1]), b = float(p.c[2]);
    const float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    return {r, g, b, mx, mx - mn};
}

// --- RGB to HSV: per-pixel forms ------------------------------------------------

// 16u: exact divisions; S and H round half up; h wraps when h + 2^-23 < 0.
inline Px3<uint16_t> hsvOf16u(Px3<uint16_t> p) {
    const Extremes e = extremesOf(p);
    const uint16_t v = std::max(p.c[0], std::max(p.c[1], p.c[2]));
    if (e.mx == 0.0f || e.d == 0.0f) return {{0, 0, v}};
    const uint16_t s = uint16_t(cvtt(fma(e.d / e.mx, kFull16, kHalf)));
    const float inv = 1.0f / e.d;
    const float rr = (e.mx - e.r) * inv, gg = (e.mx - e.g) * inv, bb = (e.mx - e.b) * inv;
    float h = e.b == e.mx ? (4.0f - rr) + gg : e.g == e.mx ? (2.0f + rr) - bb : bb - gg;
    if (h + kWrapGuard < 0.0f) h = h + 6.0f;
    return {{uint16_t(cvtt(((kFull16 * h) / 6.0f) + kHalf)), s, v}};
}

// The same 16u form for any lanes (every pixel of a row takes it).
struct Hsv16u {
    // x / 6.  The vector lanes take q = x * (1/6) and one correction with the
    // exact remainder, fma(x - 6q, 1/6, q): the correctly rounded quotient in
    // every rounding mode for every |x| from 2^-100 to 2^19, which holds all
    // 65535 h other than zero; a zero may change sign, which no H shows.
    template <class L>
    static typename L::F sixth(typename L::F x) {
        if constexpr (std::is_same_v<L, Scalar>) {
            return x / 6.0f;
        } else {
            const typename L::F c = L::f(kSixth), q = x * c;
            return L::fma(L::fma(L::neg(q), L::f(6.0f), x), c, q);
        }
    }

    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I ri, typename L::I gi, typename L::I bi) const {
        using F = typename L::F;
        const F r = L::toF(ri), g = L::toF(gi), b = L::toF(bi);
        const F mx = L::max(r, L::max(g, b)), mn = L::min(r, L::min(g, b));
        const F d = mx - mn;
        const typename L::M gray = L::orM(L::eq(mx, L::f(0.0f)), L::eq(d, L::f(0.0f)));
        const typename L::I s = L::cvtt(L::fma(d / mx, L::f(kFull16), L::f(kHalf)));
        const F inv = L::f(1.0f) / d;
        const F rr = (mx - r) * inv, gg = (mx - g) * inv, bb = (mx - b) * inv;
        F h = L::sel(L::eq(b, mx), (L::f(4.0f) - rr) + gg, L::sel(L::eq(g, mx), (L::f(2.0f) + rr) - bb, bb - gg));
        h = L::sel(L::lt(h + L::f(kWrapGuard), L::f(0.0f)), h + L::f(6.0f), h);
        const typename L::I H = L::cvtt(sixth<L>(L::f(kFull16) * h) + L::f(kHalf));
        const typename L::I zero = L::i(0);
        return {L::seli(gray, zero, H), L::seli(gray, zero, s), L::cvtt(mx)};
    }

#if VEK_VEC
    // The vector step on a vector of 16-bit samples, in two vectors of
    // int32 lanes.  The exact steps take whole vectors of samples: the
    // extremes, V, the differences from the maximum, the gray and black
    // pixels and the branch.  Every branch's hue is (k + x) - y with x and y
    // products of a difference and 1 / d, negated in branch B, which is the
    // branch's own step to the bit (a + -b is a - b, a - -b is a + b):
    //   B: (4 + -rr) - -gg    G: (2 + rr) - bb    R: (0 + bb) - gg
    // (bb > 0 in branch R, so 0 + bb is bb).  k and the sign enter as the
    // upper halves of their float bits.  Every H and S lies in 0..65535,
    // which the unsigned pack keeps, but in gray and black pixels (d = 0;
    // mx = 0 gives d = 0): there x = y = 0 and 1 / d is infinite, so h is
    // NaN, and S is 0 or (mx = 0) NaN; NaN converts to INT32_MIN, which the
    // pack makes 0, the H and S those pixels take.
    void bytes(const v::U16 c[], v::U16 out[3]) const {
        using U16 = v::U16;
        using F = v::F32;
        using I = v::I32;
        const U16 zero = v::zero<U16>();
        const U16 mx = v::max(c[0], v::max(c[1], c[2])), mn = v::min(c[0], v::min(c[1], c[2]));
        const U16 d = mx - mn, dr = mx - c[0], dg = mx - c[1], db = mx - c[2];
        const auto isB = v::eq(db, zero), isG = v::eq(dg, zero) & ~isB;
        const U16 x = v::select(isB | isG, dr, db), y = v::select(isG, db, dg);
        const U16 k = v::select(isB, v::set1<U16>(0x4080), zero) | v::select(isG, v::set1<U16>(0x4000), zero);  // 4, 2, 0
        const U16 sign = v::select(isB, v::set1<U16>(0x8000), zero);
        I di[2], mi[2], xi[2], yi[2], ki[2], si[2];
        wordsI32(d, di[0], di[1]);
        wordsI32(mx, mi[0], mi[1]);
        wordsI32(x, xi[0], xi[1]);
        wordsI32(y, yi[0], yi[1]);
        wordsHighI32(k, ki[0], ki[1]);
        wordsHighI32(sign, si[0], si[1]);
        // Both halves step by step together (Twice), so that their chains
        // of two divisions overlap.
        using L = Twice<Vector>;
        using F2 = L::F;
        auto two = [](const I (&x)[2]) { return Two<I>{x[0], x[1]}; };
        auto bits = [](Two<I> x) { return F2{v::reinterpret<F>(x.a), v::reinterpret<F>(x.b)}; };
        auto flip = [](F2 x, F2 m) { return F2{v::bitXor(x.a, m.a), v::bitXor(x.b, m.b)}; };
        const F2 df = L::toF(two(di)), mf = L::toF(two(mi));
        const Two<I> S = L::cvtt(L::fma(df / mf, L::f(kFull16), L::f(kHalf)));
        const F2 inv = L::f(1.0f) / df;
        const F2 sg = bits(two(si));
        const F2 xp = flip(L::toF(two(xi)) * inv, sg), yp = flip(L::toF(two(yi)) * inv, sg);
        F2 h = (bits(two(ki)) + xp) - yp;
        h = L::sel(L::lt(h + L::f(kWrapGuard), L::f(0.0f)), h + L::f(6.0f), h);
        const Two<I> H = L::cvtt(sixth<L>(L::f(kFull16) * h) + L::f(kHalf));
        out[0] = packWordsU16(H.a, H.b);
        out[1] = packWordsU16(S.a, S.b);
        out[2] = mx;
    }
#endif
};

// 8u, the per-pixel form of the last w mod 4 pixels: rounds in the caller's
// mode; branch B, then G, then R.
inline Px3<uint8_t> hsvOf8uPixel(Px3<uint8_t> p) {
    const Extremes e = extremesOf(p);
    const uint8_t v = uint8_t(cvt(e.mx));
    if (e.mx == 0.0f || e.d == 0.0f) return {{0, 0, v}};
    const uint8_t s = uint8_t(cvt((rcp(e.mx) * e.d) * kFull8));
    const float q = rcp(e.d);
    const float rr = (e.mx - e.r) * q, gg = (e.mx - e.g) * q, bb = (e.mx - e.b) * q;
    const float h = e.b == e.mx ? (gg - rr) + 4.0f : e.g == e.mx ? (rr - bb) + 2.0f : bb - gg;
    float hf = h * kSextant8u;
    if (0.0f > hf) hf = hf + kFull8;
    return {{uint8_t(cvt(hf)), s, v}};
}

// 8u, the block form: gray and black lanes compute with mx + 255 and d + 255
// and are then given H = S = 0; branch G (unless R ties), then B, then R.
struct HsvBlock8u {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I ri, typename L::I gi, typename L::I bi) const {
        const Codes<L> o = codes<L>(ri, gi, bi);
        const typename L::I zero = L::i(0);
        return {L::seli(o.gray, zero, L::clamp(o.h, 0, 255)), L::seli(o.gray, zero, L::clamp(o.s, 0, 255)), o.v};
    }

    // H and S before the clamp to 0..255, V, and the gray and black lanes.
    template <class L>
    struct Codes {
        typename L::I h, s, v;
        typename L::M gray;
    };
    template <class L>
    static Codes<L> codes(typename L::I ri, typename L::I gi, typename L::I bi) {
        using F = typename L::F;
        const F r = L::toF(ri), g = L::toF(gi), b = L::toF(bi);
        const F mx0 = L::max(r, L::max(g, b)), mn = L::min(r, L::min(g, b));
        const F d0 = mx0 - mn;
        const typename L::I v = L::cvt(mx0);
        const typename L::M gray = L::orM(L::eq(mx0, L::f(0.0f)), L::eq(d0, L::f(0.0f)));
        const F mx = L::sel(gray, mx0 + L::f(kFull8), mx0), d = L::sel(gray, d0 + L::f(kFull8), d0);
        const typename L::I s = L::cvt((L::rcp(mx) * d) * L::f(kFull8));
        const F q = L::rcp(d);
        const F dr = mx - r, dg = mx - g, db = mx - b;  // exact
        const F hR = L::fma(db, q, L::neg(q * dg));
        const F hG = L::fma(dr - db, q, L::f(2.0f));
        const F hB = L::fma(L::neg(dr - dg), q, L::f(4.0f));
        const typename L::M isG = L::andM(L::eq(g, mx), L::ne(r, mx)), isB = L::eq(b, mx);
        const F h = L::sel(isG, hG, L::sel(isB, hB, hR));
        const F hf0 = h * L::f(kSextant8u);
        const F hf = L::sel(L::lt(hf0, L::f(0.0f)), L::fma(h, L::f(kSextant8u), L::f(kFull8)), hf0);
        return {L::cvt(hf), s, v, gray};
    }

#if VEK_VEC
    // The vector step.  The exact steps take whole vectors of bytes: the
    // extremes, V, the differences from the maximum, the gray and black
    // pixels and the branch.  The float steps run on groups of bytes; every
    // branch's hue is one fma(x - y, q, c - q * e) whose operands the byte
    // step chooses, which is the branch's own step to the bit:
    //   G: fma(dr - db, q, 2 - q * 0)   B: fma(dg - dr, q, 4 - q * 0)
    //   R: fma(db - 0, q, 0 - q * dg)
    // (zeros may change sign, which no result shows).  Gray and black pixels
    // compute with d = 0 or mx = 0 and are then given H = S = 0.  The wrap
    // fma(h, 42.5, h < 0 ? 255 : 0) gives h * 42.5 where h >= 0, and the pack
    // saturates as the clamp does.
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using U8 = v::U8;
        using F = v::F32;
        const U8 zero = v::zero<U8>();
        const U8 mx = v::max(c[0], v::max(c[1], c[2])), mn = v::min(c[0], v::min(c[1], c[2]));
        const U8 d = mx - mn, dr = mx - c[0], dg = mx - c[1], db = mx - c[2];
        const auto gray = v::eq(mx, zero) | v::eq(d, zero);
        const auto isB = v::eq(db, zero), isG = v::eq(dg, zero) & ~v::eq(dr, zero);
        const U8 x = v::select(isG, dr, v::select(isB, dg, db));
        const U8 y = v::select(isG, db, v::select(isB, dr, zero));
        const U8 e = v::select(isG | isB, zero, dg);
        const U8 k = v::select(isG, v::set1<U8>(2), v::select(isB, v::set1<U8>(4), zero));
        v::I32 h[4], s[4];
        for (int j = 0; j < 4; ++j) {
            const F mxf = v::toFloat(byteGroup(mx, j)), df = v::toFloat(byteGroup(d, j));
            s[j] = v::roundToInt((Vector::rcp(mxf) * df) * v::set1<F>(kFull8));
            const F q = Vector::rcp(df);
            const F cf = v::toFloat(byteGroup(k, j)) - q * v::toFloat(byteGroup(e, j));
            const F hh = v::fma(v::toFloat(byteGroup(x, j) - byteGroup(y, j)), q, cf);
            const F wrap = v::select(v::lt(hh, v::zero<F>()), v::set1<F>(kFull8), v::zero<F>());
            h[j] = v::roundToInt(v::fma(hh, v::set1<F>(kSextant8u), wrap));
        }
        out[0] = v::select(gray, zero, packGroups8(h[0], h[1], h[2], h[3]));
        out[1] = v::select(gray, zero, packGroups8(s[0], s[1], s[2], s[3]));
        out[2] = mx;
    }
#endif
};

// --- HSV to RGB: per-pixel forms ------------------------------------------------

template <class T>
struct HsvType;
template <>
struct HsvType<uint8_t> {
    static constexpr float full = kFull8, hueScale = kHueScale8, invFull = kInvFull8;
};
template <>
struct HsvType<uint16_t> {
    static constexpr float full = kFull16, hueScale = kHueScale16, invFull = kInvFull16;
};

// The six sextants' channels from V, p, q, t.
template <class T>
inline Px3<T> bySextant(int32_t i, T v, T p, T q, T t) {
    switch (i) {
        case 0: return {{v, t, p}};
        case 1: return {{q, v, p}};
        case 2: return {{p, v, t}};
        case 3: return {{p, q, v}};
        case 4: return {{t, p, v}};
        default: return {{v, p, q}};
    }
}

// The per-pixel form: unfused p, q, t.
template <class T>
inline Px3<T> rgbOfHsvPixel(Px3<T> in) {
    using K = HsvType<T>;
    const T hv = in.c[0], sv = in.c[1], vv = in.c[2];
    if (sv == 0) return {{vv, vv, vv}};
    const float hq = float(hv) == K::full ? 0.0f : float(hv);
    const float v = float(vv);
    const float a = hq * kInvSixty;
    const float hh = a * K::hueScale;
    const int32_t i = cvtt(hh);
    const float s = float(sv) * K::invFull;
    const float vs = v * s;
    const float p = v - vs;
    const float f = hh - float(i);
    const float fv = f * vs;
    const float q = v - fv;
    const float t = p + fv;
    // Every value already lies in 0..full; the low bits are stored.
    return bySextant<T>(i, vv, T(cvt(p)), T(cvt(q)), T(cvt(t)));
}

// The block form: p, q and t with fused multiply-adds, f from the unrounded
// a * c.  The 8u block saturates; every value already lies in 0..full.
template <class T>
struct HsvToRgbBlock {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I hi, typename L::I si, typename L::I vi) const {
        using I = typename L::I;
        const std::array<I, 4> c = pqti<L>(hi, si, vi);
        const I P = c[0], Q = c[1], Tt = c[2], i = c[3];
        auto is = [&](int k) { return L::eqi(i, L::i(k)); };
        // The sextant table: 0 (V, t, p), 1 (q, V, p), 2 (p, V, t), 3 (p, q, V),
        // 4 (t, p, V), 5 (V, p, q).
        const I r = L::seli(is(1), Q, L::seli(L::orM(is(2), is(3)), P, L::seli(is(4), Tt, vi)));
        const I g = L::seli(is(0), Tt, L::seli(L::orM(is(1), is(2)), vi, L::seli(is(3), Q, P)));
        const I b = L::seli(L::orM(is(0), is(1)), P, L::seli(is(2), Tt, L::seli(L::orM(is(3), is(4)), vi, Q)));
        const typename L::M gray = L::eq(L::toF(si), L::f(0.0f));
        return {L::seli(gray, vi, r), L::seli(gray, vi, g), L::seli(gray, vi, b)};
    }

    // The codes of p, q and t (8u: clamped to 0..255) and the sextant i.
    template <class L>
    static std::array<typename L::I, 4> pqti(typename L::I hi, typename L::I si, typename L::I vi) {
        using K = HsvType<T>;
        using F = typename L::F;
        using I = typename L::I;
        const F H = L::toF(hi), S = L::toF(si), V = L::toF(vi);
        const F hq = L::sel(L::eq(H, L::f(K::full)), L::f(0.0f), H);
        const F a = hq * L::f(kInvSixty);
        const F hh = a * L::f(K::hueScale);
        const I i = L::cvtt(hh);
        const F s = S * L::f(K::invFull);
        const F vs = V * s;
        const F p = L::fma(L::neg(s), V, V);
        const F f = L::fma(a, L::f(K::hueScale), L::neg(L::toF(i)));
        const F q = L::fma(L::neg(f), vs, V);
        const F t = L::fma(f, vs, p);
        auto code = [](F x) {
            const I n = L::cvt(x);
            if constexpr (sizeof(T) == 1) return L::clamp(n, 0, 255);
            return n;
        };
        return {code(p), code(q), code(t), i};
    }

#if VEK_VEC
    // The 8u vector step: pqti on groups of bytes (H = 255 reads as 0 before
    // the widening; the negated fused steps without their negations), p, q,
    // t and i packed to bytes (the pack saturates as the clamp does; i is
    // 0..5), and the sextant table and the gray pixels (S = 0) on whole
    // vectors of bytes.
    template <class U = T, class = std::enable_if_t<sizeof(U) == 1>>
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using K = HsvType<T>;
        using F = v::F32;
        using I = v::I32;
        const v::U8 hq = v::select(v::eq(c[0], v::set1<v::U8>(255)), v::zero<v::U8>(), c[0]);
        I pq[4][4];
        for (int k = 0; k < 4; ++k) {
            const F V = v::toFloat(byteGroup(c[2], k));
            const F a = v::toFloat(byteGroup(hq, k)) * v::set1<F>(kInvSixty);
            const F hh = a * v::set1<F>(K::hueScale);
            const I i = v::truncToInt(hh);
            const F s = v::toFloat(byteGroup(c[1], k)) * v::set1<F>(K::invFull);
            const F vs = V * s;
            const F p = fnma(s, V, V);
            const F f = fms(a, v::set1<F>(K::hueScale), v::toFloat(i));
            pq[0][k] = v::roundToInt(p);
            pq[1][k] = v::roundToInt(fnma(f, vs, V));
            pq[2][k] = v::roundToInt(v::fma(f, vs, p));
            pq[3][k] = i;
        }
        const v::U8 P = packGroups8(pq[0][0], pq[0][1], pq[0][2], pq[0][3]);
        const v::U8 Q = packGroups8(pq[1][0], pq[1][1], pq[1][2], pq[1][3]);
        const v::U8 Tt = packGroups8(pq[2][0], pq[2][1], pq[2][2], pq[2][3]);
        const v::U8 i = packGroups8(pq[3][0], pq[3][1], pq[3][2], pq[3][3]);
        const v::U8 V = c[2];
        auto is = [&](int k) { return v::eq(i, v::set1<v::U8>(uint8_t(k))); };
        const v::U8 r = v::select(is(1), Q, v::select(is(2) | is(3), P, v::select(is(4), Tt, V)));
        const v::U8 g = v::select(is(0), Tt, v::select(is(1) | is(2), V, v::select(is(3), Q, P)));
        const v::U8 b = v::select(is(0) | is(1), P, v::select(is(2), Tt, v::select(is(3) | is(4), V, Q)));
        const auto gray = v::eq(c[1], v::zero<v::U8>());
        out[0] = v::select(gray, V, r);
        out[1] = v::select(gray, V, g);
        out[2] = v::select(gray, V, b);
    }

    // The 16u vector step: the same on a vector of 16-bit samples in two
    // vectors of int32 lanes; the codes of p, q and t keep their low 16 bits
    // (as the store does) before the pack.
    template <class U = T, class = std::enable_if_t<sizeof(U) == 2>, class = void>
    void bytes(const v::U16 c[], v::U16 out[3]) const {
        using K = HsvType<T>;
        using U16 = v::U16;
        using F = v::F32;
        using I = v::I32;
        const U16 hq = v::select(v::eq(c[0], v::set1<U16>(65535)), v::zero<U16>(), c[0]);
        I hi[2], si[2], vi[2];
        wordsI32(hq, hi[0], hi[1]);
        wordsI32(c[1], si[0], si[1]);
        wordsI32(c[2], vi[0], vi[1]);
        const I low = v::set1<I>(0xFFFF);
        I pq[4][2];
        for (int k = 0; k < 2; ++k) {
            const F V = v::toFloat(vi[k]);
            const F a = v::toFloat(hi[k]) * v::set1<F>(kInvSixty);
            const F hh = a * v::set1<F>(K::hueScale);
            const I i = v::truncToInt(hh);
            const F s = v::toFloat(si[k]) * v::set1<F>(K::invFull);
            const F vs = V * s;
            const F p = fnma(s, V, V);
            const F f = fms(a, v::set1<F>(K::hueScale), v::toFloat(i));
            pq[0][k] = v::roundToInt(p) & low;
            pq[1][k] = v::roundToInt(fnma(f, vs, V)) & low;
            pq[2][k] = v::roundToInt(v::fma(f, vs, p)) & low;
            pq[3][k] = i;
        }
        const U16 P = packWordsU16(pq[0][0], pq[0][1]);
        const U16 Q = packWordsU16(pq[1][0], pq[1][1]);
        const U16 Tt = packWordsU16(pq[2][0], pq[2][1]);
        const U16 i = packWordsU16(pq[3][0], pq[3][1]);
        const U16 V = c[2];
        auto is = [&](int k) { return v::eq(i, v::set1<U16>(uint16_t(k))); };
        const U16 r = v::select(is(1), Q, v::select(is(2) | is(3), P, v::select(is(4), Tt, V)));
        const U16 g = v::select(is(0), Tt, v::select(is(1) | is(2), V, v::select(is(3), Q, P)));
        const U16 b = v::select(is(0) | is(1), P, v::select(is(2), Tt, v::select(is(3) | is(4), V, Q)));
        const auto gray = v::eq(c[1], v::zero<U16>());
        out[0] = v::select(gray, V, r);
        out[1] = v::select(gray, V, g);
        out[2] = v::select(gray, V, b);
    }
#endif
};

// --- row kernels ----------------------------------------------------------------

void vekRGBToHSVRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock, HsvBlock8u{}, hsvOf8uPixel);
}
void vekRGBToHSVRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, 1, Hsv16u{}, hsvOf16u);
}
void vekHSVToRGBRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock, HsvToRgbBlock<uint8_t>{}, rgbOfHsvPixel<uint8_t>);
}
void vekHSVToRGBRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock, HsvToRgbBlock<uint16_t>{}, rgbOfHsvPixel<uint16_t>);
}

// --- row loops ------------------------------------------------------------------

void vekRGBToHSVRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHSVRow_8u);
}
void vekRGBToHSVRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHSVRow_16u);
}
void vekHSVToRGBRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHSVToRGBRow_8u);
}
void vekHSVToRGBRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHSVToRGBRow_16u);
}

}  // namespace
}  // namespace perceptual

// --- the exported functions -------------------------------------------------------

using perceptual::kByteSteps;
using perceptual::kShift1;
using perceptual::runFrame;

#define VEK_HSV_EXPORT(dir, T, type, nch, layout, rule)                                                   \
    vekStatus veki##dir##_##T##_##layout##R(const type* pSrc, int32_t srcStep, type* pDst, int32_t dstStep, \
                                            vekiRoiSize roiSize) {                                          \
        return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, nch, rule, perceptual::vek##dir##Rows_##T);  \
    }

VEK_HSV_EXPORT(RGBToHSV, 8u, uint8_t, 3, C3, kByteSteps)
VEK_HSV_EXPORT(RGBToHSV, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_HSV_EXPORT(RGBToHSV, 16u, uint16_t, 3, C3, kShift1)
VEK_HSV_EXPORT(RGBToHSV, 16u, uint16_t, 4, AC4, kShift1)
VEK_HSV_EXPORT(HSVToRGB, 8u, uint8_t, 3, C3, kByteSteps)
VEK_HSV_EXPORT(HSVToRGB, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_HSV_EXPORT(HSVToRGB, 16u, uint16_t, 3, C3, kShift1)
VEK_HSV_EXPORT(HSVToRGB, 16u, uint16_t, 4, AC4, kShift1)

}  // namespace vek
