// Float-vector fill, subtract, add and copy.  Every path of the fill stores
// the same bits into every value; only the choice between ordinary and
// non-temporal stores depends on the size, the alignment and the largest
// cache.  Subtraction and addition round each value once in the caller's
// mode; a zero constant copies instead, so -0.0 and signalling NaNs survive.
#include "tone/float_vec.h"

#include <cstring>

#include "copy.h"
#include "tone/float_to_int.h"
#include "vec_tone.h"
#include "vek_internal.h"

namespace vek {

namespace {
inline constexpr int64_t kCopyChunkBytes = 2147483616;  // 536870904 floats
}  // namespace

float* vekFillCached_32f(float val, float* pDst, int len) {
    const SamplePtr<float> d = samples(pDst);
    for (ptrdiff_t i = 0; i < len; ++i) d.store(i, val);
    return pDst;
}

bool fillLargeStreams(const float* pDst, int len, CacheSizeQuery query) {
    const int64_t bytes = int64_t(len) * 4;
    if (bytes <= kFillLargeAbove || (reinterpret_cast<uintptr_t>(pDst) & 3) != 0) return false;
    int size = 0;
    if (query(&size) != vekStatusOk || size <= 0) return false;
    return bytes > size;
}

float* vekFillLarge_32f(float val, float* pDst, int len, CacheSizeQuery query) {
    if (!fillLargeStreams(pDst, len, query)) return vekFillCached_32f(val, pDst, len);
    float group[16];
    for (float& g : group) g = val;
    // Ordinary stores up to the first 64-byte boundary, 64-byte groups by
    // non-temporal stores, ordinary stores for the last values.
    const uintptr_t mis = reinterpret_cast<uintptr_t>(pDst) & 63;
    ptrdiff_t i = mis == 0 ? 0 : ptrdiff_t((64 - mis) / 4);
    const SamplePtr<float> d = samples(pDst);
    for (ptrdiff_t k = 0; k < i; ++k) d.store(k, val);
    for (; len - i >= 16; i += 16)
        for (int q = 0; q < 16; q += 4) tone::stream16(d + i + q, group + q);
    for (; i < len; ++i) d.store(i, val);
    tone::storeFence();
    return pDst;
}

vekStatus vekVecFillWith_32f(float val, float* pDst, int len, CacheSizeQuery query) {
    if (pDst == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (int64_t(len) * 4 > kFillLargeAbove)
        vekFillLarge_32f(val, pDst, len, query);
    else
        vekFillCached_32f(val, pDst, len);
    return vekStatusOk;
}
vekStatus vekVecFill_32f(float val, float* pDst, int len) { return vekVecFillWith_32f(val, pDst, len, vekGetMaxCacheSizeB); }

vekStatus vekVecCopy_32f(const float* pSrc, float* pDst, int len) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (pSrc == pDst) return vekStatusOk;
    const char* s = reinterpret_cast<const char*>(pSrc);
    char* d = reinterpret_cast<char*>(pDst);
    int64_t bytes = int64_t(len) * 4;
    for (; bytes > kCopyChunkBytes; bytes -= kCopyChunkBytes, s += kCopyChunkBytes, d += kCopyChunkBytes)
        vekVecCopy_8u(s, d, int(kCopyChunkBytes));
    vekVecCopy_8u(s, d, int(bytes));
    return vekStatusOk;
}

vekStatus vekVecSubConst_32f(const float* pSrc, float val, float* pDst, int len) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (val == 0.0f) return vekVecCopy_32f(pSrc, pDst, len);
    const SamplePtr<const float> s = samples(pSrc);
    const SamplePtr<float> d = samples(pDst);
    for (ptrdiff_t i = 0; i < len; ++i) d.store(i, s[i] - val);
    return vekStatusOk;
}

vekStatus vekVecAddConst_32f(const float* pSrc, float val, float* pDst, int len) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (val == 0.0f) return vekVecCopy_32f(pSrc, pDst, len);
    const SamplePtr<const float> s = samples(pSrc);
    const SamplePtr<float> d = samples(pDst);
    for (ptrdiff_t i = 0; i < len; ++i) d.store(i, s[i] + val);
    return vekStatusOk;
}

}  // namespace vek
