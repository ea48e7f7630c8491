#!/usr/bin/env bash
# A soak of the bundled mission: DAYS simulated days (default 30) at one step
# per simulated second, with its key script, in the Linux tree's vessel-host
# (build/linux, built first).  While it flies, every INTERVAL wall-clock
# seconds (default 10) it prints the process's resident memory (VmRSS), its
# peak so far (VmHWM) and its open files (the entries of /proc/PID/fd); at
# the end the same for the first and the last sample, so that a growth
# shows.  Linux only (it reads /proc).  Not part of test.sh: 30 days take
# several minutes.
#
#   tools/soak.sh [DAYS [INTERVAL]]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

days=${1:-30}
interval=${2:-10}
if ! [[ "$days" =~ ^[1-9][0-9]*$ && "$interval" =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
ensure_packages build test bench
cmake --preset linux >/dev/null
cmake --build --preset linux --target vessel-host >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
steps=$((days * 86400))
echo "== soak: $days simulated days, $steps steps of 1 s, sampled every $interval s"
build/linux/bin/vessel-host --steps "$steps" --dt 1 --keys build/linux/root/Scenarios/Mission.keys \
  --out "$out" >"$out.stdout" 2>"$out.stderr" &
pid=$!

sample() {  # prints "rss_kb hwm_kb fds", or nothing once the process is gone
  local rss hwm fds
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 0
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 0
  fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l) || return 0
  [ -n "$rss" ] && echo "$rss $hwm $fds"
}

printf '%8s %12s %12s %6s\n' "wall s" "VmRSS kB" "VmHWM kB" "fds"
start=$(date +%s)
first="" last=""
while kill -0 "$pid" 2>/dev/null; do
  s=$(sample)
  if [ -n "$s" ]; then
    read -r rss hwm fds <<<"$s"
    printf '%8d %12d %12d %6d\n' "$(($(date +%s) - start))" "$rss" "$hwm" "$fds"
    [ -z "$first" ] && first="$s"
    last="$s"
  fi
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
grep "flew" "$out.stdout" || true; rm -f "$out.stdout"
echo "== soak ended after $(($(date +%s) - start)) s with exit status $status"
[ -s "$out.stderr" ] && cat "$out.stderr"
rm -f "$out.stderr"
echo "first sample: VmRSS/VmHWM/fds ${first// //}"
echo "last sample:  VmRSS/VmHWM/fds ${last// //}"
exit "$status"
