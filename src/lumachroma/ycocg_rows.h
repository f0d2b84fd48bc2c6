// Row machinery of the YCoCg and YCoCg-R conversions: moving interleaved
// B, G, R pixels and Y, Co, Cg plane samples in and out of 32-bit (and, for
// forms that fit them, 16-bit) lanes, and
// the two row kernels (pixels to planes, planes to pixels) that apply a
// per-pixel form to a row.  Every form of this family gives a pixel the same
// result whatever its column, so the vector steps (the last one partial) and
// the scalar loop are interchangeable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <type_traits>

#include "vec.h"
#include "vek_internal.h"

namespace vek::ycocg {

// A row of samples T: a byte pointer for 8u, a byte-addressed SamplePtr for
// wider samples (a row may start at any byte address).
template <class T>
using Row = std::conditional_t<sizeof(T) == 1, T*, SamplePtr<T>>;

// Three values of one pixel: (B, G, R) in pixel order, or (Y, Co, Cg).
struct Trio {
    int32_t v0, v1, v2;
};

// --- scalar moves ------------------------------------------------------------
template <class T, int C>
inline Trio loadPixel(Row<const T> px) {
    return {loadSample(px), loadSample(px + 1), loadSample(px + 2)};
}
template <class T, int C>
inline void storePixel(Row<T> px, Trio v, T alpha) {
    storeSample(px, static_cast<T>(v.v0));
    storeSample(px + 1, static_cast<T>(v.v1));
    storeSample(px + 2, static_cast<T>(v.v2));
    if constexpr (C == 4) storeSample(px + 3, alpha);
}

#if VEK_VEC
// --- vector moves ------------------------------------------------------------
// A form's vector calls take three channels of I32::lanes pixels in 32-bit
// lanes (TrioV) or of I16::lanes pixels in 16-bit lanes (WordsV).
struct TrioV {
    v::I32 v0, v1, v2;
};
struct WordsV {
    v::I16 v0, v1, v2;
};

// The vector of samples of type T, and how many vectors of 32-bit lanes one
// of it widens to.
template <class T>
using SampleVec = std::conditional_t<sizeof(T) == 1, v::U8, std::conditional_t<sizeof(T) == 2, v::I16, v::I32>>;
template <class T>
inline constexpr int kGroups = 4 / int(sizeof(T));

// Samples (8u zero-extended, 16s sign-extended) to 32-bit lanes, in order.
template <class T>
inline void widen32(SampleVec<T> s, v::I32* out) {
    if constexpr (sizeof(T) == 1) {
        const v::U16 lo = v::widenLo(s), hi = v::widenHi(s);
        out[0] = v::reinterpret<v::I32>(v::widenLo(lo));
        out[1] = v::reinterpret<v::I32>(v::widenHi(lo));
        out[2] = v::reinterpret<v::I32>(v::widenLo(hi));
        out[3] = v::reinterpret<v::I32>(v::widenHi(hi));
    } else if constexpr (sizeof(T) == 2) {
        out[0] = v::widenLo(s);
        out[1] = v::widenHi(s);
    } else {
        out[0] = s;
    }
}
// 32-bit lanes to samples, keeping the low bits (as static_cast does).
template <class T>
inline SampleVec<T> narrow32(const v::I32* in) {
    if constexpr (sizeof(T) == 1)
        return v::narrowTrunc<v::U8>(v::narrowTrunc<v::U16>(in[0], in[1]), v::narrowTrunc<v::U16>(in[2], in[3]));
    else if constexpr (sizeof(T) == 2)
        return v::narrowTrunc<v::I16>(in[0], in[1]);
    else
        return in[0];
}
// The count of the first n pixels that fall in part j of parts of L pixels.
inline ptrdiff_t partCount(ptrdiff_t n, ptrdiff_t j, ptrdiff_t L) {
    const ptrdiff_t m = n - j * L;
    return m <= 0 ? 0 : m > L ? L : m;
}
inline bool alignedVector(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % VEK_VEC_BYTES == 0;
}
#endif

// --- row kernels ---------------------------------------------------------------
// A form is an object with a call for one pixel (Trio) and, in the vector
// build, one for 16 pixels (Trio512) that gives the same values lane by lane,
// or one for 32 pixels in 16-bit lanes (`words`, Words512).
//
// Interleaved pixels (C samples each, channels 0..2 used) to three planes.
// With Stream, a row whose three plane rows start on vector boundaries writes
// its full blocks with streaming stores; the caller fences before returning.
template <class S, int C, class P, bool Stream = false, class Form>
inline void pixelsToPlanes(Row<const S> src, Row<P> d0, Row<P> d1, Row<P> d2, ptrdiff_t w, Form form) {
    ptrdiff_t x = 0;
#if VEK_VEC
    // A step is G groups of I32::lanes pixels, G set by the narrower sample
    // type; each side moves it as whole vectors of its own samples.
    using SV = SampleVec<S>;
    using PV = SampleVec<P>;
    constexpr int G = kGroups<S> > kGroups<P> ? kGroups<S> : kGroups<P>;
    constexpr ptrdiff_t step = ptrdiff_t(G) * v::I32::lanes;
    const bool stream = Stream && alignedVector(d0) && alignedVector(d1) && alignedVector(d2);
    const Row<P> planes[3] = {d0, d1, d2};
    if constexpr (sizeof(S) == 1 && sizeof(P) == 1 && requires(WordsV q) { form.fromBytes(q); }) {
        // 8u planes: U8::lanes pixels a step as two halves in pair order,
        // narrowed back with saturation.
        constexpr ptrdiff_t L = v::U8::lanes;
        for (; x < w; x += L) {
            const ptrdiff_t n = std::min<ptrdiff_t>(L, w - x);
            v::U8 c[C];
            v::loadInterleavedN<C>(src + C * x, n, c);
            v::U16 p[3][2];
            for (int k = 0; k < 3; ++k) v::widenPair(c[k], p[k][0], p[k][1]);
            const auto s16 = [](v::U16 b) { return v::reinterpret<v::I16>(b); };
            const WordsV lo = form.fromBytes(WordsV{s16(p[0][0]), s16(p[1][0]), s16(p[2][0])});
            const WordsV hi = form.fromBytes(WordsV{s16(p[0][1]), s16(p[1][1]), s16(p[2][1])});
            v::storeN(planes[0] + x, v::narrowPairSat(lo.v0, hi.v0), n);
            v::storeN(planes[1] + x, v::narrowPairSat(lo.v1, hi.v1), n);
            v::storeN(planes[2] + x, v::narrowPairSat(lo.v2, hi.v2), n);
        }
    }
    if constexpr (sizeof(S) == 1 && sizeof(P) == 2 && requires(WordsV q) { form.fromBytes(q); }) {
        // A form whose sums fit 16-bit lanes: U8::lanes pixels a step, two halves.
        constexpr ptrdiff_t L = v::U8::lanes, H = v::I16::lanes;
        for (; x < w; x += L) {
            const ptrdiff_t n = std::min<ptrdiff_t>(L, w - x);
            v::U8 c[C];
            v::loadInterleavedN<C>(src + C * x, n, c);
            const auto half = [&](bool high) {
                const auto w16 = [&](v::U8 b) { return v::reinterpret<v::I16>(high ? v::widenHi(b) : v::widenLo(b)); };
                return form.fromBytes(WordsV{w16(c[0]), w16(c[1]), w16(c[2])});
            };
            const WordsV lo = half(false), hi = half(true);
            const v::I16 out[3][2] = {{lo.v0, hi.v0}, {lo.v1, hi.v1}, {lo.v2, hi.v2}};
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 2; ++j) v::storeN(planes[k] + x + j * H, out[k][j], partCount(n, j, H));
        }
    }
    for (; x < w; x += step) {
        const ptrdiff_t n = std::min<ptrdiff_t>(step, w - x);
        v::I32 in[3][G];
        for (int j = 0; j < G / kGroups<S>; ++j) {
            SV c[C];
            v::loadInterleavedN<C>(src + C * (x + j * SV::lanes), partCount(n, j, SV::lanes), c);
            for (int k = 0; k < 3; ++k) widen32<S>(c[k], &in[k][j * kGroups<S>]);
        }
        v::I32 out[3][G];
        for (int g = 0; g < G; ++g) {
            const TrioV r = form(TrioV{in[0][g], in[1][g], in[2][g]});
            out[0][g] = r.v0;
            out[1][g] = r.v1;
            out[2][g] = r.v2;
        }
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < G / kGroups<P>; ++j) {
                const ptrdiff_t m = partCount(n, j, PV::lanes);
                const Row<P> d = planes[k] + x + j * PV::lanes;
                const PV o = narrow32<P>(&out[k][j * kGroups<P>]);
                if (stream && m == PV::lanes)
                    v::stream(d, o);
                else
                    v::storeN(d, o, m);
            }
    }
#endif
    for (; x < w; ++x) {
        const Trio r = form(loadPixel<S, C>(src + C * x));
        storeSample(d0 + x, static_cast<P>(r.v0));
        storeSample(d1 + x, static_cast<P>(r.v1));
        storeSample(d2 + x, static_cast<P>(r.v2));
    }
}

// Three planes to interleaved pixels (C samples each; a fourth gets alpha).
// A form with a 16-bit call `words` from 8u or 16s planes to 8u pixels takes
// the 16-bit route, U8::lanes pixels a step, the byte narrowing saturating.
template <class P, class D, int C, class Form>
inline void planesToPixels(Row<const P> s0, Row<const P> s1, Row<const P> s2, Row<D> dst, ptrdiff_t w, D alpha,
                           Form form) {
    ptrdiff_t x = 0;
#if VEK_VEC
    const Row<const P> planes[3] = {s0, s1, s2};
    if constexpr (sizeof(P) <= 2 && sizeof(D) == 1 && requires(WordsV q) { form.words(q); }) {
        constexpr ptrdiff_t L = v::U8::lanes, H = v::I16::lanes;
        const v::U8 a = v::set1<v::U8>(alpha);
        for (; x < w; x += L) {
            const ptrdiff_t n = std::min<ptrdiff_t>(L, w - x);
            v::I16 lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                if constexpr (sizeof(P) == 1) {
                    const v::U8 b = v::loadN<v::U8>(planes[k] + x, n);
                    lo[k] = v::reinterpret<v::I16>(v::widenLo(b));
                    hi[k] = v::reinterpret<v::I16>(v::widenHi(b));
                } else {
                    lo[k] = v::loadN<v::I16>(planes[k] + x, partCount(n, 0, H));
                    hi[k] = v::loadN<v::I16>(planes[k] + x + H, partCount(n, 1, H));
                }
            }
            const WordsV p = form.words(WordsV{lo[0], lo[1], lo[2]}), q = form.words(WordsV{hi[0], hi[1], hi[2]});
            const v::U8 out[4] = {v::narrowSat<v::U8>(p.v0, q.v0), v::narrowSat<v::U8>(p.v1, q.v1),
                                  v::narrowSat<v::U8>(p.v2, q.v2), a};
            v::storeInterleavedN<C>(dst + C * x, n, out);
        }
    } else {
        using PV = SampleVec<P>;
        using DV = SampleVec<D>;
        constexpr int G = kGroups<P> > kGroups<D> ? kGroups<P> : kGroups<D>;
        constexpr ptrdiff_t step = ptrdiff_t(G) * v::I32::lanes;
        const DV a = v::set1<DV>(static_cast<typename DV::Lane>(alpha));
        for (; x < w; x += step) {
            const ptrdiff_t n = std::min<ptrdiff_t>(step, w - x);
            v::I32 in[3][G];
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < G / kGroups<P>; ++j)
                    widen32<P>(v::loadN<PV>(planes[k] + x + j * PV::lanes, partCount(n, j, PV::lanes)),
                               &in[k][j * kGroups<P>]);
            v::I32 out[3][G];
            for (int g = 0; g < G; ++g) {
                const TrioV r = form(TrioV{in[0][g], in[1][g], in[2][g]});
                out[0][g] = r.v0;
                out[1][g] = r.v1;
                out[2][g] = r.v2;
            }
            for (int j = 0; j < G / kGroups<D>; ++j) {
                const DV o[4] = {narrow32<D>(&out[0][j * kGroups<D>]), narrow32<D>(&out[1][j * kGroups<D>]),
                                 narrow32<D>(&out[2][j * kGroups<D>]), a};
                v::storeInterleavedN<C>(dst + C * (x + j * DV::lanes), partCount(n, j, DV::lanes), o);
            }
        }
    }
#endif
    for (; x < w; ++x) storePixel<D, C>(dst + C * x, form(Trio{loadSample(s0 + x), loadSample(s1 + x), loadSample(s2 + x)}), alpha);
}

// The row loops of the exported functions: every row of the region, at
// 64-bit offsets from the signed steps.
template <class S, int C, class P, bool Stream = false, class Form>
inline void convertToPlanes(const S* pSrc, int srcStep, P* const pDst[3], int dstStep, vekiRoiSize roi,
                            Form form) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const Row<P> d[3] = {rowPtr(Row<P>(pDst[0]), dstStep, y), rowPtr(Row<P>(pDst[1]), dstStep, y),
                             rowPtr(Row<P>(pDst[2]), dstStep, y)};
        pixelsToPlanes<S, C, P, Stream>(rowPtr(Row<const S>(pSrc), srcStep, y), d[0], d[1], d[2], roi.width, form);
    });
}
template <class P, class D, int C, class Form>
inline void convertToPixels(const P* const pSrc[3], int srcStep, D* pDst, int dstStep, vekiRoiSize roi, D alpha,
                            Form form) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const Row<const P> s[3] = {rowPtr(Row<const P>(pSrc[0]), srcStep, y), rowPtr(Row<const P>(pSrc[1]), srcStep, y),
                                   rowPtr(Row<const P>(pSrc[2]), srcStep, y)};
        planesToPixels<P, D, C>(s[0], s[1], s[2], rowPtr(Row<D>(pDst), dstStep, y), roi.width, alpha, form);
    });
}

// Ends a call that may have written streaming stores.
inline void fenceStreams() {
#if VEK_VEC
    v::fence();
#endif
}

}  // namespace vek::ycocg
