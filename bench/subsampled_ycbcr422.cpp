// Throughput of the 4:2:2 encoders and decoders, single thread, beside
// memcpy of the same bytes and OpenCV's cvtColor where it has the
// conversion.  Rows NAME/1920x1080/mem cycle through a ring of frames larger
// than the cache; rows NAME/256x64/cache convert one frame over and over.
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

// The frame's pixel count is widened to size_t first and multiplied before it is divided, so a
// half-width plane comes out whole: a 256x64 frame has 16384 pixels, and num 1 with den 2 gives
// 8192 bytes.
size_t bytes(const Frame& f, int num, int den = 1) { return size_t(f.pixels()) * num / den; }

using Packed = vekStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize);
using PackedA = vekStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize, uint8_t);

// Packed source to packed destination (bytes per pixel sb, db).
template <class Call>
void packed(benchmark::State& state, const Frame& z, int sb, int db, Call fn) {
    // Plane 0 is the source and plane 1 the destination. Each is exactly width * height * bytes
    // per pixel, which is why the steps passed to fn below are the bare row sizes with no padding.
    FrameRing ring({bytes(z, sb), bytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.plane(f, 0), z.width * sb, ring.plane(f, 1), z.width * db, vekiRoiSize{z.width, z.height});
        // Makes the compiler assume that memory has been read and changed, so the pixels just
        // stored count as used and the conversion cannot be dropped or moved out of the loop.
        benchmark::ClobberMemory();
    }
    // Traffic counts bytes read plus bytes written: a 3 to 2 conversion moves 5 bytes per pixel,
    // or 10368000 for a 1920x1080 frame.
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (sb + db));
}
// The function under test is a template argument and has to fit the Packed signature. The byte
// counts sb and db are not deduced from it, so each row must pass the pair that matches the
// function's pixel layouts, since they set both the plane sizes and the steps.
template <Packed F>
void bmPacked(benchmark::State& s, const Frame& z, int sb, int db) {
    packed(s, z, sb, db, F);
}
template <PackedA F>
void bmPackedA(benchmark::State& s, const Frame& z, int sb, int db) {
    // Appends 255 as the sixth argument, so that functions with a trailing uint8_t parameter can
    // go through packed(), which passes five.
    packed(s, z, sb, db, [](auto... a) { return F(a..., 255); });
}

// Packed to planar 4:2:2 (luma plane and two half-width chroma planes).
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], vekiRoiSize)>
void bmToPlanar422(benchmark::State& state, const Frame& z, int sb) {
    // Plane 0 is the packed source, plane 1 the luma, planes 2 and 3 the chroma at half a byte per
    // pixel each.
    FrameRing ring({bytes(z, sb), bytes(z, 1), bytes(z, 1, 2), bytes(z, 1, 2)}, z.residency);
    // For 1920 pixels the steps are 1920, 960 and 960. The width has to be even, or width / 2
    // times the height would no longer match the plane size computed from the pixel count.
    const int32_t steps[3] = {z.width, z.width / 2, z.width / 2};
    for (auto _ : state) {
        const size_t f = ring.next();
        // planeArray starts at plane 1, just past the source. Its data() pointer is used inside
        // the same full expression, so even a temporary array lives until F returns.
        F(ring.plane(f, 0), z.width * sb, ring.planeArray<uint8_t, 3>(f, 1).data(), steps, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    // The 2 is the planar side: 1 byte of luma plus two halves of chroma per pixel.
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (sb + 2));
}

// RGB planes to packed 4:2:2.
template <vekStatus (*G)(const uint8_t* const[3], int32_t, uint8_t*, int32_t, vekiRoiSize)>
void bmFromPlanes(benchmark::State& state, const Frame& z) {
    // Planes 0 to 2 are the sources and plane 3 the packed destination. The sources are equal in
    // size, so the one step z.width serves all three.
    FrameRing ring({bytes(z, 1), bytes(z, 1), bytes(z, 1), bytes(z, 2)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        G(ring.planeArray<const uint8_t, 3>(f, 0).data(), z.width, ring.plane(f, 3), z.width * 2, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    // Three bytes read and two written per pixel.
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 5);
}

// Planar 4:2:2 to packed three-byte pixels.
template <vekStatus (*F)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, vekiRoiSize)>
void bmFromPlanar422(benchmark::State& state, const Frame& z) {
    // The three planes that are read come first here, so the destination is plane 3, with 3 bytes
    // per pixel.
    FrameRing ring({bytes(z, 1), bytes(z, 1, 2), bytes(z, 1, 2), bytes(z, 3)}, z.residency);
    const int32_t steps[3] = {z.width, z.width / 2, z.width / 2};
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.planeArray<const uint8_t, 3>(f, 0).data(), steps, ring.plane(f, 3), z.width * 3, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 5);
}

// Packed 4:2:2 to three RGB planes.
template <vekStatus (*F)(const uint8_t*, int32_t, uint8_t* const[3], int32_t, vekiRoiSize)>
void bmToPlanes(benchmark::State& state, const Frame& z) {
    // The packed source is plane 0; the destinations are planes 1 to 3, which share a single step
    // as in bmFromPlanes.
    FrameRing ring({bytes(z, 2), bytes(z, 1), bytes(z, 1), bytes(z, 1)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.plane(f, 0), z.width * 2, ring.planeArray<uint8_t, 3>(f, 1).data(), z.width, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 5);
}

// Wraps the body in a function whose parameters are called s and z, so the body must use those
// names, and registers it under its own name. The variadic parameter lets a body with bare commas
// through. The expansion brings its own semicolon, so the rows have none.
#define ROW(name, ...) \
    void name(benchmark::State& s, const Frame& z) { __VA_ARGS__; } \
    VEKBENCH_FRAMES(#name, name);

// The bandwidth bounds.
ROW(BM_Memcpy_3to2, vekbench::memcpyFrame(s, z, 3, 2))
ROW(BM_Memcpy_4to2, vekbench::memcpyFrame(s, z, 4, 2))
ROW(BM_Memcpy_2to3, vekbench::memcpyFrame(s, z, 2, 3))
ROW(BM_Memcpy_2to4, vekbench::memcpyFrame(s, z, 2, 4))
ROW(BM_Memcpy_2to1, vekbench::memcpyFrame(s, z, 2, 1))

// Encoders.
ROW(BM_RGBToYCbCr422_C3C2R, bmPacked<vekiRGBToYCbCr422_8u_C3C2R>(s, z, 3, 2))
ROW(BM_BGRToYCbCr422_AC4C2R, bmPacked<vekiBGRToYCbCr422_8u_AC4C2R>(s, z, 4, 2))
ROW(BM_RGBToYCrCb422_C3C2R, bmPacked<vekiRGBToYCrCb422_8u_C3C2R>(s, z, 3, 2))
ROW(BM_BGRToYCbCr422_C3P3R, bmToPlanar422<vekiBGRToYCbCr422_8u_C3P3R>(s, z, 3))
ROW(BM_BGRToYCbCr422_AC4P3R, bmToPlanar422<vekiBGRToYCbCr422_8u_AC4P3R>(s, z, 4))
ROW(BM_RGBToYCbCr422_P3C2R, bmFromPlanes<vekiRGBToYCbCr422_8u_P3C2R>(s, z))
ROW(BM_BGRToCbYCr422_709HDTV_C3C2R, bmPacked<vekiBGRToCbYCr422_709HDTV_8u_C3C2R>(s, z, 3, 2))
ROW(BM_BGRToCbYCr422_709HDTV_AC4C2R, bmPacked<vekiBGRToCbYCr422_709HDTV_8u_AC4C2R>(s, z, 4, 2))
ROW(BM_BGRToCbYCr422_AC4C2R, bmPacked<vekiBGRToCbYCr422_8u_AC4C2R>(s, z, 4, 2))
ROW(BM_RGBToCbYCr422_C3C2R, bmPacked<vekiRGBToCbYCr422_8u_C3C2R>(s, z, 3, 2))
ROW(BM_RGBToCbYCr422Gamma_C3C2R, bmPacked<vekiRGBToCbYCr422Gamma_8u_C3C2R>(s, z, 3, 2))

// Decoders.
ROW(BM_YCbCr422ToBGR_C2C3R, bmPacked<vekiYCbCr422ToBGR_8u_C2C3R>(s, z, 2, 3))
ROW(BM_YCbCr422ToBGR_C2C4R, bmPackedA<vekiYCbCr422ToBGR_8u_C2C4R>(s, z, 2, 4))
ROW(BM_CbYCr422ToRGB_C2C3R, bmPacked<vekiCbYCr422ToRGB_8u_C2C3R>(s, z, 2, 3))
ROW(BM_CbYCr422ToBGR_C2C4R, bmPackedA<vekiCbYCr422ToBGR_8u_C2C4R>(s, z, 2, 4))
ROW(BM_CbYCr422ToBGR_709HDTV_C2C3R, bmPacked<vekiCbYCr422ToBGR_709HDTV_8u_C2C3R>(s, z, 2, 3))
ROW(BM_YCrCb422ToBGR_C2C3R, bmPacked<vekiYCrCb422ToBGR_8u_C2C3R>(s, z, 2, 3))
ROW(BM_YCbCr422ToGray_C2C1R, bmPacked<vekiYCbCr422ToGray_8u_C2C1R>(s, z, 2, 1))
ROW(BM_YCbCr422ToBGR_P3C3R, bmFromPlanar422<vekiYCbCr422ToBGR_8u_P3C3R>(s, z))
ROW(BM_YCbCr422ToRGB_C2P3R, bmToPlanes<vekiYCbCr422ToRGB_8u_C2P3R>(s, z))

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames, so the peer reads and writes the
// same memory in the same order.
void openCv(benchmark::State& state, const Frame& z, int code, int sb, int db) {
    // Holds OpenCV to one thread, as its parallel loops would otherwise make the figures
    // incomparable with the single-threaded rows.
    cv::setNumThreads(1);
    FrameRing ring({bytes(z, sb), bytes(z, db)}, z.residency);
    // These headers only point at the ring's memory and do not own it. They are built before the
    // timed loop, and being declared after the ring they are destroyed before it.
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(z.height, z.width, CV_8UC(sb), ring.plane(f, 0));
        dst.emplace_back(z.height, z.width, CV_8UC(db), ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        // cvtColor calls create() on its destination, which keeps the buffer only if size and type
        // already match. With a db that disagrees with the code, OpenCV would allocate a new image
        // and stop writing to the ring.
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * (sb + db));
}
// The last number must be the channel count the code produces: 3 for BGR or RGB, 4 for BGRA, 1 for
// GRAY. The source is the two-channel packed image in each of these rows.
ROW(BM_OpenCV_YUV2BGR_YUY2, openCv(s, z, cv::COLOR_YUV2BGR_YUY2, 2, 3))
ROW(BM_OpenCV_YUV2BGRA_YUY2, openCv(s, z, cv::COLOR_YUV2BGRA_YUY2, 2, 4))
ROW(BM_OpenCV_YUV2RGB_UYVY, openCv(s, z, cv::COLOR_YUV2RGB_UYVY, 2, 3))
ROW(BM_OpenCV_YUV2BGRA_UYVY, openCv(s, z, cv::COLOR_YUV2BGRA_UYVY, 2, 4))
ROW(BM_OpenCV_YUV2BGR_YVYU, openCv(s, z, cv::COLOR_YUV2BGR_YVYU, 2, 3))
ROW(BM_OpenCV_YUV2GRAY_YUY2, openCv(s, z, cv::COLOR_YUV2GRAY_YUY2, 2, 1))
#endif

}  // namespace
