#!/usr/bin/env bash
# Runs the browser tests against the javapage executable given as $1, or reports why they
# cannot run here and exits 77, which CTest counts as skipped.
set -u
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v node >/dev/null 2>&1 || skip "Node.js (node) is not installed"
command -v chromium >/dev/null 2>&1 ||
  skip "chromium is not on PATH; as root, 'bash tests/browser/setup.sh' installs Debian's package"
[ -f "$here/node_modules/playwright-core/package.json" ] ||
  skip "playwright-core is not installed; 'bash tests/browser/setup.sh' runs npm ci in tests/browser"

export JAVAPAGE_PROGRAM="${1:?usage: run.sh path/to/javapage}"
exec node --test "$here/browser.test.mjs"
