#!/usr/bin/env bash
# Builds the program and opens its main window: under wine on Linux (on the
# X display in DISPLAY, or on a virtual one when there is none), in a wine
# prefix of its own under build/. Installs what is missing from Debian's
# packages first. Pass "en" to run it under an English locale.
set -euo pipefail
cd "$(dirname "$0")"
export CJB_ROOT="$PWD"

scripts/install-deps.sh run
cmake --preset windows -DCJB_TESTS=OFF >/dev/null
cmake --build --preset windows -j"$(nproc)" --target chaijuanbao

source scripts/wine-env.sh
trap cjb_stop_wine EXIT
if [ -z "${DISPLAY:-}" ]; then
  cjb_start_xvfb
  echo "No display: the window opens on the virtual display $DISPLAY."
fi
cjb_use_prefix "${1:-zh}"
cjb_wine build/windows/shell/chaijuanbao.exe
