/*
 * Checks the library's export table, version record, C linkage, clip table, SSE rounding helpers
 * and cache query, along with the guarded buffers that tests rely on. The name list and the entry
 * table are joined by index alone, so entry i of one must describe slot i of the other. The
 * rounding tests write the thread's real control register and therefore share a fixture that puts
 * it back.
 */
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "export_list.h"
#include "implementations.h"
#include "sse_control.h"
#include "vek_internal.h"

extern "C" int vektest_header_c_version_major(void);
extern "C" int vektest_header_c_planes(uint8_t* y, uint8_t* u, uint8_t* v, uint8_t* rgb);
extern "C" const void* const vekEntryTable[];

namespace {

using vektest::ExportLine;
using vektest::kExports;

TEST(Exports, ListIsCompleteAndInByteOrder) {
    ASSERT_EQ(std::size(kExports), 430u);
    EXPECT_STREQ(kExports[0].name, "vekdxGetLibVersion");
    EXPECT_STREQ(kExports[429].name, "vekiYUVToRGB_8u_P3R");
    // Strictly less, so a duplicate name fails as well as a misplaced one.
    for (size_t i = 1; i < std::size(kExports); ++i)
        EXPECT_LT(std::strcmp(kExports[i - 1].name, kExports[i].name), 0) << kExports[i].name;
}

TEST(Exports, EverySlotOfABuiltNameIsFilledAndDistinct) {
    std::set<const void*> seen;
    for (size_t i = 0; i < std::size(kExports); ++i) {
        if (kExports[i].built) {
            // Two names that resolve to the same address make the insert report false. A name that
            // is not built keeps its slot as null, so later indexes stay aligned with the list.
            ASSERT_NE(vekEntryTable[i], nullptr) << kExports[i].name;
            EXPECT_TRUE(seen.insert(vekEntryTable[i]).second) << kExports[i].name;
        } else {
            EXPECT_EQ(vekEntryTable[i], nullptr) << kExports[i].name;
        }
    }
    // Ties slot 0 to a known function, which the null and distinctness checks alone cannot do.
    EXPECT_EQ(vekEntryTable[0], reinterpret_cast<const void*>(&vek::vekdxGetLibVersion));
}

TEST(Version, RecordHoldsTheLibraryVersion) {
    const vekLibVersion* v = vekdxGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, vekdxGetLibVersion());
    const vekLibVersion* fromThread = nullptr;
    // The join comes before the read of fromThread, so there is no race, and equal pointers show
    // that the record is not per thread.
    std::thread([&] { fromThread = vekdxGetLibVersion(); }).join();
    EXPECT_EQ(v, fromThread);
    vektest::expectVersionRecord(v);
    EXPECT_EQ(vektest_header_c_version_major(), 2018);
}

TEST(Header, PlaneArraysPassFromC) {
    // White input should give luma 255 and neutral chroma 128. The planes start at 0, so a call
    // that writes nothing fails.
    uint8_t y = 0, u = 0, v = 0, rgb[3] = {255, 255, 255};
    EXPECT_EQ(vektest_header_c_planes(&y, &u, &v, rgb), 0);
    EXPECT_EQ(y, 255);
    EXPECT_EQ(u, 128);
    EXPECT_EQ(v, 128);
    EXPECT_EQ(rgb[0], 255);
}

TEST(Attach, ReturnsOneForEveryReason) {
    for (unsigned long reason = 0; reason <= 3; ++reason)
        EXPECT_EQ(vek::vekAttachDetach(nullptr, reason, nullptr), 1) << reason;
}

TEST(ClipTable, ClampsEveryIndex) {
    // The pointer sits inside the table, so negative indexes down to kClipTableMin are valid.
    const uint8_t* t = vek::vekClipTable8u;
    struct { int v; int want; } known[] = {{-370, 0}, {-1, 0}, {0, 0}, {1, 1}, {254, 254},
                                           {255, 255}, {256, 255}, {629, 255}};
    for (auto k : known) EXPECT_EQ(t[k.v], k.want) << k.v;
    for (int v = vek::kClipTableMin; v <= vek::kClipTableMax; ++v)
        ASSERT_EQ(t[v], v < 0 ? 0 : v > 255 ? 255 : v) << v;
    // The alignment belongs to the lowest entry, not to index 0.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t + vek::kClipTableMin) % 64, 0u);
}

// Restores the caller's register after each case.
class SseControl : public ::testing::Test {
protected:
    // A rounding mode left behind would change float results in later tests on this thread.
    void SetUp() override { saved_ = _mm_getcsr(); }
    void TearDown() override { _mm_setcsr(saved_); }
    uint32_t saved_ = 0;
};

TEST_F(SseControl, SetChangesOnlyTheRoundingField) {
    // With the exceptions masked, loading set flags does not trap. For example, going from 0x2000
    // to 0x4000 must return 0x3fa1 and leave 0x5fa1.
    const uint32_t base = 0x1f80 | 0x0001 | 0x0020;  // masks, invalid and precision flags
    for (uint32_t from : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        for (int to : {0x0000, 0x2000, 0x4000, 0x6000}) {
            _mm_setcsr(base | from);
            uint32_t old = vek::vekSetSseRounding(to);
            uint32_t now = _mm_getcsr();
            EXPECT_EQ(old, base | from);
            EXPECT_EQ(now, base | static_cast<uint32_t>(to));
        }
    }
}

TEST_F(SseControl, RestoreLoadsTheWholeValue) {
    _mm_setcsr(0x1f80);
    // Bits outside the rounding field are set too, so a restore that merged only that field would
    // fail.
    const uint32_t value = 0x1f80 | 0x2000 | 0x8000 | 0x0010;  // round down, flush-to-zero, underflow flag
    vek::vekRestoreSseControl(value);
    EXPECT_EQ(_mm_getcsr(), value);
}

TEST_F(SseControl, ProtocolKeepsFlagsRaisedUnderNearestAndRestoresOtherModes) {
    // Volatile operands force the division to happen at run time; a folded constant would never
    // raise the precision flag.
    volatile float one = 1.0f, three = 3.0f;
    // Caller in round-to-nearest: nothing is written, a raised precision flag stays.
    _mm_setcsr(0x1f80);
    uint32_t saved = vek::vekSetSseRounding(0);
    volatile float q = one / three;
    (void)q;
    if (saved & vek::kSseRoundingMask) vek::vekRestoreSseControl(saved);
    EXPECT_EQ(_mm_getcsr() & 0x20u, 0x20u);
    // Caller in round-down: the call runs in nearest mode, then the caller's
    // register returns exactly, with the flag raised meanwhile cleared again.
    _mm_setcsr(0x1f80 | 0x2000);
    saved = vek::vekSetSseRounding(0);
    EXPECT_EQ(_mm_getcsr() & vek::kSseRoundingMask, 0u);
    EXPECT_EQ(_mm_cvtss_si32(_mm_set_ss(2.5f)), 2);
    q = one / three;
    // The saved value has 0x2000 set, so the whole register is reloaded, which also drops flag
    // 0x20.
    if (saved & vek::kSseRoundingMask) vek::vekRestoreSseControl(saved);
    EXPECT_EQ(_mm_getcsr(), 0x1f80u | 0x2000u);
}

}  // namespace

#include "cache_size.h"
#include "image.h"

namespace {

TEST(CacheQuery, ReportsAPlausibleSizeOrFails) {
    // No real size is negative, so -1 reveals whether a failed call wrote to the output.
    int size = -1;
    vekStatus s = vek::vekGetMaxCacheSizeB(&size);
    if (s == vekStatusOk) {
        EXPECT_GE(size, 4096);
    } else {
        EXPECT_EQ(size, -1);  // untouched when the size is unknown
    }
    EXPECT_NE(vek::vekGetMaxCacheSizeB(nullptr), vekStatusOk);
}

#ifndef _WIN32
TEST(GuardPageBufferDeathTest, ReadPastTheEndCrashes) {
    // This style runs the test again in a fresh process, so the child builds its own buffer before
    // the fatal read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vektest::GuardPageBuffer b(100);
    b.data()[99] = 7;
    EXPECT_EQ(b.data()[99], 7);
    EXPECT_DEATH({ volatile uint8_t x = b.data()[100]; (void)x; }, "");
}
#endif

TEST(GuardedImage, ReportsWritesOutsideTheRegionAndToKeptBytes) {
    // Rows are 8 bytes wide with a stride of 12, so columns 8 to 11 are gap.
    vektest::GuardedImage img(8, 3, 12);
    EXPECT_EQ(img.untouched(), "");
    // Flipping a bit changes the byte whatever its fill value was.
    img.row(1)[7] ^= 1;  // inside the region
    EXPECT_EQ(img.untouched(), "");
    EXPECT_NE(img.untouchedEvery(3, 4), "");  // column 7 is a kept fourth byte
    img.row(1)[8] ^= 1;  // in the gap between rows
    EXPECT_NE(img.untouched(), "");
}

}  // namespace
