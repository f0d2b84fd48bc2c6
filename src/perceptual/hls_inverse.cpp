// HLS to RGB and BGR.  Every form rebuilds a pixel from m1 and m2: the value
// at angle x is the rising slope below 60, m2 below 180, the falling slope
// below 240 and m1 otherwise (strict tests, so a break takes the later piece
// and a NaN angle gives m1); R is read at H + 120, G at H, B at H - 120.  The
// seven forms differ in their operation order and conversion:
//
//   kernel               blocks of   block form           rest
//   RGB 8u C3, AC4       8           A, rounded           E, truncated
//   RGB 16u, 16s         4           A, rounded           B, rounded
//   RGB 32f C3 / AC4     4           C / C'               D
//   BGR (all six)        4           F, truncated         G, truncated
#include <algorithm>

#include "bgr_rows.h"
#include "block_rows.h"
#include "constants.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"

namespace vek {
namespace perceptual {
namespace {

using namespace hls;

constexpr ptrdiff_t kBlock4 = 4, kBlock8 = 8;
constexpr int32_t kOffset16s = 32768;

// The result of a form: R, G, B as fractions of the full code, or the
// instruction to copy the source's L sample to all three.
struct Rebuilt {
    float r, g, b;
    bool copyL;
};

// The piecewise reconstruction at angle x, with t = 240 - x for the falling
// slope.
template <class Rise, class Fall>
inline float valueAt(float x, float t, float m1, float m2, Rise rise, Fall fall) {
    if (x < 60.0f) return rise(x);
    if (x < 180.0f) return m2;
    if (x < 240.0f) return fall(t);
    return m1;
}
inline float wrapR(float hr) { return hr > 360.0f ? hr - 360.0f : hr; }
inline float wrapB(float hb) { return hb < 0.0f ? hb + 360.0f : hb; }

template <class Rise, class Fall>
inline Rebuilt rebuild(float hR, float hG, float tG, float hB, float m1, float m2, Rise rise, Fall fall) {
    hR = wrapR(hR);
    hB = wrapB(hB);
    return {valueAt(hR, 240.0f - hR, m1, m2, rise, fall), valueAt(hG, tG, m1, m2, rise, fall),
            valueAt(hB, 240.0f - hB, m1, m2, rise, fall), false};
}

#if VEK_VEC
// The angles that tell the pieces of the RGB block forms (and of path F,
// whose angles are the same steps; the 8-bit forms take them by the hue's
// run, below), from the hue h and its code hi: u of a
// channel is the angle x on the rise and t = 240 - x on the fall, at least 60
// on the m2 piece and +0 on the m1 piece (where the slope is m1 itself).  u
// is clamped to +0, so its minima and maxima may run on the bits:
//   R: above 360 the wrapped angle hR - 360 is u; else u is 240 - hR,
//      clamped to 0 (both differences exact);
//   G: u = min(hG, tG), clamped to 0; 16-bit hues from 43690 have an angle
//      of at least 240 (m1), whose fused tG may still be above 0;
//   B: below 0 the wrapped angle is at least 240 (m1); else u is the
//      smaller of hB and 240 - hB.
// No angle of a hue code lies on the break at 180, where u = 60 would take
// m2 for the fall.
template <bool Wide>
inline void slopeAngles(v::F32 h, v::I32 hi, v::F32 u[3]) {
    using F = v::F32;
    using I = v::I32;
    constexpr float kH = Wide ? kH16 : kH8;
    auto f = [](float x) { return v::set1<F>(x); };
    auto bits = [](F x) { return v::reinterpret<I>(x); };
    const F hR = v::fma(h, f(kH), f(120.0f)), hG = h * f(kH), tG = fnma(h, f(kH), f(240.0f));
    const F hB = v::fma(h, f(kH), f(-120.0f));
    I g = clampToZero(minBeforeClamp(bits(hG), bits(tG)));
    if constexpr (Wide)
        g = v::select(v::gt(hi, v::set1<I>(43689)), v::zero<I>(), g);
    else
        (void)hi;
    u[0] = v::reinterpret<F>(clampToZero(maxBeforeClamp(bits(f(240.0f) - hR), bits(hR - f(360.0f)))));
    u[1] = v::reinterpret<F>(g);
    u[2] = v::reinterpret<F>(clampToZero(minBeforeClamp(bits(hB), bits(f(240.0f) - hB))));
}

// The 8-bit hue codes in seven runs, from 0, 43, 85, 128, 170, 213 and 255.
// Within a run each channel keeps one piece of slopeAngles (m1, where u is
// +0; m2; or the slope), and one channel at most is on the slope, whose u
// is |fma(h, A, B) - D| with the run's constants:
//   0  G rises, u = hG          1  R falls, u = 240 - hR     2  B rises, u = hB
//   3  G falls, u = tG          4  R rises, u = hR - 360     5  B falls, u = 240 - hB
//   6  (255) none: 240 - hB is at most 0 there, so B takes m1.
// The fused step is the channel's own and the difference is exact, so u has
// the bits of slopeAngles in every rounding mode.
namespace hue8 {
constexpr int kRuns = 7;
constexpr int kStart[kRuns] = {0, 43, 85, 128, 170, 213, 255};
enum Piece : uint8_t { M1, Slope, M2 };
constexpr Piece kPiece[kRuns][3] = {{M2, Slope, M1}, {Slope, M2, M1}, {M1, M2, Slope}, {M1, Slope, M2},
                                    {Slope, M1, M2}, {M2, M1, Slope}, {M2, M1, M1}};
alignas(32) constexpr float kA[8] = {kH8, kH8, kH8, -kH8, kH8, kH8, kH8, kH8};
alignas(32) constexpr float kB[8] = {0.0f, 120.0f, -120.0f, 240.0f, 120.0f, -120.0f, -120.0f, -120.0f};
alignas(32) constexpr float kD[8] = {0.0f, 240.0f, 0.0f, 0.0f, 360.0f, 240.0f, 240.0f, 240.0f};

// The run of a code by its high nibble (runOfBytes), and each channel's
// flags of the slope and of m2 by run.
struct Tables {
    alignas(16) uint8_t base[16], first[16];
    alignas(16) uint8_t slope[3][16], m2[3][16];
};
constexpr Tables makeTables() {
    Tables t{};
    for (int n = 0; n < 16; ++n) {
        int run = 0, cut = 0;
        for (int r = 1; r < kRuns; ++r) {
            if (kStart[r] <= 16 * n) run = r;
            if (kStart[r] > 16 * n && kStart[r] < 16 * n + 16) cut = kStart[r];
        }
        t.base[n] = uint8_t(cut != 0 ? run : run - 1);
        t.first[n] = uint8_t(cut);
    }
    for (int r = 0; r < kRuns; ++r)
        for (int c = 0; c < 3; ++c) {
            t.slope[c][r] = kPiece[r][c] == Slope ? 0xFF : 0;
            t.m2[c][r] = kPiece[r][c] == M2 ? 0xFF : 0;
        }
    return t;
}
inline constexpr Tables kTables = makeTables();

// The angle u of the channel on the slope, from the hue h and its run.
inline v::F32 slopeAngle(v::F32 h, v::I32 run) {
    return Vector::abs(v::fma(h, pick8F32(kA, run), pick8F32(kB, run)) - pick8F32(kD, run));
}

// The codes of R, G, B (Bgr: B, G, R) from the codes of m1, of the slope
// and of m2 by the run.
template <bool Bgr>
inline void channelCodes(v::U8 run, const v::U8 code[3], v::U8 out[3]) {
    for (int c = 0; c < 3; ++c)
        out[Bgr ? 2 - c : c] = v::select(flagOfBytes(kTables.m2[c], run), code[2],
                                         v::select(flagOfBytes(kTables.slope[c], run), code[1], code[0]));
}
}  // namespace hue8
#endif

// Path A (integer blocks), for any lanes: fused, from the samples; no S = 0
// test (d = 0 gives L); rounded and saturated to 0..full.  Signed: 16s
// samples (for the vector step, which takes the samples as stored).
template <bool Wide, bool Signed = false>
struct PathA {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I hi, typename L::I li, typename L::I si) const {
        using F = typename L::F;
        const float kH = Wide ? kH16 : kH8, k = Wide ? k16 : k8, full = Wide ? 65535.0f : 255.0f;
        const F h = L::toF(hi), l = L::toF(li), s = L::toF(si);
        const F Lv = l * L::f(k), S = s * L::f(k), P = Lv * S;
        const F m2 = L::sel(L::le(Lv, L::f(0.5f)), L::fma(l, L::f(k), P), L::fma(l, L::f(k), L::fma(s, L::f(k), L::neg(P))));
        const F m1 = L::fma(Lv, L::f(2.0f), L::neg(m2)), d = m2 - m1;
        F hR = L::fma(h, L::f(kH), L::f(120.0f));
        hR = L::sel(L::gt(hR, L::f(360.0f)), hR - L::f(360.0f), hR);
        const F hG = h * L::f(kH), tG = L::fma(L::neg(h), L::f(kH), L::f(240.0f));
        F hB = L::fma(h, L::f(kH), L::f(-120.0f));
        hB = L::sel(L::lt(hB, L::f(0.0f)), hB + L::f(360.0f), hB);
        auto value = [&](F x, F t) {
            const F rise = L::fma(x * d, L::f(kR60), m1), fall = L::fma(d * t, L::f(kR60), m1);
            return L::sel(L::lt(x, L::f(60.0f)), rise,
                          L::sel(L::lt(x, L::f(180.0f)), m2, L::sel(L::lt(x, L::f(240.0f)), fall, m1)));
        };
        auto code = [&](F x) { return L::clamp(L::cvt(x * L::f(full)), 0, int32_t(full)); };
        return {code(value(hR, L::f(240.0f) - hR)), code(value(hG, tG)), code(value(hB, L::f(240.0f) - hB))};
    }

#if VEK_VEC
    // m1, m2 and d = m2 - m1 of one vector of L and S samples: the negated
    // fused steps without their negations (the two forms of m2 end in the
    // same fused step, fma(l, k, .), which the 8u form shares).  L <= 1/2
    // exactly when the L code is at most half the full code.
    static void ends(v::F32 l, v::F32 s, v::F32& m1, v::F32& m2, v::F32& d) {
        using F = v::F32;
        constexpr float k = Wide ? k16 : k8;
        constexpr int32_t kHalfCode = Wide ? 32767 : 127;
        auto f = [](float x) { return v::set1<F>(x); };
        const F Lv = l * f(k), S = s * f(k), P = Lv * S;
        const v::Mask<F> low = lessNonnegative(l, f(float(kHalfCode + 1)));
        if constexpr (Wide)
            m2 = v::select(low, v::fma(l, f(k), P), v::fma(l, f(k), fms(s, f(k), P)));
        else  // one fma fewer; the 16-bit loop was no faster that way
            m2 = v::fma(l, f(k), v::select(low, P, fms(s, f(k), P)));
        m1 = fms(Lv, f(2.0f), m2);
        d = m2 - m1;
    }

    // The vector steps of one vector of int32 codes, up to the values times
    // full (before the rounding): each channel's slope as one
    // fma(d * u, 1/60, m1) with u of slopeAngles.
    static void vectorValues(v::I32 hi, v::I32 li, v::I32 si, v::F32 out[3]) {
        using F = v::F32;
        constexpr float full = Wide ? 65535.0f : 255.0f;
        auto f = [](float x) { return v::set1<F>(x); };
        const F h = v::toFloat(hi);
        F m1, m2, d;
        ends(v::toFloat(li), v::toFloat(si), m1, m2, d);
        F u[3];
        slopeAngles<Wide>(h, hi, u);
        for (int c = 0; c < 3; ++c)
            out[c] = v::select(lessNonnegative(u[c], f(60.0f)), v::fma(d * u[c], f(kR60), m1), m2) * f(full);
    }

    // The 8u vector step: the steps on groups of bytes, up to the codes of
    // m1, of the one slope of the hue's run and of m2, packed to bytes (the
    // pack saturates as the clamp does); each channel then takes its piece's
    // code by the run.
    template <bool W = Wide, class = std::enable_if_t<!W>>
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using F = v::F32;
        auto f = [](float x) { return v::set1<F>(x); };
        const v::U8 run = runOfBytes(c[0], hue8::kTables.base, hue8::kTables.first);
        v::I32 o[3][4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            F m1, m2, d;
            ends(v::toFloat(byteGroup(c[1], q)), v::toFloat(byteGroup(c[2], q)), m1, m2, d);
            const F u = hue8::slopeAngle(v::toFloat(byteGroup(c[0], q)), byteGroup(run, q));
            o[0][q] = v::roundToInt(m1 * f(255.0f));
            o[1][q] = v::roundToInt(v::fma(d * u, f(kR60), m1) * f(255.0f));
            o[2][q] = v::roundToInt(m2 * f(255.0f));
        }
        v::U8 code[3];
        for (int k = 0; k < 3; ++k) code[k] = packGroups8(o[k][0], o[k][1], o[k][2], o[k][3]);
        hue8::channelCodes<false>(run, code, out);
    }

    // The 16-bit vector step (taken by the row's vector path as the 8u one):
    // 16s samples enter with the top bit flipped (the value plus 32768) and
    // leave flipped back; the unsigned saturating pack is the clamp to
    // 0..65535.
    template <bool W = Wide, class = std::enable_if_t<W>>
    void bytes(const v::U16 c[], v::U16 out[3]) const {
        const v::U16 flip = v::set1<v::U16>(uint16_t(Signed ? 0x8000 : 0));
        v::I32 in[3][2];
        for (int k = 0; k < 3; ++k) {
            const v::U16 s = c[k] ^ flip;
            in[k][0] = v::reinterpret<v::I32>(v::widenLo(s));
            in[k][1] = v::reinterpret<v::I32>(v::widenHi(s));
        }
        v::F32 val[2][3];
        for (int q = 0; q < 2; ++q) vectorValues(in[0][q], in[1][q], in[2][q], val[q]);
        for (int k = 0; k < 3; ++k)
            out[k] = v::narrowSat<v::U16>(v::roundToInt(val[0][k]), v::roundToInt(val[1][k])) ^ flip;
    }
#endif
};

// Path B (16-bit rest) and, with the 8u constants, path G (BGR rest):
// unfused; S = 0 copies the L sample.
inline Rebuilt pathB(float h, float l, float s, float kH, float k, bool gOrder) {
    if (s == 0.0f) return {0, 0, 0, true};
    const float H = h * kH, L = l * k, S = s * k, P = L * S;
    const float m2 = L > 0.5f ? (L + S) - P : L + P;
    const float m1 = gOrder ? L * 2.0f - m2 : (L + L) - m2, d = m2 - m1;
    return rebuild(
        H + 120.0f, H, 240.0f - H, H - 120.0f, m1, m2, [&](float x) { return (x * kR60) * d + m1; },
        [&](float t) { return (t * kR60) * d + m1; });
}

// Paths C and C' (32f blocks), for any lanes: fused; C' (AC4) forms m2
// above 0.5 as fma(-L, S - 1, S); S = 0 gives L in all three.
template <bool Prime>
struct PathC {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F h, typename L::F Lv, typename L::F S) const {
        using F = typename L::F;
        const F one = L::f(1.0f);
        const F above = Prime ? L::fma(L::neg(Lv), S - one, S) : L::fma(L::neg(S), Lv - one, Lv);
        const F m2 = L::sel(L::le(Lv, L::f(0.5f)), L::fma(S, Lv, Lv), above);
        const F m1 = L::fma(Lv, L::f(2.0f), L::neg(m2)), d = m2 - m1;
        F hR = L::fma(L::f(360.0f), h, L::f(120.0f));
        hR = L::sel(L::gt(hR, L::f(360.0f)), hR - L::f(360.0f), hR);
        const F hG = L::f(360.0f) * h, tG = L::fma(L::f(-360.0f), h, L::f(240.0f));
        F hB = L::fma(L::f(360.0f), h, L::f(-120.0f));
        hB = L::sel(L::lt(hB, L::f(0.0f)), hB + L::f(360.0f), hB);
        auto value = [&](F x, F t) {
            const F rise = L::fma(d, x * L::f(kR60), m1), fall = L::fma(d, L::f(kR60) * t, m1);
            return L::sel(L::lt(x, L::f(60.0f)), rise,
                          L::sel(L::lt(x, L::f(180.0f)), m2, L::sel(L::lt(x, L::f(240.0f)), fall, m1)));
        };
        const typename L::M gray = L::eq(S, L::f(0.0f));
        return {L::sel(gray, Lv, value(hR, L::f(240.0f) - hR)), L::sel(gray, Lv, value(hG, tG)),
                L::sel(gray, Lv, value(hB, L::f(240.0f) - hB))};
    }
};

// Paths D (32f rest) and E (8u RGB rest, from H = 360 h / 255, L = l / 255,
// S = s / 255): the slopes divide by 60.
inline Rebuilt pathD(float H, float L, float S) {
    if (S == 0.0f) return {L, L, L, false};
    const float m2 = L <= 0.5f ? fma(S, L, L) : fma(-S, L, L + S);
    const float m1 = fma(L, 2.0f, -m2), d = m2 - m1;
    return rebuild(
        H + 120.0f, H, 240.0f - H, H - 120.0f, m1, m2, [&](float x) { return m1 + (d * x) / 60.0f; },
        [&](float t) { return m1 + (d * t) / 60.0f; });
}
inline Rebuilt pathE(float h, float l, float s) { return pathD((360.0f * h) / 255.0f, l / 255.0f, s / 255.0f); }

// Path F (BGR blocks): fused, from the samples.
inline Rebuilt pathF(float h, float l, float s) {
    const float L = l * k8, S = s * k8;
    if (S == 0.0f) return {L, L, L, false};
    const float P = L * S;
    const float m2 = L <= 0.5f ? fma(l, k8, P) : fma(l + s, k8, -P);
    const float m1 = fma(L, 2.0f, -m2), d = m2 - m1;
    return rebuild(
        fma(kH8, h, 120.0f), kH8 * h, fma(-kH8, h, 240.0f), fma(kH8, h, -120.0f), m1, m2,
        [&](float x) { return fma(d, x * kR60, m1); }, [&](float t) { return fma(d, kR60 * t, m1); });
}
inline Rebuilt pathG(float h, float l, float s) { return pathB(h, l, s, kH8, k8, true); }

// Path F for any lanes, from the codes of H, L, S to the codes of B, G, R
// (truncated, saturated).
struct PathF {
    template <class Ln>
    std::array<typename Ln::I, 3> operator()(typename Ln::I hi, typename Ln::I li, typename Ln::I si) const {
        using F = typename Ln::F;
        const F h = Ln::toF(hi), l = Ln::toF(li), s = Ln::toF(si);
        const F L = l * Ln::f(k8), S = s * Ln::f(k8), P = L * S;
        const F m2 = Ln::sel(Ln::le(L, Ln::f(0.5f)), Ln::fma(l, Ln::f(k8), P), Ln::fma(l + s, Ln::f(k8), Ln::neg(P)));
        const F m1 = Ln::fma(L, Ln::f(2.0f), Ln::neg(m2)), d = m2 - m1;
        F hR = Ln::fma(Ln::f(kH8), h, Ln::f(120.0f));
        hR = Ln::sel(Ln::gt(hR, Ln::f(360.0f)), hR - Ln::f(360.0f), hR);
        const F hG = Ln::f(kH8) * h, tG = Ln::fma(Ln::f(-kH8), h, Ln::f(240.0f));
        F hB = Ln::fma(Ln::f(kH8), h, Ln::f(-120.0f));
        hB = Ln::sel(Ln::lt(hB, Ln::f(0.0f)), hB + Ln::f(360.0f), hB);
        auto value = [&](F x, F t) {
            const F rise = Ln::fma(d, x * Ln::f(kR60), m1), fall = Ln::fma(d, Ln::f(kR60) * t, m1);
            return Ln::sel(Ln::lt(x, Ln::f(60.0f)), rise,
                           Ln::sel(Ln::lt(x, Ln::f(180.0f)), m2, Ln::sel(Ln::lt(x, Ln::f(240.0f)), fall, m1)));
        };
        const typename Ln::M gray = Ln::eq(S, Ln::f(0.0f));
        auto code = [&](F v) { return Ln::clamp(Ln::cvtt(v * Ln::f(255.0f)), 0, 255); };
        return {code(Ln::sel(gray, L, value(hB, Ln::f(240.0f) - hB))), code(Ln::sel(gray, L, value(hG, tG))),
                code(Ln::sel(gray, L, value(hR, Ln::f(240.0f) - hR)))};
    }

#if VEK_VEC
    // The vector step: the same steps on groups of bytes, the negated fused
    // steps without their negations, up to the codes of m1, of the one slope
    // of the hue's run (fma(d, u * 1/60, m1)) and of m2, packed to bytes
    // (the pack saturates as the clamp does); each channel then takes its
    // piece's code by the run.  The S = 0 test drops out: there P = +0, so
    // m2 = L, m1 = 2L - L = L and d = 0, and every piece is L already.
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using F = v::F32;
        auto f = [](float x) { return v::set1<F>(x); };
        const v::U8 run = runOfBytes(c[0], hue8::kTables.base, hue8::kTables.first);
        v::I32 o[3][4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const F l = v::toFloat(byteGroup(c[1], q)), s = v::toFloat(byteGroup(c[2], q));
            const F L = l * f(k8), S = s * f(k8), P = L * S;
            const F m2 = v::select(lessNonnegative(l, f(128.0f)), v::fma(l, f(k8), P), fms(l + s, f(k8), P));
            const F m1 = fms(L, f(2.0f), m2), d = m2 - m1;
            const F u = hue8::slopeAngle(v::toFloat(byteGroup(c[0], q)), byteGroup(run, q));
            o[0][q] = v::truncToInt(m1 * f(255.0f));
            o[1][q] = v::truncToInt(v::fma(d, u * f(kR60), m1) * f(255.0f));
            o[2][q] = v::truncToInt(m2 * f(255.0f));
        }
        v::U8 code[3];
        for (int k = 0; k < 3; ++k) code[k] = packGroups8(o[k][0], o[k][1], o[k][2], o[k][3]);
        hue8::channelCodes<true>(run, code, out);
    }
#endif
};

// --- conversion to samples -----------------------------------------------------------

enum class Store { RoundSat, Round, TruncSat };
template <Store M>
inline int32_t codeOf(float value, float full) {
    const float v = value * full;
    const int32_t hi = int32_t(full);
    if constexpr (M == Store::RoundSat) return std::clamp(cvt(v), 0, hi);
    if constexpr (M == Store::TruncSat) return std::clamp(cvtt(v), 0, hi);
    return cvt(v);
}

template <class T>
inline float valueOf(T v) {
    if constexpr (std::is_signed_v<T>) return float(int32_t(v) + kOffset16s);
    return float(v);
}
template <class T>
inline T sampleOf(int32_t code) {
    if constexpr (std::is_signed_v<T>) return T(uint16_t(code - kOffset16s));
    return T(code);
}

// One integer HLS pixel through a form into R, G, B samples.
template <class T, Store M, class Form>
inline Px3<T> integerForm(Px3<T> p, Form form) {
    constexpr float full = sizeof(T) == 1 ? 255.0f : 65535.0f;
    const Rebuilt v = form(valueOf(p.c[0]), valueOf(p.c[1]), valueOf(p.c[2]));
    if (v.copyL) return {{p.c[1], p.c[1], p.c[1]}};
    return {{sampleOf<T>(codeOf<M>(v.r, full)), sampleOf<T>(codeOf<M>(v.g, full)), sampleOf<T>(codeOf<M>(v.b, full))}};
}

// --- RGB row kernels ---------------------------------------------------------------------

void vekHLSToRGBRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock8, PathA<false>{},
               [](Px3<uint8_t> p) { return integerForm<uint8_t, Store::TruncSat>(p, pathE); });
}

template <class T>
void hlsToRgb16(In<T> src, Out<T> dst, ptrdiff_t w, int nch) {
    rowOfForms(
        src, dst, w, nch, kBlock4, PathA<true, std::is_signed_v<T>>{},
        [](Px3<T> p) {
            return integerForm<T, Store::Round>(p, [](float h, float l, float s) { return pathB(h, l, s, kH16, k16, false); });
        });
}
void vekHLSToRGBRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) { hlsToRgb16<uint16_t>(src, dst, w, nch); }
void vekHLSToRGBRow_16s(In<int16_t> src, Out<int16_t> dst, ptrdiff_t w, int nch) { hlsToRgb16<int16_t>(src, dst, w, nch); }

inline Px3<float> floatRest(Px3<float> p) {
    const Rebuilt v = pathD(360.0f * p.c[0], p.c[1], p.c[2]);
    return {{v.r, v.g, v.b}};
}
void vekHLSToRGBRow_32f(In<float> src, Out<float> dst, ptrdiff_t w, int nch) {
    if (nch == 4)
        floatRowOfForms<4>(src, dst, w, kBlock4, PathC<true>{}, floatRest);
    else
        floatRowOfForms<3>(src, dst, w, kBlock4, PathC<false>{}, floatRest);
}

void vekHLSToRGBRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHLSToRGBRow_8u);
}
void vekHLSToRGBRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHLSToRGBRow_16u);
}
void vekHLSToRGBRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHLSToRGBRow_16s);
}
void vekHLSToRGBRows_32f(In<float> s, ptrdiff_t ss, Out<float> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekHLSToRGBRow_32f);
}

// --- BGR row kernels ---------------------------------------------------------------------

// H, L, S in source channels 0, 1, 2 to B, G, R in destination channels 0,
// 1, 2: blocks of 4 by path F, the rest by path G, truncated; alpha copied
// where both operands have it.
void hlsToBgrRow(const RowOf& src, const DstRowOf& dst, ptrdiff_t w) {
    const ptrdiff_t nb = blockPixels(w, kBlock4);
    ptrdiff_t x = 0;
#if VEK_VEC
    bgrBlocksByVector(src, dst, nb, PathF{});
    x = nb;
#endif
    for (; x < w; ++x) {
        const ptrdiff_t i = x * src.stride, o = x * dst.stride;
        const Px3<uint8_t> hls{{src.ch[0][i], src.ch[1][i], src.ch[2][i]}};
        const uint8_t a = src.ch[3] != nullptr ? src.ch[3][i] : 0;
        const Px3<uint8_t> rgb = x < nb ? integerForm<uint8_t, Store::TruncSat>(hls, pathF)
                                        : integerForm<uint8_t, Store::TruncSat>(hls, pathG);
        dst.ch[0][o] = rgb.c[2];
        dst.ch[1][o] = rgb.c[1];
        dst.ch[2][o] = rgb.c[0];
        if (dst.ch[3] != nullptr && src.ch[3] != nullptr) dst.ch[3][o] = a;
    }
}
void vekHLSToBGRRow_8u_AC4P4(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }
void vekHLSToBGRRow_8u_AP4C4(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }
void vekHLSToBGRRow_8u_AP4(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }
void vekHLSToBGRRow_8u_C3P3(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }
void vekHLSToBGRRow_8u_P3C3(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }
void vekHLSToBGRRow_8u_P3(const RowOf& s, const DstRowOf& d, ptrdiff_t w) { hlsToBgrRow(s, d, w); }

}  // namespace
}  // namespace perceptual

// --- the exported functions ----------------------------------------------------------------

using perceptual::bgrChecks;
using perceptual::bgrRows;
using perceptual::kByteSteps;
using perceptual::kShift1;
using perceptual::kShift2;
using perceptual::packedRow;
using perceptual::planarRow;
using perceptual::runFrame;

#define VEK_HLS_INV_EXPORT(T, type, nch, layout, rule)                                                      \
    vekStatus vekiHLSToRGB_##T##_##layout##R(const type* pSrc, int32_t srcStep, type* pDst, int32_t dstStep, \
                                             vekiRoiSize roiSize) {                                          \
        return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, nch, rule, perceptual::vekHLSToRGBRows_##T);  \
    }
VEK_HLS_INV_EXPORT(8u, uint8_t, 3, C3, kByteSteps)
VEK_HLS_INV_EXPORT(8u, uint8_t, 4, AC4, kByteSteps)
VEK_HLS_INV_EXPORT(16u, uint16_t, 3, C3, kShift1)
VEK_HLS_INV_EXPORT(16u, uint16_t, 4, AC4, kShift1)
VEK_HLS_INV_EXPORT(16s, int16_t, 3, C3, kShift1)
VEK_HLS_INV_EXPORT(16s, int16_t, 4, AC4, kShift1)
VEK_HLS_INV_EXPORT(32f, float, 3, C3, kShift2)
VEK_HLS_INV_EXPORT(32f, float, 4, AC4, kShift2)

vekStatus vekiHLSToBGR_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pSrc == nullptr || anyNull(pDst, 4), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 4, 1, perceptual::vekHLSToBGRRow_8u_AC4P4, [&](ptrdiff_t y) { return packedRow(pSrc, srcStep, y, true); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 4); });
    return vekStatusOk;
}

vekStatus vekiHLSToBGR_8u_AP4C4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pDst == nullptr || anyNull(pSrc, 4), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 1, 4, perceptual::vekHLSToBGRRow_8u_AP4C4, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 4); },
        [&](ptrdiff_t y) { return packedRow(pDst, dstStep, y, true); });
    return vekStatusOk;
}

vekStatus vekiHLSToBGR_8u_AP4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* const pDst[4],
                               int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(anyNull(pSrc, 4) || anyNull(pDst, 4), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 1, 1, perceptual::vekHLSToBGRRow_8u_AP4, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 4); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 4); });
    return vekStatusOk;
}

vekStatus vekiHLSToBGR_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pSrc == nullptr || anyNull(pDst, 3), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 3, 1, perceptual::vekHLSToBGRRow_8u_C3P3, [&](ptrdiff_t y) { return packedRow(pSrc, srcStep, y, false); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 3); });
    return vekStatusOk;
}

vekStatus vekiHLSToBGR_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pDst == nullptr || anyNull(pSrc, 3), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 1, 3, perceptual::vekHLSToBGRRow_8u_P3C3, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 3); },
        [&](ptrdiff_t y) { return packedRow(pDst, dstStep, y, false); });
    return vekStatusOk;
}

vekStatus vekiHLSToBGR_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(anyNull(pSrc, 3) || anyNull(pDst, 3), srcStep, dstStep, roiSize)) return st;
    bgrRows(
        roiSize, 1, 1, perceptual::vekHLSToBGRRow_8u_P3, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 3); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 3); });
    return vekStatusOk;
}

}  // namespace vek
