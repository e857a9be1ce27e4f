// Screenshots of the Markdown preview, light and dark, with a Japanese
// document holding a table, code and a picture, kept in tests/artifacts/
// for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { freshScreenshot, repoRoot } from './harness.mjs';
import { workspace, withEditor } from './main-helpers.mjs';
import { ctrl, openMarkdown, picture, writeFiles } from './markdown-helpers.mjs';

const freshShot = (s) => freshScreenshot(s, '^Markdown Preview$');

const text = [
  '# 第一章　雨の街',
  '',
  '　雨は三日のあいだ降りつづいていた。**石畳**の道は黒く濡れ、軒先からしたたる水が、小さな川になって坂を下っていく。',
  '',
  '![表紙](img/cover.png)',
  '',
  '| 名前 | 年齢 | 役どころ |',
  '|---|---|---|',
  '| 少年 | 十二 | 主人公 |',
  '| 祖母 | 七十 | 商店街の奥に住む |',
  '| 猫 | 不明 | 案内役 |',
  '',
  '```js',
  "const 章 = { 題: '雨の街', 頁: 12 };",
  'console.log(`${章.題}は${章.頁}頁`);',
  '```',
  '',
  '本文中の `インラインコード` と [次の章へ](第二章.md)。',
].join('\n');

test('the look: a Japanese document with a table, code and a picture, light and dark', { timeout: 120000 }, async () => {
  const ws = workspace();
  fs.mkdirSync(ws.file('img'));
  fs.copyFileSync(picture, ws.file('img/cover.png'));
  writeFiles(ws.dir, { 'look.md': text });
  const out = path.join(repoRoot, 'tests', 'artifacts');
  fs.mkdirSync(out, { recursive: true });
  await withEditor(ws, { args: [ws.file('look.md')] }, async (s) => {
    await openMarkdown(s, () => {
      const i = document.querySelector('#markdown-content img');
      return !!i && i.complete && i.naturalWidth > 0;
    });
    const look = () =>
      s.run(() => {
        const c = document.getElementById('markdown-content');
        const cs = (sel, prop) => getComputedStyle(c.querySelector(sel))[prop];
        return { th: cs('th', 'backgroundColor'), pre: cs('pre', 'backgroundColor'), link: cs('a', 'color'), wrapper: getComputedStyle(document.getElementById('md-wrapper')).backgroundColor };
      });
    assert.deepEqual(await look(), { th: 'rgb(246, 248, 250)', pre: 'rgb(221, 221, 221)', link: 'rgb(3, 102, 214)', wrapper: 'rgb(238, 238, 238)' });
    fs.writeFileSync(path.join(out, 'markdown-light.png'), await freshShot(s), 'base64');
    await ctrl(s, 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'dark' });
    assert.deepEqual(await look(), { th: 'rgb(22, 27, 34)', pre: 'rgb(22, 27, 34)', link: 'rgb(88, 166, 255)', wrapper: 'rgb(30, 30, 30)' });
    fs.writeFileSync(path.join(out, 'markdown-dark.png'), await freshShot(s), 'base64');
  });
});
