// The vertical preview's cost on the real program: the tree's memory (PSS)
// with a 100 KB novel in the main editor, then with the preview open on it,
// and the tree's CPU for 20 wheel steps through its columns.
//   CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/preview-window.mjs
import fs from 'node:fs';
import { Key } from 'selenium-webdriver';
import { launch, sleep } from '../tests/e2e/harness.mjs';
import { editorReady, workspace } from '../tests/e2e/main-helpers.mjs';
import { novel } from './novel.mjs';
import { treeCpuMs, treeMemoryKiB } from './proc-tree.mjs';

const ws = workspace();
fs.writeFileSync(ws.file('novel.md'), novel(100 * 1024));
const s = await launch({ args: [ws.file('novel.md')] });
try {
  await editorReady(s);
  await sleep(3000);
  const root = s.programPid();
  const main = treeMemoryKiB(root) / 1024;
  await (await s.driver.findElement({ css: '.cm-content' })).click();
  await s.driver.actions().keyDown(Key.CONTROL).sendKeys('p').keyUp(Key.CONTROL).perform();
  await s.window('preview');
  await s.waitForPage(() => document.querySelectorAll('#content span.preview-line').length > 10, { message: 'the preview text' });
  await sleep(3000);
  const withPreview = treeMemoryKiB(root) / 1024;
  const paper = await s.driver.findElement({ css: '#paper-area' });
  const before = treeCpuMs(root);
  for (let i = 0; i < 20; i++) {
    await s.driver.actions().scroll(0, 0, 0, 120, paper).perform();
    await sleep(50);
  }
  await sleep(1000);
  const composited = await s.run(() => window.__HOST__.composited);
  console.log(`preview ${composited ? 'composited' : 'painted on the CPU'}`);
  console.log(`PSS of the tree: ${main.toFixed(0)} MB with the main window, ${withPreview.toFixed(0)} MB with the preview open`);
  console.log(`CPU of the tree for 20 wheel steps: ${treeCpuMs(root) - before} ms`);
} finally {
  await s.quit();
}
