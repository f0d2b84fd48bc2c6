// Throughput of the 4:2:0 and 4:1:1 encoders and decoders, single thread,
// beside memcpy of the same bytes, OpenCV's cvtColor and libyuv where they
// have the conversion (libyuv's ARGB is B, G, R, A in memory; I420 is YCbCr three planes, YV12 YCrCb three planes, NV12
// YCbCr two planes, NV21 YCrCb two planes).  Rows NAME/1920x1080/mem cycle
// through a ring of frames larger than the cache; rows NAME/256x64/cache
// convert one frame over and over.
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

// Bytes of a plane holding num/den bytes a pixel. It multiplies before dividing, so bytes(z, 3, 2)
// is exact for an even pixel count: 3110400 at 1920x1080. An uneven division would round down.
size_t bytes(const Frame& f, int num, int den = 1) { return size_t(f.pixels()) * num / den; }

using EncP3 = vekStatus (*)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], vekiRoiSize);
using EncP2 = vekStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize);
using DecP3 = vekStatus (*)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, vekiRoiSize);
using DecP3A = vekStatus (*)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, vekiRoiSize, uint8_t);
using DecP2 = vekStatus (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize);
using DecP2A = vekStatus (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize, uint8_t);

// Chroma planes: 4:2:0 quarter size (cdiv 4, cw w/2), 4:1:1 quarter width.
struct Chroma {
    // den divides the luma plane's byte count and widthDiv its width; the height shrinks by den /
    // widthDiv. The two must agree, or the step would not match the plane.
    int den, widthDiv;
};
// At 1920x1080 either layout has 518400 bytes per chroma plane: 960x540 for k420, 480x1080 for
// k411.
constexpr Chroma k420{4, 2}, k411{4, 4};

// The conversion is a template argument, so every row gets its own instantiation with the function
// known at compile time. sb is the source's bytes per pixel and must match F's layout.
template <EncP3 F>
void bmEncP3(benchmark::State& state, const Frame& z, int sb, Chroma c) {
    // Plane 0 is the packed source, 1 is luma, 2 and 3 are the chroma planes.
    FrameRing ring({bytes(z, sb), bytes(z, 1), bytes(z, 1, c.den), bytes(z, 1, c.den)}, z.residency);
    // No padding: each step equals the width of its plane, 1920, 960 and 960 for k420.
    const int32_t steps[3] = {z.width, z.width / c.widthDiv, z.width / c.widthDiv};
    for (auto _ : state) {
        const size_t f = ring.next();
        // The three destination pointers are consecutive ring planes starting at 1. They are
        // fetched anew on each pass, since the frame changes.
        F(ring.plane(f, 0), z.width * sb, ring.planeArray<uint8_t, 3>(f, 1).data(), steps, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    // For three source bytes this is 4.5 bytes a pixel with either layout: 3 read and 1.5 written.
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, sb) + bytes(z, 1) + 2 * bytes(z, 1, c.den)));
}

template <EncP2 F>
void bmEncP2(benchmark::State& state, const Frame& z, int sb) {
    // The two chroma channels share one plane of half the luma size.
    FrameRing ring({bytes(z, sb), bytes(z, 1), bytes(z, 1, 2)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // The pair plane has half as many pairs as luma has pixels, two bytes each, so its step is
        // the full width.
        F(ring.plane(f, 0), z.width * sb, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width, {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, sb) + bytes(z, 3, 2)));
}

// The loop shared by the decoders with and without a trailing byte argument. fn is called with
// five arguments, and the wrappers below adapt it to the real signature.
template <class Call>
void decP3(benchmark::State& state, const Frame& z, int db, Chroma c, Call fn) {
    // Mirrors the encoder's order: the three sources come first and the packed destination is
    // plane 3.
    FrameRing ring({bytes(z, 1), bytes(z, 1, c.den), bytes(z, 1, c.den), bytes(z, db)}, z.residency);
    const int32_t steps[3] = {z.width, z.width / c.widthDiv, z.width / c.widthDiv};
    for (auto _ : state) {
        const size_t f = ring.next();
        // The size is spelled as vekiRoiSize because a bare braced list could not be deduced by
        // the generic lambda that bmDecP3A passes.
        fn(ring.planeArray<const uint8_t, 3>(f, 0).data(), steps, ring.plane(f, 3), z.width * db,
           vekiRoiSize{z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 1) + 2 * bytes(z, 1, c.den) + bytes(z, db)));
}
template <DecP3 F>
void bmDecP3(benchmark::State& s, const Frame& z, int db, Chroma c) {
    decP3(s, z, db, c, F);
}
template <DecP3A F>
void bmDecP3A(benchmark::State& s, const Frame& z, int db, Chroma c) {
    // Forwards the five arguments and appends 255 as the trailing uint8_t. F is a template
    // parameter, so the lambda needs no capture.
    decP3(s, z, db, c, [](auto... a) { return F(a..., 255); });
}

// The two-plane counterpart of decP3. No Chroma argument is needed, because the layout is fixed to
// a half-size pair plane.
template <class Call>
void decP2(benchmark::State& state, const Frame& z, int db, Call fn) {
    FrameRing ring({bytes(z, 1), bytes(z, 1, 2), bytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // Luma and pair plane both use the full width as their step; only the packed destination
        // scales it by db.
        fn(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width * db,
           vekiRoiSize{z.width, z.height});
        benchmark::ClobberMemory();
    }
    // 1.5 bytes a pixel read, db bytes written.
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 3, 2) + bytes(z, db)));
}
template <DecP2 F>
void bmDecP2(benchmark::State& s, const Frame& z, int db) {
    decP2(s, z, db, F);
}
template <DecP2A F>
void bmDecP2A(benchmark::State& s, const Frame& z, int db) {
    // Same adapter as in bmDecP3A, here for the seven arguments of the two-plane call.
    decP2(s, z, db, [](auto... a) { return F(a..., 255); });
}

// The bandwidth bound of a conversion reading `in` and writing `out` bytes
// per two pixels.
void memcpyHalves(benchmark::State& s, const Frame& z, int in2, int out2) {
    // Counting per two pixels keeps 1.5 bytes a whole number: in2 = 6 and out2 = 3 read 6220800
    // and write 3110400 bytes at 1920x1080.
    vekbench::memcpyBaseline(s, z.residency, bytes(z, in2, 2), bytes(z, out2, 2), z.pixels());
}

// Defines a function and registers it under its own name, so a name can be used just once in this
// namespace. The body is variadic because template and call arguments contain commas. The macro
// supplies the final semicolon itself.
#define ROW(name, ...)                                              \
    void name(benchmark::State& s, const Frame& z) { __VA_ARGS__; } \
    VEKBENCH_FRAMES(#name, name);

// 3 or 4 bytes a pixel against 1.5 bytes a pixel.
ROW(BM_Memcpy_C3to420, memcpyHalves(s, z, 6, 3))
ROW(BM_Memcpy_C4to420, memcpyHalves(s, z, 8, 3))
ROW(BM_Memcpy_420toC3, memcpyHalves(s, z, 3, 6))
ROW(BM_Memcpy_420toC4, memcpyHalves(s, z, 3, 8))

ROW(BM_BGRToYCbCr420_C3P3R, bmEncP3<vekiBGRToYCbCr420_8u_C3P3R>(s, z, 3, k420))
ROW(BM_BGRToYCbCr420_AC4P3R, bmEncP3<vekiBGRToYCbCr420_8u_AC4P3R>(s, z, 4, k420))
ROW(BM_BGRToYCrCb420_C3P3R, bmEncP3<vekiBGRToYCrCb420_8u_C3P3R>(s, z, 3, k420))
ROW(BM_RGBToYCbCr420_C3P3R, bmEncP3<vekiRGBToYCbCr420_8u_C3P3R>(s, z, 3, k420))
ROW(BM_BGRToYCbCr420_C3P2R, bmEncP2<vekiBGRToYCbCr420_8u_C3P2R>(s, z, 3))
ROW(BM_BGRToYCbCr420_AC4P2R, bmEncP2<vekiBGRToYCbCr420_8u_AC4P2R>(s, z, 4))
ROW(BM_BGRToYCbCr411_C3P3R, bmEncP3<vekiBGRToYCbCr411_8u_C3P3R>(s, z, 3, k411))
ROW(BM_BGRToYCbCr420_709CSC_C3P3R, bmEncP3<vekiBGRToYCbCr420_709CSC_8u_C3P3R>(s, z, 3, k420))
ROW(BM_BGRToYCbCr420_709HDTV_AC4P3R, bmEncP3<vekiBGRToYCbCr420_709HDTV_8u_AC4P3R>(s, z, 4, k420))
ROW(BM_BGRToYCbCr420_709CSC_AC4P2R, bmEncP2<vekiBGRToYCbCr420_709CSC_8u_AC4P2R>(s, z, 4))

ROW(BM_YCbCr420ToBGR_P3C3R, bmDecP3<vekiYCbCr420ToBGR_8u_P3C3R>(s, z, 3, k420))
ROW(BM_YCbCr420ToBGR_P3C4R, bmDecP3A<vekiYCbCr420ToBGR_8u_P3C4R>(s, z, 4, k420))
ROW(BM_YCrCb420ToRGB_P3C4R, bmDecP3A<vekiYCrCb420ToRGB_8u_P3C4R>(s, z, 4, k420))
ROW(BM_YCbCr420ToBGR_709CSC_P3C3R, bmDecP3<vekiYCbCr420ToBGR_709CSC_8u_P3C3R>(s, z, 3, k420))
ROW(BM_YCrCb420ToBGR_Filter_P3C4R, bmDecP3A<vekiYCrCb420ToBGR_Filter_8u_P3C4R>(s, z, 4, k420))
ROW(BM_YCbCr411ToBGR_P3C3R, bmDecP3<vekiYCbCr411ToBGR_8u_P3C3R>(s, z, 3, k411))
ROW(BM_YCbCr420ToBGR_P2C3R, bmDecP2<vekiYCbCr420ToBGR_8u_P2C3R>(s, z, 3))
ROW(BM_YCrCb420ToBGR_P2C3R, bmDecP2<vekiYCrCb420ToBGR_8u_P2C3R>(s, z, 3))
ROW(BM_YCbCr420ToRGB_P2C4R, bmDecP2A<vekiYCbCr420ToRGB_8u_P2C4R>(s, z, 4))
ROW(BM_YCbCr420ToBGR_P2C4R, bmDecP2A<vekiYCbCr420ToBGR_8u_P2C4R>(s, z, 4))

#if VEK_HAVE_OPENCV
// cv::Mat headers over the ring's frames: a planar 4:2:0 frame is one Mat of
// 3h/2 rows (luma, then the two chroma planes, or the pair plane).
void openCvTo420(benchmark::State& state, const Frame& z, int code, int sb) {
    cv::setNumThreads(1);
    // The whole 4:2:0 frame is one ring plane, because cvtColor takes it as one Mat and needs the
    // chroma directly behind the luma.
    FrameRing ring({bytes(z, sb), bytes(z, 3, 2)}, z.residency);
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(z.height, z.width, CV_8UC(sb), ring.plane(f, 0));
        // 1080 lines become 1620 rows of 1920 bytes, exactly the 3110400 bytes reserved above. The
        // height has to be even for this to hold.
        dst.emplace_back(z.height * 3 / 2, z.width, CV_8UC1, ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        // dst[f] already has the result's size and type, so the output lands in the ring and no
        // allocation is timed.
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, sb) + bytes(z, 3, 2)));
}
// The reverse direction: the single-channel Mat of 3h/2 rows is now the source, and db gives the
// channels of the packed result.
void openCvFrom420(benchmark::State& state, const Frame& z, int code, int db) {
    cv::setNumThreads(1);
    FrameRing ring({bytes(z, 3, 2), bytes(z, db)}, z.residency);
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(z.height * 3 / 2, z.width, CV_8UC1, ring.plane(f, 0));
        // The channel count has to be the one the code produces; otherwise cvtColor would replace
        // the header's memory with a buffer of its own.
        dst.emplace_back(z.height, z.width, CV_8UC(db), ring.plane(f, 1));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        cv::cvtColor(src[f], dst[f], code);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 3, 2) + bytes(z, db)));
}
// The last argument is the packed side's channel count and must fit the code: 3 for BGR, 4 for
// BGRA or RGBA. The planar and the paired layouts share the same two functions, as their total
// size is equal.
ROW(BM_OpenCV_BGR2YUV_I420, openCvTo420(s, z, cv::COLOR_BGR2YUV_I420, 3))
ROW(BM_OpenCV_BGRA2YUV_I420, openCvTo420(s, z, cv::COLOR_BGRA2YUV_I420, 4))
ROW(BM_OpenCV_BGR2YUV_YV12, openCvTo420(s, z, cv::COLOR_BGR2YUV_YV12, 3))
ROW(BM_OpenCV_YUV2BGR_I420, openCvFrom420(s, z, cv::COLOR_YUV2BGR_I420, 3))
ROW(BM_OpenCV_YUV2RGBA_YV12, openCvFrom420(s, z, cv::COLOR_YUV2RGBA_YV12, 4))
ROW(BM_OpenCV_YUV2BGR_NV12, openCvFrom420(s, z, cv::COLOR_YUV2BGR_NV12, 3))
ROW(BM_OpenCV_YUV2BGR_NV21, openCvFrom420(s, z, cv::COLOR_YUV2BGR_NV21, 3))
#endif

#if VEK_HAVE_LIBYUV
// Packed to I420 (three planes) or NV12 (two planes), and back.
template <int (*F)(const uint8_t*, int, uint8_t*, int, uint8_t*, int, uint8_t*, int, int, int)>
void bmYuvToI420(benchmark::State& state, const Frame& z, int sb) {
    // Separate planes as in bmEncP3, but with the quarter-size chroma written in, since this
    // template serves 4:2:0 alone.
    FrameRing ring({bytes(z, sb), bytes(z, 1), bytes(z, 1, 4), bytes(z, 1, 4)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // libyuv takes a pointer and a step per plane, then width and height as plain ints. The
        // chroma steps are half the width.
        F(ring.plane(f, 0), z.width * sb, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
          z.width / 2, z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, sb) + bytes(z, 3, 2)));
}
void bmYuvARGBToNV12(benchmark::State& state, const Frame& z) {
    FrameRing ring({bytes(z, 4), bytes(z, 1), bytes(z, 1, 2)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // The step of the interleaved chroma is the full width, as in bmEncP2.
        libyuv::ARGBToNV12(ring.plane(f, 0), z.width * 4, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width,
                           z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 4) + bytes(z, 3, 2)));
}
// The inverse of bmYuvToI420: three planes in, one packed frame of db bytes a pixel out.
template <int (*F)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int)>
void bmYuvFromI420(benchmark::State& state, const Frame& z, int db) {
    FrameRing ring({bytes(z, 1), bytes(z, 1, 4), bytes(z, 1, 4), bytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width / 2, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
          z.width * db, z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 3, 2) + bytes(z, db)));
}
// Two planes in, so one pointer and step fewer than bmYuvFromI420; F's type keeps the two kinds of
// function apart at compile time.
template <int (*F)(const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int)>
void bmYuvFromNV12(benchmark::State& state, const Frame& z, int db) {
    FrameRing ring({bytes(z, 1), bytes(z, 1, 2), bytes(z, db)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        F(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width * db, z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 3, 2) + bytes(z, db)));
}
// Follows the same path as bmYuvFromNV12 with the destination fixed at three bytes a pixel.
void bmYuvNV12ToRGB24(benchmark::State& state, const Frame& z) {
    FrameRing ring({bytes(z, 1), bytes(z, 1, 2), bytes(z, 3)}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        libyuv::NV12ToRGB24(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width * 3,
                            z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(bytes(z, 3, 2) + bytes(z, 3)));
}
// The number is the packed side's bytes per pixel: 3 for RGB24, 4 for ARGB. J420 and H420 have the
// plane layout of I420 and differ in range or matrix, so they run through the same templates.
ROW(BM_libyuv_RGB24ToI420, bmYuvToI420<libyuv::RGB24ToI420>(s, z, 3))
ROW(BM_libyuv_RGB24ToJ420, bmYuvToI420<libyuv::RGB24ToJ420>(s, z, 3))
ROW(BM_libyuv_ARGBToI420, bmYuvToI420<libyuv::ARGBToI420>(s, z, 4))
ROW(BM_libyuv_ARGBToNV12, bmYuvARGBToNV12(s, z))
ROW(BM_libyuv_I420ToRGB24, bmYuvFromI420<libyuv::I420ToRGB24>(s, z, 3))
ROW(BM_libyuv_I420ToARGB, bmYuvFromI420<libyuv::I420ToARGB>(s, z, 4))
ROW(BM_libyuv_NV12ToRGB24, bmYuvNV12ToRGB24(s, z))
ROW(BM_libyuv_NV12ToARGB, bmYuvFromNV12<libyuv::NV12ToARGB>(s, z, 4))
ROW(BM_libyuv_H420ToRGB24, bmYuvFromI420<libyuv::H420ToRGB24>(s, z, 3))
#endif

}  // namespace
