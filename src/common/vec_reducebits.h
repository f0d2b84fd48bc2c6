// Vector operations of the bit-depth reduction family, on the layer's types
// (both backends): a permute of the 32-bit lanes of one vector.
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

}  // namespace vek::rbvec

#endif  // VEK_VEC
