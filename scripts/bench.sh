#!/usr/bin/env bash
# Builds the default preset's benchmarks, runs them single-threaded and prints
# one table: per function, Mpix/s with the data from memory (1920x1080, a ring
# of frames larger than the cache) and in cache (256x64), the ratio to memcpy
# of the same traffic in each case, and the ratio to OpenCV's cvtColor where
# the benchmark has one.  The open peers' own rows (libyuv, OpenCV) follow
# ours in each program's part of the table, marked "peer".
#
#   scripts/bench.sh                  every benchmark program
#   scripts/bench.sh lumachroma_yuv   only bench_lumachroma_yuv (names as in bench/)
#   VEK_PRESET=avx2 scripts/bench.sh  another preset's build
#   VEK_JOBS=4 caps the build's parallel jobs.
#   VEK_BENCH_ARGS="--benchmark_repetitions=3" adds arguments to every
#     program (the table then shows the medians).
# A program that fails is named, with the end of its output, and the script
# exits with status 1 after the table of the others.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${VEK_PRESET:-default}"
jobs="${VEK_JOBS:-4}"
cmake --preset "$preset" -DVEK_BUILD_BENCH=ON >/dev/null
cmake --build --preset "$preset" -j "$jobs" >/dev/null
bindir="build/$preset/bench"
[ -d "$bindir" ] || { echo "no benchmarks were built (Google Benchmark missing?)" >&2; exit 1; }

programs=()
if [ $# -gt 0 ]; then
  for n in "$@"; do programs+=("$bindir/bench_$n"); done
else
  for p in "$bindir"/bench_*; do [ -f "$p" ] && [ -x "$p" ] && programs+=("$p"); done
fi
[ ${#programs[@]} -gt 0 ] || { echo "no benchmark programs in $bindir" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=()
for p in "${programs[@]}"; do
  name=$(basename "$p")
  status=0
  # shellcheck disable=SC2086
  "$p" --benchmark_format=json --benchmark_min_time=0.2 ${VEK_BENCH_ARGS:-} \
    >"$out/$name.json" 2>"$out/$name.err" || status=$?
  if [ "$status" != 0 ]; then
    [ -x "$p" ] || status="missing"
    echo "bench.sh: $name failed (status $status)" >&2
    tail -n 5 "$out/$name.err" >&2 || true
    failed+=("$name")
    rm -f "$out/$name.json"
  fi
  rm -f "$out/$name.err"
done

python3 - "$out" <<'EOF'
import json, os, re, sys

# The peer row of a function, by name (without the "veki" prefix).
PEERS = {
    "RGBToYUV_8u_C3R": "RGB2YUV", "YUVToRGB_8u_C3R": "YUV2RGB",
    "RGBToYCbCr_8u_C3R": "RGB2YCrCb", "RGBToYCbCr_C3R": "RGB2YCrCb",
    "YCbCrToRGB_8u_C3R": "YCrCb2RGB", "YCbCrToRGB_C3R": "YCrCb2RGB",
}
PEER_ROW = re.compile("cvtColor|OpenCV|^cv/|^LUT/|libyuv", re.I)
COPY_ROW = re.compile("memcpy", re.I)


def parse(path):
    framed, other = {}, {}
    runs = json.load(open(path)).get("benchmarks", [])
    # With repetitions, the median of each row; else its single run.
    medians = any(b.get("aggregate_name") == "median" for b in runs)
    for b in runs:
        if medians != (b.get("aggregate_name") == "median"):
            continue
        name = re.sub(r"^BM_", "", b.get("run_name", b["name"]))
        rate = (b.get("items_per_second", 0.0), b.get("bytes_per_second", 0.0))
        m = re.match(r"(.*)/(\d+x\d+)/(mem|cache)(?:/.*)?$", name)
        if m:
            framed[(m.group(1), m.group(3))] = rate
        else:
            other[name] = rate
    return framed, other


def fmt(x, w, p=2):
    return f"{x:{w}.{p}f}" if x is not None else " " * (w - 1) + "-"


print(f"{'function':44} {'mem Mpix/s':>10} {'x memcpy':>8} {'cache Mpix/s':>12} {'x memcpy':>8} "
      f"{'mem x peer':>10} {'cache x peer':>12}")
for f in sorted(os.listdir(sys.argv[1])):
    rows, other = parse(os.path.join(sys.argv[1], f))
    copies = {k: v for k, v in rows.items() if COPY_ROW.search(k[0])}
    peers = {k: v for k, v in rows.items() if PEER_ROW.search(k[0])}

    def memcpy_ratio(name, where):
        items, byts = rows[(name, where)]
        if items <= 0 or byts <= 0:
            return None
        per_pixel = byts / items
        best = None
        for (cn, cw), (ci, cb) in copies.items():
            if cw != where or ci <= 0:
                continue
            d = abs(cb / ci - per_pixel)
            if best is None or d < best[0]:
                best = (d, cb)
        # Same traffic per pixel: the ratio of the byte rates.
        return byts / best[1] if best and best[0] < 0.5 else None

    def peer_ratio(name, where):
        code = PEERS.get(re.sub("^veki", "", name))
        if not code:
            return None
        for (pn, pw), (pi, _) in peers.items():
            if pw == where and pn.endswith(code) and pi > 0:
                return rows[(name, where)][0] / pi
        return None

    print(f"# {f[:-5]}")
    for n in sorted({n for (n, _) in rows if not COPY_ROW.search(n) and not PEER_ROW.search(n)}):
        mem = rows.get((n, "mem"), (None, None))[0]
        cache = rows.get((n, "cache"), (None, None))[0]
        print(f"{n:44} {fmt(mem and mem / 1e6, 10, 1)} {fmt(mem and memcpy_ratio(n, 'mem'), 8)} "
              f"{fmt(cache and cache / 1e6, 12, 1)} {fmt(cache and memcpy_ratio(n, 'cache'), 8)} "
              f"{fmt(mem and peer_ratio(n, 'mem'), 10)} {fmt(cache and peer_ratio(n, 'cache'), 12)}")
    # The peers' own rows, beside ours.
    for n in sorted({n for (n, _) in rows if PEER_ROW.search(n)}):
        mem = rows.get((n, "mem"), (None, None))[0]
        cache = rows.get((n, "cache"), (None, None))[0]
        print(f"{'peer ' + n:44} {fmt(mem and mem / 1e6, 10, 1)} {fmt(mem and memcpy_ratio(n, 'mem'), 8)} "
              f"{fmt(cache and cache / 1e6, 12, 1)} {fmt(cache and memcpy_ratio(n, 'cache'), 8)}")
    # Rows outside the frame scheme (the power function, the copies): million
    # elements per second (GB/s where a row counts bytes only), and the ratio
    # to the peer row of the same case.
    for n in sorted(k for k in other if not COPY_ROW.search(k) and not PEER_ROW.search(k)):
        items, byts = other[n]
        if items <= 0 and byts > 0:
            print(f"{n + ' (GB/s)':44} {fmt(byts / 1e9, 10, 2)}")
            continue
        case = n.split("/", 1)[1] if "/" in n else ""
        peer = next((v[0] for k, v in other.items() if PEER_ROW.search(k) and case and k.endswith("/" + case)), None)
        print(f"{n + ' (Melem/s)':44} {fmt(items / 1e6, 10, 1)} {'':8} {'':12} {'':8} "
              f"{fmt(items / peer if peer else None, 10)}")
EOF
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi
