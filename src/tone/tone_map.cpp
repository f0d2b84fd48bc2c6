// Tone mapping of one-channel float images to 8 bits by one linear scale:
// 255 over the image maximum (linear) or over twice the image mean (mean).
// A negative measure returns +1 and writes nothing; a measure not above the
// smallest normal float fills the destination with 0; otherwise every
// sample becomes q(s*x): the single-precision product limited to 0..255 in
// float (a NaN gives 0), then truncated.
//
// The sum behind the mean adds the samples in fixed lane orders: rows of 16
// samples or fewer in double lanes; wider rows in double (hint 2) or single
// precision, with a head of each row that depends on the row's address
// modulo 64.  The scalar code follows those orders lane by lane.  The vector
// build converts the samples in float lanes by the same per-sample form.
#include "tone/tone_map.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "implementations.h"
#include "tone/float_to_int.h"
#include "vec.h"
#include "vec_tone.h"

namespace vek {
namespace {

using tone::loadAt;

constexpr float kFltMin = 1.17549435e-38f;          // bits 0x00800000
constexpr double kFltMinWide = 1.1754943508222875e-38;
constexpr int kNarrowSum = 16;                      // rows this narrow always sum in double
constexpr int kMaxLanes = 16;                       // lanes of the maximum

// The maximum's rule: m = (m > x) ? m : x.
inline float maxStep(float m, float x) { return m > x ? m : x; }

// ---- The sum ------------------------------------------------------------------------

// Samples before the row's first 64-byte boundary that go one by one to lane
// 0: floor((address mod 64) / 8), at most n.
inline ptrdiff_t sumHead(const void* row, ptrdiff_t n) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(row) & 63;
    return a == 0 ? 0 : std::min<ptrdiff_t>(ptrdiff_t(a / 8), n);
}

// Rows of at most 16 samples: eight double lanes x[j] + x[j+8].
double narrowRowSum(SamplePtr<const float> row, ptrdiff_t n) {
    double lane[8] = {};
    for (int j = 0; j < 8; ++j) {
        if (j < n) lane[j] = double(loadAt<float>(row, j));
        if (j + 8 < n) lane[j] = lane[j] + double(loadAt<float>(row, j + 8));
    }
    double a[4];
    for (int j = 0; j < 4; ++j) a[j] = lane[j + 4] + lane[j];
    return (a[1] + a[2]) + (a[0] + a[3]);
}

// Double accumulation (hint 2): D8 and D4 over the whole image.
struct DoubleSum {
    double d8[8] = {}, d4[4] = {};
    void row(SamplePtr<const float> x, ptrdiff_t n) {
        const bool aligned = (reinterpret_cast<uintptr_t>(x.bytes()) & 63) == 0;
        const ptrdiff_t p = sumHead(x, n);
        ptrdiff_t i = 0;
        for (; i < p; ++i) d4[0] += double(loadAt<float>(x, i));
        const auto at = [&](ptrdiff_t k) { return double(loadAt<float>(x, k)); };
        for (ptrdiff_t end = p + (n - p) / 16 * 16; i < end; i += 16)
            for (int j = 0; j < 8; ++j) d8[j] += at(i + j) + at(i + 8 + j);
        ptrdiff_t r = (n - p) % 16;
        bool tookEight = false;
        if (r >= 8) {
            for (int j = 0; j < 4; ++j) d4[j] += at(i + j) + at(i + 4 + j);
            i += 8, r -= 8, tookEight = true;
        }
        if (r >= 4 && (aligned || tookEight)) {
            for (int j = 0; j < 4; ++j) d4[j] += at(i + j);
            i += 4, r -= 4;
        }
        for (; r > 0; --r, ++i) d4[0] += at(i);
    }
    double total() const {
        double u[4];
        for (int j = 0; j < 4; ++j) u[j] = d8[j + 4] + (d8[j] + d4[j]);
        return (u[1] + u[3]) + (u[0] + u[2]);
    }
};

// Single accumulation (other hints): A16, A8 and A4 over the whole image.
struct FloatSum {
    float a16[16] = {}, a8[8] = {}, a4[4] = {};
    void row(SamplePtr<const float> x, ptrdiff_t n) {
        const bool aligned = (reinterpret_cast<uintptr_t>(x.bytes()) & 63) == 0;
        const ptrdiff_t p = sumHead(x, n);
        const auto at = [&](ptrdiff_t k) { return loadAt<float>(x, k); };
        ptrdiff_t i = 0;
        for (; i < p; ++i) a4[0] += at(i);
        ptrdiff_t block = (n - p) / 16 * 16;
#if VEK_VEC
        // The 32-sample steps in float lanes: lane j of A16 gains
        // x[i+j] + x[i+16+j], as below.
        if (block >= 32) {
            constexpr int F = v::F32::lanes, parts = 16 / F;
            v::F32 acc[parts];
            for (int q = 0; q < parts; ++q) acc[q] = v::load<v::F32>(a16 + q * F);
            for (; block >= 32; block -= 32, i += 32)
                for (int q = 0; q < parts; ++q)
                    acc[q] = acc[q] + (v::load<v::F32>(x + i + q * F) + v::load<v::F32>(x + i + 16 + q * F));
            for (int q = 0; q < parts; ++q) v::store(a16 + q * F, acc[q]);
        }
#endif
        for (; block >= 32; block -= 32, i += 32)
            for (int j = 0; j < 16; ++j) a16[j] += at(i + j) + at(i + 16 + j);
        if (block >= 16) {
            for (int j = 0; j < 8; ++j) a8[j] += at(i + j) + at(i + 8 + j);
            i += 16;
        }
        ptrdiff_t r = (n - p) % 16;
        bool tookEight = false;
        if (r >= 8) {
            for (int j = 0; j < 8; ++j) a8[j] += at(i + j);
            i += 8, r -= 8, tookEight = true;
        }
        if (r >= 4 && (aligned || tookEight)) {
            for (int j = 0; j < 4; ++j) a4[j] += at(i + j);
            i += 4, r -= 4;
        }
        for (; r > 0; --r, ++i) a4[0] += at(i);
    }
    double total() const {
        float s[8], t[4];
        for (int j = 0; j < 8; ++j) s[j] = a16[j + 8] + (a16[j] + a8[j]);
        for (int j = 0; j < 4; ++j) t[j] = s[j] + (s[j + 4] + a4[j]);
        return double((t[1] + t[3]) + (t[0] + t[2]));
    }
};

// ---- The fill -------------------------------------------------------------------------

// One row of k bytes: ordinary stores up to the first 64-byte boundary, whole
// 64-byte blocks (non-temporal when streaming), ordinary stores for the rest.
void vekImageSetRow_8u(uint8_t value, uint8_t* row, ptrdiff_t k, bool stream) {
    const uintptr_t mis = reinterpret_cast<uintptr_t>(row) & 63;
    const ptrdiff_t head = mis == 0 ? 0 : std::min<ptrdiff_t>(ptrdiff_t(64 - mis), k);
    std::memset(row, value, size_t(head));
    ptrdiff_t i = head;
    uint8_t block[64];
    std::memset(block, value, sizeof block);
    for (; k - i >= 64; i += 64) {
        if (stream)
            for (int q = 0; q < 64; q += 16) tone::stream16(row + i + q, block + q);
        else
            std::memcpy(row + i, block, 64);
    }
    std::memset(row + i, value, size_t(k - i));
}

// ---- The conversion -------------------------------------------------------------------

inline uint8_t toneSample(float s, float x) { return uint8_t(tone::clampTrunc(s * x, 0.0f, 255.0f)); }

// Destinations of at least kToneStreamBytes take non-temporal stores for
// their whole 32-byte blocks: the source has just been read by the measure,
// and the stores then neither read the destination lines first nor push the
// source out of the cache.
constexpr int64_t kToneStreamBytes = int64_t(1) << 20;

void vekToneMapRow(SamplePtr<const float> src, uint8_t* dst, ptrdiff_t width, float s, bool stream) {
    ptrdiff_t x = 0;
#if VEK_VEC
    // The same per-sample form in float lanes: the product, NaN and negatives
    // to 0 (max with 0 takes 0 unless the product is above it), at most 255,
    // truncated, narrowed.
    const v::F32 scale = v::set1<v::F32>(s), zero = v::zero<v::F32>(), top = v::set1<v::F32>(255.0f);
    constexpr ptrdiff_t F = v::F32::lanes;
    const auto convert = [&](ptrdiff_t x0, ptrdiff_t n) {
        const v::F32 p = v::loadN<v::F32>(src + x0, std::clamp<ptrdiff_t>(n, 0, F)) * scale;
        return v::truncToInt(v::min(v::max(p, zero), top));
    };
    const auto part = [&](ptrdiff_t x0, ptrdiff_t n) {
        const v::I16 a = v::narrowSat<v::I16>(convert(x0, n), convert(x0 + F, n - F));
        const v::I16 b = v::narrowSat<v::I16>(convert(x0 + 2 * F, n - 2 * F), convert(x0 + 3 * F, n - 3 * F));
        v::storeN(dst + x0, v::narrowSat<v::U8>(a, b), n);
    };
    // Whole blocks of 32 take plain loads and stores; the last partial block
    // the counted ones.
    const auto whole = [&](ptrdiff_t x0) {
        const v::F32 p = v::load<v::F32>(src + x0) * scale;
        return v::truncToInt(v::min(v::max(p, zero), top));
    };
    const auto block = [&](ptrdiff_t x0) {
        const v::I16 a = v::narrowSat<v::I16>(whole(x0), whole(x0 + F));
        const v::I16 b = v::narrowSat<v::I16>(whole(x0 + 2 * F), whole(x0 + 3 * F));
        return v::narrowSat<v::U8>(a, b);
    };
    constexpr ptrdiff_t B = v::U8::lanes;
    if (stream) {
        // Streamed, the blocks start at the destination's first B-byte
        // boundary; the samples before it take the counted form.
        const ptrdiff_t head = std::min<ptrdiff_t>(ptrdiff_t((B - reinterpret_cast<uintptr_t>(dst) % B) % B), width);
        if (head > 0) part(0, head);
        x = head;
        for (; x + B <= width; x += B) v::stream(dst + x, block(x));
    } else {
        for (; x + B <= width; x += B) v::store(dst + x, block(x));
    }
    v::forEachVector<v::U8>(x, width, part);
    x = width;
#endif
    (void)stream;
    for (; x < width; ++x) dst[x] = toneSample(s, loadAt<float>(src, x));
}

void toneMapRows(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi, float s) {
    const bool stream = VEK_VEC && int64_t(roi.width) * roi.height >= kToneStreamBytes;
    // Bottom row first: the rows the measure read last are the ones most
    // likely still in the cache.
    for (ptrdiff_t y = ptrdiff_t(roi.height) - 1; y >= 0; --y)
        vekToneMapRow(rowPtr(samples(pSrc), srcStep, y), rowPtr(pDst, dstStep, y), roi.width, s, stream);
#if VEK_VEC
    if (stream) v::fence();
#endif
}

inline vekStatus toneChecks(const float* pSrc, const uint8_t* pDst, vekiRoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    return vekStatusOk;
}

}  // namespace

// ---- Statistics and fill --------------------------------------------------------------

vekStatus vekiImageMax_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, float* pMax) {
    if (pSrc == nullptr || pMax == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    // Sixteen lanes, all starting at the first sample; the sample of column x
    // goes to lane x mod 16; the lanes meet in order 0 .. 15 at the end.
    const float first = loadAt<float>(pSrc, 0);
    float lane[kMaxLanes];
    for (float& l : lane) l = first;
#if VEK_VEC
    constexpr int F = v::F32::lanes, parts = kMaxLanes / F;
    v::F32 acc[parts];
    for (auto& a : acc) a = v::set1<v::F32>(first);
    const ptrdiff_t width = roiSize.width, whole = width / kMaxLanes * kMaxLanes;
    for (ptrdiff_t y = 0; y < roiSize.height; ++y) {
        const SamplePtr<const float> row = rowPtr(samples(pSrc), srcStep, y);
        // The lanes stay in registers over the row's whole groups of 16.
        v::F32 a[parts];
        for (int p = 0; p < parts; ++p) a[p] = acc[p];
        for (ptrdiff_t x0 = 0; x0 < whole; x0 += kMaxLanes)
            for (int p = 0; p < parts; ++p) a[p] = v::max(a[p], v::load<v::F32>(row + x0 + p * F));  // a > x ? a : x
        for (int p = 0; p < parts; ++p) {
            const ptrdiff_t start = whole + p * F, n = std::clamp<ptrdiff_t>(width - start, 0, F);
            if (n > 0) {
                const v::F32 x = v::loadN<v::F32>(row + start, n);
                a[p] = v::select(v::firstN<v::F32>(n), v::max(a[p], x), a[p]);
            }
            acc[p] = a[p];
        }
    }
    for (int p = 0; p < parts; ++p) v::store(lane + p * F, acc[p]);
#else
    forEachRow(roiSize.height, [&](ptrdiff_t y) {
        const SamplePtr<const float> row = rowPtr(samples(pSrc), srcStep, y);
        for (ptrdiff_t x = 0; x < roiSize.width; ++x) {
            float& l = lane[x % kMaxLanes];
            l = maxStep(l, loadAt<float>(row, x));
        }
    });
#endif
    float m = lane[0];
    for (int j = 1; j < kMaxLanes; ++j) m = maxStep(m, lane[j]);
    *pMax = m;
    return vekStatusOk;
}

vekStatus vekiImageSum_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, double* pSum,
                               vekAccuracyHint hint) {
    if (pSrc == nullptr || pSum == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    const ptrdiff_t n = roiSize.width;
    if (n <= kNarrowSum) {
        double total = 0.0;
        forEachRow(roiSize.height, [&](ptrdiff_t y) { total += narrowRowSum(rowPtr(samples(pSrc), srcStep, y), n); });
        *pSum = total;
    } else if (hint == 2) {
        DoubleSum acc;
        forEachRow(roiSize.height, [&](ptrdiff_t y) { acc.row(rowPtr(samples(pSrc), srcStep, y), n); });
        *pSum = acc.total();
    } else {
        FloatSum acc;
        forEachRow(roiSize.height, [&](ptrdiff_t y) { acc.row(rowPtr(samples(pSrc), srcStep, y), n); });
        *pSum = acc.total();
    }
    return vekStatusOk;
}

vekStatus vekiImageMean_32f_C1R(const float* pSrc, int32_t srcStep, vekiRoiSize roiSize, double* pMean,
                                vekAccuracyHint hint) {
    if (pMean == nullptr) return vekStatusNullPointer;
    double sum;
    if (const vekStatus s = vekiImageSum_32f_C1R(pSrc, srcStep, roiSize, &sum, hint)) return s;
    *pMean = sum / double(int64_t(roiSize.width) * roiSize.height);
    return vekStatusOk;
}

ImageSetPlan chooseImageSetPlan(int32_t width, int32_t height, int32_t dstStep, CacheSizeQuery query) {
    if (std::bit_width(uint32_t(width)) + std::bit_width(uint32_t(height)) >= 32) return {false, true};
    const int64_t n = int64_t(width) * height;
    const bool contiguous = width == dstStep;
    bool stream = false;
    if (n > kImageSetQueryAbove) {
        int size = 0;
        stream = query(&size) == vekStatusOk && size > 0 && n >= size;
    }
    return {contiguous, stream};
}

void vekImageSet_8u(uint8_t value, uint8_t* pDst, int32_t dstStep, vekiRoiSize roi, CacheSizeQuery query) {
    const ImageSetPlan plan = chooseImageSetPlan(roi.width, roi.height, dstStep, query);
    if (plan.contiguous)
        vekImageSetRow_8u(value, pDst, int64_t(roi.width) * roi.height, plan.stream);
    else
        forEachRow(roi.height,
                   [&](ptrdiff_t y) { vekImageSetRow_8u(value, rowPtr(pDst, dstStep, y), roi.width, plan.stream); });
    if (plan.stream) tone::storeFence();
}

vekStatus vekiImageSet_8u_C1R(uint8_t value, uint8_t* pDst, int32_t dstStep, vekiRoiSize roiSize) {
    if (pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roiSize)) return vekStatusBadSize;
    vekImageSet_8u(value, pDst, dstStep, roiSize, vekGetMaxCacheSizeB);
    return vekStatusOk;
}

// ---- Exported functions ----------------------------------------------------------------

vekStatus vekiToneMapLinear_32f8u_C1R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      vekiRoiSize roiSize) {
    if (const vekStatus s = toneChecks(pSrc, pDst, roiSize)) return s;
    float max = 0.0f;
    vekiImageMax_32f_C1R(pSrc, srcStep, roiSize, &max);
    if (max < 0.0f) return vekStatusNotPerformed;
    if (!(max > kFltMin)) {
        vekiImageSet_8u_C1R(0, pDst, dstStep, roiSize);
        return vekStatusOk;
    }
    toneMapRows(pSrc, srcStep, pDst, dstStep, roiSize, 255.0f / max);
    return vekStatusOk;
}

vekStatus vekiToneMapMean_32f8u_C1R(const float* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    vekiRoiSize roiSize) {
    if (const vekStatus s = toneChecks(pSrc, pDst, roiSize)) return s;
    double mean = 0.0;
    vekiImageMean_32f_C1R(pSrc, srcStep, roiSize, &mean, 1);
    const double t = mean + mean;
    if (t < 0.0) return vekStatusNotPerformed;
    if (!(t > kFltMinWide)) {
        vekiImageSet_8u_C1R(0, pDst, dstStep, roiSize);
        return vekStatusOk;
    }
    toneMapRows(pSrc, srcStep, pDst, dstStep, roiSize, float(255.0 / t));
    return vekStatusOk;
}

}  // namespace vek
