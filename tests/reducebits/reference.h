// The reductions as their definitions state them, sample by sample, as the
// oracle of the sweeps.  The oracle writes into a model of the destination
// memory with the same row addressing as the library (byte or element steps,
// by method), so comparing the whole buffers also shows every byte written
// that must stay untouched.  Which form converts which pixel is decided here
// from the rules as written, independently of the library's code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "reducebits/reducebits.h"

namespace rbref {

// Computes the expected output of one reduction call in scalar code, one sample at a time.
// reduce() takes the traits of a type pair from a Desc, works out the row addressing from the
// method, and then follows one of three paths: noneSample() for kind 0, orderedSample() for kind
// 4, and an error-diffusion loop for the other kinds. Samples enter through valueOf(), which
// shifts signed 16-bit sources to start at 0, and leave through writeCode(), which undoes that
// shift for signed destinations. The flags for fused or separate arithmetic are chosen in reduce()
// from pixel position, row width and sometimes the row's address, because the two forms can round
// differently.
enum Id { i16s8u, i16s, i16u8u, i16u, i32f16s, i32f16u, i32f8u, i8u };

// Sizes are in bytes, and several traits are derived from them alone: a 4-byte source is taken to
// be float, so a new 4-byte integer source would need floatSrc() changed.
struct Desc {
    Id id;
    int srcSize, dstSize;
    bool floatSrc() const { return srcSize == 4; }
    bool offsetSrc() const { return id == i16s8u || id == i16s; }
    bool signedDst() const { return id == i16s || id == i32f16s; }
    bool wideToByte() const { return srcSize == 2 && dstSize == 1; }
    int top() const { return dstSize == 1 ? 255 : 65535; }
    // Full scale of the source after the signed offset is removed; stepsOf() divides it into
    // levels and error diffusion clamps against it.
    float range() const { return floatSrc() ? 1.0f : srcSize == 2 ? 65535.0f : 255.0f; }
    float outScale() const { return dstSize == 1 ? 255.0f : 65535.0f; }
    int srcShift() const { return srcSize == 1 ? 0 : srcSize == 2 ? 1 : 2; }
    int dstShift() const { return dstSize == 1 ? 0 : 1; }
};
inline Desc descOf(int index) {
    // The position in this table is the pair index that callers pass, so index must be 0 to 7 and
    // the order must match theirs.
    static const Desc d[] = {{i16s8u, 2, 1}, {i16s, 2, 2}, {i16u8u, 2, 1}, {i16u, 2, 2},
                             {i32f16s, 4, 2}, {i32f16u, 4, 2}, {i32f8u, 4, 1}, {i8u, 1, 1}};
    return d[index];
}

// Raw samples.
inline float readRaw(const Desc& d, const uint8_t* p) {  // the stored sample, as a float (exact)
    if (d.srcSize == 1) return float(p[0]);
    if (d.srcSize == 4) {
        float f;
        // Copied bytewise because rows may start at an address that is not a multiple of the
        // sample size.
        std::memcpy(&f, p, 4);
        return f;
    }
    if (d.id == i16s8u || d.id == i16s) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return float(v);
    }
    uint16_t v;
    std::memcpy(&v, p, 2);
    return float(v);
}
inline float valueOf(const Desc& d, const uint8_t* p) {  // sample + 32768 for 16s sources
    const float s = readRaw(d, p);
    // -32768 becomes 0, -1 becomes 32767 and 32767 becomes 65535, so signed and unsigned sources
    // share the same level arithmetic.
    return d.offsetSrc() ? s + 32768.0f : s;
}
inline void writeCode(const Desc& d, uint8_t* p, int o) {  // o already within 0..top
    if (d.dstSize == 1) {
        p[0] = uint8_t(o);
        return;
    }
    // The conversion to uint16_t wraps, so a signed destination gets its two's complement bits:
    // code 0 is stored as -32768 (0x8000) and 65535 as 32767.
    const uint16_t v = uint16_t(d.signedDst() ? o - 32768 : o);
    std::memcpy(p, &v, 2);
}
inline int sat(int o, int top) { return o < 0 ? 0 : o > top ? top : o; }
// NaN and values outside the int range give INT32_MIN instead of an undefined conversion. sat()
// then turns that into 0, even for a huge positive input, which is why float samples are limited
// before scaling.
inline int tr(float f) { return (f >= -2147483648.0f && f < 2147483648.0f) ? int(f) : INT32_MIN; }
inline float limited(float v) {
    // NaN joins the low end here, so it ends as code 0. Positive infinity becomes 2, which still
    // saturates to the top code.
    if (std::isnan(v) || v < -1.0f) return -1.0f;
    return v > 2.0f ? 2.0f : v;
}

struct StepPair {
    float step, inverse;
};
// L is the number of intervals, levels - 1, and must not be 0. For 8-bit data and 5 levels, L = 4
// gives a step of 63.75. The inverse is its own quotient rather than 1 / step, which could round
// differently.
inline StepPair stepsOf(const Desc& d, int L) {
    if (d.floatSrc()) return {1.0f / float(L), float(L)};
    return {d.range() / float(L), float(L) / d.range()};
}

// --- no dithering ------------------------------------------------------------------
inline int noneSample(const Desc& d, const uint8_t* p, int L, bool fused) {
    // Rounds to the nearest level: Q is the level below, r the distance above it, and H half a
    // level. With L = 4 and a float sample of 0.4, Q = 1, b = 0.25 and r = 0.15, which exceeds H =
    // 0.125, so v becomes 0.5 and an 8-bit destination gets tr(127.5) = 127.
    const float Lf = float(L), R = 1.0f / Lf, H = 0.5f / Lf, S = d.outScale();
    float v;
    if (d.floatSrc()) {
        const float t = limited(readRaw(d, p));
        const float Q = float(tr(Lf * t));
        const float b = Q * R;
        const float r = fused ? vek::fusedMulAdd(-Q, R, t) : t - b;
        v = r > H ? (fused ? vek::fusedMulAdd(Q, R, R) : b + R) : b;
    } else {
        uint32_t bits = d.srcSize == 1 ? 0x3B808081u : 0x37800080u;
        float c;
        std::memcpy(&c, &bits, 4);
        const float U = valueOf(d, p);
        const float Q = float(tr(Lf * (U * c)));
        const float b = Q * R;
        // For integer sources the residual is fused in either form; the flag affects only how the
        // level is raised.
        const float r = vek::fusedMulAdd(U, c, -b);
        v = r > H ? (fused ? vek::fusedMulAdd(Q, R, R) : b + R) : b;
    }
    return sat(tr(S * v), d.top());
}

// --- the noise tables, built from the generator ------------------------------------------
struct Tables {
    std::vector<float> noise = std::vector<float>(1024);
    std::vector<uint16_t> offsets = std::vector<uint16_t>(1024);
    float at(int64_t x, int64_t rowTerm) const {
        // Both indices wrap at 1024, so column x + 1024 repeats the threshold of column x. Callers
        // pass twice the row number as rowTerm, so the pattern also repeats after 512 rows.
        return noise[(uint32_t(x) + uint32_t(rowTerm) + offsets[size_t(x) & 1023]) & 1023];
    }
};
inline Tables tablesFor(float low, float high) {
    Tables t;
    vek::vekNoiseGenState s;
    vek::vekNoiseGenInit_16s(&s, 0, 1024, 0);
    vek::vekNoiseGen_16s(reinterpret_cast<int16_t*>(t.offsets.data()), 1024, &s);
    // The state is initialised again, so the noise values do not continue the sequence used for
    // the offsets.
    vek::vekNoiseGenInit_32f(&s, low, high, 0);
    vek::vekNoiseGen_32f(t.noise.data(), 1024, &s);
    return t;
}

// --- ordered dithering -----------------------------------------------------------------
inline const float kMatrix[4][4] = {
    {0.0f / 15, 8.0f / 15, 2.0f / 15, 10.0f / 15},
    {12.0f / 15, 4.0f / 15, 14.0f / 15, 6.0f / 15},
    {3.0f / 15, 11.0f / 15, 1.0f / 15, 9.0f / 15},
    {15.0f / 15, 7.0f / 15, 13.0f / 15, 5.0f / 15},
};

// Half adds 0.5 before truncation, but orderedSample() honours it only for float sources and
// i16s8u; other pairs give the same code with either value.
enum class Out { Plain, Half };
inline int orderedSample(const Desc& d, float v, float t, float step, float inverse, bool fusedResidual,
                         bool fusedRaise, Out out) {
    if (d.floatSrc()) v = limited(v);
    // For 8-bit data with L = 4, v = 100 gives q = 1, b = 63.75 and r = 36.25. A matrix entry of
    // 8/15 makes t = 34, so the level rises to 127.5 and the code is 127; an entry of 10/15 makes
    // t = 42.5 and the code stays 63.
    const float q = std::trunc(v * inverse);
    const float b = q * step;
    const float r = fusedResidual ? vek::fusedMulAdd(-q, step, v) : v - b;
    float level = b;
    if (t < r) level = fusedRaise ? vek::fusedMulAdd(q, step, step) : b + step;
    int o;
    // The rounding choice can change the byte: for i16s8u a level of 32767.5 gives 32768 >> 8 =
    // 128 with Half, but 32767 >> 8 = 127 with Plain.
    if (d.floatSrc()) o = out == Out::Half ? tr(vek::fusedMulAdd(level, d.outScale(), 0.5f)) : tr(level * d.outScale());
    else if (d.id == i16s8u && out == Out::Half) o = tr(level + 0.5f) >> 8;
    else if (d.wideToByte()) o = tr(level) >> 8;
    else o = tr(level);
    return sat(o, d.top());
}

// --- the whole reduction, into a model of the destination ------------------------------------
// layout: 0 AC4, 1 C1, 2 C3, 3 C4 (the order of the export names).
inline void reduce(const Desc& d, int layout, const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w,
                   int h, int noise, int kind, int levels) {
    const int L = levels - 1;
    // spp is the distance between pixels in samples and colors is how many of them are converted;
    // they differ only for AC4.
    const int spp = layout == 1 ? 1 : layout == 2 ? 3 : 4;
    const int colors = layout == 3 ? 4 : layout == 1 ? 1 : 3;
    // Row addressing: kind 0 and C4 ordered dithering by byte steps, the
    // others by element steps.
    const bool byteSteps = kind == 0 || (kind == 4 && layout == 3);
    // Element steps drop the part of the step below one sample: 87 bytes between rows of floats
    // become 21 elements, or 84 bytes. A negative step rounds downward, so -5 with 2-byte samples
    // becomes -6.
    const int64_t sStep = byteSteps ? srcStep : int64_t(srcStep >> d.srcShift()) * d.srcSize;
    const int64_t dStep = byteSteps ? dstStep : int64_t(dstStep >> d.dstShift()) * d.dstSize;
    auto sp = [&](int64_t y, int64_t i) { return src + y * sStep + i * d.srcSize; };
    auto dp = [&](int64_t y, int64_t i) { return dst + y * dStep + i * d.dstSize; };

    if (kind == 0) {
        for (int y = 0; y < h; ++y) {
            const int64_t n = int64_t(w) * spp;
            // Number of samples from the row start that use the fused form; the rest form the
            // tail. For n = 37 that is 36 in groups of 4 and 32 in groups of 8. AC4 ignores this
            // count and is fused throughout.
            int64_t fused;
            switch (d.id) {
                case i16s8u: case i32f16s: case i32f8u: fused = n - n % 4; break;
                case i8u: fused = n - n % 8; break;
                case i16s: fused = n; break;
                default: fused = 0;
            }
            for (int64_t i = 0; i < n; ++i) {
                if (layout == 0 && i % 4 == 3) continue;
                const bool f = layout == 0 || i < fused;
                writeCode(d, dp(y, i), noneSample(d, sp(y, i), L, f));
            }
        }
        return;
    }

    const StepPair st = stepsOf(d, L);
    if (kind == 4) {
        float step = st.step;
        if (noise != 0 && d.id == i8u) step = (65280.0f / float(L)) * (1.0f / 256.0f);
        Tables tb;
        if (noise != 0) tb = tablesFor(float(-noise) / 100.0f, float(noise) / 100.0f);
        for (int y = 0; y < h; ++y) {
            const uintptr_t srcAddr = reinterpret_cast<uintptr_t>(sp(y, 0));
            // This is the address within the model, so the model buffer must have the same
            // alignment modulo 64 as the real destination, or groupedAC4() would pick other
            // samples.
            const uintptr_t dstAddr = reinterpret_cast<uintptr_t>(dp(y, 0));
            // One-channel noise rows of 16s, 16u8u, 16u, 8u: is pixel x in a group?
            auto groupedC1 = [&](int64_t x) {
                if (d.id == i16s || d.id == i16u8u) {
                    if (srcAddr % 2) return false;
                    // e is the row's position, in samples, past a 16-byte boundary, and the first
                    // 8 - e pixels form an ungrouped head. With e = 6 and w = 15 the head is 2,
                    // one group of 8 ends at 10, and the remaining 5 allow a further group of 4,
                    // so pixels 2 to 13 are grouped.
                    const int64_t e = (srcAddr / 2) % 8;
                    if (e > 0) {
                        const int64_t hd = std::min<int64_t>(8 - e, w);
                        int64_t end = hd + 8 * ((w - hd) / 8);
                        if (hd < 4 && (w - hd) % 8 >= 4) end += 4;
                        return x >= hd && x < end;
                    }
                }
                return x < w - w % 4;
            };
            // 16s8u AC4 noise rows: is sample i converted in a group of 16?
            auto groupedAC4 = [&](int64_t i) {
                const int64_t S = 4 * int64_t(w);
                if (S < 16) return false;
                if (S < 2400) return i < S - S % 16;
                // Long rows first advance to a 64-byte boundary of the destination, where one
                // sample is one byte. With w = 616 and m = 40, S is 2464 and hd is 24, so samples
                // 24 to 2455 are grouped and the last 8 are not. Alpha samples count in these
                // positions.
                const int64_t m = int64_t(dstAddr % 64), hd = m == 0 ? 0 : 64 - m;
                if (S < hd + 16) return false;
                return i >= hd && i < S - (S - hd) % 16;
            };
            for (int64_t x = 0; x < w; ++x) {
                const float m = kMatrix[y & 3][x & 3];
                // The threshold is computed once per pixel, so its colours share it. Noise is
                // added in matrix units, before scaling by the step.
                const float t = noise != 0 ? (m + tb.at(x, 2 * int64_t(y))) * step : m * step;
                for (int c = 0; c < colors; ++c) {
                    const int64_t i = x * spp + c;
                    // fr selects the fused residual and fl the fused raise. These defaults stand
                    // for C4 with noise and for the multi-channel layouts without noise.
                    bool fr = true, fl = true;
                    Out out = Out::Plain;
                    if (noise == 0) {
                        if (layout == 1) {
                            const int64_t blk = d.id == i8u ? 8 : 4;
                            fr = fl = x < w - w % blk && !(d.id == i32f16s && srcAddr % 4 != 0);
                        }
                    } else if (layout == 1) {
                        out = Out::Half;
                        if (d.floatSrc() || d.id == i16s8u) fl = false;
                        else fr = fl = groupedC1(x);
                    } else if (layout == 0 || layout == 2) {
                        out = Out::Half;
                        if (d.floatSrc() || (d.id == i16s8u && layout == 2)) fl = false;
                        else if (d.id == i16s8u) fl = !groupedAC4(i);
                    }
                    writeCode(d, dp(y, i), orderedSample(d, valueOf(d, sp(y, i)), t, step, st.inverse, fr, fl, out));
                }
            }
        }
        return;
    }

    // Error diffusion, channel by channel; rows carry across channels.
    Tables tb;
    if (noise != 0)
        tb = tablesFor((float(50 - noise) * st.step) / 100.0f, (float(50 + noise) * st.step) / 100.0f);
    // Two zero entries on each side let the filters read from x - 2 to x + 2 without edge tests.
    // Only entries 0 to w - 1 are written, so neighbours outside the image contribute no error.
    const int pad = 2, rowLen = w + 2 * pad;
    // Allocated once, before the channel loop, and not cleared between channels: the first row of
    // a later channel receives the errors left by the bottom rows of the one before.
    std::vector<std::vector<float>> rows(3, std::vector<float>(size_t(rowLen), 0.0f));
    std::vector<float>*twoAbove = &rows[0], *above = &rows[1], *cur = &rows[2];
    if (kind == 1) {  // two rows: R0 above, R1 current
        above = &rows[0];
        cur = &rows[1];
    }
    const float bottom = kind == 1 && d.floatSrc() ? 0x1p-23f : 0.0f;
    // Selects between two evaluation orders of the same 7, 1, 5, 3 sixteenths filter. Float
    // addition is not associative, so reordering the terms could change the last bit and then a
    // level.
    const bool orderF = d.floatSrc() || d.id == i16s8u;
    for (int k = 0; k < colors; ++k)
        for (int r = 0; r < h; ++r) {
            auto U = [&](int64_t j) { return (*twoAbove)[size_t(j + pad)]; };
            auto A = [&](int64_t j) { return (*above)[size_t(j + pad)]; };
            auto C = [&](int64_t j) -> float& { return (*cur)[size_t(j + pad)]; };
            for (int64_t x = 0; x < w; ++x) {
                const int64_t i = x * spp + k;
                const float p = valueOf(d, sp(r, i));
                float v;
                if (kind == 1) {
                    if (orderF) {
                        float u = 5.0f * A(x);
                        u = vek::fusedMulAdd(3.0f, A(x + 1), u);
                        u = u + A(x - 1);
                        u = vek::fusedMulAdd(7.0f, C(x - 1), u);
                        v = vek::fusedMulAdd(u, 0.0625f, p);
                    } else {
                        float u = 3.0f * A(x + 1);
                        u = u + A(x - 1);
                        u = u + 5.0f * A(x);
                        u = u + 7.0f * C(x - 1);
                        v = p + u * 0.0625f;
                    }
                } else {
                    const bool stucki = kind == 3;
                    // Weights for two rows up, one row up and the current row. They sum to 10 + 20
                    // + 12 = 42 for kind 3 and 13 + 23 + 12 = 48 for kind 2, matching the divisors
                    // in dd.
                    const float wu[5] = {1, stucki ? 2.f : 3.f, stucki ? 4.f : 5.f, stucki ? 2.f : 3.f, 1};
                    const float wa[5] = {stucki ? 2.f : 3.f, stucki ? 4.f : 5.f, stucki ? 8.f : 7.f,
                                         stucki ? 4.f : 5.f, stucki ? 2.f : 3.f};
                    const float wc[2] = {stucki ? 4.f : 5.f, stucki ? 8.f : 7.f};
                    const float dd = stucki ? 1.0f / 42.0f : 1.0f / 48.0f;
                    float g[4];
                    for (int j = 0; j < 4; ++j) g[j] = vek::fusedMulAdd(U(x - 2 + j), wu[j], A(x - 2 + j) * wa[j]);
                    g[0] = vek::fusedMulAdd(C(x - 2), wc[0], g[0]);
                    g[1] = vek::fusedMulAdd(C(x - 1), wc[1], g[1]);
                    // The first four columns are summed in pairs and the fifth is added
                    // afterwards; this order is part of the expected rounding.
                    float s = (g[1] + g[3]) + (g[0] + g[2]);
                    s = s + U(x + 2);
                    s = s + A(x + 2) * wa[4];
                    v = p + s * dd;
                }
                int o;
                if (v >= d.range()) {
                    o = d.top();
                    // Clamped pixels pass on no error, so the excess beyond full scale is dropped.
                    C(x) = 0;
                } else if (!(v >= bottom)) {
                    // The negated comparison also catches NaN, and the zero error stored next
                    // keeps it from spreading to later pixels.
                    o = 0;
                    C(x) = 0;
                } else {
                    // With noise the threshold lies around half a step: noise 20 and a step of
                    // 63.75 give a range of 19.125 to 44.625.
                    const float theta = noise != 0 ? tb.at(x, 2 * int64_t(r)) : st.step * 0.5f;
                    const float q = std::trunc(v * st.inverse);
                    const float base = st.step * q;
                    float e = v - base, level = base;
                    if (e > theta) {
                        level = base + st.step;
                        // The error is measured from the chosen level, not from the truncated
                        // output code. For 8-bit data with L = 4 and no noise, v = 100 leaves
                        // 36.25, above 31.875, so the level is 127.5, the code 127 and the error
                        // carried on -27.5.
                        e = v - level;
                    }
                    C(x) = e;
                    if (d.floatSrc())
                        o = kind == 1 ? tr(vek::fusedMulAdd(level, d.outScale(), 0.5f)) : tr(level * d.outScale());
                    else if (d.id == i16s8u && kind == 1) o = tr(level + 0.5f) >> 8;
                    else if (d.wideToByte()) o = tr(level) >> 8;
                    else o = tr(level);
                    o = sat(o, d.top());
                }
                writeCode(d, dp(r, i), o);
            }
            if (kind == 1) {
                std::swap(above, cur);
            } else {
                // The oldest row becomes the next current row without clearing. That works because
                // the filters read the current row only at x - 1 and x - 2, which are already
                // rewritten or are padding.
                std::vector<float>* old = twoAbove;
                twoAbove = above;
                above = cur;
                cur = old;
            }
        }
}

}  // namespace rbref
