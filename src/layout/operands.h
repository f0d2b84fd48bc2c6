// Building the operands of the layout routines from their arguments.
#pragma once

#include "mover.h"

namespace vek::layout {

// Operand 0 is luma; operands 1 and 2 are the chroma planes, or operand 1 the
// plane of chroma pairs (or the packed row, operand 0).
inline void setIn(Operands& o, int i, const uint8_t* p, int32_t step) { o.in[i] = p, o.inStep[i] = step; }
// Widening the step to ptrdiff_t keeps its sign, so a negative step still walks upwards.
inline void setOut(Operands& o, int i, uint8_t* p, int32_t step) { o.out[i] = p, o.outStep[i] = step; }
// Reads three elements of both arrays, so null checks on the arrays must come first.
inline void setIn3(Operands& o, const uint8_t* const p[3], const int32_t step[3]) {
    for (int i = 0; i < 3; ++i) setIn(o, i, p[i], step[i]);
}
inline void setOut3(Operands& o, uint8_t* const p[3], const int32_t step[3]) {
    for (int i = 0; i < 3; ++i) setOut(o, i, p[i], step[i]);
}

// Input slot 2 keeps its null pointer and zero step, so a map run on this result may read operands
// 0 and 1 only, as kSplitPairs does with operand 1.
inline Operands pairsToPlanes(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcC, int32_t srcCStep,
                              uint8_t* const pDst[3], const int32_t dstStep[3]) {
    Operands o;
    setIn(o, 0, pSrcY, srcYStep), setIn(o, 1, pSrcC, srcCStep), setOut3(o, pDst, dstStep);
    return o;
}
// Chroma order is changed on the input side with swapInputs12; output slot 2 is null here, so
// swapOutputs12 would move the null into slot 1.
inline Operands planesToPairs(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDstY, int32_t dstYStep,
                              uint8_t* pDstC, int32_t dstCStep) {
    Operands o;
    setIn3(o, pSrc, srcStep), setOut(o, 0, pDstY, dstYStep), setOut(o, 1, pDstC, dstCStep);
    return o;
}
// Slot i feeds slot i until one side is swapped; swapping both sides cancels out.
inline Operands planesToPlanes(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* const pDst[3],
                               const int32_t dstStep[3]) {
    Operands o;
    setIn3(o, pSrc, srcStep), setOut3(o, pDst, dstStep);
    return o;
}
// Both rows of a group go through output operand 0, told apart by rowAdd: with G = 2, group 3
// writes rows 6 and 7.
inline Operands pairsToPacked(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcC, int32_t srcCStep,
                              uint8_t* pDst, int32_t dstStep) {
    Operands o;
    setIn(o, 0, pSrcY, srcYStep), setIn(o, 1, pSrcC, srcCStep), setOut(o, 0, pDst, dstStep);
    return o;
}
inline Operands planesToPacked(const uint8_t* const pSrc[3], const int32_t srcStep[3], uint8_t* pDst, int32_t dstStep) {
    Operands o;
    setIn3(o, pSrc, srcStep), setOut(o, 0, pDst, dstStep);
    return o;
}

}  // namespace vek::layout
