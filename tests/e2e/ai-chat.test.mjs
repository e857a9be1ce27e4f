// The AI chat window: opened and closed by its toggle, a conversation with
// each provider streamed against the service doubles, what a reply may and
// may not do in the page, and input through an input method.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { repoRoot, sleep } from './harness.mjs';
import { spyRequests } from './main-helpers.mjs';
import { GEMINI_KEY, GROQ_KEY, Key, ask, busy, closeChatByKey, messages, openChat, press, rows, send, toasts, waitFor, waitIdle, withChat, withChatProgram } from './ai-chat-helpers.mjs';

const PROVIDERS = [
  ['gemini', 'gemini-stream', 'Gemini'],
  ['groq', 'groq', 'Groq'],
  ['local', 'local', 'Local LLM'],
];

async function chooseProvider(s, value, label) {
  await (await s.driver.findElement({ css: '#api-selector-trigger' })).click();
  await (await s.driver.findElement({ css: `#api-selector-options .custom-option[data-value="${value}"]` })).click();
  await waitFor(async () => (await s.run(() => window.__chatPage.settings.apiType)) === value, { message: `provider ${value}` });
  await waitFor(async () => (await s.run(() => document.getElementById('api-selector-text').textContent)) === label, { message: `selector shows ${label}` });
}

test('Ctrl+Shift+A opens and closes the window; the window keeps its size limits', { timeout: 90000 }, async () => {
  await withChatProgram({}, async (s) => {
    await openChat(s);
    assert.equal(await s.run(() => document.title), 'AI Chat');
    assert.equal(await s.invoke('plugin:window|is_visible', {}).then((r) => r.value), true);
    const id = execFileSync('xdotool', ['search', '--name', '^AI Chat$'], { encoding: 'utf8' }).trim().split('\n')[0];
    execFileSync('xdotool', ['windowsize', id, '200', '200']);
    await sleep(500);
    const size = await s.run(() => [window.innerWidth, window.innerHeight]);
    assert.ok(size[0] >= 400 && size[1] >= 480, `not smaller than 400 x 480: ${size}`);

    // Pressed again in the main editor: closed.
    await s.window('main');
    await press(s, [Key.CONTROL, Key.SHIFT], 'a');
    await waitFor(async () => !(await s.hasWindow('ai_chat')), { message: 'chat closed by the toggle' });

    // Ctrl+Shift+A in the chat window closes it too; the next toggle opens a new page.
    await openChat(s);
    await s.run(() => (window.__mark = 1));
    await closeChatByKey(s);
    await openChat(s);
    assert.equal(await s.run(() => window.__mark ?? null), null, 'a fresh page');

    // Closing the main window while the chat is open ends the program cleanly.
    await s.window('main');
    await (await s.driver.findElement({ css: '#btn-close' })).click();
    assert.equal(await s.exitCode(), 0);
  });
});

test('a conversation with each provider streams in, carrying the whole history', { timeout: 120000 }, async (t) => {
  await withChat({ settings: { aiSystemPrompt: 'あなたは小説家です。', aiMaxTokens: 500 } }, async (s, double) => {
    for (const [provider, route, label] of PROVIDERS) {
      await t.test(provider, async () => {
        await chooseProvider(s, provider, label);
        // The first provider is already the selected one, so the selector's
        // text is no sign that the choice (stored, then the toast) is done.
        await waitFor(async () => (await toasts(s)).includes(`Switched to ${label}`), { message: `the toast for ${label}` });
        await s.run(() => {
          window.__chatPage.chatMessages = [];
          document.getElementById('chat-log').replaceChildren();
        });
        double.reset();
        await ask(s, double, route, 'こんにちは', { text: 'はい、こんにちは。', chunks: 2 });
        // The second reply arrives slowly, so it can be seen growing.
        double.reply(route, { text: '雪の降る夜の物語です。', chunks: 4, chunkDelayMs: 400 });
        await send(s, '物語を書いて');
        const seen = new Set();
        await waitFor(async () => {
          const r = await rows(s);
          seen.add(r.at(-1)?.text);
          return !(await busy(s));
        }, { message: 'the reply streamed', interval: 60, timeout: 15000 });
        const partial = [...seen].filter((x) => x && x !== '...' && x !== '雪の降る夜の物語です。');
        assert.ok(partial.length >= 1, `shown growing: ${[...seen]}`);
        assert.deepEqual(await messages(s), [
          { role: 'user', content: 'こんにちは' },
          { role: 'assistant', content: 'はい、こんにちは。' },
          { role: 'user', content: '物語を書いて' },
          { role: 'assistant', content: '雪の降る夜の物語です。' },
        ]);
        const [, second] = double.on(route);
        if (provider === 'gemini') {
          assert.equal(second.path, '/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse');
          assert.equal(second.headers['x-goog-api-key'], GEMINI_KEY);
          assert.deepEqual(second.json, {
            contents: [
              { role: 'user', parts: [{ text: 'こんにちは' }] },
              { role: 'model', parts: [{ text: 'はい、こんにちは。' }] },
              { role: 'user', parts: [{ text: '物語を書いて' }] },
            ],
            systemInstruction: { role: 'system', parts: [{ text: 'あなたは小説家です。' }] },
            generationConfig: { maxOutputTokens: 500 },
            safetySettings: [],
          });
        } else {
          assert.equal(second.headers.authorization, provider === 'groq' ? `Bearer ${GROQ_KEY}` : undefined);
          assert.equal(
            second.body,
            JSON.stringify({
              messages: [
                { role: 'system', content: 'あなたは小説家です。' },
                { role: 'user', content: 'こんにちは' },
                { role: 'assistant', content: 'はい、こんにちは。' },
                { role: 'user', content: '物語を書いて' },
              ],
              stream: true,
              max_tokens: 500,
              temperature: 0.7,
              model: provider === 'groq' ? 'llama-3.3-70b-versatile' : 'local-model',
            }),
          );
        }
        assert.equal(second.headers.origin, 'app://localhost');
        for (const q of double.requests) assert.ok(!q.path.includes(GEMINI_KEY) && !q.body.includes(GEMINI_KEY) && !q.body.includes(GROQ_KEY));
      });
    }
    // The choice is kept for the next start.
    assert.equal(await s.run(() => window.__chatPage.store.get('selectedApiType')), 'local');
  });
});

test('user text stays text; replies are Markdown that runs nothing; links never navigate', { timeout: 90000 }, async () => {
  await withChat({ settings: { selectedApiType: 'local' } }, async (s, double) => {
    const attack = [
      '**太字**の返事',
      '<img src=x onerror="window.__pwned=1">',
      '<script>window.__pwned=2</script>',
      '<a href="javascript:window.__pwned=3">js</a> <iframe src="about:blank"></iframe><object data="x"></object>',
      '<meta http-equiv="refresh" content="0;url=about:blank"><base href="http://127.0.0.1:1/"><link rel="stylesheet" href="http://127.0.0.1:1/x.css"><form action="http://127.0.0.1:1/"><button>送信</button></form>',
      '<svg><a href="javascript:window.__pwned=4"><animate attributeName="href" to="javascript:window.__pwned=5"/><text y="20">svg</text></a></svg>',
      '[外部リンク](https://example.com/page)',
    ].join('\n\n');
    await ask(s, double, 'local', '<b>太字ではない</b>\n二行目', { text: attack });
    await sleep(500);
    const [user, reply] = await rows(s);
    assert.equal(user.text, '<b>太字ではない</b>\n二行目');
    assert.ok(!user.html.includes('<b>'));
    assert.match(user.classes, /\bmessage-row\b.*\buser\b/);
    assert.match(reply.html, /<strong>太字<\/strong>/);
    for (const bad of ['onerror', '<script', 'javascript:', '<iframe', '<object', '<meta', '<base', '<link', '<form', '<animate']) {
      assert.ok(!reply.html.toLowerCase().includes(bad), `${bad} removed`);
    }
    // Clicking every link of the reply runs nothing and leaves the page where it is; the web link goes to the browser.
    await spyRequests(s, 'open_in_browser', '__browser');
    for (const a of await s.driver.findElements({ css: '.message-bubble a, .message-bubble button' })) await a.click().catch(() => {});
    await s.run(() => document.querySelectorAll('.message-bubble svg a').forEach((a) => a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }))));
    await sleep(500);
    assert.deepEqual(await s.run(() => window.__browser), [{ path: 'https://example.com/page' }]);
    assert.equal(await s.run(() => window.__pwned ?? null), null);
    assert.equal(await s.run(() => location.href), 'app://localhost/ai_chat.html');
  });
});

test('Enter confirms an input-method conversion without sending; a Japanese conversation looks right', { timeout: 90000 }, async () => {
  await withChat({ settings: { selectedApiType: 'local', aiChatUserName: '作者', aiChatAiName: '相棒' } }, async (s, double) => {
    const input = await s.driver.findElement({ css: '#message-input' });
    await input.click();
    // A composition as an input method makes it; its confirming Enter (also with Ctrl) stays in the composition.
    await s.run(() => {
      const el = document.getElementById('message-input');
      const key = (init) => el.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
      el.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true, data: '' }));
      el.dispatchEvent(new CompositionEvent('compositionupdate', { bubbles: true, data: 'にほんご' }));
      key({ key: 'Enter', ctrlKey: true, isComposing: true, keyCode: 229 });
      key({ key: 'Process', keyCode: 229, isComposing: true });
      el.value = '日本語';
      el.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true, data: '日本語' }));
      el.dispatchEvent(new InputEvent('input', { bubbles: true, data: '日本語', inputType: 'insertFromComposition' }));
    });
    await sleep(300);
    assert.equal(await busy(s), false);
    assert.equal(double.on('local').length, 0, 'nothing sent');
    assert.deepEqual(await messages(s), []);
    // A plain Enter is a line break, and a blank input sends nothing.
    await input.sendKeys(Key.ENTER, 'で書いて');
    assert.equal(await s.run(() => document.getElementById('message-input').value), '日本語\nで書いて');
    await s.run(() => (document.getElementById('message-input').value = '  \n '));
    await press(s, [Key.CONTROL], Key.ENTER);
    await (await s.driver.findElement({ css: '#send-btn' })).click();
    await sleep(300);
    assert.equal(double.on('local').length, 0, 'a blank input sends nothing');

    await s.run(() => (document.getElementById('message-input').value = ''));
    await ask(s, double, 'local', '雪国の冒頭を書いてください。', { text: '## 雪国\n\n国境の長いトンネルを抜けると、**雪国**であった。\n\n- 夜の底が白くなった\n- 信号所に汽車が止まった' });
    await ask(s, double, 'local', 'ありがとう。続きもお願いします。', { text: '向側の座席から娘が立って来て、島村の前のガラス窓を落した。' });
    const r = await rows(s);
    assert.deepEqual(r.map((x) => x.sender), ['作者', '相棒', '作者', '相棒']);
    assert.equal(await s.run(() => document.activeElement?.id), 'message-input');
    const out = path.join(repoRoot, 'tests', 'artifacts');
    fs.mkdirSync(out, { recursive: true });
    await sleep(1000);
    fs.writeFileSync(path.join(out, 'ai-chat-light.png'), await s.driver.takeScreenshot(), 'base64');
    // Ctrl+T asks the main window to switch its theme; the chat follows.
    await press(s, [Key.CONTROL], 't');
    await waitFor(() => s.run(() => document.body.classList.contains('dark-mode')), { message: 'dark mode' });
    await sleep(1000);
    fs.writeFileSync(path.join(out, 'ai-chat-dark.png'), await s.driver.takeScreenshot(), 'base64');
  });
});

test("the settings window's changes reach names, avatars, colours, glow and the provider", { timeout: 90000 }, async () => {
  await withChat({ settings: { selectedApiType: 'groq', aiChatUserName: '作者', aiChatUserIconPath: '/tmp/none.png', customWindowBg: '#101010' } }, async (s, double) => {
    assert.equal(await s.run(() => document.getElementById('api-selector-text').textContent), 'Groq');
    assert.equal(await s.run(() => document.documentElement.style.getPropertyValue('--window-bg-color')), '#101010');
    await ask(s, double, 'groq', '質問', '返事');
    assert.equal((await rows(s))[0].sender, '作者');
    assert.match(await s.run(() => document.querySelector('.message-row.user .message-icon').src), /^asset:\/\/localhost\/%2Ftmp%2Fnone\.png$/);
    // As the settings window's Apply: the store first, then the event; no selectedApiType: the provider stays.
    await s.run(async () => {
      const store = window.__chatPage.store;
      await store.set('enableGlow', true);
      await store.set('glowColor', 'rgba(255, 0, 0, 0.8)');
      await store.set('glowRadius', 4);
    });
    await s.run(() =>
      window.__HOST__.emit('settings-changed', {
        aiChatUserName: '', aiChatUserIconPath: null, customWindowBg: null, userFontFamily: 'Noto Serif CJK JP',
        enableGlow: true, glowColor: 'rgba(255, 0, 0, 0.8)', glowRadius: 4, groqModel: 'other-model',
      }),
    );
    await waitFor(async () => (await rows(s))[0].sender === '', { message: 'empty user name' });
    const look = await s.run(() => ({
      avatar: document.querySelector('.message-row.user .message-icon').src,
      bg: document.documentElement.style.getPropertyValue('--window-bg-color'),
      font: document.documentElement.style.getPropertyValue('--user-font-family'),
      glow: document.body.classList.contains('custom-glow'),
      shadow: document.documentElement.style.getPropertyValue('--custom-text-shadow'),
      provider: document.getElementById('api-selector-text').textContent,
    }));
    assert.match(look.avatar, /^data:image\/png;base64,/);
    assert.deepEqual({ ...look, avatar: undefined }, {
      avatar: undefined, bg: '', font: '"Noto Serif CJK JP"', glow: true,
      shadow: '0 0 4px rgba(255, 0, 0, 0.8), 0 0 8px rgba(255, 0, 0, 0.7), 0 0 16px rgba(255, 0, 0, 0.6)', provider: 'Groq',
    });
    await ask(s, double, 'groq', '次', '次の返事');
    assert.equal(JSON.parse(double.on('groq').at(-1).body).model, 'other-model');
    // The glow shows only in light mode.
    await s.run(() => window.__HOST__.emit('app:theme-changed', { isDarkMode: true }));
    await waitFor(() => s.run(() => document.body.classList.contains('dark-mode') && !document.body.classList.contains('custom-glow')), { message: 'dark, no glow' });
  });
});
