// Helpers of the tone tests: typed sample access at any byte address and the
// SSE control register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

namespace tonetest {

template <class T>
T ld(const void* p, ptrdiff_t i) {
    T v;
    std::memcpy(&v, static_cast<const char*>(p) + i * ptrdiff_t(sizeof(T)), sizeof v);
    return v;
}
template <class T>
void st(void* p, ptrdiff_t i, T v) {
    std::memcpy(static_cast<char*>(p) + i * ptrdiff_t(sizeof(T)), &v, sizeof v);
}
template <class T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs body with the SSE control register set to `csr`, and returns the
// register as it was after body; the test's own register is restored.
template <class F>
uint32_t withCsr(uint32_t csr, F&& body) {
    const uint32_t saved = _mm_getcsr();
    _mm_setcsr(csr);
    body();
    const uint32_t after = _mm_getcsr();
    _mm_setcsr(saved);
    return after;
}
constexpr uint32_t kCsrDefault = 0x1F80;  // nearest, all exceptions masked, no flags
constexpr uint32_t kRoundDown = 0x2000, kRoundUp = 0x4000, kRoundZero = 0x6000;
constexpr uint32_t kFlagInexact = 0x20;

}  // namespace tonetest
