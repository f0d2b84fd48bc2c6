// The call table covers every export of the list, in its order, and each
// entry calls the export of its name (a region of 8 x 8 at tight steps runs
// cleanly through the byte checks).
#include <cstdio>
#include <cstring>

#include "harness.h"

static const char* const kNames[] = {
#define VEK_EXPORT(name, built) #name,
#include "exports.inc"
#undef VEK_EXPORT
};

int main() {
  const int n = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  int failures = 0;
  if (n != fuzz::kEntryCount) {
    std::printf("the table has %d entries for %d exports\n", fuzz::kEntryCount, n);
    return 1;
  }
  fuzz::HeapAllocator heap;
  const fuzz::Options opt = fuzz::Options::clean(8, 8);
  for (int i = 0; i < n; ++i) {
    if (std::strcmp(kNames[i], fuzz::kEntries[i].name) != 0) {
      std::printf("entry %d is %s, the export %s\n", i, fuzz::kEntries[i].name, kNames[i]);
      ++failures;
      continue;
    }
    fuzz::Source src(static_cast<uint64_t>(i));
    fuzz::Call c;
    fuzz::prepare(c, i, src, heap, opt);
    fuzz::run(c);
    const std::string err = fuzz::check(c);
    if (!err.empty() && !fuzz::known("untouched", c.e->name)) {
      std::printf("%s: %s\n", c.e->name, err.c_str());
      ++failures;
    }
    fuzz::release(c, heap);
  }
  std::printf("%d exports in the call table, %d failures\n", n, failures);
  return failures != 0;
}
