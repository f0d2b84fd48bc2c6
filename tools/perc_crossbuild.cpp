// Cross-build comparison of the perceptual colour models: seeded random calls
// whose float inputs mix ordinary values with random bit patterns (huge,
// denormal, either sign), run against one build of the library and written
// to a file; two such files are then compared byte for byte, a NaN matching
// any NaN.
//
//   perc_crossbuild run LIB.so OUT [calls]
//   perc_crossbuild cmp A B [calls]
#include <dlfcn.h>

#include <xmmintrin.h>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// F32 is the one type that gets special treatment: makeCall fills it from ordinaryOrWild instead
// of raw bytes, and cmp lets its NaNs match each other.
enum Ty { U8, U16, S16, F32 };
int sizeOf(Ty t) { return t == U8 ? 1 : t == F32 ? 4 : 2; }

// Layout: packed with n channels, or planar with n planes.
struct Op {
    // One sample's type. A source and a destination may differ, as in the 8u16u and 16u8u entries.
    Ty t;
    int n;
    bool planar;
};
struct Entry {
    const char* name;
    Op src, dst;
};

#define C(t, n) Op{t, n, false}
#define P(t, n) Op{t, n, true}
// The order here is part of the result file's format. The file holds no names, so run and cmp must
// walk the same table in the same order. Adding, removing or moving an entry makes files written
// earlier unreadable for cmp.
const Entry kTable[] = {
    {"vekiRGBToXYZ_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiRGBToXYZ_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiRGBToXYZ_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiRGBToXYZ_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiRGBToXYZ_16s_C3R", C(S16, 3), C(S16, 3)},    {"vekiRGBToXYZ_16s_AC4R", C(S16, 4), C(S16, 4)},
    {"vekiRGBToXYZ_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiRGBToXYZ_32f_AC4R", C(F32, 4), C(F32, 4)},
    {"vekiXYZToRGB_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiXYZToRGB_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiXYZToRGB_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiXYZToRGB_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiXYZToRGB_16s_C3R", C(S16, 3), C(S16, 3)},    {"vekiXYZToRGB_16s_AC4R", C(S16, 4), C(S16, 4)},
    {"vekiXYZToRGB_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiXYZToRGB_32f_AC4R", C(F32, 4), C(F32, 4)},
    {"vekiRGBToHSV_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiRGBToHSV_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiRGBToHSV_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiRGBToHSV_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiHSVToRGB_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiHSVToRGB_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiHSVToRGB_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiHSVToRGB_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiRGBToHLS_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiRGBToHLS_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiRGBToHLS_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiRGBToHLS_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiRGBToHLS_16s_C3R", C(S16, 3), C(S16, 3)},    {"vekiRGBToHLS_16s_AC4R", C(S16, 4), C(S16, 4)},
    {"vekiRGBToHLS_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiRGBToHLS_32f_AC4R", C(F32, 4), C(F32, 4)},
    {"vekiBGRToHLS_8u_AC4P4R", C(U8, 4), P(U8, 4)},    {"vekiBGRToHLS_8u_AC4R", C(U8, 4), C(U8, 4)},
    {"vekiBGRToHLS_8u_AP4C4R", P(U8, 4), C(U8, 4)},    {"vekiBGRToHLS_8u_AP4R", P(U8, 4), P(U8, 4)},
    {"vekiBGRToHLS_8u_C3P3R", C(U8, 3), P(U8, 3)},     {"vekiBGRToHLS_8u_P3C3R", P(U8, 3), C(U8, 3)},
    {"vekiBGRToHLS_8u_P3R", P(U8, 3), P(U8, 3)},       {"vekiHLSToRGB_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiHLSToRGB_8u_AC4R", C(U8, 4), C(U8, 4)},      {"vekiHLSToRGB_16u_C3R", C(U16, 3), C(U16, 3)},
    {"vekiHLSToRGB_16u_AC4R", C(U16, 4), C(U16, 4)},   {"vekiHLSToRGB_16s_C3R", C(S16, 3), C(S16, 3)},
    {"vekiHLSToRGB_16s_AC4R", C(S16, 4), C(S16, 4)},   {"vekiHLSToRGB_32f_C3R", C(F32, 3), C(F32, 3)},
    {"vekiHLSToRGB_32f_AC4R", C(F32, 4), C(F32, 4)},   {"vekiHLSToBGR_8u_AC4P4R", C(U8, 4), P(U8, 4)},
    {"vekiHLSToBGR_8u_AP4C4R", P(U8, 4), C(U8, 4)},    {"vekiHLSToBGR_8u_AP4R", P(U8, 4), P(U8, 4)},
    {"vekiHLSToBGR_8u_C3P3R", C(U8, 3), P(U8, 3)},     {"vekiHLSToBGR_8u_P3C3R", P(U8, 3), C(U8, 3)},
    {"vekiHLSToBGR_8u_P3R", P(U8, 3), P(U8, 3)},       {"vekiRGBToLab_32f_C3R", C(F32, 3), C(F32, 3)},
    {"vekiBGRToLab_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiRGBToLab_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiBGRToLab_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiBGRToLab_8u16u_C3R", C(U8, 3), C(U16, 3)},
    {"vekiLabToRGB_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiLabToBGR_32f_C3R", C(F32, 3), C(F32, 3)},
    {"vekiLabToRGB_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiLabToBGR_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiLabToBGR_16u8u_C3R", C(U16, 3), C(U8, 3)},   {"vekiRGBToLUV_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiRGBToLUV_8u_AC4R", C(U8, 4), C(U8, 4)},      {"vekiBGRToLUV_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiRGBToLUV_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiRGBToLUV_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiRGBToLUV_16s_C3R", C(S16, 3), C(S16, 3)},    {"vekiRGBToLUV_16s_AC4R", C(S16, 4), C(S16, 4)},
    {"vekiRGBToLUV_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiRGBToLUV_32f_AC4R", C(F32, 4), C(F32, 4)},
    {"vekiBGRToLUV_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiLUVToRGB_32f_C3R", C(F32, 3), C(F32, 3)},
    {"vekiLUVToBGR_32f_C3R", C(F32, 3), C(F32, 3)},    {"vekiLUVToRGB_32f_AC4R", C(F32, 4), C(F32, 4)},
    {"vekiLUVToRGB_16u_C3R", C(U16, 3), C(U16, 3)},    {"vekiLUVToRGB_16u_AC4R", C(U16, 4), C(U16, 4)},
    {"vekiLUVToRGB_16s_C3R", C(S16, 3), C(S16, 3)},    {"vekiLUVToRGB_16s_AC4R", C(S16, 4), C(S16, 4)},
    {"vekiLUVToRGB_8u_C3R", C(U8, 3), C(U8, 3)},       {"vekiLUVToBGR_8u_C3R", C(U8, 3), C(U8, 3)},
    {"vekiLUVToRGB_8u_AC4R", C(U8, 4), C(U8, 4)},
};
const int kCount = int(sizeof kTable / sizeof kTable[0]);

// Passed by value to the library's functions, so its layout has to agree with the size struct they
// were built with.
struct Roi {
    int32_t w, h;
};
using PackedFn = int (*)(const void*, int32_t, void*, int32_t, Roi);
using PtoCFn = int (*)(const void* const*, int32_t, void*, int32_t, Roi);
using CtoPFn = int (*)(const void*, int32_t, void* const*, int32_t, Roi);
using PtoPFn = int (*)(const void* const*, int32_t, void* const*, int32_t, Roi);

// One call: its size, steps and source bytes.
struct Call {
    int w, h;
    // Bytes from one row to the next. For a planar image it is the step within one plane, and h
    // rows of it make up that plane.
    int32_t srcStep, dstStep;
    std::vector<uint8_t> src, dst;  // dst: the initial bytes
    size_t srcOff, dstOff;          // the images' first byte in src and dst
};

// The draw r picks the kind of value: 35% lie in about -0.1 to 1.1, 20% in -150 to 150, 10% come
// from the fixed list, 10% are denormal or zero, and the last 25% are unrestricted bit patterns,
// infinities and NaNs included. The standard leaves the distribution's algorithm to the
// implementation, so two result files are comparable only if their runs drew the same floats.
float ordinaryOrWild(std::mt19937& g) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float r = u(g);
    if (r < 0.35f) return u(g) * 1.2f - 0.1f;
    if (r < 0.55f) return u(g) * 300.0f - 150.0f;
    if (r < 0.65f) {
        static const float special[] = {0.0f, -0.0f, 1.0f, 0.5f, 100.0f, 360.0f, 8.0f, 1e-5f, -1.0f, 255.0f};
        return special[g() % 10];
    }
    uint32_t b = g();
    // Clears the eight exponent bits and keeps the sign and mantissa: 0xBF800001 becomes
    // 0x80000001, the negative denormal nearest zero.
    if (r < 0.75f) b &= 0x807FFFFFu;  // denormal or zero
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Rebuilds the same call from an entry and a seed each time. cmp depends on this to learn the
// sizes of the records run wrote, and show to repeat a reported seed. Changing the number or order
// of the draws from g therefore invalidates existing result files. The rounding mode is not an
// input, so all six modes see the same data.
Call makeCall(const Entry& e, uint32_t seed) {
    // The product wraps modulo 2^32, which spreads consecutive seeds far apart; seed 0 gives 17.
    std::mt19937 g(seed * 2654435761u + 17);
    Call c;
    c.w = 1 + int(g() % 70);
    c.h = 1 + int(g() % 3);
    const int ss = sizeOf(e.src.t), ds = sizeOf(e.dst.t);
    // Channels interleaved within one row: a planar image has one per row, its other channels
    // being in separate planes.
    const int sc = e.src.planar ? 1 : e.src.n, dc = e.dst.planar ? 1 : e.dst.n;
    // Steps of whole samples (some functions drop a step's remainder), and
    // images at any byte address.
    // PERC_XB_ODD=1: steps of any byte count.
    static const bool odd = std::getenv("PERC_XB_ODD") != nullptr;
    // A row's bytes plus padding. With w 10 and three 16-bit channels the row takes 60 bytes and
    // the step is 60, 62 or 64; with PERC_XB_ODD set it is anything from 60 to 68. The variable
    // must be set alike for run and cmp, since it changes the buffer sizes by which cmp finds its
    // place in the files.
    c.srcStep = c.w * sc * ss + (odd ? int(g() % 9) : ss * int(g() % 3));
    c.dstStep = c.w * dc * ds + (odd ? int(g() % 9) : ds * int(g() % 3));
    const size_t splanes = e.src.planar ? size_t(e.src.n) : 1, dplanes = e.dst.planar ? size_t(e.dst.n) : 1;
    // Images of wider samples may start at any byte address.
    c.srcOff = ss > 1 ? g() % 4 : 0;
    c.dstOff = ds > 1 ? g() % 4 : 0;
    // Planes lie back to back after the offset, and the last row keeps its padding, so the buffer
    // ends exactly where the last plane's final step does.
    c.src.resize(c.srcOff + splanes * size_t(c.srcStep) * size_t(c.h));
    c.dst.resize(c.dstOff + dplanes * size_t(c.dstStep) * size_t(c.h));
    if (e.src.t == F32) {
        // A remainder of fewer than four bytes at the end stays at the zeros resize put there.
        for (size_t i = 0; i + 4 <= c.src.size(); i += 4) {
            const float f = ordinaryOrWild(g);
            std::memcpy(&c.src[i], &f, 4);
        }
    } else {
        for (auto& b : c.src) b = uint8_t(g());
    }
    // A known pattern, repeating every 256 bytes, in place of zeros. Since run saves the whole
    // buffer, a write into the padding or before the image by just one build can show up as a
    // difference.
    for (size_t i = 0; i < c.dst.size(); ++i) c.dst[i] = uint8_t(0xA5 ^ i);
    return c;
}

// Calls f through the signature that fits the entry's two layouts and returns its status. The
// results land in c.dst, over the initial pattern.
int invoke(void* f, const Entry& e, Call& c) {
    const Roi roi{c.w, c.h};
    const void* sp[4];
    void* dp[4];
    for (int i = 0; i < 4; ++i) {
        // Plane i starts i * step * h bytes after the first: with a step of 20 and 3 rows, plane 2
        // begins 120 bytes in. Packed images use entry 0 alone.
        sp[i] = c.src.data() + c.srcOff + size_t(i) * size_t(c.srcStep) * size_t(c.h);
        dp[i] = c.dst.data() + c.dstOff + size_t(i) * size_t(c.dstStep) * size_t(c.h);
    }
    if (!e.src.planar && !e.dst.planar) return reinterpret_cast<PackedFn>(f)(sp[0], c.srcStep, dp[0], c.dstStep, roi);
    if (e.src.planar && !e.dst.planar) return reinterpret_cast<PtoCFn>(f)(sp, c.srcStep, dp[0], c.dstStep, roi);
    // The packed-to-packed case has already returned, so a packed source here implies a planar
    // destination.
    if (!e.src.planar) return reinterpret_cast<CtoPFn>(f)(sp[0], c.srcStep, dp, c.dstStep, roi);
    return reinterpret_cast<PtoPFn>(f)(sp, c.srcStep, dp, c.dstStep, roi);
}

// MXCSR rounding and denormal bits: nearest, toward zero, up, down, and
// nearest and toward zero with flush-to-zero and denormals-are-zero.
const uint32_t kModes[6] = {0x0000, 0x6000, 0x4000, 0x2000, 0x8040, 0xE040};
// Indexed by the same m as kModes, so the two arrays must stay in step. Used just for cmp's
// printed lines.
const char* const kModeNames[6] = {"", " (toward zero)", " (upward)", " (downward)", " (FTZ DAZ)", " (toward zero FTZ DAZ)"};

// Writes one record per mode, function and seed, nested in that order: the int status, then the
// full destination buffer. There are no headers or lengths, so cmp has to repeat the same loops to
// find each record. Returns 2 if the library does not load or lacks a listed function.
int run(const char* lib, const char* out, int calls) {
    void* h = dlopen(lib, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    FILE* o = std::fopen(out, "wb");
    for (int m = 0; m < 6; ++m) {
        for (int i = 0; i < kCount; ++i) {
            void* f = dlsym(h, kTable[i].name);
            if (f == nullptr) {
                std::fprintf(stderr, "missing %s\n", kTable[i].name);
                return 2;
            }
            for (int s = 0; s < calls; ++s) {
                // Built before the control register changes, so that rounding and flush modes act
                // on the library's arithmetic and not on the generated floats.
                Call c = makeCall(kTable[i], uint32_t(s));
                const uint32_t csr = _mm_getcsr();
                // Replaces the rounding, flush-to-zero and denormals-are-zero bits and keeps the
                // rest, such as the exception masks: 0x1F80 with mode 0x6000 becomes 0x7F80.
                _mm_setcsr((csr & ~0xE040u) | kModes[m]);
                const int st = invoke(f, kTable[i], c);
                // Restored straight after the call, so the file writes and the next makeCall run
                // under the caller's mode.
                _mm_setcsr(csr);
                std::fwrite(&st, sizeof st, 1, o);
                std::fwrite(c.dst.data(), 1, c.dst.size(), o);
            }
        }
    }
    std::fclose(o);
    return 0;
}

// Reads a whole file into memory. A file that cannot be opened gives an empty vector, which cmp
// then reports as a short file at its first record.
std::vector<uint8_t> slurp(const char* p) {
    FILE* f = std::fopen(p, "rb");
    std::vector<uint8_t> v;
    if (f == nullptr) return v;
    uint8_t b[65536];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) v.insert(v.end(), b, b + n);
    std::fclose(f);
    return v;
}

// Copies the bytes out with memcpy because samples may sit at unaligned addresses. A double holds
// every value of these four types exactly, and a NaN stays a NaN.
double sampleAt(const uint8_t* p, Ty t) {
    switch (t) {
    case U8: return *p;
    case U16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case S16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    default: { float v; std::memcpy(&v, p, 4); return v; }
    }
}

// Steps through both files in run's order and returns 0 if they match, 1 if they differ and 2 if
// either ends too soon. calls must equal the count given to run, or the records are read at the
// wrong places.
int cmp(const char* pa, const char* pb, int calls) {
    // PERC_XB_NANBITS=1: NaNs must match in sign and payload too.
    const bool strictNaN = std::getenv("PERC_XB_NANBITS") != nullptr;
    const std::vector<uint8_t> a = slurp(pa), b = slurp(pb);
    size_t off = 0;
    int bad = 0;
    for (int m = 0; m < 6; ++m) {
        for (int i = 0; i < kCount; ++i) {
            const Entry& e = kTable[i];
            // Both counters span all calls of one function in one mode. A call adds at most two to
            // diffs: one for its status and one for its buffer.
            int shown = 0, diffs = 0;
            for (int s = 0; s < calls; ++s) {
                // Needed for its sizes and for the source values printed below; the initial bytes
                // in c.dst are not compared with anything.
                Call c = makeCall(e, uint32_t(s));
                const size_t n = sizeof(int) + c.dst.size();
                if (off + n > a.size() || off + n > b.size()) {
                    std::fprintf(stderr, "short file\n");
                    return 2;
                }
                const uint8_t* x = &a[off + sizeof(int)];
                const uint8_t* y = &b[off + sizeof(int)];
                if (std::memcmp(&a[off], &b[off], sizeof(int)) != 0) ++diffs;
                // Every byte of the buffer must match, except the bytes of a
                // float sample that is NaN in both.
                const int es = sizeOf(e.dst.t), dc = e.dst.planar ? 1 : e.dst.n;
                const int planes = e.dst.planar ? e.dst.n : 1;
                // One flag per destination byte. With strictNaN they all stay 0, so NaNs are
                // compared by their bits.
                std::vector<uint8_t> nanBoth(c.dst.size(), 0);
                struct Where {
                    size_t at;
                    int plane, row, px, ch;
                };
                std::vector<Where> samples;
                for (int pl = 0; pl < planes; ++pl)
                    for (int r = 0; r < c.h; ++r)
                        for (int q = 0; q < c.w * dc; ++q) {
                            // With offset 2, step 40 and three float channels, q 5 in row 1 of
                            // plane 0 lies at 2 + 40 + 20 = 62, which is pixel 1, channel 2.
                            const size_t at = c.dstOff + size_t(pl) * size_t(c.dstStep) * size_t(c.h) +
                                              size_t(r) * size_t(c.dstStep) + size_t(q) * size_t(es);
                            samples.push_back({at, pl, r, q / dc, e.dst.planar ? pl : q % dc});
                            if (e.dst.t == F32 && !strictNaN && std::isnan(sampleAt(x + at, F32)) && std::isnan(sampleAt(y + at, F32)))
                                std::memset(&nanBoth[at], 1, 4);
                        }
                // Covers padding and offset bytes as well as samples. A difference found only
                // there counts in diffs but has no sample line, because the list of samples leaves
                // those bytes out.
                for (size_t k = 0; k < c.dst.size(); ++k)
                    if (x[k] != y[k] && !nanBoth[k]) {
                        ++diffs;
                        break;
                    }
                for (const Where& wh : samples) {
                    if (std::memcmp(x + wh.at, y + wh.at, size_t(es)) == 0 || nanBoth[wh.at]) continue;
                    // At most four samples are printed for a function in one mode, since shown
                    // carries over from call to call.
                    if (shown++ >= 4) break;
                    std::printf("%s%s seed %d w %d: x %d y %d ch %d: %.9g vs %.9g  src", e.name, kModeNames[m], s, c.w,
                                wh.px, wh.row, wh.ch, sampleAt(x + wh.at, e.dst.t), sampleAt(y + wh.at, e.dst.t));
                    const int sc = e.src.planar ? 1 : e.src.n, ses = sizeOf(e.src.t);
                    // Prints the first three source components of the same pixel, taken from three
                    // planes or three neighbouring channels; a fourth channel is left out.
                    for (int q = 0; q < 3; ++q) {
                        const size_t so = e.src.planar ? size_t(q) * size_t(c.srcStep) * size_t(c.h) +
                                                             size_t(wh.row) * size_t(c.srcStep) + size_t(wh.px * ses)
                                                       : size_t(wh.row) * size_t(c.srcStep) + size_t((wh.px * sc + q) * ses);
                        // Cleared first because an 8-bit or 16-bit sample fills just the low
                        // bytes: a 16-bit -1 prints as 0000ffff.
                        uint32_t bits = 0;
                        std::memcpy(&bits, &c.src[c.srcOff + so], size_t(ses));
                        std::printf(" %.9g(%08x)", sampleAt(&c.src[c.srcOff + so], e.src.t), bits);
                    }
                    std::printf("\n");
                }
                off += n;
            }
            if (diffs) {
                std::printf("== %s%s: %d differing samples\n", e.name, kModeNames[m], diffs);
                // Counts pairs of function and mode, so a function that differs in two modes adds
                // two.
                ++bad;
            }
        }
    }
    std::printf("%d functions differ\n", bad);
    return bad ? 1 : 0;
}

// One call of one function (nearest): its float source and result rows.
int show(const char* lib, const char* name, int seed, int shift) {
    void* h = dlopen(lib, RTLD_NOW | RTLD_LOCAL);
    for (const Entry& e : kTable) {
        if (std::strcmp(e.name, name) != 0) continue;
        Call c = makeCall(e, uint32_t(seed));
        // Keeps the source as it was before the call, so the printed input is what the function
        // received even if the call writes to it.
        const Call before = c;
        invoke(dlsym(h, name), e, c);
        std::printf("w %d h %d steps %d %d offsets %zu %zu\n", c.w, c.h, c.srcStep, c.dstStep, c.srcOff, c.dstOff);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::printf("y %d x %d:", y, x);
                for (int q = 0; q < 3; ++q) {
                    uint32_t b;
                    // Reads packed 4-byte samples, so the named entry must be a packed float one
                    // on both sides. shift rounds the step down to a multiple of 2^shift, to
                    // follow functions that drop a step's remainder: step 38 with shift 2 is read
                    // as 36, and shift 0 leaves it alone.
                    std::memcpy(&b, &before.src[c.srcOff + size_t(y) * size_t(c.srcStep >> shift << shift) + size_t(x * e.src.n + q) * 4], 4);
                    std::printf(" %08x", b);
                }
                std::printf(" ->");
                for (int q = 0; q < 3; ++q) {
                    float f;
                    std::memcpy(&f, &c.dst[c.dstOff + size_t(y) * size_t(c.dstStep >> shift << shift) + size_t(x * e.dst.n + q) * 4], 4);
                    std::printf(" %.9g", double(f));
                }
                std::printf("\n");
            }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s run LIB OUT [calls] | cmp A B [calls]\n", argv[0]);
        return 2;
    }
    // The fourth argument is the number of calls per function and mode for run and cmp, but the
    // seed for show. The default of 300 applies to all three.
    const int calls = argc > 4 ? std::atoi(argv[4]) : 300;
    if (std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3], calls);
    if (std::strcmp(argv[1], "show") == 0) return show(argv[2], argv[3], calls, argc > 5 ? std::atoi(argv[5]) : 0);
    // Any first word other than run or show ends up here as a comparison.
    return cmp(argv[2], argv[3], calls);
}
