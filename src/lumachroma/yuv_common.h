// Pieces shared by the RGB <-> analog YUV kernels: the saturation of one
// sample and, in the vector build, the masks and channel (de)interleaving of
// pixel chunks.
//
// The pair kernels work on chunks of 64 pixels as 32 pixel pairs, the even and
// the odd pixels of a chunk each in their own registers of 16-bit lanes.  The
// 16-bit-lane kernels work on chunks of 32 pixels, one pixel per 16-bit lane,
// each channel in its own register.  The 32-bit-lane kernels work on chunks of
// 16 pixels.  A chunk of n pixels (n below the full chunk) is loaded and
// stored with byte masks, so no access ever leaves the row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd.h"
#include "vek_internal.h"

namespace vek::yuv {

// v clamped to 0..255 through the saturation table (v within -370..629).
inline uint8_t sat(int32_t v) { return vekClipTable8u[v]; }

#if VEK_AVX512

inline constexpr ptrdiff_t kChunk16 = 32;  // pixels per step in 16-bit lanes
inline constexpr ptrdiff_t kChunk32 = 16;  // pixels per step in 32-bit lanes

// Every byte but the fourth of each 4-byte pixel.
inline constexpr uint64_t kNoAlphaBytes = 0x7777777777777777ull;

// Mask of the first n bytes (n clamped to 0..64).
inline uint64_t firstBytes(ptrdiff_t n) {
    if (n <= 0) return 0;
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

inline __m512i splat16(int32_t v) { return _mm512_set1_epi16(static_cast<int16_t>(v)); }
inline __m512i clamp16(__m512i v) {
    return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_setzero_si512()), splat16(255));
}
inline __m512i clamp32(__m512i v) {
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

// Lane indices of the 16-bit permutes, built at compile time.
struct alignas(64) LaneIndex {
    int16_t v[32];
};
inline __m512i lanes(const LaneIndex& t) { return _mm512_loadu_si512(t.v); }

// Gathering channel c of an n-channel row: lane j takes element n*j + c (a
// widened byte, or a word of pixel pairs).
// The permutes read only the low 6 (two sources) or 5 (one source) bits.
constexpr LaneIndex gatherIndex(int channels, int c) {
    LaneIndex r{};
    for (int j = 0; j < 32; ++j) r.v[j] = static_cast<int16_t>((channels * j + c) & 63);
    return r;
}
// Lanes j of channel c whose byte 3*j + c lies in the third 32-byte part.
constexpr uint32_t c3ThirdPart(int c) {
    uint32_t m = 0;
    for (int j = 0; j < 32; ++j)
        if (3 * j + c >= 64) m |= 1u << j;
    return m;
}
// Scattering into output register k of an n-channel row: lane i is element
// m = 32*k + i, pixel m / n, channel m % n; odd channels come from the second
// source of the two-source permute.
constexpr LaneIndex scatterIndex(int channels, int k) {
    LaneIndex r{};
    for (int i = 0; i < 32; ++i) {
        const int m = 32 * k + i, j = m / channels, c = m % channels;
        r.v[i] = static_cast<int16_t>(j + ((c & 1) ? 32 : 0));
    }
    return r;
}
// Lanes of output register k of a 3-channel row that hold channel 2.
constexpr uint32_t c3Channel2(int k) {
    uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if ((32 * k + i) % 3 == 2) m |= 1u << i;
    return m;
}

inline constexpr LaneIndex kGatherC3[3] = {gatherIndex(3, 0), gatherIndex(3, 1), gatherIndex(3, 2)};
inline constexpr uint32_t kGatherC3Third[3] = {c3ThirdPart(0), c3ThirdPart(1), c3ThirdPart(2)};
inline constexpr LaneIndex kGatherC4[4] = {gatherIndex(4, 0), gatherIndex(4, 1), gatherIndex(4, 2),
                                           gatherIndex(4, 3)};
inline constexpr LaneIndex kScatterC3[3] = {scatterIndex(3, 0), scatterIndex(3, 1), scatterIndex(3, 2)};
inline constexpr uint32_t kScatterC3Ch2[3] = {c3Channel2(0), c3Channel2(1), c3Channel2(2)};
inline constexpr LaneIndex kScatterC4[4] = {scatterIndex(4, 0), scatterIndex(4, 1), scatterIndex(4, 2),
                                            scatterIndex(4, 3)};
inline constexpr uint32_t kSecondPixelHalf = 0xFFFF0000u;  // pixels 16..31 of a 4-channel chunk
inline constexpr uint32_t kUpperChannels = 0xCCCCCCCCu;    // channels 2 and 3 of 4-byte pixels

inline __m512i widenLow(__m512i bytes) { return _mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)); }
inline __m512i widenHigh(__m512i bytes) { return _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1)); }
inline __m512i narrowOne(__m512i lo) {
    return _mm512_inserti64x4(_mm512_setzero_si512(), _mm512_cvtepi16_epi8(lo), 0);
}

// The low bytes of the first n (1..32) lanes to a plane row.
inline void storePlane16(uint8_t* p, ptrdiff_t n, __m512i v) {
    _mm512_mask_storeu_epi8(p, firstBytes(n), narrowOne(v));
}

// n (1..32) pixels of a 4-channel row, channel c of pixel j in lane j of ch[c].
inline void loadC4(const uint8_t* p, ptrdiff_t n, __m512i ch[4]) {
    const ptrdiff_t bytes = 4 * n;
    const __m512i a = _mm512_maskz_loadu_epi8(firstBytes(bytes), p);
    const __m512i b = bytes > 64 ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64), p + 64) : _mm512_setzero_si512();
    const __m512i h0 = widenLow(a), h1 = widenHigh(a), h2 = widenLow(b), h3 = widenHigh(b);
    for (int c = 0; c < 4; ++c) {
        const __m512i idx = lanes(kGatherC4[c]);
        ch[c] = _mm512_mask_blend_epi16(kSecondPixelHalf, _mm512_permutex2var_epi16(h0, idx, h1),
                                        _mm512_permutex2var_epi16(h2, idx, h3));
    }
}
// ---- 64 pixels as pixel pairs in 16-bit words ---------------------------------
// The pair kernels read the bytes of 64 pixels as 16-bit words without
// widening them: a 3-channel row's pair j (pixels 2j, 2j+1) is words 3j,
// 3j+1, 3j+2, so regrouping the words by their place in the pair gives the
// even pixels' samples in one byte of a lane and the odd pixels' in the other.
// A plane row's word j holds pixel 2j in its low byte and 2j+1 in its high one.
inline constexpr ptrdiff_t kChunkPairs = 64;  // pixels per step as pixel pairs
// The chunk step of a row kernel is inlined into its loop, so the loop keeps its
// constants in registers.
#define VEK_YUV_CHUNK __attribute__((always_inline))

// `bytes` (1..64*count) bytes of a row into count registers; Full: all of them,
// unmasked.  No pointer is formed past the bytes read.
template <bool Full, int count>
inline void loadBytes(const uint8_t* p, ptrdiff_t bytes, __m512i v[count]) {
    for (int k = 0; k < count; ++k) {
        if (Full)
            v[k] = _mm512_loadu_si512(p + 64 * k);
        else
            v[k] = bytes > 64 * k ? _mm512_maskz_loadu_epi8(firstBytes(bytes - 64 * k), p + 64 * k)
                                  : _mm512_setzero_si512();
    }
}
template <bool Full, int count>
inline void storeBytes(uint8_t* p, ptrdiff_t bytes, const __m512i v[count]) {
    for (int k = 0; k < count; ++k) {
        if (Full)
            _mm512_storeu_si512(p + 64 * k, v[k]);
        else if (bytes > 64 * k)
            _mm512_mask_storeu_epi8(p + 64 * k, firstBytes(bytes - 64 * k), v[k]);
    }
}

// The 96 words of a 3-channel chunk regrouped: lane j of w[t] is word 3j + t.
inline void gatherWordsC3(const __m512i v[3], __m512i w[3]) {
    for (int t = 0; t < 3; ++t) {
        const __m512i idx = lanes(kGatherC3[t]);
        w[t] = _mm512_mask_permutexvar_epi16(_mm512_permutex2var_epi16(v[0], idx, v[1]), kGatherC3Third[t], idx, v[2]);
    }
}
// The inverse: word 3j + t of the chunk is lane j of w[t].
inline void scatterWordsC3(const __m512i w[3], __m512i v[3]) {
    for (int k = 0; k < 3; ++k) {
        const __m512i idx = lanes(kScatterC3[k]);
        v[k] = _mm512_mask_permutexvar_epi16(_mm512_permutex2var_epi16(w[0], idx, w[1]), kScatterC3Ch2[k], idx, w[2]);
    }
}
// Word 4j + t of a 4-channel chunk of 64 pixels is lane j of w[t] (t = 0, 1:
// pixel 2j; t = 2, 3: pixel 2j + 1).
inline void scatterWordsC4(const __m512i w[4], __m512i v[4]) {
    for (int k = 0; k < 4; ++k) {
        const __m512i idx = lanes(kScatterC4[k]);
        v[k] = _mm512_mask_blend_epi16(kUpperChannels, _mm512_permutex2var_epi16(w[0], idx, w[1]),
                                       _mm512_permutex2var_epi16(w[2], idx, w[3]));
    }
}

// Samples of the low and high bytes of words: times 256, as 0..255, and as the
// chroma difference (sample - 128) * 256.
inline __m512i low8(__m512i w) { return _mm512_slli_epi16(w, 8); }
inline __m512i high8(__m512i w) { return _mm512_and_si512(w, splat16(0xFF00)); }
inline __m512i lowByte(__m512i w) { return _mm512_and_si512(w, splat16(0x00FF)); }
inline __m512i highByte(__m512i w) { return _mm512_srli_epi16(w, 8); }
inline __m512i lowChroma8(__m512i w) { return _mm512_slli_epi16(_mm512_xor_si512(w, splat16(0x0080)), 8); }
inline __m512i highChroma8(__m512i w) { return _mm512_xor_si512(high8(w), splat16(0x8000)); }
// Two lanes of 0..255 joined into one word, lo in the low byte.
inline __m512i joinBytes(__m512i lo, __m512i hi) { return _mm512_or_si512(lo, _mm512_slli_epi16(hi, 8)); }

// n (1..16) 4-byte pixels, one per 32-bit lane, and their channel c.
inline __m512i loadPixels32(const uint8_t* p, ptrdiff_t n) { return _mm512_maskz_loadu_epi8(firstBytes(4 * n), p); }
inline __m512i channel32(__m512i px, int c) {
    return _mm512_and_si512(_mm512_srli_epi32(px, 8 * c), _mm512_set1_epi32(0xFF));
}
// Three channels (0..255 in 32-bit lanes) into the first three bytes of n
// 4-byte pixels; the fourth byte is not written.
inline void storeAC4x32(uint8_t* p, ptrdiff_t n, __m512i c0, __m512i c1, __m512i c2) {
    const __m512i px = _mm512_or_si512(c0, _mm512_or_si512(_mm512_slli_epi32(c1, 8), _mm512_slli_epi32(c2, 16)));
    _mm512_mask_storeu_epi8(p, firstBytes(4 * n) & kNoAlphaBytes, px);
}
// n (1..16) bytes of a plane row, one per 32-bit lane, and back.
inline __m512i loadPlane32(const uint8_t* p, ptrdiff_t n) {
    return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_maskz_loadu_epi8(firstBytes(n), p)));
}
inline void storePlane32(uint8_t* p, ptrdiff_t n, __m512i v) {
    _mm512_mask_storeu_epi8(p, firstBytes(n), _mm512_inserti32x4(_mm512_setzero_si512(), _mm512_cvtepi32_epi8(v), 0));
}

#endif  // VEK_AVX512

}  // namespace vek::yuv
