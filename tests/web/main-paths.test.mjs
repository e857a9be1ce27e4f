import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  baseName, folderOf, isVirtualPath, uniqueTabName, suggestedSaveName, pushRecent, cycleIndex, openErrorMessage, detectLanguageFromExtension,
} from '../../web/assets/main/paths.js';

test('virtual tab names', () => {
  const content = new Set(['AI_Log_1.txt']);
  for (const [path, expected] of [
    ['', true], [null, true], ['Untitled', true], ['Untitled (2)', true], ['From IP (3)', true],
    ['AI_Log_1.txt', true], ['AI_Log_2.txt', false],
    ['/home/a/Untitled.txt', false], ['C:\\docs\\From IP.md', false], ['notes.txt', false],
  ])
    assert.equal(isVirtualPath(path, content), expected, String(path));
});

test('unique names count up from 2 and reuse a freed number', () => {
  assert.equal(uniqueTabName('Untitled', []), 'Untitled');
  assert.equal(uniqueTabName('Untitled', ['Untitled']), 'Untitled (2)');
  assert.equal(uniqueTabName('Untitled', ['Untitled', 'Untitled (2)', 'Untitled (3)']), 'Untitled (4)');
  assert.equal(uniqueTabName('Untitled', ['Untitled', 'Untitled (3)']), 'Untitled (2)');
  assert.equal(uniqueTabName('From IP', ['Untitled']), 'From IP');
});

test('names, folders and the Save As suggestion', () => {
  for (const [path, name, folder, suggestion] of [
    ['/home/a/章.md', '章.md', '/home/a', '章.md'],
    ['C:\\a\\b/c.txt', 'c.txt', 'C:\\a', 'c.txt'],
    ['Untitled (2)', 'Untitled (2)', '', 'Untitled (2).txt'],
    ['AI_Log_17.txt', 'AI_Log_17.txt', '', 'AI_Log_17.txt'],
    ['/home/a/', '', '/home/a', 'Untitled.txt'],
  ]) {
    assert.equal(baseName(path), name);
    assert.equal(folderOf(path), folder);
    assert.equal(suggestedSaveName(path), suggestion);
  }
});

test('the recent list keeps ten, newest first, without duplicates', () => {
  let list = [];
  for (let i = 0; i < 12; i++) list = pushRecent(list, `/f${i}`);
  assert.equal(list.length, 10);
  assert.equal(list[0], '/f11');
  list = pushRecent(list, '/f5');
  assert.deepEqual(list.slice(0, 2), ['/f5', '/f11']);
  assert.equal(list.filter((p) => p === '/f5').length, 1);
});

test('cycling wraps both ways and does nothing with one tab', () => {
  assert.equal(cycleIndex(0, 3, 'prev'), 2);
  assert.equal(cycleIndex(2, 3, 'next'), 0);
  assert.equal(cycleIndex(1, 3, 'next'), 2);
  assert.equal(cycleIndex(0, 1, 'next'), -1);
  assert.equal(cycleIndex(-1, 3, 'next'), -1);
});

test('the two read-error messages', () => {
  const missing = openErrorMessage('/x/a.txt', 'No such file or directory (os error 2)');
  assert.equal(missing.title, 'ファイルが見つかりません');
  assert.equal(missing.message, 'リンク先のファイルが存在しません。\nパス: /x/a.txt');
  const bad = openErrorMessage('/x/b.txt', 'stream did not contain valid UTF-8');
  assert.equal(bad.title, '読み込みエラー');
  assert.equal(bad.message, 'ファイルを読み込めませんでした。\n対応していないエンコード（UTF-8, Shift-JIS以外）の可能性があります。\n\n詳細: stream did not contain valid UTF-8');
});

test('language by file extension', () => {
  for (const [path, lang] of [
    ['/a/main.rs', 'rust'], ['x.PY', 'python'], ['a.ts', 'typescript'], ['a.js', 'typescript'], ['pkg.json', 'typescript'],
    ['n.md', 'markdown'], ['n.txt', 'markdown'], ['i.html', 'html'], ['i.HTM', 'html'], ['p.astro', 'html'], ['s.css', 'css'],
    ['a.c', null], ['Untitled', null], ['/dir.v2/Makefile', null], ['rs', 'rust'],
  ])
    assert.equal(detectLanguageFromExtension(path), lang, path);
});
