// The portable vector layer against scalar models of each operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "image.h"
#include "fused.h"
#include "vec.h"

namespace {

using namespace vek;

// Each expected value is the count rounded down to a multiple of the block size, so 33 samples in
// blocks of 16 give 32 and leave one for the tail. The last case is 2^40 + 7 and fails if the
// count ever passes through 32 bits.
TEST(VecScalar, BlockPartIsTheWholeBlocks) {
    EXPECT_EQ(v::blockPart<16>(0), 0);
    EXPECT_EQ(v::blockPart<16>(15), 0);
    EXPECT_EQ(v::blockPart<16>(16), 16);
    EXPECT_EQ(v::blockPart<16>(33), 32);
    EXPECT_EQ(v::blockPart<8>(ptrdiff_t(1) << 40 | 7), ptrdiff_t(1) << 40);
}

TEST(VecScalar, ConversionsFollowTheRoundingMode) {
    // The rounding mode is thread state that outlives the test, so the word is saved here and put
    // back before the test ends.
    const uint32_t saved = v::getControlWord();
    struct Case {
        uint32_t mode;
        float x;
        int32_t rounded;
    };
    // Mode 0 rounds ties to even (2.5 gives 2, 3.5 gives 4), 0x2000 rounds down, 0x4000 up and
    // 0x6000 toward zero. The negative cases tell down apart from toward zero.
    const Case cases[] = {{0x0000, 2.5f, 2},  {0x0000, 3.5f, 4},   {0x2000, 2.5f, 2}, {0x2000, -2.5f, -3},
                          {0x4000, 2.5f, 3},  {0x4000, -2.5f, -2}, {0x6000, 2.7f, 2}, {0x6000, -2.7f, -2}};
    for (const auto& c : cases) {
        // Only the two rounding bits are replaced; the other control bits, such as the exception
        // masks, stay as they were found.
        v::setControlWord((saved & ~0x6000u) | c.mode);
        EXPECT_EQ(v::roundToInt(c.x), c.rounded) << c.x << " mode " << c.mode;
        // Truncation must ignore the mode: under 0x4000 the input 2.5 rounds to 3 but still
        // truncates to 2.
        EXPECT_EQ(v::truncToInt(c.x), static_cast<int32_t>(c.x));
    }
    v::setControlWord(saved);
    // NaN and values outside the int32 range, such as 3e9, have no integer result and must give
    // INT32_MIN.
    EXPECT_EQ(v::roundToInt(NAN), INT32_MIN);
    EXPECT_EQ(v::truncToInt(3e9f), INT32_MIN);
    EXPECT_EQ(v::getControlWord() & ~0x3Fu, saved & ~0x3Fu);  // the control bits; NaN raised a flag
}

#if VEK_VEC

template <class V>
using LaneOf = typename V::Lane;

// The copy is sized by V::lanes, so the same checks run unchanged at each vector width.
template <class V>
std::vector<LaneOf<V>> lanesOf(V x) {
    std::vector<LaneOf<V>> a(V::lanes);
    v::store(a.data(), x);
    return a;
}
// The load takes a full vector without looking at the size, so the argument must hold at least
// V::lanes elements.
template <class V>
V fromLanes(const std::vector<LaneOf<V>>& a) {
    return v::load<V>(a.data());
}

// Inputs: the type's boundary values in the first lanes, then random values.
template <class T>
std::vector<T> sample(std::mt19937& g, int n) {
    std::vector<T> a(n);
    // The two values around max / 2 straddle the sign bit of unsigned lanes: for uint8_t they are
    // 127 and 128. A compare or a saturation that mixes up signed and unsigned goes wrong there.
    // For unsigned types -1 becomes all ones.
    const T edges[] = {T(0),
                       T(1),
                       std::numeric_limits<T>::max(),
                       std::numeric_limits<T>::lowest(),
                       T(std::numeric_limits<T>::max() / 2),
                       T(std::numeric_limits<T>::max() / 2 + 1),
                       static_cast<T>(-1)};
    for (int i = 0; i < n; ++i) {
        // Lane i takes edges[i] about half of the time, so over the rounds a boundary value meets
        // both random values and the same boundary in the other operand.
        if (i < int(std::size(edges)) && (g() & 1)) {
            a[i] = edges[i];
        } else if constexpr (std::is_floating_point_v<T>) {
            a[i] = static_cast<T>(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g));
        } else {
            // The low bytes of a 64-bit random word are copied in, so every bit pattern of an
            // integer type up to 64 bits can occur, negative ones included.
            uint64_t r = (uint64_t(g()) << 32) | g();
            std::memcpy(&a[i], &r, sizeof(T));
        }
    }
    return a;
}

constexpr int kRounds = 64;

// Checks op(a, b) against model(a[i], b[i]) lane by lane, the boundary
// values paired with each other in turn.
template <class V, class R = V, class Op, class Model>
void checkBinary(const char* what, Op op, Model model) {
    // The fixed seed gives every operation on a lane type the same inputs on each run, so a
    // failure can be reproduced.
    std::mt19937 g(7);
    for (int r = 0; r < kRounds; ++r) {
        auto a = sample<LaneOf<V>>(g, V::lanes), b = sample<LaneOf<V>>(g, V::lanes);
        if (r % 2) std::swap(a, b);
        // R differs from V when an operation combines neighbouring lanes, as madd does from I16 to
        // I32; the loop then runs over the fewer result lanes.
        const auto out = lanesOf(R(op(fromLanes<V>(a), fromLanes<V>(b))));
        for (int i = 0; i < R::lanes; ++i) {
            // The model gets both whole inputs and the lane index, so that pairwise operations can
            // read lanes 2i and 2i + 1. The cast undoes integer promotion: ~b on a byte is a
            // negative int until it is cut back to the lane type.
            const auto want = static_cast<LaneOf<R>>(model(a, b, i));
            // Bit equality, so that NaN results compare too.
            ASSERT_EQ(std::memcmp(&out[i], &want, sizeof want), 0) << what << " lane " << i << " of " << sizeof(LaneOf<V>) * 8 << "-bit lanes, a="
                                    << +a[i] << " b=" << +b[i] << " got " << +out[i] << " want " << +want;
        }
    }
}
template <class V, class Op, class Model>
void checkUnary(const char* what, Op op, Model model) {
    // Reuses the binary check with an ignored second operand; b is still drawn, so the inputs
    // match those of the two-operand checks.
    checkBinary<V>(what, [&](V a, V) { return op(a); }, [&](const auto& a, const auto&, int i) { return model(a[i]); });
}

template <class T>
T wrapAdd(T a, T b) {
    using U = std::make_unsigned_t<T>;
    // The sum is formed in unsigned arithmetic because signed overflow is undefined. The inner
    // result is cut to U again since narrow types are promoted to int: for int8_t, 127 + 1 becomes
    // 128 and then -128.
    return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}
template <class T>
T wrapSub(T a, T b) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}
template <class T>
T sat(int64_t x) {
    // The int64_t argument holds the exact result before clamping, so sat<uint8_t>(-3) is 0 and
    // sat<uint8_t>(300) is 255. T must not be uint64_t, whose maximum would turn into -1 as an
    // int64_t bound.
    return static_cast<T>(std::clamp<int64_t>(x, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template <class V>
void checkIntegerOps() {
    using T = LaneOf<V>;
    checkBinary<V>("add", [](V a, V b) { return a + b; }, [](auto& a, auto& b, int i) { return wrapAdd(a[i], b[i]); });
    checkBinary<V>("sub", [](V a, V b) { return a - b; }, [](auto& a, auto& b, int i) { return wrapSub(a[i], b[i]); });
    checkBinary<V>("min", [](V a, V b) { return v::min(a, b); }, [](auto& a, auto& b, int i) { return std::min(a[i], b[i]); });
    checkBinary<V>("max", [](V a, V b) { return v::max(a, b); }, [](auto& a, auto& b, int i) { return std::max(a[i], b[i]); });
    checkBinary<V>("and", [](V a, V b) { return a & b; }, [](auto& a, auto& b, int i) { return a[i] & b[i]; });
    checkBinary<V>("or", [](V a, V b) { return a | b; }, [](auto& a, auto& b, int i) { return a[i] | b[i]; });
    checkBinary<V>("xor", [](V a, V b) { return a ^ b; }, [](auto& a, auto& b, int i) { return a[i] ^ b[i]; });
    // The second operand is the complemented one, a & ~b. The SSE and AVX andnot instructions
    // complement their first operand, so the order matters when mapping one to the other.
    checkBinary<V>("andNot", [](V a, V b) { return v::andNot(a, b); }, [](auto& a, auto& b, int i) { return a[i] & ~b[i]; });
    checkUnary<V>("not", [](V a) { return v::bitNot(a); }, [](T a) { return T(~a); });
    // Compares through select, so that the mask's lane layout is checked too.
    const V ones = v::set1<V>(T(1)), zeros = v::zero<V>();
    // A true lane becomes 1 and a false one 0, which is what the model's bool turns into when cast
    // to the lane type. The returned lambda captures by value because it outlives the parameter
    // cmp.
    auto viaSelect = [&](auto cmp) { return [=](V a, V b) { return v::select(cmp(a, b), ones, zeros); }; };
    checkBinary<V>("eq", viaSelect([](V a, V b) { return v::eq(a, b); }), [](auto& a, auto& b, int i) { return a[i] == b[i]; });
    checkBinary<V>("ne", viaSelect([](V a, V b) { return v::ne(a, b); }), [](auto& a, auto& b, int i) { return a[i] != b[i]; });
    checkBinary<V>("gt", viaSelect([](V a, V b) { return v::gt(a, b); }), [](auto& a, auto& b, int i) { return a[i] > b[i]; });
    checkBinary<V>("lt", viaSelect([](V a, V b) { return v::lt(a, b); }), [](auto& a, auto& b, int i) { return a[i] < b[i]; });
    checkBinary<V>("ge", viaSelect([](V a, V b) { return v::ge(a, b); }), [](auto& a, auto& b, int i) { return a[i] >= b[i]; });
    checkBinary<V>("le", viaSelect([](V a, V b) { return v::le(a, b); }), [](auto& a, auto& b, int i) { return a[i] <= b[i]; });
    checkBinary<V>("select", [](V a, V b) { return v::select(v::gt(a, b), a, b); },
                   [](auto& a, auto& b, int i) { return a[i] > b[i] ? a[i] : b[i]; });
    // Saturating forms are checked for 8-bit and 16-bit lanes only. The model adds in 64 bits
    // first: for bytes 200 + 100 is 300, which clamps to 255 where the plain sum would wrap to 44.
    if constexpr (sizeof(T) <= 2) {
        checkBinary<V>("addSat", [](V a, V b) { return v::addSat(a, b); },
                       [](auto& a, auto& b, int i) { return sat<T>(int64_t(a[i]) + b[i]); });
        checkBinary<V>("subSat", [](V a, V b) { return v::subSat(a, b); },
                       [](auto& a, auto& b, int i) { return sat<T>(int64_t(a[i]) - b[i]); });
    }
    if constexpr (sizeof(T) == 2 || sizeof(T) == 4) {
        // The low half of a product is the same for signed and unsigned lanes, so one model serves
        // both. Working in uint64_t avoids the int overflow that 65535 * 65535 would cause after
        // promotion.
        checkBinary<V>("mullo", [](V a, V b) { return v::mullo(a, b); },
                       [](auto& a, auto& b, int i) { return T(uint64_t(a[i]) * uint64_t(b[i])); });
    }
    if constexpr (sizeof(T) >= 2) {
        constexpr int W = 8 * sizeof(T);
        using U = std::make_unsigned_t<T>;
        checkUnary<V>("shl", [](V a) { return v::shl<3>(a); }, [](T a) { return T(U(a) << 3); });
        // The model's right shift copies the sign bit for signed lanes and brings in zeros for
        // unsigned ones, so -1 >> 5 stays -1.
        checkUnary<V>("shr", [](V a) { return v::shr<5>(a); }, [](T a) { return T(a >> 5); });
        checkUnary<V>("shr max", [](V a) { return v::shr<W - 1>(a); }, [](T a) { return T(a >> (W - 1)); });
        checkUnary<V>("shr 0", [](V a) { return v::shr<0>(a); }, [](T a) { return a; });
    }
    // Shifts by a run-time count cover the 16-bit and 32-bit lanes and unsigned 64-bit ones;
    // signed 64-bit lanes take part in the constant shifts only.
    if constexpr (sizeof(T) >= 2 && (sizeof(T) <= 4 || std::is_unsigned_v<T>)) {
        constexpr int W = 8 * sizeof(T);
        using U = std::make_unsigned_t<T>;
        // W and W + 5 reach past the lane width, where a C++ shift is undefined. The expected
        // result there is zero for left and logical right shifts, and copies of the sign bit for
        // arithmetic ones, the same as a shift by W - 1.
        for (int n : {0, 1, 7, W - 1, W, W + 5}) {
            checkUnary<V>("shlBy", [n](V a) { return v::shlBy(a, n); }, [n](T a) { return n >= W ? T(0) : T(U(a) << n); });
            checkUnary<V>("shrBy", [n](V a) { return v::shrBy(a, n); }, [n](T a) {
                if constexpr (std::is_signed_v<T>) return T(a >> (n >= W ? W - 1 : n));
                else return n >= W ? T(0) : T(a >> n);
            });
        }
    }
    if constexpr (sizeof(T) == 4) {
        using U = std::make_unsigned_t<T>;
        // Counts 0..39, past the width too.
        checkBinary<V>("shlv", [](V a, V b) { return v::shlv(a, V(v::bitAnd(b, v::set1<V>(T(31))) + v::bitAnd(b, v::set1<V>(T(8))))); },
                       [](auto& a, auto& b, int i) {
                           // Bit 3 of b is counted twice to get beyond 31 from a 5-bit field: b =
                           // 7 gives 7, b = 24 gives 24 + 8 = 32 and b = 31 gives 39. The vector
                           // side builds the same count from two masks.
                           const unsigned n = unsigned((b[i] & 31) + (b[i] & 8));
                           return n > 31 ? T(0) : T(U(a[i]) << n);
                       });
        checkBinary<V>("shrv", [](V a, V b) { return v::shrv(a, V(v::bitAnd(b, v::set1<V>(T(31))) + v::bitAnd(b, v::set1<V>(T(8))))); },
                       [](auto& a, auto& b, int i) {
                           const unsigned n = unsigned((b[i] & 31) + (b[i] & 8));
                           // A signed lane shifted by 31 is already all sign bits, so capping the
                           // count there gives the result for all larger counts.
                           if constexpr (std::is_signed_v<T>) return T(a[i] >> (n > 31 ? 31 : n));
                           else return n > 31 ? T(0) : T(a[i] >> n);
                       });
    }
}

TEST(Vec, IntegerOperationsMatchTheScalarModel) {
    checkIntegerOps<v::U8>();
    checkIntegerOps<v::I8>();
    checkIntegerOps<v::U16>();
    checkIntegerOps<v::I16>();
    checkIntegerOps<v::U32>();
    checkIntegerOps<v::I32>();
    checkIntegerOps<v::U64>();
    checkIntegerOps<v::I64>();
}

TEST(Vec, MultipliesAveragesAndAbsoluteValues) {
    checkBinary<v::I16>("mulhi", [](v::I16 a, v::I16 b) { return v::mulhi(a, b); },
                        [](auto& a, auto& b, int i) { return int16_t((int32_t(a[i]) * b[i]) >> 16); });
    // Promotion would make this a signed int product, and 65535 * 65535 does not fit one; the
    // uint32_t cast keeps it defined. The high half is then 65534.
    checkBinary<v::U16>("mulhi", [](v::U16 a, v::U16 b) { return v::mulhi(a, b); },
                        [](auto& a, auto& b, int i) { return uint16_t((uint32_t(a[i]) * b[i]) >> 16); });
    // Adding 0x4000 rounds the product to nearest before the shift by 15. The one overflow is
    // -32768 * -32768, which gives 32768 and must wrap to -32768 rather than saturate.
    checkBinary<v::I16>("mulhrs", [](v::I16 a, v::I16 b) { return v::mulhrs(a, b); },
                        [](auto& a, auto& b, int i) { return int16_t((int32_t(a[i]) * b[i] + 0x4000) >> 15); });
    checkBinary<v::I16, v::I32>("madd", [](v::I16 a, v::I16 b) { return v::madd(a, b); }, [](auto& a, auto& b, int i) {
        // Each product fits int32_t but their sum may not: four operands of -32768 give 2^30 +
        // 2^30 = 2^31. Adding as uint32_t gives the wrapped result, INT32_MIN.
        return int32_t(uint32_t(int32_t(a[2 * i]) * b[2 * i]) + uint32_t(int32_t(a[2 * i + 1]) * b[2 * i + 1]));
    });
    checkBinary<v::U8, v::I16>("maddubs",
                               [](v::U8 a, v::U8 b) { return v::maddubs(a, v::reinterpret<v::I8>(b)); },
                               [](auto& a, auto& b, int i) {
                                   // The first operand is read as unsigned and the second as
                                   // signed bytes. Two products of 255 * 127 sum to 64770, so the
                                   // pair sum has to saturate, here to 32767.
                                   return sat<int16_t>(int32_t(a[2 * i]) * int8_t(b[2 * i]) +
                                                       int32_t(a[2 * i + 1]) * int8_t(b[2 * i + 1]));
                               });
    // The average rounds halves up, so 1 and 2 give 2. The sum needs one bit more than the lane
    // holds, which the model gets from int.
    checkBinary<v::U8>("avg", [](v::U8 a, v::U8 b) { return v::avg(a, b); },
                       [](auto& a, auto& b, int i) { return (a[i] + b[i] + 1) >> 1; });
    checkBinary<v::U16>("avg", [](v::U16 a, v::U16 b) { return v::avg(a, b); },
                        [](auto& a, auto& b, int i) { return (a[i] + b[i] + 1) >> 1; });
    // The most negative value has no positive counterpart and maps to itself: -128 stays -128. The
    // 32-bit model negates in unsigned arithmetic, since promotion to int gives it no spare bit.
    checkUnary<v::I8>("abs", [](v::I8 a) { return v::abs(a); }, [](int8_t a) { return int8_t(a < 0 ? -a : a); });
    checkUnary<v::I16>("abs", [](v::I16 a) { return v::abs(a); }, [](int16_t a) { return int16_t(a < 0 ? -a : a); });
    checkUnary<v::I32>("abs", [](v::I32 a) { return v::abs(a); },
                       [](int32_t a) { return int32_t(a < 0 ? 0u - uint32_t(a) : uint32_t(a)); });
}

template <class V>
void checkWiden() {
    using W = decltype(v::widenLo(V{}));
    std::mt19937 g(3);
    const auto a = sample<LaneOf<V>>(g, V::lanes);
    // The low half of the input goes to lo and the high half to hi in memory order. With 32 byte
    // lanes, hi[0] is a[16]; an unpack that works within 16-byte blocks would give a[8] and fail.
    const auto lo = lanesOf(v::widenLo(fromLanes<V>(a))), hi = lanesOf(v::widenHi(fromLanes<V>(a)));
    for (int i = 0; i < W::lanes; ++i) {
        EXPECT_EQ(lo[i], LaneOf<W>(a[i])) << "widenLo lane " << i;
        EXPECT_EQ(hi[i], LaneOf<W>(a[W::lanes + i])) << "widenHi lane " << i;
    }
}

TEST(Vec, WideningKeepsTheLaneOrder) {
    checkWiden<v::U8>();
    checkWiden<v::I8>();
    checkWiden<v::U16>();
    checkWiden<v::I16>();
    checkWiden<v::U32>();
    checkWiden<v::I32>();
}

template <class To, class From, bool Saturate>
void checkNarrow() {
    std::mt19937 g(5);
    using T = LaneOf<To>;
    for (int r = 0; r < kRounds; ++r) {
        const auto a = sample<LaneOf<From>>(g, From::lanes), b = sample<LaneOf<From>>(g, From::lanes);
        To out;
        if constexpr (Saturate)
            out = v::narrowSat<To>(fromLanes<From>(a), fromLanes<From>(b));
        else
            out = v::narrowTrunc<To>(fromLanes<From>(a), fromLanes<From>(b));
        const auto o = lanesOf(out);
        for (int i = 0; i < To::lanes; ++i) {
            // The first operand fills the lower half of the result and the second the upper half,
            // without interleaving by 16-byte block.
            const auto x = i < From::lanes ? a[i] : b[i - From::lanes];
            const T want = Saturate ? sat<T>(int64_t(x)) : static_cast<T>(x);
            ASSERT_EQ(o[i], want) << "lane " << i << " from " << +x;
        }
    }
}

TEST(Vec, NarrowingKeepsTheLaneOrder) {
    checkNarrow<v::I8, v::I16, true>();
    checkNarrow<v::U8, v::I16, true>();
    // Unsigned sources must not be read as signed: the bits 0xFFFF are 65535 as U16 and narrow to
    // 255, but -1 as I16, which narrows to 0.
    checkNarrow<v::U8, v::U16, true>();
    checkNarrow<v::I16, v::I32, true>();
    checkNarrow<v::U16, v::I32, true>();
    checkNarrow<v::U16, v::U32, true>();
    checkNarrow<v::U8, v::U16, false>();
    checkNarrow<v::I8, v::I16, false>();
    checkNarrow<v::U16, v::U32, false>();
    checkNarrow<v::I16, v::I32, false>();
    checkNarrow<v::I32, v::I64, false>();
    checkNarrow<v::U32, v::U64, false>();
}

TEST(Vec, PairWideningIsUndoneByPairNarrowing) {
    std::mt19937 g(9);
    for (int r = 0; r < kRounds; ++r) {
        const auto a = sample<uint8_t>(g, v::U8::lanes);
        v::U16 lo, hi, slo, shi;
        // Which samples land in lo and which in hi is left open; the test relies only on
        // narrowPairSat putting them back in order. Code between the two calls must therefore
        // treat both halves alike.
        v::widenPair(fromLanes<v::U8>(a), lo, hi);
        v::widenPairShifted(fromLanes<v::U8>(a), slo, shi);
        // Lane-wise arithmetic on the pair, then back: (x << 8 >> 8) * 2 - 3, saturated.
        const auto f = [](v::U16 w, v::U16 s) {
            // The terms - w + w cancel in wrapping 16-bit arithmetic, leaving 2x - 3. For x = 1
            // the lanes hold 0xFFFF, read as -1 and saturated to 0; for x = 200 the value 397
            // saturates to 255.
            return v::reinterpret<v::I16>(v::shl<1>(v::shr<8>(s)) - w + w - v::set1<v::U16>(3) + v::zero<v::U16>());
        };
        const auto o = lanesOf(v::narrowPairSat(f(lo, slo), f(hi, shi)));
        const auto same = lanesOf(v::narrowPairSat(v::reinterpret<v::I16>(lo), v::reinterpret<v::I16>(hi)));
        for (int i = 0; i < v::U8::lanes; ++i) {
            ASSERT_EQ(same[i], a[i]) << i;
            ASSERT_EQ(o[i], sat<uint8_t>(2 * a[i] - 3)) << i;
        }
    }
}

TEST(Vec, FloatOperationsAreExactlyRounded) {
    using F = v::F32;
    checkBinary<F>("add", [](F a, F b) { return a + b; }, [](auto& a, auto& b, int i) { return a[i] + b[i]; });
    checkBinary<F>("mul", [](F a, F b) { return a * b; }, [](auto& a, auto& b, int i) { return a[i] * b[i]; });
    // Zero can be paired with zero here, giving NaN, and dividing by zero gives infinity; both
    // have to match the scalar result bit for bit.
    checkBinary<F>("div", [](F a, F b) { return a / b; }, [](auto& a, auto& b, int i) { return a[i] / b[i]; });
    checkBinary<F>("fma", [](F a, F b) { return v::fma(a, b, v::set1<F>(0.1f)); },
                   [](auto& a, auto& b, int i) { return vek::fusedMulAdd(a[i], b[i], 0.1f); });
    // The model returns b whenever a < b is false, the rule of the SSE minimum, so the operand
    // order is part of the contract. Maximum follows the same pattern.
    checkBinary<F>("min", [](F a, F b) { return v::min(a, b); }, [](auto& a, auto& b, int i) { return a[i] < b[i] ? a[i] : b[i]; });
    checkBinary<F>("max", [](F a, F b) { return v::max(a, b); }, [](auto& a, auto& b, int i) { return a[i] > b[i] ? a[i] : b[i]; });
    // Random inputs may be negative, so both sides clamp to zero first and the root itself is
    // compared on valid arguments.
    checkUnary<F>("sqrt", [](F a) { return v::sqrt(v::max(a, v::zero<F>())); }, [](float a) { return std::sqrt(a > 0 ? a : 0.0f); });
    checkUnary<F>("floor", [](F a) { return v::floor(a); }, [](float a) { return std::floor(a); });
    using D = v::F64;
    checkBinary<D>("div", [](D a, D b) { return a / b; }, [](auto& a, auto& b, int i) { return a[i] / b[i]; });
    checkBinary<D>("fma", [](D a, D b) { return v::fma(a, b, v::set1<D>(0.1)); },
                   [](auto& a, auto& b, int i) { return std::fma(a[i], b[i], 0.1); });
    checkUnary<D>("floor", [](D a) { return v::floor(a); }, [](double a) { return std::floor(a); });
    // The fused product keeps the bits that two roundings lose.
    const float x = 1.0f + 0x1p-12f;
    // The exact square is 1 + 2^-11 + 2^-24. Rounding it to float before the subtraction would
    // drop the 2^-24, half a unit in the last place, and leave 2^-11 alone.
    const auto o = lanesOf(v::fma(v::set1<F>(x), v::set1<F>(x), v::set1<F>(-1.0f)));
    EXPECT_EQ(o[0], 0x1p-11f + 0x1p-24f);
}

TEST(Vec, FloatIntegerConversionsFollowTheRoundingMode) {
    const uint32_t saved = v::getControlWord();
    // The list holds ties, values beyond int32 and specials. 0.49999997f is the largest float
    // below one half: adding 0.5 and truncating would turn it into 1, while nearest rounding gives
    // 0.
    const float in[] = {2.5f, -2.5f, 3.5f, 0.49999997f, -0.0f, 1e9f, 3e9f, -3e9f, NAN, INFINITY, 16777217.0f, -7.75f};
    const int n = int(std::size(in));
    std::vector<float> a(v::F32::lanes);
    std::vector<int32_t> ia(v::I32::lanes);
    for (int i = 0; i < v::F32::lanes; ++i) a[i] = in[i % n];
    // Above 2^24 floats are two apart, so odd integers fall halfway between two of them. Lane 0
    // holds 16777217, which converts to 16777218 when rounding up and to 16777216 in the other
    // three modes.
    for (int i = 0; i < v::I32::lanes; ++i) ia[i] = (i % 2 ? -1 : 1) * ((1 << 24) + 1 + i * 3);
    for (uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        v::setControlWord((saved & ~0x6000u) | mode);
        const auto r = lanesOf(v::roundToInt(fromLanes<v::F32>(a)));
        const auto t = lanesOf(v::truncToInt(fromLanes<v::F32>(a)));
        const auto f = lanesOf(v::toFloat(fromLanes<v::I32>(ia)));
        for (int i = 0; i < v::F32::lanes; ++i) {
            // The scalar function is the reference under the same mode, so vector loops and their
            // scalar tails agree on each sample.
            EXPECT_EQ(r[i], v::roundToInt(a[i])) << a[i] << " mode " << mode;
            EXPECT_EQ(t[i], v::truncToInt(a[i])) << a[i];
            // The volatile read makes the conversion happen at run time, under the mode just set;
            // a constant folded by the compiler would use the default rounding.
            volatile int32_t src = ia[i];
            EXPECT_EQ(f[i], static_cast<float>(src)) << ia[i] << " mode " << mode;
        }
    }
    v::setControlWord(saved);
}

// loadN and storeN at every n: the bytes past lane n sit on a guard page, the
// bytes before the destination are canaries.
template <class V>
void checkPartial() {
    using T = LaneOf<V>;
    constexpr size_t E = sizeof(T);
    std::vector<T> src(V::lanes);
    // The values differ from lane to lane and none is zero, so a misplaced lane and a wrongly
    // cleared one both show.
    for (int i = 0; i < V::lanes; ++i) src[i] = static_cast<T>(i * 37 + 11);
    for (int n = 0; n <= V::lanes; ++n) {
        // The extra leading byte shifts the start while the data still ends at the guard page. At
        // n = 0 the load must touch no lane and return all zeros.
        vektest::GuardPageBuffer in(n * E + 1);
        std::memcpy(in.data() + 1, src.data(), n * E);  // odd address
        const auto got = lanesOf(v::loadN<V>(in.data() + 1, n));
        for (int i = 0; i < V::lanes; ++i) ASSERT_EQ(got[i], i < n ? src[i] : T(0)) << "loadN " << n << " lane " << i;

        vektest::GuardPageBuffer out(16 + n * E);
        std::memset(out.data(), 0xA5, out.size());
        v::storeN(out.data() + 16, fromLanes<V>(src), n);
        for (int b = 0; b < 16; ++b) ASSERT_EQ(out.data()[b], 0xA5) << "storeN " << n << " wrote before the row";
        ASSERT_EQ(std::memcmp(out.data() + 16, src.data(), n * E), 0) << "storeN " << n;
    }
}

TEST(Vec, PartialLoadsAndStoresTouchOnlyTheirLanes) {
    checkPartial<v::U8>();
    checkPartial<v::U16>();
    checkPartial<v::U32>();
    checkPartial<v::U64>();
    checkPartial<v::F32>();
    checkPartial<v::F64>();
}

template <class V>
void checkSelected(uint64_t bits) {
    using T = LaneOf<V>;
    std::vector<T> val(V::lanes), dst(V::lanes + 2);
    // No value reaches the fill 0xC3, even with 64 lanes, so a lane that was written can always be
    // told from one that was kept.
    for (int i = 0; i < V::lanes; ++i) val[i] = static_cast<T>(0x5A + i);
    for (size_t i = 0; i < dst.size(); ++i) dst[i] = static_cast<T>(0xC3);
    const auto before = dst;
    // Storing one lane into the buffer leaves a sentinel on each side and keeps the destination
    // off vector alignment.
    v::storeSelected(dst.data() + 1, fromLanes<V>(val), v::fromBits<V>(bits));
    EXPECT_EQ(dst[0], before[0]);
    EXPECT_EQ(dst[V::lanes + 1], before[V::lanes + 1]);
    for (int i = 0; i < V::lanes; ++i)
        ASSERT_EQ(dst[i + 1], ((bits >> i) & 1) ? val[i] : before[i + 1]) << "lane " << i << " bits " << std::hex << bits;
}

TEST(Vec, SelectedStoresLeaveTheOtherBytes) {
    const uint64_t patterns[] = {0, ~uint64_t(0), 0x7777777777777777ull /* AC4: alpha kept */, 0x5555555555555555ull,
                                 0x8000000000000001ull, 0x0123456789ABCDEFull};
    // The same 64 bits go to each type, and a vector takes as many low bits as it has lanes:
    // 0x8000000000000001 selects just lane 0 of a four-lane vector.
    for (uint64_t b : patterns) {
        checkSelected<v::U8>(b);
        checkSelected<v::U16>(b);
        checkSelected<v::U32>(b);
        checkSelected<v::U64>(b);
        checkSelected<v::F32>(b);
    }
}

TEST(Vec, MasksConvertToAndFromBits) {
    for (int n = 0; n <= v::U8::lanes; ++n) {
        // Byte vectors may have 64 lanes, and shifting a 64-bit one by 64 is undefined, hence the
        // separate case. For n = 5 the result is 31.
        const uint64_t want = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        EXPECT_EQ(v::toBits(v::firstN<v::U8>(n)), want) << n;
        // n runs up to the byte lane count, so types with fewer lanes drop out once n passes their
        // own.
        if (n <= v::U16::lanes) {
            EXPECT_EQ(v::toBits(v::firstN<v::U16>(n)), want) << n;
        }
        if (n <= v::I32::lanes) {
            EXPECT_EQ(v::toBits(v::firstN<v::I32>(n)), want) << n;
        }
        if (n <= v::F64::lanes) {
            EXPECT_EQ(v::toBits(v::firstN<v::F64>(n)), want) << n;
        }
        EXPECT_EQ(v::any(v::firstN<v::U8>(n)), n > 0);
        EXPECT_EQ(v::all(v::firstN<v::U8>(n)), n == v::U8::lanes);
    }
    const uint64_t b = 0x0123456789ABCDEFull;
    // One bit for each 16-bit lane, so with 8 lanes this is 0xFF. The complement below has to come
    // back with the bits past the last lane clear.
    const uint64_t low16 = (uint64_t(1) << v::U16::lanes) - 1;
    EXPECT_EQ(v::toBits(v::fromBits<v::U16>(b)), b & low16);
    EXPECT_EQ(v::toBits(v::fromBits<v::U16>(b) & v::fromBits<v::U16>(~b)), 0u);
    EXPECT_EQ(v::toBits(~v::fromBits<v::U16>(b)), ~b & low16);
}

// Interleaved streams of K channels at every pixel count n: the channel
// vectors hold the pixels in order, lanes past n are zero, nothing past the
// n pixels is read or written, and interleaving restores the stream.
template <int K, class V>
void checkLayout() {
    using T = LaneOf<V>;
    constexpr int L = V::lanes;
    constexpr size_t E = sizeof(T);
    std::vector<T> stream(K * L);
    // Each sample encodes its channel and its pixel: with three channels, sample 7 is channel 1 of
    // pixel 2 and holds 0x42, or 0x1342 in 16 bits. Four channels of 64 pixels just fill a byte,
    // so all samples differ. Wider types mark the channel in the upper bytes too, which exposes
    // swapped halves.
    for (int i = 0; i < K * L; ++i)
        stream[i] = static_cast<T>((i % K) * 0x40 + i / K + (E > 1 ? 0x1300 * (i % K) : 0) + (E > 2 ? 0x170000 * (i % K) : 0));
    for (int n = 0; n <= L; ++n) {
        vektest::GuardPageBuffer in(n * K * E);
        std::memcpy(in.data(), stream.data(), n * K * E);
        V c[K];
        v::loadInterleavedN<K>(in.data(), n, c);
        for (int k = 0; k < K; ++k) {
            const auto lane = lanesOf(c[k]);
            for (int i = 0; i < L; ++i)
                ASSERT_EQ(lane[i], i < n ? stream[i * K + k] : T(0)) << K << " channels, n " << n << " channel " << k << " lane " << i;
        }
        vektest::GuardPageBuffer out(n * K * E);
        v::storeInterleavedN<K>(out.data(), n, c);
        ASSERT_EQ(std::memcmp(out.data(), stream.data(), n * K * E), 0) << K << " channels, n " << n;
    }
    V c[K], back[K], full[K];
    // The full-vector forms have no count and always move K * L samples, so they get buffers of
    // exactly that size.
    v::loadInterleaved<K>(stream.data(), c);
    std::vector<T> again(K * L);
    v::storeInterleaved<K>(again.data(), c);
    EXPECT_EQ(again, stream);
    // The register forms agree with the memory forms.
    for (int k = 0; k < K; ++k) full[k] = v::load<V>(stream.data() + k * L);
    // Here full[k] holds the k-th run of L consecutive stream samples, not a channel. With three
    // channels and 16 lanes, full[1] starts at sample 16, which is channel 1 of pixel 5.
    if constexpr (K == 2) {
        v::deinterleave2(full[0], full[1], back[0], back[1]);
    } else if constexpr (K == 3) {
        v::deinterleave3(full, back);
    } else {
        v::deinterleave4(full, back);
    }
    for (int k = 0; k < K; ++k) EXPECT_EQ(lanesOf(back[k]), lanesOf(c[k]));
}

TEST(Vec, InterleavingKeepsThePixelOrder) {
    checkLayout<2, v::U8>();
    checkLayout<3, v::U8>();
    checkLayout<4, v::U8>();
    checkLayout<2, v::U16>();
    checkLayout<3, v::U16>();
    checkLayout<4, v::U16>();
    checkLayout<2, v::U32>();
    checkLayout<3, v::U32>();
    checkLayout<4, v::U32>();
    checkLayout<3, v::F32>();
}

// Channels 0..2 of 4-channel pixels at every pixel count: the fourth samples
// and everything past the n pixels keep their bytes.
template <class V>
void checkThreeOfFour() {
    using T = LaneOf<V>;
    constexpr int L = V::lanes;
    V c[3];
    for (int k = 0; k < 3; ++k) {
        std::vector<T> a(L);
        // The largest value is 1 + 100 + 63 = 164, below the fill 0xEE, so a stored sample is
        // never mistaken for an untouched one.
        for (int i = 0; i < L; ++i) a[i] = static_cast<T>(1 + k * 50 + i);
        c[k] = fromLanes<V>(a);
    }
    for (int n = 0; n <= L; ++n) {
        // One spare pixel follows the full row, so that a write past the end is seen even when n
        // equals the lane count.
        std::vector<T> dst(4 * L + 4, static_cast<T>(0xEE));
        v::storeInterleaved3of4N(dst.data(), n, c);
        for (int i = 0; i < 4 * L + 4; ++i) {
            const int px = i / 4, ch = i % 4;
            const T want = (px < n && ch < 3) ? static_cast<T>(1 + ch * 50 + px) : static_cast<T>(0xEE);
            ASSERT_EQ(dst[i], want) << "n " << n << " sample " << i;
        }
    }
}

TEST(Vec, ThreeOfFourChannelStoresKeepTheFourth) {
    checkThreeOfFour<v::U8>();
    checkThreeOfFour<v::U16>();
    checkThreeOfFour<v::F32>();
}

TEST(Vec, ByteShufflesStayWithinSixteenByteLanes) {
    std::vector<uint8_t> a(v::U8::lanes), idx(v::U8::lanes);
    for (int i = 0; i < v::U8::lanes; ++i) {
        a[i] = uint8_t(200 - i);
        // Every third index has its top bit set, which must give zero whatever its low bits say.
        // The rest scatter over the block: i = 4 picks position 12.
        idx[i] = uint8_t(i % 3 == 0 ? 0x80 | i : (i * 7) % 16);
    }
    const auto s = lanesOf(v::shuffleBytes(fromLanes<v::U8>(a), fromLanes<v::U8>(idx)));
    const uint8_t table[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 20, 30, 40, 50, 60};
    const auto t = lanesOf(v::lookup16(table, fromLanes<v::U8>(idx)));
    for (int i = 0; i < v::U8::lanes; ++i) {
        // The shuffle reads from the 16-byte block its own lane lies in, so lane 20 adds 16 to its
        // index. The lookup uses the same 16-entry table in each block and needs no base.
        const int base = i - i % 16;
        EXPECT_EQ(s[i], (idx[i] & 0x80) ? 0 : a[base + (idx[i] & 15)]) << i;
        EXPECT_EQ(t[i], (idx[i] & 0x80) ? 0 : table[idx[i] & 15]) << i;
    }
}

TEST(Vec, GatherReadsEachIndex) {
    std::vector<float> table(1000);
    for (size_t i = 0; i < table.size(); ++i) table[i] = float(i) * 0.5f;
    std::vector<int32_t> idx(v::I32::lanes);
    // The step of 389 modulo 1000 keeps each index inside the table but out of order: lane 3 reads
    // entry 167.
    for (int i = 0; i < v::I32::lanes; ++i) idx[i] = (i * 389) % 1000;
    const auto f = lanesOf(v::gatherF32(table.data(), fromLanes<v::I32>(idx)));
    // The template argument is the scale in bytes, so index 389 reads the four bytes at offset
    // 778, across two floats. The expected value is copied with memcpy because that address is not
    // a multiple of 4.
    const auto n = lanesOf(v::gatherI32<2>(table.data(), fromLanes<v::I32>(idx)));
    for (int i = 0; i < v::I32::lanes; ++i) {
        EXPECT_EQ(f[i], table[idx[i]]);
        int32_t want;
        std::memcpy(&want, reinterpret_cast<const char*>(table.data()) + 2 * idx[i], 4);
        EXPECT_EQ(n[i], want);
    }
}

TEST(Vec, StreamingStoresLandAfterTheFence) {
    // Static storage: its alignment holds on every platform (a 64-byte aligned
    // stack is not guaranteed on Windows x64).
    alignas(64) static uint8_t buf[3 * 64];
    // Static storage keeps the bytes of an earlier run in the same process, so they are cleared
    // each time.
    std::memset(buf, 0, sizeof buf);
    // Non-temporal stores need an aligned address, and one vector length into the aligned buffer
    // is one. It also leaves bytes on both sides to show a stray write.
    v::stream(buf + VEK_VEC_BYTES, v::iota<v::U8>());
    v::fence();
    for (int i = 0; i < 3 * 64; ++i)
        EXPECT_EQ(buf[i], (i >= VEK_VEC_BYTES && i < 2 * VEK_VEC_BYTES) ? uint8_t(i - VEK_VEC_BYTES) : 0) << i;
}

// Groups of a fixed size hold the same pixels whatever the vector width; a
// group smaller than a vector touches only its own bytes.
template <int N>
void checkGroup() {
    using G = v::Group<v::U8, N>;
    std::vector<uint8_t> src(N);
    for (int i = 0; i < N; ++i) src[i] = uint8_t(i * 5 + 1);
    vektest::GuardPageBuffer in(N), out(N);
    std::memcpy(in.data(), src.data(), N);
    G g = G::load(in.data());
    // The addition covers whole vectors, including lanes beyond the group when N is smaller than
    // the vector; the store must still write N bytes and no more. Bytes wrap: in the 128 group,
    // sample 102 goes from 255 to 0.
    for (auto& part : g.v) part = part + v::set1<v::U8>(1);
    g.store(out.data());
    for (int i = 0; i < N; ++i) EXPECT_EQ(out.data()[i], uint8_t(src[i] + 1)) << N << " pixels, " << i;
    // The parts must add up to the group: 64 pixels are four parts of 16 with 16-byte vectors, but
    // one part with 64-byte vectors.
    EXPECT_EQ(G::count * G::lanesPerPart, N);
}

TEST(Vec, FixedGroupsAreIndependentOfTheWidth) {
    checkGroup<16>();
    checkGroup<32>();
    checkGroup<64>();
    checkGroup<128>();
}

TEST(Vec, ForEachVectorCoversTheRangeOnce) {
    for (ptrdiff_t end : {0, 1, 31, 32, 33, 64, 65, 100}) {
        std::vector<int> seen(end, 0);
        ptrdiff_t lastN = -1;
        // The bounds on n are asserted before the lanes are counted, since a bad n would index
        // outside seen. For an empty range the callback must not run at all.
        v::forEachVector<v::U8>(0, end, [&](ptrdiff_t x, ptrdiff_t n) {
            ASSERT_GT(n, 0);
            ASSERT_LE(n, v::U8::lanes);
            for (ptrdiff_t i = x; i < x + n; ++i) ++seen[i];
            lastN = n;
        });
        for (ptrdiff_t i = 0; i < end; ++i) EXPECT_EQ(seen[i], 1) << end << " " << i;
        // Only the final call may be short: with 32 lanes, 33 samples end with n = 1, while 64 end
        // with a full 32 and no empty call after it.
        if (end > 0) {
            EXPECT_EQ(lastN, end % v::U8::lanes ? end % v::U8::lanes : v::U8::lanes);
        }
    }
}

#endif  // VEK_VEC

}  // namespace
