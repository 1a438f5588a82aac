#!/usr/bin/env bash
# Runs the end-to-end driver against the program under wine in one locale, and
# saves the screenshots that the driver holds the screen still for: the main
# window, the file-open dialog over it, the window during a long job, the
# balloon at a job's end, the task dialog that closing during a job shows,
# the window with the header checkbox ticked, and the window with the unit
# list open.
# With zh-144 or en-144, on a display at 150 % (the locale's 144-DPI prefix),
# the driver checks the window at that scale only, and the screenshots are of
# the main window and of the window with the unit list open.
#
#   run-e2e.sh zh|en|zh-144|en-144 DRIVER_EXE PROGRAM_EXE OUTPUT_DIR
#
# Writes OUTPUT_DIR/main-window-<locale>.png, OUTPUT_DIR/chooser-<locale>.png,
# OUTPUT_DIR/job-progress-<locale>.png, OUTPUT_DIR/balloon-<locale>.png,
# OUTPUT_DIR/question-<locale>.png, OUTPUT_DIR/table-<locale>.png and
# OUTPUT_DIR/unit-list-<locale>.png.
# Prints the driver's PASS and FAIL lines and one for each screenshot; exits
# with the driver's status, or 1 when only a screenshot failed.
#
# Display: the caller's DISPLAY if it answers, else a virtual display started
# here. Wine: the locale's prefix as scripts/wine-env.sh makes it (under
# CJB_WINE_DIR when that is exported). A prefix that the caller has already
# selected (exported WINEPREFIX) is left running; whatever this script
# starts, it stops.
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 zh|en|zh-144|en-144 DRIVER_EXE PROGRAM_EXE OUTPUT_DIR" >&2
  exit 2
fi
locale=$1
case "$locale" in
  zh | en) shots=(main-window chooser job-progress balloon question table unit-list); scale_args=() ;;  # in the order the driver holds them
  zh-144 | en-144) shots=(main-window unit-list); scale_args=(--dpi 144) ;;
  *) echo "unknown locale $locale" >&2; exit 2 ;;
esac
driver=$(realpath "$2") || exit 2
program=$(realpath "$3") || exit 2
mkdir -p "$4" || exit 2
out=$(realpath "$4")

. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/wine-env.sh"
cjb_enter "$locale" || exit 1
work=$CJB_WORK

mapfile -t win_paths < <(cjb_wine winepath -w "$program" "$work" 2>/dev/null </dev/null)
if [ ${#win_paths[@]} -ne 2 ]; then
  echo "winepath failed" >&2
  exit 1
fi

# Captures the screen rectangle (WxH+X+Y) until two captures in a row are the
# same, so the window has finished painting, and saves the last as PNG. Fails
# on a capture of fewer than three colours (nothing drawn).
take_screenshot() {
  local geometry=$1 png=$2 previous="$work/previous.rgb" current="$work/current.rgb" i
  import -window root -crop "$geometry" +repage -depth 8 "rgb:$previous" || return 1
  for i in $(seq 1 100); do
    import -window root -crop "$geometry" +repage -depth 8 "rgb:$current" || return 1
    if cmp -s "$previous" "$current"; then
      convert -size "${geometry%%+*}" -depth 8 "rgb:$current" -strip "png:$png" || return 1
      [ "$(identify -format %k "$png")" -gt 2 ]
      return
    fi
    mv "$current" "$previous"
  done
  return 1
}

for name in "${shots[@]}"; do rm -f "$out/$name-$locale.png"; done
cjb_wine "$driver" "${win_paths[0]}" --shot "${win_paths[1]}" "${scale_args[@]}" </dev/null &
driver_pid=$!

# For each screenshot the driver writes NAME.rect with the rectangle to take
# and waits for NAME.done; it ends on its own if its windows never appear.
# Their lines are printed once the driver has ended, not among its own.
failed_shots=0
shot_lines=()
for name in "${shots[@]}"; do
  png="$out/$name-$locale.png"
  deadline=$((SECONDS + 120))
  while [ ! -s "$work/$name.rect" ] && kill -0 "$driver_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.05
  done
  if [ -s "$work/$name.rect" ] && take_screenshot "$(head -n 1 "$work/$name.rect")" "$png"; then
    shot_lines+=("PASS screenshot $png")
  else
    shot_lines+=("FAIL screenshot $png: not taken")
    failed_shots=$((failed_shots + 1))
  fi
  touch "$work/$name.done"
done
wait "$driver_pid"
status=$?
printf '%s\n' "${shot_lines[@]}"

[ $status -ne 0 ] && exit $status
[ $failed_shots -eq 0 ] || exit 1
exit 0
