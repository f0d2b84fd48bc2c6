// The 32 reductions of a type pair and layout: the checks in order, then
// exactly one dither-kind kernel, whose status is returned.
#include "implementations.h"
#include "reducebits.h"

namespace vek {
namespace {

// The dither-kind kernels of one type pair.
template <class P>
struct Kernels;
// Each specialization binds a pair to its nine kernels by token pasting, so a pair in the list
// needs all nine declared under exactly these names, including the two C4 forms.
#define VEK_KERNELS_OF(t)                                                       \
    template <>                                                                 \
    struct Kernels<Pair##t> {                                                   \
        static constexpr auto none = vekReduceBitsNone_##t;                     \
        static constexpr auto fs = vekReduceBitsFS_##t;                         \
        static constexpr auto fsNoise = vekReduceBitsFSNoise_##t;               \
        static constexpr auto errDiff3 = vekReduceBitsErrDiff3_##t;             \
        static constexpr auto errDiff3Noise = vekReduceBitsErrDiff3Noise_##t;   \
        static constexpr auto ordered = vekReduceBitsOrdered_##t;               \
        static constexpr auto orderedNoise = vekReduceBitsOrderedNoise_##t;     \
        static constexpr auto orderedC4 = vekReduceBitsOrderedC4_##t;           \
        static constexpr auto orderedNoiseC4 = vekReduceBitsOrderedNoiseC4_##t; \
    };
// The primary template is only declared, so a pair absent from this list fails to compile in
// reduceBits instead of picking a wrong kernel.
VEK_REDUCEBITS_PAIRS(VEK_KERNELS_OF)
#undef VEK_KERNELS_OF

// Channel codes of the layouts.
enum Layout : int32_t { kC1 = 1, kC3 = 3, kAC4 = 4, kC4 = 5 };

// The layout is fixed at compile time through Code; dither kind and noise are chosen at run time.
// The first failing check decides the status, and no kernel has run by then.
template <class P, int32_t Code>
vekStatus reduceBits(const typename P::Src* pSrc, int32_t srcStep, typename P::Dst* pDst, int32_t dstStep,
                     vekiRoiSize roi, int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* pBuffer) {
    if (pSrc == nullptr || pDst == nullptr) return vekStatusNullPointer;
    if (badRoi(roi)) return vekStatusBadSize;
    // The cast turns negative values into huge ones, so one comparison accepts exactly 0..100. It
    // applies to every dither kind, even None, which ignores noise.
    if (static_cast<uint32_t>(noise) > 100u) return vekStatusBadNoise;
    // Accepts levels 2..maxL + 1, again with one unsigned comparison. With maxL = 255, levels 256
    // gives 254 > 254 and passes, 257 gives 255 and fails, and 1 wraps to 4294967295 and fails.
    if (static_cast<uint32_t>(levels) - 2u > static_cast<uint32_t>(P::maxL - 1)) return vekStatusBadLevels;
    // Kernels take L, the top level index, not the level count; after the check above it lies in
    // 1..maxL.
    const int32_t L = levels - 1;
    // Element steps: the byte steps shifted right arithmetically.
    const int32_t srcStepE = srcStep >> P::srcShift, dstStepE = dstStep >> P::dstShift;
    using K = Kernels<P>;
    // The kernels keep the caller's addresses as byte addresses.
    const typename P::SrcRow src = samples(pSrc);
    const typename P::DstRow dst = samples(pDst);
    switch (ditherKind) {
        // This kernel and the two C4 ordered ones take byte steps, the others element steps. Both
        // are int32_t, so the compiler won't catch a mix-up.
        case vekDitherKindNone: return K::none(src, srcStep, dst, dstStep, roi, L, Code);
        case vekDitherKindFloydSteinberg:
            if (noise != 0) return K::fsNoise(src, srcStepE, dst, dstStepE, roi, L, noise, Code, pBuffer);
            return K::fs(src, srcStepE, dst, dstStepE, roi, L, Code, pBuffer);
        // Both kinds share one kernel pair, which receives ditherKind to tell them apart.
        case vekDitherKindJarvisJudiceNinke:
        case vekDitherKindStucki:
            if (noise != 0)
                return K::errDiff3Noise(src, srcStepE, dst, dstStepE, roi, L, noise, Code, ditherKind, pBuffer);
            return K::errDiff3(src, srcStepE, dst, dstStepE, roi, L, Code, ditherKind, pBuffer);
        case vekDitherKindBayer4x4:
            // Only kC4 has its own ordered kernels, which therefore take no Code; AC4 goes through
            // the general ones.
            if constexpr (Code == kC4) {
                if (noise != 0) return K::orderedNoiseC4(src, srcStep, dst, dstStep, roi, L, noise, pBuffer);
                return K::orderedC4(src, srcStep, dst, dstStep, roi, L);
            } else {
                if (noise != 0) return K::orderedNoise(src, srcStepE, dst, dstStepE, roi, L, noise, Code, pBuffer);
                return K::ordered(src, srcStepE, dst, dstStepE, roi, L, Code);
            }
        // Reached only after the other checks, so an unknown kind with noise 101 reports
        // vekStatusBadNoise.
        default: return vekStatusBadDitherKind;
    }
}

}  // namespace

// lay only forms the function name, while code selects the behavior; a mismatched pair would still
// compile.
#define VEK_DEFINE_REDUCEBITS_LAYOUT(t, lay, code)                                                               \
    vekStatus vekiReduceBits_##t##_##lay##R(const Pair##t::Src* pSrc, int32_t srcStep, Pair##t::Dst* pDst,      \
                                            int32_t dstStep, vekiRoiSize roiSize, int32_t noise,                \
                                            vekiDitherKind ditherKind, int32_t levels, uint8_t* pBuffer) {      \
        return reduceBits<Pair##t, code>(pSrc, srcStep, pDst, dstStep, roiSize, noise, ditherKind, levels,      \
                                         pBuffer);                                                              \
    }
#define VEK_DEFINE_REDUCEBITS(t)                  \
    VEK_DEFINE_REDUCEBITS_LAYOUT(t, AC4, kAC4)    \
    VEK_DEFINE_REDUCEBITS_LAYOUT(t, C1, kC1)      \
    VEK_DEFINE_REDUCEBITS_LAYOUT(t, C3, kC3)      \
    VEK_DEFINE_REDUCEBITS_LAYOUT(t, C4, kC4)
VEK_REDUCEBITS_PAIRS(VEK_DEFINE_REDUCEBITS)
#undef VEK_DEFINE_REDUCEBITS
#undef VEK_DEFINE_REDUCEBITS_LAYOUT

}  // namespace vek
