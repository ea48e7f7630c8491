#!/usr/bin/env bash
# The memory checks: valgrind's memcheck over the bundled mission (60 s with
# its key script and a display drawn, so that the drawing library runs too)
# and over CYCLES load-and-unload cycles of every vessel module (default
# 1000; host/program/tests/module_cycles.cpp), each in a valgrind of its own,
# all at once.  Any memory error, or a leak (definite, indirect or possible)
# that tools/valgrind.supp does not name as the drawing library's own, fails
# the check.  Uses the Linux tree (build/linux), which test.sh has built.
#
#   tools/memcheck.sh [CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."

cycles=${1:-1000}
dir=build/linux
logs=$dir/memcheck
rm -rf "$logs"
mkdir -p "$logs"
memcheck=(valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible
  --errors-for-leak-kinds=definite,indirect,possible --suppressions=tools/valgrind.supp)

names=(mission)
"${memcheck[@]}" --log-file="$logs/mission.log" "$dir/bin/vessel-host" --time 60 \
  --keys "$dir/root/Scenarios/Mission.keys" --hud 30 --out "$logs/mission-out" >/dev/null &
pids=($!)
for module in "$dir"/root/Modules/*.so; do
  class=$(basename "$module" .so)
  names+=("$class")
  "${memcheck[@]}" --log-file="$logs/$class.log" "$dir/bin/module_cycles" "$dir/root" "$cycles" "$class" \
    >/dev/null &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "  memcheck ${names[$i]}: 0 errors, no leaks"
  else
    status=1
    echo "  memcheck ${names[$i]}: FAILED (see $logs/${names[$i]}.log)"
    head -n 60 "$logs/${names[$i]}.log" >&2
  fi
done
exit $status
