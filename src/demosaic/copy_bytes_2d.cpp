// Rows of bytes between two images with 64-bit steps, each row through the
// frame's byte copy, in pieces of at most 2^30 bytes.
#include "copy_bytes_2d.h"

#include <algorithm>
#include <cstddef>

#include "copy.h"

namespace vek {

vekStatus copyBytes2DWith(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst, int64_t dstStep,
                          const int64_t* pSize, CopyPieceFn copy) {
    if (pSrc == nullptr || pDst == nullptr || pSize == nullptr) return vekStatusNullPointer;
    const int64_t width = pSize[0], height = pSize[1];
    if (width < 1 || height < 1) return vekStatusBadSize;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* s = pSrc + static_cast<ptrdiff_t>(r * srcStep);
        uint8_t* d = pDst + static_cast<ptrdiff_t>(r * dstStep);
        for (int64_t done = 0; done < width;) {
            const int64_t n = std::min(width - done, kCopyPieceBytes);
            copy(s + done, d + done, static_cast<int>(n));
            done += n;
        }
    }
    return vekStatusOk;
}

vekStatus vekiCopyBytes2D_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst, int64_t dstStep,
                            const int64_t* pSize) {
    return copyBytes2DWith(pSrc, srcStep, pDst, dstStep, pSize, vekVecCopy_8u);
}

}  // namespace vek
