// YCoCg and reversible YCoCg-R throughput, single thread, at 1920x1080 (from
// memory) and a cache-resident size, beside memcpy of the same traffic.
// OpenCV's cvtColor has no YCoCg conversion, so there is no peer row.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

namespace {

using vekbench::kHeight;
using vekbench::kSmallHeight;
using vekbench::kSmallWidth;
using vekbench::kWidth;

template <class S, class P>
void toPlanes(benchmark::State& state, vekStatus (*fn)(const S*, int, P* const[3], int, vekiRoiSize), int ch,
              int w, int h) {
    std::vector<S> src(size_t(w) * h * ch, S(77));
    std::vector<P> planes[3];
    for (auto& p : planes) p.resize(size_t(w) * h);
    P* const dst[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    for (auto _ : state) {
        fn(src.data(), int(w * ch * sizeof(S)), dst, int(w * sizeof(P)), {w, h});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * int64_t(ch * sizeof(S) + 3 * sizeof(P)));
}

template <class P, class D>
void toPixels(benchmark::State& state, vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize), int w,
              int h) {
    std::vector<P> planes[3];
    for (auto& p : planes) p.assign(size_t(w) * h, P(33));
    std::vector<D> dst(size_t(w) * h * 3);
    const P* const src[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    for (auto _ : state) {
        fn(src, int(w * sizeof(P)), dst.data(), int(w * 3 * sizeof(D)), {w, h});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * int64_t(3 * sizeof(P) + 3 * sizeof(D)));
}

template <class P, class D>
void toPixels4(benchmark::State& state, vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize, D), int w,
               int h) {
    std::vector<P> planes[3];
    for (auto& p : planes) p.assign(size_t(w) * h, P(33));
    std::vector<D> dst(size_t(w) * h * 4);
    const P* const src[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    for (auto _ : state) {
        fn(src, int(w * sizeof(P)), dst.data(), int(w * 4 * sizeof(D)), {w, h}, D(1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * int64_t(3 * sizeof(P) + 4 * sizeof(D)));
}

// memcpy of the bytes one pixel reads and writes.
void memcpyPixels(benchmark::State& state, int srcBytes, int dstBytes, int w, int h) {
    vekbench::memcpyBaseline(state, size_t(w) * h * srcBytes, size_t(w) * h * dstBytes, int64_t(w) * h);
}

}  // namespace

#define YCOCG_SIZES(bench, name, ...)                                                 \
    BENCHMARK_CAPTURE(bench, name##_1080p, __VA_ARGS__, kWidth, kHeight)              \
        ->Unit(benchmark::kMicrosecond);                                              \
    BENCHMARK_CAPTURE(bench, name##_small, __VA_ARGS__, kSmallWidth, kSmallHeight)    \
        ->Unit(benchmark::kMicrosecond)

// Baselines: 8u C3 <-> three 16s planes, 8u C4 -> 16s planes, 8u C3 <-> 8u
// planes, 16s C3 <-> 32s planes, 16s C3 <-> 16s planes.
YCOCG_SIZES(memcpyPixels, memcpy_3B_6B, 3, 6);
YCOCG_SIZES(memcpyPixels, memcpy_4B_6B, 4, 6);
YCOCG_SIZES(memcpyPixels, memcpy_3B_3B, 3, 3);
YCOCG_SIZES(memcpyPixels, memcpy_6B_12B, 6, 12);
YCOCG_SIZES(memcpyPixels, memcpy_6B_6B, 6, 6);

YCOCG_SIZES(toPlanes, BGRToYCoCg_8u16s_C3P3R, vekiBGRToYCoCg_8u16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, BGRToYCoCg_8u16s_C4P3R, vekiBGRToYCoCg_8u16s_C4P3R, 4);
YCOCG_SIZES(toPlanes, RGBToYCoCg_8u_C3P3R, vekiRGBToYCoCg_8u_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_16s32s_C3P3R, vekiSBGRToYCoCg_16s32s_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_16s_C3P3R, vekiSBGRToYCoCg_16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, BGRToYCoCg_Rev_8u16s_C3P3R, vekiBGRToYCoCg_Rev_8u16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_Rev_16s32s_C3P3R, vekiSBGRToYCoCg_Rev_16s32s_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_Rev_16s_C3P3R, vekiSBGRToYCoCg_Rev_16s_C3P3R, 3);

YCOCG_SIZES(toPixels, YCoCgToBGR_16s8u_P3C3R, vekiYCoCgToBGR_16s8u_P3C3R);
YCOCG_SIZES(toPixels4, YCoCgToBGR_16s8u_P3C4R, vekiYCoCgToBGR_16s8u_P3C4R);
YCOCG_SIZES(toPixels, YCoCgToRGB_8u_P3C3R, vekiYCoCgToRGB_8u_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_16s_P3C3R, vekiYCoCgToSBGR_16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_32s16s_P3C3R, vekiYCoCgToSBGR_32s16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToBGR_Rev_16s8u_P3C3R, vekiYCoCgToBGR_Rev_16s8u_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_Rev_16s_P3C3R, vekiYCoCgToSBGR_Rev_16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_Rev_32s16s_P3C3R, vekiYCoCgToSBGR_Rev_32s16s_P3C3R);
