// kill -9 of the program while the automatic save writes a large board:
// the file on disk is always a whole board, the old one or the new one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { press, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { sleep, tempHome, withTimeout } from './harness.mjs';
import { writeSettings } from './main-helpers.mjs';
import { programPids } from './kill-during-save.mjs';
import { C, fileState, writeArchive } from './idea-files-helpers.mjs';
import { readBoardFile } from '../../web/assets/idea_processor/board-file.js';

async function killProgram(s) {
  for (const pid of programPids()) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
  await withTimeout(s.driver.quit(), 3000).catch(() => {});
  if (s.driverProc.exitCode === null) {
    const gone = new Promise((r) => s.driverProc.once('exit', r));
    s.driverProc.kill('SIGKILL');
    await gone;
  }
}

test('a kill during the automatic save leaves the old board file or the new one, never a cut one', { timeout: 300000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  const file = ws.file('large.cvnd');
  const nodes = Array.from({ length: 1000 }, (_, i) => ({ id: `node_k-${String(i).padStart(6, '0')}`, file: `files/${i}.md`, x: (i % 40) * 160, y: Math.floor(i / 40) * 90, title: `場面 ${i}` }));
  const texts = Object.fromEntries(nodes.map((n, i) => [n.file, `### 場面 ${i}\n${'本文'.repeat(200)}`]));
  await writeArchive(file, { nodes, edges: [], groups: [] }, texts);
  writeSettings(home, { lastIdeaFilePath: file });
  let groups = 0;
  const outcomes = [];
  for (let round = 0; round < 3; round++) {
    const s = await startBoard(ws, { home });
    try {
      await waitFor(async () => (await fileState(s)).path === file, { message: 'large board reopened', timeout: 60000 });
      await press(s, [C], 'g');
      // From just after the timer fires to well past the write.
      await sleep([2050, 2400, 3500][round]);
    } finally {
      await killProgram(s);
    }
    const { snapshot } = await readBoardFile(fs.readFileSync(file));
    assert.equal(snapshot.nodes.length, 1000);
    assert.equal(snapshot.nodes[7].contentText, `### 場面 7\n${'本文'.repeat(200)}`);
    assert.ok([groups, groups + 1].includes(snapshot.groups.length), `round ${round}: ${snapshot.groups.length} groups after ${groups}`);
    outcomes.push(snapshot.groups.length - groups);
    groups = snapshot.groups.length;
  }
  console.log(`rounds that found the new board written: ${outcomes.join(', ')}`);
});
