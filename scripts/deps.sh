#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need when they are
# missing, with apt-get (as root, or through sudo).  Sourced by the scripts:
#   vek_install_deps [windows] [clang]
# "windows" adds the cross compiler and Wine of the Windows DLL's tests;
# "clang" adds clang 19 and its sanitizer runtimes (the clang preset).

vek_missing_packages() {
  local p missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

vek_install_deps() {
  local base="cmake g++ make pkg-config binutils python3 libgtest-dev googletest libbenchmark-dev libsimde-dev"
  local missing
  missing=$(vek_missing_packages $base)
  local wine="" extra
  for extra in "$@"; do
    case $extra in
      windows)
        missing="$missing$(vek_missing_packages g++-mingw-w64-x86-64-posix)"
        wine=$(vek_missing_packages wine64)
        ;;
      clang) missing="$missing$(vek_missing_packages clang-19 libclang-rt-19-dev)" ;;
    esac
  done
  [ -n "$missing$wine" ] || return 0
  if ! command -v apt-get >/dev/null; then
    echo "missing packages:$missing$wine (no apt-get to install them)" >&2
    return 1
  fi
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "installing:$missing$wine"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  if [ -n "$missing" ]; then
    $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
  fi
  # Wine with its recommended packages, as the Windows tests were run with them.
  if [ -n "$wine" ]; then
    $sudo apt-get install -y -qq $wine >/dev/null
  fi
}
