// The saturation table for 8-bit results: 1000 entries for the indices
// -370..629, each the index clamped to 0..255, published as a pointer to the
// zero entry.  The array is built at compile time and lives in read-only data.
#include <array>

#include "vek_internal.h"

namespace vek {

namespace {

constexpr std::array<uint8_t, kClipTableMax - kClipTableMin + 1> makeClipTable() {
    std::array<uint8_t, kClipTableMax - kClipTableMin + 1> t{};
    for (int v = kClipTableMin; v <= kClipTableMax; ++v)
        t[v - kClipTableMin] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    return t;
}

alignas(64) constexpr std::array<uint8_t, kClipTableMax - kClipTableMin + 1> kClipArray = makeClipTable();

}  // namespace

extern const uint8_t* const vekClipTable8u = kClipArray.data() - kClipTableMin;

}  // namespace vek
