// Throughput of RGB <-> studio-range YCbCr and BT.709 YCbCr -> BGR, single
// thread, beside memcpy of the same bytes and OpenCV's cvtColor.  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache
// (from memory); rows NAME/256x64/cache convert one frame over and over
// (cache-resident).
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

size_t planeBytes(const Frame& f, int bytesPerPixel) { return size_t(f.pixels()) * bytesPerPixel; }

// Packed source to packed destination (bytes per pixel sb, db).
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize)>
void packed(benchmark::State& state, const Frame& z, int sb, int db) {
    FrameRing ring({planeBytes(z, sb), planeBytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.plane(f, 0), z.width * sb, ring.plane(f, 1), z.width * db, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (sb + db));
}

// Packed source to three planes.
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t* const[3], int32_t, vekiRoiSize)>
void packedToPlanar(benchmark::State& state, const Frame& z, int sb) {
    const size_t p = planeBytes(z, 1);
    FrameRing ring({planeBytes(z, sb), p, p, p}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.plane(f, 0), z.width * sb, ring.planeArray<uint8_t, 3>(f, 1).data(), z.width,
          {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (sb + 3));
}

// Three planes to three planes.
template <vekStatus (*F)(const uint8_t* const[3], int32_t, uint8_t* const[3], int32_t, vekiRoiSize)>
void planar(benchmark::State& state, const Frame& z) {
    const size_t p = planeBytes(z, 1);
    FrameRing ring({p, p, p, p, p, p}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.planeArray<const uint8_t, 3>(f, 0).data(), z.width, ring.planeArray<uint8_t, 3>(f, 3).data(),
          z.width, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 6);
}

// Three planes to a packed destination of db bytes per pixel.
template <class Call>
void planarToPacked(benchmark::State& state, const Frame& z, int db, Call fn) {
    const size_t p = planeBytes(z, 1);
    FrameRing ring({p, p, p, planeBytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.planeArray<const uint8_t, 3>(f, 0).data(), z.width, ring.plane(f, 3), z.width * db,
           vekiRoiSize{z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (3 + db));
}

void BM_RGBToYCbCr_C3R(benchmark::State& s, const Frame& z) { packed<vekiRGBToYCbCr_8u_C3R>(s, z, 3, 3); }
void BM_RGBToYCbCr_AC4R(benchmark::State& s, const Frame& z) { packed<vekiRGBToYCbCr_8u_AC4R>(s, z, 4, 4); }
void BM_RGBToYCbCr_C3P3R(benchmark::State& s, const Frame& z) { packedToPlanar<vekiRGBToYCbCr_8u_C3P3R>(s, z, 3); }
void BM_RGBToYCbCr_AC4P3R(benchmark::State& s, const Frame& z) { packedToPlanar<vekiRGBToYCbCr_8u_AC4P3R>(s, z, 4); }
void BM_RGBToYCbCr_P3R(benchmark::State& s, const Frame& z) { planar<vekiRGBToYCbCr_8u_P3R>(s, z); }
void BM_YCbCrToRGB_C3R(benchmark::State& s, const Frame& z) { packed<vekiYCbCrToRGB_8u_C3R>(s, z, 3, 3); }
void BM_YCbCrToRGB_AC4R(benchmark::State& s, const Frame& z) { packed<vekiYCbCrToRGB_8u_AC4R>(s, z, 4, 4); }
void BM_YCbCrToRGB_P3R(benchmark::State& s, const Frame& z) { planar<vekiYCbCrToRGB_8u_P3R>(s, z); }
void BM_YCbCrToRGB_P3C3R(benchmark::State& s, const Frame& z) { planarToPacked(s, z, 3, vekiYCbCrToRGB_8u_P3C3R); }
void BM_YCbCrToBGR_P3C3R(benchmark::State& s, const Frame& z) { planarToPacked(s, z, 3, vekiYCbCrToBGR_8u_P3C3R); }
void BM_YCbCrToRGB_P3C4R(benchmark::State& s, const Frame& z) {
    planarToPacked(s, z, 4, [](auto... a) { return vekiYCbCrToRGB_8u_P3C4R(a..., 255); });
}
void BM_YCbCrToBGR_P3C4R(benchmark::State& s, const Frame& z) {
    planarToPacked(s, z, 4, [](auto... a) { return vekiYCbCrToBGR_8u_P3C4R(a..., 255); });
}
void BM_YCbCrToBGR_709CSC_P3C3R(benchmark::State& s, const Frame& z) {
    planarToPacked(s, z, 3, vekiYCbCrToBGR_709CSC_8u_P3C3R);
}
void BM_YCbCrToBGR_709CSC_P3C4R(benchmark::State& s, const Frame& z) {
    planarToPacked(s, z, 4, [](auto... a) { return vekiYCbCrToBGR_709CSC_8u_P3C4R(a..., 255); });
}

// The bandwidth bounds: the same bytes read and written.
void BM_Memcpy_C3C3(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 3, 3); }
void BM_Memcpy_C4C4(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 4, 4); }
// Seven bytes a pixel (AC4 to P3, P3 to C4): 3.5 bytes in and 3.5 out.
void BM_Memcpy_7B(benchmark::State& s, const Frame& z) {
    const size_t half = size_t(z.pixels()) * 7 / 2;
    vekbench::memcpyBaseline(s, z.residency, half, half, z.pixels());
}

#define YCBCR_BENCH(fn) VEKBENCH_FRAMES(#fn, fn)
YCBCR_BENCH(BM_Memcpy_C3C3);
YCBCR_BENCH(BM_Memcpy_C4C4);
YCBCR_BENCH(BM_Memcpy_7B);
YCBCR_BENCH(BM_RGBToYCbCr_C3R);
YCBCR_BENCH(BM_RGBToYCbCr_AC4R);
YCBCR_BENCH(BM_RGBToYCbCr_C3P3R);
YCBCR_BENCH(BM_RGBToYCbCr_AC4P3R);
YCBCR_BENCH(BM_RGBToYCbCr_P3R);
YCBCR_BENCH(BM_YCbCrToRGB_C3R);
YCBCR_BENCH(BM_YCbCrToRGB_AC4R);
YCBCR_BENCH(BM_YCbCrToRGB_P3R);
YCBCR_BENCH(BM_YCbCrToRGB_P3C3R);
YCBCR_BENCH(BM_YCbCrToBGR_P3C3R);
YCBCR_BENCH(BM_YCbCrToRGB_P3C4R);
YCBCR_BENCH(BM_YCbCrToBGR_P3C4R);
YCBCR_BENCH(BM_YCbCrToBGR_709CSC_P3C3R);
YCBCR_BENCH(BM_YCbCrToBGR_709CSC_P3C4R);

#if VEK_HAVE_OPENCV
// OpenCV's packed 8-bit YCrCb (full-range, Y Cr Cb order): the nearest peer of
// the packed C3 forms; cv::Mat headers over the ring's frames, so the peer
// reads and writes the same memory in the same order.
void openCv(benchmark::State& state, const Frame& z, int code) {
    cv::setNumThreads(1);
    FrameRing ring({planeBytes(z, 3), planeBytes(z, 3)}, z.residency);
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(z.height, z.width, CV_8UC3, ring.plane(f, 0));
        dst.emplace_back(z.height, z.width, CV_8UC3, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 6);
}
void BM_OpenCV_RGB2YCrCb(benchmark::State& s, const Frame& z) { openCv(s, z, cv::COLOR_RGB2YCrCb); }
void BM_OpenCV_YCrCb2RGB(benchmark::State& s, const Frame& z) { openCv(s, z, cv::COLOR_YCrCb2RGB); }
YCBCR_BENCH(BM_OpenCV_RGB2YCrCb);
YCBCR_BENCH(BM_OpenCV_YCrCb2RGB);
#endif

}  // namespace
