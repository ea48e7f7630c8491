// orbit_view.js - the vessels around a body in 3D: the body at its true size
// with its land outlines, turned to its rotation at the slider's time and
// lit from the Sun; every free vessel's path and its place at that time with
// its name; the Sun's direction, the body's shadow cylinder and the Moon's
// direction.  The camera turns and zooms with the mouse (OrbitControls).
//
// Units: 1 unit = 1000 km.  The host's axes are left-handed and three.js's
// right-handed: every position and direction is taken over with its z
// negated (geo.js viewFromHost), and a rotation matrix R as M R M with
// M = diag(1, 1, -1).

import * as THREE from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { CSS2DObject, CSS2DRenderer } from "three/examples/jsm/renderers/CSS2DRenderer.js";
import { Line2 } from "three/examples/jsm/lines/Line2.js";
import { LineGeometry } from "three/examples/jsm/lines/LineGeometry.js";
import { LineMaterial } from "three/examples/jsm/lines/LineMaterial.js";
import { feature } from "topojson-client";
import { hostUnitFromLatLon, viewFromHost } from "./geo.js";

const UNIT_M = 1e6;
export const ORBIT_COLOURS = { body: 0x2d5f9e, land: 0xe8e0c0, sun: 0xffc020, moon: 0xb0b0b8 };
// The free vessels' paths, the longest-flown first.
export const PATH_COLOURS = [0xd2501e, 0x3cc8b4, 0xe0c040, 0xc070e0, 0x80d050];

// A name shown beside a point of the scene, height units above it.
function label(text, cls, height) {
  const div = document.createElement("div");
  div.className = "view-label " + cls;
  div.textContent = text;
  const object = new CSS2DObject(div);
  object.position.set(0, height, 0);
  return object;
}

// A round dot of a colour, drawn the same size whatever its distance.
function dot(colour, pixels, height) {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 64;
  const g = canvas.getContext("2d");
  g.beginPath();
  g.arc(32, 32, 26, 0, 2 * Math.PI);
  g.fillStyle = colour;
  g.fill();
  g.lineWidth = 8;
  g.strokeStyle = "#000";
  g.stroke();
  const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: new THREE.CanvasTexture(canvas), sizeAttenuation: false }));
  const s = pixels / height;  // a sprite of scale 1 spans the view's height
  sprite.scale.set(s, s, 1);
  return sprite;
}

function viewMatrix(rowMajor) {
  // M R M: the entries of the third row and column change sign but for m22.
  const r = rowMajor;
  const m = new THREE.Matrix4();
  m.set(r[0], r[1], -r[2], 0, r[3], r[4], -r[5], 0, -r[6], -r[7], r[8], 0, 0, 0, 0, 1);
  return m;
}

export class OrbitView {
  constructor(container, data, body, land) {
    this.data = data;
    this.body = body;
    const width = container.clientWidth || 1000, height = Math.round(width * 0.6);
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: false });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.renderer.setSize(width, height);
    this.renderer.setClearColor(0x0b1020);
    container.appendChild(this.renderer.domElement);
    this.labels = new CSS2DRenderer();
    this.labels.setSize(width, height);
    this.labels.domElement.className = "view-labels";
    container.appendChild(this.labels.domElement);

    const R = body.radius_m / UNIT_M;
    this.R = R;
    this.scene = new THREE.Scene();
    this.scene.add(new THREE.AmbientLight(0xffffff, 0.28));
    this.sunLight = new THREE.DirectionalLight(0xffffff, 2.2);
    this.scene.add(this.sunLight);

    // The body and what turns with it.
    this.bodyFrame = new THREE.Group();
    this.bodyFrame.matrixAutoUpdate = false;
    this.scene.add(this.bodyFrame);
    this.bodyFrame.add(
      new THREE.Mesh(new THREE.SphereGeometry(R, 96, 48), new THREE.MeshLambertMaterial({ color: ORBIT_COLOURS.body })),
    );
    if (land) this.bodyFrame.add(this.outlines(land, R * 1.002));
    this.bodyFrame.add(this.graticule(R * 1.001));

    // Sun, shadow, Moon.
    this.sunArrow = new THREE.ArrowHelper(new THREE.Vector3(1, 0, 0), new THREE.Vector3(), 2.2 * R, ORBIT_COLOURS.sun, 0.3 * R, 0.15 * R);
    this.sunArrow.add(label("Sun", "sun", 2.35 * R));
    this.scene.add(this.sunArrow);
    const shadowLength = 12 * R;
    const cylinder = new THREE.CylinderGeometry(R, R, shadowLength, 64, 1, true);
    cylinder.translate(0, -shadowLength / 2, 0);  // from the centre away from the Sun (-y of the arrow)
    this.shadow = new THREE.Mesh(
      cylinder,
      new THREE.MeshBasicMaterial({ color: 0x000000, transparent: true, opacity: 0.35, side: THREE.DoubleSide, depthWrite: false }),
    );
    this.scene.add(this.shadow);
    if (body.moon) {
      this.moonArrow = new THREE.ArrowHelper(new THREE.Vector3(1, 0, 0), new THREE.Vector3(), 1.9 * R, ORBIT_COLOURS.moon, 0.25 * R, 0.12 * R);
      this.moonArrow.add(label("Moon", "moon", 2.05 * R));
      this.scene.add(this.moonArrow);
    }

    // The vessels: paths of the free ones, markers of all.
    this.markers = new Map();
    const free = new Set(data.freeVessels(body.name));
    [...free]
      .sort((a, b) => b.n - a.n)
      .forEach((v, k) => {
        const material = new LineMaterial({ color: PATH_COLOURS[k % PATH_COLOURS.length], linewidth: 2.5 });
        material.resolution.set(width, height);
        this.scene.add(this.path(v, material));
      });
    for (const v of data.vessels.filter((x) => x.ref === body.name)) {
      const marker = dot(free.has(v) ? "#ffffff" : "#c080ff", free.has(v) ? 12 : 10, height);
      const name = label(v.name, "vessel", 0);
      name.center.set(-0.12, 1.05);  // above and to the right of the dot
      marker.add(name);
      this.scene.add(marker);
      this.markers.set(v.name, marker);
    }

    this.camera = new THREE.PerspectiveCamera(40, width / height, 0.2 * R, 150 * R);
    this.placeCamera([...free]);
    this.controls = new OrbitControls(this.camera, this.labels.domElement);
    this.controls.minDistance = 1.2 * R;
    this.controls.maxDistance = 60 * R;
    this.controls.addEventListener("change", () => this.render());
    this.index = 0;
  }

  outlines(land, r) {
    const pts = [];
    for (const f of feature(land, land.objects.land).features) {
      const polys = f.geometry.type === "Polygon" ? [f.geometry.coordinates] : f.geometry.coordinates;
      for (const poly of polys)
        for (const ring of poly)
          for (let k = 1; k < ring.length; ++k) {
            for (const [lon, lat] of [ring[k - 1], ring[k]]) pts.push(...viewFromHost(hostUnitFromLatLon(lat, lon)).map((c) => c * r));
          }
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pts, 3));
    return new THREE.LineSegments(g, new THREE.LineBasicMaterial({ color: ORBIT_COLOURS.land }));
  }

  graticule(r) {
    const pts = [];
    const line = (f) => {
      for (let k = 0; k < 120; ++k) {
        for (const s of [k, k + 1]) pts.push(...viewFromHost(hostUnitFromLatLon(...f(s / 120))).map((c) => c * r));
      }
    };
    for (let lat = -60; lat <= 60; lat += 30) line((s) => [lat, -180 + 360 * s]);
    for (let lon = -180; lon < 180; lon += 30) line((s) => [-90 + 180 * s, lon]);
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pts, 3));
    return new THREE.LineSegments(g, new THREE.LineBasicMaterial({ color: 0x8fb0d8, transparent: true, opacity: 0.35 }));
  }

  // A free vessel's path in the body's non-turning axes, cut at its gaps.
  path(v, material) {
    const group = new THREE.Group();
    const xs = this.data.series(v, "x_m"), ys = this.data.series(v, "y_m"), zs = this.data.series(v, "z_m");
    let run = [];
    const flush = () => {
      if (run.length > 1) {
        const g = new LineGeometry().setPositions(run.flatMap((p) => p.toArray()));
        group.add(new Line2(g, material));
      }
      run = [];
    };
    for (let j = 0; j < v.n; ++j) {
      if (xs[j] === null) {
        flush();
        continue;
      }
      run.push(new THREE.Vector3(...viewFromHost([xs[j], ys[j], zs[j]]).map((c) => c / UNIT_M)));
    }
    flush();
    group.name = "path:" + v.name;
    return group;
  }

  // The camera looks at the longest-flown free vessel's orbit from 50 deg
  // off its plane's normal, toward the Sun, so that the orbit is an open
  // ellipse over the sunlit side.
  placeCamera(free) {
    const craft = free.reduce((best, v) => (!best || v.n > best.n ? v : best), null);
    const at = (v, i) => new THREE.Vector3(...viewFromHost(["x_m", "y_m", "z_m"].map((c) => this.data.value(v, c, i))));
    let dir = new THREE.Vector3(1, 0.6, 1);
    if (craft && craft.n > 1) {
      const j = Math.min(craft.first + Math.max(1, craft.n >> 3), craft.first + craft.n - 1);
      const normal = at(craft, craft.first).cross(at(craft, j)).normalize();
      const sun = new THREE.Vector3(...viewFromHost(this.data.sunDirection(this.body, craft.first)));
      let toward = sun.clone().sub(normal.clone().multiplyScalar(sun.dot(normal)));
      if (toward.lengthSq() < 1e-6) toward = at(craft, craft.first);
      if (normal.lengthSq() > 0.5) dir = normal.multiplyScalar(Math.cos(0.87)).add(toward.normalize().multiplyScalar(Math.sin(0.87)));
    }
    this.camera.position.copy(dir.normalize().multiplyScalar(4.6 * this.R));
    this.camera.lookAt(0, 0, 0);
  }

  // Everything at time index i.
  update(i) {
    this.index = i;
    const d = this.data, body = this.body;
    this.bodyFrame.matrix.copy(viewMatrix(d.rotation(body, i)));
    this.bodyFrame.matrixWorldNeedsUpdate = true;
    const sun = new THREE.Vector3(...viewFromHost(d.sunDirection(body, i))).normalize();
    this.sunLight.position.copy(sun.clone().multiplyScalar(50));
    this.sunArrow.setDirection(sun);
    this.shadow.quaternion.setFromUnitVectors(new THREE.Vector3(0, 1, 0), sun);
    if (this.moonArrow) this.moonArrow.setDirection(new THREE.Vector3(...viewFromHost(d.moonDirection(body, i))).normalize());
    for (const v of d.vessels) {
      const m = this.markers.get(v.name);
      if (!m) continue;
      const p = ["x_m", "y_m", "z_m"].map((c) => d.value(v, c, i));
      m.visible = p[0] !== null;
      if (m.visible) m.position.set(...viewFromHost(p).map((c) => c / UNIT_M));
    }
    this.render();
  }

  render() {
    // A vessel's name is shown only where the body does not hide it.
    const eye = this.camera.position;
    for (const m of this.markers.values()) {
      const to = m.position.clone().sub(eye);
      const along = -eye.dot(to) / to.lengthSq();  // the point of the line of sight nearest the centre
      const nearest = eye.clone().add(to.clone().multiplyScalar(Math.min(1, Math.max(0, along))));
      const hidden = along > 0 && along < 1 && nearest.length() < this.R * 0.999;
      m.children[0].element.style.visibility = hidden ? "hidden" : "visible";
    }
    this.renderer.render(this.scene, this.camera);
    this.labels.render(this.scene, this.camera);
  }

  // Where the markers stand, read back from the scene in the host's axes
  // (m, relative to the body's centre), for the page's test hook.
  markerPlaces() {
    const out = {};
    for (const [name, m] of this.markers) {
      if (!m.visible) continue;
      out[name] = viewFromHost([m.position.x, m.position.y, m.position.z]).map((c) => c * UNIT_M);
    }
    return out;
  }

  // Where the scene has the body-fixed point at a latitude and longitude:
  // its direction in the host's axes (for the page's test hook).
  bodyPoint(latDeg, lonDeg) {
    return viewFromHost(this.scenePoint(latDeg, lonDeg));
  }
  // The same in the scene's own (right-handed) axes.
  scenePoint(latDeg, lonDeg) {
    const p = new THREE.Vector3(...viewFromHost(hostUnitFromLatLon(latDeg, lonDeg))).applyMatrix4(this.bodyFrame.matrix);
    return [p.x, p.y, p.z];
  }
}
