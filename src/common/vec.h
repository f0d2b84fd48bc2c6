// The portable vector layer: one kernel source for every vector target.
//
// The build chooses one target when the library is compiled (no run-time
// processor test):
//   VEK_VEC_AVX512  AVX-512F/BW/DQ/VL (x86-64-v4), natively or, in the
//                   emulated build, through SIMDe's portable intrinsics;
//   VEK_VEC_AVX2    AVX2, FMA and BMI2 (x86-64-v3);
//   neither         the scalar build: VEK_VEC is 0, VEK_VEC_BYTES is 0 and
//                   kernels keep only their scalar loops.
//
// Types (namespace vek::v), each a thin record around one register:
//   U8 I8 U16 I16 U32 I32 U64 I64 F32 F64  vectors of VEK_VEC_BYTES bytes;
//   V::lanes is the lane count (U8::lanes is 64 on AVX-512, 32 on AVX2);
//   Mask<V>  one flag per lane of V (a k-register on AVX-512, a vector of
//            all-ones/zero lanes on AVX2).
// Lane order is the natural one everywhere: lane i of a vector loaded from p
// is element i at p, and widening, narrowing, interleaving and
// deinterleaving keep that order across the whole vector (the layer hides
// the 128-bit-lane structure of the packs and unpacks).  Only shuffleBytes
// and lookup16 work within each 16-byte lane, as named, and the pair forms
// (widenPair, widenPairShifted, narrowPairSat) keep the halves of a byte
// vector in lane order for lane-wise work between them: only narrowPairSat
// undoes widenPair, and it costs no lane-crossing permute.
//
// Memory: every address may be unaligned except for stream(); loadN and
// storeN touch exactly the first n lanes (n in 0..lanes) and never a byte
// past them; storeSelected writes only the selected lanes and never rewrites
// another byte, not even with its own value.
//
// Writing a kernel: the row is split into the part that the block form
// converts (whole blocks of the form's own size, e.g. 16 pixels) and the tail
// that the per-pixel tail form converts.  The split is a property of the form,
// not of the vector width:
//
//   const ptrdiff_t blockEnd = v::blockPart<16>(width);   // width - width % 16
//   ptrdiff_t x = 0;
//   #if VEK_VEC
//   v::forEachVector<v::U8>(0, blockEnd, [&](ptrdiff_t x0, ptrdiff_t n) {
//       // n == U8::lanes except on the last pass, where 0 < n < lanes
//       // (always a whole number of blocks here, since blockEnd is).
//       const v::U8 a = v::loadN<v::U8>(src + x0, n);
//       v::storeN(dst + x0, op(a), n);
//   });
//   x = blockEnd;
//   #endif
//   for (; x < blockEnd; ++x) dst[x] = blockForm(src[x]);   // scalar build
//   for (; x < width; ++x) dst[x] = tailForm(src[x]);
//
// A form computed on a fixed group of N pixels at once (a block whose pixels
// depend on each other) uses Group<V, N>: N lanes held in as many vectors as
// the width needs (one half-filled vector when N < lanes), loaded and stored
// as exactly N lanes:
//
//   using G = v::Group<v::U8, 32>;               // 1 vector on AVX2, part of 1 on AVX-512
//   for (ptrdiff_t x = 0; x < blockEnd; x += 32) {
//       G g = G::load(src + x);
//       for (auto& part : g.v) part = op(part);
//       g.store(dst + x);
//   }
//
// Scalar helpers at the end of this header (the SSE control word, rounding and
// truncating float conversions) are available in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd.h"

#if VEK_AVX512
#define VEK_VEC 1
#define VEK_VEC_AVX512 1
#define VEK_VEC_AVX2 0
#define VEK_VEC_BYTES 64
#elif defined(__AVX2__) && defined(__FMA__) && defined(__BMI2__) && !defined(VEK_NO_SIMD)
#include <immintrin.h>
#define VEK_VEC 1
#define VEK_VEC_AVX512 0
#define VEK_VEC_AVX2 1
#define VEK_VEC_BYTES 32
#else
#define VEK_VEC 0
#define VEK_VEC_AVX512 0
#define VEK_VEC_AVX2 0
#define VEK_VEC_BYTES 0
#endif

#include <xmmintrin.h>

namespace vek::v {

// Width-independent block arithmetic (every build).
template <ptrdiff_t N>
constexpr ptrdiff_t blockPart(ptrdiff_t width) {
    static_assert(N > 0);
    return width - width % N;
}

}  // namespace vek::v

#if VEK_VEC

namespace vek::v {

template <class T>
struct Vec;
template <class V>
struct Mask;

using U8 = Vec<uint8_t>;
using I8 = Vec<int8_t>;
using U16 = Vec<uint16_t>;
using I16 = Vec<int16_t>;
using U32 = Vec<uint32_t>;
using I32 = Vec<int32_t>;
using U64 = Vec<uint64_t>;
using I64 = Vec<int64_t>;
using F32 = Vec<float>;
using F64 = Vec<double>;

template <class V>
inline V iota();

// Calls body(x, n) for x = begin, begin + lanes, ... < end, with n = lanes
// except on a last partial pass where n = end - x.  Always inlined into the
// row kernel: out of line, the body reaches the row's pointers through the
// closure, and every store through a byte pointer makes the compiler load
// them again on the next pass.
template <class V, class F>
[[gnu::always_inline]] inline void forEachVector(ptrdiff_t begin, ptrdiff_t end, F&& body) {
    constexpr ptrdiff_t L = V::lanes;
    ptrdiff_t x = begin;
    for (; x + L <= end; x += L) body(x, L);
    if (x < end) body(x, end - x);
}

}  // namespace vek::v

#if VEK_VEC_AVX512
#include "vec_avx512.h"
#else
#include "vec_avx2.h"
#endif
#include "vec_layout.h"

namespace vek::v {

// ---- operators -----------------------------------------------------------------
template <class T>
inline Vec<T> operator+(Vec<T> a, Vec<T> b) { return add(a, b); }
template <class T>
inline Vec<T> operator-(Vec<T> a, Vec<T> b) { return sub(a, b); }
template <class T>
inline Vec<T> operator&(Vec<T> a, Vec<T> b) { return bitAnd(a, b); }
template <class T>
inline Vec<T> operator|(Vec<T> a, Vec<T> b) { return bitOr(a, b); }
template <class T>
inline Vec<T> operator^(Vec<T> a, Vec<T> b) { return bitXor(a, b); }
inline F32 operator*(F32 a, F32 b) { return mul(a, b); }
inline F64 operator*(F64 a, F64 b) { return mul(a, b); }
inline F32 operator/(F32 a, F32 b) { return div(a, b); }
inline F64 operator/(F64 a, F64 b) { return div(a, b); }

// ---- generic helpers built on the backend ----------------------------------------

// Lane i holds i (wrapping in the lane type).
template <class V>
inline V iota() {
    using T = typename V::Lane;
    T a[V::lanes];
    for (int i = 0; i < V::lanes; ++i) a[i] = static_cast<T>(i);
    return load<V>(a);
}

// N lanes of V held in as many vectors as the width needs.  When N is smaller
// than a vector, one vector holds the group in its first N lanes (the other
// lanes are zero after load and are never stored).
template <class V, int N>
struct Group {
    static constexpr int count = (N + V::lanes - 1) / V::lanes;
    static constexpr int lanesPerPart = N < V::lanes ? N : V::lanes;
    static_assert(N % lanesPerPart == 0, "a group is a whole number of vectors or one part of a vector");
    V v[count];

    static Group load(const void* p) {
        Group g;
        const auto* s = static_cast<const uint8_t*>(p);
        for (int i = 0; i < count; ++i) {
            if constexpr (lanesPerPart == V::lanes)
                g.v[i] = v::load<V>(s + i * sizeof(typename V::Lane) * V::lanes);
            else
                g.v[i] = v::loadN<V>(s, lanesPerPart);
        }
        return g;
    }
    void store(void* p) const {
        auto* d = static_cast<uint8_t*>(p);
        for (int i = 0; i < count; ++i) {
            if constexpr (lanesPerPart == V::lanes)
                v::store(d + i * sizeof(typename V::Lane) * V::lanes, v[i]);
            else
                v::storeN(d, v[i], lanesPerPart);
        }
    }
};

}  // namespace vek::v

#endif  // VEK_VEC

// ---- scalar helpers, every build -------------------------------------------------
namespace vek::v {

// The SSE control and status word (MXCSR).
inline uint32_t getControlWord() { return _mm_getcsr(); }
inline void setControlWord(uint32_t value) { _mm_setcsr(value); }

// Float to int32 rounded by the current rounding mode (cvtss2si) and
// truncated (cvttss2si); both give INT32_MIN for NaN and values out of range.
// Written as the instructions themselves, so that the compiler cannot fold a
// constant argument in another rounding mode or by C's conversion rules.
inline int32_t roundToInt(float x) {
    int32_t r;
    __asm__ volatile("cvtss2si %1, %0" : "=r"(r) : "x"(x));
    return r;
}
inline int32_t truncToInt(float x) {
    int32_t r;
    __asm__ volatile("cvttss2si %1, %0" : "=r"(r) : "x"(x));
    return r;
}

}  // namespace vek::v
