// Color to gray, gray to RGB and the color twists, single thread, beside
// memcpy of the same traffic and OpenCV's cvtColor and cv::transform.  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache
// (from memory); rows NAME/256x64/cache convert one frame over and over.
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

// Bytes leaves the planes as FrameRing set them up, since run() overwrites them just for Float and
// Double. Arbitrary bytes read as floating point could be NaNs or denormals, so those samples need
// a fill of their own.
enum class Kind { Bytes, Float, Double };  // how the source planes are filled

// Steps are in bytes, and one step serves all source planes and another all destination planes.
// Pointers beyond the plane count in use stay null.
struct Operands {
    int srcStep, dstStep;
    uint8_t* s[3];
    uint8_t* d[3];
};

// `planes` source planes of srcBpp bytes per pixel and as many destination
// planes of dstBpp; float sources hold values 0..255 (no NaNs or denormals).
template <class F>
void run(benchmark::State& state, const Frame& frame, int planes, int srcBpp, int dstBpp, Kind kind, F call) {
    const vekiRoiSize r{frame.width, frame.height};
    // Source planes come first and destination planes after them, so destination p is ring plane
    // planes + p. A 256x64 frame of the 8u C3C1 row gives sizes 49152 and 16384.
    std::vector<size_t> layout(size_t(planes), size_t(frame.pixels()) * srcBpp);
    layout.insert(layout.end(), size_t(planes), size_t(frame.pixels()) * dstBpp);
    FrameRing ring(layout, frame.residency);
    for (int p = 0; p < planes; ++p) {
        // The multiplier is odd, so 256 samples in a row take each value 0..255 once, in scattered
        // order: samples 0, 1, 2, 3 are 0, 177, 98, 19. The data is the same in each run.
        if (kind == Kind::Float) ring.fill<float>(size_t(p), [](size_t i) { return float(i * 2654435761u % 256); });
        // Doubles are scaled to 0..1 instead of 0..255, so sample 1 is 177/255, about 0.694.
        if (kind == Kind::Double) ring.fill<double>(size_t(p), [](size_t i) { return double(i * 2654435761u % 256) / 255; });
    }
    // Rows are packed without padding: 256 pixels of 3 bytes give a step of 768.
    Operands b{r.width * srcBpp, r.width * dstBpp, {}, {}};
    for (auto _ : state) {
        const size_t f = ring.next();
        // The pointers are set again on each iteration because ring.next() may select another
        // frame.
        for (int p = 0; p < planes; ++p) b.s[p] = ring.plane(f, size_t(p)), b.d[p] = ring.plane(f, size_t(planes + p));
        // The returned status is consumed so that the call can't be dropped, and the clobber below
        // makes the compiler treat the destination writes as observed.
        benchmark::DoNotOptimize(call(b, r));
        benchmark::ClobberMemory();
    }
    // Bytes read and written both count. Planar 8u gives 3 * (1 + 1) = 6 per pixel, the same as
    // packed 3 + 3, so the two layouts compare directly.
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * planes * (srcBpp + dstBpp));
}

// Defines the benchmark function and registers it. expr is pasted into a lambda without captures,
// so it can use only b, r and names of namespace scope such as kTwist. sb and db are bytes per
// pixel in one plane and must agree with the sample type that expr casts to, because the planes
// are sized from them alone.
#define VEK_BENCH(name, planes, sb, db, kind, expr)                                                    \
    void BM_##name(benchmark::State& state, const Frame& frame) {                                      \
        run(state, frame, planes, sb, db, kind, [](Operands& b, vekiRoiSize r) { return expr; });     \
    }                                                                                                  \
    VEKBENCH_FRAMES("BM_" #name, BM_##name)

template <class T>
T* as(uint8_t* p) {
    return reinterpret_cast<T*>(p);
}
// Reinterprets the array of plane pointers in place, so the result is valid only as long as the
// Operands it came from.
template <class T>
const T* const* planes3(uint8_t* const* p) {
    return reinterpret_cast<const T* const*>(p);
}
// The writable counterpart of planes3 for destinations: the pointers stay const, the samples do
// not.
template <class T>
T* const* planes3w(uint8_t* const* p) {
    return reinterpret_cast<T* const*>(p);
}

// Each row makes one output channel: three weights, then an offset in sample units. A pixel of
// 100, 100, 100 becomes 104.5, 87, 101. White in 8 bits gives 259.5 in the first channel, so the
// clamp at the top of the range is reached too.
const float kTwist[3][4] = {{0.5f, 0.3f, 0.2f, 4.5f}, {-0.1f, 0.9f, 0.1f, -3.0f}, {0.2f, 0.1f, 0.7f, 1.0f}};
// With four channels the last column weights the fourth channel and is no offset, so it is 0 in
// the colour rows, and the last row passes the fourth channel through.
const float kTwist4[4][4] = {{0.5f, 0.3f, 0.2f, 0}, {-0.1f, 0.9f, 0.1f, 0}, {0.2f, 0.1f, 0.7f, 0}, {0, 0, 0, 1}};

// ---- Gray ----
VEK_BENCH(vekiRGBToGray_8u_C3C1R, 1, 3, 1, Kind::Bytes, vekiRGBToGray_8u_C3C1R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiRGBToGray_8u_AC4C1R, 1, 4, 1, Kind::Bytes,
          vekiRGBToGray_8u_AC4C1R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
// Three samples of two bytes make 6 bytes in, and one sample 2 bytes out.
VEK_BENCH(vekiRGBToGray_16u_C3C1R, 1, 6, 2, Kind::Bytes,
          vekiRGBToGray_16u_C3C1R(as<uint16_t>(b.s[0]), b.srcStep, as<uint16_t>(b.d[0]), b.dstStep, r));
VEK_BENCH(vekiRGBToGray_16s_C3C1R, 1, 6, 2, Kind::Bytes,
          vekiRGBToGray_16s_C3C1R(as<int16_t>(b.s[0]), b.srcStep, as<int16_t>(b.d[0]), b.dstStep, r));
VEK_BENCH(vekiRGBToGray_32f_C3C1R, 1, 12, 4, Kind::Float,
          vekiRGBToGray_32f_C3C1R(as<float>(b.s[0]), b.srcStep, as<float>(b.d[0]), b.dstStep, r));
VEK_BENCH(vekiColorToGray_64f_C3C1R, 1, 24, 8, Kind::Double,
          vekiColorToGray_64f_C3C1R(as<double>(b.s[0]), b.srcStep, as<double>(b.d[0]), b.dstStep, r, nullptr));
VEK_BENCH(vekiGrayToRGB_8u_C1C3R, 1, 1, 3, Kind::Bytes, vekiGrayToRGB_8u_C1C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r));
VEK_BENCH(vekiGrayToRGB_8u_C1C4R, 1, 1, 4, Kind::Bytes,
          vekiGrayToRGB_8u_C1C4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r, 255));
VEK_BENCH(vekiGrayToRGB_16u_C1C3R, 1, 2, 6, Kind::Bytes,
          vekiGrayToRGB_16u_C1C3R(as<uint16_t>(b.s[0]), b.srcStep, as<uint16_t>(b.d[0]), b.dstStep, r));
VEK_BENCH(vekiGrayToRGB_32f_C1C4R, 1, 4, 16, Kind::Float,
          vekiGrayToRGB_32f_C1C4R(as<float>(b.s[0]), b.srcStep, as<float>(b.d[0]), b.dstStep, r, 1.0f));

// ---- Twists ----
VEK_BENCH(vekiColorTwist32f_8u_C3R, 1, 3, 3, Kind::Bytes,
          vekiColorTwist32f_8u_C3R(b.s[0], b.srcStep, b.d[0], b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist32f_8u_AC4R, 1, 4, 4, Kind::Bytes,
          vekiColorTwist32f_8u_AC4R(b.s[0], b.srcStep, b.d[0], b.dstStep, r, kTwist));
// Three planes of one byte each way. b.d needs no cast here because its element type is already
// uint8_t*.
VEK_BENCH(vekiColorTwist32f_8u_P3R, 3, 1, 1, Kind::Bytes,
          vekiColorTwist32f_8u_P3R(planes3<uint8_t>(b.s), b.srcStep, b.d, b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist32f_16u_C3R, 1, 6, 6, Kind::Bytes,
          vekiColorTwist32f_16u_C3R(as<uint16_t>(b.s[0]), b.srcStep, as<uint16_t>(b.d[0]), b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist32f_16s_C3R, 1, 6, 6, Kind::Bytes,
          vekiColorTwist32f_16s_C3R(as<int16_t>(b.s[0]), b.srcStep, as<int16_t>(b.d[0]), b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist_32f_C3R, 1, 12, 12, Kind::Float,
          vekiColorTwist_32f_C3R(as<float>(b.s[0]), b.srcStep, as<float>(b.d[0]), b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist_32f_P3R, 3, 4, 4, Kind::Float,
          vekiColorTwist_32f_P3R(planes3<float>(b.s), b.srcStep, planes3w<float>(b.d), b.dstStep, r, kTwist));
VEK_BENCH(vekiColorTwist_32f_C4R, 1, 16, 16, Kind::Float,
          vekiColorTwist_32f_C4R(as<float>(b.s[0]), b.srcStep, as<float>(b.d[0]), b.dstStep, r, kTwist4));

// memcpy of the same traffic, bytes in and out per pixel.
VEKBENCH_FRAMES("BM_memcpy/3in_1out", vekbench::memcpyFrame, 3, 1);
VEKBENCH_FRAMES("BM_memcpy/4in_1out", vekbench::memcpyFrame, 4, 1);
VEKBENCH_FRAMES("BM_memcpy/6in_2out", vekbench::memcpyFrame, 6, 2);
VEKBENCH_FRAMES("BM_memcpy/12in_4out", vekbench::memcpyFrame, 12, 4);
VEKBENCH_FRAMES("BM_memcpy/24in_8out", vekbench::memcpyFrame, 24, 8);
VEKBENCH_FRAMES("BM_memcpy/1in_3out", vekbench::memcpyFrame, 1, 3);
VEKBENCH_FRAMES("BM_memcpy/1in_4out", vekbench::memcpyFrame, 1, 4);
VEKBENCH_FRAMES("BM_memcpy/2in_6out", vekbench::memcpyFrame, 2, 6);
VEKBENCH_FRAMES("BM_memcpy/4in_16out", vekbench::memcpyFrame, 4, 16);
// Matches the packed 8u twist and also the planar one, whose three planes move 3 bytes in and 3
// out per pixel.
VEKBENCH_FRAMES("BM_memcpy/3in_3out", vekbench::memcpyFrame, 3, 3);
VEKBENCH_FRAMES("BM_memcpy/4in_4out", vekbench::memcpyFrame, 4, 4);
VEKBENCH_FRAMES("BM_memcpy/6in_6out", vekbench::memcpyFrame, 6, 6);
VEKBENCH_FRAMES("BM_memcpy/12in_12out", vekbench::memcpyFrame, 12, 12);
VEKBENCH_FRAMES("BM_memcpy/16in_16out", vekbench::memcpyFrame, 16, 16);

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames, so the peer reads and writes the same
// memory in the same order.
template <class F>
void peer(benchmark::State& state, const Frame& frame, int srcType, int srcBpp, int dstType, int dstBpp, bool isFloat,
          F op) {
    // This setting holds for the whole process, and it keeps the comparison with the
    // single-threaded calls fair.
    cv::setNumThreads(1);
    FrameRing ring({size_t(frame.pixels()) * srcBpp, size_t(frame.pixels()) * dstBpp}, frame.residency);
    if (isFloat) ring.fill<float>(0, [](size_t i) { return float(i * 2654435761u % 256); });
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        // These headers neither copy nor own the pixels, so the ring has to outlive them. They are
        // built before the timed loop to keep their cost out of the result.
        src.emplace_back(frame.height, frame.width, srcType, ring.plane(f, 0));
        dst.emplace_back(frame.height, frame.width, dstType, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        op(src[f], dst[f]);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), frame.pixels() * (srcBpp + dstBpp));
}
// dstType has to be the type that the code produces. With any other type OpenCV would allocate a
// new output, and the ring's destination would no longer be what is written.
void BM_cvtColor(benchmark::State& state, const Frame& frame, int code, int srcType, int srcBpp, int dstType,
                 int dstBpp) {
    peer(state, frame, srcType, srcBpp, dstType, dstBpp, false,
         [code](cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, code); });
}
VEKBENCH_FRAMES("BM_cvtColor/RGB2GRAY", BM_cvtColor, int(cv::COLOR_RGB2GRAY), CV_8UC3, 3, CV_8UC1, 1);
VEKBENCH_FRAMES("BM_cvtColor/RGBA2GRAY", BM_cvtColor, int(cv::COLOR_RGBA2GRAY), CV_8UC4, 4, CV_8UC1, 1);
VEKBENCH_FRAMES("BM_cvtColor/GRAY2RGB", BM_cvtColor, int(cv::COLOR_GRAY2RGB), CV_8UC1, 1, CV_8UC3, 3);
VEKBENCH_FRAMES("BM_cvtColor/GRAY2RGBA", BM_cvtColor, int(cv::COLOR_GRAY2RGBA), CV_8UC1, 1, CV_8UC4, 4);

void BM_transform(benchmark::State& state, const Frame& frame, int type, int bpp, int channels) {
    // cv::Mat takes a non-const pointer, hence the cast; the matrix is only read. It wraps the
    // constant directly, so both libraries use the same coefficients.
    const cv::Mat m = channels == 3 ? cv::Mat(3, 4, CV_32F, const_cast<float*>(&kTwist[0][0]))
                                    : cv::Mat(4, 4, CV_32F, const_cast<float*>(&kTwist4[0][0]));
    // The depth of the type decides the fill, so that float rows get 0..255 and integer rows keep
    // the ring's bytes.
    peer(state, frame, type, bpp, type, bpp, CV_MAT_DEPTH(type) == CV_32F,
         [&m](cv::Mat& s, cv::Mat& d) { cv::transform(s, d, m); });
}
VEKBENCH_FRAMES("BM_transform/8u_3x4", BM_transform, CV_8UC3, 3, 3);
VEKBENCH_FRAMES("BM_transform/16u_3x4", BM_transform, CV_16UC3, 6, 3);
VEKBENCH_FRAMES("BM_transform/32f_3x4", BM_transform, CV_32FC3, 12, 3);
VEKBENCH_FRAMES("BM_transform/32f_4x4", BM_transform, CV_32FC4, 16, 4);
#endif

}  // namespace
