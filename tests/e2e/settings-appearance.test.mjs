// Appearance set in the settings window reaches the main window at once
// and after a restart; dark mode travels from the main window outwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, tempHome, waitFor, withProgram } from './harness.mjs';
import { click, fill, mainReady, openSettings, screenshot, styles, withSettingsProgram } from './settings-helpers.mjs';
import { quitFully } from './session_bus.mjs';

const mainLook = (s) =>
  styles(s, {
    ':root': ['--editor-max-width', '--editor-padding-x', '--editor-line-height', '--editor-blur', '--editor-margin-left', '--editor-margin-right', '--custom-text-shadow', '--app-bg-image', '--user-font-family'],
    '#editor-container': ['padding-left'],
    '#editor-container .cm-scroller': ['margin-left', 'margin-right', 'background-color'],
    '#editor-container .editor-backdrop': ['filter', 'display', 'background-image', 'background-attachment'],
    '#editor-container .cm-content': ['line-height', 'line-break', 'word-break'],
    '#app-container': ['background-color', 'background-image'],
    '#sidebar-pane': ['background-color'],
  }).then(async (st) => ({
    ...st,
    body: await s.run(() => [...document.body.classList]),
    glass: await s.run(() => {
      const box = (r) => [r.left, r.top, r.width, r.height].map(Math.round);
      const el = document.querySelector('.editor-backdrop');
      const reach = parseFloat(el.style.getPropertyValue('--editor-blur-reach')) || 0;
      const r = el.getBoundingClientRect();
      return {
        column: box(window.__editorApp.editorView.scrollDOM.getBoundingClientRect()),
        cut: box({ left: r.left + reach, top: r.top + reach, width: r.width - 2 * reach, height: r.height - 2 * reach }),
      };
    }),
  }));

test('every appearance setting applied in the settings window changes the main window at once and after a restart', async () => {
  const home = tempHome();
  const img = path.join(home, "it's (a) pic.png");
  fs.copyFileSync(path.join(process.cwd(), 'resources/img/default_bg.jpg'), img);
  // What the main window shows, checked in the first run and after the restart.
  let want;
  await withSettingsProgram(async (s) => {
    await openSettings(s);
    await screenshot(s, 'settings-general');
    await click(s, 'tab-ai');
    await screenshot(s, 'settings-ai');
    await click(s, 'tab-code');
    await screenshot(s, 'settings-code');
    await click(s, 'tab-general');

    const fonts = await s.waitForPage(() => {
      const o = [...document.getElementById('font-family-select').options].map((x) => x.value);
      return o.length > 1 ? o : null;
    }, { message: 'font list' });
    const family = fonts.find((f) => f !== 'default');
    await fill(s, {
      'editor-width-input': '40',
      'line-height-input': '2.2',
      'editor-padding-x': '33',
      'line-break-select': 'normal',
      'word-break-select': 'normal',
      'editor-align-select': 'left',
      'editor-blur-range': '6',
      'input-editor-bg': 'rgba(10, 20, 30, 0.5)',
      'input-window-bg': 'rgb(200, 210, 220)',
      'check-enable-glow': true,
      'input-glow-color': 'rgba(0, 50, 255, 0.5)',
      'input-glow-radius': '3',
      'use-ui-bg': true,
      'font-family-select': family,
    });
    assert.equal(await s.run(() => document.getElementById('blur-val').textContent), '6px');
    await click(s, 'save-settings-btn');

    await s.window('main');
    want = (st) => {
      assert.equal(st[':root']['--editor-max-width'], 'calc(40ch + 20px)');
      assert.equal(st['#editor-container']['padding-left'], '33px');
      assert.equal(st['#editor-container .cm-content']['line-break'], 'normal');
      assert.equal(st['#editor-container .cm-content']['word-break'], 'normal');
      assert.equal(st['#editor-container .cm-scroller']['margin-left'], '30px');
      assert.equal(st['#editor-container .cm-scroller']['background-color'], 'rgba(10, 20, 30, 0.5)');
      // The frosted glass: the window's picture again, blurred, exactly behind the column.
      assert.equal(st['#editor-container .editor-backdrop'].filter, 'blur(6px)');
      assert.equal(st['#editor-container .editor-backdrop'].display, 'block');
      assert.equal(st['#editor-container .editor-backdrop']['background-image'], st['#app-container']['background-image']);
      assert.equal(st['#editor-container .editor-backdrop']['background-attachment'], 'fixed');
      assert.deepEqual(st.glass.column, st.glass.cut, 'the blurred copy is cut to the column box');
      assert.equal(st['#app-container']['background-color'], 'rgb(200, 210, 220)');
      assert.equal(st['#sidebar-pane']['background-color'], 'rgba(10, 20, 30, 0.5)', 'panels take the editor colour with useUiBg');
      assert.match(st[':root']['--custom-text-shadow'], /^0 0 3px rgba\(0, 50, 255, 0\.5\), 0 0 6px/);
      assert.equal(st[':root']['--user-font-family'], JSON.stringify(family));
      for (const c of ['custom-glow', 'ui-bg-enabled']) assert.ok(st.body.includes(c), c);
      assert.ok(!st.body.some((c) => c.startsWith('font-')), 'no built-in font class with a user font');
    };
    const lh = async () => s.run(() => getComputedStyle(document.querySelector('#editor-container .cm-content')).lineHeight);
    // The window colour fades in over half a second.
    await waitFor(async () => (await mainLook(s))['#app-container']['background-color'] === 'rgb(200, 210, 220)', { message: 'settings applied' });
    want(await mainLook(s));
    const lineHeight = parseFloat(await lh());
    const fontPx = parseFloat(await s.run(() => getComputedStyle(document.querySelector('#editor-container .cm-content')).fontSize));
    assert.ok(Math.abs(lineHeight / fontPx - 2.2) < 0.05, `line height ${lineHeight} for ${fontPx}`);

    // A background picked through the dialog, with a quote and parentheses in its name.
    await openSettings(s);
    const { answerDialog } = await import('./settings-helpers.mjs');
    answerDialog(s.answers, img);
    await click(s, 'btn-select-bg-image');
    await s.waitForPage(() => document.getElementById('current-bg-image-path').textContent === "it's (a) pic.png");
    await s.window('main');
    await waitFor(async () => (await mainLook(s))['#app-container']['background-image'].includes('pic.png'), { message: 'background image' });
    const loaded = await s.run(
      (u) => new Promise((res) => { const i = new Image(); i.onload = () => res(i.naturalWidth > 0); i.onerror = () => res(false); i.src = u; }),
      await s.run(() => window.__HOST__.convertFileSrc(window.__editorApp.userBackgroundImagePath)),
    );
    assert.ok(loaded, 'the picked picture loads through the local-file protocol');
    await screenshot(s, 'main-light-custom');
  }, home);
  await withProgram({ home, quit: quitFully }, async (s) => {
    await mainReady(s);
    await waitFor(async () => (await mainLook(s))['#app-container']['background-color'] === 'rgb(200, 210, 220)', { message: 'settings restored' });
    want(await mainLook(s));
    assert.ok((await mainLook(s))['#app-container']['background-image'].includes('pic.png'));
    const stored = JSON.parse(fs.readFileSync(path.join(appDir(home), '.settings.dat'), 'utf8'));
    assert.equal(stored.editorMaxWidth, '40');
    assert.equal(stored.editorLineHeight, 2.2);
  });
});

test('dark mode switched in the main window reaches a listening window; ZEN and spotlight looks', async () => {
  await withSettingsProgram(async (s) => {
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 0, insert: '# 第一章\n雪が降る。\n## 場面\n静かな夜。\n# 第二章\n朝。' }, selection: { anchor: 20 } }));
    await openSettings(s);
    await s.run(() => { window.__themeSeen = []; window.__HOST__.listen('app:theme-changed', (e) => window.__themeSeen.push(e.payload)); });
    await s.window('main');
    await s.run(() => window.__editorApp.toggleSpotlightMode());
    await s.run(() => window.__editorApp.toggleZenMode());
    await waitFor(async () => {
      const o = Number((await styles(s, { '#btn-zen-mode': ['opacity'] }))['#btn-zen-mode'].opacity);
      return Math.abs(o - 0.3) < 0.01;
    }, { message: 'ZEN button at 30 %' });
    const zen = await styles(s, { '#sidebar-pane': ['display'], '#status-bar': ['display'], '#btn-zen-mode': ['opacity', 'pointer-events'] });
    assert.equal(zen['#sidebar-pane'].display, 'none');
    assert.equal(zen['#status-bar'].display, 'none');
    assert.equal(zen['#btn-zen-mode']['pointer-events'], 'auto');
    assert.ok(Math.abs(Number(zen['#btn-zen-mode'].opacity) - 0.3) < 0.01);
    await screenshot(s, 'main-zen-spotlight-light');

    await s.run(() => window.__editorApp.toggleDarkMode());
    const dark = await s.run(() => ({
      body: document.body.classList.contains('dark-mode'),
      bg: getComputedStyle(document.documentElement).getPropertyValue('--app-bg-image').trim(),
    }));
    assert.deepEqual(dark, { body: true, bg: 'none' });
    await screenshot(s, 'main-zen-spotlight-dark');
    await s.window('settings');
    assert.deepEqual(await s.waitForPage(() => (window.__themeSeen.length ? window.__themeSeen : null)), [{ isDarkMode: true }]);

    // A sub-window's request switches back.
    await s.run(() => window.__HOST__.emit('subwindow-toggle-theme'));
    await s.window('main');
    await s.waitForPage(() => !document.body.classList.contains('dark-mode'), { message: 'light again' });
    await s.run(() => window.__editorApp.toggleZenMode());
    await screenshot(s, 'main-spotlight-light');
  });
});
