// Error diffusion: Floyd-Steinberg over two error rows, Jarvis-Judice-Ninke
// and Stucki over three.  The image is visited channel by channel and, within
// a channel, row by row; the error rows carry over from one channel to the
// next.  Each sample adds the weighted errors of its quantised neighbours in
// a fixed order of single-precision operations, is clamped or quantised by
// the level rule, and leaves its error for the samples that follow.  With
// noise the threshold of the level rule comes from the noise table.
#include <algorithm>
#include <bit>
#include <type_traits>
#include <utility>

#include "reducebits.h"
#include "vec.h"
#include "vec_reducebits.h"

namespace vek {
namespace {

// The per-pixel helpers are forced inline: the chains of several rows
// overlap only where their operations sit side by side.
#define VEK_DIFF_INLINE inline __attribute__((always_inline))

// f(integral_constant<int, k>) for k = 0 .. N-1, in order.
template <int N, class F>
VEK_DIFF_INLINE void unrolled(F&& f) {
    [&]<int... K>(std::integer_sequence<int, K...>) {
        (f(std::integral_constant<int, K>{}), ...);
    }(std::make_integer_sequence<int, N>{});
}

constexpr float kFsFactor = 0.0625f;  // 1/16
constexpr float kFsBottom32f = 0x1p-23f;

// --- output conversion of a level, one per method ---------------------------------
// Floyd-Steinberg: 16s8u and the float pairs add 0.5 (fused for float).
// (The truncation is the instruction itself: no branch.)
template <class P>
inline int32_t fsOutput(float level) {
    int32_t o;
    if constexpr (P::floatSrc) o = v::truncToInt(fusedMulAdd(level, P::outScale, 0.5f));
    else if constexpr (P::id == PairId::p16s8u) o = v::truncToInt(level + 0.5f) >> 8;
    else if constexpr (P::wideToByte) o = v::truncToInt(level) >> 8;
    else o = v::truncToInt(level);
    // A level above the range (noise above 50) stores the top code.
    return std::min(o, P::top);  // levels are never negative here
}
// Three rows: nothing is added before truncating.
template <class P>
inline int32_t errDiff3Output(float level) {
    int32_t o;
    if constexpr (P::floatSrc) o = v::truncToInt(level * P::outScale);
    else if constexpr (P::wideToByte) o = v::truncToInt(level) >> 8;
    else o = v::truncToInt(level);
    return std::min(o, P::top);  // levels are never negative here
}

// The level rule and the clamp rule of one diffused value v, without
// branches (each choice is a select on one comparison; on real images the
// tests are as good as random, and a branch on them mispredicts).  The level
// rule: q = trunc(v / step) as a float, base = step q; a residual v - base
// above the threshold raises the level by one step.  The clamp rule: a value
// at or above the top limit gives the top code, one not at or above the
// bottom limit (NaN included) the bottom code, and both drop their error;
// their level is replaced by 2 range or 0, whose output conversions give
// those codes.  Returns the code (0..top) and leaves the error in e.
template <class P, class Output>
VEK_DIFF_INLINE int32_t quantiseDiffused(float v, float bottom, float step, float inverse, float theta, float& e,
                                         Output output) {
#if VEK_VEC
    return output(rbvec::diffusedLevel(v, step, inverse, theta, bottom, P::range, e));
#else
    const float q = std::trunc(v * inverse);
    const float base = step * q;
    const float up = base + step;
    const float e0 = v - base, eUp = v - up;
    const bool raise = e0 > theta;
    const float err = raise ? eUp : e0;
    const float level = raise ? up : base;
    const float errBelowTop = v < P::range ? err : 0.0f;
    e = v >= bottom ? errBelowTop : 0.0f;
    const float topLevel = v >= P::range ? 2.0f * P::range : level;
    return output(v >= bottom ? topLevel : 0.0f);
#endif
}

// --- the two forms of diffusion ---------------------------------------------------------
// A row of one channel pass and its error rows (entry 0 of each).
template <class P>
struct DiffusionRow {
    typename P::SrcRow src;
    typename P::DstRow dst;
    const float* twoAbove;  // the three-row method only
    const float* above;
    float* current;
    uint32_t rowTerm;  // twice the row index within the channel pass
};

// The pixels of a row go in blocks of kBlock columns.  Of each pixel's sum,
// the terms that come from the rows above are formed for a whole block
// first, in vector lanes where the build has them (terms[t][j] for column
// x0 + j); the terms of the row in progress follow pixel by pixel, in the
// order that the sum defines, so every value is the one the definition gives.
constexpr ptrdiff_t kBlock = 8;

#if VEK_VEC
using v::F32;
// The same terms as the scalar forms below, kF columns at a time.
inline F32 at(const float* row, ptrdiff_t x) { return v::load<F32>(row + x); }
inline F32 all(float f) { return v::set1<F32>(f); }
#endif

// Floyd-Steinberg, in the sum order of the pair: F for 16s8u and the float
// pairs, P for the others.  The above row's part:
//   F: fma(3, a[x+1], 5 a[x]) + a[x-1], then fma(7, c[x-1], .) and fma(., 1/16, p);
//   P: (3 a[x+1] + a[x-1]) + 5 a[x], then . + 7 c[x-1] and p + . / 16.
template <class P>
struct FsForm {
    static constexpr int kTerms = 1;
    static constexpr bool kTwoLeft = false;  // reads c[x-1] only
    static constexpr bool orderF = P::floatSrc || P::id == PairId::p16s8u;
    static constexpr float bottom = P::floatSrc ? kFsBottom32f : 0.0f;

    static float term(const float* a, ptrdiff_t x) {
        if constexpr (orderF) return fusedMulAdd(3.0f, a[x + 1], 5.0f * a[x]) + a[x - 1];
        else return (3.0f * a[x + 1] + a[x - 1]) + 5.0f * a[x];
    }
    void terms(const DiffusionRow<P>& r, ptrdiff_t x0, ptrdiff_t n, float (*t)[kBlock]) const {
#if VEK_VEC
        if (kBlock % F32::lanes == 0 && n == kBlock) {
            for (ptrdiff_t j = 0; j < kBlock; j += F32::lanes) {
                const float* a = r.above + x0 + j;
                F32 u;
                if constexpr (orderF) u = v::fma(all(3.0f), at(a, 1), all(5.0f) * at(a, 0)) + at(a, -1);
                else u = (all(3.0f) * at(a, 1) + at(a, -1)) + all(5.0f) * at(a, 0);
                v::store(&t[0][j], u);
            }
            return;
        }
#endif
        for (ptrdiff_t j = 0; j < n; ++j) t[0][j] = term(r.above, x0 + j);
    }
    VEK_DIFF_INLINE float diffused(float p, const float (*t)[kBlock], ptrdiff_t j, float c1, float) const {
        if constexpr (orderF) return fusedMulAdd(fusedMulAdd(7.0f, c1, t[0][j]), kFsFactor, p);
        else return p + (t[0][j] + 7.0f * c1) * kFsFactor;
    }
    VEK_DIFF_INLINE int32_t output(float level) const { return fsOutput<P>(level); }
#if VEK_VEC
    // Eight rows in lanes: col(m) is the above row at column x0 - 1 + m.
    static constexpr int kReach = 1;
    static constexpr rbvec::LevelCode kCode = P::floatSrc ? rbvec::LevelCode::FusedHalfScaled
                                              : P::id == PairId::p16s8u ? rbvec::LevelCode::HalfTruncShift8
                                              : P::wideToByte ? rbvec::LevelCode::TruncShift8
                                                              : rbvec::LevelCode::Trunc;
    template <int J, class ColA, class ColU>
    VEK_DIFF_INLINE rbvec::L8 diffused8(rbvec::L8 p, const ColA& a, const ColU&, rbvec::L8 c1, rbvec::L8) const {
        using rbvec::splat8, rbvec::fma8;
        if constexpr (orderF) {
            const rbvec::L8 u = fma8(splat8(3.0f), a(J + 2), splat8(5.0f) * a(J + 1)) + a(J);
            return fma8(fma8(splat8(7.0f), c1, u), splat8(kFsFactor), p);
        } else {
            const rbvec::L8 u = (splat8(3.0f) * a(J + 2) + a(J)) + splat8(5.0f) * a(J + 1);
            return p + (u + splat8(7.0f) * c1) * splat8(kFsFactor);
        }
    }
#endif
};

// Jarvis-Judice-Ninke and Stucki.
struct WeightSet {
    float u[5], a[5], c[2], d;  // columns x-2 .. x+2 of the rows above; x-2, x-1 of the current row
};
constexpr WeightSet kJarvisJudiceNinke{{1, 3, 5, 3, 1}, {3, 5, 7, 5, 3}, {5, 7}, 1.0f / 48.0f};
constexpr WeightSet kStucki{{1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {4, 8}, 1.0f / 42.0f};
inline const WeightSet& weightsOf(int32_t ditherKind) {
    return ditherKind == vekDitherKindStucki ? kStucki : kJarvisJudiceNinke;
}

// The column terms g(j) = fma(u[j], wu(j), a[j] wa(j)) of the columns x-2 to
// x+1 (terms 0 to 3), u[x+2] (term 4) and a[x+2] wa(x+2) (term 5); the
// current row's errors are folded into g(x-2) and g(x-1), the sums follow.
template <class P>
struct ErrDiff3Form {
    static constexpr int kTerms = 6;
    static constexpr bool kTwoLeft = true;
    static constexpr float bottom = 0.0f;
    WeightSet w;

    void terms(const DiffusionRow<P>& r, ptrdiff_t x0, ptrdiff_t n, float (*t)[kBlock]) const {
#if VEK_VEC
        if (kBlock % F32::lanes == 0 && n == kBlock) {
            for (ptrdiff_t j = 0; j < kBlock; j += F32::lanes) {
                const float* u = r.twoAbove + x0 + j;
                const float* a = r.above + x0 + j;
                for (int q = 0; q < 4; ++q)
                    v::store(&t[q][j], v::fma(at(u, q - 2), all(w.u[q]), at(a, q - 2) * all(w.a[q])));
                v::store(&t[4][j], at(u, 2));
                v::store(&t[5][j], at(a, 2) * all(w.a[4]));
            }
            return;
        }
#endif
        for (ptrdiff_t j = 0; j < n; ++j) {
            const float* u = r.twoAbove + x0 + j;
            const float* a = r.above + x0 + j;
            for (int q = 0; q < 4; ++q) t[q][j] = fusedMulAdd(u[q - 2], w.u[q], a[q - 2] * w.a[q]);
            t[4][j] = u[2];
            t[5][j] = a[2] * w.a[4];
        }
    }
    VEK_DIFF_INLINE float diffused(float p, const float (*t)[kBlock], ptrdiff_t j, float c1, float c2) const {
        const float g0 = fusedMulAdd(c2, w.c[0], t[0][j]);
        const float g1 = fusedMulAdd(c1, w.c[1], t[1][j]);
        const float h = (g1 + t[3][j]) + (g0 + t[2][j]);
        float s = h + t[4][j];
        s = s + t[5][j];
        return p + s * w.d;
    }
    VEK_DIFF_INLINE int32_t output(float level) const { return errDiff3Output<P>(level); }
#if VEK_VEC
    // Eight rows in lanes: col(m) is a row above at column x0 - 2 + m.
    static constexpr int kReach = 2;
    static constexpr rbvec::LevelCode kCode = P::floatSrc      ? rbvec::LevelCode::Scaled
                                              : P::wideToByte ? rbvec::LevelCode::TruncShift8
                                                              : rbvec::LevelCode::Trunc;
    template <int J, class ColA, class ColU>
    VEK_DIFF_INLINE rbvec::L8 diffused8(rbvec::L8 p, const ColA& a, const ColU& u, rbvec::L8 c1,
                                        rbvec::L8 c2) const {
        using rbvec::L8, rbvec::splat8, rbvec::fma8;
        L8 g[4];
        unrolled<4>([&](auto Q) {
            constexpr int q = decltype(Q)::value;
            g[q] = fma8(u(J + q), splat8(w.u[q]), a(J + q) * splat8(w.a[q]));
        });
        g[0] = fma8(c2, splat8(w.c[0]), g[0]);
        g[1] = fma8(c1, splat8(w.c[1]), g[1]);
        const L8 h = (g[1] + g[3]) + (g[0] + g[2]);
        L8 s = h + u(J + 4);
        s = s + a(J + 4) * splat8(w.a[4]);
        return p + s * splat8(w.d);
    }
#endif
};

// --- rows in a wavefront ------------------------------------------------------------------
// Up to kGroupRows consecutive rows of one channel pass proceed together,
// block by block, row k kBlockLag blocks behind row k - 1.  Every pixel is
// computed exactly as row after row would, from the same errors: a row reads
// the errors of the rows before it only where they are final (the blocks up
// to its own block plus one), and writes its own over those of the row two
// (three) before it only where the rows between have read them for the last
// time.  The pixel chains of the rows (each pixel needs its left neighbour's
// error) are independent of one another, so they overlap.
constexpr int kGroupRows = 8;
constexpr ptrdiff_t kBlockLag = 2;

template <int Terms>
struct BlockTerms {
    alignas(64) float t[Terms][kBlock];
    alignas(64) float theta[kBlock];
};

// The thresholds and terms of one row's block.
template <class P, class Form, bool Noisy>
VEK_DIFF_INLINE void prepareBlock(const Form& form, const DiffusionRow<P>& r, ptrdiff_t x0, ptrdiff_t n,
                                  const NoiseTables& tables, BlockTerms<Form::kTerms>& bt) {
    form.terms(r, x0, n, bt.t);
    if constexpr (Noisy)
        for (ptrdiff_t j = 0; j < n; ++j) bt.theta[j] = noiseEntry(tables, static_cast<uint32_t>(x0 + j), r.rowTerm);
}

// n pixels from column x0[k] of each of the N rows, the rows' chains side by side.
template <class P, class Form, bool Noisy, int Stride, int N>
VEK_DIFF_INLINE void blockRows(const Form& form, const DiffusionRow<P>* rows, const ptrdiff_t* x0, ptrdiff_t n,
                               ptrdiff_t stride, float step, float inverse, const BlockTerms<Form::kTerms>* bt) {
    const ptrdiff_t ps = Stride != 0 ? Stride : stride;
    const float half = step * 0.5f;
    // Local copies, which the stores of the samples cannot change.
    DiffusionRow<P> rr[N];
    float c1[N], c2[N];
    unrolled<N>([&](auto K) {
        constexpr int k = decltype(K)::value;
        rr[k] = rows[k];
        c1[k] = rows[k].current[x0[k] - 1];
        c2[k] = Form::kTwoLeft ? rows[k].current[x0[k] - 2] : 0.0f;
    });
    for (ptrdiff_t j = 0; j < n; ++j) {
        unrolled<N>([&](auto K) {
            constexpr int k = decltype(K)::value;
            const DiffusionRow<P>& r = rr[k];
            const ptrdiff_t x = x0[k] + j;
            const float p = P::value(r.src.load(x * ps));
            const float v = form.diffused(p, bt[k].t, j, c1[k], c2[k]);
            float e;
            const int32_t code = quantiseDiffused<P>(v, Form::bottom, step, inverse, Noisy ? bt[k].theta[j] : half,
                                                     e, [&](float level) { return form.output(level); });
            r.dst.store(x * ps, P::code(code));
            r.current[x] = e;
            c2[k] = c1[k];
            c1[k] = e;
        });
    }
}

#if VEK_VEC
// The whole blocks of eight one-channel rows in lanes, steps s0 to s1 - 1 of
// the wavefront (row k at block s - kBlockLag k).  Lane k carries the chain
// of row k; the rows above are read column by column into lanes, and the
// errors and codes written back row by row.
template <class P, class Form, bool Noisy>
void laneBlocks(const Form& form, const DiffusionRow<P>* rows, ptrdiff_t s0, ptrdiff_t s1, float step,
                float inverse, const NoiseTables& tables) {
    using rbvec::L8;
    static_assert(kBlock == 8);
    constexpr int K = Form::kReach;
    alignas(32) float first[2][8];
    for (int k = 0; k < 8; ++k) {
        const ptrdiff_t x0 = (s0 - kBlockLag * k) * kBlock;
        first[0][k] = rows[k].current[x0 - 1];
        first[1][k] = Form::kTwoLeft ? rows[k].current[x0 - 2] : 0.0f;
    }
    L8 c1 = rbvec::fromScalars8(first[0]), c2 = rbvec::fromScalars8(first[1]);
    const L8 S = rbvec::splat8(step), I = rbvec::splat8(inverse), B = rbvec::splat8(Form::bottom),
             R = rbvec::splat8(P::range), H = rbvec::splat8(step * 0.5f);
    for (ptrdiff_t s = s0; s < s1; ++s) {
        const float *aLo[8], *aHi[8], *uLo[8], *uHi[8];
        const void* src[8];
        float* cur[8];
        void* dst[8];
        ptrdiff_t x0[8];
        for (int k = 0; k < 8; ++k) {
            const DiffusionRow<P>& r = rows[k];
            x0[k] = (s - kBlockLag * k) * kBlock;
            aLo[k] = r.above + x0[k] - K;
            aHi[k] = r.above + x0[k] + K;
            uLo[k] = Form::kTwoLeft ? r.twoAbove + x0[k] - K : nullptr;
            uHi[k] = Form::kTwoLeft ? r.twoAbove + x0[k] + K : nullptr;
            src[k] = r.src + x0[k];
            cur[k] = r.current + x0[k];
            dst[k] = r.dst + x0[k];
        }
        // Columns x0 - K .. x0 + 7 + K: the first eight from aLo, the rest from aHi.
        L8 A[16], U[16], p[8], th[8], E[8];
        rbvec::loadColumns8(aLo, A);
        rbvec::loadColumns8(aHi, A + 8);
        if constexpr (Form::kTwoLeft) {
            rbvec::loadColumns8(uLo, U);
            rbvec::loadColumns8(uHi, U + 8);
        }
        auto colA = [&](int m) -> L8 { return m < 8 ? A[m] : A[8 + m - 2 * K]; };
        auto colU = [&](int m) -> L8 { return m < 8 ? U[m] : U[8 + m - 2 * K]; };
        rbvec::loadSampleColumns8<typename P::Src>(src, p);
        if constexpr (Noisy) {
            alignas(32) float t[8][8];
            for (int k = 0; k < 8; ++k)
                for (int j = 0; j < 8; ++j)
                    t[j][k] = noiseEntry(tables, static_cast<uint32_t>(x0[k] + j), rows[k].rowTerm);
            for (int j = 0; j < 8; ++j) th[j] = rbvec::fromScalars8(t[j]);
        }
        rbvec::C8 codes[8];
        unrolled<8>([&](auto J) {
            constexpr int j = decltype(J)::value;
            const L8 v = form.template diffused8<j>(p[j], colA, colU, c1, c2);
            L8 e;
            const L8 level = rbvec::diffusedLevel8(v, S, I, Noisy ? th[j] : H, B, R, e);
            codes[j] = rbvec::levelCodes8<Form::kCode>(level, P::outScale, P::top);
            E[j] = e;
            c2 = c1;
            c1 = e;
        });
        rbvec::storeColumns8(cur, E);
        rbvec::storeCodeColumns8<typename P::Dst>(dst, codes);
    }
}
#endif

// Rows in lanes where the build has vectors and the row has one channel, and
// wide enough for the lanes to run on whole blocks; otherwise kScalarRows
// rows side by side.
constexpr int kScalarRows = 4;
inline int groupRows(bool safe, ptrdiff_t w, ptrdiff_t stride) {
    if (!safe) return 1;
    if (VEK_VEC && stride == 1 && w / kBlock > kBlockLag * (kGroupRows - 1)) return kGroupRows;
    return kScalarRows;
}

// Converts `count` consecutive rows (1 to kGroupRows) of a channel pass.
template <class P, class Form, bool Noisy, int Stride>
void diffuseRows(const Form& form, const DiffusionRow<P>* rows, int count, ptrdiff_t w, ptrdiff_t stride,
                 float step, float inverse, const NoiseTables& tables) {
    const ptrdiff_t blocks = (w + kBlock - 1) / kBlock, whole = w / kBlock;
    BlockTerms<Form::kTerms> bt[kScalarRows];
    const ptrdiff_t steps = blocks + kBlockLag * (count - 1);
    for (ptrdiff_t s = 0; s < steps; ++s) {
        // Every row on a whole block.
#if VEK_VEC
        if (Stride == 1 && count == kGroupRows && s >= kBlockLag * (kGroupRows - 1) && s < whole) {
            laneBlocks<P, Form, Noisy>(form, rows, s, whole, step, inverse, tables);
            s = whole - 1;
            continue;
        }
#endif
        if (count == kScalarRows && s >= kBlockLag * (kScalarRows - 1) && s < whole) {
            ptrdiff_t x0[kScalarRows];
            for (int k = 0; k < kScalarRows; ++k) {
                x0[k] = (s - kBlockLag * k) * kBlock;
                prepareBlock<P, Form, Noisy>(form, rows[k], x0[k], kBlock, tables, bt[k]);
            }
            blockRows<P, Form, Noisy, Stride, kScalarRows>(form, rows, x0, kBlock, stride, step, inverse, bt);
            continue;
        }
        // Starting, finishing or a partial block: the rows one after another.
        for (int k = 0; k < count; ++k) {
            const ptrdiff_t b = s - kBlockLag * k;
            if (b < 0 || b >= blocks) continue;
            const ptrdiff_t x0 = b * kBlock, n = std::min(kBlock, w - x0);
            prepareBlock<P, Form, Noisy>(form, rows[k], x0, n, tables, bt[0]);
            blockRows<P, Form, Noisy, Stride, 1>(form, rows + k, &x0, n, stride, step, inverse, bt);
        }
    }
}

template <class P, class Form>
void diffuse(const Form& form, const DiffusionRow<P>* rows, int count, ptrdiff_t w, ptrdiff_t stride, float step,
             float inverse, const NoiseTables* noisy) {
    const NoiseTables none{};
    const NoiseTables& t = noisy != nullptr ? *noisy : none;
    if (stride == 1) {
        if (noisy) diffuseRows<P, Form, true, 1>(form, rows, count, w, 1, step, inverse, t);
        else diffuseRows<P, Form, false, 1>(form, rows, count, w, 1, step, inverse, t);
    } else {
        if (noisy) diffuseRows<P, Form, true, 0>(form, rows, count, w, stride, step, inverse, t);
        else diffuseRows<P, Form, false, 0>(form, rows, count, w, stride, step, inverse, t);
    }
}

// Whether the destination rows lie apart enough for rows in a wavefront:
// rows that do not overlap, or that all lie on one (a later row writes each
// sample after an earlier one, as row after row would).  Other overlapping
// rows go one after another.
inline bool wavefrontSafe(ptrdiff_t dstStep, ptrdiff_t width, ptrdiff_t stride) {
    return dstStep == 0 || dstStep >= width * stride || -dstStep >= width * stride;
}

// --- the row kernels -------------------------------------------------------------------------
template <class P>
void vekReduceBitsFSRow(typename P::SrcRow src, typename P::DstRow dst, const float* aboveRow, float* currentRow,
                        int32_t width, float step, float inverseStep, int32_t pixelStride) {
    const DiffusionRow<P> r{src, dst, nullptr, aboveRow, currentRow, 0};
    diffuse<P>(FsForm<P>{}, &r, 1, width, pixelStride, step, inverseStep, nullptr);
}
template <class P>
void vekReduceBitsFSNoiseRow(typename P::SrcRow src, typename P::DstRow dst, const float* aboveRow,
                             float* currentRow, const float* thresholds, const uint16_t* offsets, int32_t width,
                             float step, float inverseStep, int32_t rowTerm, int32_t pixelStride) {
    const DiffusionRow<P> r{src, dst, nullptr, aboveRow, currentRow, static_cast<uint32_t>(rowTerm)};
    const NoiseTables t{thresholds, offsets};
    diffuse<P>(FsForm<P>{}, &r, 1, width, pixelStride, step, inverseStep, &t);
}
template <class P>
void vekReduceBitsErrDiff3Row(typename P::SrcRow src, typename P::DstRow dst, const float* twoAboveRow,
                              const float* aboveRow, float* currentRow, int32_t width, float step, float inverseStep,
                              int32_t pixelStride, int32_t ditherKind) {
    const DiffusionRow<P> r{src, dst, twoAboveRow, aboveRow, currentRow, 0};
    diffuse<P>(ErrDiff3Form<P>{weightsOf(ditherKind)}, &r, 1, width, pixelStride, step, inverseStep, nullptr);
}
template <class P>
void vekReduceBitsErrDiff3NoiseRow(typename P::SrcRow src, typename P::DstRow dst, const float* twoAboveRow,
                                   const float* aboveRow, float* currentRow, const float* thresholds,
                                   const uint16_t* offsets, int32_t width, float step, float inverseStep,
                                   int32_t rowTerm, int32_t pixelStride, int32_t ditherKind) {
    const DiffusionRow<P> r{src, dst, twoAboveRow, aboveRow, currentRow, static_cast<uint32_t>(rowTerm)};
    const NoiseTables t{thresholds, offsets};
    diffuse<P>(ErrDiff3Form<P>{weightsOf(ditherKind)}, &r, 1, width, pixelStride, step, inverseStep, &t);
}

// --- the dither-kind kernels ---------------------------------------------------------------
// Floyd-Steinberg: two error rows, R0 the above row of the first row; after
// every row the two swap roles.  Rows go in groups of up to kGroupRows.
template <class P>
vekStatus reduceBitsFS(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst, int32_t dstStep,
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
    const int group = groupRows(wavefrontSafe(dstStep, w, walk.stride), w, walk.stride);
    for (ptrdiff_t k = 0; k < walk.channels; ++k) {
        for (ptrdiff_t r = 0; r < roi.height;) {
            const int n = int(std::min<ptrdiff_t>(group, roi.height - r));
            DiffusionRow<P> dr[kGroupRows];
            for (int j = 0; j < n; ++j) {
                // Even rows of the group read R[cur ^ 1] and write R[cur], odd rows the other way.
                const int c = (j & 1) ? cur ^ 1 : cur;
                dr[j] = {pSrc + k + (r + j) * ptrdiff_t(srcStep), pDst + k + (r + j) * ptrdiff_t(dstStep), nullptr,
                         R[c ^ 1], R[c], static_cast<uint32_t>(2 * (r + j))};
            }
            diffuse<P>(FsForm<P>{}, dr, n, w, walk.stride, st.step, st.inverse, noise != 0 ? &tables : nullptr);
            if (n % 2) cur ^= 1;
            r += n;
        }
    }
    return vekStatusOk;
}

// Jarvis-Judice-Ninke and Stucki: three error rows; after every row the
// above row becomes the two-above row, the current row the above row and the
// former two-above row the current row.
template <class P>
vekStatus reduceBitsErrDiff3(typename P::SrcRow pSrc, int32_t srcStep, typename P::DstRow pDst, int32_t dstStep,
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
    int T[3] = {0, 1, 2};  // the roles of the next row: two-above, above, current
    const int group = groupRows(wavefrontSafe(dstStep, w, walk.stride), w, walk.stride);
    const ErrDiff3Form<P> form{weightsOf(ditherKind)};
    for (ptrdiff_t k = 0; k < walk.channels; ++k) {
        for (ptrdiff_t r = 0; r < roi.height;) {
            const int n = int(std::min<ptrdiff_t>(group, roi.height - r));
            DiffusionRow<P> dr[kGroupRows];
            for (int j = 0; j < n; ++j)  // row j takes the roles rotated j times
                dr[j] = {pSrc + k + (r + j) * ptrdiff_t(srcStep), pDst + k + (r + j) * ptrdiff_t(dstStep),
                         R[T[j % 3]], R[T[(j + 1) % 3]], R[T[(j + 2) % 3]], static_cast<uint32_t>(2 * (r + j))};
            diffuse<P>(form, dr, n, w, walk.stride, st.step, st.inverse, noise != 0 ? &tables : nullptr);
            const int U[3] = {T[n % 3], T[(n + 1) % 3], T[(n + 2) % 3]};
            std::copy(U, U + 3, T);
            r += n;
        }
    }
    return vekStatusOk;
}

}  // namespace

#define VEK_DEFINE_DIFFUSION(t)                                                                                 \
    vekStatus vekReduceBitsFS_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,               \
                                  int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,                \
                                  uint8_t* pBuffer) {                                                           \
        return reduceBitsFS<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, 0, code, pBuffer);               \
    }                                                                                                           \
    vekStatus vekReduceBitsFSNoise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,          \
                                       int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,          \
                                       int32_t code, uint8_t* pBuffer) {                                        \
        return reduceBitsFS<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, code, pBuffer);           \
    }                                                                                                           \
    vekStatus vekReduceBitsErrDiff3_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,         \
                                        int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,          \
                                        int32_t ditherKind, uint8_t* pBuffer) {                                 \
        return reduceBitsErrDiff3<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, 0, code, ditherKind,       \
                                           pBuffer);                                                            \
    }                                                                                                           \
    vekStatus vekReduceBitsErrDiff3Noise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,    \
                                             int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,    \
                                             int32_t code, int32_t ditherKind, uint8_t* pBuffer) {              \
        return reduceBitsErrDiff3<Pair##t>(pSrc, srcStep, pDst, dstStep, roiSize, L, noise, code, ditherKind,   \
                                           pBuffer);                                                            \
    }
VEK_REDUCEBITS_PAIRS(VEK_DEFINE_DIFFUSION)
#undef VEK_DEFINE_DIFFUSION
#undef VEK_DIFF_INLINE

}  // namespace vek
