#!/usr/bin/env bash
# Runs the web page's tests: its module under node against the native program, its memory
# (a small-memory build too), and the page in every browser engine that is here. Reports why
# they cannot run and exits 77 (skipped) when something is missing; under CI=true that fails.
#   usage: tests/web/run.sh [TEST_FILE...]   (module.test.mjs site.test.mjs memory.test.mjs
#          page.test.mjs when none is named)
#   JAVAPAGE_WEB_PAGE (build/web/javapage.html), JAVAPAGE_WEB_SMALL_PAGE
#   (build/web-small-memory/javapage.html), JAVAPAGE_PROGRAM (build/ci/javapage),
#   JAVAPAGE_SITE_PROGRAM (build/ci/javapage-site) and
#   JAVAPAGE_ENGINES (chromium,firefox,webkit) name other builds or fewer engines.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (under CI=true every web test must run)"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(module.test.mjs site.test.mjs memory.test.mjs page.test.mjs)

export JAVAPAGE_WEB_PAGE="${JAVAPAGE_WEB_PAGE:-$repo/build/web/javapage.html}"
export JAVAPAGE_WEB_SMALL_PAGE="${JAVAPAGE_WEB_SMALL_PAGE:-$repo/build/web-small-memory/javapage.html}"
export JAVAPAGE_PROGRAM="${JAVAPAGE_PROGRAM:-$repo/build/ci/javapage}"
export JAVAPAGE_SITE_PROGRAM="${JAVAPAGE_SITE_PROGRAM:-$repo/build/ci/javapage-site}"
command -v node >/dev/null 2>&1 ||
  skip "Node.js (node) is not installed; as root, 'bash tests/browser/setup.sh' installs it"
too_old=$(node "$repo/tests/browser/node-version.mjs") || skip "$too_old"
[ -f "$JAVAPAGE_WEB_PAGE" ] || skip "no $JAVAPAGE_WEB_PAGE: 'bash scripts/web.sh' makes it"
[ -f "$JAVAPAGE_WEB_SMALL_PAGE" ] ||
  skip "no $JAVAPAGE_WEB_SMALL_PAGE: 'bash scripts/web.sh -B build/web-small-memory -DJAVAPAGE_WEB_MAXIMUM_MEMORY=64MB' makes it"
[ -x "$JAVAPAGE_PROGRAM" ] || skip "no $JAVAPAGE_PROGRAM: 'bash scripts/test.sh' builds it"
[ -x "$JAVAPAGE_SITE_PROGRAM" ] || skip "no $JAVAPAGE_SITE_PROGRAM: 'bash scripts/test.sh' builds it"
zip=$(bash "$repo/scripts/jdk-sources.sh" --installed 2>&1) ||
  skip "$zip; as root, 'bash tests/browser/setup.sh' installs it"
export JAVAPAGE_SRC_ZIP=$zip

missing=()
if [[ " ${tests[*]} " == *" page.test.mjs "* ]]; then
  for package in playwright-core puppeteer-core selenium-webdriver; do
    [ -f "$repo/tests/browser/node_modules/$package/package.json" ] ||
      skip "$package is not installed; 'bash tests/browser/setup.sh' runs npm ci in tests/browser"
  done
  found=()
  while read -r engine state reason; do
    if [ "$state" = ok ]; then found+=("$engine"); else missing+=("$engine $reason"); fi
  done < <(node "$repo/tests/browser/locate.mjs" ${JAVAPAGE_ENGINES:-chromium firefox webkit})
  if [ ${#missing[@]} -gt 0 ] && { [ "${CI:-}" = true ] || [ ${#found[@]} -eq 0 ]; }; then
    skip "$(printf '%s; ' "${missing[@]}")"
  fi
  JAVAPAGE_ENGINES="$(IFS=,; echo "${found[*]}")"
  export JAVAPAGE_ENGINES
fi
export JAVAPAGE_BROWSER_OUT="${JAVAPAGE_BROWSER_OUT:-$repo/build/web-out}"
cd "$here" && node --test "${tests[@]}"
status=$?
[ "$status" -eq 0 ] && [ ${#missing[@]} -gt 0 ] && skip "$(printf '%s; ' "${missing[@]}")"
exit "$status"
