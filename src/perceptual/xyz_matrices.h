// The RGB-to-XYZ and XYZ-to-RGB matrices in single precision (the floats
// nearest the decimals in the comments, written as their bits), and their
// fixed-point forms for 8-bit data.  Rows give the outputs, columns multiply
// the inputs in channel order.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "frame.h"
#include "vec_perceptual.h"

namespace vek::perceptual {

struct Matrix3f {
    float m[3][3];
};

inline constexpr Matrix3f vekRGBToXYZMatrix{{
    {std::bit_cast<float>(0x3ED32D0Au), std::bit_cast<float>(0x3EB714BAu), std::bit_cast<float>(0x3E38C0CFu)},
    // 0.412453, 0.357580, 0.180423
    {std::bit_cast<float>(0x3E59C66Du), std::bit_cast<float>(0x3F3714BAu), std::bit_cast<float>(0x3D93CD57u)},
    // 0.212671, 0.715160, 0.072169
    {std::bit_cast<float>(0x3C9E6256u), std::bit_cast<float>(0x3DF41B76u), std::bit_cast<float>(0x3F734214u)},
    // 0.019334, 0.119193, 0.950227
}};

inline constexpr Matrix3f vekXYZToRGBMatrix{{
    {std::bit_cast<float>(0x404F6402u), std::bit_cast<float>(0xBFC4C155u), std::bit_cast<float>(0xBEFF3FFBu)},
    // 3.240479, -1.537150, -0.498535
    {std::bit_cast<float>(0xBF782129u), std::bit_cast<float>(0x3FF02079u), std::bit_cast<float>(0x3D2A36A0u)},
    // -0.969256, 1.875991, 0.041556
    {std::bit_cast<float>(0x3D63EF28u), std::bit_cast<float>(0xBE50F0A6u), std::bit_cast<float>(0x3F8755F8u)},
    // 0.055648, -0.204043, 1.057311
}};

struct Matrix3i {
    int32_t m[3][3];
};

// The fixed-point forms are constants in their own right, not products to
// recompute: the Q16 Y row sums to 65534, and the Q13 negatives lie one above
// the rounded products.
inline constexpr Matrix3i vekRGBToXYZMatrixQ15{{{13515, 11717, 5912}, {6969, 23434, 2365}, {634, 3906, 31137}}};
inline constexpr Matrix3i vekRGBToXYZMatrixQ16{{{27030, 23434, 11824}, {13937, 46868, 4729}, {1267, 7811, 62274}}};
inline constexpr Matrix3i vekXYZToRGBMatrixQ13{{{26546, -12591, -4083}, {-7939, 15368, 340}, {456, -1671, 8661}}};
inline constexpr Matrix3i vekXYZToRGBMatrixQ16{
    {{212368, -100738, -32671}, {-63521, 122944, 2723}, {3646, -13372, 69291}}};

// The two float orders of a matrix product.
// Fused order: the middle input's product first, then the first input's added
// with one rounding, then the third's.
inline float fusedRow(const float* m, float a, float b, float c) { return fma(m[2], c, fma(m[0], a, m[1] * b)); }
// Separate order: (a*m0 + b*m1) + c*m2, every operation rounded.
inline float separateRow(const float* m, float a, float b, float c) { return (a * m[0] + b * m[1]) + c * m[2]; }

// The two orders for any lanes (vec_perceptual.h).
template <class L>
inline std::array<typename L::F, 3> fusedProduct(const Matrix3f& mat, typename L::F a, typename L::F b, typename L::F c) {
    std::array<typename L::F, 3> r;
    for (int i = 0; i < 3; ++i) {
        const float* m = mat.m[i];
        r[size_t(i)] = L::fma(L::f(m[2]), c, L::fma(L::f(m[0]), a, L::f(m[1]) * b));
    }
    return r;
}
template <class L>
inline std::array<typename L::F, 3> separateProduct(const Matrix3f& mat, typename L::F a, typename L::F b,
                                                    typename L::F c) {
    std::array<typename L::F, 3> r;
    for (int i = 0; i < 3; ++i) {
        const float* m = mat.m[i];
        r[size_t(i)] = (a * L::f(m[0]) + b * L::f(m[1])) + c * L::f(m[2]);
    }
    return r;
}

template <bool Fused>
inline Px3<float> product(const Matrix3f& mat, Px3<float> v) {
    Px3<float> r;
    for (int i = 0; i < 3; ++i)
        r.c[i] = Fused ? fusedRow(mat.m[i], v.c[0], v.c[1], v.c[2]) : separateRow(mat.m[i], v.c[0], v.c[1], v.c[2]);
    return r;
}

}  // namespace vek::perceptual
