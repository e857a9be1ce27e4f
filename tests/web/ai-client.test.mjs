// The editor's AI client: what it sends, byte for byte, and how it reads the
// replies, against the loopback doubles of the services.
import { test, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startAiDoubles } from '../e2e/ai-doubles.mjs';
import { fimEndpoint, outputLimit, readFimReply, readGeminiReply } from '../../web/assets/main/ai-requests.js';
import { requestCodeFim, requestGeminiDirect, requestGroqDirect, requestLocalAiDirect } from '../../web/assets/main/ai-client.js';
import { geminiBase, groqBase, testOrigin } from '../../web/assets/shared/ai-endpoints.js';

const double = await startAiDoubles();
after(() => double.close());
globalThis.__HOST__ = { testAiOrigin: double.origin };

const KEY = 'AIza-secret-key-123';
const appWith = (settings = {}) => ({ store: { get: async (k) => settings[k] } });
const signal = () => new AbortController().signal;

// Console lines of a call, to check that no key is in them.
async function capture(run) {
  const lines = [];
  const saved = { log: console.log, error: console.error, warn: console.warn };
  for (const k of Object.keys(saved)) console[k] = (...a) => lines.push(a.map((x) => (x instanceof Error ? String(x) : typeof x === 'string' ? x : JSON.stringify(x))).join(' '));
  try {
    return { result: await run().catch((e) => e), lines };
  } finally {
    Object.assign(console, saved);
  }
}

beforeEach(() => double.reset());

const GEMINI_BODY = (text, system, limit) =>
  `{"system_instruction":{"parts":{"text":${JSON.stringify(system)}}},"contents":[{"role":"user","parts":[{"text":${JSON.stringify(text)}}]}],` +
  `"safetySettings":[{"category":"HARM_CATEGORY_HARASSMENT","threshold":"BLOCK_NONE"},{"category":"HARM_CATEGORY_HATE_SPEECH","threshold":"BLOCK_NONE"},` +
  `{"category":"HARM_CATEGORY_SEXUALLY_EXPLICIT","threshold":"BLOCK_NONE"},{"category":"HARM_CATEGORY_DANGEROUS_CONTENT","threshold":"BLOCK_NONE"}],` +
  `"generationConfig":{"maxOutputTokens":${limit},"temperature":0.8}}`;
const CHAT_BODY = (model, text, system, limit) =>
  `{"model":${JSON.stringify(model)},"messages":[{"role":"system","content":${JSON.stringify(system)}},{"role":"user","content":${JSON.stringify(text)}}],"stream":false,"max_tokens":${limit},"temperature":0.7}`;
const STOP = '["<|file_separator|>","<|endoftext|>","<|fim_prefix|>","<|fim_suffix|>"]';

test('the loopback override is taken only as a loopback http origin', () => {
  assert.equal(geminiBase({}), 'https://generativelanguage.googleapis.com');
  assert.equal(groqBase({ testAiOrigin: 'http://localhost:1' }), 'https://api.groq.com');
  for (const bad of ['http://example.com:80', 'https://127.0.0.1:4000', 'http://127.0.0.1:4000/x', 'http://127.0.0.1', 42])
    assert.equal(testOrigin({ testAiOrigin: bad }), null, String(bad));
  assert.equal(geminiBase({ testAiOrigin: 'http://127.0.0.1:4000' }), 'http://127.0.0.1:4000');
});

test('the output limit: given, stored (text or number), else 2000', () => {
  const cases = [[8192, '1500', 8192], [undefined, '1500', 1500], [0, 1500, 1500], [undefined, undefined, 2000], [undefined, 0, 2000], [undefined, '0', 2000], [undefined, 'many', 2000]];
  for (const [given, stored, want] of cases) assert.equal(outputLimit(given, stored), want, `${given} / ${stored}`);
});

test('Gemini: path, header and body byte for byte; the key only in its header', async () => {
  double.reply('gemini', 'つづき');
  const { result, lines } = await capture(() => requestGeminiDirect(appWith({ aiMaxTokens: '1500' }), KEY, '本文', '指示', undefined, signal()));
  assert.equal(result, 'つづき');
  const [r] = double.on('gemini');
  assert.equal(r.path, '/v1beta/models/gemini-2.5-flash:generateContent');
  assert.equal(r.headers['x-goog-api-key'], KEY);
  assert.equal(r.headers['content-type'], 'application/json');
  assert.equal(r.body, GEMINI_BODY('本文', '指示', 1500));
  assert.ok(lines.some((l) => l.startsWith('Gemini Response Data:')));
  assert.ok(!lines.join('\n').includes(KEY));
  assert.ok(!r.path.includes(KEY));
});

test('a model name with "/" or "?" stays one path segment', async () => {
  await requestGeminiDirect(appWith({ geminiModel: 'tuned/a?b=c' }), KEY, 't', 's', 8192, signal());
  const [r] = double.on('gemini');
  assert.equal(r.path, '/v1beta/models/tuned%2Fa%3Fb%3Dc:generateContent');
  assert.equal(r.json.generationConfig.maxOutputTokens, 8192);
});

test('Groq and the local server: the chat body, the bearer header only for Groq', async () => {
  assert.equal(await requestGroqDirect(appWith({}), KEY, 'u', 's', undefined, signal()), double.defaultText);
  assert.equal(await requestLocalAiDirect(appWith({ localLlmModel: 'm1', aiMaxTokens: 300 }), `${double.origin}/v1/chat/completions`, 'u', 's', 0, signal()), double.defaultText);
  const [g] = double.on('groq');
  const [l] = double.on('local');
  assert.equal(g.body, CHAT_BODY('llama-3.3-70b-versatile', 'u', 's', 2000));
  assert.equal(g.headers.authorization, `Bearer ${KEY}`);
  assert.equal(l.body, CHAT_BODY('m1', 'u', 's', 300));
  assert.equal(l.headers.authorization, undefined);
});

test('failures carry the Part texts and never the key', async () => {
  const gem = (s) => requestGeminiDirect(appWith(s), KEY, 't', 's', undefined, signal());
  const cases = [
    ['gemini', { status: 429, statusText: 'Too Many Requests' }, () => gem({}), 'Error: Gemini API Error: 429 Too Many Requests'],
    ['groq', { status: 429, statusText: 'Too Many Requests' }, () => requestGroqDirect(appWith({}), KEY, 't', 's', undefined, signal()), 'Error: Groq API Error: 429 Too Many Requests'],
    ['local', { status: 503, statusText: 'Service Unavailable' }, () => requestLocalAiDirect(appWith({}), `${double.origin}/v1/chat/completions`, 't', 's', undefined, signal()), 'Error: Local AI Error: 503 Service Unavailable'],
    ['gemini', { json: { candidates: [] } }, () => gem({}), 'Error: No response text. Finish Reason: undefined'],
    ['gemini', { json: { candidates: [{ content: { parts: [{ text: '' }, { text: 'second' }] }, finishReason: 'MAX_TOKENS' }] } }, () => gem({}), 'Error: No response text. Finish Reason: MAX_TOKENS'],
    ['gemini', { json: { candidates: [{ finishReason: 'SAFETY' }] } }, () => gem({}), 'Error: No response text. Finish Reason: SAFETY'],
    ['groq', { json: { choices: [] } }, () => requestGroqDirect(appWith({}), KEY, 't', 's', undefined, signal()), 'Error: No response text from Groq.'],
    ['local', { json: { choices: [{ message: { content: '' } }] } }, () => requestLocalAiDirect(appWith({}), `${double.origin}/v1/chat/completions`, 't', 's', undefined, signal()), 'Error: No response text from Local AI.'],
    ['completions', { status: 500, statusText: 'Internal Server Error' }, () => requestCodeFim(appWith({}), `${double.origin}/v1/chat/completions`, 'a', 'b', signal()), 'Error: Status 500'],
  ];
  for (const [route, fault, run, want] of cases) {
    double.reply(route, fault);
    const { result, lines } = await capture(run);
    assert.equal(String(result), want);
    assert.ok(!lines.join('\n').includes(KEY), want);
  }
  // A body that is not JSON: the platform's own error, passed on.
  double.reply('gemini', { body: '<html>oops</html>' });
  assert.equal((await capture(() => gem({}))).result.name, 'SyntaxError');
  assert.equal(double.on('gemini').filter((r) => r.fault?.status).length, 1, 'a 429 is not retried');
});

test('abort before the headers and while the body is read: AbortError, no text', async () => {
  for (const fault of [{ stall: true }, { stallBody: true }]) {
    double.reply('gemini', fault);
    const ac = new AbortController();
    const call = capture(() => requestGeminiDirect(appWith({}), KEY, 't', 's', undefined, ac.signal));
    await double.waitFor('gemini', 1);
    await new Promise((r) => setTimeout(r, 100));
    ac.abort();
    const { result } = await call;
    assert.equal(result.name, 'AbortError', JSON.stringify(fault));
    double.reset();
  }
  const ac = new AbortController();
  ac.abort();
  const { result } = await capture(() => requestLocalAiDirect(appWith({}), `${double.origin}/v1/chat/completions`, 't', 's', undefined, ac.signal));
  assert.equal(result.name, 'AbortError');
  assert.equal(double.on('local').length, 0, 'an aborted signal sends nothing');
});

test('fill-in-the-middle endpoints from the local chat URL', () => {
  const cases = [
    ['http://127.0.0.1:1234/v1/chat/completions', 'completions', 'http://127.0.0.1:1234/v1/completions'],
    ['http://127.0.0.1:11434/v1/chat/completions', 'generate', 'http://127.0.0.1:11434/api/generate'],
    ['http://192.168.1.5:8080/api/chat', 'generate', 'http://192.168.1.5:8080/api/generate'],
    ['http://localhost:8080/', 'completions', 'http://localhost:8080/v1/completions'],
    ['http://localhost:8080', 'completions', 'http://localhost:8080/v1/completions'],
    ['http://localhost:11434/', 'generate', 'http://localhost:11434/api/generate'],
  ];
  for (const [url, kind, want] of cases) assert.deepEqual(fimEndpoint(url), { kind, url: want }, url);
});

test('fill-in-the-middle bodies for both endpoint kinds, and their replies', async () => {
  double.reply('completions', { json: { choices: [{ text: 'x = 1' }] } });
  assert.equal(await requestCodeFim(appWith({}), `${double.origin}/v1/chat/completions`, 'a\n', '\nb', signal()), 'x = 1');
  const prompt = JSON.stringify('<|fim_prefix|>a\n<|fim_suffix|>\nb<|fim_middle|>');
  assert.equal(double.on('completions')[0].body, `{"model":"qwen2.5-coder:1.5b","prompt":${prompt},"stream":false,"max_tokens":256,"temperature":0.1,"stop":${STOP}}`);
  const ollamaUrl = `${double.origin}/api/chat`;
  assert.equal(await requestCodeFim(appWith({ localLlmModel: 'coder' }), ollamaUrl, 'a\n', '\nb', signal()), double.defaultText);
  assert.equal(double.on('generate')[0].body, `{"model":"coder","prompt":${prompt},"stream":false,"raw":true,"options":{"stop":${STOP},"temperature":0.1,"num_predict":256}}`);
  assert.equal(readFimReply({ response: 'r', choices: [{ text: 'c' }] }), 'r');
  assert.equal(readFimReply({ response: '', choices: [{ text: 'c' }] }), 'c');
  assert.equal(readFimReply({}), '');
  assert.throws(() => readGeminiReply(null), /Finish Reason: undefined/);
});
