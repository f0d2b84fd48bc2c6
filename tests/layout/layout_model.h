// The test model of the layout changes: images of every 4:2:2, 4:2:0 and
// 4:1:1 layout in guarded buffers, their samples read and written by the
// definitions of the layouts, and the calls of the exported functions
// through one signature.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image.h"
#include "vekdx.h"

namespace layouttest {

enum class Sub { S422, S420, S411 };
enum class Lay { C2, P3, P2 };

// A layout: subsampling, arrangement and order.  Packed: the byte of Y0, Cb,
// Y1, Cr within each quad.  Planar and two-plane: whether Cr comes first.
struct Fmt {
    Sub sub;
    Lay lay;
    int y0 = 0, cb = 0, y1 = 0, cr = 0;  // packed quads
    bool crFirst = false;                // planes: Cr in plane 1; pairs: (Cr, Cb)
};
inline constexpr Fmt kCbYCr{Sub::S422, Lay::C2, 1, 0, 3, 2};
inline constexpr Fmt kYCbCrC2{Sub::S422, Lay::C2, 0, 1, 2, 3};
inline constexpr Fmt kYCrCbC2{Sub::S422, Lay::C2, 0, 3, 2, 1};
inline constexpr Fmt k422P3{Sub::S422, Lay::P3};
inline constexpr Fmt k420P3{Sub::S420, Lay::P3};
inline constexpr Fmt k420P3CrCb{Sub::S420, Lay::P3, 0, 0, 0, 0, true};
inline constexpr Fmt k420P2{Sub::S420, Lay::P2};
inline constexpr Fmt k420P2CrCb{Sub::S420, Lay::P2, 0, 0, 0, 0, true};
inline constexpr Fmt k411P3{Sub::S411, Lay::P3};
inline constexpr Fmt k411P2{Sub::S411, Lay::P2};

int planeCount(const Fmt& f);
// Bytes per row and rows of plane p of a w x h image.
ptrdiff_t planeRowBytes(const Fmt& f, int p, int w);
int planeRows(const Fmt& f, int p, int h);

// How an image is laid out in memory.
struct Placement {
    int pad[3] = {0, 0, 0};  // bytes between rows beyond the row, per plane
    int offset = 0;          // bytes added to the guard, to move the alignment
    bool flip = false;       // bottom-up: first row last, negative steps
    uint32_t seed = 1;
};

// An image in guarded buffers, one per plane.
class Image {
public:
    Image(const Fmt& f, int w, int h, const Placement& pl = {});
    const Fmt& fmt() const { return f_; }
    int planes() const { return int(p_.size()); }
    vektest::GuardedImage& buf(int p) { return *p_[size_t(p)]; }
    const vektest::GuardedImage& buf(int p) const { return *p_[size_t(p)]; }
    // Row r (in image order) of plane p, and the step the functions get.
    uint8_t* row(int p, int r);
    const uint8_t* row(int p, int r) const;
    int32_t step(int p) const;
    // What a call gets: plane pointers (row 0) and steps.
    uint8_t* ptr[3] = {};
    int32_t steps[3] = {};
    // Every byte inside and outside every plane (for exact comparisons).
    std::vector<uint8_t> snapshot() const;
    // Every byte outside the planes' regions is still as it was.
    std::string guardsIntact() const;

private:
    Fmt f_;
    bool flip_;
    std::vector<std::unique_ptr<vektest::GuardedImage>> p_;
};

// The samples of a converted region W x H: luma W x H, chroma in the
// geometry of the subsampling (4:2:2 W/2 x H, 4:2:0 W/2 x H/2, 4:1:1 W/4 x H).
struct Samples {
    Sub sub;
    int W, H;
    std::vector<std::vector<uint8_t>> y, cb, cr;
};
Samples readSamples(const Image& img, int W, int H);
// Chroma carried to another subsampling as the layout changes define it.
Samples resample(const Samples& s, Sub to);
// Writes the samples into an image (exactly the converted bytes).
void writeSamples(const Samples& s, Image& img);

// One exported function behind one signature: source and destination plane
// pointers and steps (index 0 for packed; 0 and 1 for two-plane), null when
// a test wants it so.
struct Args {
    const uint8_t* sp[3] = {};
    int32_t ss[3] = {};
    uint8_t* dp[3] = {};
    int32_t ds[3] = {};
    bool noSArray = false, noDArray = false;  // pass a null pointer array
    bool noSSteps = false, noDSteps = false;  // pass a null step array
};
using Call = std::function<int(const Args&, vekiRoiSize)>;

Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t*, int32_t, uint8_t*, int32_t,
                          vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t* const[3], const int32_t[3], uint8_t* const[3], const int32_t[3], vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3],
                          vekiRoiSize));
Call adapt(vekStatus (*f)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, vekiRoiSize));

// The arguments that pass the images themselves.
Args argsOf(Image& src, Image& dst);

}  // namespace layouttest
