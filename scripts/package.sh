#!/usr/bin/env bash
# Builds the packages and tries each as a user would:
#   bash scripts/package.sh deb   build/program/package/javapage_VERSION_amd64.deb
#                                 (preset program, cpack DEB)
#   bash scripts/package.sh zip   build/windows/package/javapage-VERSION-win32.zip
#                                 (preset windows, cpack ZIP)
#   bash scripts/package.sh html  build/web/package/javapage-VERSION.html
#                                 (preset web, through scripts/web.sh)
#   bash scripts/package.sh       all three
# deb: checks the manual pages for warnings and the package with lintian; checks what
# `cmake --install` puts into a fresh prefix, runs javapage and javapage-site and the README's
# recipes with it and removes it as the README says; installs the package with dpkg, runs
# javapage from PATH in a fresh directory, compares its page with the build tree's, makes a
# site of a small tree with javapage-site from PATH, runs the README's recipes, reads
# `man javapage` and `man javapage-site` and removes the package again; then installs it once
# more without /usr/share/doc, as minimal systems do, and converts the example with the
# installed keyWords.txt, alone and as a site. zip: unpacks it into a fresh directory, checks
# that javapage-site.exe is there beside javapage.exe, converts its example there under wine
# with its own keyWords.txt, and runs the README's cmd recipes there. html: converts the example
# in the page's module under node, with its built-in keyWords.txt and with the small one, and
# compares the pages with the build tree's.
#
# Installs what is missing when run as root; the .deb alone needs nothing of wine or mingw.
# Installing the .deb needs root; without it that part is skipped, and said so. Exits non-zero
# on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh

say() { printf 'package.sh: %s\n' "$*" >&2; }
fail() {
  say "$*"
  exit 1
}

build_deb=true
build_zip=true
build_html=true
case ${1:-} in
  deb) build_zip=false build_html=false ;;
  zip) build_deb=false build_html=false ;;
  html) build_deb=false build_zip=false ;;
  '') ;;
  *) fail "usage: bash scripts/package.sh [deb|zip|html]" ;;
esac

root=false
[ "$(id -u)" -eq 0 ] && root=true

# Both parts compare their pages with those of the Linux build.
require_packages cmake make g++
if $build_deb; then
  # dpkg-dev and file: cpack's dependency list (dpkg-shlibdeps). groff-base, man-db and
  # bsdextrautils (col): the manual page. runuser (util-linux) is always there.
  require_packages dpkg-dev file lintian groff-base man-db bsdextrautils
fi
if $build_zip; then
  # wine32 is an i386 package: dpkg must know that architecture before apt can install it.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $root || fail "wine32 needs the i386 architecture: sudo dpkg --add-architecture i386 && sudo apt-get update"
    dpkg --add-architecture i386
  fi
  # binutils-mingw-w64-i686, with g++-mingw-w64-i686: windres reads the version resource back.
  require_packages g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 unzip
fi

work=$(mktemp -d)
chmod 755 "$work"
installed_here=false
cleanup() {
  if $installed_here; then dpkg -r javapage >/dev/null 2>&1 || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a command as an unprivileged user when this script runs as root: CI runs as root,
# which would hide a file the package leaves unreadable.
as_user() {
  if $root; then
    runuser -u nobody -- env HOME="$work" PATH="$PATH" "$@"
  else
    "$@"
  fi
}

# A fresh directory that the unprivileged user can write.
fresh_dir() {
  local dir
  dir=$(mktemp -d "$work/$1.XXXX")
  if $root; then chown nobody "$dir"; fi
  echo "$dir"
}

# ---------------------------------------------------------------- the Linux build
say "building the Linux program"
cmake --preset program >/dev/null
cmake --build --preset program -j"$(nproc)" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/program/CMakeCache.txt)
[ -n "$version" ] || fail "no project version in build/program/CMakeCache.txt"

# The README's first step on a fresh machine, which builds the same preset: without a
# terminal, the script's last line must still be a line of its own after the pause prompt.
say "scripts/example.sh without a terminal"
ending=$(bash scripts/example.sh </dev/null 2>&1 | tail -n 2 | tr -d '\r')
[ "$ending" = "Press Enter to exit program..."$'\n'"Open $PWD/examples/Shapes.html in a browser." ] ||
  fail "scripts/example.sh ends with: $ending"

# The page and console text that a program makes of a Java file with a keyword file, in a
# fresh directory of their own: fresh_run NAME PROGRAM JAVA KEYWORDS. The pause at the end
# gets the end of input.
fresh_run() {
  local dir
  dir=$(fresh_dir "$1")
  cp "$3" "$dir/Shapes.java"
  cp "$4" "$dir/keyWords.txt"
  chmod 644 "$dir"/*
  (cd "$dir" && as_user "$2" Shapes </dev/null >console.txt 2>&1) ||
    fail "$2 failed on $3 with $4: $(cat "$dir/console.txt")"
  echo "$dir"
}

# The build tree's pages, which every package must give byte for byte.
program=$PWD/build/program/javapage
small=$(fresh_run small "$program" examples/Shapes.java examples/keyWords.txt)
complete=$(fresh_run complete "$program" examples/Shapes.java examples/complete/keyWords.txt)

# A site of a small tree, made as the unprivileged user in a fresh directory by a
# javapage-site, with no keyWords.txt there: site_run NAME PROGRAM KEYWORDS, where KEYWORDS is
# the installed keyword file it must find beside its own folder. Its pages with --plain
# must be the build tree's with the complete keyword file, and the page of the source in a
# subfolder must link to the index above it.
site_run() {
  local dir
  dir=$(fresh_dir "$1")
  mkdir -p "$dir/src/shapes"
  cp examples/Shapes.java "$dir/src/shapes/"
  cp examples/Wide.java "$dir/src/"
  chmod -R a+rX "$dir/src"
  (cd "$dir" && as_user "$2" -o site src </dev/null >console.txt 2>&1) ||
    fail "$2 failed on a small tree: $(cat "$dir/console.txt")"
  (cd "$dir" && as_user "$2" --plain -o plain src </dev/null >plain.txt 2>&1) ||
    fail "$2 --plain failed on a small tree: $(cat "$dir/plain.txt")"
  for file in index.html Wide.html shapes/Shapes.html; do
    [ -f "$dir/site/$file" ] || fail "$2 wrote no site/$file: $(cat "$dir/console.txt")"
  done
  grep -q '<a href="../index.html">Index</a>' "$dir/site/shapes/Shapes.html" ||
    fail "$2's page of a source in a subfolder has no link to the index"
  grep -q 'href="shapes/Shapes.html"' "$dir/site/index.html" || fail "$2's index has no link to the page"
  cmp "$complete/Shapes.html" "$dir/plain/shapes/Shapes.html"
  grep -qx 'Wrote 2 pages and site/index.html' "$dir/console.txt" ||
    fail "$2 did not say what it wrote: $(cat "$dir/console.txt")"
  # The installed keyword file and the built-in one are the same complete file, so the pages
  # cannot tell them apart; the console's line says which it read.
  grep -qx "Keyword file: $3" "$dir/console.txt" ||
    fail "$2 did not read the installed keyword file $3: $(cat "$dir/console.txt")"
  echo "$dir"
}

# The README's recipes for many files, run as the unprivileged user with a javapage and the
# complete keyWords.txt that goes with it: recipes PROGRAM KEYWORDS.
recipes() {
  as_user bash "$PWD/tests/readme/recipes.sh" unix "$1" "$2" "$program"
}

made=()
if $build_deb; then
  # -------------------------------------------------------------- the manual page
  say "checking the manual pages for warnings"
  for page in docs/javapage.1 docs/javapage-site.1; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    warnings+=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings:"$'\n'"$warnings"
  done

  # -------------------------------------------------------------- the Debian package
  say "building the Debian package"
  rm -rf build/program/package
  (cd build/program && cpack -G DEB >/dev/null)
  deb=build/program/package/javapage_${version}_amd64.deb
  [ -f "$deb" ] || fail "cpack made no $deb"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"

  say "cmake --install into a fresh prefix"
  prefix=$work/prefix
  cmake --install build/program --prefix "$prefix" >/dev/null
  for file in bin/javapage bin/javapage-site share/man/man1/javapage.1 \
    share/man/man1/javapage-site.1 share/javapage/keyWords.txt \
    share/doc/javapage/README.md share/doc/javapage/examples/Shapes.java \
    share/doc/javapage/examples/Wide.java share/doc/javapage/examples/keyWords.txt; do
    [ -f "$prefix/$file" ] || fail "cmake --install left out $file"
  done
  chmod -R a+rX "$prefix"
  run=$(fresh_run prefix "$prefix/bin/javapage" "$prefix/share/doc/javapage/examples/Shapes.java" \
    "$prefix/share/doc/javapage/examples/keyWords.txt")
  cmp "$small/Shapes.html" "$run/Shapes.html"
  cmp "$small/console.txt" "$run/console.txt"
  run=$(fresh_run prefix-complete "$prefix/bin/javapage" examples/Shapes.java \
    "$prefix/share/javapage/keyWords.txt")
  cmp "$complete/Shapes.html" "$run/Shapes.html"
  for page in javapage javapage-site; do
    grep -q "^\.TH ${page^^} 1 [^ ]* \"javapage $version\"" "$prefix/share/man/man1/$page.1" ||
      fail "cmake --install's $page.1 does not name version $version in its title line"
  done
  site_run prefix-site "$prefix/bin/javapage-site" "$(realpath "$prefix")/share/javapage/keyWords.txt" >/dev/null
  recipes "$prefix/bin/javapage" "$prefix/share/javapage/keyWords.txt"
  bash tests/readme/recipes.sh uninstall "$prefix"

  say "lintian"
  cp "$deb" "$work/"
  chmod 644 "$work/$(basename "$deb")"
  lintian_log=$work/lintian.txt
  as_user lintian --display-info --pedantic --show-overrides "$work/$(basename "$deb")" \
    >"$lintian_log" 2>&1 || true
  cat "$lintian_log"
  # No licence has been chosen yet; the errors that causes are the only ones allowed.
  errors=$(grep '^E: ' "$lintian_log" | grep -viE 'copyright|licen[cs]e' || true)
  [ -z "$errors" ] || fail "lintian reports errors"
  # The override for keyWords.txt outside /usr/share/doc must be the one lintian applies.
  grep -q '^O: javapage: package-contains-documentation-outside-usr-share-doc' "$lintian_log" ||
    fail "lintian did not apply the package's override for keyWords.txt"
  if grep -E '^[EWIP]: .*(-override|package-contains-documentation-outside-usr-share-doc)' "$lintian_log"; then
    fail "lintian's overrides of the package do not fit what it finds"
  fi

  if ! $root; then
    say "skipping the installation of $deb: dpkg -i needs root"
  else
    if dpkg-query -W -f='${Status}' javapage 2>/dev/null | grep -q 'install ok installed'; then
      fail "a javapage package is installed already; remove it first (dpkg -r javapage)"
    fi
    say "dpkg -i $deb"
    installed_here=true
    dpkg -i "$deb" >/dev/null
    for command in javapage javapage-site; do
      [ "$(command -v $command)" = /usr/bin/$command ] || fail "$command is not on PATH as /usr/bin/$command"
    done
    for page in javapage javapage-site; do
      [ -f /usr/share/man/man1/$page.1.gz ] ||
        fail "dpkg did not install the manual page $page.1 (is /usr/share/man excluded in /etc/dpkg/dpkg.cfg.d?)"
    done

    say "javapage from PATH on the installed example"
    doc=/usr/share/doc/javapage
    run=$(fresh_run installed javapage "$doc/examples/Shapes.java" "$doc/examples/keyWords.txt")
    cmp "$small/Shapes.html" "$run/Shapes.html"
    cmp "$small/console.txt" "$run/console.txt"
    run=$(fresh_run installed-complete javapage "$doc/examples/Shapes.java" /usr/share/javapage/keyWords.txt)
    cmp "$complete/Shapes.html" "$run/Shapes.html"
    say "javapage-site from PATH on a small tree"
    site_run installed-site javapage-site /usr/share/javapage/keyWords.txt >/dev/null
    recipes /usr/bin/javapage /usr/share/javapage/keyWords.txt

    say "man javapage"
    manual=$work/manual.txt
    MANWIDTH=80 MANPAGER=cat man javapage 2>&1 | col -b >"$manual"
    head -n 12 "$manual"
    grep -q "javapage - turn a Java source file into a coloured HTML page" "$manual" ||
      fail "man javapage does not show the manual page"
    grep -q "javapage $version" "$manual" || fail "the installed manual page does not name version $version"
    say "man javapage-site"
    MANWIDTH=80 MANPAGER=cat man javapage-site 2>&1 | col -b >"$manual"
    head -n 8 "$manual"
    grep -qE "javapage-site[[:space:]]+-[[:space:]]+turn a tree of Java sources" "$manual" ||
      fail "man javapage-site does not show the manual page"
    grep -q "javapage $version" "$manual" ||
      fail "the installed manual page of javapage-site does not name version $version"

    say "dpkg -r javapage"
    dpkg -r javapage >/dev/null
    installed_here=false
    for command in javapage javapage-site; do
      [ ! -e /usr/bin/$command ] || fail "dpkg -r left /usr/bin/$command behind"
    done

    # Minimal and container images install packages without /usr/share/doc but for the
    # copyright files; the program must not need anything from there. The include takes the
    # wildcard that those images use: dpkg makes the directories of a re-included file only
    # for a pattern whose part before its first wildcard is their prefix, so with the plain
    # path /usr/share/doc/javapage/copyright it fails to unpack that file.
    say "dpkg -i $deb without /usr/share/doc"
    installed_here=true
    dpkg -i --path-exclude='/usr/share/doc/*' --path-include='/usr/share/doc/*/copyright' \
      "$deb" >/dev/null
    docs=$(find /usr/share/doc/javapage -type f -printf '%P ')
    [ "$docs" = "copyright " ] || fail "dpkg --path-exclude=/usr/share/doc/* left: $docs"
    run=$(fresh_run minimal javapage examples/Shapes.java /usr/share/javapage/keyWords.txt)
    cmp "$complete/Shapes.html" "$run/Shapes.html"
    cmp "$complete/console.txt" "$run/console.txt"
    site_run minimal-site javapage-site /usr/share/javapage/keyWords.txt >/dev/null
    recipes /usr/bin/javapage /usr/share/javapage/keyWords.txt
    dpkg -r javapage >/dev/null
    installed_here=false
    [ ! -e /usr/share/javapage ] || fail "dpkg -r left /usr/share/javapage behind"
  fi
  made+=("$deb")
fi

if $build_zip; then
  # -------------------------------------------------------------- the Windows zip
  say "building the Windows zip"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$(nproc)" >/dev/null
  rm -rf build/windows/package
  (cd build/windows && cpack -G ZIP >/dev/null)
  zip=build/windows/package/javapage-${version}-win32.zip
  [ -f "$zip" ] || fail "cpack made no $zip"
  unzip -l "$zip"

  unpacked=$(fresh_dir zip)
  unzip -q "$zip" -d "$unpacked"
  folder=$unpacked/javapage-${version}-win32
  listing=$(cd "$folder" && find . -type f | sort | tr '\n' ' ')
  [ "$listing" = "./README.txt ./Shapes.java ./javapage-site.exe ./javapage.exe ./keyWords.txt " ] ||
    fail "unexpected files in $zip: $listing"

  # Notepad of old shows a file with LF line ends as one line.
  for file in README.txt keyWords.txt Shapes.java; do
    if grep -q $'[^\r]$\|^$' "$folder/$file"; then fail "$file in $zip has lines that do not end in CR LF"; fi
  done
  # The complete keyword file, line ends aside.
  tr -d '\r' <"$folder/keyWords.txt" | cmp - examples/complete/keyWords.txt

  for exe in "$folder/javapage.exe" "$folder/javapage-site.exe"; do
    name=$(basename "$exe")
    i686-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-i386' || fail "$name is not a 32-bit Windows program"
    foreign=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
      grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$' || true)
    [ -z "$foreign" ] || fail "$name needs DLLs that Windows does not bring along: ${foreign//$'\n'/ }"
  done
  grep -qF '    javapage-site -o site src' "$folder/README.txt" ||
    fail "the zip's README.txt does not show javapage-site"
  exe=$folder/javapage.exe

  say "the version resource of javapage.exe, read back"
  resource=$(i686-w64-mingw32-windres -J coff -O rc -i "$exe")
  echo "$resource" | sed -n '/VERSIONINFO/,$p'
  IFS=. read -r major minor patch <<<"$version"
  for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
    "VALUE \"ProductName\", \"javapage\"" "VALUE \"ProductVersion\", \"$version\"" \
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"javapage.exe\"" \
    "VALUE \"FileDescription\", \"Turns a Java source file into a coloured HTML page\""; do
    grep -qF "$line" <<<"$resource" || fail "the version resource lacks: $line"
  done

  say "the zip's example under wine"
  export WINEPREFIX="$PWD/build/windows/wine-prefix"
  export WINEARCH=win32
  export WINEDEBUG=-all
  unset DISPLAY
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p
  # No .NET runtime or browser engine: wine would offer to download them.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
  # From a console, with the name as its argument...
  (cd "$folder" && wine javapage.exe Shapes </dev/null >"$work/wine-console.txt") ||
    fail "javapage.exe failed: $(cat "$work/wine-console.txt")"
  cmp "$complete/Shapes.html" "$folder/Shapes.html"
  cmp "$complete/console.txt" "$work/wine-console.txt"
  # ...and as a double-click would run it: both names answered at the prompts, then Enter.
  rm "$folder/Shapes.html"
  (cd "$folder" && printf 'Shapes\nShapes\n\n' | wine javapage.exe >"$work/wine-prompts.txt") ||
    fail "javapage.exe failed at the prompts: $(cat "$work/wine-prompts.txt")"
  cmp "$complete/Shapes.html" "$folder/Shapes.html"
  grep -q 'Output saved as Shapes.html' "$work/wine-prompts.txt" || fail "no completion lines at the prompts"
  rm "$folder/Shapes.html"
  bash tests/readme/recipes.sh cmd "$folder" "$program"
  made+=("$zip")
fi

if $build_html; then
  # -------------------------------------------------------------- the web page
  say "building the web page"
  bash scripts/web.sh >/dev/null
  html=build/web/package/javapage-${version}.html
  rm -rf build/web/package
  mkdir -p build/web/package
  cp build/web/javapage.html "$html"
  command -v node >/dev/null 2>&1 || require_packages nodejs
  say "the page's module converts the example as the program does"
  node --input-type=module - "$PWD/$html" "$complete" "$small" <<'CHECK' || fail "$html converts the example otherwise"
import fs from 'node:fs';
import path from 'node:path';
import { loadModule } from './tests/web/module.mjs';
const [page, complete, small] = process.argv.slice(2);
const module = await loadModule(page);
const source = fs.readFileSync('examples/Shapes.java');
for (const [dir, keywords] of [[complete, null], [small, fs.readFileSync('examples/keyWords.txt')]]) {
  const run = module.convert(source, 'Shapes', keywords);
  const console = fs.readFileSync(path.join(dir, 'console.txt'), 'latin1').replace(/Press Enter to exit program\.\.\.$/, '');
  if (run.exitCode !== 0 || run.pageName !== 'Shapes.html' || run.console.toString('latin1') !== console ||
      !run.page.equals(fs.readFileSync(path.join(dir, 'Shapes.html')))) {
    throw new Error(`the page differs from ${dir}'s`);
  }
}
CHECK
  made+=("$html")
fi

say "works as installed: ${made[*]}"
