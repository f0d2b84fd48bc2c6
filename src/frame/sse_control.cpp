/*
 * Switches SSE rounding, then puts back the whole register from the word the switch returned.
 */
#include "sse_control.h"

#include "vec.h"

namespace vek {

uint32_t vekSetSseRounding(int mode) {
    const uint32_t old = v::getControlWord();
    // Bits of mode outside the mask are dropped, so they cannot alter other fields.
    const uint32_t field = static_cast<uint32_t>(mode) & kSseRoundingMask;
    if ((old & kSseRoundingMask) != field) v::setControlWord((old & ~kSseRoundingMask) | field);
    return old;
}

void vekRestoreSseControl(uint32_t value) { v::setControlWord(value); }

}  // namespace vek
