// The float constants of the HSV and HLS models, each written once as its
// bits (the decimal in the comment is the float nearest it).
#pragma once

#include <bit>

namespace vek::perceptual {

namespace hsv {
inline constexpr float kFull8 = 255.0f, kFull16 = 65535.0f;
// Full scale is six sextants wide, so hue code 43 gives 43 / 42.5 = 1.01 and lies in sextant 1,
// while 42 is still in sextant 0.
inline constexpr float kSextant8u = 42.5f;                              // 255 / 6
inline constexpr float kHalf = 0.5f;                                    // the 16u rounding term
inline constexpr float kWrapGuard = std::bit_cast<float>(0x34000000u);  // 1.1920929e-07, 2^-23
inline constexpr float kHueScale8 = std::bit_cast<float>(0x3FB4B4B5u);  // 1.41176474, 360 / 255
inline constexpr float kHueScale16 = std::bit_cast<float>(0x3BB400B4u); // 0.00549324788, 360 / 65535
// Just above the true quotient, yet 255 times it rounds to exactly 1.0f; a fused step would keep
// the small excess instead.
inline constexpr float kInvFull8 = std::bit_cast<float>(0x3B808081u);   // 0.00392156886, 1 / 255
inline constexpr float kInvFull16 = std::bit_cast<float>(0x37800080u);  // 1.52590219e-05, 1 / 65535
inline constexpr float kInvSixty = std::bit_cast<float>(0x3C888889u);   // 0.0166666675, 1 / 60
}  // namespace hsv

}  // namespace vek::perceptual

namespace vek::perceptual::hls {
inline constexpr float kHueFactor8 = std::bit_cast<float>(0x3F355555u);   // 0.708333313, 255 / 360
// Rounded up, but 360 times it still rounds to exactly 65535.0f, so a full turn does not pass the
// largest 16-bit code.
inline constexpr float kHueFactor16 = std::bit_cast<float>(0x43360AABu);  // 182.041672, 65535 / 360
inline constexpr float kGrayGuard32f = std::bit_cast<float>(0x34000000u); // 1.1920929e-07, 2^-23
// Same bits as hsv::kHueScale8, under a separate name; a change to one does not reach the other
// model.
inline constexpr float kH8 = std::bit_cast<float>(0x3FB4B4B5u);           // 1.41176474, 360 / 255
inline constexpr float k8 = std::bit_cast<float>(0x3B808081u);            // 0.00392156886, 1 / 255
inline constexpr float kH16 = std::bit_cast<float>(0x3BB400B4u);          // 0.00549324788, 360 / 65535
inline constexpr float k16 = std::bit_cast<float>(0x37800080u);           // 1.52590219e-05, 1 / 65535
inline constexpr float kR60 = std::bit_cast<float>(0x3C888889u);          // 0.0166666675, 1 / 60
}  // namespace vek::perceptual::hls

namespace vek::perceptual::lab {
// The white point in the forms the kernels use.
inline constexpr float kInvXn = std::bit_cast<float>(0x3F86AC15u);       // 1.05212653, 1 / Xn
inline constexpr float kInvZn = std::bit_cast<float>(0x3F6B2195u);       // 0.918481171, 1 / Zn
// Scales and normalizes in one multiplication, so white on the 0..255 scale, X = 242.366, gives 1.
// Using kInv255 and then kInvXn would round twice and may differ in the last bit.
inline constexpr float kInvXn255 = std::bit_cast<float>(0x3B873353u);    // 0.00412599137, 1 / (255 Xn)
inline constexpr float kInv255 = std::bit_cast<float>(0x3B808081u);      // 0.00392156886, 1 / 255
inline constexpr float kInvZn255 = std::bit_cast<float>(0x3B6C0DB2u);    // 0.00360189052, 1 / (255 Zn)
inline constexpr float kXn = std::bit_cast<float>(0x3F735116u);          // 0.950456023
inline constexpr float kZn = std::bit_cast<float>(0x3F8B5C4Au);          // 1.08875394
inline constexpr float kXn255 = std::bit_cast<float>(0x43725DB2u);       // 242.365997
// Yn is 1, which is why Y needs no white-point factor of its own and takes plain kInv255.
inline constexpr float kYn255 = 255.0f;
inline constexpr float kZn255 = std::bit_cast<float>(0x438AD0E5u);       // 277.631989
// Lightness and the Lab function.
inline constexpr float kBreak = std::bit_cast<float>(0x3C1118C2u);       // 0.00885600038
// Tied to kBreak and k16Over116: at t = 0.008856 the line gives 0.06896 + 0.13793 = 0.20689, which
// is also the cube root there. Changing one of the three alone opens a step in labF.
inline constexpr float kSlope = std::bit_cast<float>(0x40F92F1Bu);       // 7.78700018
inline constexpr float k16Over116 = std::bit_cast<float>(0x3E0D3DCBu);   // 0.137931034
// At the break this gives 903.3 * 0.008856 = 7.9996, meeting 116 * 0.20689 - 16 to about four
// digits.
inline constexpr float kLinearL = std::bit_cast<float>(0x4461D333u);     // 903.299988
inline constexpr float kInv116 = std::bit_cast<float>(0x3C0D3DCBu);      // 0.00862068962
inline constexpr float kInv500 = std::bit_cast<float>(0x3B03126Fu);      // 0.00200000009
inline constexpr float kInv200 = std::bit_cast<float>(0x3BA3D70Au);      // 0.00499999989
// Encodings.
inline constexpr float kL8ToL = std::bit_cast<float>(0x3EC8C8C9u);       // 0.392156869, 100 / 255
inline constexpr float kL16ToL = std::bit_cast<float>(0x3AC800C8u);      // 0.00152590219, 100 / 65535
inline constexpr float kLToL8 = std::bit_cast<float>(0x40233333u);       // 2.54999995
// Slightly low: L = 100 gives 65534.996 in float, so rounding to nearest reaches code 65535 but
// truncation would stop at 65534.
inline constexpr float kLToL16 = std::bit_cast<float>(0x4423D666u);      // 655.349976
// Kept below 128 so that t = 1 gives 127.998 and index 127, the last of the 128 pairs. It also
// moves the cell edges: t = 0.5 gives 63.999 and index 63, not 64, so the seed table and this
// scale belong together.
inline constexpr float kSeedScale = std::bit_cast<float>(0x42FFFF00u);   // 127.998046875, 128 - 1/512
// The series of (1 + u)^(1/3).
inline constexpr float kK1 = std::bit_cast<float>(0x3EAAAAABu);          // 0.333333343
// The coefficients are stored as magnitudes although the even powers of the series are negative:
// series8 subtracts those sums, and series4 alternates the signs inside its Horner steps and
// negates the end result.
inline constexpr float kK2 = std::bit_cast<float>(0x3DE38E39u);          // 0.111111112
inline constexpr float kK3 = std::bit_cast<float>(0x3D7CD6EAu);          // 0.0617283955
inline constexpr float kK4 = std::bit_cast<float>(0x3D288F47u);          // 0.0411522649
inline constexpr float kK5 = std::bit_cast<float>(0x3CF7388Au);          // 0.0301783271
inline constexpr float kK6 = std::bit_cast<float>(0x3CC0486Bu);          // 0.0234720316
inline constexpr float kK7A = std::bit_cast<float>(0x3C9BA857u);         // 0.0190011691
inline constexpr float kK8A = std::bit_cast<float>(0x3C81B6F3u);         // 0.0158343073
// Set B differs from set A only in the last bits of the two highest terms. cube_root.h pairs them
// as kSetB; mixing k7 and k8 across sets would change result bits.
inline constexpr float kK7B = std::bit_cast<float>(0x3C9BA868u);         // 0.0190012008
inline constexpr float kK8B = std::bit_cast<float>(0x3C81B6EFu);         // 0.0158342998
}  // namespace vek::perceptual::lab

namespace vek::perceptual::luv {
inline constexpr float kInv255 = std::bit_cast<float>(0x3B808081u);     // 0.0039215689, 8u samples to 0..1
// For a Y still on the 16-bit scale: lightness takes the tested value apart from y, so the test
// can precede the division by 65535.
inline constexpr float kBreak16 = std::bit_cast<float>(0x44111831u);    // 580.37799, the break on 0..65535
inline constexpr float kInv65535 = std::bit_cast<float>(0x37800080u);   // 1.5259022e-05
inline constexpr float kUn = std::bit_cast<float>(0x3E4A964Fu);         // 0.197839, u'n
inline constexpr float kVn = std::bit_cast<float>(0x3EEFCA86u);         // 0.468342, v'n
// One 8-bit code spans 354 / 255 = 1.39 units of u. This is only the scale; a negative u stays
// negative until an offset is added.
inline constexpr float kU8 = std::bit_cast<float>(0x3F386823u);         // 0.720339, 255 / 354
inline constexpr float kV8 = std::bit_cast<float>(0x3F79290Au);         // 0.97328246, 255 / 262
inline constexpr float kL16 = std::bit_cast<float>(0x4423D666u);        // 655.34998
inline constexpr float kU16 = std::bit_cast<float>(0x4339208Bu);        // 185.12712, 65535 / 354
inline constexpr float kV16 = std::bit_cast<float>(0x437A2233u);        // 250.13359, 65535 / 262
inline constexpr float kL8 = std::bit_cast<float>(0x40233333u);         // 2.55
}  // namespace vek::perceptual::luv

namespace vek::perceptual::luvinv {
inline constexpr float kBlack = std::bit_cast<float>(0x38BCBE62u);       // 9.0e-05, also the v' guard increment
// The break expressed as a lightness, 903.3 * 0.008856, so the inverse can choose its branch from
// L before Y is known.
inline constexpr float kBreakL = std::bit_cast<float>(0x40FFFCEDu);      // 7.9996247
inline constexpr float kLinearL = std::bit_cast<float>(0x4461D333u);     // 903.29999
inline constexpr float kUn = std::bit_cast<float>(0x3E4A964Fu);          // 0.197839
inline constexpr float kVn = std::bit_cast<float>(0x3EEFCA86u);          // 0.468342
inline constexpr float kGuardPixel = std::bit_cast<float>(0x34000000u);  // 1.1920929e-07
// Exactly 100 times kGuardPixel, so the two guards are not interchangeable where results must keep
// their bits.
inline constexpr float kGuardBlock = std::bit_cast<float>(0x37480000u);  // 1.1920929e-05
inline constexpr float kInv116 = std::bit_cast<float>(0x3C0D3DCBu);      // 0.0086206896
inline constexpr float kInvLinear = std::bit_cast<float>(0x3A911A80u);   // 0.0011070520
inline constexpr float kThird = std::bit_cast<float>(0x3EAAAAABu);       // 0.33333334
}  // namespace vek::perceptual::luvinv

namespace vek::perceptual::luv16inv {
inline constexpr float kLScale = std::bit_cast<float>(0x3AC800C8u);   // 0.0015259022, 100 / 65535
inline constexpr float kUScale = std::bit_cast<float>(0x3BB100B1u);   // 0.0054016938, 354 / 65535
inline constexpr float kVScale = std::bit_cast<float>(0x3B830083u);   // 0.0039978637, 262 / 65535
// Not the same bits as luvinv::kUn, which is the six-digit 0.197839; the difference is about 4e-7,
// enough to change low result bits.
inline constexpr float kUnPixel = std::bit_cast<float>(0x3E4A966Au);  // 0.19783941, 4 Xn / (Xn + 15 + 3 Zn)
inline constexpr float kVnPixel = std::bit_cast<float>(0x3EEFCA8Du);  // 0.46834221, 9 / (Xn + 15 + 3 Zn)
// A float multiplied by this is promoted, so the product is formed in double and rounds only when
// stored back to float.
inline constexpr double kBzDouble = 1.057311;                         // B's Z factor, in double
}  // namespace vek::perceptual::luv16inv

namespace vek::perceptual::luv8inv {
inline constexpr float kLScale = std::bit_cast<float>(0x3EC8C8C9u);  // 0.39215687, 100 / 255
// The inverse of luv::kU8: code 255 gives 354, and a code rounded by up to half a step returns u
// within about 0.69.
inline constexpr float kUScale = std::bit_cast<float>(0x3FB1B1B2u);  // 1.3882353, 354 / 255
inline constexpr float kVScale = std::bit_cast<float>(0x3F838384u);  // 1.0274510, 262 / 255
}  // namespace vek::perceptual::luv8inv
