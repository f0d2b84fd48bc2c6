// Tone maps of float images to 8 bits, single thread, beside memcpy of the
// same traffic and OpenCV (cv::minMaxLoc or cv::mean, then convertTo).  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache;
// rows NAME/256x64/cache convert one frame over and over.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;


// Plane 0 holds the float source and plane 1 the 8-bit result. The frame is passed on to the call,
// which derives its packed steps from the width.
template <class F>
void run(benchmark::State& state, const Frame& frame, F call) {
    FrameRing ring({size_t(frame.pixels()) * 4, size_t(frame.pixels())}, frame.residency);
    // Values are multiples of 0.25 from 0 to 249.75; sample 1 is 761 * 0.25 = 190.25. The minimum
    // is never negative and the maximum is above 0, so the peer's division by it is defined.
    ring.fill<float>(0, [](size_t i) { return float(i * 2654435761u % 1000) * 0.25f; });
    for (auto _ : state) {
        const size_t f = ring.next();
        benchmark::DoNotOptimize(call(ring.plane<float>(f, 0), ring.plane(f, 1), frame));
        benchmark::ClobberMemory();
    }
    // Four bytes are read and one is written per pixel.
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * 5);
}

void BM_vekiToneMapLinear_32f8u_C1R(benchmark::State& state, const Frame& frame) {
    run(state, frame, [](const float* s, uint8_t* d, const Frame& f) {
        return vekiToneMapLinear_32f8u_C1R(s, f.width * 4, d, f.width, {f.width, f.height});
    });
}
void BM_vekiToneMapMean_32f8u_C1R(benchmark::State& state, const Frame& frame) {
    run(state, frame, [](const float* s, uint8_t* d, const Frame& f) {
        return vekiToneMapMean_32f8u_C1R(s, f.width * 4, d, f.width, {f.width, f.height});
    });
}
VEKBENCH_FRAMES("BM_vekiToneMapLinear_32f8u_C1R", BM_vekiToneMapLinear_32f8u_C1R);
VEKBENCH_FRAMES("BM_vekiToneMapMean_32f8u_C1R", BM_vekiToneMapMean_32f8u_C1R);
VEKBENCH_FRAMES("BM_memcpy/4in_1out", vekbench::memcpyFrame, 4, 1);

#if VEK_HAVE_OPENCV
// Both variants divide by a white level m: the maximum itself, or twice the mean, which puts the
// mean at 127.5 and saturates samples above m.
void BM_cvToneMap(benchmark::State& state, const Frame& frame, bool mean) {
    cv::setNumThreads(1);
    run(state, frame, [mean](const float* s, uint8_t* d, const Frame& f) {
        const cv::Mat src(f.height, f.width, CV_32F, const_cast<float*>(s));
        // The header already has the size and type that convertTo asks for, so the result lands in
        // the ring.
        cv::Mat dst(f.height, f.width, CV_8U, d);
        double m;
        if (mean) {
            m = 2 * cv::mean(src)[0];
        } else {
            cv::minMaxLoc(src, nullptr, &m);
        }
        src.convertTo(dst, CV_8U, 255.0 / m);
        // run() passes the result to DoNotOptimize, so the lambda must return a value.
        return 0;
    });
}
VEKBENCH_FRAMES("BM_cv/minMaxLoc_convertTo", BM_cvToneMap, false);
VEKBENCH_FRAMES("BM_cv/mean_convertTo", BM_cvToneMap, true);
#endif

}  // namespace
