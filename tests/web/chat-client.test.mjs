// The chat window's provider client against the service doubles: what each
// provider is sent, and how every kind of stream ends (always with exactly
// one final update, the whole text so far before it).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startAiDoubles } from '../e2e/ai-doubles.mjs';
import { ChatProviderClient } from '../../web/assets/ai_chat/provider-client.js';

const double = await startAiDoubles();
after(() => double.close());
const host = { testAiOrigin: double.origin };

const quiet = (fn) => async (...a) => {
  const err = console.error;
  console.error = () => {};
  try {
    return await fn(...a);
  } finally {
    console.error = err;
  }
};

/** Sends one history and gives the updates and what the double received. */
const send = quiet(async (settings, history, { idleMs, signal } = {}) => {
  const updates = [];
  const client = new ChatProviderClient((text, done) => updates.push({ text, done }), { host, idleMs });
  await client.updateSettings(settings);
  const sent = await client.sendMessage(history, { signal });
  return { updates, sent, client };
});

const local = (extra = {}) => ({ apiType: 'local', localUrl: `${double.origin}/v1/chat/completions`, ...extra });
const line = (content) => `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`;
const USER = [{ role: 'user', content: 'こんにちは' }];

function assertWellFormed(updates) {
  assert.ok(updates.length >= 1, 'at least the final update');
  assert.equal(updates.filter((u) => u.done).length, 1, 'exactly one final update');
  assert.equal(updates.at(-1).done, true, 'the final update comes last');
}

test('every kind of stream ends with one final update and the expected text', async () => {
  const aBytes = Buffer.from(line('あい'));
  const cut = aBytes.indexOf(Buffer.from('あ')) + 1; // inside the first character's three bytes
  const cases = [
    { name: 'whole lines in one go', fault: { raw: [line('あ') + line('い') + 'data: [DONE]\n\n'] }, text: 'あい' },
    { name: 'a line split across chunks', fault: { raw: [line('あ') + line('い').slice(0, 12), line('い').slice(12) + 'data: [DONE]\n\n'] }, text: 'あい' },
    { name: 'a character split across chunks', fault: { raw: [aBytes.subarray(0, cut), aBytes.subarray(cut), 'data: [DONE]\n\n'] }, text: 'あい' },
    { name: 'CRLF line ends', fault: { raw: [line('あ').replace(/\n/g, '\r\n'), 'data: [DONE]\r\n\r\n'] }, text: 'あ' },
    { name: 'no [DONE]', fault: { noDone: true, chunks: ['一', '二'] }, text: '一二' },
    { name: 'the last line without a line feed', fault: { raw: [line('一'), line('二').trimEnd()] }, text: '一二' },
    { name: '[DONE], then the connection stays open', fault: { raw: [line('一'), 'data: [DONE]\n\n'], keepOpen: true }, text: '一' },
    { name: 'a piece after [DONE] is not read', fault: { raw: [line('一'), 'data: [DONE]\n\n', line('二')] }, text: '一' },
    { name: '"data:" without the space is skipped', fault: { bare: true, chunks: ['一', '二'] }, text: '' },
    { name: 'comment and event lines are skipped', fault: { comments: true, chunks: ['一', '二'] }, text: '一二' },
    { name: 'lines that are not JSON or lack content are skipped', fault: { raw: ['data: {oops\n', 'data: {"choices":[]}\n', line(''), line('ok'), 'data: [DONE]\n'] }, text: 'ok' },
    { name: '401 with error.message', fault: { status: 401, statusText: 'Unauthorized' }, text: 'Error: Error: scripted failure' },
    { name: '500 with a body that is not JSON', fault: { status: 500, errorBody: '<html>oops</html>' }, text: 'Error: Error: Status 500' },
    { name: 'a stream cut short', fault: { cutShort: true, chunks: ['一', '二', '三', '四'] }, startsWith: 'Error: ' },
    { name: 'a stream that stalls after its headers', fault: { raw: [': hello\n'], keepOpen: true }, idleMs: 400, text: 'Error: Error: No data from the AI service for 0.4 s' },
  ];
  for (const c of cases) {
    double.reset();
    double.reply('local', c.fault);
    const { updates } = await send(local(), USER, { idleMs: c.idleMs });
    assertWellFormed(updates);
    const final = updates.at(-1).text;
    if (c.startsWith) assert.ok(final.startsWith(c.startsWith), `${c.name}: ${final}`);
    else assert.equal(final, c.text, c.name);
    // Each update before the last is the whole text so far.
    const growing = updates.slice(0, -1).map((u) => u.text);
    for (let i = 1; i < growing.length; i++) assert.ok(growing[i].startsWith(growing[i - 1]), `${c.name}: grows`);
  }
});

test('the reply stops at the first piece that makes it longer than four times the limit', async () => {
  double.reset();
  const piece = 'あ'.repeat(15);
  double.reply('local', { chunks: [piece, piece, piece, piece], noDone: true });
  const { updates } = await send(local({ maxTokens: 10 }), USER);
  assertWellFormed(updates);
  assert.equal(updates.at(-1).text, piece.repeat(3));
  assert.equal(JSON.parse(double.on('local')[0].body).max_tokens, 10);
});

test('Groq and the local server get the whole history in the OpenAI form', async () => {
  const history = [
    { role: 'user', content: '一' },
    { role: 'assistant', content: 'Error: Error: Status 500' },
    { role: 'system', content: 'loaded role' },
    { role: 'user', content: '二' },
  ];
  for (const [settings, route, auth, model] of [
    [{ apiType: 'groq', groqApiKey: 'gsk-1', systemPrompt: '作家です' }, 'groq', 'Bearer gsk-1', 'llama-3.3-70b-versatile'],
    [local({ localModel: 'my-model' }), 'local', undefined, 'my-model'],
    [{ apiType: 'anything', localUrl: `${double.origin}/custom/chat/completions` }, 'local', undefined, 'local-model'],
  ]) {
    double.reset();
    const { updates } = await send(settings, history);
    assert.equal(updates.at(-1).text, double.defaultText);
    const [r] = double.on(route);
    assert.equal(r.headers.authorization, auth);
    assert.equal(r.headers['content-type'], 'application/json');
    const system = settings.systemPrompt ? [{ role: 'system', content: settings.systemPrompt }] : [];
    assert.equal(r.body, JSON.stringify({ messages: [...system, ...history], stream: true, max_tokens: 2000, temperature: 0.7, model }));
    if (settings.apiType === 'anything') assert.equal(r.path, '/custom/chat/completions');
  }
});

test('Gemini gets the history as turns through the SDK, with the system instruction only when set', async () => {
  const history = [
    { role: 'user', content: '一' },
    { role: 'assistant', content: '返事' },
    { role: 'user', content: '二' },
  ];
  for (const systemPrompt of ['作家です', '']) {
    double.reset();
    double.reply('gemini-stream', { text: '天気は晴れです。', chunks: 3 });
    const { updates } = await send({ apiType: 'gemini', geminiApiKey: 'AIza-1', systemPrompt, maxTokens: 300 }, history);
    assertWellFormed(updates);
    assert.equal(updates.at(-1).text, '天気は晴れです。');
    assert.deepEqual(updates.slice(0, -1).map((u) => u.text), ['天気は', '天気は晴れで', '天気は晴れです。']);
    const [r] = double.on('gemini-stream');
    assert.equal(r.path, '/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse');
    assert.equal(r.headers['x-goog-api-key'], 'AIza-1');
    const expected = {
      contents: [
        { role: 'user', parts: [{ text: '一' }] },
        { role: 'model', parts: [{ text: '返事' }] },
        { role: 'user', parts: [{ text: '二' }] },
      ],
      generationConfig: { maxOutputTokens: 300 },
      safetySettings: [],
    };
    if (systemPrompt) expected.systemInstruction = { role: 'system', parts: [{ text: systemPrompt }] };
    assert.deepEqual(r.json, expected);
  }
});

test('Gemini failures end with the SDK text; a missing key or session with the fixed texts', async () => {
  double.reset();
  let { updates } = await send({ apiType: 'gemini', geminiApiKey: 'k' }, [{ role: 'assistant', content: 'a' }, { role: 'user', content: 'b' }]);
  assertWellFormed(updates);
  assert.match(updates.at(-1).text, /^Error: \w+: \[GoogleGenerativeAI Error\]: /);
  double.reply('gemini-stream', { status: 403, statusText: 'Forbidden' });
  ({ updates } = await send({ apiType: 'gemini', geminiApiKey: 'k' }, USER));
  assert.match(updates.at(-1).text, /^Error: \w+: \[GoogleGenerativeAI Error\]: Error fetching from .*\[403 Forbidden\] scripted failure/);
  assert.ok(!updates.at(-1).text.includes('key=k'));
  ({ updates } = await send({ apiType: 'gemini' }, USER));
  assert.deepEqual(updates, [{ text: 'Error: Gemini session not initialized.', done: true }]);
  ({ updates } = await send({ apiType: 'groq' }, USER));
  assert.deepEqual(updates, [{ text: 'Error: Groq API Key is not set.', done: true }]);
});

test('nothing is sent for a history that does not end with the user', async () => {
  for (const history of [[], [{ role: 'user', content: 'a' }, { role: 'assistant', content: 'b' }], [{ role: 'system', content: 's' }]]) {
    double.reset();
    const { updates, sent } = await send(local(), history);
    assert.equal(sent, false);
    assert.deepEqual(updates, []);
    assert.equal(double.on('local').length, 0);
  }
});

test('an aborted send reports nothing more', async () => {
  for (const [settings, route] of [[local(), 'local'], [{ apiType: 'gemini', geminiApiKey: 'k' }, 'gemini-stream']]) {
    double.reset();
    double.reply(route, { raw: [route === 'local' ? line('一') : `data: ${JSON.stringify({ candidates: [{ content: { role: 'model', parts: [{ text: '一' }] } }] })}\r\n\r\n`], keepOpen: true });
    const controller = new AbortController();
    const updates = [];
    const client = new ChatProviderClient((text, done) => {
      updates.push({ text, done });
      controller.abort();
    }, { host });
    await client.updateSettings(settings);
    await quiet(() => client.sendMessage(USER, { signal: controller.signal }))();
    assert.deepEqual(updates, [{ text: '一', done: false }], route);
  }
});
