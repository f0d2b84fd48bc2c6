// The AVX-512 layer.  VEK_AVX512 is 1 when the vector forms are compiled:
// natively with the AVX-512F/BW/DQ/VL intrinsics, or (VEK_AVX512_EMULATED)
// through SIMDe's portable definitions of the same intrinsics, so that the
// vector forms can be run and tested on a processor without AVX-512.
#pragma once

#if (defined(VEK_AVX512_EMULATED) || defined(__AVX512F__)) && defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports the _mm512_undefined_* placeholders inside its own AVX-512
// intrinsics (casts, extracts, permutes, narrowing conversions) as maybe
// uninitialized once they are inlined; the placeholders are never read.  The
// warning is placed in the intrinsic headers, so it is switched off before
// they are included, for every file that uses the vector forms.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#if defined(VEK_AVX512_EMULATED)
#define VEK_AVX512 1
// Intel's names map to SIMDe's through a header that the build generates
// (cmake/SimdeNames.cmake): SIMDe's own aliases would clash with clang.
#include <simde/x86/avx512.h>
#include <vek_simde_names.h>
#include "simd_emul.h"
#elif defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512DQ__) && defined(__AVX512VL__) && \
    !defined(VEK_NO_SIMD)
#define VEK_AVX512 1
#include <immintrin.h>
#else
#define VEK_AVX512 0
#endif
