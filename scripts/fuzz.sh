#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan and UBSan) and runs every
# fuzz target for SECONDS each (10 unless given):
#   scripts/fuzz.sh [SECONDS]
# Each target starts from a copy of its seeds (tests/fuzz/corpus/ for the
# program's, numbered/fuzz/corpus/ for the numbered library's), in a
# temporary folder, so what it learns never grows the checked-in corpus.
# Prints the executions each target did; exits non-zero when a target found a
# crash, whose input and log stay in build/fuzz/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS]   (a whole number of seconds per target)" >&2
  exit 2
fi

scripts/install-deps.sh test || exit 1

# Each target and the folder of its sources, where its corpus is too; the
# build tree mirrors the source tree.
declare -A home=(
  [fuzz_text_to_integer]=tests/fuzz
  [fuzz_split_text]=numbered/fuzz
  [fuzz_read_line]=numbered/fuzz
  [fuzz_split_engine]=tests/fuzz
)
targets=(fuzz_text_to_integer fuzz_split_text fuzz_read_line fuzz_split_engine)
artifacts=$PWD/build/fuzz/artifacts

build_log=$(mktemp)
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j2; } >"$build_log" 2>&1; then
  echo "fuzz build FAILED"
  grep -E 'error|Error' "$build_log" | head -40
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
mkdir -p "$artifacts"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

found=0
for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  cp "${home[$target]}"/corpus/"$target"/* "$corpus"/
  log=$artifacts/$target.log
  # A single input that runs for 30 s counts as a hang, which is a finding too.
  build/fuzz/"${home[$target]}"/"$target" "$corpus" -max_total_time="$seconds" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" >"$log" 2>&1
  rc=$?
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -nE 's/^#([0-9]+)[[:space:]]+DONE.*/\1/p' "$log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    printf '%-22s %10s executions in %ss\n' "$target" "${runs:-?}" "$seconds"
  else
    found=$((found + 1))
    printf '%-22s %10s executions, FOUND A CRASH (exit %s); log: %s\n' \
      "$target" "${runs:-?}" "$rc" "${log#"$PWD"/}"
    grep -E '^\*\*\*|^    (input|got|expected):|ERROR:|SUMMARY:|Test unit written' "$log" |
      grep -vE '^\*\*\*+$|^\*\*\* NOTE' | head -20
  fi
done

echo "fuzz: $((${#targets[@]} - found)) of ${#targets[@]} targets found nothing in ${seconds}s each"
[ "$found" -eq 0 ]
