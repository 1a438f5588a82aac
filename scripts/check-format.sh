#!/usr/bin/env bash
# Fails, naming each file, when clang-format (.clang-format at the top of the
# tree) would change a C++ source file that git tracks. To mend them:
#   git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format -i
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "clang-format would change ${#bad[@]} of ${#files[@]} files:"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files as clang-format writes them"
