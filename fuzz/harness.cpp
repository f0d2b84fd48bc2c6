// Sizing, filling and checking the calls of the call table.
#include "harness.h"

#include <sys/mman.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace fuzz {

#include "call_table.inc"

// Taken from the included table, so a new row there is picked up without a change here.
const int kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));

// ---- Bytes -----------------------------------------------------------------

static uint64_t mix(uint64_t& s) {
  // The state moves by an odd constant and so visits all 64-bit values before it repeats. The
  // steps below scramble only the returned copy.
  s += 0x9e3779b97f4a7c15ull;
  uint64_t z = s;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Hands out the input first, then generated bytes, so a short input still yields a complete call.
// Each input byte is folded into the seed, which makes the generated tail depend on the whole
// input. The + 1 lets zero bytes count: from seed 0, two of them give 1 and then 32.
uint8_t Source::byte() {
  if (data_ && pos_ < size_) {
    uint8_t b = data_[pos_++];
    seed_ = seed_ * 31 + b + 1;
    return b;
  }
  return static_cast<uint8_t>(mix(seed_) >> 56);
}

// Takes just 8 bytes from the source however large n is, so that a big image does not use up the
// fuzzer's input.
void Source::fill(uint8_t* d, size_t n) {
  uint64_t s = 0;
  for (int i = 0; i < 8; ++i) s = s << 8 | byte();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v = mix(s);
    std::memcpy(d + i, &v, 8);
  }
  // The tail takes the low bytes of one more word: for n = 13, one full word and then five bytes.
  for (uint64_t v = mix(s); i < n; ++i, v >>= 8) d[i] = static_cast<uint8_t>(v);
}

// ---- Allocators ------------------------------------------------------------

uint8_t* HeapAllocator::get(size_t n) { return static_cast<uint8_t*>(std::malloc(n ? n : 1)); }
void HeapAllocator::put(uint8_t* p) { std::free(p); }

// Address space only: without reservation, pages take memory when they are first touched.
static constexpr size_t kArenaSize = size_t(1) << 30;

ArenaAllocator::ArenaAllocator() {
  // The same address in every build and every run.
  void* want = reinterpret_cast<void*>(uintptr_t(0x3e0000000000));
  // The flag makes the kernel refuse an occupied range instead of replacing what is mapped there.
  // A kernel that does not know it may return another address, so the result is compared with
  // want, which covers MAP_FAILED as well.
  void* p = mmap(want, kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
                 -1, 0);
  if (p != want) {
    std::fprintf(stderr, "the arena at %p is not free\n", want);
    std::abort();
  }
  base_ = static_cast<uint8_t*>(p);
}

// Hands out rising addresses rounded up to 64: after 100 used bytes the next block starts at 128.
// The same sequence of sizes after a reset therefore gives the same addresses. 64 bytes at the end
// of the arena stay unused.
uint8_t* ArenaAllocator::get(size_t n) {
  size_t at = (used_ + 63) & ~size_t(63);
  if (at + n + 64 > kArenaSize) {
    std::fprintf(stderr, "the arena is full\n");
    std::abort();
  }
  used_ = at + n;
  return base_ + at;
}

// ---- Choices ---------------------------------------------------------------

static float bitsToFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Signed zeros, infinities, NaNs, the range limits and denormals (1e-40 is below FLT_MIN), plus
// ordinary values. The order matters, because paramFloat() reaches only the first 16.
static const float kSpecial[] = {0.0f,     -0.0f,    1.0f,   -1.0f, INFINITY, -INFINITY, NAN,   -NAN,
                                 FLT_MIN,  1e-40f,   -1e-40f, FLT_MAX, -FLT_MAX, 0.5f,     1e-30f, 1e30f,
                                 255.0f,   65535.0f, 100.0f, 0.018f, 0.0812f,  -0.25f,    1.25f,  2.0f};

// How the float samples of one image are drawn.
struct FloatMix {
  // chooseMix() also draws 5, which ordinary() turns into whole numbers from -4 to 4.
  int range;     // 0: 0..1, 1: -1..2, 2: 0..255, 3: -200..200, 4: 0..100
  int rawShare;  // in 16ths: random bit patterns
  // In 16ths as well, counted after rawShare; with rawShare 16 no special value is drawn.
  int specialShare;
};

// u has 53 random bits and lies in 0 <= u < 1, though the rounding to float can still reach the
// upper end. In the default case u = 0.5 gives int(4.5) - 4 = 0.
static float ordinary(uint64_t& s, int range) {
  double u = static_cast<double>(mix(s) >> 11) * 0x1.0p-53;
  switch (range) {
    case 0: return static_cast<float>(u);
    case 1: return static_cast<float>(-1 + 3 * u);
    case 2: return static_cast<float>(255 * u);
    case 3: return static_cast<float>(-200 + 400 * u);
    case 4: return static_cast<float>(100 * u);
    default: return static_cast<float>(static_cast<int>(9 * u) - 4);
  }
}

// One draw serves three uses from separate bits: the low four choose the kind, bits 8 and up the
// special value, the top 32 the raw pattern. With shares 4 and 3, k = 0..3 is raw, 4..6 special
// and 7..15 ordinary.
static float drawFloat(uint64_t& s, const FloatMix& m) {
  uint64_t r = mix(s);
  int k = static_cast<int>(r & 15);
  if (k < m.rawShare) return bitsToFloat(static_cast<uint32_t>(r >> 32));
  if (k < m.rawShare + m.specialShare) return kSpecial[(r >> 8) % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
  return ordinary(s, m.range);
}

// One byte sets all three fields. For b = 104 the range is 104 % 6 = 2, the raw share raw[5] = 8
// and the special share 1.
static FloatMix chooseMix(Source& src) {
  static const int raw[] = {0, 0, 1, 2, 4, 8, 16, 0};
  uint8_t b = src.byte();
  return FloatMix{b % 6, raw[(b >> 3) & 7], (b >> 6) & 3};
}

static int chooseSide(Source& src, const Options& opt) {
  uint8_t b = src.byte();
  // Even b gives -1 to -5. Odd b gives values at the bottom of the int range, at the lowest -4 -
  // 2147483643 - 1, which is exactly INT_MIN and does not overflow.
  if (opt.allowBad && b < 8) return -static_cast<int>(src.below(5)) - (b & 1 ? 0x7fffffff - 4 : 0) - 1;
  if (opt.allowLarge && b >= 248) return 70 + static_cast<int>(src.below(300));
  int lo = opt.minSide;
  return lo + static_cast<int>(src.below(static_cast<uint32_t>(opt.maxSide - lo + 1)));
}

// Returns a byte step for rows of rowBytes. The restricted form offers only packed, padded and
// negative steps whose rows do not overlap; the full form adds steps that are zero, shorter than a
// row or not a multiple of the sample size.
static int32_t chooseStep(Source& src, int32_t rowBytes, const Options& opt) {
  uint8_t b = src.byte();
  int32_t pad = 1 + static_cast<int32_t>(src.below(64));
  if (!opt.allowOddSteps) {
    switch (b % 4) {
      case 0: case 1: return rowBytes;
      case 2: return rowBytes + 64;
      default: return -rowBytes - 32;
    }
  }
  switch (b % 16) {
    case 0: case 1: case 2: case 3: case 4: return rowBytes;
    case 5: case 6: return rowBytes + pad;
    case 7: return rowBytes + 2 * pad - 1;  // odd
    case 8: return rowBytes + 64 * (1 + pad % 3);
    case 9: return -rowBytes;
    case 10: return -rowBytes - pad;
    case 11: return 0;
    case 12: return rowBytes > 1 ? rowBytes - 1 - static_cast<int32_t>(src.below(static_cast<uint32_t>(rowBytes - 1))) : 0;
    // Between 1 and rowBytes - 1, so that neighbouring rows overlap.
    case 13: return static_cast<int32_t>(src.below(2u * rowBytes + 129)) - rowBytes - 64;
    // Anything from -rowBytes - 64 to rowBytes + 64.
    case 14: return (rowBytes + 15) & ~15;
    default: return rowBytes | 1;
  }
}

// One draw in 16 takes a value at or beyond a limit, three in 16 a small count from 2 to 8, and
// the rest spread over 2 to top, both included.
static int levelsFor(Source& src, bool wide) {
  uint8_t b = src.byte();
  if (b < 16) {
    static const int bad[] = {-1, 0, 1, 257, 65537, 65536, 256, 2};
    return bad[b & 7];
  }
  int top = wide ? 65536 : 256;
  if (b < 64) return 2 + static_cast<int>(src.below(7));
  return 2 + static_cast<int>(src.below(static_cast<uint32_t>(top - 1)));
}

// Returns one of the bad values in one draw of 16, otherwise goodLo to goodLo + good - 1. With an
// empty bad list the result is always in the good range.
static int32_t pick(Source& src, int good, std::initializer_list<int32_t> bad, int goodLo = 0) {
  uint8_t b = src.byte();
  if (b < 16 && bad.size()) return *(bad.begin() + b % bad.size());
  return goodLo + static_cast<int32_t>(src.below(static_cast<uint32_t>(good)));
}

// With raw set, b below 24 gives any bit pattern and b from 24 to 39 a special value, at index 0
// to 15 after the modulo. Without raw the result is always finite and within the range.
static float paramFloat(Source& src, bool raw, int range) {
  uint8_t b = src.byte();
  uint64_t s = src.u32();
  if (raw && b < 24) return bitsToFloat(src.u32());
  if (raw && b < 40) return kSpecial[b % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
  return ordinary(s, range);
}

static void chooseParams(Call& c, Source& src, const Options& opt) {
  Args& a = c.a;
  const char* n = c.e->name;
  const bool floatSamples = std::strstr(n, "_32f_") || std::strstr(n, "_64f_");
  const bool bad = opt.allowBad;
  a.alphaBits = src.u32();
  // Seven of the twelve cases fall to the default 0..1. The others give shifted, reversed, empty
  // and, in case 9, non-finite ranges.
  switch (src.byte() % 12) {
    case 6: a.vMin = paramFloat(src, false, 3); a.vMax = a.vMin + paramFloat(src, false, 2); break;
    case 7: a.vMin = paramFloat(src, false, 2); a.vMax = paramFloat(src, false, 1); break;
    case 8: a.vMin = a.vMax = paramFloat(src, false, 0); break;
    case 9: a.vMin = paramFloat(src, true, 1); a.vMax = paramFloat(src, true, 2); break;
    case 10: a.vMin = -1; a.vMax = 1; break;
    default: a.vMin = 0; a.vMax = 1; break;
  }
  // Written as a negated comparison so that a NaN difference is replaced too, not just an empty or
  // reversed range.
  if (!bad && !(a.vMax - a.vMin > 0)) {
    a.vMin = 0;
    a.vMax = 1;
  }
  // Caller weights of the integer gray forms are defined from 0 to just below 2.
  for (int i = 0; i < 3; ++i) {
    float w = paramFloat(src, floatSamples, 0) * 1.9f;
    if (!floatSamples) w = std::fabs(w) < 1.99f ? std::fabs(w) : 0.5f;
    a.cf[i] = w;
    // The double weights normally repeat the float ones. Only float samples sometimes get
    // independent values, which may be NaN or infinite.
    a.cd[i] = floatSamples && (src.byte() & 1) ? static_cast<double>(paramFloat(src, true, 1)) : w;
  }
  a.nullCoeffs = (src.byte() & 7) == 0;
  for (auto& row : a.tw)
    for (int j = 0; j < 4; ++j) row[j] = j == 3 ? paramFloat(src, floatSamples, 3) : paramFloat(src, floatSamples, 1);
  if (floatSamples && src.byte() < 96) {
    // Entries of one magnitude and either sign, so that sums cancel and
    // their order shows.
    const float v = paramFloat(src, true, 3);
    for (auto& row : a.tw)
      for (float& t : row) {
        const uint8_t b = src.byte();
        // About five in eight entries become v or -v; the rest keep the values drawn above.
        if (b < 160) t = b & 1 ? -v : v;
      }
  }
  a.noise = bad ? pick(src, 101, {-1, 101, 1000, -100000}) : pick(src, 101, {});
  if (src.byte() < 128) a.noise = 0;
  a.dither = bad ? pick(src, 5, {-1, 5, 6, 0x7fffffff}) : pick(src, 5, {});
  a.levels = levelsFor(src, std::strstr(n, "8u_") == nullptr);
  // Brings the count into 2..256: 65537 becomes 2 + 137 = 139. For -1 the remainder is negative
  // and gives 1, which the next line raises to 2.
  if (!bad && (a.levels < 2 || a.levels > 256)) a.levels = 2 + a.levels % 200;
  if (!bad && a.levels < 2) a.levels = 2;
  a.slice = bad ? pick(src, 24, {0, 2, 8, 32, -1, 0x7fffffff}) : 21;
  {
    uint8_t b = src.byte();
    // 21 is 1, 4 and 16 together. prepare() takes 4 or 16 without the full set as a band that has
    // rows above it.
    if (b < 160) a.slice = (b % 4 == 0) ? 1 : (b % 4 == 1) ? 4 : (b % 4 == 2) ? 16 : 21;
  }
  a.bitOffset = bad ? pick(src, 24, {-1, -8, 0x7fffffff}) : pick(src, 8, {});
  a.reserved1 = static_cast<int32_t>(src.u32());
  a.reserved2 = static_cast<int32_t>(src.u32());
  a.threshold = src.byte();
  a.pattern = bad ? pick(src, 4, {-1, 4, 0x7fffffff}) : pick(src, 4, {});
  static const int32_t layouts[] = {1, 3, 4, 9};
  a.layout = bad && src.byte() < 16 ? static_cast<int32_t>(src.u32() % 12) : layouts[src.byte() & 3];
  a.nullScale = src.byte() < 128;
  for (float& f : a.scale) f = paramFloat(src, true, 0) * 2;
  if (bad) {
    // Each of these is set in one call of 256, independently, so a null argument mostly occurs in
    // an otherwise ordinary call.
    a.nullArrays = src.byte() == 0;
    a.nullSteps = src.byte() == 0;
    a.nullRect = src.byte() == 0;
    a.nullTwist = src.byte() == 0;
    a.nullBufferSize = src.byte() == 0;
  }
}

// Computed in 64 bits because v + d - 1 could overflow near INT_MAX. 7 over 2 gives 4, and
// negative sizes give 0.
static int32_t divUp(int32_t v, int d) { return v <= 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(v) + d - 1) / d); }

// Row length and rows of plane k for a region of w x h.
static void planeSize(const Call& c, int k, int32_t w, int32_t h, int32_t& rowBytes, int32_t& rows) {
  const PlaneGeom& g = c.e->plane[k];
  // Planes marked down drop an incomplete last group, the others keep it: a width of 5 with wdiv 2
  // gives 2 units or 3.
  if (g.down) {
    rowBytes = w > 0 ? g.unit * (w / g.wdiv) : 0;
    rows = h > 0 ? h / g.hdiv : 0;
  } else {
    rowBytes = g.unit * divUp(w, g.wdiv);
    rows = divUp(h, g.hdiv);
  }
}

static bool nameHas(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

// Builds a complete call in c from the source. Choices are read in a fixed order, so moving a draw
// changes what a stored input or seed means. A Call used before must have gone through release()
// first, because the reset below overwrites its image pointers.
void prepare(Call& c, int index, Source& src, Allocator& alloc, const Options& opt) {
  // The harness's own copies of the bytes keep their storage from call to
  // call; the images themselves are allocated afresh, at their exact sizes.
  std::vector<uint8_t> keep[2][8];
  for (int k = 0; k < 8; ++k) {
    keep[0][k] = std::move(c.buf[k].before_bytes);
    keep[1][k] = std::move(c.buf[k].allowed);
  }
  c = Call{};
  for (int k = 0; k < 8; ++k) {
    c.buf[k].before_bytes = std::move(keep[0][k]);
    c.buf[k].allowed = std::move(keep[1][k]);
    c.buf[k].before_bytes.clear();
    c.buf[k].allowed.clear();
  }
  c.index = index;
  c.e = &kEntries[index];
  const Entry& e = *c.e;
  Args& a = c.a;
  int32_t w = chooseSide(src, opt), h = chooseSide(src, opt);
  // Keep the work of one call bounded.
  if (static_cast<int64_t>(w) * h > 24000) h = 24000 / (w > 0 ? w : 1);
  a.roi = {w, h};
  chooseParams(c, src, opt);

  int32_t rowBytes[8] = {}, rows[8] = {}, before[8] = {}, after[8] = {};
  bool allowBefore[8] = {};
  switch (e.geometry) {
    case Geometry::version:
    case Geometry::bufferSize:
      break;
    case Geometry::bits:
      rowBytes[0] = w > 0 ? w : 0;
      rows[0] = rows[1] = h > 0 ? h : 0;
      // Bytes touched by w bits that start at the offset within the first byte: offset 3 and width
      // 10 need (3 + 10 + 7) / 8 = 2.
      rowBytes[1] = w > 0 && a.bitOffset >= 0 ? ((a.bitOffset & 7) + w + 7) / 8 : 0;
      break;
    case Geometry::bayer:
    case Geometry::bayerScratch:
    case Geometry::bayerL: {
      // The whole W x H Bayer image, and a rectangle in it.
      int32_t W = w, H = h;
      a.imageSize = {W, H};
      a.sizeLv = {W, H};
      // Bad draws give -4 to 3. Otherwise three in eight or more are 0, and the rest run up to
      // extent + 2, so a rectangle can also start at or past the edge.
      auto coord = [&](int32_t extent) {
        uint8_t b = src.byte();
        if (opt.allowBad && b < 16) return static_cast<int32_t>(src.below(8)) - 4;
        if (b < 96) return 0;
        return static_cast<int32_t>(src.below(static_cast<uint32_t>((extent > 0 ? extent : 0) + 3)));
      };
      a.rect.x = coord(W);
      a.rect.y = coord(H);
      // Half of the draws or nearly so take all that is left of the image, at most 400; the others
      // go from 0 to three beyond it. The subtraction is done in 64 bits because full may be close
      // to INT_MIN.
      auto extent = [&](int32_t full, int32_t at) {
        uint8_t b = src.byte();
        if (opt.allowBad && b < 12) return -static_cast<int32_t>(src.below(3));
        int64_t room64 = static_cast<int64_t>(full) - (at > 0 ? at : 0);
        int32_t room = static_cast<int32_t>(room64 < 0 ? 0 : room64 > 400 ? 400 : room64);
        if (b < 128 && room > 0) return room;
        return static_cast<int32_t>(src.below(static_cast<uint32_t>((room > 0 ? room : 0) + 4)));
      };
      a.rect.width = extent(W, a.rect.x);
      a.rect.height = extent(H, a.rect.y);
      a.rectLv = {a.rect.x, a.rect.y, a.rect.width, a.rect.height};
      rowBytes[0] = e.plane[0].unit * (W > 0 ? W : 0);
      rows[0] = H > 0 ? H : 0;
      int32_t rw = a.rect.width > 0 ? a.rect.width : 0, rh = a.rect.height > 0 ? a.rect.height : 0;
      rowBytes[1] = e.plane[1].unit * rw;
      rows[1] = rh;
      if (e.geometry == Geometry::bayerScratch) {
        rowBytes[2] = e.plane[2].unit * (rw + 6);
        rows[2] = 30;
      }
      break;
    }
    case Geometry::slice:
    case Geometry::regular:
      for (int k = 0; k < e.nplanes; ++k) planeSize(c, k, w, h, rowBytes[k], rows[k]);
      if (e.geometry == Geometry::slice) {
        // Middle and bottom bands read the rows above them and write the two
        // destination rows above; a top band of two rows reads one below.
        const bool above = (a.slice & 21) != 21 && (a.slice & 20);
        for (int k = 0; k < e.nplanes; ++k) {
          const bool chroma = e.plane[k].hdiv > 1;
          if (e.plane[k].role == Role::src) {
            before[k] = chroma ? 1 : 3;
            after[k] = 1;
          } else {
            // The rows above are allocated even when they may not be written, so a stray write
            // there stays inside the buffer and check() can report it.
            before[k] = chroma ? 1 : 2;
            allowBefore[k] = above;
          }
        }
      }
      break;
  }

  // Steps: one per group, from the longest row of the group.
  int32_t groupRow[8] = {};
  // A group is named by the index of its leading plane, and its step is drawn from the longest row
  // so that it suits all members. Planes with a negative group are packed.
  for (int k = 0; k < e.nplanes; ++k) {
    int g = e.plane[k].group;
    if (g >= 0 && rowBytes[k] > groupRow[g]) groupRow[g] = rowBytes[k];
  }
  int32_t groupStep[8] = {};
  for (int k = 0; k < e.nplanes; ++k) {
    int g = e.plane[k].group;
    if (g == k) groupStep[k] = chooseStep(src, groupRow[k], opt);
  }
  for (int k = 0; k < e.nplanes; ++k) {
    int g = e.plane[k].group;
    int32_t s = g >= 0 ? groupStep[g] : rowBytes[k];
    a.step[k] = s;
    a.step64v[k] = s;
  }

  // Allocate each plane to cover its rows at the step as given and at the
  // step rounded to whole samples (down and toward zero), as functions that
  // walk element steps read them.
  for (int k = 0; k < e.nplanes; ++k) {
    const PlaneGeom& g = e.plane[k];
    Buffer& b = c.buf[k];
    const int64_t s = a.step[k];
    const int64_t es = g.esize;
    // For step -7 and 4-byte samples these are -7, -8 (down) and -4 (toward zero); for step 10
    // they are 10, 8 and 8.
    const int64_t cand[3] = {s, (s >= 0 ? s / es : -((-s + es - 1) / es)) * es, (s / es) * es};
    const int32_t r0 = -before[k], r1 = rows[k] + after[k];  // rows [r0, r1)
    int64_t lo = 0, hi = 0;
    bool any = false;
    if (rowBytes[k] > 0) {
      // Offsets grow linearly with the row, so the first and last row give the extremes. Three
      // rows of 80 single-byte samples at step -100 span -200 to 80, which is 280 bytes with row 0
      // at byte 200.
      for (int64_t cs : cand)
        for (int64_t r : {int64_t(r0), int64_t(r1) - 1}) {
          if (r1 <= r0) continue;
          int64_t off = r * cs;
          if (!any || off < lo) lo = off;
          if (!any || off + rowBytes[k] > hi) hi = off + rowBytes[k];
          any = true;
        }
    }
    static const bool trace = std::getenv("VEK_FUZZ_TRACE") != nullptr;
    if (trace)
      std::fprintf(stderr, "%s %dx%d plane %d: %d rows of %d bytes, step %d, span %lld\n", e.name, w, h, k, rows[k],
                   rowBytes[k], a.step[k], static_cast<long long>(hi - lo));
    // Up to 4 extra bytes in front shift row 0, so that images also start at unaligned addresses.
    const int mis = opt.allowOddSteps ? static_cast<int>(src.byte() % 5) : 0;
    b.size = static_cast<size_t>(hi - lo) + mis;
    b.mem = alloc.get(b.size);
    b.origin = b.mem + mis - lo;
    b.rows = rows[k];
    b.rowBytes = rowBytes[k];
    b.before = allowBefore[k] ? before[k] : 0;
    if (b.size) src.fill(b.mem, b.size);
    a.p[k] = b.origin;
    if (g.role != Role::src) {
      // Marks the bytes a call may change: the region's rows at all three candidate steps, with
      // the rows above where those are allowed. Gaps between rows stay 0.
      b.allowed.assign(b.size, 0);
      for (int64_t cs : cand)
        for (int64_t r = -b.before; r < rows[k] && rowBytes[k] > 0; ++r) {
          int64_t off = (b.origin - b.mem) + r * cs;
          std::memset(b.allowed.data() + off, 1, static_cast<size_t>(rowBytes[k]));
        }
    }
    // Float samples: ordinary values mixed with random bit patterns.
    if (g.ftype && (g.role == Role::src || g.role == Role::inplace) && rowBytes[k] > 0) {
      FloatMix m = chooseMix(src);
      uint64_t s2 = src.u32();
      for (int64_t r = r0; r < r1; ++r) {
        uint8_t* row = b.origin + r * s;
        for (int32_t i = 0; i + g.esize <= rowBytes[k]; i += g.esize) {
          float f = drawFloat(s2, m);
          if (g.ftype == 2) {
            double d = f;
            // A widened float never uses the low mantissa bits of a double or its larger
            // exponents, so some samples are replaced by full 64-bit patterns.
            if (m.rawShare && (mix(s2) & 15) < static_cast<uint64_t>(m.rawShare)) {
              uint64_t bits = mix(s2);
              std::memcpy(&d, &bits, 8);
            }
            std::memcpy(row + i, &d, 8);
          } else {
            std::memcpy(row + i, &f, 4);
          }
        }
      }
    }
  }
  // Only the argument becomes null. The buffer keeps its pointer, so it is still checked and
  // released.
  if (opt.allowBad && src.byte() < 4 && e.nplanes) a.p[src.below(static_cast<uint32_t>(e.nplanes))] = nullptr;

  // The work buffer of the bit-depth reductions, of the size the library
  // reports (sometimes none).
  if (nameHas(e.name, "vekiReduceBits_") && e.geometry != Geometry::bufferSize) {
    int32_t size = 0;
    const bool bits = e.geometry == Geometry::bits;
    if (vekiReduceBitsGetBufferSize(1, vekiRoiSize{w, h}, bits ? 0 : a.noise, bits ? 3 : a.dither, &size) !=
        vekStatusOk)
      size = 0;
    // Both this and a failed query leave a.buffer unset: the first through -1, the second through
    // a size of 0, which still gets a one-byte block from the heap allocator.
    if (opt.allowBad && src.byte() < 8) size = -1;
    if (size >= 0) {
      c.workMem = alloc.get(static_cast<size_t>(size));
      src.fill(c.workMem, static_cast<size_t>(size));
      a.buffer = c.workMem;
    }
  }
  // The reference copy must come after the last write to the images, or check() would take the
  // harness's own fill for a change by the call.
  for (int k = 0; k < e.nplanes; ++k) c.buf[k].before_bytes.assign(c.buf[k].mem, c.buf[k].mem + c.buf[k].size);
}

static unsigned mxcsr() {
  unsigned v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}

int32_t run(Call& c) {
  // A marker that check() expects to find unchanged after a failing size query.
  c.a.bufferSizeOut = -1;
  const unsigned before = mxcsr();
  c.status = c.e->call(c.a);
  // The low six bits are the sticky exception flags, which ordinary arithmetic sets, so they are
  // masked out. A change in rounding mode, exception masks, flush-to-zero or denormals-are-zero
  // counts.
  c.mxcsrChanged = ((mxcsr() ^ before) & ~0x3fu) != 0;
  return c.status;
}

// Returns an empty string when the call kept the rules, otherwise the first breach. Needs the
// snapshot and map from prepare() and the status from run().
std::string check(const Call& c) {
  char msg[256];
  if (c.mxcsrChanged) return "the call changed the rounding control";
  if (c.e->geometry == Geometry::bufferSize && c.status < 0 && c.a.bufferSizeOut != -1)
    return "a failing size query stored a size";
  for (int k = 0; k < c.e->nplanes; ++k) {
    const Buffer& b = c.buf[k];
    const Role role = c.e->plane[k].role;
    // Where every change is a fault, a plain comparison finds whether there
    // is one; elsewhere blocks of 64 bytes are looked at byte by byte only
    // when a byte that may not change did.
    if (b.size == 0) continue;
    const bool anyChange = role == Role::src || c.status < 0;
    if (anyChange && std::memcmp(b.mem, b.before_bytes.data(), b.size) == 0) continue;
    for (size_t i = 0; i < b.size; ++i) {
      if (!anyChange && (i & 63) == 0 && i + 64 <= b.size) {
        unsigned bad = 0;
        for (size_t j = i; j < i + 64; ++j)
          bad |= static_cast<unsigned>(b.mem[j] != b.before_bytes[j]) & static_cast<unsigned>(b.allowed[j] == 0);
        if (!bad) {
          // Together with the loop's own increment this moves on by 64 bytes.
          i += 63;
          continue;
        }
      }
      if (b.mem[i] == b.before_bytes[i]) continue;
      const char* what = nullptr;
      // The tests go from strict to lenient: a source may never change, a destination not on
      // failure, and otherwise only within the allowed bytes.
      if (role == Role::src) what = "a source byte changed";
      else if (c.status < 0) what = "a failing call wrote a destination byte";
      else if (!b.allowed[i]) what = "a byte outside the region rows changed";
      if (!what) continue;
      const int64_t off = (b.mem + i) - b.origin;
      std::snprintf(msg, sizeof msg, "%s: plane %d, offset %lld from row 0 (step %d, %d rows of %d bytes), status %d",
                    what, k, static_cast<long long>(off), c.a.step[k], b.rows, b.rowBytes, c.status);
      return msg;
    }
  }
  return {};
}

// Rows overlap when there are at least two and the step's magnitude is below the row length, step
// 0 included. Rows above the region count if they may be written.
bool destinationRowsOverlap(const Call& c) {
  for (int k = 0; k < c.e->nplanes; ++k) {
    const Role role = c.e->plane[k].role;
    if (role == Role::src) continue;
    const Buffer& b = c.buf[k];
    const int64_t s = c.a.step[k];
    if (b.rows + b.before > 1 && b.rowBytes > 0 && (s < 0 ? -s : s) < b.rowBytes) return true;
  }
  return false;
}

// The step at which a call wrote plane k: the byte step as given, or that
// step rounded to whole samples (down, then toward zero) for functions that
// walk element steps; the first whose rows hold every byte that changed.
// Samples are then read where the function put them, so that a NaN is one
// value whatever its payload.
static int64_t walkedStep(const Call& c, int k) {
  const Buffer& b = c.buf[k];
  const int64_t s = c.a.step[k], es = c.e->plane[k].esize;
  const int64_t cand[3] = {s, (s >= 0 ? s / es : -((-s + es - 1) / es)) * es, (s / es) * es};
  // For whole-sample steps the three candidates are equal, so there is nothing to search.
  if (es <= 1 || s % es == 0 || b.rowBytes <= 0 || b.before_bytes.size() != b.size) return s;
  for (int64_t cs : cand) {
    bool holds = true;
    for (size_t i = 0; i < b.size && holds; ++i) {
      if (b.mem[i] == b.before_bytes[i]) continue;
      const int64_t off = static_cast<int64_t>(i) - (b.origin - b.mem);
      holds = false;
      for (int64_t r = -b.before; r < b.rows && !holds; ++r)
        holds = off >= r * cs && off < r * cs + b.rowBytes;
    }
    // A call that changed nothing ends here with the first candidate, the step as given.
    if (holds) return cs;
  }
  return s;
}

// Hashes the status, a queried size and the rows that may be written. Sources and scratch planes
// are left out because they are not results. Values are folded in order, so equal bytes in other
// places give another digest.
uint64_t digest(const Call& c) {
  uint64_t h = 1469598103934665603ull;
  auto eat = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  eat(static_cast<uint32_t>(c.status));
  if (c.e->geometry == Geometry::bufferSize) eat(static_cast<uint32_t>(c.a.bufferSizeOut));
  for (int k = 0; k < c.e->nplanes; ++k) {
    const PlaneGeom& g = c.e->plane[k];
    if (g.role == Role::src || g.role == Role::scratch) continue;
    const Buffer& b = c.buf[k];
    const int64_t step = walkedStep(c, k);
    for (int64_t r = -b.before; r < b.rows; ++r) {
      const uint8_t* row = b.origin + r * step;
      int32_t i = 0;
      if (g.ftype) {
        for (; i + g.esize <= b.rowBytes; i += g.esize) {
          bool nan;
          if (g.ftype == 2) {
            double d;
            std::memcpy(&d, row + i, 8);
            nan = std::isnan(d);
          } else {
            float f;
            std::memcpy(&f, row + i, 4);
            nan = std::isnan(f);
          }
          if (nan) {
            eat(0x7fc00000u);
          } else {
            // Numbers go in byte by byte, so 0.0 and -0.0 still differ.
            for (int j = 0; j < g.esize; ++j) eat(row[i + j]);
          }
        }
      }
      // Covers whole rows of integer planes, and for float planes any bytes after the last full
      // sample.
      for (; i < b.rowBytes; ++i) eat(row[i]);
    }
  }
  return h;
}

void release(Call& c, Allocator& alloc) {
  for (int k = 0; k < 8; ++k)
    if (c.buf[k].mem) alloc.put(c.buf[k].mem);
  if (c.workMem) alloc.put(c.workMem);
  c.workMem = nullptr;
  // Cleared pointers make a second release do nothing. The byte copies stay for the next prepare()
  // to reuse.
  for (auto& b : c.buf) b.mem = nullptr;
}

// ---- Known findings --------------------------------------------------------

static std::set<std::pair<std::string, std::string>>& knownSet() {
  // Read once, at the first query. The environment variable wins over the path built in, and
  // without a readable file the set is empty, so that no finding is excused.
  static std::set<std::pair<std::string, std::string>> set = [] {
    std::set<std::pair<std::string, std::string>> s;
    const char* path = std::getenv("VEK_KNOWN_FINDINGS");
#ifdef VEK_KNOWN_FINDINGS_FILE
    if (!path) path = VEK_KNOWN_FINDINGS_FILE;
#endif
    if (!path) return s;
    FILE* f = std::fopen(path, "r");
    if (!f) return s;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      char kind[64], name[256];
      // The widths leave room for the terminator in both arrays. Text after the second word is
      // ignored, and lines with fewer than two words are skipped.
      if (line[0] == '#' || std::sscanf(line, "%63s %255s", kind, name) != 2) continue;
      s.emplace(kind, name);
    }
    std::fclose(f);
    return s;
  }();
  return set;
}

// Both words must match exactly; there are no patterns or prefixes.
bool known(const char* kind, const char* name) { return knownSet().count({kind, name}) != 0; }

}  // namespace fuzz
