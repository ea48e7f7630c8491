#!/usr/bin/env bash
# The report page's flight views in a real browser: vessel-host flies the
# bundled mission as demo.sh does (two hours, its keys and displays,
# telemetry every 10 s, plots, the page, which must stay under 3 MB), and host/output/web/tests/report_views_browser_test.mjs
# checks the ground track, the 3D view, the slider and the plots in
# headless chromium against the run's telemetry (WORK/shots: the
# screenshots, to look at).  Skipped (exit 77) when chromium or the
# JavaScript packages' test driver (playwright-core) is not installed.
#
#   report_views_browser_test.sh VESSEL_HOST ROOT WORK NODE WEB_DIR
set -euo pipefail
host=$1 root=$2 work=$3 node=$4 web=$5
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "skipped: chromium is not installed (tools/setup.sh, group browser)"
  exit 77
fi
if [ ! -f "$web/node_modules/playwright-core/package.json" ]; then
  echo "skipped: playwright-core is not installed in $web (tools/setup.sh: ensure_web_packages)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
# A private copy of the root: the run's transmission report goes there.
cp -r "$root" "$work/root"
root="$work/root"
"$host" "$root/Scenarios/Mission.scn" --root "$root" --time 7200 --keys "$root/Scenarios/Mission.keys" \
  --hud 60 --hud 305 --hud 3600 --hud 4600@Outpost --hud 5050 --hud 5050@Outpost \
  --sample 10 --plot --report --out "$work/out" >"$work/run.txt"
size=$(stat -c %s "$work/out/report.html")
[ "$size" -lt 3000000 ] || { echo "FAILED: the demo's page is $size bytes, not under 3 MB"; exit 1; }
echo "ok: the demo's page is $size bytes"
HOME="$work" "$node" "$web/tests/report_views_browser_test.mjs" "$work/out/report.html" "$work/shots" "$browser"
