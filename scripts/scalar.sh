#!/usr/bin/env bash
# Builds javapage with the source classified byte by byte, without vector instructions (the
# JAVAPAGE_SCALAR_ONLY option, preset scalar), and runs the unit, end-to-end and bad-input
# tests on it: the path every processor can take gives the very pages of the vector ones.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++ libgtest-dev libgmock-dev

# Configure, build and test: the workflow preset scalar, whose tests leave out the browser and
# readme labels, with a job for each core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset scalar
