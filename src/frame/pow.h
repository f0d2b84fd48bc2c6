// The array power function, its scalar double-precision evaluator for the
// elements the vector algorithm does not cover, the per-element error hook and
// their constant tables.  Internal services: nothing here is exported.
#pragma once

#include <cstdint>

#include "vekdx.h"

namespace vek {

// ---- tables (src/frame/pow_tables.cpp, written by tools/gen_pow_tables.py) ----

// Logarithm table of the single-precision algorithm, record j = 0 .. 64.
struct vekPowLnRecord {
    float lnHead;  // -ln(recip) truncated to a multiple of 2^-14
    float lnTail;  // the rest, rounded to float
    float recip;   // round(256 / (1 + j/64)) / 256
};
extern const vekPowLnRecord vekPowLnTable_32f[65];
// The same records for the vector form, eight bytes each: lnTail, then
// lnHead * 2^14 in bits 0..13 and recip * 256 in bits 14..22.
struct vekPowLnPacked {
    float lnTail;
    uint32_t headRecip;
};
extern const vekPowLnPacked vekPowLnPacked_32f[65];

// Logarithm tables of the evaluator: a reciprocal and a pair whose sum is
// minus the base-2 logarithm of the reciprocal (heads are multiples of 2^-42).
struct vekPowLog2Record {
    double recip;
    double head;
    double tail;
};
extern const vekPowLog2Record vekPowLog2Table1_64f[33];
extern const vekPowLog2Record vekPowLog2Table2_64f[33];
extern const vekPowLog2Record vekPowLog2Table3_64f[129];  // reciprocals times the head of log2 e

// Exponential table of the evaluator: head + tail = 2^(i/128), i = 0 .. 127.
struct vekPowExp2Record {
    double head;
    double tail;
};
extern const vekPowExp2Record vekPowExp2Table_64f[128];

// The sign factor {+1.0, -1.0}.
extern const double vekPowSignTable_64f[2];

// ---- functions ----

// Stores x^y (x = *pX, y = *pE), computed in double precision, as a float
// through pR.  Returns 19 (vekStatusDomainOrPole) for a negative finite base
// with a finite non-integer exponent and for a zero base with a negative
// exponent, else 0.
int vekPowSpecialCase_32f(const float* pX, const float* pE, float* pR);

// The per-element error hook: called once per element whose evaluation gave
// a non-zero code.  It does nothing.
void vekPowErrorHook(int status, int index, const float* pSrc1, const float* pSrc2, float* pDst1, float* pDst2,
                     const void* pContext);

// pDst[i] = pSrc[i]^e for i in 0 .. len-1 (pDst may equal pSrc).  Returns
// -6 for len < 1, -8 for a null pointer, +19 when an element was a domain or
// pole case, else 0.  Masks the floating-point exceptions while it runs.
vekStatus vekVecPowScalar_32f(const float* pSrc, float e, float* pDst, int len);

// The same with another hook in place of vekPowErrorHook, so that the calls
// the hook receives can be observed.
using vekPowHookFn = void (*)(int, int, const float*, const float*, float*, float*, const void*);
vekStatus vekVecPowScalarHooked_32f(const float* pSrc, float e, float* pDst, int len, vekPowHookFn hook);

// The address every hook call receives as its context.
const void* vekPowHookContext();

}  // namespace vek
