// The float constants of the HSV and HLS models, each written once as its
// bits (the decimal in the comment is the float nearest it).
#pragma once

#include <bit>

namespace vek::perceptual {

namespace hsv {
inline constexpr float kFull8 = 255.0f, kFull16 = 65535.0f;
inline constexpr float kSextant8u = 42.5f;                              // 255 / 6
inline constexpr float kHalf = 0.5f;                                    // the 16u rounding term
inline constexpr float kWrapGuard = std::bit_cast<float>(0x34000000u);  // 1.1920929e-07, 2^-23
inline constexpr float kHueScale8 = std::bit_cast<float>(0x3FB4B4B5u);  // 1.41176474, 360 / 255
inline constexpr float kHueScale16 = std::bit_cast<float>(0x3BB400B4u); // 0.00549324788, 360 / 65535
inline constexpr float kInvFull8 = std::bit_cast<float>(0x3B808081u);   // 0.00392156886, 1 / 255
inline constexpr float kInvFull16 = std::bit_cast<float>(0x37800080u);  // 1.52590219e-05, 1 / 65535
inline constexpr float kInvSixty = std::bit_cast<float>(0x3C888889u);   // 0.0166666675, 1 / 60
}  // namespace hsv

}  // namespace vek::perceptual

namespace vek::perceptual::hls {
inline constexpr float kHueFactor8 = std::bit_cast<float>(0x3F355555u);   // 0.708333313, 255 / 360
inline constexpr float kHueFactor16 = std::bit_cast<float>(0x43360AABu);  // 182.041672, 65535 / 360
inline constexpr float kGrayGuard32f = std::bit_cast<float>(0x34000000u); // 1.1920929e-07, 2^-23
inline constexpr float kH8 = std::bit_cast<float>(0x3FB4B4B5u);           // 1.41176474, 360 / 255
inline constexpr float k8 = std::bit_cast<float>(0x3B808081u);            // 0.00392156886, 1 / 255
inline constexpr float kH16 = std::bit_cast<float>(0x3BB400B4u);          // 0.00549324788, 360 / 65535
inline constexpr float k16 = std::bit_cast<float>(0x37800080u);           // 1.52590219e-05, 1 / 65535
inline constexpr float kR60 = std::bit_cast<float>(0x3C888889u);          // 0.0166666675, 1 / 60
}  // namespace vek::perceptual::hls
