import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { makeSanitizer } from '../../web/assets/shared/sanitize.js';
import { applyPaperStyle, fillPaper, fontFamilyFor } from '../../web/assets/export/paper.js';
import { bookName, buildEpubSections } from '../../web/assets/export/epub-sections.js';
import { htmlPage } from '../../web/assets/export/html-page.js';
import { docxArgs } from '../../web/assets/export/docx.js';
import { matchKey } from '../../web/assets/export/keys.js';

const { window } = new JSDOM('<!doctype html><body><div id="content"></div></body>');
const sanitize = makeSanitizer(window);
const content = window.document.getElementById('content');

/** The sheet of a text, as the page builds it. */
function sheet(text) {
  fillPaper(content, text, sanitize);
  return content;
}
const chapters = (text, name = 'Book') => buildEpubSections(name, sheet(text));

/** Parses a chapter the way a reading system does: as XML in its page. */
function wellFormed(markup) {
  const doc = new window.DOMParser().parseFromString(
    `<html xmlns="http://www.w3.org/1999/xhtml"><body>${markup}</body></html>`,
    'application/xhtml+xml',
  );
  return doc.getElementsByTagName('parsererror').length === 0;
}

test('the sheet: a br per line feed, an empty line stays a line, ruby converted', () => {
  const el = sheet('一行目\n\n｜少年《しょうねん》');
  assert.equal(el.innerHTML, '一行目<br><br><ruby>少年<rt>しょうねん</rt></ruby>');
});

test('the paper style follows the controls, values outside the spinners included', () => {
  const cases = [
    [{ font: 'serif', size: '16', lineHeight: '1.8' }, ['"Yu Mincho", serif', '16px', '1.8']],
    [{ font: 'sans-serif', size: '100', lineHeight: '2.5' }, ['"Hiragino Sans", sans-serif', '100px', '2.5']],
    [{ font: 'monospace', size: '8', lineHeight: '1' }, ['monospace', '8px', '1']],
  ];
  for (const [controls, [family, size, height]] of cases) {
    applyPaperStyle(content, controls);
    assert.deepEqual([content.style.fontFamily, content.style.fontSize, content.style.lineHeight], [family, size, height]);
  }
  assert.equal(fontFamilyFor('fantasy'), 'monospace');
});

test('chapters: the cases of the cut at heading lines', () => {
  const cases = [
    ['no heading: one chapter titled with the book name, one p per non-empty line', '一行目\n\n　二行目', [['Book', '<p>一行目</p><p>　二行目</p>']]],
    ['every line empty: no chapter', '\n\n　\n', []],
    [
      'heading, indented text, a second heading; nothing before the first',
      '# 第一章\n　本文\n## 節',
      [['第一章', '<h1>第一章</h1><p>　本文</p>'], ['節', '<h2>節</h2>']],
    ],
    ['text before the first heading is a chapter of its own', '前書き\n#\u3000一', [['Book', '<p>前書き</p>'], ['一', '<h1>一</h1>']]],
    ['"#" without white space is a paragraph', '#見出しではない', [['Book', '<p>#見出しではない</p>']]],
    ['levels past six are h6', '####### 深い', [['深い', '<h6>深い</h6>']]],
    ['a rule and a no-break space', '<hr>\na&nbsp;b', [['Book', '<hr /><p>a&#160;b</p>']]],
    ['markup characters stay character references', 'a &amp; b &lt;c&gt;', [['Book', '<p>a &amp; b &lt;c&gt;</p>']]],
    ['the empty copy that a split leaves is no paragraph', '<b>a\n</b>', [['Book', '<p><b>a</b></p>']]],
    ['a title with markup characters is escaped', '# Q&amp;A', [['Q&amp;A', '<h1>Q&amp;A</h1>']]],
  ];
  for (const [what, text, expected] of cases) {
    const got = chapters(text).map((s) => [s.title, s.content]);
    assert.deepEqual(got, expected, what);
  }
});

test('chapters: an element that spans lines is closed and reopened per line; every chapter is well-formed', () => {
  const got = chapters('<b>太字が\n# 見出し\n続く</b>\n<i>x<br/>y</i>');
  assert.deepEqual(got.map((s) => s.title), ['Book', '見出し']);
  assert.equal(got[0].content, '<p><b>太字が</b></p>');
  assert.equal(got[1].content, '<h1><b>見出し</b></h1><p><b>続く</b></p><p><i>x</i></p><p><i>y</i></p>');
  for (const s of got) assert.ok(wellFormed(s.content), s.content);
});

test('chapters: ruby stays in headings and paragraphs; the title is the base text', () => {
  const [s] = chapters('# ｜雨《あめ》の街\n雷《かみなり》が鳴った');
  assert.equal(s.title, '雨の街');
  assert.equal(s.content, '<h1><ruby>雨<rt>あめ</rt></ruby>の街</h1><p><ruby>雷<rt>かみなり</rt></ruby>が鳴った</p>');
  assert.ok(wellFormed(s.content));
});

test('chapters and the HTML page carry nothing that runs', () => {
  const text = '<script>window.x=1</script>本文\n<img src="a.png" onerror="window.x=2">\n<a href="javascript:x()">l</a>\n<style>p{color:red}</style>色';
  const el = sheet(text);
  const page = htmlPage(el.innerHTML, { fontFamily: '"Yu Mincho", serif', fontSize: '16px', lineHeight: '1.8' });
  const [s] = buildEpubSections('Book', el);
  for (const out of [page, s.content]) {
    assert.doesNotMatch(out, /<script|onerror|javascript:/i);
  }
  assert.equal(s.content, '<p>本文</p><p><img src="a.png" /></p><p><a>l</a></p><p>色</p>');
  assert.ok(wellFormed(s.content));
});

test('the HTML page: doctype, charset, one style, the paper with the current font values', () => {
  const page = htmlPage('<ruby>雨<rt>あめ</rt></ruby>', { fontFamily: '"Yu Mincho", serif', fontSize: '20px', lineHeight: '2.5' });
  assert.match(page, /^<!DOCTYPE html><html><head><meta charset="UTF-8"><style>[\s\S]*<\/style><\/head><body><div class="paper"><ruby>雨<rt>あめ<\/rt><\/ruby><\/div><\/body><\/html>$/);
  assert.match(page, /font-family: "Yu Mincho", serif; font-size: 20px; line-height: 2\.5;/);
  assert.doesNotMatch(page, /<title>/);
});

test('the book name is the file name without its last extension', () => {
  const cases = [
    ['/home/a/Story.final.epub', 'Story.final'],
    ['C:\\books\\Draft.epub', 'Draft'],
    ['/home/a/noext', 'noext'],
    ['/home/a/', 'Untitled'],
    ['/home/a/name.', 'name.'],
  ];
  for (const [path, name] of cases) assert.equal(bookName(path), name, path);
});

test('the DOCX source: two spaces before every line feed; an empty stored pandoc path is none', () => {
  assert.deepEqual(docxArgs('一\n\n二', '/o.docx', ''), {
    sourceContent: '一  \n  \n二',
    outputPath: '/o.docx',
    format: 'docx',
    isVertical: false,
    pandocPathSetting: null,
    metadata: {},
  });
  assert.equal(docxArgs('a', '/o.docx', '/usr/bin/pandoc').pandocPathSetting, '/usr/bin/pandoc');
  assert.equal(docxArgs('a', '/o.docx', undefined).pandocPathSetting, null);
});

test('keys: Ctrl or Cmd with P prints, E closes, R is swallowed; Shift is not tested; composition passes', () => {
  const k = (key, mods = {}) => matchKey({ key, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });
  assert.equal(k('p', { ctrlKey: true }), 'print');
  assert.equal(k('P', { ctrlKey: true, shiftKey: true }), 'print');
  assert.equal(k('e', { metaKey: true }), 'close');
  assert.equal(k('E', { ctrlKey: true, shiftKey: true }), 'close');
  assert.equal(k('r', { ctrlKey: true }), 'swallow');
  assert.equal(k('R', { ctrlKey: true, shiftKey: true }), 'swallow');
  assert.equal(k('f', { ctrlKey: true }), null);
  assert.equal(k('p'), null);
  assert.equal(k('p', { ctrlKey: true, isComposing: true }), null);
});
