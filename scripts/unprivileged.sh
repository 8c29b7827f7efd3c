#!/usr/bin/env bash
# Runs the end-to-end table and javapage-site's tests (build/ci unless a build directory is
# given) as a user without privileges. Root may read and write whatever the permission bits say, so a run as root skips
# the rows about unreadable and unwritable files. Run as root, this copies the table and the
# program into a fresh directory that nobody may read and search (the build tree's parents may
# be private to root) and runs them there as nobody; run as anyone else, it runs them as built.
# Exits non-zero when a row fails, or when a row still finds itself run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/ci}
tests=$build/tests/e2e/e2e_tests
program=$build/javapage
site_tests=$build/tests/site/site_tests
site=$build/javapage-site
for file in "$tests" "$program" "$site_tests" "$site"; do
  if [ ! -x "$file" ]; then
    echo "unprivileged.sh: $file is missing: build first (cmake --build --preset ci)" >&2
    exit 1
  fi
done

if [ "$(id -u)" -ne 0 ]; then
  "$tests" --program="$program"
  exec "$site_tests" --program="$site"
fi

# /tmp, not $TMPDIR: root's own may be private.
dir=$(mktemp -d /tmp/javapage-unprivileged-XXXXXX)
trap 'rm -rf "$dir"' EXIT
install -m 0755 "$tests" "$program" "$site_tests" "$site" "$dir/"
chmod 0755 "$dir"  # mktemp makes it private to root
# The tests make their directories here, not in a temporary directory of root's.
install -d -m 0700 -o nobody -g nogroup "$dir/tmp"

log=$dir/log
status=0
(cd "$dir" && setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs \
  env TMPDIR="$dir/tmp" HOME="$dir/tmp" sh -c \
  './e2e_tests --program=./javapage && ./site_tests --program=./javapage-site') 2>&1 |
  tee "$log" || status=$?
if grep -q 'run as root' "$log"; then
  echo "unprivileged.sh: rows were skipped as run by root" >&2
  exit 1
fi
exit "$status"
