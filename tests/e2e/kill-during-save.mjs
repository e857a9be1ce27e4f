// kill -9 of the program and its web processes while `write_file`,
// `force_save_file` and the store's save keep writing: afterwards each file
// holds, byte for byte, its old content or one of the versions written, never
// a mix, nothing empty, never gone. Used by the e2e suite (a few rounds) and
// by bench/kill-during-save.mjs (many).
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { appDir, launch, sleep, tempHome, withTimeout } from './harness.mjs';
import { treePids } from '../../bench/proc-tree.mjs';

const STORE = 'e2e-kill.dat';

// Versions told apart by their first bytes, large enough that a write takes a while.
const textVersion = (i) => `version ${i}\n` + `第${i}稿 吾輩は猫である。名前はまだ無い。\n`.repeat(20000);
const byteVersion = (i) => {
  const b = Buffer.alloc(150000);
  for (let k = 0; k < b.length; k++) b[k] = (k * 31 + i * 7) & 0xff;
  return b;
};
const blobVersion = (i) => `blob ${i} ` + 'x'.repeat(400000);
// The store writes its record with a two-space indent.
const storeText = (blob) => JSON.stringify({ blob }, null, 2);

export function programPids() {
  const [id] = execFileSync('xdotool', ['search', '--name', '^calvenor-ver02$'], { encoding: 'utf8' }).trim().split('\n');
  const root = Number(execFileSync('xdotool', ['getwindowpid', id], { encoding: 'utf8' }).trim());
  // The program and everything it started (its web and network processes).
  return treePids(root);
}

/**
 * `rounds` starts of the program, each killed `minMs`..`maxMs` after its
 * writers began. Returns one line per finding that is not sound (none: all
 * held) and how many rounds found each kind of file old or new.
 */
export async function killDuringSave({ rounds, minMs = 20, maxMs = 600, log = () => {} }) {
  const home = tempHome('calvenor-kill-');
  const dir = fs.mkdtempSync(path.join(home, 'docs-'));
  const doc = path.join(dir, 'novel.md');
  const bin = path.join(dir, 'cover.bin');
  const store = path.join(appDir(home), STORE);
  const faults = [];
  const tally = { docNew: 0, binNew: 0, storeNew: 0 };
  let next = 0;
  for (let round = 0; round < rounds; round++) {
    const first = next;
    const versions = 40;
    next += versions;
    const old = {
      doc: fs.existsSync(doc) ? fs.readFileSync(doc) : null,
      bin: fs.existsSync(bin) ? fs.readFileSync(bin) : null,
      store: fs.existsSync(store) ? fs.readFileSync(store, 'utf8') : null,
    };
    const s = await launch({ home });
    try {
      await s.window('main');
      await s.run(
        (doc, bin, store, first, versions) => {
          const h = window.__HOST__;
          const text = (i) => `version ${i}\n` + `第${i}稿 吾輩は猫である。名前はまだ無い。\n`.repeat(20000);
          const bytes = (i) => {
            const b = new Uint8Array(150000);
            for (let k = 0; k < b.length; k++) b[k] = (k * 31 + i * 7) & 0xff;
            return Array.from(b);
          };
          const blob = (i) => `blob ${i} ` + 'x'.repeat(400000);
          (async () => {
            for (let i = first; i < first + versions; i++) await h.invoke('write_file', { path: doc, content: text(i), encoding: 'UTF-8' });
          })();
          (async () => {
            for (let i = first; i < first + versions; i++) await h.invoke('force_save_file', { path: bin, content: bytes(i) });
          })();
          (async () => {
            const rid = await h.invoke('plugin:store|load', { path: store });
            for (let i = first; i < first + versions; i++) {
              await h.invoke('plugin:store|set', { rid, key: 'blob', value: blob(i) });
              await h.invoke('plugin:store|save', { rid });
            }
          })();
        },
        doc, bin, STORE, first, versions,
      );
      await sleep(minMs + Math.floor(Math.random() * (maxMs - minMs)));
      const pids = programPids();
      for (const pid of pids) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
    } finally {
      // The program is gone: end the driver without waiting on its session.
      await withTimeout(s.driver.quit(), 3000).catch(() => {});
      if (s.driverProc.exitCode === null) {
        const gone = new Promise((r) => s.driverProc.once('exit', r));
        s.driverProc.kill('SIGKILL');
        await gone;
      }
    }

    const range = [...Array(versions).keys()].map((k) => first + k);
    const check = (what, file, oldContent, make, key) => {
      if (!fs.existsSync(file)) {
        if (oldContent !== null) faults.push(`round ${round}: ${what} is gone`);
        return;
      }
      const now = fs.readFileSync(file);
      if (oldContent !== null && now.equals(Buffer.from(oldContent))) return;
      if (range.some((i) => now.equals(Buffer.from(make(i))))) {
        tally[key]++;
        return;
      }
      faults.push(`round ${round}: ${what} holds ${now.length} bytes that are neither the old nor a new version`);
    };
    check('the document', doc, old.doc, textVersion, 'docNew');
    check('the byte file', bin, old.bin, byteVersion, 'binNew');
    check('the store file', store, old.store, (i) => storeText(blobVersion(i)), 'storeNew');
    log(`round ${round + 1}/${rounds}`, tally, faults.length);
  }
  return { faults, tally };
}
