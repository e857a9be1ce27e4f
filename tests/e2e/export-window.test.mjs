// The print and export window on the real program: opened by the main
// editor's key and button, the A4 sheet with ruby, the font controls live,
// printing to PDF through the responder, its keys, and its look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, sleep, press, pressClosing } from './harness.mjs';
import { workspace, withEditor, waitFor } from './main-helpers.mjs';
import { C, SHIFT, openExport, pdfInfo, pdfText, pageSizes, pageCount } from './export-helpers.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');

const page = [
  '# 第一章　雨の街',
  '',
  '　雨は三日のあいだ降りつづいていた。｜石畳《いしだたみ》の道は黒く濡れ、軒先からしたたる水が、小さな川になって坂を下っていく。',
  '　少年は古い傘をさして、祖母の家へ向かっていた。傘の骨は一本折れていて、そこから落ちる雫が、ときどき肩を冷たく打った。',
  '　「どうしてこんなに降るの」と、少年は誰にともなく呟いた。返事の代わりに、遠くで雷《かみなり》が低く鳴った。',
  '　角を曲がると、見慣れた商店街が灰色に霞んでいた。八百屋の店先には、濡れた東京（とうきょう）の新聞が積まれている。',
  '<hr>',
  '　祖母の家は、その通りのいちばん奥にある。格子戸《こうしど》の向こうに、橙色の灯りがぼんやりと滲んでいた。',
  '　戸を開けると、煮物の甘い匂いがした。「おかえり」と、奥から祖母の声がした。',
].join('\n');

const paperLook = (s) =>
  s.run(() => {
    const c = document.getElementById('content');
    const r = document.getElementById('paper-area').getBoundingClientRect();
    return {
      width: Math.round(parseFloat(getComputedStyle(document.getElementById('paper-area')).width)),
      height: Math.round(parseFloat(getComputedStyle(document.getElementById('paper-area')).height)),
      rect: [r.left, r.right, innerWidth],
      whole: (() => { const z = Number(getComputedStyle(document.getElementById('paper-area')).zoom) || 1; return r.left * z >= 40 && r.right * z <= innerWidth - 40; })(),
      rubies: [...c.querySelectorAll('ruby')].map((x) => x.textContent),
      rules: c.querySelectorAll('hr').length,
      lines: c.querySelectorAll('br').length + 1,
      style: [c.style.fontFamily, c.style.fontSize, c.style.lineHeight],
      lineHeight: getComputedStyle(c).lineHeight,
    };
  });

async function setField(s, id, value) {
  const field = await s.driver.findElement({ id });
  await field.clear();
  await field.sendKeys(value);
}

test('Ctrl+E opens the A4 sheet with ruby; the controls apply live; the look is kept; Ctrl+E closes', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('page.md'), page);
  await withEditor(ws, { args: [ws.file('page.md')] }, async (s) => {
    await openExport(s);
    const look = await paperLook(s);
    // 210 x 297 mm at 96 px per inch.
    assert.deepEqual(
      { ...look, lineHeight: undefined, rect: undefined },
      {
        width: 794,
        height: 1123,
        whole: true,
        rubies: ['石畳いしだたみ', '雷かみなり', '東京とうきょう', '格子戸こうしど'],
        rules: 1,
        lines: 9,
        style: ['"Yu Mincho", serif', '16px', '1.8'],
        lineHeight: undefined,
        rect: undefined,
      },
      JSON.stringify(look.rect),
    );
    assert.equal(await s.run(() => document.title), 'エクスポート');
    assert.equal(await s.run(() => window.__HOST__.invoke('plugin:window|is_visible', {})), true);

    // A finished print preview, for a person to look at.
    fs.mkdirSync(artifacts, { recursive: true });
    await sleep(1200);
    await s.driver.takeScreenshot();
    await sleep(500);
    fs.writeFileSync(path.join(artifacts, 'export-window.png'), await s.driver.takeScreenshot(), 'base64');

    await s.driver.findElement({ css: '#font-select option[value="sans-serif"]' }).click();
    await s.waitForPage(() => document.getElementById('content').style.fontFamily === '"Hiragino Sans", sans-serif', { message: 'the sans font' });
    await setField(s, 'font-size', '100');
    await setField(s, 'line-height', '2.5');
    const after = await paperLook(s);
    assert.deepEqual(after.style, ['"Hiragino Sans", sans-serif', '100px', '2.5']);
    assert.equal(after.lineHeight, '250px');
    await s.driver.findElement({ css: '#font-select option[value="monospace"]' }).click();
    await s.waitForPage(() => document.getElementById('content').style.fontFamily === 'monospace', { message: 'the monospace font' });

    // The window does not follow the editor; reopening it brings the current text.
    await pressClosing(s, [C], 'e');
    await waitFor(async () => !(await s.hasWindow('export')), { message: 'closed by Ctrl+E' });
    await s.window('main');
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 0, insert: '追記。\n' } }));
    await openExport(s, { by: 'button' });
    assert.equal(await s.run(() => document.getElementById('content').firstChild.textContent), '追記。');
    assert.deepEqual((await paperLook(s)).style, ['"Yu Mincho", serif', '16px', '1.8'], 'a new window starts afresh');
    await pressClosing(s, [C, SHIFT], 'e');
    await waitFor(async () => !(await s.hasWindow('export')), { message: 'closed by Ctrl+Shift+E' });
    await openExport(s);
    await s.driver.findElement({ id: 'btn-close' }).click().catch(() => {});
    await waitFor(async () => !(await s.hasWindow('export')), { message: 'closed by its button' });
  });
});

test('printing writes an A4 PDF of the sheet alone, from the button and from Ctrl+P and Ctrl+Shift+P', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('page.md'), page);
  await withEditor(ws, { args: [ws.file('page.md')] }, async (s) => {
    await openExport(s);
    const pdfs = ['button.pdf', 'key.pdf', 'shift-key.pdf'].map((n) => ws.file(n));
    ws.answer({ printTo: pdfs[0] });
    await s.driver.findElement({ id: 'btn-print' }).click();
    const info = await pdfInfo(pdfs[0]);
    const sizes = pageSizes(info);
    assert.ok(sizes.length >= 1, info);
    for (const size of sizes) assert.equal(size, '595 x 842 pts (A4)');
    const text = pdfText(pdfs[0]);
    assert.equal(pageCount(info), 1, 'one sheet, one page');
    assert.match(text, /第一章 雨の街/);
    assert.match(text, /祖母の家は、その通りのいちばん奥にある。/);
    assert.match(text, /いしだたみ/);
    // The title bar is not printed.
    assert.doesNotMatch(text, /DOCX|EPUB|HTML/);

    ws.answer({ printTo: pdfs[1] });
    await press(s, [C], 'p');
    assert.equal(pageSizes(await pdfInfo(pdfs[1]))[0], '595 x 842 pts (A4)');
    ws.answer({ printTo: pdfs[2] });
    await press(s, [C, SHIFT], 'p');
    assert.match(pdfText(await pdfInfo(pdfs[2]).then(() => pdfs[2])), /おかえり/);
    // Ctrl+R does not reload: the page object is the same.
    await s.run(() => (window.__mark = 1));
    await press(s, [C], 'r');
    await sleep(500);
    assert.equal(await s.run(() => window.__mark), 1);
  });
});
