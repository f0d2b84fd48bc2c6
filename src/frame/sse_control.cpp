#include "sse_control.h"

#include <xmmintrin.h>

namespace vek {

uint32_t vekSetSseRounding(int mode) {
    const uint32_t old = _mm_getcsr();
    const uint32_t field = static_cast<uint32_t>(mode) & kSseRoundingMask;
    if ((old & kSseRoundingMask) != field) _mm_setcsr((old & ~kSseRoundingMask) | field);
    return old;
}

void vekRestoreSseControl(uint32_t value) { _mm_setcsr(value); }

}  // namespace vek
