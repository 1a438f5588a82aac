#!/usr/bin/env bash
# Checks the built program: a 64-bit GUI executable whose imports are all
# DLLs that every Windows has, so it runs from any folder on its own.
set -euo pipefail
exe="$1"
dump=$(x86_64-w64-mingw32-objdump -p "$exe")
fail=0
grep -q 'Magic[[:space:]]*020b' <<<"$dump" || { echo "FAIL: not a 64-bit (PE32+) image"; fail=1; }
grep -q 'Subsystem[[:space:]]*00000002' <<<"$dump" || { echo "FAIL: not a GUI program"; fail=1; }
system_dlls='^(kernel32|user32|gdi32|msvcrt|ole32|oleaut32|comdlg32|comctl32|advapi32|shell32|shlwapi|uxtheme)\.dll$'
while read -r dll; do
  if grep -qiE "$system_dlls" <<<"$dll"; then
    echo "ok: imports $dll"
  else
    echo "FAIL: imports $dll, which Windows does not ship"
    fail=1
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
exit $fail
