#!/usr/bin/env bash
# Builds and tests every variant: the host build, the AVX2 build (when the
# host build is another target), the scalar build, the emulated AVX-512 build,
# the sanitizer builds (clang 19, ASan and UBSan with the alignment check, on
# the host's forms and on the emulated AVX-512 forms; they also build the fuzz
# target; GCC's `asan` and `asan-emulate` presets are left to VEK_PRESETS), the
# fixed AVX-512 target (on a host with AVX-512), and the Windows x64 DLL
# cross-built with mingw-w64, whose tests run under Wine (skipped when the
# cross compiler or Wine is missing).
#
# A build's tests run while the next variant builds; their output is printed
# when they end, and the script fails at the end if any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# The Windows packages are installed when the mingw preset is asked for,
# clang 19 when the clang preset is.
extras=()
case " ${VEK_PRESETS:-mingw clang} " in *" mingw "*) extras+=(windows) ;; esac
case " ${VEK_PRESETS:-mingw clang} " in *" clang "* | *" clang-emulate "*) extras+=(clang) ;; esac
# The fuzz runs build with clang 19 too.
case " ${VEK_CHECKS:-fuzz} " in *" fuzz "*) extras+=(clang) ;; esac
vek_install_deps "${extras[@]}"
jobs=${VEK_JOBS:-$(nproc 2>/dev/null || echo 4)}

has_avx512() {
  grep -q avx512f /proc/cpuinfo && grep -q avx512bw /proc/cpuinfo &&
    grep -q avx512dq /proc/cpuinfo && grep -q avx512vl /proc/cpuinfo
}

has_avx2() {
  grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo && grep -qw bmi2 /proc/cpuinfo
}

has_mingw() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
    { [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || command -v wine >/dev/null; }
}

# The long exhaustive sweeps run in the scalar build and one vector build;
# the other builds run their short form.
full_sweeps() {
  case $1 in scalar | default) echo 1 ;; *) echo 0 ;; esac
}

# Tests that run in the background: "<pid> <preset> <log>" per line.
pending=()
failed=()

finish_tests() {
  local entry pid name log rc
  for entry in "${pending[@]}"; do
    read -r pid name log <<< "$entry"
    rc=0
    wait "$pid" || rc=$?
    echo "=== $name: tests ==="
    cat "$log"
    [ $rc -eq 0 ] || failed+=("$name")
  done
  pending=()
}

run_preset() {
  local preset=$1 test=${2:-yes} start=$SECONDS
  echo "=== $preset ==="
  # The benchmarks are built once, in the default build.
  local bench=OFF
  [ "$preset" = default ] && bench=ON
  cmake --preset "$preset" -DVEK_BUILD_BENCH=$bench >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: built in $((SECONDS - start)) s ==="
  if [ "$test" = yes ]; then
    local log="build/$preset.ctest.log"
    (
      t=$SECONDS
      VEK_FULL_SWEEPS=$(full_sweeps "$preset") ctest --preset "$preset" -j "$jobs" > "$log" 2>&1 || rc=$?
      echo "=== $preset: tests ran in $((SECONDS - t)) s ===" >> "$log"
      exit ${rc:-0}
    ) &
    pending+=("$! $preset $log")
  fi
}

# The DLL for x86-64-v4 with the native AVX-512 forms.  Wine cannot run it on
# a host without AVX-512, so it is only built and its file checked: exports,
# ordinals, imports, version resource, no aligned vector move.
check_dll_v4() {
  local dir=build/mingw-v4 start=$SECONDS
  echo "=== mingw-v4 (build and file checks) ==="
  cmake -S . -B "$dir" --toolchain cmake/toolchain-mingw64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVEK_SIMD=ON -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target vekdx
  cmake -DDLL="$dir/vekdx.dll" -DOBJDUMP=x86_64-w64-mingw32-objdump -DLIST=src/frame/exports.inc \
    -P tests/windows/check_dll.cmake
  x86_64-w64-mingw32-objdump -d "$dir/vekdx.dll" | grep -c '%zmm' >/dev/null ||
    { echo "mingw-v4: the DLL has no 512-bit instruction" >&2; exit 1; }
  echo "=== mingw-v4: $((SECONDS - start)) s ==="
}

presets=${VEK_PRESETS:-"default avx2 scalar emulate clang clang-emulate avx512 mingw"}
checks=${VEK_CHECKS:-"compare tsan fuzz"}
fuzz_seconds=${VEK_FUZZ_SECONDS:-120}
fuzz_pids=()

# The fuzz runs (two minutes each, side by side) start as soon as both clang
# builds are there, and run while the other variants build.
start_fuzz() {
  [[ " $checks " == *" fuzz "* ]] || return 0
  [ ${#fuzz_pids[@]} -eq 0 ] || return 0
  local p
  for p in clang clang-emulate; do
    [ -x "build/$p/fuzz/vek_fuzz" ] || return 0
  done
  for p in clang clang-emulate; do
    scripts/fuzz.sh "build/$p" "$fuzz_seconds" > "build/$p.fuzz.log" 2>&1 &
    fuzz_pids+=($!)
  done
}
for p in $presets; do
  if [ "$p" = mingw ] && ! has_mingw; then
    if [ "${VEK_REQUIRE_MINGW:-0}" = 1 ]; then
      echo "mingw: g++-mingw-w64-x86-64-posix or wine64 missing" >&2
      exit 1
    fi
    echo "=== mingw: skipped (needs g++-mingw-w64-x86-64-posix and wine64) ==="
  elif [ "$p" = avx512 ] && ! has_avx512; then
    # The x86-64-v4 forms are compiled here by the mingw-v4 step and run by
    # the emulated builds.
    echo "=== avx512: skipped (the host has no AVX-512) ==="
  elif [ "$p" = avx2 ] && ! has_avx512 && has_avx2 && [[ " $presets " == *" default "* ]]; then
    # Here the default build is the x86-64-v3 build: it is not built twice.
    echo "=== avx2: the default build of this host (x86-64-v3), tested there ==="
  elif [ "$p" = avx2 ] && ! has_avx2; then
    run_preset avx2 no
  else
    run_preset "$p"
    if [ "$p" = mingw ]; then
      check_dll_v4
    fi
    start_fuzz
  fi
done

# Checks of another kind (VEK_CHECKS, default all three):
# - compare: the scalar, default and emulated builds give the same status and
#   destination bytes on seeded random calls of every export;
# - tsan: every export from 8 threads at once under ThreadSanitizer;
# - fuzz: the fuzz target on the host's and on the emulated forms (the clang
#   and clang-emulate builds), about two minutes each, side by side.
for c in $checks; do
  start=$SECONDS
  case $c in
    compare)
      if [[ " $presets " == *" scalar "* && " $presets " == *" default "* && " $presets " == *" emulate "* ]]; then
        echo "=== cross-build comparison ==="
        scripts/cross_build_compare.sh build/scalar build/default build/emulate
      else
        echo "=== cross-build comparison: skipped (needs the scalar, default and emulate presets) ==="
      fi
      ;;
    tsan)
      echo "=== tsan ==="
      cmake --preset tsan >/dev/null
      cmake --build --preset tsan -j "$jobs" --target vek_threads
      ctest --preset tsan
      ;;
    fuzz)
      if [ ${#fuzz_pids[@]} -eq 0 ]; then
        # The clang builds were not among the presets: build the target only.
        for p in clang clang-emulate; do
          cmake --preset "$p" >/dev/null
          cmake --build --preset "$p" -j "$jobs" --target vek_fuzz
        done
        start_fuzz
      fi
      rc=0
      for pid in "${fuzz_pids[@]}"; do wait "$pid" || rc=1; done
      cat build/clang.fuzz.log build/clang-emulate.fuzz.log
      [ $rc -eq 0 ] || { finish_tests; echo "fuzz: a finding" >&2; exit 1; }
      ;;
    *) echo "unknown check $c" >&2; exit 1 ;;
  esac
  echo "=== $c: $((SECONDS - start)) s ==="
done

finish_tests
if [ ${#failed[@]} -gt 0 ]; then
  echo "tests failed in: ${failed[*]}" >&2
  exit 1
fi
