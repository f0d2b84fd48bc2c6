// Test helpers of the demosaicing tests: mosaics, a buffer fenced by
// inaccessible pages on both sides, and models of the rules written
// independently of the library's code.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace dmtest {

// A mosaic of W x H samples of type T, rows `step` bytes apart.
template <class T>
struct Mosaic {
    int64_t W, H, step;
    std::vector<uint8_t> bytes;
    Mosaic(int64_t w, int64_t h, int64_t stepBytes = 0)
        : W(w), H(h), step(stepBytes ? stepBytes : w * int64_t(sizeof(T))), bytes(size_t(step * (h - 1) + w * int64_t(sizeof(T)))) {}
    T* ptr() { return reinterpret_cast<T*>(bytes.data()); }
    T get(int64_t c, int64_t r) const {
        T v;
        std::memcpy(&v, bytes.data() + r * step + c * int64_t(sizeof(T)), sizeof v);
        return v;
    }
    void set(int64_t c, int64_t r, T v) { std::memcpy(bytes.data() + r * step + c * int64_t(sizeof(T)), &v, sizeof v); }
    void random(uint32_t seed, uint32_t maxValue) {
        std::mt19937 rng(seed);
        for (int64_t r = 0; r < H; ++r)
            for (int64_t c = 0; c < W; ++c) set(c, r, T(rng() % (uint64_t(maxValue) + 1)));
    }
};

// n usable bytes with an inaccessible page right before the first and right
// after the last: `front` places the bytes at the start of their pages (a
// read or write before the first byte faults), else at the end.
class FencedBuffer {
public:
    FencedBuffer(size_t n, bool front) : n_(n) {
#ifdef _WIN32
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        const size_t page = si.dwPageSize;
#else
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
#endif
        const size_t body = (n + page - 1) / page * page;
        mapped_ = body + 2 * page;
#ifdef _WIN32
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, mapped_, MEM_RESERVE, PAGE_NOACCESS));
        if (base_ == nullptr) return;
        VirtualAlloc(base_ + page, body, MEM_COMMIT, PAGE_READWRITE);
#else
        void* m = mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(m);
        mprotect(base_ + page, body, PROT_READ | PROT_WRITE);
#endif
        data_ = front ? base_ + page : base_ + page + body - n;
    }
    ~FencedBuffer() {
#ifdef _WIN32
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
#else
        if (base_) munmap(base_, mapped_);
#endif
    }
    FencedBuffer(const FencedBuffer&) = delete;
    FencedBuffer& operator=(const FencedBuffer&) = delete;
    uint8_t* data() { return data_; }
    size_t size() const { return n_; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t mapped_ = 0, n_ = 0;
};

// The colour at (c, r) read from the cell names: 'R', 'G' or 'B'.
inline char colourAt(int pattern, int64_t c, int64_t r) {
    static const char* const kCells[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};
    return kCells[pattern][(c & 1) + 2 * (r & 1)];
}
inline int channelRgb(char colour) { return colour == 'R' ? 0 : colour == 'G' ? 1 : 2; }

// Edge-directed model: R, G, B of pixel (c, r) of a whole W x H mosaic read
// through s(c, r).  The two outermost rows and columns: plain bilinear over
// the mosaic padded by reflect-101; inside: the edge-directed green.
template <class Get>
std::array<int, 3> edgeModel(Get s, int64_t W, int64_t H, int pattern, int64_t c, int64_t r) {
    auto at = [&](int64_t dc, int64_t dr) -> int {
        int64_t cc = c + dc, rr = r + dr;
        if (cc < 0) cc = -cc;
        if (cc > W - 1) cc = 2 * (W - 1) - cc;
        if (rr < 0) rr = -rr;
        if (rr > H - 1) rr = 2 * (H - 1) - rr;
        return int(s(cc, rr));
    };
    std::array<int, 3> out{};
    const char own = colourAt(pattern, c, r);
    out[channelRgb(own)] = at(0, 0);
    if (own == 'G') {
        out[channelRgb(colourAt(pattern, c + 1, r))] = (at(-1, 0) + at(1, 0) + 1) >> 1;
        out[channelRgb(colourAt(pattern, c, r + 1))] = (at(0, -1) + at(0, 1) + 1) >> 1;
        return out;
    }
    out[channelRgb(colourAt(pattern, c + 1, r + 1))] = (at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1) + 2) >> 2;
    const int four = (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1) + 2) >> 2;
    const bool band = c < 2 || r < 2 || c > W - 3 || r > H - 3;
    if (band) {
        out[1] = four;
    } else {
        const int dH = std::abs(at(-2, 0) - at(2, 0)), dV = std::abs(at(0, -2) - at(0, 2));
        out[1] = dH < dV ? (at(-1, 0) + at(1, 0) + 1) >> 1 : dV < dH ? (at(0, -1) + at(0, 1) + 1) >> 1 : four;
    }
    return out;
}

// VNG model of one pixel, B, G, R, from s(c, r) and the whole image's
// pattern; scale null or three factors.
struct Term {
    int w, x1, y1, x2, y2;
};
inline const std::vector<Term>& gradientTerms(int dir, bool green) {
    static const std::vector<Term> kCommon[4] = {
        {{2, 0, -1, 0, 1}, {2, 0, -2, 0, 0}, {1, -1, -1, -1, 1}, {1, 1, -1, 1, 1}, {1, -1, -2, -1, 0}, {1, 1, -2, 1, 0}},
        {{2, -1, 0, 1, 0}, {2, 0, 0, 2, 0}, {1, -1, -1, 1, -1}, {1, -1, 1, 1, 1}, {1, 0, -1, 2, -1}, {1, 0, 1, 2, 1}},
        {{2, 0, -1, 0, 1}, {2, 0, 0, 0, 2}, {1, -1, -1, -1, 1}, {1, 1, -1, 1, 1}, {1, -1, 0, -1, 2}, {1, 1, 0, 1, 2}},
        {{2, -1, 0, 1, 0}, {2, -2, 0, 0, 0}, {1, -1, -1, 1, -1}, {1, -1, 1, 1, 1}, {1, -2, -1, 0, -1}, {1, -2, 1, 0, 1}}};
    static const std::vector<Term> kDiagRB[4] = {
        {{2, -1, 1, 1, -1}, {2, 0, 0, 2, -2}, {1, -1, 0, 0, -1}, {1, 0, 1, 1, 0}, {1, 0, -1, 1, -2}, {1, 1, 0, 2, -1}},
        {{2, -1, -1, 1, 1}, {2, 0, 0, 2, 2}, {1, -1, 0, 0, 1}, {1, 0, -1, 1, 0}, {1, 0, 1, 1, 2}, {1, 1, 0, 2, 1}},
        {{2, -1, -1, 1, 1}, {2, -2, -2, 0, 0}, {1, -1, 0, 0, 1}, {1, 0, -1, 1, 0}, {1, -2, -1, -1, 0}, {1, -1, -2, 0, -1}},
        {{2, -1, 1, 1, -1}, {2, -2, 2, 0, 0}, {1, -1, 0, 0, -1}, {1, 0, 1, 1, 0}, {1, -2, 1, -1, 0}, {1, -1, 2, 0, 1}}};
    static const std::vector<Term> kDiagG[4] = {
        {{2, -1, 1, 1, -1}, {2, 0, 0, 2, -2}, {2, -1, 0, 1, -2}, {2, 0, 1, 2, -1}},
        {{2, -1, -1, 1, 1}, {2, 0, 0, 2, 2}, {2, -1, 0, 1, 2}, {2, 0, -1, 2, 1}},
        {{2, -1, -1, 1, 1}, {2, -2, -2, 0, 0}, {2, -1, -2, 1, 0}, {2, -2, -1, 0, 1}},
        {{2, -1, 1, 1, -1}, {2, -2, 2, 0, 0}, {2, -1, 2, 1, 0}, {2, -2, 1, 0, -1}}};
    return dir < 4 ? kCommon[dir] : green ? kDiagG[dir - 4] : kDiagRB[dir - 4];
}

// Entries of a direction: lists of offsets; an offset listed twice counts
// twice; a list of four is halved, rounding down.
using Offsets = std::vector<std::array<int, 2>>;
inline const std::vector<Offsets>& entryLists(int dir, bool green) {
    static const std::vector<Offsets> kRB[8] = {
        {{{0, -2}, {0, 0}}, {{0, -1}, {0, -1}}, {{-1, -1}, {1, -1}}},
        {{{0, 0}, {2, 0}}, {{1, 0}, {1, 0}}, {{1, -1}, {1, 1}}},
        {{{0, 0}, {0, 2}}, {{0, 1}, {0, 1}}, {{-1, 1}, {1, 1}}},
        {{{-2, 0}, {0, 0}}, {{-1, 0}, {-1, 0}}, {{-1, -1}, {-1, 1}}},
        {{{0, 0}, {2, -2}}, {{0, -1}, {1, -2}, {1, 0}, {2, -1}}, {{1, -1}, {1, -1}}},
        {{{0, 0}, {2, 2}}, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}, {{1, 1}, {1, 1}}},
        {{{-2, -2}, {0, 0}}, {{-2, -1}, {-1, -2}, {-1, 0}, {0, -1}}, {{-1, -1}, {-1, -1}}},
        {{{-2, 2}, {0, 0}}, {{-2, 1}, {-1, 0}, {-1, 2}, {0, 1}}, {{-1, 1}, {-1, 1}}}};
    static const std::vector<Offsets> kG[8] = {
        {{{-1, -2}, {1, -2}}, {{0, -2}, {0, 0}}, {{0, -1}, {0, -1}}},
        {{{1, 0}, {1, 0}}, {{0, 0}, {2, 0}}, {{2, -1}, {2, 1}}},
        {{{-1, 2}, {1, 2}}, {{0, 0}, {0, 2}}, {{0, 1}, {0, 1}}},
        {{{-1, 0}, {-1, 0}}, {{-2, 0}, {0, 0}}, {{-2, -1}, {-2, 1}}},
        {{{1, -2}, {1, 0}}, {{1, -1}, {1, -1}}, {{0, -1}, {2, -1}}},
        {{{1, 0}, {1, 2}}, {{1, 1}, {1, 1}}, {{0, 1}, {2, 1}}},
        {{{-1, -2}, {-1, 0}}, {{-1, -1}, {-1, -1}}, {{-2, -1}, {0, -1}}},
        {{{-1, 0}, {-1, 2}}, {{-1, 1}, {-1, 1}}, {{-2, 1}, {0, 1}}}};
    return green ? kG[dir] : kRB[dir];
}

inline int clampTo(long v, int maxValue) { return int(std::clamp<long>(v, 0, maxValue)); }

template <class Get>
std::array<int, 3> vngModel(Get s, int pattern, int64_t c, int64_t r, const float* scale, int maxValue) {
    auto at = [&](int dx, int dy) { return int64_t(s(c + dx, r + dy)); };
    const char own = colourAt(pattern, c, r);
    const bool green = own == 'G';
    int64_t g[8];
    for (int d = 0; d < 8; ++d) {
        g[d] = 0;
        for (const Term& t : gradientTerms(d, green)) g[d] += t.w * std::llabs(at(t.x1, t.y1) - at(t.x2, t.y2));
    }
    const int64_t gmin = *std::min_element(g, g + 8), gmax = *std::max_element(g, g + 8);
    const int64_t T = gmin + std::max<int64_t>(gmax / 2, 1);
    int64_t sum[3] = {0, 0, 0};  // indexed by B, G, R
    int count = 0;
    auto bgr = [](char col) { return col == 'B' ? 0 : col == 'G' ? 1 : 2; };
    for (int d = 0; d < 8; ++d) {
        if (!(g[d] < T)) continue;
        ++count;
        for (const Offsets& list : entryLists(d, green)) {
            int64_t e = 0;
            for (auto o : list) e += at(o[0], o[1]);
            if (list.size() == 4) e >>= 1;
            sum[bgr(colourAt(pattern, c + list[0][0], r + list[0][1]))] += e;
        }
    }
    const int C = int(at(0, 0));
    std::array<int, 3> out{};
    for (int z = 0; z < 3; ++z) {
        if (z == bgr(own)) {
            out[z] = C;
        } else {
            const float q = float(sum[z] - sum[bgr(own)]) / float(2 * count);
            out[z] = clampTo(C + std::lrintf(q), maxValue);
        }
        if (scale) {
            const float p = float(out[z]) * scale[z];
            out[z] = std::isnan(p) ? 0 : p <= 0 ? 0 : p >= float(maxValue) ? maxValue : int(std::lrintf(p));
        }
    }
    return out;
}

}  // namespace dmtest
