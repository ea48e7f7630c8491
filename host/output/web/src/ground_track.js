// ground_track.js - the vessels' tracks over a body's map: an
// equirectangular map (Earth's land outlines, or a graticule alone for a
// body without them), each free vessel's track drawn sunlit in one style
// and in shadow in another, the stretch in which it was sending to another
// vessel highlighted beneath; the landed vessels as squares with the circle
// inside which a vessel at the spacecraft's altitude is above their horizon;
// every vessel's place at the slider's time as a marker.

import { feature } from "topojson-client";
import { MapProjection, cutAtEdge, horizonAngleDeg, ringCopies, smallCircle } from "./geo.js";

const SVG = "http://www.w3.org/2000/svg";
export const TRACK_COLOURS = {
  land: "#c9c2a4",
  water: "#e8f0f8",
  sunlit: "#d2501e",
  shadow: "#2c3c8c",
  sending: "#28b446",
  coverage: "#7a2a9a",
};

function el(name, attrs, parent) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

function pathOf(proj, pieces, close = false) {
  let d = "";
  for (const piece of pieces) {
    piece.forEach(([lat, lon], k) => {
      d += (k ? "L" : "M") + proj.x(lon).toFixed(1) + "," + proj.y(lat).toFixed(1);
    });
    if (close) d += "Z";
  }
  return d;
}

// The runs of consecutive points j for which belongs(j) holds, each with
// the point after it (where there is one), so that runs of two styles meet.
function runsOf(points, belongs) {
  const runs = [];
  let run = [];
  points.forEach((p, j) => {
    if (p && belongs(j)) {
      run.push(p);
      return;
    }
    if (run.length) {
      if (p) run.push(p);
      runs.push(run);
      run = [];
    }
  });
  if (run.length) runs.push(run);
  return runs;
}

export class GroundTrack {
  // data: FlightData; body: its entry; land: TopoJSON land outlines or null.
  constructor(container, data, body, land) {
    this.data = data;
    this.body = body;
    this.proj = new MapProjection(1000, 500);
    const p = this.proj;
    this.svg = el("svg", {
      viewBox: `0 0 ${p.width} ${p.height}`,
      width: "100%",
      role: "img",
      class: "ground-track",
      "data-body": body.name,
    });
    container.appendChild(this.svg);
    el("rect", { x: 0, y: 0, width: p.width, height: p.height, fill: TRACK_COLOURS.water }, this.svg);
    if (land) {
      const shapes = feature(land, land.objects.land);
      let d = "";
      for (const f of shapes.features) {
        const polys = f.geometry.type === "Polygon" ? [f.geometry.coordinates] : f.geometry.coordinates;
        for (const poly of polys)
          for (const ring of poly) d += pathOf(p, ringCopies(ring.map(([lon, lat]) => [lat, lon])), true);
      }
      el("path", { d, fill: TRACK_COLOURS.land, stroke: "#8a8468", "stroke-width": 0.5, class: "land" }, this.svg);
    }
    this.drawGraticule();
    this.tracks = el("g", { class: "tracks" }, this.svg);
    this.overlays = el("g", { class: "stations" }, this.svg);
    this.markers = el("g", { class: "markers" }, this.svg);
    this.marker = new Map();
    this.drawTracks();
    this.drawStations();
  }

  drawGraticule() {
    const p = this.proj;
    const g = el("g", { stroke: "#667", "stroke-width": 0.4, "stroke-opacity": 0.5, fill: "none" }, this.svg);
    for (let lon = -150; lon <= 150; lon += 30) el("line", { x1: p.x(lon), x2: p.x(lon), y1: 0, y2: p.height }, g);
    for (let lat = -60; lat <= 60; lat += 30) el("line", { x1: 0, x2: p.width, y1: p.y(lat), y2: p.y(lat) }, g);
    const labels = el("g", { "font-size": 10, fill: "#556" }, this.svg);
    for (let lon = -150; lon <= 150; lon += 30) el("text", { x: p.x(lon) + 2, y: p.height - 3 }, labels).textContent = `${lon}°`;
    for (let lat = -60; lat <= 60; lat += 30) el("text", { x: 2, y: p.y(lat) - 2 }, labels).textContent = `${lat}°`;
  }

  // Each free vessel's track, cut where its style changes (a run goes on to
  // the first point of the next, so that the line has no gap) and at the
  // map's edge.
  drawTracks() {
    const d = this.data;
    this.sendingPaths = [];
    for (const v of d.freeVessels(this.body.name)) {
      const lat = d.series(v, "lat_deg"), lon = d.series(v, "lon_deg"), lit = d.series(v, "sunlit");
      const times = d.vesselTimes(v);
      const points = lat.map((la, j) => (la === null || lon[j] === null ? null : [la, lon[j]]));
      const pieces = (belongs) => cutAtEdge(runsOf(points, belongs).flatMap((run) => [...run, null]));
      const g = el("g", { class: "track", "data-vessel": v.name }, this.tracks);
      const sending = pieces((j) => d.sending(v, times[j]));
      if (sending.length) {
        el("path", {
          d: pathOf(this.proj, sending),
          stroke: TRACK_COLOURS.sending,
          "stroke-width": 7,
          "stroke-opacity": 0.55,
          "stroke-linecap": "round",
          fill: "none",
          class: "sending",
        }, g);
        this.sendingPaths.push({ vessel: v.name, pieces: sending });
      }
      el("path", {
        d: pathOf(this.proj, pieces((j) => lit[j] !== 0)),
        stroke: TRACK_COLOURS.sunlit,
        "stroke-width": 1.6,
        fill: "none",
        class: "sunlit",
      }, g);
      el("path", {
        d: pathOf(this.proj, pieces((j) => lit[j] === 0)),
        stroke: TRACK_COLOURS.shadow,
        "stroke-width": 1.6,
        "stroke-dasharray": "4,2",
        fill: "none",
        class: "shadow",
      }, g);
    }
  }

  // The spacecraft of a body's map: its free vessel sampled longest.
  spacecraft() {
    const free = this.data.freeVessels(this.body.name);
    return free.reduce((best, v) => (!best || v.n > best.n ? v : best), null);
  }

  drawStations() {
    const d = this.data;
    const craft = this.spacecraft();
    this.coverage = [];
    let altitude = null;
    if (craft) {
      const alt = d.series(craft, "altitude_m").filter((a) => a !== null);
      altitude = alt.reduce((s, a) => s + a, 0) / Math.max(1, alt.length);
    }
    for (const v of d.landedVessels(this.body.name)) {
      const lat = d.value(v, "lat_deg", v.first), lon = d.value(v, "lon_deg", v.first);
      if (lat === null || lon === null || altitude === null) continue;
      const radiusDeg = horizonAngleDeg(this.body.radius_m, altitude);
      const circle = smallCircle(lat, lon, radiusDeg);
      el("path", {
        d: pathOf(this.proj, ringCopies(circle), true),
        stroke: TRACK_COLOURS.coverage,
        "stroke-width": 1.4,
        "stroke-dasharray": "6,3",
        fill: TRACK_COLOURS.coverage,
        "fill-opacity": 0.07,
        class: "coverage",
        "data-vessel": v.name,
      }, this.overlays);
      this.coverage.push({ vessel: v.name, spacecraft: craft.name, altitude_m: altitude, radiusDeg, circle });
    }
  }

  // The markers at time index i: a circle for a free vessel, a square for a
  // landed one, with the vessel's name.
  update(i) {
    const d = this.data;
    for (const v of d.vessels) {
      if (v.ref !== this.body.name) continue;
      const lat = d.value(v, "lat_deg", i), lon = d.value(v, "lon_deg", i);
      let m = this.marker.get(v.name);
      if (!m) {
        const landed = d.landed(v, v.first);
        const g = el("g", { class: "marker", "data-vessel": v.name }, this.markers);
        const shape = landed
          ? el("rect", { x: -4, y: -4, width: 8, height: 8, fill: TRACK_COLOURS.coverage, stroke: "#fff" }, g)
          : el("circle", { r: 5, fill: "#fff", stroke: "#000", "stroke-width": 2 }, g);
        const label = el("text", { x: 8, y: -6, "font-size": 12, "paint-order": "stroke", stroke: "#fff", "stroke-width": 3 }, g);
        label.textContent = v.name;
        m = { g, shape };
        this.marker.set(v.name, m);
      }
      if (lat === null || lon === null) {
        m.g.setAttribute("display", "none");
        continue;
      }
      m.g.removeAttribute("display");
      m.g.setAttribute("transform", `translate(${this.proj.x(lon).toFixed(2)},${this.proj.y(lat).toFixed(2)})`);
    }
  }

  // Where the markers stand, read back from the drawing (for the page's
  // test hook): latitude and longitude from each marker's place.
  markerPlaces() {
    const out = {};
    for (const [name, m] of this.marker) {
      if (m.g.getAttribute("display") === "none") continue;
      const [x, y] = m.g.getAttribute("transform").match(/-?[\d.]+/g).map(Number);
      out[name] = { lat: this.proj.lat(y), lon: this.proj.lon(x), x, y };
    }
    return out;
  }
}
