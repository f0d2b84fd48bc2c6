#!/usr/bin/env bash
# A long fuzz run outside CI that gives every family the same number of
# executions: rounds in which each family in turn runs a fixed number of
# inputs (VEK_FUZZ_FAMILY), from a corpus of its own that is kept from round
# to round (seeded from fuzz/corpus), until the end time.  Each round of a
# family appends "<round> <family> <executions>" to <out>/counts (the
# executions include the replay of the family's corpus at its start) and
# leaves its log in <out>/log/; the first finding stops the run, its input
# in <out>/artifacts/.  The binary is copied to <out> first, so that the run
# goes on with it whatever happens to the build.
# Usage: scripts/fuzz-long.sh <build dir> <out dir> <end, as date -d takes it>
#          [inputs per family and round, 50000] [family to start with, 0]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
out=$2
end=$(date -d "$3" +%s)
runs=${4:-50000}
first=${5:-0}
mkdir -p "$out/artifacts" "$out/log" "$out/corpus"
bin=$out/vek_fuzz
cp "$dir/fuzz/vek_fuzz" "$bin"
symbolizer=$(command -v llvm-symbolizer-19 || command -v llvm-symbolizer || true)
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:external_symbolizer_path=$symbolizer"
export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:allocator_may_return_null=1"
# The families, as the target names them.
empty=$(mktemp -d)
mapfile -t families < <("$bin" -runs=0 "$empty" 2>&1 |
  sed -n '/^executions per family/,$p' | awk 'NF == 2 && $1 != "total" {print $1}')
rm -rf "$empty"
[ ${#families[@]} -gt 0 ] || { echo "no families" >&2; exit 1; }
n=${#families[@]}
round=0
while :; do
  round=$((round + 1))
  for ((i = 0; i < n; ++i)); do
    f=${families[$(((first + i) % n))]}
    left=$((end - $(date +%s)))
    [ $left -gt 0 ] || exit 0
    corpus=$out/corpus/$f
    if [ ! -d "$corpus" ]; then
      mkdir -p "$corpus"
      cp fuzz/corpus/"$f"-* "$corpus/" 2>/dev/null || true
    fi
    log=$out/log/$f.$round.log
    status=0
    VEK_FUZZ_FAMILY=$f "$bin" -runs="$runs" -max_total_time="$left" -max_len=256 -timeout=60 \
      -rss_limit_mb=4096 -entropic=0 -reload=0 -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
      "$corpus" > "$log" 2>&1 || status=$?
    echo "$round $f $(awk -v f="$f" '$1 == f && NF == 2 {print $2}' "$log")" >> "$out/counts"
    if [ $status -ne 0 ]; then
      echo "finding in $f, round $round: $log" | tee -a "$out/counts" >&2
      exit 1
    fi
  done
done
