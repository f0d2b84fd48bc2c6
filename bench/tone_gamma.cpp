// BT.709 gamma by table and on float images, single thread, beside memcpy of the same traffic and
// OpenCV's cv::LUT with the same table.  Rows NAME/1920x1080/mem cycle
// through a ring of frames larger than the cache (from memory); rows
// NAME/256x64/cache convert one frame over and over.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_common.h"
#include "pow.h"
#include "tone/gamma_tables.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

template <class F>
void run(benchmark::State& state, const Frame& frame, int bpp, F call) {
    const vekiRoiSize r{frame.width, frame.height};
    FrameRing ring({size_t(frame.pixels()) * bpp, size_t(frame.pixels()) * bpp}, frame.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        benchmark::DoNotOptimize(call(ring.plane(f, 0), ring.plane(f, 1), r.width * bpp, r));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * bpp * 2);
}

#define VEK_BENCH(name, bpp, expr)                                                                        \
    void BM_##name(benchmark::State& state, const Frame& frame) {                                         \
        run(state, frame, bpp, []([[maybe_unused]] uint8_t* s, uint8_t* d, int step, vekiRoiSize r) { return expr; });   \
    }                                                                                                     \
    VEKBENCH_FRAMES("BM_" #name, BM_##name)

VEK_BENCH(vekiGammaFwd_8u_C3R, 3, vekiGammaFwd_8u_C3R(s, step, d, step, r));
VEK_BENCH(vekiGammaInv_8u_AC4R, 4, vekiGammaInv_8u_AC4R(s, step, d, step, r));
VEK_BENCH(vekiGammaFwd_16u_C3R, 6,
          vekiGammaFwd_16u_C3R(reinterpret_cast<uint16_t*>(s), step, reinterpret_cast<uint16_t*>(d), step, r));

// In place, a frame converted again and again would drift to the ends of the
// range (the inverse curve sends every sample towards 0), so each frame's
// image plane gets a fresh copy of its random samples after its call, outside
// the timed part.  The copy leaves that frame in the cache, but from memory
// the ring comes back to it only after every other frame has passed.
template <class F>
void runInPlace(benchmark::State& state, const Frame& frame, int bpp, F call) {
    const vekiRoiSize r{frame.width, frame.height};
    const size_t bytes = size_t(frame.pixels()) * bpp;
    FrameRing ring({bytes, bytes}, frame.residency);
    for (size_t f = 0; f < ring.frames(); ++f) std::memcpy(ring.plane(f, 1), ring.plane(f, 0), bytes);
    for (auto _ : state) {
        const size_t f = ring.next();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call(ring.plane(f, 1), r.width * bpp, r));
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        std::memcpy(ring.plane(f, 1), ring.plane(f, 0), bytes);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * bpp * 2);
}

#define VEK_BENCH_IP(name, bpp, expr)                                                                    \
    void BM_##name(benchmark::State& state, const Frame& frame) {                                         \
        runInPlace(state, frame, bpp, [](uint8_t* d, int step, vekiRoiSize r) { return expr; });          \
    }                                                                                                     \
    [[maybe_unused]] const bool kRow_##name = [] {                                                        \
        for (const Frame& f : vekbench::kFrames)                                                          \
            benchmark::RegisterBenchmark(vekbench::rowName("BM_" #name, f).c_str(),                       \
                                         [=](benchmark::State& s) { BM_##name(s, f); })                   \
                ->Unit(benchmark::kMicrosecond)                                                           \
                ->UseManualTime();                                                                        \
        return true;                                                                                      \
    }()

VEK_BENCH_IP(vekiGammaFwd_8u_C3IR, 3, vekiGammaFwd_8u_C3IR(d, step, r));
VEK_BENCH_IP(vekiGammaInv_16u_C3IR, 6, vekiGammaInv_16u_C3IR(reinterpret_cast<uint16_t*>(d), step, r));

// The 16-bit tables on image-like samples: each channel a smooth ramp over
// the frame plus a little noise, so that neighbouring lookups fall near one
// another in the table as in a photograph (the rows above take uniformly
// random samples, which spread the lookups over the whole 128 KiB table).
template <class F>
void runSmooth16u(benchmark::State& state, const Frame& frame, F call) {
    const vekiRoiSize r{frame.width, frame.height};
    const size_t bytes = size_t(frame.pixels()) * 6;
    FrameRing ring({bytes, bytes}, frame.residency);
    const size_t n = size_t(frame.pixels()) * 3, w = size_t(frame.width);
    const auto smooth = [n, w](size_t i) {
        const size_t e = i % n, p = e / 3, x = p % w, y = p / w, c = e % 3;
        const uint32_t noise = uint32_t(i * 2654435761u) >> 24;  // 0..255
        return uint16_t(x * 23 + y * 37 + c * 9000 + noise);
    };
    ring.fill<uint16_t>(0, smooth);
    ring.fill<uint16_t>(1, smooth);
    for (auto _ : state) {
        const size_t f = ring.next();
        benchmark::DoNotOptimize(call(ring.plane<uint16_t>(f, 0), ring.plane<uint16_t>(f, 1), r.width * 6, r));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * 12);
}
void BM_vekiGammaFwd_16u_C3R_smooth(benchmark::State& state, const Frame& frame) {
    runSmooth16u(state, frame, [](const uint16_t* s, uint16_t* d, int step, vekiRoiSize r) {
        return vekiGammaFwd_16u_C3R(s, step, d, step, r);
    });
}
VEKBENCH_FRAMES("BM_vekiGammaFwd_16u_C3R/smooth", BM_vekiGammaFwd_16u_C3R_smooth);
void BM_vekiGammaInv_16u_C3R_smooth(benchmark::State& state, const Frame& frame) {
    runSmooth16u(state, frame, [](const uint16_t* s, uint16_t* d, int step, vekiRoiSize r) {
        return vekiGammaInv_16u_C3R(s, step, d, step, r);
    });
}
VEKBENCH_FRAMES("BM_vekiGammaInv_16u_C3R/smooth", BM_vekiGammaInv_16u_C3R_smooth);

VEKBENCH_FRAMES("BM_memcpy/3in_3out", vekbench::memcpyFrame, 3, 3);
VEKBENCH_FRAMES("BM_memcpy/4in_4out", vekbench::memcpyFrame, 4, 4);
VEKBENCH_FRAMES("BM_memcpy/6in_6out", vekbench::memcpyFrame, 6, 6);

// Float gamma over [0, 1] beside the bare power function over the same values
// (the part of the work no form avoids) and cv::pow.  Every call works on
// rows of width * 12 bytes; pixelsPerRow is the number of pixels a call
// converts in such a row (the frame's width for C3 rows).
template <class F>
void runFloat(benchmark::State& state, const Frame& frame, F call, int64_t pixelsPerRow = 0) {
    const vekiRoiSize r{frame.width, frame.height};
    const size_t bytes = size_t(frame.pixels()) * 12;
    FrameRing ring({bytes, bytes}, frame.residency);
    // Both planes hold values in [0, 1): the in-place rows work on the second.
    ring.fill<float>(0, [](size_t i) { return float(i * 2654435761u % 1000) / 1000.0f; });
    ring.fill<float>(1, [](size_t i) { return float(i * 2654435761u % 1000) / 1000.0f; });
    for (auto _ : state) {
        const size_t f = ring.next();
        benchmark::DoNotOptimize(call(ring.plane<float>(f, 0), ring.plane<float>(f, 1), r));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, (pixelsPerRow > 0 ? pixelsPerRow : frame.width) * int64_t(frame.height),
                            int64_t(bytes) * 2);
}
#define VEK_BENCH_FLOAT(name, expr)                                                                     \
    void BM_##name(benchmark::State& state, const Frame& frame) {                                       \
        runFloat(state, frame, []([[maybe_unused]] const float* s, float* d, vekiRoiSize r) { return expr; }); \
    }                                                                                                   \
    VEKBENCH_FRAMES("BM_" #name, BM_##name)
VEK_BENCH_FLOAT(vekiGammaFwd_32f_C3R, vekiGammaFwd_32f_C3R(s, r.width * 12, d, r.width * 12, r, 0, 1));
VEK_BENCH_FLOAT(vekiGammaInv_32f_C3R, vekiGammaInv_32f_C3R(s, r.width * 12, d, r.width * 12, r, 0, 1));
// In place on AC4 pixels: a row of width * 12 bytes holds width * 3 / 4 of
// them (16 bytes each).
void BM_vekiGammaFwd_32f_AC4IR(benchmark::State& state, const Frame& frame) {
    runFloat(
        state, frame,
        [](const float*, float* d, vekiRoiSize r) {
            return vekiGammaFwd_32f_AC4IR(d, r.width * 12, {r.width * 3 / 4, r.height}, 0, 1);
        },
        frame.width * 3 / 4);
}
VEKBENCH_FRAMES("BM_vekiGammaFwd_32f_AC4IR", BM_vekiGammaFwd_32f_AC4IR);
VEK_BENCH_FLOAT(vekVecPowScalar_32f, vek::vekVecPowScalar_32f(s, 0.45f, d, r.width * 3 * r.height));

#if VEK_HAVE_OPENCV
void BM_cvPow(benchmark::State& state, const Frame& frame) {
    cv::setNumThreads(1);
    runFloat(state, frame, [](const float* s, float* d, vekiRoiSize r) {
        const cv::Mat src(r.height, r.width * 3, CV_32F, const_cast<float*>(s));
        cv::Mat dst(r.height, r.width * 3, CV_32F, d);
        cv::pow(src, 0.45, dst);
        return 0;
    });
}
VEKBENCH_FRAMES("BM_cv/pow", BM_cvPow);

void BM_LUT(benchmark::State& state, const Frame& frame) {
    cv::setNumThreads(1);
    const size_t bytes = size_t(frame.pixels()) * 3;
    FrameRing ring({bytes, bytes}, frame.residency);
    const cv::Mat lut(1, 256, CV_8U, const_cast<uint8_t*>(vek::vekGammaFwdTable8u));
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(frame.height, frame.width, CV_8UC3, ring.plane(f, 0));
        dst.emplace_back(frame.height, frame.width, CV_8UC3, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        cv::LUT(src[f], lut, dst[f]);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * 6);
}
VEKBENCH_FRAMES("BM_LUT/8u_C3", BM_LUT);
#endif

}  // namespace
