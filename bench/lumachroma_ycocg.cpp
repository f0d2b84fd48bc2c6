// YCoCg and reversible YCoCg-R throughput, single thread, beside memcpy of the
// same traffic.  Rows NAME/1920x1080/mem cycle through a ring of frames larger
// than the cache (from memory); rows NAME/256x64/cache convert one frame over
// and over (cache-resident).  OpenCV's cvtColor has no YCoCg conversion, so
// there is no peer row.
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

// Wider-than-byte sources hold 8-bit-range samples, as decoded images do; byte
// sources keep the ring's pseudo-random bytes.
template <class T>
void fillSamples(FrameRing& ring, size_t p) {
    if constexpr (sizeof(T) > 1) ring.fill<T>(p, [p](size_t i) { return (i * 7 + p * 31) % 256; });
}

template <class S, class P>
void toPlanes(benchmark::State& state, const Frame& z, vekStatus (*fn)(const S*, int, P* const[3], int, vekiRoiSize),
              int ch) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n * ch * sizeof(S), n * sizeof(P), n * sizeof(P), n * sizeof(P)}, z.residency);
    fillSamples<S>(ring, 0);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.plane<S>(f, 0), int(z.width * ch * sizeof(S)), ring.planeArray<P, 3>(f, 1).data(),
           int(z.width * sizeof(P)), {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * int64_t(ch * sizeof(S) + 3 * sizeof(P)));
}

// Three planes to a packed destination of three channels.
template <class P, class D>
void toPixels(benchmark::State& state, const Frame& z, vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize)) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n * sizeof(P), n * sizeof(P), n * sizeof(P), n * 3 * sizeof(D)}, z.residency);
    for (size_t p = 0; p < 3; ++p) fillSamples<P>(ring, p);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.planeArray<const P, 3>(f, 0).data(), int(z.width * sizeof(P)), ring.plane<D>(f, 3),
           int(z.width * 3 * sizeof(D)), {z.width, z.height});
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * int64_t(3 * sizeof(P) + 3 * sizeof(D)));
}

// Three planes to a packed destination of four channels (alpha given).
template <class P, class D>
void toPixels4(benchmark::State& state, const Frame& z,
               vekStatus (*fn)(const P* const[3], int, D*, int, vekiRoiSize, D)) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n * sizeof(P), n * sizeof(P), n * sizeof(P), n * 4 * sizeof(D)}, z.residency);
    for (size_t p = 0; p < 3; ++p) fillSamples<P>(ring, p);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.planeArray<const P, 3>(f, 0).data(), int(z.width * sizeof(P)), ring.plane<D>(f, 3),
           int(z.width * 4 * sizeof(D)), {z.width, z.height}, D(1));
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), z.pixels() * int64_t(3 * sizeof(P) + 4 * sizeof(D)));
}

}  // namespace

#define YCOCG_SIZES(bench, name, ...) \
    VEKBENCH_FRAMES("BM_" #name, [](benchmark::State& s, const Frame& z) { bench(s, z, __VA_ARGS__); })

// Baselines: 8u C3 <-> three 16s planes, 8u C4 -> 16s planes, 8u C3 <-> 8u
// planes, 16s C3 <-> 32s planes, 16s C3 <-> 16s planes.
YCOCG_SIZES(vekbench::memcpyFrame, memcpy_3B_6B, 3, 6);
YCOCG_SIZES(vekbench::memcpyFrame, memcpy_4B_6B, 4, 6);
YCOCG_SIZES(vekbench::memcpyFrame, memcpy_3B_3B, 3, 3);
YCOCG_SIZES(vekbench::memcpyFrame, memcpy_6B_12B, 6, 12);
YCOCG_SIZES(vekbench::memcpyFrame, memcpy_6B_6B, 6, 6);

YCOCG_SIZES(toPlanes, BGRToYCoCg_8u16s_C3P3R, vekiBGRToYCoCg_8u16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, BGRToYCoCg_8u16s_C4P3R, vekiBGRToYCoCg_8u16s_C4P3R, 4);
YCOCG_SIZES(toPlanes, RGBToYCoCg_8u_C3P3R, vekiRGBToYCoCg_8u_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_16s32s_C3P3R, vekiSBGRToYCoCg_16s32s_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_16s_C3P3R, vekiSBGRToYCoCg_16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, BGRToYCoCg_Rev_8u16s_C3P3R, vekiBGRToYCoCg_Rev_8u16s_C3P3R, 3);
YCOCG_SIZES(toPlanes, BGRToYCoCg_Rev_8u16s_C4P3R, vekiBGRToYCoCg_Rev_8u16s_C4P3R, 4);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_Rev_16s32s_C3P3R, vekiSBGRToYCoCg_Rev_16s32s_C3P3R, 3);
YCOCG_SIZES(toPlanes, SBGRToYCoCg_Rev_16s_C3P3R, vekiSBGRToYCoCg_Rev_16s_C3P3R, 3);

YCOCG_SIZES(toPixels, YCoCgToBGR_16s8u_P3C3R, vekiYCoCgToBGR_16s8u_P3C3R);
YCOCG_SIZES(toPixels4, YCoCgToBGR_16s8u_P3C4R, vekiYCoCgToBGR_16s8u_P3C4R);
YCOCG_SIZES(toPixels, YCoCgToRGB_8u_P3C3R, vekiYCoCgToRGB_8u_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_16s_P3C3R, vekiYCoCgToSBGR_16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_32s16s_P3C3R, vekiYCoCgToSBGR_32s16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToBGR_Rev_16s8u_P3C3R, vekiYCoCgToBGR_Rev_16s8u_P3C3R);
YCOCG_SIZES(toPixels4, YCoCgToBGR_Rev_16s8u_P3C4R, vekiYCoCgToBGR_Rev_16s8u_P3C4R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_Rev_16s_P3C3R, vekiYCoCgToSBGR_Rev_16s_P3C3R);
YCOCG_SIZES(toPixels, YCoCgToSBGR_Rev_32s16s_P3C3R, vekiYCoCgToSBGR_Rev_32s16s_P3C3R);
