// Layout changes and plain chroma resampling, single thread, beside memcpy
// of the same traffic and, where installed, beside libyuv's conversions of
// the same layouts and OpenCV's split and merge of chroma pairs.  Rows
// NAME/1920x1080/mem cycle through a ring of frames larger than the cache;
// rows NAME/256x64/cache convert one frame over and over.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_common.h"
#include "layout_traffic.h"
#include "vekdx.h"

#if VEK_HAVE_LIBYUV
#include <libyuv.h>
#endif
#if VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

// Plane geometry: bytes per row and rows of a w x h image, per plane.
enum Geo { C2, P3_422, P3_420, P2_420, P3_411, P2_411, P3_1620 };
// A C2 layout is one plane; the others list luma first, then chroma. The divisions truncate, so
// the sizes are exact only when width and height are divisible by the subsampling factors.
// 1920x1080 and 256x64 both divide by 4, which P3_1620 needs in both directions.
std::vector<std::pair<int, int>> planesOf(Geo g, int w, int h) {
    switch (g) {
        case C2:
            return {{2 * w, h}};
        case P3_422:
            return {{w, h}, {w / 2, h}, {w / 2, h}};
        case P3_420:
            return {{w, h}, {w / 2, h / 2}, {w / 2, h / 2}};
        case P2_420:
            // Interleaved chroma has w / 2 pairs of two bytes, so its row is w bytes long. At
            // 256x64 the pair plane is 256 bytes by 32 rows, the same total as two planes of 128
            // by 32.
            return {{w, h}, {w, h / 2}};
        case P3_411:
            return {{w, h}, {w / 4, h}, {w / 4, h}};
        case P2_411:
            return {{w, h}, {w / 2, h}};
        case P3_1620:
            return {{w, h}, {w / 4, h / 4}, {w / 4, h / 4}};
    }
    // Reached for a value outside the enumerators; the empty list counts as zero bytes in bytesOf.
    return {};
}

// Source pointers and byte steps, then the same for the destination, with room for three planes a
// side. The callers pass whole arrays or single entries, so the plane order must be that of
// planesOf.
struct Operands {
    const uint8_t* sp[3];
    int32_t ss[3];
    uint8_t* dp[3];
    int32_t ds[3];
};
using Caller = void (*)(const void* fn, const Operands& o, vekiRoiSize r);

// One caller per signature.
template <class F>
void callC2C2(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp[0], o.ss[0], o.dp[0], o.ds[0], r);
}
// A three-plane side is passed as whole pointer and step arrays, giving the function one step per
// plane. F must be the function's true type: f arrives untyped and the cast is what restores the
// signature.
template <class F>
void callC2P3(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp[0], o.ss[0], o.dp, o.ds, r);
}
// The luma and chroma-pair planes go as separate pointer and step arguments, not as arrays, so the
// third slots of o stay unused.
template <class F>
void callC2P2(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp[0], o.ss[0], o.dp[0], o.ds[0], o.dp[1], o.ds[1], r);
}
template <class F>
void callP3C2(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp, o.ss, o.dp[0], o.ds[0], r);
}
template <class F>
void callP3P2(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp, o.ss, o.dp[0], o.ds[0], o.dp[1], o.ds[1], r);
}
template <class F>
void callP3P3(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp, o.ss, o.dp, o.ds, r);
}
template <class F>
void callP2P3(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp[0], o.ss[0], o.sp[1], o.ss[1], o.dp, o.ds, r);
}
// Mirror of callC2P2: here the source supplies two pointer and step pairs and the destination one.
template <class F>
void callP2C2(const void* f, const Operands& o, vekiRoiSize r) {
    ((F)f)(o.sp[0], o.ss[0], o.sp[1], o.ss[1], o.dp[0], o.ds[0], r);
}

// The argument serves only to deduce F, so the choice is made at compile time from the signature.
// Each alias borrows its type from one representative function, and other functions with the same
// parameter list get the same caller.
template <class F>
Caller callerOf(F) {
    using C2C2 = decltype(&vekiCbYCr422ToYCbCr422_8u_C2R);
    using C2P3 = decltype(&vekiYCbCr422_8u_C2P3R);
    using C2P2 = decltype(&vekiYCbCr422ToYCbCr420_8u_C2P2R);
    using P3C2 = decltype(&vekiYCbCr422_8u_P3C2R);
    using P3P2 = decltype(&vekiYCbCr420_8u_P3P2R);
    using P3P3 = decltype(&vekiYCbCr422ToYCbCr420_8u_P3R);
    using P2P3 = decltype(&vekiYCbCr420_8u_P2P3R);
    using P2C2 = decltype(&vekiYCbCr420ToYCbCr422_8u_P2C2R);
    // Branches not taken are discarded before instantiation. That matters because a caller built
    // for the wrong F would not compile: its arguments would not fit the parameter list.
    if constexpr (std::is_same_v<F, C2C2>)
        return callC2C2<F>;
    else if constexpr (std::is_same_v<F, C2P3>)
        return callC2P3<F>;
    else if constexpr (std::is_same_v<F, C2P2>)
        return callC2P2<F>;
    else if constexpr (std::is_same_v<F, P3C2>)
        return callP3C2<F>;
    else if constexpr (std::is_same_v<F, P3P2>)
        return callP3P2<F>;
    else if constexpr (std::is_same_v<F, P3P3>)
        return callP3P3<F>;
    else if constexpr (std::is_same_v<F, P2P3>)
        return callP2P3<F>;
    else {
        // A function whose signature matches none of the eight aliases stops the build here
        // instead of being called with the wrong arguments.
        static_assert(std::is_same_v<F, P2C2>);
        return callP2C2<F>;
    }
}

// At 1920x1080, C2 gives 3840 * 1080 = 4147200 bytes and P3_420 gives 2073600 + 2 * 518400 =
// 3110400.
int64_t bytesOf(const std::vector<std::pair<int, int>>& planes) {
    int64_t n = 0;
    for (auto [b, r] : planes) n += int64_t(b) * r;
    return n;
}

// Times one conversion of any signature: the geometries decide plane sizes and steps, and call
// unpacks the operands for fn. Both geometries must describe what fn really reads and writes,
// since nothing else tells the ring how large the planes have to be.
void convert(benchmark::State& state, const Frame& z, const void* fn, Caller call, Geo from, Geo to) {
    const auto sp = planesOf(from, z.width, z.height), dp = planesOf(to, z.width, z.height);
    std::vector<size_t> sizes;
    // Source planes come first and destination planes after them; the loop below relies on this
    // order when it indexes the ring.
    for (auto [b, r] : sp) sizes.push_back(size_t(b) * size_t(r));
    for (auto [b, r] : dp) sizes.push_back(size_t(b) * size_t(r));
    // Built before the timed loop, so setting up the frames is not measured.
    FrameRing ring(sizes, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // Zeroed so that slots beyond the layout's plane count hold null pointers and zero steps.
        Operands o{};
        // Rows are tightly packed: the step equals the row's byte count, with no padding between
        // rows.
        for (size_t i = 0; i < sp.size(); ++i) o.sp[i] = ring.plane(f, i), o.ss[i] = sp[i].first;
        // Destination plane i sits behind all the source planes. For C2 to P3_420, sp.size() is 1,
        // so the destinations are ring planes 1, 2 and 3.
        for (size_t i = 0; i < dp.size(); ++i) o.dp[i] = ring.plane(f, sp.size() + i), o.ds[i] = dp[i].first;
        call(fn, o, {z.width, z.height});
        // Makes the compiler treat the written planes as observed, so the stores of an iteration
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Bytes read plus bytes written; C2 to P3_420 counts 2 + 1.5 = 3.5 bytes per pixel.
    vekbench::setThroughput(state, z.pixels(), bytesOf(sp) + bytesOf(dp));
}

// memcpy of the traffic of a conversion between two geometries.
void memcpyOf(benchmark::State& state, const Frame& z, Geo from, Geo to) {
    // For C2 to P3_420 at 256x64, in is 32768 and out is 24576: memcpyTraffic copies 24576 bytes
    // and only reads the other 8192.
    const int64_t in = bytesOf(planesOf(from, z.width, z.height)), out = bytesOf(planesOf(to, z.width, z.height));
    layoutbench::memcpyTraffic(state, z.residency, size_t(in), size_t(out), z.pixels());
}

// One benchmark of the table. fn has lost its type, so it may be called only through the call
// stored beside it.
struct Row {
    const char* name;
    const void* fn;
    Caller call;
    Geo from, to;
};
// Name, address and caller all come from the single token f, so they cannot disagree. The
// geometries are given by hand and must match the layouts of f.
#define ROW(f, a, b) \
    Row { #f, reinterpret_cast < const void*>(&f), callerOf(&f), a, b }

const Row kRows[] = {
    ROW(vekiCbYCr422ToYCbCr422_8u_C2R, C2, C2),
    ROW(vekiYCbCr422ToCbYCr422_8u_C2R, C2, C2),
    ROW(vekiYCbCr422ToYCrCb422_8u_C2R, C2, C2),
    ROW(vekiCbYCr422ToYCbCr422_8u_C2P3R, C2, P3_422),
    ROW(vekiYCbCr422_8u_C2P3R, C2, P3_422),
    ROW(vekiYCrCb422ToYCbCr422_8u_C2P3R, C2, P3_422),
    ROW(vekiYCbCr422ToCbYCr422_8u_P3C2R, P3_422, C2),
    ROW(vekiYCbCr422ToYCrCb422_8u_P3C2R, P3_422, C2),
    ROW(vekiYCbCr422_8u_P3C2R, P3_422, C2),
    ROW(vekiCbYCr422ToYCbCr420_8u_C2P2R, C2, P2_420),
    ROW(vekiYCbCr422ToYCbCr420_8u_C2P2R, C2, P2_420),
    ROW(vekiYCbCr422ToYCrCb420_8u_C2P2R, C2, P2_420),
    ROW(vekiCbYCr422ToYCbCr420_8u_C2P3R, C2, P3_420),
    ROW(vekiCbYCr422ToYCrCb420_8u_C2P3R, C2, P3_420),
    ROW(vekiYCbCr422ToYCbCr420_8u_C2P3R, C2, P3_420),
    ROW(vekiYCbCr422ToYCrCb420_8u_C2P3R, C2, P3_420),
    ROW(vekiYCrCb422ToYCbCr420_8u_C2P3R, C2, P3_420),
    ROW(vekiYCbCr422ToYCbCr420_8u_P3P2R, P3_422, P2_420),
    ROW(vekiYCbCr422ToYCbCr420_8u_P3R, P3_422, P3_420),
    ROW(vekiCbYCr422ToYCbCr411_8u_C2P3R, C2, P3_411),
    ROW(vekiYCbCr422ToYCbCr411_8u_C2P2R, C2, P2_411),
    ROW(vekiYCbCr422ToYCbCr411_8u_C2P3R, C2, P3_411),
    ROW(vekiYCrCb422ToYCbCr411_8u_C2P3R, C2, P3_411),
    ROW(vekiYCbCr422ToYCbCr411_8u_P3P2R, P3_422, P2_411),
    ROW(vekiYCbCr422ToYCbCr411_8u_P3R, P3_422, P3_411),
    ROW(vekiYCbCr411ToYCbCr420_8u_P2P3R, P2_411, P3_420),
    ROW(vekiYCbCr411ToYCrCb420_8u_P2P3R, P2_411, P3_420),
    ROW(vekiYCbCr411ToYCbCr420_8u_P3P2R, P3_411, P2_420),
    ROW(vekiYCbCr411ToYCbCr420_8u_P3R, P3_411, P3_420),
    ROW(vekiYCbCr411ToYCbCr422_8u_P2C2R, P2_411, C2),
    ROW(vekiYCbCr411ToYCbCr422_8u_P2P3R, P2_411, P3_422),
    ROW(vekiYCbCr411ToYCbCr422_8u_P3C2R, P3_411, C2),
    ROW(vekiYCbCr411ToYCrCb422_8u_P3C2R, P3_411, C2),
    ROW(vekiYCbCr411ToYCbCr422_8u_P3R, P3_411, P3_422),
    ROW(vekiYCbCr411ToYCrCb422_8u_P3R, P3_411, P3_422),
    ROW(vekiYCbCr411_8u_P2P3R, P2_411, P3_411),
    ROW(vekiYCbCr411_8u_P3P2R, P3_411, P2_411),
    ROW(vekiYCbCr420ToCbYCr422_8u_P2C2R, P2_420, C2),
    ROW(vekiYCbCr420ToYCbCr422_8u_P2C2R, P2_420, C2),
    ROW(vekiYCrCb420ToCbYCr422_8u_P3C2R, P3_420, C2),
    ROW(vekiYCrCb420ToYCbCr422_8u_P3C2R, P3_420, C2),
    ROW(vekiYCbCr420ToYCbCr422_8u_P2P3R, P2_420, P3_422),
    ROW(vekiYCbCr420ToYCbCr422_8u_P3R, P3_420, P3_422),
    ROW(vekiYCrCb420ToYCbCr422_8u_P3R, P3_420, P3_422),
    ROW(vekiYCbCr420ToYCbCr411_8u_P2P3R, P2_420, P3_411),
    ROW(vekiYCbCr420ToYCbCr411_8u_P3P2R, P3_420, P2_411),
    ROW(vekiYCrCb420ToYCbCr411_8u_P3P2R, P3_420, P2_411),
    ROW(vekiYCbCr420ToYCrCb420_8u_P2P3R, P2_420, P3_420),
    ROW(vekiYCbCr420_8u_P2P3R, P2_420, P3_420),
    ROW(vekiYCbCr420_8u_P3P2R, P3_420, P2_420),
    ROW(vekiYCrCb420ToYCbCr420_8u_P3P2R, P3_420, P2_420),
    ROW(vekiYCbCr1620To420_8u_P3R, P3_1620, P3_420),
    ROW(vekiYCbCr411To420_8u_P3R, P3_411, P3_420),
    ROW(vekiYCbCr420To1620_8u_P3R, P3_420, P3_1620),
    ROW(vekiYCbCr420To411_8u_P3R, P3_420, P3_411),
};

// Registration is a side effect of initializing this constant. It must stay below kRows, because
// objects of one source file are initialized in order of definition and the loop reads the table.
const bool kRegistered = [] {
    for (const Row& r : kRows) {
        vekbench::registerFrames(r.name, convert, r.fn, r.call, r.from, r.to);
        // Each conversion gets a baseline under its own name, even where several share the same
        // traffic, so the two rows can be paired by name.
        vekbench::registerFrames(std::string("memcpy_like_") + r.name, memcpyOf, r.from, r.to);
    }
    return true;
}();

// ---- peers -----------------------------------------------------------------------
#if VEK_HAVE_LIBYUV
void yuvPackedToPlanes(benchmark::State& state, const Frame& z, int uyvy) {
    // Plane 0 is the packed source at two bytes a pixel; planes 1 to 3 are Y and the two
    // half-width chroma planes.
    FrameRing ring({size_t(z.pixels()) * 2, size_t(z.pixels()), size_t(z.pixels() / 2), size_t(z.pixels() / 2)},
                   z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        auto fn = uyvy ? libyuv::UYVYToI422 : libyuv::YUY2ToI422;
        fn(ring.plane(f, 0), 2 * z.width, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
           z.width / 2, z.width, z.height);
        benchmark::ClobberMemory();
    }
    // Two bytes a pixel read and 1 + 0.5 + 0.5 written make four.
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 4);
}
void yuvPlanesToPacked(benchmark::State& state, const Frame& z, int uyvy) {
    // The reverse order of yuvPackedToPlanes: three source planes first, the packed destination as
    // plane 3.
    FrameRing ring({size_t(z.pixels()), size_t(z.pixels() / 2), size_t(z.pixels() / 2), size_t(z.pixels()) * 2},
                   z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        auto fn = uyvy ? libyuv::I422ToUYVY : libyuv::I422ToYUY2;
        fn(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width / 2, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
           2 * z.width, z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 4);
}
// Byte order changes of packed 4:2:2 rows as 4-byte shuffles.
void yuvShuffle(benchmark::State& state, const Frame& z, int swapChroma) {
    // Entry i names the source byte that lands at position i. Y0 U Y1 V becomes U Y0 V Y1, and the
    // same table turns it back.
    static const uint8_t kSwap16[16] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
    // Exchanges bytes 1 and 3 of each group, so Y0 U Y1 V becomes Y0 V Y1 U. This swaps chroma
    // only in luma-first order; with chroma first it would exchange the two luma samples.
    static const uint8_t kSwapC[16] = {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13};
    FrameRing ring({size_t(z.pixels()) * 2, size_t(z.pixels()) * 2}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // The width is counted in 4-byte groups and a group holds two pixels, hence z.width / 2:
        // 256 pixels are 128 groups, or 512 bytes, which equals the step.
        libyuv::ARGBShuffle(ring.plane(f, 0), 2 * z.width, ring.plane(f, 1), 2 * z.width, swapChroma ? kSwapC : kSwap16,
                            z.width / 2, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * 4);
}
void yuvNV12ToI420(benchmark::State& state, const Frame& z, int nv21) {
    const size_t n = size_t(z.pixels());
    // Luma and chroma pairs in, three planes out. The pair plane has half the rows at full byte
    // width, so its step is z.width while the separate chroma planes step by z.width / 2.
    FrameRing ring({n, n / 2, n, n / 4, n / 4}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        auto fn = nv21 ? libyuv::NV21ToI420 : libyuv::NV12ToI420;
        fn(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width, ring.plane(f, 2), z.width, ring.plane(f, 3),
           z.width / 2, ring.plane(f, 4), z.width / 2, z.width, z.height);
        benchmark::ClobberMemory();
    }
    // 1.5 bytes a pixel are read and 1.5 written.
    vekbench::setThroughput(state, z.pixels(), int64_t(n * 3));
}
void yuvI420ToNV12(benchmark::State& state, const Frame& z, int nv21) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n, n / 4, n / 4, n, n / 2}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // The flag selects which chroma sample leads each pair: U for NV12, V for NV21.
        auto fn = nv21 ? libyuv::I420ToNV21 : libyuv::I420ToNV12;
        fn(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width / 2, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
           z.width, ring.plane(f, 4), z.width, z.width, z.height);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(n * 3));
}
void yuvI420ToPacked(benchmark::State& state, const Frame& z, int uyvy) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n, n / 4, n / 4, 2 * n}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        auto fn = uyvy ? libyuv::I420ToUYVY : libyuv::I420ToYUY2;
        fn(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width / 2, ring.plane(f, 2), z.width / 2, ring.plane(f, 3),
           2 * z.width, z.width, z.height);
        benchmark::ClobberMemory();
    }
    // 1.5 bytes a pixel in and 2 out. Multiplying before dividing keeps the half: 16384 pixels
    // give 57344 bytes.
    vekbench::setThroughput(state, z.pixels(), int64_t(n * 7 / 2));
}
// The last argument becomes the function's int parameter, which alone selects the conversion, so
// it must agree with the quoted name.
VEKBENCH_FRAMES("libyuv_YUY2ToI422", yuvPackedToPlanes, 0);
VEKBENCH_FRAMES("libyuv_UYVYToI422", yuvPackedToPlanes, 1);
VEKBENCH_FRAMES("libyuv_I422ToYUY2", yuvPlanesToPacked, 0);
VEKBENCH_FRAMES("libyuv_I422ToUYVY", yuvPlanesToPacked, 1);
VEKBENCH_FRAMES("libyuv_ARGBShuffle_swap16", yuvShuffle, 0);
VEKBENCH_FRAMES("libyuv_ARGBShuffle_swapChroma", yuvShuffle, 1);
VEKBENCH_FRAMES("libyuv_NV12ToI420", yuvNV12ToI420, 0);
VEKBENCH_FRAMES("libyuv_NV21ToI420", yuvNV12ToI420, 1);
VEKBENCH_FRAMES("libyuv_I420ToNV12", yuvI420ToNV12, 0);
VEKBENCH_FRAMES("libyuv_I420ToNV21", yuvI420ToNV12, 1);
VEKBENCH_FRAMES("libyuv_I420ToYUY2", yuvI420ToPacked, 0);
VEKBENCH_FRAMES("libyuv_I420ToUYVY", yuvI420ToPacked, 1);
#endif

#if VEK_HAVE_OPENCV
// The chroma-pair plane of a 4:2:0 image split into two planes, and merged.
void cvSplitPairs(benchmark::State& state, const Frame& z, int merge) {
    // Size in chroma samples, not image pixels: 1920x1080 gives 960x540, so n is 518400 and the
    // pair plane takes 2 * n bytes.
    const int cw = z.width / 2, ch = z.height / 2;
    const size_t n = size_t(cw) * size_t(ch);
    FrameRing ring({2 * n, n, n}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        // The headers wrap ring memory without copying. Their size and type already match what
        // split and merge produce, so OpenCV keeps these buffers; a mismatch would make it
        // allocate its own and the ring would not be written.
        cv::Mat pairs(ch, cw, CV_8UC2, ring.plane(f, 0));
        std::vector<cv::Mat> planes = {cv::Mat(ch, cw, CV_8UC1, ring.plane(f, 1)),
                                       cv::Mat(ch, cw, CV_8UC1, ring.plane(f, 2))};
        // Merging reverses the flow: planes 1 and 2 are read and plane 0 is written.
        if (merge)
            cv::merge(planes, pairs);
        else
            cv::split(pairs, planes);
        benchmark::ClobberMemory();
    }
    // 2 * n bytes each way. Luma is not touched, yet the pixel count is that of the whole image.
    vekbench::setThroughput(state, z.pixels(), int64_t(4 * n));
}
VEKBENCH_FRAMES("opencv_split_chroma_pairs", cvSplitPairs, 0);
VEKBENCH_FRAMES("opencv_merge_chroma_pairs", cvSplitPairs, 1);
#endif

}  // namespace
