// The main editor's outline, its feeds to the other windows, code mode and
// the modules it loads only when they are first used.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { workspace, withEditor, waitFor, visibleMainWindows } from './main-helpers.mjs';
import { repoRoot } from './harness.mjs';

const outlineTexts = (s) => s.run(() => [...document.querySelectorAll('#outline-container .outline-text')].map((e) => e.textContent));

test('the outline follows edits; a click on a heading moves the caret there', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('three.md')] }, async (s) => {
    await waitFor(async () => (await outlineTexts(s)).join() === '第三章', { message: 'the first outline' });
    await s.run(() => {
      const v = window.__editorApp.editorView;
      v.dispatch({ changes: { from: v.state.doc.length, insert: '\n\n## 新しい節\n本文\n#見出しではない\n### 小見出し' } });
    });
    await waitFor(async () => (await outlineTexts(s)).join() === '第三章,新しい節,小見出し', { message: 'the outline after the edit' });

    await s.run(() => {
      window.__jumps = [];
      window.__HOST__.listen('markdown-jump', (e) => window.__jumps.push(e.payload));
      window.__editorApp.editorView.dispatch({ selection: { anchor: 0 } });
    });
    // The outline is rebuilt after editor updates: find and click again if the
    // element went stale in between.
    let pos = NaN;
    await waitFor(
      async () => {
        try {
          const item = await s.driver.findElement({ xpath: "//*[@id='outline-container']//*[contains(@class,'outline-text') and text()='新しい節']" });
          pos = Number(await item.getAttribute('data-pos'));
          await item.click();
          return true;
        } catch {
          return false;
        }
      },
      { message: 'a click on the heading' },
    );
    await s.waitForPage((p) => window.__editorApp.editorView.state.selection.main.head === p, { message: 'the caret at the heading' }, pos);
    assert.equal(await s.run((p) => window.__editorApp.editorView.state.doc.sliceString(p, p + 7), pos), '## 新しい節');
    await s.waitForPage(() => document.getElementById('status-breadcrumbs').textContent === '第三章 > 新しい節', { message: 'the heading path' });
    await s.waitForPage(() => window.__jumps.length === 1, { message: 'markdown-jump' });
    assert.deepEqual(await s.run(() => window.__jumps), ['新しい節']);

    // Typing in its title renames the row in place.
    await s.run(() => {
      for (const e of document.querySelectorAll('#outline-container .outline-text')) e.__drawn = true;
    });
    // The click left the caret at the heading's start. The driver's End and
    // arrow keys left it there; the X server's move it.
    const [win] = visibleMainWindows();
    assert.ok(win, 'the main window is shown');
    execFileSync('xdotool', ['windowfocus', '--sync', win]);
    execFileSync('xdotool', ['key', 'End', 'X']);
    await waitFor(async () => (await outlineTexts(s)).join() === '第三章,新しい節X,小見出し', { message: 'the retitled row' });
    assert.equal(await s.run(() => [...document.querySelectorAll('#outline-container .outline-text')].every((e) => e.__drawn)), true, 'the rows were drawn anew');
    await s.waitForPage(() => document.getElementById('status-breadcrumbs').textContent === '第三章 > 新しい節X', { message: 'the renamed heading path' });

    // Deleting the heading drops it from the outline.
    await s.run((p) => window.__editorApp.editorView.dispatch({ changes: { from: p, to: p + 3 } }), pos);
    await waitFor(async () => (await outlineTexts(s)).join() === '第三章,小見出し', { message: 'the outline after the delete' });
  });
});

test('a long novel: the outline draws only the rows in view and follows edits; headings keep their style', { timeout: 90000 }, async () => {
  const ws = workspace();
  // About 1.2 million UTF-16 units and 6000 headings.
  const chapters = Array.from({ length: 6000 }, (_, i) => `# 第${i + 1}章\n${'　本文の行です。'.repeat(24)}\n`);
  fs.writeFileSync(ws.file('long.md'), chapters.join(''));
  await withEditor(ws, { args: [ws.file('long.md')] }, async (s) => {
    const rows = () =>
      s.run(() => {
        const texts = [...document.querySelectorAll('#outline-container .outline-text')];
        return { count: window.__editorApp.activeFileHeadings.length, drawn: texts.length, first: texts[0]?.textContent, last: texts.at(-1)?.textContent };
      });
    await waitFor(async () => (await rows()).count === 6000, { message: 'the whole outline', timeout: 20000 });
    const top = await rows();
    assert.equal(top.first, '第1章');
    assert.ok(top.drawn > 5 && top.drawn < 100, `${top.drawn} rows drawn of 6000`);

    // Scrolled to the end, the last chapters are drawn and a click goes there.
    await s.run(() => {
      const c = document.getElementById('outline-container');
      c.scrollTop = c.scrollHeight;
    });
    await waitFor(async () => (await rows()).last === '第6000章', { message: 'the last rows drawn' });
    const item = await s.driver.findElement({ xpath: "//*[@id='outline-container']//*[contains(@class,'outline-text') and text()='第6000章']" });
    await item.click();
    await s.waitForPage(() => {
      const v = window.__editorApp.editorView;
      return v.state.doc.sliceString(v.state.selection.main.head, v.state.selection.main.head + 8) === '# 第6000章';
    }, { message: 'the caret at the last chapter' });

    // An edit at the top moves every heading below it; a new heading appears.
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 0, insert: '# 序章\n前書き\n' } }));
    await waitFor(async () => (await rows()).count === 6001, { message: 'the new heading counted' });
    const headingAtRow = () =>
      s.run(() => {
        const e = [...document.querySelectorAll('#outline-container .outline-text')].find((x) => x.textContent === '第6000章');
        const v = window.__editorApp.editorView;
        return v.state.doc.sliceString(Number(e.dataset.pos), Number(e.dataset.pos) + 8);
      });
    await waitFor(async () => (await headingAtRow()) === '# 第6000章', { message: 'the row moved with its heading' });

    // The editor still styles heading lines in a document this long.
    const styled = await s.run(() => {
      const v = window.__editorApp.editorView;
      const line = [...document.querySelectorAll('.cm-line')].find((l) => l.textContent === '# 第6000章');
      const span = line?.querySelector('span');
      return { large: window.__editorApp.isLargeProse(), language: v.contentDOM.dataset.language, weight: span ? getComputedStyle(span).fontWeight : null };
    });
    assert.deepEqual(styled, { large: true, language: 'markdown', weight: '700' });

    // Cut below the limit, the document gets the Markdown parser back; grown again, it goes back.
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 1000, to: window.__editorApp.editorView.state.doc.length } }));
    await s.waitForPage(() => !window.__editorApp.isLargeProse(), { message: 'the Markdown parser back' });
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 0, insert: 'あ'.repeat(1_000_001) } }));
    await s.waitForPage(() => window.__editorApp.isLargeProse(), { message: 'line-by-line headings again' });
  });
});

test('the preview, Markdown and export windows get the document as they ask, cut at 50,000 code units', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    const main = await s.driver.getWindowHandle();
    assert.equal((await s.invoke('open_shortcut', {})).ok, true);
    await s.window('shortcut');
    const other = await s.driver.getWindowHandle();
    await s.run(() => {
      window.__got = [];
      for (const name of ['preview-update-data', 'markdown-update', 'export-data'])
        window.__HOST__.listen(name, (e) => window.__got.push([name, e.payload]));
    });
    const ask = async (text, caret) => {
      await s.driver.switchTo().window(main);
      await s.run(
        (t, c) => {
          const v = window.__editorApp.editorView;
          v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: t }, selection: { anchor: c } });
          for (const name of ['preview-request-update', 'markdown-request-update', 'export-request-data']) window.__HOST__.emit(name);
        },
        text,
        caret,
      );
      await s.driver.switchTo().window(other);
      await s.waitForPage(() => window.__got.length === 3, { message: 'three payloads' });
      const got = Object.fromEntries(await s.run(() => window.__got.splice(0)));
      return got;
    };

    // 100 emoji are 200 code units: a cut by code points would keep more text.
    const long = '😀'.repeat(100) + 'あ'.repeat(49850) + '\n# 終わり';
    const got = await ask(long, long.length);
    assert.deepEqual(got['preview-update-data'], {
      text: long.slice(0, 50000) + '\n\n(……以降は省略されました)',
      isDarkMode: false,
      cursorLine: 1,
      fontFamily: 'sans-serif',
      fontSize: '15pt',
      lineHeight: '1.6',
    });
    assert.deepEqual(got['markdown-update'], {
      text: long.slice(0, 50000) + '\n\n(……テキストが長すぎるため、プレビューは省略されました)',
      isDarkMode: false,
      filePath: ws.file('one.md'),
      mdHardBreaks: false,
    });
    assert.equal(got['export-data'].text, long, 'the export window gets the whole text');

    // Exactly 50,000 is not cut; the caret's line goes along.
    const edge = '一\n二\n' + 'い'.repeat(50000 - 4);
    const whole = await ask(edge, 3);
    assert.equal(whole['preview-update-data'].text, edge);
    assert.equal(whole['preview-update-data'].cursorLine, 2);
    assert.equal(whole['markdown-update'].text, edge);
    assert.deepEqual(whole['export-data'], { text: edge });
  });
});

// The page-resolution test hides dist/ for a moment while it runs beside this one.
const distDir = () => {
  const d = path.join(repoRoot, 'dist');
  return fs.existsSync(d) ? d : path.join(repoRoot, 'dist.hidden-by-test');
};

/** The bundle file holding a CodeMirror language, found by its name inside. */
const chunkOf = (language) => {
  const dir = path.join(distDir(), 'assets');
  const hit = fs.readdirSync(dir).filter((f) => f.endsWith('.js') && fs.readFileSync(path.join(dir, f), 'utf8').includes(`name:"${language}"`));
  assert.equal(hit.length, 1, `one bundle file for ${language}`);
  return hit[0];
};

// WebKit keeps no resource timing for the app's own scheme, so what the page
// loads at start is read from the bundle: the files index.html names and
// everything they import statically. The rest arrives by import() only.
function loadedAtStart() {
  const dir = path.join(distDir(), 'assets');
  const html = fs.readFileSync(path.join(distDir(), 'index.html'), 'utf8');
  const todo = [...html.matchAll(/assets\/([\w-]+\.js)/g)].map((m) => m[1]);
  const seen = new Set();
  while (todo.length) {
    const f = todo.pop();
    if (seen.has(f)) continue;
    seen.add(f);
    const code = fs.readFileSync(path.join(dir, f), 'utf8');
    for (const m of code.matchAll(/(?:\bfrom|\bimport)\s*"\.\/([\w-]+\.js)"/g)) todo.push(m[1]);
  }
  return seen;
}

test('code mode switches language and theme; snow, typing sound, Python and Rust load on first use', { timeout: 90000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('tool.py'), 'def f():\n    return 1\n');
  fs.writeFileSync(ws.file('lib.rs'), 'fn main() {}\n');
  const python = chunkOf('python');
  const rust = chunkOf('rust');
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    const look = () =>
      s.run(() => {
        const content = document.querySelector('.cm-content');
        return {
          language: content.dataset.language ?? null,
          code: document.body.classList.contains('code-mode'),
          dark: document.body.classList.contains('dark-mode'),
          color: getComputedStyle(document.querySelector('.cm-editor')).color,
          gutter: !!document.querySelector('.cm-lineNumbers'),
        };
      });
    const atStart = loadedAtStart();
    const assets = fs.readdirSync(path.join(distDir(), 'assets'));
    const snow = assets.find((f) => /^snow-.*\.js$/.test(f));
    const sound = assets.find((f) => /^type-sound-.*\.js$/.test(f));
    for (const f of [python, rust, snow, sound]) {
      assert.ok(f, 'an on-demand bundle file is missing');
      assert.ok(!atStart.has(f), `${f} is loaded at start`);
    }
    const prose = await look();
    assert.deepEqual(prose, { language: 'markdown', code: false, dark: false, color: 'rgb(30, 30, 30)', gutter: false });

    await s.run(() => window.__editorApp.toggleCodeMode());
    await s.waitForPage(() => document.querySelector('.cm-content').dataset.language === 'markdown' && document.body.classList.contains('code-mode'));
    assert.deepEqual(await look(), { language: 'markdown', code: true, dark: true, color: 'rgb(169, 177, 214)', gutter: true });

    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('tool.py'));
    await s.waitForPage(() => document.querySelector('.cm-content').dataset.language === 'python', { message: 'Python' });
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('lib.rs'));
    await s.waitForPage(() => document.querySelector('.cm-content').dataset.language === 'rust', { message: 'Rust' });

    // Leaving code mode gives the prose editor back, light as before.
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('one.md'));
    await s.run(() => window.__editorApp.toggleCodeMode());
    await s.waitForPage(() => !document.body.classList.contains('code-mode'));
    assert.deepEqual(await look(), prose);

    // The on-demand modules do their work once asked for.
    await s.run(() => window.__editorApp.toggleSnowEffect());
    await s.waitForPage(() => !!document.querySelector('.snow-canvas'), { message: 'the snow' });
    await s.run(() => window.__editorApp.toggleTypeSound());
    await s.waitForPage(() => !!window.__editorApp.typeSoundBuffer, { message: 'the typing sound decoded' });
  });
});
