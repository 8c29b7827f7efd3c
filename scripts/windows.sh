#!/usr/bin/env bash
# Builds javapage as a 32-bit Windows console program (build/windows/javapage.exe) and runs the
# end-to-end table on it under wine, expecting the very bytes the Linux build gives; names in
# any script, given as arguments and typed through a pipe and at a console (a terminal of the
# test's own, which wine's console host takes), and the rows that only Windows has.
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
if [ ! -x "$e2e" ] || [ ! -x "$hardening" ]; then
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

# A 32-bit PE that stands alone: it may import only DLLs that come with Windows.
if ! i686-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-i386'; then
  say "$exe is not a 32-bit Windows program"
  exit 1
fi
foreign=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$' || true)
if [ -n "$foreign" ]; then
  say "$exe needs DLLs that Windows does not bring along: ${foreign//$'\n'/ }"
  exit 1
fi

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
