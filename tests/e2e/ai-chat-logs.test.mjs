// Chat logs of the chat window on real files: save, restart and reopen, save
// back in place, the four shapes it reads, Send to Editor, and the main
// editor's import of a Gemini export.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { isDeepStrictEqual } from 'node:util';
import { execFileSync } from 'node:child_process';
import { sleep, tempHome } from './harness.mjs';
import { readSettings, spyRequests, tabs, workspace } from './main-helpers.mjs';
import { Key, ask, messages, openChat, press, rows, toasts, waitFor, withChat, withChatProgram } from './ai-chat-helpers.mjs';
import { startAiDoubles } from './ai-doubles.mjs';

const u = (content) => ({ role: 'user', content });
const a = (content) => ({ role: 'assistant', content });
const LOCAL = { selectedApiType: 'local' };

const versionsOf = (log) => log.messages.map((m) => m.versions[0]);

/** A native menu item picked by keys: Down from nothing starts at the first item. */
async function pickMenu(s, element, keys) {
  // The window a user right-clicks in is the focused one.
  await element.click();
  await s.driver.actions().contextClick(element).perform();
  // A menu takes a moment to appear (longer on a loaded machine); keys before it would go elsewhere.
  await sleep(2000);
  execFileSync('xdotool', ['key', ...keys, 'Return']);
}

test('a saved log reopens at the next start and is saved back in place; Clear forgets it', { timeout: 120000 }, async () => {
  const home = tempHome();
  const ws = workspace();
  const double = await startAiDoubles();
  const logPath = ws.file('会話.json');
  try {
    await withChatProgram({ home, ws, double, settings: LOCAL }, async (s) => {
      await openChat(s);
      await ask(s, double, 'local', '最初の質問', '最初の返事');
      // No log yet: Ctrl+S asks where, as Save As does.
      ws.answer(logPath);
      await press(s, [Key.CONTROL], 's');
      await waitFor(() => fs.existsSync(logPath), { message: 'log written' });
      const text = fs.readFileSync(logPath, 'utf8');
      assert.ok(text.startsWith('{\n  "name": "AI",\n  "createdAt": ') && text.endsWith('}') && text.includes('最初の質問'));
      const log = JSON.parse(text);
      assert.equal(typeof log.createdAt, 'number');
      assert.deepEqual(versionsOf(log).map((v) => [v.role, v.type]), [['user', 'singleStep'], ['assistant', 'multiStep']]);
      await waitFor(async () => (await toasts(s)).includes('Saved!'), { message: 'Saved! toast' });
      await waitFor(() => readSettings(home).lastAiChatSessionPath === logPath, { message: 'path remembered' });
    });

    await withChatProgram({ home, ws, double, settings: { ...LOCAL, lastAiChatSessionPath: logPath } }, async (s) => {
      await openChat(s);
      await waitFor(async () => (await messages(s)).length === 2, { message: 'log reopened' });
      assert.deepEqual(await messages(s), [u('最初の質問'), a('最初の返事')]);
      assert.ok(!(await toasts(s)).includes('Loaded!'), 'no toast while the window starts');
      assert.equal(await s.run(() => window.__chatPage.currentLogPath), logPath);
      // The next turn carries the reopened history; Save writes to the same file without a dialog.
      await ask(s, double, 'local', '次の質問', '次の返事');
      assert.deepEqual(JSON.parse(double.on('local').at(-1).body).messages, [u('最初の質問'), a('最初の返事'), u('次の質問')]);
      await (await s.driver.findElement({ css: '#ai-save-overwrite-btn' })).click();
      await waitFor(() => JSON.parse(fs.readFileSync(logPath, 'utf8')).messages.length === 4, { message: 'saved back' });
      assert.equal(ws.pending(), 0);
      // Clear answered no keeps it; yes empties the window and forgets the log.
      ws.answer(false);
      await (await s.driver.findElement({ css: '#ai-clear-log-btn' })).click();
      await sleep(500);
      assert.equal((await messages(s)).length, 4);
      ws.answer(true);
      await (await s.driver.findElement({ css: '#ai-clear-log-btn' })).click();
      await waitFor(async () => (await messages(s)).length === 0, { message: 'cleared' });
      assert.equal(await s.run(() => document.querySelectorAll('.message-row').length), 0);
      assert.deepEqual(await s.run(() => window.__asks.map((x) => [x.message, x.title, x.kind])).then((x) => x[0]), ['現在のチャットログをすべて消去しますか？', 'Calvenor AI', 'warning']);
      await waitFor(() => readSettings(home).lastAiChatSessionPath === null, { message: 'path forgotten' });
    });

    await withChatProgram({ home, ws, double, settings: { ...LOCAL, lastAiChatSessionPath: null } }, async (s) => {
      await openChat(s);
      await sleep(500);
      assert.deepEqual(await messages(s), []);
    });
  } finally {
    await double.close();
  }
});

test('the four shapes load, a bad log changes nothing, and Save writes the ChatLog back to the loaded file', { timeout: 120000 }, async () => {
  await withChat({ settings: { ...LOCAL, aiChatUserName: '作者', aiChatAiName: '相棒' } }, async (s, double, ws) => {
    const write = (name, data) => {
      const p = ws.file(name);
      fs.writeFileSync(p, typeof data === 'string' ? data : JSON.stringify(data));
      return p;
    };
    const load = async (p) => {
      ws.answer(p);
      await (await s.driver.findElement({ css: '#ai-load-log-btn' })).click();
    };
    const cases = [
      ['gemini.json', { chunkedPrompt: { chunks: [{ role: 'user', text: ' 質問 ' }, { role: 'model', text: '考え', isThought: true }, { role: 'model', text: '答え' }] } }, [u(' 質問 '), a('答え')]],
      ['chatlog.json', { name: 'AI', messages: [{ currentlySelected: 0, versions: [{ role: 'user', type: 'singleStep', content: [{ type: 'text', text: '問' }] }] }, { versions: [{ role: 'model', type: 'multiStep', steps: [{ type: 'contentBlock', content: [{ type: 'text', text: '答' }] }] }] }] }, [u('問'), a('答')]],
      ['lmstudio.json', { messages: [{ role: 'system', content: 'システム' }, { role: 'user', content: 'やあ' }] }, [{ role: 'system', content: 'システム' }, u('やあ')]],
      ['list.json', [{ role: 'user', content: 'リスト' }, { role: '<img src=x onerror=window.__pwned=1> user', content: [{ text: '部品' }] }], [u('リスト'), { role: '<img src=x onerror=window.__pwned=1> user', content: '[{"text":"部品"}]' }]],
    ];
    for (const [name, data, want] of cases) {
      await load(write(name, data));
      await waitFor(async () => isDeepStrictEqual(await messages(s), want), { message: `${name} loaded` });
      await waitFor(async () => (await toasts(s)).includes('Loaded!'), { message: 'Loaded! toast' });
    }
    // A role that is neither user nor assistant is only text: no class, the AI's name, escaped text.
    const r = await rows(s);
    assert.equal(r[1].classes, 'message-row');
    assert.equal(r[1].sender, '相棒');
    assert.equal(r[1].text, '[{"text":"部品"}]');
    assert.equal(await s.run(() => window.__pwned ?? null), null);

    // Failures: a toast with the start of the error, the conversation untouched.
    const before = await messages(s);
    const failures = [
      [write('broken.json', '{"messages": ['), /^Load Error: SyntaxError: /],
      [write('unknown.json', { hello: 1 }), /^Load Error: Error: Unknown log format\.\.\.$/],
      [write('empty.json', { name: 'AI', createdAt: 1, messages: [] }), /^Load Error: Error: Log parsed but no messa\.\.\.$/],
      [ws.file('missing.json'), /^Load Error: Error: Failed to fetch log fil\.\.\.$/],
    ];
    for (const [p, re] of failures) {
      await s.run(() => document.getElementById('notification-container').replaceChildren());
      await load(p);
      await waitFor(async () => (await toasts(s)).some((t) => re.test(t)), { message: `toast for ${p}` });
      assert.deepEqual(await messages(s), before);
    }

    // Loaded from a Gemini export, saved back into that file as a ChatLog.
    const gemini = ws.file('gemini.json');
    await load(gemini);
    await waitFor(async () => (await messages(s))[0]?.content === ' 質問 ', { message: 'gemini again' });
    await press(s, [Key.CONTROL], 's');
    await waitFor(() => JSON.parse(fs.readFileSync(gemini, 'utf8')).name === 'AI', { message: 'written as a ChatLog' });
    assert.deepEqual(versionsOf(JSON.parse(fs.readFileSync(gemini, 'utf8'))).map((v) => v.content?.[0].text ?? v.steps[0].content[0].text), [' 質問 ', '答え']);
  });
});

test('Send to Editor opens the conversation in a new tab; the editor imports a Gemini export', { timeout: 120000 }, async () => {
  await withChat({ settings: LOCAL }, async (s, double, ws) => {
    await ask(s, double, 'local', '質問', '返事');
    const log = await s.driver.findElement({ css: '#chat-log' });
    await pickMenu(s, log, ['Down', 'Down', 'Down', 'Down']);
    await waitFor(async () => (await toasts(s)).includes('Sent to Editor!'), { message: 'sent toast' });
    await s.window('main');
    const t = await waitFor(async () => {
      const x = await tabs(s);
      return x.paths.some((p) => /^AI_Log_\d+\.txt$/.test(p)) ? x : null;
    }, { message: 'new tab' });
    assert.match(t.active, /^AI_Log_\d+\.txt$/);
    assert.equal(t.dirty[t.paths.indexOf(t.active)], true);
    assert.equal(await s.run(() => window.__editorApp.editorView.state.doc.toString()), '■ User\n\n質問\n\n---\n\n■ AI\n\n返事');

    // An empty conversation sends nothing, not even a toast.
    await s.window('ai_chat');
    ws.answer(true);
    await (await s.driver.findElement({ css: '#ai-clear-log-btn' })).click();
    await waitFor(async () => (await messages(s)).length === 0, { message: 'cleared' });
    await sleep(3200); // the first toast has gone
    await pickMenu(s, await s.driver.findElement({ css: '#chat-log' }), ['Down', 'Down', 'Down', 'Down']);
    await sleep(800);
    assert.deepEqual(await toasts(s), []);
    await s.window('main');
    assert.equal((await tabs(s)).paths.length, t.paths.length);

    // The editor's own import: the file's name plus ".txt", the texts trimmed, the fixed names.
    const exportPath = ws.file('export');
    fs.writeFileSync(exportPath, JSON.stringify({ chunkedPrompt: { chunks: [{ role: 'user', text: '  質問です  ' }, { role: 'model', text: '思考', isThought: true }, { role: 'model', text: '\n回答です\n' }] } }));
    await spyRequests(s, 'plugin:dialog|open', '__opens');
    await spyRequests(s, 'plugin:dialog|message', '__messages');
    const content = await s.driver.findElement({ css: '.cm-content' });
    ws.answer(exportPath);
    await pickMenu(s, content, ['Up', 'Up', 'Up']);
    await waitFor(async () => (await tabs(s)).active === 'export.txt', { message: 'import tab' });
    assert.equal(await s.run(() => window.__editorApp.editorView.state.doc.toString()), '■ User\n\n質問です\n\n---\n\n■ AI\n\n回答です');
    assert.equal(await s.run(() => window.__opens[0].options.title), 'Import Gemini Log');

    // Not an export: an error box, no tab.
    const bad = ws.file('not-export.json');
    fs.writeFileSync(bad, '{"messages": []}');
    const count = (await tabs(s)).paths.length;
    ws.answer(bad, null);
    await pickMenu(s, content, ['Up', 'Up', 'Up']);
    await waitFor(() => s.run(() => window.__messages.length === 1), { message: 'error box' });
    assert.deepEqual(await s.run(() => [window.__messages[0].message, window.__messages[0].kind, window.__messages[0].title ?? null]), [
      'Geminiログのインポートに失敗しました。\nError: Unsupported Gemini log format.', 'error', null,
    ]);
    assert.equal((await tabs(s)).paths.length, count);
  });
});
