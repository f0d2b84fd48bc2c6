// The pair splitter: a row of chroma pairs (Cb, Cr) to two planes, shared by
// the plain and the filtered 4:2:0 conversions.
#pragma once

#include "mover.h"

namespace vek::layout {

inline constexpr UnitMap kSplitPairs{.pixels = 2,
                                     .nIn = 1,
                                     .nOut = 2,
                                     .in = {full(1, 2)},
                                     .out = {full(1, 1), full(2, 1)},
                                     .src = {{from(0, 0)}, {from(0, 1)}}};

}  // namespace vek::layout
