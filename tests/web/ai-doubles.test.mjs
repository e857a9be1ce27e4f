// The AI service doubles speak what the real clients expect: the Gemini SDK
// streams from them unchanged, and the OpenAI-style streams end as the
// services end them.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { GoogleGenerativeAI } from '@google/generative-ai';
import { startAiDoubles, routeOf, splitText, APP_ORIGIN } from '../e2e/ai-doubles.mjs';

const double = await startAiDoubles();
after(() => double.close());

const post = (path, body, headers = {}) =>
  fetch(double.origin + path, { method: 'POST', headers: { 'Content-Type': 'application/json', Origin: APP_ORIGIN, ...headers }, body: JSON.stringify(body) });

test('routes by protocol path', () => {
  const cases = [
    ['POST', '/v1beta/models/gemini-2.5-flash:generateContent', 'gemini'],
    ['POST', '/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse', 'gemini-stream'],
    ['POST', '/v1beta/models/gemini-2.5-flash:streamGenerateContent', null],
    ['POST', '/openai/v1/chat/completions', 'groq'],
    ['POST', '/v1/chat/completions', 'local'],
    ['POST', '/v1/completions', 'completions'],
    ['POST', '/api/generate', 'generate'],
    ['OPTIONS', '/v1/chat/completions', 'preflight'],
    ['GET', '/v1/chat/completions', null],
  ];
  for (const [method, path, route] of cases) assert.equal(routeOf(method, path), route, `${method} ${path}`);
});

test('splitting a reply keeps surrogate pairs whole', () => {
  const pieces = splitText('a😀b😀c', 5);
  assert.equal(pieces.join(''), 'a😀b😀c');
  for (const p of pieces) assert.ok(!/[\uD800-\uDBFF]$/.test(p));
});

test('preflight admits the app origin with the asked headers', async () => {
  const r = await fetch(double.origin + '/v1/chat/completions', {
    method: 'OPTIONS',
    headers: { Origin: APP_ORIGIN, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type,x-goog-api-key' },
  });
  assert.equal(r.status, 204);
  assert.equal(r.headers.get('access-control-allow-origin'), APP_ORIGIN);
  assert.equal(r.headers.get('access-control-allow-headers'), 'content-type,x-goog-api-key');
});

test('the Gemini SDK streams from the double and sends its key in the header', async () => {
  double.reset();
  double.reply('gemini-stream', { text: '続きの文章です。', chunks: 3 });
  const model = new GoogleGenerativeAI('secret-key').getGenerativeModel({ model: 'gemini-2.5-flash' }, { baseUrl: double.origin });
  const chat = model.startChat({ history: [] });
  const result = await chat.sendMessageStream('こんにちは');
  let text = '';
  for await (const chunk of result.stream) text += chunk.text();
  assert.equal(text, '続きの文章です。');
  const [req] = double.on('gemini-stream');
  assert.equal(req.headers['x-goog-api-key'], 'secret-key');
  assert.ok(!req.path.includes('secret-key'));
  assert.equal(req.json.contents.at(-1).parts[0].text, 'こんにちは');
});

test('whole replies carry each protocol\'s text field', async () => {
  double.reset();
  double.reply('gemini', 'G').reply('groq', 'Q').reply('completions', 'C').reply('generate', 'O');
  const g = await (await post('/v1beta/models/m:generateContent', {})).json();
  assert.equal(g.candidates[0].content.parts[0].text, 'G');
  const q = await (await post('/openai/v1/chat/completions', { stream: false })).json();
  assert.equal(q.choices[0].message.content, 'Q');
  assert.equal((await (await post('/v1/completions', {})).json()).choices[0].text, 'C');
  assert.equal((await (await post('/api/generate', {})).json()).response, 'O');
  assert.deepEqual(double.requests.map((r) => r.route), ['gemini', 'groq', 'completions', 'generate']);
});

test('error statuses carry the reason phrase', async () => {
  double.reset();
  double.reply('groq', { status: 429 }).reply('local', { status: 503, statusText: 'Busy' });
  const a = await post('/openai/v1/chat/completions', {});
  assert.equal(a.status, 429);
  assert.equal(a.statusText, 'Too Many Requests');
  const b = await post('/v1/chat/completions', {});
  assert.equal(`${b.status} ${b.statusText}`, '503 Busy');
});

test('streamed chat faults shape the byte stream', async () => {
  const cases = [
    [{ text: 'abc', chunks: ['a', 'b', 'c'] }, (t) => t.endsWith('data: [DONE]\n\n') && t.split('\n\n').length === 5],
    [{ chunks: ['a', 'b'], noDone: true }, (t) => !t.includes('[DONE]')],
    [{ chunks: ['a'], noDone: true, noFinalNewline: true }, (t) => !t.endsWith('\n')],
    [{ chunks: ['a'], bare: true }, (t) => t.startsWith('data:{')],
    [{ chunks: ['a'], comments: true }, (t) => t.includes(': keep-alive\n\n') && t.includes('event: message\n')],
  ];
  for (const [fault, check] of cases) {
    double.reset();
    double.reply('local', fault);
    const r = await post('/v1/chat/completions', { stream: true });
    assert.equal(r.headers.get('content-type'), 'text/event-stream');
    const text = await r.text();
    assert.ok(check(text), `${JSON.stringify(fault)}: ${JSON.stringify(text)}`);
  }
});

test('a stream cut short ends the connection before [DONE]', async () => {
  double.reset();
  double.reply('groq', { chunks: ['a', 'b', 'c', 'd'], cutShort: true });
  const r = await post('/openai/v1/chat/completions', { stream: true });
  const text = await r.text().catch((e) => `error:${e.message}`);
  assert.ok(!text.includes('[DONE]'));
});

test('a stalled request can be aborted by the client', async () => {
  double.reset();
  double.reply('local', { stall: true });
  const ac = new AbortController();
  const pending = fetch(double.origin + '/v1/chat/completions', { method: 'POST', body: '{}', signal: ac.signal });
  await double.waitFor('local');
  ac.abort();
  await assert.rejects(pending, (e) => e.name === 'AbortError');
});
