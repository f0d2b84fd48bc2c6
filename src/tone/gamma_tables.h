// The BT.709 gamma tables of the tone family, indexed by the sample: the
// 8-bit inverse table and the 16-bit forward and inverse tables (one padding
// entry each, repeating the last).  The 8-bit forward table is shared with
// the subsampled family (gamma_table8u.h).  Written by
// tools/gen_gamma_tables.py.
#pragma once

#include <cstdint>

#include "gamma_table8u.h"

namespace vek {
extern const uint8_t vekGammaInvTable8u[256];
extern const uint16_t vekGammaFwdTable16u[65537];
extern const uint16_t vekGammaInvTable16u[65537];
}  // namespace vek
