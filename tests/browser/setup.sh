#!/usr/bin/env bash
# Installs what the browser tests need: Debian's chromium (only as root) and the npm
# packages of package-lock.json (npm ci). Does nothing when both are in place already.
# What cannot be installed here is named, and the browser test then reports itself skipped.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
status=0

if ! command -v chromium >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "browser tests: installing chromium"
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends chromium fonts-dejavu-core; }; then
      echo "browser tests: installing chromium failed"
      status=1
    fi
  else
    echo "browser tests: chromium is missing; install Debian's chromium package as root (apt-get install chromium)"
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
