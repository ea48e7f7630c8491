#!/usr/bin/env bash
# Builds the fuzzing tree (build/fuzz: clang, libFuzzer, address and
# undefined-behaviour sanitizers) and runs each fuzz target for the given
# time, one after the other, printing the executions of each.
#
#   tools/fuzz.sh SECONDS [TARGET...]     default: every target of fuzz/
#
# Each target starts from its seeds (build/fuzz/fuzz/seeds/TARGET) and the
# corpus it grew in earlier runs (build/fuzz/corpus/TARGET, kept).  A crash
# or sanitizer finding stops the run: the input is saved as
# build/fuzz/findings/TARGET-crash-..., and the script exits non-zero.
# Replay one with: build/fuzz/bin/TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
seconds=$1; shift

ensure_packages build fuzz
dir=build/fuzz
cmake --preset fuzz >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  read -r -a targets <<<"$(tr ';' ' ' <"$dir/fuzz/targets.txt")"
fi
cmake --build --preset fuzz -j "${VHOST_JOBS:-$(nproc)}" --target "${targets[@]}"

mkdir -p "$dir/findings"
summary=()
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  log="$dir/$t.log"
  mkdir -p "$corpus"
  read -r -a options <"$dir/fuzz/options/$t.txt" || options=()
  echo "== fuzzing $t for $seconds s"
  if "$dir/bin/$t" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$t-" "$corpus" "$dir/fuzz/seeds/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary+=("$t: ${runs:-?} executions in $seconds s, no finding")
  else
    status=1
    tail -n 40 "$log" >&2
    summary+=("$t: FINDING (see $log and $dir/findings/)")
  fi
done
echo "== fuzzing summary"
printf '  %s\n' "${summary[@]}"
exit $status
