// A model of AHD demosaicing written from its rules: whole planes over the
// image extended by repeated reflection, the tiling of the rectangle, and the
// selection restarting at every region's left edge.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "demosaic_support.h"

namespace ahdmodel {

// Computes the expected AHD result pixel by pixel from a sample function, keeping no intermediate
// planes, so each value is derived afresh from the mosaic. demosaic first has regions clip the
// rectangle and split it into an even-sized fast region and bands. For each pixel it then sums
// homogeneity differences over a 3x3 block and picks the horizontal or vertical candidate colour.
// A zero sum keeps the previous choice in the row, so the split affects the output and pixels must
// be visited left to right.
struct Rect {
    int64_t x, y, w, h;
};

// The regions of a call: fast region first (when not empty), then the
// top, bottom, left and right bands that have rows and columns.
inline std::vector<Rect> regions(Rect roi, int64_t W, int64_t H, int grid, Rect& clipped) {
    // Codes 0 to 3 number the four phases of the 2x2 pattern; an odd column flips both bits and an
    // odd row the low bit.
    static const int kCode[4] = {2, 0, 1, 3};
    auto codeAt = [&](int64_t x, int64_t y) { return kCode[grid] ^ ((x & 1) ? 3 : 0) ^ ((y & 1) ? 1 : 0); };
    Rect c{std::max<int64_t>(roi.x, 0), std::max<int64_t>(roi.y, 0), 0, 0};
    // The width is limited by the image but not shortened by a negative start: x = -3 with w = 10
    // gives columns 0 to 9.
    c.w = std::min(roi.w, W - c.x);
    c.h = std::min(roi.h, H - c.y);
    clipped = c;
    std::vector<Rect> out;
    if (c.w < 1 || c.h < 1) return out;
    const int64_t X = c.x + c.w, Y = c.y + c.h;
    // A pixel depends on samples up to 5 away (block 1, neighbour 1, colour difference 1, green
    // 2), so this margin keeps the fast region free of reflection.
    int64_t x0 = std::max<int64_t>(c.x, 5), y0 = std::max<int64_t>(c.y, 5);
    int64_t fw = std::min(W - 5, X) - x0, fh = std::min(H - 5, Y) - y0;
    int code = codeAt(x0, y0);
    // The start must land on code 0. For grid 1 at (5, 5) the code is 2: x0 becomes 6 and the code
    // 1, then y0 becomes 6.
    if (code >= 2) { ++x0; --fw; code ^= 3; }
    fw = fw & ~int64_t(1);
    if (code == 1) { ++y0; --fh; }
    fh = fh & ~int64_t(1);
    if (fw >= 1 && fh >= 1) out.push_back({x0, y0, fw, fh});
    // These limits keep the bands inside the clipped rectangle when fw or fh is negative.
    const int64_t ym = std::min(y0, Y), xr = std::max(x0 + fw, c.x), yb = std::max(y0 + fh, ym);
    const Rect bands[4] = {{c.x, c.y, c.w, ym - c.y},
                           {c.x, yb, c.w, Y - yb},
                           {c.x, y0, fh >= 1 ? std::min(x0, xr) - c.x : 0, fh},
                           {xr, y0, fh >= 1 ? X - xr : 0, fh}};
    for (const Rect& b : bands)
        if (b.w >= 1 && b.h >= 1) out.push_back(b);
    return out;
}

// Demosaics `roi` of the W x H mosaic s (pattern `grid`); returns the clipped
// rectangle's pixels, 3 per pixel, row by row.
inline std::vector<int> demosaic(const std::function<int(int64_t, int64_t)>& sample, int64_t W, int64_t H, int grid,
                                 Rect roi, int maxValue, Rect& clipped) {
    // With five columns, index -5 goes to 5 and then to 3, hence the loop. Parity is kept, so the
    // sample still has the colour of its position; last must be at least 1.
    auto refl = [](int64_t i, int64_t last) {
        while (i < 0 || i > last) i = i < 0 ? -i : 2 * last - i;
        return i;
    };
    auto s = [&](int64_t c, int64_t r) { return sample(refl(c, W - 1), refl(r, H - 1)); };
    auto colour = [&](int64_t c, int64_t r) { return dmtest::colourAt(grid, c, r); };
    auto clampv = [&](int64_t v) { return int(std::clamp<int64_t>(v, 0, maxValue)); };
    // Candidate green: k = 0 vertical, 1 horizontal.
    auto green = [&](int k, int64_t c, int64_t r) -> int {
        const int v = s(c, r);
        if (colour(c, r) == 'G') return v;
        const int dx = k ? 1 : 0, dy = k ? 0 : 1;
        const int a = s(c - dx, r - dy), b = s(c + dx, r + dy), l = s(c - 2 * dx, r - 2 * dy), rr = s(c + 2 * dx, r + 2 * dy);
        const int t = ((a + b) >> 1) + ((2 * v - l - rr) >> 2);
        return std::clamp(t, std::min(a, b), std::max(a, b));
    };
    auto rgb = [&](int k, int64_t c, int64_t r) {
        std::array<int, 3> out{};
        const char col = colour(c, r);
        const int v = s(c, r);
        auto diff = [&](int64_t cc, int64_t rr) { return s(cc, rr) - green(k, cc, rr); };
        auto idx = [](char z) { return z == 'R' ? 0 : z == 'G' ? 1 : 2; };
        if (col == 'G') {
            out[1] = v;
            out[idx(colour(c + 1, r))] = clampv(v + ((diff(c - 1, r) + diff(c + 1, r)) >> 1));
            out[idx(colour(c, r + 1))] = clampv(v + ((diff(c, r - 1) + diff(c, r + 1)) >> 1));
        } else {
            const int g = green(k, c, r);
            out[idx(col)] = v;
            out[1] = g;
            const int d = diff(c - 1, r - 1) + diff(c + 1, r - 1) + diff(c - 1, r + 1) + diff(c + 1, r + 1);
            out[idx(colour(c + 1, r + 1))] = clampv(g + (d >> 2));
        }
        return out;
    };
    auto lc = [&](int k, int64_t c, int64_t r) {
        const auto p = rgb(k, c, r);
        return std::array<int64_t, 3>{(66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8,
                                      (-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) >> 8,
                                      (112 * p[0] - 94 * p[1] - 18 * p[2] + 128) >> 8};
    };
    auto homog = [&](int64_t c, int64_t r) {
        const int64_t nc[5] = {c, c - 1, c + 1, c, c}, nr[5] = {r, r, r, r - 1, r + 1};
        int64_t dy[2][5], dc[2][5];
        for (int k = 0; k < 2; ++k) {
            std::array<int64_t, 3> t[5];
            for (int q = 0; q < 5; ++q) t[q] = lc(k, nc[q], nr[q]);
            for (int q = 1; q < 5; ++q) {
                dy[k][q] = std::llabs(t[q][0] - t[0][0]);
                dc[k][q] = (t[q][1] - t[0][1]) * (t[q][1] - t[0][1]) + (t[q][2] - t[0][2]) * (t[q][2] - t[0][2]);
            }
        }
        // Each limit is the smaller of the horizontal candidate's worst left-right change and the
        // vertical candidate's worst up-down change.
        const int64_t eY = std::min(std::max(dy[1][1], dy[1][2]), std::max(dy[0][3], dy[0][4]));
        const int64_t eC = std::min(std::max(dc[1][1], dc[1][2]), std::max(dc[0][3], dc[0][4]));
        int n[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (int q = 1; q < 5; ++q) n[k] += dy[k][q] <= eY && dc[k][q] <= eC;
        return n[1] - n[0];
    };
    const std::vector<Rect> parts = regions(roi, W, H, grid, clipped);
    // A pixel that no region covers would stay -1, which no unsigned sample equals.
    std::vector<int> out(size_t(3 * std::max<int64_t>(clipped.w, 0) * std::max<int64_t>(clipped.h, 0)), -1);
    for (const Rect& p : parts)
        for (int64_t r = p.y; r < p.y + p.h; ++r) {
            // Zero sums before the first nonzero one choose horizontal.
            int64_t d = 1;
            for (int64_t c = p.x; c < p.x + p.w; ++c) {
                int64_t sum = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) sum += homog(c + i, r + j);
                if (sum != 0) d = sum;
                const auto v = rgb(d >= 0 ? 1 : 0, c, r);
                const size_t at = size_t(3 * ((r - clipped.y) * clipped.w + (c - clipped.x)));
                for (int ch = 0; ch < 3; ++ch) out[at + size_t(ch)] = v[size_t(ch)];
            }
        }
    return out;
}

}  // namespace ahdmodel
