#include "cache_size.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vek {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Walks the deterministic cache parameter leaf (4 on Intel, 0x8000001D on
// AMD) and returns the largest data or unified cache, 0 when none is listed.
int64_t largestCache(unsigned leaf) {
    int64_t best = 0;
    for (unsigned sub = 0; sub < 32; ++sub) {
        unsigned a, b, c, d;
        __cpuid_count(leaf, sub, a, b, c, d);
        unsigned type = a & 0x1f;
        if (type == 0) break;  // no more caches
        if (type == 2) continue;  // instruction cache
        int64_t ways = ((b >> 22) & 0x3ff) + 1;
        int64_t parts = ((b >> 12) & 0x3ff) + 1;
        int64_t line = (b & 0xfff) + 1;
        int64_t sets = int64_t(c) + 1;
        int64_t size = ways * parts * line * sets;
        if (size > best) best = size;
    }
    return best;
}
#endif

}  // namespace

vekStatus vekGetMaxCacheSizeB(int* sizeBytes) {
    if (sizeBytes == nullptr) return vekStatusNullPointer;
#if defined(__x86_64__) || defined(__i386__)
    unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    int64_t size = 0;
    if (maxLeaf >= 4) size = largestCache(4);
    if (size == 0 && maxExt >= 0x8000001Du) size = largestCache(0x8000001Du);
    if (size <= 0 || size > INT32_MAX) return vekStatusBadArgument;
    *sizeBytes = static_cast<int>(size);
    return vekStatusOk;
#else
    return vekStatusBadArgument;
#endif
}

}  // namespace vek
