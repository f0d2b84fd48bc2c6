// Shared pieces of the benchmarks: the two frame sizes, the ring of frames
// that makes the large rows run from memory, row registration and the memcpy
// baseline.
//
// A family's rows come in two variants, named NAME/1920x1080/mem and
// NAME/256x64/cache:
//  - "mem": every iteration converts one whole frame of a ring of distinct
//    frames (sources and destinations) and moves on to the next.  The ring
//    spans at least four times the largest processor cache, so each frame was
//    evicted long before its turn comes again: the data comes from memory.
//  - "cache": one small frame, converted over and over, stays in the cache.
// Per iteration the figures stay those of one frame either way (items =
// pixels, bytes = bytes read plus bytes written), and the memcpy baselines use
// the same scheme, so a conversion and its baseline compare like with like.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "cache_size.h"
#include "vekdx.h"

namespace vekbench {

inline constexpr int kWidth = 1920, kHeight = 1080;         // from memory
inline constexpr int kSmallWidth = 256, kSmallHeight = 64;  // cache-resident

// Where a row's data lives when an iteration starts.
enum class Residency { Memory, Cache };

struct Frame {
    int width, height;
    Residency residency;
    int64_t pixels() const { return int64_t(width) * height; }
};
inline constexpr Frame kMemoryFrame{kWidth, kHeight, Residency::Memory};
inline constexpr Frame kCacheFrame{kSmallWidth, kSmallHeight, Residency::Cache};
inline constexpr Frame kFrames[] = {kMemoryFrame, kCacheFrame};

inline const char* residencyName(Residency r) { return r == Residency::Memory ? "mem" : "cache"; }

// "NAME/1920x1080/mem", "NAME/256x64/cache".
inline std::string rowName(const std::string& base, const Frame& f) {
    return base + "/" + std::to_string(f.width) + "x" + std::to_string(f.height) + "/" +
           residencyName(f.residency);
}

// ---- Ring sizing ----

inline constexpr size_t kMiB = size_t(1) << 20;
inline constexpr size_t kFallbackCacheBytes = 64 * kMiB;  // when the cache query fails
inline constexpr size_t kRingCacheMultiple = 4;           // ring >= this x the largest cache
inline constexpr size_t kRingCapBytes = 1024 * kMiB;      // so small machines still run it

inline size_t largestCacheBytes() {
    int n = 0;
    if (vek::vekGetMaxCacheSizeB(&n) == vekStatusOk && n > 0) return size_t(n);
    return kFallbackCacheBytes;
}

// The total a from-memory ring aims at: 4x the largest cache, at most 1 GiB.
inline size_t ringTargetBytes() {
    static const size_t target = std::min(kRingCacheMultiple * largestCacheBytes(), kRingCapBytes);
    return target;
}

// ---- The ring ----

// A ring of frames, each made of the same list of planes (the sources and the
// destinations of one call), all slices of one page-aligned allocation; each
// plane starts on a 64-byte boundary.  The constructor fills every byte with
// pseudo-random data, so every page is touched (and backed by its own memory)
// before timing starts; fill() rewrites chosen planes with typed values where
// the operands need a range.
class FrameRing {
public:
    // A from-memory ring holds enough frames to reach ringTargetBytes(), no
    // more than fit in kRingCapBytes, and never fewer than two (a lone frame
    // would be reused straight away, however large).  A cache-resident ring
    // holds one frame.
    FrameRing(std::vector<size_t> planeBytes, Residency residency) : planeBytes_(std::move(planeBytes)) {
        size_t offset = 0;
        for (size_t b : planeBytes_) {
            planeOffset_.push_back(offset);
            offset += roundUp(b, 64);
        }
        frameBytes_ = std::max<size_t>(offset, 64);
        frames_ = 1;
        if (residency == Residency::Memory) {
            size_t want = (ringTargetBytes() + frameBytes_ - 1) / frameBytes_;
            size_t fit = kRingCapBytes / frameBytes_;
            frames_ = std::max<size_t>(2, std::min(want, fit));
        }
        const size_t total = roundUp(frames_ * frameBytes_, 4096);
        data_ = acquire(total);
        uint64_t x = 0x9E3779B97F4A7C15u;
        for (size_t i = 0; i < total; i += 8) {  // xorshift64: cheap, no zero pages, no repeats
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(data_ + i, &x, 8);
        }
    }
    ~FrameRing() { release(data_); }
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    size_t frames() const { return frames_; }
    size_t totalBytes() const { return frames_ * frameBytes_; }

    template <class T = uint8_t>
    T* plane(size_t frame, size_t p) const {
        return reinterpret_cast<T*>(data_ + frame * frameBytes_ + planeOffset_[p]);
    }

    // Planes first .. first + N - 1 of a frame, for the calls that take an
    // array of plane pointers.
    template <class T, size_t N>
    std::array<T*, N> planeArray(size_t frame, size_t first) const {
        std::array<T*, N> a{};
        for (size_t i = 0; i < N; ++i) a[i] = plane<std::remove_const_t<T>>(frame, first + i);
        return a;
    }

    // The frame this iteration works on; the next call returns the next one.
    size_t next() {
        size_t f = cursor_;
        cursor_ = cursor_ + 1 == frames_ ? 0 : cursor_ + 1;
        return f;
    }

    // Rewrites plane p of every frame with elements of type T: element i of
    // frame f gets value(f * n + i), n the plane's element count, so frames
    // differ.
    template <class T, class Value>
    void fill(size_t p, Value value) {
        const size_t n = planeBytes_[p] / sizeof(T);
        for (size_t f = 0; f < frames_; ++f) {
            T* d = plane<T>(f, p);
            for (size_t i = 0; i < n; ++i) d[i] = T(value(i + f * n));
        }
    }

private:
    static size_t roundUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

    // One block is kept from ring to ring (grown when a ring needs more), so
    // each row does not fault in hundreds of MiB anew; a second ring alive at
    // the same time gets its own block.
    struct Spare {
        uint8_t* data = nullptr;
        size_t size = 0;
        bool busy = false;
        ~Spare() { std::free(data); }
    };
    static Spare& spare() {
        static Spare s;
        return s;
    }
    static uint8_t* allocate(size_t bytes) {
        auto* p = static_cast<uint8_t*>(std::aligned_alloc(4096, bytes));
        if (p == nullptr) std::abort();
        return p;
    }
    static uint8_t* acquire(size_t bytes) {
        Spare& s = spare();
        if (s.busy) return allocate(bytes);
        if (s.size < bytes) {
            std::free(s.data);
            s.data = allocate(bytes);
            s.size = bytes;
        }
        s.busy = true;
        return s.data;
    }
    static void release(uint8_t* p) {
        Spare& s = spare();
        if (p == s.data)
            s.busy = false;
        else
            std::free(p);
    }

    std::vector<size_t> planeBytes_, planeOffset_;
    size_t frameBytes_ = 0, frames_ = 0, cursor_ = 0;
    uint8_t* data_ = nullptr;
};

// ---- Rows ----

inline void setThroughput(benchmark::State& state, int64_t pixels, int64_t bytes) {
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Registers fn(state, frame, extra...) once per frame of kFrames, under
// rowName(name, frame), in microseconds.
template <class Fn, class... Extra>
bool registerFrames(const std::string& name, Fn fn, Extra... extra) {
    for (const Frame& f : kFrames)
        benchmark::RegisterBenchmark(rowName(name, f).c_str(),
                                     [=](benchmark::State& s) { fn(s, f, extra...); })
            ->Unit(benchmark::kMicrosecond);
    return true;
}

#define VEKBENCH_CAT2(a, b) a##b
#define VEKBENCH_CAT(a, b) VEKBENCH_CAT2(a, b)
// VEKBENCH_FRAMES("BM_Name", fn, extra...): both rows of fn, at static
// initialisation like BENCHMARK().
#define VEKBENCH_FRAMES(...) \
    [[maybe_unused]] static const bool VEKBENCH_CAT(vekbenchRow_, __COUNTER__) = vekbench::registerFrames(__VA_ARGS__)

// ---- The bandwidth bound ----

// Reads srcBytes and writes dstBytes per iteration: memcpy of the common part,
// memset of what the destination has beyond it, a plain read of what the
// source has beyond it.  From memory, each iteration
// copies the next frame of a ring; cache-resident, the same buffers each time.
inline void memcpyBaseline(benchmark::State& state, Residency residency, size_t srcBytes, size_t dstBytes,
                           int64_t pixels) {
    FrameRing ring({srcBytes, dstBytes}, residency);
    const size_t n = std::min(srcBytes, dstBytes);
    for (auto _ : state) {
        const size_t f = ring.next();
        uint8_t* dst = ring.plane(f, 1);
        const uint8_t* src = ring.plane(f, 0);
        std::memcpy(dst, src, n);
        if (dstBytes > n) std::memset(dst + n, 0, dstBytes - n);
        if (srcBytes > n) {
            uint64_t acc = 0;
            for (size_t i = n; i + 8 <= srcBytes; i += 8) {
                uint64_t w;
                std::memcpy(&w, src + i, 8);
                acc ^= w;
            }
            benchmark::DoNotOptimize(acc);
        }
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    setThroughput(state, pixels, int64_t(srcBytes + dstBytes));
}

// The same for a frame of `bytesIn` and `bytesOut` bytes per pixel.
inline void memcpyFrame(benchmark::State& state, const Frame& frame, int bytesIn, int bytesOut) {
    memcpyBaseline(state, frame.residency, size_t(frame.pixels()) * bytesIn, size_t(frame.pixels()) * bytesOut,
                   frame.pixels());
}

}  // namespace vekbench
