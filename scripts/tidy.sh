#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every source of the program that the ci
# build compiles on this system, headers included, and fails on any finding. The Windows layer
# is held to the Windows build's warnings instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ clang-tidy python3

cmake --preset ci >/dev/null
# The sources of the program, as the build compiles them: tests, benchmarks and fuzzers have
# checks of their own.
python3 - build/ci/compile_commands.json <<'PY' >build/ci/tidy-sources.txt
import json, os, sys
root = os.getcwd() + "/src/"
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root):
        print(path)
PY
sort -u -o build/ci/tidy-sources.txt build/ci/tidy-sources.txt
echo "clang-tidy on $(wc -l <build/ci/tidy-sources.txt) sources"
# Each run counts what it left out of the system's headers on standard error: not a finding.
xargs -P"$(nproc)" -n1 clang-tidy -p build/ci --quiet --warnings-as-errors='*' \
  <build/ci/tidy-sources.txt 2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2)
echo "clang-tidy found nothing."
