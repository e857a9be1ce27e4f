// The Markdown preview's page logic without a page: links, zoom, scroll
// memory per document, the stored mode and the key table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hasFile, imagePath, linkTarget, normalizePath } from '../../web/assets/markdown/doc-path.js';
import { nextZoom, wheelZoomStep } from '../../web/assets/markdown/zoom.js';
import { createState, modeFrom, scrollFor, takeUpdate } from '../../web/assets/markdown/state.js';
import { matchKey } from '../../web/assets/markdown/keys.js';

test('a document has a file only when its path holds a separator', () => {
  const rows = [['/ws/a.md', true], ['C:\\ws\\a.md', true], ['Untitled', false], ['Untitled (2)', false], ['', false], [undefined, false]];
  for (const [p, want] of rows) assert.equal(hasFile(p), want, String(p));
});

test('links: web, in-page, and files resolved against the document\'s folder', () => {
  const rows = [
    // [href, document, what the click does]
    ['https://example.org/a?b#c', '/ws/a.md', { kind: 'web', url: 'https://example.org/a?b#c' }],
    ['http://example.org/', 'Untitled', { kind: 'web', url: 'http://example.org/' }],
    ['#top', '/ws/a.md', { kind: 'none' }],
    ['#', '/ws/a.md', { kind: 'none' }],
    ['second.md', 'Untitled', { kind: 'none' }],
    ['second.md', '/ws/a.md', { kind: 'file', path: '/ws/second.md' }],
    // The Markdown library writes non-ASCII names percent-encoded.
    ['%E7%AC%AC1%E7%AB%A0.md', '/ws/a.md', { kind: 'file', path: '/ws/第1章.md' }],
    ['第1章.md', '/ws/a.md', { kind: 'file', path: '/ws/第1章.md' }],
    ['a%20b.md#top', '/ws/a.md', { kind: 'file', path: '/ws/a b.md' }],
    ['c.md?x=1#y', '/ws/a.md', { kind: 'file', path: '/ws/c.md' }],
    ['%2', '/ws/a.md', { kind: 'file', path: '/ws/%2' }],
    ['?only', '/ws/a.md', { kind: 'none' }],
    // One file, one path, however the link spells it.
    ['./sub/../b.md', '/ws/doc/a.md', { kind: 'file', path: '/ws/doc/b.md' }],
    ['../b.md', '/ws/doc/a.md', { kind: 'file', path: '/ws/b.md' }],
    ['../../../../b.md', '/ws/a.md', { kind: 'file', path: '/b.md' }],
    ['sub//b.md', '/ws/a.md', { kind: 'file', path: '/ws/sub/b.md' }],
    ['img/b.md', 'C:\\ws\\a.md', { kind: 'file', path: 'C:\\ws\\img\\b.md' }],
  ];
  for (const [href, doc, want] of rows) assert.deepEqual(linkTarget(href, doc), want, `${href} in ${doc}`);
  assert.equal(normalizePath('/a/..', '/'), '/');
});

test('picture paths, separators as the document\'s path has them', () => {
  const rows = [
    ['/images/a.png', 'C:\\site\\src\\pages\\post.md', 'C:\\site\\public\\images\\a.png'],
    ['./img/b.png', 'C:\\site\\src\\pages\\post.md', 'C:\\site\\src\\pages\\img/b.png'],
    ['/images/a.png', '/site/src/pages/post.md', '/site/public/images/a.png'],
    ['/images/a.png', '/site/pages/post.md', '/images/a.png'],
    ['img/%E7%94%BB.png', '/ws/a.md', '/ws/img/画.png'],
    ['https://x/a.png', '/ws/a.md', null],
    ['httpd.png', '/ws/a.md', null],
    ['data:image/png;base64,AA', '/ws/a.md', null],
    ['', '/ws/a.md', null],
    ['a.png', 'Untitled', null],
  ];
  for (const [src, doc, want] of rows) assert.equal(imagePath(src, doc), want, `${src} in ${doc}`);
});

test('zoom: steps, bounds and reset', () => {
  const rows = [[100, 10, 110], [300, 10, 300], [295, 10, 300], [50, -5, 50], [55, -10, 50], [170, 'reset', 100], [100, -5, 95]];
  for (const [from, step, want] of rows) assert.equal(nextZoom(from, step), want, `${from} ${step}`);
  assert.equal(wheelZoomStep(120), -5);
  assert.equal(wheelZoomStep(-120), 5);
  assert.equal(wheelZoomStep(0), 5);
  assert.equal(createState().zoomPercent, 100);
});

test('scroll memory: per document, kept before the next one shows', () => {
  const s = createState();
  const steps = [
    // [document, scroll offset in the document shown until now, offset restored]
    ['/ws/a.md', 0, 0],
    ['/ws/b.md', 640, 0],
    ['/ws/a.md', 120, 640],
    ['/ws/b.md', 700, 120],
    // Save As under a new name: the new path starts at the top.
    ['/ws/b2.md', 30, 0],
    ['Untitled', 10, 0],
    ['/ws/b.md', 55, 30],
  ];
  for (const [path, offset, want] of steps) {
    takeUpdate(s, { text: 'x', filePath: path }, offset);
    assert.equal(scrollFor(s, path), want, path);
  }
});

test('an update takes the hard-break setting only when it carries one', () => {
  const s = createState({ mdHardBreaks: true });
  takeUpdate(s, { text: 'a', filePath: 'Untitled' }, 0);
  assert.equal(s.mdHardBreaks, true);
  takeUpdate(s, { text: 'a', filePath: 'Untitled', mdHardBreaks: false }, 0);
  assert.equal(s.mdHardBreaks, false);
});

test('the stored mode: "html" or else Markdown', () => {
  const rows = [['html', 'html'], ['markdown', 'markdown'], ['', 'markdown'], [undefined, 'markdown'], [null, 'markdown'], ['HTML', 'markdown']];
  for (const [stored, want] of rows) assert.equal(modeFrom(stored), want, String(stored));
});

test('the key table', () => {
  const key = (k, code, mods = {}) => ({ key: k, code, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });
  const C = { ctrlKey: true };
  const rows = [
    [key('m', 'KeyM', C), { action: 'close' }],
    [key('M', 'KeyM', { metaKey: true }), { action: 'close' }],
    [key('M', 'KeyM', { ...C, shiftKey: true }), null],
    [key('t', 'KeyT', C), { action: 'theme' }],
    [key('r', 'KeyR', C), { action: 'refresh' }],
    [key('R', 'KeyR', { ...C, shiftKey: true }), { action: 'swallow' }],
    [key('p', 'KeyP', C), { action: 'swallow' }],
    [key('P', 'KeyP', { ...C, shiftKey: true }), null],
    [key('=', 'Equal', C), { action: 'zoom', arg: 10 }],
    [key('+', 'NumpadAdd', C), { action: 'zoom', arg: 10 }],
    [key('-', 'Minus', C), { action: 'zoom', arg: -10 }],
    [key('-', 'NumpadSubtract', C), { action: 'zoom', arg: -10 }],
    [key('0', 'Digit0', C), { action: 'zoom', arg: 'reset' }],
    [key('0', 'Numpad0', C), { action: 'zoom', arg: 'reset' }],
    [key('f', 'KeyF', C), null],
    [key('m', 'KeyM'), null],
    [key('=', 'Equal'), null],
    [key('m', 'KeyM', { ...C, isComposing: true }), null],
    [key('Process', 'KeyM', { ...C, keyCode: 229 }), null],
  ];
  for (const [e, want] of rows) assert.deepEqual(matchKey(e), want, JSON.stringify(e));
});
