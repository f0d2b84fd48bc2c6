// The memcpy baseline of the layout conversions: memcpy of the smaller of
// the source and destination traffic, then the rest of a larger destination
// written or the rest of a larger source read, so that the baseline moves
// exactly the bytes a conversion reads and writes (a decimating conversion
// reads more than it writes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bench_common.h"

namespace layoutbench {

inline void memcpyTraffic(benchmark::State& state, vekbench::Residency residency, size_t srcBytes, size_t dstBytes,
                          int64_t pixels) {
    vekbench::FrameRing ring({srcBytes, dstBytes}, residency);
    const size_t n = std::min(srcBytes, dstBytes);
    for (auto _ : state) {
        const size_t f = ring.next();
        const uint8_t* src = ring.plane(f, 0);
        uint8_t* dst = ring.plane(f, 1);
        std::memcpy(dst, src, n);
        if (dstBytes > n) std::memset(dst + n, 0, dstBytes - n);
        uint64_t sum = 0;
        for (size_t i = n; i + 8 <= srcBytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, src + i, 8);
            sum += w;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    vekbench::setThroughput(state, pixels, int64_t(srcBytes + dstBytes));
}

}  // namespace layoutbench
