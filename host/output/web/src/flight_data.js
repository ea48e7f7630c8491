// flight_data.js - the run's flight as the page embeds it (report_views.h
// writes it): the sample times, the bodies' axes and the Sun's and the
// Moon's directions at them, and every vessel's telemetry columns.
//
//   times     the kept sample times (s), the slider's stops
//   bodies    [{name, radius_m, rot: 9 per time (row-major, body axes as
//             columns), sun: 3 per time (unit, toward the Sun), moon: 3 per
//             time (Earth only, toward the Moon)}]
//   vessels   [{name, class, ref, first (index of its first time), n,
//             columns: {name: [n values, null where it was not sampled] or
//             one value for all}, plots: [{column, label, scale}],
//             sending: [[t0, t1], ...]}]

export class FlightData {
  constructor(raw) {
    this.raw = raw;
    this.times = raw.times;
    this.bodies = raw.bodies;
    this.vessels = raw.vessels;
  }

  body(name) {
    return this.bodies.find((b) => b.name === name);
  }

  // The index of the sample time nearest t.
  indexAt(t) {
    const ts = this.times;
    let lo = 0, hi = ts.length - 1;
    if (hi < 0) return -1;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (ts[mid] <= t) lo = mid;
      else hi = mid;
    }
    return Math.abs(ts[hi] - t) < Math.abs(ts[lo] - t) ? hi : lo;
  }

  // A vessel's value of a column at time index i; null where the vessel
  // was not sampled then or the column is empty.
  value(vessel, column, i) {
    const c = vessel.columns[column];
    const j = i - vessel.first;
    if (c === undefined || j < 0 || j >= vessel.n) return null;
    if (!Array.isArray(c)) return this.sampledAt(vessel, j) ? c : null;
    return c[j];
  }

  // Whether the vessel was sampled at its own index j (it may have gaps).
  sampledAt(vessel, j) {
    const t = vessel.columns.lat_deg ?? vessel.columns.x_m;
    return !Array.isArray(t) || t[j] !== null;
  }

  // The vessel's whole series of a column, null where not sampled.
  series(vessel, column) {
    const out = new Array(vessel.n);
    for (let j = 0; j < vessel.n; ++j) out[j] = this.value(vessel, column, vessel.first + j);
    return out;
  }

  // The times of the vessel's samples.
  vesselTimes(vessel) {
    return this.times.slice(vessel.first, vessel.first + vessel.n);
  }

  // Whether the vessel was sending (its data link to another vessel) at t.
  sending(vessel, t) {
    return vessel.sending.some(([a, b]) => t >= a - 1e-9 && t <= b + 1e-9);
  }

  landed(vessel, i) {
    return this.value(vessel, "landed", i) === 1;
  }

  // The free vessels of a body: those not landed at their first sample.
  freeVessels(bodyName) {
    return this.vessels.filter((v) => v.ref === bodyName && !this.landed(v, v.first));
  }
  landedVessels(bodyName) {
    return this.vessels.filter((v) => v.ref === bodyName && this.landed(v, v.first));
  }

  // The body's rotation (row-major 3x3) and the Sun's and Moon's
  // directions at time index i.
  rotation(body, i) {
    return body.rot.slice(9 * i, 9 * i + 9);
  }
  sunDirection(body, i) {
    return body.sun.slice(3 * i, 3 * i + 3);
  }
  moonDirection(body, i) {
    return body.moon ? body.moon.slice(3 * i, 3 * i + 3) : null;
  }
}
