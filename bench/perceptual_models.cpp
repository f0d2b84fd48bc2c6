// RGB and BGR to and from XYZ, HSV, HLS, Lab and LUV, single thread, beside memcpy of
// the same bytes and beside OpenCV's cvtColor where it is installed.  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache
// (from memory); rows NAME/256x64/cache convert one frame over and over.
#include <cstdint>
#include <string>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vekbench::Frame;

// The call shape that every packed row shares: source and its step, destination and its step, then
// the size. Both steps are in bytes, as runPacked computes them, and source and destination have
// the same sample type. A conversion that changes the type or splits into planes does not fit here
// and needs a runner of its own, as runPlanes is.
template <class T>
using PixelFn = vekStatus (*)(const T*, int32_t, T*, int32_t, vekiRoiSize);

// Sources hold values of the nominal range (float 0..1).
template <class T>
void fillSource(vekbench::FrameRing& ring) {
    // Plane 0 is the source in the rings that use this helper. Each sample depends only on its
    // index, so every run converts the same data.
    ring.fill<T>(0, [](size_t i) {
        // Unsigned multiplication wraps modulo 2^32, which scatters neighbouring indices: i = 0
        // gives 0 and i = 1 gives 0x9E3779B1.
        const uint32_t h = uint32_t(i) * 2654435761u;
        // Floats take 16 bits of the hash over 65535, so both 0 and 1 can occur: i = 1 gives
        // 0x3779 = 14201, about 0.217. Integers keep the low bits of h >> 13, so i = 1 gives 187
        // as uint8_t. The test is on size, not on type: a four-byte integer would land in the
        // float branch and come out as 0 or 1.
        if constexpr (sizeof(T) == 4)
            return T((h >> 8) & 0xFFFF) / T(65535);
        else
            return T(h >> 13);
    });
}

// Times one packed conversion. The table row supplies fn and channels, and T has to be the sample
// type fn was written for, because the step and the fill both follow from it.
template <class T>
void runPacked(benchmark::State& state, const Frame& z, PixelFn<T> fn, int channels) {
    // Rows are packed without padding: 1920 pixels of three bytes make a step of 5760, and of four
    // floats 30720.
    const int step = z.width * channels * int(sizeof(T));
    // Widened to size_t before the product, so the frame size is not limited by the range of int.
    const size_t bytes = size_t(step) * size_t(z.height);
    // The order of this list fixes the plane numbers used below: 0 is read, 1 is written.
    vekbench::FrameRing ring({bytes, bytes}, z.residency);
    // Filling happens before the timed loop, so its cost stays out of the result.
    fillSource<T>(ring);
    for (auto _ : state) {
        const size_t f = ring.next();
        T* dst = ring.plane<T>(f, 1);
        fn(ring.plane<T>(f, 0), step, dst, step, {z.width, z.height});
        // Lets the pointer escape, so that the ClobberMemory after it counts as a use of the
        // written pixels and the stores cannot be dropped.
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    // Traffic is bytes read plus bytes written, which are equal here because the pixel size does
    // not change.
    vekbench::setThroughput(state, z.pixels(), int64_t(2) * int64_t(bytes));
}

// Packed BGR to three planes and back: the four planes of the ring are the
// packed frame and its three planes, in the order the call reads them.
template <bool ToPlanes>
void runPlanes(benchmark::State& state, const Frame& z) {
    const size_t px = size_t(z.pixels());
    // A conditional expression cannot choose between two bare braced lists, hence the spelled-out
    // vectors. The packed frame is plane 0 when splitting and plane 3 when joining.
    vekbench::FrameRing ring(ToPlanes ? std::vector<size_t>{px * 3, px, px, px} : std::vector<size_t>{px, px, px, px * 3},
                             z.residency);
    // Index of the first of the three separate planes: 1 to 3 when writing them, 0 to 2 when
    // reading them.
    const size_t first = ToPlanes ? 1 : 0;
    for (auto _ : state) {
        const size_t f = ring.next();
        uint8_t* planes[3] = {ring.plane(f, first), ring.plane(f, first + 1), ring.plane(f, first + 2)};
        // Decided at compile time, so each instantiation holds just one of the two calls.
        if constexpr (ToPlanes) {
            vekiBGRToHLS_8u_C3P3R(ring.plane(f, 0), z.width * 3, planes, z.width, {z.width, z.height});
        } else {
            const uint8_t* s[3] = {planes[0], planes[1], planes[2]};
            vekiHLSToBGR_8u_P3C3R(s, z.width, ring.plane(f, 3), z.width * 3, {z.width, z.height});
        }
        benchmark::ClobberMemory();
    }
    // Three bytes a pixel are read and three written in either direction, hence 6.
    vekbench::setThroughput(state, z.pixels(), int64_t(px) * 6);
}

// One table entry, normally built by VEK_ROW, from which registerRows makes a benchmark.
template <class T>
struct Row {
    const char* name;
    PixelFn<T> fn;
    // Samples per pixel in memory, so 4 for the AC4R rows. It must match the layout fn expects,
    // since runPacked sizes the steps and the ring from it.
    int channels;
};
// The rows of one sample type, each group after the memcpy of its pixel size.
template <class T, size_t N>
bool registerRows(const Row<T> (&rows)[N]) {
    // The arguments after runPacked<T> are those it takes after the state and the frame, in the
    // same order.
    for (const Row<T>& r : rows) vekbench::registerFrames(std::string("BM_") + r.name, runPacked<T>, r.fn, r.channels);
    return true;
}
// The byte count is passed twice, for the read and the written side, as these conversions keep the
// pixel size. memcpyRow(3) registers BM_Memcpy_3B.
void memcpyRow(int bytes) { vekbench::registerFrames("BM_Memcpy_" + std::to_string(bytes) + "B", vekbench::memcpyFrame, bytes, bytes); }

// Builds the label and the function from one token, so they cannot drift apart: RGBToXYZ_8u_C3R
// becomes that string and vekiRGBToXYZ_8u_C3R.
#define VEK_ROW(name, ch) {#name, veki##name, ch}

// Initialising this constant runs the lambda, which is what registers the rows; nothing reads the
// value, hence maybe_unused. The order of the calls inside is the order of registration.
[[maybe_unused]] const bool kRegistered = [] {
    memcpyRow(3);
    // The sample type is written out because it cannot be deduced from a nested braced list; the
    // row count can.
    registerRows<uint8_t>({
        VEK_ROW(RGBToXYZ_8u_C3R, 3),
        VEK_ROW(XYZToRGB_8u_C3R, 3),
        VEK_ROW(RGBToHSV_8u_C3R, 3),
        VEK_ROW(HSVToRGB_8u_C3R, 3),
        VEK_ROW(RGBToHLS_8u_C3R, 3),
        VEK_ROW(HLSToRGB_8u_C3R, 3),
        VEK_ROW(RGBToLab_8u_C3R, 3),
        VEK_ROW(LabToRGB_8u_C3R, 3),
        VEK_ROW(RGBToLUV_8u_C3R, 3),
        VEK_ROW(LUVToRGB_8u_C3R, 3),
    });
    // These move three bytes a pixel each way as well, so they belong to the 3-byte group.
    vekbench::registerFrames("BM_BGRToHLS_8u_C3P3R", runPlanes<true>);
    vekbench::registerFrames("BM_HLSToBGR_8u_P3C3R", runPlanes<false>);
    memcpyRow(4);
    registerRows<uint8_t>({
        VEK_ROW(RGBToXYZ_8u_AC4R, 4),
        VEK_ROW(RGBToHSV_8u_AC4R, 4),
        VEK_ROW(RGBToHLS_8u_AC4R, 4),
        VEK_ROW(HLSToRGB_8u_AC4R, 4),
        VEK_ROW(XYZToRGB_8u_AC4R, 4),
        VEK_ROW(HSVToRGB_8u_AC4R, 4),
        VEK_ROW(RGBToLUV_8u_AC4R, 4),
        VEK_ROW(LUVToRGB_8u_AC4R, 4),
        VEK_ROW(BGRToHLS_8u_AC4R, 4),
    });
    // Three 16-bit samples make 6 bytes; the baseline serves both the unsigned and the signed rows
    // below.
    memcpyRow(6);
    registerRows<uint16_t>({
        VEK_ROW(RGBToXYZ_16u_C3R, 3),
        VEK_ROW(XYZToRGB_16u_C3R, 3),
        VEK_ROW(RGBToHSV_16u_C3R, 3),
        VEK_ROW(HSVToRGB_16u_C3R, 3),
        VEK_ROW(RGBToHLS_16u_C3R, 3),
        VEK_ROW(HLSToRGB_16u_C3R, 3),
        VEK_ROW(RGBToLUV_16u_C3R, 3),
        VEK_ROW(LUVToRGB_16u_C3R, 3),
    });
    registerRows<int16_t>({
        VEK_ROW(RGBToXYZ_16s_C3R, 3),
        VEK_ROW(XYZToRGB_16s_C3R, 3),
        VEK_ROW(RGBToHLS_16s_C3R, 3),
        VEK_ROW(HLSToRGB_16s_C3R, 3),
        VEK_ROW(RGBToLUV_16s_C3R, 3),
        VEK_ROW(LUVToRGB_16s_C3R, 3),
    });
    memcpyRow(8);
    registerRows<uint16_t>({
        VEK_ROW(RGBToXYZ_16u_AC4R, 4),
        VEK_ROW(RGBToHSV_16u_AC4R, 4),
        VEK_ROW(HSVToRGB_16u_AC4R, 4),
        VEK_ROW(RGBToHLS_16u_AC4R, 4),
        VEK_ROW(LUVToRGB_16u_AC4R, 4),
    });
    // Three floats a pixel, 12 bytes.
    memcpyRow(12);
    registerRows<float>({
        VEK_ROW(RGBToXYZ_32f_C3R, 3),
        VEK_ROW(XYZToRGB_32f_C3R, 3),
        VEK_ROW(RGBToHLS_32f_C3R, 3),
        VEK_ROW(HLSToRGB_32f_C3R, 3),
        VEK_ROW(RGBToLab_32f_C3R, 3),
        VEK_ROW(LabToRGB_32f_C3R, 3),
        VEK_ROW(RGBToLUV_32f_C3R, 3),
        VEK_ROW(LUVToRGB_32f_C3R, 3),
        VEK_ROW(BGRToLab_32f_C3R, 3),
        VEK_ROW(LabToBGR_32f_C3R, 3),
        VEK_ROW(LUVToBGR_32f_C3R, 3),
    });
    memcpyRow(16);
    registerRows<float>({
        VEK_ROW(RGBToXYZ_32f_AC4R, 4),
        VEK_ROW(XYZToRGB_32f_AC4R, 4),
        VEK_ROW(RGBToHLS_32f_AC4R, 4),
        VEK_ROW(HLSToRGB_32f_AC4R, 4),
        VEK_ROW(RGBToLUV_32f_AC4R, 4),
        VEK_ROW(LUVToRGB_32f_AC4R, 4),
    });
    return true;
}();
#undef VEK_ROW

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames, so the peer reads and writes the
// same memory in the same order.
void BM_cvtColor(benchmark::State& state, const Frame& frame, int code, int depth) {
    // Keeps the peer on one thread like the library rows. The setting is global to OpenCV, not
    // tied to this benchmark.
    cv::setNumThreads(1);
    // Any depth other than CV_8U and CV_16U counts as four bytes, which holds for the CV_32F rows;
    // a row of another depth needs its own case here.
    const int bytesPerSample = depth == CV_8U ? 1 : depth == CV_16U ? 2 : 4;
    const size_t bytes = size_t(frame.pixels()) * 3 * bytesPerSample;
    vekbench::FrameRing ring({bytes, bytes}, frame.residency);
    // Any bit pattern is a valid integer sample, but arbitrary bytes read as float could be NaN or
    // huge.
    if (depth == CV_32F) fillSource<float>(ring);
    // The headers do not own the pixels. The ring is declared first and so outlives them, and
    // building them here keeps that cost out of the loop.
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(frame.height, frame.width, CV_MAKETYPE(depth, 3), ring.plane(f, 0));
        dst.emplace_back(frame.height, frame.width, CV_MAKETYPE(depth, 3), ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        // The destination header already has the size and type of the result, so cvtColor writes
        // into the ring. With a mismatch it would allocate a buffer of its own and leave the
        // ring's frame untouched.
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, frame.pixels(), int64_t(2) * int64_t(bytes));
}
VEKBENCH_FRAMES("BM_cvtColor/RGB2XYZ_8u", BM_cvtColor, int(cv::COLOR_RGB2XYZ), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/XYZ2RGB_8u", BM_cvtColor, int(cv::COLOR_XYZ2RGB), CV_8U);
// The FULL codes spread the 8-bit hue over the whole byte; the plain ones store half the degrees,
// below 180.
VEKBENCH_FRAMES("BM_cvtColor/RGB2HSV_FULL_8u", BM_cvtColor, int(cv::COLOR_RGB2HSV_FULL), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/HSV2RGB_FULL_8u", BM_cvtColor, int(cv::COLOR_HSV2RGB_FULL), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/RGB2HLS_FULL_8u", BM_cvtColor, int(cv::COLOR_RGB2HLS_FULL), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/BGR2HLS_FULL_8u", BM_cvtColor, int(cv::COLOR_BGR2HLS_FULL), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/HLS2RGB_FULL_8u", BM_cvtColor, int(cv::COLOR_HLS2RGB_FULL), CV_8U);
// The LRGB codes take the input as linear light and skip the sRGB curve.
VEKBENCH_FRAMES("BM_cvtColor/LRGB2Lab_8u", BM_cvtColor, int(cv::COLOR_LRGB2Lab), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/Lab2LRGB_8u", BM_cvtColor, int(cv::COLOR_Lab2LRGB), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/LRGB2Luv_8u", BM_cvtColor, int(cv::COLOR_LRGB2Luv), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/Luv2LRGB_8u", BM_cvtColor, int(cv::COLOR_Luv2LRGB), CV_8U);
// Without the L the sRGB curve is applied as well, so these two rows do more work than their LRGB
// counterparts.
VEKBENCH_FRAMES("BM_cvtColor/RGB2Lab_8u", BM_cvtColor, int(cv::COLOR_RGB2Lab), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/RGB2Luv_8u", BM_cvtColor, int(cv::COLOR_RGB2Luv), CV_8U);
VEKBENCH_FRAMES("BM_cvtColor/LRGB2Lab_32f", BM_cvtColor, int(cv::COLOR_LRGB2Lab), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/Lab2LRGB_32f", BM_cvtColor, int(cv::COLOR_Lab2LRGB), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/LRGB2Luv_32f", BM_cvtColor, int(cv::COLOR_LRGB2Luv), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/Luv2LRGB_32f", BM_cvtColor, int(cv::COLOR_Luv2LRGB), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/RGB2XYZ_16u", BM_cvtColor, int(cv::COLOR_RGB2XYZ), CV_16U);
VEKBENCH_FRAMES("BM_cvtColor/XYZ2RGB_16u", BM_cvtColor, int(cv::COLOR_XYZ2RGB), CV_16U);
VEKBENCH_FRAMES("BM_cvtColor/RGB2XYZ_32f", BM_cvtColor, int(cv::COLOR_RGB2XYZ), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/XYZ2RGB_32f", BM_cvtColor, int(cv::COLOR_XYZ2RGB), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/RGB2HLS_32f", BM_cvtColor, int(cv::COLOR_RGB2HLS), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/HLS2RGB_32f", BM_cvtColor, int(cv::COLOR_HLS2RGB), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/RGB2HSV_32f", BM_cvtColor, int(cv::COLOR_RGB2HSV), CV_32F);
VEKBENCH_FRAMES("BM_cvtColor/HSV2RGB_32f", BM_cvtColor, int(cv::COLOR_HSV2RGB), CV_32F);
#endif

}  // namespace
