// The row copy: its split of a row into head, blocks and tail, the copy of
// every length and alignment with and without streaming, and the streaming
// decisions of the layout routines on both sides of their thresholds.
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"
#include "layout/row_copy.h"
#include "layout/streaming.h"

namespace {

using vek::layout::copyRowSplit;
using vek::layout::CopyRowSplit;

TEST(RowCopy, SplitOfARow) {
    struct C {
        uint64_t n;
        uintptr_t dstMod16;
        CopyRowSplit want;
    };
    const C cases[] = {
        {0, 0, {0, 0, 0, 0, 0}},
        {63, 0, {0, 0, 0, 7, 7}},    // seven 8-byte moves, a 4-, a 2- and a 1-byte move
        {63, 5, {0, 0, 0, 7, 7}},    // below 64 the alignment does not matter
        {64, 0, {0, 0, 1, 0, 0}},    // one block, no tail
        {64, 1, {16, 15, 0, 6, 1}},  // 16 unaligned, 49 by the tail
        {100, 8, {16, 8, 1, 3, 4}},  // advance 8, one block, 28 by the tail
        {128, 0, {0, 0, 2, 0, 0}},
        {79, 15, {16, 1, 1, 1, 6}},
        {uint64_t(1) << 33, 0, {0, 0, uint64_t(1) << 27, 0, 0}},  // counts beyond 32 bits
    };
    for (const C& c : cases) {
        const CopyRowSplit s = copyRowSplit(0x1000 + c.dstMod16, c.n);
        EXPECT_EQ(s.head, c.want.head) << c.n << " " << c.dstMod16;
        EXPECT_EQ(s.advance, c.want.advance) << c.n << " " << c.dstMod16;
        EXPECT_EQ(s.blocks, c.want.blocks) << c.n << " " << c.dstMod16;
        EXPECT_EQ(s.eights, c.want.eights) << c.n << " " << c.dstMod16;
        EXPECT_EQ(s.rest, c.want.rest) << c.n << " " << c.dstMod16;
    }
    // Every split covers the row: head advance plus blocks plus tail is n.
    for (uint64_t n = 0; n < 300; ++n)
        for (uintptr_t a = 0; a < 16; ++a) {
            const CopyRowSplit s = copyRowSplit(a, n);
            EXPECT_EQ(s.advance + 64 * s.blocks + 8 * s.eights + s.rest, n) << n << " " << a;
            if (s.blocks) {
                EXPECT_EQ((a + s.advance) % 16, 0u);
            }
        }
}

TEST(RowCopy, EveryLengthAndAlignment) {
    std::vector<uint8_t> src(400), dst(400);
    vektest::fillRandom(src.data(), src.size(), 3);
    for (int streaming : {0, 1})
        for (uint64_t n = 0; n <= 300; ++n)
            for (int sa = 0; sa < 16; ++sa)
                for (int da = 0; da < 16; ++da) {
                    vektest::fillRandom(dst.data(), dst.size(), uint32_t(n));
                    const std::vector<uint8_t> before = dst;
                    // 16-byte aligned bases plus the offsets.
                    const uintptr_t sb = (reinterpret_cast<uintptr_t>(src.data()) + 15) & ~uintptr_t(15);
                    const uintptr_t db = (reinterpret_cast<uintptr_t>(dst.data()) + 31) & ~uintptr_t(15);
                    const uint8_t* s = reinterpret_cast<const uint8_t*>(sb) + sa;
                    uint8_t* d = reinterpret_cast<uint8_t*>(db) + da;
                    vek::layout::vekCopyRow_8u(s, d, n, streaming);
                    const ptrdiff_t at = d - dst.data();
                    ASSERT_EQ(0, std::memcmp(d, s, n)) << n << " " << sa << " " << da;
                    ASSERT_EQ(0, std::memcmp(dst.data(), before.data(), size_t(at))) << "before the row";
                    ASSERT_EQ(0, std::memcmp(d + n, before.data() + at + n, dst.size() - size_t(at) - n))
                        << "after the row";
                }
}

// A row that ends at a guard page is copied without a byte read past it.
TEST(RowCopy, RowAtTheEndOfAPage) {
    for (uint64_t n : {1, 7, 63, 64, 65, 100, 255}) {
        vektest::GuardPageBuffer src(n), dst(n);
        vektest::fillRandom(src.data(), n, 9);
        for (int streaming : {0, 1}) {
            vek::layout::vekCopyRow_8u(src.data(), dst.data(), n, streaming);
            EXPECT_EQ(0, std::memcmp(src.data(), dst.data(), n)) << n;
        }
    }
}

// --- streaming decisions --------------------------------------------------------------
TEST(Streaming, DecisionsOnBothSidesOfTheThresholds) {
    using namespace vek::layout;
    alignas(64) static uint8_t buf[128];
    uint8_t* a16 = buf;       // a multiple of 64
    uint8_t* a32 = buf + 32;  // of 32, not 64
    uint8_t* odd = buf + 8;   // of 8 only
    const int32_t steps[3] = {2048, 1024, 1024};
    struct C {
        const char* what;
        bool got, want;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    const C cases[] = {
        // (srcStep + dstStep) * h > 0x80000
        {"swap at threshold", streamPackedSwap(256, a16, 256, 1024), false},
        {"swap above", streamPackedSwap(256, a16, 256, 1025), true},
        {"swap unaligned pointer", streamPackedSwap(256, odd, 256, 4096), false},
        {"swap unaligned step", streamPackedSwap(256, a16, 264, 4096), false},
        {"swap step sum wraps in 32 bits", streamPackedSwap(big - 15, a16, big - 15, 2), true},
        {"swap product wraps in 32 bits", streamPackedSwap(65536, a16, 65536, 32768), true},
        {"swap negative steps", streamPackedSwap(-256, a16, -256, 4096), false},
        // (s0 + s1 + s2 + dstStep) * rows > 0x80000, alignment 16 or 32
        {"planes at threshold", streamPlanesToPacked(steps, a16, 4096, 64, 16), false},
        {"planes above", streamPlanesToPacked(steps, a16, 4096, 65, 16), true},
        {"planes 32-byte rule, 32-aligned", streamPlanesToPacked(steps, a32, 4096, 65, 32), true},
        {"planes 32-byte rule, 16-aligned", streamPlanesToPacked(steps, a32 + 16, 4096, 65, 32), false},
        {"planes 32-byte rule, step 16", streamPlanesToPacked(steps, a32, 4112, 65, 32), false},
        {"planes product wraps in 32 bits", streamPlanesToPacked(steps, a16, 65536, 65536, 16), true},
        // (srcYStep + srcCbCrStep + dstStep) * rows > 0x80000
        {"pairs at threshold", streamPairsToPacked(1024, 1024, a16, 2048, 128), false},
        {"pairs above", streamPairsToPacked(1024, 1024, a16, 2048, 129), true},
        {"pairs unaligned", streamPairsToPacked(1024, 1024, odd, 2048, 129), false},
        // (3w + w/2) * h > 0x180000, four 16-byte multiples
        {"411 pairs at threshold", streamPackedTo411Pairs(a16, 1024, a16, 512, 1, 524288), false},  // 3 x 524288
        {"411 pairs above", streamPackedTo411Pairs(a16, 1024, a16, 512, 1, 524289), true},
        {"411 pairs below", streamPackedTo411Pairs(a16, 1024, a16, 512, 1024, 438), false},  // 3584 x 438
        {"411 pairs above, wide", streamPackedTo411Pairs(a16, 1024, a16, 512, 1024, 439), true},
        {"411 pairs odd chroma step", streamPackedTo411Pairs(a16, 1024, a16, 520, 1024, 1000), false},
        {"411 pairs odd chroma plane", streamPackedTo411Pairs(a16, 1024, odd, 512, 1024, 1000), false},
        {"411 pairs wraps in 32 bits", streamPackedTo411Pairs(a16, 1024, a16, 512, 65536, 65536), true},
        // row copy: w * h >= 348603, or > 0x80000
        {"row copy below", streamRowCopyFrom(348602, 1) != 0, false},
        {"row copy from", streamRowCopyFrom(348603, 1) != 0, true},
        {"row copy wraps in 32 bits", streamRowCopyFrom(65536, 65536) != 0, true},
        {"row copy at 0x80000", streamRowCopyAbove(1024, 512) != 0, false},
        {"row copy above 0x80000", streamRowCopyAbove(1025, 512) != 0, true},
        {"row copy above wraps", streamRowCopyAbove(65536, 65536) != 0, true},
    };
    for (const C& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
