// Every packed same-type function of the family on one fixed image, in the default
// rounding mode and toward zero, against digests of the results: the scalar
// build and every vector build must give these same bytes.  Rows end at an
// inaccessible page, so no form reads or writes past a row.
// VEK_PRINT_DIGESTS=1 prints the table.
#include <cfenv>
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

}  // namespace
