// The 8-bit BT.709 forward gamma table, indexed by the linear sample:
// entry v is 255*F(v/255) rounded (through float) to the nearest integer,
// F(x) = 4.5x below 0.018, else 1.099x^0.45 - 0.099.  Written by
// tools/gen_gamma_table8u.py.
#pragma once

#include <cstdint>

namespace vek {
extern const uint8_t vekGammaFwdTable8u[256];
}
