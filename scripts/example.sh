#!/usr/bin/env bash
# Builds the library, installs it into a temporary prefix, builds the example
# against the installed package (CMake and pkg-config) and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
vek_install_deps
jobs=${VEK_JOBS:-$(nproc 2>/dev/null || echo 4)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The install prefix differs from the configured one, so that the installed
# CMake package and pkg-config file must find their own place.
cmake -S . -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX="$work/configured-prefix" >/dev/null
cmake --build "$work/build" -j "$jobs" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null

# With find_package(vekdx).
cmake -S examples -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example" >/dev/null
LD_LIBRARY_PATH="$work/prefix/lib" "$work/example/example_convert"

# With pkg-config.
libdir=$(ls -d "$work"/prefix/lib*/pkgconfig | head -1)
export PKG_CONFIG_PATH="$libdir"
case "$(pkg-config --libs vekdx)" in
  *"$work/prefix/"*) ;;
  *) echo "example: pkg-config names $(pkg-config --libs vekdx), not the install prefix" >&2; exit 1 ;;
esac
cc -std=c99 -Wall -Wextra -o "$work/convert_pc" examples/convert.c $(pkg-config --cflags --libs vekdx)
LD_LIBRARY_PATH="$(dirname "$libdir")" "$work/convert_pc" >/dev/null
echo "example: built and ran against the installed library"
