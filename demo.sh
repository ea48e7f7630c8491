#!/usr/bin/env bash
# Builds the add-on and its host, then flies the bundled mission: the
# spacecraft, the ground station and the other vessels of
# Scenarios/Mission.scn for 120 s of simulated time with the pilot's keys of
# Scenarios/Mission.keys, drawing the spacecraft's display at 30 s and 100 s.
#
#   ./demo.sh                 build and fly
#   ./demo.sh OPTIONS...      further vessel-host options (see --help), e.g.
#                             ./demo.sh --time 600 --hud 300
#
# Run as root on a fresh Debian machine, it installs what is missing first;
# run as another user, it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

case "${1:-}" in
  -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
esac

ensure_packages build
build=build/demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVHOST_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vessel-host

root="$build/root"
out="$build/mission"
"$build/bin/vessel-host" "$root/Scenarios/Mission.scn" --root "$root" \
  --time 120 --keys "$root/Scenarios/Mission.keys" --hud 30 --hud 100 \
  --out "$out" "$@"

echo
echo "The mission has flown.  Its outputs are in $out:"
echo "  final.scn          the scenario saved at the end (load it again with"
echo "                     $build/bin/vessel-host $out/final.scn --root $root)"
echo "  hud-30.png, .txt   the spacecraft's display at 30 s, as a picture and as texts,"
echo "                     with the transfer started at 17 s (the station is out of"
echo "                     sight, so its progress bar stays empty)"
echo "  hud-100.png, .txt  the same at 100 s"
echo "  debug.log          the debug line whenever it changed"
echo "  messages.log       the messages between vessels"
