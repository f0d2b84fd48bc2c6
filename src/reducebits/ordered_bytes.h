// The integer rules of 8u ordered dithering without noise.  For an L that
// has one, the fused form's code of every byte v and matrix entry m is, in
// 16-bit lanes:
//     n    = (mulhi(v << 8, a) + g[m]) & ~(2^s - 1)   (the level index times 2^s)
//     code = min((mulhi(n, b) + h) >> u, 255)
// with no sum above 65535 and no code above 32767 before the limit (checked
// for every v and m by tools/gen_reducebits_byterules.py).  a = 0: no rule.
#pragma once

#include <cstdint>

namespace vek {

struct OrderedByteRule {
    uint16_t a, b, h;
    uint8_t s, u;
    uint16_t g[16];  // by matrix entry [y & 3][x & 3], row by row
};
extern const OrderedByteRule vekOrderedByteRules[256];  // by L

}  // namespace vek
