// The export window's EPUB export on the real program: a three-chapter
// Japanese book with a cover through epubcheck, the modal's fields, the
// chapter list the native command takes (object and array forms, the
// refusals) through the real bridge, and a failure shown as text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import JSZip from 'jszip';
import { repoRoot, sleep } from './harness.mjs';
import { workspace, withEditor, spyRequests } from './main-helpers.mjs';
import { openExport, acceptAlert } from './export-helpers.mjs';

const cover = path.join(repoRoot, 'tests', 'fixtures', 'export_epub', 'cover.png');
const epubcheckJar = process.env.EPUBCHECK_JAR ?? '/usr/share/java/epubcheck.jar';

// What epubcheck reports that EPUB 2 itself forces; anything else fails.
const ALLOWED_EPUBCHECK = [
  // The chapter pages carry the short DOCTYPE of their fixed layout.
  /^ERROR\(HTM-004\)/,
  // Ruby is the point of the book, and EPUB 2's XHTML 1.1 subset lacks it.
  /^ERROR\(RSC-005\): .*element "(ruby|rt|rp)" not allowed/,
  // The cover is stored as images/cover.jpg whatever its type; its media type is right.
  /^WARNING\(PKG-022\): .*images\/cover\.jpg.*The image is a "png" file/,
];

const book = [
  '',
  '# 第一章　雨',
  '　雨は三日のあいだ降りつづいていた。｜石畳《いしだたみ》の道は黒く濡れていた。',
  '<b>太字が',
  '## 第二章　街',
  '続く</b>行。',
  '<hr>',
  '　a&nbsp;b',
  '<script>window.__ran = 1</script><span onclick="window.__ran = 2">押す</span>',
  '#\u3000第三章',
  '　「おかえり」と、奥から祖母の声がした。',
].join('\n');

/** Types into the focused field as an input method does; a Ctrl+E or Ctrl+P
 * that arrives inside the composition belongs to it, not to the window. */
const composeInto = (s, text) =>
  s.run(async (t) => {
    const field = document.activeElement;
    const compose = (type, data) => field.dispatchEvent(new CompositionEvent(type, { bubbles: true, data }));
    const key = (init) => {
      const e = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, keyCode: 229, key: 'Process', isComposing: true, ...init });
      field.dispatchEvent(e);
      return e.defaultPrevented;
    };
    compose('compositionstart', '');
    let shown = '';
    for (const c of t) {
      key({ code: 'KeyA' });
      shown += c;
      compose('compositionupdate', shown);
      document.execCommand('insertText', false, c);
    }
    const taken = [key({ key: 'e', ctrlKey: true }), key({ key: 'p', ctrlKey: true })];
    compose('compositionend', t);
    await new Promise((r) => setTimeout(r, 50));
    return { value: field.value, taken };
  }, text);

async function fillModal(s, { title, author }) {
  await s.driver.findElement({ id: 'btn-epub' }).click();
  const t = await s.driver.findElement({ id: 'epub-title' });
  assert.equal(await t.getAttribute('value'), '', 'the title is emptied on opening');
  if (title) {
    await t.click();
    assert.deepEqual(await composeInto(s, title), { value: title, taken: [false, false] });
  }
  const a = await s.driver.findElement({ id: 'epub-author' });
  await a.clear();
  if (author) await a.sendKeys(author);
}

test('EPUB export: three chapters in order with a cover pass epubcheck; the file name titles the book', { timeout: 150000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('book.md'), book);
  await withEditor(ws, { args: [ws.file('book.md')] }, async (s) => {
    await openExport(s);
    await spyRequests(s, 'plugin:dialog|save', '__saves');
    await spyRequests(s, 'export_epub', '__epub');
    await fillModal(s, { title: '下書き', author: '山田太郎' });
    ws.answer(cover);
    await s.driver.findElement({ id: 'btn-select-cover' }).click();
    await s.waitForPage((p) => document.getElementById('epub-cover-path').value === p, { message: 'the cover path' }, cover);
    const file = ws.file('Story.final.epub');
    ws.answer(file);
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    assert.equal(await acceptAlert(s), 'EPUBファイルを作成しました');
    assert.equal(await s.run(() => document.getElementById('epub-modal').hidden), true);
    assert.deepEqual(await s.run(() => window.__saves), [{ options: { defaultPath: '下書き.epub', filters: [{ name: 'EPUB Book', extensions: ['epub'] }] } }]);
    const [sent] = await s.run(() => window.__epub);
    assert.deepEqual({ ...sent, sections: undefined }, { path: file, title: 'Story.final', author: '山田太郎', coverPath: cover, sections: undefined });
    assert.deepEqual(sent.sections.map((x) => x.title), ['第一章　雨', '第二章　街', '第三章']);
    assert.equal(
      sent.sections[1].content,
      '<h2><b>第二章　街</b></h2><p><b>続く</b>行。</p><hr /><p>　a&#160;b</p><p><span>押す</span></p>',
    );

    const zip = await JSZip.loadAsync(fs.readFileSync(file));
    const read = (name) => zip.file(`OEBPS/${name}`).async('string');
    const opf = await read('content.opf');
    assert.match(opf, /<dc:title>Story\.final<\/dc:title>/);
    assert.match(opf, /<dc:creator opf:role="aut">山田太郎<\/dc:creator>/);
    assert.match(opf, /<meta name="cover" content="cover-image"/);
    const ncx = await read('toc.ncx');
    assert.deepEqual([...ncx.matchAll(/<navLabel>\s*<text>([^<]*)<\/text>/g)].map((m) => m[1]), ['表紙', '扉', '第一章　雨', '第二章　街', '第三章']);
    const first = await read('page_1.xhtml');
    assert.match(first, /<title>第一章　雨<\/title>/);
    assert.match(first, /<h1>第一章　雨<\/h1><p>　雨は三日のあいだ降りつづいていた。<ruby>石畳<rt>いしだたみ<\/rt><\/ruby>の道は黒く濡れていた。<\/p><p><b>太字が<\/b><\/p>/);
    assert.match(await read('page_3.xhtml'), /<h1>第三章<\/h1><p>　「おかえり」と、奥から祖母の声がした。<\/p>/);
    for (const name of Object.keys(zip.files).filter((n) => /page_\d+\.xhtml$/.test(n)))
      assert.doesNotMatch(await zip.file(name).async('string'), /<script|onclick/i, name);

    // epubcheck exits 1 for any error, the allowed ones included.
    const run = spawnSync('java', ['-jar', epubcheckJar, file], { encoding: 'utf8' });
    const report = `${run.stdout}\n${run.stderr}`;
    assert.match(report, /Validating using EPUB version 2\.0\.1 rules/);
    const findings = report.split('\n').filter((l) => /^(FATAL|ERROR|WARNING)/.test(l));
    assert.deepEqual(findings.filter((l) => !ALLOWED_EPUBCHECK.some((re) => re.test(l))), [], report);

    // The fields as left: the author stays, the title is emptied; an empty
    // author sends "Author", an empty cover null, an empty title proposes Untitled.
    await fillModal(s, { author: '' });
    assert.equal(await s.driver.findElement({ id: 'epub-cover-path' }).getAttribute('value'), cover);
    await s.driver.findElement({ id: 'btn-clear-cover' }).click();
    ws.answer(ws.file('second.epub'));
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    assert.equal(await acceptAlert(s), 'EPUBファイルを作成しました');
    const [, second] = await s.run(() => window.__epub);
    assert.deepEqual([second.title, second.author, second.coverPath], ['second', 'Author', null]);
    assert.equal((await s.run(() => window.__saves))[1].options.defaultPath, 'Untitled.epub');

    // A cover that is not there: the command's text after the page's own words, no file.
    await fillModal(s, { author: 'A' });
    ws.answer(ws.file('missing.png'));
    await s.driver.findElement({ id: 'btn-select-cover' }).click();
    await s.waitForPage(() => document.getElementById('epub-cover-path').value !== '', { message: 'the cover path' });
    ws.answer(ws.file('third.epub'));
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    assert.equal(await acceptAlert(s), 'EPUB作成に失敗しました: Failed to open cover image: No such file or directory (os error 2)');
    assert.equal(fs.existsSync(ws.file('third.epub')), false);
    // Cancel in the save dialog: no message, no file.
    await fillModal(s, { author: 'A' });
    ws.answer(null);
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    await sleep(500);
    assert.equal(await s.run(() => window.__epub.length), 3, 'no command after a cancel');
    assert.equal(await s.run(() => window.__ran ?? null), null);
  });
});

// The chapter list as the command reads it, through the page's own bridge.
const refusal = (reason) => `invalid args \`sections\` for command \`export_epub\`: ${reason}`;
const CHAPTER_TABLE = [
  ['object, keys in any order, another key ignored', [{ content: '<p>本文</p>', title: '第一章', n: 3 }], null],
  ['two-string array', [['序', '<p>序文</p>']], null],
  ['empty list', [], null],
  ['object without title', [{ content: 'c' }], refusal('missing field `title`')],
  ['object without content', [{ title: 't' }], refusal('missing field `content`')],
  ['empty object', [{}], refusal('missing field `title`')],
  ['null title before a missing content', [{ title: null }], refusal('invalid type: null, expected a string')],
  ['number content', [{ title: 't', content: 5 }], refusal('invalid type: integer `5`, expected a string')],
  ['a string chapter', ['第一章'], refusal('invalid type: string "第一章", expected struct EpubSection')],
  ['a null chapter', [null], refusal('invalid type: null, expected struct EpubSection')],
  ['empty array', [[]], refusal('invalid length 0, expected struct EpubSection with 2 elements')],
  ['array of one', [['t']], refusal('invalid length 1, expected struct EpubSection with 2 elements')],
  ['array with a number first', [[1, 'c']], refusal('invalid type: integer `1`, expected a string')],
  ['array with a map second', [['t', {}]], refusal('invalid type: map, expected a string')],
  ['array of three', [['t', 'c', 'x']], refusal('invalid length 3, expected fewer elements in array')],
  ['not a list', { title: 't', content: 'c' }, refusal('invalid type: map, expected a sequence')],
  ['no sections key', undefined, refusal('command export_epub missing required key sections')],
];

test('the chapter list through the real bridge: both forms, every refusal with its exact text', { timeout: 90000 }, async () => {
  const ws = workspace();
  fs.writeFileSync(ws.file('a.md'), '本文');
  await withEditor(ws, { args: [ws.file('a.md')] }, async (s) => {
    await openExport(s);
    for (const [i, [what, sections, expected]] of CHAPTER_TABLE.entries()) {
      const out = ws.file(`table-${i}.epub`);
      const args = { path: out, title: '本', author: '著者', coverPath: null };
      if (sections !== undefined) args.sections = sections;
      const r = await s.invoke('export_epub', args);
      if (expected === null) {
        assert.deepEqual(r, { ok: true, value: null }, what);
        const zip = await JSZip.loadAsync(fs.readFileSync(out));
        const pages = Object.keys(zip.files).filter((n) => /page_\d+\.xhtml$/.test(n));
        assert.equal(pages.length, sections.length, what);
      } else {
        assert.deepEqual(r, { ok: false, error: expected }, what);
        assert.equal(fs.existsSync(out), false, `${what}: no file`);
      }
    }
  });
});
