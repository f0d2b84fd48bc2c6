// Pixel access of the 4:2:2 encoders: one RGB pixel of a packed row (C3 in
// either channel order, AC4 whose fourth byte is never read) or of three
// planes, and the vector ranges of the encoders whose results depend on the
// column.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subsampled/encode_forms.h"

namespace vek::sub {

// A packed source row of Bpp bytes per pixel, red at byte Ri and blue at
// byte 2 - Ri (green always at byte 1).
template <int Bpp, int Ri>
struct SrcPacked {
    const uint8_t* p;
    Rgb get(ptrdiff_t x) const {
        const uint8_t* q = p + Bpp * x;
        return {q[Ri], q[1], q[2 - Ri]};
    }
};
using SrcRGB = SrcPacked<3, 0>;
using SrcBGR = SrcPacked<3, 2>;
using SrcBGRA = SrcPacked<4, 2>;

// Three planes R, G, B.
struct SrcPlanes {
    const uint8_t* r;
    const uint8_t* g;
    const uint8_t* b;
    Rgb get(ptrdiff_t x) const { return {r[x], g[x], b[x]}; }
};

// The block form covers pixels 0 .. V-1 of a row of width w: blocks of 32
// pixels, one of 16 when bit 4 of w is set, then one of 8 when bit 3 is set,
// else one of 4 when bit 2 is set (three-byte and planar sources).
inline ptrdiff_t vectorRange3(ptrdiff_t w) {
    return (w & ~ptrdiff_t(31)) + (w & 16) + ((w & 8) ? 8 : (w & 4) ? 4 : 0);
}
// Blocks of 16 pixels only (four-byte sources).
inline ptrdiff_t vectorRange4(ptrdiff_t w) { return w & ~ptrdiff_t(15); }

}  // namespace vek::sub
