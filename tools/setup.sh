# Package set-up shared by test.sh and demo.sh.  ensure_packages GROUP...
# installs the Debian packages of the groups that are missing (as root) or
# names them and exits (as another user).  ensure_web_packages installs the
# report page's JavaScript packages (host/output/web) with npm ci.
#
# A group may also need Debian source packages, which its build fetches with
# `apt-get source` (the Windows tree builds ERFA from the source package
# erfa).  Where apt knows no deb-src entry listing them, one is added for the
# system's own suite (as root), or the user is told how (as another user).

declare -A VHOST_PACKAGES=(
  [build]="cmake ninja-build g++ pkg-config libcairo2-dev libpng-dev liberfa-dev libcli11-dev"
  [test]="libgtest-dev binutils"
  # The report page's browser test (skipped without it): headless chromium.
  [browser]="chromium"
  # The report page's flight views: Node.js and npm install and bundle their
  # JavaScript packages (ensure_web_packages).
  [web]="nodejs npm"
  [windows]="g++-mingw-w64-i686 wine wine32 dpkg-dev"
  # The fuzzing tree (tools/fuzz.sh): clang with libFuzzer and the sanitizers' runtime.
  [fuzz]="clang libclang-rt-14-dev"
  # The memory checks of test.sh (tools/memcheck.sh).
  [memory]="valgrind"
  # The benchmarks (bench/): Google Benchmark, and callgrind for bench/run.
  [bench]="libbenchmark-dev valgrind"
)

# Packages that count as installed when their command is there: a Node.js
# from elsewhere (one that brings its own npm) does as well as Debian's.
declare -A VHOST_PACKAGE_COMMANDS=(
  [nodejs]=node
  [npm]=npm
)

declare -A VHOST_SOURCE_PACKAGES=(
  [windows]="erfa"
)

# The deb-src entry added for the source packages: the main archive of the
# system's suite, signed by Debian's archive keyring.
VHOST_DEB_SRC_FILE=/etc/apt/sources.list.d/vessel-host-sources.sources

apt_knows_source() {  # source package name
  [ -n "$(apt-cache showsrc --only-source "$1" 2>/dev/null)" ]
}

add_deb_src_entry() {
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ -z "$suite" ]; then
    echo "cannot tell this system's Debian suite (no VERSION_CODENAME in /etc/os-release)" >&2
    exit 1
  fi
  echo "adding the deb-src entry $VHOST_DEB_SRC_FILE (suite $suite)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $suite" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$VHOST_DEB_SRC_FILE"
}

ensure_packages() {
  local missing=() sources=() need_i386=0 group pkg
  for group in "$@"; do
    for pkg in ${VHOST_PACKAGES[$group]}; do
      if [ -n "${VHOST_PACKAGE_COMMANDS[$pkg]:-}" ] && command -v "${VHOST_PACKAGE_COMMANDS[$pkg]}" >/dev/null; then
        continue
      fi
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
        [ "$pkg" = wine32 ] && need_i386=1
      fi
    done
    for pkg in ${VHOST_SOURCE_PACKAGES[$group]:-}; do
      apt_knows_source "$pkg" || sources+=("$pkg")
    done
  done
  [ ${#missing[@]} -eq 0 ] && [ ${#sources[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -gt 0 ]; then
      echo "missing packages: ${missing[*]}" >&2
      echo "install them with: sudo apt-get install ${missing[*]}" >&2
    fi
    if [ ${#sources[@]} -gt 0 ]; then
      echo "apt knows no source package ${sources[*]}: add a deb-src entry for this system's suite" >&2
      echo "(run as root, this script adds $VHOST_DEB_SRC_FILE)" >&2
    fi
    exit 1
  fi
  [ ${#sources[@]} -gt 0 ] && add_deb_src_entry
  if [ "$need_i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -q i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
  for pkg in "${sources[@]}"; do
    if ! apt_knows_source "$pkg"; then
      echo "apt knows no source package $pkg, even with $VHOST_DEB_SRC_FILE" >&2
      exit 1
    fi
  done
}

# The report page's JavaScript packages, as host/output/web/package-lock.json
# pins them, in host/output/web/node_modules (where CMake looks for them):
# installed with npm ci unless the ones there were installed from this very
# lock file.  Their install scripts are not run (none is needed: esbuild's
# binary comes as a package of its own).  A failed install leaves the page
# without its flight views (the page says so) rather than stop the build.
ensure_web_packages() {
  local web stamp lock_sum
  web="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/host/output/web"
  stamp="$web/node_modules/.vessel-host-lock-sum"
  lock_sum=$(sha256sum "$web/package-lock.json" | cut -d' ' -f1)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lock_sum" ] && return 0
  echo "installing the report page's JavaScript packages (npm ci in host/output/web)"
  if (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "$lock_sum" >"$stamp"
  else
    echo "npm ci failed in $web: the report page will have no flight views" >&2
  fi
}
