// The editor AI actions with each provider against the service doubles: the
// body that arrives is byte for byte what the services are sent, and the
// reply lands where it should.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { readSettings } from './main-helpers.mjs';
import {
  GEMINI_KEY, GROQ_KEY, PROMPT, PROVIDER_LABEL, altEnter, chooseProvider, contextMenuPick, editorText, expectedBody, messages, press, selection, setDoc,
  shiftAltEnter, waitFor, waitIdle, withAiEditor,
} from './ai-editor-helpers.mjs';

const PROVIDERS = ['gemini', 'groq', 'local'];

// Long texts: report where they differ, not the whole of both.
function sameText(actual, expected, what = 'document') {
  if (actual === expected) return;
  let i = 0;
  while (i < actual.length && actual[i] === expected[i]) i++;
  assert.fail(`${what} differs at ${i} (lengths ${actual.length}/${expected.length}): ${JSON.stringify(actual.slice(i, i + 40))} vs ${JSON.stringify(expected.slice(i, i + 40))}`);
}

// What each provider must receive for a text and prompt with the given limit (none: the client's rule).
function expect(double, provider, text, system, limit) {
  const [r] = double.on(provider);
  assert.ok(r, `no request at the ${provider} double`);
  if (provider === 'gemini') {
    assert.equal(r.path, '/v1beta/models/gemini-2.5-flash:generateContent');
    assert.equal(r.headers['x-goog-api-key'], GEMINI_KEY);
    sameText(r.body, expectedBody.gemini(text, system, limit), 'body');
  } else if (provider === 'groq') {
    assert.equal(r.path, '/openai/v1/chat/completions');
    assert.equal(r.headers.authorization, `Bearer ${GROQ_KEY}`);
    sameText(r.body, expectedBody.chat('llama-3.3-70b-versatile', text, system, limit), 'body');
  } else {
    assert.equal(r.path, '/v1/chat/completions');
    assert.equal(r.headers.authorization, undefined);
    sameText(r.body, expectedBody.chat('local-model', text, system, limit), 'body');
  }
  assert.equal(r.headers['content-type'], 'application/json');
  assert.equal(r.headers.origin, 'app://localhost');
  // The keys only in their headers.
  for (const q of double.requests) {
    assert.ok(!q.path.includes(GEMINI_KEY) && !q.path.includes(GROQ_KEY));
    assert.ok(!q.body.includes(GEMINI_KEY) && !q.body.includes(GROQ_KEY));
  }
}

test('Completion, Missing Link and the three Edits with each provider', { timeout: 240000 }, async (t) => {
  await withAiEditor({ settings: { aiMaxTokens: 30, aiContextLimit: 5000 } }, async (s, double) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    for (const provider of PROVIDERS) {
      await chooseProvider(s, provider);
      assert.equal(await s.run(() => document.getElementById('main-ai-display').textContent), PROVIDER_LABEL[provider]);

      await t.test(`${provider}: Completion sends the text before the caret, the capped reply lands at the caret`, async () => {
        double.reset();
        // 3000 units before the caret: the cloud providers take 2000, the local one all.
        const before = 'あ'.repeat(2990) + '😀😀😀😀😀';
        await setDoc(s, before + '後ろ', before.length);
        // The cap 30 with a "。" at 25 (> 24): cut after it.
        const reply = 'あ'.repeat(25) + '。' + 'い'.repeat(10);
        double.reply(provider, reply);
        await altEnter(s);
        await double.waitFor(provider);
        await waitIdle(s);
        const sent = provider === 'local' ? before : before.slice(-2000);
        expect(double, provider, sent, PROMPT.completion, 30);
        const inserted = reply.slice(0, 26);
        sameText(await editorText(s), before + inserted + '後ろ');
        const caret = before.length + inserted.length;
        assert.deepEqual(await selection(s), { anchor: caret, head: caret });
        assert.equal(await s.run(() => document.activeElement?.classList.contains('cm-content')), true, 'focus back in the editor');
      });

      await t.test(`${provider}: Missing Link sends both sides and inserts at the caret`, async () => {
        double.reset();
        const before = '一'.repeat(4000);
        const after = '二'.repeat(2000);
        await setDoc(s, before + after, before.length);
        double.reply(provider, '橋');
        await shiftAltEnter(s);
        await double.waitFor(provider);
        await waitIdle(s);
        // Limit 5000: the cloud providers clamp to 4000 (2640/1320), the local one keeps it (3300/1650).
        const [b, a] = provider === 'local' ? [3300, 1650] : [2640, 1320];
        const text = `\n【前半の文章】\n${before.slice(-b)}\n\n【後半の文章】\n${after.slice(0, a)}\n\n【指示】\n上記の間を埋める文章を執筆してください。\n`;
        expect(double, provider, text, PROMPT.missingLink, provider === 'local' ? 30 : 30);
        sameText(await editorText(s), before + '橋' + after);
        assert.deepEqual(await selection(s), { anchor: before.length + 1, head: before.length + 1 });
      });

      for (const kind of ['translate', 'rewrite']) {
        await t.test(`${provider}: ${kind} from the context menu appends its block after a right-to-left selection`, async () => {
          double.reset();
          const doc = '前の文。選ばれた文章です。後の文。';
          const from = 4;
          const to = 13;
          await setDoc(s, doc, to, from);
          double.reply(provider, 'RESULT');
          await contextMenuPick(s, kind);
          await double.waitFor(provider);
          await waitIdle(s);
          const label = kind === 'translate' ? '[Translate]' : '[Rewrite]';
          expect(double, provider, doc.slice(from, to), PROMPT[kind], provider === 'groq' ? 30 : 8192);
          const block = `\n\n${label}\n----------------\nRESULT\n----------------\n`;
          assert.equal(await editorText(s), doc.slice(0, to) + block + doc.slice(to));
          assert.deepEqual(await selection(s), { anchor: to + block.length, head: to + block.length });
        });
      }
    }
    assert.deepEqual(await messages(s), [], 'no dialog was shown');
  });
});

test('Summary asks for its length, keeps it, and sends it in the prompt and label', { timeout: 120000 }, async () => {
  await withAiEditor({}, async (s, double) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    const doc = '長い文章。ここを要約する。';
    await setDoc(s, doc, 5, doc.length);
    double.reply('gemini', '要約');
    await contextMenuPick(s, 'summary');
    const field = await s.driver.wait(async () => (await s.driver.findElements({ css: '#dynamic-num-input' }))[0], 5000);
    assert.equal(await field.getAttribute('value'), '200');
    assert.equal(await s.run(() => document.activeElement?.id), 'dynamic-num-input');
    // Cancel sends and stores nothing.
    await (await s.driver.findElement({ css: '#dyn-btn-cancel' })).click();
    assert.equal((await s.driver.findElements({ css: '#dynamic-num-input' })).length, 0);
    await contextMenuPick(s, 'summary');
    const again = await s.driver.wait(async () => (await s.driver.findElements({ css: '#dynamic-num-input' }))[0], 5000);
    await again.sendKeys('150');
    await (await s.driver.findElement({ css: '#dyn-btn-ok' })).click();
    await double.waitFor('gemini');
    await waitIdle(s);
    assert.equal(double.on('gemini').length, 1);
    const [r] = double.on('gemini');
    sameText(r.body, expectedBody.gemini(doc.slice(5), PROMPT.summary(150), 8192), 'body');
    const block = '\n\n[Summarize] (150 chars)\n----------------\n要約\n----------------\n';
    assert.equal(await editorText(s), doc + block);
    // The next Summary opens with the number chosen last.
    await setDoc(s, doc, 0, 3);
    await contextMenuPick(s, 'summary');
    const third = await s.driver.wait(async () => (await s.driver.findElements({ css: '#dynamic-num-input' }))[0], 5000);
    assert.equal(await third.getAttribute('value'), '150');
    await third.sendKeys(Key.ESCAPE);
    assert.equal((await s.driver.findElements({ css: '#dynamic-num-input' })).length, 0);
    assert.equal(double.on('gemini').length, 1, 'Escape sent nothing');
  });
});

for (const [name, path, route] of [
  ['completions endpoint', '/v1/chat/completions', 'completions'],
  ['Ollama generate endpoint', '/api/chat', 'generate'],
]) {
  test(`Code Completion in code mode goes to the local ${name}, never to Gemini`, { timeout: 120000 }, async () => {
    await withAiEditor({ localUrlPath: path }, async (s, double) => {
      await (await s.driver.findElement({ css: '.cm-content' })).click();
      await press(s, [Key.CONTROL], 'k');
      await waitFor(() => s.run(() => window.__editorApp.isCodeMode && !window.__editorApp.codeModeSwitching), { message: 'code mode' });
      const before = 'def f():\n    ';
      const after = '\n\nprint(f())\n';
      await setDoc(s, before + after, before.length);
      double.reply(route, { json: route === 'generate' ? { response: '```python\nreturn 1\n```\n' } : { choices: [{ text: '<thought>hm</thought>return 1  \n' }] } });
      await altEnter(s);
      await double.waitFor(route);
      await waitIdle(s);
      const prompt = `<|fim_prefix|>${before}<|fim_suffix|>${after}<|fim_middle|>`;
      const stop = ['<|file_separator|>', '<|endoftext|>', '<|fim_prefix|>', '<|fim_suffix|>'];
      const body =
        route === 'generate'
          ? { model: 'qwen2.5-coder:1.5b', prompt, stream: false, raw: true, options: { stop, temperature: 0.1, num_predict: 256 } }
          : { model: 'qwen2.5-coder:1.5b', prompt, stream: false, max_tokens: 256, temperature: 0.1, stop };
      const [r] = double.on(route);
      assert.equal(r.path, route === 'generate' ? '/api/generate' : '/v1/completions');
      assert.equal(r.body, JSON.stringify(body));
      assert.equal(double.on('gemini').length, 0);
      assert.equal(await editorText(s), before + 'return 1' + after);
      assert.deepEqual(await selection(s), { anchor: before.length + 8, head: before.length + 8 });
    });
  });
}

test('the selector stores the choice and puts it back; an unknown stored value is served locally', { timeout: 120000 }, async () => {
  await withAiEditor({ settings: { mainAiApi: 'something-else' } }, async (s, double) => {
    await waitFor(() => s.run(() => window.__editorApp.mainAiApi === 'something-else'), { message: 'restored' });
    assert.equal(await s.run(() => document.getElementById('main-ai-display').textContent), 'Gemini (Cloud)');
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await setDoc(s, '始まり。', 4);
    await altEnter(s);
    await double.waitFor('local');
    await waitIdle(s);
    assert.equal(double.on('gemini').length, 0);
    await chooseProvider(s, 'groq');
    await waitFor(() => readSettings(s.home).mainAiApi === 'groq', { message: 'the choice stored' });
  });
});
