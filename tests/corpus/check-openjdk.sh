#!/usr/bin/env bash
# Converts every Java file of the OpenJDK sources (the src.zip that scripts/jdk-sources.sh
# finds: Debian's openjdk-17-source, or openjdk-21-source on Debian 13) twice, once as it is
# and once with CR LF line ends, and checks that every run succeeds and that both copies
# give the same page and the same console text.
#   usage: tests/corpus/check-openjdk.sh [JAVAPAGE] [SRC_ZIP]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$root/build/ci/javapage}")
zip=${2:-}
[ -n "$zip" ] || zip=$(bash "$root/scripts/jdk-sources.sh" --installed) || exit 1
[ -f "$zip" ] || { echo "no $zip" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/src"
find "$work/src" -name '*.java' -type f > "$work/files"

check_one() {
  local source=$1 program=$2 keywords=$3
  local dir name
  dir=$(mktemp -d "$TMPDIR/one.XXXXXX")
  name=$(basename "$source")
  mkdir "$dir/lf" "$dir/crlf"
  cp "$keywords" "$dir/lf/keyWords.txt"
  cp "$keywords" "$dir/crlf/keyWords.txt"
  cp "$source" "$dir/lf/$name"
  perl -pe 's/\n/\r\n/' "$source" > "$dir/crlf/$name"
  for copy in lf crlf; do
    (cd "$dir/$copy" && "$program" "$name" page.html < /dev/null > out 2> err; echo $? > rc) || true
  done
  if [ "$(cat "$dir/lf/rc")" != 0 ] || [ "$(cat "$dir/crlf/rc")" != 0 ] || [ -s "$dir/lf/err" ]; then
    echo "FAILED RUN: $source (exit $(cat "$dir/lf/rc") / $(cat "$dir/crlf/rc"))"
  elif ! cmp -s "$dir/lf/page.html" "$dir/crlf/page.html" || ! cmp -s "$dir/lf/out" "$dir/crlf/out"; then
    echo "DIFFERENT: $source"
  fi
  rm -rf "$dir"
}
export -f check_one
export TMPDIR=$work

total=$(wc -l < "$work/files")
xargs -a "$work/files" -d '\n' -P "$(nproc)" -I{} bash -c 'check_one "$1" "$2" "$3"' _ {} \
  "$program" "$root/examples/keyWords.txt" > "$work/report"
problems=$(wc -l < "$work/report")
head -20 "$work/report"
echo "$total files converted twice, $problems with problems"
[ "$problems" -eq 0 ]
