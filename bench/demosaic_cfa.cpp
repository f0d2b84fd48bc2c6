// Edge-directed demosaicing to RGB and VNG to BGRA, single thread, beside
// memcpy of the same traffic and, where installed, OpenCV's cvtColor with
// COLOR_BayerRGGB2RGB_EA (8u, 16u) and COLOR_BayerRGGB2BGR_VNG (8u).  Whole
// frames, pattern RGGB; rows NAME/1920x1080/mem cycle through a ring of
// frames larger than the cache, rows NAME/256x64/cache reuse one frame.
#include <cstdint>

#include "bench_common.h"
#include "vekdx.h"

#ifdef VEK_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vekbench::Frame;

// Times one conversion per iteration on a two-plane ring: plane 0 holds the mosaic, plane 1 the
// output with outChannels samples per pixel. The wrappers supply only the library call, so ring
// setup and byte accounting stay the same for the conversions under test and for OpenCV.
template <class T, class Call>
void runFrame(benchmark::State& state, const Frame& z, int outChannels, Call call) {
    const size_t srcBytes = size_t(z.pixels()) * sizeof(T), dstBytes = srcBytes * size_t(outChannels);
    vekbench::FrameRing ring({srcBytes, dstBytes}, z.residency);
    // 8-bit sources keep the ring's pseudo-random bytes; 16-bit ones are rewritten before timing
    // with bits 16 to 31 of a multiplicative hash. Element 0 gives 0, element 1 gives 40503, and
    // element 2 gives 81006, which wraps to 15470.
    if (sizeof(T) == 2) ring.fill<uint16_t>(0, [](size_t i) { return uint16_t((i * 2654435761u) >> 16); });
    for (auto _ : state) {
        const size_t f = ring.next();
        T* dst = ring.plane<T>(f, 1);
        call(ring.plane<T>(f, 0), dst);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    // Counts one source read and one destination write per frame: 8u to three channels is 1 + 3 =
    // 4 bytes per pixel, the traffic of BM_Memcpy_1to3B.
    vekbench::setThroughput(state, z.pixels(), int64_t(srcBytes + dstBytes));
}

template <class T>
void edge(benchmark::State& s, const Frame& z) {
    const vekiRoiRect roi{0, 0, z.width, z.height};
    const int32_t es = sizeof(T);
    runFrame<T>(s, z, 3, [&](const T* src, T* dst) {
        // Must stay if constexpr: the untaken call would otherwise be compiled with pointers of
        // the wrong sample type.
        if constexpr (sizeof(T) == 1)
            vekiCFAToRGB_8u_C1C3R(src, &roi, {z.width, z.height}, z.width * es, dst, 3 * z.width * es, vekBayerPatternRGGB);
        else
            vekiCFAToRGB_16u_C1C3R(src, &roi, {z.width, z.height}, z.width * es, dst, 3 * z.width * es, vekBayerPatternRGGB);
    });
}

template <class T>
void vng(benchmark::State& s, const Frame& z) {
    const vekiRoiRectL roi{0, 0, z.width, z.height};
    const vekiImageSizeL size{z.width, z.height};
    // Steps are in bytes, and the 64-bit es makes the step products 64-bit too; a 16u row of 1920
    // pixels is 3840 bytes in and 15360 out.
    const int64_t es = sizeof(T);
    runFrame<T>(s, z, 4, [&](const T* src, T* dst) {
        if constexpr (sizeof(T) == 1)
            vekiCFAToBGRA_VNG_8u_C1C4R_L(src, &roi, &size, z.width * es, nullptr, dst, 4 * z.width * es, vekBayerPatternRGGB);
        else
            vekiCFAToBGRA_VNG_16u_C1C4R_L(src, &roi, &size, z.width * es, nullptr, dst, 4 * z.width * es, vekBayerPatternRGGB);
    });
}

void BM_Memcpy_1to3B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 1, 3); }
void BM_Memcpy_2to6B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 2, 6); }
void BM_Memcpy_1to4B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 1, 4); }
void BM_Memcpy_2to8B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 2, 8); }
void BM_CFAToRGB_8u_C1C3R(benchmark::State& s, const Frame& z) { edge<uint8_t>(s, z); }
void BM_CFAToRGB_16u_C1C3R(benchmark::State& s, const Frame& z) { edge<uint16_t>(s, z); }
void BM_CFAToBGRA_VNG_8u_C1C4R_L(benchmark::State& s, const Frame& z) { vng<uint8_t>(s, z); }
void BM_CFAToBGRA_VNG_16u_C1C4R_L(benchmark::State& s, const Frame& z) { vng<uint16_t>(s, z); }

VEKBENCH_FRAMES("BM_Memcpy_1to3B", BM_Memcpy_1to3B);
VEKBENCH_FRAMES("BM_CFAToRGB_8u_C1C3R", BM_CFAToRGB_8u_C1C3R);
VEKBENCH_FRAMES("BM_Memcpy_2to6B", BM_Memcpy_2to6B);
VEKBENCH_FRAMES("BM_CFAToRGB_16u_C1C3R", BM_CFAToRGB_16u_C1C3R);
VEKBENCH_FRAMES("BM_Memcpy_1to4B", BM_Memcpy_1to4B);
VEKBENCH_FRAMES("BM_CFAToBGRA_VNG_8u_C1C4R_L", BM_CFAToBGRA_VNG_8u_C1C4R_L);
VEKBENCH_FRAMES("BM_Memcpy_2to8B", BM_Memcpy_2to8B);
VEKBENCH_FRAMES("BM_CFAToBGRA_VNG_16u_C1C4R_L", BM_CFAToBGRA_VNG_16u_C1C4R_L);

#ifdef VEK_HAVE_OPENCV
template <class T>
void opencv(benchmark::State& s, const Frame& z, int code, int outChannels) {
    // Set before the timed loop; the setting is process-wide and is not restored afterwards.
    cv::setNumThreads(0);  // single thread
    const int type = sizeof(T) == 1 ? CV_8UC1 : CV_16UC1, outType = sizeof(T) == 1 ? CV_8UC(outChannels) : CV_16UC(outChannels);
    runFrame<T>(s, z, outChannels, [&](const T* src, T* dst) {
        // A header over the ring's memory, with no copy. The constructor takes a non-const
        // pointer, hence the cast; cvtColor only reads its input.
        const cv::Mat in(z.height, z.width, type, const_cast<T*>(src));
        // Size and type must match what cvtColor produces. On a mismatch it would allocate a new
        // buffer inside the timed loop and leave the ring's destination unwritten.
        cv::Mat out(z.height, z.width, outType, dst);
        cv::cvtColor(in, out, code);
    });
}
void BM_OpenCV_BayerRGGB2RGB_EA_8u(benchmark::State& s, const Frame& z) { opencv<uint8_t>(s, z, cv::COLOR_BayerRGGB2RGB_EA, 3); }
void BM_OpenCV_BayerRGGB2RGB_EA_16u(benchmark::State& s, const Frame& z) { opencv<uint16_t>(s, z, cv::COLOR_BayerRGGB2RGB_EA, 3); }
// Writes three channels where the VNG rows above write four, so it moves 4 bytes per pixel against
// their 5. Compare these by items per second, and its bytes per second with BM_Memcpy_1to3B.
void BM_OpenCV_BayerRGGB2BGR_VNG_8u(benchmark::State& s, const Frame& z) { opencv<uint8_t>(s, z, cv::COLOR_BayerRGGB2BGR_VNG, 3); }
VEKBENCH_FRAMES("BM_OpenCV_BayerRGGB2RGB_EA_8u", BM_OpenCV_BayerRGGB2RGB_EA_8u);
VEKBENCH_FRAMES("BM_OpenCV_BayerRGGB2RGB_EA_16u", BM_OpenCV_BayerRGGB2RGB_EA_16u);
VEKBENCH_FRAMES("BM_OpenCV_BayerRGGB2BGR_VNG_8u", BM_OpenCV_BayerRGGB2BGR_VNG_8u);
#endif

}  // namespace
