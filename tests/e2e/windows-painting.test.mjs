// The chat, export and Markdown preview windows hold no backdrop blur, so
// without a GPU they are painted on the CPU. Each is shown with its content
// once composited and once painted on the CPU, and the pixels compared.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { workspace } from './main-helpers.mjs';
import { withAiEditor } from './ai-editor-helpers.mjs';
import { ask, openChat } from './ai-chat-helpers.mjs';
import { openExport } from './export-helpers.mjs';
import { openMarkdown } from './markdown-helpers.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');

const DOC = [
  '# 第一章　雨の街',
  '',
  '　雨は三日のあいだ降りつづいていた。**石畳**の道は黒く濡れ、軒先からしたたる水が坂を下っていく。',
  '',
  '- 少年は古い傘をさしていた',
  '- 祖母の家は通りのいちばん奥にある',
  '- 猫が案内役になる',
  '',
  '```js',
  "const 章 = { 題: '雨の街', 頁: 12 };",
  'console.log(`${章.題}は${章.頁}頁`);',
  '```',
  '',
  '| 名前 | 年齢 | 役どころ |',
  '|---|---|---|',
  '| 少年 | 十二 | 主人公 |',
  '| 祖母 | 七十 | 商店街の奥に住む |',
].join('\n');

// Each window opened from the main editor and brought to the screen compared;
// `rest` is where the pointer waits, away from any hover look.
const WINDOWS = [
  {
    label: 'ai_chat',
    settings: { selectedApiType: 'local' },
    rest: '#chat-log',
    async show(s, double) {
      await openChat(s);
      await ask(s, double, 'local', '雨の街の話を書いて', { text: '雨は三日のあいだ降りつづいていた。\n\n- 少年\n- 祖母\n\n`傘` が一本。', chunks: 2 });
    },
  },
  { label: 'export', rest: '#print-container', show: (s) => openExport(s) },
  {
    label: 'markdown',
    rest: '#markdown-content',
    show: (s) => openMarkdown(s, () => !!document.querySelector('#markdown-content table') && !!document.querySelector('#markdown-content pre')),
  },
];

async function screen(win, env) {
  const ws = workspace();
  fs.writeFileSync(ws.file('doc.md'), DOC);
  return withAiEditor({ env, settings: win.settings, args: [ws.file('doc.md')] }, async (s, double) => {
    await win.show(s, double);
    const composited = await s.run(() => window.__HOST__.composited);
    // Out of any field, where a caret blinks.
    await s.run(() => document.activeElement?.blur());
    const rest = await s.driver.findElement({ css: win.rest });
    await s.driver.actions().move({ origin: rest }).perform();
    return { composited, png: await settledShot(s) };
  });
}

for (const win of WINDOWS)
  test(`the ${win.label} window looks the same composited and painted on the CPU`, { timeout: 120000 }, async (t) => {
    const gpuLike = await screen(win, { FW_COMPOSITING: '1' });
    const cpu = await screen(win, {});
    assert.equal(gpuLike.composited, true);
    assert.equal(cpu.composited, false);
    fs.mkdirSync(artifacts, { recursive: true });
    fs.writeFileSync(path.join(artifacts, `${win.label}-composited.png`), encode(gpuLike.png));
    fs.writeFileSync(path.join(artifacts, `${win.label}-cpu.png`), encode(cpu.png));
    const share = differing(gpuLike.png, cpu.png);
    t.diagnostic(`${(share * 100).toFixed(3)} % of the pixels differ`);
    assert.ok(share < 0.01, `${win.label}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  });
