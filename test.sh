#!/usr/bin/env bash
# Builds everything and runs every test:
#   0. every C++ source file as clang-format writes it (scripts/check-format.sh);
#   1. natively (Linux, g++): the unit tests of the portable code;
#   2. the same under AddressSanitizer and UndefinedBehaviorSanitizer (all but
#      the huge-file tests, which step 1 runs);
#   3. the same under ThreadSanitizer (all but the huge-file tests);
#   4. each fuzz target for a few seconds (scripts/fuzz.sh, clang's libFuzzer);
#   5. the Windows build (mingw-w64), its unit and window tests under wine on
#      a virtual display, the window tests again on a display at 150 %;
#   6. end to end: the real program driven under wine, in a Chinese and an
#      English locale, and its window on a display at 150 % in each, with
#      screenshots under build/windows/screenshots/.
# Installs what is missing from Debian's packages first. The huge-file tests
# need about 10 GiB free in the temporary folder (they skip, saying so, when
# it is not there) and remove their files at the end.
set -uo pipefail
cd "$(dirname "$0")"
export CJB_ROOT="$PWD"

scripts/install-deps.sh test || exit 1

jobs=$(nproc)
passed=0
failed=0
status=0

phase() { printf '\n=== %s ===\n' "$*"; }

# Runs ctest with the given arguments and adds its counts to the totals.
run_ctest() {
  local log
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}

build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j"$jobs" >/dev/null ||
    { echo "build $preset FAILED"; cmake --build --preset "$preset" -j1 2>&1 | grep -E 'error' | head -40; return 1; }
}

phase "Source format (clang-format)"
if scripts/check-format.sh; then passed=$((passed + 1)); else status=1; failed=$((failed + 1)); fi

phase "Native build and unit tests"
if build native; then run_ctest --preset native; else status=1; failed=$((failed + 1)); fi

phase "Sanitizers: AddressSanitizer and UndefinedBehaviorSanitizer"
if build asan; then run_ctest --preset asan; else status=1; failed=$((failed + 1)); fi

phase "ThreadSanitizer"
if build tsan; then run_ctest --preset tsan; else status=1; failed=$((failed + 1)); fi

phase "Fuzzing (${CJB_FUZZ_SECONDS:=5} s a target)"
if scripts/fuzz.sh "$CJB_FUZZ_SECONDS"; then passed=$((passed + 1)); else status=1; failed=$((failed + 1)); fi

phase "Windows build (mingw-w64)"
if build windows; then
  # shellcheck source=scripts/wine-env.sh
  source scripts/wine-env.sh
  trap cjb_stop_wine EXIT
  cjb_start_xvfb && cjb_use_prefix zh || { echo "no wine environment"; exit 1; }
  phase "Under wine: unit and window tests (zh_CN; window tests also at 144 DPI, zh_CN and en_US)"
  LANG=$CJB_LANG run_ctest --preset windows -LE e2e
  phase "End to end under wine (zh_CN, en_US; each also at 144 DPI)"
  LANG=$CJB_LANG run_ctest --preset windows -L e2e
else
  status=1
  failed=$((failed + 1))
fi

echo
echo "$passed passed, $failed failed"
exit $status
