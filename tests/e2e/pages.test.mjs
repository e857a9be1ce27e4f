// Every page and every module it loads comes out of the executable.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, repoRoot } from './harness.mjs';

const pages = {
  'index.html': 'Calvenor v2',
  'settings.html': '設定',
  'shortcut.html': 'Shortcuts',
  'ai_chat.html': 'AI Chat',
  'preview.html': '縦書きプレビュー',
  'markdown.html': 'Markdown Preview',
  'export.html': 'エクスポート',
  'idea_processor.html': 'Idea Processor',
  'terminal.html': 'Terminal',
};

test('pages and their modules resolve with no dist/ on disk; unknown paths are 404', async () => {
  const dist = path.join(repoRoot, 'dist');
  const hidden = path.join(repoRoot, 'dist.hidden-by-test');
  const moved = fs.existsSync(dist);
  if (moved) fs.renameSync(dist, hidden);
  const s = await launch();
  try {
    await s.window('main');
    const report = await s.run(async (pages) => {
      const seen = new Map();
      const queue = Object.keys(pages).map((p) => '/' + p);
      const titles = {};
      while (queue.length) {
        const url = queue.shift();
        if (seen.has(url)) continue;
        const res = await fetch(url);
        const body = await res.text();
        seen.set(url, [res.status, res.headers.get('content-type')]);
        if (url.endsWith('.html')) {
          titles[url] = new DOMParser().parseFromString(body, 'text/html').title;
          for (const m of body.matchAll(/(?:src|href)="(\/assets\/[^"]+)"/g)) queue.push(m[1]);
        } else if (url.endsWith('.js')) {
          // static and dynamic imports between the bundle's modules
          for (const m of body.matchAll(/(?:from|import)\s*\(?\s*["'](\.\/[^"']+)["']/g)) queue.push('/assets/' + m[1].slice(2));
        }
      }
      const missing = await fetch('/no-such-page.html');
      const nested = await fetch('/assets/../index.htm');
      return { seen: [...seen], titles, missing: missing.status, missingBody: await missing.text(), nested: nested.status };
    }, pages);
    for (const [url, [status]] of report.seen) assert.equal(status, 200, url);
    const types = Object.fromEntries(report.seen);
    assert.match(types['/index.html'][1], /^text\/html/);
    assert.ok(report.seen.some(([u, [, t]]) => u.endsWith('.js') && /javascript/.test(t)));
    assert.ok(report.seen.some(([u, [, t]]) => u.endsWith('.css') && /text\/css/.test(t)));
    for (const [page, title] of Object.entries(pages)) assert.equal(report.titles['/' + page], title, page);
    assert.equal(report.missing, 404);
    assert.ok(!report.missingBody.includes('<html'), 'no fallback to the main page');
    assert.equal(report.nested, 404);
  } finally {
    await s.quit();
    if (moved) fs.renameSync(hidden, dist);
  }
});
