// Pieces shared by the two YCC directions: the checks and row loop, the
// rounding and truncating conversions of the scalar forms, and the AVX-512
// loads and stores that separate interleaved pixels into one vector per
// channel and put them back: 32-bit lanes of 16 pixels for 16-bit and float
// samples, bytes of 64 pixels for 8-bit samples.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "simd.h"
#include "vek_internal.h"

namespace vek::ycc {

// A step in bytes acts as the next lower multiple of the sample size
// (toward minus infinity: a 16-bit step of -1001 advances -1002 bytes).
template <class T>
inline ptrdiff_t wholeSampleStep(int32_t step) {
    return static_cast<ptrdiff_t>(step) & -static_cast<ptrdiff_t>(sizeof(T));
}

// Checks in their order, then hands every row to `kernel(src, dst, width)`.
// Row offsets are 64-bit products of the row index and the rounded step.
template <class T, class Kernel>
inline vekStatus convertRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roiSize,
                             Kernel kernel) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t s = wholeSampleStep<T>(srcStep), d = wholeSampleStep<T>(dstStep);
    forEachRow(roiSize.height, [&](ptrdiff_t y) { kernel(rowPtr(pSrc, s, y), rowPtr(pDst, d, y), roiSize.width); });
    return vekStatusOk;
}

// rnd(x): conversion with the rounding mode in force (cvtss2si).
inline int32_t roundToInt(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }
// trunc(x): conversion toward zero (cvttss2si).
inline int32_t truncToInt(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Number of block-form pixels of a row of width w with block size n.
inline ptrdiff_t blockPixels(ptrdiff_t w, ptrdiff_t n) { return w - w % n; }

#if VEK_AVX512
inline uint64_t lowBits(ptrdiff_t k) { return k <= 0 ? 0 : k >= 64 ? ~uint64_t(0) : (uint64_t(1) << k) - 1; }
inline ptrdiff_t clampCount(ptrdiff_t k, ptrdiff_t hi) { return k < 0 ? 0 : k > hi ? hi : k; }

struct Lanes3 {
    __m512i c0, c1, c2;
};

// Permutation tables.  Three-channel pixels: 48 interleaved lanes m = 3p + c
// in three vectors.  Separating channel c takes two two-source permutations:
// first the lanes that lie in the first two vectors, then those of the third.
struct Perm {
    int32_t v[16];
};
constexpr Perm split3First(int c) {
    Perm r{};
    for (int p = 0; p < 16; ++p) r.v[p] = 3 * p + c < 32 ? 3 * p + c : 0;
    return r;
}
constexpr Perm split3Second(int c) {
    Perm r{};
    for (int p = 0; p < 16; ++p) r.v[p] = 3 * p + c < 32 ? p : 16 + 3 * p + c - 32;
    return r;
}
// Joining: output vector j lane l holds channel (16j + l) mod 3 of pixel
// (16j + l) / 3; channels 0 and 1 first, then channel 2.
constexpr Perm join3First(int j) {
    Perm r{};
    for (int l = 0; l < 16; ++l) {
        int m = 16 * j + l, p = m / 3, c = m % 3;
        r.v[l] = c == 0 ? p : c == 1 ? 16 + p : 0;
    }
    return r;
}
constexpr Perm join3Second(int j) {
    Perm r{};
    for (int l = 0; l < 16; ++l) {
        int m = 16 * j + l, p = m / 3, c = m % 3;
        r.v[l] = c == 2 ? 16 + p : l;
    }
    return r;
}
// Four-channel 32-bit pixels: 4 pixels per vector.
constexpr Perm split4First(int c) {
    Perm r{};
    for (int i = 0; i < 8; ++i) r.v[i] = 4 * i + c;
    return r;
}
constexpr Perm split4Second() {
    Perm r{};
    for (int i = 0; i < 16; ++i) r.v[i] = i < 8 ? i : 16 + i - 8;
    return r;
}
constexpr Perm join4First(int j) {
    Perm r{};
    for (int l = 0; l < 16; ++l) {
        int p = 4 * j + l / 4, c = l % 4;
        r.v[l] = c == 0 ? p : c == 1 ? 16 + p : 0;
    }
    return r;
}
constexpr Perm join4Second(int j) {
    Perm r{};
    for (int l = 0; l < 16; ++l) {
        int p = 4 * j + l / 4, c = l % 4;
        r.v[l] = c == 2 ? 16 + p : l;
    }
    return r;
}
// Four-channel 16-bit pixels seen as dword pairs (c0 | c1 << 16, c2 | c3 << 16).
constexpr Perm pairs(int odd) {
    Perm r{};
    for (int i = 0; i < 16; ++i) r.v[i] = 2 * i + odd;
    return r;
}
constexpr Perm unpairs(int half) {
    Perm r{};
    for (int l = 0; l < 16; ++l) r.v[l] = (l & 1 ? 16 : 0) + 8 * half + l / 2;
    return r;
}

inline __m512i perm(const Perm& p) { return _mm512_loadu_si512(p.v); }

inline Lanes3 split3(__m512i d0, __m512i d1, __m512i d2) {
    static constexpr Perm f0 = split3First(0), f1 = split3First(1), f2 = split3First(2);
    static constexpr Perm s0 = split3Second(0), s1 = split3Second(1), s2 = split3Second(2);
    return {_mm512_permutex2var_epi32(_mm512_permutex2var_epi32(d0, perm(f0), d1), perm(s0), d2),
            _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(d0, perm(f1), d1), perm(s1), d2),
            _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(d0, perm(f2), d1), perm(s2), d2)};
}
inline Lanes3 join3(const Lanes3& c) {
    static constexpr Perm f0 = join3First(0), f1 = join3First(1), f2 = join3First(2);
    static constexpr Perm s0 = join3Second(0), s1 = join3Second(1), s2 = join3Second(2);
    return {_mm512_permutex2var_epi32(_mm512_permutex2var_epi32(c.c0, perm(f0), c.c1), perm(s0), c.c2),
            _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(c.c0, perm(f1), c.c1), perm(s1), c.c2),
            _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(c.c0, perm(f2), c.c1), perm(s2), c.c2)};
}

// ---- loads of n pixels (1..16) of 16-bit and float samples in 32-bit lanes ---
// Masked loads read only the bytes of the n pixels.
inline Lanes3 loadC3(const uint16_t* p, ptrdiff_t n) {
    const __m512i v0 = _mm512_maskz_loadu_epi16(static_cast<uint32_t>(lowBits(clampCount(3 * n, 32))), p);
    const __m512i v1 = _mm512_maskz_loadu_epi16(static_cast<uint32_t>(lowBits(3 * n - 32)), p + 32);
    return split3(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(v0)),
                  _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(v0, 1)),
                  _mm512_cvtepu16_epi32(_mm512_castsi512_si256(v1)));
}
inline Lanes3 loadAC4(const uint16_t* p, ptrdiff_t n) {
    static constexpr Perm even = pairs(0), odd = pairs(1);
    const __m512i v0 = _mm512_maskz_loadu_epi16(static_cast<uint32_t>(lowBits(clampCount(4 * n, 32))), p);
    const __m512i v1 = _mm512_maskz_loadu_epi16(static_cast<uint32_t>(lowBits(4 * n - 32)), p + 32);
    const __m512i c01 = _mm512_permutex2var_epi32(v0, perm(even), v1);
    const __m512i c23 = _mm512_permutex2var_epi32(v0, perm(odd), v1);
    const __m512i word = _mm512_set1_epi32(0xffff);
    return {_mm512_and_si512(c01, word), _mm512_srli_epi32(c01, 16), _mm512_and_si512(c23, word)};
}
inline Lanes3 loadC3(const float* p, ptrdiff_t n) {
    const __m512i d0 = _mm512_maskz_loadu_epi32(static_cast<uint16_t>(lowBits(clampCount(3 * n, 16))), p);
    const __m512i d1 = _mm512_maskz_loadu_epi32(static_cast<uint16_t>(lowBits(clampCount(3 * n - 16, 16))), p + 16);
    const __m512i d2 = _mm512_maskz_loadu_epi32(static_cast<uint16_t>(lowBits(3 * n - 32)), p + 32);
    return split3(d0, d1, d2);
}
inline Lanes3 loadAC4(const float* p, ptrdiff_t n) {
    static constexpr Perm f0 = split4First(0), f1 = split4First(1), f2 = split4First(2), s = split4Second();
    __m512i q[4];
    for (int j = 0; j < 4; ++j)
        q[j] = _mm512_maskz_loadu_epi32(static_cast<uint16_t>(lowBits(clampCount(4 * n - 16 * j, 16))), p + 16 * j);
    auto channel = [&](const Perm& f) {
        return _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(q[0], perm(f), q[1]), perm(s),
                                         _mm512_permutex2var_epi32(q[2], perm(f), q[3]));
    };
    return {channel(f0), channel(f1), channel(f2)};
}

// ---- stores of n pixels (1..16) from 32-bit lanes ---------------------------
// Only samples 0, 1 and 2 of the n pixels are written (masked stores).
inline void storeC3(uint16_t* p, ptrdiff_t n, const Lanes3& c) {
    const Lanes3 o = join3(c);
    const __m512i z0 = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(o.c0)),
                                          _mm512_cvtepi32_epi16(o.c1), 1);
    _mm512_mask_storeu_epi16(p, static_cast<uint32_t>(lowBits(clampCount(3 * n, 32))), z0);
    if (3 * n > 32)
        _mm512_mask_storeu_epi16(p + 32, static_cast<uint32_t>(lowBits(3 * n - 32)),
                                 _mm512_castsi256_si512(_mm512_cvtepi32_epi16(o.c2)));
}
inline void storeAC4(uint16_t* p, ptrdiff_t n, const Lanes3& c) {
    static constexpr Perm lo = unpairs(0), hi = unpairs(1);
    const __m512i c01 = _mm512_or_si512(c.c0, _mm512_slli_epi32(c.c1, 16));
    const __m512i c23 = _mm512_and_si512(c.c2, _mm512_set1_epi32(0xffff));
    const uint32_t keep = 0x77777777u;  // samples 0..2 of each 4-sample pixel
    _mm512_mask_storeu_epi16(p, static_cast<uint32_t>(lowBits(clampCount(4 * n, 32))) & keep,
                             _mm512_permutex2var_epi32(c01, perm(lo), c23));
    if (4 * n > 32)
        _mm512_mask_storeu_epi16(p + 32, static_cast<uint32_t>(lowBits(4 * n - 32)) & keep,
                                 _mm512_permutex2var_epi32(c01, perm(hi), c23));
}
inline void storeC3(float* p, ptrdiff_t n, const Lanes3& c) {
    const Lanes3 o = join3(c);
    _mm512_mask_storeu_epi32(p, static_cast<uint16_t>(lowBits(clampCount(3 * n, 16))), o.c0);
    if (3 * n > 16) _mm512_mask_storeu_epi32(p + 16, static_cast<uint16_t>(lowBits(clampCount(3 * n - 16, 16))), o.c1);
    if (3 * n > 32) _mm512_mask_storeu_epi32(p + 32, static_cast<uint16_t>(lowBits(3 * n - 32)), o.c2);
}
inline void storeAC4(float* p, ptrdiff_t n, const Lanes3& c) {
    static constexpr Perm f[4] = {join4First(0), join4First(1), join4First(2), join4First(3)};
    static constexpr Perm s[4] = {join4Second(0), join4Second(1), join4Second(2), join4Second(3)};
    for (int j = 0; j < 4 && 4 * j < n; ++j) {
        const __m512i v =
            _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(c.c0, perm(f[j]), c.c1), perm(s[j]), c.c2);
        _mm512_mask_storeu_epi32(p + 16 * j,
                                 static_cast<uint16_t>(lowBits(clampCount(4 * n - 16 * j, 16)) & 0x7777u), v);
    }
}

// Loads and stores by the number of samples per pixel.
template <int NC, class T>
inline Lanes3 loadPixels(const T* p, ptrdiff_t n) {
    if constexpr (NC == 3) return loadC3(p, n);
    else return loadAC4(p, n);
}
template <int NC, class T>
inline void storePixels(T* p, ptrdiff_t n, const Lanes3& c) {
    if constexpr (NC == 3) storeC3(p, n, c);
    else storeAC4(p, n, c);
}

// ---- 64 pixels of 8-bit samples -------------------------------------------
// The 8-bit block forms are 16-bit lane arithmetic, so 64 pixels go through
// at once, as two halves of 32 pixels in 16-bit lanes, in an order of pixels
// that is the same for the three channels and that the store undoes.  Only
// in-lane byte shuffles and dword permutes are used:
//   three-channel: dword permutes give each 128-bit lane four whole pixels
//   (12 bytes) of one 16-pixel group; four-channel: each lane already holds
//   four pixels.  An in-lane shuffle gathers the lane's channel c bytes into
//   dword c; interleaving the dwords of groups 0 and 1 (2 and 3) puts channels
//   0 and 1 of their 8 pixels per lane into the two halves of a lane, and
//   channel 2 into the low half of another, ready to widen to words.
//   On the way back, the saturating packs of the two halves give one vector
//   of bytes per channel (dword k of a lane: group k), which a 4x4 dword
//   transpose and the inverse shuffles and permutes put back in place.
struct Bytes3 {
    __m512i c0, c1, c2;
};
// 16-bit lanes of 32 pixels, each sample held as v << 8.
struct Words3 {
    __m512i c0, c1, c2;
};
struct Halves {
    Words3 lo, hi;
};

struct ByteTable {
    int8_t v[64];
};
// The same 16-byte shuffle in every 128-bit lane (-1 writes zero).
constexpr ByteTable everyLane(const int (&t)[16]) {
    ByteTable r{};
    for (int i = 0; i < 64; ++i) r.v[i] = static_cast<int8_t>(t[i % 16]);
    return r;
}
inline __m512i table(const ByteTable& t) { return _mm512_loadu_si512(t.v); }

// Lane of four pixels -> dwords c0, c1, c2 (and c3 for four channels).
constexpr ByteTable gatherC3 = everyLane({0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1});
constexpr ByteTable gatherC4 = everyLane({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
// Dwords c0, c1, c2 -> a lane of four pixels (three-channel: 12 bytes).
constexpr ByteTable scatterC3 = everyLane({0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1});
constexpr ByteTable scatterC4 = gatherC4;

// Three-channel group k (bytes 48k .. 48k + 47 of 192, dwords 12k .. 12k + 11)
// from the source vectors lo = k / 2 and lo + 1: lane j gets dwords
// 12k + 3j .. 12k + 3j + 2.
constexpr Perm spreadC3(int k) {
    Perm r{};
    const int base = 16 * (k / 2);
    for (int l = 0; l < 16; ++l) r.v[l] = l % 4 < 3 ? 12 * k + 3 * (l / 4) + l % 4 - base : 0;
    return r;
}
// Output vector m (dwords 16m .. 16m + 15 of 48) from groups m and m + 1.
constexpr Perm packC3(int m) {
    Perm r{};
    for (int l = 0; l < 16; ++l) {
        const int q = 16 * m + l, k = q / 12, i = q % 12;
        r.v[l] = (k == m ? 0 : 16) + 4 * (i / 3) + i % 3;
    }
    return r;
}

// Words of the low or high half of each lane, the byte in the high byte.
inline __m512i wordsLo(__m512i v) { return _mm512_unpacklo_epi8(_mm512_setzero_si512(), v); }
inline __m512i wordsHi(__m512i v) { return _mm512_unpackhi_epi8(_mm512_setzero_si512(), v); }

// Groups a0 .. a3 (lane: dwords c0, c1, c2 of four pixels) to words.
inline Halves toWords(__m512i a0, __m512i a1, __m512i a2, __m512i a3) {
    const __m512i t0 = _mm512_unpacklo_epi32(a0, a1), t1 = _mm512_unpackhi_epi32(a0, a1);
    const __m512i t2 = _mm512_unpacklo_epi32(a2, a3), t3 = _mm512_unpackhi_epi32(a2, a3);
    return {{wordsLo(t0), wordsHi(t0), wordsLo(t1)}, {wordsLo(t2), wordsHi(t2), wordsLo(t3)}};
}
// One vector of bytes per channel back to groups: group k gets dwords c0, c1,
// c2 (and c2 again in dword 3).
inline void untransposeGroups(const Bytes3& c, __m512i (&a)[4]) {
    const __m512i u0 = _mm512_unpacklo_epi32(c.c0, c.c1), u1 = _mm512_unpackhi_epi32(c.c0, c.c1);
    const __m512i u2 = _mm512_unpacklo_epi32(c.c2, c.c2), u3 = _mm512_unpackhi_epi32(c.c2, c.c2);
    a[0] = _mm512_unpacklo_epi64(u0, u2);
    a[1] = _mm512_unpackhi_epi64(u0, u2);
    a[2] = _mm512_unpacklo_epi64(u1, u3);
    a[3] = _mm512_unpackhi_epi64(u1, u3);
}

inline Halves splitBytesC3(__m512i d0, __m512i d1, __m512i d2) {
    static constexpr Perm s0 = spreadC3(0), s1 = spreadC3(1), s2 = spreadC3(2), s3 = spreadC3(3);
    const __m512i g = table(gatherC3);
    return toWords(_mm512_shuffle_epi8(_mm512_permutex2var_epi32(d0, perm(s0), d1), g),
                   _mm512_shuffle_epi8(_mm512_permutex2var_epi32(d0, perm(s1), d1), g),
                   _mm512_shuffle_epi8(_mm512_permutex2var_epi32(d1, perm(s2), d2), g),
                   _mm512_shuffle_epi8(_mm512_permutex2var_epi32(d1, perm(s3), d2), g));
}
inline void joinBytesC3(const Bytes3& c, __m512i (&d)[3]) {
    static constexpr Perm p0 = packC3(0), p1 = packC3(1), p2 = packC3(2);
    const __m512i s = table(scatterC3);
    __m512i a[4];
    untransposeGroups(c, a);
    for (__m512i& v : a) v = _mm512_shuffle_epi8(v, s);
    d[0] = _mm512_permutex2var_epi32(a[0], perm(p0), a[1]);
    d[1] = _mm512_permutex2var_epi32(a[1], perm(p1), a[2]);
    d[2] = _mm512_permutex2var_epi32(a[2], perm(p2), a[3]);
}
inline Halves splitBytesC4(const __m512i (&d)[4]) {
    const __m512i g = table(gatherC4);
    return toWords(_mm512_shuffle_epi8(d[0], g), _mm512_shuffle_epi8(d[1], g), _mm512_shuffle_epi8(d[2], g),
                   _mm512_shuffle_epi8(d[3], g));
}

// Loads and stores of n pixels (1..64), n = 64 for a whole block.  Masked
// loads read only the bytes of the n pixels; the stores write only samples
// 0, 1 and 2 of the n pixels.
inline uint64_t byteMask(ptrdiff_t bytes, int vec) { return lowBits(bytes - 64 * vec); }

template <int NC>
inline Halves splitBytes(const __m512i (&d)[NC]) {
    if constexpr (NC == 3) return splitBytesC3(d[0], d[1], d[2]);
    else return splitBytesC4(d);
}
template <int NC>
inline Halves loadBytes(const uint8_t* p) {
    __m512i d[NC];
    for (int j = 0; j < NC; ++j) d[j] = _mm512_loadu_si512(p + 64 * j);
    return splitBytes<NC>(d);
}
template <int NC>
inline Halves loadBytes(const uint8_t* p, ptrdiff_t n) {
    __m512i d[NC];
    for (int j = 0; j < NC; ++j) d[j] = _mm512_maskz_loadu_epi8(byteMask(NC * n, j), p + 64 * j);
    return splitBytes<NC>(d);
}
template <int NC>
inline void storeBytes(uint8_t* p, ptrdiff_t n, const Bytes3& c) {
    if constexpr (NC == 3) {
        __m512i d[3];
        joinBytesC3(c, d);
        if (n == 64)
            for (int j = 0; j < 3; ++j) _mm512_storeu_si512(p + 64 * j, d[j]);
        else
            for (int j = 0; j < 3 && 64 * j < 3 * n; ++j) _mm512_mask_storeu_epi8(p + 64 * j, byteMask(3 * n, j), d[j]);
    } else {
        const __m512i s = table(scatterC4);
        __m512i a[4];
        untransposeGroups(c, a);
        const uint64_t keep = 0x7777777777777777ull;  // samples 0..2 of each 4-byte pixel
        for (int j = 0; j < 4 && 64 * j < 4 * n; ++j)
            _mm512_mask_storeu_epi8(p + 64 * j, byteMask(4 * n, j) & keep, _mm512_shuffle_epi8(a[j], s));
    }
}

// The two halves' results back to bytes, signed words saturated to 0..255.
inline Bytes3 bytesOf(const Words3& lo, const Words3& hi) {
    return {_mm512_packus_epi16(lo.c0, hi.c0), _mm512_packus_epi16(lo.c1, hi.c1), _mm512_packus_epi16(lo.c2, hi.c2)};
}
inline __m512i splat16(int32_t v) { return _mm512_set1_epi16(static_cast<int16_t>(v)); }

inline __m512 asFloat(__m512i v) { return _mm512_castsi512_ps(v); }
inline __m512i asInt(__m512 v) { return _mm512_castps_si512(v); }
inline __m512 toFloat(__m512i v) { return _mm512_cvtepi32_ps(v); }
inline __m512i clampLanes(__m512i v, int32_t lo, int32_t hi) {
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_set1_epi32(lo)), _mm512_set1_epi32(hi));
}
inline __m512 splat(float v) { return _mm512_set1_ps(v); }
inline __m512i splat(int32_t v) { return _mm512_set1_epi32(v); }
#endif  // VEK_AVX512

}  // namespace vek::ycc
