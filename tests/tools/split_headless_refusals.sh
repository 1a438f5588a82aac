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

# A count refused in its unit: exit 1, the unit's words, nothing made (the
# folder keeps its two entries).
refuse_count() {
  local name=$1 option=$2 text=$3 words=$4 err status
  err=$("$tool" --method stream "$option" "$text" "$dir/in.txt" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 1 ] || [ "$err" != "$words" ] || [ "$(ls "$dir" | wc -l)" -ne 2 ]; then
    echo "FAIL $name: exit $status, said \"$err\""
    failures=$((failures + 1))
  else
    echo "PASS $name"
  fi
}
rm -f "$dir"/in?*.txt
refuse_count "a size of 0" --size 0 "每个文件的大小必须是 1 到 1048576 之间的整数（MB）。"
refuse_count "a size past 1048576" --size 1048577 "每个文件的大小必须是 1 到 1048576 之间的整数（MB）。"
refuse_count "no number of files" --parts " " "文件的个数必须是 1 到 100000 之间的整数。"
refuse_count "too many files" --parts 100001 "文件的个数必须是 1 到 100000 之间的整数。"

# Into two files (the count in full-width digits, GBK A3 B2), and by a size
# the whole input fits in: two parts, then one.
if "$tool" --method whole --parts $'\xa3\xb2' "$dir/in.txt" && [ "$(ls "$dir" | wc -l)" -eq 4 ] &&
  rm -f "$dir"/in?*.txt && "$tool" --method stream --size 1 "$dir/in.txt" && [ "$(ls "$dir" | wc -l)" -eq 3 ]; then
  echo "PASS by files and by size"
else
  echo "FAIL by files and by size: the folder holds $(ls "$dir" | wc -l) entries"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
