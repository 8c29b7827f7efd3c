#!/usr/bin/env bash
# Runs the README's own text: the recipes of "Many files at once" (each the fenced block after
# a "<!-- recipe: NAME -->" marker; for javapage-site a command after "$ " and what it prints)
# and the summary it shows for examples/Wide.java.
#
#   recipes.sh unix PROGRAM KEYWORDS [REFERENCE]
#       PROGRAM: the javapage to run, found on PATH by that name as a user's shell finds it,
#       with the javapage-site beside it;
#       KEYWORDS: the complete keyWords.txt that goes with it, which stands in for the
#       README's /usr/share/javapage/keyWords.txt where it is somewhere else.
#   recipes.sh uninstall PREFIX
#       removes what `cmake --install build/program --prefix PREFIX` put there, as the README
#       says for /usr/local, and checks that nothing of it is left.
#   recipes.sh cmd FOLDER [REFERENCE]
#       FOLDER: the unpacked Windows zip (javapage.exe and its keyWords.txt); the cmd recipes
#       run there under wine, in the WINEPREFIX of the environment, with the Unix locale
#       C.UTF-8.
#
# Every page must equal the one that REFERENCE (by default PROGRAM, or build/program/javapage
# for cmd) writes for the same source, with the same keyWords.txt, run by hand on the bare
# file name in the source's directory. Standard input stays open and silent, as at a console
# where nobody presses Enter, so a recipe that lets javapage wait for Enter hangs, and is
# stopped and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
readme=$repo/README.md

say() { printf 'recipes.sh: %s\n' "$*" >&2; }
fail() {
  say "$*"
  exit 1
}

mode=${1:-}
case $mode in
  unix)
    [ $# -ge 3 ] || fail "usage: recipes.sh unix PROGRAM KEYWORDS [REFERENCE]"
    program=$(realpath "$2")
    keywords=$(realpath "$3")
    reference=$(realpath "${4:-$2}")
    ;;
  uninstall)
    [ $# -ge 2 ] || fail "usage: recipes.sh uninstall PREFIX"
    prefix=$(realpath "$2")
    ;;
  cmd)
    [ $# -ge 2 ] || fail "usage: recipes.sh cmd FOLDER [REFERENCE]"
    folder=$(realpath "$2")
    reference=$(realpath "${3:-$repo/build/program/javapage}")
    ;;
  *) fail "usage: recipes.sh unix PROGRAM KEYWORDS [REFERENCE] | uninstall PREFIX | cmd FOLDER [REFERENCE]" ;;
esac

# The code block after the README's marker "<!-- KIND: NAME -->": a fenced one without its
# fences, or an indented one without its indent.
readme_block() {
  local text
  text=$(awk -v marker="<!-- $1 -->" '
    $0 == marker { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 1 && /^    / { found = 3 }
    found == 1 { exit }
    found == 2 && /^```/ { exit }
    found == 2 { print }
    found == 3 && !/^    / { exit }
    found == 3 { print substr($0, 5) }' "$readme")
  [ -n "$text" ] || fail "README.md has no block after <!-- $1 -->"
  printf '%s\n' "$text"
}

if [ "$mode" = uninstall ]; then
  say "recipe: removing what cmake --install put in $prefix"
  manifest=$repo/build/program/install_manifest.txt
  grep -q "^$prefix/" "$manifest" || fail "$manifest lists no file in $prefix"
  # The README's lines for /usr/local, for this prefix and without sudo.
  (cd "$repo" && bash -e -c "$(readme_block "recipe: uninstall" | sed "s|sudo ||g; s|/usr/local|$prefix|g")") ||
    fail "the README's lines for removing the installation failed"
  left=$(find "$prefix" -type f -printf '%P\n')
  [ -z "$left" ] || fail "removing the installation left: $left"
  for dir in share/javapage share/doc/javapage; do
    [ ! -e "$prefix/$dir" ] || fail "removing the installation left $dir"
  done
  exit 0
fi

[ -x "$reference" ] || fail "no program $reference to make the expected pages with"
work=$(mktemp -d)
trap 'exec 9>&- 2>/dev/null || true; rm -rf "$work"' EXIT

# Standard input for the recipes: a named pipe that this script holds open for writing and
# never writes, so that a read from it waits, as a console does.
mkfifo "$work/console"
exec 9<>"$work/console"

# The page that the reference program writes for SOURCE with KEYWORDS, in a directory of its
# own, run on the bare file name: expected_page SOURCE KEYWORDS.
expected_page() {
  local dir name
  dir=$(mktemp -d "$work/expected.XXXX")
  name=$(basename "$1")
  cp "$1" "$dir/$name"
  cp "$2" "$dir/keyWords.txt"
  (cd "$dir" && "$reference" "$name" </dev/null >/dev/null 2>&1) ||
    fail "$reference failed on $1"
  echo "$dir/${name%.*}.html"
}

# Checks that every .java file under DIR has its page beside it, equal to the expected one
# made with the keyWords.txt of its own directory, and that no other file was made there:
# check_pages DIR.
check_pages() {
  local source page
  while IFS= read -r -d '' source; do
    page=${source%.java}.html
    [ -f "$page" ] || fail "no page ${page#"$work"/} beside ${source#"$work"/}"
    cmp "$(expected_page "$source" "$(dirname "$source")/keyWords.txt")" "$page" ||
      fail "${page#"$work"/} differs from the page of javapage run by hand"
  done < <(find "$1" -name '*.java' -type f -print0)
  local stray
  stray=$(find "$1" -type f ! -name '*.java' ! -name '*.html' ! -name keyWords.txt ! -name '*.bat' \
    -printf '%P\n')
  [ -z "$stray" ] || fail "files the recipe should not have made: $stray"
  stray=$(find "$1" -name '*.html' -printf '%p\n' | while read -r page; do
    [ -f "${page%.html}.java" ] || echo "$page"
  done)
  [ -z "$stray" ] || fail "pages without a source: $stray"
}

if [ "$mode" = unix ]; then
  bin=$(dirname "$program")
  [ "$(basename "$program")" = javapage ] || fail "$program is not named javapage"
  # Absolute directories only: find -execdir refuses a PATH with a relative one.
  path="$bin:/usr/local/bin:/usr/bin:/bin"

  say "the summary of examples/Wide.java"
  dir=$(mktemp -d "$work/summary.XXXX")
  cp "$repo/examples/Wide.java" "$repo/examples/keyWords.txt" "$dir/"
  (cd "$dir" && "$program" Wide </dev/null >console.txt 2>&1) || fail "javapage failed on Wide.java"
  seen=$(tr -d '\r' <"$dir/console.txt" | sed -n '/^=== Summary/,$p' | sed 's/Press Enter to exit program\.\.\.$//')
  want=$(readme_block "summary: examples/Wide.java")
  [ "$seen" = "$want" ] || fail "the README's summary of Wide.java is not the program's:"$'\n'"$seen"

  # The README's recipes name the keyword file of the Debian package.
  recipe() { readme_block "recipe: $1" | sed "s|/usr/share/javapage/keyWords.txt|$keywords|g"; }

  # A folder as users have one: its keyWords.txt, sources, one with a blank in its name, and
  # one that cannot be opened, which must not stop the loop.
  say "recipe: every .java file of a folder"
  folder=$work/folder
  mkdir "$folder"
  cp "$keywords" "$folder/keyWords.txt"
  cp "$repo/examples/Shapes.java" "$repo/examples/Wide.java" "$folder/"
  cp "$repo/examples/Shapes.java" "$folder/My Shapes.java"
  ln -s nowhere "$folder/Gone.java"
  (cd "$folder" && PATH=$path timeout 120 bash -c "$(recipe folder)" <&9 >"$work/folder.out" 2>"$work/folder.err") ||
    [ $? -ne 124 ] || fail "the folder recipe waited for input"
  rm "$folder/Gone.java"
  grep -qx 'failed: Gone.java' "$work/folder.err" ||
    fail "the folder recipe did not name the file it could not convert: $(cat "$work/folder.err")"
  [ ! -s "$work/folder.out" ] || fail "the folder recipe wrote to standard output: $(cat "$work/folder.out")"
  check_pages "$folder"

  # A tree: a top directory with a keyWords.txt of its own, which must stay, and directories
  # without one, one of them with a blank in its name.
  say "recipe: a source tree, each directory with a keyWords.txt"
  tree=$work/tree
  mkdir -p "$tree/lib/deep er"
  cp "$repo/examples/keyWords.txt" "$tree/keyWords.txt"
  cp "$repo/examples/Shapes.java" "$tree/"
  cp "$repo/examples/Wide.java" "$tree/lib/"
  cp "$repo/examples/Shapes.java" "$tree/lib/deep er/My Shapes.java"
  cp "$repo/examples/Wide.java" "$tree/lib/deep er/"
  (cd "$tree" && PATH=$path timeout 120 bash -c "$(recipe tree)" <&9 >"$work/tree.out" 2>"$work/tree.err") ||
    [ $? -ne 124 ] || fail "the tree recipe waited for input"
  [ ! -s "$work/tree.err" ] || fail "the tree recipe reported: $(cat "$work/tree.err")"
  cmp "$repo/examples/keyWords.txt" "$tree/keyWords.txt" || fail "the tree recipe replaced a keyWords.txt"
  for dir in "$tree/lib" "$tree/lib/deep er"; do
    cmp "$keywords" "$dir/keyWords.txt" || fail "the tree recipe put no complete keyWords.txt in $dir"
  done
  check_pages "$tree"
  # javapage-site on a tree: the README's command, run at the tree's top, must print what the
  # README shows, but for the keyword file, which an installed one may be instead; with
  # --plain its pages must be javapage's.
  say "recipe: javapage-site on a source tree"
  site=$work/site
  mkdir -p "$site/src/lib/deep er"
  cp "$repo/examples/Shapes.java" "$site/src/"
  cp "$repo/examples/Wide.java" "$site/src/lib/"
  cp "$repo/examples/Shapes.java" "$site/src/lib/deep er/My Shapes.java"
  block=$(readme_block "recipe: site")
  command=$(sed -n '1s/^\$ //p' <<<"$block")
  [ -n "$command" ] || fail "the README's javapage-site recipe starts with no \"\$ \" command"
  want=$(sed 1d <<<"$block")
  (cd "$site" && PATH=$path timeout 120 bash -c "$command" <&9 >"$work/site.out" 2>"$work/site.err") ||
    fail "the README's javapage-site command failed: $(cat "$work/site.err")"
  [ ! -s "$work/site.err" ] || fail "the README's javapage-site command reported: $(cat "$work/site.err")"
  seen=$(sed 's|^Keyword file: /.*/share/javapage/keyWords\.txt$|'"$(head -n 1 <<<"$want")"'|' "$work/site.out")
  [ "$seen" = "$want" ] || fail "javapage-site does not print what the README shows:"$'\n'"$(cat "$work/site.out")"
  (cd "$site" && PATH=$path timeout 120 bash -c "$command --plain -o plain" <&9 >/dev/null) ||
    fail "javapage-site --plain failed"
  while IFS= read -r -d '' source; do
    page=${source#"$site/src/"}
    page=${page%.java}.html
    grep -q 'id="L1"' "$site/site/$page" || fail "the site's $page has no anchor on line 1"
    cmp "$(expected_page "$source" "$keywords")" "$site/plain/$page" ||
      fail "the plain $page differs from the page of javapage run by hand"
  done < <(find "$site/src" -name '*.java' -type f -print0)
  pages=$(find "$site/site" -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$pages" = "Shapes.html index.html lib/Wide.html lib/deep er/My Shapes.html " ] ||
    fail "javapage-site wrote: $pages"
  say "the README's recipes work with $program"
  exit 0
fi

# ---------------------------------------------------------------- cmd, under wine
[ -n "${WINEPREFIX:-}" ] || fail "no WINEPREFIX set"
export LC_ALL=C.UTF-8
line=$(readme_block "recipe: cmd")
batch=$(readme_block "recipe: bat")
# The two are one command: a batch file doubles the percent sign of the loop variable.
[ "${batch//%%/%}" = "$line" ] || fail "the README's .bat recipe is not its cmd line with %% for %"
# The zip's README.txt shows the same line to those who read only that.
tr -d '\r' <"$folder/README.txt" | grep -qxF "    $line" || fail "the zip's README.txt lacks: $line"

# A copy of the zip's folder, with a second source and a name with a blank, which only the
# quotes around %f keep one argument.
make_folder() {
  local dir=$work/$1
  mkdir "$dir"
  cp "$folder/javapage.exe" "$folder/keyWords.txt" "$folder/Shapes.java" "$dir/"
  cp "$repo/examples/Wide.java" "$dir/"
  cp "$folder/Shapes.java" "$dir/My Shapes.java"
  echo "$dir"
}

say "recipe: the cmd line, typed at the prompt"
dir=$(make_folder typed)
(cd "$dir" && printf '%s\r\n' "$line" | timeout 120 wine cmd >"$work/typed.out" 2>&1) ||
  fail "cmd failed on the README's line: $(cat "$work/typed.out")"
rm "$dir/javapage.exe"
check_pages "$dir"

say "recipe: the .bat file"
dir=$(make_folder batch)
printf '%s\r\n' "$batch" >"$dir/convert.bat"
(cd "$dir" && timeout 120 wine cmd /c convert.bat <&9 >"$work/batch.out" 2>&1) || {
  [ $? -ne 124 ] || fail "the .bat recipe waited for input"
  fail "the .bat recipe failed: $(cat "$work/batch.out")"
}
rm "$dir/javapage.exe"
check_pages "$dir"
say "the README's cmd recipes work with $folder/javapage.exe"
