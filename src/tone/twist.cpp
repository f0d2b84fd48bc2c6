// Color twist: a 3x4 float matrix applied to each pixel (with constants), and
// a 4x4 matrix without constants on four float channels.
//
// One per-pixel form serves every 3x4 kernel:
//   v_i = (t[i][3] + c0*t[i][0]) + (c2*t[i][2] + c1*t[i][1]),
// every product and sum rounded on its own, so results do not depend on the
// kernel, the path or the alignment.  The integer twists (ColorTwist32f)
// limit v_i to the type's range (min with the upper bound first, so a NaN
// gives the upper bound, then max with the lower bound) and round to nearest
// even, a mode they force for the call; the float twists store v_i as
// computed in the caller's mode.  The 4x4 form is
//   d_i = fma(c3, t[i][3], fma(c2, t[i][2], fma(c0, t[i][0], c1*t[i][1]))).
// Every kernel reads all samples of a pixel before it stores any of its
// results, and stores only into that pixel's own samples, so in-place calls
// give the bytes of separate images.  This file is built with
// -frounding-math and the kernels stay out of line, so that every float
// operation of an integer twist runs between the change of the rounding mode
// and its restoration.  The vector build computes the integer twists in float
// lanes, one pixel per lane, by the same operations.
#include "tone/twist.h"

#include <cstring>
#include <type_traits>

#include "fused.h"
#include "implementations.h"
#include "sse_control.h"
#include "tone/float_to_int.h"
#include "vec.h"

namespace vek {

alignas(16) const float vekTwistClampBounds[5][4] = {
    {65535.0f, 65535.0f, 65535.0f, 65535.0f},
    {32767.0f, 32767.0f, 32767.0f, 32767.0f},
    {-32768.0f, -32768.0f, -32768.0f, -32768.0f},
    {255.0f, 255.0f, 255.0f, 255.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};

vekTwistColumns vekTwistColumns3x4(const float twist[3][4]) {
    vekTwistColumns c{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 3; ++i) c.col[j][i] = twist[i][j];
        c.col[j][3] = 0.0f;
    }
    return c;
}

void vekTransposeTwist4x4_32f(const float twist[4][4], vekTwistColumns* columns) {
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) columns->col[j][i] = twist[i][j];
}

namespace {

using tone::loadAt;
using tone::storeAt;

// ---- Per-pixel forms -----------------------------------------------------------

struct Out3 {
    float v[3];
};
inline Out3 twistPixel(const vekTwistColumns& t, float c0, float c1, float c2) {
    Out3 o;
    for (int i = 0; i < 3; ++i) o.v[i] = (t.col[3][i] + c0 * t.col[0][i]) + (c2 * t.col[2][i] + c1 * t.col[1][i]);
    return o;
}

// The sample types: how a sample becomes a float and a result a sample.
template <class T>
struct Sample;
template <class Bound>
inline int32_t clampToBounds(float v, Bound lo, Bound hi) {
    v = v < hi ? v : hi;  // a NaN gives the upper bound
    v = v > lo ? v : lo;
    return tone::cvtRound(v);
}
template <>
struct Sample<uint8_t> {
    static uint8_t out(float v) { return uint8_t(clampToBounds(v, vekTwistClampBounds[4][0], vekTwistClampBounds[3][0])); }
};
template <>
struct Sample<uint16_t> {
    static uint16_t out(float v) {
        return uint16_t(clampToBounds(v, vekTwistClampBounds[4][0], vekTwistClampBounds[0][0]));
    }
};
template <>
struct Sample<int16_t> {
    static int16_t out(float v) { return int16_t(clampToBounds(v, vekTwistClampBounds[2][0], vekTwistClampBounds[1][0])); }
};
template <>
struct Sample<float> {
    static float out(float v) { return v; }
};

template <class T>
using Src = SamplePtr<const T>;
template <class T>
using Dst = SamplePtr<T>;

#if VEK_VEC
// ---- Vector forms of the integer twists --------------------------------------------
// One lane per pixel: the channels are deinterleaved (or read from the
// planes), widened to 32 bits and converted exactly to float; each output
// channel is the per-pixel sum of the scalar form, operation by operation;
// min with the upper bound (a NaN gives the bound), the lower one by the
// saturating narrowing (a value below it rounds to an integer at or below it),
// rounding conversion in the forced mode, narrowing.

// The sample vector of T and its number of float vectors.
template <class T>
struct TwistVec;
template <>
struct TwistVec<uint8_t> {
    using V = v::U8;
    static constexpr int parts = 4;
    static void toFloat(V a, v::F32 f[4]) {
        const v::U16 lo = v::widenLo(a), hi = v::widenHi(a);
        f[0] = v::toFloat(v::reinterpret<v::I32>(v::widenLo(lo)));
        f[1] = v::toFloat(v::reinterpret<v::I32>(v::widenHi(lo)));
        f[2] = v::toFloat(v::reinterpret<v::I32>(v::widenLo(hi)));
        f[3] = v::toFloat(v::reinterpret<v::I32>(v::widenHi(hi)));
    }
    static V narrow(const v::I32 r[4]) {
        return v::narrowSat<v::U8>(v::narrowSat<v::I16>(r[0], r[1]), v::narrowSat<v::I16>(r[2], r[3]));
    }
};
template <>
struct TwistVec<uint16_t> {
    using V = v::U16;
    static constexpr int parts = 2;
    static void toFloat(V a, v::F32 f[2]) {
        f[0] = v::toFloat(v::reinterpret<v::I32>(v::widenLo(a)));
        f[1] = v::toFloat(v::reinterpret<v::I32>(v::widenHi(a)));
    }
    static V narrow(const v::I32 r[2]) { return v::narrowSat<v::U16>(r[0], r[1]); }
};
template <>
struct TwistVec<int16_t> {
    using V = v::I16;
    static constexpr int parts = 2;
    static void toFloat(V a, v::F32 f[2]) {
        f[0] = v::toFloat(v::widenLo(a));
        f[1] = v::toFloat(v::widenHi(a));
    }
    static V narrow(const v::I32 r[2]) { return v::narrowSat<v::I16>(r[0], r[1]); }
};

template <class T>
struct TwistLanes {
    v::F32 col[4][3], lo, hi;
    TwistLanes(const vekTwistColumns& t, float lower, float upper) {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 3; ++i) col[j][i] = v::set1<v::F32>(t.col[j][i]);
        lo = v::set1<v::F32>(lower);
        hi = v::set1<v::F32>(upper);
    }
    // The three output sample vectors of three input sample vectors.
    void apply(const typename TwistVec<T>::V in[3], typename TwistVec<T>::V out[3]) const {
        constexpr int P = TwistVec<T>::parts;
        v::F32 c[3][P];
        for (int k = 0; k < 3; ++k) TwistVec<T>::toFloat(in[k], c[k]);
        for (int i = 0; i < 3; ++i) {
            v::I32 r[P];
            for (int q = 0; q < P; ++q) {
                const v::F32 s = (col[3][i] + c[0][q] * col[0][i]) + (c[2][q] * col[2][i] + c[1][q] * col[1][i]);
                r[q] = v::roundToInt(v::min(s, hi));  // the saturating narrowing is the lower bound
            }
            out[i] = TwistVec<T>::narrow(r);
        }
    }
};

template <class T>
inline TwistLanes<T> twistLanes(const vekTwistColumns& t);
template <>
inline TwistLanes<uint8_t> twistLanes(const vekTwistColumns& t) {
    return {t, vekTwistClampBounds[4][0], vekTwistClampBounds[3][0]};
}
template <>
inline TwistLanes<uint16_t> twistLanes(const vekTwistColumns& t) {
    return {t, vekTwistClampBounds[4][0], vekTwistClampBounds[0][0]};
}
template <>
inline TwistLanes<int16_t> twistLanes(const vekTwistColumns& t) {
    return {t, vekTwistClampBounds[2][0], vekTwistClampBounds[1][0]};
}

template <class T>
void twistVectorC3(Src<T> src, Dst<T> dst, ptrdiff_t pixels, const vekTwistColumns& t) {
    using V = typename TwistVec<T>::V;
    const TwistLanes<T> lanes = twistLanes<T>(t);
    v::forEachVector<V>(0, pixels, [&](ptrdiff_t x0, ptrdiff_t n) {
        V in[3], out[3];
        v::loadInterleavedN<3>(src + x0 * 3, n, in);
        lanes.apply(in, out);
        v::storeInterleavedN<3>(dst + x0 * 3, n, out);
    });
}

// AC4: the fourth sample is neither read into the sums nor written: the
// interleaved result is stored through a mask that leaves it out.
template <class T>
void twistVectorAC4(Src<T> src, Dst<T> dst, ptrdiff_t pixels, const vekTwistColumns& t) {
    using V = typename TwistVec<T>::V;
    constexpr ptrdiff_t L = V::lanes;
    const TwistLanes<T> lanes = twistLanes<T>(t);
    const v::Mask<V> colors = v::fromBits<V>(0x7777777777777777ull);
    v::forEachVector<V>(0, pixels, [&](ptrdiff_t x0, ptrdiff_t n) {
        V in[4], out[4];
        v::loadInterleavedN<4>(src + x0 * 4, n, in);
        lanes.apply(in, out);
        out[3] = v::zero<V>();
        V packed[4];
        v::interleave4(out, packed);
#if VEK_VEC_AVX2
        // AVX2 has no byte- or word-masked store: the three colour samples of
        // each pixel are copied from a stack buffer (alpha is not written).
        (void)colors;
        T buf[4 * L];
        for (int j = 0; j < 4; ++j) v::store(buf + j * L, packed[j]);
        for (ptrdiff_t px = 0; px < n; ++px) std::memcpy(dst + (x0 + px) * 4, buf + px * 4, 3 * sizeof(T));
#else
        for (int j = 0; j < 4; ++j) {
            const ptrdiff_t left = n * 4 - j * L;
            if (left <= 0) break;
            v::storeSelected(dst + x0 * 4 + j * L, packed[j], colors & v::firstN<V>(left));
        }
#endif
    });
}

// 8-bit pixels held one per 32-bit lane: the three channels, each
// zero-extended in its own lanes, give the three results, put back in the
// bytes by saturating packs (the lower bound 0, since the results are
// already at most 255 and a value that rounds below 0 packs to 0); byte 3 of
// the result is zero.
// With `bounded`, the caller has shown that no sum is NaN or reaches 2^31
// in magnitude: the rounding conversion is then exact and the saturating
// packs give the upper bound too (a sum above 255 rounds to 255 or more), so
// the min is left out.
template <bool bounded = false>
inline void twistResults8u(const TwistLanes<uint8_t>& lanes, const v::I32 channels[3], v::I32 r[3]) {
    const v::F32 c[3] = {v::toFloat(channels[0]), v::toFloat(channels[1]), v::toFloat(channels[2])};
    for (int i = 0; i < 3; ++i) {
        const v::F32 s = (lanes.col[3][i] + c[0] * lanes.col[0][i]) + (c[2] * lanes.col[2][i] + c[1] * lanes.col[1][i]);
        r[i] = v::roundToInt(bounded ? s : v::min(s, lanes.hi));
    }
}
template <bool bounded = false>
inline v::I32 twistPixels8u(const TwistLanes<uint8_t>& lanes, const v::I32 channels[3]) {
    v::I32 r[3];
    twistResults8u<bounded>(lanes, channels, r);
    return tone::packPixelBytes(r[0], r[1], r[2]);
}

// True when every entry is finite and |t3| + 255 (|t0| + |t1| + |t2|) is at
// most 2^30 for every output channel: each product and sum of 8-bit samples
// then stays finite and below 2^31 in magnitude (rounding adds far less than
// the factor 2 of margin).
inline bool twistBounded8u(const vekTwistColumns& t) {
    for (int i = 0; i < 3; ++i) {
        double bound = 0;
        for (int j = 0; j < 4; ++j) {
            const float e = t.col[j][i];
            if (!(e - e == 0.0f)) return false;  // infinite or NaN
            bound += (j == 3 ? 1.0 : 255.0) * (e < 0 ? -double(e) : double(e));
        }
        if (!(bound <= 1073741824.0)) return false;
    }
    return true;
}

// AC4 of 8-bit samples: only the three colour bytes of each pixel are stored.
template <>
void twistVectorAC4<uint8_t>(Src<uint8_t> src, Dst<uint8_t> dst, ptrdiff_t pixels, const vekTwistColumns& t) {
    const TwistLanes<uint8_t> lanes = twistLanes<uint8_t>(t);
    const v::I32 low = v::set1<v::I32>(0xff);
    const auto run = [&](auto bounded) {
        v::forEachVector<v::I32>(0, pixels, [&](ptrdiff_t x0, ptrdiff_t n) {
            const v::I32 px = v::loadN<v::I32>(src + x0 * 4, n);
            const v::I32 c[3] = {px & low, v::shr<8>(px) & low, v::shr<16>(px) & low};
            tone::storeLow3Bytes((dst + x0 * 4).bytes(), twistPixels8u<decltype(bounded)::value>(lanes, c), n);
        });
    };
    if (twistBounded8u(t))
        run(std::true_type{});
    else
        run(std::false_type{});
}

// C3 of 8-bit samples: three-byte pixels spread to 32-bit lanes and back.
template <>
void twistVectorC3<uint8_t>(Src<uint8_t> src, Dst<uint8_t> dst, ptrdiff_t pixels, const vekTwistColumns& t) {
    const TwistLanes<uint8_t> lanes = twistLanes<uint8_t>(t);
    constexpr ptrdiff_t L = v::I32::lanes;
    ptrdiff_t x = 0;
    v::I32 c[3], r[3];
    if (twistBounded8u(t)) {
        for (; x + L <= pixels; x += L) {
            tone::loadChannels3x8((src + x * 3).bytes(), c);
            twistResults8u<true>(lanes, c, r);
            tone::storePixelResults3x8((dst + x * 3).bytes(), r[0], r[1], r[2]);
        }
    }
    for (; x + L <= pixels; x += L) {
        tone::loadChannels3x8((src + x * 3).bytes(), c);
        twistResults8u(lanes, c, r);
        tone::storePixelResults3x8((dst + x * 3).bytes(), r[0], r[1], r[2]);
    }
    if (x < pixels) {
        tone::loadChannels3x8N((src + x * 3).bytes(), pixels - x, c);
        tone::storePixels3x8N((dst + x * 3).bytes(), twistPixels8u(lanes, c), pixels - x);
    }
}

template <class T>
void twistVectorP3(Src<T> src, Dst<T> dst, const vekTwistPlaneOffsets& off, ptrdiff_t width,
                   const vekTwistColumns& t) {
    using V = typename TwistVec<T>::V;
    const TwistLanes<T> lanes = twistLanes<T>(t);
    const Src<T> s1 = src.byteOffset(off.src1), s2 = src.byteOffset(off.src2);
    const Dst<T> d1 = dst.byteOffset(off.dst1), d2 = dst.byteOffset(off.dst2);
    v::forEachVector<V>(0, width, [&](ptrdiff_t x0, ptrdiff_t n) {
        V in[3] = {v::loadN<V>(src + x0, n), v::loadN<V>(s1 + x0, n), v::loadN<V>(s2 + x0, n)}, out[3];
        lanes.apply(in, out);
        v::storeN(dst + x0, out[0], n);
        v::storeN(d1 + x0, out[1], n);
        v::storeN(d2 + x0, out[2], n);
    });
}
#endif

#if VEK_VEC
// The float twist of C3 rows over whole vectors of pixels: deinterleaved,
// the same sum in float lanes, interleaved; `stream` selects non-temporal
// stores for a destination at a vector boundary.  Returns the pixels done.
inline ptrdiff_t twistFloatC3Lanes(Src<float> src, Dst<float> dst, ptrdiff_t pixels, const vekTwistColumns& t,
                                   bool stream) {
    constexpr ptrdiff_t L = v::F32::lanes;
    v::F32 col[4][3];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) col[j][i] = v::set1<v::F32>(t.col[j][i]);
    ptrdiff_t x = 0;
    for (; x + L <= pixels; x += L) {
        const Src<float> s = src + 3 * x;
        const Dst<float> d = dst + 3 * x;
        const v::F32 in[3] = {v::load<v::F32>(s), v::load<v::F32>(s + L), v::load<v::F32>(s + 2 * L)};
        v::F32 c[3], o[3], out[3];
        tone::deinterleave3F32(in, c);
        for (int i = 0; i < 3; ++i) o[i] = (col[3][i] + c[0] * col[0][i]) + (c[2] * col[2][i] + c[1] * col[1][i]);
        tone::interleave3F32(o, out);
        const bool nt = stream && (reinterpret_cast<uintptr_t>(d.bytes()) % VEK_VEC_BYTES) == 0;
        for (int k = 0; k < 3; ++k) {
            if (nt)
                v::stream(d + k * L, out[k]);
            else
                v::store(d + k * L, out[k]);
        }
    }
    return x;
}
#endif

#if VEK_VEC
// The 4x4 twist over whole vectors of pixels, one pixel per 16-byte lane:
// each channel broadcast within its lane by a byte shuffle, multiplied by its
// column, the fused chain of the scalar form.  `stream` selects non-temporal
// stores at vector boundaries.  Returns the pixels done.
inline ptrdiff_t twist4x4Lanes(Src<float> src, Dst<float> dst, ptrdiff_t pixels, const vekTwistColumns& t,
                               bool stream) {
    constexpr ptrdiff_t P = v::F32::lanes / 4;  // pixels per vector
    v::F32 col[4];
    for (int j = 0; j < 4; ++j) col[j] = v::broadcastLanes<v::F32>(t.col[j]);
    v::U8 bcast[4];
    for (int k = 0; k < 4; ++k) {
        alignas(16) uint8_t idx[16];
        for (int b = 0; b < 16; ++b) idx[b] = uint8_t(4 * k + b % 4);
        bcast[k] = v::broadcastLanes<v::U8>(idx);
    }
    const auto channel = [&](v::F32 px, int k) {
        return v::reinterpret<v::F32>(v::shuffleBytes(v::reinterpret<v::U8>(px), bcast[k]));
    };
    ptrdiff_t x = 0;
    for (; x + P <= pixels; x += P) {
        const v::F32 px = v::load<v::F32>(src + 4 * x);
        const v::F32 d = v::fma(channel(px, 3), col[3],
                                v::fma(channel(px, 2), col[2], v::fma(channel(px, 0), col[0], channel(px, 1) * col[1])));
        const Dst<float> o = dst + 4 * x;
        if (stream && (reinterpret_cast<uintptr_t>(o.bytes()) % VEK_VEC_BYTES) == 0)
            v::stream(o, d);
        else
            v::store(o, d);
    }
    return x;
}
#endif

#if VEK_VEC
// The float twist of AC4 rows over whole vectors of pixels, one pixel per
// 16-byte lane: channels 0..2 broadcast within the lane, the 3x4 sum in the
// scalar order (lane position i holds output channel i), stored through a
// mask that leaves the fourth float alone.  Returns the pixels done.
inline ptrdiff_t twistFloatAC4Lanes(Src<float> src, Dst<float> dst, ptrdiff_t pixels, const vekTwistColumns& t) {
    constexpr ptrdiff_t P = v::F32::lanes / 4;
    v::F32 col[4];
    for (int j = 0; j < 4; ++j) col[j] = v::broadcastLanes<v::F32>(t.col[j]);
    v::U8 bcast[3];
    for (int k = 0; k < 3; ++k) {
        alignas(16) uint8_t idx[16];
        for (int b = 0; b < 16; ++b) idx[b] = uint8_t(4 * k + b % 4);
        bcast[k] = v::broadcastLanes<v::U8>(idx);
    }
    const auto channel = [&](v::F32 px, int k) {
        return v::reinterpret<v::F32>(v::shuffleBytes(v::reinterpret<v::U8>(px), bcast[k]));
    };
    const v::Mask<v::F32> colors = v::fromBits<v::F32>(0x7777777777777777ull);
    ptrdiff_t x = 0;
    for (; x + P <= pixels; x += P) {
        const v::F32 px = v::load<v::F32>(src + 4 * x);
        const v::F32 d = (col[3] + channel(px, 0) * col[0]) + (channel(px, 2) * col[2] + channel(px, 1) * col[1]);
        v::storeSelected(dst + 4 * x, d, colors);
    }
    return x;
}
#endif

#if VEK_VEC
// The float twist on planes: the same sum in float lanes, stored as computed.
inline void twistVectorP3Float(Src<float> src, Dst<float> dst, const vekTwistPlaneOffsets& off, ptrdiff_t width,
                               const vekTwistColumns& t) {
    v::F32 col[4][3];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) col[j][i] = v::set1<v::F32>(t.col[j][i]);
    const Src<float> sp[3] = {src, src.byteOffset(off.src1), src.byteOffset(off.src2)};
    const Dst<float> dp[3] = {dst, dst.byteOffset(off.dst1), dst.byteOffset(off.dst2)};
    v::forEachVector<v::F32>(0, width, [&](ptrdiff_t x0, ptrdiff_t n) {
        v::F32 c[3], o[3];
        for (int k = 0; k < 3; ++k) c[k] = v::loadN<v::F32>(sp[k] + x0, n);
        for (int i = 0; i < 3; ++i) o[i] = (col[3][i] + c[0] * col[0][i]) + (c[2] * col[2][i] + c[1] * col[1][i]);
        for (int i = 0; i < 3; ++i) v::storeN(dp[i] + x0, o[i], n);
    });
}
#endif

template <class T, int ch>
void twistVectorInterleaved([[maybe_unused]] Src<T> src, [[maybe_unused]] Dst<T> dst, [[maybe_unused]] ptrdiff_t pixels,
                            [[maybe_unused]] const vekTwistColumns& t) {
#if VEK_VEC
    if constexpr (!std::is_same_v<T, float>) {
        if constexpr (ch == 3)
            twistVectorC3<T>(src, dst, pixels, t);
        else
            twistVectorAC4<T>(src, dst, pixels, t);
    }
#endif
}

// ---- Row kernels -----------------------------------------------------------------

// `ch` samples per pixel (3, or 4 with the fourth neither read nor written).
template <class T, int ch>
[[gnu::noinline]] void twistRowInterleaved(Src<T> src, Dst<T> dst, uint64_t samples, const vekTwistColumns& t) {
    const ptrdiff_t pixels = ptrdiff_t(samples / ch);
    ptrdiff_t x = 0;
#if VEK_VEC
    if constexpr (!std::is_same_v<T, float>)
        return twistVectorInterleaved<T, ch>(src, dst, pixels, t);
    else if constexpr (ch == 3)
        x = twistFloatC3Lanes(src, dst, pixels, t, false);
    else
        x = twistFloatAC4Lanes(src, dst, pixels, t);
#endif
    for (; x < pixels; ++x) {
        const ptrdiff_t i = x * ch;
        const Out3 o = twistPixel(t, float(loadAt<T>(src, i)), float(loadAt<T>(src, i + 1)), float(loadAt<T>(src, i + 2)));
        for (int c = 0; c < 3; ++c) storeAt<T>(dst, i + c, Sample<T>::out(o.v[c]));
    }
}

template <class T>
[[gnu::noinline]] void twistRowPlanar(Src<T> src, Dst<T> dst, const vekTwistPlaneOffsets& off, uint64_t width,
                                      const vekTwistColumns& t) {
    const Src<T> s1 = src.byteOffset(off.src1), s2 = src.byteOffset(off.src2);
    const Dst<T> d1 = dst.byteOffset(off.dst1), d2 = dst.byteOffset(off.dst2);
#if VEK_VEC
    if constexpr (std::is_same_v<T, float>)
        return twistVectorP3Float(src, dst, off, ptrdiff_t(width), t);
    else
        return twistVectorP3<T>(src, dst, off, ptrdiff_t(width), t);
#endif
    for (ptrdiff_t x = 0; x < ptrdiff_t(width); ++x) {
        const Out3 o = twistPixel(t, float(loadAt<T>(src, x)), float(loadAt<T>(s1, x)), float(loadAt<T>(s2, x)));
        storeAt<T>(dst, x, Sample<T>::out(o.v[0]));
        storeAt<T>(d1, x, Sample<T>::out(o.v[1]));
        storeAt<T>(d2, x, Sample<T>::out(o.v[2]));
    }
}

// One pixel of the 4x4 twist.
struct Out4 {
    float v[4];
};
inline Out4 twist4x4Pixel(const vekTwistColumns& t, Src<float> src, ptrdiff_t x) {
    const float c0 = loadAt<float>(src, 4 * x), c1 = loadAt<float>(src, 4 * x + 1), c2 = loadAt<float>(src, 4 * x + 2),
                c3 = loadAt<float>(src, 4 * x + 3);
    Out4 o;
    for (int i = 0; i < 4; ++i)
        o.v[i] = fusedMulAdd(c3, t.col[3][i],
                             fusedMulAdd(c2, t.col[2][i], fusedMulAdd(c0, t.col[0][i], c1 * t.col[1][i])));
    return o;
}

}  // namespace

#define VEK_TWIST_KERNELS(T, type)                                                                                  \
    void vekColorTwistRow_##type##_C3(Src<T> src, Dst<T> dst, uint64_t samples, const vekTwistColumns& t) {          \
        twistRowInterleaved<T, 3>(src, dst, samples, t);                                                          \
    }                                                                                                             \
    void vekColorTwistRow_##type##_AC4(Src<T> src, Dst<T> dst, uint64_t samples, const vekTwistColumns& t) {         \
        twistRowInterleaved<T, 4>(src, dst, samples, t);                                                          \
    }                                                                                                             \
    void vekColorTwistRow_##type##_P3(Src<T> src, Dst<T> dst, const vekTwistPlaneOffsets& offsets, uint64_t width,  \
                                      const vekTwistColumns& t) {                                                 \
        twistRowPlanar<T>(src, dst, offsets, width, t);                                                           \
    }
VEK_TWIST_KERNELS(uint8_t, 8u)
VEK_TWIST_KERNELS(uint16_t, 16u)
VEK_TWIST_KERNELS(int16_t, 16s)
VEK_TWIST_KERNELS(float, 32f)
#undef VEK_TWIST_KERNELS

void vekColorTwistRow_16s_C3I(Dst<int16_t> srcDst, uint64_t samples, const vekTwistColumns& t) {
    twistRowInterleaved<int16_t, 3>(srcDst, srcDst, samples, t);
}
void vekColorTwistRow_32f_C3I(Dst<float> srcDst, uint64_t samples, const vekTwistColumns& t) {
    twistRowInterleaved<float, 3>(srcDst, srcDst, samples, t);
}

void vekColorTwistRowStream_32f_C3(Src<float> src, Dst<float> dst, uint64_t samples, const vekTwistColumns& t) {
    const ptrdiff_t pixels = ptrdiff_t(samples / 3);
    // Non-temporal stores need 4-byte-aligned floats; a destination at another
    // address takes ordinary stores (the bytes are the same).
    const bool aligned = (reinterpret_cast<uintptr_t>(dst.bytes()) & 3) == 0;
    ptrdiff_t x = 0;
#if VEK_VEC
    x = twistFloatC3Lanes(src, dst, pixels, t, true);
#endif
    for (; x < pixels; ++x) {
        const ptrdiff_t i = x * 3;
        const Out3 o = twistPixel(t, loadAt<float>(src, i), loadAt<float>(src, i + 1), loadAt<float>(src, i + 2));
        for (int c = 0; c < 3; ++c) {
            if (aligned)
                tone::stream4(dst + i + c, &o.v[c]);
            else
                storeAt<float>(dst, i + c, o.v[c]);
        }
    }
    tone::storeFence();
}

void vekColorTwist4x4RowStream_32f_C4(Src<float> src, Dst<float> dst, int64_t pixels, const vekTwistColumns& t) {
    ptrdiff_t x = 0;
#if VEK_VEC
    x = twist4x4Lanes(src, dst, pixels, t, true);
#endif
    for (; x < pixels; ++x) {
        const Out4 o = twist4x4Pixel(t, src, x);
        tone::stream16(dst + 4 * x, o.v);
    }
}

void vekColorTwist4x4Row_32f_C4(Src<float> src, Dst<float> dst, int64_t pixels, const vekTwistColumns& t) {
    // 8-byte stores, two pixels a step, when both pointers are 8-byte aligned;
    // else 4-byte stores.  Every pixel gets the same bytes either way.
    const bool pairs = chooseTwist4x4Store(src, dst) != Twist4x4Store::Single4;
    ptrdiff_t x = 0;
#if VEK_VEC
    x = twist4x4Lanes(src, dst, pixels, t, false);
#endif
    for (; x < pixels; ++x) {
        const Out4 o = twist4x4Pixel(t, src, x);
        unsigned char* d = (dst + 4 * x).bytes();
        if (pairs) {
            std::memcpy(d, &o.v[0], 8);
            std::memcpy(d + 8, &o.v[2], 8);
        } else {
            for (int c = 0; c < 4; ++c) std::memcpy(d + 4 * c, &o.v[c], 4);
        }
    }
}

Twist32fC3Path chooseTwist32fC3Path(int32_t srcStep, int32_t dstStep, vekiRoiSize roi) {
    const int64_t rowBytes = int64_t(roi.width) * 12;
    const int64_t samples = int64_t(roi.width) * 3 * roi.height;
    return {srcStep == dstStep && int64_t(srcStep) == rowBytes, samples > kTwistStreamAbove};
}

bool twist4x4WholeRegion(int32_t srcStep, int32_t dstStep, int32_t width) {
    return srcStep == dstStep && int64_t(srcStep) == int64_t(width) * 16;
}

Twist4x4Store chooseTwist4x4Store(const void* src, const void* dst) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(src), b = reinterpret_cast<uintptr_t>(dst);
    if (((a | b) & 15) == 0) return Twist4x4Store::Stream16;
    if (((a | b) & 7) == 0) return Twist4x4Store::Pairs8;
    return Twist4x4Store::Single4;
}

namespace {

// ---- Checks and row loops ------------------------------------------------------------

inline ptrdiff_t byteDistance(const void* from, const void* to) {
    return ptrdiff_t(reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from));
}
template <class S, class D>
inline vekTwistPlaneOffsets planeOffsets(const S* const src[3], const D* const dst[3]) {
    return {byteDistance(src[0], src[1]), byteDistance(src[0], src[2]), byteDistance(dst[0], dst[1]),
            byteDistance(dst[0], dst[2])};
}

// -8, -6, -16 in the order of the checks; 0 when they pass.
inline vekStatus twistChecks(bool nullPointer, vekiRoiSize roi, int32_t srcStep, int32_t dstStep) {
    if (nullPointer) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    return vekStatusOk;
}

// The rounding window of the integer twists: nearest even from here on; on
// leaving, the caller's register comes back whole when its mode was another.
class NearestEvenWindow {
public:
    NearestEvenWindow() : saved_(vekSetSseRounding(0)) {}
    ~NearestEvenWindow() {
        if (saved_ & kSseRoundingMask) vekRestoreSseControl(saved_);
    }
    NearestEvenWindow(const NearestEvenWindow&) = delete;
    NearestEvenWindow& operator=(const NearestEvenWindow&) = delete;

private:
    uint32_t saved_;
};

template <class T, class Kernel>
void interleavedRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roi, int ch,
                     const vekTwistColumns& t, Kernel kernel) {
    const uint64_t count = uint64_t(roi.width) * uint64_t(ch);
    forEachRow(roi.height, [&](ptrdiff_t y) {
        kernel(rowPtr(samples(pSrc), srcStep, y), rowPtr(samples(pDst), dstStep, y), count, t);
    });
}
template <class T, class Kernel>
void planarRows(const T* src0, int32_t srcStep, T* dst0, int32_t dstStep, const vekTwistPlaneOffsets& off,
                vekiRoiSize roi, const vekTwistColumns& t, Kernel kernel) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        kernel(rowPtr(samples(src0), srcStep, y), rowPtr(samples(dst0), dstStep, y), off, uint64_t(roi.width), t);
    });
}

}  // namespace

// ---- Exported functions ------------------------------------------------------------

// The integer twists: checks, columns, the nearest-even window, the rows.
#define VEK_TWIST_INT(T, type, C3I_KERNEL)                                                                          \
    vekStatus vekiColorTwist32f_##type##_C3R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,              \
                                             vekiRoiSize roiSize, const float twist[3][4]) {                         \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;           \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 3, t, vekColorTwistRow_##type##_C3);                 \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_C3IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize,                  \
                                              const float twist[3][4]) {                                             \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;          \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 3, t, C3I_KERNEL);                    \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_AC4R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,             \
                                              vekiRoiSize roiSize, const float twist[3][4]) {                        \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;           \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 4, t, vekColorTwistRow_##type##_AC4);                \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_AC4IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize,                 \
                                               const float twist[3][4]) {                                            \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;          \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 4, t, vekColorTwistRow_##type##_AC4); \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_P3R(const T* const pSrc[3], int32_t srcStep, T* const pDst[3],             \
                                             int32_t dstStep, vekiRoiSize roiSize, const float twist[3][4]) {        \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist || anyNull(pSrc, 3) || anyNull(pDst, 3),       \
                                            roiSize, srcStep, dstStep))                                              \
            return s;                                                                                                \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        const vekTwistPlaneOffsets off = planeOffsets<T, T>(pSrc, pDst);                                             \
        NearestEvenWindow window;                                                                                    \
        planarRows(pSrc[0], srcStep, pDst[0], dstStep, off, roiSize, t, vekColorTwistRow_##type##_P3);              \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_IP3R(T* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize,         \
                                              const float twist[3][4]) {                                             \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist || anyNull(pSrcDst, 3), roiSize, srcDstStep,         \
                                            srcDstStep))                                                             \
            return s;                                                                                                \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        const vekTwistPlaneOffsets off = planeOffsets<T, T>(pSrcDst, pSrcDst);                                       \
        NearestEvenWindow window;                                                                                    \
        planarRows<T>(pSrcDst[0], srcDstStep, pSrcDst[0], srcDstStep, off, roiSize, t, vekColorTwistRow_##type##_P3); \
        return vekStatusOk;                                                                                          \
    }

namespace {
inline void c3InPlace16s(Src<int16_t>, Dst<int16_t> dst, uint64_t n, const vekTwistColumns& t) {
    vekColorTwistRow_16s_C3I(dst, n, t);
}
}  // namespace

VEK_TWIST_INT(uint8_t, 8u, vekColorTwistRow_8u_C3)
VEK_TWIST_INT(uint16_t, 16u, vekColorTwistRow_16u_C3)
VEK_TWIST_INT(int16_t, 16s, c3InPlace16s)
#undef VEK_TWIST_INT

// The float twists: the caller's rounding mode, no bounds.
vekStatus vekiColorTwist_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const Twist32fC3Path path = chooseTwist32fC3Path(srcStep, dstStep, roiSize);
    const auto kernel = path.stream ? vekColorTwistRowStream_32f_C3 : vekColorTwistRow_32f_C3;
    if (path.wholeRegion)
        kernel(samples(pSrc), samples(pDst), uint64_t(roiSize.width) * 3 * uint64_t(roiSize.height), t);
    else
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 3, t, kernel);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows<float>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 3, t,
                           [](Src<float>, Dst<float> d, uint64_t n, const vekTwistColumns& c) {
                               vekColorTwistRow_32f_C3I(d, n, c);
                           });
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 4, t, vekColorTwistRow_32f_AC4);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows<float>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 4, t, vekColorTwistRow_32f_AC4);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3], int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s =
            twistChecks(!pSrc || !pDst || !twist || anyNull(pSrc, 3) || anyNull(pDst, 3), roiSize, srcStep, dstStep))
        return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const vekTwistPlaneOffsets off = planeOffsets<float, float>(pSrc, pDst);
    planarRows(pSrc[0], srcStep, pDst[0], dstStep, off, roiSize, t, vekColorTwistRow_32f_P3);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize,
                                  const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist || anyNull(pSrcDst, 3), roiSize, srcDstStep, srcDstStep))
        return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const vekTwistPlaneOffsets off = planeOffsets<float, float>(pSrcDst, pSrcDst);
    planarRows<float>(pSrcDst[0], srcDstStep, pSrcDst[0], srcDstStep, off, roiSize, t, vekColorTwistRow_32f_P3);
    return vekStatusOk;
}

vekStatus vekiColorTwist_32f_C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[4][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    vekTwistColumns t;
    vekTransposeTwist4x4_32f(twist, &t);
    bool streamed = false;
    const auto run = [&](Src<float> s, Dst<float> d, int64_t pixels) {
        if (chooseTwist4x4Store(s, d) == Twist4x4Store::Stream16) {
            vekColorTwist4x4RowStream_32f_C4(s, d, pixels, t);
            streamed = true;
        } else {
            vekColorTwist4x4Row_32f_C4(s, d, pixels, t);
        }
    };
    if (twist4x4WholeRegion(srcStep, dstStep, roiSize.width))
        run(samples(pSrc), samples(pDst), int64_t(roiSize.width) * roiSize.height);
    else
        forEachRow(roiSize.height,
                   [&](ptrdiff_t y) { run(rowPtr(samples(pSrc), srcStep, y), rowPtr(samples(pDst), dstStep, y), roiSize.width); });
    if (streamed) tone::storeFence();
    return vekStatusOk;
}

}  // namespace vek
