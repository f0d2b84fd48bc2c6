// Byte-addressed sample rows: element arithmetic, access at odd addresses and
// the row arithmetic of signed steps.
#include <gtest/gtest.h>

#include <cstring>

#include "vek_internal.h"

namespace {

using namespace vek;

TEST(SamplePtr, ReadsAndWritesSamplesAtAnyByteAddress) {
    alignas(16) unsigned char buf[32] = {};
    for (int offset = 0; offset < 4; ++offset) {
        std::memset(buf, 0xAB, sizeof buf);
        const SamplePtr<float> p(buf + 1 + offset);
        p.store(2, -1.5f);
        storeSample(p + 3, 2.25f);
        const SamplePtr<const float> q = p;
        EXPECT_EQ(q[2], -1.5f);
        EXPECT_EQ(loadSample(q + 3), 2.25f);
        EXPECT_EQ((q + 3) - q, 3);
        float back;
        std::memcpy(&back, buf + 1 + offset + 8, 4);
        EXPECT_EQ(back, -1.5f);
        // Bytes before and after the two samples keep their value.
        for (int i = 0; i < 32; ++i) {
            if (i < 1 + offset + 8 || i >= 1 + offset + 16) {
                EXPECT_EQ(buf[i], 0xAB) << i;
            }
        }
    }
}

TEST(SamplePtr, RowsFollowSignedByteSteps) {
    unsigned char buf[64] = {};
    const SamplePtr<const uint16_t> base(buf + 32);
    EXPECT_EQ(rowPtr(base, -7, 3).bytes(), buf + 32 - 21);
    EXPECT_EQ(rowPtr(base, 0, 5).bytes(), buf + 32);
    EXPECT_EQ(rowPtr(base, 5, 2).bytes(), buf + 42);
    EXPECT_EQ(rowBytes(buf + 32, -3, 4), buf + 20);
}

}  // namespace
