// The two integer forms that decode studio-range YCbCr to RGB, shared by the
// BT.601 and the BT.709 decoders:
//  - the 32-bit formula with 16 fractional bits, per coefficient set;
//  - the 16-bit pipeline with 12 or 13 fractional bits, per variant;
// and the row kernel that gives the first columns of a row to the pipeline
// and the rest to the formula.
#pragma once

#include "lumachroma/ycbcr_pixels.h"
#include "vek_internal.h"

namespace vek::ycbcr {

constexpr int kLumaBias = 16, kChromaBias = 128;

// ---- the 32-bit formula --------------------------------------------------------
// R = sat((kY d + kRv v + c) >> 16), G = sat((kY d - kGu u - kGv v + c) >> 16),
// B = sat((kY d + kBu u + c) >> 16), d = Y - 16, u = Cb - 128, v = Cr - 128.
struct FormulaSet {
    int kY, kRv, kGu, kGv, kBu;
};
constexpr int kRoundHalf = 32768;  // nearest, halves upward
constexpr int kRoundDown = 0;

// The unclamped channels lie in -289..547 for every input and set, inside the
// saturation table's range.
inline Px formulaUnclamped(const FormulaSet& k, int c, Px p) {
    int d = p.c0 - kLumaBias, u = p.c1 - kChromaBias, v = p.c2 - kChromaBias;
    int yd = k.kY * d + c;
    return {(yd + k.kRv * v) >> 16, (yd - k.kGu * u - k.kGv * v) >> 16, (yd + k.kBu * u) >> 16};
}

inline int satTable(int v) { return vekClipTable8u[v]; }
inline int satCompare(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The formula saturated through the table.
inline Px formulaTable(const FormulaSet& k, int c, Px p) {
    Px r = formulaUnclamped(k, c, p);
    return {satTable(r.c0), satTable(r.c1), satTable(r.c2)};
}
// The formula clamped by comparisons with 0 and 255.
inline Px formulaCompare(const FormulaSet& k, int c, Px p) {
    Px r = formulaUnclamped(k, c, p);
    return {satCompare(r.c0), satCompare(r.c1), satCompare(r.c2)};
}

// ---- the 16-bit pipeline --------------------------------------------------------
// ys = 128 (Y - 16), us = 128 (Cb - 128), vs = 128 (Cr - 128), hi(a, k) the
// high half of the signed 32-bit product, t = hi(ys, kY);
// R = clamp((t + hi(vs, kRv) + r) >> s), B = clamp((t + hi(us, kBu) + r) >> s),
// G = clamp((t - hi(us, kGu) - hi(vs, kGv) + r) >> s), or, in a variant whose
// green coefficients are negated before the product,
// G = clamp((t + hi(us, -kGu) + hi(vs, -kGv) + r) >> s).
// No sum leaves the 16-bit range.
struct PipelineVariant {
    int kY, kRv, kGu, kGv, kBu;
    int round, shift;
    bool negatedGreen;
};
constexpr int kPipelineScale = 7;  // the inputs times 128

inline int hi(int a, int k) { return (a * k) >> 16; }

inline Px pipelineForm(const PipelineVariant& k, Px p) {
    int ys = (p.c0 - kLumaBias) * (1 << kPipelineScale);
    int us = (p.c1 - kChromaBias) * (1 << kPipelineScale);
    int vs = (p.c2 - kChromaBias) * (1 << kPipelineScale);
    int t = hi(ys, k.kY) + k.round;
    int g = k.negatedGreen ? t + hi(us, -k.kGu) + hi(vs, -k.kGv) : t - hi(us, k.kGu) - hi(vs, k.kGv);
    return {satCompare((t + hi(vs, k.kRv)) >> k.shift), satCompare(g >> k.shift),
            satCompare((t + hi(us, k.kBu)) >> k.shift)};
}

#if VEK_VEC
inline v::I16 vecK(int k) { return v::set1<v::I16>(static_cast<int16_t>(k)); }
inline v::I16 vecHi(v::I16 a, int k) { return v::mulhi(a, vecK(k)); }
// The samples come times 256 (vecBlocks); times 128 is half of that.
inline v::I16 vecScaled(v::I16 s256, int bias) {
    return v::reinterpret<v::I16>(v::shr<1>(v::reinterpret<v::U16>(s256))) - vecK(bias << kPipelineScale);
}
// The variant is a template argument, so that its coefficients, rounding and
// shift are constants of the loop.  The clamp to 0..255 is the saturation of
// the byte narrowing that every store of vecBlocks applies.
template <PipelineVariant K>
inline Vec3 vecPipelineForm(const Vec3& p) {
    const v::I16 ys = vecScaled(p.c0, kLumaBias);
    const v::I16 us = vecScaled(p.c1, kChromaBias);
    const v::I16 vs = vecScaled(p.c2, kChromaBias);
    const v::I16 t = vecHi(ys, K.kY) + vecK(K.round);
    v::I16 g;
    if constexpr (K.negatedGreen)
        g = t + (vecHi(us, -K.kGu) + vecHi(vs, -K.kGv));
    else
        g = t - (vecHi(us, K.kGu) + vecHi(vs, K.kGv));
    return {v::shr<K.shift>(t + vecHi(vs, K.kRv)), v::shr<K.shift>(g), v::shr<K.shift>(t + vecHi(us, K.kBu))};
}
#endif

// Columns 0 .. np-1 of a row of width w take the pipeline K, columns np .. w-1
// the tail form.
template <PipelineVariant K, class Src, class Dst, class Tail>
inline void rowPipelineThen(Src s, Dst d, ptrdiff_t w, ptrdiff_t np, Tail tail) {
    ptrdiff_t i = 0;
#if VEK_VEC
    vecBlocks(s, d, np, [](const Vec3& p) VEK_INLINE_LAMBDA { return vecPipelineForm<K>(p); });
    i = np;
#endif
    for (; i < np; ++i) d.put(i, pipelineForm(K, s.get(i)));
    for (; i < w; ++i) d.put(i, tail(s.get(i)));
}

inline SrcP3 srcPlanes(const uint8_t* const p[3], int step, ptrdiff_t y) {
    const auto r = planeRows<3>(p, step, y);
    return {r[0], r[1], r[2]};
}

}  // namespace vek::ycbcr
