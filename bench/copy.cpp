// The cache-aware copies beside memcpy (contiguous runs) and beside a plain
// loop of memcpy per row (strided planes), and OpenCV's copyTo where present.
// Rows ending in /cache copy the same buffers over and over (the 4 KiB and
// 1 MiB runs and the small plane are cache sizes on purpose); rows ending in
// /mem copy the next source and destination of a ring larger than the cache
// each iteration, so the data comes from memory.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "copy.h"

#ifdef VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using vekbench::FrameRing;
using vekbench::Residency;

void setBytes(benchmark::State& state, int64_t bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Contiguous runs: 4 KiB and 1 MiB cache-resident, 8 MiB and 64 MiB from memory.
struct RunSize {
    const char* name;
    size_t bytes;
    Residency residency;
};
constexpr RunSize kRuns[] = {{"4KiB", size_t(4) << 10, Residency::Cache},
                             {"1MiB", size_t(1) << 20, Residency::Cache},
                             {"8MiB", size_t(8) << 20, Residency::Memory},
                             {"64MiB", size_t(64) << 20, Residency::Memory}};

// "NAME/8MiB/mem".
template <class Fn>
bool registerRuns(const std::string& base, Fn fn) {
    for (const RunSize& r : kRuns) {
        const std::string name = base + "/" + r.name + "/" + vekbench::residencyName(r.residency);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { fn(s, r); });
    }
    return true;
}

void BM_VecCopy(benchmark::State& state, const RunSize& r) {
    FrameRing ring({r.bytes, r.bytes}, r.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        vek::vekVecCopy_8u(ring.plane(f, 0), ring.plane(f, 1), static_cast<int>(r.bytes));
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(r.bytes));
}

void BM_Memcpy(benchmark::State& state, const RunSize& r) {
    FrameRing ring({r.bytes, r.bytes}, r.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        std::memcpy(ring.plane(f, 1), ring.plane(f, 0), r.bytes);
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(r.bytes));
}

[[maybe_unused]] const bool kVecCopyRows = registerRuns("BM_VecCopy", BM_VecCopy);
[[maybe_unused]] const bool kMemcpyRows = registerRuns("BM_Memcpy", BM_Memcpy);

// Planes: width, height, step (equal for source and destination).  1920x1080
// luma with a padded step (wide rows), 1920x1080 with rows touching (one
// contiguous run), a plane of 4:2:0 chroma width (narrow rows) and 3840x2160
// (above 3 MiB: the cache query decides), all from memory; and a
// cache-resident plane.
struct PlaneShape {
    int width, height, step;
    Residency residency;
    size_t bytes() const { return size_t(step) * size_t(height); }
};
constexpr PlaneShape kPlanes[] = {
    {vekbench::kWidth, vekbench::kHeight, 2048, Residency::Memory},
    {vekbench::kWidth, vekbench::kHeight, vekbench::kWidth, Residency::Memory},
    {vekbench::kWidth / 4, vekbench::kHeight, vekbench::kWidth / 4 + 32, Residency::Memory},
    {vekbench::kSmallWidth, vekbench::kSmallHeight, vekbench::kSmallWidth + 64, Residency::Cache},
    {3840, 2160, 3840 + 64, Residency::Memory},
};

// "NAME/1920x1080_step2048/mem".
std::string planeRowName(const std::string& base, const PlaneShape& p) {
    return base + "/" + std::to_string(p.width) + "x" + std::to_string(p.height) + "_step" + std::to_string(p.step) +
           "/" + vekbench::residencyName(p.residency);
}

template <class Fn>
bool registerPlanes(const std::string& base, Fn fn) {
    for (const PlaneShape& p : kPlanes)
        benchmark::RegisterBenchmark(planeRowName(base, p).c_str(), [=](benchmark::State& s) { fn(s, p); });
    return true;
}

void BM_CopyPlane(benchmark::State& state, const PlaneShape& p) {
    FrameRing ring({p.bytes(), p.bytes()}, p.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        vek::vekiCopyPlane_8u_C1R(ring.plane(f, 0), p.step, ring.plane(f, 1), p.step, {p.width, p.height});
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}

void BM_RowLoopMemcpy(benchmark::State& state, const PlaneShape& p) {
    FrameRing ring({p.bytes(), p.bytes()}, p.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        const uint8_t* src = ring.plane(f, 0);
        uint8_t* dst = ring.plane(f, 1);
        for (int y = 0; y < p.height; ++y)
            std::memcpy(dst + ptrdiff_t(y) * p.step, src + ptrdiff_t(y) * p.step, size_t(p.width));
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}

[[maybe_unused]] const bool kCopyPlaneRows = registerPlanes("BM_CopyPlane", BM_CopyPlane);
[[maybe_unused]] const bool kRowLoopRows = registerPlanes("BM_RowLoopMemcpy", BM_RowLoopMemcpy);

#ifdef VEK_HAVE_OPENCV
// cv::Mat headers over the ring's planes.
void BM_OpenCVCopyTo(benchmark::State& state, const PlaneShape& p) {
    FrameRing ring({p.bytes(), p.bytes()}, p.residency);
    std::vector<cv::Mat> src, dst;
    for (size_t f = 0; f < ring.frames(); ++f) {
        src.emplace_back(p.height, p.width, CV_8UC1, ring.plane(f, 0), size_t(p.step));
        dst.emplace_back(p.height, p.width, CV_8UC1, ring.plane(f, 1), size_t(p.step));
    }
    for (auto _ : state) {
        const size_t f = ring.next();
        src[f].copyTo(dst[f]);
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t(p.width) * p.height);
}
[[maybe_unused]] const bool kOpenCVRows = registerPlanes("BM_OpenCVCopyTo", BM_OpenCVCopyTo);
#endif

}  // namespace
