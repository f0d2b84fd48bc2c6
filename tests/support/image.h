// Test images with guard bytes around and between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vektest {

// Deterministic random bytes.
void fillRandom(void* p, size_t n, uint32_t seed);

// An image of `height` rows of `rowBytes` bytes, `step` bytes apart (step >=
// rowBytes), with `guard` bytes before the first and after the last row.  All
// bytes start as a pseudo-random pattern; untouched() reports every byte
// outside the region (and, optionally, inside it at given byte columns) that
// no longer holds its pattern.
class GuardedImage {
public:
    GuardedImage(ptrdiff_t rowBytes, int height, ptrdiff_t step = -1, ptrdiff_t guard = 64,
                 uint32_t seed = 1);

    uint8_t* data() { return buf_.data() + guard_; }
    const uint8_t* data() const { return buf_.data() + guard_; }
    template <class T> T* as() { return reinterpret_cast<T*>(data()); }
    uint8_t* row(int y) { return data() + y * step_; }
    template <class T> T* rowAs(int y) { return reinterpret_cast<T*>(row(y)); }
    int step() const { return static_cast<int>(step_); }
    ptrdiff_t rowBytes() const { return rowBytes_; }
    int height() const { return height_; }

    // Fills the region with random bytes (and updates the pattern).
    void randomize(uint32_t seed);

    // Empty when every byte outside the region is unchanged, and every region
    // byte whose column c (0..rowBytes-1) satisfies keep(c) is unchanged too;
    // otherwise a description of the first few changed bytes.
    std::string untouched(bool (*keep)(ptrdiff_t col) = nullptr) const;
    // Same, with "keep" given as every k-th byte starting at byte `first`
    // (e.g. the fourth channel of a 4-byte pixel: first 3, every 4).
    std::string untouchedEvery(ptrdiff_t first, ptrdiff_t every) const;

private:
    std::string compare(const std::vector<bool>& keepCol) const;
    ptrdiff_t rowBytes_, step_, guard_;
    int height_;
    std::vector<uint8_t> buf_, orig_;
};

// A buffer of n bytes that ends at a page boundary followed by an
// inaccessible page, so that a read or write past its end crashes.
class GuardPageBuffer {
public:
    explicit GuardPageBuffer(size_t n);
    ~GuardPageBuffer();
    GuardPageBuffer(const GuardPageBuffer&) = delete;
    GuardPageBuffer& operator=(const GuardPageBuffer&) = delete;
    uint8_t* data() { return data_; }
    size_t size() const { return n_; }

private:
    uint8_t* base_ = nullptr;
    size_t mapped_ = 0;
    uint8_t* data_ = nullptr;
    size_t n_ = 0;
};

// A large address range whose pages cost nothing until they are used, for
// tests of rows far apart.  ensure() makes a part of it usable.
class SparseBuffer {
public:
    explicit SparseBuffer(size_t n);
    ~SparseBuffer();
    SparseBuffer(const SparseBuffer&) = delete;
    SparseBuffer& operator=(const SparseBuffer&) = delete;
    uint8_t* data() { return base_; }
    bool ok() const { return base_ != nullptr; }
    void ensure(size_t offset, size_t len);

private:
    uint8_t* base_ = nullptr;
    size_t n_ = 0;
};

// The widths 1..upTo, plus, for every block size k, the widths k-1, k, k+1,
// 2k-1, 2k, 2k+1, 3k-1, 3k, 3k+1 (sorted, unique, at least 1).
std::vector<int> sweepWidths(std::initializer_list<int> blocks, int upTo = 0);

// True when the long exhaustive sweeps should run (VEK_FULL_SWEEPS=1 in the
// environment).  The test script sets it for the scalar build and one vector
// build (the default one); the other builds run the short form of such a sweep.
bool fullSweeps();

}  // namespace vektest
