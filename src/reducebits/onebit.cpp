// One-channel 8u to packed rows of one bit per pixel, most significant bit
// first, every row starting at the same bit of its first byte: a plain
// threshold, or Stucki error diffusion in 32-bit integers (errors in eighths
// of a sample unit).  Bits outside the pixels of a row keep their values, and
// no byte without a pixel is written.
#include <algorithm>

#include "implementations.h"
#include "reducebits.h"

namespace vek {
namespace {

constexpr int32_t kSampleShift = 13;     // a sample counts as s * 8192
constexpr int32_t kStuckiWeight = 23;    // the sum of weighted errors, times 23
constexpr int32_t kErrorShift = 10;      // a stored error is v >> 10
constexpr int32_t kWhiteEighths = 2047;  // a set bit takes 255.875 sample units off

// Packs the bits of one row: bitOf(x) gives pixel x's bit, in order of x.
// The head pixels fill the rest of the first byte; then whole bytes; then a
// last partial byte.  Partial bytes keep their bits outside the pixels.
template <class BitOf>
void packRow(uint8_t* dst, ptrdiff_t width, int o, BitOf&& bitOf) {
    ptrdiff_t x = 0;
    if (o != 0) {
        const ptrdiff_t head = std::min<ptrdiff_t>(8 - o, width);
        uint8_t bits = 0, mask = 0;
        for (; x < head; ++x) {
            const int pos = 7 - (o + static_cast<int>(x));
            bits |= static_cast<uint8_t>(bitOf(x) << pos);
            mask |= static_cast<uint8_t>(1u << pos);
        }
        dst[0] = static_cast<uint8_t>((dst[0] & ~mask) | bits);
        ++dst;
    }
    for (; x + 8 <= width; x += 8) {
        uint8_t bits = 0;
        for (int j = 0; j < 8; ++j) bits |= static_cast<uint8_t>(bitOf(x + j) << (7 - j));
        *dst++ = bits;
    }
    if (x < width) {
        uint8_t bits = 0, mask = 0;
        for (int j = 0; x < width; ++x, ++j) {
            bits |= static_cast<uint8_t>(bitOf(x) << (7 - j));
            mask |= static_cast<uint8_t>(1u << (7 - j));
        }
        dst[0] = static_cast<uint8_t>((dst[0] & ~mask) | bits);
    }
}

// Stucki in integers: F the two-above row, N the above row, C the current row.
inline int stuckiBit(uint8_t pixel, const int32_t* F, const int32_t* N, int32_t* C, ptrdiff_t x, int32_t limit) {
    const int32_t S = (F[x - 2] + F[x + 2]) + 8 * (N[x] + C[x - 1]) +
                      4 * (F[x] + N[x - 1] + N[x + 1] + C[x - 2]) +
                      2 * (F[x - 1] + F[x + 1] + N[x - 2] + N[x + 2]);
    const int32_t v = (int32_t(pixel) << kSampleShift) + kStuckiWeight * S;
    const int bit = v > limit ? 1 : 0;  // as a value, not a branch
    C[x] = (v >> kErrorShift) - bit * kWhiteEighths;
    return bit;
}

}  // namespace

vekStatus vekiReduceBits_8u1u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t dstBitOffset, vekiRoiSize roiSize, int32_t /*reserved1*/,
                                  int32_t /*reserved2*/, vekiDitherKind ditherKind, uint8_t threshold,
                                  uint8_t* pBuffer) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    if (dstBitOffset < 0) return vekStatusBadSize;
    if (ditherKind != vekDitherKindNone && ditherKind != vekDitherKindStucki) return vekStatusBadDitherKind;
    if (ditherKind == vekDitherKindStucki && pBuffer == nullptr) return vekStatusNullPointer;

    const int o = dstBitOffset & 7;
    const ptrdiff_t w = roiSize.width;
    if (ditherKind == vekDitherKindNone) {
        forEachRow(roiSize.height, [&](ptrdiff_t y) {
            const uint8_t* s = rowPtr(pSrc, srcStep, y);
            packRow(rowPtr(pDst, dstStep, y), w, o, [s, threshold](ptrdiff_t x) { return s[x] > threshold ? 1 : 0; });
        });
        return vekStatusOk;
    }

    // Three rows of width + 4 integers, indexed from -2; guard cells stay 0.
    const ptrdiff_t rowLen = w + 4;
    int32_t* base = reinterpret_cast<int32_t*>(alignedBuffer(pBuffer));
    clearErrorRows(base, 3 * rowLen);
    int32_t* R[3] = {base + 2, base + rowLen + 2, base + 2 * rowLen + 2};
    int twoAbove = 0, above = 1, cur = 2;
    const int32_t limit = int32_t(threshold) << kSampleShift;
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const uint8_t* s = rowPtr(pSrc, srcStep, y);
        const int32_t *F = R[twoAbove], *N = R[above];
        int32_t* C = R[cur];
        packRow(rowPtr(pDst, dstStep, y), w, o, [&](ptrdiff_t x) { return stuckiBit(s[x], F, N, C, x, limit); });
        const int old = twoAbove;
        twoAbove = above;
        above = cur;
        cur = old;
    });
    return vekStatusOk;
}

}  // namespace vek
