#!/usr/bin/env bash
# Installs from Debian's packages whatever building, running and testing need.
# Idempotent: when every package is there it only checks and returns.
#   scripts/install-deps.sh run    what starting the program needs
#   scripts/install-deps.sh test   what building and running every test needs
set -euo pipefail

run_pkgs=(cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth x11-utils
          fonts-wqy-microhei locales python3)
test_pkgs=("${run_pkgs[@]}" g++ clang clang-format libclang-rt-14-dev googletest libgtest-dev libgmock-dev
           libbenchmark-dev xdotool imagemagick time)

case "${1:-test}" in
  run) wanted=("${run_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
