// The byte mover behind every layout change that computes nothing: each
// destination byte is a copy of one source byte.
//
// A unit map says, for one unit of a row (a pixel pair or a group of four
// pixels), which streams are read and written, how many bytes of the unit
// each stream holds, and for every output byte the input stream and byte it
// copies.  Splits, merges, repetitions (a sample written twice) and
// decimations (the first of two samples kept) are all maps, and so are their
// compositions.
//
// A stream is one row of an operand (a plane with its pointer and step).
// Full-rate streams follow the luma rows: in a plan of groups of G rows,
// group g reads or writes row G*g + rowAdd.  Half-rate streams follow the
// 4:2:0 chroma rows: group g uses row g.  A plan runs its maps, in order, on
// every group:
//   every row           G = 1, one map;
//   even-row chroma     G = 2, the full map on the even row, a luma-only map
//                       on the odd row (or one map that reads row 2g only);
//   one row to two      G = 2, half-rate inputs feed both full-rate rows;
//   two rows into one   G = 2, rows 2g and 2g+1 feed one half-rate row, and
//                       back.
// Every operand advances by its own step only; the routines pass, for
// swapChroma or cbInPlane1, the plane pointer and step that each operand
// stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <utility>

#include "row_copy.h"
#include "vec.h"
#include "vek_internal.h"

namespace vek::layout {

inline constexpr int kMaxStreams = 4;
inline constexpr int kMaxUnitBytes = 8;

struct StreamDesc {
    uint8_t operand;  // index into the operand arrays
    uint8_t bytes;    // bytes of one unit in this stream
    uint8_t half;     // 1: a half-rate (4:2:0 chroma) row
    uint8_t rowAdd;   // full-rate streams: row G*g + rowAdd
};
struct ByteSrc {
    uint8_t stream;  // input stream
    uint8_t byte;    // byte of the unit in that stream
};
struct UnitMap {
    uint8_t pixels;  // pixels of one unit
    uint8_t nIn, nOut;
    StreamDesc in[kMaxStreams];
    StreamDesc out[kMaxStreams];
    ByteSrc src[kMaxStreams][kMaxUnitBytes];  // per output stream and byte
};

constexpr StreamDesc full(int operand, int bytes, int rowAdd = 0) {
    return {uint8_t(operand), uint8_t(bytes), 0, uint8_t(rowAdd)};
}
constexpr StreamDesc half(int operand, int bytes) { return {uint8_t(operand), uint8_t(bytes), 1, 0}; }
constexpr ByteSrc from(int stream, int byte) { return {uint8_t(stream), uint8_t(byte)}; }

// A map is well formed when every output byte names an existing input byte.
consteval bool wellFormed(const UnitMap& m) {
    if (m.nIn < 1 || m.nIn > kMaxStreams || m.nOut < 1 || m.nOut > kMaxStreams || m.pixels < 1) return false;
    for (int o = 0; o < m.nOut; ++o) {
        if (m.out[o].bytes < 1 || m.out[o].bytes > kMaxUnitBytes) return false;
        for (int b = 0; b < m.out[o].bytes; ++b) {
            const ByteSrc s = m.src[o][b];
            if (s.stream >= m.nIn || s.byte >= m.in[s.stream].bytes) return false;
        }
    }
    return true;
}

// The pointers and steps of a routine's operands.
struct Operands {
    const uint8_t* in[kMaxStreams] = {};
    ptrdiff_t inStep[kMaxStreams] = {};
    uint8_t* out[kMaxStreams] = {};
    ptrdiff_t outStep[kMaxStreams] = {};
};

// Exchanges operands 1 and 2 (pointer and step together) of one side.
inline void swapInputs12(Operands& o) {
    std::swap(o.in[1], o.in[2]);
    std::swap(o.inStep[1], o.inStep[2]);
}
inline void swapOutputs12(Operands& o) {
    std::swap(o.out[1], o.out[2]);
    std::swap(o.outStep[1], o.outStep[2]);
}

#if VEK_VEC
// --- vector form -------------------------------------------------------------------
// A block of L = U8::lanes units: each input stream of B bytes a unit is
// loaded as B vectors and split into B byte planes (plane b holds byte b of
// every unit) by two-way byte deinterleaves (four-way for 4-byte units); each
// output stream gathers its planes and merges them back the same way.  The
// last block of a row loads and stores exactly its bytes.
namespace mv {
using v::U8;
inline constexpr ptrdiff_t L = U8::lanes;

template <int B>
inline void split(const U8* in, U8* planes) {
    if constexpr (B == 1) {
        planes[0] = in[0];
    } else if constexpr (B == 2) {
        v::deinterleave2(in[0], in[1], planes[0], planes[1]);
    } else if constexpr (B == 4) {
        v::deinterleave4(in, planes);
    } else {
        U8 even[B / 2], odd[B / 2];
        for (int i = 0; i < B / 2; ++i) v::deinterleave2(in[2 * i], in[2 * i + 1], even[i], odd[i]);
        U8 pe[B / 2], po[B / 2];
        split<B / 2>(even, pe);
        split<B / 2>(odd, po);
        for (int k = 0; k < B / 2; ++k) planes[2 * k] = pe[k], planes[2 * k + 1] = po[k];
    }
}
template <int B>
inline void merge(const U8* planes, U8* out) {
    if constexpr (B == 1) {
        out[0] = planes[0];
    } else if constexpr (B == 2) {
        v::interleave2(planes[0], planes[1], out[0], out[1]);
    } else if constexpr (B == 4) {
        v::interleave4(planes, out);
    } else {
        U8 pe[B / 2], po[B / 2];
        for (int k = 0; k < B / 2; ++k) pe[k] = planes[2 * k], po[k] = planes[2 * k + 1];
        U8 even[B / 2], odd[B / 2];
        merge<B / 2>(pe, even);
        merge<B / 2>(po, odd);
        for (int i = 0; i < B / 2; ++i) v::interleave2(even[i], odd[i], out[2 * i], out[2 * i + 1]);
    }
}

// Loads `bytes` bytes (at most B*L) of a stream as B vectors.
template <int B>
inline void loadStream(const uint8_t* p, ptrdiff_t bytes, U8* in) {
    for (int i = 0; i < B; ++i) {
        const ptrdiff_t n = bytes - i * L;
        in[i] = n >= L ? v::load<U8>(p + i * L) : v::loadN<U8>(p + i * L, n > 0 ? n : 0);
    }
}
// Stores exactly `bytes` bytes; whole vectors at addresses aligned to the
// vector take non-temporal stores when `stream` is set.
template <int B>
inline void storeStream(uint8_t* p, ptrdiff_t bytes, const U8* out, bool stream) {
    for (int i = 0; i < B; ++i) {
        const ptrdiff_t n = bytes - i * L;
        uint8_t* d = p + i * L;
        if (n >= L) {
            if (stream && reinterpret_cast<uintptr_t>(d) % VEK_VEC_BYTES == 0)
                v::stream(d, out[i]);
            else
                v::store(d, out[i]);
        } else if (n > 0) {
            v::storeN(d, out[i], n);
        }
    }
}

// Maps of one stream to one stream of the same unit size that divides 16
// bytes permute bytes within each 16-byte lane: one byte shuffle a vector.
constexpr bool inLanePermutation(const UnitMap& m) {
    if (m.nIn != 1 || m.nOut != 1 || m.in[0].bytes != m.out[0].bytes || 16 % m.in[0].bytes != 0) return false;
    return true;
}
template <const UnitMap& M>
struct LaneTable {
    static constexpr auto bytes = [] {
        std::array<uint8_t, 16> t{};
        constexpr int B = M.out[0].bytes;
        for (int i = 0; i < 16; ++i) t[size_t(i)] = uint8_t(i / B * B + M.src[0][i % B].byte);
        return t;
    }();
};

template <const UnitMap& M, int S>
inline void splitInput(const uint8_t* const* in, ptrdiff_t u0, ptrdiff_t n, U8 (&planes)[kMaxStreams][kMaxUnitBytes]) {
    if constexpr (S < M.nIn) {
        constexpr int B = M.in[S].bytes;
        U8 raw[B];
        loadStream<B>(in[S] + u0 * B, n * B, raw);
        split<B>(raw, planes[S]);
        splitInput<M, S + 1>(in, u0, n, planes);
    }
}
template <const UnitMap& M, int O>
inline void mergeOutput(uint8_t* const* out, ptrdiff_t u0, ptrdiff_t n, const U8 (&planes)[kMaxStreams][kMaxUnitBytes],
                        bool stream) {
    if constexpr (O < M.nOut) {
        constexpr int B = M.out[O].bytes;
        U8 picked[B], res[B];
        for (int b = 0; b < B; ++b) picked[b] = planes[M.src[O][b].stream][M.src[O][b].byte];
        merge<B>(picked, res);
        storeStream<B>(out[O] + u0 * B, n * B, res, stream);
        mergeOutput<M, O + 1>(out, u0, n, planes, stream);
    }
}

// Maps of one stream of 4-byte units whose outputs take single bytes or the
// byte pairs (0, 2) or (1, 3) of each unit: a two-way deinterleave of the
// stream gives the two pair streams as they are (the luma of packed 4:2:2),
// and a second one of each gives the single bytes.
constexpr bool evenOddSplit(const UnitMap& m) {
    if (m.nIn != 1 || m.in[0].bytes != 4) return false;
    for (int o = 0; o < m.nOut; ++o) {
        if (m.out[o].bytes == 2) {
            if (m.src[o][0].byte > 1 || m.src[o][1].byte != m.src[o][0].byte + 2) return false;
        } else if (m.out[o].bytes != 1) {
            return false;
        }
    }
    return true;
}
template <const UnitMap& M, int O>
inline void storeEvenOdd(uint8_t* const* out, ptrdiff_t u0, ptrdiff_t n, const U8 (&pairs)[2][2], const U8 (&bytes)[4],
                         bool stream) {
    if constexpr (O < M.nOut) {
        if constexpr (M.out[O].bytes == 2)
            storeStream<2>(out[O] + u0 * 2, n * 2, pairs[M.src[O][0].byte], stream);
        else
            storeStream<1>(out[O] + u0, n, &bytes[M.src[O][0].byte], stream);
        storeEvenOdd<M, O + 1>(out, u0, n, pairs, bytes, stream);
    }
}
// Of those, the maps with one pair output and two single-byte outputs that
// take the two other bytes (packed 4:2:2 to three planes): per whole block,
// one in-lane byte shuffle a vector puts each lane's pairs, then each
// single byte, together, and each two vectors give one pair vector and
// half a vector of each single byte.
template <const UnitMap& M>
struct ThirdsSplit {
    static constexpr int pair = [] {
        if (M.nOut != 3) return -1;
        int p = -1, singles = 0;
        for (int o = 0; o < 3; ++o) {
            if (M.out[o].bytes == 2)
                p = o;
            else
                ++singles;
        }
        return singles == 2 ? p : -1;
    }();
    static constexpr int q = pair == 0 ? 1 : 0, s = pair == 2 ? 1 : 2;
    // pair as an index that is in range even where the split does not apply
    static constexpr int pi = pair < 0 ? 0 : pair;
    static constexpr bool usable = [] {
        if (pair < 0) return false;
        const int b = M.src[pi][0].byte, bq = M.src[q][0].byte, bs = M.src[s][0].byte;
        return bq != bs && bq != b && bq != b + 2 && bs != b && bs != b + 2;
    }();
    static constexpr auto table = [] {
        std::array<uint8_t, 16> t{};
        if (usable) {
            for (int u = 0; u < 4; ++u) {
                t[size_t(2 * u)] = uint8_t(4 * u + M.src[pi][0].byte);
                t[size_t(2 * u + 1)] = uint8_t(4 * u + M.src[pi][1].byte);
                t[size_t(8 + u)] = uint8_t(4 * u + M.src[q][0].byte);
                t[size_t(12 + u)] = uint8_t(4 * u + M.src[s][0].byte);
            }
        }
        return t;
    }();
};
template <const UnitMap& M>
inline void evenOddBlock(const uint8_t* const* in, uint8_t* const* out, ptrdiff_t u0, ptrdiff_t n, bool stream) {
    if constexpr (ThirdsSplit<M>::usable) {
        if (n == L && !stream) {
            using T = ThirdsSplit<M>;
            const U8 idx = v::broadcastLanes<U8>(T::table.data());
            const uint8_t* p = in[0] + u0 * 4;
            for (int h = 0; h < 2; ++h) {
                const ptrdiff_t hu = u0 + h * (L / 2);
                v::storeLaneThirds(out[T::pair] + hu * 2, out[T::q] + hu, out[T::s] + hu,
                                   v::shuffleBytes(v::load<U8>(p + 2 * h * L), idx),
                                   v::shuffleBytes(v::load<U8>(p + (2 * h + 1) * L), idx));
            }
            return;
        }
    }
    U8 raw[4], pairs[2][2], bytes[4];  // pairs[0]: bytes 0, 2 of every unit; pairs[1]: bytes 1, 3
    loadStream<4>(in[0] + u0 * 4, n * 4, raw);
    v::deinterleave2(raw[0], raw[1], pairs[0][0], pairs[1][0]);
    v::deinterleave2(raw[2], raw[3], pairs[0][1], pairs[1][1]);
    v::deinterleave2(pairs[0][0], pairs[0][1], bytes[0], bytes[2]);  // unused ones fold away
    v::deinterleave2(pairs[1][0], pairs[1][1], bytes[1], bytes[3]);
    storeEvenOdd<M, 0>(out, u0, n, pairs, bytes, stream);
}
}  // namespace mv
#endif

// The row kernel: `units` units of the map, from the given input rows to
// the given output rows.  `stream`: whole aligned vectors may be written
// with non-temporal stores (the caller fences).
template <const UnitMap& M>
inline void moveRow(const uint8_t* const* in, uint8_t* const* out, ptrdiff_t units, bool stream = false) {
    static_assert(wellFormed(M));
    ptrdiff_t u = 0;
#if VEK_VEC
    if constexpr (mv::inLanePermutation(M)) {
        const v::U8 idx = v::broadcastLanes<v::U8>(mv::LaneTable<M>::bytes.data());
        const ptrdiff_t bytes = units * M.in[0].bytes;
        for (ptrdiff_t x = 0; x < bytes; x += mv::L) {
            const ptrdiff_t n = bytes - x < mv::L ? bytes - x : mv::L;
            const v::U8 r =
                v::shuffleBytes(n == mv::L ? v::load<v::U8>(in[0] + x) : v::loadN<v::U8>(in[0] + x, n), idx);
            mv::storeStream<1>(out[0] + x, n, &r, stream);
        }
        return;
    }
    for (; u < units; u += mv::L) {
        const ptrdiff_t n = units - u < mv::L ? units - u : mv::L;
        if constexpr (mv::evenOddSplit(M)) {
            mv::evenOddBlock<M>(in, out, u, n, stream);
        } else {
            v::U8 planes[kMaxStreams][kMaxUnitBytes];
            mv::splitInput<M, 0>(in, u, n, planes);
            mv::mergeOutput<M, 0>(out, u, n, planes, stream);
        }
    }
#else
    (void)stream;
#endif
    for (; u < units; ++u) {
        for (int o = 0; o < M.nOut; ++o) {
            uint8_t* d = out[o] + u * ptrdiff_t(M.out[o].bytes);
            for (int b = 0; b < M.out[o].bytes; ++b) {
                const ByteSrc s = M.src[o][b];
                d[b] = in[s.stream][u * ptrdiff_t(M.in[s.stream].bytes) + s.byte];
            }
        }
    }
}

template <int G, const UnitMap& M>
inline void runMap(const Operands& ops, ptrdiff_t g, ptrdiff_t units, bool stream) {
    const uint8_t* in[kMaxStreams];
    uint8_t* out[kMaxStreams];
    for (int i = 0; i < M.nIn; ++i) {
        const StreamDesc s = M.in[i];
        in[i] = rowPtr(ops.in[s.operand], ops.inStep[s.operand], s.half ? g : G * g + s.rowAdd);
    }
    for (int i = 0; i < M.nOut; ++i) {
        const StreamDesc s = M.out[i];
        out[i] = rowPtr(ops.out[s.operand], ops.outStep[s.operand], s.half ? g : G * g + s.rowAdd);
    }
    moveRow<M>(in, out, units, stream);
}

// Runs the maps of a plan of groups of G rows over `groups` groups, each row
// `pixels` wide (a multiple of every map's unit).
template <int G, const UnitMap&... Maps>
inline void runPlan(const Operands& ops, ptrdiff_t groups, ptrdiff_t pixels, bool stream = false) {
    for (ptrdiff_t g = 0; g < groups; ++g) (runMap<G, Maps>(ops, g, pixels / Maps.pixels, stream), ...);
}

// The four plans by name.
template <const UnitMap& M>
inline void everyRow(const Operands& ops, ptrdiff_t rows, ptrdiff_t pixels, bool stream = false) {
    runPlan<1, M>(ops, rows, pixels, stream);
}
template <const UnitMap&... Maps>
inline void evenRowChroma(const Operands& ops, ptrdiff_t rowPairs, ptrdiff_t pixels) {
    runPlan<2, Maps...>(ops, rowPairs, pixels);
}
template <const UnitMap&... Maps>
inline void oneRowToTwo(const Operands& ops, ptrdiff_t rowPairs, ptrdiff_t pixels, bool stream = false) {
    runPlan<2, Maps...>(ops, rowPairs, pixels, stream);
}
template <const UnitMap& M>
inline void twoRowsIntoOne(const Operands& ops, ptrdiff_t rowPairs, ptrdiff_t pixels) {
    runPlan<2, M>(ops, rowPairs, pixels);
}

// Copies `rows` rows of `bytes` bytes with the row copy.
inline void copyRows(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, ptrdiff_t rows,
                     ptrdiff_t bytes, int streaming) {
    for (ptrdiff_t r = 0; r < rows; ++r)
        vekCopyRow_8u(rowPtr(src, srcStep, r), rowPtr(dst, dstStep, r), uint64_t(bytes), streaming);
}

}  // namespace vek::layout
