// Test support of the perceptual colour models: a table entry per function,
// rows converted through guarded images, the block and tail forms of a
// pixel, the check that every pixel of a row took its column's form, a
// rounding-mode scope guard, and the check-order and step tests that every
// function of the frame shares.
#pragma once

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace perctest {

template <class T>
using PixelFn = vekStatus (*)(const T*, int32_t, T*, int32_t, vekiRoiSize);

// One function under test: its channel count and the size k of its blocks
// (1: one form for every pixel).
template <class T>
struct Fn {
    const char* name;
    PixelFn<T> fn;
    int nch;
    int block;
};

template <class T>
struct Px {
    T v[3];
    bool operator==(const Px& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }  // NaN == NaN
};
template <class T>
std::string str(const Px<T>& p) {
    std::string s = "(";
    for (int i = 0; i < 3; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
            char b[32];
            std::snprintf(b, sizeof b, "%.9g", double(p.v[i]));
            s += b;
        } else {
            s += std::to_string(+p.v[i]);
        }
        s += i < 2 ? ", " : ")";
    }
    return s;
}
template <class T>
void PrintTo(const Px<T>& p, std::ostream* os) {
    *os << str(p);
}

// The bytes of channel 3 of an AC4 pixel of S-byte samples.
template <int S>
bool alphaColumn(ptrdiff_t c) {
    return c % (4 * S) >= 3 * S;
}
template <class T>
std::string untouchedOf(const vektest::GuardedImage& img, int nch) {
    return nch == 4 ? img.untouched(alphaColumn<sizeof(T)>) : img.untouched();
}

// Pixel x of row y of an image of nch-sample pixels.
template <class T>
Px<T> getPx(vektest::GuardedImage& img, int nch, int y, int x) {
    Px<T> p;
    std::memcpy(p.v, img.row(y) + ptrdiff_t(sizeof(T)) * nch * x, sizeof p.v);
    return p;
}
template <class T>
void setPx(vektest::GuardedImage& img, int nch, int y, int x, const Px<T>& p) {
    std::memcpy(img.row(y) + ptrdiff_t(sizeof(T)) * nch * x, p.v, sizeof p.v);
}

// An image of w x h pixels with a gap after each row.
template <class T>
vektest::GuardedImage makeImage(int nch, int w, int h, uint32_t seed) {
    const ptrdiff_t rowBytes = ptrdiff_t(sizeof(T)) * nch * w;
    return vektest::GuardedImage(rowBytes, h, rowBytes + 3 * ptrdiff_t(sizeof(T)) + 8, 64, seed);
}

// Converts the pixels of one row through guarded images and checks that
// nothing outside channels 0..2 of the region was written.
template <class T>
std::vector<Px<T>> convertRow(const Fn<T>& f, const std::vector<Px<T>>& in, uint32_t seed = 7) {
    const int w = int(in.size());
    vektest::GuardedImage src = makeImage<T>(f.nch, w, 1, seed), dst = makeImage<T>(f.nch, w, 1, seed + 1);
    for (int x = 0; x < w; ++x) setPx(src, f.nch, 0, x, in[x]);
    EXPECT_EQ(f.fn(src.as<T>(), src.step(), dst.as<T>(), dst.step(), {w, 1}), vekStatusOk) << f.name;
    EXPECT_EQ(untouchedOf<T>(dst, f.nch), "") << f.name << " w=" << w;
    std::vector<Px<T>> out(w);
    for (int x = 0; x < w; ++x) out[x] = getPx<T>(dst, f.nch, 0, x);
    return out;
}

// The block form of a pixel: a row of one block of copies; the tail form: a
// row of one pixel.
template <class T>
Px<T> blockForm(const Fn<T>& f, const Px<T>& p) {
    return convertRow(f, std::vector<Px<T>>(std::max(f.block, 1), p))[0];
}
template <class T>
Px<T> tailForm(const Fn<T>& f, const Px<T>& p) {
    return convertRow(f, std::vector<Px<T>>(1, p))[0];
}

// Known values: the input and the expected block and tail results.
template <class T>
struct Known {
    Px<T> in, block, tail;
};
template <class T>
void expectKnown(const Fn<T>& f, const std::vector<Known<T>>& cases) {
    for (const Known<T>& c : cases) {
        EXPECT_EQ(blockForm(f, c.in), c.block) << f.name << " block of " << str(c.in);
        EXPECT_EQ(tailForm(f, c.in), c.tail) << f.name << " tail of " << str(c.in);
    }
}

// Random samples of the type: every code for integers; floats in -0.5..1.5.
template <class T>
Px<T> randomPx(uint32_t& state) {
    Px<T> p;
    for (T& v : p.v) {
        state = state * 1664525u + 1013904223u;
        const uint32_t r = state >> 8;
        if constexpr (std::is_floating_point_v<T>)
            v = T(r % 20001) / T(10000) - T(0.5);
        else
            v = T(r);
    }
    return p;
}

// Every pixel of a w x h region (random, with the fixtures mixed in) equals
// its column's form: the first k * floor(w / k) pixels of each row the block
// form, the rest the tail form; nothing outside was written.
template <class T>
void expectPlacement(const Fn<T>& f, const std::vector<Px<T>>& fixtures, const std::vector<int>& widths,
                     int maxHeight = 3) {
    uint32_t state = 12345;
    const int k = std::max(f.block, 1);
    for (int h = 1; h <= maxHeight; ++h)
        for (int w : widths) {
            vektest::GuardedImage src = makeImage<T>(f.nch, w, h, 100 + w), dst = makeImage<T>(f.nch, w, h, 200 + w);
            std::vector<std::vector<Px<T>>> in(h, std::vector<Px<T>>(w));
            size_t fi = size_t(w);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    in[y][x] = (x % 3 == 1 && !fixtures.empty()) ? fixtures[fi++ % fixtures.size()] : randomPx<T>(state);
                    setPx(src, f.nch, y, x, in[y][x]);
                }
            ASSERT_EQ(f.fn(src.as<T>(), src.step(), dst.as<T>(), dst.step(), {w, h}), vekStatusOk) << f.name;
            ASSERT_EQ(untouchedOf<T>(dst, f.nch), "") << f.name << " " << w << "x" << h;
            const int nb = w - w % k;
            for (int y = 0; y < h; ++y) {
                // The block pixels as one row of nb pixels (all in blocks), the
                // tail pixels one at a time.
                std::vector<Px<T>> head(in[y].begin(), in[y].begin() + nb);
                const std::vector<Px<T>> blockOut = nb > 0 ? convertRow(f, head) : std::vector<Px<T>>{};
                for (int x = 0; x < w; ++x) {
                    const Px<T> want = x < nb ? (k == 1 ? tailForm(f, in[y][x]) : blockOut[x]) : tailForm(f, in[y][x]);
                    const Px<T> got = getPx<T>(dst, f.nch, y, x);
                    ASSERT_EQ(got, want) << f.name << " " << w << "x" << h << " at (" << x << "," << y << ") of "
                                         << str(in[y][x]) << (x < nb ? " block" : " tail");
                }
            }
        }
}

// The frame's checks in order (null pSrc, null pDst, width, height; steps
// untested), each leaving the destination untouched.
template <class T>
void expectFrameChecks(const Fn<T>& f) {
    vektest::GuardedImage src = makeImage<T>(f.nch, 4, 2, 1), dst = makeImage<T>(f.nch, 4, 2, 2);
    const T* s = src.as<T>();
    T* d = dst.as<T>();
    const int ss = src.step(), ds = dst.step();
    vektest::runChecks({
        {std::string(f.name) + ": null pSrc", vekStatusNullPointer, [&] { return f.fn(nullptr, ss, d, ds, {4, 2}); }},
        {std::string(f.name) + ": null pSrc, width 0", vekStatusNullPointer, [&] { return f.fn(nullptr, ss, d, ds, {0, 2}); }},
        {std::string(f.name) + ": null pDst", vekStatusNullPointer, [&] { return f.fn(s, ss, nullptr, ds, {4, 2}); }},
        {std::string(f.name) + ": null pDst, height -1", vekStatusNullPointer, [&] { return f.fn(s, ss, nullptr, ds, {4, -1}); }},
        {std::string(f.name) + ": width 0", vekStatusBadSize, [&] { return f.fn(s, ss, d, ds, {0, 2}); }},
        {std::string(f.name) + ": width -5", vekStatusBadSize, [&] { return f.fn(s, ss, d, ds, {-5, 2}); }},
        {std::string(f.name) + ": height 0", vekStatusBadSize, [&] { return f.fn(s, ss, d, ds, {4, 0}); }},
        {std::string(f.name) + ": width 0, negative steps", vekStatusBadSize, [&] { return f.fn(s, -ss, d, -ds, {0, 2}); }},
        {std::string(f.name) + ": steps untested", vekStatusOk, [&] { return f.fn(s, 0, d, 0, {1, 1}); }},
    });
    // Only the last call (one pixel of row 0) wrote.
    vektest::GuardedImage ref = makeImage<T>(f.nch, 4, 2, 2);
    ASSERT_EQ(f.fn(s, 0, ref.as<T>(), 0, {1, 1}), vekStatusOk);
    EXPECT_EQ(std::memcmp(dst.row(0), ref.row(0), size_t(dst.step()) * 2), 0) << f.name;
}

// Steps: byte steps act as element steps by the function's arithmetic shift
// (odd 16-bit steps drop their last byte, -3 bytes acting as -4), negative
// steps walk upward, zero steps repeat a row, and the destination may be the
// source.
template <class T>
void expectSteps(const Fn<T>& f) {
    const int w = 2 * std::max(f.block, 1) + 3, h = 3;
    vektest::GuardedImage src = makeImage<T>(f.nch, w, h, 31), want = makeImage<T>(f.nch, w, h, 32);
    uint32_t state = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPx(src, f.nch, y, x, randomPx<T>(state));
    ASSERT_EQ(f.fn(src.as<T>(), src.step(), want.as<T>(), want.step(), {w, h}), vekStatusOk);
    const int ss = src.step(), ds = want.step();
    auto rowsEqual = [&](vektest::GuardedImage& got, int gy, int wy, const std::string& what) {
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(getPx<T>(got, f.nch, gy, x), getPx<T>(want, f.nch, wy, x)) << f.name << " " << what << " x=" << x;
    };
    const int slack = int(sizeof(T)) - 1;  // bytes below the next multiple of the sample size
    {
        vektest::GuardedImage dst = makeImage<T>(f.nch, w, h, 33);
        ASSERT_EQ(f.fn(src.as<T>(), ss + slack, dst.as<T>(), ds + slack, {w, h}), vekStatusOk);
        for (int y = 0; y < h; ++y) rowsEqual(dst, y, y, "step + " + std::to_string(slack));
        EXPECT_EQ(untouchedOf<T>(dst, f.nch), "") << f.name;
    }
    {
        // Negative steps, one byte short of a multiple: rows bottom to top.
        vektest::GuardedImage dst = makeImage<T>(f.nch, w, h, 34);
        const int back = sizeof(T) > 1 ? 1 : 0;
        ASSERT_EQ(f.fn(reinterpret_cast<const T*>(src.row(h - 1)), -ss + back, reinterpret_cast<T*>(dst.row(h - 1)),
                       -ds + back, {w, h}),
                  vekStatusOk);
        for (int y = 0; y < h; ++y) rowsEqual(dst, h - 1 - y, h - 1 - y, "negative step");
        EXPECT_EQ(untouchedOf<T>(dst, f.nch), "") << f.name;
    }
    {
        // A zero source step converts row 0 every time; a zero destination
        // step leaves the last row's results in row 0.
        vektest::GuardedImage dst = makeImage<T>(f.nch, w, h, 35);
        ASSERT_EQ(f.fn(src.as<T>(), 0, dst.as<T>(), ds, {w, h}), vekStatusOk);
        for (int y = 0; y < h; ++y) rowsEqual(dst, y, 0, "zero source step");
        vektest::GuardedImage one = makeImage<T>(f.nch, w, 1, 36);
        ASSERT_EQ(f.fn(src.as<T>(), ss, one.as<T>(), 0, {w, h}), vekStatusOk);
        rowsEqual(one, 0, h - 1, "zero destination step");
    }
    {
        // In place.
        vektest::GuardedImage img = makeImage<T>(f.nch, w, h, 31);
        std::memcpy(img.data(), src.data(), size_t(ss) * h);
        ASSERT_EQ(f.fn(img.as<T>(), ss, img.as<T>(), ss, {w, h}), vekStatusOk);
        for (int y = 0; y < h; ++y) rowsEqual(img, y, y, "in place");
    }
}

// Rows nearly 2^31 bytes apart on a sparse mapping: `rows` rows, so that
// the offset of the last row in elements no longer fits 32 bits.
template <class T>
void expectFarRows(const Fn<T>& f, int rows) {
    const int w = 5;
    const int32_t step = std::numeric_limits<int32_t>::max() - 63;  // a multiple of every sample size
    const size_t span = size_t(step) * size_t(rows - 1) + 4096 * 2;
    vektest::SparseBuffer mem(span);
    ASSERT_TRUE(mem.ok());
    const size_t rowBytes = sizeof(T) * f.nch * w;
    for (int y = 0; y < rows; ++y) mem.ensure(size_t(y) * size_t(step), 2 * rowBytes);
    uint8_t* base = mem.data();
    vektest::GuardedImage small = makeImage<T>(f.nch, w, rows, 41), want = makeImage<T>(f.nch, w, rows, 42);
    uint32_t state = 5;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) setPx(small, f.nch, y, x, randomPx<T>(state));
    ASSERT_EQ(f.fn(small.as<T>(), small.step(), want.as<T>(), want.step(), {w, rows}), vekStatusOk);
    for (int y = 0; y < rows; ++y) std::memcpy(base + size_t(y) * step, small.row(y), rowBytes);
    T* dst = reinterpret_cast<T*>(base + rowBytes);
    ASSERT_EQ(f.fn(reinterpret_cast<const T*>(base), step, dst, step, {w, rows}), vekStatusOk) << f.name;
    for (int y = 0; y < rows; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            const bool alpha = f.nch == 4 && (i / sizeof(T)) % 4 == 3;
            const uint8_t got = base[size_t(y) * step + rowBytes + i];
            if (alpha)
                ASSERT_EQ(got, 0) << f.name << " alpha written in row " << y;
            else
                ASSERT_EQ(got, want.row(y)[i]) << f.name << " row " << y << " byte " << i;
        }
}

// Source and destination rows that end at an inaccessible page: a read or
// write past the last pixel of the last row crashes.  Rows h x w at widths
// around the block size, with a gap-free step.
template <class T>
void expectRowsEndAtPage(const Fn<T>& f) {
    const int k = std::max(f.block, 1);
    for (int w : {1, k - 1, k, k + 1, 2 * k - 1, 2 * k + 1, 67}) {
        if (w < 1) continue;
        for (int h : {1, 2}) {
            const size_t rowBytes = sizeof(T) * size_t(f.nch) * size_t(w), bytes = rowBytes * size_t(h);
            vektest::GuardPageBuffer src(bytes), dst(bytes);
            uint32_t state = uint32_t(w * 3 + h);
            for (size_t i = 0; i < bytes / sizeof(T); ++i) {
                const T v = randomPx<T>(state).v[0];
                std::memcpy(src.data() + i * sizeof(T), &v, sizeof v);
            }
            std::memset(dst.data(), 0, bytes);
            ASSERT_EQ(f.fn(reinterpret_cast<const T*>(src.data()), int(rowBytes), reinterpret_cast<T*>(dst.data()),
                           int(rowBytes), {w, h}),
                      vekStatusOk)
                << f.name << " w=" << w;
        }
    }
}

// A digest of the results of one function on a fixed image (random samples
// with the nominal float range), so that every build can be held to the
// same bytes.
template <class T>
uint64_t digestOf(const Fn<T>& f) {
    const int w = 75, h = 3;
    vektest::GuardedImage src = makeImage<T>(f.nch, w, h, 5), dst = makeImage<T>(f.nch, w, h, 6);
    uint32_t state = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPx(src, f.nch, y, x, randomPx<T>(state));
    EXPECT_EQ(f.fn(src.as<T>(), src.step(), dst.as<T>(), dst.step(), {w, h}), vekStatusOk);
    uint64_t d = 1469598103934665603ull;
    for (int y = 0; y < h; ++y)
        for (ptrdiff_t i = 0; i < dst.rowBytes(); ++i) d = (d ^ dst.row(y)[i]) * 1099511628211ull;
    return d;
}

// The colours (first + i) * stride, i = 0 .. n-1, as packed pixels of nch
// bytes (the fourth byte 0), padded with the last colour to a multiple of 8
// pixels; returns the padded count.  Rows of 8 (or 4) such pixels take the
// block forms of every pixel, rows of 1 the tail forms.
inline int packColours(std::vector<uint8_t>& buf, int first, int n, int stride, int nch) {
    const int padded = (n + 7) / 8 * 8;
    buf.assign(size_t(padded) * size_t(nch), 0);
    for (int i = 0; i < padded; ++i) {
        const uint32_t c = uint32_t(first + std::min(i, n - 1)) * uint32_t(stride);
        for (int k = 0; k < 3; ++k) buf[size_t(i) * size_t(nch) + size_t(k)] = uint8_t(c >> (8 * k));
    }
    return padded;
}

// Holds a rounding mode for its scope.
class RoundingScope {
public:
    explicit RoundingScope(int mode) : saved_(std::fegetround()) { EXPECT_EQ(std::fesetround(mode), 0); }
    ~RoundingScope() { std::fesetround(saved_); }
    RoundingScope(const RoundingScope&) = delete;
    RoundingScope& operator=(const RoundingScope&) = delete;

private:
    int saved_;
};

inline uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
inline float fromBits(uint32_t b) { return std::bit_cast<float>(b); }

}  // namespace perctest
