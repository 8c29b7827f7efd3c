#!/usr/bin/env bash
# Unpacks the JDK's java/util sources into DIR for the site's tests, when the JDK's sources are
# installed (scripts/jdk-sources.sh --installed); otherwise leaves DIR missing, and the test
# that reads it is skipped.
#   usage: tests/site/jdk-util.sh DIR
set -euo pipefail
dir=$1
zip=$(bash "$(dirname "$0")/../../scripts/jdk-sources.sh" --installed 2>/dev/null || true)
rm -rf "$dir"
if [ -z "$zip" ] || ! command -v unzip >/dev/null; then
  exit 0
fi
mkdir -p "$dir.tmp"
unzip -q -o "$zip" 'java.base/java/util/*' -d "$dir.tmp"
mv "$dir.tmp/java.base/java/util" "$dir"
rm -rf "$dir.tmp"
