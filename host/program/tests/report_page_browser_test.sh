#!/usr/bin/env bash
# The report page in a real browser: vessel-host flies the bundled mission
# with its displays, telemetry, plots and page; headless chromium loads the
# page, takes a screenshot (WORK/report.png, to look at) and dumps the page
# as it stands after loading.  The page must have each of its sections (how
# it was run, the events of the keys and the vessels among them), every
# picture embedded and decoded, a display that a click opens at its full
# size over the page and another click closes, and nothing in the browser's
# console.  A second screenshot shows the first display opened
# (WORK/display-open.png, to look at).
# KIND says how vessel-host was built: "views", with the flight views (the
# plots are then interactive, their own test is report_views_browser_test.sh),
# or "plain", without them (the plots are pictures, and the page says why
# there are no views).  Skipped (exit 77) when chromium is not installed.
#
#   report_page_browser_test.sh VESSEL_HOST ROOT WORK KIND
set -euo pipefail
host=$1 root=$2 work=$3 kind=${4:-plain}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "skipped: chromium is not installed (tools/setup.sh, group browser)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
# A private copy of the root: the run's transmission report goes there.
cp -r "$root" "$work/root"
root="$work/root"
"$host" --root "$root" --time 40 --keys "$root/Scenarios/Mission.keys" --hud 20 --hud 30@Outpost \
  --sample 1 --plot --report --out "$work/out" >"$work/run.txt"
grep -q "the report page is .*report.html" "$work/run.txt"

# A copy of the page with a probe (no & or | in it: sed) that, once everything has loaded,
# notes how many pictures decoded, and the first display's width on the page, opened by a
# click (its width inside its border, of its own, and how it is laid: over the page) and
# closed by another.
probe='<script>addEventListener("load",()=>{const i=[...document.images];'
probe+='const p=document.createElement("p");p.id="probe";'
probe+='p.textContent=i.filter(x=>x.naturalWidth>0).length+" of "+i.length+" decoded";'
probe+='const q=document.createElement("p");q.id="zoom-probe";q.textContent="no display to open";'
probe+='const z=document.querySelector("#displays label.zoom");if(z){const m=z.querySelector("img");'
probe+='const w=()=>m.clientWidth;const before=w();z.click();'
probe+='q.textContent="display "+before+" px, opened "+w()+" of "+m.naturalWidth+" px, "'
probe+='+getComputedStyle(z.querySelector(".frame")).position;z.click();q.textContent+=", closed "+w()+" px";}'
probe+='document.body.append(p,q);});</script>'
sed "s|</body>|$probe</body>|" "$work/out/report.html" >"$work/probe.html"
# And one with the first display opened (its checkbox checked), for a screenshot.
sed '0,/<input type="checkbox">/s//<input type="checkbox" checked>/' "$work/out/report.html" >"$work/open.html"

run_browser() {  # arguments for chromium; its log goes to $work/console.txt
  # WebGL (the 3D view) through SwiftShader; without --disable-gpu, which
  # would read every WebGL frame back and say so in the console.
  local sandbox=()
  [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
  rm -rf "$work/profile"
  HOME="$work" timeout 120 "$browser" --headless "${sandbox[@]}" --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --use-angle=swiftshader --enable-unsafe-swiftshader \
    --user-data-dir="$work/profile" --enable-logging=stderr --v=0 "$@" 2>>"$work/console.txt"
}
run_browser --window-size=1100,2400 --screenshot="$work/report.png" "file://$work/out/report.html" >/dev/null
run_browser --window-size=1100,900 --screenshot="$work/display-open.png" "file://$work/open.html" >/dev/null
run_browser --dump-dom "file://$work/probe.html" >"$work/dom.html"

fail=0
for section in summary how timeline flight displays plots transmission scenario; do
  grep -qE "<section id=\"$section\"( [^>]*)?>" "$work/dom.html" || { echo "no section $section"; fail=1; }
done
pictures=$(grep -o 'src="data:image/png;base64,' "$work/dom.html" | wc -l)
if [ "$kind" = views ]; then
  # Two displays; the plots are drawn by the page (a chart per plotted
  # column of the spacecraft, the stage and the fairing halves).
  [ "$pictures" -ge 2 ] || { echo "only $pictures pictures embedded"; fail=1; }
  charts=$(grep -o 'class="uplot' "$work/dom.html" | wc -l)
  [ "$charts" -ge 4 ] || { echo "only $charts interactive plots"; fail=1; }
  grep -q 'id="flight-missing"' "$work/dom.html" && { echo "the page says its views are missing"; fail=1; }
else
  # Two displays and the plots of the spacecraft, the stage and the fairing halves.
  [ "$pictures" -ge 5 ] || { echo "only $pictures pictures embedded"; fail=1; }
  grep -q '<p id="flight-missing">The ground track, the 3D orbit view and the interactive plots are not on this page: ' \
    "$work/dom.html" || { echo "the page does not say why it has no flight views"; fail=1; }
  grep -q '<script' "$work/out/report.html" && { echo "the page has a script"; fail=1; }
fi
# How it was run; the keys pressed and the vessels' events in the table.
grep -q "<tr><th>command line</th><td><code>[^<]*--keys [^<]*Mission.keys --hud 20" "$work/dom.html" ||
  { echo "no command line in the page"; fail=1; }
grep -q '<tr><th>step</th><td>0.1 s, 400 steps: 40.000 s of simulated time' "$work/dom.html" ||
  { echo "no step in the page"; fail=1; }
for row in '<tr class="k-key"><td>2.0 s</td><td>Stargazer</td><td>key G pressed (Mission.keys line 9' \
  '<tr class="k-vessel"><td>10.0 s</td><td>baylid</td><td>created by Stargazer'; do
  grep -qF "$row" "$work/dom.html" || { echo "no event row $row"; fail=1; }
done
# The display 480 px wide on the page, opened at its own 1280 px over it.
grep -q '<p id="zoom-probe">display 480 px, opened 1280 of 1280 px, fixed, closed 480 px</p>' "$work/dom.html" ||
  { echo "the display does not open at its full size: $(grep -o '<p id="zoom-probe">[^<]*' "$work/dom.html")"; fail=1; }
grep -q "<p id=\"probe\">$pictures of $pictures decoded</p>" "$work/dom.html" ||
  { echo "not every picture decoded: $(grep -o '<p id="probe">[^<]*' "$work/dom.html")"; fail=1; }
if grep -E ':CONSOLE' "$work/console.txt"; then
  echo "the browser's console has messages (above)"
  fail=1
fi
grep -qi '<img[^>]*src="http' "$work/dom.html" && { echo "the page loads a picture from the network"; fail=1; }
# Each embedded picture is, byte for byte, one of the run's PNG files.
n=0
for uri in $(grep -o 'src="data:image/png;base64,[^"]*' "$work/dom.html" | cut -d, -f2); do
  n=$((n + 1))
  echo "$uri" | base64 -d >"$work/picture-$n.png"
  found=0
  for png in "$work"/out/*.png; do cmp -s "$png" "$work/picture-$n.png" && found=1 && break; done
  [ "$found" = 1 ] || { echo "picture $n of the page is none of the run's pictures"; fail=1; }
done
[ -s "$work/report.png" ] && [ -s "$work/display-open.png" ] || { echo "no screenshot"; fail=1; }
[ "$fail" = 0 ] && echo "the page has its sections and $pictures pictures; screenshots: $work/report.png, $work/display-open.png"
exit "$fail"
