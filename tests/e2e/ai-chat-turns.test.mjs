// Turns of the chat window against the service doubles: every kind of stream
// ends idle with the right text, edit/delete/regenerate cut the history, and
// a conversation that is cleared or replaced while a reply streams stays as
// the user left it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { sleep } from './harness.mjs';
import { Key, ask, busy, clickRowButton, messages, press, rows, send, waitFor, waitIdle, withChat } from './ai-chat-helpers.mjs';

const line = (content) => `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`;
const u = (content) => ({ role: 'user', content });
const a = (content) => ({ role: 'assistant', content });
const LOCAL = { settings: { selectedApiType: 'local' } };

test('every kind of stream ends idle with the text it should', { timeout: 90000 }, async () => {
  await withChat(LOCAL, async (s, double) => {
    const kana = Buffer.from(line('かな'));
    const mid = kana.indexOf(Buffer.from('か')) + 1;
    const cases = [
      ['a line split across chunks', { raw: [line('一') + line('二').slice(0, 15), line('二').slice(15) + 'data: [DONE]\n\n'] }, '一二'],
      ['a character split across chunks', { raw: [kana.subarray(0, mid), kana.subarray(mid), 'data: [DONE]\n\n'] }, 'かな'],
      ['no [DONE]', { chunks: ['終わり', 'なし'], noDone: true }, '終わりなし'],
      ['the last line without a line feed', { raw: [line('最後'), line('の行').trimEnd()] }, '最後の行'],
      ['[DONE], then the connection stays open', { raw: [line('開いたまま'), 'data: [DONE]\n\n'], keepOpen: true }, '開いたまま'],
      ['401 with error.message', { status: 401, statusText: 'Unauthorized' }, 'Error: Error: scripted failure'],
      ['500 with a body that is not JSON', { status: 500, errorBody: 'Internal trouble' }, 'Error: Error: Status 500'],
    ];
    for (const [i, [name, fault, text]] of cases.entries()) {
      await ask(s, double, 'local', `質問${i}`, fault);
      assert.deepEqual((await messages(s)).at(-1), a(text), name);
      assert.equal((await rows(s)).at(-1).text, text, `${name}: shown`);
      assert.equal(await s.run(() => document.getElementById('send-btn').disabled), false, `${name}: Run enabled`);
    }
    // The error texts went out as history with the rest.
    await ask(s, double, 'local', '最後');
    const sent = JSON.parse(double.on('local').at(-1).body).messages;
    assert.deepEqual(sent.at(-2), a('Error: Error: Status 500'));
    assert.equal(sent.length, cases.length * 2 + 1);
  });
});

test('edit, delete and regenerate cut the history and ask again', { timeout: 90000 }, async () => {
  await withChat(LOCAL, async (s, double, ws) => {
    await ask(s, double, 'local', '一つ目', '返事一');
    await ask(s, double, 'local', '二つ目', '返事二');

    // While a reply streams, only copy stays enabled.
    double.reply('local', { text: 'ゆっくり', chunks: 3, chunkDelayMs: 500 });
    await clickRowButton(s, 3, 'regenerate');
    await waitFor(() => busy(s), { message: 'busy' });
    const states = await s.run(() => [...document.querySelectorAll('.action-btn')].map((b) => `${b.dataset.action}:${b.disabled}`));
    assert.ok(states.every((x) => x.endsWith(x.startsWith('copy') ? 'false' : 'true')), states.join(' '));
    assert.equal(await s.run(() => document.getElementById('message-input').disabled), true);
    await waitIdle(s);
    assert.deepEqual(JSON.parse(double.on('local').at(-1).body).messages, [u('一つ目'), a('返事一'), u('二つ目')]);
    assert.deepEqual(await messages(s), [u('一つ目'), a('返事一'), u('二つ目'), a('ゆっくり')]);

    // Edit to the same text, or to blank: the box only closes.
    const before = double.on('local').length;
    for (const typed of ['二つ目', '   ']) {
      await clickRowButton(s, 2, 'edit');
      const area = await s.driver.findElement({ css: '.edit-box textarea' });
      await area.clear();
      await area.sendKeys(typed);
      await (await s.driver.findElement({ css: '.edit-box .edit-ok' })).click();
      assert.equal(await s.run(() => document.querySelectorAll('.edit-box').length), 0);
      assert.equal(await s.run(() => document.querySelector('[data-message-id="2"] .message-bubble').hidden), false);
    }
    assert.equal(double.on('local').length, before);
    // Cancel restores the bubble.
    await clickRowButton(s, 2, 'edit');
    await (await s.driver.findElement({ css: '.edit-box .edit-cancel' })).click();
    assert.equal(await s.run(() => document.querySelectorAll('.edit-box').length), 0);

    // A new text: entry 2 and everything after it go, the new text is asked.
    await clickRowButton(s, 2, 'edit');
    const area = await s.driver.findElement({ css: '.edit-box textarea' });
    await area.clear();
    await area.sendKeys('書き直した質問');
    double.reply('local', '新しい返事');
    await (await s.driver.findElement({ css: '.edit-box .edit-ok' })).click();
    await double.waitFor('local', before + 1);
    await waitIdle(s);
    assert.deepEqual(JSON.parse(double.on('local').at(-1).body).messages, [u('一つ目'), a('返事一'), u('書き直した質問')]);
    assert.deepEqual(await messages(s), [u('一つ目'), a('返事一'), u('書き直した質問'), a('新しい返事')]);

    // Delete asks first; no keeps everything, yes cuts from the entry on.
    ws.answer(false);
    await clickRowButton(s, 2, 'delete');
    await sleep(500);
    assert.equal((await messages(s)).length, 4);
    assert.deepEqual(await s.run(() => window.__asks.map((x) => [x.message, x.title, x.kind])), [['Delete this message and all following?', 'Confirm Deletion', 'warning']]);
    ws.answer(true);
    await clickRowButton(s, 2, 'delete');
    await waitFor(async () => (await messages(s)).length === 2, { message: 'cut to two' });
    assert.equal((await rows(s)).length, 2);
    ws.answer(true);
    await clickRowButton(s, 0, 'delete');
    await waitFor(async () => (await messages(s)).length === 0, { message: 'emptied' });
    assert.equal((await rows(s)).length, 0);

    // Copy puts the entry's text on the clipboard.
    await ask(s, double, 'local', 'コピーして', 'コピーされる文');
    await clickRowButton(s, 1, 'copy');
    await waitFor(async () => (await s.invoke('plugin:clipboard|read_text', {})).value === 'コピーされる文', { message: 'clipboard' });

    // A reply with no user entry before it: nothing to ask again, nothing changes, never busy.
    const log = ws.file('assistant-first.json');
    fs.writeFileSync(log, JSON.stringify([a('最初はAI'), a('続けてAI'), u('ユーザー')]));
    ws.answer(log);
    await press(s, [Key.CONTROL], 'o');
    await waitFor(async () => (await messages(s)).length === 3, { message: 'log loaded' });
    const sentBefore = double.on('local').length;
    for (const i of [0, 1]) {
      await clickRowButton(s, i, 'regenerate');
      await sleep(300);
      assert.equal(await busy(s), false);
    }
    assert.equal(double.on('local').length, sentBefore);
    assert.deepEqual(await messages(s), [a('最初はAI'), a('続けてAI'), u('ユーザー')]);
    assert.equal((await rows(s)).length, 3);
  });
});

test('a reply that streams while the chat is cleared or replaced writes nowhere', { timeout: 90000 }, async () => {
  await withChat(LOCAL, async (s, double, ws) => {
    const slow = { text: '長い長い返事がゆっくり届きます', chunks: 6, chunkDelayMs: 400 };
    // Cleared mid-reply.
    double.reply('local', slow);
    await send(s, '話して');
    await waitFor(async () => ((await messages(s)).at(-1)?.content ?? '...') !== '...', { message: 'first piece' });
    ws.answer(true);
    await press(s, [Key.CONTROL, Key.SHIFT], 'c');
    await waitFor(async () => (await messages(s)).length === 0, { message: 'cleared' });
    assert.equal(await busy(s), false);
    await sleep(3000);
    assert.deepEqual(await messages(s), []);
    assert.equal((await rows(s)).length, 0);

    // Replaced by a loaded log mid-reply.
    const log = ws.file('other.json');
    fs.writeFileSync(log, JSON.stringify({ messages: [u('別の会話'), a('別の返事')] }));
    double.reply('local', slow);
    await send(s, 'もう一度');
    await waitFor(async () => ((await messages(s)).at(-1)?.content ?? '...') !== '...', { message: 'first piece' });
    ws.answer(log);
    await press(s, [Key.CONTROL], 'o');
    await waitFor(async () => (await messages(s))[0]?.content === '別の会話', { message: 'loaded' });
    assert.equal(await busy(s), false);
    await sleep(3000);
    assert.deepEqual(await messages(s), [u('別の会話'), a('別の返事')]);
    assert.deepEqual((await rows(s)).map((r) => r.text), ['別の会話', '別の返事']);
    // And the window takes the next turn as usual.
    await ask(s, double, 'local', '続き', '続きの返事');
    assert.deepEqual(JSON.parse(double.on('local').at(-1).body).messages, [u('別の会話'), a('別の返事'), u('続き')]);
  });
});
