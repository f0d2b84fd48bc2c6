// Vector helpers of the demosaicing kernels, written on the portable vector
// layer: samples widened to twice their width, one pixel per lane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vec.h"

#if VEK_VEC
namespace vek::dv {

template <class T>
struct Lanes;
template <>
struct Lanes<uint8_t> {
    using Narrow = v::U8;
    using Wide = v::U16;
    using Signed = v::I16;
};
template <>
struct Lanes<uint16_t> {
    using Narrow = v::U16;
    using Wide = v::U32;
    using Signed = v::I32;
};
template <class T>
using Wide = typename Lanes<T>::Wide;
template <class T>
using Signed = typename Lanes<T>::Signed;

// Pixels per vector: one per wide lane.
template <class T>
inline constexpr ptrdiff_t kPixels = Wide<T>::lanes;

// n (at most kPixels) samples at p, widened; nothing past them is read.
template <class T>
inline Wide<T> loadWide(const T* p, ptrdiff_t n) {
    return v::widenLo(v::loadN<typename Lanes<T>::Narrow>(p, n));
}

// The low half of each wide lane, in the first kPixels lanes.
template <class T>
inline typename Lanes<T>::Narrow narrow(Wide<T> a) {
    return v::narrowTrunc<typename Lanes<T>::Narrow>(a, v::zero<Wide<T>>());
}

// Lanes at even positions.
template <class V>
inline v::Mask<V> evenLanes() {
    return v::eq(v::bitAnd(v::iota<V>(), v::set1<V>(1)), v::zero<V>());
}

}  // namespace vek::dv
#endif
