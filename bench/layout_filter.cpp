// Filtered and interlaced chroma resampling, single thread, beside memcpy of
// the same traffic and, where installed, libyuv's I420ToI422 and I422ToI420
// (other filters on the same planes, for shape).  Band rows convert the frame
// as a sequence of 64-row bands; the two-plane to planar YCrCb conversion is
// measured with the caller's buffers meeting its alignment condition and one
// byte off.
#include <cstdint>
#include <string>
#include <vector>

#include "bench_common.h"
#include "layout_traffic.h"
#include "vekdx.h"

#if VEK_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using vekbench::Frame;
using vekbench::FrameRing;

// Has to be even: callers find a band's first 4:2:0 chroma row as b / 2, which is exact only when
// bands start on even luma rows.
constexpr int kBand = 64;

// Calls fn(rows b .. b+h-1, slice) over the frame: whole, or in bands.
template <class F>
void overBands(int height, bool banded, F fn) {
    if (!banded) return fn(0, height, vekSliceWhole);
    for (int b = 0; b < height; b += kBand) {
        const int h = std::min(kBand, height - b);
        // For height 1080 this makes 17 calls: row 0 as top, rows 64 to 960 as middle, and row
        // 1024 as bottom with the 56 rows that remain.
        fn(b, h, b == 0 ? vekSliceTop : b + h >= height ? vekSliceBottom : vekSliceMiddle);
    }
}

void packedBands(benchmark::State& state, const Frame& z, bool banded) {
    const size_t n = size_t(z.pixels());
    // Planes are luma, interleaved chroma at half height, and packed 4:2:2 output at two bytes per
    // pixel.
    FrameRing ring({n, n / 2, 2 * n}, z.residency);
    for (auto _ : state) {
        const size_t f = ring.next();
        overBands(z.height, banded, [&](int b, int h, int slice) {
            // Each call gets pointers to the band's first row but keeps the full-frame steps. An
            // interleaved chroma row is z.width bytes and serves two luma rows, so at width 1920
            // band b = 128 starts at luma byte 245760, chroma byte 122880 and output byte 491520.
            vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R(
                ring.plane(f, 0) + size_t(b) * z.width, z.width, ring.plane(f, 1) + size_t(b / 2) * z.width, z.width,
                ring.plane(f, 2) + size_t(b) * 2 * z.width, 2 * z.width, {z.width, h}, slice);
        });
        benchmark::ClobberMemory();
    }
    // n + n/2 + 2n = 3.5n bytes, equal to the memcpy_6q_8q row.
    vekbench::setThroughput(state, z.pixels(), int64_t(n * 7 / 2));
}

// The aligned state: pointers at 64-byte plane starts, steps multiples of 32;
// the other state moves every plane one byte on.
void planarBands(benchmark::State& state, const Frame& z, bool banded, int off) {
    const size_t n = size_t(z.pixels());
    // The 64 spare bytes leave room for off. A 1920x1080 luma plane is an exact multiple of 64
    // bytes, so the ring adds no padding of its own, and with off = 1 the last row would run one
    // byte into the next plane.
    FrameRing ring({n + 64, n / 2 + 64, n + 64, n / 4 + 64, n / 4 + 64}, z.residency);
    const int cw = z.width / 2;
    for (auto _ : state) {
        const size_t f = ring.next();
        overBands(z.height, banded, [&](int b, int h, int slice) {
            // Chroma output is split into two planes of cw bytes per row, while the interleaved
            // source below still uses z.width per row; both advance by b / 2 rows. At widths 1920
            // and 256 these band offsets are multiples of 64, so banding keeps the alignment that
            // off = 0 gives.
            uint8_t* dp[3] = {ring.plane(f, 2) + off + size_t(b) * z.width, ring.plane(f, 3) + off + size_t(b / 2) * cw,
                              ring.plane(f, 4) + off + size_t(b / 2) * cw};
            const int32_t ds[3] = {z.width, cw, cw};
            vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R(ring.plane(f, 0) + off + size_t(b) * z.width, z.width,
                                                   ring.plane(f, 1) + off + size_t(b / 2) * z.width, z.width, dp, ds,
                                                   {z.width, h}, slice);
        });
        benchmark::ClobberMemory();
    }
    // Input and output are 1.5n bytes each; the 64-byte slack is not counted.
    vekbench::setThroughput(state, z.pixels(), int64_t(n * 3));
}

// Planar 4:2:0 to planar 4:2:2 (filtered or interlaced) and back (interlaced).
enum class Up { Filter, FilterYCrCb, FilterPairs, Interlace, InterlaceDown, InterlacePacked, InterlacePackedDown };
// One loop for seven conversions: kind selects the plane list, and the same kind must select the
// call that indexes those planes, sources first and destinations after. Change a size list and its
// branch in the loop together.
void planes(benchmark::State& state, const Frame& z, Up kind) {
    const size_t n = size_t(z.pixels());
    const bool down = kind == Up::InterlaceDown || kind == Up::InterlacePackedDown;
    const size_t c420 = n / 4, c422 = n / 2;
    const bool packed = kind == Up::InterlacePacked || kind == Up::InterlacePackedDown;
    std::vector<size_t> sizes;
    // The packed case is tested before down because down is true for it as well; in the other
    // order it would get six planar planes instead of its four.
    if (kind == Up::InterlacePackedDown)
        sizes = {2 * n, n, c420, c420};
    else if (kind == Up::InterlacePacked)
        sizes = {n, c420, c420, 2 * n};
    else if (kind == Up::FilterPairs)
        sizes = {n, 2 * c420, n, c422, c422};
    else if (down)
        sizes = {n, c422, c422, n, c420, c420};
    else
        sizes = {n, c420, c420, n, c422, c422};
    FrameRing ring(sizes, z.residency);
    const int cw = z.width / 2;
    for (auto _ : state) {
        const size_t f = ring.next();
        // One step array serves both sides, since 4:2:0 and 4:2:2 chroma rows are equally wide and
        // differ only in number: at 1920x1080, 540 or 1080 rows of 960 bytes.
        const int32_t s3[3] = {z.width, cw, cw};
        if (kind == Up::InterlacePackedDown) {
            uint8_t* dp[3] = {ring.plane(f, 1), ring.plane(f, 2), ring.plane(f, 3)};
            vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(ring.plane(f, 0), 2 * z.width, dp, s3, {z.width, z.height});
        } else if (kind == Up::FilterPairs) {
            uint8_t* dp[3] = {ring.plane(f, 2), ring.plane(f, 3), ring.plane(f, 4)};
            // The source chroma is interleaved, so its step is the full z.width, twice that of
            // each output chroma plane.
            vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R(ring.plane(f, 0), z.width, ring.plane(f, 1), z.width, dp, s3,
                                                   {z.width, z.height});
        } else if (kind == Up::InterlacePacked) {
            const uint8_t* sp[3] = {ring.plane(f, 0), ring.plane(f, 1), ring.plane(f, 2)};
            vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(sp, s3, ring.plane(f, 3), 2 * z.width, {z.width, z.height});
        } else {
            const uint8_t* sp[3] = {ring.plane(f, 0), ring.plane(f, 1), ring.plane(f, 2)};
            uint8_t* dp[3] = {ring.plane(f, 3), ring.plane(f, 4), ring.plane(f, 5)};
            if (kind == Up::Filter)
                vekiYCbCr420ToYCbCr422_Filter_8u_P3R(sp, s3, dp, s3, {z.width, z.height});
            else if (kind == Up::FilterYCrCb)
                vekiYCrCb420ToYCbCr422_Filter_8u_P3R(sp, s3, dp, s3, {z.width, z.height});
            else if (kind == Up::Interlace)
                vekiYCbCr420To422_Interlace_8u_P3R(sp, s3, dp, s3, {z.width, z.height});
            else
                vekiYCbCr422To420_Interlace_8u_P3R(sp, s3, dp, s3, {z.width, z.height});
        }
        benchmark::ClobberMemory();
    }
    size_t total = 0;
    // Sums the requested sizes, not the ring's rounded ones. Every kind comes to 3.5n, for example
    // 2n + n + n/4 + n/4 for InterlacePackedDown, which matches the 6q_8q and 8q_6q baselines.
    for (size_t b : sizes) total += b;
    (void)packed;
    vekbench::setThroughput(state, z.pixels(), int64_t(total));
}

// Sizes are given in quarter bytes per pixel so that 4:2:0 stays an integer: 6 means 1.5 bytes.
// The multiplication comes first; 6 / 4 on its own would truncate to 1.
void memcpyBytes(benchmark::State& state, const Frame& z, int inQuarters, int outQuarters) {
    layoutbench::memcpyTraffic(state, z.residency, size_t(z.pixels()) * inQuarters / 4,
                             size_t(z.pixels()) * outQuarters / 4, z.pixels());
}

VEKBENCH_FRAMES("vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R_whole", packedBands, false);
VEKBENCH_FRAMES("vekiYCbCr420ToYCbCr422_Filter_8u_P2C2R_bands64", packedBands, true);
VEKBENCH_FRAMES("memcpy_6q_8q", memcpyBytes, 6, 8);
VEKBENCH_FRAMES("vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R_whole", planarBands, false, 0);
VEKBENCH_FRAMES("vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R_bands64_aligned", planarBands, true, 0);
// Differs from the aligned row only in off = 1, so the gap between the two is the cost of
// misaligned planes.
VEKBENCH_FRAMES("vekiYCbCr420ToYCrCb420_Filter_8u_P2P3R_bands64_unaligned", planarBands, true, 1);
VEKBENCH_FRAMES("memcpy_6q_6q", memcpyBytes, 6, 6);
VEKBENCH_FRAMES("vekiYCbCr420ToYCbCr422_Filter_8u_P3R", planes, Up::Filter);
VEKBENCH_FRAMES("vekiYCrCb420ToYCbCr422_Filter_8u_P3R", planes, Up::FilterYCrCb);
VEKBENCH_FRAMES("vekiYCbCr420ToYCbCr422_Filter_8u_P2P3R", planes, Up::FilterPairs);
VEKBENCH_FRAMES("vekiYCbCr420To422_Interlace_8u_P3R", planes, Up::Interlace);
// Same traffic as memcpy_6q_8q, measured again under its own name beside the planar rows.
VEKBENCH_FRAMES("memcpy_6q_8q_planes", memcpyBytes, 6, 8);
VEKBENCH_FRAMES("vekiYCbCr422To420_Interlace_8u_P3R", planes, Up::InterlaceDown);
VEKBENCH_FRAMES("memcpy_8q_6q", memcpyBytes, 8, 6);
VEKBENCH_FRAMES("vekiYCbCr420ToCbYCr422_Interlace_8u_P3C2R", planes, Up::InterlacePacked);
VEKBENCH_FRAMES("vekiCbYCr422ToYCbCr420_Interlace_8u_C2P3R", planes, Up::InterlacePackedDown);

#if VEK_HAVE_LIBYUV
void yuv420to422(benchmark::State& state, const Frame& z, bool down) {
    const size_t n = size_t(z.pixels());
    // Sources come first in both directions; only the chroma sizes swap, n/2 per plane for 4:2:2
    // and n/4 for 4:2:0.
    std::vector<size_t> sizes = down ? std::vector<size_t>{n, n / 2, n / 2, n, n / 4, n / 4}
                                     : std::vector<size_t>{n, n / 4, n / 4, n, n / 2, n / 2};
    FrameRing ring(sizes, z.residency);
    const int cw = z.width / 2;
    for (auto _ : state) {
        const size_t f = ring.next();
        if (down)
            libyuv::I422ToI420(ring.plane(f, 0), z.width, ring.plane(f, 1), cw, ring.plane(f, 2), cw, ring.plane(f, 3),
                               z.width, ring.plane(f, 4), cw, ring.plane(f, 5), cw, z.width, z.height);
        else
            libyuv::I420ToI422(ring.plane(f, 0), z.width, ring.plane(f, 1), cw, ring.plane(f, 2), cw, ring.plane(f, 3),
                               z.width, ring.plane(f, 4), cw, ring.plane(f, 5), cw, z.width, z.height);
        benchmark::ClobberMemory();
    }
    // Either direction moves 1.5n on one side and 2n on the other, so the total is 3.5n.
    vekbench::setThroughput(state, z.pixels(), int64_t(down ? n * 7 / 2 : n * 7 / 2));
}
VEKBENCH_FRAMES("libyuv_I420ToI422", yuv420to422, false);
VEKBENCH_FRAMES("libyuv_I422ToI420", yuv420to422, true);
#endif

}  // namespace
