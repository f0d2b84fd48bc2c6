// BT.709 gamma by table: every color sample of 8-bit and 16-bit images maps
// through the constant table of its direction and depth (T[sample]).  C3 maps
// 3*width samples per row; AC4 maps samples 0..2 of each pixel and neither
// reads nor writes the fourth; the planar forms map plane 0 over all rows,
// then plane 1, then plane 2.  A destination sample depends only on its own
// source sample, read before it is written, so the in-place forms give the
// bytes of the two-image forms.  16-bit rows may start at any address.  The
// vector build maps C3 and planar rows by nibble lookups (8 bits) and 32-bit
// gathers (16 bits; the tables hold one padding entry for them).
#include <cstring>

#include "implementations.h"
#include "tone/float_to_int.h"
#include "tone/gamma_tables.h"
#include "vec.h"

namespace vek {
namespace {

// ---- Row kernels -----------------------------------------------------------------

// `ch` samples per pixel, the first three mapped.
// n consecutive samples; 8-bit samples go eight at a time through one 8-byte
// load and store (each byte still its own lookup, read before it is written).
template <class T>
void vekGammaSamples(SamplePtr<const T> src, SamplePtr<T> dst, ptrdiff_t n, const T* table) {
    ptrdiff_t i = 0;
#if VEK_VEC
    if constexpr (sizeof(T) == 1) {
        // Sixteen 16-entry lookups by the low nibble, each kept where the
        // high nibble selects its part of the table.
        const v::U8 lowMask = v::set1<v::U8>(0x0F);
        v::forEachVector<v::U8>(0, n, [&](ptrdiff_t x0, ptrdiff_t k) {
            const v::U8 x = v::loadN<v::U8>(src + x0, k);
            const v::U8 low = x & lowMask;
            const v::U8 high = v::reinterpret<v::U8>(v::shr<4>(v::reinterpret<v::U16>(x))) & lowMask;
            v::U8 r = v::lookup16(table, low);
            for (int part = 1; part < 16; ++part)
                r = v::select(v::eq(high, v::set1<v::U8>(uint8_t(part))), v::lookup16(table + 16 * part, low), r);
            v::storeN(dst + x0, r, k);
        });
        return;
    }
#endif
#if VEK_VEC_AVX512
    if constexpr (sizeof(T) == 2) {
        // 32-bit gathers of entry and successor (the tables hold a padding
        // entry past 65535), the low half kept.
        const v::I32 low16 = v::set1<v::I32>(0xFFFF);
        v::forEachVector<v::U16>(0, n, [&](ptrdiff_t x0, ptrdiff_t k) {
            const v::U16 x = v::loadN<v::U16>(src + x0, k);
            const v::I32 lo = v::gatherI32<2>(table, v::reinterpret<v::I32>(v::widenLo(x))) & low16;
            const v::I32 hi = v::gatherI32<2>(table, v::reinterpret<v::I32>(v::widenHi(x))) & low16;
            v::storeN(dst + x0, v::narrowSat<v::U16>(lo, hi), k);
        });
        return;
    }
#endif
    // 16-bit samples: eight lookups, each its own 2-byte load and store (AVX2
    // gathers are slower, and so is taking four samples apart from one 8-byte
    // load: the shifts, not the table reads, bound that form).
    if constexpr (sizeof(T) == 2) {
        for (; i + 8 <= n; i += 8) {
            T out[8];
            for (int b = 0; b < 8; ++b) out[b] = table[src[i + b]];
            for (int b = 0; b < 8; ++b) dst.store(i + b, out[b]);
        }
        for (; i < n; ++i) dst.store(i, table[src[i]]);
        return;
    }
    // Eight 8-bit samples through one 8-byte load and store.
    constexpr int per = 8 / int(sizeof(T));
    constexpr int bits = 8 * int(sizeof(T));
    constexpr uint64_t mask = (uint64_t(1) << bits) - 1;
    for (; i + per <= n; i += per) {
        uint64_t in, out = 0;
        std::memcpy(&in, src + i, 8);
        for (int b = 0; b < per; ++b) out |= uint64_t(table[(in >> (bits * b)) & mask]) << (bits * b);
        std::memcpy(dst + i, &out, 8);
    }
    for (; i < n; ++i) dst.store(i, table[src[i]]);
}

template <class T, int ch>
void vekGammaRow(SamplePtr<const T> src, SamplePtr<T> dst, ptrdiff_t width, const T* table) {
    if constexpr (ch == 3) return vekGammaSamples(src, dst, width * 3, table);
    for (ptrdiff_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) {
            const ptrdiff_t i = x * ch + c;
            dst.store(i, table[src[i]]);
        }
}
template <class T>
void vekGammaPlaneRow(SamplePtr<const T> src, SamplePtr<T> dst, ptrdiff_t width, const T* table) {
    vekGammaSamples(src, dst, width, table);
}

// ---- Whole regions ---------------------------------------------------------------

template <class T, int ch>
void gammaRows(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, vekiRoiSize roi, const T* table) {
    forEachRow(roi.height, [&](ptrdiff_t y) {
        vekGammaRow<T, ch>(rowPtr(samples(pSrc), srcStep, y), rowPtr(samples(pDst), dstStep, y), roi.width, table);
    });
}
template <class T>
void gammaPlanes(const T* const* pSrc, int32_t srcStep, T* const* pDst, int32_t dstStep, vekiRoiSize roi,
                 const T* table) {
    for (int p = 0; p < 3; ++p)
        forEachRow(roi.height, [&](ptrdiff_t y) {
            vekGammaPlaneRow<T>(rowPtr(samples(pSrc[p]), srcStep, y), rowPtr(samples(pDst[p]), dstStep, y), roi.width,
                                table);
        });
}

// -8, then -6, then -16.
inline vekStatus gammaChecks(bool nullPointer, vekiRoiSize roi, int32_t srcStep, int32_t dstStep) {
    if (nullPointer) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    if (srcStep < 1 || dstStep < 1) return vekStatusBadStep;
    return vekStatusOk;
}

}  // namespace

// ---- Exported functions --------------------------------------------------------------

#define VEK_GAMMA_TABLE(T, dir, type, table)                                                                        \
    vekStatus vekiGamma##dir##_##type##_C3R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,               \
                                            vekiRoiSize roiSize) {                                                  \
        if (const vekStatus s = gammaChecks(!pSrc || !pDst, roiSize, srcStep, dstStep)) return s;                    \
        gammaRows<T, 3>(pSrc, srcStep, pDst, dstStep, roiSize, table);                                              \
        return vekStatusOk;                                                                                         \
    }                                                                                                               \
    vekStatus vekiGamma##dir##_##type##_C3IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize) {                 \
        if (const vekStatus s = gammaChecks(!pSrcDst, roiSize, srcDstStep, srcDstStep)) return s;                   \
        gammaRows<T, 3>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, table);                                  \
        return vekStatusOk;                                                                                         \
    }                                                                                                               \
    vekStatus vekiGamma##dir##_##type##_AC4R(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep,              \
                                             vekiRoiSize roiSize) {                                                 \
        if (const vekStatus s = gammaChecks(!pSrc || !pDst, roiSize, srcStep, dstStep)) return s;                    \
        gammaRows<T, 4>(pSrc, srcStep, pDst, dstStep, roiSize, table);                                              \
        return vekStatusOk;                                                                                         \
    }                                                                                                               \
    vekStatus vekiGamma##dir##_##type##_AC4IR(T* pSrcDst, int32_t srcDstStep, vekiRoiSize roiSize) {                \
        if (const vekStatus s = gammaChecks(!pSrcDst, roiSize, srcDstStep, srcDstStep)) return s;                   \
        gammaRows<T, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, table);                                  \
        return vekStatusOk;                                                                                         \
    }                                                                                                               \
    vekStatus vekiGamma##dir##_##type##_P3R(const T* const pSrc[3], int32_t srcStep, T* const pDst[3],              \
                                            int32_t dstStep, vekiRoiSize roiSize) {                                 \
        if (const vekStatus s = gammaChecks(anyNull(pSrc, 3) || anyNull(pDst, 3), roiSize, srcStep, dstStep))        \
            return s;                                                                                               \
        gammaPlanes<T>(pSrc, srcStep, pDst, dstStep, roiSize, table);                                               \
        return vekStatusOk;                                                                                         \
    }                                                                                                               \
    vekStatus vekiGamma##dir##_##type##_IP3R(T* const pSrcDst[3], int32_t srcDstStep, vekiRoiSize roiSize) {        \
        if (const vekStatus s = gammaChecks(anyNull(pSrcDst, 3), roiSize, srcDstStep, srcDstStep)) return s;        \
        gammaPlanes<T>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, table);                                   \
        return vekStatusOk;                                                                                         \
    }

VEK_GAMMA_TABLE(uint8_t, Fwd, 8u, vekGammaFwdTable8u)
VEK_GAMMA_TABLE(uint8_t, Inv, 8u, vekGammaInvTable8u)
VEK_GAMMA_TABLE(uint16_t, Fwd, 16u, vekGammaFwdTable16u)
VEK_GAMMA_TABLE(uint16_t, Inv, 16u, vekGammaInvTable16u)
#undef VEK_GAMMA_TABLE

}  // namespace vek
