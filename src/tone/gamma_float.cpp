// BT.709 gamma of float images over a caller's value range [vMin, vMax]:
// each value x becomes vMin + R*C((x - vMin)/R), R = vMax - vMin, C the
// forward curve F or the inverse curve G.  Rows go in blocks of 384 values
// (128 pixels of AC4): the power inputs of a block are gathered into a
// buffer on the stack, raised in one call of the array power function, and
// the branch of the curve is chosen value by value.
//
// C3 and P3 give the bytes of working through the destination row (subtract
// vMin, replace each difference by its branch value, add vMin) in one pass
// per block.  AC4 writes each output once, as
// vMin + y', and never touches alpha.  Each function normalizes in single or
// double precision as its form defines; where the single-precision 1/R
// overflows (R below about 2.9e-39) the single-precision forms normalize in
// double as their double-precision siblings do.
#include <bit>
#include <cmath>

#include "fused.h"
#include "implementations.h"
#include "pow.h"
#include "tone/float_to_int.h"
#include "tone/float_vec.h"
#include "vec_tone.h"

namespace vek {
namespace {


// ---- Constants ------------------------------------------------------------------

constexpr float f32(uint32_t bits) { return std::bit_cast<float>(bits); }
struct GammaConstants {
    float k45 = f32(0x40900000);          // 4.5
    float fwdThreshold = f32(0x3C9374BC);  // 0.018
    float k1099 = f32(0x3F8CAC08);        // 1.099
    float k0099 = f32(0x3DCAC083);        // 0.099
    float fwdExponent = f32(0x3EE66666);  // 0.45
    float invThreshold = f32(0x3DA64C30);  // 0.0812
    float invK45 = f32(0x3E638E39);       // 1/4.5
    float invK1099 = f32(0x3F68F065);     // 1/1.099
    float invExponent = f32(0x400E38E4);  // 1/0.45
};
constexpr GammaConstants kG{};

constexpr int kBlock = 384;  // values per power call
constexpr int kBlockPixelsAC4 = 128;

// ---- Per-value forms -------------------------------------------------------------

// The range and its reciprocals.  `wide` selects the double-precision
// normalization.
struct Range {
    float vMin, r, inv;
    double invD;
    bool wide;
};
Range makeRange(float vMin, float vMax, bool wide) {
    const float r = vMax - vMin;
    const float inv = 1.0f / r;
    // A single-precision 1/R that overflows normalizes in double.
    return {vMin, r, inv, 1.0 / double(r), wide || std::isinf(inv)};
}

// Forward: the power input t and the branch test.
inline float fwdInput(const Range& g, float d) { return g.wide ? float(double(d) * g.invD) : d * g.inv; }
inline bool fwdLinear(const Range& g, float d) {
    return g.wide ? double(d) * g.invD < double(kG.fwdThreshold) : d * g.inv < kG.fwdThreshold;
}
// y' of the forward curve; `fused` selects the one-rounding q.
inline float fwdBranch(const Range& g, float d, float p, bool fused) {
    if (fwdLinear(g, d)) return kG.k45 * d;
    const float q = fused ? fusedMulAdd(kG.k1099, p, -kG.k0099) : kG.k1099 * p - kG.k0099;
    return g.r * q;
}

// Inverse: single precision u = (1/1.099)*fma(d, inv, 0.099), or in double
// with the constants widened and one rounding to single at the end.
inline float invInput(const Range& g, float d) {
    if (!g.wide) return kG.invK1099 * fusedMulAdd(d, g.inv, kG.k0099);
    return float(double(kG.invK1099) * std::fma(double(d), g.invD, double(kG.k0099)));
}
inline float invBranch(const Range& g, float d, float p) {
    const bool linear = g.wide ? double(d) * g.invD < double(kG.invThreshold) : d * g.inv < kG.invThreshold;
    return linear ? d * kG.invK45 : g.r * p;
}

// ---- C3 and P3 rows ---------------------------------------------------------------

// A row in one pass per block: each value's d = x - vMin
// (x itself when vMin is 0, as the copy of the subtraction keeps it) is
// formed again from the source where the definition reads it back from the
// destination, which gives the same bits; the output is y' + vMin (y' when
// vMin is 0).  Sources are read before their block's outputs are stored, so
// in-place rows are safe.  The single-precision normalization runs in vector
// lanes; the double-precision one value by value.
inline float gammaD(const Range& g, bool zeroMin, float x) { return zeroMin ? x : x - g.vMin; }
inline float gammaOut(const Range& g, bool zeroMin, float y) { return zeroMin ? y : y + g.vMin; }

#if VEK_VEC
struct GammaLanes {
    v::F32 vMin, inv, r;
    explicit GammaLanes(const Range& g)
        : vMin(v::set1<v::F32>(g.vMin)), inv(v::set1<v::F32>(g.inv)), r(v::set1<v::F32>(g.r)) {}
    v::F32 d(bool zeroMin, v::F32 x) const { return zeroMin ? x : x - vMin; }
    v::F32 out(bool zeroMin, v::F32 y) const { return zeroMin ? y : y + vMin; }
};
#endif

template <bool forward, bool zeroMin>
void gammaRowBlocks(const Range& g, SamplePtr<const float> src, SamplePtr<float> dst, int n, float* buf) {
    for (int start = 0; start < n; start += kBlock) {
        const int k = std::min(kBlock, n - start);
        const SamplePtr<const float> s = src + start;
        const SamplePtr<float> d = dst + start;
        // The next block's source and destination lines load while this
        // block is raised.
        if (start + kBlock < n) {
            const ptrdiff_t next = ptrdiff_t(std::min(kBlock, n - start - kBlock)) * 4;
            tone::prefetchBytes((s + kBlock).bytes(), next);
            if (d.bytes() != s.bytes()) tone::prefetchBytes((d + kBlock).bytes(), next);
        }
        int i = 0;
#if VEK_VEC
        constexpr int L = v::F32::lanes;
        const GammaLanes lanes(g);
        const auto c = [](float x) { return v::set1<v::F32>(x); };
        const int vectorEnd = g.wide ? 0 : k;
        for (; i + L <= vectorEnd; i += L) {
            const v::F32 di = lanes.d(zeroMin, v::load<v::F32>(s + i));
            v::store(buf + i, forward ? di * lanes.inv : c(kG.invK1099) * v::fma(di, lanes.inv, c(kG.k0099)));
        }
#endif
        for (; i < k; ++i) {
            const float di = gammaD(g, zeroMin, s[i]);
            buf[i] = forward ? fwdInput(g, di) : invInput(g, di);
        }
        vekVecPowScalar_32f(buf, forward ? kG.fwdExponent : kG.invExponent, buf, k);
        // The forward blocks go four values at a time with a fused q; the last
        // k mod 4 values of a short block form a tail with two roundings.
        const int fusedEnd = k == kBlock ? k : k / 4 * 4;
        i = 0;
#if VEK_VEC
        for (; i + L <= vectorEnd; i += L) {
            const v::F32 di = lanes.d(zeroMin, v::load<v::F32>(s + i));
            const v::F32 p = v::load<v::F32>(buf + i);
            const v::F32 t = di * lanes.inv;
            v::F32 y;
            if constexpr (forward) {
                const v::F32 fused = v::fma(c(kG.k1099), p, c(-kG.k0099));
                const v::F32 q = i + L <= fusedEnd
                                     ? fused
                                     : v::select(v::firstN<v::F32>(fusedEnd - i), fused, c(kG.k1099) * p - c(kG.k0099));
                y = v::select(v::lt(t, c(kG.fwdThreshold)), c(kG.k45) * di, lanes.r * q);
            } else {
                y = v::select(v::lt(t, c(kG.invThreshold)), di * c(kG.invK45), lanes.r * p);
            }
            v::store(d + i, lanes.out(zeroMin, y));
        }
#endif
        for (; i < k; ++i) {
            const float di = gammaD(g, zeroMin, s[i]);
            const float y = forward ? fwdBranch(g, di, buf[i], i < fusedEnd) : invBranch(g, di, buf[i]);
            d.store(i, gammaOut(g, zeroMin, y));
        }
    }
}

// One row of n values.
void gammaRow(bool forward, const Range& g, SamplePtr<const float> src, SamplePtr<float> dst, int n, float* buf) {
    const bool zeroMin = g.vMin == 0.0f;
    const auto row = forward ? (zeroMin ? gammaRowBlocks<true, true> : gammaRowBlocks<true, false>)
                             : (zeroMin ? gammaRowBlocks<false, true> : gammaRowBlocks<false, false>);
    row(g, src, dst, n, buf);
}

void gammaRowsC3(bool forward, const Range& g, const float* pSrc, int srcStep, float* pDst, int dstStep,
                 vekiRoiSize roi) {
    float buf[kBlock];
    if (forward) vekVecFill_32f(0.0f, buf, kBlock);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        gammaRow(forward, g, rowPtr(samples(pSrc), srcStep, y), rowPtr(samples(pDst), dstStep, y), roi.width * 3, buf);
    });
}
void gammaPlanes(bool forward, const Range& g, const float* const* pSrc, int srcStep, float* const* pDst, int dstStep,
                 vekiRoiSize roi) {
    float buf[kBlock];
    if (forward) vekVecFill_32f(0.0f, buf, kBlock);
    for (int p = 0; p < 3; ++p)
        forEachRow(roi.height, [&](ptrdiff_t y) {
            gammaRow(forward, g, rowPtr(samples(pSrc[p]), srcStep, y), rowPtr(samples(pDst[p]), dstStep, y), roi.width,
                     buf);
        });
}

// ---- AC4 rows ----------------------------------------------------------------------

void gammaRowsAC4(bool forward, const Range& g, const float* pSrc, int srcStep, float* pDst, int dstStep,
                  vekiRoiSize roi) {
    float buf[kBlock];
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const SamplePtr<const float> s = rowPtr(samples(pSrc), srcStep, y);
        const SamplePtr<float> o = rowPtr(samples(pDst), dstStep, y);
        for (ptrdiff_t first = 0; first < roi.width; first += kBlockPixelsAC4) {
            const ptrdiff_t k = std::min<ptrdiff_t>(kBlockPixelsAC4, roi.width - first);
            for (ptrdiff_t px = 0; px < k; ++px)
                for (int c = 0; c < 3; ++c) {
                    const float d = s[(first + px) * 4 + c] - g.vMin;
                    buf[px * 3 + c] = forward ? fwdInput(g, d) : invInput(g, d);
                }
            vekVecPowScalar_32f(buf, forward ? kG.fwdExponent : kG.invExponent, buf, int(k * 3));
            for (ptrdiff_t px = 0; px < k; ++px)
                for (int c = 0; c < 3; ++c) {
                    const ptrdiff_t i = (first + px) * 4 + c;
                    const float d = s[i] - g.vMin;
                    const float p = buf[px * 3 + c];
                    const float yv = forward ? fwdBranch(g, d, p, true) : invBranch(g, d, p);
                    o.store(i, g.vMin + yv);
                }
        }
    });
}

// -49 when R is not above 0 (NaN included), then -8, -6, -16.
inline vekStatus gammaChecks(float vMin, float vMax, bool nullPointer, vekiRoiSize roi, int srcStep, int dstStep) {
    if (!(vMax - vMin > 0.0f)) return vekStatusBadGammaRange;
    if (nullPointer) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    return vekStatusOk;
}

}  // namespace

// ---- Exported functions ------------------------------------------------------------------

// fwd: true forward, false inverse.  wideP3 / wideAC4IR / wideAC4R: whether the
// form normalizes in double.
#define VEK_GAMMA_FLOAT(dir, fwd, wideC3, wideP3, wideAC4IR, wideAC4R)                                           \
    vekStatus vekiGamma##dir##_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,         \
                                       vekiRoiSize roiSize, float vMin, float vMax) {                            \
        if (const vekStatus s = gammaChecks(vMin, vMax, !pSrc || !pDst, roiSize, srcStep, dstStep)) return s;     \
        gammaRowsC3(fwd, makeRange(vMin, vMax, wideC3), pSrc, srcStep, pDst, dstStep, roiSize);                  \
        return vekStatusOk;                                                                                      \
    }                                                                                                            \
    vekStatus vekiGamma##dir##_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin,     \
                                        float vMax) {                                                            \
        if (const vekStatus s = gammaChecks(vMin, vMax, !pSrcDst, roiSize, srcDstStep, srcDstStep)) return s;    \
        gammaRowsC3(fwd, makeRange(vMin, vMax, wideC3), pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);      \
        return vekStatusOk;                                                                                      \
    }                                                                                                            \
    vekStatus vekiGamma##dir##_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3],        \
                                       int32_t dstStep, vekiRoiSize roiSize, float vMin, float vMax) {           \
        if (const vekStatus s =                                                                                  \
                gammaChecks(vMin, vMax, anyNull(pSrc, 3) || anyNull(pDst, 3), roiSize, srcStep, dstStep))        \
            return s;                                                                                            \
        gammaPlanes(fwd, makeRange(vMin, vMax, wideP3), pSrc, srcStep, pDst, dstStep, roiSize);                  \
        return vekStatusOk;                                                                                      \
    }                                                                                                            \
    vekStatus vekiGamma##dir##_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize,        \
                                        float vMin, float vMax) {                                                \
        if (const vekStatus s = gammaChecks(vMin, vMax, anyNull(pSrcDst, 3), roiSize, srcDstStep, srcDstStep))  \
            return s;                                                                                            \
        gammaPlanes(fwd, makeRange(vMin, vMax, wideP3), pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);      \
        return vekStatusOk;                                                                                      \
    }                                                                                                            \
    vekStatus vekiGamma##dir##_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,        \
                                        vekiRoiSize roiSize, float vMin, float vMax) {                           \
        if (const vekStatus s = gammaChecks(vMin, vMax, !pSrc || !pDst, roiSize, srcStep, dstStep)) return s;     \
        gammaRowsAC4(fwd, makeRange(vMin, vMax, wideAC4R), pSrc, srcStep, pDst, dstStep, roiSize);               \
        return vekStatusOk;                                                                                      \
    }                                                                                                            \
    vekStatus vekiGamma##dir##_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, float vMin,    \
                                         float vMax) {                                                           \
        if (const vekStatus s = gammaChecks(vMin, vMax, !pSrcDst, roiSize, srcDstStep, srcDstStep)) return s;    \
        gammaRowsAC4(fwd, makeRange(vMin, vMax, wideAC4IR), pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);  \
        return vekStatusOk;                                                                                      \
    }

// Forward: single precision but for AC4IR; inverse: single in C3, double in
// P3 and AC4.
VEK_GAMMA_FLOAT(Fwd, true, false, false, true, false)
VEK_GAMMA_FLOAT(Inv, false, false, true, true, true)
#undef VEK_GAMMA_FLOAT

}  // namespace vek
