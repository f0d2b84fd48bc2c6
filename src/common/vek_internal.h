// Internal declarations shared by every family: status values that never
// reach a caller, the row-address arithmetic and small argument-check helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vekdx.h"

namespace vek {

// Status values used only inside the library.
inline constexpr vekStatus vekStatusContextMismatch = static_cast<vekStatus>(-13);
inline constexpr vekStatus vekStatusDomainOrPole = static_cast<vekStatus>(19);

// Address of row y of an image whose rows are `step` bytes apart.  The offset
// is formed in 64 bits from the signed step: a negative step walks upwards,
// a zero step repeats the first row.
template <class T>
inline T* rowPtr(T* base, ptrdiff_t step, ptrdiff_t y) {
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + step * y);
}

// Row y of each of N planes that share one step.
template <size_t N, class T>
inline std::array<T*, N> planeRows(T* const* planes, ptrdiff_t step, ptrdiff_t y) {
    std::array<T*, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = rowPtr(planes[i], step, y);
    return rows;
}

// Calls body(y) for each row 0 .. height-1.
template <class F>
inline void forEachRow(int height, F&& body) {
    for (ptrdiff_t y = 0; y < height; ++y) body(y);
}

// A sample of a 16- or 32-bit image (or a float of an array) at any byte
// address: steps are bytes, so rows need not be aligned to the sample size.
template <class T>
inline T loadSample(const T* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void storeSample(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

inline bool badRoi(vekiRoiSize r) { return r.width < 1 || r.height < 1; }

// True when a plane-pointer array or one of its first n elements is null.
template <class P>
inline bool anyNull(const P* planes, int n) {
    if (planes == nullptr) return true;
    for (int i = 0; i < n; ++i)
        if (planes[i] == nullptr) return true;
    return false;
}

// The saturation table: vekClipTable8u[v] is v clamped to 0..255 for
// v in -370..629.
extern const uint8_t* const vekClipTable8u;
inline constexpr int kClipTableMin = -370;
inline constexpr int kClipTableMax = 629;

// Attach/detach notification routine of the platform's runtime start-up.
int vekAttachDetach(void* module, unsigned long reason, void* reserved);

}  // namespace vek
