// RGB to and from photographic YCC, single thread, beside memcpy of the same
// bytes.  Rows NAME/1920x1080/mem cycle through a ring of frames larger than
// the cache (from memory); rows NAME/256x64/cache convert one frame over and
// over (cache-resident).
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

namespace {

using vekbench::Frame;

template <class T>
using YccFn = vekStatus (*)(const T*, int32_t, T*, int32_t, vekiRoiSize);

// Times a same-layout conversion, where source and destination share one step and size. T is also
// the unit of the fill, so fillValue should be the top of the sample range.
template <class T>
void runYcc(benchmark::State& state, const Frame& z, YccFn<T> fn, int channels, T fillValue) {
    // Steps are in bytes: a 256-pixel row of three floats is 256 * 3 * 4 = 3072.
    const int step = z.width * channels * int(sizeof(T));
    const size_t bytes = size_t(step) * size_t(z.height);
    vekbench::FrameRing ring({bytes, bytes}, z.residency);
    // Cycles through 1/8 to 7/8 of fillValue. Bytes are promoted to int, so 255 * 7 / 8 does not
    // wrap and gives 223; floats run from 0.125 to 0.875. The period of 7 shares no factor with 3
    // or 4 channels, so a channel does not stay on one value.
    ring.fill<T>(0, [&](size_t i) { return fillValue * T(i % 7 + 1) / T(8); });
    for (auto _ : state) {
        const size_t f = ring.next();
        T* dst = ring.plane<T>(f, 1);
        fn(ring.plane<T>(f, 0), step, dst, step, {z.width, z.height});
        // Lets the pointer escape, so that ClobberMemory covers the memory behind it.
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(2) * int64_t(bytes));
}

void memcpyLike(benchmark::State& state, const Frame& z, int bytesPerPixel) {
    vekbench::memcpyFrame(state, z, bytesPerPixel, bytesPerPixel);
}

void BM_Memcpy_3B(benchmark::State& s, const Frame& z) { memcpyLike(s, z, 3); }
void BM_Memcpy_4B(benchmark::State& s, const Frame& z) { memcpyLike(s, z, 4); }
// Three channels of four-byte floats.
void BM_Memcpy_12B(benchmark::State& s, const Frame& z) { memcpyLike(s, z, 12); }
// T is spelled out because the literal 255 is an int and would contradict the uint8_t deduced from
// the function.
void BM_RGBToYCC_8u_C3R(benchmark::State& s, const Frame& z) { runYcc<uint8_t>(s, z, vekiRGBToYCC_8u_C3R, 3, 255); }
void BM_YCCToRGB_8u_C3R(benchmark::State& s, const Frame& z) { runYcc<uint8_t>(s, z, vekiYCCToRGB_8u_C3R, 3, 255); }
void BM_RGBToYCC_8u_AC4R(benchmark::State& s, const Frame& z) { runYcc<uint8_t>(s, z, vekiRGBToYCC_8u_AC4R, 4, 255); }
void BM_YCCToRGB_8u_AC4R(benchmark::State& s, const Frame& z) { runYcc<uint8_t>(s, z, vekiYCCToRGB_8u_AC4R, 4, 255); }
void BM_RGBToYCC_32f_C3R(benchmark::State& s, const Frame& z) { runYcc<float>(s, z, vekiRGBToYCC_32f_C3R, 3, 1.0f); }
void BM_YCCToRGB_32f_C3R(benchmark::State& s, const Frame& z) { runYcc<float>(s, z, vekiYCCToRGB_32f_C3R, 3, 1.0f); }

#define YCC_SIZES(fn) VEKBENCH_FRAMES(#fn, fn)

// Each baseline precedes the two conversions that move the same bytes per pixel.
YCC_SIZES(BM_Memcpy_3B);
YCC_SIZES(BM_RGBToYCC_8u_C3R);
YCC_SIZES(BM_YCCToRGB_8u_C3R);
YCC_SIZES(BM_Memcpy_4B);
YCC_SIZES(BM_RGBToYCC_8u_AC4R);
YCC_SIZES(BM_YCCToRGB_8u_AC4R);
YCC_SIZES(BM_Memcpy_12B);
YCC_SIZES(BM_RGBToYCC_32f_C3R);
YCC_SIZES(BM_YCCToRGB_32f_C3R);

}  // namespace
