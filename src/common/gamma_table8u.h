// The 8-bit forward BT.709 gamma table, shared by the gamma-corrected 4:2:2
// encoder and the tone family's 8-bit forward gamma.  Constant data produced
// by tools/gen_gamma_table8u.py.
#pragma once

#include <cstdint>

namespace vek {

// Entry v is 255*F(v/255) rounded to the nearest integer, halves to even,
// with F(x) = 4.5x for x < 0.018 and 1.099x^0.45 - 0.099 otherwise.
extern const uint8_t vekGammaFwdTable8u[256];

}  // namespace vek
