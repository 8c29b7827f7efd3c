#!/usr/bin/env bash
# Installs what the browser tests need, the Debian packages only as root: Node.js and npm
# (Debian's nodejs and npm, when there is no node), the three engines (chromium; firefox-esr;
# WebKitGTK's webkit2gtk-driver with libwebkit2gtk-4.1-0, whose MiniBrowser it drives, and
# xvfb with xauth for MiniBrowser's X display), the JDK's sources that the real-code test
# reads (the package scripts/jdk-sources.sh names: openjdk-17-source, or openjdk-21-source on
# Debian 13), and then the npm packages of package-lock.json (npm ci). Does nothing when all
# are in place already. What cannot be installed here is named, and the tests that need it
# then report themselves skipped (under CI=true they fail instead).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/require.sh"  # apt_get
status=0

missing=()
command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
[ -n "${JAVAPAGE_CHROMIUM:-}" ] || command -v chromium >/dev/null 2>&1 || missing+=(chromium fonts-dejavu-core)
[ -n "${JAVAPAGE_FIREFOX:-}" ] || command -v firefox-esr >/dev/null 2>&1 || command -v firefox >/dev/null 2>&1 ||
  missing+=(firefox-esr fonts-dejavu-core)
if [ -z "${JAVAPAGE_MINIBROWSER:-}" ]; then
  command -v WebKitWebDriver >/dev/null 2>&1 && compgen -G '/usr/lib/*/webkit2gtk-4.1/MiniBrowser' >/dev/null ||
    missing+=(webkit2gtk-driver libwebkit2gtk-4.1-0 fonts-dejavu-core)
fi
# xauth is only a recommendation of xvfb, and xvfb-run needs it.
command -v xvfb-run >/dev/null 2>&1 || missing+=(xvfb)
command -v xauth >/dev/null 2>&1 || missing+=(xauth)
bash "$here/../../scripts/jdk-sources.sh" --installed >/dev/null 2>&1 ||
  missing+=("$(bash "$here/../../scripts/jdk-sources.sh" --package)")
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "browser tests: installing ${missing[*]}"
    if ! { apt_get update -q && apt_get install -y -q --no-install-recommends "${missing[@]}"; }; then
      echo "browser tests: installing ${missing[*]} failed"
      status=1
    fi
  else
    echo "browser tests: ${missing[*]} missing; install them as root (apt-get install ${missing[*]})"
  fi
fi

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "browser tests: Node.js and npm are missing; install them to run the browser tests"
elif ! too_old=$(node "$here/node-version.mjs"); then
  # Debian 12's own nodejs is 18: a newer Node has to come from elsewhere.
  echo "browser tests: $too_old; the browser tests cannot run with it"
elif cmp -s "$here/package-lock.json" "$here/node_modules/.installed-lock.json"; then
  : # node_modules was installed from this very lock file
elif (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund); then
  cp "$here/package-lock.json" "$here/node_modules/.installed-lock.json"
else
  echo "browser tests: npm ci in tests/browser failed"
  [ "$(id -u)" -eq 0 ] && status=1
fi
exit "$status"
