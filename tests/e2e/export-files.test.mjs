// The export window's HTML and DOCX exports on the real program: the HTML
// page opened in the engine against the sheet, the DOCX through pandoc and
// LibreOffice, and text that tries to run script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { press, pressClosing, sleep } from './harness.mjs';
import { workspace, withEditor, spyRequests, waitFor, writeSettings, tempHome } from './main-helpers.mjs';
import { C, openExport, acceptAlert } from './export-helpers.mjs';

const doc = [
  '　｜石畳《いしだたみ》の道を、少年が歩く。',
  '',
  '　遠くで雷《かみなり》が鳴った。',
  '<hr>',
  '<script>window.__ran = "script"</script>終わり',
  '<img src="missing.png" onerror="window.__ran = \'onerror\'"><a id="bad" href="javascript:window.__ran=\'link\'">押す</a>',
].join('\n');

test('HTML export: a page that opens in the engine as the sheet, with nothing that runs', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('doc.md'), doc);
  await withEditor(ws, { args: [ws.file('doc.md')] }, async (s) => {
    await openExport(s);
    for (const a of await s.driver.findElements({ css: '#content a' })) await a.click().catch(() => {});
    await sleep(300);
    assert.equal(await s.run(() => window.__ran ?? null), null, 'nothing ran in the window');

    await s.driver.findElement({ css: '#font-select option[value="sans-serif"]' }).click();
    const size = await s.driver.findElement({ id: 'font-size' });
    await size.clear();
    await size.sendKeys('20');
    await spyRequests(s, 'plugin:dialog|save', '__saves');
    const file = ws.file('page.html');
    ws.answer(file);
    await s.driver.findElement({ id: 'btn-html' }).click();
    assert.equal(await acceptAlert(s), '保存しました');
    assert.deepEqual(await s.run(() => window.__saves), [{ options: { filters: [{ name: 'HTML', extensions: ['html'] }] } }]);

    const html = fs.readFileSync(file, 'utf8');
    assert.match(html, /^<!DOCTYPE html><html><head><meta charset="UTF-8"><style>[\s\S]*<\/style><\/head><body><div class="paper">/);
    assert.match(html, /font-family: "Hiragino Sans", sans-serif; font-size: 20px; line-height: 1\.8;/);
    assert.doesNotMatch(html, /<script|onerror|javascript:|<title>/i);
    assert.match(html, /<ruby>石畳<rt>いしだたみ<\/rt><\/ruby>/);

    // Opened in the engine, the page shows what the sheet shows, on a sheet of A4 width.
    const [page, sheet] = await s.run((text) => {
      const frame = document.createElement('iframe');
      frame.style.cssText = 'position:fixed;left:0;top:0;width:900px;height:800px';
      document.body.append(frame);
      const d = frame.contentDocument;
      d.open();
      d.write(text);
      d.close();
      const paper = d.querySelector('.paper');
      const cs = frame.contentWindow.getComputedStyle(paper);
      const shown = (root) => ({
        text: root.textContent,
        rubies: [...root.querySelectorAll('ruby')].map((r) => r.textContent),
        rules: root.querySelectorAll('hr').length,
        breaks: root.querySelectorAll('br').length,
      });
      const out = [
        { ...shown(paper), width: Math.round(parseFloat(cs.width)), font: cs.fontFamily, size: cs.fontSize, ran: frame.contentWindow.__ran ?? null },
        shown(document.getElementById('content')),
      ];
      frame.remove();
      return out;
    }, html);
    assert.deepEqual({ text: page.text, rubies: page.rubies, rules: page.rules, breaks: page.breaks }, sheet);
    assert.deepEqual(
      { width: page.width, font: page.font, size: page.size, ran: page.ran },
      { width: 794, font: '"Hiragino Sans", sans-serif', size: '20px', ran: null },
    );
    assert.deepEqual(sheet.rubies, ['石畳いしだたみ', '雷かみなり']);
  });
});

test('DOCX export: LibreOffice reads base and reading of each ruby; an empty document is refused', { timeout: 150000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('doc.md'), doc);
  await withEditor(ws, { args: [ws.file('doc.md')] }, async (s) => {
    await openExport(s);
    await spyRequests(s, 'export_with_pandoc', '__pandoc');
    const file = ws.file('book.docx');
    ws.answer(file);
    await s.driver.findElement({ id: 'btn-docx' }).click();
    assert.equal(await acceptAlert(s), 'DOCXファイルの書き出しに成功しました。');
    const [args] = await s.run(() => window.__pandoc);
    assert.deepEqual({ ...args, sourceContent: undefined }, {
      sourceContent: undefined, outputPath: file, format: 'docx', isVertical: false, pandocPathSetting: null, metadata: {},
    });
    assert.equal(args.sourceContent, doc.replace(/\n/g, '  \n'));

    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-docx-'));
    execFileSync('soffice', [`-env:UserInstallation=file://${out}/profile`, '--headless', '--convert-to', 'pdf', '--outdir', out, file], { stdio: 'ignore', timeout: 90000 });
    const text = execFileSync('pdftotext', [path.join(out, 'book.pdf'), '-'], { encoding: 'utf8' }).normalize('NFKC');
    for (const part of ['石畳', 'いしだたみ', '雷', 'かみなり', 'の道を、少年が歩く。', 'が鳴った。']) assert.ok(text.includes(part), `${part} in ${text}`);
    assert.doesNotMatch(text, /《|》|｜/);
    fs.rmSync(out, { recursive: true, force: true });

    // A new, empty document: nothing to write, no dialog.
    await pressClosing(s, [C], 'e');
    await waitFor(async () => !(await s.hasWindow('export')), { message: 'the window closed' });
    await s.window('main');
    await press(s, [C], 'n');
    await s.waitForPage(() => window.__editorApp.editorView.state.doc.length === 0, { message: 'the new tab' });
    await press(s, [C], 'e');
    await s.window('export');
    await s.waitForPage(() => window.__exportPage && window.__exportPage.el.content.childNodes.length === 0, { message: 'the empty sheet' });
    await sleep(300);
    const pending = ws.pending();
    await s.driver.findElement({ id: 'btn-docx' }).click();
    assert.equal(await acceptAlert(s), '書き出すコンテンツがありません。');
    assert.equal(ws.pending(), pending, 'no dialog was shown');
  });
});

test('DOCX export: the stored pandoc path is used, and its failure reaches the message as text', { timeout: 90000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('doc.md'), '本文');
  const home = tempHome();
  // A program that runs and fails, in place of pandoc.
  writeSettings(home, { pandocPath: '/bin/false' });
  await withEditor(ws, { home, args: [ws.file('doc.md')] }, async (s) => {
    await openExport(s);
    await spyRequests(s, 'export_with_pandoc', '__pandoc');
    const file = ws.file('book.docx');
    ws.answer(file);
    await s.driver.findElement({ id: 'btn-docx' }).click();
    const text = await acceptAlert(s);
    assert.match(text, /^DOCXエクスポート失敗:\n\S/);
    assert.equal((await s.run(() => window.__pandoc))[0].pandocPathSetting, '/bin/false');
    assert.equal(fs.existsSync(file), false);
  });
});
