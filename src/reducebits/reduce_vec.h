// The vector forms of the per-sample reductions (no dithering and ordered
// dithering): a span of a row's samples goes in chunks of four float vectors
// (32 samples on AVX2, 64 on AVX-512), each sample converted exactly as its
// scalar form converts it.  Sample types are widened to float and the codes
// narrowed back with saturating packs; a partial chunk loads and stores only
// the row's own samples; AC4 alpha samples are computed but never written.
#pragma once

#include <algorithm>
#include <cstring>

#include "reducebits.h"
#include "vec.h"
#include "vec_reducebits.h"

#if VEK_VEC

namespace vek::rbvec {

// The chunk helpers are forced inline: as calls, their vectors pass through
// memory and the calls cost more than the arithmetic.
#define VEK_RB_INLINE inline __attribute__((always_inline))

using v::F32;
using v::I32;
constexpr ptrdiff_t kF = F32::lanes;
constexpr ptrdiff_t kChunk = 4 * kF;

// Per-row tables over sample positions k = 0 .. 48 + kChunk - 1, periodic in
// 48 samples (a multiple of every pixel stride times 4): the pixel index
// k / stride and the matrix column pattern.  Sample i of a row belongs to
// pixel (i / 48) * (48 / stride) + pixelOf[i % 48 + lane]; the vectors of a
// chunk read from (its first sample) % 48 on and stay within the table.
constexpr int kPeriod = 48, kTable = kPeriod + int(kChunk);
static_assert(kPeriod % kF == 0 && kPeriod + kChunk <= kTable);
struct SampleTables {
    alignas(64) int32_t pixelOf[kTable];
    alignas(64) float pattern[kTable];  // per sample: the value of its pixel's column x & 3
    // The pattern only (rows without noise), or both.
    void fill(int stride, const float column[4], bool withPixels = true) {
        for (int k = 0, x = 0, c = 0; k < kTable; ++k) {
            if (withPixels) pixelOf[k] = x;
            pattern[k] = column[x & 3];
            if (++c == stride) {
                c = 0;
                ++x;
            }
        }
    }
};

// --- loads and stores of one chunk ---------------------------------------------------
template <class S>
VEK_RB_INLINE void loadChunk(SamplePtr<const S> p, ptrdiff_t n, F32 out[4]) {
    if constexpr (std::is_same_v<S, float>) {
        for (int j = 0; j < 4; ++j) {
            const ptrdiff_t m = std::clamp<ptrdiff_t>(n - j * kF, 0, kF);
            out[j] = m == kF ? v::load<F32>(p + j * kF) : v::loadN<F32>(p + j * kF, m);
        }
    } else if constexpr (sizeof(S) == 1) {
        if (n >= kChunk) {
            for (int j = 0; j < 4; ++j) out[j] = v::toFloat(loadBytesAsI32(p + j * kF));
            return;
        }
        const v::U8 b = v::loadN<v::U8>(p, n);
        const v::U16 lo = v::widenLo(b), hi = v::widenHi(b);
        const v::U16 h[2] = {lo, hi};
        for (int j = 0; j < 2; ++j) {
            out[2 * j] = v::toFloat(v::reinterpret<I32>(v::widenLo(h[j])));
            out[2 * j + 1] = v::toFloat(v::reinterpret<I32>(v::widenHi(h[j])));
        }
    } else {
        using V16 = std::conditional_t<std::is_same_v<S, int16_t>, v::I16, v::U16>;
        for (int j = 0; j < 2; ++j) {
            const ptrdiff_t m = std::clamp<ptrdiff_t>(n - j * 2 * kF, 0, 2 * kF);
            const V16 w = m == 2 * kF ? v::load<V16>(p + j * 2 * kF) : v::loadN<V16>(p + j * 2 * kF, m);
            I32 a = v::reinterpret<I32>(v::widenLo(w)), b = v::reinterpret<I32>(v::widenHi(w));
            if constexpr (std::is_same_v<S, int16_t>) {
                a = a + v::set1<I32>(32768);
                b = b + v::set1<I32>(32768);
            }
            out[2 * j] = v::toFloat(a);
            out[2 * j + 1] = v::toFloat(b);
        }
    }
}

// Lanes (i0 + lane) with (i0 + lane) % 4 != 3: the color samples of AC4 pixels.
VEK_RB_INLINE uint64_t colorLanes(ptrdiff_t i0) {
    const uint64_t p = 0x7777777777777777ull;
    const unsigned s = unsigned(i0 & 3);
    return s == 0 ? p : (p >> s) | (p << (64 - s));
}

// Stores n codes of one chunk, saturated to the destination's range by the
// packs; with colorsOnly, only the lanes colorLanes selects.
template <class D>
VEK_RB_INLINE void storeChunk(SamplePtr<D> p, ptrdiff_t n, const I32 c[4], bool colorsOnly, ptrdiff_t i0) {
    if constexpr (sizeof(D) == 1) {
        const v::U8 b = narrowCodesToBytes(c[0], c[1], c[2], c[3]);
        if (colorsOnly) v::storeSelected(p, b, v::fromBits<v::U8>(colorLanes(i0)) & v::firstN<v::U8>(n));
        else if (n >= kChunk) v::store(p, b);
        else v::storeN(p, b, n);
    } else {
        using V16 = std::conditional_t<std::is_same_v<D, int16_t>, v::I16, v::U16>;
        for (int j = 0; j < 2; ++j) {
            const V16 w = v::narrowSat<V16>(c[2 * j], c[2 * j + 1]);
            const ptrdiff_t m = std::clamp<ptrdiff_t>(n - j * 2 * kF, 0, 2 * kF);
            if (m == 0) break;
            const SamplePtr<D> q = p + j * 2 * kF;
            if (colorsOnly) v::storeSelected(q, w, v::fromBits<V16>(colorLanes(i0 + j * 2 * kF)) & v::firstN<V16>(m));
            else if (m == 2 * kF) v::store(q, w);
            else v::storeN(q, w, m);
        }
    }
}

// The position of the first of kF samples: index i of the row, with
// i = period * kPeriod + k and 0 <= k < kPeriod, kept without divisions.
struct SamplePos {
    ptrdiff_t i, period, k;
};

// Converts samples [begin, end) of a row: op(v, pos) maps the float values of
// the kF samples from pos.i to their codes (0..top).
template <class P, class Op>
VEK_RB_INLINE void convertSpan(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t begin, ptrdiff_t end,
                               bool colorsOnly, Op&& op) {
    SamplePos pos{begin, begin / kPeriod, begin % kPeriod};
    for (ptrdiff_t i0 = begin; i0 < end; i0 += kChunk) {
        const ptrdiff_t n = std::min<ptrdiff_t>(kChunk, end - i0);
        F32 val[4];
        loadChunk(src + i0, n, val);
        I32 c[4];
        // The saturating packs of storeChunk limit the codes to 0..top (to
        // -32768..32767 after the offset for signed destinations); the codes
        // are never the conversions' integer-indefinite value, since float
        // samples are limited to [-1, 2] first.
        for (int j = 0; j < 4; ++j) {
            I32 o = op(val[j], SamplePos{i0 + j * kF, pos.period, pos.k + j * kF});
            if constexpr (P::signedDst) o = o - v::set1<I32>(32768);
            c[j] = o;
        }
        storeChunk(dst + i0, n, c, colorsOnly, i0);
        pos.k += kChunk;
        while (pos.k >= kPeriod) {
            pos.k -= kPeriod;
            ++pos.period;
        }
    }
}

// --- the forms in vectors ------------------------------------------------------------
VEK_RB_INLINE F32 limitFloat(F32 a) {
    return v::select(v::ge(a, v::set1<F32>(-1.0f)), v::min(a, v::set1<F32>(2.0f)), v::set1<F32>(-1.0f));
}
VEK_RB_INLINE F32 truncFloat(F32 x) { return v::toFloat(v::truncToInt(x)); }  // |x| < 2^31 here

// Ordered dithering: the level of v against threshold t.
// NonNegative: integer sources, whose product is never negative, so floor is
// the truncation.
template <bool FusedResidual, bool FusedRaise, bool NonNegative = false>
// negStep is -step: q * -step is exactly -(q * step), and the residual is
// only compared, where -0 and +0 are equal.
VEK_RB_INLINE F32 orderedLevel(F32 a, F32 t, F32 step, F32 negStep, F32 inverse) {
    const F32 q = NonNegative ? v::floor(a * inverse) : truncFloat(a * inverse);
    if constexpr (FusedResidual && FusedRaise) {
        // q * step + step with one rounding is (q + 1) * step rounded, q + 1
        // being exact: the level is (q + 1 where raised, else q) * step.
        return (q + oneWhere(v::lt(t, v::fma(q, negStep, a)))) * step;
    }
    const F32 b = q * step;
    const F32 r = FusedResidual ? v::fma(q, negStep, a) : a - b;
    const F32 raised = FusedRaise ? v::fma(q, step, step) : b + step;
    return v::select(v::lt(t, r), raised, b);
}

// The conversions of a level: Half adds 0.5 for 16s8u and the float pairs.
template <class P, bool Half>
VEK_RB_INLINE I32 levelCode(F32 level) {
    if constexpr (P::floatSrc) {
        const F32 s = v::set1<F32>(P::outScale);
        return v::truncToInt(Half ? v::fma(level, s, v::set1<F32>(0.5f)) : level * s);
    } else if constexpr (P::id == PairId::p16s8u && Half) {
        return v::shr<8>(v::truncToInt(level + v::set1<F32>(0.5f)));
    } else if constexpr (P::wideToByte) {
        return v::shr<8>(v::truncToInt(level));
    } else {
        return v::truncToInt(level);
    }
}

template <class P>
VEK_RB_INLINE F32 orderedValue(F32 a) {
    if constexpr (P::floatSrc) return limitFloat(a);
    else return a;
}

// Thresholds of the kF samples from i: the matrix column pattern times the
// step, or, with noise, (m + n) * step with the noise entry of each sample's
// pixel gathered by the noise index rule.
struct PlainThresholds {
    const SampleTables* tab;  // pattern = threshold row
    VEK_RB_INLINE F32 operator()(const SamplePos& p) const { return v::load<F32>(tab->pattern + p.k); }
};
// The same thresholds for every vector (one-channel rows, whose four
// thresholds repeat within a vector).
struct ConstThresholds {
    F32 t;
    VEK_RB_INLINE F32 operator()(const SamplePos&) const { return t; }
};
struct NoisyThresholds {
    const SampleTables* tab;  // pattern = matrix row
    int32_t pixelsPerPeriod;
    NoiseTables tables;
    int32_t rowTerm;
    float step;
    VEK_RB_INLINE F32 operator()(const SamplePos& p) const {
        const ptrdiff_t i = p.i;
        const I32 m1023 = v::set1<I32>(1023);
        I32 x, off;
        if (pixelsPerPeriod == kPeriod && (i & 1023) + kF <= 1024) {
            // One sample per pixel and no wrap of the offset table: a plain
            // load (it may read into the generator state after the table,
            // which lies in the same buffer).
            x = v::set1<I32>(int32_t(i)) + v::iota<I32>();
            off = v::reinterpret<I32>(v::widenLo(v::load<v::U16>(tables.offsets + (i & 1023))));
        } else {
            x = v::set1<I32>(int32_t(p.period) * pixelsPerPeriod) + v::load<I32>(tab->pixelOf + p.k);
            off = v::gatherI32<2>(tables.offsets, x & m1023) & v::set1<I32>(0xFFFF);
        }
        const F32 n = v::gatherF32<4>(tables.noise, (x + v::set1<I32>(rowTerm) + off) & m1023);
        return (v::load<F32>(tab->pattern + p.k) + n) * v::set1<F32>(step);
    }
};

// The noisy thresholds of a one-channel row, which repeat every 1024
// columns: formed once for the first min(width, 1024) columns (and the
// columns a last chunk may read past the row), then loaded.
struct RowThresholds {
    static constexpr ptrdiff_t kColumns = 1024;
    alignas(64) float t[kColumns + kF];
    void fill(const NoisyThresholds& pix, ptrdiff_t width) {
        const ptrdiff_t n = std::min<ptrdiff_t>(kColumns, (width + kF - 1) / kF * kF + kChunk);
        for (ptrdiff_t k = 0; k < n; k += kF) v::store(t + k, pix(SamplePos{k, k / kPeriod, k % kPeriod}));
        // A vector starting within the last kF columns of the period reads on
        // into the next period, whose first columns repeat columns 0..kF-1.
        if (n == kColumns) v::store(t + kColumns, pix(SamplePos{0, 0, 0}));
    }
    VEK_RB_INLINE F32 operator()(const SamplePos& p) const { return v::load<F32>(t + (p.i & (kColumns - 1))); }
    static void fillEight(RowThresholds* rows, const struct NoiseHalves& halves, const uint16_t* offsets, int32_t r0,
                          const float (*matrix)[4], float step, ptrdiff_t width);
};

// The noise table split into its even and its odd entries, each repeated
// twice and followed by its first eight once more.  Column x of row r takes
// the entry (x + offset[x] + 2 r) mod 1024, that is entry
// ((x + offset[x]) / 2 + r) mod 512 of the half of (x + offset[x])'s parity:
// for consecutive rows, consecutive entries of one half.  col[x] is where
// column x's entries for row 0 start; those of rows r .. r + 7 start r mod 512
// further on, within the half without a wrap.
struct NoiseHalves {
    static constexpr int32_t kHalf = 1024 + 8;
    static constexpr ptrdiff_t kColumns = 1024;
    alignas(32) float h[2 * kHalf];
    alignas(32) int32_t col[kColumns];
    NoiseHalves(const float* noise, const uint16_t* offsets) {
        for (int i = 0; i < kHalf; ++i) {
            h[i] = noise[(2 * i) & 1023];
            h[kHalf + i] = noise[(2 * i + 1) & 1023];
        }
        for (int32_t x = 0; x < kColumns; ++x) {
            const int32_t i = x + int32_t(offsets[x]);
            col[x] = (i & 1) * kHalf + ((i >> 1) & 511);
        }
    }
};

// The noisy thresholds of the eight one-channel rows r0 .. r0 + 7, as
// RowThresholds::fill forms them row by row: eight columns of eight rows at
// a time, each column's noise entries one contiguous load, turned into rows.
inline void RowThresholds::fillEight(RowThresholds* rows, const NoiseHalves& halves, const uint16_t*, int32_t r0,
                                     const float (*matrix)[4], float step, ptrdiff_t width) {
    const ptrdiff_t n = std::min<ptrdiff_t>(kColumns, (width + kF - 1) / kF * kF + kChunk);
    L8 m[8];
    for (int i = 0; i < 8; ++i) {
        alignas(32) float row[8];
        for (int k = 0; k < 8; ++k) row[k] = matrix[(uint32_t(r0) + uint32_t(i)) & 3][k & 3];
        m[i] = fromScalars8(row);
    }
    const L8 s = splat8(step);
    const float* base = halves.h + (uint32_t(r0) & 511u);
    for (ptrdiff_t x0 = 0; x0 < n; x0 += 8) {
        const float* col[8];
        for (int k = 0; k < 8; ++k) col[k] = base + halves.col[x0 + k];
        L8 nz[8];
        loadColumns8(col, nz);
        for (int i = 0; i < 8; ++i) toScalars8(rows[i].t + x0, (m[i] + nz[i]) * s);
    }
    if (n == kColumns)
        for (int i = 0; i < 8; ++i) std::memcpy(rows[i].t + kColumns, rows[i].t, sizeof(float) * kF);
}

// The noisy thresholds of a multi-channel row, which repeat every 1024
// pixels: formed once per pixel for the first block of up to 1024 pixels,
// then spread to the samples by lane permutes: sample thresholds
// t[(x - first) * stride + c].  Later blocks of the row reuse them.
constexpr ptrdiff_t kBlockPixels = 1024;
struct SampleThresholds {
    // Whole vectors of pixels are spread, and a chunk may read kChunk
    // thresholds past its last sample: those are the next period's first
    // (a full block) or zero.
    alignas(64) float t[(kBlockPixels + kF) * 4 + kChunk];
    ptrdiff_t firstSample;  // (the block's first pixel) * stride
    int stride;
    // pix(pos) gives the thresholds of the kF pixels from pos.i.
    template <class Pixels>
    void fill(const Pixels& pix, ptrdiff_t x0, ptrdiff_t count) {
        firstSample = x0 * stride;
        I32 idx[4];
        for (int m = 0; m < stride; ++m) {
            alignas(64) int32_t lane[kF];
            for (int j = 0; j < kF; ++j) lane[j] = (m * int32_t(kF) + j) / stride;
            idx[m] = v::load<I32>(lane);
        }
        ptrdiff_t k = 0;
        for (; k < count; k += kF) {
            const F32 p = pix(SamplePos{x0 + k, (x0 + k) / kPeriod, (x0 + k) % kPeriod});
            for (int m = 0; m < stride; ++m) v::store(t + k * stride + m * kF, permuteLanes(p, idx[m]));
        }
        for (ptrdiff_t j = 0; j < kChunk; j += kF)
            v::store(t + k * stride + j, count == kBlockPixels ? v::load<F32>(t + j) : v::zero<F32>());
    }
    VEK_RB_INLINE F32 operator()(const SamplePos& p) const { return v::load<F32>(t + (p.i - firstSample)); }
};

template <class P, bool FusedResidual, bool FusedRaise, bool Half, class Thresholds>
VEK_RB_INLINE void orderedSpan(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t begin, ptrdiff_t end,
                        bool colorsOnly, const Thresholds& th, float step, float inverse) {
    const F32 s = v::set1<F32>(step), ns = v::set1<F32>(-step), inv = v::set1<F32>(inverse);
    convertSpan<P>(src, dst, begin, end, colorsOnly, [&](F32 a, const SamplePos& p) __attribute__((always_inline)) {
        return levelCode<P, Half>(
            orderedLevel<FusedResidual, FusedRaise, !P::floatSrc>(orderedValue<P>(a), th(p), s, ns, inv));
    });
}

// Samples [begin, end) of a multi-channel noise row (stride 3 or 4): block by
// block of pixels, the thresholds of the first block first.  pix gives the
// row's noisy thresholds pixel by pixel: the one-channel form (pixelsPerPeriod
// 48) of NoisyThresholds, or the row's RowThresholds.
template <class P, bool FusedResidual, bool FusedRaise, bool Half, class Pixels>
inline void noisySamplesSpan(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t begin, ptrdiff_t end,
                             int stride, bool colorsOnly, const Pixels& pix, float step, float inverse) {
    SampleThresholds block;
    block.stride = stride;
    for (ptrdiff_t x0 = begin / stride; x0 * stride < end; x0 += kBlockPixels) {
        const ptrdiff_t s0 = std::max(begin, x0 * stride), s1 = std::min(end, (x0 + kBlockPixels) * stride);
        const ptrdiff_t count = (s1 + stride - 1) / stride - x0;
        if (x0 == begin / stride) block.fill(pix, x0, count);
        else block.firstSample = x0 * stride;  // the first block was whole
        orderedSpan<P, FusedResidual, FusedRaise, Half>(src, dst, s0, s1, colorsOnly, block, step, inverse);
    }
}

}  // namespace vek::rbvec

#undef VEK_RB_INLINE

#endif  // VEK_VEC
