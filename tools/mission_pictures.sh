#!/usr/bin/env bash
# Draws the README's pictures of the mission again: copies the displays and
# plots the README shows from a run of demo.sh into docs/mission/ (the
# station's display as hud-5050-Outpost.png).  The program test
# IntegrationTest.TheReadmesPicturesAreTheOnesTheDemosRunDraws fails while
# they differ from what the run draws.
#
#   tools/mission_pictures.sh          fly ./demo.sh, then copy from build/demo/mission
#   tools/mission_pictures.sh OUT      copy from OUT, the output folder of demo.sh's run
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  ./demo.sh >/dev/null
  run=build/demo/mission
else
  run=$1
fi
for picture in hud-305 hud-5050 plot-Stargazer plot-Outpost; do
  cp "$run/$picture.png" "docs/mission/$picture.png"
done
cp "$run/hud-5050@Outpost.png" docs/mission/hud-5050-Outpost.png
git status --short docs/mission
