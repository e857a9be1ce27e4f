// The base addresses of the cloud AI services, the one place that names them.
// Under automation the program may hand the page a loopback origin for the
// test doubles (`testAiOrigin` on the page API object); it replaces both.
const GEMINI_BASE = 'https://generativelanguage.googleapis.com';
const GROQ_BASE = 'https://api.groq.com';

const LOOPBACK_ORIGIN = /^http:\/\/127\.0\.0\.1:\d{1,5}$/;

/** The test origin, when the program gave one and it is a loopback origin. */
export function testOrigin(host = globalThis.__HOST__) {
  const o = host?.testAiOrigin;
  return typeof o === 'string' && LOOPBACK_ORIGIN.test(o) ? o : null;
}

export const geminiBase = (host) => testOrigin(host) ?? GEMINI_BASE;
export const groqBase = (host) => testOrigin(host) ?? GROQ_BASE;

/** A model's generateContent address; the model is one path segment, so "/" or "?" in it cannot move the path or start a query. */
export const geminiUrl = (base, model) => `${base}/v1beta/models/${encodeURIComponent(model)}:generateContent`;
