#!/usr/bin/env bash
# Runs browser tests against a javapage executable, or reports why they cannot run here and
# exits 77, which CTest counts as skipped.
#   usage: run.sh JAVAPAGE [TEST_FILE...]   (the test files of this directory; browser.test.mjs
#          when none is named). JAVAPAGE_PROGRAM, when set, names the executable instead, so
#          that `JAVAPAGE_PROGRAM=/other/javapage ctest -R browser` tests another build.
set -u
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
program="${JAVAPAGE_PROGRAM:-${1:?usage: run.sh path/to/javapage [TEST_FILE...]}}"
shift
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(browser.test.mjs)

command -v node >/dev/null 2>&1 || skip "Node.js (node) is not installed"
command -v chromium >/dev/null 2>&1 ||
  skip "chromium is not on PATH; as root, 'bash tests/browser/setup.sh' installs Debian's package"
[ -f "$here/node_modules/playwright-core/package.json" ] ||
  skip "playwright-core is not installed; 'bash tests/browser/setup.sh' runs npm ci in tests/browser"
zip="${JAVAPAGE_SRC_ZIP:-/usr/lib/jvm/openjdk-17/lib/src.zip}"
if [[ " ${tests[*]} " == *" real-code.test.mjs "* ]] && [ ! -f "$zip" ]; then
  skip "$zip is missing; as root, 'bash tests/browser/setup.sh' installs Debian's openjdk-17-source"
fi

JAVAPAGE_PROGRAM="$(realpath "$program")"
export JAVAPAGE_PROGRAM
cd "$here" && exec node --test "${tests[@]}"
