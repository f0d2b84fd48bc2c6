// Cost of a call through the entry table.
#include "bench_common.h"
#include "vekdx.h"

static void BM_VersionQuery(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vekdxGetLibVersion());
}
BENCHMARK(BM_VersionQuery);
