#!/usr/bin/env bash
# Builds the add-on and its host, then flies the bundled mission: two hours
# of Scenarios/Mission.scn with the pilot's keys of Scenarios/Mission.keys,
# drawing the displays at the moments that matter, recording the telemetry
# every 10 s with its plots, and writing the report page (tools/demo_run.sh).
#
#   ./demo.sh                 build and fly
#   ./demo.sh OPTIONS...      further vessel-host options (see --help), e.g.
#                             ./demo.sh --hud 1000 --calls
#
# Run as root on a fresh Debian machine, it installs what is missing first;
# run as another user, it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

case "${1:-}" in
  -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
esac

ensure_packages build web
ensure_web_packages
build=build/demo
cmake --preset demo >/dev/null
cmake --build --preset demo -j "$(nproc)" --target vessel-host

root="$build/root"
out="$build/mission"
# The outputs listed below are those this run wrote: newer than the mark
# (an earlier run's other files may still be in the folder).
mark="$build/.demo-started"
touch "$mark"
source tools/demo_run.sh
demo_run "$build/bin/vessel-host" "$root" "$out" "$@"

echo
echo "The mission has flown.  Open the report page: $out/report.html"
echo "Its outputs, in $out (only those this run wrote):"
say() {  # label, the files' pattern in $out, what they hold (more lines: more of it)
  local label=$1 pattern=$2; shift 2
  [ -n "$(find "$out" -maxdepth 1 -name "$pattern" -newer "$mark" -print -quit)" ] || return 0
  printf '  %-18s %s\n' "$label" "$1"
  shift
  for more in "$@"; do printf '  %-18s %s\n' "" "$more"; done
}
say report.html report.html "the whole run on one page: what happened when, the ground track," \
  "the 3D orbit view and the plots with a time slider, the displays," "the transmission report and the saved scenario"
say final.scn final.scn "the scenario saved at the end (load it again with" \
  "$build/bin/vessel-host $out/final.scn --root $root)"
say "hud-*.png, .txt" "hud-*.png" "the displays, as pictures and as texts"
say telemetry.csv telemetry.csv "every vessel's state at each sample (--sample)"
say plot-VESSEL.png "plot-*.png" "the recorded values against time, for each vessel whose values changed"
say sendreport.txt sendreport.txt "the transmission report written when the transfer completed"
if grep -qv '^#' "$out/debug.log"; then
  say debug.log debug.log "the debug line whenever it changed"
else
  say debug.log debug.log "its header only: no vessel set a debug line in this run"
fi
say messages.log messages.log "the messages between vessels"
say calls.log calls.log "every call between the host and the modules (--calls)"
