// RGB <-> analog YUV: the ten functions, single thread, beside memcpy of the
// same traffic and OpenCV's cvtColor.  Rows NAME/1920x1080/mem cycle through a
// ring of frames larger than the cache (from memory); rows NAME/256x64/cache
// convert one frame over and over (cache-resident).
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

// The operands of one frame: `srcPlanes` planes of srcBpp bytes per pixel,
// then `dstPlanes` planes of dstBpp bytes per pixel.
struct Operands {
    int srcStep, dstStep;
    const uint8_t* s[4];
    uint8_t* d[4];
};

std::vector<size_t> layout(const Frame& f, int srcPlanes, int srcBpp, int dstPlanes, int dstBpp) {
    std::vector<size_t> planes(size_t(srcPlanes), size_t(f.pixels()) * srcBpp);
    planes.insert(planes.end(), size_t(dstPlanes), size_t(f.pixels()) * dstBpp);
    return planes;
}

template <class F>
void run(benchmark::State& state, const Frame& frame, int srcPlanes, int srcBpp, int dstPlanes, int dstBpp,
         F call) {
    const vekiRoiSize r{frame.width, frame.height};
    FrameRing ring(layout(frame, srcPlanes, srcBpp, dstPlanes, dstBpp), frame.residency);
    Operands b{r.width * srcBpp, r.width * dstBpp, {}, {}};
    for (auto _ : state) {
        const size_t f = ring.next();
        for (int p = 0; p < srcPlanes; ++p) b.s[p] = ring.plane(f, size_t(p));
        for (int p = 0; p < dstPlanes; ++p) b.d[p] = ring.plane(f, size_t(srcPlanes + p));
        benchmark::DoNotOptimize(call(b, r));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * (srcPlanes * srcBpp + dstPlanes * dstBpp));
}

#define VEK_BENCH(name, sp, sb, dp, db, expr)                                               \
    void BM_##name(benchmark::State& state, const Frame& frame) {                           \
        run(state, frame, sp, sb, dp, db, [](Operands& b, vekiRoiSize r) { return expr; }); \
    }                                                                                       \
    VEKBENCH_FRAMES("BM_" #name, BM_##name)

VEK_BENCH(vekiRGBToYUV_8u_C3R, 1, 3, 1, 3, vekiRGBToYUV_8u_C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_AC4R, 1, 4, 1, 4, vekiRGBToYUV_8u_AC4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_C3P3R, 1, 3, 3, 1, vekiRGBToYUV_8u_C3P3R(b.s[0], b.srcStep, b.d, b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_P3R, 3, 1, 3, 1, vekiRGBToYUV_8u_P3R(b.s, b.srcStep, b.d, b.dstStep, r));
VEK_BENCH(vekiRGBToYUV_8u_AC4P4R, 1, 4, 4, 1, vekiRGBToYUV_8u_AC4P4R(b.s[0], b.srcStep, b.d, b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_C3R, 1, 3, 1, 3, vekiYUVToRGB_8u_C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_AC4R, 1, 4, 1, 4, vekiYUVToRGB_8u_AC4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_C3C4R, 1, 3, 1, 4, vekiYUVToRGB_8u_C3C4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r, 255));
VEK_BENCH(vekiYUVToRGB_8u_P3C3R, 3, 1, 1, 3, vekiYUVToRGB_8u_P3C3R(b.s, b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiYUVToRGB_8u_P3R, 3, 1, 3, 1, vekiYUVToRGB_8u_P3R(b.s, b.srcStep, b.d, b.dstStep, r));

// memcpy of the same traffic: 3 bytes in and out per pixel (C3, P3), 4 and 4
// (AC4, P4), 3 in and 4 out (C3 to C4).
VEKBENCH_FRAMES("BM_memcpy/3in_3out", vekbench::memcpyFrame, 3, 3);
VEKBENCH_FRAMES("BM_memcpy/4in_4out", vekbench::memcpyFrame, 4, 4);
VEKBENCH_FRAMES("BM_memcpy/3in_4out", vekbench::memcpyFrame, 3, 4);

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames, so the peer reads and writes the same
// memory in the same order.
void BM_cvtColor(benchmark::State& state, const Frame& frame, int code) {
    cv::setNumThreads(1);
    const size_t bytes = size_t(frame.pixels()) * 3;
    FrameRing ring({bytes, bytes}, frame.residency);
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(frame.height, frame.width, CV_8UC3, ring.plane(f, 0));
        dst.emplace_back(frame.height, frame.width, CV_8UC3, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * 6);
}
VEKBENCH_FRAMES("BM_cvtColor/RGB2YUV", BM_cvtColor, int(cv::COLOR_RGB2YUV));
VEKBENCH_FRAMES("BM_cvtColor/YUV2RGB", BM_cvtColor, int(cv::COLOR_YUV2RGB));
#endif

}  // namespace
