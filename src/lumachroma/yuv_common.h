// Pieces shared by the RGB <-> analog YUV kernels: the saturation of one
// sample.  The vector forms are written on the vector layer (vec.h): the
// 16-bit-lane kernels take U8::lanes pixels a step, one pixel per 16-bit lane
// of two halves; the 32-bit-lane kernels take U32::lanes pixels.  The last step
// of a row is partial and touches only its own pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vek_internal.h"

// A vector pass body that the compiler must inline, so that its constants
// and vectors stay in registers.
#ifndef VEK_INLINE_LAMBDA
#define VEK_INLINE_LAMBDA __attribute__((always_inline))
#endif

namespace vek::yuv {

// v clamped to 0..255 through the saturation table (v within -370..629).
inline uint8_t sat(int32_t v) { return vekClipTable8u[v]; }

}  // namespace vek::yuv
