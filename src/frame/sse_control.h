// Forcing a rounding mode on the SSE control and status register for the
// length of one call, and giving the caller's register back.
#pragma once

#include <cstdint>

namespace vek {

inline constexpr uint32_t kSseRoundingMask = 0x6000;

// Reads the register; when its rounding field differs from `mode` (one of
// 0x0000, 0x2000, 0x4000, 0x6000) writes it with only that field changed.
// Returns the register as read on entry.
uint32_t vekSetSseRounding(int mode);

// Loads `value` into the register, all 32 bits.
void vekRestoreSseControl(uint32_t value);

}  // namespace vek
