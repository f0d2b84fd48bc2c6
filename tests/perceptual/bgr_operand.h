// 8u images in the packed and planar layouts of the BGR functions, each
// plane a guarded image, and a uniform way to call those functions with
// chosen pointers nulled.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "image.h"
#include "perc_support.h"
#include "vekdx.h"

namespace perctest {

enum class Layout { C3, C4, P3, P4 };  // C4: packed, four bytes per pixel
inline int channelsOf(Layout l) { return l == Layout::C3 || l == Layout::P3 ? 3 : 4; }
inline bool isPlanar(Layout l) { return l == Layout::P3 || l == Layout::P4; }

// Pixels of w x h in one packed image or in 3 or 4 planes that share a step.
class Operand {
public:
    Operand(Layout l, int w, int h, uint32_t seed) : layout_(l) {
        const int n = isPlanar(l) ? channelsOf(l) : 1;
        const ptrdiff_t rowBytes = isPlanar(l) ? w : ptrdiff_t(w) * channelsOf(l);
        for (int p = 0; p < n; ++p) imgs_.emplace_back(rowBytes, h, rowBytes + 5, 64, seed + 17 * p);
        for (auto& i : imgs_) ptrs_.push_back(i.data());
    }
    Layout layout() const { return layout_; }
    int step() const { return imgs_[0].step(); }
    uint8_t& at(int c, int y, int x) {
        if (isPlanar(layout_)) return imgs_[size_t(c)].row(y)[x];
        return imgs_[0].row(y)[ptrdiff_t(x) * channelsOf(layout_) + c];
    }
    uint8_t* packed() { return ptrs_[0]; }
    uint8_t* const* planes() { return ptrs_.data(); }
    // Empty when nothing outside the region changed, nor, when keepAlpha,
    // byte 3 of a packed pixel.
    std::string untouched(bool keepAlpha) const {
        std::string r;
        for (const auto& i : imgs_) {
            r += keepAlpha && layout_ == Layout::C4 ? i.untouchedEvery(3, 4) : i.untouched();
        }
        return r;
    }
    vektest::GuardedImage& image(int p) { return imgs_[size_t(p)]; }

private:
    Layout layout_;
    std::vector<vektest::GuardedImage> imgs_;
    std::vector<uint8_t*> ptrs_;
};

// What a call passes: the images, or a null image pointer, or a plane array
// with one entry null.
enum class Nulls { None, Src, Dst, SrcPlane, DstPlane };

using BgrCall = std::function<vekStatus(Operand&, int32_t, Operand&, int32_t, vekiRoiSize, Nulls)>;

template <class Arg>
Arg argOf(Operand& o, bool nullImage, bool nullPlane, std::vector<uint8_t*>& scratch) {
    if (nullImage) return nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Arg>>, uint8_t>) {
        return o.packed();
    } else {
        scratch.assign(o.planes(), o.planes() + channelsOf(o.layout()));
        if (nullPlane) scratch[1] = nullptr;
        return scratch.data();
    }
}

template <class Src, class Dst>
BgrCall wrapBgr(vekStatus (*fn)(Src, int32_t, Dst, int32_t, vekiRoiSize)) {
    return [fn](Operand& s, int32_t ss, Operand& d, int32_t ds, vekiRoiSize r, Nulls n) {
        std::vector<uint8_t*> a, b;
        return fn(argOf<Src>(s, n == Nulls::Src, n == Nulls::SrcPlane, a), ss,
                  argOf<Dst>(d, n == Nulls::Dst, n == Nulls::DstPlane, b), ds, r);
    };
}

struct BgrFn {
    const char* name;
    BgrCall call;
    Layout src, dst;
    int block;         // 1: one form for every pixel
    bool copiesAlpha;  // a four-channel source's alpha goes to the destination's
    bool sizeFirst;    // tests the size before the steps
};

// A BGR function run on an image given as rows of pixels (written into
// samples 0..2 of each source pixel).
struct BgrRun {
    Operand src, dst;
    vekStatus status;
};
inline BgrRun runBgr(const BgrFn& f, const std::vector<std::vector<Px<uint8_t>>>& rows, uint32_t seed = 3) {
    const int h = int(rows.size()), w = int(rows[0].size());
    BgrRun r{Operand(f.src, w, h, seed), Operand(f.dst, w, h, seed + 50), vekStatusOk};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) r.src.at(c, y, x) = rows[y][x].v[c];
    r.status = f.call(r.src, r.src.step(), r.dst, r.dst.step(), {w, h}, Nulls::None);
    return r;
}
inline Px<uint8_t> pixelAt(BgrRun& r, int y, int x) {
    return Px<uint8_t>{{r.dst.at(0, y, x), r.dst.at(1, y, x), r.dst.at(2, y, x)}};
}
// The first pixel of a row of n copies of p: n = 4 takes the block form,
// n = 1 the per-pixel form.
inline Px<uint8_t> firstOfRow(const BgrFn& f, Px<uint8_t> p, int n) {
    BgrRun r = runBgr(f, {std::vector<Px<uint8_t>>(size_t(n), p)});
    return pixelAt(r, 0, 0);
}

}  // namespace perctest
