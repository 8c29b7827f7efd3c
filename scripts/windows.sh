#!/usr/bin/env bash
# Builds javapage as a 32-bit Windows console program (build/windows/javapage.exe) and runs the
# end-to-end table on it under wine, expecting the very bytes the Linux build gives; names in
# any script, given as arguments and typed through a pipe and at a console (a terminal of the
# test's own, which wine's console host takes), and the rows that only Windows has. Then the
# same for javapage-site.exe: its table under wine, and its site of a tree whose folders and
# sources are named in other scripts than Latin against the Linux build's site of it, byte for
# byte.
#
# Installs what is missing (mingw-w64, wine, and what the Linux test build needs) when run as
# root; otherwise names the missing packages and stops. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/require.sh

say() { printf 'windows.sh: %s\n' "$*" >&2; }

# wine32 is an i386 package: dpkg must know that architecture before apt can install it.
if command -v dpkg >/dev/null 2>&1 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    say "wine32 needs the i386 architecture: sudo dpkg --add-architecture i386 && sudo apt-get update"
    exit 1
  fi
  dpkg --add-architecture i386
fi
require_packages cmake make g++-mingw-w64-i686 wine wine32:i386

# The end-to-end runners are part of the Linux build.
e2e=build/ci/tests/e2e/e2e_tests
hardening=build/ci/tests/hardening/hardening_tests
site_tests=build/ci/tests/site/site_tests
linux_site=build/ci/javapage-site
if [ ! -x "$e2e" ] || [ ! -x "$hardening" ] || [ ! -x "$site_tests" ] || [ ! -x "$linux_site" ]; then
  require_packages g++ libgtest-dev libgmock-dev
  say "building the Linux test build"
  cmake --preset ci >/dev/null
  cmake --build --preset ci -j"$(nproc)"
fi

say "building the Windows program, and the one that classifies its source byte by byte"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
cmake --preset windows-scalar >/dev/null
cmake --build --preset windows-scalar -j"$(nproc)"
exe=build/windows/javapage.exe
scalar_exe=build/windows-scalar/javapage.exe
site_exe=build/windows/javapage-site.exe

# Each a 32-bit PE that stands alone: it may import only DLLs that come with Windows.
for program in "$exe" "$site_exe"; do
  if ! i686-w64-mingw32-objdump -f "$program" | grep -q 'file format pei-i386'; then
    say "$program is not a 32-bit Windows program"
    exit 1
  fi
  foreign=$(i686-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$' || true)
  if [ -n "$foreign" ]; then
    say "$program needs DLLs that Windows does not bring along: ${foreign//$'\n'/ }"
    exit 1
  fi
done

# A prefix of wine's own for this run, made before the first test: wine announces a new or
# updated prefix on standard error, which must not reach the compared output. The server is
# kept up for the whole table, so that each case starts quickly.
export WINEPREFIX="$PWD/build/windows/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all
# Wine maps Unix names and arguments to Windows ones in the Unix locale's character set: UTF-8,
# for the tables of names in other scripts than Latin.
export LC_ALL=C.UTF-8
unset DISPLAY
say "preparing the wine prefix"
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true  # a server an interrupted run of this script left behind
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# No .NET runtime or browser engine: wine would offer to download them.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1

say "running the end-to-end table under wine"
"$e2e" --program="$exe" --launcher=wine --windows
say "running the bad-input table under wine"
"$hardening" --program="$exe" --launcher=wine --windows
say "running the end-to-end table under wine on the program without vector instructions"
"$e2e" --program="$scalar_exe" --launcher=wine --windows

# The site's table, and every page of the JDK's java/util against javapage's where the JDK's
# sources are here (tests/site/jdk-util.sh unpacks them; without them that row skips itself).
say "running the site's table under wine"
jdk_util="$PWD/build/windows/jdk-util"
bash tests/site/jdk-util.sh "$jdk_util"
JAVAPAGE_JDK_UTIL="$jdk_util" "$site_tests" --program="$site_exe" --launcher=wine --windows

# One tree, its site made by each build in a copy of its own: folders and sources named in
# Greek, Chinese and with accents, tabs, CR LF, a windows-1252 byte, an empty source, and the
# complete keyword file (line numbers on) found in the current folder. The two sites, and what
# the two consoles said, must be the same bytes.
say "comparing javapage-site.exe's site of a tree named in other scripts with the Linux one"
sites=build/windows/site-compare
rm -rf "$sites"
for build in linux windows; do
  tree="$sites/$build"
  mkdir -p "$tree/src/Σχήμα" "$tree/src/中文/深" "$tree/src/Café"
  printf 'class Résumé {\n\tint x; // é\n}\n' >"$tree/src/Σχήμα/Résumé.java"
  printf 'class 数据 {\r\n  String s = "中文";\r\n}\r\n' >"$tree/src/中文/数据.java"
  printf 'class Tief {}\n' >"$tree/src/中文/深/Tief.java"
  printf '// caf\xE9 in windows-1252\nclass Menu {}\n' >"$tree/src/Café/Menu.java"
  : >"$tree/src/Café/Vide.java"
  printf 'class Top { Résumé r; }\n' >"$tree/src/Top.java"
  cp examples/complete/keyWords.txt "$tree/keyWords.txt"
done
root=$PWD
(cd "$sites/linux" && "$root/$linux_site" src >console.out 2>console.err) ||
  { say "the Linux javapage-site failed on the tree: $(cat "$sites/linux/console.err")"; exit 1; }
(cd "$sites/windows" && wine "$root/$site_exe" src >console.out 2>console.err) ||
  { say "javapage-site.exe failed on the tree: $(cat "$sites/windows/console.err")"; exit 1; }
pages=$(cd "$sites/linux/src" && find . -name '*.java' | wc -l)
written=$(cd "$sites/windows/site" && find . -name '*.html' ! -name index.html | wc -l)
listed=$(grep -c '^<tr><td><a href=' "$sites/windows/site/index.html" || true)
if [ "$written" -ne "$pages" ] || [ "$listed" -ne "$pages" ]; then
  say "javapage-site.exe wrote $written pages and its index lists $listed, of $pages sources"
  exit 1
fi
if ! diff -r "$sites/linux/site" "$sites/windows/site" ||
  ! cmp "$sites/linux/console.out" "$sites/windows/console.out" ||
  ! cmp "$sites/linux/console.err" "$sites/windows/console.err"; then
  say "javapage-site.exe's site or console differs from the Linux build's (in $sites)"
  exit 1
fi
say "javapage-site.exe wrote the Linux build's very site: $pages pages and the index"
