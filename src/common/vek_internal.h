// Internal declarations shared by every family: status values that never
// reach a caller, the row-address arithmetic and small argument-check helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vekdx.h"

namespace vek {

// Status values used only inside the library.
inline constexpr vekStatus vekStatusContextMismatch = static_cast<vekStatus>(-13);
inline constexpr vekStatus vekStatusDomainOrPole = static_cast<vekStatus>(19);

// Rows of 16- and 32-bit samples may sit at any byte address (steps are
// bytes), so an address in such a row is kept as a byte address until a
// sample is read or written: SamplePtr<T> is that address with the element
// arithmetic of a T*, and no T* is ever formed from it.  Samples are read
// and written through memcpy (loadSample, storeSample, operator[], store).
// It converts to a void pointer for the vector layer's loads and stores.
template <class T>
class SamplePtr {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = std::remove_const_t<T>;
    using byte_type = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    using void_type = std::conditional_t<std::is_const_v<T>, const void, void>;
    static constexpr ptrdiff_t kSize = ptrdiff_t(sizeof(value_type));

    constexpr SamplePtr() = default;
    constexpr SamplePtr(std::nullptr_t) {}
    // From a caller's address of any alignment: only its bytes are used.
    explicit SamplePtr(void_type* p) : p_(static_cast<byte_type*>(p)) {}
    // A writable address is also a readable one.
    template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
    constexpr SamplePtr(SamplePtr<U> o) : p_(o.bytes()) {}

    constexpr byte_type* bytes() const { return p_; }
    operator void_type*() const { return p_; }
    explicit constexpr operator bool() const { return p_ != nullptr; }

    // Element arithmetic, in 64 bits.
    constexpr SamplePtr operator+(ptrdiff_t n) const { return fromBytes(p_ + n * kSize); }
    constexpr SamplePtr operator-(ptrdiff_t n) const { return fromBytes(p_ - n * kSize); }
    constexpr ptrdiff_t operator-(SamplePtr o) const { return (p_ - o.p_) / kSize; }
    constexpr SamplePtr& operator+=(ptrdiff_t n) { p_ += n * kSize; return *this; }
    constexpr SamplePtr& operator-=(ptrdiff_t n) { p_ -= n * kSize; return *this; }
    constexpr SamplePtr& operator++() { p_ += kSize; return *this; }
    constexpr SamplePtr& operator--() { p_ -= kSize; return *this; }
    friend constexpr SamplePtr operator+(ptrdiff_t n, SamplePtr p) { return p + n; }
    friend constexpr bool operator==(SamplePtr a, SamplePtr b) { return a.p_ == b.p_; }
    friend constexpr bool operator<(SamplePtr a, SamplePtr b) { return a.p_ < b.p_; }

    // The address `bytes` bytes further on (a row step).
    constexpr SamplePtr byteOffset(ptrdiff_t bytes) const { return fromBytes(p_ + bytes); }

    // Sample i (reads only: writes go through store, so that a proxy never
    // outlives the sample it names).
    value_type operator[](ptrdiff_t i) const { return load(i); }
    value_type load(ptrdiff_t i = 0) const {
        value_type v;
        std::memcpy(&v, p_ + i * kSize, sizeof v);
        return v;
    }
    template <class U = T, class = std::enable_if_t<!std::is_const_v<U>>>
    void store(ptrdiff_t i, value_type v) const {
        std::memcpy(p_ + i * kSize, &v, sizeof v);
    }

    static constexpr SamplePtr fromBytes(byte_type* p) {
        SamplePtr r;
        r.p_ = p;
        return r;
    }

private:
    byte_type* p_ = nullptr;
};

// The byte address of row y of an image whose rows are `step` bytes apart.
// The offset is formed in 64 bits from the signed step: a negative step
// walks upwards, a zero step repeats the first row.
inline const unsigned char* rowBytes(const void* base, ptrdiff_t step, ptrdiff_t y) {
    return static_cast<const unsigned char*>(base) + step * y;
}
inline unsigned char* rowBytes(void* base, ptrdiff_t step, ptrdiff_t y) {
    return static_cast<unsigned char*>(base) + step * y;
}

// Row y of an image of bytes, or of wider samples as a SamplePtr.
template <class T>
inline T* rowPtr(T* base, ptrdiff_t step, ptrdiff_t y) {
    static_assert(sizeof(T) == 1, "rows of wider samples are SamplePtr rows: a T* would assume alignment");
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + step * y);
}
template <class T>
inline SamplePtr<T> rowPtr(SamplePtr<T> base, ptrdiff_t step, ptrdiff_t y) {
    return base.byteOffset(step * y);
}

// The caller's address of an image of samples T, kept as a byte address.
template <class T>
inline SamplePtr<T> samples(T* p) {
    using V = std::conditional_t<std::is_const_v<T>, const void, void>;
    return SamplePtr<T>(static_cast<V*>(p));
}

// Row y of each of N planes that share one step.
template <size_t N, class T>
inline std::array<T*, N> planeRows(T* const* planes, ptrdiff_t step, ptrdiff_t y) {
    std::array<T*, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = rowPtr(planes[i], step, y);
    return rows;
}
template <size_t N, class T>
inline std::array<SamplePtr<T>, N> samplePlaneRows(T* const* planes, ptrdiff_t step, ptrdiff_t y) {
    std::array<SamplePtr<T>, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = rowPtr(samples(planes[i]), step, y);
    return rows;
}

// Calls body(y) for each row 0 .. height-1.
template <class F>
inline void forEachRow(int height, F&& body) {
    for (ptrdiff_t y = 0; y < height; ++y) body(y);
}

// A sample at any byte address.
template <class T>
inline std::remove_const_t<T> loadSample(SamplePtr<T> p) {
    return p.load();
}
template <class T>
inline void storeSample(SamplePtr<T> p, std::remove_const_t<T> v) {
    p.store(0, v);
}
// Bytes and samples at a typed address that is known to be aligned (the
// library's own stack buffers and tables).
template <class T>
inline T loadSample(const T* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void storeSample(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

inline bool badRoi(vekiRoiSize r) { return r.width < 1 || r.height < 1; }

// True when a plane-pointer array or one of its first n elements is null.
template <class P>
inline bool anyNull(const P* planes, int n) {
    if (planes == nullptr) return true;
    for (int i = 0; i < n; ++i)
        if (planes[i] == nullptr) return true;
    return false;
}

// The saturation table: vekClipTable8u[v] is v clamped to 0..255 for
// v in -370..629.
extern const uint8_t* const vekClipTable8u;
inline constexpr int kClipTableMin = -370;
inline constexpr int kClipTableMax = 629;

// Attach/detach notification routine of the platform's runtime start-up.
int vekAttachDetach(void* module, unsigned long reason, void* reserved);

}  // namespace vek
