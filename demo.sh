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
source tools/demo_run.sh
demo_run "$build/bin/vessel-host" "$root" "$out" "$@"

echo
echo "The mission has flown.  Open the report page: $out/report.html"
echo "Its outputs, in $out:"
echo "  report.html        the whole run on one page: what happened when, the ground track,"
echo "                     the 3D orbit view and the plots with a time slider, the displays,"
echo "                     the transmission report and the saved scenario"
echo "  final.scn          the scenario saved at the end (load it again with"
echo "                     $build/bin/vessel-host $out/final.scn --root $root)"
echo "  hud-*.png, .txt    the displays, as pictures and as texts"
echo "  telemetry.csv      every vessel's state every 10 s; plot-*.png draws it"
echo "  sendreport.txt     the transmission report written when the transfer completed"
echo "  debug.log          the debug line whenever it changed"
echo "  messages.log       the messages between vessels"
