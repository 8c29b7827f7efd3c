#!/usr/bin/env bash
# Builds the web page, build/web/javapage.html, with Debian's emscripten (installed when run
# as root): one HTML file holding the conversion compiled to WebAssembly, the page's script, the
# zip library of web/package-lock.json (npm ci) and the built-in keyWords.txt.
#   bash scripts/web.sh [CMAKE_OPTION...]   options go to the configure step, such as
#   -B build/web-small -DJAVAPAGE_WEB_MAXIMUM_MEMORY=64MB for a build of another memory cap.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make emscripten

# emscripten's tools run under node and need the modules Debian installs for its own node,
# which a node from elsewhere does not look for.
if [ -d /usr/share/nodejs ]; then
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi
binary=build/web
for ((i = 1; i <= $#; i++)); do
  if [ "${!i}" = -B ]; then
    next=$((i + 1))
    binary=${!next}
  fi
done
# The zip library the page bundles, as web/package-lock.json pins it.
command -v npm >/dev/null 2>&1 || require_packages nodejs npm
if ! cmp -s web/package-lock.json web/node_modules/.installed-lock.json; then
  (cd web && npm ci --no-audit --no-fund --silent)
  cp web/package-lock.json web/node_modules/.installed-lock.json
fi
# emcmake names the configure step it runs on standard error: only its own errors are shown.
emcmake cmake --preset web "$@" > /dev/null 2> >(grep -v "^configure: " >&2)
cmake --build "$binary" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
page="$binary/javapage.html"
echo "$page: $(wc -c < "$page") bytes, $(gzip -9 -c "$page" | wc -c) gzip'd"
