// RGB and BGR <-> analog YUV 4:2:0 and 4:2:2: the 22 functions, single thread,
// beside memcpy of the same traffic and beside the peers of the same shape
// (OpenCV's cvtColor and libyuv, whose matrices differ).  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache;
// rows NAME/256x64/cache convert one frame over and over.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if VEK_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

// Plane shapes, in bytes per row: a full-resolution plane of bpp bytes per
// pixel, or a chroma plane of half the width (and, for 4:2:0, half the height).
enum class Shape { Full1, Full2, Full3, Full4, Chroma422, Chroma420 };

// For a width of 1920, Full3 gives 5760 and either chroma shape 960. The two chroma shapes differ
// only in rows(), and an odd width rounds down.
size_t rowBytes(Shape s, int w) {
    switch (s) {
    case Shape::Full1: return size_t(w);
    case Shape::Full2: return 2 * size_t(w);
    case Shape::Full3: return 3 * size_t(w);
    case Shape::Full4: return 4 * size_t(w);
    case Shape::Chroma422:
    case Shape::Chroma420: return size_t(w) / 2;
    }
    // Each enumerator returns inside the switch; this covers only a value outside the enumeration.
    return 0;
}
// For a height of 1080, Chroma420 has 540 rows and the other shapes 1080.
size_t rows(Shape s, int h) { return s == Shape::Chroma420 ? size_t(h) / 2 : size_t(h); }

// The planes of one call, rows without gaps; `sources` of them are read.
struct Operands {
    // Sources and destinations are each numbered from 0, whatever their place in the ring, and the
    // steps below use the same indices. Three slots a side is the limit run() has to respect.
    const uint8_t* s[3];
    uint8_t* d[3];
    int32_t sStep[3], dStep[3];
};

// Runs one conversion over planes described by `shapes`, with the planes that are read listed
// first. `sources` is where the list splits: ring plane p becomes s[p] below it and d[p - sources]
// from it on. Neither side may have more than three planes, or the arrays in Operands would
// overflow.
template <class F>
void run(benchmark::State& state, const Frame& frame, std::vector<Shape> shapes, size_t sources, F call) {
    const vekiRoiSize r{frame.width, frame.height};
    std::vector<size_t> bytes;
    int64_t traffic = 0;
    for (Shape s : shapes) {
        // Traffic is summed over planes read and written alike. For kC3To420 at 1920x1080 that is
        // 6220800 + 2073600 + 518400 + 518400 = 9331200 bytes, or 4.5 per pixel.
        bytes.push_back(rowBytes(s, r.width) * rows(s, r.height));
        traffic += int64_t(bytes.back());
    }
    FrameRing ring(bytes, frame.residency);
    // Zeroed, so slots a conversion has no plane for hold null pointers and zero steps.
    Operands b{};
    // Steps are the same for every frame of the ring, so they are set once here; only the pointers
    // change inside the loop.
    for (size_t p = 0; p < shapes.size(); ++p) {
        const int32_t step = int32_t(rowBytes(shapes[p], r.width));
        if (p < sources)
            b.sStep[p] = step;
        else
            b.dStep[p - sources] = step;
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        // Points the operands at the current frame. This is part of the timed loop, but costs at
        // most six pointer stores beside a whole frame's conversion.
        for (size_t p = 0; p < shapes.size(); ++p) {
            if (p < sources)
                b.s[p] = ring.plane(f, p);
            else
                b.d[p - sources] = ring.plane(f, p);
        }
        // Keeps the returned value alive, while ClobberMemory does the same for the pixels
        // written.
        benchmark::DoNotOptimize(call(b, r));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), traffic);
}

using S = Shape;
// In these lists the planes read come first, then those written. The count given to VEK_BENCH must
// equal the number of planes read: 1 here, 3 for the lists that start from planes.
const std::vector<Shape> kC3To420 = {S::Full3, S::Full1, S::Chroma420, S::Chroma420};
const std::vector<Shape> kAC4To420 = {S::Full4, S::Full1, S::Chroma420, S::Chroma420};
// Six planes with three sources fill both sides of Operands completely.
const std::vector<Shape> kP3To420 = {S::Full1, S::Full1, S::Full1, S::Full1, S::Chroma420, S::Chroma420};
const std::vector<Shape> kC3To422 = {S::Full3, S::Full1, S::Chroma422, S::Chroma422};
const std::vector<Shape> kP3To422 = {S::Full1, S::Full1, S::Full1, S::Full1, S::Chroma422, S::Chroma422};
const std::vector<Shape> kC3ToC2 = {S::Full3, S::Full2};
// The mirror of kC3To420: same planes and same traffic, but now three are read and one is written.
const std::vector<Shape> k420ToC3 = {S::Full1, S::Chroma420, S::Chroma420, S::Full3};
const std::vector<Shape> k420ToC4 = {S::Full1, S::Chroma420, S::Chroma420, S::Full4};
const std::vector<Shape> k420ToP3 = {S::Full1, S::Chroma420, S::Chroma420, S::Full1, S::Full1, S::Full1};
const std::vector<Shape> k422ToC3 = {S::Full1, S::Chroma422, S::Chroma422, S::Full3};
const std::vector<Shape> k422ToC4 = {S::Full1, S::Chroma422, S::Chroma422, S::Full4};
const std::vector<Shape> k422ToP3 = {S::Full1, S::Chroma422, S::Chroma422, S::Full1, S::Full1, S::Full1};
const std::vector<Shape> kC2ToC3 = {S::Full2, S::Full3};

// The expression becomes the body of a lambda without captures, so it can use only the parameter
// names b and r besides globals. The expansion ends without a semicolon, which each row supplies.
#define VEK_BENCH(name, shapes, sources, expr)                                                    \
    void BM_##name(benchmark::State& state, const Frame& frame) {                                 \
        run(state, frame, shapes, sources, [](Operands& b, vekiRoiSize r) { return expr; });      \
    }                                                                                             \
    VEKBENCH_FRAMES("BM_" #name, BM_##name)

VEK_BENCH(vekiBGRToYUV420_8u_AC4P3R, kAC4To420, 1, vekiBGRToYUV420_8u_AC4P3R(b.s[0], b.sStep[0], b.d, b.dStep, r));
VEK_BENCH(vekiRGBToYUV420_8u_C3P3R, kC3To420, 1, vekiRGBToYUV420_8u_C3P3R(b.s[0], b.sStep[0], b.d, b.dStep, r));
// This form takes no steps. It can share the list of the stepped form because run() lays out rows
// without gaps.
VEK_BENCH(vekiRGBToYUV420_8u_C3P3, kC3To420, 1, vekiRGBToYUV420_8u_C3P3(b.s[0], b.d, r));
// One source step serves all three planes, since they have the same shape; the destinations need
// the whole dStep array, as luma and chroma rows differ in length.
VEK_BENCH(vekiRGBToYUV420_8u_P3R, kP3To420, 3, vekiRGBToYUV420_8u_P3R(b.s, b.sStep[0], b.d, b.dStep, r));
VEK_BENCH(vekiRGBToYUV420_8u_P3, kP3To420, 3, vekiRGBToYUV420_8u_P3(b.s, b.d, r));
VEK_BENCH(vekiRGBToYUV422_8u_C3C2R, kC3ToC2, 1, vekiRGBToYUV422_8u_C3C2R(b.s[0], b.sStep[0], b.d[0], b.dStep[0], r));
VEK_BENCH(vekiRGBToYUV422_8u_C3P3R, kC3To422, 1, vekiRGBToYUV422_8u_C3P3R(b.s[0], b.sStep[0], b.d, b.dStep, r));
VEK_BENCH(vekiRGBToYUV422_8u_C3P3, kC3To422, 1, vekiRGBToYUV422_8u_C3P3(b.s[0], b.d, r));
VEK_BENCH(vekiRGBToYUV422_8u_P3R, kP3To422, 3, vekiRGBToYUV422_8u_P3R(b.s, b.sStep[0], b.d, b.dStep, r));
VEK_BENCH(vekiRGBToYUV422_8u_P3, kP3To422, 3, vekiRGBToYUV422_8u_P3(b.s, b.d, r));
VEK_BENCH(vekiYUV420ToBGR_8u_P3C3R, k420ToC3, 3, vekiYUV420ToBGR_8u_P3C3R(b.s, b.sStep, b.d[0], b.dStep[0], r));
VEK_BENCH(vekiYUV420ToRGB_8u_P3C3R, k420ToC3, 3, vekiYUV420ToRGB_8u_P3C3R(b.s, b.sStep, b.d[0], b.dStep[0], r));
VEK_BENCH(vekiYUV420ToRGB_8u_P3C3, k420ToC3, 3, vekiYUV420ToRGB_8u_P3C3(b.s, b.d[0], r));
VEK_BENCH(vekiYUV420ToRGB_8u_P3AC4R, k420ToC4, 3, vekiYUV420ToRGB_8u_P3AC4R(b.s, b.sStep, b.d[0], b.dStep[0], r));
// Here the roles are reversed: the sources need a step each, while the three full-size
// destinations share dStep[0].
VEK_BENCH(vekiYUV420ToRGB_8u_P3R, k420ToP3, 3, vekiYUV420ToRGB_8u_P3R(b.s, b.sStep, b.d, b.dStep[0], r));
VEK_BENCH(vekiYUV420ToRGB_8u_P3, k420ToP3, 3, vekiYUV420ToRGB_8u_P3(b.s, b.d, r));
VEK_BENCH(vekiYUV422ToRGB_8u_C2C3R, kC2ToC3, 1, vekiYUV422ToRGB_8u_C2C3R(b.s[0], b.sStep[0], b.d[0], b.dStep[0], r));
VEK_BENCH(vekiYUV422ToRGB_8u_P3R, k422ToP3, 3, vekiYUV422ToRGB_8u_P3R(b.s, b.sStep, b.d, b.dStep[0], r));
VEK_BENCH(vekiYUV422ToRGB_8u_P3, k422ToP3, 3, vekiYUV422ToRGB_8u_P3(b.s, b.d, r));
VEK_BENCH(vekiYUV422ToRGB_8u_P3C3R, k422ToC3, 3, vekiYUV422ToRGB_8u_P3C3R(b.s, b.sStep, b.d[0], b.dStep[0], r));
VEK_BENCH(vekiYUV422ToRGB_8u_P3C3, k422ToC3, 3, vekiYUV422ToRGB_8u_P3C3(b.s, b.d[0], r));
VEK_BENCH(vekiYUV422ToRGB_8u_P3AC4R, k422ToC4, 3, vekiYUV422ToRGB_8u_P3AC4R(b.s, b.sStep, b.d[0], b.dStep[0], r));

// memcpy of the same traffic, in bytes per 2x2 block of pixels: read, written.
void memcpyBlock(benchmark::State& state, const Frame& frame, int inPer4, int outPer4) {
    // Counting per four pixels keeps 4:2:0, at 1.5 bytes per pixel, in whole numbers. For 12 in
    // and 6 out at 1920x1080 this copies from 6220800 bytes and to 3110400, the same split as
    // kC3To420.
    vekbench::memcpyBaseline(state, frame.residency, size_t(frame.pixels()) * inPer4 / 4,
                             size_t(frame.pixels()) * outPer4 / 4, frame.pixels());
}
VEKBENCH_FRAMES("BM_memcpy/12in_6out", memcpyBlock, 12, 6);   // C3 or P3 to 4:2:0
VEKBENCH_FRAMES("BM_memcpy/16in_6out", memcpyBlock, 16, 6);   // AC4 to 4:2:0
VEKBENCH_FRAMES("BM_memcpy/12in_8out", memcpyBlock, 12, 8);   // C3 or P3 to 4:2:2
VEKBENCH_FRAMES("BM_memcpy/6in_12out", memcpyBlock, 6, 12);   // 4:2:0 to C3 or P3
VEKBENCH_FRAMES("BM_memcpy/6in_16out", memcpyBlock, 6, 16);   // 4:2:0 to AC4
VEKBENCH_FRAMES("BM_memcpy/8in_12out", memcpyBlock, 8, 12);   // 4:2:2 to C3 or P3
VEKBENCH_FRAMES("BM_memcpy/8in_16out", memcpyBlock, 8, 16);   // 4:2:2 to AC4

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames: a packed image of `packedType` and a
// planar 4:2:0 image (h * 3/2 rows of w bytes) or packed 4:2:2 (CV_8UC2).
void BM_cvtColor(benchmark::State& state, const Frame& frame, int code, int packedType, int packedBpp, bool toPacked,
                 bool yuy2) {
    cv::setNumThreads(1);
    const int w = frame.width, h = frame.height;
    // A 256x64 frame takes 32768 bytes as packed 4:2:2 and 24576 as planar 4:2:0.
    const size_t packed = size_t(frame.pixels()) * packedBpp, yuv = yuy2 ? size_t(frame.pixels()) * 2 : size_t(frame.pixels()) * 3 / 2;
    FrameRing ring({packed, yuv}, frame.residency);
    std::vector<cv::Mat> a, b;
    for (size_t f = 0; f < ring.frames(); ++f) {
        a.emplace_back(h, w, packedType, ring.plane(f, 0));
        // OpenCV takes planar 4:2:0 as a single-channel image with the chroma below the luma, so
        // 1080 rows of luma become 1620 rows in all. This needs an even height.
        if (yuy2)
            b.emplace_back(h, w, CV_8UC2, ring.plane(f, 1));
        else
            b.emplace_back(h * 3 / 2, w, CV_8UC1, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        // Plane 0 holds the packed image in both directions; only which header is read and which
        // is written changes. The destination header already has the size and type the code
        // produces, so OpenCV writes into the ring.
        if (toPacked)
            cv::cvtColor(b[f], a[f], code);
        else
            cv::cvtColor(a[f], b[f], code);
        benchmark::ClobberMemory();
    }
    // The sum is the same for either direction, since one buffer is read whole and the other
    // written whole.
    vekbench::setThroughput(state, frame.pixels(), int64_t(packed + yuv));
}
// After the code come the packed type and its bytes per pixel, which must agree because the first
// shapes the header and the second sizes the buffer. Then follow the direction and whether the
// other side is YUY2.
VEKBENCH_FRAMES("BM_cvtColor/RGB2YUV_I420", BM_cvtColor, int(cv::COLOR_RGB2YUV_I420), CV_8UC3, 3, false, false);
VEKBENCH_FRAMES("BM_cvtColor/BGRA2YUV_I420", BM_cvtColor, int(cv::COLOR_BGRA2YUV_I420), CV_8UC4, 4, false, false);
VEKBENCH_FRAMES("BM_cvtColor/YUV2BGR_I420", BM_cvtColor, int(cv::COLOR_YUV2BGR_I420), CV_8UC3, 3, true, false);
VEKBENCH_FRAMES("BM_cvtColor/YUV2RGB_I420", BM_cvtColor, int(cv::COLOR_YUV2RGB_I420), CV_8UC3, 3, true, false);
// With the last flag true the source is a two-channel image of 2 bytes per pixel, not the planar
// one.
VEKBENCH_FRAMES("BM_cvtColor/YUV2RGB_YUY2", BM_cvtColor, int(cv::COLOR_YUV2RGB_YUY2), CV_8UC3, 3, true, true);
#endif

#if VEK_HAVE_LIBYUV
// libyuv over the same plane shapes.
#define VEK_LIBYUV(name, shapes, sources, expr)                                                   \
    void BM_libyuv_##name(benchmark::State& state, const Frame& frame) {                          \
        run(state, frame, shapes, sources, [](Operands& b, vekiRoiSize r) { return expr; });      \
    }                                                                                             \
    VEKBENCH_FRAMES("BM_libyuv/" #name, BM_libyuv_##name)

// libyuv takes each plane as a pointer followed by its stride, so the operands are spelled out one
// by one. Its RAW format is three bytes per pixel in R, G, B order, which fits kC3To420.
VEK_LIBYUV(RAWToJ420, kC3To420, 1,
           libyuv::RAWToJ420(b.s[0], b.sStep[0], b.d[0], b.dStep[0], b.d[1], b.dStep[1], b.d[2], b.dStep[2], r.width,
                             r.height));
// The parentheses around the vector are needed: the preprocessor does not treat braces as
// grouping, so the comma in the list would otherwise split the macro argument.
VEK_LIBYUV(ARGBToYUY2, (std::vector<Shape>{S::Full4, S::Full2}), 1,
           libyuv::ARGBToYUY2(b.s[0], b.sStep[0], b.d[0], b.dStep[0], r.width, r.height));
// ARGB takes four bytes per pixel, hence the C4 list, with 1.5 bytes read and 4 written per pixel.
VEK_LIBYUV(J420ToARGB, k420ToC4, 3,
           libyuv::J420ToARGB(b.s[0], b.sStep[0], b.s[1], b.sStep[1], b.s[2], b.sStep[2], b.d[0], b.dStep[0], r.width,
                              r.height));
VEK_LIBYUV(J422ToARGB, k422ToC4, 3,
           libyuv::J422ToARGB(b.s[0], b.sStep[0], b.s[1], b.sStep[1], b.s[2], b.sStep[2], b.d[0], b.dStep[0], r.width,
                              r.height));
VEK_LIBYUV(I422ToRAW, k422ToC3, 3,
           libyuv::I422ToRAW(b.s[0], b.sStep[0], b.s[1], b.sStep[1], b.s[2], b.sStep[2], b.d[0], b.dStep[0], r.width,
                             r.height));
#endif

}  // namespace
