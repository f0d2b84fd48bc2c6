// Internal layer of the color twists: the column record, the plane offsets,
// the clamp bounds, the row kernels and the pure path decisions of the two
// float forms that choose between kernels.  Nothing here is exported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vek_internal.h"
#include "vekdx.h"

namespace vek {

// The matrix as four columns of four floats: for a 3x4 twist column j is
// (t[0][j], t[1][j], t[2][j], 0), so column 3 holds the constants; for the
// 4x4 twist column j is (t[0][j], t[1][j], t[2][j], t[3][j]).  Float i of a
// column belongs to output channel i.
struct vekTwistColumns {
    alignas(16) float col[4][4];
};
vekTwistColumns vekTwistColumns3x4(const float twist[3][4]);
void vekTransposeTwist4x4_32f(const float twist[4][4], vekTwistColumns* columns);

// Byte distances from plane 0 to planes 1 and 2 of the source and of the
// destination; rows of planes 1 and 2 lie at these distances from the
// plane-0 row.
struct vekTwistPlaneOffsets {
    ptrdiff_t src1, src2, dst1, dst2;
};

// The bounds of the integer twists, each four times: 65535, 32767, -32768,
// 255, 0.
alignas(16) extern const float vekTwistClampBounds[5][4];

// Row kernels.  Interleaved kernels take the row's sample count (width*3 or
// width*4), planar kernels the width in pixels, 4x4 kernels the pixel count;
// all counts are 64-bit.  Rows are byte addresses (SamplePtr).  Source and
// destination may be the same row.
#define VEK_TWIST_KERNELS(T, type)                                                                                  \
    void vekColorTwistRow_##type##_C3(SamplePtr<const T> src, SamplePtr<T> dst, uint64_t samples,                   \
                                      const vekTwistColumns& t);                                                      \
    void vekColorTwistRow_##type##_AC4(SamplePtr<const T> src, SamplePtr<T> dst, uint64_t samples,                  \
                                       const vekTwistColumns& t);                                                     \
    void vekColorTwistRow_##type##_P3(SamplePtr<const T> src, SamplePtr<T> dst, const vekTwistPlaneOffsets& offsets, \
                                      uint64_t width, const vekTwistColumns& t);
VEK_TWIST_KERNELS(uint8_t, 8u)
VEK_TWIST_KERNELS(uint16_t, 16u)
VEK_TWIST_KERNELS(int16_t, 16s)
VEK_TWIST_KERNELS(float, 32f)
#undef VEK_TWIST_KERNELS
void vekColorTwistRow_16s_C3I(SamplePtr<int16_t> srcDst, uint64_t samples, const vekTwistColumns& t);
void vekColorTwistRow_32f_C3I(SamplePtr<float> srcDst, uint64_t samples, const vekTwistColumns& t);
// As vekColorTwistRow_32f_C3 with non-temporal stores, fenced before it returns.
void vekColorTwistRowStream_32f_C3(SamplePtr<const float> src, SamplePtr<float> dst, uint64_t samples, const vekTwistColumns& t);
// 4x4: one 16-byte non-temporal store per pixel (both pointers 16-byte
// aligned; the caller fences), or ordinary 8-byte or 4-byte stores.
void vekColorTwist4x4RowStream_32f_C4(SamplePtr<const float> src, SamplePtr<float> dst, int64_t pixels, const vekTwistColumns& t);
void vekColorTwist4x4Row_32f_C4(SamplePtr<const float> src, SamplePtr<float> dst, int64_t pixels, const vekTwistColumns& t);

// vekiColorTwist_32f_C3R: one kernel call over the whole region when both
// steps equal width*12, else one per row; non-temporal stores when the
// region holds more than 34992 samples.
inline constexpr int64_t kTwistStreamAbove = 34992;
struct Twist32fC3Path {
    bool wholeRegion;
    bool stream;
};
Twist32fC3Path chooseTwist32fC3Path(int32_t srcStep, int32_t dstStep, vekiRoiSize roi);

// vekiColorTwist_32f_C4R: one kernel call when both steps equal width*16;
// the kernel and its stores follow the two pointers of each call.
enum class Twist4x4Store { Stream16, Pairs8, Single4 };
bool twist4x4WholeRegion(int32_t srcStep, int32_t dstStep, int32_t width);
Twist4x4Store chooseTwist4x4Store(const void* src, const void* dst);

}  // namespace vek
