// The cache-aware copies beside memcpy (contiguous runs) and beside a plain
// loop of memcpy per row (strided planes), and OpenCV's copyTo where present.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_common.h"
#include "copy.h"

#ifdef VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

// Buffers of n bytes, 64-byte aligned, touched once.
struct Run {
    explicit Run(size_t n) : a(n + 64, 1), b(n + 64, 0), n(n) {}
    const uint8_t* src() const { return align(a.data()); }
    uint8_t* dst() { return align(b.data()); }
    template <class T>
    static T* align(T* p) {
        return p + (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64;
    }
    std::vector<uint8_t> a, b;
    size_t n;
};

void setBytes(benchmark::State& state, int64_t bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_VecCopy(benchmark::State& state) {
    Run r(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        vek::vekVecCopy_8u(r.src(), r.dst(), static_cast<int>(r.n));
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_Memcpy(benchmark::State& state) {
    Run r(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::memcpy(r.dst(), r.src(), r.n);
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

// 4 KiB, 1 MiB, 8 MiB, 64 MiB.
#define VEK_SIZES Arg(4 << 10)->Arg(1 << 20)->Arg(8 << 20)->Arg(64 << 20)
BENCHMARK(BM_VecCopy)->VEK_SIZES;
BENCHMARK(BM_Memcpy)->VEK_SIZES;

// Planes: width, height, step (equal for source and destination).
struct Plane {
    explicit Plane(benchmark::State& s)
        : width(static_cast<int>(s.range(0))), height(static_cast<int>(s.range(1))),
          step(static_cast<int>(s.range(2))), run(size_t(step) * size_t(height)) {}
    int width, height, step;
    Run run;
};

void BM_CopyPlane(benchmark::State& state) {
    Plane p(state);
    for (auto _ : state) {
        vek::vekiCopyPlane_8u_C1R(p.run.src(), p.step, p.run.dst(), p.step, {p.width, p.height});
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}

void BM_RowLoopMemcpy(benchmark::State& state) {
    Plane p(state);
    for (auto _ : state) {
        for (int y = 0; y < p.height; ++y)
            std::memcpy(p.run.dst() + ptrdiff_t(y) * p.step, p.run.src() + ptrdiff_t(y) * p.step,
                        size_t(p.width));
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}

// 1920x1080 luma with a padded step (wide rows, from memory), 1920x1080 with
// rows touching (one contiguous run), a plane of 4:2:0 chroma width (narrow
// rows), a cache-resident plane, and 3840x2160 (above 3 MiB: the cache query
// decides).
#define VEK_PLANES                                                                              \
    Args({vekbench::kWidth, vekbench::kHeight, 2048})                                           \
        ->Args({vekbench::kWidth, vekbench::kHeight, vekbench::kWidth})                         \
        ->Args({vekbench::kWidth / 4, vekbench::kHeight, vekbench::kWidth / 4 + 32})            \
        ->Args({vekbench::kSmallWidth, vekbench::kSmallHeight, vekbench::kSmallWidth + 64})     \
        ->Args({3840, 2160, 3840 + 64})
BENCHMARK(BM_CopyPlane)->VEK_PLANES;
BENCHMARK(BM_RowLoopMemcpy)->VEK_PLANES;

#ifdef VEK_HAVE_OPENCV
void BM_OpenCVCopyTo(benchmark::State& state) {
    Plane p(state);
    cv::Mat src(p.height, p.width, CV_8UC1, const_cast<uint8_t*>(p.run.src()), size_t(p.step));
    cv::Mat dst(p.height, p.width, CV_8UC1, p.run.dst(), size_t(p.step));
    for (auto _ : state) {
        src.copyTo(dst);
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}
BENCHMARK(BM_OpenCVCopyTo)->VEK_PLANES;
#endif

}  // namespace
