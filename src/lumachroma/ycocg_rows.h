// Row machinery of the YCoCg and YCoCg-R conversions: moving interleaved
// B, G, R pixels and Y, Co, Cg plane samples in and out of 32-bit (and, for
// forms that fit them, 16-bit) lanes, and
// the two row kernels (pixels to planes, planes to pixels) that apply a
// per-pixel form to a row.  Every form of this family gives a pixel the same
// result whatever its column, so the vector blocks of 16 or 64 pixels (the
// last one masked) and the scalar loop are interchangeable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "simd.h"
#include "vek_internal.h"

namespace vek::ycocg {

// Three values of one pixel: (B, G, R) in pixel order, or (Y, Co, Cg).
struct Trio {
    int32_t v0, v1, v2;
};

// --- scalar moves ------------------------------------------------------------
template <class T, int C>
inline Trio loadPixel(const T* px) {
    return {loadSample(px), loadSample(px + 1), loadSample(px + 2)};
}
template <class T, int C>
inline void storePixel(T* px, Trio v, T alpha) {
    storeSample(px, static_cast<T>(v.v0));
    storeSample(px + 1, static_cast<T>(v.v1));
    storeSample(px + 2, static_cast<T>(v.v2));
    if constexpr (C == 4) storeSample(px + 3, alpha);
}

#if VEK_AVX512
// --- vector moves, 16 pixels a block; n (1..16) pixels are touched ---------
struct Trio512 {
    __m512i v0, v1, v2;
};

inline uint16_t laneMask(ptrdiff_t n) {
    return n >= 16 ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>((1u << n) - 1);
}
inline uint32_t wordMask(ptrdiff_t n) {
    return n >= 32 ? static_cast<uint32_t>(0xFFFFFFFFu) : static_cast<uint32_t>((1u << n) - 1);
}
inline uint64_t byteMask(ptrdiff_t n) {
    return n >= 64 ? ~static_cast<uint64_t>(0) : static_cast<uint64_t>((uint64_t{1} << n) - 1);
}

// Index and shift tables of the deinterleaving and interleaving permutes.
// Byte 3i+c of a C3 8u block lies in dword (3i+c)/4 at bit 8*((3i+c)%4).
struct C3BytePick {
    alignas(64) int32_t dword[3][16];
    alignas(64) int32_t shift[3][16];
    constexpr C3BytePick() : dword{}, shift{} {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 16; ++i) {
                dword[c][i] = (3 * i + c) / 4;
                shift[c][i] = 8 * ((3 * i + c) % 4);
            }
    }
};
inline constexpr C3BytePick kC3BytePick{};

// Word C*i+c of a block of 16-bit pixels (two registers of 32 words).
template <int C>
struct WordPick {
    alignas(64) int16_t idx[3][32];
    constexpr WordPick() : idx{} {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 32; ++i) idx[c][i] = static_cast<int16_t>(i < 16 ? C * i + c : 0);
    }
};
template <int C>
inline constexpr WordPick<C> kWordPick{};

// Output word k of an interleaved block, taken from the words
// [ch0 0..15 | ch1 0..15] (indices 0..31) and [ch2 0..15 | ch3 0..15]
// (indices 32..63): channel k%C of pixel k/C.
template <int C>
struct WordPlace {
    alignas(64) int16_t idx[2][32];
    constexpr WordPlace() : idx{} {
        for (int h = 0; h < 2; ++h)
            for (int j = 0; j < 32; ++j) {
                const int k = 32 * h + j, px = k / C, ch = k % C;
                idx[h][j] = static_cast<int16_t>(px < 16 ? ch * 16 + px : 0);
            }
    }
};
template <int C>
inline constexpr WordPlace<C> kWordPlace{};

inline __m512i loadTable(const void* p) { return _mm512_loadu_si512(p); }

template <class T, int C>
inline Trio512 loadPixels(const T* px, ptrdiff_t n) {
    if constexpr (sizeof(T) == 1 && C == 3) {
        const __m512i v = _mm512_maskz_loadu_epi8(byteMask(3 * n), px);
        const __m512i lo = _mm512_set1_epi32(0xFF);
        __m512i ch[3];
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm512_and_si512(
                _mm512_srlv_epi32(_mm512_permutexvar_epi32(loadTable(kC3BytePick.dword[c]), v),
                                  loadTable(kC3BytePick.shift[c])),
                lo);
        return {ch[0], ch[1], ch[2]};
    } else if constexpr (sizeof(T) == 1 && C == 4) {
        const __m512i v = _mm512_maskz_loadu_epi32(laneMask(n), px);
        const __m512i lo = _mm512_set1_epi32(0xFF);
        return {_mm512_and_si512(v, lo), _mm512_and_si512(_mm512_srli_epi32(v, 8), lo),
                _mm512_and_si512(_mm512_srli_epi32(v, 16), lo)};
    } else {
        static_assert(sizeof(T) == 2, "16-bit pixels");
        const ptrdiff_t words = C * n;
        const __m512i a = _mm512_maskz_loadu_epi16(wordMask(words), px);
        const __m512i b =
            words > 32 ? _mm512_maskz_loadu_epi16(wordMask(words - 32), px + 32) : _mm512_setzero_si512();
        __m512i ch[3];
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm512_cvtepi16_epi32(_mm512_castsi512_si256(
                _mm512_permutex2var_epi16(a, loadTable(kWordPick<C>.idx[c]), b)));
        return {ch[0], ch[1], ch[2]};
    }
}

// Stores n pixels whose lane values already lie in the range of T.
template <class T, int C>
inline void storePixels(T* px, ptrdiff_t n, Trio512 v, T alpha) {
    if constexpr (sizeof(T) == 1 && C == 4) {
        __m512i d = _mm512_or_si512(v.v0, _mm512_slli_epi32(v.v1, 8));
        d = _mm512_or_si512(d, _mm512_slli_epi32(v.v2, 16));
        d = _mm512_or_si512(d, _mm512_set1_epi32(static_cast<int32_t>(uint32_t{alpha} << 24)));
        _mm512_mask_storeu_epi32(px, laneMask(n), d);
    } else {
        const __m512i w01 = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtsepi32_epi16(v.v0)),
                                               _mm512_cvtsepi32_epi16(v.v1), 1);
        const __m256i w3 = _mm256_set1_epi16(static_cast<int16_t>(alpha));
        const __m512i w23 = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtsepi32_epi16(v.v2)), w3, 1);
        const __m512i out0 = _mm512_permutex2var_epi16(w01, loadTable(kWordPlace<C>.idx[0]), w23);
        const __m512i out1 = _mm512_permutex2var_epi16(w01, loadTable(kWordPlace<C>.idx[1]), w23);
        const ptrdiff_t words = C * n;
        if constexpr (sizeof(T) == 1) {
            const __m512i bytes = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(out0)),
                                                     _mm512_cvtepi16_epi8(out1), 1);
            _mm512_mask_storeu_epi8(px, byteMask(words), bytes);
        } else {
            _mm512_mask_storeu_epi16(px, wordMask(words), out0);
            if (words > 32) _mm512_mask_storeu_epi16(px + 32, wordMask(words - 32), out1);
        }
    }
}

template <class T>
inline __m512i loadPlane(const T* p, ptrdiff_t n) {
    if constexpr (sizeof(T) == 1) {
        return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_maskz_loadu_epi8(laneMask(n), p)));
    } else if constexpr (sizeof(T) == 2) {
        return _mm512_cvtepi16_epi32(_mm512_castsi512_si256(_mm512_maskz_loadu_epi16(laneMask(n), p)));
    } else {
        return _mm512_maskz_loadu_epi32(laneMask(n), p);
    }
}

// Stores n samples whose lane values already lie in the range of T.  A full
// block of a 32-bit plane may go out with a streaming store.
template <class T, bool Stream = false>
inline void storePlane(T* p, ptrdiff_t n, __m512i v) {
    if constexpr (sizeof(T) == 1) {
        _mm512_mask_storeu_epi8(p, laneMask(n),
                                _mm512_castsi256_si512(_mm512_cvtepi16_epi8(
                                    _mm512_castsi256_si512(_mm512_cvtsepi32_epi16(v)))));
    } else if constexpr (sizeof(T) == 2) {
        _mm512_mask_storeu_epi16(p, laneMask(n), _mm512_castsi256_si512(_mm512_cvtsepi32_epi16(v)));
    } else {
        if (Stream && n == 16)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
        else
            _mm512_mask_storeu_epi32(p, laneMask(n), v);
    }
}

inline bool aligned64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 63) == 0; }

// --- 16-bit lanes, 64 pixels a block ------------------------------------------
// Forms whose every step fits 16 bits (or saturates to 16 bits by definition)
// run on 32 pixels a register and 64 pixels a block; bytes go out through an
// unsigned saturating pack, which is the clamp to 0..255.
struct Words512 {
    __m512i v0, v1, v2;
};

// Pixels (or samples) of a block of n that lie at k and beyond.
inline ptrdiff_t beyond(ptrdiff_t n, ptrdiff_t k) { return n > k ? n - k : 0; }

// Pixels 0..31 and 32..63 of a plane row; n (1..64) samples are read.
inline void loadWords(const int16_t* p, ptrdiff_t n, __m512i& lo, __m512i& hi) {
    if (n >= 64) {
        lo = _mm512_loadu_si512(p);
        hi = _mm512_loadu_si512(p + 32);
    } else {
        lo = _mm512_maskz_loadu_epi16(wordMask(n), p);
        hi = n > 32 ? _mm512_maskz_loadu_epi16(wordMask(n - 32), p + 32) : _mm512_setzero_si512();
    }
}
// The same of an 8u plane row, widened to 16 bits.
inline void loadWords(const uint8_t* p, ptrdiff_t n, __m512i& lo, __m512i& hi) {
    const __m512i v = n >= 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(byteMask(n), p);
    lo = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v));
    hi = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1));
}

// Tables of the byte interleaves.  Within a 128-bit lane of 16 pixels, output
// byte k of the 48 that the lane's B, G, R make is channel k%3 of pixel k/3:
// pick[m][c] puts channel c's bytes into output bytes 16m..16m+15 (others 0).
struct C3BytePlace {
    alignas(64) int8_t pick[3][3][64];
    constexpr C3BytePlace() : pick{} {
        for (int m = 0; m < 3; ++m)
            for (int c = 0; c < 3; ++c)
                for (int j = 0; j < 64; ++j) {
                    const int k = 16 * m + j % 16;
                    pick[m][c][j] = static_cast<int8_t>(k % 3 == c ? k / 3 : -128);
                }
    }
};
inline constexpr C3BytePlace kC3BytePlace{};

// The qword order of an unsigned saturating pack of pixels 0..31 and 32..63:
// lane i holds pixels 8i..8i+7, then 32+8i..32+8i+7.
alignas(64) inline constexpr int64_t kPackOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
// 128-bit lanes (as qword pairs) of the three C3 output registers, taken from
// the per-lane results O0, O1, O2 (lane L of Om is output bytes 48L+16m..).
alignas(64) inline constexpr int64_t kC3Lanes[3][2][8] = {
    {{0, 1, 8, 9, 0, 0, 2, 3}, {0, 0, 0, 0, 0, 1, 0, 0}},  // O0.0 O1.0 | O2.0 | O0.1
    {{2, 3, 10, 11, 0, 0, 4, 5}, {0, 0, 0, 0, 4, 5, 0, 0}},  // O1.1 O2.1 | O0.2 | O1.2
    {{4, 5, 14, 15, 0, 0, 6, 7}, {0, 0, 0, 0, 6, 7, 0, 0}},  // O2.2 O0.3 | O1.3 | O2.3
};
// Pixel groups of four (as qword pairs) of the four C4 output registers.
alignas(64) inline constexpr int64_t kC4Lanes[2][8] = {{0, 1, 8, 9, 2, 3, 10, 11},
                                                       {4, 5, 12, 13, 6, 7, 14, 15}};

inline __m512i packBytes(__m512i lo, __m512i hi) { return _mm512_packus_epi16(lo, hi); }

// Stores n (1..64) BGR pixels from the packed words of channels 0, 1, 2
// (each the result of packBytes).
inline void storeBytesC3(uint8_t* px, ptrdiff_t n, __m512i p0, __m512i p1, __m512i p2) {
    const __m512i order = loadTable(kPackOrder);
    const __m512i ch[3] = {_mm512_permutexvar_epi64(order, p0), _mm512_permutexvar_epi64(order, p1),
                           _mm512_permutexvar_epi64(order, p2)};
    __m512i o[3];
    for (int m = 0; m < 3; ++m)
        o[m] = _mm512_ternarylogic_epi32(_mm512_shuffle_epi8(ch[0], loadTable(kC3BytePlace.pick[m][0])),
                                         _mm512_shuffle_epi8(ch[1], loadTable(kC3BytePlace.pick[m][1])),
                                         _mm512_shuffle_epi8(ch[2], loadTable(kC3BytePlace.pick[m][2])), 0xFE);
    __m512i out[3];
    for (int k = 0; k < 3; ++k) {
        const __m512i t = _mm512_permutex2var_epi64(o[k], loadTable(kC3Lanes[k][0]), o[(k + 1) % 3]);
        out[k] = _mm512_mask_permutexvar_epi64(t, 0x30, loadTable(kC3Lanes[k][1]), o[(k + 2) % 3]);
    }
    if (n >= 64) {
        for (int k = 0; k < 3; ++k) _mm512_storeu_si512(px + 64 * k, out[k]);
    } else {
        for (int k = 0; k < 3; ++k)
            if (const ptrdiff_t b = beyond(3 * n, 64 * k)) _mm512_mask_storeu_epi8(px + 64 * k, byteMask(b), out[k]);
    }
}

// Stores n (1..64) four-byte pixels: channels 0, 1, 2 from packed words as
// above, the fourth alpha.
inline void storeBytesC4(uint8_t* px, ptrdiff_t n, __m512i p0, __m512i p1, __m512i p2, uint8_t alpha) {
    const __m512i a = _mm512_set1_epi8(static_cast<char>(alpha));
    const __m512i c01lo = _mm512_unpacklo_epi8(p0, p1), c01hi = _mm512_unpackhi_epi8(p0, p1);
    const __m512i c23lo = _mm512_unpacklo_epi8(p2, a), c23hi = _mm512_unpackhi_epi8(p2, a);
    // Lane i of d0, d1: pixels 8i..8i+3, 8i+4..8i+7; of d2, d3: the same plus 32.
    const __m512i d0 = _mm512_unpacklo_epi16(c01lo, c23lo), d1 = _mm512_unpackhi_epi16(c01lo, c23lo);
    const __m512i d2 = _mm512_unpacklo_epi16(c01hi, c23hi), d3 = _mm512_unpackhi_epi16(c01hi, c23hi);
    const __m512i i0 = loadTable(kC4Lanes[0]), i1 = loadTable(kC4Lanes[1]);
    const __m512i out[4] = {_mm512_permutex2var_epi64(d0, i0, d1), _mm512_permutex2var_epi64(d0, i1, d1),
                            _mm512_permutex2var_epi64(d2, i0, d3), _mm512_permutex2var_epi64(d2, i1, d3)};
    if (n >= 64) {
        for (int k = 0; k < 4; ++k) _mm512_storeu_si512(px + 64 * k, out[k]);
    } else {
        for (int k = 0; k < 4; ++k)
            if (const ptrdiff_t b = beyond(n, 16 * k)) _mm512_mask_storeu_epi32(px + 64 * k, laneMask(b), out[k]);
    }
}

// 8u or 16s planes to 8u pixels, 64 a block (the last one masked), through a
// form's 16-bit call `words`.
template <int C, class P, class Form>
inline void planeWordsToBytes(const P* s0, const P* s1, const P* s2, uint8_t* dst, ptrdiff_t w,
                              uint8_t alpha, Form form) {
    for (ptrdiff_t x = 0; x < w; x += 64) {
        const ptrdiff_t n = std::min<ptrdiff_t>(64, w - x);
        Words512 lo, hi;
        loadWords(s0 + x, n, lo.v0, hi.v0);
        loadWords(s1 + x, n, lo.v1, hi.v1);
        loadWords(s2 + x, n, lo.v2, hi.v2);
        const Words512 a = form.words(lo), b = form.words(hi);
        const __m512i p0 = packBytes(a.v0, b.v0), p1 = packBytes(a.v1, b.v1), p2 = packBytes(a.v2, b.v2);
        if constexpr (C == 3)
            storeBytesC3(dst + 3 * x, n, p0, p1, p2);
        else
            storeBytesC4(dst + 4 * x, n, p0, p1, p2, alpha);
    }
}
#endif

// --- row kernels ---------------------------------------------------------------
// A form is an object with a call for one pixel (Trio) and, in the vector
// build, one for 16 pixels (Trio512) that gives the same values lane by lane,
// or one for 32 pixels in 16-bit lanes (`words`, Words512).
//
// Interleaved pixels (C samples each, channels 0..2 used) to three planes.
// With Stream, a row whose three plane rows start on 64-byte boundaries writes
// its full blocks with streaming stores; the caller fences before returning.
template <class S, int C, class P, bool Stream = false, class Form>
inline void pixelsToPlanes(const S* src, P* d0, P* d1, P* d2, ptrdiff_t w, Form form) {
    ptrdiff_t x = 0;
#if VEK_AVX512
    const bool stream = Stream && aligned64(d0) && aligned64(d1) && aligned64(d2);
    for (; x < w; x += 16) {
        const ptrdiff_t n = std::min<ptrdiff_t>(16, w - x);
        const Trio512 r = form(loadPixels<S, C>(src + C * x, n));
        if (stream) {
            storePlane<P, true>(d0 + x, n, r.v0);
            storePlane<P, true>(d1 + x, n, r.v1);
            storePlane<P, true>(d2 + x, n, r.v2);
        } else {
            storePlane<P>(d0 + x, n, r.v0);
            storePlane<P>(d1 + x, n, r.v1);
            storePlane<P>(d2 + x, n, r.v2);
        }
    }
#endif
    for (; x < w; ++x) {
        const Trio r = form(loadPixel<S, C>(src + C * x));
        storeSample(d0 + x, static_cast<P>(r.v0));
        storeSample(d1 + x, static_cast<P>(r.v1));
        storeSample(d2 + x, static_cast<P>(r.v2));
    }
}

// Three planes to interleaved pixels (C samples each; a fourth gets alpha).
// A form with a 16-bit call `words` from 8u or 16s planes to 8u pixels takes
// the 64-pixel route.
template <class P, class D, int C, class Form>
inline void planesToPixels(const P* s0, const P* s1, const P* s2, D* dst, ptrdiff_t w, D alpha, Form form) {
    ptrdiff_t x = 0;
#if VEK_AVX512
    if constexpr (sizeof(P) <= 2 && sizeof(D) == 1 && requires(Words512 v) { form.words(v); }) {
        planeWordsToBytes<C>(s0, s1, s2, dst, w, alpha, form);
        x = w;
    } else {
        for (; x < w; x += 16) {
            const ptrdiff_t n = std::min<ptrdiff_t>(16, w - x);
            const Trio512 in{loadPlane(s0 + x, n), loadPlane(s1 + x, n), loadPlane(s2 + x, n)};
            storePixels<D, C>(dst + C * x, n, form(in), alpha);
        }
    }
#endif
    for (; x < w; ++x) storePixel<D, C>(dst + C * x, form(Trio{loadSample(s0 + x), loadSample(s1 + x), loadSample(s2 + x)}), alpha);
}

// The row loops of the exported functions: every row of the region, at
// 64-bit offsets from the signed steps.
template <class S, int C, class P, bool Stream = false, class Form>
inline void convertToPlanes(const S* pSrc, int srcStep, P* const pDst[3], int dstStep, vekiRoiSize roi,
                            Form form) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const auto d = planeRows<3>(pDst, dstStep, y);
        pixelsToPlanes<S, C, P, Stream>(rowPtr(pSrc, srcStep, y), d[0], d[1], d[2], roi.width, form);
    });
}
template <class P, class D, int C, class Form>
inline void convertToPixels(const P* const pSrc[3], int srcStep, D* pDst, int dstStep, vekiRoiSize roi, D alpha,
                            Form form) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        const auto s = planeRows<3>(pSrc, srcStep, y);
        planesToPixels<P, D, C>(s[0], s[1], s[2], rowPtr(pDst, dstStep, y), roi.width, alpha, form);
    });
}

// Ends a call that may have written streaming stores.
inline void fenceStreams() {
#if VEK_AVX512
    _mm_sfence();
#endif
}

}  // namespace vek::ycocg
