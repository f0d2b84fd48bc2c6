// The row copy: a 16-byte head up to destination alignment, 64-byte blocks,
// and a tail of 8-, 4-, 2- and 1-byte moves.
#include "row_copy.h"

#include <atomic>
#include <cstring>

#include "vec.h"

namespace vek::layout {
namespace {

constexpr uint64_t kBlock = 64;
constexpr uint64_t kAlign = 16;

template <size_t N>
inline void move(const uint8_t* s, uint8_t* d) {
    std::memcpy(d, s, N);
}

// One 64-byte block; with streaming, each vector whose destination is
// aligned to the vector takes a non-temporal store.
inline void moveBlock(const uint8_t* s, uint8_t* d, bool streaming) {
#if VEK_VEC
    constexpr int kVectors = int(kBlock) / VEK_VEC_BYTES;
    for (int i = 0; i < kVectors; ++i) {
        const v::U8 x = v::load<v::U8>(s + i * VEK_VEC_BYTES);
        uint8_t* p = d + i * VEK_VEC_BYTES;
        // The split aligns the destination to 16 bytes only, so a wider vector can still be
        // misaligned here. It then takes the ordinary store, since a non-temporal vector store
        // needs an aligned address.
        if (streaming && reinterpret_cast<uintptr_t>(p) % VEK_VEC_BYTES == 0)
            v::stream(p, x);
        else
            v::store(p, x);
    }
#else
    (void)streaming;
    move<kBlock>(s, d);
#endif
}

}  // namespace

// Taking the 16-byte head only when n is at least 64 keeps it inside the row. With dst 5 past a
// 16-byte boundary and n = 70, advance is 11 and 59 bytes remain: no blocks, 7 eights and a rest
// of 3, and 11 + 56 + 3 = 70.
CopyRowSplit copyRowSplit(uintptr_t dst, uint64_t n) {
    CopyRowSplit s{0, 0, 0, 0, 0};
    if (n >= kBlock) {
        const uint64_t mis = dst % kAlign;
        if (mis != 0) {
            s.head = kAlign;
            s.advance = kAlign - mis;
            n -= s.advance;
        }
        if (n >= kBlock) {
            s.blocks = n / kBlock;
            n %= kBlock;
        }
    }
    s.eights = n / 8;
    s.rest = n % 8;
    return s;
}

void storeFence() {
#if VEK_VEC
    v::fence();
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

void vekCopyRow_8u(const uint8_t* src, uint8_t* dst, uint64_t n, int streaming) {
    const CopyRowSplit s = copyRowSplit(reinterpret_cast<uintptr_t>(dst), n);
    if (s.head != 0) {
        // Both pointers move by advance, not by 16, so the next store starts on the boundary and
        // rewrites the end of the head.
        move<16>(src, dst);
        src += s.advance;
        dst += s.advance;
    }
    for (uint64_t b = 0; b < s.blocks; ++b, src += kBlock, dst += kBlock) moveBlock(src, dst, streaming != 0);
    // Head and tail use ordinary stores, so a row without blocks needs no fence.
    if (s.blocks != 0 && streaming != 0) storeFence();
    for (uint64_t e = 0; e < s.eights; ++e, src += 8, dst += 8) move<8>(src, dst);
    if (s.rest & 4) {
        move<4>(src, dst);
        src += 4;
        dst += 4;
    }
    if (s.rest & 2) {
        move<2>(src, dst);
        src += 2;
        dst += 2;
    }
    if (s.rest & 1) *dst = *src;
}

}  // namespace vek::layout
