// The editor AI actions when things go wrong or the user moves on: the error
// dialog, abort by Escape, keys held while busy, a reply whose tab is no
// longer shown, and input-method typing in the summary-length dialog.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import {
  GEMINI_KEY, GROQ_KEY, altEnter, busy, chooseProvider, contextMenuPick, editorText, messages, press, selection, setDoc, waitBusy, waitFor,
  waitIdle, withAiEditor,
} from './ai-editor-helpers.mjs';
import { spyRequests, tabs } from './main-helpers.mjs';
import { repoRoot } from './harness.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');

// A loopback port that nothing listens on.
async function closedPort() {
  const srv = net.createServer();
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const { port } = srv.address();
  await new Promise((r) => srv.close(r));
  return port;
}

const focusInEditor = (s) => s.run(() => !!document.activeElement?.closest('.cm-editor'));

test('failed requests show "AI Error: …" and leave document, selection and caret as they were', { timeout: 180000 }, async (t) => {
  const port = await closedPort();
  await withAiEditor({ settings: { localLlmUrl: `http://127.0.0.1:${port}/v1/chat/completions` } }, async (s, double, ws) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    const rows = [
      ['gemini', { status: 429, statusText: 'Too Many Requests' }, (m) => m === 'AI Error: Error: Gemini API Error: 429 Too Many Requests'],
      ['groq', { status: 429, statusText: 'Too Many Requests' }, (m) => m === 'AI Error: Error: Groq API Error: 429 Too Many Requests'],
      ['gemini', { json: { candidates: [] } }, (m) => m === 'AI Error: Error: No response text. Finish Reason: undefined'],
      ['gemini', { body: '<html>busy</html>' }, (m) => /^AI Error: SyntaxError: /.test(m)],
      ['local', null, (m) => /^AI Error: TypeError: /.test(m)],
    ];
    let n = 0;
    for (const [provider, fault, ok] of rows) {
      await t.test(`${provider} ${fault ? JSON.stringify(fault).slice(0, 40) : 'connection refused'}`, async () => {
        await chooseProvider(s, provider);
        if (fault) double.reply(provider, fault);
        const doc = '　雨が降っていた。\n彼女は窓の外を見た。';
        await setDoc(s, doc, 3, 12);
        ws.answer(null);
        await altEnter(s);
        const shown = await waitFor(async () => {
          const m = await messages(s);
          return m.length > n && m[n];
        }, { message: 'the error dialog', timeout: 15000 });
        n++;
        await waitIdle(s);
        assert.ok(ok(shown.message), shown.message);
        assert.equal(shown.title, 'Error');
        assert.equal(shown.kind, 'error');
        assert.ok(!shown.message.includes(GEMINI_KEY) && !shown.message.includes(GROQ_KEY));
        assert.equal(await editorText(s), doc);
        assert.deepEqual(await selection(s), { anchor: 3, head: 12 });
        assert.ok(await focusInEditor(s));
      });
    }
    assert.equal(double.on('gemini').filter((r) => r.fault?.status === 429).length, 1, 'nothing is retried');
    assert.ok(!s.stdout().includes(GEMINI_KEY) && !s.stdout().includes(GROQ_KEY), 'a key in the program output');
  });
});

test('Escape aborts before the headers and while the body arrives; while busy no other key acts', { timeout: 180000 }, async (t) => {
  await withAiEditor({}, async (s, double, ws) => {
    await spyRequests(s, 'write_file', '__writes');
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    for (const fault of [{ stall: true }, { stallBody: true }]) {
      await t.test(`abort with ${Object.keys(fault)[0]}`, async () => {
        double.reset();
        double.reply('gemini', fault);
        const doc = '夜が明ける。';
        await setDoc(s, doc, doc.length);
        const tabsBefore = await tabs(s);
        await altEnter(s);
        await double.waitFor('gemini');
        await waitBusy(s);
        assert.equal(await s.run(() => document.querySelectorAll('#ai-loading-overlay').length), 1);
        // Keys and shortcuts while busy: typing, save, new tab, quit.
        await s.driver.actions().sendKeys('abc').perform();
        await press(s, [Key.CONTROL], 's');
        await press(s, [Key.CONTROL], 'n');
        await press(s, [Key.CONTROL], 'q');
        await press(s, [], Key.ENTER);
        // The pointer is taken by the overlay too.
        await (await s.driver.findElement({ css: '#ai-loading-overlay' })).click();
        await new Promise((r) => setTimeout(r, 300));
        assert.ok(await busy(s), 'still busy after the keys');
        assert.equal(await editorText(s), doc);
        assert.deepEqual(await tabs(s), tabsBefore);
        assert.deepEqual(await s.run(() => window.__writes), []);
        await press(s, [], Key.ESCAPE);
        await waitIdle(s);
        assert.equal(await s.run(() => document.querySelectorAll('#ai-loading-overlay').length), 0);
        assert.equal(await editorText(s), doc);
        assert.deepEqual(await messages(s), []);
        assert.ok(await focusInEditor(s));
        assert.ok(await s.run(() => window.__HOST__ !== undefined), 'the program is still there');
      });
    }
    await t.test('Escape when idle is left to the editor and the page', async () => {
      await press(s, [], Key.ESCAPE);
      assert.equal(await busy(s), false);
    });
    await t.test('with the overlay switched off the window looks the same but still blocks', async () => {
      await s.run(() => window.__HOST__.emit('settings-changed', { showAiThinkingOverlay: false }));
      await waitFor(() => s.run(() => getComputedStyle(document.documentElement).getPropertyValue('--ai-thinking-bg').trim() === 'transparent'), { message: 'overlay style' });
      double.reset();
      double.reply('gemini', { stall: true });
      await setDoc(s, '文。', 2);
      await altEnter(s);
      await waitBusy(s);
      const look = await s.run(() => {
        const o = document.getElementById('ai-loading-overlay');
        const cs = getComputedStyle(o);
        return { children: o.childElementCount, bg: cs.backgroundColor, cursor: cs.cursor };
      });
      assert.deepEqual(look, { children: 0, bg: 'rgba(0, 0, 0, 0)', cursor: 'wait' });
      await s.driver.actions().sendKeys('x').perform();
      assert.equal(await editorText(s), '文。');
      await press(s, [], Key.ESCAPE);
      await waitIdle(s);
      await s.run(() => window.__HOST__.emit('settings-changed', { showAiThinkingOverlay: true }));
    });
  });
});

test('a reply goes to the tab where its action started, at the offset taken then', { timeout: 180000 }, async (t) => {
  await withAiEditor({}, async (s, double, ws) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await t.test('another window opens a tab meanwhile: the shown tab is untouched', async () => {
      const doc = '第一章の本文。';
      await setDoc(s, doc, 3);
      const start = (await tabs(s)).active;
      double.reply('gemini', { text: '【続き】', delayMs: 1500 });
      await altEnter(s);
      await double.waitFor('gemini');
      await s.run(() => window.__HOST__.emit('request-new-tab', { title: '別の章', content: '別の章の本文' }));
      await waitFor(async () => (await tabs(s)).active === '別の章', { message: 'the new tab shown' });
      await waitIdle(s);
      assert.equal(await editorText(s), '別の章の本文', 'the shown tab was changed');
      const t2 = await tabs(s);
      assert.deepEqual(t2.dirty, [true, true]);
      // The user goes back to the first tab in the sidebar.
      const entries = await s.driver.findElements({ css: '#file-list-container .file-entry' });
      await entries[0].click();
      await waitFor(async () => (await tabs(s)).active === start, { message: 'back in the first tab' });
      assert.equal(await editorText(s), '第一章の本文。'.slice(0, 3) + '【続き】' + '第一章の本文。'.slice(3));
      assert.deepEqual(await messages(s), []);
    });
    await t.test('the tab was closed meanwhile: nothing is inserted and the user is told', async () => {
      double.reply('gemini', { text: '消える応答', delayMs: 1500 });
      await setDoc(s, '閉じる章。', 2);
      const closing = (await tabs(s)).active;
      // Yes to discarding the unsaved tab, then the notice.
      ws.answer(true, null);
      await altEnter(s);
      await double.waitFor('gemini', 2);
      // No control closes a tab while busy; the page's own close stands in for an outside close.
      await s.run((p) => window.__editorApp.closeTab(p), closing);
      await waitIdle(s);
      const after = await tabs(s);
      assert.ok(!after.paths.includes(closing));
      assert.equal(await editorText(s), '別の章の本文');
      const m = await waitFor(async () => (await messages(s))[0], { message: 'the dialog' });
      assert.equal(m.message, 'AIの応答を挿入するタブが閉じられたため、応答は挿入されませんでした。');
    });
  });
});

test('Japanese input in the summary-length field; Enter that confirms a conversion does not submit', { timeout: 120000 }, async () => {
  await withAiEditor({}, async (s, double) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await setDoc(s, '要約する文章です。', 0, 5);
    double.reply('gemini', '短く');
    await contextMenuPick(s, 'summary');
    await s.driver.wait(async () => (await s.driver.findElements({ css: '#dynamic-num-input' }))[0], 5000);
    const r = await s.run(async () => {
      const input = document.getElementById('dynamic-num-input');
      input.focus();
      input.select();
      const frame = () => new Promise((res) => requestAnimationFrame(() => setTimeout(res, 0)));
      const key = (init) => input.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, keyCode: 229, key: 'Process', isComposing: true, ...init }));
      const compose = (type, data) => input.dispatchEvent(new CompositionEvent(type, { bubbles: true, data }));
      compose('compositionstart', '');
      key({ code: 'Digit3' });
      compose('compositionupdate', '３００');
      document.execCommand('insertText', false, '３００');
      await frame();
      // Enter confirms the conversion: it belongs to the input method.
      const enterDuringComposition = key({ code: 'Enter', key: 'Enter' });
      compose('compositionend', '３００');
      await frame();
      return { enterNotPrevented: enterDuringComposition, stillOpen: !!document.getElementById('dynamic-num-input'), value: input.value };
    });
    assert.equal(r.enterNotPrevented, true);
    assert.equal(r.stillOpen, true, 'Enter of the conversion submitted the dialog');
    assert.equal(double.on('gemini').length, 0);
    assert.equal(r.value, '３００', 'the composed digits are in the field');
    await press(s, [], Key.ENTER);
    await double.waitFor('gemini');
    await waitIdle(s);
    assert.ok(double.on('gemini')[0].json.system_instruction.parts.text.includes('およそ300文字以内'));
    assert.ok((await editorText(s)).includes('[Summarize] (300 chars)'));
  });
});

test('the busy overlay and the provider selector, light, dark and code mode', { timeout: 120000 }, async () => {
  fs.mkdirSync(artifacts, { recursive: true });
  const shot = async (s, name) => {
    // A screenshot can lag the page: the first one only brings it up to date.
    await new Promise((r) => setTimeout(r, 600));
    await s.driver.takeScreenshot();
    await new Promise((r) => setTimeout(r, 1000));
    fs.writeFileSync(path.join(artifacts, name), await s.driver.takeScreenshot(), 'base64');
  };
  await withAiEditor({}, async (s, double) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await setDoc(s, '# 第一章\n\n　朝の光が差し込んでいた。彼女はゆっくりと目を開けた。', 30);
    const selectorLook = async () =>
      s.run(() => {
        const list = getComputedStyle(document.getElementById('main-ai-options'));
        const opt = getComputedStyle(document.querySelector('#main-ai-options .custom-option'));
        return { display: list.display, bg: list.backgroundColor, color: opt.color };
      });
    for (const mode of ['light', 'dark', 'code']) {
      if (mode === 'dark') await press(s, [Key.CONTROL], 't');
      if (mode === 'code') {
        await press(s, [Key.CONTROL], 't');
        await press(s, [Key.CONTROL], 'k');
        await waitFor(() => s.run(() => window.__editorApp.isCodeMode && !window.__editorApp.codeModeSwitching), { message: 'code mode' });
      }
      await (await s.driver.findElement({ css: '#main-ai-display' })).click();
      const look = await selectorLook();
      assert.equal(look.display, 'block');
      assert.notEqual(look.bg, look.color, `${mode}: text and list background alike`);
      if (mode === 'code') assert.equal(look.color, 'rgb(122, 162, 247)');
      if (mode === 'dark') assert.equal(look.bg, 'rgb(51, 51, 51)');
      await shot(s, `ai-selector-${mode}.png`);
      // Escape closes the list, and so does a click elsewhere.
      await press(s, [], Key.ESCAPE);
      assert.equal((await selectorLook()).display, 'none');
      if (mode !== 'code') {
        await (await s.driver.findElement({ css: '#main-ai-display' })).click();
        await (await s.driver.findElement({ css: '.cm-content' })).click();
        assert.equal((await selectorLook()).display, 'none');
      }
      if (mode !== 'code') {
        double.reply('gemini', { stall: true });
        await altEnter(s);
        await waitBusy(s);
        assert.deepEqual(
          await s.run(() => [...document.querySelectorAll('#ai-loading-overlay .loading-text')].map((e) => e.textContent)),
          ['AI is writing...', 'Mode: Completion'],
        );
        await shot(s, `ai-busy-${mode}.png`);
        await press(s, [], Key.ESCAPE);
        await waitIdle(s);
      }
    }
  });
});
