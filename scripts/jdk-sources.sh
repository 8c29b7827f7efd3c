#!/usr/bin/env bash
# Prints the path of the JDK's sources that the corpus checks, the browser and web tests and
# the benchmarks read: the src.zip of Debian's openjdk-17-source, or on Debian 13, which has
# no openjdk-17-source, that of openjdk-21-source. JAVAPAGE_SRC_ZIP, when set, names another
# one. Run as root, it installs the package when neither is there; without root, or with
# --installed, it only looks, and names the package to install when it finds none.
#   usage: scripts/jdk-sources.sh [--installed | --package]
#     --package   prints the Debian package that holds (or would hold) the sources
set -euo pipefail
source "$(dirname "$0")/require.sh"  # first_package, require_packages

packages=(openjdk-17-source openjdk-21-source)

# Debian puts openjdk-N-source's archive at /usr/lib/jvm/openjdk-N/lib/src.zip.
zip_of() {
  local version=${1#openjdk-}
  echo "/usr/lib/jvm/openjdk-${version%-source}/lib/src.zip"
}

found() {
  local package
  if [ -n "${JAVAPAGE_SRC_ZIP:-}" ]; then
    if [ -f "$JAVAPAGE_SRC_ZIP" ]; then echo "$JAVAPAGE_SRC_ZIP"; fi
    return 0
  fi
  for package in "${packages[@]}"; do
    if [ -f "$(zip_of "$package")" ]; then
      zip_of "$package"
      return
    fi
  done
}

case ${1:-} in
  --package)
    for package in "${packages[@]}"; do
      [ -f "$(zip_of "$package")" ] && { echo "$package"; exit 0; }
    done
    first_package "${packages[@]}"
    exit 0
    ;;
  --installed | "") ;;
  *)
    echo "usage: scripts/jdk-sources.sh [--installed | --package]" >&2
    exit 2
    ;;
esac

zip=$(found)
if [ -z "$zip" ] && [ -z "${JAVAPAGE_SRC_ZIP:-}" ] && [ -z "${1:-}" ] && [ "$(id -u)" -eq 0 ]; then
  require_packages "$(first_package "${packages[@]}")"
  zip=$(found)
fi
if [ -z "$zip" ]; then
  if [ -n "${JAVAPAGE_SRC_ZIP:-}" ]; then
    echo "no JDK sources at $JAVAPAGE_SRC_ZIP (JAVAPAGE_SRC_ZIP)" >&2
  else
    echo "no JDK sources: install $(first_package "${packages[@]}") (as root, scripts/jdk-sources.sh does)" >&2
  fi
  exit 1
fi
echo "$zip"
