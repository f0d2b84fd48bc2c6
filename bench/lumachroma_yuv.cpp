// RGB <-> analog YUV: the ten functions at 1920x1080 (from memory) and at a
// cache-resident size, beside memcpy of the same traffic and OpenCV's cvtColor.
// Argument 0: 1920x1080; argument 1: the cache-resident size.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

vekiRoiSize sizeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? vekiRoiSize{vekbench::kWidth, vekbench::kHeight}
                               : vekiRoiSize{vekbench::kSmallWidth, vekbench::kSmallHeight};
}

// Source and destination operands of `srcPlanes` planes of srcBpp bytes per
// pixel and `dstPlanes` planes of dstBpp bytes per pixel.
struct Buffers {
    int srcStep, dstStep;
    std::vector<std::vector<uint8_t>> src, dst;
    std::vector<const uint8_t*> s;
    std::vector<uint8_t*> d;
    Buffers(vekiRoiSize r, int srcPlanes, int srcBpp, int dstPlanes, int dstBpp)
        : srcStep(r.width * srcBpp), dstStep(r.width * dstBpp) {
        for (int p = 0; p < srcPlanes; ++p) {
            src.emplace_back(size_t(srcStep) * r.height);
            for (size_t i = 0; i < src.back().size(); ++i) src.back()[i] = uint8_t(i * 7 + p * 31);
            s.push_back(src.back().data());
        }
        for (int p = 0; p < dstPlanes; ++p) {
            dst.emplace_back(size_t(dstStep) * r.height, 0);
            d.push_back(dst.back().data());
        }
    }
};

template <class F>
void run(benchmark::State& state, int srcPlanes, int srcBpp, int dstPlanes, int dstBpp, F call) {
    const vekiRoiSize r = sizeOf(state);
    Buffers b(r, srcPlanes, srcBpp, dstPlanes, dstBpp);
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(b, r));
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t(r.width) * r.height;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * (srcPlanes * srcBpp + dstPlanes * dstBpp));
}

#define VEK_BENCH(name, sp, sb, dp, db, expr)                                                    \
    void BM_##name(benchmark::State& state) {                                                    \
        run(state, sp, sb, dp, db, [](Buffers& b, vekiRoiSize r) { return expr; });              \
    }                                                                                            \
    BENCHMARK(BM_##name)->Arg(0)->Arg(1)

VEK_BENCH(vekiRGBToYUV_8u_C3R, 1, 3, 1, 3, vekiRGBToYUV_8u_C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_AC4R, 1, 4, 1, 4, vekiRGBToYUV_8u_AC4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_C3P3R, 1, 3, 3, 1, vekiRGBToYUV_8u_C3P3R(b.s[0], b.srcStep, b.d.data(), b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_P3R, 3, 1, 3, 1, vekiRGBToYUV_8u_P3R(b.s.data(), b.srcStep, b.d.data(), b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_AC4P4R, 1, 4, 4, 1, vekiRGBToYUV_8u_AC4P4R(b.s[0], b.srcStep, b.d.data(), b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_C3R, 1, 3, 1, 3, vekiYUVToRGB_8u_C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_AC4R, 1, 4, 1, 4, vekiYUVToRGB_8u_AC4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_C3C4R, 1, 3, 1, 4, vekiYUVToRGB_8u_C3C4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r, 255));
VEK_BENCH(vekiYUVToRGB_8u_P3C3R, 3, 1, 1, 3, vekiYUVToRGB_8u_P3C3R(b.s.data(), b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_P3R, 3, 1, 3, 1, vekiYUVToRGB_8u_P3R(b.s.data(), b.srcStep, b.d.data(), b.dstStep, r));

// memcpy of the same traffic: 3 bytes in and out per pixel (C3, P3), 4 and 4
// (AC4, P4), 3 in and 4 out (C3 to C4).
void BM_memcpy(benchmark::State& state, int srcBpp, int dstBpp) {
    const vekiRoiSize r = sizeOf(state);
    const int64_t pixels = int64_t(r.width) * r.height;
    vekbench::memcpyBaseline(state, size_t(pixels) * srcBpp, size_t(pixels) * dstBpp, pixels);
}
BENCHMARK_CAPTURE(BM_memcpy, 3in_3out, 3, 3)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_memcpy, 4in_4out, 4, 4)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_memcpy, 3in_4out, 3, 4)->Arg(0)->Arg(1);

#if VEK_HAVE_OPENCV
void BM_cvtColor(benchmark::State& state, int code) {
    cv::setNumThreads(1);
    const vekiRoiSize r = sizeOf(state);
    cv::Mat src(r.height, r.width, CV_8UC3), dst(r.height, r.width, CV_8UC3);
    cv::randu(src, 0, 256);
    for (auto _ : state) {
        cv::cvtColor(src, dst, code);
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t(r.width) * r.height;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 6);
}
BENCHMARK_CAPTURE(BM_cvtColor, RGB2YUV, cv::COLOR_RGB2YUV)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_cvtColor, YUV2RGB, cv::COLOR_YUV2RGB)->Arg(0)->Arg(1);
#endif

}  // namespace
