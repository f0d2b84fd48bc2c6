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
inline int64_t bytesPairs(int64_t w) { return 2 * (w / 2); }
inline int64_t bytesQuarter(int64_t w) { return w / 4; }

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
// The rows of a whole region: [plane][region row].
using Image = std::vector<std::vector<const uint8_t*>>;
// The expected bytes of a whole destination: [plane][region row][byte].
using ExpectedImage = std::vector<Expected>;
using Model = ExpectedImage (*)(const Image& src, int w, int h, uint8_t alpha);

// A model of one region row at a time, for layouts whose planes all have h
// rows.
template <Expected (*M)(const SrcRows&, int, uint8_t)>
ExpectedImage perRow(const Image& src, int w, int h, uint8_t alpha) {
    ExpectedImage out;
    for (int y = 0; y < h; ++y) {
        SrcRows rows;
        for (auto& plane : src) rows.push_back(plane[size_t(y)]);
        Expected e = M(rows, w, alpha);
        out.resize(e.size());
        for (size_t k = 0; k < e.size(); ++k) out[k].push_back(std::move(e[k]));
    }
    return out;
}

// Rows of a plane for height h.
using RowCount = int64_t (*)(int64_t h);
inline int64_t rowsAll(int64_t h) { return h; }
inline int64_t rowsHalf(int64_t h) { return h / 2; }

// The argument checks of a function, in its order: null pointers (an array,
// or a pointer or array element k), the size, null step arrays.  H2Status
// marks where a function returns its status for a height below 2, before a
// step array that it then does not read.
enum class Chk { SrcArr, Src0, Src1, Src2, DstArr, Dst0, Dst1, Dst2, Size, SrcSteps, DstSteps, H2Status };
using Order = std::vector<Chk>;
const Order kPacked{Chk::Src0, Chk::Dst0, Chk::Size};

struct Op {
    const char* name;
    std::vector<RowBytes> src, dst;
    bool sharedSrcStep, sharedDstStep;
    int minWidth, minHeight;
    Order checks;
    int (*call)(const Call&);
    Model model;
    int (*status)(int w, int h);  // the status of a valid call
    std::vector<RowCount> srcRows = {}, dstRows = {};

    int64_t srcRowsOf(size_t k, int h) const { return k < srcRows.size() ? srcRows[k](h) : h; }
    int64_t dstRowsOf(size_t k, int h) const { return k < dstRows.size() ? dstRows[k](h) : h; }
};

inline int statusOk(int, int) { return 0; }

// A row walk: region row y at image row y (dir 1), rows - 1 - y (dir -1) or
// 0 (dir 0).
struct Walk {
    int dir = 1;
    int64_t imageRow(int64_t y, int64_t rows) const { return dir == 1 ? y : dir == -1 ? rows - 1 - y : 0; }
};

class Operand {
public:
    Operand(const std::vector<RowBytes>& planes, bool shared, int64_t w, std::vector<int64_t> rows, uint32_t seed) {
        int64_t widest = 0;
        for (auto rb : planes) widest = std::max(widest, rb(w));
        for (size_t k = 0; k < planes.size(); ++k) {
            const int64_t rb = planes[k](w);
            const int64_t step = shared ? widest + 13 : rb + 13 + 7 * int64_t(k);
            img.push_back(std::make_unique<vektest::GuardedImage>(rb, int(std::max<int64_t>(rows[k], 1)), step, 64,
                                                                  seed + 31 * uint32_t(k)));
        }
    }
    Operand(const std::vector<RowBytes>& planes, bool shared, int64_t w, int rows, uint32_t seed)
        : Operand(planes, shared, w, std::vector<int64_t>(planes.size(), rows), seed) {}
    std::vector<std::unique_ptr<vektest::GuardedImage>> img;
};

// Image rows of each plane of an operand for region height h and walk dir.
inline std::vector<int64_t> imageRows(const Op& op, bool src, int h, Walk wk) {
    std::vector<int64_t> r;
    const size_t n = src ? op.src.size() : op.dst.size();
    for (size_t k = 0; k < n; ++k) r.push_back(wk.dir == 0 ? 1 : (src ? op.srcRowsOf(k, h) : op.dstRowsOf(k, h)));
    return r;
}

// Converts an image of h rows of width w with the given walks and checks
// every byte of the destination (the last write to a row wins), the bytes
// outside the region and the source.
inline void convertAndCheck(const Op& op, int w, int h, uint32_t seed, Walk sw = {}, Walk dw = {},
                            uint8_t alpha = 0xA7) {
    const auto srcImg = imageRows(op, true, h, sw), dstImg = imageRows(op, false, h, dw);
    Operand src(op.src, op.sharedSrcStep, w, srcImg, seed), dst(op.dst, op.sharedDstStep, w, dstImg, seed + 1000);
    for (size_t k = 0; k < src.img.size(); ++k) src.img[k]->randomize(seed * 7 + uint32_t(k));
    std::vector<std::vector<std::vector<uint8_t>>> before(dst.img.size());
    for (size_t k = 0; k < dst.img.size(); ++k)
        for (int r = 0; r < dst.img[k]->height(); ++r)
            before[k].emplace_back(dst.img[k]->row(r), dst.img[k]->row(r) + dst.img[k]->rowBytes());
    Call c;
    for (size_t k = 0; k < src.img.size(); ++k) {
        auto& im = *src.img[k];
        c.src[k] = im.row(int(sw.imageRow(0, im.height())));
        c.srcStep[k] = im.step() * sw.dir;
    }
    for (size_t k = 0; k < dst.img.size(); ++k) {
        auto& im = *dst.img[k];
        c.dst[k] = im.row(int(dw.imageRow(0, im.height())));
        c.dstStep[k] = im.step() * dw.dir;
    }
    c.roi = {w, h};
    c.alpha = alpha;
    ASSERT_EQ(op.call(c), op.status(w, h)) << op.name << " w=" << w << " h=" << h;
    Image s(src.img.size());
    for (size_t k = 0; k < src.img.size(); ++k)
        for (int64_t y = 0; y < op.srcRowsOf(k, h); ++y)
            s[k].push_back(src.img[k]->row(int(sw.imageRow(y, src.img[k]->height()))));
    const ExpectedImage want = op.model(s, w, h, alpha);
    ASSERT_EQ(want.size(), dst.img.size()) << op.name;
    for (size_t k = 0; k < dst.img.size(); ++k) {
        auto& im = *dst.img[k];
        // What each image row must hold: the last region row written to it.
        std::vector<std::vector<int>> rows(size_t(im.height()), std::vector<int>(size_t(im.rowBytes()), -1));
        for (int64_t y = 0; y < int64_t(want[k].size()); ++y) {
            auto& r = rows[size_t(dw.imageRow(y, im.height()))];
            for (size_t x = 0; x < want[k][size_t(y)].size(); ++x)
                if (want[k][size_t(y)][x] >= 0) r[x] = want[k][size_t(y)][x];
        }
        for (int y = 0; y < im.height(); ++y)
            for (size_t x = 0; x < rows[size_t(y)].size(); ++x) {
                const int expect = rows[size_t(y)][x] < 0 ? before[k][size_t(y)][x] : rows[size_t(y)][x];
                ASSERT_EQ(int(im.row(y)[x]), expect) << op.name << " w=" << w << " h=" << h << " plane " << k
                                                     << " image row " << y << " byte " << x
                                                     << (rows[size_t(y)][x] < 0 ? " (must keep its value)" : "");
            }
        ASSERT_EQ(im.untouched(), "") << op.name << " w=" << w << " h=" << h;
    }
    for (auto& im : src.img) ASSERT_EQ(im->untouchedEvery(0, 1), "") << op.name << " source w=" << w;
}

// The argument checks of an op, in order, as a table; every failing case
// must leave the destination untouched.
inline void checkOrder(const Op& op) {
    const int w = std::max(op.minWidth, 4), h = std::max(op.minHeight, 2);
    Operand src(op.src, op.sharedSrcStep, w, imageRows(op, true, h, {}), 5);
    Operand dst(op.dst, op.sharedDstStep, w, imageRows(op, false, h, {}), 6);
    Call ok;
    for (size_t k = 0; k < src.img.size(); ++k) ok.src[k] = src.img[k]->row(0), ok.srcStep[k] = src.img[k]->step();
    for (size_t k = 0; k < dst.img.size(); ++k) ok.dst[k] = dst.img[k]->row(0), ok.dstStep[k] = dst.img[k]->step();
    ok.roi = {w, h};
    struct Case {
        std::string what;
        int expect;
        Call call;
    };
    std::vector<Case> cases;
    auto nulled = [&](Chk c, Call x) {
        switch (c) {
        case Chk::SrcArr: x.nullSrcArray = true; break;
        case Chk::Src0: x.src[0] = nullptr; break;
        case Chk::Src1: x.src[1] = nullptr; break;
        case Chk::Src2: x.src[2] = nullptr; break;
        case Chk::DstArr: x.nullDstArray = true; break;
        case Chk::Dst0: x.dst[0] = nullptr; break;
        case Chk::Dst1: x.dst[1] = nullptr; break;
        case Chk::Dst2: x.dst[2] = nullptr; break;
        case Chk::SrcSteps: x.nullSrcSteps = true; break;
        case Chk::DstSteps: x.nullDstSteps = true; break;
        default: break;
        }
        return x;
    };
    const char* names[] = {"pSrc array", "source pointer 0", "source pointer 1", "source pointer 2", "pDst array",
                           "destination pointer 0", "destination pointer 1", "destination pointer 2", "size",
                           "srcStep array", "dstStep array", ""};
    size_t sizeAt = 0;
    for (size_t i = 0; i < op.checks.size(); ++i)
        if (op.checks[i] == Chk::Size) sizeAt = i;
    bool h2Before = false;
    for (size_t i = 0; i < op.checks.size(); ++i) {
        const Chk c = op.checks[i];
        if (c == Chk::H2Status) {
            h2Before = true;
            continue;
        }
        if (c == Chk::Size) {
            Call x = ok;
            x.roi.width = op.minWidth - 1;
            cases.push_back({"width below the minimum", -6, x});
            x = ok, x.roi.height = op.minHeight - 1;
            cases.push_back({"height below the minimum", -6, x});
            x = ok, x.roi.width = -5;
            cases.push_back({"negative width", -6, x});
            x = ok, x.roi.height = -1;
            cases.push_back({"negative height", -6, x});
            continue;
        }
        const std::string n = std::string("null ") + names[int(c)];
        cases.push_back({n, -8, nulled(c, ok)});
        Call x = nulled(c, ok);
        x.roi.width = 0;
        cases.push_back({n + ", width 0", i < sizeAt ? -8 : -6, x});
        if (h2Before) {
            x = nulled(c, ok);
            x.roi.height = 1;
            cases.push_back({n + ", height 1", op.status(w, 1), x});
        }
    }
    for (auto& cs : cases) {
        EXPECT_EQ(op.call(cs.call), cs.expect) << op.name << ": " << cs.what;
        if (cs.expect < 0) {
            for (auto& im : dst.img) ASSERT_EQ(im->untouched(), "") << op.name << ": " << cs.what;
        }
    }
    Call x = ok;
    x.roi = {op.minWidth, op.minHeight};
    EXPECT_EQ(op.call(x), op.status(op.minWidth, op.minHeight)) << op.name << " at the smallest size";
}

// The widths of the sweeps: 1..130 and those around every block size.
inline std::vector<int> widths() { return vektest::sweepWidths({4, 8, 16, 32, 64}, 130); }

}  // namespace sub422
