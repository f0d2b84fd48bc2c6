// The uniform noise generator (a subtract-with-borrow sequence combined with
// a congruential one), the filling of the two noise tables of a call, and the
// size query of the work buffer.
#include <algorithm>
#include <cmath>
#include <limits>

#include "implementations.h"
#include "reducebits.h"

namespace vek {

// y * scale + mean with one rounding (to nearest, ties to even), exactly, in
// integers: y is a 32-bit integer, scale and mean doubles, so the exact sum
// is an integer of at most 128 bits times a power of two whenever the
// exponents of the two terms lie within 64 of each other (always, for the
// generator's bounds).  Otherwise it defers to std::fma.
double softFusedMulAdd(double y, double scale, double mean) {
    if (!std::isfinite(y) || !std::isfinite(scale) || !std::isfinite(mean) || y != std::trunc(y) ||
        std::fabs(y) >= 2147483648.0)
        return std::fma(y, scale, mean);
    auto split = [](double v, int64_t& m, int& e) {  // v = m * 2^e, m a 53-bit integer
        if (v == 0.0) {
            m = 0;
            e = 0;
            return;
        }
        const double f = std::frexp(v, &e);
        m = static_cast<int64_t>(std::ldexp(f, 53));
        e -= 53;
    };
    int64_t mb, mc;
    int eb, ec;
    split(scale, mb, eb);
    split(mean, mc, ec);
    const __int128 p = static_cast<__int128>(static_cast<int64_t>(y)) * mb;  // times 2^eb, at most 84 bits
    if (p == 0) return mean + 0.0 * scale;
    if (mc == 0) return y * scale;  // one product, rounded once
    const int e0 = std::min(eb, ec);
    if (eb - e0 > 40 || ec - e0 > 64) return std::fma(y, scale, mean);
    const __int128 sum = (p << (eb - e0)) + (static_cast<__int128>(mc) << (ec - e0));
    if (sum == 0) return 0.0;
    const bool negative = sum < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-sum) : static_cast<unsigned __int128>(sum);
    int bits = 0;
    for (unsigned __int128 t = u; t != 0; t >>= 1) ++bits;
    int e = e0;
    if (bits > 53) {
        const int shift = bits - 53;
        const unsigned __int128 rest = u & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        u >>= shift;
        if (rest > half || (rest == half && (u & 1) != 0)) u += 1;
        e += shift;
    }
    const double r = std::ldexp(static_cast<double>(static_cast<uint64_t>(u)), e);
    return negative ? -r : r;
}

namespace {
constexpr double kTwoPowMinus32 = 1.0 / 4294967296.0;

// The generator's fused step: the instruction where the build has it, and
// on Windows without it the exact form above (the C runtime's fma is not
// correctly rounded there).
inline double generatorStep(double y, double scale, double mean) {
#if defined(_WIN32) && !defined(__FMA__)
    return softFusedMulAdd(y, scale, mean);
#else
    return std::fma(y, scale, mean);
#endif
}

void initCommon(vekNoiseGenState* s, uint32_t tag, uint32_t seed) {
    s->tag = tag;
    s->seed = seed;
    s->c = kNoiseCongruentialStart;
    s->x1 = seed;
    s->x2 = seed * kNoiseMultiplier + kNoiseIncrement;
    s->x3 = s->x2 * kNoiseMultiplier + kNoiseIncrement;
    s->borrow = 0xFFFFFFFFu;
}

// Runs the sequence for len values; put(i, v) receives value i as a double,
// before its conversion.
template <class Put>
void generate(vekNoiseGenState* s, int32_t len, Put&& put) {
    uint32_t c = s->c, x1 = s->x1, x2 = s->x2, x3 = s->x3, b = s->borrow;
    const double scale = s->scale, mean = s->mean;
    for (int32_t i = 0; i < len; ++i) {
        const uint32_t t = x2 - x3 + b;
        uint32_t x;
        if (static_cast<int32_t>(t) < 0) {
            x = t - kNoiseBorrowSubtrahend;
            b = 0xFFFFFFFFu;
        } else {
            x = t;
            b = 0;
        }
        x3 = x2;
        x2 = x1;
        x1 = x;
        c = c * kNoiseMultiplier + kNoiseIncrement;
        const int32_t y = static_cast<int32_t>(x + c);
        put(i, generatorStep(static_cast<double>(y), scale, mean));
    }
    s->c = c;
    s->x1 = x1;
    s->x2 = x2;
    s->x3 = x3;
    s->borrow = b;
}
}  // namespace

vekStatus vekNoiseGenGetSize(int32_t* pSize) {
    if (pSize == nullptr) return vekStatusNullPointer;
    *pSize = static_cast<int32_t>(sizeof(vekNoiseGenState));
    return vekStatusOk;
}

vekStatus vekNoiseGenInit_16s(vekNoiseGenState* pState, int16_t low, int16_t high, uint32_t seed) {
    if (pState == nullptr) return vekStatusNullPointer;
    initCommon(pState, kNoiseTag16s, seed);
    pState->bounds.i16.low = low;
    pState->bounds.i16.high = high;
    pState->mean = static_cast<double>(int32_t(low) + int32_t(high)) * 0.5;
    pState->scale = static_cast<double>(int32_t(high) - int32_t(low)) * kTwoPowMinus32;
    return vekStatusOk;
}

vekStatus vekNoiseGenInit_32f(vekNoiseGenState* pState, float low, float high, uint32_t seed) {
    if (pState == nullptr) return vekStatusNullPointer;
    initCommon(pState, kNoiseTag32f, seed);
    pState->bounds.f32.low = low;
    pState->bounds.f32.high = high;
    const float sum = low + high, diff = high - low;
    pState->mean = static_cast<double>(sum) * 0.5;
    pState->scale = static_cast<double>(diff) * kTwoPowMinus32;
    return vekStatusOk;
}

vekStatus vekNoiseGen_16s(int16_t* pDst, int32_t len, vekNoiseGenState* pState) {
    if (pDst == nullptr || pState == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (pState->tag != kNoiseTag16s) return vekStatusContextMismatch;
    // The conversion rounds in the mode in force; the values stay far inside
    // the 32-bit range, of which the low 16 bits are stored.
    generate(pState, len, [pDst](int32_t i, double v) {
        const int32_t r = static_cast<int32_t>(std::lrint(v));
        pDst[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(r)));
    });
    return vekStatusOk;
}

vekStatus vekNoiseGen_32f(float* pDst, int32_t len, vekNoiseGenState* pState) {
    if (pDst == nullptr || pState == nullptr) return vekStatusNullPointer;
    if (len < 1) return vekStatusBadSize;
    if (pState->tag != kNoiseTag32f) return vekStatusContextMismatch;
    generate(pState, len, [pDst](int32_t i, double v) { pDst[i] = static_cast<float>(v); });
    return vekStatusOk;
}

uint8_t* fillNoiseTables(uint8_t* A, NoiseBounds kind, int32_t noise, float step, NoiseTables* out) {
    int32_t s = 0;
    float* noiseTable = reinterpret_cast<float*>(A + kNoiseTableOffset);
    uint16_t* offsetTable = reinterpret_cast<uint16_t*>(A + kOffsetTableOffset);
    vekNoiseGenGetSize(&s);
    auto* offsetGen = reinterpret_cast<vekNoiseGenState*>(A + kOffsetGenOffset);
    vekNoiseGenInit_16s(offsetGen, 0, 1024, 0);
    vekNoiseGen_16s(reinterpret_cast<int16_t*>(offsetTable), kNoiseTableSize, offsetGen);
    vekNoiseGenGetSize(&s);
    auto* valueGen = reinterpret_cast<vekNoiseGenState*>(A + kOffsetGenOffset + s);
    float low, high;
    if (kind == NoiseBounds::Diffusion) {
        low = (static_cast<float>(50 - noise) * step) / 100.0f;
        high = (static_cast<float>(50 + noise) * step) / 100.0f;
    } else {
        low = static_cast<float>(-noise) / 100.0f;
        high = static_cast<float>(noise) / 100.0f;
    }
    vekNoiseGenInit_32f(valueGen, low, high, 0);
    vekNoiseGen_32f(noiseTable, kNoiseTableSize, valueGen);
    out->noise = noiseTable;
    out->offsets = offsetTable;
    return A + kOffsetGenOffset + 2 * s;
}

// --- the size query ---------------------------------------------------------------

vekStatus vekiReduceBitsGetBufferSize(vekiChannelLayout layout, vekiRoiSize roiSize, int32_t noise,
                                      vekiDitherKind ditherKind, int32_t* pBufferSize) {
    if (pBufferSize == nullptr) return vekStatusNullPointer;
    if (roiSize.width < 1) return vekStatusBadSize;
    if (layout != 1 && layout != 3 && layout != 4 && layout != 9) return vekStatusBadChannelLayout;
    if (static_cast<uint32_t>(noise) > 100u) return vekStatusBadNoise;
    const int64_t w = roiSize.width;
    int32_t state = 0;
    vekNoiseGenGetSize(&state);
    const int64_t stateRoom = (int64_t(state) + 15) / 16 * 16;
    vekNoiseGenGetSize(&state);
    const int64_t noiseRoom = noise != 0 ? 2 * stateRoom + kTablesSize : 0;
    int64_t size;
    switch (ditherKind) {
        case vekDitherKindNone: size = 0; break;
        case vekDitherKindFloydSteinberg: size = (2 * w + 4) * 4 + kBufferAlign + noiseRoom; break;
        case vekDitherKindJarvisJudiceNinke:
        case vekDitherKindStucki: size = (3 * w + 12) * 4 + kBufferAlign + noiseRoom; break;
        case vekDitherKindBayer4x4: size = noise != 0 ? kBufferAlign + noiseRoom : 0; break;
        default: return vekStatusBadDitherKind;
    }
    // No signed 32-bit size holds a buffer this large.
    if (size > std::numeric_limits<int32_t>::max()) return vekStatusBadSize;
    *pBufferSize = static_cast<int32_t>(size);
    return vekStatusOk;
}

}  // namespace vek
