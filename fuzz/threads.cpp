// Every export from 8 threads at once, each on images of its own and each in
// a different SSE control setting (the four rounding modes, with and without
// flush-to-zero and denormals-are-zero): every result must equal the one a
// single thread gets in the same setting, and every call must leave the
// control register as it found it.  Run under ThreadSanitizer by the tsan
// preset.
#include <barrier>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

constexpr int kThreads = 8;

unsigned getCsr() {
  unsigned v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}
void setCsr(unsigned v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }

// Rounding mode t % 4, flush-to-zero and denormals-are-zero for t >= 4; all
// exceptions masked.
unsigned csrOf(int t) { return 0x1f80u | static_cast<unsigned>(t & 3) << 13 | (t >= 4 ? 0x8040u : 0u); }

void restore(fuzz::Call& c) {
  for (int k = 0; k < c.e->nplanes; ++k)
    if (c.buf[k].size) std::memcpy(c.buf[k].mem, c.buf[k].before_bytes.data(), c.buf[k].size);
}

}  // namespace

int main() {
  fuzz::HeapAllocator heap;
  fuzz::Options opt;
  opt.allowLarge = false;
  opt.maxSide = 40;
  opt.allowOddSteps = false;  // misaligned samples are the fuzz target's concern
  const int n = fuzz::kEntryCount;
  std::vector<fuzz::Call> calls(static_cast<size_t>(n) * kThreads);
  std::vector<uint64_t> want(calls.size());
  std::vector<std::string> failures(kThreads);
  const unsigned entry = getCsr();
  // The reference: one thread, each call in its thread's setting.
  for (int i = 0; i < n; ++i)
    for (int t = 0; t < kThreads; ++t) {
      fuzz::Call& c = calls[static_cast<size_t>(i) * kThreads + t];
      fuzz::Source src(static_cast<uint64_t>(i) * 64 + t);
      fuzz::prepare(c, i, src, heap, opt);
      setCsr(csrOf(t));
      fuzz::run(c);
      setCsr(entry);
      want[static_cast<size_t>(i) * kThreads + t] = fuzz::digest(c);
      restore(c);
    }
  std::barrier sync(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const unsigned csr = csrOf(t);
      setCsr(csr);
      for (int i = 0; i < n; ++i) {
        fuzz::Call& c = calls[static_cast<size_t>(i) * kThreads + t];
        sync.arrive_and_wait();  // every thread calls the same export at once
        fuzz::run(c);
        const unsigned after = getCsr();
        if ((after & ~0x3fu) != csr) {
          failures[t] += std::string(c.e->name) + ": the control register changed\n";
          setCsr(csr);
        }
        if (fuzz::digest(c) != want[static_cast<size_t>(i) * kThreads + t])
          failures[t] += std::string(c.e->name) + ": differs from the single-thread result (setting " +
                         std::to_string(t) + ")\n";
      }
    });
  for (auto& th : threads) th.join();
  int bad = 0;
  for (auto& f : failures)
    if (!f.empty()) {
      std::fputs(f.c_str(), stdout);
      ++bad;
    }
  for (auto& c : calls) fuzz::release(c, heap);
  std::printf("%d exports from %d threads: %s\n", n, kThreads, bad ? "FAILED" : "all results equal");
  return bad != 0;
}
