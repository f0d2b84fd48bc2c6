// Color twist: a 3x4 float matrix applied to each pixel (with constants), and
// a 4x4 matrix without constants on four float channels.
//
// One per-pixel form serves every 3x4 kernel:
//   v_i = (t[i][3] + c0*t[i][0]) + (c2*t[i][2] + c1*t[i][1]),
// every product and sum rounded on its own, so results do not depend on the
// kernel, the path or the alignment.  The integer twists (ColorTwist32f)
// limit v_i to the type's range (min with the upper bound first, so a NaN
// gives the upper bound, then max with the lower bound) and round to nearest
// even, a mode they force for the call; the float twists store v_i as
// computed in the caller's mode.  The 4x4 form is
//   d_i = fma(c3, t[i][3], fma(c2, t[i][2], fma(c0, t[i][0], c1*t[i][1]))).
// Every kernel reads all samples of a pixel before it stores any of its
// results, and stores only into that pixel's own samples, so in-place calls
// give the bytes of separate images.  This file is built with
// -frounding-math and the kernels stay out of line, so that every float
// operation of an integer twist runs between the change of the rounding mode
// and its restoration.
#include "tone/twist.h"

#include <cstring>

#include "fused.h"
#include "implementations.h"
#include "sse_control.h"
#include "tone/float_to_int.h"

namespace vek {

alignas(16) const float vekTwistClampBounds[5][4] = {
    {65535.0f, 65535.0f, 65535.0f, 65535.0f},
    {32767.0f, 32767.0f, 32767.0f, 32767.0f},
    {-32768.0f, -32768.0f, -32768.0f, -32768.0f},
    {255.0f, 255.0f, 255.0f, 255.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};

vekTwistColumns vekTwistColumns3x4(const float twist[3][4]) {
    vekTwistColumns c{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 3; ++i) c.col[j][i] = twist[i][j];
        c.col[j][3] = 0.0f;
    }
    return c;
}

void vekTransposeTwist4x4_32f(const float twist[4][4], vekTwistColumns* columns) {
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) columns->col[j][i] = twist[i][j];
}

namespace {

using tone::loadAt;
using tone::storeAt;

// ---- Per-pixel forms -----------------------------------------------------------

struct Out3 {
    float v[3];
};
inline Out3 twistPixel(const vekTwistColumns& t, float c0, float c1, float c2) {
    Out3 o;
    for (int i = 0; i < 3; ++i) o.v[i] = (t.col[3][i] + c0 * t.col[0][i]) + (c2 * t.col[2][i] + c1 * t.col[1][i]);
    return o;
}

// The sample types: how a sample becomes a float and a result a sample.
template <class T>
struct Sample;
template <class Bound>
inline int32_t clampToBounds(float v, Bound lo, Bound hi) {
    v = v < hi ? v : hi;  // a NaN gives the upper bound
    v = v > lo ? v : lo;
    return tone::cvtRound(v);
}
template <>
struct Sample<uint8_t> {
    static uint8_t out(float v) { return uint8_t(clampToBounds(v, vekTwistClampBounds[4][0], vekTwistClampBounds[3][0])); }
};
template <>
struct Sample<uint16_t> {
    static uint16_t out(float v) {
        return uint16_t(clampToBounds(v, vekTwistClampBounds[4][0], vekTwistClampBounds[0][0]));
    }
};
template <>
struct Sample<int16_t> {
    static int16_t out(float v) { return int16_t(clampToBounds(v, vekTwistClampBounds[2][0], vekTwistClampBounds[1][0])); }
};
template <>
struct Sample<float> {
    static float out(float v) { return v; }
};

// ---- Row kernels -----------------------------------------------------------------

// `ch` samples per pixel (3, or 4 with the fourth neither read nor written).
template <class T, int ch>
[[gnu::noinline]] void twistRowInterleaved(const T* src, T* dst, uint64_t samples, const vekTwistColumns& t) {
    const ptrdiff_t pixels = ptrdiff_t(samples / ch);
    for (ptrdiff_t x = 0; x < pixels; ++x) {
        const ptrdiff_t i = x * ch;
        const Out3 o = twistPixel(t, float(loadAt<T>(src, i)), float(loadAt<T>(src, i + 1)), float(loadAt<T>(src, i + 2)));
        for (int c = 0; c < 3; ++c) storeAt<T>(dst, i + c, Sample<T>::out(o.v[c]));
    }
}

template <class T>
inline const void* planeRow(const T* row0, ptrdiff_t offset) {
    return reinterpret_cast<const char*>(row0) + offset;
}

template <class T>
[[gnu::noinline]] void twistRowPlanar(const T* src, T* dst, const vekTwistPlaneOffsets& off, uint64_t width,
                                      const vekTwistColumns& t) {
    const void* s1 = planeRow(src, off.src1);
    const void* s2 = planeRow(src, off.src2);
    void* d1 = reinterpret_cast<char*>(dst) + off.dst1;
    void* d2 = reinterpret_cast<char*>(dst) + off.dst2;
    for (ptrdiff_t x = 0; x < ptrdiff_t(width); ++x) {
        const Out3 o = twistPixel(t, float(loadAt<T>(src, x)), float(loadAt<T>(s1, x)), float(loadAt<T>(s2, x)));
        storeAt<T>(dst, x, Sample<T>::out(o.v[0]));
        storeAt<T>(d1, x, Sample<T>::out(o.v[1]));
        storeAt<T>(d2, x, Sample<T>::out(o.v[2]));
    }
}

// One pixel of the 4x4 twist.
struct Out4 {
    float v[4];
};
inline Out4 twist4x4Pixel(const vekTwistColumns& t, const float* src, ptrdiff_t x) {
    const float c0 = loadAt<float>(src, 4 * x), c1 = loadAt<float>(src, 4 * x + 1), c2 = loadAt<float>(src, 4 * x + 2),
                c3 = loadAt<float>(src, 4 * x + 3);
    Out4 o;
    for (int i = 0; i < 4; ++i)
        o.v[i] = fusedMulAdd(c3, t.col[3][i],
                             fusedMulAdd(c2, t.col[2][i], fusedMulAdd(c0, t.col[0][i], c1 * t.col[1][i])));
    return o;
}

}  // namespace

#define VEK_TWIST_KERNELS(T, type)                                                                                  \
    void vekColorTwistRow_##type##_C3(const T* src, T* dst, uint64_t samples, const vekTwistColumns& t) {            \
        twistRowInterleaved<T, 3>(src, dst, samples, t);                                                          \
    }                                                                                                             \
    void vekColorTwistRow_##type##_AC4(const T* src, T* dst, uint64_t samples, const vekTwistColumns& t) {           \
        twistRowInterleaved<T, 4>(src, dst, samples, t);                                                          \
    }                                                                                                             \
    void vekColorTwistRow_##type##_P3(const T* src, T* dst, const vekTwistPlaneOffsets& offsets, uint64_t width,    \
                                      const vekTwistColumns& t) {                                                 \
        twistRowPlanar<T>(src, dst, offsets, width, t);                                                           \
    }
VEK_TWIST_KERNELS(uint8_t, 8u)
VEK_TWIST_KERNELS(uint16_t, 16u)
VEK_TWIST_KERNELS(int16_t, 16s)
VEK_TWIST_KERNELS(float, 32f)
#undef VEK_TWIST_KERNELS

void vekColorTwistRow_16s_C3I(int16_t* srcDst, uint64_t samples, const vekTwistColumns& t) {
    twistRowInterleaved<int16_t, 3>(srcDst, srcDst, samples, t);
}
void vekColorTwistRow_32f_C3I(float* srcDst, uint64_t samples, const vekTwistColumns& t) {
    twistRowInterleaved<float, 3>(srcDst, srcDst, samples, t);
}

void vekColorTwistRowStream_32f_C3(const float* src, float* dst, uint64_t samples, const vekTwistColumns& t) {
    const ptrdiff_t pixels = ptrdiff_t(samples / 3);
    // Non-temporal stores need 4-byte-aligned floats; a destination at another
    // address takes ordinary stores (the bytes are the same).
    const bool aligned = (reinterpret_cast<uintptr_t>(dst) & 3) == 0;
    for (ptrdiff_t x = 0; x < pixels; ++x) {
        const ptrdiff_t i = x * 3;
        const Out3 o = twistPixel(t, loadAt<float>(src, i), loadAt<float>(src, i + 1), loadAt<float>(src, i + 2));
        for (int c = 0; c < 3; ++c) {
            if (aligned)
                tone::stream4(dst + i + c, &o.v[c]);
            else
                storeAt<float>(dst, i + c, o.v[c]);
        }
    }
    tone::storeFence();
}

void vekColorTwist4x4RowStream_32f_C4(const float* src, float* dst, int64_t pixels, const vekTwistColumns& t) {
    for (ptrdiff_t x = 0; x < pixels; ++x) {
        const Out4 o = twist4x4Pixel(t, src, x);
        tone::stream16(dst + 4 * x, o.v);
    }
}

void vekColorTwist4x4Row_32f_C4(const float* src, float* dst, int64_t pixels, const vekTwistColumns& t) {
    // 8-byte stores, two pixels a step, when both pointers are 8-byte aligned;
    // else 4-byte stores.  Every pixel gets the same bytes either way.
    const bool pairs = chooseTwist4x4Store(src, dst) != Twist4x4Store::Single4;
    for (ptrdiff_t x = 0; x < pixels; ++x) {
        const Out4 o = twist4x4Pixel(t, src, x);
        char* d = reinterpret_cast<char*>(dst + 4 * x);
        if (pairs) {
            std::memcpy(d, &o.v[0], 8);
            std::memcpy(d + 8, &o.v[2], 8);
        } else {
            for (int c = 0; c < 4; ++c) std::memcpy(d + 4 * c, &o.v[c], 4);
        }
    }
}

Twist32fC3Path chooseTwist32fC3Path(int32_t srcStep, int32_t dstStep, vekiRoiSize roi) {
    const int64_t rowBytes = int64_t(roi.width) * 12;
    const int64_t samples = int64_t(roi.width) * 3 * roi.height;
    return {srcStep == dstStep && int64_t(srcStep) == rowBytes, samples > kTwistStreamAbove};
}

bool twist4x4WholeRegion(int32_t srcStep, int32_t dstStep, int32_t width) {
    return srcStep == dstStep && int64_t(srcStep) == int64_t(width) * 16;
}

Twist4x4Store chooseTwist4x4Store(const void* src, const void* dst) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(src), b = reinterpret_cast<uintptr_t>(dst);
    if (((a | b) & 15) == 0) return Twist4x4Store::Stream16;
    if (((a | b) & 7) == 0) return Twist4x4Store::Pairs8;
    return Twist4x4Store::Single4;
}

namespace {

// ---- Checks and row loops ------------------------------------------------------------

inline ptrdiff_t byteDistance(const void* from, const void* to) {
    return ptrdiff_t(reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from));
}
template <class S, class D>
inline vekTwistPlaneOffsets planeOffsets(const S* const src[3], const D* const dst[3]) {
    return {byteDistance(src[0], src[1]), byteDistance(src[0], src[2]), byteDistance(dst[0], dst[1]),
            byteDistance(dst[0], dst[2])};
}

// -8, -6, -16 in the order of the checks; 0 when they pass.
inline vekStatus twistChecks(bool nullPointer, vekiRoiSize roi, int32_t srcStep, int32_t dstStep) {
    if (nullPointer) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    return vekStatusOk;
}

// The rounding window of the integer twists: nearest even from here on; on
// leaving, the caller's register comes back whole when its mode was another.
class NearestEvenWindow {
public:
    NearestEvenWindow() : saved_(vekSetSseRounding(0)) {}
    ~NearestEvenWindow() {
        if (saved_ & kSseRoundingMask) vekRestoreSseControl(saved_);
    }
    NearestEvenWindow(const NearestEvenWindow&) = delete;
    NearestEvenWindow& operator=(const NearestEvenWindow&) = delete;

private:
    uint32_t saved_;
};

template <class T, class Kernel>
void interleavedRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roi, int ch,
                     const vekTwistColumns& t, Kernel kernel) {
    const uint64_t samples = uint64_t(roi.width) * uint64_t(ch);
    forEachRow(roi.height, [&](ptrdiff_t y) { kernel(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), samples, t); });
}
template <class T, class Kernel>
void planarRows(const T* src0, int32_t srcStep, T* dst0, int32_t dstStep, const vekTwistPlaneOffsets& off,
                vekiRoiSize roi, const vekTwistColumns& t, Kernel kernel) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        kernel(rowPtr(src0, srcStep, y), rowPtr(dst0, dstStep, y), off, uint64_t(roi.width), t);
    });
}

}  // namespace

// ---- Exported functions ------------------------------------------------------------

// The integer twists: checks, columns, the nearest-even window, the rows.
#define VEK_TWIST_INT(T, type, C3I_KERNEL)                                                                          \
    vekStatus vekiColorTwist32f_##type##_C3R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,              \
                                             vekiRoiSize roiSize, const float twist[3][4]) {                         \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;           \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 3, t, vekColorTwistRow_##type##_C3);                 \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_C3IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize,                  \
                                              const float twist[3][4]) {                                             \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;          \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 3, t, C3I_KERNEL);                    \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_AC4R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,             \
                                              vekiRoiSize roiSize, const float twist[3][4]) {                        \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;           \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 4, t, vekColorTwistRow_##type##_AC4);                \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_AC4IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize,                 \
                                               const float twist[3][4]) {                                            \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;          \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        NearestEvenWindow window;                                                                                    \
        interleavedRows<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 4, t, vekColorTwistRow_##type##_AC4); \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_P3R(const T* const pSrc[3], int32_t srcStep, T* const pDst[3],             \
                                             int32_t dstStep, vekiRoiSize roiSize, const float twist[3][4]) {        \
        if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist || anyNull(pSrc, 3) || anyNull(pDst, 3),       \
                                            roiSize, srcStep, dstStep))                                              \
            return s;                                                                                                \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        const vekTwistPlaneOffsets off = planeOffsets<T, T>(pSrc, pDst);                                             \
        NearestEvenWindow window;                                                                                    \
        planarRows(pSrc[0], srcStep, pDst[0], dstStep, off, roiSize, t, vekColorTwistRow_##type##_P3);              \
        return vekStatusOk;                                                                                          \
    }                                                                                                                \
    vekStatus vekiColorTwist32f_##type##_IP3R(T* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize,         \
                                              const float twist[3][4]) {                                             \
        if (const vekStatus s = twistChecks(!pSrcDst || !twist || anyNull(pSrcDst, 3), roiSize, srcDstStep,         \
                                            srcDstStep))                                                             \
            return s;                                                                                                \
        const vekTwistColumns t = vekTwistColumns3x4(twist);                                                         \
        const vekTwistPlaneOffsets off = planeOffsets<T, T>(pSrcDst, pSrcDst);                                       \
        NearestEvenWindow window;                                                                                    \
        planarRows<T>(pSrcDst[0], srcDstStep, pSrcDst[0], srcDstStep, off, roiSize, t, vekColorTwistRow_##type##_P3); \
        return vekStatusOk;                                                                                          \
    }

namespace {
inline void c3InPlace16s(const int16_t*, int16_t* dst, uint64_t n, const vekTwistColumns& t) {
    vekColorTwistRow_16s_C3I(dst, n, t);
}
}  // namespace

VEK_TWIST_INT(uint8_t, 8u, vekColorTwistRow_8u_C3)
VEK_TWIST_INT(uint16_t, 16u, vekColorTwistRow_16u_C3)
VEK_TWIST_INT(int16_t, 16s, c3InPlace16s)
#undef VEK_TWIST_INT

// The float twists: the caller's rounding mode, no bounds.
vekStatus vekiColorTwist_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const Twist32fC3Path path = chooseTwist32fC3Path(srcStep, dstStep, roiSize);
    const auto kernel = path.stream ? vekColorTwistRowStream_32f_C3 : vekColorTwistRow_32f_C3;
    if (path.wholeRegion)
        kernel(pSrc, pDst, uint64_t(roiSize.width) * 3 * uint64_t(roiSize.height), t);
    else
        interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 3, t, kernel);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_C3IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows<float>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 3, t,
                           [](const float*, float* d, uint64_t n, const vekTwistColumns& c) {
                               vekColorTwistRow_32f_C3I(d, n, c);
                           });
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_AC4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows(pSrc, srcStep, pDst, dstStep, roiSize, 4, t, vekColorTwistRow_32f_AC4);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_AC4IR(float* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist, roiSize, srcDstStep, srcDstStep)) return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    interleavedRows<float>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, 4, t, vekColorTwistRow_32f_AC4);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_P3R(const float* const pSrc[3], int32_t srcStep, float* const pDst[3], int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[3][4]) {
    if (const vekStatus s =
            twistChecks(!pSrc || !pDst || !twist || anyNull(pSrc, 3) || anyNull(pDst, 3), roiSize, srcStep, dstStep))
        return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const vekTwistPlaneOffsets off = planeOffsets<float, float>(pSrc, pDst);
    planarRows(pSrc[0], srcStep, pDst[0], dstStep, off, roiSize, t, vekColorTwistRow_32f_P3);
    return vekStatusOk;
}
vekStatus vekiColorTwist_32f_IP3R(float* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize,
                                  const float twist[3][4]) {
    if (const vekStatus s = twistChecks(!pSrcDst || !twist || anyNull(pSrcDst, 3), roiSize, srcDstStep, srcDstStep))
        return s;
    const vekTwistColumns t = vekTwistColumns3x4(twist);
    const vekTwistPlaneOffsets off = planeOffsets<float, float>(pSrcDst, pSrcDst);
    planarRows<float>(pSrcDst[0], srcDstStep, pSrcDst[0], srcDstStep, off, roiSize, t, vekColorTwistRow_32f_P3);
    return vekStatusOk;
}

vekStatus vekiColorTwist_32f_C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                 vekiRoiSize roiSize, const float twist[4][4]) {
    if (const vekStatus s = twistChecks(!pSrc || !pDst || !twist, roiSize, srcStep, dstStep)) return s;
    vekTwistColumns t;
    vekTransposeTwist4x4_32f(twist, &t);
    bool streamed = false;
    const auto run = [&](const float* s, float* d, int64_t pixels) {
        if (chooseTwist4x4Store(s, d) == Twist4x4Store::Stream16) {
            vekColorTwist4x4RowStream_32f_C4(s, d, pixels, t);
            streamed = true;
        } else {
            vekColorTwist4x4Row_32f_C4(s, d, pixels, t);
        }
    };
    if (twist4x4WholeRegion(srcStep, dstStep, roiSize.width))
        run(pSrc, pDst, int64_t(roiSize.width) * roiSize.height);
    else
        forEachRow(roiSize.height,
                   [&](ptrdiff_t y) { run(rowPtr(pSrc, srcStep, y), rowPtr(pDst, dstStep, y), roiSize.width); });
    if (streamed) tone::storeFence();
    return vekStatusOk;
}

}  // namespace vek
