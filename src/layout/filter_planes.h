// The alignment condition of the filtered two-plane to planar 4:2:0 band
// routines.
#pragma once

#include <cstdint>

#include "vekdx.h"

namespace vek::layout {

// True when the rounded size, the caller's pointers and steps select the
// aligned band routines: W a multiple of 64, H of 16, srcYStep of 16,
// srcCbCrStep and the three destination steps of 32, and the five pointers
// of 16.
bool filterPlanesAligned(vekiRoiSize size, const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCbCr,
                         int32_t srcCbCrStep, uint8_t* const pDst[3], const int32_t dstStep[3]);

}  // namespace vek::layout
