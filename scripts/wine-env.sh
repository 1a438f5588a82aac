# Sourced by the run and test scripts: a virtual X display and wine prefixes
# made for this program (one per locale, inside the build tree).
#
#   cjb_start_xvfb             start a virtual display of 1024 x 768, export DISPLAY
#   cjb_use_prefix PREFIX      prepare and select build/wine-PREFIX, start its server;
#                              PREFIX is a locale, zh or en, for a display of 96 DPI,
#                              or zh-144 or en-144 for the same locale at 150 %
#   cjb_wine ARGS...           run wine in the selected prefix and locale
#   cjb_stop_wine              stop the servers and the display started here
#   cjb_enter PREFIX           all a test script's set-up in one: a work folder
#                              CJB_WORK, a display, the prefix, and the clean-up
#                              of all three at exit
#
# CJB_WINE_DIR (default: build/) is where the prefixes and locales go; it is
# read when this file is sourced.

CJB_ROOT="${CJB_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
CJB_WINE_HOME="${CJB_WINE_DIR:-$CJB_ROOT/build}"
CJB_XVFB_PID=""
CJB_PREFIXES=()

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LOCPATH="$CJB_WINE_HOME/locales"

cjb_make_locales() {
  mkdir -p "$LOCPATH"
  [ -d "$LOCPATH/zh_CN.UTF-8" ] || localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" 2>/dev/null || true
  [ -d "$LOCPATH/en_US.UTF-8" ] || localedef -i en_US -f UTF-8 "$LOCPATH/en_US.UTF-8" 2>/dev/null || true
}

cjb_start_xvfb() {
  local n=91
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  CJB_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

# Runs wine with the locale of the selected prefix.
cjb_wine() {
  LANG="$CJB_LANG" LC_ALL="$CJB_LANG" wine "$@"
}

# cjb_prepare_prefix DIR: prepares the prefix in DIR (build/wine-NAME) once.
# A locale's prefix is made new; its 144-DPI variant (wine-NAME-144) is a
# copy of it (made first when missing) in which the display's scale is set
# to 150 % (LogPixels 144), a setting that stays in the prefix and takes
# effect when its server starts again.
cjb_prepare_prefix() {
  local WINEPREFIX="$1"
  export WINEPREFIX
  [ -e "$WINEPREFIX/.cjb-ready" ] && return 0
  echo "Preparing the wine prefix $WINEPREFIX ($CJB_LANG)..."
  case "$WINEPREFIX" in
    *-144)
      local from="${WINEPREFIX%-144}"
      cjb_prepare_prefix "$from" || return 1
      {
        # The locale's prefix may be in use: what its programs have left in
        # the temporary folders is not copied, and a copy during which its
        # server saved the registry (tar then says a file changed as it was
        # read, and exits 1) is made again.
        local try copied=""
        for try in 1 2 3 4 5; do
          rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX" || return 1
          if tar -C "$from" --exclude=./.cjb-ready --exclude='./drive_c/users/*/Temp/*' -cf - . |
            tar -C "$WINEPREFIX" -xf -; then
            copied=yes
            break
          fi
          sleep 1
        done
        [ -n "$copied" ] || return 1
        cjb_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
        wineserver -w
      } >/dev/null 2>&1 </dev/null
      ;;
    *)
      {
        rm -rf "$WINEPREFIX"
        LANG="$CJB_LANG" LC_ALL="$CJB_LANG" wineboot -i
        wineserver -w
        # No crash dialog waiting for a click; wine draws the frames itself, so
        # closing a window does not wait for a window manager.
        cjb_wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
        cjb_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
        cjb_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f
        # The default UI fonts have no Chinese glyphs: link a CJK font to them.
        for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' 'Segoe UI' 'SimSun'; do
          cjb_wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
            /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
        done
        wineserver -w
      } >/dev/null 2>&1 </dev/null
      ;;
  esac
  touch "$WINEPREFIX/.cjb-ready"
}

cjb_use_prefix() {
  local name="$1"
  case "$name" in
    zh | zh-144) CJB_LANG=zh_CN.UTF-8 ;;
    en | en-144) CJB_LANG=en_US.UTF-8 ;;
    *) echo "unknown locale $name" >&2; return 2 ;;
  esac
  export CJB_LANG
  cjb_make_locales
  export WINEPREFIX="$CJB_WINE_HOME/wine-$name"
  cjb_prepare_prefix "$WINEPREFIX" || return 1
  # A persistent, warm server: later starts are fast, and background services
  # do not hold the standard error of whoever reads it.
  wineserver -p 2>/dev/null || true  # exits 2 when a server already runs
  cjb_wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  CJB_PREFIXES+=("$WINEPREFIX")
}

cjb_stop_wine() {
  local p
  for p in "${CJB_PREFIXES[@]}"; do WINEPREFIX="$p" wineserver -k 2>/dev/null || true; done
  CJB_PREFIXES=()
  if [ -n "$CJB_XVFB_PID" ]; then
    kill "$CJB_XVFB_PID" 2>/dev/null || true
    wait "$CJB_XVFB_PID" 2>/dev/null || true
    CJB_XVFB_PID=""
  fi
}

# The set-up that the scripts which run one test program share: makes a work
# folder, CJB_WORK, and at exit stops what was started here (cjb_stop_wine)
# and removes it; uses the caller's display if it answers, else starts a
# virtual one; selects the prefix PREFIX (as cjb_use_prefix). The set-up's
# output goes to CJB_WORK/setup.log, shown only when it fails: the wine
# server it may start must not hold the caller's output open. A prefix that
# the caller has already selected (an exported WINEPREFIX, as test.sh does)
# is left running at exit: its server is the caller's. Sets an EXIT trap of
# its own; returns non-zero when something cannot be set up.
cjb_enter() {
  local name="$1" caller_prefix
  caller_prefix=$(realpath -m "${WINEPREFIX:-/nonexistent}")
  CJB_WORK=$(mktemp -d) || return 1
  trap 'cjb_stop_wine; rm -rf "$CJB_WORK"' EXIT
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    cjb_start_xvfb || return 1
  fi
  if ! cjb_use_prefix "$name" >"$CJB_WORK/setup.log" 2>&1 </dev/null; then
    cat "$CJB_WORK/setup.log" >&2
    return 1
  fi
  if [ "$(realpath -m "$WINEPREFIX")" = "$caller_prefix" ]; then
    unset 'CJB_PREFIXES[-1]'
  fi
  return 0
}
