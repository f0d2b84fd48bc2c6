// Bit-depth reduction: what every method shares.  The traits record of each
// type pair, sample access at any byte address, the values derived from L,
// the work buffer's layout, the noise generator and the noise index rule,
// the error-row clearing, the Bayer matrix, and the dither-kind kernels that
// the exported functions dispatch to.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fused.h"
#include "vek_internal.h"

namespace vek {

// --- type pairs -------------------------------------------------------------------
enum class PairId { p16s8u, p16s, p16u8u, p16u, p32f16s, p32f16u, p32f8u, p8u };

// Sample types, how a sample is read, the range, the element shifts of the
// steps, the destination top and how a destination code is written.  Rows
// are byte addresses (SrcRow, DstRow) whatever the sample size, since a row
// of wider samples may start at any byte.
template <PairId Id, class S, class D, int SrcShift, int DstShift>
struct PairTraits {
    using Src = S;
    using Dst = D;
    using SrcRow = SamplePtr<const S>;
    using DstRow = SamplePtr<D>;
    static constexpr PairId id = Id;
    static constexpr int srcShift = SrcShift, dstShift = DstShift;
    static constexpr bool floatSrc = std::is_same_v<S, float>;
    static constexpr bool offsetSrc = std::is_same_v<S, int16_t>;  // sample + 32768
    static constexpr bool signedDst = std::is_same_v<D, int16_t>;  // code - 32768
    static constexpr bool wideToByte = sizeof(S) == 2 && sizeof(D) == 1;  // level >> 8
    static constexpr int32_t top = sizeof(D) == 1 ? 255 : 65535;          // destination top D
    static constexpr int32_t maxL = top;                                   // L is 1..D
    static constexpr float range = floatSrc ? 1.0f : sizeof(S) == 2 ? 65535.0f : 255.0f;
    static constexpr float outScale = sizeof(D) == 1 ? 255.0f : 65535.0f;  // S of the float pairs

    // The value of a source sample that the dithering methods work on.
    static float value(S s) {
        if constexpr (offsetSrc) return static_cast<float>(int32_t(s) + 32768);
        else return static_cast<float>(s);
    }
    // A destination code 0..top, as stored.
    static D code(int32_t o) {
        if constexpr (signedDst) return static_cast<D>(o - 32768);
        else return static_cast<D>(o);
    }
};

using Pair16s8u = PairTraits<PairId::p16s8u, int16_t, uint8_t, 1, 0>;
using Pair16s = PairTraits<PairId::p16s, int16_t, int16_t, 1, 1>;
using Pair16u8u = PairTraits<PairId::p16u8u, uint16_t, uint8_t, 1, 0>;
using Pair16u = PairTraits<PairId::p16u, uint16_t, uint16_t, 1, 1>;
using Pair32f16s = PairTraits<PairId::p32f16s, float, int16_t, 2, 1>;
using Pair32f16u = PairTraits<PairId::p32f16u, float, uint16_t, 2, 1>;
using Pair32f8u = PairTraits<PairId::p32f8u, float, uint8_t, 2, 0>;
using Pair8u = PairTraits<PairId::p8u, uint8_t, uint8_t, 0, 0>;

// X(types) for every type pair, in the order of the export names.
#define VEK_REDUCEBITS_PAIRS(X) X(16s8u) X(16s) X(16u8u) X(16u) X(32f16s) X(32f16u) X(32f8u) X(8u)

// A float source sample limited to [-1, 2] before it is quantised; NaN gives
// -1.  Samples within the limits are unchanged, so are their results; the
// limits keep every scaled value inside the integer range of the conversions.
inline float limitFloatSample(float v) { return v >= -1.0f ? (v <= 2.0f ? v : 2.0f) : -1.0f; }

// Truncation toward zero to a signed 32-bit integer with the conversion's
// integer-indefinite result (INT32_MIN) outside the range and for NaN.
inline int32_t truncToInt(float f) {
    if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
    return INT32_MIN;
}
inline int32_t clampCode(int32_t o, int32_t top) { return o < 0 ? 0 : o > top ? top : o; }

// --- values derived from L ----------------------------------------------------------
// step = range / L and inverse step = L / range, single-precision quotients;
// for float sources step = 1 / L and inverse step = L.
template <class P>
struct Steps {
    float step, inverse;
    explicit Steps(int32_t L) {
        const float l = static_cast<float>(L);
        if constexpr (P::floatSrc) {
            step = 1.0f / l;
            inverse = l;
        } else {
            step = P::range / l;
            inverse = l / P::range;
        }
    }
};

// Channel count and pixel stride of a channel code (1 C1, 3 C3, 4 AC4, 5 C4).
struct ChannelWalk {
    int32_t channels, stride;
    explicit ChannelWalk(int32_t code) {
        if (code >= 4) {
            channels = code - 1;
            stride = 4;
        } else {
            channels = stride = code;
        }
    }
};

// --- the work buffer ------------------------------------------------------------------
// A is the buffer rounded up to 64 bytes.  With noise it holds the noise table
// (1024 floats), the offset table (1024 unsigned 16-bit offsets) and the two
// generator states; the error rows follow them, or start at A without noise.
inline constexpr ptrdiff_t kNoiseTableOffset = 0;
inline constexpr ptrdiff_t kOffsetTableOffset = 4096;
inline constexpr ptrdiff_t kOffsetGenOffset = 6144;
inline constexpr int kNoiseTableSize = 1024;
inline constexpr int32_t kBufferAlign = 64;
inline constexpr int32_t kTablesSize = 6144;  // the noise table and the offset table

inline uint8_t* alignedBuffer(uint8_t* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return p + ((0 - a) & (kBufferAlign - 1));
}

// Sets n floats (or 32-bit integers) from p to zero, and nothing beyond them.
inline void clearErrorRows(void* p, ptrdiff_t n) { std::memset(p, 0, static_cast<size_t>(n) * 4); }

// --- the noise generator ---------------------------------------------------------------
inline constexpr uint32_t kNoiseTag16s = 36;
inline constexpr uint32_t kNoiseTag32f = 37;
inline constexpr uint32_t kNoiseCongruentialStart = 0x436CBAE9u;
inline constexpr uint32_t kNoiseMultiplier = 69069u;
inline constexpr uint32_t kNoiseIncrement = 1013904243u;
inline constexpr uint32_t kNoiseBorrowSubtrahend = 18u;

struct vekNoiseGenState {
    uint32_t tag;
    uint32_t seed;
    union {
        struct {
            int16_t low, high;
        } i16;
        struct {
            float low, high;
        } f32;
    } bounds;
    double mean;
    double scale;
    uint32_t c;
    uint32_t x1, x2, x3;
    uint32_t borrow;
};
static_assert(sizeof(vekNoiseGenState) == 56, "the generator state is 56 bytes");

// y * scale + mean rounded once to nearest, computed exactly in integers
// (y a 32-bit integer); the generator's step where no fused instruction is at
// hand.
double softFusedMulAdd(double y, double scale, double mean);

vekStatus vekNoiseGenGetSize(int32_t* pSize);
vekStatus vekNoiseGenInit_16s(vekNoiseGenState* pState, int16_t low, int16_t high, uint32_t seed);
vekStatus vekNoiseGen_16s(int16_t* pDst, int32_t len, vekNoiseGenState* pState);
vekStatus vekNoiseGenInit_32f(vekNoiseGenState* pState, float low, float high, uint32_t seed);
vekStatus vekNoiseGen_32f(float* pDst, int32_t len, vekNoiseGenState* pState);

// The two noise tables of one call, at A.  Bounds by method: the diffusion
// methods put their thresholds around step / 2, ordered dithering its noise
// entries around 0.
struct NoiseTables {
    const float* noise;
    const uint16_t* offsets;
};
enum class NoiseBounds { Diffusion, Ordered };
// Fills both tables at A and returns where the bytes after the two states
// begin (the error rows of the diffusion methods).
uint8_t* fillNoiseTables(uint8_t* A, NoiseBounds kind, int32_t noise, float step, NoiseTables* out);

// The noise entry of column x in pass row r: the index is formed in 32-bit
// unsigned arithmetic, the offset read as unsigned 16-bit.
inline float noiseEntry(const NoiseTables& t, uint32_t x, uint32_t rowTerm) {
    return t.noise[(x + rowTerm + t.offsets[x & 1023u]) & 1023u];
}

// --- the Bayer matrix -----------------------------------------------------------------
// Entry [i][j] is the float nearest k/15 for k = {0 8 2 10 / 12 4 14 6 /
// 3 11 1 9 / 15 7 13 5} (tools/gen_reducebits_matrix.py).
extern const float vekBayerDitherMatrix[4][4];

// --- dither-kind kernels ----------------------------------------------------------------
#define VEK_DECLARE_REDUCEBITS_KERNELS(t)                                                                       \
    vekStatus vekReduceBitsNone_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,             \
                                    int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code);             \
    vekStatus vekReduceBitsFS_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,               \
                                  int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,                \
                                  uint8_t* pBuffer);                                                            \
    vekStatus vekReduceBitsFSNoise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,          \
                                       int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,          \
                                       int32_t code, uint8_t* pBuffer);                                         \
    vekStatus vekReduceBitsErrDiff3_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,         \
                                        int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code,          \
                                        int32_t ditherKind, uint8_t* pBuffer);                                  \
    vekStatus vekReduceBitsErrDiff3Noise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,    \
                                             int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,    \
                                             int32_t code, int32_t ditherKind, uint8_t* pBuffer);               \
    vekStatus vekReduceBitsOrdered_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,          \
                                       int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t code);          \
    vekStatus vekReduceBitsOrderedNoise_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,     \
                                            int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,     \
                                            int32_t code, uint8_t* pBuffer);                                    \
    vekStatus vekReduceBitsOrderedC4_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,        \
                                         int32_t dstStep, vekiRoiSize roiSize, int32_t L);                      \
    vekStatus vekReduceBitsOrderedNoiseC4_##t(Pair##t::SrcRow pSrc, int32_t srcStep, Pair##t::DstRow pDst,   \
                                              int32_t dstStep, vekiRoiSize roiSize, int32_t L, int32_t noise,   \
                                              uint8_t* pBuffer);
VEK_REDUCEBITS_PAIRS(VEK_DECLARE_REDUCEBITS_KERNELS)
#undef VEK_DECLARE_REDUCEBITS_KERNELS

}  // namespace vek
