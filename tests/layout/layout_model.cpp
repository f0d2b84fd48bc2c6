// The layouts by their definitions, sample by sample.
#include "layout_model.h"

#include <algorithm>
#include <cstring>

namespace layouttest {

// P3 is the fall-through case, so a Lay value other than C2 or P2 counts as three planes.
int planeCount(const Fmt& f) { return f.lay == Lay::C2 ? 1 : f.lay == Lay::P2 ? 2 : 3; }

namespace {
// Integer division drops an incomplete group: a width of 7 gives 3 columns in 4:2:2 and 1 in
// 4:1:1.
int chromaCols(Sub s, int w) { return s == Sub::S411 ? w / 4 : w / 2; }
int chromaRows(Sub s, int h) { return s == Sub::S420 ? h / 2 : h; }
}  // namespace

// For packed layouts p is ignored and an odd width still gets its last two bytes: w = 5 gives 10.
// In the pair plane each chroma column takes two bytes, so 4:1:1 with w = 8 gives 2 * 2 = 4.
ptrdiff_t planeRowBytes(const Fmt& f, int p, int w) {
    if (f.lay == Lay::C2) return 2 * ptrdiff_t(w);
    if (p == 0) return w;
    return f.lay == Lay::P2 ? 2 * chromaCols(f.sub, w) : chromaCols(f.sub, w);
}
int planeRows(const Fmt& f, int p, int h) { return p == 0 ? h : chromaRows(f.sub, h); }

Image::Image(const Fmt& f, int w, int h, const Placement& pl) : f_(f), flip_(pl.flip) {
    for (int p = 0; p < planeCount(f); ++p) {
        // Very small sizes leave a chroma plane with nothing in it, such as 4:2:0 with h = 1. A
        // minimum of one byte and one row still gives that plane a real buffer and pointer.
        const ptrdiff_t rb = std::max<ptrdiff_t>(1, planeRowBytes(f, p, w));
        const int rows = std::max(1, planeRows(f, p, h));
        // The seed depends only on the placement and the plane. checkOne needs this: it compares
        // dst and want whole, so bytes no one writes must start out equal in both.
        p_.push_back(std::make_unique<vektest::GuardedImage>(rb, rows, rb + pl.pad[p], 64 + pl.offset,
                                                             pl.seed * 7 + uint32_t(p)));
        // For a flipped image this is the buffer's last row, which goes with the negative step
        // stored below.
        ptr[p] = row(p, 0);
        steps[p] = step(p);
    }
}
// With flip and a height of 4, image row 0 is buffer row 3 and image row 3 is buffer row 0.
uint8_t* Image::row(int p, int r) {
    auto& b = buf(p);
    return b.row(flip_ ? b.height() - 1 - r : r);
}
const uint8_t* Image::row(int p, int r) const { return const_cast<Image*>(this)->row(p, r); }
int32_t Image::step(int p) const { return flip_ ? -buf(p).step() : buf(p).step(); }

std::vector<uint8_t> Image::snapshot() const {
    std::vector<uint8_t> all;
    for (int p = 0; p < planes(); ++p) {
        const auto& b = buf(p);
        const uint8_t* first = b.data() - 64;
        // The last row has no padding after it, hence height - 1 steps plus one row, plus 64 bytes
        // on either side. Step 48, height 4 and 40 row bytes give 144 + 40 + 128 = 312. The
        // buffer's own step is used here, not the negated one.
        const size_t n = size_t(b.step()) * size_t(b.height() - 1) + size_t(b.rowBytes()) + 128;
        all.insert(all.end(), first, first + n);
    }
    return all;
}
// An empty result means success; otherwise there is one line for each plane that reports a change.
std::string Image::guardsIntact() const {
    std::string r;
    for (int p = 0; p < planes(); ++p) {
        const std::string u = buf(p).untouched();
        if (!u.empty()) r += "plane " + std::to_string(p) + ": " + u + "\n";
    }
    return r;
}

// W and H must lie within the image, as nothing here checks them. Callers pass the rounded region
// from converted().
Samples readSamples(const Image& img, int W, int H) {
    const Fmt& f = img.fmt();
    Samples s{f.sub, W, H, {}, {}, {}};
    s.y.assign(size_t(H), std::vector<uint8_t>(size_t(W)));
    const int cr = chromaRows(f.sub, H), cc = chromaCols(f.sub, W);
    s.cb.assign(size_t(cr), std::vector<uint8_t>(size_t(cc)));
    s.cr = s.cb;
    for (int r = 0; r < H; ++r) {
        for (int x = 0; x < W; ++x) {
            // Two pixels share a four-byte quad. In CbYCr (y0 = 1, y1 = 3), x = 5 reads byte 4 * 2
            // + 3 = 11.
            if (f.lay == Lay::C2)
                s.y[r][x] = img.row(0, r)[4 * (x / 2) + (x % 2 ? f.y1 : f.y0)];
            else
                s.y[r][x] = img.row(0, r)[x];
        }
    }
    for (int r = 0; r < cr; ++r) {
        for (int k = 0; k < cc; ++k) {
            uint8_t b = 0, c = 0;
            // The chroma row is also the luma row here, which holds because the packed formats are
            // all 4:2:2.
            if (f.lay == Lay::C2) {
                b = img.row(0, r)[4 * k + f.cb];
                c = img.row(0, r)[4 * k + f.cr];
            } else if (f.lay == Lay::P3) {
                b = img.row(f.crFirst ? 2 : 1, r)[k];
                c = img.row(f.crFirst ? 1 : 2, r)[k];
            } else {
                // With Cr first, k = 3 takes Cb from byte 7 and Cr from byte 6.
                b = img.row(1, r)[2 * k + (f.crFirst ? 1 : 0)];
                c = img.row(1, r)[2 * k + (f.crFirst ? 0 : 1)];
            }
            s.cb[r][k] = b;
            s.cr[r][k] = c;
        }
    }
    return s;
}

namespace {
using Grid = std::vector<std::vector<uint8_t>>;
Grid grid(int rows, int cols) { return Grid(size_t(rows), std::vector<uint8_t>(size_t(cols))); }

// One chroma kind from one subsampling to another.
Grid carry(const Grid& g, Sub from, Sub to, int W, int H) {
    if (from == to) return g;
    // The size comes from W and H, not from g. W must be a multiple of 4 when 4:1:1 is involved
    // and H even when 4:2:0 is; otherwise some of the reads below would pass the end of g.
    Grid d = grid(chromaRows(to, H), chromaCols(to, W));
    for (size_t r = 0; r < d.size(); ++r) {
        for (size_t c = 0; c < d[r].size(); ++c) {
            // The six conditions cover every pair of different subsamplings and exclude each
            // other, so this 0 is always replaced.
            uint8_t v = 0;
            if (from == Sub::S422 && to == Sub::S420) v = g[2 * r][c];              // even rows kept
            if (from == Sub::S422 && to == Sub::S411) v = g[r][2 * c];              // first pair kept
            // Columns 0, 1, 2, 3 of row 0 come from g[0][0], g[1][0], g[0][1], g[1][1]. No sample
            // is lost, and the 4:2:0 to 4:1:1 case below undoes it exactly.
            if (from == Sub::S411 && to == Sub::S420) v = g[2 * r + c % 2][c / 2];  // rows 2j, 2j+1 side by side
            if (from == Sub::S411 && to == Sub::S422) v = g[r][c / 2];              // each sample twice
            if (from == Sub::S420 && to == Sub::S422) v = g[r / 2][c];              // each row twice
            if (from == Sub::S420 && to == Sub::S411) v = g[r / 2][2 * c + r % 2];  // even, odd samples
            d[r][c] = v;
        }
    }
    return d;
}
}  // namespace

// Luma and the region's size pass through unchanged. Going from 4:2:2 to 4:2:0 and back gives each
// odd row the chroma of the even row above it, which roundTrip uses to work out what survives.
Samples resample(const Samples& s, Sub to) {
    Samples d = s;
    d.sub = to;
    d.cb = carry(s.cb, s.sub, to, s.W, s.H);
    d.cr = carry(s.cr, s.sub, to, s.W, s.H);
    return d;
}

// The inverse of readSamples. The samples must already have the image's subsampling, so callers
// run resample first. Bytes outside the region keep their initial fill.
void writeSamples(const Samples& s, Image& img) {
    const Fmt& f = img.fmt();
    // Luma, then chroma, each plane's rows in order.
    for (int r = 0; r < s.H; ++r) {
        for (int x = 0; x < s.W; ++x) {
            if (f.lay == Lay::C2)
                img.row(0, r)[4 * (x / 2) + (x % 2 ? f.y1 : f.y0)] = s.y[r][x];
            else
                img.row(0, r)[x] = s.y[r][x];
        }
        if (f.lay == Lay::C2) {
            for (int k = 0; k < s.W / 2; ++k) {
                img.row(0, r)[4 * k + f.cb] = s.cb[r][k];
                img.row(0, r)[4 * k + f.cr] = s.cr[r][k];
            }
        }
    }
    // Packed chroma went out with the luma rows, and a packed image has no plane 1 to index below.
    if (f.lay == Lay::C2) return;
    for (size_t r = 0; r < s.cb.size(); ++r) {
        for (size_t k = 0; k < s.cb[r].size(); ++k) {
            if (f.lay == Lay::P3) {
                img.row(f.crFirst ? 2 : 1, int(r))[k] = s.cb[r][k];
                img.row(f.crFirst ? 1 : 2, int(r))[k] = s.cr[r][k];
            } else {
                img.row(1, int(r))[2 * k + (f.crFirst ? 1 : 0)] = s.cb[r][k];
                img.row(1, int(r))[2 * k + (f.crFirst ? 0 : 1)] = s.cr[r][k];
            }
        }
    }
}

namespace {
// A null array is a different case from an array holding null elements, which tests make by
// clearing sp or dp entries. The pointer returned refers into a, so it is valid only as long as a
// is.
const uint8_t* const* sArr(const Args& a) { return a.noSArray ? nullptr : a.sp; }
uint8_t* const* dArr(const Args& a) { return a.noDArray ? nullptr : a.dp; }
const int32_t* sSt(const Args& a) { return a.noSSteps ? nullptr : a.ss; }
const int32_t* dSt(const Args& a) { return a.noDSteps ? nullptr : a.ds; }
}  // namespace

// The function's parameter types pick the overload. Planes passed as single pointers ignore the
// null-array flags.
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(a.sp[0], a.ss[0], a.dp[0], a.ds[0], r)); };
}
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(a.sp[0], a.ss[0], dArr(a), dSt(a), r)); };
}
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize)) {
    return
        [f](const Args& a, vekiRoiSize r) { return int(f(a.sp[0], a.ss[0], a.dp[0], a.ds[0], a.dp[1], a.ds[1], r)); };
}
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(sArr(a), sSt(a), a.dp[0], a.ds[0], r)); };
}
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, uint8_t*, int32_t,
                          vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(sArr(a), sSt(a), a.dp[0], a.ds[0], a.dp[1], a.ds[1], r)); };
}
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t* const[3], const int32_t[3],
                          vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(sArr(a), sSt(a), dArr(a), dSt(a), r)); };
}
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3],
                          vekiRoiSize)) {
    return [f](const Args& a, vekiRoiSize r) { return int(f(a.sp[0], a.ss[0], a.sp[1], a.ss[1], dArr(a), dSt(a), r)); };
}
// Only the const on the third parameter separates this from the packed to two-plane overload; it
// makes the second pointer a source plane.
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize)) {
    return
        [f](const Args& a, vekiRoiSize r) { return int(f(a.sp[0], a.ss[0], a.sp[1], a.ss[1], a.dp[0], a.ds[0], r)); };
}

// Entries past an image's plane count stay null with step 0. The pointers are borrowed, so both
// images must outlive the calls.
Args argsOf(Image& src, Image& dst) {
    Args a;
    for (int p = 0; p < src.planes(); ++p) a.sp[p] = src.ptr[p], a.ss[p] = src.steps[p];
    for (int p = 0; p < dst.planes(); ++p) a.dp[p] = dst.ptr[p], a.ds[p] = dst.steps[p];
    return a;
}

}  // namespace layouttest
