// Loopback stand-ins for the AI services the pages talk to: Gemini
// (generateContent and the SDK's streamGenerateContent?alt=sse), OpenAI-style
// chat completions whole and streamed (Groq's /openai/v1/... and a local
// server's /v1/...), /v1/completions and Ollama's /api/generate. They speak
// the wire format exactly, answer CORS preflights for the app's origin, record
// every request and play scripted faults, so tests can assert on both sides.
import http from 'node:http';

export const APP_ORIGIN = 'app://localhost';

const GEMINI = /^\/v1beta\/models\/([^/:]+):(generateContent|streamGenerateContent)$/;

/** Which protocol a request path belongs to, or null. */
export function routeOf(method, url) {
  const { pathname, searchParams } = new URL(url, 'http://x');
  if (method === 'OPTIONS') return 'preflight';
  if (method !== 'POST') return null;
  const g = pathname.match(GEMINI);
  if (g) return g[2] === 'generateContent' ? 'gemini' : searchParams.get('alt') === 'sse' ? 'gemini-stream' : null;
  if (pathname === '/openai/v1/chat/completions') return 'groq';
  if (pathname.endsWith('/chat/completions')) return 'local';
  if (pathname.endsWith('/v1/completions')) return 'completions';
  if (pathname.endsWith('/api/generate')) return 'generate';
  return null;
}

const corsHeaders = (req) => {
  const origin = req.headers.origin;
  const h = { 'Access-Control-Allow-Origin': origin === APP_ORIGIN ? APP_ORIGIN : 'null', Vary: 'Origin' };
  if (req.method === 'OPTIONS') {
    h['Access-Control-Allow-Methods'] = 'POST, OPTIONS';
    h['Access-Control-Allow-Headers'] = req.headers['access-control-request-headers'] ?? 'content-type';
    h['Access-Control-Max-Age'] = '600';
  }
  return h;
};

// Splits a reply text into `n` pieces without cutting a surrogate pair.
export function splitText(text, n) {
  const chars = Array.from(text);
  if (n <= 1 || chars.length <= 1) return [text];
  const size = Math.ceil(chars.length / n);
  const out = [];
  for (let i = 0; i < chars.length; i += size) out.push(chars.slice(i, i + size).join(''));
  return out;
}

// The whole-reply JSON of each protocol for a reply text.
export const replyBodies = {
  gemini: (text, { finishReason = 'STOP' } = {}) => ({
    candidates: [{ content: { role: 'model', parts: [{ text }] }, finishReason, index: 0 }],
    usageMetadata: { promptTokenCount: 1, candidatesTokenCount: 1, totalTokenCount: 2 },
  }),
  chat: (text, { model = 'double' } = {}) => ({
    id: 'chatcmpl-double',
    object: 'chat.completion',
    created: 0,
    model,
    choices: [{ index: 0, message: { role: 'assistant', content: text }, finish_reason: 'stop' }],
  }),
  completions: (text) => ({ id: 'cmpl-double', object: 'text_completion', choices: [{ index: 0, text, finish_reason: 'stop' }] }),
  generate: (text) => ({ model: 'double', response: text, done: true }),
};

// One server-sent event line per piece, in each protocol's own shape.
const streamEvents = {
  'gemini-stream': (pieces, finishReason = 'STOP') =>
    pieces.map((p, i) =>
      JSON.stringify({
        candidates: [
          { content: { role: 'model', parts: [{ text: p }] }, index: 0, ...(i === pieces.length - 1 ? { finishReason } : {}) },
        ],
      }),
    ),
  chat: (pieces) =>
    pieces.map((p, i) =>
      JSON.stringify({
        id: 'chatcmpl-double',
        object: 'chat.completion.chunk',
        choices: [{ index: 0, delta: i === 0 ? { role: 'assistant', content: p } : { content: p }, finish_reason: null }],
      }),
    ),
};

/**
 * Starts the doubles on 127.0.0.1 with a free port.
 *
 * `double.reply(route, fault)` queues what the next request on `route`
 * ('gemini', 'gemini-stream', 'groq', 'local', 'completions', 'generate', or
 * '*' for any) gets; unqueued requests get `double.defaultText`. A fault:
 *   { text }                     reply text
 *   { status, statusText? }      an error status (body is a small JSON error)
 *   { body }                     this raw body with status 200 (e.g. not JSON)
 *   { json }                     this JSON body with status 200
 *   { delayMs }                  wait before the headers
 *   { stall: true }              never answer (for abort tests)
 *   { stallBody: true }          headers and half of the JSON body, then nothing more
 *   { chunks: n | [..] }         streamed pieces (streams only)
 *   { chunkDelayMs }             wait between streamed pieces
 *   { cutShort: true }           stream stops after half the pieces and the socket closes
 *   { noDone: true }             no "data: [DONE]" at the end
 *   { noFinalNewline: true }     the last line lacks its blank-line terminator
 *   { bare: true }               "data:" without the space
 *   { comments: true }           ": keep-alive" and "event:" lines in between
 *   { finishReason }             Gemini's finish reason
 *   { errorBody }                with `status`: this raw body instead of the JSON error
 *   { raw: [..] }                streams only: exactly these texts/Buffers, one write each
 *   { keepOpen: true }           streams only: the connection stays open after the last piece
 */
export async function startAiDoubles() {
  const requests = [];
  const queues = new Map();
  const openSockets = new Set();
  const stalled = new Set();

  const takeFault = (route) => {
    for (const key of [route, '*']) {
      const q = queues.get(key);
      if (q && q.length) return q.shift();
    }
    return {};
  };

  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => handle(req, res, Buffer.concat(chunks).toString('utf8')));
  });
  server.on('connection', (s) => {
    openSockets.add(s);
    s.on('close', () => openSockets.delete(s));
  });

  const double = {
    requests,
    defaultText: 'こんにちは、テストの応答です。',
    origin: '',
    reply(route, fault = {}) {
      if (!queues.has(route)) queues.set(route, []);
      queues.get(route).push(typeof fault === 'string' ? { text: fault } : fault);
      return double;
    },
    /** Requests on one route (preflights left out unless asked for). */
    on(route) {
      return requests.filter((r) => r.route === route);
    },
    reset() {
      requests.length = 0;
      queues.clear();
    },
    /** Resolves once `n` requests on `route` have arrived. */
    async waitFor(route, n = 1, timeoutMs = 10000) {
      const end = Date.now() + timeoutMs;
      while (Date.now() < end) {
        if (double.on(route).length >= n) return double.on(route);
        await new Promise((r) => setTimeout(r, 20));
      }
      throw new Error(`no ${n} request(s) on ${route} within ${timeoutMs} ms (got ${double.on(route).length})`);
    },
    close() {
      for (const r of stalled) r.destroy();
      for (const s of openSockets) s.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };

  async function handle(req, res, body) {
    const route = routeOf(req.method, req.url);
    let json;
    try {
      json = body ? JSON.parse(body) : undefined;
    } catch {
      json = undefined;
    }
    const record = { route, method: req.method, path: req.url, headers: { ...req.headers }, body, json, at: Date.now() };
    requests.push(record);
    const cors = corsHeaders(req);
    if (route === 'preflight') {
      res.writeHead(204, cors);
      res.end();
      return;
    }
    if (!route) {
      res.writeHead(404, { ...cors, 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ error: { message: `no double for ${req.method} ${req.url}` } }));
      return;
    }
    const fault = takeFault(route);
    record.fault = fault;
    if (fault.stall) {
      stalled.add(res);
      res.on('close', () => stalled.delete(res));
      return;
    }
    if (fault.delayMs) await new Promise((r) => setTimeout(r, fault.delayMs));
    if (res.destroyed) return;
    if (fault.status && (fault.status < 200 || fault.status > 299)) {
      if (fault.statusText) res.statusMessage = fault.statusText;
      res.writeHead(fault.status, { ...cors, 'Content-Type': fault.errorBody === undefined ? 'application/json' : 'text/plain' });
      res.end(fault.errorBody ?? JSON.stringify({ error: { code: fault.status, message: 'scripted failure' } }));
      return;
    }
    if (fault.body !== undefined || fault.json !== undefined) {
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
      res.end(fault.body !== undefined ? fault.body : JSON.stringify(fault.json));
      return;
    }
    const text = fault.text ?? double.defaultText;
    if (fault.stallBody) {
      const whole = JSON.stringify(route === 'gemini' ? replyBodies.gemini(text) : replyBodies.chat(text));
      stalled.add(res);
      res.on('close', () => stalled.delete(res));
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json', 'Content-Length': String(Buffer.byteLength(whole)) });
      res.write(whole.slice(0, Math.floor(whole.length / 2)));
      record.bodyStarted = true;
      return;
    }
    const streamed = route === 'gemini-stream' || ((route === 'groq' || route === 'local') && json?.stream === true);
    if (!streamed) {
      const make = route === 'gemini' ? replyBodies.gemini : route === 'completions' ? replyBodies.completions
        : route === 'generate' ? replyBodies.generate : replyBodies.chat;
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
      res.end(JSON.stringify(make(text, { finishReason: fault.finishReason, model: json?.model })));
      return;
    }
    await stream(res, cors, route, text, fault);
  }

  // Holds the reply open until the doubles close.
  const holdOpen = (res) => {
    stalled.add(res);
    res.on('close', () => stalled.delete(res));
  };

  async function stream(res, cors, route, text, fault) {
    if (fault.raw) {
      res.writeHead(200, { ...cors, 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache', Connection: 'keep-alive' });
      for (const piece of fault.raw) {
        if (res.destroyed) return;
        await new Promise((r) => res.write(piece, r));
        // Apart in time, so each piece reaches the reader as its own chunk.
        await new Promise((r) => setTimeout(r, fault.chunkDelayMs ?? 30));
      }
      if (fault.keepOpen) holdOpen(res);
      else res.end();
      return;
    }
    const pieces = Array.isArray(fault.chunks) ? fault.chunks : splitText(text, fault.chunks ?? 3);
    const events = route === 'gemini-stream' ? streamEvents['gemini-stream'](pieces, fault.finishReason) : streamEvents.chat(pieces);
    if (route !== 'gemini-stream' && !fault.noDone) events.push('[DONE]');
    const upTo = fault.cutShort ? Math.max(1, Math.floor(events.length / 2)) : events.length;
    res.writeHead(200, { ...cors, 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache', Connection: 'keep-alive' });
    const prefix = fault.bare ? 'data:' : 'data: ';
    for (let i = 0; i < upTo; i++) {
      if (res.destroyed) return;
      const last = i === upTo - 1;
      const line = prefix + events[i] + (last && fault.noFinalNewline ? '' : '\n\n');
      // Each piece leaves as its own write, so a cut stream really holds the first half.
      await new Promise((r) => res.write((fault.comments ? ': keep-alive\n\nevent: message\n' : '') + line, r));
      if (fault.chunkDelayMs && !last) await new Promise((r) => setTimeout(r, fault.chunkDelayMs));
    }
    if (fault.cutShort) {
      res.socket?.destroy();
      return;
    }
    if (fault.keepOpen) holdOpen(res);
    else res.end();
  }

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  double.origin = `http://127.0.0.1:${server.address().port}`;
  return double;
}
