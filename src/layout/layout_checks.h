// Argument-check helpers of the layout family.
#pragma once

#include "vek_internal.h"

namespace vek::layout {

inline constexpr vekStatus kNull = vekStatusNullPointer;
inline constexpr vekStatus kSize = vekStatusBadSize;
inline constexpr vekStatus kOk = vekStatusOk;

// True when any of the pointers is null.
template <class... P>
inline bool nullAny(const P*... p) {
    return ((p == nullptr) || ...);
}
// True when the first three elements of a non-null array hold a null.
template <class P>
inline bool nullElement(const P* const* a) {
    return a[0] == nullptr || a[1] == nullptr || a[2] == nullptr;
}

inline ptrdiff_t evenDown(int32_t v) { return ptrdiff_t(v) & ~ptrdiff_t(1); }
inline ptrdiff_t fourDown(int32_t v) { return ptrdiff_t(v) & ~ptrdiff_t(3); }

}  // namespace vek::layout
