// AHD demosaicing to RGB, 8u and 16u, single thread, beside memcpy of the
// same traffic and, where installed, LibRaw's AHD on the same mosaic.  Whole
// frames, pattern RGGB; rows NAME/1920x1080/mem cycle through a ring of
// frames larger than the cache, rows NAME/256x64/cache reuse one frame.  The
// scratch image (30 rows) is one buffer reused by every call.
//
// LibRaw row: open_bayer on 16-bit samples (RGGB, no margins, black 0), then
// unpack and dcraw_process with user_qual = 3 (AHD), output_color = 0 (raw
// colour), linear gamma, no auto brightness, unit white balance, 16-bit
// output; the timed call includes all three steps (LibRaw's own copies,
// scaling and its AHD), not dcraw_make_mem_image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

#ifdef VEK_HAVE_LIBRAW
#include <dlfcn.h>
#include <libraw/libraw.h>
#endif

namespace {

using vekbench::Frame;

template <class T>
void ahd(benchmark::State& state, const Frame& z) {
    const size_t srcBytes = size_t(z.pixels()) * sizeof(T), dstBytes = 3 * srcBytes;
    vekbench::FrameRing ring({srcBytes, dstBytes}, z.residency);
    if (sizeof(T) == 2) ring.fill<uint16_t>(0, [](size_t i) { return uint16_t((i * 2654435761u) >> 16); });
    std::vector<T> tmp(size_t(30 * (z.width + 6)));
    const vekiRoiRect roi{0, 0, z.width, z.height};
    const int32_t es = sizeof(T);
    for (auto _ : state) {
        const size_t f = ring.next();
        T* dst = ring.plane<T>(f, 1);
        if constexpr (sizeof(T) == 1)
            vekiDemosaicAHD_8u_C1C3R(ring.plane<T>(f, 0), &roi, {z.width, z.height}, z.width, dst, 3 * z.width,
                                     vekBayerPatternRGGB, tmp.data(), z.width + 6);
        else
            vekiDemosaicAHD_16u_C1C3R(ring.plane<T>(f, 0), &roi, {z.width, z.height}, z.width * es, dst, 3 * z.width * es,
                                      vekBayerPatternRGGB, tmp.data(), (z.width + 6) * es);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(srcBytes + dstBytes));
}

void BM_Memcpy_1to3B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 1, 3); }
void BM_Memcpy_2to6B(benchmark::State& s, const Frame& z) { vekbench::memcpyFrame(s, z, 2, 6); }
void BM_DemosaicAHD_8u_C1C3R(benchmark::State& s, const Frame& z) { ahd<uint8_t>(s, z); }
void BM_DemosaicAHD_16u_C1C3R(benchmark::State& s, const Frame& z) { ahd<uint16_t>(s, z); }

VEKBENCH_FRAMES("BM_Memcpy_1to3B", BM_Memcpy_1to3B);
VEKBENCH_FRAMES("BM_DemosaicAHD_8u_C1C3R", BM_DemosaicAHD_8u_C1C3R);
VEKBENCH_FRAMES("BM_Memcpy_2to6B", BM_Memcpy_2to6B);
VEKBENCH_FRAMES("BM_DemosaicAHD_16u_C1C3R", BM_DemosaicAHD_16u_C1C3R);

#ifdef VEK_HAVE_LIBRAW
// LibRaw runs its AHD on OpenMP threads where its build has them: one
// thread, through the runtime that LibRaw loaded.
void oneThread() {
    using SetThreads = void (*)(int);
    if (auto f = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) f(1);
}

void BM_LibRaw_AHD_16u(benchmark::State& state, const Frame& z) {
    const size_t srcBytes = size_t(z.pixels()) * 2;
    vekbench::FrameRing ring({srcBytes}, z.residency);
    ring.fill<uint16_t>(0, [](size_t i) { return uint16_t((i * 2654435761u) >> 16); });
    oneThread();
    LibRaw raw;
    auto& o = raw.imgdata.params;
    o.user_qual = 3;
    o.output_color = 0;
    o.output_bps = 16;
    o.gamm[0] = o.gamm[1] = 1.0;
    o.no_auto_bright = 1;
    o.use_camera_wb = 0;
    o.use_auto_wb = 0;
    for (float& u : o.user_mul) u = 1.0f;
    o.user_black = 0;
    o.user_sat = 65535;
    for (auto _ : state) {
        const size_t f = ring.next();
        raw.open_bayer(ring.plane(f, 0), unsigned(srcBytes), ushort(z.width), ushort(z.height), 0, 0, 0, 0, 0,
                       LIBRAW_OPENBAYER_RGGB, 0, 0, 0);
        raw.unpack();
        raw.dcraw_process();
        benchmark::DoNotOptimize(raw.imgdata.image);
        raw.recycle();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(srcBytes * 4));
}
VEKBENCH_FRAMES("BM_LibRaw_AHD_16u", BM_LibRaw_AHD_16u);
#endif

}  // namespace
