// report_views_browser_test.mjs - the report page's flight views in a real
// browser (headless chromium, WebGL through SwiftShader), on the page of a
// run of the bundled mission (its telemetry.csv and messages.log beside it):
//
//   - the console stays empty, and the page asks for nothing over the network;
//   - at given slider times the markers stand where the telemetry puts the
//     vessels: latitude and longitude on the ground track within
//     TRACK_TOLERANCE_DEG, the place in the 3D view within
//     ORBIT_TOLERANCE_M, the body turned so that the station's latitude and
//     longitude point where the station is (within TURN_TOLERANCE);
//   - the spacecraft's track crosses the station's coverage circle while it
//     sends (the transfer), and the sending stretch matches messages.log;
//   - the plots' cursors follow the slider, a click in a plot moves it,
//     play moves it on, the mouse turns and zooms the 3D view;
//   - the plots' value axes span at least their columns' least spans;
//   - screenshots of the ground track and the 3D view have land, track and
//     body pixels (written to OUT, to be looked at).
//
//   node report_views_browser_test.mjs PAGE OUT [CHROMIUM]
// Ends with "N passed, N failed"; exit status 1 when a check failed.
import { chromium } from "playwright-core";
import { mkdirSync, readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";

const TRACK_TOLERANCE_DEG = 0.01;
const ORBIT_TOLERANCE_M = 1000;
const TURN_TOLERANCE = 1e-5;  // of a unit vector
const TIMES = [0, 600, 2540, 4400, 4900, 5050, 7200];

const [pagePath, out, browserPath = "/usr/bin/chromium"] = process.argv.slice(2);
if (!pagePath || !out) {
  console.error("usage: node report_views_browser_test.mjs PAGE OUT [CHROMIUM]");
  process.exit(2);
}
const runDir = dirname(pagePath);
mkdirSync(out, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
}

// ---- The run's own files --------------------------------------------------

function csvFields(line) {
  const fields = [""];
  let quoted = false;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (quoted) {
      if (c === '"' && line[i + 1] === '"') fields[fields.length - 1] += '"', ++i;
      else if (c === '"') quoted = false;
      else fields[fields.length - 1] += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") fields.push("");
    else fields[fields.length - 1] += c;
  }
  return fields;
}
const csvLines = readFileSync(join(runDir, "telemetry.csv"), "utf8").split("\n").filter((l) => l);
const header = csvFields(csvLines[0]);
const rows = csvLines.slice(1).map((l) => Object.fromEntries(csvFields(l).map((f, i) => [header[i], f])));
const rowAt = (vessel, t) => rows.find((r) => r.vessel === vessel && Math.abs(Number(r.time_s) - t) < 1e-6);
const messages = readFileSync(join(runDir, "messages.log"), "utf8")
  .split("\n")
  .filter((l) => l && !l.startsWith("#"))
  .map((l) => l.split(" "));
const sent = messages.filter((m) => m[1] === "Stargazer" && m[2] === "Outpost").map((m) => Number(m[0]));

function insidePolygon([x, y], polygon) {
  let inside = false;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
    const [xi, yi] = polygon[i], [xj, yj] = polygon[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// ---- The browser --------------------------------------------------------

const profile = join(out, "profile");
rmSync(profile, { recursive: true, force: true });
const args = [
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const context = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath,
  headless: true,
  args,
  viewport: { width: 1100, height: 900 },
});
const console_ = [];
const page = await context.newPage();
page.on("console", (m) => console_.push(`${m.type()}: ${m.text()}`));
page.on("pageerror", (e) => console_.push(`page error: ${e.message}`));
const requests = [];
await page.route("**/*", (route) => {
  const url = route.request().url();
  if (url.startsWith("file:") || url.startsWith("data:")) return route.continue();
  requests.push(url);
  return route.abort();
});
await page.goto("file://" + pagePath);
await page.waitForSelector("#flight[data-ready='1']", { timeout: 60000 });

const times = await page.evaluate(() => window.flightViews.times);
check(times.length > 100, `the slider has ${times.length} stops`);

// ---- Markers against the telemetry ----------------------------------------

for (const t of TIMES) {
  const at = await page.evaluate((t) => window.flightViews.setTime(t), t);
  check(Math.abs(at - t) < 1e-6, `the slider goes to ${t} s (${at})`);
  const state = await page.evaluate(() => window.flightViews.state());
  for (const vessel of ["Stargazer", "Outpost", "Dropstage", "Moonbuggy"]) {
    const row = rowAt(vessel, t);
    const mark = state.track[vessel];
    if (!row) {
      check(!mark, `${vessel} has no track marker at ${t} s, as it has no telemetry then`);
      continue;
    }
    const dLat = Math.abs(mark.lat - Number(row.lat_deg));
    const dLon = Math.abs(((mark.lon - Number(row.lon_deg) + 540) % 360) - 180);
    check(
      dLat <= TRACK_TOLERANCE_DEG && dLon <= TRACK_TOLERANCE_DEG,
      `${vessel}'s track marker at ${t} s: ${mark.lat.toFixed(4)}, ${mark.lon.toFixed(4)} deg (telemetry ${row.lat_deg}, ${row.lon_deg})`,
    );
    if (row.ref !== state.orbitBody) continue;
    const p = state.orbit[vessel];
    const d = Math.hypot(p[0] - Number(row.x_m), p[1] - Number(row.y_m), p[2] - Number(row.z_m));
    check(d <= ORBIT_TOLERANCE_M, `${vessel}'s 3D marker at ${t} s is ${d.toFixed(1)} m from its telemetry place`);
  }
  // The body turned as at t: the station's latitude and longitude point at
  // the station.
  const station = rowAt("Outpost", t);
  const dir = await page.evaluate(([la, lo]) => window.flightViews.bodyPoint(la, lo), [Number(station.lat_deg), Number(station.lon_deg)]);
  const r = ["x_m", "y_m", "z_m"].map((c) => Number(station[c]));
  const n = Math.hypot(...r);
  const miss = Math.hypot(dir[0] - r[0] / n, dir[1] - r[1] / n, dir[2] - r[2] / n);
  check(miss <= TURN_TOLERANCE, `Earth is turned as at ${t} s (the station's point off by ${miss.toExponential(2)})`);
  const readout = state.readout.find((cells) => cells[0] === "Stargazer");
  check(
    readout && readout[4] === (Number(rowAt("Stargazer", t).altitude_m) / 1000).toFixed(3),
    `the readout's altitude of Stargazer at ${t} s: ${readout && readout[4]} km`,
  );
  const cursors = state.cursors.filter((c) => c.vessel === "Stargazer");
  check(cursors.length >= 2 && cursors.every((c) => Math.abs(c.time - t) < 1e-6), `Stargazer's plot cursors at ${t} s`);
}

// The 3D view is no mirror image: in its right-handed axes, the prime
// meridian crossed with longitude 90 deg east is the north pole.
{
  const [x, e, n] = await page.evaluate(() => [[0, 0], [0, 90], [90, 0]].map(([la, lo]) => window.flightViews.scenePoint(la, lo)));
  const c = [x[1] * e[2] - x[2] * e[1], x[2] * e[0] - x[0] * e[2], x[0] * e[1] - x[1] * e[0]];
  check(Math.hypot(c[0] - n[0], c[1] - n[1], c[2] - n[2]) < 1e-6, "the 3D view's Earth is turned the right way (east of the prime meridian, north up)");
}

// ---- The transfer and the station's coverage ------------------------------

const coverage = await page.evaluate(() => window.flightViews.coverage());
const station = coverage.find((c) => c.vessel === "Outpost");
check(station && station.spacecraft === "Stargazer", "the station's coverage circle is drawn for the spacecraft's altitude");
const sending = station ? station.sendingPx.find((s) => s.vessel === "Stargazer") : null;
const sendingPoints = sending ? sending.pieces.flat() : [];
const inside = sendingPoints.filter((p) => insidePolygon(p, station.circlePx)).length;
check(
  inside > 0 && inside < sendingPoints.length,
  `the track crosses the coverage circle while it sends: ${inside} of ${sendingPoints.length} points inside`,
);
// The green stretch is the sending one: the samples in messages.log's
// interval, and the one after it where the line goes on.
const sendingSamples = times.filter((t) => t >= sent[0] && t <= sent[sent.length - 1]).length;
check(
  sendingPoints.length >= sendingSamples + 1 && sendingPoints.length <= sendingSamples + 3,
  `the sending stretch has ${sendingPoints.length} points for the ${sendingSamples} samples sent in`,
);
const pageSending = await page.evaluate(() => {
  const v = JSON.parse(document.getElementById("flight-data").textContent).vessels.find((x) => x.name === "Stargazer");
  return v.sending;
});
check(
  sent.length > 0 && pageSending.length === 1 && pageSending[0][0] === sent[0] && pageSending[0][1] === sent[sent.length - 1],
  `the sending stretch ${JSON.stringify(pageSending)} is messages.log's (${sent[0]} to ${sent[sent.length - 1]} s)`,
);

// ---- Interaction ------------------------------------------------------------

await page.evaluate(() => window.flightViews.setTime(0));
const chart = page.locator(".vessel-plots[data-vessel='Stargazer'] .u-over").first();
await chart.scrollIntoViewIfNeeded();
const box = await chart.boundingBox();
await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
const picked = await page.evaluate(() => window.flightViews.state().time);
const middle = (times[0] + times[times.length - 1]) / 2;
check(Math.abs(picked - middle) < 0.05 * (times[times.length - 1] - times[0]), `a click mid-plot moves the slider to ${picked} s`);

// The cursors move together: over one of the spacecraft's plots at a
// quarter of its width, every chart's cursor is at that plot's time.
await page.mouse.move(box.x + box.width / 4, box.y + box.height / 2);
const hovered = (await page.evaluate(() => window.flightViews.state().cursors)).filter((c) => c.vessel === "Stargazer");
check(
  hovered.length >= 2 && hovered.every((c) => c.time !== null && Math.abs(c.time - hovered[0].time) < 1e-6) &&
    Math.abs(hovered[0].time - (times[0] + (times[times.length - 1] - times[0]) / 4)) < 0.05 * (times[times.length - 1] - times[0]),
  `the plots' cursors move together (at ${hovered.map((c) => c.time).join(", ")} s)`,
);

await page.evaluate(() => window.flightViews.setTime(0));
await page.click("#flight-play");
await page.waitForFunction(() => window.flightViews.state().time > 100, null, { timeout: 30000 }).catch(() => {});
const played = await page.evaluate(() => window.flightViews.state().time);
await page.click("#flight-play");
check(played > 100, `play moves the slider on (to ${played} s)`);

const view = page.locator("#orbit-view");
await view.scrollIntoViewIfNeeded();
const vb = await view.boundingBox();
const camera0 = await page.evaluate(() => window.flightViews.state().camera);
await page.mouse.move(vb.x + vb.width / 2, vb.y + vb.height / 2);
await page.mouse.down();
await page.mouse.move(vb.x + vb.width / 2 + 120, vb.y + vb.height / 2 + 40, { steps: 8 });
await page.mouse.up();
const camera1 = await page.evaluate(() => window.flightViews.state().camera);
const len = (c) => Math.hypot(...c);
check(
  Math.hypot(camera1[0] - camera0[0], camera1[1] - camera0[1], camera1[2] - camera0[2]) > 0.1 * len(camera0) &&
    Math.abs(len(camera1) - len(camera0)) < 1e-6 * len(camera0),
  "a drag turns the 3D view's camera about the body",
);
await page.mouse.wheel(0, -400);
await page.waitForTimeout(200);
const camera2 = await page.evaluate(() => window.flightViews.state().camera);
check(len(camera2) < 0.95 * len(camera1), `the wheel zooms in (${len(camera1).toFixed(2)} to ${len(camera2).toFixed(2)})`);

// The plots' value axes span their columns' least spans at least: the
// spacecraft's altitude, a metre up and down on 400 km, is a flat line on
// a kilometre; its speed on 10 m/s.
const scales = await page.evaluate(() => window.flightViews.state().plotScales);
for (const [column, least, unit] of [["altitude_m", 1, "km"], ["speed_m_s", 0.01, "km/s"]]) {
  const s = scales.find((c) => c.vessel === "Stargazer" && c.column === column);
  check(s && s.max - s.min >= least, `Stargazer's ${column} axis spans ${s ? (s.max - s.min).toPrecision(3) : "?"} ${unit}, ${least} at least`);
}

// ---- Screenshots ------------------------------------------------------------

await page.evaluate(() => window.flightViews.setTime(5050));
await page.reload();
await page.waitForSelector("#flight[data-ready='1']", { timeout: 60000 });
await page.evaluate(() => window.flightViews.setTime(5050));
const shots = {
  "ground-track.png": page.locator("#ground-track-Earth svg"),
  "orbit-view.png": page.locator("#orbit-view"),
};
for (const [name, locator] of Object.entries(shots)) {
  await locator.scrollIntoViewIfNeeded();
  await locator.screenshot({ path: join(out, name) });
}
await page.screenshot({ path: join(out, "report-page.png"), fullPage: true });

// The pictures' pixels, counted in a page of their own.
const counter = await context.newPage();
const counts = {};
for (const name of Object.keys(shots)) {
  const png = readFileSync(join(out, name)).toString("base64");
  counts[name] = await counter.evaluate(async (png) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const near = (r, gr, b, [R, G, B], tol = 24) => Math.abs(r - R) <= tol && Math.abs(gr - G) <= tol && Math.abs(b - B) <= tol;
    const n = { land: 0, sunlit: 0, shadow: 0, sending: 0, body: 0, path: 0, all: px.length / 4 };
    for (let i = 0; i < px.length; i += 4) {
      const [r, gr, b] = [px[i], px[i + 1], px[i + 2]];
      if (near(r, gr, b, [0xc9, 0xc2, 0xa4], 6)) ++n.land;
      if (near(r, gr, b, [0xd2, 0x50, 0x1e])) ++n.sunlit, ++n.path;
      if (near(r, gr, b, [0x2c, 0x3c, 0x8c])) ++n.shadow;
      if (gr > r + 40 && gr > b + 20) ++n.sending;
      if (b > r + 40 && b > gr + 10 && b > 60) ++n.body;
    }
    return n;
  }, png);
}
const gt = counts["ground-track.png"], ov = counts["orbit-view.png"];
check(gt.land > 0.1 * gt.all, `the ground track shows land (${gt.land} of ${gt.all} pixels)`);
check(gt.sunlit > 500 && gt.shadow > 200 && gt.sending > 200, `it shows the track sunlit (${gt.sunlit}), in shadow (${gt.shadow}) and sending (${gt.sending})`);
check(ov.body > 0.03 * ov.all, `the 3D view shows the body (${ov.body} of ${ov.all} pixels)`);
check(ov.path > 100, `and the spacecraft's path (${ov.path} pixels)`);

check(console_.length === 0, `the console is empty${console_.length ? ":\n  " + console_.join("\n  ") : ""}`);
check(requests.length === 0, `the page asks for nothing over the network${requests.length ? ": " + requests.join(" ") : ""}`);
await context.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
