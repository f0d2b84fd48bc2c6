// Pieces shared by the two YCC directions: the checks and row loop, the
// rounding and truncating conversions of the scalar forms, and the block loop
// of the 8u vector forms.
#pragma once


#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vec.h"
#include "vec_lumachroma.h"
#include "vek_internal.h"

// A vector pass body that the compiler must inline, so that its constants
// and vectors stay in registers.
#ifndef VEK_INLINE_LAMBDA
#define VEK_INLINE_LAMBDA __attribute__((always_inline))
#endif

namespace vek::ycc {

// A step in bytes acts as the next lower multiple of the sample size
// (toward minus infinity: a 16-bit step of -1001 advances -1002 bytes).
template <class T>
inline ptrdiff_t wholeSampleStep(int32_t step) {
    return static_cast<ptrdiff_t>(step) & -static_cast<ptrdiff_t>(sizeof(T));
}

// A row of samples T: a byte pointer for 8u, a byte-addressed SamplePtr for
// wider samples (a row may start at any byte address).
template <class T>
using Row = std::conditional_t<sizeof(T) == 1, T*, SamplePtr<T>>;

// Checks in their order, then hands every row to `kernel(src, dst, width)`
// as Row<const T> and Row<T>.  Row offsets are 64-bit products of the row
// index and the rounded step.
template <class T, class Kernel>
inline vekStatus convertRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roiSize,
                             Kernel kernel) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t s = wholeSampleStep<T>(srcStep), d = wholeSampleStep<T>(dstStep);
    const auto src = Row<const T>(pSrc);
    const auto dst = Row<T>(pDst);
    forEachRow(roiSize.height, [&](ptrdiff_t y) { kernel(rowPtr(src, s, y), rowPtr(dst, d, y), roiSize.width); });
    return vekStatusOk;
}

// rnd(x): conversion with the rounding mode in force (cvtss2si); trunc(x):
// conversion toward zero (cvttss2si).
using v::roundToInt;
using v::truncToInt;

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Number of block-form pixels of a row of width w with block size n.
inline ptrdiff_t blockPixels(ptrdiff_t w, ptrdiff_t n) { return w - w % n; }

#if VEK_VEC
// The 8u block form of the first nb pixels of a row, U8::lanes pixels a step:
// the three channels in 16-bit lanes as v << 8, in pair order, go through
// half(c0, c1, c2, out[3]) one half at a time; the results are narrowed with
// saturation and stored as three samples per pixel (an AC4 destination's
// fourth sample is never written).
//
// AC4 rows go I16::lanes pixels a step as AC4 words (one half), clamped to
// 0..255 as the narrowing would.
template <int NC, class Half>
inline void blocks8u(const uint8_t* src, uint8_t* dst, ptrdiff_t nb, Half half) {
    if constexpr (NC == 4) {
        v::forEachVector<v::I16>(0, nb, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
            v::I16 c[3], o[3];
            v::loadAC4Words<8>(src + 4 * x0, n, c);
            const auto u16 = [](v::I16 x) { return v::reinterpret<v::U16>(x); };
            half(u16(c[0]), u16(c[1]), u16(c[2]), o);
            for (auto& x : o) x = v::min(v::max(x, v::zero<v::I16>()), v::set1<v::I16>(255));
            v::storeAC4Words(dst + 4 * x0, n, o);
        });
        return;
    }
    v::forEachVector<v::U8>(0, nb, [=](ptrdiff_t x0, ptrdiff_t n) VEK_INLINE_LAMBDA {
        v::U16 w[2][3];
        if constexpr (NC == 3) {
            v::loadC3PairShifted(src + 3 * x0, n, w[0], w[1]);
        } else {
            v::U8 c[NC];
            v::loadInterleavedN<NC>(src + NC * x0, n, c);
            for (int k = 0; k < 3; ++k) v::widenPairShifted(c[k], w[0][k], w[1][k]);
        }
        v::I16 lo[3], hi[3];
        half(w[0][0], w[0][1], w[0][2], lo);
        half(w[1][0], w[1][1], w[1][2], hi);
        const v::U8 o[3] = {v::narrowPairSat(lo[0], hi[0]), v::narrowPairSat(lo[1], hi[1]),
                            v::narrowPairSat(lo[2], hi[2])};
        if constexpr (NC == 3)
            v::storeInterleavedN<3>(dst + 3 * x0, n, o);
        else
            v::storeInterleaved3of4N(dst + 4 * x0, n, o);
    });
}
#endif


}  // namespace vek::ycc
