#!/usr/bin/env bash
# Builds the add-on and its host and runs every test: the Linux build, the
# same suite under the address and undefined-behaviour sanitizers, (when
# the cross compiler is present) the 32-bit Windows build under Wine, and
# valgrind's memcheck over the bundled mission and 1,000 load-and-unload
# cycles of every module (tools/memcheck.sh), then each fuzz target for 60 s
# (tools/fuzz.sh).
#
#   ./test.sh              all of the above
#   ./test.sh --quick      the Linux build only
#
# Run as root on a fresh Debian machine, it installs what is missing first;
# run as another user, it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

ensure_packages build test bench browser web
ensure_web_packages
jobs=$(nproc)

run_tree() {  # preset of CMakePresets.json, its tree build/PRESET (CTEST_EXTRA: more ctest options)
  echo "== build/$1"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs" ${CTEST_EXTRA:-}
}

# The Linux tree builds the benchmarks too and runs each once (bench/run measures).
run_tree linux
if [ "$quick" = 1 ]; then exit 0; fi
# The sanitizer tree is built without the report page's flight views
# (its preset), so that the page a machine without the JavaScript packages
# gets is tested too.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tree asan
if [ -f cmake/mingw-i686.cmake ]; then
  ensure_packages windows
  # A test whose Wine process itself dies (seen once in many runs, never
  # reproduced) gets one more run; a test that fails twice fails the tree.
  CTEST_EXTRA="--repeat until-pass:2" run_tree windows
fi
echo "== memcheck"
ensure_packages memory
tools/memcheck.sh 1000
# Each fuzz target for a minute; tools/fuzz.sh SECONDS runs them longer.
tools/fuzz.sh 60
