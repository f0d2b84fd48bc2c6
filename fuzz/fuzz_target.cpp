// The fuzz target: every input picks one export, a region, steps and
// parameters, fills exact-size heap images and checks the bytes after the
// call (see harness.h).  The first byte picks a family and the second an
// export of it, so that every family has the same share of the inputs,
// however many exports it has.  VEK_FUZZ_FAMILY=<family> confines a run to
// one family: inputs of the others are rejected (not run, not kept), so that
// an input makes the same call in every run.  Built as a libFuzzer target
// with clang, or with standalone_main.cpp as a time-bounded random driver
// with any compiler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// The exports of each family (families in name order, exports in table order).
const std::vector<std::vector<int>>& families() {
  static const std::vector<std::vector<int>> list = [] {
    std::map<std::string, std::vector<int>> byName;
    for (int i = 0; i < fuzz::kEntryCount; ++i) byName[fuzz::kEntries[i].family].push_back(i);
    std::vector<std::vector<int>> v;
    for (auto& [name, entries] : byName) v.push_back(entries);
    return v;
  }();
  return list;
}

// The family a run is confined to, or -1.
int onlyFamily = -1;

// Per export; plain data, so that it outlives every destructor run at exit.
unsigned long long perExport[1024];

void report() {
  std::map<std::string, unsigned long long> perFamily;
  for (int i = 0; i < fuzz::kEntryCount; ++i) perFamily[fuzz::kEntries[i].family] += perExport[i];
  std::fprintf(stderr, "executions per family:\n");
  unsigned long long total = 0;
  for (auto& [family, n] : perFamily) {
    std::fprintf(stderr, "  %-16s %llu\n", family.c_str(), n);
    total += n;
  }
  std::fprintf(stderr, "  %-16s %llu\n", "total", total);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* name = std::getenv("VEK_FUZZ_FAMILY")) {
    for (size_t f = 0; f < families().size(); ++f)
      if (!std::strcmp(fuzz::kEntries[families()[f][0]].family, name)) onlyFamily = static_cast<int>(f);
    if (onlyFamily < 0) {
      std::fprintf(stderr, "VEK_FUZZ_FAMILY: no family %s\n", name);
      std::exit(2);
    }
  }
  std::atexit(report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static fuzz::HeapAllocator heap;
  fuzz::Source src(data, size);
  const size_t f = src.byte() % families().size();
  if (onlyFamily >= 0 && f != static_cast<size_t>(onlyFamily)) return -1;
  const std::vector<int>& family = families()[f];
  const int index = family[src.byte() % family.size()];
  static fuzz::Call c;
  fuzz::prepare(c, index, src, heap, fuzz::Options{});
  // A quarter of the calls run in another rounding mode, some with
  // flush-to-zero and denormals-are-zero.
  unsigned entry;
  __asm__ volatile("stmxcsr %0" : "=m"(entry));
  const uint8_t mode = src.byte();
  if (mode < 64) {
    const unsigned csr = 0x1f80u | (mode & 3u) << 13 | (mode & 4 ? 0x8040u : 0u);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
  }
  fuzz::run(c);
  __asm__ volatile("ldmxcsr %0" : : "m"(entry));
  ++perExport[index];
  const std::string err = fuzz::check(c);
  if (!err.empty() && !fuzz::known("untouched", c.e->name)) {
    std::fprintf(stderr, "FINDING %s: %s\n", c.e->name, err.c_str());
    std::fflush(stderr);
    std::abort();
  }
  fuzz::release(c, heap);
  return 0;
}
