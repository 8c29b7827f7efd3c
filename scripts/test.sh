#!/usr/bin/env bash
# Builds javapage with warnings as errors and runs every test: unit, end-to-end and browser.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev
# The browsers, Node.js and npm packages of the browser tests; without them those tests are
# skipped, and under CI=true they fail.
bash tests/browser/setup.sh

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
