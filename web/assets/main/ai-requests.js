// What the editor's AI requests send and how their replies are read. No
// network and no page here: the client (ai-client.js) does the sending.
import { DEFAULT_LOCAL_URL, MODEL_DEFAULTS, modelOr, storedInt } from '../shared/ai-defaults.js';

export { DEFAULT_LOCAL_URL, MODEL_DEFAULTS, modelOr, storedInt };

const FIM_STOP = ['<|file_separator|>', '<|endoftext|>', '<|fim_prefix|>', '<|fim_suffix|>'];

/** The output limit: the caller's, else the stored `aiMaxTokens`, else 2000. */
export function outputLimit(maxTokens, storedMaxTokens) {
  if (maxTokens) return maxTokens;
  const n = storedInt(storedMaxTokens);
  return n ? n : 2000;
}

const json = (body) => JSON.stringify(body);
const jsonHeaders = (extra = {}) => ({ 'Content-Type': 'application/json', ...extra });

export function geminiRequest({ base, model, apiKey, text, systemPrompt, limit }) {
  return {
    // The model is one path segment: "/" or "?" in it must not move the path or start a query.
    url: `${base}/v1beta/models/${encodeURIComponent(model)}:generateContent`,
    headers: jsonHeaders({ 'x-goog-api-key': apiKey }),
    body: json({
      system_instruction: { parts: { text: systemPrompt } },
      contents: [{ role: 'user', parts: [{ text }] }],
      safetySettings: ['HARM_CATEGORY_HARASSMENT', 'HARM_CATEGORY_HATE_SPEECH', 'HARM_CATEGORY_SEXUALLY_EXPLICIT', 'HARM_CATEGORY_DANGEROUS_CONTENT'].map(
        (category) => ({ category, threshold: 'BLOCK_NONE' }),
      ),
      generationConfig: { maxOutputTokens: limit, temperature: 0.8 },
    }),
  };
}

export function chatRequest({ url, model, apiKey, text, systemPrompt, limit }) {
  return {
    url,
    headers: jsonHeaders(apiKey === undefined ? {} : { Authorization: `Bearer ${apiKey}` }),
    body: json({
      model,
      messages: [
        { role: 'system', content: systemPrompt },
        { role: 'user', content: text },
      ],
      stream: false,
      max_tokens: limit,
      temperature: 0.7,
    }),
  };
}

export const fimPrompt = (before, after) => `<|fim_prefix|>${before}<|fim_suffix|>${after}<|fim_middle|>`;

const beforeFirst = (s, part) => {
  const i = s.indexOf(part);
  return i < 0 ? s : s.slice(0, i);
};
const dropTrailingSlash = (s) => (s.endsWith('/') ? s.slice(0, -1) : s);

/** The fill-in-the-middle endpoint for a local chat URL: Ollama's generate or /v1/completions. */
export function fimEndpoint(url) {
  if (url.includes('/api/') || url.includes('11434')) {
    const root = beforeFirst(beforeFirst(url, '/v1/'), '/api/');
    return { kind: 'generate', url: `${dropTrailingSlash(root)}/api/generate` };
  }
  return { kind: 'completions', url: `${dropTrailingSlash(beforeFirst(url, '/v1/'))}/v1/completions` };
}

export function fimRequest({ url, model, before, after }) {
  const endpoint = fimEndpoint(url);
  const prompt = fimPrompt(before, after);
  const body =
    endpoint.kind === 'generate'
      ? { model, prompt, stream: false, raw: true, options: { stop: FIM_STOP, temperature: 0.1, num_predict: 256 } }
      : { model, prompt, stream: false, max_tokens: 256, temperature: 0.1, stop: FIM_STOP };
  return { url: endpoint.url, kind: endpoint.kind, headers: jsonHeaders(), body: json(body) };
}

const nonEmpty = (v) => typeof v === 'string' && v !== '';

/** The text of a Gemini reply: only the first part of the first candidate counts. */
export function readGeminiReply(data) {
  const candidate = data?.candidates?.[0];
  const text = candidate?.content?.parts?.[0]?.text;
  if (nonEmpty(text)) return text;
  throw new Error(`No response text. Finish Reason: ${candidate?.finishReason}`);
}

export function readChatReply(data, who) {
  const text = data?.choices?.[0]?.message?.content;
  if (nonEmpty(text)) return text;
  throw new Error(`No response text from ${who}.`);
}

/** A fill-in-the-middle reply: `response` (Ollama), else choices[0].text, else empty. */
export function readFimReply(data) {
  if (nonEmpty(data?.response)) return data.response;
  const text = data?.choices?.[0]?.text;
  return nonEmpty(text) ? text : '';
}

export const statusError = (label, res) => new Error(`${label}: ${res.status} ${res.statusText}`);
