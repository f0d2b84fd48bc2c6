// Test harness of the 4:2:2 encoders and decoders: a table entry per
// function (its operands, its call and a per-row model written from the
// definitions), and one routine that converts guarded random images with
// any row walk and checks every destination byte, the bytes that must stay
// and the source.
#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "image.h"
#include "vekdx.h"

namespace sub422 {

inline int64_t fl(int64_t a, int64_t d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }
inline int clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }

// Bytes of one row of a plane for width w.
using RowBytes = int64_t (*)(int64_t w);
inline int64_t bytes1(int64_t w) { return w; }
inline int64_t bytesHalf(int64_t w) { return w / 2; }
inline int64_t bytes2(int64_t w) { return 2 * w; }
inline int64_t bytes3(int64_t w) { return 3 * w; }
inline int64_t bytes4(int64_t w) { return 4 * w; }

// The arguments of one call.  Packed operands use element 0.
struct Call {
    const uint8_t* src[3] = {};
    int32_t srcStep[3] = {};
    uint8_t* dst[3] = {};
    int32_t dstStep[3] = {};
    vekiRoiSize roi{0, 0};
    uint8_t alpha = 0;
    bool nullSrcArray = false, nullDstArray = false, nullSrcSteps = false, nullDstSteps = false;

    const uint8_t* const* srcArr() const { return nullSrcArray ? nullptr : src; }
    uint8_t* const* dstArr() const { return nullDstArray ? nullptr : const_cast<uint8_t* const*>(dst); }
    const int32_t* srcSteps() const { return nullSrcSteps ? nullptr : srcStep; }
    const int32_t* dstSteps() const { return nullDstSteps ? nullptr : dstStep; }
};

// The expected bytes of the destination rows of one region row; -1: the
// byte keeps its value.
using Expected = std::vector<std::vector<int>>;
using SrcRows = std::vector<const uint8_t*>;

// The orders of the argument checks.
enum class Checks {
    Packed,          // pSrc, pDst; size
    DstPlanesFirst,  // pSrc, the pDst array and its planes; size; dstStep array
    SizeThenSrc,     // the pSrc array, pDst; size; the source planes
    SrcPlanesFirst,  // the pSrc array and its planes, pDst; size; srcStep array
    SizeThenDst,     // pSrc, the pDst array; size; the destination planes
};

struct Op {
    const char* name;
    std::vector<RowBytes> src, dst;
    bool sharedSrcStep, sharedDstStep;
    int minWidth;
    Checks checks;
    int (*call)(const Call&);
    Expected (*model)(const SrcRows& s, int w, uint8_t alpha);
    int (*status)(int w, int h);  // the status of a valid call
};

inline int statusOk(int, int) { return 0; }

// A row walk: region row y at image row first + dir * y.
struct Walk {
    int dir = 1;
    int imageRow(int y, int h) const { return dir == 1 ? y : dir == -1 ? h - 1 - y : 0; }
};

class Operand {
public:
    Operand(const std::vector<RowBytes>& planes, bool shared, int64_t w, int rows, uint32_t seed) {
        int64_t widest = 0;
        for (auto rb : planes) widest = std::max(widest, rb(w));
        for (size_t k = 0; k < planes.size(); ++k) {
            const int64_t rb = planes[k](w);
            const int64_t step = shared ? widest + 13 : rb + 13 + 7 * int64_t(k);
            img.push_back(std::make_unique<vektest::GuardedImage>(rb, rows, step, 64, seed + 31 * uint32_t(k)));
        }
    }
    std::vector<std::unique_ptr<vektest::GuardedImage>> img;
};

// Converts an image of h rows of width w with the given walks and checks
// every byte.  `prep`, when set, may change the source before the call.
inline void convertAndCheck(const Op& op, int w, int h, uint32_t seed, Walk sw = {}, Walk dw = {},
                            uint8_t alpha = 0xA7) {
    const int srcRows = sw.dir == 0 ? 1 : h, dstRows = dw.dir == 0 ? 1 : h;
    Operand src(op.src, op.sharedSrcStep, w, srcRows, seed), dst(op.dst, op.sharedDstStep, w, dstRows, seed + 1000);
    for (size_t k = 0; k < src.img.size(); ++k) src.img[k]->randomize(seed * 7 + uint32_t(k));
    // The destination's region bytes before the call.
    std::vector<std::vector<std::vector<uint8_t>>> before(dst.img.size());
    for (size_t k = 0; k < dst.img.size(); ++k)
        for (int r = 0; r < dstRows; ++r)
            before[k].emplace_back(dst.img[k]->row(r), dst.img[k]->row(r) + dst.img[k]->rowBytes());
    Call c;
    for (size_t k = 0; k < src.img.size(); ++k) {
        auto& im = *src.img[k];
        c.src[k] = im.row(sw.imageRow(0, srcRows));
        c.srcStep[k] = im.step() * sw.dir;
    }
    for (size_t k = 0; k < dst.img.size(); ++k) {
        auto& im = *dst.img[k];
        c.dst[k] = im.row(dw.imageRow(0, dstRows));
        c.dstStep[k] = im.step() * dw.dir;
    }
    c.roi = {w, h};
    c.alpha = alpha;
    ASSERT_EQ(op.call(c), op.status(w, h)) << op.name << " w=" << w << " h=" << h;
    for (int y = 0; y < h; ++y) {
        if (dw.dir == 0 && y != h - 1) continue;  // only the last row written survives
        SrcRows s;
        for (auto& im : src.img) s.push_back(im->row(sw.imageRow(y, srcRows)));
        const Expected want = op.model(s, w, alpha);
        const int dr = dw.imageRow(y, dstRows);
        for (size_t k = 0; k < dst.img.size(); ++k) {
            const uint8_t* got = dst.img[k]->row(dr);
            for (size_t x = 0; x < want[k].size(); ++x) {
                const int expect = want[k][x] < 0 ? before[k][size_t(dr)][x] : want[k][x];
                ASSERT_EQ(int(got[x]), expect) << op.name << " w=" << w << " h=" << h << " row " << y
                                               << " plane " << k << " byte " << x
                                               << (want[k][x] < 0 ? " (must keep its value)" : "");
            }
        }
    }
    for (auto& im : dst.img) ASSERT_EQ(im->untouched(), "") << op.name << " w=" << w;
    for (auto& im : src.img) ASSERT_EQ(im->untouchedEvery(0, 1), "") << op.name << " source w=" << w;
}

// The argument checks of an op, in order, as a table; every case must leave
// the destination untouched.
inline void checkOrder(const Op& op) {
    const int w = std::max(op.minWidth, 4), h = 2;
    Operand src(op.src, op.sharedSrcStep, w, h, 5), dst(op.dst, op.sharedDstStep, w, h, 6);
    Call ok;
    for (size_t k = 0; k < src.img.size(); ++k) ok.src[k] = src.img[k]->row(0), ok.srcStep[k] = src.img[k]->step();
    for (size_t k = 0; k < dst.img.size(); ++k) ok.dst[k] = dst.img[k]->row(0), ok.dstStep[k] = dst.img[k]->step();
    ok.roi = {w, h};
    auto with = [&](std::function<void(Call&)> f) {
        Call c = ok;
        f(c);
        return c;
    };
    const int nSrc = int(op.src.size()), nDst = int(op.dst.size());
    std::vector<std::pair<std::string, Call>> cases;
    std::vector<int> expect;
    auto add = [&](std::string what, int st, Call c) {
        cases.emplace_back(std::move(what), c);
        expect.push_back(st);
    };
    const Call w0 = with([](Call& c) { c.roi.width = 0; });
    auto zeroW = [&](std::function<void(Call&)> f) {
        Call c = w0;
        f(c);
        return c;
    };
    // Null pointers tested before the size.
    if (nSrc == 1) add("null pSrc, width 0", -8, zeroW([](Call& c) { c.src[0] = nullptr; }));
    else add("null pSrc array, width 0", -8, zeroW([](Call& c) { c.nullSrcArray = true; }));
    if (nDst == 1) add("null pDst, width 0", -8, zeroW([](Call& c) { c.dst[0] = nullptr; }));
    else add("null pDst array, width 0", -8, zeroW([](Call& c) { c.nullDstArray = true; }));
    for (int k = 0; k < 3; ++k) {
        if (op.checks == Checks::DstPlanesFirst)
            add("null pDst[" + std::to_string(k) + "], width 0", -8, zeroW([k](Call& c) { c.dst[k] = nullptr; }));
        if (op.checks == Checks::SrcPlanesFirst)
            add("null pSrc[" + std::to_string(k) + "], width 0", -8, zeroW([k](Call& c) { c.src[k] = nullptr; }));
        if (op.checks == Checks::SizeThenSrc) {
            add("null pSrc[" + std::to_string(k) + "], width 0", -6, zeroW([k](Call& c) { c.src[k] = nullptr; }));
            add("null pSrc[" + std::to_string(k) + "]", -8, with([k](Call& c) { c.src[k] = nullptr; }));
        }
        if (op.checks == Checks::SizeThenDst) {
            add("null pDst[" + std::to_string(k) + "], width 0", -6, zeroW([k](Call& c) { c.dst[k] = nullptr; }));
            add("null pDst[" + std::to_string(k) + "]", -8, with([k](Call& c) { c.dst[k] = nullptr; }));
        }
    }
    // Sizes.
    add("width below the minimum", -6, with([&](Call& c) { c.roi.width = op.minWidth - 1; }));
    add("negative width", -6, with([](Call& c) { c.roi.width = -3; }));
    add("height 0", -6, with([](Call& c) { c.roi.height = 0; }));
    add("negative height", -6, with([](Call& c) { c.roi.height = -1; }));
    // Step arrays, read after the specified checks.
    if (op.checks == Checks::DstPlanesFirst) {
        add("null dstStep", -8, with([](Call& c) { c.nullDstSteps = true; }));
        add("null dstStep, width below the minimum", -6,
            with([&](Call& c) { c.nullDstSteps = true, c.roi.width = op.minWidth - 1; }));
    }
    if (op.checks == Checks::SrcPlanesFirst) {
        add("null srcStep", -8, with([](Call& c) { c.nullSrcSteps = true; }));
        add("null srcStep, height 0", -6, with([](Call& c) { c.nullSrcSteps = true, c.roi.height = 0; }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(op.call(cases[i].second), expect[i]) << op.name << ": " << cases[i].first;
        for (auto& im : dst.img) ASSERT_EQ(im->untouched(), "") << op.name << ": " << cases[i].first;
    }
    // The smallest accepted width converts.
    EXPECT_EQ(op.call(with([&](Call& c) { c.roi.width = op.minWidth; })), op.status(op.minWidth, h)) << op.name;
}

// The widths of the sweeps: 1..130 and those around every block size.
inline std::vector<int> widths() { return vektest::sweepWidths({4, 8, 16, 32, 64}, 130); }

}  // namespace sub422
