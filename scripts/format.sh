#!/usr/bin/env bash
# clang-format over every C++ file the repository holds (src, include, tests, fuzz, bench).
#   scripts/format.sh          reformats them in place
#   scripts/format.sh --check  changes nothing; lists the files that differ and fails if any do
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages clang-format

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" != --check ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  printf 'not formatted: %s\n' "${unformatted[@]}" >&2
  echo "Run: bash scripts/format.sh" >&2
  exit 1
fi
echo "clang-format: all ${#files[@]} C++ files as formatted"
