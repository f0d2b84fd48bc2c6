// The cube root by table and series, the lightness and the Lab function,
// shared by the Lab and LUV conversions.  Each keeps the grouping of its
// definition; the cube root is used only for t in (0.008856, 1].
#pragma once

#include <cstdint>

#include "constants.h"
#include "cube_root_seeds.h"
#include "vec_perceptual.h"

namespace vek::perceptual {

// The seed pair of t: trunc(t * 127.998046875), the product clamped to
// 0..top first (NaN and values below 0 give 0), so that no conversion sees a
// NaN or a huge value.
inline int32_t seedIndex(float t, float top) {
    const float p = vmin(vmax(t * lab::kSeedScale, 0.0f), top);
    return cvtt(p);
}

struct SeriesK78 {
    float k7, k8;
};
inline constexpr SeriesK78 kSetA{lab::kK7A, lab::kK8A};
inline constexpr SeriesK78 kSetB{lab::kK7B, lab::kK8B};

// c * (1 + u)^(1/3) by the eight-term series, u = r (t - c^3).
inline float vekCubeRoot8_32f(float t, SeriesK78 set) {
    const CubeRootSeed s = vekCubeRootSeeds[seedIndex(t, 127.0f)];
    const float c2 = s.c * s.c;
    const float d = fma(-c2, s.c, t);
    const float u = s.r * d;
    const float u2 = u * u, u3 = u * u2, u4 = u * u3, u5 = u * u4, u6 = u * u5, u7 = u * u6, u8 = u * u7;
    const float A = fma(u, lab::kK1, u3 * lab::kK3);
    const float B = fma(u2, lab::kK2, u4 * lab::kK4);
    const float C = fma(u5, lab::kK5, fma(u7, set.k7, 1.0f));
    const float D = fma(u6, lab::kK6, u8 * set.k8);
    return s.c * ((C - D) + (A - B));
}

// The four-term series, in Horner form.
inline float vekCubeRoot4_32f(float t) {
    const CubeRootSeed s = vekCubeRootSeeds[seedIndex(t, 127.0f)];
    const float c2 = s.c * s.c;
    const float d = fma(-c2, s.c, t);
    const float u = s.r * d;
    const float h1 = fma(lab::kK4, u, -lab::kK3);
    const float h2 = fma(u, h1, lab::kK2);
    const float h3 = fma(u, h2, -lab::kK1);
    const float h4 = fma(u, h3, -1.0f);
    return -(h4 * s.c);
}

// L of Y: linear up to the break, else 116 cbrt - 16, fused in blocks and
// with two roundings in tails.  A NaN Y takes the second form.
inline float vekLightness_32f(float y, float cbrtY, bool fused) {
    if (y <= lab::kBreak) return lab::kLinearL * y;
    return fused ? fma(cbrtY, 116.0f, -16.0f) : cbrtY * 116.0f - 16.0f;
}

// f(t): the line 7.787 t + 16/116 up to the break, else the cube root.
inline float vekLabF_32f(float t, float cbrtT) { return t <= lab::kBreak ? fma(t, lab::kSlope, lab::k16Over116) : cbrtT; }

}  // namespace vek::perceptual
