// Quality report of the demosaicing functions: photographs re-mosaiced in
// all four Bayer patterns, demosaiced by the library and by the open peers
// (OpenCV's EA, VNG and bilinear; LibRaw's AHD where built with it), scored
// by CPSNR over the three channels with an 8-pixel margin excluded.
//
// Build against a library build and OpenCV, for example:
//   g++ -O2 -std=c++20 tools/demosaic_quality.cpp -Iinclude -Ibuild/scalar \
//       build/scalar/libvekdx.so $(pkg-config --cflags --libs opencv4 libraw) \
//       -DVEK_HAVE_LIBRAW -o demosaic_quality
//   ./demosaic_quality IMAGE...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#ifdef VEK_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

#include "vekdx.h"

namespace {

// Each string lists the 2x2 cell row by row. The index is also the pattern number handed to the
// library, and the tables in cvCode() and the LibRaw method follow the same order.
const char* const kCells[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};
// Gives the channel, 0 red, 1 green or 2 blue, that the sensor cell at column c and row r records.
// For pattern 2, GBRG, column 0 of row 1 gives index 0 + 2 * 1 = 2, which is 'R', so channel 0.
int channelAt(int pattern, int c, int r) {
    const char col = kCells[pattern][(c & 1) + 2 * (r & 1)];
    return col == 'R' ? 0 : col == 'G' ? 1 : 2;
}

struct Rgb {
    int w, h;
    // Rows follow each other without padding, in R, G, B order: channel k at column c, row r is
    // v[3 * (r * w + c) + k].
    std::vector<double> v;  // 3 per pixel, on a 0..255 scale
};

// a is read dx columns and dy rows further than b (for a peer whose output
// is shifted).
double cpsnr(const Rgb& a, const Rgb& b, int dx = 0, int dy = 0, int margin = 8) {
    double se = 0;
    long n = 0;
    for (int r = margin; r < a.h - margin; ++r)
        for (int c = margin; c < a.w - margin; ++c)
            for (int k = 0; k < 3; ++k) {
                const double d = a.v[size_t(3 * ((r + dy) * a.w + c + dx) + k)] - b.v[size_t(3 * (r * a.w + c) + k)];
                se += d * d;
                ++n;
            }
    return 10.0 * std::log10(255.0 * 255.0 / (se / double(n)));
}

// Turns packed 8-bit or 16-bit pixels into Rgb. With bgr set, channels 0 and 2 swap places, and a
// fourth channel is skipped because k stops at 2. scale brings samples back to 0..255: 16-bit data
// uses 257, so 51400 becomes 200. The rows of p must have no padding.
template <class T>
Rgb fromInterleaved(const T* p, int w, int h, int channels, bool bgr, double scale) {
    Rgb out{w, h, std::vector<double>(size_t(3 * w * h))};
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) out.v[size_t(3 * i + k)] = double(p[size_t(channels * i + (bgr ? 2 - k : k))]) / scale;
    return out;
}

// The codes ask for RGB output, so the result is read with bgr off. A kind other than "EA" or
// "VNG" selects the bilinear code.
int cvCode(int pattern, const char* kind) {
    const std::string k = kind;
    static const int ea[4] = {cv::COLOR_BayerBGGR2RGB_EA, cv::COLOR_BayerRGGB2RGB_EA, cv::COLOR_BayerGBRG2RGB_EA,
                              cv::COLOR_BayerGRBG2RGB_EA};
    static const int vng[4] = {cv::COLOR_BayerBGGR2RGB_VNG, cv::COLOR_BayerRGGB2RGB_VNG, cv::COLOR_BayerGBRG2RGB_VNG,
                               cv::COLOR_BayerGRBG2RGB_VNG};
    static const int bil[4] = {cv::COLOR_BayerBGGR2RGB, cv::COLOR_BayerRGGB2RGB, cv::COLOR_BayerGBRG2RGB,
                               cv::COLOR_BayerGRBG2RGB};
    return k == "EA" ? ea[pattern] : k == "VNG" ? vng[pattern] : bil[pattern];
}

struct Method {
    const char* name;
    // Takes the mosaic as one byte per pixel without row padding, then width, height and pattern
    // index, and returns an image of the same size. This common form lets main() treat all methods
    // alike.
    std::function<Rgb(const std::vector<uint8_t>&, int, int, int)> run;
};

std::vector<Method> methods() {
    std::vector<Method> m;
    m.push_back({"edge-directed 8u", [](const std::vector<uint8_t>& s, int w, int h, int p) {
                     std::vector<uint8_t> d(size_t(3 * w * h));
                     // The region covers the whole image, so the borders are demosaiced too;
                     // cpsnr() leaves them out later.
                     const vekiRoiRect roi{0, 0, w, h};
                     vekiCFAToRGB_8u_C1C3R(s.data(), &roi, {w, h}, w, d.data(), 3 * w, p);
                     return fromInterleaved(d.data(), w, h, 3, false, 1.0);
                 }});
    m.push_back({"VNG 8u", [](const std::vector<uint8_t>& s, int w, int h, int p) {
                     // This function writes four channels in B, G, R, A order, hence the 4 * w row
                     // step and the bgr flag below.
                     std::vector<uint8_t> d(size_t(4 * w * h));
                     const vekiRoiRectL roi{0, 0, w, h};
                     const vekiImageSizeL size{w, h};
                     vekiCFAToBGRA_VNG_8u_C1C4R_L(s.data(), &roi, &size, w, nullptr, d.data(), 4 * w, p);
                     return fromInterleaved(d.data(), w, h, 4, true, 1.0);
                 }});
    m.push_back({"AHD 8u", [](const std::vector<uint8_t>& s, int w, int h, int p) {
                     // t is scratch memory of 30 rows, each w + 6 samples long; its row step is
                     // passed as the last argument.
                     std::vector<uint8_t> d(size_t(3 * w * h)), t(size_t(30 * (w + 6)));
                     const vekiRoiRect roi{0, 0, w, h};
                     vekiDemosaicAHD_8u_C1C3R(s.data(), &roi, {w, h}, w, d.data(), 3 * w, p, t.data(), w + 6);
                     return fromInterleaved(d.data(), w, h, 3, false, 1.0);
                 }});
    m.push_back({"AHD 16u", [](const std::vector<uint8_t>& s, int w, int h, int p) {
                     std::vector<uint16_t> s16(s.begin(), s.end()), d(size_t(3 * w * h)), t(size_t(30 * (w + 6)));
                     // Multiplying by 257 maps 0..255 exactly onto 0..65535: 255 becomes 65535 and
                     // 200 becomes 51400. Dividing by 257 at the end undoes it, so the scores
                     // compare with those of the 8-bit methods.
                     for (auto& v : s16) v = uint16_t(v * 257);
                     const vekiRoiRect roi{0, 0, w, h};
                     // Row steps are in bytes, not samples: 2 * w for the mosaic, 6 * w for three
                     // 16-bit channels, and 2 * (w + 6) for the scratch rows.
                     vekiDemosaicAHD_16u_C1C3R(s16.data(), &roi, {w, h}, 2 * w, d.data(), 6 * w, p, t.data(), 2 * (w + 6));
                     return fromInterleaved(d.data(), w, h, 3, false, 257.0);
                 }});
    for (const char* kind : {"EA", "VNG", "bilinear"}) {
        // kind is captured by value; it points to a string literal, so it stays valid after the
        // loop ends.
        m.push_back({kind, [kind](const std::vector<uint8_t>& s, int w, int h, int p) {
                         // The Mat only wraps the samples without copying them. Its constructor
                         // wants a non-const pointer, but cvtColor just reads its input.
                         const cv::Mat in(h, w, CV_8UC1, const_cast<uint8_t*>(s.data()));
                         cv::Mat out;
                         cv::cvtColor(in, out, cvCode(p, kind));
                         return fromInterleaved(out.ptr<uint8_t>(), w, h, 3, false, 1.0);
                     }});
    }
#ifdef VEK_HAVE_LIBRAW
    m.push_back({"LibRaw AHD", [](const std::vector<uint8_t>& s, int w, int h, int p) {
                     static const unsigned char kOpen[4] = {LIBRAW_OPENBAYER_BGGR, LIBRAW_OPENBAYER_RGGB,
                                                            LIBRAW_OPENBAYER_GBRG, LIBRAW_OPENBAYER_GRBG};
                     // Declared before raw so that it outlives it, as LibRaw is given a pointer to
                     // this memory.
                     std::vector<uint16_t> s16(s.begin(), s.end());
                     for (auto& v : s16) v = uint16_t(v * 257);
                     LibRaw raw;
                     auto& o = raw.imgdata.params;
                     // Quality 3 selects AHD. The settings that follow switch off what would
                     // change the values besides demosaicing: colour conversion, gamma, automatic
                     // brightness, white balance and black level. Without them the score would
                     // measure LibRaw's processing and not its interpolation.
                     o.user_qual = 3;
                     o.output_color = 0;
                     o.output_bps = 16;
                     o.gamm[0] = o.gamm[1] = 1.0;
                     o.no_auto_bright = 1;
                     o.use_camera_wb = 0;
                     o.use_auto_wb = 0;
                     for (float& u : o.user_mul) u = 1.0f;
                     o.user_black = 0;
                     o.highlight = 0;
                     o.user_sat = 65535;
                     // Starts black and is returned as it is when a LibRaw step fails or the size
                     // differs, so a failure shows up as a very low score and the report goes on.
                     Rgb out{w, h, std::vector<double>(size_t(3 * w * h), 0.0)};
                     // The buffer size is in bytes, hence twice the sample count.
                     if (raw.open_bayer(reinterpret_cast<unsigned char*>(s16.data()), unsigned(s16.size() * 2), ushort(w),
                                        ushort(h), 0, 0, 0, 0, 0, kOpen[p], 0, 0, 0) != 0 ||
                         raw.unpack() != 0 || raw.dcraw_process() != 0)
                         return out;
                     int err = 0;
                     libraw_processed_image_t* img = raw.dcraw_make_mem_image(&err);
                     if (img == nullptr) return out;
                     if (img->width == w && img->height == h)
                         out = fromInterleaved(reinterpret_cast<uint16_t*>(img->data), w, h, 3, false, 257.0);
                     // LibRaw allocated this image, so it must be released through LibRaw, and
                     // only after fromInterleaved() has copied the pixels.
                     LibRaw::dcraw_clear_mem(img);
                     return out;
                 }});
#endif
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const auto ms = methods();
    // The pattern mapping: a pure red, green and blue image keeps its colour.
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 3; ++k) {
            // The sides are even, so the image holds whole Bayer cells, and large enough that
            // pixel (16, 16) lies far from the borders.
            const int w = 32, h = 32;
            std::vector<uint8_t> s(size_t(w * h));
            // Only cells of channel k get light. For k = 0 and RGGB, the cells at even columns and
            // even rows are 200 and the rest 0, and a correct method returns about (200, 0, 0).
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) s[size_t(r * w + c)] = channelAt(p, c, r) == k ? 200 : 0;
            for (const Method& m : ms) {
                const Rgb o = m.run(s, w, h, p);
                const double* px = &o.v[size_t(3 * (16 * w + 16))];
                // Allows a deviation of 2 per channel. A mismatch, such as red and blue swapped by
                // a wrong pattern number, is only printed; the report still runs.
                if (std::fabs(px[k] - 200) > 2 || px[(k + 1) % 3] > 2 || px[(k + 2) % 3] > 2)
                    std::printf("pattern check: %s pattern %s channel %d gives %.0f %.0f %.0f\n", m.name, kCells[p], k, px[0],
                                px[1], px[2]);
            }
        }
    std::printf("%-20s", "image");
    for (const Method& m : ms) std::printf(" %17s", m.name);
    std::printf("\n");
    std::vector<double> total(ms.size(), 0.0);
    int count = 0;
    for (int a = 1; a < argc; ++a) {
        cv::Mat bgr = cv::imread(argv[a], cv::IMREAD_COLOR);
        // imread returns an empty Mat for a file it cannot read; such a file gets no row and does
        // not enter the mean.
        if (bgr.empty()) continue;
        const int w = bgr.cols, h = bgr.rows;
        // OpenCV loads images as B, G, R, so the channels are swapped here to match the methods'
        // output.
        const Rgb truth = fromInterleaved(bgr.ptr<uint8_t>(), w, h, 3, true, 1.0);
        for (int p = 0; p < 4; ++p) {
            std::vector<uint8_t> s(size_t(w * h));
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) s[size_t(r * w + c)] = uint8_t(truth.v[size_t(3 * (r * w + c) + channelAt(p, c, r))]);
            std::string label = std::string(argv[a]);
            // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
            // whole name.
            label = label.substr(label.find_last_of('/') + 1) + " " + kCells[p];
            std::printf("%-20s", label.c_str());
            for (size_t i = 0; i < ms.size(); ++i) {
                const Rgb o = ms[i].run(s, w, h, p);
                // This unshifted score is final for all methods but OpenCV's "VNG"; the library's
                // own entry is named "VNG 8u" and so does not match the test below.
                double q = cpsnr(o, truth);
                // OpenCV's VNG output is aligned by the best shift of one pixel.
                if (std::string(ms[i].name) == "VNG")
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) q = std::max(q, cpsnr(o, truth, dx, dy));
                total[i] += q;
                std::printf(" %17.2f", q);
            }
            std::printf("\n");
            // Counts rows, not files: two readable images give 8, which is the divisor for the
            // means below.
            ++count;
        }
    }
    std::printf("%-20s", "mean");
    // Averages the dB values of the rows, so each image and pattern weighs the same whatever its
    // size.
    for (double t : total) std::printf(" %17.2f", t / count);
    std::printf("\n");
}
