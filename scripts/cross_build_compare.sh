#!/usr/bin/env bash
# Runs the cross-build comparison (fuzz/compare.cpp) in the given build
# directories and fails, naming each export whose status or destination bytes
# differ between any two of them.  Exports listed under "differs" in
# fuzz/known_findings.txt are reported but do not fail.
# Usage: scripts/cross_build_compare.sh build/scalar build/default build/emulate
set -euo pipefail
cd "$(dirname "$0")/.."
calls=${VEK_COMPARE_CALLS:-50000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ref=
for dir in "$@"; do
  name=$(basename "$dir")
  start=$SECONDS
  "$dir/fuzz/vek_compare" "$calls" > "$out/$name.txt"
  echo "cross-build comparison: $name, $(wc -l < "$out/$name.txt") calls compared, $((SECONDS - start)) s"
  [ -z "$ref" ] && ref=$name
done
known=$(awk '$1 == "differs" { print $2 }' fuzz/known_findings.txt)
fail=0
for dir in "$@"; do
  name=$(basename "$dir")
  [ "$name" = "$ref" ] && continue
  if ! cmp -s "$out/$ref.txt" "$out/$name.txt"; then
    # Lines are "<call> <export> <status> <digest>"; name every export that differs.
    differing=$(paste -d' ' "$out/$ref.txt" "$out/$name.txt" |
      awk '$1 != $5 { print "misaligned"; exit } $3 != $7 || $4 != $8 { print $2 }' | sort | uniq -c)
    while read -r count export; do
      [ -z "$export" ] && continue
      if grep -qx "$export" <<< "$known"; then
        echo "cross-build comparison: $export differs between $ref and $name in $count calls (known)" |
          tee -a "$out/report.txt"
      else
        echo "cross-build comparison: $export differs between $ref and $name in $count calls" >&2
        fail=1
      fi
    done <<< "$differing"
  fi
done
# Known entries that no longer differ can leave the list.
for export in $known; do
  grep -q "cross-build comparison: $export differs" "$out/report.txt" 2>/dev/null ||
    echo "cross-build comparison: $export (in the known findings) agrees in every build now"
done
exit $fail
