// The vertical preview on the real program: Ctrl+P from the main editor,
// the columns and the cursor's column, updates on save and theme, the look
// (screenshots), text that tries to run script, and the pandoc exports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import JSZip from 'jszip';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor, writeSettings, waitFor, tempHome } from './main-helpers.mjs';
import { repoRoot, sleep } from './harness.mjs';

const C = Key.CONTROL;
const artifacts = path.join(repoRoot, 'tests', 'artifacts');

const ctrl = (s, key) => s.driver.actions().keyDown(C).sendKeys(key).keyUp(C).perform();

async function putCaretOnLine(s, line) {
  // A click on the line, as a user puts the caret there.
  const lines = await s.driver.findElements({ css: '.cm-line' });
  for (const l of lines) if ((await l.getText()).startsWith(`${line}行目`)) return l.click();
  throw new Error(`line ${line} is not drawn`);
}

/** Ctrl+P in the main window; resolves once the preview shows `lines` spans. */
async function openPreview(s, lines) {
  await s.window('main');
  await ctrl(s, 'p');
  await s.window('preview');
  await s.waitForPage((n) => document.querySelectorAll('#content span.preview-line').length === n, { message: 'the preview text' }, lines);
  await s.waitForPage(() => window.__HOST__.invoke('plugin:window|is_visible', {}), { message: 'the preview shown' });
  // A new window gets the text twice (its own request, then the editor's
  // unasked update); each recentres the view 200 ms after it arrives.
  await sleep(700);
}

const novel = () => {
  const lines = [];
  for (let i = 1; i <= 60; i++) lines.push(`${i}行目、｜少年《しょうねん》は歩く。`);
  return lines.join('\n');
};

test('Ctrl+P opens the preview in columns with the caret column centred; save and theme update it; Ctrl+P closes it', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('novel.md'), novel());
  await withEditor(ws, { args: [ws.file('novel.md')] }, async (s) => {
    await putCaretOnLine(s, 14);
    await s.waitForPage(() => {
      const v = window.__editorApp.editorView;
      return v.state.doc.lineAt(v.state.selection.main.head).number === 14;
    }, { message: 'the caret on line 14' });
    await openPreview(s, 60);

    const look = await s.run(() => {
      const c = document.getElementById('content');
      return { mode: getComputedStyle(c).writingMode, rubies: c.querySelectorAll('ruby').length, rt: c.querySelector('rt').textContent };
    });
    assert.deepEqual(look, { mode: 'vertical-rl', rubies: 60, rt: 'しょうねん' });
    // The caret's line, not the first one, is the column in the middle.
    const centred = async () =>
      s.run(() => {
        const paper = document.getElementById('paper-area').getBoundingClientRect();
        const line = document.getElementById('line-14').getBoundingClientRect();
        const first = document.getElementById('line-1').getBoundingClientRect();
        return {
          off: Math.abs(line.left + line.width / 2 - (paper.left + paper.width / 2)),
          columnWidth: line.width,
          firstVisible: first.left < paper.right,
          scrollLeft: document.getElementById('paper-area').scrollLeft,
        };
      });
    const at = await waitFor(async () => {
      const c = await centred();
      return c.off <= c.columnWidth && c;
    }, { message: 'the caret column centred', timeout: 3000 }).catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await centred())}`);
    });
    assert.equal(at.firstVisible, false, 'the first column is scrolled out of view');

    // Typing and saving in the main editor reaches the preview.
    await s.window('main');
    await putCaretOnLine(s, 14);
    await s.driver.actions().sendKeys('追記した一文。').perform();
    await s.waitForPage(() => window.__editorApp.editorView.state.doc.line(14).text.includes('追記した一文。'), { message: 'the typed text' });
    await ctrl(s, 's');
    await s.window('preview');
    await s.waitForPage(() => document.getElementById('line-14').textContent.includes('追記した一文。'), { message: 'the saved text' });

    // The main window's dark toggle switches the preview in place.
    await s.run(() => (window.__firstSpan = document.getElementById('line-1')));
    const before = await s.run(() => document.getElementById('paper-area').scrollLeft);
    await s.window('main');
    await ctrl(s, 't');
    await s.window('preview');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'dark preview' });
    await sleep(400);
    const after = await s.run(() => ({
      same: window.__firstSpan === document.getElementById('line-1'),
      scrollLeft: document.getElementById('paper-area').scrollLeft,
      bg: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(after, { same: true, scrollLeft: before, bg: 'rgb(51, 51, 51)' });

    // A size change from the editor applies in place as well.
    await s.window('main');
    await s.driver.actions().keyDown(C).sendKeys('=').keyUp(C).perform();
    await s.window('preview');
    await s.waitForPage(() => document.getElementById('content').style.fontSize === '16pt', { message: 'the new size' });

    await s.window('main');
    await ctrl(s, 'p');
    await waitFor(async () => !(await s.hasWindow('preview')), { message: 'the preview closed' });
  });
});

const page = [
  '<h2>第一章　雨の街</h2>',
  '',
  '　雨は三日のあいだ降りつづいていた。｜石畳《いしだたみ》の道は黒く濡れ、軒先からしたたる水が、小さな川になって坂を下っていく。',
  '　少年は古い傘をさして、祖母の家へ向かっていた。傘の骨は一本折れていて、そこから落ちる雫が、ときどき肩を冷たく打った。',
  '　「どうしてこんなに降るの」と、少年は誰にともなく呟いた。返事の代わりに、遠くで雷《かみなり》が低く鳴った。',
  '　角を曲がると、見慣れた商店街が灰色に霞んでいた。八百屋の店先には、濡れた東京（とうきょう）の新聞が積まれている。',
  '　祖母の家は、その通りのいちばん奥にある。格子戸《こうしど》の向こうに、橙色の灯りがぼんやりと滲んでいた。',
  '　少年は足を速めた。水たまりを跳び越えるたびに、靴の中で冷たい水が鳴った。',
  '　戸を開けると、煮物の甘い匂いがした。「おかえり」と、奥から祖母の声がした。',
].join('\n');

test('the look: a page of prose with ruby and a heading, light and dark', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('page.md'), page);
  const home = tempHome();
  writeSettings(home, { currentFontIndex: 0, currentFontSize: 15, editorLineHeight: 1.8 });
  fs.mkdirSync(artifacts, { recursive: true });
  await withEditor(ws, { home, args: [ws.file('page.md')] }, async (s) => {
    await openPreview(s, 9);
    const heading = await s.run(() => {
      const h = document.querySelector('#content h2');
      const r = document.querySelector('#content ruby');
      const rt = r.querySelector('rt').getBoundingClientRect();
      const base = r.getBoundingClientRect();
      return { heading: h.textContent, rtRightOfBase: rt.left >= base.left + base.width / 2, orientation: getComputedStyle(document.getElementById('content')).textOrientation };
    });
    assert.deepEqual(heading, { heading: '第一章　雨の街', rtRightOfBase: true, orientation: 'mixed' });
    const picture = () => s.run(() => getComputedStyle(document.getElementById('preview-wrapper')).backgroundImage);
    assert.match(await picture(), /default_bg\.jpg/);
    await sleep(1200);
    fs.writeFileSync(path.join(artifacts, 'preview-light.png'), await s.driver.takeScreenshot(), 'base64');
    // Ctrl+T in the preview asks the main editor to switch; the theme comes back.
    await ctrl(s, 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'dark preview' });
    assert.equal(await picture(), 'none');
    await sleep(1200);
    fs.writeFileSync(path.join(artifacts, 'preview-dark.png'), await s.driver.takeScreenshot(), 'base64');
  });
});

test('a script element, an onerror attribute and a javascript: link in the text run nothing', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(
    ws.file('evil.md'),
    [
      '<script>window.__ran = "script"</script>本文',
      '<img src="missing.png" onerror="window.__ran = \'onerror\'">画像',
      '<a id="bad" href="javascript:window.__ran=\'link\'">押してね</a>',
      '<meta http-equiv="refresh" content="0;url=https://example.org/"><b>太字</b>と漢字《かんじ》',
    ].join('\n'),
  );
  await withEditor(ws, { args: [ws.file('evil.md')] }, async (s) => {
    await openPreview(s, 4);
    const bad = await s.driver.findElements({ css: '#content a' });
    for (const a of bad) await a.click().catch(() => {});
    await sleep(500);
    const seen = await s.run(() => ({
      ran: window.__ran ?? null,
      label: window.__HOST__.label,
      script: document.querySelectorAll('#content script, #content meta, #content [onerror]').length,
      hrefs: [...document.querySelectorAll('#content a')].map((a) => a.getAttribute('href')),
      bold: document.querySelector('#content b')?.textContent,
      ruby: document.querySelector('#content ruby')?.textContent,
    }));
    assert.deepEqual(seen, { ran: null, label: 'preview', script: 0, hrefs: [null], bold: '太字', ruby: '漢字かんじ' });
  });
});

const exportText = [
  '# 題',
  '｜漢字かな《よみ》と、は漢字《かんじ》。',
  '人々《ひとびと》、東京（とうきょう）、[[rb:漢字 > かんじ]]。',
  '二行目',
  '',
  '次の段落。',
].join('\n');

async function acceptAlert(s) {
  const alert = await waitFor(async () => {
    try {
      return await s.driver.switchTo().alert();
    } catch {
      return null;
    }
  }, { timeout: 60000, message: 'the alert' });
  const text = await alert.getText();
  await alert.accept();
  return text;
}

const epubcheckJar = process.env.EPUBCHECK_JAR ?? '/usr/share/java/epubcheck.jar';

// What epubcheck reports of a pandoc EPUB that the format forces on us: none
// is allowed unless listed here with its reason.
const ALLOWED_EPUBCHECK = [];

test('the vertical HTML and EPUB exports through pandoc', { timeout: 180000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('book.md'), exportText);
  await withEditor(ws, { args: [ws.file('book.md')] }, async (s) => {
    await openPreview(s, 6);

    const html = ws.file('my.novel.html');
    ws.answer(html);
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.findElement({ css: '.dropdown-item[data-action="html"]' }).click();
    assert.equal(await acceptAlert(s), 'HTML エクスポートが完了しました');
    const out = fs.readFileSync(html, 'utf8');
    assert.match(out, /<title>my\.novel<\/title>/);
    assert.match(out, /writing-mode:\s*vertical-rl/);
    assert.match(out, /<ruby>漢字かな<rt>よみ<\/rt><\/ruby>/);
    assert.match(out, /は<ruby>漢字<rt>かんじ<\/rt><\/ruby>/);
    assert.match(out, /人々《ひとびと》/);
    assert.match(out, /東京（とうきょう）/);
    assert.match(out, /\[\[rb:漢字 &gt; かんじ\]\]/);
    assert.match(out, /<br \/>\s*二行目/);
    // Opened in the engine, the page is set vertically.
    const mode = await s.run(async (text) => {
      // about:blank is the one frame address the app's pages may load.
      const frame = document.createElement('iframe');
      document.body.append(frame);
      frame.contentDocument.open();
      frame.contentDocument.write(text);
      frame.contentDocument.close();
      const m = frame.contentWindow.getComputedStyle(frame.contentDocument.documentElement).writingMode;
      frame.remove();
      return m;
    }, out);
    assert.equal(mode, 'vertical-rl');

    // EPUB: a title with markup characters, the author left as it was.
    const epub = ws.file('book.epub');
    ws.answer(epub);
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.findElement({ css: '.dropdown-item[data-action="epub"]' }).click();
    await s.driver.findElement({ id: 'epub-title' }).sendKeys('<雨&"街">');
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    assert.equal(await acceptAlert(s), 'EPUB エクスポートが完了しました');
    const zip = await JSZip.loadAsync(fs.readFileSync(epub));
    const opfName = Object.keys(zip.files).find((n) => n.endsWith('.opf'));
    const opf = await zip.file(opfName).async('string');
    assert.match(opf, /<dc:title[^>]*>&lt;雨&amp;(&quot;|")街(&quot;|")&gt;<\/dc:title>/);
    assert.match(opf, /<dc:creator[^>]*>Author<\/dc:creator>/);
    assert.match(opf, /page-progression-direction="rtl"/);
    const pages = await Promise.all(Object.keys(zip.files).filter((n) => n.endsWith('.xhtml')).map((n) => zip.file(n).async('string')));
    assert.ok(pages.some((p) => p.includes('<ruby>漢字かな<rt>よみ</rt></ruby>')));
    const css = await Promise.all(Object.keys(zip.files).filter((n) => n.endsWith('.css')).map((n) => zip.file(n).async('string')));
    assert.ok(css.some((c) => /writing-mode:\s*vertical-rl/.test(c)));

    const report = execFileSync('java', ['-jar', epubcheckJar, epub], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).toString();
    const findings = report.split('\n').filter((l) => /^(FATAL|ERROR|WARNING)/.test(l));
    const unexpected = findings.filter((l) => !ALLOWED_EPUBCHECK.some((re) => re.test(l)));
    assert.deepEqual(unexpected, [], report);
  });
});

test('the title bar controls, the wheel and the keys of the preview', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('novel.md'), novel());
  await withEditor(ws, { args: [ws.file('novel.md')] }, async (s) => {
    await openPreview(s, 60);
    const wrapperRadius = () => s.run(() => getComputedStyle(document.getElementById('preview-wrapper')).borderTopLeftRadius);
    await s.waitForPage(() => document.getElementById('paper-area').scrollLeft > 0, { message: 'the start of the text in view' });

    // Wheel down moves on to the later columns, to the left.
    const before = await s.run(() => document.getElementById('paper-area').scrollLeft);
    const paper = await s.driver.findElement({ id: 'paper-area' });
    await s.driver.actions().scroll(0, 0, 0, 120, paper).perform();
    await s.waitForPage((b) => document.getElementById('paper-area').scrollLeft < b, { message: 'scrolled sideways' }, before);

    const pin = await s.driver.findElement({ id: 'btn-pin' });
    await pin.click();
    assert.deepEqual(await s.run(() => [document.getElementById('btn-pin').className, document.getElementById('btn-pin').title]), ['icon-button active', '固定を解除']);
    await pin.click();
    assert.equal(await pin.getAttribute('title'), '最前面に固定');

    const full = await s.driver.findElement({ id: 'btn-fullscreen' });
    await full.click();
    await s.waitForPage(() => getComputedStyle(document.getElementById('preview-wrapper')).borderTopLeftRadius === '0px', { message: 'square corners' });
    await full.click();
    await s.waitForPage(() => getComputedStyle(document.getElementById('preview-wrapper')).borderTopLeftRadius === '6px', { message: 'round corners again' });
    assert.equal(await wrapperRadius(), '6px');

    // The menu opens on its button and closes on a click elsewhere.
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    assert.equal(await s.run(() => document.getElementById('export-dropdown').classList.contains('show')), true);
    await s.driver.findElement({ id: 'content' }).click();
    assert.equal(await s.run(() => document.getElementById('export-dropdown').classList.contains('show')), false);

    // The EPUB dialog keeps its fields; Cancel hides it.
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.findElement({ css: '.dropdown-item[data-action="epub"]' }).click();
    assert.equal(await s.driver.findElement({ id: 'epub-author' }).getAttribute('value'), 'Author');
    await s.driver.findElement({ id: 'epub-title' }).sendKeys('雨');
    await s.driver.findElement({ id: 'btn-cancel-epub' }).click();
    assert.equal(await s.run(() => document.getElementById('epub-modal').hidden), true);
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.findElement({ css: '.dropdown-item[data-action="epub"]' }).click();
    assert.equal(await s.run(() => document.getElementById('epub-title').value), '雨');
    await s.driver.findElement({ id: 'btn-cancel-epub' }).click();

    // Ctrl+P in the preview closes it.
    // The window goes while the key is being delivered.
    await ctrl(s, 'p').catch(() => {});
    await waitFor(async () => !(await s.hasWindow('preview')), { message: 'closed by its own Ctrl+P' });
    // The main editor's preview button opens a fresh one.
    await s.window('main');
    await s.driver.findElement({ id: 'btn-preview' }).click();
    await s.window('preview');
    await s.waitForPage(() => document.querySelectorAll('#content span.preview-line').length === 60, { message: 'the new preview' });
    assert.equal(await s.run(() => document.getElementById('epub-title').value), '', 'a new window starts afresh');
    await s.driver.findElement({ id: 'btn-close' }).click().catch(() => {});
    await waitFor(async () => !(await s.hasWindow('preview')), { message: 'closed by its button' });
  });
});
