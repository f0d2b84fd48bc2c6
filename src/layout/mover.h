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
#include <utility>

#include "row_copy.h"
#include "vek_internal.h"

namespace vek::layout {

inline constexpr int kMaxStreams = 4;
inline constexpr int kMaxUnitBytes = 8;

struct StreamSpec {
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
    StreamSpec in[kMaxStreams];
    StreamSpec out[kMaxStreams];
    ByteSrc src[kMaxStreams][kMaxUnitBytes];  // per output stream and byte
};

constexpr StreamSpec full(int operand, int bytes, int rowAdd = 0) {
    return {uint8_t(operand), uint8_t(bytes), 0, uint8_t(rowAdd)};
}
constexpr StreamSpec half(int operand, int bytes) { return {uint8_t(operand), uint8_t(bytes), 1, 0}; }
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

// The row kernel: `units` units of the map, from the given input rows to
// the given output rows.  Units are written in order, the output streams of
// a unit in map order.
template <const UnitMap& M>
inline void moveRow(const uint8_t* const* in, uint8_t* const* out, ptrdiff_t units) {
    static_assert(wellFormed(M));
    for (ptrdiff_t u = 0; u < units; ++u) {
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
inline void runMap(const Operands& ops, ptrdiff_t g, ptrdiff_t units) {
    const uint8_t* in[kMaxStreams];
    uint8_t* out[kMaxStreams];
    for (int i = 0; i < M.nIn; ++i) {
        const StreamSpec s = M.in[i];
        in[i] = rowPtr(ops.in[s.operand], ops.inStep[s.operand], s.half ? g : G * g + s.rowAdd);
    }
    for (int i = 0; i < M.nOut; ++i) {
        const StreamSpec s = M.out[i];
        out[i] = rowPtr(ops.out[s.operand], ops.outStep[s.operand], s.half ? g : G * g + s.rowAdd);
    }
    moveRow<M>(in, out, units);
}

// Runs the maps of a plan of groups of G rows over `groups` groups, each row
// `pixels` wide (a multiple of every map's unit).
template <int G, const UnitMap&... Maps>
inline void runPlan(const Operands& ops, ptrdiff_t groups, ptrdiff_t pixels) {
    for (ptrdiff_t g = 0; g < groups; ++g) (runMap<G, Maps>(ops, g, pixels / Maps.pixels), ...);
}

// The four plans by name.
template <const UnitMap& M>
inline void everyRow(const Operands& ops, ptrdiff_t rows, ptrdiff_t pixels) {
    runPlan<1, M>(ops, rows, pixels);
}
template <const UnitMap&... Maps>
inline void evenRowChroma(const Operands& ops, ptrdiff_t rowPairs, ptrdiff_t pixels) {
    runPlan<2, Maps...>(ops, rowPairs, pixels);
}
template <const UnitMap&... Maps>
inline void oneRowToTwo(const Operands& ops, ptrdiff_t rowPairs, ptrdiff_t pixels) {
    runPlan<2, Maps...>(ops, rowPairs, pixels);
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
