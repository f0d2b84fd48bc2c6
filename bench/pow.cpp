// The array power function on the gamma functions' blocks of 384 floats, in
// place, at both gamma exponents; beside glibc's powf, OpenCV's pow (when
// installed) and memcpy of the same bytes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_common.h"
#include "pow.h"

#ifdef VEK_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

// Floats per call: 1536 bytes, so each benchmark here works on a small block and not on a frame.
constexpr int kBlock = 384;
// Given as bits, so the exponent is this exact float whatever the rounding of a decimal literal.
const float kGammaFwd = std::bit_cast<float>(0x3EE66666u);  // 0.45f
const float kGammaInv = std::bit_cast<float>(0x400E38E4u);  // 2.2222223f

// Linear-light values spread over (0, 1], as the gamma functions pass them.
std::vector<float> unitValues(int n) {
    std::vector<float> v(n);
    // The + 1 keeps zero out: the values run from 1/384 to exactly 1.
    for (int i = 0; i < n; ++i) v[i] = (i + 1.0f) / static_cast<float>(n);
    return v;
}

void BM_VecPow(benchmark::State& state, float e) {
    const std::vector<float> src = unitValues(kBlock);
    std::vector<float> buf(kBlock);
    for (auto _ : state) {
        // Restores the input on every pass. Without it the powers would pile up: at 2.2222 a value
        // of 0.5 becomes 0.214, then 0.033, and drifts to zero. The copy is inside the timed
        // region; the vectors have equal size, so it does not allocate.
        buf = src;  // in place, as the callers use it
        benchmark::DoNotOptimize(vek::vekVecPowScalar_32f(buf.data(), e, buf.data(), kBlock));
        benchmark::ClobberMemory();
    }
    // Items are single floats, not blocks, so the rates of all these rows compare directly.
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The same call with a separate destination. The source stays intact, so no refill is timed.
void BM_VecPowSeparate(benchmark::State& state, float e) {
    const std::vector<float> src = unitValues(kBlock);
    std::vector<float> dst(kBlock);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vek::vekVecPowScalar_32f(src.data(), e, dst.data(), kBlock));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_GlibcPowf(benchmark::State& state, float e) {
    const std::vector<float> src = unitValues(kBlock);
    std::vector<float> dst(kBlock);
    for (auto _ : state) {
        // Both arguments are float, so this picks the float overload, called per element.
        for (int i = 0; i < kBlock; ++i) dst[i] = std::pow(src[i], e);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

#ifdef VEK_HAVE_OPENCV
void BM_OpenCVPow(benchmark::State& state, float e) {
    const std::vector<float> v = unitValues(kBlock);
    // The Mat constructor takes a non-const pointer, hence the cast; src is only read. dst owns
    // its buffer, already of the result's size and type.
    cv::Mat src(1, kBlock, CV_32F, const_cast<float*>(v.data())), dst(1, kBlock, CV_32F);
    for (auto _ : state) {
        cv::pow(src, e, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
#endif

void BM_Memcpy(benchmark::State& state) {
    vekbench::memcpyBaseline(state, vekbench::Residency::Cache, kBlock * sizeof(float), kBlock * sizeof(float),
                             kBlock);
}

}  // namespace

BENCHMARK_CAPTURE(BM_VecPow, gamma_0_45, kGammaFwd);
BENCHMARK_CAPTURE(BM_VecPow, gamma_2_22, kGammaInv);
BENCHMARK_CAPTURE(BM_VecPowSeparate, gamma_0_45, kGammaFwd);
BENCHMARK_CAPTURE(BM_VecPowSeparate, gamma_2_22, kGammaInv);
// An exponent of 2, beside the two gamma exponents.
BENCHMARK_CAPTURE(BM_VecPow, square, 2.0f);
BENCHMARK_CAPTURE(BM_GlibcPowf, gamma_0_45, kGammaFwd);
BENCHMARK_CAPTURE(BM_GlibcPowf, gamma_2_22, kGammaInv);
#ifdef VEK_HAVE_OPENCV
BENCHMARK_CAPTURE(BM_OpenCVPow, gamma_0_45, kGammaFwd);
BENCHMARK_CAPTURE(BM_OpenCVPow, gamma_2_22, kGammaInv);
#endif
BENCHMARK(BM_Memcpy);
