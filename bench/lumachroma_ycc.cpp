// RGB to and from photographic YCC, single thread, beside memcpy of the same
// bytes, at 1920x1080 (from memory) and at a cache-resident size.
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

namespace {

template <class T>
using YccFn = vekStatus (*)(const T*, int32_t, T*, int32_t, vekiRoiSize);

template <class T>
void runYcc(benchmark::State& state, YccFn<T> fn, int channels, T fillValue) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const int step = w * channels * int(sizeof(T));
    std::vector<T> src(size_t(w) * h * channels), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(fillValue * T(i % 7 + 1) / T(8));
    for (auto _ : state) {
        fn(src.data(), step, dst.data(), step, {w, h});
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
    state.SetBytesProcessed(state.iterations() * int64_t(2) * step * h);
}

void memcpyLike(benchmark::State& state, int bytesPerPixel) {
    const int64_t px = state.range(0) * state.range(1);
    vekbench::memcpyBaseline(state, size_t(px * bytesPerPixel), size_t(px * bytesPerPixel), px);
}

void BM_Memcpy_3B(benchmark::State& s) { memcpyLike(s, 3); }
void BM_Memcpy_4B(benchmark::State& s) { memcpyLike(s, 4); }
void BM_Memcpy_12B(benchmark::State& s) { memcpyLike(s, 12); }
void BM_RGBToYCC_8u_C3R(benchmark::State& s) { runYcc<uint8_t>(s, vekiRGBToYCC_8u_C3R, 3, 255); }
void BM_YCCToRGB_8u_C3R(benchmark::State& s) { runYcc<uint8_t>(s, vekiYCCToRGB_8u_C3R, 3, 255); }
void BM_RGBToYCC_8u_AC4R(benchmark::State& s) { runYcc<uint8_t>(s, vekiRGBToYCC_8u_AC4R, 4, 255); }
void BM_YCCToRGB_8u_AC4R(benchmark::State& s) { runYcc<uint8_t>(s, vekiYCCToRGB_8u_AC4R, 4, 255); }
void BM_RGBToYCC_32f_C3R(benchmark::State& s) { runYcc<float>(s, vekiRGBToYCC_32f_C3R, 3, 1.0f); }
void BM_YCCToRGB_32f_C3R(benchmark::State& s) { runYcc<float>(s, vekiYCCToRGB_32f_C3R, 3, 1.0f); }

#define YCC_SIZES                                                  \
    Args({vekbench::kWidth, vekbench::kHeight})                    \
        ->Args({vekbench::kSmallWidth, vekbench::kSmallHeight})    \
        ->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_Memcpy_3B)->YCC_SIZES;
BENCHMARK(BM_RGBToYCC_8u_C3R)->YCC_SIZES;
BENCHMARK(BM_YCCToRGB_8u_C3R)->YCC_SIZES;
BENCHMARK(BM_Memcpy_4B)->YCC_SIZES;
BENCHMARK(BM_RGBToYCC_8u_AC4R)->YCC_SIZES;
BENCHMARK(BM_YCCToRGB_8u_AC4R)->YCC_SIZES;
BENCHMARK(BM_Memcpy_12B)->YCC_SIZES;
BENCHMARK(BM_RGBToYCC_32f_C3R)->YCC_SIZES;
BENCHMARK(BM_YCCToRGB_32f_C3R)->YCC_SIZES;

}  // namespace
