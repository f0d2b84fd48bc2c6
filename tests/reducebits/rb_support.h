// Shared pieces of the bit-depth reduction tests: the exported functions of
// every type pair and layout as a table, sample access at any byte address,
// and work buffers of the reported size.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"
#include "vekdx.h"

namespace rbtest {

template <class S, class D>
using ReduceFn = vekStatus (*)(const S*, int32_t, D*, int32_t, vekiRoiSize, int32_t, vekiDitherKind, int32_t,
                               uint8_t*);

enum Layout { AC4 = 0, C1 = 1, C3 = 2, C4 = 3 };
inline const char* layoutName(int l) { return l == AC4 ? "AC4" : l == C1 ? "C1" : l == C3 ? "C3" : "C4"; }
inline int samplesPerPixel(int l) { return l == C1 ? 1 : l == C3 ? 3 : 4; }

template <class S, class D>
struct Pair {
    using Src = S;
    using Dst = D;
    const char* name;
    ReduceFn<S, D> fn[4];  // AC4, C1, C3, C4
    int maxLevels;
};

#define RB_PAIR(t, S, D, maxl) \
    Pair<S, D> { #t, {vekiReduceBits_##t##_AC4R, vekiReduceBits_##t##_C1R, vekiReduceBits_##t##_C3R, vekiReduceBits_##t##_C4R}, maxl }
inline const auto k16s8u = RB_PAIR(16s8u, int16_t, uint8_t, 256);
inline const auto k16s = RB_PAIR(16s, int16_t, int16_t, 65536);
inline const auto k16u8u = RB_PAIR(16u8u, uint16_t, uint8_t, 256);
inline const auto k16u = RB_PAIR(16u, uint16_t, uint16_t, 65536);
inline const auto k32f16s = RB_PAIR(32f16s, float, int16_t, 65536);
inline const auto k32f16u = RB_PAIR(32f16u, float, uint16_t, 65536);
inline const auto k32f8u = RB_PAIR(32f8u, float, uint8_t, 256);
inline const auto k8u = RB_PAIR(8u, uint8_t, uint8_t, 256);
#undef RB_PAIR

// Calls fn(pair) for each of the eight pairs.
template <class F>
void forEachPair(F&& f) {
    f(k16s8u);
    f(k16s);
    f(k16u8u);
    f(k16u);
    f(k32f16s);
    f(k32f16u);
    f(k32f8u);
    f(k8u);
}

template <class T>
T getAt(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void setAt(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// A work buffer of exactly `size` bytes starting `mis` bytes past a 64-byte
// boundary, the allocation ending with it (AddressSanitizer sees any access
// beyond), filled with `fill`.
class WorkBuffer {
public:
    WorkBuffer(int32_t size, int mis = 0, uint8_t fill = 0xFF)
        : n_(size_t(mis) + size_t(size > 0 ? size : 0)) {
        base_ = static_cast<uint8_t*>(::operator new(n_ ? n_ : 1, std::align_val_t(64)));
        std::memset(base_, fill, n_);
        p_ = base_ + mis;
    }
    ~WorkBuffer() { ::operator delete(base_, std::align_val_t(64)); }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    uint8_t* data() { return p_; }

private:
    size_t n_;
    uint8_t* base_;
    uint8_t* p_;
};

inline int32_t bufferSize(int width, int noise, int kind) {
    int32_t s = -1;
    EXPECT_EQ(vekiReduceBitsGetBufferSize(1, {width, 1}, noise, kind, &s), vekStatusOk);
    return s;
}

}  // namespace rbtest
