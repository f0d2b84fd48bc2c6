// Sweeps against the oracle: every type pair, layout and method, widths
// around each block size and around 1024 and 2400 samples, heights 1 to 5,
// source and destination offsets 0 to 63 bytes, positive, odd, zero and
// negative steps, random data.  The whole destination buffer (guards, gaps
// between rows, AC4 alpha) must equal the oracle's model of it.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "image.h"
#include "rb_support.h"
#include "reference.h"

namespace {

using namespace rbtest;

// Bytes for an image of h rows, rowBytes each, `step` bytes apart (any sign),
// placed `offset` bytes past a 64-byte boundary, with 64 guard bytes each
// side.  Two canvases built alike have the same addresses modulo 64.
class Canvas {
public:
    Canvas(int64_t rowBytes, int h, int64_t step, int offset, uint32_t seed) {
        const int64_t reach = std::abs(step) * (h - 1) + std::max<int64_t>(rowBytes, 1);
        n_ = size_t(128 + 64 + reach + 64);
        mem_ = static_cast<uint8_t*>(::operator new(n_, std::align_val_t(64)));
        vektest::fillRandom(mem_, n_, seed);
        const int64_t first = step < 0 ? -step * (h - 1) : 0;  // the first row lies above the others
        base_ = mem_ + 128 + offset + first;
    }
    ~Canvas() { ::operator delete(mem_, std::align_val_t(64)); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    uint8_t* base() { return base_; }
    void copyFrom(const Canvas& o) { std::memcpy(mem_, o.mem_, n_); }
    bool same(const Canvas& o, std::string* where) const {
        for (size_t i = 0; i < n_; ++i)
            if (mem_[i] != o.mem_[i]) {
                *where = "byte " + std::to_string(int64_t(i) - (base_ - mem_)) + " from the region start: " +
                         std::to_string(mem_[i]) + " expected " + std::to_string(o.mem_[i]);
                return false;
            }
        return true;
    }
    uint8_t* mem() { return mem_; }
    size_t size() const { return n_; }

private:
    size_t n_;
    uint8_t* mem_;
    uint8_t* base_;
};

// Float samples of every class, either sign: any bit pattern (mostly huge
// or tiny magnitudes), denormals, the largest finite values, infinities,
// zeros and NaNs, between ordinary values that keep errors flowing.
inline float extremeFloat(std::mt19937& rng) {
    const uint32_t r = rng(), bits = rng(), sign = r & 0x80000000u;
    uint32_t b;
    switch (r % 8) {
        case 0: case 1: b = bits; break;
        case 2: b = sign | (bits & 0x007FFFFFu); break;                           // denormal (or zero)
        case 3: b = sign | 0x7F000000u | (bits & 0x00FFFFFFu); break;             // above 2^127
        case 4: b = sign | ((r >> 3) % 4 == 0 ? 0x7FC00000u : 0x7F800000u); break;  // NaN, infinity
        case 5: b = sign | (bits & 0x3FFFFFFFu); break;                            // below 2
        default: {
            const float f = float(bits % 1200000) / 1000000.0f - 0.1f;
            std::memcpy(&b, &f, 4);
        }
    }
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Source samples: mostly spread over the range, some at and near its ends;
// float sources also get values outside 0..1 and a few infinities and NaNs,
// or, with extremes, samples of every class.
template <class S>
void fillSource(uint8_t* p, size_t count, std::mt19937& rng, bool extremes = false) {
    for (size_t i = 0; i < count; ++i) {
        S v;
        const uint32_t r = rng();
        if constexpr (std::is_same_v<S, float>) {
            if (extremes) {
                v = extremeFloat(rng);
                std::memcpy(p + i * sizeof(S), &v, sizeof(S));
                continue;
            }
            const float special[] = {0.0f, 1.0f, -0.0f, 0.5f, 2.5f, -0.75f, 1e-30f, 3e9f,
                                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
            v = (r & 15) == 0 ? special[(r >> 4) % std::size(special)]
                              : float(int32_t(r >> 8) % 1200000) / 1000000.0f - 0.1f;
        } else {
            const int64_t lo = std::numeric_limits<S>::min(), hi = std::numeric_limits<S>::max();
            if ((r & 7) == 0) v = S((r & 8) ? hi - ((r >> 4) & 3) : lo + ((r >> 4) & 3));
            else v = S(lo + int64_t(r >> 4) % (hi - lo + 1));
        }
        std::memcpy(p + i * sizeof(S), &v, sizeof(S));
    }
}

struct Geometry {
    int width, height, srcOffset, dstOffset;
    int srcStepKind, dstStepKind;  // 0 padded, 1 odd, 2 zero, 3 negative; 4, 5, 6: rows 2, 3, 5 pixels apart
};

template <class P>
void checkOne(const P& pr, int pairIndex, int layout, int kind, int noise, int levels, const Geometry& g,
              uint32_t seed, const typename P::Src* constant = nullptr, bool extremes = false) {
    using S = typename P::Src;
    using D = typename P::Dst;
    const int spp = samplesPerPixel(layout);
    const int64_t srcRow = int64_t(g.width) * spp * sizeof(S), dstRow = int64_t(g.width) * spp * sizeof(D);
    auto stepOf = [&](int kindOfStep, int64_t row, int64_t pixel) -> int64_t {
        switch (kindOfStep) {
            case 0: return row + 64;
            case 1: return row + 2 * 4 + 3;  // not a multiple of the sample size
            case 2: return 0;
            case 3: return -(row + 5);
            case 4: return 2 * pixel;
            case 5: return 3 * pixel;
            default: return 5 * pixel;
        }
    };
    const int64_t srcStep = stepOf(g.srcStepKind, srcRow, spp * int64_t(sizeof(S))),
                  dstStep = stepOf(g.dstStepKind, dstRow, spp * int64_t(sizeof(D)));
    Canvas src(srcRow, g.height, srcStep, g.srcOffset, seed);
    std::mt19937 rng(seed);
    for (int y = 0; y < g.height; ++y) {
        uint8_t* row = src.base() + y * srcStep;
        if (constant == nullptr) fillSource<S>(row, size_t(g.width) * spp, rng, extremes);
        else
            for (int i = 0; i < g.width * spp; ++i) std::memcpy(row + i * sizeof(S), constant, sizeof(S));
    }
    Canvas dst(dstRow, g.height, dstStep, g.dstOffset, seed + 1), expect(dstRow, g.height, dstStep, g.dstOffset, 0);
    expect.copyFrom(dst);
    const int32_t size = bufferSize(g.width, noise, kind);
    WorkBuffer buf(size, int(seed % 64));
    const vekStatus st = pr.fn[layout](reinterpret_cast<const S*>(src.base()), int32_t(srcStep),
                                       reinterpret_cast<D*>(dst.base()), int32_t(dstStep), {g.width, g.height},
                                       noise, kind, levels, size ? buf.data() : nullptr);
    ASSERT_EQ(st, vekStatusOk);
    rbref::reduce(rbref::descOf(pairIndex), layout == AC4 ? 0 : layout == C1 ? 1 : layout == C3 ? 2 : 3, src.base(),
                  int32_t(srcStep), expect.base(), int32_t(dstStep), g.width, g.height, noise, kind, levels);
    std::string where;
    ASSERT_TRUE(dst.same(expect, &where))
        << pr.name << " " << layoutName(layout) << " kind " << kind << " noise " << noise << " levels " << levels
        << " width " << g.width << " height " << g.height << " offsets " << g.srcOffset << "/" << g.dstOffset
        << " steps " << srcStep << "/" << dstStep << ": " << where;
}

// Widths around the block sizes (in pixels and, for the multi-channel
// layouts, in samples) and around 1024 and 2400 samples.
std::vector<int> widthsFor(int layout) {
    const int spp = samplesPerPixel(layout);
    std::vector<int> w = vektest::sweepWidths({4, 8, 16}, 70);
    for (int samples : {1024, 2400}) {
        const int px = samples / spp;
        for (int d : {-1, 0, 1, 15, 16, 17}) w.push_back(std::max(1, px + d));
    }
    if (layout == AC4) w.push_back(616);  // 2464 samples: head, groups and tail
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
}

struct Method {
    int kind, noise;
};
const Method kMethods[] = {{0, 0}, {0, 9}, {1, 0}, {1, 37}, {2, 0}, {2, 70}, {3, 0}, {3, 100}, {4, 0}, {4, 1}, {4, 100}};

template <class P>
void sweepPair(const P& pr, int pairIndex) {
    const bool full = vektest::fullSweeps();
    uint32_t seed = 1000 * uint32_t(pairIndex) + 1;
    const int levelChoices[] = {2, 3, 7, 12, 26, 42, 208, pr.maxLevels};
    for (int layout : {C1, C3, AC4, C4}) {
        const std::vector<int> widths = widthsFor(layout);
        for (const Method& m : kMethods) {
            for (size_t wi = 0; wi < widths.size(); ++wi) {
                const int w = widths[wi];
                const bool wide = w > 100;
                const int heights = full ? 5 : (wide ? 1 : 4);
                for (int h = 1; h <= heights; ++h) {
                    ++seed;
                    Geometry g{w, h, int(seed * 7 % 64), int(seed * 13 % 64), int(seed % 4), int(seed / 4 % 4)};
                    const int levels = levelChoices[seed % std::size(levelChoices)];
                    checkOne(pr, pairIndex, layout, m.kind, m.noise, levels, g, seed);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST(Sweep, EveryPairLayoutAndMethodMatchesTheOracle) {
    int index = 0;
    forEachPair([&](const auto& pr) { sweepPair(pr, index++); });
}

// Float sources of every class (huge, denormal, infinite and NaN samples of
// either sign among ordinary ones), through every method, layout and the
// block and tail forms: each build gives the oracle's bytes.
TEST(Sweep, ExtremeFloatSamplesMatchTheOracle) {
    uint32_t seed = 9001;
    int index = 0;
    forEachPair([&](const auto& pr) {
        using S = typename std::decay_t<decltype(pr)>::Src;
        if constexpr (std::is_same_v<S, float>) {
            for (int layout : {C1, C3, AC4, C4})
                for (const Method& m : kMethods)
                    for (int w : {1, 5, 8, 17, 33, 70}) {
                        ++seed;
                        const int levels[] = {2, 3, 26, 42, std::min(300, pr.maxLevels), pr.maxLevels};
                        checkOne(pr, index, layout, m.kind, m.noise, levels[seed % std::size(levels)],
                                 {w, 3, int(seed % 64), int(seed * 3 % 64), 0, int(seed % 2)}, seed, nullptr, true);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
        }
        ++index;
    });
}

// Error diffusion and ordered dithering with noise over regions tall and
// wide enough for many rows to go together (groups of 4 and of 8 rows, whole
// and partial blocks, groups cut short by the height, rows beyond one noise
// period), every pair, with and without noise, steps of every kind, random
// and extreme data.
TEST(Sweep, TallRegionsMatchTheOracle) {
    uint32_t seed = 7001;
    int index = 0;
    const bool full = vektest::fullSweeps();
    forEachPair([&](const auto& pr) {
        using S = typename std::decay_t<decltype(pr)>::Src;
        for (int layout : {C1, C3, AC4, C4})
            for (const Method& m : {Method{1, 0}, Method{1, 60}, Method{2, 0}, Method{2, 25}, Method{3, 0},
                                    Method{3, 100}, Method{4, 30}, Method{4, 100}})
                for (int w : {119, 120, 127, 136, 263, 1031})
                    for (int h : {7, 8, 9, 17}) {
                        // Four-sample layouts: the noise rows, which go eight at a time.
                        if ((layout == AC4 || layout == C4) && (m.kind != 4 || (!full && w > 200))) continue;
                        if (!full && layout == C3 && w > 200) continue;
                        ++seed;
                        const int levels[] = {2, 3, 12, 42, pr.maxLevels};
                        const bool extremes = std::is_same_v<S, float> && seed % 3 == 0;
                        checkOne(pr, index, layout, m.kind, m.noise, levels[seed % std::size(levels)],
                                 {w, h, int(seed % 64), int(seed * 7 % 64), int(seed % 4), int(seed / 4 % 4)}, seed,
                                 nullptr, extremes);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
        ++index;
    });
}

// The offsets 0 to 63 of both images for the address-dependent rows: 16s and
// 16u8u one-channel noise rows (source address), 32f16s one-channel rows
// (source address), 16s8u AC4 noise rows of 2400 samples and more
// (destination address).  Random data, and flat data at levels where the two
// forms of the row give different results (16s levels 19 at 10921: raised
// to 43690 fused, 43689 separate; 32f16s levels 26 at 0.599: 39320 and
// 39321; 16s8u levels 27 at -1: 128 and 127).
TEST(Sweep, AddressDependentRowsAtEveryOffset) {
    const int step = vektest::fullSweeps() ? 1 : 3;
    const int16_t s16 = 10921, s16to8 = -1;
    const float f = 0.599f;
    for (int off = 0; off < 64; off += step) {
        for (int w : {1, 3, 4, 5, 9, 12, 13, 21, 37}) {
            checkOne(k16s, 1, C1, 4, 30, 100, {w, 2, off, 63 - off, 0, 0}, 7 + off);
            checkOne(k16s, 1, C1, 4, 1, 19, {w, 2, off, 63 - off, 0, 0}, 7 + off, &s16);
            checkOne(k16u8u, 2, C1, 4, 30, 100, {w, 2, off, off, 1, 0}, 9 + off);
            checkOne(k32f16s, 4, C1, 4, 0, 300, {w, 2, off, off, 0, 1}, 11 + off);
            checkOne(k32f16s, 4, C1, 4, 0, 26, {w, 2, off, off, 0, 1}, 11 + off, &f);
        }
        for (int w : {3, 4, 5, 599, 600, 601, 603, 616, 617}) {
            checkOne(k16s8u, 0, AC4, 4, 50, 7, {w, 1, 0, off, 0, 0}, 13 + off);
            checkOne(k16s8u, 0, AC4, 4, 1, 27, {w, 1, 0, off, 0, 0}, 13 + off, &s16to8);
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Ordered noise rows longer than the noise period of 1024 columns, whose
// later columns reuse the thresholds of the first, for every pair and
// layout, with random data; nine rows: a group of eight and one more.
TEST(Sweep, OrderedNoiseRowsBeyondOnePeriod) {
    uint32_t seed = 501;
    int index = 0;
    forEachPair([&](const auto& pr) {
        for (int layout : {C1, C3, AC4, C4})
            for (int w : {1023, 1024, 1025, 1031, 2047, 2100}) {
                ++seed;
                checkOne(pr, index, layout, 4, 1 + int(seed % 100), 7, {w, 9, int(seed % 64), int(seed * 5 % 64), 0, 0},
                         seed);
                if (::testing::Test::HasFatalFailure()) return;
            }
        ++index;
    });
}

// Destination rows that overlap: every sample written by two rows must end
// with the later row's value, as when the rows are converted one after the
// other.
TEST(Sweep, OverlappingDestinationRows) {
    uint32_t seed = 77;
    for (int layout : {C1, C3, AC4})
        for (const Method m : {Method{1, 0}, Method{1, 20}, Method{2, 0}, Method{3, 45}, Method{0, 0}, Method{4, 3}})
            for (int w : {1, 2, 3, 4, 7, 20})
                for (int dstKind : {4, 5, 6}) {
                    checkOne(k8u, 7, layout, m.kind, m.noise, 3, {w, 4, 1, 2, 0, dstKind}, ++seed);
                    checkOne(k32f16u, 5, layout, m.kind, m.noise, 300, {w, 3, 0, 1, 0, dstKind}, ++seed);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

// Rows more than 2^31 bytes apart are addressed in 64 bits, in byte and in
// element steps.
template <class P>
void farRows(const P& pr, int layout) {
    using S = typename P::Src;
    using D = typename P::Dst;
    const int step = (1 << 30) + 4096, h = 3, w = 37, spp = samplesPerPixel(layout);
    const int sb = w * spp * int(sizeof(S)), db = w * spp * int(sizeof(D));
    vektest::SparseBuffer mem(size_t(step) * (h - 1) + 4096);
    ASSERT_TRUE(mem.ok());
    for (int y = 0; y < h; ++y) mem.ensure(size_t(y) * step, 4096);
    std::vector<S> src(size_t(w) * h * spp);
    std::mt19937 rng(3);
    fillSource<S>(reinterpret_cast<uint8_t*>(src.data()), src.size(), rng);
    for (const Method& m : kMethods) {
        std::vector<D> want(src.size(), D(0));
        WorkBuffer buf(bufferSize(w, m.noise, m.kind));
        ASSERT_EQ(pr.fn[layout](src.data(), sb, want.data(), db, {w, h}, m.noise, m.kind, 5, buf.data()), 0);
        uint8_t* s = mem.data();
        uint8_t* d = mem.data() + 2048;
        for (int y = 0; y < h; ++y) {
            std::memcpy(s + size_t(y) * step, src.data() + size_t(y) * w * spp, size_t(sb));
            std::memset(d + size_t(y) * step, 0, size_t(db));
        }
        ASSERT_EQ(pr.fn[layout](reinterpret_cast<const S*>(s), step, reinterpret_cast<D*>(d), step, {w, h}, m.noise,
                                m.kind, 5, buf.data()),
                  0);
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(d + size_t(y) * step, want.data() + size_t(y) * w * spp, size_t(db)), 0)
                << pr.name << " " << layoutName(layout) << " kind " << m.kind << " noise " << m.noise << " row " << y;
    }
}
TEST(Sweep, RowOffsetsBeyondTwoGigabytes) {
    for (int layout : {C1, C3, C4}) {
        farRows(k8u, layout);
        farRows(k32f16u, layout);
        farRows(k16s8u, layout);
    }
}

// Buffers of exactly the reported size at every misalignment, pre-filled with
// 0xFF: the same result each time, and from call to call.
TEST(WorkBuffers, EveryMisalignmentGivesTheSameResult) {
    const int w = 37, h = 4;
    std::vector<uint8_t> src(size_t(w) * h * 3);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 89 + 7);
    for (const Method& m : kMethods) {
        if (m.kind == 0) continue;
        std::vector<uint8_t> first;
        const int32_t size = bufferSize(w, m.noise, m.kind);
        for (int mis = 0; mis < 64; ++mis) {
            std::vector<uint8_t> dst(src.size(), 0);
            WorkBuffer buf(size, mis, 0xFF);
            ASSERT_EQ(vekiReduceBits_8u_C3R(src.data(), w * 3, dst.data(), w * 3, {w, h}, m.noise, m.kind, 5,
                                            size ? buf.data() : nullptr),
                      vekStatusOk);
            if (mis == 0) first = dst;
            EXPECT_EQ(dst, first) << "kind " << m.kind << " noise " << m.noise << " misalignment " << mis;
        }
    }
}

// The last row of a region at the end of an accessible page: no access past
// it, in source or destination.
TEST(GuardPage, RowEndsAtThePageEnd) {
    int index = 0;
    forEachPair([&](const auto& pr) {
        using S = typename std::decay_t<decltype(pr)>::Src;
        using D = typename std::decay_t<decltype(pr)>::Dst;
        for (int layout : {C1, C3, AC4, C4})
            for (const Method& m : kMethods)
                for (int w : {1, 7, 33}) {
                    const int spp = samplesPerPixel(layout);
                    const size_t n = size_t(w) * spp;
                    vektest::GuardPageBuffer s(n * sizeof(S)), d(n * sizeof(D));
                    std::memset(s.data(), 0, n * sizeof(S));
                    WorkBuffer buf(bufferSize(w, m.noise, m.kind));
                    EXPECT_EQ(pr.fn[layout](reinterpret_cast<const S*>(s.data()), 0, reinterpret_cast<D*>(d.data()), 0,
                                            {w, 2}, m.noise, m.kind, 5, buf.data()),
                              vekStatusOk);
                }
        ++index;
    });
    for (int w : {1, 7, 8, 9, 33}) {
        vektest::GuardPageBuffer s{size_t(w)}, d{size_t((w + 3 + 7) / 8)};
        std::memset(s.data(), 200, size_t(w));
        WorkBuffer buf(bufferSize(w, 0, 3));
        for (int kind : {0, 3})
            EXPECT_EQ(vekiReduceBits_8u1u_C1R(s.data(), 0, d.data(), 0, 3, {w, 2}, 0, 0, kind, 100, buf.data()),
                      vekStatusOk);
    }
}

// --- one bit per pixel -------------------------------------------------------------------------
// The bits of a row at offset o: pixels in order, everything else kept.
TEST(OneBitSweep, BitsOutsideThePixelsKeepTheirValues) {
    std::mt19937 rng(5);
    const std::vector<int> widths = vektest::sweepWidths({8, 16, 32}, 40);
    for (int kind : {0, 3})
        for (int off : {0, 1, 3, 7, 8, 9, 15})
            for (int w : widths) {
                const int h = 3, o = off & 7;
                const int rowBytes = (o + w + 7) / 8, dstStep = rowBytes + 2;
                std::vector<uint8_t> src(size_t(w) * h);
                for (auto& v : src) v = uint8_t(rng());
                std::vector<uint8_t> dst(size_t(dstStep) * h + 16);
                for (auto& v : dst) v = uint8_t(rng());
                const std::vector<uint8_t> before = dst;
                const uint8_t threshold = uint8_t(rng());
                WorkBuffer buf(bufferSize(w, 0, 3), int(rng() % 64));
                ASSERT_EQ(vekiReduceBits_8u1u_C1R(src.data(), w, dst.data(), dstStep, off, {w, h}, 0, 0, kind,
                                                  threshold, buf.data()),
                          vekStatusOk);
                // The oracle: threshold or integer Stucki, bit by bit.
                std::vector<int32_t> F(size_t(w) + 4), N(size_t(w) + 4), C(size_t(w) + 4);
                std::vector<uint8_t> expect = before;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const int pix = src[size_t(y) * w + x];
                        int bit;
                        if (kind == 0) {
                            bit = pix > threshold;
                        } else {
                            auto f = [&](int j) { return F[size_t(j + 2)]; };
                            auto nn = [&](int j) { return N[size_t(j + 2)]; };
                            auto c = [&](int j) { return C[size_t(j + 2)]; };
                            const int32_t S = (f(x - 2) + f(x + 2)) + 8 * (nn(x) + c(x - 1)) +
                                              4 * (f(x) + nn(x - 1) + nn(x + 1) + c(x - 2)) +
                                              2 * (f(x - 1) + f(x + 1) + nn(x - 2) + nn(x + 2));
                            const int32_t v = (pix << 13) + 23 * S;
                            int32_t e = v >> 10;
                            bit = v > (threshold << 13);
                            if (bit) e -= 2047;
                            C[size_t(x + 2)] = e;
                        }
                        const int b = o + x;
                        uint8_t& byte = expect[size_t(y) * dstStep + b / 8];
                        byte = uint8_t((byte & ~(0x80 >> (b % 8))) | (bit ? 0x80 >> (b % 8) : 0));
                    }
                    if (kind == 3) {
                        std::swap(F, N);
                        std::swap(N, C);  // F <- N, N <- C, C <- old F
                    }
                }
                ASSERT_EQ(dst, expect) << "kind " << kind << " offset " << off << " width " << w;
            }
}

TEST(OneBitSweep, ZeroAndNegativeSteps) {
    const int w = 13, h = 4;
    std::vector<uint8_t> src(size_t(w) * h);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 41);
    for (int kind : {0, 3}) {
        std::vector<uint8_t> down(8 * h, 0), up(8 * h, 0), zero(8, 0);
        WorkBuffer buf(bufferSize(w, 0, 3));
        ASSERT_EQ(vekiReduceBits_8u1u_C1R(src.data(), w, down.data(), 8, 1, {w, h}, 0, 0, kind, 90, buf.data()), 0);
        // Bottom-up: source rows in reverse order, destination rows too.
        std::vector<uint8_t> flipped(src.size());
        for (int y = 0; y < h; ++y) std::memcpy(&flipped[size_t(y) * w], &src[size_t(h - 1 - y) * w], size_t(w));
        ASSERT_EQ(vekiReduceBits_8u1u_C1R(flipped.data() + (h - 1) * w, -w, up.data() + (h - 1) * 8, -8, 1, {w, h},
                                          0, 0, kind, 90, buf.data()),
                  0);
        for (int y = 0; y < h; ++y)
            EXPECT_TRUE(std::equal(up.begin() + 8 * (h - 1 - y), up.begin() + 8 * (h - y), down.begin() + 8 * y))
                << kind << " row " << y;
        // A zero destination step keeps the last row's bits.
        ASSERT_EQ(vekiReduceBits_8u1u_C1R(src.data(), w, zero.data(), 0, 1, {w, h}, 0, 0, kind, 90, buf.data()), 0);
        EXPECT_TRUE(std::equal(zero.begin(), zero.begin() + 2, down.begin() + 8 * (h - 1))) << kind;
    }
}

}  // namespace
