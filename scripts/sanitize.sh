#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole
# test suite in that build. Any sanitizer report ends the process that makes it, so it fails
# the test it happens in.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make libgtest-dev libgmock-dev
require_clang

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
