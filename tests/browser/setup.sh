#!/usr/bin/env bash
# Installs what the browser tests need: Debian's chromium and openjdk-17-source (whose
# src.zip the real-code test reads), only as root, and the npm packages of package-lock.json
# (npm ci). Does nothing when all are in place already. What cannot be installed here is
# named, and the tests that need it then report themselves skipped.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
status=0

missing=()
command -v chromium >/dev/null 2>&1 || missing+=(chromium fonts-dejavu-core)
[ -f /usr/lib/jvm/openjdk-17/lib/src.zip ] || missing+=(openjdk-17-source)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "browser tests: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt=(apt-get -o DPkg::Lock::Timeout=900)
    if ! { "${apt[@]}" update -q && "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"; }; then
      echo "browser tests: installing ${missing[*]} failed"
      status=1
    fi
  else
    echo "browser tests: ${missing[*]} missing; install them as root (apt-get install ${missing[*]})"
  fi
fi

if ! command -v npm >/dev/null 2>&1; then
  echo "browser tests: Node.js and npm are missing; install them to run the browser tests"
elif cmp -s "$here/package-lock.json" "$here/node_modules/.installed-lock.json"; then
  : # node_modules was installed from this very lock file
elif (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund); then
  cp "$here/package-lock.json" "$here/node_modules/.installed-lock.json"
else
  echo "browser tests: npm ci in tests/browser failed"
  [ "$(id -u)" -eq 0 ] && status=1
fi
exit "$status"
