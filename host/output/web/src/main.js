// main.js - the report page's flight views, built from the data the page
// embeds (<script id="flight-data" type="application/json">): the ground
// tracks, the 3D orbit view, the readout of each vessel's telemetry and the
// interactive plots, all driven by one time slider and its play button.
//
// window.flightViews is the page's hook for its browser test: setTime(t)
// moves the slider, state() reads back where the views put every marker.

import land from "world-atlas/land-110m.json";
import "uplot/dist/uPlot.min.css";
import "./views.css";
import { FlightData } from "./flight_data.js";
import { GroundTrack } from "./ground_track.js";
import { OrbitView } from "./orbit_view.js";
import { Plots } from "./plots.js";

function fixed(x, digits) {
  return x === null || x === undefined ? "–" : Number(x).toFixed(digits);
}

function clock(t) {
  const s = Math.max(0, Math.round(t));
  const hh = String(Math.floor(s / 3600)).padStart(2, "0"), mm = String(Math.floor(s / 60) % 60).padStart(2, "0");
  return `${hh}:${mm}:${String(s % 60).padStart(2, "0")}`;
}

class Readout {
  constructor(table, data) {
    this.data = data;
    this.rows = new Map();
    for (const v of data.vessels) {
      const tr = document.createElement("tr");
      tr.dataset.vessel = v.name;
      table.tBodies[0].appendChild(tr);
      this.rows.set(v.name, tr);
    }
  }

  update(i) {
    const d = this.data, t = d.times[i];
    for (const v of d.vessels) {
      const tr = this.rows.get(v.name);
      const at = (c) => d.value(v, c, i);
      if (at("x_m") === null) {
        tr.className = "absent";
        tr.innerHTML = "";
        for (const text of [v.name, v.ref, "not there at this time"]) tr.insertCell().textContent = text;
        tr.cells[2].colSpan = 8;
        continue;
      }
      tr.className = "";
      const landed = d.landed(v, i);
      const orbit = landed
        ? "landed"
        : `a ${fixed(at("sma_m") / 1000, 1)} km, e ${fixed(at("ecc"), 4)}, i ${fixed(at("inc_deg"), 2)}°`;
      const cells = [
        v.name,
        v.ref,
        fixed(at("lat_deg"), 3) + "°",
        fixed(at("lon_deg"), 3) + "°",
        fixed(at("altitude_m") / 1000, 3),
        fixed(at("speed_m_s"), 1),
        fixed(at("ground_speed_m_s"), 1),
        at("sunlit") === 0 ? "shadow" : "sunlit",
        orbit,
        d.sending(v, t) ? "sending" : "",
      ];
      tr.innerHTML = "";
      for (const text of cells) tr.insertCell().textContent = text;
    }
  }
}

function start() {
  const raw = JSON.parse(document.getElementById("flight-data").textContent);
  const data = new FlightData(raw);
  const root = document.getElementById("flight");
  if (!data.times.length) return;

  // Maps: every body with vessels; Earth's with its land outlines.
  const maps = document.getElementById("ground-tracks");
  const tracks = [];
  for (const body of data.bodies) {
    if (!data.vessels.some((v) => v.ref === body.name)) continue;
    const fig = document.createElement("figure");
    fig.id = "ground-track-" + body.name;
    const outlines = body.name === "Earth" ? land : null;
    tracks.push(new GroundTrack(fig, data, body, outlines));
    const cap = document.createElement("figcaption");
    cap.textContent =
      body.name === "Earth"
        ? "Ground tracks over Earth (land: Natural Earth 1:110m). Orange: sunlit, blue dashed: in shadow, green: sending to another vessel; squares: landed vessels, each with the circle in which the spacecraft, at its mean altitude, is above their horizon."
        : `Over the ${body.name} (a graticule of 30°; no outlines of it). Squares: landed vessels.`;
    fig.appendChild(cap);
    maps.appendChild(fig);
  }

  // The 3D view: the body with the most free vessels (Earth on a tie).
  const count = (b) => data.freeVessels(b.name).length + (b.name === "Earth" ? 0.5 : 0);
  const viewBody = data.bodies.filter((b) => data.vessels.some((v) => v.ref === b.name)).sort((a, b) => count(b) - count(a))[0];
  let orbit = null;
  if (viewBody) {
    const box = document.getElementById("orbit-view");
    orbit = new OrbitView(box, data, viewBody, viewBody.name === "Earth" ? land : null);
    document.getElementById("orbit-caption").textContent =
      `${viewBody.name} at its true size, turned as at the slider's time and lit by the Sun; the vessels' paths in ` +
      `non-turning axes; yellow: toward the Sun, with the shadow behind; grey: toward the Moon. Drag to turn, wheel to zoom.`;
  }

  const readout = new Readout(document.getElementById("flight-readout"), data);
  const slider = document.getElementById("flight-slider");
  const timeText = document.getElementById("flight-time");
  let plots = null;
  slider.max = String(data.times.length - 1);

  let index = -1;
  const show = (i) => {
    i = Math.max(0, Math.min(data.times.length - 1, i));
    index = i;
    slider.value = String(i);
    const t = data.times[i];
    timeText.textContent = `${t.toFixed(1)} s (${clock(t - data.times[0])} into the run)`;
    for (const g of tracks) g.update(i);
    if (orbit) orbit.update(i);
    readout.update(i);
    if (plots) plots.follow(t);
  };
  const plotBox = document.getElementById("interactive-plots");
  if (plotBox) plots = new Plots(plotBox, data, (t) => show(data.indexAt(t)));
  slider.addEventListener("input", () => {
    stop();
    show(Number(slider.value));
  });

  // Play: the whole run in about half a minute.
  const play = document.getElementById("flight-play");
  let timer = null;
  const stop = () => {
    if (timer) clearInterval(timer);
    timer = null;
    play.textContent = "▶ play";
  };
  play.addEventListener("click", () => {
    if (timer) return stop();
    if (index >= data.times.length - 1) show(0);
    const step = Math.max(1, Math.round(data.times.length / 900));
    timer = setInterval(() => {
      if (index >= data.times.length - 1) return stop();
      show(index + step);
    }, 33);
    play.textContent = "❚❚ pause";
  });
  show(0);

  window.flightViews = {
    times: data.times,
    setTime(t) {
      stop();
      show(data.indexAt(t));
      return data.times[index];
    },
    state() {
      const track = {};
      for (const g of tracks) Object.assign(track, g.markerPlaces());
      return {
        time: data.times[index],
        index,
        track,
        orbit: orbit ? orbit.markerPlaces() : {},
        orbitBody: viewBody ? viewBody.name : null,
        camera: orbit ? orbit.camera.position.toArray() : null,
        cursors: plots ? plots.cursors() : [],
        plotScales: plots ? plots.scales() : [],
        readout: [...document.querySelectorAll("#flight-readout tbody tr")].map((tr) =>
          [...tr.cells].map((c) => c.textContent),
        ),
      };
    },
    bodyPoint(lat, lon) {
      return orbit ? orbit.bodyPoint(lat, lon) : null;
    },
    scenePoint(lat, lon) {
      return orbit ? orbit.scenePoint(lat, lon) : null;
    },
    coverage() {
      return tracks.flatMap((g) =>
        g.coverage.map((c) => ({
          ...c,
          body: g.body.name,
          circlePx: c.circle.map(([lat, lon]) => [g.proj.x(lon), g.proj.y(lat)]),
          sendingPx: g.sendingPaths.map((s) => ({
            vessel: s.vessel,
            pieces: s.pieces.map((piece) => piece.map(([lat, lon]) => [g.proj.x(lon), g.proj.y(lat)])),
          })),
        })),
      );
    },
  };
  root.dataset.ready = "1";
}

start();
