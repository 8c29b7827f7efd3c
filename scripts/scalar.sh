#!/usr/bin/env bash
# Builds javapage with the source classified byte by byte, without vector instructions (the
# JAVAPAGE_SCALAR_ONLY option, preset scalar), and runs the unit, end-to-end and bad-input
# tests on it: the path every processor can take gives the very pages of the vector ones.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev

cmake --preset scalar >/dev/null
cmake --build --preset scalar -j"$(nproc)"
ctest --preset scalar -j"$(nproc)" -LE '^(browser|readme)$'
