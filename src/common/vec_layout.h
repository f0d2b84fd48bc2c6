// Interleaving and deinterleaving of 2, 3 and 4 channels of 8-, 16- or 32-bit
// samples (integer or float), written once on the backends' 16-byte-lane primitives.  Included by
// vec.h only.
//
// Every operation works on a stream of K vectors' worth of interleaved samples
// (K = channels).  The stream is first regrouped so that 16-byte lane L of the
// K regrouped vectors holds K*16 consecutive stream bytes; each lane is then
// (de)interleaved on its own with byte shuffles, blends and unpacks, so lane L
// of every channel vector holds the samples of consecutive pixels and the
// order is the natural one across the whole vector.
#pragma once

#include <array>

namespace vek::v {

namespace detail {

using Bytes16 = std::array<uint8_t, 16>;

// Bytes of the elements l (E bytes each) with l % 3 == k set to 0x80.
constexpr Bytes16 classMask3(int E, int k) {
    Bytes16 m{};
    for (int i = 0; i < 16; ++i) m[i] = ((i / E) % 3 == k) ? 0x80 : 0;
    return m;
}
// Deinterleave of 3 channels: output element i of channel c comes from local
// element (3i + c) % n of the blended lane (n = 16 / E elements).
constexpr Bytes16 gather3(int E, int c) {
    Bytes16 m{};
    const int n = 16 / E;
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < E; ++b) m[i * E + b] = static_cast<uint8_t>(((3 * i + c) % n) * E + b);
    return m;
}
// The inverse: local element (3i + c) % n takes element i.
constexpr Bytes16 scatter3(int E, int c) {
    Bytes16 m{};
    const int n = 16 / E;
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < E; ++b) m[((3 * i + c) % n) * E + b] = static_cast<uint8_t>(i * E + b);
    return m;
}
// 2 channels: even elements to the low 8 bytes, odd ones to the high 8.
constexpr Bytes16 split2(int E) {
    Bytes16 m{};
    const int half = 8 / E;
    for (int i = 0; i < half; ++i)
        for (int b = 0; b < E; ++b) {
            m[i * E + b] = static_cast<uint8_t>((2 * i) * E + b);
            m[8 + i * E + b] = static_cast<uint8_t>((2 * i + 1) * E + b);
        }
    return m;
}
// 4 channels: dword c gathers channel c of the 4 / E pixels in the lane.
constexpr Bytes16 split4(int E) {
    Bytes16 m{};
    const int ppc = 4 / E;
    for (int c = 0; c < 4; ++c)
        for (int p = 0; p < ppc; ++p)
            for (int b = 0; b < E; ++b) m[c * 4 + p * E + b] = static_cast<uint8_t>((p * 4 + c) * E + b);
    return m;
}

template <int E, int Which>
struct Tables {
    static constexpr Bytes16 class0 = classMask3(E, 0);
    static constexpr Bytes16 class1 = classMask3(E, 1);
    static constexpr Bytes16 class2 = classMask3(E, 2);
    static constexpr Bytes16 g0 = gather3(E, 0), g1 = gather3(E, 1), g2 = gather3(E, 2);
    static constexpr Bytes16 s0 = scatter3(E, 0), s1 = scatter3(E, 1), s2 = scatter3(E, 2);
    static constexpr Bytes16 sp2 = split2(E);
    static constexpr Bytes16 sp4 = split4(E);
};

using RawI = typename U8::Raw;

inline RawI lanes16(const Bytes16& b) { return broadcastLanes<U8>(b.data()).raw; }
template <int k>
inline RawI class3(const RawI* m) {
    return m[((k % 3) + 3) % 3];
}

template <int E>
inline void deinterleave2Raw(RawI a0, RawI a1, RawI& o0, RawI& o1) {
    using Tb = Tables<E, 0>;
    RawI in[2] = {a0, a1}, t[2];
    gatherChunks<2>(in, t);
    const RawI s = lanes16(Tb::sp2);
    const RawI x = shuffle(t[0], s), y = shuffle(t[1], s);
    o0 = unpackLo<8>(x, y);
    o1 = unpackHi<8>(x, y);
}
template <int E>
inline void interleave2Raw(RawI c0, RawI c1, RawI& o0, RawI& o1) {
    RawI t[2] = {unpackLo<E>(c0, c1), unpackHi<E>(c0, c1)}, out[2];
    scatterChunks<2>(t, out);
    o0 = out[0];
    o1 = out[1];
}
template <int E>
inline void deinterleave3Raw(const RawI* a, RawI* o) {
    using Tb = Tables<E, 0>;
    constexpr int n = 16 / E;
    RawI t[3];
    gatherChunks<3>(a, t);
    const RawI m[3] = {lanes16(Tb::class0), lanes16(Tb::class1), lanes16(Tb::class2)};
    // Channel c sits in chunk j at the elements of class (c - j*n) mod 3.
    const RawI x0 = blendBytes(blendBytes(t[0], t[1], class3<0 - n>(m)), t[2], class3<0 - 2 * n>(m));
    const RawI x1 = blendBytes(blendBytes(t[0], t[1], class3<1 - n>(m)), t[2], class3<1 - 2 * n>(m));
    const RawI x2 = blendBytes(blendBytes(t[0], t[1], class3<2 - n>(m)), t[2], class3<2 - 2 * n>(m));
    o[0] = shuffle(x0, lanes16(Tb::g0));
    o[1] = shuffle(x1, lanes16(Tb::g1));
    o[2] = shuffle(x2, lanes16(Tb::g2));
}
template <int E>
inline void interleave3Raw(const RawI* c, RawI* o) {
    using Tb = Tables<E, 0>;
    constexpr int n = 16 / E;
    const RawI y[3] = {shuffle(c[0], lanes16(Tb::s0)), shuffle(c[1], lanes16(Tb::s1)),
                       shuffle(c[2], lanes16(Tb::s2))};
    const RawI m[3] = {lanes16(Tb::class0), lanes16(Tb::class1), lanes16(Tb::class2)};
    RawI t[3];
    // Element l of chunk j holds channel (j*n + l) mod 3.
    for (int j = 0; j < 3; ++j) {
        const int c0 = (j * n) % 3;
        t[j] = blendBytes(blendBytes(y[c0], y[(c0 + 1) % 3], m[1]), y[(c0 + 2) % 3], m[2]);
    }
    scatterChunks<3>(t, o);
}
// 4x4 transpose of dwords within each 16-byte lane.
inline void transpose4(const RawI* a, RawI* o) {
    const RawI u0 = unpackLo<4>(a[0], a[1]), u1 = unpackHi<4>(a[0], a[1]);
    const RawI u2 = unpackLo<4>(a[2], a[3]), u3 = unpackHi<4>(a[2], a[3]);
    o[0] = unpackLo<8>(u0, u2);
    o[1] = unpackHi<8>(u0, u2);
    o[2] = unpackLo<8>(u1, u3);
    o[3] = unpackHi<8>(u1, u3);
}
template <int E>
inline void deinterleave4Raw(const RawI* a, RawI* o) {
    using Tb = Tables<E, 0>;
    RawI t[4];
    gatherChunks<4>(a, t);
    const RawI s = lanes16(Tb::sp4);
    for (auto& x : t) x = shuffle(x, s);
    transpose4(t, o);
}
// Two rounds of unpacks: channels 0 and 1 (and 2 and 3) paired element by
// element, then the pairs joined, give chunk 4L + j of the stream in lane L of
// t[j].
template <int E>
inline void interleave4Raw(const RawI* c, RawI* o) {
    const RawI p0 = unpackLo<E>(c[0], c[1]), p1 = unpackHi<E>(c[0], c[1]);
    const RawI q0 = unpackLo<E>(c[2], c[3]), q1 = unpackHi<E>(c[2], c[3]);
    const RawI t[4] = {unpackLo<2 * E>(p0, q0), unpackHi<2 * E>(p0, q0), unpackLo<2 * E>(p1, q1),
                       unpackHi<2 * E>(p1, q1)};
    scatterChunks<4>(t, o);
}

template <class V>
inline constexpr int elementBytes() {
    static_assert(sizeof(typename V::Lane) <= 4, "interleaving is defined for 8-, 16- and 32-bit lanes");
    return int(sizeof(typename V::Lane));
}

}  // namespace detail

// ---- register forms --------------------------------------------------------------
// in0, in1: 2*lanes interleaved samples x0 y0 x1 y1 ...; c0 gets the x, c1 the y.
template <class V>
inline void deinterleave2(V in0, V in1, V& c0, V& c1) {
    detail::RawI o0, o1;
    detail::deinterleave2Raw<detail::elementBytes<V>()>(detail::toInt(in0), detail::toInt(in1), o0, o1);
    c0 = detail::fromInt<V>(o0);
    c1 = detail::fromInt<V>(o1);
}
template <class V>
inline void interleave2(V c0, V c1, V& out0, V& out1) {
    detail::RawI o0, o1;
    detail::interleave2Raw<detail::elementBytes<V>()>(detail::toInt(c0), detail::toInt(c1), o0, o1);
    out0 = detail::fromInt<V>(o0);
    out1 = detail::fromInt<V>(o1);
}
template <class V>
inline void deinterleave3(const V in[3], V c[3]) {
    detail::RawI a[3] = {detail::toInt(in[0]), detail::toInt(in[1]), detail::toInt(in[2])}, o[3];
    detail::deinterleave3Raw<detail::elementBytes<V>()>(a, o);
    for (int i = 0; i < 3; ++i) c[i] = detail::fromInt<V>(o[i]);
}
template <class V>
inline void interleave3(const V c[3], V out[3]) {
    detail::RawI a[3] = {detail::toInt(c[0]), detail::toInt(c[1]), detail::toInt(c[2])}, o[3];
    detail::interleave3Raw<detail::elementBytes<V>()>(a, o);
    for (int i = 0; i < 3; ++i) out[i] = detail::fromInt<V>(o[i]);
}
template <class V>
inline void deinterleave4(const V in[4], V c[4]) {
    detail::RawI a[4] = {detail::toInt(in[0]), detail::toInt(in[1]), detail::toInt(in[2]), detail::toInt(in[3])}, o[4];
    detail::deinterleave4Raw<detail::elementBytes<V>()>(a, o);
    for (int i = 0; i < 4; ++i) c[i] = detail::fromInt<V>(o[i]);
}
template <class V>
inline void interleave4(const V c[4], V out[4]) {
    detail::RawI a[4] = {detail::toInt(c[0]), detail::toInt(c[1]), detail::toInt(c[2]), detail::toInt(c[3])}, o[4];
    detail::interleave4Raw<detail::elementBytes<V>()>(a, o);
    for (int i = 0; i < 4; ++i) out[i] = detail::fromInt<V>(o[i]);
}

// ---- memory forms: K channels of V::lanes pixels (or the first n pixels) --------
// The partial forms read or write exactly n pixels (n*K samples); lanes past
// n are zero after a load.
template <int K, class V>
inline void loadInterleavedN(const void* p, ptrdiff_t n, V c[K]) {
    static_assert(K >= 2 && K <= 4);
    const auto* s = static_cast<const uint8_t*>(p);
    constexpr ptrdiff_t L = V::lanes;
    const ptrdiff_t total = n * K;
    V in[K];
    for (int i = 0; i < K; ++i) {
        const ptrdiff_t m = total - i * L;
        in[i] = m >= L ? load<V>(s + i * L * sizeof(typename V::Lane))
                       : loadN<V>(s + i * L * sizeof(typename V::Lane), m > 0 ? m : 0);
    }
    if constexpr (K == 2)
        deinterleave2(in[0], in[1], c[0], c[1]);
    else if constexpr (K == 3)
        deinterleave3(in, c);
    else
        deinterleave4(in, c);
}
template <int K, class V>
inline void loadInterleaved(const void* p, V c[K]) {
    loadInterleavedN<K>(p, V::lanes, c);
}
template <int K, class V>
inline void storeInterleavedN(void* p, ptrdiff_t n, const V c[K]) {
    static_assert(K >= 2 && K <= 4);
    auto* d = static_cast<uint8_t*>(p);
    constexpr ptrdiff_t L = V::lanes;
    const ptrdiff_t total = n * K;
    V out[K];
    if constexpr (K == 2)
        interleave2(c[0], c[1], out[0], out[1]);
    else if constexpr (K == 3)
        interleave3(c, out);
    else
        interleave4(c, out);
    for (int i = 0; i < K; ++i) {
        const ptrdiff_t m = total - i * L;
        if (m >= L)
            store(d + i * L * sizeof(typename V::Lane), out[i]);
        else if (m > 0)
            storeN(d + i * L * sizeof(typename V::Lane), out[i], m);
    }
}
template <int K, class V>
inline void storeInterleaved(void* p, const V c[K]) {
    storeInterleavedN<K>(p, V::lanes, c);
}

// Channels 0..2 of n (0..lanes) 4-channel pixels; the fourth sample of every
// pixel is never written (AC4 alpha), nor anything past the n pixels.
template <class V>
inline void storeInterleaved3of4N(void* p, ptrdiff_t n, const V c[3]) {
    using T = typename V::Lane;
    constexpr ptrdiff_t L = V::lanes;
    const V in[4] = {c[0], c[1], c[2], zero<V>()};
    V out[4];
    interleave4(in, out);
    // Every lane but the fourth of each pixel, fixed when compiled.
    constexpr uint64_t pattern = [] {
        uint64_t bits = 0;
        for (int i = 0; i < L; ++i)
            if (i % 4 != 3) bits |= uint64_t(1) << i;
        return bits;
    }();
    const Mask<V> keep = fromBits<V>(pattern);
    auto* d = static_cast<uint8_t*>(p);
    if constexpr (sizeof(T) == 1) {
        if (n == L) {
            for (int i = 0; i < 4; ++i) storeThreeOfFour(d + i * L, out[i]);
            return;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const ptrdiff_t m = 4 * n - i * L;
        if (m <= 0) break;
        storeSelected(d + i * L * sizeof(T), out[i], m >= L ? keep : keep & firstN<V>(m));
    }
}

#if VEK_VEC_AVX2
// Channels 0..2 of whole vectors of 4-channel pixels, written two vectors
// late: stage() parks the interleaved samples of a vector of pixels on the
// stack, flush() writes the oldest parked vector without the fourth sample
// of any pixel (bytes: one 16-bit and one 8-bit store a pixel; wider
// samples: a copy of the first three).  A row loop that flushes before it
// computes the next vector lets those narrow stores run beside that work
// instead of after it.  drain() writes whatever is still parked; call it
// before any other store to the row and at its end.
template <class V>
class LateThreeOfFour {
    using T = typename V::Lane;
    static constexpr int L = V::lanes;

public:
    void flush() {
        uint8_t* const to = to_[k_];
        if (to == nullptr) return;
        const uint8_t* const b = buf_[k_];
        if constexpr (sizeof(T) == 1) {
            for (int i = 0; i < 4; ++i) storeStagedThreeOfFour(to + 32 * i, b + 32 * i);
        } else {
            for (int p = 0; p < L; ++p) std::memcpy(to + 4 * p * sizeof(T), b + 4 * p * sizeof(T), 3 * sizeof(T));
        }
        to_[k_] = nullptr;
    }
    void drain() {
        flush();
        k_ ^= 1;
        flush();
    }
    void stage(void* p, const V c[3]) {
        const V in[4] = {c[0], c[1], c[2], zero<V>()};
        V out[4];
        interleave4(in, out);
        for (int i = 0; i < 4; ++i) {
            if constexpr (sizeof(T) == 1)
                stageThreeOfFour(buf_[k_] + 32 * i, out[i].raw);
            else
                store(buf_[k_] + 32 * i, out[i]);
        }
        to_[k_] = static_cast<uint8_t*>(p);
        k_ ^= 1;
    }

private:
    alignas(32) uint8_t buf_[2][128];
    uint8_t* to_[2] = {nullptr, nullptr};
    int k_ = 0;
};
#endif

// Byte i of the result is table[idx[i]] for idx[i] < 16 and 0 where idx[i] has
// its top bit set (one 16-entry table, the same in every 16-byte lane).
// Two vectors a, b of 4-byte units, each 16-byte lane already shuffled to
// [8 bytes of pairs | 4 bytes q | 4 bytes s] of its four units: the pairs of
// both as one vector in stream order to pd (lanes bytes), the q bytes in
// stream order to qd and the s bytes to sd (lanes/2 bytes each).  One qword
// unpack and one cross-lane permute per output vector.
inline void storeLaneThirds(uint8_t* pd, uint8_t* qd, uint8_t* sd, U8 a, U8 b) {
#if VEK_VEC_AVX512
    const __m512i p = _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7),
                                               _mm512_unpacklo_epi64(a.raw, b.raw));
    const __m512i qs = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 2, 6, 10, 14, 1, 5, 9, 13, 3, 7, 11, 15),
                                                _mm512_unpackhi_epi64(a.raw, b.raw));
    _mm512_storeu_si512(pd, p);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(qd), _mm512_castsi512_si256(qs));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sd), _mm512_extracti64x4_epi64(qs, 1));
#else
    const __m256i p = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a.raw, b.raw), 0xD8);
    const __m256i qs = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(a.raw, b.raw),
                                                   _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pd), p);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(qd), _mm256_castsi256_si128(qs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sd), _mm256_extracti128_si256(qs, 1));
#endif
}

inline U8 lookup16(const uint8_t table[16], U8 idx) {
    return shuffleBytes(broadcastLanes<U8>(table), idx);
}

}  // namespace vek::v
