#!/usr/bin/env bash
# Builds javapage with warnings as errors and runs every test: unit, end-to-end and browser.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev
# The browsers, Node.js and npm packages of the browser tests; without them those tests are
# skipped, and under CI=true they fail.
bash tests/browser/setup.sh

# Configure, build and test: the workflow preset ci, with a job for each core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset ci
