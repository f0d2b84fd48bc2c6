// The vector forms of the averaging kernels, on the portable layer: spans of
// one form over contiguous bytes, interleaving and splitting of byte pairs,
// and weighted sums of two or four rows.  Every span covers exactly the
// columns it is given (the last vector of a span loads and stores only its
// own bytes), so the split between two forms falls where the caller puts
// it, whatever the vector width.  The scalar build compiles none of this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vec.h"

#if VEK_VEC
namespace vek::layout::vs {

using v::U16;
using v::U8;
inline constexpr ptrdiff_t L = U8::lanes;

// (a + b) >> 1 from the rounded average: one less where a + b is odd.
inline U8 avgDown(U8 a, U8 b) { return v::sub(v::avg(a, b), v::bitAnd(v::bitXor(a, b), v::set1<U8>(1))); }

// Calls f(x, n) over x0 .. x1-1, vector by vector (n lanes, n <= L).
template <class F>
inline void spans(ptrdiff_t x0, ptrdiff_t x1, F&& f) {
    if (x1 > x0) v::forEachVector<U8>(x0, x1, f);
}

// out[x] = f(a[x], b[x], c[x]) for x0 <= x < x1.
template <class F>
inline void map3(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* out, ptrdiff_t x0, ptrdiff_t x1,
                 F&& f) {
    spans(x0, x1, [&](ptrdiff_t x, ptrdiff_t n) {
        v::storeN(out + x, f(v::loadN<U8>(a + x, n), v::loadN<U8>(b + x, n), v::loadN<U8>(c + x, n)), n);
    });
}
template <class F>
inline void map2(const uint8_t* a, const uint8_t* b, uint8_t* out, ptrdiff_t x0, ptrdiff_t x1, F&& f) {
    spans(x0, x1,
          [&](ptrdiff_t x, ptrdiff_t n) { v::storeN(out + x, f(v::loadN<U8>(a + x, n), v::loadN<U8>(b + x, n)), n); });
}

// out[2x] = a[x], out[2x+1] = b[x] for x < n.
inline void interleaveBytes(const uint8_t* a, const uint8_t* b, uint8_t* out, ptrdiff_t n) {
    spans(0, n, [&](ptrdiff_t x, ptrdiff_t k) {
        U8 o0, o1;
        v::interleave2(v::loadN<U8>(a + x, k), v::loadN<U8>(b + x, k), o0, o1);
        v::storeN(out + 2 * x, o0, 2 * k < L ? 2 * k : L);
        if (2 * k > L) v::storeN(out + 2 * x + L, o1, 2 * k - L);
    });
}
// even[x] = p[2x], odd[x] = p[2x+1] for x < n.
inline void splitBytes(const uint8_t* p, uint8_t* even, uint8_t* odd, ptrdiff_t n) {
    spans(0, n, [&](ptrdiff_t x, ptrdiff_t k) {
        const ptrdiff_t bytes = 2 * k;
        const U8 a = v::loadN<U8>(p + 2 * x, bytes < L ? bytes : L);
        const U8 b = v::loadN<U8>(p + 2 * x + L, bytes > L ? bytes - L : 0);
        U8 e, o;
        v::deinterleave2(a, b, e, o);
        v::storeN(even + x, e, k);
        v::storeN(odd + x, o, k);
    });
}

// (Wa*a + Wb*b + 2^(S-1)) >> S in 16-bit lanes, back to bytes.  The bytes
// are widened and narrowed in pair order, so no lane crosses; every result
// lies in 0..255, so the saturating narrowing is exact.
template <int Wa, int Wb, int S>
inline U8 weighted(U8 a, U8 b) {
    const U16 wa = v::set1<U16>(Wa), wb = v::set1<U16>(Wb), r = v::set1<U16>(1 << (S - 1));
    auto half = [&](U16 x, U16 y) {
        return v::reinterpret<v::I16>(v::shr<S>(v::add(v::add(v::mullo(x, wa), v::mullo(y, wb)), r)));
    };
    U16 alo, ahi, blo, bhi;
    v::widenPair(a, alo, ahi);
    v::widenPair(b, blo, bhi);
    return v::narrowPairSat(half(alo, blo), half(ahi, bhi));
}

// clamp((9*(a + b) - a2 - b2 + 8) >> 4) in signed 16-bit lanes, widened and
// narrowed in pair order.
inline U8 fourTap(U8 a2, U8 a, U8 b, U8 b2) {
    auto half = [](U16 a2w, U16 aw, U16 bw, U16 b2w) {
        const U16 s = v::add(aw, bw);
        const U16 nine = v::add(v::shl<3>(s), s);
        const U16 sum = v::sub(v::add(nine, v::set1<U16>(8)), v::add(a2w, b2w));  // exact in 16-bit two's complement
        return v::shr<4>(v::reinterpret<v::I16>(sum));
    };
    U16 a2l, a2h, al, ah, bl, bh, b2l, b2h;
    v::widenPair(a2, a2l, a2h);
    v::widenPair(a, al, ah);
    v::widenPair(b, bl, bh);
    v::widenPair(b2, b2l, b2h);
    return v::narrowPairSat(half(a2l, al, bl, b2l), half(a2h, ah, bh, b2h));
}

}  // namespace vek::layout::vs
#endif
