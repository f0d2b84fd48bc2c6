// The band scaffolding of the filtered conversions that work in horizontal
// bands: which routine a slicePosition selects, and the rounded and
// truncated forms shared by them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vec_spans.h"

namespace vek::layout {

inline constexpr int kSliceTop = 1, kSliceMiddle = 4, kSliceBottom = 16;
inline constexpr int kSliceWholeBits = kSliceTop | kSliceMiddle | kSliceBottom;

enum class Slice { Top, Middle, Bottom, Whole, None };

// Exactly 1, 4 or 16 select a band; any other value with the bits 1, 4 and
// 16 all set (21, 0x7FFFFFFF, -1) the whole image; everything else nothing.
constexpr Slice sliceOf(int slicePosition) {
    if (slicePosition == kSliceTop) return Slice::Top;
    if (slicePosition == kSliceMiddle) return Slice::Middle;
    if (slicePosition == kSliceBottom) return Slice::Bottom;
    if ((slicePosition & kSliceWholeBits) == kSliceWholeBits) return Slice::Whole;
    return Slice::None;
}

// --- per-pixel forms ---------------------------------------------------------------
inline uint8_t avg(unsigned a, unsigned b) { return uint8_t((a + b + 1) >> 1); }
// Luma with a row above (u) and below (d).
inline uint8_t interiorRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(c, u), avg(c, d)); }
inline uint8_t crossRounded(unsigned u, unsigned c, unsigned d) { return avg(avg(u, d), c); }
inline uint8_t interiorTruncated(unsigned u, unsigned c, unsigned d) { return uint8_t((u + 2 * c + d) >> 2); }
// Luma of the image's first or last row, n its one neighbour.
inline uint8_t edgeRounded(unsigned c, unsigned n) { return avg(c, avg(c, n)); }
inline uint8_t edgeTruncated(unsigned c, unsigned n) { return uint8_t((3 * c + n) >> 2); }
// Chroma of two rows.
inline uint8_t meanRounded(unsigned p, unsigned q) { return avg(p, q); }
inline uint8_t meanTruncated(unsigned p, unsigned q) { return uint8_t((p + q) >> 1); }

// --- spans: one form over columns x0 .. x1-1 of contiguous rows -----------------------
// Each loop applies one form only, so that the compiler can vectorize it.
enum class Form { InteriorRounded, CrossRounded, InteriorTruncated, EdgeRounded, EdgeTruncated };

template <Form F>
inline void lumaSpan(const uint8_t* u, const uint8_t* c, const uint8_t* d, uint8_t* out, ptrdiff_t x0, ptrdiff_t x1) {
    ptrdiff_t x = x0;
#if VEK_VEC
    // The truncated forms as rounded averages one less at odd sums:
    // (u + 2c + d) >> 2 = down(down(u, d), c) and (3c + n) >> 2 = down(c, down(c, n)).
    vs::map3(u, c, d, out, x0, x1, [](v::U8 a, v::U8 b, v::U8 e) {
        if constexpr (F == Form::InteriorRounded)
            return v::avg(v::avg(b, a), v::avg(b, e));
        else if constexpr (F == Form::CrossRounded)
            return v::avg(v::avg(a, e), b);
        else if constexpr (F == Form::InteriorTruncated)
            return vs::avgDown(vs::avgDown(a, e), b);
        else if constexpr (F == Form::EdgeRounded)
            return v::avg(b, v::avg(b, a));
        else
            return vs::avgDown(b, vs::avgDown(b, a));
    });
    x = x1;
#endif
    for (; x < x1; ++x) {
        if constexpr (F == Form::InteriorRounded)
            out[x] = interiorRounded(u[x], c[x], d[x]);
        else if constexpr (F == Form::CrossRounded)
            out[x] = crossRounded(u[x], c[x], d[x]);
        else if constexpr (F == Form::InteriorTruncated)
            out[x] = interiorTruncated(u[x], c[x], d[x]);
        else if constexpr (F == Form::EdgeRounded)
            out[x] = edgeRounded(c[x], u[x]);  // u: the one neighbour
        else
            out[x] = edgeTruncated(c[x], u[x]);
    }
}
inline void lumaSpan(Form f, const uint8_t* u, const uint8_t* c, const uint8_t* d, uint8_t* out, ptrdiff_t x0,
                     ptrdiff_t x1) {
    switch (f) {
        case Form::InteriorRounded:
            return lumaSpan<Form::InteriorRounded>(u, c, d, out, x0, x1);
        case Form::CrossRounded:
            return lumaSpan<Form::CrossRounded>(u, c, d, out, x0, x1);
        case Form::InteriorTruncated:
            return lumaSpan<Form::InteriorTruncated>(u, c, d, out, x0, x1);
        case Form::EdgeRounded:
            return lumaSpan<Form::EdgeRounded>(u, c, d, out, x0, x1);
        case Form::EdgeTruncated:
            return lumaSpan<Form::EdgeTruncated>(u, c, d, out, x0, x1);
    }
}
template <bool Rounded>
inline void meanSpan(const uint8_t* p, const uint8_t* q, uint8_t* out, ptrdiff_t x0, ptrdiff_t x1) {
    ptrdiff_t x = x0;
#if VEK_VEC
    vs::map2(p, q, out, x0, x1, [](v::U8 a, v::U8 b) { return Rounded ? v::avg(a, b) : vs::avgDown(a, b); });
    x = x1;
#endif
    for (; x < x1; ++x) out[x] = Rounded ? meanRounded(p[x], q[x]) : meanTruncated(p[x], q[x]);
}

// out[2x] = a[x], out[2x+1] = b[x].
inline void interleaveBytes(const uint8_t* a, const uint8_t* b, uint8_t* out, ptrdiff_t n) {
#if VEK_VEC
    vs::interleaveBytes(a, b, out, n);
#else
    for (ptrdiff_t x = 0; x < n; ++x) out[2 * x] = a[x], out[2 * x + 1] = b[x];
#endif
}
// even[x] = p[2x], odd[x] = p[2x+1].
inline void splitBytes(const uint8_t* p, uint8_t* even, uint8_t* odd, ptrdiff_t n) {
#if VEK_VEC
    vs::splitBytes(p, even, odd, n);
#else
    for (ptrdiff_t x = 0; x < n; ++x) even[x] = p[2 * x], odd[x] = p[2 * x + 1];
#endif
}

}  // namespace vek::layout
