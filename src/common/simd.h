// The AVX-512 layer.  VEK_AVX512 is 1 when the vector forms are compiled:
// natively with the AVX-512F/BW/DQ/VL intrinsics, or (VEK_AVX512_EMULATED)
// through SIMDe's portable definitions of the same intrinsics, so that the
// vector forms can be run and tested on a processor without AVX-512.
#pragma once

#if defined(VEK_AVX512_EMULATED)
#define VEK_AVX512 1
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#include "simd_emul.h"
#elif defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512DQ__) && defined(__AVX512VL__) && \
    !defined(VEK_NO_SIMD)
#define VEK_AVX512 1
#include <immintrin.h>
#else
#define VEK_AVX512 0
#endif
