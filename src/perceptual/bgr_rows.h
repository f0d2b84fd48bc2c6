// The BGR functions of the HLS model: 8u operands packed (3 or 4 bytes per
// pixel) or planar (3 or 4 planes sharing one step), addressed per row as
// four channel pointers and a pixel stride; their checks; their row loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vek_internal.h"

namespace vek::perceptual {

// Row x of a packed or planar 8u operand: channel c of pixel x is at
// ch[c][x * stride].  A fourth channel is alpha (null when there is none).
struct RowOf {
    std::array<const uint8_t*, 4> ch;
    ptrdiff_t stride;
};
struct DstRowOf {
    std::array<uint8_t*, 4> ch;
    ptrdiff_t stride;
};

// Row y of a packed operand (channels 0..2, and 3 when `alpha`), or of 3 or
// 4 planes.
template <class P>
inline auto packedRow(P* base, ptrdiff_t step, ptrdiff_t y, bool alpha) {
    P* row = rowPtr(base, step, y);
    return std::array<P*, 4>{row, row + 1, row + 2, alpha ? row + 3 : nullptr};
}
template <class P>
inline auto planarRow(P* const* planes, ptrdiff_t step, ptrdiff_t y, int n) {
    std::array<P*, 4> ch{};
    for (int c = 0; c < n; ++c) ch[size_t(c)] = rowPtr(planes[c], step, y);
    return ch;
}

// The checks of the BGR functions: null pointers (the images, then each
// plane), then steps below 1 (source, then destination), then the size.
inline vekStatus bgrChecks(bool anyNullPointer, int32_t srcStep, int32_t dstStep, vekiRoiSize roi) {
    if (anyNullPointer) return vekStatusNullPointer;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    if (badRoi(roi)) return vekStatusBadSize;
    return vekStatusOk;
}

// The row loop of the BGR functions: byte steps, 64-bit offsets.
template <class Kernel, class SrcRow, class DstRow>
void bgrRows(vekiRoiSize roi, ptrdiff_t srcStride, ptrdiff_t dstStride, Kernel kernel, SrcRow srcRow, DstRow dstRow) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        kernel(RowOf{srcRow(y), srcStride}, DstRowOf{dstRow(y), dstStride}, ptrdiff_t(roi.width));
    });
}

}  // namespace vek::perceptual
