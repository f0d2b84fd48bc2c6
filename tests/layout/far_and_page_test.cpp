// The averaging conversions with source planes that end at guard pages
// (no read past the converted part) and with rows more than 2 GiB apart
// (offsets formed in 64 bits).
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"
#include "vekdx.h"

namespace {

// Planar sources whose planes each end at a guard page.
struct PagePlanes {
    vektest::GuardPageBuffer y, cb, cr;
    const uint8_t* p[3];
    int32_t s[3];
    // chromaRows is h / 2 for 4:2:0 and h for 4:2:2. Each step equals the row width, so there is
    // no padding and the last byte of the last row is the last one before the guard page.
    PagePlanes(int w, int h, int chromaRows)
        : y(size_t(w * h)), cb(size_t((w / 2) * chromaRows)), cr(size_t((w / 2) * chromaRows)) {
        vektest::fillRandom(y.data(), y.size(), 1);
        vektest::fillRandom(cb.data(), cb.size(), 2);
        vektest::fillRandom(cr.data(), cr.size(), 3);
        p[0] = y.data(), p[1] = cb.data(), p[2] = cr.data();
        s[0] = w, s[1] = s[2] = w / 2;
    }
};

struct Dst {
    std::vector<uint8_t> y, cb, cr;
    uint8_t* p[3];
    int32_t s[3];
    // Copying cb gives cr the same size; both start as zeros.
    Dst(int w, int h, int chromaRows) : y(size_t(w * h)), cb(size_t((w / 2) * chromaRows)), cr(cb) {
        p[0] = y.data(), p[1] = cb.data(), p[2] = cr.data();
        s[0] = w, s[1] = s[2] = w / 2;
    }
};

TEST(AveragingEdges, SourcesEndAtPages) {
    for (int w : {2, 16, 34, 64, 130})
        for (int h : {8, 16}) {
            {
                PagePlanes src(w, h, h / 2);
                Dst dst(w, h, h);
                EXPECT_EQ(vekiYCbCr420ToYCbCr422_Filter_8u_P3R(src.p, src.s, dst.p, dst.s, {w, h}), 0);
                EXPECT_EQ(vekiYCbCr420To422_Interlace_8u_P3R(src.p, src.s, dst.p, dst.s, {w, h}), 0);
                std::vector<uint8_t> packed(size_t(2 * w * h));
                EXPECT_EQ(vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(src.p, src.s, packed.data(), 2 * w, {w, h}), 0);
            }
            {
                PagePlanes src(w, h, h);
                Dst dst(w, h, h / 2);
                EXPECT_EQ(vekiYCbCr422To420_Interlace_8u_P3R(src.p, src.s, dst.p, dst.s, {w, h}), 0);
            }
            {
                // c holds h / 2 rows of w bytes, the interleaved pairs. These buffers get no
                // pattern because the test looks only at the status and at whether a read runs
                // into a guard page.
                vektest::GuardPageBuffer y(size_t(w * h)), c(size_t(w * h / 2)), packed(size_t(2 * w * h));
                Dst dst(w, h, h);
                EXPECT_EQ(vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(y.data(), w, c.data(), w, dst.p, dst.s, {w, h}, 21),
                          0);
                EXPECT_EQ(vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(y.data(), w, c.data(), w, dst.p, dst.s, {w, h}), 0);
                EXPECT_EQ(vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(packed.data(), 2 * w, dst.p, dst.s, {w, h}), 0);
            }
        }
}

// Luma rows more than 2 GiB apart, source and destination.
TEST(AveragingEdges, RowsFarApart) {
    // The largest multiple of 64 that fits an int32_t step. Row 2 starts at 4294967168, past the
    // range of int32_t, and row 3 at 6442450752, past 32 unsigned bits, so an offset formed in 32
    // bits lands in the wrong place.
    const int64_t step = (int64_t(1) << 31) - 64;
    // Eight source rows and eight destination rows share one range of about 32 GiB, of which only
    // the rows in use are passed to ensure.
    vektest::SparseBuffer space(size_t(16) * size_t(step) + 4096);
    if (!space.ok()) GTEST_SKIP() << "no address space";
    const int w = 32, h = 8;
    std::vector<uint8_t> y(size_t(w * h)), cb(size_t(w / 2 * h / 2)), cr(cb.size());
    vektest::fillRandom(y.data(), y.size(), 4), vektest::fillRandom(cb.data(), cb.size(), 5);
    vektest::fillRandom(cr.data(), cr.size(), 6);
    const uint8_t* sp[3] = {y.data(), cb.data(), cr.data()};
    const int32_t ss[3] = {w, w / 2, w / 2};
    std::vector<uint8_t> wy(size_t(w * h)), wcb(size_t(w / 2 * h)), wcr(wcb.size());
    uint8_t* wp[3] = {wy.data(), wcb.data(), wcr.data()};
    const int32_t ws[3] = {w, w / 2, w / 2};
    // This call on dense planes gives the reference that the far call has to reproduce byte for
    // byte.
    ASSERT_EQ(vekiYCbCr420ToYCbCr422_Filter_8u_P3R(sp, ss, wp, ws, {w, h}), 0);
    // The same with the luma planes in the sparse range.
    uint8_t* fy = space.data();
    // The destination starts eight steps in, just behind the last source row's step, so the two
    // never overlap.
    uint8_t* dy = space.data() + 8 * step;
    for (int r = 0; r < h; ++r) {
        // Both rows are prepared before use: the source for the memcpy below, the destination for
        // the library's writes.
        space.ensure(size_t(r * step), size_t(w));
        space.ensure(size_t(8 * step + r * step), size_t(w));
        std::memcpy(fy + r * step, y.data() + r * w, size_t(w));
    }
    // Chroma stays dense, since the luma planes already exercise large offsets on both sides.
    std::vector<uint8_t> gcb(wcb.size()), gcr(wcr.size());
    const uint8_t* fp[3] = {fy, cb.data(), cr.data()};
    const int32_t fs[3] = {int32_t(step), w / 2, w / 2};
    uint8_t* gp[3] = {dy, gcb.data(), gcr.data()};
    const int32_t gs[3] = {int32_t(step), w / 2, w / 2};
    ASSERT_EQ(vekiYCbCr420ToYCbCr422_Filter_8u_P3R(fp, fs, gp, gs, {w, h}), 0);
    for (int r = 0; r < h; ++r) EXPECT_EQ(0, std::memcmp(dy + r * step, wy.data() + r * w, size_t(w))) << r;
    EXPECT_EQ(gcb, wcb);
    EXPECT_EQ(gcr, wcr);
}

}  // namespace
