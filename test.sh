#!/usr/bin/env bash
# Builds the add-on and its host and runs every test: the Linux build, the
# same suite under the address and undefined-behaviour sanitizers, (when
# the cross compiler is present) the 32-bit Windows build under Wine, and
# valgrind's memcheck over the bundled mission and 1,000 load-and-unload
# cycles of every vessel module (tools/memcheck.sh), then each fuzz target
# for 60 s (tools/fuzz.sh).  The last line is the verdict: PASSED or FAILED
# (and where), the counts of each tree and check, and the time taken.
#
#   ./test.sh [--quick] [--jobs N]
#     --quick      the Linux build only
#     --jobs N     build and test N at a time (default: every processor)
#
# Run as root on a fresh Debian machine, it installs what is missing first;
# run as another user, it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

usage() { sed -n '2,15p' "$0"; }
quick=0
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --jobs | -j)
      [ $# -ge 2 ] || { echo "test.sh: --jobs needs a number" >&2; exit 2; }
      jobs=$2; shift ;;
    --jobs=*) jobs=${1#--jobs=} ;;
    -h | --help) usage; exit 0 ;;
    *) echo "test.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: --jobs: '$jobs' is not a whole number from 1 up" >&2
  exit 2
fi
export VHOST_JOBS=$jobs  # the build of tools/fuzz.sh

# The verdict, printed last however the script ends: what each finished
# tree and check counted, and where a failure stopped it.
started=$SECONDS
results=()
step="set-up"
verdict() {
  local status=$? took=$((SECONDS - started)) counted=""
  trap - EXIT
  if [ ${#results[@]} -gt 0 ]; then
    counted=$(printf '%s; ' "${results[@]}")
    counted=" (${counted%; })"
  fi
  local time
  time=$(printf '%dm%02ds' $((took / 60)) $((took % 60)))
  echo
  if [ "$status" -eq 0 ]; then
    echo "test.sh: PASSED in $time$counted"
  else
    echo "test.sh: FAILED in $step after $time$counted"
  fi
  exit "$status"
}
trap verdict EXIT

# "380 tests, 0 failed" (", 2 skipped") from a ctest log.
ctest_counts() {
  local line total failed skipped
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1) || true
  [ -n "$line" ] || { echo "no count"; return; }
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  skipped=$(grep -c '(Skipped)$' "$1" || true)
  echo "$total tests, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
}

ensure_packages build test bench browser web
ensure_web_packages

run_tree() {  # preset of CMakePresets.json, its tree build/PRESET (CTEST_EXTRA: more ctest options)
  local name=$1 dir="build/$1"
  echo "== $dir"
  step="$dir (configuring)"
  cmake --preset "$name" >/dev/null
  step="$dir (building)"
  cmake --build --preset "$name" -j "$jobs"
  step="$dir (testing)"
  local log="$dir/ctest.log" status=0
  ctest --preset "$name" -j "$jobs" ${CTEST_EXTRA:-} | tee "$log" || status=$?
  results+=("$name: $(ctest_counts "$log")")
  return "$status"
}

# The Linux tree builds the benchmarks too and runs each once (bench/run measures).
run_tree linux
if [ "$quick" = 1 ]; then exit 0; fi
# The sanitizer tree is built without the report page's flight views
# (its preset), so that the page a machine without the JavaScript packages
# gets is tested too.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tree asan
if [ -f cmake/mingw-i686.cmake ]; then
  step="the Windows tree's packages"
  ensure_packages windows
  # A test whose Wine process itself dies (seen once in many runs, never
  # reproduced) gets one more run; a test that fails twice fails the tree.
  CTEST_EXTRA="--repeat until-pass:2" run_tree windows
fi
echo "== memcheck"
step="memcheck"
ensure_packages memory
status=0
tools/memcheck.sh 1000 | tee build/linux/memcheck.txt || status=$?
results+=("memcheck: $(grep -c ': 0 errors, no leaks$' build/linux/memcheck.txt || true) clean of $(grep -c '^  memcheck ' build/linux/memcheck.txt || true)")
[ "$status" = 0 ] || exit "$status"
# Each fuzz target for a minute; tools/fuzz.sh SECONDS runs them longer.
step="fuzzing"
tools/fuzz.sh 60 | tee build/fuzz-summary.txt || status=$?
results+=("fuzzing: $(grep -c ', no finding$' build/fuzz-summary.txt || true) targets without a finding")
exit "$status"
