// The editor's one-shot AI client: one POST per call, the whole reply, no
// state kept. Models and the output limit are read from the settings store
// on every call; keys, texts and the abort signal come from the caller.
// Keys travel only in their request header and are never logged.
import { geminiBase, groqBase } from '../shared/ai-endpoints.js';
import {
  MODEL_DEFAULTS, chatRequest, fimRequest, geminiRequest, modelOr, outputLimit, readChatReply, readFimReply, readGeminiReply, statusError,
} from './ai-requests.js';

const setting = (app, key) => app.store.get(key);

const post = (req, signal) => fetch(req.url, { method: 'POST', headers: req.headers, body: req.body, signal });

async function logged(run) {
  try {
    return await run();
  } catch (e) {
    console.error(e);
    throw e;
  }
}

export function requestGeminiDirect(app, apiKey, text, systemPrompt, maxTokens, signal) {
  return logged(async () => {
    const model = modelOr(await setting(app, 'geminiModel'), MODEL_DEFAULTS.gemini);
    const limit = outputLimit(maxTokens, await setting(app, 'aiMaxTokens'));
    const res = await post(geminiRequest({ base: geminiBase(), model, apiKey, text, systemPrompt, limit }), signal);
    if (!res.ok) throw statusError('Gemini API Error', res);
    const data = await res.json();
    console.log('Gemini Response Data:', data);
    return readGeminiReply(data);
  });
}

async function chat(app, { url, apiKey, modelKey, model: fallback, label, who }, text, systemPrompt, maxTokens, signal) {
  const model = modelOr(await setting(app, modelKey), fallback);
  const limit = outputLimit(maxTokens, await setting(app, 'aiMaxTokens'));
  const res = await post(chatRequest({ url, model, apiKey, text, systemPrompt, limit }), signal);
  if (!res.ok) throw statusError(label, res);
  return readChatReply(await res.json(), who);
}

export function requestGroqDirect(app, apiKey, text, systemPrompt, maxTokens, signal) {
  const target = { url: `${groqBase()}/openai/v1/chat/completions`, apiKey, modelKey: 'groqModel', model: MODEL_DEFAULTS.groq, label: 'Groq API Error', who: 'Groq' };
  return logged(() => chat(app, target, text, systemPrompt, maxTokens, signal));
}

export function requestLocalAiDirect(app, url, text, systemPrompt, maxTokens, signal) {
  const target = { url, modelKey: 'localLlmModel', model: MODEL_DEFAULTS.local, label: 'Local AI Error', who: 'Local AI' };
  return logged(() => chat(app, target, text, systemPrompt, maxTokens, signal));
}

/** A fill-in-the-middle completion; may be empty. Its errors are not logged here. */
export async function requestCodeFim(app, url, before, after, signal) {
  const model = modelOr(await setting(app, 'localLlmModel'), MODEL_DEFAULTS.fim);
  const res = await post(fimRequest({ url, model, before, after }), signal);
  if (!res.ok) throw new Error(`Status ${res.status}`);
  return readFimReply(await res.json());
}
