// Reduction without dithering: every sample is normalised to 0..1, quantised
// to the nearest of L + 1 levels 1/L apart (a residual of exactly half a
// level stays down) and scaled to the destination, truncating.  Two forms
// round differently, and each sample takes the one its position in the row
// gives it: the fused form in whole groups of 4 (8u: 8) samples, the stepwise
// form after the last whole group; the pairs named below take one form for
// every sample.
#include <cstring>

#include "reduce_vec.h"
#include "reducebits.h"

namespace vek {
namespace {

constexpr uint32_t kInv65535Bits = 0x37800080u;  // the float nearest 1/65535
constexpr uint32_t kInv255Bits = 0x3B808081u;    // the float nearest 1/255

inline float floatFromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

template <class P>
struct NoneConstants {
    float Lf, R, H, c, S;
    explicit NoneConstants(int32_t L) {
        Lf = static_cast<float>(L);
        R = 1.0f / Lf;
        H = 0.5f / Lf;
        c = floatFromBits(sizeof(typename P::Src) == 1 ? kInv255Bits : kInv65535Bits);
        S = P::outScale;
    }
};

enum class Form { Fused, Stepwise };

// --- the per-sample forms ---------------------------------------------------------
template <class P, Form F>
inline typename P::Dst quantiseNone(typename P::Src s, const NoneConstants<P>& k) {
    float t, r, b, Q;
    if constexpr (P::floatSrc) {
        t = limitFloatSample(s);
        Q = static_cast<float>(truncToInt(k.Lf * t));
        b = Q * k.R;
        r = F == Form::Fused ? fusedMulAdd(-Q, k.R, t) : t - b;
    } else {
        const float U = P::value(s);
        t = U * k.c;
        Q = static_cast<float>(truncToInt(k.Lf * t));
        b = Q * k.R;
        r = fusedMulAdd(U, k.c, -b);  // U * c taken exactly, one rounding
    }
    float v = b;
    if (r > k.H) v = F == Form::Fused ? fusedMulAdd(Q, k.R, k.R) : b + k.R;
    const int32_t o = truncToInt(k.S * v);
    return P::code(clampCode(o, P::top));
}

// Samples of a C1, C3 or C4 row (n samples) that take the fused form: those
// of the whole groups, or all, or none, by type pair.
template <class P>
inline ptrdiff_t fusedCount(ptrdiff_t n) {
    switch (P::id) {
        case PairId::p16s8u:
        case PairId::p32f16s:
        case PairId::p32f8u: return n - n % 4;
        case PairId::p8u: return n - n % 8;
        case PairId::p16s: return n;
        default: return 0;  // 16u8u, 16u, 32f16u: every sample stepwise
    }
}

#if VEK_VEC
// The same forms on four float vectors at a time.
template <class P, Form F>
void noneSpan(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t begin, ptrdiff_t end, bool colorsOnly,
              const NoneConstants<P>& k) {
    using v::F32;
    const F32 Lf = v::set1<F32>(k.Lf), R = v::set1<F32>(k.R), H = v::set1<F32>(k.H), c = v::set1<F32>(k.c),
              S = v::set1<F32>(k.S);
    rbvec::convertSpan<P>(src, dst, begin, end, colorsOnly, [&](F32 a, const rbvec::SamplePos&) {
        F32 Q, b, r;
        if constexpr (P::floatSrc) {
            const F32 t = rbvec::limitFloat(a);
            Q = v::toFloat(v::truncToInt(Lf * t));
            b = Q * R;
            r = F == Form::Fused ? v::fma(v::zero<F32>() - Q, R, t) : t - b;
        } else {
            Q = v::toFloat(v::truncToInt(Lf * (a * c)));
            b = Q * R;
            r = v::fma(a, c, v::zero<F32>() - b);
        }
        const F32 up = F == Form::Fused ? v::fma(Q, R, R) : b + R;
        return v::truncToInt(S * v::select(v::gt(r, H), up, b));
    });
}
#endif

// --- row kernels --------------------------------------------------------------------
template <class P>
void noneRun(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t n, const NoneConstants<P>& k) {
    const ptrdiff_t f = fusedCount<P>(n);
#if VEK_VEC
    noneSpan<P, Form::Fused>(src, dst, 0, f, false, k);
    noneSpan<P, Form::Stepwise>(src, dst, f, n, false, k);
    return;
#endif
    for (ptrdiff_t i = 0; i < f; ++i)
        storeSample(dst + i, quantiseNone<P, Form::Fused>(loadSample(src + i), k));
    for (ptrdiff_t i = f; i < n; ++i)
        storeSample(dst + i, quantiseNone<P, Form::Stepwise>(loadSample(src + i), k));
}

// AC4: the three color samples of every pixel take the fused form; the fourth
// destination sample is not written.
template <class P>
void noneRowAC4(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t width, const NoneConstants<P>& k) {
#if VEK_VEC
    noneSpan<P, Form::Fused>(src, dst, 0, 4 * width, true, k);
    return;
#endif
    for (ptrdiff_t x = 0; x < width; ++x)
        for (int ch = 0; ch < 3; ++ch)
            storeSample(dst + 4 * x + ch, quantiseNone<P, Form::Fused>(loadSample(src + 4 * x + ch), k));
}

template <class P>
vekStatus reduceBitsNone(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst, int32_t dstStep,
                         vekiRoiSize roi, int32_t L, int32_t code) {
    const NoneConstants<P> k(L);
    const ptrdiff_t width = roi.width;
    const ptrdiff_t n = width * (code == 1 ? 1 : code == 3 ? 3 : 4);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const auto s = rowPtr(pSrc, srcStep, y);
        const auto d = rowPtr(pDst, dstStep, y);
        if (code == 4) noneRowAC4<P>(s, d, width, k);
        else noneRun<P>(s, d, n, k);
    });
    return vekStatusOk;
}

}  // namespace

#define VEK_DEFINE_NONE(t)                                                                                      \
    vekStatus vekReduceBitsNone_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,             \
                                    int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code) {            \
        return reduceBitsNone<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, code);                         \
    }
VEK_REDUCEBITS_PAIRS(VEK_DEFINE_NONE)
#undef VEK_DEFINE_NONE

}  // namespace vek
