// Error diffusion: Floyd-Steinberg over two error rows, Jarvis-Judice-Ninke
// and Stucki over three.  The image is visited channel by channel and, within
// a channel, row by row; the error rows carry over from one channel to the
// next.  Each sample adds the weighted errors of its quantised neighbours in
// a fixed order of single-precision operations, is clamped or quantised by
// the level rule, and leaves its error for the samples that follow.  With
// noise the threshold of the level rule comes from the noise table.
#include <algorithm>
#include <type_traits>
#include <bit>

#include "reducebits.h"
#include "vec.h"
#include "vec_reducebits.h"

namespace vek {
namespace {

constexpr float kFsFactor = 0.0625f;  // 1/16
constexpr float kFsBottom32f = 0x1p-23f;

// --- the level rule, shared by both methods ---------------------------------------
// c ? a : b, exactly, through bit masks: on real images the tests of the level
// and clamp rules are as good as random, and a branch on them mispredicts.
[[maybe_unused]] inline float pick(bool c, float a, float b) {
    const uint32_t m = 0u - uint32_t(c);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & m) | (std::bit_cast<uint32_t>(b) & ~m));
}
inline int32_t pick(bool c, int32_t a, int32_t b) {
    const int32_t m = -int32_t(c);
    return (a & m) | (b & ~m);
}

// Returns the level and leaves in e the error of the sample.
// Both candidate errors are formed before the choice, which keeps the
// subtraction out of the chain from one pixel to the next.
inline float levelOf(float v, float step, float inverse, float theta, float& e) {
    const float q = std::trunc(v * inverse);
    const float base = step * q;
    const float up = base + step;
    const float e0 = v - base, eUp = v - up;
#if VEK_VEC
    e = rbvec::selectGreater(e0, theta, eUp, e0);
    return rbvec::selectGreater(e0, theta, up, base);
#else
    const bool raise = e0 > theta;
    e = pick(raise, eUp, e0);
    return pick(raise, up, base);
#endif
}

// --- output conversion of a level, one per method ---------------------------------
// Floyd-Steinberg: 16s8u and the float pairs add 0.5 (fused for float).
// (The truncation is the instruction itself: no branch, and a defined
// result for the values of clamped samples, whose code is discarded.)
template <class P>
inline int32_t fsOutput(float level) {
    int32_t o;
    if constexpr (P::floatSrc) o = v::truncToInt(fusedMulAdd(level, P::outScale, 0.5f));
    else if constexpr (P::id == PairId::p16s8u) o = v::truncToInt(level + 0.5f) >> 8;
    else if constexpr (P::wideToByte) o = v::truncToInt(level) >> 8;
    else o = v::truncToInt(level);
    // A level above the range (noise above 50) stores the top code.
    return clampCode(o, P::top);
}
// Three rows: nothing is added before truncating.
template <class P>
inline int32_t errDiff3Output(float level) {
    int32_t o;
    if constexpr (P::floatSrc) o = v::truncToInt(level * P::outScale);
    else if constexpr (P::wideToByte) o = v::truncToInt(level) >> 8;
    else o = v::truncToInt(level);
    return clampCode(o, P::top);
}

// The clamp rule and the level rule of one diffused value v, without
// branches.  The clamp rule: a value at or above the top limit writes the top
// code, one not at or above the bottom limit (NaN included) the bottom code;
// both drop their error.  Otherwise the level rule decides, and the level's
// output conversion gives the code (computed for clamped values too, and
// discarded).
template <class P, class Output>
inline void quantiseDiffused(float v, float bottom, float step, float inverse, float theta, typename P::Dst* d,
                             float* e, Output output) {
    float err;
    const float level = levelOf(v, step, inverse, theta, err);
    const int32_t code = output(level);
    const bool top = v >= P::range, low = !(v >= bottom);
#if VEK_VEC
    *e = rbvec::keepWithin(v, bottom, P::range, err);
#else
    *e = pick(top || low, 0.0f, err);
#endif
    storeSample(d, P::code(pick(top, P::top, pick(low, 0, code))));
}

// --- Floyd-Steinberg ------------------------------------------------------------------
// The diffused value, in the sum order of the pair: F for 16s8u and the float
// pairs, P for the others.
template <class P>
inline float fsDiffused(float p, const float* a, const float* c, ptrdiff_t x) {
    if constexpr (P::floatSrc || P::id == PairId::p16s8u) {
        float u = 5.0f * a[x];
        u = fusedMulAdd(3.0f, a[x + 1], u);
        u = u + a[x - 1];
        u = fusedMulAdd(7.0f, c[x - 1], u);
        return fusedMulAdd(u, kFsFactor, p);
    } else {
        float u = 3.0f * a[x + 1];
        u = u + a[x - 1];
        u = u + 5.0f * a[x];
        u = u + 7.0f * c[x - 1];
        return p + u * kFsFactor;
    }
}

template <class P>
constexpr float fsBottom() {
    return P::floatSrc ? kFsBottom32f : 0.0f;
}

// Threshold of column x: step / 2 without noise, the noise entry with it.
struct HalfStep {
    float theta;
    float operator()(ptrdiff_t) const { return theta; }
};
struct NoisyThreshold {
    NoiseTables t;
    uint32_t rowTerm;
    float operator()(ptrdiff_t x) const { return noiseEntry(t, static_cast<uint32_t>(x), rowTerm); }
};

template <class P, class Theta>
inline void fsPixel(const typename P::Src* src, typename P::Dst* dst, const float* above, float* current, ptrdiff_t x,
                    float step, float inverse, ptrdiff_t stride, const Theta& theta) {
    const float p = P::value(loadSample(src + x * stride));
    const float v = fsDiffused<P>(p, above, current, x);
    quantiseDiffused<P>(v, fsBottom<P>(), step, inverse, theta(x), dst + x * stride, &current[x],
                        [](float level) { return fsOutput<P>(level); });
}

template <class P, class Theta>
void fsRow(const typename P::Src* src, typename P::Dst* dst, const float* above, float* current, ptrdiff_t width,
           float step, float inverse, ptrdiff_t stride, const Theta& theta) {
    for (ptrdiff_t x = 0; x < width; ++x) fsPixel<P>(src, dst, above, current, x, step, inverse, stride, theta);
}

// Up to four consecutive rows of one channel at once, row k Lag * k pixels
// behind the first: each pixel is computed exactly as row after row, from the
// same errors, but the chains of dependent operations of the rows overlap.
// A row reads the errors of the row before it only where they are final, and
// writes its own over the errors of the row two (three) before it only where
// the row between has read them for the last time.  Lag is 2 for the two-row
// method, 3 for the three-row one.  pixel(k, x) converts pixel x of row k.
constexpr int kWavefrontRows = 4;
template <int N, int Lag, class Pixel>
inline void wavefront(ptrdiff_t width, Pixel&& pixel) {
    const ptrdiff_t end = width + (N - 1) * Lag;
    for (ptrdiff_t t = 0; t < end; ++t)
        for (int k = 0; k < N; ++k) {
            const ptrdiff_t x = t - ptrdiff_t(k) * Lag;
            if (x >= 0 && x < width) pixel(k, x);
        }
}

// Calls group(std::integral_constant<int, N>) for N = 2, 3 or 4.
template <class Group>
inline void withRowCount(int n, Group&& group) {
    if (n == 4) group(std::integral_constant<int, 4>{});
    else if (n == 3) group(std::integral_constant<int, 3>{});
    else group(std::integral_constant<int, 2>{});
}

// Whether the destination rows are apart enough for a wavefront to write
// every sample in the same final order as row after row: a sample written by
// rows r and r + k must be written by the later row last.
inline bool wavefrontSafe(ptrdiff_t dstStep, ptrdiff_t width, ptrdiff_t stride, int lag) {
    return dstStep <= lag * stride || dstStep >= width * stride;
}

template <class P>
void vekReduceBitsFSRow(const typename P::Src* src, typename P::Dst* dst, const float* aboveRow, float* currentRow,
                        int32_t width, float step, float inverseStep, int32_t pixelStride) {
    fsRow<P>(src, dst, aboveRow, currentRow, width, step, inverseStep, pixelStride, HalfStep{step * 0.5f});
}
template <class P>
void vekReduceBitsFSNoiseRow(const typename P::Src* src, typename P::Dst* dst, const float* aboveRow,
                             float* currentRow, const float* thresholds, const uint16_t* offsets, int32_t width,
                             float step, float inverseStep, int32_t rowTerm, int32_t pixelStride) {
    fsRow<P>(src, dst, aboveRow, currentRow, width, step, inverseStep, pixelStride,
             NoisyThreshold{{thresholds, offsets}, static_cast<uint32_t>(rowTerm)});
}

template <class P>
vekStatus reduceBitsFS(const typename P::Src* pSrc, int32_t srcStep, typename P::Dst* pDst, int32_t dstStep,
                       vekiRoiSize roi, int32_t L, int32_t noise, int32_t code, uint8_t* pBuffer) {
    if (pBuffer == nullptr) return vekStatusNullPointer;
    uint8_t* A = alignedBuffer(pBuffer);
    const ChannelWalk walk(code);
    const Steps<P> st(L);
    NoiseTables tables{};
    uint8_t* rows = noise != 0 ? fillNoiseTables(A, NoiseBounds::Diffusion, noise, st.step, &tables) : A;
    const ptrdiff_t w = roi.width, rowLen = w + 2;
    float* R[2] = {reinterpret_cast<float*>(rows) + 1, reinterpret_cast<float*>(rows) + rowLen + 1};
    clearErrorRows(rows, 2 * rowLen);
    int cur = 1;  // R0 is the above row of the first row, R1 its current row
    const bool pairs = wavefrontSafe(dstStep, w, walk.stride, 2);
    for (ptrdiff_t k = 0; k < walk.channels; ++k) {
        for (ptrdiff_t r = 0; r < roi.height; ++r) {
            const typename P::Src* s = pSrc + k + r * ptrdiff_t(srcStep);
            typename P::Dst* d = pDst + k + r * ptrdiff_t(dstStep);
            const int n = pairs ? int(std::min<ptrdiff_t>(kWavefrontRows, roi.height - r)) : 1;
            if (n > 1) {
                // Row j of the group: even rows read R[cur ^ 1] and write R[cur], odd rows the other way.
                withRowCount(n, [&](auto count) {
                    constexpr int N = decltype(count)::value;
                    const typename P::Src* sr[N];
                    typename P::Dst* dr[N];
                    float* er[2] = {R[cur ^ 1], R[cur]};
                    NoisyThreshold noisy[N];
                    for (int j = 0; j < N; ++j) {
                        sr[j] = s + j * ptrdiff_t(srcStep);
                        dr[j] = d + j * ptrdiff_t(dstStep);
                        noisy[j] = NoisyThreshold{tables, static_cast<uint32_t>(2 * (r + j))};
                    }
                    const HalfStep half{st.step * 0.5f};
                    auto run = [&](const auto& theta) {
                        wavefront<N, 2>(w, [&](int j, ptrdiff_t x) {
                            fsPixel<P>(sr[j], dr[j], er[j & 1], er[(j & 1) ^ 1], x, st.step, st.inverse,
                                       walk.stride, theta(j));
                        });
                    };
                    if (noise != 0) run([&](int j) -> const NoisyThreshold& { return noisy[j]; });
                    else run([&](int) -> const HalfStep& { return half; });
                    if (N % 2) cur ^= 1;
                });
                r += n - 1;
                continue;
            }
            if (noise != 0)
                vekReduceBitsFSNoiseRow<P>(s, d, R[cur ^ 1], R[cur], tables.noise, tables.offsets, roi.width,
                                           st.step, st.inverse, static_cast<int32_t>(2 * r), walk.stride);
            else
                vekReduceBitsFSRow<P>(s, d, R[cur ^ 1], R[cur], roi.width, st.step, st.inverse, walk.stride);
            cur ^= 1;
        }
    }
    return vekStatusOk;
}

// --- Jarvis-Judice-Ninke and Stucki ----------------------------------------------
struct WeightSet {
    float u[5], a[5], c[2], d;  // columns x-2 .. x+2 of the rows above; x-2, x-1 of the current row
};
constexpr WeightSet kJarvisJudiceNinke{{1, 3, 5, 3, 1}, {3, 5, 7, 5, 3}, {5, 7}, 1.0f / 48.0f};
constexpr WeightSet kStucki{{1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {4, 8}, 1.0f / 42.0f};

inline float errDiff3Diffused(float p, const float* u, const float* a, const float* c, ptrdiff_t x,
                              const WeightSet& w) {
    float g[4];
    for (int j = 0; j < 4; ++j) g[j] = fusedMulAdd(u[x - 2 + j], w.u[j], a[x - 2 + j] * w.a[j]);
    g[0] = fusedMulAdd(c[x - 2], w.c[0], g[0]);
    g[1] = fusedMulAdd(c[x - 1], w.c[1], g[1]);
    const float h = (g[1] + g[3]) + (g[0] + g[2]);
    float s = h + u[x + 2];
    s = s + a[x + 2] * w.a[4];
    return p + s * w.d;
}

template <class P, class Theta>
inline void errDiff3Pixel(const typename P::Src* src, typename P::Dst* dst, const float* twoAbove,
                          const float* above, float* current, ptrdiff_t x, float step, float inverse, ptrdiff_t stride,
                          const WeightSet& w, const Theta& theta) {
    const float p = P::value(loadSample(src + x * stride));
    const float v = errDiff3Diffused(p, twoAbove, above, current, x, w);
    quantiseDiffused<P>(v, 0.0f, step, inverse, theta(x), dst + x * stride, &current[x],
                        [](float level) { return errDiff3Output<P>(level); });
}

inline const WeightSet& weightsOf(int32_t ditherKind) {
    return ditherKind == vekDitherKindStucki ? kStucki : kJarvisJudiceNinke;
}

template <class P, class Theta>
void errDiff3Row(const typename P::Src* src, typename P::Dst* dst, const float* twoAbove, const float* above,
                 float* current, ptrdiff_t width, float step, float inverse, ptrdiff_t stride, int32_t ditherKind,
                 const Theta& theta) {
    const WeightSet& w = weightsOf(ditherKind);
    for (ptrdiff_t x = 0; x < width; ++x)
        errDiff3Pixel<P>(src, dst, twoAbove, above, current, x, step, inverse, stride, w, theta);
}

template <class P>
void vekReduceBitsErrDiff3Row(const typename P::Src* src, typename P::Dst* dst, const float* twoAboveRow,
                              const float* aboveRow, float* currentRow, int32_t width, float step, float inverseStep,
                              int32_t pixelStride, int32_t ditherKind) {
    errDiff3Row<P>(src, dst, twoAboveRow, aboveRow, currentRow, width, step, inverseStep, pixelStride, ditherKind,
                   HalfStep{step * 0.5f});
}
template <class P>
void vekReduceBitsErrDiff3NoiseRow(const typename P::Src* src, typename P::Dst* dst, const float* twoAboveRow,
                                   const float* aboveRow, float* currentRow, const float* thresholds,
                                   const uint16_t* offsets, int32_t width, float step, float inverseStep,
                                   int32_t rowTerm, int32_t pixelStride, int32_t ditherKind) {
    errDiff3Row<P>(src, dst, twoAboveRow, aboveRow, currentRow, width, step, inverseStep, pixelStride, ditherKind,
                   NoisyThreshold{{thresholds, offsets}, static_cast<uint32_t>(rowTerm)});
}

template <class P>
vekStatus reduceBitsErrDiff3(const typename P::Src* pSrc, int32_t srcStep, typename P::Dst* pDst, int32_t dstStep,
                             vekiRoiSize roi, int32_t L, int32_t noise, int32_t code, int32_t ditherKind,
                             uint8_t* pBuffer) {
    if (pBuffer == nullptr) return vekStatusNullPointer;
    uint8_t* A = alignedBuffer(pBuffer);
    const ChannelWalk walk(code);
    const Steps<P> st(L);
    NoiseTables tables{};
    uint8_t* rows = noise != 0 ? fillNoiseTables(A, NoiseBounds::Diffusion, noise, st.step, &tables) : A;
    const ptrdiff_t w = roi.width, rowLen = w + 4;
    float* base = reinterpret_cast<float*>(rows);
    float* R[3] = {base + 2, base + rowLen + 2, base + 2 * rowLen + 2};
    clearErrorRows(rows, 3 * rowLen);
    int twoAbove = 0, above = 1, cur = 2;
    const bool pairs = wavefrontSafe(dstStep, w, walk.stride, 3);
    const WeightSet& weights = weightsOf(ditherKind);
    for (ptrdiff_t k = 0; k < walk.channels; ++k) {
        for (ptrdiff_t r = 0; r < roi.height; ++r) {
            const typename P::Src* s = pSrc + k + r * ptrdiff_t(srcStep);
            typename P::Dst* d = pDst + k + r * ptrdiff_t(dstStep);
            const int n = pairs ? int(std::min<ptrdiff_t>(kWavefrontRows, roi.height - r)) : 1;
            if (n > 1) {
                // Row j of the group takes the roles rotated j times: (two-above,
                // above, current) = (T[j], T[j + 1], T[j + 2]), indexes mod 3.
                withRowCount(n, [&](auto count) {
                    constexpr int N = decltype(count)::value;
                    const int T[3] = {twoAbove, above, cur};
                    const typename P::Src* sr[N];
                    typename P::Dst* dr[N];
                    float *ur[N], *ar[N], *cr[N];
                    NoisyThreshold noisy[N];
                    for (int j = 0; j < N; ++j) {
                        sr[j] = s + j * ptrdiff_t(srcStep);
                        dr[j] = d + j * ptrdiff_t(dstStep);
                        ur[j] = R[T[j % 3]];
                        ar[j] = R[T[(j + 1) % 3]];
                        cr[j] = R[T[(j + 2) % 3]];
                        noisy[j] = NoisyThreshold{tables, static_cast<uint32_t>(2 * (r + j))};
                    }
                    const HalfStep half{st.step * 0.5f};
                    auto run = [&](const auto& theta) {
                        wavefront<N, 3>(w, [&](int j, ptrdiff_t x) {
                            errDiff3Pixel<P>(sr[j], dr[j], ur[j], ar[j], cr[j], x, st.step, st.inverse, walk.stride,
                                             weights, theta(j));
                        });
                    };
                    if (noise != 0) run([&](int j) -> const NoisyThreshold& { return noisy[j]; });
                    else run([&](int) -> const HalfStep& { return half; });
                    twoAbove = T[N % 3];
                    above = T[(N + 1) % 3];
                    cur = T[(N + 2) % 3];
                });
                r += n - 1;
                continue;
            }
            if (noise != 0)
                vekReduceBitsErrDiff3NoiseRow<P>(s, d, R[twoAbove], R[above], R[cur], tables.noise, tables.offsets,
                                                 roi.width, st.step, st.inverse, static_cast<int32_t>(2 * r),
                                                 walk.stride, ditherKind);
            else
                vekReduceBitsErrDiff3Row<P>(s, d, R[twoAbove], R[above], R[cur], roi.width, st.step, st.inverse,
                                            walk.stride, ditherKind);
            const int old = twoAbove;
            twoAbove = above;
            above = cur;
            cur = old;
        }
    }
    return vekStatusOk;
}

}  // namespace

#define VEK_DEFINE_DIFFUSION(t)                                                                                 \
    vekStatus vekReduceBitsFS_##t(const Pair##t::Src* pSrc, int32_t srcStep, Pair##t::Dst* pDst,               \
                                  int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,                \
                                  uint8_t* pBuffer) {                                                           \
        return reduceBitsFS<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, 0, code, pBuffer);               \
    }                                                                                                           \
    vekStatus vekReduceBitsFSNoise_##t(const Pair##t::Src* pSrc, int32_t srcStep, Pair##t::Dst* pDst,          \
                                       int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,          \
                                       int32_t code, uint8_t* pBuffer) {                                        \
        return reduceBitsFS<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, code, pBuffer);           \
    }                                                                                                           \
    vekStatus vekReduceBitsErrDiff3_##t(const Pair##t::Src* pSrc, int32_t srcStep, Pair##t::Dst* pDst,         \
                                        int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,          \
                                        int32_t ditherKind, uint8_t* pBuffer) {                                 \
        return reduceBitsErrDiff3<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, 0, code, ditherKind,       \
                                           pBuffer);                                                            \
    }                                                                                                           \
    vekStatus vekReduceBitsErrDiff3Noise_##t(const Pair##t::Src* pSrc, int32_t srcStep, Pair##t::Dst* pDst,    \
                                             int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,    \
                                             int32_t code, int32_t ditherKind, uint8_t* pBuffer) {              \
        return reduceBitsErrDiff3<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, code, ditherKind,   \
                                           pBuffer);                                                            \
    }
VEK_REDUCEBITS_PAIRS(VEK_DEFINE_DIFFUSION)
#undef VEK_DEFINE_DIFFUSION

}  // namespace vek
