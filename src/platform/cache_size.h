// Stand-in for the core library's cache query.  Not exported.
#pragma once

#include "vekdx.h"

namespace vek {

// Stores the size in bytes of the largest processor cache in *sizeBytes and
// returns 0; returns a non-zero status (and leaves *sizeBytes alone) where the
// processor's cache descriptors do not tell.
vekStatus vekGetMaxCacheSizeB(int* sizeBytes);

// The type of the query, so that callers can take it as a parameter.
using CacheSizeQuery = vekStatus (*)(int* sizeBytes);

}  // namespace vek
