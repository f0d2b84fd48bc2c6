// RGB to CIE XYZ and back: a 3x3 matrix product per pixel.  Every conversion
// to an integer truncates, whatever the rounding mode.  Vector blocks use the
// fused order and tails the separate order (float), or two fixed-point
// matrices (8u); the 32f inverse has no block and is fused throughout.
#include <algorithm>

#include "block_rows.h"
#include "frame.h"
#include "implementations.h"
#include "vec_perceptual.h"
#include "xyz_matrices.h"

namespace vek {
namespace perceptual {
namespace {

constexpr ptrdiff_t kBlock4 = 4;    // 16-bit and 32f blocks, 8u AC4 blocks
constexpr ptrdiff_t kBlock8C3 = 8;  // 8u C3 blocks
constexpr int32_t kMax8u = 255, kMax16u = 65535, kOffset16s = 32768;
constexpr int kShiftQ13 = 13, kShiftQ15 = 15, kShiftQ16 = 16;

// --- per-pixel forms -------------------------------------------------------

// 32f forward: only Z is clamped to [0, 1]; a NaN Z becomes 0.
template <bool Fused>
inline Px3<float> xyzOf32f(Px3<float> rgb) {
    Px3<float> r = product<Fused>(vekRGBToXYZMatrix, rgb);
    r.c[2] = vmin(vmax(r.c[2], 0.0f), 1.0f);
    return r;
}

// The float products in the fused order, for any lanes: the forward with Z
// clamped to [0, 1] (NaN giving 0), the inverse with every channel clamped
// to [0, 1] (NaN passing).
template <bool Inverse>
struct FusedBlock32f {
    template <class L>
    std::array<typename L::F, 3> operator()(typename L::F a, typename L::F b, typename L::F c) const {
        using F = typename L::F;
        const Matrix3f& mat = Inverse ? vekXYZToRGBMatrix : vekRGBToXYZMatrix;
        std::array<F, 3> r;
        for (int i = 0; i < 3; ++i) {
            const float* m = mat.m[i];
            r[size_t(i)] = L::fma(L::f(m[2]), c, L::fma(L::f(m[0]), a, L::f(m[1]) * b));
        }
        if constexpr (Inverse) {
            for (F& v : r) v = L::min(L::f(1.0f), L::max(L::f(0.0f), v));
        } else {
            r[2] = L::min(L::max(r[2], L::f(0.0f)), L::f(1.0f));
        }
        return r;
    }
};

// 32f inverse: every channel clamped to [0, 1], NaN passing through.
inline Px3<float> rgbOf32f(Px3<float> xyz) {
    const std::array<float, 3> o = FusedBlock32f<true>{}.operator()<Scalar>(xyz.c[0], xyz.c[1], xyz.c[2]);
    return {{o[0], o[1], o[2]}};
}

// 16-bit: the samples (16s plus 32768) exactly as floats; each result
// truncated and saturated to 0..65535 (16s: then minus 32768).
template <class T>
inline float unsignedValue(T v) {
    if constexpr (std::is_signed_v<T>)
        return float(int32_t(v) + kOffset16s);
    else
        return float(v);
}
template <class T>
inline T fromTruncated(float f) {
    const int32_t u = std::clamp(cvtt(f), 0, kMax16u);
    if constexpr (std::is_signed_v<T>)
        return T(u - kOffset16s);
    else
        return T(u);
}
template <class T, bool Fused>
inline Px3<T> product16(const Matrix3f& mat, Px3<T> in) {
    const Px3<float> f = product<Fused>(mat, {{unsignedValue(in.c[0]), unsignedValue(in.c[1]), unsignedValue(in.c[2])}});
    return {{fromTruncated<T>(f.c[0]), fromTruncated<T>(f.c[1]), fromTruncated<T>(f.c[2])}};
}

// 8u fixed point: (m0 a + m1 b + m2 c) >> shift, an arithmetic shift, each
// result clamped to 0..255.
inline Px3<uint8_t> fixedProduct(const Matrix3i& mat, int shift, Px3<uint8_t> in) {
    Px3<uint8_t> r;
    for (int i = 0; i < 3; ++i) {
        const int32_t s = mat.m[i][0] * in.c[0] + mat.m[i][1] * in.c[1] + mat.m[i][2] * in.c[2];
        r.c[i] = uint8_t(std::clamp(s >> shift, 0, kMax8u));
    }
    return r;
}

// --- block forms, for any lanes ---------------------------------------------------

// 8u blocks: the Q15 (forward) or Q13 (inverse) matrix, an arithmetic shift,
// each result clamped to 0..255.
template <int Shift>
struct FixedBlock {
    const Matrix3i* mat;
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        std::array<typename L::I, 3> r;
        for (int i = 0; i < 3; ++i) {
            const auto& m = mat->m[i];
            const typename L::I sum = L::mul(L::i(m[0]), a) + L::mul(L::i(m[1]), b) + L::mul(L::i(m[2]), c);
            r[size_t(i)] = L::clamp(L::template sra<Shift>(sum), 0, kMax8u);
        }
        return r;
    }
};

// 16-bit blocks: the fused order, truncated and saturated to 0..65535.
struct FusedBlock16 {
    const Matrix3f* mat;
    template <class L>
    std::array<typename L::I, 3> operator()(typename L::I a, typename L::I b, typename L::I c) const {
        const typename L::F x = L::toF(a), y = L::toF(b), z = L::toF(c);
        std::array<typename L::I, 3> r;
        for (int i = 0; i < 3; ++i) {
            const auto& m = mat->m[i];
            const typename L::F f = L::fma(L::f(m[2]), z, L::fma(L::f(m[0]), x, L::f(m[1]) * y));
            r[size_t(i)] = L::clamp(L::cvtt(f), 0, kMax16u);
        }
        return r;
    }
};

// --- row kernels -------------------------------------------------------------

inline ptrdiff_t block8u(int nch) { return nch == 4 ? kBlock4 : kBlock8C3; }

void vekRGBToXYZRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    // Blocks: Q15; the last w mod 8 (C3) or w mod 4 (AC4) pixels: Q16, where
    // X and Y never reach 255 and only Z needs its clamp.
    rowOfForms(src, dst, w, nch, block8u(nch), FixedBlock<kShiftQ15>{&vekRGBToXYZMatrixQ15},
               [](Px3<uint8_t> p) { return fixedProduct(vekRGBToXYZMatrixQ16, kShiftQ16, p); });
}

template <class T>
void vekRGBToXYZRow_16(In<T> src, Out<T> dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock4, FusedBlock16{&vekRGBToXYZMatrix},
               [](Px3<T> p) { return product16<T, false>(vekRGBToXYZMatrix, p); });
}
void vekRGBToXYZRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) { vekRGBToXYZRow_16<uint16_t>(src, dst, w, nch); }
void vekRGBToXYZRow_16s(In<int16_t> src, Out<int16_t> dst, ptrdiff_t w, int nch) { vekRGBToXYZRow_16<int16_t>(src, dst, w, nch); }

void vekRGBToXYZRow_32f(In<float> src, Out<float> dst, ptrdiff_t w, int nch) {
    if (nch == 4)
        floatRowOfForms<4>(src, dst, w, kBlock4, FusedBlock32f<false>{}, xyzOf32f<false>);
    else
        floatRowOfForms<3>(src, dst, w, kBlock4, FusedBlock32f<false>{}, xyzOf32f<false>);
}

void vekXYZToRGBRow_8u(const uint8_t* src, uint8_t* dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, block8u(nch), FixedBlock<kShiftQ13>{&vekXYZToRGBMatrixQ13},
               [](Px3<uint8_t> p) { return fixedProduct(vekXYZToRGBMatrixQ16, kShiftQ16, p); });
}

template <class T>
void vekXYZToRGBRow_16(In<T> src, Out<T> dst, ptrdiff_t w, int nch) {
    rowOfForms(src, dst, w, nch, kBlock4, FusedBlock16{&vekXYZToRGBMatrix},
               [](Px3<T> p) { return product16<T, false>(vekXYZToRGBMatrix, p); });
}
void vekXYZToRGBRow_16u(In<uint16_t> src, Out<uint16_t> dst, ptrdiff_t w, int nch) { vekXYZToRGBRow_16<uint16_t>(src, dst, w, nch); }
void vekXYZToRGBRow_16s(In<int16_t> src, Out<int16_t> dst, ptrdiff_t w, int nch) { vekXYZToRGBRow_16<int16_t>(src, dst, w, nch); }

// No block: every pixel in the fused order.
void vekXYZToRGBRow_32f(In<float> src, Out<float> dst, ptrdiff_t w, int nch) {
    if (nch == 4)
        floatRowOfForms<4>(src, dst, w, 1, FusedBlock32f<true>{}, rgbOf32f);
    else
        floatRowOfForms<3>(src, dst, w, 1, FusedBlock32f<true>{}, rgbOf32f);
}

// --- row loops ---------------------------------------------------------------------

// The row loops of both directions advance by 64-bit offsets.
void vekRGBToXYZRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToXYZRow_8u);
}
void vekRGBToXYZRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToXYZRow_16u);
}
void vekRGBToXYZRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToXYZRow_16s);
}
void vekRGBToXYZRows_32f(In<float> s, ptrdiff_t ss, Out<float> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekRGBToXYZRow_32f);
}
void vekXYZToRGBRows_8u(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekXYZToRGBRow_8u);
}
void vekXYZToRGBRows_16u(In<uint16_t> s, ptrdiff_t ss, Out<uint16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekXYZToRGBRow_16u);
}
void vekXYZToRGBRows_16s(In<int16_t> s, ptrdiff_t ss, Out<int16_t> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekXYZToRGBRow_16s);
}
void vekXYZToRGBRows_32f(In<float> s, ptrdiff_t ss, Out<float> d, ptrdiff_t ds, vekiRoiSize roi, int nch) {
    forRows(s, ss, d, ds, roi, nch, vekXYZToRGBRow_32f);
}
}  // namespace
}  // namespace perceptual

// --- the exported functions ------------------------------------------------------

using perceptual::kByteSteps;
using perceptual::kShift1;
using perceptual::kShift2;
using perceptual::runFrame;

#define VEK_XYZ_EXPORT(dir, T, type, nch, layout, rule)                                                   \
    vekStatus veki##dir##_##T##_##layout##R(const type* pSrc, int32_t srcStep, type* pDst, int32_t dstStep, \
                                            vekiRoiSize roiSize) {                                          \
        return runFrame(pSrc, srcStep, pDst, dstStep, roiSize, nch, rule, perceptual::vek##dir##Rows_##T);  \
    }

VEK_XYZ_EXPORT(RGBToXYZ, 8u, uint8_t, 3, C3, kByteSteps)
VEK_XYZ_EXPORT(RGBToXYZ, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_XYZ_EXPORT(RGBToXYZ, 16u, uint16_t, 3, C3, kShift1)
VEK_XYZ_EXPORT(RGBToXYZ, 16u, uint16_t, 4, AC4, kShift1)
VEK_XYZ_EXPORT(RGBToXYZ, 16s, int16_t, 3, C3, kShift1)
VEK_XYZ_EXPORT(RGBToXYZ, 16s, int16_t, 4, AC4, kShift1)
VEK_XYZ_EXPORT(RGBToXYZ, 32f, float, 3, C3, kShift2)
VEK_XYZ_EXPORT(RGBToXYZ, 32f, float, 4, AC4, kShift2)
VEK_XYZ_EXPORT(XYZToRGB, 8u, uint8_t, 3, C3, kByteSteps)
VEK_XYZ_EXPORT(XYZToRGB, 8u, uint8_t, 4, AC4, kByteSteps)
VEK_XYZ_EXPORT(XYZToRGB, 16u, uint16_t, 3, C3, kShift1)
VEK_XYZ_EXPORT(XYZToRGB, 16u, uint16_t, 4, AC4, kShift1)
VEK_XYZ_EXPORT(XYZToRGB, 16s, int16_t, 3, C3, kShift1)
VEK_XYZ_EXPORT(XYZToRGB, 16s, int16_t, 4, AC4, kShift1)
VEK_XYZ_EXPORT(XYZToRGB, 32f, float, 3, C3, kShift2)
VEK_XYZ_EXPORT(XYZToRGB, 32f, float, 4, AC4, kShift2)

}  // namespace vek
