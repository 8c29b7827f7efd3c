#!/usr/bin/env bash
# Builds javapage with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
