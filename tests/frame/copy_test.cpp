// The cache-aware plane and byte copies: every path against a plain per-row
// copy with canaries around and between the rows, the choice of path through
// an injected cache query, and the argument checks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#endif

#include "checks.h"
#include "image.h"
#include "copy.h"

namespace {

using vek::LargePath;
using vek::PlanePath;
using u8 = uint8_t;

// --- a cache query whose answer and calls the tests control ----------------

struct FakeCache {
    // The copy routines take the query as a plain function, which can't carry state of its own, so
    // the answer and the call count are static. They outlive a test: one that needs a particular
    // answer or count has to call reset first.
    static inline int calls = 0;
    static inline int size = 0;
    static inline vekStatus status = vekStatusOk;
    static void reset(vekStatus st, int sz) { calls = 0, status = st, size = sz; }
    // Writes the size even when it fails, so that a caller that read it
    // after a failure would be caught.
    static vekStatus query(int* p) {
        ++calls;
        *p = size;
        return status;
    }
};

// --- arenas and the reference copy ------------------------------------------

constexpr ptrdiff_t kPage = 4096;
// Bytes compared on either side of the rows, three lines of 64, so that a store running a vector
// too far shows up as a changed byte.
constexpr ptrdiff_t kGuard = 192;

// A page-aligned arena holding a pseudo-random pattern, with a copy of it.
class Arena {
public:
    explicit Arena(uint64_t seed) : seed_(seed) {}
    // Grows but never shrinks. Growth reallocates and refills from the seed, so the leading bytes
    // come out as before, but pointers taken from base() earlier are no longer valid.
    void reserve(size_t n) {
        if (n <= size_) return;
        mem_.assign(n + kPage, 0);
        // Rounds the start up to a page, for which the extra kPage bytes leave room. The outer
        // remainder handles a vector that already starts on a page: it turns the distance 4096 - 0
        // into 0.
        base_ = mem_.data() + (kPage - reinterpret_cast<uintptr_t>(mem_.data()) % kPage) % kPage;
        size_ = n;
        uint64_t x = seed_;
        for (size_t i = 0; i < n; ++i) {  // splitmix64, one byte per step
            x += 0x9e3779b97f4a7c15ull;
            uint64_t z = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
            base_[i] = static_cast<u8>((z ^ (z >> 27)) >> 56);
        }
        pristine_.assign(base_, base_ + n);
    }
    u8* base() { return base_; }
    const u8* pristine() const { return pristine_.data(); }
    // Puts back the bytes from lo up to, but not including, hi. Callers pass a window that covers
    // what they wrote, which avoids recopying a large arena after each small case.
    void restore(ptrdiff_t lo, ptrdiff_t hi) {
        std::memcpy(base_ + lo, pristine_.data() + lo, static_cast<size_t>(hi - lo));
    }

private:
    uint64_t seed_;
    std::vector<u8> mem_, pristine_;
    u8* base_ = nullptr;
    size_t size_ = 0;
};

// The arena lives for the whole run and is shared by the tests, so whatever writes to one must
// restore it; otherwise later expectations built from pristine() would be compared with leftovers.
Arena& srcArena() {
    static Arena a(1);
    return a;
}
// A different seed gives different contents, so a byte that was not copied will normally differ
// from the one expected.
Arena& dstArena() {
    static Arena a(2);
    return a;
}

// Where a plane of `height` rows of `width` bytes, `step` apart, sits in an
// arena: row 0 at `first` (whose offset in its page is `pageOff`), and the
// window [lo, hi) that holds every row and kGuard bytes on either side.
struct Layout {
    ptrdiff_t first, lo, hi;
};
// low and high bound the rows relative to row 0, which goes on the first page that leaves room
// below it for negative steps and the guard. Three rows of 512 bytes at step -640 with pageOff 0
// give low = -1280, first = 4096 and the window [2624, 4800).
Layout layoutOf(ptrdiff_t width, ptrdiff_t height, ptrdiff_t step, ptrdiff_t pageOff) {
    ptrdiff_t low = std::min<ptrdiff_t>(0, (height - 1) * step);
    ptrdiff_t high = std::max<ptrdiff_t>(0, (height - 1) * step) + width;
    ptrdiff_t first = (kGuard - low + kPage - 1) / kPage * kPage + pageOff;
    return {first, first + low - kGuard, first + high + kGuard};
}

// Steps may be zero or negative. With inPlace set, checkCopy ignores srcStep and srcOff and uses
// the destination's values for both sides.
struct PlaneCase {
    int width, height, srcStep, dstStep;
    ptrdiff_t srcOff, dstOff;  // offsets of the first rows in their pages
    bool inPlace = false;      // source = destination (dstStep, dstOff)
};

std::string describe(const PlaneCase& c) {
    std::ostringstream o;
    o << "width " << c.width << " height " << c.height << " srcStep " << c.srcStep << " dstStep "
      << c.dstStep << " srcOff " << c.srcOff << " dstOff " << c.dstOff << (c.inPlace ? " in place" : "");
    return o.str();
}

using CopyFn = std::function<void(const u8* s, int srcStep, u8* d, int dstStep, int w, int h)>;

// Runs `copy` on the case and compares the whole destination window (region,
// gaps between rows and guards) with a plain per-row copy, rows first to
// last.  Empty when equal, else the case and the first differing bytes.
std::string checkCopy(const PlaneCase& c, const CopyFn& copy) {
    Arena& da = dstArena();
    Arena& sa = c.inPlace ? da : srcArena();
    const int srcStep = c.inPlace ? c.dstStep : c.srcStep;
    const Layout ld = layoutOf(c.width, c.height, c.dstStep, c.dstOff);
    const Layout ls = c.inPlace ? ld : layoutOf(c.width, c.height, srcStep, c.srcOff);
    // Both arenas are grown before an address is taken, since reserve can move the storage. In
    // place they are one arena, and the second call finds it large enough.
    da.reserve(static_cast<size_t>(ld.hi));
    sa.reserve(static_cast<size_t>(ls.hi));
    u8* d = da.base() + ld.first;
    const u8* s = sa.base() + ls.first;

    // The expected window starts as untouched bytes and must be complete before copy runs, because
    // in place the source is about to be written. Going from the first row to the last makes the
    // last one win when the destination step is 0.
    std::vector<u8> want(da.pristine() + ld.lo, da.pristine() + ld.hi);
    for (ptrdiff_t y = 0; y < c.height; ++y)
        std::memcpy(want.data() + (ld.first - ld.lo) + y * c.dstStep, s + y * srcStep,
                    static_cast<size_t>(c.width));

    copy(s, srcStep, d, c.dstStep, c.width, c.height);

    std::ostringstream out;
    int shown = 0;
    // The scan covers gaps and guards as well as rows, and lists at most four differing bytes, so
    // that a large copy gone wrong does not flood the log.
    for (ptrdiff_t i = ld.lo; i < ld.hi && shown < 4; ++i) {
        u8 got = da.base()[i], exp = want[static_cast<size_t>(i - ld.lo)];
        if (got == exp) continue;
        if (shown++ == 0) out << describe(c) << ":";
        out << " byte " << (i - ld.first) << " from row 0 is " << int(got) << ", want " << int(exp)
            << (exp == da.pristine()[i] ? " (outside the region)" : "") << ";";
    }
    // Done after a mismatch too, so one failing case does not spoil the expectations of the next.
    da.restore(ld.lo, ld.hi);
    return out.str();
}

// Step pairs (source, destination) for a width: equal to the width, larger,
// unequal, zero on either side or both, negative.
std::vector<std::pair<int, int>> stepPairs(int w) {
    // A multiple of 64 that is more than 64 above w, for example 640 for 512, so the rows have a
    // gap between them. l + 32 is then a multiple of 32 but not of 64.
    int l = (w + 64) / 64 * 64 + 64;
    return {{w, w}, {l, l}, {w, l}, {l + 32, l}, {0, l}, {l, 0}, {0, 0}, {-l, -l}};
}

// Whether a row kernel's preconditions hold for a case.
bool fits(PlanePath p, const PlaneCase& c) {
    // Offsets can stand in for addresses here because the arenas start on a page. A zero or
    // negative step passes the multiple test as well. No path puts a condition on the source's
    // alignment.
    auto m = [](ptrdiff_t v, ptrdiff_t k) { return v % k == 0; };
    bool wide = c.width >= vek::kCopyNarrowBelow;
    switch (p) {
        case PlanePath::Contiguous: return c.srcStep == c.width && c.dstStep == c.width;
        case PlanePath::Narrow: return !wide;
        case PlanePath::Unaligned:
        case PlanePath::Stream: return wide;
        case PlanePath::Aligned: return wide && m(c.dstStep, 32) && m(c.dstOff, 32) && m(c.width, 32);
        case PlanePath::Backward:
            return wide && c.srcStep == c.dstStep && m(c.dstStep, 32) && m(c.dstOff, 32) && m(c.width, 32);
        // Aligned streaming needs 64 for the destination's start and step, yet a width of 32n is
        // enough, so a row may end halfway through a 64-byte line.
        case PlanePath::StreamAligned:
            return wide && m(c.dstStep, 64) && m(c.dstOff, 64) && m(c.width, 32);
    }
    return false;
}

// Comparing names instead of enumerators makes a failed expectation print the path in words.
const char* name(PlanePath p) {
    switch (p) {
        case PlanePath::Contiguous: return "Contiguous";
        case PlanePath::Narrow: return "Narrow";
        case PlanePath::Aligned: return "Aligned";
        case PlanePath::Unaligned: return "Unaligned";
        case PlanePath::Backward: return "Backward";
        case PlanePath::StreamAligned: return "StreamAligned";
        case PlanePath::Stream: return "Stream";
    }
    return "?";
}

// The path is forced, bypassing choosePlanePath, so a kernel can be run on sizes and offsets that
// the chooser would send elsewhere.
CopyFn planePath(PlanePath p) {
    return [p](const u8* s, int ss, u8* d, int ds, int w, int h) {
        vek::runPlanePath(p, s, ss, d, ds, w, h, FakeCache::query);
    };
}

// Widths of the wide kernels: 512 to 600 and some around multiples of 32
// and 64 beyond.
std::vector<int> wideWidths() {
    // The 89 consecutive widths from 512 reach each remainder modulo 64 at least once, and with
    // them the possible lengths of a row's tail.
    std::vector<int> w;
    for (int i = 512; i <= 600; ++i) w.push_back(i);
    for (int i : {639, 640, 641, 671, 672, 673, 1023, 1024, 1025, 4127, 4128, 4160}) w.push_back(i);
    return w;
}

// --- row kernels -----------------------------------------------------------

TEST(CopyRows, EveryKernelMatchesThePerRowCopy) {
    // The fake still holds whatever an earlier test gave it, so an answer is set here: success,
    // and a cache of 1 GiB, far above the totals in this sweep.
    FakeCache::reset(vekStatusOk, 1 << 30);
    struct Kernel {
        PlanePath path;
        std::vector<int> widths;
        std::vector<ptrdiff_t> dstOffs, shifts;
    };
    std::vector<int> narrow;
    for (int i = 1; i < 512; ++i) narrow.push_back(i);
    const std::vector<Kernel> kernels = {
        {PlanePath::Narrow, narrow, {0, 3}, {0, 1}},
        {PlanePath::Contiguous, {1, 63, 511, 512, 600, 4128}, {0, 3, 32}, {0, 1, 16, 200}},
        {PlanePath::Aligned, wideWidths(), {0, 32, 64, 96}, {0, 1, 16, 200}},
        {PlanePath::Unaligned, wideWidths(), {0, 1, 31, 32, 63, 65}, {0, 1, 16, 200}},
        {PlanePath::Backward, wideWidths(), {0, 32, 64, 96}, {0, 1, 16, 200}},
        {PlanePath::StreamAligned, wideWidths(), {0, 64, 128}, {0, 1, 16, 200}},
        {PlanePath::Stream, wideWidths(), {0, 1, 31, 32, 63, 65}, {0, 1, 16, 200}},
    };
    for (const Kernel& k : kernels) {
        for (int w : k.widths)
            for (ptrdiff_t dOff : k.dstOffs)
                for (ptrdiff_t shift : k.shifts)
                    for (auto [ss, ds] : stepPairs(w)) {
                        // The source sits shift bytes further into its page than the destination,
                        // so shift sets their relative alignment while dOff sets the destination's
                        // own. Three rows give a first, a middle and a last one.
                        PlaneCase c{w, 3, ss, ds, (dOff + shift) % kPage, dOff};
                        // The sweep crosses offsets with step pairs regardless of the path, so
                        // combinations a kernel does not accept are skipped. For Contiguous, {w,
                        // w} is the one step pair of the eight that passes.
                        if (!fits(k.path, c)) continue;
                        std::string r = checkCopy(c, planePath(k.path));
                        ASSERT_EQ(r, "") << name(k.path);
                    }
    }
}

TEST(CopyRows, ASourceEqualToTheDestinationStaysAsItWas) {
    FakeCache::reset(vekStatusOk, 1 << 30);
    for (PlanePath p : {PlanePath::Contiguous, PlanePath::Narrow, PlanePath::Aligned, PlanePath::Unaligned,
                        PlanePath::Backward, PlanePath::StreamAligned, PlanePath::Stream}) {
        for (int w : {1, 3, 7, 31, 63, 64, 65, 200, 511, 512, 544, 575, 576, 1024, 1056})
            for (ptrdiff_t dOff : {0, 1, 64})
                for (int step : {w, (w + 64) / 64 * 64 + 64, 0, -((w + 64) / 64 * 64 + 64)}) {
                    // Source and destination rows coincide, so the expected window is simply the
                    // untouched arena. With step 0 the four rows are also the same row, rewritten
                    // four times.
                    PlaneCase c{w, 4, step, step, dOff, dOff, true};
                    if (!fits(p, c)) continue;
                    ASSERT_EQ(checkCopy(c, planePath(p)), "") << name(p);
                }
    }
}

// Backward forms copy from the end towards the start: with the destination
// 64 bytes above an overlapping source, their result is that of memmove.
TEST(CopyRows, BackwardFormsCopyFromTheEnd) {
    struct Case {
        const char* what;
        ptrdiff_t n;
        std::function<void(const u8*, u8*, ptrdiff_t)> copy;
    };
    // The contiguous-rows case depends on row order as well. Row 0 is written to bytes 64 to 575
    // counted from the source, which overlap row 1 at 512, so row 1 must have been read by then;
    // that holds when the last row goes first.
    const std::vector<Case> cases = {
        {"row kernel, one row", 1024,
         [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyRowsBackward_8u(s, 0, d, 0, int(n), 1); }},
        {"row kernel, 32 mod 64", 1056,
         [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyRowsBackward_8u(s, 0, d, 0, int(n), 1); }},
        {"row kernel, contiguous rows last first", 4 * 512,
         [](const u8* s, u8* d, ptrdiff_t) { vek::vekCopyRowsBackward_8u(s, 512, d, 512, 512, 4); }},
        {"backward blocks", 4096, [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyBackwardBlocks_8u(s, d, n); }},
        {"short copy of 16384", 16384, [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyShort_8u(s, d, n); }},
        {"short copy of 20000", 20000, [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyShort_8u(s, d, n); }},
        {"large copy, backward", 40000,
         [](const u8* s, u8* d, ptrdiff_t n) { vek::runLargePath(LargePath::Backward, s, d, n); }},
    };
    Arena& a = dstArena();
    a.reserve(1 << 17);
    for (const Case& c : cases) {
        // Starting one page in leaves known bytes below the source, so the comparison of the whole
        // arena also catches a store that runs past the start.
        u8* s = a.base() + kPage;
        std::vector<u8> want(a.pristine(), a.pristine() + (1 << 17));
        std::memmove(want.data() + kPage + 64, want.data() + kPage, static_cast<size_t>(c.n));
        c.copy(s, s + 64, c.n);
        EXPECT_EQ(std::memcmp(a.base(), want.data(), want.size()), 0) << c.what;
        a.restore(0, 1 << 17);
    }
}

// Rows 2 GiB apart: the row offsets are formed in 64 bits.
TEST(CopyRows, RowOffsetsBeyondThirtyTwoBits) {
    // The third row starts 2 * 2147483584 = 4294967168 bytes from the first, more than an int can
    // hold, and 5 GiB still leaves room for it. Storage is requested just for 8192 bytes at each
    // row.
    const size_t span = size_t(5) << 30;
    vektest::SparseBuffer srcMap(span), dstMap(span);
    if (!srcMap.ok() || !dstMap.ok()) GTEST_SKIP() << "no room for a sparse mapping";
    u8* src = srcMap.data();
    u8* dst = dstMap.data();
    // The largest multiple of 64 that fits in an int, so the aligned and streaming kernels accept
    // it as a step.
    const int step = 2147483584;  // 2^31 - 64
    for (int y = 0; y < 3; ++y) {
        srcMap.ensure(size_t(y) * size_t(step), 8192);
        dstMap.ensure(size_t(y) * size_t(step), 8192);
    }
    struct Case {
        PlanePath path;
        int width;
    };
    for (Case k : {Case{PlanePath::Narrow, 511}, Case{PlanePath::Aligned, 512}, Case{PlanePath::Unaligned, 512},
                   Case{PlanePath::Backward, 512}, Case{PlanePath::StreamAligned, 512},
                   Case{PlanePath::Stream, 512}}) {
        for (int sign : {1, -1}) {
            // For a negative step row 0 is the one at the highest address, so both signs use the
            // same three places in the mapping.
            u8* s0 = sign > 0 ? src + 4096 : src + 4096 + 2 * ptrdiff_t(step);
            u8* d0 = sign > 0 ? dst + 4096 : dst + 4096 + 2 * ptrdiff_t(step);
            for (int y = 0; y < 3; ++y) {
                u8* r = s0 + y * ptrdiff_t(step) * sign;
                // The pattern depends on the row as well as the column, so bytes taken from a
                // wrong row are noticed. The destination gets 0xAA in the row and 64 bytes to
                // either side.
                for (int x = 0; x < k.width; ++x) r[x] = u8(x * 7 + y * 13 + 1);
                std::memset(d0 + y * ptrdiff_t(step) * sign - 64, 0xAA, size_t(k.width) + 128);
            }
            vek::runPlanePath(k.path, s0, step * sign, d0, step * sign, k.width, 3, FakeCache::query);
            for (int y = 0; y < 3; ++y) {
                const u8* r = s0 + y * ptrdiff_t(step) * sign;
                const u8* o = d0 + y * ptrdiff_t(step) * sign;
                EXPECT_EQ(std::memcmp(o, r, size_t(k.width)), 0) << name(k.path) << " row " << y;
                for (int g = 1; g <= 64; ++g) {
                    EXPECT_EQ(o[-g], 0xAA) << name(k.path) << " row " << y;
                    EXPECT_EQ(o[k.width - 1 + g], 0xAA) << name(k.path) << " row " << y;
                }
            }
        }
    }
}

// --- byte kernels and the large copy -----------------------------------------

using ByteFn = std::function<void(const u8* s, u8* d, ptrdiff_t n)>;

// Lets a byte kernel run through checkCopy: the case is a single row whose width is the length,
// and steps and height are dropped.
CopyFn asRow(ByteFn f) {
    return [f](const u8* s, int, u8* d, int, int w, int) { f(s, d, w); };
}

// shifts says how far the destination's page offset is ahead of the source's, the opposite sense
// to the shifts of the row kernels.
struct ByteKernel {
    const char* what;
    ByteFn copy;
    std::vector<int> lengths;
    std::vector<ptrdiff_t> dstOffs, shifts;
};

// Both ends are included, so range(1, 600) holds 600 values.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

TEST(CopyBytes, EveryKernelMatchesAPlainCopy) {
    std::vector<int> shortLens = range(1, 600);
    // The added lengths cluster around 16384 and 64 bytes beyond it, and end at 32767, the last
    // length that chooseLargePath sends to the short copy.
    for (int n : {1023, 1024, 1025, 16319, 16383, 16384, 16385, 16447, 16448, 16449, 32767}) shortLens.push_back(n);
    std::vector<int> fwdLens = range(8, 80);
    for (int n : {32768, 32769, 32775, 40000}) fwdLens.push_back(n);
    const std::vector<int> largeLens = {32768, 32769, 32831, 32832, 32833, 40000, 40063};
    // Eight destination offsets by eight shifts reach each combination of the two addresses modulo
    // 8.
    std::vector<ptrdiff_t> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    // The block kernels are given lengths in multiples of 64 and destinations at offsets 0 and 64.
    // For the byte copy entry with its destination at 200, shifts 159 and 160 fall on either side
    // of the distance where large copies turn from backward to forward.
    const std::vector<ByteKernel> kernels = {
        {"short", [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyShort_8u(s, d, n); }, shortLens,
         {0, 1, 31, 32, 48}, {0, 1, 8, 16, 32}},
        {"forward", [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyForward_8u(s, d, n); }, fwdLens, eight, eight},
        {"stream blocks", [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyStreamBlocks_8u(s, d, n); },
         {64, 128, 192, 640}, {0, 64}, {0, 1, 33}},
        {"backward blocks", [](const u8* s, u8* d, ptrdiff_t n) { vek::vekCopyBackwardBlocks_8u(s, d, n); },
         {64, 128, 192, 640}, {0, 64}, {0, 1, 33}},
        {"large: short", [](const u8* s, u8* d, ptrdiff_t n) { vek::runLargePath(LargePath::Short, s, d, n); },
         {1, 255, 256, 16384, 32767}, {0, 1}, {0, 1}},
        {"large: stream", [](const u8* s, u8* d, ptrdiff_t n) { vek::runLargePath(LargePath::Stream, s, d, n); },
         largeLens, {0, 1, 32, 63}, {0, 1, 64}},
        {"large: backward", [](const u8* s, u8* d, ptrdiff_t n) { vek::runLargePath(LargePath::Backward, s, d, n); },
         largeLens, {0, 1, 32, 63}, {0, 1, 64}},
        {"large: forward", [](const u8* s, u8* d, ptrdiff_t n) { vek::runLargePath(LargePath::Forward, s, d, n); },
         largeLens, {0, 1, 4, 63}, {0, 1, 2, 4, 8}},
        {"byte copy entry", [](const u8* s, u8* d, ptrdiff_t n) { ASSERT_EQ(vek::vekVecCopy_8u(s, d, int(n)), 0); },
         {1, 255, 256, 32767, 32768, 32769}, {0, 1, 200}, {0, 1, 159, 160}},
    };
    for (const ByteKernel& k : kernels)
        for (int n : k.lengths)
            for (ptrdiff_t dOff : k.dstOffs)
                for (ptrdiff_t shift : k.shifts) {
                    // Adding kPage before the remainder keeps the source offset from going
                    // negative: a destination at 0 with shift 8 puts the source at 4088. With one
                    // row the steps have no effect, so they are 0.
                    PlaneCase c{n, 1, 0, 0, (dOff + kPage - shift) % kPage, dOff};
                    ASSERT_EQ(checkCopy(c, asRow(k.copy)), "") << k.what;
                    PlaneCase same{n, 1, 0, 0, dOff, dOff, true};
                    ASSERT_EQ(checkCopy(same, asRow(k.copy)), "") << k.what << " in place";
                }
}

#if defined(__x86_64__)
uintptr_t readFlags() {
    uintptr_t f;
    // pushfq writes below the stack pointer, where the System V ABI lets a function keep data in a
    // 128-byte red zone, so the pointer is first moved past it. lea does this without changing the
    // flags about to be read.
    asm volatile("lea -128(%%rsp), %%rsp\n\tpushfq\n\tpopq %0\n\tlea 128(%%rsp), %%rsp" : "=r"(f)::"memory");
    return f;
}
#endif

// The string moves run forward with the direction flag clear, and a flag that
// was set on entry is set again on return.
TEST(CopyBytes, ForwardCopyKeepsTheDirectionFlag) {
#if !defined(__x86_64__)
    GTEST_SKIP();
#else
    constexpr uintptr_t kDF = 0x400;
    std::vector<u8> src(40000), dst(40000 + 2 * kGuard, 0x5C);
    for (size_t i = 0; i < src.size(); ++i) src[i] = u8(i * 31 + 7);
    for (ptrdiff_t shift : {0, 1, 2, 4}) {
        // Eight bytes of the source stay unused, so a start shifted by up to 4 still ends inside
        // the buffer.
        const ptrdiff_t n = 40000 - 8;
        u8* d = dst.data() + kGuard;
        // Sets the direction flag, with which string moves run downward. The ABI expects it clear
        // at calls, so cld follows as soon as the flags have been read and before gtest or memcmp
        // runs.
        asm volatile("std" ::: "memory");
        vek::vekCopyForward_8u(src.data() + shift, d, n);
        uintptr_t after = readFlags();
        asm volatile("cld" ::: "memory");
        EXPECT_TRUE(after & kDF) << "shift " << shift;
        EXPECT_EQ(std::memcmp(d, src.data() + shift, size_t(n)), 0) << "shift " << shift;
        EXPECT_EQ(d[-1], 0x5C);
        EXPECT_EQ(d[n], 0x5C);
        // The second call starts with the flag clear and must leave it clear, so a routine that
        // set it unconditionally on return would be noticed.
        vek::vekCopyForward_8u(src.data() + shift, d, n);
        EXPECT_FALSE(readFlags() & kDF) << "shift " << shift;
    }
#endif
}

// Copies on both sides of the cache-size thresholds, with the query of the
// machine and with one that reports a small cache (so the larger side
// streams) or fails.
TEST(CopyBytes, SizesAroundTheThresholds) {
    struct Case {
        const char* what;
        PlaneCase c;
        std::function<void(const u8*, int, u8*, int, int, int)> copy;
    };
    // reset runs inside the returned function, so the answer in force belongs to the case being
    // run and not to the last one built.
    auto plane = [](vekStatus st, int sz) {
        return [st, sz](const u8* s, int ss, u8* d, int ds, int w, int h) {
            FakeCache::reset(st, sz);
            vek::vekCopyPlaneDispatch_8u(s, ss, d, ds, w, h, FakeCache::query);
        };
    };
    auto large = [](vekStatus st, int sz) {
        return [st, sz](const u8* s, int, u8* d, int, int w, int) {
            FakeCache::reset(st, sz);
            vek::vekCopyLarge_8u(s, d, w, FakeCache::query);
        };
    };
    // The entries have no query parameter, so unlike the two helpers above these copies do not
    // depend on FakeCache.
    auto entryPlane = [](const u8* s, int ss, u8* d, int ds, int w, int h) {
        ASSERT_EQ(vek::vekiCopyPlane_8u_C1R(s, ss, d, ds, {w, h}), 0);
    };
    auto entryBytes = [](const u8* s, int, u8* d, int, int w, int) { ASSERT_EQ(vek::vekVecCopy_8u(s, d, w), 0); };
    // Planes ask the query above 1024 * 3072 = 3145728 bytes, and 727 * 4327 = 3145729 is the
    // first total past that. Large byte copies ask above 4194304. A reported cache of 2 halves to
    // 1, so a copy that asks and gets this answer streams.
    const std::vector<Case> cases = {
        {"plane 3145728 bytes, small cache", {1024, 3072, 1088, 1088, 0, 0}, plane(vekStatusOk, 2)},
        {"plane 3145729 bytes, small cache", {727, 4327, 800, 800, 1, 0}, plane(vekStatusOk, 2)},
        {"plane 3145729 bytes, aligned, small cache", {1024, 3073, 1024, 1088, 7, 0}, plane(vekStatusOk, 2)},
        {"plane 3145729 bytes, failing query", {727, 4327, 800, 800, 1, 3}, plane(vekStatusBadArgument, 2)},
        {"plane 3145729 bytes, machine's cache", {727, 4327, 800, 768, 1, 3}, entryPlane},
        {"contiguous plane 4194305 bytes, small cache", {4194305, 1, 4194305, 4194305, 5, 3}, plane(vekStatusOk, 2)},
        {"large 4194304 bytes, small cache", {4194304, 1, 0, 0, 0, 0}, large(vekStatusOk, 2)},
        {"large 4194305 bytes, small cache", {4194305, 1, 0, 0, 3, 5}, large(vekStatusOk, 2)},
        {"large 4194305 bytes, failing query", {4194305, 1, 0, 0, 0, 100}, large(vekStatusBadArgument, 2)},
        {"byte copy 4194304 bytes", {4194304, 1, 0, 0, 9, 1}, entryBytes},
        {"byte copy 4194305 bytes", {4194305, 1, 0, 0, 1, 2}, entryBytes},
        {"byte copy 64 MiB", {64 << 20, 1, 0, 0, 0, 32}, entryBytes},
    };
    for (const Case& k : cases) EXPECT_EQ(checkCopy(k.c, k.copy), "") << k.what;
}

// --- the choice of path -------------------------------------------------------

const u8* at(uintptr_t a) { return reinterpret_cast<const u8*>(a); }

// A 1024 by 4096 plane has 4194304 bytes. A cache of 8388610 halves to 4194305 and the plane stays
// cached, while 8388608 and 8388609 both halve to 4194304 and it streams. In the labels d is the
// destination's page offset less the source's, without wrapping: -4064 goes forward, although it
// equals 32 modulo a page.
TEST(CopyChoice, PlanePaths) {
    // The test maps no memory at these addresses. They work as arguments as long as the choosers
    // look at the pointer values and do not read through them.
    constexpr uintptr_t S = 0x10000000, D = 0x20000000;  // page-aligned bases
    constexpr int kOk = vekStatusOk, kFail = vekStatusBadArgument;
    struct Case {
        const char* what;
        uintptr_t src, dst;
        int srcStep, dstStep, width, height;
        int status, cache;  // the query's answer
        PlanePath want;
        int calls;  // queries made
    };
    // The cases reflect an order of rules. Totals above 2147483647 skip both the query and the
    // contiguous path; then steps equal to the width mean contiguous, and widths under 512 narrow.
    // Wider planes ask the query above 3145728 bytes, and those that don't stream are decided by
    // alignment, steps and distance.
    const std::vector<Case> cases = {
        {"above 2147483647 bytes, wide rows stream without a query", S, D, 65536, 65536, 65536, 32768, kOk, 0,
         PlanePath::StreamAligned, 0},
        {"above 2147483647 bytes, unaligned", S, D + 1, 65536, 65536, 65536, 32768, kOk, 0, PlanePath::Stream, 0},
        {"above 2147483647 bytes, zero steps", S, D, 0, 0, 512, 4194304, kOk, 0, PlanePath::StreamAligned, 0},
        {"above 2147483647 bytes, narrow rows", S, D, 511, 511, 511, 4202600, kOk, 0, PlanePath::Narrow, 0},
        {"2147483647 bytes, contiguous", S, D, 2147483647, 2147483647, 2147483647, 1, kOk, 0,
         PlanePath::Contiguous, 0},
        {"contiguous narrow rows", S, D, 100, 100, 100, 100000, kOk, 0, PlanePath::Contiguous, 0},
        {"contiguous large", S, D, 4096, 4096, 4096, 4096, kOk, 2, PlanePath::Contiguous, 0},
        {"width 511 narrow", S, D, 512, 512, 511, 10000, kOk, 2, PlanePath::Narrow, 0},
        {"width 512 wide", S, D + 256, 1024, 1024, 512, 10, kOk, 2, PlanePath::Aligned, 0},
        {"3145728 bytes: no query", S, D + 256, 1088, 1088, 1024, 3072, kOk, 2, PlanePath::Aligned, 0},
        {"3145729 bytes: query, streams", S, D + 1, 800, 800, 727, 4327, kOk, 2, PlanePath::Stream, 1},
        {"aligned streaming rows", S, D, 1024, 1088, 1024, 3125, kOk, 2, PlanePath::StreamAligned, 1},
        {"streaming rows need a 64n destination step", S, D, 1024, 1056, 1024, 3125, kOk, 2, PlanePath::Stream, 1},
        {"streaming rows need a 64n destination", S, D + 32, 1024, 1088, 1024, 3125, kOk, 2, PlanePath::Stream, 1},
        {"streaming rows need a width of 32n", S, D, 1100, 1088, 1040, 3125, kOk, 2, PlanePath::Stream, 1},
        {"query fails: ordinary stores", S, D, 1088, 1088, 1024, 4096, kFail, 2, PlanePath::Backward, 1},
        {"query fails: ordinary stores, unaligned", S, D + 1, 1088, 1088, 1024, 4096, kFail, 2,
         PlanePath::Unaligned, 1},
        {"total below half the cache: cached", S, D, 1088, 1088, 1024, 4096, kOk, 8388610, PlanePath::Backward, 1},
        {"total at half the cache: streams", S, D, 1088, 1088, 1024, 4096, kOk, 8388608,
         PlanePath::StreamAligned, 1},
        {"half the cache rounds down", S, D, 1088, 1088, 1024, 4096, kOk, 8388609, PlanePath::StreamAligned, 1},
        {"negative cache size streams", S, D, 1088, 1088, 1024, 4096, kOk, -2, PlanePath::StreamAligned, 1},
        {"d = 0 backward", S, D, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Backward, 0},
        {"d = 159 (32n dst) backward", S + 1, D + 160, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Backward, 0},
        {"d = 128 backward", S + 32, D + 160, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Backward, 0},
        {"d = 160 forward", S, D + 160, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
        {"d = -1 forward", S + 1, D, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
        {"d = -4064 forward", S + 4064, D, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
        {"d across pages uses page offsets only", S + 4096 * 5, D + 64, 1088, 1088, 1024, 16, kOk, 0,
         PlanePath::Backward, 0},
        {"unequal steps never backward", S, D, 1120, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
        {"unequal steps, zero source step", S, D, 0, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
        {"zero steps backward", S, D, 0, 0, 1024, 16, kOk, 0, PlanePath::Backward, 0},
        {"negative steps backward", S, D, -1088, -1088, 1024, 16, kOk, 0, PlanePath::Backward, 0},
        {"destination step not 32n", S, D, 1100, 1100, 1024, 16, kOk, 0, PlanePath::Unaligned, 0},
        {"destination not 32n", S, D + 16, 1088, 1088, 1024, 16, kOk, 0, PlanePath::Unaligned, 0},
        {"width not 32n", S, D, 1088, 1088, 1025, 16, kOk, 0, PlanePath::Unaligned, 0},
        {"source alignment does not matter", S + 3, D + 4000, 1091, 1088, 1024, 16, kOk, 0, PlanePath::Aligned, 0},
    };
    for (const Case& c : cases) {
        // Sets the case's own answer and zeroes the counter, so the count below belongs to this
        // one choice.
        FakeCache::reset(static_cast<vekStatus>(c.status), c.cache);
        PlanePath got = vek::choosePlanePath(at(c.src), c.srcStep, at(c.dst), c.dstStep, c.width, c.height,
                                             FakeCache::query);
        EXPECT_EQ(name(got), std::string(name(c.want))) << c.what;
        EXPECT_EQ(FakeCache::calls, c.calls) << c.what;
    }
}

const char* name(LargePath p) {
    switch (p) {
        case LargePath::Short: return "Short";
        case LargePath::Stream: return "Stream";
        case LargePath::Backward: return "Backward";
        case LargePath::Forward: return "Forward";
    }
    return "?";
}

TEST(CopyChoice, LargePaths) {
    constexpr uintptr_t S = 0x10000000, D = 0x20000000;
    constexpr int kOk = vekStatusOk, kFail = vekStatusBadArgument;
    struct Case {
        const char* what;
        uintptr_t src, dst;
        ptrdiff_t len;
        int status, cache;
        LargePath want;
        int calls;
    };
    // Lengths under 32768 are short. Above 4194304 half the reported cache is the bound: with
    // 16777216, a length of 8388607 stays below it and 8388608 meets it and streams. Otherwise
    // page-offset distances of 0 to 159 go backward, here with no demand on alignment, as D + 159
    // shows.
    const std::vector<Case> cases = {
        {"32767 bytes short", S, D + 200, 32767, kOk, 2, LargePath::Short, 0},
        {"32768 bytes large", S, D + 200, 32768, kOk, 2, LargePath::Forward, 0},
        {"4194304 bytes: no query", S, D + 200, 4194304, kOk, 2, LargePath::Forward, 0},
        {"4194305 bytes: query, streams", S, D + 200, 4194305, kOk, 2, LargePath::Stream, 1},
        {"4194305 bytes: stream whatever the alignment", S + 1, D + 3, 4194305, kOk, 2, LargePath::Stream, 1},
        {"query fails: forward", S, D + 200, 4194305, kFail, 2, LargePath::Forward, 1},
        {"query fails: backward", S, D, 4194305, kFail, 2, LargePath::Backward, 1},
        {"below half the cache", S, D + 200, 8388607, kOk, 16777216, LargePath::Forward, 1},
        {"at half the cache", S, D + 200, 8388608, kOk, 16777216, LargePath::Stream, 1},
        {"half the cache rounds down", S, D + 200, 8388608, kOk, 16777217, LargePath::Stream, 1},
        {"d = 0 backward", S, D, 100000, kOk, 2, LargePath::Backward, 0},
        {"d = 159 backward", S, D + 159, 100000, kOk, 2, LargePath::Backward, 0},
        {"d = 160 forward", S, D + 160, 100000, kOk, 2, LargePath::Forward, 0},
        {"d = -1 forward", S + 1, D, 100000, kOk, 2, LargePath::Forward, 0},
        {"d = 159 with other pages", S + 4096 * 3 + 10, D + 169, 100000, kOk, 2, LargePath::Backward, 0},
    };
    for (const Case& c : cases) {
        FakeCache::reset(static_cast<vekStatus>(c.status), c.cache);
        LargePath got = vek::chooseLargePath(at(c.src), at(c.dst), c.len, FakeCache::query);
        EXPECT_EQ(name(got), std::string(name(c.want))) << c.what;
        EXPECT_EQ(FakeCache::calls, c.calls) << c.what;
    }
}

// The query is asked anew on every call that reaches it, never remembered.
TEST(CopyChoice, QueryIsMadeOnEveryCall) {
    // A cache of 1 GiB keeps both copies from streaming, but the query still has to be asked to
    // learn that.
    FakeCache::reset(vekStatusOk, 1 << 30);
    const u8* s = at(0x10000000);
    const u8* d = at(0x20000000);
    // Both calls are one byte over their limits, 727 * 4327 = 3145729 and 4194305, so each adds
    // one query: the count is odd after the plane and even after the byte copy.
    for (int i = 1; i <= 3; ++i) {
        vek::choosePlanePath(s, 800, d, 800, 727, 4327, FakeCache::query);
        EXPECT_EQ(FakeCache::calls, 2 * i - 1);
        vek::chooseLargePath(s, d, 4194305, FakeCache::query);
        EXPECT_EQ(FakeCache::calls, 2 * i);
    }
}

// --- the entry points ----------------------------------------------------------

TEST(CopyEntry, PlaneCopyMatchesThePerRowCopy) {
    // Widths 1 to 600 pass through the change from narrow to wide rows at 512, and 65543 adds a
    // row longer than 16 bits can count.
    std::vector<int> widths = range(1, 600);
    for (int w : {1023, 1024, 4127, 65536 + 7}) widths.push_back(w);
    // shift is added to the destination's page offset to place the source: {3, 1} puts the
    // destination at 3 and the source at 4.
    struct Place {
        ptrdiff_t dstOff, shift;
    };
    for (int w : widths)
        for (Place p : {Place{0, 0}, Place{3, 1}, Place{32, 4096 - 159}, Place{64, 4096 - 160}})
            for (auto [ss, ds] : stepPairs(w)) {
                PlaneCase c{w, 3, ss, ds, (p.dstOff + p.shift) % kPage, p.dstOff};
                // The inner ASSERT_EQ leaves the lambda and not the test. A bad status is recorded
                // as a failure, and checkCopy still compares and restores the window.
                ASSERT_EQ(checkCopy(c, [](const u8* s, int ss, u8* d, int ds, int w, int h) {
                              ASSERT_EQ(vek::vekiCopyPlane_8u_C1R(s, ss, d, ds, {w, h}), 0);
                          }),
                          "");
            }
}

TEST(CopyEntry, ChecksInOrderAndWriteNothingOnFailure) {
    std::vector<u8> src(64, 1), dst(64, 2);
    const u8* s = src.data();
    u8* d = dst.data();
    using vek::vekiCopyPlane_8u_C1R;
    using vek::vekVecCopy_8u;
    // Null pointers outrank sizes: a null pointer together with a zero size must give -8 and not
    // -6. Which of two null pointers is found first does not show in the status, since both give
    // -8.
    vektest::runChecks({
        {"plane: null pSrc before null pDst", -8, [&] { return vekiCopyPlane_8u_C1R(nullptr, 8, nullptr, 8, {0, 0}); }},
        {"plane: null pSrc before size", -8, [&] { return vekiCopyPlane_8u_C1R(nullptr, 8, d, 8, {0, 0}); }},
        {"plane: null pDst before a zero width", -8, [&] { return vekiCopyPlane_8u_C1R(s, 8, nullptr, 8, {0, 1}); }},
        {"plane: zero width", -6, [&] { return vekiCopyPlane_8u_C1R(s, 8, d, 8, {0, 1}); }},
        {"plane: negative width", -6, [&] { return vekiCopyPlane_8u_C1R(s, 8, d, 8, {-1, 1}); }},
        {"plane: zero height", -6, [&] { return vekiCopyPlane_8u_C1R(s, 8, d, 8, {1, 0}); }},
        {"plane: negative height", -6, [&] { return vekiCopyPlane_8u_C1R(s, 8, d, 8, {1, -3}); }},
        {"bytes: null pSrc before null pDst", -8, [&] { return vekVecCopy_8u(nullptr, nullptr, 0); }},
        {"bytes: null pSrc before len", -8, [&] { return vekVecCopy_8u(nullptr, d, 0); }},
        {"bytes: null pDst before len", -8, [&] { return vekVecCopy_8u(s, nullptr, 0); }},
        {"bytes: zero len", -6, [&] { return vekVecCopy_8u(s, d, 0); }},
        {"bytes: negative len", -6, [&] { return vekVecCopy_8u(s, d, -32768); }},
    });
    // The destination still holds its twos, so none of the failing calls wrote to it. This has to
    // be looked at before the successful calls below.
    EXPECT_EQ(dst, std::vector<u8>(64, 2));
    // Steps are not checked: negative and zero steps are copies.
    EXPECT_EQ(vekiCopyPlane_8u_C1R(s + 48, -16, d + 48, -16, {16, 4}), 0);
    // With zero steps the four rows are the same 16 bytes, read and written four times.
    EXPECT_EQ(vekiCopyPlane_8u_C1R(s, 0, d, 0, {16, 4}), 0);
    EXPECT_EQ(vekVecCopy_8u(s, d, 1), 0);
    // The call with step -16 fills the buffer by itself: starting at offset 48, its four rows of
    // 16 bytes begin at 48, 32, 16 and 0.
    EXPECT_EQ(dst, std::vector<u8>(64, 1));
}

}  // namespace
