#!/usr/bin/env bash
# split_headless tells what became of the part a failed job was writing: a
# disk that fills up inside part 2 (played by a limit on the size of the
# files written, with SIGXFSZ ignored, so that a write past it fails) exits 1
# with the failure on standard error, the part removed on its last line, and
# leaves part 1 whole, by both methods.
#   split_headless_failures.sh SPLIT_HEADLESS
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
sep=$(printf '\xa1\xaa')  # the parts' separator, in the program's GBK bytes
long=$(printf '%03000d' 0)
for method in stream whole; do
  rm -f "$dir"/*
  printf 'first\r\n%s\r\n' "$long" >"$dir/in.txt"
  err=$( (trap '' XFSZ; ulimit -f 2; "$tool" --method "$method" --lines 1 "$dir/in.txt") 2>&1 >/dev/null)
  status=$?
  first=$(printf '%s\n' "$err" | head -n 1)
  last=$(printf '%s\n' "$err" | tail -n 1)
  listing=$(cd "$dir" && ls | tr '\n' ' ')
  if [ "$status" -ne 1 ] || [ "$first" != "无法写入文件：$dir/in${sep}2.txt" ] ||
     [ "$last" != "没写完的第 2 个文件已删除。" ] || [ "$listing" != "in.txt in${sep}1.txt " ] ||
     [ "$(cat "$dir/in${sep}1.txt")" != "$(printf 'first\r')" ]; then
    echo "FAIL a full disk in part 2 ($method): exit $status, said \"$err\", the folder holds: $listing"
    failures=$((failures + 1))
  else
    echo "PASS a full disk in part 2 ($method)"
  fi
done
[ "$failures" -eq 0 ]
