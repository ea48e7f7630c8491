// geo.js - the sphere's geometry the views share: directions from latitude
// and longitude, the host's axes in the 3D view's, small circles, and the
// map's projection with tracks cut where they cross the map's edge.

const DEG = Math.PI / 180;

// A body-fixed unit vector in the host's (left-handed) axes: +y the north
// pole, +x the prime meridian, +z longitude 90 deg east.
export function hostUnitFromLatLon(latDeg, lonDeg) {
  const lat = latDeg * DEG, lon = lonDeg * DEG;
  return [Math.cos(lat) * Math.cos(lon), Math.sin(lat), Math.cos(lat) * Math.sin(lon)];
}

// The host's axes are left-handed, the 3D view's right-handed: the same
// physical point has its z negated.  The mapping is its own inverse.
export function viewFromHost(v) {
  return [v[0], v[1], -v[2]];
}

// The angle between two points of the sphere, in degrees.
export function centralAngleDeg(lat1, lon1, lat2, lon2) {
  const a = hostUnitFromLatLon(lat1, lon1), b = hostUnitFromLatLon(lat2, lon2);
  const dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return Math.acos(Math.max(-1, Math.min(1, dot))) / DEG;
}

// The points at the angle radiusDeg from a centre, as [lat, lon] pairs
// (longitudes in -180..180), n of them round the circle.
export function smallCircle(latDeg, lonDeg, radiusDeg, n = 180) {
  const lat0 = latDeg * DEG, r = radiusDeg * DEG, out = [];
  for (let i = 0; i <= n; ++i) {
    const bearing = (2 * Math.PI * i) / n;
    const lat = Math.asin(Math.sin(lat0) * Math.cos(r) + Math.cos(lat0) * Math.sin(r) * Math.cos(bearing));
    const dlon = Math.atan2(
      Math.sin(bearing) * Math.sin(r) * Math.cos(lat0),
      Math.cos(r) - Math.sin(lat0) * Math.sin(lat),
    );
    out.push([lat / DEG, wrapLon(lonDeg + dlon / DEG)]);
  }
  return out;
}

// The angle from a point on the surface to its horizon's edge for a vessel
// at an altitude: where the vessel is seen at zero elevation.
export function horizonAngleDeg(radius_m, altitude_m) {
  return Math.acos(radius_m / (radius_m + Math.max(0, altitude_m))) / DEG;
}

export function wrapLon(lon) {
  return ((((lon + 180) % 360) + 360) % 360) - 180;
}

// The equirectangular projection onto a width x height map.
export class MapProjection {
  constructor(width, height) {
    this.width = width;
    this.height = height;
  }
  x(lon) {
    return ((lon + 180) / 360) * this.width;
  }
  y(lat) {
    return ((90 - lat) / 180) * this.height;
  }
  lon(x) {
    return (x / this.width) * 360 - 180;
  }
  lat(y) {
    return 90 - (y / this.height) * 180;
  }
}

// Cuts a line of [lat, lon] points (null: a gap) into pieces that do not
// cross the map's left or right edge; a piece that crosses ends on the edge
// and the next starts on the other, at the latitude where it crossed.
export function cutAtEdge(points) {
  const pieces = [];
  let piece = [];
  let last = null;
  for (const p of points) {
    if (!p) {
      if (piece.length > 1) pieces.push(piece);
      piece = [];
      last = null;
      continue;
    }
    if (last && Math.abs(p[1] - last[1]) > 180) {
      // The shorter way round crosses the edge: the longitude unwrapped.
      const edge = last[1] > 0 ? 180 : -180;
      const unwrapped = p[1] + (last[1] > 0 ? 360 : -360);
      const f = (edge - last[1]) / (unwrapped - last[1]);
      const lat = last[0] + f * (p[0] - last[0]);
      piece.push([lat, edge]);
      if (piece.length > 1) pieces.push(piece);
      piece = [[lat, -edge]];
    }
    piece.push(p);
    last = p;
  }
  if (piece.length > 1) pieces.push(piece);
  return pieces;
}

// A closed ring of [lat, lon] points as the map draws it: the longitudes
// made continuous (a ring across the map's edge runs past 180), a ring
// round a pole closed along the map's top or bottom, and the ring repeated
// 360 deg to either side where it runs past the edge, so that the map's
// clipping shows each part where it belongs.
export function ringCopies(ring) {
  if (ring.length < 2) return [];
  const unwrapped = [ring[0].slice()];
  for (let k = 1; k < ring.length; ++k) {
    const prev = unwrapped[k - 1][1];
    let lon = ring[k][1];
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    unwrapped.push([ring[k][0], lon]);
  }
  const turn = unwrapped[unwrapped.length - 1][1] - unwrapped[0][1];
  if (Math.abs(turn) > 180) {
    // Round a pole: closed along it, on the side of its mean latitude.
    const pole = unwrapped.reduce((s, p) => s + p[0], 0) > 0 ? 90 : -90;
    unwrapped.push([pole, unwrapped[unwrapped.length - 1][1]], [pole, unwrapped[0][1]]);
  }
  const lons = unwrapped.map((p) => p[1]);
  const lo = Math.min(...lons), hi = Math.max(...lons);
  const copies = [];
  for (const shift of [-720, -360, 0, 360, 720]) {
    if (hi + shift < -180 || lo + shift > 180) continue;
    copies.push(unwrapped.map(([lat, lon]) => [lat, lon + shift]));
  }
  return copies;
}
