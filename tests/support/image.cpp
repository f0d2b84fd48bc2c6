/*
 * Builds test memory in which a stray write shows up, as a changed byte or as a crash.
 * GuardedImage holds two copies of one random buffer, the live bytes and a snapshot, and its
 * untouched functions turn their column choice into a mask with which compare() looks for
 * differences. randomize() takes a new snapshot, so it must run before the call under test. The
 * page-based buffers map memory straight from the system; a failed mapping throws in
 * GuardPageBuffer but leaves a null base in SparseBuffer.
 */
#include "image.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vektest {

void fillRandom(void* p, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(rng() >> 24);
}

GuardedImage::GuardedImage(ptrdiff_t rowBytes, int height, ptrdiff_t step, ptrdiff_t guard, uint32_t seed)
    : rowBytes_(rowBytes), step_(step < 0 ? rowBytes + 13 : step), guard_(guard), height_(height) {
    if (step_ < rowBytes_) throw std::invalid_argument("step below row size");
    // The last row has no gap after it: 2 rows of 12 bytes with step 25 and guard 64 take 128 + 25
    // + 12 = 165 bytes.
    size_t n = static_cast<size_t>(2 * guard_ + step_ * std::max(height_ - 1, 0) + rowBytes_);
    buf_.resize(n);
    fillRandom(buf_.data(), n, seed * 2654435761u + 7);
    orig_ = buf_;
}

void GuardedImage::randomize(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < height_; ++y)
        for (ptrdiff_t x = 0; x < rowBytes_; ++x) row(y)[x] = static_cast<uint8_t>(rng() >> 24);
    // The snapshot covers the whole buffer, so a change outside the region made before this call
    // is no longer reported.
    orig_ = buf_;
}

std::string GuardedImage::compare(const std::vector<bool>& keepCol) const {
    std::ostringstream out;
    int reported = 0;
    for (size_t i = 0; i < buf_.size() && reported < 5; ++i) {
        if (buf_[i] == orig_[i]) continue;
        // Offsets count from the first byte of row 0, so the leading guard has negative ones.
        ptrdiff_t off = static_cast<ptrdiff_t>(i) - guard_;
        bool inRegion = false;
        ptrdiff_t col = -1;
        if (off >= 0) {
            // With step 25 and 12-byte rows, offset 40 is row 1, column 15, which lies in the gap.
            ptrdiff_t y = off / step_;
            col = off % step_;
            inRegion = y < height_ && col < rowBytes_;
        }
        if (inRegion && !keepCol[static_cast<size_t>(col)]) continue;
        out << (inRegion ? "kept byte" : "byte outside region") << " at offset " << off << " changed from "
            << int(orig_[i]) << " to " << int(buf_[i]) << "; ";
        ++reported;
    }
    return out.str();
}

std::string GuardedImage::untouched(bool (*keep)(ptrdiff_t col)) const {
    std::vector<bool> k(static_cast<size_t>(rowBytes_));
    for (ptrdiff_t c = 0; c < rowBytes_; ++c) k[static_cast<size_t>(c)] = keep && keep(c);
    return compare(k);
}

std::string GuardedImage::untouchedEvery(ptrdiff_t first, ptrdiff_t every) const {
    std::vector<bool> k(static_cast<size_t>(rowBytes_));
    // The step `every` must be positive, or the loop does not advance.
    for (ptrdiff_t c = first; c < rowBytes_; c += every) k[static_cast<size_t>(c)] = true;
    return compare(k);
}

GuardPageBuffer::GuardPageBuffer(size_t n) : n_(n) {
#ifdef _WIN32
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    size_t page = si.dwPageSize;
#else
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    // Rounds up to whole pages: with 4096-byte pages, n = 5000 gives a body of 8192, and data_
    // starts 3192 bytes into it.
    size_t body = (n + page - 1) / page * page;
    mapped_ = body + page;
#ifdef _WIN32
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base_) throw std::runtime_error("VirtualAlloc");
    DWORD old;
    VirtualProtect(base_ + body, page, PAGE_NOACCESS, &old);
#else
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<uint8_t*>(m);
    mprotect(base_ + body, page, PROT_NONE);
#endif
    data_ = base_ + body - n;
}

GuardPageBuffer::~GuardPageBuffer() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, mapped_);
#endif
}

SparseBuffer::SparseBuffer(size_t n) : n_(n) {
#ifdef _WIN32
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, n, MEM_RESERVE, PAGE_NOACCESS));
#else
    void* m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
#endif
}

SparseBuffer::~SparseBuffer() {
    if (!base_) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, n_);
#endif
}

void SparseBuffer::ensure(size_t offset, size_t len) {
#ifdef _WIN32
    // Windows has only reserved the range, so pages must be committed before use; the mmap branch
    // maps them writable from the start.
    if (!VirtualAlloc(base_ + offset, len, MEM_COMMIT, PAGE_READWRITE)) throw std::runtime_error("commit");
#else
    (void)offset;
    (void)len;
#endif
}

std::vector<int> sweepWidths(std::initializer_list<int> blocks, int upTo) {
    std::set<int> w;
    for (int i = 1; i <= upTo; ++i) w.insert(i);
    for (int k : blocks)
        for (int m = 1; m <= 3; ++m)
            for (int d = -1; d <= 1; ++d)
                if (m * k + d >= 1) w.insert(m * k + d);
    return {w.begin(), w.end()};
}

bool fullSweeps() {
    const char* v = std::getenv("VEK_FULL_SWEEPS");
    return v != nullptr && v[0] == '1';
}

}  // namespace vektest
