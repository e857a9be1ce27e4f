import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { linesMarkup } from '../../web/assets/preview/lines.js';
import { makeSanitizer } from '../../web/assets/shared/sanitize.js';
import { wheelScroll } from '../../web/assets/preview/wheel.js';
import { pandocSource, htmlTitle, epubMetadata, exportDialogOptions } from '../../web/assets/preview/export-source.js';
import { matchKey } from '../../web/assets/preview/keys.js';
import { applyRubyMarkup } from '../../web/assets/shared/ruby.js';

const { window } = new JSDOM('<!doctype html><body><div id="content"></div></body>');
const sanitize = makeSanitizer(window);
const content = window.document.getElementById('content');

/** What the page does with a text: spans, sanitiser, ruby. */
function show(text) {
  content.replaceChildren(sanitize(linesMarkup(text)));
  applyRubyMarkup(content);
  return content;
}

test('one span per line, an empty line holds a space, br between', () => {
  const el = show('一行目\n\n三行目\n');
  const spans = [...el.querySelectorAll('span.preview-line')];
  assert.deepEqual(spans.map((s) => [s.id, s.textContent]), [['line-1', '一行目'], ['line-2', ' '], ['line-3', '三行目'], ['line-4', ' ']]);
  assert.equal(el.querySelectorAll('br').length, 3);
  assert.equal(el.innerHTML.split('<br>').length, 4);
});

test('markup in a line renders, and an unclosed element runs on as the parser decides', () => {
  const el = show('<b>太字</b>と<hr>\n<i>開いたまま\n次の行');
  assert.equal(el.querySelector('#line-1 b').textContent, '太字');
  assert.ok(el.querySelector('#line-1 hr'));
  assert.ok(el.querySelector('i'));
  assert.ok(el.querySelector('i').textContent.includes('開いたまま'));
});

test('the sanitiser removes what runs or redirects and keeps styles', () => {
  const el = show(
    [
      '<style>.x{color:red}</style><span class="x" style="color:blue">色</span>',
      '<script>window.flag=1</script>s',
      '<img src="x" onerror="window.flag=2">i',
      '<a href="javascript:window.flag=3">j</a><a href="https://example.org/">web</a>',
      '<iframe src="about:blank"></iframe><object data="x"></object><embed src="x">',
      '<meta http-equiv="refresh" content="0;url=https://example.org"><base href="https://example.org/"><link rel="stylesheet" href="https://example.org/a.css">',
      '<form action="https://example.org"><input name="q"></form>',
      '<svg><a><animate attributeName="href" values="javascript:alert(1)"/><set attributeName="href" to="javascript:alert(1)"/><text>t</text></a></svg>',
    ].join('\n'),
  );
  const html = el.innerHTML;
  for (const tag of ['script', 'iframe', 'object', 'embed', 'meta', 'base', 'link', 'form', 'animate', 'set'])
    assert.equal(el.querySelector(tag), null, tag);
  assert.doesNotMatch(html, /onerror|javascript:/i);
  assert.ok(el.querySelector('style'), 'style element kept');
  assert.equal(el.querySelector('.x').getAttribute('style'), 'color:blue');
  assert.equal(el.querySelector('a[href="https://example.org/"]').textContent, 'web');
  assert.equal(el.querySelectorAll('span.preview-line').length, 8);
  assert.equal(window.flag, undefined);
});

test('a character reference shows as its character and stays text through ruby', () => {
  const el = show('&lt;b&gt;ではない ｜漢《か》');
  assert.equal(el.querySelector('b'), null);
  assert.equal(el.querySelector('#line-1').textContent, '<b>ではない 漢か');
  assert.equal(el.querySelectorAll('ruby').length, 1);
});

test('the wheel: vertical motion scrolls sideways, sideways motion is native', () => {
  assert.equal(wheelScroll(500, { deltaX: 0, deltaY: 100 }), 400);
  assert.equal(wheelScroll(500, { deltaX: 0, deltaY: -100 }), 600);
  assert.equal(wheelScroll(500, { deltaX: 30, deltaY: 30 }), 470);
  assert.equal(wheelScroll(500, { deltaX: 40, deltaY: 10 }), null);
});

test('pandoc source: hard breaks and the two ruby forms', async (t) => {
  const rows = [
    ['一\n二', '一  \n二'],
    ['一\n\n二\n\n\n三', '一\n\n二\n\n\n三'],
    ['\n一\n', '  \n一  \n'],
    ['｜漢字かな《よみ》', '<ruby>漢字かな<rt>よみ</rt></ruby>'],
    ['は漢字《かんじ》', 'は<ruby>漢字<rt>かんじ</rt></ruby>'],
    ['漢字《かんじ》', '漢<ruby>字<rt>かんじ</rt></ruby>'],
    ['字《じ》', '字《じ》'],
    ['は漢字《かんじ》漢字《かんじ》', 'は<ruby>漢字<rt>かんじ</rt></ruby>漢<ruby>字<rt>かんじ</rt></ruby>'],
    ['|漢字《かんじ》', '|漢<ruby>字<rt>かんじ</rt></ruby>'],
    ['|字《じ》', '|字《じ》'],
    ['は人々《ひとびと》', 'は人々《ひとびと》'],
    ['は東京（とうきょう）', 'は東京（とうきょう）'],
    ['は[[rb:漢字 > かんじ]]', 'は[[rb:漢字 > かんじ]]'],
    ['は漢字《かん\nじ》', 'は漢字《かん  \nじ》'],
    ['｜漢\n字《よ\nみ》', '<ruby>漢  \n字<rt>よ  \nみ</rt></ruby>'],
  ];
  for (const [text, want] of rows) await t.test(JSON.stringify(text), () => assert.equal(pandocSource(text), want));
});

test('HTML title, EPUB metadata and the save dialog', () => {
  assert.equal(htmlTitle('/home/u/my.novel.html'), 'my.novel');
  assert.equal(htmlTitle('C:\\書籍\\物語.html'), '物語');
  assert.equal(htmlTitle('/home/u/novel'), 'novel');
  assert.equal(htmlTitle('/home/u/'), 'Untitled');
  assert.deepEqual(epubMetadata({ title: '', author: 'Author', cover: '' }), { title: 'Untitled', author: 'Author', cover: '' });
  assert.deepEqual(epubMetadata({ title: '題', author: '', cover: '/c.png' }), { title: '題', author: 'Unknown', cover: '/c.png' });
  assert.deepEqual(exportDialogOptions('epub'), { title: 'Export EPUB', filters: [{ name: 'EPUB', extensions: ['epub'] }], defaultPath: 'output.epub' });
});

test('keys', () => {
  const k = (init, opts) => {
    const m = matchKey({ ctrlKey: false, metaKey: false, shiftKey: false, ...init }, opts);
    return m && [m.run.name, ...(m.args ?? [])];
  };
  assert.deepEqual(k({ ctrlKey: true, key: 'P' }), ['closePreview']);
  assert.equal(k({ ctrlKey: true, shiftKey: true, key: 'P' }), null);
  assert.deepEqual(k({ metaKey: true, key: 't' }), ['toggleTheme']);
  assert.deepEqual(k({ key: 'F11' }), ['toggleFullscreen']);
  assert.equal(k({ key: 'F11' }, { isMac: true }), null);
  assert.deepEqual(k({ ctrlKey: true, metaKey: true, key: 'f' }, { isMac: true }), ['toggleFullscreen']);
  assert.deepEqual(k({ ctrlKey: true, key: '+', code: 'NumpadAdd' }), ['fontSize', 'up']);
  assert.deepEqual(k({ ctrlKey: true, key: '=', code: 'Equal' }), ['fontSize', 'up']);
  assert.deepEqual(k({ ctrlKey: true, key: '-', code: 'Minus' }), ['fontSize', 'down']);
  assert.deepEqual(k({ ctrlKey: true, key: '0', code: 'Numpad0' }), ['fontSize', 'reset']);
  assert.equal(k({ ctrlKey: true, key: 'r' }), null);
  assert.equal(k({ ctrlKey: true, key: 'f' }), null);
  assert.equal(k({ ctrlKey: true, key: 'p', isComposing: true }), null);
  assert.equal(k({ ctrlKey: true, key: 'Process', keyCode: 229 }), null);
});

test('font lists: generic families lead with Japanese faces, a named font keeps first place', async () => {
  const { previewFontList } = await import('../../web/assets/preview/fonts.js');
  assert.match(previewFontList('serif'), /^'Hiragino Mincho ProN'.*'Noto Serif CJK JP', serif$/);
  assert.match(previewFontList('sans-serif'), /'Noto Sans CJK JP', sans-serif$/);
  assert.match(previewFontList('"My Font"'), /^"My Font", 'Hiragino Mincho ProN'/);
  const el = new JSDOM('<div></div>').window.document.querySelector('div');
  el.style.fontFamily = previewFontList('"A \\"quoted\\" font"');
  assert.ok(el.style.fontFamily.startsWith('"A'));
});
