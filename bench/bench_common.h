// Shared pieces of the benchmarks: image sizes and the memcpy baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vekbench {

inline constexpr int kWidth = 1920, kHeight = 1080;      // from memory
inline constexpr int kSmallWidth = 256, kSmallHeight = 64;  // cache-resident

// Copies `bytes` bytes (read once, written once): the bandwidth bound for a
// conversion that reads and writes that many bytes per side.
inline void memcpyBaseline(benchmark::State& state, size_t srcBytes, size_t dstBytes, int64_t pixels) {
    std::vector<uint8_t> a(srcBytes, 1), b(dstBytes, 0);
    size_t n = srcBytes < dstBytes ? srcBytes : dstBytes;
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        if (dstBytes > n) std::memset(b.data() + n, 0, dstBytes - n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * int64_t(srcBytes + dstBytes));
}

}  // namespace vekbench
