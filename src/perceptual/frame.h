// The frame that every perceptual colour-model function follows: the checks
// (pSrc, pDst, width, height; steps are not tested), byte steps turned into
// element steps by an arithmetic shift, and one row loop with 64-bit offsets
// that hands each row and the channel count to a row kernel.  Also the
// unaligned sample access that 16-bit and float rows need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "vek_internal.h"

namespace vek::perceptual {

// Samples of 16- and 32-bit images may sit at any byte address, so their
// rows are SamplePtr rows; rows of bytes stay byte pointers.
template <class T>
using In = std::conditional_t<sizeof(T) == 1, const T*, SamplePtr<const T>>;
template <class T>
using Out = std::conditional_t<sizeof(T) == 1, T*, SamplePtr<T>>;
template <class T>
inline In<T> inRows(const T* p) {
    if constexpr (sizeof(T) == 1)
        return p;
    else
        return samples(p);
}
template <class T>
inline Out<T> outRows(T* p) {
    if constexpr (sizeof(T) == 1)
        return p;
    else
        return samples(p);
}

// Short names for the shared sample accessors.
inline uint8_t ld(const uint8_t* p) { return *p; }
inline void st(uint8_t* p, uint8_t v) { *p = v; }
template <class T>
inline std::remove_const_t<T> ld(SamplePtr<T> p) { return p.load(); }
template <class T>
inline void st(SamplePtr<T> p, T v) { p.store(0, v); }

// The sample type of a row (a byte pointer or a SamplePtr).
template <class P>
using SampleOf = std::remove_cv_t<std::remove_reference_t<decltype(ld(std::declval<P>()))>>;

// How a function turns its byte steps into element steps: an arithmetic
// right shift of each (0 for bytes, 1 for 16-bit samples, 2 for 32-bit).  The
// remainder is dropped toward minus infinity: -13 bytes on 16-bit samples
// advance -7 elements.
struct StepRule {
    int srcShift, dstShift;
};
inline constexpr StepRule kByteSteps{0, 0};
inline constexpr StepRule kShift1{1, 1};
inline constexpr StepRule kShift2{2, 2};

inline ptrdiff_t elementStep(int32_t byteStep, int shift) { return ptrdiff_t(byteStep >> shift); }

// The frame's checks, in order; nothing is written before they pass.
template <class S, class D>
inline vekStatus frameChecks(const S* pSrc, const D* pDst, vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    return vekStatusOk;
}

// The row loop: row y of each image starts y element steps after its first
// row, the offset formed in 64 bits.
template <class SP, class DP, class Kernel>
inline void forRows(SP src, ptrdiff_t srcStep, DP dst, ptrdiff_t dstStep, vekiRoiSize roi, int nch, Kernel kernel) {
    forEachRow(roi.height, [&](ptrdiff_t y) { kernel(src + y * srcStep, dst + y * dstStep, roi.width, nch); });
}

// A row-loop function: (source, source element step, destination, destination
// element step, size, channel count).
template <class S, class D>
using RowsFn = void (*)(In<S>, ptrdiff_t, Out<D>, ptrdiff_t, vekiRoiSize, int);

// The whole frame of one exported function.
template <class S, class D>
inline vekStatus runFrame(const S* pSrc, int32_t srcStep, D* pDst, int32_t dstStep, vekiRoiSize roi, int nch,
                          StepRule rule, RowsFn<S, D> rows) {
    if (const vekStatus s = frameChecks(pSrc, pDst, roi); s != vekStatusOk) return s;
    rows(inRows(pSrc), elementStep(srcStep, rule.srcShift), outRows(pDst), elementStep(dstStep, rule.dstShift), roi,
         nch);
    return vekStatusOk;
}

// Pixels converted by a row kernel's blocks of k: the first k * floor(w / k);
// the rest take the per-pixel form.
inline ptrdiff_t blockPixels(ptrdiff_t w, ptrdiff_t k) { return w - w % k; }

}  // namespace vek::perceptual

namespace vek::perceptual {

template <class T>
struct Px3 {
    T c[3];
};

// Converts channels 0..2 of w pixels of nch samples each: the first
// blockPixels(w, k) pixels by `block`, the rest by `tail`.  A pixel is read
// whole before it is written, and channel 3 is never written.
template <int Nch, class SP, class DP, class Block, class Tail>
inline void pixelsByForm(SP src, DP dst, ptrdiff_t w, ptrdiff_t k, Block block, Tail tail) {
    using S = SampleOf<SP>;
    using D = SampleOf<DP>;
    const ptrdiff_t nb = blockPixels(w, k);
    auto one = [&](ptrdiff_t x, auto form) {
        const SP s = src + x * Nch;
        const Px3<S> in{{ld(s), ld(s + 1), ld(s + 2)}};
        const Px3<D> out = form(in);
        const DP d = dst + x * Nch;
        st(d, out.c[0]);
        st(d + 1, out.c[1]);
        st(d + 2, out.c[2]);
    };
    for (ptrdiff_t x = 0; x < nb; ++x) one(x, block);
    for (ptrdiff_t x = nb; x < w; ++x) one(x, tail);
}

template <class SP, class DP, class Block, class Tail>
inline void pixelsByForm(SP src, DP dst, ptrdiff_t w, int nch, ptrdiff_t k, Block block, Tail tail) {
    if (nch == 4)
        pixelsByForm<4>(src, dst, w, k, block, tail);
    else
        pixelsByForm<3>(src, dst, w, k, block, tail);
}

}  // namespace vek::perceptual
