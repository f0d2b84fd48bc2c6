// Bit-depth reduction throughput, single thread, beside memcpy of the same
// traffic and a plain Floyd-Steinberg loop (8u C1, written here; no open peer
// does this job).  Rows NAME/1920x1080/mem cycle through a ring of frames
// larger than the cache; rows NAME/256x64/cache convert one frame over and
// over.  The 32f8u rows read four bytes and write one per sample: compare
// their bytes per second with those of memcpy_4B_4B, which moves as many
// bytes per sample each way as they read.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "bench_common.h"
#include "vekdx.h"

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

using Reduce8u = vekStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize, int32_t, vekiDitherKind,
                               int32_t, uint8_t*);

// Times one 8-bit conversion. The rows at the end of the file pass channels, kind, noise and
// levels in that order, whereas the library call takes noise before kind.
void reduce8u(benchmark::State& state, const Frame& z, Reduce8u fn, int channels, int kind, int noise, int levels) {
    // One byte a sample, so this is the sample count and also the byte size of either plane.
    const size_t n = size_t(z.pixels()) * channels;
    FrameRing ring({n, n}, z.residency);
    int32_t size = 0;
    // The work buffer depends on the size, noise and kind, so the query gets the same values as
    // the timed call. It is done once, outside the loop.
    vekiReduceBitsGetBufferSize(1, {z.width, z.height}, noise, kind, &size);
    // The extra byte keeps the vector from being empty when the size comes back as 0, since data()
    // of an empty vector may be null.
    std::vector<uint8_t> buffer(size_t(size) + 1);
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.plane<uint8_t>(f, 0), z.width * channels, ring.plane<uint8_t>(f, 1), z.width * channels,
           {z.width, z.height}, noise, kind, levels, buffer.data());
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(2 * n));
}

// The same for wider samples: 16u to 16u, or floats in [0, 1) to bytes.
template <class S, class D>
using ReduceWide = vekStatus (*)(const S*, int32_t, D*, int32_t, vekiRoiSize, int32_t, vekiDitherKind, int32_t,
                                 uint8_t*);
// S is the sample type read and D the one written. They may differ in size, so planes, steps and
// traffic are worked out separately for each side.
template <class S, class D>
void reduceWide(benchmark::State& state, const Frame& z, ReduceWide<S, D> fn, int channels, int kind, int noise,
                int levels) {
    const size_t n = size_t(z.pixels()) * channels;
    FrameRing ring({n * sizeof(S), n * sizeof(D)}, z.residency);
    // The remainder is 0 to 999, so the values stay below 1: i = 1 gives 761 and thus 0.761.
    if constexpr (std::is_same_v<S, float>) ring.fill<float>(0, [](size_t i) { return float(i * 2654435761u % 1000) * 0.001f; });
    else ring.fill<S>(0, [](size_t i) { return S(i * 2654435761u); });
    int32_t size = 0;
    vekiReduceBitsGetBufferSize(1, {z.width, z.height}, noise, kind, &size);
    std::vector<uint8_t> buffer(size_t(size) + 1);
    // Steps are in bytes: for four float channels at width 1920 the source step is 30720, and the
    // byte destination's is 7680.
    const int32_t srcStep = int32_t(z.width * channels * sizeof(S)), dstStep = int32_t(z.width * channels * sizeof(D));
    for (auto _ : state) {
        const size_t f = ring.next();
        fn(ring.plane<S>(f, 0), srcStep, ring.plane<D>(f, 1), dstStep, {z.width, z.height}, noise, kind, levels,
           buffer.data());
        benchmark::ClobberMemory();
    }
    // For float to byte this is five bytes a sample, four read and one written; for 16u it is
    // four.
    vekbench::setThroughput(state, z.pixels(), int64_t(n * (sizeof(S) + sizeof(D))));
}

void oneBit(benchmark::State& state, const Frame& z, int kind) {
    // Eight pixels share a byte and a partial byte is rounded up: 1920 pixels take 240 bytes, 257
    // would take 33.
    const int dstStep = (z.width + 7) / 8;
    FrameRing ring({size_t(z.pixels()), size_t(dstStep) * z.height}, z.residency);
    int32_t size = 0;
    vekiReduceBitsGetBufferSize(1, {z.width, 1}, 0, 3, &size);
    std::vector<uint8_t> buffer(size_t(size) + 1);
    for (auto _ : state) {
        const size_t f = ring.next();
        vekiReduceBits_8u1u_C1R(ring.plane<uint8_t>(f, 0), z.width, ring.plane<uint8_t>(f, 1), dstStep, 0,
                                {z.width, z.height}, 0, 0, kind, 127, buffer.data());
        benchmark::ClobberMemory();
    }
    // One byte a pixel is read and an eighth of that written: 2073600 + 259200 at 1920x1080.
    vekbench::setThroughput(state, z.pixels(), z.pixels() + int64_t(dstStep) * z.height);
}

// The textbook Floyd-Steinberg loop on one 8u channel to two levels, with
// float error rows: the yardstick for the library's diffusion rows.
void plainFloydSteinberg(benchmark::State& state, const Frame& z) {
    const size_t n = size_t(z.pixels());
    FrameRing ring({n, n}, z.residency);
    // Two error rows, each with one spare cell at either end, so that x - 1 in the first column
    // and x + 1 in the last stay inside the buffer.
    std::vector<float> rows(2 * size_t(z.width + 2));
    for (auto _ : state) {
        const size_t f = ring.next();
        const uint8_t* src = ring.plane<uint8_t>(f, 0);
        uint8_t* dst = ring.plane<uint8_t>(f, 1);
        // Every frame starts without carried error; otherwise the last rows of the previous frame
        // would leak into this one.
        std::fill(rows.begin(), rows.end(), 0.0f);
        float* above = rows.data() + 1;
        // Skips the first row of width + 2 cells and the left spare cell of the second: for width
        // 256 that is index 259.
        float* cur = rows.data() + z.width + 3;
        for (int y = 0; y < z.height; ++y) {
            // Each pixel needs the error its left neighbour has just stored, so the row has to run
            // left to right, one pixel at a time.
            for (int x = 0; x < z.width; ++x) {
                const float v = src[size_t(y) * z.width + x] +
                                (7.0f * cur[x - 1] + 3.0f * above[x - 1] + 5.0f * above[x] + above[x + 1]) / 16.0f;
                // The middle of the two output levels decides: 100 becomes 0 and leaves an error
                // of 100, while 200 becomes 255 and leaves -55.
                const float o = v > 127.5f ? 255.0f : 0.0f;
                cur[x] = v - o;
                dst[size_t(y) * z.width + x] = uint8_t(o);
            }
            // The finished row becomes the one above. The other row still holds old errors, but
            // cells 0 to width - 1 are overwritten before they are read, and the spare cells are
            // never written and stay zero.
            std::swap(above, cur);
        }
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, z.pixels(), int64_t(2 * n));
}

}  // namespace

// Variadic, so the commas inside a row's call survive the preprocessor. The call is pasted into a
// captureless lambda and must use the names s and z for the state and the frame.
#define RB_ROW(name, ...) \
    VEKBENCH_FRAMES("BM_" #name, [](benchmark::State& s, const Frame& z) { __VA_ARGS__; })

// Baselines for the 8-bit rows of one, three and four channels.
RB_ROW(memcpy_1B_1B, vekbench::memcpyFrame(s, z, 1, 1));
RB_ROW(memcpy_3B_3B, vekbench::memcpyFrame(s, z, 3, 3));
RB_ROW(memcpy_4B_4B, vekbench::memcpyFrame(s, z, 4, 4));
RB_ROW(plainFloydSteinberg_8u_C1, plainFloydSteinberg(s, z));
// After the function come channels, kind, noise and levels: here one channel, kind 0, no noise, 16
// levels.
RB_ROW(ReduceBits_8u_C1_none, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 0, 0, 16));
// The error-diffusion rows ask for two levels, the same output as plainFloydSteinberg gives.
RB_ROW(ReduceBits_8u_C1_FloydSteinberg, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 1, 0, 2));
RB_ROW(ReduceBits_8u_C1_JarvisJudiceNinke, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 2, 0, 2));
RB_ROW(ReduceBits_8u_C1_Stucki, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 3, 0, 2));
// Same kinds again with a noise of 30, so the difference from the rows above is the price of the
// noise.
RB_ROW(ReduceBits_8u_C1_FloydSteinbergNoise, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 1, 30, 2));
RB_ROW(ReduceBits_8u_C1_JarvisJudiceNinkeNoise, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 2, 30, 2));
RB_ROW(ReduceBits_8u_C1_StuckiNoise, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 3, 30, 2));
// Kind 4 runs at 16 levels, so these rows are not directly comparable with the two-level diffusion
// rows.
RB_ROW(ReduceBits_8u_C1_Bayer, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 4, 0, 16));
RB_ROW(ReduceBits_8u_C3_Bayer, reduce8u(s, z, vekiReduceBits_8u_C3R, 3, 4, 0, 16));
RB_ROW(ReduceBits_8u_C4_Bayer, reduce8u(s, z, vekiReduceBits_8u_C4R, 4, 4, 0, 16));
RB_ROW(ReduceBits_8u_C1_BayerNoise, reduce8u(s, z, vekiReduceBits_8u_C1R, 1, 4, 20, 16));
RB_ROW(ReduceBits_8u_C3_BayerNoise, reduce8u(s, z, vekiReduceBits_8u_C3R, 3, 4, 20, 16));
RB_ROW(ReduceBits_8u_C4_BayerNoise, reduce8u(s, z, vekiReduceBits_8u_C4R, 4, 4, 20, 16));
// Baselines for the 16-bit rows: two bytes a sample at one, three and four channels.
RB_ROW(memcpy_2B_2B, vekbench::memcpyFrame(s, z, 2, 2));
RB_ROW(memcpy_6B_6B, vekbench::memcpyFrame(s, z, 6, 6));
RB_ROW(memcpy_8B_8B, vekbench::memcpyFrame(s, z, 8, 8));
RB_ROW(ReduceBits_16u_C1_Bayer, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C1R, 1, 4, 0, 16));
RB_ROW(ReduceBits_16u_C3_Bayer, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C3R, 3, 4, 0, 16));
RB_ROW(ReduceBits_16u_C4_Bayer, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C4R, 4, 4, 0, 16));
RB_ROW(ReduceBits_16u_C1_BayerNoise, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C1R, 1, 4, 20, 16));
RB_ROW(ReduceBits_16u_C3_BayerNoise, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C3R, 3, 4, 20, 16));
RB_ROW(ReduceBits_16u_C4_BayerNoise, reduceWide<uint16_t, uint16_t>(s, z, vekiReduceBits_16u_C4R, 4, 4, 20, 16));
RB_ROW(ReduceBits_32f8u_C1_Bayer, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C1R, 1, 4, 0, 16));
RB_ROW(ReduceBits_32f8u_C3_Bayer, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C3R, 3, 4, 0, 16));
RB_ROW(ReduceBits_32f8u_C4_Bayer, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C4R, 4, 4, 0, 16));
RB_ROW(ReduceBits_32f8u_C1_BayerNoise, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C1R, 1, 4, 20, 16));
RB_ROW(ReduceBits_32f8u_C3_BayerNoise, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C3R, 3, 4, 20, 16));
RB_ROW(ReduceBits_32f8u_C4_BayerNoise, reduceWide<float, uint8_t>(s, z, vekiReduceBits_32f8u_C4R, 4, 4, 20, 16));
// The last argument is the kind, handed straight to the 1-bit conversion.
RB_ROW(ReduceBits_8u1u_threshold, oneBit(s, z, 0));
RB_ROW(ReduceBits_8u1u_Stucki, oneBit(s, z, 3));
