// No export allocates heap memory: this program replaces malloc and its
// relatives and the global operator new, and counts the allocations made
// during one call of each export, for a few small calls per export drawn
// from the call table (valid sizes and parameters, so that every family's
// row loops run).  Exports in fuzz/known_findings.txt under "alloc" are
// reported but do not fail.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "harness.h"

extern "C" {
// The C library's own entry points. The replacements below must use these, since a call to malloc
// from inside them would come back to themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

// Open only around the measured call. Allocations by any thread count while it is set.
static std::atomic<bool> counting{false};
static std::atomic<long> allocations{0};

// Runs inside each allocation, so it must not allocate or print.
static void note() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

extern "C" {
void* malloc(size_t n) {
  note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
  note();
  return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
  note();
  return __libc_realloc(p, n);
}
// Frees are not counted; memory from plain and aligned requests goes back the same way.
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) {
  note();
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  note();
  return __libc_memalign(a, n);
}
int posix_memalign(void** p, size_t a, size_t n) {
  note();
  *p = __libc_memalign(a, n);
  // The error is the return value here, not a null result as with malloc.
  return *p ? 0 : 12;
}
}

// Goes straight to the C library, so one operator new counts once and not again through malloc. A
// size of 0 becomes 1 to get a distinct pointer. On failure it aborts, in the nothrow forms too.
static void* allocate(size_t n, size_t align) {
  note();
  void* p = align > 16 ? __libc_memalign(align, n ? n : 1) : __libc_malloc(n ? n : 1);
  if (!p) std::abort();
  return p;
}
// Alignment 0 selects the plain path in allocate().
void* operator new(size_t n) { return allocate(n, 0); }
void* operator new[](size_t n) { return allocate(n, 0); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return allocate(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, std::align_val_t a) { return allocate(n, static_cast<size_t>(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<size_t>(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<size_t>(a));
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }

int main() {
  fuzz::HeapAllocator heap;
  const fuzz::Options opt = fuzz::Options::clean(8, 24);
  int failures = 0, knownFailures = 0;
  // The counter itself must see an allocation.
  counting = true;
  // volatile keeps the compiler from removing the unused malloc and free pair, which would make
  // the probe count 0.
  void* volatile probe = std::malloc(16);
  counting = false;
  std::free(probe);
  // Reads the count and resets it in one step.
  if (allocations.exchange(0) != 1) {
    std::printf("malloc is not replaced\n");
    return 1;
  }
  for (int i = 0; i < fuzz::kEntryCount; ++i) {
    long most = 0;
    for (int k = 0; k < 6; ++k) {
      // Seeds are fixed and distinct, since k stays below 16: export 2 uses 32 to 37. A reported
      // count can thus be reproduced.
      fuzz::Source src(static_cast<uint64_t>(i) * 16 + k);
      fuzz::Call c;
      // Preparing allocates the images, so it has to finish before counting starts; release
      // likewise comes after counting stops.
      fuzz::prepare(c, i, src, heap, opt);
      allocations = 0;
      counting = true;
      fuzz::run(c);
      counting = false;
      // The worst of the six calls is reported, not their sum.
      if (allocations > most) most = allocations;
      fuzz::release(c, heap);
    }
    if (most == 0) continue;
    const bool isKnown = fuzz::known("alloc", fuzz::kEntries[i].name);
    std::printf("%s: %ld heap allocations in one call%s\n", fuzz::kEntries[i].name, most,
                isKnown ? " (known)" : "");
    ++(isKnown ? knownFailures : failures);
  }
  std::printf("%d exports allocate (%d known)\n", failures + knownFailures, knownFailures);
  // Known exports are printed but leave the exit status at 0.
  return failures != 0;
}
