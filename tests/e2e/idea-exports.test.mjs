// The board's exports on the real program: a board with Japanese titles,
// built with the mouse and the input method, written as Markdown, PNG and
// HTML through the export menu and sent to the main editor as a new tab.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key, press, snapshot, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { buildStoryBoard, messages, readPng, saves, spyDialogs } from './idea-board-fixture.mjs';
import { editorText, tabs } from './main-helpers.mjs';
import { repoRoot } from './harness.mjs';

const golden = fs.readFileSync(path.join(repoRoot, 'tests', 'fixtures', 'idea', 'exports-story-board.md'), 'utf8');
const ANTIQUEWHITE = [250, 235, 215];

/** Opens the export menu with its button and picks an item, as a user does. */
async function exportVia(s, format) {
  await (await s.driver.findElement({ css: '#ip-export-button' })).click();
  await waitFor(() => s.run(() => !document.getElementById('ip-export-menu').classList.contains('hidden')), { message: 'menu open' });
  assert.equal(await s.run(() => document.getElementById('ip-ai-selector-container').classList.contains('hidden')), true, 'the open menu hides the selector');
  await (await s.driver.findElement({ css: `#ip-export-menu .export-item[data-format="${format}"]` })).click();
  assert.equal(await s.run(() => document.getElementById('ip-export-menu').classList.contains('hidden')), true, 'the item closes the menu');
  assert.equal(await s.run(() => document.getElementById('ip-ai-selector-container').classList.contains('hidden')), false);
}

// Written in place: a file is whole once it ends as its format ends.
const ENDINGS = { '.md': '\n', '.png': 'IEND\xaeB`\x82', '.html': '</html>' };
const fileAppears = (file) =>
  waitFor(() => fs.existsSync(file) && fs.readFileSync(file, 'latin1').endsWith(ENDINGS[path.extname(file)]), { message: `${path.basename(file)} written` });

/** The union of the node and group boxes, widened by 20, in board units: what the image must cover. */
const contentSize = (s) =>
  s.run(() => {
    const { board } = window.__ideaBoard;
    const items = board.layer.getChildren((c) => c.name() === 'node-group' || c.name() === 'container-group');
    const rs = items.map((i) => i.getClientRect({ relativeTo: board.layer }));
    const x1 = Math.min(...rs.map((r) => r.x));
    const y1 = Math.min(...rs.map((r) => r.y));
    const x2 = Math.max(...rs.map((r) => r.x + r.width));
    const y2 = Math.max(...rs.map((r) => r.y + r.height));
    return { width: Math.floor((x2 - x1 + 40) * 2), height: Math.floor((y2 - y1 + 40) * 2) };
  });

test('Markdown, PNG, HTML and Send to Editor of a Japanese board; the image ignores pan and zoom', { timeout: 180000 }, async () => {
  const ws = workspace();
  const s = await startBoard(ws);
  try {
    await buildStoryBoard(s);
    await spyDialogs(s);
    const before = await snapshot(s);
    const changed = await s.run(() => window.__ideaBoard.board.history.position);

    // Markdown: the golden text, UTF-8 without a byte-order mark.
    ws.answer(ws.file('story.md'));
    await exportVia(s, 'md');
    await fileAppears(ws.file('story.md'));
    const md = fs.readFileSync(ws.file('story.md'));
    assert.notDeepEqual([...md.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.equal(md.toString('utf8'), golden);

    // PNG: twice the content box, on antiquewhite.
    ws.answer(ws.file('story.png'));
    await exportVia(s, 'png');
    await fileAppears(ws.file('story.png'));
    const png = readPng(fs.readFileSync(ws.file('story.png')));
    assert.deepEqual({ width: png.width, height: png.height }, await contentSize(s));
    assert.deepEqual(png.first.slice(0, 3), ANTIQUEWHITE);

    // Zoomed in with the wheel and panned with the right button: the same image.
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    await s.driver.actions().scroll(0, 0, 0, -100, canvas).perform();
    await waitFor(() => s.run(() => window.__ideaBoard.board.stage.scaleX() > 1.05), { message: 'zoomed' });
    await s.driver.actions().move({ x: 300, y: 580 }).press(2).move({ x: 200, y: 500 }).release(2).perform();
    ws.answer(ws.file('zoomed.png'));
    await exportVia(s, 'png');
    await fileAppears(ws.file('zoomed.png'));
    const zoomed = readPng(fs.readFileSync(ws.file('zoomed.png')));
    assert.deepEqual([zoomed.width, zoomed.height], [png.width, png.height]);
    assert.ok(zoomed.raw.equals(png.raw), 'the zoomed view changed the image');
    await press(s, [Key.CONTROL], 'r');

    // HTML: the image inside, and it opens in the engine at the PNG's size.
    ws.answer(ws.file('story.html'));
    await exportVia(s, 'html');
    await fileAppears(ws.file('story.html'));
    const html = fs.readFileSync(ws.file('story.html'), 'utf8');
    assert.match(html, /^<!DOCTYPE html>\n<html lang="ja">\n/);
    assert.match(html, /background-color: antiquewhite;/);
    // The engine lays the page out in a blank frame (pages here navigate nowhere else).
    const shown = await s.run(
      (page) =>
        new Promise((resolve) => {
          const f = document.createElement('iframe');
          f.style.cssText = 'position:fixed;left:0;top:0;width:10px;height:10px;visibility:hidden';
          document.body.append(f);
          const doc = f.contentDocument;
          doc.open();
          doc.write(page);
          doc.close();
          const img = doc.querySelector('img');
          const report = (why) => {
            resolve({ why, w: img?.naturalWidth, h: img?.naturalHeight, alt: img?.alt, title: doc.title, bg: f.contentWindow.getComputedStyle(doc.body).backgroundColor });
            f.remove();
          };
          if (img?.complete && img.naturalWidth) report('load');
          else {
            img?.addEventListener('load', () => report('load'));
            img?.addEventListener('error', () => report('error'));
            setTimeout(() => report('timeout'), 8000);
          }
        }),
      html,
    );
    assert.deepEqual(shown, { why: 'load', w: png.width, h: png.height, alt: 'Canvas Image', title: 'Exported Canvas', bg: 'rgb(250, 235, 215)' });

    assert.deepEqual(
      (await saves(s)).map((o) => [o.title, o.defaultPath, o.filters[0].name, o.filters[0].extensions.join()]),
      [
        ['Export as Markdown', 'Untitled.md', 'Markdown', 'md'],
        ['Export as PNG', 'canvas.png', 'PNG Image', 'png'],
        ['Export as PNG', 'canvas.png', 'PNG Image', 'png'],
        ['Export as HTML', 'canvas.html', 'HTML Document', 'html'],
      ],
    );

    // Send to Editor: a new tab "From IP" in the main editor holding the Markdown.
    await exportVia(s, 'send-to-editor');
    await s.window('main');
    await waitFor(async () => (await tabs(s)).active === 'From IP', { message: 'From IP tab' });
    await waitFor(async () => (await editorText(s)) === golden, { message: 'the Markdown in the tab' });
    await s.window('idea_processor');

    // Nothing changed on the board, nor its history; no alert.
    assert.deepEqual(await snapshot(s), before);
    assert.equal(await s.run(() => window.__ideaBoard.board.history.position), changed);
    assert.deepEqual(await messages(s), []);
    assert.equal(ws.pending(), 0);
  } finally {
    await s.quit();
  }
});

test('an empty board: the image exports say so and ask for no file, Markdown writes an empty file; a cancelled dialog writes nothing; dark mode paints #333333', { timeout: 150000 }, async () => {
  const ws = workspace();
  const s = await startBoard(ws);
  try {
    await spyDialogs(s);
    ws.answer(null, null);
    await exportVia(s, 'png');
    await exportVia(s, 'html');
    await waitFor(async () => (await messages(s)).length === 2, { message: 'two alerts' });
    assert.deepEqual(await messages(s), ['書き出すコンテンツがありません。', '書き出すコンテンツがありません。']);
    assert.deepEqual(await saves(s), []);

    ws.answer(ws.file('empty.md'));
    await exportVia(s, 'md');
    await waitFor(() => fs.existsSync(ws.file('empty.md')), { message: 'empty.md written' });
    assert.equal(fs.readFileSync(ws.file('empty.md'), 'utf8'), '');

    // Send to Editor with nothing: no new tab.
    await exportVia(s, 'send-to-editor');
    await new Promise((r) => setTimeout(r, 500));
    await s.window('main');
    assert.deepEqual((await tabs(s)).paths.filter((p) => p.startsWith('From IP')), []);
    await s.window('idea_processor');

    // Ctrl+E toggles the menu alone; a click elsewhere closes it.
    await press(s, [Key.CONTROL], 'e');
    assert.equal(await s.run(() => document.getElementById('ip-export-menu').classList.contains('hidden')), false);
    await s.driver.actions().move({ x: 300, y: 500 }).click().perform();
    assert.equal(await s.run(() => document.getElementById('ip-export-menu').classList.contains('hidden')), true);

    // A group alone; the theme key of the board turns the whole program dark.
    await press(s, [Key.CONTROL], 'g');
    await press(s, [Key.CONTROL], 't');
    await waitFor(() => s.run(() => document.body.classList.contains('dark-mode')), { message: 'dark mode' });
    ws.answer(null);
    await exportVia(s, 'png');
    await waitFor(() => ws.pending() === 0, { message: 'the cancelled dialog' });
    ws.answer(ws.file('dark.png'));
    await exportVia(s, 'png');
    await fileAppears(ws.file('dark.png'));
    assert.deepEqual(readPng(fs.readFileSync(ws.file('dark.png'))).first.slice(0, 3), [0x33, 0x33, 0x33]);
    assert.deepEqual(fs.readdirSync(ws.dir).filter((f) => f.endsWith('.png')), ['dark.png']);
    assert.equal((await messages(s)).length, 2);
  } finally {
    await s.quit();
  }
});
