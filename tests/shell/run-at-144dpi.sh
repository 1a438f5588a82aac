#!/usr/bin/env bash
# Runs a Windows test program under wine on a display at 150 % (144 DPI): in
# the locale's 144-DPI prefix (scripts/wine-env.sh), with CJB_EXPECT_DPI=144
# so that the program's tests can tell a run on the wrong display.
#
#   run-at-144dpi.sh zh|en PROGRAM_EXE [ARGS...]
#
# Exits with the program's status. Display: the caller's DISPLAY if it
# answers, else a virtual display started here. Whatever this script starts
# (the prefix's server, the display), it stops.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 zh|en PROGRAM_EXE [ARGS...]" >&2
  exit 2
fi
locale=$1
program=$(realpath "$2") || exit 2
shift 2

. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/wine-env.sh"
work=$(mktemp -d)
trap 'cjb_stop_wine; rm -rf "$work"' EXIT

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  cjb_start_xvfb || exit 1
fi
# The set-up's output goes to a file: the wine server it may start must not
# hold the caller's output open.
if ! cjb_use_prefix "$locale-144" >"$work/setup.log" 2>&1 </dev/null; then
  cat "$work/setup.log" >&2
  exit 1
fi

# Run from the program's folder, as ctest runs the other Windows tests.
cd "$(dirname "$program")" || exit 1
CJB_EXPECT_DPI=144 cjb_wine "$program" "$@" </dev/null
