// Every packed same-type function of the family on one fixed image, in the default
// rounding mode and toward zero, against digests of the results: the scalar
// build and every vector build must give these same bytes.  Rows end at an
// inaccessible page, so no form reads or writes past a row.
// VEK_PRINT_DIGESTS=1 prints the table.
#include <bit>
#include <cfenv>
#include <cmath>
#include <iterator>
#include <vector>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "perc_support.h"

namespace {

using perctest::Fn;

template <class T>
struct Digest {
    Fn<T> fn;
    uint64_t nearest, towardZero;
};

#define U8(name, nch, k, a, b) Digest<uint8_t>{{#name, veki##name, nch, k}, a, b}
#define U16(name, nch, k, a, b) Digest<uint16_t>{{#name, veki##name, nch, k}, a, b}
#define S16(name, nch, k, a, b) Digest<int16_t>{{#name, veki##name, nch, k}, a, b}
#define F32(name, nch, k, a, b) Digest<float>{{#name, veki##name, nch, k}, a, b}

const Digest<uint8_t> k8u[] = {
#include "digests_8u.inc"
};
const Digest<uint16_t> k16u[] = {
#include "digests_16u.inc"
};
const Digest<int16_t> k16s[] = {
#include "digests_16s.inc"
};
const Digest<float> k32f[] = {
#include "digests_32f.inc"
};

bool printing() {
    const char* e = std::getenv("VEK_PRINT_DIGESTS");
    return e != nullptr && e[0] == '1';
}

template <class T, size_t N>
void check(const Digest<T> (&table)[N], const char* macro) {
    for (const Digest<T>& d : table) {
        const uint64_t nearest = perctest::digestOf(d.fn);
        uint64_t zero;
        {
            perctest::RoundingScope scope(FE_TOWARDZERO);
            zero = perctest::digestOf(d.fn);
        }
        if (printing())
            std::printf("%s(%s, %d, %d, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u),\n", macro, d.fn.name, d.fn.nch,
                        d.fn.block, nearest, zero);
        EXPECT_EQ(nearest, d.nearest) << d.fn.name;
        EXPECT_EQ(zero, d.towardZero) << d.fn.name << " toward zero";
        perctest::expectRowsEndAtPage(d.fn);
    }
}

TEST(PerceptualDigests, EveryBuildGivesTheSameBytes) {
    check(k8u, "U8");
    check(k16u, "U16");
    check(k16s, "S16");
    check(k32f, "F32");
}

// Upward and downward: a negated step rounds the other way in these modes,
// so a build that merged a negation into a fused step (or dropped a pair of
// them) gives other bytes.
template <class T>
struct DirectedDigest {
    Fn<T> fn;
    uint64_t upward, downward;
};
const DirectedDigest<float> kDirected32f[] = {
    {{"LUVToRGB_32f_C3R", vekiLUVToRGB_32f_C3R, 3, 8}, 0x79c3496ca2bf6417u, 0x610d12f9a3806745u},
    {{"LUVToBGR_32f_C3R", vekiLUVToBGR_32f_C3R, 3, 8}, 0x97b6fd9fd753b673u, 0x258a84a318c45d95u},
    {{"LUVToRGB_32f_AC4R", vekiLUVToRGB_32f_AC4R, 4, 1}, 0x68115c0b9d3e74aeu, 0x044f0ae611b2d3abu},
};
const DirectedDigest<uint16_t> kDirected16u[] = {
    {{"LUVToRGB_16u_C3R", vekiLUVToRGB_16u_C3R, 3, 4}, 0xc0614580edde54c4u, 0x13b38691e3af6a84u},
    {{"LUVToRGB_16u_AC4R", vekiLUVToRGB_16u_AC4R, 4, 4}, 0x271af03d1a498d30u, 0xe710fe8a0229d3f8u},
};
const DirectedDigest<int16_t> kDirected16s[] = {
    {{"LUVToRGB_16s_C3R", vekiLUVToRGB_16s_C3R, 3, 4}, 0x3de79cc932c1b4cdu, 0x506b4df938da54e2u},
    {{"LUVToRGB_16s_AC4R", vekiLUVToRGB_16s_AC4R, 4, 4}, 0xd86f48b03dfa5951u, 0x7ce925ab1b365622u},
};

template <class T, size_t N>
void checkDirected(const DirectedDigest<T> (&table)[N]) {
    for (const DirectedDigest<T>& d : table) {
        uint64_t up, down;
        {
            perctest::RoundingScope scope(FE_UPWARD);
            up = perctest::digestOf(d.fn);
        }
        {
            perctest::RoundingScope scope(FE_DOWNWARD);
            down = perctest::digestOf(d.fn);
        }
        if (printing()) std::printf("%s 0x%016" PRIx64 "u, 0x%016" PRIx64 "u\n", d.fn.name, up, down);
        EXPECT_EQ(up, d.upward) << d.fn.name << " upward";
        EXPECT_EQ(down, d.downward) << d.fn.name << " downward";
    }
}

TEST(PerceptualDigests, EveryBuildGivesTheSameBytesInTheDirectedModes) {
    checkDirected(kDirected32f);
    checkDirected(kDirected16u);
    checkDirected(kDirected16s);
}

// Float rows of wild samples (huge, denormal, infinite, NaN, either sign,
// mixed with ordinary values) at odd byte addresses: every build gives the
// same bytes, a NaN counting as one value.
using FloatFn = vekStatus (*)(const float*, int32_t, float*, int32_t, vekiRoiSize);
struct WildDigest {
    const char* name;
    FloatFn fn;
    int nch;
    uint64_t digest;
};
const WildDigest kWild[] = {
    {"RGBToXYZ_32f_C3R", vekiRGBToXYZ_32f_C3R, 3, 0x204a13838894e729u},   {"RGBToXYZ_32f_AC4R", vekiRGBToXYZ_32f_AC4R, 4, 0x410851deab0a7375u},
    {"XYZToRGB_32f_C3R", vekiXYZToRGB_32f_C3R, 3, 0xb23141c89038c164u},   {"XYZToRGB_32f_AC4R", vekiXYZToRGB_32f_AC4R, 4, 0xe240b32ce0b83cf1u},
    {"RGBToHLS_32f_C3R", vekiRGBToHLS_32f_C3R, 3, 0x34bc36131cf4afe1u},   {"RGBToHLS_32f_AC4R", vekiRGBToHLS_32f_AC4R, 4, 0xbb669eea23f05590u},
    {"HLSToRGB_32f_C3R", vekiHLSToRGB_32f_C3R, 3, 0x5df838a2a9f754b5u},   {"HLSToRGB_32f_AC4R", vekiHLSToRGB_32f_AC4R, 4, 0x95475d9fcac64ceeu},
    {"RGBToLab_32f_C3R", vekiRGBToLab_32f_C3R, 3, 0x523c56acbf29f810u},   {"BGRToLab_32f_C3R", vekiBGRToLab_32f_C3R, 3, 0x579f0ab36e53208eu},
    {"LabToRGB_32f_C3R", vekiLabToRGB_32f_C3R, 3, 0x05b3e7267c9c1249u},   {"LabToBGR_32f_C3R", vekiLabToBGR_32f_C3R, 3, 0x03f0596be479d5a5u},
    {"RGBToLUV_32f_C3R", vekiRGBToLUV_32f_C3R, 3, 0x732c81534efe5506u},   {"RGBToLUV_32f_AC4R", vekiRGBToLUV_32f_AC4R, 4, 0xb09c7437d028054au},
    {"BGRToLUV_32f_C3R", vekiBGRToLUV_32f_C3R, 3, 0x51710daf591daa86u},   {"LUVToRGB_32f_C3R", vekiLUVToRGB_32f_C3R, 3, 0xed7127db9fb95c16u},
    {"LUVToBGR_32f_C3R", vekiLUVToBGR_32f_C3R, 3, 0xadaa126d5dc58256u},   {"LUVToRGB_32f_AC4R", vekiLUVToRGB_32f_AC4R, 4, 0x9783b817d78fd1f6u},
};

// Pixels whose results once depended on the build, then random ones.
const uint32_t kWildFixtures[][3] = {
    {0x3f800000u, 0x3eb0e448u, 0x3d42b912u},  // ordinary LUV: a negated product in the per-pixel form
    {0x40f5d53fu, 0xb1729c3fu, 0x3c954c3eu},
    {0x7da7773fu, 0x386b7fbdu, 0x45ac003fu},  // huge L: a NaN from inside the form
    {0x3271f13eu, 0x7fe2aea3u, 0x7ff428bdu},  // two NaN operands
    {0xd4463f2bu, 0xdea03ebeu, 0xffe43f87u},
    {0x718c8e67u, 0xfee442ddu, 0x2d309623u},
};

uint32_t wildSample(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const uint32_t r = state;
    state = state * 1664525u + 1013904223u;
    switch (r >> 29) {
        case 0: return state & 0x807FFFFFu;  // denormal or zero
        case 1:
        case 2: return state;  // any bits
        default: return std::bit_cast<uint32_t>(float(state >> 8) / 8388608.0f * 1.4f - 0.2f);
    }
}

uint64_t wildDigestOf(const WildDigest& f) {
    const int w = 37, h = 3;
    const size_t rowBytes = sizeof(float) * size_t(f.nch) * w, step = rowBytes + 8;
    std::vector<uint8_t> src(step * h + 1), dst(step * h + 1, 0x5A);
    uint32_t state = 77;
    size_t fixture = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.nch; ++c) {
                const bool fixed = x % 5 == 2 && c < 3;
                const uint32_t b = fixed ? kWildFixtures[fixture % std::size(kWildFixtures)][c] : wildSample(state);
                if (fixed && c == 2) ++fixture;
                std::memcpy(&src[1 + step * size_t(y) + sizeof(float) * size_t(x * f.nch + c)], &b, 4);
            }
    EXPECT_EQ(f.fn(reinterpret_cast<const float*>(src.data() + 1), int32_t(step), reinterpret_cast<float*>(dst.data() + 1),
                   int32_t(step), {w, h}),
              vekStatusOk);
    // Every float of the buffer (the samples sit at 1 + 4k; the bytes between
    // rows and the alpha samples must keep their values), and its first byte.
    uint64_t d = (1469598103934665603ull ^ dst[0]) * 1099511628211ull;
    for (size_t i = 1; i + 4 <= dst.size(); i += 4) {
        uint32_t b;
        std::memcpy(&b, &dst[i], 4);
        if (std::isnan(std::bit_cast<float>(b))) b = 0x7FC00000u;
        for (int k = 0; k < 4; ++k) d = (d ^ ((b >> (8 * k)) & 0xFF)) * 1099511628211ull;
    }
    return d;
}

TEST(PerceptualDigests, EveryBuildGivesTheSameBytesOnWildFloatsAtOddAddresses) {
    for (const WildDigest& f : kWild) {
        const uint64_t d = wildDigestOf(f);
        if (printing()) std::printf("%s 0x%016" PRIx64 "u\n", f.name, d);
        EXPECT_EQ(d, f.digest) << f.name;
    }
}

}  // namespace
