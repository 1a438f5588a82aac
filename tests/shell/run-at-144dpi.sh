#!/usr/bin/env bash
# Runs a Windows test program under wine on a display at 150 % (144 DPI): in
# the locale's 144-DPI prefix (scripts/wine-env.sh), with CJB_EXPECT_DPI=144
# so that the program's tests can tell a run on the wrong display.
#
#   run-at-144dpi.sh zh|en PROGRAM_EXE [ARGS...]
#
# Exits with the program's status. Display: the caller's DISPLAY if it
# answers, else a virtual display started here. A prefix that the caller has
# already selected (exported WINEPREFIX) is left running; whatever this
# script starts (the prefix's server, the display), it stops.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 zh|en PROGRAM_EXE [ARGS...]" >&2
  exit 2
fi
locale=$1
program=$(realpath "$2") || exit 2
shift 2

. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/wine-env.sh"
cjb_enter "$locale-144" || exit 1

# Run from the program's folder, as ctest runs the other Windows tests.
cd "$(dirname "$program")" || exit 1
CJB_EXPECT_DPI=144 cjb_wine "$program" "$@" </dev/null
