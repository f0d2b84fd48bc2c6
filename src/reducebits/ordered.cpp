// Ordered dithering with the 4x4 Bayer matrix, with and without noise.  A
// sample goes one level up when its residual inside its quantisation step is
// above the threshold of its pixel: the matrix entry times the step, plus a
// noise entry times the step when noise is asked for.  The residual and the
// raised level are formed either fused (one rounding each) or with separate
// roundings; which pixels take which depends on the layout, the type pair,
// the column and the width, and for some rows on the row's address.  Every
// result saturates to the destination range.
#include <algorithm>

#include "ordered_bytes.h"
#include "reduce_vec.h"
#include "reducebits.h"

namespace vek {
namespace {

// --- the per-sample forms -------------------------------------------------------
enum class Arith { Fused, Separate };

// The level of a sample v against threshold t.  The residual and the raised
// level each take their own arithmetic.
template <Arith Residual, Arith Raise>
inline float orderedLevel(float v, float t, float step, float inverse) {
    const float q = std::trunc(v * inverse);
    const float b = q * step;
    const float r = Residual == Arith::Fused ? fusedMulAdd(-q, step, v) : v - b;
    if (!(t < r)) return b;
    return Raise == Arith::Fused ? fusedMulAdd(q, step, step) : b + step;
}

template <class P>
inline float orderedValue(typename P::Src s) {
    if constexpr (P::floatSrc) return limitFloatSample(s);
    else return P::value(s);
}

// The conversion of a level without noise and in four-channel noise rows:
// the float pairs round the product, 16-bit sources to bytes shift by 8.
template <class P>
inline typename P::Dst orderedOutput(float level) {
    int32_t o;
    if constexpr (P::floatSrc) o = truncToInt(level * P::outScale);
    else if constexpr (P::wideToByte) o = truncToInt(level) >> 8;
    else o = truncToInt(level);
    return P::code(clampCode(o, P::top));
}
// The conversion of one- and three-channel noise rows: 16s8u and the float
// pairs add 0.5 (the float pairs with one rounding).
template <class P>
inline typename P::Dst halfOutput(float level) {
    if constexpr (P::floatSrc) {
        return P::code(clampCode(truncToInt(fusedMulAdd(level, P::outScale, 0.5f)), P::top));
    } else if constexpr (P::id == PairId::p16s8u) {
        return P::code(clampCode(truncToInt(level + 0.5f) >> 8, P::top));
    } else {
        return orderedOutput<P>(level);
    }
}

// --- thresholds ---------------------------------------------------------------------
// The threshold row of image row y: matrix row y & 3 times the step.
struct ThresholdRow {
    float t[4];
    ThresholdRow(int32_t y, float step) {
        for (int j = 0; j < 4; ++j) t[j] = vekBayerDitherMatrix[y & 3][j] * step;
    }
    float operator()(ptrdiff_t x) const { return t[x & 3]; }
};
// The noisy threshold of column x in row r: (m + n) * step.
struct NoisyThresholdRow {
    const float* m;
    NoiseTables tables;
    uint32_t rowTerm;
    float step;
    NoisyThresholdRow(const float* noiseTable, const uint16_t* offsetTable, int32_t row, float s)
        : m(vekBayerDitherMatrix[row & 3]),
          tables{noiseTable, offsetTable},
          rowTerm(2u * static_cast<uint32_t>(row)),
          step(s) {}
    float operator()(ptrdiff_t x) const {
        return (m[x & 3] + noiseEntry(tables, static_cast<uint32_t>(x), rowTerm)) * step;
    }
};

#if VEK_VEC
// The noisy thresholds of the row's pixels, column by column, for the vector forms.
inline void fillPixelThresholds(rbvec::RowThresholds& nt, const NoisyThresholdRow& t, int32_t width, float step) {
    rbvec::SampleTables one;
    one.fill(1, t.m);
    const rbvec::NoisyThresholds pix{&one, rbvec::kPeriod, t.tables, int32_t(t.rowTerm), step};
    nt.fill(pix, width);
}
#endif

// Applies the form F to the channels [0, ch) of pixel x (stride samples apart).
template <class P, Arith Residual, Arith Raise, bool Half, class T>
inline void ditherPixel(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t x, int ch, int stride,
                        const T& threshold, float step, float inverse) {
    const float t = threshold(x);
    for (int c = 0; c < ch; ++c) {
        const float v = orderedValue<P>(loadSample(src + x * stride + c));
        const float level = orderedLevel<Residual, Raise>(v, t, step, inverse);
        storeSample(dst + x * stride + c, Half ? halfOutput<P>(level) : orderedOutput<P>(level));
    }
}

// --- row kernels without noise ----------------------------------------------------------
// C1: fused for the whole groups of 4 (8u: 8), separate rounding for the last
// width mod 4 (mod 8); 32f16s rows whose source is not 4-byte aligned take
// separate rounding everywhere.
template <class P>
void vekReduceBitsOrderedRow_C1(typename P::SrcRow src, typename P::DstRow dst, int32_t width, int32_t y,
                                float step, float inverse) {
    const ThresholdRow t(y, step);
    const ptrdiff_t w = width;
    ptrdiff_t fused = w - w % (P::id == PairId::p8u ? 8 : 4);
    if constexpr (P::id == PairId::p32f16s)
        if (reinterpret_cast<uintptr_t>(src.bytes()) % 4 != 0) fused = 0;
    ptrdiff_t x = 0;
#if VEK_VEC
    rbvec::SampleTables tab;
    tab.fill(1, t.t, false);
    // The four thresholds repeat in every vector of the row.
    rbvec::orderedSpan<P, true, true, false>(src, dst, 0, fused, false, rbvec::ConstThresholds{v::load<v::F32>(tab.pattern)},
                                             step, inverse);
    x = fused;
#endif
    for (; x < fused; ++x) ditherPixel<P, Arith::Fused, Arith::Fused, false>(src, dst, x, 1, 1, t, step, inverse);
    for (; x < w; ++x) ditherPixel<P, Arith::Separate, Arith::Separate, false>(src, dst, x, 1, 1, t, step, inverse);
}
// C3 (code 3) and AC4 (code 4, the fourth sample untouched): fused everywhere.
template <class P>
void vekReduceBitsOrderedRow_C3(typename P::SrcRow src, typename P::DstRow dst, int32_t width, int32_t y,
                                float step, float inverse, int32_t code) {
    const ThresholdRow t(y, step);
    const int stride = code == 4 ? 4 : 3;
#if VEK_VEC
    rbvec::SampleTables tab;
    tab.fill(stride, t.t, false);
    rbvec::orderedSpan<P, true, true, false>(src, dst, 0, ptrdiff_t(width) * stride, code == 4,
                                             rbvec::PlainThresholds{&tab}, step, inverse);
    return;
#endif
    for (ptrdiff_t x = 0; x < width; ++x)
        ditherPixel<P, Arith::Fused, Arith::Fused, false>(src, dst, x, 3, stride, t, step, inverse);
}
// C4: all four samples, fused, the threshold row given.
template <class P>
void vekReduceBitsOrderedRow_C4(typename P::SrcRow src, typename P::DstRow dst, int32_t width,
                                const ThresholdRow& t, float step, float inverse) {
#if VEK_VEC
    rbvec::SampleTables tab;
    tab.fill(4, t.t, false);
    rbvec::orderedSpan<P, true, true, false>(src, dst, 0, ptrdiff_t(width) * 4, false, rbvec::PlainThresholds{&tab},
                                             step, inverse);
    return;
#endif
    for (ptrdiff_t x = 0; x < width; ++x)
        ditherPixel<P, Arith::Fused, Arith::Fused, false>(src, dst, x, 4, 4, t, step, inverse);
}

#if VEK_VEC
// --- 8u rows by the integer rule --------------------------------------------------------
// The fused samples of an 8u row in bytes, by the rule of L: each vector of
// bytes goes to 16-bit lanes in pair order and back.  The offsets g repeat
// every 48 samples (four pixels of every stride) and so every three vectors;
// a row's three vectors of them, in pair order, are formed once per call for
// each of the four matrix rows.
struct OrderedByteOffsets {
    static constexpr int kLanes = v::U16::lanes;
    alignas(64) uint16_t g[4][3][2][kLanes];  // [y & 3][vector mod 3][low, high half]
    OrderedByteOffsets(const OrderedByteRule& rule, int stride) {
        // Sample i of the three vectors, of pixel column x & 3, sits in lane
        // 8 (b / 16) + b % 8 of half (b / 8) % 2 of vector i / lanes (b = i % lanes).
        constexpr int kBytes = v::U8::lanes;
        for (int i = 0, x = 0, c = 0; i < 3 * kBytes; ++i) {
            const int k = i / kBytes, b = i % kBytes, h = (b / 8) % 2, j = 8 * (b / 16) + b % 8;
            for (int y = 0; y < 4; ++y) g[y][k][h][j] = rule.g[4 * y + (x & 3)];
            if (++c == stride) {
                c = 0;
                ++x;
            }
        }
    }
};

inline void orderedBytesSpan(SamplePtr<const uint8_t> src, SamplePtr<uint8_t> dst, ptrdiff_t end, bool colorsOnly,
                             const OrderedByteRule& rule, const uint16_t (*g)[2][OrderedByteOffsets::kLanes]) {
    using v::U16;
    using v::U8;
    constexpr ptrdiff_t kB = U8::lanes;
    const U16 a = v::set1<U16>(rule.a), b = v::set1<U16>(rule.b), h = v::set1<U16>(rule.h);
    const U16 index = v::set1<U16>(uint16_t(~((1u << rule.s) - 1u)));
    const int u = rule.u;
    int k = 0;
    for (ptrdiff_t i0 = 0; i0 < end; i0 += kB) {
        const ptrdiff_t n = std::min(kB, end - i0);
        const U8 x = n == kB ? v::load<U8>(src + i0) : v::loadN<U8>(src + i0, n);
        U16 lo, hi;
        v::widenPairShifted(x, lo, hi);
        const U16 nLo = (v::mulhi(lo, a) + v::load<U16>(g[k][0])) & index;
        const U16 nHi = (v::mulhi(hi, a) + v::load<U16>(g[k][1])) & index;
        const U16 cLo = v::shrBy(v::mulhi(nLo, b) + h, u), cHi = v::shrBy(v::mulhi(nHi, b) + h, u);
        const U8 c = v::narrowPairSat(v::reinterpret<v::I16>(cLo), v::reinterpret<v::I16>(cHi));
        if (colorsOnly) v::storeSelected(dst + i0, c, v::fromBits<U8>(rbvec::colorLanes(i0)) & v::firstN<U8>(n));
        else if (n == kB) v::store(dst + i0, c);
        else v::storeN(dst + i0, c, n);
        if (++k == 3) k = 0;
    }
}

// The 8u rows of a call by the rule of L (code 1, 3, 4 or 5 for C4); false
// where L has no rule.
inline bool orderedBytes(SamplePtr<const uint8_t> pSrc, int32_t srcStep, SamplePtr<uint8_t> pDst, int32_t dstStep,
                         vekiRoiSize roi, int32_t L, int32_t code) {
    const OrderedByteRule& rule = vekOrderedByteRules[L];
    if (rule.a == 0) return false;
    const ChannelWalk walk(code);
    const OrderedByteOffsets offsets(rule, walk.stride);
    const Steps<Pair8u> st(L);
    const ptrdiff_t w = roi.width;
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const SamplePtr<const uint8_t> s = pSrc + y * ptrdiff_t(srcStep);
        const SamplePtr<uint8_t> d = pDst + y * ptrdiff_t(dstStep);
        if (code == 1) {
            // Fused for the whole groups of 8, separate rounding for the rest.
            const ptrdiff_t fused = w - w % 8;
            orderedBytesSpan(s, d, fused, false, rule, offsets.g[y & 3]);
            const ThresholdRow t(static_cast<int32_t>(y & 3), st.step);
            for (ptrdiff_t x = fused; x < w; ++x)
                ditherPixel<Pair8u, Arith::Separate, Arith::Separate, false>(s, d, x, 1, 1, t, st.step, st.inverse);
        } else {
            orderedBytesSpan(s, d, w * walk.stride, code == 4, rule, offsets.g[y & 3]);
        }
    });
    return true;
}
#endif

template <class P>
vekStatus reduceBitsOrdered(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst, int32_t dstStep,
                            vekiRoiSize roi, int32_t L, int32_t code) {
#if VEK_VEC
    if constexpr (P::id == PairId::p8u)
        if (orderedBytes(pSrc, srcStep, pDst, dstStep, roi, L, code)) return vekStatusOk;
#endif
    const Steps<P> st(L);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        typename P::SrcRow s = pSrc + y * ptrdiff_t(srcStep);
        typename P::DstRow d = pDst + y * ptrdiff_t(dstStep);
        const int32_t y3 = static_cast<int32_t>(y & 3);
        if (code == 1) vekReduceBitsOrderedRow_C1<P>(s, d, roi.width, y3, st.step, st.inverse);
        else vekReduceBitsOrderedRow_C3<P>(s, d, roi.width, y3, st.step, st.inverse, code);
    });
    return vekStatusOk;
}

template <class P>
vekStatus reduceBitsOrderedC4(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst,
                              int32_t dstStep, vekiRoiSize roi, int32_t L) {
#if VEK_VEC
    if constexpr (P::id == PairId::p8u)
        if (orderedBytes(pSrc, srcStep, pDst, dstStep, roi, L, 5)) return vekStatusOk;
#endif
    const Steps<P> st(L);
    const ThresholdRow rows[4] = {{0, st.step}, {1, st.step}, {2, st.step}, {3, st.step}};
    forEachRow(roi.height, [&](ptrdiff_t y) {
        vekReduceBitsOrderedRow_C4<P>(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roi.width, rows[y & 3],
                                      st.step, st.inverse);
    });
    return vekStatusOk;
}

// --- row kernels with noise ---------------------------------------------------------------
// The pixels of a one-channel 16s, 16u8u, 16u or 8u noise row converted in
// groups (fused) are [0, w) minus those converted one by one (separate).
// isGrouped(x) tells which, by the rule of the pair: 16u and 8u by width mod
// 4; 16s and 16u8u by the address of the row's first source sample.
struct GroupedSpan {
    ptrdiff_t head = 0, end = 0;  // grouped pixels are [head, end)
    bool grouped(ptrdiff_t x) const { return x >= head && x < end; }
};
template <class P>
GroupedSpan groupedSpan(const void* src, ptrdiff_t w) {
    GroupedSpan g;
    const uintptr_t a = reinterpret_cast<uintptr_t>(src);
    if constexpr (P::id == PairId::p16s || P::id == PairId::p16u8u) {
        if (a % 2 != 0) return g;  // every pixel one by one
        const ptrdiff_t e = static_cast<ptrdiff_t>((a / 2) % 8);
        if (e > 0) {
            const ptrdiff_t h = std::min<ptrdiff_t>(8 - e, w);
            const ptrdiff_t eights = 8 * ((w - h) / 8);
            g.head = h;
            g.end = h + eights;
            if (h < 4 && (w - h) % 8 >= 4) g.end += 4;
            return g;
        }
    }
    g.end = w - w % 4;
    return g;
}

// The one-channel noise row; the vector forms take the row's noisy
// thresholds from nt, formed before.
template <class P>
void noiseRowC1(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t w, const NoisyThresholdRow& t,
                [[maybe_unused]] const void* thresholds, float step, float inverse) {
#if VEK_VEC
    const rbvec::RowThresholds& nt = *static_cast<const rbvec::RowThresholds*>(thresholds);
#endif
    if constexpr (P::floatSrc || P::id == PairId::p16s8u) {
        // Groups of 16 with a fused residual and a separately rounded level,
        // for every pixel.
#if VEK_VEC
        rbvec::orderedSpan<P, true, false, true>(src, dst, 0, w, false, nt, step, inverse);
        return;
#endif
        for (ptrdiff_t x = 0; x < w; ++x)
            ditherPixel<P, Arith::Fused, Arith::Separate, true>(src, dst, x, 1, 1, t, step, inverse);
    } else {
        const GroupedSpan g = groupedSpan<P>(src, w);
#if VEK_VEC
        rbvec::orderedSpan<P, true, true, true>(src, dst, g.head, g.end, false, nt, step, inverse);
        for (ptrdiff_t x = 0; x < g.head; ++x)
            ditherPixel<P, Arith::Separate, Arith::Separate, true>(src, dst, x, 1, 1, t, step, inverse);
        for (ptrdiff_t x = g.end; x < w; ++x)
            ditherPixel<P, Arith::Separate, Arith::Separate, true>(src, dst, x, 1, 1, t, step, inverse);
        return;
#endif
        for (ptrdiff_t x = 0; x < w; ++x) {
            if (g.grouped(x)) ditherPixel<P, Arith::Fused, Arith::Fused, true>(src, dst, x, 1, 1, t, step, inverse);
            else ditherPixel<P, Arith::Separate, Arith::Separate, true>(src, dst, x, 1, 1, t, step, inverse);
        }
    }
}

template <class P>
void vekReduceBitsOrderedNoiseRow_C1(typename P::SrcRow src, typename P::DstRow dst, int32_t width,
                                     const float* noiseTable, const uint16_t* offsetTable, int32_t row, float step,
                                     float inverse) {
    const NoisyThresholdRow t(noiseTable, offsetTable, row, step);
#if VEK_VEC
    rbvec::RowThresholds nt;
    fillPixelThresholds(nt, t, width, step);
    noiseRowC1<P>(src, dst, width, t, &nt, step, inverse);
#else
    noiseRowC1<P>(src, dst, width, t, nullptr, step, inverse);
#endif
}

// The four-channel noise row; the vector form takes the noisy thresholds of
// the row's pixels from pix (the row's RowThresholds, formed before).
template <class P, class Pixels>
void noiseRowC4(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t w, [[maybe_unused]] const NoisyThresholdRow& t,
                [[maybe_unused]] const Pixels& pix, float step, float inverse) {
#if VEK_VEC
    rbvec::noisySamplesSpan<P, true, true, false>(src, dst, 0, w * 4, 4, false, pix, step, inverse);
    return;
#endif
    for (ptrdiff_t x = 0; x < w; ++x)
        ditherPixel<P, Arith::Fused, Arith::Fused, false>(src, dst, x, 4, 4, t, step, inverse);
}

template <class P>
void vekReduceBitsOrderedNoiseRow_C4(typename P::SrcRow src, typename P::DstRow dst, int32_t width,
                                     const float* noiseTable, const uint16_t* offsetTable, int32_t row, float step,
                                     float inverse) {
    const NoisyThresholdRow t(noiseTable, offsetTable, row, step);
#if VEK_VEC
    rbvec::RowThresholds nt;
    fillPixelThresholds(nt, t, width, step);
    noiseRowC4<P>(src, dst, width, t, nt, step, inverse);
#else
    noiseRowC4<P>(src, dst, width, t, 0, step, inverse);
#endif
}

// 16s8u AC4 rows: which samples (of S = 4 * width, counted from 0) are
// converted one by one.  Rows of 2400 samples or more first bring the
// destination to a 64-byte boundary.
struct SampleSpan {
    ptrdiff_t head = 0, end = 0;  // samples converted in groups of 16 are [head, end)
    bool grouped(ptrdiff_t i) const { return i >= head && i < end; }
};
inline SampleSpan ac4GroupedSamples(const void* dst, ptrdiff_t width) {
    SampleSpan g;
    const ptrdiff_t S = 4 * width;
    if (S < 16) return g;
    if (S < 2400) {
        g.end = S - S % 16;
        return g;
    }
    const ptrdiff_t mod = static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(dst) % 64);
    const ptrdiff_t h = mod == 0 ? 0 : 64 - mod;
    if (S < h + 16) return g;
    g.head = h;
    g.end = S - (S - h) % 16;
    return g;
}

// The three-channel noise row (code 3: C3, 4: AC4); pix as for noiseRowC4.
template <class P, class Pixels>
void noiseRowC3(typename P::SrcRow src, typename P::DstRow dst, ptrdiff_t w, const NoisyThresholdRow& t,
                [[maybe_unused]] const Pixels& pix, float step, float inverse, int32_t code) {
    const int stride = code == 4 ? 4 : 3;
    if constexpr (P::id == PairId::p16s8u) {
        if (code == 4) {
            const SampleSpan g = ac4GroupedSamples(dst, w);
#if VEK_VEC
            rbvec::noisySamplesSpan<P, true, false, true>(src, dst, g.head, g.end, 4, true, pix, step,
                                                          inverse);
            for (ptrdiff_t i = 0; i < 4 * w; ++i) {
                if (i % 4 == 3 || g.grouped(i)) continue;
                const float level =
                    orderedLevel<Arith::Fused, Arith::Fused>(P::value(loadSample(src + i)), t(i / 4), step, inverse);
                storeSample(dst + i, halfOutput<P>(level));
            }
            return;
#endif
            for (ptrdiff_t x = 0; x < w; ++x) {
                const float th = t(x);
                for (int c = 0; c < 3; ++c) {
                    const ptrdiff_t i = 4 * x + c;
                    const float v = P::value(loadSample(src + i));
                    const float level =
                        g.grouped(i) ? orderedLevel<Arith::Fused, Arith::Separate>(v, th, step, inverse)
                                     : orderedLevel<Arith::Fused, Arith::Fused>(v, th, step, inverse);
                    storeSample(dst + i, halfOutput<P>(level));
                }
            }
            return;
        }
    }
    constexpr Arith raise = (P::floatSrc || P::id == PairId::p16s8u) ? Arith::Separate : Arith::Fused;
#if VEK_VEC
    rbvec::noisySamplesSpan<P, true, raise == Arith::Fused, true>(src, dst, 0, w * stride, stride, code == 4, pix,
                                                                  step, inverse);
    return;
#endif
    for (ptrdiff_t x = 0; x < w; ++x) ditherPixel<P, Arith::Fused, raise, true>(src, dst, x, 3, stride, t, step, inverse);
}

template <class P>
void vekReduceBitsOrderedNoiseRow_C3(typename P::SrcRow src, typename P::DstRow dst, int32_t width,
                                     const float* noiseTable, const uint16_t* offsetTable, int32_t row, float step,
                                     float inverse, int32_t code) {
    const NoisyThresholdRow t(noiseTable, offsetTable, row, step);
#if VEK_VEC
    rbvec::RowThresholds nt;
    fillPixelThresholds(nt, t, width, step);
    noiseRowC3<P>(src, dst, width, t, nt, step, inverse, code);
#else
    noiseRowC3<P>(src, dst, width, t, 0, step, inverse, code);
#endif
}

template <class P>
struct NoiseSteps {
    float step, inverse;
    int32_t integerStep = 0;  // 8u only; handed to the rows, which do not use it
    explicit NoiseSteps(int32_t L) {
        if constexpr (P::id == PairId::p8u) {
            const float l = static_cast<float>(L);
            const float q = 65280.0f / l;
            step = q * (1.0f / 256.0f);
            inverse = l / 255.0f;
            integerStep = static_cast<int32_t>(static_cast<double>(q) + 9e-6);
        } else {
            const Steps<P> s(L);
            step = s.step;
            inverse = s.inverse;
        }
    }
};

template <class P>
vekStatus reduceBitsOrderedNoise(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst,
                                 int32_t dstStep, vekiRoiSize roi, int32_t L, int32_t noise, int32_t code,
                                 uint8_t* pBuffer, bool fourChannels) {
    if (pBuffer == nullptr) return vekStatusNullPointer;
    const NoiseSteps<P> st(L);
    NoiseTables tables{};
    fillNoiseTables(alignedBuffer(pBuffer), NoiseBounds::Ordered, noise, st.step, &tables);
    ptrdiff_t first = 0;
#if VEK_VEC
    {
        // Eight rows at a time: the noisy thresholds of their pixels are
        // formed together.
        const rbvec::NoiseHalves halves(tables.noise, tables.offsets);
        rbvec::RowThresholds nt[8];
        for (; first + 8 <= roi.height; first += 8) {
            const int32_t r0 = static_cast<int32_t>(first);
            rbvec::RowThresholds::fillEight(nt, halves, tables.offsets, r0, vekBayerDitherMatrix, st.step, roi.width);
            for (int i = 0; i < 8; ++i) {
                const ptrdiff_t y = first + i;
                const NoisyThresholdRow t(tables.noise, tables.offsets, r0 + i, st.step);
                if (fourChannels)
                    noiseRowC4<P>(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roi.width, t, nt[i], st.step,
                                  st.inverse);
                else if (code == 1)
                    noiseRowC1<P>(pSrc + y * ptrdiff_t(srcStep), pDst + y * ptrdiff_t(dstStep), roi.width, t,
                                  &nt[i], st.step, st.inverse);
                else
                    noiseRowC3<P>(pSrc + y * ptrdiff_t(srcStep), pDst + y * ptrdiff_t(dstStep), roi.width, t, nt[i],
                                  st.step, st.inverse, code);
            }
        }
    }
#endif
    forEachRow(roi.height, [&](ptrdiff_t y) {
        if (y < first) return;
        const int32_t r = static_cast<int32_t>(y);
        if (fourChannels) {
            vekReduceBitsOrderedNoiseRow_C4<P>(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roi.width,
                                               tables.noise, tables.offsets, r, st.step, st.inverse);
            return;
        }
        typename P::SrcRow s = pSrc + y * ptrdiff_t(srcStep);
        typename P::DstRow d = pDst + y * ptrdiff_t(dstStep);
        if (code == 1)
            vekReduceBitsOrderedNoiseRow_C1<P>(s, d, roi.width, tables.noise, tables.offsets, r, st.step,
                                               st.inverse);
        else
            vekReduceBitsOrderedNoiseRow_C3<P>(s, d, roi.width, tables.noise, tables.offsets, r, st.step,
                                               st.inverse, code);
    });
    return vekStatusOk;
}

}  // namespace

#define VEK_DEFINE_ORDERED(t)                                                                                   \
    vekStatus vekReduceBitsOrdered_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,          \
                                       int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code) {         \
        return reduceBitsOrdered<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, code);                      \
    }                                                                                                           \
    vekStatus vekReduceBitsOrderedC4_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,        \
                                         int32_t dstStep, vekiRoiSize roiSize, int32_t L) {                     \
        return reduceBitsOrderedC4<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L);                          \
    }                                                                                                           \
    vekStatus vekReduceBitsOrderedNoise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,     \
                                            int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,     \
                                            int32_t code, uint8_t* pBuffer) {                                   \
        return reduceBitsOrderedNoise<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, code, pBuffer,  \
                                               false);                                                          \
    }                                                                                                           \
    vekStatus vekReduceBitsOrderedNoiseC4_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,   \
                                              int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,   \
                                              uint8_t* pBuffer) {                                               \
        return reduceBitsOrderedNoise<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, 5, pBuffer,     \
                                               true);                                                           \
    }
VEK_REDUCEBITS_PAIRS(VEK_DEFINE_ORDERED)
#undef VEK_DEFINE_ORDERED

}  // namespace vek
