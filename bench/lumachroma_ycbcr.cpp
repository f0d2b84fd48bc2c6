// Throughput of RGB <-> studio-range YCbCr and BT.709 YCbCr -> BGR, single
// thread, beside memcpy of the same bytes and OpenCV's cvtColor.
// Argument 0 of every benchmark: 0 = 1920x1080 (from memory), 1 = the
// cache-resident size.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

struct Size2 {
    int w, h;
};
Size2 sizeOf(const benchmark::State& s) {
    return s.range(0) == 0 ? Size2{vekbench::kWidth, vekbench::kHeight}
                           : Size2{vekbench::kSmallWidth, vekbench::kSmallHeight};
}

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return v;
}

void finish(benchmark::State& state, int64_t pixels, int64_t bytes) {
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Packed source to packed destination (bytes per pixel sb, db).
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize)>
void packed(benchmark::State& state, int sb, int db) {
    Size2 z = sizeOf(state);
    auto src = pattern(size_t(z.w) * sb * z.h);
    std::vector<uint8_t> dst(size_t(z.w) * db * z.h);
    for (auto _ : state) {
        F(src.data(), z.w * sb, dst.data(), z.w * db, {z.w, z.h});
        benchmark::ClobberMemory();
    }
    finish(state, int64_t(z.w) * z.h, int64_t(z.w) * z.h * (sb + db));
}

// Packed source to three planes.
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t* const[3], int32_t, vekiRoiSize)>
void packedToPlanar(benchmark::State& state, int sb) {
    Size2 z = sizeOf(state);
    auto src = pattern(size_t(z.w) * sb * z.h);
    std::vector<uint8_t> p0(size_t(z.w) * z.h), p1(p0.size()), p2(p0.size());
    uint8_t* const dst[3] = {p0.data(), p1.data(), p2.data()};
    for (auto _ : state) {
        F(src.data(), z.w * sb, dst, z.w, {z.w, z.h});
        benchmark::ClobberMemory();
    }
    finish(state, int64_t(z.w) * z.h, int64_t(z.w) * z.h * (sb + 3));
}

// Three planes to three planes.
template <vekStatus (*F)(const uint8_t* const[3], int32_t, uint8_t* const[3], int32_t, vekiRoiSize)>
void planar(benchmark::State& state) {
    Size2 z = sizeOf(state);
    auto s0 = pattern(size_t(z.w) * z.h), s1 = pattern(s0.size()), s2 = pattern(s0.size());
    std::vector<uint8_t> p0(s0.size()), p1(s0.size()), p2(s0.size());
    const uint8_t* const src[3] = {s0.data(), s1.data(), s2.data()};
    uint8_t* const dst[3] = {p0.data(), p1.data(), p2.data()};
    for (auto _ : state) {
        F(src, z.w, dst, z.w, {z.w, z.h});
        benchmark::ClobberMemory();
    }
    finish(state, int64_t(z.w) * z.h, int64_t(z.w) * z.h * 6);
}

// Three planes to a packed destination of db bytes per pixel.
template <class Call>
void planarToPacked(benchmark::State& state, int db, Call f) {
    Size2 z = sizeOf(state);
    auto s0 = pattern(size_t(z.w) * z.h), s1 = pattern(s0.size()), s2 = pattern(s0.size());
    std::vector<uint8_t> dst(size_t(z.w) * db * z.h);
    const uint8_t* const src[3] = {s0.data(), s1.data(), s2.data()};
    for (auto _ : state) {
        f(src, z.w, dst.data(), z.w * db, vekiRoiSize{z.w, z.h});
        benchmark::ClobberMemory();
    }
    finish(state, int64_t(z.w) * z.h, int64_t(z.w) * z.h * (3 + db));
}

void BM_RGBToYCbCr_C3R(benchmark::State& s) { packed<vekiRGBToYCbCr_8u_C3R>(s, 3, 3); }
void BM_RGBToYCbCr_AC4R(benchmark::State& s) { packed<vekiRGBToYCbCr_8u_AC4R>(s, 4, 4); }
void BM_RGBToYCbCr_C3P3R(benchmark::State& s) { packedToPlanar<vekiRGBToYCbCr_8u_C3P3R>(s, 3); }
void BM_RGBToYCbCr_AC4P3R(benchmark::State& s) { packedToPlanar<vekiRGBToYCbCr_8u_AC4P3R>(s, 4); }
void BM_RGBToYCbCr_P3R(benchmark::State& s) { planar<vekiRGBToYCbCr_8u_P3R>(s); }
void BM_YCbCrToRGB_C3R(benchmark::State& s) { packed<vekiYCbCrToRGB_8u_C3R>(s, 3, 3); }
void BM_YCbCrToRGB_AC4R(benchmark::State& s) { packed<vekiYCbCrToRGB_8u_AC4R>(s, 4, 4); }
void BM_YCbCrToRGB_P3R(benchmark::State& s) { planar<vekiYCbCrToRGB_8u_P3R>(s); }
void BM_YCbCrToRGB_P3C3R(benchmark::State& s) { planarToPacked(s, 3, vekiYCbCrToRGB_8u_P3C3R); }
void BM_YCbCrToBGR_P3C3R(benchmark::State& s) { planarToPacked(s, 3, vekiYCbCrToBGR_8u_P3C3R); }
void BM_YCbCrToRGB_P3C4R(benchmark::State& s) {
    planarToPacked(s, 4, [](auto... a) { return vekiYCbCrToRGB_8u_P3C4R(a..., 255); });
}
void BM_YCbCrToBGR_P3C4R(benchmark::State& s) {
    planarToPacked(s, 4, [](auto... a) { return vekiYCbCrToBGR_8u_P3C4R(a..., 255); });
}
void BM_YCbCrToBGR_709CSC_P3C3R(benchmark::State& s) { planarToPacked(s, 3, vekiYCbCrToBGR_709CSC_8u_P3C3R); }
void BM_YCbCrToBGR_709CSC_P3C4R(benchmark::State& s) {
    planarToPacked(s, 4, [](auto... a) { return vekiYCbCrToBGR_709CSC_8u_P3C4R(a..., 255); });
}

// The bandwidth bounds: the same bytes read and written.
void BM_Memcpy_C3C3(benchmark::State& s) {
    Size2 z = sizeOf(s);
    size_t n = size_t(z.w) * z.h * 3;
    vekbench::memcpyBaseline(s, n, n, int64_t(z.w) * z.h);
}
void BM_Memcpy_C4C4(benchmark::State& s) {
    Size2 z = sizeOf(s);
    size_t n = size_t(z.w) * z.h * 4;
    vekbench::memcpyBaseline(s, n, n, int64_t(z.w) * z.h);
}

#define YCBCR_BENCH(fn) BENCHMARK(fn)->Arg(0)->Arg(1)
YCBCR_BENCH(BM_Memcpy_C3C3);
YCBCR_BENCH(BM_Memcpy_C4C4);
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
// the packed C3 forms.
void openCv(benchmark::State& state, int code) {
    cv::setNumThreads(1);
    Size2 z = sizeOf(state);
    auto bytes = pattern(size_t(z.w) * 3 * z.h);
    cv::Mat src(z.h, z.w, CV_8UC3, bytes.data()), dst(z.h, z.w, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(src, dst, code);
        benchmark::ClobberMemory();
    }
    finish(state, int64_t(z.w) * z.h, int64_t(z.w) * z.h * 6);
}
void BM_OpenCV_RGB2YCrCb(benchmark::State& s) { openCv(s, cv::COLOR_RGB2YCrCb); }
void BM_OpenCV_YCrCb2RGB(benchmark::State& s) { openCv(s, cv::COLOR_YCrCb2RGB); }
YCBCR_BENCH(BM_OpenCV_RGB2YCrCb);
YCBCR_BENCH(BM_OpenCV_YCrCb2RGB);
#endif

}  // namespace
