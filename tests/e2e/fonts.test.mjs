// The system font list the settings window offers, and the main window's
// font stacks cut to the installed families.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, tempHome } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

test('the font list is sorted, each name once, with the Japanese fonts', async () => {
  const s = await launch();
  try {
    await s.window('main');
    const r = await s.invoke('get_system_fonts', {});
    assert.ok(r.ok, r.error);
    const fonts = r.value;
    const bytes = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b));
    assert.deepEqual([...fonts].sort(bytes), fonts);
    assert.equal(new Set(fonts).size, fonts.length);
    for (const family of ['Noto Sans CJK JP', 'Noto Serif CJK JP']) assert.ok(fonts.includes(family), family);
  } finally {
    await quitFully(s);
  }
});

test('the main window keeps the installed families of its stacks, and shows the same fonts', async () => {
  // The user's font configuration makes "Meiryo" a serif face: a family the
  // machine has through a strong alias, as the engine counts it.
  const home = tempHome();
  fs.mkdirSync(path.join(home, '.config', 'fontconfig'), { recursive: true });
  fs.writeFileSync(
    path.join(home, '.config', 'fontconfig', 'fonts.conf'),
    `<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
      <alias binding="strong"><family>Meiryo</family><accept><family>Noto Serif CJK JP</family></accept></alias>
    </fontconfig>`,
  );
  const s = await launch({ home });
  try {
    await s.window('main');
    const stacks = await s.waitForPage(() => {
      const root = document.documentElement.style;
      const [ui, serif, editor] = ['--ui-font-stack', '--serif-font-stack', '--dynamic-editor-font'].map((p) => root.getPropertyValue(p));
      return ui && editor ? { ui, serif, editor } : null;
    });
    assert.deepEqual(stacks, { ui: '"Meiryo", system-ui, sans-serif', serif: 'serif', editor: '"Meiryo", sans-serif' });
    // The whole stack and the cut one lay a line out alike; plain sans-serif does not.
    const widths = await s.run(() => {
      const line = 'Calvenor 吾輩は猫である。名前はまだ無い。';
      const width = (family) => {
        const span = document.createElement('span');
        span.style.cssText = `font: 20px ${family}; position: absolute; white-space: nowrap`;
        span.textContent = line;
        document.body.append(span);
        const w = span.getBoundingClientRect().width;
        span.remove();
        return w;
      };
      return {
        whole: width("'Hiragino Sans', 'BIZ UDPGothic', 'Yu Gothic', 'Meiryo', system-ui, sans-serif"),
        cut: width('var(--ui-font-stack)'),
        sans: width('sans-serif'),
      };
    });
    assert.equal(widths.cut, widths.whole);
    assert.notEqual(widths.sans, widths.whole);
  } finally {
    await quitFully(s);
  }
});
