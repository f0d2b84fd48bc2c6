// RGB and BGR to HLS.  H, L, S in channels (or planes) 0, 1, 2: H the hue
// scaled to the full code range, L = (max + min) / 2, S the saturation
// scaled likewise.  The integer kernels convert the first k * floor(w / k)
// pixels of a row in blocks and the rest by form T; blocks and tails differ
// in their reciprocal refinements and in whether they truncate or round:
//
//   kernel                 block k   block form          tail (form T)
//   BGR (but P3C3R)        4         BGR, trunc          trunc
//   BGR P3C3R              -         -                   trunc, every pixel
//   RGB 8u C3 / AC4        8 / 4     8u RGB, round       trunc / round
//   RGB 16u, 16s           4         16-bit, round       trunc
//   RGB 32f                -         -                   the float form
#include <algorithm>
#include <array>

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

// The per-type constants of the integer forms.
struct Scale {
    float full, half, twofull, hueFactor;
};
constexpr Scale kScale8{255.0f, 127.5f, 510.0f, kHueFactor8};
constexpr Scale kScale16{65535.0f, 32767.5f, 131070.0f, kHueFactor16};

enum class Conv { Trunc, Round };
template <Conv C>
inline int32_t conv(float x) {
    return C == Conv::Trunc ? cvtt(x) : cvt(x);
}

// What every form shares: the extremes, L, the saturation denominator and
// the hue branch (R, then G, then B: the first channel equal to max wins).
struct Common {
    float mx, d, s, lf, den, num, offset;
    int branch;  // 0 R, 1 G, 2 B
};
inline Common commonOf(float r, float g, float b, const Scale& k) {
    Common c;
    c.mx = vmax(vmax(r, g), b);
    const float mn = vmin(vmin(r, g), b);
    c.d = c.mx - mn;
    c.s = c.mx + mn;
    c.lf = c.s * 0.5f;
    c.den = c.lf <= k.half ? c.s : k.twofull - c.s;
    if (c.mx == r) {
        c.branch = 0, c.num = g - b, c.offset = 0.0f;
    } else if (c.mx == g) {
        c.branch = 1, c.num = b - r, c.offset = 120.0f;
    } else {
        c.branch = 2, c.num = r - g, c.offset = 240.0f;
    }
    return c;
}

struct Codes {
    int32_t h, l, s;
};

// Form T: reciprocals refined by one unfused Newton step.
template <Conv C>
inline Codes formT(float r, float g, float b, const Scale& k) {
    const Common c = commonOf(r, g, b, k);
    const int32_t l = conv<C>(c.lf);
    if (c.d == 0.0f) return {0, l, 0};
    const float rd = rcp(c.den);
    const float r1 = (rd + rd) - ((c.den * rd) * rd);
    const int32_t s = conv<C>((c.d * r1) * k.full);
    const float q = rcp(c.d);
    const float q1 = (q + q) - ((c.d * q) * q);
    float hue = (c.num * 60.0f) * q1;
    if (c.branch != 0) hue = hue + c.offset;
    if (0.0f > hue) hue = hue + 360.0f;
    return {conv<C>(hue * k.hueFactor), l, s};
}

// The BGR block form: unrefined reciprocals, everything truncated.
inline Codes bgrBlock(float r, float g, float b) {
    const Common c = commonOf(r, g, b, kScale8);
    const int32_t l = cvtt(c.lf);
    if (c.d == 0.0f) return {0, l, 0};
    const int32_t s = cvtt((rcp(c.den) * c.d) * 255.0f);
    float hue = fma(c.num * 60.0f, rcp(c.d), c.offset);
    if (hue < 0.0f) hue = hue + 360.0f;
    return {cvtt(hue * kHueFactor8), l, s};
}

#if VEK_VEC
// The exact steps of the 8u vector forms, on whole vectors of bytes: the
// extremes, d, the denominator (mx + mn, or 510 - mx - mn = ~mx + ~mn above
// half), the two samples whose difference is num on the pixel's branch, and
// the branch's hue offset.
struct ByteTerms {
    v::U8 mx, mn, d, den, x, y, off;
};
inline ByteTerms byteTerms(v::U8 r, v::U8 g, v::U8 b) {
    using U8 = v::U8;
    const U8 mx = v::max(v::max(r, g), b), mn = v::min(v::min(r, g), b);
    const U8 nmx = v::bitNot(mx), nmn = v::bitNot(mn);
    const auto isR = v::eq(mx, r), isG = ~isR & v::eq(mx, g);
    return {mx,
            mn,
            mx - mn,
            v::select(v::eq(v::min(mn, nmx), mn), mx + mn, nmx + nmn),
            v::select(isR, g, v::select(isG, b, r)),
            v::select(isR, b, v::select(isG, r, g)),
            v::select(isR, v::zero<U8>(), v::select(isG, v::set1<U8>(120), v::set1<U8>(240)))};
}
#endif

// The BGR block form for any lanes, from the codes of B, G, R to the codes
// of H, L, S (truncated, saturated).
struct BgrBlock {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I bi, typename L::I gi, typename L::I ri) const {
        using F = typename L::F;
        using I = typename L::I;
        const F r = L::toF(ri), g = L::toF(gi), b = L::toF(bi);
        const F mx = L::max(L::max(r, g), b), mn = L::min(L::min(r, g), b);
        const F d = mx - mn, s = mx + mn, lf = s * L::f(0.5f);
        const F den = L::sel(L::le(lf, L::f(kScale8.half)), s, L::f(kScale8.twofull) - s);
        const typename L::M isR = L::eq(mx, r), isG = L::andM(L::notM(isR), L::eq(mx, g));
        const F num = L::sel(isR, g - b, L::sel(isG, b - r, r - g));
        const F offset = L::sel(isR, L::f(0.0f), L::sel(isG, L::f(120.0f), L::f(240.0f)));
        const I l = L::cvtt(lf);
        const I sat = L::cvtt((L::rcp(den) * d) * L::f(255.0f));
        F hue = L::fma(num * L::f(60.0f), L::rcp(d), offset);
        hue = L::sel(L::lt(hue, L::f(0.0f)), hue + L::f(360.0f), hue);
        const typename L::M gray = L::eq(d, L::f(0.0f));
        const I zero = L::i(0);
        return {L::seli(gray, zero, L::clamp(L::cvtt(hue * L::f(kHueFactor8)), 0, 255)), L::clamp(l, 0, 255),
                L::seli(gray, zero, L::clamp(sat, 0, 255))};
    }

#if VEK_VEC
    // The vector step, as the RGB one: the exact steps on whole vectors of
    // bytes (L, a truncated half of mx + mn, is the rounded-up average less
    // the odd bit), the float steps on groups of bytes (num * 60 is exact).
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using U8 = v::U8;
        using F = v::F32;
        const U8 zero = v::zero<U8>();
        const auto [mx, mn, d, den, x, y, off] = byteTerms(c[2], c[1], c[0]);
        v::I32 o[2][4];
        for (int k = 0; k < 4; ++k) {
            const F df = v::toFloat(byteGroup(d, k));
            const F num = v::toFloat(byteGroup(x, k) - byteGroup(y, k));
            const F sat = (Vector::rcp(v::toFloat(byteGroup(den, k))) * df) * v::set1<F>(255.0f);
            F hue = v::fma(num * v::set1<F>(60.0f), Vector::rcp(df), v::toFloat(byteGroup(off, k)));
            hue = v::select(v::lt(hue, v::zero<F>()), hue + v::set1<F>(360.0f), hue);
            o[0][k] = v::truncToInt(hue * v::set1<F>(kHueFactor8));
            o[1][k] = v::truncToInt(sat);
        }
        const auto gray = v::eq(d, zero);
        out[0] = v::select(gray, zero, packGroups8(o[0][0], o[0][1], o[0][2], o[0][3]));
        out[1] = v::avg(mx, mn) - ((mx ^ mn) & v::set1<U8>(1));
        out[2] = v::select(gray, zero, packGroups8(o[1][0], o[1][1], o[1][2], o[1][3]));
    }
#endif
};

// The RGB block forms, for any lanes: 8u with unrefined reciprocals, 16-bit
// with reciprocals refined by a fused Newton step; both round every result
// and saturate it to 0..full.  Signed: 16s samples (for the vector step,
// which takes the samples as stored).
template <bool Wide, bool Signed = false>
struct RgbBlock {
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I ri, typename L::I gi, typename L::I bi) const {
        const std::array<typename L::I, 3> c = codes<L>(ri, gi, bi);
        const int32_t top = int32_t(Wide ? kScale16.full : kScale8.full);
        const typename L::M gray = L::eq(L::max(L::max(L::toF(ri), L::toF(gi)), L::toF(bi)) -
                                             L::min(L::min(L::toF(ri), L::toF(gi)), L::toF(bi)),
                                         L::f(0.0f));
        const typename L::I zero = L::i(0);
        return {L::seli(gray, zero, L::clamp(c[0], 0, top)), L::clamp(c[1], 0, top),
                L::seli(gray, zero, L::clamp(c[2], 0, top))};
    }

    // H, L and S before the clamp to 0..full and before gray pixels (max =
    // min) are given H = S = 0.
    template <class L>
    static std::array<typename L::I, 3> codes(typename L::I ri, typename L::I gi, typename L::I bi) {
        using F = typename L::F;
        using I = typename L::I;
        constexpr Scale k = Wide ? kScale16 : kScale8;
        const F r = L::toF(ri), g = L::toF(gi), b = L::toF(bi);
        const F mx = L::max(L::max(r, g), b), mn = L::min(L::min(r, g), b);
        const F d = mx - mn, s = mx + mn, lf = s * L::f(0.5f);
        const F den = L::sel(L::le(lf, L::f(k.half)), s, L::f(k.twofull) - s);
        const typename L::M isR = L::eq(mx, r), isG = L::andM(L::notM(isR), L::eq(mx, g));
        const F num = L::sel(isR, g - b, L::sel(isG, b - r, r - g));
        const F offset = L::sel(isG, L::f(120.0f), L::f(240.0f));
        const I l = L::cvt(lf);
        F sat, kk;
        if constexpr (Wide) {
            const F rd = L::rcp(den);
            const F r1 = L::fma(L::neg(rd), L::fma(rd, den, L::f(-1.0f)), rd);
            sat = (d * r1) * L::f(k.full);
            const F q = L::rcp(d);
            const F q1 = L::fma(L::neg(q), L::fma(q, d, L::f(-1.0f)), q);
            kk = q1 * L::f(60.0f);
        } else {
            sat = (L::rcp(den) * d) * L::f(k.full);
            kk = L::rcp(d) * L::f(60.0f);
        }
        F hue = L::sel(isR, kk * num, L::fma(num, kk, offset));
        hue = L::sel(L::lt(hue, L::f(0.0f)), hue + L::f(360.0f), hue);
        return {L::cvt(hue * L::f(k.hueFactor)), l, L::cvt(sat)};
    }

#if VEK_VEC
    // The 8u vector step.  The exact steps take whole vectors of bytes
    // (byteTerms); the float steps run on groups of bytes; the hue is one
    // fma(num, kk, offset) with offset 0 on the R branch (which gives kk *
    // num to the bit).  The codes are packed to bytes (the pack saturates as
    // the clamp does); gray pixels (d = 0) compute with d = 0 and are given
    // H = S = 0.
    template <bool W = Wide, class = std::enable_if_t<!W>>
    void bytes(const v::U8 c[], v::U8 out[3]) const {
        using U8 = v::U8;
        using F = v::F32;
        using I = v::I32;
        const U8 zero = v::zero<U8>();
        const auto [mx, mn, d, den, x, y, off] = byteTerms(c[0], c[1], c[2]);
        I o[3][4];
        for (int k = 0; k < 4; ++k) {
            const F lf = v::toFloat(byteGroup(mx, k) + byteGroup(mn, k)) * v::set1<F>(0.5f);
            const F df = v::toFloat(byteGroup(d, k));
            const F num = v::toFloat(byteGroup(x, k) - byteGroup(y, k));
            const F sat = (Vector::rcp(v::toFloat(byteGroup(den, k))) * df) * v::set1<F>(kScale8.full);
            const F kk = Vector::rcp(df) * v::set1<F>(60.0f);
            F hue = v::fma(num, kk, v::toFloat(byteGroup(off, k)));
            hue = v::select(v::lt(hue, v::zero<F>()), hue + v::set1<F>(360.0f), hue);
            o[0][k] = v::roundToInt(hue * v::set1<F>(kScale8.hueFactor));
            o[1][k] = v::roundToInt(lf);
            o[2][k] = v::roundToInt(sat);
        }
        const auto gray = v::eq(d, zero);
        out[0] = v::select(gray, zero, packGroups8(o[0][0], o[0][1], o[0][2], o[0][3]));
        out[1] = packGroups8(o[1][0], o[1][1], o[1][2], o[1][3]);
        out[2] = v::select(gray, zero, packGroups8(o[2][0], o[2][1], o[2][2], o[2][3]));
    }

    // The 16-bit vector step (taken by the row's vector path as the 8u one):
    // the exact steps on whole vectors of 16-bit codes, as byteTerms does on
    // bytes (mx + mn and 131070 - mx - mn = ~mx + ~mn fit 16 bits on their
    // side of half), the float steps on their int32 halves; 16s samples
    // enter with the top bit flipped and leave flipped back, and the
    // unsigned saturating pack is the clamp to 0..65535.
    template <bool W = Wide, class = std::enable_if_t<W>>
    void bytes(const v::U16 c[], v::U16 out[3]) const {
        using U16 = v::U16;
        using F = v::F32;
        using I = v::I32;
        const U16 flip = v::set1<U16>(uint16_t(Signed ? 0x8000 : 0)), zero = v::zero<U16>();
        const U16 r = c[0] ^ flip, g = c[1] ^ flip, b = c[2] ^ flip;
        const U16 mx = v::max(v::max(r, g), b), mn = v::min(v::min(r, g), b);
        const U16 nmx = v::bitNot(mx), nmn = v::bitNot(mn);
        const auto isR = v::eq(mx, r), isG = ~isR & v::eq(mx, g);
        const U16 d = mx - mn;
        const U16 den = v::select(v::eq(v::min(mn, nmx), mn), mx + mn, nmx + nmn);
        const U16 x = v::select(isR, g, v::select(isG, b, r)), y = v::select(isR, b, v::select(isG, r, g));
        const U16 off = v::select(isR, zero, v::select(isG, v::set1<U16>(120), v::set1<U16>(240)));
        auto half = [](U16 a, int q) { return v::reinterpret<I>(q == 0 ? v::widenLo(a) : v::widenHi(a)); };
        auto f = [](float a) { return v::set1<F>(a); };
        I o[3][2];
        for (int q = 0; q < 2; ++q) {
            const F lf = v::toFloat(half(mx, q) + half(mn, q)) * f(0.5f);
            const F df = v::toFloat(half(d, q)), denf = v::toFloat(half(den, q));
            const F num = v::toFloat(half(x, q) - half(y, q));
            const F rd = Vector::rcp(denf);
            const F r1 = fnma(rd, v::fma(rd, denf, f(-1.0f)), rd);
            const F sat = (df * r1) * f(kScale16.full);
            const F qd = Vector::rcp(df);
            const F q1 = fnma(qd, v::fma(qd, df, f(-1.0f)), qd);
            const F kk = q1 * f(60.0f);
            F hue = v::fma(num, kk, v::toFloat(half(off, q)));
            hue = v::select(v::lt(hue, v::zero<F>()), hue + f(360.0f), hue);
            o[0][q] = v::roundToInt(hue * f(kScale16.hueFactor));
            o[1][q] = v::roundToInt(lf);
            o[2][q] = v::roundToInt(sat);
        }
        const auto gray = v::eq(d, zero);
        out[0] = v::select(gray, zero, v::narrowSat<U16>(o[0][0], o[0][1])) ^ flip;
        out[1] = v::narrowSat<U16>(o[1][0], o[1][1]) ^ flip;
        out[2] = v::select(gray, zero, v::narrowSat<U16>(o[2][0], o[2][1])) ^ flip;
    }
#endif
};

// The float form, for any lanes: exact divisions, gray when d <= 2^-23,
// nothing clamped.  Channel maxima and minima take the vector instructions'
// NaN rule; the hue offset is added only off the R branch.
struct Hls32f {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F r, typename L::F g, typename L::F b) const {
        using F = typename L::F;
        const F mx = L::max(L::max(r, g), b), mn = L::min(L::min(r, g), b);
        const F d = mx - mn, s = mx + mn, lf = s * L::f(0.5f);
        const F sat = L::sel(L::le(lf, L::f(0.5f)), d / s, d / (L::f(2.0f) - s));
        const typename L::M isR = L::eq(mx, r), isG = L::andM(L::notM(isR), L::eq(mx, g));
        const F num = L::sel(isR, g - b, L::sel(isG, b - r, r - g));
        const F offset = L::sel(isG, L::f(120.0f), L::f(240.0f));
        F hue = (L::f(60.0f) * num) / d;
        hue = L::sel(isR, hue, hue + offset);
        hue = L::sel(L::lt(hue, L::f(0.0f)), hue + L::f(360.0f), hue);
        const typename L::M gray = L::le(d, L::f(kGrayGuard32f));
        const F zero = L::f(0.0f);
        return {L::sel(gray, zero, hue / L::f(360.0f)), lf, L::sel(gray, zero, sat)};
    }
};
inline Px3<float> hlsOf32f(Px3<float> p) {
    const std::array<float, 3> o = Hls32f{}.operator()<Scalar>(p.c[0], p.c[1], p.c[2]);
    return {{o[0], o[1], o[2]}};
}

// --- sample types ----------------------------------------------------------------

// Blocks pack with unsigned saturation, tails keep the low bits; for samples
// of the type every code is in range either way.
template <class T, bool Saturate>
inline T sampleOf(int32_t code) {
    if constexpr (Saturate) code = std::clamp(code, 0, sizeof(T) == 1 ? 255 : 65535);
    if constexpr (std::is_signed_v<T>) return T(uint16_t(code - kOffset16s));
    return T(code);
}
template <class T>
inline float valueOf(T v) {
    if constexpr (std::is_signed_v<T>) return float(int32_t(v) + kOffset16s);
    return float(v);
}
template <class T, bool Saturate, class Form>
inline Px3<T> rgbForm(Px3<T> p, Form form) {
    const Codes k = form(valueOf(p.c[0]), valueOf(p.c[1]), valueOf(p.c[2]));
    return {{sampleOf<T, Saturate>(k.h), sampleOf<T, Saturate>(k.l), sampleOf<T, Saturate>(k.s)}};
}

// --- RGB row kernels ----------------------------------------------------------------

void vekRGBToHLSRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    if (nch == 4)  // blocks of 4; the tail rounds
        rowOfForms<4>(src, dst, w, kBlock4, RgbBlock<false>{}, [](Px3<uint8_t> p) {
            return rgbForm<uint8_t, false>(p, [](float r, float g, float b) { return formT<Conv::Round>(r, g, b, kScale8); });
        });
    else  // blocks of 8; the tail truncates
        rowOfForms<3>(src, dst, w, kBlock8, RgbBlock<false>{}, [](Px3<uint8_t> p) {
            return rgbForm<uint8_t, false>(p, [](float r, float g, float b) { return formT<Conv::Trunc>(r, g, b, kScale8); });
        });
}

template <class T>
void rgbToHls16(In<T> src, Out<T> dst, ptrdiff_t w, int nch) {
    rowOfForms(
        src, dst, w, nch, kBlock4, RgbBlock<true, std::is_signed_v<T>>{},
        [](Px3<T> p) {
            return rgbForm<T, false>(p, [](float r, float g, float b) { return formT<Conv::Trunc>(r, g, b, kScale16); });
        });
}
void vekRGBToHLSRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) { rgbToHls16<uint16_t>(src, dst, w, nch); }
void vekRGBToHLSRow_16s(In<int16_t> src, Out<int16_t> dst, ptrdiff_t w, int nch) { rgbToHls16<int16_t>(src, dst, w, nch); }

void vekRGBToHLSRow_32f(In<float> src, Out<float> dst, ptrdiff_t w, int nch) {
    if (nch == 4)
        floatRowOfForms<4>(src, dst, w, 1, Hls32f{}, hlsOf32f);
    else
        floatRowOfForms<3>(src, dst, w, 1, Hls32f{}, hlsOf32f);
}

void vekRGBToHLSRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHLSRow_8u);
}
void vekRGBToHLSRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHLSRow_16u);
}
void vekRGBToHLSRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHLSRow_16s);
}
void vekRGBToHLSRows_32f(In<float> s, ptrdiff_t ss, Out<float> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToHLSRow_32f);
}

// --- BGR row kernel -------------------------------------------------------------------

// B, G, R in source channels 0, 1, 2 to H, L, S; blocks of 4 (when `blocks`)
// by the BGR block form, the rest by form T, all truncated; alpha copied
// where both sides have it.
void vekBGRToHLSRow_8u(const RowOf& src, const DstRowOf& dst, ptrdiff_t w, bool blocks) {
    const ptrdiff_t nb = blocks ? blockPixels(w, kBlock4) : 0;
    ptrdiff_t x = 0;
#if VEK_VEC
    if (src.stride == 4 && dst.stride == 4 && dst.ch[3] == nullptr)
        blocksByVector<4, uint8_t>(src.ch[0], dst.ch[0], nb, BgrBlock{});  // the packed AC4 rows: the inline block path
    else
        bgrBlocksByVector(src, dst, nb, BgrBlock{});
    x = nb;
#endif
    for (; x < w; ++x) {
        const ptrdiff_t i = x * src.stride, o = x * dst.stride;
        const float b = src.ch[0][i], g = src.ch[1][i], r = src.ch[2][i];
        const Codes k = x < nb ? bgrBlock(r, g, b) : formT<Conv::Trunc>(r, g, b, kScale8);
        const uint8_t a = src.ch[3] != nullptr ? src.ch[3][i] : 0;
        dst.ch[0][o] = x < nb ? sampleOf<uint8_t, true>(k.h) : sampleOf<uint8_t, false>(k.h);
        dst.ch[1][o] = x < nb ? sampleOf<uint8_t, true>(k.l) : sampleOf<uint8_t, false>(k.l);
        dst.ch[2][o] = x < nb ? sampleOf<uint8_t, true>(k.s) : sampleOf<uint8_t, false>(k.s);
        if (dst.ch[3] != nullptr && src.ch[3] != nullptr) dst.ch[3][o] = a;
    }
}

}  // namespace
}  // namespace perceptual

// --- the exported functions ------------------------------------------------------------

using perceptual::kByteSteps;
using perceptual::kShift1;
using perceptual::kShift2;
using perceptual::runFrame;

#define VEK_HLS_EXPORT(T, type, nch, layout, rule)                                                          \
    vekStatus vekiRGBToHLS_##T##_##layout##R(const type* pSrc, int32_t srcStep, type* pDst, int32_t dstStep, \
                                             vekiRoiSize roiSize) {                                          \
        return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, nch, rule, perceptual::vekRGBToHLSRows_##T);  \
    }
VEK_HLS_EXPORT(8u, uint8_t, 3, C3, kByteSteps)
VEK_HLS_EXPORT(8u, uint8_t, 4, AC4, kByteSteps)
VEK_HLS_EXPORT(16u, uint16_t, 3, C3, kShift1)
VEK_HLS_EXPORT(16u, uint16_t, 4, AC4, kShift1)
VEK_HLS_EXPORT(16s, int16_t, 3, C3, kShift1)
VEK_HLS_EXPORT(16s, int16_t, 4, AC4, kShift1)
VEK_HLS_EXPORT(32f, float, 3, C3, kShift2)
VEK_HLS_EXPORT(32f, float, 4, AC4, kShift2)

namespace {
using perceptual::bgrChecks;
using perceptual::DstRowOf;
using perceptual::packedRow;
using perceptual::planarRow;
using perceptual::RowOf;
using perceptual::vekBGRToHLSRow_8u;

// Every BGR function's rows, with or without blocks.
template <class SrcRow, class DstRow>
void bgrToHlsRows(vekiRoiSize roi, ptrdiff_t srcStride, ptrdiff_t dstStride, bool blocks, SrcRow srcRow,
                  DstRow dstRow) {
    perceptual::bgrRows(
        roi, srcStride, dstStride,
        [blocks](const RowOf& s, const DstRowOf& d, ptrdiff_t w) { vekBGRToHLSRow_8u(s, d, w, blocks); }, srcRow,
        dstRow);
}
}  // namespace

vekStatus vekiBGRToHLS_8u_AC4P4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[4], int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pSrc == nullptr || anyNull(pDst, 4), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 4, 1, true, [&](ptrdiff_t y) { return packedRow(pSrc, srcStep, y, true); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 4); });
    return vekStatusOk;
}

// Checks the size before the steps.
vekStatus vekiBGRToHLS_8u_AC4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    bgrToHlsRows(
        roiSize, 4, 4, true, [&](ptrdiff_t y) { return packedRow(pSrc, srcStep, y, false); },
        [&](ptrdiff_t y) { return packedRow(pDst, dstStep, y, false); });
    return vekStatusOk;
}

vekStatus vekiBGRToHLS_8u_AP4C4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pDst == nullptr || anyNull(pSrc, 4), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 1, 4, true, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 4); },
        [&](ptrdiff_t y) { return packedRow(pDst, dstStep, y, true); });
    return vekStatusOk;
}

vekStatus vekiBGRToHLS_8u_AP4R(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* const pDst[4],
                               int32_t dstStep, vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(anyNull(pSrc, 4) || anyNull(pDst, 4), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 1, 1, true, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 4); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 4); });
    return vekStatusOk;
}

vekStatus vekiBGRToHLS_8u_C3P3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pSrc == nullptr || anyNull(pDst, 3), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 3, 1, true, [&](ptrdiff_t y) { return packedRow(pSrc, srcStep, y, false); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 3); });
    return vekStatusOk;
}

// No blocks: every pixel by form T.
vekStatus vekiBGRToHLS_8u_P3C3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(pDst == nullptr || anyNull(pSrc, 3), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 1, 3, false, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 3); },
        [&](ptrdiff_t y) { return packedRow(pDst, dstStep, y, false); });
    return vekStatusOk;
}

vekStatus vekiBGRToHLS_8u_P3R(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* const pDst[3], int32_t dstStep,
                              vekiRoiSize roiSize) {
    if (const vekStatus st = bgrChecks(anyNull(pSrc, 3) || anyNull(pDst, 3), srcStep, dstStep, roiSize)) return st;
    bgrToHlsRows(
        roiSize, 1, 1, true, [&](ptrdiff_t y) { return planarRow(pSrc, srcStep, y, 3); },
        [&](ptrdiff_t y) { return planarRow(pDst, dstStep, y, 3); });
    return vekStatusOk;
}

}  // namespace vek
