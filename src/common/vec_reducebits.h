// Vector operations of the bit-depth reduction family, on the layer's types
// (both backends): a permute of the 32-bit lanes of one vector, and the exact
// selects of single floats that keep the error diffusion's chain from one
// pixel to the next in the vector registers.
#pragma once

#include "vec.h"

#if VEK_VEC

namespace vek::rbvec {

// Lane j of the result is lane idx[j] of a (every index within 0..lanes-1).
#if VEK_VEC_AVX512
inline v::F32 permuteLanes(v::F32 a, v::I32 idx) { return v::F32{_mm512_permutexvar_ps(idx.raw, a.raw)}; }
#else
inline v::F32 permuteLanes(v::F32 a, v::I32 idx) { return v::F32{_mm256_permutevar8x32_ps(a.raw, idx.raw)}; }
#endif

// a > b ? x : y, exactly (both backends: the same 128-bit instructions).
inline float selectGreater(float a, float b, float x, float y) {
    const __m128 m = _mm_cmpgt_ss(_mm_set_ss(a), _mm_set_ss(b));
    return _mm_cvtss_f32(_mm_blendv_ps(_mm_set_ss(y), _mm_set_ss(x), m));
}
// (v >= bottom && v < top) ? x : +0 (a NaN v gives +0), exactly.
inline float keepWithin(float v, float bottom, float top, float x) {
    const __m128 a = _mm_set_ss(v);
    const __m128 m = _mm_and_ps(_mm_cmpge_ss(a, _mm_set_ss(bottom)), _mm_cmplt_ss(a, _mm_set_ss(top)));
    return _mm_cvtss_f32(_mm_and_ps(m, _mm_set_ss(x)));
}

}  // namespace vek::rbvec

#endif  // VEK_VEC
