// The cross-build comparison: a fixed list of seeded random calls over every
// export, with images at the same addresses in every build.  Prints per call
// the export, the status and a digest of every destination byte (every NaN
// one value); calls whose destination rows overlap one another are left out,
// since which row's values they end with is not defined.
// Usage: vek_compare [calls] [seed]; VEK_COMPARE_ONLY=<export> calls only
// that export, VEK_COMPARE_MAXSIDE=<n> draws sides up to n, VEK_COMPARE_DUMP=<call>
// prints the bytes that call may write  (scripts/cross_build_compare.sh compares
// the output of the builds).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness.h"

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 50000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  fuzz::ArenaAllocator arena;
  fuzz::Options opt;
  opt.allowLarge = false;
  // VEK_COMPARE_MAXSIDE=<n> draws sides up to n instead of 70.
  if (const char* m = std::getenv("VEK_COMPARE_MAXSIDE")) opt.maxSide = std::atoi(m);
  // VEK_COMPARE_ONLY=<export> makes every call one of that export.
  const long dump = std::getenv("VEK_COMPARE_DUMP") ? std::atol(std::getenv("VEK_COMPARE_DUMP")) : -1;
  int only = -1;
  if (const char* name = std::getenv("VEK_COMPARE_ONLY"))
    for (int k = 0; k < fuzz::kEntryCount; ++k)
      if (!std::strcmp(fuzz::kEntries[k].name, name)) only = k;
  for (long i = 0; i < calls; ++i) {
    const int index = only >= 0 ? only : static_cast<int>(i % fuzz::kEntryCount);
    fuzz::Source src(seed * 1000003u + static_cast<uint64_t>(i));
    fuzz::Call c;
    arena.reset();
    fuzz::prepare(c, index, src, arena, opt);
    fuzz::run(c);
    if (fuzz::destinationRowsOverlap(c)) continue;
    // A call that wrote outside its rows is marked, so that builds that do
    // so differently differ here too.
    std::printf("%ld %s %d %016" PRIx64 "%s\n", i, c.e->name, c.status, fuzz::digest(c),
                fuzz::check(c).empty() ? "" : "-outside");
    // VEK_COMPARE_DUMP=<call> prints the bytes that call may write, in hex.
    if (dump == i)
      for (int p = 0; p < 8; ++p)
        for (size_t b = 0; b < c.buf[p].allowed.size(); ++b)
          if (c.buf[p].allowed[b]) std::printf("  plane %d byte %zu: %02x\n", p, b, c.buf[p].mem[b]);
  }
  return 0;
}
