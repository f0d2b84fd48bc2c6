// Test images for the analog YUV 4:2:0 and 4:2:2 functions: a set of guarded
// planes, a snapshot of their bytes, and a check that every byte holds the
// value a reference assigned to it (or its old value where none was).
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"

namespace yuvtest {

struct PlaneShape {
    int64_t rowBytes;
    int rows;
};

// Guarded planes; gapless planes have a step equal to their row size.
struct Planes {
    std::vector<std::unique_ptr<vektest::GuardedImage>> img;
    std::vector<std::vector<uint8_t>> before;  // the region bytes before the call
    std::vector<std::vector<int>> want;        // per region byte: value, or -1 for unchanged

    Planes(const std::vector<PlaneShape>& shapes, bool gapless, uint32_t seed) {
        for (size_t p = 0; p < shapes.size(); ++p) {
            const auto& s = shapes[p];
            img.push_back(std::make_unique<vektest::GuardedImage>(s.rowBytes, s.rows, gapless ? s.rowBytes : -1, 64,
                                                                  seed + uint32_t(p)));
        }
        snapshot();
    }
    size_t count() const { return img.size(); }
    uint8_t* ptr(size_t p) { return img[p]->data(); }
    int step(size_t p) const { return img[p]->step(); }
    std::vector<uint8_t*> ptrs() {
        std::vector<uint8_t*> r;
        for (auto& i : img) r.push_back(i->data());
        return r;
    }
    std::vector<int32_t> steps() const {
        std::vector<int32_t> r;
        for (auto& i : img) r.push_back(i->step());
        return r;
    }
    uint8_t& at(size_t p, int row, int64_t byte) { return img[p]->row(row)[byte]; }
    void randomize(uint32_t seed) {
        for (size_t p = 0; p < img.size(); ++p) img[p]->randomize(seed + uint32_t(p));
        snapshot();
    }
    void snapshot() {
        before.assign(img.size(), {});
        want.assign(img.size(), {});
        for (size_t p = 0; p < img.size(); ++p) {
            const auto& i = *img[p];
            for (int y = 0; y < i.height(); ++y)
                for (int64_t x = 0; x < i.rowBytes(); ++x) before[p].push_back(img[p]->row(y)[x]);
            want[p].assign(before[p].size(), -1);
        }
    }
    void expect(size_t p, int row, int64_t byte, int value) {
        want[p][size_t(row * img[p]->rowBytes() + byte)] = value;
    }
    // Empty when every byte is as expected; else the first few differences.
    std::string verify(const std::vector<std::string>& planeNames = {}) {
        std::ostringstream out;
        int bad = 0;
        for (size_t p = 0; p < img.size(); ++p) {
            const int64_t rb = img[p]->rowBytes();
            for (size_t k = 0; k < want[p].size() && bad < 6; ++k) {
                const int y = int(int64_t(k) / rb);
                const int64_t x = int64_t(k) % rb;
                const int got = img[p]->row(y)[x];
                const int w = want[p][k] < 0 ? before[p][k] : want[p][k];
                if (got != w) {
                    out << (p < planeNames.size() ? planeNames[p] : "plane " + std::to_string(p)) << " row " << y
                        << " byte " << x << ": got " << got << " want " << w
                        << (want[p][k] < 0 ? " (must stay unchanged)" : "") << "; ";
                    ++bad;
                }
            }
            const std::string outside = img[p]->untouched();
            if (!outside.empty() && bad < 6) {
                out << "plane " << p << ": " << outside;
                ++bad;
            }
        }
        return out.str();
    }
};

// Widths and heights of the sweeps: the long form when fullSweeps() is set.
// Both forms reach around one and two vector chunks of every build (32 and
// 64 pixels a chunk, two chunks a span of half-width chroma).
inline std::vector<int> sweepWidths() {
    std::vector<int> w = vektest::sweepWidths({4, 8, 16, 32, 64, 128}, vektest::fullSweeps() ? 130 : 20);
    return w;
}
inline std::vector<int> sweepHeights() {
    if (vektest::fullSweeps()) return {1, 2, 3, 4, 5};
    return {1, 2, 3};
}

// The (w, h) of whole images of 254 to 260 pixels, even and odd widths.
inline std::vector<std::pair<int, int>> wholeImagesAround256() {
    std::vector<std::pair<int, int>> r;
    for (int n = 254; n <= 260; ++n)
        for (int w = 1; w <= n; ++w)
            if (n % w == 0 && (w <= 40 || w == n)) r.push_back({w, n / w});
    return r;
}

}  // namespace yuvtest
