// Pixel access of the RGB <-> studio-range YCbCr family: reading and writing
// one pixel of a packed (C3, AC4, C4) or planar (P3) row, and, in the vector
// build, 1..32 pixels at a time as three vectors of 16-bit lanes.
//
// A pixel is three components in the order of the family's model (R, G, B or
// Y, Cb, Cr); a BGR destination stores them in reverse.  Every vector load and
// store is masked to the bytes of the pixels it was given: nothing outside
// them is read or written, and the fourth byte of an AC4 destination is never
// stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "simd.h"

namespace vek::ycbcr {

struct Px {
    int c0, c1, c2;
};

// ---- scalar access -----------------------------------------------------------

struct SrcC3 {
    const uint8_t* p;
    Px get(ptrdiff_t i) const {
        const uint8_t* q = p + 3 * i;
        return {q[0], q[1], q[2]};
    }
};

// The fourth byte of a source pixel is never read.
struct SrcAC4 {
    const uint8_t* p;
    Px get(ptrdiff_t i) const {
        const uint8_t* q = p + 4 * i;
        return {q[0], q[1], q[2]};
    }
};

struct SrcP3 {
    const uint8_t* p0;
    const uint8_t* p1;
    const uint8_t* p2;
    Px get(ptrdiff_t i) const { return {p0[i], p1[i], p2[i]}; }
};

// Components must already lie in 0..255.
template <bool Reverse>
struct DstC3 {
    uint8_t* p;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 3 * i;
        q[0] = static_cast<uint8_t>(Reverse ? v.c2 : v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(Reverse ? v.c0 : v.c2);
    }
};

// Writes the first three bytes of each pixel; the fourth keeps its value.
struct DstAC4 {
    uint8_t* p;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 4 * i;
        q[0] = static_cast<uint8_t>(v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(v.c2);
    }
};

// Writes the three components and the alpha value into every pixel.
template <bool Reverse>
struct DstC4 {
    uint8_t* p;
    uint8_t alpha;
    void put(ptrdiff_t i, Px v) const {
        uint8_t* q = p + 4 * i;
        q[0] = static_cast<uint8_t>(Reverse ? v.c2 : v.c0);
        q[1] = static_cast<uint8_t>(v.c1);
        q[2] = static_cast<uint8_t>(Reverse ? v.c0 : v.c2);
        q[3] = alpha;
    }
};

struct DstP3 {
    uint8_t* p0;
    uint8_t* p1;
    uint8_t* p2;
    void put(ptrdiff_t i, Px v) const {
        p0[i] = static_cast<uint8_t>(v.c0);
        p1[i] = static_cast<uint8_t>(v.c1);
        p2[i] = static_cast<uint8_t>(v.c2);
    }
};

// ---- vector access -------------------------------------------------------------
#if VEK_AVX512

// 32 pixels, one 16-bit lane per pixel and component.
struct Vec3 {
    __m512i c0, c1, c2;
};

inline constexpr int kVecPixels = 32;

// The pixels of the next block: all that remain, at most `block`.
inline int blockCount(ptrdiff_t remaining, int block) {
    return remaining < block ? static_cast<int>(remaining) : block;
}

// Mask of the first n bytes, 0 <= n <= 64.
inline uint64_t firstBytes(int n) {
    return n >= 64 ? ~uint64_t(0) : n <= 0 ? uint64_t(0) : (uint64_t(1) << n) - 1;
}

inline __m512i loadWords(const int16_t* table) { return _mm512_loadu_si512(static_cast<const void*>(table)); }

// Bytes 0..31 and 32..63 of a 512-bit vector widened to 16-bit lanes: the
// quadwords are spread over the low halves of the 128-bit lanes and
// interleaved with zeros.
alignas(64) inline constexpr int64_t kWidenLow[8] = {0, 0, 1, 1, 2, 2, 3, 3};
alignas(64) inline constexpr int64_t kWidenHigh[8] = {4, 4, 5, 5, 6, 6, 7, 7};
// The quadwords of a lane-wise pack, a's first and b's after.
alignas(64) inline constexpr int64_t kPackOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};

inline __m512i widen(__m512i v, const int64_t* order) {
    return _mm512_unpacklo_epi8(_mm512_permutexvar_epi64(_mm512_loadu_si512(order), v), _mm512_setzero_si512());
}
inline __m512i widenLow(__m512i v) { return widen(v, kWidenLow); }
inline __m512i widenHigh(__m512i v) { return widen(v, kWidenHigh); }

// Two vectors of 32 words (each 0..255) narrowed into one vector of 64 bytes.
inline __m512i narrow2(__m512i a, __m512i b) {
    return _mm512_permutexvar_epi64(_mm512_loadu_si512(kPackOrder), _mm512_packus_epi16(a, b));
}

// Index tables.  Splitting 3-byte pixels: component k of pixel i is word
// 3i + k of the widened bytes w0 (0..31), w1 (32..63), w2 (64..95); the
// words below 64 come from the pair (w0, w1), the others from w2.
constexpr std::array<int16_t, 32> splitIndex(int stride, int k) {
    std::array<int16_t, 32> t{};
    for (int i = 0; i < 32; ++i) t[i] = static_cast<int16_t>((stride * i + k) & 63);
    return t;
}
constexpr uint32_t splitUpper3(int k) {
    uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if (3 * i + k >= 64) m |= uint32_t(1) << i;
    return m;
}
alignas(64) inline constexpr std::array<int16_t, 32> kSplit3[3] = {splitIndex(3, 0), splitIndex(3, 1),
                                                                   splitIndex(3, 2)};
alignas(64) inline constexpr std::array<int16_t, 32> kSplit4[3] = {splitIndex(4, 0), splitIndex(4, 1),
                                                                   splitIndex(4, 2)};

// Joining into 3-byte pixels: word j of the output (vector t holds words
// 32t .. 32t+31) is component j mod 3 of pixel j / 3; components 0 and 1
// come from the pair (c0, c1), component 2 from c2.
constexpr std::array<int16_t, 32> joinIndex3(int t) {
    std::array<int16_t, 32> r{};
    for (int l = 0; l < 32; ++l) {
        int j = 32 * t + l;
        r[l] = static_cast<int16_t>(j / 3 + (j % 3 == 1 ? 32 : 0));
    }
    return r;
}
constexpr uint32_t joinThird3(int t) {
    uint32_t m = 0;
    for (int l = 0; l < 32; ++l)
        if ((32 * t + l) % 3 == 2) m |= uint32_t(1) << l;
    return m;
}
alignas(64) inline constexpr std::array<int16_t, 32> kJoin3[3] = {joinIndex3(0), joinIndex3(1), joinIndex3(2)};

// Joining into 4-byte pixels: word j is component j mod 4 of pixel j / 4;
// components 0 and 1 come from the pair (c0, c1), 2 and 3 from (c2, c3).
constexpr std::array<int16_t, 32> joinIndex4(int t) {
    std::array<int16_t, 32> r{};
    for (int l = 0; l < 32; ++l) {
        int j = 32 * t + l;
        r[l] = static_cast<int16_t>(j / 4 + (j % 2 == 1 ? 32 : 0));
    }
    return r;
}
alignas(64) inline constexpr std::array<int16_t, 32> kJoin4[4] = {joinIndex4(0), joinIndex4(1), joinIndex4(2),
                                                                  joinIndex4(3)};
inline constexpr uint32_t kUpperPair4 = 0xCCCCCCCCu;           // words of components 2 and 3
inline constexpr uint64_t kNoFourthByte = 0x7777777777777777ull;  // bytes 0..2 of every pixel

// The words of three 3-byte components of 32 pixels (w0, w1, w2 as above).
inline Vec3 split3(__m512i w0, __m512i w1, __m512i w2) {
    __m512i c[3];
    for (int k = 0; k < 3; ++k) {
        __m512i idx = loadWords(kSplit3[k].data());
        c[k] = _mm512_mask_permutexvar_epi16(_mm512_permutex2var_epi16(w0, idx, w1), splitUpper3(k), idx, w2);
    }
    return {c[0], c[1], c[2]};
}

inline Vec3 loadC3(const uint8_t* p, int n) {
    int bytes = 3 * n;
    __m512i lo = _mm512_maskz_loadu_epi8(firstBytes(bytes), p);
    __m512i hi = bytes > 64 ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64), p + 64) : _mm512_setzero_si512();
    return split3(widenLow(lo), widenHigh(lo), widenLow(hi));
}

inline Vec3 loadAC4(const uint8_t* p, int n) {
    int bytes = 4 * n;
    __m512i lo = _mm512_maskz_loadu_epi8(firstBytes(bytes) & kNoFourthByte, p);
    __m512i hi = bytes > 64 ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64) & kNoFourthByte, p + 64)
                            : _mm512_setzero_si512();
    __m512i w0 = widenLow(lo), w1 = widenHigh(lo), w2 = widenLow(hi), w3 = widenHigh(hi);
    __m512i c[3];
    for (int k = 0; k < 3; ++k) {
        __m512i idx = loadWords(kSplit4[k].data());
        // pixels 0..15 from (w0, w1), pixels 16..31 from (w2, w3)
        c[k] = _mm512_mask_blend_epi16(0xFFFF0000u, _mm512_permutex2var_epi16(w0, idx, w1),
                                       _mm512_permutex2var_epi16(w2, idx, w3));
    }
    return {c[0], c[1], c[2]};
}

inline __m512i loadPlane(const uint8_t* p, int n) {
    return widenLow(_mm512_maskz_loadu_epi8(firstBytes(n), p));
}

inline void storeC3(uint8_t* p, int n, __m512i c0, __m512i c1, __m512i c2) {
    __m512i o[3];
    for (int t = 0; t < 3; ++t) {
        __m512i idx = loadWords(kJoin3[t].data());
        o[t] = _mm512_mask_permutexvar_epi16(_mm512_permutex2var_epi16(c0, idx, c1), joinThird3(t), idx, c2);
    }
    int bytes = 3 * n;
    _mm512_mask_storeu_epi8(p, firstBytes(bytes), narrow2(o[0], o[1]));
    if (bytes > 64) _mm512_mask_storeu_epi8(p + 64, firstBytes(bytes - 64), narrow2(o[2], o[2]));
}

// c3 is the fourth component; `keep` is the byte mask within each 64-byte
// half (kNoFourthByte leaves the fourth bytes unwritten).
inline void store4(uint8_t* p, int n, __m512i c0, __m512i c1, __m512i c2, __m512i c3, uint64_t keep) {
    __m512i o[4];
    for (int t = 0; t < 4; ++t) {
        __m512i idx = loadWords(kJoin4[t].data());
        o[t] = _mm512_mask_blend_epi16(kUpperPair4, _mm512_permutex2var_epi16(c0, idx, c1),
                                       _mm512_permutex2var_epi16(c2, idx, c3));
    }
    int bytes = 4 * n;
    _mm512_mask_storeu_epi8(p, firstBytes(bytes) & keep, narrow2(o[0], o[1]));
    if (bytes > 64) _mm512_mask_storeu_epi8(p + 64, firstBytes(bytes - 64) & keep, narrow2(o[2], o[3]));
}

inline void storePlane(uint8_t* p, int n, __m512i v) { _mm512_mask_storeu_epi8(p, firstBytes(n), narrow2(v, v)); }

// Vector loads and stores of the access types above: pixels i .. i+n-1,
// 1 <= n <= 32.
inline Vec3 load(const SrcC3& s, ptrdiff_t i, int n) { return loadC3(s.p + 3 * i, n); }
inline Vec3 load(const SrcAC4& s, ptrdiff_t i, int n) { return loadAC4(s.p + 4 * i, n); }
inline Vec3 load(const SrcP3& s, ptrdiff_t i, int n) {
    return {loadPlane(s.p0 + i, n), loadPlane(s.p1 + i, n), loadPlane(s.p2 + i, n)};
}

template <bool Reverse>
inline void store(const DstC3<Reverse>& d, ptrdiff_t i, int n, const Vec3& v) {
    if (Reverse)
        storeC3(d.p + 3 * i, n, v.c2, v.c1, v.c0);
    else
        storeC3(d.p + 3 * i, n, v.c0, v.c1, v.c2);
}
inline void store(const DstAC4& d, ptrdiff_t i, int n, const Vec3& v) {
    store4(d.p + 4 * i, n, v.c0, v.c1, v.c2, _mm512_setzero_si512(), kNoFourthByte);
}
template <bool Reverse>
inline void store(const DstC4<Reverse>& d, ptrdiff_t i, int n, const Vec3& v) {
    __m512i a = _mm512_set1_epi16(d.alpha);
    if (Reverse)
        store4(d.p + 4 * i, n, v.c2, v.c1, v.c0, a, ~uint64_t(0));
    else
        store4(d.p + 4 * i, n, v.c0, v.c1, v.c2, a, ~uint64_t(0));
}
inline void store(const DstP3& d, ptrdiff_t i, int n, const Vec3& v) {
    storePlane(d.p0 + i, n, v.c0);
    storePlane(d.p1 + i, n, v.c1);
    storePlane(d.p2 + i, n, v.c2);
}

#endif  // VEK_AVX512

}  // namespace vek::ycbcr
