// The cache-aware plane and byte copies: the moves, the row kernels, the byte
// kernels, the choice of path and the two entry points.
//
// Vector moves are at most 32 bytes wide.  Where the target has AVX a 32-byte
// move is one ymm move; on the portable baseline it is two 16-byte moves of
// the same bytes.  No copy uses 64-byte registers.
#include "copy.h"


#include <type_traits>
#include <utility>

#include "byte_moves.h"
#include "vek_internal.h"

namespace vek {

namespace {

using u8 = uint8_t;

inline constexpr ptrdiff_t kPage = 4096;
inline constexpr uintptr_t kDirectionFlag = 0x400;  // DF in RFLAGS

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Bytes from p up to the next multiple of `align` (a power of two), 0 when p
// is a multiple already.
inline ptrdiff_t toBoundary(const void* p, uintptr_t align) {
    return static_cast<ptrdiff_t>((align - (addr(p) & (align - 1))) & (align - 1));
}

// The destination's offset in its page minus the source's: a backward copy
// is taken when it is 0 to 159.
inline bool backwardDistance(const void* pSrc, const void* pDst) {
    ptrdiff_t d = static_cast<ptrdiff_t>(addr(pDst) & (kPage - 1)) -
                  static_cast<ptrdiff_t>(addr(pSrc) & (kPage - 1));
    return d >= 0 && d < kCopyBackwardWindow;
}

// True when the query succeeds and `bytes` is at least half the size it
// reports (shifted right by one as a signed 32-bit value); a failing query
// means ordinary stores, and its integer is not read.
inline bool queryStreams(int64_t bytes, CacheSizeQuery query) {
    int size = 0;
    if (query(&size) != vekStatusOk) return false;
    return bytes >= (size >> 1);
}

// --- moves -----------------------------------------------------------------

// 1-, 2-, 4- and 8-byte moves: one scalar load and one store each, through
// types that may sit at any address (no call to a library memcpy, whose
// string moves would depend on the direction flag).
typedef uint16_t U16u __attribute__((aligned(1), may_alias));
typedef uint32_t U32u __attribute__((aligned(1), may_alias));
typedef uint64_t U64u __attribute__((aligned(1), may_alias));

template <size_t N>
inline void moveScalar(const u8* s, u8* d) {
    static_assert(N == 1 || N == 2 || N == 4 || N == 8);
    if constexpr (N == 1) *d = *s;
    if constexpr (N == 2) *reinterpret_cast<U16u*>(d) = *reinterpret_cast<const U16u*>(s);
    if constexpr (N == 4) *reinterpret_cast<U32u*>(d) = *reinterpret_cast<const U32u*>(s);
    if constexpr (N == 8) *reinterpret_cast<U64u*>(d) = *reinterpret_cast<const U64u*>(s);
}

using moves::load16a;
using moves::load16u;
using moves::load32a;
using moves::load32u;
using moves::store16a;
using moves::store16u;
using moves::store32a;
using moves::store32u;
using moves::stream32;
using moves::V32;
inline void move16u(const u8* s, u8* d) { store16u(d, load16u(s)); }
inline void move32u(const u8* s, u8* d) { store32u(d, load32u(s)); }

// 64 bytes at any alignment: two unaligned 32-byte moves.
inline void move64u(const u8* s, u8* d) {
    move32u(s, d);
    move32u(s + 32, d + 32);
}
// 64 bytes to a 32-byte-aligned destination.
inline void move64a(const u8* s, u8* d) {
    V32 lo = load32u(s), hi = load32u(s + 32);
    store32a(d, lo);
    store32a(d + 32, hi);
}
// 64 bytes to a 64-byte-aligned destination with streaming stores.
inline void stream64(const u8* s, u8* d) {
    V32 lo = load32u(s), hi = load32u(s + 32);
    stream32(d, lo);
    stream32(d + 32, hi);
}
// 64 bytes to a 32-byte-aligned destination, upper half first.
inline void move64aDown(const u8* s, u8* d) {
    V32 hi = load32u(s + 32), lo = load32u(s);
    store32a(d + 32, hi);
    store32a(d, lo);
}

// n (below 256) bytes as pieces of 128, 64, 32, 16, 8, 4, 2 and 1 bytes for
// the set bits of n, largest first, from the start.
inline void piecesDown(const u8* s, u8* d, ptrdiff_t n) {
    if (n & 128) {
        move64u(s, d), move64u(s + 64, d + 64);
        s += 128, d += 128;
    }
    if (n & 64) move64u(s, d), s += 64, d += 64;
    if (n & 32) move32u(s, d), s += 32, d += 32;
    if (n & 16) move16u(s, d), s += 16, d += 16;
    if (n & 8) moveScalar<8>(s, d), s += 8, d += 8;
    if (n & 4) moveScalar<4>(s, d), s += 4, d += 4;
    if (n & 2) moveScalar<2>(s, d), s += 2, d += 2;
    if (n & 1) moveScalar<1>(s, d);
}

// h (below 64) bytes as pieces of 1, 2, 4, 8, 16 and 32 bytes for the set
// bits of h, smallest first, from the start.
inline void piecesUp(const u8* s, u8* d, ptrdiff_t h) {
    if (h & 1) moveScalar<1>(s, d), s += 1, d += 1;
    if (h & 2) moveScalar<2>(s, d), s += 2, d += 2;
    if (h & 4) moveScalar<4>(s, d), s += 4, d += 4;
    if (h & 8) moveScalar<8>(s, d), s += 8, d += 8;
    if (h & 16) move16u(s, d), s += 16, d += 16;
    if (h & 32) move32u(s, d);
}

// --- row forms -------------------------------------------------------------

// Calls row(src row, dst row) for the rows first to last.
template <class Row>
inline void eachRow(const u8* pSrc, int srcStep, u8* pDst, int dstStep, int height, Row row) {
    for (ptrdiff_t y = 0; y < height; ++y) row(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y));
}

// Narrow rows of 64 to 511 bytes: kBlocks 64-byte blocks from the start in
// 32-byte moves, then, when the width is not a multiple of 64, the last 64
// bytes of the row again.
template <int kBlocks>
inline void narrowRow64(const u8* s, u8* d, ptrdiff_t w) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (move32u(s + 32 * I, d + 32 * I), ...);
    }(std::make_integer_sequence<int, 2 * kBlocks>{});
    if (w & 63) move64u(s + w - 64, d + w - 64);
}

// Narrow rows of N to 2N-1 bytes: the first N bytes and the last N bytes.
template <int N>
inline void narrowRowTwo(const u8* s, u8* d, ptrdiff_t w) {
    auto move = [](const u8* a, u8* b) {
        if constexpr (N == 32) move32u(a, b);
        else if constexpr (N == 16) move16u(a, b);
        else moveScalar<N>(a, b);
    };
    move(s, d);
    if (w != N) move(s + w - N, d + w - N);
}

template <int kBlocks>
void narrowRows64(const u8* pSrc, int srcStep, u8* pDst, int dstStep, int width, int height) {
    eachRow(pSrc, srcStep, pDst, dstStep, height, [w = ptrdiff_t(width)](const u8* s, u8* d) {
        narrowRow64<kBlocks>(s, d, w);
    });
}

template <int N>
void narrowRowsTwo(const u8* pSrc, int srcStep, u8* pDst, int dstStep, int width, int height) {
    eachRow(pSrc, srcStep, pDst, dstStep, height, [w = ptrdiff_t(width)](const u8* s, u8* d) {
        narrowRowTwo<N>(s, d, w);
    });
}

// Orders the streaming stores before whatever the caller stores next.
inline void fence() { moves::fence(); }

}  // namespace

// --- row kernels -----------------------------------------------------------

void vekCopyRowsNarrow_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                          int height) {
    switch (width >> 6) {
        case 7: return narrowRows64<7>(pSrc, srcStep, pDst, dstStep, width, height);
        case 6: return narrowRows64<6>(pSrc, srcStep, pDst, dstStep, width, height);
        case 5: return narrowRows64<5>(pSrc, srcStep, pDst, dstStep, width, height);
        case 4: return narrowRows64<4>(pSrc, srcStep, pDst, dstStep, width, height);
        case 3: return narrowRows64<3>(pSrc, srcStep, pDst, dstStep, width, height);
        case 2: return narrowRows64<2>(pSrc, srcStep, pDst, dstStep, width, height);
        case 1: return narrowRows64<1>(pSrc, srcStep, pDst, dstStep, width, height);
        default: break;
    }
    if (width >= 32) return narrowRowsTwo<32>(pSrc, srcStep, pDst, dstStep, width, height);
    if (width >= 16) return narrowRowsTwo<16>(pSrc, srcStep, pDst, dstStep, width, height);
    if (width >= 8) return narrowRowsTwo<8>(pSrc, srcStep, pDst, dstStep, width, height);
    if (width >= 4) return narrowRowsTwo<4>(pSrc, srcStep, pDst, dstStep, width, height);
    if (width == 3) {
        return eachRow(pSrc, srcStep, pDst, dstStep, height, [](const u8* s, u8* d) {
            moveScalar<2>(s, d);
            moveScalar<1>(s + 2, d + 2);
        });
    }
    if (width == 2) {
        return eachRow(pSrc, srcStep, pDst, dstStep, height,
                       [](const u8* s, u8* d) { moveScalar<2>(s, d); });
    }
    eachRow(pSrc, srcStep, pDst, dstStep, height, [](const u8* s, u8* d) { moveScalar<1>(s, d); });
}

// 64-byte blocks from the row's start with aligned stores; a width of 32 mod
// 64 ends with one 32-byte block.
void vekCopyRowsAligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                           int height) {
    const ptrdiff_t blocks = width & ~ptrdiff_t(63);
    const bool half = (width & 63) == 32;
    eachRow(pSrc, srcStep, pDst, dstStep, height, [=](const u8* s, u8* d) {
        for (ptrdiff_t i = 0; i < blocks; i += 64) move64a(s + i, d + i);
        if (half) store32a(d + blocks, load32u(s + blocks));
    });
}

// An unaligned head up to the destination's next 64-byte boundary (its first
// 64 bytes), aligned 64-byte blocks, and the last 64 bytes of the row again
// when 1 to 63 bytes are left.
void vekCopyRowsUnaligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                             int width, int height) {
    const ptrdiff_t w = width;
    eachRow(pSrc, srcStep, pDst, dstStep, height, [w](const u8* s, u8* d) {
        ptrdiff_t i = 0;
        if (addr(d) & 63) {
            move64u(s, d);
            i = toBoundary(d, 64);
        }
        for (; w - i >= 64; i += 64) move64a(s + i, d + i);
        if (i < w) move64u(s + w - 64, d + w - 64);
    });
}

// Rows from the last to the first, each from its end towards its start in
// 64-byte blocks (upper half first); a width of 32 mod 64 ends with the row's
// first 32 bytes.
void vekCopyRowsBackward_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                            int width, int height) {
    const ptrdiff_t w = width;
    for (ptrdiff_t y = ptrdiff_t(height) - 1; y >= 0; --y) {
        const u8* s = rowPtr(pSrc, srcStep, y);
        u8* d = rowPtr(pDst, dstStep, y);
        ptrdiff_t e = w;
        for (; e >= 64; e -= 64) move64aDown(s + e - 64, d + e - 64);
        if (e == 32) store32a(d, load32u(s));
    }
}

// As the aligned kernel, the 64-byte blocks with streaming stores; the
// 32-byte block that ends a row of 32 mod 64 bytes is an ordinary store.
void vekCopyRowsStreamAligned_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                 int width, int height) {
    const ptrdiff_t blocks = width & ~ptrdiff_t(63);
    const bool half = (width & 63) == 32;
    eachRow(pSrc, srcStep, pDst, dstStep, height, [=](const u8* s, u8* d) {
        for (ptrdiff_t i = 0; i < blocks; i += 64) stream64(s + i, d + i);
        if (half) store32a(d + blocks, load32u(s + blocks));
    });
}

// A head of pieces (smallest first) up to the destination's next 64-byte
// boundary, streaming 64-byte blocks, a tail of pieces (largest first).
void vekCopyRowsStream_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, int width,
                          int height) {
    const ptrdiff_t w = width;
    eachRow(pSrc, srcStep, pDst, dstStep, height, [w](const u8* s, u8* d) {
        ptrdiff_t i = toBoundary(d, 64);
        piecesUp(s, d, i);
        for (; w - i >= 64; i += 64) stream64(s + i, d + i);
        piecesDown(s + i, d + i, w - i);
    });
}

// --- byte kernels ----------------------------------------------------------

void* vekCopyShort_8u(const void* pSrc, void* pDst, ptrdiff_t n) {
    const u8* s = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    if (n < kCopyPiecesBelow) {
        piecesDown(s, d, n);
        return pDst;
    }
    // Bring the destination to a 32-byte boundary.
    if (addr(d) & 31) {
        move32u(s, d);
        ptrdiff_t a = toBoundary(d, 32);
        s += a, d += a, n -= a;
    }
    if (n >= kCopyFromEndFrom) {
        // The last 64 bytes first, then 64-byte blocks from the end towards
        // the start, four 16-byte moves each.
        if (n & 63) {
            move64u(s + n - 64, d + n - 64);
            n &= ~ptrdiff_t(63);
        }
        if ((addr(s) & 31) == 0) {
            for (ptrdiff_t e = n - 64; e >= 0; e -= 64) {
                moves::V16 v3 = load16a(s + e + 48), v2 = load16a(s + e + 32);
                moves::V16 v1 = load16a(s + e + 16), v0 = load16a(s + e);
                store16a(d + e + 48, v3), store16a(d + e + 32, v2);
                store16a(d + e + 16, v1), store16a(d + e, v0);
            }
        } else {
            for (ptrdiff_t e = n - 64; e >= 0; e -= 64) {
                moves::V16 v3 = load16u(s + e + 48), v2 = load16u(s + e + 32);
                moves::V16 v1 = load16u(s + e + 16), v0 = load16u(s + e);
                store16a(d + e + 48, v3), store16a(d + e + 32, v2);
                store16a(d + e + 16, v1), store16a(d + e, v0);
            }
        }
        return pDst;
    }
    if ((addr(s) & 31) == 0) {
        for (; n >= 256; n -= 256, s += 256, d += 256)
            for (int k = 0; k < 256; k += 32) store32a(d + k, load32a(s + k));
    } else if ((addr(s) & 15) == 0) {
        for (; n >= 256; n -= 256, s += 256, d += 256)
            for (int k = 0; k < 256; k += 32) store32a(d + k, load32u(s + k));
    } else {
        for (; n >= 64; n -= 64, s += 64, d += 64) {
            moves::V16 v0 = load16u(s), v1 = load16u(s + 16), v2 = load16u(s + 32), v3 = load16u(s + 48);
            store16a(d, v0), store16a(d + 16, v1), store16a(d + 32, v2), store16a(d + 48, v3);
        }
    }
    piecesDown(s, d, n);
    return pDst;
}

namespace {

// `count` string moves of one unit, forward.  The direction flag is read on
// entry, cleared for the move and set again when it was set.  The flags are
// read with a push below the red zone, which the compiler may be using.
#define VEK_STRING_MOVE(insn)                                                        \
    do {                                                                             \
        uintptr_t flags;                                                             \
        asm volatile("lea -128(%%rsp), %%rsp\n\t"                                    \
                     "pushfq\n\t"                                                    \
                     "popq %[fl]\n\t"                                                \
                     "lea 128(%%rsp), %%rsp\n\t"                                     \
                     "cld\n\t"                                                       \
                     "rep " insn "\n\t"                                              \
                     "test %[df], %[fl]\n\t"                                         \
                     "jz 1f\n\t"                                                     \
                     "std\n"                                                         \
                     "1:"                                                            \
                     : [fl] "=&r"(flags), "+S"(s), "+D"(d), "+c"(count)              \
                     : [df] "r"(kDirectionFlag)                                      \
                     : "memory", "cc");                                              \
    } while (0)

inline void stringMove(const u8*& s, u8*& d, size_t count, int unit) {
    switch (unit) {
        case 8: VEK_STRING_MOVE("movsq"); break;
        case 4: VEK_STRING_MOVE("movsl"); break;
        case 2: VEK_STRING_MOVE("movsw"); break;
        default: VEK_STRING_MOVE("movsb"); break;
    }
}
#undef VEK_STRING_MOVE

}  // namespace

void vekCopyForward_8u(const void* pSrc, void* pDst, ptrdiff_t n) {
    const u8* s = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    const uintptr_t common = addr(s) ^ addr(d);
    const int unit = (common & 7) == 0 ? 8 : (common & 3) == 0 ? 4 : (common & 1) == 0 ? 2 : 1;
    // Pieces of 1, 2 and 4 bytes bring the destination to a multiple of the unit.
    const ptrdiff_t lead = toBoundary(d, static_cast<uintptr_t>(unit));
    piecesUp(s, d, lead);
    s += lead, d += lead, n -= lead;
    stringMove(s, d, static_cast<size_t>(n / unit), unit);
    piecesDown(s, d, n % unit);
}

void vekCopyStreamBlocks_8u(const void* pSrc, void* pDst, ptrdiff_t n) {
    const u8* s = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    for (ptrdiff_t i = 0; i < n; i += 64) stream64(s + i, d + i);
}

void vekCopyBackwardBlocks_8u(const void* pSrc, void* pDst, ptrdiff_t n) {
    const u8* s = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    for (ptrdiff_t e = n - 64; e >= 0; e -= 64) move64aDown(s + e, d + e);
}

// --- large copy ------------------------------------------------------------

LargePath chooseLargePath(const void* pSrc, const void* pDst, ptrdiff_t len, CacheSizeQuery query) {
    if (len < kCopyShortBelow) return LargePath::Short;
    if (len > kCopyLargeCachedUpTo && queryStreams(len, query)) return LargePath::Stream;
    if (backwardDistance(pSrc, pDst)) return LargePath::Backward;
    return LargePath::Forward;
}

void* runLargePath(LargePath path, const void* pSrc, void* pDst, ptrdiff_t len) {
    const u8* s = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    switch (path) {
        case LargePath::Short:
            vekCopyShort_8u(s, d, len);
            break;
        case LargePath::Stream: {
            if (ptrdiff_t h = toBoundary(d, 64); h != 0 && h <= len) {
                vekCopyShort_8u(s, d, h);
                s += h, d += h, len -= h;
            }
            const ptrdiff_t blocks = len & ~ptrdiff_t(63);
            if (blocks > 0) vekCopyStreamBlocks_8u(s, d, blocks);
            if (len > blocks) vekCopyShort_8u(s + blocks, d + blocks, len - blocks);
            fence();
            break;
        }
        case LargePath::Backward: {
            // The tail after the last 64-byte destination boundary, the
            // blocks between the boundaries from the end, then the head.
            const ptrdiff_t t = static_cast<ptrdiff_t>((addr(d) + static_cast<uintptr_t>(len)) & 63);
            const ptrdiff_t m = (len - t) & 63;
            if (t != 0) vekCopyShort_8u(s + len - t, d + len - t, t);
            if (len - t - m > 0) vekCopyBackwardBlocks_8u(s + m, d + m, len - t - m);
            if (m != 0) vekCopyShort_8u(s, d, m);
            break;
        }
        case LargePath::Forward:
            vekCopyForward_8u(s, d, len);
            break;
    }
    return pDst;
}

void* vekCopyLarge_8u(const void* pSrc, void* pDst, ptrdiff_t len, CacheSizeQuery query) {
    return runLargePath(chooseLargePath(pSrc, pDst, len, query), pSrc, pDst, len);
}

// --- plane copy ------------------------------------------------------------

namespace {

inline PlanePath streamingRows(const uint8_t* pDst, int dstStep, int width) {
    bool aligned = (dstStep & 63) == 0 && (addr(pDst) & 63) == 0 && (width & 31) == 0;
    return aligned ? PlanePath::StreamAligned : PlanePath::Stream;
}

}  // namespace

PlanePath choosePlanePath(const uint8_t* pSrc, int srcStep, const uint8_t* pDst, int dstStep,
                          int width, int height, CacheSizeQuery query) {
    const int64_t total = int64_t(width) * int64_t(height);
    if (total > kCopyPlaneAlwaysStreamAbove)
        return width >= kCopyNarrowBelow ? streamingRows(pDst, dstStep, width) : PlanePath::Narrow;
    if (width == srcStep && width == dstStep) return PlanePath::Contiguous;
    if (width < kCopyNarrowBelow) return PlanePath::Narrow;
    if (total > kCopyPlaneCachedUpTo && queryStreams(total, query))
        return streamingRows(pDst, dstStep, width);
    // Cached rows.
    if ((dstStep & 31) != 0 || (addr(pDst) & 31) != 0 || (width & 31) != 0) return PlanePath::Unaligned;
    if (srcStep == dstStep && backwardDistance(pSrc, pDst)) return PlanePath::Backward;
    return PlanePath::Aligned;
}

void runPlanePath(PlanePath path, const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                  int width, int height, CacheSizeQuery query) {
    switch (path) {
        case PlanePath::Contiguous:
            vekCopyLarge_8u(pSrc, pDst, int64_t(width) * int64_t(height), query);
            break;
        case PlanePath::Narrow:
            vekCopyRowsNarrow_8u(pSrc, srcStep, pDst, dstStep, width, height);
            break;
        case PlanePath::Aligned:
            vekCopyRowsAligned_8u(pSrc, srcStep, pDst, dstStep, width, height);
            break;
        case PlanePath::Unaligned:
            vekCopyRowsUnaligned_8u(pSrc, srcStep, pDst, dstStep, width, height);
            break;
        case PlanePath::Backward:
            vekCopyRowsBackward_8u(pSrc, srcStep, pDst, dstStep, width, height);
            break;
        case PlanePath::StreamAligned:
            vekCopyRowsStreamAligned_8u(pSrc, srcStep, pDst, dstStep, width, height);
            fence();
            break;
        case PlanePath::Stream:
            vekCopyRowsStream_8u(pSrc, srcStep, pDst, dstStep, width, height);
            fence();
            break;
    }
}

void vekCopyPlaneDispatch_8u(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                             int width, int height, CacheSizeQuery query) {
    runPlanePath(choosePlanePath(pSrc, srcStep, pDst, dstStep, width, height, query), pSrc, srcStep,
                 pDst, dstStep, width, height, query);
}

// --- entry points ----------------------------------------------------------

vekStatus vekiCopyPlane_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                               vekiRoiSize roiSize) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return vekStatusBadSize;
    vekCopyPlaneDispatch_8u(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height);
    return vekStatusOk;
}

vekStatus vekVecCopy_8u(const void* pSrc, void* pDst, int len) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (len < kCopyShortBelow) vekCopyShort_8u(pSrc, pDst, len);
    else vekCopyLarge_8u(pSrc, pDst, len);
    return vekStatusOk;
}

}  // namespace vek
