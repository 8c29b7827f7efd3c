#!/usr/bin/env bash
# Runs browser tests against a javapage executable in every browser engine that is here, or
# reports why they cannot run and exits 77, which CTest counts as skipped. Under CI=true
# nothing may be missing: what would be skipped fails instead.
#   usage: run.sh JAVAPAGE [TEST_FILE...]   (the test files of this directory; browser.test.mjs
#          when none is named). JAVAPAGE_PROGRAM, when set, names the executable instead, so
#          that `JAVAPAGE_PROGRAM=/other/javapage ctest --preset ci -L browser` tests another build;
#          for site.test.mjs, whose program is javapage-site, JAVAPAGE_SITE_PROGRAM does.
#   JAVAPAGE_ENGINES=chromium,firefox,webkit (the default) names the engines to run; with
#   JAVAPAGE_SCREENSHOT set (scripts/screenshot.sh) it is chromium alone, whose picture it is.
set -u
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (under CI=true every browser test must run)"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}
program="${1:?usage: run.sh path/to/javapage [TEST_FILE...]}"
shift
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(browser.test.mjs)
if [[ " ${tests[*]} " == *" site.test.mjs "* ]]; then
  program="${JAVAPAGE_SITE_PROGRAM:-$program}"
else
  program="${JAVAPAGE_PROGRAM:-$program}"
fi

command -v node >/dev/null 2>&1 ||
  skip "Node.js (node) is not installed; as root, 'bash tests/browser/setup.sh' installs Debian's nodejs and npm"
too_old=$(node "$here/node-version.mjs") || skip "$too_old"
for package in playwright-core puppeteer-core selenium-webdriver; do
  [ -f "$here/node_modules/$package/package.json" ] ||
    skip "$package is not installed; 'bash tests/browser/setup.sh' runs npm ci in tests/browser"
done
if [[ " ${tests[*]} " == *" real-code.test.mjs "* ]]; then
  zip=$(bash "$here/../../scripts/jdk-sources.sh" --installed 2>&1) ||
    skip "$zip; as root, 'bash tests/browser/setup.sh' installs it"
  export JAVAPAGE_SRC_ZIP=$zip
fi

if [ -z "${JAVAPAGE_ENGINES:-}" ] && [ -n "${JAVAPAGE_SCREENSHOT:-}" ]; then
  asked=chromium
else
  asked="${JAVAPAGE_ENGINES:-chromium,firefox,webkit}"
fi
found=()
missing=()
while read -r engine state reason; do
  if [ "$state" = ok ]; then found+=("$engine"); else missing+=("$engine $reason"); fi
done < <(node "$here/locate.mjs" ${asked//,/ })
if [ ${#missing[@]} -gt 0 ] && { [ "${CI:-}" = true ] || [ ${#found[@]} -eq 0 ]; }; then
  skip "$(printf '%s; ' "${missing[@]}")"
fi

JAVAPAGE_PROGRAM="$(realpath "$program")"
JAVAPAGE_ENGINES="$(IFS=,; echo "${found[*]}")"
export JAVAPAGE_PROGRAM JAVAPAGE_ENGINES
# node's summary counts the tests that skipped themselves ("# skipped N" in the TAP it writes to
# a pipe; "ℹ skipped N" from its other reporter): with any, the run is not a pass.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$here" && node --test "${tests[@]}") | tee "$log"
status=${PIPESTATUS[0]}
# The engines that are here have passed; the test as a whole still counts as skipped.
[ "$status" -eq 0 ] && [ ${#missing[@]} -gt 0 ] && skip "$(printf '%s; ' "${missing[@]}")"
skipped=$(sed -nE 's/^(# |ℹ )skipped ([0-9]+)$/\2/p' "$log" | tail -n 1)
[ "$status" -eq 0 ] && [ "${skipped:-0}" -gt 0 ] &&
  skip "$skipped of the tests skipped themselves (see above)"
exit "$status"
