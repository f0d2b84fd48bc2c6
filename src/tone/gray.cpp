// Color to gray and gray to RGB.
//
// A gray sample is the weighted sum w0*c0 + w1*c1 + w2*c2 of the first three
// channels of a source pixel.  The arithmetic depends on the sample type:
// floats and doubles use fused multiply-adds, 16-bit samples single-precision
// floats that are rounded in the current mode and saturated, 8-bit samples
// Q15 weights with two integer formulas.  Three types give a pixel one of two
// forms by its column:
//   - 8u: the block formula on the first 16*floor(w/16) pixels of a row, the
//     remainder formula on the last w mod 16;
//   - 16s: the fused sum on the first 4*floor(w/4) pixels, an unfused sum on
//     the last w mod 4;
//   - 64f C3: inside the blocks, every odd pixel adds the channel-2 product
//     first; where the blocks start follows the destination row's address.
// The vector build computes the 8u block formula in 16-bit lanes and the
// fused 16u and 16s sums in float lanes, and expands 8u and 16u gray with
// interleaving stores; the float forms and every tail take the scalar code in
// every build.
// RGBToGray is ColorToGray with the default weights: both call one routine
// per type and layout.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "fused.h"
#include "implementations.h"
#include "tone/float_to_int.h"
#include "vec.h"

namespace vek {
namespace {

using tone::loadAt;
using tone::storeAt;

// ---- Constants ---------------------------------------------------------------

// The default weights 0.299, 0.587, 0.114 as single-precision values (widened
// to double for 64f), and in Q15 for 8u (their sum is 32769).
constexpr float kDefault32f[3] = {std::bit_cast<float>(0x3E991687u), std::bit_cast<float>(0x3F1645A2u),
                                  std::bit_cast<float>(0x3DE978D5u)};
constexpr double kDefault64f[3] = {kDefault32f[0], kDefault32f[1], kDefault32f[2]};
constexpr int32_t kDefaultQ15[3] = {9798, 19235, 3736};

constexpr ptrdiff_t kBlock8u = 16;   // 8u: block formula on 16*floor(w/16) pixels
constexpr ptrdiff_t kBlock16s = 4;   // 16s: fused sum on 4*floor(w/4) pixels
constexpr ptrdiff_t kBlock64f = 4;   // 64f C3: blocks of 8 and 4 pixels
constexpr int32_t kSignedOffset = 32768;

// ---- Per-pixel forms -------------------------------------------------------------

// fma(w2, c2, fma(w0, c0, w1*c1)).
inline float fusedGray(const float w[3], float c0, float c1, float c2) {
    return fusedMulAdd(w[2], c2, fusedMulAdd(w[0], c0, w[1] * c1));
}
inline double fusedGray(const double w[3], double c0, double c1, double c2) {
    return std::fma(w[2], c2, std::fma(w[0], c0, w[1] * c1));
}
// The odd block pixels of 64f C3: fma(w0, c0, fma(w2, c2, w1*c1)).
inline double fusedGrayChannel2First(const double w[3], double c0, double c1, double c2) {
    return std::fma(w[0], c0, std::fma(w[2], c2, w[1] * c1));
}
// (w0*c0 + w1*c1) + w2*c2, every operation rounded on its own.
inline float unfusedGray(const float w[3], float c0, float c1, float c2) {
    return (w[0] * c0 + w[1] * c1) + w[2] * c2;
}

// 16u: the fused sum rounded and saturated to 0..65535 (a NaN gives 0).
inline uint16_t gray16u(const float w[3], uint16_t c0, uint16_t c1, uint16_t c2) {
    return uint16_t(tone::clampRound(fusedGray(w, c0, c1, c2), 0.0f, 65535.0f));
}
// 16s: y on the samples offset by 32768, rounded and saturated to 0..65535,
// minus 32768.
inline int16_t gray16s(float y) { return int16_t(tone::clampRound(y, 0.0f, 65535.0f) - kSignedOffset); }

// 8u block formula: each product floored at 1/128 of a gray level (the high
// half of (c << 8) * q), saturating sums, +64, >> 7, at most 255.
inline uint8_t blockGray8u(const int32_t q[3], int32_t c0, int32_t c1, int32_t c2) {
    const int32_t p0 = (c0 * q[0]) >> 8, p1 = (c1 * q[1]) >> 8, p2 = (c2 * q[2]) >> 8;
    const int32_t s = std::min(65535, p0 + p1 + p2);
    const int32_t t = std::min(65535, s + 64);
    return uint8_t(std::min(255, t >> 7));
}
// 8u remainder formula: (sum of c*q + 16384) >> 15, at most 255.
inline uint8_t remainderGray8u(const int32_t q[3], int32_t c0, int32_t c1, int32_t c2) {
    return uint8_t(std::min(255, (c0 * q[0] + c1 * q[1] + c2 * q[2] + 16384) >> 15));
}

// A caller's weight in Q15: trunc(fma(w, 32768, 0.5)), the fused value first
// limited to 0..65535 (a NaN gives 0).  C3C1R computes it in single
// precision, AC4C1R in double on the widened weight.
inline int32_t q15Weight(float w) { return tone::clampTrunc(fusedMulAdd(w, 32768.0f, 0.5f), 0.0f, 65535.0f); }
inline int32_t q15WeightWide(float w) {
    return tone::clampTrunc(std::fma(double(w), 32768.0, 0.5), 0.0, 65535.0);
}

// ---- Row kernels -----------------------------------------------------------------

// Destination regions of at least kGrayStreamBytes take non-temporal stores
// for the whole vectors of the 8-bit gray forms and of the gray expansion:
// the destination lines are then not read first, and the source stays in the
// cache.
constexpr int64_t kGrayStreamBytes = int64_t(1) << 20;

// 8u, `ch` channels per source pixel.
template <int ch>
void vekColorToGrayRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t width, const int32_t q[3], bool stream = false) {
    const ptrdiff_t blocked = v::blockPart<kBlock8u>(width);
    ptrdiff_t x = 0;
#if VEK_VEC
    // The block formula in 16-bit lanes: the high half of (c << 8) * q, then
    // saturating sums; the narrowing to bytes saturates at 255.
    const v::U16 q0 = v::set1<v::U16>(uint16_t(q[0])), q1 = v::set1<v::U16>(uint16_t(q[1])),
                 q2 = v::set1<v::U16>(uint16_t(q[2])), round = v::set1<v::U16>(64);
    // The samples enter as c << 8 straight from the bytes, and the two halves
    // narrow back within each 16-byte lane (the result is below 512, so the
    // unsigned saturation is the limit to 255).
    const auto gray = [&](v::U16 c0, v::U16 c1, v::U16 c2) {
        const v::U16 s = v::addSat(v::addSat(v::mulhi(c0, q0), v::mulhi(c1, q1)), v::mulhi(c2, q2));
        return v::shr<7>(v::addSat(s, round));
    };
    const auto block = [&](const v::U8 c[ch]) {
        const v::U16 lo = gray(tone::bytesHighLo(c[0]), tone::bytesHighLo(c[1]), tone::bytesHighLo(c[2]));
        const v::U16 hi = gray(tone::bytesHighHi(c[0]), tone::bytesHighHi(c[1]), tone::bytesHighHi(c[2]));
        return tone::packLanesU8(lo, hi);
    };
    const auto part = [&](ptrdiff_t x0, ptrdiff_t n) {
        v::U8 c[ch];
        v::loadInterleavedN<ch>(src + x0 * ch, n, c);
        v::storeN(dst + x0, block(c), n);
    };
    if (stream) {
        // Streamed, the vectors start at the destination's first vector
        // boundary; the pixels before it take the counted form.
        constexpr ptrdiff_t L = v::U8::lanes;
        x = std::min<ptrdiff_t>(ptrdiff_t((L - reinterpret_cast<uintptr_t>(dst) % L) % L), blocked);
        if (x > 0) part(0, x);
        for (; x + L <= blocked; x += L) {
            v::U8 c[ch];
            v::loadInterleaved<ch>(src + x * ch, c);
            v::stream(dst + x, block(c));
        }
    }
    v::forEachVector<v::U8>(x, blocked, part);
    x = blocked;
#endif
    (void)stream;
    for (; x < blocked; ++x) {
        const uint8_t* s = src + x * ch;
        dst[x] = blockGray8u(q, s[0], s[1], s[2]);
    }
    for (; x < width; ++x) {
        const uint8_t* s = src + x * ch;
        dst[x] = remainderGray8u(q, s[0], s[1], s[2]);
    }
}

#if VEK_VEC
// The fused sum of 16-bit samples in float lanes over pixels [0, end): the
// samples (16s: plus 32768) widened and converted exactly, fma(w2, c2,
// fma(w0, c0, w1*c1)), limited to 0..65535 (NaN 0), rounded in the current
// mode (16s: minus 32768), narrowed.
template <class T, int ch>
void grayFused16(const void* src, void* dst, ptrdiff_t end, const float w[3]) {
    using V = std::conditional_t<std::is_signed_v<T>, v::I16, v::U16>;
    const v::F32 w0 = v::set1<v::F32>(w[0]), w1 = v::set1<v::F32>(w[1]), w2 = v::set1<v::F32>(w[2]);
    const v::F32 zero = v::zero<v::F32>(), top = v::set1<v::F32>(65535.0f);
    const v::I32 offset = v::set1<v::I32>(kSignedOffset);
    const auto toF = [&](auto half) {
        if constexpr (std::is_signed_v<T>)
            return v::toFloat(half + offset);
        else
            return v::toFloat(v::reinterpret<v::I32>(half));
    };
    const auto gray = [&](v::F32 c0, v::F32 c1, v::F32 c2) {
        v::F32 y = v::fma(w2, c2, v::fma(w0, c0, w1 * c1));
        y = v::min(v::select(v::ge(y, zero), y, zero), top);
        const v::I32 r = v::roundToInt(y);
        if constexpr (std::is_signed_v<T>)
            return r - offset;
        else
            return r;
    };
    v::forEachVector<V>(0, end, [&](ptrdiff_t x0, ptrdiff_t n) {
        V c[ch];
        v::loadInterleavedN<ch>(static_cast<const char*>(src) + x0 * ch * 2, n, c);
        const v::I32 lo = gray(toF(v::widenLo(c[0])), toF(v::widenLo(c[1])), toF(v::widenLo(c[2])));
        const v::I32 hi = gray(toF(v::widenHi(c[0])), toF(v::widenHi(c[1])), toF(v::widenHi(c[2])));
        v::storeN(static_cast<char*>(dst) + x0 * 2, v::narrowSat<V>(lo, hi), n);
    });
}
#endif

template <int ch>
void vekColorToGrayRow_16u(const void* src, void* dst, ptrdiff_t width, const float w[3]) {
    ptrdiff_t x = 0;
#if VEK_VEC
    grayFused16<uint16_t, ch>(src, dst, width, w);
    x = width;
#endif
    for (; x < width; ++x)
        storeAt<uint16_t>(dst, x,
                          gray16u(w, loadAt<uint16_t>(src, x * ch), loadAt<uint16_t>(src, x * ch + 1),
                                  loadAt<uint16_t>(src, x * ch + 2)));
}

// 16s: the fused sum on the first 4*floor(w/4) pixels, the unfused sum on the rest.
void vekColorToGrayRow_16s(const void* src, void* dst, ptrdiff_t width, const float w[3], int ch) {
    const ptrdiff_t blocked = v::blockPart<kBlock16s>(width);
    ptrdiff_t x = 0;
#if VEK_VEC
    if (ch == 3)
        grayFused16<int16_t, 3>(src, dst, blocked, w);
    else
        grayFused16<int16_t, 4>(src, dst, blocked, w);
    x = blocked;
#endif
    for (; x < width; ++x) {
        const float c0 = float(loadAt<int16_t>(src, x * ch) + kSignedOffset);
        const float c1 = float(loadAt<int16_t>(src, x * ch + 1) + kSignedOffset);
        const float c2 = float(loadAt<int16_t>(src, x * ch + 2) + kSignedOffset);
        const float y = x < blocked ? fusedGray(w, c0, c1, c2) : unfusedGray(w, c0, c1, c2);
        storeAt<int16_t>(dst, x, gray16s(y));
    }
}

template <int ch>
void vekColorToGrayRow_32f(const void* src, void* dst, ptrdiff_t width, const float w[3]) {
    ptrdiff_t x = 0;
#if VEK_VEC
    if constexpr (ch == 3) {
        // Whole vectors of pixels deinterleaved, the same fused sum in lanes.
        constexpr ptrdiff_t L = v::F32::lanes;
        const v::F32 w0 = v::set1<v::F32>(w[0]), w1 = v::set1<v::F32>(w[1]), w2 = v::set1<v::F32>(w[2]);
        for (; x + L <= width; x += L) {
            const char* s = static_cast<const char*>(src) + x * 12;
            const v::F32 in[3] = {v::load<v::F32>(s), v::load<v::F32>(s + 4 * L), v::load<v::F32>(s + 8 * L)};
            v::F32 c[3];
            tone::deinterleave3F32(in, c);
            v::store(static_cast<char*>(dst) + x * 4, v::fma(w2, c[2], v::fma(w0, c[0], w1 * c[1])));
        }
    }
#endif
    for (; x < width; ++x)
        storeAt<float>(dst, x,
                       fusedGray(w, loadAt<float>(src, x * ch), loadAt<float>(src, x * ch + 1),
                                 loadAt<float>(src, x * ch + 2)));
}

void vekColorToGrayRow_64f_AC4(const void* src, void* dst, ptrdiff_t width, const double w[3]) {
    for (ptrdiff_t x = 0; x < width; ++x)
        storeAt<double>(dst, x,
                        fusedGray(w, loadAt<double>(src, x * 4), loadAt<double>(src, x * 4 + 1),
                                  loadAt<double>(src, x * 4 + 2)));
}

// The first pixel of the 64f C3 blocks: 1 when the destination row's address
// modulo 16 is 8 or more (that pixel is converted alone), else 0.
inline ptrdiff_t blockStart64f(const void* dstRow) {
    return (reinterpret_cast<uintptr_t>(dstRow) & 15) >= 8 ? 1 : 0;
}

// 64f C3: after the optional lone first pixel, the next 4*floor(n/4) pixels
// (n the pixels left) form the blocks, in which the odd ones (counted from
// the blocks' start) add the channel-2 product first.
void vekColorToGrayRow_64f_C3(const void* src, void* dst, ptrdiff_t width, const double w[3]) {
    const ptrdiff_t start = std::min(blockStart64f(dst), width);
    const ptrdiff_t blockEnd = start + (width - start) / kBlock64f * kBlock64f;
    for (ptrdiff_t x = 0; x < width; ++x) {
        const double c0 = loadAt<double>(src, x * 3), c1 = loadAt<double>(src, x * 3 + 1),
                     c2 = loadAt<double>(src, x * 3 + 2);
        const bool swapped = x >= start && x < blockEnd && ((x - start) & 1);
        storeAt<double>(dst, x, swapped ? fusedGrayChannel2First(w, c0, c1, c2) : fusedGray(w, c0, c1, c2));
    }
}

template <class T, int ch>
void vekGrayToRGBRow(const void* src, void* dst, ptrdiff_t width, T alpha, [[maybe_unused]] bool stream = false) {
    ptrdiff_t x = 0;
#if VEK_VEC
    if constexpr (sizeof(T) <= 2) {
        using V = std::conditional_t<sizeof(T) == 1, v::U8, v::U16>;
        constexpr ptrdiff_t S = ptrdiff_t(sizeof(T)), L = V::lanes, VB = VEK_VEC_BYTES;
        const V a = v::set1<V>(alpha);
        const auto part = [&](ptrdiff_t x0, ptrdiff_t n) {
            const V g = v::loadN<V>(static_cast<const char*>(src) + x0 * S, n);
            const V c[4] = {g, g, g, a};
            v::storeInterleavedN<ch>(static_cast<char*>(dst) + x0 * ch * S, n, c);
        };
        if (stream) {
            // The blocks start at the first pixel whose destination sits on a
            // vector boundary (none when the row's address allows none); the
            // pixels before it take the counted form.
            const uintptr_t d = reinterpret_cast<uintptr_t>(dst);
            ptrdiff_t head = 0;
            while (head < L && (d + uintptr_t(head * ch * S)) % VB != 0) ++head;
            if (head < L) {
                head = std::min(head, width);
                if (head > 0) part(0, head);
                for (x = head; x + L <= width; x += L) {
                    const V g = v::load<V>(static_cast<const char*>(src) + x * S);
                    const V c[4] = {g, g, g, a};
                    V out[ch];
                    if constexpr (ch == 3)
                        v::interleave3(c, out);
                    else
                        v::interleave4(c, out);
                    char* o = static_cast<char*>(dst) + x * ch * S;
                    for (int k = 0; k < ch; ++k) v::stream(o + k * VB, out[k]);
                }
            }
        }
        v::forEachVector<V>(x, width, part);
        x = width;
    } else if constexpr (ch == 3) {
        // Whole vectors of float gray samples interleaved three times.
        constexpr ptrdiff_t L = v::F32::lanes;
        for (; x + L <= width; x += L) {
            const v::F32 g = v::load<v::F32>(static_cast<const char*>(src) + x * 4);
            const v::F32 c[3] = {g, g, g};
            v::F32 out[3];
            tone::interleave3F32(c, out);
            char* d = static_cast<char*>(dst) + x * 12;
            for (int k = 0; k < 3; ++k) v::store(d + k * 4 * L, out[k]);
        }
    }
#endif
    for (; x < width; ++x) {
        T g;
        std::memcpy(&g, static_cast<const char*>(src) + x * ptrdiff_t(sizeof(T)), sizeof(T));
        char* d = static_cast<char*>(dst) + x * ch * ptrdiff_t(sizeof(T));
        for (int c = 0; c < 3; ++c) std::memcpy(d + c * sizeof(T), &g, sizeof(T));
        if constexpr (ch == 4) std::memcpy(d + 3 * sizeof(T), &alpha, sizeof(T));
    }
}

// ---- Whole regions ---------------------------------------------------------------

// Row y of an image: a byte row, or a SamplePtr row of wider samples.
template <class T>
inline auto rowAt(T* base, ptrdiff_t step, ptrdiff_t y) {
    if constexpr (sizeof(T) == 1)
        return rowPtr(base, step, y);
    else
        return rowPtr(samples(base), step, y);
}

template <class Row, class S, class D, class W>
void grayRows(const S* pSrc, ptrdiff_t srcStep, D* pDst, ptrdiff_t dstStep, vekiRoiSize roi, const W& w, Row row) {
    forEachRow(roi.height, [&](ptrdiff_t y) { row(rowAt(pSrc, srcStep, y), rowAt(pDst, dstStep, y), roi.width, w); });
}

struct Weights32f {
    float w[3];
};
inline Weights32f weights32f(const float* coeffs) {
    const float* c = coeffs ? coeffs : kDefault32f;
    return {{c[0], c[1], c[2]}};
}
struct WeightsQ15 {
    int32_t q[3];
};
template <int ch>
inline WeightsQ15 weightsQ15(const float* coeffs) {
    if (!coeffs) return {{kDefaultQ15[0], kDefaultQ15[1], kDefaultQ15[2]}};
    WeightsQ15 r;
    for (int i = 0; i < 3; ++i) r.q[i] = ch == 3 ? q15Weight(coeffs[i]) : q15WeightWide(coeffs[i]);
    return r;
}

template <int ch>
void vekColorToGrayRows_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, vekiRoiSize roi,
                           const float* coeffs) {
    const WeightsQ15 q = weightsQ15<ch>(coeffs);
    const bool stream = VEK_VEC && int64_t(roi.width) * roi.height >= kGrayStreamBytes;
    grayRows(pSrc, srcStep, pDst, dstStep, roi, q.q, [stream](const uint8_t* s, uint8_t* d, ptrdiff_t w, const int32_t* qq) {
        vekColorToGrayRow_8u<ch>(s, d, w, qq, stream);
    });
#if VEK_VEC
    if (stream) v::fence();
#endif
}
template <int ch>
void vekColorToGrayRows_16u(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep, vekiRoiSize roi,
                            const float* coeffs) {
    const Weights32f w = weights32f(coeffs);
    grayRows(pSrc, srcStep, pDst, dstStep, roi, w.w,
             [](const void* s, void* d, ptrdiff_t n, const float* ww) { vekColorToGrayRow_16u<ch>(s, d, n, ww); });
}
// 16s steps are element counts: the byte steps shifted right by 1.
void vekColorToGrayRows_16s(const int16_t* pSrc, int srcStepElems, int16_t* pDst, int dstStepElems, int width,
                            int height, const float* coeffs, int ch) {
    const Weights32f w = weights32f(coeffs);
    forEachRow(height, [&](ptrdiff_t y) {
        vekColorToGrayRow_16s(rowAt(pSrc, ptrdiff_t(srcStepElems) * 2, y), rowAt(pDst, ptrdiff_t(dstStepElems) * 2, y),
                              width, w.w, ch);
    });
}
template <int ch>
void vekColorToGrayRows_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, vekiRoiSize roi,
                            const float* coeffs) {
    const Weights32f w = weights32f(coeffs);
    grayRows(pSrc, srcStep, pDst, dstStep, roi, w.w,
             [](const void* s, void* d, ptrdiff_t n, const float* ww) { vekColorToGrayRow_32f<ch>(s, d, n, ww); });
}
template <int ch>
void vekColorToGrayRows_64f(const double* pSrc, int srcStep, double* pDst, int dstStep, int width, int height,
                            const double* coeffs) {
    const double* c = coeffs ? coeffs : kDefault64f;
    const double w[3] = {c[0], c[1], c[2]};
    forEachRow(height, [&](ptrdiff_t y) {
        const SamplePtr<const double> s = rowAt(pSrc, srcStep, y);
        const SamplePtr<double> d = rowAt(pDst, dstStep, y);
        if constexpr (ch == 3)
            vekColorToGrayRow_64f_C3(s, d, width, w);
        else
            vekColorToGrayRow_64f_AC4(s, d, width, w);
    });
}

template <class T, int ch>
void vekGrayToRGBRows(const T* pSrc, int srcStep, T* pDst, int dstStep, vekiRoiSize roi, T alpha) {
    const bool stream =
        VEK_VEC && sizeof(T) <= 2 && int64_t(roi.width) * roi.height * ch * int64_t(sizeof(T)) >= kGrayStreamBytes;
    forEachRow(roi.height, [&](ptrdiff_t y) {
        vekGrayToRGBRow<T, ch>(rowAt(pSrc, srcStep, y), rowAt(pDst, dstStep, y), roi.width, alpha, stream);
    });
#if VEK_VEC
    if (stream) v::fence();
#endif
}

// The checks of every gray function: -8 for pSrc, then pDst; -6 for the
// width, then the height.  Steps and coeffs are not tested.
inline vekStatus grayChecks(const void* pSrc, const void* pDst, vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    return vekStatusOk;
}

}  // namespace

// ---- Exported functions --------------------------------------------------------------

#define VEK_GRAY(T, type, layout, rows)                                                                       \
    vekStatus vekiColorToGray_##type##_##layout(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,   \
                                                 vekiRoiSize roiSize, const float* coeffs) {                  \
        if (const vekStatus s = grayChecks(pSrc, pDst, roiSize)) return s;                                    \
        rows;                                                                                                 \
        return vekStatusOk;                                                                                   \
    }                                                                                                         \
    vekStatus vekiRGBToGray_##type##_##layout(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,     \
                                               vekiRoiSize roiSize) {                                         \
        return vek::vekiColorToGray_##type##_##layout(pSrc, srcStep, pDst, dstStep, roiSize, nullptr);       \
    }

VEK_GRAY(uint8_t, 8u, C3C1R, vekColorToGrayRows_8u<3>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
VEK_GRAY(uint8_t, 8u, AC4C1R, vekColorToGrayRows_8u<4>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
VEK_GRAY(uint16_t, 16u, C3C1R, vekColorToGrayRows_16u<3>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
VEK_GRAY(uint16_t, 16u, AC4C1R, vekColorToGrayRows_16u<4>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
VEK_GRAY(int16_t, 16s, C3C1R,
         vekColorToGrayRows_16s(pSrc, srcStep >> 1, pDst, dstStep >> 1, roiSize.width, roiSize.height, coeffs, 3))
VEK_GRAY(int16_t, 16s, AC4C1R,
         vekColorToGrayRows_16s(pSrc, srcStep >> 1, pDst, dstStep >> 1, roiSize.width, roiSize.height, coeffs, 4))
VEK_GRAY(float, 32f, C3C1R, vekColorToGrayRows_32f<3>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
VEK_GRAY(float, 32f, AC4C1R, vekColorToGrayRows_32f<4>(pSrc, srcStep, pDst, dstStep, roiSize, coeffs))
#undef VEK_GRAY

vekStatus vekiColorToGray_64f_C3C1R(const double* pSrc, int32_t srcStep, double* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize, const double* coeffs) {
    if (const vekStatus s = grayChecks(pSrc, pDst, roiSize)) return s;
    vekColorToGrayRows_64f<3>(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, coeffs);
    return vekStatusOk;
}
vekStatus vekiColorToGray_64f_AC4C1R(const double* pSrc, int32_t srcStep, double* pDst, int32_t dstStep,
                                     vekiRoiSize roiSize, const double* coeffs) {
    if (const vekStatus s = grayChecks(pSrc, pDst, roiSize)) return s;
    vekColorToGrayRows_64f<4>(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, coeffs);
    return vekStatusOk;
}

#define VEK_GRAY_TO_RGB(T, type)                                                                              \
    vekStatus vekiGrayToRGB_##type##_C1C3R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,        \
                                            vekiRoiSize roiSize) {                                            \
        if (const vekStatus s = grayChecks(pSrc, pDst, roiSize)) return s;                                    \
        vekGrayToRGBRows<T, 3>(pSrc, srcStep, pDst, dstStep, roiSize, T{});                                   \
        return vekStatusOk;                                                                                   \
    }                                                                                                         \
    vekStatus vekiGrayToRGB_##type##_C1C4R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,        \
                                            vekiRoiSize roiSize, T alphaValue) {                              \
        if (const vekStatus s = grayChecks(pSrc, pDst, roiSize)) return s;                                    \
        vekGrayToRGBRows<T, 4>(pSrc, srcStep, pDst, dstStep, roiSize, alphaValue);                            \
        return vekStatusOk;                                                                                   \
    }
VEK_GRAY_TO_RGB(uint8_t, 8u)
VEK_GRAY_TO_RGB(uint16_t, 16u)
VEK_GRAY_TO_RGB(float, 32f)
#undef VEK_GRAY_TO_RGB

}  // namespace vek
