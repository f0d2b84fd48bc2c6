#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build for a bounded time from the committed
# seed corpus (copied, so that the run adds nothing to it) and fails on any
# finding; prints the executions per family.
# Usage: scripts/fuzz.sh <build dir> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
seconds=${2:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/" 2>/dev/null || true
mkdir -p "$dir/fuzz-artifacts"
symbolizer=$(command -v llvm-symbolizer-19 || command -v llvm-symbolizer || true)
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:external_symbolizer_path=$symbolizer"
export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:allocator_may_return_null=1"
echo "=== fuzz $(basename "$dir"): ${seconds} s ==="
status=0
# libFuzzer's entropic schedule updates every input of the corpus on each new
# feature, which here is most of a run's time (the corpus grows by thousands
# of inputs a minute over a library this size): the plain schedule, still
# guided by coverage, runs about 1.7 times as many inputs.  One process per
# corpus: no reloading.
"$dir/fuzz/vek_fuzz" -max_total_time="$seconds" -max_len=256 -timeout=60 -rss_limit_mb=4096 \
  -entropic=0 -reload=0 -artifact_prefix="$dir/fuzz-artifacts/" -print_final_stats=1 "$work" > "$work.log" 2>&1 || status=$?
grep -E '^FINDING|ERROR: AddressSanitizer|runtime error|executions per family|^  [a-z_]+ +[0-9]+$|Done [0-9]+ runs|stat::number_of_executed_units' \
  "$work.log" || true
if [ $status -ne 0 ]; then
  echo "fuzz $(basename "$dir"): a finding (log below; the input is in $dir/fuzz-artifacts/)" >&2
  tail -60 "$work.log" >&2
  rm -f "$work.log"
  exit 1
fi
rm -f "$work.log"
