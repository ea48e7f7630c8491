// plots.js - the telemetry as zoomable time series (uPlot): for every vessel
// one chart per plotted column, the intervals in shadow shaded grey; the
// cursors of all charts move together, follow the slider, and a click in a
// chart moves the slider to the time under the cursor.  Drag to zoom in
// time, double-click to zoom out.

import uPlot from "uplot";

const SYNC = "flight";
// A series with fewer samples has a marker at each (plots.h, kMarkedPoints).
const MARKED_POINTS = 50;
// Value ticks 1, 2 or 5 times a power of ten apart, as the pictures have
// them (plots.h, AxisTickStep): no 2.5 steps, whose labels get rounded.
const STEPS = [];
for (let e = -9; e <= 12; ++e) for (const m of [1, 2, 5]) STEPS.push(Number((m * 10 ** e).toPrecision(1)));

// Grey bands where the vessel was in shadow (sunlit 0), under the series.
function shadowBands(times, sunlit) {
  return (u) => {
    const ctx = u.ctx;
    ctx.save();
    ctx.fillStyle = "rgba(0, 0, 0, 0.10)";
    let start = null;
    const band = (a, b) => {
      const x0 = u.valToPos(a, "x", true), x1 = u.valToPos(b, "x", true);
      ctx.fillRect(x0, u.bbox.top, Math.max(1, x1 - x0), u.bbox.height);
    };
    for (let j = 0; j < times.length; ++j) {
      if (sunlit[j] === 0 && start === null) start = times[j];
      if (sunlit[j] !== 0 && start !== null) {
        band(start, times[j]);
        start = null;
      }
    }
    if (start !== null) band(start, times[times.length - 1]);
    ctx.restore();
  };
}

export class Plots {
  // onPick(t): called when a chart is clicked at time t.
  constructor(container, data, onPick) {
    this.data = data;
    this.charts = [];
    this.following = false;
    const width = Math.min(1000, container.clientWidth || 1000);
    for (const v of data.vessels) {
      if (!v.plots.length) continue;
      const fig = document.createElement("div");
      fig.className = "vessel-plots";
      fig.dataset.vessel = v.name;
      const h = document.createElement("h3");
      h.textContent = v.name + (v.class !== v.name ? ` (${v.class})` : "");
      fig.appendChild(h);
      container.appendChild(fig);
      const times = data.vesselTimes(v);
      const sunlit = data.series(v, "sunlit");
      const shaded = sunlit.some((s) => s === 0);
      for (const p of v.plots) {
        const values = data.series(v, p.column).map((x) => (x === null ? null : x * p.scale));
        const opts = {
          title: p.label,
          width,
          height: 220,
          cursor: { sync: { key: SYNC, setSeries: false }, drag: { x: true, y: false } },
          legend: { live: true },
          // The value axis the page was given: at least the column's
          // least span, so that a tiny change stays a flat line.
          scales: { x: { time: false }, y: p.range ? { range: () => [p.range[0], p.range[1]] } : {} },
          // Ticks 18 px apart at least on the value axis: four or more labels.
          axes: [{ label: "time (s)" }, { label: p.label, size: 70, space: 18, incrs: STEPS }],
          series: [
            { label: "t (s)", value: (u, x) => (x === null ? "--" : x.toFixed(1)) },
            { label: p.label, stroke: "#b04010", width: 1.5, points: { show: times.length < MARKED_POINTS, size: 7, fill: "#b04010" } },
          ],
          hooks: { drawClear: shaded ? [shadowBands(times, sunlit)] : [] },
        };
        const u = new uPlot(opts, [times, values], fig);
        u.vessel = v.name;
        u.column = p.column;
        u.over.addEventListener("click", () => {
          if (u.cursor.left === undefined || u.cursor.left < 0) return;
          onPick(u.posToVal(u.cursor.left, "x"));
        });
        this.charts.push(u);
      }
      if (shaded) {
        const note = document.createElement("p");
        note.className = "note";
        note.textContent = "Grey: in shadow.";
        fig.appendChild(note);
      }
    }
  }

  // The cursors to time t (the slider's).
  follow(t) {
    for (const u of this.charts) {
      const times = u.data[0];
      if (!times.length || t < times[0] - 1e-9 || t > times[times.length - 1] + 1e-9) {
        u.setCursor({ left: -10, top: -10 }, false);
        continue;
      }
      const left = u.valToPos(t, "x");
      u.setCursor({ left, top: u.over.clientHeight / 2 }, false);
    }
  }

  // Each chart's vessel, column and value axis (for the test hook).
  scales() {
    return this.charts.map((u) => ({ vessel: u.vessel, column: u.column, min: u.scales.y.min, max: u.scales.y.max }));
  }

  // Each chart's vessel, column and cursor's sample time (for the test hook).
  cursors() {
    return this.charts.map((u) => ({
      vessel: u.vessel,
      column: u.column,
      time: u.cursor.idx === null || u.cursor.idx === undefined ? null : u.data[0][u.cursor.idx],
    }));
  }
}
