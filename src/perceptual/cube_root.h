// The cube root by table and series, the lightness and the Lab function,
// shared by the Lab and LUV conversions.  Each keeps the grouping of its
// definition; the cube root is used only for t in (0.008856, 1].  Every step
// is written once for any lanes (vec_perceptual.h); the scalar names below
// are its one-pixel instances.
#pragma once

#include <cstdint>
#include <utility>

#include "constants.h"
#include "cube_root_seeds.h"
#include "vec_perceptual.h"

namespace vek::perceptual {

// A seed index: trunc(p), p clamped to 0..top first (NaN and values below 0
// give 0), so that no conversion sees a NaN or a huge value.
template <class L>
inline typename L::I clampedIndex(typename L::F p, float top) {
    return L::cvtt(L::min(L::max(p, L::f(0.0f)), L::f(top)));
}

// The seed pair (c, r) of a table entry: both floats of the 8-byte record
// (table: one of the padded copies).
template <class L>
inline void seedPair(const CubeRootSeed* table, typename L::I i, typename L::F& c, typename L::F& r) {
    L::gatherPair(table, i, c, r);
}
// The same from the 128-pair table, i in 0..127.
template <class L>
inline void seedPair128(typename L::I i, typename L::F& c, typename L::F& r) {
    L::pair128(kSeeds128.table(), kSeedColumns128, i, c, r);
}

// fma(-a, b, c): on vectors the negating form of the step, the same bits
// (the negated operand is exact) without the negation.
template <class L>
inline typename L::F negatedFma(typename L::F a, typename L::F b, typename L::F c) {
    return L::fma(L::neg(a), b, c);
}
#if VEK_VEC
template <>
inline v::F32 negatedFma<Vector>(v::F32 a, v::F32 b, v::F32 c) {
    return fnma(a, b, c);
}
template <>
inline Twice<Vector>::F negatedFma<Twice<Vector>>(Twice<Vector>::F a, Twice<Vector>::F b, Twice<Vector>::F c) {
    return {fnma(a.a, b.a, c.a), fnma(a.b, b.b, c.b)};
}
#endif

// u = r (t - c^3), the series variable of the seed pair.
template <class L>
inline typename L::F seriesArg(typename L::F t, typename L::F c, typename L::F r) {
    return r * negatedFma<L>(c * c, c, t);
}

struct SeriesK78 {
    float k7, k8;
};
inline constexpr SeriesK78 kSetA{lab::kK7A, lab::kK8A};
inline constexpr SeriesK78 kSetB{lab::kK7B, lab::kK8B};

// c * (1 + u)^(1/3) by the eight-term series.
template <class L>
inline typename L::F series8(typename L::F u, typename L::F c, SeriesK78 set) {
    using F = typename L::F;
    const F u2 = u * u, u3 = u * u2, u4 = u * u3, u5 = u * u4, u6 = u * u5, u7 = u * u6, u8 = u * u7;
    const F A = L::fma(u, L::f(lab::kK1), u3 * L::f(lab::kK3)), B = L::fma(u2, L::f(lab::kK2), u4 * L::f(lab::kK4));
    const F C = L::fma(u5, L::f(lab::kK5), L::fma(u7, L::f(set.k7), L::f(1.0f)));
    const F D = L::fma(u6, L::f(lab::kK6), u8 * L::f(set.k8));
    return c * ((C - D) + (A - B));
}
// The four-term series, in Horner form.
template <class L>
inline typename L::F series4(typename L::F u, typename L::F c) {
    using F = typename L::F;
    const F h1 = L::fma(L::f(lab::kK4), u, L::f(-lab::kK3)), h2 = L::fma(u, h1, L::f(lab::kK2));
    const F h3 = L::fma(u, h2, L::f(-lab::kK1)), h4 = L::fma(u, h3, L::f(-1.0f));
    return L::neg(h4 * c);
}

// The cube root of t in (0, 1] from the 128-pair table, index
// trunc(t * 127.998046875) clamped to 0..127.  The index and the series
// from the seed pair are also steps of their own, so that a vector path may
// take the indices of many vectors before their lookups.
template <class L>
inline typename L::I seedIndex128(typename L::F t) {
    return clampedIndex<L>(t * L::f(lab::kSeedScale), 127.0f);
}
template <class L>
inline typename L::F cubeRoot8Of(typename L::F t, typename L::F c, typename L::F r, SeriesK78 set) {
    return series8<L>(seriesArg<L>(t, c, r), c, set);
}
template <class L>
inline typename L::F cubeRoot4Of(typename L::F t, typename L::F c, typename L::F r) {
    return series4<L>(seriesArg<L>(t, c, r), c);
}
template <class L>
inline typename L::F cubeRoot8(typename L::F t, SeriesK78 set) {
    typename L::F c, r;
    seedPair128<L>(seedIndex128<L>(t), c, r);
    return cubeRoot8Of<L>(t, c, r, set);
}
template <class L>
inline typename L::F cubeRoot4(typename L::F t) {
    typename L::F c, r;
    seedPair128<L>(seedIndex128<L>(t), c, r);
    return cubeRoot4Of<L>(t, c, r);
}

#if VEK_VEC
// Series of two vectors taken step by step together.
using Chains2 = Twice<Vector>;

// The cube roots cb[j] = S::of(t[j], c, r) of M vectors of t values from
// the 128-pair table, each step taken for all of them before the next:
// first every seed index, kept in a stack array, then the lookups and
// series, two vectors at a time (on AVX2 the lookups one pair ahead of the
// series, whose latency is longer).  Each lane takes the steps of Vector;
// only the order of the vectors changes, so that a lookup need not wait on
// its own index and several series are in flight together.
//
// Nonneg: every t is >= 0 and finite (the 8-bit forms: products of bytes
// and positive entries), so that the index clamped to 0..127 is
// trunc(t * 127.998046875) then a minimum of integers, the same index.
template <class S, bool Nonneg, int M>
[[gnu::always_inline]] inline void cubeRootsByPhase(const v::F32* t, v::F32* cb) {
    constexpr int kL = v::F32::lanes;
    static_assert(M % 2 == 0);
    alignas(64) int32_t idx[M][kL];
    for (int j = 0; j < M; ++j) {
        if constexpr (Nonneg)
            v::store(idx[j], v::min(Vector::cvtt(t[j] * Vector::f(lab::kSeedScale)), Vector::i(127)));
        else
            v::store(idx[j], seedIndex128<Vector>(t[j]));
    }
#if VEK_VEC_AVX2
    // The indices come back by loads: the array is hidden from the
    // compiler, which would otherwise take them from the vectors by
    // extracts.  Straight-line code: the lookups of each pair of vectors
    // come before the series of the pair before it.
    const int32_t(*at)[kL] = idx;
    __asm__("" : "+r"(at));
    v::F32 c[M], r[M];
    auto pairs = [&](int j) __attribute__((always_inline)) {
        for (int h = 0; h < 2; ++h) pair128At(kSeeds128.table(), kSeedColumns128, at[j + h], c[j + h], r[j + h]);
    };
    auto step = [&](int j) __attribute__((always_inline)) {
        if (j + 2 < M) pairs(j + 2);
        const Chains2::F o = S::template of<Chains2>({t[j], t[j + 1]}, {c[j], c[j + 1]}, {r[j], r[j + 1]});
        cb[j] = o.a;
        cb[j + 1] = o.b;
    };
    pairs(0);
    [&]<int... J>(std::integer_sequence<int, J...>) __attribute__((always_inline)) { (step(2 * J), ...); }(std::make_integer_sequence<int, M / 2>{});
#else
    // The lookups in registers: a loop, the pairs of vectors in turn.
    for (int j = 0; j < M; j += 2) {
        v::F32 c[2], r[2];
        for (int h = 0; h < 2; ++h) pair128At(kSeeds128.table(), kSeedColumns128, idx[j + h], c[h], r[h]);
        const Chains2::F o = S::template of<Chains2>({t[j], t[j + 1]}, {c[0], c[1]}, {r[0], r[1]});
        cb[j] = o.a;
        cb[j + 1] = o.b;
    }
#endif
}
#endif

// L of y: linear up to the break (tested on `test`, y's own scale), else
// 116 cbrt - 16 fused.  A NaN takes the second form.
template <class L>
inline typename L::F lightness(typename L::F test, float brk, typename L::F y, typename L::F cbrt) {
    return L::sel(L::le(test, L::f(brk)), L::f(lab::kLinearL) * y, L::fma(cbrt, L::f(116.0f), L::f(-16.0f)));
}

// f(t): the line 7.787 t + 16/116 up to the break, else the cube root.
template <class L>
inline typename L::F labF(typename L::F t, typename L::F cbrtT) {
    return L::sel(L::le(t, L::f(lab::kBreak)), L::fma(t, L::f(lab::kSlope), L::f(lab::k16Over116)), cbrtT);
}

// --- one pixel ---------------------------------------------------------------------------

inline int32_t seedIndex(float t, float top) { return clampedIndex<Scalar>(t * lab::kSeedScale, top); }
inline float vekCubeRoot8_32f(float t, SeriesK78 set) { return cubeRoot8<Scalar>(t, set); }
inline float vekCubeRoot4_32f(float t) { return cubeRoot4<Scalar>(t); }

// The lightness fused (blocks) or with two roundings (tails).
inline float vekLightness_32f(float y, float cbrtY, bool fused) {
    if (y <= lab::kBreak) return lab::kLinearL * y;
    return fused ? fma(cbrtY, 116.0f, -16.0f) : cbrtY * 116.0f - 16.0f;
}
inline float vekLabF_32f(float t, float cbrtT) { return labF<Scalar>(t, cbrtT); }

}  // namespace vek::perceptual
