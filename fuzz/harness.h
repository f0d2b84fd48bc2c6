// The call table shared by the fuzz target, the cross-build comparison, the
// allocation count and the thread run: for every export, how to size its
// images for a region and steps, how to fill its other parameters from a
// stream of bytes, and which bytes it may write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vekdx.h"

namespace fuzz {

enum class Role : uint8_t { src, dst, inplace, scratch };

// How an export's images are sized: from the name and parameters (regular),
// or by a rule of its own.
enum class Geometry : uint8_t { regular, slice, bits, bayer, bayerScratch, bayerL, bufferSize, version };

struct PlaneGeom {
  Role role;
  uint8_t esize;  // bytes per sample
  uint8_t ftype;  // 0 integer samples, 1 float, 2 double
  uint8_t unit;   // bytes per unit of (subsampled) width
  uint8_t wdiv;   // width subsampling, rounded up
  uint8_t hdiv;   // height subsampling, rounded up
  int8_t group;   // plane whose step this plane reads; -1: tight rows of a whole image
  uint8_t down;   // subsampled sizes rounded down (else up)
};

struct Args;
using CallFn = int32_t (*)(Args&);

struct Entry {
  const char* name;
  const char* family;
  CallFn call;
  Geometry geometry;
  int nplanes;
  PlaneGeom plane[8];
};

extern const Entry kEntries[];
extern const int kEntryCount;

// The arguments of one call.
struct Args {
  void* p[8] = {};
  int32_t step[8] = {};
  int64_t step64v[8] = {};
  vekiRoiSize roi{};
  vekiRoiSize imageSize{};
  vekiRoiRect rect{};
  vekiRoiRectL rectLv{};
  vekiImageSizeL sizeLv{};
  bool nullArrays = false, nullSteps = false, nullRect = false, nullScale = true, nullCoeffs = false,
       nullTwist = false, nullBufferSize = false;
  uint32_t alphaBits = 0;
  float vMin = 0, vMax = 1;
  float cf[3] = {};
  double cd[3] = {};
  float tw[4][4] = {};
  float scale[3] = {};
  int32_t noise = 0, dither = 0, levels = 2, slice = 21, bitOffset = 0, reserved1 = 0, reserved2 = 0;
  int32_t layout = 1, pattern = 0, bufferSizeOut = -1;
  uint8_t threshold = 0;
  uint8_t* buffer = nullptr;

  template <class T> T* plane(int i) { return static_cast<T*>(p[i]); }
  template <class T> T* const* planes(int i) {
    return nullArrays ? nullptr : reinterpret_cast<T* const*>(&p[i]);
  }
  const int32_t* steps(int i) const { return nullSteps ? nullptr : &step[i]; }
  int64_t step64(int i) const { return step64v[i]; }
  template <class T> T alphaAs() const {
    if constexpr (sizeof(T) == 4) {
      float f;
      __builtin_memcpy(&f, &alphaBits, 4);
      return f;
    } else {
      return static_cast<T>(alphaBits);
    }
  }
  const float* coeffsF() const { return nullCoeffs ? nullptr : cf; }
  const double* coeffsD() const { return nullCoeffs ? nullptr : cd; }
  const float (*twistMatrix() const)[4] { return nullTwist ? nullptr : tw; }
  const vekiRoiRect* rectP() const { return nullRect ? nullptr : &rect; }
  const vekiRoiRectL* rectL() const { return nullRect ? nullptr : &rectLv; }
  const vekiImageSizeL* imageSizeL() const { return nullRect ? nullptr : &sizeLv; }
  const float* scaleP() const { return nullScale ? nullptr : scale; }
  int32_t* bufferSize() { return nullBufferSize ? nullptr : &bufferSizeOut; }
};

// Bytes a call draws its choices from: the fuzz input, or a seeded generator.
class Source {
 public:
  Source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Source(uint64_t seed) : seed_(seed * 0x9e3779b97f4a7c15ull + 1) {}
  uint8_t byte();
  uint32_t u32() { return byte() | byte() << 8 | byte() << 16 | static_cast<uint32_t>(byte()) << 24; }
  uint32_t below(uint32_t n) { return n ? u32() % n : 0; }
  // Bulk sample bytes: taken from the rest of the input, repeated, or from
  // the generator.
  void fill(uint8_t* d, size_t n);
  bool exhausted() const { return data_ && pos_ >= size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0, pos_ = 0;
  uint64_t seed_ = 0;
};

// Where image buffers come from.
struct Allocator {
  virtual uint8_t* get(size_t n) = 0;
  virtual void put(uint8_t* p) = 0;
  virtual ~Allocator() = default;
};
struct HeapAllocator : Allocator {  // exact sizes, for the sanitizers' redzones
  uint8_t* get(size_t n) override;
  void put(uint8_t* p) override;
};
// A fixed-address arena, so that every build sees the same addresses.
struct ArenaAllocator : Allocator {
  ArenaAllocator();
  uint8_t* get(size_t n) override;
  void put(uint8_t*) override {}
  void reset() { used_ = 0; }
  uint8_t* base_;
  size_t used_ = 0;
};

struct Buffer {
  uint8_t* mem = nullptr;  // allocation
  size_t size = 0;
  uint8_t* origin = nullptr;  // row 0
  int32_t rows = 0, rowBytes = 0, before = 0;
  std::vector<uint8_t> before_bytes;  // the bytes before the call
  std::vector<uint8_t> allowed;       // 1 where the call may write
};

struct Call {
  const Entry* e = nullptr;
  int index = 0;
  Args a;
  Buffer buf[8];
  std::vector<uint8_t> work;  // the work buffer of the bit-depth reductions (copied into heap)
  uint8_t* workMem = nullptr;
  int32_t status = 0;
  bool mxcsrChanged = false;
};

struct Options {
  int maxSide = 70;        // most sizes 0..maxSide
  bool allowLarge = true;  // sometimes a few hundred
  bool allowBad = true;    // null pointers, bad sizes and parameters
  int minSide = 0;
  bool allowOddSteps = true;  // odd, negative, zero and short steps

  // Valid calls only: sizes from minSide to maxSide, tight or padded steps.
  static Options clean(int minSide, int maxSide) {
    Options o;
    o.allowBad = false;
    o.allowLarge = false;
    o.allowOddSteps = false;
    o.minSide = minSide;
    o.maxSide = maxSide;
    return o;
  }
};

// Chooses everything of a call of entry `index` from `src`, allocates and
// fills its images.
void prepare(Call& c, int index, Source& src, Allocator& alloc, const Options& opt);
// Runs the call and returns its status.
int32_t run(Call& c);
// Checks the bytes after the call; returns an empty string or what failed.
std::string check(const Call& c);
// True when a destination's rows overlap one another.
bool destinationRowsOverlap(const Call& c);
// Digest of every destination byte (every NaN one value).
uint64_t digest(const Call& c);
void release(Call& c, Allocator& alloc);

// The temporary list of known findings (fuzz/known_findings.txt).
bool known(const char* kind, const char* name);

}  // namespace fuzz
