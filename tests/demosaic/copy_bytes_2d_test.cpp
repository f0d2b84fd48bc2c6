// The 64-bit two-dimensional byte copy: argument checks in order, the pieces
// of long rows, zero and negative steps, untouched bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "demosaic/copy_bytes_2d.h"
#include "image.h"

namespace {

// Tests the byte copy in two ways: with real memory, comparing rows and the bytes around them, and
// with a recorder in place of the row copy. The recorder appends each request to the shared
// gPieces list and moves no data, which makes rows of several gigabytes testable. That list must
// be cleared before each recorded call, since the recorder just appends.
struct Piece {
    const void* src;
    void* dst;
    int len;
};
std::vector<Piece> gPieces;
vekStatus record(const void* s, void* d, int len) {
    gPieces.push_back({s, d, len});
    return vekStatusOk;
}

TEST(CopyBytes2D, ArgumentChecksInOrder) {
    uint8_t a[16] = {}, b[16] = {};
    // Sizes are {width, height}. Each bad array breaks one or both extents, with zero and with a
    // negative value.
    const int64_t ok[2] = {4, 2}, w0[2] = {0, 2}, h0[2] = {4, 0}, wn[2] = {-1, -1};
    auto call = [&](const uint8_t* s, uint8_t* d, const int64_t* size) {
        return [=] { return int(vek::vekiCopyBytes2D_L(s, 8, d, 8, size)); };
    };
    vektest::runChecks({
        {"null pSrc, bad size", -8, call(nullptr, b, w0)},
        {"null pDst", -8, call(a, nullptr, ok)},
        {"null pSize", -8, call(a, b, nullptr)},
        {"width 0", -6, call(a, b, w0)},
        {"height 0", -6, call(a, b, h0)},
        {"width before height", -6, call(a, b, wn)},
    });
    // None of the calls above is valid, so the destination must still be all zeros.
    for (uint8_t v : b) EXPECT_EQ(v, 0);
}

TEST(CopyBytes2D, LongRowsGoInPiecesOfAtMostTwoToThe30) {
    // Only addresses are formed; the recorder touches no byte.
    vektest::SparseBuffer space(size_t(1) << 34);
    // The test needs 16 GiB of address space, with the destination starting 8 GiB after the
    // source.
    ASSERT_TRUE(space.ok());
    const uint8_t* s = space.data();
    uint8_t* d = space.data() + (size_t(1) << 33);
    struct Case { int64_t width, height; std::vector<int> lens; };
    const int64_t G = int64_t(1) << 30;
    // A piece length is an int, so wide rows have to be split: 4 * G + 5 bytes become four pieces
    // of 2^30 and one of 5. Short rows stay whole, one piece per row.
    const Case cases[] = {{G, 2, {int(G), int(G)}},
                          {G + 1, 1, {int(G), 1}},
                          {4 * G + 5, 1, {int(G), int(G), int(G), int(G), 5}},
                          {7, 3, {7, 7, 7}}};
    for (const Case& c : cases) {
        gPieces.clear();
        const int64_t size[2] = {c.width, c.height};
        // The steps are far smaller than the wide rows, so those rows overlap. That is harmless
        // here because nothing is copied.
        ASSERT_EQ(vek::copyBytes2DWith(s, 16, d, -32, size, record), 0);
        ASSERT_EQ(gPieces.size(), c.lens.size()) << c.width;
        // Pieces arrive row by row, so piece i belongs to row i / per. For {G, 2} there is one
        // piece per row, and for 4 * G + 5 there are five.
        const int per = int(c.lens.size() / size_t(c.height));
        int64_t off = 0;
        for (size_t i = 0; i < gPieces.size(); ++i) {
            const int64_t row = int64_t(i) / per;
            // The offset within a row starts again at zero with the first piece of each row.
            if (i % size_t(per) == 0) off = 0;
            EXPECT_EQ(gPieces[i].len, c.lens[i]);
            EXPECT_EQ(gPieces[i].src, s + row * 16 + off);
            EXPECT_EQ(gPieces[i].dst, d - row * 32 + off);
            off += gPieces[i].len;
        }
    }
}

TEST(CopyBytes2D, CopiesRowsWithAnyStep) {
    vektest::GuardedImage src(9, 4, 20);
    src.randomize(3);
    struct Case { int64_t dstStep; int firstRow; };
    // With step -11 the copy starts at row 3 and moves up, so source row r ends in destination row
    // 3 - r. Either way two bytes between the 9-byte rows stay outside the copy.
    for (const Case& c : {Case{11, 0}, Case{-11, 3}}) {
        vektest::GuardedImage dst(9, 4, 11);
        const int64_t size[2] = {9, 4};
        ASSERT_EQ(vek::vekiCopyBytes2D_L(src.data(), 20, dst.row(c.firstRow), c.dstStep, size), 0);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(std::memcmp(dst.row(c.dstStep > 0 ? r : 3 - r), src.row(r), 9), 0) << r;
        EXPECT_EQ(dst.untouched([](ptrdiff_t) { return false; }), "");
    }
    // A zero source step copies the same row into every destination row.
    vektest::GuardedImage dst(9, 4, 11);
    const int64_t size[2] = {9, 4};
    ASSERT_EQ(vek::vekiCopyBytes2D_L(src.row(2), 0, dst.data(), 11, size), 0);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(std::memcmp(dst.row(r), src.row(2), 9), 0);
    EXPECT_EQ(dst.untouched([](ptrdiff_t) { return false; }), "");
}

}  // namespace
