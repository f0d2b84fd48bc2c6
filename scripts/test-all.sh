#!/usr/bin/env bash
# Builds and tests every variant: the host build, the scalar build, the
# emulated AVX-512 build, the sanitizer build, and the fixed AVX-512 target
# (its tests run only on a host with AVX-512).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)

has_avx512() {
  grep -q avx512f /proc/cpuinfo && grep -q avx512bw /proc/cpuinfo &&
    grep -q avx512dq /proc/cpuinfo && grep -q avx512vl /proc/cpuinfo
}

run_preset() {
  local preset=$1 test=${2:-yes}
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$test" = yes ]; then
    ctest --preset "$preset" -j "$jobs"
  fi
}

presets=${VEK_PRESETS:-"default scalar emulate asan avx512"}
for p in $presets; do
  if [ "$p" = avx512 ] && ! has_avx512; then
    run_preset avx512 no
  else
    run_preset "$p"
  fi
done
