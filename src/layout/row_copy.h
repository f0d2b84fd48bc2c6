// The row copy of the layout family and the store fence that ends a call
// with streaming stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::layout {

// How vekCopyRow_8u splits a row of n bytes at a destination address: below
// 64 bytes everything is tail; otherwise a destination that is not 16-byte
// aligned first gets 16 bytes (head) and the row then advances by 16 minus
// the misalignment (1 to 15 bytes, written twice with the same values); what
// remains goes in 64-byte blocks, then a tail of 8-byte moves and one 4-, 2-
// and 1-byte move as the bits of the rest say.
struct CopyRowSplit {
    uint64_t head;     // 0 or 16: bytes of the unaligned first store
    uint64_t advance;  // bytes skipped after the head (0 to 15)
    uint64_t blocks;   // 64-byte blocks at 16-byte-aligned destinations
    uint64_t eights;   // 8-byte moves of the tail
    uint64_t rest;     // 0 to 7 further tail bytes (bit 2: 4, bit 1: 2, bit 0: 1)
};
CopyRowSplit copyRowSplit(uintptr_t dst, uint64_t n);

// Copies n bytes from src to dst (rows that do not overlap).  Nothing outside
// the n bytes of either row is read or written.  streaming not 0: the 64-byte
// blocks take non-temporal stores where the build has them, and a store fence
// follows them.
void vekCopyRow_8u(const uint8_t* src, uint8_t* dst, uint64_t n, int streaming);

// Orders every earlier store (streaming ones included) before the stores that
// follow; called once before a routine that streamed returns.
void storeFence();

}  // namespace vek::layout
