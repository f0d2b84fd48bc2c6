// The BGR functions of the HLS model: 8u operands packed (3 or 4 bytes per
// pixel) or planar (3 or 4 planes sharing one step), addressed per row as
// four channel pointers and a pixel stride; their checks; their row loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vec.h"
#include "vec_perceptual.h"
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

#if VEK_VEC
// Channels 0..3 of n (0..U8::lanes) pixels of a row from pixel x0 (a
// missing alpha reads as zero, except in packed 4-byte rows).
inline void loadPixels(const RowOf& r, ptrdiff_t x0, ptrdiff_t n, v::U8 c[4]) {
    if (r.stride == 1) {
        for (int k = 0; k < 4; ++k)
            c[k] = r.ch[size_t(k)] != nullptr ? v::loadN<v::U8>(r.ch[size_t(k)] + x0, n) : v::zero<v::U8>();
    } else if (r.stride == 3) {
        v::loadInterleavedN<3>(r.ch[0] + 3 * x0, n, c);
        c[3] = v::zero<v::U8>();
    } else {
        v::loadInterleavedN<4>(r.ch[0] + 4 * x0, n, c);
    }
}
// Channels 0..2 of n pixels from pixel x0, and channel 3 when `alpha`; in a
// packed 4-byte row without it the fourth byte is never written.
inline void storePixels(const DstRowOf& r, ptrdiff_t x0, ptrdiff_t n, const v::U8 c[4], bool alpha) {
    if (r.stride == 1) {
        for (int k = 0; k < (alpha ? 4 : 3); ++k) v::storeN(r.ch[size_t(k)] + x0, c[k], n);
    } else if (r.stride == 3) {
        v::storeInterleavedN<3>(r.ch[0] + 3 * x0, n, c);
    } else if (alpha) {
        v::storeInterleavedN<4>(r.ch[0] + 4 * x0, n, c);
    } else {
        v::storeInterleaved3of4N(r.ch[0] + 4 * x0, n, c);
    }
}
// The first `end` pixels of a row through a block form on integer lanes
// (its results already in 0..255), in the order out[k] = result k; a form
// with bytes(const U8 in[], U8 out[3]) gives the whole vector step.
template <class Form>
inline void bgrBlocksByVector(const RowOf& src, const DstRowOf& dst, ptrdiff_t end, const Form& form) {
    const bool alpha = src.ch[3] != nullptr && dst.ch[3] != nullptr;
#if VEK_VEC_AVX2
    // Packed 4-byte rows without alpha: whole vectors are written late.
    const bool late = dst.stride == 4 && !alpha;
    v::LateThreeOfFour<v::U8> parked;
#endif
    v::forEachVector<v::U8>(0, end, [&](ptrdiff_t x0, ptrdiff_t n) {
        v::U8 c[4];
        loadPixels(src, x0, n, c);
#if VEK_VEC_AVX2
        if (late) parked.flush();
#endif
        v::U8 out[4];
        if constexpr (requires { form.bytes(c, out); }) {
            form.bytes(c, out);  // the form's own vector step
        } else {
            // In-lane byte groups in and out (the packs keep codes of 0..255).
            v::I32 res[3][4];
            for (int q = 0; q < 4; ++q) {
                const std::array<v::I32, 3> o =
                    form.template operator()<Vector>(byteGroup(c[0], q), byteGroup(c[1], q), byteGroup(c[2], q));
                for (int k = 0; k < 3; ++k) res[k][q] = o[size_t(k)];
            }
            for (int k = 0; k < 3; ++k) out[k] = packGroups8(res[k][0], res[k][1], res[k][2], res[k][3]);
        }
        out[3] = c[3];
#if VEK_VEC_AVX2
        if (late && n == v::U8::lanes) {
            parked.stage(dst.ch[0] + 4 * x0, out);
            return;
        }
        parked.drain();
#endif
        storePixels(dst, x0, n, out, alpha);
    });
#if VEK_VEC_AVX2
    parked.drain();
#endif
}
#endif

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
