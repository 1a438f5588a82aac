#!/usr/bin/env bash
# split_headless refuses a path as the window's click does: nothing typed, a
# path that names nothing, a wildcard (matching a file or not: no file is
# opened by a pattern), a folder. Each exits 1 with the window's words and
# the path as used on standard error, and makes nothing.
#   split_headless_refusals.sh SPLIT_HEADLESS
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/folder"
printf '1\r\n2\r\n' >"$dir/in.txt"
failures=0

# expect NAME PATH WORDS: the path refused with these words on standard error.
expect() {
  local name=$1 path=$2 words=$3 err status listing
  for method in stream whole; do
    err=$("$tool" --method "$method" --lines 1 "$path" 2>&1 >/dev/null)
    status=$?
    listing=$(cd "$dir" && find . | sort | tr '\n' ' ')
    if [ "$status" -ne 1 ] || [ "$err" != "$words" ] || [ "$listing" != ". ./folder ./in.txt " ]; then
      echo "FAIL $name ($method): exit $status, said \"$err\", the folder holds: $listing"
      failures=$((failures + 1))
    else
      echo "PASS $name ($method)"
    fi
  done
}

expect "nothing typed" "" "请先选择要分隔的文件。"
expect "blanks and quotes only" ' "" ' "请先选择要分隔的文件。"
expect "a path of no file" "$dir/missing.txt" "找不到要分隔的文件：$dir/missing.txt"
expect "a wildcard matching a file" "$dir/*.txt" "找不到要分隔的文件：$dir/*.txt"
expect "a wildcard matching nothing" "$dir/i?.md" "找不到要分隔的文件：$dir/i?.md"
expect "a folder" "$dir/folder" "这是一个文件夹，请选择要分隔的文件：$dir/folder"
expect "a quoted folder" " \"$dir/folder\" " "这是一个文件夹，请选择要分隔的文件：$dir/folder"

# A file is split, as before.
# (The parts' names hold the program's GBK bytes: they are counted, not named.)
if "$tool" --method stream --lines 1 "$dir/in.txt" && [ "$(ls "$dir" | wc -l)" -eq 4 ]; then
  echo "PASS a file is split"
else
  echo "FAIL a file is split"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
