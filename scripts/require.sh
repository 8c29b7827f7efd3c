# Sourced by the scripts: require_packages PACKAGE... makes sure Debian packages are installed,
# installing the missing ones when run as root and naming them otherwise.
require_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt_get update -qq >/dev/null
  apt_get install -y -qq "${missing[@]}" >/dev/null
}

# apt-get, waiting for another apt-get instead of failing on its locks: the package lists'
# lock is taken without waiting, so the project's own scripts take turns through flock, and
# DPkg::Lock::Timeout waits for dpkg's lock held by anything else.
apt_get() {
  DEBIAN_FRONTEND=noninteractive flock /var/lock/javapage-apt.lock \
    apt-get -o DPkg::Lock::Timeout=900 "$@"
}

if ! command -v dpkg-query >/dev/null 2>&1; then
  require_packages() {
    echo "Not a Debian system: make sure these are installed: $*" >&2
  }
fi

# first_package PACKAGE... prints the first of these that is installed, or else the first that
# apt knows, or else the first one (for require_packages to name). Debian releases rename some
# packages: openjdk-17-source, for one, is gone from Debian 13, which has openjdk-21-source.
first_package() {
  local package pass
  for package in "$@"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
      return 0
    fi
  done
  for pass in known updated; do
    if [ "$pass" = updated ]; then
      [ "$(id -u)" -eq 0 ] || break
      apt_get update -qq >/dev/null 2>&1 || break
    fi
    for package in "$@"; do
      if apt-cache show --no-all-versions "$package" 2>/dev/null | grep -q '^Version:'; then
        echo "$package"
        return 0
      fi
    done
  done
  echo "$1"
}

# require_clang makes sure clang++ is there together with the compiler-rt of its own version
# (sanitizer and libFuzzer runtimes): libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on
# Debian 13. A runtime of another version does not link.
require_clang() {
  command -v clang++ >/dev/null 2>&1 || require_packages clang
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not on PATH: install clang" >&2
    exit 1
  fi
  local version
  version=$(clang++ -dumpversion)
  require_packages "libclang-rt-${version%%.*}-dev"
}
