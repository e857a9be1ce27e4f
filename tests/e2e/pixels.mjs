// Screenshots compared pixel by pixel, for pages painted two ways.
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { sleep } from './harness.mjs';

export const decode = (base64) => PNG.sync.read(Buffer.from(base64, 'base64'));
export const encode = (png) => PNG.sync.write(png);

/** The window's pixels once settled: a screenshot can lag the page, so the first one only brings it up to date. */
export async function settledShot(s, { before = 600, between = 800 } = {}) {
  await sleep(before);
  await s.driver.takeScreenshot();
  await sleep(between);
  return decode(await s.driver.takeScreenshot());
}

/**
 * The share of pixels whose channels differ by more than `tolerance`, above
 * the bottom `below` rows, inside the box `within` and outside the boxes
 * `skip` (boxes as [left, top, right, bottom]).
 */
export function differing(a, b, { skip = [], tolerance = 12, below = 0, within = [0, 0, a.width, a.height] } = {}) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let n = 0;
  let counted = 0;
  const [left, top, right, bottom] = within.map(Math.round);
  for (let y = Math.max(0, top); y < Math.min(a.height - below, bottom); y++)
    for (let x = Math.max(0, left); x < Math.min(a.width, right); x++) {
      if (skip.some(([l, t, r, btm]) => x >= l && x < r && y >= t && y < btm)) continue;
      counted++;
      const i = (y * a.width + x) * 4;
      for (let c = 0; c < 4; c++)
        if (Math.abs(a.data[i + c] - b.data[i + c]) > tolerance) {
          n++;
          break;
        }
    }
  return n / counted;
}
