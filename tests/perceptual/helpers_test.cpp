// The perceptual models' float helpers and constants: the bits of every
// float constant, one true fused multiply-add, the vector NaN rule of min and
// max, the two float-to-int32 conversions, and the reciprocal.
#include <cfenv>
#include <cmath>
#include <limits>

#include "perc_support.h"
#include "perceptual/constants.h"
#include "perceptual/cube_root_seeds.h"
#include "perceptual/xyz_matrices.h"
#include "vec_perceptual.h"

namespace {

namespace vp = vek::perceptual;
using perctest::bitsOf;

// One row ties a library constant to two independent references: the same number written as a
// decimal here, and its expected bit pattern. The name only labels failures.
struct ConstantBits {
    const char* name;
    float value;
    float decimal;  // the definition's decimal, parsed by the compiler
    uint32_t bits;
};

// Bits are compared instead of values so that a constant off by one unit in the last place fails
// and shows its pattern. For example 42.5f is 32 * 1.328125, which is 0x422A0000. Adding a row
// needs the decimal with enough digits to pick one float: 0.0039215689f and 0.00392156886f both
// give 0x3B808081.
TEST(PerceptualConstants, EveryFloatHasItsBits) {
    const auto& f = vp::vekRGBToXYZMatrix.m;
    const auto& i = vp::vekXYZToRGBMatrix.m;
    const ConstantBits table[] = {
        {"Xr", f[0][0], 0.412453f, 0x3ED32D0A}, {"Xg", f[0][1], 0.357580f, 0x3EB714BA},
        {"Xb", f[0][2], 0.180423f, 0x3E38C0CF}, {"Yr", f[1][0], 0.212671f, 0x3E59C66D},
        {"Yg", f[1][1], 0.715160f, 0x3F3714BA}, {"Yb", f[1][2], 0.072169f, 0x3D93CD57},
        {"Zr", f[2][0], 0.019334f, 0x3C9E6256}, {"Zg", f[2][1], 0.119193f, 0x3DF41B76},
        {"Zb", f[2][2], 0.950227f, 0x3F734214}, {"Rx", i[0][0], 3.240479f, 0x404F6402},
        {"Ry", i[0][1], -1.537150f, 0xBFC4C155}, {"Rz", i[0][2], -0.498535f, 0xBEFF3FFB},
        {"Gx", i[1][0], -0.969256f, 0xBF782129}, {"Gy", i[1][1], 1.875991f, 0x3FF02079},
        {"Gz", i[1][2], 0.041556f, 0x3D2A36A0}, {"Bx", i[2][0], 0.055648f, 0x3D63EF28},
        {"By", i[2][1], -0.204043f, 0xBE50F0A6}, {"Bz", i[2][2], 1.057311f, 0x3F8755F8},
        {"HSV wrap guard", vp::hsv::kWrapGuard, 1.1920929e-07f, 0x34000000},
        {"HSV 8u hue scale", vp::hsv::kHueScale8, 1.41176474f, 0x3FB4B4B5},
        {"HSV 16u hue scale", vp::hsv::kHueScale16, 0.00549324788f, 0x3BB400B4},
        {"HSV 1/255", vp::hsv::kInvFull8, 0.00392156886f, 0x3B808081},
        {"HSV 1/65535", vp::hsv::kInvFull16, 1.52590219e-05f, 0x37800080},
        {"HSV 1/60", vp::hsv::kInvSixty, 0.0166666675f, 0x3C888889},
        {"HSV 8u sextant", vp::hsv::kSextant8u, 42.5f, 0x422A0000},
        {"HLS 8u hue factor", vp::hls::kHueFactor8, 0.708333313f, 0x3F355555},
        {"HLS 16-bit hue factor", vp::hls::kHueFactor16, 182.041672f, 0x43360AAB},
        {"HLS 32f gray guard", vp::hls::kGrayGuard32f, 1.1920929e-07f, 0x34000000},
        {"HLS kH8", vp::hls::kH8, 1.41176474f, 0x3FB4B4B5},
        {"HLS k8", vp::hls::k8, 0.00392156886f, 0x3B808081},
        {"HLS kH16", vp::hls::kH16, 0.00549324788f, 0x3BB400B4},
        {"HLS k16", vp::hls::k16, 1.52590219e-05f, 0x37800080},
        {"HLS r60", vp::hls::kR60, 0.0166666675f, 0x3C888889},
        {"LUV kInv255", vp::luv::kInv255, 0.0039215689f, 0x3B808081},
        {"LUV kBreak16", vp::luv::kBreak16, 580.37799f, 0x44111831},
        {"LUV kInv65535", vp::luv::kInv65535, 1.5259022e-05f, 0x37800080},
        {"LUV kUn", vp::luv::kUn, 0.197839f, 0x3E4A964F},
        {"LUV kVn", vp::luv::kVn, 0.468342f, 0x3EEFCA86},
        {"LUV kU8", vp::luv::kU8, 0.720339f, 0x3F386823},
        {"LUV kV8", vp::luv::kV8, 0.97328246f, 0x3F79290A},
        {"LUV kL16", vp::luv::kL16, 655.34998f, 0x4423D666},
        {"LUV kU16", vp::luv::kU16, 185.12712f, 0x4339208B},
        {"LUV kV16", vp::luv::kV16, 250.13359f, 0x437A2233},
        {"LUV kL8", vp::luv::kL8, 2.55f, 0x40233333},
        {"Lab kInvXn", vp::lab::kInvXn, 1.05212653f, 0x3F86AC15},
        {"Lab kInvZn", vp::lab::kInvZn, 0.918481171f, 0x3F6B2195},
        {"Lab kInvXn255", vp::lab::kInvXn255, 0.00412599137f, 0x3B873353},
        {"Lab kInv255", vp::lab::kInv255, 0.00392156886f, 0x3B808081},
        {"Lab kInvZn255", vp::lab::kInvZn255, 0.00360189052f, 0x3B6C0DB2},
        {"Lab kXn", vp::lab::kXn, 0.950456023f, 0x3F735116},
        {"Lab kZn", vp::lab::kZn, 1.08875394f, 0x3F8B5C4A},
        {"Lab kXn255", vp::lab::kXn255, 242.365997f, 0x43725DB2},
        {"Lab kZn255", vp::lab::kZn255, 277.631989f, 0x438AD0E5},
        {"Lab kBreak", vp::lab::kBreak, 0.00885600038f, 0x3C1118C2},
        {"Lab kSlope", vp::lab::kSlope, 7.78700018f, 0x40F92F1B},
        {"Lab k16Over116", vp::lab::k16Over116, 0.137931034f, 0x3E0D3DCB},
        {"Lab kLinearL", vp::lab::kLinearL, 903.299988f, 0x4461D333},
        {"Lab kInv116", vp::lab::kInv116, 0.00862068962f, 0x3C0D3DCB},
        {"Lab kInv500", vp::lab::kInv500, 0.00200000009f, 0x3B03126F},
        {"Lab kInv200", vp::lab::kInv200, 0.00499999989f, 0x3BA3D70A},
        {"Lab kL8ToL", vp::lab::kL8ToL, 0.392156869f, 0x3EC8C8C9},
        {"Lab kL16ToL", vp::lab::kL16ToL, 0.00152590219f, 0x3AC800C8},
        {"Lab kLToL8", vp::lab::kLToL8, 2.54999995f, 0x40233333},
        {"Lab kLToL16", vp::lab::kLToL16, 655.349976f, 0x4423D666},
        {"Lab kSeedScale", vp::lab::kSeedScale, 127.998046875f, 0x42FFFF00},
        {"Lab kK1", vp::lab::kK1, 0.333333343f, 0x3EAAAAAB},
        {"Lab kK2", vp::lab::kK2, 0.111111112f, 0x3DE38E39},
        {"Lab kK3", vp::lab::kK3, 0.0617283955f, 0x3D7CD6EA},
        {"Lab kK4", vp::lab::kK4, 0.0411522649f, 0x3D288F47},
        {"Lab kK5", vp::lab::kK5, 0.0301783271f, 0x3CF7388A},
        {"Lab kK6", vp::lab::kK6, 0.0234720316f, 0x3CC0486B},
        {"Lab kK7A", vp::lab::kK7A, 0.0190011691f, 0x3C9BA857},
        {"Lab kK8A", vp::lab::kK8A, 0.0158343073f, 0x3C81B6F3},
        {"Lab kK7B", vp::lab::kK7B, 0.0190012008f, 0x3C9BA868},
        {"Lab kK8B", vp::lab::kK8B, 0.0158342998f, 0x3C81B6EF},
    };
    // The two checks separate the causes of a failure. If only the first fails, the library's
    // constant has moved; if only the second fails, the decimal typed in this table is off.
    for (const ConstantBits& c : table) {
        EXPECT_EQ(bitsOf(c.value), c.bits) << c.name;
        EXPECT_EQ(bitsOf(c.decimal), c.bits) << c.name << " is the float nearest its decimal";
    }
}

TEST(PerceptualConstants, FixedPointMatricesAsDefined) {
    // Adds the three integer coefficients of one output row, which is the result for an input of
    // 1, 1, 1 in the matrix's own scale.
    auto rowSum = [](const vp::Matrix3i& m, int r) { return m.m[r][0] + m.m[r][1] + m.m[r][2]; };
    // Row 1 holds the Y weights, whose decimals 0.212671, 0.715160 and 0.072169 add up to 1. In
    // Q15 the integers add up to exactly 2^15, so equal inputs keep their value; in Q16 they stop
    // two short of 65536. Both sums are pinned as they are, so rounding the entries afresh may not
    // change them.
    EXPECT_EQ(rowSum(vp::vekRGBToXYZMatrixQ15, 1), 32768);
    EXPECT_EQ(rowSum(vp::vekRGBToXYZMatrixQ16, 1), 65534);
    // These four entries are each one unit nearer zero than the rounded product of the float
    // coefficient and 8192. For example -1.537150 * 8192 is about -12592.3, yet the entry is
    // -12591; -0.498535 * 8192 is about -4084.0, yet the entry is -4083. Regenerating the matrix
    // by rounding to nearest would therefore fail here.
    EXPECT_EQ(vp::vekXYZToRGBMatrixQ13.m[0][1], -12591);
    EXPECT_EQ(vp::vekXYZToRGBMatrixQ13.m[0][2], -4083);
    EXPECT_EQ(vp::vekXYZToRGBMatrixQ13.m[1][0], -7939);
    EXPECT_EQ(vp::vekXYZToRGBMatrixQ13.m[2][1], -1671);
    // Every Q13 and Q15 entry fits a 16-bit multiplier.
    for (const vp::Matrix3i* m : {&vp::vekRGBToXYZMatrixQ15, &vp::vekXYZToRGBMatrixQ13})
        for (const auto& row : m->m)
            for (int32_t v : row) EXPECT_TRUE(v >= -32768 && v <= 32767) << v;
}

// Pairs 0 to 123 of the 129-pair table are the 128-pair table's; 124 to 128
// are their own bits.
TEST(PerceptualConstants, SeedTables) {
    // The two tables repeat these pairs, so an edit to a pair below 124 in one must be made in the
    // other as well.
    for (int i = 0; i < 124; ++i) {
        EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds129.pair[i].c), bitsOf(vp::vekCubeRootSeeds[i].c)) << i;
        EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds129.pair[i].r), bitsOf(vp::vekCubeRootSeeds[i].r)) << i;
    }
    // Row i is pair 124 + i, as c then r. The c column does not rise to the end: pair 127 has c
    // just above one (0x3F800115, about 1.000033), while pair 128 is exactly 1 and 1.
    const uint32_t tail[5][2] = {{0x3F7DFE33, 0x3F830EFE}, {0x3F7EAB15, 0x3F8204C0}, {0x3F7F571D, 0x3F80FEAC},
                                 {0x3F800115, 0x3F7FF972}, {0x3F800000, 0x3F800000}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds129.pair[124 + i].c), tail[i][0]) << 124 + i;
        EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds129.pair[124 + i].r), tail[i][1]) << 124 + i;
    }
    // The first and last literals of the 128-pair table, as their bits.
    EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds[0].c), bitsOf(0.199269f));
    EXPECT_EQ(bitsOf(vp::vekCubeRootSeeds[127].r), bitsOf(0.999885f));
}

TEST(PerceptualHelpers, FmaRoundsOnce) {
    // The exact square of 1 + 2^-12 is 1 + 2^-11 + 2^-24, one bit more than a float holds. The
    // volatile reads keep the arithmetic at run time.
    volatile float a = 1.0f + 0x1p-12f, c = -1.0f;
    // A single rounding after the addition keeps the 2^-24 term, because the leading 1 has
    // cancelled by then.
    EXPECT_EQ(vp::fma(a, a, c), 0x1p-11f + 0x1p-24f);
    // Here the product is a tie between two floats and goes to the even one, 1 + 2^-11, so the
    // small term is gone before c is added. This holds only if the compiler does not contract the
    // expression into a fused step.
    EXPECT_EQ(a * a + c, 0x1p-11f) << "the unfused form rounds the product first";
}

// Operand order matters to callers: with the sample first and the bound second, a NaN sample
// becomes the bound, while the swapped order lets the NaN through.
TEST(PerceptualHelpers, MinAndMaxTakeTheSecondOperandOnNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(vp::vmin(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(vp::vmin(1.0f, nan)));
    EXPECT_EQ(vp::vmax(nan, 0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(vp::vmax(0.0f, nan)));
    // The two zeros compare equal, so only their bits can show that the second operand came back.
    EXPECT_EQ(bitsOf(vp::vmin(0.0f, -0.0f)), bitsOf(-0.0f));
    EXPECT_EQ(bitsOf(vp::vmax(-0.0f, 0.0f)), bitsOf(0.0f));
    EXPECT_EQ(vp::vmin(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(vp::vmax(2.0f, 3.0f), 3.0f);
}

TEST(PerceptualHelpers, ConversionsTruncateOrRoundInTheCallersMode) {
    // Column trunc is what cvtt gives in every mode; the other four are what cvt gives under each
    // rounding mode.
    struct Case {
        float in;
        int32_t trunc, nearest, down, up, zero;
    };
    // NaN and values outside int32, such as 3e9f, must give this one value. A plain C++ cast would
    // be undefined for them.
    const int32_t bad = std::numeric_limits<int32_t>::min();
    // The halves show ties going to even: 2.5 gives 2 but 3.5 gives 4. The negative rows tell
    // rounding down from truncation: -2.5 gives -3 downward and -2 toward zero.
    const Case cases[] = {
        {2.5f, 2, 2, 2, 3, 2},        {3.5f, 3, 4, 3, 4, 3},      {-2.5f, -2, -2, -3, -2, -2},
        {-0.7f, 0, -1, -1, 0, 0},     {127.5f, 127, 128, 127, 128, 127},
        {std::numeric_limits<float>::quiet_NaN(), bad, bad, bad, bad, bad},
        {3e9f, bad, bad, bad, bad, bad}, {-3e9f, bad, bad, bad, bad, bad},
    };
    for (const Case& c : cases) {
        volatile float in = c.in;  // not folded at compile time in the default mode
        EXPECT_EQ(vp::cvtt(in), c.trunc) << c.in;
        EXPECT_EQ(vp::cvt(in), c.nearest) << c.in;
        // The first element names the pair type that the later braces take. Each pass has its own
        // scope object, since the nearest checks of the next case need the default mode back.
        for (auto [mode, want] : {std::pair{FE_DOWNWARD, c.down}, {FE_UPWARD, c.up}, {FE_TOWARDZERO, c.zero}}) {
            perctest::RoundingScope scope(mode);
            EXPECT_EQ(vp::cvt(in), want) << c.in << " mode " << mode;
            EXPECT_EQ(vp::cvtt(c.in), c.trunc) << c.in << " mode " << mode;
        }
    }
}

// The result must have the bits of a true division, so a bare hardware estimate would not do. For
// 3 that is 0x3EAAAAAB.
TEST(PerceptualHelpers, ReciprocalIsCorrectlyRounded) {
    for (float x : {3.0f, 255.0f, 510.0f, 1e-3f, 65535.0f, 7.0f}) EXPECT_EQ(bitsOf(vp::rcp(x)), bitsOf(1.0f / x)) << x;
    EXPECT_EQ(vp::rcp(0.0f), std::numeric_limits<float>::infinity());
}

// A seed-pair lookup in the padded copies gives each lane its own record's
// two floats: every record of both tables, in every lane position.
TEST(PerceptualHelpers, SeedPairsLandInTheirLanes) {
#if VEK_VEC
    using L = vp::Vector;
    constexpr int kLanes = int(vek::v::F32::lanes);
#else
    using L = vp::Scalar;
    constexpr int kLanes = 1;
#endif
    // Looks records up in a padded table and compares them with the plain one; n is the record
    // count of both.
    auto check = [](const vp::CubeRootSeed* table, const vp::CubeRootSeed* original, int n) {
        for (int start = 0; start < n; ++start) {
            alignas(64) int32_t idx[kLanes];
            // Lane l reads record (start + 37 * l) mod n. Over all starts each lane meets each
            // record once, and since 37 shares no factor with 128 or 129, neighbouring lanes hold
            // different records and a swapped lane shows. With start 120 and n 128, lane 1 reads
            // record 157 - 128 = 29.
            for (int l = 0; l < kLanes; ++l) idx[l] = (start + l * 37) % n;
            L::F c, r;
            alignas(64) float cs[kLanes], rs[kLanes];
            // Every record by the general lookup and, in the 128-record
            // table, by its own.
            for (int way = 0; way < (n == 128 ? 2 : 1); ++way) {
#if VEK_VEC
                const auto i = vek::v::load<vek::v::I32>(idx);
#else
                const auto i = idx[0];
#endif
                if (way == 0)
                    L::gatherPair(table, i, c, r);
                else
                    L::pair128(table, vp::kSeedColumns128, i, c, r);
#if VEK_VEC
                vek::v::store(cs, c);
                vek::v::store(rs, r);
#else
                // The scalar build fills one-element arrays so that the comparison below serves
                // both builds.
                cs[0] = c;
                rs[0] = r;
#endif
                for (int l = 0; l < kLanes; ++l) {
                    // Both floats must be exact copies of the record that this lane asked for,
                    // hence bits and no tolerance.
                    EXPECT_EQ(bitsOf(cs[l]), bitsOf(original[idx[l]].c)) << n << " " << idx[l] << " lane " << l << " way " << way;
                    EXPECT_EQ(bitsOf(rs[l]), bitsOf(original[idx[l]].r)) << n << " " << idx[l] << " lane " << l << " way " << way;
                }
            }
        }
    };
    check(vp::kSeeds128.table(), vp::vekCubeRootSeeds, 128);
    check(vp::kSeeds129.table(), vp::vekCubeRootSeeds129.pair, 129);
}

}  // namespace
