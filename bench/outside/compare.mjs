// Compares two sets of captures made by `bench/outside/run.sh --appearance
// --shots DIR` (for example one with FW_COMPOSITING=1, one without) and
// says, per window, which share of pixels differ and where. Exits 1 when a
// window differs beyond its corners' anti-aliasing and the status bar (the
// clock and the novel's temporary path change from run to run).
//   node bench/outside/compare.mjs DIR_A DIR_B
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

function readPng(file) {
  const b = fs.readFileSync(file);
  const idat = [];
  let width = 0;
  let height = 0;
  for (let o = 8; o < b.length; ) {
    const len = b.readUInt32BE(o);
    const type = b.toString('latin1', o + 4, o + 8);
    const body = b.subarray(o + 8, o + 8 + len);
    if (type === 'IHDR') [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (type === 'IDAT') idat.push(body);
    o += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)); // rows as writePng makes them: filter 0
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) raw.copy(data, y * width * 4, y * (width * 4 + 1) + 1, (y + 1) * (width * 4 + 1));
  return { width, height, data };
}

const [a, b] = process.argv.slice(2);
const CORNER = 8; // the 6 px radius and its anti-aliasing
const STATUS_BAR = 30;
let bad = false;
for (const name of ['main', 'settings', 'key-list']) {
  const A = readPng(path.join(a, `${name}.png`));
  const B = readPng(path.join(b, `${name}.png`));
  if (A.width !== B.width || A.height !== B.height) {
    console.log(`${name}: sizes differ (${A.width}x${A.height} vs ${B.width}x${B.height})`);
    bad = true;
    continue;
  }
  let differ = 0;
  let counted = 0;
  const box = [Infinity, Infinity, -1, -1];
  for (let y = 0; y < A.height - (name === 'main' ? STATUS_BAR : 0); y++)
    for (let x = 0; x < A.width; x++) {
      const corner = (x < CORNER || x >= A.width - CORNER) && (y < CORNER || y >= A.height - CORNER);
      if (corner) continue;
      counted++;
      const i = (y * A.width + x) * 4;
      let d = 0;
      for (let c = 0; c < 4; c++) d = Math.max(d, Math.abs(A.data[i + c] - B.data[i + c]));
      if (d <= 8) continue;
      differ++;
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
  const share = differ / counted;
  console.log(`${name}: ${differ} of ${counted} pixels differ (${(share * 100).toFixed(3)} %)${differ ? `, within x ${box[0]}..${box[2]}, y ${box[1]}..${box[3]}` : ''}`);
  if (share > 0.001) bad = true;
}
process.exit(bad ? 1 : 0);
