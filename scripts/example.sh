#!/usr/bin/env bash
# Builds javapage and converts the bundled example, examples/Shapes.java, into
# examples/Shapes.html with the colours of examples/keyWords.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++

cmake --preset program >/dev/null
cmake --build --preset program -j"$(nproc)" >/dev/null
cd examples
../build/program/javapage Shapes.java
# The pause prompt ends without a line end. At a terminal the Enter typed ends its line;
# input from elsewhere (a pipe, /dev/null) echoes nothing, so end the line here.
[ -t 0 ] || echo
echo "Open $(pwd)/Shapes.html in a browser."
