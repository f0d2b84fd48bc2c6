// Row kernels whose first k * floor(w / k) pixels take a block form written
// once for any lanes (vec_perceptual.h): in the vector builds the vector
// path converts them, in the scalar build the same form runs pixel by pixel;
// the rest of the row takes the per-pixel tail form.
//
// A block form is an object with
//   template <class L> std::array<typename L::I, 3> operator()(I a, I b, I c) const
// taking the three samples of a pixel as integers (16s samples plus 32768)
// and returning the three result codes, each already in the range its store
// needs; the store keeps the low 8 or 16 bits (16s: minus 32768).  A form
// may also give the whole vector step on the row's samples,
// bytes(const V in[], V out[3]) with V the 8- or 16-bit vector (16s samples
// as loaded, without the offset), which the vector path then takes instead.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "frame.h"
#include "vec_perceptual.h"

namespace vek::perceptual {

// 16s samples enter as the value plus 32768 and leave as the code minus
// 32768: both are a flip of the top bit of the 16-bit pattern.
template <class T>
inline int32_t codeIn(T v) {
    if constexpr (std::is_signed_v<T>) return int32_t(uint16_t(v) ^ 0x8000u);
    return int32_t(v);
}
template <class T>
inline T codeOut(int32_t c) {
    if constexpr (std::is_signed_v<T>) return T(uint16_t(uint32_t(c) ^ 0x8000u));
    return T(c);
}

template <int Nch, class T, class Form>
inline void blocksByScalar(In<T> src, Out<T> dst, ptrdiff_t from, ptrdiff_t end, const Form& form) {
    for (ptrdiff_t x = from; x < end; ++x) {
        const In<T> s = src + x * Nch;
        const std::array<int32_t, 3> o =
            form.template operator()<Scalar>(codeIn(ld(s)), codeIn(ld(s + 1)), codeIn(ld(s + 2)));
        const Out<T> d = dst + x * Nch;
        st(d, codeOut<T>(o[0]));
        st(d + 1, codeOut<T>(o[1]));
        st(d + 2, codeOut<T>(o[2]));
    }
}

#if VEK_VEC
// A form that says twoChains takes two vectors of pixels at a time, so that
// their dependency chains overlap: worth it where one vector is a long chain
// (three table lookups, each followed by a series) and the two still fit the
// registers; the float forms with three eight-term series (on 16 registers)
// and the LUV form with one lookup run slower that way.
template <class Form>
concept TwoChains = requires { requires Form::twoChains; };

// The form on each of the n vectors of int32 lanes, in[k][q] the sample k of
// vector q.
template <int N, class Form>
inline void blockParts(const Form& form, const v::I32 (&in)[3][N], v::I32 (&res)[3][N]) {
    if constexpr (TwoChains<Form> && N % 2 == 0) {
        for (int q = 0; q < N; q += 2) {
            const auto o = form.template operator()<Twice<Vector>>(Two<v::I32>{in[0][q], in[0][q + 1]},
                                                                   Two<v::I32>{in[1][q], in[1][q + 1]},
                                                                   Two<v::I32>{in[2][q], in[2][q + 1]});
            for (int k = 0; k < 3; ++k) {
                res[k][q] = o[size_t(k)].a;
                res[k][q + 1] = o[size_t(k)].b;
            }
        }
    } else {
        for (int q = 0; q < N; ++q) {
            const std::array<v::I32, 3> o = form.template operator()<Vector>(in[0][q], in[1][q], in[2][q]);
            for (int k = 0; k < 3; ++k) res[k][q] = o[size_t(k)];
        }
    }
}

// The vector path of the block part [0, end): whole vectors of pixels and
// one partial vector, reading and writing exactly the pixels of the part;
// in AC4 rows the fourth sample is never written.
template <int Nch, class T, class Form>
inline void blocksByVector(In<T> src, Out<T> dst, ptrdiff_t end, const Form& form) {
    using V = std::conditional_t<sizeof(T) == 1, v::U8, v::U16>;
    using W = std::conditional_t<sizeof(T) == 1, v::U16, v::U32>;
    constexpr int kParts = sizeof(T) == 1 ? 4 : 2;  // I32 vectors per V
    const V flip = v::set1<V>(typename V::Lane(std::is_signed_v<T> ? 0x8000 : 0));
#if VEK_VEC_AVX2
    [[maybe_unused]] v::LateThreeOfFour<V> late;  // AC4 rows: whole vectors are written late
#endif
    // Inlined into both calls, so that whole vectors take constant counts.
    auto pass = [&](ptrdiff_t x0, ptrdiff_t n) __attribute__((always_inline)) {
        V c[Nch];
        v::loadInterleavedN<Nch>(src + x0 * Nch, n, c);
#if VEK_VEC_AVX2
        if constexpr (Nch == 4) late.flush();
#endif
        V out[Nch];
        if constexpr (requires { form.bytes(c, out); }) {
            form.bytes(c, out);
        } else {
        v::I32 in[3][kParts];
        for (int k = 0; k < 3; ++k) {
            const V s = c[k] ^ flip;
            if constexpr (sizeof(T) == 1) {
                const W lo = v::widenLo(s), hi = v::widenHi(s);
                in[k][0] = v::reinterpret<v::I32>(v::widenLo(lo));
                in[k][1] = v::reinterpret<v::I32>(v::widenHi(lo));
                in[k][2] = v::reinterpret<v::I32>(v::widenLo(hi));
                in[k][3] = v::reinterpret<v::I32>(v::widenHi(hi));
            } else {
                in[k][0] = v::reinterpret<v::I32>(v::widenLo(s));
                in[k][1] = v::reinterpret<v::I32>(v::widenHi(s));
            }
        }
        v::I32 res[3][kParts];
        blockParts<kParts>(form, in, res);
        for (int k = 0; k < 3; ++k) {
            if constexpr (sizeof(T) == 1) {
                out[k] = packCodes8(res[k][0], res[k][1], res[k][2], res[k][3]);
            } else {
                out[k] = v::narrowTrunc<v::U16>(res[k][0], res[k][1]) ^ flip;
            }
        }
        }
        if constexpr (Nch == 3) {
            v::storeInterleavedN<3>(dst + x0 * 3, n, out);
        } else {
#if VEK_VEC_AVX2
            if (n == V::lanes) {
                late.stage(dst + x0 * 4, out);
                return;
            }
            late.drain();
            if constexpr (sizeof(T) == 2) {
                // Without 16-bit masked stores, each pixel's three samples
                // are copied from a bounce buffer.
                out[3] = c[3];
                V inter[4];
                v::interleave4(out, inter);
                constexpr ptrdiff_t L = V::lanes;
                alignas(32) T buf[4 * L];
                for (int i = 0; i < 4; ++i) v::store(buf + i * L, inter[i]);
                for (ptrdiff_t p = 0; p < n; ++p) std::memcpy(dst + (x0 + p) * 4, buf + 4 * p, 3 * sizeof(T));
                return;
            }
#endif
            v::storeInterleaved3of4N(dst + x0 * 4, n, out);
        }
    };
    constexpr ptrdiff_t kLanes = V::lanes;
    ptrdiff_t x = 0;
    for (; x + kLanes <= end; x += kLanes) pass(x, kLanes);
    if (x < end) pass(x, end - x);
#if VEK_VEC_AVX2
    if constexpr (Nch == 4) late.drain();
#endif
}
#endif

// A row: blocks of k by `block`, the rest by `tail` (a Px3 form).
template <int Nch, class SP, class DP, class Block, class Tail>
inline void rowOfForms(SP src, DP dst, ptrdiff_t w, ptrdiff_t k, const Block& block, Tail tail) {
    using T = SampleOf<DP>;
    const ptrdiff_t nb = blockPixels(w, k);
    ptrdiff_t x = 0;
#if VEK_VEC
    blocksByVector<Nch, T>(src, dst, nb, block);
    x = nb;
#endif
    blocksByScalar<Nch, T>(src, dst, x, nb, block);
    pixelsByForm<Nch>(src + nb * Nch, dst + nb * Nch, w - nb, w - nb + 1, tail, tail);
}
template <class SP, class DP, class Block, class Tail>
inline void rowOfForms(SP src, DP dst, ptrdiff_t w, int nch, ptrdiff_t k, const Block& block, Tail tail) {
    if (nch == 4)
        rowOfForms<4>(src, dst, w, k, block, tail);
    else
        rowOfForms<3>(src, dst, w, k, block, tail);
}

}  // namespace vek::perceptual

namespace vek::perceptual {

// C3 rows of bytes to rows of 16-bit samples, or back (unsigned codes): the
// same kind of block form; the store keeps the low 8 or 16 bits.
template <class S, class D, class Form>
inline void mixedBlocksByScalar(In<S> src, Out<D> dst, ptrdiff_t from, ptrdiff_t end, const Form& form) {
    for (ptrdiff_t x = from; x < end; ++x) {
        const In<S> s = src + x * 3;
        const std::array<int32_t, 3> o = form.template operator()<Scalar>(int32_t(ld(s)), int32_t(ld(s + 1)), int32_t(ld(s + 2)));
        const Out<D> d = dst + x * 3;
        for (int k = 0; k < 3; ++k) st(d + k, D(o[size_t(k)]));
    }
}

#if VEK_VEC
// A vector of bytes' worth of pixels per pass; the 16-bit side in two halves.
template <class S, class D, class Form>
inline void mixedBlocksByVector(In<S> src, Out<D> dst, ptrdiff_t end, const Form& form) {
    constexpr ptrdiff_t H = v::U16::lanes;
    v::forEachVector<v::U8>(0, end, [&](ptrdiff_t x0, ptrdiff_t n) {
        v::I32 in[3][4];
        if constexpr (sizeof(S) == 1) {
            v::U8 c[3];
            v::loadInterleavedN<3>(src + x0 * 3, n, c);
            for (int k = 0; k < 3; ++k) {
                const v::U16 lo = v::widenLo(c[k]), hi = v::widenHi(c[k]);
                in[k][0] = v::reinterpret<v::I32>(v::widenLo(lo));
                in[k][1] = v::reinterpret<v::I32>(v::widenHi(lo));
                in[k][2] = v::reinterpret<v::I32>(v::widenLo(hi));
                in[k][3] = v::reinterpret<v::I32>(v::widenHi(hi));
            }
        } else {
            for (int h = 0; h < 2; ++h) {
                const ptrdiff_t nh = std::min(std::max(n - h * H, ptrdiff_t(0)), H);
                v::U16 c[3] = {v::zero<v::U16>(), v::zero<v::U16>(), v::zero<v::U16>()};
                if (nh > 0) v::loadInterleavedN<3>(src + (x0 + h * H) * 3, nh, c);
                for (int k = 0; k < 3; ++k) {
                    in[k][2 * h] = v::reinterpret<v::I32>(v::widenLo(c[k]));
                    in[k][2 * h + 1] = v::reinterpret<v::I32>(v::widenHi(c[k]));
                }
            }
        }
        v::I32 res[3][4];
        blockParts<4>(form, in, res);
        if constexpr (sizeof(D) == 1) {
            v::U8 out[3];
            for (int k = 0; k < 3; ++k)
                out[k] = v::narrowTrunc<v::U8>(v::narrowTrunc<v::U16>(res[k][0], res[k][1]),
                                               v::narrowTrunc<v::U16>(res[k][2], res[k][3]));
            v::storeInterleavedN<3>(dst + x0 * 3, n, out);
        } else {
            for (int h = 0; h < 2; ++h) {
                const ptrdiff_t nh = std::min(std::max(n - h * H, ptrdiff_t(0)), H);
                if (nh == 0) break;
                v::U16 out[3];
                for (int k = 0; k < 3; ++k) out[k] = v::narrowTrunc<v::U16>(res[k][2 * h], res[k][2 * h + 1]);
                v::storeInterleavedN<3>(dst + (x0 + h * H) * 3, nh, out);
            }
        }
    });
}
#endif

// A C3 row of mixed sample types: blocks of k by `block`, the rest by `tail`.
template <class SP, class DP, class Block, class Tail>
inline void mixedRowOfForms(SP src, DP dst, ptrdiff_t w, ptrdiff_t k, const Block& block, Tail tail) {
    using S = SampleOf<SP>;
    using D = SampleOf<DP>;
    const ptrdiff_t nb = blockPixels(w, k);
    ptrdiff_t x = 0;
#if VEK_VEC
    mixedBlocksByVector<S, D>(src, dst, nb, block);
    x = nb;
#endif
    mixedBlocksByScalar<S, D>(src, dst, x, nb, block);
    pixelsByForm<3>(src + nb * 3, dst + nb * 3, w - nb, w - nb + 1, tail, tail);
}

// Float rows: a block form with
//   template <class L> std::array<typename L::F, 3> operator()(F a, F b, F c) const
// on the three samples of a pixel.  The vector path converts whole vectors
// of pixels; the pixels of a last partial vector take the same form one at a
// time.
template <int Nch, class Form>
inline void floatBlocksByScalar(In<float> src, Out<float> dst, ptrdiff_t from, ptrdiff_t end, const Form& form) {
    for (ptrdiff_t x = from; x < end; ++x) {
        const In<float> s = src + x * Nch;
        const std::array<float, 3> o = form.template operator()<Scalar>(ld(s), ld(s + 1), ld(s + 2));
        const Out<float> d = dst + x * Nch;
        st(d, o[0]);
        st(d + 1, o[1]);
        st(d + 2, o[2]);
    }
}

#if VEK_VEC
// Whole vectors of pixels, deinterleaved into channel vectors and written
// back interleaved; in AC4 rows the fourth sample is never written.
template <int Nch, class Form>
inline ptrdiff_t floatBlocksByVector(In<float> src, Out<float> dst, ptrdiff_t end, const Form& form) {
    constexpr ptrdiff_t L = v::F32::lanes;
    ptrdiff_t x = 0;
    if constexpr (TwoChains<Form> && Nch == 3) {
        // Two vectors at a time, their chains in flight together.
        for (; x + 2 * L <= end; x += 2 * L) {
            v::F32 c[2][3];
            v::loadInterleaved<3>(src + x * 3, c[0]);
            v::loadInterleaved<3>(src + (x + L) * 3, c[1]);
            const auto o = form.template operator()<Twice<Vector>>(Two<v::F32>{c[0][0], c[1][0]}, Two<v::F32>{c[0][1], c[1][1]},
                                                                   Two<v::F32>{c[0][2], c[1][2]});
            const v::F32 out0[3] = {o[0].a, o[1].a, o[2].a}, out1[3] = {o[0].b, o[1].b, o[2].b};
            v::storeInterleaved<3>(dst + x * 3, out0);
            v::storeInterleaved<3>(dst + (x + L) * 3, out1);
        }
    }
#if VEK_VEC_AVX2
    // Without fast masked stores, each pixel's three samples are copied
    // from a bounce buffer, two vectors late.
    [[maybe_unused]] v::LateThreeOfFour<v::F32> late;
#endif
    for (; x + L <= end; x += L) {
        v::F32 c[Nch];
        v::loadInterleaved<Nch>(src + x * Nch, c);
#if VEK_VEC_AVX2
        if constexpr (Nch == 4) late.flush();
#endif
        const std::array<v::F32, 3> o = form.template operator()<Vector>(c[0], c[1], c[2]);
        const v::F32 out[3] = {o[0], o[1], o[2]};
        if constexpr (Nch == 3) {
            v::storeInterleaved<3>(dst + x * 3, out);
        } else {
#if VEK_VEC_AVX2
            late.stage(dst + x * 4, out);
#else
            v::storeInterleaved3of4N(dst + x * 4, L, out);
#endif
        }
    }
#if VEK_VEC_AVX2
    if constexpr (Nch == 4) late.drain();
#endif
    return x;
}
#endif

template <int Nch, class Block, class Tail>
inline void floatRowOfForms(In<float> src, Out<float> dst, ptrdiff_t w, ptrdiff_t k, const Block& block, Tail tail) {
    const ptrdiff_t nb = blockPixels(w, k);
    ptrdiff_t x = 0;
#if VEK_VEC
    x = floatBlocksByVector<Nch>(src, dst, nb, block);
#endif
    floatBlocksByScalar<Nch>(src, dst, x, nb, block);
    pixelsByForm<Nch>(src + nb * Nch, dst + nb * Nch, w - nb, w - nb + 1, tail, tail);
}

}  // namespace vek::perceptual
