#!/usr/bin/env bash
# Refreshes docs/example-page.png, the README's picture of examples/Shapes.java as a page:
# builds javapage, converts the example, checks the page in headless Chromium and saves the
# picture only when the page passed. The tests themselves never write outside build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make g++
bash tests/browser/setup.sh

cmake --preset program >/dev/null
cmake --build --preset program -j"$(nproc)" >/dev/null
JAVAPAGE_SCREENSHOT="$PWD/docs/example-page.png" JAVAPAGE_BROWSER_OUT="$PWD/build/screenshot" \
  bash tests/browser/run.sh build/program/javapage browser.test.mjs >/dev/null || {
  echo "The browser test failed; docs/example-page.png is unchanged unless the example passed." >&2
  echo "Run it to see why: bash tests/browser/run.sh build/program/javapage" >&2
  exit 1
}
echo "Saved docs/example-page.png"
