// The X probe's PAM captures (RGBA) read, compared and written as PNG.
import fs from 'node:fs';
import zlib from 'node:zlib';

export function readPam(file) {
  const buf = fs.readFileSync(file);
  const end = buf.indexOf('ENDHDR\n') + 'ENDHDR\n'.length;
  const head = buf.subarray(0, end).toString('latin1');
  const width = Number(/WIDTH (\d+)/.exec(head)[1]);
  const height = Number(/HEIGHT (\d+)/.exec(head)[1]);
  return { width, height, data: buf.subarray(end) };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(body.length);
  const tb = Buffer.concat([Buffer.from(type, 'latin1'), body]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(tb));
  return Buffer.concat([len, tb, crc]);
}

export function writePng(file, { width, height, data }) {
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) data.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
  fs.writeFileSync(
    file,
    Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]),
  );
}

/** How two captures differ: the share of pixels whose channels differ by more than `tolerance`, and the largest difference. */
export function compare(a, b, tolerance = 8) {
  if (a.width !== b.width || a.height !== b.height) return { sizeDiffers: true, share: 1, max: 255 };
  let off = 0;
  let max = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 4; c++) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
    if (d > tolerance) off++;
    max = Math.max(max, d);
  }
  return { sizeDiffers: false, share: off / (a.width * a.height), max };
}
