// Pixel access of the RGB <-> studio-range YCbCr family: reading and writing
// one pixel of a packed (C3, AC4, C4) or planar (P3) row, and, in the vector
// build, 1..32 pixels at a time as three vectors of 16-bit lanes.
//
// A pixel is three components in the order of the family's model (R, G, B or
// Y, Cb, Cr); a BGR destination stores them in reverse.  Every vector load and
// store covers exactly the bytes of the pixels it was given (a partial block
// through masks): nothing outside them is read or written, the fourth byte of
// an AC4 source is never read and that of an AC4 destination never stored.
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

// 32 pixels, one 16-bit lane per pixel and component.  The lanes hold the
// pixels in block order: 128-bit lane L carries pixels 4L .. 4L+3 in its low
// four words and pixels 16+4L .. 16+4L+3 in its high four.  Every component
// of a block uses the same order, the arithmetic is lane-wise, and the stores
// undo the order, so it is never seen outside these functions.  It lets the
// packed layouts be split and joined by in-lane byte shuffles and 64-bit
// unpacks instead of word permutes across the whole vector.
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

inline constexpr uint64_t kNoFourthByte = 0x7777777777777777ull;  // bytes 0..2 of every pixel

// ---- index tables ----
using Bytes64 = std::array<int8_t, 64>;
using Dwords16 = std::array<int32_t, 16>;

// In-lane byte shuffle that gathers, for the four pixels of a lane (`stride`
// bytes apart), component k0 into words 0..3 and component k1 into words
// 4..7; a negative component leaves its words zero.  The high byte of every
// word is zero, so the bytes are widened on the way.
constexpr Bytes64 splitBytes(int stride, int k0, int k1) {
    Bytes64 t{};
    for (int l = 0; l < 4; ++l)
        for (int w = 0; w < 8; ++w) {
            int k = w < 4 ? k0 : k1;
            t[16 * l + 2 * w] = static_cast<int8_t>(k < 0 ? -1 : stride * (w % 4) + k);
            t[16 * l + 2 * w + 1] = -1;
        }
    return t;
}
// In-lane byte shuffle that interleaves the components of four pixels: byte
// 4 * k + p of the lane holds component k of pixel p, the fourth component's
// bytes at `third` instead of 8 (the C3 joins) and absent when pixel bytes
// are 3.
constexpr Bytes64 joinBytes(int stride, int third) {
    Bytes64 t{};
    for (int l = 0; l < 4; ++l)
        for (int b = 0; b < 16; ++b) {
            int p = b / stride, k = b % stride;
            t[16 * l + b] = static_cast<int8_t>(p >= 4 ? -1 : k == 2 ? third + p : 4 * k + p);
        }
    return t;
}
alignas(64) inline constexpr Bytes64 kSplit3Low = splitBytes(3, 0, 1), kSplit3High = splitBytes(3, 2, -1);
alignas(64) inline constexpr Bytes64 kSplit4Low = splitBytes(4, 0, 1), kSplit4High = splitBytes(4, 2, -1);
alignas(64) inline constexpr Bytes64 kJoin3First = joinBytes(3, 8), kJoin3Second = joinBytes(3, 12);
alignas(64) inline constexpr Bytes64 kJoin4 = joinBytes(4, 8);

// Dword permutes of 3-byte pixels: lane L of the first vector gets the 12
// bytes of pixels 4L .. 4L+3, of the second those of pixels 16+4L ..; the
// source is the pair (bytes 0..63, bytes 64..127).
constexpr Dwords16 spreadC3(int first) {
    Dwords16 t{};
    for (int l = 0; l < 4; ++l)
        for (int d = 0; d < 4; ++d) t[4 * l + d] = first + 3 * l + (d < 3 ? d : 2);
    return t;
}
// The inverse: output dword o (of 24) is dword o mod 3 of group o / 3, where
// groups 0..3 are the lanes of the first vector and 4..7 those of the
// second (indices 16 and up in a two-vector permute).
constexpr Dwords16 gatherC3(int half) {
    Dwords16 t{};
    for (int i = 0; i < 16; ++i) {
        int o = 16 * half + i;
        if (o >= 24) continue;
        int g = o / 3, d = o % 3;
        t[i] = (g < 4 ? 4 * g : 16 + 4 * (g - 4)) + d;
    }
    return t;
}
// A plane's 32 bytes spread so that lane L's low quadword holds pixels
// 4L..4L+3 and 16+4L..16+4L+3, and the inverse after a lane-wise pack.
constexpr Dwords16 spreadPlane() {
    Dwords16 t{};
    for (int l = 0; l < 4; ++l) t[4 * l] = l, t[4 * l + 1] = 4 + l;
    return t;
}
constexpr Dwords16 gatherPlane() {
    Dwords16 t{};
    for (int d = 0; d < 8; ++d) t[d] = d < 4 ? 4 * d : 4 * (d - 4) + 1;
    return t;
}
alignas(64) inline constexpr Dwords16 kSpreadC3First = spreadC3(0), kSpreadC3Second = spreadC3(12);
alignas(64) inline constexpr Dwords16 kGatherC3Low = gatherC3(0);
// The high 32 bytes come from the second vector alone.
alignas(64) inline constexpr Dwords16 kGatherC3High = [] {
    Dwords16 t = gatherC3(1);
    for (auto& v : t) v &= 15;
    return t;
}();
alignas(64) inline constexpr Dwords16 kSpreadPlane = spreadPlane(), kGatherPlane = gatherPlane();

template <class T>
inline __m512i table(const T& t) {
    return _mm512_loadu_si512(static_cast<const void*>(t.data()));
}

// ---- splitting and joining ----

// Components of the pixel bytes a (pixels 0..15) and b (pixels 16..31),
// each lane holding four pixels `stride` bytes apart.
inline Vec3 splitLanes(__m512i a, __m512i b, const Bytes64& low, const Bytes64& high) {
    const __m512i lo = table(low), hi = table(high);
    const __m512i a01 = _mm512_shuffle_epi8(a, lo), b01 = _mm512_shuffle_epi8(b, lo);
    const __m512i a2 = _mm512_shuffle_epi8(a, hi), b2 = _mm512_shuffle_epi8(b, hi);
    return {_mm512_unpacklo_epi64(a01, b01), _mm512_unpackhi_epi64(a01, b01), _mm512_unpacklo_epi64(a2, b2)};
}

// bytes 0..63 and 64..95 of 32 three-byte pixels
inline Vec3 splitC3(__m512i lo, __m512i hi) {
    const __m512i a = _mm512_permutexvar_epi32(table(kSpreadC3First), lo);
    const __m512i b = _mm512_permutex2var_epi32(lo, table(kSpreadC3Second), hi);
    return splitLanes(a, b, kSplit3Low, kSplit3High);
}

inline Vec3 loadC3(const uint8_t* p, int n) {
    if (n == kVecPixels)
        return splitC3(_mm512_loadu_si512(static_cast<const void*>(p)),
                       _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64))));
    const int bytes = 3 * n;
    const __m512i lo = _mm512_maskz_loadu_epi8(firstBytes(bytes), p);
    const __m512i hi = bytes > 64 ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64), p + 64) : _mm512_setzero_si512();
    return splitC3(lo, hi);
}

// The fourth byte of a pixel is never read.
inline Vec3 loadAC4(const uint8_t* p, int n) {
    const int bytes = 4 * n;
    const __m512i lo = _mm512_maskz_loadu_epi8(firstBytes(bytes) & kNoFourthByte, p);
    const __m512i hi = bytes > 64 ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64) & kNoFourthByte, p + 64)
                                  : _mm512_setzero_si512();
    return splitLanes(lo, hi, kSplit4Low, kSplit4High);
}

inline __m512i loadPlane(const uint8_t* p, int n) {
    const __m512i v = n == kVecPixels
                          ? _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))
                          : _mm512_maskz_loadu_epi8(firstBytes(n), p);
    return _mm512_unpacklo_epi8(_mm512_permutexvar_epi32(table(kSpreadPlane), v), _mm512_setzero_si512());
}

// Components must lie in 0..255.
inline void storeC3(uint8_t* p, int n, __m512i c0, __m512i c1, __m512i c2) {
    const __m512i a = _mm512_shuffle_epi8(_mm512_packus_epi16(_mm512_unpacklo_epi64(c0, c1), c2), table(kJoin3First));
    const __m512i b = _mm512_shuffle_epi8(_mm512_packus_epi16(_mm512_unpackhi_epi64(c0, c1), c2), table(kJoin3Second));
    const __m512i lo = _mm512_permutex2var_epi32(a, table(kGatherC3Low), b);
    const __m512i hi = _mm512_permutexvar_epi32(table(kGatherC3High), b);
    if (n == kVecPixels) {
        _mm512_storeu_si512(static_cast<void*>(p), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64), _mm512_castsi512_si256(hi));
        return;
    }
    const int bytes = 3 * n;
    _mm512_mask_storeu_epi8(p, firstBytes(bytes), lo);
    if (bytes > 64) _mm512_mask_storeu_epi8(p + 64, firstBytes(bytes - 64), hi);
}

// c3 is the fourth component; `keep` is the byte mask within each 64-byte
// half (kNoFourthByte leaves the fourth bytes unwritten).
inline void store4(uint8_t* p, int n, __m512i c0, __m512i c1, __m512i c2, __m512i c3, uint64_t keep) {
    const __m512i join = table(kJoin4);
    const __m512i a = _mm512_shuffle_epi8(
        _mm512_packus_epi16(_mm512_unpacklo_epi64(c0, c1), _mm512_unpacklo_epi64(c2, c3)), join);
    const __m512i b = _mm512_shuffle_epi8(
        _mm512_packus_epi16(_mm512_unpackhi_epi64(c0, c1), _mm512_unpackhi_epi64(c2, c3)), join);
    if (n == kVecPixels && keep == ~uint64_t(0)) {
        _mm512_storeu_si512(static_cast<void*>(p), a);
        _mm512_storeu_si512(static_cast<void*>(p + 64), b);
        return;
    }
    const int bytes = 4 * n;
    _mm512_mask_storeu_epi8(p, firstBytes(bytes) & keep, a);
    if (bytes > 64) _mm512_mask_storeu_epi8(p + 64, firstBytes(bytes - 64) & keep, b);
}

inline void storePlane(uint8_t* p, int n, __m512i v) {
    const __m512i bytes = _mm512_permutexvar_epi32(table(kGatherPlane), _mm512_packus_epi16(v, v));
    if (n == kVecPixels)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(bytes));
    else
        _mm512_mask_storeu_epi8(p, firstBytes(n), bytes);
}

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
    const __m512i a = _mm512_set1_epi16(d.alpha);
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

// Converts pixels 0 .. n-1 of a row with the block form f: whole blocks of
// 32 pixels with unmasked accesses, then one masked block of what remains.
template <class Src, class Dst, class F>
inline void vecBlocks(Src s, Dst d, ptrdiff_t n, F f) {
    ptrdiff_t i = 0;
    for (; n - i >= kVecPixels; i += kVecPixels) store(d, i, kVecPixels, f(load(s, i, kVecPixels)));
    if (i < n) {
        const int r = static_cast<int>(n - i);
        store(d, i, r, f(load(s, i, r)));
    }
}

#endif  // VEK_AVX512

}  // namespace vek::ycbcr
