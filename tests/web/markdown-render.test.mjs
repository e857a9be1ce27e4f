// The Markdown preview's text to markup path, run with jsdom in place of the
// engine: front matter, template sources, picture paths, the sanitiser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { markdownToHtml } from '../../web/assets/markdown/markdown-engine.js';
import { stripHtmlFrontMatter, stripMarkdownFrontMatter } from '../../web/assets/markdown/front-matter.js';
import { buildMarkup, rewriteBaseUrlSources } from '../../web/assets/markdown/render.js';
import { makeSanitizer } from '../../web/assets/shared/sanitize.js';
import { IMAGE_SCHEMES } from '../../web/assets/markdown/app.js';

const { window } = new JSDOM('<!doctype html><body><div id="c"></div></body>');
const sanitize = makeSanitizer(window, { imageSchemes: IMAGE_SCHEMES });
const toUrl = (p) => `asset://localhost/${encodeURIComponent(p)}`;
const engine = {
  markdown: markdownToHtml,
  parse: (m) => new window.DOMParser().parseFromString(m, 'text/html'),
  toUrl,
};

/** What the content element ends up holding. */
function show(text, { previewMode = 'markdown', filePath = '/ws/doc.md', mdHardBreaks = false } = {}) {
  const c = window.document.getElementById('c');
  c.replaceChildren(sanitize(buildMarkup(text, { previewMode, filePath, mdHardBreaks }, engine)));
  return c;
}

test('front matter in Markdown mode', () => {
  const rows = [
    ['a block at the top goes', '---\ntitle: x\n---\n本文', '本文'],
    ['a closing line at the very end without a line break does not count', '---\ntitle: x\n---', '---\ntitle: x\n---'],
    ['an empty block is not removed on its own', '---\n---\n本文', '---\n---\n本文'],
    ['an empty block with a later "---" line goes up to that line', '---\n---\na\n---\n本文', '本文'],
    ['only the first block goes', '---\na\n---\nb\n---\nc', 'b\n---\nc'],
    ['a "---" not on the first line stays', '前\n---\na\n---\n', '前\n---\na\n---\n'],
    ['"---" must be the whole first line', '----\na\n---\nb', '----\na\n---\nb'],
  ];
  for (const [what, text, want] of rows) assert.equal(stripMarkdownFrontMatter(text), want, what);
});

test('front matter in HTML mode', () => {
  const rows = [
    ['up to the next "---" wherever it stands, the rest trimmed', '---\ntitle: x\n---\n  <p>本文</p>\n\n', '<p>本文</p>'],
    ['the closing mark may sit inside a line', '---title---<b>x</b> ', '<b>x</b>'],
    ['without a closing mark the text stays whole and untrimmed', '--- <p>a</p> ', '--- <p>a</p> '],
    ['the closing mark is looked for from the fourth character on', '------<b>x</b>', '<b>x</b>'],
    ['no front matter: untouched', ' <p>a</p> ', ' <p>a</p> '],
  ];
  for (const [what, text, want] of rows) assert.equal(stripHtmlFrontMatter(text), want, what);
});

test('template-string sources become plain ones', () => {
  const rows = [
    ['<img src={`${import.meta.env.BASE_URL}logo.png`} alt="l">', '<img src="logo.png" alt="l">'],
    ['<img src={${import.meta.env.BASE_URL}a/b.png}>', '<img src="a/b.png">'],
    ['<img src={`${import.meta.env.BASE_URL}"x.png`}>', '<img src="&quot;x.png">'],
    ['<img src="{BASE_URL}x.png">', '<img src="{BASE_URL}x.png">'],
  ];
  for (const [markup, want] of rows) assert.equal(rewriteBaseUrlSources(markup), want);
  const img = show('<img src={`${import.meta.env.BASE_URL}logo.png`}>', { previewMode: 'html' }).querySelector('img');
  assert.equal(img.getAttribute('src'), toUrl('/ws/logo.png'));
});

test('picture sources in both modes', () => {
  const rows = [
    // [mode, file, source, shown source (null: none)]
    ['markdown', '/ws/doc.md', './img/a.png', toUrl('/ws/img/a.png')],
    ['markdown', '/ws/doc.md', '画像.png', toUrl('/ws/画像.png')],
    ['markdown', '/ws/doc.md', '<a b.png>', toUrl('/ws/a b.png')],
    ['html', '/ws/doc.md', 'pic.png?v=2', toUrl('/ws/pic.png')],
    ['markdown', '/site/src/pages/post.md', '/images/a.png', toUrl('/site/public/images/a.png')],
    ['markdown', '/ws/doc.md', '/abs/a.png', toUrl('/abs/a.png')],
    ['markdown', '/ws/doc.md', 'https://example.org/a.png', 'https://example.org/a.png'],
    ['markdown', '/ws/doc.md', 'data:image/png;base64,iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    // Left as written, then refused: the page's own origin is no picture source.
    ['markdown', '/ws/doc.md', 'httpimg.png', null],
    ['markdown', 'Untitled', 'a.png', null],
    ['html', 'Untitled', 'a.png', null],
    ['markdown', '/ws/doc.md', 'http://example.org/a.png', null],
  ];
  for (const [mode, file, src, want] of rows) {
    const text = mode === 'html' ? `<img src="${src}" alt="x">` : `![x](${src})`;
    const img = show(text, { previewMode: mode, filePath: file }).querySelector('img');
    assert.equal(img.getAttribute('src'), want, `${mode} ${file} ${src}`);
  }
});

test('Markdown without a picture is not parsed; HTML mode keeps only the head\'s styles', () => {
  const calls = [];
  const spy = { ...engine, parse: (m) => (calls.push(m), engine.parse(m)) };
  buildMarkup('# 見出し', { previewMode: 'markdown', filePath: '/ws/doc.md' }, spy);
  buildMarkup('![a](a.png)', { previewMode: 'markdown', filePath: 'Untitled' }, spy);
  assert.equal(calls.length, 0);
  const html = '<html><head><title>t</title><link rel="stylesheet" href="a.css"><style>h1{color:red}</style><script>1</script></head><body><h1>x</h1></body></html>';
  assert.equal(buildMarkup(html, { previewMode: 'html', filePath: 'Untitled' }, spy), '<style>h1{color:red}</style><h1>x</h1>');
  // Parsed in Markdown mode (a picture), a leading style lands in the head and drops with it.
  const md = buildMarkup('<style>p{}</style>\n\n![a](a.png)', { previewMode: 'markdown', filePath: '/ws/d.md' }, spy);
  assert.doesNotMatch(md, /<style>/);
  assert.match(buildMarkup('<style>p{}</style>\n\n本文', { previewMode: 'markdown', filePath: '/ws/d.md' }, spy), /^<style>p\{\}<\/style>/);
});

test('GitHub-flavoured Markdown, with and without hard breaks', () => {
  const c = show('| a | b |\n|---|---|\n| 1 | 2 |\n\n~~消~~\n\n一行\n二行');
  assert.equal(c.querySelectorAll('table td').length, 2);
  assert.ok(c.querySelector('del'));
  assert.equal(c.querySelectorAll('br').length, 0);
  assert.equal(show('一行\n二行', { mdHardBreaks: true }).querySelectorAll('br').length, 1);
});

test('the sanitiser: what runs goes, styles stay, pictures only from allowed places', () => {
  const c = show(
    [
      '<style>.x{color:red}</style><span class="x" style="color:blue">色</span>',
      '<script>window.flag=1</script><img src="a.png" onerror="window.flag=2">',
      '<a href="javascript:window.flag=3">j</a>',
      '<iframe src="about:blank"></iframe><frame><object data="x"></object><embed src="x">',
      '<meta http-equiv="refresh" content="0;url=https://example.org"><base href="https://example.org/"><link rel="stylesheet" href="x.css">',
      '<form action="https://example.org"><button>送信</button></form>',
      '<img id="set" srcset="https://example.org/a.png 1x, http://example.org/b.png 2x">',
      '<img id="ok-set" srcset="https://example.org/a.png 1x">',
      '<svg><image id="svgimg" href="http://example.org/a.png"/></svg>',
    ].join('\n'),
    { previewMode: 'html' },
  );
  for (const tag of ['script', 'iframe', 'frame', 'object', 'embed', 'meta', 'base', 'link', 'form']) assert.equal(c.querySelector(tag), null, tag);
  assert.doesNotMatch(c.innerHTML, /onerror|javascript:/i);
  assert.ok(c.querySelector('style'));
  assert.equal(c.querySelector('.x').getAttribute('style'), 'color:blue');
  assert.equal(c.querySelector('img').getAttribute('src'), toUrl('/ws/a.png'));
  assert.equal(c.querySelector('#set').hasAttribute('srcset'), false);
  assert.equal(c.querySelector('#ok-set').getAttribute('srcset'), 'https://example.org/a.png 1x');
  assert.equal(c.querySelector('#svgimg')?.hasAttribute('href') ?? false, false);
  assert.equal(window.flag, undefined);
});

test('a failed conversion keeps the source and says so on the console', (t) => {
  const errors = [];
  t.mock.method(console, 'error', (...a) => errors.push(a));
  const failing = { ...engine, toUrl: () => { throw new Error('no'); } };
  const out = buildMarkup('![x](a.png)', { previewMode: 'markdown', filePath: '/ws/d.md' }, failing);
  assert.match(out, /src="a\.png"/);
  assert.equal(errors[0][0], 'Image path conversion failed:');
});

test('the Markdown engine renders as the library does, underlined headings included', async () => {
  const { novel } = await import('../../bench/novel.mjs');
  const rows = [
    '題\n===\n\n本文',
    '題\n---\n本文',
    '一行目\n二行目\n  ==  \n',
    '一行目\n\n題\n-\n',
    '前\n---',
    '- 項目\n---\n',
    '> 引用\n===\n',
    '本文\n\n---\n\n後',
    '本文\n \n===',
    '[a]: https://example.org\n題\n===\n',
    '| a | b |\n|---|---|\n| 1 | 2 |\n===\n',
    '```\ncode\n```\n---\n',
    '本文\u3000\n---\n',
    novel(20000),
    // Pieces: a link defined in one and used in another, a list and a quote
    // before a heading, and what is lexed whole.
    '[前][r]\n\n# 章\n\n[後][r]\n\n[r]: https://example.org/\n',
    '- 一\n- 二\n\n# 章\n\n> 引用\n\n## 節\n\n    字下げ\n\n### 項\n本文\n===\n',
    '```\n一\n\n# 中\n```\n\n# 外\n',
    '<!--\n\n# 中\n-->\n\n# 外\n',
    '<pre>\n\n# 中\n</pre>\n\n# 外\n',
    '| a |\n|---|\n| 1 |\n\n# 章\n\n#見出しでない\n\n#\n',
    '本文\r\n\r\n# 章\r\n本文\r\n',
    '*強調の\n\n# 途中*\n',
  ];
  const plain = new (await import('marked')).Marked();
  for (const breaks of [false, true])
    for (const text of rows) assert.equal(markdownToHtml(text, { gfm: true, breaks }), plain.parse(text, { gfm: true, breaks, async: false }), JSON.stringify(text.slice(0, 40)));
});

test('a novel is lexed in pieces, a text with fences or raw HTML whole', async () => {
  const { lexPieces } = await import('../../web/assets/markdown/markdown-engine.js');
  const { novel } = await import('../../bench/novel.mjs');
  const text = novel(20000);
  const pieces = lexPieces(text);
  assert.ok(pieces.length > 20, String(pieces.length));
  assert.equal(pieces.join(''), text);
  for (const whole of ['```\na\n```\n\n# b', '~~~\n\n# b', '<!-- x -->\n\n# b', '<STYLE>\n\n# b']) assert.deepEqual(lexPieces(whole), [whole]);
});
