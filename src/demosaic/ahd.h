// AHD (adaptive homogeneity-directed) demosaicing of 8u and 16u Bayer
// images: the pixel rules, the band pipeline and the driver, declared for
// the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vek_internal.h"
#include "vekdx.h"

namespace vek {

// The AHD layout code of a 2x2 cell, its own numbering (colours of pixels
// (0,0), (1,0), (0,1), (1,1)); never mixed with vekiBayerPattern.
enum class vekAhdLayoutCode : int32_t { RGGB = 0, GBRG = 1, BGGR = 2, GRBG = 3 };

// The code recoded from a pattern (0 BGGR -> 2, 1 RGGB -> 0, 2 GBRG -> 1,
// 3 GRBG -> 3), and the code of the cell at (x, y): xor 3 for an odd x, then
// xor 1 for an odd y.
vekAhdLayoutCode ahdCodeFromPattern(int32_t pattern);
inline vekAhdLayoutCode ahdCodeAt(vekAhdLayoutCode c0, int64_t x, int64_t y) {
    return vekAhdLayoutCode(int32_t(c0) ^ ((x & 1) ? 3 : 0) ^ ((y & 1) ? 1 : 0));
}

// ---- pixel rules ----------------------------------------------------------
// Green of a red or blue site X along one direction: same-colour samples Xa,
// Xb two pixels away, greens Ga, Gb next to it; the floor of each term taken
// on its own, then limited to the range of Ga and Gb.
inline int32_t ahdGreen(int32_t X, int32_t Xa, int32_t Xb, int32_t Ga, int32_t Gb) {
    const int32_t t = ((Ga + Gb) >> 1) + (((X - Xa) + (X - Xb)) >> 2);
    const int32_t lo = Ga < Gb ? Ga : Gb, hi = Ga < Gb ? Gb : Ga;
    return t < lo ? lo : t > hi ? hi : t;
}
// Red or blue from a green and the floor of half (two differences) or a
// quarter (four differences) of the sum of colour differences, clamped to
// 0..max.
inline int32_t ahdColour(int32_t green, int32_t diffSum, int shift, int32_t max) {
    const int32_t v = green + (diffSum >> shift);
    return v < 0 ? 0 : v > max ? max : v;
}

struct AhdLumaChroma {
    int32_t y, cb, cr;
};
// Studio-range BT.601 weights scaled by 256, rounded by 128, no offsets.
inline AhdLumaChroma vekAhdLumaChroma(int32_t r, int32_t g, int32_t b) {
    return {(66 * r + 129 * g + 25 * b + 128) >> 8, (-38 * r - 74 * g + 112 * b + 128) >> 8,
            (112 * r - 94 * g - 18 * b + 128) >> 8};
}

// Homogeneity difference from the triples of both candidates at the pixel
// (index 0) and its left, right, upper and lower neighbours (1 to 4).
// Dist: the chroma-distance type (32 bits at 8u, 64 bits at 16u).
template <class Dist>
int32_t ahdHomogeneity(const AhdLumaChroma h[5], const AhdLumaChroma v[5]) {
    Dist dyH[5], dyV[5], dcH[5], dcV[5];
    for (int q = 1; q < 5; ++q) {
        auto dist = [&](const AhdLumaChroma* t, Dist* dy, Dist* dc) {
            const Dist a = t[q].y - t[0].y, b = t[q].cb - t[0].cb, c = t[q].cr - t[0].cr;
            dy[q] = a < 0 ? -a : a;
            dc[q] = b * b + c * c;
        };
        dist(h, dyH, dcH);
        dist(v, dyV, dcV);
    }
    auto mx = [](Dist a, Dist b) { return a > b ? a : b; };
    auto mn = [](Dist a, Dist b) { return a < b ? a : b; };
    const Dist epsY = mn(mx(dyH[1], dyH[2]), mx(dyV[3], dyV[4]));
    const Dist epsC = mn(mx(dcH[1], dcH[2]), mx(dcV[3], dcV[4]));
    int32_t nh = 0, nv = 0;
    for (int q = 1; q < 5; ++q) {
        nh += dyH[q] <= epsY && dcH[q] <= epsC;
        nv += dyV[q] <= epsY && dcV[q] <= epsC;
    }
    return nh - nv;
}

// One step of the selection along a row: the running decision d (+1 at the
// first pixel) takes a non-zero window sum; d >= 0 keeps the horizontal
// candidate.  Returns true for the horizontal candidate.
inline bool ahdChoose(int32_t windowSum, int32_t& d) {
    if (windowSum != 0) d = windowSum;
    return d >= 0;
}

// ---- driver ---------------------------------------------------------------
// The split of a clipped rectangle: the fast region (x0, y0, fw, fh; empty
// when fw or fh is below 1) and the top, bottom, left and right bands (a band
// with no row or column is not run).
struct AhdTiling {
    vekiRoiRect clipped;
    int32_t x0, y0, fw, fh;
    vekiRoiRect bands[4];
};
// False when the rectangle clips to nothing.
bool ahdTile(const vekiRoiRect& roi, vekiRoiSize size, int32_t pattern, AhdTiling& t);

// Band kernels: one per layout code of the band's first pixel; the source
// read with every coordinate reflected about the edge pixels.  Steps in
// bytes; the 16u destination step is in elements, the 16u scratch step the
// even row spacing; 16u samples and scratch rows may sit at any byte address.
void vekAhdBand_8u_RGGB(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                        int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, int32_t wMax, int32_t hMax);
void vekAhdBand_8u_GBRG(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                        int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, int32_t wMax, int32_t hMax);
void vekAhdBand_8u_BGGR(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                        int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, int32_t wMax, int32_t hMax);
void vekAhdBand_8u_GRBG(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                        int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, int32_t wMax, int32_t hMax);
// The fast region (first pixel red, even width and height, 5 pixels inside
// every edge), read directly.
void vekAhdInterior_8u(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect fast, uint8_t* pDst,
                       int32_t dstStep, uint8_t* pTmp, int32_t tmpStep);

void vekDemosaicAHDBandRGGB_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band,
                                SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow,
                                int32_t wMax, int32_t hMax);
void vekDemosaicAHDBandGBRG_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band,
                                SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow,
                                int32_t wMax, int32_t hMax);
void vekDemosaicAHDBandBGGR_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band,
                                SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow,
                                int32_t wMax, int32_t hMax);
void vekDemosaicAHDBandGRBG_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band,
                                SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow,
                                int32_t wMax, int32_t hMax);
void vekDemosaicAHDInterior_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* fast,
                                SamplePtr<uint16_t> pDst, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow);

// The band dispatch: the band kernel of the band's layout code.
void vekAhdBandDispatch_8u(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                           int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, vekAhdLayoutCode code, int32_t wMax,
                           int32_t hMax);
void vekDemosaicAHDBand_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band, SamplePtr<uint16_t> pDstBand,
                            ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow, vekAhdLayoutCode code,
                            int32_t wMax, int32_t hMax);
// The driver: clips *srcRoi (the entry's copy) in place, tiles, checks the
// scratch step, runs the fast region and then the bands.
vekStatus vekAhdDriver_8u(const uint8_t* pSrc, vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                          uint8_t* pDst, int32_t dstStep, vekiBayerPattern grid, uint8_t* pTmp, int32_t tmpStep);
vekStatus vekDemosaicAHDRegion_16u(SamplePtr<const uint16_t> pSrc, vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                                   SamplePtr<uint16_t> pDst, int32_t dstStep, vekiBayerPattern grid, SamplePtr<uint16_t> pTmp,
                                   int32_t tmpStep);

}  // namespace vek
