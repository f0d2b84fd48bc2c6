// VNG demosaicing of 8u and 16u Bayer images to B, G, R and a kept fourth
// sample, with 64-bit sizes and steps.
//
// Each interior pixel measures eight directional gradients over its 5x5
// neighbourhood, selects the directions strictly below the threshold
// T = gmin + max(gmax >> 1, 1), and sets each missing colour to its own
// sample plus the mean, over the selected directions, of that colour's
// difference to its own colour, by one single-precision division rounded in
// the current mode.  Optional factors then scale the three results.  Pixels
// within two pixels of an image edge are filled by copying the nearest
// computed column or row.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bayer.h"
#include "copy_bytes_2d.h"
#include "demosaic_vec.h"
#include "vec_demosaic.h"
#include "implementations.h"
#include "vng.h"

namespace vek {
namespace {

// ---- per-pixel form --------------------------------------------------------
// The neighbourhood of one pixel: n(dx, dy) for dx, dy in -2..2.
struct Hood {
    int32_t v[5][5];
    int32_t operator()(int dx, int dy) const { return v[dy + 2][dx + 2]; }
};

struct Bgr {
    int32_t b, g, r;
};

// The SSE control word's rounding field.
constexpr int kRoundNearest = 0, kRoundDown = 1, kRoundUp = 2;

// Converts a float with the rounding mode in force.
inline int32_t roundCurrent(float x) { return static_cast<int32_t>(std::lrintf(x)); }

inline int32_t clampSample(int32_t v, int32_t max) { return v < 0 ? 0 : v > max ? max : v; }

// Step 5: the product clamped to 0..max before its conversion; NaN gives 0.
[[maybe_unused]] inline int32_t scaled(int32_t v, float factor, int32_t max) {
    float p = float(v) * factor;
    if (!(p > 0.0f)) p = 0.0f;
    if (p > float(max)) p = float(max);
    return roundCurrent(p);
}

// Steps 1 to 4 on one neighbourhood with local pattern lp; results clamped to
// 0..max.
[[maybe_unused]] inline Bgr vngPixel(const Hood& n, int32_t lp, int32_t max) {
    auto a = [&n](int x1, int y1, int x2, int y2) { return std::abs(n(x1, y1) - n(x2, y2)); };
    const bool green = isGreenSite(lp);
    int32_t g[8];  // N, E, S, W, NE, SE, NW, SW
    g[0] = 2 * a(0, -1, 0, 1) + 2 * a(0, -2, 0, 0) + a(-1, -1, -1, 1) + a(1, -1, 1, 1) +
           a(-1, -2, -1, 0) + a(1, -2, 1, 0);
    g[1] = 2 * a(-1, 0, 1, 0) + 2 * a(0, 0, 2, 0) + a(-1, -1, 1, -1) + a(-1, 1, 1, 1) +
           a(0, -1, 2, -1) + a(0, 1, 2, 1);
    g[2] = 2 * a(0, -1, 0, 1) + 2 * a(0, 0, 0, 2) + a(-1, -1, -1, 1) + a(1, -1, 1, 1) +
           a(-1, 0, -1, 2) + a(1, 0, 1, 2);
    g[3] = 2 * a(-1, 0, 1, 0) + 2 * a(-2, 0, 0, 0) + a(-1, -1, 1, -1) + a(-1, 1, 1, 1) +
           a(-2, -1, 0, -1) + a(-2, 1, 0, 1);
    if (green) {
        g[4] = 2 * (a(-1, 1, 1, -1) + a(0, 0, 2, -2) + a(-1, 0, 1, -2) + a(0, 1, 2, -1));
        g[5] = 2 * (a(-1, -1, 1, 1) + a(0, 0, 2, 2) + a(-1, 0, 1, 2) + a(0, -1, 2, 1));
        g[6] = 2 * (a(-1, -1, 1, 1) + a(-2, -2, 0, 0) + a(-1, -2, 1, 0) + a(-2, -1, 0, 1));
        g[7] = 2 * (a(-1, 1, 1, -1) + a(-2, 2, 0, 0) + a(-1, 2, 1, 0) + a(-2, 1, 0, -1));
    } else {
        g[4] = 2 * a(-1, 1, 1, -1) + 2 * a(0, 0, 2, -2) + a(-1, 0, 0, -1) + a(0, 1, 1, 0) +
               a(0, -1, 1, -2) + a(1, 0, 2, -1);
        g[5] = 2 * a(-1, -1, 1, 1) + 2 * a(0, 0, 2, 2) + a(-1, 0, 0, 1) + a(0, -1, 1, 0) +
               a(0, 1, 1, 2) + a(1, 0, 2, 1);
        g[6] = 2 * a(-1, -1, 1, 1) + 2 * a(-2, -2, 0, 0) + a(-1, 0, 0, 1) + a(0, -1, 1, 0) +
               a(-2, -1, -1, 0) + a(-1, -2, 0, -1);
        g[7] = 2 * a(-1, 1, 1, -1) + 2 * a(-2, 2, 0, 0) + a(-1, 0, 0, -1) + a(0, 1, 1, 0) +
               a(-2, 1, -1, 0) + a(-1, 2, 0, 1);
    }
    int32_t gmin = g[0], gmax = g[0];
    for (int k = 1; k < 8; ++k) {
        gmin = std::min(gmin, g[k]);
        gmax = std::max(gmax, g[k]);
    }
    const int32_t t = gmin + std::max(gmax >> 1, 1);

    // Entries per direction: e[k][0] the colour of the left and right
    // neighbours' class (X for red or blue, H for green), e[k][1] the middle
    // one (green, or the own green), e[k][2] the third (Y or V).  For a red or
    // blue centre the own colour is entry 0, for a green centre entry 1.
    int32_t e[8][3];
    if (green) {
        const int32_t e0[8][3] = {
            {n(-1, -2) + n(1, -2), n(0, -2) + n(0, 0), 2 * n(0, -1)},
            {2 * n(1, 0), n(0, 0) + n(2, 0), n(2, -1) + n(2, 1)},
            {n(-1, 2) + n(1, 2), n(0, 0) + n(0, 2), 2 * n(0, 1)},
            {2 * n(-1, 0), n(-2, 0) + n(0, 0), n(-2, -1) + n(-2, 1)},
            {n(1, -2) + n(1, 0), 2 * n(1, -1), n(0, -1) + n(2, -1)},
            {n(1, 0) + n(1, 2), 2 * n(1, 1), n(0, 1) + n(2, 1)},
            {n(-1, -2) + n(-1, 0), 2 * n(-1, -1), n(-2, -1) + n(0, -1)},
            {n(-1, 0) + n(-1, 2), 2 * n(-1, 1), n(-2, 1) + n(0, 1)}};
        std::copy(&e0[0][0], &e0[0][0] + 24, &e[0][0]);
    } else {
        const int32_t e0[8][3] = {
            {n(0, -2) + n(0, 0), 2 * n(0, -1), n(-1, -1) + n(1, -1)},
            {n(0, 0) + n(2, 0), 2 * n(1, 0), n(1, -1) + n(1, 1)},
            {n(0, 0) + n(0, 2), 2 * n(0, 1), n(-1, 1) + n(1, 1)},
            {n(-2, 0) + n(0, 0), 2 * n(-1, 0), n(-1, -1) + n(-1, 1)},
            {n(0, 0) + n(2, -2), (n(0, -1) + n(1, -2) + n(1, 0) + n(2, -1)) >> 1, 2 * n(1, -1)},
            {n(0, 0) + n(2, 2), (n(0, 1) + n(1, 0) + n(1, 2) + n(2, 1)) >> 1, 2 * n(1, 1)},
            {n(-2, -2) + n(0, 0), (n(-2, -1) + n(-1, -2) + n(-1, 0) + n(0, -1)) >> 1, 2 * n(-1, -1)},
            {n(-2, 2) + n(0, 0), (n(-2, 1) + n(-1, 0) + n(-1, 2) + n(0, 1)) >> 1, 2 * n(-1, 1)}};
        std::copy(&e0[0][0], &e0[0][0] + 24, &e[0][0]);
    }
    int32_t sum[3] = {0, 0, 0}, count = 0;
    for (int k = 0; k < 8; ++k) {
        if (g[k] < t) {
            ++count;
            for (int z = 0; z < 3; ++z) sum[z] += e[k][z];
        }
    }
    const int32_t c = n(0, 0);
    const float div = float(2 * count);
    auto other = [&](int32_t sz, int32_t sown) {
        return clampSample(c + roundCurrent(float(sz - sown) / div), max);
    };
    if (green) {
        const int32_t h = other(sum[0], sum[1]), v = other(sum[2], sum[1]);
        return lp == vekBayerPatternGBRG ? Bgr{h, c, v} : Bgr{v, c, h};
    }
    const int32_t gr = other(sum[1], sum[0]), y = other(sum[2], sum[0]);
    return lp == vekBayerPatternRGGB ? Bgr{y, gr, c} : Bgr{c, gr, y};
}

// ---- interior kernel -------------------------------------------------------
#if VEK_VEC
// R (1 or 2) interior rows, two vectors of pixels at a time: the even and the odd
// columns apart (each a class of its own, so every lane of a vector takes the
// same rules), one pixel per widened signed lane (16 bits at 8u, 32 at 16u).
// Gradients, threshold, entries and sums in integers, and at 8u the divisions
// too (with the results of single precision); at 16u the divisions, and the
// scale, in single precision.  Samples 0 to 2 of each pixel are stored; sample
// 3 is never written.  Two rows together share the taps and differences of
// the four rows they both read.
template <class T, int R>
void vngRowVector(SamplePtr<const T> srow, ptrdiff_t ss, ptrdiff_t width, int32_t lpEven0, const float* scale,
                  SamplePtr<T> drow0, ptrdiff_t ds) {
    using N = typename dv::Lanes<T>::Narrow;
    using G = dv::Signed<T>;
    using W = dv::Wide<T>;
    constexpr int32_t max = kSampleMax<T>;
    constexpr ptrdiff_t ts = sizeof(T), L = N::lanes;
    const G zero = v::zero<G>(), one = v::set1<G>(1);
    // The taps of a half, row by row: [(dy + 2) * 6 + column offset + 2 from the even pixel].
    using Taps = G[(4 + R) * 6];
    const float f[3] = {scale ? scale[0] : 1.0f, scale ? scale[1] : 1.0f, scale ? scale[2] : 1.0f};
    // The rounding mode in force (the SSE control word's rounding field).
    const int mode = int(v::getControlWord() >> 13) & 3;

    // One half vector of one class: 25 taps in, the selected directions
    // (grads), then B, G, R out, each clamped and scaled when asked (half).
    // t holds the six streamed columns of each row; the odd class sits one
    // column to the right of the even one, so both read the same taps.
    // The gradients and the threshold of one class.
    auto grads = [&]<bool green, int cls, int r>(const Taps& t, G g[8], G& thr)
                     __attribute__((always_inline)) {
        auto n = [&](int dx, int dy) { return t[(dy + 2 + r) * 6 + dx + cls + 2]; };
        auto a = [&](int x1, int y1, int x2, int y2) { return v::abs(n(x1, y1) - n(x2, y2)); };
        auto x2 = [](G x) { return x + x; };
        // The gradients from shared parts: v(x, y) and h(x, y) are the
        // vertical and horizontal differences centred on (x, y), d(x, y) and
        // u(x, y) the two diagonal ones; north and south share the weighted
        // row of vertical differences through the centre, and so on.
        auto v2 = [&](int x, int y) { return a(x, y - 1, x, y + 1); };
        auto h2 = [&](int x, int y) { return a(x - 1, y, x + 1, y); };
        auto d2 = [&](int x, int y) { return a(x - 1, y + 1, x + 1, y - 1); };  // rising
        auto u2 = [&](int x, int y) { return a(x - 1, y - 1, x + 1, y + 1); };  // falling
        auto rowV = [&](int y) { return x2(v2(0, y)) + v2(-1, y) + v2(1, y); };
        auto colH = [&](int x) { return x2(h2(x, 0)) + h2(x, -1) + h2(x, 1); };
        const G aC = rowV(0), bC = colH(0);
        g[0] = aC + rowV(-1);
        g[1] = bC + colH(1);
        g[2] = aC + rowV(1);
        g[3] = bC + colH(-1);
        const G dNE = d2(0, 0), dSE = u2(0, 0);
        if constexpr (green) {
            g[4] = x2(dNE + d2(1, -1) + d2(0, -1) + d2(1, 0));
            g[5] = x2(dSE + u2(1, 1) + u2(1, 0) + u2(0, 1));
            g[6] = x2(dSE + u2(-1, -1) + u2(0, -1) + u2(-1, 0));
            g[7] = x2(dNE + d2(-1, 1) + d2(0, 1) + d2(-1, 0));
        } else {
            // One-step diagonal differences beside each two-step one.
            auto q = [&](int x, int y) { return a(x, y, x + 1, y - 1); };  // rising
            auto w = [&](int x, int y) { return a(x, y, x + 1, y + 1); };  // falling
            auto cR = [&](int x, int y) { return x2(d2(x, y)) + q(x - 1, y) + q(x, y + 1); };
            auto cF = [&](int x, int y) { return x2(u2(x, y)) + w(x - 1, y) + w(x, y - 1); };
            const G rC = x2(dNE) + q(-1, 0) + q(0, 1), fC = x2(dSE) + w(-1, 0) + w(0, -1);
            g[4] = rC + cR(1, -1);
            g[5] = fC + cF(1, 1);
            g[6] = fC + cF(-1, -1);
            g[7] = rC + cR(-1, 1);
        }
        G gmin = g[0], gmax = g[0];
        for (int k = 1; k < 8; ++k) gmin = v::min(gmin, g[k]), gmax = v::max(gmax, g[k]);
        thr = gmin + v::max(v::shr<1>(gmax), one);
    };

    // The selected directions' entries of one class to B, G, R; sel(k) tells
    // whether direction k is selected.
    auto half = [&]<bool green, class S>(const G* b, S sel, int32_t lp, G out[3]) __attribute__((always_inline)) {
        auto n = [&](int dx, int dy) { return b[(dy + 2) * 6 + dx + 2]; };
        auto x2 = [](G x) { return x + x; };
        // Entries (own, left-right class, third).
        const G c = n(0, 0);
        auto h4 = [&](G a0, G a1, G a2, G a3) { return v::shr<1>(a0 + a1 + a2 + a3); };
        // The entries of direction k.
        auto entry = [&](int k, G& e0, G& e1, G& e2) __attribute__((always_inline)) {
            auto set = [&](G a, G b, G d) { e0 = a, e1 = b, e2 = d; };
            if constexpr (green) {
                switch (k) {
                    case 0: set(n(0, -2) + c, n(-1, -2) + n(1, -2), x2(n(0, -1))); break;
                    case 1: set(c + n(2, 0), x2(n(1, 0)), n(2, -1) + n(2, 1)); break;
                    case 2: set(c + n(0, 2), n(-1, 2) + n(1, 2), x2(n(0, 1))); break;
                    case 3: set(n(-2, 0) + c, x2(n(-1, 0)), n(-2, -1) + n(-2, 1)); break;
                    case 4: set(x2(n(1, -1)), n(1, -2) + n(1, 0), n(0, -1) + n(2, -1)); break;
                    case 5: set(x2(n(1, 1)), n(1, 0) + n(1, 2), n(0, 1) + n(2, 1)); break;
                    case 6: set(x2(n(-1, -1)), n(-1, -2) + n(-1, 0), n(-2, -1) + n(0, -1)); break;
                    default: set(x2(n(-1, 1)), n(-1, 0) + n(-1, 2), n(-2, 1) + n(0, 1)); break;
                }
            } else {
                switch (k) {
                    case 0: set(n(0, -2) + c, x2(n(0, -1)), n(-1, -1) + n(1, -1)); break;
                    case 1: set(c + n(2, 0), x2(n(1, 0)), n(1, -1) + n(1, 1)); break;
                    case 2: set(c + n(0, 2), x2(n(0, 1)), n(-1, 1) + n(1, 1)); break;
                    case 3: set(n(-2, 0) + c, x2(n(-1, 0)), n(-1, -1) + n(-1, 1)); break;
                    case 4: set(c + n(2, -2), h4(n(0, -1), n(1, -2), n(1, 0), n(2, -1)), x2(n(1, -1))); break;
                    case 5: set(c + n(2, 2), h4(n(0, 1), n(1, 0), n(1, 2), n(2, 1)), x2(n(1, 1))); break;
                    case 6: set(n(-2, -2) + c, h4(n(-2, -1), n(-1, -2), n(-1, 0), n(0, -1)), x2(n(-1, -1))); break;
                    default: set(n(-2, 2) + c, h4(n(-2, 1), n(-1, 0), n(-1, 2), n(0, 1)), x2(n(-1, 1))); break;
                }
            }
        };
        G sum[3] = {zero, zero, zero}, count = zero;
        if constexpr (sizeof(T) == 1 && !VEK_VEC_AVX512) {
            // At 8u on AVX2 each direction's entries are formed where they
            // are summed, and the taps are read from memory again before the
            // fourth and the seventh direction rather than kept in registers
            // from the first ones, which spares their spills and measured
            // faster.  The sums stay in plain variables, which the barrier
            // leaves in registers.
            G s0 = zero, s1 = zero, s2 = zero;
            auto add = [&](int k) __attribute__((always_inline)) {
                if (k == 3 || k == 6) v::rereadMemory();
                G e0, e1, e2;
                entry(k, e0, e1, e2);
                const v::Mask<G> m = sel(k);
                count = v::countWhere(m, count);
                s0 = v::addWhere(m, s0, e0);
                s1 = v::addWhere(m, s1, e1);
                s2 = v::addWhere(m, s2, e2);
            };
            [&]<int... k>(std::integer_sequence<int, k...>) __attribute__((always_inline)) {
                (add(k), ...);
            }(std::make_integer_sequence<int, 8>{});
            sum[0] = s0, sum[1] = s1, sum[2] = s2;
        } else {
            // Elsewhere all entries first, which compiles faster.
            G e[8][3];
            [&]<int... k>(std::integer_sequence<int, k...>) __attribute__((always_inline)) {
                (entry(k, e[k][0], e[k][1], e[k][2]), ...);
            }(std::make_integer_sequence<int, 8>{});
            for (int k = 0; k < 8; ++k) {
                const v::Mask<G> m = sel(k);
                count = v::countWhere(m, count);
                for (int z = 0; z < 3; ++z) sum[z] = v::addWhere(m, sum[z], e[k][z]);
            }
        }
        // (S_z - S_own) / (2c) rounded in the current mode, added to C,
        // clamped.  At 8u in 16-bit integers, with the results of single
        // precision: |S_z - S_own| <= 510c, so a quotient that is not an
        // integer or a half-integer lies at least 1/32 from each, far beyond
        // the error of the float quotient, which thus rounds as the exact one.
        // floor(u / 2c) for the u >= 0 taken here is the high half of u, its
        // low bit cleared, times ceil(2^15 / c).  u carries 256 times 2c,
        // taken off again with C, and the bias of the mode: c to nearest (a
        // tie, u a multiple of 2c, takes the even one of floor(u / 2c) and
        // floor((u - 1) / 2c)), 0 downwards, 2c - 1 upwards, and 2c - 1 below
        // zero towards zero.  At 16u in single precision.
        auto other = [&](G sz) {
            const G diff = sz - sum[0];
            G res;
            if constexpr (sizeof(typename G::Lane) == 2) {
                static constexpr int16_t kRecip[8] = {-32768, 16384, 10923, 8192, 6554, 5462, 4682, 4096};
                const G recip = v::lookupCount16(kRecip, count), even = v::set1<G>(-2);
                auto quot = [&](G u) {
                    return v::reinterpret<G>(v::mulhi(v::reinterpret<v::U16>(v::bitAnd(u, even)),
                                                      v::reinterpret<v::U16>(recip)));
                };
                const G base = v::shl<9>(count), off = c - v::set1<G>(256), d1 = x2(count) - one;
                switch (mode) {
                    case kRoundNearest: {
                        const G u = diff + base + count, q1 = quot(u), q2 = quot(u - one);
                        res = off + (q1 - v::bitAnd(q1 - q2, q1));
                        break;
                    }
                    case kRoundDown: res = off + quot(diff + base); break;
                    case kRoundUp: res = off + quot(diff + base + d1); break;
                    default: res = off + quot(diff + base + v::bitAnd(v::shr<15>(diff), d1)); break;
                }
            } else {
                const v::F32 divF = v::toFloat(x2(count));
                res = c + v::roundToInt(v::toFloat(diff) / divF);
            }
            return v::min(v::max(res, zero), v::set1<G>(typename G::Lane(max)));
        };
        const G ra = other(sum[1]), rb = other(sum[2]);
        switch (lp) {
            case vekBayerPatternBGGR: out[0] = c, out[1] = ra, out[2] = rb; break;
            case vekBayerPatternRGGB: out[0] = rb, out[1] = ra, out[2] = c; break;
            case vekBayerPatternGBRG: out[0] = ra, out[1] = c, out[2] = rb; break;
            default: out[0] = rb, out[1] = c, out[2] = ra; break;
        }
        if (scale) {
            const v::F32 zf = v::zero<v::F32>(), mf = v::set1<v::F32>(float(max));
            auto mulClamp = [&](v::I32 x, float factor) {
                v::F32 p = v::toFloat(x) * v::set1<v::F32>(factor);
                p = v::select(v::eq(p, p), p, zf);  // NaN gives 0
                return v::roundToInt(v::min(v::max(p, zf), mf));
            };
            for (int k = 0; k < 3; ++k) {
                if constexpr (sizeof(typename G::Lane) == 2)
                    out[k] = v::narrowSat<G>(mulClamp(v::widenLo(out[k]), f[k]), mulClamp(v::widenHi(out[k]), f[k]));
                else
                    out[k] = mulClamp(out[k], f[k]);
            }
        }
    };

    // At 8u the directions of all pixels of a half, (0, 0) green or not, in
    // one call of their own, so that the differences that pixels of both
    // classes and rows read are taken once; each class then takes its entries
    // in a call of its own.
    using Sel = v::Mask<G>[R][2][8];  // [row][class][direction]
    auto dirsAll = [&]<bool g00>(const Taps& t, Sel& sel) __attribute__((always_inline)) {
        v::Mask<G> m[R][2][8];
        auto dirs = [&]<bool green, int cls, int r>() __attribute__((always_inline)) {
            G g[8], thr;
            grads.template operator()<green, cls, r>(t, g, thr);
            for (int k = 0; k < 8; ++k) m[r][cls][k] = v::lt(g[k], thr);
        };
        dirs.template operator()<g00, 0, 0>();
        dirs.template operator()<!g00, 1, 0>();
        if constexpr (R == 2) {
            dirs.template operator()<!g00, 0, 1>();
            dirs.template operator()<g00, 1, 1>();
        }
        for (int r = 0; r < R; ++r)
            for (int k = 0; k < 2; ++k)
                for (int d = 0; d < 8; ++d) sel[r][k][d] = m[r][k][d];
    };
    auto dirsApart = [&]<bool g00>(const Taps& t, Sel& sel)
                         __attribute__((noinline)) { dirsAll.template operator()<g00>(t, sel); };
    auto dirsHalf = [&](bool g00, const Taps& t, Sel& sel) __attribute__((always_inline)) {
        if (g00)
            dirsApart.template operator()<true>(t, sel);
        else
            dirsApart.template operator()<false>(t, sel);
    };
    // The calls read their taps and directions from memory, which keeps the
    // register pressure down and measured faster; at 16u all stays inline, so
    // that the classes and rows share their work.
    // At 8u one call for each colour class, whatever the pixels' row and
    // column, which keeps the code that the pass runs small.
    auto halfApart = [&]<bool green>(const G* b, const v::Mask<G> sel[8], int32_t lp, G out[3])
                         __attribute__((noinline)) {
        half.template operator()<green>(b, [&](int k) { return sel[k]; }, lp, out);
    };
    auto oneClass = [&]<bool green, int cls, int r>(const Taps& t, const v::Mask<G> sel[8], int32_t lp, G out[3])
                        __attribute__((always_inline)) {
        // The taps around the pixel: r rows down, cls columns right.
        const G* b = t + r * 6 + cls;
        if constexpr (sizeof(T) == 1) {
            halfApart.template operator()<green>(b, sel, lp, out);
        } else {
            G g[8], thr;
            grads.template operator()<green, cls, r>(t, g, thr);
            half.template operator()<green>(b, [&](int k) { return v::lt(g[k], thr); }, lp, out);
        }
    };

    // cnt pixels from column x0, whose local pattern is lpE.
    auto pair = [&](ptrdiff_t x0, ptrdiff_t cnt, int32_t lpE) __attribute__((noinline)) {
        // Taps by class: [class][half][dy][dx], from streams of the row
        // starting at columns x0 - 2, x0 and x0 + 2; each stream reads up to
        // column x0 + cnt + 1 and no further.
        Taps t[2];  // [half]
        if (cnt == 2 * L) {
            // A whole vector pair: each wide lane of a stream holds an even
            // and an odd column, whose low and high halves are the two
            // classes' taps in pixel order.
            const W low = v::set1<W>(typename W::Lane(max));
            for (int dy = -2; dy <= R + 1; ++dy)
                for (int si = 0; si < 3; ++si) {
                    const ptrdiff_t s0 = 2 * si - 2;
                    const SamplePtr<const T> p = byteOffset(srow, dy * ss + (x0 + s0) * ts);
                    for (int h = 0; h < 2; ++h) {
                        const W w = v::load<W>(p + h * L);
                        const G ev = v::reinterpret<G>(v::bitAnd(w, low));
                        const G od = v::reinterpret<G>(v::shr<8 * int(sizeof(T))>(w));
                        t[h][(dy + 2) * 6 + 2 * si] = ev;
                        t[h][(dy + 2) * 6 + 2 * si + 1] = od;
                    }
                }
        } else {
            // The streams split into even and odd columns.
            for (int dy = -2; dy <= R + 1; ++dy)
                for (int si = 0; si < 3; ++si) {
                    const ptrdiff_t s0 = 2 * si - 2;
                    const ptrdiff_t count = std::min<ptrdiff_t>(cnt + 2 - s0, 2 * L);
                    const SamplePtr<const T> p = byteOffset(srow, dy * ss + (x0 + s0) * ts);
                    const N in0 = v::loadN<N>(p, std::min<ptrdiff_t>(count, L));
                    const N in1 = v::loadN<N>(p + L, std::max<ptrdiff_t>(count - L, 0));
                    N ev, od;
                    v::deinterleave2(in0, in1, ev, od);
                    // Stream s0: even lanes are column offset s0 of even
                    // pixels and s0 - 1 of odd pixels; odd lanes s0 + 1 and s0.
                    for (int h = 0; h < 2; ++h) {
                        const G e = v::reinterpret<G>(h ? v::widenHi(ev) : v::widenLo(ev));
                        const G o = v::reinterpret<G>(h ? v::widenHi(od) : v::widenLo(od));
                        t[h][(dy + 2) * 6 + 2 * si] = e;
                        t[h][(dy + 2) * 6 + 2 * si + 1] = o;
                    }
                }
        }
        const bool g00 = isGreenSite(lpE);
        Sel sel[2];  // [half], at 8u; at 16u each class takes its directions inline
        if constexpr (sizeof(T) == 1)
            for (int h = 0; h < 2; ++h) dirsHalf(g00, t[h], sel[h]);
        auto row = [&]<int r>() __attribute__((always_inline)) {
        const SamplePtr<T> drow = byteOffset(drow0, r * ds);
        G o[2][2][3];  // [class][half][B, G, R]
        const int32_t lpEven = r ? lpE ^ 3 : lpE;
        const bool evenGreen = isGreenSite(lpEven);
        for (int h = 0; h < 2; ++h) {
            if (evenGreen) {
                oneClass.template operator()<true, 0, r>(t[h], sel[h][r][0], lpEven, o[0][h]);
                oneClass.template operator()<false, 1, r>(t[h], sel[h][r][1], lpEven ^ 2, o[1][h]);
            } else {
                oneClass.template operator()<false, 0, r>(t[h], sel[h][r][0], lpEven, o[0][h]);
                oneClass.template operator()<true, 1, r>(t[h], sel[h][r][1], lpEven ^ 2, o[1][h]);
            }
        }
#if !VEK_VEC_AVX512
        if constexpr (sizeof(T) == 1) {
            if (cnt == 2 * L) {
                // Whole vectors of 8u pixels: each pixel's B and G as one
                // word, R as another, stored from general registers, bytes
                // 0..1 and byte 2.
                for (int h = 0; h < 2; ++h)
                    v::storeWordsAC4((drow + 4 * (x0 + h * L)).bytes(), v::bitOr(o[0][h][0], v::shl<8>(o[0][h][1])),
                                     v::bitOr(o[1][h][0], v::shl<8>(o[1][h][1])), o[0][h][2], o[1][h][2]);
                return;
            }
        }
#endif
        // Back to pixel order (an even pixel in the low half of each wide
        // lane, the odd one in the high half), then B, G, R, fourth sample
        // interleaved.
        N ch[2][4];  // [vector of pixels][channel]
        for (int h = 0; h < 2; ++h)
            for (int k = 0; k < 3; ++k)
                ch[h][k] = v::reinterpret<N>(v::bitOr(v::reinterpret<W>(o[0][h][k]),
                                                      v::shl<8 * int(sizeof(T))>(v::reinterpret<W>(o[1][h][k]))));
        ch[0][3] = ch[1][3] = v::zero<N>();
        for (int part = 0; part < 2; ++part) {
            const ptrdiff_t px0 = part * L, pn = std::min<ptrdiff_t>(L, cnt - px0);
            if (pn <= 0) break;
            const SamplePtr<T> d = drow + 4 * (x0 + px0);
#if VEK_VEC_AVX512
            N out[4];
            v::interleave4(ch[part], out);
            const v::Mask<N> notFourth = ~v::eq(v::bitAnd(v::iota<N>(), v::set1<N>(3)), v::set1<N>(3));
            for (int i = 0; i < 4; ++i) {
                const ptrdiff_t left = 4 * pn - i * L;
                if (left <= 0) break;
                v::storeSelected(d + i * L, out[i], v::firstN<N>(left) & notFourth);
            }
#else
            // Through a stack buffer: per pixel, the first two samples in one
            // store and the third in another, so the fourth is never touched.
            alignas(64) T buf[4 * L];
            v::storeInterleaved<4>(buf, ch[part]);
            uint8_t* db = d.bytes();
            const uint8_t* sb = reinterpret_cast<const uint8_t*>(buf);
            for (ptrdiff_t i = 0; i < pn; ++i, db += 4 * sizeof(T), sb += 4 * sizeof(T)) {
                std::memcpy(db, sb, 2 * sizeof(T));
                std::memcpy(db + 2 * sizeof(T), sb + 2 * sizeof(T), sizeof(T));
            }
#endif
        }
        };
        row.template operator()<0>();
        if constexpr (R == 2) row.template operator()<1>();
    };
    // Whole vector pairs from column 0; the last partial one, where the row
    // holds a whole one, is the whole pair that ends at the row's end: its
    // first pixels are written again with the same values, and on an odd
    // column the classes swap.
    if (width >= 2 * L) {
        for (ptrdiff_t xs = 0;; xs += 2 * L) {
            const ptrdiff_t x0 = std::min<ptrdiff_t>(xs, width - 2 * L);
            pair(x0, 2 * L, (x0 & 1) ? lpEven0 ^ 2 : lpEven0);
            if (x0 + 2 * L >= width) break;
        }
    } else {
        pair(0, width, lpEven0);
    }
}
#endif

// Every pixel from its own neighbourhood; which pixels go together does not
// change a result.
template <class T>
void vngInterior(SamplePtr<const T> pSrc, int64_t srcStep, const int64_t* interiorSize, const float* scale,
                 SamplePtr<T> pDst, int64_t dstStep, int32_t lp0) {
    const ptrdiff_t iw = interiorSize[0], ih = interiorSize[1];
    if (iw < 1 || ih < 1) return;
    for (ptrdiff_t j = 0; j < ih; ++j) {
        const SamplePtr<const T> srow = byteOffset(pSrc, j * srcStep);
        const SamplePtr<T> drow = byteOffset(pDst, j * dstStep);
#if VEK_VEC
        if (j + 1 < ih) {
            vngRowVector<T, 2>(srow, srcStep, iw, localPattern(lp0, 0, j), scale, drow, dstStep);
            ++j;
        } else {
            vngRowVector<T, 1>(srow, srcStep, iw, localPattern(lp0, 0, j), scale, drow, dstStep);
        }
#else
        constexpr int32_t max = kSampleMax<T>;
        constexpr ptrdiff_t ts = sizeof(T);
        const float f[3] = {scale ? scale[0] : 1.0f, scale ? scale[1] : 1.0f, scale ? scale[2] : 1.0f};
        for (ptrdiff_t i = 0; i < iw; ++i) {
            Hood n;
            for (int dy = -2; dy <= 2; ++dy) {
                const SamplePtr<const T> p = byteOffset(srow, dy * srcStep + (i - 2) * ts);
                for (int dx = 0; dx < 5; ++dx) n.v[dy + 2][dx] = p[dx];
            }
            Bgr out = vngPixel(n, localPattern(lp0, i, j), max);
            if (scale) {
                out = {scaled(out.b, f[0], max), scaled(out.g, f[1], max), scaled(out.r, f[2], max)};
            }
            const SamplePtr<T> d = drow + 4 * i;
            d.store(0, T(out.b));
            d.store(1, T(out.g));
            d.store(2, T(out.r));
        }
#endif
    }
}

// ---- entry -----------------------------------------------------------------
template <class T, class Kernel>
vekStatus cfaToBgraVng(const T* pSrc, const vekiRoiRectL* srcRoi, const vekiImageSizeL* srcSize,
                       int64_t srcStep, const float* scale, T* pDst, int64_t dstStep, int32_t pattern,
                       Kernel kernel) {
    constexpr int64_t kMax32 = 2147483647;
    if (pSrc == nullptr || pDst == nullptr || srcRoi == nullptr || srcSize == nullptr)
        return vekStatusNullPointer;
    const vekiRoiRectL roi = *srcRoi;
    const int64_t W = srcSize->width, H = srcSize->height;
    if (roi.width > kMax32 || roi.height > kMax32 || W > kMax32 || H > kMax32)
        return vekStatusSizeTooLarge;
    if (W < 5 || H < 5) return vekStatusBadSize;
    if (badPattern(pattern)) return vekStatusBadArgument;
    if (roi.x < 0 || roi.y < 0 || roi.x >= W || roi.y >= H) return vekStatusBadSize;
    if (roi.width < 1 || roi.height < 1) return vekStatusOk;

    constexpr ptrdiff_t P = 4 * sizeof(T);
    const int64_t x = roi.x, y = roi.y, xe = x + roi.width, ye = y + roi.height;
    const int64_t x0 = std::max<int64_t>(x, 2), y0 = std::max<int64_t>(y, 2);
    const int64_t x1 = std::min<int64_t>(xe - 1, W - 3), y1 = std::min<int64_t>(ye - 1, H - 3);
    const int64_t iw = x1 - x0 + 1, ih = y1 - y0 + 1;
    const SamplePtr<const T> srcBase = samples(pSrc);
    const SamplePtr<T> dstBase = samples(pDst);
    auto src = [&](int64_t c, int64_t r) { return byteOffset(srcBase, r * srcStep + c * ptrdiff_t(sizeof(T))); };
    auto dst = [&](int64_t c, int64_t r) { return byteOffset(dstBase, (r - y) * dstStep + (c - x) * P); };
    // The kernels take bytes at 8u and sample addresses at 16u.
    auto run = [&](SamplePtr<const T> s, const int64_t* sz, SamplePtr<T> d, int32_t lp) {
        if constexpr (sizeof(T) == 1)
            kernel(s.bytes(), srcStep, sz, scale, d.bytes(), dstStep, lp);
        else
            kernel(s, srcStep, sz, scale, d, dstStep, lp);
    };

    if (iw < 1 || ih < 1) {
        // No interior column or row: each region pixel inside the image takes
        // the value of the nearest pixel two pixels inside the edges.
        const int64_t cEnd = std::min(xe, W), rEnd = std::min(ye, H);
        const int64_t one[2] = {1, 1};
        for (int64_t r = y; r < rEnd; ++r) {
            const int64_t rr = std::clamp<int64_t>(r, 2, H - 3);
            for (int64_t c = x; c < cEnd; ++c) {
                const int64_t cc = std::clamp<int64_t>(c, 2, W - 3);
                run(src(cc, rr), one, dst(c, r), kLocalPatternTable[pattern][(cc & 1) + 2 * (rr & 1)]);
            }
        }
        return vekStatusOk;
    }

    const int64_t size[2] = {iw, ih};
    run(src(x0, y0), size, dst(x0, y0), kLocalPatternTable[pattern][(x0 & 1) + 2 * (y0 & 1)]);

    // Columns first, then whole-width rows, which carry the filled columns.
    uint8_t* d = dst(x0, y0).bytes();
    uint8_t* d1 = dst(x1, y0).bytes();
    const int64_t column[2] = {P, ih};
    if (x == 0) vekiCopyBytes2D_L(d, dstStep, d - 2 * P, dstStep, column);
    if (x == 0 || x == 1) vekiCopyBytes2D_L(d, dstStep, d - P, dstStep, column);
    if (x <= W - 2 && xe >= W - 1) vekiCopyBytes2D_L(d1, dstStep, d1 + P, dstStep, column);
    if (xe >= W) vekiCopyBytes2D_L(d1, dstStep, d1 + 2 * P, dstStep, column);
    const int64_t row[2] = {roi.width * P, 1};
    auto rowAt = [&](int64_t r) { return dst(x, r).bytes(); };
    if (y == 0) vekiCopyBytes2D_L(rowAt(2), dstStep, rowAt(0), dstStep, row);
    if (y == 0 || y == 1) vekiCopyBytes2D_L(rowAt(2), dstStep, rowAt(1), dstStep, row);
    if (y <= H - 2 && ye >= H - 1) vekiCopyBytes2D_L(rowAt(H - 3), dstStep, rowAt(H - 2), dstStep, row);
    if (ye >= H) vekiCopyBytes2D_L(rowAt(H - 3), dstStep, rowAt(H - 1), dstStep, row);
    return vekStatusOk;
}

}  // namespace

void vekVngInterior_8u(const uint8_t* pSrc, int64_t srcStep, const int64_t* interiorSize,
                       const float* scale, uint8_t* pDst, int64_t dstStep, int32_t localPattern) {
    vngInterior(samples(pSrc), srcStep, interiorSize, scale, samples(pDst), dstStep, localPattern);
}

void vekVngInterior_16u(SamplePtr<const uint16_t> pSrc, int64_t srcStep, const int64_t* interiorSize,
                        const float* scale, SamplePtr<uint16_t> pDst, int64_t dstStep, int32_t localPattern) {
    vngInterior(pSrc, srcStep, interiorSize, scale, pDst, dstStep, localPattern);
}

vekStatus vekiCFAToBGRA_VNG_8u_C1C4R_L(const uint8_t* pSrc, const vekiRoiRectL* srcRoi,
                                       const vekiImageSizeL* srcSize, int64_t srcStep,
                                       const float scale[3], uint8_t* pDst, int64_t dstStep,
                                       vekiBayerPattern pattern) {
    return cfaToBgraVng(pSrc, srcRoi, srcSize, srcStep, scale, pDst, dstStep, pattern,
                        vekVngInterior_8u);
}

vekStatus vekiCFAToBGRA_VNG_16u_C1C4R_L(const uint16_t* pSrc, const vekiRoiRectL* srcRoi,
                                        const vekiImageSizeL* srcSize, int64_t srcStep,
                                        const float scale[3], uint16_t* pDst, int64_t dstStep,
                                        vekiBayerPattern pattern) {
    return cfaToBgraVng(pSrc, srcRoi, srcSize, srcStep, scale, pDst, dstStep, pattern,
                        vekVngInterior_16u);
}

}  // namespace vek
